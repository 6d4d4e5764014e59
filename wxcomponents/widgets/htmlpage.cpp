/*
 * Keeps the text given to SetPage as the window's client object, so that it can be returned after
 * wxHtmlWindow has parsed it.
 */
#include "wxcomponents/widgets/htmlpage.h"

#include <wx/clntdata.h>

namespace kvo {

namespace {

class HtmlSourceText : public wxClientData {
 public:
  explicit HtmlSourceText(const wxString& pText) : mText(pText) {}
  wxString mText;
};

}  // namespace

bool setHtmlPage(wxHtmlWindow* pWindow, const wxString& pText) {
  if (!pWindow) return false;
  auto* lSource = dynamic_cast<HtmlSourceText*>(pWindow->GetClientObject());
  // SetClientObject hands the new holder to the window, which deletes it; later pages reuse the
  // holder.
  if (lSource)
    lSource->mText = pText;
  else
    pWindow->SetClientObject(new HtmlSourceText(pText));
  return pWindow->SetPage(pText);
}

wxString getHtmlPage(const wxHtmlWindow* pWindow) {
  if (!pWindow) return wxString();
  const auto* lSource = dynamic_cast<const HtmlSourceText*>(pWindow->GetClientObject());
  return lSource ? lSource->mText : wxString();
}

}  // namespace kvo
