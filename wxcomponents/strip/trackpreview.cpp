/*
 * Builds a min/max envelope of a three-axis recording on a background thread, coarse at first and
 * refined pass by pass. init() splits the stream into one byte block per preview point, and run()
 * calls step() until the blocks are read, a stop is requested or a pass makes no progress. A pass
 * reads a few more samples of the blocks at one shared offset, widens the point ranges and lets
 * rebuildVertices() publish them under mMutex. Stream access takes the reader's own mutex, while a
 * use count under mUseMutex postpones closing the reader.
 */
#include "wxcomponents/strip/trackpreview.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace kvo {

// The range is inverted, minimum above maximum, so the first ordinary sample replaces both ends.
PreviewPoint PreviewPoint::empty() {
  PreviewPoint lPoint;
  lPoint.mMin = kvo::Vector3<float>::highest();
  lPoint.mMax = kvo::Vector3<float>::lowest();
  return lPoint;
}

TrackPreview::TrackPreview()
    : mReader(nullptr),
      mController(nullptr),
      mStreamSize(0),
      mDuration(0.0f),
      mSizeMiB(0.0f),
      mLabelDecimals(0),
      mBytesPerPoint(0),
      mScannedBytes(0),
      mChunkSamples(0),
      mPassCount(0),
      mRulersDirty(false),
      mStopRequested(false),
      mRunning(false),
      mInitialized(false),
      mStarted(false),
      mReaderUsers(0),
      mCloseDeferred(false) {
  for (std::vector<kvo::Vector2<float>>& rVertices : mVertices) {
    rVertices.resize(sVertexCount);
    // Two vertices share one x, as top and bottom of a vertical line: indices 0 and 1 get x 0,
    // indices 2 and 3 get x 1.
    for (unsigned i = 0; i < sVertexCount; ++i) rVertices[i] = kvo::Vector2<float>(static_cast<float>(i / 2), 0.0f);
  }
}

// The thread works on this object's members, so it has to be joined before they go away.
TrackPreview::~TrackPreview() { stop(); }

// Both pointers are kept without ownership and must outlive the worker thread. Set them before
// init(), which derives the block sizes from them.
void TrackPreview::setSource(DeviceReader* pReader, IDeviceStreamController* pController) {
  mReader = pReader;
  mController = pController;
}

void TrackPreview::init() {
  {
    std::lock_guard<std::recursive_mutex> lLock(mMutex);
    mLowestPoint = mHighestPoint = kvo::Vector2<float>(0.0f, 0.0f);
  }
  mPoints.assign(sPointCount, PreviewPoint::empty());
  mScannedBytes = 0;
  mPassCount = 0;
  // Set ahead of the checks below, so start() does not repeat an init() that returned early.
  mInitialized = true;
  if (!mReader) {
    KVO_LOG(10, L"The device reader is not open!");
    return;
  }
  // Held to the end of the method, so the open check and the size queries see the same reader
  // state.
  boost::recursive_timed_mutex::scoped_lock lReaderLock(mReader->getRawDataLoggingMutex());
  if (!mReader->isOpen()) {
    KVO_LOG(10, L"The device reader is not open!");
    return;
  }
  std::uint64_t lSize = 0;
  if (!mController || !mController->getSize(lSize)) {
    KVO_LOG(10, L"Cannot get the stream size!");
    return;
  }
  SensorDevice* lDevice = mReader->getSensorDevice();
  const double lRate = lDevice ? lDevice->getSampleRate() : 0.0;
  const double lBytesPerSample = mReader->getBytesPerSample();
  mStreamSize = static_cast<std::int64_t>(lSize);
  // No rate or no data: an empty recording, not an infinite one.
  const double lDuration =
      (lRate > 0.0 && lBytesPerSample > 0.0) ? static_cast<double>(lSize) / lRate / lBytesPerSample : 0.0;
  mDuration = static_cast<float>(lDuration);
  int lDecimals = 0;
  // Enough decimals to tell neighbouring points apart: 0.004 s per point has a log10 of about
  // -2.4, truncated to -2, giving 2 decimals. From 1 s per point upwards the result is zero or
  // negative and is clamped to 0.
  if (lDuration > 0.0) lDecimals = -static_cast<int>(std::trunc(std::log10(lDuration / sPointCount)));
  mLabelDecimals = std::max(lDecimals, 0);
  mSizeMiB = static_cast<float>(static_cast<double>(lSize) / 1048576.0);
  // Integer division: a stream with fewer bytes than there are points gives 0, which blockStart()
  // and step() treat as a case of its own.
  mBytesPerPoint = static_cast<std::int64_t>(lSize) / static_cast<std::int64_t>(sPointCount);
}

bool TrackPreview::start(PassCallback pOnPass, EndCallback pOnEnd) {
  // Neither run() nor stop() clears mStarted, so a second start() is refused even after the thread
  // has ended.
  if (mStarted) {
    KVO_LOG(10, L"Error: the preview construction has already been started");
    return false;
  }
  if (!mInitialized) init();
  mStarted = true;
  mOnPass = std::move(pOnPass);
  mOnEnd = std::move(pOnEnd);
  // The callbacks and this flag are set before the thread exists; set later, the flag could
  // overwrite the false that a short run() leaves behind.
  mRunning = true;
  mThread.reset(new std::thread([this] { run(); }));
  sched_param lParam;
  // SCHED_IDLE requires a static priority of 0. A failure is only logged, and the preview then
  // runs at normal priority.
  std::memset(&lParam, 0, sizeof lParam);
  const int lError = pthread_setschedparam(mThread->native_handle(), SCHED_IDLE, &lParam);
  if (lError == 0)
    KVO_LOG(10, L"SetThreadPriority successfully set to " << -2);
  else
    KVO_LOG(10, L"SetThreadPriority failed because: " << kvo::toUTF16(std::strerror(lError)));
  return true;
}

// Waits for the worker, which checks the flag between points. The callbacks run on that worker, so
// calling this from one of them would make the thread join itself.
void TrackPreview::stop() {
  mStopRequested = true;
  if (mThread && mThread->joinable()) mThread->join();
}

void TrackPreview::run() {
  KVO_LOG(10, L"<<");
  mChunkSamples = sFirstPassSamples;
  // The final pass makes step() return false, so its result is announced by mOnEnd and not by
  // mOnPass.
  while (!mStopRequested && step()) {
    if (mOnPass) mOnPass();
    mChunkSamples = sPassSamples;
  }
  if (mOnEnd)
    mOnEnd();
  else
    closeReaderIfIdle();
  KVO_LOG(10, L">>");
  mRunning = false;
}

std::uint64_t TrackPreview::blockStart(unsigned pPoint) const {
  const std::uint64_t lPacket = packetSize();
  const std::int64_t lBlock = mBytesPerPoint;
  std::uint64_t lPosition;
  // With less than one byte per point the ratio is fractional: at 0.5, points 0 and 1 both start
  // at byte 0.
  if (lBlock == 0)
    lPosition = static_cast<std::uint64_t>(
        std::trunc(static_cast<float>(pPoint) * (static_cast<float>(mStreamSize) / static_cast<float>(sPointCount))));
  else
    lPosition = static_cast<std::uint64_t>(pPoint) * static_cast<std::uint64_t>(lBlock);
  // A read that starts inside a packet can decode bytes of two packets as
  // one sample (the reader also moves a read onto its stream's packets).
  return lPosition - lPosition % lPacket;
}

std::uint64_t TrackPreview::packetSize() const {
  const double lBytesPerSample = mReader ? mReader->getBytesPerSample() : 5.0;
  // Fractions are cut off, and the lower limit of 1 keeps the modulo in blockStart() from dividing
  // by zero.
  return lBytesPerSample >= 1.0 ? static_cast<std::uint64_t>(lBytesPerSample) : 1u;
}

bool TrackPreview::step() {
  const double lBytesPerSample = mReader ? mReader->getBytesPerSample() : 5.0;
  const std::int64_t lBlock = mBytesPerPoint;
  const std::int64_t lOffset = mScannedBytes;
  const std::uint64_t lPacket = packetSize();
  int lCount = mChunkSamples;
  bool lMore = true;
  bool lLast = false;
  if (lBlock == 0) lMore = false;
  // This pass would reach the block's end: with a block of 1000, offset 600 and 100 samples of 5
  // bytes, 1100 exceeds 1000, so 80 samples remain. A zero block also lands here and gets a single
  // pass of one sample per point.
  if (static_cast<double>(lOffset) + lBytesPerSample * lCount >= static_cast<double>(lBlock)) {
    lCount = static_cast<int>(std::trunc(static_cast<double>(lBlock - lOffset) / lBytesPerSample));
    lMore = false;
    lLast = lBlock > 0;
    mScannedBytes = lBlock;
  }
  if (mPoints.size() != sPointCount) mPoints.assign(sPointCount, PreviewPoint::empty());
  std::vector<float> lX, lY, lZ;
  const IDeviceStreamController::SampleVectors lBuffers = {&lX, &lY, &lZ};
  std::uint32_t lLastRead = 0;
  std::uint64_t lStart = blockStart(0);
  for (unsigned i = 0; i < sPointCount; ++i) {
    // Leaves before rebuildVertices(), so a half-finished pass is never published.
    if (mStopRequested) return false;
    const std::uint64_t lNext = blockStart(i + 1);
    const std::uint64_t lPosition = lStart + static_cast<std::uint64_t>(lOffset);
    if (lBlock == 0) KVO_LOG(15, L"position " << lPosition);
    // Blocks begin on packets, so they differ by a packet in length: the
    // last pass reads what is left of each one.
    std::int64_t lWanted = lCount;
    if (lLast) {
      // Starts at 1000 and 2005 with offset 600 leave 405 bytes, or 81 samples, where a
      // neighbouring block of 1000 bytes has 80.
      const std::int64_t lLeft = static_cast<std::int64_t>(lNext - lStart) - lOffset;
      lWanted = lLeft > 0 ? lLeft / static_cast<std::int64_t>(lPacket) : 0;
    }
    lStart = lNext;
    const std::uint32_t lAsked = lWanted > 0 ? static_cast<std::uint32_t>(lWanted) : 1u;
    std::uint32_t lRead = 0;
    if (lLast && lWanted == 0 && !mPoints[i].isEmpty(0)) {
      // Read to its end already: the point keeps its range.
      if (i == sPointCount - 1) lLastRead = 0;
      continue;
    }
    if (mReader && mController) {
      boost::recursive_timed_mutex::scoped_lock lReaderLock(mReader->getRawDataLoggingMutex());
      lRead = mController->getSamples(lBuffers, lAsked, lPosition);
    }
    // The decoder may hand over a few samples more than asked.
    lRead = std::min({lRead, lAsked, static_cast<std::uint32_t>(lX.size()), static_cast<std::uint32_t>(lY.size()),
                      static_cast<std::uint32_t>(lZ.size())});
    PreviewPoint& rPoint = mPoints[i];
    if (lRead == 0) {
      // A point without data repeats its left neighbour; point 0 has none and stays as it was.
      if (i > 0) rPoint = mPoints[i - 1];
    } else {
      const std::vector<float>* lAxes[3] = {&lX, &lY, &lZ};
      for (unsigned a = 0; a < 3; ++a) {
        float& rMin = PreviewPoint::axis(rPoint.mMin, a);
        float& rMax = PreviewPoint::axis(rPoint.mMax, a);
        const std::vector<float>& lValues = *lAxes[a];
        for (std::uint32_t k = 0; k < lRead; ++k) {
          const float v = lValues[k];
          // Ranges only widen, so samples read twice do no harm.
          if (v <= rMin) rMin = v;
          if (v > rMax) rMax = v;
        }
      }
    }
    if (i == sPointCount - 1) lLastRead = lRead;
  }
  // One offset serves all points and advances by what the last point delivered, so a short read
  // there makes the next pass start earlier.
  mScannedBytes += static_cast<std::int64_t>(std::trunc(lBytesPerSample * lLastRead));
  rebuildVertices();
  ++mPassCount;
  if (lMore && lLastRead == 0) {
    // The same pass would come again and again.
    KVO_LOG(10, L"Warning: a preview pass made no progress; the preview ends here");
    return false;
  }
  return lMore;
}

void TrackPreview::rebuildVertices() {
  std::lock_guard<std::recursive_mutex> lLock(mMutex);
  for (unsigned a = 0; a < 3; ++a) {
    std::vector<kvo::Vector2<float>>& rVertices = mVertices[a];
    for (unsigned j = 0; j < sPointCount; ++j) {
      const PreviewPoint& lPoint = mPoints[j];
      const float x = static_cast<float>(j);
      if (lPoint.isEmpty(a)) {
        // Nothing read for this point: on the zero line, not at +-FLT_MAX.
        rVertices[2 * j] = rVertices[2 * j + 1] = kvo::Vector2<float>(x, 0.0f);
        continue;
      }
      const float lMax = PreviewPoint::axis(lPoint.mMax, a);
      const float lMin = PreviewPoint::axis(lPoint.mMin, a);
      rVertices[2 * j] = kvo::Vector2<float>(x, lMax);
      rVertices[2 * j + 1] = kvo::Vector2<float>(x, lMin);
      // Both extremes start at y 0 and only move outwards: data between 3 and 7 gives a highest of
      // 7 and a lowest of 0.
      if (lMax > mHighestPoint.y) mHighestPoint = kvo::Vector2<float>(x, lMax);
      if (lMin < mLowestPoint.y) mLowestPoint = kvo::Vector2<float>(x, lMin);
    }
  }
  mRulersDirty = true;
}

// Returns true only if this call closed the reader. While uses are counted it just notes the wish,
// which endReaderUse() later reports.
bool TrackPreview::closeReaderIfIdle() {
  if (!mReader) return false;
  // The reader's mutex first, as an export holds it when it begins its use:
  // no export can start between the check and the close.
  boost::recursive_timed_mutex::scoped_lock lReaderLock(mReader->getRawDataLoggingMutex());
  {
    std::lock_guard<std::mutex> lLock(mUseMutex);
    if (mReaderUsers > 0) {
      mCloseDeferred = true;
      return false;
    }
  }
  // A replay runs on the reader: its owner stops and closes it.
  if (!mReader->isOpen() || mReader->isRunning()) return false;
  if (!mReader->close()) {
    KVO_LOG(10, L"Closing device failed!");
    return false;
  }
  return true;
}

void TrackPreview::beginReaderUse() {
  std::lock_guard<std::mutex> lLock(mUseMutex);
  ++mReaderUsers;
}

// True means a postponed close is now due, and is reported once, to the use that brings the count
// to 0. The caller has to do the closing: closeReaderIfIdle() locks mUseMutex itself, which is
// held here and is not recursive.
bool TrackPreview::endReaderUse() {
  std::lock_guard<std::mutex> lLock(mUseMutex);
  if (mReaderUsers > 0) --mReaderUsers;
  if (mReaderUsers > 0 || !mCloseDeferred) return false;
  mCloseDeferred = false;
  return true;
}

kvo::Vector2<float> TrackPreview::getLowestPoint() const {
  std::lock_guard<std::recursive_mutex> lLock(mMutex);
  return mLowestPoint;
}

kvo::Vector2<float> TrackPreview::getHighestPoint() const {
  std::lock_guard<std::recursive_mutex> lLock(mMutex);
  return mHighestPoint;
}

// Largest distance from zero on either side: extremes of -3 and 2 give 3. Both are read under one
// lock, so they belong to the same state.
float TrackPreview::getMaxValue() const {
  std::lock_guard<std::recursive_mutex> lLock(mMutex);
  const float lLow = std::fabs(mLowestPoint.y);
  const float lHigh = std::fabs(mHighestPoint.y);
  return lHigh > lLow ? lHigh : lLow;
}

}  // namespace kvo
