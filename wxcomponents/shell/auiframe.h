// The base of the main frames: a frame with its docking manager and the
// operations through which the project (ProjectFrame), the tool bars and the
// dialogs reach the frame's notebook of analysis pages.
//
//   class AnalyzerFrame : public kvo::AuiFrame {
//     wxWindow* getCurrentNotebookPage() override;
//     bool getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) override;
//     wxAuiNotebook* getNotebook() override { return mNotebook; }
//     bool destroy(wxWindow* pContainer) override { return destroyNotebookPage(pContainer); }
//   };
//
// GUI thread only.
#pragma once

#include "wxcomponents/project/projectframe.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

class wxAuiNotebook;

namespace kvo {

class AuiFrame : public wxFrame, public ProjectFrame {
 public:
  // Creates the frame (window name "frame") and its docking manager with
  // the framework's default flags, managing this frame.
  AuiFrame(wxWindow* pParent, wxWindowID pId, const wxString& pTitle, const wxPoint& pPos = wxDefaultPosition,
           const wxSize& pSize = wxDefaultSize, long pStyle = wxDEFAULT_FRAME_STYLE);
  // Un-initialises the docking manager before the frame's windows go.
  ~AuiFrame() override;

  // The tab text of the page holding pPage; false (rTitle emptied) when the
  // notebook has no such page.
  virtual bool getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) = 0;

  wxFrame* getFrameWindow() override { return this; }
  // Through the frame's status bar when it is the shell's (MyStatusBar).
  void showDeviceScan(bool pScanning) override;

  wxAuiManager& getAuiManager() { return mAuiManager; }
  // A docked tool bar changed its width (the device combo widened): the
  // frame may follow with its smallest size.
  virtual void onToolbarResized() {}

  // The first show lays the frame out at its own size: the toolkit's
  // placeholder allocation of 2 x 1 pixels, which the framework keeps while
  // it waits for the window manager's frame extents, gave the menu bar and
  // the scroll bars negative sizes (GTK critical warnings at every start).
  bool Show(bool pShow = true) override;

 protected:
  // Bodies the concrete frames may use for the three notebook operations.
  // The selected page of pNotebook, null for none or an invalid selection.
  static wxWindow* currentPageOf(wxAuiNotebook* pNotebook);
  static bool pageTitleOf(wxAuiNotebook* pNotebook, wxWindow* pPage, wxString& rTitle);
  // Deletes the page holding pContainer; a child of the notebook that is
  // not (yet) a page, as a page being built and rolled back, is destroyed
  // too. False (logged) when pContainer is null or no child of pNotebook.
  static bool destroyNotebookPage(wxAuiNotebook* pNotebook, wxWindow* pContainer);

  wxAuiManager mAuiManager;
};

}  // namespace kvo
