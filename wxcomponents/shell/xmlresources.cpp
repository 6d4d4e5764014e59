#include "wxcomponents/shell/xmlresources.h"

#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/shell/quenwickinstructionspanel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <wx/xrc/xmlres.h>

namespace kvo {

const wxString sDialogResourceFile = "dialogs/dialogs_unicode.xml";

void registerXmlResourceHandlers() {
  static bool sRegistered = false;
  if (sRegistered) return;
  sRegistered = true;
  wxXmlResource* lResource = wxXmlResource::Get();
  lResource->InitAllHandlers();
  // The library's custom controls: one handler each.
  lResource->AddHandler(new FlatColorWndXmlHandler);
  lResource->AddHandler(new ImageScrolledPanelXmlHandler);
  lResource->AddHandler(new QuenwickInstructionsPanelXmlHandler);
  lResource->AddHandler(new OscilloscopePanelXmlHandler);
  lResource->AddHandler(new SpectrumPanelXmlHandler);
}

bool loadDialogResources(const wxString& pFile) {
  registerXmlResourceHandlers();
  return wxXmlResource::Get()->Load(pFile);
}

}  // namespace kvo
