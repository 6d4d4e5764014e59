// The factory-path page of the models-database editor
// ("ID_NEWFACTORYPATHPANEL"): loaded and laid out with the other pages, kept
// hidden; none of its controls is used. GUI thread only.
#pragma once

#include <wx/panel.h>

class NewFactoryPath : public wxPanel {
 public:
  // Builds no controls (framework creation).
  NewFactoryPath();
  NewFactoryPath(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                 const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~NewFactoryPath() override;

  void CreateControls();

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(NewFactoryPath);
  wxDECLARE_EVENT_TABLE();
};
