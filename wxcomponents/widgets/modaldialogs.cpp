#include "wxcomponents/widgets/modaldialogs.h"

#include "wxcomponents/widgets/toolkitcalls.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <vector>

namespace kvo {

int endModalDialogs() {
  std::vector<wxDialog*> lDialogs;
  for (wxWindow* lWindow : wxTopLevelWindows) {
    wxDialog* lDialog = dynamic_cast<wxDialog*>(lWindow);
    if (lDialog && lDialog->IsModal()) lDialogs.push_back(lDialog);
  }
  // The framework's dialogs end through the framework; the toolkit's walk
  // leaves their widgets alone.
  std::vector<WXWidget> lEnded;
  for (wxDialog* lDialog : lDialogs) {
    lEnded.push_back(lDialog->GetHandle());
    lDialog->EndModal(wxID_CANCEL);
  }
  return static_cast<int>(lEnded.size()) + toolkit::endModalDialogs(lEnded);
}

}  // namespace kvo
