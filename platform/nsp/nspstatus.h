// Status codes of the signal-processing layer.
#pragma once

typedef int NSPStatus;

enum NSPStatusCode : int {
  NSP_StsOk = 0,
  NSP_StsBadArg = -5,
};
