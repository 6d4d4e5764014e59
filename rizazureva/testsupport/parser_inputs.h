// Test helper for the parsers of outside input, shared by the robustness
// tests and the fuzz targets: valid inputs to mutate (packet streams,
// recordings, Intel HEX records, identification replies, settings files),
// the extractor calls on both input forms, and the documented answers to any
// input (recording headers, Intel HEX lines, identification replies).
#pragma once

#include "rizazureva/acquisition/packetextractor.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/pennixprogrammer.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/fuzz_support.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

// ---- packets and their extraction ---------------------------------------------

// The packet of three raw 12-bit values: its checksum tag, or a PRE21 marker.
inline void appendPacket(Bytes& rBytes, unsigned x, unsigned y, unsigned z, int pMarker = -1) {
  std::vector<unsigned char> lPacket = fixtures::packet(x, y, z);
  if (pMarker >= 0) lPacket[0] = static_cast<unsigned char>((lPacket[0] & 0x0Fu) | static_cast<unsigned>(pMarker) << 4);
  rBytes.insert(rBytes.end(), lPacket.begin(), lPacket.end());
}

// pCount packets with distinct x values (packet i has x = i mod 4096);
// pMarked gives them the alternating PRE21 markers.
inline Bytes stream(std::size_t pCount, bool pMarked, Mutator& rRandom) {
  Bytes lBytes;
  for (std::size_t i = 0; i < pCount; ++i)
    appendPacket(lBytes, static_cast<unsigned>(i % 4096), static_cast<unsigned>(rRandom.below(4096)),
                 static_cast<unsigned>(rRandom.below(4096)), pMarked ? static_cast<int>(i % 2 ? 0 : 8) : -1);
  return lBytes;
}

enum class Kind { PRE21, POST30, POST40, Packets };

struct Extraction {
  std::size_t mSamples = 0, mProcessed = 0, mInitial = 0, mLater = 0;
  std::vector<float> mOut[3];
};

// One call on a vector input, or on a ring (one slot larger than the input)
// whose contents start at slot pRingStart modulo its capacity, so that they
// wrap round its end; ring outputs hold pOutputCapacity values. pEnd: the
// input is the end of its stream (not for the raw packets).
inline Extraction extract(QuillmeterExtractorBase& rBase, Kind pKind, const Bytes& pInput, bool pRing,
                          std::size_t pRingStart, std::size_t pOutputCapacity, bool pEnd = false) {
  Extraction r;
  if (!pRing && pKind != Kind::Packets) {
    QuillmeterExtractorBase::VectorOutputs lOutputs = {&r.mOut[0], &r.mOut[1], &r.mOut[2]};
    if (pKind == Kind::PRE21)
      r.mSamples = rBase.extractPRE21(pInput, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
    if (pKind == Kind::POST30)
      r.mSamples = rBase.extractPOST30(pInput, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
    if (pKind == Kind::POST40)
      r.mSamples = rBase.extractPOST40(pInput, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
    return r;
  }
  CircularBuffer<unsigned char> lRing(pInput.size() + 1);
  const Bytes lLead(pRingStart % (pInput.size() + 1), 0xEE);
  lRing.write(lLead.data(), lLead.size());
  lRing.popFront(lLead.size());
  lRing.write(pInput.data(), pInput.size());
  CircularBuffer<float> lX(pOutputCapacity), lY(pOutputCapacity), lZ(pOutputCapacity);
  QuillmeterExtractorBase::RingOutputs lOutputs = {&lX, &lY, &lZ};
  switch (pKind) {
    case Kind::PRE21:
      r.mSamples = rBase.extractPRE21(lRing, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
      break;
    case Kind::POST30:
      r.mSamples = rBase.extractPOST30(lRing, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
      break;
    case Kind::POST40:
      r.mSamples = rBase.extractPOST40(lRing, lOutputs, r.mProcessed, &r.mInitial, &r.mLater, pEnd);
      break;
    case Kind::Packets:
      r.mSamples = rBase.extractPackets(lRing, lOutputs, r.mProcessed, &r.mInitial, &r.mLater);
      break;
  }
  CircularBuffer<float>* lRings[3] = {&lX, &lY, &lZ};
  for (int a = 0; a < 3; ++a)
    for (std::size_t i = 0; i < lRings[a]->size(); ++i) r.mOut[a].push_back((*lRings[a])[i]);
  return r;
}

// ---- recordings ------------------------------------------------------------------

// A recording of the version (3 or 4) holding pStream.
inline Bytes recording(std::uint16_t pVersion, const Bytes& pStream) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(pVersion);
  lHeader.setHeaderWrapper(
      fixtures::wrapper("73864209", "V3.2", "QM0000042", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 6}));
  lHeader.setStartRecordingTime(
      boost::posix_time::ptime(boost::gregorian::date(2012, 1, 5), boost::posix_time::time_duration(14, 3, 7)));
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  Bytes lBytes(lImage, lImage + lSize);
  lBytes.insert(lBytes.end(), pStream.begin(), pStream.end());
  return lBytes;
}

// The documented answer for a file's bytes: the version read into rVersion
// and an empty text, or the message (rVersion -1).
inline std::wstring expectedHeaderMessage(const Bytes& b, const std::wstring& pPath, int& rVersion) {
  const std::wstring lFormat = L"The file '" + pPath + L"' has not a valid format.";
  rVersion = -1;
  if (b.size() < FileHeader::sSize) return lFormat;
  if (std::equal(FileHeader::sSignature.begin(), FileHeader::sSignature.end(), b.begin())) {
    const unsigned v = b[8] | b[9] << 8;
    const std::uint32_t s = b[10] | b[11] << 8 | b[12] << 16 | static_cast<std::uint32_t>(b[13]) << 24;
    if (v == 1 || v == 2) {
      if (s < FileHeader::sSize || s > b.size()) return lFormat;
    } else if (v == 3 || v == 4) {
      const std::uint32_t lSize = v == 3 ? 308 : 328;
      if (s != lSize || b.size() < lSize) return lFormat;
    } else {
      return L"Unknown version (" + std::to_wstring(v) + L").";
    }
    rVersion = static_cast<int>(v);
    return std::wstring();
  }
  if (b[0] == '0' && b[1] == '.' && b[2] == '2' && b[3] == 0 && b.size() >= 145) {
    rVersion = 0;
    return std::wstring();
  }
  return lFormat;
}

// ---- Intel HEX -----------------------------------------------------------------------

// A well-formed record (upper-case digits, right checksum): mostly data
// records of up to 19 bytes, now and then of the types 1 to 5.
inline std::string hexRecord(Mutator& rRandom) {
  static const char sDigits[] = "0123456789ABCDEF";
  Bytes lBytes = {static_cast<std::uint8_t>(rRandom.below(20)), rRandom.byte(), rRandom.byte(),
                  static_cast<std::uint8_t>(rRandom.chance(80) ? 0 : rRandom.below(6))};
  for (std::size_t i = 0; i < lBytes[0]; ++i) lBytes.push_back(rRandom.byte());
  unsigned lSum = 0;
  for (std::uint8_t b : lBytes) lSum += b;
  lBytes.push_back(static_cast<std::uint8_t>(0x100u - (lSum & 0xFFu)));
  std::string lLine = ":";
  for (std::uint8_t b : lBytes) lLine += std::string{sDigits[b >> 4], sDigits[b & 15]};
  return lLine;
}

// What parseHexLine must answer: the first byte pair it needs decides.
inline kvo::HexLineResult expectedHexResult(const std::string& pLine) {
  auto lNibble = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::size_t lPairs = 4;
  for (std::size_t p = 0; p < lPairs; ++p) {
    const std::size_t lAt = 1 + 2 * p;
    if (lAt + 2 > pLine.size()) return kvo::HexLineResult::TooShort;
    if (!lNibble(pLine[lAt]) || !lNibble(pLine[lAt + 1])) return kvo::HexLineResult::NotHex;
    if (p == 0) lPairs = 5 + std::stoul(pLine.substr(1, 2), nullptr, 16);
  }
  return kvo::HexLineResult::Ok;
}

// The lines of an image as the upload walks them: split at each line feed,
// a last line without one included.
inline std::vector<std::string> imageLines(const Bytes& pImage) {
  std::vector<std::string> lLines;
  for (std::size_t lAt = 0; lAt < pImage.size();) {
    const std::size_t lEnd = static_cast<std::size_t>(std::find(pImage.begin() + lAt, pImage.end(), '\n') - pImage.begin());
    lLines.emplace_back(pImage.begin() + lAt, pImage.begin() + lEnd);
    lAt = lEnd + 1;
  }
  return lLines;
}

// Empty when pMessage is what an upload of pImage to a working boot loader
// may end with (empty for success), else what is wrong with it: a message
// of its own, a line number outside the image, a line named for a fault it
// does not have, or success on a line that does not parse.
inline std::string uploadMessageFault(const std::wstring& pMessage, const Bytes& pImage) {
  static const std::wstring sLine = L"Error : line ";
  static const std::wstring sEndings[] = {
      L" of the firmware file holds a character that is not a hexadecimal digit.",
      L" of the firmware file is shorter than the record it declares.",
      L" of the firmware file is an extended address record; images beyond the first 64 KiB cannot be uploaded."};
  static const std::wstring sWhole[] = {L"", L"Error : Checksum failed!", L"Not set a firmware hex memory block!",
                                        L"Error : the file is not a firmware file or it has been corrupted."};
  const std::vector<std::string> lLines = imageLines(pImage);
  if (pMessage.empty()) {
    for (const std::string& rLine : lLines)
      if (expectedHexResult(rLine) != kvo::HexLineResult::Ok) return "success on the line \"" + rLine + "\"";
    return std::string();
  }
  if (std::find(std::begin(sWhole), std::end(sWhole), pMessage) != std::end(sWhole)) return std::string();
  for (std::size_t e = 0; e < 3; ++e) {
    const std::wstring& rEnding = sEndings[e];
    if (pMessage.size() <= sLine.size() + rEnding.size() || pMessage.compare(0, sLine.size(), sLine) != 0 ||
        pMessage.compare(pMessage.size() - rEnding.size(), rEnding.size(), rEnding) != 0)
      continue;
    const std::wstring lNumber = pMessage.substr(sLine.size(), pMessage.size() - sLine.size() - rEnding.size());
    if (lNumber.size() > 9 || lNumber.find_first_not_of(L"0123456789") != std::wstring::npos)
      return "a line number that is no number";
    const std::size_t n = std::stoul(lNumber);
    if (n < 1 || n > lLines.size()) return "line " + std::to_string(n) + " of " + std::to_string(lLines.size());
    // A line that does not parse is named with the way it fails.
    const kvo::HexLineResult lKind = e == 0 ? kvo::HexLineResult::NotHex : kvo::HexLineResult::TooShort;
    if (e < 2 && expectedHexResult(lLines[n - 1]) != lKind) return "the wrong fault of line " + std::to_string(n);
    return std::string();
  }
  return "a message of its own";
}

// The USB sensor of the firmware uploads: its section for the simulated
// driver, and the device.
class UploadDevice : public Quillmeter {
 public:
  static constexpr const char* sSimSection = "ftdi_serial = FW1\nserial_number = QM0000001\nhw_part_number = HW123456";

  UploadDevice() {
    setFTDISerialNumber(L"FW1");
    mSerialNumber = L"QM0000001";
  }
};

// Uploads pImage with rProgrammer to rDevice (the simulated driver must hold
// its section); the message the upload stopped with, empty on success.
inline std::wstring uploadImage(PennixProgrammer& rProgrammer, UploadDevice& rDevice, const Bytes& pImage) {
  rProgrammer.setFirmwareImage(pImage);
  rProgrammer.mSensorDevice = &rDevice;
  rProgrammer.mProgressStatus.set(boost::make_shared<PennixProgrammer::ProgressStatus>());
  try {
    rProgrammer.upload();
  } catch (const wruntime_error& e) {
    return e.getMessage();
  }
  return std::wstring();
}

// ---- the TCP/IP identification -------------------------------------------------------

// A complete answer to "DI": the echo, the 22-byte header starting with
// "Quillmeter", the 256-byte device information and the 16-byte block.
inline Bytes identificationReply() {
  Bytes lReply = {'D', 'I', 'Q', 'u', 'i', 'l', 'l', 'm', 'e', 't', 'e', 'r'};
  for (std::size_t i = lReply.size(); i < 2 + 22 + 256 + 16; ++i) lReply.push_back(static_cast<std::uint8_t>(i * 7));
  return lReply;
}

// Whether the identification must succeed on pReply: the echo, the
// identification text and all the bytes of the three records. The records
// are then the reply's bytes at 2, 24 and 280.
inline bool isSoundIdentificationReply(const Bytes& pReply) {
  static const std::string sStart = "DIQuillmeter";
  return pReply.size() >= 2 + 22 + 256 + 16 && std::equal(sStart.begin(), sStart.end(), pReply.begin());
}

// ---- the settings file -----------------------------------------------------------------

// Makes pPath GlobalSetting's file, saves settings with the defaults, a text
// and a spectrum with its engine in the bag to it and answers the file's
// text (empty when the save failed).
inline std::string savedSettings(const std::string& pPath) {
  GlobalSetting::setFileName(kvo::toUTF16(pPath));
  GlobalSetting lSettings;
  FFT<float>::Result lSpectrum;
  lSpectrum.Frequencies.resize(3);
  lSpectrum.setFFTComputer(FFT<float>());
  lSettings.getBag().set(GlobalSetting::sAcquisitionDirectory, std::wstring(L"/home/u/rec"));
  lSettings.getBag().set(L"Spectrum", lSpectrum);
  if (!lSettings.save()) return std::string();
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
