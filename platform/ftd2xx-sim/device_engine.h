// The protocol engine of one simulated device, independent of the transport
// that carries its bytes (the USB converter here; a Wi-Fi module's TCP link
// or a boot loader can drive the same interface). Engines are made by model
// name from the factory below; each device family registers its own.
#pragma once

#include "device_config.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qmsim {

typedef std::chrono::steady_clock Clock;

class DeviceEngine {
 public:
  virtual ~DeviceEngine() = default;

  // Power-on or restart: idle, at the configured line rate, input dropped.
  virtual void restart(Clock::time_point pNow) = 0;
  // Bytes from the host, as the device's serial side received them.
  virtual void receive(const std::uint8_t* pData, std::size_t pSize, Clock::time_point pNow) = 0;
  // Appends every byte the device has sent up to pNow.
  virtual void transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) = 0;
  // After transmit(pNow): when the device will have sent pBytes more bytes
  // if the host does nothing meanwhile, or Clock::time_point::max() when
  // they do not all come by themselves. Never later than the bytes are due
  // (earlier only costs the waiting reader another look).
  virtual Clock::time_point whenSent(std::size_t pBytes, Clock::time_point pNow) const = 0;
  // The line rate of the device's serial side now.
  virtual std::uint32_t getLineRate() const = 0;
  // The rate the host's side of the line now runs at. Only a device that
  // detects the rate of what arrives (a boot loader's start-up window) uses it.
  virtual void setHostLineRate(std::uint32_t /*pRate*/) {}
};

typedef std::function<std::unique_ptr<DeviceEngine>(const DeviceConfig&, Clock::time_point)> EngineFactory;

// Registers the engine of a model name ("quillmeter"); later registrations
// of the same name replace earlier ones.
void registerEngine(const std::string& pModel, EngineFactory pFactory);
// A new engine for the configuration's model, or null for an unknown model.
std::unique_ptr<DeviceEngine> createEngine(const DeviceConfig& pConfig, Clock::time_point pNow);

}  // namespace qmsim
