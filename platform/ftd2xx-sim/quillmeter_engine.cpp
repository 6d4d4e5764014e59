#include "quillmeter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qmsim {
namespace {

const double sTwoPi = 6.283185307179586476925286766559;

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
  return std::floor(pSample / lSamplesPerGarbage) != std::floor((pSample - 1) / lSamplesPerGarbage);
}

const std::uint8_t sGarbage[] = {0x5A, 0xA5, 0x3C};

}  // namespace

QuillmeterEngine::QuillmeterEngine(const DeviceConfig& pConfig, Clock::time_point pNow)
    : mConfig(pConfig),
      mCalibration(pConfig.mCalibration),
      mSensitivity(sensitivityForPartNumber(pConfig.mFirmwarePartNumber.data(), pConfig.mFirmwarePartNumber.size())),
      mGeneration(generationForVersion(pConfig.mVersion.data(), pConfig.mVersion.size())),
      mLineRate(pConfig.mLineRate),
      mStreaming(false),
      mPacketsSent(0),
      mEncoder(mSensitivity, mCalibration) {
  restart(pNow);
}

void QuillmeterEngine::restart(Clock::time_point pNow) {
  mStreaming = false;
  mLineRate = mConfig.mLineRate;
  mInput.clear();
  mOutput.clear();
  mStreamStart = pNow;
  mPacketsSent = 0;
}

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
        mEncoder = CountEncoder(mSensitivity, mCalibration);
        lPos += 2 + sCalibrationSize;
        continue;
      }
    }
    ++lPos;  // not a command
  }
  mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(lPos));
}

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
  const std::uint64_t lDue = static_cast<std::uint64_t>(lStreamMs * pConfig.mSampleRate / 1000.0);
  if (lDue <= rPacketsSent) return;
  // An overrun loses the oldest samples, as the device's buffer would.
  if (lDue - rPacketsSent > QuillmeterEngine::sMaxBacklogPackets)
    rPacketsSent = lDue - QuillmeterEngine::sMaxBacklogPackets;
  rOut.reserve(rOut.size() + static_cast<std::size_t>(lDue - rPacketsSent) * 5);
  for (std::uint64_t lSample = rPacketsSent; lSample < lDue; ++lSample) {
    if (strayBytesBefore(pConfig, lSample)) rOut.insert(rOut.end(), sGarbage, sGarbage + sizeof(sGarbage));
    const std::array<std::uint16_t, 3> lCounts = pEncoder.encode(signalAcceleration(pConfig, lSample));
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
    const std::size_t lBytes = std::min<std::size_t>(pBytes, 65536);
    std::size_t lCounted = 0;
    for (lLast = pPacketsSent;; ++lLast) {
      lCounted += (strayBytesBefore(pConfig, lLast) ? sizeof(sGarbage) : 0) + 5;
      if (lCounted >= lBytes) break;
    }
  }
  // Packet n is sent once the stream has run (n + 1) sample periods.
  const double lPackets = static_cast<double>(lLast + 1);
  if (pConfig.mFault == Fault::StopAfterMs &&
      lPackets > std::floor(static_cast<double>(pConfig.mFaultMs) * pConfig.mSampleRate / 1000.0))
    return Clock::time_point::max();
  const double lNanoseconds = std::ceil(lPackets * 1e9 / pConfig.mSampleRate) + 1000.0;  // a microsecond past rounding
  return pStreamStart + std::chrono::nanoseconds(static_cast<std::int64_t>(lNanoseconds));
}

void QuillmeterEngine::transmit(Clock::time_point pNow, std::vector<std::uint8_t>& rOut) {
  if (&rOut != &mOutput && !mOutput.empty()) {
    rOut.insert(rOut.end(), mOutput.begin(), mOutput.end());
    mOutput.clear();
  }
  if (mStreaming) appendStreamedPackets(mConfig, mEncoder, mGeneration, mStreamStart, pNow, mPacketsSent, rOut);
}

Clock::time_point QuillmeterEngine::whenSent(std::size_t pBytes, Clock::time_point pNow) const {
  if (!mOutput.empty()) return pNow;
  return mStreaming ? whenStreamed(mConfig, mStreamStart, mPacketsSent, pBytes) : Clock::time_point::max();
}

}  // namespace qmsim
