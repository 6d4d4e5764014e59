// First start of a user: no database in the user data folder, so the editor
// copies the shipped file there byte for byte and opens the copy, with no
// failed open before it in the log.
#include "wxcomponents/editor/qmeditor.h"

#include "support_qmeditorcreation.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

TEST(QMEditorFirstStart, CopiesTheShippedDatabaseAndOpensIt) {
  kvo::sDebugLevel = 10;
  creation::installShippedFile();
  std::filesystem::remove(creation::userDatabase());
  QMEditor& rEditor = QMEditor::getInstance();
  EXPECT_EQ(logcapture::readLog().find("cannot open the models database"), std::string::npos)
      << logcapture::readLog();
  EXPECT_EQ(&rEditor, &QMEditor::getInstance());
  EXPECT_TRUE(rEditor.isConnected());
  EXPECT_EQ(rEditor.mGUIState, QMEditor::QMED_IDLE);
  EXPECT_EQ(rEditor.mQueryEngine, &QueryEngine::getInstance());
  EXPECT_EQ(rEditor.mCurrentImageIndex, 4294967295u);
  EXPECT_EQ(rEditor.mCurrentModel.ID_PK, -1);
  EXPECT_TRUE(rEditor.mSelectionMarker.IsOk());
  ASSERT_TRUE(std::filesystem::exists(creation::userDatabase()));
  EXPECT_EQ(creation::filesStartingWith("qmeditordb.fdb."), 0);  // no temporary file left

  // The copy is open: a transaction reads a row count.
  rEditor.beginTransaction();
  std::vector<SignalTuple> lSignals;
  EXPECT_TRUE(rEditor.mQueryEngine->retrieveAll(lSignals));
  rEditor.commitTransaction();
  EXPECT_EQ(lSignals.size(), 6u);
  EXPECT_EQ(rEditor.mQueryEngine->getTransactionCount(), 0u);
}

TEST(QMEditorFirstStart, InstallCopiesByteForByteAndNeverReplaces) {
  // The engine has the user's copy open (and may have written to it): the
  // copy itself is checked on a target of its own.
  const std::filesystem::path lTarget = creation::userDatabase().parent_path() / "second.fdb";
  std::filesystem::remove(lTarget);
  ASSERT_TRUE(QMEditor::installDatabase(kvo::toUnicode(lTarget.string())));
  EXPECT_EQ(creation::readBytes(lTarget), creation::readBytes(creation::shippedDatabase()));
  std::ofstream(lTarget, std::ios::binary | std::ios::trunc) << "mine";
  EXPECT_FALSE(QMEditor::installDatabase(kvo::toUnicode(lTarget.string())));
  EXPECT_EQ(creation::readBytes(lTarget), "mine");
  EXPECT_EQ(std::filesystem::file_size(creation::userDatabase()), std::filesystem::file_size(creation::shippedDatabase()));
  EXPECT_EQ(creation::filesStartingWith("second.fdb."), 0);
}
