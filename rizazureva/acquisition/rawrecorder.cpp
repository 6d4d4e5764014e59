/*
 * Writes two kinds of log file through POSIX descriptors: raw packet bytes behind an acquisition
 * header, and decoded three-axis samples as text rows. For the raw log, start() opens the file,
 * writes the header and works out an optional byte budget, write() passes whole packets on and
 * keeps an incomplete tail in mPending, and stop() closes the file. A failed raw write goes
 * through fail(), which cuts the file back to its last whole packet before stopping. The decoded
 * log remembers the next sample number, so that repeated calls on overlapping buffer contents
 * append new samples only. In both classes mFile is -1 while no file is open.
 */
#include "rizazureva/acquisition/rawrecorder.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/circularbuffer.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace kvo {

namespace {

int createFile(const std::wstring& pFileName) {
  int lFile;
  do {
    // An existing file of this name is emptied. The descriptor is not inherited by programs
    // started through exec, and an open interrupted by a signal is tried again.
    lFile = ::open(toANSI(pFileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (lFile < 0 && errno == EINTR);
  return lFile;
}

std::wstring errnoText(int pError) { return toUnicode(std::strerror(pError)); }

}  // namespace

// ------------------------------------------------------------ RawDataRecorder

RawDataRecorder::RawDataRecorder()
    : mFile(-1),
      mPacketSize(5),
      mMaxDuration(boost::posix_time::not_a_date_time),
      mHasBudget(false),
      mMaxBytes(0),
      mBytesOffered(0),
      mFileBytes(0),
      mHeaderSize(0),
      mAwaitingFirstBlock(false),
      mSkip(0),
      mFailed(false) {}

RawDataRecorder::~RawDataRecorder() { closeFile(); }

// Replaces characters one for one, so the length stays the same: "AB/12 3" becomes "AB_12_3". A
// slash left in the serial number would be read as a directory separator in the file name.
std::wstring RawDataRecorder::sanitizeSerialNumber(const std::wstring& pSerialNumber) {
  std::wstring lText = pSerialNumber;
  for (wchar_t& c : lText) {
    const bool lKeep = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
                       c == L'-' || c == L'.';
    if (!lKeep) c = L'_';
  }
  return lText;
}

// Blanks and dashes of the time text become underscores and colons are dropped, so 14:05:09 ends
// the name as 140509. lTime already begins with an underscore, hence two of them between serial
// number and date.
std::wstring RawDataRecorder::makeFileName(const std::wstring& pBaseName, const std::wstring& pSerialNumber,
                                           const boost::posix_time::ptime& pTime) {
  std::wstring lTime = L"_";
  for (char c : boost::posix_time::to_simple_string(pTime)) {
    if (c == ' ' || c == '-')
      lTime += L'_';
    else if (c != ':')
      lTime += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  return pBaseName + L"_" + sanitizeSerialNumber(pSerialNumber) + L"_" + lTime;
}

bool RawDataRecorder::start(const std::wstring& pBaseName, const boost::posix_time::time_duration& pMaxDuration,
                            SensorDevice* pDevice, float pBytesPerSample) {
  KVO_LOG(10, L"Ingresso...");
  if (isActive()) {
    KVO_ASSERT(false, "Warning: the raw data logging of the data has already beenstarted before!");
    return false;
  }
  if (pBaseName.empty()) {
    KVO_LOG(10, L"Bug: empty acquisition directory!");
    return false;
  }
  if (!pDevice) {
    KVO_LOG(10, L"Error: no valid Sensor Device!");
    return false;
  }
  // Not-a-date-time and positive infinity both mean a recording without limit. Any other special
  // value, such as negative infinity, is refused below together with zero and negative durations.
  const bool lLimited = !pMaxDuration.is_not_a_date_time() && !pMaxDuration.is_pos_infinity();
  if (lLimited && (pMaxDuration.is_special() || pMaxDuration <= boost::posix_time::time_duration(0, 0, 0))) {
    KVO_LOG(10, L"Error: the maximum recording duration must be positive!");
    return false;
  }

  const std::wstring lSerialNumber = pDevice->getSerialNumber();
  const boost::posix_time::ptime lNow = boost::posix_time::second_clock::local_time();
  const std::wstring lFileName = makeFileName(pBaseName, lSerialNumber, lNow);
  KVO_LOG(10, L"lFileName = " << lFileName);

  mFailureReason.clear();
  const int lFile = createFile(lFileName);
  if (lFile < 0) {
    // errno is saved at once, because the conversions and logging that follow may change it.
    const int lError = errno;
    mFailureReason = errnoText(lError);
    KVO_LOG(10, L"Error: cannot start log to file " << lFileName << L" (" << errnoText(lError) << L")");
    KVO_LOG(10, L"Uscita...");
    return false;
  }
  KVO_LOG(10, L"Information: starting logging to file " << lFileName);

  // The members are set before the header is written, since writeAll() writes to mFile. mFileBytes
  // counts packet bytes only; the header's length is kept apart in mHeaderSize.
  mFile = lFile;
  mFileName = lFileName;
  mSerialNumber = lSerialNumber;
  mFailed = false;
  mErrorText.clear();
  mPending.clear();
  mAwaitingFirstBlock = true;
  mSkip = 0;
  mFileBytes = 0;
  mBytesOffered = 0;
  // The fraction is cut off, and anything below 1 gives 1, so the modulo operations on mPacketSize
  // never divide by zero.
  mPacketSize = pBytesPerSample >= 1.0f ? static_cast<std::size_t>(pBytesPerSample) : 1u;

  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(PennixFileAcquisitionHeader::sCurrentVersion);
  lHeader.setHeaderWrapper(pDevice->getPennixHeaderWrapper());
  lHeader.setStartRecordingTime(lNow);
  std::uint32_t lHeaderSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lHeaderSize);
  if (!lImage || !writeAll(lImage, lHeaderSize)) {
    const int lError = errno;
    mFailureReason = errnoText(lError);
    KVO_LOG(10, L"Error: could not write the header of the file! (" << errnoText(lError) << L")");
    closeFile();
    // Without its header the file is of no use, so it is removed and a failed start leaves no stub
    // behind.
    if (::unlink(toANSI(lFileName).c_str()) != 0)
      KVO_LOG(10, L"Warning: cannot remove " << lFileName << L" (" << errnoText(errno) << L")");
    KVO_LOG(10, L"Uscita...");
    return false;
  }
  mHeaderSize = lHeaderSize;
  pDevice->setStartTime(lNow);

  mHasBudget = lLimited;
  if (lLimited) {
    mMaxDuration = pMaxDuration;
    // 64-bit throughout: long recordings exceed 4 GiB.
    const double lBytes = static_cast<double>(pMaxDuration.total_milliseconds()) / 1000.0 *
                          static_cast<double>(pBytesPerSample) * static_cast<double>(pDevice->getSampleRate());
    std::uint64_t lBudget = 0;
    // Converting a double of 2^64 or more to a 64-bit integer is undefined, so the budget is
    // capped before the cast. A product that is not positive leaves it at 0.
    if (lBytes >= 18446744073709549568.0)
      lBudget = ~std::uint64_t(0);
    else if (lBytes > 0.0)
      lBudget = static_cast<std::uint64_t>(std::floor(lBytes + 0.5));
    // Rounded down to whole packets, so that the budget never ends inside one. For 1.5 s at 5
    // bytes per sample and 25 Hz, 187.5 bytes round to 188 and the budget becomes 185.
    mMaxBytes = lBudget - lBudget % mPacketSize;
  } else {
    mMaxDuration = boost::posix_time::time_duration(boost::posix_time::not_a_date_time);
    mMaxBytes = 0;
  }
  KVO_LOG(10, L"Uscita...");
  return true;
}

bool RawDataRecorder::stop() {
  if (!isActive()) {
    KVO_LOG(10, L"Bug: attempting to call stopRawDataLogging() when the logging is not ongoing!");
    return false;
  }
  const bool lClosed = ::close(mFile) == 0;
  KVO_ASSERT(lClosed, "Error: file still open but cannot close it!");
  // Marked closed even when close() reports an error, so the same descriptor number is not closed
  // a second time. An incomplete packet still in mPending is dropped, not written.
  mFile = -1;
  mPending.clear();
  mMaxDuration = boost::posix_time::time_duration(boost::posix_time::not_a_date_time);
  mHasBudget = false;
  mMaxBytes = 0;
  mBytesOffered = 0;
  return lClosed;
}

void RawDataRecorder::alignFirstBlock(std::size_t pHeldBytes) {
  if (!isActive() || !mAwaitingFirstBlock) return;
  mAwaitingFirstBlock = false;
  // With 5-byte packets and 12 bytes held, 2 bytes of a packet have already arrived, so the next 3
  // are skipped. The outer modulo turns a full packet into 0 when the held bytes end on a packet
  // boundary. Once write() has run, this call has no effect.
  mSkip = (mPacketSize - pHeldBytes % mPacketSize) % mPacketSize;
}

bool RawDataRecorder::write(const unsigned char* pData, std::uint32_t pCount) {
  if (!isActive()) {
    KVO_ASSERT(false, "Warning: attempting to write to raw data log file when the loggingis not enabled!");
    return false;
  }
  mAwaitingFirstBlock = false;
  if (mSkip > 0) {
    // The end of a packet begun before the recording: not part of it.
    const std::uint32_t lDrop = static_cast<std::uint32_t>(std::min<std::size_t>(mSkip, pCount));
    pData += lDrop;
    pCount -= lDrop;
    mSkip -= lDrop;
  }
  std::uint64_t lTake = pCount;
  bool lExhausted = false;
  if (mHasBudget) {
    // mBytesOffered grows by the clipped lTake only, so it never passes mMaxBytes and this
    // subtraction cannot wrap. Bytes dropped through mSkip are not charged to the budget.
    const std::uint64_t lLeft = mMaxBytes - mBytesOffered;
    if (lTake > lLeft) {
      lTake = lLeft;
      lExhausted = true;
    }
    mBytesOffered += lTake;
  }

  // Whole packets only; the start of an incomplete one waits for the next
  // block.
  const std::size_t lTotal = mPending.size() + static_cast<std::size_t>(lTake);
  const std::size_t lWhole = lTotal - lTotal % mPacketSize;
  bool lOk = true;
  if (lWhole > 0) {
    if (mPending.empty()) {
      lOk = writeAll(pData, lWhole);
    } else {
      // The held bytes come first, as they arrived first. With 3 pending and 9 new bytes in 5-byte
      // packets, 10 are written: the 3 and the first 7 of the block.
      mScratch.assign(mPending.begin(), mPending.end());
      mScratch.insert(mScratch.end(), pData, pData + (lWhole - mPending.size()));
      lOk = writeAll(mScratch.data(), mScratch.size());
    }
  }
  if (!lOk) {
    mFailureReason = errnoText(errno);
    fail(L"writing " + toWString(static_cast<unsigned int>(lWhole)) + L" bytes failed (" + mFailureReason + L")");
    return false;
  }
  if (lWhole > 0) {
    mFileBytes += lWhole;
    // The part of the block already written; in the same example 7, so the last 2 bytes become the
    // new mPending. mPending thus stays shorter than one packet between calls.
    const std::size_t lFromBlock = lWhole - std::min(lWhole, mPending.size());
    mPending.assign(pData + lFromBlock, pData + lTake);
  } else {
    mPending.insert(mPending.end(), pData, pData + lTake);
  }

  // Comes last because stop() closes the file and the clipped block has to be written first. The
  // call still returns true, so the caller learns from isActive() that the recording has ended.
  if (lExhausted) stop();
  return true;
}

// Loops because write() may take only part of the data. On false, errno holds the reason, which is
// why a write of 0 bytes sets EIO itself; some bytes may have reached the file by then.
bool RawDataRecorder::writeAll(const unsigned char* pData, std::size_t pCount) {
  while (pCount > 0) {
    const ssize_t lWritten = ::write(mFile, pData, pCount);
    if (lWritten < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (lWritten == 0) {
      errno = EIO;
      return false;
    }
    pData += lWritten;
    pCount -= static_cast<std::size_t>(lWritten);
  }
  return true;
}

void RawDataRecorder::fail(const std::wstring& pWhat) {
  // Truncating needs the open descriptor, so it must precede stop(). mFileBytes has not yet been
  // raised for the failed write, so the cut also removes whatever part of it got through.
  mErrorText = L"Error: raw data file " + mFileName + L" of Sensor: " + mSerialNumber + L": " + pWhat +
               L"; the recording is stopped.";
  KVO_LOG(10, mErrorText);
  // Keep only the whole packets written before.
  if (::ftruncate(mFile, static_cast<off_t>(mHeaderSize + mFileBytes)) != 0)
    KVO_LOG(10, L"Warning: cannot cut " << mFileName << L" back to its last whole packet (" << errnoText(errno)
                                        << L")");
  stop();
  mFailed = true;
}

void RawDataRecorder::closeFile() {
  if (mFile >= 0) ::close(mFile);
  mFile = -1;
}

// ------------------------------------------------------------- DecodedDataLog

DecodedDataLog::DecodedDataLog() : mFile(-1), mFailed(false), mHasNext(false), mNextDecodedSampleIndex(0) {}

DecodedDataLog::~DecodedDataLog() {
  if (mFile >= 0) ::close(mFile);
}

bool DecodedDataLog::start(const std::wstring& pFileName) {
  if (isActive()) {
    KVO_LOG(10, L"Warning: the decoded data logging has already been started!");
    return false;
  }
  const int lFile = createFile(pFileName);
  if (lFile < 0) {
    KVO_LOG(10, L"Error: cannot start the decoded data log " << pFileName << L" (" << errnoText(errno) << L")");
    return false;
  }
  mFile = lFile;
  mFailed = false;
  // Makes the first write() log all samples held at that moment, whatever number the previous log
  // ended on.
  mHasNext = false;
  return true;
}

bool DecodedDataLog::stop() {
  if (!isActive()) {
    KVO_LOG(10, L"Bug: attempting to stop decoded data logging already stopped!");
    return false;
  }
  const bool lClosed = ::close(mFile) == 0;
  mFile = -1;
  return lClosed;
}

bool DecodedDataLog::write(const Buffers& pBuffers, const std::wstring& pSerialNumber) {
  if (!isActive()) {
    KVO_ASSERT(false, "Warning: attempting to write to decoded data log file when the loggingis not enabled!");
    return false;
  }
  // Set by a failed write and cleared by the next successful start(), as a row may have been cut
  // off in the middle.
  if (mFailed) {
    KVO_LOG(10, L"Warning: error on decoded file of sensor" << pSerialNumber << L" . Impossible to write to it.");
    return false;
  }
  if (!pBuffers[0] || !pBuffers[1] || !pBuffers[2]) return false;

  std::ostringstream lText;
  // Keeps the decimal point and ungrouped digits whatever the global locale; a decimal comma would
  // clash with the column separator.
  lText.imbue(std::locale::classic());
  lText << std::fixed << std::setprecision(6);
  {
    boost::recursive_mutex::scoped_lock lLock(*pBuffers[0]->getMutex());
    const CircularBuffer<float>& x = *pBuffers[0];
    const CircularBuffer<float>& y = *pBuffers[1];
    const CircularBuffer<float>& z = *pBuffers[2];
    // Only samples present on all three axes are logged; the rest wait for a later call.
    const std::size_t lCount = std::min({x.size(), y.size(), z.size()});
    if (lCount == 0) return true;
    const std::uint32_t lOldest = x.getFirstAbsoluteIndex();
    std::size_t lFirst = 0;
    if (mHasNext) {
      // Modular: a next number ahead of the oldest by less than half the
      // range is inside or after the held samples.
      const std::uint32_t lAhead = mNextDecodedSampleIndex - lOldest;
      if (lAhead < 0x80000000u) {
        if (lAhead >= lCount) return true;  // all held samples are logged
        lFirst = lAhead;
      }
    }
    for (std::size_t i = lFirst; i < lCount; ++i)
      lText << static_cast<unsigned long>(x.getAbsoluteIndex(i)) << ", " << static_cast<double>(x[i]) << ", "
            << static_cast<double>(y[i]) << ", " << static_cast<double>(z[i]) << '\n';
    mNextDecodedSampleIndex = x.getAbsoluteIndex(lCount - 1) + 1u;
    mHasNext = true;
  }

  // The text is complete here and the lock released, so a slow disk does not hold up other users
  // of the buffer's mutex.
  const std::string lBytes = lText.str();
  const char* lData = lBytes.data();
  std::size_t lLeft = lBytes.size();
  while (lLeft > 0) {
    const ssize_t lWritten = ::write(mFile, lData, lLeft);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) {
      KVO_LOG(10, L"Error: writing the decoded data log failed (" << errnoText(lWritten < 0 ? errno : EIO) << L")");
      mFailed = true;
      return false;
    }
    lData += lWritten;
    lLeft -= static_cast<std::size_t>(lWritten);
  }
  return true;
}

}  // namespace kvo
