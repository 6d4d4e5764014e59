// A colour swatch: a child window filled with one colour (black until a
// colour is set). Layouts of the dialog resource file place it under the
// class name "FlatColorWnd"; FlatColorWndXmlHandler makes it.
//
//   auto* lSwatch = XRCCTRL(*this, "ID_BACKGROUNDCOLOR", FlatColorWnd);
//   lSwatch->setColor(lSettings.getBackgroundColor());
//   lSwatch->Refresh(false);        // the setters do not repaint
//
// GUI thread only.
#pragma once

#include "rizazureva/foundation/colorkvo.h"

#include <wx/colour.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

class FlatColorWnd : public wxWindow {
 public:
  // Made by two-step creation (wxWindow::Create), as the resource handler does.
  FlatColorWnd();
  ~FlatColorWnd() override;

  void setColour(const wxColour& pColour) { mColour = pColour; }
  // The colour's 8-bit channels, fully opaque.
  void setColor(const kvo::Color& pColor);
  wxColour getColour() const { return mColour; }
  // "unnamed", each channel / 255, alpha 1.
  kvo::Color getColor() const;

  bool AcceptsFocus() const override { return false; }

 protected:
  wxSize DoGetBestSize() const override { return wxSize(20, 20); }

 private:
  void onPaint(wxPaintEvent& rEvent);
  void onEraseBackground(wxEraseEvent& rEvent);

  wxColour mColour;

  wxDECLARE_DYNAMIC_CLASS_NO_COPY(FlatColorWnd);
  wxDECLARE_EVENT_TABLE();
};

// Makes a FlatColorWnd from a resource node of class "FlatColorWnd": "pos",
// "size", "style" (0 when absent), window name "panel", then the node's
// standard window properties.
class FlatColorWndXmlHandler : public wxXmlResourceHandler {
 public:
  FlatColorWndXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* pNode) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(FlatColorWndXmlHandler);
};
