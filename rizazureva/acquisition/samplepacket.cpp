#include "rizazureva/acquisition/samplepacket.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <iomanip>
#include <sstream>

namespace kvo {
namespace {

template <typename Input>
void appendSampleLine(std::wstring& rLine, const Input& pInput, std::size_t pIndex, const Vector3<float>& pSample) {
  std::wostringstream lText;
  lText.imbue(std::locale::classic());
  lText << toUnicode(detail::formatTimeStamp(boost::posix_time::microsec_clock::local_time())) << L' ';
  unsigned x, y, z;
  readRawAxes(pInput, pIndex, x, y, z);
  lText << std::hex << std::nouppercase << (byteAt(pInput, pIndex) >> 4) << L' ' << std::setfill(L'0') << std::setw(3)
        << x << L' ' << std::setw(3) << y << L' ' << std::setw(3) << z << L' ' << std::dec << std::setfill(L' ');
  lText << pSample << L'\n';
  rLine += lText.str();
}

}  // namespace

}  // namespace kvo

QuillmeterExtractorBase::QuillmeterExtractorBase()
    : mInverseSensitivity(1.0f),
      mSensitivity(1.0f),
      mCalibrationMatrix(kvo::Matrix3<float>::identity()),
      mCorrectPacketCheckCount(10),
      mOffset(0.0f, 0.0f, 0.0f),
      mLoggingEnabled(false) {
  manageLoggingFile();
}

QuillmeterExtractorBase::~QuillmeterExtractorBase() {
  if (mLogFile.is_open()) mLogFile.close();
}

void QuillmeterExtractorBase::setLogging(bool pEnabled) {
  mLoggingEnabled = pEnabled;
  manageLoggingFile();
}

void QuillmeterExtractorBase::manageLoggingFile() {
  if (mLogFile.fail()) mLogFile.clear();
  if (!mLoggingEnabled) {
    if (!mLogFile.is_open()) return;
    mLogFile.close();
    if (mLogFile.fail()) {
      KVO_LOG(10, L"Warning: closing log file failed!");
      mLogFile.clear();
    } else {
      KVO_LOG(10, L"Information: closed log file.");
    }
    return;
  }
  if (mLogFile.is_open()) return;
  mLogFile.open(logFileName(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (mLogFile.is_open() && !mLogFile.fail()) {
    KVO_LOG(10, L"Information: open log file " << logFileName());
  } else {
    KVO_LOG(10, L"Warning: opening log file failed! " << logFileName());
    mLogFile.clear();
  }
}

void QuillmeterExtractorBase::flushLogLine() {
  mLogLine += L"\r\n";
  if (mLogFile.is_open()) {
    const std::string lBytes = kvo::toANSI(mLogLine);
    mLogFile.write(lBytes.data(), static_cast<std::streamsize>(lBytes.size()));
    mLogFile.flush();
  }
  mLogLine.clear();
}

void QuillmeterExtractorBase::logSample(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t pIndex,
                                        const kvo::Vector3<float>& pSample) {
  kvo::appendSampleLine(mLogLine, pInputBuffer, pIndex, pSample);
}

void QuillmeterExtractorBase::logSample(const std::vector<unsigned char>& pInputBuffer, std::size_t pIndex,
                                        const kvo::Vector3<float>& pSample) {
  kvo::appendSampleLine(mLogLine, pInputBuffer, pIndex, pSample);
}
