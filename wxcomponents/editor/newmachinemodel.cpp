/*
 * Loads the machine model page, looks up its controls by name and answers questions about what the
 * user has entered. CreateControls has to run before the other methods can find anything, and each
 * lookup may leave a null pointer, which the checks treat as an empty field. isComplete and
 * missingField test the same four conditions in the same order, so a change to one belongs in the
 * other.
 */
#include "wxcomponents/editor/newmachinemodel.h"

#include "wxcomponents/modelsdb/qmeditortuples.h"
#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(NewMachineModel, wxPanel);

wxBEGIN_EVENT_TABLE(NewMachineModel, wxPanel)
wxEND_EVENT_TABLE()

NewMachineModel::NewMachineModel()
    : mModelNameText(nullptr),
      mManufacturerCombo(nullptr),
      mFamilyCombo(nullptr),
      mImagesList(nullptr),
      mRemoveAllImagesButton(nullptr),
      mSaveButton(nullptr),
      mCancelButton(nullptr) {}

// Delegates to the default constructor so that the control pointers are null before CreateControls
// fills them. The id, position, size and style are ignored.
NewMachineModel::NewMachineModel(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long)
    : NewMachineModel() {
  SetParent(pParent);
  CreateControls();
  Centre(wxBOTH);
}

NewMachineModel::~NewMachineModel() = default;

void NewMachineModel::CreateControls() {
  kvo::loadPanelLayout(this, "ID_NEWMACHINEPANEL");
  mModelNameText = kvo::findControl<wxTextCtrl>(this, "ID_NEWMODEL_MODELNAMETC");
  mManufacturerCombo = kvo::findControl<wxComboBox>(this, "ID_MACHINEMANUFACTURERCB");
  mFamilyCombo = kvo::findControl<wxComboBox>(this, "ID_MACHINEFAMILYCB");
  mImagesList = kvo::findControl<wxListBox>(this, "ID_NEWMODEL_IMAGESLB");
  mRemoveAllImagesButton = kvo::findControl<wxButton>(this, "ID_NEWMODEL__REMOVEALLIMAGESBT");
  mSaveButton = kvo::findControl<wxButton>(this, "ID_NEWMODEL_SAVEMODELBT");
  mCancelButton = kvo::findControl<wxButton>(this, "ID_NEWMODEL_CANCELBT");
  // Limits typing in the three text controls; image paths are not typed here, so their length is
  // checked through a later textFields call.
  for (const kvo::TextField& rField : textFields()) kvo::limitTyping(rField);
}

// Only emptiness is tested, so a name made of one blank counts as present.
bool NewMachineModel::isComplete() const {
  if (!mModelNameText || mModelNameText->GetValue().empty()) return false;
  if (!mFamilyCombo || mFamilyCombo->GetValue().empty()) return false;
  if (!mManufacturerCombo || mManufacturerCombo->GetValue().empty()) return false;
  return mImagesList && mImagesList->GetCount() > 0;
}

// Reports one gap at a time: with a name but neither family nor image, the user is told of the
// family first.
wxString NewMachineModel::missingField() const {
  if (!mModelNameText || mModelNameText->GetValue().empty()) return _("The model cannot be saved without a name.");
  if (!mFamilyCombo || mFamilyCombo->GetValue().empty()) return _("The model cannot be saved without a family.");
  if (!mManufacturerCombo || mManufacturerCombo->GetValue().empty())
    return _("The model cannot be saved without a manufacturer.");
  if (!mImagesList || mImagesList->GetCount() == 0) return _("The model cannot be saved without an image.");
  return wxString();
}

// Image paths are copied from the list at the time of the call, so the result must be fetched
// again after the list changes.
std::vector<kvo::TextField> NewMachineModel::textFields() const {
  std::vector<kvo::TextField> lFields = {
      {_("Model name:"), textColumnLimit<ModelTuple>(L"NAME"), mModelNameText},
      {_("Manufacturer:"), textColumnLimit<ManufacturerTuple>(L"NAME"), mManufacturerCombo},
      {_("Family:"), textColumnLimit<FamilyTuple>(L"NAME"), mFamilyCombo}};
  if (mImagesList)
    for (unsigned int i = 0; i < mImagesList->GetCount(); ++i)
      lFields.push_back({_("Image path"), textColumnLimit<ImageTuple>(L"NAME"), mImagesList->GetString(i)});
  return lFields;
}
