// Geometry checks of a shown window tree as the user sees it, and a watch
// on GTK's diagnostics while a test runs.
//
//   guitest::GtkMessageWatch lWatch;                   // from here on
//   ... open a page, size the frame ...
//   EXPECT_THAT(guitest::layoutFaults(frame), testing::IsEmpty());
//   EXPECT_THAT(lWatch.messages(), testing::IsEmpty()); // "Gtk-CRITICAL ..." lines
//
// layoutFaults walks every shown window below the root and names, one line
// each: a plot canvas (GL) smaller than its limits; a window cut by the
// part of its parent the user sees: the client area, for a scrolling
// parent the scrolled area in each direction whose scroll bar takes room
// beside it (an overlay indicator, shown only while the pointer moves,
// does not count); shown siblings overlapping; a window without area; a
// control squeezed far below its best size; a label, button or choice
// narrower than its text (a choice: its longest entry); a list, HTML view
// or multi-line text field lower than its limit, a list or HTML view
// narrower than its limit, a list narrower than its columns; in a row of
// items (a horizontal box or wrap sizer) a label on another row than the
// item after it, a spin button on another row than the item before it.
// The parts of a window found faulty are not judged again. GUI thread only.
#pragma once

#include <string>
#include <vector>

class wxWindow;

namespace guitest {

struct LayoutLimits {
  int mCanvasWidth = 200;
  int mCanvasHeight = 120;
  // When set, only the canvases below it are held to the plot height; the
  // others (docked side views) to mSideCanvasHeight.
  const wxWindow* mPlotArea = nullptr;
  int mSideCanvasHeight = 40;
  // Lists (a header and three rows), HTML views, multi-line text fields.
  int mListHeight = 100;
  int mHtmlHeight = 80;
  int mTextHeight = 40;
  // The least width of lists and HTML views.
  int mContentWidth = 120;
};

std::vector<std::string> layoutFaults(wxWindow* pRoot, const LayoutLimits& pLimits = LayoutLimits());

// A window's name for messages: its class, resource or window name and
// screen rectangle.
std::string describeWindow(const wxWindow* pWindow);

// Records GTK's diagnostics (isGtkDiagnostic, gtkdiagnostics.h) logged
// while it lives (they still reach stderr); one watch at a time. The first
// watch makes its program's GLib log writer (GLib takes one per process).
class GtkMessageWatch {
 public:
  GtkMessageWatch();
  ~GtkMessageWatch();
  GtkMessageWatch(const GtkMessageWatch&) = delete;
  GtkMessageWatch& operator=(const GtkMessageWatch&) = delete;

  // "<domain>-CRITICAL **: <message>" or "<domain>-WARNING **: ...".
  const std::vector<std::string>& messages() const { return mMessages; }
  void clear() { mMessages.clear(); }

  void record(const std::string& pLine) { mMessages.push_back(pLine); }

 private:
  std::vector<std::string> mMessages;
};

}  // namespace guitest
