// The models-database editor: the one object that opens the models database
// and holds what the editor panel and its operations share (the forms'
// records, the model's images, the live test).
//
//   QMEditor& rEditor = QMEditor::getInstance();   // opens, installs on first start
//   if (!rEditor.isConnected()) ...                 // the editor stays disabled
//   rEditor.beginTransaction(); ... rEditor.commitTransaction();
//
// The database account is read from the settings "ModelsDatabaseUser"
// (default "SYSDBA") and "ModelsDatabasePassword" (default empty).
#pragma once

#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/modelsdb/qmeditortestview.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include "rizazureva/foundation/iobservable.h"

#include <boost/exception/error_info.hpp>
#include <boost/exception/exception.hpp>
#include <boost/shared_ptr.hpp>
#include <wx/bitmap.h>
#include <wx/dataview.h>
#include <wx/image.h>

#include <cstdint>
#include <exception>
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

 private:
  QMEditor();
  ~QMEditor();
  QMEditor(const QMEditor&) = delete;
  QMEditor& operator=(const QMEditor&) = delete;

  bool connect(const std::wstring& pPath, const std::wstring& pUser, const std::wstring& pPassword);

  bool mConnected = false;
};
