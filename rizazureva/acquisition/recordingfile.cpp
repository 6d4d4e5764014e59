#include "rizazureva/acquisition/recordingfile.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>

const std::array<std::uint8_t, FileHeader::sSignatureSize> FileHeader::sSignature = {0x89, 'Q',  'M',  0x0D,
                                                                                      0x0A, 0x1A, 0x0A, 0x00};

namespace {

void putUInt16(std::uint8_t* pBytes, std::uint16_t pValue) {
  pBytes[0] = static_cast<std::uint8_t>(pValue & 0xFFu);
  pBytes[1] = static_cast<std::uint8_t>((pValue >> 8) & 0xFFu);
}

void putUInt32(std::uint8_t* pBytes, std::uint32_t pValue) {
  for (unsigned i = 0; i < 4; ++i) pBytes[i] = static_cast<std::uint8_t>((pValue >> (8 * i)) & 0xFFu);
}

std::uint16_t getUInt16(const std::uint8_t* pBytes) {
  return static_cast<std::uint16_t>(pBytes[0] | (static_cast<std::uint16_t>(pBytes[1]) << 8));
}

std::uint32_t getUInt32(const std::uint8_t* pBytes) {
  std::uint32_t lValue = 0;
  for (unsigned i = 0; i < 4; ++i) lValue |= static_cast<std::uint32_t>(pBytes[i]) << (8 * i);
  return lValue;
}

const std::uint8_t sLegacyMark[4] = {'0', '.', '2', 0x00};

[[noreturn]] void failCannotOpen(const std::wstring& pPath) {
  throw wruntime_error(L"Cannot open the file '" + pPath + L"'.");
}

[[noreturn]] void failFormat(const std::wstring& pPath) {
  throw wruntime_error(L"The file '" + pPath + L"' has not a valid format.");
}

// Reads exactly pSize bytes; false when the file ends before.
bool readExactly(std::istream& rStream, std::uint8_t* pTarget, std::size_t pSize) {
  rStream.read(reinterpret_cast<char*>(pTarget), static_cast<std::streamsize>(pSize));
  return static_cast<std::size_t>(rStream.gcount()) == pSize;
}

}  // namespace

void FileHeader::toBytes(std::uint8_t* pBytes) const {
  std::copy(signature.begin(), signature.end(), pBytes);
  putUInt16(pBytes + sSignatureSize, version);
  putUInt32(pBytes + sSignatureSize + 2, headerSize);
}

void FileHeader::fromBytes(const std::uint8_t* pBytes) {
  std::copy(pBytes, pBytes + sSignatureSize, signature.begin());
  version = getUInt16(pBytes + sSignatureSize);
  headerSize = getUInt32(pBytes + sSignatureSize + 2);
}

PennixFileAcquisitionHeader::PennixFileAcquisitionHeader() : mVersion(0), mHeaderSize(0), mStartRecordingTime() {}

PennixFileAcquisitionHeader::PennixFileAcquisitionHeader(const std::wstring& pPath)
    : mVersion(0), mHeaderSize(0), mStartRecordingTime() {
  namespace fs = boost::filesystem;
  const fs::path lPath(kvo::toANSI(pPath));
  boost::system::error_code lError;
  const fs::file_status lStatus = fs::status(lPath, lError);
  if (!fs::exists(lStatus)) failCannotOpen(pPath);
  if (fs::is_directory(lStatus)) throw wruntime_error(pPath + L" is a directory and not a file!");

  std::ifstream lStream(lPath.string(), std::ios::in | std::ios::binary);
  if (!lStream.good()) failCannotOpen(pPath);
  const std::uintmax_t lFileSize = fs::file_size(lPath, lError);
  if (lError) failCannotOpen(pPath);

  std::uint8_t lBytes[FileHeader::sSize] = {};
  if (!readExactly(lStream, lBytes, FileHeader::sSize)) failFormat(pPath);

  boost::shared_ptr<FileHeader> lFileHeader(new FileHeader);
  lFileHeader->fromBytes(lBytes);

  if (lFileHeader->hasSignature()) {
    const std::uint16_t lVersion = lFileHeader->version;
    if (lVersion == 1 || lVersion == 2) {
      KVO_ASSERT(false, "//???TODO");
      // The raw stream has to start inside the file.
      if (lFileHeader->headerSize < FileHeader::sSize || lFileHeader->headerSize > lFileSize) failFormat(pPath);
      mFileHeader = lFileHeader;
      mVersion = lVersion;
      return;
    }
    if (lVersion != 3 && lVersion != 4) {
      throw wruntime_error(L"Unknown version (" + kvo::toWString(static_cast<unsigned int>(lVersion)) + L").");
    }
    // The size field sets where the raw stream starts: only the version's
    // own size is accepted.
    const std::uint32_t lExpectedSize = lVersion == 3 ? sVersion3HeaderSize : sVersion4HeaderSize;
    if (lFileHeader->headerSize != lExpectedSize) failFormat(pPath);

    QuillmeterHeader lHeader;
    DeviceInfo lInfo;
    RawCalibrationMatrix lMatrix;
    StartRecordingTime lTime = {};
    if (!readExactly(lStream, lHeader.data(), lHeader.size()) || !readExactly(lStream, lInfo.data(), lInfo.size()) ||
        !readExactly(lStream, lMatrix.data(), lMatrix.size())) {
      failFormat(pPath);
    }
    if (lVersion == 4 &&
        !readExactly(lStream, reinterpret_cast<std::uint8_t*>(lTime.data()), sStartRecordingTimeSize)) {
      failFormat(pPath);
    }

    boost::shared_ptr<QuillmeterHeaderWrapper> lWrapper(new QuillmeterHeaderWrapper);
    lWrapper->setDeviceInfo(lInfo);
    lWrapper->setHeader(lHeader);
    lWrapper->setCalibrationMatrix(lMatrix);
    lWrapper->setValid(true);

    mFileHeader = lFileHeader;
    mVersion = lVersion;
    mStartRecordingTime = lTime;
    mHeaderWrapper = lWrapper;
    return;
  }

  if (std::equal(sLegacyMark, sLegacyMark + 4, lBytes)) {
    if (lFileSize < sLegacyHeaderSize) failFormat(pPath);
    // The older record layout is not decoded: the wrapper stays empty, so
    // callers that need the device records find none.
    lFileHeader->version = 0;
    lFileHeader->headerSize = sLegacyHeaderSize;
    mFileHeader = lFileHeader;
    mVersion = 0;
    mHeaderWrapper.reset(new QuillmeterHeaderWrapper);
    return;
  }

  failFormat(pPath);
}

const std::uint8_t* PennixFileAcquisitionHeader::createHeader(std::uint32_t& rHeaderSize) {
  if (mVersion != 3 && mVersion != 4) {
    KVO_ASSERT(false, "BUG");
    return nullptr;
  }
  const std::uint32_t lHeaderSize = mVersion == 4 ? sVersion4HeaderSize : sVersion3HeaderSize;
  std::vector<std::uint8_t> lImage(lHeaderSize, 0);

  FileHeader lFileHeader;
  lFileHeader.signature = FileHeader::sSignature;
  lFileHeader.version = mVersion;
  lFileHeader.headerSize = lHeaderSize;
  lFileHeader.toBytes(lImage.data());

  if (mHeaderWrapper) {
    QuillmeterHeader lHeader;
    DeviceInfo lInfo;
    RawCalibrationMatrix lMatrix;
    if (mHeaderWrapper->getHeader(lHeader)) lHeader.toBytes(lImage.data() + sQuillmeterHeaderOffset);
    if (mHeaderWrapper->getDeviceInfo(lInfo)) lInfo.toBytes(lImage.data() + sDeviceInfoOffset);
    if (mHeaderWrapper->getCalibrationMatrix(lMatrix)) lMatrix.toBytes(lImage.data() + sCalibrationOffset);
  }

  if (mVersion == 4) {
    std::copy(mStartRecordingTime.begin(), mStartRecordingTime.end(), lImage.begin() + sStartRecordingTimeOffset);
    KVO_LOG(10, L"sizeOfFileHeader = " << FileHeader::sSize);
    KVO_LOG(10, L"sizeOfQuillmeterHeader = " << QuillmeterHeader::sSize);
    KVO_LOG(10, L"sizeOfDeviceInfo = " << DeviceInfo::sSize);
    KVO_LOG(10, L"sizeOfDeviceCalibrationMatrix = " << RawCalibrationMatrix::sSize);
    KVO_LOG(10, L"sizeOfStartRecordingTime = " << sStartRecordingTimeSize);
    KVO_LOG(10, L"lHeaderSize = " << lHeaderSize);
  }

  mHeaderImage.swap(lImage);
  mHeaderSize = lHeaderSize;
  rHeaderSize = lHeaderSize;
  return mHeaderImage.data();
}

void PennixFileAcquisitionHeader::setStartRecordingTime(boost::posix_time::ptime pTime) {
  const std::string lText = boost::posix_time::to_simple_string(pTime);
  mStartRecordingTime.fill('\0');
  std::copy_n(lText.begin(), std::min(lText.size(), sStartRecordingTimeSize), mStartRecordingTime.begin());
}

boost::posix_time::ptime PennixFileAcquisitionHeader::getStartRecordingPTime() const {
  if (mVersion < 4) return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  const std::string lText(mStartRecordingTime.data(),
                          std::find(mStartRecordingTime.begin(), mStartRecordingTime.end(), '\0'));
  // Only the full form "YYYY-Mon-DD HH:MM:SS" is a time; shorter texts are
  // the special values. The parser gets no other shape: its number fields
  // overflow on long digit runs.
  static const char sShape[] = "dddd-aaa-dd dd:dd:dd";
  if (lText.size() != sStartRecordingTimeSize) return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  for (std::size_t i = 0; i < sStartRecordingTimeSize; ++i) {
    const unsigned char c = static_cast<unsigned char>(lText[i]);
    const bool lFits = sShape[i] == 'd' ? c >= '0' && c <= '9'
                       : sShape[i] == 'a' ? (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                                          : c == static_cast<unsigned char>(sShape[i]);
    if (!lFits) return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  }
  try {
    return boost::posix_time::time_from_string(lText);
  } catch (const std::exception&) {
    return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  }
}

bool PennixFileAcquisitionHeader::getFileHeader(FileHeader& rFileHeader) const {
  if (!mFileHeader) return false;
  rFileHeader = *mFileHeader;
  return true;
}

bool PennixFileAcquisitionHeader::getHeaderWrapper(QuillmeterHeaderWrapper& rWrapper) const {
  if (!mHeaderWrapper) return false;
  rWrapper = *mHeaderWrapper;
  return true;
}

void PennixFileAcquisitionHeader::setHeaderWrapper(const QuillmeterHeaderWrapper& pWrapper) {
  mHeaderWrapper.reset(new QuillmeterHeaderWrapper(pWrapper));
}
