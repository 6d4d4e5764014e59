// Row records of the two tables only the inspection program uses,
// MACHINE_INSTANCES and TEST_REPORTS, built like those of qmeditortuples.h,
// and the query-engine operations the inspection program runs on the models
// database (instantiated once, in the .cpp).
//
//   AutoTransaction lTransaction;                 // one per handler
//   QueryEngine& rEngine = QueryEngine::getInstance();
//   MachineInstanceTuple lInstance;               // key -1: from MACHINE_INSTANCES_PK_GEN
//   lInstance.MACHINE_FK = lModel.ID_PK;
//   lInstance.SERIAL_NUMBER = kvo::toANSI(lSerial);
//   rEngine.insert(lInstance);
//   std::vector<MachineInstanceTuple> lInstances;
//   rEngine.retrieveAllByCondition(lInstances, L"MACHINE_FK", lModel.ID_PK);
//
// TEST_REPORTS keeps the report's date as a TIMESTAMP (whole seconds) and its
// HTML as a binary blob; REPORT_STRING is a byte string (NUL and bytes above
// 127 included). The report's blob is made in the process-wide engine's
// current transaction, the one its statement runs in. Texts are UTF-8.
// GUI thread only.
#pragma once

#include "platform/ibpp/ibpp.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A machine that is inspected: an instance of a MACHINES model.
struct MachineInstanceTuple {
  explicit MachineInstanceTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  // The SQL literal of column pIndex; an index above 4 is logged and leaves
  // rValue as it was.
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::string NAME;
  std::int32_t MACHINE_FK = -1;
  std::string SERIAL_NUMBER;
  std::string LOCATION;
};

// The HTML report of a finished test of a machine instance.
struct TestReportTuple {
  explicit TestReportTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  // As MachineInstanceTuple::retrieveValue; REPORT_DATE and REPORT_STRING
  // are the marker "?".
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  boost::posix_time::ptime REPORT_DATE;  // not-a-date-time until set
  std::string NAME;
  std::int32_t MACHINE_INSTANCE_FK = -1;
  std::string REPORT_STRING;  // bytes
};

template <>
struct TupleSchema<MachineInstanceTuple> {
  typedef MachineInstanceTuple T;
  static constexpr const wchar_t* sTable = L"MACHINE_INSTANCES";
  static constexpr ColumnField<T> sColumns[] = {
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes), integerColumn<T>(L"ID_PK", &T::ID_PK),
      integerColumn<T>(L"MACHINE_FK", &T::MACHINE_FK),
      textColumn<T>(L"SERIAL_NUMBER", &T::SERIAL_NUMBER, qmeditor::sNameBytes),
      textColumn<T>(L"LOCATION", &T::LOCATION, qmeditor::sPathBytes)};
};

template <>
struct TupleSchema<TestReportTuple> {
  typedef TestReportTuple T;
  static constexpr const wchar_t* sTable = L"TEST_REPORTS";
  static constexpr ColumnField<T> sColumns[] = {
      integerColumn<T>(L"ID_PK", &T::ID_PK), textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      customColumn<T>(L"REPORT_DATE"), integerColumn<T>(L"MACHINE_INSTANCE_FK", &T::MACHINE_INSTANCE_FK),
      customColumn<T>(L"REPORT_STRING")};
};

// The date and time of a database timestamp, whole seconds (the
// ten-thousandths are dropped). A date outside the Gregorian range of
// boost::gregorian (years 1400 to 9999) throws its std::out_of_range.
boost::posix_time::ptime toPosixTime(const IBPP::Timestamp& pTimestamp);
// The timestamp of a date and time: hours, minutes and seconds of its time
// of day, fraction 0. Not-a-date-time and the infinities throw
// std::out_of_range.
IBPP::Timestamp toTimestamp(const boost::posix_time::ptime& pTime);

// Binds REPORT_DATE and REPORT_STRING of a prepared TEST_REPORTS insert whose
// five values are markers: the timestamp as parameter 3, the report's bytes
// as a new blob of the engine's current transaction as parameter 5.
void bindTestReportParameters(const TestReportTuple& pTuple, IBPP::Statement pStatement);

// TEST_REPORTS rows: a NULL REPORT_DATE reads as not-a-date-time, a NULL
// REPORT_STRING as the empty string; other NULL columns leave their field.
template <>
void readTuple<TestReportTuple>(TestReportTuple& rTuple, IBPP::Statement& rStatement);
template <>
void bindColumn<TestReportTuple>(const TestReportTuple& pTuple, unsigned pIndex, IBPP::Statement& rStatement,
                                 int pParameter);

// The operations of the inspection program. Conditions are a column and a
// key: IMAGES by IMAGE_LIST_FK, MACHINE_INSTANCES by MACHINE_FK, TESTS by
// TEST_LIST_FK, MEASUREMENTS by MEASURE_LIST_FK, THRESHOLDS by
// THRESHOLD_LIST_FK.
extern template bool QueryEngine::retrieveById<ModelTuple>(ModelTuple&);
extern template bool QueryEngine::retrieveById<ManufacturerTuple>(ManufacturerTuple&);
extern template bool QueryEngine::retrieveById<FamilyTuple>(FamilyTuple&);
extern template bool QueryEngine::retrieveById<MachineInstanceTuple>(MachineInstanceTuple&);
extern template bool QueryEngine::retrieveById<TestTuple>(TestTuple&);
extern template bool QueryEngine::retrieveById<ImageTuple>(ImageTuple&);
extern template bool QueryEngine::retrieveById<SignalTuple>(SignalTuple&);
extern template bool QueryEngine::retrieveById<AxisTuple>(AxisTuple&);
extern template bool QueryEngine::retrieveById<ParameterTuple>(ParameterTuple&);
extern template bool QueryEngine::retrieveAllByCondition<ImageTuple>(std::vector<ImageTuple>&, const std::wstring&,
                                                                     std::int32_t);
extern template bool QueryEngine::retrieveAllByCondition<MachineInstanceTuple>(std::vector<MachineInstanceTuple>&,
                                                                               const std::wstring&, std::int32_t);
extern template bool QueryEngine::retrieveAllByCondition<TestTuple>(std::vector<TestTuple>&, const std::wstring&,
                                                                    std::int32_t);
extern template bool QueryEngine::retrieveAllByCondition<MeasureTuple>(std::vector<MeasureTuple>&,
                                                                       const std::wstring&, std::int32_t);
extern template bool QueryEngine::retrieveAllByCondition<ThresholdTuple>(std::vector<ThresholdTuple>&,
                                                                         const std::wstring&, std::int32_t);
extern template bool QueryEngine::retrieveAll<ModelTuple>(std::vector<ModelTuple>&);
extern template bool QueryEngine::retrieveAll<TestReportTuple>(std::vector<TestReportTuple>&);
extern template bool QueryEngine::insert<MachineInstanceTuple>(MachineInstanceTuple&);
extern template bool QueryEngine::insert<TestReportTuple>(TestReportTuple&);
