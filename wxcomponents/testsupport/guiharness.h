// Helpers of the GUI tests: a shown frame of fixed client size, waiting for
// windows with a deadline, screenshots, pixel probes, synthetic input
// through a window's handler chain and a check of loaded layouts.
//
//   guitest::TestFrame lFrame(wxSize(400, 300));
//   auto* lCanvas = new MyCanvas(lFrame.client());
//   ASSERT_TRUE(lFrame.showAndWait());
//   wxImage lShot = guitest::grabWindow(lCanvas);          // read from the X server now, upright
//   guitest::saveScreenshot(lShot, "labels");              // <build>/screenshots/<program>_labels.png
//   EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, 10, 10), *wxBLACK));
//   guitest::sendMouse(lCanvas, wxEVT_LEFT_DOWN, wxPoint(20, 20));
//   EXPECT_TRUE(guitest::holdsControls(lDialog, {{"ID_OK", CLASSINFO(wxButton)}}));
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class wxDialog;
class wxMenu;
class wxTextCtrl;

namespace guitest {

// Runs the framework's events for about pMilliseconds.
void pump(int pMilliseconds);
// Runs events until pCondition holds or the deadline passes; answers whether
// it held.
bool waitUntil(const std::function<bool()>& pCondition, int pDeadlineMilliseconds = 5000);

// Counts the paint events of a window; pushed first on its handler chain,
// removed on destruction. Paint events go on to the window.
class PaintCounter : public wxEvtHandler {
 public:
  explicit PaintCounter(wxWindow* pWindow);
  ~PaintCounter() override;
  int count() const { return mCount; }

 private:
  void onPaint(wxPaintEvent& rEvent);
  wxWindow* mWindow;
  int mCount = 0;
};

// Shows the window (when hidden) and waits until it is shown on screen and
// painted at least once after this call.
bool showAndWait(wxWindow* pWindow, int pDeadlineMilliseconds = 5000);

// A frame at the screen's top-left corner whose client area has the given
// size and holds one panel (client()) filling it, with a vertical box sizer
// for the test's windows; destroyed with the object.
class TestFrame {
 public:
  explicit TestFrame(const wxSize& pClientSize = wxSize(640, 480), const wxString& pTitle = "test");
  ~TestFrame();
  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  wxFrame* frame() const { return mFrame; }
  wxPanel* client() const { return mClient; }
  // Lays out, shows and waits until painted.
  bool showAndWait(int pDeadlineMilliseconds = 5000);

 private:
  wxFrame* mFrame;
  wxPanel* mClient;
};

// The window's client area as the X server shows it now (upright: row 0 is
// the top), GL windows' swaps included; an invalid image when it cannot be
// read.
wxImage grabWindow(wxWindow* pWindow);

// Writes <build>/screenshots/<program>_<name>.png; false when it cannot.
bool saveScreenshot(const wxImage& pImage, const std::string& pName);
bool saveScreenshot(wxWindow* pWindow, const std::string& pName);

// Pixel probes on upright images.
wxColour pixel(const wxImage& pImage, int pX, int pY);
bool isNear(const wxColour& pActual, const wxColour& pExpected, int pTolerance = 8);
// How many pixels of pArea (clipped to the image) satisfy pTest.
int countPixels(const wxImage& pImage, const wxRect& pArea, const std::function<bool(const wxColour&)>& pTest);
int countColour(const wxImage& pImage, const wxRect& pArea, const wxColour& pColour, int pTolerance = 8);
// The smallest rectangle holding every pixel that satisfies pTest (empty
// when none does).
wxRect boundingBox(const wxImage& pImage, const std::function<bool(const wxColour&)>& pTest);

// Extra modifier bits for sendMouse: a button held during the event.
constexpr int sLeftButtonHeld = 0x1000;
constexpr int sRightButtonHeld = 0x2000;

// Synthetic input, sent through the window's handler chain (pushed handlers
// first); each answers whether a handler processed it.
bool sendMouse(wxWindow* pWindow, wxEventType pType, const wxPoint& pPosition, int pModifiers = 0,
               int pWheelRotation = 0);
bool sendKey(wxWindow* pWindow, wxEventType pType, int pKeyCode, int pModifiers = 0);
// Key down, char and key up for one key.
void pressKey(wxWindow* pWindow, int pKeyCode, int pModifiers = 0);
// A key typed on the keyboard (the X server's test extension, so the
// toolkit's own key handling runs) while pWindow's top-level window has the
// pointer over it and the input focus; runs events for a while afterwards.
void typeOnKeyboard(wxWindow* pWindow, int pKeyCode, int pModifiers = 0);
// A button click event from pButton; answers whether a handler processed it.
bool sendClick(wxWindow* pButton);
// Focus gained (true) or lost (false), as a window manager would send it.
bool sendFocus(wxWindow* pWindow, bool pGained);
// A popup menu in its own loop (wxWindow::PopupMenu): whether the toolkit
// shows it, and its close as a click beside it closes it.
bool isMenuShown(wxMenu* pMenu);
void closeMenu(wxMenu* pMenu);
// Types pText at the insertion point as the user would (one text event per
// character).
void typeInto(wxTextCtrl* pControl, const wxString& pText);
// The text-enter event pressing Enter in pField sends, carrying pText;
// answers whether a handler processed it.
bool sendTextEnter(wxTextCtrl* pField, const wxString& pText);
// Sets pText without a change event, then presses Enter in the field.
void enterText(wxTextCtrl* pField, const wxString& pText);

// What the process writes to its standard error (where GTK and GLib put
// their messages) while the object lives; text() stops the capture.
class CapturedStandardError {
 public:
  CapturedStandardError();
  ~CapturedStandardError();
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string text();

 private:
  void stop();
  int mSaved = -1;
  std::string mFile;
  std::string mText;
};
// The lines of pText that are GTK, GDK or GLib critical messages or GTK
// warnings.
std::vector<std::string> toolkitComplaints(const std::string& pText);

// Shows the dialog modally and runs pAction once its modal loop runs (polled
// every pPollMilliseconds); answers the dialog's end code.
int runModal(wxDialog& rDialog, std::function<void()> pAction, int pPollMilliseconds = 50);

// A control expected in a loaded layout: its resource name and kind.
struct ExpectedControl {
  const char* mName;
  wxClassInfo* mKind;
};
// Success when each named control is below pRoot and of its kind.
::testing::AssertionResult holdsControls(wxWindow* pRoot, std::initializer_list<ExpectedControl> pControls);

}  // namespace guitest
