/*
 * A client of the installed library: only <quillmeterpa.h> and what
 * pkg-config names. Enumerates the simulated USBKite of QM_SIM_DEVICES,
 * opens it, reads samples and closes it; exit status 0 when all went well.
 */
#include <quillmeterpa.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static int fail(const char* pWhat, int pRc) {
  fprintf(stderr, "installed client: %s returned %d\n", pWhat, pRc);
  return 1;
}

int main(void) {
  QMPA_DeviceInfo lInfo;
  static float sSamples[3 * 1024];
  unsigned int lCount = 0, lTries;
  int lHandle = -1, lRc;
  const struct timespec lPause = {0, 20000000};

  if ((lRc = QMPA_enumerateAllDeviceInfo(&lCount)) != QMPA_OK) return fail("QMPA_enumerateAllDeviceInfo", lRc);
  if (lCount != 1) return fail("the device count", (int)lCount);
  if ((lRc = QMPA_getDeviceInfo(0, &lInfo)) != QMPA_OK) return fail("QMPA_getDeviceInfo", lRc);
  if (memcmp(lInfo.identification, "USBKite", 7) != 0) return fail("the identification check", -1);
  if ((lRc = QMPA_open(&lInfo, &lHandle)) != QMPA_OK) return fail("QMPA_open", lRc);
  lCount = 0;
  for (lTries = 0; lTries < 250 && lCount < 1024; ++lTries) {
    if ((lRc = QMPA_getSampleCount(lHandle, &lCount)) != QMPA_OK) return fail("QMPA_getSampleCount", lRc);
    nanosleep(&lPause, NULL);
  }
  lCount = 1024;
  if ((lRc = QMPA_getSamples(lHandle, sSamples, &lCount)) != QMPA_OK) return fail("QMPA_getSamples", lRc);
  if (lCount != 1024) return fail("the samples read", (int)lCount);
  if ((lRc = QMPA_close(lHandle)) != QMPA_OK) return fail("QMPA_close", lRc);
  printf("installed client: read %u samples from one device\n", lCount);
  return 0;
}
