// The text-control event handler on real fields: one Enter per edit after
// the 3000 ms pause (real waits), Enter, focus loss, spin keys and the
// editing highlight.
#include "wxcomponents/widgets/textctrleventhandler.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <chrono>
#include <vector>

namespace {

// Feeds typing, Enter, focus and key events to text fields that have a handler pushed in front of
// them, and checks what comes out on the panel that is their parent. The fixture records the id,
// text and arrival time of Enters and the ids of spin-up events. A test adds its fields, shows the
// frame, sends input, and compares these records with the handler's editing flag and the field's
// background colour. A last, separate test makes a scroll bar from its class name.
typedef std::chrono::steady_clock Clock;

const wxColour sYellow(255, 255, 0);

// A shown frame with fields whose Enter events its panel records.
class TextFields : public ::testing::Test {
 protected:
  TextFields() : mFrame(wxSize(360, 160)) {
    auto* lSizer = new wxBoxSizer(wxVERTICAL);
    mFrame.client()->SetSizer(lSizer);
    // Command events climb from a control to its parent, so this one binding sees the Enters of
    // all fields, and the id tells them apart.
    mFrame.client()->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& rEvent) {
      mEnters.push_back({rEvent.GetId(), rEvent.GetString(), Clock::now()});
    });
    mFrame.client()->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& rEvent) { mSpins.push_back(rEvent.GetId()); });
  }
  // wxWidgets requires a pushed handler to be removed before its window is destroyed. This body
  // runs before mFrame is destroyed, so the fields still exist, and true deletes the handlers made
  // in addField.
  ~TextFields() override {
    for (wxTextCtrl* lField : mFields) lField->PopEventHandler(true);
  }

  wxTextCtrl* addField(int pHighlight, wxWindow* pSpin = nullptr) {
    auto* lField = new wxTextCtrl(mFrame.client(), wxID_ANY, "", wxDefaultPosition, wxSize(200, -1),
                                  wxTE_PROCESS_ENTER);
    mFrame.client()->GetSizer()->Add(lField, 0, wxALL, 4);
    // A pushed handler stands first in the field's chain and gets events before the field itself.
    lField->PushEventHandler(new TextCtrlEventHandler(lField, pSpin, pHighlight));
    mFields.push_back(lField);
    return lField;
  }
  // Finds the handler only while it is on top of the field's chain; with another object there the
  // cast gives null.
  static TextCtrlEventHandler* handlerOf(wxTextCtrl* pField) {
    return dynamic_cast<TextCtrlEventHandler*>(pField->GetEventHandler());
  }
  int entersOf(wxTextCtrl* pField) const {
    int lCount = 0;
    for (const Enter& rEnter : mEnters) lCount += rEnter.mId == pField->GetId();
    return lCount;
  }
  // The Enter a field would send when the user presses the key.
  static void userEnter(wxTextCtrl* pField) { guitest::sendTextEnter(pField, pField->GetValue()); }

  struct Enter {
    int mId;
    wxString mText;
    Clock::time_point mAt;
  };
  guitest::TestFrame mFrame;
  std::vector<wxTextCtrl*> mFields;
  std::vector<Enter> mEnters;
  std::vector<int> mSpins;
};

long msBetween(Clock::time_point pFrom, Clock::time_point pTo) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(pTo - pFrom).count());
}

TEST_F(TextFields, PauseCommitsOnceAndEnterBeforeItSendsNoSecond) {
  wxTextCtrl* lPaused = addField(1);
  wxTextCtrl* lEntered = addField(1);
  ASSERT_TRUE(mFrame.showAndWait());
  guitest::typeInto(lPaused, "12");
  // The clock is read after the typing, so the span measured from here is a little shorter than
  // the handler's pause. The bound of 2500 ms below leaves room for that.
  const Clock::time_point lTyped = Clock::now();
  guitest::typeInto(lEntered, "7");
  EXPECT_TRUE(handlerOf(lPaused)->isEditing());
  EXPECT_EQ(lPaused->GetBackgroundColour(), sYellow);
  userEnter(lEntered);
  EXPECT_EQ(entersOf(lEntered), 1);
  EXPECT_FALSE(handlerOf(lEntered)->isEditing());
  EXPECT_EQ(lEntered->GetBackgroundColour(), *wxWHITE);
  guitest::pump(100);
  const wxImage lShot = guitest::grabWindow(mFrame.client());
  guitest::saveScreenshot(lShot, "editing");
  const wxRect lFieldArea = lPaused->GetRect();
  // The theme tints the field's colour slightly.
  auto lYellowish = [](const wxColour& pColour) {
    return pColour.Red() > 230 && pColour.Green() > 230 && pColour.Blue() < 120;
  };
  // More than half of the area must be yellowish, which leaves room for the text and the frame of
  // the field, while the entered field may not show a single such pixel.
  EXPECT_GT(guitest::countPixels(lShot, lFieldArea, lYellowish), lFieldArea.width * lFieldArea.height / 2);
  EXPECT_EQ(guitest::countPixels(lShot, lEntered->GetRect(), lYellowish), 0);

  ASSERT_TRUE(guitest::waitUntil([&] { return entersOf(lPaused) == 1; }, 5000));
  EXPECT_GE(msBetween(lTyped, mEnters.back().mAt), 2500);
  EXPECT_EQ(mEnters.back().mText, "12");
  EXPECT_FALSE(handlerOf(lPaused)->isEditing());
  EXPECT_EQ(lPaused->GetBackgroundColour(), *wxWHITE);
  // A timer still running would send its Enter in these 400 ms. The second field was filled right
  // after the first, so its pause would have run out by now too.
  guitest::pump(400);
  EXPECT_EQ(entersOf(lPaused), 1);
  EXPECT_EQ(entersOf(lEntered), 1);  // the user's Enter stopped the pause
}

TEST_F(TextFields, EveryChangeRestartsThePause) {
  wxTextCtrl* lField = addField(1);
  ASSERT_TRUE(mFrame.showAndWait());
  guitest::typeInto(lField, "1");
  const Clock::time_point lFirst = Clock::now();
  guitest::pump(2000);
  EXPECT_EQ(entersOf(lField), 0);
  guitest::typeInto(lField, "2");
  ASSERT_TRUE(guitest::waitUntil([&] { return entersOf(lField) == 1; }, 5000));
  // The 2000 ms of pumping and a full new pause of 3000 ms put the Enter about 5000 ms after the
  // first character. Without the restart it would come at about 3000 ms and miss this bound.
  EXPECT_GE(msBetween(lFirst, mEnters.back().mAt), 4500);
  EXPECT_EQ(mEnters.back().mText, "12");
}

TEST_F(TextFields, FocusLossCommitsAnEditAtOnceAndIsQuietOtherwise) {
  wxTextCtrl* lField = addField(1);
  ASSERT_TRUE(mFrame.showAndWait());
  guitest::sendFocus(lField, false);
  EXPECT_EQ(entersOf(lField), 0);
  guitest::typeInto(lField, "3.5");
  guitest::sendFocus(lField, false);
  EXPECT_EQ(entersOf(lField), 1);
  EXPECT_EQ(mEnters.back().mText, "3.5");
  EXPECT_FALSE(handlerOf(lField)->isEditing());
  // The edit was closed by the focus loss before, so this one must send nothing. The count goes
  // from 1 to 2 through the user's Enter alone.
  guitest::sendFocus(lField, false);
  userEnter(lField);  // the user's own Enter while idle still reaches the owner
  EXPECT_EQ(entersOf(lField), 2);
}

TEST_F(TextFields, ArrowKeysBecomeSpinEventsOnlyWithASpinButton) {
  auto* lSpin = new wxSpinButton(mFrame.client(), wxID_ANY);
  mFrame.client()->GetSizer()->Add(lSpin);
  wxTextCtrl* lWithSpin = addField(1, lSpin);
  wxTextCtrl* lPlain = addField(1);
  ASSERT_TRUE(mFrame.showAndWait());
  guitest::typeInto(lWithSpin, "4");
  EXPECT_TRUE(guitest::sendKey(lWithSpin, wxEVT_CHAR, WXK_UP));
  EXPECT_EQ(mSpins, std::vector<int>{lSpin->GetId()});
  // The arrow key also closes the edit that typing "4" had opened.
  EXPECT_FALSE(handlerOf(lWithSpin)->isEditing());
  // An up key in a field without spin button and a plain letter in the other field must leave the
  // count of spin events at 1.
  guitest::sendKey(lPlain, wxEVT_CHAR, WXK_UP);
  guitest::sendKey(lWithSpin, wxEVT_CHAR, 'a');
  EXPECT_EQ(mSpins.size(), 1u);
}

TEST_F(TextFields, WithoutHighlightNeverYellowButWhiteAfterEnter) {
  wxTextCtrl* lField = addField(0);
  ASSERT_TRUE(mFrame.showAndWait());
  // Grey is neither the editing colour nor the idle one, so both effects can be seen: typing
  // leaves it alone, and the Enter replaces it with white.
  lField->SetBackgroundColour(*wxLIGHT_GREY);
  guitest::typeInto(lField, "9");
  EXPECT_TRUE(handlerOf(lField)->isEditing());
  EXPECT_EQ(lField->GetBackgroundColour(), *wxLIGHT_GREY);
  userEnter(lField);
  EXPECT_EQ(lField->GetBackgroundColour(), *wxWHITE);
}

TEST(KvoScrollbar, CreatedByItsClassName) {
  guitest::TestFrame lFrame(wxSize(200, 60));
  std::unique_ptr<wxObject> lObject(wxCreateDynamicObject("kvoScrollbar"));
  // The smart pointer gives the object up here, because after Create the client panel is its
  // parent and deletes it.
  auto* lBar = dynamic_cast<kvoScrollbar*>(lObject.release());
  ASSERT_NE(lBar, nullptr);
  ASSERT_TRUE(lBar->Create(lFrame.client(), wxID_ANY, wxDefaultPosition, wxSize(180, -1)));
  // The arguments are position, thumb size, range and page size. The highest position is 100 - 5 =
  // 95, so 10 is kept and not clamped.
  lBar->SetScrollbar(10, 5, 100, 5);
  EXPECT_EQ(lBar->GetThumbPosition(), 10);
}

}  // namespace
