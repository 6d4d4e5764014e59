// The running analyzer after its start-up: the frame, its panes and menus,
// the devices found, the menu state, showing and hiding, layout, full
// screen, the editor page, the handler guard, About and the question before
// closing.
#include "appfixture.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guiharness.h"
#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "scripteddialogs.h"
#include "wxcomponents/shell/dialogscript.h"
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/devices/pennixfirmware.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/firmwareuploadoffer.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/widgets/toolbaroverflow.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/shell/triggertoolbar.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/xrc/xmlres.h>

#include <boost/filesystem.hpp>
#include <boost/throw_exception.hpp>

#include <boost/make_shared.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

AnalyzerFrame* frame() { return wxGetApp().getFrame(); }

// Sends a menu command (with its new check state) through the frame to the application.
void command(int pId, bool pChecked = false) {
  // The check state travels as the event's int, where a handler reads it back with IsChecked().
  wxCommandEvent lEvent(wxEVT_MENU, pId);
  lEvent.SetInt(pChecked ? 1 : 0);
  lEvent.SetEventObject(frame());
  frame()->GetEventHandler()->ProcessEvent(lEvent);
  // ProcessEvent() has already run the handler when it returns, so a command that opens a modal
  // dialog gets here only after that dialog has ended. The pump then gives events queued by the
  // handler time to run before the test looks at the result.
  guitest::pump(50);
}

// The answer of one update event. mChecked and mEnabled mean something only when the matching mSet
// flag is true, that is, when a handler called Check() or Enable().
struct UpdateState {
  bool mSetChecked, mChecked, mSetEnabled, mEnabled;
};

// Sends the update event by hand, so a test reads the state at once instead of waiting for the
// idle-time update of the menus. With no handler for pId both mSet flags stay false.
UpdateState updateUI(int pId) {
  wxUpdateUIEvent lEvent(pId);
  lEvent.SetEventObject(frame());
  frame()->GetEventHandler()->ProcessEvent(lEvent);
  return {lEvent.GetSetChecked(), lEvent.GetChecked(), lEvent.GetSetEnabled(), lEvent.GetEnabled()};
}

// Asks the docking manager rather than the window, since the manager's pane record is what a
// layout stores and restores.
bool paneShown(wxWindow* pWindow) { return frame()->getAuiManager().GetPane(pWindow).IsShown(); }

TEST(AnalyzerStart, FrameTitleSizeStatusAndTopWindow) {
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->GetTitle(), "QMAnalyzer - www.corvane.example");
  EXPECT_EQ(wxTheApp->GetTopWindow(), frame());
  // The minimum, set again once the panes are laid out: the smallest size
  // keeping the tool bars' commands and the notebook's room.
  guitest::pump(200);
  // The expected size is computed again at this point, so the test holds for whatever fonts and
  // tool sizes the machine has.
  EXPECT_EQ(frame()->GetMinSize(), frame()->smallestSize());
  EXPECT_TRUE(frame()->IsShown());
  EXPECT_EQ(ApplicationProject::getInstance()->mFrame, frame());
  EXPECT_EQ(frame()->getNotebook()->GetId(), 7399);
  EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(0), "Ready");
  EXPECT_EQ(frame()->GetIcons().GetIconCount(), 3u);
  // Later tests count pages from zero, so each test that opens a page has to remove it again.
  EXPECT_EQ(frame()->getNotebook()->GetPageCount(), 0u);
  // The dialogs exist, none shown.
  ASSERT_NE(wxGetApp().getGlobalSettingsDialog(), nullptr);
  EXPECT_FALSE(wxGetApp().getGlobalSettingsDialog()->IsShown());
}

TEST(AnalyzerStart, SettingsFolderKeysAndDevices) {
  kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  EXPECT_TRUE(rBag.has(GlobalSetting::sAcquisitionDirectory));
  EXPECT_TRUE(rBag.has(GlobalSetting::sPerspectiveDirectory));
  EXPECT_TRUE(rBag.has(L"InitialMainFrameAUIPerspective"));
  EXPECT_EQ(ApplicationProject::getInstance()->getSupportedFirmwarePartNumbers().size(), 10u);
  // Both simulated sensors are in the project and listed in the tree.
  const auto lDevices = ApplicationProject::getInstance()->getSensorDevices();
  ASSERT_TRUE(lDevices);
  EXPECT_EQ(lDevices->size(), 2u);
  DeviceTreeModel* lModel = frame()->getDeviceTree()->getModel();
  wxDataViewItemArray lRoots;
  // An item made from a null pointer is the invisible root of a data view, so its children are the
  // top rows of the tree.
  lModel->GetChildren(wxDataViewItem(nullptr), lRoots);
  wxString lAll;
  // The walk is depth first and collects one line per row. It is a std::function because the
  // lambda has to call itself by name.
  std::function<void(const wxDataViewItem&)> lWalk = [&](const wxDataViewItem& rItem) {
    lAll += lModel->GetItemText(rItem) + "\n";
    wxDataViewItemArray lChildren;
    lModel->GetChildren(rItem, lChildren);
    for (const wxDataViewItem& rChild : lChildren) lWalk(rChild);
  };
  for (const wxDataViewItem& rRoot : lRoots) lWalk(rRoot);
  // The serial numbers are looked for in the joined text, so the test depends neither on the depth
  // of their rows nor on the order of the devices. On failure the whole tree is printed.
  EXPECT_NE(lAll.Find("APPT0001"), wxNOT_FOUND) << lAll;
  EXPECT_NE(lAll.Find("APPT0002"), wxNOT_FOUND) << lAll;
  // "New Analysis..." and its tool are enabled once devices are listed.
  EXPECT_TRUE(updateUI(6200).mEnabled);
  EXPECT_TRUE(updateUI(6299).mEnabled);
}

TEST(AnalyzerStart, TheUploaderOffersOnlyDevicesWithOlderFirmware) {
  // Start-up installed the uploader's offer in place of the default, which
  // offers nothing.
  kvo::IFirmwareUploadOffer* lInstalled = kvo::setFirmwareUploadOffer(nullptr);
  kvo::setFirmwareUploadOffer(lInstalled);
  ASSERT_NE(lInstalled, nullptr);
  // The test sensors carry the built-in firmware's version: none is offered.
  const auto lDevices = ApplicationProject::getInstance()->getSensorDevices();
  ASSERT_TRUE(lDevices);
  int lUsbDevices = 0;
  for (const auto& rEntry : *lDevices) {
    const auto lDevice = boost::dynamic_pointer_cast<FTDISensorDevice>(rEntry.first->getSensorDevice());
    // Devices of another kind are passed over here, which is why the count after the loop matters:
    // without it the test would pass with nothing compared.
    if (!lDevice) continue;
    ++lUsbDevices;
    EXPECT_EQ(lDevice->getFirmwareVersion(), kvo::getBuiltInFirmwareVersion());
    // An equal version must not count as older, otherwise each current device would be offered an
    // upload.
    EXPECT_FALSE(lInstalled->isUpgradable(lDevice));
  }
  EXPECT_EQ(lUsbDevices, 2);
}

// One expected menu item. For a separator only the menu and the kind are compared.
struct MenuEntry {
  int mMenu;
  const char* mLabel;  // without the accelerator
  const char* mAccelerator;
  int mId;
  wxItemKind mKind;
};

TEST(AnalyzerFrameMenus, LabelsIdsAcceleratorsAndKinds) {
  // Rows of the same menu stand in the order of their positions; a new menu item needs its row at
  // the matching place, or the rows after it in that menu are compared with the wrong items.
  const MenuEntry lEntries[] = {
      {0, "Select language", "Ctrl+L", 6216, wxITEM_NORMAL},
      {0, "", "", wxID_SEPARATOR, wxITEM_SEPARATOR},
      {0, "Exit", "Alt+F4", wxID_EXIT, wxITEM_NORMAL},
      {1, "New Analysis...", "Ctrl+N", 6200, wxITEM_NORMAL},
      {1, "Load Recorded File...", "Ctrl+F", 6201, wxITEM_NORMAL},
      {1, "", "", wxID_SEPARATOR, wxITEM_SEPARATOR},
      {1, "Show devices", "Ctrl+D", 6199, wxITEM_CHECK},
      {1, "Show global settings", "Ctrl+G", 6202, wxITEM_CHECK},
      {1, "Device Toolbar", "", 6210, wxITEM_CHECK},
      {1, "Actions Toolbar", "", 6211, wxITEM_CHECK},
      {1, "Tools Toolbar", "", 6212, wxITEM_CHECK},
      {1, "Trigger Toolbar", "", 6213, wxITEM_CHECK},
      {1, "Fullscreen", "F11", 6203, wxITEM_CHECK},
      {1, "QMEditor (Beta)", "", 6215, wxITEM_CHECK},
      {1, "", "", wxID_SEPARATOR, wxITEM_SEPARATOR},
      {1, "Default Toolbars Layout", "", 6214, wxITEM_NORMAL},
      {2, "Load Measurement Setup...", "Ctrl+O", 6205, wxITEM_NORMAL},
      {2, "Save Measurement Setup...", "Ctrl+S", 6204, wxITEM_NORMAL},
      {2, "", "", wxID_SEPARATOR, wxITEM_SEPARATOR},
      {2, "Calibrate...", "", 6404, wxITEM_NORMAL},
      {3, "Diagnostic Information...", "", 6405, wxITEM_NORMAL},
      {3, "About...", "", wxID_ABOUT, wxITEM_NORMAL}};
  wxMenuBar* lBar = frame()->GetMenuBar();
  ASSERT_EQ(lBar->GetMenuCount(), 4u);
  EXPECT_EQ(lBar->GetMenuLabel(0), "&File");
  EXPECT_EQ(lBar->GetMenuLabel(1), "&View");
  EXPECT_EQ(lBar->GetMenuLabel(2), "&Measurement Setup");
  EXPECT_EQ(lBar->GetMenuLabel(3), "&Help");
  // The next position to compare, one per menu. The three rows of menu 0 use positions 0, 1 and 2
  // and leave lNext[0] at 3.
  size_t lNext[4] = {0, 0, 0, 0};
  for (const MenuEntry& rEntry : lEntries) {
    wxMenu* lMenu = lBar->GetMenu(rEntry.mMenu);
    // A menu shorter than its rows stops the test here, before an item is asked for at a position
    // that does not exist.
    ASSERT_LT(lNext[rEntry.mMenu], lMenu->GetMenuItemCount());
    const wxMenuItem* lItem = lMenu->FindItemByPosition(lNext[rEntry.mMenu]++);
    EXPECT_EQ(lItem->GetKind(), rEntry.mKind) << rEntry.mLabel;
    if (rEntry.mKind == wxITEM_SEPARATOR) continue;
    EXPECT_EQ(lItem->GetId(), rEntry.mId) << rEntry.mLabel;
    EXPECT_EQ(lItem->GetItemLabelText(), rEntry.mLabel);
    // The framework gives its stock ids their own help text; the status bar never shows it.
    if (!wxIsStockID(rEntry.mId)) {
      EXPECT_TRUE(lItem->GetHelp().empty()) << rEntry.mLabel;
    }
    // The full label is the text, a tab and the accelerator. Without a tab AfterFirst() gives an
    // empty string, which matches the "" of rows without an accelerator. Both sides are put in
    // upper case, so the spelling of "Ctrl" does not matter.
    const wxString lAccelerator = lItem->GetItemLabel().AfterFirst('\t');
    EXPECT_EQ(lAccelerator.Upper(), wxString(rEntry.mAccelerator).Upper()) << rEntry.mLabel;
  }
  // Every position must have been used up, so an item added at the end of a menu without a row
  // here fails too.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lNext[i], lBar->GetMenu(i)->GetMenuItemCount());
}

TEST(AnalyzerFramePanes, NamesCaptionsAndPlaces) {
  wxAuiManager& rManager = frame()->getAuiManager();
  struct PaneCase {
    wxWindow* mWindow;
    const char* mName;
    const char* mCaption;
    int mDirection;
    int mRow;
  };
  // The names are the keys under which a stored layout finds its panes again, while the captions
  // are only shown. Changing a name would therefore detach the pane from layouts saved earlier.
  const PaneCase lPanes[] = {
      {frame()->getViewToolbar(), "General Commands", "View Commands", wxAUI_DOCK_TOP, 0},
      {frame()->getTimeToolbar(), "Device Commands", "Device Commands", wxAUI_DOCK_TOP, 0},
      {frame()->getTriggerToolbar(), "TriggerCommands", "Trigger Commands", wxAUI_DOCK_TOP, 1},
      {frame()->getToolToolbar(), "ToolButtons", "Tool Buttons", wxAUI_DOCK_TOP, 1},
      {frame()->getDevicesPanel(), "Quillmeters", "Devices", wxAUI_DOCK_LEFT, 20}};
  for (const PaneCase& rCase : lPanes) {
    ASSERT_NE(rCase.mWindow, nullptr) << rCase.mName;
    wxAuiPaneInfo& rPane = rManager.GetPane(rCase.mWindow);
    // For a window it does not manage, GetPane() returns a null pane record instead of failing, so
    // IsOk() has to be asked before the fields mean anything.
    ASSERT_TRUE(rPane.IsOk()) << rCase.mName;
    EXPECT_EQ(rPane.name, rCase.mName);
    EXPECT_EQ(rPane.caption, rCase.mCaption);
    EXPECT_EQ(rPane.dock_direction, rCase.mDirection) << rCase.mName;
    EXPECT_EQ(rPane.dock_row, rCase.mRow) << rCase.mName;
    EXPECT_TRUE(rPane.IsShown()) << rCase.mName;
  }
  wxAuiPaneInfo& rNotebook = rManager.GetPane(frame()->getNotebook());
  EXPECT_EQ(rNotebook.name, "Analyzer");
  EXPECT_EQ(rNotebook.dock_direction, wxAUI_DOCK_CENTER);
  EXPECT_EQ(frame()->getDeviceTree()->GetId(), 10);
  EXPECT_NE(frame()->FindWindow(6209), nullptr);
}

// Each check item mirrors its pane; hiding through the item hides the pane.
TEST(AnalyzerFrameMenus, ToggleItemsFollowAndDriveTheirPanes) {
  // The window comes from a function, so it is looked up at each use and not when the table is
  // built.
  struct ToggleCase {
    int mId;
    std::function<wxWindow*()> mWindow;
  };
  const ToggleCase lCases[] = {{6199, [] { return static_cast<wxWindow*>(frame()->getDevicesPanel()); }},
                               {6210, [] { return static_cast<wxWindow*>(frame()->getTimeToolbar()); }},
                               {6211, [] { return static_cast<wxWindow*>(frame()->getViewToolbar()); }},
                               {6212, [] { return static_cast<wxWindow*>(frame()->getToolToolbar()); }},
                               {6213, [] { return static_cast<wxWindow*>(frame()->getTriggerToolbar()); }}};
  for (const ToggleCase& rCase : lCases) {
    // Each case expects its pane shown at the start and leaves it shown, so the cases do not
    // depend on their order and later tests find the full layout.
    UpdateState lState = updateUI(rCase.mId);
    EXPECT_TRUE(lState.mSetChecked && lState.mChecked) << rCase.mId;
    command(rCase.mId, false);
    EXPECT_FALSE(paneShown(rCase.mWindow())) << rCase.mId;
    lState = updateUI(rCase.mId);
    // mSetChecked must still be true here: the handler has to clear the check mark actively, as an
    // event nobody answered would also read as unchecked.
    EXPECT_TRUE(lState.mSetChecked && !lState.mChecked) << rCase.mId;
    command(rCase.mId, true);
    EXPECT_TRUE(paneShown(rCase.mWindow())) << rCase.mId;
    EXPECT_TRUE(updateUI(rCase.mId).mChecked) << rCase.mId;
  }
  // An id without a rule is left alone.
  const UpdateState lOther = updateUI(6214);
  EXPECT_FALSE(lOther.mSetChecked);
  EXPECT_FALSE(lOther.mSetEnabled);
}

TEST(AnalyzerFrameMenus, GlobalSettingsItemShowsAndHidesTheDialog) {
  GlobalSettingsDialog* lDialog = wxGetApp().getGlobalSettingsDialog();
  EXPECT_FALSE(updateUI(6202).mChecked);
  command(6202, true);
  EXPECT_TRUE(lDialog->IsShown());
  EXPECT_TRUE(updateUI(6202).mChecked);
  // Leaves the dialog hidden again, as it was at the start of the test.
  command(6202, false);
  EXPECT_FALSE(lDialog->IsShown());
  EXPECT_FALSE(updateUI(6202).mChecked);
}

TEST(AnalyzerFrameLayout, DefaultToolbarsLayoutShowsEverythingAgain) {
  // One side panel and one tool bar are hidden, so the reset is tested on both kinds of pane.
  command(6199, false);
  command(6212, false);
  ASSERT_FALSE(paneShown(frame()->getDevicesPanel()));
  command(6214);
  EXPECT_TRUE(paneShown(frame()->getDevicesPanel()));
  EXPECT_TRUE(paneShown(frame()->getToolToolbar()));
  // Showing the bar is not enough; it also has to be back in the second row of the top dock, where
  // the start-up layout puts it.
  EXPECT_EQ(frame()->getAuiManager().GetPane(frame()->getToolToolbar()).dock_row, 1);
}

// At the smallest size each tool of the device and view bars is on its bar
// or in its overflow menu, and no control is squeezed below its minimum.
TEST(AnalyzerFrameLayout, AtTheSmallestSizeEveryToolIsShownOrInTheOverflowMenu) {
  const bool lWasMaximized = frame()->IsMaximized();
  // The size of a maximized window is not free to change, so the frame is restored first. That
  // also makes lBefore the normal size and not the maximized one.
  frame()->Maximize(false);
  guitest::pump(200);
  const wxSize lBefore = frame()->GetSize();
  ASSERT_LT(frame()->GetMinSize().x, 700);
  frame()->SetSize(frame()->GetMinSize());
  // The window system may apply a new size later than the call, so the test waits for it, for 3
  // seconds at the most. The pump that follows leaves time for the bars to be laid out at that
  // size.
  ASSERT_TRUE(guitest::waitUntil([] { return frame()->GetSize() == frame()->GetMinSize(); }, 3000));
  guitest::pump(300);
  guitest::saveScreenshot(frame(), "smallest");
  wxAuiToolBar* lBars[] = {frame()->getTimeToolbar(), frame()->getViewToolbar(), frame()->getToolToolbar(),
                           frame()->getTriggerToolbar()};
  const char* lNames[] = {"device", "view", "tool", "trigger"};
  int lInMenus = 0;
  for (int b = 0; b < 4; ++b) {
    wxAuiToolBar* lBar = lBars[b];
    // The menu is built from the bar as it is laid out now, so it has to be created after the
    // resize.
    const std::unique_ptr<wxMenu> lMenu = kvo::createOverflowMenu(*lBar);
    // Tool rectangles are relative to their bar, so the visible area starts at (0, 0) and not at
    // the bar's place in the frame.
    const wxRect lShown(wxPoint(0, 0), lBar->GetClientSize());
    for (int i = 0; i < static_cast<int>(lBar->GetToolCount()); ++i) {
      wxAuiToolBarItem* lItem = lBar->FindToolByIndex(i);
      // Embedded controls are judged by their width and right edge. They skip the menu check
      // below, which is for tools.
      if (wxWindow* lControl = lItem->GetWindow()) {
        if (!lControl->IsShown()) continue;
        EXPECT_GE(lControl->GetSize().x, lControl->GetEffectiveMinSize().x) << lNames[b] << " " << i;
        EXPECT_LE(lControl->GetRect().GetRight(), lShown.GetRight()) << lNames[b] << " " << i;
        continue;
      }
      // Separators, labels and spacers run no command, so it does not matter when they are cut
      // off.
      if (lItem->GetKind() != wxITEM_NORMAL && lItem->GetKind() != wxITEM_CHECK) continue;
      const bool lInMenu = lMenu->FindItem(lItem->GetId()) != nullptr;
      lInMenus += lInMenu;
      // Only the first two bars, device and view, must keep each tool reachable. For the tool and
      // trigger bars the loop checks the controls and counts the menu entries.
      if (b < 2) {
        EXPECT_TRUE(lInMenu || lShown.Contains(lBar->GetToolRect(lItem->GetId()))) << lNames[b] << " " << lItem->GetLabel();
      }
    }
  }
  // The narrow frame does put tools into the menus; the device choice stays on its bar.
  EXPECT_GT(lInMenus, 0);
  EXPECT_TRUE(frame()->getTimeToolbar()->getDeviceCombo()->IsShown());
  // Room again: every tool back on the bars.
  frame()->SetSize(wxSize(1600, 900));
  ASSERT_TRUE(guitest::waitUntil([] { return frame()->GetSize().x == 1600; }, 3000));
  guitest::pump(300);
  guitest::saveScreenshot(frame(), "wide_again");
  for (int b = 0; b < 4; ++b) EXPECT_TRUE(kvo::overflowTools(*lBars[b]).empty()) << lNames[b];
  // The normal size goes back before the maximized state, so a frame that was maximized still has
  // its old size to return to.
  frame()->SetSize(lBefore);
  frame()->Maximize(lWasMaximized);
  guitest::pump(200);
}

TEST(AnalyzerFrameLayout, FullscreenTogglesByTheFramesState) {
  ASSERT_FALSE(frame()->IsFullScreen());
  // Both commands carry the same check state, true, yet the first enters full screen and the
  // second leaves it. Only the frame's own state can make that difference.
  command(6203, true);
  EXPECT_TRUE(frame()->IsFullScreen());
  // The item's check mark does not decide: unchecked still leaves full screen.
  command(6203, true);
  EXPECT_FALSE(frame()->IsFullScreen());
  // Gives the window system time to finish leaving full screen before the next test measures or
  // lays out the frame.
  guitest::pump(200);
}

TEST(AnalyzerEditorPage, TogglesKeepingItsPanel) {
  wxPanel* lPanel = wxGetApp().getEditorPanel();
  ASSERT_NE(lPanel, nullptr);
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  // The panel exists from the start without being a page: hidden, not found by the notebook, and
  // so not counted among its pages.
  EXPECT_FALSE(lPanel->IsShown());
  EXPECT_EQ(lNotebook->GetPageIndex(lPanel), wxNOT_FOUND);
  EXPECT_FALSE(wxGetApp().isEditorPageShown());
  // The checks above hold without the database too, so they run before the skip.
  if (!wxGetApp().isEditorEnabled()) GTEST_SKIP() << "no models database";
  // The page is toggled by two ids, the menu item 6215 and 6301. Opening with one and closing with
  // the other shows that they share one state.
  command(6215);
  ASSERT_TRUE(wxGetApp().isEditorPageShown());
  EXPECT_EQ(lNotebook->GetPageText(lNotebook->GetPageIndex(lPanel)), "QMEditor");
  EXPECT_TRUE(lPanel->IsShown());
  EXPECT_TRUE(updateUI(6215).mChecked);
  EXPECT_TRUE(updateUI(6301).mChecked);
  command(6301);
  EXPECT_FALSE(wxGetApp().isEditorPageShown());
  EXPECT_EQ(lNotebook->GetPageCount(), 0u);
  // The page was removed and not deleted, so the panel still has the notebook as its parent. The
  // same panel is then added again by the next command; deleting it would leave that command with
  // a dangling pointer.
  EXPECT_EQ(lPanel->GetParent(), lNotebook);
  EXPECT_FALSE(updateUI(6301).mChecked);
  command(6215);
  EXPECT_EQ(lNotebook->GetPageIndex(lPanel), 0);
  command(6215);
  EXPECT_EQ(lNotebook->GetPageCount(), 0u);
}

// Handlers that throw: the guard's box per kind, and the program goes on.
class Thrower : public wxEvtHandler {
 public:
  // Runs inside the event dispatch, so what it throws passes through the application's handler
  // guard like an exception from a real handler.
  std::function<void()> mThrow;
  void onCommand(wxCommandEvent&) { mThrow(); }
};

// mTextPart only has to occur somewhere in the box's text, since the text for some exceptions
// holds more than the message.
struct GuardCase {
  const char* mName;
  std::function<void()> mThrow;
  const char* mCaption;
  const char* mTextPart;
};

TEST(HandlerGuard, BoxPerExceptionKindAndTheProgramGoesOn) {
  // One row for each way an exception can be described: an editor exception with its message, the
  // same type without one, where the type's name must appear, a standard exception by its what(),
  // and a thrown int that offers no text.
  const GuardCase lCases[] = {
      {"editor", [] { BOOST_THROW_EXCEPTION(QMEditorException() << QMEditorErrorMessage(L"The model exists.")); },
       "Error in QMAnalyzer", "The model exists."},
      {"boost without message", [] { BOOST_THROW_EXCEPTION(QMEditorException()); }, "Unhandled Error in QMAnalyzer",
       "QMEditorException"},
      {"standard", [] { throw std::runtime_error("disk on fire"); }, "Unhandled Error in QMAnalyzer", "disk on fire"},
      {"other", [] { throw 42; }, "Unhandled Error in QMAnalyzer", "Unknown Error!"}};
  for (const GuardCase& rCase : lCases) {
    // A new script for each case, so calls() starts empty and a count of 1 means one box for this
    // exception.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    Thrower lHandler;
    lHandler.mThrow = rCase.mThrow;
    // The handler is bound to itself and gets the event directly, so the frame and its own
    // commands take no part.
    lHandler.Bind(wxEVT_MENU, &Thrower::onCommand, &lHandler, 4711);
    wxCommandEvent lEvent(wxEVT_MENU, 4711);
    // The guard must use up the exception: nothing may reach the code that sent the event.
    EXPECT_NO_THROW(lHandler.ProcessEvent(lEvent)) << rCase.mName;
    ASSERT_EQ(lDialogs.calls().size(), 1u) << rCase.mName;
    EXPECT_EQ(lDialogs.calls()[0].mCaption, rCase.mCaption) << rCase.mName;
    EXPECT_NE(lDialogs.calls()[0].mText.Find(rCase.mTextPart), wxNOT_FOUND) << lDialogs.calls()[0].mText;
    // The mask keeps the two flags of interest; both must be set, and other style bits are
    // ignored.
    EXPECT_EQ(lDialogs.calls()[0].mStyle & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
  }
  // The main loop's last resort shows the same box.
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  // The call sits inside the catch block because only there is an exception current, which the
  // function needs to find out what was thrown. Its result true tells the main loop to go on.
  try {
    throw std::logic_error("escaped the loop");
  } catch (...) {
    EXPECT_TRUE(wxGetApp().OnExceptionInMainLoop());
  }
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "escaped the loop");
}

// Ends the next modal dialog once it runs, after pCheck has looked at it.
class ModalCloser : public wxTimer {
 public:
  // The timer repeats every 50 ms. It has to be started before the dialog opens, because the call
  // that shows a modal dialog does not return; the dialog's own event loop delivers the ticks.
  explicit ModalCloser(std::function<void(wxDialog*)> pCheck) : mCheck(std::move(pCheck)) { Start(50); }
  void Notify() override {
    for (wxWindow* lWindow : wxTopLevelWindows) {
      wxDialog* lDialog = dynamic_cast<wxDialog*>(lWindow);
      if (lDialog && lDialog->IsModal()) {
        // Stopped first, so that a check that runs events itself cannot bring a second tick for
        // the same dialog. It also means that one closer ends one dialog.
        Stop();
        // The check comes before EndModal(), while the dialog is certainly still shown.
        mCheck(lDialog);
        mSeen = true;
        lDialog->EndModal(wxID_CANCEL);
        return;
      }
    }
  }
  // Stays false when no modal dialog came up. Tests assert it, because otherwise a check that
  // never ran would go unnoticed.
  bool mSeen = false;

 private:
  std::function<void(wxDialog*)> mCheck;
};

TEST(AboutCommand, ShowsTheAboutBoxModally) {
  wxString lTitle;
  wxWindow* lParent = nullptr;
  // Title and parent are copied while the dialog is up; after the command has returned the dialog
  // may no longer exist.
  ModalCloser lCloser([&](wxDialog* pDialog) {
    lTitle = pDialog->GetTitle();
    lParent = pDialog->GetParent();
  });
  command(wxID_ABOUT);
  EXPECT_TRUE(lCloser.mSeen);
  EXPECT_EQ(lTitle, "About QMAnalyzer");
  EXPECT_EQ(lParent, frame());
}

// Calibrating a device drops its pages, closes its reader while the dialog
// is shown and opens it again afterwards.
TEST(Calibration, TheReaderIsClosedWhileTheDialogIsShownAndReopenedAfter) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  const boost::shared_ptr<SensorDeviceWrapper> lDevice = lProject->getSensorDevices()->begin()->first;
  DeviceReader* lReader = lDevice->getSensorDevice()->getDeviceReader();
  ASSERT_NE(lReader, nullptr);
  // The reader must be open beforehand, otherwise finding it closed during the dialog would prove
  // nothing.
  if (!lReader->isOpen()) {
    ASSERT_TRUE(lReader->open());
  }
  // Opens a page for the device, so that the page count of 0 at the end shows that calibrating
  // removed it.
  ASSERT_TRUE(
      lProject->createSignalViewDevice(boost::make_shared<AxesSignal>(), boost::make_shared<TimeView>(), lDevice));
  // Starts as true, the failing value, so the test cannot pass on the initial value if the dialog
  // never appears.
  bool lOpenWhileShown = true;
  wxString lTitle;
  ModalCloser lCloser([&](wxDialog* pDialog) {
    lOpenWhileShown = lReader->isOpen();
    lTitle = pDialog->GetTitle();
  });
  wxGetApp().showCalibrationDialog(lDevice);
  EXPECT_TRUE(lCloser.mSeen);
  EXPECT_FALSE(lOpenWhileShown);
  EXPECT_TRUE(lReader->isOpen());
  EXPECT_EQ(frame()->getNotebook()->GetPageCount(), 0u);
  // Leaves the reader closed for the tests that follow.
  EXPECT_TRUE(lReader->close());
}

TEST(SoftAP, StateReportsReachTheStatusAndTheSettingsDialog) {
  GlobalSettingsDialog* lDialog = wxGetApp().getGlobalSettingsDialog();
  wxCheckBox* lBox = XRCCTRL(*lDialog, "ID_ENABLESOFTAPCB", wxCheckBox);
  ASSERT_NE(lBox, nullptr);
  // mWarning tells whether the report must raise a message box, mUnchecks whether it must clear
  // the Soft-AP check box.
  struct ReportCase {
    const wchar_t* mReport;
    bool mWarning;
    bool mUnchecks;
  };
  // Only the first row warns: active to idle with miniport_stopped. The second changes just the
  // reason and still clears the box, but silently. The third has no blanks after its colons, so
  // both spellings must be read. In the last three the Soft-AP was unavailable before, stays
  // active, or has no old state given, and nothing happens.
  const ReportCase lCases[] = {
      {L"OldState: active NewState: idle StateChangeReason: miniport_stopped", true, true},
      {L"OldState: active NewState: idle StateChangeReason: user_stopped", false, true},
      {L"OldState:idle NewState:unavailable StateChangeReason:driver_gone", false, true},
      {L"OldState: unavailable NewState: idle StateChangeReason: miniport_stopped", false, false},
      {L"OldState: active NewState: active StateChangeReason: miniport_stopped", false, false},
      {L"NewState: unavailable StateChangeReason: miniport_stopped", false, false}};
  for (const ReportCase& rCase : lCases) {
    // Checked again before each report, so that a box cleared by the row before cannot pass for a
    // result of this one.
    lBox->SetValue(true);
    guitest::ScriptedDialogs lDialogs;
    // An answer is prepared only where a box is expected.
    if (rCase.mWarning) lDialogs.answerMessageBox(wxOK);
    frame()->onSoftAPStateChanged(rCase.mReport);
    EXPECT_EQ(lBox->GetValue(), !rCase.mUnchecks) << rCase.mReport;
    ASSERT_EQ(lDialogs.calls().size(), rCase.mWarning ? 1u : 0u) << rCase.mReport;
    if (rCase.mWarning) {
      EXPECT_EQ(lDialogs.calls()[0].mCaption, "Warning");
      // A position of 0 means that the text begins with this sentence; what follows it is left
      // open.
      EXPECT_EQ(lDialogs.calls()[0].mText.Find("The Wi-Fi Soft-AP has been deactivated"), 0);
    }
  }
  // "on" checks the box again only when asked to update the dialog.
  lBox->SetValue(false);
  frame()->onSoftAPSwitched("on", false);
  EXPECT_FALSE(lBox->GetValue());
  frame()->onSoftAPSwitched("on", true);
  EXPECT_TRUE(lBox->GetValue());
}

// A child of the notebook that never became a page (a page rolled back while
// it was built) is destroyed; a window outside the notebook is not.
TEST(PageDestruction, OnlyPagesAndChildrenOfTheNotebookAreDestroyed) {
  wxPanel* lOutsider = new wxPanel(frame());
  EXPECT_FALSE(frame()->destroy(lOutsider));
  EXPECT_FALSE(frame()->destroy(nullptr));
  wxString lTitle;
  EXPECT_FALSE(frame()->getNotebookPageTitle(lOutsider, lTitle));
  // A failed lookup must leave the caller's string as it was.
  EXPECT_TRUE(lTitle.empty());
  // The frame refused to destroy this window, so the test has to do it.
  lOutsider->Destroy();
  wxPanel* lUnadded = new wxPanel(frame()->getNotebook());
  // The id is kept because the pointer must not be used after destroy(). Looking the id up in the
  // notebook then shows that the child is gone.
  const wxWindowID lUnaddedId = lUnadded->GetId();
  EXPECT_TRUE(frame()->destroy(lUnadded));
  EXPECT_FALSE(frame()->getNotebook()->FindWindow(lUnaddedId));
  wxPanel* lPage = new wxPanel(frame()->getNotebook());
  frame()->getNotebook()->AddPage(lPage, "page");
  EXPECT_TRUE(frame()->getNotebookPageTitle(lPage, lTitle));
  EXPECT_EQ(lTitle, "page");
  // With no other page in the notebook, the page just added is the current one.
  EXPECT_EQ(frame()->getCurrentNotebookPage(), lPage);
  EXPECT_TRUE(frame()->destroy(lPage));
  EXPECT_EQ(frame()->getNotebook()->GetPageCount(), 0u);
}

// Narrow archives under the program's locale: texts beyond ASCII ("m/s²")
// are written as such and read back, in a setup and in the settings.
TEST(NarrowArchives, TextsBeyondAsciiRoundTrip) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  const auto lDevices = lProject->getSensorDevices();
  ASSERT_TRUE(lDevices && !lDevices->empty());
  const boost::shared_ptr<SensorDeviceWrapper> lDevice = lDevices->begin()->first;
  // The signal view is what brings a measure unit into the saved setup.
  ASSERT_TRUE(
      lProject->createSignalViewDevice(boost::make_shared<AxesSignal>(), boost::make_shared<TimeView>(), lDevice));
  const std::string lPath = apptest::homeFolder() + "/setup-units.xml";
  ASSERT_TRUE(lProject->save(wxString::FromUTF8(lPath).ToStdWstring()));
  // Read as raw bytes, without any conversion on the way. In UTF-8 the superscript two, U+00B2, is
  // the two bytes C2 B2, which is what the search below expects.
  std::ifstream lIn(lPath, std::ios::binary);
  const std::string lText((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
  EXPECT_NE(lText.find("<MeasureUnit>m/s\xC2\xB2</MeasureUnit>"), std::string::npos);
  // Removes the view and with it the page, so that the notebook is empty again.
  lProject->destroyAllSignalViewDevice(lDevice);
  guitest::pump(100);
  EXPECT_EQ(frame()->getNotebook()->GetPageCount(), 0u);

  const std::wstring lSettingsFile = GlobalSetting::getFileName();
  const kvo::Color lBackground = GlobalSetting::get()->getBackgroundColor();
  // The settings are saved under another name for this test, so the running program's own settings
  // file is not written. The old name comes back at the end.
  GlobalSetting::setFileName(wxString::FromUTF8(apptest::homeFolder() + "/settings-units.xml").ToStdWstring());
  kvo::Color lNamed = lBackground;
  // The escapes make the text independent of the encoding in which the compiler reads this source.
  lNamed.mName = L"Gr\u00fcn m/s\u00b2";
  GlobalSetting::get()->setBackgroundColor(lNamed);
  EXPECT_TRUE(GlobalSetting::get()->save());
  // A separate object that has not seen the new name, so after load() the name can only have come
  // from the file.
  GlobalSetting lCopy;
  EXPECT_TRUE(lCopy.load());
  EXPECT_EQ(lCopy.getBackgroundColor().mName, L"Gr\u00fcn m/s\u00b2");
  GlobalSetting::get()->setBackgroundColor(lBackground);
  GlobalSetting::setFileName(lSettingsFile);
}

TEST(SelectLanguage, CancelChangesNothingAndAChoiceRewritesTheFileOnly) {
  const std::string lFile = apptest::userDataFolder() + "/language.txt";
  // Reads the file anew at each call, so the same expression gives the content before and after a
  // command.
  auto lContent = [&] {
    std::ifstream lIn(lFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(lContent(), "english_us");
  wxArrayString lOffered;
  // The seam's lambda holds this variable by reference: -1 answers as Cancel, and setting it to 0
  // later makes the same seam choose the first entry.
  int lAnswer = -1;
  kvo::setSingleChoiceSeam([&](const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices) {
    EXPECT_EQ(pMessage, "Please choose language:");
    EXPECT_EQ(pCaption, "Language");
    lOffered = pChoices;
    return lAnswer;
  });
  {
    guitest::ScriptedDialogs lDialogs;
    command(6216);
    // Cancel must be silent: no box was scripted, and none may have been asked for.
    EXPECT_TRUE(lDialogs.calls().empty());
    ASSERT_EQ(lOffered.size(), 2u);
    EXPECT_EQ(lOffered[0], "German");
    EXPECT_EQ(lOffered[1], "English (U.S.)");
    EXPECT_EQ(lContent(), "english_us");
  }
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    // Entry 0 is "German", as the list recorded in the first block shows.
    lAnswer = 0;
    command(6216);
    EXPECT_EQ(lContent(), "german");
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText,
              "The application language will change the next time the application starts.");
    EXPECT_EQ(lDialogs.calls()[0].mCaption, "Message");
    EXPECT_EQ(lDialogs.calls()[0].mStyle & wxICON_INFORMATION, wxICON_INFORMATION);
    // The running program keeps its language.
    EXPECT_EQ(wxGetApp().getLanguage(), wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(frame()->GetMenuBar()->GetMenuLabel(0), "&File");
  }
  // The lambda refers to local variables of this test, so it has to be taken out before they go
  // out of scope.
  kvo::setSingleChoiceSeam(kvo::SingleChoiceSeam());
  // Puts back the content that the test asserts at its beginning.
  std::ofstream(lFile, std::ios::binary | std::ios::trunc) << "english_us";
}

// A restart builds the frame from the stored layout: the moved pane stays
// where it was put, its caption in the current language.
TEST(AnalyzerFrameLayout, AStoredLayoutComesBackWithCurrentCaptions) {
  wxAuiManager& rManager = frame()->getAuiManager();
  // Imitates a layout saved by a German session: the panel is moved to the right, and two captions
  // are in the other language.
  rManager.GetPane(frame()->getDevicesPanel()).Right().Caption(wxString::FromUTF8("Geräte"));
  rManager.GetPane(frame()->getTriggerToolbar()).Caption("Triggerbefehle");
  rManager.Update();
  kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  rBag.set(L"MainFrameAUIPerspective", rManager.SavePerspective().ToStdWstring());

  // The second frame reads the stored layout while it is built and lives beside the running one;
  // frame() still returns the first.
  AnalyzerFrame* lRestarted = new AnalyzerFrame(wxGetApp(), "restarted", wxLANGUAGE_ENGLISH_US);
  wxAuiManager& rRestored = lRestarted->getAuiManager();
  wxAuiPaneInfo& rDevices = rRestored.GetPane(lRestarted->getDevicesPanel());
  // The place comes from the stored layout, the caption does not: "Geräte" was stored, "Devices"
  // must be shown.
  EXPECT_EQ(rDevices.dock_direction, wxAUI_DOCK_RIGHT);
  EXPECT_EQ(rDevices.caption, "Devices");
  EXPECT_EQ(rRestored.GetPane(lRestarted->getTriggerToolbar()).caption, "Trigger Commands");
  // Tool bars sharing a row: the right one's pane starts at the left one's minimum width
  // (the docking manager's own update adds its few pixels of spacing).
  const wxPoint lView = lRestarted->getViewToolbar()->GetPosition();
  const wxPoint lTime = lRestarted->getTimeToolbar()->GetPosition();
  // Equal y means that the bars share a row, and the smaller x tells which is the left one. Only
  // then does comparing the right pane's dock_pos with the left bar's minimum width make sense.
  ASSERT_EQ(lView.y, lTime.y);
  ASSERT_LT(lView.x, lTime.x);
  EXPECT_NEAR(rRestored.GetPane(lRestarted->getTimeToolbar()).dock_pos,
              lRestarted->getViewToolbar()->GetMinSize().x, 4);
  const wxPoint lTrigger = lRestarted->getTriggerToolbar()->GetPosition();
  const wxPoint lTool = lRestarted->getToolToolbar()->GetPosition();
  ASSERT_EQ(lTrigger.y, lTool.y);
  ASSERT_LT(lTool.x, lTrigger.x);
  EXPECT_NEAR(rRestored.GetPane(lRestarted->getTriggerToolbar()).dock_pos,
              lRestarted->getToolToolbar()->GetMinSize().x, 4);
  // The first start's layout was stored once and is kept.
  std::wstring lInitial;
  ASSERT_TRUE(rBag.tryGet(lInitial, L"InitialMainFrameAUIPerspective"));
  // The caption stored above must not turn up here: a second frame may not overwrite the layout
  // recorded at the first start, or the default layout would be lost.
  EXPECT_EQ(lInitial.find(L"Triggerbefehle"), std::wstring::npos);
  lRestarted->Destroy();
  // Destroy() only queues a top-level window for deletion; the pump lets it really go away.
  guitest::pump(100);

  // The last test asserts that this key is absent, so it has to be removed here. The command after
  // it returns the moved panel to the left.
  rBag.getMap().erase(L"MainFrameAUIPerspective");
  command(6214);
  EXPECT_EQ(rManager.GetPane(frame()->getDevicesPanel()).dock_direction, wxAUI_DOCK_LEFT);
}

// Last: the question before closing, answered No, changes nothing.
TEST(ZClosing, NoKeepsTheFrameAndWritesNothing) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxNO);
  kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  // Without this precondition, finding the key absent after the refused close would say nothing.
  ASSERT_FALSE(rBag.has(L"MainFrameAUIPerspective"));
  // An argument of false lets the close be vetoed, and a vetoed close returns false.
  EXPECT_FALSE(frame()->Close(false));
  guitest::pump(100);
  // A frame destroyed in spite of the answer would go away during the pump, so it is looked at
  // only afterwards.
  ASSERT_NE(frame(), nullptr);
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Do you really want to exit?");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "QMAnalyzer");
  // wxYES_NO is made of two bits, and comparing the masked style with it requires both buttons.
  EXPECT_EQ(lDialogs.calls()[0].mStyle & wxYES_NO, wxYES_NO);
  // What a completed exit would leave behind is checked in both places: the layout and window
  // position in the settings bag, and the two files in the user data folder.
  EXPECT_FALSE(rBag.has(L"MainFrameAUIPerspective"));
  EXPECT_FALSE(rBag.has(L"MainWindowSizePosition"));
  namespace fs = boost::filesystem;
  EXPECT_FALSE(fs::exists(apptest::userDataFolder() + "/global.xml"));
  EXPECT_FALSE(fs::exists(apptest::userDataFolder() + "/lastusedperspective"));
  EXPECT_EQ(frame()->getNotebook()->GetPageCount(), 0u);
}

}  // namespace
