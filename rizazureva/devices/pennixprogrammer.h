// Firmware upload into a USB sensor through its boot loader. The image is an
// Intel HEX text; each data record goes out as one acknowledged packet, then
// the start record runs the new firmware. Progress and messages are
// published through an observable status record:
//
//   PennixProgrammer lProgrammer;
//   lProgrammer.setFirmwareImage(lHexBytes);
//   lProgrammer.mSensorDevice = lDevice;
//   lProgrammer.mProgressStatus.set(boost::make_shared<PennixProgrammer::ProgressStatus>());
//   lProgrammer.addObserver(&lObserver, ~0u);
//   lProgrammer.upload();  // throws wruntime_error with the failure's message
#pragma once

#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SensorDevice;

class PennixProgrammer : public IObservable {
 public:
  // The published record; the observer creates it and puts it into
  // mProgressStatus before an upload, the programmer only changes its fields.
  struct ProgressStatus {
    std::wstring mMessage;  // the last message line, ending with a line feed
    float mProgress = 0.0f;  // fraction of the image processed, 0 to 1
  };

  // Read time-outs of the acknowledgements.
  static constexpr unsigned int sDataRecordTimeOutMs = 200;
  static constexpr unsigned int sStartRecordTimeOutMs = 1000;
  // How long opening the device may take.
  static constexpr unsigned int sOpenTimeOutMs = 3000;

  PennixProgrammer();
  ~PennixProgrammer() override;

  // Empties mProgressStatus, notifying the observers once.
  void reset() override;

  void setFirmwareImage(std::vector<unsigned char> pImage);
  const std::vector<unsigned char>& getFirmwareImage() const { return mFirmwareImage; }

  // Runs the whole upload on the calling thread. Requires mSensorDevice: a
  // USB device that is not acquiring and whose reader is not running (an
  // open reader's handle is borrowed, any other is opened and closed again). Every failure is a
  // wruntime_error with its message, after a log entry.
  void upload();

  std::vector<unsigned char> mFirmwareImage;
  SensorDevice* mSensorDevice;  // not owning
  Pennix<ProgressStatus> mProgressStatus;

 protected:
  // Change the record held in mProgressStatus (and notify); nothing without
  // a record.
  void setProgress(float pProgress);
  void setMessage(const std::wstring& pMessage);
};

namespace kvo {

// One record of an Intel HEX text.
struct HexRecord {
  std::uint8_t mByteCount = 0;
  std::uint8_t mAddressHigh = 0;
  std::uint8_t mAddressLow = 0;
  std::uint8_t mType = 0;
  std::vector<std::uint8_t> mData;  // the data bytes and, last, the checksum byte
};

enum class HexLineResult { Ok, TooShort, NotHex };

// Parses one line (without its line feed; its first character is skipped
// unread). Never reads past pLength; characters after the checksum (a
// carriage return) are ignored.
HexLineResult parseHexLine(const unsigned char* pLine, std::size_t pLength, HexRecord& rRecord);

// True when the record's bytes, checksum included, sum to 0 modulo 256.
bool isHexChecksumValid(const HexRecord& pRecord);

}  // namespace kvo
