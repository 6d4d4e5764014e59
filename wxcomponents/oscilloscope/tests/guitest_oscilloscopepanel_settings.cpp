// The settings panel on the panel: the track list following the model
// (removed, inserted and unknown ids), selection fitting the viewport,
// visibility, colour through the dialog seam, stipple; the filter and band
// fields enabled and written by the kind of the owner's signal, a band
// limit clamped by the unit, validators from the device's band.
#include "panelscene.h"
#include "scripteddialogs.h"

#include "wxcomponents/project/signalviewdevice.h"
#include "wxcomponents/widgets/flatcolorwnd.h"

#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/processingunit.h"
#include "rizazureva/processing/rmsunit.h"

#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <climits>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

using paneltest::PanelScene;

namespace {

// A signal around real units: none, a filter unit (axes-like) or both (RMS).
class TestSignal : public paneltest::StubSignal {
 public:
  enum Kind { Plain, Filtered, RMSVelocity };
  explicit TestSignal(Kind pKind) : mKind(pKind) {}
  // The pointer leads to a member, so it is good only while the signal lives; null stands for a
  // signal without the unit.
  IIRUnit* getFilterUnit() override { return mKind == Plain ? nullptr : &mFilter; }
  RMSUnit* getRMSUnit() override { return mKind == RMSVelocity ? &mRMS : nullptr; }
  bool isRMSVelocity() const override { return mKind == RMSVelocity; }

  Kind mKind;
  IIRUnit mFilter;
  RMSUnit mRMS;
};

// The page record of a signal of pKind; the device wrapper has a network
// unless pNetwork is false.
struct Page {
  // Builds the chain a page has: signal, device wrapper and record, with the record set as the
  // panel's owner. The page must stay alive while the panel is used, since the panel gets a plain
  // pointer.
  Page(PanelScene& s, TestSignal::Kind pKind, bool pNetwork = true) : mSignal(new TestSignal(pKind)) {
    DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
    const auto lNetwork = pNetwork ? boost::make_shared<kvo::ProcessingUnitNetwork>()
                                   : boost::shared_ptr<kvo::ProcessingUnitNetwork>();
    mRecord.reset(new SignalViewDevice(mSignal, boost::make_shared<paneltest::NoView>(),
                                       boost::make_shared<SensorDeviceWrapper>(lBuffers, s.mDevice, lNetwork)));
    s.mPanel->setOwner(mRecord.get());
    // Without a network the units still exist in the signal but stay unconnected, which the field
    // test uses as a case of its own.
    if (lNetwork) {
      lNetwork->setSensorDevice(s.mDevice.get());  // the filters take its rate
      mSignal->mFilter.setProcessingUnitNetwork(lNetwork.get());
    }
  }
  boost::shared_ptr<TestSignal> mSignal;
  boost::shared_ptr<SignalViewDevice> mRecord;
};

// The labels in the order shown, so that a comparison covers both the names and their sorting.
std::vector<wxString> items(wxCheckListBox* pList) {
  std::vector<wxString> lItems;
  for (unsigned int i = 0; i < pList->GetCount(); ++i) lItems.push_back(pList->GetString(i));
  return lItems;
}

void send(wxWindow* pWindow, wxEventType pType, int pInt = 0) {
  // List and check box calls such as SetSelection or Check send no events when made from code. The
  // tests therefore set the control first and then send the event the user would have caused, with
  // the row or state as its number.
  wxCommandEvent lEvent(pType, pWindow->GetId());
  lEvent.SetEventObject(pWindow);
  lEvent.SetInt(pInt);
  pWindow->GetEventHandler()->ProcessEvent(lEvent);
}

void enter(wxTextCtrl* pField, const wxString& pText) {
  // ChangeValue sends no text event, so it is the Enter that makes the panel take the value.
  pField->ChangeValue(pText);
  send(pField, wxEVT_TEXT_ENTER);
}

// Enabled states and shown values come from update events, which wxWidgets otherwise sends when
// idle. This sends them at once, to the children too, so call it before checking either.
void updateUI(OscilloscopeControl2* pPanel) { pPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE); }

}  // namespace

TEST(OscilloscopeControl2, PagesAndTheTrackListFollowTheModel) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl2* p = s.settings();
  ASSERT_NE(p->mToolbook, nullptr);
  ASSERT_EQ(p->mToolbook->GetPageCount(), 3u);
  EXPECT_EQ(p->mToolbook->GetPage(1), p->mFilterPage);
  EXPECT_EQ(p->mToolbook->GetPage(2), p->mBandPage);
  EXPECT_EQ(items(p->mTracksCLB), (std::vector<wxString>{"Acceleration X", "Acceleration Y", "Acceleration Z"}));
  EXPECT_TRUE(p->mTracksCLB->IsChecked(2));
  EXPECT_EQ(p->mTracksCLB->GetSelection(), 0);
  EXPECT_EQ(p->mStippleTypeCB->GetCount(), 4u);

  // Y removed, a module track and an unknown id added.
  auto lTracks = boost::make_shared<TracksT<float>>();
  // The new list shares two tracks with the old one, so the panel has to drop one row and add two,
  // not just fill an empty list.
  lTracks->addTrack(s.mTracks[0]);
  lTracks->addTrack(s.mTracks[2]);
  auto lModule = osctest::makeTrack(L"Module XY", s.mDevice, 16, osctest::ramp(16));
  // Hidden before the list reaches the model, so its row must appear unticked from the start.
  lModule->setVisible(false);
  lTracks->addTrack(lModule);
  lTracks->addTrack(osctest::makeTrack(L"Custom", s.mDevice, 16, osctest::ramp(16)));
  s.mModel->setTracks(lTracks);
  EXPECT_EQ(items(p->mTracksCLB),
            (std::vector<wxString>{"Acceleration X", "Acceleration Z", "", "Module XY"}));  // name order
  // Rows follow the sorted names, not the order of adding: the module track went in third but
  // stands at index 3, after the unknown id with its blank label.
  EXPECT_FALSE(p->mTracksCLB->IsChecked(3));
  EXPECT_TRUE(p->mTracksCLB->IsChecked(1));
}

TEST(OscilloscopeControl2, SelectingFitsTheViewportAndShowsColourAndStipple) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  OscilloscopeControl2* p = s.settings();
  // Stipple and X scale are changed ahead of the selection, so the checks show that selecting
  // reads the current values.
  s.mTracks[2]->setStippleType(kvo::StippleType::sDotted);
  s.mModel->getSetting()->setXScale(250.0);
  p->mTracksCLB->SetSelection(2);
  send(p->mTracksCLB, wxEVT_LISTBOX, 2);
  EXPECT_EQ(s.mModel->getSelectedTrack(), s.mTracks[2]);
  EXPECT_EQ(p->mTrackColorFCW->getColour(), wxColour(255, 0, 255));
  EXPECT_EQ(p->mStippleTypeCB->GetValue(), "DOTTED");
  const kvo::Box2<float> lViewport = s.viewport();
  const float lColumns = static_cast<float>(s.mModel->getSetting()->getCanvasSize().x) /
                         static_cast<float>(s.mModel->getSetting()->getGridCellSize().x);
  // The scale is in milliseconds per division and the viewport in seconds: 250 gives 0.25 s for
  // each column, so ten columns would make it 2.5 s wide.
  EXPECT_NEAR(lViewport.getWidth(), 0.25f * lColumns, 1e-4);
  // Visibility.
  p->mTracksCLB->Check(1, false);
  // The number in the event is the row, and the tick itself is read from the list, so the box is
  // changed before the event is sent.
  send(p->mTracksCLB, wxEVT_CHECKLISTBOX, 1);
  EXPECT_FALSE(s.mTracks[1]->isVisible());
  p->mTracksCLB->Check(1, true);
  send(p->mTracksCLB, wxEVT_CHECKLISTBOX, 1);
  EXPECT_TRUE(s.mTracks[1]->isVisible());
  // Stipple.
  p->mStippleTypeCB->SetSelection(2);
  send(p->mStippleTypeCB, wxEVT_COMBOBOX, 2);
  EXPECT_TRUE(s.mTracks[2]->getStippleType() == kvo::StippleType::sThin);
}

TEST(OscilloscopeControl2, TheColourComesThroughTheDialogSeam) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  guitest::ScriptedDialogs lDialogs;
  // The answer must be waiting before the button event, because the dialog is asked for while that
  // event is handled.
  lDialogs.answerColourDialog(wxColour(51, 102, 204));
  send(s.mPanel->FindWindow(XRCID("ID_CHOOSECOLORBT")), wxEVT_BUTTON);
  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::ColourDialog).size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Choose the track colour");
  const kvo::Color lColor = s.mTracks[0]->getDrawColor();
  // Tracks keep colours as fractions of 255: 51 becomes 0.2 and 204 becomes 0.8, while the swatch
  // shows the whole numbers again.
  EXPECT_FLOAT_EQ(lColor.mRed, 51 / 255.0f);
  EXPECT_FLOAT_EQ(lColor.mBlue, 204 / 255.0f);
  EXPECT_EQ(s.settings()->mTrackColorFCW->getColour(), wxColour(51, 102, 204));
  // Cancelled: nothing changes.
  lDialogs.answerColourDialog(wxColour());
  // An invalid wxColour stands for a cancelled dialog, and the track must keep the colour chosen
  // before.
  send(s.mPanel->FindWindow(XRCID("ID_CHOOSECOLORBT")), wxEVT_BUTTON);
  EXPECT_FLOAT_EQ(s.mTracks[0]->getDrawColor().mRed, 51 / 255.0f);
}

TEST(OscilloscopeControl2, FilterAndBandFieldsByKindOfSignal) {
  struct Case {
    TestSignal::Kind mKind;
    bool mNetwork;
    bool mFilter, mBand;
  };
  // The last row has the same signal as the one above it but no network, and then neither unit may
  // be offered.
  for (const Case& c : {Case{TestSignal::Plain, true, false, false}, Case{TestSignal::Filtered, true, true, false},
                        Case{TestSignal::RMSVelocity, true, true, true},
                        Case{TestSignal::RMSVelocity, false, false, false}}) {
    PanelScene s;
    // The owner is set before the frame is shown; the update pass below then brings the fields in
    // line with it.
    Page lPage(s, c.mKind, c.mNetwork);
    ASSERT_TRUE(s.show());
    OscilloscopeControl2* p = s.settings();
    updateUI(p);
    SCOPED_TRACE(testing::Message() << "kind " << c.mKind << " network " << c.mNetwork);
    EXPECT_EQ(p->mLowPassC->IsEnabled(), c.mFilter);
    EXPECT_EQ(p->mHighPassC->IsEnabled(), c.mFilter);
    // The frequency field needs more than a unit: its filter must be switched on as well, so it is
    // off in all four cases.
    EXPECT_FALSE(p->mLowPassFreqTC->IsEnabled());  // the filter is off
    if (!c.mBand) {
      EXPECT_FALSE(p->mBandMinHzTC->IsEnabled());
      EXPECT_FALSE(p->mBandMaxHzTC->IsEnabled());
    }
    // The panel's own lookups must agree with the enabled fields, since these are the units that
    // typed values go to.
    EXPECT_EQ(p->findIIRUnit() != nullptr, c.mFilter);
    EXPECT_EQ(p->findRMSUnit() != nullptr, c.mBand);
  }
}

TEST(OscilloscopeControl2, FilterSwitchAndFrequencyWriteTheUnit) {
  PanelScene s;
  Page lPage(s, TestSignal::Filtered);
  ASSERT_TRUE(s.show());
  OscilloscopeControl2* p = s.settings();
  updateUI(p);
  p->mLowPassC->SetValue(true);
  send(p->mLowPassC, wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(lPage.mSignal->mFilter.isLowPassFilterEnabled());
  // Switching the filter on changes the unit at once, but the field is enabled by the next update
  // pass. The high-pass field stays disabled, as each filter has its own switch.
  updateUI(p);
  EXPECT_TRUE(p->mLowPassFreqTC->IsEnabled());
  EXPECT_FALSE(p->mHighPassFreqTC->IsEnabled());
  // The unit's corner frequency is shown.
  EXPECT_EQ(p->mLowPassFreqTC->GetValue(),
            kvo::scientificDisplay(lPage.mSignal->mFilter.getLowPassFrequency(), 3, -3, INT_MAX));
  enter(p->mLowPassFreqTC, "123.5");
  EXPECT_FLOAT_EQ(lPage.mSignal->mFilter.getLowPassFrequency(), 123.5f);
  {
    guitest::ScriptedDialogs lDialogs;  // refused, naming the field
    lDialogs.answerMessageBox(wxOK);
    enter(p->mLowPassFreqTC, "x");
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "\"Low-pass filter\" must be a number greater than 0 and at most 400.");
  }
  // Refused text must not reach the unit, so the 123.5 entered before still stands.
  EXPECT_FLOAT_EQ(lPage.mSignal->mFilter.getLowPassFrequency(), 123.5f);
  // The event is sent straight to the field, so the value is written even though the high-pass
  // filter is off and its field disabled.
  enter(p->mHighPassFreqTC, "2");
  EXPECT_FLOAT_EQ(lPage.mSignal->mFilter.getHighPassFrequency(), 2.0f);
  // Validators from the device's band.
  const NumberValidator* lValidator = dynamic_cast<const NumberValidator*>(p->mLowPassFreqTC->GetValidator());
  ASSERT_NE(lValidator, nullptr);
  // The minimum of 0 is a bound that is itself refused, going by the "greater than 0" in the
  // message above.
  EXPECT_EQ(lValidator->getMinimum(), 0.0);
  EXPECT_EQ(lValidator->getMaximum(), 400.0);
}

TEST(OscilloscopeControl2, ScreenshotsOfTheFilterAndBandPages) {
  for (int lPage : {1, 2}) {
    PanelScene s;
    Page lRecord(s, TestSignal::RMSVelocity);
    // The units get their values before the first show, so the screenshot has a switched-on filter
    // and filled fields from its first frame.
    lRecord.mSignal->mFilter.setLowPassFilterEnabled(true);
    lRecord.mSignal->mFilter.setLowPassFrequency(200.0);
    lRecord.mSignal->mRMS.setLowFrequency(10.0f);
    lRecord.mSignal->mRMS.setHighFrequency(1000.0f);
    s.settings()->mToolbook->SetSelection(lPage);
    // Run after the page is chosen and before the show, so the fields are filled and enabled by
    // the time the picture is taken.
    updateUI(s.settings());
    ASSERT_TRUE(s.show());
    guitest::saveScreenshot(s.mFrame.client(), lPage == 1 ? "filters" : "band");
  }
}

TEST(OscilloscopeControl2, ABandLimitIsClampedByTheUnitAndShownAsStored) {
  PanelScene s;
  Page lPage(s, TestSignal::RMSVelocity);
  ASSERT_TRUE(s.show());
  OscilloscopeControl2* p = s.settings();
  enter(p->mBandMaxHzTC, "3000");
  // 3000 is accepted by the field, and it is the unit that brings it down to 2500; the panel
  // reports no error for it.
  EXPECT_FLOAT_EQ(lPage.mSignal->mRMS.getHighFrequency(), 2500.0f);
  enter(p->mBandMinHzTC, "10");
  EXPECT_FLOAT_EQ(lPage.mSignal->mRMS.getLowFrequency(), 10.0f);
  updateUI(p);
  // After the update pass the field shows what the unit holds, so the typed 3000 has been replaced
  // by 2500, while the 10 within range stays as entered.
  EXPECT_EQ(p->mBandMaxHzTC->GetValue(), "2500");
  EXPECT_EQ(p->mBandMinHzTC->GetValue(), "10");
}
