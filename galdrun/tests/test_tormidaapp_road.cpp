// The whole inspection road on the demo model and a simulated sensor (x:
// 80 Hz, 5 m/s²; y: 160 Hz, 2 m/s²): step 0 enabled once the sensor is
// listed, a model and a new instance in step 1, the two tests marked on the
// machine image in step 2, "execute all" (the second test first), the
// preparation, the device dialog, both measures live to their verdicts (a
// warning that passes, a "Maximum" that fails), both reports saved with
// notes, and both shown again in the report browser; the stored rows are
// the shown reports followed by the converted notes.
#include "tormidaappfixture.h"

#include "galdrun/tormidatext.h"
#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/widgets/htmlpage.h"
#include "wxcomponents/inspection/machineinstancepointview.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/inspection/tormidaactivityselection.h"
#include "wxcomponents/editor/qmeditortestaxes.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/applicationproject.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <clocale>

void tormidatest::prepareWorkingFolder() {}

const char* tormidatest::devicesIni() { return "[sensor]\nftdi_serial = TORM0001\nserial_number = TORMSN01\n"; }

namespace {

using namespace tormidatest;

void shoot(const char* pName) {
  guitest::pump(200);
  guitest::saveScreenshot(&frame(), pName);
}

// Red outline pixels of a mark drawn on the picture at the picture box.
int redAround(const wxImage& pGrab, const PicturePanelHotSpot& rPanel, const wxRect& pBox) {
  const wxRect lImage = rPanel.getImageRect();
  const double lScale = static_cast<double>(lImage.width) / 400.0;
  const wxRect lOnScreen(lImage.x + static_cast<int>(pBox.x * lScale), lImage.y + static_cast<int>(pBox.y * lScale),
                         static_cast<int>(pBox.width * lScale), static_cast<int>(pBox.height * lScale));
  wxRect lBand = lOnScreen;
  lBand.Inflate(3);
  const int lAll = guitest::countColour(pGrab, lBand.Intersect(wxRect(pGrab.GetSize())), *wxRED, 40);
  wxRect lInner = lOnScreen;
  lInner.Deflate(4);
  return lAll - guitest::countColour(pGrab, lInner, *wxRED, 40);
}

// Rows of the live oscilloscope's plot (the axis labels left out) that hold
// the colour of the axis: a trace that shows its sine spans many, a window
// of a few samples one or two.
int traceRows(unsigned int pAxis) {
  TimeTestView* lView = dynamic_cast<TimeTestView*>(app().mTestView.get());
  if (!lView || !lView->mPanel || !lView->mPanel->getOscilloscope()) return -1;
  const wxImage lGrab = guitest::grabWindow(lView->mPanel->getOscilloscope());
  const kvo::Color lAxis = kvo::testAxisColour(pAxis);
  const wxColour lColour(static_cast<unsigned char>(lAxis.mRed * 255), static_cast<unsigned char>(lAxis.mGreen * 255),
                         static_cast<unsigned char>(lAxis.mBlue * 255));
  const int lWidth = lGrab.GetWidth();
  const int lHeight = lGrab.GetHeight();
  int lRows = 0;
  for (int y = lHeight / 10; y < lHeight * 8 / 10; ++y)
    if (guitest::countColour(lGrab, wxRect(lWidth / 10, y, lWidth - lWidth / 10, 1), lColour, 40) > 0) ++lRows;
  return lRows;
}

// Runs one queued test from its preparation page to the saved report.
std::string runQueuedTest(const std::string& pExpectedTest, const wxString& pNotes, bool pFails) {
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  EXPECT_EQ(kvo::toANSI(frame().getAuiManager().GetPane(TormidaFrame::sMachineTestPane).caption.ToStdWstring()),
            "Machine Test Preparation   - Machine: Line 3 pump  -  Test Name: " + pExpectedTest);
  whenModal([] { click("ID_MACHINETESTDETAILVIEW_NEXTBT"); },
            [](wxDialog& rDialog) {
              EXPECT_EQ(rDialog.GetTitle(), "Select Quillmeter device");
              // Only the device choice and its buttons: no view- or signal-type row, not even its label.
              for (const char* lName : {"ID_PANEL9", "ID_PANEL13", "ID_STATICTEXT2", "ID_STATICTEXT3"}) {
                wxWindow* lHidden = rDialog.FindWindow(XRCID(lName));
                EXPECT_TRUE(lHidden && !lHidden->IsShown()) << lName;
              }
              guitest::saveScreenshot(&rDialog, "device_dialog");
              wxComboBox* lDevices = dynamic_cast<wxComboBox*>(rDialog.FindWindow(XRCID("ID_SENSORDEVICESCB")));
              ASSERT_NE(lDevices, nullptr);
              ASSERT_EQ(lDevices->GetCount(), 1u);
              lDevices->SetSelection(0);
              rDialog.EndModal(wxID_OK);
            });
  EXPECT_TRUE(paneShown(TormidaFrame::sExecuteTestPane));
  EXPECT_EQ(app().mCurrentTest.NAME, pExpectedTest);
  PointOfMeasurementTestView* lPane = frame().getPointOfMeasurementTestView();
  // The failing measure may be decided by its first notification already.
  if (!pFails) {
    EXPECT_FALSE(lPane->mReportBT->IsEnabled());
  }
  EXPECT_TRUE(guitest::waitUntil([&] { return lPane->mReportBT->IsEnabled(); }, 20000)) << "no verdict";
  const std::wstring lLog = kvo::getHtmlPage(lPane->mTestLogHW).ToStdWstring();
  if (pFails) {
    EXPECT_EQ(lLog.find(L"<font color='red'><h5>Test Failure!</h5></font>Test '<b>" + kvo::toUnicode(pExpectedTest)),
              0u);
    EXPECT_NE(lLog.find(L"exceeded Maximum Threshold '<b>Bearing limit</b>'."), std::wstring::npos);
    EXPECT_EQ(app().mExceededThresholds.size(), 1u);
  } else {
    EXPECT_EQ(lLog.find(L"<br><br>"), 0u);
    EXPECT_NE(lLog.find(L"<font color='green'><h5>Test Success!</h5></font>"), std::wstring::npos);
    EXPECT_NE(lLog.find(L"exceeded Warning Threshold '<b>Base warning</b>'."), std::wstring::npos);
    EXPECT_TRUE(app().mExceededThresholds.empty());
    EXPECT_EQ(app().mExceededWarnings.size(), 1u);
  }
  // The header stays at the bottom.
  const std::wstring lHeaderEnd = L"   <h5>Test <b>'" + kvo::toUnicode(pExpectedTest) + L"'</b> started</h5><br>";
  EXPECT_EQ(lLog.rfind(lHeaderEnd), lLog.size() - lHeaderEnd.size());
  // The deciding reader was stopped.
  EXPECT_FALSE(app().mTestDevice->getSensorDevice()->getDeviceReader()->isRunning());
  shoot(pFails ? "step4_measure_failed" : "step4_measure");
  // "Bearing housing" measures x, "Pump base" y.
  EXPECT_GT(traceRows(pFails ? 0 : 1), 15) << "the trace is a flat line";

  click("ID_MEASUREEXECUTIONVIEW_REPORTBT");
  EXPECT_TRUE(paneShown(TormidaFrame::sTestReportPane));
  TestReportView* lReport = frame().getTestReportView();
  const std::string lShown = kvo::toANSI(kvo::getHtmlPage(lReport->mReportHW).ToStdWstring());
  EXPECT_NE(lShown.find(pFails ? "TEST FAILED!" : "TEST SUCCEEDED!"), std::string::npos);
  EXPECT_EQ(lShown.find("<center>Machine Serial Number: <b>SN-4711</b></center><br>"), 0u);
  EXPECT_TRUE(lReport->mOperatorNotesTC->GetValue().empty());
  lReport->mOperatorNotesTC->SetValue(pNotes);
  shoot(pFails ? "step5_report_failed" : "step5_report");
  click("ID_TESTREPORTVIEW_SAVEBT");
  return lShown;
}

TEST(InspectionRoad, RunsBothTestsOfTheDemoModelAndStoresTheirReports) {
  guitest::ScriptedDialogs lDialogs;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  frame().SetSize(0, 0, 1100, 800);

  // Step 0: enabled once the sensor is listed.
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
  EXPECT_FALSE(paneShown(TormidaFrame::sDevicesPane));
  ASSERT_TRUE(guitest::waitUntil([] {
    updateInterface();
    return button("ID_TORMIDAACTIVITY_TESTMACHINEBT")->IsEnabled();
  }));
  EXPECT_EQ(app().mProject->getSensorDevices()->size(), 1u);
  shoot("step0_activity");

  // Step 1: the model, a new instance, the instance.
  click("ID_TORMIDAACTIVITY_TESTMACHINEBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  MachineSelection* lSelection = frame().getMachineSelection();
  ASSERT_EQ(lSelection->mModelsModel->GetCount(), 1u);
  wxVariant lCell;
  lSelection->mModelsModel->GetValueByRow(lCell, 0, 1);
  EXPECT_EQ(lCell.GetString(), "Demo Works");
  selectRow(lSelection->mModelsList, 0);
  EXPECT_EQ(app().mCurrentModel.NAME, "Pump P-100");
  EXPECT_EQ(lSelection->mInstancesModel->GetCount(), 0u);
  updateInterface();
  EXPECT_FALSE(lSelection->mTestSelectedMachineBT->IsEnabled());
  whenModal([] { click("ID_MACHINESELECTION_CREATEBT"); },
            [](wxDialog& rDialog) {
              NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
              ASSERT_NE(lDialog, nullptr);
              ASSERT_EQ(lDialog->mMachineModelsCB->GetCount(), 1u);
              lDialog->mMachineModelsCB->SetSelection(0);
              lDialog->mSerialNumberTC->SetValue("SN-4711");
              lDialog->mIdentificationTC->SetValue("Line 3 pump");
              lDialog->mLocationTC->SetValue("Hall B");
              guitest::sendClick(lDialog->FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT")));
            });
  ASSERT_EQ(lSelection->mInstancesModel->GetCount(), 1u);
  // Created and chosen; choosing it in the list again changes nothing.
  EXPECT_EQ(app().mCurrentMachineInstance.SERIAL_NUMBER, "SN-4711");
  EXPECT_TRUE(lSelection->mInstancesList->GetSelection().IsOk());
  selectRow(lSelection->mInstancesList, 0);
  EXPECT_EQ(app().mCurrentMachineInstance.SERIAL_NUMBER, "SN-4711");
  EXPECT_EQ(app().mCurrentMachineInstance.LOCATION, "Hall B");
  updateInterface();
  EXPECT_TRUE(lSelection->mTestSelectedMachineBT->IsEnabled());
  shoot("step1_selection");

  // Step 2: the machine image with both tests marked.
  click("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineInstancePane));
  EXPECT_EQ(frame().getAuiManager().GetPane(TormidaFrame::sMachineInstancePane).caption,
            "Model Test Selection   - Model: Pump P-100  - Model Instance: SN-4711");
  ASSERT_EQ(app().mImageTestIds.size(), 2u);
  ImageScrolledPanel* lImagePanel = frame().getMachineInstanceView()->mMachineImageISP;
  PicturePanelHotSpot* lPicture = lImagePanel->getPicturePanel();
  ASSERT_EQ(lPicture->getRegions().size(), 2u);
  shoot("step2_machine");
  const wxImage lGrab = guitest::grabWindow(lPicture);
  EXPECT_GT(redAround(lGrab, *lPicture, wxRect(60, 60, 100, 80)), 40);
  EXPECT_GT(redAround(lGrab, *lPicture, wxRect(240, 190, 100, 55)), 40);
  // No red elsewhere: every red pixel belongs to one of the two marks.
  EXPECT_EQ(guitest::countColour(lGrab, wxRect(wxPoint(0, 0), lGrab.GetSize()), *wxRED, 40),
            redAround(lGrab, *lPicture, wxRect(60, 60, 100, 80)) +
                redAround(lGrab, *lPicture, wxRect(240, 190, 100, 55)));

  // "Execute all": the test last in database order runs first.
  click("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  ASSERT_EQ(app().mTestQueue.size(), 2u);
  shoot("step3_preparation");
  const wxString lNotesA = "Pump was warm.\rBolts checked\nall tight.\r\nDone.";
  const std::string lReportA = runQueuedTest("Pump base", lNotesA, false);
  ASSERT_EQ(app().mTestQueue.size(), 1u);
  const wxString lNotesB = "Bearing noisy.\nReplace next week.";
  const std::string lReportB = runQueuedTest("Bearing housing", lNotesB, true);
  EXPECT_TRUE(app().mTestQueue.empty());
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));

  // The stored rows.
  std::vector<TestReportTuple> lRows;
  {
    AutoTransaction lTransaction;
    QueryEngine::getInstance().retrieveAll(lRows);
  }
  ASSERT_EQ(lRows.size(), 2u);
  EXPECT_EQ(lRows[0].NAME, "Pump base");
  EXPECT_EQ(lRows[1].NAME, "Bearing housing");
  for (const TestReportTuple& rRow : lRows) EXPECT_EQ(rRow.MACHINE_INSTANCE_FK, app().mCurrentMachineInstance.ID_PK);
  EXPECT_EQ(lRows[0].REPORT_STRING, lReportA + "Pump was warm.<br>Bolts checked<br>all tight.<br>Done.");
  EXPECT_EQ(lRows[1].REPORT_STRING, lReportB + "Bearing noisy.<br>Replace next week.");

  // Step 6 lists and shows both.
  click("ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sHistoryReportPane));
  TestReportBrowserView* lBrowser = frame().getTestReportBrowserView();
  ASSERT_EQ(lBrowser->mReportsModel->GetCount(), 2u);
  EXPECT_TRUE(kvo::getHtmlPage(lBrowser->mReportHW).empty());
  selectRow(lBrowser->mReportsList, 0);
  EXPECT_EQ(kvo::toANSI(kvo::getHtmlPage(lBrowser->mReportHW).ToStdWstring()), lRows[0].REPORT_STRING);
  selectRow(lBrowser->mReportsList, 1);
  EXPECT_EQ(kvo::toANSI(kvo::getHtmlPage(lBrowser->mReportHW).ToStdWstring()), lRows[1].REPORT_STRING);
  shoot("step6_reports");
  click("ID_TESTREPORTBROWSERVIEW_BACKBT");
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
  EXPECT_TRUE(lDialogs.calls().empty());
}

}  // namespace
