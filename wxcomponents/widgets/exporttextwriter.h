// The writer of the comma-separated export files (time, spectrum and strip
// exports): every code point up to 255 is written as one byte (others as
// "?"), numbers in the "C" locale in the stream's default form (six
// significant digits), lines ended by CR LF. The file is written whole or not
// at all (kvo::WholeFileWriter): the lines go into a temporary file beside it
// that replaces the file at close; a failed or abandoned export leaves a file
// the user chose to overwrite as it was. A failure is remembered with its
// file and reason, so the caller can tell the user.
//
//   kvo::ExportTextWriter lWriter;
//   if (!lWriter.open(lPath)) ... lWriter.failure();    // cannot be created
//   lWriter << L"Sample Index" << kvo::sExportSeparator << 1.5f;
//   lWriter.endLine();
//   if (!lWriter.close()) ... lWriter.failure();        // a step failed: nothing written
//   // lWriter.abandon() (or destruction before close) drops the export
//
// One thread at a time.
#pragma once

#include "rizazureva/foundation/wholefile.h"

#include <cstdint>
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
  ExportTextWriter(const ExportTextWriter&) = delete;
  ExportTextWriter& operator=(const ExportTextWriter&) = delete;

  // Starts the file (its temporary file); false when it cannot be made.
  bool open(const std::wstring& pPath);
  bool isOpen() const { return mFile.isOpen(); }
  // No write has failed so far.
  bool good() const { return !mFailed; }
  // Writes what is pending and puts the file in place; false when any step
  // failed (the file as it was is kept).
  bool close();
  // Drops what was written: the file as it was is kept.
  void abandon();
  // The failure of open or close (or of a write before them).
  const FileWriteFailure& failure() const { return mFile.failure(); }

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
  WholeFileWriter mFile;
  std::string mLine;
  bool mFailed = false;
};

}  // namespace kvo
