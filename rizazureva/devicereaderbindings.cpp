// Where the device classes meet the concrete readers and the recording-file
// header. Until those are linked in, no reader is created and no recording
// header can be read.
#include "rizazureva/devicereader.h"

#include "rizazureva/log.h"
#include "rizazureva/quillmeterheader.h"

boost::shared_ptr<DeviceReader> createQuillmeterReader() {
  KVO_LOG(10, L"Error: the USB reader is not available");
  return boost::shared_ptr<DeviceReader>();
}

boost::shared_ptr<DeviceReader> createQuillmeterTCPIPReader() {
  KVO_LOG(10, L"Error: the TCP/IP reader is not available");
  return boost::shared_ptr<DeviceReader>();
}

boost::shared_ptr<DeviceReader> createFilePennixReader() {
  KVO_LOG(10, L"Error: the recording-file reader is not available");
  return boost::shared_ptr<DeviceReader>();
}

bool readRecordingHeaderWrapper(const std::wstring& pPath, QuillmeterHeaderWrapper& /*rWrapper*/) {
  KVO_LOG(10, L"Error: recording headers cannot be read yet: " << pPath);
  return false;
}
