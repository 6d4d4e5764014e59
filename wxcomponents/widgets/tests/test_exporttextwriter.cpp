/*
 * Writes small export files and compares them byte by byte, which pins down the encoding, number
 * format and line ends. A writer is opened, filled with << and endLine, and then closed or
 * abandoned. A file already at the path changes only when close succeeds, and after a failure the
 * writer keeps the reason. The last test covers the cleaning of a single field's text.
 */
#include "wxcomponents/widgets/exporttextwriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps the CR and LF pairs as they are. A file that can't be opened gives an empty
// string.
std::string readBytes(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ExportTextWriter, WritesOneBytePerCodePointClassicNumbersAndCrLf) {
  const std::string lPath = "exportwriter.txt";
  kvo::ExportTextWriter lWriter;
  ASSERT_TRUE(lWriter.open(L"exportwriter.txt"));
  // Characters below 256 become the byte of the same value, such as b2 and b5. The euro sign is
  // 20ac, does not fit, and becomes a question mark.
  lWriter << L"m/s\u00b2 \u00b5m \u20ac" << kvo::sExportSeparator << 1024.0f << kvo::sExportSeparator << 0.1f;
  lWriter.endLine();
  // Floating-point numbers get six significant digits, so 1234567 turns into 1.23457e+06, while
  // integers are written in full.
  lWriter << 1234567.0 << kvo::sExportSeparator << 1.5e-7 << kvo::sExportSeparator << std::uint32_t(4294967295u);
  lWriter.endLine();
  EXPECT_TRUE(lWriter.close());
  EXPECT_EQ(readBytes(lPath), "m/s\xb2 \xb5m ?, 1024, 0.1\r\n1.23457e+06, 1.5e-07, 4294967295\r\n");
}

TEST(ExportTextWriter, NumbersIgnoreTheGlobalLocale) {
  std::locale lBefore = std::locale::global(std::locale::classic());
  try {
    // The constructor throws if the system doesn't have this locale. German formatting would use a
    // comma as the decimal sign.
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no German locale installed";
  }
  EXPECT_EQ(kvo::ExportTextWriter::formatNumber(12345.5), "12345.5");
  // The global locale outlives the test, so it is put back for those that follow.
  std::locale::global(lBefore);
}

// The file the user chose to overwrite stays as it was, through the close
// and when the export is dropped, until a close that succeeds.
TEST(ExportTextWriter, AFailedOrDroppedExportKeepsTheOldFile) {
  const std::string lPath = "exportwriter-old.txt";
  std::ofstream(lPath, std::ios::binary) << "old export";
  {
    kvo::ExportTextWriter lWriter;
    ASSERT_TRUE(lWriter.open(L"exportwriter-old.txt"));
    lWriter << L"line";
    lWriter.endLine();
    EXPECT_EQ(readBytes(lPath), "old export");
    lWriter.abandon();
  }
  EXPECT_EQ(readBytes(lPath), "old export");
  kvo::ExportTextWriter lWriter;
  ASSERT_TRUE(lWriter.open(L"exportwriter-old.txt"));
  lWriter << L"line";
  lWriter.endLine();
  // Set after the text was handed to the writer, so the simulated full disk strikes in close. It
  // stays active until cleared and would otherwise hit later writes.
  kvo::setFileWriteFault(kvo::FileWriteStep::sWrite, ENOSPC);
  EXPECT_FALSE(lWriter.close());
  kvo::clearFileWriteFault();
  EXPECT_FALSE(lWriter.good());
  EXPECT_EQ(lWriter.failure().mReason, L"No space left on device");
  EXPECT_EQ(readBytes(lPath), "old export");
}

TEST(ExportTextWriter, AFileThatCannotBeCreatedIsRefused) {
  kvo::ExportTextWriter lWriter;
  EXPECT_FALSE(lWriter.open(L"/nonexistent-folder/export.txt"));
  EXPECT_FALSE(lWriter.isOpen());
}

TEST(NeutralizeCsvField, FormulaStartsAndSeparatorsAreNeutralised) {
  // Spreadsheet programs take a field starting with =, +, - or @ for a formula, and the apostrophe
  // prevents that. Quotes, commas, CR and LF are each replaced by a space, so one CR and LF pair
  // leaves two.
  const std::pair<std::wstring, std::wstring> lRows[] = {{L"QM1234", L"QM1234"},
                                                         {L"=HYPERLINK(\"x\")", L"'=HYPERLINK( x )"},
                                                         {L"+1", L"'+1"},
                                                         {L"-2", L"'-2"},
                                                         {L"@A", L"'@A"},
                                                         {L"A,B\r\nC", L"A B  C"}};
  for (const auto& rRow : lRows) EXPECT_EQ(kvo::neutralizeCsvField(rRow.first), rRow.second);
}
