// The checks a recording file passes before the analyzer replays it: a
// readable header with the device's records, recorded by one of the
// Quillmeter models (not a Trimwell, not a High Temp sensor).
//
//   try {
//     const QuillmeterHeaderWrapper lRecords = kvo::readAcceptedRecordingHeader(lPath);
//     lDevice->initFromPennixHeaderWrapper(lRecords);
//   } catch (const wruntime_error& rError) { show(rError.getMessage()); }
#pragma once

#include "rizazureva/devices/quillmeterheader.h"

#include <string>

namespace kvo {

// The firmware part numbers (8 characters) whose recordings are opened: the
// eleven codes of the models "Quillmeter 2g", "5g", "18g", "3 2g", "3 5g" and
// "3 18g".
bool isAcceptedRecordingPartNumber(const std::string& pPartNumber);

// The records of the recording at pPath. Throws wruntime_error with the
// header reader's text, or the translated "Invalid format!" (no records),
// "The file has an invalid format!" (no device header) or the refusal of a
// part number not accepted.
QuillmeterHeaderWrapper readAcceptedRecordingHeader(const std::wstring& pPath);

}  // namespace kvo
