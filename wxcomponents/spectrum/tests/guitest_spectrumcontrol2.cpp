// The spectrum settings panel and the spectrum panel: the list follows the
// container (items keep their spectrum ids, unknown names included), check
// marks, colour through the dialog seam, draw mode, Y-unit family, scales,
// dB entry and overall display; the panel's toggle hides and shows the
// settings panel; the settings bar wraps inside narrow panels.
#include "wxcomponents/spectrum/tests/spectrumscene.h"

#include "scripteddialogs.h"

#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

namespace {

struct Settings {
  Settings() : mScene(wxSize(1000, 300)) {
    mPanel = new SpectrumControl2(mScene.mFrame.client(), wxID_ANY);
    mScene.mFrame.client()->GetSizer()->Add(mPanel, 0, wxEXPAND);
    mPanel->setModel(mScene.mModel, ObserverFlags(~0u));
  }
  void command(wxWindow* pControl, wxEventType pType, int pInt, const wxString& pText = wxString()) {
    wxCommandEvent lEvent(pType, pControl->GetId());
    lEvent.SetEventObject(pControl);
    lEvent.SetInt(pInt);
    lEvent.SetString(pText);
    mPanel->GetEventHandler()->ProcessEvent(lEvent);
  }
  spectest::SpectrumScene mScene;
  SpectrumControl2* mPanel;
};

}  // namespace

TEST(SpectrumControl2, ListFollowsTheContainerWithIdsKeptPerItem) {
  Settings s;
  ASSERT_TRUE(s.mScene.show());
  guitest::saveScreenshot(s.mPanel, "settings");
  wxCheckListBox* lList = s.mPanel->mSpectrumsCLB;
  ASSERT_EQ(lList->GetCount(), 3u);
  EXPECT_EQ(lList->GetString(0), wxGetTranslation("Acceleration X"));
  EXPECT_EQ(lList->GetSelection(), 0);
  s.mScene.mSpectrum[1]->Visible = false;
  // A name outside the nine gets an item labelled with the name itself that
  // stays put and can be selected.
  boost::shared_ptr<Spectrum> lOther(new Spectrum);
  lOther->setId(L"Custom");
  lOther->setResultSink(spectest::resultBuffer(spectest::sineResult({{10, 1.0f}})));
  s.mScene.mSpectrums->addSpectrum(lOther);
  s.mScene.mModel->markAsNew(s.mScene.mSpectrums.get());
  s.mScene.mModel->markAsNew(s.mScene.mSpectrums.get());
  ASSERT_EQ(lList->GetCount(), 4u);
  EXPECT_EQ(lList->GetString(3), "Custom");
  EXPECT_EQ(s.mPanel->getItemId(3), L"Custom");
  EXPECT_EQ(s.mPanel->getItemId(2), L"Acceleration Z");
  EXPECT_FALSE(lList->IsChecked(1));
  s.command(lList, wxEVT_LISTBOX, 3);
  EXPECT_EQ(s.mScene.mSpectrums->getSelectedSpectrum(), lOther);
  EXPECT_EQ(lList->GetSelection(), 3);
  // Removing the first spectrum removes the first item only.
  s.mScene.mSpectrums->mSpectrums.erase(L"Acceleration X");
  s.mScene.mModel->markAsNew(s.mScene.mSpectrums.get());
  ASSERT_EQ(lList->GetCount(), 3u);
  EXPECT_EQ(s.mPanel->getItemId(0), L"Acceleration Y");
  EXPECT_EQ(s.mPanel->getItemId(2), L"Custom");
  EXPECT_EQ(lList->GetSelection(), 2);
  s.mScene.mSpectrums->addSpectrum(s.mScene.mSpectrum[0]);
  s.mScene.mModel->markAsNew(s.mScene.mSpectrums.get());
  ASSERT_EQ(lList->GetCount(), 4u);
  // Toggling a check mark sets Visible.
  lList->Check(0, false);
  s.command(lList, wxEVT_CHECKLISTBOX, 0);
  EXPECT_FALSE(s.mScene.mSpectrum[0]->Visible);
}

TEST(SpectrumControl2, UnitsScalesColourAndDecibelEntry) {
  Settings s;
  ASSERT_TRUE(s.mScene.show());
  SpectrumControl2* p = s.mPanel;
  EXPECT_EQ(p->mYUnitCB->GetCount(), 3u);
  EXPECT_EQ(p->mYUnitCB->GetStringSelection(), wxString::FromUTF8("m/s\xc2\xb2"));
  s.command(p->mYUnitCB, wxEVT_COMBOBOX, 1, "g");
  for (auto& rSpectrum : s.mScene.mSpectrum) EXPECT_EQ(rSpectrum->getTargetMeasureUnit(), L"g");
  EXPECT_EQ(p->mYUnitCB->GetStringSelection(), "g");
  s.command(p->mYScaleCB, wxEVT_COMBOBOX, 1);
  EXPECT_EQ(s.mScene.mSetting->getYScaleType(), kvo::YScaleType::sLogarithmic);
  s.command(p->mXUnitCB, wxEVT_COMBOBOX, 0, _("RPM"));
  EXPECT_EQ(s.mScene.mSetting->getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  s.command(p->mDrawModeCB, wxEVT_COMBOBOX, 0);
  EXPECT_EQ(s.mScene.mSpectrum[0]->DrawMode, kvo::SpectrumDrawModeType::sLine);
  for (const char* lText : {"abc", "0"}) {
    // Refused, naming the field and its range: a reference of 0 makes every level infinite.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    s.command(p->mDbRefLevelTC, wxEVT_TEXT_ENTER, 0, lText);
    ASSERT_EQ(lDialogs.calls().size(), 1u) << lText;
    EXPECT_EQ(lDialogs.calls()[0].mText, "\"dB ref.\" must be a number greater than 0 and at most 1000.");
  }
  EXPECT_FLOAT_EQ(s.mScene.mSetting->getDbReferenceLevel(), 0.001f);
  s.command(p->mDbRefLevelTC, wxEVT_TEXT_ENTER, 0, "0.002");
  EXPECT_FLOAT_EQ(s.mScene.mSetting->getDbReferenceLevel(), 0.002f);
  s.command(p->mShowOverallCB, wxEVT_COMBOBOX, 0, _("Show"));
  EXPECT_TRUE(s.mScene.mSetting->isShowOverall());
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerColourDialog(wxColour(255, 0, 0));
    wxCommandEvent lClick(wxEVT_BUTTON, wxXmlResource::GetXRCID("ID_CHOOSECOLORBT"));
    p->GetEventHandler()->ProcessEvent(lClick);
  }
  EXPECT_EQ(s.mScene.mSpectrum[0]->DrawColor, kvo::Color(1.0f, 0.0f, 0.0f, 1.0f));
  ChoiceEntries lKeeper;
  EXPECT_TRUE(lKeeper.selectByText("BAR", 1, p->mDrawModeCB));
  EXPECT_FALSE(lKeeper.selectByText("BAR", 1, p->mDrawModeCB));
  EXPECT_TRUE(spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sNone).empty());
}

// Every control of the settings bar inside the bar and none over another, with
// the panel as narrow as a page at 900 pixels and at the smallest frames.
TEST(SpectrumPanel, TheSettingsBarWrapsInANarrowPanel) {
  for (int lWidth : {900, 600}) {
    guitest::TestFrame lFrame(wxSize(lWidth, 500));
    SpectrumPanel* lPanel = new SpectrumPanel(lFrame.client(), wxID_ANY);
    lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
    ASSERT_TRUE(lFrame.showAndWait());
    guitest::pump(50);
    SpectrumControl2* lBar = lPanel->getSpectrumControl2();
    ASSERT_TRUE(lBar->IsShown());
    EXPECT_LE(lBar->GetRect().GetRight(), lPanel->GetClientSize().x);
    std::vector<wxWindow*> lShown;
    for (wxWindow* lChild : lBar->GetChildren())
      if (lChild->IsShown()) lShown.push_back(lChild);
    ASSERT_GE(lShown.size(), 9u);
    for (wxWindow* lChild : lShown) {
      const wxRect lRect = lChild->GetRect();
      EXPECT_TRUE(wxRect(lBar->GetClientSize()).Contains(lRect)) << lChild->GetName() << " at " << lWidth;
      for (wxWindow* lOther : lShown) {
        if (lOther != lChild) {
          EXPECT_FALSE(lRect.Intersects(lOther->GetRect())) << lChild->GetName();
        }
      }
    }
    guitest::saveScreenshot(lPanel, "narrow_" + std::to_string(lWidth));
  }
}

TEST(SpectrumPanel, ToggleHidesAndShowsTheSettingsPanel) {
  guitest::TestFrame lFrame(wxSize(900, 600));
  SpectrumPanel* lPanel = new SpectrumPanel(lFrame.client(), wxID_ANY);
  lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  ASSERT_TRUE(lPanel->getSpectrumView() && lPanel->getSpectrumControl() && lPanel->getSpectrumControl2());
  EXPECT_EQ(lPanel->getSpectrumView()->GetName(), "wxOsc");
  EXPECT_TRUE(lPanel->getSpectrumControl2()->IsShown());
  // Without a model the toggle does nothing.
  wxCommandEvent lToggle(wxEVT_TOGGLEBUTTON, wxXmlResource::GetXRCID("IDSC_SETTINGBT"));
  lToggle.SetInt(0);
  lPanel->getSpectrumControl()->mSettingBT->GetEventHandler()->ProcessEvent(lToggle);
  EXPECT_TRUE(lPanel->getSpectrumControl2()->IsShown());
  boost::shared_ptr<SpectrumPanelModel> lModel = SpectrumPanelModel::create();
  boost::shared_ptr<SpectrumPanelSetting> lSetting(new SpectrumPanelSetting(true));
  lModel->setSetting(lSetting);
  lPanel->setModel(lModel, ObserverFlags(~0u));
  EXPECT_TRUE(lPanel->getSpectrumControl()->mSettingBT->GetValue());
  // The toggle's click travels up from the bar to the panel.
  lPanel->getSpectrumControl()->mSettingBT->GetEventHandler()->ProcessEvent(lToggle);
  EXPECT_FALSE(lSetting->isSettingsPanelVisible());
  EXPECT_FALSE(lPanel->getSpectrumControl2()->IsShown());
  lToggle.SetInt(1);
  lPanel->getSpectrumControl()->mSettingBT->GetEventHandler()->ProcessEvent(lToggle);
  EXPECT_TRUE(lPanel->getSpectrumControl2()->IsShown());
  // A setting without the control bar hides it with its toggle.
  boost::shared_ptr<SpectrumPanelSetting> lNoBar(new SpectrumPanelSetting(true));
  lNoBar->setControlVisible(false);
  lModel->setSetting(lNoBar);
  EXPECT_FALSE(lPanel->getSpectrumControl()->IsShown());
  guitest::pump(100);
  guitest::saveScreenshot(lPanel, "panel_without_bar");
}
