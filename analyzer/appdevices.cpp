// Device start and stop, reader notifications and the device monitor, the
// device-list and tool commands, new analyses and pages, recorded files and
// measurement setups. Place holders: each command does nothing yet.
#include "analyzer/app.h"

#include "wxcomponents/shell/notifyprocessevent.h"

#include <wx/aui/auibook.h>

bool AnalyzerApp::notifyProcess(boost::shared_ptr<DeviceReader>) { return true; }
void AnalyzerApp::notifyProcessExecutor(NotifyProcessEvent&) {}
void AnalyzerApp::onNotifyTimer(wxTimerEvent&) {}
void AnalyzerApp::onSensorDeviceMonitor(wxTimerEvent&) {}
void AnalyzerApp::onShortcutTimer(wxTimerEvent&) {}
void AnalyzerApp::onStartStopBtn(wxCommandEvent&) {}
void AnalyzerApp::onRefreshDevices(wxCommandEvent&) {}
void AnalyzerApp::onAddWirelessDevice(wxCommandEvent&) {}
void AnalyzerApp::onRemoveFileDevice(wxCommandEvent&) {}
void AnalyzerApp::onRemoveWirelessDevice(wxCommandEvent&) {}
void AnalyzerApp::onCalibrateTreeDevice(wxCommandEvent&) {}
void AnalyzerApp::onCalibrate(wxCommandEvent&) {}
void AnalyzerApp::onNotebookPageChanged(wxAuiNotebookEvent& rEvent) { rEvent.Skip(); }
void AnalyzerApp::onViewClose(wxAuiNotebookEvent& rEvent) { rEvent.Skip(); }
void AnalyzerApp::onNewView(wxCommandEvent&) {}
void AnalyzerApp::onNewFileDevice(wxCommandEvent&) {}
void AnalyzerApp::onLoadMeasurementSetup(wxCommandEvent&) {}
void AnalyzerApp::onSaveMeasurementSetup(wxCommandEvent&) {}
