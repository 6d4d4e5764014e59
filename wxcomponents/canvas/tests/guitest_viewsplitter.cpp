// Two view panels split in a scrolling page: half each at first, the share
// the user gave the upper one kept through resizes, and a page too low for
// both plots and bars scrolls instead of cutting a panel.
#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/canvas/viewsplitter.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

#include <cstdlib>

namespace {

// A view panel: a plain view above one bar of pBarHeight pixels.
wxPanel* viewPanel(wxWindow* pParent, int pBarHeight) {
  wxPanel* lPanel = new wxPanel(pParent);
  wxPanel* lBar = new wxPanel(lPanel);
  lBar->SetMinSize(wxSize(50, pBarHeight));
  kvo::stackViewPanel(lPanel, new wxPanel(lPanel), {lBar});
  return lPanel;
}

// The user drags the sash with the mouse so that it starts at pTo.
void dragSash(kvo::ViewSplitter* pSplitter, int pTo) {
  const int lX = pSplitter->GetClientSize().x / 2;
  const int lGrip = pSplitter->GetSashSize() / 2;
  guitest::sendMouse(pSplitter, wxEVT_LEFT_DOWN, wxPoint(lX, pSplitter->GetSashPosition() + lGrip),
                     guitest::sLeftButtonHeld);
  guitest::sendMouse(pSplitter, wxEVT_MOTION, wxPoint(lX, pTo + lGrip), guitest::sLeftButtonHeld);
  guitest::sendMouse(pSplitter, wxEVT_LEFT_UP, wxPoint(lX, pTo + lGrip));
  guitest::pump(50);
}

struct SplitPage {
  explicit SplitPage(const wxSize& pSize) : mFrame(pSize) {
    mPage = kvo::createViewSplitterPage(mFrame.client(), "page", wxSP_3D, "splitter");
    mFrame.client()->GetSizer()->Add(mPage, 1, wxEXPAND);
    mSplitter = kvo::viewSplitterOf(mPage);
    mTop = viewPanel(mSplitter, 40);
    mBottom = viewPanel(mSplitter, 80);
    mSplitter->SplitHorizontally(mTop, mBottom, 0);
  }
  void resize(const wxSize& pClient) {
    mFrame.frame()->SetClientSize(pClient);
    guitest::waitUntil([&] { return mPage->GetSize().y == pClient.y; }, 2000);
    guitest::pump(100);
  }
  guitest::TestFrame mFrame;
  wxScrolledWindow* mPage;
  kvo::ViewSplitter* mSplitter;
  wxPanel* mTop;
  wxPanel* mBottom;
};

TEST(ViewSplitterPage, HalvesFirstThenTheUsersShareThroughResizes) {
  SplitPage p(wxSize(600, 600));
  ASSERT_TRUE(p.mFrame.showAndWait());
  guitest::pump(100);
  EXPECT_NEAR(p.mTop->GetSize().y, p.mBottom->GetSize().y, 2);
  EXPECT_NEAR(p.mSplitter->getShare(), 0.5, 0.01);
  // The user drags the sash to a third.
  dragSash(p.mSplitter, (600 - p.mSplitter->GetSashSize()) / 3);
  EXPECT_NEAR(p.mSplitter->getShare(), 1.0 / 3.0, 0.01);
  for (int lHeight : {900, 700, 600}) {
    p.resize(wxSize(600, lHeight));
    EXPECT_NEAR(p.mTop->GetSize().y * 2, p.mBottom->GetSize().y, 4) << lHeight;
  }
  guitest::saveScreenshot(p.mFrame.frame(), "share");
}

TEST(ViewSplitterPage, ALowPageScrollsAndKeepsEachPlotAndItsBar) {
  SplitPage p(wxSize(600, 600));
  ASSERT_TRUE(p.mFrame.showAndWait());
  const int lNeeded = p.mSplitter->neededHeight(600);
  // Two plots and the bars (40, 80) and the sash.
  EXPECT_GE(lNeeded, 2 * kvo::sSmallestPlot.y + 40 + 80);
  for (int lHeight : {300, 200}) {
    p.resize(wxSize(600, lHeight));
    EXPECT_GE(p.mTop->GetSize().y, kvo::sSmallestPlot.y + 40) << lHeight;
    EXPECT_GE(p.mBottom->GetSize().y, kvo::sSmallestPlot.y + 80) << lHeight;
    EXPECT_GE(p.mPage->GetVirtualSize().y, lNeeded) << lHeight << ": the page scrolls to the lower panel";
  }
  // Dragging the sash to the top leaves the upper panel its plot and bar.
  dragSash(p.mSplitter, 10);
  EXPECT_GE(p.mTop->GetSize().y, kvo::sSmallestPlot.y + 40);
  guitest::saveScreenshot(p.mFrame.frame(), "low");
}

}  // namespace
