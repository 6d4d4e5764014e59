// The strip view's acquisition-subset dialog: its layout and choices, the
// time length read from typed text, closing, and its three buttons reaching
// the view's handlers.
#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"

#include "stripviewfixture.h"
#include "scripteddialogs.h"

#include <wx/button.h>
#include <wx/xrc/xmlres.h>

namespace {

using striptest::StripViewFixture;

void click(wxWindow* pDialog, const char* pButton) {
  wxButton* lButton = dynamic_cast<wxButton*>(pDialog->FindWindow(XRCID(pButton)));
  ASSERT_NE(lButton, nullptr) << pButton;
  wxCommandEvent lEvent(wxEVT_BUTTON, lButton->GetId());
  lEvent.SetEventObject(lButton);
  lButton->GetEventHandler()->ProcessEvent(lEvent);
}

}  // namespace

TEST_F(StripViewFixture, ExtractDialogOffersItsChoicesAndReadsTheTimeLength) {
  load(4, 40960, false);
  ExtractAcquisitionSubsetDlg* lDialog = mView->mExtractDialog;
  ASSERT_NE(lDialog, nullptr);
  EXPECT_FALSE(lDialog->IsShown());
  EXPECT_EQ(lDialog->GetTitle(), "Extract acquisition to file");
  EXPECT_TRUE(guitest::holdsControls(lDialog,
                                     {{"ID_EXPORTACQSUBSET_TIMELENGTHCB", CLASSINFO(wxComboBox)},
                                      {"ID_SUBSAMPLING1TC", CLASSINFO(wxComboBox)},
                                      {"ID_EXPORTACQSUBSET_EXTRACTACQUISITIONBT", CLASSINFO(wxButton)},
                                      {"ID_EXPORTACQSUBSET_EXTRACTTOTEXTFORSPREADSHEETBT", CLASSINFO(wxButton)},
                                      {"ID_EXPORTACQSUBSET_EXPORTTOTEXTBT", CLASSINFO(wxButton)}}));
  wxComboBox* lLength = lDialog->getTimeLengthCombo();
  const char* lChoices[] = {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "30", "60", "120", "240", "360", "480"};
  ASSERT_EQ(lLength->GetCount(), 14u);
  for (unsigned i = 0; i < 14; ++i) EXPECT_EQ(lLength->GetString(i), lChoices[i]);
  EXPECT_EQ(lLength->GetSelection(), 0);
  EXPECT_FLOAT_EQ(lDialog->getTimeLength(), 0.1f);
  struct Case {
    const char* mText;
    float mMinutes;
  } lCases[] = {{"2.5", 2.5f}, {" 7 min", 7.0f}, {"abc", 0.1f}, {"", 0.1f}, {"0", 0.0f}, {"-3", -3.0f}};
  for (const Case& c : lCases) {
    lLength->SetValue(c.mText);
    EXPECT_FLOAT_EQ(lDialog->getTimeLength(), c.mMinutes) << c.mText;
  }
  // Shown again after a close, the last choice stays.
  lLength->SetValue("20");
  wxCommandEvent lMenu(wxEVT_MENU, StripView::sDataExtractionId);
  mView->GetEventHandler()->ProcessEvent(lMenu);
  ASSERT_TRUE(guitest::showAndWait(lDialog));
  guitest::saveScreenshot(lDialog, "extract_dialog");
  EXPECT_TRUE(mView->mExtractionMode);
  lDialog->Close();
  EXPECT_FALSE(lDialog->IsShown());
  EXPECT_FALSE(mView->mExtractionMode);
  mView->GetEventHandler()->ProcessEvent(lMenu);
  EXPECT_FLOAT_EQ(lDialog->getTimeLength(), 20.0f);
}

TEST_F(StripViewFixture, ExtractDialogButtonsReachTheViewsHandlers) {
  load(4, 40960, false);
  ExtractAcquisitionSubsetDlg* lDialog = mView->mExtractDialog;
  wxCommandEvent lMenu(wxEVT_MENU, StripView::sDataExtractionId);
  mView->GetEventHandler()->ProcessEvent(lMenu);
  // A length of 0 makes each handler answer at once with its first message.
  lDialog->getTimeLengthCombo()->SetValue("0");
  guitest::ScriptedDialogs lDialogs;
  const char* lButtons[] = {"ID_EXPORTACQSUBSET_EXTRACTACQUISITIONBT",
                            "ID_EXPORTACQSUBSET_EXTRACTTOTEXTFORSPREADSHEETBT", "ID_EXPORTACQSUBSET_EXPORTTOTEXTBT"};
  for (const char* lButton : lButtons) {
    lDialogs.answerMessageBox(wxOK);
    click(lDialog, lButton);
  }
  const std::vector<guitest::DialogCall> lCalls = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lCalls.size(), 3u);
  for (const guitest::DialogCall& rCall : lCalls) {
    EXPECT_EQ(rCall.mText, "Incorrect selection!");
    EXPECT_EQ(rCall.mCaption, "Error");
    EXPECT_EQ(rCall.mStyle, wxOK | wxICON_ERROR);
  }
}
