/*
 * Turns identification records into the values a sensor device works with, such as part number,
 * sensitivity, sample rate and calibration. A device is initialised either from a wrapper the
 * caller supplies or from one its class fetches itself, over USB, from a recording or over TCP.
 * Both ways end in the class's initFromPennixHeaderWrapperConcrete, whose result becomes mValid.
 * That step sets the constants before it reads the records, because the calibration divides by
 * them. Readers are created on first use and bound to their device, and accepting a calibration
 * block sets the device on its reader again.
 */
#include "rizazureva/devices/sensordevice.h"

#include "rizazureva/devices/usbfetch.h"

#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <typeinfo>

namespace {

constexpr float sStandardSampleRate = 8192.0f;
// Scales the signed correction bytes: a byte of 64 changes its matrix element by 64 / 1024 =
// 0.0625.
constexpr float sMatrixDivisor = 1024.0f;
constexpr float sOffsetDivisor = 128.0f;
constexpr float sLowestFrequency = 0.0f;
constexpr float sHighestFrequency = 2500.0f;

template <std::size_t N>
using PartCodes = std::array<std::wstring_view, N>;

// Exact match over the full length. The part number is not trimmed when it is read, so NUL padding
// inside its 8-byte field would count as part of the text.
template <std::size_t N>
bool isIn(const std::wstring& pPartNumber, const PartCodes<N>& pCodes) {
  return std::find(pCodes.begin(), pCodes.end(), std::wstring_view(pPartNumber)) != pCodes.end();
}

// Part codes each class accepts.
constexpr PartCodes<6> sQuillmeterCodes{kvo::sFWPN73866911, kvo::sFWPN73864097, kvo::sFWPN73864115,
                                        kvo::sFWPN73864209, kvo::sFWPN73864185, kvo::sFWPN73864192};
// Shares three codes with sQuillmeterCodes, so a part number alone does not tell which class a
// device belongs to; the lists only confirm a class already chosen.
constexpr PartCodes<6> sQuillmeterPACodes{kvo::sFWPN73864126, kvo::sFWPN73864143, kvo::sFWPN73864168,
                                          kvo::sFWPN73864209, kvo::sFWPN73864185, kvo::sFWPN73864192};
constexpr PartCodes<4> sUSBTrimwellCodes{kvo::sFWPN73864130, kvo::sFWPN73864097, kvo::sFWPN73864126,
                                         kvo::sFWPN73864185};
constexpr PartCodes<1> sQuillmeterHiTempCodes{kvo::sFWPN73864154};
// The union of the Quillmeter, QuillmeterPA and USBTrimwell lists; the code of QuillmeterHiTemp is
// not in it. A code added to one of those lists is not accepted over TCP until it is added here
// too.
constexpr PartCodes<10> sQuillmeterTCPIPCodes{kvo::sFWPN73864126, kvo::sFWPN73864143, kvo::sFWPN73864168,
                                              kvo::sFWPN73864185, kvo::sFWPN73864192, kvo::sFWPN73864209,
                                              kvo::sFWPN73864097, kvo::sFWPN73864115, kvo::sFWPN73866911,
                                              kvo::sFWPN73864130};

// Sample-rate groups of recordings.
constexpr PartCodes<2> sRecordingGroupA{kvo::sFWPN62795171, kvo::sFWPN62795194};
// Only for this group does the sample rate depend on the firmware version as well; groups A and C
// have one fixed rate each.
constexpr PartCodes<6> sRecordingGroupB{kvo::sFWPN73864097, kvo::sFWPN73864115, kvo::sFWPN73866911,
                                        kvo::sFWPN73864126, kvo::sFWPN73864143, kvo::sFWPN73864168};
constexpr PartCodes<3> sRecordingGroupC{kvo::sFWPN73864209, kvo::sFWPN73864185, kvo::sFWPN73864192};

constexpr float sRecordingRateA = 18177.859375f;
constexpr float sRecordingRateBVersion300 = 18113.2109375f;

// A fixed-width text field as wide text of the same length.
std::wstring fieldText(const std::string& pField) { return kvo::toUnicode(pField.data(), pField.size()); }

// For fields whose text may be shorter than their width: a 16-byte serial number field holding 6
// characters and 10 NULs becomes a 6-character string. Only NULs at the end are removed.
std::wstring trimmedFieldText(const std::string& pField) {
  std::wstring lText = fieldText(pField);
  kvo::trimTrailing(lText, L'\0');
  return lText;
}

// The text form of a device in log lines and messages.
std::wstring deviceText(const SensorDevice& pDevice) {
  return L"[device sernum=" + pDevice.getSerialNumber() + L" path=" + pDevice.getPath() + L"]";
}

// Compares exact dynamic types, so a class derived from a listed one is not listed itself.
bool isListedDeviceClass(const std::type_info& pType) {
  return pType == typeid(FilePennix) || pType == typeid(USBTrimwell) || pType == typeid(QuillmeterPA) ||
         pType == typeid(QuillmeterTCPIP) || pType == typeid(Quillmeter) || pType == typeid(QuillmeterHiTemp);
}

}  // namespace

// ---------------------------------------------------------------- SensorDevice

SensorDevice::SensorDevice()
    : mSensitivity(0.0f),
      mInverseSensitivity(0.0f),
      mMatrixDivisor(0.0f),
      mOffsetDivisor(0.0f),
      mFrequencyRange(sLowestFrequency, sHighestFrequency),
      mValid(false),
      mCalibrationMatrix(false),
      mCalibrationOffset(kvo::Vector3<float>::zero()),
      mSampleRate(0.0f),
      mFullScale(0.0),
      mStartTime(boost::posix_time::not_a_date_time),
      mAcquiring(false),
      mCalibrated(false) {}

SensorDevice::~SensorDevice() = default;

void SensorDevice::initFromPennixHeaderWrapper(const QuillmeterHeaderWrapper& pWrapper) {
  // Cleared before the work starts, so the device stays invalid if the concrete step throws.
  mValid = false;
  mHeaderWrapper = pWrapper;
  mValid = initFromPennixHeaderWrapperConcrete();
}

void SensorDevice::initFromRetrievedPennixHeaderWrapper() {
  mValid = false;
  // The old records go before the fetch. When the fetch throws, the device is left invalid and
  // without records, not with those of an earlier identification.
  mHeaderWrapper.clear();
  mValid = initFromRetrievedPennixHeaderWrapperConcrete();
}

// Last step of the fetching classes: stores the fetched records and decodes them just as if a
// caller had supplied them. The result is returned as well, because
// initFromRetrievedPennixHeaderWrapper assigns it to mValid again.
bool SensorDevice::initFromFetchedWrapper(const QuillmeterHeaderWrapper& pWrapper) {
  mValid = false;
  mHeaderWrapper = pWrapper;
  mValid = initFromPennixHeaderWrapperConcrete();
  return mValid;
}

// Decodes a raw block into the matrix and offset. Both are reset first, so a rejected block leaves
// identity and zero instead of an earlier calibration. The two divisors must be set before the
// call, as the constructor leaves them at 0.
void SensorDevice::updateCalibrationData(const RawCalibrationMatrix& pMatrix) {
  mCalibrationMatrix.setIdentity(false);
  mCalibrationOffset = kvo::Vector3<float>::zero();

  // The sum is taken modulo 256: bytes 0xFF, 0x00 and 0x02 add up to 257 and need the check byte
  // 0x01.
  const std::uint8_t lCheck = pMatrix.computeCheckByte();
  if (pMatrix.getCheckByte() != lCheck) {
    // Both values are logged as signed bytes, so 0xF0 appears as -16.
    KVO_LOG(10, L"Error: the matrix CRC is not fulfilled (" << L"mat[15]="
                    << static_cast<int>(static_cast<std::int8_t>(pMatrix.getCheckByte()))
                    << L", mat[12]+mat[13]+mat[14]=" << static_cast<int>(static_cast<std::int8_t>(lCheck)) << L") .");
    KVO_LOG(10, L"Warning: device " << deviceText(*this) << L" is not calibrated: identity matrix and zero offset used");
    mCalibrated = false;
    return;
  }

  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      float lValue = static_cast<float>(pMatrix.getCorrection(i, j)) / mMatrixDivisor;
      // The block stores deviations from the identity matrix. A byte of -8 gives 1 - 0.0078125 =
      // 0.9921875 on the diagonal and -0.0078125 elsewhere.
      if (i == j) lValue += 1.0f;
      mCalibrationMatrix.at(i, j) = lValue;
    }
    // High byte 0x01 and low byte 0x40 form 320, which gives an offset of 320 / 128 = 2.5.
    mCalibrationOffset[i] = static_cast<float>(pMatrix.getOffset(i)) / mOffsetDivisor;
  }
  mCalibrated = true;

  KVO_LOG(10, L"Calibration matrix=" << mCalibrationMatrix);
  KVO_LOG(10, L"Calibration offset=" << mCalibrationOffset);

  // Done last, when matrix, offset and mCalibrated hold their new values. getDeviceReader creates
  // the reader if there is none yet.
  if (DeviceReader* lReader = getDeviceReader()) lReader->setSensorDevice(this);
}

void SensorDevice::setAcquiring(bool pAcquiring) {
  mAcquiring = pAcquiring;
  // Only a start stamps the time, in whole seconds of local time; stopping keeps it. For a
  // recording the start time is left as it is, since playing it back is not when it was taken.
  if (pAcquiring && !dynamic_cast<FilePennix*>(this)) mStartTime = boost::posix_time::second_clock::local_time();
}

// Same device means same listed class, serial number and path; records, calibration and state are
// not compared. An object of an unlisted class is not equal even to itself.
bool SensorDevice::operator==(const SensorDevice& pOther) const {
  const std::type_info& lType = typeid(*this);
  if (lType != typeid(pOther) || !isListedDeviceClass(lType)) return false;
  return mSerialNumber == pOther.mSerialNumber && mPath == pOther.mPath;
}

void SensorDevice::setStandardConstants() {
  mMatrixDivisor = sMatrixDivisor;
  mOffsetDivisor = sOffsetDivisor;
  mFrequencyRange = kvo::Range<float>(sLowestFrequency, sHighestFrequency);
}

// Without a header record it returns false and leaves both fields as they were. The part number
// keeps its full 8 characters for the code lists, while the version loses its NUL padding.
bool SensorDevice::readHeaderFields() {
  QuillmeterHeader lHeader;
  if (!mHeaderWrapper.getHeader(lHeader)) return false;
  mFirmwarePartNumber = fieldText(lHeader.getFWPartNumber());
  mFirmwareVersion = trimmedFieldText(lHeader.getFWVersion());
  return true;
}

// Needs mFirmwarePartNumber from readHeaderFields, because sensitivity and full scale are looked
// up by it, and the divisors for the calibration. An unknown part number ends it before serial
// number and calibration are touched.
bool SensorDevice::readDeviceInfoFields() {
  DeviceInfo lInfo;
  if (!mHeaderWrapper.getDeviceInfo(lInfo)) {
    // Without it the sensitivity stays 0 and every sample would decode to 0.
    KVO_LOG(10, L"Error: cannot retrieve DeviceInfo!");
    return false;
  }
  mHWPartNumber = fieldText(lInfo.getField(DeviceInfo::eHWPartNumber));

  float lSensitivity = 0.0f;
  float lFullScale = 0.0f;
  if (!getSensitivityAndScaleByFWPN(mFirmwarePartNumber, lSensitivity, lFullScale)) return false;
  mSensitivity = lSensitivity;
  mInverseSensitivity = 1.0f / lSensitivity;
  mFullScale = static_cast<double>(lFullScale);

  // Set before the calibration is handled, because the log lines there print the serial number
  // through deviceText.
  mSerialNumber = trimmedFieldText(lInfo.getField(DeviceInfo::eSerialNumber));

  RawCalibrationMatrix lMatrix;
  if (mHeaderWrapper.getCalibrationMatrix(lMatrix)) {
    updateCalibrationData(lMatrix);
  } else {
    // A missing calibration block is no failure: the method still returns true, and the device can
    // be valid with mCalibrated false.
    mCalibrationMatrix.setIdentity(false);
    mCalibrationOffset = kvo::Vector3<float>::zero();
    mCalibrated = false;
    KVO_LOG(10, L"Warning: no calibration block for " << deviceText(*this)
                                                       << L": identity matrix and zero offset used");
  }
  return true;
}

// Creates the reader on first use through the class's createDeviceReader and keeps it in the
// member passed in. When creation yields null, null is returned and the next call tries again. The
// reader is given a plain pointer to this device.
DeviceReader* SensorDevice::getBoundReader(boost::shared_ptr<DeviceReader>& rReader) {
  if (!rReader) {
    rReader = createDeviceReader();
    if (rReader) rReader->setSensorDevice(this);
  }
  return rReader.get();
}

// ------------------------------------------------------------ FTDISensorDevice

FTDISensorDevice::FTDISensorDevice() = default;
FTDISensorDevice::~FTDISensorDevice() = default;

DeviceReader* FTDISensorDevice::getDeviceReader() { return getBoundReader(mReader); }

boost::shared_ptr<DeviceReader> FTDISensorDevice::createDeviceReader() { return createQuillmeterReader(); }

std::wstring FTDISensorDevice::getDisplayName() const { return mPath; }

void FTDISensorDevice::setUSBConstants() {
  mSampleRate = sStandardSampleRate;
  setStandardConstants();
}

bool FTDISensorDevice::initFromPennixHeaderWrapperConcrete() {
  if (!readHeaderFields()) {
    KVO_LOG(10, L"Error: cannot retrieve PennixHeader!");
    return false;
  }
  return readDeviceInfoFields();
}

// The USB identification comes with the FTDI layer; without it the device
// cannot be reached.
bool FTDISensorDevice::initFromRetrievedPennixHeaderWrapperConcrete() {
  // Fetched into a local wrapper, so mHeaderWrapper is filled only after the exchange has
  // succeeded. A failure is thrown, whereas records that arrive but are not accepted just give
  // false.
  QuillmeterHeaderWrapper lWrapper;
  std::wstring lMessage;
  if (!kvo::fetchUSBHeaderWrapper(*this, lWrapper, lMessage)) {
    KVO_LOG(10, lMessage);
    throw SensorDeviceError(this, lMessage);
  }
  return initFromFetchedWrapper(lWrapper);
}

bool Quillmeter::initFromPennixHeaderWrapperConcrete() {
  setUSBConstants();
  // The base call must come first, as it fills mFirmwarePartNumber for the list test. With a code
  // outside the list the fields are already filled, but the device ends up invalid.
  return FTDISensorDevice::initFromPennixHeaderWrapperConcrete() && isIn(mFirmwarePartNumber, sQuillmeterCodes);
}

bool QuillmeterPA::initFromPennixHeaderWrapperConcrete() {
  setUSBConstants();
  return FTDISensorDevice::initFromPennixHeaderWrapperConcrete() && isIn(mFirmwarePartNumber, sQuillmeterPACodes);
}

bool USBTrimwell::initFromPennixHeaderWrapperConcrete() {
  setUSBConstants();
  return FTDISensorDevice::initFromPennixHeaderWrapperConcrete() && isIn(mFirmwarePartNumber, sUSBTrimwellCodes);
}

bool QuillmeterHiTemp::initFromPennixHeaderWrapperConcrete() {
  setUSBConstants();
  return FTDISensorDevice::initFromPennixHeaderWrapperConcrete() &&
         isIn(mFirmwarePartNumber, sQuillmeterHiTempCodes);
}

// ------------------------------------------------------------------ FilePennix

FilePennix::FilePennix() = default;
FilePennix::~FilePennix() = default;

DeviceReader* FilePennix::getDeviceReader() { return getBoundReader(mReader); }

boost::shared_ptr<DeviceReader> FilePennix::createDeviceReader() { return createFilePennixReader(); }

std::wstring FilePennix::getDisplayName() const {
  // Shows the file name without its directories: "data/run1.bin" becomes "run1.bin".
  return kvo::toUnicode(boost::filesystem::path(kvo::toANSI(mPath)).filename().string());
}

// Chooses the sample rate from the firmware that made the recording. A part number in none of the
// three groups is refused, so the groups also serve as the list of accepted codes.
bool FilePennix::initFromPennixHeaderWrapperConcrete() {
  setStandardConstants();
  readHeaderFields();

  if (isIn(mFirmwarePartNumber, sRecordingGroupA)) {
    mSampleRate = sRecordingRateA;
  } else if (isIn(mFirmwarePartNumber, sRecordingGroupB)) {
    std::uint16_t lBits = 0;
    if (!kvo::parseVersionString(mFirmwareVersion, lBits)) {
      KVO_LOG(10, L"Error: unreadable firmware version '" << mFirmwareVersion << L"'");
      return false;
    }
    // Compared as a signed number, so a version word of 0x8000 or more turns negative and is
    // refused. Version 0x0300 has its own rate and 0x0302 upwards gets 8192, while 0x0301 and
    // anything below 0x0300 are refused.
    const std::int16_t lVersion = static_cast<std::int16_t>(lBits);
    if (lVersion == 0x0300) {
      mSampleRate = sRecordingRateBVersion300;
    } else if (lVersion >= 0x0302) {
      mSampleRate = sStandardSampleRate;
    } else {
      KVO_LOG(10, L"Error: recordings of firmware version " << mFirmwareVersion << L" are not supported");
      return false;
    }
  } else if (isIn(mFirmwarePartNumber, sRecordingGroupC)) {
    mSampleRate = sStandardSampleRate;
  } else {
    KVO_LOG(10, L"Error: recordings of firmware part number " << mFirmwarePartNumber << L" are not supported");
    return false;
  }

  // Comes after the rate is chosen, because accepting the calibration sets this device on its
  // reader, which should find mSampleRate already in place.
  return readDeviceInfoFields();
}

bool FilePennix::initFromRetrievedPennixHeaderWrapperConcrete() {
  QuillmeterHeaderWrapper lWrapper;
  bool lRead = false;
  // A wruntime_error while reading is logged and then handled like a plain false, so the caller
  // sees a SensorDeviceError in both cases. Other exception types pass through.
  try {
    lRead = readRecordingHeaderWrapper(mPath, lWrapper);
  } catch (const wruntime_error& e) {
    KVO_LOG(10, e.getMessage());
  }
  if (!lRead) {
    const std::wstring lMessage = L"Error: Cannot retrieve PennixFileAcquisitionHeader with filepath=" + mPath + L" .";
    KVO_LOG(10, lMessage);
    throw SensorDeviceError(this, lMessage);
  }
  return initFromFetchedWrapper(lWrapper);
}

// ------------------------------------------------------------- QuillmeterTCPIP

QuillmeterTCPIP::QuillmeterTCPIP() : mPort(0) {}
QuillmeterTCPIP::~QuillmeterTCPIP() = default;

DeviceReader* QuillmeterTCPIP::getDeviceReader() { return getBoundReader(mReader); }

boost::shared_ptr<DeviceReader> QuillmeterTCPIP::createDeviceReader() { return createQuillmeterTCPIPReader(); }

std::wstring QuillmeterTCPIP::getDisplayName() const { return mPath; }

bool QuillmeterTCPIP::initFromPennixHeaderWrapperConcrete() {
  mSampleRate = sStandardSampleRate;
  setStandardConstants();
  readHeaderFields();
  // The code list is tested only after the records are decoded, so an unlisted part number leaves
  // the fields filled but the device invalid.
  if (!readDeviceInfoFields()) return false;
  return isIn(mFirmwarePartNumber, sQuillmeterTCPIPCodes);
}

// Identifies over the TCP port of the device's Wi-Fi module: the path (the
// IP address text) parsed, then the exchange with a fresh wrapper. A path
// that is no address throws boost::system::system_error.
bool QuillmeterTCPIP::initFromRetrievedPennixHeaderWrapperConcrete() {
  QuillmeterHeaderWrapper lWrapper;
  const boost::asio::ip::tcp::endpoint lEndpoint(boost::asio::ip::make_address(kvo::toANSI(mPath)),
                                                 kvo::getTCPIPLinkSettings().mPort);
  // A false answer becomes a SensorDeviceError here, while a system_error from the connection
  // passes through unchanged. In both cases mValid is still false.
  if (!QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(lEndpoint, lWrapper)) {
    const std::wstring lMessage = L"Error: Cannot retrieve PennixHeaderWrapper from " + deviceText(*this) + L".";
    KVO_LOG(10, lMessage);
    throw SensorDeviceError(this, lMessage);
  }
  return initFromFetchedWrapper(lWrapper);
}

// ------------------------------------------------------------------- labels

namespace kvo {

// Accepts null. Serial number "A1" with the name "run1" gives "A1 - run1"; with an empty name the
// separator is dropped and "A1" remains.
std::wstring getSensorDeviceLabel(const SensorDevice* pDevice) {
  if (!pDevice) return L"Invalid device";
  std::wstring lLabel = pDevice->getSerialNumber();
  const std::wstring lName = pDevice->getDisplayName();
  if (!lName.empty()) lLabel += L" - " + lName;
  return lLabel;
}

// Elements are labelled row first and counted from 1, so get(0, 1) is printed as _12.
std::wostream& operator<<(std::wostream& rStream, const Matrix3<float>& pMatrix) {
  rStream << L"{_11=" << pMatrix.get(0, 0) << L" _12=" << pMatrix.get(0, 1) << L" _13=" << pMatrix.get(0, 2)
          << L" _21=" << pMatrix.get(1, 0) << L" _22=" << pMatrix.get(1, 1) << L" _23=" << pMatrix.get(1, 2)
          << L" _31=" << pMatrix.get(2, 0) << L" _32=" << pMatrix.get(2, 1) << L" _33=" << pMatrix.get(2, 2) << L"}";
  return rStream;
}

std::wostream& operator<<(std::wostream& rStream, const Vector3<float>& pVector) {
  rStream << L"{x=" << pVector.x << L" y=" << pVector.y << L" z=" << pVector.z << L"}";
  return rStream;
}

}  // namespace kvo
