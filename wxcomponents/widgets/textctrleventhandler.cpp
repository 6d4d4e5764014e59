/*
 * Tracks one edit of a text control through the events that pass this handler. A text change sets
 * mEditing and starts a one-shot timer; the timer or a loss of focus then calls commit(). That
 * sends a made-up Enter event through this same handler, so typed and made-up Enters both end in
 * onTextEnter, which resets the state and skips the event on to the owner.
 */
#include "wxcomponents/widgets/textctrleventhandler.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

TextCtrlEventHandler::TextCtrlEventHandler(wxTextCtrl* pTextCtrl, wxWindow* pSpinWindow, int pHighlight)
    : mIdleDelay(sIdleDelay), mHighlight(pHighlight), mTimer(this), mTextCtrl(pTextCtrl),
      mSpinWindow(pSpinWindow), mEditing(false) {
  mTextCtrl->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  Bind(wxEVT_TEXT_ENTER, &TextCtrlEventHandler::onTextEnter, this);
  Bind(wxEVT_TEXT, &TextCtrlEventHandler::onTextChanged, this);
  Bind(wxEVT_TIMER, &TextCtrlEventHandler::onTimer, this);
  Bind(wxEVT_KILL_FOCUS, &TextCtrlEventHandler::onKillFocus, this);
  Bind(wxEVT_CHAR, &TextCtrlEventHandler::onChar, this);
}

TextCtrlEventHandler::~TextCtrlEventHandler() { mTimer.Stop(); }

void TextCtrlEventHandler::startEditing() {
  mEditing = true;
  if (mHighlight) mTextCtrl->SetBackgroundColour(wxColour(255, 255, 0));
  mTextCtrl->Refresh();
  mTextCtrl->Update();
  mTimer.StartOnce(mIdleDelay);
}

void TextCtrlEventHandler::commit() {
  // Cleared before the event goes out, so a focus loss caused by the owner's handler does not
  // commit a second time.
  mEditing = false;
  wxCommandEvent lEvent(wxEVT_TEXT_ENTER, mTextCtrl->GetId());
  lEvent.SetEventObject(mTextCtrl);
  lEvent.SetString(mTextCtrl->GetValue());
  ProcessEvent(lEvent);
}

void TextCtrlEventHandler::endEditing() {
  mEditing = false;
  if (mTimer.IsRunning()) mTimer.Stop();
  mTextCtrl->SetBackgroundColour(*wxWHITE);
  mTextCtrl->Refresh();
}

void TextCtrlEventHandler::onTextEnter(wxCommandEvent& rEvent) {
  endEditing();
  rEvent.Skip();
}

void TextCtrlEventHandler::onTextChanged(wxCommandEvent& rEvent) {
  // Every change begins the full pause again: changes at 0, 1000 and 2500 ms commit once, at 5500
  // ms.
  if (mTimer.IsRunning()) mTimer.Stop();
  startEditing();
  rEvent.Skip();
}

void TextCtrlEventHandler::onTimer(wxTimerEvent&) { commit(); }

void TextCtrlEventHandler::onKillFocus(wxFocusEvent& rEvent) {
  rEvent.Skip();
  if (mEditing) commit();
}

void TextCtrlEventHandler::onChar(wxKeyEvent& rEvent) {
  const int lKey = rEvent.GetKeyCode();
  if ((lKey == WXK_UP || lKey == WXK_DOWN) && mSpinWindow) {
    wxSpinEvent lSpin(lKey == WXK_UP ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, mSpinWindow->GetId());
    lSpin.SetEventObject(mSpinWindow);
    lSpin.Allow();
    // True means that a handler took the spin event, so the key is swallowed. Otherwise it falls
    // through to Skip() and keeps its normal effect in the field.
    if (ProcessEvent(lSpin)) {
      mEditing = false;
      return;
    }
  }
  rEvent.Skip();
}

// Registers the class for creation by name, which requires the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(kvoScrollbar, wxScrollBar);

kvoScrollbar::kvoScrollbar() = default;

kvoScrollbar::~kvoScrollbar() = default;
