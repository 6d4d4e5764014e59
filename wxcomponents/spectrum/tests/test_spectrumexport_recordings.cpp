// The spectrum exports of replayed recordings: byte-exact text and
// spreadsheet files in Hz and RPM for recordings of version 3 (no date
// fields) and version 4 (the device's start time, or "not-a-date-time"
// while nothing has set it).
#include "wxcomponents/oscilloscope/tests/support_timeexport.h"

#include "wxcomponents/widgets/exporttextwriter.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/tests/exportsource.h"

#include "rizazureva/acquisition/filequillmeterreader.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <fstream>
#include <string>

namespace {

using Source = spectest::ExportSource;

// A replayed recording of pVersion at 8192 samples/s; FFTs of 8 zero
// samples, so bins of 1024 Hz; spectra of bins 0 to 4.
struct Recording {
  // Builds everything both exports need: a replayed device with an open reader, a source of three
  // FFT units and a model of three spectrums. The units' input samples are all zero while the
  // spectrums carry made-up magnitudes, so an expected file shows which of the two a value came
  // from.
  Recording(std::uint16_t pVersion, const std::string& pName) : mDevice(boost::make_shared<FilePennix>()) {
    mPath = pName;
    mDevice->setPath(exporttest::writeRecording(pName, pVersion, 8192 * 2));
    mDevice->initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(mDevice->isValid());
    DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
    mSource.mWrapper =
        boost::make_shared<SensorDeviceWrapper>(lBuffers, mDevice, boost::shared_ptr<kvo::ProcessingUnitNetwork>());
    mReader = dynamic_cast<FilePennixReader*>(mDevice->getDeviceReader());
    EXPECT_NE(mReader, nullptr);
    // The expectation above records a failure without leaving the constructor, so a null reader
    // still has to be kept from being dereferenced here and in the destructor.
    if (mReader) {
      EXPECT_TRUE(mReader->open());
      EXPECT_TRUE(mReader->setPosition(std::uint64_t(5) * 8192));
    }
    mSetting = boost::make_shared<SpectrumViewSetting>();
    mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    // Both ends belong to the exported range: of the bins 0, 1024, 2048, 3072 and 4096 Hz, the
    // text rows keep the middle three.
    mSetting->RangeHz = kvo::Vector2<double>(1024.0, 3072.0);
    mSetting->setFFTSpectrumResolution(1024.0f);
    mModel.setSetting(mSetting);
    const boost::shared_ptr<Spectrums> lSpectrums = boost::make_shared<Spectrums>();
    const wchar_t* const lIds[] = {L"Velocity X", L"Velocity Y", L"Velocity Z"};
    for (int k = 0; k < 3; ++k) {
      mSource.mUnits[k].reset(new FFTUnit);
      mSource.mUnits[k]->setSampleNumber(8);
      mSource.mUnits[k]->getFFT().setSampleRate(8192.0f);
      for (int i = 0; i < 8; ++i) mSource.mUnits[k]->getInputSamples()[i] = 0.0f;
      boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
      lSpectrum->setId(lIds[k]);
      FFT<float>::Result lResult;
      for (int b = 0; b <= 4; ++b) {
        FFT<float>::FrequencyEntry lEntry;
        lEntry.Frequency = 1024.0f * static_cast<float>(b);
        // The magnitude tells axis and bin apart. Y (k = 1) at bin 2 gets 2 + 0.25 * 2 = 2.5, the
        // second value of the 2048 Hz row. Quarters are exact in binary, so the expected text
        // needs no rounding.
        lEntry.Magnitude = static_cast<float>(k + 1) + 0.25f * static_cast<float>(b);
        lResult.Frequencies.push_back(lEntry);
      }
      lSpectrum->getResultSink()->setSize(1);
      lSpectrum->getResultSink()->push_back(lResult);
      lSpectrums->addSpectrum(lSpectrum);
    }
    mModel.setSpectrums(lSpectrums);
  }
  // The body runs before the members are destroyed, so the device that handed out the raw reader
  // pointer still exists when the reader is closed.
  ~Recording() {
    if (mReader) mReader->close();
  }
  // Plans and writes anew on each call, so a test can change the unit or the start time between
  // two calls and see the effect. An empty string from the plan means success. The writer is
  // closed before the bytes are read back, as buffered text might otherwise be absent from the
  // file.
  std::string text() {
    SpectrumTextExport lPlan;
    EXPECT_EQ(planSpectrumTextExport(mModel, &mSource, lPlan), L"");
    kvo::ExportTextWriter lWriter;
    EXPECT_TRUE(lWriter.open(kvo::toUTF16(mPath + ".txt")));
    writeSpectrumTextExport(lWriter, lPlan);
    EXPECT_TRUE(lWriter.close());
    return exporttest::readBytes(mPath + ".txt");
  }
  // Unlike the text plan, this one takes the source alone and not the model, so the magnitudes and
  // the view setting of the fixture have no way into it.
  std::string sheet() {
    SpectrumSpreadsheetExport lPlan;
    EXPECT_EQ(planSpectrumSpreadsheetExport(&mSource, lPlan), L"");
    kvo::ExportTextWriter lWriter;
    EXPECT_TRUE(lWriter.open(kvo::toUTF16(mPath + ".xls")));
    writeSpectrumSpreadsheetExport(lWriter, lPlan);
    EXPECT_TRUE(lWriter.close());
    return exporttest::readBytes(mPath + ".xls");
  }
  // The resolution is given in the unit in use, so it changes together with it: 1024 Hz * 60 =
  // 61440 RPM. RangeHz stays in hertz and keeps selecting the same three bins.
  void useRpm() {
    mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
    mSetting->setFFTSpectrumResolution(61440.0f);
  }
  std::string mPath;
  boost::shared_ptr<FilePennix> mDevice;
  FilePennixReader* mReader = nullptr;
  Source mSource{L"mm/s"};
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  SpectrumModel mModel;
};

const char sTextColumns[] = "Velocity X[mm/s], Velocity Y[mm/s], Velocity Z[mm/s]\r\n";
const char sTextRowsHz[] = "1024, 1.25, 2.25, 3.25\r\n2048, 1.5, 2.5, 3.5\r\n3072, 1.75, 2.75, 3.75\r\n";
// The Hz rows with each frequency times 60, such as 3072 * 60 = 184320; the magnitudes do not
// depend on the unit.
const char sTextRowsRpm[] = "61440, 1.25, 2.25, 3.25\r\n122880, 1.5, 2.5, 3.5\r\n184320, 1.75, 2.75, 3.75\r\n";

}  // namespace

TEST(SpectrumRecordingExport, TextOfVersion3HasNoDateFieldsInHzAndRpm) {
  Recording f(3, "spectrum_v3.qmr");
  const std::string lHead = "Quillmeter S/N, SamplingRate [Samples/s], FullScale [g], Frequency Resolution";
  EXPECT_EQ(f.text(), lHead + " [Hz]\r\nQM0000077, 8192, 2, 1024\r\n\r\nFrequency [Hz], " + sTextColumns +
                          sTextRowsHz);
  f.useRpm();
  EXPECT_EQ(f.text(), lHead + " [RPM]\r\nQM0000077, 8192, 2, 61440\r\n\r\nFrequency [RPM], " + sTextColumns +
                          sTextRowsRpm);
}

TEST(SpectrumRecordingExport, TextOfVersion4CarriesTheDevicesStartTime) {
  Recording f(4, "spectrum_v4.qmr");
  const std::string lHead =
      "Quillmeter S/N, SamplingRate [Samples/s], FullScale [g], Frequency Resolution [Hz], Date and Time\r\n";
  // Nothing has set the replayed device's start time yet.
  EXPECT_EQ(f.text(), lHead + "QM0000077, 8192, 2, 1024, not-a-date-time\r\n\r\nFrequency [Hz], " + sTextColumns +
                          sTextRowsHz);
  // As the strip view keeps it: the recording's start plus the selection start.
  f.mDevice->setStartTime(boost::posix_time::time_from_string("2012-01-05 14:03:16"));
  f.useRpm();
  EXPECT_EQ(f.text(), "Quillmeter S/N, SamplingRate [Samples/s], FullScale [g], Frequency Resolution [RPM], Date and "
                      "Time\r\nQM0000077, 8192, 2, 61440, 2012-Jan-05 14:03:16\r\n\r\nFrequency [RPM], " +
                          std::string(sTextColumns) + sTextRowsRpm);
}

namespace {

// Builds the whole expected spreadsheet. The date arguments bring their own leading comma and
// space, so two empty strings give the layout without date fields.
std::string sheetBytes(const std::string& pDateHeader, const std::string& pDateValue) {
  std::string lBytes = "\r\n\r\n\r\n\r\n\r\n\r\n";
  lBytes += ",Quillmeter, SamplingRate, FullScale, Points, Bandwidth" + pDateHeader + "\r\n";
  lBytes += ",S/N QM0000077, 8192, 2, 8, 2500" + pDateValue + "\r\n";
  lBytes += "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  // The superscript two and the micro sign are single Latin-1 bytes, not UTF-8 sequences. A hex
  // escape takes in each hex digit that follows it, so a letter from a to f straight after one
  // would change the byte.
  lBytes +=
      "Sample, XA [m/s\xb2], YA [m/s\xb2], ZA [m/s\xb2], XV [mm/s], YV [mm/s], ZV [mm/s], XD [\xb5m], YD [\xb5m], "
      "ZD [\xb5m], Freq [Hz], Spectrum XA [m/s\xb2], Spectrum YA [m/s\xb2], Spectrum ZA [m/s\xb2], Spectrum XV "
      "[mm/s], Spectrum YV [mm/s], Spectrum ZV [mm/s], Spectrum XD [\xb5m], Spectrum YD [\xb5m], Spectrum ZD "
      "[\xb5m], \r\n";
  // f = 1024 i: rows 0 to 2 lie within the 2500 Hz band.
  const char* const lFrequencies[] = {"0", "1024", "2048"};
  // One row for each of the 8 input samples: the index and nine zeros for the time signals. Rows 0
  // to 2 add a frequency and nine spectrum zeros, rows 3 to 6 only a separator, and row 7 ends
  // without one.
  for (int i = 0; i < 8; ++i) {
    lBytes += std::to_string(i) + ", 0, 0, 0, 0, 0, 0, 0, 0, 0";
    if (i < 3)
      lBytes += std::string(", ") + lFrequencies[i] + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, ";
    else if (i < 7)
      lBytes += ", ";
    lBytes += "\r\n";
  }
  return lBytes;
}

}  // namespace

TEST(SpectrumRecordingExport, SpreadsheetOfVersion3HasNoDateFields) {
  Recording f(3, "spectrum_sheet_v3.qmr");
  EXPECT_EQ(f.sheet(), sheetBytes("", ""));
  // The X unit of the view does not reach the spreadsheet.
  f.useRpm();
  EXPECT_EQ(f.sheet(), sheetBytes("", ""));
}

TEST(SpectrumRecordingExport, SpreadsheetOfVersion4CarriesTheDevicesStartTime) {
  Recording f(4, "spectrum_sheet_v4.qmr");
  EXPECT_EQ(f.sheet(), sheetBytes(", Date and Time", ", not-a-date-time"));
  f.mDevice->setStartTime(boost::posix_time::time_from_string("2012-01-05 14:03:16"));
  f.useRpm();
  EXPECT_EQ(f.sheet(), sheetBytes(", Date and Time", ", 2012-Jan-05 14:03:16"));
}

// The fixture has initialised the device from a good header, so both plans can fail only by
// looking at the file again. The error arrives as a non-empty string while no writer has been
// opened.
TEST(SpectrumRecordingExport, ARecordingWhoseHeaderNoLongerReadsIsRefusedBeforeAnyFile) {
  Recording f(4, "spectrum_gone.qmr");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the plans run.
  std::ofstream("spectrum_gone.qmr", std::ios::trunc) << "not a recording";
  SpectrumTextExport lText;
  EXPECT_NE(planSpectrumTextExport(f.mModel, &f.mSource, lText), L"");
  SpectrumSpreadsheetExport lSheet;
  EXPECT_NE(planSpectrumSpreadsheetExport(&f.mSource, lSheet), L"");
}
