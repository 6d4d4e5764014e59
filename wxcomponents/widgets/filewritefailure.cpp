/*
 * Turns a failure record into one translated sentence, alone or below a caller's message.
 */
#include "wxcomponents/widgets/filewritefailure.h"

#include <wx/intl.h>

namespace kvo {

wxString fileWriteFailureText(const FileWriteFailure& pFailure) {
  const wxString lPath(pFailure.mPath), lReason(pFailure.mReason);
  // The reading step is tested first, so a failed read is never reported as a failed write,
  // whatever the kept flag says.
  if (pFailure.mStep == FileWriteStep::sRead)
    return wxString::Format(_("The file '%s' could not be read: %s."), lPath, lReason);
  if (pFailure.mKept)
    return wxString::Format(_("The file '%s' could not be written: %s. The file as it was is unchanged."), lPath,
                            lReason);
  return wxString::Format(_("The file '%s' could not be written: %s."), lPath, lReason);
}

wxString withFileWriteFailure(const wxString& pMessage, const FileWriteFailure& pFailure) {
  return pMessage + "\n\n" + fileWriteFailureText(pFailure);
}

}  // namespace kvo
