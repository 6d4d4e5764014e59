/*
 * Carries items between processing units and tracks how far each input has read. An output channel
 * holds one read state per connected input: connect creates it, hopping moves it forward, and the
 * buffer is released only as far as the slowest input has read. Sending with propagation ends up
 * in the processing passes, which call the connected units until none can go on. Each link is
 * stored on both sides, so connecting, disconnecting and destroying a channel must keep the two in
 * agreement.
 */
#include "rizazureva/processing/channels.h"

#include <sstream>

void InputChannelData::updateBaseIndex() {
  if (mInputChannel == nullptr) return;
  const std::uint32_t lHeld = mInputChannel->getItemCount();
  // With 1000 items collected and 200 held, the oldest is number 800, and a read position of 850
  // gives the base index 50. Once the counter has wrapped to 100 with 200 held, the oldest is
  // 4294967196, and position 50 still gives 150.
  const std::uint32_t lFirstSampleNumber = mInputChannel->getCollectedItemCount() - lHeld;
  // Modular distance: a position up to 2^31 items ahead counts as not behind.
  const std::uint32_t lOffset = mLastNotificationSampleNumber - lFirstSampleNumber;
  // Read as signed, a position behind the oldest item is negative: 790 against 800 gives -10 and
  // is logged.
  if (static_cast<std::int32_t>(lOffset) >= 0)
    mBaseIndex = lOffset;
  else
    KVO_LOG(10, L"Bug: the LastNotificationSampleNumber is less than the FirstSampleNumber!");
}

namespace kvo {

namespace {

template <typename T>
std::wstring textOf(const T* pObject) {
  if (pObject == nullptr) return L"0";
  std::wostringstream lText;
  lText << *pObject;
  return lText.str();
}

}  // namespace

std::wstring toText(const ProcessingUnit* pUnit) { return textOf(pUnit); }
std::wstring toText(const OutputChannel* pChannel) { return textOf(pChannel); }
std::wstring toText(const InputChannel* pChannel) { return textOf(pChannel); }

// ---------------------------------------------------------------------------
// OutputChannel

OutputChannel::OutputChannel(const std::wstring& pId, ProcessingUnit* pUnit)
    : mInitialized(false), mProcessingUnit(nullptr) {
  init(pId, pUnit);
}

// The inputs are told directly and not through disconnect, which would erase entries from the map
// while it is being walked.
OutputChannel::~OutputChannel() {
  // Leave no input pointing at a destroyed channel.
  for (auto& rEntry : mConnections) rEntry.first->setOutputChannel(nullptr);
}

void OutputChannel::init(const std::wstring& pId, ProcessingUnit* pUnit) {
  KVO_ASSERT(!mInitialized, L"Error: this output channel has been init()'ed more than one time!");
  setId(pId);
  mInitialized = true;
  mProcessingUnit = pUnit;
  // When this runs from the constructor, the derived channel does not exist yet: addOutputChannel
  // may store the address but must not call pure virtual methods such as getDataType. The same
  // holds for addInputChannel.
  if (pUnit != nullptr) pUnit->addOutputChannel(this);
}

// The checks change nothing; state is first touched by setOutputChannel, so a refused connection
// leaves both sides as they were.
bool OutputChannel::connect(InputChannel* pInput) {
  if (pInput == nullptr) {
    KVO_ASSERT(false, L"Warning: trying to connect this input channel " << *this << L" to a NULL input channel!");
    return false;
  }
  // Two channels that both lack a unit also compare equal here and are refused.
  if (pInput->getProcessingUnit() == mProcessingUnit) {
    KVO_ASSERT(false, L"Warning: trying to creating a loopback in the same processing unit! ProcUnit="
                          << toText(mProcessingUnit) << L" ichannel=" << *pInput << L" ochannel=" << *this);
    return false;
  }
  if (pInput->isConnected()) {
    KVO_ASSERT(false, L"Warning: the input channel " << *pInput << L" must be explicitely "
                                                     << L" disconnected before being connected again!");
    return false;
  }
  if (mConnections.count(pInput) != 0) {
    KVO_ASSERT(false, L"Warning: trying to connect two times the input channel " << *pInput
                                                                                  << L" to the output channel "
                                                                                  << *this << L"!");
    return false;
  }
  // This check is what lets InCh::getBuffer cast its output without testing the type again.
  if (!pInput->accepts(this)) return false;  // another item type: refused silently
  ProcessingUnit* lInputUnit = pInput->getProcessingUnit();
  if (lInputUnit == nullptr) {
    // The processing passes call the input's unit.
    KVO_ASSERT(false, L"Warning: the input channel " << *pInput
                                                     << L" has no processing unit and cannot be connected to "
                                                     << *this << L"!");
    return false;
  }
  // With unit A already feeding unit B, an output of B is refused for an input of A.
  if (mProcessingUnit != nullptr && lInputUnit->reaches(mProcessingUnit)) {
    // Propagation and reset would recurse for ever around a cycle.
    KVO_ASSERT(false, L"Warning: connecting the input channel " << *pInput << L" to the output channel " << *this
                                                                << L" would close a cycle!");
    return false;
  }
  if (!pInput->setOutputChannel(this)) return false;

  InputChannelData lData;
  // The input skips items still held for others. With 500 collected and 40 held, its first item
  // will be number 500 and its base index becomes 40, one past the newest item.
  lData.mLastNotificationSampleNumber = getCollectedItemCount();
  lData.mInputChannel = pInput;
  InputChannelData& rStored = mConnections.emplace(pInput, lData).first->second;
  rStored.updateBaseIndex();
  ++mConnectionsVersion;
  return true;
}

// The buffer is not trimmed here: items that only this input still needed stay until another input
// hops or the channel is reset.
bool OutputChannel::disconnect(InputChannel* pInput) {
  auto lIt = mConnections.find(pInput);
  if (lIt == mConnections.end()) return false;
  // From here on the InputChannelData of this input is gone, so a unit that disconnects its input
  // within process must not use its pData afterwards.
  mConnections.erase(lIt);
  ++mConnectionsVersion;
  pInput->setOutputChannel(nullptr);
  return true;
}

InputChannelData* OutputChannel::getInputChannelData(InputChannel* pInput) {
  auto lIt = mConnections.find(pInput);
  return lIt == mConnections.end() ? nullptr : &lIt->second;
}

std::vector<InputChannel*> OutputChannel::getInputChannels() const {
  std::vector<InputChannel*> lInputs;
  lInputs.reserve(mConnections.size());
  for (const auto& rEntry : mConnections) lInputs.push_back(rEntry.first);
  return lInputs;
}

std::uint32_t OutputChannel::consumedByAll(std::uint32_t pFirstNumber) const {
  // The flag lets the first entry set the minimum; compared with the starting 0, no distance would
  // ever be smaller. Without connections the answer stays 0 and nothing is released.
  bool lFirst = true;
  std::uint32_t lMinimum = 0;
  for (const auto& rEntry : mConnections) {
    // Distances from the front compare correctly even across the wrap, which raw item numbers
    // would not. With the front at 800 and positions 850 and 820 they are 50 and 20, so 20 items
    // can go.
    const std::uint32_t lConsumed = rEntry.second.mLastNotificationSampleNumber - pFirstNumber;
    if (lFirst || lConsumed < lMinimum) lMinimum = lConsumed;
    lFirst = false;
  }
  return lMinimum;
}

void OutputChannel::reportFull() {
  ++mRefusedBlockCount;
  // Three refusals in a row count as 3 but give one log entry; the next accepted block arms the
  // message again.
  if (mFullReported) return;
  mFullReported = true;
  KVO_ASSERT(false, L"Warning: the outputchannel " << *this << L" is full!");
}

bool OutputChannel::runProcessingPasses() {
  bool lRan = true;
  // One pass gives each input a single step. With 2000 items waiting and a step of 800, a unit
  // runs in the first two passes, and the third finds 400 and ends the loop. A process that
  // consumes nothing while canProcess stays true would keep this loop running for ever.
  while (lRan) {
    lRan = false;
    const std::uint32_t lVersion = mConnectionsVersion;
    for (auto lIt = mConnections.begin(); lIt != mConnections.end(); ++lIt) {
      InputChannel* lInput = lIt->first;
      ProcessingUnit* lUnit = lInput->getProcessingUnit();
      // connect refuses an input without a unit, but setProcessingUnit can still take the unit
      // away later.
      if (lUnit == nullptr) continue;
      try {
        if (!lUnit->canProcess(lInput, &lIt->second)) continue;
        lRan = true;
        lUnit->process(lInput, &lIt->second);
      } catch (const std::exception& rError) {
        KVO_LOG(10, L"Error: the processing unit " << *lUnit << L" failed on the input channel " << *lInput << L": "
                                                   << std::string(rError.what()) << L"; the processing of "
                                                   << *this << L" stops.");
        // The remaining inputs are not served either; what they have not consumed stays in the
        // buffer for a later propagating send.
        return false;
      } catch (...) {
        KVO_LOG(10, L"Error: the processing unit " << *lUnit << L" failed on the input channel " << *lInput
                                                   << L" with an unknown exception; the processing of " << *this
                                                   << L" stops.");
        return false;
      }
      // A unit connected or disconnected something: the iterator may be
      // stale, so start a new pass.
      if (mConnectionsVersion != lVersion) break;
    }
  }
  return true;
}

std::wostream& operator<<(std::wostream& rStream, const OutputChannel& pChannel) {
  rStream << L"[OutCh id=" << pChannel.getId();
  if (pChannel.getProcessingUnit() != nullptr) rStream << L", mProcessingUnit=" << pChannel.getProcessingUnit()->getId();
  rStream << L"]";
  return rStream;
}

// ---------------------------------------------------------------------------
// InputChannel

InputChannel::InputChannel(const std::wstring& pId, ProcessingUnit* pUnit)
    : Identification(pId), mProcessingUnit(pUnit), mOutputChannel(nullptr) {
  if (pUnit != nullptr) pUnit->addInputChannel(this);
}

InputChannel::~InputChannel() {
  // Leave no output keeping the read state of a destroyed input.
  if (mOutputChannel != nullptr) mOutputChannel->disconnect(this);
}

unsigned int InputChannel::getCollectedItemCount() const {
  const OutputChannel* lOutput = getOutputChannel();
  return lOutput ? lOutput->getCollectedItemCount() : 0;
}

unsigned int InputChannel::getItemCount() const {
  const OutputChannel* lOutput = getOutputChannel();
  return lOutput ? lOutput->getItemCount() : 0;
}

unsigned int InputChannel::available() const {
  OutputChannel* lOutput = getOutputChannel();
  if (lOutput == nullptr) return 0;
  // The map is keyed by non-const pointers; the cast serves the lookup only.
  const InputChannelData* lData = lOutput->getInputChannelData(const_cast<InputChannel*>(this));
  if (lData == nullptr) return 0;
  // Modular as well: 100 collected after a wrap and position 4294967286 give 110 unread. Position
  // 500 against a restarted count of 100 gives 4294966896, far more than is held, and so answers
  // 0.
  const std::uint32_t lUnread = lOutput->getCollectedItemCount() - lData->mLastNotificationSampleNumber;
  // More than is held means a read position ahead of the stream (the buffer
  // was resized while connected): nothing to read until the count passes it.
  return lUnread <= lOutput->getItemCount() ? lUnread : 0;
}

// Changes this side only. If the output holds no read state for this input, available answers 0,
// so connections are to be made through connect.
bool InputChannel::setOutputChannel(OutputChannel* pOutput) {
  if (pOutput == nullptr) {
    mOutputChannel = nullptr;
    return true;
  }
  if (!accepts(pOutput)) return false;
  mOutputChannel = pOutput;
  return true;
}

bool InputChannel::disconnect() {
  OutputChannel* lOutput = getOutputChannel();
  // The output erases the read state and then calls setOutputChannel(nullptr) on this input;
  // clearing the pointer here alone would leave a stale entry in the output's map.
  if (lOutput != nullptr) lOutput->disconnect(this);
  return true;
}

bool InputChannel::hopLastNotificationSampleNumber(unsigned int pCount) {
  OutputChannel* lOutput = getOutputChannel();
  if (lOutput == nullptr) return false;
  // The output limits pCount to what is unread, releases what all inputs have consumed and
  // recomputes the base index of every connected input, so mBaseIndex must be read afresh after a
  // hop.
  return lOutput->hopLastNotificationSampleNumber(this, pCount);
}

std::wostream& operator<<(std::wostream& rStream, const InputChannel& pChannel) {
  rStream << L"[InputChannel id=" << pChannel.getId();
  if (pChannel.getProcessingUnit() != nullptr) rStream << L", mProcessingUnit=" << *pChannel.getProcessingUnit();
  rStream << L"]";
  return rStream;
}

}  // namespace kvo
