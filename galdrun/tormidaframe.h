// The inspection program's main frame: the seven wizard panels as centre
// panes of its docking manager (one shown at a time by the application's
// wizard), the "Devices" pane on the left, the menus, the status bar and
// the question before it closes. It does no inspection work itself: the
// application creates it, reaches its panels through the accessors and
// handles every menu command but Exit. Its close is reported to its owner
// (TormidaFrameOwner).
//
//   TormidaFrame* lFrame = new TormidaFrame(rOwner, lTitle);
//   lFrame->getAuiManager().GetPane(TormidaFrame::sActivitySelectionPane).Show();
//
// GUI thread only.
#pragma once

#include "galdrun/tormidaframeowner.h"
#include "wxcomponents/shell/auiframe.h"

#include <wx/menu.h>

#include <vector>

class MachineInstancePointView;
class MachineInstanceView;
class MachineSelection;
class PointOfMeasurementTestView;
class TestReportBrowserView;
class TestReportView;
class TormidaActivitySelection;
class wxPanel;

class TormidaFrame : public kvo::AuiFrame {
 public:
  // Pane names, in the order the panes are added.
  static const wxString sActivitySelectionPane;   // "ActivitySelectionView"
  static const wxString sMachineSelectionPane;    // "MachineInstanceSelectionView"
  static const wxString sMachineInstancePane;     // "MachineInstanceView"
  static const wxString sMachineTestPane;         // "MachineInstanceTestView"
  static const wxString sExecuteTestPane;         // "ExecuteTestView"
  static const wxString sTestReportPane;          // "TestReportView"
  static const wxString sHistoryReportPane;       // "HistoryReportView"
  static const wxString sDevicesPane;             // "Quillmeters"

  // Menu and button ids.
  static const int sImportModelDbId = 6200;
  static const int sShowDevicesId = 6199;
  static const int sFullScreenId = 6202;
  static const int sRefreshDevicesId = 6203;

  // rOwner outlives the frame.
  TormidaFrame(TormidaFrameOwner& rOwner, const wxString& pTitle);
  ~TormidaFrame() override;

  // The frame has no notebook of pages.
  wxWindow* getCurrentNotebookPage() override { return nullptr; }
  bool getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) override;
  wxAuiNotebook* getNotebook() override { return nullptr; }
  // No page can be removed: logged, false.
  bool destroy(wxWindow* pContainer) override;

  MachineSelection* getMachineSelection() const { return mMachineSelection; }
  MachineInstanceView* getMachineInstanceView() const { return mMachineInstanceView; }
  PointOfMeasurementTestView* getPointOfMeasurementTestView() const { return mPointOfMeasurementTestView; }
  TestReportView* getTestReportView() const { return mTestReportView; }
  MachineInstancePointView* getMachineInstancePointView() const { return mMachineInstancePointView; }
  TestReportBrowserView* getTestReportBrowserView() const { return mTestReportBrowserView; }
  wxPanel* getDevicesPanel() const { return mDevicesPanel; }
  wxMenu* getViewMenu() const { return mViewMenu; }

  // The smallest frame that holds every wizard step whole, whichever step
  // is shown (the largest need of the steps' layouts with what lies around
  // the shown one now: the devices pane, caption, menu and status bar), at
  // least pFloor.
  wxSize smallestSize(const wxSize& pFloor) const;
  // That minimum (the start-up's 500 x 300 the floor) for the panes as laid
  // out now, the frame grown to it; again after each resize.
  void fitMinimumSize();

  // The exit question (none for a close that cannot be vetoed); Yes stores
  // the window's geometry and destroys the frame, anything else vetoes.
  void onCloseFrame(wxCloseEvent& rEvent);
  void onMenuExit(wxCommandEvent& rEvent);

 private:
  void onSize(wxSizeEvent& rEvent);
  void onEraseBackground(wxEraseEvent& rEvent);
  std::vector<wxWindow*> wizardPanels() const;

  bool mFitPending = false;

  TormidaFrameOwner& mOwner;
  MachineSelection* mMachineSelection;
  MachineInstanceView* mMachineInstanceView;
  PointOfMeasurementTestView* mPointOfMeasurementTestView;
  TestReportView* mTestReportView;
  MachineInstancePointView* mMachineInstancePointView;
  TormidaActivitySelection* mActivitySelection;
  TestReportBrowserView* mTestReportBrowserView;
  wxPanel* mDevicesPanel;
  wxMenu* mFileMenu;
  wxMenu* mViewMenu;
  wxMenuBar* mMenuBar;

  wxDECLARE_EVENT_TABLE();
};
