// The shared steps of the inspection program's panels and dialog built from
// the dialog resource file.
#pragma once

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

class ImageScrolledPanel;
class wxDataViewCtrl;
class wxDataViewModel;

namespace kvo {

// Loads the panel layout pName into pPanel under its parent (set before the
// window is made); when it cannot, logs "Missing wxXmlResource::Get()->Load()
// in OnInit()?" and makes pPanel an empty panel, so that it is still a
// window. True when loaded.
bool loadPanelLayout(wxPanel* pPanel, const wxString& pName);
// The window of id pId among pRoot's descendants (not pRoot itself).
wxWindow* findDescendant(wxWindow* pRoot, int pId);
// The control of resource name pName below pRoot, null when there is none
// or when the window of that id is not a T: the id of a name a layout lacks
// is a fresh one, which a window made with wxID_ANY may carry as well. A
// window of another type is logged.
template <typename T>
T* findControl(wxWindow* pRoot, const char* pName) {
  wxWindow* lWindow = findDescendant(pRoot, XRCID(pName));
  T* lControl = dynamic_cast<T*>(lWindow);
  if (lWindow && !lControl)
    wxLogDebug("%s: the window of this id is a %s", pName, lWindow->GetClassInfo()->GetClassName());
  return lControl;
}
// A list in pHost (given a vertical sizer when it has none) showing pModel
// with inert, centred, resizable text columns of pWidth pixels (50 at
// least), one per title. pHost never gets less than the columns' widths and
// a header with three rows (the list's own best size follows the widths its
// columns were last stretched to).
wxDataViewCtrl* makeColumnList(wxPanel* pHost, wxDataViewModel* pModel, const wxArrayString& pTitles, int pWidth);
// The panel's sizer sets its size hints; the panel is centred on its parent.
void fitAndCentre(wxWindow* pWindow);
// The image panel's picture draws every region of its list (interaction
// mode 1) and shrinks an image larger than its area to fit, keeping its
// proportions (display mode 2). A null panel is ignored.
void showRegionsFitted(ImageScrolledPanel* pImagePanel);

}  // namespace kvo
