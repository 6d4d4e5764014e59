// A later start: the user's database is there and is opened; the shipped
// file is never copied again (here it is no database at all).
#include "wxcomponents/editor/qmeditor.h"

#include "support_qmeditorcreation.h"

#include <gtest/gtest.h>

TEST(QMEditorLaterStart, OpensTheUsersDatabaseWithoutCopying) {
  std::filesystem::copy_file(KVO_QMEDITORDB_FILE, creation::userDatabase(),
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(creation::shippedDatabase(), std::ios::binary | std::ios::trunc) << "not the shipped database";
  const auto lSize = std::filesystem::file_size(creation::userDatabase());
  QMEditor& rEditor = QMEditor::getInstance();
  EXPECT_TRUE(rEditor.isConnected());
  rEditor.beginTransaction();
  std::vector<SignalTuple> lSignals;
  EXPECT_TRUE(rEditor.mQueryEngine->retrieveAll(lSignals));
  rEditor.commitTransaction();
  EXPECT_EQ(lSignals.size(), 6u);
  EXPECT_EQ(std::filesystem::file_size(creation::userDatabase()), lSize);
  EXPECT_EQ(creation::readBytes(creation::shippedDatabase()), "not the shipped database");
}
