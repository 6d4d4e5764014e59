// The editor panel's layout in the page a 1000 x 700 main frame leaves it
// and in a large one, with no form and with each form shown: the buttons
// below the models tree show their labels of several lines whole and do
// not overlap; a form too large for the page scrolls, never squeezed.
#include "wxcomponents/editor/qmeditorpanel.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/button.h>

TEST(EditorPanelLayout, TheButtonsHoldTheirLabelsSideBySideWithoutOverlap) {
  for (const wxSize& rPage : {wxSize(650, 480), wxSize(1300, 850)})
  for (int lForm = 0; lForm < 4; ++lForm) {
    guitest::TestFrame lFrame(rPage);
    QMEditorPanel* lPanel = new QMEditorPanel(lFrame.client());
    lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
    ASSERT_TRUE(lFrame.showAndWait());
    if (lForm == 1) lPanel->showModelPage();
    if (lForm == 2) lPanel->showTestPage();
    if (lForm == 3) lPanel->showMeasurePage();
    lFrame.client()->Layout();
    guitest::pump(100);
    guitest::saveScreenshot(lPanel, "editor_buttons_" + std::to_string(rPage.x) + "_" + std::to_string(lForm));
    wxButton* lButtons[] = {lPanel->mAddModelButton, lPanel->mAddTestButton, lPanel->mAddMeasureButton,
                            lPanel->mExportDatabaseButton};
    // The shown form is never squeezed below its minimum (its page scrolls).
    for (wxWindow* lPage : lPanel->mEmbeddedPanel->GetChildren()) {
      if (!lPage->IsShown()) continue;
      EXPECT_GE(lPage->GetSize().x, lPage->GetEffectiveMinSize().x) << rPage.x << " form " << lForm;
      EXPECT_GE(lPage->GetSize().y, lPage->GetEffectiveMinSize().y) << rPage.x << " form " << lForm;
    }
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(lButtons[i], nullptr);
      const wxRect lRect = lButtons[i]->GetScreenRect();
      const wxSize lNeeded = lButtons[i]->GetBestSize();
      EXPECT_GE(lRect.width, lNeeded.x) << rPage.x << " " << lButtons[i]->GetLabel();
      EXPECT_GE(lRect.height, lNeeded.y) << rPage.x << " " << lButtons[i]->GetLabel();
      EXPECT_TRUE(lPanel->GetScreenRect().Contains(lRect)) << rPage.x << " " << lButtons[i]->GetLabel();
      for (int j = 0; j < i; ++j)
        EXPECT_FALSE(lRect.Intersects(lButtons[j]->GetScreenRect()))
            << rPage.x << " " << lButtons[i]->GetLabel() << " / " << lButtons[j]->GetLabel();
    }
  }
}
