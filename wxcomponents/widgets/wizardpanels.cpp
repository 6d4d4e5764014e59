#include "wxcomponents/widgets/wizardpanels.h"

#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/dataview.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace kvo {

bool loadPanelLayout(wxPanel* pPanel, const wxString& pName) {
  wxWindow* lParent = pPanel->GetParent();
  if (wxXmlResource::Get()->LoadPanel(pPanel, lParent, pName)) return true;
  wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
  if (!pPanel->GetHandle()) pPanel->Create(lParent, wxID_ANY);
  return false;
}

wxWindow* findDescendant(wxWindow* pRoot, int pId) {
  for (wxWindow* lChild : pRoot->GetChildren()) {
    if (wxWindow* lFound = lChild->FindWindow(pId)) return lFound;
  }
  return nullptr;
}

wxDataViewCtrl* makeColumnList(wxPanel* pHost, wxDataViewModel* pModel, const wxArrayString& pTitles, int pWidth) {
  if (!pHost) return nullptr;
  auto* lList = new wxDataViewCtrl(pHost, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   "dataviewCtrl");
  if (!pHost->GetSizer()) pHost->SetSizer(new wxBoxSizer(wxVERTICAL));
  const int lBorder = 2;
  pHost->GetSizer()->Add(lList, 1, wxEXPAND | wxALL, lBorder);
  lList->AssociateModel(pModel);
  for (unsigned int i = 0; i < pTitles.size(); ++i) {
    wxDataViewColumn* lColumn =
        lList->AppendTextColumn(pTitles[i], i, wxDATAVIEW_CELL_INERT, pWidth, wxALIGN_CENTER, wxDATAVIEW_COL_RESIZABLE);
    lColumn->SetMinWidth(50);
  }
  const int lColumns = static_cast<int>(pTitles.size()) * std::max(pWidth, 50);
  pHost->SetMinSize(wxSize(lColumns + 2 * lBorder + 4, 110));
  return lList;
}

void fitAndCentre(wxWindow* pWindow) {
  if (pWindow->GetSizer()) pWindow->GetSizer()->SetSizeHints(pWindow);
  pWindow->Centre(wxBOTH);
}

void showRegionsFitted(ImageScrolledPanel* pImagePanel) {
  if (!pImagePanel || !pImagePanel->getPicturePanel()) return;
  pImagePanel->getPicturePanel()->setInteractionMode(PicturePanelHotSpot::eRegionMode);
  pImagePanel->getPicturePanel()->setDisplayMode(PicturePanelHotSpot::eShrunkToFit);
}

}  // namespace kvo
