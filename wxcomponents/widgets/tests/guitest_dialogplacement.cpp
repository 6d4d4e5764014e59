// Dialogs come up centred on the window they belong to at every show, also
// when that window moved since the dialog was made and when the window
// manager first puts the dialog elsewhere; a dialog moved by the user after
// it came up stays where the user put it.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "guiharness.h"
#include "wxcomponents/widgets/dialogplacement.h"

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

}  // namespace
