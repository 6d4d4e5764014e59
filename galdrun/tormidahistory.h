// The inspection history that an import of the models database carries over:
// the machine instances and test reports of the replaced database, and the
// models those instances are of that the imported database lacks, with all
// they reference (manufacturer, family, tests, measures, parameters,
// thresholds, pictures and their lists).
//
//   kvo::InspectionHistory lHistory;
//   kvo::readInspectionHistory(rEngine, lHistory);      // the old database
//   rEngine.connect(lImportedCopy, lUser, lPassword);
//   kvo::HistoryCount lKept;
//   if (!kvo::carryInspectionHistory(rEngine, lHistory, lKept)) ...;  // nothing written
//
// A model of the imported database is the instance's model when it has the
// instance's key and name, else when it has the name; otherwise the old
// model is copied. Rows keep their keys where the imported database has no
// row with that key and get a key from the table's generator where it has;
// the references follow. The generators are moved past every kept key.
#pragma once

#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <cstddef>
#include <string>
#include <vector>

class QueryEngine;

namespace kvo {

struct InspectionHistory {
  std::vector<MachineInstanceTuple> mInstances;
  std::vector<TestReportTuple> mReports;
  // The rows the instances' models may need, whole tables.
  std::vector<ModelTuple> mModels;
  std::vector<FactoryPathTuple> mFactoryPaths;
  std::vector<ManufacturerTuple> mManufacturers;
  std::vector<FamilyTuple> mFamilies;
  std::vector<TestListTuple> mTestLists;
  std::vector<TestTuple> mTests;
  std::vector<MeasureListTuple> mMeasureLists;
  std::vector<MeasureTuple> mMeasures;
  std::vector<ParameterTuple> mParameters;
  std::vector<ThresholdListTuple> mThresholdLists;
  std::vector<ThresholdTuple> mThresholds;
  std::vector<ImageListTuple> mImageLists;
  std::vector<ImageTuple> mImages;
};

struct HistoryCount {
  std::size_t mInstances = 0;
  std::size_t mReports = 0;
  std::size_t mModels = 0;  // models copied with their tests
};

// What stopped a carry: the table and the name of the first row the
// database refused, or the engine's error.
struct CarryFailure {
  std::wstring mTable;
  std::string mName;
  std::string mError;
};

// Reads the history of the engine's database in a transaction of its own;
// false when a read failed.
bool readInspectionHistory(QueryEngine& rEngine, InspectionHistory& rHistory);
// Writes the history into the engine's database in one transaction: true
// when it was committed, false (rolled back, rCount left zero, pFailure
// filled) otherwise.
bool carryInspectionHistory(QueryEngine& rEngine, const InspectionHistory& pHistory, HistoryCount& rCount,
                            CarryFailure* pFailure = nullptr);
// The first table the programs read that the engine's database lacks, or
// reads without a column they need, in a transaction of its own; empty when
// every table is there.
std::wstring findMissingTable(QueryEngine& rEngine);

}  // namespace kvo
