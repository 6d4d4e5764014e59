// Dialogs come up centred on the window they belong to at every show, also
// when that window moved since the dialog was made and when the window
// manager first puts the dialog elsewhere; a dialog moved by the user after
// it came up stays where the user put it. The action that asks for a box
// once a window is on the screen waits for the window's last resize, and
// goes with a window destroyed first.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <memory>

#include "guiharness.h"
#include "wxcomponents/widgets/dialogplacement.h"
#include "wxcomponents/widgets/toolkitcalls.h"
#include "wxcomponents/widgets/whenonscreen.h"

namespace {

wxPoint centreOf(const wxRect& pRect) { return wxPoint(pRect.x + pRect.width / 2, pRect.y + pRect.height / 2); }

::testing::AssertionResult isCentredOn(wxWindow* pDialog, wxWindow* pOwner) {
  const wxPoint a = centreOf(pDialog->GetScreenRect());
  const wxPoint b = centreOf(pOwner->GetScreenRect());
  if (std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dialog centre " << a.x << "," << a.y << ", its window's " << b.x << ","
                                       << b.y;
}

class DialogPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvo::DialogPlacement::install();
    mFrame.reset(new guitest::TestFrame(wxSize(500, 360)));
    ASSERT_TRUE(mFrame->showAndWait());
    mDialog = new wxDialog(mFrame->frame(), wxID_ANY, "placed", wxDefaultPosition, wxSize(240, 160));
    new wxStaticText(mDialog, wxID_ANY, "a dialog", wxPoint(20, 20));
    mDialog->CentreOnParent();
  }
  void TearDown() override {
    mDialog->Destroy();
    mFrame.reset();
  }
  void moveFrame(const wxPoint& pWhere) {
    mFrame->frame()->Move(pWhere);
    ASSERT_TRUE(guitest::waitUntil([&] { return mFrame->frame()->GetScreenPosition() == pWhere; }, 3000));
  }
  bool showDialog() {
    mDialog->Show();
    return guitest::showAndWait(mDialog) && guitest::waitUntil([&] { return isCentredOn(mDialog, mFrame->frame()); });
  }

  std::unique_ptr<guitest::TestFrame> mFrame;
  wxDialog* mDialog = nullptr;
};

TEST_F(DialogPlacementTest, EachShowCentresTheDialogOnItsWindowWhereverThatWent) {
  for (const wxPoint& rWhere : {wxPoint(380, 260), wxPoint(60, 420)}) {
    moveFrame(rWhere);
    EXPECT_TRUE(showDialog()) << "frame at " << rWhere.x << "," << rWhere.y;
    EXPECT_TRUE(isCentredOn(mDialog, mFrame->frame()));
    mDialog->Hide();
  }
}

TEST_F(DialogPlacementTest, APlaceGivenByTheWindowManagerAtTheShowIsCorrected) {
  moveFrame(wxPoint(300, 200));
  mDialog->Show();
  // As a window manager that maps a new dialog at the screen's origin.
  mDialog->Move(0, 0);
  EXPECT_TRUE(guitest::waitUntil([&] { return isCentredOn(mDialog, mFrame->frame()); }));
}

TEST_F(DialogPlacementTest, AMoveByTheUserAfterwardsIsKept) {
  moveFrame(wxPoint(300, 200));
  ASSERT_TRUE(showDialog());
  guitest::pump(1600);  // the placement is over
  mDialog->Move(40, 30);
  guitest::pump(300);
  EXPECT_EQ(mDialog->GetScreenPosition(), wxPoint(40, 30));
}

TEST_F(DialogPlacementTest, ADialogOfAHiddenWindowIsLeftWhereItIs) {
  mFrame->frame()->Hide();
  mDialog->Move(70, 50);
  mDialog->Show();
  ASSERT_TRUE(guitest::showAndWait(mDialog));
  guitest::pump(300);
  EXPECT_EQ(mDialog->GetScreenPosition(), wxPoint(70, 50));
}

// A resize asked for while the window is painted once it is on the screen
// (as a fit of the window to its content does) reaches the screen before
// the action runs: a box centred then is centred on the window's last
// rectangle, not on the one before.
TEST(WhenOnScreen, TheActionWaitsForAResizeAskedForOnTheScreen) {
  guitest::TestFrame lFrame(wxSize(300, 200), "resized");
  ASSERT_TRUE(lFrame.showAndWait());
  wxFrame* lWindow = lFrame.frame();
  const wxSize lResized(lWindow->GetSize() + wxSize(220, 160));
  bool lAsked = false;
  const auto lResize = [&](wxPaintEvent& rEvent) {
    rEvent.Skip();
    if (!lAsked) lWindow->CallAfter([&] { lWindow->SetSize(lResized); });
    lAsked = true;
  };
  lWindow->Bind(wxEVT_PAINT, lResize);
  wxSize lOnScreen;
  bool lRan = false;
  kvo::whenOnScreen(lWindow, [&] {
    lRan = true;
    lOnScreen = kvo::toolkit::frameRect(lWindow).GetSize();
  });
  ASSERT_TRUE(guitest::waitUntil([&] { return lRan; }));
  lWindow->Unbind(wxEVT_PAINT, lResize);
  EXPECT_TRUE(lAsked);
  EXPECT_EQ(lOnScreen.x, lResized.x);
  EXPECT_EQ(lOnScreen.y, lResized.y);
}

// A window destroyed once it is on the screen and before its idle time (no
// idle event reaches it here) takes its watch along: the action is
// released without having run.
TEST(WhenOnScreen, AWindowDestroyedBeforeItsIdleTimeReleasesTheAction) {
  auto lFrame = std::make_unique<guitest::TestFrame>(wxSize(300, 200), "destroyed");
  ASSERT_TRUE(lFrame->showAndWait());
  const wxIdleMode lMode = wxIdleEvent::GetMode();
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  auto lToken = std::make_shared<int>(0);
  const std::weak_ptr<int> lAction = lToken;
  bool lRan = false;
  {
    // The watch repaints the window once it has found it on the screen.
    guitest::PaintCounter lPaints(lFrame->frame());
    kvo::whenOnScreen(lFrame->frame(), [lToken, &lRan] { lRan = true; });
    lToken.reset();
    EXPECT_TRUE(guitest::waitUntil([&] { return lPaints.count() > 0; }));
  }
  lFrame.reset();
  EXPECT_TRUE(guitest::waitUntil([&] { return lAction.expired(); }, 2000));
  wxIdleEvent::SetMode(lMode);
  EXPECT_FALSE(lRan);
}

}  // namespace
