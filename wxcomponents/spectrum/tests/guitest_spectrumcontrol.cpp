// The spectrum control bar against bound FFT units: the resolution list and
// the FFT length across unit switches, mean count, peak mode and windowing
// reaching the units, the range fields in Hz, RPM and dB, the validators,
// the spectrum stepping and the choices enabled only once a unit is bound.
#include "wxcomponents/spectrum/tests/spectrumscene.h"

#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/widgets/flatcolorwnd.h"

#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace {

struct Bar {
  Bar() : mScene(wxSize(1000, 300)) {
    mScene.mSetting->setFFTSpectrumResolution(0.5f);
    mScene.mSetting->setLastSpectrumWeight(1.0f);
    mBar = new SpectrumControl(mScene.mFrame.client(), wxID_ANY);
    mScene.mFrame.client()->GetSizer()->Add(mBar, 0, wxEXPAND);
    for (int k = 0; k < 3; ++k) {
      mUnits[k].reset(new FFTUnit);
      mBar->setFFTUnit(mUnits[k]);
    }
    mBar->setModel(mScene.mModel, ObserverFlags(~0u));
  }
  // The setting changed by someone else.
  void notify() { mScene.mModel->markAsNew(mScene.mSetting.get()); }
  void select(wxComboBox* pBox, const wxString& pText) {
    ASSERT_TRUE(pBox->SetStringSelection(pText)) << pText;
    wxCommandEvent lEvent(wxEVT_COMBOBOX, pBox->GetId());
    lEvent.SetEventObject(pBox);
    lEvent.SetInt(pBox->GetSelection());
    lEvent.SetString(pText);
    pBox->GetEventHandler()->ProcessEvent(lEvent);
  }
  void enter(wxTextCtrl* pField, const wxString& pText) {
    pField->ChangeValue(pText);
    wxCommandEvent lEvent(wxEVT_TEXT_ENTER, pField->GetId());
    lEvent.SetEventObject(pField);
    lEvent.SetString(pText);
    mBar->GetEventHandler()->ProcessEvent(lEvent);
  }
  spectest::SpectrumScene mScene;
  SpectrumControl* mBar;
  boost::shared_ptr<FFTUnit> mUnits[3];
};

}  // namespace

TEST(SpectrumControl, ResolutionListLengthsAndUnitSwitch) {
  // The scene's device streams 1024 samples/s: the resolutions are that
  // rate over 2^19 .. 2^8 points.
  Bar b;
  ASSERT_TRUE(b.mScene.show());
  guitest::saveScreenshot(b.mBar, "bar_hz");
  ASSERT_TRUE(b.mBar->mFFTResCB);
  EXPECT_EQ(b.mBar->mFFTResCB->GetCount(), 12u);
  EXPECT_EQ(b.mBar->mFFTResCB->GetString(0), "0.00195312");
  EXPECT_EQ(b.mBar->mFFTResCB->GetString(11), "4");
  EXPECT_EQ(b.mBar->mFFTResCB->GetStringSelection(), "0.5");
  EXPECT_EQ(b.mBar->mFFTResST->GetLabel(), _("FFT Res. [Hz]:"));
  for (auto& rUnit : b.mUnits) EXPECT_EQ(rUnit->getSampleNumber(), 2048u);
  // Switched to RPM: the resolution becomes 30 and no length is sent.
  b.mUnits[0]->setSampleNumber(1024);
  b.mScene.mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  b.notify();
  EXPECT_FLOAT_EQ(b.mScene.mSetting->getFFTSpectrumResolution(), 30.0f);
  EXPECT_EQ(b.mBar->mFFTResCB->GetStringSelection(), "30");
  EXPECT_EQ(b.mBar->mFFTResCB->GetString(0), "0.117188");
  EXPECT_EQ(b.mBar->mFFTResST->GetLabel(), _("FFT Res. [RPM]:"));
  EXPECT_EQ(b.mUnits[0]->getSampleNumber(), 1024u);
  // Choosing 240 RPM (4 Hz) sends 1024 / 4 = 256.
  b.select(b.mBar->mFFTResCB, "240");
  EXPECT_FLOAT_EQ(b.mScene.mSetting->getFFTSpectrumResolution(), 240.0f);
  for (auto& rUnit : b.mUnits) EXPECT_EQ(rUnit->getSampleNumber(), 256u);
  // A stored 0.3 Hz selects nothing and sends floor(1024 / 0.3) (which the
  // units, taking powers of two only, may refuse: a probe sees what is sent).
  kvo::InCo<unsigned int> lProbe(L"probe", nullptr);
  ASSERT_TRUE(b.mBar->mSampleNumberControl.connect(&lProbe));
  b.mScene.mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
  b.notify();
  b.mScene.mSetting->setFFTSpectrumResolution(0.3f);
  b.notify();
  EXPECT_EQ(b.mBar->mFFTResCB->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(lProbe.getValue(), 3413u);
  b.mBar->mSampleNumberControl.disconnect(&lProbe);
}

TEST(SpectrumControl, MeanCountPeakModeWindowingReachTheUnits) {
  Bar b;
  ASSERT_TRUE(b.mScene.show());
  b.select(b.mBar->mMeanCountCB, "4");
  EXPECT_FLOAT_EQ(b.mScene.mSetting->getLastSpectrumWeight(), 0.25f);
  for (auto& rUnit : b.mUnits) EXPECT_FLOAT_EQ(rUnit->getLastSpectrumWeight(), 0.25f);
  b.select(b.mBar->mMeanCountCB, "1");
  for (auto& rUnit : b.mUnits) EXPECT_FLOAT_EQ(rUnit->getLastSpectrumWeight(), 1.0f);
  b.mScene.mSetting->setLastSpectrumWeight(0.05f);
  b.notify();
  EXPECT_EQ(b.mBar->mMeanCountCB->GetStringSelection(), "20");
  b.select(b.mBar->mPeakModeCB, _("pk-pk"));
  EXPECT_EQ(b.mScene.mSetting->getPeakMode(), kvo::PeakModeType::sPkPk);
  for (auto& rUnit : b.mUnits) EXPECT_EQ(rUnit->getPeakMode(), kvo::PeakModeType::sPkPk);
  b.select(b.mBar->mWindCB, _("Hanning"));
  EXPECT_EQ(b.mScene.mSetting->getWindowingFunction(), kvo::WindowingFunction::sHanning);
  for (auto& rUnit : b.mUnits) EXPECT_EQ(rUnit->getWindowingFunction(), kvo::WindowingFunction::sHanning);
  // The setting changed elsewhere shows by its item text (read-only boxes).
  b.mScene.mSetting->setPeakMode(kvo::PeakModeType::sRms);
  b.mScene.mSetting->setWindowingFunction(kvo::WindowingFunction::sRectangular);
  b.notify();
  EXPECT_EQ(b.mBar->mPeakModeCB->GetStringSelection(), _("rms"));
  EXPECT_EQ(b.mBar->mWindCB->GetStringSelection(), _("Rectangular"));
  EXPECT_EQ(b.mUnits[1]->getWindowingFunction(), kvo::WindowingFunction::sRectangular);
}

TEST(SpectrumControl, RangeFieldsInHzRpmAndDecibel) {
  Bar b;
  ASSERT_TRUE(b.mScene.show());
  SpectrumControl* c = b.mBar;
  EXPECT_EQ(c->mMinXTC->GetValue(), "0");
  EXPECT_EQ(c->mMaxXTC->GetValue(), "500");
  EXPECT_EQ(c->mMinXST->GetLabel(), "MinX[" + _("Hz") + "]:");
  EXPECT_EQ(c->mMaxYST->GetLabel(), wxString::FromUTF8("MaxY[m/s\xc2\xb2]:"));
  b.mScene.mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  b.notify();
  EXPECT_EQ(c->mMaxXTC->GetValue(), "30000");
  b.enter(c->mMaxXTC, "1200");
  EXPECT_DOUBLE_EQ(b.mScene.mSetting->getRangeHzMax(), 20.0);
  NumberValidator* lValidator = dynamic_cast<NumberValidator*>(c->mMaxXTC->GetValidator());
  ASSERT_TRUE(lValidator);
  b.mScene.mSetting->setYScaleType(kvo::YScaleType::sLogarithmic);
  b.mScene.mSetting->setDbReferenceLevel(0.001f);
  b.mScene.mSetting->setYMin(0.01f);
  b.notify();
  EXPECT_EQ(c->mMinYST->GetLabel(), "MinY[dB]:");
  EXPECT_EQ(c->mMinYTC->GetValue(), "20");
  EXPECT_EQ(c->mMaxYTC->GetValue(), "72");  // 4 against 0.001, no decimals
  b.enter(c->mMinYTC, "40");
  EXPECT_NEAR(b.mScene.mSetting->getYMin(), 0.1f, 1e-5f);
  // A level above that of 10000 is taken as 10000.
  float lAmplitude = 0.0f;
  EXPECT_TRUE(c->stringToAmplitude("500", lAmplitude));
  EXPECT_FLOAT_EQ(lAmplitude, 10000.0f);
  EXPECT_FALSE(c->stringToAmplitude("abc", lAmplitude));
  // Typing text that is no number changes nothing: refused, naming the
  // field and its range, and the field shows the stored bound again.
  const float lBefore = b.mScene.mSetting->getYMin();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  b.enter(c->mMinYTC, "abc");
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "\"MinY[dB]\" must be a number from -10000 to 10000.");
  EXPECT_EQ(b.mScene.mSetting->getYMin(), lBefore);
  EXPECT_EQ(c->mMinYTC->GetValue(), "40");
}

TEST(SpectrumControl, StepsThroughTheSpectraAndShowsNameAndColour) {
  Bar b;
  ASSERT_TRUE(b.mScene.show());
  SpectrumControl* c = b.mBar;
  EXPECT_EQ(c->mSpectrumSelected->GetLabel(), wxGetTranslation("Acceleration X"));
  c->moveSelection(false);
  EXPECT_EQ(b.mScene.mSpectrums->getSelectedSpectrum()->getId(), L"Acceleration Z");
  EXPECT_EQ(c->mSpectrumSelected->GetLabel(), wxGetTranslation("Acceleration Z"));
  c->moveSelection(true);
  EXPECT_EQ(b.mScene.mSpectrums->getSelectedSpectrum()->getId(), L"Acceleration X");
  b.mScene.mSpectrums->selectSpectrum(L"");
  b.mScene.mModel->markAsNew(b.mScene.mSpectrums.get());
  EXPECT_EQ(c->mSpectrumSelected->GetLabel(), "-");
}

TEST(SpectrumControl, ChoicesWaitForABoundUnit) {
  spectest::SpectrumScene lScene(wxSize(1000, 200));
  SpectrumControl* lBar = new SpectrumControl(lScene.mFrame.client(), wxID_ANY);
  lScene.mFrame.client()->GetSizer()->Add(lBar, 0, wxEXPAND);
  lBar->setModel(lScene.mModel, ObserverFlags(~0u));
  ASSERT_TRUE(lScene.show());
  lBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(lBar->mFFTResCB->IsEnabled());
  EXPECT_FALSE(lBar->mWindCB->IsEnabled());
  EXPECT_TRUE(lBar->mMinXTC->IsEnabled());
  lBar->setFFTUnit(boost::shared_ptr<FFTUnit>(new FFTUnit));
  lBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(lBar->mFFTResCB->IsEnabled());
  EXPECT_TRUE(lBar->mMeanCountCB->IsEnabled());
  EXPECT_TRUE(lBar->mPeakModeCB->IsEnabled());
  EXPECT_TRUE(lBar->mWindCB->IsEnabled());
  EXPECT_EQ(lBar->mSettingBT->GetLabel(), _("Settings"));
  EXPECT_EQ(lBar->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS, 0);
}

// In German the peak modes are "Spitze", "Spitze-Spitze" and "Effektivwert":
// the list is wide enough for the longest.
TEST(SpectrumControl, GermanPeakModesAreShownWhole) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  Bar b;
  ASSERT_TRUE(b.mScene.show());
  wxComboBox* lModes = b.mBar->mPeakModeCB;
  ASSERT_TRUE(lModes);
  ASSERT_NE(lModes->FindString("Effektivwert"), wxNOT_FOUND);
  for (unsigned int i = 0; i < lModes->GetCount(); ++i) {
    const wxString lName = lModes->GetString(i);
    EXPECT_GE(lModes->GetSize().x, lModes->GetSizeFromTextSize(lModes->GetTextExtent(lName).x).x) << lName;
  }
  b.select(lModes, "Effektivwert");
  guitest::saveScreenshot(b.mBar, "bar_german");
}
