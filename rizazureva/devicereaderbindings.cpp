// Where the device classes meet the concrete readers and the recording-file
// header. Until the recording-file reader is linked in, no recording reader
// is created and no recording header can be read.
#include "rizazureva/devicereader.h"

#include "rizazureva/exceptions.h"
#include "rizazureva/log.h"
#include "rizazureva/quillmeterheader.h"
#include "rizazureva/usbreader.h"

#include <boost/make_shared.hpp>
#include "rizazureva/recordingfile.h"

boost::shared_ptr<DeviceReader> createQuillmeterReader() { return boost::make_shared<QuillmeterReader>(); }

boost::shared_ptr<DeviceReader> createQuillmeterTCPIPReader() {
  KVO_LOG(10, L"Error: the TCP/IP reader is not available");
  return boost::shared_ptr<DeviceReader>();
}

boost::shared_ptr<DeviceReader> createFilePennixReader() {
  KVO_LOG(10, L"Error: the recording-file reader is not available");
  return boost::shared_ptr<DeviceReader>();
}

// The header's own failures (missing, foreign or truncated file) are logged
// with its message; a header without all three device records (legacy and
// version 1 and 2 files) is not usable either.
bool readRecordingHeaderWrapper(const std::wstring& pPath, QuillmeterHeaderWrapper& rWrapper) {
  QuillmeterHeaderWrapper lWrapper;
  try {
    PennixFileAcquisitionHeader lHeader(pPath);
    if (!lHeader.getHeaderWrapper(lWrapper) || !lWrapper.hasHeader() || !lWrapper.hasDeviceInfo() ||
        !lWrapper.hasCalibrationMatrix()) {
      KVO_LOG(10, L"Error: the recording " << pPath << L" (version " << lHeader.getVersion()
                                           << L") holds no device records.");
      return false;
    }
  } catch (const wruntime_error& e) {
    KVO_LOG(10, e.getMessage());
    return false;
  }
  rWrapper = lWrapper;
  return true;
}
