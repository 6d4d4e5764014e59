// Fetching a USB device's identification records over its FTDI converter,
// and the scope-bound open that borrows the handle of the device's reader.
#pragma once

#include <string>

class FTDISensorDevice;
class QuillmeterHeaderWrapper;

namespace kvo {

// Opens the converter by the device's FTDI serial number (3000 ms, or the
// open reader's handle), purges both queues, gives the CBUS restart pulse,
// waits 1250 ms and identifies at 921600 baud, once. False with the failure
// message in rMessage (for the caller to log and throw); the handle is closed
// again either way.
bool fetchUSBHeaderWrapper(FTDISensorDevice& rDevice, QuillmeterHeaderWrapper& rWrapper, std::wstring& rMessage);

}  // namespace kvo
