/*
 * Builds each line of an export as bytes in memory and passes it to the file when the line ends. A
 * failed step sets a flag that stays set until the next open, so callers can stream a whole export
 * without checking and learn the outcome from close. Close then either commits the file or
 * abandons it.
 */
#include "wxcomponents/widgets/exporttextwriter.h"

#include "rizazureva/foundation/unicode.h"

#include <locale>
#include <sstream>

namespace kvo {

const wchar_t* const sExportSeparator = L", ";

std::wstring neutralizeCsvField(const std::wstring& pText) {
  std::wstring lText = pText;
  // Replacement comes first and keeps the length; the apostrophe is added after it. For example
  // "-5,2" becomes "'-5 2".
  for (wchar_t& rChar : lText)
    if (rChar == L',' || rChar == L'"' || rChar == L'\r' || rChar == L'\n') rChar = L' ';
  if (!lText.empty() && (lText[0] == L'=' || lText[0] == L'+' || lText[0] == L'-' || lText[0] == L'@'))
    lText.insert(lText.begin(), L'\'');
  return lText;
}

bool ExportTextWriter::open(const std::wstring& pPath) {
  // A writer can be reused: an export still open is dropped with its pending line before the
  // failure flag is cleared.
  abandon();
  mFailed = false;
  if (mFile.open(pPath)) return true;
  mFailed = true;
  return false;
}

bool ExportTextWriter::close() {
  // With no file open the flag alone answers: false after a failed open or a failed close, true
  // when nothing was ever started.
  if (!mFile.isOpen()) return !mFailed;
  // A last line not ended by endLine is still written, without a line break.
  if (!mLine.empty()) {
    if (!mFile.write(mLine)) mFailed = true;
    mLine.clear();
  }
  // One failed write anywhere gives up the whole file, since a commit would put an incomplete
  // export in place of the old one.
  if (mFailed) {
    mFile.abandon();
    return false;
  }
  if (!mFile.commit()) mFailed = true;
  return !mFailed;
}

void ExportTextWriter::abandon() {
  mFile.abandon();
  mLine.clear();
}

ExportTextWriter& ExportTextWriter::operator<<(const std::wstring& pText) {
  mLine += toBytes(pText);
  return *this;
}

ExportTextWriter& ExportTextWriter::operator<<(const wchar_t* pText) { return *this << std::wstring(pText); }

ExportTextWriter& ExportTextWriter::operator<<(wchar_t pCharacter) { return *this << std::wstring(1, pCharacter); }

ExportTextWriter& ExportTextWriter::operator<<(float pValue) {
  mLine += formatNumber(static_cast<double>(pValue));
  return *this;
}

ExportTextWriter& ExportTextWriter::operator<<(double pValue) {
  mLine += formatNumber(pValue);
  return *this;
}

ExportTextWriter& ExportTextWriter::operator<<(std::uint32_t pValue) {
  mLine += std::to_string(pValue);
  return *this;
}

void ExportTextWriter::endLine() {
  mLine += "\r\n";
  // The line is cleared even when the write fails, so the buffer does not grow through the rest of
  // a failed export.
  if (!mFile.isOpen() || !mFile.write(mLine)) mFailed = true;
  mLine.clear();
}

std::string ExportTextWriter::toBytes(const std::wstring& pText) {
  std::string lBytes;
  lBytes.reserve(pText.size());
  for (const wchar_t c : pText)
    lBytes += static_cast<std::uint32_t>(c) <= 255u ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
  return lBytes;
}

std::string ExportTextWriter::formatNumber(double pValue) {
  std::ostringstream lStream;
  // Keeps the decimal point a "." whatever the global locale; a decimal comma would split one
  // number into two fields.
  lStream.imbue(std::locale::classic());
  lStream << pValue;
  return lStream.str();
}

}  // namespace kvo
