// The writer of the comma-separated export files (time, spectrum and strip
// exports): every code point up to 255 is written as one byte (others as
// "?"), numbers in the "C" locale in the stream's default form (six
// significant digits), lines ended by CR LF and flushed one by one. A write
// that fails is remembered, so the caller can tell the user instead of
// leaving a silently shortened file.
//
//   kvo::ExportTextWriter lWriter;
//   if (!lWriter.open(lPath)) ...;                      // cannot be created
//   lWriter << L"Sample Index" << kvo::sExportSeparator << 1.5f;
//   lWriter.endLine();
//   if (!lWriter.close()) ...;                          // a write failed
//
// One thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvo {

// The field separator of the export files.
extern const wchar_t* const sExportSeparator;

// A text field (a serial number) safe in a comma-separated file a
// spreadsheet opens: a leading =, +, - or @ is preceded by an apostrophe;
// commas, quotes and line breaks become blanks.
std::wstring neutralizeCsvField(const std::wstring& pText);

class ExportTextWriter {
 public:
  ExportTextWriter() = default;
  ~ExportTextWriter();
  ExportTextWriter(const ExportTextWriter&) = delete;
  ExportTextWriter& operator=(const ExportTextWriter&) = delete;

  // Creates or truncates the file; false when it cannot be opened.
  bool open(const std::wstring& pPath);
  bool isOpen() const { return mFile != nullptr; }
  // No write has failed so far.
  bool good() const { return !mFailed; }
  // Writes what is pending and closes; false when any write failed.
  bool close();

  ExportTextWriter& operator<<(const std::wstring& pText);
  ExportTextWriter& operator<<(const wchar_t* pText);
  ExportTextWriter& operator<<(wchar_t pCharacter);
  ExportTextWriter& operator<<(float pValue);
  ExportTextWriter& operator<<(double pValue);
  ExportTextWriter& operator<<(std::uint32_t pValue);
  // CR LF, then the line reaches the file.
  void endLine();

  // The bytes of a text: one per code point up to 255, "?" for others.
  static std::string toBytes(const std::wstring& pText);
  // A number as the "C" locale's default stream form writes it.
  static std::string formatNumber(double pValue);

 private:
  std::FILE* mFile = nullptr;
  std::string mLine;
  bool mFailed = false;
};

}  // namespace kvo
