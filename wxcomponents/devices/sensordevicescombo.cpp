/*
 * Fills a combo box with the project's valid devices and leads from an item back to its device
 * wrapper. The client object attached to each item links the two functions, so an item's index
 * need not match a position in the device map, where invalid devices are passed over.
 */
#include "wxcomponents/devices/sensordevicescombo.h"

#include "rizazureva/devices/sensordevice.h"
#include "wxcomponents/project/applicationproject.h"

#include <wx/combobox.h>

namespace kvo {

void fillSensorDevicesCombo(wxComboBox* pCombo) {
  if (!pCombo) return;
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  // Cleared before the map is checked, so a project without a map leaves an empty list, not a
  // stale one.
  pCombo->Clear();
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection();
  const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = lProject->getSensorDevices();
  if (!lMap) return;
  const boost::shared_ptr<SensorDeviceWrapper> lSelected =
      lSelection ? lSelection->mDeviceWrapper.lock() : boost::shared_ptr<SensorDeviceWrapper>();
  for (const ApplicationProject::SensorDevices::value_type& rEntry : *lMap) {
    const boost::shared_ptr<SensorDevice>& lDevice = rEntry.first->getSensorDevice();
    if (!lDevice || !lDevice->isValid()) continue;
    // The combo box owns the client object and deletes it with the item.
    const int lItem =
        pCombo->Append(wxString(getSensorDeviceLabel(lDevice.get())), new SensorDeviceWrapperClientData(rEntry.first));
    if (lSelected && lSelected == rEntry.first) pCombo->SetSelection(lItem);
  }
  if (pCombo->GetSelection() == wxNOT_FOUND && pCombo->GetCount() > 0) pCombo->SetSelection(0);
}

boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapperOfItem(const wxComboBox* pCombo, int pIndex) {
  // The sign is tested before the cast: wxNOT_FOUND is -1 and would become a huge unsigned index.
  if (!pCombo || pIndex < 0 || static_cast<unsigned int>(pIndex) >= pCombo->GetCount())
    return boost::shared_ptr<SensorDeviceWrapper>();
  const auto* lData =
      dynamic_cast<const SensorDeviceWrapperClientData*>(pCombo->GetClientObject(static_cast<unsigned int>(pIndex)));
  return lData ? lData->getWrapper() : boost::shared_ptr<SensorDeviceWrapper>();
}

}  // namespace kvo
