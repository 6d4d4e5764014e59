#include "wxcomponents/shell/valuevalidators.h"

#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include <wx/combobox.h>

namespace {

FlatColorWnd* swatchOf(const wxValidator& pValidator) { return dynamic_cast<FlatColorWnd*>(pValidator.GetWindow()); }
wxComboBox* comboOf(const wxValidator& pValidator) { return dynamic_cast<wxComboBox*>(pValidator.GetWindow()); }

// The Y-scale type named exactly pName; false when none is.
bool yScaleTypeByName(const wxString& pName, kvo::YScaleType& rType) {
  const kvo::YScaleType& rFound = kvo::YScaleType::findByName(pName.ToStdWstring());
  if (rFound == kvo::YScaleType::sInvalid) return false;
  rType = rFound;
  return true;
}

// The Y-scale type item pIndex carries when its client data points into the
// type's table (lists showing translated names), else null.
const kvo::YScaleType* itemYScaleType(wxComboBox* pCombo, int pIndex) {
  if (pIndex == wxNOT_FOUND || !pCombo->HasClientUntypedData()) return nullptr;
  const void* lData = pCombo->GetClientData(pIndex);
  for (const kvo::YScaleType& rType : kvo::YScaleType::sValues)
    if (&rType == lData) return &rType;
  return nullptr;
}

// The type of the item showing the combo box's text, else the type named by it.
bool shownYScaleType(wxComboBox* pCombo, kvo::YScaleType& rType) {
  if (const kvo::YScaleType* lType = itemYScaleType(pCombo, pCombo->FindString(pCombo->GetValue(), true))) {
    rType = *lType;
    return true;
  }
  return yScaleTypeByName(pCombo->GetValue(), rType);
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
  return lCombo && shownYScaleType(lCombo, lType);
}

bool YScaleTypeValidator::TransferToWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mType || !lCombo) return false;
  for (unsigned int i = 0; i < lCombo->GetCount(); ++i) {
    const kvo::YScaleType* lType = itemYScaleType(lCombo, static_cast<int>(i));
    if (lType && *lType == *mType) {
      lCombo->SetSelection(static_cast<int>(i));
      return true;
    }
  }
  lCombo->SetValue(mType->getName());
  return true;
}

bool YScaleTypeValidator::TransferFromWindow() {
  wxComboBox* lCombo = comboOf(*this);
  if (!mType || !lCombo) return false;
  return shownYScaleType(lCombo, *mType);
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
