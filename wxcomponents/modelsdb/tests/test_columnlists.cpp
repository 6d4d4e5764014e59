// Every table's column list, name by name in its fixed order with the kind
// each row reader fetches, as databases written by earlier versions of both
// programs hold them; the two inspection tables included.
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "NAME:kind" per column; the inspection tables' own-typed columns as
// "custom".
template <typename T>
std::wstring listOf() {
  // Indexed by the numeric value of a column's mKind, so these names must stand in the order of
  // the kind's enumerators. A sixth kind would need a sixth name, or the lookup below reads past
  // the array.
  static const wchar_t* const sKinds[] = {L"integer", L"float", L"text", L"blob", L"custom"};
  std::wstring lList = getTableName<T>() + L":";
  for (unsigned i = 0; i < getColumnsCount<T>(); ++i) {
    // The first column follows the colon with a space and later ones with a comma, as in "SIGNALS:
    // ID_PK/integer, NAME/text".
    lList += (i ? L", " : L" ") + getColumn<T>(i) + L"/" +
             sKinds[static_cast<int>(TupleSchema<T>::sColumns[i].mKind)];
  }
  return lList;
}

}  // namespace

// Compares one string per table, so a moved, renamed, added or dropped column fails, and so does a
// changed kind. Odd spellings such as CORRETTINGACTION are part of the expected names and must
// stay as they are.
TEST(ColumnLists, EveryTableInItsFixedOrder) {
  const std::pair<std::wstring, const wchar_t*> sLists[] = {
      {listOf<ModelTuple>(),
       L"MACHINES: NAME/text, ID_PK/integer, TEST_LIST_FK/integer, MACHINE_PATH_FK/integer, IMAGE_LIST_FK/integer, "
       L"MANUFACTURER_FK/integer, FAMILY_FK/integer, MACHINE_LIST_FK/integer"},
      {listOf<TestTuple>(),
       L"TESTS: MACHINE_IMAGE_FK/integer, OPERATION_INSTRUCTIONS/text, MEASURE_LIST_FK/integer, "
       L"IMAGE_DETAIL_FK/integer, IMAGE_COORDINATES/text, NAME/text, ID_PK/integer, TEST_LIST_FK/integer"},
      {listOf<MeasureTuple>(),
       L"MEASUREMENTS: SIGNAL_FK/integer, DURATION/float, ID_PK/integer, MEASURE_LIST_FK/integer, NAME/text, "
       L"PARAMETER_FK/integer, AXIS_FK/integer, THRESHOLD_LIST_FK/integer"},
      {listOf<ThresholdTuple>(),
       L"THRESHOLDS: TYPE_FK/integer, MESSAGE/text, LIMIT/float, ID_PK/integer, NAME/text, FREQMIN/float, "
       L"FREQMAX/float, CORRETTINGACTION/text, THRESHOLD_LIST_FK/integer"},
      {listOf<ParameterTuple>(),
       L"PARAMETERS: ID_PK/integer, NAME/text, FFTPOINTS/integer, FREQXMAX/float, FREQXMIN/float, FREQYMAX/float, "
       L"FREQYMIN/float, DBREFLEVEL/float, YSCALETYPE_FK/integer, FREQXMEASUREUNIT_FK/integer, "
       L"LASTSPECTRUMWEIGHT/integer, PEAKMODE_FK/integer, FILTERLP/float, FILTERHP/float, XSCALE/float, "
       L"YSCALE/float"},
      {listOf<ImageTuple>(), L"IMAGES: NAME/text, ID_PK/integer, IMAGE_RAW/blob, IMAGE_LIST_FK/integer"},
      {listOf<FactoryPathTuple>(), L"FACTORY_PATHS: NAME/text, ID_PK/integer, MACHINE_LIST_FK/integer"},
      {listOf<FamilyTuple>(), L"MACHINE_FAMILIES: NAME/text, ID_PK/integer"},
      {listOf<ManufacturerTuple>(), L"MANUFACTURERS: NAME/text, ID_PK/integer"},
      {listOf<TestListTuple>(), L"TEST_LISTS: NAME/text, ID_PK/integer"},
      {listOf<MeasureListTuple>(), L"MEASUREMENT_LISTS: NAME/text, ID_PK/integer"},
      {listOf<ImageListTuple>(), L"IMAGE_LISTS: NAME/text, ID_PK/integer"},
      {listOf<ThresholdListTuple>(), L"THRESHOLD_LISTS: NAME/text, ID_PK/integer"},
      {listOf<SignalTuple>(), L"SIGNALS: ID_PK/integer, NAME/text"},
      {listOf<AxisTuple>(), L"AXES: ID_PK/integer, NAME/text"},
      {listOf<MachineInstanceTuple>(),
       L"MACHINE_INSTANCES: NAME/text, ID_PK/integer, MACHINE_FK/integer, SERIAL_NUMBER/text, LOCATION/text"},
      {listOf<TestReportTuple>(),
       L"TEST_REPORTS: ID_PK/integer, NAME/text, REPORT_DATE/custom, MACHINE_INSTANCE_FK/integer, "
       L"REPORT_STRING/custom"},
  };
  // A mismatch does not stop the loop, so one run reports each table that differs.
  for (const auto& rList : sLists) EXPECT_EQ(rList.first, rList.second);
}

// Renders a record made from nothing but its key into SQL literals, column by column. The expected
// values stand in the column order of PARAMETERS: the third, 16384, is FFTPOINTS and the eighth,
// 0.001, is DBREFLEVEL.
TEST(ColumnLists, NewParameterRecordCarriesTheListedDefaults) {
  const ParameterTuple lNew(5);
  std::vector<std::wstring> lLiterals;
  for (unsigned i = 0; i < getColumnsCount<ParameterTuple>(); ++i) {
    // A fresh string per column, so a column that writes nothing shows up as an empty literal and
    // not as its neighbour's value.
    std::wstring lLiteral;
    lNew.retrieveValue(i, lLiteral);
    lLiterals.push_back(lLiteral);
  }
  // The leading 5 is the key given to the constructor, and the empty name becomes a quoted empty
  // text. The -1 of FILTERLP and FILTERHP stays a number, while an unset foreign key such as
  // MACHINE_FK is rendered as NULL.
  EXPECT_EQ(lLiterals, (std::vector<std::wstring>{L"5", L"''", L"16384", L"2500", L"0", L"5", L"0", L"0.001", L"0",
                                                  L"1", L"1", L"2", L"-1", L"-1", L"50", L"4"}));
}
