// The analyzer's application object: start-up in a fixed order (log,
// driver, single instance, resources, settings, language, project, frame
// and modeless dialogs, first device scan, editor page, last used setup,
// timers), the exit paths, and the commands of the frame's menus, tool bars
// and device tree, each run inside the handler guard of HandleEvent.
//
//   wxAppInitializer sInitializer(createAnalyzerApp);   // analyzer/main.cpp
//   wxGetApp().getFrame()->getNotebook();   // null once the frame closes
//
// Files in the user data folder (IApplication::getUserDataDirectory):
// "global.xml", "language.txt", "lastusedperspective". GUI thread only,
// except notifyProcess, which reader threads call.
#pragma once

#include "analyzer/analyzerframeowner.h"
#include "analyzer/atomicpointer.h"
#include "analyzer/notifycounters.h"
#include "analyzer/shortcutkeys.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/iapplication.h"
#include "wxcomponents/shell/baseapp.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/timer.h>

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AnalyzerFrame;
class ApplicationProject;
struct DeviceReader;
class DiagnosticDlg;
class GlobalSettingsDialog;
class NewViewDialog;
class NotifyProcessEvent;
class PennixUploaderDlg;
class SensorDevice;
class SensorDeviceWrapper;
class StripView;
class wxAuiNotebookEvent;
class wxMenuItem;
class wxPanel;
class wxSingleInstanceChecker;

class AnalyzerApp : public kvo::BaseApp, public IApplication, public AnalyzerFrameOwner {
 public:
  // The caption of the editor's notebook page.
  static const wxString sEditorPageTitle;        // "QMEditor"
  static const wxString sLastUsedSetupFileName;  // "lastusedperspective"
  static const int sShortcutTimerId = 6499;
  static const int sDeviceMonitorTimerId = 6500;

  AnalyzerApp();
  ~AnalyzerApp() override;

  bool OnInit() override;
  int OnExit() override;
  void OnFatalException() override;
  bool OnExceptionInMainLoop() override;
  void HandleEvent(wxEvtHandler* pHandler, wxEventFunction pFunction, wxEvent& rEvent) const override;

  AnalyzerFrame* getFrame() const { return mFrame.load(); }
  const boost::shared_ptr<ApplicationProject>& getProject() const override { return mProject; }
  std::vector<StripView*>& getStripViews() override { return mStripViews; }
  // The frame pointer is cleared before the last used setup is saved (appsetups.cpp).
  bool onFrameClosing(kvo::FileWriteFailure& rFailure) override;
  GlobalSettingsDialog* getGlobalSettingsDialog() const { return mGlobalSettingsDialog; }
  wxPanel* getEditorPanel() const { return mEditorPanel; }
  bool isEditorEnabled() const { return mEditorEnabled; }
  int getLanguage() const { return mLanguage; }

  // The user data folder joined with pName.
  static std::wstring userDataFile(const std::wstring& pName);

  // Language (the choice is stored in "language.txt").
  void setLanguage(const wxLanguage& pLanguage);
  wxLanguage chooseLanguage();
  bool writeLanguageFile(wxLanguage pLanguage, kvo::FileWriteFailure& rFailure);
  // "german", "english_us" (else U.S. English) from "language.txt"; false
  // when the file is missing or unreadable.
  static bool readLanguageFile(const std::wstring& pPath, wxLanguage& rLanguage);
  // The C library's character type becomes UTF-8 ("C.UTF-8") unless it is already.
  static void keepUtf8CharacterType();
  void onSelectLanguage(wxCommandEvent& rEvent);

  // Session end and the last resort for an escaped exception.
  void onQueryEndSession(wxCloseEvent& rEvent);
  void onEndSession(wxCloseEvent& rEvent);
  // What the fatal-error box's "Yes" runs: the settings saved, the event loop again.
  int runAfterFatalError();

  // Dialog commands.
  void onAbout(wxCommandEvent& rEvent);
  // Shows the diagnostic dialog with the program, system and device state.
  void onDiagnostics(wxCommandEvent& rEvent);
  wxString diagnosticText() const;
  DiagnosticDlg* getDiagnosticDialog() const { return mDiagnosticDialog; }
  void showCalibrationDialog(const boost::shared_ptr<SensorDeviceWrapper>& pDevice);
  void onToggleEditor(wxCommandEvent& rEvent);
  void showEditorPage(bool pShow);
  bool isEditorPageShown() const;

  // Menu state, panes and layout.
  void onUpdateUI(wxUpdateUIEvent& rEvent);
  void onShowHide(wxCommandEvent& rEvent);
  void onToggleTimeToolbar(wxCommandEvent& rEvent);
  void onToggleViewToolbar(wxCommandEvent& rEvent);
  void onToggleToolToolbar(wxCommandEvent& rEvent);
  void onToggleTriggerToolbar(wxCommandEvent& rEvent);
  void onFullScreen(wxCommandEvent& rEvent);
  void onDefaultToolbarsLayout(wxCommandEvent& rEvent);

  // ---- Device, notification, analysis, recorded-file and setup commands
  // (appdevices.cpp, appnotify.cpp, appviews.cpp, apprecordings.cpp,
  // appsetups.cpp) ----
  // Reader threads: posts the reader's notification to the frame; false
  // without a frame (cleared when it closes) or reader.
  bool notifyProcess(boost::shared_ptr<DeviceReader> pReader);
  // Queues the notification; it runs in this turn of the event loop or a
  // later one (mNotifyTurns).
  void notifyProcessExecutor(NotifyProcessEvent& rEvent);
  // Runs the notified reader's plug-ins.
  void runNotification(NotifyProcessEvent& rEvent);
  void onNotifyTimer(wxTimerEvent& rEvent);
  // Repaints the pages of the reader's device.
  void refreshDeviceViews(DeviceReader& rReader);
  void onSensorDeviceMonitor(wxTimerEvent& rEvent);
  void onShortcutTimer(wxTimerEvent& rEvent);
  void onStartStopBtn(wxCommandEvent& rEvent);
  // Stops every device of the project (recordings ended, readers closed)
  // and the device monitor.
  void stopAllDevices();
  void onRefreshDevices(wxCommandEvent& rEvent);
  void onAddWirelessDevice(wxCommandEvent& rEvent);
  // Identifies the wireless device at pAddress and adds it; failures are
  // shown. Blocks up to the connection time-out and the identification.
  void newTCPIPDevice(const boost::asio::ip::address& pAddress);
  void onRemoveFileDevice(wxCommandEvent& rEvent);
  void onRemoveWirelessDevice(wxCommandEvent& rEvent);
  void onCalibrateTreeDevice(wxCommandEvent& rEvent);
  void onCalibrate(wxCommandEvent& rEvent);
  void onNotebookPageChanged(wxAuiNotebookEvent& rEvent);
  void onViewClose(wxAuiNotebookEvent& rEvent);
  void onNewView(wxCommandEvent& rEvent);
  // Makes the analysis of the pair on the device as a page named pName with
  // the tool bar's mouse tool; false when the pair has none or the project
  // refuses it.
  bool createAnalysis(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper, const kvo::ViewType& pViewType,
                      const kvo::SignalType& pSignalType, const std::wstring& pName);
  void updateStripViewMenu();
  void onNewFileDevice(wxCommandEvent& rEvent);
  // Opens the recording at rPath as a device with its strip view; false
  // (after a message box) when it is refused or cannot be opened.
  bool newFileDevice(const std::wstring& rPath);
  void onLoadMeasurementSetup(wxCommandEvent& rEvent);
  void onSaveMeasurementSetup(wxCommandEvent& rEvent);
  // Hands the mouse wheel and keys to the tool of the view under the pointer.
  int FilterEvent(wxEvent& rEvent) override;

  // Seams of the tests: the key state the shortcut timer reads (default
  // wxGetKeyState) and the address entry (default wxGetTextFromUser).
  typedef std::function<wxString(const wxString& pMessage, const wxString& pCaption, const wxString& pDefault,
                                 wxWindow* pParent)>
      TextEntryFunction;
  static kvo::KeyStateFunction sKeyState;
  static TextEntryFunction sTextEntry;
  const kvo::NotifyCounters& getNotifyCounters() const { return mNotifyCounters; }
  NewViewDialog* getNewViewDialog() const { return mNewViewDialog; }
  bool isDeviceMonitorRunning() const { return mSensorDeviceMonitorTimer.IsRunning(); }
  bool isNotifyTimerRunning() const { return mNotifyTimer.IsRunning(); }
  bool isShortcutTimerRunning() const { return mShortcutTimer.IsRunning(); }
  int getNotifyTimerId() const { return mNotifyTimer.GetId(); }
  // A device the monitor found disconnected, not started again until the device list is refreshed.
  bool isMarkedDisconnected(const boost::shared_ptr<SensorDevice>& pDevice) const;
  // ---- end of the device commands ----

 private:
  // Start-up steps.
  bool checkSingleInstance();
  bool loadResources();
  void loadSettings();
  void chooseStartLanguage();
  void createFrameAndDialogs();
  void initProject();
  void createEditorPage();
  // Loads "lastusedperspective" (appsetups.cpp). When it could not be loaded
  // whole, the file is kept as "lastusedperspective.bak" and one box tells
  // why, the pages not restored (lost or kept for their sensor) and the copy.
  void loadLastUsedSetup();
  void showStartupError(const wxString& pText, const wxString& pCaption, long pStyle, wxWindow* pParent);

  bool toggleFramePane(wxWindow* pWindow, bool pShow);

  // Device commands' helpers.
  void stopDevice(SensorDevice& rDevice, DeviceReader& rReader);
  void enableAcquisitionControls(bool pEnable);
  // A device that joins the project while acquisition is on (the Start/Stop
  // tool checked) starts as Start starts it, with the device monitor.
  void joinRunningAcquisition(SensorDevice& rDevice);
  // The monitor's look at one device: true when a live device was found
  // disconnected; rRunning when its reader still runs.
  bool watchDevice(SensorDevice& rDevice, DeviceReader& rReader, bool& rRunning);
  void showDisconnection(const SensorDevice& pDevice);
  // A device the monitor found disconnected stays stopped, and is told once,
  // until the device list is refreshed. markDisconnected is false when
  // pDevice was marked already.
  bool markDisconnected(const boost::shared_ptr<SensorDevice>& pDevice);
  // The two "Refresh Devices List" buttons (pane and new-analysis dialog).
  void enableRefreshControls(bool pEnable);
  // The project's wrapper of that very device object (identity, not
  // equality), empty when it left the project.
  boost::shared_ptr<SensorDeviceWrapper> findWrapperOf(const SensorDevice* pDevice) const;

  // Read by the reader threads.
  kvo::AtomicPointer<AnalyzerFrame> mFrame;
  boost::shared_ptr<wxSingleInstanceChecker> mSingleInstanceChecker;
  boost::shared_ptr<ApplicationProject> mProject;
  wxTimer mShortcutTimer;
  wxTimer mSensorDeviceMonitorTimer;
  wxTimer mNotifyTimer;
  std::vector<StripView*> mStripViews;
  wxMenuItem* mStripViewMenuItem;
  GlobalSettingsDialog* mGlobalSettingsDialog;
  DiagnosticDlg* mDiagnosticDialog;
  PennixUploaderDlg* mUploaderDialog;
  NewViewDialog* mNewViewDialog;
  kvo::NotifyCounters mNotifyCounters;
  kvo::NotifyTurns mNotifyTurns;
  std::vector<boost::weak_ptr<SensorDevice>> mDisconnected;
  int mLanguage;
  wxLocale mLocale;
  // The editor's panel (an empty panel until the editor's own panel exists).
  wxPanel* mEditorPanel;
  wxArrayString mLanguageNames;
  std::int32_t mDeviceMonitorPeriod;
  // False when the models database cannot be opened: the editor page stays off.
  bool mEditorEnabled;

  wxDECLARE_EVENT_TABLE();
};

// The running application object.
AnalyzerApp& wxGetApp();

// Creates the application object for the framework (after its build-options check).
wxAppConsole* createAnalyzerApp();

// The terminate handler: the "Fatal error" box; "Yes" runs the event loop again.
void onTerminate();
