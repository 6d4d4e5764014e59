// Row records of the models database, one plain value type per table, with
// each table's name and columns in their fixed order (the order of every
// select, insert and update), the row readers and the SQL values.
//
//   getTableName<ModelTuple> ()  -> L"MACHINES"
//   getColumn<ModelTuple> (1)    -> L"ID_PK"
//   readTuple (lModel, lStatement);           // the fetched row, by column name
//   lModel.retrieveValue (0, lLiteral);       // L"'Pump''s'": the SQL literal
//   bindColumn (lModel, 0, lStatement, 1);    // the value as parameter 1
//
// Texts are narrow (UTF-8) bytes as the database holds them, each column
// holding at most its byte limit (the VARCHAR length of qmeditordb.sql, whose
// texts are CHARACTER SET NONE: one byte a unit); integers are
// 32-bit with -1 for NULL; floats are single precision. A record made with no
// key has the key -1: not stored yet. Each table's columns are described once
// in its TupleSchema (name, kind, field), from which the accessors, the row
// reader and the binder work; the records' field order is their own.
// Records are values: copies own their texts and bytes. GUI thread only.
#pragma once

#include "platform/ibpp/ibpp.h"
#include "rizazureva/foundation/unicode.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// Custom: a column whose field has a type of its own (a timestamp, a text
// kept as a blob); its record specialises readTuple and bindColumn, and its
// literal is the marker "?".
enum class ColumnKind { Integer, Float, Text, Blob, Custom };

// The byte limits of the text columns: names and serial numbers, locations
// and file paths, messages and actions (and the hot-spot text), operator
// instructions.
namespace qmeditor {
constexpr std::size_t sNameBytes = 255;
constexpr std::size_t sPathBytes = 1024;
constexpr std::size_t sMessageBytes = 4000;
constexpr std::size_t sInstructionsBytes = 16000;
}  // namespace qmeditor

// One column of T's table: its name, its kind, the field that holds it and,
// for a text, the most bytes it stores (0 for other kinds).
template <typename T>
struct ColumnField {
  const wchar_t* mName;
  ColumnKind mKind;
  std::int32_t T::*mInteger;
  float T::*mFloat;
  std::string T::*mText;
  std::vector<unsigned char> T::*mBytes;
  std::size_t mLimit;
};

template <typename T>
constexpr ColumnField<T> integerColumn(const wchar_t* pName, std::int32_t T::*pField) {
  return {pName, ColumnKind::Integer, pField, nullptr, nullptr, nullptr, 0};
}
template <typename T>
constexpr ColumnField<T> floatColumn(const wchar_t* pName, float T::*pField) {
  return {pName, ColumnKind::Float, nullptr, pField, nullptr, nullptr, 0};
}
template <typename T>
constexpr ColumnField<T> textColumn(const wchar_t* pName, std::string T::*pField, std::size_t pLimit) {
  return {pName, ColumnKind::Text, nullptr, nullptr, pField, nullptr, pLimit};
}
template <typename T>
constexpr ColumnField<T> blobColumn(const wchar_t* pName, std::vector<unsigned char> T::*pField) {
  return {pName, ColumnKind::Blob, nullptr, nullptr, nullptr, pField, 0};
}

template <typename T>
constexpr ColumnField<T> customColumn(const wchar_t* pName) {
  return {pName, ColumnKind::Custom, nullptr, nullptr, nullptr, nullptr, 0};
}

// Specialised per record: sTable, the table name, and sColumns, its columns
// in the table's fixed order.
template <typename T>
struct TupleSchema;

struct ModelTuple {
  explicit ModelTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::int32_t TEST_LIST_FK = -1;
  std::int32_t MACHINE_PATH_FK = -1;
  std::int32_t IMAGE_LIST_FK = -1;
  std::int32_t MANUFACTURER_FK = -1;
  std::int32_t FAMILY_FK = -1;
  std::int32_t MACHINE_LIST_FK = -1;
  std::string NAME;
};

struct TestTuple {
  explicit TestTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::int32_t MACHINE_IMAGE_FK = -1;
  std::string OPERATION_INSTRUCTIONS;
  std::int32_t MEASURE_LIST_FK = -1;
  std::int32_t IMAGE_DETAIL_FK = -1;
  std::int32_t TEST_LIST_FK = -1;
  std::string IMAGE_COORDINATES;
  std::string NAME;
};

struct MeasureTuple {
  explicit MeasureTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::int32_t SIGNAL_FK = -1;
  float DURATION = 0;
  std::int32_t MEASURE_LIST_FK = -1;
  std::string NAME;
  std::int32_t AXIS_FK = -1;
  std::int32_t PARAMETER_FK = -1;
  std::int32_t THRESHOLD_LIST_FK = -1;
};

struct ThresholdTuple {
  explicit ThresholdTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::int32_t TYPE_FK = -1;
  std::int32_t THRESHOLD_LIST_FK = -1;
  std::string MESSAGE;
  float LIMIT = 0;
  std::string NAME;
  float FREQMIN = 0;
  float FREQMAX = 0;
  std::string CORRETTINGACTION;
};

// The view settings of a measure; the defaults are those of a new measure.
struct ParameterTuple {
  explicit ParameterTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::string NAME;
  std::int32_t FFTPOINTS = 16384;
  float FREQXMAX = 2500;
  float FREQXMIN = 0;
  float FREQYMAX = 5;
  float FREQYMIN = 0;
  float DBREFLEVEL = 0.001f;
  std::int32_t YSCALETYPE_FK = 0;
  std::int32_t FREQXMEASUREUNIT_FK = 1;
  std::int32_t LASTSPECTRUMWEIGHT = 1;
  std::int32_t PEAKMODE_FK = 2;
  float FILTERLP = -1;
  float FILTERHP = -1;
  float XSCALE = 50;
  float YSCALE = 4;
};

struct ImageTuple {
  explicit ImageTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}
  void retrieveValue(unsigned pIndex, std::wstring& rValue) const;

  std::int32_t ID_PK;
  std::vector<unsigned char> IMAGE_RAW;
  std::string NAME;
  std::int32_t IMAGE_LIST_FK = -1;
};

// Read only: no retrieveValue.
struct FactoryPathTuple {
  explicit FactoryPathTuple(std::int32_t pKey = -1) : ID_PK(pKey) {}

  std::int32_t ID_PK;
  std::string NAME;
  std::int32_t MACHINE_LIST_FK = -1;
};

// The two-column records: (NAME, ID_PK) lists the editor writes, and the
// read-only (ID_PK, NAME) choices SIGNALS and AXES.
#define QMEDITOR_NAME_KEY_TUPLE(Type)                               \
  struct Type {                                                    \
    explicit Type(std::int32_t pKey = -1) : ID_PK(pKey) {}         \
    void retrieveValue(unsigned pIndex, std::wstring& rValue) const; \
    std::int32_t ID_PK;                                            \
    std::string NAME;                                              \
  }
#define QMEDITOR_READ_ONLY_TUPLE(Type)                     \
  struct Type {                                           \
    explicit Type(std::int32_t pKey = -1) : ID_PK(pKey) {} \
    std::int32_t ID_PK;                                   \
    std::string NAME;                                     \
  }

QMEDITOR_NAME_KEY_TUPLE(FamilyTuple);
QMEDITOR_NAME_KEY_TUPLE(ManufacturerTuple);
QMEDITOR_NAME_KEY_TUPLE(TestListTuple);
QMEDITOR_NAME_KEY_TUPLE(MeasureListTuple);
QMEDITOR_NAME_KEY_TUPLE(ImageListTuple);
QMEDITOR_NAME_KEY_TUPLE(ThresholdListTuple);
QMEDITOR_READ_ONLY_TUPLE(SignalTuple);
QMEDITOR_READ_ONLY_TUPLE(AxisTuple);

#undef QMEDITOR_NAME_KEY_TUPLE
#undef QMEDITOR_READ_ONLY_TUPLE

// --- the tables

template <>
struct TupleSchema<ModelTuple> {
  typedef ModelTuple T;
  static constexpr const wchar_t* sTable = L"MACHINES";
  static constexpr ColumnField<T> sColumns[] = {
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      integerColumn<T>(L"TEST_LIST_FK", &T::TEST_LIST_FK),
      integerColumn<T>(L"MACHINE_PATH_FK", &T::MACHINE_PATH_FK),
      integerColumn<T>(L"IMAGE_LIST_FK", &T::IMAGE_LIST_FK),
      integerColumn<T>(L"MANUFACTURER_FK", &T::MANUFACTURER_FK),
      integerColumn<T>(L"FAMILY_FK", &T::FAMILY_FK),
      integerColumn<T>(L"MACHINE_LIST_FK", &T::MACHINE_LIST_FK)};
};

template <>
struct TupleSchema<TestTuple> {
  typedef TestTuple T;
  static constexpr const wchar_t* sTable = L"TESTS";
  static constexpr ColumnField<T> sColumns[] = {
      integerColumn<T>(L"MACHINE_IMAGE_FK", &T::MACHINE_IMAGE_FK),
      textColumn<T>(L"OPERATION_INSTRUCTIONS", &T::OPERATION_INSTRUCTIONS, qmeditor::sInstructionsBytes),
      integerColumn<T>(L"MEASURE_LIST_FK", &T::MEASURE_LIST_FK),
      integerColumn<T>(L"IMAGE_DETAIL_FK", &T::IMAGE_DETAIL_FK),
      textColumn<T>(L"IMAGE_COORDINATES", &T::IMAGE_COORDINATES, qmeditor::sMessageBytes),
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      integerColumn<T>(L"TEST_LIST_FK", &T::TEST_LIST_FK)};
};

template <>
struct TupleSchema<MeasureTuple> {
  typedef MeasureTuple T;
  static constexpr const wchar_t* sTable = L"MEASUREMENTS";
  static constexpr ColumnField<T> sColumns[] = {
      integerColumn<T>(L"SIGNAL_FK", &T::SIGNAL_FK),
      floatColumn<T>(L"DURATION", &T::DURATION),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      integerColumn<T>(L"MEASURE_LIST_FK", &T::MEASURE_LIST_FK),
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      integerColumn<T>(L"PARAMETER_FK", &T::PARAMETER_FK),
      integerColumn<T>(L"AXIS_FK", &T::AXIS_FK),
      integerColumn<T>(L"THRESHOLD_LIST_FK", &T::THRESHOLD_LIST_FK)};
};

template <>
struct TupleSchema<ThresholdTuple> {
  typedef ThresholdTuple T;
  static constexpr const wchar_t* sTable = L"THRESHOLDS";
  static constexpr ColumnField<T> sColumns[] = {
      integerColumn<T>(L"TYPE_FK", &T::TYPE_FK),
      textColumn<T>(L"MESSAGE", &T::MESSAGE, qmeditor::sMessageBytes),
      floatColumn<T>(L"LIMIT", &T::LIMIT),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      floatColumn<T>(L"FREQMIN", &T::FREQMIN),
      floatColumn<T>(L"FREQMAX", &T::FREQMAX),
      textColumn<T>(L"CORRETTINGACTION", &T::CORRETTINGACTION, qmeditor::sMessageBytes),
      integerColumn<T>(L"THRESHOLD_LIST_FK", &T::THRESHOLD_LIST_FK)};
};

template <>
struct TupleSchema<ParameterTuple> {
  typedef ParameterTuple T;
  static constexpr const wchar_t* sTable = L"PARAMETERS";
  static constexpr ColumnField<T> sColumns[] = {
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sNameBytes),
      integerColumn<T>(L"FFTPOINTS", &T::FFTPOINTS),
      floatColumn<T>(L"FREQXMAX", &T::FREQXMAX),
      floatColumn<T>(L"FREQXMIN", &T::FREQXMIN),
      floatColumn<T>(L"FREQYMAX", &T::FREQYMAX),
      floatColumn<T>(L"FREQYMIN", &T::FREQYMIN),
      floatColumn<T>(L"DBREFLEVEL", &T::DBREFLEVEL),
      integerColumn<T>(L"YSCALETYPE_FK", &T::YSCALETYPE_FK),
      integerColumn<T>(L"FREQXMEASUREUNIT_FK", &T::FREQXMEASUREUNIT_FK),
      integerColumn<T>(L"LASTSPECTRUMWEIGHT", &T::LASTSPECTRUMWEIGHT),
      integerColumn<T>(L"PEAKMODE_FK", &T::PEAKMODE_FK),
      floatColumn<T>(L"FILTERLP", &T::FILTERLP),
      floatColumn<T>(L"FILTERHP", &T::FILTERHP),
      floatColumn<T>(L"XSCALE", &T::XSCALE),
      floatColumn<T>(L"YSCALE", &T::YSCALE)};
};

template <>
struct TupleSchema<ImageTuple> {
  typedef ImageTuple T;
  static constexpr const wchar_t* sTable = L"IMAGES";
  static constexpr ColumnField<T> sColumns[] = {
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sPathBytes),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      blobColumn<T>(L"IMAGE_RAW", &T::IMAGE_RAW),
      integerColumn<T>(L"IMAGE_LIST_FK", &T::IMAGE_LIST_FK)};
};

template <>
struct TupleSchema<FactoryPathTuple> {
  typedef FactoryPathTuple T;
  static constexpr const wchar_t* sTable = L"FACTORY_PATHS";
  static constexpr ColumnField<T> sColumns[] = {
      textColumn<T>(L"NAME", &T::NAME, qmeditor::sPathBytes),
      integerColumn<T>(L"ID_PK", &T::ID_PK),
      integerColumn<T>(L"MACHINE_LIST_FK", &T::MACHINE_LIST_FK)};
};

#define QMEDITOR_NAME_KEY_SCHEMA(Type, Table)                                                \
  template <>                                                                               \
  struct TupleSchema<Type> {                                                                \
    static constexpr const wchar_t* sTable = Table;                                         \
    static constexpr ColumnField<Type> sColumns[] = {                                       \
        textColumn<Type>(L"NAME", &Type::NAME, qmeditor::sNameBytes),                       \
        integerColumn<Type>(L"ID_PK", &Type::ID_PK)};                                       \
  }
#define QMEDITOR_KEY_NAME_SCHEMA(Type, Table)                                                \
  template <>                                                                               \
  struct TupleSchema<Type> {                                                                \
    static constexpr const wchar_t* sTable = Table;                                         \
    static constexpr ColumnField<Type> sColumns[] = {                                       \
        integerColumn<Type>(L"ID_PK", &Type::ID_PK),                                        \
        textColumn<Type>(L"NAME", &Type::NAME, qmeditor::sNameBytes)};                      \
  }

QMEDITOR_NAME_KEY_SCHEMA(FamilyTuple, L"MACHINE_FAMILIES");
QMEDITOR_NAME_KEY_SCHEMA(ManufacturerTuple, L"MANUFACTURERS");
QMEDITOR_NAME_KEY_SCHEMA(TestListTuple, L"TEST_LISTS");
QMEDITOR_NAME_KEY_SCHEMA(MeasureListTuple, L"MEASUREMENT_LISTS");
QMEDITOR_NAME_KEY_SCHEMA(ImageListTuple, L"IMAGE_LISTS");
QMEDITOR_NAME_KEY_SCHEMA(ThresholdListTuple, L"THRESHOLD_LISTS");
QMEDITOR_KEY_NAME_SCHEMA(SignalTuple, L"SIGNALS");
QMEDITOR_KEY_NAME_SCHEMA(AxisTuple, L"AXES");

#undef QMEDITOR_NAME_KEY_SCHEMA
#undef QMEDITOR_KEY_NAME_SCHEMA

// --- accessors and SQL values

namespace qmeditor {
// The assertion entry of getColumn (kept out of the template).
void logColumnOutOfBounds();
}  // namespace qmeditor

template <typename T>
std::wstring getTableName() {
  return TupleSchema<T>::sTable;
}

template <typename T>
unsigned getColumnsCount() {
  return static_cast<unsigned>(std::size(TupleSchema<T>::sColumns));
}

// The name of column i of T's table; an index out of bounds is logged and
// gives the empty text.
template <typename T>
std::wstring getColumn(unsigned i) {
  if (i < getColumnsCount<T>()) return TupleSchema<T>::sColumns[i].mName;
  qmeditor::logColumnOutOfBounds();
  return std::wstring();
}

// The column by which rows are found by name: "NAME".
std::wstring getNameColumn();

// Index of the column named pColumn in T's table, or -1.
template <typename T>
int findColumn(const std::wstring& pColumn) {
  for (unsigned i = 0; i < getColumnsCount<T>(); ++i) {
    if (pColumn == TupleSchema<T>::sColumns[i].mName) return static_cast<int>(i);
  }
  return -1;
}

// 'text' with every single quote doubled.
std::wstring quoteSqlString(const std::wstring& pText);
// "NULL" for -1, else the decimal number.
std::wstring foreignKeyToSql(std::int32_t pKey);
// A float's literal: six significant digits, "." as separator, "-0" as "0".
std::wstring floatToSql(float pValue);

// The SQL literal of column pIndex of a record (a blob is the marker "?");
// false, rValue unchanged, when pIndex is out of range.
template <typename T>
bool columnLiteral(const T& pTuple, unsigned pIndex, std::wstring& rValue);

// Fills the record from the statement's fetched row, column by column by
// name; a NULL column leaves its field. IBPP's logic errors (an unknown
// column, a value of another type) pass to the caller.
template <typename T>
void readTuple(T& rTuple, IBPP::Statement& rStatement);

// Binds column pIndex of the record as parameter pParameter: integers with
// -1 as NULL, floats, texts as their bytes, a blob as a new blob of the
// statement's transaction.
template <typename T>
void bindColumn(const T& pTuple, unsigned pIndex, IBPP::Statement& rStatement, int pParameter);

// The bytes as a new blob of the statement's database and transaction,
// bound as parameter pParameter (defined with the query engine).
void bindBytesBlob(const std::vector<unsigned char>& pBytes, IBPP::Statement& rStatement, int pParameter);

// IMAGES rows carry their bytes in a blob; reader with the query engine.
template <>
void readTuple<ImageTuple>(ImageTuple& rTuple, IBPP::Statement& rStatement);

// The byte limit of T's text column pColumn; 0 when T has no text column of
// that name.
template <typename T>
std::size_t textColumnLimit(const std::wstring& pColumn) {
  const int lIndex = findColumn<T>(pColumn);
  return lIndex < 0 ? 0 : TupleSchema<T>::sColumns[lIndex].mLimit;
}

// The first text column of the record holding more bytes than its column
// stores, or null when every text fits.
template <typename T>
const ColumnField<T>* overlongTextColumn(const T& pTuple) {
  for (const ColumnField<T>& rColumn : TupleSchema<T>::sColumns)
    if (rColumn.mKind == ColumnKind::Text && (pTuple.*rColumn.mText).size() > rColumn.mLimit) return &rColumn;
  return nullptr;
}

// T's column names as the narrow text the client library takes.
template <typename T>
std::vector<std::string> narrowColumnNames() {
  std::vector<std::string> lNames;
  for (const ColumnField<T>& rColumn : TupleSchema<T>::sColumns) lNames.push_back(kvo::toANSI(rColumn.mName));
  return lNames;
}

template <typename T>
bool columnLiteral(const T& pTuple, unsigned pIndex, std::wstring& rValue) {
  if (pIndex >= getColumnsCount<T>()) return false;
  const ColumnField<T>& rColumn = TupleSchema<T>::sColumns[pIndex];
  switch (rColumn.mKind) {
    case ColumnKind::Integer:
      rValue = foreignKeyToSql(pTuple.*rColumn.mInteger);
      break;
    case ColumnKind::Float:
      rValue = floatToSql(pTuple.*rColumn.mFloat);
      break;
    case ColumnKind::Text:
      rValue = quoteSqlString(kvo::toUnicode(pTuple.*rColumn.mText));
      break;
    case ColumnKind::Blob:
    case ColumnKind::Custom:
      rValue = L"?";
      break;
  }
  return true;
}

template <typename T>
void readTuple(T& rTuple, IBPP::Statement& rStatement) {
  static const std::vector<std::string> sNames = narrowColumnNames<T>();
  for (unsigned i = 0; i < getColumnsCount<T>(); ++i) {
    const ColumnField<T>& rColumn = TupleSchema<T>::sColumns[i];
    const std::string& lName = sNames[i];
    switch (rColumn.mKind) {
      case ColumnKind::Integer:
        rStatement->Get(lName, rTuple.*rColumn.mInteger);
        break;
      case ColumnKind::Float:
        rStatement->Get(lName, rTuple.*rColumn.mFloat);
        break;
      case ColumnKind::Text:
        rStatement->Get(lName, rTuple.*rColumn.mText);
        break;
      case ColumnKind::Blob:
      case ColumnKind::Custom:
        throw IBPP::LogicException("readTuple", "this column needs the reader of its record");
    }
  }
}

template <typename T>
void bindColumn(const T& pTuple, unsigned pIndex, IBPP::Statement& rStatement, int pParameter) {
  if (pIndex >= getColumnsCount<T>()) throw IBPP::LogicException("bindColumn", "column index out of range");
  const ColumnField<T>& rColumn = TupleSchema<T>::sColumns[pIndex];
  switch (rColumn.mKind) {
    case ColumnKind::Integer:
      if (pTuple.*rColumn.mInteger == -1)
        rStatement->SetNull(pParameter);
      else
        rStatement->Set(pParameter, pTuple.*rColumn.mInteger);
      break;
    case ColumnKind::Float:
      rStatement->Set(pParameter, pTuple.*rColumn.mFloat);
      break;
    case ColumnKind::Text:
      rStatement->Set(pParameter, pTuple.*rColumn.mText);
      break;
    case ColumnKind::Blob:
      bindBytesBlob(pTuple.*rColumn.mBytes, rStatement, pParameter);
      break;
    case ColumnKind::Custom:
      throw IBPP::LogicException("bindColumn", "this column needs the binder of its record");
  }
}
