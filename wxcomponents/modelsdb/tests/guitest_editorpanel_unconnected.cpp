// The editor panel when the models database cannot be opened: start-up logs,
// warns once and leaves the panel disabled; the program goes on.
#include "wxcomponents/dialogs/qmeditorpanel.h"
#include "wxcomponents/modelsdb/qmeditor.h"

#include "support_qmeditorcreation.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

// Overwrites the installed user database with 70000 equal bytes before fetching the editor, so the
// engine finds no database it can open. The panel is handed to the editor and the message-box
// answer is scripted before initialization runs. Initialization runs twice, so a single recorded
// box proves that the warning is not repeated.
TEST(EditorPanelUnconnected, WarnsOnceAndStaysDisabled) {
  creation::installShippedFile();
  std::ofstream(creation::userDatabase(), std::ios::binary | std::ios::trunc) << std::string(70000, '\x5a');
  QMEditor& rEditor = QMEditor::getInstance();
  ASSERT_FALSE(rEditor.isConnected());

  guitest::TestFrame lFrame(wxSize(900, 600));
  QMEditorPanel* lPanel = new QMEditorPanel(lFrame.client());
  lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  rEditor.setPanel(lPanel);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  rEditor.initialize();
  rEditor.initialize();
  ASSERT_TRUE(lFrame.showAndWait());
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0].mCaption, "Warning");
  EXPECT_FALSE(lPanel->IsEnabled());
  // Children of the default, invalid item are the tree's top-level lines.
  wxDataViewItemArray lLines;
  lPanel->mModelsTree->GetStore()->GetChildren(wxDataViewItem(), lLines);
  EXPECT_TRUE(lLines.empty());
  // Forces the update handlers to run, as they could enable the button again.
  lPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(lPanel->mAddModelButton->IsEnabled());
  EXPECT_NE(logcapture::readLog().find("the models database is not open"), std::string::npos);
  rEditor.shutdown();
}
