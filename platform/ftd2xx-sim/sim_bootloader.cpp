/*
 * Puts a boot loader in front of a Quillmeter engine as a state machine. A restart opens a timed
 * window, the guard command moves it on to packet handling, and the start record leads back to the
 * application once its answer has been delivered. Replies are queued with the time they fall due,
 * and transmit hands them out. Timed changes of state happen only in advance, so receive and
 * transmit call it before they look at the state.
 */
#include "sim_bootloader.h"

#include "quillmeter_engine.h"

#include "rizazureva/devices/bootloaderprotocol.h"

#include <algorithm>
#include <deque>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace qmsim {
namespace {

const std::uint8_t sAcknowledge = 0xAC;
const std::uint8_t sRefusal = 0xAB;
const std::uint32_t sBootRate = static_cast<std::uint32_t>(kvo::sBootLoaderBaudRate);
// How long after a restart the boot loader waits for the guard command.
const std::chrono::milliseconds sStartUpWindow(500);

unsigned parseCount(const std::string& pOption, const std::string& pValue) {
  std::istringstream lStream(pValue);
  unsigned long lValue = 0;
  std::string lRest;
  // The sign is tested first because extracting "-1" into an unsigned type would wrap instead of
  // failing. Text left after the number, as in "12x", is refused too.
  if (pValue.empty() || pValue[0] == '-' || !(lStream >> lValue) || (lStream >> lRest) || lValue > 1000000)
    throw std::runtime_error("bootloader: " + pOption + " needs a number, got \"" + pValue + "\"");
  return static_cast<unsigned>(lValue);
}

class BootLoaderEngine : public DeviceEngine {
 public:
  BootLoaderEngine(std::unique_ptr<DeviceEngine> pApplication, const DeviceConfig& pConfig,
                   const BootLoaderConfig& pBootLoader)
      : mApplication(std::move(pApplication)),
        mSilent(pConfig.mFault == Fault::Silent),
        mConfig(pBootLoader),
        mState(State::Application),  // power-on: the application already runs
        mHostRate(9600),
        mRecords(0),
        mStartAnswered(false) {
    // The cast is unchecked: withBootLoader has already established that the engine is a
    // Quillmeter.
    const std::vector<std::uint8_t> lRecords = static_cast<QuillmeterEngine&>(*mApplication).identificationRecords();
    const std::size_t lInfo = QuillmeterEngine::sHeaderSize;
    // Copied once here, so a version set later by advance does not change the information block.
    mDeviceInfo.assign(lRecords.begin() + lInfo,
                       lRecords.begin() + lInfo + (kvo::sBootLoaderInfoSize - kvo::sBootLoaderInfoAckSize));
  }

  // mFlash and mHostRate survive a restart, so an image written earlier is still found by
  // imageVersion.
  void restart(Clock::time_point pNow) override {
    mApplication->restart(pNow);
    mState = State::Window;
    mWindowEnd = pNow + sStartUpWindow;
    mInput.clear();
    mOutput.clear();
    mRecords = 0;
    mStartAnswered = false;
  }

  void receive(const std::uint8_t* pData, std::size_t pSize, Clock::time_point pNow) override {
    advance(pNow);
    if (mState == State::Window && mHostRate != sBootRate) {
      // The host skipped the boot loader and talks to the application.
      mState = State::Application;
      // The bytes that ended the window are not lost: the next branch passes them to the
      // application.
      mInput.clear();
    }
    if (mState == State::Application) {
      mApplication->receive(pData, pSize, pNow);
      return;
    }
    // Input that arrives while the start record's answer is pending is dropped.
    if (mSilent || mState == State::Starting) return;
    mInput.insert(mInput.end(), pData, pData + pSize);
    // Two separate tests rather than an else: findGuard may switch to Loader, and packets that
    // came in the same read as the guard are then handled at once.
    if (mState == State::Window) findGuard(pNow);
    if (mState == State::Loader) handlePackets(pNow);
  }

  void transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) override {
    advance(pNow);
    if (mState == State::Application) {
      mApplication->transmit(pNow, rOut);
      return;
    }
    // Looking at the front is enough because due times never decrease: only the start record's
    // answer is delayed, and nothing is queued after it.
    while (!mOutput.empty() && mOutput.front().first <= pNow) {
      rOut.push_back(mOutput.front().second);
      mOutput.pop_front();
      // Only a flag is set here. The next call of advance does the handover, so the host has the
      // acknowledgement before the application restarts.
      if (mState == State::Starting && mOutput.empty()) mStartAnswered = true;
    }
  }

  Clock::time_point whenSent(std::size_t pBytes, Clock::time_point pNow) const override {
    if (mState == State::Application) return mApplication->whenSent(pBytes, pNow);
    if (pBytes == 0) return pNow;
    // The application restarts idle when the window closes or the start record was answered.
    return pBytes <= mOutput.size() ? mOutput[pBytes - 1].first : Clock::time_point::max();
  }

  std::uint32_t getLineRate() const override {
    switch (mState) {
      case State::Application:
        return mApplication->getLineRate();
      case State::Window:
        // The start-up window follows what arrives: the boot loader's rate or the application's.
        return mHostRate == sBootRate ? sBootRate : mApplication->getLineRate();
      default:
        return sBootRate;
    }
  }

  // Changes no state by itself; receive compares the rate when the next bytes arrive.
  void setHostLineRate(std::uint32_t pRate) override { mHostRate = pRate; }

 private:
  enum class State { Application, Window, Loader, Starting };

  // The window closes by itself; the start record's acknowledgement, once
  // delivered, hands over to the application.
  void advance(Clock::time_point pNow) {
    // With a restart at 0 ms, bytes at 499 ms are still searched for the guard, while bytes at 500
    // ms go to the application.
    if (mState == State::Window && pNow >= mWindowEnd) mState = State::Application;
    if (mState == State::Starting && mStartAnswered) {
      mState = State::Application;
      QuillmeterEngine& rApplication = static_cast<QuillmeterEngine&>(*mApplication);
      const std::string lVersion = imageVersion();
      // Without a marker in the written data the application keeps the version it had.
      if (!lVersion.empty()) rApplication.setFirmwareVersion(lVersion);
      if (mConfig.mSilentAfterStart) rApplication.setSilent();
      mApplication->restart(pNow);
    }
  }

  void findGuard(Clock::time_point pNow) {
    const auto& lGuard = kvo::sBootLoaderGuardCommand;
    const auto lFound = std::search(mInput.begin(), mInput.end(), lGuard.begin(), lGuard.end());
    if (lFound == mInput.end()) {
      // Keeps one byte less than the guard's length, since a guard split over two reads may have
      // begun there. For a guard of 4 bytes, 10 unmatched bytes shrink to the last 3.
      if (mInput.size() > lGuard.size()) mInput.erase(mInput.begin(), mInput.end() - (lGuard.size() - 1));
      return;
    }
    mInput.erase(mInput.begin(), lFound + lGuard.size());
    mState = State::Loader;
    // Answers the guard itself and is not counted in mInfoBytes: the default of 108 gives 109
    // bytes in all.
    send(sAcknowledge, pNow);
    // The information block: acknowledgement bytes, then the device information.
    for (std::size_t i = 0; i < mConfig.mInfoBytes; ++i)
      send(i < kvo::sBootLoaderInfoAckSize ? sAcknowledge : mDeviceInfo[i - kvo::sBootLoaderInfoAckSize], pNow);
  }

  // Packets: 0xAA, n, address high, address low, type, n data bytes, checksum.
  void handlePackets(Clock::time_point pNow) {
    std::size_t lPos = 0;
    while (lPos < mInput.size() && mState == State::Loader) {
      if (mInput[lPos] != kvo::sBootLoaderPacketStart) {
        ++lPos;  // noise between packets
        continue;
      }
      if (mInput.size() - lPos < 2) break;
      const std::size_t lCount = mInput[lPos + 1];
      // The 6 are the start byte, count, two address bytes, type and checksum, so 16 data bytes
      // make a packet of 22.
      const std::size_t lSize = lCount + 6;
      // An incomplete packet stays in mInput until a later receive completes it.
      if (mInput.size() - lPos < lSize) break;
      const std::uint8_t* lPacket = mInput.data() + lPos;
      lPos += lSize;
      unsigned lSum = 0;
      // The start byte is left out. For 02 01 00 00 10 20 the sum is 0x33, so checksum 0xCD brings
      // it to 0x100, whose low byte is zero; 0x10 then goes to address 0x0100 and 0x20 to 0x0101.
      for (std::size_t i = 1; i < lSize; ++i) lSum += lPacket[i];
      const bool lSound = (lSum & 0xFFu) == 0;
      const std::uint8_t lType = lPacket[4];
      if (lSound && lType == 0x01) {
        // The state stays Loader, so later packets are still answered.
        if (mConfig.mSilentStart) continue;
        mState = State::Starting;
        send(sAcknowledge, pNow + std::chrono::milliseconds(mConfig.mStartDelayMs));
        break;
      }
      if (!lSound || lType != 0x00) {
        send(sRefusal, pNow);
        continue;
      }
      // Counts sound data packets only, repeats included. With mNakRecord 3 the third is refused
      // and not stored, and its repeat, as the fourth, is accepted. Counting before the comparison
      // keeps 0 from matching the first packet.
      ++mRecords;
      if (mRecords == mConfig.mNakRecord) {
        send(sRefusal, pNow);
        continue;
      }
      const unsigned lAddress = (static_cast<unsigned>(lPacket[2]) << 8) | lPacket[3];
      // Addresses wrap at 16 bits: the byte after 0xFFFF lands at 0x0000.
      for (std::size_t i = 0; i < lCount; ++i) mFlash[(lAddress + i) & 0xFFFFu] = lPacket[5 + i];
      send(sAcknowledge, pNow);
    }
    mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(std::min(lPos, mInput.size())));
  }

  void send(std::uint8_t pByte, Clock::time_point pWhen) { mOutput.emplace_back(pWhen, pByte); }

  // The version an image carries: the four bytes after the marker "QMFW" at
  // consecutive addresses of the data written; empty without one.
  std::string imageVersion() const {
    static const char sMarker[] = "QMFW";
    for (auto lIt = mFlash.begin(); lIt != mFlash.end(); ++lIt) {
      std::string lText;
      unsigned lAddress = lIt->first;
      // The map is sorted by address, so the marker is found even if it spans two packets or they
      // came out of order. A gap in the addresses ends the run, and the lowest complete match
      // wins.
      for (auto lNext = lIt; lNext != mFlash.end() && lNext->first == lAddress && lText.size() < 8; ++lNext, ++lAddress)
        lText += static_cast<char>(lNext->second);
      if (lText.size() == 8 && lText.compare(0, 4, sMarker) == 0) return lText.substr(4);
    }
    return std::string();
  }

  std::unique_ptr<DeviceEngine> mApplication;
  const bool mSilent;
  const BootLoaderConfig mConfig;
  std::vector<std::uint8_t> mDeviceInfo;
  State mState;
  // Has a meaning only in the Window state; restart sets it.
  Clock::time_point mWindowEnd;
  std::uint32_t mHostRate;
  std::vector<std::uint8_t> mInput;
  // Due time and byte, in the order of sending.
  std::deque<std::pair<Clock::time_point, std::uint8_t>> mOutput;
  unsigned mRecords;
  bool mStartAnswered;
  std::map<unsigned, std::uint8_t> mFlash;  // what the data packets wrote
};

}  // namespace

BootLoaderConfig parseBootLoaderConfig(const std::string& pText) {
  BootLoaderConfig lConfig;
  std::istringstream lStream(pText);
  std::string lOption;
  while (lStream >> lOption) {
    const std::size_t lEquals = lOption.find('=');
    // Without '=' the position is npos and substr returns the whole option. A flag given a value,
    // such as "none=1", or a count without one ends as an unknown option.
    const std::string lName = lOption.substr(0, lEquals);
    const std::string lValue = lEquals == std::string::npos ? std::string() : lOption.substr(lEquals + 1);
    const bool lHasValue = lEquals != std::string::npos;
    if (lName == "none" && !lHasValue) lConfig.mPresent = false;
    else if (lName == "silent_start" && !lHasValue) lConfig.mSilentStart = true;
    else if (lName == "silent_after_start" && !lHasValue) lConfig.mSilentAfterStart = true;
    else if (lName == "info_bytes" && lHasValue) {
      lConfig.mInfoBytes = parseCount(lName, lValue);
      // The limit keeps findGuard's index inside mDeviceInfo.
      if (lConfig.mInfoBytes > kvo::sBootLoaderInfoSize) throw std::runtime_error("bootloader: info_bytes is at most 108");
    } else if (lName == "nak_record" && lHasValue) lConfig.mNakRecord = parseCount(lName, lValue);
    else if (lName == "start_delay_ms" && lHasValue) lConfig.mStartDelayMs = parseCount(lName, lValue);
    else
      throw std::runtime_error("bootloader: unknown option \"" + lOption + "\"");
  }
  return lConfig;
}

// Options are parsed only for a Quillmeter engine, so a bad option text on another model does not
// throw here. Empty text yields the defaults, with the boot loader present.
std::unique_ptr<DeviceEngine> withBootLoader(std::unique_ptr<DeviceEngine> pApplication, const DeviceConfig& pConfig) {
  // Only the Quillmeter sensors carry this boot loader.
  if (!pApplication || !dynamic_cast<QuillmeterEngine*>(pApplication.get())) return pApplication;
  const BootLoaderConfig lBootLoader = parseBootLoaderConfig(pConfig.mBootLoader);
  if (!lBootLoader.mPresent) return pApplication;
  return std::unique_ptr<DeviceEngine>(new BootLoaderEngine(std::move(pApplication), pConfig, lBootLoader));
}

}  // namespace qmsim
