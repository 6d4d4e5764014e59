// The thresholds table's rows (ThresholdDVCModel) without a window: the cell
// texts and types, edits cell by cell, columns out of range, the row
// commands and what they tell a view, and the type names.
#include "wxcomponents/editor/newmeasurement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts what the model tells its views.
class CountingNotifier : public wxDataViewModelNotifier {
 public:
  // The comma operator counts first and then returns true, which reports success to the model.
  bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return ++mAdded, true; }
  bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return ++mDeleted, true; }
  bool ItemChanged(const wxDataViewItem&) override { return true; }
  bool ValueChanged(const wxDataViewItem&, unsigned int) override { return ++mValues, true; }
  bool Cleared() override { return ++mCleared, true; }
  void Resort() override {}

  int mAdded = 0;
  int mDeleted = 0;
  int mValues = 0;
  int mCleared = 0;
};

class ThresholdRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // wxObjectDataPtr takes over the reference the new object starts with, so no extra release is
    // needed.
    mModel = wxObjectDataPtr<ThresholdDVCModel>(new ThresholdDVCModel);
    mNotifier = new CountingNotifier;
    mModel->AddNotifier(mNotifier);  // the model owns it
  }

  // GetString turns the delivered value into text, so number columns can be compared as strings
  // too. pColumn must be below 7, as the model leaves the variant unfilled beyond that.
  std::wstring cell(unsigned int pRow, unsigned int pColumn) const {
    wxVariant lValue;
    mModel->GetValueByRow(lValue, pRow, pColumn);
    return lValue.GetString().ToStdWstring();
  }
  std::vector<std::wstring> row(unsigned int pRow) const {
    std::vector<std::wstring> lCells;
    for (unsigned int c = 0; c < 7; ++c) lCells.push_back(cell(pRow, c));
    return lCells;
  }
  kvo::Threshold named(const wchar_t* pName) const {
    kvo::Threshold lThreshold = NewMeasurement::defaultThreshold();
    lThreshold.setId(pName);
    return lThreshold;
  }

  wxObjectDataPtr<ThresholdDVCModel> mModel;
  // Not owned here: valid only as long as the model keeps the notifier.
  CountingNotifier* mNotifier = nullptr;
};

}  // namespace

TEST_F(ThresholdRows, ColumnsAndTheirTypes) {
  EXPECT_EQ(mModel->GetColumnCount(), 7u);
  EXPECT_EQ(mModel->GetCount(), 0u);
  const char* const sTypes[] = {"string", "string", "double", "double", "double", "string", "string"};
  for (unsigned int c = 0; c < 7; ++c) EXPECT_EQ(mModel->GetColumnType(c), sTypes[c]) << c;
}

TEST_F(ThresholdRows, ANewRowShowsTheDefaults) {
  mModel->addThreshold(NewMeasurement::defaultThreshold());
  ASSERT_EQ(mModel->GetCount(), 1u);
  EXPECT_EQ(row(0), (std::vector<std::wstring>{L"unidentified", L"Maximum", L"0", L"0", L"0", L"<no message>",
                                                 L"<no action>"}));
  EXPECT_EQ(mNotifier->mAdded, 1);
  EXPECT_EQ(mModel->mThresholds[0].mType.getValue(), 1);
}

TEST_F(ThresholdRows, NumbersShowTwoDecimalsAtMost) {
  const std::pair<float, const wchar_t*> sCases[] = {{2.5f, L"2.5"},    {3.0f, L"3"},      {0.004f, L"0"},
                                                     {-0.001f, L"0"},   {1.236f, L"1.24"}, {-2.5f, L"-2.5"},
                                                     {1000.0f, L"1000"}, {0.1f, L"0.1"},   {-0.006f, L"-0.01"}};
  for (const auto& rCase : sCases) {
    kvo::Threshold lThreshold = NewMeasurement::defaultThreshold();
    lThreshold.mLimit = rCase.first;
    // Columns 2 and 3 show x and y of the range and column 4 the limit, so one number is checked
    // through three cells.
    lThreshold.mFrequencyRange = kvo::Vector2<float>(rCase.first, rCase.first);
    mModel->addThreshold(lThreshold);
    const unsigned int lRow = mModel->GetCount() - 1;
    for (unsigned int c = 2; c <= 4; ++c) EXPECT_EQ(cell(lRow, c), rCase.second) << rCase.first << " column " << c;
  }
}

// Number cells take text as well as doubles: 12.5 and 400 arrive as strings, the latter with
// spaces around it, and 3.14159 as a double.
TEST_F(ThresholdRows, EditsCellByCell) {
  mModel->addThreshold(NewMeasurement::defaultThreshold());
  struct Case {
    unsigned int mColumn;
    wxVariant mValue;
    const wchar_t* mShown;
  };
  const Case sCases[] = {
      {0, wxVariant("Bearing"), L"Bearing"},  {1, wxVariant("Warning"), L"Warning"},
      {2, wxVariant("12.5"), L"12.5"},         {3, wxVariant(" 400 "), L"400"},
      {4, wxVariant(3.14159), L"3.14"},        {5, wxVariant("Too loud"), L"Too loud"},
      {6, wxVariant("Tighten it"), L"Tighten it"},
  };
  for (const Case& rCase : sCases) {
    EXPECT_TRUE(mModel->SetValueByRow(rCase.mValue, 0, rCase.mColumn)) << rCase.mColumn;
    EXPECT_EQ(cell(0, rCase.mColumn), rCase.mShown) << rCase.mColumn;
  }
  // Taken only after the edits: the reference points into the list of thresholds, so adding or
  // removing a row could leave it dangling.
  const kvo::Threshold& rEdited = mModel->mThresholds[0];
  EXPECT_EQ(rEdited.getId(), L"Bearing");
  EXPECT_EQ(rEdited.mType, kvo::ThresholdType::sWarning);
  EXPECT_EQ(rEdited.mType.getValue(), 2);
  EXPECT_FLOAT_EQ(rEdited.mFrequencyRange.x, 12.5f);
  EXPECT_FLOAT_EQ(rEdited.mFrequencyRange.y, 400.0f);
  EXPECT_EQ(rEdited.mLimit, static_cast<float>(3.14159));  // kept whole, shown rounded
  EXPECT_EQ(rEdited.mMessage, L"Too loud");
  EXPECT_EQ(rEdited.mCorrectingAction, L"Tighten it");
}

// The choice Minimum is stored as the type named minimum, so the cell shows lower case. An unknown
// text is accepted as well: the call returns true and the type becomes nameless with value 0. The
// minimum also has value 0, so only the cell text tells them apart, as the step from minimum to
// maximum shows.
TEST_F(ThresholdRows, TypeChoicesAndUnknownTypeTexts) {
  mModel->addThreshold(NewMeasurement::defaultThreshold());
  struct Case {
    const char* mChoice;
    int mValue;
    const wchar_t* mShown;
  };
  const Case sCases[] = {{"Minimum", 0, L"minimum"}, {"Maximum", 1, L"Maximum"}, {"Warning", 2, L"Warning"},
                         {"minimum", 0, L"minimum"}, {"maximum", 0, L""},       {"", 0, L""}};
  for (const Case& rCase : sCases) {
    EXPECT_TRUE(mModel->SetValueByRow(wxVariant(rCase.mChoice), 0, 1));
    EXPECT_EQ(mModel->mThresholds[0].mType.getValue(), rCase.mValue) << rCase.mChoice;
    EXPECT_EQ(cell(0, 1), rCase.mShown) << rCase.mChoice;
  }
}

// A refused text makes SetValueByRow return false and leaves the stored number. Empty text is
// refused rather than read as 0, and 1e999 is too large for a double. The three different start
// values would also reveal a mix-up between columns.
TEST_F(ThresholdRows, NumberCellsKeepTheirValueForTextsThatAreNoNumber) {
  kvo::Threshold lThreshold = NewMeasurement::defaultThreshold();
  lThreshold.mLimit = 7.5f;
  lThreshold.mFrequencyRange = kvo::Vector2<float>(10.0f, 20.0f);
  mModel->addThreshold(lThreshold);
  const char* const sTexts[] = {"abc", "", "1.5.2", "nan", "inf", "1e999"};
  for (const char* pText : sTexts) {
    for (unsigned int c = 2; c <= 4; ++c) EXPECT_FALSE(mModel->SetValueByRow(wxVariant(pText), 0, c)) << pText;
  }
  EXPECT_EQ(row(0)[2], L"10");
  EXPECT_EQ(row(0)[3], L"20");
  EXPECT_EQ(row(0)[4], L"7.5");
}

TEST_F(ThresholdRows, ColumnsAboveSixChangeNothing) {
  mModel->addThreshold(named(L"kept"));
  // Filled beforehand, because a column out of range must leave the caller's variant as it is
  // rather than empty it.
  wxVariant lValue("untouched");
  mModel->GetValueByRow(lValue, 0, 7);
  EXPECT_EQ(lValue.GetString(), "untouched");
  mModel->GetValueByRow(lValue, 0, 100);
  EXPECT_EQ(lValue.GetString(), "untouched");
  EXPECT_FALSE(mModel->SetValueByRow(wxVariant("other"), 0, 7));
  EXPECT_FALSE(mModel->SetValueByRow(wxVariant(5.0), 0, 200));
  EXPECT_EQ(row(0), (std::vector<std::wstring>{L"kept", L"Maximum", L"0", L"0", L"0", L"<no message>",
                                                 L"<no action>"}));
}

TEST_F(ThresholdRows, RemovingAndClearingRows) {
  mModel->addThreshold(named(L"a"));
  mModel->addThreshold(named(L"b"));
  mModel->addThreshold(named(L"c"));
  // Removes b, after which c moves up to row 1. Rows must therefore be looked up again after a
  // removal: the later GetItem(1) stands for c.
  mModel->removeThreshold(mModel->GetItem(1));
  ASSERT_EQ(mModel->GetCount(), 2u);
  EXPECT_EQ(cell(0, 0), L"a");
  EXPECT_EQ(cell(1, 0), L"c");
  EXPECT_EQ(mNotifier->mDeleted, 1);
  mModel->removeThreshold(wxDataViewItem());  // no item: nothing
  EXPECT_EQ(mModel->GetCount(), 2u);
  EXPECT_EQ(mNotifier->mDeleted, 1);
  mModel->removeThreshold(mModel->GetItem(1));
  EXPECT_EQ(mModel->GetCount(), 1u);
  EXPECT_EQ(cell(0, 0), L"a");
  mModel->clear();
  EXPECT_EQ(mModel->GetCount(), 0u);
  // The count reported to views and the list of thresholds must be emptied together, or the two
  // would disagree about the rows.
  EXPECT_TRUE(mModel->mThresholds.empty());
  EXPECT_EQ(mNotifier->mCleared, 1);
  mModel->clear();  // an empty table stays empty
  EXPECT_EQ(mModel->GetCount(), 0u);
  mModel->addThreshold(named(L"again"));
  EXPECT_EQ(cell(0, 0), L"again");
}

// Case and spaces count in a name. Only the minimum has two spellings, the choice text Minimum and
// the type's own name minimum.
TEST(ThresholdTypeNames, ExactNamesAndTheMinimumChoice) {
  struct Case {
    const wchar_t* mName;
    const kvo::ThresholdType* mType;
  };
  const Case sCases[] = {{L"minimum", &kvo::ThresholdType::sMinimum},  {L"Minimum", &kvo::ThresholdType::sMinimum},
                         {L"Maximum", &kvo::ThresholdType::sMaximum},  {L"Warning", &kvo::ThresholdType::sWarning},
                         {L"maximum", &kvo::ThresholdType::sInvalid},  {L"WARNING", &kvo::ThresholdType::sInvalid},
                         {L" Warning", &kvo::ThresholdType::sInvalid}, {L"", &kvo::ThresholdType::sInvalid}};
  for (const Case& rCase : sCases) {
    EXPECT_EQ(thresholdTypeFromName(rCase.mName), *rCase.mType) << rCase.mName;
  }
  EXPECT_EQ(thresholdTypeFromName(L"other").getName(), L"");
  // The invalid type shares the value 0 with the minimum, so code that looks at the value alone
  // would take an unknown name for a minimum.
  EXPECT_EQ(thresholdTypeFromName(L"other").getValue(), 0);
}
