// The running analyzer's spreadsheet export from a time page: a selection
// dragged on the canvas, the context menu's "Export to spreadsheet...", the
// dialog's counts, and the written file opened when the working folder holds
// no report workbook.
#include "appcommands.h"

#include "scripteddialogs.h"

#include "wxcomponents/oscilloscope/exporttospreadsheetdialog.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/shell/newview.h"

#include "rizazureva/foundation/iapplication.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include <boost/filesystem.hpp>


#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace apptest;
using kvo::SignalType;

// Follows one selection from the mouse drag to the written file. The canvas's model holds it: the
// drag sets it, the dialog's sample count shortens it and Export writes it out, so the test
// compares model and dialog at each stage. Menu choices are queued ahead of the right click that
// opens the menu, and file answers are scripted before Export is clicked, as both would otherwise
// wait for a user. The page is found as the first time view among a device's records, null if
// there is none, and the fixture removes it again even when an assertion ends the test early.
TimeView* timeViewOf(const std::wstring& pSerial) {
  const auto lWrapper = wrapperOf(pSerial);
  const auto* lPages = lWrapper ? project()->findSensorDeviceWrapper(*lWrapper->getSensorDevice()) : nullptr;
  if (!lPages) return nullptr;
  for (const auto& rPage : *lPages)
    if (TimeView* lView = dynamic_cast<TimeView*>(rPage->mView.get())) return lView;
  return nullptr;
}

// A right click on the canvas, and the context menu's entry pId chosen.
void chooseFromContextMenu(Oscilloscope* pCanvas, const wxPoint& pAt, int pId) {
  wxMenu* lMenu = pCanvas->getPopupMenu();
  bool lEnabled = false;
  // Queued before the right click, because an open popup menu runs its own loop and holds the
  // caller until something closes it. The entry is asked for its state while the menu is up. The
  // callback uses locals by reference, so it has to run before this function returns.
  wxTheApp->CallAfter([&] {
    lEnabled = lMenu->IsEnabled(pId);
    guitest::closeMenu(lMenu);
    wxCommandEvent* lChoice = new wxCommandEvent(wxEVT_MENU, pId);
    lChoice->SetEventObject(pCanvas);
    // QueueEvent takes ownership, which is why the event is made with new and not deleted here.
    // Queuing also lets the menu finish closing before the choice is handled.
    pCanvas->GetEventHandler()->QueueEvent(lChoice);
  });
  guitest::sendMouse(pCanvas, wxEVT_RIGHT_DOWN, pAt, guitest::sRightButtonHeld);
  guitest::sendMouse(pCanvas, wxEVT_RIGHT_UP, pAt);
  guitest::pump(100);
  EXPECT_TRUE(lEnabled) << "menu entry " << pId;
}

// Binary mode returns the line ends as they were written. A file that cannot be opened gives an
// empty string, so the search for the count then fails.
std::string readBytes(const std::wstring& pPath) {
  std::ifstream lFile(kvo::toANSI(pPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

class SpreadsheetExport : public testing::Test {
 protected:
  // The stream stops before the pages go, so no running reader feeds a page that is being
  // destroyed. A serial without a wrapper is passed over.
  void TearDown() override {
    startStop(false);
    for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
      if (const auto lWrapper = wrapperOf(lSerial)) project()->destroyAllSignalViewDevice(lWrapper);
    guitest::pump(20);
  }
};

}  // namespace

TEST_F(SpreadsheetExport, TheDialogOffersTheSelectionsCountsAndTheWrittenFileIsOpened) {
  const std::wstring lFolder = IApplication::get()->getWorkingDirectory();
  // A precondition: with this workbook in the working folder, the export would not take the road
  // checked below.
  ASSERT_FALSE(boost::filesystem::exists(kvo::toANSI(lFolder + L"/qm_report.xls")));
  frame()->SetSize(wxRect(0, 0, 1200, 900));
  answerNewView(L"APPT0001", 0, SignalType::sAxes);
  command(6200);
  TimeView* lView = timeViewOf(L"APPT0001");
  ASSERT_TRUE(lView && lView->getOscilloscopePanel());
  Oscilloscope* lCanvas = lView->getOscilloscopePanel()->getOscilloscope();
  ASSERT_TRUE(dynamic_cast<OscilloscopeSelectionTool*>(lCanvas->getActiveTool()));
  // The drag is placed by fractions of the canvas size, so the layout has to have given the canvas
  // a real size first.
  ASSERT_TRUE(guitest::waitUntil(
      [&] { return lCanvas->GetClientSize().x > 400 && lCanvas->GetClientSize().y > 200; }, 3000));

  // Some seconds of stream, then the device stops: the tracks keep them.
  startStop(true);
  const auto lTrack = lView->getTracks()->findTrack(L"Acceleration X");
  ASSERT_TRUE(lTrack);
  // Waits for at least 3 * 8192 = 24576 samples, so that the drag has data under it.
  EXPECT_TRUE(guitest::waitUntil([&] { return lTrack->getSamples()->size() >= 3 * 8192; }, 15000));
  startStop(false);
  guitest::pump(300);

  // A selection dragged across the middle of the canvas.
  const wxSize lSize = lCanvas->GetClientSize();
  // On a canvas 1000 pixels wide the drag runs from x = 300 to x = 600 at half height.
  const wxPoint lFrom(lSize.x * 3 / 10, lSize.y / 2), lTo(lSize.x * 6 / 10, lSize.y / 2);
  guitest::sendMouse(lCanvas, wxEVT_LEFT_DOWN, lFrom, guitest::sLeftButtonHeld);
  guitest::sendMouse(lCanvas, wxEVT_MOTION, lTo, guitest::sLeftButtonHeld);
  guitest::sendMouse(lCanvas, wxEVT_LEFT_UP, lTo);
  const boost::shared_ptr<OscilloscopeModel> lModel = lView->getModel();
  ASSERT_TRUE(lModel && lModel->getSelection() && lModel->getSelection()->isValid());
  const unsigned int lStart = lModel->getStartSelection();
  const unsigned int lHeld = lModel->getSelectedTrackSampleCount();
  ASSERT_LT(lStart, lHeld);
  // The difference is the number of samples from the selection's start to the end of the track.
  // Below 1024 not even the smallest count would be offered.
  ASSERT_GE(lHeld - lStart, 1024u);

  chooseFromContextMenu(lCanvas, lTo, Oscilloscope::ID_EXPORT_SPREADSHEET);
  ExportToSpreadsheetDialog* lDialog = lCanvas->getExportToSpreadsheetDialog();
  ASSERT_TRUE(lDialog->IsShown());
  guitest::pump(200);
  guitest::saveScreenshot(lDialog, "app_spreadsheet_dialog");
  // The counts that fit after the selection start, at once.
  std::vector<wxString> lCounts;
  for (unsigned i = 0; i < lDialog->mSamplesCB->GetCount(); ++i) lCounts.push_back(lDialog->mSamplesCB->GetString(i));
  std::vector<wxString> lExpected;
  // Doubles from 1024 up to 65536 while the count still fits: with 5000 samples after the start,
  // the list is 1024, 2048 and 4096.
  for (unsigned int v = 1024; v <= 65536 && v <= lHeld - lStart; v *= 2) lExpected.push_back(wxString::Format("%u", v));
  EXPECT_EQ(lCounts, lExpected);

  // 1024 chosen: the selection holds 1024 samples and Export is enabled.
  lDialog->mSamplesCB->SetSelection(0);
  // SetSelection sends no event, so the one a user's choice would raise is built and sent by hand;
  // its handler shortens the selection and enables Export.
  wxCommandEvent lChosen(wxEVT_COMBOBOX, XRCID("ID_SAMPLESCB"));
  lChosen.SetEventObject(lDialog->mSamplesCB);
  lChosen.SetInt(0);
  lDialog->mSamplesCB->GetEventHandler()->ProcessEvent(lChosen);
  EXPECT_EQ(lModel->getSelectionSampleCount(), 1024u);
  EXPECT_TRUE(lDialog->mExportBT->IsEnabled());

  // Hidden and shown again, it shows that selection at once.
  lDialog->Show(false);
  chooseFromContextMenu(lCanvas, lTo, Oscilloscope::ID_EXPORT_SPREADSHEET);
  ASSERT_TRUE(lDialog->IsShown());
  EXPECT_EQ(lDialog->mSamplesCB->GetValue(), "1024");
  EXPECT_TRUE(lDialog->mExportBT->IsEnabled());
  guitest::pump(200);
  guitest::saveScreenshot(lDialog, "app_spreadsheet_dialog_1024");

  // Export: the file is written and handed to the desktop's opener, no box.
  const std::wstring lPath = lFolder + L"/app_sheet.txt";
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lPath);
  lDialogs.answerOpenFile();
  ASSERT_TRUE(guitest::sendClick(lDialog->mExportBT));
  guitest::pump(100);
  EXPECT_FALSE(lDialog->IsShown());
  EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty());
  const auto lOpened = lDialogs.callsOf(guitest::DialogKind::OpenFile);
  ASSERT_EQ(lOpened.size(), 1u);
  EXPECT_EQ(lOpened[0].mText.ToStdWstring(), lPath);
  // The separators on both sides make this match the whole number, not the tail of one such as
  // 11024.
  EXPECT_NE(readBytes(lPath).find(", 1024, "), std::string::npos);
  std::remove(kvo::toANSI(lPath).c_str());
}
