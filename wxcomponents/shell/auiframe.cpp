#include "wxcomponents/shell/auiframe.h"

#include "wxcomponents/shell/mystatusbar.h"

#include "rizazureva/foundation/log.h"

#include <wx/aui/auibook.h>

#include <dlfcn.h>

namespace kvo {
namespace {

struct ToolkitAllocation {
  int mX, mY, mWidth, mHeight;
};

// Gives a window that was never allocated (the toolkit's 1 x 1) the size
// pSize before its first show. The GTK functions are looked up in the
// toolkit the framework has loaded.
void allocateBeforeFirstShow(void* pWidget, const wxSize& pSize) {
  using Function = void (*)(void*, ToolkitAllocation*);
  const auto lGet = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
  const auto lSet = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
  if (!pWidget || !lGet || !lSet || pSize.x <= 1 || pSize.y <= 1) return;
  ToolkitAllocation lAllocation{};
  lGet(pWidget, &lAllocation);
  if (lAllocation.mWidth != 1 || lAllocation.mHeight != 1) return;
  lAllocation.mWidth = pSize.x;
  lAllocation.mHeight = pSize.y;
  lSet(pWidget, &lAllocation);
}

}  // namespace

AuiFrame::AuiFrame(wxWindow* pParent, wxWindowID pId, const wxString& pTitle, const wxPoint& pPos, const wxSize& pSize,
                   long pStyle)
    : wxFrame(pParent, pId, pTitle, pPos, pSize, pStyle, "frame"), mAuiManager(nullptr, wxAUI_MGR_DEFAULT) {
  mAuiManager.SetManagedWindow(this);
}

AuiFrame::~AuiFrame() { mAuiManager.UnInit(); }

void AuiFrame::showDeviceScan(bool pScanning) {
  if (MyStatusBar* lBar = dynamic_cast<MyStatusBar*>(GetStatusBar()))
    lBar->setStatus(pScanning ? MyStatusBar::eScanning : MyStatusBar::eReady);
}

bool AuiFrame::Show(bool pShow) {
  if (pShow && !IsShown()) allocateBeforeFirstShow(GetHandle(), GetSize());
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
