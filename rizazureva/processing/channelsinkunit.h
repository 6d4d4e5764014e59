// Channel sinks: the ends of processing chains. Whatever reaches "in" is
// moved at once into the ring buffer of "out", which never refuses a write
// (it drops its oldest items); views read that buffer directly.
//
//   boost::shared_ptr<ChannelSinkUnitT<float>> lSink(new ChannelSinkUnitT<float>);
//   lSink->setOutputBufferSize(lSeconds * lRate);
//   kvo::ProcessingUnitNetwork::connectChannels(lFilter, L"out0", lSink.get(), L"in");
//   lTrack->setSamples(lSink->getBuffer());   // shared, not owned: the sink outlives it
//
// Nothing is ever connected to "out" and nothing propagates past a sink.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/nulldeleter.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <vector>

template <typename T>
class ChannelSinkUnitT : public kvo::ProcessingUnit {
 public:
  typedef kvo::OutCh<T, CircularBufferInfinite> Output;
  typedef kvo::InCh<T, CircularBuffer> Input;
  typedef CircularBufferInfinite<T> Buffer;

  // "out" is registered before "in"; the buffer has capacity 1.
  ChannelSinkUnitT() : mOutputChannel(L"out", this), mInputChannel(L"in", this) {}
  ~ChannelSinkUnitT() override = default;

  using kvo::ProcessingUnit::reset;

  // At least one unread item.
  bool canProcess(kvo::InputChannel* pInput, InputChannelData* /*pData*/) override {
    return pInput->getAvailableItemCount() > 0;
  }

  // Moves every unread item into the sink's buffer.
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override {
    if (!mInputChannel.isConnected() || pInput != &mInputChannel || pData == nullptr) return;
    CircularBuffer<T>& rSource = mInputChannel.getBuffer();
    const std::size_t lHeld = rSource.size();
    const std::size_t lBase = pData->mBaseIndex;
    const std::size_t n = lHeld > lBase ? lHeld - lBase : 0;
    Buffer& rTarget = mOutputChannel.getBuffer();
    typename CircularBuffer<T>::ArrayRanges lRuns;
    // Straight from the source's storage (a spectrum is copied once, not
    // twice); a block longer than the sink goes the way that keeps only its
    // last items.
    if (n > 0 && n <= rTarget.getSize() && rSource.retrieveArrayRanges(lBase, lHeld - 1, lRuns)) {
      const bool lRes = rTarget.write(lRuns.mFirstStart, lRuns.mFirstCount) &&
                        rTarget.write(lRuns.mSecondStart, lRuns.mSecondCount);
      KVO_ASSERT(lRes, "Error: the writing of the data in the output buffer failed!");
    } else {
      if (mTmpArray.size() != n) mTmpArray.resize(n);
      std::size_t lBeenRead = 0;
      rSource.read(lBase, mTmpArray.data(), n, lBeenRead);
      KVO_ASSERT(lBeenRead == mTmpArray.size (),
                 "Warning: read bytes does not correspond to the size of the buffer it's been read from.");
      const bool lRes = rTarget.write(mTmpArray.data(), lBeenRead);
      KVO_ASSERT(lRes, "Error: the writing of the data in the output buffer failed!");
    }
    pInput->hopLastNotificationSampleNumber(static_cast<unsigned int>(n));
  }

  // The buffer keeps its items.
  void reset() override {}
  // Empties the buffer.
  void resetOutputs() override { mOutputChannel.reset(); }

  // Capacity of the buffer in items; empties it.
  void setOutputBufferSize(unsigned int pSize) { mOutputChannel.getBuffer().setSize(pSize); }

  // The buffer, shared without ownership; every call gives the same one.
  boost::shared_ptr<Buffer> getBuffer() { return boost::shared_ptr<Buffer>(&mOutputChannel.getBuffer(), kvo::null_deleter()); }

 private:
  Output mOutputChannel;
  Input mInputChannel;
  std::vector<T> mTmpArray;
};
