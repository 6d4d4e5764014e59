/*
 * Drives real wx windows from test code that has no main loop of its own running. The waiting
 * helpers turn the event loop by hand, and everything that shows a window rests on them. Images
 * are read back from the screen and then probed as plain pixels, where an invalid image or colour
 * counts as no match. Input takes two routes: most senders build a wx event and hand it straight
 * to the window's handlers, while typeOnKeyboard goes through the display server and so needs
 * focus and time. All of it expects wxTheApp to exist.
 */
#include "guiharness.h"

#include "guistartup.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace guitest {

// The body runs before the clock is checked, so pump(0) still gives one round of events and idle
// work. Yield(true) returns quietly when a yield is already under way, which lets a handler that
// is itself being pumped call this.
void pump(int pMilliseconds) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pMilliseconds);
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  } while (std::chrono::steady_clock::now() < lEnd);
}

// The condition is tested after each round and before the deadline, so a deadline of 0 still gets
// one round and one test, and a condition met in the last round counts as held.
bool waitUntil(const std::function<bool()>& pCondition, int pDeadlineMilliseconds) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pDeadlineMilliseconds);
  for (;;) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    if (pCondition()) return true;
    if (std::chrono::steady_clock::now() >= lEnd) return false;
    wxMilliSleep(2);
  }
}

PaintCounter::PaintCounter(wxWindow* pWindow) : mWindow(pWindow) {
  Bind(wxEVT_PAINT, &PaintCounter::onPaint, this);
  mWindow->PushEventHandler(this);
}

// RemoveEventHandler takes this handler out wherever it stands in the chain, so another one may
// have been pushed since. The window must still exist here.
PaintCounter::~PaintCounter() { mWindow->RemoveEventHandler(this); }

void PaintCounter::onPaint(wxPaintEvent& rEvent) {
  ++mCount;
  // Without Skip the event would end here and the window's own paint handler would not run.
  rEvent.Skip();
}

bool showAndWait(wxWindow* pWindow, int pDeadlineMilliseconds) {
  // The counter goes on before Show and Refresh so that the first paint they cause is counted.
  // Refresh is what brings a paint for a window that was already visible.
  PaintCounter lCounter(pWindow);
  if (!pWindow->IsShown()) pWindow->Show();
  pWindow->Refresh();
  const bool lPainted =
      waitUntil([&] { return pWindow->IsShownOnScreen() && lCounter.count() > 0; }, pDeadlineMilliseconds);
  // Native children draw after their parent's paint.
  pump(50);
  return lPainted;
}

TestFrame::TestFrame(const wxSize& pClientSize, const wxString& pTitle)
    : mFrame(new wxFrame(nullptr, wxID_ANY, pTitle, wxPoint(0, 0))), mClient(new wxPanel(mFrame)) {
  auto* lSizer = new wxBoxSizer(wxVERTICAL);
  lSizer->Add(mClient, 1, wxEXPAND);
  mFrame->SetSizer(lSizer);
  mClient->SetSizer(new wxBoxSizer(wxVERTICAL));
  mFrame->SetClientSize(pClientSize);
}

// Destroy only queues a top-level window for deletion at idle time; the short pump gives that idle
// time, so the frame does not linger into the next test.
TestFrame::~TestFrame() {
  mFrame->Destroy();
  pump(10);
}

// The frame and the panel each get the full deadline, so a call can take about twice the given
// time. The panel is not waited for when the frame fails.
bool TestFrame::showAndWait(int pDeadlineMilliseconds) {
  mFrame->Layout();
  mClient->Layout();
  return guitest::showAndWait(mFrame, pDeadlineMilliseconds) && guitest::showAndWait(mClient, pDeadlineMilliseconds);
}

// Reads the X server now through GDK's root window: a screen DC gives what
// the framework last drew, not what the server shows (GL windows swapped
// later).
wxImage grabWindow(wxWindow* pWindow) {
  const wxSize lSize = pWindow->GetClientSize();
  if (lSize.x <= 0 || lSize.y <= 0) return wxImage();
  // The grab is a rectangle of the screen, so whatever covers the window there is in the picture
  // too.
  const wxPoint lOrigin = pWindow->ClientToScreen(wxPoint(0, 0));
  GdkPixbuf* lPixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), lOrigin.x, lOrigin.y, lSize.x, lSize.y);
  if (!lPixbuf) return wxImage();
  wxImage lImage(lSize);
  const guchar* lData = gdk_pixbuf_read_pixels(lPixbuf);
  // Rows of a pixbuf may be padded and pixels may carry a fourth alpha byte, whereas wxImage holds
  // exactly three bytes a pixel. A row 5 pixels wide with 3 channels holds 15 bytes but may have a
  // stride of 16, hence the address from stride and channels.
  const int lStride = gdk_pixbuf_get_rowstride(lPixbuf), lChannels = gdk_pixbuf_get_n_channels(lPixbuf);
  unsigned char* lOut = lImage.GetData();
  for (int y = 0; y < lSize.y; ++y) {
    for (int x = 0; x < lSize.x; ++x) {
      const guchar* lPixel = lData + y * lStride + x * lChannels;
      *lOut++ = lPixel[0];
      *lOut++ = lPixel[1];
      *lOut++ = lPixel[2];
    }
  }
  // The pixbuf belongs to the caller, and lData points into it, so it is released only after the
  // copy.
  g_object_unref(lPixbuf);
  return lImage;
}

// An invalid image also records a test failure; a failed write is told by the return value alone.
// SaveFile needs wx's PNG handler to be registered by then.
bool saveScreenshot(const wxImage& pImage, const std::string& pName) {
  if (!pImage.IsOk()) {
    ADD_FAILURE() << "screenshot " << pName << ": no image";
    return false;
  }
  const wxString lPath = wxString(KVO_SCREENSHOT_DIR) + "/" + programName() + "_" + pName + ".png";
  wxFileName::Mkdir(KVO_SCREENSHOT_DIR, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return pImage.SaveFile(lPath, wxBITMAP_TYPE_PNG);
}

bool saveScreenshot(wxWindow* pWindow, const std::string& pName) {
  return saveScreenshot(grabWindow(pWindow), pName);
}

wxColour pixel(const wxImage& pImage, int pX, int pY) {
  if (!pImage.IsOk() || pX < 0 || pY < 0 || pX >= pImage.GetWidth() || pY >= pImage.GetHeight()) return wxColour();
  return wxColour(pImage.GetRed(pX, pY), pImage.GetGreen(pX, pY), pImage.GetBlue(pX, pY));
}

// Each channel is compared by itself and alpha is ignored: with tolerance 8, (8, 8, 8) is near
// black and (9, 0, 0) is not.
bool isNear(const wxColour& pActual, const wxColour& pExpected, int pTolerance) {
  if (!pActual.IsOk() || !pExpected.IsOk()) return false;
  return std::abs(pActual.Red() - pExpected.Red()) <= pTolerance &&
         std::abs(pActual.Green() - pExpected.Green()) <= pTolerance &&
         std::abs(pActual.Blue() - pExpected.Blue()) <= pTolerance;
}

int countPixels(const wxImage& pImage, const wxRect& pArea, const std::function<bool(const wxColour&)>& pTest) {
  if (!pImage.IsOk()) return 0;
  const wxRect lArea = pArea.Intersect(wxRect(0, 0, pImage.GetWidth(), pImage.GetHeight()));
  int lCount = 0;
  // GetBottom and GetRight are the last row and column inside the rectangle, hence <=. An empty
  // intersection puts them before the first, so nothing is counted.
  for (int lY = lArea.GetTop(); lY <= lArea.GetBottom(); ++lY) {
    for (int lX = lArea.GetLeft(); lX <= lArea.GetRight(); ++lX) {
      if (pTest(pixel(pImage, lX, lY))) ++lCount;
    }
  }
  return lCount;
}

int countColour(const wxImage& pImage, const wxRect& pArea, const wxColour& pColour, int pTolerance) {
  return countPixels(pImage, pArea, [&](const wxColour& rColour) { return isNear(rColour, pColour, pTolerance); });
}

wxRect boundingBox(const wxImage& pImage, const std::function<bool(const wxColour&)>& pTest) {
  wxRect lBox;
  bool lAny = false;
  for (int lY = 0; pImage.IsOk() && lY < pImage.GetHeight(); ++lY) {
    for (int lX = 0; lX < pImage.GetWidth(); ++lX) {
      if (!pTest(pixel(pImage, lX, lY))) continue;
      if (!lAny) {
        lBox = wxRect(lX, lY, 1, 1);
        lAny = true;
      } else {
        // Matches at (7, 2) and (3, 5) are met in that order and grow the box from (7, 2) sized 1
        // x 1 to (3, 2) sized 5 x 4.
        lBox = lBox.Union(wxRect(lX, lY, 1, 1));
      }
    }
  }
  return lBox;
}

bool sendMouse(wxWindow* pWindow, wxEventType pType, const wxPoint& pPosition, int pModifiers, int pWheelRotation) {
  wxMouseEvent lEvent(pType);
  lEvent.SetEventObject(pWindow);
  lEvent.SetId(pWindow->GetId());
  lEvent.SetPosition(pPosition);
  lEvent.SetControlDown(pModifiers & wxMOD_CONTROL);
  lEvent.SetShiftDown(pModifiers & wxMOD_SHIFT);
  lEvent.SetAltDown(pModifiers & wxMOD_ALT);
  // A press reports its own button as down; for a motion or a release the caller adds the held
  // bit. wxEVT_MOTION with sLeftButtonHeld therefore reads as a drag.
  lEvent.m_leftDown = pType == wxEVT_LEFT_DOWN || (pModifiers & sLeftButtonHeld);
  lEvent.m_rightDown = pType == wxEVT_RIGHT_DOWN || (pModifiers & sRightButtonHeld);
  if (pType == wxEVT_MOUSEWHEEL) {
    lEvent.m_wheelRotation = pWheelRotation;
    // With a delta of 120, a rotation of 120 is one notch and -240 is two notches the other way.
    lEvent.m_wheelDelta = 120;
    lEvent.m_linesPerAction = 3;
  }
  return pWindow->GetEventHandler()->ProcessEvent(lEvent);
}

bool sendKey(wxWindow* pWindow, wxEventType pType, int pKeyCode, int pModifiers) {
  wxKeyEvent lEvent(pType);
  lEvent.SetEventObject(pWindow);
  lEvent.SetId(pWindow->GetId());
  lEvent.m_keyCode = pKeyCode;
  // Codes from WXK_START on are keys without a character: 'A' carries its character, WXK_LEFT
  // carries WXK_NONE.
  lEvent.m_uniChar = pKeyCode < WXK_START ? static_cast<wxChar>(pKeyCode) : static_cast<wxChar>(WXK_NONE);
  lEvent.SetControlDown(pModifiers & wxMOD_CONTROL);
  lEvent.SetShiftDown(pModifiers & wxMOD_SHIFT);
  lEvent.SetAltDown(pModifiers & wxMOD_ALT);
  return pWindow->GetEventHandler()->ProcessEvent(lEvent);
}

// All three events go out whatever the handlers answer, whereas the toolkit leaves out the char
// event once a handler has consumed the key down.
void pressKey(wxWindow* pWindow, int pKeyCode, int pModifiers) {
  sendKey(pWindow, wxEVT_KEY_DOWN, pKeyCode, pModifiers);
  sendKey(pWindow, wxEVT_CHAR, pKeyCode, pModifiers);
  sendKey(pWindow, wxEVT_KEY_UP, pKeyCode, pModifiers);
}

void typeOnKeyboard(wxWindow* pWindow, int pKeyCode, int pModifiers) {
  wxWindow* lTop = wxGetTopLevelParent(pWindow);
  if (!lTop) return;
  lTop->Raise();
  wxUIActionSimulator lKeyboard;
  // Without a window manager the input focus follows the pointer.
  lKeyboard.MouseMove(lTop->GetScreenRect().GetPosition() + lTop->GetSize() / 2);
  pWindow->SetFocus();
  // The focus change needs events to take effect; a key sent earlier could land in another window.
  pump(150);
  lKeyboard.Char(pKeyCode, pModifiers);
  pump(200);
}

// Works on descriptor 2 itself, so output of C libraries is caught as well. If no temporary file
// can be made, mSaved stays -1 and the captured text stays empty.
CapturedStandardError::CapturedStandardError() {
  char lTemplate[] = "/tmp/guitest-stderr-XXXXXX";
  const int lFile = ::mkstemp(lTemplate);
  if (lFile < 0) return;
  mFile = lTemplate;
  // Text buffered earlier must reach the old target before the descriptor is switched.
  std::fflush(stderr);
  mSaved = ::dup(2);
  ::dup2(lFile, 2);
  ::close(lFile);
}

CapturedStandardError::~CapturedStandardError() { stop(); }

// mSaved marks a running capture: the first call restores the descriptor, reads the file and
// deletes it, and later calls from text() or the destructor return at once.
void CapturedStandardError::stop() {
  if (mSaved < 0) return;
  std::fflush(stderr);
  ::dup2(mSaved, 2);
  ::close(mSaved);
  mSaved = -1;
  std::ifstream lIn(mFile, std::ios::binary);
  std::ostringstream lText;
  lText << lIn.rdbuf();
  mText = lText.str();
  std::remove(mFile.c_str());
  // Shown as it would have been.
  std::fputs(mText.c_str(), stderr);
}

std::string CapturedStandardError::text() {
  stop();
  return mText;
}

std::vector<std::string> toolkitComplaints(const std::string& pText) {
  std::vector<std::string> lLines;
  std::istringstream lIn(pText);
  for (std::string lLine; std::getline(lIn, lLine);)
    for (const char* lKind : {"Gtk-CRITICAL", "Gdk-CRITICAL", "GLib-CRITICAL", "GLib-GObject-CRITICAL", "Gtk-WARNING"})
      if (lLine.find(lKind) != std::string::npos) {
        lLines.push_back(lLine);
        // A line holding several marks is listed once.
        break;
      }
  return lLines;
}

bool sendClick(wxWindow* pButton) {
  wxCommandEvent lClick(wxEVT_BUTTON, pButton->GetId());
  lClick.SetEventObject(pButton);
  return pButton->GetEventHandler()->ProcessEvent(lClick);
}

// Only the event is sent; the real input focus stays where it is.
bool sendFocus(wxWindow* pWindow, bool pGained) {
  wxFocusEvent lEvent(pGained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, pWindow->GetId());
  lEvent.SetEventObject(pWindow);
  return pWindow->GetEventHandler()->ProcessEvent(lEvent);
}

bool isMenuShown(wxMenu* pMenu) { return pMenu && pMenu->m_menu && gtk_widget_get_visible(pMenu->m_menu); }

void closeMenu(wxMenu* pMenu) {
  if (pMenu && pMenu->m_menu) gtk_menu_popdown(GTK_MENU(pMenu->m_menu));
}

void typeInto(wxTextCtrl* pControl, const wxString& pText) {
  // Writing "ab" this way gives two text events, with the field at "a" and then "ab".
  for (const wxUniChar lChar : pText) pControl->WriteText(wxString(lChar));
}

bool sendTextEnter(wxTextCtrl* pField, const wxString& pText) {
  wxCommandEvent lEvent(wxEVT_TEXT_ENTER, pField->GetId());
  lEvent.SetEventObject(pField);
  lEvent.SetString(pText);
  return pField->GetEventHandler()->ProcessEvent(lEvent);
}

// The text is put both in the field and in the event, so a handler may read either.
void enterText(wxTextCtrl* pField, const wxString& pText) {
  pField->ChangeValue(pText);
  sendTextEnter(pField, pText);
}

int runModal(wxDialog& rDialog, std::function<void()> pAction, int pPollMilliseconds) {
  wxTimer lTimer;
  lTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!rDialog.IsModal()) return;
    // Stopped before the action, because an action that runs events would let the timer fire again
    // and start it a second time. The action has to end the dialog, or ShowModal does not return.
    lTimer.Stop();
    pAction();
  });
  lTimer.Start(pPollMilliseconds);
  return rDialog.ShowModal();
}

::testing::AssertionResult holdsControls(wxWindow* pRoot, std::initializer_list<ExpectedControl> pControls) {
  if (!pRoot) return ::testing::AssertionFailure() << "no window";
  for (const ExpectedControl& rControl : pControls) {
    wxWindow* lWindow = pRoot->FindWindow(XRCID(rControl.mName));
    if (!lWindow) return ::testing::AssertionFailure() << "no control " << rControl.mName;
    // IsKindOf also accepts classes derived from the expected one. The check ends at the first
    // control that fails, so one message names one control.
    if (!lWindow->IsKindOf(rControl.mKind)) {
      return ::testing::AssertionFailure() << rControl.mName << " is a " << lWindow->GetClassInfo()->GetClassName()
                                           << ", not a " << rControl.mKind->GetClassName();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace guitest
