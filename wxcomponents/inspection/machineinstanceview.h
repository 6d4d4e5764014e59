// Step 2 of the inspection program's wizard: a machine image with a mark on
// each of its points of measurement (click one to choose its test), the
// previous and next image, back, and run all tests. A layout holder
// ("ID_MACHINEINSTANCEVIEW"); the image's picture panel draws every region
// of its list and shrinks a large image to fit. Its buttons and the region
// clicks (wxEVT_PICTURE_REGION_CLICKED) travel up to the application.
// Without its layout the panel is empty and its pointers null. GUI thread only.
#pragma once

#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/button.h>
#include <wx/panel.h>

class MachineInstanceView : public wxPanel {
 public:
  MachineInstanceView();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit MachineInstanceView(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                               const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
                               long pStyle = wxTAB_TRAVERSAL);

  void CreateControls();

  wxButton* mPrevBT = nullptr;                      // "ID_MACHINEINSTANCEVIEW_PREVBT"
  ImageScrolledPanel* mMachineImageISP = nullptr;   // "ID_MACHINEINSTANCEVIEW_MACHINEIMAGEISP"
  wxButton* mNextBT = nullptr;                      // "ID_MACHINEINSTANCEVIEW_NEXTBT"
  wxButton* mBackBT = nullptr;                      // "ID_MACHINEINSTANCEVIEW_BACKBT"
  wxButton* mExecuteAllTestsBT = nullptr;           // "ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT"

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(MachineInstanceView);
  wxDECLARE_EVENT_TABLE();
};
