/* A driver library with only part of the D2XX entry points. */
#include "platform/ftd2xx/ftd2xx_types.h"

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs) {
  if (lpdwNumDevs) *lpdwNumDevs = 0;
  return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE ftHandle) {
  (void)ftHandle;
  return FT_OK;
}
