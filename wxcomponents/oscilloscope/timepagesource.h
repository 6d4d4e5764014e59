// What a time view's panel asks of the page it shows: the units of the
// page's chain that the settings panel switches, whether the page shows
// RMS velocity, and the device that feeds the chain (the exports name it).
// The page record implements it; the panel holds it without owning it.
//
//   lPanel->setOwner(lPage.get());
//   if (IIRUnit* lFilter = lPanel->getOwner()->getFilterUnit()) ...
//
// GUI thread only.
#pragma once

class IIRUnit;
class RMSUnit;
class SensorDeviceWrapper;

class TimePageSource {
 public:
  virtual bool hasSignal() const = 0;
  // Null when the page has no signal or its chain no such unit.
  virtual IIRUnit* getFilterUnit() const = 0;
  virtual RMSUnit* getRMSUnit() const = 0;
  // False without a signal.
  virtual bool isRMSVelocity() const = 0;
  // The device the signal's chain runs on; null without a signal.
  virtual SensorDeviceWrapper* getSignalDevice() const = 0;
  // The device the page was made for; null without one.
  virtual SensorDeviceWrapper* getPageDevice() const = 0;

 protected:
  virtual ~TimePageSource() = default;
};
