// Validators binding one dialog value to one control: a colour to a
// FlatColorWnd, a Y-scale type and a spectrum X unit to a combo box. Each
// keeps the value's address (not owned); Clone binds the same address.
//
//   lSwatch->SetValidator(ColorValidator(&mBackground));
//   lYScale->SetValidator(YScaleTypeValidator(&mYScaleType));
//   lXUnit->SetValidator(SpectrumXMeasurementUnitValidator(&mXUnit));
//   // TransferDataToWindow() fills the controls; Validate() and
//   // TransferDataFromWindow() read them back when the user confirms.
//
// A Y-scale list whose items carry their table entries as client data (the
// lists showing translated names) is bound by item, else by the type's name.
// No validator shows a message: failures answer false. GUI thread only.
#pragma once

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"

#include <wx/validate.h>

class ColorValidator : public wxValidator {
 public:
  explicit ColorValidator(kvo::Color* pColor = nullptr) : mColor(pColor) {}
  wxObject* Clone() const override { return new ColorValidator(*this); }
  bool Validate(wxWindow* pParent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  kvo::Color* mColor;
};

class YScaleTypeValidator : public wxValidator {
 public:
  explicit YScaleTypeValidator(kvo::YScaleType* pType = nullptr) : mType(pType) {}
  wxObject* Clone() const override { return new YScaleTypeValidator(*this); }
  bool Validate(wxWindow* pParent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  kvo::YScaleType* mType;
};

class SpectrumXMeasurementUnitValidator : public wxValidator {
 public:
  explicit SpectrumXMeasurementUnitValidator(kvo::SpectrumXMeasurementUnit* pUnit = nullptr) : mUnit(pUnit) {}
  wxObject* Clone() const override { return new SpectrumXMeasurementUnitValidator(*this); }
  bool Validate(wxWindow* pParent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  kvo::SpectrumXMeasurementUnit* mUnit;
};
