// Test helper of the analyzer: recording files written from a part number
// and a serial number (the file header, then sample packets), and foreign or
// truncated files, in a folder removed with the object.
#pragma once

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/filesystem.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {

class RecordingFolder {
 public:
  RecordingFolder() : mPath(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qmrec-%%%%%%")) {
    boost::filesystem::create_directories(mPath);
  }
  ~RecordingFolder() {
    boost::system::error_code lError;
    boost::filesystem::remove_all(mPath, lError);
  }
  RecordingFolder(const RecordingFolder&) = delete;
  RecordingFolder& operator=(const RecordingFolder&) = delete;

  std::wstring path(const std::string& pName) const { return (mPath / pName).wstring(); }
  std::wstring folder() const { return mPath.wstring(); }
  // A folder below this one, made when missing.
  std::wstring subfolder(const std::string& pName) const {
    boost::filesystem::create_directories(mPath / pName);
    return (mPath / pName).wstring();
  }

  // A version 4 recording of pPackets packets (a slow ramp on X).
  std::wstring recording(const std::string& pName, const std::string& pPartNumber,
                         const std::string& pSerial = "QM0000042", unsigned pPackets = 8192,
                         const std::string& pVersion = "V3.2") const {
    PennixFileAcquisitionHeader lHeader;
    lHeader.setVersion(4);
    lHeader.setHeaderWrapper(fixtures::wrapper(pPartNumber, pVersion, pSerial));
    std::uint32_t lSize = 0;
    const std::uint8_t* lImage = lHeader.createHeader(lSize);
    std::vector<unsigned char> lBytes(lImage, lImage + lSize);
    for (unsigned i = 0; i < pPackets; ++i) {
      const std::vector<unsigned char> lPacket = fixtures::packet(2048 + (i % 64), 2048, 2048 + 100);
      lBytes.insert(lBytes.end(), lPacket.begin(), lPacket.end());
    }
    return file(pName, lBytes);
  }

  std::wstring file(const std::string& pName, const std::vector<unsigned char>& pBytes) const {
    std::ofstream lFile((mPath / pName).string(), std::ios::binary);
    lFile.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    return path(pName);
  }

  // A recording of the old "0.2" kind: a raw stream without device records.
  std::wstring legacy(const std::string& pName) const {
    std::vector<unsigned char> lBytes(400, 0x11);
    lBytes[0] = '0';
    lBytes[1] = '.';
    lBytes[2] = '2';
    lBytes[3] = 0;
    return file(pName, lBytes);
  }

 private:
  boost::filesystem::path mPath;
};

}  // namespace apptest
