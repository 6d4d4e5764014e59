// The byte limits of a form's text fields: a field's text is stored as UTF-8
// in a column that holds at most so many bytes (a letter such as "ä" takes
// two), so the limit is kept where the text is typed and checked where the
// form is saved, both naming the field and its limit the same way.
//
//   const std::vector<kvo::TextField> lFields = {
//       {_("Model name:"), 255, mModelNameText},      // the label the form shows
//       {_("Image path"), 1024, lPath}};              // a text that is not typed
//   for (const kvo::TextField& rField : lFields) kvo::limitTyping(rField);
//   const wxString lRefusal = kvo::overlongFieldMessage(lFields);   // empty: all fit
//
// A character count (wxTextCtrl::SetMaxLength) is no byte count; the typing
// guard counts bytes. GUI thread only.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <cstddef>
#include <vector>

namespace kvo {

struct TextField {
  // A typed field: a text control or a combo box (null when the layout has none).
  TextField(const wxString& pLabel, std::size_t pLimit, wxWindow* pControl)
      : mLabel(pLabel), mLimit(pLimit), mControl(pControl) {}
  // A text that is not typed.
  TextField(const wxString& pLabel, std::size_t pLimit, const wxString& pText)
      : mLabel(pLabel), mLimit(pLimit), mText(pText) {}
  // The control's text, else mText.
  wxString text() const;

  wxString mLabel;               // the field's label as shown, a trailing ":" allowed
  std::size_t mLimit;            // bytes
  wxWindow* mControl = nullptr;
  wxString mText;
};

// The text's bytes as stored (UTF-8).
std::size_t storedBytes(const wxString& pText);
// "The field "Model name" holds at most 255 bytes ...": the label without
// its trailing ":", the limit and the bytes of the text refused.
wxString textTooLongMessage(const wxString& pLabel, std::size_t pLimit, std::size_t pBytes);
// The message for the first field whose text is longer than its limit;
// empty when every text fits.
wxString overlongFieldMessage(const std::vector<TextField>& pFields);

// Keeps the text typed or pasted into the field's control within its limit:
// a change that makes it longer is undone right after it (once the toolkit
// is done with it), the bell rings, and a warning box and the control's
// tooltip give textTooLongMessage. Texts the
// program sets with SetValue pass the same way (ChangeValue passes by).
// Nothing for a field without a control.
void limitTyping(const TextField& pField);

}  // namespace kvo
