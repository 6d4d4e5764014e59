// A damaged database in the user data folder: it is kept byte for byte as
// "qmeditordb.fdb.bak", the shipped database opens in its place, and the log
// names the account but no password.
#include "wxcomponents/editor/qmeditor.h"

#include "support_qmeditorcreation.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

// The shipped file, the damaged copy and the two credentials must be in place before
// getInstance(), because that call opens the database and writes the log lines checked at the end.
TEST(QMEditorDamaged, KeepsTheFileAsideAndOpensTheShippedDatabase) {
  creation::installShippedFile();
  std::filesystem::remove(creation::userDatabase().string() + ".bak");
  // The same bytes are written on every run, so a backup left by an earlier run would pass the
  // comparison below. That is why the old .bak is removed first.
  const std::string lDamaged(70000, '\x5a');
  std::ofstream(creation::userDatabase(), std::ios::binary | std::ios::trunc) << lDamaged;
  GlobalSetting::get()->getBag().set(QMEditor::sUserSetting, std::wstring(L"SYSDBA"));
  GlobalSetting::get()->getBag().set(QMEditor::sPasswordSetting, std::wstring(L"Pw-7q1x-secret"));

  QMEditor& rEditor = QMEditor::getInstance();
  EXPECT_TRUE(rEditor.isConnected());
  EXPECT_EQ(creation::readBytes(creation::userDatabase().string() + ".bak"), lDamaged);
  EXPECT_EQ(creation::readBytes(creation::userDatabase()), creation::readBytes(creation::shippedDatabase()));
  rEditor.beginTransaction();
  std::vector<SignalTuple> lSignals;
  EXPECT_TRUE(rEditor.mQueryEngine->retrieveAll(lSignals));
  rEditor.commitTransaction();
  EXPECT_EQ(lSignals.size(), 6u);

  const std::string lLog = logcapture::readLog();
  EXPECT_NE(lLog.find("cannot open the models database"), std::string::npos);
  EXPECT_NE(lLog.find("as 'SYSDBA'"), std::string::npos);
  EXPECT_NE(lLog.find("qmeditordb.fdb.bak"), std::string::npos);
  // The three finds above show that the log was captured, so this absence is not that of an empty
  // log.
  EXPECT_EQ(lLog.find("Pw-7q1x-secret"), std::string::npos);
}

TEST(QMEditorDamaged, FailedInstallLeavesNoFile) {
  const std::filesystem::path lTarget = creation::userDatabase().parent_path() / "fresh.fdb";
  std::filesystem::remove(lTarget);
  // Without its source the install has to fail. The prefix count below also catches a temporary
  // file named after the target, and the last line puts the shipped file back for tests that run
  // later.
  std::filesystem::remove(creation::shippedDatabase());
  EXPECT_FALSE(QMEditor::installDatabase(kvo::toUnicode(lTarget.string())));
  EXPECT_FALSE(std::filesystem::exists(lTarget));
  EXPECT_EQ(creation::filesStartingWith("fresh.fdb"), 0);
  creation::installShippedFile();
}
