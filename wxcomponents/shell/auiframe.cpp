/*
 * Gives a frame an AUI manager for its panes and the helpers to find, name and remove notebook
 * pages. The helpers take the notebook as an argument and answer null or false when it or the page
 * is missing.
 */
#include "wxcomponents/shell/auiframe.h"

#include "wxcomponents/shell/mystatusbar.h"
#include "wxcomponents/widgets/toolkitcalls.h"

#include "rizazureva/foundation/log.h"

#include <wx/aui/auibook.h>

namespace kvo {

AuiFrame::AuiFrame(wxWindow* pParent, wxWindowID pId, const wxString& pTitle, const wxPoint& pPos, const wxSize& pSize,
                   long pStyle)
    : wxFrame(pParent, pId, pTitle, pPos, pSize, pStyle, "frame"), mAuiManager(nullptr, wxAUI_MGR_DEFAULT) {
  mAuiManager.SetManagedWindow(this);
}

// The manager hooks itself into the frame's event handling, so it must be detached before the
// frame goes.
AuiFrame::~AuiFrame() { mAuiManager.UnInit(); }

void AuiFrame::showDeviceScan(bool pScanning) {
  if (MyStatusBar* lBar = dynamic_cast<MyStatusBar*>(GetStatusBar()))
    lBar->setStatus(pScanning ? MyStatusBar::eScanning : MyStatusBar::eReady);
}

bool AuiFrame::Show(bool pShow) {
  // Runs only on the step from hidden to shown, and before the window appears.
  if (pShow && !IsShown()) toolkit::allocateBeforeFirstShow(this, GetSize());
  return wxFrame::Show(pShow);
}

wxWindow* AuiFrame::currentPageOf(wxAuiNotebook* pNotebook) {
  if (!pNotebook) return nullptr;
  const int lSelection = pNotebook->GetSelection();
  if (lSelection < 0 || static_cast<size_t>(lSelection) >= pNotebook->GetPageCount()) return nullptr;
  return pNotebook->GetPage(static_cast<size_t>(lSelection));
}

bool AuiFrame::pageTitleOf(wxAuiNotebook* pNotebook, wxWindow* pPage, wxString& rTitle) {
  rTitle.clear();
  if (!pNotebook || !pPage) return false;
  const int lIndex = pNotebook->GetPageIndex(pPage);
  if (lIndex == wxNOT_FOUND) return false;
  rTitle = pNotebook->GetPageText(static_cast<size_t>(lIndex));
  return true;
}

bool AuiFrame::destroyNotebookPage(wxAuiNotebook* pNotebook, wxWindow* pContainer) {
  bool lSuccess = false;
  if (pNotebook && pContainer) {
    const int lIndex = pNotebook->GetPageIndex(pContainer);
    // A page goes through DeletePage so that its tab disappears too; a child of the notebook that
    // is no page is destroyed directly. Any other window is left alone and the answer is false.
    if (lIndex != wxNOT_FOUND) {
      lSuccess = pNotebook->DeletePage(static_cast<size_t>(lIndex));
    } else if (pContainer->GetParent() == pNotebook) {
      lSuccess = pContainer->Destroy();
    }
  }
  KVO_ASSERT(lSuccess, "Error : have not been able to destroy the container!");
  return lSuccess;
}

}  // namespace kvo
