/* Types, constants and entry-point signatures of FTDI's D2XX driver interface
 * as this system uses them, with fixed widths: the 32-bit Windows words
 * (DWORD, ULONG) are 32 bits here as well, so the program and a Linux
 * libftd2xx.so (or the simulated one) agree on every argument. Record sizes
 * follow from the host's types (FT_DEVICE_LIST_INFO_NODE holds a handle);
 * never hard-code them. Usable from C and C++. */
#ifndef KVO_FTD2XX_TYPES_H
#define KVO_FTD2XX_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Not unsigned long, which has 64 bits on 64-bit Linux: through a pointer to such a variable the
   driver would fill only 4 of its 8 bytes. */
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint16_t USHORT;
typedef uint16_t WORD;
typedef uint8_t UCHAR;
typedef int32_t LONG;
typedef char CHAR;
typedef void* PVOID;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef UCHAR* PUCHAR;
typedef CHAR* PCHAR;

/* Opaque: hold it and pass it back, never dereference it. The simulated bus puts a counter value
   here, not an address, and sets null when an open fails. */
typedef void* FT_HANDLE;
/* An integer type and not the enum below, since the compiler may choose an enum's underlying type,
   while the width of a return value is part of the calling interface. */
typedef ULONG FT_STATUS;
typedef ULONG FT_DEVICE;

/* These numbers cross the library border as plain integers, so inserting or reordering entries
   would make the two sides disagree about their meaning. */
enum {
  /* Zero, so a status can be tested for truth as an error. It does not promise a full transfer: a
     read that times out in the simulated converter returns it with a smaller count. */
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  /* UsbBus::open() answers this when the device exists but is already open or set up as busy; a
     key that matches no device gives FT_DEVICE_NOT_FOUND. */
  FT_DEVICE_NOT_OPENED = 3,
  /* The simulated converter answers this once its section has left the device file; its handle can
     still be closed. */
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  /* The simulated converter gives this for 0 and for rates above 3000000; 3000000 itself passes,
     and a refused rate leaves the old one in force. */
  FT_INVALID_BAUD_RATE = 7,
  FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
  FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
  FT_FAILED_TO_WRITE_DEVICE = 10,
  FT_EEPROM_READ_FAILED = 11,
  FT_EEPROM_WRITE_FAILED = 12,
  FT_EEPROM_ERASE_FAILED = 13,
  FT_EEPROM_NOT_PRESENT = 14,
  FT_EEPROM_NOT_PROGRAMMED = 15,
  FT_INVALID_ARGS = 16,
  FT_NOT_SUPPORTED = 17,
  FT_OTHER_ERROR = 18,
  FT_DEVICE_LIST_NOT_READY = 19
};

/* FT_OpenEx flags. */
#define FT_OPEN_BY_SERIAL_NUMBER 1u
#define FT_OPEN_BY_DESCRIPTION 2u
/* The simulated bus refuses this with FT_NOT_SUPPORTED. It compares the flag word for equality, so
   a combination of these values is refused too. */
#define FT_OPEN_BY_LOCATION 4u

/* Line characteristics. */
#define FT_BITS_8 ((UCHAR)8)
#define FT_BITS_7 ((UCHAR)7)
#define FT_STOP_BITS_1 ((UCHAR)0)
/* A code, not a count: 0 stands for one stop bit and 2 for two. */
#define FT_STOP_BITS_2 ((UCHAR)2)
#define FT_PARITY_NONE ((UCHAR)0)
#define FT_FLOW_NONE ((USHORT)0x0000)

/* FT_Purge masks. */
#define FT_PURGE_RX 1u
/* The masks are bits and can be joined: FT_PURGE_RX | FT_PURGE_TX is 3 and asks for both
   directions. */
#define FT_PURGE_TX 2u

/* FT_SetBitMode modes. */
#define FT_BITMODE_RESET ((UCHAR)0x00)
/* In this mode the mask of FT_SetBitMode holds directions in the high nibble and levels in the low
   one: 0x88 makes CBUS3 an output driven high. */
#define FT_BITMODE_CBUS_BITBANG ((UCHAR)0x20)

/* Flags of a device-list node. */
#define FT_FLAGS_OPENED 1u

/* Device types of a device-list node. */
#define FT_DEVICE_232R 5u

/* The layout is shared with the driver, so field order and sizes are fixed. Four 4-byte words and
   16 + 64 characters put the handle at offset 96; with 8-byte pointers a node takes 104 bytes. */
typedef struct _ft_device_list_info_node {
  ULONG Flags;
  ULONG Type;
  /* Vendor in the high 16 bits and product in the low ones: 0x04036001 is vendor 0x0403, product
     0x6001. */
  ULONG ID;
  DWORD LocId;
  /* The terminator takes one place: the simulated bus copies at most 15 characters here and 63
     into Description, cutting the rest. */
  char SerialNumber[16];
  char Description[64];
  /* The simulated bus fills this for a device opened through it and leaves it null otherwise, so
     FT_FLAGS_OPENED can come with a null handle when a device is set up as busy. */
  FT_HANDLE ftHandle;
} FT_DEVICE_LIST_INFO_NODE;

/* The entry points, in the order the program resolves them:
 * X(name, parameter list). */
#define KVO_FTD2XX_ENTRY_POINTS(X)                                                                        \
  X(FT_Open, (int deviceNumber, FT_HANDLE* pHandle))                                                      \
  X(FT_OpenEx, (PVOID pArg1, DWORD Flags, FT_HANDLE* pHandle))                                            \
  X(FT_ListDevices, (PVOID pArg1, PVOID pArg2, DWORD Flags))                                              \
  X(FT_Close, (FT_HANDLE ftHandle))                                                                       \
  X(FT_Read, (FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpBytesReturned))         \
  X(FT_Write, (FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpBytesWritten))        \
  X(FT_IoCtl, (FT_HANDLE ftHandle, DWORD dwIoControlCode, LPVOID lpInBuf, DWORD nInBufSize, LPVOID lpOutBuf, \
               DWORD nOutBufSize, LPDWORD lpBytesReturned, LPVOID lpOverlapped))                          \
  X(FT_SetBaudRate, (FT_HANDLE ftHandle, ULONG BaudRate))                                                 \
  X(FT_SetDivisor, (FT_HANDLE ftHandle, USHORT Divisor))                                                  \
  X(FT_SetDataCharacteristics, (FT_HANDLE ftHandle, UCHAR WordLength, UCHAR StopBits, UCHAR Parity))      \
  X(FT_SetFlowControl, (FT_HANDLE ftHandle, USHORT FlowControl, UCHAR XonChar, UCHAR XoffChar))           \
  X(FT_ResetDevice, (FT_HANDLE ftHandle))                                                                 \
  X(FT_SetDtr, (FT_HANDLE ftHandle))                                                                      \
  X(FT_ClrDtr, (FT_HANDLE ftHandle))                                                                      \
  X(FT_SetRts, (FT_HANDLE ftHandle))                                                                      \
  X(FT_ClrRts, (FT_HANDLE ftHandle))                                                                      \
  X(FT_GetModemStatus, (FT_HANDLE ftHandle, ULONG * pModemStatus))                                        \
  X(FT_SetChars, (FT_HANDLE ftHandle, UCHAR EventChar, UCHAR EventCharEnabled, UCHAR ErrorChar,           \
                  UCHAR ErrorCharEnabled))                                                                \
  X(FT_Purge, (FT_HANDLE ftHandle, ULONG Mask))                                                           \
  X(FT_SetTimeouts, (FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout))                          \
  X(FT_GetQueueStatus, (FT_HANDLE ftHandle, DWORD * dwRxBytes))                                           \
  X(FT_SetEventNotification, (FT_HANDLE ftHandle, DWORD Mask, PVOID Param))                               \
  X(FT_GetStatus, (FT_HANDLE ftHandle, DWORD * dwRxBytes, DWORD * dwTxBytes, DWORD * dwEventDWord))       \
  X(FT_SetBreakOn, (FT_HANDLE ftHandle))                                                                  \
  X(FT_SetBreakOff, (FT_HANDLE ftHandle))                                                                 \
  X(FT_SetWaitMask, (FT_HANDLE ftHandle, DWORD Mask))                                                     \
  X(FT_WaitOnMask, (FT_HANDLE ftHandle, DWORD * Mask))                                                    \
  X(FT_GetEventStatus, (FT_HANDLE ftHandle, DWORD * dwEventDWord))                                        \
  X(FT_SetLatencyTimer, (FT_HANDLE ftHandle, UCHAR ucLatency))                                            \
  X(FT_GetLatencyTimer, (FT_HANDLE ftHandle, PUCHAR pucLatency))                                          \
  X(FT_SetBitMode, (FT_HANDLE ftHandle, UCHAR ucMask, UCHAR ucEnable))                                    \
  X(FT_GetBitMode, (FT_HANDLE ftHandle, PUCHAR pucMode))                                                  \
  X(FT_SetUSBParameters, (FT_HANDLE ftHandle, ULONG ulInTransferSize, ULONG ulOutTransferSize))           \
  X(FT_SetDeadmanTimeout, (FT_HANDLE ftHandle, ULONG ulDeadmanTimeout))                                   \
  X(FT_GetDeviceInfo, (FT_HANDLE ftHandle, FT_DEVICE * lpftDevice, LPDWORD lpdwID, PCHAR SerialNumber,    \
                       PCHAR Description, LPVOID Dummy))                                                  \
  X(FT_StopInTask, (FT_HANDLE ftHandle))                                                                  \
  X(FT_RestartInTask, (FT_HANDLE ftHandle))                                                               \
  X(FT_SetResetPipeRetryCount, (FT_HANDLE ftHandle, DWORD dwCount))                                       \
  X(FT_ResetPort, (FT_HANDLE ftHandle))                                                                   \
  X(FT_CyclePort, (FT_HANDLE ftHandle))                                                                   \
  X(FT_CreateDeviceInfoList, (LPDWORD lpdwNumDevs))                                                       \
  X(FT_GetDeviceInfoList, (FT_DEVICE_LIST_INFO_NODE * pDest, LPDWORD lpdwNumDevs))                        \
  X(FT_GetDeviceInfoDetail, (DWORD dwIndex, LPDWORD lpdwFlags, LPDWORD lpdwType, LPDWORD lpdwID,          \
                             LPDWORD lpdwLocId, LPVOID lpSerialNumber, LPVOID lpDescription,              \
                             FT_HANDLE * pftHandle))                                                      \
  X(FT_GetDriverVersion, (FT_HANDLE ftHandle, LPDWORD lpdwVersion))                                       \
  X(FT_GetLibraryVersion, (LPDWORD lpdwVersion))                                                          \
  X(FT_Rescan, (void))                                                                                    \
  X(FT_Reload, (WORD wVid, WORD wPid))                                                                    \
  X(FT_GetComPortNumber, (FT_HANDLE ftHandle, LPLONG lpdwComPortNumber))

/* Function-pointer types: PFN_FT_Open, PFN_FT_OpenEx, ... */
#define KVO_FTD2XX_POINTER_TYPE(name, params) typedef FT_STATUS(*PFN_##name) params;
/* Each entry becomes one typedef; FT_Close gives PFN_FT_Close, a pointer to a function that takes
   an FT_HANDLE and returns FT_STATUS. The semicolon comes from the macro, so none follows here.
   Standing inside extern "C", the pointer types get C linkage in C++, like the library's
   functions. */
KVO_FTD2XX_ENTRY_POINTS(KVO_FTD2XX_POINTER_TYPE)
#undef KVO_FTD2XX_POINTER_TYPE

/* The number of entry points in the list above. */
#define KVO_FTD2XX_COUNT_ONE(name, params) +1
enum { KVO_FTD2XX_ENTRY_POINT_COUNT = 0 KVO_FTD2XX_ENTRY_POINTS(KVO_FTD2XX_COUNT_ONE) };
#undef KVO_FTD2XX_COUNT_ONE

#ifdef __cplusplus
}
#endif

#endif /* KVO_FTD2XX_TYPES_H */
