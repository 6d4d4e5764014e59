// The one reading of a number the user types into a field, with the field's
// bounds and the refusal that names it.
//
// readNumber takes the whole text (blanks around it allowed) as a number in
// the library's number locale: its decimal point, and where that is not
// '.', a point as well (the program's lists and files show points in every
// language). A second separator, digit grouping, text after the number,
// "inf", "nan" and a magnitude beyond a float's range are no number.
// readWholeNumber (componentsmisc.h) reads whole numbers: digits only.
//
// A NumberField holds a field's name (as its label shows it), its kind and
// bounds; read answers a number of that kind within them, refusal words what
// the field takes in the user's language, take tells the user.
//
//   const kvo::NumberField lField = kvo::NumberField(_("dB ref.:")).above(0.0).to(1000.0);
//   double lValue = 0;
//   if (!lField.take(lText, lValue, this)) return;   // refused and told; nothing stored
//   if (!lField.within(mField->GetValidator()).takeFrom(mField, lValue, this)) {
//     showStoredValues();                           // the field's edit has ended
//     return;
//   }
//
// GUI thread only (take shows a message box; the rest only reads).
#pragma once

#include <wx/string.h>

#include <limits>

class wxTextCtrl;
class wxValidator;
class wxWindow;

namespace kvo {

// False, rValue unchanged, when pText is no number as described above.
bool readNumber(const wxString& pText, double& rValue);

// pLabel without blanks around it and without a closing colon.
wxString fieldNameOfLabel(const wxString& pLabel);

class NumberField {
 public:
  enum class Kind { sNumber, sWhole };

  // pName: the field's label as shown (translated); a closing colon is dropped.
  explicit NumberField(const wxString& pName, Kind pKind = Kind::sNumber);

  // Bounds, each replacing an earlier one of its side: at least, greater
  // than, at most.
  NumberField& from(double pMinimum);
  NumberField& above(double pMinimum);
  NumberField& to(double pMaximum);
  // The bounds of pValidator when it is a NumberValidator (the field's
  // clamp on Enter); else nothing changes.
  NumberField& within(const wxValidator* pValidator);

  const wxString& name() const { return mName; }
  double minimum() const { return mMinimum; }
  Kind kind() const { return mKind; }
  // Whether pValue lies within the bounds (a whole field's value is whole).
  bool holds(double pValue) const;
  // The text as a number of the field's kind within its bounds.
  bool read(const wxString& pText, double& rValue) const;
  // What the field takes, naming it: "\"Y Scale\" must be a number from 0 to 1000."
  wxString refusal() const;
  // read; on refusal the message box (caption "Error") over pParent through
  // the user-dialog seam, and false.
  bool take(const wxString& pText, double& rValue, wxWindow* pParent) const;
  // take of pField's text (or of pText, the text its Enter event carries);
  // a refusal also ends the field's edit, so that its owner can show the
  // stored value in it again.
  bool takeFrom(wxTextCtrl* pField, double& rValue, wxWindow* pParent) const;
  bool takeFrom(wxTextCtrl* pField, const wxString& pText, double& rValue, wxWindow* pParent) const;

 private:
  wxString mName;
  Kind mKind;
  double mMinimum = -std::numeric_limits<double>::infinity();
  bool mAboveMinimum = false;
  double mMaximum = std::numeric_limits<double>::infinity();
};

}  // namespace kvo
