// What the project asks of the main frame that shows its pages: the
// notebook and its selected page, deleting a page's window (WindowDestroyer),
// the window its boxes belong to, and the status shown while the attached
// devices are scanned. The shell's frame base implements it.
//
//   lProject->mFrame = lFrame;          // a kvo::AuiFrame
//
// GUI thread only.
#pragma once

#include "wxcomponents/project/windowdestroyer.h"

class wxAuiNotebook;
class wxFrame;
class wxWindow;

class ProjectFrame : public WindowDestroyer {
 public:
  // The window of the selected page, null when none is selected.
  virtual wxWindow* getCurrentNotebookPage() = 0;
  virtual wxAuiNotebook* getNotebook() = 0;
  // The parent of the project's boxes and dialogs.
  virtual wxFrame* getFrameWindow() = 0;
  // The status bar tells that the devices are being scanned, or that the
  // scan is over.
  virtual void showDeviceScan(bool pScanning) = 0;

 protected:
  ~ProjectFrame() = default;
};
