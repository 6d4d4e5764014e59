// The controls of an XRC layout by their resource names.
//
//   wxComboBox* lBox = kvo::findControl<wxComboBox>(*this, "ID_FFTRESCB");
#pragma once

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

namespace kvo {

// The named child of the layout, null when it is missing or of another kind.
template <class T>
T* findControl(wxWindow& rWindow, const char* pName) {
  return dynamic_cast<T*>(rWindow.FindWindow(wxXmlResource::GetXRCID(pName)));
}

}  // namespace kvo
