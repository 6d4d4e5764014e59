/*
 * Moves a combo box's selection to and from a caller's record. Clones share the record's address,
 * so the record must outlive them all.
 */
#include "wxcomponents/widgets/comboboxvalidator.h"

#include "rizazureva/foundation/log.h"

#include <wx/combobox.h>

namespace kvo {

ComboBoxValidator::ComboBoxValidator(ComboBoxSelection* pSelection) : mSelectedItemData(pSelection) {
  KVO_ASSERT(mSelectedItemData, "Bug: null pointer passed!");
}

// Checks only the kind of window; a missing selection is caught by TransferFromWindow().
bool ComboBoxValidator::Validate(wxWindow*) { return dynamic_cast<wxComboBox*>(GetWindow()) != nullptr; }

bool ComboBoxValidator::TransferToWindow() {
  wxComboBox* lCombo = dynamic_cast<wxComboBox*>(GetWindow());
  if (!lCombo) return false;
  KVO_ASSERT(mSelectedItemData, "Bug");
  if (!mSelectedItemData) return false;
  lCombo->SetSelection(mSelectedItemData->mIndex);
  return true;
}

bool ComboBoxValidator::TransferFromWindow() {
  wxComboBox* lCombo = dynamic_cast<wxComboBox*>(GetWindow());
  if (!lCombo) return false;
  KVO_ASSERT(mSelectedItemData, "Bug");
  if (!mSelectedItemData) return false;
  const int lSelection = lCombo->GetSelection();
  // Returns before either field is written, so the record keeps its former index and text.
  if (lSelection == wxNOT_FOUND) return false;
  mSelectedItemData->mIndex = lSelection;
  mSelectedItemData->mText = lCombo->GetValue().ToStdWstring();
  return true;
}

}  // namespace kvo
