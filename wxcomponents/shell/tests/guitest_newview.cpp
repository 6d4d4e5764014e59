// The new-analysis dialog on its resource layout, fed by the project: the
// signal lists per view type, the end codes of every way out and of a
// second modal call, OK following the device selection, device changes
// refilling the list, and the refresh click reaching the application.
#include "wxcomponents/shell/newview.h"

#include "../../project/tests/projectfakes.h"
#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the new-analysis dialog against a fresh project, with clicks and choices sent as
// events instead of coming from a real mouse. The fixture registers the dialog as an observer of
// the project, so adding or removing a device reaches its list without a call from the test. Cases
// that need the modal loop go through runModal, which queues the steps first and then blocks until
// one of them ends the loop. The dialog is hidden, not destroyed, between showings, so one case
// can run it several times.
class NewView : public testing::Test {
 protected:
  void SetUp() override {
    mFrame.reset(new guitest::TestFrame(wxSize(200, 100)));
    ASSERT_TRUE(mFrame->showAndWait());
    mDialog = new NewViewDialog(mFrame->frame(), wxID_ANY, "Create new analysis");
    mProject->addObserver(mDialog, ObserverFlags(ApplicationProject::sSensorDevicesFlag) |
                                       ObserverFlags(ApplicationProject::sConnectedDevicesFlag));
  }
  void TearDown() override {
    // Destroy only queues a shown top-level window for deletion. The pump lets that happen while
    // the project and the parent frame still exist.
    mDialog->Destroy();
    guitest::pump(20);
  }
  wxComboBox* combo(const char* pName) { return XRCCTRL(*mDialog, pName, wxComboBox); }
  std::vector<std::string> items(const char* pName) {
    std::vector<std::string> lItems;
    for (unsigned int i = 0; i < combo(pName)->GetCount(); ++i)
      lItems.push_back(combo(pName)->GetString(i).ToStdString());
    return lItems;
  }
  void click(const char* pName) {
    wxWindow* lButton = mDialog->FindWindow(XRCID(pName));
    // The event starts at the button and climbs to its parents as a real click does. It is sent
    // whether or not the button is enabled, and the name has to belong to a control of the dialog.
    wxCommandEvent lEvent(wxEVT_BUTTON, lButton->GetId());
    lEvent.SetEventObject(lButton);
    lButton->GetEventHandler()->ProcessEvent(lEvent);
  }
  void selectView(int pIndex) {
    // SetSelection sends no event of its own, so the dialog would not learn of the new view type
    // without the one built below.
    combo("ID_VIEWTYPECB")->SetSelection(pIndex);
    wxCommandEvent lEvent(wxEVT_COMBOBOX, XRCID("ID_VIEWTYPECB"));
    lEvent.SetEventObject(combo("ID_VIEWTYPECB"));
    combo("ID_VIEWTYPECB")->GetEventHandler()->ProcessEvent(lEvent);
  }
  bool okEnabled() {
    // The button's state is brought up to date by UI-update events. Forcing them here avoids
    // reading a state from before the last change.
    mDialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return mDialog->FindWindow(XRCID("ID_BUTTON"))->IsEnabled();
  }
  // Runs the modal loop; pWhile runs inside it.
  int runModal(std::function<void()> pWhile) {
    // CallAfter only queues the work, which runs once the modal loop handles events. pWhile
    // therefore has to end the dialog, or showCentredModal does not return.
    mDialog->CallAfter([pWhile] { pWhile(); });
    return mDialog->showCentredModal();
  }

  projecttest::FreshProject mProject;
  std::unique_ptr<guitest::TestFrame> mFrame;
  NewViewDialog* mDialog = nullptr;
};

TEST_F(NewView, OffersTheSignalTypesOfTheChosenViewType) {
  EXPECT_EQ(items("ID_VIEWTYPECB"), (std::vector<std::string>{"TIME", "FREQUENCY", "TRIGGERED"}));
  EXPECT_EQ(mDialog->getSelectedViewType(), kvo::ViewType::sTime);
  EXPECT_EQ(items("ID_SIGNALTYPECB"), (std::vector<std::string>{"Axes & Modules", "RMS"}));
  EXPECT_EQ(mDialog->getSelectedSignalType(), kvo::SignalType::sModule);
  selectView(1);
  EXPECT_EQ(mDialog->getSelectedViewType(), kvo::ViewType::sFrequency);
  EXPECT_EQ(items("ID_SIGNALTYPECB"),
            (std::vector<std::string>{"FFT Acceleration", "FFT Velocity", "FFT Displacement"}));
  EXPECT_EQ(mDialog->getSelectedSignalType(), kvo::SignalType::sFFTAcceleration);
  selectView(2);
  EXPECT_EQ(mDialog->getSelectedSignalType(), kvo::SignalType::sTriggeredFFTAcc);
  EXPECT_EQ(items("ID_SIGNALTYPECB").size(), 3u);
  selectView(0);
  // Two entries after lists of three show that a change of view type replaces the items and does
  // not append to them.
  EXPECT_EQ(items("ID_SIGNALTYPECB").size(), 2u);
}

TEST_F(NewView, OkFollowsTheDeviceSelectionAndTheProject) {
  EXPECT_EQ(combo("ID_SENSORDEVICESCB")->GetCount(), 0u);
  EXPECT_FALSE(okEnabled());
  EXPECT_EQ(mDialog->getSelectedSensorDevice(), nullptr);
  const boost::shared_ptr<SensorDevice> lDevice = projecttest::usbDevice("KV-S-AAAAA1");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  ASSERT_EQ(combo("ID_SENSORDEVICESCB")->GetCount(), 1u);
  EXPECT_EQ(mDialog->getSelectedSensorDevice(), lDevice);
  EXPECT_TRUE(okEnabled());
  // The device is still in the list here; taking away the selection alone has to disable OK.
  combo("ID_SENSORDEVICESCB")->SetSelection(wxNOT_FOUND);
  EXPECT_FALSE(okEnabled());
  combo("ID_SENSORDEVICESCB")->SetSelection(0);
  // The device leaves: the list follows, and nothing dangles meanwhile.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(*lDevice));
  EXPECT_EQ(combo("ID_SENSORDEVICESCB")->GetCount(), 0u);
  EXPECT_EQ(mDialog->getSelectedSensorDevice(), nullptr);
  EXPECT_FALSE(okEnabled());
}

TEST_F(NewView, EveryWayOutEndsTheModalLoop) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(projecttest::usbDevice("KV-S-AAAAA1")));
  int lSecond = 0;
  EXPECT_EQ(runModal([&] {
              // The inner call has to return at once with wxID_CANCEL and leave the outer loop
              // running, so that the OK click after it still decides the outer result.
              lSecond = mDialog->showCentredModal();  // already modal
              click("ID_BUTTON");
            }),
            wxID_OK);
  EXPECT_EQ(lSecond, wxID_CANCEL);
  EXPECT_FALSE(mDialog->IsShown());
  EXPECT_EQ(runModal([&] { click("ID_CANCELBT"); }), wxID_CANCEL);
  EXPECT_EQ(runModal([&] { mDialog->Close(); }), wxID_CANCEL);
  EXPECT_EQ(runModal([&] {
              // The key event names a combo box as its source, as it would when the focus is in a
              // control and not on the dialog itself.
              wxKeyEvent lEscape(wxEVT_CHAR_HOOK);
              lEscape.m_keyCode = WXK_ESCAPE;
              lEscape.SetEventObject(combo("ID_VIEWTYPECB"));
              mDialog->GetEventHandler()->ProcessEvent(lEscape);
            }),
            wxID_CANCEL);
  EXPECT_EQ(mDialog->GetEscapeId(), XRCID("ID_CANCELBT"));
  // After OK the choices stay for the next showing.
  selectView(1);
  EXPECT_EQ(runModal([&] { click("ID_BUTTON"); }), wxID_OK);
  EXPECT_EQ(mDialog->getSelectedViewType(), kvo::ViewType::sFrequency);
}

TEST_F(NewView, RefreshClickReachesTheApplicationAndRefillsTheDevices) {
  ASSERT_NE(wxTheApp, nullptr);
  int lParentClicks = 0, lAppClicks = 0;
  const boost::shared_ptr<SensorDevice> lDevice = projecttest::usbDevice("KV-S-AAAAA2");
  // This counter has to stay at zero: the click is to reach the application object without being
  // handled by the parent frame on its way.
  mFrame->frame()->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++lParentClicks; }, XRCID("ID_NEWVIEW_REFRESHDEVICESBT"));
  // The application's refresh: here it adds a device to the project.
  const auto lRefresh = [&](wxCommandEvent&) {
    ++lAppClicks;
    mProject->addSensorDeviceWrapper(lDevice);
  };
  // Unbind finds a functor by its address, so the handler is a named object. It also refers to
  // locals of this test and has to be unbound before they go.
  wxTheApp->Bind(wxEVT_BUTTON, lRefresh, XRCID("ID_NEWVIEW_REFRESHDEVICESBT"));
  EXPECT_EQ(runModal([&] {
              click("ID_NEWVIEW_REFRESHDEVICESBT");
              // OK follows in the same loop, so the device added by the refresh has to be in the
              // list and selected by the time the dialog closes.
              click("ID_BUTTON");
            }),
            wxID_OK);
  wxTheApp->Unbind(wxEVT_BUTTON, lRefresh, XRCID("ID_NEWVIEW_REFRESHDEVICESBT"));
  EXPECT_EQ(lAppClicks, 1);
  EXPECT_EQ(lParentClicks, 0);
  EXPECT_EQ(mDialog->getSelectedSensorDevice(), lDevice);
}

TEST_F(NewView, ScreenshotWithFrequencyChosen) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(projecttest::usbDevice("KV-S-AAAAA1")));
  selectView(1);
  runModal([&] {
    guitest::pump(300);
    mDialog->Refresh();
    mDialog->Update();
    guitest::pump(200);
    guitest::saveScreenshot(mDialog, "frequency");
    // Ends the loop; without this click runModal would wait for ever.
    click("ID_CANCELBT");
  });
}

}  // namespace
