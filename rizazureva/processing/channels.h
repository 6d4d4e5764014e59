// Output and input channels between processing units.
//
// An output channel owns the ring buffer of its stream and keeps one read
// state (InputChannelData) per connected input; the buffer holds exactly
// what some connected input has not consumed yet. An input channel reads the
// buffer of its output in place:
//
//   bool MyUnit::canProcess(kvo::InputChannel* pIn, InputChannelData*) {
//     return pIn->available() >= kStep;
//   }
//   void MyUnit::process(kvo::InputChannel* pIn, InputChannelData* pData) {
//     std::size_t lRead = 0;
//     mIn.getBuffer().read(pData->mBaseIndex, mWork.data(), kStep, lRead);
//     pIn->hopLastNotificationSampleNumber(kStep);       // consumed
//     mOut.sendData(mResult.data(), lCount, true);        // runs downstream
//   }
//
// Sending with propagation runs processing passes over the connected inputs
// (map order, i.e. by address: sibling order is not defined) until a whole
// pass runs nobody; nested sends make the flow depth first. A unit whose
// canProcess or process throws is logged and ends the passes of that send,
// which then answers false. Connections that would close a cycle are refused.
//
// Item numbers and counts are 32-bit and wrap modulo 2^32; all arithmetic on
// them is modular. Not thread-safe.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/processingunit.h"

#include <cstdint>
#include <exception>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace kvo {
class InputChannel;
}

// Read state of one connection, kept by the output channel.
struct InputChannelData {
  // Absolute number of the next item the input consumes.
  std::uint32_t mLastNotificationSampleNumber = 0;
  // Relative index of that item in the output's ring buffer (0 = oldest held).
  std::uint32_t mBaseIndex = 0;
  kvo::InputChannel* mInputChannel = nullptr;

  // mBaseIndex from mLastNotificationSampleNumber and the oldest item held;
  // a position behind the oldest item is logged and leaves mBaseIndex as is.
  void updateBaseIndex();
  void hop(std::uint32_t pCount) { mLastNotificationSampleNumber += pCount; }
  void setLastNotificationSampleNumber(std::uint32_t pNumber) { mLastNotificationSampleNumber = pNumber; }
};

namespace kvo {

// Item kinds carried by channels: 1 for float samples, 3 for spectra.
template <typename T>
struct ChannelDataType {
  static constexpr unsigned int value = std::is_same<T, float>::value ? 1u : 3u;
};

class OutputChannel : public Identification {
 public:
  typedef std::map<InputChannel*, InputChannelData> ConnectionMap;

  OutputChannel(const std::wstring& pId, ProcessingUnit* pUnit);
  ~OutputChannel() override;

  // Not copyable (nor movable): the connected inputs and the owning unit
  // keep this channel's address, and the destructor undoes the connections.
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  virtual unsigned int getDataType() const = 0;
  // Empties the buffer (the numbering goes on); every input continues with
  // the next item written.
  virtual void reset() = 0;
  // Marks up to pCount items as consumed by pInput (never past the newest)
  // and drops what every input has consumed.
  virtual bool hopLastNotificationSampleNumber(InputChannel* pInput, unsigned int pCount) = 0;
  // Items ever written since the buffer's last setSize (mod 2^32).
  virtual unsigned int getCollectedItemCount() const = 0;
  // Items the buffer holds now.
  virtual unsigned int getItemCount() const = 0;

  unsigned int getProducedItemCount() const { return getCollectedItemCount(); }
  unsigned int getStoredItemCount() const { return getItemCount(); }

  // Sets id and owner and registers with the owner (the constructor's job; a
  // second call is reported).
  void init(const std::wstring& pId, ProcessingUnit* pUnit);

  ProcessingUnit* getProcessingUnit() const { return mProcessingUnit; }
  void setProcessingUnit(ProcessingUnit* pUnit) { mProcessingUnit = pUnit; }

  // Connects pInput at the end of the stream. Refused (false, with an
  // assertion entry) for a null input, an input of the same unit, an input
  // already connected, an input without owning unit, or a connection that
  // closes a cycle; refused silently for an input of another item type.
  bool connect(InputChannel* pInput);
  bool disconnect(InputChannel* pInput);

  // The read state of pInput, or null; valid until pInput is disconnected.
  InputChannelData* getInputChannelData(InputChannel* pInput);
  std::vector<InputChannel*> getInputChannels() const;
  bool hasInputChannels() const { return !mConnections.empty(); }

  // Blocks refused because the buffer was full, since construction.
  std::uint64_t getRefusedBlockCount() const { return mRefusedBlockCount; }

 protected:
  // Processing passes over the connected inputs; false when a unit threw.
  bool runProcessingPasses();
  // Logs the first refusal of a run of refusals and counts every one.
  void reportFull();
  void noteAccepted() { mFullReported = false; }
  // Number of items at the buffer's front that every input has consumed.
  std::uint32_t consumedByAll(std::uint32_t pFirstNumber) const;

  bool mInitialized;
  ConnectionMap mConnections;
  ProcessingUnit* mProcessingUnit;
  std::uint64_t mRefusedBlockCount = 0;
  bool mFullReported = false;
  // Bumped by every connect and disconnect, so passes notice a changed map.
  std::uint32_t mConnectionsVersion = 0;
};

// "[OutCh id=<id>, mProcessingUnit=<unit id>]" (the unit part only with an
// owner); no line end.
std::wostream& operator<<(std::wostream& rStream, const OutputChannel& pChannel);

class InputChannel : public Identification {
 public:
  InputChannel(const std::wstring& pId, ProcessingUnit* pUnit);
  ~InputChannel() override;

  // Not copyable (nor movable): the output keeps this channel's address as
  // the key of its read state, and the destructor disconnects it.
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  // Only while connected: the output's counts.
  virtual unsigned int getCollectedItemCount() const;
  virtual unsigned int getItemCount() const;
  // Items this input has not consumed; 0 when not connected.
  virtual unsigned int available() const;
  virtual bool accepts(OutputChannel* pOutput) const = 0;
  virtual unsigned int getDataType() const = 0;
  virtual OutputChannel* getOutputChannel() const { return mOutputChannel; }
  // Null: unconnected (the former output is not told). Otherwise stores
  // pOutput when accepts says so.
  virtual bool setOutputChannel(OutputChannel* pOutput);

  unsigned int getProducedItemCount() const { return getCollectedItemCount(); }
  unsigned int getStoredItemCount() const { return getItemCount(); }
  unsigned int getAvailableItemCount() const { return available(); }

  ProcessingUnit* getProcessingUnit() const { return mProcessingUnit; }
  void setProcessingUnit(ProcessingUnit* pUnit) { mProcessingUnit = pUnit; }

  bool isConnected() const { return getOutputChannel() != nullptr; }
  // Drops the connection, if any; always true.
  bool disconnect();
  // Marks pCount items as consumed; false when not connected.
  bool hopLastNotificationSampleNumber(unsigned int pCount);

 protected:
  ProcessingUnit* mProcessingUnit;
  OutputChannel* mOutputChannel;
};

// "[InputChannel id=<id>, mProcessingUnit=<unit text form>]" (the unit part
// only with an owner).
std::wostream& operator<<(std::wostream& rStream, const InputChannel& pChannel);

// Text forms of possibly null objects ("0" for null), for log entries.
std::wstring toText(const ProcessingUnit* pUnit);
std::wstring toText(const OutputChannel* pChannel);
std::wstring toText(const InputChannel* pChannel);

// Output channel with its ring buffer: Buffer is CircularBuffer (inputs may
// connect; sendData) or CircularBufferInfinite (the ends of chains: sinks
// write into getBuffer directly).
template <typename T, template <typename> class Buffer>
class OutCh : public OutputChannel {
 public:
  typedef T value_type;
  typedef Buffer<T> buffer_type;

  OutCh(const std::wstring& pId, ProcessingUnit* pUnit) : OutputChannel(pId, pUnit) {}

  unsigned int getDataType() const override { return ChannelDataType<T>::value; }

  void reset() override {
    mBuffer.clear();
    const std::uint32_t lCollected = mBuffer.getCollectedItemCounter();
    for (auto& rEntry : mConnections) {
      rEntry.second.setLastNotificationSampleNumber(lCollected);
      rEntry.second.updateBaseIndex();
    }
    noteAccepted();
  }

  bool hopLastNotificationSampleNumber(InputChannel* pInput, unsigned int pCount) override;

  unsigned int getCollectedItemCount() const override { return mBuffer.getCollectedItemCounter(); }
  unsigned int getItemCount() const override { return static_cast<unsigned int>(mBuffer.size()); }

  // Writes the block (all or nothing) and, with pPropagate, runs the units
  // downstream. False with no connected input (nothing written), when the
  // buffer is full (the block is lost; counted, and the first refusal of a
  // stall is logged) or when a downstream unit threw.
  bool sendData(const T* pItems, unsigned int pCount, bool pPropagate);
  // The same; the sample number is not used.
  bool sendData(const T* pItems, unsigned int pCount, unsigned int /*pSampleNumber*/, bool pPropagate) {
    return sendData(pItems, pCount, pPropagate);
  }

  Buffer<T>& getBuffer() { return mBuffer; }
  const Buffer<T>& getBuffer() const { return mBuffer; }

 private:
  Buffer<T> mBuffer;
};

template <typename T, template <typename> class Buffer>
bool OutCh<T, Buffer>::hopLastNotificationSampleNumber(InputChannel* pInput, unsigned int pCount) {
  auto lIt = mConnections.find(pInput);
  if (lIt == mConnections.end()) {
    KVO_ASSERT(false, L"Warning: getInputChannelData failed retrieving InputChannelData for "
                          << toText(pInput) << L" !");
    return false;
  }
  const unsigned int lAvailable = pInput->available();
  lIt->second.hop(pCount < lAvailable ? pCount : lAvailable);

  const std::uint32_t lFirst = mBuffer.getFirstAbsoluteIndex();
  const bool lSuccess = mBuffer.popFront(consumedByAll(lFirst));
  KVO_ASSERT(lSuccess, L"Warning: this should never happen!");
  for (auto& rEntry : mConnections) rEntry.second.updateBaseIndex();
  return true;
}

template <typename T, template <typename> class Buffer>
bool OutCh<T, Buffer>::sendData(const T* pItems, unsigned int pCount, bool pPropagate) {
  static_assert(std::is_same<Buffer<T>, CircularBuffer<T>>::value,
                "sendData is for channels whose inputs read them (CircularBuffer)");
  if (mConnections.empty()) return false;
  if (!mBuffer.write(pItems, pCount)) {
    reportFull();
    return false;
  }
  noteAccepted();
  if (!pPropagate) return true;
  return runProcessingPasses();
}

// Input channel reading an OutCh<T, CircularBuffer>.
template <typename T, template <typename> class Buffer>
class InCh : public InputChannel {
 public:
  typedef T value_type;
  typedef OutCh<T, Buffer> output_type;

  InCh(const std::wstring& pId, ProcessingUnit* pUnit) : InputChannel(pId, pUnit) {}

  bool accepts(OutputChannel* pOutput) const override {
    return pOutput != nullptr && typeid(*pOutput) == typeid(output_type);
  }
  unsigned int getDataType() const override { return ChannelDataType<T>::value; }

  // The connected output's ring buffer; only while connected.
  Buffer<T>& getBuffer() const { return static_cast<output_type*>(mOutputChannel)->getBuffer(); }
};

}  // namespace kvo
