// The spectrum exports without a window: byte-exact files of both writers
// (Hz and RPM, a live device with its date), bins bounded to those held,
// plans refusing a missing source, device or spectra before any file, and
// serial numbers neutralised for spreadsheets.
#include "wxcomponents/oscilloscope/tests/fakedevice.h"
#include "wxcomponents/widgets/exporttextwriter.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/tests/exportsource.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <fstream>
#include <iterator>

namespace {

// The values reappear in the expected files: 8 samples per second, full scale 16, the upper
// frequency 3 as the bandwidth. The fixed start time keeps the date column the same on each run.
struct Device : public osctest::FakeDevice {
  Device() : osctest::FakeDevice(8.0f) {
    mSerialNumber = L"QM1234";
    mFullScale = 16.0;
    mFrequencyRange = kvo::Range<float>(0.0f, 3.0f);
    setStartTime(boost::posix_time::time_from_string("2018-01-05 14:03:07"));
  }
};

using Source = spectest::ExportSource;

// 8 samples at 8 per second: bins 0 to 4 of 1 Hz.
struct Fixture : public ::testing::Test {
  // Prepares three channels whose numbers reveal their origin. Samples alternate between 0 and k +
  // 1, and bin b of channel k has magnitude 10 * (k + 1) + b + 0.5, so 23.5 can only be bin 3 of
  // the second channel. The halves are exact in float and print without rounding noise.
  void SetUp() override {
    mDevice = boost::make_shared<Device>();
    mSource.mWrapper = osctest::makeWrapper(mDevice);
    mModel.reset(new SpectrumModel);
    mSetting = boost::make_shared<SpectrumViewSetting>();
    mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    mSetting->RangeHz = kvo::Vector2<double>(1.0, 3.0);
    mSetting->setFFTSpectrumResolution(1.0f);
    mModel->setSetting(mSetting);
    mSpectrums = boost::make_shared<Spectrums>();
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Custom"};
    for (int k = 0; k < 3; ++k) {
      mSource.mUnits[k].reset(new FFTUnit);
      mSource.mUnits[k]->setSampleNumber(8);
      mSource.mUnits[k]->getFFT().setSampleRate(8.0f);
      for (int i = 0; i < 8; ++i) mSource.mUnits[k]->getInputSamples()[i] = static_cast<float>((k + 1) * (i % 2));
      boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
      lSpectrum->setId(lIds[k]);
      FFT<float>::Result lResult;
      for (int b = 0; b <= 4; ++b) {
        FFT<float>::FrequencyEntry lEntry;
        lEntry.Frequency = static_cast<float>(b);
        lEntry.Magnitude = static_cast<float>(10 * (k + 1) + b) + 0.5f;
        lResult.Frequencies.push_back(lEntry);
      }
      lSpectrum->getResultSink()->setSize(2);
      lSpectrum->getResultSink()->push_back(lResult);
      mSpectrums->addSpectrum(lSpectrum);
    }
    mModel->setSpectrums(mSpectrums);
    // A random name keeps tests that run at the same time from overwriting each other's file.
    mPath = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("spectrum-%%%%%%.txt")).string();
  }
  // Removing a file that does not exist is no error, so tests that stop at the plan need no
  // special handling.
  void TearDown() override { boost::filesystem::remove(mPath); }
  // The writer is closed before the file is read back, since text still buffered would otherwise
  // be absent from the comparison.
  std::string write(const SpectrumTextExport& pPlan) {
    kvo::ExportTextWriter lWriter;
    EXPECT_TRUE(lWriter.open(kvo::toUTF16(mPath)));
    writeSpectrumTextExport(lWriter, pPlan);
    EXPECT_TRUE(lWriter.close());
    return read();
  }
  std::string read() {
    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would turn them into
    // single line feeds and hide a wrong line ending.
    std::ifstream lFile(mPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
  }
  boost::shared_ptr<Device> mDevice;
  Source mSource;
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  std::string mPath;
};

}  // namespace

// An empty string from the plan means success, any other text is the reason for refusal. The range
// of 1 to 3 Hz includes both ends, so bins 0 and 4 are left out. The units are single bytes, \xb2
// being the superscript two.
TEST_F(Fixture, TextExportBytesInHz) {
  SpectrumTextExport lPlan;
  ASSERT_EQ(planSpectrumTextExport(*mModel, &mSource, lPlan), L"");
  const std::string lExpected =
      "Quillmeter S/N, SamplingRate [Samples/s], FullScale [g], Frequency Resolution [Hz], Date and Time\r\n"
      "QM1234, 8, 16, 1, 2018-Jan-05 14:03:07\r\n"
      "\r\n"
      "Frequency [Hz], Acceleration X[m/s\xb2], Acceleration Y[m/s\xb2], [m/s\xb2]\r\n"
      "1, 11.5, 21.5, 31.5\r\n"
      "2, 12.5, 22.5, 32.5\r\n"
      "3, 13.5, 23.5, 33.5\r\n";
  EXPECT_EQ(write(lPlan), lExpected);
}

// RangeHz stays in Hz whatever unit is displayed. With 60 RPM per bin, 3 Hz is bin 3, and the
// upper limit of 2500 Hz is cut to the last bin held, 4. That leaves two rows, printed as 3 * 60 =
// 180 and 4 * 60 = 240.
TEST_F(Fixture, TextExportInRpmAndBinsBoundedToThoseHeld) {
  mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  mSetting->setFFTSpectrumResolution(60.0f);
  mSetting->RangeHz = kvo::Vector2<double>(3.0, 2500.0);  // far past bin 4
  SpectrumTextExport lPlan;
  ASSERT_EQ(planSpectrumTextExport(*mModel, &mSource, lPlan), L"");
  EXPECT_EQ(lPlan.mRows, 2u);
  const std::string lText = write(lPlan);
  EXPECT_NE(lText.find("Frequency Resolution [RPM]"), std::string::npos);
  EXPECT_NE(lText.find("\r\nFrequency [RPM], "), std::string::npos);
  EXPECT_NE(lText.find("\r\n180, 13.5, 23.5, 33.5\r\n240, 14.5, 24.5, 34.5\r\n"), std::string::npos);
  // An upper bound below the lower one: the header lines only.
  mSetting->RangeHz = kvo::Vector2<double>(3.0, 1.0);
  ASSERT_EQ(planSpectrumTextExport(*mModel, &mSource, lPlan), L"");
  EXPECT_EQ(lPlan.mRows, 0u);
}

// Each case removes one thing from a working set-up. Copies of the source are altered so that
// mSource stays complete for the next case, whereas the spectrum is erased from the shared
// container for good.
TEST_F(Fixture, PlansRefuseWhatIsMissing) {
  SpectrumTextExport lPlan;
  EXPECT_NE(planSpectrumTextExport(*mModel, nullptr, lPlan), L"");
  Source lNoDevice = mSource;
  lNoDevice.mWrapper.reset();
  EXPECT_NE(planSpectrumTextExport(*mModel, &lNoDevice, lPlan), L"");
  SpectrumSpreadsheetExport lSheet;
  EXPECT_NE(planSpectrumSpreadsheetExport(&lNoDevice, lSheet), L"");
  mSpectrums->mSpectrums.erase(L"Custom");
  EXPECT_NE(planSpectrumTextExport(*mModel, &mSource, lPlan), L"");
  Source lNoUnit = mSource;
  lNoUnit.mUnits[2].reset();
  EXPECT_NE(planSpectrumSpreadsheetExport(&lNoUnit, lSheet), L"");
}

TEST_F(Fixture, SpreadsheetRowsStopTheSpectrumAtTheBandwidth) {
  SpectrumSpreadsheetExport lPlan;
  ASSERT_EQ(planSpectrumSpreadsheetExport(&mSource, lPlan), L"");
  kvo::ExportTextWriter lWriter;
  ASSERT_TRUE(lWriter.open(kvo::toUTF16(mPath)));
  writeSpectrumSpreadsheetExport(lWriter, lPlan);
  ASSERT_TRUE(lWriter.close());
  const std::string lText = read();
  std::vector<std::string> lLines;
  std::size_t lStart = 0;
  // Splits at CR LF and ignores anything after the last one, so the line count below also requires
  // the final row to be terminated.
  for (std::size_t lEnd; (lEnd = lText.find("\r\n", lStart)) != std::string::npos; lStart = lEnd + 2)
    lLines.push_back(lText.substr(lStart, lEnd - lStart));
  // 16 lines of header, with the column titles at index 15, are followed by one row for each of
  // the 8 samples.
  ASSERT_EQ(lLines.size(), 16u + 8u);
  EXPECT_EQ(lLines[6], ",Quillmeter, SamplingRate, FullScale, Points, Bandwidth, Date and Time");
  EXPECT_EQ(lLines[7], ",S/N QM1234, 8, 16, 8, 3, 2018-Jan-05 14:03:07");
  EXPECT_EQ(lLines[15].substr(0, 17), "Sample, XA [m/s\xb2]");
  EXPECT_NE(lLines[15].find("XD [\xb5m]"), std::string::npos);
  // Counts separators plus one, so a row ending in a separator shows one field more than it has
  // values.
  auto lFields = [](const std::string& pLine) { return std::count(pLine.begin(), pLine.end(), ',') + 1; };
  // f = i Hz: rows 0 to 3 carry 20 values and a trailing separator.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lLines[16 + i].substr(0, 3), std::to_string(i) + ", ") << i;
    EXPECT_EQ(lFields(lLines[16 + i]), 21) << i;
  }
  EXPECT_EQ(lLines[16 + 1].substr(0, 9), "1, 1, 2, ");
  // From 4 Hz on the rows are past the bandwidth of 3 and carry just the sample index and the nine
  // signal values, 10 in all, plus the empty field after the trailing separator.
  for (int i = 4; i < 7; ++i) EXPECT_EQ(lFields(lLines[16 + i]), 11) << i;  // ends with ", "
  EXPECT_EQ(lFields(lLines[23]), 10);                                           // the last row ends after ZD
}

// lTime starts out as not-a-date-time, so the comparison also proves that the function filled it
// from the device's start time.
TEST(SpectrumExport, LiveDevicesAlwaysHaveADate) {
  Device lDevice;
  boost::posix_time::ptime lTime;
  EXPECT_TRUE(spectrumExportDate(lDevice, lTime));
  EXPECT_EQ(boost::posix_time::to_simple_string(lTime), "2018-Jan-05 14:03:07");
}
