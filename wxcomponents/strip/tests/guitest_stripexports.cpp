// The strip view's exports through the dialog seam: the text export byte
// for byte, the spreadsheet against its own filter and RMS computation,
// aborts, the messages of every failure, and the subset copy byte for byte
// and replayed; the reader's open state kept throughout.
#include "stripviewfixture.h"

#include "scripteddialogs.h"
#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"

#include "rizazureva/acquisition/rawrecorder.h"
#include "rizazureva/processing/iir.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace {

using guitest::DialogKind;
using striptest::StripViewFixture;

std::string readFile(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

bool exists(const std::string& pPath) { return std::ifstream(pPath).good(); }

// Fixed notation, trailing zeros and point removed, "-0" as "0".
std::string fixed(double pValue, int pDecimals) {
  char lText[64];
  std::snprintf(lText, sizeof lText, "%.*f", pDecimals, pValue);
  std::string s(lText);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string defaultForm(double pValue) {
  std::ostringstream lText;
  lText.imbue(std::locale::classic());
  lText << pValue;
  return lText.str();
}

std::vector<std::string> lines(const std::string& pText) {
  std::vector<std::string> lLines;
  std::size_t lAt = 0;
  for (std::size_t lEnd; (lEnd = pText.find("\r\n", lAt)) != std::string::npos; lAt = lEnd + 2)
    lLines.push_back(pText.substr(lAt, lEnd - lAt));
  EXPECT_EQ(lAt, pText.size()) << "text after the last line end";
  return lLines;
}

bool mutexIsFree(DeviceReader& rReader) {
  bool lFree = false;
  std::thread lOther([&] {
    lFree = rReader.getRawDataLoggingMutex().try_lock();
    if (lFree) rReader.getRawDataLoggingMutex().unlock();
  });
  lOther.join();
  return lFree;
}

class StripExportTest : public StripViewFixture {
 public:
  void setLength(const char* pMinutes) { mView->mExtractDialog->getTimeLengthCombo()->SetValue(pMinutes); }
  void setRate(const char* pRate) {
    wxCommandEvent lMenu(wxEVT_MENU, StripView::sDataExtractionId);
    mView->GetEventHandler()->ProcessEvent(lMenu);
    mView->mExtractDialog->getSubsamplingCombo()->SetValue(pRate);
  }
  void textExport() {
    wxCommandEvent e;
    mView->onExtractToTextFile(e);
  }
  void sheetExport() {
    wxCommandEvent e;
    mView->onExtractToTextFileForSpreadsheet(e);
  }
  void copy() {
    wxCommandEvent e;
    mView->onExtractAcquisitionSubset(e);
  }
  std::string target(const char* pName) { return mFolder + "/" + pName; }
};

}  // namespace

TEST_F(StripExportTest, TextExportWritesTheMeansOfKSamplesByteForByte) {
  load(4, 4 * 8192, false);  // 4 s
  setLength("0.05");         // 3 s from 0
  struct Case {
    const char* mRate;
    unsigned K;
  } lCases[] = {{"8192", 1}, {"2048", 4}, {"3000", 3}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mRate);
    setRate(c.mRate);
    const std::string lPath = target("text.txt");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    lDialogs.answerProgressDialog();
    lDialogs.answerMessageBox(wxOK);
    lDialogs.answerOpenFile();
    textExport();
    const float F = std::strtof(c.mRate, nullptr);
    const unsigned lPoints = 3 * static_cast<unsigned>(F);
    std::string lExpected = "Quillmeter S/N, SamplingRate, FullScale, Points, Date and Time\r\n";
    lExpected += "QM0000042, " + std::string(c.mRate) + ", " + defaultForm(mDevice->getFullScale()) + ", " +
                 std::to_string(lPoints) + ", 2014-Jan-15 10:22:33\r\n";
    lExpected += "Sample Index, Acceleration X[m/s\xb2], Acceleration Y[m/s\xb2], Acceleration Z[m/s\xb2]\r\n";
    // Every block reads F samples from where the last one ended: rows of K samples.
    const unsigned lSamples = 3 * c.K * static_cast<unsigned>(F);
    for (unsigned lRow = 0; lRow < lSamples / c.K; ++lRow) {
      double lSums[3] = {0, 0, 0};
      for (unsigned k = 0; k < c.K; ++k) {
        float v[3];
        striptest::decoded(*mDevice, lRow * c.K + k, v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) lSums[a] += v[a];
      }
      lExpected += std::to_string(lRow);
      for (int a = 0; a < 3; ++a) lExpected += ", " + fixed(static_cast<float>(lSums[a] / c.K), 6);
      lExpected += "\r\n";
    }
    const std::string lGot = readFile(lPath);
    const std::size_t lAt = std::mismatch(lGot.begin(), lGot.end(), lExpected.begin(), lExpected.end()).first -
                            lGot.begin();
    EXPECT_TRUE(lGot == lExpected) << "sizes " << lGot.size() << " / " << lExpected.size() << ", first difference at "
                                   << lAt << ": " << lGot.substr(lAt > 80 ? lAt - 80 : 0, 160) << "\n---\n"
                                   << lExpected.substr(lAt > 80 ? lAt - 80 : 0, 160);
    const std::vector<guitest::DialogCall> lMessages = lDialogs.callsOf(DialogKind::MessageBox);
    ASSERT_EQ(lMessages.size(), 1u);
    EXPECT_EQ(lMessages[0].mText, wxString("Successfully exported the analysis to file ") + lPath);
    EXPECT_EQ(lMessages[0].mCaption, "Information");
    const std::vector<guitest::DialogCall> lProgress = lDialogs.callsOf(DialogKind::ProgressDialog);
    ASSERT_EQ(lProgress.size(), 1u);
    EXPECT_EQ(lProgress[0].mMaximum, static_cast<int>(3 * c.K));
    EXPECT_EQ(lDialogs.callsOf(DialogKind::OpenFile)[0].mText, lPath);
    EXPECT_TRUE(mReader->isOpen());  // open before, open after
  }
}

TEST_F(StripExportTest, TextExportRefusesRatesThatAreNoNumberOrOutOfRangeBeforeAnyFile) {
  load(3, 8192, false);
  setLength("0.1");
  for (const char* lRate : {"abc", "0.4", "16385", ""}) {
    SCOPED_TRACE(lRate);
    setRate(lRate);
    guitest::ScriptedDialogs lDialogs;  // no file dialog scripted: none may be asked
    lDialogs.answerMessageBox(wxOK);
    textExport();
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_TRUE(lDialogs.calls()[0].mText.StartsWith("Incorrect output rate: ")) << lDialogs.calls()[0].mText;
  }
}

TEST_F(StripExportTest, AbortRemovesTheFileAndLeavesTheMutexFree) {
  load(4, 4 * 8192, false);
  mReader->close();  // closed before: opened for the export, closed again
  setLength("0.05");
  setRate("8192");
  for (int lWhich = 0; lWhich < 2; ++lWhich) {
    const std::string lPath = target(lWhich ? "abort.xls" : "abort.txt");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    lDialogs.answerProgressDialog(1);
    if (lWhich)
      sheetExport();
    else
      textExport();
    EXPECT_FALSE(exists(lPath));
    EXPECT_TRUE(lDialogs.callsOf(DialogKind::MessageBox).empty());
    EXPECT_TRUE(mutexIsFree(*mReader));
    EXPECT_FALSE(mReader->isOpen());
  }
  // A file the user chose to overwrite stays as it was.
  for (int lWhich = 0; lWhich < 2; ++lWhich) {
    const std::string lPath = target(lWhich ? "kept.xls" : "kept.txt");
    std::ofstream(lPath) << "the user's file";
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    lDialogs.answerProgressDialog(1);
    if (lWhich)
      sheetExport();
    else
      textExport();
    EXPECT_EQ(readFile(lPath), "the user's file");
  }
}

TEST_F(StripExportTest, FailuresAreToldAndLeaveNoFile) {
  load(4, 4 * 8192, false);
  setRate("8192");
  // No time length: told before the file question.
  for (auto lRun : {&StripExportTest::textExport, &StripExportTest::sheetExport, &StripExportTest::copy}) {
    setLength("0");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    (this->*lRun)();
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "Incorrect selection!");
  }
  setLength("0.05");
  // A file in a missing folder.
  const std::string lMissing = target("missing/out.txt");
  for (auto lRun : {&StripExportTest::textExport, &StripExportTest::sheetExport, &StripExportTest::copy}) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lMissing));
    lDialogs.answerMessageBox(wxOK);
    (this->*lRun)();
    const std::vector<guitest::DialogCall> lMessages = lDialogs.callsOf(DialogKind::MessageBox);
    ASSERT_EQ(lMessages.size(), 1u);
    EXPECT_EQ(lMessages[0].mText, wxString("Cannot open for writing the file ") + lMissing +
                                      "(No such file or directory). Exporting is aborted!");
    EXPECT_EQ(lMessages[0].mCaption, "Error");
  }
  // The closed reader cannot be opened: the message, no file.
  mReader->close();
  const std::string lAway = mPath + ".away";
  ASSERT_EQ(std::rename(mPath.c_str(), lAway.c_str()), 0);
  for (auto lRun : {&StripExportTest::textExport, &StripExportTest::sheetExport}) {
    const std::string lPath = target("noreader.out");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    lDialogs.answerMessageBox(wxOK);
    (this->*lRun)();
    ASSERT_EQ(lDialogs.callsOf(DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(DialogKind::MessageBox)[0].mText, "Cannot open to the device file with SN QM0000042");
    EXPECT_FALSE(exists(lPath));
  }
  ASSERT_EQ(std::rename(lAway.c_str(), mPath.c_str()), 0);
  ASSERT_TRUE(mReader->open());
  // The recording's header cannot be read again: the message, no file, the reader as it was.
  const std::string lMoved = mPath + ".moved";
  ASSERT_EQ(std::rename(mPath.c_str(), lMoved.c_str()), 0);
  for (auto lRun : {&StripExportTest::textExport, &StripExportTest::sheetExport, &StripExportTest::copy}) {
    const std::string lPath = target("header.out");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    if (lRun != &StripExportTest::copy) lDialogs.answerProgressDialog();
    lDialogs.answerMessageBox(wxOK);
    (this->*lRun)();
    const std::vector<guitest::DialogCall> lMessages = lDialogs.callsOf(DialogKind::MessageBox);
    ASSERT_EQ(lMessages.size(), 1u);
    EXPECT_TRUE(lMessages[0].mText.StartsWith("Cannot open the file '")) << lMessages[0].mText;
    EXPECT_FALSE(exists(lPath));
    EXPECT_TRUE(mReader->isOpen());
  }
  ASSERT_EQ(std::rename(lMoved.c_str(), mPath.c_str()), 0);
}

TEST_F(StripExportTest, SpreadsheetRowsMatchAFilterAndRunningRMSComputedHere) {
  load(4, 4 * 8192, false);
  setLength("0.05");  // 3 s: blocks of 2 samples
  const std::string lPath = target("sheet.xls");
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
  lDialogs.answerProgressDialog();
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerOpenFile(L"no program");
  lDialogs.answerMessageBox(wxOK);
  sheetExport();
  const std::vector<std::string> lLines = lines(readFile(lPath));
  ASSERT_EQ(lLines.size(), 20006u);
  EXPECT_EQ(lLines[0], "QM SerialNumber, SamplingRate, FullScale, Bandwidth, TimeSpan, SampleNumber, Date and Time");
  EXPECT_EQ(lLines[1], "QM0000042, 8192, " + defaultForm(mDevice->getFullScale()) + ", " +
                           defaultForm(mDevice->getFrequencyRange().mMax) + ", " + fixed(3.0f / 86400.0f, 6) +
                           ", 20000, 2014-Jan-15 10:22:33");
  EXPECT_EQ(lLines[2], "Sample, Time [day], XA [m/s\xb2], YA [m/s\xb2], ZA [m/s\xb2], RMS XA [m/s\xb2], "
                       "RMS YA [m/s\xb2],RMS ZA [m/s\xb2]");
  EXPECT_EQ(lLines[20005], "");

  // The same reads through a reader of our own, filtered and averaged here.
  FilePennix lDevice;
  ASSERT_TRUE(striptest::bindDevice(lDevice, mPath));
  FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(lDevice.getDeviceReader());
  ASSERT_TRUE(lReader->open());
  IIR lFilters[3];
  for (IIR& rFilter : lFilters) {
    rFilter.setSampleRate(8192.0f);
    rFilter.setHighPassFrequency(1.0f);
    rFilter.setLowPassFrequency(80.0f);
    rFilter.setHighPassFilterEnabled(true);
    rFilter.setLowPassFilterEnabled(true);
    rFilter.rebuild();
  }
  const float lStep = 3.0f / 10000.0f;
  float lMaxima[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX}, lPeaks[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  std::vector<float> v[3];
  unsigned lWithValues = 0;
  for (unsigned j = 0; j < 10000; ++j) {
    const std::uint64_t p = static_cast<std::uint64_t>(5.0f * 8192.0f * (0.0f + j * lStep));
    // A read that decodes nothing (too short to find the packet start) keeps
    // its rows with empty values.
    const std::uint32_t n = std::min(lReader->getSamples({&v[0], &v[1], &v[2]}, 2, p), 2u);
    if (n > 0) ++lWithValues;
    std::string lRows[2] = {std::to_string(2 * j) + ", " + fixed(2 * j * (lStep / 2) / 86400.0f, 9),
                            std::to_string(2 * j + 1) + ", " + fixed((2 * j + 1) * (lStep / 2) / 86400.0f, 9)};
    std::string lRms[2];
    for (int a = 0; a < 3; ++a) {
      if (n == 0) {
        for (std::string* lRow : {&lRows[0], &lRows[1], &lRms[0], &lRms[1]}) *lRow += ", ";
        continue;
      }
      lFilters[a].filterInplace(v[a].data(), n);
      float lMean = 0.0f, lLow = FLT_MAX, lHigh = -FLT_MAX, lRmsLow = FLT_MAX, lRmsHigh = -FLT_MAX;
      for (std::uint32_t k = 0; k < n; ++k) {
        lMean = static_cast<float>((static_cast<long double>(v[a][k] * v[a][k]) - lMean) / 256.0L + lMean);
        lLow = std::min(lLow, v[a][k]);
        lHigh = std::max(lHigh, v[a][k]);
        lRmsLow = std::min(lRmsLow, std::sqrt(lMean));
        lRmsHigh = std::max(lRmsHigh, std::sqrt(lMean));
      }
      lMaxima[a] = std::max(lMaxima[a], lHigh);
      lPeaks[a] = std::max({lPeaks[a], std::fabs(lHigh), std::fabs(lLow)});
      lRows[0] += ", " + fixed(lLow, 6);
      lRows[1] += ", " + fixed(lHigh, 6);
      lRms[0] += ", " + fixed(lRmsLow, 6);
      lRms[1] += ", " + fixed(lRmsHigh, 6);
    }
    ASSERT_EQ(lLines[3 + 2 * j], lRows[0] + lRms[0]) << "block " << j;
    ASSERT_EQ(lLines[4 + 2 * j], lRows[1] + lRms[1]) << "block " << j;
  }
  EXPECT_GT(lWithValues, 1000u);  // the blocks starting on a packet
  std::string lTotals[2] = {" , , , , , ", " , , , , , "};
  for (int a = 0; a < 3; ++a) {
    lTotals[0] += fixed(lMaxima[a], 6) + ", ";
    lTotals[1] += fixed(lPeaks[a], 6) + ", ";
  }
  EXPECT_EQ(lLines[20003], lTotals[0]);
  EXPECT_EQ(lLines[20004], lTotals[1]);
  lReader->close();
  // No program for the file: told, with the extension.
  const std::vector<guitest::DialogCall> lMessages = lDialogs.callsOf(DialogKind::MessageBox);
  ASSERT_EQ(lMessages.size(), 2u);
  EXPECT_EQ(lMessages[1].mText, wxString("Cannot find on this system a suitable application to open a file with "
                                         "extension 'xls'. The file ") +
                                    lPath + " will not be open automatically.\n\r");
  EXPECT_EQ(lMessages[1].mStyle, wxOK | wxICON_WARNING);
}

TEST_F(StripExportTest, SubsetCopyHoldsAFreshHeaderAndTheStretchAndReplays) {
  for (std::uint16_t lVersion : {4, 3}) {
    SCOPED_TRACE(lVersion);
    load(lVersion, 409600, false, "QM/0042");  // 50 s; the serial holds a "/"
    if (lVersion == 3) mReader->close();       // closed before: closed after
    guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(mView->GetClientSize().x / 4, 50));
    setLength("0.1");
    const std::int64_t lStart = mView->getSelectionStartPosition(), lEnd = mView->getSelectionEndPosition();
    ASSERT_GT(lStart, 0);
    ASSERT_GT(lEnd, lStart);
    const std::string lChosen = target("cut");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lChosen));
    lDialogs.answerMessageBox(wxOK);
    copy();
    EXPECT_EQ(mReader->isOpen(), lVersion == 4);
    const boost::posix_time::ptime lTime = mDevice->getStartTime();
    std::string lStamp = boost::posix_time::to_simple_string(lTime);
    for (char& c : lStamp) c = c == ' ' || c == '-' ? '_' : c;
    lStamp.erase(std::remove(lStamp.begin(), lStamp.end(), ':'), lStamp.end());
    const std::string lName = lChosen + "_" + lStamp + "_QM_0042";
    ASSERT_EQ(lDialogs.callsOf(DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(DialogKind::MessageBox)[0].mText,
              wxString("Successfully exported the acquisition subset to file ") + lName);

    PennixFileAcquisitionHeader lHeader;
    lHeader.setVersion(lVersion);
    lHeader.setHeaderWrapper(mDevice->getPennixHeaderWrapper());
    if (lVersion == 4) lHeader.setStartRecordingTime(lTime);
    std::uint32_t lSize = 0;
    const std::uint8_t* lImage = lHeader.createHeader(lSize);
    EXPECT_EQ(lSize, lVersion == 4 ? 328u : 308u);
    const striptest::Bytes lStream = striptest::stream(409600);
    std::string lExpected(reinterpret_cast<const char*>(lImage), lSize);
    lExpected.append(lStream.begin() + lStart, lStream.begin() + lEnd + 1);
    EXPECT_TRUE(readFile(lName) == lExpected);
    struct stat lStat;
    ASSERT_EQ(::stat(lName.c_str(), &lStat), 0);
    const mode_t lMask = ::umask(0);
    ::umask(lMask);
    EXPECT_EQ(lStat.st_mode & 0777, 0666u & ~lMask);

    // Replayed: the copy decodes to the samples of the stretch.
    FilePennix lCopy;
    ASSERT_TRUE(striptest::bindDevice(lCopy, lName));
    FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(lCopy.getDeviceReader());
    ASSERT_TRUE(lReader->open());
    std::vector<float> a[3], b[3];
    const std::uint32_t n = lReader->getSamples({&a[0], &a[1], &a[2]}, 1000, 0);
    if (!mReader->isOpen()) {
      ASSERT_TRUE(mReader->open());
    }
    const std::uint32_t m = mReader->getSamples({&b[0], &b[1], &b[2]}, 1000, static_cast<std::uint64_t>(lStart));
    ASSERT_GT(n, 900u);
    ASSERT_EQ(n, m);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
    lReader->close();
    close();
  }
}

TEST_F(StripExportTest, CopyAtTheVeryEndWritesOnlyWhatTheRecordingHolds) {
  load(4, 8192, false);
  guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(5000, 50));  // beyond the right side
  EXPECT_EQ(mView->mSelectionStart, static_cast<float>(mView->getPointCount()));
  setLength("1");
  EXPECT_EQ(mView->getSelectionStartPosition(), 8192 * 5);
  EXPECT_EQ(mView->getSelectionEndPosition(), 8192 * 5);
  const std::string lChosen = target("end");
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lChosen));
  lDialogs.answerMessageBox(wxOK);
  copy();
  std::string lStamp = boost::posix_time::to_simple_string(mDevice->getStartTime());
  for (char& c : lStamp) c = c == ' ' || c == '-' ? '_' : c;
  lStamp.erase(std::remove(lStamp.begin(), lStamp.end(), ':'), lStamp.end());
  // The one byte past the end is not there: the header alone, no zero byte.
  EXPECT_EQ(readFile(lChosen + "_" + lStamp + "_QM0000042").size(), 328u);
}

TEST_F(StripExportTest, SpreadsheetDateIsTheStartOfTheStretch) {
  load(4, 409600, false);  // 50 s
  guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(mView->GetClientSize().x / 2, 50));
  setLength("0.01");
  const long lSeconds = static_cast<long>(std::floor(mView->previewXToSeconds(mView->mSelectionStart)));
  ASSERT_GT(lSeconds, 20);
  const std::string lPath = target("later.xls");
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
  lDialogs.answerProgressDialog();
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerOpenFile();
  sheetExport();
  const std::vector<std::string> lLines = lines(readFile(lPath));
  ASSERT_GE(lLines.size(), 2u);
  // Times count from the selection, so the date is the selection's, not the recording's.
  const std::string lDate =
      boost::posix_time::to_simple_string(striptest::recordingStart() + boost::posix_time::seconds(lSeconds));
  EXPECT_EQ(lLines[1].substr(lLines[1].size() - 20), lDate);
}

TEST_F(StripExportTest, SerialNumbersAreNeutralisedForSpreadsheets) {
  load(4, 4 * 8192, false, "=QM,42");
  setLength("0.05");
  setRate("8192");
  for (int lWhich = 0; lWhich < 2; ++lWhich) {
    const std::string lPath = target(lWhich ? "serial.xls" : "serial.txt");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(lPath));
    lDialogs.answerProgressDialog();
    lDialogs.answerMessageBox(wxOK);
    lDialogs.answerOpenFile();
    if (lWhich)
      sheetExport();
    else
      textExport();
    const std::vector<std::string> lLines = lines(readFile(lPath));
    ASSERT_GE(lLines.size(), 2u);
    EXPECT_EQ(lLines[1].substr(0, 9), "'=QM 42, ") << lLines[1];
  }
}
