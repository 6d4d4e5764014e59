#include "analyzer/analyzerframe.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/devices/devicespane.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/shell/mystatusbar.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/widgets/toolbaroverflow.h"
#include "wxcomponents/shell/triggertoolbar.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/windowsizeposition.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/xrc/xmlres.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const wchar_t* const sInitialPerspectiveKey = L"InitialMainFrameAUIPerspective";
const wchar_t* const sPerspectiveKey = L"MainFrameAUIPerspective";
const wchar_t* const sWindowSizePositionKey = L"MainWindowSizePosition";

kvo::GeneralBag& settingsBag() { return GlobalSetting::get()->getBag(); }

// The room the notebook keeps at any frame size at least: its tabs above a
// page with a plot of 120 pixels and its bars in up to five rows.
const wxSize sNotebookMinimum(480, 380);
// The strip panes show by default (while the notebook keeps its room) at
// most sDefaultStripHeight pixels each and, together, a third of the
// frame's client height.
const int sDefaultStripHeight = 196;
// The devices pane gives way down to this width.
const int sSmallestDevicesWidth = 200;

}  // namespace

const wxString AnalyzerFrame::sNotebookPane = "Analyzer";
const wxString AnalyzerFrame::sViewToolbarPane = "General Commands";
const wxString AnalyzerFrame::sTimeToolbarPane = "Device Commands";
const wxString AnalyzerFrame::sTriggerToolbarPane = "TriggerCommands";
const wxString AnalyzerFrame::sToolToolbarPane = "ToolButtons";
const wxString AnalyzerFrame::sDevicesPane = "Quillmeters";

wxBEGIN_EVENT_TABLE(AnalyzerFrame, kvo::AuiFrame)
  EVT_CLOSE(AnalyzerFrame::onCloseFrame)
  EVT_SIZE(AnalyzerFrame::onSize)
  EVT_MENU(wxID_EXIT, AnalyzerFrame::onExit)
wxEND_EVENT_TABLE()

AnalyzerAuiDockArt::~AnalyzerAuiDockArt() = default;

wxPoint AnalyzerAuiDockArt::logoPosition(const wxRect& pArea, const wxSize& pImageSize) {
  return wxPoint(pArea.x + (pArea.width - pImageSize.x) / 2, pArea.y + (pArea.height - pImageSize.y) / 2);
}

void AnalyzerAuiDockArt::DrawBackground(wxDC& rDC, wxWindow* pWindow, int pOrientation, const wxRect& pRect) {
  wxAuiDefaultDockArt::DrawBackground(rDC, pWindow, pOrientation, pRect);
  const wxImage lImage = kvo::loadImageFromDataFolder(L"logo_corvane_toolbar.png");
  if (!lImage.IsOk()) return;
  const wxBitmap lBitmap(lImage, -1);
  rDC.DrawBitmap(lBitmap, logoPosition(pRect, lImage.GetSize()), true);
}

AnalyzerFrame::AnalyzerFrame(AnalyzerFrameOwner& rOwner, const wxString& pTitle, const int& rLanguage)
    // Built at a desktop's size: the first layout (kept as the initial one) sizes the docks
    // from the panes' best sizes only where the frame leaves them room.
    : kvo::AuiFrame(nullptr, wxID_ANY, pTitle, wxDefaultPosition, wxSize(1024, 768),
                    wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER),
      mOwner(rOwner),
      mTimeToolbar(nullptr),
      mViewToolbar(nullptr),
      mTriggerToolbar(nullptr),
      mToolToolbar(nullptr),
      mDeviceTree(nullptr),
      mFileMenu(nullptr),
      mViewMenu(nullptr),
      mSetupMenu(nullptr),
      mMenuBar(nullptr),
      mNotebook(nullptr),
      mLanguage(rLanguage),
      mStatusBar(nullptr) {
  unsigned int lFlags = mAuiManager.GetFlags();
  lFlags &= ~wxAUI_MGR_VENETIAN_BLINDS_HINT;
  lFlags |= wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_RECTANGLE_HINT |
            wxAUI_MGR_NO_VENETIAN_BLINDS_FADE | wxAUI_MGR_LIVE_RESIZE;
  mAuiManager.SetFlags(lFlags);
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);

  addPanes();
  createMenus();

  mStatusBar = new MyStatusBar(this, wxSTB_DEFAULT_STYLE);
  mStatusBar->setStatus(0);
  mStatusBar->setLedColor(0);
  SetStatusBar(mStatusBar);
  SetStatusBarPane(-1);

  if (wxWindow* lButton = FindWindow(sRefreshDevicesButtonId)) lButton->SetFocus();

  wxIconBundle lIcons;
  for (const wchar_t* lName : {L"qmanalyzer_16.png", L"qmanalyzer_32.png", L"qmanalyzer_48.png"}) {
    const wxImage lImage = kvo::loadImageFromDataFolder(lName);
    if (lImage.IsOk()) {
      wxIcon lIcon;
      lIcon.CopyFromBitmap(wxBitmap(lImage));
      lIcons.AddIcon(lIcon);
    }
  }
  if (!lIcons.IsEmpty()) SetIcons(lIcons);

  mViewMin = mViewToolbar->GetMinSize();
  mTimeMin = mTimeToolbar->GetMinSize();
  mToolMin = mToolToolbar->GetMinSize();
  mTriggerMin = mTriggerToolbar->GetMinSize();
  restoreLayout();
  SetMinSize(smallestSize());
  // Ahead of the docking manager's own handler.
  mLaidOutSize = GetSize();
  mBeforeLayout.Bind(wxEVT_SIZE, &AnalyzerFrame::onSizeBeforeLayout, this);
  PushEventHandler(&mBeforeLayout);
}

AnalyzerFrame::~AnalyzerFrame() { RemoveEventHandler(&mBeforeLayout); }

void AnalyzerFrame::addPanes() {
  const wxSize lClient = GetClientSize();
  mNotebook = new wxAuiNotebook(this, sNotebookId, wxPoint(lClient.x, lClient.y), wxSize(500, 300),
                                wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_EXTERNAL_MOVE |
                                    wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                                    wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxNO_BORDER);
  mAuiManager.AddPane(mNotebook,
                      wxAuiPaneInfo().Name(sNotebookPane).CenterPane().PaneBorder(false).MinSize(200, -1).Layer(1));
  // The notebook lends its docking manager only as const; it owns and deletes the art.
  const_cast<wxAuiManager&>(mNotebook->GetAuiManager()).SetArtProvider(new AnalyzerAuiDockArt);
  // Another page on screen, or the tabs laid out anew: its tab in view.
  mNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& rEvent) {
    rEvent.Skip();
    mCurrentTabShown = false;
  });
  mNotebook->Bind(wxEVT_SIZE, [this](wxSizeEvent& rEvent) {
    rEvent.Skip();
    mCurrentTabShown = false;
  });
  mNotebook->Bind(wxEVT_IDLE, [this](wxIdleEvent& rEvent) {
    rEvent.Skip();
    if (!mCurrentTabShown) mCurrentTabShown = showCurrentTab();
    // Another page, or a page that needs another size (the editor's forms):
    // the frame's minimum holds it before the user drags the frame again.
    const wxSize lRoom = notebookRoom();
    if (lRoom == mNotebookRoom) return;
    mNotebookRoom = lRoom;
    requestFit();
  });

  mViewToolbar = ViewToolbar::create(this);
  mAuiManager.AddPane(mViewToolbar, wxAuiPaneInfo().Name(sViewToolbarPane).Caption(_("View Commands")).ToolbarPane()
                                        .Top().Row(0).Position(1).Layer(10).LeftDockable(false).RightDockable(false));
  mTimeToolbar = TimeToolbar::create(this);
  mAuiManager.AddPane(mTimeToolbar, wxAuiPaneInfo().Name(sTimeToolbarPane).Caption(_("Device Commands")).ToolbarPane()
                                        .Top().Row(0).Position(2).Layer(10).LeftDockable(false).RightDockable(false));
  // The mouse tools lead the second row: a narrow frame cuts the trigger bar's end, not them.
  mToolToolbar = ToolToolbar::create(this);
  mAuiManager.AddPane(mToolToolbar, wxAuiPaneInfo().Name(sToolToolbarPane).Caption(_("Tool Buttons")).ToolbarPane()
                                        .Top().Row(1).Position(0).Layer(10).LeftDockable(false).RightDockable(false));
  mTriggerToolbar = TriggerToolbar::create(this);
  mAuiManager.AddPane(mTriggerToolbar, wxAuiPaneInfo().Name(sTriggerToolbarPane).Caption(_("Trigger Commands"))
                                           .ToolbarPane().Top().Row(1).Position(10).Layer(10).LeftDockable(false)
                                           .RightDockable(false));

  mAuiManager.AddPane(createDevicesPane(), wxAuiPaneInfo().Name(sDevicesPane).Caption(_("Devices")).Left().Layer(2)
                                               .Row(20).Position(0).BestSize(devicesPaneWidth(), 400).MinSize(100, 100)
                                               .TopDockable(false).BottomDockable(false));
  kvo::allowDevicesPaneWidth(mAuiManager);
}

wxSize AnalyzerFrame::smallestSize(bool pPanesGiveWay) {
  // Each row's left bar whole, the right one's first item and overflow button, the manager's spacing.
  const int lSpacing = 16;
  const int lFirstRow = mViewToolbar->GetMinSize().x + kvo::narrowestWidth(*mTimeToolbar);
  const int lSecondRow = mToolToolbar->GetMinSize().x + kvo::narrowestWidth(*mTriggerToolbar);
  wxSize lSmallest(std::max(lFirstRow, lSecondRow) + lSpacing, 300);
  // What the layout puts around the notebook (bars, menu and status bar,
  // the devices and strip panes at their smallest) and the notebook's room.
  const wxSize lNotebook = mNotebook->GetSize();
  if (lNotebook.x > 0 && lNotebook.y > 0) {
    int lStripSlack = 0;
    for (StripView* lView : stripPanes()) lStripSlack += std::max(0, lView->GetSize().y - sMinimumStripHeight);
    wxWindow* lDevices = getDevicesPanel();
    const int lDevicesSlack = lDevices && isPaneShown(lDevices) && !mAuiManager.GetPane(lDevices).IsFloating()
                                  ? std::max(0, lDevices->GetSize().x - sSmallestDevicesWidth)
                                  : 0;
    if (!pPanesGiveWay) lStripSlack = 0;
    const wxSize lRoom = notebookRoom();
    lSmallest.IncTo(wxSize(GetSize().x - lNotebook.x - (pPanesGiveWay ? lDevicesSlack : 0) + lRoom.x,
                           GetSize().y - lNotebook.y - lStripSlack + lRoom.y));
  }
  return lSmallest;
}

wxSize AnalyzerFrame::notebookRoom() const {
  wxSize lRoom = sNotebookMinimum;
  // What the notebook puts around a page: its tabs and borders.
  const wxWindow* lShown = currentPageOf(mNotebook);
  const wxSize lAround = lShown && lShown->GetSize().x > 0 ? mNotebook->GetSize() - lShown->GetSize()
                                                           : wxSize(0, mNotebook->GetTabCtrlHeight());
  // Its pages and the pages it keeps hidden (the editor's, its child): the
  // frame can show any of them whole when it comes.
  std::vector<const wxWindow*> lPages;
  for (std::size_t i = 0; i < mNotebook->GetPageCount(); ++i) lPages.push_back(mNotebook->GetPage(i));
  for (const wxWindow* lChild : mNotebook->GetChildren())
    if (!lChild->IsTopLevel() && !dynamic_cast<const wxAuiTabCtrl*>(lChild)) lPages.push_back(lChild);
  for (const wxWindow* lPage : lPages) {
    // A page that scrolls needs only what it keeps unscrolled; another what
    // its layout needs (not the size its resource gives it to start with).
    wxSize lNeeds = lPage->GetMinSize();
    if (!dynamic_cast<const wxScrollHelperBase*>(lPage))
      lNeeds = lPage->GetSizer() ? lPage->GetSizer()->GetMinSize() : lPage->GetEffectiveMinSize();
    lRoom.IncTo(lNeeds + lAround);
  }
  return lRoom;
}

bool AnalyzerFrame::showCurrentTab() {
  wxWindow* lPage = currentPageOf(mNotebook);
  if (!lPage) return true;
  for (wxWindow* lChild : mNotebook->GetChildren()) {
    wxAuiTabCtrl* lTabs = dynamic_cast<wxAuiTabCtrl*>(lChild);
    const int lIndex = lTabs ? lTabs->GetIdxFromWindow(lPage) : wxNOT_FOUND;
    if (lIndex == wxNOT_FOUND) continue;
    // The strip measures its tabs when it draws them: drawn first.
    if (!lTabs->IsShownOnScreen()) return false;
    lTabs->Update();
    lTabs->MakeTabVisible(lIndex, lTabs);
    return true;
  }
  return true;
}

void AnalyzerFrame::onToolbarResized() {
  // Called while the docking manager lays out: the minimum now, the panes once it is done.
  applyMinimumSize();
  requestFit();
}

void AnalyzerFrame::onSize(wxSizeEvent& rEvent) {
  rEvent.Skip();  // the docking manager lays the panes out first
  requestFit();
}

void AnalyzerFrame::requestFit() {
  if (mFitPending) return;
  mFitPending = true;
  CallAfter([this] {
    mFitPending = false;
    fitPanes();
  });
}

void AnalyzerFrame::fitPanes() {
  fitStripPanes(wxSize());
  fitDevicesPane(wxSize());
  applyMinimumSize();
}

void AnalyzerFrame::onSizeBeforeLayout(wxSizeEvent& rEvent) {
  rEvent.Skip();
  const wxSize lGrowth = rEvent.GetSize() - mLaidOutSize;
  mLaidOutSize = rEvent.GetSize();
  // A smaller frame: the side panes give way before the notebook's page is laid out squeezed.
  if (lGrowth.y < 0) fitStripPanes(lGrowth);
  if (lGrowth.x < 0) fitDevicesPane(lGrowth);
}

void AnalyzerFrame::applyMinimumSize() {
  const wxSize lOld = GetMinSize();
  const wxSize lSmallest = smallestSize();
  SetMinSize(lSmallest);
  wxSize lSize = GetSize();
  // A frame at its minimum stays there when the panes' new layout needs less.
  if (lSize.x == lOld.x && lSmallest.x < lOld.x) lSize.x = lSmallest.x;
  if (lSize.y == lOld.y && lSmallest.y < lOld.y) lSize.y = lSmallest.y;
  lSize.IncTo(lSmallest);
  if (lSize != GetSize()) SetSize(lSize);
}

std::vector<StripView*> AnalyzerFrame::stripPanes() {
  std::vector<StripView*> lViews;
  for (StripView* lView : mOwner.getStripViews())
    if (isPaneShown(lView) && !mAuiManager.GetPane(lView).IsFloating()) lViews.push_back(lView);
  return lViews;
}

void AnalyzerFrame::fitStripPanes(const wxSize& pGrowth) {
  const std::vector<StripView*> lViews = stripPanes();
  if (lViews.empty()) return;
  wxAuiDockArt* lArt = mAuiManager.GetArtProvider();
  const int lAround = lArt->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) +
                      2 * lArt->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) + lArt->GetMetric(wxAUI_DOCKART_SASH_SIZE);
  const int lCount = static_cast<int>(lViews.size());
  // The height the notebook and the strips share (once the frame grew by
  // pGrowth); the notebook keeps its room.
  int lShared = mNotebook->GetSize().y + pGrowth.y;
  for (StripView* lView : lViews) lShared += lView->GetSize().y + lAround;
  const int lThird = GetClientSize().y / 3 / lCount - lAround;
  const int lLeft = (lShared - notebookRoom().y) / lCount - lAround;
  const int lHeight = std::max(sMinimumStripHeight, std::min({sDefaultStripHeight, lThird, lLeft}));
  bool lChanged = false;
  for (StripView* lView : lViews) {
    wxAuiPaneInfo& rPane = mAuiManager.GetPane(lView);
    rPane.BestSize(1024, lHeight).MinSize(-1, sMinimumStripHeight);
    lChanged = lChanged || std::abs(lView->GetSize().y - lHeight) > 1;
  }
  // A dock holds a strip, its caption and borders; the sash lies beside it.
  if (lChanged)
    resizeDocks(std::vector<wxWindow*>(lViews.begin(), lViews.end()),
                lHeight + lAround - lArt->GetMetric(wxAUI_DOCKART_SASH_SIZE));
}

void AnalyzerFrame::fitDevicesPane(const wxSize& pGrowth) {
  wxWindow* lPanel = getDevicesPanel();
  if (!lPanel || !isPaneShown(lPanel) || mAuiManager.GetPane(lPanel).IsFloating()) return;
  // Narrower while the notebook would lose its room, back to its width when it has room again.
  const int lWidth = lPanel->GetSize().x;
  const int lBest = devicesPaneWidth();
  const int lRoom = mNotebook->GetSize().x + pGrowth.x - notebookRoom().x;
  const int lTarget = std::max(sSmallestDevicesWidth, std::min(lBest, lWidth + lRoom));
  if (std::abs(lTarget - lWidth) <= 1) return;
  // The dock is the pane's width and its borders.
  const int lBorders = mAuiManager.GetPane(lPanel).HasBorder()
                           ? 2 * mAuiManager.GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE)
                           : 0;
  resizeDocks({lPanel}, lTarget + lBorders);
}

void AnalyzerFrame::resizeDocks(const std::vector<wxWindow*>& pPanes, int pSize) {
  // The manager keeps a dock's size from layout to layout and sizes a new
  // dock after its panes' best size (with the caption and borders, within a
  // share of the frame): each pane goes to a row of its own for one layout
  // and back, its best size and the share made to give pSize meanwhile.
  const int lAside = 1000;  // rows beyond any the frame's panes use
  wxAuiDockArt* lArt = mAuiManager.GetArtProvider();
  const int lCaption = lArt->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
  const int lBorder = lArt->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
  std::vector<std::pair<wxWindow*, wxSize>> lBestSizes;
  for (wxWindow* lWindow : pPanes) {
    wxAuiPaneInfo& rPane = mAuiManager.GetPane(lWindow);
    if (!rPane.IsOk()) continue;
    lBestSizes.emplace_back(lWindow, rPane.best_size);
    const bool lAcross = rPane.dock_direction == wxAUI_DOCK_TOP || rPane.dock_direction == wxAUI_DOCK_BOTTOM;
    const int lInside = pSize - (rPane.HasBorder() ? 2 * lBorder : 0) - (lAcross && rPane.HasCaption() ? lCaption : 0);
    rPane.BestSize(lAcross ? rPane.best_size.x : lInside, lAcross ? lInside : rPane.best_size.y);
    rPane.Row(rPane.dock_row + lAside);
  }
  if (lBestSizes.empty()) return;
  double lWidthShare = 0.0, lHeightShare = 0.0;
  mAuiManager.GetDockSizeConstraint(&lWidthShare, &lHeightShare);
  mAuiManager.SetDockSizeConstraint(1.0, 1.0);
  mAuiManager.Update();
  for (const auto& rBest : lBestSizes) {
    wxAuiPaneInfo& rPane = mAuiManager.GetPane(rBest.first);
    rPane.Row(rPane.dock_row - lAside);
  }
  mAuiManager.Update();
  for (const auto& rBest : lBestSizes) mAuiManager.GetPane(rBest.first).BestSize(rBest.second);
  mAuiManager.SetDockSizeConstraint(lWidthShare, lHeightShare);
}

int AnalyzerFrame::devicesPaneWidth() const {
  // 240 pixels hold a device's row in the original's 8-point font; here the
  // same 160 dialog units of the frame's font, never less.
  return std::max({240, ConvertDialogToPixels(wxSize(160, 0)).GetWidth(), kvo::devicesPaneWidth(this)});
}

wxPanel* AnalyzerFrame::createDevicesPane() {
  return kvo::createDevicesPane(this, sRefreshDevicesButtonId, mDeviceTree);
}

void AnalyzerFrame::createMenus() {
  mFileMenu = new wxMenu;
  mFileMenu->Append(sSelectLanguageId, _("Select language\tCtrl+l"), wxEmptyString, wxITEM_NORMAL);
  mFileMenu->AppendSeparator();
  mFileMenu->Append(wxID_EXIT, _("Exit\tAlt+F4"), wxEmptyString, wxITEM_NORMAL);

  mViewMenu = new wxMenu;
  mViewMenu->Append(sNewAnalysisId, _("New Analysis...\tCtrl+N"), wxEmptyString, wxITEM_NORMAL);
  mViewMenu->Append(sLoadRecordedFileId, _("Load Recorded File...\tCtrl+F"), wxEmptyString, wxITEM_NORMAL);
  mViewMenu->AppendSeparator();
  mViewMenu->Append(sShowDevicesId, _("Show devices\tCtrl+D"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sShowGlobalSettingsId, _("Show global settings\tCtrl+G"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sDeviceToolbarId, _("Device Toolbar"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sActionsToolbarId, _("Actions Toolbar"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sToolsToolbarId, _("Tools Toolbar"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sTriggerToolbarId, _("Trigger Toolbar"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sFullscreenId, _("Fullscreen\tF11"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->Append(sEditorId, _("QMEditor (Beta)"), wxEmptyString, wxITEM_CHECK);
  mViewMenu->AppendSeparator();
  mViewMenu->Append(sDefaultLayoutId, _("Default Toolbars Layout"), wxEmptyString, wxITEM_NORMAL);

  mSetupMenu = new wxMenu;
  mSetupMenu->Append(sLoadSetupId, _("Load Measurement Setup...\tCtrl+O"), wxEmptyString, wxITEM_NORMAL);
  mSetupMenu->Append(sSaveSetupId, _("Save Measurement Setup...\tCtrl+S"), wxEmptyString, wxITEM_NORMAL);
  mSetupMenu->AppendSeparator();
  mSetupMenu->Append(sCalibrateId, _("&Calibrate..."), wxEmptyString, wxITEM_NORMAL);

  wxMenu* lHelpMenu = new wxMenu;
  lHelpMenu->Append(sDiagnosticsId, _("Diagnostic Information..."), wxEmptyString, wxITEM_NORMAL);
  lHelpMenu->Append(wxID_ABOUT, _("About..."), wxEmptyString, wxITEM_NORMAL);

  mMenuBar = new wxMenuBar;
  mMenuBar->Append(mFileMenu, _("&File"));
  mMenuBar->Append(mViewMenu, _("&View"));
  mMenuBar->Append(mSetupMenu, _("&Measurement Setup"));
  mMenuBar->Append(lHelpMenu, _("&Help"));
  SetMenuBar(mMenuBar);
}

void AnalyzerFrame::restoreLayout() {
  kvo::GeneralBag& rBag = settingsBag();
  if (!rBag.has(sInitialPerspectiveKey)) rBag.set(sInitialPerspectiveKey, mAuiManager.SavePerspective().ToStdWstring());
  std::wstring lStored;
  if (rBag.tryGet(lStored, sPerspectiveKey)) mAuiManager.LoadPerspective(lStored, true);

  // A stored layout brings the captions of the language it was stored in.
  mAuiManager.GetPane(getDevicesPanel()).Caption(_("Devices"));
  mAuiManager.GetPane(mViewToolbar).Caption(_("View Commands"));
  mAuiManager.GetPane(mTimeToolbar).Caption(_("Device Commands"));
  mAuiManager.GetPane(mTriggerToolbar).Caption(_("Trigger Commands"));
  mAuiManager.GetPane(mToolToolbar).Caption(_("Tool Buttons"));

  mAuiManager.GetPane(mViewToolbar).BestSize(mViewMin);
  mAuiManager.GetPane(mTimeToolbar).BestSize(mTimeMin);
  mAuiManager.GetPane(mToolToolbar).BestSize(mToolMin);
  mAuiManager.GetPane(mTriggerToolbar).BestSize(mTriggerMin);

  alignToolbarRow(mViewToolbar, mTimeToolbar, mViewMin, mTimeMin);
  alignToolbarRow(mTriggerToolbar, mToolToolbar, mTriggerMin, mToolMin);
  mAuiManager.Update();
}

// Two tool bars of one row: the right one's pane starts after the left one.
void AnalyzerFrame::alignToolbarRow(wxWindow* pFirst, wxWindow* pSecond, const wxSize& pFirstMin,
                                    const wxSize& pSecondMin) {
  const wxPoint lFirst = pFirst->GetPosition();
  const wxPoint lSecond = pSecond->GetPosition();
  if (lFirst.y != lSecond.y) return;
  if (lFirst.x < lSecond.x) {
    mAuiManager.GetPane(pSecond).Position(pFirstMin.x);
  } else if (lFirst.x > lSecond.x) {
    mAuiManager.GetPane(pFirst).Position(pSecondMin.x);
  }
}

void AnalyzerFrame::restoreDefaultToolbarsLayout() {
  std::wstring lInitial;
  settingsBag().tryGet(lInitial, sInitialPerspectiveKey);
  mAuiManager.LoadPerspective(lInitial, true);
}

bool AnalyzerFrame::isPaneShown(wxWindow* pWindow) {
  if (!pWindow) return false;
  wxAuiPaneInfo& rPane = mAuiManager.GetPane(pWindow);
  return rPane.IsOk() && rPane.IsShown();
}

void AnalyzerFrame::focusRefreshButton() {
  wxWindow* lButton = FindWindow(sRefreshDevicesButtonId);
  if (lButton && isPaneShown(getDevicesPanel())) {
    lButton->SetFocus();
    return;
  }
  for (wxWindow* lChild : mNotebook->GetChildren()) {
    wxAuiTabCtrl* lTabs = dynamic_cast<wxAuiTabCtrl*>(lChild);
    if (lTabs && lTabs->IsShown()) {
      lTabs->SetFocus();
      return;
    }
  }
}

wxPanel* AnalyzerFrame::getDevicesPanel() const {
  return mDeviceTree ? dynamic_cast<wxPanel*>(mDeviceTree->GetParent()) : nullptr;
}

wxWindow* AnalyzerFrame::getCurrentNotebookPage() { return currentPageOf(mNotebook); }

bool AnalyzerFrame::getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) {
  return pageTitleOf(mNotebook, pPage, rTitle);
}

// A page that the project still lists goes through the project, so no
// record is left whose panel is gone (the notify timer refreshes the
// records' views); the record's view then asks again, having let its panel
// go. A panel that never became a page (its page failed before it was
// added) is destroyed directly.
bool AnalyzerFrame::destroy(wxWindow* pContainer) {
  const boost::shared_ptr<ApplicationProject>& rProject = mOwner.getProject();
  // Held here: the removal erases the project's own pointer.
  if (const boost::shared_ptr<SignalViewDevice> lPage =
          rProject ? rProject->findSignalViewDeviceOfPanel(pContainer) : nullptr)
    return rProject->removeSignalViewDevice(lPage.get());
  return destroyNotebookPage(mNotebook, pContainer);
}

void AnalyzerFrame::onExit(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  Close(false);
}

void AnalyzerFrame::onCloseFrame(wxCloseEvent& rEvent) {
  KVO_LOG(10, L"<<");
  rEvent.Skip(false);
  if (rEvent.CanVeto()) {
    const int lAnswer = kvo::userDialogs().messageBox(_("Do you really want to exit?"),
                                                      IApplication::get()->getApplicationName(), wxYES_NO, this);
    if (lAnswer != wxYES) {
      rEvent.Veto();
      return;
    }
  }
  // The settings are kept before anything is torn down.
  settingsBag().set(sWindowSizePositionKey, kvo::makeWindowSizePosition(*this));
  settingsBag().set(sPerspectiveKey, mAuiManager.SavePerspective().ToStdWstring());
  GlobalSetting::get()->save();
  kvo::FileWriteFailure lFailure;
  if (!mOwner.onFrameClosing(lFailure)) {
    kvo::userDialogs().messageBox(
        kvo::withFileWriteFailure(_("Could not save the last used measurement setup."), lFailure), _("Warning"),
        wxOK | wxICON_EXCLAMATION, this);
  }
  const boost::shared_ptr<ApplicationProject>& rProject = mOwner.getProject();
  // The frame's bars and tree stop following the project: removing the
  // devices below would otherwise have them lay out panes being torn down.
  if (rProject) {
    rProject->removeObserver(mTimeToolbar);
    rProject->removeObserver(mDeviceTree);
  }
  // A strip view leaves the docking manager before it is destroyed.
  for (StripView* lView : mOwner.getStripViews()) {
    if (mAuiManager.GetPane(lView).IsOk()) mAuiManager.DetachPane(lView);
    lView->Destroy();
  }
  mOwner.getStripViews().clear();
  mAuiManager.Update();
  // The editor's try-out holds a device, a view and a timer of this frame.
  QMEditor::getInstance().shutdown();
  if (rProject) rProject->destroyAllSensorDeviceWrapper(true);
  Destroy();
  KVO_LOG(10, L">>");
}

void AnalyzerFrame::onSoftAPStateChanged(const std::wstring& pNotification) {
  static const boost::wregex sOld(L"OldState:\\s*(\\w+)\\s*");
  static const boost::wregex sNew(L"NewState:\\s*(\\w+)\\s*");
  static const boost::wregex sReason(L"StateChangeReason:\\s*(\\w+)\\s*");
  boost::wsmatch lMatch;
  if (!boost::regex_search(pNotification, lMatch, sOld)) return;
  const std::wstring lOld = lMatch[1];
  if (!boost::regex_search(pNotification, lMatch, sNew)) return;
  const std::wstring lNew = lMatch[1];
  if (!boost::regex_search(pNotification, lMatch, sReason)) return;
  const std::wstring lReason = lMatch[1];
  const bool lOldIdle = lOld.find(L"idle") != std::wstring::npos;
  const bool lOldActive = lOld.find(L"active") != std::wstring::npos;
  const bool lNewUnavailable = lNew.find(L"unavailable") != std::wstring::npos;
  const bool lNewIdle = lNew.find(L"idle") != std::wstring::npos;
  if (!(lOldIdle || lOldActive) || !(lNewUnavailable || (lOldActive && lNewIdle))) return;
  if (lReason.find(L"miniport_stopped") != std::wstring::npos) showWarning(mMessages.at(0));
  onSoftAPSwitched("off", true);
}

void AnalyzerFrame::onSoftAPSwitched(const std::string& pState, const bool& pUpdateSettingsDialog) {
  const bool lOn = pState.find("on") != std::string::npos;
  const bool lOff = pState.find("off") != std::string::npos;
  if (!lOn && !lOff) return;
  mStatusBar->setLedColor(lOn ? 1 : 0);
  for (wxWindow* lChild : GetChildren()) {
    GlobalSettingsDialog* lDialog = dynamic_cast<GlobalSettingsDialog*>(lChild);
    if (!lDialog) continue;
    if (pUpdateSettingsDialog) {
      if (wxCheckBox* lBox = XRCCTRL(*lDialog, "ID_ENABLESOFTAPCB", wxCheckBox)) lBox->SetValue(lOn);
    }
    break;
  }
}

void AnalyzerFrame::showWarning(const std::string& pText) {
  kvo::userDialogs().messageBox(wxString(pText), _("Warning"), wxOK | wxCENTRE | wxICON_EXCLAMATION, this);
}
