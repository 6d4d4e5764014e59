// What the user is told when a file could not be written (kvo::WholeFileWriter):
// the file and the system's reason, in a sentence that follows the message of
// the command that wrote it, and that the old file, where there was one, is
// unchanged.
//
//   kvo::FileWriteFailure lFailure;
//   if (!kvo::writeWholeFile(lPath, lBytes, &lFailure))
//     userDialogs().messageBox(kvo::withFileWriteFailure(_("Failed to save ..."), lFailure), ...);
#pragma once

#include "rizazureva/foundation/wholefile.h"

#include <wx/string.h>

namespace kvo {

// The sentence (translated): the file, the reason and whether the old file is kept.
wxString fileWriteFailureText(const FileWriteFailure& pFailure);
// pMessage, a blank line and that sentence.
wxString withFileWriteFailure(const wxString& pMessage, const FileWriteFailure& pFailure);

}  // namespace kvo
