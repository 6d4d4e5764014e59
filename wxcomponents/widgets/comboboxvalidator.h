// Binds a combo box's selection to a record the dialog owns: the selected
// index goes into the combo box, and the index and text come back.
//
//   kvo::ComboBoxSelection mWeight{2, L""};
//   lCombo->SetValidator(kvo::ComboBoxValidator(&mWeight));
//
// GUI thread only.
#pragma once

#include <wx/validate.h>

#include <cstdint>
#include <string>

namespace kvo {

struct ComboBoxSelection {
  std::int32_t mIndex;
  std::wstring mText;  // the combo box's text at the last transfer from it
};

class ComboBoxValidator : public wxValidator {
 public:
  // pSelection is not owned; a null address is reported.
  explicit ComboBoxValidator(ComboBoxSelection* pSelection);
  ComboBoxValidator(const ComboBoxValidator& pOther) = default;
  wxObject* Clone() const override { return new ComboBoxValidator(*this); }
  bool Validate(wxWindow* pParent) override;
  // Selects the record's index.
  bool TransferToWindow() override;
  // Stores the selected index and the text; false without a selection.
  bool TransferFromWindow() override;

 private:
  ComboBoxSelection* mSelectedItemData;
};

}  // namespace kvo
