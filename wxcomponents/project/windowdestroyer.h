// What a view's page needs of the window that holds it: the frame (or a
// test's stand-in) removes the page of a view on request. The frames of the
// shell implement it, through ProjectFrame (shell/auiframe.h).
#pragma once

class wxWindow;

// Removes the page of a view: destroys the notebook page that holds
// pContainer and answers whether that succeeded.
class WindowDestroyer {
 public:
  virtual bool destroy(wxWindow* pContainer) = 0;

 protected:
  ~WindowDestroyer() = default;
};
