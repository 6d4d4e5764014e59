// The boot loader of a simulated USB sensor. After every restart (the CBUS
// reset) it listens for the guard command at 115200 baud during a start-up
// window; when the guard arrives it answers 0xAC and its information block,
// then acknowledges each well-formed data packet and, on the start record,
// returns to the application firmware. Without the guard, or when the host
// talks at the application's rate, the application runs as before.
#pragma once

#include "device_engine.h"

#include <cstddef>
#include <memory>
#include <string>

namespace qmsim {

// The `bootloader` key of a device section: blank-separated options.
struct BootLoaderConfig {
  bool mPresent = true;                  // "none": no boot loader
  std::size_t mInfoBytes = 108;          // "info_bytes=<n>": the block breaks off after n bytes
  unsigned mNakRecord = 0;               // "nak_record=<n>": the n-th data packet (from 1) gets 0xAB
  bool mSilentStart = false;             // "silent_start": the start record is never acknowledged
  unsigned mStartDelayMs = 20;           // "start_delay_ms=<n>": time to acknowledge the start record
  bool mSilentAfterStart = false;        // "silent_after_start": the restarted application answers nothing
};

// Throws std::runtime_error for an unknown option or a bad number.
BootLoaderConfig parseBootLoaderConfig(const std::string& pText);

// The engine a USB converter runs: a Quillmeter engine behind the boot
// loader of pConfig; any other engine (or a configuration with `none`) is
// answered unchanged. Null stays null.
std::unique_ptr<DeviceEngine> withBootLoader(std::unique_ptr<DeviceEngine> pApplication, const DeviceConfig& pConfig);

}  // namespace qmsim
