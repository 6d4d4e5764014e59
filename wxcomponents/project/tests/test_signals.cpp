// The page signals without windows: chains, sink sizes, data through them,
// reset and detach, binding to the views' models, and their records.
#include "signalrig.h"
#include "recordarchive.h"

#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/views.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <sstream>

namespace {

using signaltest::Rig;
typedef ChannelSinkUnitT<float> Sink;

// Largest magnitude of the newest pCount samples.
float peakOf(Sink& rSink, std::size_t pCount) {
  // The reference stays valid only while the sink keeps this buffer, so it is fetched anew on each
  // call.
  const CircularBuffer<float>& rBuffer = *rSink.getBuffer();
  float lPeak = 0.0f;
  // Start so that at most pCount samples are read. With 8192 samples and pCount 4096 the loop runs
  // from 4096 to 8191, so whatever the chain gave in the first half does not count. The size is
  // compared before the subtraction because it is unsigned: with 100 samples and pCount 4096 the
  // difference would wrap, and the loop starts at 0 instead. An empty buffer gives 0.
  for (std::size_t i = rBuffer.size() > pCount ? rBuffer.size() - pCount : 0; i < rBuffer.size(); ++i)
    lPeak = std::max(lPeak, std::fabs(rBuffer[i]));
  return lPeak;
}

using Records = projecttest::RecordArchive<AxesSignal, RMSSignal, ModuleSignal, FFTSignal, TimeView, FrequencyView>;

// Shared ground for the tests below. googletest builds a new fixture for each test, so the rig and
// its device start fresh, but the settings are reached through GlobalSetting::get() and outlive a
// test. That is why they are put back to their defaults both before and after the body.
class SignalsTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // The narrow archive converts wide text such as "m/s²" by the locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Tests here change the buffer length, the resolution and the x unit. The sizes expected
    // below, such as 16384 and 491520, hold for the defaults only.
    GlobalSetting::get()->initDefaultValues();
  }
  void TearDown() override {
    // Undone before the base class tears down, in the reverse order of SetUp, so that tests of
    // other fixtures in the same program do not get the changed settings.
    GlobalSetting::get()->initDefaultValues();
    LogCaptureTest::TearDown();
  }

  // A time view with models and no window.
  static boost::shared_ptr<TimeView> timeView() {
    // The caller must hold the returned pointer: the tests hand attach() a raw pointer taken from
    // it.
    const boost::shared_ptr<TimeView> lView = boost::make_shared<TimeView>();
    lView->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
    return lView;
  }
  static boost::shared_ptr<FrequencyView> frequencyView() {
    const boost::shared_ptr<FrequencyView> lView = boost::make_shared<FrequencyView>();
    lView->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
    return lView;
  }

  // A member, so it is constructed before SetUp runs and before the settings are put to their
  // defaults.
  Rig mRig;
};

// ------------------------------------------------------------------ chains

TEST_F(SignalsTest, AxesChainNamesSizesAndSine) {
  AxesSignal lSignal;
  // The order used throughout is init, connect, then attach: init makes the units, connect links
  // them to the device, and attach binds their buffers to a view.
  ASSERT_TRUE(lSignal.init());
  EXPECT_EQ(lSignal.mIIRUnit->getId(), L"IIRXYZ");
  EXPECT_EQ(lSignal.mTriggerUnit->getId(), L"trigger");
  EXPECT_EQ(lSignal.mSinkX->getId(), L"X");
  EXPECT_EQ(lSignal.mSinkZ->getId(), L"Z");
  // A null device is refused with false, and the refusal leaves the signal fit for the real
  // connect that follows.
  EXPECT_FALSE(lSignal.connect(boost::shared_ptr<SensorDeviceWrapper>()));
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  // The sizes below rest on this rate: 8192 samples a second for 60 seconds are 491520.
  ASSERT_EQ(mRig.mDevice->getSampleRate(), 8192.0f);
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->getSize(), 491520u);
  EXPECT_EQ(lSignal.mSinkY->getBuffer()->getSize(), 491520u);

  // One second of an 80 Hz sine with a different amplitude for each axis, so that a swapped axis
  // would show in the peaks. The filter and the trigger pass on one sample for each one fed, hence
  // 8192 in the sink.
  mRig.feed(8192, 80.0f, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->size(), 8192u);
  EXPECT_NEAR(peakOf(*lSignal.mSinkX, 4096), 1.0f, 0.02f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkY, 4096), 2.0f, 0.04f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkZ, 4096), 3.0f, 0.06f);

  // Reset empties the sinks, the links stay.
  ASSERT_TRUE(lSignal.reset());
  // size() is the number of samples held, while getSize() above is the room for them. The reset
  // clears the former.
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->size(), 0u);
  // No second connect is made before this feed; the 1600 samples arrive over the links that were
  // there before the reset.
  mRig.feed(1600, 80.0f, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->size(), 1600u);

  // Detach stops the flow; the data collected stay.
  ASSERT_TRUE(lSignal.detach());
  mRig.feed(1600, 80.0f, {1.0f, 2.0f, 3.0f});
  // Still the 1600 from before the detach: 3200 would mean that the link was not cut, 0 that
  // detach had cleared the sink.
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->size(), 1600u);
  // Cutting a link that is not there would leave this text in the log, so detach has to match the
  // links that connect made.
  EXPECT_EQ(logBytes().find("can not disconnect"), std::string::npos);
}

// Sink size is rate times buffer length. With 10 seconds the raw signals get 8192 x 10 = 81920
// places and the RMS signal 8 x 10 = 80, as its sinks take values and not samples.
TEST_F(SignalsTest, BufferLengthOfTheSettingsSizesTheSinks) {
  // Set ahead of init and connect, which are the calls that size the sinks.
  GlobalSetting::get()->getBag().set(GlobalSetting::sTimeViewBufferLength, 10u);
  AxesSignal lAxes;
  RMSSignal lRms;
  ModuleSignal lModule;
  // The list's type is spelled out because the three addresses have different pointer types, from
  // which no common element type could be deduced.
  for (SignalWrapper* lSignal : std::initializer_list<SignalWrapper*>{&lAxes, &lRms, &lModule}) {
    ASSERT_TRUE(lSignal->init());
    ASSERT_TRUE(lSignal->connect(mRig.mWrapper));
  }
  EXPECT_EQ(lAxes.mSinkZ->getBuffer()->getSize(), 81920u);
  EXPECT_EQ(lRms.mSinkZ->getBuffer()->getSize(), 80u);
  EXPECT_EQ(lModule.mSinkXYZ->getBuffer()->getSize(), 81920u);
}

TEST_F(SignalsTest, RmsChainDeliversEightValuesASecond) {
  RMSSignal lSignal;
  ASSERT_TRUE(lSignal.init());
  EXPECT_EQ(lSignal.mIIRUnit->getId(), L"IIRXYZ");
  EXPECT_EQ(lSignal.mRMSUnit->getId(), L"RMSXYZ");
  EXPECT_EQ(lSignal.mSinkY->getId(), L"RMS Velocity Y");
  EXPECT_EQ(lSignal.mValuesPerSecond, 8u);
  // 16384 samples are two seconds at 8192 a second. Each RMS value thus covers a longer stretch
  // than the step between two values, and neighbouring values overlap.
  EXPECT_EQ(lSignal.mRMSUnit->getReadBlockSize(), 16384u);
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  // Checked after connect, as the step needs the device's rate: 8192 samples a second / 8 values a
  // second = 1024 samples for each value.
  EXPECT_EQ(lSignal.mRMSUnit->getComputeBlockSize(), 1024u);
  // 8 values a second for the default 60 seconds.
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->getSize(), 480u);
  EXPECT_TRUE(lSignal.isRMSVelocity());
  EXPECT_EQ(lSignal.getRMSUnit(), lSignal.mRMSUnit.get());

  const float lAmplitude = 2.0f;
  mRig.feed(3 * 8192, 80.0f, {lAmplitude, lAmplitude, lAmplitude});
  // The count after three seconds is only a starting mark. How many values come while the first
  // read block fills is left open, and the difference taken below is free of it: 2 x 8192 / 1024 =
  // 16.
  const std::size_t lAfterThree = lSignal.mSinkX->getBuffer()->size();
  mRig.feed(2 * 8192, 80.0f, {lAmplitude, lAmplitude, lAmplitude});
  // Two more seconds of samples give 16 more values.
  EXPECT_EQ(lSignal.mSinkX->getBuffer()->size() - lAfterThree, 16u);
  const CircularBuffer<float>& rValues = *lSignal.mSinkZ->getBuffer();
  // The RMS of a sine is its amplitude / sqrt(2). Integrating acceleration to velocity divides by
  // 2 pi f, and 1000 turns m/s into mm/s. Here 2 / 1.4142 / 502.65 x 1000 is about 2.81 mm/s.
  const float lExpected = lAmplitude / std::sqrt(2.0f) / (2.0f * static_cast<float>(M_PI) * 80.0f) * 1000.0f;
  // The newest value is used because its read block lies wholly within the five seconds of steady
  // sine.
  EXPECT_NEAR(rValues[rValues.size() - 1], lExpected, lExpected * 0.05f);
}

TEST_F(SignalsTest, ModuleChainCombinesTheAxes) {
  ModuleSignal lSignal;
  ASSERT_TRUE(lSignal.init());
  EXPECT_EQ(lSignal.mIIRUnit->getId(), L"ModuleIIRXYZ");
  // The order matters: the loop below compares each unit's mMode with its place in this array, so
  // XY is 0, XZ 1, YZ 2 and XYZ 3.
  const ModuleUnit* lUnits[] = {lSignal.mModuleUnitXY.get(), lSignal.mModuleUnitXZ.get(), lSignal.mModuleUnitYZ.get(),
                                lSignal.mModuleUnitXYZ.get()};
  const wchar_t* lNames[] = {L"XY", L"XZ", L"YZ", L"XYZ"};
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_EQ(lUnits[i]->getId(), lNames[i]);
    EXPECT_EQ(lUnits[i]->mMode, i);
  }
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  EXPECT_EQ(lSignal.mSinkXZ->getBuffer()->getSize(), 491520u);
  // Same phase on every axis: the modulus is the root of the summed squares.
  mRig.feed(8192, 50.0f, {1.0f, 2.0f, 2.0f});
  // The plain axes have sinks of their own beside the four combined ones. With 1, 2, 2 on the axes
  // the combined peaks are sqrt(1+4) = 2.236 for XY and XZ, sqrt(4+4) = 2.828 for YZ and
  // sqrt(1+4+4) = 3 for XYZ. XY and XZ come out alike here, so the channel link test further down
  // has to tell them apart.
  EXPECT_NEAR(peakOf(*lSignal.mSinkY, 4096), 2.0f, 0.04f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkXY, 4096), std::sqrt(5.0f), 0.05f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkXZ, 4096), std::sqrt(5.0f), 0.05f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkYZ, 4096), std::sqrt(8.0f), 0.06f);
  EXPECT_NEAR(peakOf(*lSignal.mSinkXYZ, 4096), 3.0f, 0.06f);
  // Reset comes before detach so that the sink is known to be empty: a single sample arriving
  // after the detach would then show.
  ASSERT_TRUE(lSignal.reset());
  EXPECT_EQ(lSignal.mSinkXYZ->getBuffer()->size(), 0u);
  ASSERT_TRUE(lSignal.detach());
  mRig.feed(1600, 50.0f, {1.0f, 2.0f, 2.0f});
  EXPECT_EQ(lSignal.mSinkXYZ->getBuffer()->size(), 0u);
}

// The length is the 8192 samples a second divided by the resolution in Hz, brought to a power of
// two. A resolution in RPM is first divided by 60, so 30 RPM is 0.5 Hz and gives 16384.
TEST_F(SignalsTest, FftLengthFromTheResolution) {
  struct Case {
    kvo::SpectrumXMeasurementUnit mUnit;
    float mResolution;
    unsigned int mLength;
  };
  // For 3 Hz, 8192 / 3 is about 2731, which lies 683 from 2048 and 1365 from 4096, so 2048 is
  // taken. For 1.5 Hz, 5461 goes down to 4096. A resolution of 0 or no unit gives 0, which stands
  // for no length at all.
  const Case lCases[] = {{kvo::SpectrumXMeasurementUnit::sHz, 0.5f, 16384},
                         {kvo::SpectrumXMeasurementUnit::sHz, 2.0f, 4096},
                         {kvo::SpectrumXMeasurementUnit::sHz, 0.25f, 32768},
                         {kvo::SpectrumXMeasurementUnit::sRPM, 30.0f, 16384},
                         {kvo::SpectrumXMeasurementUnit::sHz, 3.0f, 2048},   // 2731 -> nearest power of two
                         {kvo::SpectrumXMeasurementUnit::sHz, 1.5f, 4096},   // 5461
                         {kvo::SpectrumXMeasurementUnit::sHz, 0.0f, 0},
                         {kvo::SpectrumXMeasurementUnit::sNone, 0.5f, 0}};
  for (const Case& rCase : lCases)
    EXPECT_EQ(FFTSignal::fftLength(rCase.mUnit, rCase.mResolution), rCase.mLength)
        << rCase.mResolution << " " << rCase.mUnit.getValue();
}

TEST_F(SignalsTest, FftChainOfEachType) {
  struct Case {
    kvo::SignalType mType;
    const wchar_t* mName;
    const wchar_t* mUnit;
    unsigned int mIntegrations;
  };
  // The unit follows from the number of integrations: none leaves m/s², one gives mm/s and two
  // give µm. The last row is a type that is not a spectrum, and it is treated as acceleration.
  const Case lCases[] = {{kvo::SignalType::sFFTAcceleration, L"Acceleration", L"m/s²", 0},
                         {kvo::SignalType::sFFTVelocity, L"Velocity", L"mm/s", 1},
                         {kvo::SignalType::sFFTDisplacement, L"Displacement", L"µm", 2},
                         {kvo::SignalType::sAxes, L"Acceleration", L"m/s²", 0}};
  for (const Case& rCase : lCases) {
    FFTSignal lSignal;
    // The type has to be set before init, which derives the names, the units and the integrations
    // from it.
    lSignal.setSignalType(rCase.mType);
    ASSERT_TRUE(lSignal.init());
    EXPECT_EQ(lSignal.mSpectrumName, rCase.mName);
    EXPECT_EQ(lSignal.mMeasureUnit, rCase.mUnit);
    EXPECT_EQ(lSignal.mTargetMeasureUnit, rCase.mUnit);
    EXPECT_EQ(lSignal.mFFT[1]->getFFT().getIntegrationNumber(), rCase.mIntegrations);
    EXPECT_EQ(lSignal.mFFT[0]->getId(), L"FFTx");
    EXPECT_EQ(lSignal.mFFTSink[2]->getId(), L"FFTzSink");
    // 8192 / 0.5 Hz, the default resolution.
    EXPECT_EQ(lSignal.mFFT[2]->getSampleNumber(), 16384u);
  }
  EXPECT_EQ(FFTSignal().getSignalType(), kvo::SignalType());
}

TEST_F(SignalsTest, FftSignalWithoutXUnitLeavesTheUnitsWithoutLength) {
  // Without an x unit fftLength() answers 0. The setting is changed before init, where the FFT
  // units get their length.
  GlobalSetting::get()->setSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sNone);
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTVelocity);
  ASSERT_TRUE(lSignal.init());
  // A length of 0 leaves the transform without buffers, but it is not an error: init has
  // succeeded, connect does so too, and samples fed then leave the sink empty.
  EXPECT_FALSE(lSignal.mFFT[0]->getFFT().hasBuffers());
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  mRig.feed(8192, 80.0f, {1.0f, 1.0f, 1.0f});
  EXPECT_EQ(lSignal.mFFTSink[0]->getBuffer()->size(), 0u);
}

TEST_F(SignalsTest, FftSignalShowsTheLineWithTheIntegrationsScaling) {
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTVelocity);
  ASSERT_TRUE(lSignal.init());
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  const boost::shared_ptr<FrequencyView> lView = frequencyView();
  // The signal gets a raw pointer, while lView keeps the view and its models alive for the checks
  // below.
  ASSERT_TRUE(lSignal.attach(lView.get()));

  // 80 Hz lies on a bin at 0.5 Hz resolution.
  mRig.feed(2 * 16384, 80.0f, {1.0f, 2.0f, 4.0f});
  // Two whole blocks of 16384 samples were fed, so each axis has exactly two results.
  for (int i = 0; i < 3; ++i) {
    const CircularBuffer<FFT<float>::Result>& rResults = *lSignal.mFFTSink[i]->getBuffer();
    ASSERT_EQ(rResults.size(), 2u) << i;
    const FFT<float>::Result& rLast = rResults[1];
    // A real transform of 16384 samples gives 16384 / 2 + 1 bins, from 0 to 4096 Hz in steps of
    // 0.5 Hz. The 80 Hz line is bin 160, so its magnitude is not spread between two neighbours.
    ASSERT_EQ(rLast.Frequencies.size(), 8193u);
    const auto lPeak = std::max_element(rLast.Frequencies.begin(), rLast.Frequencies.end(),
                                        [](const auto& a, const auto& b) { return a.Magnitude < b.Magnitude; });
    EXPECT_NEAR(lPeak->Frequency, 80.0f, 0.01f) << i;
    const float lAmplitude = (i == 0 ? 1.0f : i == 1 ? 2.0f : 4.0f);
    // One integration divides by 2 pi f, and 1000 turns m/s into mm/s: 1 / 502.65 x 1000 is about
    // 1.99 mm/s for X, with twice and four times that for Y and Z. There is no sqrt(2) as in the
    // RMS test, because the spectrum shows the amplitude here.
    const float lExpected = lAmplitude / (2.0f * static_cast<float>(M_PI) * 80.0f) * 1000.0f;
    EXPECT_NEAR(lPeak->Magnitude, lExpected, lExpected * 0.03f) << i;
  }
  // The spectra read the sinks' buffers; every overall sink got its value.
  const std::vector<boost::shared_ptr<Spectrum>> lSpectra = lView->getSpectrums()->getSpectrums();
  ASSERT_EQ(lSpectra.size(), 3u);
  // The same buffer object and not a copy, so a new result is in the spectrum as soon as the sink
  // has it.
  EXPECT_EQ(lSpectra[0]->getResultSink().get(), lSignal.mFFTSink[0]->getBuffer().get());
  for (const auto& rSpectrum : lSpectra) EXPECT_EQ(rSpectrum->getOverallSinkUnit()->getBuffer()->size(), 1u);

  ASSERT_TRUE(lSignal.reset());
  EXPECT_EQ(lSignal.mFFTSink[1]->getBuffer()->size(), 0u);
  // One block after the reset gives one result: the reset leaves the links in place and no stale
  // result behind.
  mRig.feed(16384, 80.0f, {1.0f, 2.0f, 4.0f});
  EXPECT_EQ(lSignal.mFFTSink[1]->getBuffer()->size(), 1u);
  ASSERT_TRUE(lSignal.detach());
  mRig.feed(16384, 80.0f, {1.0f, 2.0f, 4.0f});
  EXPECT_EQ(lSignal.mFFTSink[1]->getBuffer()->size(), 1u);
}

// ------------------------------------------------------------- attachment

TEST_F(SignalsTest, AttachMakesTheTracksOfEachTimeSignal) {
  struct Expected {
    const wchar_t* mName;
    kvo::Color mColor;
    const wchar_t* mUnit;
    float mRate;
  };
  AxesSignal lAxes;
  RMSSignal lRms;
  ModuleSignal lModule;
  // Each row pairs a signal with the tracks it must make, in their order: the first one listed is
  // also the one selected after attach. The rate is that of the values in the sink, so it is 8 for
  // RMS and the device's 8192 elsewhere.
  const std::vector<std::pair<SignalWrapper*, std::vector<Expected>>> lCases = {
      {&lAxes,
       {{L"Acceleration X", kvo::Color::YELLOW(), L"m/s²", 8192.0f},
        {L"Acceleration Y", kvo::Color::MAGENT(), L"m/s²", 8192.0f},
        {L"Acceleration Z", kvo::Color::CYAN(), L"m/s²", 8192.0f}}},
      {&lRms,
       {{L"RMS Velocity X", kvo::Color::YELLOW(), L"mm/s", 8.0f},
        {L"RMS Velocity Y", kvo::Color::MAGENT(), L"mm/s", 8.0f},
        {L"RMS Velocity Z", kvo::Color::CYAN(), L"mm/s", 8.0f}}},
      {&lModule,
       {{L"Acceleration X", kvo::Color::YELLOW(), L"m/s²", 8192.0f},
        {L"Acceleration Y", kvo::Color::MAGENT(), L"m/s²", 8192.0f},
        {L"Acceleration Z", kvo::Color::CYAN(), L"m/s²", 8192.0f},
        {L"Module XY", kvo::Color::RED(), L"m/s²", 8192.0f},
        {L"Module XZ", kvo::Color::DEEPSKYBLUE3(), L"m/s²", 8192.0f},
        {L"Module YZ", kvo::Color::GREEN(), L"m/s²", 8192.0f},
        {L"Module XYZ", kvo::Color::LIGHTGREY(), L"m/s²", 8192.0f}}}};
  for (const auto& rCase : lCases) {
    ASSERT_TRUE(rCase.first->init());
    ASSERT_TRUE(rCase.first->connect(mRig.mWrapper));
    // A new view for each signal, so the number of tracks counts this signal's alone.
    const boost::shared_ptr<TimeView> lView = timeView();
    // A view of the other kind is refused with false, and the signal can still be attached to the
    // right one. The temporary view lives until the end of this statement, which is as long as the
    // raw pointer is used.
    EXPECT_FALSE(rCase.first->attach(frequencyView().get()));
    ASSERT_TRUE(rCase.first->attach(lView.get()));
    const boost::shared_ptr<TracksT<float>> lTracks = lView->getTracks();
    ASSERT_EQ(lTracks->getTracks().size(), rCase.second.size());
    EXPECT_EQ(lTracks->getSelectedTrack()->getId(), rCase.second.front().mName);
    for (const Expected& rExpected : rCase.second) {
      const auto lTrack = lTracks->findTrack(rExpected.mName);
      ASSERT_TRUE(lTrack) << rExpected.mName;
      EXPECT_EQ(lTrack->getDrawColor(), rExpected.mColor);
      EXPECT_EQ(lTrack->getMeasureUnit(), rExpected.mUnit);
      EXPECT_EQ(lTrack->getSampleRate(), rExpected.mRate);
      EXPECT_TRUE(lTrack->getSamples());
      EXPECT_EQ(lTrack->getSensorDeviceWrapper(), mRig.mWrapper);
    }
    const auto lPanel = lView->getPanelModel()->getPanelSetting();
    ASSERT_TRUE(lPanel);
    EXPECT_FALSE(lPanel->isSettingsPanelVisible());
    EXPECT_TRUE(lPanel->isControlVisible());
  }
  // The tracks show the sinks' data.
  const boost::shared_ptr<TimeView> lView = timeView();
  AxesSignal lSignal;
  lSignal.init();
  lSignal.connect(mRig.mWrapper);
  lSignal.attach(lView.get());
  mRig.feed(800, 10.0f, {1.0f, 1.0f, 1.0f});
  // The samples were fed after attach and no further call was made: the track reads the sink's own
  // buffer.
  EXPECT_EQ(lSignal.mTrackY->getSamples()->size(), 800u);
}

TEST_F(SignalsTest, RestoredTrackKeepsItsAppearance) {
  const boost::shared_ptr<TimeView> lView = timeView();
  const boost::shared_ptr<TrackT<float>> lOld = boost::make_shared<TrackT<float>>();
  // Attach looks tracks up by this Id, made of the quantity and the axis. Should the name change,
  // a saved track would no longer be found and a new one would stand beside it.
  lOld->setId(L"Acceleration Y");
  lOld->setDrawColor(kvo::Color::GREEN());
  lOld->setVisible(false);
  lView->getTracks()->addTrack(lOld);
  AxesSignal lSignal;
  lSignal.init();
  lSignal.connect(mRig.mWrapper);
  ASSERT_TRUE(lSignal.attach(lView.get()));
  // The same object is taken over, not a new track with copied colours. Attach gives it the sink's
  // buffer but leaves its green and its hidden state alone, where a new Y track would be magenta
  // and visible.
  EXPECT_EQ(lSignal.mTrackY, lOld);
  EXPECT_EQ(lOld->getDrawColor(), kvo::Color::GREEN());
  EXPECT_FALSE(lOld->isVisible());
  EXPECT_EQ(lOld->getSamples().get(), lSignal.mSinkY->getBuffer().get());
  // The selection stays on the old track. In a view that starts without tracks it is the first
  // one, Acceleration X.
  EXPECT_EQ(lView->getTracks()->getSelectedTrack(), lOld);
}

TEST_F(SignalsTest, AttachToAModelWithoutTracksChangesNothing) {
  kvo::sDebugLevel = 10;
  const boost::shared_ptr<TimeView> lView = timeView();
  // Taken away after createPanel, which makes the tracks of a new view.
  lView->getModel()->setTracks(boost::shared_ptr<TracksT<float>>());
  AxesSignal lSignal;
  lSignal.init();
  lSignal.connect(mRig.mWrapper);
  EXPECT_FALSE(lSignal.attach(lView.get()));
  // The refusal comes before anything is changed: there is no track in the signal and no panel
  // setting in the view.
  EXPECT_FALSE(lSignal.mTrackX);
  EXPECT_FALSE(lView->getPanelModel()->getPanelSetting());
  EXPECT_NE(logBytes().find("'lTracks' : 'Bug : tracks are not present!'"), std::string::npos) << logBytes();
}

TEST_F(SignalsTest, FftAttachBindsSpectraAndTheOverallBand) {
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTDisplacement);
  lSignal.init();
  lSignal.connect(mRig.mWrapper);
  const boost::shared_ptr<FrequencyView> lView = frequencyView();
  // A restored spectrum keeps colour and visibility.
  const boost::shared_ptr<Spectrum> lOld = boost::make_shared<Spectrum>();
  lOld->setId(L"Displacement Y");
  lOld->DrawColor = kvo::Color::RED();
  lOld->Visible = false;
  // Added before attach, as loading a saved view would do.
  lView->getSpectrums()->addSpectrum(lOld);
  EXPECT_FALSE(lSignal.attach(timeView().get()));
  ASSERT_TRUE(lSignal.attach(lView.get()));
  const std::vector<boost::shared_ptr<Spectrum>> lSpectra = lView->getSpectrums()->getSpectrums();
  ASSERT_EQ(lSpectra.size(), 3u);
  // The spectra end up in the order X, Y, Z, although the old Y was in the list first. Their place
  // counts, since it picks the output of the overall unit.
  EXPECT_EQ(lSpectra[0]->getId(), L"Displacement X");
  EXPECT_EQ(lSpectra[0]->DrawColor, kvo::Color::YELLOW());
  EXPECT_EQ(lSpectra[0]->MeasureUnit, L"µm");
  EXPECT_EQ(lSpectra[0]->getTargetMeasureUnit(), L"µm");
  EXPECT_EQ(lSpectra[0]->DrawMode, kvo::SpectrumDrawModeType::sLine);
  EXPECT_EQ(lSpectra[0]->getSensorDeviceWrapper(), mRig.mWrapper);
  EXPECT_EQ(lSpectra[1], lOld);
  EXPECT_EQ(lOld->DrawColor, kvo::Color::RED());
  EXPECT_FALSE(lOld->Visible);
  EXPECT_EQ(lOld->getResultSink().get(), lSignal.mFFTSink[1]->getBuffer().get());
  EXPECT_EQ(lSpectra[2]->DrawColor, kvo::Color::CYAN());
  EXPECT_EQ(lView->getSpectrums()->getSelectedSpectrum(), lOld);
  const auto lPanel = lView->getPanelModel()->getSetting();
  ASSERT_TRUE(lPanel);
  EXPECT_FALSE(lPanel->isSettingsPanelVisible());
  EXPECT_TRUE(lPanel->isControlVisible());

  // The band is the view's range, at once and on every change.
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lView->getSetting();
  EXPECT_EQ(lSignal.mOverallUnit->getFrequencyRange().getMax(), static_cast<float>(lSetting->getRangeHzMax()));
  EXPECT_EQ(lSignal.mOverallUnit->getFrequencyRange().getMin(), static_cast<float>(lSetting->getRangeHzMin()));
  // From here on only the view's model is touched. The signal follows by itself, so nobody has to
  // attach again after a change of range.
  lView->getModel()->setRangeHzMax(400.0f);
  lView->getModel()->setRangeHzMin(20.0f);
  EXPECT_EQ(lSignal.mOverallUnit->getFrequencyRange().getMax(), 400.0f);
  EXPECT_EQ(lSignal.mOverallUnit->getFrequencyRange().getMin(), 20.0f);
}

TEST_F(SignalsTest, FourthSpectrumAsksForAMissingOverallOutput) {
  kvo::sDebugLevel = 10;
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTAcceleration);
  lSignal.init();
  lSignal.connect(mRig.mWrapper);
  const boost::shared_ptr<FrequencyView> lView = frequencyView();
  const boost::shared_ptr<Spectrum> lOther = boost::make_shared<Spectrum>();
  lOther->setId(L"Other");
  // A foreign spectrum put in first; attach places the signal's own three ahead of it, so it moves
  // from index 0 to index 3.
  lView->getSpectrums()->addSpectrum(lOther);
  ASSERT_TRUE(lSignal.attach(lView.get()));
  const std::vector<boost::shared_ptr<Spectrum>> lSpectra = lView->getSpectrums()->getSpectrums();
  ASSERT_EQ(lSpectra.size(), 4u);
  EXPECT_EQ(lSpectra[3], lOther);
  // Index 3 asks for an output "out3", while the overall unit has one for each of the three axes,
  // out0 to out2. The miss is logged, and attach still returns true.
  EXPECT_NE(logBytes().find("out3"), std::string::npos) << logBytes();
  // The signal's own spectra got the first three outputs.
  mRig.feed(16384, 80.0f, {1.0f, 1.0f, 1.0f});
  for (int j = 0; j < 3; ++j) EXPECT_EQ(lSpectra[j]->getOverallSinkUnit()->getBuffer()->size(), 1u) << j;
}

// ---------------------------------------------------------------- records

TEST_F(SignalsTest, AxesRecordKeepsFilterAndTrigger) {
  // Held by its own type to reach the units, but saved and loaded through a pointer to the base
  // class, so the archive has to record which class to build.
  boost::shared_ptr<AxesSignal> lSignal = boost::make_shared<AxesSignal>();
  lSignal->init();
  lSignal->connect(mRig.mWrapper);  // the filter's band is relative to the device's rate
  lSignal->mIIRUnit->setHighPassFrequency(5.0);
  lSignal->mIIRUnit->setHighPassFilterEnabled(true);
  lSignal->mTriggerUnit->setLevel(1.5f);
  const std::string lText = Records::save(boost::shared_ptr<SignalWrapper>(lSignal));
  EXPECT_NE(lText.find("<Trigger class_id="), std::string::npos) << lText;
  // The order of the elements is part of the format: an XML archive of Boost reads them back in
  // the sequence in which they were written. "px" is the name Boost gives to the pointer inside a
  // shared_ptr.
  EXPECT_LT(lText.find("<Trigger"), lText.find("<IIRUnit"));
  EXPECT_NE(lText.find("<px class_id="), std::string::npos) << lText;
  EXPECT_EQ(lText.find("SignalType"), std::string::npos);
  const boost::shared_ptr<AxesSignal> lLoaded =
      boost::dynamic_pointer_cast<AxesSignal>(Records::load<SignalWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  ASSERT_TRUE(lLoaded->init());
  // Connected before the frequency is read, for the same reason as above: the filter needs the
  // device's rate.
  ASSERT_TRUE(lLoaded->connect(mRig.mWrapper));
  EXPECT_TRUE(lLoaded->mIIRUnit->isHighPassFilterEnabled());
  EXPECT_FLOAT_EQ(lLoaded->mIIRUnit->getHighPassFrequency(), 5.0f);
  EXPECT_EQ(lLoaded->mTriggerUnit->getLevel(), 1.5f);
  // The record holds settings and no samples, so a loaded signal starts empty.
  EXPECT_EQ(lLoaded->mSinkX->getBuffer()->size(), 0u);
}

TEST_F(SignalsTest, RmsRecordKeepsTheBandThroughInit) {
  boost::shared_ptr<RMSSignal> lSignal = boost::make_shared<RMSSignal>();
  lSignal->init();
  lSignal->mRMSUnit->setLowFrequency(20.0f);
  lSignal->mRMSUnit->setHighFrequency(500.0f);
  const std::string lText = Records::save(boost::shared_ptr<SignalWrapper>(lSignal));
  EXPECT_LT(lText.find("<IIRUnit"), lText.find("<RMSUnit"));
  const boost::shared_ptr<RMSSignal> lLoaded =
      boost::dynamic_pointer_cast<RMSSignal>(Records::load<SignalWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  // init runs on a loaded signal as well as on a new one. It must complete the unit, for example
  // with its Id, without putting its own band over the 20 to 500 that came from the record.
  ASSERT_TRUE(lLoaded->init());
  EXPECT_EQ(lLoaded->mRMSUnit->getLowFrequency(), 20.0f);
  EXPECT_EQ(lLoaded->mRMSUnit->getHighFrequency(), 500.0f);
  EXPECT_EQ(lLoaded->mRMSUnit->getId(), L"RMSXYZ");
}

TEST_F(SignalsTest, ModuleRecordKeepsItsFilter) {
  boost::shared_ptr<ModuleSignal> lSignal = boost::make_shared<ModuleSignal>();
  lSignal->init();
  // The filter is off in a new unit, so finding it on after loading can come only from the record.
  ASSERT_NE(IIRUnit().isLowPassFilterEnabled(), true);
  lSignal->mIIRUnit->setLowPassFilterEnabled(true);
  const std::string lText = Records::save(boost::shared_ptr<SignalWrapper>(lSignal));
  EXPECT_NE(lText.find("IIRUnit"), std::string::npos) << lText;
  const boost::shared_ptr<ModuleSignal> lLoaded =
      boost::dynamic_pointer_cast<ModuleSignal>(Records::load<SignalWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  ASSERT_TRUE(lLoaded->init());
  EXPECT_TRUE(lLoaded->mIIRUnit->isLowPassFilterEnabled());
}

TEST_F(SignalsTest, FftRecordKeepsTheUnitsSettingsAndTakesTheCurrentLength) {
  boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  lSignal->setSignalType(kvo::SignalType::sFFTVelocity);
  lSignal->init();
  for (const auto& rUnit : lSignal->mFFT) {
    rUnit->setPeakMode(kvo::PeakModeType::sRms);
    rUnit->setLastSpectrumWeight(0.25f);
    rUnit->setWindowingFunction(kvo::WindowingFunction::sHamming);
  }
  const std::string lText = Records::save(boost::shared_ptr<SignalWrapper>(lSignal));
  EXPECT_NE(lText.find("<SignalWrapper"), std::string::npos) << lText;
  // The type is stored by name, not by number.
  EXPECT_NE(lText.find("<name>FFTVELOCITY</name>"), std::string::npos);
  EXPECT_LT(lText.find("<mFFT0"), lText.find("<mFFT1"));
  EXPECT_LT(lText.find("<mFFT1"), lText.find("<mFFT2"));

  // Changed between saving and loading to show that the length is not taken from the record: 16384
  // when saved, 8192 / 2 = 4096 after the loaded signal's init. Peak mode, weight and window do
  // come from the record.
  GlobalSetting::get()->getBag().set(GlobalSetting::sFFTSpectrumResolution, 2.0f);
  const boost::shared_ptr<FFTSignal> lLoaded =
      boost::dynamic_pointer_cast<FFTSignal>(Records::load<SignalWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  // Already there before init, which needs the type to set up the units.
  EXPECT_EQ(lLoaded->getSignalType(), kvo::SignalType::sFFTVelocity);
  ASSERT_TRUE(lLoaded->init());
  for (const auto& rUnit : lLoaded->mFFT) {
    EXPECT_EQ(rUnit->getPeakMode(), kvo::PeakModeType::sRms);
    EXPECT_EQ(rUnit->getLastSpectrumWeight(), 0.25f);
    EXPECT_EQ(rUnit->getWindowingFunction(), kvo::WindowingFunction::sHamming);
    EXPECT_EQ(rUnit->getSampleNumber(), 4096u);
  }
}

TEST_F(SignalsTest, UnknownSignalTypeReadsAsAxes) {
  boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  lSignal->setSignalType(kvo::SignalType::sFFTVelocity);
  lSignal->init();
  std::string lText = Records::save(boost::shared_ptr<SignalWrapper>(lSignal));
  const std::size_t lAt = lText.find("<name>FFTVELOCITY</name>");
  ASSERT_NE(lAt, std::string::npos);
  // 24 is the length of the text searched for above: 6 for the opening tag, 11 for the name and 7
  // for the closing tag. It has to change together with that text.
  lText.replace(lAt, 24, "<name>NOSUCHTYPE</name>");
  const boost::shared_ptr<SignalWrapper> lLoaded = Records::load<SignalWrapper>(lText);
  ASSERT_TRUE(lLoaded);
  // An unknown name does not fail the load: the signal comes back with the type sAxes, whose value
  // is 0.
  EXPECT_EQ(lLoaded->getSignalType(), kvo::SignalType::sAxes);
  EXPECT_EQ(lLoaded->getSignalType().getValue(), 0u);
}

TEST_F(SignalsTest, TimeViewRecordAndRestore) {
  boost::shared_ptr<TimeView> lView = timeView();
  lView->setId(L"Axes page");
  // A view counts as restored only when createPanel finds loaded parts; this one was made new.
  EXPECT_FALSE(lView->isRestored());
  EXPECT_EQ(lView->getSetting()->getViewport().mMax.x, 0.0f);
  const boost::shared_ptr<TrackT<float>> lTrack = boost::make_shared<TrackT<float>>();
  lTrack->setId(L"Acceleration X");
  lTrack->setMeasureUnit(L"m/s²");
  lTrack->setDrawColor(kvo::Color::GREEN());
  lView->getTracks()->addTrack(lTrack);
  kvo::Box2<float> lViewport = lView->getSetting()->getViewport();
  const float lWidth = lViewport.mMax.x - lViewport.mMin.x;
  // Shifted so that the right edge is at 3 + width and no longer at 0. Otherwise the move back to
  // 0 after loading could not be seen.
  lViewport.mMin.x = 3.0f;
  lViewport.mMax.x = 3.0f + lWidth;
  lView->getSetting()->setViewport(lViewport);
  const std::string lText = Records::save(boost::shared_ptr<ViewWrapper>(lView));
  const std::size_t lBase = lText.find("<ViewWrapper");
  ASSERT_NE(lBase, std::string::npos) << lText;
  EXPECT_LT(lBase, lText.find("<Id>Axes page</Id>"));
  EXPECT_LT(lText.find("<OscilloscopeSetting"), lText.find("<Tracks"));

  const boost::shared_ptr<TimeView> lLoaded = boost::dynamic_pointer_cast<TimeView>(Records::load<ViewWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  EXPECT_EQ(lLoaded->getId(), L"Axes page");
  lLoaded->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  // Asked after createPanel, which is where the loaded setting and tracks are taken up.
  EXPECT_TRUE(lLoaded->isRestored());
  const auto lRestored = lLoaded->getTracks()->findTrack(L"Acceleration X");
  ASSERT_TRUE(lRestored);
  EXPECT_EQ(lRestored->getMeasureUnit(), L"m/s²");
  EXPECT_EQ(lRestored->getDrawColor(), kvo::Color::GREEN());
  // Moved to end at 0, keeping its width.
  EXPECT_EQ(lLoaded->getSetting()->getViewport().mMax.x, 0.0f);
  // With a width w the saved range 3 to 3 + w becomes -w to 0.
  EXPECT_FLOAT_EQ(lLoaded->getSetting()->getViewport().mMin.x, -lWidth);
}

// The last element pName of pText (outermost) replaced by that of pFrom.
std::string spliceLast(const std::string& pText, const std::string& pFrom, const std::string& pName) {
  const auto lRange = [&](const std::string& rText) {
    // From the first opening tag to the last closing one, so elements of the same name nested
    // inside are taken along. The blank after the name keeps longer names out and means that the
    // tag must carry an attribute. Both texts have to contain the element, as a miss is not
    // handled.
    const std::size_t lFrom = rText.find("<" + pName + " ");
    const std::size_t lTo = rText.rfind("</" + pName + ">");
    // The 3 stands for the characters of the closing tag around the name: "</Tracks>" is 6 + 3 = 9
    // long.
    return std::make_pair(lFrom, lTo + pName.size() + 3);
  };
  const auto lOld = lRange(pText);
  const auto lNew = lRange(pFrom);
  std::string lText = pText;
  lText.replace(lOld.first, lOld.second - lOld.first, pFrom.substr(lNew.first, lNew.second - lNew.first));
  return lText;
}

TEST_F(SignalsTest, TimeViewWithSettingButNoTracksStartsAnew) {
  boost::shared_ptr<TimeView> lView = timeView();
  // An odd value as a marker: finding it after createPanel would mean that the loaded setting was
  // kept.
  lView->getSetting()->setXScale(0.123);
  // This view never had createPanel called, so its tracks pointer is null, and its record supplies
  // an element that loads as no tracks.
  const std::string lBare = Records::save(boost::shared_ptr<ViewWrapper>(boost::make_shared<TimeView>()));
  const std::string lText = spliceLast(Records::save(boost::shared_ptr<ViewWrapper>(lView)), lBare, "Tracks");
  const boost::shared_ptr<TimeView> lLoaded = boost::dynamic_pointer_cast<TimeView>(Records::load<ViewWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  ASSERT_TRUE(lLoaded->getSetting());
  EXPECT_FALSE(lLoaded->getTracks());
  lLoaded->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  // A setting without tracks is not enough here: the loaded setting is dropped and both are made
  // anew. The frequency view below differs and keeps its setting.
  EXPECT_FALSE(lLoaded->isRestored());
  EXPECT_NE(lLoaded->getSetting()->getXScale(), 0.123);
  EXPECT_TRUE(lLoaded->getTracks());
}

TEST_F(SignalsTest, FrequencyViewRecordAndPartialRestore) {
  boost::shared_ptr<FrequencyView> lView = frequencyView();
  lView->setId(L"Spectrum page");
  lView->getSetting()->setYMax(7.0f);
  const boost::shared_ptr<Spectrum> lSpectrum = boost::make_shared<Spectrum>();
  lSpectrum->setId(L"Velocity X");
  lSpectrum->MeasureUnit = L"µm";
  lView->getSpectrums()->addSpectrum(lSpectrum);
  const std::string lText = Records::save(boost::shared_ptr<ViewWrapper>(lView));
  EXPECT_LT(lText.find("<SpectrumViewSettings"), lText.find("<Spectrums"));
  const boost::shared_ptr<FrequencyView> lLoaded =
      boost::dynamic_pointer_cast<FrequencyView>(Records::load<ViewWrapper>(lText));
  ASSERT_TRUE(lLoaded);
  EXPECT_EQ(lLoaded->getId(), L"Spectrum page");
  lLoaded->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  EXPECT_TRUE(lLoaded->isRestored());
  EXPECT_EQ(lLoaded->getSetting()->getYMax(), 7.0f);
  ASSERT_TRUE(lLoaded->getSpectrums()->findSpectrum(L"Velocity X"));
  EXPECT_EQ(lLoaded->getSpectrums()->findSpectrum(L"Velocity X")->MeasureUnit, L"µm");
  // The view and its model must share one object; with two, spectra added through the view would
  // be missing from the model.
  EXPECT_EQ(lLoaded->getModel()->getSpectrums(), lLoaded->getSpectrums());

  // Settings only: kept, the spectra made new.
  const std::string lBare = Records::save(boost::shared_ptr<ViewWrapper>(boost::make_shared<FrequencyView>()));
  const boost::shared_ptr<FrequencyView> lPartial =
      boost::dynamic_pointer_cast<FrequencyView>(Records::load<ViewWrapper>(spliceLast(lText, lBare, "Spectrums")));
  ASSERT_TRUE(lPartial);
  EXPECT_FALSE(lPartial->getSpectrums());
  lPartial->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  // Unlike the time view, this one counts as restored with its settings alone: the range of 7
  // stays, and an empty list of spectra is made and given to the model.
  EXPECT_TRUE(lPartial->isRestored());
  EXPECT_EQ(lPartial->getSetting()->getYMax(), 7.0f);
  ASSERT_TRUE(lPartial->getSpectrums());
  EXPECT_TRUE(lPartial->getSpectrums()->getSpectrums().empty());
  EXPECT_EQ(lPartial->getModel()->getSpectrums(), lPartial->getSpectrums());
}

}  // namespace

namespace {
TEST_F(SignalsTest, FftResultsKeepComingAfterTheDeviceRingWraps) {
  FFTSignal lSignal;
  lSignal.setSignalType(kvo::SignalType::sFFTVelocity);
  ASSERT_TRUE(lSignal.init());
  // Fed before connect, so these three blocks must not count: the total below is 10 and not 13.
  mRig.feed(3 * 16384, 80.0f, {1.0f, 2.0f, 4.0f});  // before the page
  ASSERT_TRUE(lSignal.connect(mRig.mWrapper));
  mRig.feed(10 * 16384, 80.0f, {1.0f, 2.0f, 4.0f});  // five times the device ring
  // Ten results came; the sink keeps the newest ones only.
  EXPECT_EQ(lSignal.mFFTSink[0]->getBuffer()->size(), FFTSignal::sResultsKept);
  // The counter goes on counting results that the ring has since overwritten. 10 x 16384 samples
  // in blocks of 16384 make 10, which shows that none was lost when the device ring wrapped.
  EXPECT_EQ(lSignal.mFFTSink[2]->getBuffer()->getCollectedItemCounter(), 10u);
}
}  // namespace

namespace {

// "<unit>.<output>" feeding pInput of pUnit, "" when unconnected.
std::wstring sourceOf(const kvo::ProcessingUnit& pUnit, const std::wstring& pInput) {
  // Goes against the flow of the data, from an input to the output feeding it, and so shows how
  // the units are linked without sending a sample.
  for (kvo::InputChannel* lInput : pUnit.getInputChannels()) {
    if (lInput->getId() != pInput) continue;
    const kvo::OutputChannel* lOutput = lInput->getOutputChannel();
    if (!lOutput) return L"";
    return lOutput->getProcessingUnit()->getId() + L"." + lOutput->getId();
  }
  // Differs from the "" of an unconnected input, so a misspelt input name cannot pass for a link
  // that is rightly absent.
  return L"(no such input)";
}

TEST_F(SignalsTest, ChannelLinksOfEveryChain) {
  AxesSignal lAxes;
  RMSSignal lRms;
  ModuleSignal lModule;
  FFTSignal lFft;
  lFft.setSignalType(kvo::SignalType::sFFTAcceleration);
  for (SignalWrapper* lSignal : std::initializer_list<SignalWrapper*>{&lAxes, &lRms, &lModule, &lFft}) {
    ASSERT_TRUE(lSignal->init());
    ASSERT_TRUE(lSignal->connect(mRig.mWrapper));
  }
  struct Link {
    const kvo::ProcessingUnit* mUnit;
    const wchar_t* mInput;
    const wchar_t* mSource;
  };
  // The input number is the axis: 0 for X, 1 for Y, 2 for Z. The XZ unit therefore uses in0 and
  // in2 and has nothing on in1, and the YZ unit has nothing on in0. The overall unit is fed by the
  // FFT units directly, beside their sinks.
  const Link lLinks[] = {
      {lAxes.mIIRUnit.get(), L"in0", L"axes.x"},         {lAxes.mIIRUnit.get(), L"in2", L"axes.z"},
      {lAxes.mTriggerUnit.get(), L"in1", L"IIRXYZ.out1"}, {lAxes.mSinkZ.get(), L"in", L"trigger.out2"},
      {lRms.mIIRUnit.get(), L"in1", L"axes.y"},          {lRms.mRMSUnit.get(), L"in2", L"IIRXYZ.out2"},
      {lRms.mSinkY.get(), L"in", L"RMSXYZ.out1"},        {lModule.mIIRUnit.get(), L"in0", L"axes.x"},
      {lModule.mSinkZ.get(), L"in", L"ModuleIIRXYZ.out2"}, {lModule.mModuleUnitXZ.get(), L"in0", L"ModuleIIRXYZ.out0"},
      {lModule.mModuleUnitXZ.get(), L"in1", L""},        {lModule.mModuleUnitXZ.get(), L"in2", L"ModuleIIRXYZ.out2"},
      {lModule.mModuleUnitYZ.get(), L"in0", L""},        {lModule.mModuleUnitXYZ.get(), L"in1", L"ModuleIIRXYZ.out1"},
      {lModule.mSinkXZ.get(), L"in", L"XZ.module"},      {lFft.mFFT[1].get(), L"in", L"axes.y"},
      {lFft.mFFTSink[2].get(), L"in", L"FFTz.out"},      {lFft.mOverallUnit.get(), L"in0", L"FFTx.out"},
      {lFft.mOverallUnit.get(), L"in2", L"FFTz.out"}};
  for (const Link& rLink : lLinks)
    EXPECT_EQ(sourceOf(*rLink.mUnit, rLink.mInput), rLink.mSource) << rLink.mUnit->getId() << " " << rLink.mInput;
  ASSERT_TRUE(lAxes.detach());
  EXPECT_EQ(sourceOf(*lAxes.mIIRUnit, L"in0"), L"");
  // Detach cuts the links inside the chain too, here from the trigger to the sink, and not just
  // those to the device.
  EXPECT_EQ(sourceOf(*lAxes.mSinkZ, L"in"), L"");
}

}  // namespace
