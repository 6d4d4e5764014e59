// The triggered-FFT page: a new page's level line, hidden averaging and
// windowing controls, weight 1 and Rectangular, equal halves split again
// after an unsplit, spectra names by signal type, the record round trip
// keeping the level line and the trigger's stored stop time, windows up to
// the longest transform through the trigger's outputs.
#include "wxcomponents/project/triggeredfftsignal.h"

#include "guiharness.h"
#include "recordarchive.h"
#include "signalrig.h"

#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <wx/splitter.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <sstream>

namespace {

using Records = projecttest::RecordArchive<TriggeredFFTView, TriggeredFFTSignal>;

// Finds the control by its XRC name. The result is false for a hidden control, but also for a null
// parent or a name that isn't found. IsShown looks at the control's own state, not at whether its
// parents are visible.
bool shown(wxWindow* pParent, const char* pName) {
  wxWindow* lChild = pParent ? pParent->FindWindow(wxXmlResource::GetXRCID(pName)) : nullptr;
  return lChild && lChild->IsShown();
}

// The type has to be set before init, which Page calls later, because init settles which type the
// signal works with.
boost::shared_ptr<TriggeredFFTSignal> typed(const kvo::SignalType& pType) {
  boost::shared_ptr<TriggeredFFTSignal> lSignal = boost::make_shared<TriggeredFFTSignal>();
  lSignal->setSignalType(pType);
  return lSignal;
}

// A complete page without a project: a rig that feeds samples, a frame, a view and a signal. The
// defaults make a new acceleration page; passing a loaded view and signal makes a restored one,
// which goes through the same steps.
struct Page {
  explicit Page(const boost::shared_ptr<TriggeredFFTView>& pView = boost::make_shared<TriggeredFFTView>(),
                const boost::shared_ptr<TriggeredFFTSignal>& pSignal = typed(kvo::SignalType::sTriggeredFFTAcc))
      : mFrame(wxSize(900, 800)), mView(pView), mSignal(pSignal) {
    // The panel is created first, so the view is complete when the signal is attached to it. The
    // signal is initialised, then connected to the device, then attached to the view.
    mView->createPanel(nullptr, mFrame.client(), boost::shared_ptr<SignalViewDevice>());
    mFrame.client()->GetSizer()->Add(mView->getPanel(), 1, wxEXPAND);
    mSignal->init();
    mSignal->connect(mRig.mWrapper);
    mSignal->attach(mView.get());
  }
  // Detaches the signal while the view, the frame and the rig still exist. The members then go in
  // reverse order: signal, view, frame, rig.
  ~Page() { mSignal->detach(); }
  signaltest::Rig mRig;
  guitest::TestFrame mFrame;
  boost::shared_ptr<TriggeredFFTView> mView;
  boost::shared_ptr<TriggeredFFTSignal> mSignal;
};

TEST(TriggeredFFTPage, NewPageLevelLineControlsAndSetting) {
  Page p;
  ASSERT_TRUE(p.mFrame.showAndWait());
  guitest::pump(200);
  guitest::saveScreenshot(p.mView->getPanel(), "page");
  const auto lLines = p.mView->getModel()->getLevelLines();
  ASSERT_EQ(lLines->size(), 1u);
  EXPECT_EQ((*lLines)[0].getColor(), kvo::Color::RED());
  EXPECT_FALSE(p.mView->isRestored());
  SpectrumControl* lBar = p.mView->getSpectrumPanel()->getSpectrumControl();
  for (const char* lName : {"ID_MEANCOUNTST", "ID_MEANCOUNTCB", "ID_WINDST", "ID_WINDCB"})
    EXPECT_FALSE(shown(lBar, lName)) << lName;
  const auto lSetting = p.mView->getSpectrumModel()->getSetting();
  EXPECT_EQ(lSetting->getLastSpectrumWeight(), 1.0f);
  EXPECT_EQ(lSetting->getWindowingFunction(), kvo::WindowingFunction::sRectangular);
  EXPECT_TRUE(p.mView->getModel()->getTracks()->findTrack(L"Acceleration Z"));
  EXPECT_TRUE(p.mView->getSpectrumModel()->getSpectrums()->findSpectrum(L"Acceleration Z"));
  // The trigger works with one FFT unit for all three axes, that of X; the pointers are compared,
  // not the settings.
  EXPECT_EQ(p.mSignal->getTriggerUnit()->getFFTUnit(), p.mSignal->mFFTUnitX.get());
  // Equal halves; an unsplit page is split again by a refresh, time panel on top.
  wxSplitterWindow* lSplitter = p.mView->getSplitter();
  // The two halves may differ by up to 12 pixels, which leaves room for rounding.
  EXPECT_NEAR(p.mView->getOscilloscopePanel()->GetSize().y, p.mView->getSpectrumPanel()->GetSize().y, 12);
  // Removes the spectrum panel from the splitter, leaving the time panel alone. The refresh must
  // bring it back as the lower half, hence the check of GetWindow1 below.
  lSplitter->Unsplit(p.mView->getSpectrumPanel());
  ASSERT_FALSE(lSplitter->IsSplit());
  p.mView->refresh();
  EXPECT_TRUE(lSplitter->IsSplit());
  EXPECT_EQ(lSplitter->GetWindow1(), p.mView->getOscilloscopePanel());
}

TEST(TriggeredFFTPage, VelocitySpectraBesideAccelerationTracksAndFallback) {
  {
    // The signal type affects the spectra and their unit; the time tracks stay acceleration. The
    // block ends this page before the next check starts.
    Page p(boost::make_shared<TriggeredFFTView>(), typed(kvo::SignalType::sTriggeredFFTVel));
    const auto lSpectrum = p.mView->getSpectrumModel()->getSpectrums()->findSpectrum(L"Velocity Y");
    ASSERT_TRUE(lSpectrum);
    EXPECT_TRUE(p.mView->getModel()->getTracks()->findTrack(L"Acceleration Y"));
    EXPECT_EQ(p.mSignal->mMeasureUnit, L"mm/s");
  }
  // A type that doesn't belong to this page is replaced by the acceleration type during init,
  // before any device or view is involved.
  const auto lOther = typed(kvo::SignalType::sVibrationPlatform);
  lOther->init();
  EXPECT_EQ(lOther->getSignalType(), kvo::SignalType::sTriggeredFFTAcc);
}

TEST(TriggeredFFTPage, RecordKeepsLevelLineAndStoredStopTime) {
  // The C library's conversions between wide and narrow strings follow LC_CTYPE; with UTF-8 they
  // can carry characters outside ASCII.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::string lView, lSignal;
  float lStopTime = 0;
  {
    // The block ends the first page before anything is loaded, so what is checked later can come
    // only from the two saved texts.
    Page p;
    (*p.mView->getModel()->getLevelLines())[0].setColor(kvo::Color::GREEN());
    // 3.5 has an exact float representation, so the loaded level can be compared with EXPECT_EQ.
    p.mSignal->getTriggerUnit()->setLevel(3.5f);
    p.mSignal->getTriggerUnit()->setStopTime(1234.0f);
    // The expected value is what the trigger stored, not the 1234 passed in, so the test doesn't
    // depend on how setStopTime treats its argument.
    lStopTime = p.mSignal->getTriggerUnit()->getStoredStopTime();
    lView = Records::save<ViewWrapper>(p.mView);
    lSignal = Records::save<SignalWrapper>(p.mSignal);
  }
  EXPECT_NE(lView.find("<LevelLines"), std::string::npos);
  // Saved and loaded through the base class, so the archive itself must restore the concrete type.
  // A wrong type makes the cast null and stops the test at the assertion below.
  auto lLoadedView = boost::dynamic_pointer_cast<TriggeredFFTView>(Records::load<ViewWrapper>(lView));
  auto lLoadedSignal = boost::dynamic_pointer_cast<TriggeredFFTSignal>(Records::load<SignalWrapper>(lSignal));
  ASSERT_TRUE(lLoadedView && lLoadedSignal);
  Page p(lLoadedView, lLoadedSignal);
  EXPECT_TRUE(p.mView->isRestored());
  const auto lLines = p.mView->getModel()->getLevelLines();
  // Still one line: attaching a restored view must not add a new page's level line to the loaded
  // one.
  ASSERT_EQ(lLines->size(), 1u);
  EXPECT_EQ((*lLines)[0].getColor(), kvo::Color::GREEN());
  EXPECT_EQ(p.mSignal->getTriggerUnit()->getLevel(), 3.5f);
  // connect did not recompute the restored stop time.
  EXPECT_EQ(p.mSignal->getTriggerUnit()->getStoredStopTime(), lStopTime);
  // The link to the X unit must hold for a loaded signal as well, with the unit that this signal
  // owns.
  EXPECT_EQ(p.mSignal->getTriggerUnit()->getFFTUnit(), p.mSignal->mFFTUnitX.get());
}

TEST(TriggeredFFTPage, SingleTriggerGivesOneSpectrumPerAxisAndSelectsItsWindow) {
  Page p;
  TriggerUnit& rTrigger = *p.mSignal->getTriggerUnit();
  // The trigger is set up completely before any sample is fed, since a single capture can't be
  // repeated with other settings.
  rTrigger.setMode(kvo::TriggerModeType::sSingle);
  rTrigger.setLevel(1.0f);
  rTrigger.setAxisEnabled(0, true);
  const float lRate = static_cast<float>(p.mRig.mDevice->getSampleRate());
  const unsigned int lN = p.mSignal->mFFTUnitX->getSampleNumber();
  ASSERT_GT(lN, 0u);
  const float lAmplitudes[3] = {2, 3, 4};
  // Feeds three window lengths, more than one capture needs, so that a second spectrum would show
  // up in the counts. The x amplitude of 2 crosses the level of 1 on axis 0, the axis enabled
  // above.
  p.mRig.feed(static_cast<unsigned int>(lN * 3), 40.0f, lAmplitudes, 800);
  for (auto* lSink : {p.mSignal->mFFTSinkX.get(), p.mSignal->mFFTSinkY.get(), p.mSignal->mFFTSinkZ.get()})
    EXPECT_EQ(lSink->getBuffer()->size(), 1u);
  const auto lSelection = p.mView->getModel()->getSelection();
  const double lSpan = lSelection->getEndTime() - lSelection->getStartTime();
  // The selection is in seconds and the output window in samples, hence the division by the rate.
  EXPECT_NEAR(lSpan, static_cast<double>(rTrigger.getOutputWindowStop() - rTrigger.getOutputWindowStart()) / lRate,
              1e-4);
  // The window may differ from the transform length by up to two sample periods.
  EXPECT_NEAR(lSpan, lN / lRate, 2.0 / lRate);
  EXPECT_LE(lSelection->getEndTime(), 0.0);
}

// The trigger's outputs hold what a window needs: time outputs of one
// block, FFT outputs of the longest window and a block. Spectra come, with
// the line at the sine's frequency, for windows up to the longest transform.
TEST(TriggeredFFTPage, WindowsUpToTheLongestTransformPassTheTriggersOutputs) {
  // One run: the trigger mode and the transform length to set on all three FFT units.
  struct Case {
    kvo::TriggerModeType mMode;
    unsigned int mN;
  };
  // A single capture of the longest transform does not fit the pretrigger
  // store (2^20 samples with the block that completes it): the finest
  // resolution offered is the longest single window.
  const Case lCases[] = {{kvo::TriggerModeType::sSingle, 16384},
                         {kvo::TriggerModeType::sSingle, 524288},
                         {kvo::TriggerModeType::sNone, 16384},
                         {kvo::TriggerModeType::sNone, FFT<float>::sMaxSampleNumber}};
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mN);
    SCOPED_TRACE(rCase.mMode.getValue());
    // A fresh page for each case, so its sinks start empty and no capture from the previous case
    // is counted.
    Page p;
    TriggerUnit& rTrigger = *p.mSignal->getTriggerUnit();
    for (int k = 0; k < 3; ++k) {
      // The outputs are found by name, out0 to out2 for the tracks and outForFFT0 to outForFFT2
      // for the transforms. The cast gives null for a missing channel or one of another type.
      auto* lTime = dynamic_cast<TriggerUnit::Output*>(rTrigger.getOutputChannel(L"out" + std::to_wstring(k)));
      auto* lFFT = dynamic_cast<TriggerUnit::Output*>(rTrigger.getOutputChannel(L"outForFFT" + std::to_wstring(k)));
      ASSERT_TRUE(lTime && lFFT);
      EXPECT_EQ(lTime->getBuffer().getSize(), SignalBase::sBufferSize);
      EXPECT_EQ(lFFT->getBuffer().getSize(), FFT<float>::sMaxSampleNumber + SignalBase::sBufferSize);
    }
    // All three axes get the same length before the trigger is set up and fed, so every sink can
    // be held to the same bin count.
    for (FFTUnit* lUnit : {p.mSignal->mFFTUnitX.get(), p.mSignal->mFFTUnitY.get(), p.mSignal->mFFTUnitZ.get()})
      lUnit->setSampleNumber(rCase.mN);
    rTrigger.setMode(rCase.mMode);
    rTrigger.setLevel(1.0f);
    rTrigger.setAxisEnabled(0, true);
    const float lAmplitudes[3] = {2, 3, 4};
    // Two windows plus 16384 samples: 49152 for the shorter case. This leaves room for a full
    // window after the start of the stream.
    p.mRig.feed(rCase.mN * 2 + 16384, 40.0f, lAmplitudes, 800);
    const float lResolution = static_cast<float>(p.mRig.mDevice->getSampleRate()) / static_cast<float>(rCase.mN);
    for (auto* lSink : {p.mSignal->mFFTSinkX.get(), p.mSignal->mFFTSinkY.get(), p.mSignal->mFFTSinkZ.get()}) {
      ASSERT_EQ(lSink->getBuffer()->size(), 1u);
      const auto& rBins = (*lSink->getBuffer())[0].Frequencies;
      // A real transform of N samples has N / 2 + 1 bins from zero to half the sampling rate: 8193
      // for 16384.
      ASSERT_EQ(rBins.size(), rCase.mN / 2 + 1);
      const auto lPeak = std::max_element(rBins.begin(), rBins.end(), [](const auto& a, const auto& b) {
        return a.Magnitude < b.Magnitude;
      });
      // The tolerance is two bins and so shrinks as the window grows. At 8192 samples/s, for
      // example, 16384 samples give bins of 0.5 Hz and a margin of 1 Hz.
      EXPECT_NEAR(lPeak->Frequency, 40.0f, 2 * lResolution);
    }
  }
}

}  // namespace
