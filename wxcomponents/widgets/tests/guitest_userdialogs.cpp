// The framework side of the user-dialog seam: the print defaults (opening
// files is tested without display in test_userdialogs.cpp).
#include "wxcomponents/widgets/printsettings.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>

namespace {

TEST(PrintSettings, NullUntilInitThenTenMillimetreMargins) {
  kvo::PrintSettings* lSettings = kvo::PrintSettings::getInstance();
  ASSERT_EQ(lSettings, kvo::PrintSettings::getInstance());
  EXPECT_EQ(lSettings->mPageSetupData, nullptr);
  EXPECT_EQ(lSettings->mPrintData, nullptr);
  EXPECT_TRUE(kvo::PrintSettings::init());
  ASSERT_NE(lSettings->mPageSetupData, nullptr);
  ASSERT_NE(lSettings->mPrintData, nullptr);
  EXPECT_EQ(lSettings->mPageSetupData->GetMarginTopLeft(), wxPoint(10, 10));
  EXPECT_EQ(lSettings->mPageSetupData->GetMarginBottomRight(), wxPoint(10, 10));
}

}  // namespace
