/*
 * Holds the data behind two lists and the panel that shows them. The models' store keeps one owned
 * metadata object per row and frees it before the row goes; the instances' model keeps copies of
 * tuples and answers the list's requests for cell values. CreateControls finds the host panels
 * first, then makes each model and the list that displays it.
 */
#include "wxcomponents/inspection/machineselection.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <array>

// --- ModelDVCModel

ModelDVCModel::~ModelDVCModel() {
  for (unsigned lRow = 0; lRow < GetItemCount(); ++lRow) freeItemData(lRow);
}

// The base store keeps client data as a plain number and never deletes it. Resetting it to 0 makes
// a second call for the same row harmless, since deleting null does nothing.
void ModelDVCModel::freeItemData(unsigned pRow) {
  const wxDataViewItem lItem = GetItem(pRow);
  delete reinterpret_cast<MetadataTreeItem*>(GetItemData(lItem));
  SetItemData(lItem, 0);
}

void ModelDVCModel::DeleteItem(unsigned pRow) {
  // With 3 rows, row 2 is the last one accepted; wxNOT_FOUND turns into the largest unsigned value
  // and is refused too.
  if (pRow >= GetItemCount()) return;
  // Must come before the base call, after which this row number no longer leads to the item.
  freeItemData(pRow);
  wxDataViewListStore::DeleteItem(pRow);
}

void ModelDVCModel::DeleteAllItems() {
  for (unsigned lRow = 0; lRow < GetItemCount(); ++lRow) freeItemData(lRow);
  wxDataViewListStore::DeleteAllItems();
}

// The store still owns the result: it is valid only until its row is deleted.
MetadataTreeItem* ModelDVCModel::getMetadataItem(const wxDataViewItem& pItem) const {
  if (!pItem.IsOk() || GetRow(pItem) >= GetItemCount()) return nullptr;
  return reinterpret_cast<MetadataTreeItem*>(GetItemData(pItem));
}

// --- ModelInstanceDVCModel

void ModelInstanceDVCModel::GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const {
  if (pRow >= mMachineInstances.size()) return;
  const MachineInstanceTuple& rTuple = mMachineInstances[pRow];
  switch (pColumn) {
    case 0:
      rValue = wxString(kvo::toUnicode(rTuple.SERIAL_NUMBER));
      break;
    case 1:
      rValue = wxString(kvo::toUnicode(rTuple.LOCATION));
      break;
    case 2:
      rValue = wxString(kvo::toUnicode(rTuple.NAME));
      break;
    default:
      KVO_ASSERT(false, L"Error: column " << pColumn << L" out of range!");
  }
}

void ModelInstanceDVCModel::addMachineInstance(const MachineInstanceTuple& pTuple) {
  // The element is stored before the list is told, so a request for the new row finds it.
  mMachineInstances.push_back(pTuple);
  RowAppended();
}

void ModelInstanceDVCModel::clear() {
  mMachineInstances.clear();
  Reset(0);
}

// --- MachineSelection

wxIMPLEMENT_DYNAMIC_CLASS(MachineSelection, wxPanel);

wxBEGIN_EVENT_TABLE(MachineSelection, wxPanel)
wxEND_EVENT_TABLE()

MachineSelection::MachineSelection() = default;

MachineSelection::MachineSelection(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

MachineSelection::~MachineSelection() {
  // Drops the panel's references before the wxPanel base destroys the child windows; each model
  // goes with its last reference.
  mModelsModel.reset(nullptr);
  mInstancesModel.reset(nullptr);
}

void MachineSelection::CreateControls() {
  kvo::loadPanelLayout(this, "ID_MACHINESELECTION");
  mModelP = kvo::findControl<wxPanel>(this, "ID_MACHINESELECTION_MODELP");
  mModelInstanceP = kvo::findControl<wxPanel>(this, "ID_MACHINESELECTION_MODELINSTANCEP");
  mCreateBT = kvo::findControl<wxButton>(this, "ID_MACHINESELECTION_CREATEBT");
  mTestSelectedMachineBT = kvo::findControl<wxButton>(this, "ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  // The layout's sizes are where the two lists start: a lower frame shrinks
  // them (they scroll), never below their columns, header and a few rows.
  mInstancesModel = wxObjectDataPtr<ModelInstanceDVCModel>(new ModelInstanceDVCModel);
  // The order must match the columns in GetValueByRow: 0 serial number, 1 location, 2 NAME.
  // wxArrayString copies the strings, so the temporary array may end with this statement.
  const wxArrayString lInstanceTitles(3, std::array<wxString, 3>{"Serial Number", "Location", "Identification"}.data());
  mInstancesList = kvo::makeColumnList(mModelInstanceP, mInstancesModel.get(), lInstanceTitles, 220);

  mModelsModel = wxObjectDataPtr<ModelDVCModel>(new ModelDVCModel);
  const wxArrayString lModelTitles(3, std::array<wxString, 3>{"Model Name", "Manufacturer", "Family"}.data());
  mModelsList = kvo::makeColumnList(mModelP, mModelsModel.get(), lModelTitles, 220);
}
