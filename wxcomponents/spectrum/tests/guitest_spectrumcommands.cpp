// The frequency view's commands through the dialog seams: the saved image
// (upright, of the client size, in the filter's format), the text and
// spreadsheet exports (cancel, unwritable file, no program, success, no FFT
// signal; a spreadsheet without program is told as information) and
// printing.
#include "exportsource.h"
#include "spectrumscene.h"

#include "filterdialogs.h"

#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/spectrum/spectrumexport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <cstdio>
#include <fstream>

namespace {

using guitest::FilterDialogs;

// Runs the view's menu commands without a user. Each step queues the answers the dialogs will
// give, sends a menu event to the view, then checks the recorded dialog calls and what is on disk.
// A file that cannot be opened reads back as an empty string, so a missing file fails the content
// checks instead of stopping the test. Each step has its own dialog object, so its call counts
// start from zero, while the export steps share one path and depend on their order.
std::string contents(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

using Source = spectest::ExportSource;

// ProcessEvent handles the event before it returns, so callers can check dialogs and files on the
// next line. The answers must therefore be queued before this call.
void menu(SpectrumView* pView, int pId) {
  wxCommandEvent lEvent(wxEVT_MENU, pId);
  pView->GetEventHandler()->ProcessEvent(lEvent);
}

}  // namespace

TEST(SpectrumCommands, SavedImageIsUprightOfTheClientSizeInTheFiltersFormat) {
  spectest::SpectrumScene lScene;
  // The limit marks which way is up. At 3.5 on a scale of 0 to 4 it lies in the top eighth, and
  // 300 to 480 Hz covers 36 % of a 500 Hz range, about 288 of 800 pixels.
  kvo::Threshold lLimit;
  lLimit.mLimit = 3.5f;
  lLimit.mFrequencyRange = kvo::Vector2<float>(300.0f, 480.0f);
  lScene.mSpectrum[0]->setThresholds({lLimit});
  ASSERT_TRUE(lScene.show());
  const std::string lDir = wxFileName::GetTempDir().ToStdString();
  // Pairs a filter index with the first bytes expected in the file. Index 9 lies beyond the other
  // rows and must give the same format as index 0.
  const std::pair<int, const char*> lRows[] = {{0, "\x89PNG"}, {1, "BM"}, {2, "\xFF\xD8\xFF"}, {9, "\x89PNG"}};
  for (const auto& rRow : lRows) {
    // The neutral extension gives no hint of the format, so only the filter index can decide it.
    const std::string lPath = lDir + "/spectrum_shot_" + std::to_string(rRow.first) + ".img";
    // A file left by an earlier run could otherwise pass the check of the first bytes.
    std::remove(lPath.c_str());
    FilterDialogs lDialogs;
    lDialogs.mFilterIndex = rRow.first;
    lDialogs.answerFileDialog(wxID_OK, wxString(lPath).ToStdWstring());
    lDialogs.answerMessageBox(wxOK);
    menu(lScene.mView, SpectrumView::ID_SAVE_IMAGE);
    EXPECT_EQ(contents(lPath).compare(0, std::strlen(rRow.second), rRow.second), 0) << rRow.first;
    // ASSERT leaves the test here if the count is wrong, so the index 0 below stays within the
    // list.
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mText,
              _("Successfully saved the image to ") + lPath);
  }
  // The type is passed explicitly because the name does not tell it.
  wxImage lSaved(wxString(lDir + "/spectrum_shot_0.img"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(lSaved.IsOk());
  EXPECT_EQ(lSaved.GetSize(), lScene.mView->GetClientSize());
  // Halves are rounded down, so with an odd height the last row belongs to neither rectangle.
  const wxRect lTop(0, 0, lSaved.GetWidth(), lSaved.GetHeight() / 2);
  const wxRect lBottom(0, lSaved.GetHeight() / 2, lSaved.GetWidth(), lSaved.GetHeight() / 2);
  EXPECT_GT(guitest::countColour(lSaved, lTop, *wxRED, 20), 200);
  // An image stored upside down would have its red pixels here and none in the top half.
  EXPECT_EQ(guitest::countColour(lSaved, lBottom, *wxRED, 20), 0);
  guitest::ScriptedDialogs lCancel;
  lCancel.answerFileDialog(wxID_CANCEL, L"");
  menu(lScene.mView, SpectrumView::ID_SAVE_IMAGE);
  EXPECT_TRUE(lCancel.callsOf(guitest::DialogKind::MessageBox).empty());
}

TEST(SpectrumCommands, ExportsThroughTheSeams) {
  guitest::TestFrame lFrame(wxSize(800, 500));
  SpectrumPanel* lPanel = new SpectrumPanel(lFrame.client(), wxID_ANY);
  lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  // This scene is not shown; it only supplies the data for the panel's own view.
  spectest::SpectrumScene lScene;  // its model and spectra
  SpectrumView* v = lPanel->getSpectrumView();
  v->setModel(lScene.mModel, ObserverFlags(~0u));
  ASSERT_TRUE(lFrame.showAndWait());
  const std::string lPath = wxFileName::GetTempDir().ToStdString() + "/spectrum_export.txt";
  std::remove(lPath.c_str());
  // No FFT signal: told at once, no file question, no file.
  {
    guitest::ScriptedDialogs lDialogs;
    // One answer for each of the two commands below.
    lDialogs.answerMessageBox(wxOK);
    lDialogs.answerMessageBox(wxOK);
    menu(v, SpectrumView::ID_EXPORT_SPREADSHEET);
    menu(v, SpectrumView::ID_EXPORT_TEXT);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::FileDialog).empty());
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 2u);
  }
  EXPECT_FALSE(wxFileName::FileExists(lPath));
  boost::shared_ptr<Source> lSource(new Source);
  lSource->mWrapper = lScene.mWrapper;
  for (auto& rUnit : lSource->mUnits) {
    rUnit.reset(new FFTUnit);
    // 1024 points at 1024 samples per second put the bins 1 Hz apart.
    rUnit->setSampleNumber(1024);
    rUnit->getFFT().setSampleRate(1024.0f);
  }
  lPanel->setExportSource(lSource);
  // Cancel: nothing.
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_CANCEL, L"");
    menu(v, SpectrumView::ID_EXPORT_TEXT);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty());
  }
  // Cancel with a typed name: nothing written there either, for both exports.
  for (int lCommand : {SpectrumView::ID_EXPORT_TEXT, SpectrumView::ID_EXPORT_SPREADSHEET}) {
    guitest::ScriptedDialogs lDialogs;
    // The path comes back although the dialog was cancelled, so the command has to go by the
    // return code and not by an empty name.
    lDialogs.answerFileDialog(wxID_CANCEL, wxString(lPath).ToStdWstring());
    menu(v, lCommand);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty());
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::OpenFile).empty());
    EXPECT_FALSE(wxFileName::FileExists(lPath)) << lCommand;
  }
  // An unwritable file: the error box.
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, L"/nonexistent-folder/x.txt");
    lDialogs.answerMessageBox(wxOK);
    menu(v, SpectrumView::ID_EXPORT_TEXT);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    // The message ends with the system's own text for a missing folder, so this expectation
    // depends on the platform's wording.
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mText,
              "Cannot open the file '/nonexistent-folder/x.txt' for writing!\n\nThe file "
              "'/nonexistent-folder/x.txt' could not be written: No such file or directory.");
  }
  // Written, but no program for "txt".
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, wxString(lPath).ToStdWstring());
    // A text given here stands for a failed opening. The file is already written by then, which
    // the content check after this block relies on.
    lDialogs.answerOpenFile(L"no program");
    lDialogs.answerMessageBox(wxOK);
    menu(v, SpectrumView::ID_EXPORT_TEXT);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mCaption, _("Warning"));
  }
  EXPECT_EQ(contents(lPath).compare(0, 14, "Quillmeter S/N"), 0);
  // Success: the file reaches its program; the spreadsheet too.
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, wxString(lPath).ToStdWstring());
    lDialogs.answerOpenFile();
    menu(v, SpectrumView::ID_EXPORT_SPREADSHEET);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::OpenFile).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::OpenFile)[0].mText, lPath);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty());
  }
  // The text export had already filled this path, so only the different header shows that the
  // spreadsheet replaced it.
  EXPECT_NE(contents(lPath).find(",Quillmeter, SamplingRate"), std::string::npos);
  // The spreadsheet written, but no program for "xls": told as information
  // naming the file, not as an error.
  std::remove(lPath.c_str());
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, wxString(lPath).ToStdWstring());
    lDialogs.answerOpenFile(L"no program");
    lDialogs.answerMessageBox(wxOK);
    menu(v, SpectrumView::ID_EXPORT_SPREADSHEET);
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_EQ(lBoxes.size(), 1u);
    // The path ends in .txt, yet the message names 'xls': the extension follows the kind of
    // export, not the file name.
    EXPECT_EQ(lBoxes[0].mText, "The file '" + lPath +
                                   "' was written. No program is set on this system to open files with the "
                                   "extension 'xls'.");
    EXPECT_EQ(lBoxes[0].mCaption, "Information");
    EXPECT_EQ(lBoxes[0].mStyle, wxOK | wxICON_INFORMATION);
  }
  // The path was cleared before this step, so the header can only come from this export.
  EXPECT_NE(contents(lPath).find(",Quillmeter, SamplingRate"), std::string::npos);
  std::remove(lPath.c_str());
}

TEST(SpectrumCommands, PrintThroughTheSeams) {
  kvo::PrintSettings::init();
  spectest::SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  {
    guitest::ScriptedDialogs lDialogs;
    // Declining the page setup must end the command before printing starts.
    lDialogs.answerPageSetupDialog(false);
    menu(lScene.mView, SpectrumView::ID_PRINT);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::Print).empty());
  }
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerPageSetupDialog(true);
    // wxWidgets reports a cancelled print and a failed one by different codes; this is the
    // failure, which has to be told to the user.
    lDialogs.answerPrint(false, wxPRINTER_ERROR);
    lDialogs.answerMessageBox(wxOK);
    menu(lScene.mView, SpectrumView::ID_PRINT);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mCaption, "Printing");
  }
}
