// The models-database editor: the one object that opens the models database
// and holds what the editor panel and its operations share (the forms'
// records, the model's images, the live test).
//
//   QMEditor& rEditor = QMEditor::getInstance();   // opens, installs on first start and over a damaged file
//   if (!rEditor.isConnected()) ...                 // the editor stays disabled
//   rEditor.beginTransaction(); ... rEditor.commitTransaction();
//
// As the controller of its panel (wxcomponents/editor/qmeditor*.cpp):
//
//   rEditor.setPanel(new QMEditorPanel(lNotebook));
//   rEditor.initialize();                           // tree, choices, project observer
//   ...
//   rEditor.shutdown();                             // before the frame goes
//
// An edit holds one transaction at the bottom of the engine's stack from its
// start to its save (commit) or cancel (rollback); the walk, the menus and
// the rebuilds push and pop their own above it.
//
// The database account is read from the settings "ModelsDatabaseUser"
// (default "SYSDBA") and "ModelsDatabasePassword" (default empty).
#pragma once

#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/editor/qmeditortestview.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/wholefile.h"

#include <boost/exception/error_info.hpp>
#include <boost/exception/exception.hpp>
#include <boost/shared_ptr.hpp>
#include <wx/bitmap.h>
#include <wx/dataview.h>
#include <wx/image.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class QMEditorPanel;
class SensorDeviceWrapper;

typedef boost::error_info<struct tag_qmeditor_error_message, std::wstring> QMEditorErrorMessage;

struct QMEditorException : virtual public boost::exception, virtual public std::exception {};

class QMEditor : public IObserver {
 public:
  enum GUIState : std::int32_t { QMED_IDLE = 0, QMED_MODEL_EDITING = 1, QMED_TEST_EDITING = 2, QMED_MEASURE_EDITING = 3 };

  static const std::wstring sUserSetting;      // "ModelsDatabaseUser"
  static const std::wstring sPasswordSetting;  // "ModelsDatabasePassword"

  // Made by the first call (GUI thread), destroyed at program end.
  static QMEditor& getInstance();

  void setPanel(QMEditorPanel* pPanel) { mPanel = pPanel; }
  QMEditorPanel* getPanel() const { return mPanel; }
  // False when the database could not be opened: the editor stays disabled.
  bool isConnected() const { return mConnected; }

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  // Copies the shipped database (working folder, "qmeditordb.fdb") to
  // pTarget unless a file is there; through a temporary file beside the
  // target renamed into place, so a failed copy leaves no partial database.
  static bool installDatabase(const std::wstring& pTarget);

  void beginTransaction();
  void commitTransaction();

  // --- start-up and end (GUI thread)
  // Builds the tree, fills the measure form's choices, binds the thresholds
  // table and observes the project. Unconnected: logs, warns once and leaves
  // the panel disabled.
  void initialize();
  // Before the frame goes: stops the try-out and releases timer, view,
  // device and panel, so the editor's destructor touches no window.
  void shutdown();

  // --- models tree
  void fillModelsTree();
  void appendModelItems(const ModelTuple& pModel);
  // The selection walk: the current model, test and measure from the
  // selected line and its parents. During an edit the records under edit
  // stay as they are.
  // Selects the line of the record (a MetadataTreeItem kind and key), opens
  // its branch and scrolls it into view; nothing when there is none.
  void revealLine(std::int32_t pKind, std::int32_t pKey);
  void storeCurrentSelectedItem();
  void onModelsTreeSelectionChanged(wxDataViewEvent& rEvent);
  void onModelsTreeContextMenu(wxDataViewEvent& rEvent);
  // Read the row of the record's key; a missing row throws wruntime_error.
  void findModel(ModelTuple& rModel);
  void findTest(TestTuple& rTest);
  void findMeasure(MeasureTuple& rMeasure);
  void findManufacturer(ManufacturerTuple& rManufacturer);

  // --- edits: the starts go through startEditing, refused unless idle
  void startEditing(std::int32_t pState, const std::function<void()>& pOpen);
  void startNewModelEditing();
  void startModelEditing();
  void startNewTestEditing();
  void startTestEditing();
  void startNewMeasureEditing();
  void startMeasureEditing();
  void saveModelEditing();
  void saveTestEditing();
  void saveMeasureEditing();
  void cancelModelEditing();
  void cancelTestEditing();
  void cancelMeasureEditing();
  void removeSelectedModel();
  void removeSelectedTest();
  void removeSelectedMeasure();

  void createModel(ModelTuple& rModel);
  void createTest(TestTuple& rTest);
  void createMeasure(MeasureTuple& rMeasure);
  void loadModelPanel();
  // Each returns false after the first statement that failed (nothing
  // committed then); wruntime_error and QMEditorException reach the caller.
  bool updateModel();
  void loadTestPanel();
  bool updateTest();
  void loadMeasurePanel();
  bool updateMeasure();
  void removeModel(std::int32_t pKey);
  void removeTest(std::int32_t pKey);
  void removeMeasure(std::int32_t pKey);

  // --- the forms
  bool isModelFormComplete() const;
  bool isTestFormComplete() const;
  bool isMeasureFormComplete() const;
  void clearTestForm();
  void clearMeasureForm();
  void showPreviousImage();
  void showNextImage();
  void refreshDevices();
  void focusThresholdsTable(wxDataViewEvent& rEvent);
  void onThresholdEditingDone(wxDataViewEvent& rEvent);
  void addThreshold();
  void removeThreshold();
  void removeAllThresholds();

  // --- trying a measure
  void simulateMeasurement();
  void createTestView();
  void onRedraw();
  // Releases the view, then stops the timer (the timer object stays).
  void stopTest();
  void applyThresholds();

  // What an export did: whether the file was written, and why the engine
  // could not attach its database again afterwards (empty when it did).
  struct ExportResult {
    bool mCopied = false;
    bool mOntoItself = false;  // pPath is the database file: nothing done
    std::wstring mAttachError;
    kvo::FileWriteFailure mFailure;  // why the copy was not written
  };
  // Copies the database file of the engine (else the user's) to pPath,
  // replacing a file there whole or not at all (kvo::copyWholeFile): the
  // engine detaches for the copy and attaches again. Nothing is copied while
  // a transaction is open.
  static ExportResult exportDatabase(const std::wstring& pPath);
  // Attaches the engine's database again; the engine's error, empty when it
  // worked or the engine has no database.
  static std::wstring attachDatabaseAgain();
  static std::wstring databasePath();

  // Runs pWork; what it throws is shown in an error box after the
  // transactions it left above the ones open before are rolled back. False
  // when it threw.
  bool runGuarded(const std::function<void()>& pWork);
  void showError(const std::wstring& pText);

  QMEditorPanel* mPanel;
  std::int32_t mGUIState;
  TestTuple mCurrentTest;
  MeasureTuple mCurrentMeasure;
  ModelTuple mCurrentModel;
  wxDataViewItem mSelectedItem;
  wxDataViewItem mPreviousItem;
  QueryEngine* mQueryEngine;
  std::uint32_t mCurrentImageIndex;
  std::vector<wxImage> mImages;
  std::vector<std::int32_t> mImageKeys;
  SignalTuple mTestSignal;
  boost::shared_ptr<SensorDeviceWrapper> mTestDevice;
  std::wstring mTestAxes;
  boost::shared_ptr<ITestView> mTestView;
  boost::shared_ptr<kvo::RedrawingTimer> mRedrawTimer;
  wxBitmap mSelectionMarker;
  // The last tried selection: the same device, signal and axis build no new view.
  boost::shared_ptr<SensorDeviceWrapper> mLastTestDevice;
  std::wstring mLastTestSignal;
  std::wstring mLastTestAxis;

 private:
  QMEditor();
  ~QMEditor();
  QMEditor(const QMEditor&) = delete;
  QMEditor& operator=(const QMEditor&) = delete;

  void finishEditing();
  void refillDeviceChoice();
  void endCancelledEdit();
  void showCurrentImage();

  bool mConnected = false;
  bool mWarnedUnconnected = false;
  // Where a damaged database found at the start was kept; told once.
  std::wstring mKeptDamagedDatabase;
  bool mSelectionMovedDuringEdit = false;
};
