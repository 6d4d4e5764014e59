// The running inspection program's stored texts: each field of a new machine
// instance at the byte limit of its column (a two-byte "ä" last) is stored
// whole, one byte over is refused at Create naming the field and its limit
// (the dialog stays) and refused as it is typed; an instance or a report the
// database refuses is told, not only logged. The demo model, no device.
#include "tormidaappfixture.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <vector>

void tormidatest::prepareWorkingFolder() {}

const char* tormidatest::devicesIni() { return "[sensor]\nftdi_serial = TORX0001\nserial_number = TORXSN01\n"; }

namespace {

using namespace tormidatest;

std::string bytesOf(std::size_t pBytes) { return std::string(pBytes - 2, 'a') + "\xc3\xa4"; }
wxString textOf(std::size_t pBytes) { return wxString::FromUTF8(bytesOf(pBytes)); }

wxString refusal(const char* pField, std::size_t pLimit, std::size_t pBytes) {
  return wxString::Format("The field \"%s\" holds at most %lu bytes; this text has %lu (umlauts and other special "
                          "letters take two bytes or more).",
                          pField, static_cast<unsigned long>(pLimit), static_cast<unsigned long>(pBytes));
}

std::vector<MachineInstanceTuple> storedInstances() {
  AutoTransaction lTransaction;
  std::vector<MachineInstanceTuple> lRows;
  QueryEngine::getInstance().retrieveAll(lRows);
  return lRows;
}

// Runs a statement of the schema in a transaction of its own.
void alter(const std::string& pSql) {
  const IBPP::Database& rDatabase = QueryEngine::getInstance().getDatabase();
  IBPP::Transaction lTr = IBPP::TransactionFactory(rDatabase);
  lTr->Start();
  IBPP::Statement lSt = IBPP::StatementFactory(rDatabase, lTr);
  lSt->Prepare(pSql);
  lSt->Execute();
  lTr->Commit();
}

// Opens New machine instance on the demo model and runs pFill in its modal loop.
void inNewInstanceDialog(const std::function<void(NewMachineInstance&)>& pFill) {
  app().goToStep(1);
  selectRow(frame().getMachineSelection()->mModelsList, 0);
  whenModal([] { click("ID_MACHINESELECTION_CREATEBT"); },
            [&](wxDialog& rDialog) {
              NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
              ASSERT_NE(lDialog, nullptr);
              lDialog->mMachineModelsCB->SetSelection(0);
              pFill(*lDialog);
              if (lDialog->IsModal()) lDialog->EndModal(wxID_CANCEL);
            });
}

void create(NewMachineInstance& rDialog) {
  guitest::sendClick(rDialog.FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT")));
}

TEST(InstanceTexts, EachFieldAtItsLimitIsStoredWholeAndPastItRefusedNamingFieldAndLimit) {
  const struct {
    const char* mField;
    std::size_t mLimit;
    wxTextCtrl* NewMachineInstance::*mControl;
    std::string MachineInstanceTuple::*mColumn;
  } lCases[] = {{"Serial number", 255, &NewMachineInstance::mSerialNumberTC, &MachineInstanceTuple::SERIAL_NUMBER},
                {"Identification", 255, &NewMachineInstance::mIdentificationTC, &MachineInstanceTuple::NAME},
                {"Location", 1024, &NewMachineInstance::mLocationTC, &MachineInstanceTuple::LOCATION}};
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mField);
    const std::size_t lBefore = storedInstances().size();
    inNewInstanceDialog([&](NewMachineInstance& rDialog) {
      wxTextCtrl* lField = rDialog.*c.mControl;
      guitest::ScriptedDialogs lDialogs;
      // Past the typing guard (a text the field got otherwise): Create refuses it.
      lDialogs.answerMessageBox(wxOK);
      lField->ChangeValue(textOf(c.mLimit + 1));
      create(rDialog);
      EXPECT_TRUE(rDialog.IsModal());
      ASSERT_EQ(lDialogs.calls().size(), 1u);
      EXPECT_EQ(lDialogs.calls()[0].mText, refusal(c.mField, c.mLimit, c.mLimit + 1));
      EXPECT_EQ(lDialogs.calls()[0].mCaption, "Warning");
      // Typed: the "ä" that would pass the limit is not taken.
      lDialogs.answerMessageBox(wxOK);
      lField->SetValue(textOf(c.mLimit - 1));
      lField->SetInsertionPointEnd();
      lField->WriteText(wxString::FromUTF8("\xc3\xa4"));
      ASSERT_TRUE(guitest::waitUntil([&] { return lDialogs.calls().size() == 2u; }));
      EXPECT_EQ(lField->GetValue(), textOf(c.mLimit - 1));
      EXPECT_EQ(lDialogs.calls()[1].mText, refusal(c.mField, c.mLimit, c.mLimit + 1));
      lField->SetValue(textOf(c.mLimit));
      create(rDialog);
      EXPECT_FALSE(rDialog.IsModal());
    });
    const std::vector<MachineInstanceTuple> lRows = storedInstances();
    ASSERT_EQ(lRows.size(), lBefore + 1);
    bool lWhole = false;
    for (const MachineInstanceTuple& rRow : lRows) lWhole = lWhole || rRow.*c.mColumn == bytesOf(c.mLimit);
    EXPECT_TRUE(lWhole);
  }
  app().goToStep(0);
}

TEST(InstanceTexts, AnInstanceOrAReportTheDatabaseRefusesIsTold) {
  alter("alter table MACHINE_INSTANCES add constraint TEST_REFUSED_INSTANCE check (SERIAL_NUMBER <> 'REFUSED')");
  alter("alter table TEST_REPORTS add constraint TEST_REFUSED_REPORT check (NAME <> 'REFUSED')");
  const std::size_t lBefore = storedInstances().size();
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    inNewInstanceDialog([](NewMachineInstance& rDialog) {
      rDialog.mSerialNumberTC->SetValue("REFUSED");
      create(rDialog);
    });
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "The machine instance could not be saved in the models database.");
    EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  }
  EXPECT_EQ(storedInstances().size(), lBefore);
  {
    app().mCurrentTest.NAME = "REFUSED";
    app().goToStep(5);
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    click("ID_TESTREPORTVIEW_SAVEBT");
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "The test report could not be saved in the models database.");
    // The report stays to be saved again or left.
    EXPECT_TRUE(paneShown(TormidaFrame::sTestReportPane));
  }
  alter("alter table TEST_REPORTS drop constraint TEST_REFUSED_REPORT");
  alter("alter table MACHINE_INSTANCES drop constraint TEST_REFUSED_INSTANCE");
  app().mCurrentTest = TestTuple();
  app().goToStep(0);
}

}  // namespace
