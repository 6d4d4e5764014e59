// Writes the seed corpora of the fuzz targets, from the tests' fixtures:
// write_fuzz_seeds <folder> makes <folder>/<target>/seed-<n> for each.
#include "analyzer/tests/language_texts.h"
#include "fuzz/fuzz_target.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "rizazureva/testsupport/support_network.h"
#include "rizazureva/testsupport/usbkite_support.h"

#include <boost/filesystem.hpp>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

// Makes the target's folder, with any missing parents, and names each seed by its index, so the
// first is seed-0. A file of the same name is overwritten, but seeds with higher numbers from an
// earlier run stay in the folder, which matters when a target gets fewer seeds than before.
void writeSeeds(const fs::path& pFolder, const std::string& pTarget, const std::vector<fuzz::Bytes>& pSeeds) {
  const fs::path lFolder = pFolder / pTarget;
  fs::create_directories(lFolder);
  for (std::size_t i = 0; i < pSeeds.size(); ++i) {
    // Binary mode keeps line feed bytes as they are on systems that translate line ends. The
    // length goes to write, so zero bytes inside a seed do not end it.
    std::ofstream lFile((lFolder / ("seed-" + std::to_string(i))).string(), std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pSeeds[i].data()), static_cast<std::streamsize>(pSeeds[i].size()));
  }
}

// Takes the text by its length, zero bytes included, so a text with zeros must arrive as a
// std::string that already holds them.
fuzz::Bytes bytes(const std::string& pText) { return fuzz::Bytes(pText.begin(), pText.end()); }

// The reads of an enumeration of three simulated USBKites with these part
// numbers as they answered, dealt into frames as fuzz_usbkite_enumeration
// reads them; empty unless the enumeration found all three.
fuzz::Bytes recordedEnumeration(const std::vector<const char*>& pPartNumbers) {
  // Section i carries the serial by which the script is fetched below, so the devices and the
  // recording agree on which converter is which. pPartNumbers needs at least
  // sEnumerationConverters entries, as it is indexed without a check.
  std::vector<std::string> lSections;
  for (std::size_t i = 0; i < fuzz::sEnumerationConverters; ++i)
    lSections.push_back(std::string("model = usbkite\nftdi_serial = ") + fuzz::sEnumerationSerials[i] +
                        "\nfirmware_part_number = " + pPartNumbers[i] + "\nserial_number = KV-K-" +
                        std::to_string(i + 1));
  // Both objects are declared before the recording and so outlive it: the enumeration needs the
  // devices to answer it until the scripts are taken.
  ftdisim::SimDevices lDevices(lSections);
  ftdisim::FakeTime lTime;
  std::vector<std::vector<fuzz::Bytes>> lScripts;
  {
    // The scope ends the recording once the scripts are in lScripts, before the frames are built
    // from them.
    fuzz::ConverterReplies lRecording(true);
    unsigned int lCount = 0;
    try {
      USBKiteDevice::enumerateAllDeviceInfo(lCount);
    } catch (const USBKiteException&) {
      // An empty result is the sign of failure that main tests for.
      return fuzz::Bytes();
    }
    // The dealing below indexes one script for each converter, so a smaller count cannot be turned
    // into frames.
    if (lCount != fuzz::sEnumerationConverters) return fuzz::Bytes();
    for (const char* lSerial : fuzz::sEnumerationSerials) lScripts.push_back(lRecording.script(lSerial));
  }
  std::vector<fuzz::Bytes> lFrames;
  for (std::size_t k = 0; k < fuzz::sEnumerationMaxFrames; ++k) {
    // Frame k belongs to converter k % 3 and is that converter's read k / 3, the inverse of the
    // deal in fuzz_usbkite_enumeration: frame 4 is the second read of the second converter. Reads
    // that would need a frame past sEnumerationMaxFrames are left out.
    const std::vector<fuzz::Bytes>& rScript = lScripts[k % fuzz::sEnumerationConverters];
    const std::size_t lRead = k / fuzz::sEnumerationConverters;
    // A converter whose script has ended gets an empty frame. It holds the place, so that later
    // frames still fall to the right converter; at the end there is nothing left to keep in step,
    // and the empty frames are dropped.
    lFrames.push_back(lRead < rScript.size() ? rScript[lRead] : fuzz::Bytes());
  }
  while (!lFrames.empty() && lFrames.back().empty()) lFrames.pop_back();
  // The 1 is the width of the length before each frame and must equal the width that
  // fuzz_usbkite_enumeration gives to splitFrames.
  return fuzz::joinFrames(lFrames, 1);
}

// The control byte of an extractor input and its stream.
fuzz::Bytes controlled(std::uint8_t pControl, const fuzz::Bytes& pStream) {
  // The stream follows unchanged, so an empty stream gives the control byte alone.
  fuzz::Bytes lInput(1, pControl);
  lInput.insert(lInput.end(), pStream.begin(), pStream.end());
  return lInput;
}

}  // namespace

// Writes the corpora one target after the other and returns at the first failure it tests for,
// leaving the seeds already written. The exit status is 2 for a wrong call, 1 for a seed that
// cannot be made and 0 at the end.
int main(int pArgc, char** pArgv) {
  if (pArgc != 2) {
    std::cerr << "usage: write_fuzz_seeds <folder>\n";
    return 2;
  }
  kvo::sDebugLevel = 0;
  const fs::path lFolder = fs::absolute(pArgv[1]);
  // One generator with a fixed start value serves the random seeds in program order. A draw added
  // or moved here changes the bytes of the seeds made after it.
  fuzz::Mutator lRandom(0x5EED0F00u);

  for (const char* lName : {"fuzz_extract_pre21", "fuzz_extract_post30", "fuzz_extract_post40"}) {
    // Only the first of the three targets gets marked streams, and the same flag goes to the short
    // stream below, so that both streams of a target have one form.
    const bool lMarked = std::string(lName) == "fuzz_extract_pre21";
    const fuzz::Bytes lStream = fuzz::stream(120, lMarked, lRandom);
    // Joined two bytes into a packet, with a lost byte in the middle.
    fuzz::Bytes lLate(lStream.begin() + 2, lStream.end());
    // The first two bytes are already gone, so index 201 here is byte 203 of lStream. The stream
    // must be longer than that for the erase to be valid.
    lLate.erase(lLate.begin() + 201);
    writeSeeds(lFolder, lName,
               {controlled(0x00, lStream), controlled(0x07, lLate), controlled(0x83, fuzz::stream(12, lMarked, lRandom))});
  }

  // The third recording has an empty stream, so the corpus also covers a recording without
  // samples.
  writeSeeds(lFolder, "fuzz_recording",
             {fuzz::recording(4, fuzz::stream(200, false, lRandom)), fuzz::recording(3, fuzz::stream(30, false, lRandom)),
              fuzz::recording(4, fuzz::Bytes())});

  // savedSettings writes the file itself, so this target goes round writeSeeds: the folder must be
  // made first, and the name follows the same seed-0 pattern. An empty return means that nothing
  // usable was saved.
  const fs::path lSettings = lFolder / "fuzz_settings";
  fs::create_directories(lSettings);
  if (fuzz::savedSettings((lSettings / "seed-0").string()).empty()) {
    std::cerr << "write_fuzz_seeds: cannot save the settings seed\n";
    return 1;
  }

  std::vector<fuzz::Bytes> lImages;
  for (int lImage = 0; lImage < 3; ++lImage) {
    std::string lText;
    // Image 1 ends its lines with CR LF and the others with LF alone, so both line ends are in the
    // corpus.
    for (std::size_t i = 0; i < 6; ++i) lText += fuzz::hexRecord(lRandom) + (lImage == 1 ? "\r\n" : "\n");
    // The end-of-file record of Intel HEX: no data, address 0, type 01 and the checksum FF, which
    // brings the sum of the bytes to 0x100, zero in its low byte. The other two images stop
    // without this line.
    if (lImage == 2) lText += ":00000001FF\n";
    lImages.push_back(bytes(lText));
  }
  writeSeeds(lFolder, "fuzz_hex", lImages);

  const std::string lMac = "\x00\x20\x4A\x01\x02\x03";
  writeSeeds(lFolder, "fuzz_discovery",
             {fuzz::joinFrames({bytes(nettest::moduleReply(lMac)), bytes(nettest::moduleReply("ABCDEF", 12)),
                                bytes(nettest::moduleReply(lMac, 3)), bytes(nettest::moduleReply("abcdef").substr(0, 29))},
                               1)});

  // The target finds the three records at offsets 2, 24 and 280, the last ending at 296. A reply
  // of 200 bytes therefore breaks off inside the second record, with 176 of its 256 bytes, and
  // must be refused.
  fuzz::Bytes lShort = fuzz::identificationReply();
  lShort.resize(200);
  writeSeeds(lFolder, "fuzz_tcpidentification", {fuzz::identificationReply(), lShort});

  std::vector<fuzz::Bytes> lReplies;
  // One seed for each known part number, since the target accepts a reply only with one of these
  // and random bytes would hardly hit them.
  for (const usbkite::FirmwarePartNumber& rPart : usbkite::sFirmwarePartNumbers) {
    fuzz::Bytes lReply(DeviceEntry::sReplySize, 0);
    fuzz::setReplyIdentity(lReply, rPart.mText);
    // These 16 bytes are the ones fuzz_usbkite_reply compares with deviceId. They begin right
    // after the part number at 15 to 22, so filling them leaves the identity intact.
    for (std::size_t i = 23; i < 39; ++i) lReply[i] = lRandom.byte();
    lReplies.push_back(lReply);
  }
  writeSeeds(lFolder, "fuzz_usbkite_reply", lReplies);

  // No network device answers during the enumerations (the program's own
  // loopback port), and the query does not wait.
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "0", 1);
  // The recordings below need the simulated driver, so without it the program gives up here; the
  // corpora above are already on disk.
  if (!D2XX_DLL::getInstance().isLoaded()) {
    std::cerr << "write_fuzz_seeds: the simulated driver is not loaded\n";
    return 1;
  }
  // The driver stays loaded after the layer lets it go at exit, so that the
  // leak check there still reaches the simulated devices' state.
  ::dlopen("libftd2xx.so", RTLD_NOW | RTLD_NOLOAD);
  std::vector<fuzz::Bytes> lEnumerations;
  // The two rounds take part numbers 0 to 2 and 3 to 5, so the table must hold at least six, and
  // the step of 3 must stay equal to the number of converters.
  for (std::size_t lFirst = 0; lFirst < 6; lFirst += 3) {
    std::vector<const char*> lParts;
    for (std::size_t i = 0; i < fuzz::sEnumerationConverters; ++i)
      lParts.push_back(usbkite::sFirmwarePartNumbers[lFirst + i].mText);
    lEnumerations.push_back(recordedEnumeration(lParts));
    if (lEnumerations.back().empty()) {
      std::cerr << "write_fuzz_seeds: cannot record the USBKite enumeration\n";
      return 1;
    }
  }
  writeSeeds(lFolder, "fuzz_usbkite_enumeration", lEnumerations);

  std::vector<fuzz::Bytes> lReads;
  // Four reads in one seed take the stream target through each way of fetching: all samples, half,
  // one more than held, then all again. The read of no packets tests an empty frame, and the long
  // ones need the two-byte length.
  for (std::size_t lPackets : {100, 7, 0, 300}) lReads.push_back(fuzz::stream(lPackets, false, lRandom));
  writeSeeds(lFolder, "fuzz_usbkite_stream", {fuzz::joinFrames(lReads, 2)});

  std::vector<fuzz::Bytes> lLanguageTexts;
  for (const language_test::LanguageText& rText : language_test::languageTexts())
    lLanguageTexts.push_back(bytes(rText.mText));
  writeSeeds(lFolder, "fuzz_language", lLanguageTexts);

  // Sample streams of the preview, the first byte choosing the version.
  writeSeeds(lFolder, "fuzz_strippreview",
             {controlled(0x01, fuzz::stream(300, false, lRandom)), controlled(0x00, fuzz::stream(40, false, lRandom))});

  // The hand-written records of the setup tests: an Axes page with its
  // trigger, an FFT page with one spectrum in "m/s²".
  const std::string lArchive =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n";
  // A Boost XML archive is read in the order it was written, so elements cannot be moved. A px
  // with class_id -1 is a null pointer, here the filter, the oscilloscope setting and the tracks.
  // The object_id values number the tracked objects in order of appearance.
  const std::string lAxes =
      lArchive +
      "<SensorDeviceCount>1</SensorDeviceCount>\n"
      "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"0\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
      "<Trigger class_id=\"13\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"14\" tracking_level=\"1\" version=\"1\" object_id=\"_1\">\n"
      "<Mode class_id=\"15\" tracking_level=\"0\" version=\"0\"><name>NONE</name><value>0</value></Mode>\n"
      "<Level>1.25</Level><LevelUnit>0</LevelUnit><Delay>500</Delay><DelayUnit>1</DelayUnit><Slope>0</Slope>"
      "<StopTime>0</StopTime>\n</px>\n</Trigger>\n"
      "<IIRUnit class_id=\"16\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></IIRUnit>\n"
      "</px>\n</SignalWrapper>\n"
      "<ViewWrapper class_id=\"18\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"7\" tracking_level=\"1\" version=\"0\" object_id=\"_2\">\n"
      "<ViewWrapper class_id=\"19\" tracking_level=\"0\" version=\"0\"><Id>Axes(KV-S-FIX001 - old)</Id></ViewWrapper>\n"
      "<OscilloscopeSetting class_id=\"20\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px>"
      "</OscilloscopeSetting>\n"
      "<Tracks class_id=\"22\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></Tracks>\n"
      "</px>\n</ViewWrapper>\n</boost_serialization>\n";
  // The class attributes stand at the first use of a class, which is why mFFT1 and mFFT2 have
  // none. The count of 1 in the inner Spectrums must match its single item. The superscript two is
  // written as its two UTF-8 bytes.
  const std::string lFft =
      lArchive +
      "<SensorDeviceCount>1</SensorDeviceCount>\n"
      "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"3\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
      "<SignalWrapper class_id=\"13\" tracking_level=\"0\" version=\"0\"><SignalType class_id=\"14\" "
      "tracking_level=\"0\" version=\"0\"><name>FFTACCELERATION</name><value>3</value></SignalType></SignalWrapper>\n"
      "<mFFT0 class_id=\"15\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></mFFT0>\n"
      "<mFFT1><px class_id=\"-1\"></px></mFFT1>\n<mFFT2><px class_id=\"-1\"></px></mFFT2>\n</px>\n</SignalWrapper>\n"
      "<ViewWrapper class_id=\"17\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"8\" tracking_level=\"1\" version=\"0\" object_id=\"_1\">\n"
      "<ViewWrapper class_id=\"18\" tracking_level=\"0\" version=\"0\"><Id>x(KV-S-FIX001)</Id></ViewWrapper>\n"
      "<SpectrumViewSettings class_id=\"19\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px>"
      "</SpectrumViewSettings>\n"
      "<Spectrums class_id=\"21\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"22\" tracking_level=\"1\" version=\"0\" object_id=\"_2\">\n"
      "<SelectedSpectrumId>Acceleration X</SelectedSpectrumId>\n"
      "<Spectrums class_id=\"23\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>\n"
      "<item class_id=\"24\" tracking_level=\"0\" version=\"0\"><first>Acceleration X</first>\n"
      "<second class_id=\"25\" tracking_level=\"0\" version=\"1\">\n"
      "<px class_id=\"26\" tracking_level=\"1\" version=\"2\" object_id=\"_3\">\n"
      "<Identification class_id=\"27\" tracking_level=\"0\" version=\"0\"><Id>Acceleration X</Id></Identification>\n"
      "<DrawColor class_id=\"28\" tracking_level=\"0\" version=\"0\"><mName>GREEN</mName><mRed>0</mRed>"
      "<mGreen>1</mGreen><mBlue>0</mBlue><mAlpha>1</mAlpha></DrawColor>\n"
      "<YScale>1</YScale><DrawStyle>1</DrawStyle>"
      "<DrawMode class_id=\"29\" tracking_level=\"0\" version=\"0\"><name>LINE</name><value>0</value></DrawMode>\n"
      "<DrawWidth>2</DrawWidth><Visible>1</Visible><MeasureUnit>m/s\xC2\xB2</MeasureUnit>\n"
      "<Peaks class_id=\"30\" tracking_level=\"0\" version=\"0\"><count>0</count><item_version>1</item_version>"
      "</Peaks>\n<TargetMeasureUnit>m/s\xC2\xB2</TargetMeasureUnit>\n"
      "</px>\n</second>\n</item>\n</Spectrums>\n</px>\n</Spectrums>\n</px>\n</ViewWrapper>\n"
      "</boost_serialization>\n";
  // The third text has a device count of zero and nothing after it, the shortest of the setup
  // records.
  writeSeeds(lFolder, "fuzz_setup", {bytes(lAxes), bytes(lFft), bytes(lArchive + "<SensorDeviceCount>0</SensorDeviceCount>\n</boost_serialization>\n")});

  // Hot-spot texts as stored (no archive end) and completed.
  const std::string lHotSpot =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"9\">\n"
      "<pHotSpot class_id=\"0\" tracking_level=\"0\" version=\"0\">\n\t<mMin class_id=\"1\" tracking_level=\"0\" "
      "version=\"0\">\n\t\t<x>10</x>\n\t\t<y>20</y>\n\t</mMin>\n\t<mMax>\n\t\t<x>110</x>\n\t\t<y>80</y>\n\t</mMax>\n"
      "</pHotSpot>\n";
  writeSeeds(lFolder, "fuzz_hotspot", {bytes(lHotSpot), bytes(lHotSpot + "</boost_serialization>\n")});

  // The first bytes of a 37 x 23 picture in each format sized from its header.
  using namespace std::string_literals;
  // The s suffix builds each string with its full length; as plain literals they would end at
  // their first zero byte. A hex escape takes every hex digit that follows, so the text right
  // after one must not begin with a digit or a letter from A to F.
  const std::string lSize37x23[] = {
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x25\0\0\0\x17\x08\x02\0\0\0"s,
      "\xff\xd8\xff\xe0\0\x04JF\xff\xc0\0\x11\x08\0\x17\0\x25\x03"s,
      "GIF89a\x25\0\x17\0\0\0\0\x21\xf9\x04\0\0\0\0\0\x2c\0\0\0\0\x25\0\x17\0\0"s,
      "BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x25\0\0\0\xe9\xff\xff\xff"s,
      "II*\0\x08\0\0\0\x02\0\0\x01\x03\0\x01\0\0\0\x25\0\0\0\x01\x01\x04\0\x01\0\0\0\x17\0\0\0"s,
      "\x0a\x05\x01\x08\0\0\0\0\x24\0\x16\0"s,
      "P6\n# made\n37 23\n255\n"s};
  std::vector<fuzz::Bytes> lPictures;
  for (const std::string& rHeader : lSize37x23) lPictures.push_back(bytes(rHeader));
  writeSeeds(lFolder, "fuzz_imagesize", lPictures);
  return 0;
}
