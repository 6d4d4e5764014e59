// Triggered-FFT pages on a simulated sensor streaming in real time (x: 80 Hz,
// 5 m/s²), trigger mode NONE: a new page and one restored from a saved
// setup both show the live trace and a spectrum with the 80 Hz line within
// a second of streaming. Screenshot of each page.
#include "livedevicepage.h"

#include "guiharness.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/triggeredfftsignal.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <string>

#include <unistd.h>

namespace {

class TriggeredPagesTest : public projecttest::LiveDevicePageTest {
 protected:
  // The resolution is replaced before the base class sets up and before any page exists, because
  // new FFT units derive their length from it: 8192 / 2 = 4096 samples. The old value is read
  // first, as TearDown has to put it back.
  void SetUp() override {
    // 2 Hz lines: a window of 4096 samples, half a second of the stream.
    mResolution = GlobalSetting::get()->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution);
    GlobalSetting::get()->getBag().set(GlobalSetting::sFFTSpectrumResolution, 2.0f);
    LiveDevicePageTest::SetUp();
  }
  // The base class tears down first, while the setting its objects were created with still
  // applies. Removing a file that was never written just returns false, so the new-page path needs
  // no special case.
  void TearDown() override {
    LiveDevicePageTest::TearDown();
    GlobalSetting::get()->getBag().set(GlobalSetting::sFFTSpectrumResolution, mResolution);
    boost::filesystem::remove(boost::filesystem::path(mPath));
  }

  boost::shared_ptr<SignalViewDevice> newPage() {
    const boost::shared_ptr<TriggeredFFTSignal> lSignal = boost::make_shared<TriggeredFFTSignal>();
    lSignal->setSignalType(kvo::SignalType::sTriggeredFFTAcc);
    const boost::shared_ptr<TriggeredFFTView> lView = boost::make_shared<TriggeredFFTView>();
    lView->setId(L"Axes & FFT Acceleration(KV-S-TRG001)");
    if (!mProject->createSignalViewDevice(lSignal, lView, mWrapper)) return nullptr;
    // The page just created is the last in the wrapper's list. at throws if the wrapper is not in
    // the project's map.
    return mProject->getSensorDevices()->at(mWrapper).back();
  }

  // A page of a setup the project saved and loaded back, as a restart does.
  boost::shared_ptr<SignalViewDevice> restoredPage() {
    // Creates a page first so there is something to save. Each step that fails gives a null
    // result, which the test asserts on.
    if (!newPage() || !mProject->save(mPath)) return nullptr;
    // The original page must go before loading; otherwise it would stand beside the restored one
    // and the count below would not be 1.
    mProject->destroyAllSignalViewDevice(mWrapper);
    guitest::pump(20);
    if (!mProject->load(mPath)) return nullptr;
    const auto& rPages = mProject->getSensorDevices()->at(mWrapper);
    return rPages.size() == 1 ? rPages.front() : nullptr;
  }

  // The yellow pixels of the X track inside the plot of the page's
  // oscilloscope canvas (the axis labels, yellow too, lie outside it).
  int tracePixels(TriggeredFFTView& rView) {
    // Returns 0 when the canvas can't be read, which fails the caller's check for more than 100
    // pixels.
    Oscilloscope* lCanvas = rView.getOscilloscopePanel()->getOscilloscope();
    rView.refresh();
    guitest::pump(50);
    unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
    if (!lPixels) return 0;
    // OpenGL delivers the bottom row first; Mirror(false) flips the image vertically so that the
    // plot rectangle is measured from the top. The inner wxImage takes ownership of the pixels.
    const wxImage lImage = wxImage(lCanvas->GetClientSize().x, lCanvas->GetClientSize().y, lPixels).Mirror(false);
    // Leaves out a tenth of the width on each side and a sixth of the height above and below. A
    // canvas of 600 x 300 gives a rectangle at (60, 50) of 480 x 200.
    const wxRect lPlot(lImage.GetWidth() / 10, lImage.GetHeight() / 6, lImage.GetWidth() * 8 / 10,
                       lImage.GetHeight() * 4 / 6);
    return guitest::countColour(lImage, lPlot, wxColour(255, 255, 0), 60);
  }

  // The process id in the name keeps test runs in parallel from overwriting each other's setup.
  std::wstring mPath = L"/tmp/kvo-triggered-" + std::to_wstring(::getpid()) + L".xml";
  float mResolution = 0.5f;
  ftdisim::SimDevices mSim{{"ftdi_serial = USB1\nserial_number = KV-S-TRG001\n"}};
};

TEST_F(TriggeredPagesTest, NewAndRestoredPagesInModeNoneShowTheStreamWithinASecond) {
  struct Case {
    const char* mName;
    bool mRestored;
  };
  for (const Case& rCase : {Case{"new", false}, Case{"restored", true}}) {
    SCOPED_TRACE(rCase.mName);
    const boost::shared_ptr<SignalViewDevice> lPage = rCase.mRestored ? restoredPage() : newPage();
    ASSERT_TRUE(lPage);
    auto& rSignal = dynamic_cast<TriggeredFFTSignal&>(*lPage->mSignal);
    auto& rView = dynamic_cast<TriggeredFFTView&>(*lPage->mView);
    // A precondition, not a setting: neither kind of page sets the mode here, so both must start
    // out in NONE.
    ASSERT_EQ(rSignal.getTriggerUnit()->getMode(), kvo::TriggerModeType::sNone);
    ASSERT_EQ(rSignal.mFFTUnitX->getSampleNumber(), 4096u);
    guitest::pump(100);

    // Started before stream(), so the time reported on a failure includes starting the reader. The
    // limit of 1000 ms begins with the wait itself.
    const auto lStart = std::chrono::steady_clock::now();
    stream();
    SignalBase::ResultSink* lSinks[] = {rSignal.mFFTSinkX.get(), rSignal.mFFTSinkY.get(), rSignal.mFFTSinkZ.get()};
    const bool lShown = guitest::waitUntil([&] {
      // Each trace needs 2048 samples, a quarter of a second, and each sink one spectrum, which
      // takes 4096 samples or half a second. A second therefore leaves about half of it for
      // delays. A track may have no sample buffer yet, hence the null check.
      for (const SignalBase::TrackPtr& rTrack : {rSignal.mTrackX, rSignal.mTrackY, rSignal.mTrackZ})
        if (!rTrack->getSamples() || rTrack->getSamples()->size() < 2048) return false;
      for (SignalBase::ResultSink* lSink : lSinks)
        if (lSink->getBuffer()->size() == 0) return false;
      return true;
    }, 1000);
    const auto lWaited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lStart).count();
    EXPECT_TRUE(lShown) << "after " << lWaited << " ms: " << rSignal.mTrackX->getSamples()->size()
                        << " samples on the trace, " << rSignal.mFFTSinkX->getBuffer()->size() << " spectra";
    if (lShown) {
      // Takes the newest spectrum. The index is valid because lShown guarantees that the sink is
      // not empty.
      const auto& rBins = (*lSinks[0]->getBuffer())[lSinks[0]->getBuffer()->size() - 1].Frequencies;
      ASSERT_EQ(rBins.size(), 4096u / 2 + 1);
      const auto lPeak = std::max_element(rBins.begin(), rBins.end(), [](const auto& a, const auto& b) {
        return a.Magnitude < b.Magnitude;
      });
      // With 2 Hz bins, 80 Hz falls exactly on bin 40; the margin is one bin.
      EXPECT_NEAR(lPeak->Frequency, 80.0f, 2.0f);
    }
    EXPECT_GT(tracePixels(rView), 100) << "the X trace is drawn";
    guitest::saveScreenshot(mFrame, std::string("triggered_none_") + rCase.mName);
    // The reader is stopped and closed before the page goes, so no samples arrive during the
    // teardown and the next case can start the stream afresh. lPage still holds the page object
    // until the end of this pass, which keeps rSignal and rView valid.
    mDevice->getDeviceReader()->stop();
    mDevice->getDeviceReader()->close();
    mProject->destroyAllSignalViewDevice(mWrapper);
    guitest::pump(20);
  }
}

}  // namespace
