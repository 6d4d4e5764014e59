// The numerical core of the sensor calibration: captured orientations, the
// six-position computation of offset and correction matrix with its
// acceptance test, the 16-byte calibration block, its store with read-back
// and the "calibration.txt" record. No window: CalibrationDlg derives from it.
#pragma once

#include "platform/ftd2xx/ftd2xx_types.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/foundation/vector3.h"
#include "rizazureva/foundation/wholefile.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

class SensorDevice;
class SensorDeviceWrapper;

class CalibrationCore {
 public:
  // How the completion of six captures ended.
  enum class Outcome { Rejected, StoreFailed, Stored, StoredNotLogged };

  static constexpr unsigned sStoreAttempts = 6;
  static constexpr float sOrientationTolerance = 1.5f;  // m/s² on every axis

  CalibrationCore();
  virtual ~CalibrationCore();

  // Appends the orientation (counts) unless it lies within 1.5 m/s² of a
  // captured one on all three axes.
  bool addOrientation(float x, float y, float z);
  // Offset and correction from the six captures; true when they pass the
  // acceptance test. The result stays the current correction either way.
  bool computeCalibration();
  // Whether the current correction can be written: the response matrix of
  // the last computation was not singular and every value fits its field.
  bool isStorable() const;
  // Writes the current correction to the bound device and reads it back;
  // true when the device holds exactly the written block.
  bool ApplyZero();
  // A device's stored calibration (full matrix) as the current correction.
  void setCalibration(const kvo::Vector3<float>& offset, const kvo::Matrix3<float>& matrix);

  // The block of a correction (matrix minus identity, offset in counts) with
  // the divisors; false, block untouched, when a value does not fit.
  static bool encodeCalibrationBlock(const kvo::Matrix3<float>& pCorrection, const kvo::Vector3<float>& pOffset,
                                     float pMatrixDivisor, float pOffsetDivisor, RawCalibrationMatrix& rBlock);
  // The seven-line record of a stored calibration.
  static std::string formatCalibrationRecord(const boost::posix_time::ptime& pLocalTime,
                                             const std::wstring& pSerialNumber, const kvo::Vector3<float>& pOffset,
                                             const kvo::Matrix3<float>& pCorrection);
  // Appends the record to the file (created when missing) through
  // kvo::appendToFile, so a failed append leaves the file as it was; false,
  // with pFailure (when given) naming the file and the reason, then.
  static bool appendCalibrationRecord(const std::string& pPath, const std::string& pRecord,
                                      kvo::FileWriteFailure* pFailure = nullptr);

  // Computation, store and record of a completed set of six captures; the
  // message text and caption that the dialog shows go to rMessage/rCaption.
  Outcome completeCalibration(std::wstring& rMessage, std::wstring& rCaption);

  const std::vector<kvo::Vector3<float>>& getOrientations() const { return mOrientations; }
  const kvo::Vector3<float>& getOffset() const { return mOffset; }
  const kvo::Matrix3<float>& getCorrectionMatrix() const { return mCorrectionMatrix; }

  // Waits of the store (the device's restart and each write); tests shorten them.
  void setStoreWaits(unsigned pResetMs, unsigned pWriteMs) {
    mResetWaitMs = pResetMs;
    mWriteWaitMs = pWriteMs;
  }
  // The record's file and clock; tests point them elsewhere.
  void setRecordFile(const std::string& pPath) { mRecordFile = pPath; }
  void setClock(std::function<boost::posix_time::ptime()> pClock) { mClock = std::move(pClock); }
  // Binds a device without a window (the dialog's setPennix does more).
  void bindDevice(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper, FT_HANDLE pHandle);

 protected:
  float getSensitivity() const;
  bool encodeCurrent(RawCalibrationMatrix& rBlock) const;

  std::vector<kvo::Vector3<float>> mOrientations;
  kvo::Vector3<float> mOffset;
  kvo::Matrix3<float> mCorrectionMatrix;
  SensorDevice* mSensorDevice;
  boost::shared_ptr<SensorDeviceWrapper> mSensorDeviceWrapper;
  FT_HANDLE mDriverHandle;
  bool mSingularResponse;
  unsigned mResetWaitMs;
  unsigned mWriteWaitMs;
  std::string mRecordFile;
  std::function<boost::posix_time::ptime()> mClock;
};
