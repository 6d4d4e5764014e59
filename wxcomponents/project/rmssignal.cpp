/*
 * Runs a device's axes through a filter unit and an RMS unit into three sinks. init builds and
 * wires the chain, connect fits it to the device's sample rate, and attach shows the sinks as
 * tracks and adapts the panel. mValuesPerSecond, set in init, ties these steps together: the sink
 * size, the RMS block size and the track rate all follow from it, so init has to run first.
 */
#include "wxcomponents/project/rmssignal.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/views.h"

#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/notebook.h>

RMSSignal::~RMSSignal() = default;

bool RMSSignal::init() {
  if (!mIIRUnit) mIIRUnit.reset(new IIRUnit);
  // Room for two of the blocks the RMS unit reads at a time.
  mIIRUnit->setOutputBufferSize(2 * sBufferSize);
  mIIRUnit->setId(L"IIRXYZ");
  if (!mRMSUnit) mRMSUnit.reset(new RMSUnit);
  mRMSUnit->setOutputBufferSize(2 * sBufferSize);
  mRMSUnit->setReadBlockSize(sBufferSize);
  mValuesPerSecond = 8;
  // Provisional hop for the reference rate; connect sets the device's.
  mRMSUnit->setComputeBlockSize(sBufferSize / mValuesPerSecond);
  mRMSUnit->setId(L"RMSXYZ");
  for (int i = 0; i < 3; ++i) {
    const std::wstring lIndex = std::to_wstring(i);
    kvo::ProcessingUnitNetwork::connectChannels(mIIRUnit.get(), L"out" + lIndex, mRMSUnit.get(), L"in" + lIndex);
  }
  boost::shared_ptr<Sink>* lSinks[] = {&mSinkX, &mSinkY, &mSinkZ};
  const wchar_t* lNames[] = {L"RMS Velocity X", L"RMS Velocity Y", L"RMS Velocity Z"};
  for (int i = 0; i < 3; ++i) {
    lSinks[i]->reset(new Sink);
    (*lSinks[i])->setId(lNames[i]);
    kvo::ProcessingUnitNetwork::connectChannels(mRMSUnit.get(), L"out" + std::to_wstring(i), lSinks[i]->get(), L"in");
  }
  return true;
}

bool RMSSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  connectAxes(mIIRUnit.get());
  // The sinks receive RMS values, not samples, so they are sized by the value rate instead of the
  // device's.
  const unsigned int lSize = sinkSize(timeViewBufferLength(), static_cast<float>(mValuesPerSecond));
  for (Sink* lSink : {mSinkX.get(), mSinkY.get(), mSinkZ.get()}) lSink->setOutputBufferSize(lSize);
  // One value per 1/mValuesPerSecond s of the device's samples, so the
  // values arrive at the rate the sinks and tracks are timed for.
  const float lRate = deviceSampleRate();
  // At 1000 Hz and 8 values a second each value covers 125 samples; a fraction is cut off. Without
  // a known rate the block size from init stays.
  if (lRate > 0.0f && mValuesPerSecond > 0)
    mRMSUnit->setComputeBlockSize(static_cast<unsigned int>(lRate / static_cast<float>(mValuesPerSecond)));
  giveNetwork({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mIIRUnit.get()});
  return true;
}

bool RMSSignal::attach(ViewWrapper* pView) {
  const float lRate = static_cast<float>(mValuesPerSecond);
  TimeView* lView =
      attachTracks(pView, {{&mTrackX, L"RMS Velocity X", kvo::Color::YELLOW(), L"mm/s", mSinkX.get(), lRate},
                           {&mTrackY, L"RMS Velocity Y", kvo::Color::MAGENT(), L"mm/s", mSinkY.get(), lRate},
                           {&mTrackZ, L"RMS Velocity Z", kvo::Color::CYAN(), L"mm/s", mSinkZ.get(), lRate}});
  if (!lView) return false;
  OscilloscopePanel* lPanel = dynamic_cast<OscilloscopePanel*>(lView->getPanel());
  // The tracks are attached already, so only the adaptation of the panel is skipped.
  if (!lPanel) return true;
  // Removed, not deleted: the page stays a child of the notebook and the
  // settings panel's pointers into it stay valid.
  if (OscilloscopeControl2* lSettings = lPanel->getOscilloscopeControl2())
    if (lSettings->mToolbook && lSettings->mToolbook->GetPageCount() > 1) lSettings->mToolbook->RemovePage(1);
  if (OscilloscopeControl* lBar = lPanel->getOscilloscopeControl()) {
    if (lBar->mYScaleST) lBar->mYScaleST->SetLabel(_("Y Scale (mm/s/div)"));
    if (lBar->mYOffsetST) lBar->mYOffsetST->SetLabel(_("Y Offset (mm/s)"));
    // The new texts differ in width from the old ones, so the bar is laid out again.
    lBar->Layout();
  }
  return true;
}

bool RMSSignal::detach() {
  detachUnits({mIIRUnit.get(), mRMSUnit.get(), mSinkX.get(), mSinkY.get(), mSinkZ.get()});
  return true;
}

// Covers the same five units as detach; a unit added to the chain belongs in both lists.
bool RMSSignal::reset() {
  resetUnits({mRMSUnit.get(), mIIRUnit.get(), mSinkX.get(), mSinkY.get(), mSinkZ.get()});
  return true;
}
