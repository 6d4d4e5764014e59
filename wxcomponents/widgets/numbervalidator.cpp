#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cwctype>

wxIMPLEMENT_DYNAMIC_CLASS(NumberValidator, wxValidator);

wxBEGIN_EVENT_TABLE(NumberValidator, wxValidator)
  EVT_CHAR(NumberValidator::onChar)
  EVT_TEXT_ENTER(wxID_ANY, NumberValidator::onTextEnter)
wxEND_EVENT_TABLE()

NumberValidator::NumberValidator()
    : mMinimum(0), mMaximum(0), mIntegerOnly(false), mThrowOnError(false) {}

NumberValidator::NumberValidator(double pMinimum, double pMaximum, bool pIntegerOnly, const wxString& pErrorMessage,
                                 bool pThrowOnError)
    : mMinimum(pMinimum), mMaximum(pMaximum), mErrorMessage(pErrorMessage), mIntegerOnly(pIntegerOnly),
      mThrowOnError(pThrowOnError) {}

NumberValidator::NumberValidator(const NumberValidator& pOther)
    : wxValidator(), mMinimum(pOther.mMinimum), mMaximum(pOther.mMaximum), mErrorMessage(pOther.mErrorMessage),
      mIntegerOnly(pOther.mIntegerOnly), mThrowOnError(pOther.mThrowOnError) {
  Copy(pOther);
}

wxObject* NumberValidator::Clone() const { return new NumberValidator(*this); }

wxTextCtrl* NumberValidator::textControl() const { return dynamic_cast<wxTextCtrl*>(GetWindow()); }

void NumberValidator::onChar(wxKeyEvent& rEvent) {
  const wxString lSeparator = wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
  KVO_ASSERT(mMinimum <= mMaximum, "Error: minimum must be less than or equal to the maximum!");
  const bool lNegative = mMinimum < 0;
  const bool lPositive = mMaximum > 0;
  const int lKey = rEvent.GetKeyCode();
  bool lAccept = false;
  if (lKey < 32 || lKey == 127 || lKey > 300) {
    lAccept = true;
  } else if (std::iswdigit(static_cast<wint_t>(lKey))) {
    lAccept = true;
  } else if (lSeparator.length() == 1 && rEvent.GetUnicodeKey() == lSeparator[0] && !mIntegerOnly) {
    lAccept = true;
  } else if (lKey == '-') {
    lAccept = lNegative;
  } else if (lKey == '+') {
    lAccept = lPositive;
  } else if (lKey == 'e' || lKey == 'E') {
    lAccept = true;
  }
  if (lAccept) {
    rEvent.Skip();
    return;
  }
  if (!wxValidator::IsSilent()) wxBell();
}

void NumberValidator::onTextEnter(wxCommandEvent& rEvent) {
  wxTextCtrl* lControl = textControl();
  if (!lControl) {
    rEvent.Skip(false);
    return;
  }
  double lValue = 0;
  if (!kvo::readNumber(lControl->GetValue(), lValue)) {
    auto* lHandler = dynamic_cast<TextCtrlEventHandler*>(lControl->GetEventHandler());
    if (lHandler) {
      lHandler->startEditing();
      rEvent.Skip();
    } else {
      rEvent.Skip(false);
    }
    return;
  }
  if (lValue > mMaximum || lValue < mMinimum) {
    const wxString lBound = kvo::toWString<double>(lValue > mMaximum ? mMaximum : mMinimum, ~0u, true);
    rEvent.SetString(lBound);
    // ChangeValue: the clamp is no new edit, so the field's handler does not
    // start another pause (and another Enter) for it.
    lControl->ChangeValue(lBound);
  }
  rEvent.Skip();
}

bool NumberValidator::Validate(wxWindow* pParent) {
  (void)pParent;
  wxTextCtrl* lControl = textControl();
  if (!lControl) return true;
  double lValue = 0;
  if (!kvo::readNumber(lControl->GetValue(), lValue)) return true;
  if (lValue > mMaximum || lValue < mMinimum) {
    if (mThrowOnError) throw wxString(mErrorMessage);
    return false;
  }
  return true;
}

bool NumberValidator::TransferToWindow() { return true; }

bool NumberValidator::TransferFromWindow() {
  wxTextCtrl* lControl = textControl();
  if (!lControl) return true;
  double lValue = 0;
  return kvo::readNumber(lControl->GetValue(), lValue);
}

void TextCtrlValueKeeper::setValue(const wxString& pValue, wxTextCtrl* pControl) {
  auto lAt = mEntries.find(pControl);
  if (lAt == mEntries.end()) {
    Entry lEntry;
    lEntry.mHandler = dynamic_cast<TextCtrlEventHandler*>(pControl->GetEventHandler());
    lAt = mEntries.emplace(pControl, lEntry).first;
  }
  if (pControl->GetValue() == pValue) return;
  if (!lAt->second.mHandler || lAt->second.mHandler->isEditing()) return;
  lAt->second.mLastValue = pValue;
  pControl->ChangeValue(pValue);
}

bool LabelValueKeeper::setLabel(wxString pLabel, wxWindow* pWindow) {
  wxString& rLast = mLabels[pWindow];
  if (rLast == pLabel) return false;
  pWindow->SetLabel(pLabel);
  if (wxSizer* lSizer = pWindow->GetContainingSizer()) {
    pWindow->InvalidateBestSize();
    lSizer->SetMinSize(pWindow->GetBestSize());
  }
  rLast = pLabel;
  return true;
}
