// Turns typing in a numeric field into one Enter event per edit: the field
// commits (sends its Enter event) 3000 ms after the last change, when the
// user presses Enter, or when it loses the focus. Up and Down become the
// up and down events of a companion spin button. While editing, the field
// is shown yellow (when highlighting), white once committed.
//
//   auto* lHandler = new TextCtrlEventHandler(lField, lSpin, 1);
//   lField->PushEventHandler(lHandler);
//   Bind(wxEVT_TEXT_ENTER, &Panel::onValueEntered, this, lField->GetId());   // one per edit
//   ...
//   lField->PopEventHandler(true);   // before the field goes
//
// kvoScrollbar: the library's scroll bar, creatable by its class name.
// GUI thread only.
#pragma once

#include <wx/event.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>

class wxTextCtrl;

class TextCtrlEventHandler : public wxEvtHandler {
 public:
  // pHighlight != 0: yellow background while editing.
  TextCtrlEventHandler(wxTextCtrl* pTextCtrl, wxWindow* pSpinWindow, int pHighlight);
  ~TextCtrlEventHandler() override;

  bool isEditing() const { return mEditing; }
  // Marks the field as being edited and (re)starts the pause.
  void startEditing();
  // Ends the edit: sends the field's Enter event with its current text.
  void commit();
  // Ends the edit without an Enter event (a refused entry: the owner shows
  // the stored value again).
  void endEditing();

  static constexpr int sIdleDelay = 3000;

 private:
  void onTextEnter(wxCommandEvent& rEvent);
  void onTextChanged(wxCommandEvent& rEvent);
  void onTimer(wxTimerEvent& rEvent);
  void onKillFocus(wxFocusEvent& rEvent);
  void onChar(wxKeyEvent& rEvent);

  int mIdleDelay;
  int mHighlight;
  wxTimer mTimer;
  wxTextCtrl* mTextCtrl;
  wxWindow* mSpinWindow;
  bool mEditing;
};

class kvoScrollbar : public wxScrollBar {
 public:
  kvoScrollbar();
  ~kvoScrollbar() override;

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(kvoScrollbar);
};
