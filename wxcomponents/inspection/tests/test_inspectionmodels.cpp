// The inspection program's list models without windows: the machine
// instances and the reports in column order, read-only, their date texts,
// and the models store freeing the client data of its rows.
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/testreportbrowserview.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

// The variant starts as "unchanged", so a GetValueByRow that writes nothing for a column can be
// told from one that writes an empty text.
wxString valueOf(const wxDataViewIndexListModel& pModel, unsigned pRow, unsigned pColumn) {
  wxVariant lValue("unchanged");
  pModel.GetValueByRow(lValue, pRow, pColumn);
  return lValue.GetString();
}

// The tuple built from 3 carries that number as its ID_PK, which the first test reads back; rows
// made here differ in their texts, not in their key.
MachineInstanceTuple instance(const char* pName, const char* pSerial, const char* pLocation) {
  MachineInstanceTuple lTuple(3);
  lTuple.NAME = pName;
  lTuple.SERIAL_NUMBER = pSerial;
  lTuple.LOCATION = pLocation;
  return lTuple;
}

TEST(ModelInstanceDVCModel, RowsInColumnOrderReadOnly) {
  wxObjectDataPtr<ModelInstanceDVCModel> lModel(new ModelInstanceDVCModel);
  EXPECT_EQ(lModel->GetCount(), 0u);
  EXPECT_EQ(lModel->GetColumnCount(), 3u);
  EXPECT_EQ(lModel->GetColumnType(2), "string");
  lModel->addMachineInstance(instance("Press 1", "SN-100", "Hall A"));
  lModel->addMachineInstance(instance("Pump \xC3\xBC", "SN-200", "Hall B"));  // UTF-8
  ASSERT_EQ(lModel->GetCount(), 2u);
  // The columns run serial number, location, name, which is not the order of the arguments of
  // instance().
  EXPECT_EQ(valueOf(*lModel, 0, 0), "SN-100");
  EXPECT_EQ(valueOf(*lModel, 0, 1), "Hall A");
  EXPECT_EQ(valueOf(*lModel, 0, 2), "Press 1");
  // The two bytes C3 BC must arrive as the one character U+00FC; a byte-by-byte conversion would
  // show two characters here.
  EXPECT_EQ(valueOf(*lModel, 1, 2), wxString(L"Pump \u00fc"));
  // A refused edit has to do both: return false and leave the cell as it was.
  EXPECT_FALSE(lModel->SetValueByRow(wxVariant("edited"), 0, 0));
  EXPECT_EQ(valueOf(*lModel, 0, 0), "SN-100");
  wxDataViewItemAttr lAttr;
  EXPECT_FALSE(lModel->GetAttrByRow(0, 0, lAttr));
  lModel->clear();
  EXPECT_EQ(lModel->GetCount(), 0u);
  // A row added after clear() must land at row 0 again, with no trace of the two earlier ones.
  lModel->addMachineInstance(instance("Fan", "SN-300", "Roof"));
  ASSERT_EQ(lModel->GetCount(), 1u);
  EXPECT_EQ(lModel->getMachineInstances()[0].ID_PK, 3);
  EXPECT_EQ(valueOf(*lModel, 0, 0), "SN-300");
}

TEST(ModelInstanceDVCModel, AnUnknownColumnIsLoggedAndLeavesTheValue) {
  // The debug level is shared by the whole process, so it is saved here and put back below; no
  // fatal assertion stands in between that could skip the restoring.
  const std::uint32_t lSaved = kvo::sDebugLevel;
  kvo::sDebugLevel = 10;
  // The log may already hold text of earlier tests. Its length now marks where this test's part
  // begins, so the count of 1 covers this test's call only.
  const std::size_t lStart = logcapture::readLog().size();
  wxObjectDataPtr<ModelInstanceDVCModel> lModel(new ModelInstanceDVCModel);
  lModel->addMachineInstance(instance("a", "b", "c"));
  // The valid columns are 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(valueOf(*lModel, 0, 3), "unchanged");
  const std::string lLog = logcapture::readLog().substr(lStart);
  kvo::sDebugLevel = lSaved;
  EXPECT_EQ(logcapture::countOf(lLog, "ModelInstanceDVCModel::GetValueByRow' assert: 'false'"), 1u) << lLog;
}

TEST(TestReportDVCModel, NameEmptyMachineNameAndDateText) {
  wxObjectDataPtr<TestReportDVCModel> lModel(new TestReportDVCModel);
  struct Case {
    boost::posix_time::ptime mDate;
    const char* mText;
  };
  using boost::posix_time::ptime;
  using boost::posix_time::time_from_string;
  // The fraction of a second appears only when it is not zero, and then with six digits: .25
  // becomes ".250000", while a full second ends at "09". The three special values have no calendar
  // date and must give their own words instead of failing.
  const Case sCases[] = {
      {time_from_string("2013-03-07 14:05:09"), "2013-Mar-07 14:05:09"},
      {time_from_string("2013-03-07 14:05:09.25"), "2013-Mar-07 14:05:09.250000"},
      {time_from_string("1999-12-31 00:00:00"), "1999-Dec-31 00:00:00"},
      {ptime(boost::posix_time::not_a_date_time), "not-a-date-time"},
      {ptime(boost::posix_time::pos_infin), "+infinity"},
      {ptime(boost::posix_time::neg_infin), "-infinity"},
  };
  for (const Case& rCase : sCases) {
    TestReportTuple lReport;
    lReport.NAME = "Bericht \xC3\xA4";
    lReport.REPORT_DATE = rCase.mDate;
    lModel->addTestReport(lReport);
  }
  ASSERT_EQ(lModel->GetCount(), std::size(sCases));
  // The reports were added in the order of sCases, so the row number is also the index of the
  // case.
  for (unsigned lRow = 0; lRow < std::size(sCases); ++lRow) {
    EXPECT_EQ(valueOf(*lModel, lRow, 0), wxString(L"Bericht \u00e4"));
    // Only the name and the date were set on the report, so column 1 has to be written as an empty
    // text; "unchanged" would mean the column was not handled.
    EXPECT_EQ(valueOf(*lModel, lRow, 1), "");
    EXPECT_EQ(valueOf(*lModel, lRow, 2), sCases[lRow].mText);
  }
  EXPECT_EQ(valueOf(*lModel, 0, 3), "unchanged");
  EXPECT_FALSE(lModel->SetValueByRow(wxVariant("x"), 0, 0));
  wxDataViewItemAttr lAttr;
  EXPECT_FALSE(lModel->GetAttrByRow(0, 2, lAttr));
  lModel->clear();
  EXPECT_EQ(lModel->GetCount(), 0u);
}

// Counts the items destroyed.
struct CountedItem : MetadataTreeItem {
  // The counter is held by reference, so it must outlive the items; in the test below it is
  // declared before the store that frees them.
  CountedItem(std::int32_t pKey, int& rDeleted) : MetadataTreeItem(sModelKind, pKey), mDeleted(rDeleted) {}
  ~CountedItem() override { ++mDeleted; }
  int& mDeleted;
};

TEST(ModelDVCModel, ThreeTextColumnsAndRowsFreeTheirItems) {
  int lDeleted = 0;
  // A plain pointer, since the test gives up the one reference itself with DecRef() at the end; a
  // wxObjectDataPtr would release it a second time.
  auto* lStore = new ModelDVCModel;
  EXPECT_EQ(lStore->GetColumnCount(), 3u);
  EXPECT_EQ(lStore->GetColumnType(1), "string");
  for (int lKey = 1; lKey <= 5; ++lKey) {
    wxVector<wxVariant> lValues;
    lValues.push_back(wxVariant(wxString::Format("model %d", lKey)));
    lValues.push_back(wxVariant(wxString("maker")));
    lValues.push_back(wxVariant(wxString("family")));
    // The row keeps the item's address as an integer and becomes its owner, so nothing here
    // deletes it.
    lStore->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new CountedItem(lKey, lDeleted)));
  }
  // A sixth row, index 5, without client data: looking up its item must give null, and freeing it
  // must not touch the counter.
  wxVector<wxVariant> lBare(3, wxVariant(wxString("no data")));
  lStore->AppendItem(lBare);
  wxVariant lValue;
  // Keys start at 1 and rows at 0, so row 2 holds key 3.
  lStore->GetValueByRow(lValue, 2, 0);
  EXPECT_EQ(lValue.GetString(), "model 3");
  const MetadataTreeItem* lItem = lStore->getMetadataItem(lStore->GetItem(2));
  ASSERT_NE(lItem, nullptr);
  EXPECT_EQ(lItem->getKind(), 2);
  EXPECT_EQ(lItem->getKey(), 3);
  EXPECT_EQ(lStore->getMetadataItem(wxDataViewItem()), nullptr);
  EXPECT_EQ(lStore->getMetadataItem(lStore->GetItem(5)), nullptr);
  // Removing row 0 frees key 1 at once, and the later rows move up: row 0 then answers with key 2.
  lStore->DeleteItem(0);
  EXPECT_EQ(lDeleted, 1);
  EXPECT_EQ(lStore->getMetadataItem(lStore->GetItem(0))->getKey(), 2);
  lStore->DeleteItem(17);  // no such row
  lStore->DeleteAllItems();
  // One item went with DeleteItem(0) and four with DeleteAllItems(), which makes 5; the bare row
  // adds nothing.
  EXPECT_EQ(lDeleted, 5);
  EXPECT_EQ(lStore->GetItemCount(), 0u);
  wxVector<wxVariant> lValues(3, wxVariant(wxString("again")));
  lStore->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new CountedItem(9, lDeleted)));
  lStore->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new CountedItem(10, lDeleted)));
  lStore->DecRef();  // the last reference: the store goes with its rows
  // The 5 from before plus the two rows still present when the store was destroyed.
  EXPECT_EQ(lDeleted, 7);
}

}  // namespace
