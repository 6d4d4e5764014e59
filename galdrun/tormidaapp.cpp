// The application object: start-up, menus, import, exit, the event guard.
#include "galdrun/tormidaapp.h"

#include "galdrun/tormidaframe.h"
#include "galdrun/tormidahistory.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/wholefile.h"
#include "wxcomponents/shell/aboutdialog.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/modelsdb/modelsdatabasefile.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/editor/qmeditortestview.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/dialogkeys.h"
#include "wxcomponents/widgets/dialogplacement.h"
#include "wxcomponents/shell/dialogscript.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/shell/installation.h"
#include "wxcomponents/shell/logdebugoutput.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/shell/terminatesignal.h"
#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/widgets/toplevelwindowhelper.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/whenonscreen.h"
#include "wxcomponents/shell/xmlresources.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "platform/ibpp/ibpp.h"
#include "platform/nsp/nsp.h"

#include <boost/exception/diagnostic_information.hpp>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/xrc/xh_all.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

const wchar_t* const TormidaApp::sApplicationName = L"Vantrel 3D";
const wchar_t* const TormidaApp::sVersion = L"1.5.5559.0";
const wchar_t* const TormidaApp::sTitleSuffix = L" - Inspection";
const wchar_t* const TormidaApp::sDatabaseFile = L"QMEDITORDB.FDB";

namespace {

typedef void (wxEvtHandler::*NotifyProcessEventFunction)(NotifyProcessEvent&);

// Hides the other items of the window's row in its grid sizer (its label and filler).
void hideGridRowOf(wxWindow* pWindow) {
  wxFlexGridSizer* lGrid = dynamic_cast<wxFlexGridSizer*>(pWindow->GetContainingSizer());
  if (!lGrid || lGrid->GetCols() <= 0) return;
  const wxSizerItemList& rItems = lGrid->GetChildren();
  const size_t lColumns = static_cast<size_t>(lGrid->GetCols());
  size_t lIndex = 0;
  for (const wxSizerItem* lItem : rItems) {
    if (lItem->GetWindow() == pWindow) break;
    ++lIndex;
  }
  if (lIndex == rItems.size()) return;
  const size_t lFirst = lIndex - lIndex % lColumns;
  for (size_t lItem = lFirst; lItem < lFirst + lColumns && lItem < rItems.size(); ++lItem) lGrid->Hide(lItem);
}

// The version of the database layer the program is built for (3.0.0).
const std::uint32_t sIbppVersion = (3u << 24) | (0u << 16) | (0u << 8);

std::filesystem::path narrowPath(const std::wstring& pPath) { return std::filesystem::path(kvo::toANSI(pPath)); }

std::wstring setting(const std::wstring& pKey, const std::wstring& pDefault) {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  if (!lSettings) return pDefault;
  return lSettings->getBag().get<std::wstring>(pKey, pDefault);
}

// The text of an exception caught by the guard.
wxString exceptionText() {
  try {
    throw;
  } catch (const wruntime_error& e) {
    return wxString(e.getMessage());
  } catch (const IBPP::Exception& e) {
    return wxString::FromUTF8(e.what());
  } catch (const std::exception& e) {
    return wxString::FromUTF8(e.what());
  } catch (const boost::exception& e) {
    return wxString::FromUTF8(boost::diagnostic_information(e));
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

#define TORMIDA_EVT_NOTIFY_PROCESS(func)                                                                           \
  wx__DECLARE_EVT1(wxEVT_NOTIFY_PROCESS, wxID_ANY, wxEVENT_HANDLER_CAST(NotifyProcessEventFunction, func))

wxBEGIN_EVENT_TABLE(TormidaApp, kvo::BaseApp)
  EVT_MENU(TormidaFrame::sImportModelDbId, TormidaApp::onImportModelDB)
  EVT_MENU(TormidaFrame::sShowDevicesId, TormidaApp::onShowDevices)
  EVT_MENU(TormidaFrame::sFullScreenId, TormidaApp::onFullScreen)
  EVT_MENU(6700, TormidaApp::onRefreshDevices)
  EVT_BUTTON(TormidaFrame::sRefreshDevicesId, TormidaApp::onRefreshDevices)
  EVT_BUTTON(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"), TormidaApp::onRefreshDevices)
  EVT_MENU(wxID_ABOUT, TormidaApp::onAbout)
  TORMIDA_EVT_NOTIFY_PROCESS(TormidaApp::notifyProcessExecutor)
  EVT_BUTTON(XRCID("ID_TORMIDAACTIVITY_TESTMACHINEBT"), TormidaApp::onTestMachine)
  EVT_BUTTON(XRCID("ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT"), TormidaApp::onViewMachineReports)
  EVT_BUTTON(XRCID("ID_MACHINESELECTION_BACKBT"), TormidaApp::onBackToActivitySelection)
  EVT_BUTTON(XRCID("ID_MACHINESELECTION_CREATEBT"), TormidaApp::onMachineSelection_Create)
  EVT_BUTTON(XRCID("ID_MACHINESELECTION_SELECTBT"), TormidaApp::onBackToActivitySelection)
  EVT_BUTTON(XRCID("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT"), TormidaApp::onTestSelectedMachine)
  // No control carries this id: the models list's selection arrives by the
  // run-time connection of OnInit only.
  EVT_DATAVIEW_SELECTION_CHANGED(XRCID("ID_MACHINESELECTION_MACHINESTC"), TormidaApp::onMachineSelected)
  EVT_UPDATE_UI(XRCID("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT"), TormidaApp::onUpdateUI)
  EVT_BUTTON(XRCID("ID_MACHINEINSTANCEVIEW_BACKBT"), TormidaApp::onTestMachine)
  EVT_BUTTON(XRCID("ID_MACHINEINSTANCEVIEW_PREVBT"), TormidaApp::onPrevTest)
  EVT_BUTTON(XRCID("ID_MACHINEINSTANCEVIEW_NEXTBT"), TormidaApp::onNextTest)
  EVT_BUTTON(XRCID("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT"), TormidaApp::onExecuteAllTests)
  EVT_COMMAND(wxID_ANY, wxEVT_PICTURE_REGION_CLICKED, TormidaApp::onTestImageEvent)
  EVT_BUTTON(XRCID("ID_MACHINETESTDETAILVIEW_BACKBT"), TormidaApp::onPreparationBack)
  EVT_BUTTON(XRCID("ID_MACHINETESTDETAILVIEW_NEXTBT"), TormidaApp::onPreparationNext)
  EVT_BUTTON(XRCID("ID_MEASUREEXECUTIONVIEW_BACKBT"), TormidaApp::onMeasureBack)
  EVT_BUTTON(XRCID("ID_MEASUREEXECUTIONVIEW_REPORTBT"), TormidaApp::onShowReport)
  EVT_BUTTON(XRCID("ID_TESTREPORTVIEW_SAVEBT"), TormidaApp::onSaveReport)
  EVT_BUTTON(XRCID("ID_TESTREPORTVIEW_DONTSAVEBT"), TormidaApp::onDontSaveReport)
  EVT_BUTTON(XRCID("ID_TESTREPORTBROWSERVIEW_BACKBT"), TormidaApp::onBackToActivitySelection)
  EVT_UPDATE_UI(XRCID("ID_TORMIDAACTIVITY_TESTMACHINEBT"), TormidaApp::onUpdateUI)
  EVT_UPDATE_UI(TormidaFrame::sShowDevicesId, TormidaApp::onUpdateUI)
wxEND_EVENT_TABLE()

TormidaApp::TormidaApp()
    : mFrame(nullptr),
      mDeviceDialog(nullptr),
      mCurrentStep(0),
      mCurrentMachineImageIndex(0),
      mTestDuration(0.0f),
      mQueryEngine(nullptr),
      mTestDecided(false),
      mNoDataTimer(this) {
  Bind(wxEVT_TIMER, &TormidaApp::onNoDataTimer, this, mNoDataTimer.GetId());
}

TormidaApp::~TormidaApp() = default;

void TormidaApp::showError(const wxString& pText) const {
  kvo::userDialogs().messageBox(pText, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, nullptr);
}

bool TormidaApp::OnInit() {
  // Runs started by a test answer their boxes from a script.
  kvo::installDialogScriptFromEnvironment();
  // The end of the session: SIGTERM at any moment closes as the frame's close
  // does, without its question.
  kvo::installTerminateHandler([this]() { closeForTermination(); });
  kvo::DialogPlacement::install();
  kvo::DialogKeys::install();
  // The log goes to the user data folder when the working folder is read-only.
  IApplication::set(this);
  setApplicationName(sApplicationName);
  setMajorMinorBuildPatchVersionString(sVersion);
  kvo::setLogFallbackFolder(kvo::toANSI(getUserDataDirectory()));
  // 1. and 2.: the log's level, the framework's log into ours, crash reports.
  if (kvo::sDebugLevel == 0) kvo::sDebugLevel = 10;
  KVO_LOG(10, L"debug level:" << kvo::sDebugLevel);
  delete wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
  wxHandleFatalExceptions(true);
  // 3. The command line (the debug level).
  if (!kvo::BaseApp::OnInit()) return false;

  // 4. Identity and folders.
  kvo::PrintSettings::init();

  // 5. One instance per user.
  mSingleInstanceChecker = std::make_shared<wxSingleInstanceChecker>();
  // The lock file in the runtime folder, not in the home folder.
  mSingleInstanceChecker->Create(wxString(getApplicationName()) + wxGetUserId(), wxString(getRuntimeDirectory()));
  if (mSingleInstanceChecker->IsAnotherRunning()) {
    const wxString lName = getApplicationName();
    kvo::userDialogs().messageBox(lName + " is already running. It is possible to run only one instance of " + lName +
                                      " at a time.\n" +
                                      "Please close any other instance of the program before trying to start it.",
                                  "Error", wxOK | wxCENTRE, nullptr);
    return false;
  }

  // 6. and 7.: signal-processing errors, image and resource handlers.
  nspRedirectError(kvo::ISPError);
  wxInitAllImageHandlers();
  wxXmlResource::Get()->AddHandler(new FlatColorWndXmlHandler);
  wxXmlResource::Get()->AddHandler(new OscilloscopePanelXmlHandler);
  wxXmlResource::Get()->AddHandler(new SpectrumPanelXmlHandler);
  wxXmlResource::Get()->AddHandler(new ImageScrolledPanelXmlHandler);
  kvo::registerXmlResourceHandlers();

  // 8. The dialog resources of the working folder.
  const wxString lResources = wxString(getWorkingDirectory()) + "/dialogs/dialogs_unicode.xml";
  bool lLoaded = false;
  {
    wxLogNull lQuiet;
    lLoaded = wxFileName::FileExists(lResources) && wxXmlResource::Get()->Load(lResources);
  }
  if (!lLoaded) {
    kvo::userDialogs().messageBox("Cannot load dialogs/dialogs_unicode.xml. The application cannot start!",
                                  "Fatal Error!", wxOK | wxICON_ERROR, GetTopWindow());
    return false;
  }

  // 9. The database layer.
  if (!IBPP::CheckVersion(sIbppVersion)) {
    kvo::userDialogs().messageBox("Wrong IBPP version.", "Error.", wxOK | wxICON_ERROR, nullptr);
    return false;
  }

  // 10. Settings from the user data folder (an installed program's working
  // folder may be read-only), as the analyzer keeps its own.
  GlobalSetting::setFileName(getUserDataDirectory() + L"/global.xml");
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  lSettings->load();
  if (!lSettings->getBag().has(GlobalSetting::sAcquisitionDirectory))
    lSettings->getBag().set(GlobalSetting::sAcquisitionDirectory, getUserConfigDirectory());
  if (!lSettings->getBag().has(GlobalSetting::sPerspectiveDirectory))
    lSettings->getBag().set(GlobalSetting::sPerspectiveDirectory, getUserConfigDirectory());

  // 11. The USB driver.
  if (!D2XX_DLL::getInstance().isLoaded()) {
    kvo::userDialogs().messageBox(
        wxString("The USB drivers of the sensor device has not been installed! Please, install the USB drivers which "
                 "are included in the setup to let this application communicate with thesensor device.\n ") +
            wxString(getApplicationName()) + " will be terminated now.",
        "Fatal error, USB device driver not found!", wxOK | wxICON_ERROR | wxCENTRE, nullptr);
    return false;
  }

  // 12. to 15.: project, frame, accepted devices, the first scan.
  mProject = ApplicationProject::getInstance();
  TormidaFrame* lFrame = new TormidaFrame(*this, wxString(getApplicationName()) + sTitleSuffix);
  mFrame.store(lFrame);
  mProject->mFrame = lFrame;
  ApplicationProject::Variant lVariant;
  lVariant.mOpenReaderOnAdd = true;
  lVariant.mRestartReaders = true;
  mProject->setVariant(lVariant);
  mProject->setSupportedFirmwarePartNumbers(kvo::supportedFirmwarePartNumbers());
  mProject->beginUpdate();
  mProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  mProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
  mProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
  mProject->setNotifyCallback(
      [this](boost::shared_ptr<DeviceReader> pReader) { return postProcessExecutorEvent(pReader); });
  mProject->refreshConnectedDevices();
  mProject->endUpdate();

  // 16. and 17.: size, the stored geometry, shown.
  lFrame->SetMinSize(wxSize(500, 300));
  lFrame->SetInitialSize(lFrame->GetMinSize());
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(lFrame);
  lHelper.restoreWindowSizePosition();
  SetTopWindow(lFrame);
  lFrame->Show(true);
  // Once laid out, the minimum grows to what every wizard step needs.
  lFrame->CallAfter([lFrame] { lFrame->fitMinimumSize(); });

  // 18. The device dialog: only the device choice and its buttons.
  mDeviceDialog = new NewViewDialog(lFrame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  mDeviceDialog->SetTitle(_("Select Quillmeter device"));
  for (const char* lName : {"ID_PANEL9", "ID_PANEL13"})
    if (wxWindow* lPanel = mDeviceDialog->FindWindow(XRCID(lName))) {
      lPanel->Hide();
      hideGridRowOf(lPanel);
    }
  if (wxSizer* lSizer = mDeviceDialog->GetSizer()) {
    mDeviceDialog->SetMaxSize(wxDefaultSize);
    lSizer->SetSizeHints(mDeviceDialog);
    mDeviceDialog->SetMaxSize(wxSize(-1, mDeviceDialog->GetSize().y));
  }
  mDeviceDialog->Layout();
  mProject->addObserver(mDeviceDialog, ApplicationProject::sSensorDevicesFlag);

  // 19. Identity into the log.
  KVO_LOG(10, L"name:" << getApplicationName() << L"  ver:" << getVersionString());
  KVO_LOG(10, wxGetOsDescription().ToStdWstring());

  // 20. The models database; without one (a damaged one is kept aside), an import.
  mQueryEngine = &QueryEngine::getInstance();
  const kvo::DatabaseOpening lOpening =
      kvo::openModelsDatabase(*mQueryEngine, getDatabasePath(), setting(QMEditor::sUserSetting, L"SYSDBA"),
                              setting(QMEditor::sPasswordSetting, L""), kvo::DatabaseInstaller());
  const bool lConnected = lOpening.mOpen;
  mKeptDamagedDatabase = lOpening.mKept;

  // 21. and 22.: step 0, then the lists' selections.
  goToStep(0);
  if (MachineSelection* lSelection = lFrame->getMachineSelection()) {
    if (lSelection->mInstancesList)
      Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &TormidaApp::onMachineInstanceSelected, this,
           lSelection->mInstancesList->GetId());
  }
  if (TestReportBrowserView* lBrowser = lFrame->getTestReportBrowserView()) {
    if (lBrowser->mReportsList)
      Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &TormidaApp::onTestReportSelected, this,
           lBrowser->mReportsList->GetId());
  }
  if (MachineSelection* lSelection = lFrame->getMachineSelection()) {
    if (lSelection->mModelsList)
      Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &TormidaApp::onMachineSelected, this, lSelection->mModelsList->GetId());
  }
  // Without a database the user is asked for one once the frame is on the
  // screen, placed and laid out.
  if (!lConnected) kvo::whenOnScreen(lFrame, [this]() { askForFirstDatabase(); });
  return true;
}

wxString TormidaApp::firstDatabaseText() const {
  const wxString lName = getApplicationName();
  const wxString lDatabase = getDatabasePath();
  if (mKeptDamagedDatabase.empty())
    return wxString::Format(_("%s keeps its machine models, the machines of each model and their test reports in a "
                              "models database, the file \"%s\". There is none yet: choose a models database to "
                              "import, for instance a file written by \"Export Database To File\" in QMAnalyzer's "
                              "models database editor."),
                            lName, lDatabase);
  return wxString::Format(_("%s keeps its machine models, the machines of each model and their test reports in a "
                            "models database, the file \"%s\". That file was damaged and could not be opened: it is "
                            "kept as \"%s\". Choose a models database to import, for instance a file written by "
                            "\"Export Database To File\" in QMAnalyzer's models database editor."),
                          lName, lDatabase, wxString(mKeptDamagedDatabase));
}

void TormidaApp::askForFirstDatabase() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame || kvo::terminateRequested()) return;
  kvo::userDialogs().messageBox(firstDatabaseText(), _("Models database"),
                                wxOK | (mKeptDamagedDatabase.empty() ? wxICON_INFORMATION : wxICON_WARNING) | wxCENTRE,
                                lFrame);
  // A failed import offers another file until one works or the user ends.
  bool lCancelled = false;
  bool lAnotherFile = true;
  while (lAnotherFile && !lCancelled) {
    if (kvo::terminateRequested()) return;
    lAnotherFile = false;
    if (importMachinesDatabase(&lCancelled, &lAnotherFile)) {
      goToStep(0);
      return;
    }
  }
  // The close that SIGTERM asked for follows.
  if (kvo::terminateRequested()) return;
  if (!lCancelled) {
    endAfterFailedImport();
    return;
  }
  kvo::userDialogs().messageBox(_("No file has been selected! Exiting the application."), _("Warning"),
                                wxOK | wxICON_WARNING, GetTopWindow());
  if (kvo::terminateRequested()) return;
  mExitStatus = 1;
  mSaveSettingsAtExit = false;
  if (TormidaFrame* lClosing = getFrame()) {
    onFrameClosing(lClosing);
    lClosing->Destroy();
  } else {
    ExitMainLoop();
  }
}

void TormidaApp::closeForTermination() {
  if (TormidaFrame* lFrame = getFrame())
    lFrame->Close(true);
  else
    ExitMainLoop();
}

int TormidaApp::OnRun() {
  const int lStatus = kvo::BaseApp::OnRun();
  return mExitStatus != 0 ? mExitStatus : lStatus;
}

int TormidaApp::OnExit() {
  mNoDataTimer.Stop();
  stopRunningReaders();
  mTestView.reset();
  mTestDevice.reset();
  if (mQueryEngine) mQueryEngine->disconnect();
  const boost::shared_ptr<GlobalSetting> lSettings =
      mSaveSettingsAtExit ? GlobalSetting::get() : boost::shared_ptr<GlobalSetting>();
  if (lSettings) {
    if (lSettings->save())
      KVO_LOG(10, L"Global setting saved.");
    else
      KVO_LOG(10, L"Error: the global settings could not be saved to " << GlobalSetting::getFileName());
  }
  return kvo::BaseApp::OnExit();
}

std::wstring TormidaApp::getDatabasePath() const {
  return (narrowPath(getUserDataDirectory()) / kvo::toANSI(sDatabaseFile)).wstring();
}

void TormidaApp::connectDatabase(const std::wstring& pPath) {
  const std::wstring lUser = setting(QMEditor::sUserSetting, L"SYSDBA");
  const std::wstring lPassword = setting(QMEditor::sPasswordSetting, L"");
  mQueryEngine->connect(pPath, lUser, lPassword);
}

bool TormidaApp::importMachinesDatabase(bool* pCancelled, bool* pAnotherFile) {
  namespace fs = std::filesystem;
  if (pCancelled) *pCancelled = false;
  if (pAnotherFile) *pAnotherFile = false;
  if (!mQueryEngine) mQueryEngine = &QueryEngine::getInstance();
  const std::wstring lDestination = getDatabasePath();
  FileChooser lChooser;
  lChooser.setParent(GetTopWindow());
  lChooser.setMessage(_("Select the Machines database to import").ToStdWstring());
  lChooser.setWildcard(L"FDB files (*.fdb)|*.fdb");
  lChooser.setStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  std::wstring lSource;
  if (!lChooser.showModal(lSource)) {
    if (pCancelled) {
      *pCancelled = true;
      return false;
    }
    kvo::userDialogs().messageBox(_("No file has been selected! Exiting the application."), _("Warning"),
                                  wxOK | wxICON_WARNING, GetTopWindow());
    return false;
  }

  // The history of the database in use, and the user's consent to replace it.
  const bool lInUse = isDatabaseOpen();
  kvo::InspectionHistory lHistory;
  bool lImported = true;
  wxString lWhy;  // why the import failed, for the user
  if (lInUse) {
    lImported = kvo::readInspectionHistory(*mQueryEngine, lHistory);
    if (!lImported) {
      KVO_LOG(10, L"Error: the inspection history of the models database cannot be read.");
      lWhy = _("The machine instances and test reports of the models database in use cannot be read, so they "
               "could not be carried over.");
    }
  }
  if (lInUse && lImported) {
    const unsigned lInstances = static_cast<unsigned>(lHistory.mInstances.size());
    const unsigned lReports = static_cast<unsigned>(lHistory.mReports.size());
    const wxString lQuestion = wxString::Format(
        _("The models database in use will be replaced by the chosen file. Its %s and %s are carried over into the "
          "imported database, and the current file is kept as a dated copy beside it.\n\nImport the chosen "
          "database?"),
        wxString::Format(wxPLURAL("%u machine instance", "%u machine instances", lInstances), lInstances),
        wxString::Format(wxPLURAL("%u test report", "%u test reports", lReports), lReports));
    if (kvo::userDialogs().messageBox(lQuestion, _("Import Model DB"), wxYES_NO | wxICON_QUESTION, GetTopWindow()) !=
        wxYES) {
      if (pCancelled) *pCancelled = true;
      return false;
    }
  }

  // The engine lets go of the file; the copy goes to a file beside it, takes
  // the history and replaces the old one only once all of that worked.
  detachDatabase();
  const fs::path lTarget = narrowPath(lDestination);
  // The copy (a temporary file beside the target) replaces it whole or not at all.
  kvo::WholeFileWriter lCopy;
  if (lImported && !lCopy.openCopy(lTarget.string(), narrowPath(lSource).string())) {
    lImported = false;
    lWhy = wxString::Format(_("The chosen file cannot be copied: %s"), wxString(kvo::describe(lCopy.failure())));
  }
  const fs::path lTemporary = lCopy.temporaryPath();
  std::error_code lError;
  kvo::HistoryCount lKept;
  if (lImported) {
    try {
      connectDatabase(lTemporary.wstring());
      const std::wstring lMissing = kvo::findMissingTable(*mQueryEngine);
      kvo::CarryFailure lFailure;
      if (!lMissing.empty()) {
        lImported = false;
        lWhy = wxString::Format(_("The chosen file is no models database: it has no table %s with the columns the "
                                  "program reads."),
                                wxString(lMissing));
      } else if (lInUse && !kvo::carryInspectionHistory(*mQueryEngine, lHistory, lKept, &lFailure)) {
        lImported = false;
        lWhy = lFailure.mError.empty()
                   ? wxString::Format(_("The machine instances and test reports of the database in use cannot be "
                                        "written into the chosen file: its table %s refused \"%s\"."),
                                      wxString(lFailure.mTable), wxString::FromUTF8(lFailure.mName))
                   : wxString::Format(_("The machine instances and test reports of the database in use cannot be "
                                        "written into the chosen file: %s"),
                                      wxString::FromUTF8(lFailure.mError));
      }
      mQueryEngine->getDatabase()->Disconnect();
    } catch (const IBPP::Exception& e) {
      KVO_LOG(10, L"The chosen file is no models database: " << kvo::toUnicode(e.what()));
      if (lImported) {
        // The engine names the copy; the user knows the chosen file.
        wxString lMessage = wxString::FromUTF8(e.ErrorMessage());
        lMessage.Replace(wxString(lTemporary.wstring()), wxString(lSource));
        lWhy = wxString::Format(_("The chosen file is no models database: %s"), lMessage);
      }
      lImported = false;
    }
    // The copy is removed below: the engine lets go of it first.
    if (!lImported) detachDatabase();
  }
  // The replaced file stays as a dated copy.
  fs::path lBackup;
  if (lImported && fs::exists(lTarget, lError)) {
    const std::string lStamp = wxDateTime::Now().Format("%Y%m%d-%H%M%S").ToStdString();
    lBackup = lTarget;
    lBackup += "." + lStamp + ".bak";
    for (int i = 2; fs::exists(lBackup, lError); ++i) {
      lBackup = lTarget;
      lBackup += "." + lStamp + "-" + std::to_string(i) + ".bak";
    }
    kvo::FileWriteFailure lKeepFailure;
    lImported = kvo::copyWholeFile(lTarget.string(), lBackup.string(), &lKeepFailure);
    if (!lImported) {
      KVO_LOG(10, L"Error: cannot keep the models database: " << kvo::describe(lKeepFailure));
      lWhy = wxString::Format(_("The database in use cannot be kept as \"%s\": %s"), wxString(lBackup.wstring()),
                              wxString(lKeepFailure.mReason));
    }
  }
  if (lImported) {
    lImported = lCopy.commit();
    if (!lImported)
      lWhy = wxString::Format(_("The imported file cannot replace the database in use: %s"),
                              wxString(kvo::describe(lCopy.failure())));
  }
  if (!lImported) {
    lCopy.abandon();
    // The old database, when there is one, stays in use.
    wxString lReopenError;
    try {
      connectDatabase(lDestination);
    } catch (const IBPP::Exception& e) {
      KVO_LOG(10, L"Cannot open the models database again: " << kvo::toUnicode(e.what()));
      lReopenError = wxString::FromUTF8(e.ErrorMessage());
    }
    const bool lAnother = tellFailedImport(lWhy, lInUse, lReopenError, pCancelled != nullptr, pAnotherFile != nullptr);
    if (pAnotherFile) *pAnotherFile = lAnother;
    return false;
  }
  wxString lDone = _("The Machines database has been successfully imported.");
  if (lInUse)
    lDone += "\n\n" + wxString::Format(_("%s and %s were kept."),
                                        wxString::Format(wxPLURAL("%u machine instance", "%u machine instances",
                                                                  static_cast<unsigned>(lKept.mInstances)),
                                                         static_cast<unsigned>(lKept.mInstances)),
                                        wxString::Format(wxPLURAL("%u test report", "%u test reports",
                                                                  static_cast<unsigned>(lKept.mReports)),
                                                         static_cast<unsigned>(lKept.mReports)));
  if (!lBackup.empty())
    lDone += "\n" + wxString::Format(_("The replaced database was saved as \"%s\"."), wxString(lBackup.wstring()));
  KVO_LOG(10, L"Models database imported from " << lSource << L": " << lKept.mInstances << L" instances, "
                                                 << lKept.mReports << L" reports and " << lKept.mModels
                                                 << L" models carried over.");
  kvo::userDialogs().messageBox(lDone, _("Information"), wxOK | wxICON_INFORMATION, GetTopWindow());
  try {
    connectDatabase(lDestination);
  } catch (const IBPP::Exception& e) {
    KVO_LOG(10, L"Cannot open the imported models database: " << kvo::toUnicode(e.what()));
    wxString lText = wxString::Format(_("The imported models database cannot be opened: %s"),
                                      wxString::FromUTF8(e.ErrorMessage()));
    if (pCancelled) lText += "\n\n" + endingText();
    showError(lText);
    return false;
  }
  return true;
}

bool TormidaApp::tellFailedImport(const wxString& pWhy, bool pInUse, const wxString& pReopenError, bool pEnding,
                                  bool pOfferAnother) const {
  wxString lText = _("Importing failed!") + "\n\n" + pWhy;
  if (pInUse && pReopenError.empty())
    lText += "\n\n" + _("The models database in use is unchanged and stays open.");
  else if (pInUse)
    lText += "\n\n" + wxString::Format(_("The models database in use cannot be opened again: %s"), pReopenError);
  long lStyle = wxOK | wxICON_ERROR;
  if (pOfferAnother && !pReopenError.empty()) {
    lText += "\n\n" + wxString::Format(_("OK chooses another file to import. Cancel ends %s; at its next start it "
                                          "asks for a models database again."),
                                        wxString(getApplicationName()));
    lStyle |= wxCANCEL;
  } else if (pEnding && !pReopenError.empty()) {
    lText += "\n\n" + endingText();
  }
  const int lAnswer = kvo::userDialogs().messageBox(lText, _("Error"), lStyle, GetTopWindow());
  return (lStyle & wxCANCEL) != 0 && lAnswer == wxOK;
}

void TormidaApp::detachDatabase() {
  try {
    const IBPP::Database& rDatabase = mQueryEngine->getDatabase();
    if (rDatabase && rDatabase->Connected()) rDatabase->Disconnect();
  } catch (const IBPP::Exception& e) {
    KVO_LOG(10, L"Error: cannot detach the models database: " << kvo::toUnicode(e.what()));
  }
}

bool TormidaApp::isDatabaseOpen() const {
  if (!mQueryEngine) return false;
  const IBPP::Database& rDatabase = mQueryEngine->getDatabase();
  return rDatabase && rDatabase->Connected();
}

wxString TormidaApp::endingText() const {
  return wxString::Format(_("%s ends now; at its next start it asks for a models database again."),
                          wxString(getApplicationName()));
}

void TormidaApp::stopRunningReaders() {
  if (!mProject) return;
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = mProject->getSensorDevices();
  if (!lDevices) return;
  for (const auto& rEntry : *lDevices) {
    if (!rEntry.first || !rEntry.first->getSensorDevice()) continue;
    DeviceReader* lReader = rEntry.first->getSensorDevice()->getDeviceReader();
    if (lReader && lReader->isRunning()) lReader->stop();
  }
}

void TormidaApp::onFrameClosing(TormidaFrame* pFrame) {
  TormidaFrame* lExpected = pFrame;
  mFrame.compare_exchange_strong(lExpected, nullptr);
  mNoDataTimer.Stop();
  stopRunningReaders();
  mTestView.reset();
  mTestDevice.reset();
  if (mProject) mProject->mFrame = nullptr;
}

void TormidaApp::endAfterFailedImport() {
  KVO_LOG(10, L"The import left no models database open: the program ends.");
  // As the Exit command closes, without its question: the geometry is
  // stored, the readers stop, the settings are saved at the exit.
  if (TormidaFrame* lFrame = getFrame()) lFrame->Close(true);
  ExitMainLoop();
}

void TormidaApp::onImportModelDB(wxCommandEvent&) {
  bool lCancelled = false;
  if (importMachinesDatabase(&lCancelled)) {
    goToStep(0);
    return;
  }
  // A cancel changes nothing, and after a failed import the database in use
  // is open again: the program goes on where it was.
  if (lCancelled || isDatabaseOpen()) return;
  endAfterFailedImport();
}

void TormidaApp::onShowDevices(wxCommandEvent& rEvent) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  wxAuiManager& rManager = lFrame->getAuiManager();
  wxAuiPaneInfo& rPane = rManager.GetPane(lFrame->getDevicesPanel());
  if (!rPane.IsOk()) return;
  rPane.Show(rEvent.IsChecked());
  rManager.Update();
}

void TormidaApp::onFullScreen(wxCommandEvent&) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(lFrame);
  lHelper.toggleFullScreen();
}

void TormidaApp::onRefreshDevices(wxCommandEvent&) {
  if (mProject) mProject->refreshConnectedDevicesWithBusyStatus();
}

void TormidaApp::onAbout(wxCommandEvent&) {
  AboutDialog lDialog(getFrame(), wxID_ANY, "About", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  lDialog.SetTitle(wxString("About ") + wxString(getApplicationName()));
  // No logos and no address block in this program's box.
  if (lDialog.getLogoBitmap()) lDialog.getLogoBitmap()->Hide();
  if (lDialog.getProductBitmap()) lDialog.getProductBitmap()->Hide();
  if (wxWindow* lAddress = lDialog.FindWindow(XRCID("wxID_STATIC"))) lAddress->Hide();
  if (lDialog.GetSizer()) lDialog.GetSizer()->SetSizeHints(&lDialog);
  lDialog.ShowModal();
}

void TormidaApp::onUpdateUI(wxUpdateUIEvent& rEvent) {
  const int lId = rEvent.GetId();
  if (lId == XRCID("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT")) {
    rEvent.Enable(mCurrentMachineInstance.ID_PK != -1);
  } else if (lId == XRCID("ID_TORMIDAACTIVITY_TESTMACHINEBT")) {
    const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices =
        mProject ? mProject->getSensorDevices() : boost::shared_ptr<ApplicationProject::SensorDevices>();
    rEvent.Enable(lDevices && !lDevices->empty());
  } else if (lId == TormidaFrame::sShowDevicesId) {
    TormidaFrame* lFrame = getFrame();
    const bool lShown = lFrame && lFrame->getAuiManager().GetPane(lFrame->getDevicesPanel()).IsShown();
    rEvent.Check(lShown);
  }
}

int TormidaApp::FilterEvent(wxEvent& rEvent) {
  if (rEvent.GetEventType() == wxEVT_KEY_DOWN) {
    wxKeyEvent& rKey = static_cast<wxKeyEvent&>(rEvent);
    if (rKey.GetKeyCode() == 'C' && rKey.ControlDown() && rKey.AltDown()) {
      wxCommandEvent lCommand(wxEVT_MENU, 6404);
      lCommand.SetEventObject(this);
      ProcessEvent(lCommand);
      rKey.Skip(false);
      return Event_Processed;
    }
  }
  return Event_Skip;
}

void TormidaApp::HandleEvent(wxEvtHandler* pHandler, wxEventFunction pFunction, wxEvent& rEvent) const {
  try {
    kvo::BaseApp::HandleEvent(pHandler, pFunction, rEvent);
  } catch (...) {
    const wxString lText = exceptionText();
    KVO_LOG(10, L"Exception in an event handler: " << lText.ToStdWstring());
    showError(lText);
  }
}

bool TormidaApp::OnExceptionInMainLoop() {
  const wxString lText = exceptionText();
  KVO_LOG(10, L"Exception in the main loop: " << lText.ToStdWstring());
  showError(lText);
  return true;
}

void TormidaApp::showPane(wxAuiManager& rManager, const wxString& pName) {
  wxAuiPaneInfo& lPI = rManager.GetPane(pName);
  KVO_ASSERT(lPI.IsOk (), "Error: pane not found!");
  if (lPI.IsOk()) lPI.Show();
  rManager.Update();
}
