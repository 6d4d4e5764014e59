// The canvas's export buttons inside the panel: the text export reads the
// selection dialog's rate (rate 1 for an RMS-velocity signal) and the
// device of the owner's signal; the spreadsheet export writes its file and
// opens the working folder's report workbook.
#include "panelscene.h"
#include "scripteddialogs.h"

#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/project/signalviewdevice.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/processing/axesunit.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using paneltest::NoView;
using paneltest::PanelScene;

namespace {

// A signal with a device wrapper and a choosable RMS-velocity answer, the two things the exports
// are tested for.
class DeviceSignal : public paneltest::StubSignal {
 public:
  DeviceSignal(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper, bool pRMS) : mRMS(pRMS) {
    // Assigned in the body because the member belongs to the base class and cannot stand in this
    // class's initialiser list.
    mSensorDeviceWrapper = pWrapper;
  }
  bool isRMSVelocity() const override { return mRMS; }
  bool mRMS;
};

boost::shared_ptr<SignalViewDevice> ownPanel(PanelScene& s, bool pRMS) {
  // The wrapper gets null buffers and no processing network; what counts here is the device it
  // carries.
  DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
  const auto lWrapper = boost::make_shared<SensorDeviceWrapper>(lBuffers, s.mDevice,
                                                                boost::shared_ptr<kvo::ProcessingUnitNetwork>());
  boost::shared_ptr<SignalViewDevice> lRecord(
      new SignalViewDevice(boost::make_shared<DeviceSignal>(lWrapper, pRMS), boost::make_shared<NoView>(), lWrapper));
  // The panel takes a plain pointer, so the caller must hold on to the returned record for as long
  // as it uses the panel as its owner's view.
  s.mPanel->setOwner(lRecord.get());
  return lRecord;
}

void click(Oscilloscope* pCanvas, const char* pButton) {
  // The event goes straight to the canvas with the button's id, so the canvas's handler runs
  // without the button itself being pressed.
  wxCommandEvent lEvent(wxEVT_BUTTON, XRCID(pButton));
  pCanvas->GetEventHandler()->ProcessEvent(lEvent);
}

std::string readBytes(const char* pPath) {
  // Binary mode keeps "\r\n" as written, which the line search below depends on. A file that
  // cannot be opened gives an empty string.
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(OscilloscopePanelExports, TheTextButtonUsesTheDialogsRateAndTheSignalsDevice) {
  for (const bool lRMS : {false, true}) {
    PanelScene s;
    const auto lRecord = ownPanel(s, lRMS);
    ASSERT_TRUE(s.show());
    // At 1024 samples a second, half a second spans 512 intervals, and with both ends counted that
    // makes 513 samples.
    s.mModel->setStartSelection(-0.5);
    s.mModel->setEndSelection(0.0);  // 513 samples
    Oscilloscope* lCanvas = s.mPanel->getOscilloscope();
    wxComboBox* lRates = lCanvas->getSelectionDialog()->mSubsampling2CB;
    // SetStringSelection finds only entries that are in the list, so the rate is added before it
    // is chosen.
    lRates->Append("8");
    lRates->SetStringSelection("8");
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, L"panel_export.txt");
    lDialogs.answerOpenFile();
    click(lCanvas, "ID_TEXTEXPORTBT");
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::OpenFile).size(), 1u);
    const std::string lBytes = readBytes("panel_export.txt");
    // Cuts out the text between the first and the second line end. With those at 10 and 30 it
    // starts at 12 and takes 30 - 10 - 2 = 18 characters.
    const std::string lLine2 = lBytes.substr(lBytes.find("\r\n") + 2, lBytes.find("\r\n", lBytes.find("\r\n") + 2) -
                                                                          lBytes.find("\r\n") - 2);
    // Rate 8: blocks of 128 samples, 4 rows; RMS velocity: rate 1, no row.
    EXPECT_EQ(lLine2.substr(0, 3), lRMS ? ", 1" : ", 8") << lLine2;  // no serial number
    // 513 samples hold four whole blocks of 128, and the one sample left over makes no row.
    EXPECT_NE(lLine2.find(lRMS ? ", 0, " : ", 4, "), std::string::npos) << lLine2;
  }
}

TEST(OscilloscopePanelExports, TheSpreadsheetButtonOpensTheReportWorkbook) {
  PanelScene s;
  const auto lRecord = ownPanel(s, false);
  ASSERT_TRUE(s.show());
  // Both ends count, so 127 intervals of 1/1024 s give 128 samples.
  s.mModel->setStartSelection(-127.0 / 1024.0);
  s.mModel->setEndSelection(0.0);  // 128 samples
  const std::wstring lReport = IApplication::get()->getWorkingDirectory() + L"/qm_report.xls";
  // The workbook is put in place before the click, and the last line removes it, because the
  // working folder outlives this test.
  std::ofstream(kvo::toANSI(lReport)) << "workbook";
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, L"panel_sheet.txt");
  lDialogs.answerOpenFile();
  click(s.mPanel->getOscilloscope(), "ID_SPREADSHEETEXPORTBT");
  const auto lOpened = lDialogs.callsOf(guitest::DialogKind::OpenFile);
  ASSERT_EQ(lOpened.size(), 1u);
  // What is opened must be the report workbook, not the text file just chosen in the file dialog;
  // that file is read separately below.
  EXPECT_EQ(lOpened[0].mText.ToStdWstring(), lReport);
  EXPECT_NE(readBytes("panel_sheet.txt").find(", 128, "), std::string::npos);
  std::remove(kvo::toANSI(lReport).c_str());
}
