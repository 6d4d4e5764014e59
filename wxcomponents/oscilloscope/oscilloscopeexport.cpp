// The canvas's two export commands; their files and checks are in
// timeexport.cpp.
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/timeexport.h"
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/processing/axesunit.h"

#include <wx/combobox.h>

// Each missing link only weakens the call: without a panel parent, an owner or a signal, the
// command still runs with a null device and a rate of 1. The subsampling text is not read for a
// page showing RMS velocity, so the rate stays 1 there too.
void Oscilloscope::onExportToTextFile(wxCommandEvent&) {
  float lRate = 1.0f;
  SensorDevice* lDevice = nullptr;
  OscilloscopePanel* lPanel = dynamic_cast<OscilloscopePanel*>(GetParent());
  TimePageSource* lOwner = lPanel ? lPanel->getOwner() : nullptr;
  if (lOwner && lOwner->hasSignal()) {
    if (!lOwner->isRMSVelocity() && mSelectionDialog && mSelectionDialog->mSubsampling2CB)
      kvo::fromString<float>(mSelectionDialog->mSubsampling2CB->GetValue().ToStdWstring(), lRate, true);
    if (SensorDeviceWrapper* lWrapper = lOwner->getSignalDevice()) lDevice = lWrapper->getSensorDevice().get();
  }
  // The local shared pointer keeps the model alive while the command works on the raw pointer
  // taken from it.
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  kvo::runTimeTextExportCommand(this, lModel.get(), lDevice, lRate);
}

void Oscilloscope::onExportToSpreadsheet(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  kvo::runSpreadsheetExportCommand(this, lModel.get());
}

// An empty result from the planner means lPlan is ready; any other result ends the call silently
// before the writer is used. The null tests come first because the model and the device are
// dereferenced afterwards.
void Oscilloscope::exportTimeDomainToTextFile(kvo::ExportTextWriter& rWriter, SensorDevice* pDevice, float pRate) {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  kvo::TimeTextExport lPlan;
  if (!lModel || !pDevice || !kvo::planTimeTextExport(*lModel, pDevice, pRate, lPlan).empty()) return;
  kvo::writeTimeTextExport(rWriter, *lModel, *pDevice, lPlan);
}

void Oscilloscope::exportTimeDomainToSpreadsheet(kvo::ExportTextWriter& rWriter) {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  kvo::SpreadsheetExport lPlan;
  if (!lModel || !kvo::planSpreadsheetExport(*lModel, lPlan).empty()) return;
  kvo::writeSpreadsheetExport(rWriter, *lModel, lPlan);
}
