// The whole-file writer: a failure at any step of a replacement, an append
// or a copy leaves the target as it was, byte for byte, and no temporary
// file, and names the file and the reason; a write that succeeds replaces
// the file a link names, keeps its access rights, and refuses read-only and
// special files.
#include "rizazureva/foundation/wholefile.h"
#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

std::string readFile(const fs::path& pPath) {
  std::ifstream lIn(pPath.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& pPath, const std::string& pBytes) {
  // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and the
  // file closed before the next call looks at it.
  std::ofstream(pPath.string(), std::ios::binary) << pBytes;
}

std::set<std::string> entriesOf(const fs::path& pFolder) {
  std::set<std::string> lNames;
  for (const auto& rEntry : fs::directory_iterator(pFolder)) lNames.insert(rEntry.path().filename().string());
  return lNames;
}

class WholeFile : public testing::Test {
 protected:
  void SetUp() override {
    mRoot = fs::absolute(fs::unique_path("wholefile-%%%%%%"));
    fs::create_directories(mRoot);
  }
  void TearDown() override {
    // The fault is set through a free function and outlives the test object, so it is cleared here
    // even when a failed ASSERT left the test early.
    kvo::clearFileWriteFault();
    boost::system::error_code lError;
    fs::remove_all(mRoot, lError);
  }
  fs::path mRoot;
};

// A content larger than the writer's buffer, so writes happen before the commit too.
const std::string sLarge(200 * 1024, 'n');

// One way of writing a file through the mechanism.
struct Writing {
  const char* mName;
  std::function<bool(const std::string& pPath, kvo::FileWriteFailure&)> mWrite;
  // Null means the content is not compared, as for the large write in pieces.
  const char* mWritten;  // the content after a write that succeeds, over "old"
};

const Writing sWritings[] = {
    {"replace", [](const std::string& p, kvo::FileWriteFailure& r) { return kvo::writeWholeFile(p, "new", &r); },
     "new"},
    {"replace in pieces",
     [](const std::string& p, kvo::FileWriteFailure& r) {
       kvo::WholeFileWriter lWriter;
       // The chain stops at the first call that fails, so failure() then describes that call. The
       // large piece exceeds the writer's buffer and can fail inside write(), before commit() is
       // reached.
       const bool lDone = lWriter.open(p) && lWriter.write(sLarge) && lWriter.write("end") && lWriter.commit();
       r = lWriter.failure();
       return lDone;
     },
     nullptr},
    {"append", [](const std::string& p, kvo::FileWriteFailure& r) { return kvo::appendToFile(p, "+more", &r); },
     "old+more"},
    {"copy",
     [](const std::string& p, kvo::FileWriteFailure& r) {
       // The source is created and removed inside the write itself, so the folder listings taken
       // before and after see only the target. It goes through a plain stream, which the injected
       // fault does not touch.
       writeFile(p + ".source", "copied");
       const bool lDone = kvo::copyWholeFile(p + ".source", p, &r);
       fs::remove(p + ".source");
       return lDone;
     },
     "copied"},
};

// sRead is left out: it belongs to the source of a copy and has its own test below.
const kvo::FileWriteStep sSteps[] = {kvo::FileWriteStep::sCreate, kvo::FileWriteStep::sWrite,
                                     kvo::FileWriteStep::sSync, kvo::FileWriteStep::sClose,
                                     kvo::FileWriteStep::sRename};

}  // namespace

TEST_F(WholeFile, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
  const fs::path lFile = mRoot / "setup";
  for (const Writing& rWriting : sWritings) {
    for (const kvo::FileWriteStep lStep : sSteps) {
      for (const bool lExisting : {true, false}) {
        SCOPED_TRACE(std::string(rWriting.mName) + ", step " + std::to_string(static_cast<int>(lStep)) +
                     (lExisting ? ", over a file" : ", new file"));
        fs::remove(lFile);
        if (lExisting) writeFile(lFile, "old");
        const std::set<std::string> lBefore = entriesOf(mRoot);
        kvo::setFileWriteFault(lStep, ENOSPC);
        kvo::FileWriteFailure lFailure;
        EXPECT_FALSE(rWriting.mWrite(lFile.string(), lFailure));
        kvo::clearFileWriteFault();
        // Equal listings mean that no temporary file stayed behind and, for a new file, that no
        // half-written target appeared.
        EXPECT_EQ(entriesOf(mRoot), lBefore);
        if (lExisting) {
          EXPECT_EQ(readFile(lFile), "old");
        }
        EXPECT_EQ(lFailure.mPath, kvo::toUTF16(lFile.string()));
        EXPECT_EQ(lFailure.mReason, kvo::toUTF16(std::strerror(ENOSPC)));
        EXPECT_EQ(lFailure.mStep, lStep);
        // mKept reports that an older file is still in place; with no file before the write there
        // is nothing to keep and it is false.
        EXPECT_EQ(lFailure.mKept, lExisting);
      }
    }
    // Without the fault the same write goes through.
    writeFile(lFile, "old");
    kvo::FileWriteFailure lFailure;
    EXPECT_TRUE(rWriting.mWrite(lFile.string(), lFailure)) << rWriting.mName;
    if (rWriting.mWritten) {
      EXPECT_EQ(readFile(lFile), rWriting.mWritten) << rWriting.mName;
    }
    EXPECT_EQ(entriesOf(mRoot), std::set<std::string>{"setup"}) << rWriting.mName;
  }
}

TEST_F(WholeFile, AnUnreadableSourceIsNamedAndTheTargetKept) {
  writeFile(mRoot / "target", "old");
  kvo::FileWriteFailure lFailure;
  // A copy can fail on either side: here the path in the failure is the source's, not the
  // target's, and the step is sRead.
  EXPECT_FALSE(kvo::copyWholeFile((mRoot / "absent").string(), (mRoot / "target").string(), &lFailure));
  EXPECT_EQ(lFailure.mStep, kvo::FileWriteStep::sRead);
  EXPECT_EQ(lFailure.mPath, kvo::toUTF16((mRoot / "absent").string()));
  EXPECT_EQ(lFailure.mReason, kvo::toUTF16(std::strerror(ENOENT)));
  EXPECT_EQ(readFile(mRoot / "target"), "old");
  EXPECT_EQ(entriesOf(mRoot), std::set<std::string>{"target"});
}

TEST_F(WholeFile, AWriterLeftUncommittedChangesNothing) {
  writeFile(mRoot / "export.txt", "old");
  {
    kvo::WholeFileWriter lWriter;
    ASSERT_TRUE(lWriter.open((mRoot / "export.txt").string()));
    ASSERT_TRUE(lWriter.write(sLarge));
    // Two entries: the target and the temporary file. They share a folder, as rename() cannot
    // cross file systems.
    EXPECT_EQ(entriesOf(mRoot).size(), 2u) << "the temporary file beside the target";
    // The target shows nothing of the new content before the commit.
    EXPECT_EQ(readFile(mRoot / "export.txt"), "old");
  }
  // Leaving the block destroyed the writer without commit(), which must remove the temporary file.
  EXPECT_EQ(readFile(mRoot / "export.txt"), "old");
  EXPECT_EQ(entriesOf(mRoot), std::set<std::string>{"export.txt"});
}

TEST_F(WholeFile, ALinkStaysALinkAndTheFileKeepsItsAccessRights) {
  fs::create_directory(mRoot / "kept");
  writeFile(mRoot / "kept" / "language.txt", "old");
  fs::permissions(mRoot / "kept" / "language.txt", fs::owner_read | fs::owner_write | fs::group_read);
  // A relative link is resolved from the folder that holds it, so it points into mRoot/kept
  // whatever the working folder is.
  fs::create_symlink("kept/language.txt", mRoot / "language.txt");
  ASSERT_TRUE(kvo::writeWholeFile((mRoot / "language.txt").string(), std::string("german")));
  // rename() onto the link's own path would put a regular file in its place, so the writer has to
  // resolve the link first. symlink_status() looks at the link itself, where status() would follow
  // it.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mRoot / "language.txt")));
  EXPECT_EQ(readFile(mRoot / "kept" / "language.txt"), "german");
  // A rename brings in a new file with its own rights, so the old file's 0640 has to be carried
  // over to it.
  EXPECT_EQ(fs::status(mRoot / "kept" / "language.txt").permissions(),
            fs::owner_read | fs::owner_write | fs::group_read);
  EXPECT_EQ(entriesOf(mRoot / "kept"), std::set<std::string>{"language.txt"});
}

TEST_F(WholeFile, ReadOnlyFilesFoldersAndSpecialFilesAreNotReplaced) {
  writeFile(mRoot / "pinned", "pinned by the user");
  fs::permissions(mRoot / "pinned", fs::owner_read | fs::group_read);
  fs::create_directory(mRoot / "folder");
  writeFile(mRoot / "folder" / "inside", "kept");
  ASSERT_EQ(::mkfifo((mRoot / "pipe").c_str(), 0666), 0);
  // rename() asks for write access to the folder, not to the file, so a read-only file or a pipe
  // would be replaced unless the writer checks the target first.
  for (const char* lName : {"pinned", "folder", "pipe"}) {
    kvo::FileWriteFailure lFailure;
    EXPECT_FALSE(kvo::writeWholeFile((mRoot / lName).string(), std::string("new"), &lFailure)) << lName;
    EXPECT_FALSE(lFailure.mReason.empty()) << lName;
    EXPECT_TRUE(lFailure.mKept) << lName;
  }
  EXPECT_EQ(readFile(mRoot / "pinned"), "pinned by the user");
  EXPECT_EQ(readFile(mRoot / "folder" / "inside"), "kept");
  EXPECT_TRUE(fs::is_other(fs::symlink_status(mRoot / "pipe")));
  EXPECT_EQ(entriesOf(mRoot), (std::set<std::string>{"pinned", "folder", "pipe"}));
  fs::permissions(mRoot / "pinned", fs::owner_read | fs::owner_write);
}

TEST_F(WholeFile, AMissingFolderIsTheReason) {
  kvo::FileWriteFailure lFailure;
  EXPECT_FALSE(kvo::writeWholeFile((mRoot / "absent" / "global.xml").string(), std::string("x"), &lFailure));
  // The temporary file belongs in the missing folder, so the very first step fails, with ENOENT as
  // the reason.
  EXPECT_EQ(lFailure.mStep, kvo::FileWriteStep::sCreate);
  EXPECT_EQ(lFailure.mReason, kvo::toUTF16(std::strerror(ENOENT)));
  EXPECT_FALSE(lFailure.mKept);
}

TEST_F(WholeFile, ANewCopyIsAsPrivateAsItsSource) {
  writeFile(mRoot / "models.fdb", "database");
  fs::permissions(mRoot / "models.fdb", fs::owner_read | fs::owner_write);
  // The owner-only rights of the source must reach the new target, which has no older file to take
  // them from.
  ASSERT_TRUE(kvo::copyWholeFile((mRoot / "models.fdb").string(), (mRoot / "export.fdb").string()));
  EXPECT_EQ(readFile(mRoot / "export.fdb"), "database");
  EXPECT_EQ(fs::status(mRoot / "export.fdb").permissions(), fs::owner_read | fs::owner_write);
}
