// The inspection program's application object: the start-up, the menu
// commands (all but Exit), the import of the models database, the wizard of
// seven steps with its queue of tests, the live measure with its HTML test
// log, the test report and the work at the end. Its one static event table
// receives the commands of every panel, the menus, the devices pane and the
// device dialog; reader notifications arrive as NotifyProcessEvents posted
// to it. State lives in members and is used on the GUI thread only, except
// the frame pointer, which the reader threads read.
//
//   wxApp::SetInstance(new TormidaApp);   // or wxIMPLEMENT_APP(TormidaApp)
//
// An exception leaving a handler is shown in an "Error" box and the program
// goes on.
#pragma once

#include "galdrun/tormidaframeowner.h"
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/editor/qmeditorthresholds.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"
#include "rizazureva/foundation/threshold.h"
#include "wxcomponents/shell/baseapp.h"

#include "rizazureva/foundation/iapplication.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>
#include <wx/dataview.h>
#include <wx/image.h>
#include <wx/snglinst.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class ApplicationProject;
class NewViewDialog;
class NotifyProcessEvent;
class QueryEngine;
class SensorDeviceWrapper;
class TormidaFrame;
class wxAuiManager;
struct DeviceReader;
struct ITestView;

class TormidaApp : public kvo::BaseApp, public IApplication, public TormidaFrameOwner {
 public:
  static const wchar_t* const sApplicationName;  // "Vantrel 3D"
  static const wchar_t* const sVersion;          // "1.5.5559.0"
  static const wchar_t* const sTitleSuffix;      // " - Inspection"
  static const wchar_t* const sDatabaseFile;     // "QMEDITORDB.FDB"

  TormidaApp();
  ~TormidaApp() override;

  bool OnInit() override;
  // The main loop's status, or the status of a first start that ended
  // without a database.
  int OnRun() override;
  int OnExit() override;
  int FilterEvent(wxEvent& rEvent) override;
  // The guard of every handler: an exception is shown, the program goes on.
  void HandleEvent(wxEvtHandler* pHandler, wxEventFunction pFunction, wxEvent& rEvent) const override;
  bool OnExceptionInMainLoop() override;

  // The database file in the user data folder.
  std::wstring getDatabasePath() const;
  // Replaces the database by a file the user chooses; true when it was
  // copied and opens. The old file stays when it fails, and the box says
  // why and whether the old file is open again. When a database is in use
  // the user confirms first; its machine instances and test reports are
  // carried into the imported copy and the old file is kept as
  // "QMEDITORDB.FDB.<yyyymmdd-hhmmss>.bak" beside it. With pCancelled (the
  // menu, the first start), a cancel (of the file dialog or the question)
  // sets it and says nothing; without, the file dialog's cancel is reported
  // as the end of the program. With pAnotherFile (the first start), a failed
  // import that leaves no database open offers another file in its box
  // (Cancel ends the program, the box says so): true when the user wants one.
  bool importMachinesDatabase(bool* pCancelled = nullptr, bool* pAnotherFile = nullptr);
  // Whether the engine has a database attached.
  bool isDatabaseOpen() const;
  // Shows the named pane and lays the panes out (an unknown name is logged).
  void showPane(wxAuiManager& rManager, const wxString& pName);
  void goToStep(int pStep);

  // The frame tells that it closes: every running reader stops and no
  // notification is posted to it any more.
  void onFrameClosing(TormidaFrame* pFrame) override;
  TormidaFrame* getFrame() const { return mFrame.load(); }

  // Menus and update-interface events.
  void onImportModelDB(wxCommandEvent& rEvent);
  void onShowDevices(wxCommandEvent& rEvent);
  void onFullScreen(wxCommandEvent& rEvent);
  void onRefreshDevices(wxCommandEvent& rEvent);
  void onAbout(wxCommandEvent& rEvent);
  void onUpdateUI(wxUpdateUIEvent& rEvent);

  // Selection of model, instance and tests.
  void loadMachineModels();
  void loadMachineInstances();
  void resetMachineInstanceSelection();
  void onMachineSelected(wxDataViewEvent& rEvent);
  void onMachineInstanceSelected(wxDataViewEvent& rEvent);
  void onMachineSelection_Create(wxCommandEvent& rEvent);
  // Shows a new instance selected in the list of its model's instances.
  void selectCreatedMachineInstance(const MachineInstanceTuple& pInstance);
  void loadModelTests();
  void showPreparationInstructions();
  void onTestReportSelected(wxDataViewEvent& rEvent);

  // Wizard navigation.
  void onTestMachine(wxCommandEvent& rEvent);
  void onViewMachineReports(wxCommandEvent& rEvent);
  void onBackToActivitySelection(wxCommandEvent& rEvent);
  void onTestSelectedMachine(wxCommandEvent& rEvent);
  void onPrevTest(wxCommandEvent& rEvent);
  void onNextTest(wxCommandEvent& rEvent);
  void onExecuteAllTests(wxCommandEvent& rEvent);
  void onTestImageEvent(wxCommandEvent& rEvent);
  void onPreparationBack(wxCommandEvent& rEvent);
  void onPreparationNext(wxCommandEvent& rEvent);
  void onMeasureBack(wxCommandEvent& rEvent);
  void onShowReport(wxCommandEvent& rEvent);
  void onSaveReport(wxCommandEvent& rEvent);
  void onDontSaveReport(wxCommandEvent& rEvent);

  // The live measure.
  void setupTestView();
  boost::shared_ptr<ITestView> createTestView();
  // Reader thread: posts the reader's notification to the application.
  bool postProcessExecutorEvent(boost::shared_ptr<DeviceReader> pReader);
  void notifyProcessExecutor(NotifyProcessEvent& rEvent);
  // Puts a block in front of the test log's page.
  void prependToTestLog(const std::wstring& pBlock);
  // The report of the measure that ended, shown at step 5.
  std::wstring buildTestReport() const;
  // The reader of the test's device (null without one).
  DeviceReader* getTestReader() const;
  // After step 4 was entered: true when the test's reader runs; otherwise
  // the operator is told and the preparation shown again.
  bool checkTestStarted();
  // While a measure runs undecided: a reader that ended for lack of data
  // ends the measure with a message.
  void onNoDataTimer(wxTimerEvent& rEvent);

  std::atomic<TormidaFrame*> mFrame;
  std::shared_ptr<wxSingleInstanceChecker> mSingleInstanceChecker;
  NewViewDialog* mDeviceDialog;
  int mCurrentStep;
  boost::shared_ptr<ApplicationProject> mProject;
  unsigned int mCurrentMachineImageIndex;
  std::vector<wxImage> mMachineImages;
  std::vector<int> mMachineImageIds;
  boost::posix_time::ptime mTestStartTime;  // local, whole seconds
  MachineInstanceTuple mCurrentMachineInstance;
  ModelTuple mCurrentModel;
  MeasureTuple mCurrentMeasure;
  TestTuple mCurrentTest;
  std::vector<int> mTestQueue;  // the last is the current test
  std::vector<int> mImageTestIds;
  float mTestDuration;
  boost::shared_ptr<ITestView> mTestView;
  std::vector<kvo::Threshold> mThresholds;
  std::vector<ExceededThreshold> mExceededThresholds;
  std::vector<ExceededThreshold> mExceededWarnings;
  QueryEngine* mQueryEngine;
  // The device the test view was built on: only its reader decides the measure.
  boost::shared_ptr<SensorDeviceWrapper> mTestDevice;
  // When the measure was set up, on the monotonic clock: its elapsed time.
  std::chrono::steady_clock::time_point mTestStartTicks;
  // Whether the running measure has been decided (success or failure, or
  // ended for lack of data).
  bool mTestDecided;
  // Watches the running measure's reader (onNoDataTimer).
  wxTimer mNoDataTimer;

 private:
  // The account of the models database from the settings (never logged).
  void connectDatabase(const std::wstring& pPath);
  // The engine lets go of its database file (an error is logged).
  void detachDatabase();
  // The end after an import from the menu that left no database open: the
  // frame closes without its question and the program ends as after Exit.
  void endAfterFailedImport();
  // "<name> ends now; ..." for the box before that end.
  wxString endingText() const;
  // The "Importing failed!" box with why (pWhy) and how the database in use
  // fared; pOfferAnother adds the choice of another file when none is open.
  // True when the user chose another file.
  bool tellFailedImport(const wxString& pWhy, bool pInUse, const wxString& pReopenError, bool pEnding,
                        bool pOfferAnother) const;
  void stopRunningReaders();
  void showError(const wxString& pText) const;
  // A first start without a models database (or with a damaged one, now
  // kept aside), once the frame is up: what the database is and where it is
  // kept, then the import until one works. A cancelled file dialog ends the
  // program with status 1 and saves nothing; Cancel in the box of a failed
  // import ends it as Exit does.
  void askForFirstDatabase();
  wxString firstDatabaseText() const;
  // SIGTERM: the frame closes without a question (settings saved, database
  // detached).
  void closeForTermination();

  // Where a damaged database found at the start was kept (empty: none).
  std::wstring mKeptDamagedDatabase;
  // Set by a first start that ended without a database.
  int mExitStatus = 0;
  bool mSaveSettingsAtExit = true;

  wxDECLARE_EVENT_TABLE();
};

