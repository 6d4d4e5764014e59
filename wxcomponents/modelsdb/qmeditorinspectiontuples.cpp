// SQL values, reader and binder of the inspection tables, and the query
// operations of the inspection program.
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include "wxcomponents/modelsdb/qmeditorlog.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <stdexcept>

// columnLiteral is called inside the assertion's condition and fills rValue there, so the macro
// has to evaluate its condition in every build. A false result means that pIndex names no column.
void MachineInstanceTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "MachineInstanceTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

void TestReportTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "TestReportTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

// The ten-thousandths are read because GetTime delivers them, then dropped: 14:05:09.2500 becomes
// 14:05:09. Boost dates begin with the year 1400, so an earlier year makes the date constructor
// throw.
boost::posix_time::ptime toPosixTime(const IBPP::Timestamp& pTimestamp) {
  int lYear = 0, lMonth = 0, lDay = 0;
  int lHours = 0, lMinutes = 0, lSeconds = 0, lTenThousandths = 0;
  pTimestamp.GetDate(lYear, lMonth, lDay);
  pTimestamp.GetTime(lHours, lMinutes, lSeconds, lTenThousandths);
  const boost::gregorian::date lDate(static_cast<unsigned short>(lYear), static_cast<unsigned short>(lMonth),
                                     static_cast<unsigned short>(lDay));
  return boost::posix_time::ptime(lDate, boost::posix_time::hours(lHours) + boost::posix_time::minutes(lMinutes) +
                                             boost::posix_time::seconds(lSeconds));
}

IBPP::Timestamp toTimestamp(const boost::posix_time::ptime& pTime) {
  // not_a_date_time and the two infinities have no year, month or day to store.
  if (pTime.is_special()) throw std::out_of_range("the report date is not a date and time");
  const boost::gregorian::date::ymd_type lDate = pTime.date().year_month_day();
  // The time of day is split from its microseconds. 14:05:09 is 50709000000: divided by 3600000000
  // it gives 14 hours, the 845 full minutes modulo 60 give 5, and the 50709 full seconds modulo 60
  // give 9. A fraction of a second is cut off, not rounded.
  const std::int64_t lMicroseconds = pTime.time_of_day().total_microseconds();
  const int lHours = static_cast<int>(lMicroseconds / 3600000000LL);
  const int lMinutes = static_cast<int>((lMicroseconds / 60000000LL) % 60);
  const int lSeconds = static_cast<int>((lMicroseconds / 1000000LL) % 60);
  return IBPP::Timestamp(lDate.year, lDate.month, lDate.day, lHours, lMinutes, lSeconds, 0);
}

namespace {

void bindReportDate(const TestReportTuple& pTuple, IBPP::Statement& rStatement, int pParameter) {
  rStatement->Set(pParameter, toTimestamp(pTuple.REPORT_DATE));
}

void bindReportString(const TestReportTuple& pTuple, IBPP::Statement& rStatement, int pParameter) {
  // 0x7FFFFFFF is the largest std::int32_t; a longer text would not survive the cast of its size
  // below.
  if (pTuple.REPORT_STRING.size() > 0x7FFFFFFFu)
    throw IBPP::LogicException("bindTestReportParameters", "the report exceeds 2 GB");
  IBPP::Blob lBlob;
  // The blob is created through the process-wide engine and written in full before it is bound to
  // the parameter.
  QueryEngine::getInstance().createBlob(lBlob);
  writeBlob(lBlob, reinterpret_cast<const unsigned char*>(pTuple.REPORT_STRING.data()),
            static_cast<std::int32_t>(pTuple.REPORT_STRING.size()));
  rStatement->Set(pParameter, lBlob);
}

}  // namespace

// Parameters count from 1 and the columns of bindColumn from 0, so 3 and 5 here are its columns 2
// and 4. The other parameters are left to the caller. The statement is a counted pointer, so the
// copy passed in binds on the caller's statement. A special REPORT_DATE throws before the blob is
// made.
void bindTestReportParameters(const TestReportTuple& pTuple, IBPP::Statement pStatement) {
  bindReportDate(pTuple, pStatement, 3);
  bindReportString(pTuple, pStatement, 5);
}

// Reads the current row by column names, so the order of the columns in the SELECT does not
// matter.
template <>
void readTuple<TestReportTuple>(TestReportTuple& rTuple, IBPP::Statement& rStatement) {
  rStatement->Get("ID_PK", rTuple.ID_PK);
  rStatement->Get("NAME", rTuple.NAME);
  IBPP::Timestamp lStamp;
  // Get returns true for NULL, in which case lStamp holds nothing to convert; the missing date
  // becomes not_a_date_time, a value toTimestamp refuses.
  if (rStatement->Get("REPORT_DATE", lStamp))
    rTuple.REPORT_DATE = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  else
    rTuple.REPORT_DATE = toPosixTime(lStamp);
  rStatement->Get("MACHINE_INSTANCE_FK", rTuple.MACHINE_INSTANCE_FK);
  IBPP::Blob lBlob;
  QueryEngine::getInstance().createBlob(lBlob);
  // Cleared before the NULL check, so a tuple used for several rows does not keep the text of the
  // row before.
  rTuple.REPORT_STRING.clear();
  if (rStatement->Get("REPORT_STRING", lBlob)) return;  // NULL: no report text
  // Opened only to ask for the size in bytes, and closed again before readBlob gets the blob.
  lBlob->Open();
  int lSize = 0;
  lBlob->Info(&lSize, nullptr, nullptr);
  lBlob->Close();
  rTuple.REPORT_STRING.resize(static_cast<std::size_t>(lSize));
  // lRoom goes in as the size of the buffer, and the text is cut afterwards to the value it then
  // holds. For an empty blob it is 0, and the address of element 0 is still valid, being that of
  // the string's terminator.
  std::int32_t lRoom = lSize;
  readBlob(lBlob, reinterpret_cast<unsigned char*>(&rTuple.REPORT_STRING[0]), lRoom);
  rTuple.REPORT_STRING.resize(static_cast<std::size_t>(lRoom));
}

template <>
void bindColumn<TestReportTuple>(const TestReportTuple& pTuple, unsigned pIndex, IBPP::Statement& rStatement,
                                 int pParameter) {
  // pIndex is the column's place in the table counted from 0, while pParameter is the place in the
  // statement and need not be related to it.
  switch (pIndex) {
    case 0:
      rStatement->Set(pParameter, pTuple.ID_PK);
      break;
    case 1:
      rStatement->Set(pParameter, pTuple.NAME);
      break;
    case 2:
      bindReportDate(pTuple, rStatement, pParameter);
      break;
    case 3:
      // The key -1 stands for no machine instance and is stored as NULL, not as a number.
      if (pTuple.MACHINE_INSTANCE_FK == -1)
        rStatement->SetNull(pParameter);
      else
        rStatement->Set(pParameter, pTuple.MACHINE_INSTANCE_FK);
      break;
    case 4:
      bindReportString(pTuple, rStatement, pParameter);
      break;
    // An unknown column throws, since a parameter left unbound would only show up later, when the
    // statement runs.
    default:
      throw IBPP::LogicException("bindColumn", "column index out of range");
  }
}

// Explicit instantiations place the code of these operations in this object file, where other
// sources can link to it. They must stay below the readTuple and bindColumn specializations: a
// specialization has to be declared before the first use that would instantiate the general
// template.
template bool QueryEngine::retrieveById<ModelTuple>(ModelTuple&);
template bool QueryEngine::retrieveById<ManufacturerTuple>(ManufacturerTuple&);
template bool QueryEngine::retrieveById<FamilyTuple>(FamilyTuple&);
template bool QueryEngine::retrieveById<MachineInstanceTuple>(MachineInstanceTuple&);
template bool QueryEngine::retrieveById<TestTuple>(TestTuple&);
template bool QueryEngine::retrieveById<ImageTuple>(ImageTuple&);
template bool QueryEngine::retrieveById<SignalTuple>(SignalTuple&);
template bool QueryEngine::retrieveById<AxisTuple>(AxisTuple&);
template bool QueryEngine::retrieveById<ParameterTuple>(ParameterTuple&);
template bool QueryEngine::retrieveAllByCondition<ImageTuple>(std::vector<ImageTuple>&, const std::wstring&,
                                                              std::int32_t);
template bool QueryEngine::retrieveAllByCondition<MachineInstanceTuple>(std::vector<MachineInstanceTuple>&,
                                                                        const std::wstring&, std::int32_t);
template bool QueryEngine::retrieveAllByCondition<TestTuple>(std::vector<TestTuple>&, const std::wstring&,
                                                             std::int32_t);
template bool QueryEngine::retrieveAllByCondition<MeasureTuple>(std::vector<MeasureTuple>&, const std::wstring&,
                                                                std::int32_t);
template bool QueryEngine::retrieveAllByCondition<ThresholdTuple>(std::vector<ThresholdTuple>&, const std::wstring&,
                                                                  std::int32_t);
template bool QueryEngine::retrieveAll<ModelTuple>(std::vector<ModelTuple>&);
template bool QueryEngine::retrieveAll<TestReportTuple>(std::vector<TestReportTuple>&);
template bool QueryEngine::insert<MachineInstanceTuple>(MachineInstanceTuple&);
template bool QueryEngine::insert<TestReportTuple>(TestReportTuple&);
