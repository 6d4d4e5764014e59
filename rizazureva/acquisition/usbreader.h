// The reader of a Quillmeter on USB (an FTDISensorDevice behind the FTDI
// D2XX driver): opens the converter by its USB serial number (8N1, no flow
// control, 64 KiB transfers, 1 ms latency), starts the stream with "QT" and
// stops it with "x", and on its thread drains the driver's receive queue
// into the raw ring buffer, decodes the POST30 packets into the axis buffers
// and notifies the plug-ins. No data for 4000 ms ends the acquisition with
// the no-incoming-data flag set.
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/samplepacket.h"

#include "platform/ftd2xx/ftd2xx_types.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>

class FTDISensorDevice;

namespace kvo {

// The decoding step of the live readers, on the reader thread: raw ring
// buffer (waiting for its lock) into the decoded buffers (only when their
// lock is free, else the bytes wait); POST30 packets, or in test-signal mode
// 3 pSineSamples of a sine (amplitude 10, five periods), in double or single
// precision. Refused samples of a full decoded buffer are counted.
void decodeLiveRawBuffer(DeviceReader& rReader, QuillmeterExtractorBase& rExtractor, SensorDevice* pDevice,
                         unsigned pSineSamples, bool pSineInDouble);

// Test patterns 1 (square, raw 255 / 3841 per cycle) and 2 (ramp): fills the
// front of rBuffer with a random number of POST30 packets, then sleeps their
// duration at pSampleRate; answers the byte count.
std::uint32_t generateTestPackets(std::vector<unsigned char>& rBuffer, std::uint32_t pMode, float pSampleRate,
                                  std::uint16_t& rCounter, bool& rToggle);

}  // namespace kvo

class QuillmeterReader : public DeviceReader {
 public:
  QuillmeterReader();
  // Joins a running thread; closes nothing and sends nothing.
  ~QuillmeterReader() override;

  bool open() override;
  bool run() override;
  bool stop() override;
  bool close() override;
  bool setSensorDevice(SensorDevice* pDevice) override;
  SensorDevice* getSensorDevice() override;
  // The FTDI handle; valid only while open.
  void* getDeviceHandle() override { return mDeviceHandle; }
  // The CBUS restart pulse through a separate open; false when the device is
  // not a Quillmeter or the reset failed.
  bool reset() override;
  void dataReaderThread() override;

  void writeDataToDecodedBuffers();

  FTDISensorDevice* mSensorDevice;
  QuillmeterExtractorBase mExtractor;
  FT_HANDLE mDeviceHandle;
  std::uint32_t mBytesToRead;
  boost::posix_time::ptime mLastDataTime;

  // Pauses of the pass after a failed driver call.
  static const unsigned sFailurePauseMs = 50;
  static const unsigned sReadTimeOutMs = 1000;
  static const unsigned sOpenTimeOutMs = 2000;
};
