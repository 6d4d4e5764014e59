// The model page of the models-database editor ("ID_NEWMACHINEPANEL"): name,
// manufacturer and family of a machine model, the list of its images (one
// file path per entry), with save and cancel. The page only holds controls:
// the editor fills and reads them, and its buttons' commands travel up to the
// editor panel's event table.
//
//   NewMachineModel* lPage = new NewMachineModel(lParent, 10177, wxDefaultPosition, wxSize(600, 300));
//   lPage->mModelNameText->SetValue(kvo::toUnicode(lModel.NAME));
//   if (lPage->isComplete()) ...   // name, family, manufacturer, one image
//
// Without its layout the page is empty and every control pointer is null.
// GUI thread only.
#pragma once

#include "wxcomponents/widgets/textlimit.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <vector>

class NewMachineModel : public wxPanel {
 public:
  // Builds no controls (framework creation).
  NewMachineModel();
  NewMachineModel(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                  const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~NewMachineModel() override;

  void CreateControls();

  // The model name, the family and the manufacturer are not empty and the
  // image list holds an entry.
  bool isComplete() const;
  // What isComplete finds missing first, as the user is told; empty when
  // the page is complete.
  wxString missingField() const;
  // The page's stored texts with their columns' limits: name, manufacturer,
  // family (typed, kept within them as typed) and each image's path.
  std::vector<kvo::TextField> textFields() const;

  wxTextCtrl* mModelNameText;        // "ID_NEWMODEL_MODELNAMETC"
  wxComboBox* mManufacturerCombo;    // "ID_MACHINEMANUFACTURERCB"
  wxComboBox* mFamilyCombo;          // "ID_MACHINEFAMILYCB"
  wxListBox* mImagesList;            // "ID_NEWMODEL_IMAGESLB": one image path per entry
  wxButton* mRemoveAllImagesButton;  // "ID_NEWMODEL__REMOVEALLIMAGESBT"
  wxButton* mSaveButton;             // "ID_NEWMODEL_SAVEMODELBT"
  wxButton* mCancelButton;           // "ID_NEWMODEL_CANCELBT"
  // Not kept: "ID_NEWMODEL_ADDMODELIMAGEBT", "ID_NEWMODEL_REMOVEMODELIMAGEBT".

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(NewMachineModel);
  wxDECLARE_EVENT_TABLE();
};
