// Fixtures of the export tests: a live device with a serial number, full
// scale and band, recordings of version 3 and 4 on disk, and golden files.
#pragma once

#include "wxcomponents/oscilloscope/tests/fakedevice.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace exporttest {

// A live device that has never recorded.
class LiveDevice : public osctest::FakeDevice {
 public:
  LiveDevice(float pRate, float pBandwidth) : osctest::FakeDevice(pRate) {
    mSerialNumber = L"QM0000042";
    mFullScale = 2.0;
    mFrequencyRange = kvo::Range<float>(0.0f, pBandwidth);
  }
  void setSerialNumber(const std::wstring& pSerial) { mSerialNumber = pSerial; }
};

inline std::string readBytes(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

#ifdef KVO_GOLDEN_DIR
inline std::string goldenPath(const std::string& pName) { return std::string(KVO_GOLDEN_DIR) + "/" + pName; }
#endif

// A recording of the version with pPackets mid-scale packets, started at
// 2012-01-05 14:03:07.
inline std::wstring writeRecording(const std::string& pPath, std::uint16_t pVersion, std::size_t pPackets) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(pVersion);
  lHeader.setHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000077"));
  lHeader.setStartRecordingTime(boost::posix_time::ptime(boost::gregorian::date(2012, 1, 5),
                                                         boost::posix_time::time_duration(14, 3, 7)));
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
  lFile.write(reinterpret_cast<const char*>(lImage), lSize);
  const std::vector<unsigned char> lPacket = fixtures::packet(2048, 2048, 2048);
  for (std::size_t i = 0; i < pPackets; ++i)
    lFile.write(reinterpret_cast<const char*>(lPacket.data()), static_cast<std::streamsize>(lPacket.size()));
  return kvo::toUTF16(pPath);
}

}  // namespace exporttest
