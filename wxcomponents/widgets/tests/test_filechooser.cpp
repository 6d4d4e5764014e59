// The file chooser without a display: its folder rule, its defaults and
// the one-call form, seen through the scripted dialog seam.
#include "wxcomponents/widgets/filechooser.h"

#include "scripteddialogs.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

namespace {

TEST(FileChooser, DefaultDirectoryGetsOneFinalSlash) {
  const std::pair<const wchar_t*, const wchar_t*> lCases[] = {
      {L"C:/data", L"C:/data/"}, {L"C:/data/", L"C:/data/"},  {L"C:\\data", L"C:\\data/"},
      {L"C:\\data\\", L"C:\\data\\/"}, {L"", L""},            {L"/", L"/"},
      {L"a", L"a"},              {L"ab", L"ab/"},             {L"/home/u/rec", L"/home/u/rec/"},
  };
  for (const auto& rCase : lCases) {
    FileChooser lChooser;
    lChooser.setDefaultDirectory(rCase.first);
    EXPECT_EQ(lChooser.getDefaultDirectory(), rCase.second) << testing::PrintToString(std::wstring(rCase.first));
  }
}

TEST(FileChooser, DefaultsReachTheDialogAndCancelStillGivesThePath) {
  guitest::ScriptedDialogs lDialogs;
  // The answer must be scripted before showModal asks for it. It pairs Cancel with a path, so the
  // false result and the replaced "before" are checked independently.
  lDialogs.answerFileDialog(wxID_CANCEL, L"/tmp/typed.txt");
  FileChooser lChooser;
  std::wstring lPath = L"before";
  EXPECT_FALSE(lChooser.showModal(lPath));
  EXPECT_EQ(lPath, L"/tmp/typed.txt");
  // Fatal on a mismatch, because the next line indexes the first recorded call.
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  const kvo::FileDialogRequest& rRequest = lDialogs.calls()[0].mFileRequest;
  EXPECT_EQ(rRequest.mParent, nullptr);
  EXPECT_EQ(rRequest.mMessage, L"Choose a file");
  EXPECT_EQ(rRequest.mDefaultDirectory, L"");
  EXPECT_EQ(rRequest.mDefaultFile, L"");
  EXPECT_EQ(rRequest.mWildcard, L"*.*");
  EXPECT_EQ(rRequest.mStyle, wxFD_OPEN);
  EXPECT_EQ(rRequest.mPosition, wxDefaultPosition);
  EXPECT_EQ(rRequest.mSize, wxDefaultSize);
  EXPECT_EQ(rRequest.mName, L"filedlg");
}

TEST(FileChooser, ChooseFileShowsASaveDialogWithTitleAndFolder) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, L"/data/out.csv");
  std::wstring lPath;
  EXPECT_TRUE(FileChooser::chooseFile(nullptr, lPath, L"Export", L"/data", wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
  EXPECT_EQ(lPath, L"/data/out.csv");
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  const kvo::FileDialogRequest& rRequest = lDialogs.calls()[0].mFileRequest;
  // 6 is wxFD_SAVE (2) combined with wxFD_OVERWRITE_PROMPT (4), so both flags must arrive
  // unchanged.
  EXPECT_EQ(rRequest.mStyle, 6);
  EXPECT_EQ(rRequest.mMessage, L"Export");
  // "/data" went in without a final slash, so the one-call form applies the same folder rule as
  // setDefaultDirectory.
  EXPECT_EQ(rRequest.mDefaultDirectory, L"/data/");
  EXPECT_EQ(rRequest.mWildcard, L"*.*");
}

}  // namespace
