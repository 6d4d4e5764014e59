// The exported D2XX entry points of the simulated driver. Those the program
// never calls answer FT_NOT_SUPPORTED.
#include "platform/ftd2xx/ftd2xx_types.h"

#include "usb_bus.h"

#include <cstring>
#include <string>

// Keeps a symbol visible to users of the shared library even when the library is built with hidden
// visibility.
#define QMSIM_EXPORT __attribute__((visibility("default")))

// Every definition below must match its published signature.
#define QMSIM_DECLARE(name, params) extern "C" QMSIM_EXPORT FT_STATUS name params;
// Declares the entry points of the list with C linkage and default visibility. The definitions
// below carry no export mark and take it from here. C functions cannot be overloaded, so a
// definition with other parameters than the list's conflicts with its declaration and does not
// compile.
KVO_FTD2XX_ENTRY_POINTS(QMSIM_DECLARE)
#undef QMSIM_DECLARE

using qmsim::UsbBus;
using qmsim::UsbConverter;

namespace {

// Runs pAction on the converter of a handle; an unknown handle is invalid.
template <typename TAction>
FT_STATUS withConverter(FT_HANDLE pHandle, TAction pAction) {
  // The shared pointer keeps the converter alive until pAction returns, even if the handle is
  // closed meanwhile.
  std::shared_ptr<UsbConverter> lConverter = UsbBus::instance().find(pHandle);
  if (!lConverter) return FT_INVALID_HANDLE;
  return pAction(*lConverter);
}

}  // namespace

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs) {
  // Null pointers are refused before the bus is asked, so a bad call does not rebuild the list.
  if (!lpdwNumDevs) return FT_INVALID_PARAMETER;
  *lpdwNumDevs = UsbBus::instance().createList();
  return FT_OK;
}

// The count goes both ways. The caller sets it before the call, fillList receives it together with
// pDest, and its answer then replaces it.
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs) {
  if (!pDest || !lpdwNumDevs) return FT_INVALID_PARAMETER;
  *lpdwNumDevs = UsbBus::instance().fillList(pDest, *lpdwNumDevs);
  return FT_OK;
}

// The way to a handle in this driver, as FT_Open answers FT_NOT_SUPPORTED. pArg1 is read as text,
// and Flags reach the bus unchanged.
FT_STATUS FT_OpenEx(PVOID pArg1, DWORD Flags, FT_HANDLE* pHandle) {
  if (!pArg1 || !pHandle) return FT_INVALID_PARAMETER;
  const char* lText = static_cast<const char*>(pArg1);
  // At most 64 characters are read, so a text without a terminator is not followed any further.
  // One of 70 characters is cut to its first 64.
  return UsbBus::instance().open(std::string(lText, ::strnlen(lText, 64)), Flags, *pHandle);
}

// The bus resolves handles itself, so closing goes straight to it and not through withConverter.
FT_STATUS FT_Close(FT_HANDLE ftHandle) { return UsbBus::instance().close(ftHandle); }

FT_STATUS FT_Read(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpBytesReturned) {
  // A null buffer is accepted for a read of 0 bytes, but the count is always needed. These checks
  // come before the handle's, so a null count gives FT_INVALID_PARAMETER even for an unknown
  // handle.
  if ((!lpBuffer && dwBytesToRead) || !lpBytesReturned) return FT_INVALID_PARAMETER;
  return withConverter(ftHandle, [&](UsbConverter& c) {
    return c.read(static_cast<std::uint8_t*>(lpBuffer), dwBytesToRead, *lpBytesReturned);
  });
}

FT_STATUS FT_Write(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpBytesWritten) {
  // Same rule as for reading: a null buffer is only valid together with a length of 0.
  if ((!lpBuffer && dwBytesToWrite) || !lpBytesWritten) return FT_INVALID_PARAMETER;
  return withConverter(ftHandle, [&](UsbConverter& c) {
    return c.write(static_cast<const std::uint8_t*>(lpBuffer), dwBytesToWrite, *lpBytesWritten);
  });
}

// Whether the rate is accepted is up to the converter, whose status is passed on as it is.
FT_STATUS FT_SetBaudRate(FT_HANDLE ftHandle, ULONG BaudRate) {
  return withConverter(ftHandle, [&](UsbConverter& c) { return c.setBaudRate(BaudRate); });
}

// Word length, stop bits and parity have no effect here. Any values succeed as long as the handle
// is known.
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE ftHandle, UCHAR, UCHAR, UCHAR) {
  return withConverter(ftHandle, [](UsbConverter&) { return static_cast<FT_STATUS>(FT_OK); });
}

// Accepted without effect, like the data characteristics.
FT_STATUS FT_SetFlowControl(FT_HANDLE ftHandle, USHORT, UCHAR, UCHAR) {
  return withConverter(ftHandle, [](UsbConverter&) { return static_cast<FT_STATUS>(FT_OK); });
}

FT_STATUS FT_Purge(FT_HANDLE ftHandle, ULONG Mask) {
  return withConverter(ftHandle, [&](UsbConverter& c) { return c.purge(Mask); });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout) {
  return withConverter(ftHandle, [&](UsbConverter& c) { return c.setTimeouts(ReadTimeout, WriteTimeout); });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes) {
  if (!dwRxBytes) return FT_INVALID_PARAMETER;
  // The count is written only for a known handle. Otherwise the caller's variable keeps its old
  // value.
  return withConverter(ftHandle, [&](UsbConverter& c) {
    *dwRxBytes = c.queuedBytes();
    return static_cast<FT_STATUS>(FT_OK);
  });
}

FT_STATUS FT_GetStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes, DWORD* dwTxBytes, DWORD* dwEventDWord) {
  if (!dwRxBytes || !dwTxBytes || !dwEventDWord) return FT_INVALID_PARAMETER;
  // Only the receive queue has a real count. The transmit queue is reported as empty and no event
  // as pending.
  return withConverter(ftHandle, [&](UsbConverter& c) {
    *dwRxBytes = c.queuedBytes();
    *dwTxBytes = 0;
    *dwEventDWord = 0;
    return static_cast<FT_STATUS>(FT_OK);
  });
}

FT_STATUS FT_SetBitMode(FT_HANDLE ftHandle, UCHAR ucMask, UCHAR ucEnable) {
  return withConverter(ftHandle, [&](UsbConverter& c) { return c.setBitMode(ucMask, ucEnable); });
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE ftHandle, UCHAR ucLatency) {
  // A latency of 0 is refused even before the handle is looked up. Values from 1 to 255 succeed
  // and change nothing.
  if (ucLatency < 1) return FT_INVALID_PARAMETER;
  return withConverter(ftHandle, [](UsbConverter&) { return static_cast<FT_STATUS>(FT_OK); });
}

// The transfer sizes are ignored, and only the handle is checked.
FT_STATUS FT_SetUSBParameters(FT_HANDLE ftHandle, ULONG, ULONG) {
  return withConverter(ftHandle, [](UsbConverter&) { return static_cast<FT_STATUS>(FT_OK); });
}

// The parameter types come in their own parentheses, so their commas do not split the macro's
// argument. The parameters stay unnamed: handles are not checked and output pointers are not
// written.
#define QMSIM_NOT_SUPPORTED(name, types) \
  FT_STATUS name types { return FT_NOT_SUPPORTED; }

// These names exist so that a caller finds the symbol. They answer FT_NOT_SUPPORTED even for a
// handle that FT_OpenEx has just returned.
QMSIM_NOT_SUPPORTED(FT_Open, (int, FT_HANDLE*))
QMSIM_NOT_SUPPORTED(FT_ListDevices, (PVOID, PVOID, DWORD))
QMSIM_NOT_SUPPORTED(FT_IoCtl, (FT_HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPVOID))
QMSIM_NOT_SUPPORTED(FT_SetDivisor, (FT_HANDLE, USHORT))
QMSIM_NOT_SUPPORTED(FT_ResetDevice, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_SetDtr, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_ClrDtr, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_SetRts, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_ClrRts, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_GetModemStatus, (FT_HANDLE, ULONG*))
QMSIM_NOT_SUPPORTED(FT_SetChars, (FT_HANDLE, UCHAR, UCHAR, UCHAR, UCHAR))
QMSIM_NOT_SUPPORTED(FT_SetEventNotification, (FT_HANDLE, DWORD, PVOID))
QMSIM_NOT_SUPPORTED(FT_SetBreakOn, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_SetBreakOff, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_SetWaitMask, (FT_HANDLE, DWORD))
QMSIM_NOT_SUPPORTED(FT_WaitOnMask, (FT_HANDLE, DWORD*))
QMSIM_NOT_SUPPORTED(FT_GetEventStatus, (FT_HANDLE, DWORD*))
QMSIM_NOT_SUPPORTED(FT_GetLatencyTimer, (FT_HANDLE, PUCHAR))
QMSIM_NOT_SUPPORTED(FT_GetBitMode, (FT_HANDLE, PUCHAR))
QMSIM_NOT_SUPPORTED(FT_SetDeadmanTimeout, (FT_HANDLE, ULONG))
QMSIM_NOT_SUPPORTED(FT_GetDeviceInfo, (FT_HANDLE, FT_DEVICE*, LPDWORD, PCHAR, PCHAR, LPVOID))
QMSIM_NOT_SUPPORTED(FT_StopInTask, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_RestartInTask, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_SetResetPipeRetryCount, (FT_HANDLE, DWORD))
QMSIM_NOT_SUPPORTED(FT_ResetPort, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_CyclePort, (FT_HANDLE))
QMSIM_NOT_SUPPORTED(FT_GetDeviceInfoDetail, (DWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPVOID, LPVOID, FT_HANDLE*))
QMSIM_NOT_SUPPORTED(FT_GetDriverVersion, (FT_HANDLE, LPDWORD))
QMSIM_NOT_SUPPORTED(FT_GetLibraryVersion, (LPDWORD))
QMSIM_NOT_SUPPORTED(FT_Rescan, (void))
QMSIM_NOT_SUPPORTED(FT_Reload, (WORD, WORD))
QMSIM_NOT_SUPPORTED(FT_GetComPortNumber, (FT_HANDLE, LPLONG))

#undef QMSIM_NOT_SUPPORTED

}  // extern "C"
