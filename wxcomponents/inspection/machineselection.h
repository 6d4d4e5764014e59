// Step 1 of the inspection program's wizard: a list of the machine models
// and a list of the machine instances of the chosen model, with the buttons
// to create an instance and to go on. The panel loads "ID_MACHINESELECTION"
// and builds both lists in the layout's host panels; the application fills
// the list models and handles the selections and buttons.
//
//   lSelection->mModelsModel->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new MetadataTreeItem(2, lKey)));
//   const MetadataTreeItem* lItem = lSelection->mModelsModel->getMetadataItem(lSelection->mModelsList->GetSelection());
//   lSelection->mInstancesModel->clear();
//   lSelection->mInstancesModel->addMachineInstance(lInstance);
//
// Column titles are used as written. Texts are shown from UTF-8. Without its
// layout the panel is empty, the models exist and the lists are null.
// GUI thread only.
#pragma once

#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/panel.h>

#include <vector>

// The machine models: three text columns (model name, manufacturer,
// family). Each row's data is 0 or a MetadataTreeItem made with new, which
// the store frees when the row goes (DeleteItem, DeleteAllItems, called on
// this class) and when it is destroyed.
class ModelDVCModel : public wxDataViewListStore {
 public:
  ModelDVCModel() = default;
  ~ModelDVCModel() override;
  ModelDVCModel(const ModelDVCModel&) = delete;
  ModelDVCModel& operator=(const ModelDVCModel&) = delete;

  unsigned int GetColumnCount() const override { return 3; }
  wxString GetColumnType(unsigned int) const override { return "string"; }

  void DeleteItem(unsigned pRow);
  void DeleteAllItems();
  // The row's client data; null for none or an invalid item.
  MetadataTreeItem* getMetadataItem(const wxDataViewItem& pItem) const;

 private:
  void freeItemData(unsigned pRow);
};

// The machine instances of a model, read-only: serial number, location and
// identification (NAME) of row i = element i.
class ModelInstanceDVCModel : public wxDataViewIndexListModel {
 public:
  ModelInstanceDVCModel() = default;
  ~ModelInstanceDVCModel() override = default;

  unsigned int GetColumnCount() const override { return 3; }
  wxString GetColumnType(unsigned int) const override { return "string"; }
  // Another column is logged and leaves rValue as it was.
  void GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const override;
  bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }
  bool GetAttrByRow(unsigned int, unsigned int, wxDataViewItemAttr&) const override { return false; }
  unsigned int GetCount() const override { return static_cast<unsigned int>(mMachineInstances.size()); }

  void addMachineInstance(const MachineInstanceTuple& pTuple);
  void clear();
  const std::vector<MachineInstanceTuple>& getMachineInstances() const { return mMachineInstances; }

 private:
  std::vector<MachineInstanceTuple> mMachineInstances;
};

class MachineSelection : public wxPanel {
 public:
  MachineSelection();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit MachineSelection(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                            const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~MachineSelection() override;

  void CreateControls();

  wxPanel* mModelP = nullptr;                     // "ID_MACHINESELECTION_MODELP"
  wxPanel* mModelInstanceP = nullptr;             // "ID_MACHINESELECTION_MODELINSTANCEP"
  wxButton* mCreateBT = nullptr;                  // "ID_MACHINESELECTION_CREATEBT"
  wxButton* mTestSelectedMachineBT = nullptr;     // "ID_MACHINESELECTION_TESTSELECTEDMACHINEBT"
  wxObjectDataPtr<ModelInstanceDVCModel> mInstancesModel;
  wxDataViewCtrl* mInstancesList = nullptr;       // in mModelInstanceP
  wxObjectDataPtr<ModelDVCModel> mModelsModel;
  wxDataViewCtrl* mModelsList = nullptr;          // in mModelP

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(MachineSelection);
  wxDECLARE_EVENT_TABLE();
};
