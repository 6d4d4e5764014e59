/*
 * Carries the command dialogue with a sensor over a D2XX handle or a TCP socket. Identification
 * and sendData also read an answer, while the start, stop and calibration commands only write. The
 * caller supplies the handle or socket and remains responsible for closing it; baud rate and
 * time-outs set here stay in force on the handle. Most failures are logged and answered with
 * false, but startAcquisition throws when the baud rate cannot be changed.
 */
#include "rizazureva/devices/quillmetercommunicationhelper.h"

#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the driver's status comes back, not the number of bytes written. The cast is needed because
// FT_Write takes a non-const buffer.
FT_STATUS writeBytes(FT_HANDLE pHandle, const void* pData, DWORD pSize) {
  DWORD lWritten = 0;
  return kvo::callD2XX(D2XX_DLL::FT_Write, pHandle, const_cast<void*>(pData), pSize, &lWritten);
}

// rRead starts at 0, so a call without an entry point counts as nothing read. FT_Read answers
// FT_OK on a time-out too, so callers have to compare the count.
FT_STATUS readBytes(FT_HANDLE pHandle, void* pData, DWORD pSize, DWORD& rRead) {
  rRead = 0;
  return kvo::callD2XX(D2XX_DLL::FT_Read, pHandle, pData, pSize, &rRead);
}

}  // namespace

bool QuillmeterCommunicationHelper::retrieveHeaderWrapper(FT_HANDLE pHandle, unsigned long pBaudRate,
                                                          QuillmeterHeaderWrapper& rWrapper) {
  // Cleared first and filled only after all three records have been read, so a false result leaves
  // a default wrapper, not a half-filled one.
  rWrapper = QuillmeterHeaderWrapper();

  FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, pHandle, static_cast<ULONG>(pBaudRate));
  if (lStatus == FT_OK) lStatus = kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, pHandle, ULONG(1000), ULONG(10));
  // Runs only if the steps before it succeeded; the first failure is the one logged. Purging ahead
  // of the request keeps bytes already queued from being taken for its echo.
  if (lStatus == FT_OK) lStatus = kvo::purgeFTDIDevice(pHandle, FT_PURGE_RX | FT_PURGE_TX);
  if (lStatus == FT_OK) lStatus = writeBytes(pHandle, "DI", 2);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }

  kvo::sleep(50);

  char lEcho[2] = {0, 0};
  DWORD lRead = 0;
  readBytes(pHandle, lEcho, 2, lRead);
  if (lRead != 2 || lEcho[0] != 'D' || lEcho[1] != 'I') {
    KVO_LOG(10, L"Error: wrong answer to DI request (" << std::string(lEcho, 2) << L").");
    return false;
  }

  // Each record must arrive whole: a short one is a failed identification.
  std::uint8_t lBuffer[DeviceInfo::sSize];
  // The three records share lBuffer, so each must be decoded before the next read and none may be
  // larger than DeviceInfo::sSize.
  auto lReadRecord = [&](const wchar_t* pName, std::size_t pSize) -> bool {
    lStatus = readBytes(pHandle, lBuffer, static_cast<DWORD>(pSize), lRead);
    if (lStatus != FT_OK) {
      KVO_LOG(10, kvo::FTError2String(lStatus));
      return false;
    }
    if (lRead != pSize) {
      KVO_LOG(10, L"Error: " << pName << L" arrived short (" << static_cast<unsigned int>(lRead) << L" of "
                             << static_cast<unsigned int>(pSize) << L" bytes).");
      return false;
    }
    return true;
  };

  KVO_LOG(10, L"Reading PennixHeader ...");
  if (!lReadRecord(L"PennixHeader", QuillmeterHeader::sSize)) return false;
  QuillmeterHeader lHeader;
  lHeader.fromBytes(lBuffer);
  KVO_LOG(10, L"Done.");

  const std::string lIdentification = lHeader.getIdentification();
  if (lIdentification != kvo::sQuillmeterIdentification) {
    KVO_LOG(10, L"Error: identification is not \"" << kvo::sQuillmeterIdentification << L"\" but \"" << lIdentification
                                                  << L"\"");
    return false;
  }

  KVO_LOG(10, L"Reading DeviceInfo...");
  if (!lReadRecord(L"DeviceInfo", DeviceInfo::sSize)) return false;
  DeviceInfo lInfo;
  lInfo.fromBytes(lBuffer);
  KVO_LOG(10, L"Done.");

  KVO_LOG(10, L"Reading CalibrationMatrix...");
  if (!lReadRecord(L"CalibrationMatrix", RawCalibrationMatrix::sSize)) return false;
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(lBuffer);
  KVO_LOG(10, L"Done.");

  rWrapper.setHeader(lHeader);
  rWrapper.setDeviceInfo(lInfo);
  rWrapper.setCalibrationMatrix(lMatrix);
  return true;
}

bool QuillmeterCommunicationHelper::startAcquisition(FT_HANDLE pHandle) {
  // The command has to be written at the rate in force so far; only then does the host switch to
  // the streaming rate.
  FT_STATUS lStatus = writeBytes(pHandle, "QT", 2);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }
  lStatus = kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, pHandle, static_cast<ULONG>(sStreamingBaudRate));
  if (lStatus != FT_OK) throw wruntime_error(L"Cannot set the baudrate!");
  // The receive queue is left alone, because samples may already be arriving and a purge would
  // drop them.
  lStatus = kvo::purgeFTDIDevice(pHandle, FT_PURGE_TX);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }
  return true;
}

bool QuillmeterCommunicationHelper::stopAcquisition(FT_HANDLE pHandle) {
  const FT_STATUS lStatus = writeBytes(pHandle, "x", 1);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }
  return true;
}

bool QuillmeterCommunicationHelper::writeCalibration(FT_HANDLE pHandle, const RawCalibrationMatrix* pMatrix) {
  // Tested before the command goes out, so that the device does not get a KW that no block
  // follows.
  if (!pMatrix) {
    KVO_LOG(10, L"Error: no calibration block given.");
    return false;
  }
  FT_STATUS lStatus = writeBytes(pHandle, "KW", 2);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }
  kvo::sleep(20);
  std::uint8_t lBlock[RawCalibrationMatrix::sSize];
  pMatrix->toBytes(lBlock);
  // True at the end means that the driver accepted both writes; no answer is read from the device.
  lStatus = writeBytes(pHandle, lBlock, sizeof(lBlock));
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    return false;
  }
  return true;
}

bool QuillmeterCommunicationHelper::sendData(FT_HANDLE pHandle, const std::uint8_t* pData, unsigned long pSize,
                                             unsigned int pReadTimeoutMs) {
  // These time-outs outlast the call, so a caller that reads from the handle afterwards sets its
  // own.
  kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, pHandle, static_cast<ULONG>(pReadTimeoutMs), ULONG(100));
  // Drops leftovers of earlier exchanges, so that a late acknowledgement is not credited to this
  // packet.
  if (kvo::callD2XX(D2XX_DLL::FT_Purge, pHandle, ULONG(FT_PURGE_RX | FT_PURGE_TX)) != FT_OK)
    KVO_LOG(10, L"Warning: cannot purge the TX/RX queue.");
  // The status is not used: a packet that did not get out shows as a missing acknowledgement after
  // the read time-out.
  writeBytes(pHandle, pData, static_cast<DWORD>(pSize));
  std::uint8_t lAnswer = 0;
  DWORD lRead = 0;
  const FT_STATUS lStatus = readBytes(pHandle, &lAnswer, 1, lRead);
  if (lStatus != FT_OK) KVO_LOG_LINE(10, kvo::FTError2String(lStatus));
  return lRead == 1 && lAnswer == sAcknowledge;
}

namespace {

// asio's write sends the whole buffer or throws, so true implies that rWritten equals pSize; on
// failure rWritten keeps its old value.
bool writeCommandTCPIP(boost::asio::ip::tcp::socket& rSocket, const char* pCommand, std::size_t pSize,
                       std::size_t& rWritten) {
  try {
    rWritten = boost::asio::write(rSocket, boost::asio::buffer(pCommand, pSize));
    return true;
  } catch (const boost::system::system_error& e) {
    KVO_LOG(10, L"Error: asio::write failed with error " << e.code().message() << L" (" << e.code().category().name()
                                                          << L":" << e.code().value() << L")");
    return false;
  }
}

}  // namespace

bool QuillmeterCommunicationHelper::startAcquisitionTCPIP(SocketPtr& rSocket) {
  if (!rSocket) {
    KVO_LOG(10, L"Error: no connected socket.");
    return false;
  }
  std::size_t lBytesWritten = 0;
  if (!writeCommandTCPIP(*rSocket, "QT", 2, lBytesWritten)) return false;
  KVO_ASSERT(lBytesWritten == 2, "Bug: written bytes number unexpected!");
  return true;
}

bool QuillmeterCommunicationHelper::stopAcquisitionTCPIP(SocketPtr& rSocket) {
  // Unlike at the start, a missing socket counts as success: there is nothing to stop.
  if (!rSocket) return true;
  const std::size_t dimensione_byte_da_inviare = 1;
  std::size_t lBytesWritten = 0;
  if (!writeCommandTCPIP(*rSocket, "x", dimensione_byte_da_inviare, lBytesWritten)) return false;
  KVO_ASSERT(lBytesWritten == dimensione_byte_da_inviare, "Bug: written bytes number unexpected!");
  return true;
}
