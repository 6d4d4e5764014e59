#include "wxcomponents/shell/valuevalidators.h"

#include "wxcomponents/shell/flatcolorwnd.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include <wx/combobox.h>

namespace {

FlatColorWnd* swatchOf(const wxValidator& pValidator) { return wxDynamicCast(pValidator.GetWindow(), FlatColorWnd); }
wxComboBox* comboOf(const wxValidator& pValidator) { return wxDynamicCast(pValidator.GetWindow(), wxComboBox); }

// The Y-scale type named exactly pName; false when none is.
bool yScaleTypeByName(const wxString& pName, kvo::YScaleType& rType) {
  const kvo::YScaleType& rFound = kvo::YScaleType::findByName(pName.ToStdWstring());
  if (rFound == kvo::YScaleType::sInvalid) return false;
  rType = rFound;
  return true;
}

}  // namespace

bool ColorValidator::Validate(wxWindow*) { return swatchOf(*this) != nullptr; }

bool ColorValidator::TransferToWindow() {
  FlatColorWnd* lSwatch = swatchOf(*this);
  if (!mColor || !lSwatch) return false;
  lSwatch->setColor(*mColor);
  return true;
}

bool ColorValidator::TransferFromWindow() {
  FlatColorWnd* lSwatch = swatchOf(*this);
  if (!mColor || !lSwatch) return false;
  *mColor = lSwatch->getColor();
  return true;
}

bool YScaleTypeValidator::Validate(wxWindow*) {
  wxComboBox* lCombo = comboOf(*this);
  kvo::YScaleType lType;
  return lCombo && yScaleTypeByName(lCombo->GetValue(), lType);
}

bool YScaleTypeValidator::TransferToWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mType || !lCombo) return false;
  lCombo->SetValue(mType->getName());
  return true;
}

bool YScaleTypeValidator::TransferFromWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mType || !lCombo) return false;
  return yScaleTypeByName(lCombo->GetValue(), *mType);
}

bool SpectrumXMeasurementUnitValidator::Validate(wxWindow*) {
  wxComboBox* lCombo = comboOf(*this);
  kvo::SpectrumXMeasurementUnit lUnit;
  return lCombo && spectrumXMeasurementUnitFromLabel(lCombo->GetValue(), lUnit);
}

bool SpectrumXMeasurementUnitValidator::TransferToWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mUnit || !lCombo) return false;
  lCombo->SetValue(spectrumXMeasurementUnitLabel(*mUnit));
  return true;
}

bool SpectrumXMeasurementUnitValidator::TransferFromWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mUnit || !lCombo) return false;
  return spectrumXMeasurementUnitFromLabel(lCombo->GetValue(), *mUnit);
}
