// The models tree of a small database: its lines (texts, kinds, keys,
// placeholders, German prefixes), the selection walk and the model mark,
// the context menus per kind and none during an edit, the three buttons'
// enabled states, and a model whose manufacturer row is missing.
#include "support_editorpanel.h"

#include <wx/intl.h>

#include <sstream>

using namespace editortest;

namespace {

// Every line below pParent as "<depth>|<text>|<kind>|<key>", in tree order;
// the key as K<name of the fixture row> where it is one of them.
void describe(wxDataViewTreeCtrl* pTree, const QMEditorPanel* pPanel, const wxDataViewItem& pParent, int pDepth,
              std::vector<std::string>& rLines, const std::map<std::int32_t, std::string>& pNames) {
  wxDataViewItemArray lChildren;
  pTree->GetStore()->GetChildren(pParent, lChildren);
  // Each child is written before its own children, so the result is the tree read from top to
  // bottom, and the recursion ends at a line that has no children.
  for (const wxDataViewItem& rChild : lChildren) {
    const MetadataTreeItem* lData = pPanel->getMetadataItem(rChild);
    std::ostringstream lLine;
    lLine << pDepth << "|" << pTree->GetItemText(rChild).ToStdString(wxConvUTF8) << "|";
    if (lData) {
      // Kind and key are packed into one number, so a model and a test with the same key stay
      // apart: kind 5 with key 3 is looked up as 500003. This holds while keys stay below 100000.
      const auto lName = pNames.find(lData->getKind() * 100000 + lData->getKey());
      lLine << lData->getKind() << "|" << (lName != pNames.end() ? lName->second : std::to_string(lData->getKey()));
    } else {
      // A line without data gets "none" in place of both kind and key, so it can never equal an
      // expected line that has them.
      lLine << "none";
    }
    rLines.push_back(lLine.str());
    describe(pTree, pPanel, rChild, pDepth + 1, rLines, pNames);
  }
}

}  // namespace

// Turns the tree into plain text and icon checks, so that a case can compare a whole tree at once
// or ask for the mark of a single line.
class ModelsTree : public EditorPanelTest {
 protected:
  std::vector<std::string> lines() {
    // The database gives the keys, so the expected texts use names instead of numbers. The root
    // has kind 1 and key -1, which packs to 99999, hence the last entry.
    const std::map<std::int32_t, std::string> lNames = {
        {2 * 100000 + mF.mPump.ID_PK, "pump"},           {2 * 100000 + mF.mFan.ID_PK, "fan"},
        {5 * 100000 + mF.mBearing.ID_PK, "bearing"},     {5 * 100000 + mF.mShaft.ID_PK, "shaft"},
        {6 * 100000 + mF.mVibration.ID_PK, "vibration"}, {1 * 100000 - 1, "none"}};
    std::vector<std::string> lLines;
    describe(tree(), mPanel, wxDataViewItem(), 0, lLines, lNames);
    return lLines;
  }
  // The mark is the line's icon. Only its presence is tested, not which picture it is.
  bool marked(const wxString& pText) { return tree()->GetItemIcon(findLine(pText)).IsOk(); }
};

TEST_F(ModelsTree, ShowsEveryModelWithItsLinesKindsAndKeys) {
  // The comparison covers order as well as content. Headings, details and placeholders carry the
  // kind and key of the record they belong to: "No measures present." below Shaft is a line of the
  // test Shaft.
  const std::vector<std::string> lExpected = {
      "0|Models Database|1|none",
      "1|P-100|2|pump",
      "2|Manufacturer: Acme|2|pump",
      "2|Family: Pumps|2|pump",
      "2|Images|2|pump",
      "3|/images/front.png|2|pump",
      "3|/images/side.png|2|pump",
      "2|Tests|2|pump",
      "3|Bearing|5|bearing",
      "4|Operator instructions: Hold on the bearing|5|bearing",
      "4|Measures|5|bearing",
      "5|Vibration|6|vibration",
      "6|Signal: TimeAcceleration|6|vibration",
      "6|Axis: x|6|vibration",
      "6|Time duration: 2.5|6|vibration",
      "3|Shaft|5|shaft",
      "4|Operator instructions: At the shaft end|5|shaft",
      "4|Measures|5|shaft",
      "5|No measures present.|5|shaft",
      "1|F-7|2|fan",
      "2|Manufacturer: Bolt|2|fan",
      "2|Family: Fans|2|fan",
      "2|Images|2|fan",
      "3|No images are present.|2|fan",
      "2|Tests|2|fan",
      "3|No tests present.|2|fan",
  };
  EXPECT_EQ(lines(), lExpected);
  EXPECT_TRUE(tree()->IsExpanded(mPanel->mRootItem));
  EXPECT_EQ(mPanel->mRootItem, findLine("Models Database"));
  // After a rebuild nothing is selected: no current record.
  EXPECT_EQ(ed().mCurrentModel.ID_PK, -1);
  // Outer lines come before inner ones. "Images" and "Tests" stand below both models, so the
  // lookup from P-100 is tried first; the plain lookup serves where that finds nothing.
  for (const char* lLine : {"P-100", "Images", "Tests", "Bearing", "Measures", "Vibration"})
    tree()->Expand(findLine(lLine, findLine("P-100")).IsOk() ? findLine(lLine, findLine("P-100")) : findLine(lLine));
  selectText("Axis: x");
  guitest::pump(200);
  guitest::saveScreenshot(mPanel, "qmeditorpanel_tree");
}

TEST_F(ModelsTree, TheWalkMakesTheLinesModelTestAndMeasureCurrent) {
  const struct {
    const char* mLine;
    int mModel, mTest, mMeasure;  // 0 none, 1 pump, 2 fan; 1 bearing, 2 shaft; 1 vibration
  } sCases[] = {
      {"Operator instructions: Hold on the bearing", 1, 1, 0},
      {"Time duration: 2.5", 1, 1, 1},
      {"Signal: TimeAcceleration", 1, 1, 1},
      {"No measures present.", 1, 2, 0},
      {"No tests present.", 2, 0, 0},
      {"Family: Pumps", 1, 0, 0},
      {"Models Database", 0, 0, 0},
  };
  // The cases share one panel, so each also shows that the records of the one before are replaced.
  // "Signal: TimeAcceleration" leaves Vibration current, and "No measures present." must then
  // bring the measure back to -1.
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mLine);
    selectText(rCase.mLine);
    // The numbers of a case index these three arrays, with -1 at index 0 for no current record.
    // The case 1, 2, 0 thus expects the pump, the shaft and no measure.
    const std::int32_t lModels[] = {-1, mF.mPump.ID_PK, mF.mFan.ID_PK};
    const std::int32_t lTests[] = {-1, mF.mBearing.ID_PK, mF.mShaft.ID_PK};
    const std::int32_t lMeasures[] = {-1, mF.mVibration.ID_PK};
    EXPECT_EQ(ed().mCurrentModel.ID_PK, lModels[rCase.mModel]);
    EXPECT_EQ(ed().mCurrentTest.ID_PK, lTests[rCase.mTest]);
    EXPECT_EQ(ed().mCurrentMeasure.ID_PK, lMeasures[rCase.mMeasure]);
    // A field besides the key shows that the whole row was read and not just its key set.
    if (rCase.mModel == 1) {
      EXPECT_EQ(ed().mCurrentModel.NAME, "P-100");
    }
    if (rCase.mTest == 1) {
      EXPECT_EQ(ed().mCurrentTest.OPERATION_INSTRUCTIONS, "Hold on the bearing");
    }
    if (rCase.mMeasure == 1) {
      EXPECT_FLOAT_EQ(ed().mCurrentMeasure.DURATION, 2.5f);
    }
  }
  // Every walk pushed and popped its own transaction.
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

TEST_F(ModelsTree, TheMarkFollowsTheSelectedModelAndLeavesWithTheRoot) {
  selectText("Axis: x");
  EXPECT_TRUE(marked("P-100"));
  EXPECT_FALSE(marked("F-7"));
  selectText("Family: Fans");
  EXPECT_FALSE(marked("P-100"));
  EXPECT_TRUE(marked("F-7"));
  // The line remembered is the model's own, not the selected "Family: Fans" below it, because the
  // model's line is the one that bears the mark.
  EXPECT_EQ(ed().mPreviousItem, findLine("F-7"));
  selectText("Models Database");
  EXPECT_FALSE(marked("P-100"));
  EXPECT_FALSE(marked("F-7"));
  EXPECT_FALSE(ed().mPreviousItem.IsOk());
}

TEST_F(ModelsTree, ARebuildForgetsTheMarkedLine) {
  selectText("F-7");
  ASSERT_TRUE(marked("F-7"));
  // The rebuild deletes the old lines. A wxDataViewItem is a bare handle that does not keep its
  // line alive, so both remembered items have to be reset with it.
  ed().fillModelsTree();
  EXPECT_FALSE(ed().mPreviousItem.IsOk());
  EXPECT_FALSE(ed().mSelectedItem.IsOk());
  // The next selection marks its model and touches no line of the old tree.
  selectText("P-100");
  EXPECT_TRUE(marked("P-100"));
  EXPECT_FALSE(marked("F-7"));
}

TEST_F(ModelsTree, ShowsTheMenuOfTheLinesKindWithItsTitle) {
  std::vector<std::pair<wxMenu*, wxString>> lShown;
  mPanel->setMenuHook([&lShown](wxMenu* pMenu, const wxString& pTitle) { lShown.emplace_back(pMenu, pTitle); });
  const struct {
    const char* mLine;
    wxMenu* QMEditorPanel::*mMenu;
    const char* mTitle;
    std::vector<int> mItems;
  } sCases[] = {
      {"Models Database", &QMEditorPanel::mRootMenu, "", {QMEditorPanel::ID_CREATE_MODEL}},
      {"Manufacturer: Acme",
       &QMEditorPanel::mModelMenu,
       "Model: P-100",
       {QMEditorPanel::ID_MODIFY_MODEL, QMEditorPanel::ID_ADD_TEST, wxID_SEPARATOR, QMEditorPanel::ID_REMOVE_MODEL}},
      {"Measures",
       &QMEditorPanel::mTestMenu,
       "Test: Bearing",
       {QMEditorPanel::ID_MODIFY_TEST, QMEditorPanel::ID_ADD_MEASURE, wxID_SEPARATOR, QMEditorPanel::ID_REMOVE_TEST}},
      {"Axis: x",
       &QMEditorPanel::mMeasureMenu,
       "Measure: Vibration",
       {QMEditorPanel::ID_MODIFY_MEASURE, wxID_SEPARATOR, QMEditorPanel::ID_REMOVE_MEASURE}},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mLine);
    lShown.clear();
    selectText(rCase.mLine);
    // The event is made by hand and sent to the tree, so the panel's handler runs without a real
    // right click. The selection comes first because the menu title names the current record.
    wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, tree(), findLine(rCase.mLine));
    tree()->ProcessWindowEvent(lEvent);
    ASSERT_EQ(lShown.size(), 1u);
    // The table holds pointers to members, which are resolved here against the panel of this case.
    wxMenu* lMenu = mPanel->*rCase.mMenu;
    EXPECT_EQ(lShown[0].first, lMenu);
    EXPECT_EQ(lShown[0].second, rCase.mTitle);
    std::vector<int> lItems;
    // Separators are entries of the menu too, with the id wxID_SEPARATOR, so this comparison fixes
    // the groups as well as the order of the commands.
    for (const wxMenuItem* lItem : lMenu->GetMenuItems()) lItems.push_back(lItem->GetId());
    EXPECT_EQ(lItems, rCase.mItems);
  }
  EXPECT_EQ(engine().getTransactionCount(), 0u);

  // During an edit no menu appears.
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  // Without an open edit the empty list below would prove nothing about editing, so the case stops
  // here if the state is another.
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
  lShown.clear();
  selectText("Axis: x");
  wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, tree(), findLine("Axis: x"));
  tree()->ProcessWindowEvent(lEvent);
  EXPECT_TRUE(lShown.empty());
}

TEST_F(ModelsTree, TheButtonsFollowTheStateAndTheCurrentRecords) {
  const auto lStates = [this]() {
    // wxWidgets normally refreshes enabled states in idle time. Asking for it here, down to the
    // child windows, makes the states current before they are read.
    mPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return std::vector<bool>{mPanel->mAddModelButton->IsEnabled(), mPanel->mAddTestButton->IsEnabled(),
                             mPanel->mAddMeasureButton->IsEnabled()};
  };
  EXPECT_EQ(lStates(), (std::vector<bool>{true, false, false}));
  selectText("Family: Fans");
  EXPECT_EQ(lStates(), (std::vector<bool>{true, true, false}));
  selectText("No measures present.");
  // The placeholder belongs to the test Shaft, so both a model and a test are current and a
  // measure can be added.
  EXPECT_EQ(lStates(), (std::vector<bool>{true, true, true}));
  // The add buttons do nothing without their current record.
  selectText("Models Database");
  click("ID_QMEDITORPANEL_ADDTESTBT");
  click("ID_QMEDITORPANEL_ADDMEASUREBT");
  menu(QMEditorPanel::ID_ADD_TEST);
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  // An open page disables all three.
  click("ID_QMEDITORPANEL_ADDMODELBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
  EXPECT_EQ(lStates(), (std::vector<bool>{false, false, false}));
}

TEST_F(ModelsTree, ALineCannotBeEditedInPlace) {
  wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_START_EDITING, tree(), findLine("P-100"));
  tree()->ProcessWindowEvent(lEvent);
  // The event starts out allowed, so this holds only if a handler has vetoed it.
  EXPECT_FALSE(lEvent.IsAllowed());
}

TEST_F(ModelsTree, AMissingManufacturerEndsTheRebuildWithAnErrorBox) {
  // The removal is committed before the rebuild, so the model F-7 is still there while the
  // manufacturer it refers to is not.
  engine().pushTransaction();
  engine().remove(ManufacturerTuple(mF.mFanMaker));
  engine().popCommitTransaction();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  ed().runGuarded([]() { editor().fillModelsTree(); });
  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Error: cannot find the Manufacturer.");
  // The lines appended so far stay; the failed model's transaction is gone.
  EXPECT_TRUE(findLine("Manufacturer: Acme").IsOk());
  // A model's line is appended before its manufacturer is looked up, and its family comes after.
  // The failure therefore leaves F-7 in the tree without a family line.
  EXPECT_TRUE(findLine("F-7").IsOk());
  EXPECT_FALSE(findLine("Family: Fans").IsOk());
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

// Runs on a database without the fixture's records, so the root is the only line the tree can
// have.
class EmptyModelsTree : public EditorPanelTest {
 protected:
  bool withFixture() const override { return false; }
};

TEST_F(EmptyModelsTree, ShowsTheRootAloneExpanded) {
  wxDataViewItemArray lTop;
  tree()->GetStore()->GetChildren(wxDataViewItem(), lTop);
  ASSERT_EQ(lTop.size(), 1u);
  EXPECT_EQ(tree()->GetItemText(lTop[0]), "Models Database");
  EXPECT_EQ(tree()->GetStore()->GetChildCount(lTop[0]), 0u);
  // The root must be a container even with nothing below it, since models are appended under it
  // later.
  EXPECT_TRUE(tree()->IsContainer(lTop[0]));
}

TEST_F(ModelsTree, GermanTranslatesThePrefixesButNotSignal) {
  // The locale is in force while this object lives; its destructor restores the previous one, so
  // the cases that follow see English again.
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  // The texts are translated when the lines are made, so the tree built in English has to be
  // filled again.
  ed().fillModelsTree();
  for (const char* lEnglish : {"Manufacturer: ", "Family: ", "Axis: ", "Time duration: ", "Operator instructions: "}) {
    SCOPED_TRACE(lEnglish);
    const wxString lGerman = wxGetTranslation(lEnglish);
    // wxGetTranslation gives back its argument when the catalog has no entry, so a different text
    // proves that there is one.
    EXPECT_NE(lGerman, lEnglish);
  }
  EXPECT_TRUE(findLine(wxGetTranslation("Manufacturer: ") + "Acme").IsOk());
  EXPECT_TRUE(findLine(wxGetTranslation("Time duration: ") + "2.5").IsOk());
  EXPECT_TRUE(findLine("Signal: TimeAcceleration").IsOk());
  EXPECT_TRUE(findLine(wxGetTranslation("Models Database")).IsOk());
  EXPECT_NE(wxGetTranslation("Models Database"), "Models Database");

  // A panel made in German: translated button labels, none cut.
  guitest::TestFrame lFrame(wxSize(900, 500));
  QMEditorPanel* lGerman = new QMEditorPanel(lFrame.client());
  lFrame.client()->GetSizer()->Add(lGerman, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  for (wxButton* lButton : {lGerman->mAddModelButton, lGerman->mAddTestButton, lGerman->mAddMeasureButton,
                            lGerman->mExportDatabaseButton}) {
    // The best size is what the label needs; a smaller button would cut the longer German text.
    EXPECT_GE(lButton->GetSize().GetHeight(), lButton->GetBestSize().GetHeight());
    EXPECT_GE(lButton->GetSize().GetWidth(), lButton->GetBestSize().GetWidth());
  }
  EXPECT_EQ(lGerman->mExportDatabaseButton->GetLabel(), wxGetTranslation("Export\nDatabase\nTo\nFile"));
  EXPECT_EQ(lGerman->getTitle(), wxGetTranslation("Editing"));
  guitest::pump(100);
  guitest::saveScreenshot(lGerman, "qmeditorpanel_german");
}

TEST_F(ModelsTree, AMenuForARowThatIsGoneShowsAnErrorBoxAndNoMenu) {
  std::vector<wxMenu*> lShown;
  mPanel->setMenuHook([&lShown](wxMenu* pMenu, const wxString&) { lShown.push_back(pMenu); });
  // The line is selected while the row still exists, so the selection succeeds and only the lookup
  // for the menu fails.
  selectText("Family: Fans");
  engine().pushTransaction();
  engine().remove(ModelTuple(mF.mFan.ID_PK));
  engine().popCommitTransaction();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, tree(), findLine("Family: Fans"));
  tree()->ProcessWindowEvent(lEvent);
  EXPECT_TRUE(lShown.empty());
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Error: cannot find the Model.");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  // The failed lookup must also give up its transaction, or the count would stay above zero.
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

