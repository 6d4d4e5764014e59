#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"
#include "platform/ibpp/ibpp.h"
#include "platform/nsp/nsp.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/devices/diagnosticdlg.h"
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/devices/pennixuploaderdlg.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/dialogkeys.h"
#include "wxcomponents/widgets/dialogplacement.h"
#include "wxcomponents/shell/dialogscript.h"
#include "wxcomponents/shell/installation.h"
#include "wxcomponents/shell/logdebugoutput.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/shell/terminatesignal.h"
#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/widgets/toplevelwindowhelper.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/shell/xmlresources.h"

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/snglinst.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <clocale>
#include <exception>

const wxString AnalyzerApp::sEditorPageTitle = L"QMEditor";
const wxString AnalyzerApp::sLastUsedSetupFileName = L"lastusedperspective";

namespace {

typedef void (wxEvtHandler::*NotifyProcessEventFunction)(NotifyProcessEvent&);
#define KVO_EVT_NOTIFY_PROCESS(func) \
  wx__DECLARE_EVT0(wxEVT_NOTIFY_PROCESS, wxEVENT_HANDLER_CAST(NotifyProcessEventFunction, func))

}  // namespace

wxBEGIN_EVENT_TABLE(AnalyzerApp, kvo::BaseApp)
  EVT_AUINOTEBOOK_PAGE_CLOSE(AnalyzerFrame::sNotebookId, AnalyzerApp::onViewClose)
  EVT_AUINOTEBOOK_PAGE_CHANGED(AnalyzerFrame::sNotebookId, AnalyzerApp::onNotebookPageChanged)
  EVT_MENU(6299, AnalyzerApp::onNewView)
  EVT_MENU(6200, AnalyzerApp::onNewView)
  EVT_MENU(6300, AnalyzerApp::onNewFileDevice)
  EVT_MENU(6201, AnalyzerApp::onNewFileDevice)
  EVT_MENU(6199, AnalyzerApp::onShowHide)
  EVT_MENU(6202, AnalyzerApp::onShowHide)
  EVT_MENU(6203, AnalyzerApp::onFullScreen)
  EVT_MENU(6699, AnalyzerApp::onNewFileDevice)
  EVT_MENU(6700, AnalyzerApp::onRefreshDevices)
  EVT_MENU(6703, AnalyzerApp::onAddWirelessDevice)
  EVT_MENU(6214, AnalyzerApp::onDefaultToolbarsLayout)
  EVT_MENU(6216, AnalyzerApp::onSelectLanguage)
  EVT_BUTTON(6209, AnalyzerApp::onRefreshDevices)
  EVT_BUTTON(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"), AnalyzerApp::onRefreshDevices)
  EVT_MENU(6215, AnalyzerApp::onToggleEditor)
  EVT_MENU(6301, AnalyzerApp::onToggleEditor)
  EVT_UPDATE_UI(6301, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6215, AnalyzerApp::onUpdateUI)
  EVT_MENU(6212, AnalyzerApp::onToggleToolToolbar)
  EVT_MENU(6211, AnalyzerApp::onToggleViewToolbar)
  EVT_MENU(6213, AnalyzerApp::onToggleTriggerToolbar)
  EVT_MENU(6210, AnalyzerApp::onToggleTimeToolbar)
  EVT_MENU(6701, AnalyzerApp::onRemoveFileDevice)
  EVT_MENU(6704, AnalyzerApp::onRemoveWirelessDevice)
  EVT_MENU(6702, AnalyzerApp::onCalibrateTreeDevice)
  EVT_MENU(6404, AnalyzerApp::onCalibrate)
  EVT_MENU(6399, AnalyzerApp::onStartStopBtn)
  EVT_MENU(6205, AnalyzerApp::onLoadMeasurementSetup)
  EVT_MENU(6204, AnalyzerApp::onSaveMeasurementSetup)
  EVT_MENU(wxID_ABOUT, AnalyzerApp::onAbout)
  EVT_MENU(AnalyzerFrame::sDiagnosticsId, AnalyzerApp::onDiagnostics)
  EVT_UPDATE_UI(AnalyzerFrame::sCalibrateId, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6299, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6200, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6199, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6202, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6213, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6210, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6211, AnalyzerApp::onUpdateUI)
  EVT_UPDATE_UI(6212, AnalyzerApp::onUpdateUI)
  KVO_EVT_NOTIFY_PROCESS(AnalyzerApp::notifyProcessExecutor)
  EVT_TIMER(AnalyzerApp::sDeviceMonitorTimerId, AnalyzerApp::onSensorDeviceMonitor)
  EVT_TIMER(AnalyzerApp::sShortcutTimerId, AnalyzerApp::onShortcutTimer)
  EVT_END_SESSION(AnalyzerApp::onEndSession)
  EVT_QUERY_END_SESSION(AnalyzerApp::onQueryEndSession)
wxEND_EVENT_TABLE()

AnalyzerApp::AnalyzerApp()
    : mFrame(nullptr),
      mShortcutTimer(this, sShortcutTimerId),
      mSensorDeviceMonitorTimer(this, sDeviceMonitorTimerId),
      mNotifyTimer(this, wxID_ANY),
      mStripViewMenuItem(nullptr),
      mGlobalSettingsDialog(nullptr),
      mDiagnosticDialog(nullptr),
      mUploaderDialog(nullptr),
      mNewViewDialog(nullptr),
      mNotifyTurns([this](NotifyProcessEvent& rEvent) { runNotification(rEvent); }),
      mLanguage(wxLANGUAGE_ENGLISH_US),
      mEditorPanel(nullptr),
      mDeviceMonitorPeriod(5000),
      mEditorEnabled(true) {}

AnalyzerApp::~AnalyzerApp() = default;

AnalyzerApp& wxGetApp() { return *static_cast<AnalyzerApp*>(wxApp::GetInstance()); }

wxAppConsole* createAnalyzerApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "qmanalyzer");
  return new AnalyzerApp;
}

std::wstring AnalyzerApp::userDataFile(const std::wstring& pName) {
  return IApplication::get()->getUserDataDirectory() + L"/" + pName;
}

bool AnalyzerApp::OnInit() {
  kvo::installDialogScriptFromEnvironment();
  // The end of the session on this platform: SIGTERM closes the frame by
  // force, from the first box of the start-up on (a box or chooser that is
  // up ends first).
  kvo::installTerminateHandler([]() {
    wxCloseEvent lEvent(wxEVT_END_SESSION);
    lEvent.SetEventObject(wxTheApp);
    wxTheApp->ProcessEvent(lEvent);
  });
  kvo::DialogPlacement::install();
  kvo::DialogKeys::install();
  IApplication::set(this);
  setApplicationName(L"QMAnalyzer");
  setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
  // An installed program's working folder is read-only: the log then goes to the user data folder.
  kvo::setLogFallbackFolder(kvo::toANSI(getUserDataDirectory()));
  delete wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
  wxHandleFatalExceptions(true);
  std::set_terminate(onTerminate);
  if (!kvo::BaseApp::OnInit()) return false;
  kvo::BaseApp::finishDebugLevel();
  KVO_LOG(1, L"debug level:" << kvo::sDebugLevel << L"\n");
  nspRedirectError(kvo::ISPError);
  kvo::PrintSettings::getInstance();
  kvo::PrintSettings::init();


  if (!D2XX_DLL::getInstance().isLoaded()) {
    showStartupError(_("The Quillmeter USB driver has not been activated yet! Please, install the USB driver which is "
                       "included in the application setup, and then connect the Quillmeter to an USB port of the "
                       "computer to activate the driver.\n ") +
                         wxString(getApplicationName()) + _(" will be terminated now."),
                     _("Warning, USB device not activated!"), wxOK | wxICON_EXCLAMATION | wxCENTRE, nullptr);
    return false;
  }
  if (!checkSingleInstance()) return false;
  if (!loadResources()) return false;
  if (!IBPP::CheckVersion(IBPP::Version)) {
    showStartupError("Wrong IBPP version.", "Error", wxOK | wxICON_ERROR, nullptr);
    return false;
  }
  // Narrow XML archives need a UTF-8 character type for texts such as "m/s²".
  if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
  keepUtf8CharacterType();
  loadSettings();
  chooseStartLanguage();
  mProject = ApplicationProject::getInstance();
  createFrameAndDialogs();
  initProject();
  createEditorPage();
  mShortcutTimer.StartOnce(900);
  mFrame->Show();
  KVO_LOG(1, L"name:" << getApplicationName() << L"  ver:" << getVersionString());
  KVO_LOG(1, wxGetOsDescription().ToStdWstring());
  loadLastUsedSetup();
  // GTK otherwise hands the focus of a frame shown late (under a window
  // manager) to its first focusable window, a restored page's canvas.
  mFrame->focusRefreshButton();
  Bind(wxEVT_TIMER, &AnalyzerApp::onNotifyTimer, this, mNotifyTimer.GetId());
  Bind(wxEVT_IDLE, [this](wxIdleEvent& rEvent) { mNotifyTurns.endTurn(rEvent); });
  mNotifyTimer.StartOnce(100);
  return true;
}

void AnalyzerApp::showStartupError(const wxString& pText, const wxString& pCaption, long pStyle, wxWindow* pParent) {
  kvo::userDialogs().messageBox(pText, pCaption, pStyle, pParent);
}

bool AnalyzerApp::checkSingleInstance() {
  const wxString lName = wxString(getApplicationName()) + wxString(getVersionString()) + wxGetUserId();
  mSingleInstanceChecker = boost::make_shared<wxSingleInstanceChecker>();
  // The lock file in the runtime folder, not in the home folder.
  if (!mSingleInstanceChecker->Create(lName, wxString(getRuntimeDirectory()))) return true;
  if (!mSingleInstanceChecker->IsAnotherRunning()) return true;
  const wxString lApp = getApplicationName();
  showStartupError(lApp + " is already running. It is possible to run only one instance of " + lApp +
                       " at a time.\nPlease close any other instance of the program before trying to start it.",
                   "Error", wxOK | wxCENTRE, nullptr);
  return false;
}

bool AnalyzerApp::loadResources() {
  wxInitAllImageHandlers();
  kvo::registerXmlResourceHandlers();
  // One file, no search: LoadFile (Load's file-mask search trips over a plain name).
  const wxFileName lFile(kvo::sDialogResourceFile);
  if (lFile.FileExists() && wxXmlResource::Get()->LoadFile(lFile)) return true;
  showStartupError(_("Cannot load dialogs/dialogs_unicode.xml. The application cannot start!"), _("Fatal Error!"),
                   wxOK | wxICON_ERROR, GetTopWindow());
  return false;
}

void AnalyzerApp::loadSettings() {
  GlobalSetting::setFileName(userDataFile(L"global.xml"));
  boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  lSettings->load();
  kvo::GeneralBag& rBag = lSettings->getBag();
  for (const std::wstring& rKey : {GlobalSetting::sAcquisitionDirectory, GlobalSetting::sPerspectiveDirectory}) {
    if (!rBag.has(rKey)) rBag.set(rKey, getDocumentsDirectory());
  }
}

void AnalyzerApp::createFrameAndDialogs() {
  mFrame = new AnalyzerFrame(*this, wxString(getApplicationName()) + " - " + kvo::sMakerWebAddress, mLanguage);

  mNewViewDialog = new NewViewDialog(mFrame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  mNewViewDialog->SetTitle(_("Create new analysis"));
  mProject->addObserver(mNewViewDialog,
                        ApplicationProject::sSensorDevicesFlag | ApplicationProject::sConnectedDevicesFlag);
  mGlobalSettingsDialog = new GlobalSettingsDialog(mFrame, wxID_ANY, _("Global Settings"), wxDefaultPosition,
                                                   wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
  mDiagnosticDialog = new DiagnosticDlg(mFrame, wxID_ANY, _("Diagnostic Information"), wxDefaultPosition,
                                        wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL | wxRESIZE_BORDER);
  mUploaderDialog = new PennixUploaderDlg(mFrame, wxID_ANY, _("Quillmeter firmware uploader"), wxDefaultPosition,
                                          wxSize(600, 300),
                                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                                              wxTAB_TRAVERSAL | wxBORDER_NONE);
  // The refresh of the connected devices offers USB devices with older firmware to the uploader.
  PennixUploaderDlg::installUploadOffer();

  // First shown with the devices pane at its width beside the notebook's room.
  const wxSize lFirstSize = mFrame->smallestSize(false);
  mFrame->SetInitialSize(mFrame->GetMinSize());
  mFrame->SetSize(lFirstSize);
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(mFrame);
  lHelper.restoreWindowSizePosition();
  SetTopWindow(mFrame);
  mProject->mFrame = mFrame;
}

void AnalyzerApp::initProject() {
  // A refresh during acquisition (after a disconnection) runs the other devices on.
  ApplicationProject::Variant lVariant;
  lVariant.mRestartReaders = true;
  mProject->setVariant(lVariant);
  mProject->setSupportedFirmwarePartNumbers(kvo::supportedFirmwarePartNumbers());
  mProject->beginUpdate();
  mProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  mProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
  mProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
  mProject->setNotifyCallback(boost::bind(&AnalyzerApp::notifyProcess, this, boost::placeholders::_1));
  mProject->endUpdate();
  mProject->beginUpdate();
  mProject->refreshConnectedDevices();
  mProject->endUpdate();
}

void AnalyzerApp::createEditorPage() {
  QMEditor& rEditor = QMEditor::getInstance();
  QMEditorPanel* lPanel = new QMEditorPanel(mFrame->getNotebook());
  mEditorPanel = lPanel;
  showEditorPage(false);
  rEditor.setPanel(lPanel);
  // A missing or damaged models database leaves the rest of the program usable:
  // the editor warns once and stays disabled.
  mEditorEnabled = rEditor.isConnected();
  if (!mEditorEnabled) KVO_LOG(1, L"the models database cannot be opened: the editor is disabled");
  rEditor.initialize();
}

int AnalyzerApp::OnExit() {
  KVO_LOG(10, L"<<");
  mNotifyTurns.clear();
  if (GlobalSetting::get()->save()) {
    KVO_LOG(10, L"Global setting saved.");
  } else {
    KVO_LOG(10, L"Error: the global settings could not be saved to " << GlobalSetting::getFileName());
  }
  // The models database is detached before the log closes.
  QueryEngine::getInstance().disconnect();
  const int lResult = kvo::BaseApp::OnExit();
  KVO_LOG(10, L">>");
  kvo::closeLogStream();
  return lResult;
}
