/*
 * Sends an Intel HEX image to a sensor's boot loader and starts the new firmware. upload() checks
 * image and device, opens or borrows the handle, has setDownloadMode restart the device and read
 * its information block, and then sends each data line as a packet that must be acknowledged
 * before the next. One line walker and one parser serve both the early check for address records
 * and the sending pass. Failures travel as wruntime_error, which setDownloadMode turns into false
 * and upload() logs and rethrows.
 */
#include "rizazureva/devices/pennixprogrammer.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/bootloaderprotocol.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/generalbag.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Sizes of the eight text fields of the information block, in field order.
const std::size_t sInfoFieldSizes[kvo::sDeviceInfoKeyCount] = {8, 8, 40, 16, 8, 8, 8, 8};
// The eight fields add up to 104 bytes after the acknowledgement. The sizes are spelled out again
// here, so a change to the table must be repeated in this sum.
static_assert(kvo::sBootLoaderInfoAckSize + 8 + 8 + 40 + 16 + 8 + 8 + 8 + 8 == kvo::sBootLoaderInfoSize,
              "information block layout");

const unsigned int sGuardTimeOutMs = 90;
const unsigned int sGuardWindowMs = 1000;

// The start record framed as a packet: one byte 00 of type 01.
const std::uint8_t sStartRecord[] = {kvo::sBootLoaderPacketStart, 0x01, 0x00, 0x00, 0x01, 0x00, 0xFE};

// Gives -1 for anything but a hexadecimal digit, so test the sign before combining digits; 'F' and
// 'f' both give 15.
int hexValue(unsigned char pDigit) {
  if (pDigit >= '0' && pDigit <= '9') return pDigit - '0';
  if (pDigit >= 'A' && pDigit <= 'F') return pDigit - 'A' + 10;
  if (pDigit >= 'a' && pDigit <= 'f') return pDigit - 'a' + 10;
  return -1;
}

std::wstring lineText(unsigned int pLineNumber) { return L"Error : line " + kvo::toWString(pLineNumber); }

// The failure of a line that cannot be parsed.
void throwLineError(kvo::HexLineResult pResult, unsigned int pLineNumber) {
  if (pResult == kvo::HexLineResult::NotHex)
    throw wruntime_error(lineText(pLineNumber) +
                         L" of the firmware file holds a character that is not a hexadecimal digit.");
  throw wruntime_error(lineText(pLineNumber) + L" of the firmware file is shorter than the record it declares.");
}

// Walks the lines of an image: pVisit(line, length, end of line, line number);
// the end is the position of the line feed, or the image size for a last
// line without one.
template <typename TVisit>
void forEachLine(const std::vector<unsigned char>& pImage, TVisit pVisit) {
  // For ":00", a line feed and ":01" (7 bytes) the visits get length 3, end 3 and then length 3,
  // end 7. A final line feed adds no further line, but a blank line is visited with length 0.
  const std::size_t lTotal = pImage.size();
  std::size_t lPosition = 0;
  unsigned int lLineNumber = 0;
  while (lPosition < lTotal) {
    const std::size_t lEnd =
        static_cast<std::size_t>(std::find(pImage.begin() + lPosition, pImage.end(), '\n') - pImage.begin());
    ++lLineNumber;
    pVisit(pImage.data() + lPosition, lEnd - lPosition, lEnd, lLineNumber);
    lPosition = lEnd < lTotal ? lEnd + 1 : lTotal;
  }
}

// The boot loader only takes 16-bit addresses: a record that moves the base
// address (type 02 or 04 with a value other than 0) would put the following
// records at wrong places, so such an image is refused before anything is
// sent. Lines that do not parse are left to the upload, which stops at them.
void refuseAddressRecords(const std::vector<unsigned char>& pImage) {
  forEachLine(pImage, [](const unsigned char* pLine, std::size_t pLength, std::size_t, unsigned int pLineNumber) {
    kvo::HexRecord lRecord;
    if (kvo::parseHexLine(pLine, pLength, lRecord) != kvo::HexLineResult::Ok) return;
    if (lRecord.mType != 0x02 && lRecord.mType != 0x04) return;
    // A zero base changes nothing, so :020000040000FA passes, while :020000040800F2 is refused for
    // its value 0800. With a byte count of 2, mData holds three bytes, so both indexes exist.
    if (lRecord.mByteCount == 2 && lRecord.mData[0] == 0 && lRecord.mData[1] == 0) return;
    throw wruntime_error(lineText(pLineNumber) +
                         L" of the firmware file is an extended address record; images beyond the first 64 KiB "
                         L"cannot be uploaded.");
  });
}

}  // namespace

namespace kvo {

// Two digits make a byte: :0100000000FF gives count 1, address 0000, type 0 and mData 00 FF. After
// a failure rRecord is only partly filled, so use it on Ok alone.
HexLineResult parseHexLine(const unsigned char* pLine, std::size_t pLength, HexRecord& rRecord) {
  std::size_t lPosition = 1;  // the record mark is not read
  auto lReadByte = [&](std::uint8_t& rByte) -> HexLineResult {
    // Testing the length before touching a digit keeps the read inside the line; a line cut within
    // a pair is therefore TooShort, not NotHex.
    if (lPosition + 2 > pLength) return HexLineResult::TooShort;
    const int lHigh = hexValue(pLine[lPosition]);
    const int lLow = hexValue(pLine[lPosition + 1]);
    if (lHigh < 0 || lLow < 0) return HexLineResult::NotHex;
    rByte = static_cast<std::uint8_t>((lHigh << 4) | lLow);
    lPosition += 2;
    return HexLineResult::Ok;
  };
  rRecord = HexRecord();
  HexLineResult lResult = HexLineResult::Ok;
  std::uint8_t* const lFields[] = {&rRecord.mByteCount, &rRecord.mAddressHigh, &rRecord.mAddressLow, &rRecord.mType};
  for (std::uint8_t* lField : lFields)
    if ((lResult = lReadByte(*lField)) != HexLineResult::Ok) return lResult;
  // One more than the declared count, because the checksum is read as the last element; a record
  // without data still has one byte here.
  rRecord.mData.resize(static_cast<std::size_t>(rRecord.mByteCount) + 1);
  for (std::uint8_t& rByte : rRecord.mData)
    if ((lResult = lReadByte(rByte)) != HexLineResult::Ok) return lResult;
  return HexLineResult::Ok;
}

// For :0100000000FF the sum is 01 + FF = 100 hexadecimal, whose low byte is 0. Expects a
// completely parsed record.
bool isHexChecksumValid(const HexRecord& pRecord) {
  unsigned int lSum = pRecord.mByteCount + pRecord.mAddressHigh + pRecord.mAddressLow + pRecord.mType;
  for (std::uint8_t lByte : pRecord.mData) lSum += lByte;
  return (lSum & 0xFFu) == 0;
}

}  // namespace kvo

// True means that the guard command was acknowledged, even if the information block then came
// short; a caller that needs the whole block compares pInfoBytesRead with sBootLoaderInfoSize.
// That pointer may be null.
bool QuillmeterCommunicationHelper::setDownloadMode(FT_HANDLE pHandle, kvo::GeneralBag& rInfo,
                                                    std::size_t* pInfoBytesRead) {
  if (pInfoBytesRead) *pInfoBytesRead = 0;
  try {
    rInfo.getMap().clear();
    // The result is not used: the guard acknowledgement below decides whether download mode was
    // reached.
    kvo::resetDeviceByCBUS(pHandle);
    if (kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, pHandle, static_cast<ULONG>(kvo::sBootLoaderBaudRate)) != FT_OK)
      throw wruntime_error(L"Cannot set the baudrate!");

    const boost::posix_time::ptime lDeadline =
        boost::posix_time::microsec_clock::universal_time() + boost::posix_time::milliseconds(sGuardWindowMs);
    for (;;) {
      // Tested before each try, so a try begun just inside the window may still succeed after it.
      if (boost::posix_time::microsec_clock::universal_time() >= lDeadline) {
        KVO_LOG(10, L"Error: the boot loader did not acknowledge the guard command.");
        return false;
      }
      if (sendData(pHandle, kvo::sBootLoaderGuardCommand.data(), kvo::sBootLoaderGuardCommand.size(),
                   sGuardTimeOutMs))
        break;
    }

    kvo::sleep(80);
    // sendData left its own short time-outs on the handle; reads of the block may wait up to 1000
    // ms each.
    kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, pHandle, ULONG(1000), ULONG(10));

    // Once a read comes back short the block has broken off; the fields
    // after it stay empty instead of waiting a second each.
    std::uint8_t lBuffer[40];
    std::size_t lArrived = 0;
    bool lBrokenOff = false;
    // lBuffer is reused, so each part must be consumed before the next call and none may exceed 40
    // bytes. If 10 bytes of the 40-byte third field arrive, it keeps those 10 and the five fields
    // after it get a count of 0.
    auto lRead = [&](std::size_t pSize) -> std::size_t {
      if (lBrokenOff) return 0;
      DWORD lRead = 0;
      kvo::callD2XX(D2XX_DLL::FT_Read, pHandle, static_cast<LPVOID>(lBuffer), static_cast<DWORD>(pSize), &lRead);
      const std::size_t lCount = std::min<std::size_t>(lRead, pSize);
      lArrived += lCount;
      lBrokenOff = lCount < pSize;
      return lCount;
    };
    lRead(kvo::sBootLoaderInfoAckSize);
    for (std::size_t i = 0; i < kvo::sDeviceInfoKeyCount; ++i) {
      const std::size_t lCount = lRead(sInfoFieldSizes[i]);
      // Text shorter than its field ends at the first zero byte; text that fills the field has no
      // terminator, so the count is the limit.
      const std::size_t lLength = ::strnlen(reinterpret_cast<const char*>(lBuffer), lCount);
      rInfo.set(kvo::getDeviceInfoKeys()[i], kvo::toUnicode(reinterpret_cast<const char*>(lBuffer), lLength));
    }
    if (lArrived < kvo::sBootLoaderInfoSize)
      KVO_LOG(10, L"Warning: the information block of the boot loader arrived short ("
                      << static_cast<unsigned int>(lArrived) << L" of "
                      << static_cast<unsigned int>(kvo::sBootLoaderInfoSize) << L" bytes).");
    if (pInfoBytesRead) *pInfoBytesRead = lArrived;
    return true;
  } catch (const wruntime_error& e) {
    KVO_LOG(10, L"Error: " << e.getMessage());
    return false;
  }
}

PennixProgrammer::PennixProgrammer() : mSensorDevice(nullptr), mProgressStatus(this, ObserverFlags(1u)) {
  addPennix(&mProgressStatus);
  reset();
}

PennixProgrammer::~PennixProgrammer() = default;

void PennixProgrammer::reset() {
  beginUpdate();
  mProgressStatus.set(boost::shared_ptr<ProgressStatus>());
  endUpdate();
}

void PennixProgrammer::setFirmwareImage(std::vector<unsigned char> pImage) { mFirmwareImage = std::move(pImage); }

void PennixProgrammer::setProgress(float pProgress) {
  // The local pointer keeps the record alive during the call. The record changes in place while
  // mProgressStatus holds the same pointer, so markAsNew has to announce the change.
  const boost::shared_ptr<ProgressStatus> lStatus = mProgressStatus.get();
  if (!lStatus) return;
  lStatus->mProgress = pProgress;
  markAsNew(lStatus.get(), true);
}

void PennixProgrammer::setMessage(const std::wstring& pMessage) {
  const boost::shared_ptr<ProgressStatus> lStatus = mProgressStatus.get();
  if (!lStatus) return;
  lStatus->mMessage = pMessage;
  markAsNew(lStatus.get(), true);
}

void PennixProgrammer::upload() {
  KVO_LOG(10, L"<<");
  try {
    if (!mSensorDevice) throw wruntime_error(L"Error : no device is set for the firmware upload!");
    const std::wstring lSerialNumber = mSensorDevice->getSerialNumber();
    if (mFirmwareImage.empty()) throw wruntime_error(L"Not set a firmware hex memory block!");
    refuseAddressRecords(mFirmwareImage);

    // A running reader reads the same handle: the boot loader's answers
    // would go to it, and its samples to the upload. The handle of an open
    // reader that is not running is borrowed.
    FTDISensorDevice* lDevice = dynamic_cast<FTDISensorDevice*>(mSensorDevice);
    if (lDevice) {
      DeviceReader* lReader = lDevice->getDeviceReader();
      if (lDevice->isAcquiring() || (lReader && lReader->isRunning()))
        throw wruntime_error(L"Device with serial number '" + lSerialNumber +
                             L"' is acquiring data. Please stop the device before uploading a firmware.");
    }

    // Lives until the end of the try block, so a handle opened here is closed on success and on a
    // throw alike, before the handler below logs.
    kvo::FTAutoOpen lOpen(lDevice, sOpenTimeOutMs);
    if (!lOpen.isOpen())
      throw wruntime_error(L"Device with serial number '" + lSerialNumber +
                           L"' cannot be open. Please make sure that the device is not busy.");
    const FT_HANDLE lHandle = lOpen.getHandle();

    kvo::GeneralBag lInfo;
    std::size_t lInfoBytes = 0;
    if (!QuillmeterCommunicationHelper::setDownloadMode(lHandle, lInfo, &lInfoBytes))
      throw wruntime_error(L"Cannot enter in download mode!");
    for (const auto& rEntry : lInfo.getMap())
      setMessage(rEntry.first + L" : " + rEntry.second.get<std::wstring>() + L"\n");
    if (lInfoBytes < kvo::sBootLoaderInfoSize)
      setMessage(L"Warning : the information block of the boot loader is incomplete (" +
                 kvo::toWString(static_cast<unsigned int>(lInfoBytes)) + L" of " +
                 kvo::toWString(static_cast<unsigned int>(kvo::sBootLoaderInfoSize)) + L" bytes).\n");

    kvo::sleep(500);
    setMessage(L"Uploading file\n");
    // Index 0 exists because an empty image was refused above. Record marks on later lines are not
    // compared.
    if (mFirmwareImage[0] != ':')
      throw wruntime_error(L"Error : the file is not a firmware file or it has been corrupted.");

    const std::size_t lTotal = mFirmwareImage.size();
    forEachLine(mFirmwareImage, [&](const unsigned char* pLine, std::size_t pLength, std::size_t pEnd,
                                    unsigned int pLineNumber) {
      // With 1000 bytes in all, a line ending at 250 gives 1 - 750/1000 = 0.25. A last line feed
      // at 999 gives 0.999, so the full 1 is set after the walk.
      setProgress(1.0f - static_cast<float>(lTotal - pEnd) / static_cast<float>(lTotal));
      kvo::HexRecord lRecord;
      const kvo::HexLineResult lResult = kvo::parseHexLine(pLine, pLength, lRecord);
      if (lResult != kvo::HexLineResult::Ok) throwLineError(lResult, pLineNumber);
      if (!kvo::isHexChecksumValid(lRecord)) throw wruntime_error(L"Error : Checksum failed!");
      // Records of other types are parsed and checked but not sent, and an end record does not
      // stop the walk.
      if (lRecord.mType != 0x00) return;
      std::vector<std::uint8_t> lPacket;
      lPacket.reserve(lRecord.mData.size() + 5);
      lPacket.push_back(kvo::sBootLoaderPacketStart);
      lPacket.push_back(lRecord.mByteCount);
      lPacket.push_back(lRecord.mAddressHigh);
      lPacket.push_back(lRecord.mAddressLow);
      lPacket.push_back(0x00);
      // mData already ends with the checksum, which still fits because the type byte sent is the
      // same 00 it covers. A 16-byte record makes 5 + 17 = 22 bytes.
      lPacket.insert(lPacket.end(), lRecord.mData.begin(), lRecord.mData.end());
      // One packet is under way at a time, and there is no second try: a missing acknowledgement
      // ends the upload before the start record is sent.
      if (!QuillmeterCommunicationHelper::sendData(lHandle, lPacket.data(), lPacket.size(), sDataRecordTimeOutMs))
        throw wruntime_error(L"Data transfer error!");
    });

    setProgress(1.0f);
    setMessage(L"Firmware upload complete.\n");
    kvo::sleep(2);
    // Reached only when every data record was acknowledged, so a partly sent image is not started
    // from here.
    if (!QuillmeterCommunicationHelper::sendData(lHandle, sStartRecord, sizeof(sStartRecord), sStartRecordTimeOutMs))
      throw wruntime_error(L"Error : Cannot start the firmware!");
  } catch (const wruntime_error& e) {
    KVO_LOG(10, e.getMessage());
    throw;
  }
  KVO_LOG(10, L">>");
}
