// The three identification records of a sensor device, identical on the wire
// and in recording files: the device header (22 bytes), the device
// information (256 bytes) and the raw calibration block (16 bytes). Each is
// held as its byte image; fields are read and written at fixed offsets, and
// multi-byte numbers are assembled byte by byte (little-endian), never by
// casting. QuillmeterHeaderWrapper carries one set of them.
#pragma once

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvo {
namespace detail {

// A fixed-size byte record with byte-wise comparison and text fields.
template <std::size_t N>
struct ByteRecord {
  static constexpr std::size_t sSize = N;

  std::array<std::uint8_t, N> mBytes{};

  std::uint8_t* data() { return mBytes.data(); }
  const std::uint8_t* data() const { return mBytes.data(); }
  static constexpr std::size_t size() { return N; }

  std::uint8_t& operator[](std::size_t pIndex) { return mBytes[pIndex]; }
  std::uint8_t operator[](std::size_t pIndex) const { return mBytes[pIndex]; }

  // Copies exactly N bytes from / to a buffer of at least N bytes.
  void fromBytes(const std::uint8_t* pSource);
  void toBytes(std::uint8_t* pTarget) const;

  // The pSize bytes at pOffset as narrow text, NUL bytes included.
  std::string getText(std::size_t pOffset, std::size_t pSize) const;
  // Writes pText into the field: truncated to pSize, padded with NUL bytes.
  void setText(std::size_t pOffset, std::size_t pSize, std::string_view pText);

  bool operator==(const ByteRecord& pOther) const { return mBytes == pOther.mBytes; }
  bool operator!=(const ByteRecord& pOther) const { return mBytes != pOther.mBytes; }
};

extern template struct ByteRecord<22>;
extern template struct ByteRecord<256>;
extern template struct ByteRecord<16>;

}  // namespace detail
}  // namespace kvo

// Device header: "Quillmeter", firmware part number, firmware version.
struct QuillmeterHeader : kvo::detail::ByteRecord<22> {
  static constexpr std::size_t sIdentificationOffset = 0;
  static constexpr std::size_t sIdentificationSize = 10;
  static constexpr std::size_t sFWPartNumberOffset = 10;
  static constexpr std::size_t sFWPartNumberSize = 8;
  static constexpr std::size_t sFWVersionOffset = 18;
  static constexpr std::size_t sFWVersionSize = 4;

  std::string getIdentification() const { return getText(sIdentificationOffset, sIdentificationSize); }
  std::string getFWPartNumber() const { return getText(sFWPartNumberOffset, sFWPartNumberSize); }
  std::string getFWVersion() const { return getText(sFWVersionOffset, sFWVersionSize); }
  void setIdentification(std::string_view pText) { setText(sIdentificationOffset, sIdentificationSize, pText); }
  void setFWPartNumber(std::string_view pText) { setText(sFWPartNumberOffset, sFWPartNumberSize, pText); }
  void setFWVersion(std::string_view pText) { setText(sFWVersionOffset, sFWVersionSize, pText); }
};

// Device information: eight fixed-width ASCII fields (104 bytes) followed by
// 152 reserved bytes carried unchanged.
struct DeviceInfo : kvo::detail::ByteRecord<256> {
  enum Field : std::size_t {
    eInfoVersion = 0,
    eDownloaderVersion,
    eProductId,
    eSerialNumber,
    eBirthday,
    eEUTHWVersion,
    eTestMachineFWVersion,
    eHWPartNumber,
    eFieldCount
  };
  struct FieldLayout {
    std::size_t mOffset;
    std::size_t mSize;
  };
  static constexpr FieldLayout sFields[eFieldCount] = {{0, 8},  {8, 8},  {16, 40}, {56, 16},
                                                       {72, 8}, {80, 8}, {88, 8},  {96, 8}};
  static constexpr std::size_t sReservedOffset = 104;
  static constexpr std::size_t sReservedSize = 152;

  std::string getField(Field pField) const { return getText(sFields[pField].mOffset, sFields[pField].mSize); }
  void setField(Field pField, std::string_view pText) {
    setText(sFields[pField].mOffset, sFields[pField].mSize, pText);
  }
};

// Raw calibration block: per row i (x, y, z) the signed 8-bit corrections of
// matrix elements (i, 0..2) at bytes 4i..4i+2 and the low byte of the axis
// offset at 4i+3; the signed high bytes of the three offsets at 12..14; the
// check byte (b[12] + b[13] + b[14]) mod 256 at 15.
struct RawCalibrationMatrix : kvo::detail::ByteRecord<16> {
  static constexpr std::size_t sCheckByteIndex = 15;

  std::int8_t getCorrection(std::size_t pRow, std::size_t pColumn) const {
    return static_cast<std::int8_t>(mBytes[4 * pRow + pColumn]);
  }
  // High byte b[12 + axis] (signed), low byte b[4 axis + 3] (unsigned).
  std::int16_t getOffset(std::size_t pAxis) const {
    const std::uint16_t lValue =
        static_cast<std::uint16_t>((static_cast<std::uint16_t>(mBytes[12 + pAxis]) << 8) | mBytes[4 * pAxis + 3]);
    return static_cast<std::int16_t>(lValue);
  }
  std::uint8_t getCheckByte() const { return mBytes[sCheckByteIndex]; }
  // (b[12] + b[13] + b[14]) modulo 256.
  std::uint8_t computeCheckByte() const {
    return static_cast<std::uint8_t>((mBytes[12] + mBytes[13] + mBytes[14]) & 0xFFu);
  }
  bool isCheckByteValid() const { return getCheckByte() == computeCheckByte(); }
};

static_assert(sizeof(QuillmeterHeader) == 22, "QuillmeterHeader must be 22 bytes");
static_assert(sizeof(DeviceInfo) == 256, "DeviceInfo must be 256 bytes");
static_assert(sizeof(RawCalibrationMatrix) == 16, "RawCalibrationMatrix must be 16 bytes");
static_assert(std::is_trivially_copyable<QuillmeterHeader>::value, "records are plain bytes");
static_assert(DeviceInfo::sFields[DeviceInfo::eHWPartNumber].mOffset + DeviceInfo::sFields[DeviceInfo::eHWPartNumber].mSize ==
                  DeviceInfo::sReservedOffset,
              "the text fields fill the first 104 bytes");
static_assert(DeviceInfo::sReservedOffset + DeviceInfo::sReservedSize == 256, "DeviceInfo layout");

// Holds one set of identification records. Each record is owned by its
// wrapper alone: copies get records of their own (deep copy); a record the
// source lacks is absent in the copy. The valid flag is carried along by
// copies (set by the recording-file header when it filled the wrapper).
class QuillmeterHeaderWrapper {
 public:
  QuillmeterHeaderWrapper();
  QuillmeterHeaderWrapper(const QuillmeterHeaderWrapper& pOther);
  QuillmeterHeaderWrapper& operator=(const QuillmeterHeaderWrapper& pOther);
  ~QuillmeterHeaderWrapper();

  // Copy the held record into the argument and answer true; answer false and
  // leave the argument untouched when none is held.
  bool getHeader(QuillmeterHeader& rHeader) const;
  bool getDeviceInfo(DeviceInfo& rDeviceInfo) const;
  bool getCalibrationMatrix(RawCalibrationMatrix& rMatrix) const;

  // Store a new copy of the record, replacing any held before.
  void setHeader(const QuillmeterHeader& pHeader);
  void setDeviceInfo(const DeviceInfo& pDeviceInfo);
  void setCalibrationMatrix(const RawCalibrationMatrix& pMatrix);

  bool hasHeader() const { return static_cast<bool>(mHeader); }
  bool hasDeviceInfo() const { return static_cast<bool>(mDeviceInfo); }
  bool hasCalibrationMatrix() const { return static_cast<bool>(mRawCalibrationMatrix); }

  // Releases all three records and clears the valid flag.
  void clear();

  bool isValid() const { return mValid; }
  void setValid(bool pValid) { mValid = pValid; }

  // Same records held, equal byte for byte (the valid flag is not compared).
  bool operator==(const QuillmeterHeaderWrapper& pOther) const;
  bool operator!=(const QuillmeterHeaderWrapper& pOther) const { return !(*this == pOther); }

 private:
  boost::shared_ptr<QuillmeterHeader> mHeader;
  boost::shared_ptr<DeviceInfo> mDeviceInfo;
  boost::shared_ptr<RawCalibrationMatrix> mRawCalibrationMatrix;
  bool mValid;
};
