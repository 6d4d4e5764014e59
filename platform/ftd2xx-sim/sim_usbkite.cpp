// A USBKite sensor (model = usbkite): answers "AD" with its echo and the
// 87-byte device information, streams 5-byte checksummed packets after "AC"
// until "S". It also answers the family's "DI" like a Quillmeter, so that the
// host's general device scan lists it as a USB sensor.
#include "device_engine.h"
#include "packet.h"
#include "quillmeter_engine.h"

#include "usbkite/usbkite_partnumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qmsim {
namespace {

// The calibration of a raw 16-byte block as the host decodes it: matrix
// I + int8 / 1024, offset int16 / 128; a wrong check byte means identity and
// zero offset.
struct Calibration {
  float mMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float mOffset[3] = {0, 0, 0};
};

Calibration decodeCalibration(const std::array<std::uint8_t, 16>& pBlock) {
  Calibration lCalibration;
  const unsigned lCheck = (pBlock[12] + pBlock[13] + pBlock[14]) & 0xFFu;
  if (pBlock[15] != lCheck) return lCalibration;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      lCalibration.mMatrix[3 * i + j] =
          static_cast<float>(static_cast<std::int8_t>(pBlock[4 * i + j]) / 1024.0 + (i == j ? 1.0 : 0.0));
    const std::int16_t lRaw = static_cast<std::int16_t>(static_cast<std::uint16_t>((pBlock[12 + i] << 8) | pBlock[4 * i + 3]));
    lCalibration.mOffset[i] = static_cast<float>(lRaw / 128.0);
  }
  return lCalibration;
}

void putFloat(std::vector<std::uint8_t>& rBytes, std::size_t pOffset, float pValue) {
  std::uint32_t lBits;
  std::memcpy(&lBits, &pValue, sizeof(lBits));
  for (int i = 0; i < 4; ++i) rBytes[pOffset + i] = static_cast<std::uint8_t>(lBits >> (8 * i));
}

void putText(std::vector<std::uint8_t>& rBytes, std::size_t pOffset, std::size_t pSize, const std::string& pText) {
  std::memcpy(rBytes.data() + pOffset, pText.data(), std::min(pSize, pText.size()));
}

// A section without its own firmware part number gets the first USBKite one.
DeviceConfig withUSBKiteDefaults(DeviceConfig pConfig) {
  if (pConfig.mCanonical.find("\nfirmware_part_number=") == std::string::npos)
    pConfig.mFirmwarePartNumber = usbkite::sFirmwarePartNumbers[0].mText;
  return pConfig;
}

float countsPerUnit(const std::string& pPartNumber) {
  const usbkite::FirmwarePartNumber* lEntry =
      pPartNumber.size() == usbkite::sFirmwarePartNumberLength ? usbkite::findFirmwarePartNumber(pPartNumber.c_str())
                                                                : nullptr;
  return usbkite::countsPerMetrePerSecondSquared(lEntry ? lEntry->mSensitivity : usbkite::sFirmwarePartNumbers[0].mSensitivity);
}

class USBKiteEngine : public DeviceEngine {
 public:
  static constexpr std::size_t sReplySize = 87;

  USBKiteEngine(const DeviceConfig& pConfig, Clock::time_point pNow)
      : mConfig(withUSBKiteDefaults(pConfig)),
        mFamily(mConfig, pNow),
        mEncoder(countsPerUnit(mConfig.mFirmwarePartNumber), mConfig.mCalibration),
        mStreaming(false),
        mPacketsSent(0) {
    restart(pNow);
  }

  void restart(Clock::time_point pNow) override {
    mStreaming = false;
    mInput.clear();
    mOutput.clear();
    mStreamStart = pNow;
    mPacketsSent = 0;
  }

  void receive(const std::uint8_t* pData, std::size_t pSize, Clock::time_point pNow) override {
    if (mConfig.mFault == Fault::Silent) return;
    transmit(pNow, mOutput);  // samples due before the command stay before its effect
    mInput.insert(mInput.end(), pData, pData + pSize);
    handleCommands(pNow);
  }

  void transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) override {
    if (&rOut != &mOutput && !mOutput.empty()) {
      rOut.insert(rOut.end(), mOutput.begin(), mOutput.end());
      mOutput.clear();
    }
    if (mStreaming)
      appendStreamedPackets(mConfig, mEncoder, PacketGeneration::Checksum, mStreamStart, pNow, mPacketsSent, rOut);
  }

  Clock::time_point whenSent(std::size_t pBytes, Clock::time_point pNow) const override {
    if (!mOutput.empty()) return pNow;
    return mStreaming ? whenStreamed(mConfig, mStreamStart, mPacketsSent, pBytes) : Clock::time_point::max();
  }

  std::uint32_t getLineRate() const override { return mConfig.mLineRate; }

 private:
  // Identification text, hardware part number (not read by the host),
  // firmware part number, device id (the serial number, zero-padded),
  // calibration matrix row by row and offset as little-endian floats.
  std::vector<std::uint8_t> deviceInformation() const {
    std::vector<std::uint8_t> lReply(sReplySize, 0);
    putText(lReply, 0, 7, "USBKite");
    putText(lReply, 7, 8, mConfig.mHWPartNumber);
    putText(lReply, 15, 8, mConfig.mFirmwarePartNumber);
    putText(lReply, 23, 16, mConfig.mSerialNumber);
    const Calibration lCalibration = decodeCalibration(mConfig.mCalibration);
    for (int i = 0; i < 9; ++i) putFloat(lReply, 39 + 4 * i, lCalibration.mMatrix[i]);
    for (int i = 0; i < 3; ++i) putFloat(lReply, 75 + 4 * i, lCalibration.mOffset[i]);
    return lReply;
  }

  // The echo faults touch the "AD" exchange only: the family's "DI" stays
  // sound, so the host's scan still lists the device.
  void reply(char pFirst, char pSecond, const std::vector<std::uint8_t>& pRecords, bool pFaulty) {
    if (pFaulty && mConfig.mFault == Fault::WrongEcho) std::swap(pFirst, pSecond);
    mOutput.push_back(static_cast<std::uint8_t>(pFirst));
    mOutput.push_back(static_cast<std::uint8_t>(pSecond));
    const std::size_t lSize =
        pFaulty && mConfig.mFault == Fault::ShortRecord ? std::min<std::size_t>(40, pRecords.size()) : pRecords.size();
    mOutput.insert(mOutput.end(), pRecords.begin(), pRecords.begin() + static_cast<std::ptrdiff_t>(lSize));
  }

  void handleCommands(Clock::time_point pNow) {
    std::size_t lPos = 0;
    while (lPos < mInput.size()) {
      const std::uint8_t* lBytes = mInput.data() + lPos;
      if (mStreaming) {
        // A streaming device only listens for the stop command.
        if (lBytes[0] == 'S') mStreaming = false;
        ++lPos;
        continue;
      }
      if (lBytes[0] == 'A' || lBytes[0] == 'D') {
        if (mInput.size() - lPos < 2) break;
        if (lBytes[0] == 'A' && lBytes[1] == 'D') {
          lPos += 2;
          reply('A', 'D', deviceInformation(), true);
          continue;
        }
        if (lBytes[0] == 'A' && lBytes[1] == 'C') {
          lPos += 2;
          mStreaming = true;
          mStreamStart = pNow;
          mPacketsSent = 0;
          continue;
        }
        if (lBytes[0] == 'D' && lBytes[1] == 'I') {
          lPos += 2;
          reply('D', 'I', mFamily.identificationRecords(), false);
          continue;
        }
      }
      ++lPos;  // not a command
    }
    mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(lPos));
  }

  DeviceConfig mConfig;
  QuillmeterEngine mFamily;  // the "DI" records only
  CountEncoder mEncoder;
  std::vector<std::uint8_t> mInput;
  std::vector<std::uint8_t> mOutput;
  bool mStreaming;
  Clock::time_point mStreamStart;
  std::uint64_t mPacketsSent;
};

const bool sRegistered = [] {
  registerEngine("usbkite", [](const DeviceConfig& pConfig, Clock::time_point pNow) {
    return std::unique_ptr<DeviceEngine>(new USBKiteEngine(pConfig, pNow));
  });
  return true;
}();

}  // namespace
}  // namespace qmsim
