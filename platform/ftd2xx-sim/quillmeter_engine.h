// A Quillmeter sensor: answers "DI" with its echo and identification
// records, streams 5-byte sample packets after "QT" until "x", and keeps the
// calibration block a "KW" sends.
#pragma once

#include "device_engine.h"
#include "packet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmsim {

class QuillmeterEngine : public DeviceEngine {
 public:
  static constexpr std::uint32_t sStreamingLineRate = 921600;
  static constexpr std::size_t sHeaderSize = 22;
  static constexpr std::size_t sDeviceInfoSize = 256;
  static constexpr std::size_t sCalibrationSize = 16;
  // The most a device buffers before its output overruns.
  static constexpr std::uint64_t sMaxBacklogPackets = 65536;

  QuillmeterEngine(const DeviceConfig& pConfig, Clock::time_point pNow);

  void restart(Clock::time_point pNow) override;
  void receive(const std::uint8_t* pData, std::size_t pSize, Clock::time_point pNow) override;
  void transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) override;
  Clock::time_point whenSent(std::size_t pBytes, Clock::time_point pNow) const override;
  std::uint32_t getLineRate() const override { return mLineRate; }

  // The identification reply after the echo: header, device information and
  // calibration block.
  std::vector<std::uint8_t> identificationRecords() const;
  bool isStreaming() const { return mStreaming; }
  // What a firmware upload changes: the version the header reports (and the
  // packet generation it implies), or an application that answers nothing.
  void setFirmwareVersion(const std::string& pVersion);
  void setSilent();

 private:
  void handleCommands(Clock::time_point pNow);
  void startStreaming(Clock::time_point pNow);

  DeviceConfig mConfig;
  std::array<std::uint8_t, 16> mCalibration;
  float mSensitivity;
  PacketGeneration mGeneration;
  std::uint32_t mLineRate;
  std::vector<std::uint8_t> mInput;
  std::vector<std::uint8_t> mOutput;
  bool mStreaming;
  Clock::time_point mStreamStart;
  std::uint64_t mPacketsSent;
  unsigned mKwWrites;  // "KW" blocks received, for kw_mismatch
  CountEncoder mEncoder;
};

// Appends the packets of a stream started at pStreamStart that are due by
// pNow and not yet among the rPacketsSent sent, with the configured faults
// (garbage bytes, end of the stream); a backlog of more than
// QuillmeterEngine::sMaxBacklogPackets loses its oldest samples.
void appendStreamedPackets(const DeviceConfig& pConfig, const CountEncoder& pEncoder, PacketGeneration pGeneration,
                           Clock::time_point pStreamStart, Clock::time_point pNow, std::uint64_t& rPacketsSent,
                           std::vector<std::uint8_t>& rOut);

// When the stream of appendStreamedPackets will have sent pBytes more bytes
// after its first pPacketsSent packets; Clock::time_point::max() when it
// ends before (stop_after_ms).
Clock::time_point whenStreamed(const DeviceConfig& pConfig, Clock::time_point pStreamStart, std::uint64_t pPacketsSent,
                               std::size_t pBytes);

}  // namespace qmsim
