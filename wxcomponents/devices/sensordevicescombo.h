// The device choice of the dialogs: one item per device of the project that
// identified itself, labelled "<serial number> - <name>", the selected
// device chosen. Each item refers to its device wrapper weakly, so an item
// of a device that left the project reads as empty.
//
//   kvo::fillSensorDevicesCombo(lCombo);
//   boost::shared_ptr<SensorDeviceWrapper> lWrapper = kvo::getSensorDeviceWrapperOfItem(lCombo,
//   lCombo->GetSelection());
//
// GUI thread only.
#pragma once

#include <wx/clntdata.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class SensorDeviceWrapper;
class wxComboBox;

namespace kvo {

// The client object of each item.
class SensorDeviceWrapperClientData : public wxClientData {
 public:
  explicit SensorDeviceWrapperClientData(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) : mWrapper(pWrapper) {}
  boost::shared_ptr<SensorDeviceWrapper> getWrapper() const { return mWrapper.lock(); }

 private:
  boost::weak_ptr<SensorDeviceWrapper> mWrapper;
};

// Refills pCombo from the project's device map (map order); selects the
// project's selected device, else the first item.
void fillSensorDevicesCombo(wxComboBox* pCombo);
// The wrapper of item pIndex; empty for an invalid index, an item without
// client object or a device no longer in use.
boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapperOfItem(const wxComboBox* pCombo, int pIndex);

}  // namespace kvo
