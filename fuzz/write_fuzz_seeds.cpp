// Writes the seed corpora of the fuzz targets, from the tests' fixtures:
// write_fuzz_seeds <folder> makes <folder>/<target>/seed-<n> for each.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "rizazureva/testsupport/support_network.h"
#include "rizazureva/testsupport/usbkite_support.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

void writeSeeds(const fs::path& pFolder, const std::string& pTarget, const std::vector<fuzz::Bytes>& pSeeds) {
  const fs::path lFolder = pFolder / pTarget;
  fs::create_directories(lFolder);
  for (std::size_t i = 0; i < pSeeds.size(); ++i) {
    std::ofstream lFile((lFolder / ("seed-" + std::to_string(i))).string(), std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pSeeds[i].data()), static_cast<std::streamsize>(pSeeds[i].size()));
  }
}

fuzz::Bytes bytes(const std::string& pText) { return fuzz::Bytes(pText.begin(), pText.end()); }

// The control byte of an extractor input and its stream.
fuzz::Bytes controlled(std::uint8_t pControl, const fuzz::Bytes& pStream) {
  fuzz::Bytes lInput(1, pControl);
  lInput.insert(lInput.end(), pStream.begin(), pStream.end());
  return lInput;
}

}  // namespace

int main(int pArgc, char** pArgv) {
  if (pArgc != 2) {
    std::cerr << "usage: write_fuzz_seeds <folder>\n";
    return 2;
  }
  kvo::sDebugLevel = 0;
  const fs::path lFolder = fs::absolute(pArgv[1]);
  fuzz::Mutator lRandom(0x5EED0F00u);

  for (const char* lName : {"fuzz_extract_pre21", "fuzz_extract_post30", "fuzz_extract_post40"}) {
    const bool lMarked = std::string(lName) == "fuzz_extract_pre21";
    const fuzz::Bytes lStream = fuzz::stream(120, lMarked, lRandom);
    // Joined two bytes into a packet, with a lost byte in the middle.
    fuzz::Bytes lLate(lStream.begin() + 2, lStream.end());
    lLate.erase(lLate.begin() + 201);
    writeSeeds(lFolder, lName,
               {controlled(0x00, lStream), controlled(0x07, lLate), controlled(0x83, fuzz::stream(12, lMarked, lRandom))});
  }

  writeSeeds(lFolder, "fuzz_recording",
             {fuzz::recording(4, fuzz::stream(200, false, lRandom)), fuzz::recording(3, fuzz::stream(30, false, lRandom)),
              fuzz::recording(4, fuzz::Bytes())});

  const fs::path lSettings = lFolder / "fuzz_settings";
  fs::create_directories(lSettings);
  if (fuzz::savedSettings((lSettings / "seed-0").string()).empty()) {
    std::cerr << "write_fuzz_seeds: cannot save the settings seed\n";
    return 1;
  }

  std::vector<fuzz::Bytes> lImages;
  for (int lImage = 0; lImage < 3; ++lImage) {
    std::string lText;
    for (std::size_t i = 0; i < 6; ++i) lText += fuzz::hexRecord(lRandom) + (lImage == 1 ? "\r\n" : "\n");
    if (lImage == 2) lText += ":00000001FF\n";
    lImages.push_back(bytes(lText));
  }
  writeSeeds(lFolder, "fuzz_hex", lImages);

  const std::string lMac = "\x00\x20\x4A\x01\x02\x03";
  writeSeeds(lFolder, "fuzz_discovery",
             {fuzz::joinFrames({bytes(nettest::moduleReply(lMac)), bytes(nettest::moduleReply("ABCDEF", 12)),
                                bytes(nettest::moduleReply(lMac, 3)), bytes(nettest::moduleReply("abcdef").substr(0, 29))},
                               1)});

  fuzz::Bytes lShort = fuzz::identificationReply();
  lShort.resize(200);
  writeSeeds(lFolder, "fuzz_tcpidentification", {fuzz::identificationReply(), lShort});

  std::vector<fuzz::Bytes> lReplies;
  for (const usbkite::FirmwarePartNumber& rPart : usbkite::sFirmwarePartNumbers) {
    fuzz::Bytes lReply(DeviceEntry::sReplySize, 0);
    fuzz::setReplyIdentity(lReply, rPart.mText);
    for (std::size_t i = 23; i < 39; ++i) lReply[i] = lRandom.byte();
    lReplies.push_back(lReply);
  }
  writeSeeds(lFolder, "fuzz_usbkite_reply", lReplies);

  std::vector<fuzz::Bytes> lReads;
  for (std::size_t lPackets : {100, 7, 0, 300}) lReads.push_back(fuzz::stream(lPackets, false, lRandom));
  writeSeeds(lFolder, "fuzz_usbkite_stream", {fuzz::joinFrames(lReads, 2)});
  return 0;
}
