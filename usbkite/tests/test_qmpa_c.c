/*
 * The C interface of libquillmeterpa as a C client sees it, on simulated
 * USBKite sensors (QM_SIM_DEVICES names the device file it writes).
 *
 *   test_qmpa_c              the whole client road with the error codes
 *   test_qmpa_c --no-driver  run without the FTDI driver library
 */
#define _DEFAULT_SOURCE /* usleep, mkstemp, setenv, M_PI in strict C99 */

#include "usbkite/quillmeterpa.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int sFailures = 0;

#define CHECK(cond)                                                    \
  do {                                                                 \
    if (!(cond)) {                                                     \
      fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #cond); \
      ++sFailures;                                                     \
    }                                                                  \
  } while (0)

#define CHECK_RC(expected, call)                                                              \
  do {                                                                                        \
    int lRc_ = (call);                                                                        \
    if (lRc_ != (expected)) {                                                                 \
      fprintf(stderr, "%s:%d: %s returned %d, expected %d\n", __FILE__, __LINE__, #call, lRc_, \
              (int)(expected));                                                               \
      ++sFailures;                                                                            \
    }                                                                                         \
  } while (0)

static double now(void) {
  struct timespec lTime;
  clock_gettime(CLOCK_MONOTONIC, &lTime);
  return (double)lTime.tv_sec + lTime.tv_nsec / 1e9;
}

static void sleepMs(unsigned pMs) { usleep(pMs * 1000u); }

/* Every handle-based call with that handle returns pExpected. */
static void checkHandleCalls(int pHandle, int pExpected) {
  float lSamples[3 * 4];
  unsigned int lCount = 4;
  int lValue = 0;
  CHECK_RC(pExpected, QMPA_close(pHandle));
  CHECK_RC(pExpected, QMPA_getSamples(pHandle, lSamples, &lCount));
  CHECK_RC(pExpected, QMPA_getSampleCount(pHandle, &lCount));
  CHECK_RC(pExpected, QMPA_getStatus(pHandle, &lValue));
  CHECK_RC(pExpected, QMPA_getStatusValue(pHandle, 0, &lValue));
}

static int noDriver(void) {
  QMPA_DeviceInfo lInfo;
  unsigned int lCount = 7;
  int lHandle = -1;
  memset(&lInfo, 0, sizeof(lInfo));
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_enumerateAllDeviceInfo(&lCount));
  CHECK(lCount == 0);
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_getDeviceInfo(0, &lInfo));
  lCount = 1;
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_getAllDeviceInfo(&lInfo, &lCount));
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_setAcquisitionTimeToRead(&lInfo, 50));
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_open(&lInfo, &lHandle));
  CHECK(lHandle == -1);
  checkHandleCalls(0, QMPA_ERROR_COMMUNICATION);
  return sFailures == 0 ? 0 : 1;
}

/* Mean and amplitude at pFrequency of one axis of interleaved samples. */
static void sineFit(const float* pSamples, unsigned pCount, int pAxis, double pFrequency, double* rMean,
                    double* rAmplitude) {
  double lSum = 0, lSin = 0, lCos = 0;
  unsigned i;
  for (i = 0; i < pCount; ++i) {
    const double v = pSamples[3 * i + pAxis];
    const double w = 2.0 * M_PI * pFrequency * i / 8192.0;
    lSum += v;
    lSin += v * sin(w);
    lCos += v * cos(w);
  }
  *rMean = lSum / pCount;
  lSin *= 2.0 / pCount;
  lCos *= 2.0 / pCount;
  *rAmplitude = sqrt(lSin * lSin + lCos * lCos);
}

/* Waits until the device has buffered pCount samples (at most pMs). */
static int waitForSamples(int pHandle, unsigned pCount, unsigned pMs) {
  const double lEnd = now() + pMs / 1000.0;
  unsigned int lCount = 0;
  while (now() < lEnd) {
    if (QMPA_getSampleCount(pHandle, &lCount) != QMPA_OK) return 0;
    if (lCount >= pCount) return 1;
    sleepMs(20);
  }
  return 0;
}

static int waitForStatus(int pHandle, int pStatus, unsigned pMs) {
  const double lEnd = now() + pMs / 1000.0;
  int lStatus = QMPA_STATUS_NONE;
  while (now() < lEnd) {
    if (QMPA_getStatus(pHandle, &lStatus) != QMPA_OK) return 0;
    if (lStatus == pStatus) return 1;
    sleepMs(50);
  }
  return 0;
}

static char sDeviceFile[64];

static void writeDeviceFile(void) {
  FILE* lFile;
  int lFd;
  strcpy(sDeviceFile, "/tmp/qmpa-c-XXXXXX");
  lFd = mkstemp(sDeviceFile);
  CHECK(lFd >= 0);
  if (lFd >= 0) close(lFd);
  lFile = fopen(sDeviceFile, "w");
  CHECK(lFile != NULL);
  if (!lFile) return;
  /* Bus order differs from device-id order; a Quillmeter and a busy USBKite
   * are not listed. The calibration is one a real device might carry: the
   * library must apply its matrix and offset to get the signal back. */
  fputs("[kite_c]\nmodel = usbkite\nserial_number = KITE-C\n"
        "calibration = 14F80440 050CFA80 02031020 01FF0000\n"
        "signal_x = 100 5 0\nsignal_y = 40 2 1\nsignal_z = 0 0 9.80665\n\n",
        lFile);
  fputs("[quill]\nmodel = quillmeter\n\n", lFile);
  fputs("[kite_a]\nmodel = usbkite\nserial_number = KITE-A\nfault = garbage_every_ms\nfault_ms = 200\n\n", lFile);
  fputs("[kite_busy]\nmodel = usbkite\nserial_number = KITE-0\nfault = busy\n\n", lFile);
  fputs("[kite_b]\nmodel = usbkite\nserial_number = KITE-B\nfirmware_part_number = 73864192\n"
        "fault = stop_after_ms\nfault_ms = 1500\n\n",
        lFile);
  fclose(lFile);
  setenv("QM_SIM_DEVICES", sDeviceFile, 1);
}

static int sameId(const QMPA_DeviceInfo* pInfo, const char* pSerial) {
  unsigned char lId[16];
  memset(lId, 0, sizeof(lId));
  memcpy(lId, pSerial, strlen(pSerial));
  return memcmp(pInfo->deviceId, lId, sizeof(lId)) == 0;
}

int main(int argc, char** argv) {
  QMPA_DeviceInfo lInfos[5], lInfo, lChanged;
  unsigned int lCount = 99, i;
  int lHandle = -1, lValue = -1, lStatus = -1;
  int lA = -1, lB = -1, lC = -1;
  double lStart, lOpenB = 0, lMean, lAmplitude;
  static float sSamples[3 * 8192];

  if (argc > 1 && strcmp(argv[1], "--no-driver") == 0) return noDriver();

  /* Before any enumeration. */
  memset(&lInfo, 0, sizeof(lInfo));
  CHECK_RC(QMPA_ERROR_INDEX_OUT_OF_BOUNDS, QMPA_getDeviceInfo(0, &lInfo));
  CHECK_RC(QMPA_ERROR_UNKNOWN_DEVICE_INFO, QMPA_open(&lInfo, &lHandle));
  CHECK(lHandle == -1);
  CHECK_RC(QMPA_ERROR_UNKNOWN_DEVICE_INFO, QMPA_setAcquisitionTimeToRead(&lInfo, 50));
  checkHandleCalls(0, QMPA_ERROR_INVALID_HANDLE);

  writeDeviceFile();
  CHECK_RC(QMPA_OK, QMPA_enumerateAllDeviceInfo(&lCount));
  CHECK(lCount == 3);
  if (lCount != 3) {
    fprintf(stderr, "enumeration found %u devices; stopping\n", lCount);
    remove(sDeviceFile);
    return 1;
  }

  /* Records in device-id order, whatever the bus order. */
  memset(lInfos, 0xEE, sizeof(lInfos));
  lCount = 5;
  CHECK_RC(QMPA_OK, QMPA_getAllDeviceInfo(lInfos, &lCount));
  CHECK(lCount == 5);
  CHECK(sameId(&lInfos[0], "KITE-A"));
  CHECK(sameId(&lInfos[1], "KITE-B"));
  CHECK(sameId(&lInfos[2], "KITE-C"));
  CHECK(lInfos[3].firmwarePartNumber[0] == (char)0xEE && lInfos[4].deviceId[15] == 0xEE);
  for (i = 0; i < 3; ++i) {
    CHECK(memcmp(lInfos[i].identification, "USBKite", 7) == 0);
    CHECK_RC(QMPA_OK, QMPA_getDeviceInfo(i, &lInfo));
    CHECK(memcmp(lInfo.deviceId, lInfos[i].deviceId, 16) == 0);
  }
  CHECK(memcmp(lInfos[0].firmwarePartNumber, "73864126", 8) == 0); /* the simulator's default */
  CHECK(memcmp(lInfos[1].firmwarePartNumber, "73864192", 8) == 0);
  lCount = 1;
  memset(&lInfo, 0xEE, sizeof(lInfo));
  CHECK_RC(QMPA_OK, QMPA_getAllDeviceInfo(&lInfo, &lCount));
  CHECK(lCount == 1 && sameId(&lInfo, "KITE-A"));
  CHECK_RC(QMPA_ERROR_INDEX_OUT_OF_BOUNDS, QMPA_getDeviceInfo(3, &lInfo));
  CHECK_RC(QMPA_OK, QMPA_setAcquisitionTimeToRead(&lInfos[0], 20));

  /* A record found by its id whose part number is in no scale group: no
   * handle is consumed. */
  lChanged = lInfos[2];
  memcpy(lChanged.firmwarePartNumber, "12345678", 8);
  lHandle = -1;
  CHECK_RC(QMPA_ERROR_UNKNOWN, QMPA_open(&lChanged, &lHandle));
  CHECK(lHandle == -1);

  CHECK_RC(QMPA_OK, QMPA_open(&lInfos[0], &lA));
  CHECK_RC(QMPA_OK, QMPA_open(&lInfos[1], &lB));
  lOpenB = now();
  /* Other bytes than the id do not matter for the lookup. */
  lChanged = lInfos[2];
  memcpy(lChanged.identification, "xxxxxxx", 7);
  CHECK_RC(QMPA_OK, QMPA_open(&lChanged, &lC));
  CHECK(lA == 0 && lB == 1 && lC == 2);

  /* The same device again: refused after the 2 s open time-out. */
  lStart = now();
  lHandle = -1;
  CHECK_RC(QMPA_ERROR_ALREADY_OPEN, QMPA_open(&lInfos[2], &lHandle));
  CHECK(now() - lStart >= 1.9);
  CHECK(lHandle == -1);

  /* The configured signal, after the filter has settled. */
  CHECK(waitForSamples(lC, 8192, 5000));
  lCount = 8192;
  CHECK_RC(QMPA_OK, QMPA_getSamples(lC, sSamples, &lCount));
  CHECK(lCount == 8192);
  if (lCount == 8192) {
    sineFit(sSamples, lCount, 0, 100.0, &lMean, &lAmplitude);
    printf("x: mean %.4f amplitude %.4f\n", lMean, lAmplitude);
    CHECK(fabs(lAmplitude - 5.0) < 0.05);
    CHECK(fabs(lMean) < 0.05);
    sineFit(sSamples, lCount, 1, 40.0, &lMean, &lAmplitude);
    printf("y: mean %.4f amplitude %.4f\n", lMean, lAmplitude);
    CHECK(fabs(lAmplitude - 2.0) < 0.02);
    CHECK(fabs(lMean - 1.0) < 0.01);
    sineFit(sSamples, lCount, 2, 100.0, &lMean, &lAmplitude);
    printf("z: mean %.4f amplitude %.4f\n", lMean, lAmplitude);
    CHECK(fabs(lMean - 9.80665) < 0.098);
    CHECK(lAmplitude < 0.05);
  }
  lCount = 0;
  CHECK_RC(QMPA_OK, QMPA_getSamples(lC, sSamples, &lCount));
  CHECK(lCount == 0);
  CHECK_RC(QMPA_OK, QMPA_getStatus(lC, &lStatus));
  CHECK(lStatus == QMPA_STATUS_NONE);

  /* Garbage in the stream: synchronisation lost, counted in value 1. */
  CHECK(waitForStatus(lA, QMPA_STATUS_SYNC_LOST, 3000));
  CHECK_RC(QMPA_OK, QMPA_getStatusValue(lA, 1, &lValue));
  CHECK(lValue >= 1);
  CHECK_RC(QMPA_OK, QMPA_getStatusValue(lA, 0, &lValue));
  CHECK(lValue == 0);
  CHECK_RC(QMPA_ERROR_INDEX_OUT_OF_BOUNDS, QMPA_getStatusValue(lA, 2, &lValue));

  /* A stream that stops: no data for more than 5 s; the samples stay. */
  CHECK(waitForStatus(lB, QMPA_STATUS_NO_DATA, 12000));
  CHECK(now() - lOpenB >= 1.5 + 5.0);
  CHECK_RC(QMPA_OK, QMPA_getSampleCount(lB, &lCount));
  CHECK(lCount > 0);

  for (i = 0; i < 3; ++i) CHECK_RC(QMPA_OK, QMPA_close((int)i));
  /* Closed devices answer from their buffers; a second close fails. */
  CHECK_RC(QMPA_OK, QMPA_getSampleCount(lB, &lCount));
  CHECK(lCount > 0);
  CHECK_RC(QMPA_ERROR_COMMUNICATION, QMPA_close(lC));
  checkHandleCalls(7, QMPA_ERROR_INVALID_HANDLE);
  checkHandleCalls(-1, QMPA_ERROR_INVALID_HANDLE);

  /* After the close the record opens again, under a new handle. */
  CHECK_RC(QMPA_OK, QMPA_open(&lInfos[2], &lHandle));
  CHECK(lHandle == 3);
  CHECK_RC(QMPA_OK, QMPA_close(lHandle));

  remove(sDeviceFile);
  if (sFailures == 0) printf("all checks passed\n");
  return sFailures == 0 ? 0 : 1;
}
