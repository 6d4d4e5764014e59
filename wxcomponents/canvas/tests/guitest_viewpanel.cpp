// The stack of a view above its bars: in a panel lower than the bars need,
// the view gives up its height first and the bars keep their minimum
// heights (clipped at the bottom, never squeezed); with room, the view
// takes what the bars leave.
#include "wxcomponents/canvas/viewpanel.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

TEST(ViewPanelStack, ABarKeepsItsMinimumHeightInALowPanel) {
  struct Case {
    int mPanelHeight;
    int mViewHeight;  // expected (the toolkit keeps a window at least 1 pixel high)
  };
  const Case lCases[] = {{300, 300 - 2 * 40}, {60, 1}, {20, 1}};
  for (const Case& rCase : lCases) {
    guitest::TestFrame lFrame(wxSize(400, 400));
    wxPanel* lPanel = new wxPanel(lFrame.client());
    wxPanel* lView = new wxPanel(lPanel);
    wxPanel* lFirst = new wxPanel(lPanel);
    wxPanel* lSecond = new wxPanel(lPanel);
    lFirst->SetMinSize(wxSize(50, 40));
    lSecond->SetMinSize(wxSize(50, 40));
    kvo::stackViewPanel(lPanel, lView, {lFirst, lSecond});
    ASSERT_TRUE(lFrame.showAndWait());
    lPanel->SetSize(wxSize(400, rCase.mPanelHeight));
    lPanel->Layout();
    EXPECT_LE(lView->GetSize().y, rCase.mViewHeight) << rCase.mPanelHeight;
    EXPECT_GE(lView->GetSize().y, rCase.mViewHeight - 1) << rCase.mPanelHeight;
    for (wxPanel* lBar : {lFirst, lSecond}) {
      EXPECT_EQ(lBar->GetSize().y, 40) << rCase.mPanelHeight;
      EXPECT_EQ(lBar->GetSize().x, 400) << rCase.mPanelHeight;
    }
    EXPECT_EQ(lSecond->GetPosition().y, lFirst->GetRect().GetBottom() + 1) << rCase.mPanelHeight;
  }
}
