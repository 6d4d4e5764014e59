/*
 * Replays a recording file as if a device were sending it, and decodes stretches of it on request.
 * Binding a device reads the header and sets offset, calibration and packet format; open then
 * finds the packet grid, and run starts the thread that reads, decodes and notifies the plug-ins
 * once per period. The replay moves the descriptor's file position under the recording mutex,
 * while getSamples and readRange read at explicit offsets and leave that position alone. Each of
 * the two ways has its own extractor, so they can decode at the same time.
 */
#include "rizazureva/acquisition/filequillmeterreader.h"

#include "rizazureva/acquisition/packetphase.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/filesystem.hpp>
#include <boost/thread/locks.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The recording mutex is a timed one because the reader thread waits for it in short slices and
// looks for a stop request in between.
typedef boost::unique_lock<boost::recursive_timed_mutex> TimedLock;
typedef boost::unique_lock<boost::recursive_mutex> BufferLock;

// The largest offset the file calls can take. Positions are compared with this value less mOffset,
// so the sum of offset and position is formed only once it is known to fit.
constexpr std::uint64_t sMaxFileOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

}  // namespace

FilePennixReader::FilePennixReader()
    : mStartPosition(0),
      mSensorDevice(nullptr),
      mFile(-1),
      mOffset(0),
      mFirstExtraction(true),
      mDroppedSampleCount(0),
      mProtocolVersion(POST30),
      mHeaderValid(false),
      mEndOfFile(false),
      mPacketPhase(0) {
  resetDropState();
}

FilePennixReader::~FilePennixReader() {
  // The thread uses this reader's members: it ends before they go.
  joinReaderThread();
  // The exchange takes the descriptor out and leaves -1 in one step, so it is closed once; -1
  // means there is nothing to close.
  const int lFile = mFile.exchange(-1);
  if (lFile >= 0) ::close(lFile);
}

void FilePennixReader::resetDropState() {
  // Only an existing and empty ring starts a new drop phase. Bytes left over from a stopped replay
  // continue the same stream, so the earlier drop state stays in force.
  if (mRawBuffer && mRawBuffer->size() == 0) {
    mFirstExtraction = true;
    mDroppedSampleCount = 0;
  }
}

bool FilePennixReader::setSensorDevice(SensorDevice* pDevice) {
  FilePennix* lDevice = dynamic_cast<FilePennix*>(pDevice);
  if (!lDevice) return false;
  // The binding is made and the header marked invalid before anything can fail. Each early return
  // below therefore leaves a bound reader that open refuses.
  mSensorDevice = lDevice;
  mHeaderValid = false;

  // The device binds its reader while it initialises itself, ignoring the
  // answer: a header that cannot be read is logged, not thrown.
  boost::shared_ptr<PennixFileAcquisitionHeader> lHeaderPtr;
  try {
    lHeaderPtr.reset(new PennixFileAcquisitionHeader(mSensorDevice->getPath()));
  } catch (const wruntime_error& e) {
    KVO_LOG(10, L"Error: the recording cannot be replayed: " << e.getMessage());
    return false;
  }
  const PennixFileAcquisitionHeader& lHeader = *lHeaderPtr;
  FileHeader lFileHeader;
  QuillmeterHeaderWrapper lWrapper;
  if (!lHeader.getFileHeader(lFileHeader)) return false;
  // From here on stream positions count from the end of the header: with a header of 512 bytes,
  // position 0 is file byte 512.
  setOffset(lFileHeader.headerSize);

  // Both extractors get the same calibration, so a stretch from getSamples has the same scale as
  // the replayed samples.
  kvo::applyDeviceCalibration(mExtractor, *mSensorDevice);
  kvo::applyDeviceCalibration(mStreamExtractor, *mSensorDevice);

  // Only the first two characters decide, so V3 and whatever follows it select POST30. A shorter
  // or empty version is no error for substr; it just matches none of the cases.
  const std::wstring lVersion = mSensorDevice->getFirmwareVersion().substr(0, 2);
  if (lVersion == L"V2") {
    mProtocolVersion = PRE21;
  } else if (lVersion == L"V3" || lVersion == L"V4" || lVersion == L"V5") {
    mProtocolVersion = POST30;
  } else {
    KVO_ASSERT(false, "Cannot determine the protocol version!");
  }

  // Legacy and version 1 and 2 recordings carry no device records.
  mHeaderValid = lHeader.getHeaderWrapper(lWrapper) && lWrapper.hasHeader() && lWrapper.hasDeviceInfo() &&
                 lWrapper.hasCalibrationMatrix();
  if (!mHeaderValid)
    KVO_LOG(10, L"Error: the recording " << mSensorDevice->getPath() << L" holds no device records; it cannot be replayed.");
  // Still true when the device records are lacking: the recording is bound, and it is open that
  // refuses it through mHeaderValid.
  return true;
}

SensorDevice* FilePennixReader::getSensorDevice() { return mSensorDevice; }

void* FilePennixReader::getDeviceHandle() {
  // The descriptor's number is carried in the pointer's value, so the result must be cast back and
  // never dereferenced.
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(mFile.load()));
}

bool FilePennixReader::open() {
  KVO_LOG(10, L"<< " << *this);
  bool lResult = true;
  // Each refusal is thrown as a wruntime_error and ends in the one catch below, which logs it and
  // turns it into the answer false.
  try {
    if (!mSensorDevice) throw wruntime_error(L"Error: no recording is bound to this reader!");
    if (isOpen()) throw wruntime_error(L"Error: the recording is already open " + mSensorDevice->getPath());
    const std::wstring& lPath = mSensorDevice->getPath();
    if (!mHeaderValid) throw wruntime_error(L"Error: the file " + lPath + L" has no valid header!");

    namespace fs = boost::filesystem;
    boost::system::error_code lError;
    // With the error code passed in, a failing status query is reported through lError instead of
    // as a Boost exception, which the catch below does not name.
    const fs::file_status lStatus = fs::status(fs::path(kvo::toANSI(lPath)), lError);
    if (lError || !fs::exists(lStatus)) throw wruntime_error(L"Error: the file " + lPath + L" does not exist!");
    if (fs::is_directory(lStatus)) throw wruntime_error(L"Error: the file " + lPath + L" is a directory!");

    int lFile;
    do {
      lFile = ::open(kvo::toANSI(lPath).c_str(), O_RDONLY | O_CLOEXEC);
    } while (lFile < 0 && errno == EINTR);
    if (lFile < 0) {
      setOpen(false);
      const std::wstring lMessage =
          L"Error: cannot open file " + lPath + L" because " + kvo::toUnicode(std::strerror(errno));
      KVO_LOG(10, lMessage);
      throw wruntime_error(lMessage);
    }
    // The order matters: findPacketPhase reads through mFile, and setPosition refuses while the
    // reader is not marked open. Nothing after this line throws a wruntime_error of its own.
    mFile = lFile;
    mPacketPhase = findPacketPhase();
    setOpen(true);
    setPosition(mStartPosition == sNoPosition ? 0 : mStartPosition);
  } catch (const wruntime_error& e) {
    KVO_LOG(10, e.what() << ">> exiting with failure!");
    lResult = false;
  }
  KVO_LOG(10, L">>");
  return lResult;
}

bool FilePennixReader::close() {
  KVO_LOG(10, L"<< " << *this);
  // Closing a reader that is not open is logged but counts as success, so callers may close twice.
  if (!isOpen()) {
    KVO_LOG(10, L"Error: attempting to close a device not open " << *this);
    KVO_LOG(10, L">>");
    return true;
  }
  // The thread must have ended before the descriptor goes. If it cannot be stopped, the file stays
  // open and the answer is false.
  if (isRunning() && !stop()) {
    KVO_LOG(10, L"Warning: cannot stop the device " << *this);
    return false;
  }
  bool lResult;
  {
    // Random reads of other threads hold the recording mutex.
    TimedLock lLock(mRawDataLoggingMutex);
    const int lFile = mFile.exchange(-1);
    lResult = ::close(lFile) == 0;
    // The descriptor is released even when close reports an error.
    setOpen(false);
  }
  KVO_LOG(10, L">>");
  return lResult;
}

bool FilePennixReader::run() {
  KVO_LOG(10, L"<< " << *this);
  bool lResult = false;
  if (!isOpen()) {
    KVO_LOG(10, L"Error: the recording is not open " << *this);
  } else if (mPluginNotifyRate == 0 || mReadingBuffer.empty()) {
    KVO_LOG(10, L"Error: no notification rate set (setPluginNotifyRate) " << *this);
  } else if (!mRawBuffer || !mDecodedBufferPointers[0]) {
    KVO_LOG(10, L"Error: the buffers are not allocated (allocateBuffers) " << *this);
  } else {
    // Drop state and end-of-file flag are set before the base class starts the replay, so the
    // thread never works with values of the run before.
    resetDropState();
    mEndOfFile = false;
    lResult = DeviceReader::run();
  }
  KVO_LOG(10, L">>");
  return lResult;
}

bool FilePennixReader::stop() {
  KVO_LOG(10, L"<< " << *this);
  const bool lResult = DeviceReader::stop();
  KVO_LOG(10, L">>");
  return lResult;
}

bool FilePennixReader::reset() {
  // The answer of setPosition is not passed on: on a closed reader nothing moves and reset still
  // answers true.
  setPosition(0);
  return true;
}

void FilePennixReader::dataReaderThread() {
  if (!isOpen() || !isRunning() || !mSensorDevice || mPluginNotifyRate == 0) {
    // This early way out passes the start barrier just like the normal one, so the barrier is
    // reached whether or not the thread can work.
    setStopping(true);
    waitStartBarrier();
    return;
  }
  // The bytes of one notification period, rounded down. With 5 bytes per sample, 1000 samples per
  // second and a rate of 15, this is 5 * 1000 / 15 = 333 bytes, read every 66 ms (1000 / 15, also
  // rounded down). The rate is not 0 here, as checked above.
  std::uint32_t lReadSize = static_cast<std::uint32_t>(static_cast<double>(getBytesPerSample()) *
                                                       static_cast<double>(mSensorDevice->getSampleRate()) /
                                                       static_cast<double>(mPluginNotifyRate));
  if (lReadSize > mReadingBuffer.size()) {
    KVO_ASSERT(lReadSize <= mReadingBuffer.size (),
               "Bug: the size of the reading buffercan't be smaller than the size of the read!");
    // A larger read would run past the end of mReadingBuffer, so the size is cut to what the
    // buffer holds.
    lReadSize = static_cast<std::uint32_t>(mReadingBuffer.size());
  }
  const std::uint32_t lPeriod = static_cast<std::uint32_t>(1000.0 / static_cast<double>(mPluginNotifyRate));
  unsigned lFailures = 0;

  waitStartBarrier();

  while (!isStopping()) {
    mCycleStartTime = std::chrono::steady_clock::now();

    TimedLock lRecording(mRawDataLoggingMutex, boost::defer_lock);
    // Waiting in slices of 50 ms keeps stop responsive while another thread holds the mutex. The
    // break leaves only this inner loop; the ownership test behind it then ends the replay without
    // a read.
    while (!lRecording.try_lock_for(boost::chrono::milliseconds(50)))
      if (isStopping()) break;
    if (!lRecording.owns_lock()) break;
    ssize_t lRead;
    do {
      // This read advances the file position, which is why setPosition redirects a running replay.
      // A signal that interrupts the read is no failure, and the read is repeated.
      lRead = ::read(mFile, mReadingBuffer.data(), lReadSize);
    } while (lRead < 0 && errno == EINTR);
    const bool lReadOk = lRead >= 0;
    // A failed read and the end of the file both give a count of 0. lReadOk keeps them apart in
    // the decoding and in the stop decision below.
    const std::uint32_t lCount = lReadOk ? static_cast<std::uint32_t>(lRead) : 0u;
    lRecording.unlock();
    if (!lReadOk) KVO_ASSERT(lReadOk, "Error: error reading from file" << *this);

    writeDataToRawBuffer(mReadingBuffer, lCount);
    // A read of nothing is the end of the file: the last packets are decoded
    // without waiting for bytes behind them.
    writeDataToDecodedBuffer(lReadOk && lCount == 0);

    const long long lElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - mCycleStartTime)
                                   .count();
    // Only the rest of the period is slept: after 20 ms of work in a period of 66 ms, 46 ms
    // remain. A cycle that took longer sleeps 0 ms, and the time lost is not made up later.
    kvo::sleep(lElapsed <= static_cast<long long>(lPeriod) ? lPeriod - static_cast<std::uint32_t>(lElapsed) : 0u);

    if (lockPluginsForReaderThread()) {
      // The mutex is already held when lockPluginsForReaderThread answers true; adopt_lock takes
      // it over so that it is released at the end of the block. Without the lock this cycle
      // notifies nobody.
      boost::unique_lock<PluginsMutex> lPlugins(mPluginsMutex, boost::adopt_lock);
      notifyPluginsWhenRequired();
    }

    if (lReadOk && lCount == 0) {
      KVO_LOG(10, L"Information: end of file reached.");
      // The end is handled after decoding and notification, so the last samples are offered to the
      // plug-ins before the replay stops. mEndOfFile is set ahead of the no-incoming-data flag, so
      // whoever sees that flag can already tell the end of the file from a read failure.
      mEndOfFile = true;
      setStopping(true);
      setNoIncomingData(true);
    } else if (!lReadOk && ++lFailures >= sMaxReadFailures) {
      // Reached at the tenth failure in a row, since one good read sets the count back to 0.
      // mEndOfFile stays false here, which marks the replay as broken off.
      KVO_LOG(10, L"Error: reading the recording failed " << lFailures << L" times in a row; the replay stops "
                                                          << *this);
      setStopping(true);
      setNoIncomingData(true);
    } else if (lReadOk) {
      lFailures = 0;
    }
  }
}

void FilePennixReader::writeDataToDecodedBuffer(bool pEndOfStream) {
  // Without a device, raw ring or decoded buffers there is nothing to do, and the raw bytes stay
  // where they are.
  if (!mSensorDevice || !mRawBuffer || !mDecodedBufferPointers[0]) return;
  mExtractor.setLogging(GlobalSetting::get()->getExtractorLogSerialNumber() == mSensorDevice->getSerialNumber());

  // Lock order: plug-in list (walked while samples are dropped), raw ring
  // buffer, decoded buffers.
  if (!lockPluginsForReaderThread()) return;
  boost::unique_lock<PluginsMutex> lPlugins(mPluginsMutex, boost::adopt_lock);
  CircularBuffer<unsigned char>& lRaw = *mRawBuffer;
  BufferLock lRawLock(*lRaw.getMutex());
  CircularBuffer<float>& lX = *mDecodedBufferPointers[0];
  // Only the first decoded buffer's mutex is taken here, and it is held while all three are filled
  // or cleared.
  BufferLock lDecoded(*lX.getMutex());

  std::size_t lSamples = 0;
  std::size_t lProcessed = 0;
  std::size_t lInitial = 0;
  std::size_t lLater = 0;
  // The growth of this counter over the extraction is compared with the number of decoded samples
  // further down, to count the samples the ring did not take.
  const std::uint32_t lBefore = lX.getCollectedItemCounter();
  // Test mode 3 replaces the decoded data by a sine on all three axes: 5 periods in 1800 samples
  // with amplitude 10, so one period is 360 samples and sample 90 is the first peak, at 10.
  if (mTestSignalMode == 3) {
    static const std::size_t sSineSamples = 1800;
    for (std::size_t i = 0; i < sSineSamples; ++i) {
      const float lValue = std::sin(2.0f * static_cast<float>(M_PI) * static_cast<float>(i) * 5.0f / 1800.0f) * 10.0f;
      for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers) lBuffer->push_back(lValue);
    }
    // All raw bytes but one count as used. The test for an empty ring keeps the unsigned
    // subtraction from wrapping round.
    lProcessed = lRaw.size() == 0 ? 0 : lRaw.size() - 1;
    lSamples = sSineSamples;
  } else {
    switch (mProtocolVersion) {
      case PRE21:
        lSamples = mExtractor.extractPRE21(lRaw, mDecodedBufferPointers, lProcessed, &lInitial, &lLater, pEndOfStream);
        break;
      case POST40:
        lSamples = mExtractor.extractPOST40(lRaw, mDecodedBufferPointers, lProcessed, &lInitial, &lLater, pEndOfStream);
        break;
      default:
        lSamples = mExtractor.extractPOST30(lRaw, mDecodedBufferPointers, lProcessed, &lInitial, &lLater, pEndOfStream);
        break;
    }
  }
  countRefusedSamples(lSamples, lX.getCollectedItemCounter() - lBefore);
  if (lInitial > 0 || lLater > 0)
    KVO_LOG(10, L"Initial byte discarded: " << lInitial << L"  Discarded byte afterward:" << lLater);

  if (mFirstExtraction) {
    // Whole cycles are dropped until at least one filter length of samples has gone by. With 1024
    // taps and 100 samples per cycle, ten cycles give 1000 and the eleventh ends the phase at
    // 1100; that cycle is dropped too, because the buffers are cleared before the test.
    mDroppedSampleCount += static_cast<std::uint32_t>(lX.size());
    for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers) lBuffer->clear();
    if (mDroppedSampleCount >= static_cast<std::uint32_t>(mFilters[0].getTapCount())) mFirstExtraction = false;
    // The plug-ins' marks move up to the present counter, so the dropped samples do not count
    // towards their next notification.
    for (Plugin& rPlugin : mPlugins) rPlugin.mLastNotifySample = lX.getCollectedItemCounter();
  }

  // A full ring that yields no sample has no room for the bytes that might complete a packet, so
  // it would stay stuck; it is emptied to let the replay go on. Otherwise only the used bytes go,
  // and an incomplete packet at the end waits for the next read.
  if (lSamples == 0 && lRaw.isFull()) {
    lRaw.clear();
  } else {
    const bool lSuccess = lRaw.popFront(lProcessed);
    KVO_ASSERT(lSuccess, "Bug: eat operation failed on the circular_buffer!");
  }
}

// ------------------------------------------------------------ stream access

// The replay reads under the recording mutex: moving or asking the file
// position waits for the read in progress.
bool FilePennixReader::setPosition(const std::uint64_t& pPosition) {
  if (!isOpen()) return false;
  // Checked as a subtraction, because mOffset + pPosition could wrap round for a huge position
  // such as sNoPosition.
  if (pPosition > sMaxFileOffset - mOffset) return false;
  TimedLock lLock(mRawDataLoggingMutex);
  return ::lseek(mFile, static_cast<off_t>(mOffset + pPosition), SEEK_SET) != static_cast<off_t>(-1);
}

bool FilePennixReader::getPosition(std::uint64_t& rPosition) {
  rPosition = 0;
  if (!isOpen()) return false;
  TimedLock lLock(mRawDataLoggingMutex);
  // Moving by 0 from the current place only asks where the file stands.
  const off_t lTell = ::lseek(mFile, 0, SEEK_CUR);
  if (lTell < 0) return false;
  KVO_ASSERT(static_cast<std::int64_t>(lTell) >= static_cast<std::int64_t>(mOffset),
             "BUG: The file pointer must always be greater than the offset.");
  rPosition = static_cast<std::uint64_t>(lTell) - mOffset;
  return rPosition != ~std::uint64_t(0);
}

bool FilePennixReader::getSize(std::uint64_t& rSize) {
  rSize = 0;
  if (!isOpen()) return false;
  struct stat lStat;
  // The size is asked of the file at each call, so a change of its length since open is seen.
  if (::fstat(mFile, &lStat) != 0) return false;
  const std::uint64_t lLength = static_cast<std::uint64_t>(lStat.st_size);
  // A file cut shorter than its header since it was bound has no stream.
  rSize = lLength > mOffset ? lLength - mOffset : 0;
  return true;
}

long long FilePennixReader::readAt(unsigned char* pTarget, std::size_t pSize, std::uint64_t pFileOffset) const {
  std::size_t lDone = 0;
  // pread may deliver less than asked, so the loop goes on until the target is full. A read of 0
  // is the end of the file and gives a short count; an error gives -1 even if some bytes had
  // already arrived.
  while (lDone < pSize) {
    const ssize_t lRead = ::pread(mFile, pTarget + lDone, pSize - lDone, static_cast<off_t>(pFileOffset + lDone));
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead < 0) return -1;
    if (lRead == 0) break;
    lDone += static_cast<std::size_t>(lRead);
  }
  return static_cast<long long>(lDone);
}

std::uint32_t FilePennixReader::getSamples(const SampleVectors& pSamples, std::uint32_t pCount,
                                           const std::uint64_t& pPosition) {
  if (!isOpen() || !pSamples[0] || !pSamples[1] || !pSamples[2]) return 0;
  // The vectors are emptied before the position is checked, so a position past the end gives empty
  // vectors and not those of the last call.
  for (std::vector<float>* lVector : pSamples) lVector->clear();

  std::uint64_t lSize = 0;
  // If the size cannot be had it stays 0, and the next test then refuses any position.
  getSize(lSize);
  if (pPosition >= lSize) return 0;
  // The stretch is longer than pCount by the extractor's check packets and one more. With pCount
  // 100, a check count of 4 and 5 bytes per sample, it is 105 * 5 = 525 bytes.
  const std::uint64_t lWanted =
      (static_cast<std::uint64_t>(pCount) + mStreamExtractor.getCorrectPacketCheckCount() + 1) *
      static_cast<std::uint64_t>(getBytesPerSample());
  // Decoding keeps to the stream's own 5-byte packets where the stretch
  // reads (packetphase.h): from inside a packet, or on the packet grid of the
  // stream's start behind a stray byte, a slowly varying signal passes the
  // packet checks now and then and decodes as false values. The packets
  // before the position and past the stretch tell which are the stream's.
  const std::uint64_t lBehind = std::min<std::uint64_t>(pPosition, 5 * kvo::sStretchLeadPackets);
  const std::uint64_t lAhead = 5 * (kvo::sStretchLeadPackets + kvo::sStretchRunPackets);
  // Cannot go below 0, as lBehind is at most pPosition: from position 3 the read starts at 0 with
  // 3 bytes behind.
  const std::uint64_t lFrom = pPosition - lBehind;
  // What the stream still holds is all that can be read.
  std::vector<unsigned char> lBytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(lBehind + lWanted + lAhead, lSize - lFrom)));
  const long long lRead = readAt(lBytes.data(), lBytes.size(), mOffset + lFrom);
  // A failed read leaves an empty stretch, a short one just the bytes that arrived.
  lBytes.resize(lRead > 0 ? static_cast<std::size_t>(lRead) : 0);
  // The stream's packet phase is converted to an index into lBytes. With phase 2 and lFrom 13 it
  // is (2 + 5 - 3) % 5 = 4, which is stream byte 17 and so on the grid 2, 7, 12, 17. Adding 5
  // first keeps the unsigned difference from going below 0. The last two values tell whether the
  // bytes touch the start and the end of the stream.
  const kvo::StretchBytes lStretch{lBytes, packetCheck(), static_cast<std::size_t>((mPacketPhase + 5 - lFrom % 5) % 5),
                                   lFrom == 0, lFrom + lBytes.size() >= lSize};
  return static_cast<std::uint32_t>(
      decodeTrusted(lStretch, static_cast<std::size_t>(lBehind), static_cast<std::size_t>(lWanted), pSamples));
}

std::size_t FilePennixReader::decodeTrusted(const kvo::StretchBytes& pStretch, std::size_t pFrom, std::size_t pWanted,
                                            const SampleVectors& pSamples) {
  const std::vector<unsigned char>& rBytes = pStretch.mBytes;
  std::size_t lBegin = 0;
  std::size_t lEnd = 0;
  if (!kvo::findTrustedPackets(pStretch, pFrom, lBegin, lEnd)) return 0;
  // The wanted length counts from the first trusted packet, not from pFrom, so stray bytes before
  // it do not shorten the result.
  const std::size_t lStretchEnd = std::min(rBytes.size(), lBegin + pWanted);
  std::size_t lSamples = 0;
  std::vector<unsigned char> lRow;
  do {
    const std::size_t lTo = std::min(lEnd, lStretchEnd);
    // Only the trusted row is copied out, so the extractor never sees the bytes between two rows.
    // The loop goes on only if the next row begins before the stretch's end; otherwise this range
    // would run backwards.
    lRow.assign(rBytes.begin() + static_cast<std::ptrdiff_t>(lBegin), rBytes.begin() + static_cast<std::ptrdiff_t>(lTo));
    // The second case is a row that reaches the last packet of the stream: with 1003 bytes and lTo
    // 1000, fewer than 5 bytes follow and no further packet can come.
    const bool lWhole = lEnd <= lStretchEnd || (pStretch.mStreamEnds && lTo + 5 > rBytes.size());
    lSamples += extract(lRow, pSamples, lWhole);
  } while (lEnd < lStretchEnd && kvo::findTrustedPackets(pStretch, lEnd, lBegin, lEnd) && lBegin < lStretchEnd);
  return lSamples;
}

std::size_t FilePennixReader::extract(const std::vector<unsigned char>& pBytes, const SampleVectors& pSamples,
                                      bool pWhole) {
  // The count of used bytes is not needed: each call gets a complete row, and nothing is carried
  // over to the next.
  std::size_t lProcessed = 0;
  switch (mProtocolVersion) {
    case PRE21:
      return mStreamExtractor.extractPRE21(pBytes, pSamples, lProcessed, nullptr, nullptr, pWhole);
    case POST40:
      return mStreamExtractor.extractPOST40(pBytes, pSamples, lProcessed, nullptr, nullptr, pWhole);
    default:
      return mStreamExtractor.extractPOST30(pBytes, pSamples, lProcessed, nullptr, nullptr, pWhole);
  }
}

kvo::PacketCheck FilePennixReader::packetCheck() const {
  return mProtocolVersion == PRE21 ? kvo::PacketCheck::Marker : kvo::PacketCheck::Checksum;
}

std::uint32_t FilePennixReader::findPacketPhase() const {
  const std::size_t lPacket = static_cast<std::size_t>(std::max(1.0f, getBytesPerSample()));
  // The search is made for packets of 5 bytes; other sizes take phase 0.
  if (lPacket != 5) return 0;
  // 256 packets and 5 bytes more, so that each of the five phases has 256 whole packets to test:
  // phase 4 ends at byte 4 + 1280 = 1284 of 1285. A shorter stream is cut to what was read.
  std::vector<unsigned char> lBytes(5 * 256 + 5, 0);
  const long long lRead = readAt(lBytes.data(), lBytes.size(), mOffset);
  lBytes.resize(lRead > 0 ? static_cast<std::size_t>(lRead) : 0);
  std::uint32_t lBest = 0;
  std::size_t lBestRun = 0;
  for (std::uint32_t lPhase = 0; lPhase < 5; ++lPhase) {
    const std::size_t lRun = kvo::packetRun(lBytes, lPhase, packetCheck(), lBytes.size());
    // Only a strictly longer run replaces the best one, so on a tie the smaller phase stays, and
    // without any passing packet the answer is 0.
    if (lRun > lBestRun) {
      lBest = lPhase;
      lBestRun = lRun;
    }
  }
  return lBest;
}

void FilePennixReader::setOffset(std::uint32_t pOffset) { mOffset = pOffset; }

bool FilePennixReader::readRange(std::vector<unsigned char>& rBuffer, const std::uint64_t& pPosition,
                                 std::uint32_t pSize) {
  // A closed reader leaves rBuffer as it was, while a position out of range empties it.
  if (!isOpen()) return false;
  rBuffer.resize(pSize);
  if (pPosition > sMaxFileOffset - mOffset) {
    rBuffer.clear();
    return false;
  }
  const long long lRead = readAt(rBuffer.data(), rBuffer.size(), mOffset + pPosition);
  const std::size_t lGot = lRead > 0 ? static_cast<std::size_t>(lRead) : 0;
  rBuffer.resize(lGot);
  return lGot == pSize;
}

float FilePennixReader::positionToSeconds(const std::uint64_t& pPosition) const {
  const double lRate = mSensorDevice ? static_cast<double>(mSensorDevice->getSampleRate()) : 0.0;
  // Without a device or a sample rate the answer is 0, which also avoids dividing by 0. Otherwise,
  // at 5 bytes per sample and 1000 samples per second, position 15000 is 3 seconds. The signed
  // conversion in the next step turns sNoPosition into -1, just below 0 seconds, and not into a
  // huge time.
  if (lRate <= 0.0) return 0.0f;
  return static_cast<float>(static_cast<double>(static_cast<std::int64_t>(pPosition)) /
                            (static_cast<double>(getBytesPerSample()) * lRate));
}
