/*
 * Holds the graph that samples flow through: units register channels and controls by pointer, and
 * connections run from an output channel to the input channels of other units. Resets and
 * reaches() follow these connections downstream, from output to input to the unit owning it. A
 * network adds a source unit and a sensor device, and its connectChannels() finds channels by name
 * and joins them. The setters for network and device store the pointer first and then call a
 * virtual hook, so overrides already see the new value.
 */
#include "rizazureva/processing/processingunit.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/controls.h"

#include <set>
#include <vector>

namespace kvo {

// ---------------------------------------------------------------------------
// ProcessingUnit

ProcessingUnit::ProcessingUnit() : mProcessingUnitNetwork(nullptr) {}

// Derived units hold their channels as members, which are already destroyed when this runs, so the
// channel lists must not be walked here.
ProcessingUnit::~ProcessingUnit() = default;

bool ProcessingUnit::disconnectInputs() {
  for (InputChannel* lInput : mInputChannelList)
    if (lInput != nullptr) lInput->disconnect();
  return true;
}

void ProcessingUnit::networkChanged() {}

bool ProcessingUnit::addInputChannel(InputChannel* pChannel) {
  mInputChannelList.push_back(pChannel);
  return true;
}

bool ProcessingUnit::addOutputChannel(OutputChannel* pChannel) {
  mOutputChannelList.push_back(pChannel);
  return true;
}

void ProcessingUnit::addInputControl(InputControl* pControl) { mInputControlList.push_back(pControl); }

void ProcessingUnit::addOutputControl(OutputControl* pControl) { mOutputControlList.push_back(pControl); }

void ProcessingUnit::removeInputControl(InputControl* pControl) { mInputControlList.removeFirst(pControl); }

void ProcessingUnit::removeOutputControl(OutputControl* pControl) { mOutputControlList.removeFirst(pControl); }

InputChannel* ProcessingUnit::getInputChannel(const std::wstring& pName) const { return mInputChannelList.get(pName); }

OutputChannel* ProcessingUnit::getOutputChannel(const std::wstring& pName) const {
  return mOutputChannelList.get(pName);
}

InputControl* ProcessingUnit::getInputControl(const std::wstring& pName) const { return mInputControlList.get(pName); }

void ProcessingUnit::setProcessingUnitNetwork(ProcessingUnitNetwork* pNetwork) {
  mProcessingUnitNetwork = pNetwork;
  networkChanged();
}

void ProcessingUnit::reset(bool pPropagate) {
  resetOutputs();
  if (pPropagate) resetDownstream();
}

void ProcessingUnit::resetDownstream() {
  for (OutputChannel* lOutput : mOutputChannelList) {
    if (lOutput == nullptr) continue;
    for (InputChannel* lInput : lOutput->getInputChannels()) {
      ProcessingUnit* lUnit = lInput->getProcessingUnit();
      if (lUnit == nullptr) continue;
      // Only the outputs of the units below are reset; their settings stay. A unit is handled once
      // per connection leading to it, so three outputs wired to one unit reset it three times. The
      // recursion keeps no record of visits and ends only if the connections form no loop.
      lUnit->resetOutputs();
      lUnit->resetDownstream();
    }
  }
}

bool ProcessingUnit::reaches(const ProcessingUnit* pTarget) const {
  std::set<const ProcessingUnit*> lVisited;
  // The search starts at this unit, so a unit reaches itself; a null target gives false because no
  // null unit is ever queued.
  std::vector<const ProcessingUnit*> lPending(1, this);
  while (!lPending.empty()) {
    const ProcessingUnit* lUnit = lPending.back();
    lPending.pop_back();
    if (lUnit == pTarget) return true;
    // A unit found by several paths is expanded once, which also ends the search when connections
    // form a loop.
    if (!lVisited.insert(lUnit).second) continue;
    for (const OutputChannel* lOutput : lUnit->mOutputChannelList) {
      if (lOutput == nullptr) continue;
      for (InputChannel* lInput : lOutput->getInputChannels())
        if (lInput->getProcessingUnit() != nullptr) lPending.push_back(lInput->getProcessingUnit());
    }
  }
  return false;
}

std::wostream& operator<<(std::wostream& rStream, const ProcessingUnit& pUnit) {
  rStream << L"[ProcessingUnit id=" << pUnit.getId() << L"]" << std::endl;
  return rStream;
}

// ---------------------------------------------------------------------------
// ProcessingUnitNetwork

ProcessingUnitNetwork::ProcessingUnitNetwork() : mSourceUnit(nullptr), mSensorDevice(nullptr) {}

ProcessingUnitNetwork::~ProcessingUnitNetwork() = default;

void ProcessingUnitNetwork::sensorDeviceChanged() {}

float ProcessingUnitNetwork::getSampleRate() const {
  // Zero stands for no device; IIRUnit rejects a rate that is not above zero.
  return mSensorDevice != nullptr ? mSensorDevice->getSampleRate() : 0.0f;
}

void ProcessingUnitNetwork::setSensorDevice(SensorDevice* pDevice) {
  mSensorDevice = pDevice;
  // The base hook does nothing, so units are not told of the device from here; IIRUnit picks up
  // its rate at the next networkChanged() or reset().
  sensorDeviceChanged();
}

bool ProcessingUnitNetwork::connectChannels(ProcessingUnit* p1, const std::wstring& pOutput, ProcessingUnit* p2,
                                            const std::wstring& pInput) {
  if (p1 == nullptr) {
    KVO_LOG(10, L"The p1 argument is 0!");
    return false;
  }
  if (p2 == nullptr) {
    KVO_LOG(10, L"The p2 argument is 0!");
    return false;
  }
  OutputChannel* lOutput = p1->getOutputChannel(pOutput);
  if (lOutput == nullptr) {
    KVO_LOG(10, L"Can not find the output channel called '" << pOutput << L"' on " << *p1);
    return false;
  }
  InputChannel* lInput = p2->getInputChannel(pInput);
  if (lInput == nullptr) {
    KVO_LOG(10, L"Can not find the input channel called '" << pInput << L"' on " << *p2);
    return false;
  }
  return lOutput->connect(lInput);
}

bool ProcessingUnitNetwork::connectChannels(ProcessingUnitNetwork* p1, const std::wstring& pOutput,
                                            ProcessingUnit* p2, const std::wstring& pInput) {
  if (p1 == nullptr) {
    KVO_LOG(10, L"The p1 argument is 0!");
    return false;
  }
  if (p2 == nullptr) {
    KVO_LOG(10, L"The p2 argument is 0!");
    return false;
  }
  // The output name is looked up on the source unit, so that unit has to be set before channels
  // are joined through the network.
  if (p1->getSourceUnit() == nullptr) {
    KVO_LOG(10, L"The network has no source unit: can not connect its output channel called '" << pOutput << L"'!");
    return false;
  }
  return connectChannels(p1->getSourceUnit(), pOutput, p2, pInput);
}

}  // namespace kvo
