/*
 * Exercises an FFTUnit wired into a small network: a source pushes sine blocks into its "in"
 * channel and a collector keeps the spectra that leave "out". The fixture gives the unit its rate
 * and block length, then connects both sides; tests either send data and read the collected
 * spectra or call canProcess and process by hand. Settings reach the unit through its setters,
 * through connected controls or through an XML archive. The checks follow what each route does to
 * the running average, the transform buffers and the queued output, which are separate pieces of
 * state.
 */
#include "rizazureva/processing/fftunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using units_test::Collector;
using units_test::Source;
using units_test::sine;

typedef FFT<float>::Result Spectrum;

// Length and rate are equal, so lines lie 1024 / 1024 = 1 Hz apart and a sine of a whole frequency
// fills whole periods of a block. The tight magnitude tolerances depend on that; changing either
// value also moves kBin.
const unsigned int kN = 1024;
const double kRate = 1024.0;
const unsigned int kBin = 100;  // 100 Hz at 1 Hz per line

std::string save(const FFTUnit& pUnit) {
  std::ostringstream lStream;
  {
    // The inner scope ends the archive first, because its destructor writes the closing tags that
    // str() must include.
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("FFTUnit", pUnit);
  }
  return lStream.str();
}

void load(const std::string& pText, FFTUnit& rUnit) {
  std::istringstream lStream(pText);
  boost::archive::xml_iarchive lArchive(lStream);
  lArchive >> boost::serialization::make_nvp("FFTUnit", rUnit);
}

void replaceAll(std::string& rText, const std::string& pFrom, const std::string& pTo) {
  // The search resumes after the inserted text, so a replacement that contains pFrom is not
  // replaced again. A text without pFrom stays as it is, with no error.
  for (std::size_t lPos = rText.find(pFrom); lPos != std::string::npos; lPos = rText.find(pFrom, lPos + pTo.size()))
    rText.replace(lPos, pFrom.size(), pTo);
}

// Never consumes.
class Idle : public kvo::ProcessingUnit {
 public:
  Idle() : mIn(L"in", this) {}
  // Refusing every block leaves the data queued in the upstream output channel, where a test can
  // count it.
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  void reset() override {}
  void resetOutputs() override {}
  kvo::InCh<Spectrum, CircularBuffer> mIn;
};

class FFTUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setSampleRate(kRate);
    mUnit.setSampleNumber(kN);
    mUnit.resizeOutputBuffer(64);
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, L"x", &mUnit, L"in"));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out", &mSpectra, L"in"));
  }
  void TearDown() override {
    // Links are cut from the downstream end while all units are still alive. mIdle is not handled
    // here, so a test that connects it must disconnect it itself.
    mSpectra.disconnectInputs();
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }
  kvo::InputChannel* in() { return mUnit.getInputChannel(L"in"); }
  // The source's record for this one connection, which canProcess and process take as their second
  // argument when a test calls them directly.
  InputChannelData* data() { return mSource.mOut[0].getInputChannelData(in()); }
  // at() throws if fewer spectra arrived than expected, instead of reading past the end.
  float magnitudeOfSent(std::size_t pIndex) const { return mSpectra.mItems.at(pIndex).Frequencies.at(kBin).Magnitude; }

  Source mSource;
  FFTUnit mUnit;
  Collector<Spectrum> mSpectra;
  Idle mIdle;
};

TEST_F(FFTUnitTest, ChannelsControlsAndDefaults) {
  FFTUnit lUnit;
  ASSERT_EQ(lUnit.getInputChannels().size(), 1u);
  ASSERT_EQ(lUnit.getOutputChannels().size(), 1u);
  EXPECT_EQ(lUnit.getInputChannels()[0]->getId(), L"in");
  EXPECT_EQ(lUnit.getOutputChannels()[0]->getId(), L"out");
  const wchar_t* kControls[] = {L"SampleNumber", L"LastSpectrumWeight", L"PeakMode", L"WindowingFunction"};
  ASSERT_EQ(lUnit.getInputControls().size(), 4u);
  // The order of the controls is checked as well as their names, and the size assertion above
  // keeps the indexing in range.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lUnit.getInputControls()[i]->getId(), kControls[i]);
  EXPECT_EQ(lUnit.getPeakMode(), kvo::PeakModeType::sPeak);
  EXPECT_EQ(lUnit.getWindowingFunction(), kvo::WindowingFunction::sRectangular);
  EXPECT_EQ(lUnit.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sAmplitude);
  EXPECT_EQ(lUnit.getLastSpectrumWeight(), 1.0f);
  EXPECT_FALSE(lUnit.getFFT().hasBuffers());
  // Both spectra carry a copy of the transform.
  ASSERT_TRUE(lUnit.getAveragedSpectrum().FFTComputer);
  ASSERT_TRUE(lUnit.getLastSpectrum().FFTComputer);
}

TEST_F(FFTUnitTest, NoProcessingBeforeASampleNumberIsSet) {
  FFTUnit lUnit;
  lUnit.resizeOutputBuffer(4);
  // The fixture's unit is unhooked so that the collector can receive spectra from lUnit alone.
  mSpectra.disconnectInputs();
  mUnit.disconnectInputs();
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, L"x", &lUnit, L"in"));
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lUnit, L"out", &mSpectra, L"in"));
  mSource.send(0, sine(100, 1, kRate, 4 * kN));  // the stored length is 0, no buffers
  EXPECT_TRUE(mSpectra.mItems.empty());
  lUnit.setSampleRate(kRate);
  lUnit.setSampleNumber(kN);
  lUnit.reset();  // releases the buffers again, keeps the length
  EXPECT_EQ(lUnit.getSampleNumber(), kN);
  mSource.send(0, sine(100, 1, kRate, kN));
  EXPECT_TRUE(mSpectra.mItems.empty());
  // Setting the length it already has must still create the buffers. A setter that returned early
  // on an equal value would leave the unit idle after reset().
  lUnit.setSampleNumber(kN);
  mSource.send(0, sine(100, 1, kRate, kN));
  EXPECT_FALSE(mSpectra.mItems.empty());
  // lUnit is a local and dies before the fixture's TearDown, so its links are cut here.
  mSpectra.disconnectInputs();
  lUnit.disconnectInputs();
}

TEST_F(FFTUnitTest, OneSpectrumPerWholeBlock) {
  // These sends leave the samples waiting, so readiness can be checked at each step: 1023 samples
  // are too few, 1024 are enough.
  mSource.mOut[0].sendData(sine(100, 1, kRate, kN - 1).data(), kN - 1, false);
  EXPECT_FALSE(mUnit.canProcess(in(), data()));
  mSource.mOut[0].sendData(sine(100, 1, kRate, 1).data(), 1, false);
  EXPECT_TRUE(mUnit.canProcess(in(), data()));
  mSource.mOut[0].sendData(sine(100, 1, kRate, 10).data(), 10, false);
  mUnit.process(in(), data());
  // 1023 + 1 + 10 = 1034 samples were queued and one block takes 1024, which leaves 10 for the
  // next block.
  EXPECT_EQ(in()->getAvailableItemCount(), 10u);
  ASSERT_EQ(mSpectra.mItems.size(), 1u);
  // A real block of 1024 samples gives 513 lines, from 0 Hz up to and including half the sample
  // rate.
  EXPECT_EQ(mSpectra.mItems[0].Frequencies.size(), kN / 2 + 1);
}

TEST_F(FFTUnitTest, WeightOneSendsTheBlockSpectrum) {
  mSource.send(0, sine(100, 2.0, kRate, 3 * kN));
  ASSERT_EQ(mSpectra.mItems.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(magnitudeOfSent(i), 2.0f, 1e-4);
    EXPECT_NEAR(mSpectra.mItems[i].Frequencies[kBin].Frequency, 100.0f, 1e-4);
    // Five lines away nothing may leak, because the block holds exactly 100 periods and the
    // default window is rectangular.
    EXPECT_NEAR(mSpectra.mItems[i].Frequencies[kBin + 5].Magnitude, 0.0f, 1e-4);
  }
}

TEST_F(FFTUnitTest, AveragingWithAGivenWeight) {
  mUnit.setLastSpectrumWeight(0.25f);
  const std::vector<float> lBlock = sine(100, 1.0, kRate, kN);
  for (int i = 0; i < 4; ++i) mSource.send(0, lBlock);
  // Each step is 0.25 * new + 0.75 * old, starting from zero: 0.25, then 0.25 + 0.75 * 0.25 =
  // 0.4375, and so on, which equals 1 - 0.75^n for a unit sine.
  const double kExpected[] = {0.25, 0.4375, 0.578125, 0.68359375};
  ASSERT_EQ(mSpectra.mItems.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(magnitudeOfSent(i), kExpected[i], 1e-5) << i;
}

TEST_F(FFTUnitTest, PeakModeActsNextBlockWithoutClearing) {
  mUnit.setLastSpectrumWeight(0.5f);
  const std::vector<float> lBlock = sine(100, 1.0, kRate, kN);
  mSource.send(0, lBlock);
  kvo::OutCo<kvo::PeakModeType> lPanel(L"panel", nullptr);
  ASSERT_TRUE(lPanel.connect(mUnit.getInputControl(L"PeakMode")));
  lPanel.send(kvo::PeakModeType::sPkPk);
  mSource.send(0, lBlock);
  ASSERT_EQ(mSpectra.mItems.size(), 2u);
  EXPECT_NEAR(magnitudeOfSent(0), 0.5, 1e-5);
  // The second block measures 2.0 peak to peak and is mixed with the stored 0.5, giving 1.25. The
  // old average is neither cleared, which would give 1.0, nor rescaled to the new mode.
  EXPECT_NEAR(magnitudeOfSent(1), 0.5 * 2.0 + 0.5 * 0.5, 1e-5);
}

TEST_F(FFTUnitTest, WindowAndSampleNumberRestartTheAverage) {
  mUnit.setLastSpectrumWeight(0.5f);
  const std::vector<float> lBlock = sine(100, 1.0, kRate, kN);
  mSource.send(0, lBlock);
  mUnit.setWindowingFunction(kvo::WindowingFunction::sHanning);
  EXPECT_EQ(mUnit.getFFT().getWindowingFunction(), kvo::WindowingFunction::sHanning);
  // A window change zeroes the average but keeps its 513 lines; a new length also resizes it.
  EXPECT_EQ(mUnit.getAveragedSpectrum().Frequencies.size(), kN / 2 + 1);
  for (const auto& rEntry : mUnit.getAveragedSpectrum().Frequencies) ASSERT_EQ(rEntry.Magnitude, 0.0f);

  kvo::OutCo<unsigned int> lPanel(L"panel", nullptr);
  ASSERT_TRUE(lPanel.connect(mUnit.getInputControl(L"SampleNumber")));
  lPanel.send(512);
  EXPECT_EQ(mUnit.getSampleNumber(), 512u);
  EXPECT_EQ(mUnit.getAveragedSpectrum().Frequencies.size(), 257u);
  // The transform copy held by the average must follow the new length too, or lines and transform
  // would disagree.
  EXPECT_EQ(mUnit.getAveragedSpectrum().FFTComputer->getSampleNumber(), 512u);
}

TEST_F(FFTUnitTest, WeightIsClampedAndOutOfRangeIsLogged) {
  struct Case {
    float mIn;
    float mStored;
    bool mLogged;
  } const kCases[] = {{1.5f, 1.0f, true},
                      {-0.2f, 0.0f, true},
                      {0.7f, 0.7f, false},
                      {std::numeric_limits<float>::quiet_NaN(), 0.0f, true}};
  for (const Case& rCase : kCases) {
    // Drops what was logged so far, so the later call returns the text of this case only.
    newLogBytes();
    mUnit.setLastSpectrumWeight(rCase.mIn);
    // NaN fails both comparisons of the range check, so it is logged, and it is stored as 0 rather
    // than kept, where it would spoil each later average.
    EXPECT_EQ(mUnit.getLastSpectrumWeight(), rCase.mStored) << rCase.mIn;
    const std::string lLog = newLogBytes();
    EXPECT_EQ(lLog.find("' assert: 'pLSW <= 1.f && pLSW >= 0' : 'Warning: the LeastSpectrumWeight is out of [0,1] "
                        "range!'") != std::string::npos,
              rCase.mLogged)
        << rCase.mIn;
  }
}

TEST_F(FFTUnitTest, ResetOutputsEmptiesAndZeroesResetAlsoRestoresWeight) {
  mUnit.setLastSpectrumWeight(0.5f);
  mSpectra.disconnectInputs();
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out", &mIdle, L"in"));  // spectra stay in "out"
  mSource.send(0, sine(100, 1.0, kRate, kN));
  ASSERT_EQ(mUnit.getOutputChannels()[0]->getStoredItemCount(), 1u);
  mUnit.resetOutputs();
  EXPECT_EQ(mUnit.getOutputChannels()[0]->getStoredItemCount(), 0u);
  for (const auto& rEntry : mUnit.getAveragedSpectrum().Frequencies) ASSERT_EQ(rEntry.Magnitude, 0.0f);
  for (const auto& rEntry : mUnit.getLastSpectrum().Frequencies) ASSERT_EQ(rEntry.Magnitude, 0.0f);
  // resetOutputs() leaves settings alone, while reset() below also restores the weight to 1 and
  // releases the buffers.
  EXPECT_EQ(mUnit.getLastSpectrumWeight(), 0.5f);
  mUnit.reset();
  EXPECT_EQ(mUnit.getLastSpectrumWeight(), 1.0f);
  EXPECT_FALSE(mUnit.getFFT().hasBuffers());
  mIdle.disconnectInputs();
}

TEST_F(FFTUnitTest, ArchiveRoundTripAppliesTheLoadedValues) {
  // All three values differ from the defaults, so a load that skipped one would show.
  mUnit.setLastSpectrumWeight(0.5f);
  mUnit.setPeakMode(kvo::PeakModeType::sRms);
  mUnit.setWindowingFunction(kvo::WindowingFunction::sHanning);
  const std::string lText = save(mUnit);
  for (const char* lElement : {"<LastSpectrumWeight>", "<FFTComputer", "<PeakMode", "<WindowingFunction"})
    EXPECT_NE(lText.find(lElement), std::string::npos) << lElement;
  EXPECT_NE(lText.find("<FFTUnit class_id=\"0\" tracking_level=\"0\" version=\"2\">"), std::string::npos) << lText;

  FFTUnit lLoaded;
  lLoaded.setSampleNumber(256);  // buffers of another length
  load(lText, lLoaded);
  EXPECT_EQ(lLoaded.getLastSpectrumWeight(), 0.5f);
  EXPECT_EQ(lLoaded.getPeakMode(), kvo::PeakModeType::sRms);
  EXPECT_EQ(lLoaded.getWindowingFunction(), kvo::WindowingFunction::sHanning);
  // The window is held by the unit and by its engine, and loading must bring both into line.
  EXPECT_EQ(lLoaded.getFFT().getWindowingFunction(), kvo::WindowingFunction::sHanning);
  EXPECT_EQ(lLoaded.getSampleNumber(), kN);
  EXPECT_EQ(lLoaded.getFFT().getSampleRate(), static_cast<float>(kRate));
  // The 256-sample buffers are gone: nothing runs until the length is set.
  EXPECT_FALSE(lLoaded.getFFT().hasBuffers());
  // The average is already sized for the loaded length of 1024, although the buffers are not there
  // yet.
  EXPECT_EQ(lLoaded.getAveragedSpectrum().Frequencies.size(), kN / 2 + 1);
}

TEST_F(FFTUnitTest, OldArchivesKeepDefaultsAndWeightsAreClampedOnLoad) {
  mUnit.setPeakMode(kvo::PeakModeType::sRms);
  mUnit.setWindowingFunction(kvo::WindowingFunction::sHanning);
  std::string lText = save(mUnit);
  // Version 0 marks an archive without the unit's own mode and window elements, which are cut out
  // below.
  replaceAll(lText, "<FFTUnit class_id=\"0\" tracking_level=\"0\" version=\"2\">",
             "<FFTUnit class_id=\"0\" tracking_level=\"0\" version=\"0\">");
  // The search text must match the archive's number format to the digit, since replaceAll changes
  // nothing on a miss.
  replaceAll(lText, "<LastSpectrumWeight>1.000000000e+00</LastSpectrumWeight>",
             "<LastSpectrumWeight>1.5</LastSpectrumWeight>");
  // Drop the unit's own "PeakMode" and "WindowingFunction", its last two
  // elements (the engine's come first).
  const std::size_t lPeak = lText.rfind("<PeakMode>");
  const std::size_t lClose = lText.rfind("</FFTUnit>");
  ASSERT_NE(lPeak, std::string::npos);
  // Erasing up to the closing tag removes both elements at once and keeps the XML well formed.
  lText.erase(lPeak, lClose - lPeak);

  FFTUnit lLoaded;
  load(lText, lLoaded);
  // The saved unit used sRms and sHanning, so the defaults here show that the unit's own values
  // were not taken from the engine's elements.
  EXPECT_EQ(lLoaded.getPeakMode(), kvo::PeakModeType::sPeak);
  EXPECT_EQ(lLoaded.getWindowingFunction(), kvo::WindowingFunction::sRectangular);
  EXPECT_EQ(lLoaded.getLastSpectrumWeight(), 1.0f);
}

}  // namespace
