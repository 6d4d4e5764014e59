// The device reader base: one reader thread per running device that moves
// the transport's bytes into a raw ring buffer, decodes them into the three
// axis buffers (X, Y, Z) and hands the samples in fixed chunks to the
// registered plug-ins.
//
//   reader->allocateBuffers(60 * sampleRate);      // before run, not running
//   reader->setPluginNotifyRate(15);                // bytes per transport read
//   id = reader->registerPlugin(&unit, &Unit::processNotification, 800);
//   reader->open(); reader->run(); ... reader->stop(); reader->close();
//
// Locks, always taken in this order: mPluginsMutex, the raw ring buffer's
// mutex, the decoded buffers' mutex (the X buffer's stands for all three);
// the raw ring buffer's mutex before mRawDataLoggingMutex. The reader thread
// takes mPluginsMutex and mRawDataLoggingMutex only in timed attempts that
// give up once the reader is stopping, and the decoded buffers' mutex only
// with try_lock, so a thread that holds them may stop (join) the reader.
//
// Plug-ins run on the reader thread when no notify callback is set; with one,
// the callback gets a pointer to the reader that does not own it. Keep it as
// a boost::weak_ptr: it expires when the reader is destroyed.
#pragma once

#include "rizazureva/acquisition/rawrecorder.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/pluginnotificationdata.h"
#include "rizazureva/processing/circularbuffer.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/barrier.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/thread.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class SensorDevice;
class QuillmeterHeaderWrapper;
struct QuillmeterExtractorBase;

namespace kvo {

// Gives an extractor the device's sensitivity, calibration matrix and offset.
void applyDeviceCalibration(QuillmeterExtractorBase& rExtractor, const SensorDevice& pDevice);

}  // namespace kvo

struct DeviceReader {
  // A plug-in's callback: true when it took the chunk, false to be removed.
  typedef boost::function<bool(const PluginNotificationData&)> PluginCallback;
  // The decoded buffers of the axes x, y, z (owned by the reader).
  typedef std::array<CircularBuffer<float>*, 3> DecodedBuffers;
  // Where notifications go; gets a pointer that does not own the reader.
  typedef boost::function<bool(boost::shared_ptr<DeviceReader>)> NotifyCallback;
  typedef boost::recursive_timed_mutex PluginsMutex;

  // A consumer of decoded samples; its id is the decimal text of the
  // process-wide plug-in counter at its registration.
  struct Plugin : public kvo::Identification {
    Plugin(const std::wstring& pId, const PluginCallback& pCallback, std::uint32_t pNotifyChunk,
           std::uint32_t pLastNotifySample)
        : kvo::Identification(pId),
          mCallback(pCallback),
          mNotifyChunk(pNotifyChunk),
          mLastNotifySample(pLastNotifySample) {}
    bool operator<(const Plugin& pOther) const { return mNotifyChunk < pOther.mNotifyChunk; }

    PluginCallback mCallback;
    std::uint32_t mNotifyChunk;        // samples per call
    std::uint32_t mLastNotifySample;   // number of the next sample to hand over
  };

  DeviceReader();
  // Stops and joins a thread still running (readers whose thread uses their
  // own members call joinReaderThread in their destructor first).
  virtual ~DeviceReader();

  DeviceReader(const DeviceReader&) = delete;
  DeviceReader& operator=(const DeviceReader&) = delete;

  virtual bool open() = 0;
  // Starts the reader thread; returns once it has met the start barrier.
  // False when already running or when the thread cannot be created.
  virtual bool run();
  // Sets the stopping flag and joins the thread (no time limit). Called on
  // the reader thread itself (from a plug-in) it only sets the flag: the
  // thread ends after its cycle and a later stop joins it at once.
  virtual bool stop();
  virtual bool close() = 0;
  // Binds the reader to its device (not owning) and copies the device's
  // calibration into the sample extractor; false when the device is not of
  // the reader's kind.
  virtual bool setSensorDevice(SensorDevice* pDevice) = 0;
  virtual SensorDevice* getSensorDevice() = 0;
  // The transport handle (an FT_HANDLE for the USB reader).
  virtual void* getDeviceHandle() = 0;
  virtual bool reset() = 0;
  // Empties the raw and decoded buffers (their numbering goes on) and moves
  // every plug-in to the X buffer's collected count minus 1.
  virtual bool clearBuffers();
  // The reader's loop; runs on the reader thread until isStopping(). Meets
  // the start barrier (waitStartBarrier) exactly once, before any blocking
  // transport read.
  virtual void dataReaderThread() = 0;
  virtual float getBytesPerSample() const { return 5.0f; }
  // Transport reads per second: the read chunk becomes bytes per sample x
  // sample rate / rate, rounded. Needs a bound device; a rate of 0 is refused.
  virtual void setPluginNotifyRate(std::uint32_t pRate);
  virtual bool notify() { return executeStandardNotifyPlugins(); }

  // Three decoded buffers of pSampleCount samples and a raw ring buffer of
  // getBytesPerSample bytes per sample. Refused (false) while running.
  bool allocateBuffers(std::uint32_t pSampleCount);
  const DecodedBuffers& getDecodedBuffers() const { return mDecodedBufferPointers; }
  boost::recursive_timed_mutex& getRawDataLoggingMutex() { return mRawDataLoggingMutex; }

  // 0 device data, 1 square test pattern, 2 ramp, 3 sine into the decoded
  // buffers.
  std::uint32_t getTestSignalMode() const { return mTestSignalMode; }
  void setTestSignalMode(std::uint32_t pMode) { mTestSignalMode = pMode; }

  bool isRunning() const { return mIsRunning; }
  // Delivering live data to the plug-ins: set by run, cleared by stop, both
  // only while no decoded-data log is open.
  bool isLive() const { return mPluginNotificationEnabled; }
  bool isStopping() const { return mIsStopping; }
  bool isNoIncomingData() const { return mNoIncomingData; }
  bool isOpen() const { return mIsOpen; }
  void setStopping(bool pStopping) { mIsStopping = pStopping; }
  void setNoIncomingData(bool pNoData) { mNoIncomingData = pNoData; }
  void setOpen(bool pOpen) { mIsOpen = pOpen; }
  // True on the thread that runs this reader's loop.
  bool isReaderThread() const;

  bool waitStartBarrier();
  void executeDataReaderThread();
  // Stores the first pCount bytes in the raw ring buffer (cut to its free
  // space, the loss logged) and hands them to a running recording.
  void writeDataToRawBuffer(std::vector<unsigned char>& pData, std::uint32_t pCount);
  void setNotifyCallback(const NotifyCallback& pCallback);

  // Plug-ins. A plug-in receives only samples that arrive after its
  // registration; its callback refers to its object without owning it.
  template <class T>
  std::wstring registerPlugin(T* pObject, bool (T::*pFunction)(const PluginNotificationData&),
                              std::uint32_t pNotifyChunk) {
    return registerPluginCallback(boost::bind(pFunction, pObject, boost::placeholders::_1), pNotifyChunk);
  }
  std::wstring registerPluginCallback(const PluginCallback& pCallback, std::uint32_t pNotifyChunk);
  // True when a plug-in with that id was removed.
  bool unregisterPlugin(const std::wstring& pId);
  bool unregisterAllPlugins();
  // True when some plug-in has more than one chunk waiting.
  bool isNotifyPluginsRequired();
  // Hands every plug-in the chunks waiting (one per pass) and drops the
  // samples all plug-ins have received.
  bool executeStandardNotifyPlugins();

  // The reader thread's step after each decoded block: with notification
  // enabled, notifies when required (through the callback, else on this
  // thread); otherwise drops the decoded samples and moves the plug-ins past
  // them. Gives up when the reader stops while another thread holds the
  // plug-in list.
  void notifyPluginsStep();
  // A pointer to this reader that does not own it and expires with it.
  boost::shared_ptr<DeviceReader> getNotifyPointer() const;

  // Decoded samples a full decoded buffer refused (counted and logged).
  std::uint32_t getLostSampleCount() const { return mLostSampleCount; }
  // Called by the readers after each decoding: pDecoded samples decoded,
  // pStored of them taken by the X buffer.
  void countRefusedSamples(std::size_t pDecoded, std::size_t pStored);

  // Raw-data recording (rawrecorder.h): start and stop take the recording
  // mutex themselves (recursive, so callers may hold it); a recording is in
  // progress while isRawDataLoggingActive. writeRawDataLogging is called
  // from writeDataToRawBuffer under the mutex. A write error ends the
  // recording; getRawDataRecorder().hasFailed() and getErrorText() tell.
  bool startRawDataLogging(const std::wstring& pBaseName, const boost::posix_time::time_duration& pMaxDuration);
  bool stopRawDataLogging();
  bool isRawDataLoggingActive() const { return mRawDataRecorder.isActive(); }
  bool writeRawDataLogging(const unsigned char* pData, std::uint32_t pCount);
  const kvo::RawDataRecorder& getRawDataRecorder() const { return mRawDataRecorder; }
  // Decoded-data log: written by the readers after each decoding while it is
  // active.
  bool startDecodedDataLogging(const std::wstring& pFileName);
  bool stopDecodedDataLogging();
  bool isDecodedDataLoggingActive() const { return mDecodedDataLog.isActive(); }
  bool writeDecodedDataLogging();

  std::vector<unsigned char> mReadingBuffer;
  std::uint32_t mReadChunkSize;
  std::atomic<std::uint32_t> mTestSignalMode;
  boost::barrier mStartBarrier;
  boost::recursive_timed_mutex mRawDataLoggingMutex;
  std::atomic<bool> mIsRunning;
  std::atomic<bool> mIsStopping;
  std::atomic<bool> mNoIncomingData;
  std::atomic<bool> mIsOpen;
  boost::shared_ptr<CircularBuffer<unsigned char>> mRawBuffer;
  std::array<boost::shared_ptr<CircularBuffer<float>>, 3> mDecodedBuffers;
  DecodedBuffers mDecodedBufferPointers;
  boost::posix_time::time_duration mMaxRawDataDuration;
  std::uint32_t mRawDataBytesWritten;
  std::uint32_t mMaxRawDataBytes;
  std::atomic<bool> mPluginNotificationEnabled;
  std::uint32_t mNextDecodedSampleIndex;
  std::uint32_t mMaxDecodedSamples;
  PluginsMutex mPluginsMutex;
  NotifyCallback mNotifyCallback;
  std::vector<Plugin> mPlugins;
  boost::shared_ptr<boost::thread> mThread;
  std::uint32_t mPluginNotifyRate;
  std::uint32_t mNoDataTimeOut;  // ms
  kvo::RawDataRecorder mRawDataRecorder;
  kvo::DecodedDataLog mDecodedDataLog;

  static std::atomic<std::uint32_t> sPluginCounter;

 protected:
  // Stops and joins the reader thread without any device command; for the
  // readers' destructors.
  void joinReaderThread();
  // Creates the thread running executeDataReaderThread.
  virtual boost::shared_ptr<boost::thread> createThread();
  // Takes mPluginsMutex on the reader thread in 10 ms attempts; false (not
  // locked) once the reader is stopping.
  bool lockPluginsForReaderThread();
  // With mPluginsMutex held: notifies when required (through the callback,
  // else on this thread); a failure is logged, not passed on.
  void notifyPluginsWhenRequired();
  // Raises the calling thread to the highest priority allowed without
  // privileges; logs the outcome.
  static void raiseThreadPriority();

 private:
  std::atomic<bool> mBarrierMet;
  std::atomic<std::uint32_t> mLostSampleCount;
  boost::shared_ptr<void> mLifeToken;
  std::uint64_t mPluginsVersion;
};

// "[device sernum=<serial> path=<path>]".
std::wostream& operator<<(std::wostream& rStream, const SensorDevice& pDevice);
// "[DeviceReader <device> pDR.mIsRunning=0, pDR.mIsStopping=0,
// pDR.mNoIncomingData=0, pDR.mIsOpen=0, ]"; "[device none]" when unbound.
std::wostream& operator<<(std::wostream& rStream, const DeviceReader& pReader);

// Closes a reader for a scope and opens it again at its end when it was
// open (or when forced).
struct ClosePolicy {
  static bool action(DeviceReader& rReader) { return rReader.close(); }
  static bool undo(DeviceReader& rReader) { return rReader.open(); }
};

template <class Policy>
struct AutoAction {
  AutoAction(DeviceReader* dr, bool pForce) : mDeviceReader(dr), mForceAction(false) {
    if (!dr) {
      KVO_ASSERT(dr, "Error: invalid DeviceReader!");
      return;
    }
    if (dr->isOpen()) {
      mForceAction = Policy::action(*dr);
      KVO_ASSERT(mForceAction, "Error: could not action the device reader=" << *dr);
    }
    if (pForce) mForceAction = true;
  }
  ~AutoAction() {
    DeviceReader* dr = mDeviceReader;
    if (!dr) {
      KVO_ASSERT(dr, "Error: invalid DeviceReader!");
      return;
    }
    if (mForceAction) {
      const bool lSuccess = Policy::undo(*dr);
      KVO_ASSERT(lSuccess, "Error: could not undo automatically the device reader=" << *dr);
    }
  }
  AutoAction(const AutoAction&) = delete;
  AutoAction& operator=(const AutoAction&) = delete;

  DeviceReader* mDeviceReader;
  bool mForceAction;
};

// The readers of the three device kinds, created unbound, and the reading of
// a recording file's identification records. Defined with the readers
// (devicereaderbindings.cpp).
boost::shared_ptr<DeviceReader> createQuillmeterReader();
boost::shared_ptr<DeviceReader> createQuillmeterTCPIPReader();
boost::shared_ptr<DeviceReader> createFilePennixReader();
// Fills rWrapper from the header of the recording at pPath; false (after a
// log entry) when the file has no usable header.
bool readRecordingHeaderWrapper(const std::wstring& pPath, QuillmeterHeaderWrapper& rWrapper);
