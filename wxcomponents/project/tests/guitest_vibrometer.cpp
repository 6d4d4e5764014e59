// The vibrometer page: the two-peak control (model round trip, update-UI
// enabling, the warnings through the message-box seam, a control whose model
// has gone), the view's defaults and layout, and the signal's handler fed by
// a reader whose decoded buffers the test fills with sines (x: 25 Hz 4 m/s²;
// y: 50 Hz 3 m/s² and 200 Hz 2 m/s²; z: 100 Hz 6 m/s²): automatic and manual
// peaks, a low speed, a window beyond the spectrum, ties, short blocks, the
// first block, a page not attached. Screenshot of the page with data.
#include "projectfakes.h"

#include "guiharness.h"
#include "scripteddialogs.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/vibrometercontrol.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <boost/make_shared.hpp>
#include <boost/regex.hpp>
#include <wx/aui/auibook.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// All 32 flag bits, so the control is told of every kind of change.
const ObserverFlags sEvery(0xFFFFFFFFu);

// Index 0 is peak 1 and index 1 is peak 2, here and in every list of the model used below.
boost::shared_ptr<VibrometerModel::VibrometerDatas> datas(VibrometerData pFirst, VibrometerData pSecond) {
  return boost::make_shared<VibrometerModel::VibrometerDatas>(VibrometerModel::VibrometerDatas{pFirst, pSecond});
}

// SetValue changes the button without sending an event, so the click is sent by hand afterwards.
// The button is set first, so a handler that looks at it finds the new state. The event starts at
// the button and, being a command event, travels up to its parents.
void clickRadio(wxRadioButton* pButton) {
  pButton->SetValue(true);
  wxCommandEvent lEvent(wxEVT_RADIOBUTTON, pButton->GetId());
  lEvent.SetEventObject(pButton);
  lEvent.SetInt(1);
  pButton->GetEventHandler()->ProcessEvent(lEvent);
}

// ChangeValue sends no text event, unlike SetValue, so what the model receives comes from the
// Enter event alone.
void enter(wxTextCtrl* pField, const wxString& pText) {
  pField->ChangeValue(pText);
  wxCommandEvent lEvent(wxEVT_TEXT_ENTER, pField->GetId());
  lEvent.SetEventObject(pField);
  lEvent.SetString(pText);
  pField->GetEventHandler()->ProcessEvent(lEvent);
}

// Member pointers let one loop run the same steps on the controls of either peak, as in
// lControl->*rPeak.mManual.
struct PeakControls {
  wxRadioButton* VibrometerControl::*mAutomatic;
  wxRadioButton* VibrometerControl::*mManual;
  wxTextCtrl* VibrometerControl::*mRPM;
  const char* mWarning;
};

// The two warnings differ by the blank before the bracket and are compared exactly. The "abc" in
// them is also the place where the loop below puts other refused texts.
const PeakControls sPeaks[2] = {
    {&VibrometerControl::mAutomatic1RB, &VibrometerControl::mManual1RB, &VibrometerControl::mRPM1TC,
     "Invalid RPM for Peak 1(abc)."},
    {&VibrometerControl::mAutomatic2RB, &VibrometerControl::mManual2RB, &VibrometerControl::mRPM2TC,
     "Invalid RPM for Peak 2 (abc)."}};

TEST(VibrometerControl, ModelRoundTripEnablingAndWarnings) {
  guitest::TestFrame lFrame(wxSize(900, 200));
  VibrometerControl* lControl = new VibrometerControl(lFrame.client(), wxID_ANY);
  lFrame.client()->GetSizer()->Add(lControl, 0, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  ASSERT_TRUE(guitest::holdsControls(lControl, {{"ID_AUTOMATIC1RB", CLASSINFO(wxRadioButton)},
                                                {"ID_MANUAL2RB", CLASSINFO(wxRadioButton)},
                                                {"ID_RPM1TC", CLASSINFO(wxTextCtrl)},
                                                {"ID_Z2ST", CLASSINFO(wxStaticText)},
                                                {"ID_COMBOBOX", CLASSINFO(wxComboBox)}}));

  // The first update finds no list and changes nothing.
  const boost::shared_ptr<VibrometerModel> lModel = boost::make_shared<VibrometerModel>();
  lControl->mRPM1TC->ChangeValue("untouched");
  lControl->setModel(lModel, sEvery);
  EXPECT_EQ("untouched", lControl->mRPM1TC->GetValue());

  lModel->beginUpdate();
  lModel->setVibrometerDatas(datas({6000, true}, {1234567, false}));
  lModel->endUpdate();
  EXPECT_TRUE(lControl->mAutomatic1RB->GetValue());
  EXPECT_FALSE(lControl->mManual1RB->GetValue());
  EXPECT_EQ("6000", lControl->mRPM1TC->GetValue());
  EXPECT_FALSE(lControl->mAutomatic2RB->GetValue());
  EXPECT_TRUE(lControl->mManual2RB->GetValue());
  // A large speed is shown as plain digits, without grouping marks.
  EXPECT_EQ("1234567", lControl->mRPM2TC->GetValue());
  // wxWidgets normally sends these events when idle. Asking for them here, children included,
  // brings the enabled state up to date before it is checked.
  lControl->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(lControl->mRPM1TC->IsEnabled());
  EXPECT_TRUE(lControl->mRPM2TC->IsEnabled());

  // Each pass leaves its peak automatic with speed 0, which the checks after the loop count on.
  for (unsigned int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p + 1);
    const PeakControls& rPeak = sPeaks[p];
    clickRadio(lControl->*rPeak.mManual);
    EXPECT_FALSE((*lModel->getVibrometerDatas())[p].AutomaticSeeking);
    lControl->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE((lControl->*rPeak.mRPM)->IsEnabled());

    // Blanks around the number are accepted and do not come back in the field.
    enter(lControl->*rPeak.mRPM, " 2500 ");
    EXPECT_EQ(2500u, (*lModel->getVibrometerDatas())[p].RequestedRPM);
    EXPECT_EQ("2500", (lControl->*rPeak.mRPM)->GetValue());  // shown again as the model holds it
    enter(lControl->*rPeak.mRPM, "0");
    EXPECT_EQ(0u, (*lModel->getVibrometerDatas())[p].RequestedRPM);

    {
      // The script lives in its own block, so the list of calls holds this one warning and nothing
      // from other steps.
      guitest::ScriptedDialogs lDialogs;
      lDialogs.answerMessageBox(wxOK);
      enter(lControl->*rPeak.mRPM, "abc");
      const auto lCalls = lDialogs.callsOf(guitest::DialogKind::MessageBox);
      ASSERT_EQ(1u, lCalls.size());
      EXPECT_EQ(rPeak.mWarning, lCalls[0].mText);
      EXPECT_EQ("Warning", lCalls[0].mCaption);
      EXPECT_EQ(wxOK | wxCENTRE, lCalls[0].mStyle);
    }
    // A refused text leaves the model at its last speed, while the field keeps what was typed so
    // that it can be corrected.
    EXPECT_EQ(0u, (*lModel->getVibrometerDatas())[p].RequestedRPM);
    EXPECT_EQ("abc", (lControl->*rPeak.mRPM)->GetValue());
    // Only whole, non-negative speeds: the rest is refused with the same warning.
    enter(lControl->*rPeak.mRPM, "1200");
    // Each text could pass a looser reading: "12abc" as 12, "1.5" as 1, "-100" wrapped to a large
    // unsigned number. 4294967296 is 2 to the power 32, one more than 32 bits can hold.
    for (const char* lBad : {"-100", "1.5", "2.5e3", "12abc", "+-3", "4294967296"}) {
      SCOPED_TRACE(lBad);
      guitest::ScriptedDialogs lDialogs;
      lDialogs.answerMessageBox(wxOK);
      enter(lControl->*rPeak.mRPM, lBad);
      const auto lCalls = lDialogs.callsOf(guitest::DialogKind::MessageBox);
      ASSERT_EQ(1u, lCalls.size());
      wxString lWarning(rPeak.mWarning);
      // For peak 1 and "-100" this makes "Invalid RPM for Peak 1(-100)."
      lWarning.Replace("abc", lBad);
      EXPECT_EQ(lWarning, lCalls[0].mText);
      // The 1200 entered before the loop must survive every refused text.
      EXPECT_EQ(1200u, (*lModel->getVibrometerDatas())[p].RequestedRPM);
    }
    // One leading plus sign is still a whole, non-negative number and is taken.
    enter(lControl->*rPeak.mRPM, "+900");
    EXPECT_EQ(900u, (*lModel->getVibrometerDatas())[p].RequestedRPM);
    // Back to 0, so that the 42 entered later without a model would show if it still reached the
    // list.
    enter(lControl->*rPeak.mRPM, "0");

    clickRadio(lControl->*rPeak.mAutomatic);
    EXPECT_TRUE((*lModel->getVibrometerDatas())[p].AutomaticSeeking);
    lControl->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE((lControl->*rPeak.mRPM)->IsEnabled());
  }

  // Without its model the panel changes nothing and shows nothing.
  const boost::shared_ptr<VibrometerModel::VibrometerDatas> lKept = lModel->getVibrometerDatas();
  // lKept still holds the list after the control has let go of the model, so changes made behind
  // its back could be seen.
  lControl->setModel(boost::shared_ptr<VibrometerModel>(), sEvery);
  {
    guitest::ScriptedDialogs lDialogs;
    clickRadio(lControl->mManual1RB);
    enter(lControl->mRPM2TC, "42");
    EXPECT_TRUE(lDialogs.calls().empty());
  }
  EXPECT_TRUE((*lKept)[0].AutomaticSeeking);
  EXPECT_EQ(0u, (*lKept)[1].RequestedRPM);
  lControl->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  guitest::pump(100);
  guitest::saveScreenshot(lFrame.frame(), "vibrometer_control");
}

// Building the control without its layout must leave null pointers and a usable window, and
// isAutomatic must answer false without touching the missing buttons.
TEST(VibrometerControl, AMissingLayoutLeavesTheControlsEmpty) {
  guitest::TestFrame lFrame(wxSize(300, 100));
  // The resources are shared by the whole process. They are loaded again straight after the
  // control is built, before any check can end the test, so later tests find them.
  wxXmlResource::Get()->Unload("dialogs/dialogs_unicode.xml");
  VibrometerControl* lControl = nullptr;
  {
    // Silences the wxWidgets error log for this block, where failing to find the layout is the
    // expected outcome.
    wxLogNull lQuiet;
    lControl = new VibrometerControl(lFrame.client(), wxID_ANY);
  }
  EXPECT_TRUE(wxXmlResource::Get()->Load("dialogs/dialogs_unicode.xml"));
  EXPECT_EQ(nullptr, lControl->mAutomatic1RB);
  EXPECT_EQ(nullptr, lControl->mRPM2TC);
  EXPECT_EQ(nullptr, lControl->mZ2ST);
  EXPECT_FALSE(lControl->isAutomatic(0));
  EXPECT_TRUE(lControl->GetHandle());  // still a window its page can lay out
}

// ------------------------------------------------------------------ the page

class VibrometerPageTest : public ::testing::Test {
 protected:
  // With blocks of 32768 samples this rate gives bins of exactly 0.25 Hz, or 15 RPM. The test
  // lines at 25, 50, 100 and 200 Hz therefore fall on bins 100, 200, 400 and 800 with no leakage
  // into their neighbours.
  static constexpr float sRate = 8192.0f;

  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    mFrame = new projecttest::NotebookFrame(wxSize(1000, 760));
    mProject->mFrame = mFrame;
    mDevice = projecttest::usbDevice("KV-S-VIB001");
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(mDevice));
    mWrapper = mProject->getSensorDeviceWrapper(*mDevice);
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  // The wrappers go while the project still knows the frame, then the pointer is cleared, then the
  // window is destroyed. Destroy defers the deletion of a top-level window, so events are pumped
  // to let it happen before the next test.
  void TearDown() override {
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(20);
  }

  // The fixture keeps its own references to signal and view so that tests can look inside them. A
  // test that needs them gone has to reset both.
  bool makePage() {
    mSignal = boost::make_shared<VibrometerSignal>();
    mView = boost::make_shared<VibrometerView>();
    mView->setId(L"(KV-S-VIB001 - Quillmeter)");
    return mProject->createSignalViewDevice(mSignal, mView, mWrapper);
  }

  // pCount samples of the sines into the reader's decoded buffers, then the
  // reader's plug-ins as the application runs them.
  void feed(unsigned int pCount) {
    DeviceReader* lReader = mDevice->getDeviceReader();
    const struct {
      float mHz, mAmplitude;
    } sLines[3][2] = {{{25, 4}, {0, 0}}, {{50, 3}, {200, 2}}, {{100, 6}, {0, 0}}};
    // Lines with amplitude 0 in the table add nothing; they just fill the second place for x and
    // z.
    std::vector<float> lBlock(pCount);
    for (int k = 0; k < 3; ++k) {
      for (unsigned int i = 0; i < pCount; ++i) {
        double lValue = 0;
        for (const auto& rLine : sLines[k])
          lValue += rLine.mAmplitude * std::sin(2.0 * M_PI * rLine.mHz * static_cast<double>(mSent + i) / sRate);
        lBlock[i] = static_cast<float>(lValue);
      }
      // An ASSERT here leaves feed alone, not the test that called it, so a failed write is
      // reported and the caller goes on.
      ASSERT_TRUE(lReader->getDecodedBuffers()[k]->write(lBlock.data(), pCount));
    }
    // Advanced after all three axes are written, so they share the same time. The next call
    // continues the sines where this one stopped, with no jump in phase between two feeds.
    mSent += pCount;
    // Runs once the three buffers have grown by the same amount, so a plug-in never sees one axis
    // ahead of another.
    lReader->executeStandardNotifyPlugins();
  }

  // Writes into the list the model already holds, which the model cannot notice by itself.
  // markAsNew then announces the change.
  void choose(VibrometerData pFirst, VibrometerData pSecond) {
    const boost::shared_ptr<VibrometerModel> lModel = mView->getVibrometerModel();
    (*lModel->getVibrometerDatas())[0] = pFirst;
    (*lModel->getVibrometerDatas())[1] = pSecond;
    lModel->markAsNew(lModel->getVibrometerDatas().get(), true);
  }

  // pPeak is 0 or 1 and pAxis is 0 to 2 for x, y and z.
  std::string label(unsigned int pPeak, unsigned int pAxis) const {
    return mView->getVibrometerControl()->getValueLabel(pPeak, pAxis)->GetLabel().ToStdString();
  }

  std::vector<boost::shared_ptr<Spectrum>> spectra() const {
    return mView->getSpectrumModel()->getSpectrums()->getSpectrums();
  }

  // Counts the blocks computed so far by looking at the x axis, which stands for all three.
  std::size_t results() const { return mSignal->mFFTSinkX->getBuffer()->size(); }

  projecttest::FreshProject mProject;
  projecttest::NotebookFrame* mFrame = nullptr;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  boost::shared_ptr<VibrometerSignal> mSignal;
  boost::shared_ptr<VibrometerView> mView;
  // Samples sent per axis since the start of the test, which is also the time base of the sines.
  unsigned long mSent = 0;
};

// The velocity (mm/s) and speed of a label, checked against the line.
::testing::AssertionResult reads(const std::string& pLabel, float pVelocity, const std::string& pRPM) {
  // The whole label has to match. "25.465mm/s @1500RPM" gives 25.465 in group 1 and 1500 in group
  // 3; the decimals are optional and at most three.
  static const boost::regex sForm("([0-9]+(\\.[0-9]{1,3})?)mm/s @([0-9]+)RPM");
  boost::smatch lMatch;
  if (!boost::regex_match(pLabel, lMatch, sForm)) return ::testing::AssertionFailure() << "label \"" << pLabel << "\"";
  if (lMatch[3].str() != pRPM) return ::testing::AssertionFailure() << "speed of \"" << pLabel << "\"";
  const float lValue = std::stof(lMatch[1].str());
  // Allows for the rounded decimals plus a thousandth of the value: about 0.027 at 25.46 mm/s and
  // 0.004 at 1.59 mm/s. The speed above is compared as text and has no tolerance.
  if (std::fabs(lValue - pVelocity) > 0.002f + 0.001f * pVelocity)
    return ::testing::AssertionFailure() << "velocity of \"" << pLabel << "\", expected " << pVelocity;
  return ::testing::AssertionSuccess();
}

const float sVelocityX = 4.0f / (2.0f * static_cast<float>(M_PI) * 25.0f) * 1000.0f;
const float sVelocityY50 = 3.0f / (2.0f * static_cast<float>(M_PI) * 50.0f) * 1000.0f;
const float sVelocityY200 = 2.0f / (2.0f * static_cast<float>(M_PI) * 200.0f) * 1000.0f;
const float sVelocityZ = 6.0f / (2.0f * static_cast<float>(M_PI) * 100.0f) * 1000.0f;

TEST_F(VibrometerPageTest, ANewPageShowsItsDefaultsAboveABareSpectrum) {
  ASSERT_TRUE(makePage());
  const auto lDatas = mView->getVibrometerModel()->getVibrometerDatas();
  ASSERT_EQ(2u, lDatas->size());
  EXPECT_EQ(6000u, (*lDatas)[0].RequestedRPM);
  EXPECT_TRUE((*lDatas)[0].AutomaticSeeking);
  EXPECT_EQ(6000u, (*lDatas)[1].RequestedRPM);
  EXPECT_FALSE((*lDatas)[1].AutomaticSeeking);
  VibrometerControl* lControl = mView->getVibrometerControl();
  EXPECT_TRUE(lControl->isAutomatic(0));
  EXPECT_FALSE(lControl->isAutomatic(1));
  EXPECT_EQ("6000", lControl->mRPM2TC->GetValue());
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::sRPM, mView->getSpectrumModel()->getSetting()->getXMeasurementUnit());
  const auto lSpectra = spectra();
  ASSERT_EQ(3u, lSpectra.size());
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  for (int k = 0; k < 3; ++k) {
    // Indexing the literal picks the axis letter, so k = 1 expects "FFT Velocity Y".
    EXPECT_EQ(std::wstring(L"FFT Velocity ") + L"XYZ"[k], lSpectra[k]->getId());
    EXPECT_EQ(lColors[k], lSpectra[k]->DrawColor);
    EXPECT_EQ(L"mm/s", lSpectra[k]->MeasureUnit);
    EXPECT_FALSE(lSpectra[k]->isPeakMarkerShown());
  }
  SpectrumPanel* lPanel = mView->getSpectrumPanel();
  EXPECT_FALSE(lPanel->getSpectrumControl()->IsShown());
  EXPECT_FALSE(lPanel->getSpectrumControl2()->IsShown());
  EXPECT_TRUE(mSignal->isVibrometer());
  // At 8192 samples a second one block lasts 4 s.
  EXPECT_EQ(32768u, mSignal->mFFTUnitY->getSampleNumber());
  EXPECT_EQ(L"FFTZSink", mSignal->mFFTSinkZ->getId());
}

TEST_F(VibrometerPageTest, TheSpectrumSettingsNameEverySpectrum) {
  ASSERT_TRUE(makePage());
  SpectrumControl2* lSettings = mView->getSpectrumPanel()->getSpectrumControl2();
  // The settings start hidden, as the test above checks, so they are shown for the screenshot and
  // hidden again at the end.
  lSettings->Show();
  lSettings->GetParent()->Layout();
  guitest::pump(100);
  guitest::saveScreenshot(lSettings, "spectrum_settings");
  ASSERT_EQ(lSettings->mSpectrumsCLB->GetCount(), 3u);
  for (unsigned i = 0; i < 3; ++i)
    EXPECT_EQ(lSettings->mSpectrumsCLB->GetString(i), wxGetTranslation(wxString(L"FFT Velocity ") + L"XYZ"[i]));
  EXPECT_EQ(lSettings->mSpectrumsCLB->GetString(0), "FFT Velocity X");  // the tests run untranslated
  lSettings->Hide();
}

TEST_F(VibrometerPageTest, TheFirstBlockComesOneBlockAfterConnectingAndIsLabelled) {
  feed(20000);  // before the page: never part of a block
  ASSERT_TRUE(makePage());
  // One sample short of a block. If the 20000 earlier samples counted, there would be 52767 by now
  // and a result would already exist.
  feed(VibrometerSignal::sBlockSize - 1);
  EXPECT_EQ(0u, results());
  EXPECT_EQ("-", label(0, 0));
  // The last missing sample completes the block and triggers the computation.
  feed(1);
  EXPECT_EQ(1u, results());
  EXPECT_TRUE(reads(label(0, 0), sVelocityX, "1500"));
  EXPECT_TRUE(reads(label(0, 1), sVelocityY50, "3000"));
  EXPECT_TRUE(reads(label(0, 2), sVelocityZ, "6000"));
  // Peak 2 manual at 6000 RPM: bins 0 to 899.
  EXPECT_TRUE(reads(label(1, 0), sVelocityX, "1500"));
  // The 200 Hz line of y, bin 800, lies in this window too, but its 1.59 mm/s loses against 9.55
  // mm/s at 50 Hz.
  EXPECT_TRUE(reads(label(1, 1), sVelocityY50, "3000"));
  EXPECT_TRUE(reads(label(1, 2), sVelocityZ, "6000"));
  const auto lSpectra = spectra();
  ASSERT_EQ(2u, lSpectra[2]->Peaks.size());
  // 100 Hz divided by 0.25 Hz a bin.
  EXPECT_EQ(400u, lSpectra[2]->Peaks[0].Index);
  EXPECT_EQ(L"Peak1", lSpectra[2]->Peaks[0].Label);
  EXPECT_EQ(L"Peak2", lSpectra[2]->Peaks[1].Label);
  const FFT<float>::Result& rZ = mSignal->mFFTSinkZ->getBuffer()->operator[](0);
  // A real block of 32768 samples yields 32768 / 2 + 1 bins, from 0 Hz up to 4096 Hz.
  ASSERT_EQ(16385u, rZ.Frequencies.size());
  EXPECT_NEAR(sVelocityZ, rZ.Frequencies[400].Magnitude, 0.01f);
}

TEST_F(VibrometerPageTest, TheFirstBlockRaisesTheScaleToItsPeaksAndTheUserKeepsItThen) {
  ASSERT_TRUE(makePage());
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mView->getSpectrumModel()->getSetting();
  ASSERT_TRUE(lSetting);
  // Without this the raised scale could not be told from the start scale.
  ASSERT_LT(lSetting->getYMax(), sVelocityX) << "the start scale cuts the 25 mm/s line off";
  feed(VibrometerSignal::sBlockSize);
  ASSERT_EQ(1u, results());
  // 25.46 plus a tenth is 28.01, and the next step of the 1, 2, 5 series above that is 50.
  EXPECT_FLOAT_EQ(50.0f, lSetting->getYMax()) << "the highest readout, " << sVelocityX << " mm/s, on the scale";
  lSetting->setYMax(10.0f);  // the user's own scale stays
  feed(VibrometerSignal::sBlockSize);
  // The readout of 25.46 is far above 10, so a second automatic raise would show here.
  EXPECT_FLOAT_EQ(10.0f, lSetting->getYMax());
}

// A tenth is added before the step is chosen, which is why close values part: 4.5 becomes 4.95 and
// fits under 5, while 4.6 becomes 5.06 and needs 10. Zero and negative values give 0.
TEST(VibrometerScale, TopsAreOneTwoFiveStepsAboveATenthMore) {
  const struct {
    float mValue, mTop;
  } lCases[] = {{25.46f, 50.0f}, {4.5f, 5.0f}, {4.6f, 10.0f}, {0.9f, 1.0f}, {0.95f, 2.0f}, {180.0f, 200.0f},
                {0.0f, 0.0f},    {-3.0f, 0.0f}};
  for (const auto& rCase : lCases)
    EXPECT_FLOAT_EQ(rCase.mTop, VibrometerSignal::scaleTopFor(rCase.mValue)) << rCase.mValue;
}

TEST_F(VibrometerPageTest, ManualWindowsAroundTheRequestedSpeed) {
  ASSERT_TRUE(makePage());
  // Bin 0 can serve as the mark because no case here expects a peak there.
  const unsigned int sKept = 0;  // marks a label left as it was
  const struct {
    const char* mName;
    std::uint32_t mRPM;
    unsigned int mBins[3];  // found on x, y, z (sKept: none)
  } sCases[] = {
      {"200 Hz line within 300..1299", 12000, {sKept, 800, sKept}},
      {"below 60 RPM: bins 0..499", 30, {100, 200, 400}},
      {"window beyond the spectrum", 8000000, {sKept, sKept, sKept}},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    // A known text is put in first, so a label that was not written can be recognised afterwards.
    for (unsigned int k = 0; k < 3; ++k) mView->getVibrometerControl()->getValueLabel(1, k)->SetLabel("kept");
    // Peak 1 stays automatic and always finds its line, so a spectrum with a single mark means
    // that peak 2 found none.
    choose({6000, true}, {rCase.mRPM, false});
    feed(VibrometerSignal::sBlockSize);
    const auto lSpectra = spectra();
    for (unsigned int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      if (rCase.mBins[k] == sKept) {
        // 8000000 RPM is about 133333 Hz, far beyond the last bin at 4096 Hz, so label and marks
        // must stay as they are. In the 12000 RPM case x and z are not compared.
        if (rCase.mRPM == 8000000) {
          EXPECT_EQ("kept", label(1, k));
          EXPECT_EQ(1u, lSpectra[k]->Peaks.size());
        }
        continue;
      }
      ASSERT_EQ(2u, lSpectra[k]->Peaks.size());
      EXPECT_EQ(rCase.mBins[k], lSpectra[k]->Peaks[1].Index);
      // One bin is 0.25 Hz or 15 RPM, so bin 800 must read 12000 RPM and bin 100 must read 1500.
      EXPECT_NE(std::string::npos, label(1, k).find("@" + std::to_string(rCase.mBins[k] * 15) + "RPM")) << label(1, k);
    }
  }
  // Peak 2 at 12000 RPM reads the 200 Hz line of Y, peak 1 its strongest.
  choose({6000, true}, {12000, false});
  feed(VibrometerSignal::sBlockSize);
  // The weaker line is found because the window 300 to 1299 leaves out the stronger one at bin
  // 200.
  EXPECT_TRUE(reads(label(1, 1), sVelocityY200, "12000"));
  EXPECT_TRUE(reads(label(0, 1), sVelocityY50, "3000"));
}

// Equal results are not merged: the spectrum keeps two marks with the same index, and both rows of
// labels show the same text.
TEST_F(VibrometerPageTest, BothPeaksAutomaticMarkTheSameLineTwice) {
  ASSERT_TRUE(makePage());
  choose({100, true}, {100, true});
  feed(VibrometerSignal::sBlockSize);
  for (unsigned int k = 0; k < 3; ++k) EXPECT_EQ(label(0, k), label(1, k));
  for (const auto& rSpectrum : spectra()) {
    ASSERT_EQ(2u, rSpectrum->Peaks.size());
    EXPECT_EQ(rSpectrum->Peaks[0].Index, rSpectrum->Peaks[1].Index);
  }
  mFrame->getNotebook()->SetSelection(0);
  mView->refresh();
  guitest::pump(200);
  guitest::saveScreenshot(mFrame, "vibrometer_page");
}

TEST_F(VibrometerPageTest, APageThatIsNotAttachedIsLeftAlone) {
  ASSERT_TRUE(makePage());
  // Detached before any block is complete, so the labels still hold the "-" they started with.
  mSignal->detach();
  feed(VibrometerSignal::sBlockSize);
  EXPECT_EQ(0u, results());
  EXPECT_EQ("-", label(0, 0));
  // A signal connected but never attached: its handler runs and computes nothing.
  const boost::shared_ptr<VibrometerSignal> lLoose = boost::make_shared<VibrometerSignal>();
  ASSERT_TRUE(lLoose->init());
  ASSERT_TRUE(lLoose->connect(mWrapper));
  // attach refuses a null argument, so this signal is connected to the device but has no page when
  // the next block arrives.
  EXPECT_FALSE(lLoose->attach(nullptr));
  feed(VibrometerSignal::sBlockSize);
  EXPECT_EQ(0u, lLoose->mFFTSinkX->getBuffer()->size());
  EXPECT_FALSE(lLoose->connect(boost::shared_ptr<SensorDeviceWrapper>()));
}

TEST_F(VibrometerPageTest, AClosedPageLeavesNoPlugInBehind) {
  ASSERT_TRUE(makePage());
  // Copied now, because the signal that owns the id is destroyed before the id is used again.
  const std::wstring lId = mSignal->getPluginId();
  ASSERT_FALSE(lId.empty());
  ASSERT_TRUE(mProject->removeSignalViewDevice((*mProject->getSensorDevices())[mWrapper].front().get()));
  // The fixture's references would keep signal and view alive after the project has dropped the
  // page, and with them the plug-in.
  mSignal.reset();
  mView.reset();
  // False means the reader no longer knows the id, so the signal took its plug-in out when it was
  // destroyed.
  EXPECT_FALSE(mDevice->getDeviceReader()->unregisterPlugin(lId));  // gone with the signal
  feed(VibrometerSignal::sBlockSize);  // the reader calls nothing of the page
  EXPECT_EQ(0u, mFrame->getNotebook()->GetPageCount());
}

// Calls the search directly on a made-up spectrum of 0.25 Hz bins, where the edges of each window
// can be placed exactly. The two lines of 2.0 at bins 120 and 130 make the tie.
TEST(VibrometerPeaks, TiesTakeTheLowestBinAndTheLastBinIsNeverSearched) {
  FFT<float> lFFT;
  lFFT.setSampleRate(8192.0f);
  lFFT.setSampleNumber(VibrometerSignal::sBlockSize);
  FFT<float>::Result lSpectrum;
  lSpectrum.Frequencies.resize(16385);
  for (std::size_t i = 0; i < lSpectrum.Frequencies.size(); ++i)
    lSpectrum.Frequencies[i].Frequency = static_cast<float>(i) * 0.25f;
  // Changes the magnitude alone; the frequencies filled in above stay valid for peakLabel.
  const auto set = [&lSpectrum](std::size_t pBin, float pMagnitude) {
    lSpectrum.Frequencies[pBin].Magnitude = pMagnitude;
  };
  set(0, 9.0f);  // the constant part: automatic skips it, a manual window from 0 takes it
  set(120, 2.0f);
  set(130, 2.0f);
  set(16384, 1.5f);  // below the two lines: found only where searched
  const unsigned int sNone = VibrometerSignal::sNotFound;
  // Manual: centre c = 4 x RPM / 60 (whole hertz), window [c - 500, c + 500).
  const struct {
    // For 1800 RPM: 30 Hz, centre 120, and a lower edge of -380 that is cut to 0, so the 9.0 in
    // bin 0 wins. 4000000000 RPM is over 66 million hertz and must end as not found, without
    // wrapping round to a valid bin.
    bool mAutomatic;
    std::uint32_t mRPM;
    unsigned int mBin;
  } sCases[] = {
      {true, 0, 120},            // bins 1.., the first of two equal lines
      {false, 1800, 0},          // c = 120: [0, 620) holds the constant part
      {false, 45000, 2500},      // c = 3000: a flat window gives its first bin
      {false, 60 * 4094, 15876}, // c = 16376: [15876, 16384), bin 16384 left out
      {false, 60 * 4220, 16380}, // c = 16880: [16380, 16384)
      {false, 60 * 4221, sNone}, // c = 16884: c - w reaches the last bin, nothing is searched
      {false, 4000000000u, sNone},
  };
  for (const auto& rCase : sCases)
    EXPECT_EQ(rCase.mBin, VibrometerSignal::findPeak(lSpectrum, lFFT, rCase.mAutomatic, rCase.mRPM)) << rCase.mRPM;
  set(3000, 1.0f);
  // The same window of 2500 to 3499 that gave its first bin while flat now gives the line at its
  // centre.
  EXPECT_EQ(3000u, VibrometerSignal::findPeak(lSpectrum, lFFT, false, 45000));
  FFT<float>::Result lOneBin;
  lOneBin.Frequencies.resize(1);
  // The automatic search starts at bin 1, so a spectrum of one bin has nothing to search.
  EXPECT_EQ(sNone, VibrometerSignal::findPeak(lOneBin, lFFT, true, 0));
  // Bin 120 is 30 Hz, times 60 is 1800 RPM. A whole velocity is written without decimals.
  EXPECT_EQ(L"2mm/s @1800RPM", VibrometerSignal::peakLabel(lSpectrum, 120));
}

TEST(VibrometerBlock, AShortBlockIsCompletedWithZerosNotWithTheLastBlock) {
  CircularBuffer<float> lBuffers[3];
  DeviceReader::DecodedBuffers lPointers{};
  for (int k = 0; k < 3; ++k) {
    lBuffers[k].setSize(VibrometerSignal::sBlockSize);
    lPointers[k] = &lBuffers[k];
  }
  // A full block of 100 Hz, which lands on bin 400, fills whatever working memory the computation
  // keeps.
  std::vector<float> lSine(VibrometerSignal::sBlockSize);
  for (std::size_t i = 0; i < lSine.size(); ++i)
    lSine[i] = 5.0f * std::sin(2.0f * static_cast<float>(M_PI) * 100.0f * static_cast<float>(i) / 8192.0f);
  for (auto& rBuffer : lBuffers) rBuffer.write(lSine.data(), lSine.size());
  FFT<float> lFFT;
  const bool lAutomatic[2] = {true, true};
  const std::uint32_t lRPM[2] = {0, 0};
  // The same lFFT and lBlock serve both calls on purpose: samples left over from the first would
  // show up in the second.
  VibrometerSignal::Block lBlock;
  VibrometerSignal::computeBlock(lFFT, 8192.0f, lPointers, 0, lAutomatic, lRPM, lBlock);
  EXPECT_GT(lBlock.mSpectra[0].Frequencies[400].Magnitude, 1.0f);
  EXPECT_EQ(400u, lBlock.mPeaks[0][0]);

  // Only 1000 quiet samples now: nothing of the sine may remain.
  for (auto& rBuffer : lBuffers) {
    // Emptied first, so the buffer holds just 1000 zeros and the other 31768 samples of the block
    // have to be filled in by computeBlock.
    rBuffer.clear();
    const std::vector<float> lQuiet(1000, 0.0f);
    rBuffer.write(lQuiet.data(), lQuiet.size());
  }
  VibrometerSignal::computeBlock(lFFT, 8192.0f, lPointers, 0, lAutomatic, lRPM, lBlock);
  for (int k = 0; k < 3; ++k) {
    float lLargest = 0.0f;
    for (const auto& rBin : lBlock.mSpectra[k].Frequencies) lLargest = std::max(lLargest, rBin.Magnitude);
    // Checks the largest bin of each axis. The bound leaves room for rounding but is far below the
    // 1.0 that the sine exceeded.
    EXPECT_LT(lLargest, 1e-6f) << k;
  }
}

}  // namespace
