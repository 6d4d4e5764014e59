/*
 * Follows a recording from its path to its file header, then its records, then the device header
 * inside them. It returns the records only if the part number found there is in a fixed table.
 * Each step needs the result of the one before, so the first failure throws and ends the chain.
 */
#include "analyzer/recordingcheck.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/foundation/exceptions.h"

#include <wx/intl.h>
#include <wx/string.h>

#include <algorithm>
#include <array>

namespace kvo {

namespace {

const std::array<const char*, 11> sAcceptedPartNumbers{{
    "73866911", "73864168",              // Quillmeter 2g
    "73864097", "73864126", "62795171",  // Quillmeter 5g
    "73864115", "73864143", "62795194",  // Quillmeter 18g
    "73864209", "73864185", "73864192",  // Quillmeter 3 2g, 3 5g, 3 18g
}};

}  // namespace

bool isAcceptedRecordingPartNumber(const std::string& pPartNumber) {
  // The whole string is compared exactly, so "73866911" passes while the same digits with a
  // trailing blank do not.
  return std::find(sAcceptedPartNumbers.begin(), sAcceptedPartNumbers.end(), pPartNumber) !=
         sAcceptedPartNumbers.end();
}

QuillmeterHeaderWrapper readAcceptedRecordingHeader(const std::wstring& pPath) {
  const PennixFileAcquisitionHeader lFileHeader(pPath);
  QuillmeterHeaderWrapper lRecords;
  if (!lFileHeader.getHeaderWrapper(lRecords)) throw wruntime_error(_("Invalid format!").ToStdWstring());
  QuillmeterHeader lHeader;
  if (!lRecords.getHeader(lHeader)) throw wruntime_error(_("The file has an invalid format!").ToStdWstring());
  if (!isAcceptedRecordingPartNumber(lHeader.getFWPartNumber()))
    throw wruntime_error(
        _("The file has an invalid format, please assure that you acquired the file using a Quillmeter.")
            .ToStdWstring());
  return lRecords;
}

}  // namespace kvo
