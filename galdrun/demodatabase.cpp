/*
 * Builds a demo database: a copy of a source database gets one pump model with its pictures,
 * tests, measures and limits, and then takes the target's place. makeDemoDatabase opens the copy,
 * connects the shared query engine to it and runs writeDemoModel inside a transaction. Rows are
 * inserted parents first, because later rows refer to the keys of earlier ones. A failed insert
 * throws, and makeDemoDatabase turns that into the text in rError and abandons the copy.
 */
#include "galdrun/demodatabase.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/wholefile.h"
#include "wxcomponents/modelsdb/qmeditorhotspot.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"

#include <filesystem>

namespace kvo {

namespace {

// The rectangle is cut at the right and bottom edges of the image but not at the left and top, so
// pX and pY must not be negative.
void fillRect(wxImage& rImage, int pX, int pY, int pWidth, int pHeight, unsigned char pR, unsigned char pG,
              unsigned char pB) {
  for (int y = pY; y < pY + pHeight && y < rImage.GetHeight(); ++y)
    for (int x = pX; x < pX + pWidth && x < rImage.GetWidth(); ++x) rImage.SetRGB(x, y, pR, pG, pB);
}

// Later rectangles cover earlier ones, so the coloured square must come last. It is centred on the
// grey part: both have their middle at 100, 75.
wxImage detailImage(unsigned char pR, unsigned char pG, unsigned char pB) {
  wxImage lImage(200, 150);
  fillRect(lImage, 0, 0, 200, 150, 250, 250, 245);
  fillRect(lImage, 40, 30, 120, 90, 120, 120, 130);
  fillRect(lImage, 80, 55, 40, 40, pR, pG, pB);
  return lImage;
}

// Callers read ID_PK from the row after this call, so the row must be the object that was inserted
// and not a copy of it.
template <typename T>
void store(QueryEngine& rEngine, T& rRow, const wchar_t* pWhat) {
  if (!rEngine.insert(rRow)) throw wruntime_error(std::wstring(L"cannot write the demo ") + pWhat);
}

// The list row carries just a name; what the caller needs is its key, which the members of the
// list then refer to. T cannot be deduced and must be named in the call.
template <typename T>
std::int32_t listKey(QueryEngine& rEngine, const char* pName, const wchar_t* pWhat) {
  T lList;
  lList.NAME = pName;
  store(rEngine, lList, pWhat);
  return lList.ID_PK;
}

// Returns the row after the insert, so that the caller can link a test to its key.
ImageTuple storeImage(QueryEngine& rEngine, const wxImage& pImage, const char* pName, std::int32_t pList) {
  ImageTuple lImage;
  encodeImage(pImage, lImage);
  lImage.NAME = pName;
  lImage.IMAGE_LIST_FK = pList;
  store(rEngine, lImage, L"image");
  return lImage;
}

// One test with its single measure, as plain data without keys; writeDemoModel adds the keys as it
// stores the rows.
struct DemoTest {
  const char* mName;
  const char* mInstructions;
  Box2<unsigned int> mHotSpot;
  const char* mMeasure;
  std::int32_t mAxis;
  float mDuration;
  std::vector<ThresholdTuple> mThresholds;
};

// Leaves THRESHOLD_LIST_FK open, because the list is not stored yet when the demo tests are
// described; writeDemoModel sets it before the insert.
ThresholdTuple threshold(const ThresholdType& pType, const char* pName, float pLimit, const char* pMessage,
                         const char* pAction) {
  ThresholdTuple lRow;
  lRow.TYPE_FK = static_cast<std::int32_t>(pType.getValue());
  lRow.NAME = pName;
  lRow.LIMIT = pLimit;
  lRow.MESSAGE = pMessage;
  lRow.CORRETTINGACTION = pAction;
  lRow.FREQMIN = 0.0f;
  lRow.FREQMAX = 0.0f;
  return lRow;
}

}  // namespace

// The hot spots in writeDemoModel are corners in this picture's pixels, so a part moved here needs
// its box moved too. The first box, 60, 60 to 160, 140, lies on the motor, which spans 30, 40 to
// 230, 170.
wxImage demoMachineImage() {
  wxImage lImage(400, 300);
  fillRect(lImage, 0, 0, 400, 300, 235, 240, 245);
  fillRect(lImage, 30, 40, 200, 130, 90, 110, 140);    // motor
  fillRect(lImage, 230, 90, 60, 30, 70, 70, 80);       // shaft
  fillRect(lImage, 290, 60, 80, 100, 40, 90, 160);     // pump
  fillRect(lImage, 20, 200, 360, 50, 120, 100, 80);    // base
  return lImage;
}

// Must run inside the caller's transaction: an exception from store can come after several rows
// are already inserted.
DemoModel writeDemoModel(QueryEngine& rEngine) {
  DemoModel lResult;
  ManufacturerTuple lManufacturer;
  lManufacturer.NAME = "Demo Works";
  store(rEngine, lManufacturer, L"manufacturer");
  FamilyTuple lFamily;
  lFamily.NAME = "Centrifugal pumps";
  store(rEngine, lFamily, L"family");

  // A reference into the result, so the key set by the insert reaches the caller. Both list keys
  // are fetched before the model is stored, as its row holds them.
  ModelTuple& rModel = lResult.mModel;
  rModel.NAME = "Pump P-100";
  rModel.MANUFACTURER_FK = lManufacturer.ID_PK;
  rModel.FAMILY_FK = lFamily.ID_PK;
  rModel.TEST_LIST_FK = listKey<TestListTuple>(rEngine, "Pump P-100 tests", L"test list");
  rModel.IMAGE_LIST_FK = listKey<ImageListTuple>(rEngine, "Pump P-100 images", L"image list");
  store(rEngine, rModel, L"model");
  lResult.mMachineImage = storeImage(rEngine, demoMachineImage(), "pump-p100.png", rModel.IMAGE_LIST_FK);

  // Both measures share this one parameter row.
  ParameterTuple lParameters;
  lParameters.NAME = "Pump time view";
  // The editor's default scales: 50 ms and 4 m/s² per division.
  store(rEngine, lParameters, L"parameters");

  const std::vector<DemoTest> lTests = {
      {"Bearing housing",
       "Fix the sensor with its magnet on the <b>bearing housing</b> of the motor, cable pointing down.",
       Box2<unsigned int>(60, 60, 160, 140), "Bearing acceleration", 0, 5.0f,
       {threshold(ThresholdType::sMaximum, "Bearing limit", 3.0f, "Bearing vibration too high",
                  "Check the bearing and its lubrication")}},
      {"Pump base",
       "Put the sensor flat on the <b>pump base</b>, next to the front bolt.",
       Box2<unsigned int>(240, 190, 340, 245), "Base acceleration", 1, 1.0f,
       {threshold(ThresholdType::sWarning, "Base warning", 1.0f, "Base vibration raised", "Tighten the base bolts"),
        threshold(ThresholdType::sMaximum, "Base limit", 50.0f, "Base vibration too high", "Stop the pump")}}};
  // Indexed by test, so another entry in lTests needs another colour here.
  const unsigned char lColours[2][3] = {{200, 40, 40}, {40, 160, 60}};
  for (std::size_t i = 0; i < lTests.size(); ++i) {
    const DemoTest& rDemo = lTests[i];
    const std::int32_t lImageList = listKey<ImageListTuple>(rEngine, rDemo.mName, L"image list");
    const ImageTuple lDetail =
        storeImage(rEngine, detailImage(lColours[i][0], lColours[i][1], lColours[i][2]), rDemo.mName, lImageList);
    MeasureTuple lMeasure;
    lMeasure.NAME = rDemo.mMeasure;
    lMeasure.SIGNAL_FK = 0;
    lMeasure.AXIS_FK = rDemo.mAxis;
    lMeasure.DURATION = rDemo.mDuration;
    lMeasure.PARAMETER_FK = lParameters.ID_PK;
    lMeasure.MEASURE_LIST_FK = listKey<MeasureListTuple>(rEngine, rDemo.mName, L"measure list");
    lMeasure.THRESHOLD_LIST_FK = listKey<ThresholdListTuple>(rEngine, rDemo.mMeasure, L"threshold list");
    store(rEngine, lMeasure, L"measure");
    // Each threshold is taken by value, because lTests is const and the list key is known only
    // now.
    for (ThresholdTuple lThreshold : rDemo.mThresholds) {
      lThreshold.THRESHOLD_LIST_FK = lMeasure.THRESHOLD_LIST_FK;
      store(rEngine, lThreshold, L"threshold");
    }
    TestTuple lTest;
    lTest.NAME = rDemo.mName;
    lTest.OPERATION_INSTRUCTIONS = rDemo.mInstructions;
    lTest.MACHINE_IMAGE_FK = lResult.mMachineImage.ID_PK;
    lTest.IMAGE_DETAIL_FK = lDetail.ID_PK;
    lTest.MEASURE_LIST_FK = lMeasure.MEASURE_LIST_FK;
    lTest.TEST_LIST_FK = rModel.TEST_LIST_FK;
    lTest.IMAGE_COORDINATES = hotSpotToString(rDemo.mHotSpot);
    store(rEngine, lTest, L"test");
    // Added after the inserts, so the returned rows carry their keys.
    lResult.mTests.push_back(lTest);
    lResult.mMeasures.push_back(lMeasure);
  }
  return lResult;
}

// rError must be empty on entry: it is not cleared here, and any text in it counts as a failure,
// both for the choice between commit and abandon and for the return value.
bool makeDemoDatabase(const std::wstring& pSource, const std::wstring& pTarget, std::wstring& rError) {
  namespace fs = std::filesystem;
  const fs::path lTarget(toANSI(pTarget));
  // create_directories also returns false when the folder already exists, so only false together
  // with an error code is a failure.
  std::error_code lError;
  // A new user's data folder is not there yet.
  if (lTarget.has_parent_path() && !fs::create_directories(lTarget.parent_path(), lError) && lError) {
    rError = L"cannot make the folder of " + pTarget + L": " + toUnicode(lError.message());
    return false;
  }
  // A copy of the source beside the target takes the model and replaces the
  // target only when whole.
  WholeFileWriter lCopy;
  if (!lCopy.openCopy(toANSI(pTarget), toANSI(pSource))) {
    rError = L"cannot copy " + pSource + L" to " + pTarget + L": " + describe(lCopy.failure());
    return false;
  }
  QueryEngine& rEngine = QueryEngine::getInstance();
  try {
    rEngine.connect(toUnicode(lCopy.temporaryPath()), L"SYSDBA", L"");
    {
      // The inner scope ends the transaction before the database is disconnected.
      AutoTransaction lTransaction;
      writeDemoModel(rEngine);
    }
    // Disconnecting inside the try block means that an error here also stops the commit, and the
    // engine no longer holds the copy when it replaces the target.
    rEngine.getDatabase()->Disconnect();
  } catch (const wruntime_error& e) {
    rError = e.getMessage();
  } catch (const std::exception& e) {
    rError = toUnicode(e.what());
  }
  if (!rError.empty()) {
    rError = L"cannot write the demo model into " + pTarget + L": " + rError;
    // The engine lets go of the copy before it goes.
    rEngine.disconnect();
    lCopy.abandon();
  } else if (!lCopy.commit()) {
    rError = L"cannot write " + describe(lCopy.failure());
  }
  return rError.empty();
}

}  // namespace kvo
