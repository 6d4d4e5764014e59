/*
 * Switches the plots of the project's pages between panning and range selection. Two check tools
 * act as an exclusive pair: a click sets both toggles, then walks all devices and their pages and
 * gives each plot a new tool object. The pressed tool is the only state, so getPressedToolId and
 * applyTool together can bring a single page in line with the bar. A small observer class at the
 * end supplies a message about the Wi-Fi Soft-AP.
 */
#include "wxcomponents/shell/tooltoolbar.h"

#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include <wx/intl.h>

namespace {

wxBitmap dataBitmap(const wchar_t* pName) { return wxBitmap(kvo::loadImageFromDataFolder(pName)); }

}  // namespace

wxIMPLEMENT_CLASS(ToolToolbar, wxAuiToolBar);

wxBEGIN_EVENT_TABLE(ToolToolbar, wxAuiToolBar)
  EVT_TOOL(ToolToolbar::sSelectionToolId, ToolToolbar::onToolClicked)
  EVT_TOOL(ToolToolbar::sPanToolId, ToolToolbar::onToolClicked)
wxEND_EVENT_TABLE()

ToolToolbar* ToolToolbar::create(wxWindow* pParent) {
  return new ToolToolbar(pParent, wxID_ANY, wxDefaultPosition, wxSize(150, -1), kvo::sToolbarStyle);
}

ToolToolbar::ToolToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                         long pStyle, const wxString&)
    : kvo::OverflowToolbar(pParent, pId, pPosition, pSize, pStyle) {
  // The returned items are kept because onToolClicked compares the clicked id with theirs.
  mPanTool = AddTool(sPanToolId, _("Pan"), dataBitmap(L"pan_icon.png"), wxNullBitmap, wxITEM_CHECK,
                     _("Panning in the time view"), _("Panning in the time view"), nullptr);
  const wxString lSelectionHelp = _("Range selection in the time view and in the frequency view");
  mSelectionTool = AddTool(sSelectionToolId, _("Selection/Export"), dataBitmap(L"export_icon.png"), wxNullBitmap,
                           wxITEM_CHECK, lSelectionHelp, lSelectionHelp, nullptr);
  Realize();
  // Selection is the starting tool. ToggleTool sends no event, so no page is touched here.
  ToggleTool(sPanToolId, false);
  ToggleTool(sSelectionToolId, true);
}

// Anything but a pressed pan tool counts as selection, so callers get a valid id in every case.
int ToolToolbar::getPressedToolId() const { return GetToolToggled(sPanToolId) ? sPanToolId : sSelectionToolId; }

void ToolToolbar::applyTool(ViewWrapper* pView, int pToolId) {
  // Views that do not implement ToolCanvases are left alone. Either canvas may be missing, so each
  // is tested separately.
  ToolCanvases* lCanvases = dynamic_cast<ToolCanvases*>(pView);
  if (!lCanvases) return;
  const bool lPan = pToolId == sPanToolId;
  if (Oscilloscope* lOscilloscope = lCanvases->getToolOscilloscope()) {
    if (lPan)
      lOscilloscope->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeZoomingTool(lOscilloscope)));
    else
      lOscilloscope->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeSelectionTool(lOscilloscope)));
  }
  if (SpectrumView* lSpectrum = lCanvases->getToolSpectrumView()) {
    if (lPan)
      lSpectrum->setActiveTool(new SpectrumViewZoomingTool(lSpectrum));
    else
      lSpectrum->setActiveTool(new SpectrumViewSelectionTool(lSpectrum));
  }
}

void ToolToolbar::onToolClicked(wxCommandEvent& rEvent) {
  rEvent.Skip();
  const int lId = rEvent.GetId();
  // A check tool flips on a click, so clicking the pressed one would release it. Setting both from
  // the id presses it again and keeps exactly one down.
  ToggleTool(sPanToolId, lId == mPanTool->GetId());
  ToggleTool(sSelectionToolId, lId == mSelectionTool->GetId());
  Refresh(false);
  applyToAllPages(lId);
}

// Reaches only pages that exist at the moment of the click; entries without a page or view are
// skipped.
void ToolToolbar::applyToAllPages(int pToolId) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices =
      lProject ? lProject->getSensorDevices() : boost::shared_ptr<ApplicationProject::SensorDevices>();
  if (!lDevices) return;
  for (const auto& rEntry : *lDevices)
    for (const boost::shared_ptr<SignalViewDevice>& rPage : rEntry.second)
      if (rPage && rPage->mView) applyTool(rPage->mView.get(), pToolId);
}

SoftAPObserver::SoftAPObserver() {
  // The text is translated when the constructor runs, so the language has to be set up before. The
  // string copies the UTF-8 bytes before the temporary buffer goes away.
  mMessages.push_back(std::string(_("The Wi-Fi Soft-AP has been deactivated, please check your wireless interface "
                                    "state, retry activating the Wi-Fi Soft-AP from Global Settings panel and "
                                    "refresh the device list")
                                      .utf8_str()));
}
