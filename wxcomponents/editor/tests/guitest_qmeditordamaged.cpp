// A damaged database in the user data folder: it stays byte for byte as it
// was, the editor reports itself unconnected, the program goes on, and the
// log names no password.
#include "wxcomponents/editor/qmeditor.h"

#include "support_qmeditorcreation.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

TEST(QMEditorDamaged, StaysUnconnectedAndLeavesTheFile) {
  creation::installShippedFile();
  const std::string lDamaged(70000, '\x5a');
  std::ofstream(creation::userDatabase(), std::ios::binary | std::ios::trunc) << lDamaged;
  GlobalSetting::get()->getBag().set(QMEditor::sUserSetting, std::wstring(L"inspector"));
  GlobalSetting::get()->getBag().set(QMEditor::sPasswordSetting, std::wstring(L"Pw-7q1x-secret"));

  QMEditor& rEditor = QMEditor::getInstance();
  EXPECT_FALSE(rEditor.isConnected());
  EXPECT_EQ(creation::readBytes(creation::userDatabase()), lDamaged);
  // Nothing can be read: the transaction cannot start, or the read fails.
  bool lFailed = false;
  try {
    rEditor.beginTransaction();
    std::vector<SignalTuple> lSignals;
    lFailed = !rEditor.mQueryEngine->retrieveAll(lSignals);
    rEditor.mQueryEngine->popRollbackTransaction();
  } catch (const std::exception&) {
    lFailed = true;
  }
  EXPECT_TRUE(lFailed);

  const std::string lLog = logcapture::readLog();
  EXPECT_NE(lLog.find("cannot open the models database"), std::string::npos);
  EXPECT_NE(lLog.find("inspector"), std::string::npos);
  EXPECT_EQ(lLog.find("Pw-7q1x-secret"), std::string::npos);
}

TEST(QMEditorDamaged, FailedInstallLeavesNoFile) {
  const std::filesystem::path lTarget = creation::userDatabase().parent_path() / "fresh.fdb";
  std::filesystem::remove(lTarget);
  std::filesystem::remove(creation::shippedDatabase());
  EXPECT_FALSE(QMEditor::installDatabase(kvo::toUnicode(lTarget.string())));
  EXPECT_FALSE(std::filesystem::exists(lTarget));
  EXPECT_EQ(creation::filesStartingWith("fresh.fdb"), 0);
  creation::installShippedFile();
}
