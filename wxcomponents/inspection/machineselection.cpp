#include "wxcomponents/inspection/machineselection.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

// --- ModelDVCModel

ModelDVCModel::~ModelDVCModel() {
  for (unsigned lRow = 0; lRow < GetItemCount(); ++lRow) freeItemData(lRow);
}

void ModelDVCModel::freeItemData(unsigned pRow) {
  const wxDataViewItem lItem = GetItem(pRow);
  delete reinterpret_cast<MetadataTreeItem*>(GetItemData(lItem));
  SetItemData(lItem, 0);
}

void ModelDVCModel::DeleteItem(unsigned pRow) {
  if (pRow >= GetItemCount()) return;
  freeItemData(pRow);
  wxDataViewListStore::DeleteItem(pRow);
}

void ModelDVCModel::DeleteAllItems() {
  for (unsigned lRow = 0; lRow < GetItemCount(); ++lRow) freeItemData(lRow);
  wxDataViewListStore::DeleteAllItems();
}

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

namespace {

// A data view in pHost (given a vertical sizer when it has none) showing
// pModel with three inert, centred, resizable text columns.
wxDataViewCtrl* makeList(wxPanel* pHost, wxDataViewModel* pModel, const wxString (&pTitles)[3]) {
  if (!pHost) return nullptr;
  auto* lList = new wxDataViewCtrl(pHost, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   "dataviewCtrl");
  if (!pHost->GetSizer()) pHost->SetSizer(new wxBoxSizer(wxVERTICAL));
  pHost->GetSizer()->Add(lList, 1, wxEXPAND | wxALL, 2);
  lList->AssociateModel(pModel);
  for (unsigned i = 0; i < 3; ++i) {
    wxDataViewColumn* lColumn = lList->AppendTextColumn(pTitles[i], i, wxDATAVIEW_CELL_INERT, 220, wxALIGN_CENTER,
                                                        wxDATAVIEW_COL_RESIZABLE);
    lColumn->SetMinWidth(50);
  }
  return lList;
}

}  // namespace

MachineSelection::MachineSelection() = default;

MachineSelection::MachineSelection(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

MachineSelection::~MachineSelection() {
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
  // them (they scroll), never below their header and a few rows.
  for (wxPanel* lList : {mModelP, mModelInstanceP})
    if (lList) lList->SetMinSize(wxSize(300, 110));

  mInstancesModel = wxObjectDataPtr<ModelInstanceDVCModel>(new ModelInstanceDVCModel);
  const wxString sInstanceTitles[3] = {"Serial Number", "Location", "Identification"};
  mInstancesList = makeList(mModelInstanceP, mInstancesModel.get(), sInstanceTitles);

  mModelsModel = wxObjectDataPtr<ModelDVCModel>(new ModelDVCModel);
  const wxString sModelTitles[3] = {"Model Name", "Manufacturer", "Family"};
  mModelsList = makeList(mModelP, mModelsModel.get(), sModelTitles);
}
