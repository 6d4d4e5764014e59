// Numeric text fields: NumberValidator filters the keys typed into a text
// control, clamps the number to its bounds when Enter is pressed and fails
// the dialog's validation for numbers outside them; it reads the text as
// kvo::readNumber does (numberfield.h), wholly or not at all. TextCtrlValueKeeper
// writes model values into fields without overwriting what the user is
// typing; LabelValueKeeper sets labels only when their text changes.
//
//   lField->SetValidator(NumberValidator(0, 100, false, wxEmptyString, false));
//   lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 1));
//   mKeeper.setValue(lModelText, lField);           // skipped while the user edits
//
// GUI thread only.
#pragma once

#include <wx/string.h>
#include <wx/validate.h>

#include <map>

class TextCtrlEventHandler;
class wxTextCtrl;

class NumberValidator : public wxValidator {
 public:
  NumberValidator();
  NumberValidator(double pMinimum, double pMaximum, bool pIntegerOnly, const wxString& pErrorMessage,
                  bool pThrowOnError);
  NumberValidator(const NumberValidator& pOther);

  void setMinimum(double pMinimum) { mMinimum = pMinimum; }
  void setMaximum(double pMaximum) { mMaximum = pMaximum; }
  double getMinimum() const { return mMinimum; }
  double getMaximum() const { return mMaximum; }

  wxObject* Clone() const override;
  // False (or throws mErrorMessage as wxString) for a number outside the
  // bounds; a text that is no number passes.
  bool Validate(wxWindow* pParent) override;
  bool TransferToWindow() override;
  // True when the text is a number (which is not kept).
  bool TransferFromWindow() override;

 private:
  void onChar(wxKeyEvent& rEvent);
  // Clamps the number to the bounds; the field and the event get the bound.
  void onTextEnter(wxCommandEvent& rEvent);
  wxTextCtrl* textControl() const;

  double mMinimum;
  double mMaximum;
  wxString mErrorMessage;
  bool mIntegerOnly;
  bool mThrowOnError;

  wxDECLARE_DYNAMIC_CLASS(NumberValidator);
  wxDECLARE_EVENT_TABLE();
};

class TextCtrlValueKeeper {
 public:
  // Writes pValue (ChangeValue, no text event) unless the field already
  // shows it, has no TextCtrlEventHandler pushed, or the user is editing it.
  void setValue(const wxString& pValue, wxTextCtrl* pControl);

 private:
  struct Entry {
    wxString mLastValue;
    TextCtrlEventHandler* mHandler = nullptr;
  };
  std::map<wxTextCtrl*, Entry> mEntries;
};

class LabelValueKeeper {
 public:
  // Sets the label when it differs from the last one set here (a window not
  // seen before counts as having the empty label); its sizer then grows to
  // the new best size. True when the label was set.
  bool setLabel(wxString pLabel, wxWindow* pWindow);

 private:
  std::map<wxWindow*, wxString> mLabels;
};
