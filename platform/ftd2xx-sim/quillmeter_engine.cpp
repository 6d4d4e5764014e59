/*
 * Simulates the serial side of a sensor: host bytes go through receive into mInput, where
 * handleCommands picks out commands, and replies collect in mOutput until transmit hands them
 * over. No timer or thread runs here; the samples due are worked out from the time passed in and
 * the start of the stream. Each sample's content depends on its number and the configuration, plus
 * the encoder when axis signals are used. appendStreamedPackets produces the packets and
 * whenStreamed predicts their time, so both must agree on sample times, stray bytes and the end of
 * the stream.
 */
#include "quillmeter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qmsim {
namespace {

const double sTwoPi = 6.283185307179586476925286766559;

// Text longer than its field is cut, and shorter text leaves the remaining bytes as they were. A
// text that fills the field has no terminating zero. The caller must make sure the field lies
// within rBytes.
void putText(std::vector<std::uint8_t>& rBytes, std::size_t pOffset, std::size_t pSize, const std::string& pText) {
  const std::size_t lCount = std::min(pSize, pText.size());
  std::memcpy(rBytes.data() + pOffset, pText.data(), lCount);
}

// The acceleration of the configured axis signals at a sample number.
std::array<double, 3> signalAcceleration(const DeviceConfig& pConfig, std::uint64_t pSample) {
  const double lTime = static_cast<double>(pSample) / pConfig.mSampleRate;
  std::array<double, 3> lValue;
  for (int i = 0; i < 3; ++i) {
    const AxisSignal& lSignal = pConfig.mSignals[i];
    lValue[i] = lSignal.mOffset + lSignal.mAmplitude * std::sin(sTwoPi * lSignal.mFrequency * lTime);
  }
  return lValue;
}

// Whether the garbage fault puts its stray bytes before a sample's packet.
bool strayBytesBefore(const DeviceConfig& pConfig, std::uint64_t pSample) {
  if (pConfig.mFault != Fault::GarbageEveryMs || pSample == 0) return false;
  const double lSamplesPerGarbage = pConfig.mSampleRate * pConfig.mFaultMs / 1000.0;
  // True when a multiple of the garbage interval falls between the previous sample and this one.
  // At 8192 Hz and 100 ms the interval is 819.2 samples, so the first stray bytes precede sample
  // 820. Depending only on the sample number lets whenStreamed count the same bytes that
  // appendStreamedPackets inserts.
  return std::floor(pSample / lSamplesPerGarbage) != std::floor((pSample - 1) / lSamplesPerGarbage);
}

const std::uint8_t sGarbage[] = {0x5A, 0xA5, 0x3C};

const double sGravity = 9.80665;

// A reproducible standard normal value for (sample, axis): splitmix64 and Box-Muller.
double gaussian(std::uint64_t pSample, unsigned pAxis) {
  // Multiplying by 4 leaves room for the axis, so each pair of sample and axis has its own seed
  // and a sample's noise does not depend on which samples were made before it.
  std::uint64_t z = pSample * 4 + pAxis + 0x9E3779B97F4A7C15ull;
  auto lNext = [&z]() {
    z += 0x9E3779B97F4A7C15ull;
    std::uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return ((x ^ (x >> 31)) >> 11) * (1.0 / 9007199254740992.0);
  };
  // The lambda returns values from 0 up to but not including 1; the small addition keeps the
  // logarithm away from zero.
  const double u1 = lNext() + 1e-12;
  const double u2 = lNext();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(sTwoPi * u2);
}

// The acceleration of the attitude script: each attitude held for
// attitude_hold_ms, then a swing of attitude_move_ms toward the next one
// (gravity turning over, plus a 3 Hz shake of 3 m/s²); the last attitude is
// held for good.
std::array<double, 3> attitudeAcceleration(const DeviceConfig& pConfig, std::uint64_t pSample) {
  const double lMs = static_cast<double>(pSample) * 1000.0 / pConfig.mSampleRate;
  const double lPeriod = static_cast<double>(pConfig.mAttitudeHoldMs) + pConfig.mAttitudeMoveMs;
  const std::size_t lCount = pConfig.mAttitudes.size();
  // With a 3000 ms hold and a 1500 ms move, 4000 ms falls in period 0 at phase 4000, two thirds of
  // the way to attitude 1. The list must not be empty, since lCount - 1 would wrap;
  // appendStreamedPackets takes this path only when it has entries.
  std::size_t k = static_cast<std::size_t>(lMs / lPeriod);
  std::array<double, 3> lValue;
  const double lPhase = lMs - static_cast<double>(k) * lPeriod;
  if (k + 1 >= lCount || lPhase < pConfig.mAttitudeHoldMs) {
    if (k >= lCount) k = lCount - 1;
    for (int i = 0; i < 3; ++i) lValue[i] = sGravity * pConfig.mAttitudes[k][i];
  } else {
    // The two directions are blended linearly without normalising, so gravity shrinks during the
    // swing and passes through zero between opposite attitudes, leaving only the shake.
    const double f = (lPhase - pConfig.mAttitudeHoldMs) / pConfig.mAttitudeMoveMs;
    const double lShake = 3.0 * std::sin(sTwoPi * 3.0 * lMs / 1000.0);
    for (int i = 0; i < 3; ++i)
      lValue[i] = sGravity * ((1.0 - f) * pConfig.mAttitudes[k][i] + f * pConfig.mAttitudes[k + 1][i]) + lShake;
  }
  // Noise is added only here; samples made from the axis signals carry none.
  if (pConfig.mNoise > 0.0)
    for (unsigned i = 0; i < 3; ++i) lValue[i] += pConfig.mNoise * gaussian(pSample, i);
  return lValue;
}

// Raw counts of a real sensor: 2048 + offset + M (a s), rounded and clamped.
std::array<std::uint16_t, 3> attitudeCounts(const DeviceConfig& pConfig, double pSensitivity, std::uint64_t pSample) {
  const std::array<double, 3> a = attitudeAcceleration(pConfig, pSample);
  std::array<std::uint16_t, 3> lCounts;
  for (int i = 0; i < 3; ++i) {
    // The forward model of the configured sensor, where CountEncoder inverts the stored
    // calibration instead. A "KW" block therefore does not alter these counts.
    double lCount = 2048.0 + pConfig.mSensorOffset[i];
    for (int j = 0; j < 3; ++j) lCount += pConfig.mSensorMatrix[3 * i + j] * a[j] * pSensitivity;
    lCount = std::round(lCount);
    lCounts[i] = static_cast<std::uint16_t>(lCount < 0.0 ? 0.0 : (lCount > 4095.0 ? 4095.0 : lCount));
  }
  return lCounts;
}

}  // namespace

// mEncoder is built from mSensitivity and mCalibration, so both must stay declared before it in
// the class.
QuillmeterEngine::QuillmeterEngine(const DeviceConfig& pConfig, Clock::time_point pNow)
    : mConfig(pConfig),
      mCalibration(pConfig.mCalibration),
      mSensitivity(sensitivityForPartNumber(pConfig.mFirmwarePartNumber.data(), pConfig.mFirmwarePartNumber.size())),
      mGeneration(generationForVersion(pConfig.mVersion.data(), pConfig.mVersion.size())),
      mLineRate(pConfig.mLineRate),
      mStreaming(false),
      mPacketsSent(0),
      mKwWrites(0),
      mEncoder(mSensitivity, mCalibration) {
  restart(pNow);
}

// The calibration, the "KW" count and the firmware version survive a restart; only the line state,
// the buffers and the stream are reset.
void QuillmeterEngine::restart(Clock::time_point pNow) {
  mStreaming = false;
  mLineRate = mConfig.mLineRate;
  mInput.clear();
  mOutput.clear();
  mStreamStart = pNow;
  mPacketsSent = 0;
}

// The reply is 22 + 256 + 16 = 294 bytes, and whatever no field fills stays zero. The calibration
// is the block currently stored, so a host can read back what "KW" wrote.
std::vector<std::uint8_t> QuillmeterEngine::identificationRecords() const {
  std::vector<std::uint8_t> lBytes(sHeaderSize + sDeviceInfoSize + sCalibrationSize, 0);
  putText(lBytes, 0, 10, "Quillmeter");
  putText(lBytes, 10, 8, mConfig.mFirmwarePartNumber);
  putText(lBytes, 18, 4, mConfig.mVersion);
  const std::size_t lInfo = sHeaderSize;
  putText(lBytes, lInfo + 0, 8, "1.0");
  putText(lBytes, lInfo + 8, 8, "1.0");
  putText(lBytes, lInfo + 16, 40, "Quillmeter (simulated)");
  putText(lBytes, lInfo + 56, 16, mConfig.mSerialNumber);
  putText(lBytes, lInfo + 72, 8, "20240101");
  putText(lBytes, lInfo + 80, 8, "1.0");
  putText(lBytes, lInfo + 88, 8, "1.0");
  putText(lBytes, lInfo + 96, 8, mConfig.mHWPartNumber);
  std::copy(mCalibration.begin(), mCalibration.end(), lBytes.begin() + sHeaderSize + sDeviceInfoSize);
  return lBytes;
}

void QuillmeterEngine::receive(const std::uint8_t* pData, std::size_t pSize, Clock::time_point pNow) {
  if (mConfig.mFault == Fault::Silent) return;
  transmit(pNow, mOutput);  // samples due before the command stay before its effect
  mInput.insert(mInput.end(), pData, pData + pSize);
  handleCommands(pNow);
}

void QuillmeterEngine::handleCommands(Clock::time_point pNow) {
  std::size_t lPos = 0;
  while (lPos < mInput.size()) {
    const std::size_t lLeft = mInput.size() - lPos;
    const std::uint8_t* lBytes = mInput.data() + lPos;
    // Bytes other than 'x' are discarded while streaming. Parsing returns to normal within the
    // same input, so "xDI" stops the stream and then identifies.
    if (mStreaming) {
      // A streaming device only listens for the stop command.
      if (lBytes[0] == 'x') {
        mStreaming = false;
        mLineRate = mConfig.mLineRate;
      }
      ++lPos;
      continue;
    }
    if (lBytes[0] == 'D' || lBytes[0] == 'Q' || lBytes[0] == 'K') {
      // An incomplete command stays in mInput until the next receive. A first letter with the
      // wrong second one costs just that letter, so "QDI" still identifies.
      if (lLeft < 2) break;
      if (lBytes[0] == 'D' && lBytes[1] == 'I') {
        lPos += 2;
        std::vector<std::uint8_t> lReply = identificationRecords();
        if (mConfig.mFault == Fault::WrongEcho) {
          mOutput.push_back('I');
          mOutput.push_back('D');
        } else {
          mOutput.push_back('D');
          mOutput.push_back('I');
        }
        // A short record: the device information breaks off after 100 bytes.
        if (mConfig.mFault == Fault::ShortRecord) lReply.resize(sHeaderSize + 100);
        mOutput.insert(mOutput.end(), lReply.begin(), lReply.end());
        continue;
      }
      if (lBytes[0] == 'Q' && lBytes[1] == 'T') {
        lPos += 2;
        startStreaming(pNow);
        continue;
      }
      if (lBytes[0] == 'K' && lBytes[1] == 'W') {
        if (lLeft < 2 + sCalibrationSize) break;
        std::copy(lBytes + 2, lBytes + 2 + sCalibrationSize, mCalibration.begin());
        // Byte 0 is not part of the block's check sum, so the altered block still decodes, with
        // its first matrix entry off by 1/1024.
        if (mKwWrites++ < mConfig.mKwMismatch) mCalibration[0] ^= 0x01;  // kw_mismatch
        mEncoder = CountEncoder(mSensitivity, mCalibration);
        lPos += 2 + sCalibrationSize;
        continue;
      }
    }
    ++lPos;  // not a command
  }
  mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(lPos));
}

void QuillmeterEngine::setFirmwareVersion(const std::string& pVersion) {
  mConfig.mVersion = pVersion;
  mGeneration = generationForVersion(mConfig.mVersion.data(), mConfig.mVersion.size());
}

// Input is ignored from now on, but pending replies and a running stream still go out. restart
// does not undo this, because the fault is kept in mConfig.
void QuillmeterEngine::setSilent() { mConfig.mFault = Fault::Silent; }

// Sample numbering starts again at 0, so signals, attitudes and fault times all count from this
// moment.
void QuillmeterEngine::startStreaming(Clock::time_point pNow) {
  mStreaming = true;
  mLineRate = sStreamingLineRate;
  mStreamStart = pNow;
  mPacketsSent = 0;
  // Whatever else the host sent with "QT" is not a command any more.
}

void appendStreamedPackets(const DeviceConfig& pConfig, const CountEncoder& pEncoder, PacketGeneration pGeneration,
                           Clock::time_point pStreamStart, Clock::time_point pNow, std::uint64_t& rPacketsSent,
                           std::vector<std::uint8_t>& rOut) {
  if (pNow <= pStreamStart) return;
  double lStreamMs = std::chrono::duration<double, std::milli>(pNow - pStreamStart).count();
  if (pConfig.mFault == Fault::StopAfterMs) lStreamMs = std::min(lStreamMs, static_cast<double>(pConfig.mFaultMs));
  // The count is taken from the whole stream time rather than added up per call, so rounding does
  // not accumulate. At 8192 Hz, 10 ms give 81.92, so 81 packets are due.
  const std::uint64_t lDue = static_cast<std::uint64_t>(lStreamMs * pConfig.mSampleRate / 1000.0);
  if (lDue <= rPacketsSent) return;
  // An overrun loses the oldest samples, as the device's buffer would.
  if (lDue - rPacketsSent > QuillmeterEngine::sMaxBacklogPackets)
    rPacketsSent = lDue - QuillmeterEngine::sMaxBacklogPackets;
  rOut.reserve(rOut.size() + static_cast<std::size_t>(lDue - rPacketsSent) * 5);
  const bool lAttitudes = !pConfig.mAttitudes.empty();
  const double lSensitivity =
      lAttitudes ? sensitivityForPartNumber(pConfig.mFirmwarePartNumber.data(), pConfig.mFirmwarePartNumber.size())
                 : 0.0;
  // After an overrun the numbers jump ahead: with 100000 due and none sent, the first is 34464.
  // Signal phase and the marker, 8 on even samples, stay tied to stream time.
  for (std::uint64_t lSample = rPacketsSent; lSample < lDue; ++lSample) {
    if (strayBytesBefore(pConfig, lSample)) rOut.insert(rOut.end(), sGarbage, sGarbage + sizeof(sGarbage));
    const std::array<std::uint16_t, 3> lCounts = lAttitudes ? attitudeCounts(pConfig, lSensitivity, lSample)
                                                            : pEncoder.encode(signalAcceleration(pConfig, lSample));
    const Packet lPacket = encodePacket(lCounts[0], lCounts[1], lCounts[2], pGeneration, (lSample & 1u) == 0);
    rOut.insert(rOut.end(), lPacket.begin(), lPacket.end());
  }
  rPacketsSent = lDue;
}

Clock::time_point whenStreamed(const DeviceConfig& pConfig, Clock::time_point pStreamStart, std::uint64_t pPacketsSent,
                               std::size_t pBytes) {
  if (pBytes == 0) return pStreamStart;
  // The sample whose packet completes the bytes; beyond 64 KiB an earlier
  // answer saves walking the stray bytes of a long stretch.
  std::uint64_t lLast = pPacketsSent + (pBytes + 4) / 5 - 1;
  if (pConfig.mFault == Fault::GarbageEveryMs) {
    // The cap can only make the answer earlier than the real time, which whenSent permits.
    const std::size_t lBytes = std::min<std::size_t>(pBytes, 65536);
    std::size_t lCounted = 0;
    for (lLast = pPacketsSent;; ++lLast) {
      lCounted += (strayBytesBefore(pConfig, lLast) ? sizeof(sGarbage) : 0) + 5;
      if (lCounted >= lBytes) break;
    }
  }
  // Packet n is sent once the stream has run (n + 1) sample periods.
  const double lPackets = static_cast<double>(lLast + 1);
  // The limit is rounded down as in appendStreamedPackets: 100 ms at 8192 Hz allow 819 packets, so
  // bytes that need an 820th never come.
  if (pConfig.mFault == Fault::StopAfterMs &&
      lPackets > std::floor(static_cast<double>(pConfig.mFaultMs) * pConfig.mSampleRate / 1000.0))
    return Clock::time_point::max();
  // appendStreamedPackets truncates its packet count, so a reader waking exactly on the boundary
  // could find one packet too few. Three packets at 8192 Hz take 366211 ns rounded up, giving
  // 367211.
  const double lNanoseconds = std::ceil(lPackets * 1e9 / pConfig.mSampleRate) + 1000.0;  // a microsecond past rounding
  return pStreamStart + std::chrono::nanoseconds(static_cast<std::int64_t>(lNanoseconds));
}

void QuillmeterEngine::transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) {
  // receive passes mOutput itself as the target; inserting it into itself and clearing it would
  // lose the replies. For other targets, the pending bytes go out before newer packets.
  if (&rOut != &mOutput && !mOutput.empty()) {
    rOut.insert(rOut.end(), mOutput.begin(), mOutput.end());
    mOutput.clear();
  }
  if (mStreaming) appendStreamedPackets(mConfig, mEncoder, mGeneration, mStreamStart, pNow, mPacketsSent, rOut);
}

Clock::time_point QuillmeterEngine::whenSent(std::size_t pBytes, Clock::time_point pNow) const {
  // Pending bytes may be fewer than pBytes, so this can be early. When idle, only a new command
  // can produce output, hence max().
  if (!mOutput.empty()) return pNow;
  return mStreaming ? whenStreamed(mConfig, mStreamStart, mPacketsSent, pBytes) : Clock::time_point::max();
}

}  // namespace qmsim
