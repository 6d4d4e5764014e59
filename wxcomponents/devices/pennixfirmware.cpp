/*
 * Builds an Intel HEX text from a computed byte pattern on first use and serves it with its
 * version and the part numbers it applies to. The marker inside the image and the version getter
 * both start from sVersionText, so they change together. Version texts are compared as number
 * pairs, with parseFirmwareVersion deciding first whether each can be read.
 */
#include "wxcomponents/devices/pennixfirmware.h"

#include <cstdio>
#include <cwctype>

namespace kvo {
namespace {

const char sVersionText[] = "V3.3";
const unsigned sDataRecords = 64;

// The checksum is the two's complement of the low byte of the sum, so the bytes of a record add up
// to 0 modulo 256. The end record sums to 1, which gives FF and the line ":00000001FF". The
// address must fit 16 bits: the text keeps only four digits of it.
std::string hexRecord(unsigned pAddress, unsigned pType, const std::vector<unsigned char>& pData) {
  unsigned lSum = static_cast<unsigned>(pData.size()) + (pAddress >> 8) + (pAddress & 0xFFu) + pType;
  char lText[16];
  std::snprintf(lText, sizeof(lText), ":%02X%04X%02X", static_cast<unsigned>(pData.size()), pAddress & 0xFFFFu, pType);
  std::string lLine = lText;
  for (unsigned char b : pData) {
    std::snprintf(lText, sizeof(lText), "%02X", b);
    lLine += lText;
    lSum += b;
  }
  std::snprintf(lText, sizeof(lText), "%02X", (0x100u - (lSum & 0xFFu)) & 0xFFu);
  return lLine + lText + "\n";
}

std::string buildImage() {
  std::string lImage;
  for (unsigned r = 0; r < sDataRecords; ++r) {
    std::vector<unsigned char> lData(16);
    for (unsigned j = 0; j < 16; ++j) lData[j] = static_cast<unsigned char>((r * 16 + j) * 7 + 3);
    if (r == 0) {
      // The eight marker characters replace bytes 0 to 7 of the first record; a marker longer than
      // 16 would run past lData.
      const std::string lMarker = std::string("QMFW") + sVersionText;
      for (std::size_t j = 0; j < lMarker.size(); ++j) lData[j] = static_cast<unsigned char>(lMarker[j]);
    }
    lImage += hexRecord(r * 16, 0x00, lData);
  }
  return lImage + hexRecord(0, 0x01, {});
}

}  // namespace

const std::array<std::wstring, sBuiltInPartNumberCount>& getBuiltInFirmwarePartNumbers() {
  static const std::array<std::wstring, sBuiltInPartNumberCount> sPartNumbers = {
      L"73864209", L"73864185", L"73864192", L"73864126", L"73864143",
      L"73864168", L"73864097", L"73866911", L"73864115", L"73864154"};
  return sPartNumbers;
}

bool isBuiltInFirmwarePartNumber(const std::wstring& pPartNumber) {
  for (const std::wstring& lEntry : getBuiltInFirmwarePartNumbers())
    if (lEntry == pPartNumber) return true;
  return false;
}

const std::string& getBuiltInFirmwareImage() {
  static const std::string sImage = buildImage();
  return sImage;
}

const std::wstring& getBuiltInFirmwareVersion() {
  static const std::wstring sVersion(sVersionText, sVersionText + sizeof(sVersionText) - 1);
  return sVersion;
}

bool parseFirmwareVersion(const std::wstring& pVersion, unsigned& rMajor, unsigned& rMinor) {
  unsigned lMajor = 0;
  unsigned lMinor = 0;
  std::size_t i = 0;
  if (pVersion.size() < 4 || (pVersion[0] != L'V' && pVersion[0] != L'v')) return false;
  for (i = 1; i < pVersion.size() && std::iswdigit(pVersion[i]); ++i) lMajor = lMajor * 10 + (pVersion[i] - L'0');
  if (i == 1 || i >= pVersion.size() || pVersion[i] != L'.') return false;
  const std::size_t lMinorStart = ++i;
  for (; i < pVersion.size() && std::iswdigit(pVersion[i]); ++i) lMinor = lMinor * 10 + (pVersion[i] - L'0');
  if (i == lMinorStart) return false;
  // Written only after the checks have passed, so a failed parse leaves the caller's values
  // untouched.
  rMajor = lMajor;
  rMinor = lMinor;
  return true;
}

bool isOlderFirmware(const std::wstring& pVersion, const std::wstring& pNewer) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!parseFirmwareVersion(pVersion, a, b) || !parseFirmwareVersion(pNewer, c, d)) return false;
  // Numbers are compared, not text: V3.9 is older than V3.10.
  return a < c || (a == c && b < d);
}

}  // namespace kvo
