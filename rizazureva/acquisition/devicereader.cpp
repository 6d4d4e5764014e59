/*
 * Runs the acquisition thread of a sensor device and passes its samples to the plug-ins. run
 * empties the buffers, starts a thread in executeDataReaderThread and waits at a two-party
 * barrier, which the derived reader's dataReaderThread has to meet. Received bytes go through
 * writeDataToRawBuffer into the raw ring buffer and a running recording, and notifyPluginsStep
 * leads to executeStandardNotifyPlugins, through the notify callback if one is set. The threads
 * signal each other by atomic flags, above all mIsStopping, while mPluginsMutex guards the plug-in
 * list and each plug-in's position. allocateBuffers has to come before run, or received bytes have
 * nowhere to go.
 */
#include "rizazureva/acquisition/devicereader.h"

#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/make_shared.hpp>
#include <boost/thread/locks.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// One counter serves all readers of the process, so ids stay distinct across readers. It is atomic
// because each reader registers under its own mutex.
std::atomic<std::uint32_t> DeviceReader::sPluginCounter(0);

namespace {

// The reader whose loop runs on this thread.
thread_local const DeviceReader* tCurrentReader = nullptr;

// Sample numbers wrap modulo 2^32: a is before b when b - a, read as a
// signed distance, is positive.
inline bool isBefore(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

// Both mutex types are recursive, so a plug-in callback that runs under these locks may call back
// into the reader on the same thread.
typedef boost::unique_lock<DeviceReader::PluginsMutex> PluginsLock;
// A default-constructed lock owns nothing, which lets a method declare it first and lock only when
// the buffer exists.
typedef boost::unique_lock<boost::recursive_mutex> BufferLock;

}  // namespace

// Sensitivity and its inverse are both taken from the device as given; neither is computed from
// the other here.
void kvo::applyDeviceCalibration(QuillmeterExtractorBase& rExtractor, const SensorDevice& pDevice) {
  rExtractor.setCalibrationMatrix(pDevice.getCalibrationMatrix());
  rExtractor.setOffset(pDevice.getCalibrationOffset());
  rExtractor.mInverseSensitivity = pDevice.getInverseSensitivity();
  rExtractor.mSensitivity = pDevice.getSensitivity();
}

// The barrier counts two parties, the caller of run and the reader thread. The buffer pointers
// start null and stay so until allocateBuffers, which is why the methods below test them.
DeviceReader::DeviceReader()
    : mReadChunkSize(0),
      mTestSignalMode(0),
      mStartBarrier(2),
      mIsRunning(false),
      mIsStopping(false),
      mNoIncomingData(false),
      mIsOpen(false),
      mDecodedBufferPointers{},
      mMaxRawDataDuration(boost::posix_time::not_a_date_time),
      mRawDataBytesWritten(0),
      mMaxRawDataBytes(0),
      mPluginNotificationEnabled(false),
      mNextDecodedSampleIndex(0),
      mMaxDecodedSamples(0),
      mPluginNotifyRate(0),
      mNoDataTimeOut(0),
      mBarrierMet(false),
      mLostSampleCount(0),
      mLifeToken(boost::make_shared<int>(0)),
      mPluginsVersion(0) {}

// The derived part is already gone here, so a derived reader whose loop uses its own members must
// have called joinReaderThread before; the call below then finds nothing to join. The token goes
// first, so that weak references expire before the wait for the thread.
DeviceReader::~DeviceReader() {
  mLifeToken.reset();
  joinReaderThread();
}

void DeviceReader::joinReaderThread() {
  if (!mThread || !mThread->joinable()) return;
  if (isReaderThread()) {
    // Destroyed from its own loop: nothing can wait for itself.
    KVO_LOG(10, L"Error: a device reader is destroyed by its own thread; the thread is detached.");
    mThread->detach();
    return;
  }
  // The flag must be set before the join, because the loop ends by seeing it and the join has no
  // time limit.
  mIsStopping = true;
  mThread->join();
}

// The thread-local pointer answers this without reading mThread, which run may still be assigning
// while the new thread is already at work.
bool DeviceReader::isReaderThread() const { return tCurrentReader == this; }

// The thread gets a plain pointer and does not keep the reader alive, so the reader has to outlive
// the loop.
boost::shared_ptr<boost::thread> DeviceReader::createThread() {
  return boost::make_shared<boost::thread>(boost::bind(&DeviceReader::executeDataReaderThread, this));
}

// The flags, buffers and barrier mark are reset before the thread exists, so the new loop never
// sees the state of the previous run. A loop that ended on its own leaves mIsRunning set, so stop
// has to be called before the next run.
bool DeviceReader::run() {
  if (mIsRunning) {
    KVO_ASSERT(false, "Error: attempted to run the device while it was already running!");
    return false;
  }
  if (!isDecodedDataLoggingActive() && !mPluginNotificationEnabled) mPluginNotificationEnabled = true;
  mIsRunning = true;
  mIsStopping = false;
  mNoIncomingData = false;
  clearBuffers();
  mBarrierMet = false;
  // A thread object left by a loop that ended on its own.
  if (mThread && mThread->joinable() && !isReaderThread()) mThread->join();
  // Without a thread there is no second party for the barrier, so a failed creation undoes the
  // flags and returns before the wait.
  try {
    mThread = createThread();
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: cannot create the data reader thread: " << rError.what());
    mThread.reset();
    mIsRunning = false;
    mIsStopping = false;
    if (!isDecodedDataLoggingActive()) mPluginNotificationEnabled = false;
    return false;
  }
  // Returns once the reader thread has arrived too. From then on the loop is known to have
  // started, which says nothing yet about data coming in.
  mStartBarrier.wait();
  return true;
}

bool DeviceReader::stop() {
  KVO_LOG(10, L"<<");
  // A thread cannot join itself, so a stop from a plug-in on this thread leaves mIsRunning set; a
  // later stop from another thread joins and clears the flags.
  if (isReaderThread()) {
    mIsStopping = true;
    KVO_LOG(10, L"Information: stop requested on the data reader's own thread; it ends after this cycle.");
    return true;
  }
  if (mIsRunning) {
    mIsStopping = true;
    KVO_LOG(10, L"Waiting for the data reader to die...");
    if (mThread && mThread->joinable()) mThread->join();
    KVO_LOG(10, L"...died.");
  } else {
    KVO_LOG(10, L"Warning: attempted to stop an already stopped device, " << *this);
    KVO_ASSERT(!isStopping (), "Error: Inconsistent 'isStopping' and 'isRunning' state!");
  }
  // While a decoded-data log is open the notification flag is left as it is, matching the test in
  // run.
  if (!isDecodedDataLoggingActive() && mPluginNotificationEnabled) mPluginNotificationEnabled = false;
  // The flags are cleared only after the join; clearing mIsStopping earlier could let the loop
  // carry on.
  mIsRunning = false;
  mIsStopping = false;
  mNoIncomingData = false;
  KVO_LOG(10, L">>");
  return true;
}

// Takes the locks in the fixed order plug-ins, raw, decoded, and holds them together so that no
// consumer sees emptied buffers with old plug-in positions.
bool DeviceReader::clearBuffers() {
  PluginsLock lPlugins(mPluginsMutex);
  CircularBuffer<unsigned char>* lRaw = mRawBuffer.get();
  BufferLock lRawLock;
  if (lRaw) {
    lRawLock = BufferLock(*lRaw->getMutex());
    lRaw->clear();
  }
  CircularBuffer<float>* lX = mDecodedBufferPointers[0];
  if (!lX) return true;
  BufferLock lDecoded(*lX->getMutex());
  for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers)
    if (lBuffer) lBuffer->clear();
  const std::uint32_t lCollected = lX->getCollectedItemCounter();
  // A count of 5000 puts each plug-in at 4999. A count of 0 stays 0 instead of wrapping to
  // 4294967295.
  for (Plugin& rPlugin : mPlugins) rPlugin.mLastNotifySample = lCollected == 0 ? 0 : lCollected - 1;
  return true;
}

// Replacing the buffers invalidates the raw pointers from getDecodedBuffers, so callers must fetch
// them again. Plug-in positions are not touched here; clearBuffers, called by run, sets them to
// match the new buffers.
bool DeviceReader::allocateBuffers(std::uint32_t pSampleCount) {
  if (mIsRunning) {
    KVO_LOG(10, L"Error: the buffers of a running reader cannot be replaced, " << *this);
    return false;
  }
  PluginsLock lPlugins(mPluginsMutex);
  for (std::size_t i = 0; i < 3; ++i) {
    mDecodedBuffers[i] = boost::make_shared<CircularBuffer<float>>();
    mDecodedBuffers[i]->setSize(pSampleCount);
    mDecodedBufferPointers[i] = mDecodedBuffers[i].get();
  }
  mRawBuffer = boost::make_shared<CircularBuffer<unsigned char>>();
  // The raw size follows the size the X buffer reports, not the requested count. With 48000
  // samples at the default 5 bytes each it is 240000 bytes.
  mRawBuffer->setSize(static_cast<std::size_t>(static_cast<double>(mDecodedBuffers[0]->getSize()) *
                                                static_cast<double>(getBytesPerSample())));
  return true;
}

void DeviceReader::setPluginNotifyRate(std::uint32_t pRate) {
  mPluginNotifyRate = pRate;
  SensorDevice* lDevice = getSensorDevice();
  if (!lDevice) {
    KVO_LOG(10, L"Error: no SensorDevice set to this DeviceReader!");
    return;
  }
  if (pRate == 0) {
    KVO_LOG(10, L"Error: a notification rate of 0 is not possible; the read chunk stays " << mReadChunkSize);
    return;
  }
  // At 5 bytes per sample, 800 samples per second and a rate of 15 this gives 266.67, so 267 bytes
  // per read. A read therefore need not end on a packet boundary.
  const float lChunk = static_cast<float>(static_cast<double>(getBytesPerSample()) *
                                          static_cast<double>(lDevice->getSampleRate()) / pRate);
  mReadChunkSize = kvo::Math<float>::roundToUnsigned(lChunk);
  mReadingBuffer.resize(mReadChunkSize);
}

bool DeviceReader::waitStartBarrier() {
  // The exchange lets one call per run through. A second wait would block for good, as run arrives
  // at the barrier only once.
  if (mBarrierMet.exchange(true)) {
    KVO_ASSERT(false, "Bug: the start barrier was already met in this run.");
    return false;
  }
  // A boost barrier returns true in just one of the waiting threads, so false here does not mean
  // failure.
  return mStartBarrier.wait();
}

void DeviceReader::raiseThreadPriority() {
  // On Linux the nice value belongs to the single thread, so the kernel's thread id is used and
  // the rest of the process keeps its priority.
  const pid_t lThread = static_cast<pid_t>(::syscall(SYS_gettid));
  errno = 0;
  const int lCurrent = ::getpriority(PRIO_PROCESS, static_cast<id_t>(lThread));
  rlimit lLimit{};
  ::getrlimit(RLIMIT_NICE, &lLimit);
  // RLIMIT_NICE allows nice values down to 20 - limit.
  const int lBest = lLimit.rlim_cur == RLIM_INFINITY
                        ? -20
                        : 20 - static_cast<int>(std::min<rlim_t>(lLimit.rlim_cur, 40));
  // Lower nice means higher priority. A limit of 30 permits -10, which improves on nice 0; a limit
  // of 0 gives 20, which does not, and the thread stays as it is.
  if (lBest >= lCurrent) {
    KVO_LOG(10, L"SetThreadPriority failed because: no higher priority is permitted without privileges (nice "
                    << lCurrent << L", RLIMIT_NICE " << static_cast<long>(lLimit.rlim_cur) << L")");
    return;
  }
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(lThread), lBest) != 0) {
    KVO_LOG(10, L"SetThreadPriority failed because: " << std::strerror(errno));
    return;
  }
  KVO_LOG(10, L"SetThreadPriority successfully set to " << 2 << L" (nice " << lBest << L")");
}

// Wraps the loop so that no exception leaves the thread function, which would terminate the
// process. An exception is turned into the no-data and stopping flags, which other threads can
// poll.
void DeviceReader::executeDataReaderThread() {
  tCurrentReader = this;
  try {
    raiseThreadPriority();
    KVO_LOG(10, L"<< Data reader started....");
    dataReaderThread();
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: the data reader ended by an exception: " << rError.what() << L" " << *this);
    mNoIncomingData = true;
    mIsStopping = true;
  } catch (...) {
    KVO_LOG(10, L"Error: the data reader ended by an unknown exception " << *this);
    mNoIncomingData = true;
    mIsStopping = true;
  }
  // A loop that failed before the barrier would leave run waiting forever, so the barrier is met
  // here on its behalf.
  if (!mBarrierMet) {
    KVO_ASSERT(mBarrierMet, "Bug: dataReaderThread ended without meeting the start barrier.");
    waitStartBarrier();
  }
  if (!mIsStopping) {
    KVO_ASSERT(isStopping (), "Bug: dataReaderThread should exit only due to isStopping()returning true.");
    mIsStopping = true;
  }
  KVO_LOG(10, L">> ... data reader stopped!");
  tCurrentReader = nullptr;
}

void DeviceReader::writeDataToRawBuffer(std::vector<unsigned char>& pData, std::uint32_t pCount) {
  CircularBuffer<unsigned char>* lRaw = mRawBuffer.get();
  if (!lRaw) {
    KVO_LOG(10, L"Error: no raw ring buffer; allocateBuffers was not called. " << pCount << L" bytes lost");
    return;
  }
  pCount = std::min<std::uint32_t>(pCount, static_cast<std::uint32_t>(pData.size()));
  BufferLock lRawLock(*lRaw->getMutex());
  // The undecoded bytes start at a packet boundary.
  const std::size_t lHeld = lRaw->size();
  const std::size_t lFree = lRaw->reserve();
  std::size_t lCount = pCount;
  if (lFree < pCount) {
    // Whole packets are dropped from the block's end: the bytes that follow
    // stay on the packet grid, for the decoder and for a recording.
    const std::size_t lPacket = static_cast<std::size_t>(std::max(1.0f, getBytesPerSample()));
    const std::size_t lExcess = pCount - lFree;
    // The excess is rounded up to whole packets. With 12 bytes free, 20 requested and 5 per
    // packet, the excess of 8 becomes 10 dropped, and the 10 that remain fit.
    const std::size_t lDropped = std::min<std::size_t>(pCount, (lExcess + lPacket - 1) / lPacket * lPacket);
    KVO_LOG(10, L"Warning: ring buffer has " << lFree << L" free bytes only, requested  " << pCount
                                             << L" instead. Wasting " << lDropped << L" bytes");
    lCount = pCount - lDropped;
  }
  if (lCount > 0) lRaw->write(pData.data(), lCount);
  // The raw buffer's mutex is held during these attempts. If a thread that owns the recording
  // mutex is stopping this reader, an endless wait would deadlock with its join, so a stopping
  // reader gives up and the block stays out of the recording.
  for (;;) {
    boost::unique_lock<boost::recursive_timed_mutex> lRecording(mRawDataLoggingMutex, boost::defer_lock);
    if (lRecording.try_lock_for(boost::chrono::milliseconds(10))) {
      if (isRawDataLoggingActive()) {
        // Uses the fill level from before the write, since the write has already changed the
        // buffer's size.
        mRawDataRecorder.alignFirstBlock(lHeld);
        writeRawDataLogging(pData.data(), static_cast<std::uint32_t>(lCount));
      }
      break;
    }
    if (mIsStopping) break;
  }
}

void DeviceReader::setNotifyCallback(const NotifyCallback& pCallback) {
  PluginsLock lLock(mPluginsMutex);
  mNotifyCallback = pCallback;
}

boost::shared_ptr<DeviceReader> DeviceReader::getNotifyPointer() const {
  // Shares the life token only: never deletes the reader, and a weak
  // reference to it expires when the reader goes.
  return boost::shared_ptr<DeviceReader>(mLifeToken, const_cast<DeviceReader*>(this));
}

std::wstring DeviceReader::registerPluginCallback(const PluginCallback& pCallback, std::uint32_t pNotifyChunk) {
  KVO_LOG(10, L"<<");
  PluginsLock lPlugins(mPluginsMutex);
  CircularBuffer<float>* lX = mDecodedBufferPointers[0];
  BufferLock lDecoded;
  // Holding the decoded mutex keeps the collected count still, so the plug-in starts exactly at
  // the next sample to arrive.
  if (lX) lDecoded = BufferLock(*lX->getMutex());
  const std::wstring lId = kvo::toWString(static_cast<unsigned int>(sPluginCounter++));
  if (lX && pNotifyChunk > lX->getSize())
    KVO_LOG(10, L"Warning: plug-in " << lId << L" asks for chunks of " << pNotifyChunk
                                     << L" samples, more than the decoded buffers hold (" << lX->getSize() << L")");
  mPlugins.emplace_back(lId, pCallback, pNotifyChunk, lX ? lX->getCollectedItemCounter() : 0u);
  // Small chunks come first. Sorting moves entries, so a plug-in has to be found by its id, never
  // by a remembered position.
  std::sort(mPlugins.begin(), mPlugins.end());
  ++mPluginsVersion;
  KVO_LOG(10, L">>");
  return lId;
}

bool DeviceReader::unregisterPlugin(const std::wstring& pId) {
  KVO_LOG(10, L"<<");
  PluginsLock lPlugins(mPluginsMutex);
  bool lFound = false;
  for (auto lIt = mPlugins.begin(); lIt != mPlugins.end(); ++lIt) {
    if (lIt->getId() == pId) {
      mPlugins.erase(lIt);
      ++mPluginsVersion;
      lFound = true;
      break;
    }
  }
  KVO_LOG(10, L">>");
  return lFound;
}

bool DeviceReader::unregisterAllPlugins() {
  PluginsLock lPlugins(mPluginsMutex);
  while (!mPlugins.empty()) mPlugins.erase(mPlugins.begin());
  ++mPluginsVersion;
  return true;
}

bool DeviceReader::isNotifyPluginsRequired() {
  PluginsLock lPlugins(mPluginsMutex);
  const CircularBuffer<float>* lX = mDecodedBufferPointers[0];
  if (!lX) return false;
  for (const Plugin& rPlugin : mPlugins) {
    const std::uint32_t lCollectedItem = lX->getCollectedItemCounter();
    if (isBefore(lCollectedItem, rPlugin.mLastNotifySample)) {
      KVO_ASSERT(false, "Error: the LastNotifySample is bigger than lCollectedItem!");
      return false;
    }
    // Unsigned subtraction stays right across the wrap: 5 - 4294967290 is 11. With a chunk of 800
    // and a position of 1000, a count of 1800 does not yet trigger and 1801 does.
    if (lCollectedItem - rPlugin.mLastNotifySample > rPlugin.mNotifyChunk) return true;
  }
  return false;
}

// Both locks are held while the callbacks run, so a callback must not wait for another thread that
// needs either of them.
bool DeviceReader::executeStandardNotifyPlugins() {
  PluginsLock lPlugins(mPluginsMutex);
  CircularBuffer<float>* lX = mDecodedBufferPointers[0];
  if (!lX) return true;
  BufferLock lDecoded(*lX->getMutex());
  bool lNotified = true;
  // Each pass gives a plug-in at most one chunk, so a long backlog does not hold up the others.
  // With chunk 800, position 1600 and 3300 collected, two passes move it to 2400 and 3200; the
  // third finds only 100 waiting and the loop ends.
  while (lNotified) {
    lNotified = false;
    std::size_t i = 0;
    while (i < mPlugins.size()) {
      const Plugin& rPlugin = mPlugins[i];
      const std::uint32_t lChunk = rPlugin.mNotifyChunk;
      const std::uint32_t lOldest = lX->getFirstAbsoluteIndex();
      std::uint32_t lLastNotifySample = rPlugin.mLastNotifySample;
      // Samples that have left the buffer cannot be delivered: a position of 1000 with the oldest
      // sample at 1500 continues at 1500.
      if (isBefore(lLastNotifySample, lOldest)) lLastNotifySample = lOldest;
      const std::uint32_t lCollectedItem = lX->getCollectedItemCounter();
      if (isBefore(lCollectedItem, lLastNotifySample)) {
        KVO_ASSERT(lCollectedItem >= lLastNotifySample, "Bug!");
        ++i;
        continue;
      }
      // A chunk of 0 would never advance its position and the passes would not end, so such a
      // plug-in is skipped.
      if (lChunk == 0 || lCollectedItem - lLastNotifySample < lChunk) {
        ++i;
        continue;
      }
      // Turns the absolute sample number into an offset from the buffer's oldest sample: 2400 with
      // the oldest at 1600 is 800.
      const std::uint32_t lStart = lLastNotifySample - lOldest;
      const PluginNotificationData lData(this, lChunk, lLastNotifySample, lStart);
      // The callback may change the list: keep what identifies the plug-in.
      const std::wstring lId = rPlugin.getId();
      // The copy keeps the function object alive even if the callback removes its own entry from
      // the list.
      const PluginCallback lCallback = rPlugin.mCallback;
      const bool lTaken = lCallback(lData);
      std::size_t j = 0;
      while (j < mPlugins.size() && mPlugins[j].getId() != lId) ++j;
      if (lTaken) {
        if (j < mPlugins.size()) {
          mPlugins[j].mLastNotifySample = lLastNotifySample + lChunk;
          lNotified = true;
          i = j + 1;
        } else {
          i = 0;  // it removed itself
        }
      } else {
        const bool lRemoved = unregisterPlugin(lId);
        KVO_ASSERT(lRemoved, "Error: cannot unregister the plugin");
        i = 0;
      }
    }
  }
  if (!mPlugins.empty()) {
    const std::uint32_t lOldest = lX->getFirstAbsoluteIndex();
    // Starts at the highest value so the minimum comes from the slowest plug-in. With the oldest
    // sample at 1600 and positions 3200 and 2400, k is 800, and what the slower one still needs
    // stays.
    std::uint32_t k = kvo::Math<unsigned int>::highest();
    for (const Plugin& rPlugin : mPlugins)
      k = std::min(k, isBefore(rPlugin.mLastNotifySample, lOldest) ? 0u : rPlugin.mLastNotifySample - lOldest);
    for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers)
      if (lBuffer && lBuffer->size() >= k) lBuffer->popFront(k);
  }
  return true;
}

// An unlimited wait would deadlock with a thread that holds the list while it joins this one. On
// true the mutex stays locked and the caller must adopt it.
bool DeviceReader::lockPluginsForReaderThread() {
  while (!mPluginsMutex.try_lock_for(boost::chrono::milliseconds(10)))
    if (mIsStopping) return false;
  return true;
}

void DeviceReader::notifyPluginsWhenRequired() {
  if (!isNotifyPluginsRequired()) return;
  try {
    if (mNotifyCallback.empty())
      notify();
    else
      mNotifyCallback(getNotifyPointer());
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: plug-in notification failed: " << rError.what());
  }
}

void DeviceReader::notifyPluginsStep() {
  if (!lockPluginsForReaderThread()) return;
  PluginsLock lPlugins(mPluginsMutex, boost::adopt_lock);
  if (mPluginNotificationEnabled) {
    notifyPluginsWhenRequired();
    return;
  }
  // Notification off: drop what was decoded and move the plug-ins past it.
  CircularBuffer<float>* lX = mDecodedBufferPointers[0];
  if (!lX) return;
  // If another thread is using the decoded buffers, this cycle is skipped and the samples wait for
  // a later step.
  BufferLock lDecoded(*lX->getMutex(), boost::try_to_lock);
  if (!lDecoded.owns_lock()) return;
  for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers)
    if (lBuffer) lBuffer->popFront(lBuffer->size());
  // Positions move to the collected count, so plug-ins do not receive dropped samples once
  // notification is on again.
  for (Plugin& rPlugin : mPlugins) rPlugin.mLastNotifySample = lX->getCollectedItemCounter();
}

void DeviceReader::countRefusedSamples(std::size_t pDecoded, std::size_t pStored) {
  if (pStored >= pDecoded) return;
  const std::uint32_t lLost = static_cast<std::uint32_t>(pDecoded - pStored);
  // The atomic addition yields the new total, which run does not reset. With 160 decoded and 100
  // stored it grows by 60.
  const std::uint32_t lTotal = mLostSampleCount += lLost;
  KVO_LOG(10, L"Warning: the decoded buffers are full: " << lLost << L" samples lost (" << lTotal
                                                          << L" in all), " << *this);
}

std::wostream& operator<<(std::wostream& rStream, const SensorDevice& pDevice) {
  rStream << L"[device sernum=" << pDevice.getSerialNumber() << L" path=" << pDevice.getPath() << L"]";
  return rStream;
}

std::wostream& operator<<(std::wostream& rStream, const DeviceReader& pReader) {
  rStream << L"[DeviceReader ";
  // getSensorDevice is not a const method, hence the cast; only the serial number and path are
  // read through it.
  if (const SensorDevice* lDevice = const_cast<DeviceReader&>(pReader).getSensorDevice())
    rStream << *lDevice;
  else
    rStream << L"[device none]";
  rStream << L" pDR.mIsRunning=" << (pReader.isRunning() ? 1 : 0) << L", pDR.mIsStopping="
          << (pReader.isStopping() ? 1 : 0) << L", pDR.mNoIncomingData=" << (pReader.isNoIncomingData() ? 1 : 0)
          << L", pDR.mIsOpen=" << (pReader.isOpen() ? 1 : 0) << L", ]";
  return rStream;
}
