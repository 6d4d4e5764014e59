/*
 * Reads numbers typed by the user and checks them against a field's bounds. The text is first
 * rewritten in the classic locale's form, so one stream parse serves whichever separator was
 * typed. Bounds are set by chained calls; take then reads the text and, on failure, words its
 * message from those same bounds. Results are written only on success, so the caller's value
 * survives a refusal.
 */
#include "wxcomponents/widgets/numberfield.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/numbervalidator.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <locale>
#include <sstream>

namespace kvo {
namespace {

// Accepts ASCII digits only, so the casts to char below lose nothing.
bool isDigit(wxUniChar pChar) { return pChar >= '0' && pChar <= '9'; }

// Appends the digits from rAt on; answers how many there were.
std::size_t takeDigits(const wxString& pText, std::size_t& rAt, std::string& rOut) {
  const std::size_t lBegin = rAt;
  while (rAt < pText.length() && isDigit(pText[rAt])) rOut += static_cast<char>(pText[rAt++].GetValue());
  return rAt - lBegin;
}

// The number as the classic locale writes it ("-12.5e3"); false when the
// text is not sign, digits, one separator, digits and an exponent.
bool classicForm(const wxString& pText, std::string& rOut) {
  const wchar_t lPoint = std::use_facet<std::numpunct<wchar_t>>(getDefaultLocale()).decimal_point();
  std::size_t i = 0;
  if (i < pText.length() && (pText[i] == '-' || pText[i] == '+')) rOut += static_cast<char>(pText[i++].GetValue());
  std::size_t lDigits = takeDigits(pText, i, rOut);
  // With a comma locale "1,5" and "1.5" both become "1.5". In "1.234,5" the scan stops at the
  // comma, and the length test at the end refuses the text.
  if (i < pText.length() && (pText[i] == lPoint || pText[i] == '.')) {
    rOut += '.';
    ++i;
    lDigits += takeDigits(pText, i, rOut);
  }
  // Digits on either side of the separator are enough: "5." and ".5" pass, "." alone does not.
  if (lDigits == 0) return false;
  if (i < pText.length() && (pText[i] == 'e' || pText[i] == 'E')) {
    rOut += 'e';
    ++i;
    if (i < pText.length() && (pText[i] == '-' || pText[i] == '+')) rOut += static_cast<char>(pText[i++].GetValue());
    if (takeDigits(pText, i, rOut) == 0) return false;
  }
  return i == pText.length();
}

wxString boundText(double pValue) { return scientificDisplay(pValue, 3, -3, INT_MAX); }

}  // namespace

bool readNumber(const wxString& pText, double& rValue) {
  // Trailing NUL characters go first, because Trim removes only white space and would stop at
  // them.
  wxString lText = pText;
  while (!lText.empty() && lText.Last() == wxUniChar(0)) lText.RemoveLast();
  lText.Trim(true).Trim(false);
  std::string lClassic;
  if (!classicForm(lText, lClassic)) return false;
  std::istringstream lStream(lClassic);
  // A new stream takes the global locale, whose decimal point could differ from the '.' written by
  // classicForm.
  lStream.imbue(std::locale::classic());
  double lValue = 0;
  lStream >> lValue;
  // The limit is that of a float although the value is a double: 1e39 is refused, FLT_MAX being
  // about 3.4e38.
  if (lStream.fail() || !std::isfinite(lValue) || std::fabs(lValue) > FLT_MAX) return false;
  rValue = lValue;
  return true;
}

wxString fieldNameOfLabel(const wxString& pLabel) {
  wxString lName = pLabel;
  lName.Trim(true).Trim(false);
  if (lName.EndsWith(":")) lName.RemoveLast();
  // The second trim takes blanks that stood before the colon: "Width :" becomes "Width " and then
  // "Width".
  return lName.Trim(true);
}

NumberField::NumberField(const wxString& pName, Kind pKind) : mName(fieldNameOfLabel(pName)), mKind(pKind) {}

NumberField& NumberField::from(double pMinimum) {
  mMinimum = pMinimum;
  // Makes the bound inclusive again after an earlier above.
  mAboveMinimum = false;
  return *this;
}

// For a whole field the strict bound turns into an inclusive one, and from clears mAboveMinimum:
// above(2.5) becomes from(3).
NumberField& NumberField::above(double pMinimum) {
  mMinimum = pMinimum;
  mAboveMinimum = true;
  // A whole number above m is one of at least the next whole number.
  if (mKind == Kind::sWhole) from(std::floor(pMinimum) + 1.0);
  return *this;
}

NumberField& NumberField::to(double pMaximum) {
  mMaximum = pMaximum;
  return *this;
}

// Replaces both bounds, a strict lower one included. A null validator fails the cast and changes
// nothing.
NumberField& NumberField::within(const wxValidator* pValidator) {
  const NumberValidator* lValidator = dynamic_cast<const NumberValidator*>(pValidator);
  if (lValidator) from(lValidator->getMinimum()).to(lValidator->getMaximum());
  return *this;
}

bool NumberField::holds(double pValue) const {
  if (mKind == Kind::sWhole && std::floor(pValue) != pValue) return false;
  // The comparisons are phrased so that NaN fails them.
  if (mAboveMinimum ? !(pValue > mMinimum) : !(pValue >= mMinimum)) return false;
  return pValue <= mMaximum;
}

bool NumberField::read(const wxString& pText, double& rValue) const {
  double lValue = 0;
  if (mKind == Kind::sWhole) {
    unsigned int lWhole = 0;
    if (!readWholeNumber(pText, lWhole)) return false;
    lValue = lWhole;
  } else if (!readNumber(pText, lValue)) {
    return false;
  }
  // The bounds are checked before rValue is written, so an out-of-range number leaves it
  // unchanged.
  if (!holds(lValue)) return false;
  rValue = lValue;
  return true;
}

wxString NumberField::refusal() const {
  const bool lWhole = mKind == Kind::sWhole;
  // Whole numbers read here are never below 0.
  const double lMinimum = lWhole && !(mMinimum > 0) ? 0.0 : mMinimum;
  // An infinite bound is one that was not set, and the message leaves it out.
  const bool lLow = std::isfinite(lMinimum), lHigh = std::isfinite(mMaximum);
  const wxString lFrom = boundText(lMinimum), lTo = boundText(mMaximum);
  if (lLow && lHigh) {
    // No whole-number wording is needed here, since above never leaves a whole field with a strict
    // bound.
    if (mAboveMinimum)
      return wxString::Format(_("\"%s\" must be a number greater than %s and at most %s."), mName, lFrom, lTo);
    return wxString::Format(lWhole ? _("\"%s\" must be a whole number from %s to %s.")
                                   : _("\"%s\" must be a number from %s to %s."),
                            mName, lFrom, lTo);
  }
  if (lLow && mAboveMinimum) return wxString::Format(_("\"%s\" must be a number greater than %s."), mName, lFrom);
  // A whole field with a lower bound of 0 and no upper one falls through to the plain "must be a
  // whole number", as 0 adds nothing.
  if (lLow && (!lWhole || lMinimum > 0))
    return wxString::Format(lWhole ? _("\"%s\" must be a whole number of at least %s.")
                                   : _("\"%s\" must be a number of at least %s."),
                            mName, lFrom);
  if (lHigh) return wxString::Format(_("\"%s\" must be a number of at most %s."), mName, lTo);
  return wxString::Format(lWhole ? _("\"%s\" must be a whole number.") : _("\"%s\" must be a number."), mName);
}

bool NumberField::take(const wxString& pText, double& rValue, wxWindow* pParent) const {
  if (read(pText, rValue)) return true;
  userDialogs().messageBox(refusal(), _("Error"), wxOK | wxICON_ERROR, pParent);
  return false;
}

// A null field answers false without a message.
bool NumberField::takeFrom(wxTextCtrl* pField, double& rValue, wxWindow* pParent) const {
  return pField && takeFrom(pField, pField->GetValue(), rValue, pParent);
}

// Needs a non-null pField. The user closes the message box first; then the edit ends, if the
// field's current event handler is a TextCtrlEventHandler.
bool NumberField::takeFrom(wxTextCtrl* pField, const wxString& pText, double& rValue, wxWindow* pParent) const {
  if (take(pText, rValue, pParent)) return true;
  if (auto* lHandler = dynamic_cast<TextCtrlEventHandler*>(pField->GetEventHandler())) lHandler->endEditing();
  return false;
}

}  // namespace kvo
