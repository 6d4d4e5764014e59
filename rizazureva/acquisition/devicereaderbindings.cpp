// Where the device classes meet the concrete readers and the recording-file
// header.
#include "rizazureva/acquisition/devicereader.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/acquisition/tcpipreader.h"
#include "rizazureva/acquisition/usbreader.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"

#include <boost/make_shared.hpp>

boost::shared_ptr<DeviceReader> createQuillmeterReader() { return boost::make_shared<QuillmeterReader>(); }

boost::shared_ptr<DeviceReader> createQuillmeterTCPIPReader() { return boost::make_shared<QuillmeterTCPIPReader>(); }

boost::shared_ptr<DeviceReader> createFilePennixReader() { return boost::make_shared<FilePennixReader>(); }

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
