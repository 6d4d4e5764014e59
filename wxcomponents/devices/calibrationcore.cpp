/*
 * Turns six captured sensor readings into an offset and a correction matrix, stores them in the
 * device and logs the result. completeCalibration runs the sequence: computeCalibration fills
 * mOffset and mCorrectionMatrix from mOrientations, isStorable checks that they can be encoded,
 * ApplyZero writes them and reads them back, and the record is appended last. The methods share
 * the current correction, with the matrix kept as its deviation from identity, so code that
 * applies it has to add the identity again. setCalibration replaces that state with what a device
 * already holds.
 */
#include "wxcomponents/devices/calibrationcore.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/axesunit.h"
#include "wxcomponents/widgets/filewritefailure.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

const float sGravity = kvo::Math<float>::standardGravity();

// The value times its divisor, truncated toward zero, when it fits [pMin, pMax].
bool scaledInteger(float pValue, float pDivisor, long pMin, long pMax, long& rResult) {
  const double lScaled = std::trunc(static_cast<double>(pValue) * pDivisor);
  // The finite check comes first because a NaN compares false with both bounds and would reach the
  // cast. With a divisor of 1024 and the range -128 to 127, 0.1 scales to 102.4 and gives 102,
  // while 0.125 scales to 128 and is refused.
  if (!std::isfinite(lScaled) || lScaled < pMin || lScaled > pMax) return false;
  rResult = static_cast<long>(lScaled);
  return true;
}

// The number format comes from the flags the caller has set on the stream. A separator follows the
// third value too, so each line ends in a comma and a space.
void writeNumbers(std::ostringstream& rText, const float* pValues) {
  for (int i = 0; i < 3; ++i) rText << static_cast<double>(pValues[i]) << ", ";
  rText << '\n';
}

}  // namespace

CalibrationCore::CalibrationCore()
    : mOffset(0.0f, 0.0f, 0.0f),
      mCorrectionMatrix(false),
      mSensorDevice(nullptr),
      mDriverHandle(nullptr),
      mSingularResponse(false),
      mResetWaitMs(1800),
      mWriteWaitMs(2300),
      mRecordFile("calibration.txt"),
      mClock([] { return boost::posix_time::second_clock::local_time(); }) {}

CalibrationCore::~CalibrationCore() = default;

// A null wrapper clears the device pointer but leaves the offset and matrix of the previous
// binding in place. Captured orientations are not cleared here.
void CalibrationCore::bindDevice(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper, FT_HANDLE pHandle) {
  mSensorDeviceWrapper = pWrapper;
  mSensorDevice = pWrapper ? pWrapper->getSensorDevice().get() : nullptr;
  mDriverHandle = pHandle;
  if (mSensorDevice) setCalibration(mSensorDevice->getCalibrationOffset(), mSensorDevice->getCalibrationMatrix());
}

float CalibrationCore::getSensitivity() const { return mSensorDevice ? mSensorDevice->getSensitivity() : 0.0f; }

bool CalibrationCore::addOrientation(float x, float y, float z) {
  // The tolerance is converted from m/s² to counts: at 40 counts per m/s² it is 60 counts. A
  // reading 50 counts away on every axis is then a repeat, but one 400 counts away on a single
  // axis is new. Without a device the tolerance is 0, and the strict comparison accepts even an
  // identical reading.
  const float lTolerance = sOrientationTolerance * getSensitivity();
  for (const kvo::Vector3<float>& o : mOrientations) {
    if (std::fabs(o.x - x) < lTolerance && std::fabs(o.y - y) < lTolerance && std::fabs(o.z - z) < lTolerance)
      return false;
  }
  mOrientations.push_back(kvo::Vector3<float>(x, y, z));
  return true;
}

bool CalibrationCore::computeCalibration() {
  if (mOrientations.size() != 6) {
    KVO_LOG(10, L"Bug: the calibration needs six orientations, has " << mOrientations.size());
    return false;
  }
  // When each axis has been held both up and down, gravity cancels in the mean, which leaves the
  // zero level of each axis. The offset moves that level to 2048: a mean of 2060 gives an offset
  // of -12.
  kvo::Vector3<float> lMean(0.0f, 0.0f, 0.0f);
  for (const kvo::Vector3<float>& o : mOrientations) lMean += o;
  lMean = lMean / 6.0f;
  mOffset = kvo::Vector3<float>(2048.0f, 2048.0f, 2048.0f) - lMean;

  // Turning an axis from one vertical position to the opposite one changes its reading by twice
  // gravity. At 40 counts per m/s² that is about 785 counts.
  const float lSpan = 2.0f * sGravity * getSensitivity();
  kvo::Matrix3<float> lResponse(true);
  // Column a of the response is the difference between the captures with the highest and lowest
  // reading on axis a, divided by the expected span. An ideal sensor gives 1 on the diagonal and 0
  // elsewhere; off-diagonal entries show how far the other axes react to axis a.
  for (unsigned a = 0; a < 3; ++a) {
    std::size_t lLow = 0;
    std::size_t lHigh = 0;
    for (std::size_t k = 1; k < mOrientations.size(); ++k) {
      if (mOrientations[k][a] < mOrientations[lLow][a]) lLow = k;
      if (mOrientations[k][a] > mOrientations[lHigh][a]) lHigh = k;
    }
    for (unsigned i = 0; i < 3; ++i)
      lResponse.at(i, a) = (mOrientations[lHigh][i] - mOrientations[lLow][i]) / lSpan;
  }
  const kvo::Matrix3<float> lInverse = lResponse.getInverse();
  // An inverse made up entirely of zeros is taken as the sign of a singular response, since no
  // real inverse looks like that. The test has to precede the subtraction of the identity below,
  // which would turn the diagonal into -1.
  mSingularResponse = true;
  for (float v : lInverse.m) mSingularResponse = mSingularResponse && v == 0.0f;
  mCorrectionMatrix = lInverse;
  for (unsigned i = 0; i < 3; ++i) mCorrectionMatrix.at(i, i) -= 1.0f;

  const kvo::Matrix3<float>& m = mCorrectionMatrix;
  return m.get(0, 0) < 0.22f && m.get(1, 1) < 0.22f && m.get(2, 2) < 0.22f && m.get(1, 0) < 0.12f &&
         m.get(2, 0) < 0.12f && std::fabs(mOffset.x) < 700.0f && std::fabs(mOffset.y) < 700.0f &&
         std::fabs(mOffset.z) < 700.0f;
}

bool CalibrationCore::encodeCurrent(RawCalibrationMatrix& rBlock) const {
  const float lMatrixDivisor = mSensorDevice ? mSensorDevice->getMatrixDivisor() : 1024.0f;
  const float lOffsetDivisor = mSensorDevice ? mSensorDevice->getOffsetDivisor() : 128.0f;
  return encodeCalibrationBlock(mCorrectionMatrix, mOffset, lMatrixDivisor, lOffsetDivisor, rBlock);
}

// The singular flag is needed beside the acceptance test, because a zero inverse leaves -1 on the
// diagonal and that lies below the upper limits tested there.
bool CalibrationCore::isStorable() const {
  RawCalibrationMatrix lBlock;
  return !mSingularResponse && encodeCurrent(lBlock);
}

bool CalibrationCore::encodeCalibrationBlock(const kvo::Matrix3<float>& pCorrection, const kvo::Vector3<float>& pOffset,
                                             float pMatrixDivisor, float pOffsetDivisor, RawCalibrationMatrix& rBlock) {
  // Each row takes four bytes: three signed matrix entries, then the low byte of that axis's
  // offset. The high offset bytes follow at 12 to 14. An offset of -12.5 with divisor 128 becomes
  // -1600, or 0xF9C0, so 0xC0 goes into the row and 0xF9 into the tail.
  std::uint8_t lBytes[16] = {};
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned j = 0; j < 3; ++j) {
      long lEntry = 0;
      if (!scaledInteger(pCorrection.get(i, j), pMatrixDivisor, -128, 127, lEntry)) return false;
      lBytes[4 * i + j] = static_cast<std::uint8_t>(static_cast<std::int8_t>(lEntry));
    }
    long lOffset = 0;
    if (!scaledInteger(pOffset[i], pOffsetDivisor, -32768, 32767, lOffset)) return false;
    const std::uint16_t lWord = static_cast<std::uint16_t>(static_cast<std::int16_t>(lOffset));
    lBytes[4 * i + 3] = static_cast<std::uint8_t>(lWord & 0xFFu);
    lBytes[12 + i] = static_cast<std::uint8_t>(lWord >> 8);
  }
  // The last byte is the sum of the three high offset bytes modulo 256; the matrix and the low
  // bytes do not enter it.
  lBytes[15] = static_cast<std::uint8_t>((lBytes[12] + lBytes[13] + lBytes[14]) & 0xFFu);
  rBlock.fromBytes(lBytes);
  return true;
}

bool CalibrationCore::ApplyZero() {
  RawCalibrationMatrix lBlock;
  // Encoding comes before any driver call, so a correction that does not fit leaves the device
  // running undisturbed.
  if (!encodeCurrent(lBlock)) {
    KVO_LOG(10, L"Error: the calibration does not fit the device's calibration block; nothing written");
    return false;
  }
  FTDISensorDevice* lDevice = dynamic_cast<FTDISensorDevice*>(mSensorDevice);
  if (!lDevice || !mDriverHandle) return false;

  try {
    kvo::resetDeviceByCBUS(mDriverHandle);
    kvo::sleep(mResetWaitMs);
    const unsigned long lLineRate = lDevice->getLineBaudRate();
    // Only a failed or differing read-back leads to another attempt; an exception leaves the loop
    // for the handlers below. With the default waits, six failed attempts block the caller for at
    // least 1.8 + 6 * 2.3 = 15.6 seconds.
    for (unsigned lAttempt = 0; lAttempt < sStoreAttempts; ++lAttempt) {
      QuillmeterCommunicationHelper::writeCalibration(mDriverHandle, &lBlock);
      kvo::sleep(mWriteWaitMs);
      QuillmeterHeaderWrapper lWrapper;
      QuillmeterCommunicationHelper::retrieveHeaderWrapper(mDriverHandle, lLineRate, lWrapper);
      RawCalibrationMatrix lReadBack;
      const bool lS = lWrapper.getCalibrationMatrix(lReadBack);
      KVO_ASSERT(lS, "Success!");
      if (!lS || lReadBack != lBlock) {
        KVO_LOG(10, L"Warning: the calibration read back differs from the written one, attempt " << (lAttempt + 1));
        continue;
      }
      lDevice->updateCalibrationData(lReadBack);
      if (DeviceReader* lReader = lDevice->getDeviceReader()) lReader->setSensorDevice(lDevice);
      // The current correction is reloaded from the device object after its update, because
      // encoding truncates: 0.1 with divisor 1024 is stored as 102, which stands for about 0.0996.
      setCalibration(lDevice->getCalibrationOffset(), lDevice->getCalibrationMatrix());
      QuillmeterCommunicationHelper::startAcquisition(mDriverHandle);
      return true;
    }
    KVO_LOG(10, L"Error: the device did not keep the calibration after " << sStoreAttempts << L" attempts");
  } catch (const wruntime_error& e) {
    KVO_LOG(10, L"Error: storing the calibration failed: " << e.getMessage());
  } catch (const std::exception& e) {
    KVO_LOG(10, L"Error: storing the calibration failed: " << e.what());
  }
  // The device stays in command mode after a failed store: stream again.
  try {
    QuillmeterCommunicationHelper::startAcquisition(mDriverHandle);
  } catch (const wruntime_error& e) {
    KVO_LOG(10, L"Error: the stream could not be restarted: " << e.getMessage());
  }
  return false;
}

void CalibrationCore::setCalibration(const kvo::Vector3<float>& offset, const kvo::Matrix3<float>& matrix) {
  mOffset = offset;
  mCorrectionMatrix = matrix;
  // The argument is a full matrix, so the identity is taken off to match the form that
  // computeCalibration produces and the block stores.
  for (unsigned i = 0; i < 3; ++i) mCorrectionMatrix.at(i, i) -= 1.0f;
}

std::string CalibrationCore::formatCalibrationRecord(const boost::posix_time::ptime& pLocalTime,
                                                     const std::wstring& pSerialNumber,
                                                     const kvo::Vector3<float>& pOffset,
                                                     const kvo::Matrix3<float>& pCorrection) {
  static const char* const sMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::ostringstream lText;
  // The classic locale keeps the decimal point and prevents digit grouping in the year, whatever
  // the global locale is.
  lText.imbue(std::locale::classic());
  const boost::gregorian::date lDate = pLocalTime.date();
  const boost::posix_time::time_duration lTime = pLocalTime.time_of_day();
  // setw applies only to the next item and is therefore repeated, while the fill character
  // persists and is set back to a space at the end. Day 5 is written as 05.
  lText << "Calibration Result " << std::setfill('0') << std::setw(4) << static_cast<int>(lDate.year()) << '-'
        << sMonths[lDate.month() - 1] << '-' << std::setw(2) << static_cast<int>(lDate.day()) << ' ' << std::setw(2)
        << lTime.hours() << ':' << std::setw(2) << lTime.minutes() << ':' << std::setw(2) << lTime.seconds() << '\n'
        << std::setfill(' ');
  lText << "device SN=" << kvo::toANSI(pSerialNumber) << '\n';
  lText << std::scientific << std::setprecision(6);
  lText << "Offset (X0,Y0,Z0) = ";
  const float lOffset[3] = {pOffset.x, pOffset.y, pOffset.z};
  writeNumbers(lText, lOffset);
  lText << "Cross-Axis sensitivity (XX,XY,XZ | YX,YY,YZ | ZX,ZY,ZZ) = \n";
  for (unsigned i = 0; i < 3; ++i) writeNumbers(lText, pCorrection[i]);
  return lText.str();
}

bool CalibrationCore::appendCalibrationRecord(const std::string& pPath, const std::string& pRecord,
                                              kvo::FileWriteFailure* pFailure) {
  return kvo::appendToFile(pPath, pRecord, pFailure);
}

CalibrationCore::Outcome CalibrationCore::completeCalibration(std::wstring& rMessage, std::wstring& rCaption) {
  const std::wstring lSerial = mSensorDevice ? mSensorDevice->getSerialNumber() : std::wstring();
  const bool lAccepted = computeCalibration();
  // A result that cannot be stored is rejected here, before ApplyZero would reset the device.
  if (!lAccepted || !isStorable()) {
    if (lAccepted) KVO_LOG(10, L"Warning: the calibration passed the test but does not fit the device's block");
    rMessage = L"Calibration NOK!";
    rCaption = L"Warning";
    return Outcome::Rejected;
  }
  if (!ApplyZero()) {
    rMessage = L"ERROR: The calibration has NOT been written to the device S/N " + lSerial;
    rCaption = L"Error";
    return Outcome::StoreFailed;
  }
  rCaption = L"Information";
  kvo::FileWriteFailure lFailure;
  // This must follow ApplyZero, which reloads mOffset and mCorrectionMatrix, so that the record
  // shows the values after the store. A failed append does not undo the store and has its own
  // outcome.
  const bool lLogged = appendCalibrationRecord(
      mRecordFile, formatCalibrationRecord(mClock(), lSerial, mOffset, mCorrectionMatrix), &lFailure);
  if (!lLogged) {
    KVO_LOG(10, L"Error: the calibration record could not be written: " << kvo::describe(lFailure));
    rMessage = kvo::withFileWriteFailure(L"Calibration stored into the device S/N " + lSerial +
                                             L"\nThe result could NOT be logged",
                                         lFailure)
                   .ToStdWstring();
    return Outcome::StoredNotLogged;
  }
  rMessage = L"Calibration stored into the device S/N " + lSerial + L"\nResult logged";
  return Outcome::Stored;
}
