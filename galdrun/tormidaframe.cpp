/*
 * Builds the main window and then reacts to three things: a resize, a close and the Exit command.
 * The constructor hands every panel to the inherited docking manager as a named pane, so that the
 * application can show a wizard step by its pane name. A resize leads through a deferred call to a
 * new minimum size, worked out from what the wizard panels need. A close runs through one handler
 * that asks, stores the geometry, tells the owner and destroys the window, in that order.
 */
#include "galdrun/tormidaframe.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/inspection/machineinstancepointview.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/inspection/tormidaactivityselection.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/devices/devicespane.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/windowsizeposition.h"

#include <wx/aui/dockart.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>

const wxString TormidaFrame::sActivitySelectionPane = "ActivitySelectionView";
const wxString TormidaFrame::sMachineSelectionPane = "MachineInstanceSelectionView";
const wxString TormidaFrame::sMachineInstancePane = "MachineInstanceView";
const wxString TormidaFrame::sMachineTestPane = "MachineInstanceTestView";
const wxString TormidaFrame::sExecuteTestPane = "ExecuteTestView";
const wxString TormidaFrame::sTestReportPane = "TestReportView";
const wxString TormidaFrame::sHistoryReportPane = "HistoryReportView";
// The name is only the docking manager's key for the pane; the operator reads the caption
// "Devices" given in the constructor.
const wxString TormidaFrame::sDevicesPane = "Quillmeters";

// Only Exit is taken here. The other menu commands find no handler in this table and travel on to
// the application object, as wxWidgets does with unhandled command events.
wxBEGIN_EVENT_TABLE(TormidaFrame, kvo::AuiFrame)
  EVT_SIZE(TormidaFrame::onSize)
  EVT_CLOSE(TormidaFrame::onCloseFrame)
  EVT_MENU(wxID_EXIT, TormidaFrame::onMenuExit)
  EVT_ERASE_BACKGROUND(TormidaFrame::onEraseBackground)
wxEND_EVENT_TABLE()

namespace {

// The program's icon in the sizes drawn into the data folder.
wxIconBundle programIcon() {
  // An image that does not load is left out, so the bundle may hold fewer sizes or none; the
  // constructor checks for the empty case before it sets the icons.
  wxIconBundle lBundle;
  for (const wchar_t* lName : {L"tormida_16.png", L"tormida_32.png", L"tormida_48.png"}) {
    const wxImage lImage = kvo::loadImageFromDataFolder(lName);
    if (!lImage.IsOk()) continue;
    wxIcon lIcon;
    lIcon.CopyFromBitmap(wxBitmap(lImage));
    lBundle.AddIcon(lIcon);
  }
  return lBundle;
}

// All wizard panes get the same place (centre, layer 0, position 0), so a step fills the middle
// when the others are hidden. They have no close button, because the wizard decides which one is
// visible. An empty caption leaves the pane's caption unset.
wxAuiPaneInfo wizardPane(const wxString& pName, const wxString& pCaption) {
  wxAuiPaneInfo lInfo;
  lInfo.Name(pName).Centre().Layer(0).Position(0).MinSize(wxSize(100, -1)).CloseButton(false);
  if (!pCaption.empty()) lInfo.Caption(pCaption);
  return lInfo;
}

}  // namespace

// The panels are created with the frame as parent, so wxWidgets deletes them with it and the
// members are plain observers. Painting is frozen until the end, which keeps the half-built layout
// from flickering; an early return added in between would have to call Thaw as well.
TormidaFrame::TormidaFrame(TormidaFrameOwner& rOwner, const wxString& pTitle)
    : kvo::AuiFrame(nullptr, wxID_ANY, pTitle, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER),
      mOwner(rOwner),
      mMachineSelection(nullptr),
      mMachineInstanceView(nullptr),
      mPointOfMeasurementTestView(nullptr),
      mTestReportView(nullptr),
      mMachineInstancePointView(nullptr),
      mActivitySelection(nullptr),
      mTestReportBrowserView(nullptr),
      mDevicesPanel(nullptr),
      mFileMenu(nullptr),
      mViewMenu(nullptr),
      mMenuBar(nullptr) {
  Freeze();
  const wxIconBundle lIcon = programIcon();
  if (!lIcon.IsEmpty()) SetIcons(lIcon);

  // Flags already set on the manager are kept, apart from the venetian blinds hint, which gives
  // way to the rectangle hint.
  mAuiManager.SetFlags((mAuiManager.GetFlags() & ~wxAUI_MGR_VENETIAN_BLINDS_HINT) | wxAUI_MGR_ALLOW_FLOATING |
                       wxAUI_MGR_TRANSPARENT_DRAG | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_RECTANGLE_HINT |
                       wxAUI_MGR_NO_VENETIAN_BLINDS_FADE);

  const wxSize lSize(400, 300);
  mActivitySelection = new TormidaActivitySelection(this, 10168, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mActivitySelection, wizardPane(sActivitySelectionPane, "Activity Selection"));
  mMachineSelection = new MachineSelection(this, 10140, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mMachineSelection, wizardPane(sMachineSelectionPane, "Model Selection"));
  mMachineInstanceView = new MachineInstanceView(this, 10143, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mMachineInstanceView, wizardPane(sMachineInstancePane, "Model Test Selection").Hide());
  mMachineInstancePointView = new MachineInstancePointView(this, 10160, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mMachineInstancePointView, wizardPane(sMachineTestPane, wxString()).Hide());
  mPointOfMeasurementTestView = new PointOfMeasurementTestView(this, 10147, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mPointOfMeasurementTestView, wizardPane(sExecuteTestPane, wxString()));
  mTestReportView = new TestReportView(this, 10164, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mTestReportView, wizardPane(sTestReportPane, "Report"));
  mTestReportBrowserView = new TestReportBrowserView(this, 10046, wxDefaultPosition, lSize, wxTAB_TRAVERSAL);
  mAuiManager.AddPane(mTestReportBrowserView, wizardPane(sHistoryReportPane, "Report Browser"));

  DeviceTree* lTree = nullptr;
  mDevicesPanel = kvo::createDevicesPane(this, sRefreshDevicesId, lTree);
  // The longest device row where the frame leaves the framework's 30 % for it.
  const int lDevicesWidth = std::max(GetCharWidth() * 30, kvo::devicesPaneWidth(this));
  // Layer 10 lies outside the centre's layer 0, so the pane runs along the whole left side. The
  // width is the larger of two values: with characters 7 pixels wide and a longest row of 260,
  // max(210, 260) gives 260. It is only the preferred width, and the operator can drag the pane
  // down to 100.
  mAuiManager.AddPane(mDevicesPanel, wxAuiPaneInfo()
                                         .Name(sDevicesPane)
                                         .Caption(_("Devices"))
                                         .Left()
                                         .Layer(10)
                                         .Position(3)
                                         .CloseButton(true)
                                         .BestSize(wxSize(lDevicesWidth, -1))
                                         .MinSize(wxSize(100, -1)));

  mFileMenu = new wxMenu;
  // The text after the tab is the keyboard shortcut, which wxWidgets reads from the label.
  mFileMenu->Append(sImportModelDbId, "Import Model DB\tCtrl+I", wxString(), wxITEM_NORMAL);
  mFileMenu->AppendSeparator();
  mFileMenu->Append(wxID_EXIT, "Exit\tAlt+F4", wxString(), wxITEM_NORMAL);
  mViewMenu = new wxMenu;
  mViewMenu->Append(sShowDevicesId, "Show devices\tCtrl+D", wxString(), wxITEM_CHECK);
  mViewMenu->Append(sFullScreenId, "Fullscreen\tF11", wxString(), wxITEM_CHECK);
  wxMenu* lHelpMenu = new wxMenu;
  lHelpMenu->Append(wxID_ABOUT, "About...", wxString(), wxITEM_NORMAL);
  mMenuBar = new wxMenuBar;
  mMenuBar->Append(mFileMenu, "&File");
  mMenuBar->Append(mViewMenu, "&View");
  mMenuBar->Append(lHelpMenu, "&Help");
  SetMenuBar(mMenuBar);

  wxStatusBar* lStatusBar = CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
  lStatusBar->SetStatusText("Ready", 0);
  // With pane -1 wxWidgets shows no menu help in the status bar, so moving through the menus does
  // not wipe the status text.
  SetStatusBarPane(-1);
  // A first lower bound only; fitMinimumSize replaces it with one of at least 500 x 300 once the
  // panes have been laid out.
  SetMinSize(wxSize(300, 200));
  mAuiManager.Update();

  wxAuiDockArt* lArt = mAuiManager.GetArtProvider();
  // The art provider returns a copy of the font, so the larger size takes effect only through
  // SetFont.
  wxFont lFont = lArt->GetFont(wxAUI_DOCKART_CAPTION_FONT);
  lFont.SetPointSize(15);
  lArt->SetFont(wxAUI_DOCKART_CAPTION_FONT, lFont);
  // The caption bar grows with its font: at the default height a 15-point caption is cut.
  int lTextHeight = 0;
  GetTextExtent("Ag", nullptr, &lTextHeight, nullptr, nullptr, &lFont);
  // A text height of 23 asks for a bar of 27 pixels. The metric is raised only when it is smaller,
  // so a theme with a higher bar keeps it.
  const int lCaptionHeight = lTextHeight + 4;
  if (lArt->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) < lCaptionHeight) {
    lArt->SetMetric(wxAUI_DOCKART_CAPTION_SIZE, lCaptionHeight);
  }
  lArt->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_HORIZONTAL);
  // The second Update is needed because caption font and height changed after the first layout.
  mAuiManager.Update();

  if (wxWindow* lButton = FindWindow(sRefreshDevicesId)) lButton->SetFocus();
  Thaw();
}

TormidaFrame::~TormidaFrame() = default;

bool TormidaFrame::getNotebookPageTitle(wxWindow*, wxString& rTitle) {
  rTitle.clear();
  return false;
}

// Reaching this is a programming error, since getNotebook returns null and there is no page to
// remove.
bool TormidaFrame::destroy(wxWindow*) {
  KVO_ASSERT(false, "Error : have not been able to destroy the container!");
  return false;
}

void TormidaFrame::onCloseFrame(wxCloseEvent& rEvent) {
  KVO_LOG(10, L">>");
  rEvent.Skip();
  // Without an application identity the question appears with an empty caption.
  const IApplication* lIdentity = IApplication::get();
  const wxString lCaption = lIdentity ? wxString(lIdentity->getApplicationName()) : wxString();
  // A forced close (the session's end) asks nothing.
  const int lAnswer =
      rEvent.CanVeto()
          ? kvo::userDialogs().messageBox(_("Do really you want to exit?"), lCaption, wxYES_NO | wxICON_QUESTION, this)
          : wxYES;
  // The event was skipped at the top, so that has to be taken back here; otherwise later handlers
  // would still process a close that the operator declined.
  if (lAnswer != wxYES) {
    rEvent.Skip(false);
    rEvent.Veto();
    return;
  }
  // The geometry is read while the window still exists; without a settings object it is simply not
  // kept.
  if (const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get())
    lSettings->getBag().set(L"MainWindowSizePosition", kvo::makeWindowSizePosition(*this));
  // Readers stop and the bridge posts nothing more before the frame goes.
  mOwner.onFrameClosing(this);
  // wxWidgets deletes a top-level window later, from its pending list, so the rest of this handler
  // still runs on a living object.
  Destroy();
  KVO_LOG(10, L"<<");
}

void TormidaFrame::onMenuExit(wxCommandEvent&) {
  KVO_LOG(10, L">>");
  // A close that is not forced can be vetoed, so Exit asks the same question as the window's close
  // button.
  Close(false);
  KVO_LOG(10, L"<<");
}

void TormidaFrame::onSize(wxSizeEvent& rEvent) {
  rEvent.Skip();  // the docking manager lays the panes out first
  if (mFitPending) return;
  // A burst of size events leads to one fit. The flag is cleared before the fit, so a resize
  // caused by the fit itself queues one more pass, which finds the size sufficient and changes
  // nothing.
  mFitPending = true;
  CallAfter([this] {
    mFitPending = false;
    fitMinimumSize();
  });
}

std::vector<wxWindow*> TormidaFrame::wizardPanels() const {
  return {mActivitySelection, mMachineSelection,    mMachineInstanceView,  mMachineInstancePointView,
          mPointOfMeasurementTestView, mTestReportView, mTestReportBrowserView};
}

// What surrounds the shown panel is the frame's size minus the panel's size, and the largest need
// of all steps is added to that. A frame of 900 x 700 around a panel of 600 x 500 with a need of
// 700 x 450 gives 1000 x 650. Width and height are maximised separately, so they may come from
// different panels.
wxSize TormidaFrame::smallestSize(const wxSize& pFloor) const {
  wxSize lNeeded(0, 0);
  const wxWindow* lShown = nullptr;
  for (wxWindow* lPanel : wizardPanels()) {
    if (!lPanel) continue;
    // What its layout needs: the docking manager gives a shown pane's
    // window the pane's minimum (100 wide), which would stand for it.
    lNeeded.IncTo(lPanel->GetSizer() ? lPanel->GetSizer()->GetMinSize() : lPanel->GetBestSize());
    // A panel without an area has not been laid out yet; subtracting its size would count the
    // whole frame as surroundings. When no panel qualifies, the floor alone is the result.
    if (!lShown && lPanel->IsShown() && lPanel->GetSize().x > 0 && lPanel->GetSize().y > 0) lShown = lPanel;
  }
  wxSize lSmallest = pFloor;
  if (lShown) lSmallest.IncTo(GetSize() - lShown->GetSize() + lNeeded);
  return lSmallest;
}

// The frame only grows here. With a minimum of 1000 x 650, a frame of 1200 x 500 becomes 1200 x
// 650 and keeps its extra width.
void TormidaFrame::fitMinimumSize() {
  const wxSize lSmallest = smallestSize(wxSize(500, 300));
  if (GetMinSize() != lSmallest) SetMinSize(lSmallest);
  wxSize lSize = GetSize();
  if (lSize.x < lSmallest.x || lSize.y < lSmallest.y) {
    lSize.IncTo(lSmallest);
    SetSize(lSize);
  }
}

// Handling the event without skipping it suppresses the default erase, which would flicker behind
// the panes.
void TormidaFrame::onEraseBackground(wxEraseEvent&) {}
