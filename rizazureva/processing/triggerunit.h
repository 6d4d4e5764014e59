// The trigger unit: watches the three axis streams for a level crossing
// and, on the first one, captures one FFT window per axis around it.
// Inputs "in0".."in2"; outputs "out0".."out2" (time signal) and
// "outForFFT0".."outForFFT2" (one FFT unit per axis).
//
// Mode NONE passes every block to all six outputs. Mode SINGLE waits for
// the first sample at which an enabled axis crosses the level in the chosen
// direction, then sends the window of N samples (N the FFT length of the
// associated FFT unit) once on the FFT outputs, passes the time signal up
// to the window's end, calls the trigger handler and stops; later blocks are
// dropped until the mode changes. Pretrigger stores of 2^20 samples per axis
// let the window begin before the trigger; a window that would begin before
// the first sample the stores ever held (since the last reset or capture)
// begins at that sample instead (logged).
//
//   TriggerUnit lUnit;
//   lUnit.setId(L"trigger");
//   lUnit.setOutputBufferSize(16384);
//   ... connect inputs and outputs, setProcessingUnitNetwork(lNetwork)
//   lUnit.setFFTUnit(lFFTX);
//   lUnit.setTriggerHandler(boost::bind(&Owner::onTrigger, this, _1));
//   lUnit.setMode(kvo::TriggerModeType::sSingle);
//   lUnit.setAxisEnabled(0, true);
//
// Sample numbers are 32-bit and wrap modulo 2^32.
// Archive record (class version 1): "Mode", "Level", "LevelUnit", "Delay",
// "DelayUnit", "Slope", "StopTime" (read from version 1 on).
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/function.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class FFTUnit;

class TriggerUnit : public kvo::ProcessingUnit {
 public:
  typedef kvo::InCh<float, CircularBuffer> Input;
  typedef kvo::OutCh<float, CircularBuffer> Output;
  typedef boost::function<void(TriggerUnit*)> TriggerHandler;

  enum LevelUnit { MSS = 0, MMS = 1, MIM = 2 };
  enum Slope { NEGATIVE = 0, POSITIVE = 1 };
  enum State { RUNNING = 0, TRIGGERED = 1, STOPPED = 2 };

  // Capacity of each pretrigger store.
  static constexpr std::size_t sStoreSize = 1u << 20;

  TriggerUnit();
  ~TriggerUnit() override;

  using kvo::ProcessingUnit::reset;

  // Every connected input has unread samples; takes how many they all have.
  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Outputs reset, read states forgotten, axes disabled, RUNNING, stores
  // emptied (2^20 samples each, numbering from 0). Settings stay.
  void reset() override;
  void resetOutputs() override;

  // A real change resets the outputs here and downstream; the state stays.
  void setMode(const kvo::TriggerModeType& pMode);
  kvo::TriggerModeType getMode() const { return mMode; }
  void setLevel(float pLevel) { mLevel = pLevel; }
  float getLevel() const { return mLevel; }
  void setLevelUnit(int pUnit);
  int getLevelUnit() const { return mLevelUnit; }
  void setSlope(int pSlope) { mSlope = pSlope; }
  int getSlope() const { return mSlope; }
  void setDelay(float pDelay) { mDelay = pDelay; }
  float getDelay() const { return mDelay; }
  void setDelayUnit(int pUnit) { mDelayUnit = pUnit; }
  int getDelayUnit() const { return mDelayUnit; }
  // pStart: the window's start in ms relative to the trigger (negative:
  // before it); stored as the window's end, FFT duration + pStart.
  void setStopTime(float pStart);
  float getStopTime() const;
  // mStopTime itself: the window's end in ms after the trigger.
  float getStoredStopTime() const { return mStopTime; }
  void setAxisEnabled(int pAxis, bool pEnabled);
  bool isAxisEnabled(int pAxis) const;
  void setFFTUnit(FFTUnit* pUnit) { mFFTUnit = pUnit; }
  FFTUnit* getFFTUnit() const { return mFFTUnit; }
  void setTriggerHandler(const TriggerHandler& pHandler) { mTriggerHandler = pHandler; }
  // Capacity of the six outputs (emptied, numbering from 0).
  void setOutputBufferSize(std::size_t pSize);

  int getState() const { return mState; }
  // Window bounds (both included) in the numbering of store 0 and of "out0".
  std::uint32_t getWindowStart() const { return mWindowStart; }
  std::uint32_t getWindowStop() const { return mWindowStop; }
  std::uint32_t getOutputWindowStart() const { return mOutputWindowStart; }
  std::uint32_t getOutputWindowStop() const { return mOutputWindowStop; }
  std::size_t getTriggerIndex() const { return mTriggerIndex; }
  const CircularBufferInfinite<float>& getStore(std::size_t pAxis) const { return mBufferForFFTTrigger[pAxis]; }

 private:
  friend class boost::serialization::access;

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("Mode", mMode);
    rArchive << boost::serialization::make_nvp("Level", mLevel);
    rArchive << boost::serialization::make_nvp("LevelUnit", mLevelUnit);
    rArchive << boost::serialization::make_nvp("Delay", mDelay);
    rArchive << boost::serialization::make_nvp("DelayUnit", mDelayUnit);
    rArchive << boost::serialization::make_nvp("Slope", mSlope);
    rArchive << boost::serialization::make_nvp("StopTime", mStopTime);
  }

  // Fields are assigned directly, without the setters' checks and resets.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    rArchive >> boost::serialization::make_nvp("Mode", mMode);
    rArchive >> boost::serialization::make_nvp("Level", mLevel);
    rArchive >> boost::serialization::make_nvp("LevelUnit", mLevelUnit);
    rArchive >> boost::serialization::make_nvp("Delay", mDelay);
    rArchive >> boost::serialization::make_nvp("DelayUnit", mDelayUnit);
    rArchive >> boost::serialization::make_nvp("Slope", mSlope);
    if (pVersion >= 1) rArchive >> boost::serialization::make_nvp("StopTime", mStopTime);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()

  std::size_t computeAvailable();
  bool findTrigger();
  bool isSlopeMet(float pPrevious, float pCurrent) const;
  bool executeRunning();
  bool sendDataPretime();
  bool executeStopped();
  void appendToStores();
  void sendToOutputs(std::size_t pCount, bool pPropagate);
  void sendToFFTOutputs(std::size_t pCount, bool pPropagate);
  // Duration in ms of the FFT unit's window; 0 (logged) without a usable one.
  float fftDurationMs() const;
  // The device's sample rate; 0 without a network, device or valid rate.
  float deviceSampleRate() const;

  std::vector<float> mWorkBuffers[3];
  float mPreviousSamples[3];
  InputChannelData* mInputChannelData[3];
  Input mInputChannels[3];
  Output mOutputChannels[6];
  bool mAxisEnabled[3];
  std::size_t mAvailable;
  kvo::TriggerModeType mMode;
  float mLevel;
  int mLevelUnit;
  int mSlope;
  float mDelay;
  float mStopTime;
  CircularBufferInfinite<float> mBufferForFFTTrigger[3];
  int mDelayUnit;
  int mState;
  bool mTriggerBlockStored;
  FFTUnit* mFFTUnit;
  std::uint32_t mWindowStart;
  std::uint32_t mWindowStop;
  std::uint32_t mOutputWindowStart;
  std::uint32_t mOutputWindowStop;
  std::size_t mTriggerIndex;
  TriggerHandler mTriggerHandler;
  // Of the current capture: the window has gone to the FFT outputs, can no
  // longer go (its start left the stores), the time signal reached its stop.
  bool mWindowSent;
  bool mWindowLost;
  bool mTimeSignalDone;
};

BOOST_CLASS_VERSION(TriggerUnit, 1)
