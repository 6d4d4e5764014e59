// The editor panel when the models database cannot be opened (start-up
// logs, warns once and leaves the panel disabled; the program goes on) and
// when its layout is missing (reported once, no controls, nothing crashes).
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/shell/xmlresources.h"

#include "support_qmeditorcreation.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <vector>

TEST(EditorPanelUnconnected, WarnsOnceAndStaysDisabled) {
  creation::installShippedFile();
  // A folder in the database's place: the engine cannot open it, and it is
  // no damaged file to set aside.
  std::filesystem::remove_all(creation::userDatabase());
  std::filesystem::create_directory(creation::userDatabase());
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
  wxDataViewItemArray lLines;
  lPanel->mModelsTree->GetStore()->GetChildren(wxDataViewItem(), lLines);
  EXPECT_TRUE(lLines.empty());
  lPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(lPanel->mAddModelButton->IsEnabled());
  EXPECT_NE(logcapture::readLog().find("the models database is not open"), std::string::npos);
  rEditor.shutdown();
}

namespace {

// Collects the framework's error messages while it lives.
class ErrorCapture : public wxLog {
 public:
  ErrorCapture() : mPrevious(wxLog::SetActiveTarget(this)) {}
  ~ErrorCapture() override { wxLog::SetActiveTarget(mPrevious); }
  std::vector<wxString> mErrors;

 protected:
  void DoLogRecord(wxLogLevel pLevel, const wxString& pMessage, const wxLogRecordInfo&) override {
    if (pLevel == wxLOG_Error) mErrors.push_back(pMessage);
  }

 private:
  wxLog* mPrevious;
};

}  // namespace

TEST(EditorPanelWithoutLayout, ReportsTheMissingLayoutOnceAndHasNoControls) {
  ASSERT_TRUE(wxXmlResource::Get()->Unload(kvo::sDialogResourceFile));
  {
    guitest::TestFrame lFrame(wxSize(400, 300));
    ErrorCapture lErrors;
    QMEditorPanel* lPanel = new QMEditorPanel(lFrame.client());
    // Beside the framework's own record of the missing resource, ours once.
    EXPECT_EQ(std::count(lErrors.mErrors.begin(), lErrors.mErrors.end(),
                         wxString("Missing wxXmlResource::Get()->Load() in OnInit()?")),
              1);
    EXPECT_EQ(lPanel->mModelsTree, nullptr);
    EXPECT_EQ(lPanel->mModelPage, nullptr);
    EXPECT_EQ(lPanel->mAddModelButton, nullptr);
    // The pages' operations find nothing to show.
    lPanel->hidePages();
    lPanel->showModelPage();
    EXPECT_FALSE(lPanel->getSelectedItem().IsOk());
  }
  EXPECT_TRUE(wxXmlResource::Get()->Load(kvo::sDialogResourceFile));
}

