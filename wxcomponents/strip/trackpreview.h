// The strip view's preview of a whole recording: 4096 points, each the range
// {min, max} per axis of one block of the raw stream, built in passes on a
// thread of its own at idle priority. The first pass reads 100 samples at
// the start of every block, every further pass the next 1280, until each
// block is read to its end; after each pass the three line strips (two
// vertices per point) are rebuilt and the pass callback runs on the thread.
// Every block begins on a packet boundary of the stream (the point's share
// of the stream rounded down to whole packets), so no read starts inside a
// packet; the last pass reads what is left of each block.
//
//   TrackPreview lPreview;
//   lPreview.setSource(lReader, dynamic_cast<IDeviceStreamController*>(lReader));
//   lPreview.init();                           // sizes, empty points
//   lPreview.start([&] { postRefresh(); },     // the thread
//                  [&] { post([&] { lPreview.closeReaderIfIdle(); }); });
//   { std::lock_guard<std::recursive_mutex> l(lPreview.getMutex()); draw(lPreview.getVertices(0)); }
//   lPreview.stop();                           // joins within one block's read
//
// The reader's close at the end belongs to the thread that opens, runs and
// stops the reader: the end callback hands it there, and closeReaderIfIdle
// leaves a running reader (a replay) open. Without an end callback the
// preview thread closes an idle reader itself (a reader nobody else runs).
//
// Threads: init, start, stop and closeReaderIfIdle on the owner's thread. The thread holds the
// reader's recording mutex for each single block read, and the preview mutex
// while it rebuilds the vertices and the extreme points; readers of those
// take the preview mutex. Counters and flags shared with the thread are
// atomics. The points themselves are the thread's alone while it runs.
#pragma once

#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct DeviceReader;
struct IDeviceStreamController;

namespace kvo {

struct PreviewPoint {
  kvo::Vector3<float> mMin;
  kvo::Vector3<float> mMax;
  // An empty range: min the largest float, max its negative.
  static PreviewPoint empty();
  bool isEmpty(unsigned pAxis) const { return axis(mMin, pAxis) > axis(mMax, pAxis); }
  // Component 0, 1 or 2 (x, y, z).
  static float axis(const kvo::Vector3<float>& pVector, unsigned pAxis) {
    return pAxis == 0 ? pVector.x : pAxis == 1 ? pVector.y : pVector.z;
  }
  static float& axis(kvo::Vector3<float>& rVector, unsigned pAxis) {
    return pAxis == 0 ? rVector.x : pAxis == 1 ? rVector.y : rVector.z;
  }
};

class TrackPreview {
 public:
  static constexpr unsigned sPointCount = 4096;
  static constexpr unsigned sVertexCount = 2 * sPointCount;
  static constexpr int sFirstPassSamples = 100;
  static constexpr int sPassSamples = 1280;

  typedef std::function<void()> PassCallback;
  typedef std::function<void()> EndCallback;

  TrackPreview();
  // Stops and joins the thread.
  ~TrackPreview();
  TrackPreview(const TrackPreview&) = delete;
  TrackPreview& operator=(const TrackPreview&) = delete;

  // Not owned; both may be null. Only before start.
  void setSource(DeviceReader* pReader, IDeviceStreamController* pController);

  // Empty points and extremes; the stream's size and what follows from it
  // when the reader is open (logged otherwise).
  void init();
  bool isInitialized() const { return mInitialized; }
  // Starts the thread (initialising first when init has not run); refused
  // (false, logged) once a thread was started. pOnPass runs on the thread
  // after every completed pass, pOnEnd (when given) last, in place of the
  // thread's own close of the reader.
  bool start(PassCallback pOnPass, EndCallback pOnEnd = EndCallback());
  // Asks the thread to stop and joins it.
  void stop();
  bool isRunning() const { return mRunning; }

  // The thread's body and one pass of it; public for tests and benchmarks,
  // which drive the passes without a thread. step answers whether another
  // pass is needed.
  void run();
  bool step();

  // An export that reads the reader while the preview runs: the thread
  // leaves the reader's close at its end to the last such user. Call
  // beginReaderUse with the reader's mutex held. endReaderUse answers
  // whether that user must now close the reader.
  void beginReaderUse();
  bool endReaderUse();
  // The close at the preview's end: left to a reader user still reading,
  // refused for a running reader; true when the reader was closed.
  bool closeReaderIfIdle();

  // Where point pPoint's block begins in the stream: its share of the
  // stream rounded down to a whole packet (pPoint up to sPointCount).
  std::uint64_t blockStart(unsigned pPoint) const;

  std::recursive_mutex& getMutex() { return mMutex; }
  // Under getMutex.
  const kvo::Vector2<float>* getVertices(unsigned pAxis) const { return mVertices[pAxis].data(); }
  kvo::Vector2<float> getLowestPoint() const;
  kvo::Vector2<float> getHighestPoint() const;
  // The larger absolute value of the extremes (the lowest's on a tie).
  float getMaxValue() const;
  // Only while no thread runs (tests).
  const std::vector<PreviewPoint>& getPoints() const { return mPoints; }

  std::int64_t getStreamSize() const { return mStreamSize; }
  float getDuration() const { return mDuration; }
  float getSizeMiB() const { return mSizeMiB; }
  int getLabelDecimals() const { return mLabelDecimals; }
  std::int64_t getBytesPerPoint() const { return mBytesPerPoint; }
  std::int64_t getScannedBytes() const { return mScannedBytes; }
  int getChunkSamples() const { return mChunkSamples; }
  void setChunkSamples(int pSamples) { mChunkSamples = pSamples; }
  unsigned getPassCount() const { return mPassCount; }
  // Answers and clears the flag set by every rebuild.
  bool takeRulersDirty() { return mRulersDirty.exchange(false); }
  bool isStopRequested() const { return mStopRequested; }

 private:
  void rebuildVertices();
  std::uint64_t packetSize() const;

  DeviceReader* mReader;
  IDeviceStreamController* mController;
  std::vector<PreviewPoint> mPoints;
  std::array<std::vector<kvo::Vector2<float>>, 3> mVertices;
  kvo::Vector2<float> mLowestPoint;
  kvo::Vector2<float> mHighestPoint;
  mutable std::recursive_mutex mMutex;
  std::atomic<std::int64_t> mStreamSize;
  std::atomic<float> mDuration;
  std::atomic<float> mSizeMiB;
  std::atomic<int> mLabelDecimals;
  std::atomic<std::int64_t> mBytesPerPoint;
  std::atomic<std::int64_t> mScannedBytes;
  std::atomic<int> mChunkSamples;
  std::atomic<unsigned> mPassCount;
  std::atomic<bool> mRulersDirty;
  std::atomic<bool> mStopRequested;
  std::atomic<bool> mRunning;
  bool mInitialized;
  bool mStarted;
  PassCallback mOnPass;
  EndCallback mOnEnd;
  std::unique_ptr<std::thread> mThread;
  std::mutex mUseMutex;
  unsigned mReaderUsers;
  bool mCloseDeferred;
};

}  // namespace kvo
