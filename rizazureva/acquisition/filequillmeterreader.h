// The reader of a recording file: replays the recorded raw stream through the
// reader's buffers and plug-ins at the recorded rate (one notification chunk
// of bytes per notification period, the rest of the period slept out with
// kvo::sleep), and gives random access to the stream (IDeviceStreamController)
// for the strip view and the exports.
//
//   FilePennix lDevice;  ...  DeviceReader* r = lDevice.getDeviceReader();
//   r->allocateBuffers(60 * rate); r->setPluginNotifyRate(15);
//   r->open(); r->run();   // ... isNoIncomingData() && isEndOfFile()
//   r->stop(); r->close();
//
// The packet format follows the recording's firmware version: "V2" PRE21,
// "V3".."V5" POST30. After a fresh start the first 1024 or more decoded
// samples are dropped (whole cycles). Locks of the reader thread: plug-in
// list, then the raw ring buffer, then the decoded buffers; the recording
// mutex only around its file read.
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/packetphase.h"
#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/processing/iir.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class FilePennix;

// Random access to a recorded device stream. Positions and sizes are bytes
// from the start of the raw stream (after the header). Operations of a reader
// that is not open answer false (or 0 samples) and change nothing, except
// that getPosition and getSize set their out-value to 0.
struct IDeviceStreamController {
  typedef std::array<std::vector<float>*, 3> SampleVectors;

  virtual bool setPosition(const std::uint64_t& pPosition) = 0;
  virtual bool getPosition(std::uint64_t& rPosition) = 0;
  virtual bool getSize(std::uint64_t& rSize) = 0;
  // Decodes the stretch of about pCount samples from the first packet at or
  // after pPosition (anywhere in a packet, behind stray bytes too) into the
  // three vectors (emptied first); answers how many were decoded, which can
  // be more than pCount. The replay position is not moved.
  virtual std::uint32_t getSamples(const SampleVectors& pSamples, std::uint32_t pCount,
                                   const std::uint64_t& pPosition) = 0;
  // Where the raw stream starts in the file.
  virtual void setOffset(std::uint32_t pOffset) = 0;
  // Reads pSize bytes from pPosition into rBuffer; false, with rBuffer cut
  // to the bytes read, when the stream ends before. The replay position is
  // not moved.
  virtual bool readRange(std::vector<unsigned char>& rBuffer, const std::uint64_t& pPosition, std::uint32_t pSize) = 0;

 protected:
  ~IDeviceStreamController() = default;
};

class FilePennixReader : public DeviceReader, public IDeviceStreamController {
 public:
  enum ProtocolVersion : std::uint32_t { PRE21 = 0, POST30 = 1, POST40 = 2 };
  // mStartPosition's "none": open places the file at the start of the data.
  static constexpr std::uint64_t sNoPosition = ~std::uint64_t(0);
  // A replay gives up after this many failed reads in a row.
  static constexpr unsigned sMaxReadFailures = 10;

  FilePennixReader();
  ~FilePennixReader() override;

  // Refused when already open, when no recording is bound or its header
  // could not be read. Places the file at mStartPosition.
  bool open() override;
  // Refused when not open, without buffers or with a notification rate of 0.
  bool run() override;
  bool stop() override;
  bool close() override;
  // Binds a FilePennix and reads its recording's header (offset, calibration,
  // packet format); false for other devices. A recording whose header cannot
  // be read (logged with the header's message) stays bound, answers false,
  // and the reader refuses open and run.
  bool setSensorDevice(SensorDevice* pDevice) override;
  SensorDevice* getSensorDevice() override;
  // The file descriptor (-1 when closed).
  void* getDeviceHandle() override;
  // Back to the start of the data; always true.
  bool reset() override;
  void dataReaderThread() override;

  bool setPosition(const std::uint64_t& pPosition) override;
  bool getPosition(std::uint64_t& rPosition) override;
  bool getSize(std::uint64_t& rSize) override;
  std::uint32_t getSamples(const SampleVectors& pSamples, std::uint32_t pCount,
                           const std::uint64_t& pPosition) override;
  void setOffset(std::uint32_t pOffset) override;
  bool readRange(std::vector<unsigned char>& rBuffer, const std::uint64_t& pPosition, std::uint32_t pSize) override;

  // The decoding step of the reader thread; pEndOfStream once the file has
  // no more bytes (the packets after the last whole block are decoded too).
  void writeDataToDecodedBuffer(bool pEndOfStream = false);
  // Seconds of recording up to a stream position.
  float positionToSeconds(const std::uint64_t& pPosition) const;

  std::uint32_t getProtocolVersion() const { return mProtocolVersion; }
  std::uint64_t getOffset() const { return mOffset; }
  // The bound recording's header was read.
  bool isHeaderValid() const { return mHeaderValid; }
  // The last replay ended at the end of the file (it also set the
  // no-incoming-data flag); false while running and after a replay that
  // ended by read errors.
  bool isEndOfFile() const { return mEndOfFile; }
  // Where the stream's first whole packet begins (0 .. bytes per sample - 1),
  // found by open (a copy of a stretch may begin inside a packet); a stretch
  // whose packets pass the checks alike on two phases takes this one.
  std::uint32_t getPacketPhase() const { return mPacketPhase; }

  // Written by the strip view: where open places the file.
  std::uint64_t mStartPosition;

 private:
  // Samples are dropped again after a start that finds the raw ring empty.
  void resetDropState();
  // Reads at most pSize bytes at pOffset of the file without moving its
  // position; -1 on error.
  long long readAt(unsigned char* pTarget, std::size_t pSize, std::uint64_t pFileOffset) const;
  // The offset from which the most packets at the stream's start pass the
  // packet check in a row; 0 on a tie with it.
  std::uint32_t findPacketPhase() const;
  kvo::PacketCheck packetCheck() const;
  // Decodes pWanted bytes of pStretch from its first trusted packet at or
  // after pFrom on, row by row: a row cut at the stretch's end decodes as the
  // replay would (whole blocks), one that ends before it (or at the stream's
  // end) every packet. Answers the samples appended to pSamples.
  std::size_t decodeTrusted(const kvo::StretchBytes& pStretch, std::size_t pFrom, std::size_t pWanted,
                            const SampleVectors& pSamples);
  // One extraction by the recording's packet format into pSamples (added
  // on); pWhole: every whole packet, not only whole blocks.
  std::size_t extract(const std::vector<unsigned char>& pBytes, const SampleVectors& pSamples, bool pWhole);

  FilePennix* mSensorDevice;
  std::atomic<int> mFile;
  std::uint64_t mOffset;
  std::chrono::steady_clock::time_point mCycleStartTime;
  QuillmeterExtractorBase mExtractor;
  // For getSamples, which runs on other threads than the replay.
  QuillmeterExtractorBase mStreamExtractor;
  std::array<IIR, 3> mFilters;
  bool mFirstExtraction;
  std::uint32_t mDroppedSampleCount;
  std::uint32_t mProtocolVersion;
  bool mHeaderValid;
  std::atomic<bool> mEndOfFile;
  std::atomic<std::uint32_t> mPacketPhase;
};
