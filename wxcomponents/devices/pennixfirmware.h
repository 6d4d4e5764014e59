// The firmware the program carries for its USB sensors: a synthetic Intel
// HEX image (a placeholder, not device firmware) and the ten firmware part
// numbers it is meant for (placeholders taken from the device table).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kvo {

inline constexpr std::size_t sBuiltInPartNumberCount = 10;
const std::array<std::wstring, sBuiltInPartNumberCount>& getBuiltInFirmwarePartNumbers();
// Whole-text comparison with the list.
bool isBuiltInFirmwarePartNumber(const std::wstring& pPartNumber);

// The Intel HEX text, ending with the end-of-file record; its data carry the
// version marker "QMFW" followed by the version text.
const std::string& getBuiltInFirmwareImage();
// The version the image carries ("V3.3").
const std::wstring& getBuiltInFirmwareVersion();

// Major and minor number of a version text "V<major>.<minor>"; false for
// another form.
bool parseFirmwareVersion(const std::wstring& pVersion, unsigned& rMajor, unsigned& rMinor);
// True when pVersion parses and is older than pNewer.
bool isOlderFirmware(const std::wstring& pVersion, const std::wstring& pNewer);

}  // namespace kvo
