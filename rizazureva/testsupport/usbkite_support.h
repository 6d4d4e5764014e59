// Test helper for the USB device layer of the C library, shared by its
// robustness tests and the fuzz targets: information replies, the answer
// they must get, a device whose sample pipeline takes bytes directly, and
// the converters' replies of an enumeration scripted or recorded. Only for
// programs linked to usbkite_core.
#pragma once

#include "usbkite/usbkite_device.h"
#include "usbkite/usbkite_partnumbers.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/testsupport/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fuzz {

// Writes the identification "USBKite" and the firmware part number (eight
// digits at 15) into an information reply of DeviceEntry::sReplySize bytes.
inline void setReplyIdentity(Bytes& rReply, const char* pPartNumber) {
  std::memcpy(rReply.data(), "USBKite", 7);
  std::memcpy(rReply.data() + 15, pPartNumber, usbkite::sFirmwarePartNumberLength);
}

// Whether an information reply must be accepted: "USBKit" and a known
// firmware part number.
inline bool isAcceptableReply(const std::uint8_t* pReply) {
  return std::memcmp(pReply, "USBKit", 6) == 0 &&
         usbkite::findFirmwarePartNumber(reinterpret_cast<const char*>(pReply) + 15) != nullptr;
}

// The pipeline of a device without a converter: bytes go straight into a
// reader pass.
class PipelineDevice : public USBKiteDevice {
 public:
  PipelineDevice() : USBKiteDevice(PipelineOnly(), 1.0f) {}
  void pass(const Bytes& pBytes) { processReadBytes(pBytes.data(), pBytes.size()); }
};

// What the converters answer to the reads of an enumeration, one script of
// replies per converter (by FTDI serial number): while it lives, the D2XX
// table's FT_OpenEx notes the converter of each handle (the driver still
// opens it) and FT_Read answers that converter's next reply, cut to the size
// asked, or nothing at once when none is left; the driver still lists,
// configures and resets the converters and takes the writes. Recording
// instead passes the reads to the driver and keeps their answers as the
// scripts. One at a time; the driver must be loaded.
class ConverterReplies {
 public:
  explicit ConverterReplies(bool pRecording = false)
      : mOpenEx(D2XX_DLL::FT_OpenEx.load()), mRead(D2XX_DLL::FT_Read.load()), mRecording(pRecording) {
    current() = this;
    D2XX_DLL::FT_OpenEx = &openEx;
    D2XX_DLL::FT_Read = &read;
  }
  ~ConverterReplies() {
    D2XX_DLL::FT_OpenEx = mOpenEx;
    D2XX_DLL::FT_Read = mRead;
    current() = nullptr;
  }
  ConverterReplies(const ConverterReplies&) = delete;
  ConverterReplies& operator=(const ConverterReplies&) = delete;

  void setScript(const std::string& pSerial, const std::vector<Bytes>& pReplies) {
    std::lock_guard<std::mutex> lLock(mMutex);
    mScripts[pSerial] = std::deque<Bytes>(pReplies.begin(), pReplies.end());
  }
  // The replies recorded, or those left of the script.
  std::vector<Bytes> script(const std::string& pSerial) const {
    std::lock_guard<std::mutex> lLock(mMutex);
    const auto lFound = mScripts.find(pSerial);
    return lFound == mScripts.end() ? std::vector<Bytes>()
                                    : std::vector<Bytes>(lFound->second.begin(), lFound->second.end());
  }

 private:
  static ConverterReplies*& current() {
    static ConverterReplies* sCurrent = nullptr;
    return sCurrent;
  }

  static FT_STATUS openEx(PVOID pArgument, DWORD pFlags, FT_HANDLE* pHandle) {
    ConverterReplies& rSelf = *current();
    const FT_STATUS lStatus = rSelf.mOpenEx(pArgument, pFlags, pHandle);
    if (lStatus == FT_OK && (pFlags & FT_OPEN_BY_SERIAL_NUMBER)) {
      std::lock_guard<std::mutex> lLock(rSelf.mMutex);
      rSelf.mSerials[*pHandle] = static_cast<const char*>(pArgument);
    }
    return lStatus;
  }

  static FT_STATUS read(FT_HANDLE pHandle, LPVOID pBuffer, DWORD pSize, LPDWORD pRead) {
    ConverterReplies& rSelf = *current();
    if (rSelf.mRecording) {
      const FT_STATUS lStatus = rSelf.mRead(pHandle, pBuffer, pSize, pRead);
      const std::uint8_t* lBytes = static_cast<const std::uint8_t*>(pBuffer);
      std::lock_guard<std::mutex> lLock(rSelf.mMutex);
      rSelf.mScripts[rSelf.mSerials[pHandle]].emplace_back(lBytes, lBytes + (lStatus == FT_OK ? *pRead : 0));
      return lStatus;
    }
    std::lock_guard<std::mutex> lLock(rSelf.mMutex);
    *pRead = 0;
    const auto lSerial = rSelf.mSerials.find(pHandle);
    if (lSerial == rSelf.mSerials.end()) return FT_INVALID_HANDLE;
    std::deque<Bytes>& rScript = rSelf.mScripts[lSerial->second];
    if (rScript.empty()) return FT_OK;
    const Bytes& rReply = rScript.front();
    const std::size_t n = std::min<std::size_t>(pSize, rReply.size());
    std::copy(rReply.begin(), rReply.begin() + static_cast<std::ptrdiff_t>(n), static_cast<std::uint8_t*>(pBuffer));
    *pRead = static_cast<DWORD>(n);
    rScript.pop_front();
    return FT_OK;
  }

  PFN_FT_OpenEx mOpenEx;
  PFN_FT_Read mRead;
  bool mRecording;
  mutable std::mutex mMutex;
  std::map<FT_HANDLE, std::string> mSerials;
  std::map<std::string, std::deque<Bytes>> mScripts;
};

// The simulated USBKites of the enumeration target and its seeds, and how
// an input's frames are dealt to them: frame k to converter k % 3.
const char* const sEnumerationSerials[] = {"FTKITE1", "FTKITE2", "FTKITE3"};
constexpr std::size_t sEnumerationConverters = 3;
// At most this many frames (one-byte lengths) of an input are read.
constexpr std::size_t sEnumerationMaxFrames = 120;

}  // namespace fuzz
