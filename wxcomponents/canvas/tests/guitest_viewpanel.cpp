// The stack of a view above its bars: in a panel lower than the smallest
// plot and the bars need, the view keeps the smallest plot's height and the
// bars their minimum heights (clipped at the bottom, never squeezed); with
// room, the view takes what the bars leave.
#include "wxcomponents/canvas/viewpanel.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/wrapsizer.h>

TEST(ViewPanelStack, ABarKeepsItsMinimumHeightInALowPanel) {
  struct Case {
    int mPanelHeight;
    int mViewHeight;  // expected
  };
  const Case lCases[] = {{300, 300 - 2 * 40}, {60, kvo::sSmallestPlot.y}, {20, kvo::sSmallestPlot.y}};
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

// A panel once laid out wide still needs only its widest bar group: a
// wrapping bar reports the width it was last laid out at, which would keep
// the page (and the frame's minimum) from ever being narrower again.
TEST(ViewPanelStack, ItsMinimumWidthIsTheWidestGroupWhateverWidthItHad) {
  guitest::TestFrame lFrame(wxSize(900, 400));
  wxPanel* lPanel = new wxPanel(lFrame.client());
  wxPanel* lView = new wxPanel(lPanel);
  wxPanel* lBar = new wxPanel(lPanel);
  wxWrapSizer* lRow = new wxWrapSizer(wxHORIZONTAL);
  for (int i = 0; i < 3; ++i) {
    wxPanel* lGroup = new wxPanel(lBar);
    lGroup->SetMinSize(wxSize(150, 30));
    lRow->Add(lGroup);
  }
  lBar->SetSizer(lRow);
  kvo::stackViewPanel(lPanel, lView, {lBar});
  ASSERT_TRUE(lFrame.showAndWait());
  for (const int lWidth : {800, 300, 800}) {
    lPanel->SetSize(wxSize(lWidth, 300));
    lPanel->Layout();
    EXPECT_EQ(lPanel->GetSizer()->CalcMin().x, kvo::sSmallestPlot.x) << lWidth;
  }
}
