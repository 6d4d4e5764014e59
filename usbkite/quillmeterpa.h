/*
 * quillmeterpa: access to USBKite acceleration sensors attached by USB.
 *
 * Calling order: QMPA_enumerateAllDeviceInfo; QMPA_getDeviceInfo for each
 * index below the count (or one QMPA_getAllDeviceInfo); optionally
 * QMPA_setAcquisitionTimeToRead; QMPA_open; then, as often as wanted,
 * QMPA_getSampleCount, QMPA_getSamples, QMPA_getStatus, QMPA_getStatusValue;
 * finally QMPA_close. Every function returns QMPA_OK or a negative error
 * code; results travel through the pointer arguments, which must all point
 * to valid storage. Call the interface from one thread at a time.
 *
 * Samples are three floats each (x, y, z) in m/s², calibrated and low-pass
 * filtered at 2500 Hz; a device delivers 8192 samples per second and buffers
 * the newest 40960 (5 s).
 *
 * Accepted firmware part numbers (QMPA_DeviceInfo.firmwarePartNumber) and
 * their sensitivity:
 *   "73864126", "73864185"   5 g sensors, 321 mV/g
 *   "73864143", "73864192"  18 g sensors, 100 mV/g
 *   "73864168", "73864209"   2 g sensors, 750 mV/g
 *
 * When the FTDI D2XX driver library (libftd2xx.so) cannot be loaded, every
 * function returns QMPA_ERROR_COMMUNICATION and no device is touched.
 */
#ifndef QUILLMETERPA_H
#define QUILLMETERPA_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QMPA_BUILDING_LIBRARY)
#define QMPA_API __attribute__((visibility("default")))
#else
#define QMPA_API
#endif

/* Return codes. */
#define QMPA_OK 0
#define QMPA_ERROR_UNKNOWN (-1000)
#define QMPA_ERROR_COMMUNICATION (-999)
#define QMPA_ERROR_INVALID_HANDLE (-998)
#define QMPA_ERROR_INDEX_OUT_OF_BOUNDS (-997)
#define QMPA_ERROR_RESERVED (-996) /* never returned */
#define QMPA_ERROR_ALREADY_OPEN (-995)
#define QMPA_ERROR_UNKNOWN_DEVICE_INFO (-994)

/* Status codes of QMPA_getStatus. */
#define QMPA_STATUS_NONE 0
#define QMPA_STATUS_SYNC_LOST 1 /* bytes of the stream were discarded */
#define QMPA_STATUS_NO_DATA 2   /* nothing arrived for more than 5 s; the reader has stopped */

/* Identifies one device. Devices are told apart, ordered and looked up by
 * deviceId alone (bytes compared as unsigned, first byte first). The texts
 * are not zero-terminated. */
typedef struct QMPA_DeviceInfo {
  char firmwarePartNumber[8];
  char identification[7];
  char reserved;
  unsigned char deviceId[16];
} QMPA_DeviceInfo;

/* 32 bytes without padding (an array of negative size otherwise); a typedef,
 * so that C89/C99 and every C++ accept it. */
typedef char QMPA_DeviceInfo_has_32_bytes[(sizeof(QMPA_DeviceInfo) == 32) ? 1 : -1];

/* Finds the USBKite devices (slow: a few seconds, the attached FTDI
 * devices restarted and identified at the same time) and rebuilds the
 * device table; *count is their number (0 on failure). */
QMPA_API int QMPA_enumerateAllDeviceInfo(unsigned int* count);

/* The index-th record in deviceId order. */
QMPA_API int QMPA_getDeviceInfo(unsigned int index, QMPA_DeviceInfo* info);

/* The first min(*count, number of devices) records; *count (the capacity of
 * infos) is not changed. */
QMPA_API int QMPA_getAllDeviceInfo(QMPA_DeviceInfo* infos, unsigned int* count);

/* Bytes the reader requests per read, from a time in ms (409 to 31744 bytes,
 * default 2048 = 50 ms); holds for devices opened afterwards, until the next
 * enumeration. */
QMPA_API int QMPA_setAcquisitionTimeToRead(const QMPA_DeviceInfo* info, unsigned int milliseconds);

/* Opens the device and starts its stream; handles are 0, 1, 2, ... and never
 * reused. A device already open fails after 2 s with QMPA_ERROR_ALREADY_OPEN. */
QMPA_API int QMPA_open(const QMPA_DeviceInfo* info, int* handle);

/* Stops the stream and closes the device; what is buffered stays readable. */
QMPA_API int QMPA_close(int handle);

/* Moves up to *count of the oldest samples (3 floats each) into samples;
 * *count becomes the number moved. */
QMPA_API int QMPA_getSamples(int handle, float* samples, unsigned int* count);

/* The number of buffered samples. */
QMPA_API int QMPA_getSampleCount(int handle, unsigned int* count);

/* The oldest pending status code, QMPA_STATUS_NONE when none is pending. */
QMPA_API int QMPA_getStatus(int handle, int* status);

/* Status counter 0 (always 0) or 1 (extractions that discarded bytes). */
QMPA_API int QMPA_getStatusValue(int handle, int index, int* value);

#ifdef __cplusplus
}
#endif

#endif /* QUILLMETERPA_H */
