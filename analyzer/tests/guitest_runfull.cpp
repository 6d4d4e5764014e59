// The program qmanalyzer with its user data folder on a file system of its
// own that fills up while it runs: the exit (close, Yes) tells that the
// last used setup could not be saved, with the file and the reason, ends
// with 0 and leaves the setup of the session before whole, so the next
// start brings its page back. Skipped where the test may not mount a file
// system (no privilege for a mount namespace).
#include "runsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace {

using runtest::ProgramRun;
using testing::HasSubstr;

const char* const sSensor =
    "[first]\nftdi_serial = QMFULL01\nserial_number = KV-S-FULL01\nfirmware_part_number = 73864185\n"
    "version = V3.3\n";

std::size_t countOf(const std::string& pText, const std::string& pPart) {
  std::size_t lCount = 0;
  for (std::size_t lAt = pText.find(pPart); lAt != std::string::npos; lAt = pText.find(pPart, lAt + 1)) ++lCount;
  return lCount;
}

bool holdsTemporaryFile(const std::string& pFolder) {
  for (const auto& rEntry : boost::filesystem::directory_iterator(pFolder))
    if (rEntry.path().extension() == ".tmp") return true;
  return false;
}

}  // namespace

TEST(FullDisk, TheExitKeepsTheLastUsedSetupWholeAndTheNextStartBringsItBack) {
  ProgramRun lFirst("full-disk-first");
  // Room for the models database the first start puts there, and little more.
  if (!runtest::mountOwnFileSystem(lFirst.userFolder(), 8u << 20))
    GTEST_SKIP() << "no file system of the test's own can be mounted here";
  lFirst.writeDeviceFile(sSensor);
  lFirst.writeLanguageFile("english_us");
  lFirst.answer("yes");
  lFirst.start();
  ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
  ASSERT_NO_FATAL_FAILURE(runtest::makePageOnEachDevice(lFirst, 1));
  ASSERT_TRUE(lFirst.closeWindow());
  ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();
  const std::string lSaved = lFirst.readUserFile("lastusedperspective");
  ASSERT_EQ(runtest::storedPageIds(lSaved).size(), 1u) << lSaved;

  // A second page, then the disk is full; the user quits.
  ProgramRun lSecond("full-disk-second");
  lSecond.shareHomeWith(lFirst);
  lSecond.writeDeviceFile(sSensor);
  lSecond.answer("yes");
  lSecond.answer("ok");
  lSecond.start();
  ASSERT_TRUE(lSecond.waitForWindow()) << lSecond.output();
  ASSERT_NO_FATAL_FAILURE(runtest::makePageOnEachDevice(lSecond, 1));
  runtest::fillFileSystem(lFirst.userFolder(), "filler");
  ASSERT_TRUE(lSecond.closeWindow());
  EXPECT_EQ(lSecond.wait(), 0) << lSecond.output();
  const auto lBoxes = lSecond.calls("box");
  ASSERT_EQ(lBoxes.size(), 2u);
  EXPECT_EQ(lBoxes[1][1], "Warning");
  EXPECT_THAT(lBoxes[1][2], HasSubstr("Could not save the last used measurement setup."));
  EXPECT_THAT(lBoxes[1][2], HasSubstr("'" + lFirst.userFolder() + "/lastusedperspective' could not be written: "
                                      "No space left on device. The file as it was is unchanged."));
  const std::string lKept = lFirst.readUserFile("lastusedperspective");
  EXPECT_TRUE(lKept == lSaved) << lSaved.size() << " bytes before, " << lKept.size() << " after";
  EXPECT_FALSE(holdsTemporaryFile(lFirst.userFolder()));

  // Room again: the next start restores the page of the setup as it was.
  boost::filesystem::remove(lFirst.userFolder() + "/filler");
  ProgramRun lThird("full-disk-third");
  lThird.shareHomeWith(lFirst);
  lThird.writeDeviceFile(sSensor);
  lThird.answer("yes");
  lThird.start();
  ASSERT_TRUE(lThird.waitForWindow()) << lThird.output();
  ASSERT_TRUE(lThird.closeWindow());
  EXPECT_EQ(lThird.wait(), 0) << lThird.output();
  const auto lThirdBoxes = lThird.calls("box");
  ASSERT_EQ(lThirdBoxes.size(), 1u) << "only the question at the close";
  EXPECT_EQ(countOf(lThird.debugLog(), " is restored."), 1u) << lThird.debugLog();
  runtest::unmountOwnFileSystem(lFirst.userFolder());
}
