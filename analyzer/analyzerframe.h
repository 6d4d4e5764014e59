// The analyzer's main window: the analysis notebook (id 7399) in the centre
// with the logo behind it while empty, the four tool bars, the devices pane,
// the menus and the status bar; its docking layout kept in the settings
// between runs; the question before closing and what closing saves; the
// removal of a page for the views; the Wi-Fi Soft-AP reactions. It reaches
// the project and reports its close through its owner (AnalyzerFrameOwner).
//
//   AnalyzerFrame* lFrame = new AnalyzerFrame(rOwner, lTitle, lLanguage);  // not shown
//   lFrame->getAuiManager().GetPane(lFrame->getDevicesPanel()).Show();
//
// Settings' bag keys: "InitialMainFrameAUIPerspective" (the layout as
// first built), "MainFrameAUIPerspective" (the layout at the last close),
// "MainWindowSizePosition". GUI thread only.
#pragma once

#include "analyzer/analyzerframeowner.h"
#include "wxcomponents/shell/auiframe.h"
#include "wxcomponents/shell/tooltoolbar.h"

#include <wx/aui/dockart.h>

#include <string>
#include <vector>

class DeviceTree;
class MyStatusBar;
class StripView;
class TimeToolbar;
class ToolToolbar;
class TriggerToolbar;
class ViewToolbar;
class wxAuiNotebook;
class wxMenu;
class wxMenuBar;
class wxPanel;

// Draws the logo "logo_corvane_toolbar.png" centred on the default
// background of the notebook's empty area.
class AnalyzerAuiDockArt : public wxAuiDefaultDockArt {
 public:
  ~AnalyzerAuiDockArt() override;
  void DrawBackground(wxDC& rDC, wxWindow* pWindow, int pOrientation, const wxRect& pRect) override;
  // Where the logo's top left corner goes for an image of pImageSize in pArea.
  static wxPoint logoPosition(const wxRect& pArea, const wxSize& pImageSize);
};

class AnalyzerFrame : public kvo::AuiFrame, public SoftAPObserver {
 public:
  // Ids of the frame's windows and menu items.
  enum : int {
    sNotebookId = 7399,
    sRefreshDevicesButtonId = 6209,
    sShowDevicesId = 6199,
    sNewAnalysisId = 6200,
    sLoadRecordedFileId = 6201,
    sShowGlobalSettingsId = 6202,
    sFullscreenId = 6203,
    sSaveSetupId = 6204,
    sLoadSetupId = 6205,
    sDeviceToolbarId = 6210,
    sActionsToolbarId = 6211,
    sToolsToolbarId = 6212,
    sTriggerToolbarId = 6213,
    sDefaultLayoutId = 6214,
    sEditorId = 6215,
    sSelectLanguageId = 6216,
    sFirstStripViewId = 6217,
    sEditorSecondId = 6301,
    sCalibrateId = 6404,
    sDiagnosticsId = 6405
  };
  // Pane names of the docking manager (keys of a stored layout).
  static const wxString sNotebookPane;        // "Analyzer"
  static const wxString sViewToolbarPane;     // "General Commands"
  static const wxString sTimeToolbarPane;     // "Device Commands"
  static const wxString sTriggerToolbarPane;  // "TriggerCommands"
  static const wxString sToolToolbarPane;     // "ToolButtons"
  static const wxString sDevicesPane;         // "Quillmeters"
  // The height a strip pane keeps when the frame is small.
  static constexpr int sMinimumStripHeight = 60;

  // rOwner outlives the frame.
  AnalyzerFrame(AnalyzerFrameOwner& rOwner, const wxString& pTitle, const int& rLanguage);
  ~AnalyzerFrame() override;

  wxWindow* getCurrentNotebookPage() override;
  bool getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) override;
  wxAuiNotebook* getNotebook() override { return mNotebook; }
  bool destroy(wxWindow* pContainer) override;

  void onSoftAPStateChanged(const std::wstring& pNotification) override;
  void onSoftAPSwitched(const std::string& pState, const bool& pUpdateSettingsDialog) override;
  void showWarning(const std::string& pText) override;

  DeviceTree* getDeviceTree() const { return mDeviceTree; }
  TimeToolbar* getTimeToolbar() const { return mTimeToolbar; }
  ViewToolbar* getViewToolbar() const { return mViewToolbar; }
  TriggerToolbar* getTriggerToolbar() const { return mTriggerToolbar; }
  ToolToolbar* getToolToolbar() const { return mToolToolbar; }
  wxPanel* getDevicesPanel() const;
  wxMenu* getViewMenu() const { return mViewMenu; }
  wxMenu* getSetupMenu() const { return mSetupMenu; }
  wxMenuBar* getMenuBar() const { return mMenuBar; }
  MyStatusBar* getStatusBar() const { return mStatusBar; }
  int getLanguage() const { return mLanguage; }

  // The smallest frame at which every tool bar command stays reachable (the
  // left bar of each tool bar row whole, the right one's first item and its
  // overflow button) and the notebook keeps its room (notebookRoom) beside
  // the devices pane and above the strip panes at their smallest (at their
  // present sizes when pPanesGiveWay is false).
  wxSize smallestSize(bool pPanesGiveWay = true);
  void onToolbarResized() override;
  // The strip panes' heights for the frame's size (at most a third of it
  // together, less where the notebook would lose its room, never below
  // their smallest) and the devices pane's width (narrower while the
  // notebook would lose its room), then the frame's minimum size, the
  // frame grown to it.
  // Not from within a layout of the docking manager (requestFit is).
  void fitPanes();
  // Loads the layout stored at the first start.
  void restoreDefaultToolbarsLayout();
  // Shown when the docking manager has a pane for pWindow that is not hidden.
  bool isPaneShown(wxWindow* pWindow);
  // The keyboard focus on the "Refresh Devices List" button, or on the page
  // tabs while the devices pane is hidden: never on a page's canvas, which
  // takes every key (so that no menu accelerator would work).
  void focusRefreshButton();

  void onExit(wxCommandEvent& rEvent);
  void onCloseFrame(wxCloseEvent& rEvent);

 private:
  wxPanel* createDevicesPane();
  int devicesPaneWidth() const;
  void addPanes();
  void createMenus();
  void restoreLayout();
  void alignToolbarRow(wxWindow* pFirst, wxWindow* pSecond, const wxSize& pFirstMin, const wxSize& pSecondMin);
  void onSize(wxSizeEvent& rEvent);
  // The room the notebook keeps: tabs above a page with a plot and its bars
  // at least, and the largest need of the pages it holds or keeps hidden.
  wxSize notebookRoom() const;
  // Scrolls the tab strip so that the tab of the page on screen is in view;
  // false while the strip is not on screen (it measures its tabs when drawn).
  bool showCurrentTab();
  // fitPanes once the events now pending are handled.
  void requestFit();
  // The side panes for the frame as it is, or once it grew by pGrowth (a
  // size event's, before the docking manager lays out).
  void fitStripPanes(const wxSize& pGrowth);
  void fitDevicesPane(const wxSize& pGrowth);
  void onSizeBeforeLayout(wxSizeEvent& rEvent);
  void applyMinimumSize();
  // The docks of pPanes get the size pSize across (captions and borders
  // included); the manager otherwise keeps a dock's last size.
  void resizeDocks(const std::vector<wxWindow*>& pPanes, int pSize);
  // The docked strip panes that are shown.
  std::vector<StripView*> stripPanes();

  AnalyzerFrameOwner& mOwner;
  TimeToolbar* mTimeToolbar;
  ViewToolbar* mViewToolbar;
  TriggerToolbar* mTriggerToolbar;
  ToolToolbar* mToolToolbar;
  DeviceTree* mDeviceTree;
  wxMenu* mFileMenu;
  wxMenu* mViewMenu;
  wxMenu* mSetupMenu;
  wxMenuBar* mMenuBar;
  wxAuiNotebook* mNotebook;
  int mLanguage;
  MyStatusBar* mStatusBar;
  // Minimum sizes of the tool bars before a layout is restored.
  wxSize mViewMin, mTimeMin, mToolMin, mTriggerMin;
  bool mFitPending = false;
  // The notebook's room at the last fit of the panes.
  wxSize mNotebookRoom;
  // The tab of the page on screen was scrolled into view since the page or
  // the tabs' layout changed.
  bool mCurrentTabShown = true;
  // Sees the frame's size events before the docking manager does.
  wxEvtHandler mBeforeLayout;
  wxSize mLaidOutSize;

  wxDECLARE_EVENT_TABLE();
};
