// SQL values of the row records and the schema accessors' shared parts.
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include "wxcomponents/modelsdb/qmeditorlog.h"

#include "rizazureva/foundation/unicode.h"

namespace qmeditor {

// The condition is a constant false because getColumn has already found the index out of range.
void logColumnOutOfBounds() {
  QMEDITOR_ASSERT(false, "i < getColumnsCount<T> ()", "getColumn", L"Error: index out of bounds.");
}

}  // namespace qmeditor

std::wstring getNameColumn() { return L"NAME"; }

// Doubling keeps a quote inside the text from ending the literal: O'Brien becomes 'O''Brien', and
// an empty text becomes ''. The reserve covers only the two outer quotes, so doubled ones may make
// the string grow.
std::wstring quoteSqlString(const std::wstring& pText) {
  std::wstring lQuoted;
  lQuoted.reserve(pText.size() + 2);
  lQuoted += L'\'';
  for (const wchar_t lChar : pText) {
    lQuoted += lChar;
    if (lChar == L'\'') lQuoted += L'\'';
  }
  lQuoted += L'\'';
  return lQuoted;
}

// columnLiteral sends every integer column through here, not just foreign keys, so a -1 in a plain
// number such as FFTPOINTS also becomes NULL.
std::wstring foreignKeyToSql(std::int32_t pKey) { return pKey == -1 ? std::wstring(L"NULL") : kvo::toWString(pKey); }

// Widening 0.001f gives about 0.00100000005; rounding to six significant digits brings back 0.001.
std::wstring floatToSql(float pValue) { return kvo::toWString(static_cast<double>(pValue)); }

// The four records whose callers pass the column count log a wrong index;
// the others leave the text as it was without an entry.
void ModelTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  // The condition does the work: columnLiteral writes rValue while it is evaluated, so the macro
  // must always evaluate its first argument.
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "ModelTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

// pIndex follows the schema's column order, not the order of the fields: here 1 is DURATION and 2
// is ID_PK.
void MeasureTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "MeasureTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

void ThresholdTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "ThresholdTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

void ParameterTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const {
  QMEDITOR_ASSERT(columnLiteral(*this, pIndex, rValue), "false", "ParameterTuple::retrieveValue",
                  L"Bug: pIndex out of range!");
}

void TestTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const { columnLiteral(*this, pIndex, rValue); }

// Index 2, the picture's bytes, yields only the marker "?"; the bytes themselves have to be bound
// through bindColumn.
void ImageTuple::retrieveValue(unsigned pIndex, std::wstring& rValue) const { columnLiteral(*this, pIndex, rValue); }

// For these two-column records index 0 gives the quoted NAME, 1 the key, and anything higher
// leaves rValue alone.
#define QMEDITOR_NAME_KEY_RETRIEVE_VALUE(Type) \
  void Type::retrieveValue(unsigned pIndex, std::wstring& rValue) const { columnLiteral(*this, pIndex, rValue); }

QMEDITOR_NAME_KEY_RETRIEVE_VALUE(FamilyTuple)
QMEDITOR_NAME_KEY_RETRIEVE_VALUE(ManufacturerTuple)
QMEDITOR_NAME_KEY_RETRIEVE_VALUE(TestListTuple)
QMEDITOR_NAME_KEY_RETRIEVE_VALUE(MeasureListTuple)
QMEDITOR_NAME_KEY_RETRIEVE_VALUE(ImageListTuple)
QMEDITOR_NAME_KEY_RETRIEVE_VALUE(ThresholdListTuple)
