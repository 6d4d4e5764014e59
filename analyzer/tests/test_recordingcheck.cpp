/*
 * Checks which recordings the analyzer takes. kvo::isAcceptedRecordingPartNumber decides by part
 * number, and kvo::readAcceptedRecordingHeader reads a file's device records or throws a
 * wruntime_error whose text tells the user why not. The tests build their files in an
 * apptest::RecordingFolder and compare the refusal texts in full, so a changed wording fails here.
 */
#include "analyzer/recordingcheck.h"

#include "recordings.h"

#include "rizazureva/devices/devicetables.h"
#include "rizazureva/foundation/exceptions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RecordingCheck, AcceptsTheSixQuillmeterModelsOnly) {
  const std::set<std::wstring> lModels{L"Quillmeter 2g",   L"Quillmeter 5g",   L"Quillmeter 18g",
                                       L"Quillmeter 3 2g", L"Quillmeter 3 5g", L"Quillmeter 3 18g"};
  // The expectation comes from the device table's model names, so a part code added there under
  // one of the six names must be accepted as well. Several codes share a model: 11 codes for 6
  // names.
  int lAccepted = 0;
  for (const std::wstring& rCode : kvo::getPartCodes()) {
    const std::string lCode(rCode.begin(), rCode.end());
    const bool lExpected = lModels.count(kvo::getModelName(rCode)) > 0;
    EXPECT_EQ(lExpected, kvo::isAcceptedRecordingPartNumber(lCode)) << lCode;
    lAccepted += lExpected ? 1 : 0;
  }
  // Guards the loop itself: with an empty table or renamed models it would pass without a single
  // accepted code.
  EXPECT_EQ(11, lAccepted);
  EXPECT_FALSE(kvo::isAcceptedRecordingPartNumber("73864130"));  // Trimwell
  EXPECT_FALSE(kvo::isAcceptedRecordingPartNumber("73864154"));  // High Temp 5g
  EXPECT_FALSE(kvo::isAcceptedRecordingPartNumber(""));
  // Eight characters like a real part number, but the last is a NUL: the right length alone is not
  // enough.
  EXPECT_FALSE(kvo::isAcceptedRecordingPartNumber(std::string("7386420", 7) + '\0'));
}

TEST(RecordingCheck, GivesTheRecordsOfAQuillmeterRecording) {
  apptest::RecordingFolder lFolder;
  const QuillmeterHeaderWrapper lRecords =
      kvo::readAcceptedRecordingHeader(lFolder.recording("ok.qma", "73864185", "QM0000777"));
  QuillmeterHeader lHeader;
  ASSERT_TRUE(lRecords.getHeader(lHeader));
  EXPECT_EQ("73864185", lHeader.getFWPartNumber());
  DeviceInfo lInfo;
  ASSERT_TRUE(lRecords.getDeviceInfo(lInfo));
  // Position 0 means that the field begins with the serial number; characters after it are
  // allowed.
  EXPECT_EQ(0u, lInfo.getField(DeviceInfo::eSerialNumber).find("QM0000777"));
}

// Turns the outcome into a text to compare. "<accepted>" equals none of the expected texts, so a
// file taken by mistake fails its case. Exceptions of other types pass through and fail the test.
std::wstring refusalOf(const std::wstring& pPath) {
  try {
    kvo::readAcceptedRecordingHeader(pPath);
  } catch (const wruntime_error& rError) {
    return rError.getMessage();
  }
  return L"<accepted>";
}

TEST(RecordingCheck, RefusesEachBadFileWithItsText) {
  apptest::RecordingFolder lFolder;
  const std::wstring lMissing = lFolder.path("missing.qma");
  // Foreign content of some length and a file of only four bytes must end in the same text.
  const std::wstring lForeign = lFolder.file("foreign.txt", std::vector<unsigned char>(500, 'a'));
  const std::wstring lTruncated = lFolder.file("short.qma", {0x89, 'Q', 'M', 0x0D});
  struct Case {
    std::wstring mPath;
    std::wstring mText;
  } lCases[] = {
      {lMissing, L"Cannot open the file '" + lMissing + L"'."},
      {lFolder.folder(), lFolder.folder() + L" is a directory and not a file!"},
      {lForeign, L"The file '" + lForeign + L"' has not a valid format."},
      {lTruncated, L"The file '" + lTruncated + L"' has not a valid format."},
      // A legacy recording carries no device records.
      {lFolder.legacy("legacy.qma"), L"The file has an invalid format!"},
      {lFolder.recording("trimwell.qma", "73864130"),
       L"The file has an invalid format, please assure that you acquired the file using a Quillmeter."},
      {lFolder.recording("hitemp.qma", "73864154"),
       L"The file has an invalid format, please assure that you acquired the file using a Quillmeter."},
      {lFolder.recording("unknown.qma", "12345678"),
       L"The file has an invalid format, please assure that you acquired the file using a Quillmeter."},
  };
  for (const Case& rCase : lCases) EXPECT_EQ(rCase.mText, refusalOf(rCase.mPath)) << rCase.mPath;
}

}  // namespace
