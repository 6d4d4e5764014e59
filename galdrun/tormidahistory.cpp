/*
 * Carries machine instances and test reports from one models database into another, and checks a
 * database for its tables. The history is first read whole into memory while the engine has the
 * old database, then written once the engine has the imported one. Writing starts from the
 * instances: each pulls in its model, and a model unknown to the new database pulls in its lists,
 * tests, measures, thresholds and images. Rows may get new keys on the way, so maps from old to
 * new keys are kept and every reference is rewritten before its row is stored. All writing is one
 * transaction that is committed whole or rolled back.
 */
#include "galdrun/tormidahistory.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>

namespace kvo {

namespace {

// A linear search that returns a pointer into the vector, valid as long as that vector is left
// unchanged; null when no row has the key.
template <typename T>
const T* findRow(const std::vector<T>& pRows, std::int32_t pKey) {
  for (const T& rRow : pRows)
    if (rRow.ID_PK == pKey) return &rRow;
  return nullptr;
}

// FACTORY_PATHS is the one carried table without a generator.
template <typename T>
struct HasGenerator : std::true_type {};
// The trait decides how freeKey finds a key and whether place records the key for
// advanceGenerators.
template <>
struct HasGenerator<FactoryPathTuple> : std::false_type {};

// Writes the rows into the imported database and remembers the keys they got.
class HistoryWriter {
 public:
  // Both references are kept, so the engine and the history must outlive the writer.
  HistoryWriter(QueryEngine& rEngine, const InspectionHistory& pHistory) : mEngine(rEngine), mHistory(pHistory) {}

  // Stores the row with its key when that is free, else with a free key (the
  // first the table's generator gives that no row has, or one past the
  // highest key of a table without a generator).
  template <typename T>
  bool place(T& rRow) {
    // The lookup runs on a separate probe, so that a row found under the same key does not
    // overwrite the one to be stored. The key may change in the caller's row: callers read ID_PK
    // afterwards and must save the old key beforehand if they need it.
    T lProbe(rRow.ID_PK);
    if (rRow.ID_PK < 0 || mEngine.retrieveById(lProbe)) rRow.ID_PK = freeKey<T>();
    if (!mEngine.insert(rRow)) {
      refused(getTableName<T>(), rRow.NAME);
      return false;
    }
    if (HasGenerator<T>::value) {
      // Keys taken over from the old database bypass the generator, so the highest one per table
      // is remembered for advanceGenerators.
      std::int32_t& rHighest = mHighestKeys[getTableName<T>()];
      rHighest = std::max(rHighest, rRow.ID_PK);
    }
    return true;
  }

  template <typename T>
  std::int32_t freeKey() {
    std::int32_t lKey = -1;
    T lProbe;
    if (HasGenerator<T>::value) {
      // The generator can lag behind rows stored with their old keys, so it is drawn again until a
      // key is free.
      do {
        mEngine.generateId(getTableName<T>() + L"_PK_GEN", lKey);
        lProbe = T(lKey);
      } while (mEngine.retrieveById(lProbe));
      return lKey;
    }
    std::vector<T> lRows;
    mEngine.retrieveAll(lRows);
    // Starting from 0, an empty table gives key 1 and a table whose highest key is 4 gives 5.
    lKey = 0;
    for (const T& rRow : lRows) lKey = std::max(lKey, rRow.ID_PK);
    do lProbe = T(++lKey);
    while (mEngine.retrieveById(lProbe));
    return lKey;
  }

  // The generators past every key stored.
  void advanceGenerators() {
    // Without this step a later insert could draw a key that a carried row already has. With a
    // highest key of 12 and a generator counting by ones that gives 10 next, the loop draws 10, 11
    // and 12 and stops, so the next key drawn is 13. At least one key is used up per table.
    for (const auto& rEntry : mHighestKeys) {
      std::int32_t lKey = -1;
      do mEngine.generateId(rEntry.first + L"_PK_GEN", lKey);
      while (lKey < rEntry.second);
    }
  }

  // The key in the imported database of the old model pKey.
  std::int32_t model(std::int32_t pKey) {
    // A negative key means no reference and is passed through unchanged.
    if (pKey < 0) return pKey;
    const auto lKnown = mModels.find(pKey);
    if (lKnown != mModels.end()) return lKnown->second;
    // The map entry is created first and filled by whichever return is taken. The reference stays
    // valid during the nested copies, since a std::map does not move its elements.
    std::int32_t& rKey = mModels[pKey];
    const ModelTuple* lOld = findRow(mHistory.mModels, pKey);
    if (!lOld) return rKey = -1;  // a reference that led nowhere already
    ModelTuple lSame(pKey);
    // The key alone is not enough, because the imported database may use it for another model. If
    // old model 7 is "A" and the imported one has 7 as "B" and 12 as "A", the first test fails on
    // the name and the second gives 12. A model matched either way keeps its imported tests and
    // images; nothing of the old one is copied.
    if (mEngine.retrieveById(lSame) && lSame.NAME == lOld->NAME) return rKey = pKey;
    ModelTuple lNamed;
    lNamed.NAME = lOld->NAME;
    if (mEngine.retrieveByValue(lNamed)) return rKey = lNamed.ID_PK;
    ModelTuple lCopy = *lOld;
    // The references are resolved before the model is stored, because the new keys are known only
    // after the rows they point to have been placed.
    lCopy.MANUFACTURER_FK = named(mHistory.mManufacturers, lOld->MANUFACTURER_FK);
    lCopy.FAMILY_FK = named(mHistory.mFamilies, lOld->FAMILY_FK);
    lCopy.MACHINE_PATH_FK = named(mHistory.mFactoryPaths, lOld->MACHINE_PATH_FK);
    lCopy.TEST_LIST_FK = testList(lOld->TEST_LIST_FK);
    lCopy.IMAGE_LIST_FK = imageList(lOld->IMAGE_LIST_FK);
    place(lCopy);
    ++mCopiedModels;
    return rKey = lCopy.ID_PK;
  }

  // A report's instance: its carried key; none when the report named no
  // instance of the old database.
  std::int32_t instance(std::int32_t pKey) const {
    // Only instances stored by placeInstance are in the map, so all instances must be placed
    // before the first report is.
    const auto lKnown = mInstances.find(pKey);
    return lKnown == mInstances.end() ? -1 : lKnown->second;
  }

  bool placeInstance(MachineInstanceTuple& rInstance) {
    // The old key is saved first because place may replace it in the row.
    const std::int32_t lOld = rInstance.ID_PK;
    rInstance.MACHINE_FK = model(rInstance.MACHINE_FK);
    if (!place(rInstance)) return false;
    mInstances[lOld] = rInstance.ID_PK;
    return true;
  }

  // Only the first refusal is kept for the message. The flag is not reset, so nested copies may
  // run on after a failure; carryInspectionHistory tests it between rows and at the end.
  void refused(const std::wstring& pTable, const std::string& pName) {
    if (!mFailed) {
      mFailure.mTable = pTable;
      mFailure.mName = pName;
    }
    mFailed = true;
  }

  bool failed() const { return mFailed; }
  const CarryFailure& failure() const { return mFailure; }
  std::size_t copiedModels() const { return mCopiedModels; }

 private:
  // A manufacturer, family or factory path: the imported one of that name,
  // else a copy.
  template <typename T>
  std::int32_t named(const std::vector<T>& pRows, std::int32_t pKey) {
    // No map is needed here: a copy placed earlier is found again by its name, and old rows that
    // share a name end up as one.
    if (pKey < 0) return pKey;
    const T* lOld = findRow(pRows, pKey);
    if (!lOld) return -1;
    T lNamed;
    lNamed.NAME = lOld->NAME;
    if (mEngine.retrieveByValue(lNamed)) return lNamed.ID_PK;
    T lCopy = *lOld;
    place(lCopy);
    return lCopy.ID_PK;
  }

  // A list row copied, or a new one for members whose list row is missing.
  template <typename T>
  std::int32_t list(const std::vector<T>& pRows, std::int32_t pKey, std::map<std::int32_t, std::int32_t>& rKeys,
                    bool& rNew) {
    // The flag tells the caller whether to copy the members too. It is true only on the first
    // visit to a list, so a list shared by several owners is copied once and its members are not
    // doubled.
    rNew = false;
    if (pKey < 0) return pKey;
    const auto lKnown = rKeys.find(pKey);
    if (lKnown != rKeys.end()) return lKnown->second;
    const T* lOld = findRow(pRows, pKey);
    // For a missing list row a new one is made with the old key, so that members still pointing to
    // it keep their grouping.
    T lCopy = lOld ? *lOld : T(pKey);
    place(lCopy);
    rNew = true;
    return rKeys[pKey] = lCopy.ID_PK;
  }

  std::int32_t testList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mTestLists, pKey, mTestLists, lNew);
    if (!lNew) return lKey;
    // Each test is a copy, as the history is const. Its list key comes from the row placed above,
    // and its pictures and measures are placed before the test that refers to them.
    for (TestTuple lTest : mHistory.mTests) {
      if (lTest.TEST_LIST_FK != pKey) continue;
      lTest.TEST_LIST_FK = lKey;
      lTest.MACHINE_IMAGE_FK = image(lTest.MACHINE_IMAGE_FK);
      lTest.IMAGE_DETAIL_FK = image(lTest.IMAGE_DETAIL_FK);
      lTest.MEASURE_LIST_FK = measureList(lTest.MEASURE_LIST_FK);
      place(lTest);
    }
    return lKey;
  }

  std::int32_t measureList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mMeasureLists, pKey, mMeasureLists, lNew);
    if (!lNew) return lKey;
    // Measures are selected by the old list key and then moved to the new one; comparing after the
    // rewrite would miss those whose list got another key.
    for (MeasureTuple lMeasure : mHistory.mMeasures) {
      if (lMeasure.MEASURE_LIST_FK != pKey) continue;
      lMeasure.MEASURE_LIST_FK = lKey;
      lMeasure.PARAMETER_FK = parameter(lMeasure.PARAMETER_FK);
      lMeasure.THRESHOLD_LIST_FK = thresholdList(lMeasure.THRESHOLD_LIST_FK);
      place(lMeasure);
    }
    return lKey;
  }

  std::int32_t parameter(std::int32_t pKey) {
    if (pKey < 0) return pKey;
    const auto lKnown = mParameters.find(pKey);
    if (lKnown != mParameters.end()) return lKnown->second;
    const ParameterTuple* lOld = findRow(mHistory.mParameters, pKey);
    // The missing row is remembered as -1 as well, so that the search is not repeated.
    if (!lOld) return mParameters[pKey] = -1;  // the defaults, as before
    ParameterTuple lCopy = *lOld;
    place(lCopy);
    return mParameters[pKey] = lCopy.ID_PK;
  }

  std::int32_t thresholdList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mThresholdLists, pKey, mThresholdLists, lNew);
    if (!lNew) return lKey;
    for (ThresholdTuple lThreshold : mHistory.mThresholds) {
      if (lThreshold.THRESHOLD_LIST_FK != pKey) continue;
      lThreshold.THRESHOLD_LIST_FK = lKey;
      place(lThreshold);
    }
    return lKey;
  }

  std::int32_t imageList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mImageLists, pKey, mImageLists, lNew);
    if (!lNew) return lKey;
    for (ImageTuple lImage : mHistory.mImages) {
      if (lImage.IMAGE_LIST_FK != pKey) continue;
      // The pair of old and new key is recorded for every picture of the list, which lets image()
      // translate a test's reference without storing the picture twice.
      const std::int32_t lOld = lImage.ID_PK;
      lImage.IMAGE_LIST_FK = lKey;
      place(lImage);
      mImages[lOld] = lImage.ID_PK;
    }
    return lKey;
  }

  // A picture with the whole list it belongs to.
  std::int32_t image(std::int32_t pKey) {
    if (pKey < 0) return pKey;
    auto lKnown = mImages.find(pKey);
    if (lKnown != mImages.end()) return lKnown->second;
    const ImageTuple* lOld = findRow(mHistory.mImages, pKey);
    if (!lOld) return mImages[pKey] = -1;
    // Copying the list fills mImages for all its pictures, this one included, so the second lookup
    // normally answers. A picture that belongs to no list is copied alone below.
    if (lOld->IMAGE_LIST_FK >= 0) {
      imageList(lOld->IMAGE_LIST_FK);
      lKnown = mImages.find(pKey);
      if (lKnown != mImages.end()) return lKnown->second;
    }
    ImageTuple lCopy = *lOld;
    place(lCopy);
    return mImages[pKey] = lCopy.ID_PK;
  }

  QueryEngine& mEngine;
  const InspectionHistory& mHistory;
  // Highest stored key per table name, for tables with a generator only.
  std::map<std::wstring, std::int32_t> mHighestKeys;
  // Each map leads from a key in the old database to the key in the imported one; -1 marks a row
  // that was not found.
  std::map<std::int32_t, std::int32_t> mModels, mInstances, mTestLists, mMeasureLists, mParameters, mThresholdLists,
      mImageLists, mImages;
  std::size_t mCopiedModels = 0;
  bool mFailed = false;
  CarryFailure mFailure;
};

}  // namespace

// Reading stops at the first table that fails, and the history then holds only the tables read so
// far, so it must not be used when the result is false. Must run while the engine still has the
// old database attached.
bool readInspectionHistory(QueryEngine& rEngine, InspectionHistory& rHistory) {
  AutoTransaction lTransaction;
  return rEngine.retrieveAll(rHistory.mInstances) && rEngine.retrieveAll(rHistory.mReports) &&
         rEngine.retrieveAll(rHistory.mModels) && rEngine.retrieveAll(rHistory.mFactoryPaths) &&
         rEngine.retrieveAll(rHistory.mManufacturers) && rEngine.retrieveAll(rHistory.mFamilies) &&
         rEngine.retrieveAll(rHistory.mTestLists) && rEngine.retrieveAll(rHistory.mTests) &&
         rEngine.retrieveAll(rHistory.mMeasureLists) && rEngine.retrieveAll(rHistory.mMeasures) &&
         rEngine.retrieveAll(rHistory.mParameters) && rEngine.retrieveAll(rHistory.mThresholdLists) &&
         rEngine.retrieveAll(rHistory.mThresholds) && rEngine.retrieveAll(rHistory.mImageLists) &&
         rEngine.retrieveAll(rHistory.mImages);
}

// Returns true only after the commit, and the counts are filled in just then; on failure they stay
// at zero. A refused row is reported with table and name, a database exception with its error
// text.
bool carryInspectionHistory(QueryEngine& rEngine, const InspectionHistory& pHistory, HistoryCount& rCount,
                            CarryFailure* pFailure) {
  rCount = HistoryCount();
  if (pFailure) *pFailure = CarryFailure();
  rEngine.pushTransaction();
  // The depth is taken after the push, so it includes the transaction opened here.
  const std::size_t lDepth = rEngine.getTransactionCount();
  try {
    HistoryWriter lWriter(rEngine, pHistory);
    // After a refusal the remaining instances are passed over, and the loop below ends before
    // storing a report.
    for (MachineInstanceTuple lInstance : pHistory.mInstances)
      if (!lWriter.failed()) lWriter.placeInstance(lInstance);
    for (TestReportTuple lReport : pHistory.mReports) {
      if (lWriter.failed()) break;
      lReport.MACHINE_INSTANCE_FK = lWriter.instance(lReport.MACHINE_INSTANCE_FK);
      lWriter.place(lReport);
    }
    if (lWriter.failed()) {
      KVO_LOG(10, L"Error: the inspection history could not be carried over (" << lWriter.failure().mTable
                                                                               << L" refused a row); nothing was written.");
      if (pFailure) *pFailure = lWriter.failure();
      rEngine.popRollbackTransaction();
      return false;
    }
    // Comes after the last row, when the highest keys are final.
    lWriter.advanceGenerators();
    rEngine.popCommitTransaction();
    rCount.mInstances = pHistory.mInstances.size();
    rCount.mReports = pHistory.mReports.size();
    rCount.mModels = lWriter.copiedModels();
    return true;
  } catch (const IBPP::Exception& e) {
    KVO_LOG(10, L"Error: the inspection history could not be carried over: " << toUnicode(e.what()));
    if (pFailure) pFailure->mError = e.ErrorMessage();
    // The exception may also come from the commit, when the transaction may already be off the
    // stack. Comparing depths avoids rolling back one that belongs to the caller.
    if (rEngine.getTransactionCount() == lDepth) rEngine.popRollbackTransaction();
    return false;
  }
}

namespace {

// Reads no row: fails when the table or one of its columns is missing.
template <typename T>
bool hasTable(QueryEngine& rEngine) {
  std::vector<T> lNone;
  return rEngine.retrieveAllByCondition(lNone, L"ID_PK", -1);
}

}  // namespace

// Returns the name of the first table in the list that cannot be read, or an empty string when all
// can. The list also covers signals and axes, which the history does not carry.
std::wstring findMissingTable(QueryEngine& rEngine) {
  AutoTransaction lTransaction;
  typedef bool (*Check)(QueryEngine&);
  // Each entry pairs a check made for one row type with that type's table name, so a new table
  // needs one more line here.
  const std::pair<Check, std::wstring> lTables[] = {
      {&hasTable<ModelTuple>, getTableName<ModelTuple>()},
      {&hasTable<TestTuple>, getTableName<TestTuple>()},
      {&hasTable<MeasureTuple>, getTableName<MeasureTuple>()},
      {&hasTable<ThresholdTuple>, getTableName<ThresholdTuple>()},
      {&hasTable<ParameterTuple>, getTableName<ParameterTuple>()},
      {&hasTable<ImageTuple>, getTableName<ImageTuple>()},
      {&hasTable<FactoryPathTuple>, getTableName<FactoryPathTuple>()},
      {&hasTable<FamilyTuple>, getTableName<FamilyTuple>()},
      {&hasTable<ManufacturerTuple>, getTableName<ManufacturerTuple>()},
      {&hasTable<TestListTuple>, getTableName<TestListTuple>()},
      {&hasTable<MeasureListTuple>, getTableName<MeasureListTuple>()},
      {&hasTable<ImageListTuple>, getTableName<ImageListTuple>()},
      {&hasTable<ThresholdListTuple>, getTableName<ThresholdListTuple>()},
      {&hasTable<SignalTuple>, getTableName<SignalTuple>()},
      {&hasTable<AxisTuple>, getTableName<AxisTuple>()},
      {&hasTable<MachineInstanceTuple>, getTableName<MachineInstanceTuple>()},
      {&hasTable<TestReportTuple>, getTableName<TestReportTuple>()}};
  for (const auto& rTable : lTables)
    if (!rTable.first(rEngine)) return rTable.second;
  return std::wstring();
}

}  // namespace kvo
