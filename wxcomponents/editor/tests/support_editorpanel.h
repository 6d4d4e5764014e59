// Fixture of the editor panel's GUI tests: the editor connected to a fresh
// copy of the shipped database per test, a small models database written
// through the engine (two models, one with two images, two tests and a
// measure with a threshold), the panel shown in a frame, and helpers to
// select tree lines, click buttons and count rows.
#pragma once

#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/editor/newfactorypath.h"
#include "wxcomponents/editor/newmachinemodel.h"
#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/newtest.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/modelsdb/qmeditorhotspot.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace editortest {

inline std::filesystem::path userFolder() {
  return std::filesystem::path(kvo::toANSI(IApplication::get()->getUserDataDirectory()));
}

// The editor of the program, opened on the build's database copied into the
// user data folder before its first use.
inline QMEditor& editor() {
  static QMEditor* sEditor = []() {
    std::filesystem::create_directories(userFolder());
    std::filesystem::copy_file(KVO_QMEDITORDB_FILE, userFolder() / "qmeditordb.fdb",
                               std::filesystem::copy_options::overwrite_existing);
    return &QMEditor::getInstance();
  }();
  return *sEditor;
}

inline QueryEngine& engine() { return QueryEngine::getInstance(); }

// PNG bytes of a plain picture of the given size and colour.
inline std::vector<unsigned char> pngBytes(int pWidth, int pHeight, unsigned char pRed) {
  wxImage lImage(pWidth, pHeight);
  lImage.SetRGB(wxRect(0, 0, pWidth, pHeight), pRed, 80, 40);
  ImageTuple lRow;
  kvo::encodeImage(lImage, lRow);
  return lRow.IMAGE_RAW;
}

// Keys of the fixture's rows.
struct Fixture {
  ModelTuple mPump;   // two images, tests "Bearing" (one measure) and "Shaft" (none)
  ModelTuple mFan;    // no image, no test
  std::int32_t mPumpFamily = -1, mPumpMaker = -1, mFanFamily = -1, mFanMaker = -1;
  ImageTuple mFront, mSide;
  TestTuple mBearing, mShaft;
  MeasureTuple mVibration;
  ParameterTuple mParameters;
  ThresholdTuple mThreshold;
};

template <typename T>
std::int32_t stored(T& rRow) {
  EXPECT_TRUE(engine().insert(rRow));
  return rRow.ID_PK;
}

inline Fixture writeFixture() {
  Fixture lF;
  engine().pushTransaction();
  FamilyTuple lPumps, lFans;
  lPumps.NAME = "Pumps";
  lFans.NAME = "Fans";
  ManufacturerTuple lAcme, lBolt;
  lAcme.NAME = "Acme";
  lBolt.NAME = "Bolt";
  lF.mPumpFamily = stored(lPumps);
  lF.mFanFamily = stored(lFans);
  lF.mPumpMaker = stored(lAcme);
  lF.mFanMaker = stored(lBolt);
  ImageListTuple lPumpImages, lFanImages;
  TestListTuple lPumpTests, lFanTests;
  stored(lPumpImages);
  stored(lFanImages);
  stored(lPumpTests);
  stored(lFanTests);
  lF.mPump.NAME = "P-100";
  lF.mPump.FAMILY_FK = lF.mPumpFamily;
  lF.mPump.MANUFACTURER_FK = lF.mPumpMaker;
  lF.mPump.IMAGE_LIST_FK = lPumpImages.ID_PK;
  lF.mPump.TEST_LIST_FK = lPumpTests.ID_PK;
  stored(lF.mPump);
  lF.mFan.NAME = "F-7";
  lF.mFan.FAMILY_FK = lF.mFanFamily;
  lF.mFan.MANUFACTURER_FK = lF.mFanMaker;
  lF.mFan.IMAGE_LIST_FK = lFanImages.ID_PK;
  lF.mFan.TEST_LIST_FK = lFanTests.ID_PK;
  stored(lF.mFan);
  lF.mFront.NAME = "/images/front.png";
  lF.mFront.IMAGE_RAW = pngBytes(120, 90, 200);
  lF.mFront.IMAGE_LIST_FK = lPumpImages.ID_PK;
  stored(lF.mFront);
  lF.mSide.NAME = "/images/side.png";
  lF.mSide.IMAGE_RAW = pngBytes(160, 100, 20);
  lF.mSide.IMAGE_LIST_FK = lPumpImages.ID_PK;
  stored(lF.mSide);
  MeasureListTuple lBearingMeasures, lShaftMeasures;
  stored(lBearingMeasures);
  stored(lShaftMeasures);
  lF.mBearing.NAME = "Bearing";
  lF.mBearing.OPERATION_INSTRUCTIONS = "Hold on the bearing";
  lF.mBearing.MEASURE_LIST_FK = lBearingMeasures.ID_PK;
  lF.mBearing.TEST_LIST_FK = lPumpTests.ID_PK;
  lF.mBearing.MACHINE_IMAGE_FK = lF.mSide.ID_PK;
  lF.mBearing.IMAGE_COORDINATES = hotSpotToString(kvo::Box2<unsigned int>(10, 20, 110, 80));
  stored(lF.mBearing);
  lF.mShaft.NAME = "Shaft";
  lF.mShaft.OPERATION_INSTRUCTIONS = "At the shaft end";
  lF.mShaft.MEASURE_LIST_FK = lShaftMeasures.ID_PK;
  lF.mShaft.TEST_LIST_FK = lPumpTests.ID_PK;
  stored(lF.mShaft);
  stored(lF.mParameters);
  ThresholdListTuple lThresholds;
  stored(lThresholds);
  lF.mVibration.NAME = "Vibration";
  lF.mVibration.SIGNAL_FK = 0;
  lF.mVibration.AXIS_FK = 0;
  lF.mVibration.DURATION = 2.5f;
  lF.mVibration.MEASURE_LIST_FK = lBearingMeasures.ID_PK;
  lF.mVibration.PARAMETER_FK = lF.mParameters.ID_PK;
  lF.mVibration.THRESHOLD_LIST_FK = lThresholds.ID_PK;
  stored(lF.mVibration);
  lF.mThreshold.NAME = "peak";
  lF.mThreshold.TYPE_FK = 1;
  lF.mThreshold.LIMIT = 3.5f;
  lF.mThreshold.FREQMIN = 5;
  lF.mThreshold.FREQMAX = 500;
  lF.mThreshold.MESSAGE = "too high";
  lF.mThreshold.CORRETTINGACTION = "tighten";
  lF.mThreshold.THRESHOLD_LIST_FK = lThresholds.ID_PK;
  stored(lF.mThreshold);
  engine().popCommitTransaction();
  return lF;
}

class EditorPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvo::sDebugLevel = 10;
    QMEditor& rEditor = editor();
    ASSERT_TRUE(rEditor.isConnected());
    const std::string lName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mDatabase = userFolder() / (lName + ".fdb");
    std::filesystem::copy_file(KVO_QMEDITORDB_FILE, mDatabase, std::filesystem::copy_options::overwrite_existing);
    engine().connect(mDatabase.wstring(), L"SYSDBA", L"masterkey");
    resetEditor();
    if (withFixture()) mF = writeFixture();
    mFrame.reset(new guitest::TestFrame(wxSize(1200, 800)));
    mPanel = new QMEditorPanel(mFrame->client());
    mFrame->client()->GetSizer()->Add(mPanel, 1, wxEXPAND);
    rEditor.setPanel(mPanel);
    rEditor.initialize();
    ASSERT_TRUE(mFrame->showAndWait());
  }

  void TearDown() override {
    QMEditor& rEditor = editor();
    rEditor.shutdown();
    while (engine().getTransactionCount() > 0) engine().popRollbackTransaction();
    mFrame.reset();
    resetEditor();
  }

  virtual bool withFixture() const { return true; }

  static void resetEditor() {
    QMEditor& rEditor = editor();
    rEditor.mGUIState = QMEditor::QMED_IDLE;
    rEditor.mCurrentModel = ModelTuple();
    rEditor.mCurrentTest = TestTuple();
    rEditor.mCurrentMeasure = MeasureTuple();
    rEditor.mSelectedItem = wxDataViewItem();
    rEditor.mPreviousItem = wxDataViewItem();
    rEditor.mImages.clear();
    rEditor.mImageKeys.clear();
    rEditor.mCurrentImageIndex = std::numeric_limits<std::uint32_t>::max();
  }

  QMEditor& ed() { return editor(); }
  wxDataViewTreeCtrl* tree() { return mPanel->mModelsTree; }

  // The first line below pParent (the whole tree when invalid) whose text is pText.
  wxDataViewItem findLine(const wxString& pText, const wxDataViewItem& pParent = wxDataViewItem()) {
    wxDataViewTreeStore* lStore = tree()->GetStore();
    wxDataViewItemArray lChildren;
    lStore->GetChildren(pParent, lChildren);
    for (const wxDataViewItem& rChild : lChildren) {
      if (lStore->GetItemText(rChild) == pText) return rChild;
      const wxDataViewItem lFound = findLine(pText, rChild);
      if (lFound.IsOk()) return lFound;
    }
    return wxDataViewItem();
  }

  // Selects the line as the user does: the selection and its event.
  void select(const wxDataViewItem& pLine) {
    ASSERT_TRUE(pLine.IsOk() || !pLine.IsOk());
    if (pLine.IsOk()) {
      tree()->Select(pLine);
    } else {
      tree()->UnselectAll();
    }
    wxDataViewEvent lEvent(wxEVT_DATAVIEW_SELECTION_CHANGED, tree(), pLine);
    tree()->ProcessWindowEvent(lEvent);
  }
  void selectText(const wxString& pText) {
    const wxDataViewItem lLine = findLine(pText);
    ASSERT_TRUE(lLine.IsOk()) << pText;
    select(lLine);
  }

  // A button of the panel or a page clicked: its command travels up.
  void click(const char* pName) {
    wxWindow* lButton = wxWindow::FindWindowById(XRCID(pName), mPanel);
    ASSERT_NE(lButton, nullptr) << pName;
    wxCommandEvent lEvent(wxEVT_BUTTON, lButton->GetId());
    lEvent.SetEventObject(lButton);
    lButton->ProcessWindowEvent(lEvent);
  }
  void menu(int pId) {
    wxCommandEvent lEvent(wxEVT_MENU, pId);
    mPanel->ProcessWindowEvent(lEvent);
  }

  std::int64_t count(const std::string& pTable, const std::string& pWhere = "1=1") {
    IBPP::Transaction lTr = IBPP::TransactionFactory(engine().getDatabase());
    lTr->Start();
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), lTr);
    lSt->Prepare("select count(*) from " + pTable + " where " + pWhere);
    lSt->Execute();
    std::int64_t lValue = -1;
    if (lSt->Fetch()) lSt->Get(1, lValue);
    lTr->Commit();
    return lValue;
  }
  // Runs a statement of the schema (a constraint that makes a write fail) in
  // a transaction of its own.
  void alter(const std::string& pSql) {
    IBPP::Transaction lTr = IBPP::TransactionFactory(engine().getDatabase());
    lTr->Start();
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), lTr);
    lSt->Prepare(pSql);
    lSt->Execute();
    lTr->Commit();
  }
  template <typename T>
  bool read(T& rRow) {
    engine().pushTransaction();
    const bool lFound = engine().retrieveById(rRow);
    engine().popCommitTransaction();
    return lFound;
  }
  template <typename T>
  std::vector<T> readWhere(const std::wstring& pColumn, std::int32_t pKey) {
    std::vector<T> lRows;
    engine().pushTransaction();
    engine().retrieveAllByCondition(lRows, pColumn, pKey);
    engine().popCommitTransaction();
    return lRows;
  }

  std::filesystem::path mDatabase;
  Fixture mF;
  std::unique_ptr<guitest::TestFrame> mFrame;
  QMEditorPanel* mPanel = nullptr;
};

}  // namespace editortest
