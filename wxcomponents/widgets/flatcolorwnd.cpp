/*
 * A window that fills its client area with one colour, and the resource handler that creates it
 * from XRC. The colour is stored in the toolkit's form and converted on the way in and out;
 * painting reads the stored value each time.
 */
#include "wxcomponents/widgets/flatcolorwnd.h"

#include "wxcomponents/widgets/colourpair.h"

#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(FlatColorWnd, wxWindow);

wxBEGIN_EVENT_TABLE(FlatColorWnd, wxWindow)
  EVT_PAINT(FlatColorWnd::onPaint)
  EVT_ERASE_BACKGROUND(FlatColorWnd::onEraseBackground)
wxEND_EVENT_TABLE()

FlatColorWnd::FlatColorWnd() = default;

FlatColorWnd::~FlatColorWnd() = default;

void FlatColorWnd::setColor(const kvo::Color& pColor) { mColour = ColourPair(pColor).mWxColour; }

kvo::Color FlatColorWnd::getColor() const { return ColourPair(mColour).mColor; }

void FlatColorWnd::onPaint(wxPaintEvent&) {
  wxPaintDC lDc(this);
  PrepareDC(lDc);
  // Until a colour is set the stored one is invalid, and black is painted instead.
  const wxColour lColour = mColour.IsOk() ? mColour : *wxBLACK;
  lDc.SetPen(wxPen(lColour, 1, wxPENSTYLE_SOLID));
  lDc.SetBrush(wxBrush(lColour, wxBRUSHSTYLE_SOLID));
  const wxSize lSize = GetClientSize();
  lDc.DrawRectangle(0, 0, lSize.x, lSize.y);
}

// Left empty on purpose: painting covers the whole client area, and erasing first would only add
// flicker.
void FlatColorWnd::onEraseBackground(wxEraseEvent&) {}

wxIMPLEMENT_DYNAMIC_CLASS(FlatColorWndXmlHandler, wxXmlResourceHandler);

FlatColorWndXmlHandler::FlatColorWndXmlHandler() { AddWindowStyles(); }

wxObject* FlatColorWndXmlHandler::DoCreateResource() {
  // An instance supplied by the loader is filled in place; otherwise a new window is made. Both
  // are only constructed so far, and Create makes the actual window.
  FlatColorWnd* lSwatch = dynamic_cast<FlatColorWnd*>(m_instance);
  if (!lSwatch) lSwatch = new FlatColorWnd;
  lSwatch->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0), "panel");
  SetupWindow(lSwatch);
  return lSwatch;
}

bool FlatColorWndXmlHandler::CanHandle(wxXmlNode* pNode) { return IsOfClass(pNode, "FlatColorWnd"); }
