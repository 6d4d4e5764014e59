// The time scroll bar of the panel: range, thumb and position for viewports
// along a 2 s track, line and thumb events moving the viewport, nothing
// without a track, a layout without its scroll bar.
#include "panelscene.h"

#include "wxcomponents/widgets/textctrleventhandler.h"

#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/scrolbar.h>
#include <wx/xrc/xmlres.h>

using paneltest::PanelScene;

namespace {

void scroll(OscilloscopeTimeScrollbar* pBar, wxEventType pType, int pPosition) {
  // The event carries the inner control's id and a position but is handed to the bar. The native
  // thumb does not move by this, so any movement seen afterwards comes from the bar's own update.
  wxScrollEvent lEvent(pType, pBar->getScrollbar()->GetId(), pPosition, wxHORIZONTAL);
  lEvent.SetEventObject(pBar->getScrollbar());
  pBar->GetEventHandler()->ProcessEvent(lEvent);
}

}  // namespace

TEST(OscilloscopeTimeScrollbar, RangeThumbAndPositionFollowTheViewport) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  struct Case {
    float mMin, mMax;
    int mPosition;
  };
  // The 2 s track gives a range of 20000, so one second is 10000 units. Half a second of viewport
  // makes a thumb of 5000, and a left edge at -1.25 s lies 0.75 s after the start, at position
  // 7500.
  for (const Case& c : {Case{-0.5f, 0.0f, 15000}, Case{-2.0f, -1.5f, 0}, Case{-1.25f, -0.75f, 7500}}) {
    s.setViewport(c.mMin, c.mMax);
    EXPECT_EQ(s.scrollbar()->getRange(), 20000) << c.mMin;
    EXPECT_EQ(s.scrollbar()->getThumbSize(), 5000) << c.mMin;
    EXPECT_EQ(s.scrollbar()->getPosition(), c.mPosition) << c.mMin;
    // The bar's own numbers and the native control's are checked separately, since one could be
    // updated without the other.
    EXPECT_EQ(s.scrollbar()->getScrollbar()->GetThumbPosition(), c.mPosition) << c.mMin;
    EXPECT_EQ(s.scrollbar()->getScrollbar()->GetRange(), 20000);
    EXPECT_EQ(s.scrollbar()->getScrollbar()->GetThumbSize(), 5000);
  }
}

TEST(OscilloscopeTimeScrollbar, LineStepsMoveHalfAViewportAndStayOnTheData) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  s.setViewport(-0.5f, 0.0f);
  // Half of the 0.5 s viewport is 0.25 s, so the left edge goes from -0.5 to -0.75 s, which is
  // 1.25 s after the start: position 12500.
  scroll(s.scrollbar(), wxEVT_SCROLL_LINEUP, 15000);
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -0.75f);
  EXPECT_FLOAT_EQ(s.viewport().mMax.x, -0.25f);
  EXPECT_EQ(s.scrollbar()->getPosition(), 12500);
  scroll(s.scrollbar(), wxEVT_SCROLL_LINEDOWN, 12500);
  EXPECT_FLOAT_EQ(s.viewport().mMax.x, 0.0f);
  scroll(s.scrollbar(), wxEVT_SCROLL_LINEDOWN, 15000);  // clamped at the newest data
  // The clamp must keep the width: moving just the right edge back to 0 would shrink the viewport.
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -0.5f);
  EXPECT_FLOAT_EQ(s.viewport().mMax.x, 0.0f);
  // Page steps change nothing.
  scroll(s.scrollbar(), wxEVT_SCROLL_PAGEUP, 15000);
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -0.5f);
}

TEST(OscilloscopeTimeScrollbar, DraggingTheThumbPutsTheLeftEdgeAtItsTime) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  s.setViewport(-0.5f, 0.0f);
  // 10000 of 20000 is half of the 2 s, so the left edge lands at -2 + 1 = -1 s, and the right edge
  // follows at the old width.
  scroll(s.scrollbar(), wxEVT_SCROLL_THUMBTRACK, 10000);
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -1.0f);
  EXPECT_FLOAT_EQ(s.viewport().mMax.x, -0.5f);
  // A position that integer division would round down: 3333 of 20000.
  scroll(s.scrollbar(), wxEVT_SCROLL_CHANGED, 3333);
  // 3333 / 20000 in whole numbers is 0 and would put the edge at -2 s; in floating point it is
  // about -1.667 s.
  EXPECT_NEAR(s.viewport().mMin.x, 3333.0 / 20000.0 * 2.0 - 2.0, 1e-5);
  EXPECT_NEAR(s.scrollbar()->getPosition(), 3333, 1);  // recomputed from the float viewport
}

TEST(OscilloscopeTimeScrollbar, WithoutATrackNothingMovesAndTheControlKeepsItsValues) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  s.setViewport(-0.5f, 0.0f);
  s.mModel->getTracks()->selectTrack(L"");
  s.setViewport(-0.25f, 0.0f);
  // A viewport of 0.25 s would make a thumb of 2500. The 5000 is still that of the earlier
  // viewport, so nothing was recomputed.
  EXPECT_EQ(s.scrollbar()->getThumbSize(), 5000);
  EXPECT_EQ(s.scrollbar()->getScrollbar()->GetThumbSize(), 5000);
  scroll(s.scrollbar(), wxEVT_SCROLL_THUMBTRACK, 0);
  scroll(s.scrollbar(), wxEVT_SCROLL_CHANGED, 0);
  // Position 0 would put the left edge at -2 s; without a track to measure against, the viewport
  // must stay as it was set.
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -0.25f);
  EXPECT_EQ(s.scrollbar()->getPosition(), 15000);
}

TEST(OscilloscopeTimeScrollbar, AZeroRangeScrollsNothing) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  s.setViewport(-0.5f, 0.0f);
  s.mTracks[0]->getSamples()->clear();  // duration 0
  // The position counts as a share of the range, and 100 of 0 is no share at all, so the event
  // must leave the viewport alone.
  scroll(s.scrollbar(), wxEVT_SCROLL_THUMBTRACK, 100);
  EXPECT_FLOAT_EQ(s.viewport().mMin.x, -0.5f);
  EXPECT_EQ(s.scrollbar()->getRange(), 0);
}

TEST(OscilloscopeTimeScrollbar, ALayoutWithoutItsScrollBarLeavesThePanelInert) {
  const wxString lXrc =
      "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"
      "<object class=\"wxPanel\" name=\"ID_OSCILLOSCOPETIMESCROLLBAR\"><object class=\"wxBoxSizer\">"
      "<orient>wxHORIZONTAL</orient></object></object></resource>";
  const wxString lFile = wxFileName::CreateTempFileName("noscroll") + ".xrc";
  {
    wxFile lOut(lFile, wxFile::write);
    lOut.Write(lXrc);
  }
  // The test layout comes first.
  wxXmlResource::Get()->Unload("dialogs/dialogs_unicode.xml");
  // The usual layouts are unloaded because they define the same panel name; the bar built below
  // must find this one, which has no scroll bar in it.
  ASSERT_TRUE(wxXmlResource::Get()->Load(lFile));
  guitest::TestFrame lFrame;
  // The parent window owns the bar and destroys it with the frame, so there is no delete.
  OscilloscopeTimeScrollbar* lBar = new OscilloscopeTimeScrollbar(lFrame.client());
  wxXmlResource::Get()->Unload(lFile);
  wxRemoveFile(lFile);
  // The usual layouts must be back before the scene below is built, since its bars are made from
  // them, and later tests share the same store.
  ASSERT_TRUE(wxXmlResource::Get()->Load("dialogs/dialogs_unicode.xml"));
  EXPECT_EQ(lBar->getScrollbar(), nullptr);
  PanelScene s;
  // Both calls must get by with a null scroll bar; the range of 0 shows that no numbers were
  // worked out.
  lBar->setModel(s.mModel, OscilloscopeModel::sSettingsFlag);
  lBar->updateScrollbar();
  EXPECT_EQ(lBar->getRange(), 0);
}
