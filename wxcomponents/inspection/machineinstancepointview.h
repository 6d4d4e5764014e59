// Step 3 of the inspection program's wizard: the preparation of a test, with
// the detail image of its point of measurement, the operation instructions
// (HTML), back and start. A layout holder ("ID_MACHINEPOINTVIEW"); the image
// is drawn like the machine image of MachineInstanceView. Its buttons travel
// up to the application. Without its layout the panel is empty and its
// pointers null. GUI thread only.
#pragma once

#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>

class MachineInstancePointView : public wxPanel {
 public:
  MachineInstancePointView();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit MachineInstancePointView(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                                    const wxPoint& pPosition = wxDefaultPosition,
                                    const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  void CreateControls();

  ImageScrolledPanel* mDetailImageISP = nullptr;        // "ID_MACHINETESTDETAILVIEW_DETAILIMAGEISP"
  wxHtmlWindow* mPreparationInstructionsHW = nullptr;   // "ID_MACHINETESTDETAILVIEW_PREPARATIONINSTRUCTIONSHW"
  wxButton* mBackBT = nullptr;                          // "ID_MACHINETESTDETAILVIEW_BACKBT"
  wxButton* mNextBT = nullptr;                          // "ID_MACHINETESTDETAILVIEW_NEXTBT"

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(MachineInstancePointView);
  wxDECLARE_EVENT_TABLE();
};
