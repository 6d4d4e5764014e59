// The framework side of the user-dialog seam: opening a file with the
// program registered for its extension starts that program with the path
// as one argument, never through a shell; and the print defaults.
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/mimetype.h>

namespace {

TEST(OpenFile, RegisteredProgramGetsThePathAsOneArgument) {
  // The "program" of the extension creates the file it is given.
  const wxFileTypeInfo lTypes[] = {
      wxFileTypeInfo("application/x-kvo-open-test", "touch %s", "", "test files", "kvoopentest", nullptr),
      wxFileTypeInfo()};
  wxTheMimeTypesManager->AddFallbacks(lTypes);
  const wxString lFolder = wxGetCwd() + "/opened";
  wxFileName::Rmdir(lFolder, wxPATH_RMDIR_RECURSIVE);
  wxFileName::Mkdir(lFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // A shell would run the two touch commands in the working folder.
  const wxString lName = lFolder + "/a b; touch pwned $(touch pwned2) `touch pwned3` 'q\".kvoopentest";
  for (const char* lFile : {"pwned", "pwned2", "pwned3"}) wxRemoveFile(wxGetCwd() + "/" + lFile);
  kvo::userDialogs().openFile(lName);
  EXPECT_TRUE(guitest::waitUntil([&] { return wxFileName::FileExists(lName); }, 5000)) << lName;
  guitest::pump(200);
  for (const char* lFile : {"pwned", "pwned2", "pwned3"}) {
    EXPECT_FALSE(wxFileName::FileExists(wxGetCwd() + "/" + lFile)) << lFile;
  }
  EXPECT_FALSE(wxFileName::FileExists(lFolder + "/a"));
}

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
