// Sensor devices: the sources of tri-axial acceleration samples (USB sensors
// behind an FTDI converter, sensors behind a Wi-Fi module, recording files).
// A device is created empty, then initialised from its identification
// records; it derives part numbers, serial number, sensitivity, full scale,
// sample rate and calibration from them and owns its one reader.
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/range.h"
#include "rizazureva/foundation/vector3.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <ostream>
#include <string>

class SensorDevice {
 public:
  SensorDevice();
  virtual ~SensorDevice();

  // The device's reader, created and bound on first use (non-owning pointer;
  // null when no reader of the device's kind is available).
  virtual DeviceReader* getDeviceReader() = 0;
  // Derives the members from mHeaderWrapper; answers whether the class
  // accepts the device.
  virtual bool initFromPennixHeaderWrapperConcrete() = 0;
  // Fetches the records from the device itself, then initialises from them.
  // Throws SensorDeviceError when fetching fails.
  virtual bool initFromRetrievedPennixHeaderWrapperConcrete() = 0;
  virtual std::wstring getDisplayName() const = 0;

  // Initialises from records the caller holds; read isValid() afterwards.
  void initFromPennixHeaderWrapper(const QuillmeterHeaderWrapper& pWrapper);
  // Initialises from records fetched from the device; a SensorDeviceError
  // passes to the caller and leaves the device invalid with no records.
  void initFromRetrievedPennixHeaderWrapper();
  bool isValid() const { return mValid; }

  // Decodes a raw calibration block into the matrix and the offset and binds
  // the reader again. A block whose check byte fails leaves the identity and
  // zero offset and marks the device as not calibrated.
  void updateCalibrationData(const RawCalibrationMatrix& pMatrix);
  // Whether the last calibration block was accepted.
  bool isCalibrated() const { return mCalibrated; }

  const std::wstring& getPath() const { return mPath; }
  void setPath(const std::wstring& pPath) { mPath = pPath; }
  const std::wstring& getSerialNumber() const { return mSerialNumber; }
  std::wstring getFirmwarePartNumber() const { return mFirmwarePartNumber; }
  std::wstring getFirmwareVersion() const { return mFirmwareVersion; }
  const std::wstring& getHWPartNumber() const { return mHWPartNumber; }
  float getSampleRate() const { return mSampleRate; }
  double getFullScale() const { return mFullScale; }
  float getSensitivity() const { return mSensitivity; }
  float getInverseSensitivity() const { return mInverseSensitivity; }
  // Divisors of the calibration block's matrix bytes and offset values.
  float getMatrixDivisor() const { return mMatrixDivisor; }
  float getOffsetDivisor() const { return mOffsetDivisor; }
  const kvo::Range<float>& getFrequencyRange() const { return mFrequencyRange; }
  const kvo::Matrix3<float>& getCalibrationMatrix() const { return mCalibrationMatrix; }
  const kvo::Vector3<float>& getCalibrationOffset() const { return mCalibrationOffset; }
  const QuillmeterHeaderWrapper& getPennixHeaderWrapper() const { return mHeaderWrapper; }
  boost::posix_time::ptime getStartTime() const { return mStartTime; }
  void setStartTime(boost::posix_time::ptime pTime) { mStartTime = pTime; }
  bool isAcquiring() const { return mAcquiring; }
  // Setting it on a live device stamps the start time (local, whole seconds).
  void setAcquiring(bool pAcquiring);

  // Same concrete device class, equal serial numbers, equal paths.
  bool operator==(const SensorDevice& pOther) const;
  bool operator!=(const SensorDevice& pOther) const { return !(*this == pOther); }

 protected:
  // The device classes' constants, set before every derivation.
  void setStandardConstants();
  // Firmware part number (8 characters) and version (trimmed) from the
  // header; false when the wrapper holds none.
  bool readHeaderFields();
  // Hardware part number, sensitivity, full scale, serial number and
  // calibration from the device information; false when the wrapper holds
  // none or the part number has no sensitivity.
  bool readDeviceInfoFields();
  // The end of every fetch: stores the wrapper and initialises from it.
  bool initFromFetchedWrapper(const QuillmeterHeaderWrapper& pWrapper);
  // Creates the reader on first use and binds it to this device.
  DeviceReader* getBoundReader(boost::shared_ptr<DeviceReader>& rReader);
  // Creates an unbound reader of the device's kind.
  virtual boost::shared_ptr<DeviceReader> createDeviceReader() = 0;

  float mSensitivity;
  float mInverseSensitivity;
  float mMatrixDivisor;
  float mOffsetDivisor;
  kvo::Range<float> mFrequencyRange;
  bool mValid;
  QuillmeterHeaderWrapper mHeaderWrapper;
  kvo::Matrix3<float> mCalibrationMatrix;
  kvo::Vector3<float> mCalibrationOffset;
  std::wstring mPath;
  float mSampleRate;
  double mFullScale;
  std::wstring mHWPartNumber;
  std::wstring mFirmwarePartNumber;
  std::wstring mFirmwareVersion;
  std::wstring mSerialNumber;
  boost::posix_time::ptime mStartTime;
  bool mAcquiring;
  bool mCalibrated;
};

// Common base of the USB device classes.
class FTDISensorDevice : public SensorDevice {
 public:
  FTDISensorDevice();
  ~FTDISensorDevice() override;

  DeviceReader* getDeviceReader() override;
  bool initFromRetrievedPennixHeaderWrapperConcrete() override;
  std::wstring getDisplayName() const override;

  const std::wstring& getFTDISerialNumber() const { return mFTDISerialNumber; }
  const std::wstring& getFTDIDescription() const { return mFTDIDescription; }
  void setFTDISerialNumber(std::wstring pSerialNumber) { mFTDISerialNumber = std::move(pSerialNumber); }
  void setFTDIDescription(std::wstring pDescription) { mFTDIDescription = std::move(pDescription); }
  // The line rate at which the device answered its identification; its
  // reader sends the start command at this rate.
  unsigned long getLineBaudRate() const { return mLineBaudRate; }
  void setLineBaudRate(unsigned long pBaudRate) { mLineBaudRate = pBaudRate; }

 protected:
  // The part common to the USB classes, which run it after setting their
  // constants and before their part-code check.
  bool initFromPennixHeaderWrapperConcrete() override;
  void setUSBConstants();
  boost::shared_ptr<DeviceReader> createDeviceReader() override;

  std::wstring mFTDISerialNumber;
  std::wstring mFTDIDescription;
  unsigned long mLineBaudRate = 921600;
  boost::shared_ptr<DeviceReader> mReader;
};

class Quillmeter : public FTDISensorDevice {
 public:
  bool initFromPennixHeaderWrapperConcrete() override;
};

class QuillmeterPA : public FTDISensorDevice {
 public:
  bool initFromPennixHeaderWrapperConcrete() override;
};

class USBTrimwell : public FTDISensorDevice {
 public:
  bool initFromPennixHeaderWrapperConcrete() override;
};

class QuillmeterHiTemp : public FTDISensorDevice {
 public:
  bool initFromPennixHeaderWrapperConcrete() override;
};

// Replays a recording file (mPath).
class FilePennix : public SensorDevice {
 public:
  FilePennix();
  ~FilePennix() override;

  DeviceReader* getDeviceReader() override;
  bool initFromPennixHeaderWrapperConcrete() override;
  bool initFromRetrievedPennixHeaderWrapperConcrete() override;
  // The file-name component of the path.
  std::wstring getDisplayName() const override;

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override;

  boost::shared_ptr<DeviceReader> mReader;
};

// A sensor behind a serial-to-network module; mPath is its IP address text.
class QuillmeterTCPIP : public SensorDevice {
 public:
  QuillmeterTCPIP();
  ~QuillmeterTCPIP() override;

  DeviceReader* getDeviceReader() override;
  bool initFromPennixHeaderWrapperConcrete() override;
  bool initFromRetrievedPennixHeaderWrapperConcrete() override;
  std::wstring getDisplayName() const override;

  std::uint32_t getPort() const { return mPort; }
  void setPort(std::uint32_t pPort) { mPort = pPort; }
  std::wstring getMACAddress() const { return mMACAddress; }
  void setMACAddress(const std::wstring& pMACAddress) { mMACAddress = pMACAddress; }

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override;

  std::uint32_t mPort;
  std::wstring mMACAddress;
  boost::shared_ptr<DeviceReader> mReader;
};

// The error of device handling: a wide message and the device concerned.
struct SensorDeviceError : public wruntime_error {
  SensorDeviceError(SensorDevice* pSensorDevice, const std::wstring& pMessage)
      : wruntime_error(pMessage), mSensorDevice(pSensorDevice) {}

  SensorDevice* mSensorDevice;  // not owning; may be null
};

namespace kvo {

// "Invalid device" for null; else the serial number, followed by " - " and
// the display name when that is not empty.
std::wstring getSensorDeviceLabel(const SensorDevice* pDevice);

// "{_11=.. _12=.. ... _33=..}" and "{x=.. y=.. z=..}" in the stream's number
// format.
std::wostream& operator<<(std::wostream& rStream, const Matrix3<float>& pMatrix);
std::wostream& operator<<(std::wostream& rStream, const Vector3<float>& pVector);

}  // namespace kvo
