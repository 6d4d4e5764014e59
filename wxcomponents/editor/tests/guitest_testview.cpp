// Live time test views on a simulated sensor (x: 80 Hz, 5 m/s^2; y: 160 Hz,
// 2 m/s^2; z: 40 Hz, 3 m/s^2): the units, names, buffers and tracks per
// signal code and mask, samples arriving through the notification event,
// the screenshot's traces in the axis colours, thresholds on live data, a
// stopped reader started, and the chain detached when the view goes.
#include "wxcomponents/editor/qmeditorfrequencytestview.h"
#include "wxcomponents/editor/qmeditortimetestview.h"

#include "guiharness.h"
#include "wxcomponents/editor/qmeditortestaxes.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/tests/projectfakes.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/moduleunit.h"
#include "rizazureva/processing/rmsunit.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Fixture that carries samples from a simulated device to a view built in a real window. The
// project's notify callback posts an event to the frame, whose handler runs the reader, so samples
// move only while the event loop is being pumped. Tests must therefore wait with pump or waitUntil
// and not simply sleep.
class LiveTestView : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves SetUp early, but gtest still calls TearDown, which must cope with
  // members that were never set.
  void SetUp() override {
    mSim.reset(new ftdisim::SimDevices(
        {"ftdi_serial = USB1\nserial_number = SER1\nsignal_x = 80 5 0\nsignal_y = 160 2 0\nsignal_z = 40 3 0\n"}));
    mFrame.reset(new guitest::TestFrame(wxSize(640, 480)));
    ASSERT_TRUE(mFrame->showAndWait());
    wxFrame* lTarget = mFrame->frame();
    // Must be bound before a reader starts, because the events posted by the callback below do
    // their work in this handler.
    lTarget->Bind(wxEVT_NOTIFY_PROCESS, [](NotifyProcessEvent& rEvent) { kvo::runNotifiedReader(rEvent); });
    mProject.reset(new projecttest::FreshProject);
    (*mProject)->setNotifyCallback([lTarget](boost::shared_ptr<DeviceReader> pReader) {
      // The callback holds a plain pointer to the frame, so the frame has to outlive the project
      // and any running reader.
      return kvo::postNotifyProcessEvent(lTarget, nullptr, pReader);
    });
    {
      // The inner block ends the fake time right after the scan; the readers and waits that follow
      // run outside it.
      ftdisim::FakeTime lTime;
      ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", mDevice));
    }
    // The project has to know the device first; the wrapper fetched next is the one that tracks
    // and spectra are later compared with.
    ASSERT_TRUE((*mProject)->addSensorDeviceWrapper(mDevice));
    mWrapper = (*mProject)->getSensorDeviceWrapper(*mDevice);
    ASSERT_TRUE(mWrapper);
    // The container the editor gives the view.
    mContainer = new wxPanel(mFrame->client());
    // Expanding the container and laying out the client now gives it a real size before a view
    // puts its canvas inside. The screenshots depend on that size.
    mFrame->client()->GetSizer()->Add(mContainer, 1, wxEXPAND);
    mFrame->client()->Layout();
  }

  // Goes from user to provider: the reader stops first so that nothing more is posted, then the
  // wrapper, project and device go, then the frame the callback points to, and the simulation
  // last. The null check on mDevice covers a SetUp that failed before the scan.
  void TearDown() override {
    if (mDevice && mDevice->getDeviceReader()->isRunning()) mDevice->getDeviceReader()->stop();
    mWrapper.reset();
    mProject.reset();
    mDevice.reset();
    mFrame.reset();
    mSim.reset();
  }

  // The mask has one bit per axis: 1 is x, 2 is y, 4 is z. So 5 selects x and z, and 6 selects y
  // and z. The view's panel becomes a child of mContainer.
  boost::shared_ptr<TimeTestView> build(int pCode, unsigned int pMask) {
    auto lView = boost::make_shared<TimeTestView>();
    lView->buildNetwork(pCode, pMask, mWrapper, mContainer);
    return lView;
  }

  // Keys the tracks by id so that tests don't depend on their order. Looking up an absent id with
  // [] inserts a null pointer, which is why callers check the pointer before using it. Two tracks
  // with the same id would collapse into one entry and show up as a wrong size.
  static std::map<std::wstring, boost::shared_ptr<TrackT<float>>> tracksOf(const TimeTestView& rView) {
    std::map<std::wstring, boost::shared_ptr<TrackT<float>>> lTracks;
    for (const auto& rTrack : rView.mModel->getTracks()->getTracks()) lTracks[rTrack->getId()] = rTrack;
    return lTracks;
  }

  // Returns false if the count isn't reached before the timeout, so callers assert on it before
  // testing values.
  static bool filled(const boost::shared_ptr<TrackT<float>>& pTrack, std::size_t pCount) {
    return guitest::waitUntil([&] { return pTrack->getSamples()->size() >= pCount; }, 10000);
  }

  std::unique_ptr<ftdisim::SimDevices> mSim;
  std::unique_ptr<guitest::TestFrame> mFrame;
  std::unique_ptr<projecttest::FreshProject> mProject;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  // Not owned here: wxWidgets deletes it together with its parent, the frame's client window.
  wxPanel* mContainer = nullptr;
};

// Leaves the frequency range at its default; the frequency test sets mFrequencyRange on the result
// itself.
kvo::Threshold threshold(const std::wstring& pName, const kvo::ThresholdType& pType, float pLimit) {
  kvo::Threshold lThreshold;
  lThreshold.setId(pName);
  lThreshold.mType = pType;
  lThreshold.mLimit = pLimit;
  return lThreshold;
}

TEST_F(LiveTestView, AccelerationXZStartsTheReaderShowsTheSinesAndTestsThresholds) {
  DeviceReader* lReader = mDevice->getDeviceReader();
  ASSERT_FALSE(lReader->isRunning());
  auto lView = build(0, 5);
  EXPECT_TRUE(lReader->isRunning());  // a stopped device is opened and started
  // Sinks are indexed by axis, not packed: mask 5 fills slots 0 and 2 and leaves slot 1 empty.
  ASSERT_TRUE(lView->mSinks[0] && lView->mSinks[2]);
  EXPECT_FALSE(lView->mSinks[1]);
  EXPECT_EQ(lView->mSinks[0]->getId(), L"x");
  EXPECT_EQ(lView->mSinks[2]->getId(), L"z");
  EXPECT_EQ(lView->mBufferLength, 60u);
  // 60 seconds at 8192 samples per second, 491520 samples.
  EXPECT_EQ(lView->mSinks[0]->getBuffer()->getSize(), 60u * 8192u);
  ASSERT_TRUE(lView->mPanel);
  EXPECT_EQ(lView->mPanel->GetName(), "Oscilloscope");
  EXPECT_EQ(lView->mPanel->GetParent(), mContainer);

  auto lTracks = tracksOf(*lView);
  ASSERT_EQ(lTracks.size(), 2u);
  const auto lX = lTracks[L"x"];
  const auto lZ = lTracks[L"z"];
  ASSERT_TRUE(lX && lZ);
  EXPECT_EQ(lX->getDrawColor(), kvo::Color::YELLOW());
  EXPECT_EQ(lZ->getDrawColor(), kvo::Color::CYAN());
  EXPECT_EQ(lX->getMeasureUnit(), L"m/s\u00b2");
  // The track's own rate field stays at 0 while the getter still reports 8192, so code needing the
  // rate must use the getter.
  EXPECT_EQ(lX->mSampleRate, 0.0f);
  EXPECT_EQ(lX->getSampleRate(), 8192.0f);
  EXPECT_EQ(lX->getSensorDeviceWrapper(), mWrapper);

  // 8192 samples are one second of signal, 80 periods of x and 40 of z, so both tracks hold full
  // peaks before the thresholds are tested.
  ASSERT_TRUE(filled(lX, 8192) && filled(lZ, 8192));

  // Thresholds around the configured amplitudes (x 5, z 3).
  std::vector<kvo::Threshold> lList{threshold(L"max4.5", kvo::ThresholdType::sMaximum, 4.5f),
                                    threshold(L"max5.5", kvo::ThresholdType::sMaximum, 5.5f),
                                    threshold(L"min-4.5", kvo::ThresholdType::sMinimum, -4.5f),
                                    threshold(L"min-5.5", kvo::ThresholdType::sMinimum, -5.5f),
                                    threshold(L"warn2.5", kvo::ThresholdType::sWarning, 2.5f),
                                    threshold(L"warn3.5", kvo::ThresholdType::sWarning, 3.5f)};
  lView->setThresholds(lList);
  // The whole list goes to the track, including limits it never crosses.
  EXPECT_EQ(lX->mThresholds.size(), 6u);
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_TRUE(lView->testThresholds(lExceeded, lWarnings));
  std::map<std::wstring, float> lHits;
  // Joins threshold and track ids, as in "max4.5@x", because one threshold can be hit on several
  // tracks.
  for (const auto& rHit : lExceeded) lHits[rHit.mThreshold.getId() + L"@" + rHit.mTrack->getId()] = rHit.mValue;
  ASSERT_EQ(lExceeded.size(), 2u);  // x only: 5 > 4.5 and -5 < -4.5
  EXPECT_NEAR(lHits[L"max4.5@x"], 5.0f, 0.1f);
  EXPECT_NEAR(lHits[L"min-4.5@x"], -5.0f, 0.1f);
  // x peaks at 5 and passes both warning limits; z peaks at 3 and passes 2.5 but not 3.5, which
  // makes 2 + 1 = 3.
  ASSERT_EQ(lWarnings.size(), 3u);  // warn2.5 on x and z, warn3.5 on x
  // Kept once across calls.
  guitest::pump(300);
  // The same two vectors are passed again without being cleared, after more samples have arrived.
  // The counts must stay at 2 and 3, so a repeated hit is not appended a second time.
  EXPECT_TRUE(lView->testThresholds(lExceeded, lWarnings));
  EXPECT_EQ(lExceeded.size(), 2u);
  EXPECT_EQ(lWarnings.size(), 3u);

  lView->refresh();
  guitest::pump(200);
  Oscilloscope* lCanvas = lView->mPanel->getOscilloscope();
  ASSERT_TRUE(lCanvas);
  const wxSize lSize = lCanvas->GetClientSize();
  unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
  ASSERT_TRUE(lPixels);
  // OpenGL returns rows from the bottom up, so the image is flipped vertically. This wxImage
  // constructor takes ownership of the pixel buffer, so it must not be freed here.
  const wxImage lShot = wxImage(lSize.x, lSize.y, lPixels).Mirror(false);
  guitest::saveScreenshot(lShot, "timetestview");
  const wxRect lAll(0, 0, lShot.GetWidth(), lShot.GetHeight());
  EXPECT_GT(guitest::countColour(lShot, lAll, wxColour(255, 255, 0), 40), 50);
  EXPECT_GT(guitest::countColour(lShot, lAll, wxColour(0, 255, 255), 40), 50);
  // Magenta is the colour of y, which mask 5 leaves out.
  EXPECT_EQ(guitest::countColour(lShot, lAll, wxColour(255, 0, 255), 40), 0);

  // Released: the sinks no longer get samples; the reader runs on.
  const boost::shared_ptr<ChannelSinkUnitT<float>> lSink = lView->mSinks[0];
  // The local shared pointer keeps the sink alive after the view is gone, so its connection and
  // counter can still be read.
  EXPECT_TRUE(lSink->getInputChannels()[0]->isConnected());
  lView->destroyView();
  EXPECT_EQ(mContainer->GetChildren().GetCount(), 0u);
  lView.reset();
  // Lets notifications that are already queued run out before the counter is read; the longer pump
  // after it then shows whether anything still arrives.
  guitest::pump(100);
  const auto lCount = lSink->getBuffer()->getCollectedItemCounter();
  guitest::pump(400);
  EXPECT_EQ(lSink->getBuffer()->getCollectedItemCounter(), lCount);
  EXPECT_FALSE(lSink->getInputChannels()[0]->isConnected());
  EXPECT_TRUE(lReader->isRunning());
}

// Both views share one container, as when a new view is built before the old one is dropped.
// destroyView is not called here, so releasing the last pointer has to remove the panel.
TEST_F(LiveTestView, AViewReleasedAfterTheNextWasBuiltTakesOnlyItsOwnPanel) {
  auto lFirst = build(0, 1);
  // The weak reference turns null when the window is destroyed, so it can be tested safely where a
  // plain pointer would dangle.
  wxWeakRef<wxWindow> lFirstPanel(lFirst->mPanel);
  auto lSecond = build(0, 4);
  ASSERT_TRUE(lSecond->mPanel);
  lFirst.reset();
  EXPECT_FALSE(lFirstPanel);
  ASSERT_EQ(mContainer->GetChildren().GetCount(), 1u);
  EXPECT_EQ(mContainer->GetChildren().GetFirst()->GetData(), lSecond->mPanel);
  lSecond.reset();
  EXPECT_EQ(mContainer->GetChildren().GetCount(), 0u);
}

TEST_F(LiveTestView, ModuleYZAndRmsX) {
  auto lModule = build(1, 6);
  ASSERT_TRUE(lModule->mModuleUnit);
  EXPECT_EQ(lModule->mModuleUnit->getId(), L"moduleunit");
  // Mask 6, y and z, selects the YZ mode. The combined signal uses slot 0 whichever axes are in
  // it.
  EXPECT_EQ(lModule->mModuleUnit->mMode, static_cast<unsigned int>(ModuleUnit::YZ));
  ASSERT_TRUE(lModule->mSinks[0]);
  EXPECT_EQ(lModule->mSinks[0]->getId(), L"module");
  auto lTracks = tracksOf(*lModule);
  ASSERT_EQ(lTracks.size(), 1u);
  const auto lTrack = lTracks[L"moduleYZ"];
  ASSERT_TRUE(lTrack);
  EXPECT_NEAR(lTrack->getDrawColor().mAlpha, 2.0f, 1e-5);
  EXPECT_NEAR(lTrack->getDrawColor().mRed, 0.5f, 1e-5);
  ASSERT_TRUE(filled(lTrack, 4096));
  // |(y, z)| peaks near sqrt(2^2 + 3^2) at most.
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  // The bound is sqrt(4 + 9), about 3.61, so a limit of 3.7 must not be hit. A plain sum of the
  // amplitudes would reach 5.
  std::vector<kvo::Threshold> lList{threshold(L"m", kvo::ThresholdType::sMaximum, 3.7f)};
  lModule->setThresholds(lList);
  EXPECT_FALSE(lModule->testThresholds(lExceeded, lWarnings));
  lModule->destroyView();
  lModule.reset();

  auto lRms = build(2, 1);
  ASSERT_TRUE(lRms->mRMSUnits[0]);
  EXPECT_FALSE(lRms->mRMSUnits[1]);
  EXPECT_EQ(lRms->mRMSUnits[0]->getId(), L"rmsx");
  ASSERT_TRUE(lRms->mSinks[0]);
  // The same 60 seconds as for raw samples, but at 8 values per second: 60 * 8 = 480.
  EXPECT_EQ(lRms->mSinks[0]->getBuffer()->getSize(), 480u);
  lTracks = tracksOf(*lRms);
  ASSERT_EQ(lTracks.size(), 1u);
  EXPECT_EQ(lTracks[L"x"]->getMeasureUnit(), L"mm/s");
  EXPECT_EQ(lTracks[L"x"]->getSampleRate(), 8.0f);
  EXPECT_TRUE(filled(lTracks[L"x"], 2));
  lRms->destroyView();
}

TEST_F(LiveTestView, FrequencyViewsSpectraAndThresholdsAroundTheSine) {
  // A running reader is left running.
  DeviceReader* lReader = mDevice->getDeviceReader();
  // Started before the view is built, to cover the path where buildNetwork finds a reader already
  // running.
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  auto lVelocity = boost::make_shared<FrequencyTestView>();
  unsigned int lAll = 7;
  lVelocity->buildNetwork(4, lAll, mWrapper, mContainer);
  EXPECT_TRUE(lReader->isRunning());
  ASSERT_TRUE(lVelocity->mPanel);
  EXPECT_EQ(lVelocity->mPanel->GetName(), "Spectrum");
  const wchar_t* lNames[3] = {L"x", L"y", L"z"};
  const kvo::Color lColours[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  for (unsigned int i = 0; i < 3; ++i) {
    ASSERT_TRUE(lVelocity->mFFTUnits[i] && lVelocity->mSinks[i]);
    EXPECT_EQ(lVelocity->mFFTUnits[i]->getId(), std::wstring(L"FFT") + lNames[i]);
    // One integration turns acceleration into velocity, hence mm/s below; the acceleration view
    // further down uses 0 and stays in m/s².
    EXPECT_EQ(lVelocity->mFFTUnits[i]->getFFT().getIntegrationNumber(), 1u);
    EXPECT_EQ(lVelocity->mFFTUnits[i]->getSampleNumber(), 16384u);
    // 16384 samples at 8192 Hz give bins 0.5 Hz wide, so 25 rows cover about the lowest 12.5 Hz,
    // well below the 40 Hz sine. Integration divides by frequency and would inflate those bins.
    EXPECT_EQ(lVelocity->mFFTUnits[i]->getFFT().getLowFrequencyRowsZeroed(), 25u);
    EXPECT_EQ(lVelocity->mSinks[i]->getId(), std::wstring(L"FFT") + lNames[i] + L"Sink");
    EXPECT_EQ(lVelocity->mSinks[i]->getBuffer()->getSize(), 10u);
    EXPECT_EQ(lVelocity->mSinks[i]->getProcessingUnitNetwork(), nullptr);  // not in the network
  }
  const auto lVelocitySpectra = lVelocity->mModel->getSpectrums()->getSpectrums();
  ASSERT_EQ(lVelocitySpectra.size(), 3u);
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(lVelocitySpectra[i]->getId(), lNames[i]);
    EXPECT_EQ(lVelocitySpectra[i]->DrawColor, lColours[i]);
    EXPECT_EQ(lVelocitySpectra[i]->MeasureUnit, L"mm/s");
    EXPECT_EQ(lVelocitySpectra[i]->getTargetMeasureUnit(), L"mm/s");
    EXPECT_EQ(lVelocitySpectra[i]->getSensorDeviceWrapper(), mWrapper);
  }
  lVelocity->destroyView();
  lVelocity.reset();

  auto lView = boost::make_shared<FrequencyTestView>();
  unsigned int lXZ = 5;
  lView->buildNetwork(3, lXZ, mWrapper, mContainer);
  EXPECT_FALSE(lView->mFFTUnits[1]);
  const auto lSpectra = lView->mModel->getSpectrums()->getSpectrums();
  // The spectrum list is packed, unlike the FFT units: with y left out, index 0 is x and index 1
  // is z.
  ASSERT_EQ(lSpectra.size(), 2u);
  EXPECT_EQ(lSpectra[0]->MeasureUnit, L"m/s\u00b2");
  EXPECT_EQ(lView->mFFTUnits[0]->getFFT().getIntegrationNumber(), 0u);
  // A single spectrum needs 16384 samples, two seconds of signal, so this wait is allowed to take
  // longer than the one for tracks.
  ASSERT_TRUE(guitest::waitUntil([&] { return lSpectra[0]->getResultSink()->size() >= 2 &&
                                              lSpectra[1]->getResultSink()->size() >= 2; }, 15000));

  // x: 80 Hz, z: 40 Hz.
  kvo::Threshold lAround = threshold(L"around80", kvo::ThresholdType::sMaximum, 1.0f);
  // The range decides which sine can count: 60 to 100 holds only x at 80 Hz, 300 to 400 holds
  // neither, and 30 to 50 holds only z at 40 Hz. With the same limit of 1 throughout, that gives
  // one exceeded hit and one warning.
  lAround.mFrequencyRange = kvo::Vector2<float>(60, 100);
  kvo::Threshold lAway = threshold(L"away", kvo::ThresholdType::sMaximum, 1.0f);
  lAway.mFrequencyRange = kvo::Vector2<float>(300, 400);
  kvo::Threshold lWarn = threshold(L"warn", kvo::ThresholdType::sWarning, 1.0f);
  lWarn.mFrequencyRange = kvo::Vector2<float>(30, 50);
  std::vector<kvo::Threshold> lList{lAround, lAway, lWarn};
  lView->setThresholds(lList);
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_TRUE(lView->testThresholds(lExceeded, lWarnings));
  ASSERT_EQ(lExceeded.size(), 1u);
  EXPECT_EQ(lExceeded[0].mSpectrum->getId(), L"x");
  EXPECT_EQ(lExceeded[0].mThreshold.getId(), L"around80");
  EXPECT_NEAR(lExceeded[0].mFrequency, 80.0f, 0.5f);  // within one bin
  EXPECT_GT(lExceeded[0].mValue, 1.0f);
  ASSERT_EQ(lWarnings.size(), 1u);
  EXPECT_EQ(lWarnings[0].mSpectrum->getId(), L"z");
  EXPECT_NEAR(lWarnings[0].mFrequency, 40.0f, 0.5f);
  guitest::pump(300);
  // As with tracks, a second call on the filled vectors must not add the same hit again.
  EXPECT_TRUE(lView->testThresholds(lExceeded, lWarnings));
  EXPECT_EQ(lExceeded.size(), 1u);

  lView->refresh();
  guitest::pump(300);
  SpectrumView* lCanvas = lView->mPanel->getSpectrumView();
  ASSERT_TRUE(lCanvas);
  const wxSize lSize = lCanvas->GetClientSize();
  unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
  ASSERT_TRUE(lPixels);
  const wxImage lShot = wxImage(lSize.x, lSize.y, lPixels).Mirror(false);
  guitest::saveScreenshot(lShot, "frequencytestview");
  const wxRect lArea(0, 0, lShot.GetWidth(), lShot.GetHeight());
  EXPECT_GT(guitest::countColour(lShot, lArea, wxColour(255, 255, 0), 40), 20);
  EXPECT_GT(guitest::countColour(lShot, lArea, wxColour(0, 255, 255), 40), 20);

  // Released: the FFT units' inputs are no longer connected to the network.
  const boost::shared_ptr<FFTUnit> lFFT = lView->mFFTUnits[0];
  ASSERT_FALSE(lFFT->getInputChannels().empty());
  // Checked while the view still lives, so that the false result after its release shows a real
  // change. The local pointer keeps the unit alive until then.
  EXPECT_TRUE(lFFT->getInputChannels()[0]->isConnected());
  lView->destroyView();
  lView.reset();
  EXPECT_FALSE(lFFT->getInputChannels()[0]->isConnected());
  EXPECT_TRUE(lReader->isRunning());
}

}  // namespace
