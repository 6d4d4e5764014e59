#include "wxcomponents/widgets/textlimit.h"

#include "wxcomponents/widgets/userdialogs.h"

#include <wx/intl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace kvo {

namespace {

wxTextEntry* entryOf(wxWindow* pControl) { return dynamic_cast<wxTextEntry*>(pControl); }

wxString fieldName(const wxString& pLabel) {
  wxString lName = pLabel;
  lName.Trim();
  if (lName.EndsWith(":")) lName.RemoveLast();
  return lName.Trim();
}

// What the guard of one control has let in so far.
struct TypingGuard {
  wxString mLabel;
  std::size_t mLimit = 0;
  wxString mAccepted;
};

// Undoes the change that made the text longer than the limit and tells why.
void refuse(wxWindow* pControl, wxTextEntry* pEntry, const TypingGuard& pGuard, std::size_t pBytes) {
  const long lAccepted = static_cast<long>(pGuard.mAccepted.length());
  const long lGrowth = pEntry->GetLastPosition() - lAccepted;
  const long lInsertion = pEntry->GetInsertionPoint() - lGrowth;
  pEntry->ChangeValue(pGuard.mAccepted);
  pEntry->SetInsertionPoint(lInsertion < 0 ? 0 : (lInsertion > lAccepted ? lAccepted : lInsertion));
  wxBell();
  const wxString lMessage = textTooLongMessage(pGuard.mLabel, pGuard.mLimit, pBytes);
  pControl->SetToolTip(lMessage);
  userDialogs().messageBox(lMessage, _("Warning"), wxOK | wxICON_WARNING | wxCENTRE, wxGetTopLevelParent(pControl));
}

}  // namespace

wxString TextField::text() const {
  const wxTextEntry* lEntry = entryOf(mControl);
  return lEntry ? lEntry->GetValue() : mText;
}

std::size_t storedBytes(const wxString& pText) { return pText.utf8_str().length(); }

wxString textTooLongMessage(const wxString& pLabel, std::size_t pLimit, std::size_t pBytes) {
  return wxString::Format(_("The field \"%s\" holds at most %lu bytes; this text has %lu (umlauts and other "
                            "special letters take two bytes or more)."),
                          fieldName(pLabel), static_cast<unsigned long>(pLimit), static_cast<unsigned long>(pBytes));
}

wxString overlongFieldMessage(const std::vector<TextField>& pFields) {
  for (const TextField& rField : pFields) {
    const std::size_t lBytes = storedBytes(rField.text());
    if (lBytes > rField.mLimit) return textTooLongMessage(rField.mLabel, rField.mLimit, lBytes);
  }
  return wxString();
}

void limitTyping(const TextField& pField) {
  wxWindow* lControl = pField.mControl;
  wxTextEntry* lEntry = entryOf(lControl);
  if (!lEntry) return;
  auto lGuard = std::make_shared<TypingGuard>();
  lGuard->mLabel = pField.mLabel;
  lGuard->mLimit = pField.mLimit;
  lGuard->mAccepted = lEntry->GetValue();
  lControl->Bind(wxEVT_TEXT, [lControl, lEntry, lGuard](wxCommandEvent& rEvent) {
    rEvent.Skip();
    const wxString lText = lEntry->GetValue();
    if (storedBytes(lText) <= lGuard->mLimit) {
      lGuard->mAccepted = lText;
      return;
    }
    // Undone once the toolkit has finished with the change: a text buffer
    // changed inside its own change signal leaves the toolkit's positions
    // dangling. Later changes that fit count; the text is checked again.
    lControl->CallAfter([lControl, lEntry, lGuard]() {
      const std::size_t lBytes = storedBytes(lEntry->GetValue());
      if (lBytes > lGuard->mLimit) refuse(lControl, lEntry, *lGuard, lBytes);
    });
  });
}

}  // namespace kvo
