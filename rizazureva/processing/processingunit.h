// Processing units and networks.
//
// A unit has named input and output channels and input and output controls;
// the unit owns them as members, its lists only point at them, so they must
// never move after registration (fixed arrays, never a growing vector).
// Channels are connected by unit and name:
//
//   kvo::ProcessingUnitNetwork::connectChannels(lAxes, L"x", lFilter, L"in0");
//   kvo::ProcessingUnitNetwork::connectChannels(lFilter, L"out0", lSink, L"in");
//   lFilter->setProcessingUnitNetwork(lNetwork);
//   ...
//   lSink->disconnectInputs();
//   lFilter->disconnectInputs();
//
// A block sent with propagation into an output channel runs canProcess and
// process of every unit downstream before the send returns (channels.h).
// Destroying a channel undoes its connections: an output channel leaves its
// inputs unconnected, an input channel leaves its output. So destroying a
// unit disconnects the channels it owns, on both sides; destroying a network
// disconnects nothing. Not thread-safe: everything runs on the caller's
// thread.
#pragma once

#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iidentificationvector.h"

#include <ostream>
#include <string>
#include <type_traits>

struct InputChannelData;
class SensorDevice;

namespace kvo {

class InputChannel;
class OutputChannel;
class InputControl;
class OutputControl;
class ProcessingUnitNetwork;

class ProcessingUnit : public Identification {
 public:
  ProcessingUnit();
  ~ProcessingUnit() override;

  ProcessingUnit(const ProcessingUnit&) = delete;
  ProcessingUnit& operator=(const ProcessingUnit&) = delete;

  // Disconnects every input channel; always true.
  virtual bool disconnectInputs();

  // Whether process would do work now on this input; pData is the read state
  // its output channel keeps for it.
  virtual bool canProcess(InputChannel* pInput, InputChannelData* pData) = 0;
  // Consumes items of this input (hopLastNotificationSampleNumber) and
  // usually sends results on the unit's outputs.
  virtual void process(InputChannel* pInput, InputChannelData* pData) = 0;
  // The unit's own complete reset (as a rule it calls reset(false)).
  virtual void reset() = 0;
  // Resets every output channel of the unit.
  virtual void resetOutputs() = 0;
  // Called right after setProcessingUnitNetwork.
  virtual void networkChanged();

  // Registration, in order, without duplicate test; channels and controls
  // call these from their constructors when given an owner.
  bool addInputChannel(InputChannel* pChannel);
  bool addOutputChannel(OutputChannel* pChannel);
  void addInputControl(InputControl* pControl);
  void addOutputControl(OutputControl* pControl);
  // Removes the first occurrence (controls leave their owner when destroyed).
  void removeInputControl(InputControl* pControl);
  void removeOutputControl(OutputControl* pControl);

  // Lookups by exact name: the first registered match, else null.
  InputChannel* getInputChannel(const std::wstring& pName) const;
  OutputChannel* getOutputChannel(const std::wstring& pName) const;
  InputControl* getInputControl(const std::wstring& pName) const;

  const IIdentificationVector<InputChannel>& getInputChannels() const { return mInputChannelList; }
  const IIdentificationVector<OutputChannel>& getOutputChannels() const { return mOutputChannelList; }
  const IIdentificationVector<InputControl>& getInputControls() const { return mInputControlList; }
  const IIdentificationVector<OutputControl>& getOutputControls() const { return mOutputControlList; }

  // Stores the network (null allowed), then calls networkChanged, always.
  void setProcessingUnitNetwork(ProcessingUnitNetwork* pNetwork);
  ProcessingUnitNetwork* getProcessingUnitNetwork() const { return mProcessingUnitNetwork; }

  // resetOutputs of this unit and, with pPropagate, of every unit
  // downstream, depth first (a unit reached along several paths is reset once
  // per path). No unit's reset() is called.
  void reset(bool pPropagate);

  // Whether pTarget is this unit or lies downstream of one of its outputs.
  bool reaches(const ProcessingUnit* pTarget) const;

 protected:
  void resetDownstream();

 private:
  IIdentificationVector<InputChannel> mInputChannelList;
  IIdentificationVector<OutputChannel> mOutputChannelList;
  IIdentificationVector<InputControl> mInputControlList;
  IIdentificationVector<OutputControl> mOutputControlList;
  ProcessingUnitNetwork* mProcessingUnitNetwork;
};

// "[ProcessingUnit id=<id>]" and a line end.
std::wostream& operator<<(std::wostream& rStream, const ProcessingUnit& pUnit);

// The stream of one sensor device: its source unit, whose outputs feed every
// chain, and the device.
class ProcessingUnitNetwork {
 public:
  ProcessingUnitNetwork();
  virtual ~ProcessingUnitNetwork();

  // Called right after setSensorDevice.
  virtual void sensorDeviceChanged();

  ProcessingUnit* getSourceUnit() const { return mSourceUnit; }
  void setSourceUnit(ProcessingUnit* pUnit) { mSourceUnit = pUnit; }

  SensorDevice* getSensorDevice() const { return mSensorDevice; }
  void setSensorDevice(SensorDevice* pDevice);
  // The device's sample rate (Hz), as the units of the network take it; 0
  // without a device.
  float getSampleRate() const;

  // Connects output channel pOutput of p1 (or of p1's source unit) to input
  // channel pInput of p2. False, with a log entry, for null units, unknown
  // names, a network without source unit, or a refused connection.
  static bool connectChannels(ProcessingUnit* p1, const std::wstring& pOutput, ProcessingUnit* p2,
                              const std::wstring& pInput);
  static bool connectChannels(ProcessingUnitNetwork* p1, const std::wstring& pOutput, ProcessingUnit* p2,
                              const std::wstring& pInput);
  // For pointers to derived classes: a class that is both a unit and a
  // network (the axes unit) connects through the network form, which would
  // otherwise be ambiguous.
  template <typename T>
  static bool connectChannels(T* p1, const std::wstring& pOutput, ProcessingUnit* p2, const std::wstring& pInput) {
    static_assert(std::is_base_of<ProcessingUnit, T>::value || std::is_base_of<ProcessingUnitNetwork, T>::value,
                  "p1 must be a processing unit or a network");
    typedef typename std::conditional<std::is_base_of<ProcessingUnitNetwork, T>::value, ProcessingUnitNetwork,
                                      ProcessingUnit>::type Base;
    return connectChannels(static_cast<Base*>(p1), pOutput, p2, pInput);
  }

 private:
  ProcessingUnit* mSourceUnit;
  SensorDevice* mSensorDevice;
};

}  // namespace kvo
