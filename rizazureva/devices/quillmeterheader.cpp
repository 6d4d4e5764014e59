/*
 * Copies fixed-size byte records in and out of buffers and manages the up to three records a
 * wrapper holds. The template members are defined here and instantiated for 22, 256 and 16 bytes,
 * matching the extern declarations in the header, so a record of another size needs an
 * instantiation of its own. In the wrapper a null pointer means that the record is absent.
 * Setters, getters and copies duplicate the content and never hand out the pointer, so two
 * wrappers do not share a record.
 */
#include "rizazureva/devices/quillmeterheader.h"

#include <algorithm>

namespace kvo {
namespace detail {

template <std::size_t N>
void ByteRecord<N>::fromBytes(const std::uint8_t* pSource) {
  std::copy(pSource, pSource + N, mBytes.begin());
}

template <std::size_t N>
void ByteRecord<N>::toBytes(std::uint8_t* pTarget) const {
  std::copy(mBytes.begin(), mBytes.end(), pTarget);
}

template <std::size_t N>
std::string ByteRecord<N>::getText(std::size_t pOffset, std::size_t pSize) const {
  // Tested first because N - pOffset below is unsigned and would wrap around for an offset beyond
  // the record.
  if (pOffset >= N) return std::string();
  pSize = std::min(pSize, N - pOffset);
  return std::string(reinterpret_cast<const char*>(mBytes.data() + pOffset), pSize);
}

template <std::size_t N>
void ByteRecord<N>::setText(std::size_t pOffset, std::size_t pSize, std::string_view pText) {
  if (pOffset >= N) return;
  // Cuts the field at the end of the record: with N = 22, offset 18 and size 10 leave 4 bytes to
  // write.
  pSize = std::min(pSize, N - pOffset);
  const std::size_t lCopied = std::min(pSize, pText.size());
  // Runs over the whole field, not just the text, so no tail of a longer earlier value survives:
  // "1.2" in a 4-byte field stores three characters and one NUL.
  for (std::size_t i = 0; i < pSize; ++i)
    mBytes[pOffset + i] = i < lCopied ? static_cast<std::uint8_t>(pText[i]) : std::uint8_t(0);
}

template struct ByteRecord<22>;
template struct ByteRecord<256>;
template struct ByteRecord<16>;

}  // namespace detail
}  // namespace kvo

namespace {

template <typename T>
boost::shared_ptr<T> copyRecord(const boost::shared_ptr<T>& pRecord) {
  return pRecord ? boost::shared_ptr<T>(new T(*pRecord)) : boost::shared_ptr<T>();
}

template <typename T>
bool sameRecord(const boost::shared_ptr<T>& a, const boost::shared_ptr<T>& b) {
  // Two absent records count as equal, one absent record as different; past this line both
  // pointers can be dereferenced.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

QuillmeterHeaderWrapper::QuillmeterHeaderWrapper() : mValid(false) {}

QuillmeterHeaderWrapper::QuillmeterHeaderWrapper(const QuillmeterHeaderWrapper& pOther)
    : mHeader(copyRecord(pOther.mHeader)),
      mDeviceInfo(copyRecord(pOther.mDeviceInfo)),
      mRawCalibrationMatrix(copyRecord(pOther.mRawCalibrationMatrix)),
      mValid(pOther.mValid) {}

QuillmeterHeaderWrapper& QuillmeterHeaderWrapper::operator=(const QuillmeterHeaderWrapper& pOther) {
  if (this == &pOther) return *this;
  mHeader = copyRecord(pOther.mHeader);
  mDeviceInfo = copyRecord(pOther.mDeviceInfo);
  mRawCalibrationMatrix = copyRecord(pOther.mRawCalibrationMatrix);
  mValid = pOther.mValid;
  return *this;
}

QuillmeterHeaderWrapper::~QuillmeterHeaderWrapper() = default;

bool QuillmeterHeaderWrapper::getHeader(QuillmeterHeader& rHeader) const {
  if (!mHeader) return false;
  rHeader = *mHeader;
  return true;
}

bool QuillmeterHeaderWrapper::getDeviceInfo(DeviceInfo& rDeviceInfo) const {
  if (!mDeviceInfo) return false;
  rDeviceInfo = *mDeviceInfo;
  return true;
}

bool QuillmeterHeaderWrapper::getCalibrationMatrix(RawCalibrationMatrix& rMatrix) const {
  if (!mRawCalibrationMatrix) return false;
  rMatrix = *mRawCalibrationMatrix;
  return true;
}

void QuillmeterHeaderWrapper::setHeader(const QuillmeterHeader& pHeader) {
  mHeader.reset(new QuillmeterHeader(pHeader));
}

void QuillmeterHeaderWrapper::setDeviceInfo(const DeviceInfo& pDeviceInfo) {
  mDeviceInfo.reset(new DeviceInfo(pDeviceInfo));
}

void QuillmeterHeaderWrapper::setCalibrationMatrix(const RawCalibrationMatrix& pMatrix) {
  mRawCalibrationMatrix.reset(new RawCalibrationMatrix(pMatrix));
}

void QuillmeterHeaderWrapper::clear() {
  mHeader.reset();
  mDeviceInfo.reset();
  mRawCalibrationMatrix.reset();
  mValid = false;
}

bool QuillmeterHeaderWrapper::operator==(const QuillmeterHeaderWrapper& pOther) const {
  return sameRecord(mHeader, pOther.mHeader) && sameRecord(mDeviceInfo, pOther.mDeviceInfo) &&
         sameRecord(mRawCalibrationMatrix, pOther.mRawCalibrationMatrix);
}
