// The layout of the control bars below the plots: a bar wraps its items
// into as many rows as its width needs, and a label never ends a row without
// the controls it names. A choice is as wide as its longest entry.
//
//   wxXmlResource::Get()->LoadPanel(this, pParent, "ID_MYBAR");   // a row of items
//   kvo::wrapBar(this);
//   ... fill mChoice ...
//   kvo::fitChoiceToEntries(mChoice);
//
// GUI thread only.
#pragma once

class wxComboBox;
class wxWindow;
class wxWrapSizer;

namespace kvo {

// Replaces pBar's sizer (a row of items) by a wrapping one whose items are
// groups: each label with the items after it up to the next label or
// button, kept on one row; a button, and an item before the first label,
// alone. Items keep their flags, borders and order; no layout runs. Null
// when pBar has no sizer.
wxWrapSizer* wrapBar(wxWindow* pBar);

// Gives pChoice a minimum width that shows its longest entry whole, now and
// once more when it is first drawn on screen; what holds it (a bar, a tool
// bar, the panels around) then lays out again. True when the minimum grew
// now.
bool fitChoiceToEntries(wxComboBox* pChoice);

}  // namespace kvo
