#include "galdrun/tormidahistory.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include <algorithm>
#include <map>
#include <string>

namespace kvo {

namespace {

template <typename T>
const T* findRow(const std::vector<T>& pRows, std::int32_t pKey) {
  for (const T& rRow : pRows)
    if (rRow.ID_PK == pKey) return &rRow;
  return nullptr;
}

// Writes the rows into the imported database and remembers the keys they got.
class HistoryWriter {
 public:
  HistoryWriter(QueryEngine& rEngine, const InspectionHistory& pHistory) : mEngine(rEngine), mHistory(pHistory) {}

  // Stores the row with its key when that is free, else with the first free
  // key of the table's generator.
  template <typename T>
  bool place(T& rRow) {
    T lProbe(rRow.ID_PK);
    if (rRow.ID_PK < 0 || mEngine.retrieveById(lProbe)) {
      std::int32_t lKey = -1;
      do {
        mEngine.generateId(getTableName<T>() + L"_PK_GEN", lKey);
        lProbe = T(lKey);
      } while (mEngine.retrieveById(lProbe));
      rRow.ID_PK = lKey;
    }
    if (!mEngine.insert(rRow)) return false;
    std::int32_t& rHighest = mHighestKeys[getTableName<T>()];
    rHighest = std::max(rHighest, rRow.ID_PK);
    return true;
  }

  // The generators past every key stored.
  void advanceGenerators() {
    for (const auto& rEntry : mHighestKeys) {
      std::int32_t lKey = -1;
      do mEngine.generateId(rEntry.first + L"_PK_GEN", lKey);
      while (lKey < rEntry.second);
    }
  }

  // The key in the imported database of the old model pKey.
  std::int32_t model(std::int32_t pKey) {
    const auto lKnown = mModels.find(pKey);
    if (lKnown != mModels.end()) return lKnown->second;
    std::int32_t& rKey = mModels[pKey];
    rKey = pKey;
    const ModelTuple* lOld = findRow(mHistory.mModels, pKey);
    if (!lOld) return rKey;  // a reference that led nowhere already
    ModelTuple lSame(pKey);
    if (mEngine.retrieveById(lSame) && lSame.NAME == lOld->NAME) return rKey;
    ModelTuple lNamed;
    lNamed.NAME = lOld->NAME;
    if (mEngine.retrieveByValue(lNamed)) return rKey = lNamed.ID_PK;
    ModelTuple lCopy = *lOld;
    lCopy.MANUFACTURER_FK = named(mHistory.mManufacturers, lOld->MANUFACTURER_FK);
    lCopy.FAMILY_FK = named(mHistory.mFamilies, lOld->FAMILY_FK);
    lCopy.TEST_LIST_FK = testList(lOld->TEST_LIST_FK);
    lCopy.IMAGE_LIST_FK = imageList(lOld->IMAGE_LIST_FK);
    FactoryPathTuple lPath(lOld->MACHINE_PATH_FK);
    if (lOld->MACHINE_PATH_FK >= 0 && !mEngine.retrieveById(lPath)) lCopy.MACHINE_PATH_FK = -1;
    if (!place(lCopy)) mFailed = true;
    ++mCopiedModels;
    return rKey = lCopy.ID_PK;
  }

  bool failed() const { return mFailed; }
  std::size_t copiedModels() const { return mCopiedModels; }

 private:
  // A manufacturer or family: the imported one of that name, else a copy.
  template <typename T>
  std::int32_t named(const std::vector<T>& pRows, std::int32_t pKey) {
    const T* lOld = findRow(pRows, pKey);
    if (!lOld) return pKey;
    T lNamed;
    lNamed.NAME = lOld->NAME;
    if (mEngine.retrieveByValue(lNamed)) return lNamed.ID_PK;
    T lCopy = *lOld;
    if (!place(lCopy)) mFailed = true;
    return lCopy.ID_PK;
  }

  // A list row copied, or a new one for members whose list row is missing.
  template <typename T>
  std::int32_t list(const std::vector<T>& pRows, std::int32_t pKey, std::map<std::int32_t, std::int32_t>& rKeys,
                    bool& rNew) {
    rNew = false;
    if (pKey < 0) return pKey;
    const auto lKnown = rKeys.find(pKey);
    if (lKnown != rKeys.end()) return lKnown->second;
    const T* lOld = findRow(pRows, pKey);
    T lCopy = lOld ? *lOld : T(pKey);
    if (!place(lCopy)) mFailed = true;
    rNew = true;
    return rKeys[pKey] = lCopy.ID_PK;
  }

  std::int32_t testList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mTestLists, pKey, mTestLists, lNew);
    if (!lNew) return lKey;
    for (TestTuple lTest : mHistory.mTests) {
      if (lTest.TEST_LIST_FK != pKey) continue;
      lTest.TEST_LIST_FK = lKey;
      lTest.MACHINE_IMAGE_FK = image(lTest.MACHINE_IMAGE_FK);
      lTest.IMAGE_DETAIL_FK = image(lTest.IMAGE_DETAIL_FK);
      lTest.MEASURE_LIST_FK = measureList(lTest.MEASURE_LIST_FK);
      if (!place(lTest)) mFailed = true;
    }
    return lKey;
  }

  std::int32_t measureList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mMeasureLists, pKey, mMeasureLists, lNew);
    if (!lNew) return lKey;
    for (MeasureTuple lMeasure : mHistory.mMeasures) {
      if (lMeasure.MEASURE_LIST_FK != pKey) continue;
      lMeasure.MEASURE_LIST_FK = lKey;
      lMeasure.PARAMETER_FK = parameter(lMeasure.PARAMETER_FK);
      lMeasure.THRESHOLD_LIST_FK = thresholdList(lMeasure.THRESHOLD_LIST_FK);
      if (!place(lMeasure)) mFailed = true;
    }
    return lKey;
  }

  std::int32_t parameter(std::int32_t pKey) {
    const auto lKnown = mParameters.find(pKey);
    if (lKnown != mParameters.end()) return lKnown->second;
    const ParameterTuple* lOld = findRow(mHistory.mParameters, pKey);
    if (!lOld) return pKey;  // the defaults, as before
    ParameterTuple lCopy = *lOld;
    if (!place(lCopy)) mFailed = true;
    return mParameters[pKey] = lCopy.ID_PK;
  }

  std::int32_t thresholdList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mThresholdLists, pKey, mThresholdLists, lNew);
    if (!lNew) return lKey;
    for (ThresholdTuple lThreshold : mHistory.mThresholds) {
      if (lThreshold.THRESHOLD_LIST_FK != pKey) continue;
      lThreshold.THRESHOLD_LIST_FK = lKey;
      if (!place(lThreshold)) mFailed = true;
    }
    return lKey;
  }

  std::int32_t imageList(std::int32_t pKey) {
    bool lNew = false;
    const std::int32_t lKey = list(mHistory.mImageLists, pKey, mImageLists, lNew);
    if (!lNew) return lKey;
    for (ImageTuple lImage : mHistory.mImages) {
      if (lImage.IMAGE_LIST_FK != pKey) continue;
      const std::int32_t lOld = lImage.ID_PK;
      lImage.IMAGE_LIST_FK = lKey;
      if (!place(lImage)) mFailed = true;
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
    if (!lOld) return pKey;
    if (lOld->IMAGE_LIST_FK >= 0) {
      imageList(lOld->IMAGE_LIST_FK);
      lKnown = mImages.find(pKey);
      if (lKnown != mImages.end()) return lKnown->second;
    }
    ImageTuple lCopy = *lOld;
    if (!place(lCopy)) mFailed = true;
    return mImages[pKey] = lCopy.ID_PK;
  }

  QueryEngine& mEngine;
  const InspectionHistory& mHistory;
  std::map<std::wstring, std::int32_t> mHighestKeys;
  std::map<std::int32_t, std::int32_t> mModels, mTestLists, mMeasureLists, mParameters, mThresholdLists, mImageLists,
      mImages;
  std::size_t mCopiedModels = 0;
  bool mFailed = false;
};

}  // namespace

bool readInspectionHistory(QueryEngine& rEngine, InspectionHistory& rHistory) {
  AutoTransaction lTransaction;
  return rEngine.retrieveAll(rHistory.mInstances) && rEngine.retrieveAll(rHistory.mReports) &&
         rEngine.retrieveAll(rHistory.mModels) && rEngine.retrieveAll(rHistory.mManufacturers) &&
         rEngine.retrieveAll(rHistory.mFamilies) && rEngine.retrieveAll(rHistory.mTestLists) &&
         rEngine.retrieveAll(rHistory.mTests) && rEngine.retrieveAll(rHistory.mMeasureLists) &&
         rEngine.retrieveAll(rHistory.mMeasures) && rEngine.retrieveAll(rHistory.mParameters) &&
         rEngine.retrieveAll(rHistory.mThresholdLists) && rEngine.retrieveAll(rHistory.mThresholds) &&
         rEngine.retrieveAll(rHistory.mImageLists) && rEngine.retrieveAll(rHistory.mImages);
}

bool carryInspectionHistory(QueryEngine& rEngine, const InspectionHistory& pHistory, HistoryCount& rCount) {
  rCount = HistoryCount();
  rEngine.pushTransaction();
  const std::size_t lDepth = rEngine.getTransactionCount();
  try {
    HistoryWriter lWriter(rEngine, pHistory);
    bool lStored = true;
    std::map<std::int32_t, std::int32_t> lInstanceKeys;
    for (MachineInstanceTuple lInstance : pHistory.mInstances) {
      const std::int32_t lOld = lInstance.ID_PK;
      lInstance.MACHINE_FK = lWriter.model(lInstance.MACHINE_FK);
      lStored = lStored && lWriter.place(lInstance);
      lInstanceKeys[lOld] = lInstance.ID_PK;
    }
    for (TestReportTuple lReport : pHistory.mReports) {
      const auto lInstance = lInstanceKeys.find(lReport.MACHINE_INSTANCE_FK);
      if (lInstance != lInstanceKeys.end()) lReport.MACHINE_INSTANCE_FK = lInstance->second;
      lStored = lStored && lWriter.place(lReport);
    }
    if (!lStored || lWriter.failed()) {
      KVO_LOG(10, L"Error: the inspection history could not be carried over; nothing was written.");
      rEngine.popRollbackTransaction();
      return false;
    }
    lWriter.advanceGenerators();
    rEngine.popCommitTransaction();
    rCount.mInstances = pHistory.mInstances.size();
    rCount.mReports = pHistory.mReports.size();
    rCount.mModels = lWriter.copiedModels();
    return true;
  } catch (const IBPP::Exception& e) {
    KVO_LOG(10, L"Error: the inspection history could not be carried over: " << toUnicode(e.what()));
    if (rEngine.getTransactionCount() == lDepth) rEngine.popRollbackTransaction();
    return false;
  }
}

}  // namespace kvo
