/*
 * Builds a chain in which one filter unit feeds three axis sinks directly and four modulus units,
 * each with a sink of its own. init makes and wires the units, connect ties the filter to a
 * device, sizes the sinks and hands over the network, and attach puts a track on each sink.
 * connect dereferences the sinks that init makes, so init has to run first.
 */
#include "wxcomponents/project/modulesignal.h"

#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/views.h"

#include <wx/notebook.h>

ModuleSignal::~ModuleSignal() = default;

bool ModuleSignal::init() {
  // A filter that exists already, such as one read from an archive, is kept with its settings; the
  // units and sinks below are replaced on each call.
  if (!mIIRUnit) mIIRUnit.reset(new IIRUnit);
  mIIRUnit->setOutputBufferSize(sBufferSize);
  mIIRUnit->setId(L"ModuleIIRXYZ");
  // Addresses of the members, so that the loop resets the members themselves and not copies of the
  // pointers.
  boost::shared_ptr<Sink>* lAxisSinks[] = {&mSinkX, &mSinkY, &mSinkZ};
  const wchar_t* lAxisNames[] = {L"X", L"Y", L"Z"};
  for (int i = 0; i < 3; ++i) {
    lAxisSinks[i]->reset(new Sink);
    (*lAxisSinks[i])->setId(lAxisNames[i]);
    kvo::ProcessingUnitNetwork::connectChannels(mIIRUnit.get(), L"out" + std::to_wstring(i), lAxisSinks[i]->get(),
                                                L"in");
  }
  struct Module {
    boost::shared_ptr<ModuleUnit>* mUnit;
    boost::shared_ptr<Sink>* mSink;
    const wchar_t* mName;
    unsigned int mMode;
    std::vector<int> mInputs;
  };
  // The inputs are the filter's output numbers, 0 to 2 for X, Y and Z.
  const Module lModules[] = {{&mModuleUnitXY, &mSinkXY, L"XY", 0, {0, 1}},
                             {&mModuleUnitXZ, &mSinkXZ, L"XZ", 1, {0, 2}},
                             {&mModuleUnitYZ, &mSinkYZ, L"YZ", 2, {1, 2}},
                             {&mModuleUnitXYZ, &mSinkXYZ, L"XYZ", 3, {0, 1, 2}}};
  for (const Module& rModule : lModules) {
    rModule.mUnit->reset(new ModuleUnit);
    ModuleUnit* lUnit = rModule.mUnit->get();
    lUnit->setOutputBufferSize(sBufferSize);
    lUnit->setId(rModule.mName);
    lUnit->mMode = rModule.mMode;
    for (int lInput : rModule.mInputs) {
      const std::wstring lIndex = std::to_wstring(lInput);
      // A unit's input keeps the number of its axis: XZ joins out0 to in0 and out2 to in2, and its
      // in1 stays unconnected.
      kvo::ProcessingUnitNetwork::connectChannels(mIIRUnit.get(), L"out" + lIndex, lUnit, L"in" + lIndex);
    }
    rModule.mSink->reset(new Sink);
    (*rModule.mSink)->setId(rModule.mName);
    kvo::ProcessingUnitNetwork::connectChannels(lUnit, L"module", rModule.mSink->get(), L"in");
  }
  return true;
}

bool ModuleSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  // A null device is refused before any member changes, so an earlier connection stays as it was.
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  connectAxes(mIIRUnit.get());
  const unsigned int lSize = sinkSize(timeViewBufferLength(), deviceSampleRate());
  for (Sink* lSink : {mSinkX.get(), mSinkY.get(), mSinkZ.get(), mSinkXY.get(), mSinkXZ.get(), mSinkYZ.get(),
                      mSinkXYZ.get()})
    lSink->setOutputBufferSize(lSize);
  giveNetwork({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mSinkXY.get(), mSinkXZ.get(), mSinkYZ.get(), mSinkXYZ.get(),
               mIIRUnit.get()});
  return true;
}

bool ModuleSignal::attach(ViewWrapper* pView) {
  const wchar_t* lUnit = L"m/s²";
  TimeView* lView =
      attachTracks(pView, {{&mTrackX, L"Acceleration X", kvo::Color::YELLOW(), lUnit, mSinkX.get(), 0},
                           {&mTrackY, L"Acceleration Y", kvo::Color::MAGENT(), lUnit, mSinkY.get(), 0},
                           {&mTrackZ, L"Acceleration Z", kvo::Color::CYAN(), lUnit, mSinkZ.get(), 0},
                           {&mTrackXY, L"Module XY", kvo::Color::RED(), lUnit, mSinkXY.get(), 0},
                           {&mTrackXZ, L"Module XZ", kvo::Color::DEEPSKYBLUE3(), lUnit, mSinkXZ.get(), 0},
                           {&mTrackYZ, L"Module YZ", kvo::Color::GREEN(), lUnit, mSinkYZ.get(), 0},
                           {&mTrackXYZ, L"Module XYZ", kvo::Color::LIGHTGREY(), lUnit, mSinkXYZ.get(), 0}});
  if (!lView) return false;
  OscilloscopePanel* lPanel = dynamic_cast<OscilloscopePanel*>(lView->getPanel());
  // The tracks are on the view by now, so a panel of another class still counts as success. Below,
  // index 2 needs at least three pages; with exactly three, a repeated call finds two and removes
  // nothing.
  if (!lPanel) return true;
  // Removed, not deleted: the page stays a child of the notebook.
  if (OscilloscopeControl2* lSettings = lPanel->getOscilloscopeControl2())
    if (lSettings->mToolbook && lSettings->mToolbook->GetPageCount() > 2) lSettings->mToolbook->RemovePage(2);
  return true;
}

bool ModuleSignal::detach() {
  detachUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mModuleUnitXY.get(), mSinkXY.get(), mModuleUnitXZ.get(),
               mSinkXZ.get(), mModuleUnitYZ.get(), mSinkYZ.get(), mModuleUnitXYZ.get(), mSinkXYZ.get(),
               mIIRUnit.get()});
  return true;
}

// Takes the same twelve units as detach, ordered against the data flow: sinks, modulus units,
// filter. A unit added to init belongs in both lists.
bool ModuleSignal::reset() {
  resetUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mSinkXY.get(), mSinkXZ.get(), mSinkYZ.get(), mSinkXYZ.get(),
              mModuleUnitXY.get(), mModuleUnitXZ.get(), mModuleUnitYZ.get(), mModuleUnitXYZ.get(), mIIRUnit.get()});
  return true;
}
