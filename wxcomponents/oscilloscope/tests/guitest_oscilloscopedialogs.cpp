// The selection and spreadsheet-export dialogs of the oscilloscope canvas:
// their fields and counts follow the model, typed entries move the
// selection, refusals name the field and its range through the dialog seam
// and the fields show the selection again, and their
// button clicks reach the canvas.
#include "fakedevice.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "wxcomponents/oscilloscope/exporttospreadsheetdialog.h"
#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

namespace {

// Sample period in seconds at the 8192 Hz the fixture gives its device. Both must change together,
// because the expected times and sample indices below are multiples of it. 8192 is a power of two,
// so the period and its multiples are exact in a double.
const double kPeriod = 1.0 / 8192.0;

// A model with one ramp track, shown on a canvas inside a real frame. The canvas pointer is raw
// and never deleted here: wxWidgets destroys a child window with its parent. mFrame is the first
// member, so it exists before the constructor body creates children in it and is destroyed after
// the shared pointers are released.
struct Fixture {
  // pInPanel: the canvas of an oscilloscope panel (the text export's menu
  // needs the panel), else a canvas of its own.
  explicit Fixture(std::size_t pSamples = 8192, bool pInPanel = false) : mFrame(wxSize(400, 300)) {
    mDevice = boost::make_shared<osctest::FakeDevice>(8192.0f);
    mTrack = osctest::makeTrack(L"Acceleration X", mDevice, 65536, osctest::ramp(pSamples));
    mModel = osctest::makeModel({mTrack}, 400, 300);
    if (pInPanel) {
      OscilloscopePanel* lPanel = new OscilloscopePanel(mFrame.client(), wxID_ANY);
      mFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
      mCanvas = lPanel->getOscilloscope();
    } else {
      mCanvas = new Oscilloscope(mFrame.client(), wxID_ANY);
      mFrame.client()->GetSizer()->Add(mCanvas, 1, wxEXPAND);
    }
    mCanvas->setModel(mModel);
    mSelection = mCanvas->getSelectionDialog();
    mExport = mCanvas->getExportToSpreadsheetDialog();
  }
  // Selection by sample indices.
  void select(unsigned int pStart, unsigned int pEnd) {
    // The newest sample lies at time 0 and older ones at negative times, so index i of n samples
    // is at -(n - 1 - i) periods. With 8192 samples, index 7168 is at -1023 periods, about -0.125
    // s. The cast to double keeps the subtraction from wrapping as unsigned. The start is set
    // first, so for a moment the new start stands beside the old end.
    const unsigned int n = mModel->getSelectedTrackSampleCount();
    mModel->setStartSelection(-(static_cast<double>(n) - 1 - pStart) * kPeriod);
    mModel->setEndSelection(-(static_cast<double>(n) - 1 - pEnd) * kPeriod);
  }
  std::vector<wxString> offered() {
    // The entries keep the order of the box, so the comparisons below check the order as well as
    // the content.
    std::vector<wxString> lItems;
    for (unsigned int i = 0; i < mExport->mSamplesCB->GetCount(); ++i) lItems.push_back(mExport->mSamplesCB->GetString(i));
    return lItems;
  }
  // Picks an entry as a user would. SetSelection sends no event in wxWidgets, so the combo box
  // event is built by hand and processed before this returns. The assertion leaves only this
  // function: a test goes on after a count that was not found.
  void choose(const wxString& pCount) {
    const int lIndex = mExport->mSamplesCB->FindString(pCount);
    ASSERT_NE(lIndex, wxNOT_FOUND) << pCount;
    mExport->mSamplesCB->SetSelection(lIndex);
    wxCommandEvent lEvent(wxEVT_COMBOBOX, mExport->mSamplesCB->GetId());
    lEvent.SetEventObject(mExport->mSamplesCB);
    lEvent.SetInt(lIndex);
    mExport->mSamplesCB->GetEventHandler()->ProcessEvent(lEvent);
  }

  guitest::TestFrame mFrame;
  boost::shared_ptr<osctest::FakeDevice> mDevice;
  boost::shared_ptr<TrackT<float>> mTrack;
  boost::shared_ptr<OscilloscopeModel> mModel;
  Oscilloscope* mCanvas;
  SelectionDialog* mSelection;
  ExportToSpreadsheetDialog* mExport;
};

}  // namespace

TEST(OscilloscopeDialogs, LayoutsHoldTheirControls) {
  Fixture lFixture;
  EXPECT_TRUE(guitest::holdsControls(lFixture.mSelection, {{"ID_STARTTIMETC", CLASSINFO(wxTextCtrl)},
                                                           {"ID_ENDTIMETC", CLASSINFO(wxTextCtrl)},
                                                           {"ID_SAMPLESFROMSTARTTC", CLASSINFO(wxTextCtrl)},
                                                           {"ID_SAMPLESFROMENDTC", CLASSINFO(wxTextCtrl)},
                                                           {"ID_SUBSAMPLING2CB", CLASSINFO(wxComboBox)},
                                                           {"ID_SETFROMSTART", CLASSINFO(wxButton)},
                                                           {"wxID_SETFROMEND", CLASSINFO(wxButton)},
                                                           {"ID_TEXTEXPORTBT", CLASSINFO(wxButton)}}));
  EXPECT_TRUE(guitest::holdsControls(lFixture.mExport, {{"ID_SAMPLESCB", CLASSINFO(wxComboBox)},
                                                        {"ID_SPREADSHEETEXPORTBT", CLASSINFO(wxButton)}}));
  EXPECT_EQ(lFixture.mSelection->GetTitle(), "Selection dialog");
  EXPECT_FALSE(lFixture.mSelection->IsShown());
  // wxDialog sets this style by default, which stops command events from travelling on to the
  // parent window. It has to be cleared for a button click in either dialog to reach the canvas.
  EXPECT_EQ(lFixture.mSelection->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS, 0);
  EXPECT_EQ(lFixture.mExport->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS, 0);
}

TEST(OscilloscopeDialogs, ScreenshotsOfBothDialogs) {
  Fixture lFixture;
  ASSERT_TRUE(lFixture.mFrame.showAndWait());
  // Both ends count, so this selects 2049 samples.
  lFixture.select(4096, 6144);
  wxCommandEvent lExportMenu(wxEVT_MENU, Oscilloscope::ID_EXPORT_SPREADSHEET);
  lFixture.mCanvas->GetEventHandler()->ProcessEvent(lExportMenu);
  ASSERT_TRUE(guitest::showAndWait(lFixture.mExport));
  lFixture.mExport->Raise();
  // Refresh only marks the window as dirty and Update paints it at once; the long pump then leaves
  // the desktop time to bring the raised dialog up before the picture is taken.
  lFixture.mExport->Refresh();
  lFixture.mExport->Update();
  guitest::pump(500);
  guitest::saveScreenshot(lFixture.mExport, "export_dialog");
  lFixture.mExport->Show(false);
  wxCommandEvent lMenu(wxEVT_MENU, Oscilloscope::ID_EXPORT_TEXT);
  lFixture.mCanvas->GetEventHandler()->ProcessEvent(lMenu);
  ASSERT_TRUE(guitest::showAndWait(lFixture.mSelection));
  guitest::pump(100);
  guitest::saveScreenshot(lFixture.mSelection, "selection_dialog");
  // Every control lies inside its dialog's client area.
  for (wxDialog* lDialog : {static_cast<wxDialog*>(lFixture.mSelection), static_cast<wxDialog*>(lFixture.mExport)}) {
    const wxRect lClient(wxPoint(0, 0), lDialog->GetClientSize());
    // GetRect is relative to the parent's client area, hence the rectangle with its origin at 0,
    // 0. Only direct children are visited.
    for (wxWindow* lChild : lDialog->GetChildren())
      EXPECT_TRUE(lClient.Contains(lChild->GetRect())) << lChild->GetName();
  }
}

TEST(SelectionDialog, FieldsFollowTheSelection) {
  Fixture lFixture;
  EXPECT_FALSE(lFixture.mSelection->mStartTimeTC->IsEnabled()) << "disabled while the selection is unset";
  lFixture.mModel->setStartSelection(-0.5);
  lFixture.mModel->setEndSelection(-0.25);
  EXPECT_TRUE(lFixture.mSelection->mStartTimeTC->IsEnabled());
  // Times are shown as positive milliseconds before the newest sample, so -0.5 s reads 500.
  EXPECT_EQ(lFixture.mSelection->mStartTimeTC->GetValue(), "500");
  EXPECT_EQ(lFixture.mSelection->mEndTimeTC->GetValue(), "250");
  // The count includes both end samples: 0.25 s at 8192 Hz is 2048 periods, thus 2049 samples.
  // Both count fields show the same number.
  EXPECT_EQ(lFixture.mSelection->mSamplesFromStartTC->GetValue(), "2049");
  EXPECT_EQ(lFixture.mSelection->mSamplesFromEndTC->GetValue(), "2049");
}

TEST(SelectionDialog, TypedTimesAndCountsMoveTheSelection) {
  // Two seconds of data, so that a start 1000 ms back exists. With the default 8192 samples the
  // oldest one is only 8191 periods back, just short of a second.
  Fixture lFixture(16384);
  lFixture.mModel->setStartSelection(-0.5);
  lFixture.mModel->setEndSelection(-0.25);
  boost::shared_ptr<OscilloscopeSelection> lSelection = lFixture.mModel->getSelection();
  guitest::enterText(lFixture.mSelection->mStartTimeTC, "1000");
  EXPECT_DOUBLE_EQ(lSelection->getStartTime(), -1.0);
  guitest::enterText(lFixture.mSelection->mEndTimeTC, "0");
  EXPECT_DOUBLE_EQ(lSelection->getEndTime(), 0.0);
  // A count from the start keeps the start and moves the end. The first sample is included, so
  // 1024 samples span 1023 periods.
  guitest::enterText(lFixture.mSelection->mSamplesFromStartTC, "1024");
  // The tolerance is far below one period of about 1.2e-4 s, so a result that is off by a single
  // sample still fails.
  EXPECT_NEAR(lSelection->getEndTime(), -1.0 + 1023.0 * kPeriod, 1e-6);
  // A count from the end keeps the end and moves the start back by 2047 periods, which here gives
  // -1.125 s.
  guitest::enterText(lFixture.mSelection->mSamplesFromEndTC, "2048");
  EXPECT_NEAR(lSelection->getStartTime(), -1.0 + 1023.0 * kPeriod - 2047.0 * kPeriod, 1e-6);
  // Longer than the data: the start is clamped to the oldest sample.
  guitest::enterText(lFixture.mSelection->mStartTimeTC, "5000");
  EXPECT_NEAR(lSelection->getStartTime(), -16383.0 * kPeriod, 1e-6);
}

TEST(SelectionDialog, TextThatIsNoNumberIsReported) {
  Fixture lFixture;
  lFixture.mModel->setStartSelection(-0.5);
  lFixture.mModel->setEndSelection(-0.25);
  guitest::ScriptedDialogs lDialogs;
  // One answer for each box expected, queued before any text is entered.
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerMessageBox(wxOK);
  guitest::enterText(lFixture.mSelection->mStartTimeTC, "abc");
  guitest::enterText(lFixture.mSelection->mSamplesFromEndTC, "x12");
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  // An assertion, since the lines below index both entries.
  ASSERT_EQ(lBoxes.size(), 2u);
  EXPECT_EQ(lBoxes[0].mText, "\"Start (ms before now)\" must be a number from 0 to 4294967295.");
  EXPECT_EQ(lBoxes[0].mCaption, "Error");
  EXPECT_EQ(lBoxes[0].mStyle, wxOK | wxICON_ERROR);
  EXPECT_EQ(lBoxes[1].mText, "\"Samples from end\" must be a whole number from 1 to 4294967295.");
  // The fields show the selection again.
  EXPECT_EQ(lFixture.mSelection->mStartTimeTC->GetValue(), "500");
  EXPECT_EQ(lFixture.mSelection->mSamplesFromEndTC->GetValue(), "2049");
  EXPECT_DOUBLE_EQ(lFixture.mModel->getSelection()->getStartTime(), -0.5);
}

TEST(SelectionDialog, CountsAreWholePositiveNumbersOrRefused) {
  Fixture lFixture(16384);
  lFixture.mModel->setStartSelection(-1.0);
  lFixture.mModel->setEndSelection(-0.5);
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lFixture.mModel->getSelection();
  // One typed count and the selection expected after it. mFromStart picks the field, and mRefused
  // says whether exactly one message box or none must appear.
  struct Case {
    const char* mText;
    bool mFromStart;
    double mEnd;    // the selection's end afterwards
    double mStart;  // its start
    bool mRefused;
  };
  const double lStart = -1.0, lEnd = -0.5;
  // The rows share one fixture and run in order, so each starts from the selection the row before
  // left. Refused rows leave it at -1.0 to -0.5. The row with 1024 moves the end to start + 1023
  // periods, and the last row builds on that: 512 samples back from there is 1023 - 511 = 512
  // periods after the start. New rows must fit into this chain.
  const Case lCases[] = {
      {"1.5", true, lEnd, lStart, true},     // once read as 1
      {"2.5e3", true, lEnd, lStart, true},   // once read as 2
      {"2e3", false, lEnd, lStart, true},
      {"+3", true, lEnd, lStart, true},
      {"0", true, lEnd, lStart, true},       // once wrapped to the newest sample
      {"00", false, lEnd, lStart, true},
      {"", true, lEnd, lStart, true},
      {"12 3", true, lEnd, lStart, true},
      {" 1024 ", true, lStart + 1023.0 * kPeriod, lStart, false},
      {"512", false, lStart + 1023.0 * kPeriod, lStart + 512.0 * kPeriod, false},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::Message() << "'" << rCase.mText << "' from " << (rCase.mFromStart ? "start" : "end"));
    // A fresh script for each row, so the boxes counted below belong to this row alone.
    guitest::ScriptedDialogs lDialogs;
    if (rCase.mRefused) lDialogs.answerMessageBox(wxOK);
    guitest::enterText(rCase.mFromStart ? lFixture.mSelection->mSamplesFromStartTC
                                        : lFixture.mSelection->mSamplesFromEndTC,
                       rCase.mText);
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_EQ(lBoxes.size(), rCase.mRefused ? 1u : 0u);
    if (rCase.mRefused) {
      EXPECT_EQ(lBoxes[0].mText, wxString("\"Samples from ") + (rCase.mFromStart ? "start" : "end") +
                                     "\" must be a whole number from 1 to 4294967295.");
      EXPECT_EQ(lBoxes[0].mCaption, "Error");
    }
    // Checked for refused rows too: a refusal must move neither end.
    EXPECT_NEAR(lSelection->getEndTime(), rCase.mEnd, 1e-6);
    EXPECT_NEAR(lSelection->getStartTime(), rCase.mStart, 1e-6);
  }
}

TEST(SelectionDialog, ClosingHidesAndTheMenuFillsTheSubsampling) {
  Fixture lFixture(8192, true);
  ASSERT_TRUE(lFixture.mFrame.showAndWait());
  // The rate changes before the menu event, as the entries of the subsampling box depend on it.
  // The entry at index 4 matches 1000 halved four times, 62.5, rounded up.
  lFixture.mTrack->setSampleRate(1000.0f);
  lFixture.mCanvas->Refresh();
  guitest::pump(100);  // render reads the selected track
  wxCommandEvent lMenu(wxEVT_MENU, Oscilloscope::ID_EXPORT_TEXT);
  lFixture.mCanvas->GetEventHandler()->ProcessEvent(lMenu);
  EXPECT_TRUE(lFixture.mSelection->IsShown());
  wxComboBox* lBox = lFixture.mSelection->mSubsampling2CB;
  ASSERT_EQ(lBox->GetCount(), 7u);
  EXPECT_EQ(lBox->GetString(4), "63");
  EXPECT_EQ(lBox->GetSelection(), 0);
  // Close returns false when the close handler vetoes. The dialog must be hidden and not
  // destroyed, because the pointer to it stays in use.
  EXPECT_FALSE(lFixture.mSelection->Close()) << "the close is vetoed";
  EXPECT_FALSE(lFixture.mSelection->IsShown());
  EXPECT_FALSE(lFixture.mSelection->IsBeingDeleted());
}

TEST(SelectionDialog, EscapeHidesIt) {
  Fixture lFixture(8192, true);
  ASSERT_TRUE(lFixture.mFrame.showAndWait());
  wxCommandEvent lMenu(wxEVT_MENU, Oscilloscope::ID_EXPORT_TEXT);
  lFixture.mCanvas->GetEventHandler()->ProcessEvent(lMenu);
  ASSERT_TRUE(guitest::showAndWait(lFixture.mSelection));
  // Takes the keyboard route instead of calling Close, so the dialog has to be on screen first.
  // The outcome must be the same: hidden, but still alive.
  guitest::typeOnKeyboard(lFixture.mSelection, WXK_ESCAPE);
  EXPECT_FALSE(lFixture.mSelection->IsShown());
  EXPECT_FALSE(lFixture.mSelection->IsBeingDeleted());
}

// A count is offered only if that many samples exist from the start to the newest one. Index 0
// leaves 8192, so even 8192 fits; index 7000 leaves 1192, enough for 1024 only.
TEST(ExportToSpreadsheetDialog, CountsFollowTheSelectionStart) {
  Fixture lFixture;
  EXPECT_TRUE(lFixture.offered().empty()) << "no selection start: nothing offered";
  lFixture.select(0, 0);
  EXPECT_EQ(lFixture.offered(), (std::vector<wxString>{"1024", "2048", "4096", "8192"}));
  lFixture.select(7000, 7000);
  EXPECT_EQ(lFixture.offered(), (std::vector<wxString>{"1024"}));
  // The boundary case: exactly 8192 - 7168 = 1024 samples remain, so the choice puts the end on
  // the last index, 8191.
  lFixture.select(7168, 7168);
  lFixture.choose("1024");
  EXPECT_EQ(lFixture.mModel->getEndSelection(), 8191u);
  EXPECT_EQ(lFixture.mExport->mSamplesCB->GetStringSelection(), "1024");
  EXPECT_TRUE(lFixture.mExport->mExportBT->IsEnabled());
}

TEST(ExportToSpreadsheetDialog, StaleEntryIsReportedAndChangesNothing) {
  Fixture lFixture;
  lFixture.select(7000, 7100);
  ASSERT_EQ(lFixture.offered(), (std::vector<wxString>{"1024"}));
  // The start moves on without a notification of the dialog.
  lFixture.mModel->getSelection()->setStartTime(-(8191.0 - 7169.0) * kPeriod);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  // The list still holds 1024 from the start at 7000, but the start is now at index 7169, which
  // leaves 8192 - 7169 = 1023 samples, one too few. The count is therefore checked again when it
  // is chosen, not just when the list is filled.
  lFixture.choose("1024");
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0].mText,
            "There are not 1024 samples available from the start of the selection. Please move backward the start of "
            "the selection.");
  EXPECT_EQ(lBoxes[0].mCaption, "Error");
  EXPECT_EQ(lFixture.mModel->getEndSelection(), 7100u);
}

TEST(ExportToSpreadsheetDialog, ExportButtonOnlyForPowersOfTwo) {
  Fixture lFixture;
  struct Row {
    unsigned int mStart, mEnd;
    bool mEnabled;
    const char* mSelected;
  };
  // The lengths are 1000, 2048, 1 and 512. A single sample leaves the button disabled although 1
  // is a power of two. 512 enables it, yet the box shows nothing, as its smallest offered count is
  // 1024.
  const Row lRows[] = {{0, 999, false, ""}, {0, 2047, true, "2048"}, {10, 10, false, ""}, {100, 611, true, ""}};
  for (const Row& rRow : lRows) {
    lFixture.select(rRow.mStart, rRow.mEnd);
    EXPECT_EQ(lFixture.mExport->mExportBT->IsEnabled(), rRow.mEnabled) << rRow.mEnd - rRow.mStart + 1;
    EXPECT_EQ(lFixture.mExport->mSamplesCB->GetStringSelection(), rRow.mSelected) << rRow.mEnd - rRow.mStart + 1;
  }
}

TEST(ExportToSpreadsheetDialog, NineCountsBeforeTheFirstNotificationAndClicksReachTheCanvas) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  Oscilloscope* lCanvas = new Oscilloscope(lFrame.client(), wxID_ANY);
  ExportToSpreadsheetDialog* lDialog = lCanvas->getExportToSpreadsheetDialog();
  // No model is set here, so the box still holds its initial entries: the powers of two from 128
  // to 32768.
  ASSERT_EQ(lDialog->mSamplesCB->GetCount(), 9u);
  EXPECT_EQ(lDialog->mSamplesCB->GetString(0), "128");
  EXPECT_EQ(lDialog->mSamplesCB->GetString(8), "32768");
  int lReached = 0;
  // Bound on the canvas, not on the dialog, so it counts only clicks that have travelled up from
  // the dialog to its parent.
  lCanvas->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++lReached; }, XRCID("ID_SPREADSHEETEXPORTBT"));
  // Shown first, so that the check for hiding below means something.
  lDialog->Show(true);
  wxCommandEvent lClick(wxEVT_BUTTON, lDialog->mExportBT->GetId());
  lClick.SetEventObject(lDialog->mExportBT);
  // Processed synchronously, so both results can be checked at once. The same click has to hide
  // the dialog and still go on to the canvas: a dialog handler that kept the event to itself would
  // leave the counter at 0.
  lDialog->mExportBT->GetEventHandler()->ProcessEvent(lClick);
  EXPECT_EQ(lReached, 1);
  EXPECT_FALSE(lDialog->IsShown()) << "the export button hides the dialog";
}
