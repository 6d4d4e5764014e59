// The text and spreadsheet exports' files: golden files for a live device
// and replayed recordings of version 3 and 4, block means, row counts,
// unknown and short tracks, the spreadsheet's header, rows and spectra.
#include "wxcomponents/oscilloscope/tests/support_timeexport.h"

#include "wxcomponents/oscilloscope/timeexport.h"
#include "wxcomponents/widgets/exporttextwriter.h"

#include "rizazureva/acquisition/filequillmeterreader.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <sstream>

using exporttest::LiveDevice;
using exporttest::readBytes;
using osctest::makeModel;
using osctest::makeTrack;
using osctest::ramp;

namespace {

// Runs the text and spreadsheet exports from a model to a file on disk and checks the bytes that
// come out. Both exports work in two steps: a plan function checks model and selection and returns
// a message, empty on success, and a write function then fills an opened writer from the plan. The
// fixtures supply a live device, a replayed recording and a set of sines with known spectra. Files
// go to the working directory and are compared with golden files or split into lines and fields.
typedef boost::shared_ptr<TrackT<float>> TrackPtr;

// Writes the text export of the model into pName and answers its bytes.
std::string textExport(OscilloscopeModel& rModel, SensorDevice& rDevice, float pRate, const std::string& pName,
                       kvo::TimeTextExport* pPlan = nullptr) {
  kvo::TimeTextExport lPlan;
  // The plan has to come first, because the writer takes its range and block size from it.
  EXPECT_EQ(kvo::planTimeTextExport(rModel, &rDevice, pRate, lPlan), L"");
  kvo::ExportTextWriter lWriter;
  EXPECT_TRUE(lWriter.open(kvo::toUTF16(pName)));
  kvo::writeTimeTextExport(lWriter, rModel, rDevice, lPlan);
  // The file must be closed before it is read back, or buffered text could still be missing from
  // it.
  EXPECT_TRUE(lWriter.close());
  if (pPlan) *pPlan = lPlan;
  return readBytes(pName);
}

// Both sides are read in binary, so line endings count too. A golden file that cannot be opened
// reads as empty text and makes the comparison fail.
void expectGolden(const std::string& pBytes, const std::string& pGolden) {
  EXPECT_EQ(pBytes, readBytes(exporttest::goldenPath(pGolden))) << "golden file " << pGolden;
}

std::vector<std::string> splitLines(const std::string& pBytes) {
  std::vector<std::string> lLines;
  std::size_t lStart = 0;
  // Cuts only at CR LF and keeps empty lines. A line without its ending is left over and caught by
  // the check after the loop.
  for (std::size_t lEnd; (lEnd = pBytes.find("\r\n", lStart)) != std::string::npos; lStart = lEnd + 2)
    lLines.push_back(pBytes.substr(lStart, lEnd - lStart));
  EXPECT_EQ(lStart, pBytes.size()) << "text after the last CR LF";
  return lLines;
}

// Three tracks at 1000 samples/s: a ramp, an unknown id, a short track.
struct LiveFixture {
  LiveFixture() : mDevice(boost::make_shared<LiveDevice>(1000.0f, 500.0f)) {
    const TrackPtr lX = makeTrack(L"Acceleration X", mDevice, 64, ramp(30));
    lX->setMeasureUnit(L"m/s\u00b2");
    std::vector<float> lTenths(30);
    for (std::size_t i = 0; i < lTenths.size(); ++i) lTenths[i] = 0.1f * static_cast<float>(i);
    const TrackPtr lCustom = makeTrack(L"Custom", mDevice, 64, lTenths);
    lCustom->setMeasureUnit(L"g");
    // This track ends at index 11, so it covers only part of the selected samples 5 to 14.
    const TrackPtr lShort = makeTrack(L"Module XY", mDevice, 64, ramp(12, 100.0f));
    lShort->setMeasureUnit(L"m/s\u00b2");
    mModel = makeModel({lX, lCustom, lShort});
    // Samples 5 to 14 of 30.
    mModel->setStartSelection(-0.024);
    // An index is 29 + time x 1000: -0.024 gives 5 and -0.015 gives 14, which makes 10 samples
    // with both ends counted.
    mModel->setEndSelection(-0.015);
  }
  boost::shared_ptr<LiveDevice> mDevice;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

}  // namespace

TEST(TimeTextExport, LiveDeviceNeverRecordedBlockMeansUnknownAndShortTracks) {
  LiveFixture f;
  kvo::TimeTextExport lPlan;
  const std::string lBytes = textExport(*f.mModel, *f.mDevice, 400.0f, "text_live.txt", &lPlan);
  // K = 1000 / 400 = 2.5 rounded away from zero; 10 samples give 3 rows.
  EXPECT_EQ(lPlan.mStart, 5u);
  EXPECT_EQ(lPlan.mLength, 10u);
  EXPECT_EQ(lPlan.mBlock, 3u);
  // Rows are made of whole blocks only: samples 5 to 7, 8 to 10 and 11 to 13. Sample 14 is left
  // out.
  EXPECT_EQ(lPlan.mRows, 3u);
  expectGolden(lBytes, "text_live.txt");
}

TEST(TimeTextExport, RatesAndSelectionsGiveBlocksRowsOrAMessage) {
  struct Case {
    float mRate;
    double mStart, mEnd;
    std::uint32_t mBlock, mRows;  // 0 rows and block: refused
  };
  const float lNaN = std::numeric_limits<float>::quiet_NaN();
  // The block is 1000 / rate, rounded, and the rows are the selected samples divided by it without
  // remainder. At rate 10 the block is 100, which is more than the 10 samples, so there are no
  // rows but also no message. At 2001 the quotient is just below 0.5 and rounds to 0, which is
  // refused.
  const Case lCases[] = {
      {1000.0f, -0.024, -0.015, 1, 10},  // K = 1: every sample a row
      {10.0f, -0.024, -0.015, 100, 0},   // P < K: no rows
      {0.0f, -0.029, 0.0, 1000, 0},      // rate 0 counts as 1
      {-5.0f, -0.029, 0.0, 1000, 0},
      {lNaN, -0.029, 0.0, 1000, 0},
      {2000.0f, -0.024, -0.015, 1, 10},  // 0.5 rounds up to 1
      {2001.0f, -0.024, -0.015, 0, 0},   // more than twice the sample rate
  };
  for (const Case& c : lCases) {
    LiveFixture f;
    f.mModel->setStartSelection(c.mStart);
    f.mModel->setEndSelection(c.mEnd);
    kvo::TimeTextExport lPlan;
    const std::wstring lMessage = kvo::planTimeTextExport(*f.mModel, f.mDevice.get(), c.mRate, lPlan);
    // A refused case gives no usable plan, so only its message is compared.
    if (c.mBlock == 0) {
      EXPECT_EQ(lMessage, L"The output rate must not be more than twice the sample rate.") << c.mRate;
      continue;
    }
    EXPECT_EQ(lMessage, L"") << c.mRate;
    EXPECT_EQ(lPlan.mBlock, c.mBlock) << c.mRate;
    EXPECT_EQ(lPlan.mRows, c.mRows) << c.mRate;
  }
}

TEST(TimeTextExport, NothingToExportIsToldBeforeAnyFile) {
  LiveFixture f;
  kvo::TimeTextExport lPlan;
  const std::wstring lNoData = L"There is nothing to export: the view has no tracks or no device.";
  const std::wstring lNoSelection = L"There is no valid selection to export.";
  // A missing device and a model without tracks give the same message.
  EXPECT_EQ(kvo::planTimeTextExport(*f.mModel, nullptr, 1.0f, lPlan), lNoData);
  OscilloscopeModel lEmpty;
  EXPECT_EQ(kvo::planTimeTextExport(lEmpty, f.mDevice.get(), 1.0f, lPlan), lNoData);
  f.mModel->removeSelection();
  EXPECT_EQ(kvo::planTimeTextExport(*f.mModel, f.mDevice.get(), 1.0f, lPlan), lNoSelection);
  // A selection that is missing altogether is treated like one that has been removed.
  f.mModel->setSelection(boost::shared_ptr<OscilloscopeSelection>());
  EXPECT_EQ(kvo::planTimeTextExport(*f.mModel, f.mDevice.get(), 1.0f, lPlan), lNoSelection);
  // A selection of times the selected track no longer holds.
  LiveFixture g;
  // Set on the selection itself, because the model's setters would clamp these times to the data
  // and make the selection valid.
  g.mModel->getSelection()->setStartTime(-5.0);
  g.mModel->getSelection()->setEndTime(-4.0);
  EXPECT_EQ(kvo::planTimeTextExport(*g.mModel, g.mDevice.get(), 1.0f, lPlan), lNoSelection);
}

namespace {

// A replayed recording of pVersion; tracks of 3 s of samples.
struct RecordingFixture {
  RecordingFixture(std::uint16_t pVersion, const std::string& pName)
      : mDevice(boost::make_shared<FilePennix>()) {
    // The file must exist and its path must be set before the header is read from it. 8192 x 12
    // packets leave room for the replay position used below.
    mDevice->setPath(exporttest::writeRecording(pName, pVersion, 8192 * 12));
    mDevice->initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(mDevice->isValid());
    mRate = mDevice->getSampleRate();
    const std::size_t n = static_cast<std::size_t>(mRate) * 3;
    // No decoded buffers are passed on, since the tracks below get their samples directly.
    DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
    // Both tracks share this wrapper and so belong to the same device.
    const auto lWrapper =
        boost::make_shared<SensorDeviceWrapper>(lBuffers, mDevice, boost::shared_ptr<kvo::ProcessingUnitNetwork>());
    TrackPtr lX(new TrackT<float>), lY(new TrackT<float>);
    lX->setId(L"Acceleration X");
    lX->setSamples(osctest::makeBuffer(n, ramp(n)));
    lX->setSensorDeviceWrapper(lWrapper);
    lX->setMeasureUnit(L"m/s\u00b2");
    lY->setId(L"Acceleration Y");
    // A constant track keeps each block mean at 0.25, whatever the block size.
    lY->setSamples(osctest::makeBuffer(n, std::vector<float>(n, 0.25f)));
    lY->setSensorDeviceWrapper(lWrapper);
    lY->setMeasureUnit(L"m/s\u00b2");
    mModel = makeModel({lX, lY});
    mModel->setStartSelection(-1.5);
    mModel->setEndSelection(-1.0);
    // The reader belongs to the device, and mDevice keeps it alive. The cast gives null if the
    // device has another kind of reader, which is why the destructor checks the pointer.
    mReader = dynamic_cast<FilePennixReader*>(mDevice->getDeviceReader());
    EXPECT_NE(mReader, nullptr);
  }
  ~RecordingFixture() {
    // The destructor's body runs before the members are released, so the reader still exists here.
    if (mReader) mReader->close();
  }
  boost::shared_ptr<FilePennix> mDevice;
  FilePennixReader* mReader = nullptr;
  float mRate = 0.0f;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

}  // namespace

TEST(TimeTextExport, Version4RecordingDatesByReplayPositionAndSelectionStart) {
  RecordingFixture f(4, "rec_v4.qmr");
  // The replay position below is worked out from this rate, so the test stops if the rate differs.
  ASSERT_EQ(f.mRate, 8192.0f);
  ASSERT_TRUE(f.mReader->open());
  // 10 s replayed; the selection starts 1.5 s before the newest sample.
  ASSERT_TRUE(f.mReader->setPosition(std::uint64_t(5) * 8192 * 10));
  kvo::TimeTextExport lPlan;
  const std::string lBytes = textExport(*f.mModel, *f.mDevice, 10.0f, "text_v4.txt", &lPlan);
  // 8192 / 10 = 819.2 is rounded to 819.
  EXPECT_EQ(lPlan.mBlock, 819u);
  expectGolden(lBytes, "text_v4.txt");
  // The recording started at 14:03:07. Adding 10 s of replay and going back 1.5 s to the selection
  // start gives 14:03:15.5, which appears as 14:03:16.
  EXPECT_NE(lBytes.find("2012-Jan-05 14:03:16\r\n"), std::string::npos);
}

TEST(TimeTextExport, Version3RecordingHasNoDateFields) {
  RecordingFixture f(3, "rec_v3.qmr");
  ASSERT_TRUE(f.mReader->open());
  // The whole file is compared, so a date in the header line or among the values would show.
  expectGolden(textExport(*f.mModel, *f.mDevice, 10.0f, "text_v3.txt"), "text_v3.txt");
}

TEST(TimeTextExport, ARecordingWhoseHeaderNoLongerReadsIsExportedWithoutDate) {
  RecordingFixture f(4, "rec_gone.qmr");
  // The fixture has already read the header, so rate and tracks remain while the file no longer
  // holds a header to read again. The temporary stream closes at the end of the statement, which
  // puts the text on disk before the export starts.
  std::ofstream("rec_gone.qmr", std::ios::trunc) << "not a recording";
  const std::vector<std::string> lLines = splitLines(textExport(*f.mModel, *f.mDevice, 10.0f, "text_gone.txt"));
  // The lines are indexed next, so too short a file has to end the test here.
  ASSERT_GE(lLines.size(), 2u);
  EXPECT_EQ(lLines[0], "Quillmeter S/N, SamplingRate, FullScale, Points");
  EXPECT_EQ(lLines[1].find("Date"), std::string::npos);
  boost::posix_time::ptime lTime;
  EXPECT_FALSE(kvo::exportDate(f.mDevice.get(), -1.0, lTime));
}

// ---------------------------------------------------------------- spreadsheet

namespace {

// 1024 samples/s, band 300 Hz; X a 64 Hz sine of amplitude 2, Y a 128 Hz
// sine of amplitude 1, Z 0.5; 64 samples selected.
struct SheetFixture {
  explicit SheetFixture(std::size_t pZSamples = 256) : mDevice(boost::make_shared<LiveDevice>(1024.0f, 300.0f)) {
    // Kept as a member so that a test can compare the written rows with the source values.
    mX = osctest::sine(256, 64.0, 1024.0, 2.0);
    const TrackPtr lX = makeTrack(L"Acceleration X", mDevice, 256, mX);
    const TrackPtr lY = makeTrack(L"Acceleration Y", mDevice, 256, osctest::sine(256, 128.0, 1024.0, 1.0));
    const TrackPtr lZ = makeTrack(L"Acceleration Z", mDevice, 256, std::vector<float>(pZSamples, 0.5f));
    mModel = makeModel({lX, lY, lZ});
    mModel->setStartSelection(-127.0 / 1024.0);  // sample 128
    // Samples 128 to 191 are 64 in number, so the spectrum's bins are 1024 / 64 = 16 Hz apart.
    // Both sines then fall exactly on a bin, 64 Hz on 4 and 128 Hz on 8.
    mModel->setEndSelectionFromSample(191);
  }
  std::string write(const std::string& pName) {
    kvo::SpreadsheetExport lPlan;
    EXPECT_EQ(kvo::planSpreadsheetExport(*mModel, lPlan), L"");
    EXPECT_EQ(lPlan.mStart, 128u);
    EXPECT_EQ(lPlan.mCount, 64u);
    kvo::ExportTextWriter lWriter;
    EXPECT_TRUE(lWriter.open(kvo::toUTF16(pName)));
    kvo::writeSpreadsheetExport(lWriter, *mModel, lPlan);
    EXPECT_TRUE(lWriter.close());
    return readBytes(pName);
  }
  std::vector<float> mX;
  boost::shared_ptr<LiveDevice> mDevice;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

std::vector<std::string> fields(const std::string& pLine) {
  std::vector<std::string> lFields;
  std::size_t lStart = 0;
  for (std::size_t lEnd; (lEnd = pLine.find(", ", lStart)) != std::string::npos; lStart = lEnd + 2)
    lFields.push_back(pLine.substr(lStart, lEnd - lStart));
  // The rest is added even when it is empty. A line that ends with a separator therefore has one
  // more, empty field: "1, 2, " gives three fields. The row checks rely on this to see the closing
  // separator.
  lFields.push_back(pLine.substr(lStart));
  return lFields;
}

}  // namespace

TEST(SpreadsheetExport, HeaderBytesRowEndingsAndLineCount) {
  SheetFixture f;
  const std::string lBytes = f.write("sheet.txt");
  const std::vector<std::string> lLines = splitLines(lBytes);
  ASSERT_EQ(lLines.size(), 16u + 64u);
  std::string lHeader;
  // The split removed the line endings, so they are put back before the comparison with the golden
  // bytes.
  for (std::size_t i = 0; i < 16; ++i) lHeader += lLines[i] + "\r\n";
  expectGolden(lHeader, "sheet_header.txt");
  // fi = i x 16 Hz: rows 0 to 18 carry the spectrum part and end with ", ".
  for (std::size_t i = 0; i < 64; ++i) {
    const std::string& rRow = lLines[16 + i];
    const std::vector<std::string> lFields = fields(rRow);
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(lFields[0], std::to_string(i));
    // Row i shows sample 128 + i, the selection's first sample being row 0.
    EXPECT_EQ(lFields[1], kvo::ExportTextWriter::formatNumber(f.mX[128 + i]));
    EXPECT_EQ(lFields[3], "0.5");
    // Row 18 stands for 288 Hz, and row 19 at 304 Hz would lie above the device's band of 300 Hz.
    if (i <= 18) {
      ASSERT_EQ(lFields.size(), 21u);  // 20 columns and the closing separator
      EXPECT_EQ(lFields[10], kvo::ExportTextWriter::formatNumber(static_cast<float>(i) / 64.0f * 1024.0f));
      EXPECT_EQ(lFields[20], "");
    } else if (i < 63) {
      ASSERT_EQ(lFields.size(), 11u);
      EXPECT_EQ(lFields[10], "");
    } else {
      EXPECT_EQ(lFields.size(), 10u);  // the last row ends after its tenth value
    }
  }
  // The acceleration spectra peak at their sines' bins (64 Hz: 4, 128 Hz: 8).
  const float lXPeak = std::stof(fields(lLines[16 + 4])[11]);
  const float lYPeak = std::stof(fields(lLines[16 + 8])[12]);
  EXPECT_NEAR(lXPeak, 2.0f, 0.05f);
  EXPECT_NEAR(lYPeak, 1.0f, 0.05f);
  // Bin 6 is two bins away from the X peak, and a sine that fits the selection in whole cycles
  // leaves almost nothing there.
  EXPECT_LT(std::fabs(std::stof(fields(lLines[16 + 6])[11])), 0.01f);
}

TEST(SpreadsheetExport, AShortTrackLeavesItsCellsEmpty) {
  // Z holds samples 0 to 149 and so still has the first 22 selected ones. Its cells are empty even
  // in row 0, because a track has to cover the whole selection to be written.
  SheetFixture f(150);  // Z ends before the selection does
  const std::vector<std::string> lLines = splitLines(f.write("sheet_short.txt"));
  ASSERT_EQ(lLines.size(), 80u);
  const std::vector<std::string> lRow = fields(lLines[16]);
  ASSERT_EQ(lRow.size(), 21u);
  // These are the Z cells, the last column of each group of three; columns 0, 10 and 20 are the
  // row number, the frequency and the closing empty field.
  for (std::size_t c : {3u, 6u, 9u, 13u, 16u, 19u}) EXPECT_EQ(lRow[c], "") << c;
  EXPECT_NE(lRow[2], "");
}

TEST(SpreadsheetExport, MissingTracksDeviceOrSelectionAreToldBeforeAnyFile) {
  const std::wstring lTracks =
      L"The spreadsheet export needs the tracks \"Acceleration X\", \"Acceleration Y\" and \"Acceleration Z\" of a "
      L"device.";
  kvo::SpreadsheetExport lPlan;
  {
    SheetFixture f;
    // The track is still there with its samples, but without a device it counts as missing.
    f.mModel->getTracks()->findTrack(L"Acceleration X")->setSensorDeviceWrapper(nullptr);
    EXPECT_EQ(kvo::planSpreadsheetExport(*f.mModel, lPlan), lTracks);
  }
  {
    const auto lDevice = boost::make_shared<LiveDevice>(1024.0f, 300.0f);
    const auto lModel = makeModel({makeTrack(L"Acceleration X", lDevice, 64, ramp(64)),
                                   makeTrack(L"Acceleration Y", lDevice, 64, ramp(64))});
    EXPECT_EQ(kvo::planSpreadsheetExport(*lModel, lPlan), lTracks);
  }
  {
    SheetFixture f;
    f.mModel->removeSelection();
    EXPECT_EQ(kvo::planSpreadsheetExport(*f.mModel, lPlan), L"There is no valid selection to export.");
  }
  // The tracks are checked before the selection, so an empty model gets the message about the
  // tracks.
  OscilloscopeModel lEmpty;
  EXPECT_EQ(kvo::planSpreadsheetExport(lEmpty, lPlan), lTracks);
}

// ------------------------------------------------------------ serial numbers

TEST(TimeExports, SerialNumbersAreNeutralisedInBothFiles) {
  struct Case {
    const wchar_t* mSerial;
    const char* mWritten;
  };
  // A serial number that starts with =, +, - or @ gets a leading apostrophe, so a spreadsheet
  // program takes it as text and not as a formula. Quotes, commas, CR and LF each become a space,
  // since a comma would add a field and a line break a line. CR LF therefore leaves two spaces: "A
  // B  C".
  const Case lCases[] = {{L"QM0000042", "QM0000042"},
                         {L"=HYPERLINK(\"x\")", "'=HYPERLINK( x )"},
                         {L"+1", "'+1"},
                         {L"-2", "'-2"},
                         {L"@A", "'@A"},
                         {L"A,B\r\nC", "A B  C"}};
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mWritten);
    LiveFixture lText;
    lText.mDevice->setSerialNumber(rCase.mSerial);
    const std::vector<std::string> lTextLines = splitLines(textExport(*lText.mModel, *lText.mDevice, 400.0f,
                                                                      "text_serial.txt"));
    ASSERT_EQ(lTextLines.size(), 7u);  // two header lines, a blank one, the column header, three rows
    // The line is cut before the output rate, 400, which follows the serial number. If that
    // separator is missing, the whole line is compared and the check fails.
    EXPECT_EQ(lTextLines[1].substr(0, lTextLines[1].find(", 400")), rCase.mWritten);
    SheetFixture lSheet;
    lSheet.mDevice->setSerialNumber(rCase.mSerial);
    const std::vector<std::string> lSheetLines = splitLines(lSheet.write("sheet_serial.txt"));
    ASSERT_EQ(lSheetLines.size(), 16u + 64u);
    // In the spreadsheet the serial number follows the text S/N in its cell, and the apostrophe
    // still stands directly before the number.
    EXPECT_EQ(lSheetLines[7].substr(0, lSheetLines[7].find(", 1024")), std::string(",S/N ") + rCase.mWritten);
  }
}
