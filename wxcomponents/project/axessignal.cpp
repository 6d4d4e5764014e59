/*
 * Wires one filter, one trigger and three sinks into a chain, then hangs the sinks behind the
 * tracks of a time view. Units must exist before they can be fed, so init comes first, then
 * connect, which sizes the sinks for the device, then attach. The detach and reset calls hand the
 * same units to the base class.
 */
#include "wxcomponents/project/axessignal.h"

#include "wxcomponents/project/views.h"

AxesSignal::~AxesSignal() = default;

bool AxesSignal::init() {
  // A unit that is already there, such as one read from an archive, is kept with its settings; a
  // missing one is made.
  if (!mIIRUnit) mIIRUnit.reset(new IIRUnit);
  mIIRUnit->setOutputBufferSize(sBufferSize);
  mIIRUnit->setId(L"IIRXYZ");
  if (!mTriggerUnit) mTriggerUnit.reset(new TriggerUnit);
  mTriggerUnit->setOutputBufferSize(sBufferSize);
  mTriggerUnit->setId(L"trigger");
  for (int i = 0; i < 3; ++i) {
    const std::wstring lIndex = std::to_wstring(i);
    kvo::ProcessingUnitNetwork::connectChannels(mIIRUnit.get(), L"out" + lIndex, mTriggerUnit.get(), L"in" + lIndex);
  }
  boost::shared_ptr<Sink>* lSinks[] = {&mSinkX, &mSinkY, &mSinkZ};
  const wchar_t* lNames[] = {L"X", L"Y", L"Z"};
  for (int i = 0; i < 3; ++i) {
    // Sinks are not archived, so they are made anew on each call and a former sink's data is
    // dropped.
    lSinks[i]->reset(new Sink);
    (*lSinks[i])->setId(lNames[i]);
    kvo::ProcessingUnitNetwork::connectChannels(mTriggerUnit.get(), L"out" + std::to_wstring(i), lSinks[i]->get(),
                                                L"in");
  }
  return true;
}

bool AxesSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  connectAxes(mIIRUnit.get());
  // The sink length depends on the device's sample rate, so it is set here and not in init.
  const unsigned int lSize = sinkSize(timeViewBufferLength(), deviceSampleRate());
  for (Sink* lSink : {mSinkX.get(), mSinkY.get(), mSinkZ.get()}) lSink->setOutputBufferSize(lSize);
  giveNetwork({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mIIRUnit.get(), mTriggerUnit.get()});
  return true;
}

bool AxesSignal::attach(ViewWrapper* pView) {
  return attachTracks(pView, {{&mTrackX, L"Acceleration X", kvo::Color::YELLOW(), L"m/s²", mSinkX.get(), 0.0f},
                              {&mTrackY, L"Acceleration Y", kvo::Color::MAGENT(), L"m/s²", mSinkY.get(), 0.0f},
                              {&mTrackZ, L"Acceleration Z", kvo::Color::CYAN(), L"m/s²", mSinkZ.get(), 0.0f}}) !=
         nullptr;
}

bool AxesSignal::detach() {
  detachUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mTriggerUnit.get(), mIIRUnit.get()});
  return true;
}

bool AxesSignal::reset() {
  resetUnits({mTriggerUnit.get(), mSinkX.get(), mSinkY.get(), mSinkZ.get()});
  return true;
}
