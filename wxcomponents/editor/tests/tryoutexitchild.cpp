// A program that ends while the editor tries a measure on a simulated
// sensor, as the analyzer ends: the editor is shut down before its frame
// goes, then the program returns. Run by the try-out tests, which expect the
// status 0; any other status names the step that failed.
#include "support_editorpanel.h"

#include "wxcomponents/project/tests/projectfakes.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include "guistartup.h"

#include <wx/frame.h>

#include <atomic>
#include <clocale>

int main(int argc, char** argv) {
  if (!guitest::startGui(argc, argv, guitest::AssertMode::Print)) return 2;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  int lStatus = 0;
  {
    ftdisim::SimDevices lSim({"ftdi_serial = USB1\nserial_number = SER1\nsignal_x = 80 5 0\n"});
    projecttest::FreshProject lProject;
    boost::shared_ptr<SensorDevice> lDevice;
    {
      ftdisim::FakeTime lTime;
      if (!DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", lDevice)) return 3;
    }
    std::atomic<wxFrame*> lTarget{nullptr};
    lProject->setNotifyCallback([&lTarget](boost::shared_ptr<DeviceReader> pReader) {
      wxFrame* lFrame = lTarget.load();
      return lFrame && kvo::postNotifyProcessEvent(lFrame, nullptr, pReader);
    });
    if (!lProject->addSensorDeviceWrapper(lDevice)) return 4;
    wxFrame* lFrame = new wxFrame(nullptr, wxID_ANY, "try-out", wxDefaultPosition, wxSize(1100, 750));
    lFrame->Bind(wxEVT_NOTIFY_PROCESS, [](NotifyProcessEvent& rEvent) { kvo::runNotifiedReader(rEvent); });
    lTarget.store(lFrame);

    QMEditor& rEditor = editortest::editor();
    if (!rEditor.isConnected()) return 5;
    const editortest::Fixture lFixture = editortest::writeFixture();
    QMEditorPanel* lPanel = new QMEditorPanel(lFrame);
    rEditor.setPanel(lPanel);
    rEditor.initialize();
    lFrame->Show();
    rEditor.mCurrentModel = lFixture.mPump;
    rEditor.mCurrentTest = lFixture.mBearing;
    rEditor.mCurrentMeasure = lFixture.mVibration;
    rEditor.startMeasureEditing();
    lPanel->mMeasurePage->mSignalCombo->SetValue("TimeAcceleration");
    lPanel->mMeasurePage->mAxisCombo->SetValue("x");
    rEditor.simulateMeasurement();
    if (!rEditor.mTestView) lStatus = 6;
    guitest::pump(1000);

    // The frame closes during the try-out.
    rEditor.shutdown();
    lTarget.store(nullptr);
    lFrame->Destroy();
    guitest::pump(50);
    if (DeviceReader* lReader = lDevice->getDeviceReader())
      if (lReader->isRunning()) lReader->stop();
  }
  guitest::stopGui();
  return lStatus;
}
