#include "wxcomponents/widgets/wizardpanels.h"

#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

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
