#include "rizazureva/foundation/exceptions.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

namespace {

TEST(WRuntimeError, KeepsWideMessageAndNarrowsWhat) {
  const wruntime_error lError(L"Messung \u00fc \u20ac");
  EXPECT_EQ(lError.getMessage(), L"Messung \u00fc \u20ac");
  EXPECT_STREQ(lError.what(), "Messung \xc3\xbc \xe2\x82\xac");
}

TEST(WRuntimeError, CharacterWithoutNarrowFormBecomesDefaultCharacter) {
  const wchar_t lText[] = {L'a', static_cast<wchar_t>(0xDC00), L'b', 0};
  const wruntime_error lError(lText);
  EXPECT_EQ(lError.getMessage(), std::wstring(lText));
  EXPECT_STREQ(lError.what(), "a?b");
}

TEST(WRuntimeError, EmptyAndCopied) {
  const wruntime_error lEmpty(L"");
  EXPECT_STREQ(lEmpty.what(), "");
  EXPECT_EQ(lEmpty.getMessage(), L"");

  const wruntime_error lOriginal(L"device lost");
  const wruntime_error lCopy(lOriginal);
  EXPECT_STREQ(lCopy.what(), lOriginal.what());
  EXPECT_EQ(lCopy.getMessage(), lOriginal.getMessage());

  try {
    throw wruntime_error(L"thrown");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "thrown");
  }
}

TEST(ZODException, CarriesItsRecordThroughCopies) {
  try {
    try {
      throw ZODException() << ZODExceptionInfo(ZODExceptionData{"cannot create settings"});
    } catch (const ZODException& e) {
      const ZODException lCopy(e);
      const ZODExceptionData* lData = boost::get_error_info<ZODExceptionInfo>(lCopy);
      ASSERT_NE(lData, nullptr);
      EXPECT_EQ(lData->mMessage, "cannot create settings");
      throw;
    }
  } catch (const boost::exception& e) {
    EXPECT_NE(boost::get_error_info<ZODExceptionInfo>(e), nullptr);
  }
  const ZODException lBare;
  EXPECT_EQ(boost::get_error_info<ZODExceptionInfo>(lBare), nullptr);
}

}  // namespace
