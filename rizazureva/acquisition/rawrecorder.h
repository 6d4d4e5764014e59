// Recording a running device's raw byte stream into a recording file, and
// the text log of the decoded samples. A reader owns one of each; the
// reader's recording mutex guards them (the reader thread appends under it,
// the GUI starts and stops under it).
//
//   RawDataRecorder lRecorder;
//   lRecorder.start(L"/data/run", boost::posix_time::seconds(60), &lDevice, 5.0f);
//   lRecorder.write(lBytes, lCount);   // per accepted block, reader thread
//   lRecorder.stop();
//
// The file is "<base>_<serial>__<YYYY>_<Mon>_<DD>_<HHMMSS>" (serial number
// reduced to file-name characters), created with the permissions 0666 less
// the umask: a version 4 header, then the raw bytes unchanged. Only whole
// packets reach the file, so a recording never ends inside a packet; the
// bytes of a packet not yet complete wait for the next block. The first
// block is cut to the stream's next packet boundary (alignFirstBlock), so a
// recording that starts mid-stream begins with a whole packet. A write error
// stops the recording (the file keeps its whole packets) and is kept for
// the caller (hasFailed, getErrorText).
#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

template <typename T>
class CircularBuffer;
class SensorDevice;

namespace kvo {

class RawDataRecorder {
 public:
  RawDataRecorder();
  // Closes a file still open, without the stop messages.
  ~RawDataRecorder();

  RawDataRecorder(const RawDataRecorder&) = delete;
  RawDataRecorder& operator=(const RawDataRecorder&) = delete;

  // Creates the file of pBaseName for pDevice and writes its header. With a
  // duration other than not-a-date-time (or +infinity) the recording ends
  // after that much data: duration x pBytesPerSample x sample rate bytes,
  // rounded down to whole packets. True when the file was created and its
  // whole header written; a partly written header is removed. The device's
  // start-recording time is set only then.
  bool start(const std::wstring& pBaseName, const boost::posix_time::time_duration& pMaxDuration,
             SensorDevice* pDevice, float pBytesPerSample);
  // Closes the file; false when no recording was in progress.
  bool stop();
  // Appends a block the reader accepted; false when not all bytes due were
  // written (the recording is then stopped) or when no recording runs.
  bool write(const unsigned char* pData, std::uint32_t pCount);
  // Before the first block of a recording: pHeldBytes stream bytes since the
  // last packet boundary precede it (the reader's undecoded bytes), so its
  // first bytes finish a packet that is not recorded. Later calls do nothing.
  void alignFirstBlock(std::size_t pHeldBytes);

  bool isActive() const { return mFile >= 0; }
  // The file of the current or last recording.
  const std::wstring& getFileName() const { return mFileName; }
  // The last recording ended by a write error; cleared by the next start.
  bool hasFailed() const { return mFailed; }
  const std::wstring& getErrorText() const { return mErrorText; }
  // The system's text of the error that ended the last recording or refused
  // the last start ("No space left on device"); empty when none did.
  const std::wstring& getFailureReason() const { return mFailureReason; }
  // Raw bytes written to the file, and the budget (0 without a limit).
  std::uint64_t getBytesWritten() const { return mFileBytes; }
  std::uint64_t getMaxBytes() const { return mMaxBytes; }
  const boost::posix_time::time_duration& getMaxDuration() const { return mMaxDuration; }

  // "<base>_<serial>__<YYYY>_<Mon>_<DD>_<HHMMSS>" for a time of whole seconds.
  static std::wstring makeFileName(const std::wstring& pBaseName, const std::wstring& pSerialNumber,
                                   const boost::posix_time::ptime& pTime);
  // The serial number with every character other than ASCII letters, digits,
  // '-' and '.' replaced by '_', so that it cannot leave the folder.
  static std::wstring sanitizeSerialNumber(const std::wstring& pSerialNumber);

 private:
  // Writes all bytes; false (errno kept) when the file took fewer.
  bool writeAll(const unsigned char* pData, std::size_t pCount);
  // Ends the recording after a failed write.
  void fail(const std::wstring& pWhat);
  void closeFile();

  std::atomic<int> mFile;  // -1 when closed
  std::wstring mFileName;
  std::wstring mSerialNumber;
  std::size_t mPacketSize;
  boost::posix_time::time_duration mMaxDuration;
  bool mHasBudget;
  std::uint64_t mMaxBytes;
  std::uint64_t mBytesOffered;
  std::uint64_t mFileBytes;
  std::uint64_t mHeaderSize;
  bool mAwaitingFirstBlock;
  std::size_t mSkip;  // bytes still to drop before the first packet boundary
  std::vector<unsigned char> mPending;  // start of a packet not yet complete
  std::vector<unsigned char> mScratch;
  bool mFailed;
  std::wstring mErrorText;
  std::wstring mFailureReason;
};

// The decoded-data log: one line "<n>, <x>, <y>, <z>\n" per sample (number
// unsigned decimal, values with six decimals), each sample once.
class DecodedDataLog {
 public:
  typedef std::array<CircularBuffer<float>*, 3> Buffers;

  DecodedDataLog();
  ~DecodedDataLog();

  DecodedDataLog(const DecodedDataLog&) = delete;
  DecodedDataLog& operator=(const DecodedDataLog&) = delete;

  // Creates (truncates) the file, permissions 0666 less the umask; logging
  // begins with the samples the buffers hold at the next write. False when
  // a log is open or the file cannot be created.
  bool start(const std::wstring& pFileName);
  bool stop();
  bool isActive() const { return mFile >= 0; }
  // Appends the samples of the buffers not yet logged (under the X buffer's
  // lock); pSerialNumber names the device in the warning of a failed log.
  bool write(const Buffers& pBuffers, const std::wstring& pSerialNumber);

  std::uint32_t getNextSampleIndex() const { return mNextDecodedSampleIndex; }
  void setNextSampleIndex(std::uint32_t pIndex) {
    mNextDecodedSampleIndex = pIndex;
    mHasNext = true;
  }

 private:
  std::atomic<int> mFile;  // -1 when closed
  bool mFailed;
  bool mHasNext;  // false until the first write after start
  std::uint32_t mNextDecodedSampleIndex;
};

}  // namespace kvo
