/*
 * Builds a two-field status bar whose texts and LED images are prepared once and then switched by
 * index. The LED is a child window lying over field 1, so it is placed by hand after each state
 * change and each resize. The texts are translated while the bar is built and keep that language.
 */
#include "wxcomponents/shell/mystatusbar.h"

#include "wxcomponents/widgets/componentsmisc.h"

#include <wx/intl.h>
#include <wx/statbmp.h>

wxIMPLEMENT_DYNAMIC_CLASS(MyStatusBar, wxStatusBar);

// Does not run build(): the text tables stay empty and mLed null, which setStatus and setLedColor
// check for.
MyStatusBar::MyStatusBar() = default;

MyStatusBar::MyStatusBar(wxWindow* pParent, long pStyle) : wxStatusBar(pParent, wxID_ANY, pStyle, "MyStatusBar") {
  build();
}

void MyStatusBar::build() {
  SetFieldsCount(2);
  // Negative widths are shares, here 3 to 15: of 1800 pixels field 0 gets about 300 and field 1
  // about 1500.
  const int lWidths[2] = {-3, -15};
  SetStatusWidths(2, lWidths);
  SetMinHeight(20);
  mStatusTexts.resize(4);
  mStatusTexts[0] = _("Ready").utf8_string();
  mStatusTexts[1] = _("Scanning for attached devices...").utf8_string();
  mStatusTexts[2] = _("Analysis aborted!").utf8_string();
  mStatusTexts[3] = _("Analysis in progress...").utf8_string();
  mSoftAPTexts.resize(2);
  mSoftAPTexts[0] = _("Wi-Fi Soft-AP inactive").utf8_string();
  mSoftAPTexts[1] = _("Wi-Fi Soft-AP active").utf8_string();
  const wxImage lRed = kvo::loadImageFromDataFolder(L"ledrosso_16x16.png");
  const wxImage lGreen = kvo::loadImageFromDataFolder(L"ledverde_16x16.png");
  if (lRed.IsOk()) mLeds[0] = wxBitmap(lRed);
  if (lGreen.IsOk()) mLeds[1] = wxBitmap(lGreen);
  mLed = new wxStaticBitmap(this, wxID_ANY, mLeds[0]);
  Bind(wxEVT_SIZE, &MyStatusBar::onSize, this);
  setStatus(0);
}

void MyStatusBar::setStatus(const int& pIndex) {
  if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= mStatusTexts.size()) return;
  SetStatusText(wxString::FromUTF8(mStatusTexts[static_cast<std::size_t>(pIndex)]), 0);
}

void MyStatusBar::setLedColor(const int& pState) {
  if (pState != 0 && pState != 1) return;
  mLedState = pState;
  if (!mLed) return;
  if (mLeds[pState].IsOk()) mLed->SetBitmap(mLeds[pState]);
  mLed->SetToolTip(wxString::FromUTF8(mSoftAPTexts[static_cast<std::size_t>(pState)]));
  placeLed();
}

void MyStatusBar::placeLed() {
  wxRect lField;
  if (!mLed || !GetFieldRect(1, lField)) return;
  const wxSize lSize = mLed->GetBestSize();
  // Centred in height: a 16 pixel LED in a 20 pixel field starts 2 pixels below its top.
  mLed->SetSize(lField.x + 2, lField.y + (lField.height - lSize.y) / 2, lSize.x, lSize.y);
}

void MyStatusBar::onSize(wxSizeEvent& rEvent) {
  placeLed();
  // Lets wxStatusBar handle the resize as well.
  rEvent.Skip();
}
