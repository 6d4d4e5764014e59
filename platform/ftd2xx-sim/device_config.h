// One simulated device as the INI file (QM_SIM_DEVICES) describes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmsim {

enum class Fault { None, Silent, WrongEcho, ShortRecord, Busy, GarbageEveryMs, StopAfterMs, Refuse, CloseMidRead };

// "<frequency Hz> <amplitude m/s²> <offset m/s²>": offset + amplitude * sin(2 pi f t).
struct AxisSignal {
  double mFrequency = 0.0;
  double mAmplitude = 0.0;
  double mOffset = 0.0;
};

struct DeviceConfig {
  std::string mSection;
  std::string mModel = "quillmeter";
  std::string mTransport = "usb";
  std::string mFtdiSerial;
  std::string mDescription = "Quillmeter";
  std::string mFirmwarePartNumber = "73864185";
  std::string mSerialNumber;
  std::string mVersion = "V3.2";
  std::string mHWPartNumber = "HWSIM001";
  double mSampleRate = 8192.0;
  std::uint32_t mLineRate = 921600;
  std::array<std::uint8_t, 16> mCalibration{};
  AxisSignal mSignals[3];
  // Attitude script (replaces the axis signals when given): gravity
  // directions held in turn, a noisy swing between them; the counts are
  // 2048 + offset + matrix x (acceleration x sensitivity), whatever
  // calibration the device stores.
  std::vector<std::array<double, 3>> mAttitudes;
  unsigned mAttitudeHoldMs = 3000;
  unsigned mAttitudeMoveMs = 1500;
  std::array<double, 9> mSensorMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  std::array<double, 3> mSensorOffset{{0, 0, 0}};
  double mNoise = 0.0;  // m/s² rms per axis
  // The first n "KW" blocks are stored with byte 0 changed.
  unsigned mKwMismatch = 0;
  // transport = tcp: a Wi-Fi module on a loopback address (sim_wifi.cpp).
  std::string mAddress = "127.0.0.1";
  std::string mMac;  // "00:80:A3:00:00:01"; empty: by position
  std::uint16_t mTcpPort = 10002;
  std::uint16_t mDiscoveryPort = 30718;
  Fault mFault = Fault::None;
  // The boot loader's options (sim_bootloader.h); empty: a sound one.
  std::string mBootLoader;
  unsigned mFaultMs = 0;
  // Every key and value as read, to tell an unchanged section from a new one.
  std::string mCanonical;
};

// Parses the INI text. Sections with errors are left out; their messages
// are appended to rErrors.
std::vector<DeviceConfig> parseDeviceConfigs(const std::string& pText, std::vector<std::string>& rErrors);

}  // namespace qmsim
