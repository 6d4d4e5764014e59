// A recording file of any bytes: its header is read with the documented
// version or refused with the documented message; an accepted file is bound
// to a file device and its reader answers sample and byte reads at the
// start, the middle, the end and past it within the stream's bytes, with
// finite samples and the file's own bytes.
#include "fuzz/fuzz_target.h"
#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/parser_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// Each input is written to this one file, which is then read twice: checkHeader compares the
// header object with the expected outcome, and checkReader opens the file through the device and
// reader. Both compare what they get with the input bytes in memory, so the file must be complete
// before either runs.
const char* const sPath = "recording.qmr";

void checkHeader(const fuzz::Bytes& pBytes, const std::wstring& pPath) {
  int lVersion = -1;
  const std::wstring lExpected = fuzz::expectedHeaderMessage(pBytes, pPath, lVersion);
  try {
    PennixFileAcquisitionHeader lHeader(pPath);
    // Reaching this line means the header was accepted, so no refusal message may have been
    // expected.
    KVO_FUZZ_CHECK(lExpected.empty());
    KVO_FUZZ_CHECK(lHeader.getVersion() == lVersion);
    if (lVersion < 3) return;
    QuillmeterHeaderWrapper lWrapper;
    KVO_FUZZ_CHECK(lHeader.getHeaderWrapper(lWrapper));
    QuillmeterHeader lRecord;
    DeviceInfo lInfo;
    RawCalibrationMatrix lBlock;
    KVO_FUZZ_CHECK(lWrapper.getHeader(lRecord) && lWrapper.getDeviceInfo(lInfo) && lWrapper.getCalibrationMatrix(lBlock));
    // The three records lie back to back: 14 + 22 = 36, 36 + 256 = 292, and the last ends at 308.
    KVO_FUZZ_CHECK(std::memcmp(lRecord.data(), &pBytes[14], 22) == 0);
    KVO_FUZZ_CHECK(std::memcmp(lInfo.data(), &pBytes[36], 256) == 0);
    KVO_FUZZ_CHECK(std::memcmp(lBlock.data(), &pBytes[292], 16) == 0);
    const boost::posix_time::ptime lStart = lHeader.getStartRecordingPTime();
    if (lVersion == 3) KVO_FUZZ_CHECK(lStart.is_not_a_date_time());
  } catch (const wruntime_error& e) {
    KVO_FUZZ_CHECK(e.getMessage() == lExpected);
  }
}

void checkReader(const fuzz::Bytes& pBytes, const std::wstring& pPath) {
  FilePennix lDevice;
  lDevice.setPath(pPath);
  try {
    lDevice.initFromRetrievedPennixHeaderWrapper();
  } catch (const SensorDeviceError&) {
    // Not a finding here, because checkHeader has already judged whether the refusal was right.
    return;  // a refused header
  }
  FilePennixReader lReader;
  if (!lReader.setSensorDevice(&lDevice) || !lReader.open()) return;
  std::uint64_t lSize = 0;
  KVO_FUZZ_CHECK(lReader.getSize(lSize));
  KVO_FUZZ_CHECK(lReader.getOffset() <= pBytes.size() && lSize == pBytes.size() - lReader.getOffset());
  // The test on lSize avoids wrapping below zero for an empty stream. The last value is the
  // largest 64-bit offset, where adding a count would overflow.
  const std::uint64_t lPositions[] = {0, 1, 4, lSize / 2, lSize > 0 ? lSize - 1 : 0, lSize, lSize + 7, ~std::uint64_t(0)};
  const std::uint32_t lCounts[] = {0, 1, 7, 2000, 0xFFFFFFFFu};
  std::vector<float> x, y, z;
  for (std::size_t i = 0; i < sizeof(lPositions) / sizeof(lPositions[0]); ++i) {
    const std::uint64_t lAt = lPositions[i];
    // The five counts repeat over the eight positions, so the largest count meets the last byte
    // and the largest offset gets a count of 7.
    const std::uint32_t lCount = lCounts[i % (sizeof(lCounts) / sizeof(lCounts[0]))];
    const std::uint32_t lSamples = lReader.getSamples({&x, &y, &z}, lCount, lAt);
    KVO_FUZZ_CHECK(x.size() == lSamples && y.size() == lSamples && z.size() == lSamples);
    // A sample takes five bytes. With 23 bytes and a start at 11, 12 remain, so at most 2 samples
    // may come back. The inner minimum makes the remainder 0 for starts past the end.
    KVO_FUZZ_CHECK(static_cast<std::uint64_t>(lSamples) * 5 <= lSize - std::min(lAt, lSize));
    for (std::size_t k = 0; k < lSamples; ++k)
      KVO_FUZZ_CHECK(std::isfinite(x[k]) && std::isfinite(y[k]) && std::isfinite(z[k]));

    std::vector<unsigned char> lRange;
    // Lengths grow from 1 to 6980 bytes over the eight rounds.
    const std::uint32_t lWant = 1 + 997 * static_cast<std::uint32_t>(i);
    const bool lWhole = lReader.readRange(lRange, lAt, lWant);
    const std::uint64_t lLeft = lAt < lSize ? lSize - lAt : 0;
    // True is expected only when the full length was available; a short read must still deliver
    // the bytes that remain.
    KVO_FUZZ_CHECK(lWhole == (lLeft >= lWant));
    KVO_FUZZ_CHECK(lRange.size() == std::min<std::uint64_t>(lLeft, lWant));
    // An empty range is skipped because its start may lie past the end of pBytes.
    if (!lRange.empty())
      KVO_FUZZ_CHECK(std::memcmp(lRange.data(), &pBytes[static_cast<std::size_t>(lReader.getOffset() + lAt)],
                                 lRange.size()) == 0);
    // Odd rounds move the reader's own position, so later rounds show that reads with an explicit
    // start do not depend on it.
    if (i % 2) lReader.setPosition(lAt);
  }
  KVO_FUZZ_CHECK(lReader.close());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const fuzz::Bytes lBytes(pData, pData + pSize);
  {
    // Truncation removes the tail of a longer previous input, and the enclosing block closes the
    // stream so that the bytes are on file before the checks open it.
    std::ofstream lFile(sPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(pSize));
  }
  const std::wstring lPath = kvo::toUTF16(sPath);
  checkHeader(lBytes, lPath);
  checkReader(lBytes, lPath);
  return 0;
}
