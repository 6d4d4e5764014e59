// The vibration-platform panel: readouts from hand-made spectra (bin 0
// ignored, ties, g and displacement), the choices and their handlers, the
// PDF report through the dialog seam read back with poppler.
#include "wxcomponents/project/vibrationplatformpanel.h"

#include "guiharness.h"
#include "pdfprobe.h"
#include "scripteddialogs.h"

#include "rizazureva/foundation/iapplication.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <sys/stat.h>

namespace {

// A result of (frequency, magnitude) bins.
FFT<float>::Result result(const std::vector<std::pair<float, float>>& pBins) {
  // Pairs keep their order, and nothing sorts them, so the first pair becomes bin 0 and the list
  // should rise in frequency. {{0, 50}, {10, 1}} gives bin 0 at 0 Hz with 50 and bin 1 at 10 Hz
  // with 1.
  FFT<float>::Result lResult;
  for (const auto& rBin : pBins) {
    FFT<float>::FrequencyEntry lEntry;
    lEntry.Frequency = rBin.first;
    lEntry.Magnitude = rBin.second;
    lResult.Frequencies.push_back(lEntry);
  }
  return lResult;
}

// Counts how often it is notified, so a test can tell that a change reached other observers and
// how many times.
struct Counter : public IObserver {
  bool observe(IObservable*, const ObserverFlags&) override {
    ++mCalls;
    return true;
  }
  int mCalls = 0;
};

// Builds settings, spectra and tracks first and creates the panel last, so both models are already
// filled when the panel receives them. Tests then drive it through push and choose, and read its
// controls directly.
struct Page {
  Page() : mFrame(wxSize(420, 520)) {
    mSpectrumModel.reset(new SpectrumModel);
    mSetting = boost::make_shared<SpectrumViewSetting>();
    // Peak mode and hertz are the start values that the readout test later expects as selections 0
    // and 1 of the two choices.
    mSetting->setPeakMode(kvo::PeakModeType::sPeak);
    mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    mSpectrumModel->setSetting(mSetting);
    mSpectrums = boost::make_shared<Spectrums>();
    mOscilloscopeModel.reset(new OscilloscopeModel);
    mTracks = boost::make_shared<OscilloscopeModel::Tracks>();
    // These ids tie everything together: the panel's axis choice lists the same three letters, and
    // the tests look up spectra and tracks by them.
    for (const wchar_t* lName : {L"X", L"Y", L"Z"}) {
      boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
      lSpectrum->setId(lName);
      lSpectrum->setResultSink(boost::make_shared<Spectrum::ResultBuffer>(4));
      mSpectrums->addSpectrum(lSpectrum);
      boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
      lTrack->setId(lName);
      // At 1000 samples a second one sample is one millisecond, so the 3000 samples the report
      // test writes last 3 s.
      lTrack->setSampleRate(1000);
      lTrack->setSamples(boost::make_shared<TrackT<float>::Buffer>(3000));
      mTracks->addTrack(lTrack);
    }
    // Z is selected before the panel sees the model, so a first notification has to move the axis
    // choice to index 2.
    mSpectrums->selectSpectrum(L"Z");
    mSpectrumModel->setSpectrums(mSpectrums);
    mOscilloscopeModel->setTracks(mTracks);
    // The frame's client window is the parent and deletes the panel with itself, so mPanel is a
    // plain pointer that must not be deleted here.
    mPanel = new VibrationPlatformPanel(mFrame.client());
    mFrame.client()->GetSizer()->Add(mPanel, 1, wxEXPAND);
    // All flag bits are set, so no kind of notification is filtered out before it reaches the
    // panel.
    mPanel->setSpectrumModel(mSpectrumModel, ObserverFlags(~0u));
    mPanel->setOscilloscopeModel(mOscilloscopeModel, ObserverFlags(~0u));
  }
  // Stores the result before announcing it, because the panel reads the spectrum during the
  // notification and would otherwise show the state before this result. pAxis must be one of X, Y
  // and Z: the spectrum found is used without a check.
  void push(const std::wstring& pAxis, const FFT<float>::Result& pResult) {
    mSpectrums->findSpectrum(pAxis)->getResultSink()->push_back(pResult);
    mSpectrumModel->markAsNew(mSpectrums.get());
  }
  // Acts as a user picking an entry. SetSelection sends no event by itself, so the matching one is
  // built by hand with the index and text a real choice carries, and is handed straight to the
  // panel's handlers.
  void choose(wxComboBox* pChoice, int pIndex) {
    pChoice->SetSelection(pIndex);
    wxCommandEvent lEvent(wxEVT_COMBOBOX, pChoice->GetId());
    lEvent.SetEventObject(pChoice);
    lEvent.SetInt(pIndex);
    lEvent.SetString(pChoice->GetString(static_cast<unsigned int>(pIndex)));
    mPanel->GetEventHandler()->ProcessEvent(lEvent);
  }
  // Declared first, so it exists before the panel needs its client window and is destroyed after
  // the shared pointers below are released.
  guitest::TestFrame mFrame;
  boost::shared_ptr<SpectrumModel> mSpectrumModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  boost::shared_ptr<OscilloscopeModel> mOscilloscopeModel;
  boost::shared_ptr<OscilloscopeModel::Tracks> mTracks;
  VibrationPlatformPanel* mPanel;
};

TEST(VibrationPlatformPanel, ControlsAndUntranslatedChoicesWithTheirConstants) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  EXPECT_TRUE(guitest::holdsControls(p.mPanel, {{"IDVP_WORKINGFREQUENCYST", CLASSINFO(wxStaticText)},
                                               {"IDVP_PLATACCEMS2ST", CLASSINFO(wxStaticText)},
                                               {"IDVP_PLATACCEGST", CLASSINFO(wxStaticText)},
                                               {"IDVP_PLATDISPST", CLASSINFO(wxStaticText)},
                                               {"IDVP_AXISCB", CLASSINFO(wxComboBox)},
                                               {"IDVP_XMEASUREUNITCB", CLASSINFO(wxComboBox)},
                                               {"IDVP_AMPLITUDEMODECB", CLASSINFO(wxComboBox)},
                                               {"IDVP_NOTESTC", CLASSINFO(wxTextCtrl)},
                                               {"IDVP_CREATEREPORTBT", CLASSINFO(wxButton)}}));
  EXPECT_TRUE(p.mPanel->mAxisCB->HasFlag(wxCB_READONLY));
  EXPECT_TRUE(p.mPanel->mNotesTC->IsMultiLine());
  // The client data is compared by address: an entry has to point at the constant inside sValues
  // itself, and an equal copy would not pass. Labels and constants must therefore stay in the same
  // order.
  struct Case {
    wxComboBox* mChoice;
    std::vector<wxString> mItems;
    std::vector<const void*> mData;
  } lCases[] = {
      {p.mPanel->mAxisCB, {"X", "Y", "Z"}, {&kvo::AxesType::sValues[0], &kvo::AxesType::sValues[1], &kvo::AxesType::sValues[2]}},
      {p.mPanel->mXUnitCB, {"RPM", "Hz"},
       {&kvo::SpectrumXMeasurementUnit::sValues[0], &kvo::SpectrumXMeasurementUnit::sValues[1]}},
      {p.mPanel->mAmplitudeModeCB, {"peak", "pk-pk", "rms"},
       {&kvo::PeakModeType::sValues[0], &kvo::PeakModeType::sValues[1], &kvo::PeakModeType::sValues[2]}}};
  for (const Case& rCase : lCases) {
    // Stops the test when the counts differ, since the loop below would then ask the choice for
    // entries it does not have.
    ASSERT_EQ(rCase.mChoice->GetCount(), rCase.mItems.size());
    for (unsigned int i = 0; i < rCase.mItems.size(); ++i) {
      EXPECT_EQ(rCase.mChoice->GetString(i), rCase.mItems[i]);
      EXPECT_EQ(rCase.mChoice->GetClientData(i), rCase.mData[i]);
    }
  }
  guitest::saveScreenshot(p.mPanel, "panel");
}

// Expected texts go through the same scientificDisplay call as a reference, so the test fixes the
// chosen bin, the conversion and the unit, not the digits of the formatting.
TEST(VibrationPlatformPanel, ReadoutsOfTheStrongestLineFromBinOne) {
  Page p;
  // Bin 0 (the mean) is the largest; bins 2 and 3 tie: the lower frequency wins.
  p.push(L"Z", result({{0, 50}, {10, 1}, {20, 9.81f}, {30, 9.81f}, {40, 2}}));
  EXPECT_EQ(p.mPanel->mWorkingFrequencyST->GetLabel(), wxString(kvo::scientificDisplay(20, 2, -2, 10)) + "Hz");
  EXPECT_EQ(p.mPanel->mAccelerationMs2ST->GetLabel(),
            wxString(kvo::scientificDisplay(9.81f, 2, -2, 10)) + wxString::FromUTF8("m/s\xc2\xb2"));
  // Both operands are the float 9.81 widened to double, so the quotient is exactly 1. Dividing by
  // the double literal 9.81 would give a slightly different number.
  EXPECT_EQ(p.mPanel->mAccelerationGST->GetLabel(),
            wxString(kvo::scientificDisplay(static_cast<double>(9.81f) / static_cast<double>(9.81f), 2, -2, 10)) + "g");
  // Displacement of a sine is its acceleration divided by the square of the angular frequency. At
  // 20 Hz that is 125.66 rad/s, and 9.81 / 15791 = 0.000621 m, shown as about 0.62 mm after the
  // factor 1000.
  const double lOmega = 2 * M_PI * 20;
  EXPECT_EQ(p.mPanel->mDisplacementST->GetLabel(),
            wxString(kvo::scientificDisplay(9.81f / (lOmega * lOmega) * 1000, 2, -2, 10)) + "mm");
  // The notification selected the axis of the selected spectrum and the setting's choices.
  EXPECT_EQ(p.mPanel->mAxisCB->GetSelection(), 2);
  EXPECT_EQ(p.mPanel->mAmplitudeModeCB->GetSelection(), 0);
  EXPECT_EQ(p.mPanel->mXUnitCB->GetSelection(), 1);
  // A result of one bin leaves the texts as they are.
  const wxString lBefore = p.mPanel->mWorkingFrequencyST->GetLabel();
  // The one bin is the mean, which is skipped, so there is no line left to read.
  p.push(L"Z", result({{0, 3}}));
  EXPECT_EQ(p.mPanel->mWorkingFrequencyST->GetLabel(), lBefore);
  // An oscilloscope notification is answered false.
  EXPECT_FALSE(p.mPanel->observe(p.mOscilloscopeModel.get(), ObserverFlags(~0u)));
}

// Starts from the selected Z and picks Y, so the choice has to move the selection in both models
// as well as hide the two other axes.
TEST(VibrationPlatformPanel, AxisChoiceShowsOneTrackAndSpectrum) {
  Page p;
  p.choose(p.mPanel->mAxisCB, 1);
  for (const wchar_t* lName : {L"X", L"Y", L"Z"}) {
    // The loop variable is a pointer; wrapping it in a string compares the letters and not the
    // addresses.
    const bool lShown = std::wstring(lName) == L"Y";
    EXPECT_EQ(p.mTracks->findTrack(lName)->isVisible(), lShown) << lName;
    EXPECT_EQ(p.mSpectrums->findSpectrum(lName)->Visible, lShown) << lName;
  }
  EXPECT_EQ(p.mTracks->getSelectedTrack()->getId(), L"Y");
  EXPECT_EQ(p.mSpectrums->getSelectedSpectrum()->getId(), L"Y");
}

TEST(VibrationPlatformPanel, AmplitudeModeReachesSettingAndUnitsButNotThePanel) {
  Page p;
  // Two units, to show that a choice reaches each registered one and not just the first or the
  // last.
  boost::shared_ptr<FFTUnit> lUnits[] = {boost::make_shared<FFTUnit>(), boost::make_shared<FFTUnit>()};
  for (const auto& rUnit : lUnits) p.mPanel->addFFTUnit(rUnit);
  Counter lOther;
  p.mSpectrumModel->addObserver(&lOther, ObserverFlags(~0u));
  p.choose(p.mPanel->mAmplitudeModeCB, 1);
  EXPECT_EQ(p.mSetting->getPeakMode(), kvo::PeakModeType::sPkPk);
  // Read before the second choice below, so the single call belongs to the amplitude mode alone.
  EXPECT_EQ(lOther.mCalls, 1);
  for (const auto& rUnit : lUnits) EXPECT_EQ(rUnit->getPeakMode(), kvo::PeakModeType::sPkPk);
  // "RPM" switches the view's unit; the readouts stay in Hz.
  p.choose(p.mPanel->mXUnitCB, 0);
  EXPECT_EQ(p.mSetting->getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  // The model holds a plain pointer to lOther, which is declared after the page and therefore dies
  // before it. It has to be taken out first, or the model would keep the address of a dead object.
  p.mSpectrumModel->removeObserver(&lOther);
}

// Gives each report test an empty folder of its own as the temporary directory, so the place and
// number of the files written can be checked exactly.
struct ReportTest : public ::testing::Test {
  void SetUp() override {
    mFolder = wxFileName::CreateTempFileName("vpreport");
    // CreateTempFileName reserves its unique name by creating a file. That file must go first,
    // since a directory cannot be made on an existing path.
    wxRemoveFile(mFolder);
    ASSERT_TRUE(wxMkdir(mFolder));
    wxSetEnv("TMPDIR", mFolder);
  }
  // Runs after a failed assertion too, and also clears the /proc value that one test sets itself.
  void TearDown() override { wxUnsetEnv("TMPDIR"); }
  wxString mFolder;
};

TEST_F(ReportTest, PdfHoldsTheTableGraphAndNotes) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  // Z: 50 Hz line of 20 m/s^2; the Z track a half sine-wave of 60 m/s^2 over 2 s.
  p.push(L"Z", result({{0, 80}, {25, 3}, {50, 20}, {75, 1}}));
  auto lSamples = p.mTracks->findTrack(L"Z")->getSamples();
  // Half a sine wave over all 3000 samples: zero at sample 0 and the top of 60 at sample 1500. The
  // position of that top is looked for in the drawn graph below.
  for (int i = 0; i < 3000; ++i) lSamples->push_back(static_cast<float>(60 * std::sin(M_PI * i / 3000.0)));
  // Entry 1 is "pk-pk", which the report has to spell out as "Peak to peak".
  p.choose(p.mPanel->mAmplitudeModeCB, 1);
  p.mPanel->mNotesTC->SetValue("first note line\nsecond note line");
  p.mPanel->Layout();
  guitest::pump(100);
  guitest::saveScreenshot(p.mPanel, "panel_readouts");
  // The answers have to be queued before createReport runs, in the order it asks: first the
  // message that the file is saved, then the request to open it.
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerOpenFile();
  const wxString lPath = p.mPanel->createReport();
  // Everything below reads the file, so an empty path ends the test here.
  ASSERT_FALSE(lPath.empty());
  EXPECT_TRUE(lPath.EndsWith(".pdf"));
  EXPECT_EQ(wxFileName(lPath).GetPath(), mFolder);
  struct stat lStat;
  ASSERT_EQ(stat(lPath.utf8_string().c_str(), &lStat), 0);
  // The mask drops the file type bits. What remains must be read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(lStat.st_mode & 0777, 0600u);
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "PDF Report saved in '" + lPath + "'");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Information");
  EXPECT_EQ(lDialogs.calls()[0].mStyle, wxOK | wxICON_INFORMATION);
  EXPECT_EQ(lDialogs.calls()[1].mText, lPath);

  const std::string lText = guitest::pdfText(lPath.utf8_string());
  for (const char* lExpected :
       {"QMAnalyzer Report", "Settings and Data analysis:", "Date and time", "Axis of analysis",
        "Frequency Amplitude Mode", "Peak to peak", "Platform acceleration", "Platform displacement", "Time graph",
        "ms", "Notes:", "first note line", "second note line"})
    EXPECT_NE(lText.find(lExpected), std::string::npos) << lExpected;
  // The expected values are taken from the panel's labels, so report and panel must agree whatever
  // the numbers are. They are compared as UTF-8, where the superscript two takes two bytes.
  EXPECT_NE(lText.find(p.mPanel->mAccelerationMs2ST->GetLabel().utf8_string()), std::string::npos);
  EXPECT_NE(lText.find(p.mPanel->mAccelerationGST->GetLabel().utf8_string()), std::string::npos);
  EXPECT_NE(lText.find(p.mPanel->mWorkingFrequencyST->GetLabel().utf8_string()), std::string::npos);
  EXPECT_NE(lText.find("m/s\xc2\xb2"), std::string::npos);
  // The axis row reads "Z": the track drawn is that of the chosen axis.
  std::vector<guitest::PdfWord> lWords = guitest::pdfWords(lPath.utf8_string());
  // The heading contains "analysis:" with a colon, which is a different word, so a single match is
  // expected: the label of the axis row.
  auto lAxisLabel = guitest::pdfFind(lWords, "analysis");
  auto lZ = guitest::pdfFind(lWords, "Z");
  ASSERT_EQ(lAxisLabel.size(), 1u);
  ASSERT_EQ(lZ.size(), 1u);
  EXPECT_NEAR(lZ[0].centreY(), lAxisLabel[0].centreY(), 0.5);
  // The note lines do not touch: the second starts below the first's box.
  auto lFirstNote = guitest::pdfFind(lWords, "first");
  auto lSecondNote = guitest::pdfFind(lWords, "second");
  ASSERT_EQ(lFirstNote.size(), 1u);
  ASSERT_EQ(lSecondNote.size(), 1u);
  // Vertical positions grow down the page, so the top of the second note must exceed the bottom of
  // the first by a small gap.
  EXPECT_GT(lSecondNote[0].mYMin, lFirstNote[0].mYMax + 0.2);

  const std::string lPng = (wxString(KVO_SCREENSHOT_DIR) + "/guitest_vibrationplatformpanel_report.png").utf8_string();
  guitest::PdfRaster lPage = guitest::pdfRender(lPath.utf8_string(), 4, lPng);
  ASSERT_GT(lPage.mWidth, 0);
  // The table frame from x 15 to 195 at the rows' lines; its 30 mm height from the first word row.
  auto lDate = guitest::pdfFind(lWords, "Date");
  ASSERT_EQ(lDate.size(), 1u);
  // Works back from the word "Date" to the frame line above it. 10 points are 10 * 25.4 / 72 =
  // 3.53 mm, so the line is expected 2.5 + 1.06 + 0.73 = 4.29 mm above the bottom of the word's
  // box.
  const double lTableTop = lDate[0].mYMax - 2.5 - 0.3 * 10 * 25.4 / 72 - 0.207 * 10 * 25.4 / 72;
  // The strip is 0.8 mm high and almost as wide as the table, so a few letters in it cannot reach
  // the count; it takes a line drawn nearly all the way across.
  EXPECT_GT(lPage.countDark(16, lTableTop - 0.4, 194, lTableTop + 0.4), 600);
  EXPECT_GT(lPage.countDark(16, lTableTop + 30 - 0.4, 194, lTableTop + 30 + 0.4), 600);
  // Graph box: 25 mm below the table, 170 x 70. The last 2 s are samples 1000 to 2999: the curve's
  // top (60 m/s^2 at sample 1500) lies at 500 ms, inside the frame.
  const double lBoxTop = lTableTop + 30 + 25, lL = 15 + 13, lB = lBoxTop + 70 - 8, lW = 170 - 23, lH = 70 - 18;
  // The plot area is 147 mm wide for 2000 ms and 52 mm high for a scale of 0 to 100. The top is
  // therefore expected 36.75 mm right of the left edge and 31.2 mm above the bottom one.
  const double lPeakX = lL + 500 * lW / 2000, lPeakY = lB - 60 * lH / 100;
  EXPECT_GT(lPage.countDark(lPeakX - 3, lPeakY - 0.6, lPeakX + 3, lPeakY + 0.6), 5);
  // The strip just above the top has to stay empty, which shows that the curve ends there and does
  // not merely pass through on its way up.
  EXPECT_EQ(lPage.countDark(lPeakX - 3, lPeakY - 4, lPeakX + 3, lPeakY - 1), 0);
}

// Queued answers follow the calls of two reports. The first takes saved, a failed opening and the
// box that shows the failure; the second takes saved and opened. That makes three message boxes in
// all.
TEST_F(ReportTest, TwoReportsTwoFilesAndAFailedSaveOpensNothing) {
  Page p;
  {
  // The inner block ends this script before the failing save gets its own, so the calls of the two
  // are counted apart.
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerOpenFile(L"No program for PDF files");
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerOpenFile();
  const wxString lFirst = p.mPanel->createReport();
  const wxString lSecond = p.mPanel->createReport();
  EXPECT_FALSE(lFirst.empty());
  EXPECT_NE(lFirst, lSecond);
  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 3u);
  // The opener's failure is shown, not thrown.
  EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[1].mText, "No program for PDF files");
  wxArrayString lFiles;
  // Both files are still there: the second report does not overwrite the first, and a failed
  // opening does not remove the file already saved.
  EXPECT_EQ(wxDir::GetAllFiles(mFolder, &lFiles), 2u);
  }

  // A temporary folder where no file can be made: an error, no file opened.
  wxSetEnv("TMPDIR", "/proc");
  // One answer is queued and one call expected: the error box. A request to open a file would
  // raise the count to two.
  guitest::ScriptedDialogs lFailing;
  lFailing.answerMessageBox(wxOK);
  EXPECT_TRUE(p.mPanel->createReport().empty());
  ASSERT_EQ(lFailing.calls().size(), 1u);
  EXPECT_EQ(lFailing.calls()[0].mKind, guitest::DialogKind::MessageBox);
  EXPECT_EQ(lFailing.calls()[0].mStyle, wxOK | wxICON_ERROR);
}

}  // namespace
