#include "wxcomponents/widgets/dialogplacement.h"

#include "wxcomponents/widgets/toolkitcalls.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace kvo {
namespace {

// How long after a show the dialog is put back where it belongs: a window
// manager places it within this time, a user does not move it yet.
const long sPlacementMilliseconds = 1500;
// A dialog whose client area is this small is not laid out on screen yet.
const int sLeastClientExtent = 10;

// Centres pDialog on its parent's top-level window when that is shown and
// pDialog has its real size.
void centreOnOwner(wxDialog* pDialog) {
  wxWindow* lParent = pDialog ? pDialog->GetParent() : nullptr;
  wxWindow* lOwner = lParent ? wxGetTopLevelParent(lParent) : nullptr;
  if (!lOwner || !lOwner->IsShown() || lOwner->IsBeingDeleted()) return;
  const wxSize lClient = pDialog->GetClientSize();
  if (lClient.x < sLeastClientExtent || lClient.y < sLeastClientExtent) return;
  const wxRect lOwnerRect = toolkit::frameRect(lOwner);
  const wxSize lSize = pDialog->GetSize();
  wxPoint lTarget(lOwnerRect.x + (lOwnerRect.width - lSize.x) / 2, lOwnerRect.y + (lOwnerRect.height - lSize.y) / 2);
  // Whole on the owner's display where it fits.
  const int lIndex = wxDisplay::GetFromWindow(lOwner);
  const wxRect lArea = wxDisplay(lIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(lIndex)).GetClientArea();
  lTarget.x = std::max(lArea.x, std::min(lTarget.x, lArea.GetRight() + 1 - lSize.x));
  lTarget.y = std::max(lArea.y, std::min(lTarget.y, lArea.GetBottom() + 1 - lSize.y));
  if (pDialog->GetPosition() != lTarget) pDialog->Move(lTarget);
}

}  // namespace

void DialogPlacement::install() {
  static DialogPlacement* sFilter = nullptr;
  if (sFilter) return;
  sFilter = new DialogPlacement;
  wxEvtHandler::AddFilter(sFilter);
}

int DialogPlacement::FilterEvent(wxEvent& rEvent) {
  const wxEventType lType = rEvent.GetEventType();
  if (lType != wxEVT_SHOW && lType != wxEVT_SIZE && lType != wxEVT_MOVE && lType != wxEVT_DESTROY) return Event_Skip;
  wxObject* lSource = rEvent.GetEventObject();
  // A window is no dialog any more when its destroy event comes.
  if (lType == wxEVT_DESTROY) {
    mPending.erase(lSource);
    return Event_Skip;
  }
  wxDialog* lDialog = dynamic_cast<wxDialog*>(lSource);
  if (!lDialog) return Event_Skip;
  const wxLongLong lNow = wxGetUTCTimeMillis();
  if (lType == wxEVT_SHOW) {
    if (!static_cast<wxShowEvent&>(rEvent).IsShown()) {
      mPending.erase(lSource);
      return Event_Skip;
    }
    mPending[lSource] = lNow + sPlacementMilliseconds;
    centreOnOwner(lDialog);
    return Event_Skip;
  }
  const auto lPending = mPending.find(lSource);
  if (lPending == mPending.end()) return Event_Skip;
  if (lNow > lPending->second || !lDialog->IsShown()) {
    mPending.erase(lPending);
    return Event_Skip;
  }
  centreOnOwner(lDialog);
  return Event_Skip;
}

}  // namespace kvo
