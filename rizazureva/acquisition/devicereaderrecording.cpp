// The reader's raw-data recording and decoded-data log, under the recording
// mutex.
#include "rizazureva/acquisition/devicereader.h"

#include "rizazureva/devices/sensordevice.h"

#include <boost/thread/locks.hpp>

namespace {

typedef boost::unique_lock<boost::recursive_timed_mutex> RecordingLock;

}  // namespace

// The raw-data calls each hold the recording mutex for their whole length, so a write cannot run
// while the recorder is being started or stopped. The mutex is recursive, so a thread that already
// holds it can still call in.
bool DeviceReader::startRawDataLogging(const std::wstring& pBaseName,
                                       const boost::posix_time::time_duration& pMaxDuration) {
  RecordingLock lLock(mRawDataLoggingMutex);
  return mRawDataRecorder.start(pBaseName, pMaxDuration, getSensorDevice(), getBytesPerSample());
}

bool DeviceReader::stopRawDataLogging() {
  RecordingLock lLock(mRawDataLoggingMutex);
  return mRawDataRecorder.stop();
}

bool DeviceReader::writeRawDataLogging(const unsigned char* pData, std::uint32_t pCount) {
  RecordingLock lLock(mRawDataLoggingMutex);
  return mRawDataRecorder.write(pData, pCount);
}

bool DeviceReader::startDecodedDataLogging(const std::wstring& pFileName) {
  return mDecodedDataLog.start(pFileName);
}

bool DeviceReader::stopDecodedDataLogging() { return mDecodedDataLog.stop(); }

bool DeviceReader::writeDecodedDataLogging() {
  // The device may be null. The log is then still written to, with an empty serial number in place
  // of the device's.
  SensorDevice* lDevice = getSensorDevice();
  return mDecodedDataLog.write(mDecodedBufferPointers, lDevice ? lDevice->getSerialNumber() : std::wstring());
}
