#include "wxcomponents/widgets/modaldialogs.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace kvo {
namespace {

// The few GTK functions needed, looked up in the toolkit the framework has
// loaded (the program links no GTK of its own).
struct ToolkitList {
  void* mData;
  ToolkitList* mNext;
  ToolkitList* mPrevious;
};

template <typename F>
F toolkitFunction(const char* pName) {
  return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, pName));
}

const int sDeleteResponse = -4;  // GTK_RESPONSE_DELETE_EVENT

// pSkip: widgets of the framework's dialogs, ended already.
int endToolkitDialogs(const std::vector<void*>& pSkip) {
  const auto lTopLevels = toolkitFunction<ToolkitList* (*)()>("gtk_window_list_toplevels");
  const auto lFreeList = toolkitFunction<void (*)(ToolkitList*)>("g_list_free");
  const auto lDialogType = toolkitFunction<unsigned long (*)()>("gtk_dialog_get_type");
  const auto lIsA = toolkitFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  const auto lIsModal = toolkitFunction<int (*)(void*)>("gtk_window_get_modal");
  const auto lRespond = toolkitFunction<void (*)(void*, int)>("gtk_dialog_response");
  if (!lTopLevels || !lFreeList || !lDialogType || !lIsA || !lIsModal || !lRespond) return 0;
  int lEnded = 0;
  ToolkitList* lList = lTopLevels();
  const unsigned long lType = lDialogType();
  for (ToolkitList* lEntry = lList; lEntry; lEntry = lEntry->mNext) {
    const bool lSkipped = std::find(pSkip.begin(), pSkip.end(), lEntry->mData) != pSkip.end();
    if (lEntry->mData && !lSkipped && lIsA(lEntry->mData, lType) && lIsModal(lEntry->mData)) {
      lRespond(lEntry->mData, sDeleteResponse);
      ++lEnded;
    }
  }
  lFreeList(lList);
  return lEnded;
}

}  // namespace

int endModalDialogs() {
  int lEnded = 0;
  std::vector<wxDialog*> lDialogs;
  for (wxWindow* lWindow : wxTopLevelWindows) {
    wxDialog* lDialog = dynamic_cast<wxDialog*>(lWindow);
    if (lDialog && lDialog->IsModal()) lDialogs.push_back(lDialog);
  }
  std::vector<void*> lWidgets;
  for (wxDialog* lDialog : lDialogs) {
    lWidgets.push_back(lDialog->GetHandle());
    lDialog->EndModal(wxID_CANCEL);
    ++lEnded;
  }
  return lEnded + endToolkitDialogs(lWidgets);
}

}  // namespace kvo
