// Every writer of a user file of both programs, one row each, run as the
// user runs it with the disk full (every write of the whole-file writer
// fails with ENOSPC): the file that was there keeps every byte, no
// temporary file is left beside it, and the user is told once, with the
// file and the reason. Rows of the inspection program, and those that end
// the analyzer's frame or fail at its start, run in a child of their own.
#include "appcommands.h"
#include "filesfixture.h"
#include "recordings.h"

#include "scripteddialogs.h"

#include "galdrun/demodatabase.h"
#include "galdrun/tormidaapp.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/wholefile.h"
#include "wxcomponents/canvas/canvascommands.h"
#include "wxcomponents/devices/calibrationcore.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/oscilloscope/tests/fakedevice.h"
#include "wxcomponents/oscilloscope/timeexport.h"
#include "wxcomponents/project/vibrationplatformreport.h"
#include "wxcomponents/shell/dialogscript.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/tests/exportsource.h"
#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"
#include "wxcomponents/strip/stripview.h"
#include "wxcomponents/widgets/filewritefailure.h"

#include <gmock/gmock.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace apptest;

// What the user was shown: the message boxes, or what stands in for them
// (the log line, the error text of a program without window).
typedef std::vector<std::wstring> Told;

const std::wstring sReason = L"No space left on device";

std::string readBytes(const std::string& pPath) {
  std::ifstream lIn(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

std::string folderIn(const std::string& pName) {
  const std::string lFolder = filestest::homeFolder() + "/" + pName;
  fs::create_directories(lFolder);
  return lFolder;
}

Told boxes(const guitest::ScriptedDialogs& rDialogs) {
  Told lTexts;
  for (const guitest::DialogCall& rCall : rDialogs.callsOf(guitest::DialogKind::MessageBox))
    lTexts.push_back(rCall.mText.ToStdWstring());
  return lTexts;
}

// A live device that never recorded, as the exports read it.
struct Device : public osctest::FakeDevice {
  Device() : osctest::FakeDevice(1024.0f) {
    mSerialNumber = L"QM0000042";
    mFullScale = 2.0;
    mFrequencyRange = kvo::Range<float>(0.0f, 300.0f);
  }
};

// A time page's model: three tracks of a ramp, 192 samples selected.
struct TimePage {
  TimePage() : mDevice(boost::make_shared<Device>()) {
    std::vector<boost::shared_ptr<TrackT<float>>> lTracks;
    for (const wchar_t* lName : kvo::sAccelerationTrackNames)
      lTracks.push_back(osctest::makeTrack(lName, mDevice, 256, osctest::ramp(256)));
    mModel = osctest::makeModel(lTracks);
    mModel->setStartSelection(-127.0 / 1024.0);
    mModel->setEndSelectionFromSample(191);
  }
  boost::shared_ptr<Device> mDevice;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

// A frequency page: three spectra of 5 bins and the FFT units behind them.
struct FrequencyPage {
  FrequencyPage() : mDevice(boost::make_shared<Device>()), mModel(new SpectrumModel) {
    mSource.mWrapper = osctest::makeWrapper(mDevice);
    boost::shared_ptr<SpectrumViewSetting> lSetting = boost::make_shared<SpectrumViewSetting>();
    lSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    lSetting->RangeHz = kvo::Vector2<double>(1.0, 3.0);
    lSetting->setFFTSpectrumResolution(1.0f);
    mModel->setSetting(lSetting);
    boost::shared_ptr<Spectrums> lSpectrums = boost::make_shared<Spectrums>();
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    for (int k = 0; k < 3; ++k) {
      mSource.mUnits[k].reset(new FFTUnit);
      mSource.mUnits[k]->setSampleNumber(8);
      mSource.mUnits[k]->getFFT().setSampleRate(8.0f);
      boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
      lSpectrum->setId(lIds[k]);
      FFT<float>::Result lResult;
      for (int b = 0; b <= 4; ++b) {
        FFT<float>::FrequencyEntry lEntry;
        lEntry.Frequency = static_cast<float>(b);
        lEntry.Magnitude = static_cast<float>(b);
        lResult.Frequencies.push_back(lEntry);
      }
      lSpectrum->getResultSink()->setSize(2);
      lSpectrum->getResultSink()->push_back(lResult);
      lSpectrums->addSpectrum(lSpectrum);
    }
    mModel->setSpectrums(lSpectrums);
  }
  boost::shared_ptr<Device> mDevice;
  spectest::ExportSource mSource;
  boost::shared_ptr<SpectrumModel> mModel;
};

// The strip view of a recording loaded once for all strip rows, with a
// stretch of 0.6 s chosen.
StripView& stripView() {
  static RecordingFolder sFolder;
  if (app().getStripViews().empty()) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, sFolder.recording("strip.qma", "73864185", "QM0000777"));
    command(6201);
    EXPECT_TRUE(guitest::waitUntil([] { return !app().getStripViews()[0]->getPreview().isRunning(); }, 30000));
  }
  StripView& rView = *app().getStripViews().front();
  wxCommandEvent lMenu(wxEVT_MENU, StripView::sDataExtractionId);
  rView.GetEventHandler()->ProcessEvent(lMenu);
  rView.mExtractDialog->getTimeLengthCombo()->SetValue("0.01");
  rView.mExtractDialog->getSubsamplingCombo()->SetValue("100");
  return rView;
}

// A strip export answered with pPath; what it told.
Told stripExport(void (StripView::*pExport)(wxCommandEvent&), const std::string& pPath) {
  StripView& rView = stripView();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(pPath));
  if (pExport != &StripView::onExtractAcquisitionSubset) lDialogs.answerProgressDialog();
  lDialogs.answerMessageBox(wxOK);
  wxCommandEvent lEvent;
  (rView.*pExport)(lEvent);
  return boxes(lDialogs);
}

// A command that asks for a file (answered with pPath) and may tell the user.
Told fileCommand(const std::string& pPath, const std::function<void()>& pCommand, int pBoxes = 1) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(pPath));
  for (int i = 0; i < pBoxes; ++i) lDialogs.answerMessageBox(wxOK);
  pCommand();
  return boxes(lDialogs);
}

// The lines the log gained while pAction ran that name pWhat.
Told loggedLines(const std::function<void()>& pAction, const std::string& pWhat) {
  LogTail lTail;
  pAction();
  std::istringstream lLines(lTail.newText());
  Told lTold;
  for (std::string lLine; std::getline(lLines, lLine);)
    if (lLine.find(pWhat) != std::string::npos) lTold.push_back(kvo::toUTF16(lLine));
  return lTold;
}

enum class Where { sAnalyzer, sAnalyzerAlone, sAnalyzerStart, sInspection };

// One writer: where it runs, the file it writes (the folder watched and
// the path the user must read), and the user's command.
struct Writer {
  const char* mName;
  Where mWhere;
  std::function<std::string()> mFile;
  // A file of that name is there before (else the command makes a new one
  // and the folder shows whether anything is left).
  bool mPrevious;
  std::function<Told(const std::string& pFile)> mWrite;
  // The path the message names, when it is not the file's.
  std::function<std::string(const std::string& pFile)> mToldPath = nullptr;
  // Whether the file is as it was, when its bytes may change for another
  // reason than the write (a database its program keeps open).
  std::function<void(const std::string& pFile, const std::string& pBefore)> mKept = nullptr;
};

const Writer sWriters[] = {
    {"measurement_setup", Where::sAnalyzer, [] { return folderIn("setups") + "/saved.setup"; }, true,
     [](const std::string& pFile) { return fileCommand(pFile, [] { command(6204); }); }},
    {"last_used_setup_at_the_close", Where::sAnalyzerAlone,
     [] { return filestest::analyzerFolder() + "/lastusedperspective"; }, true,
     [](const std::string&) {
       guitest::ScriptedDialogs lDialogs;
       lDialogs.answerMessageBox(wxYES);  // "Do you really want to exit?"
       lDialogs.answerMessageBox(wxOK);
       frame()->Close(false);
       guitest::pump(100);
       return boxes(lDialogs);
     }},
    {"last_used_setup_kept_at_the_start", Where::sAnalyzerStart,
     [] { return filestest::analyzerFolder() + "/lastusedperspective"; }, true,
     [](const std::string&) {
       kvo::clearFileWriteFault();
       const std::string lTranscript = std::string(std::getenv("QM_DIALOG_SCRIPT")) + ".log";
       EXPECT_TRUE(guitest::waitUntil([&] { return readBytes(lTranscript).find("box|") != std::string::npos; }, 10000));
       Told lTold;
       std::istringstream lLines(readBytes(lTranscript));
       for (std::string lLine; std::getline(lLines, lLine);)
         if (lLine.rfind("box|", 0) == 0) lTold.push_back(kvo::toUTF16(lLine));
       return lTold;
     },
     [](const std::string& pFile) { return pFile + ".bak"; }},
    {"settings", Where::sAnalyzer, [] { return filestest::analyzerFolder() + "/global.xml"; }, true,
     [](const std::string&) {
       return loggedLines([] { GlobalSetting::get()->save(); }, "the settings file");
     }},
    {"language", Where::sAnalyzer, [] { return filestest::analyzerFolder() + "/language.txt"; }, true,
     [](const std::string&) {
       const kvo::SingleChoiceSeam lBefore = kvo::setSingleChoiceSeam([](auto&&...) { return 0; });
       guitest::ScriptedDialogs lDialogs;
       lDialogs.answerMessageBox(wxOK);
       command(6216);
       kvo::setSingleChoiceSeam(lBefore);
       return boxes(lDialogs);
     }},
    {"time_text_export", Where::sAnalyzer, [] { return folderIn("exports") + "/time.txt"; }, true,
     [](const std::string& pFile) {
       TimePage lPage;
       return fileCommand(pFile, [&] {
         kvo::runTimeTextExportCommand(frame(), lPage.mModel.get(), lPage.mDevice.get(), 8.0f);
       });
     }},
    {"time_spreadsheet_export", Where::sAnalyzer, [] { return folderIn("exports") + "/sheet.txt"; }, true,
     [](const std::string& pFile) {
       TimePage lPage;
       return fileCommand(pFile, [&] { kvo::runSpreadsheetExportCommand(frame(), lPage.mModel.get()); });
     }},
    {"spectrum_text_export", Where::sAnalyzer, [] { return folderIn("exports") + "/spectrum.txt"; }, true,
     [](const std::string& pFile) {
       FrequencyPage lPage;
       return fileCommand(pFile,
                          [&] { runSpectrumTextExportCommand(frame(), lPage.mModel.get(), &lPage.mSource); });
     }},
    {"spectrum_spreadsheet_export", Where::sAnalyzer, [] { return folderIn("exports") + "/spectrum.xls"; }, true,
     [](const std::string& pFile) {
       FrequencyPage lPage;
       return fileCommand(pFile, [&] { runSpectrumSpreadsheetExportCommand(frame(), &lPage.mSource); });
     }},
    {"strip_text_export", Where::sAnalyzer, [] { return folderIn("exports") + "/strip.txt"; }, true,
     [](const std::string& pFile) { return stripExport(&StripView::onExtractToTextFile, pFile); }},
    {"strip_spreadsheet_export", Where::sAnalyzer, [] { return folderIn("exports") + "/strip.xls"; }, true,
     [](const std::string& pFile) { return stripExport(&StripView::onExtractToTextFileForSpreadsheet, pFile); }},
    {"strip_recording_copy", Where::sAnalyzer, [] { return folderIn("copies") + "/cut"; }, false,
     [](const std::string& pFile) { return stripExport(&StripView::onExtractAcquisitionSubset, pFile); }},
    {"image", Where::sAnalyzer, [] { return folderIn("images") + "/shot.png"; }, true,
     [](const std::string& pFile) {
       return fileCommand(pFile, [] { kvo::saveCanvasImage(wxImage(16, 8)); });
     }},
    {"vibration_platform_report", Where::sAnalyzer, [] { return folderIn("reports") + "/report.pdf"; }, false,
     [](const std::string& pFile) {
       // The reports go into the temporary folder.
       ::setenv("TMPDIR", fs::path(pFile).parent_path().c_str(), 1);
       guitest::ScriptedDialogs lDialogs;
       lDialogs.answerMessageBox(wxOK);
       writeVibrationPlatformReport(VibrationPlatformReport(), frame());
       ::unsetenv("TMPDIR");
       return boxes(lDialogs);
     },
     [](const std::string& pFile) { return fs::path(pFile).parent_path().string() + "/"; }},
    {"calibration_record", Where::sAnalyzer, [] { return folderIn("calibration") + "/calibration.txt"; }, true,
     [](const std::string& pFile) {
       // The dialog shows the completion's text; this is the sentence it ends with.
       kvo::FileWriteFailure lFailure;
       EXPECT_FALSE(CalibrationCore::appendCalibrationRecord(pFile, "Calibration Result\n", &lFailure));
       return Told{kvo::fileWriteFailureText(lFailure).ToStdWstring()};
     }},
    {"models_database_export", Where::sAnalyzer, [] { return folderIn("exports") + "/models.fdb"; }, true,
     [](const std::string& pFile) {
       return fileCommand(pFile, [] {
         wxCommandEvent lClick(wxEVT_BUTTON, XRCID("ID_QMEDITORPANEL_EXPORTDATABASEBT"));
         app().getEditorPanel()->GetEventHandler()->ProcessEvent(lClick);
       });
     }},
    {"demo_database", Where::sAnalyzer, [] { return folderIn("demo") + "/QMEDITORDB.FDB"; }, true,
     [](const std::string& pFile) {
       std::wstring lError;
       EXPECT_FALSE(kvo::makeDemoDatabase(kvo::toUTF16(KVO_SHIPPED_DATABASE), kvo::toUTF16(pFile), lError));
       return Told{lError};
     }},
    {"models_database_import", Where::sInspection,
     [] { return filestest::inspectionFolder() + "/QMEDITORDB.FDB"; }, true,
     [](const std::string&) {
       const std::string lChosen = folderIn("chosen") + "/export.fdb";
       fs::copy_file(KVO_SHIPPED_DATABASE, lChosen, fs::copy_options::overwrite_existing);
       guitest::ScriptedDialogs lDialogs;
       lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lChosen));
       lDialogs.answerMessageBox(wxYES);  // replace the database in use
       lDialogs.answerMessageBox(wxOK);
       EXPECT_FALSE(dynamic_cast<TormidaApp&>(*wxTheApp).importMachinesDatabase());
       return boxes(lDialogs);
     },
     nullptr,
     [](const std::string& pFile, const std::string& pBefore) {
       // The engine writes its own pages into the database it keeps open:
       // the file is the one in use, whole, with its model.
       EXPECT_EQ(fs::file_size(pFile), pBefore.size());
       AutoTransaction lTransaction;
       std::vector<ModelTuple> lModels;
       EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
       ASSERT_EQ(lModels.size(), 1u);
       EXPECT_EQ(lModels[0].NAME, "Pump P-100");
     }},
};

bool runsHere(Where pWhere) {
  switch (pWhere) {
    case Where::sAnalyzer:
      return !filestest::isInspection() && !filestest::isChild();
    case Where::sAnalyzerAlone:
    case Where::sAnalyzerStart:
      return !filestest::isInspection() && filestest::isChild();
    case Where::sInspection:
      return filestest::isInspection();
  }
  return false;
}

const std::string sPrevious = "the file as the user had it\n";

// The row in a child of its own: what it needs at its start.
void runInChild(const Writer& rWriter, const std::string& pTest) {
  const std::string lFolder = std::string("child-") + rWriter.mName;
  std::vector<std::string> lEnvironment;
  if (rWriter.mWhere == Where::sInspection) lEnvironment.push_back("KVO_FILES_PROGRAM=inspection");
  if (rWriter.mWhere == Where::sAnalyzerStart) {
    lEnvironment.push_back("KVO_FILES_FAULT=1");
    lEnvironment.push_back("KVO_FILES_SETUP=" + sPrevious);
    lEnvironment.push_back("QM_DIALOG_SCRIPT=" + (fs::current_path() / lFolder / "script").string());
  }
  std::string lOutput;
  EXPECT_EQ(filestest::runChild(lFolder, pTest, lEnvironment, lOutput), 0) << lOutput;
  EXPECT_THAT(lOutput, testing::HasSubstr("[  PASSED  ] 1 test.")) << lOutput;
  EXPECT_THAT(lOutput, testing::Not(testing::HasSubstr("SKIPPED"))) << lOutput;
}

void PrintTo(const Writer& pWriter, std::ostream* pOut) { *pOut << pWriter.mName; }

class FileWriters : public testing::TestWithParam<Writer> {};

}  // namespace

TEST_P(FileWriters, AFailedWriteKeepsTheFileLeavesNoTemporaryAndIsToldOnce) {
  const Writer& rWriter = GetParam();
  if (!runsHere(rWriter.mWhere)) {
    if (filestest::isChild()) GTEST_SKIP() << "a row of another process";
    const testing::TestInfo* lInfo = testing::UnitTest::GetInstance()->current_test_info();
    return runInChild(rWriter, std::string(lInfo->test_suite_name()) + "." + lInfo->name());
  }
  const std::string lFile = rWriter.mFile();
  const std::string lFolder = fs::path(lFile).parent_path().string();
  const bool lAtStart = rWriter.mWhere == Where::sAnalyzerStart;
  // The inspection program's database stays its own: its bytes are the previous ones.
  if (rWriter.mPrevious && !lAtStart && rWriter.mWhere != Where::sInspection) std::ofstream(lFile) << sPrevious;
  const std::string lBefore = rWriter.mPrevious ? readBytes(lFile) : std::string();
  const std::set<std::string> lEntries = lAtStart ? filestest::entriesBeforeStart : filestest::entriesOf(lFolder);

  if (!lAtStart) kvo::setFileWriteFault(kvo::FileWriteStep::sWrite, ENOSPC);
  const Told lTold = rWriter.mWrite(lFile);
  kvo::clearFileWriteFault();

  EXPECT_EQ(filestest::entriesOf(lFolder), lEntries);
  if (rWriter.mKept) {
    rWriter.mKept(lFile, lBefore);
  } else if (rWriter.mPrevious) {
    const std::string lAfter = readBytes(lFile);
    const auto lDiffer = std::mismatch(lBefore.begin(), lBefore.end(), lAfter.begin(), lAfter.end());
    EXPECT_TRUE(lAfter == lBefore) << lFile << ": " << lBefore.size() << " bytes before, " << lAfter.size()
                                   << " after, the first difference at byte " << (lDiffer.first - lBefore.begin());
  } else {
    EXPECT_FALSE(fs::exists(lFile));
  }
  if (lAtStart) {
    EXPECT_EQ(lBefore, sPrevious);
  }
  std::vector<std::wstring> lTelling;
  for (const std::wstring& rText : lTold)
    if (rText.find(sReason) != std::wstring::npos) lTelling.push_back(rText);
  ASSERT_EQ(lTelling.size(), 1u) << testing::PrintToString(lTold);
  const std::string lNamed = rWriter.mToldPath ? rWriter.mToldPath(lFile) : lFile;
  EXPECT_NE(lTelling[0].find(kvo::toUTF16(lNamed)), std::wstring::npos) << kvo::toANSI(lTelling[0]);
}

INSTANTIATE_TEST_SUITE_P(Writers, FileWriters, testing::ValuesIn(sWriters),
                         [](const testing::TestParamInfo<Writer>& rInfo) { return std::string(rInfo.param.mName); });
