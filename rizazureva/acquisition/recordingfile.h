// The recording ("acquisition") file: a signature, a version, a fixed header
// (device header, device information, calibration block and, from version 4
// on, the start-recording time) and then the device's raw byte stream as it
// came off the transport.
//
//   offset  size  field
//        0     8  signature 0x89 'Q' 'M' 0x0D 0x0A 0x1A 0x0A 0x00
//        8     2  version (unsigned, little-endian): 3 or 4
//       10     4  header size (unsigned, little-endian): 308 or 328
//       14    22  QuillmeterHeader
//       36   256  DeviceInfo
//      292    16  RawCalibrationMatrix
//      308    20  start-recording time text, version 4 only
//
// Every field is written and read byte by byte at its offset; nothing is
// copied as a struct. A "0.2\0" file is a legacy recording (version 0, raw
// stream from offset 145), recognised but without device records.
#pragma once

#include "rizazureva/devices/quillmeterheader.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first 14 bytes of a recording.
struct FileHeader {
  static constexpr std::size_t sSignatureSize = 8;
  static constexpr std::size_t sSize = 14;
  static const std::array<std::uint8_t, sSignatureSize> sSignature;

  std::array<std::uint8_t, sSignatureSize> signature{};
  std::uint16_t version = 0;
  std::uint32_t headerSize = 0;

  // pBytes holds at least sSize bytes.
  void toBytes(std::uint8_t* pBytes) const;
  void fromBytes(const std::uint8_t* pBytes);
  bool hasSignature() const { return signature == sSignature; }
};

static_assert(FileHeader::sSignatureSize + sizeof(std::uint16_t) + sizeof(std::uint32_t) == FileHeader::sSize,
              "the file header is 14 bytes, without padding");

class PennixFileAcquisitionHeader {
 public:
  static constexpr std::size_t sStartRecordingTimeSize = 20;
  typedef std::array<char, sStartRecordingTimeSize> StartRecordingTime;

  static constexpr std::size_t sQuillmeterHeaderOffset = FileHeader::sSize;
  static constexpr std::size_t sDeviceInfoOffset = sQuillmeterHeaderOffset + QuillmeterHeader::sSize;
  static constexpr std::size_t sCalibrationOffset = sDeviceInfoOffset + DeviceInfo::sSize;
  static constexpr std::size_t sStartRecordingTimeOffset = sCalibrationOffset + RawCalibrationMatrix::sSize;
  static constexpr std::uint32_t sVersion3HeaderSize = static_cast<std::uint32_t>(sStartRecordingTimeOffset);
  static constexpr std::uint32_t sVersion4HeaderSize =
      static_cast<std::uint32_t>(sStartRecordingTimeOffset + sStartRecordingTimeSize);
  static constexpr std::uint32_t sLegacyHeaderSize = 145;
  // The version this system records.
  static constexpr std::uint16_t sCurrentVersion = 4;

  // An empty header for a new file: no image, no file header, no wrapper,
  // version 0, a start time of NUL bytes.
  PennixFileAcquisitionHeader();
  // Reads the header of an existing recording; throws wruntime_error with
  // "Cannot open the file '<path>'.", "<path> is a directory and not a
  // file!", "The file '<path>' has not a valid format." (foreign, truncated,
  // or a header-size field that is not the version's size or lies beyond
  // the file) or "Unknown version (<n>).".
  explicit PennixFileAcquisitionHeader(const std::wstring& pPath);

  // Builds the image of the version (3 or 4) from the wrapper and the start
  // time and answers it (valid while this object lives and until the next
  // call); rHeaderSize receives its size. A record the wrapper lacks is
  // written as zero bytes. Null, rHeaderSize unchanged, for other versions.
  const std::uint8_t* createHeader(std::uint32_t& rHeaderSize);

  // Stores the first 20 characters of the time's simple text form; a
  // shorter text (a special value such as not-a-date-time) is padded with
  // NUL bytes.
  void setStartRecordingTime(boost::posix_time::ptime pTime);
  const StartRecordingTime& getStartRecordingTime() const { return mStartRecordingTime; }
  // The start time as a time value; not-a-date-time when the header holds
  // none (version 3, a special value, or text that is no time).
  boost::posix_time::ptime getStartRecordingPTime() const;

  std::uint16_t getVersion() const { return mVersion; }
  void setVersion(std::uint16_t pVersion) { mVersion = pVersion; }

  // False when no file header was read.
  bool getFileHeader(FileHeader& rFileHeader) const;
  // Assigns the attached wrapper's records; false when none is attached.
  bool getHeaderWrapper(QuillmeterHeaderWrapper& rWrapper) const;
  void setHeaderWrapper(const QuillmeterHeaderWrapper& pWrapper);

 private:
  std::vector<std::uint8_t> mHeaderImage;
  std::uint16_t mVersion;
  std::uint32_t mHeaderSize;
  StartRecordingTime mStartRecordingTime;
  boost::shared_ptr<FileHeader> mFileHeader;
  boost::shared_ptr<QuillmeterHeaderWrapper> mHeaderWrapper;
};

static_assert(PennixFileAcquisitionHeader::sVersion3HeaderSize == 308, "version 3 header size");
static_assert(PennixFileAcquisitionHeader::sVersion4HeaderSize == 328, "version 4 header size");
static_assert(PennixFileAcquisitionHeader::sDeviceInfoOffset == 36 &&
                  PennixFileAcquisitionHeader::sCalibrationOffset == 292,
              "record offsets");
