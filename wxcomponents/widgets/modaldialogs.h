// Ends every modal dialog that is up, as its window manager's close box
// would: the framework's dialogs with wxID_CANCEL, the toolkit's own message
// boxes with their delete response. For the forced close at the session's
// end, which must not wait for a box nobody answers. GUI thread only.
//
//   kvo::endModalDialogs();
//   wxTheApp->CallAfter([]() { closeEverything(); });   // after the boxes' loops have returned
#pragma once

namespace kvo {

// Answers how many dialogs were ended.
int endModalDialogs();

}  // namespace kvo
