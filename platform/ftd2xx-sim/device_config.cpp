/*
 * Turns the INI text that describes simulated devices into one DeviceConfig per section.
 * parseDeviceConfigs reads the text into a property tree and hands each section to parseSection,
 * which starts from defaults, overrides them key by key through the small value parsers and then
 * checks the result as a whole. The parsers report bad input by throwing. parseDeviceConfigs
 * catches this per section and adds a message to the caller's error list, so one bad section does
 * not cost the others.
 */
#include "device_config.h"

#include "sim_bootloader.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cctype>
#include <cstdio>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace qmsim {
namespace {

// The number counts from 1 and is padded to five digits: "QMS" with index 0 gives "QMS00001".
std::string defaultSerial(const char* pPrefix, std::size_t pIndex) {
  char lText[32];
  std::snprintf(lText, sizeof(lText), "%s%05zu", pPrefix, pIndex + 1);
  return lText;
}

AxisSignal parseSignal(const std::string& pText) {
  std::istringstream lStream(pText);
  // The classic locale makes "." the decimal point whatever the program's global locale is.
  lStream.imbue(std::locale::classic());
  AxisSignal lSignal;
  if (!(lStream >> lSignal.mFrequency >> lSignal.mAmplitude >> lSignal.mOffset))
    throw std::runtime_error("expected \"<frequency Hz> <amplitude m/s2> <offset m/s2>\", got \"" + pText + "\"");
  std::string lRest;
  // The three numbers must be the whole text. "80 5 0" passes, while "80 5" and "80 5 0 1" throw.
  if (lStream >> lRest) throw std::runtime_error("trailing text in \"" + pText + "\"");
  return lSignal;
}

// Blanks and tabs may stand anywhere between the digits, as they are dropped before the digits are
// paired.
std::array<std::uint8_t, 16> parseCalibration(const std::string& pText) {
  std::string lDigits;
  for (char c : pText) {
    if (c == ' ' || c == '\t') continue;
    // The cast is needed because isxdigit is undefined for negative char values, which non-ASCII
    // text can produce.
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::runtime_error("calibration: not hex: " + pText);
    lDigits += c;
  }
  if (lDigits.size() != 32) throw std::runtime_error("calibration: 16 bytes (32 hex digits) expected: " + pText);
  std::array<std::uint8_t, 16> lBytes{};
  // Each pair of digits makes one byte, in the order written: a text starting with "0A 1f" gives
  // 10 and then 31. The length check above guarantees all 16 pairs.
  for (std::size_t i = 0; i < 16; ++i) lBytes[i] = static_cast<std::uint8_t>(std::stoul(lDigits.substr(2 * i, 2), nullptr, 16));
  return lBytes;
}

// The names are matched exactly, so case and blanks count. An unknown name is an error and does
// not fall back to Fault::None.
Fault parseFault(const std::string& pText) {
  if (pText == "none") return Fault::None;
  if (pText == "silent") return Fault::Silent;
  if (pText == "wrong_echo") return Fault::WrongEcho;
  if (pText == "short_record") return Fault::ShortRecord;
  if (pText == "busy") return Fault::Busy;
  if (pText == "garbage_every_ms") return Fault::GarbageEveryMs;
  if (pText == "stop_after_ms") return Fault::StopAfterMs;
  if (pText == "refuse") return Fault::Refuse;
  if (pText == "close_mid_read") return Fault::CloseMidRead;
  throw std::runtime_error("unknown fault \"" + pText + "\"");
}

// "+z -z +x ...": the direction that points up in each attitude.
std::vector<std::array<double, 3>> parseAttitudes(const std::string& pText) {
  std::istringstream lStream(pText);
  std::vector<std::array<double, 3>> lResult;
  std::string lWord;
  while (lStream >> lWord) {
    // A word is a sign and one of the letters x, y, z. The length is tested first, so both
    // characters exist when they are read.
    if (lWord.size() != 2 || (lWord[0] != '+' && lWord[0] != '-') || lWord[1] < 'x' || lWord[1] > 'z')
      throw std::runtime_error("attitudes: expected +x -x +y -y +z -z, got \"" + lWord + "\"");
    std::array<double, 3> lDirection{{0, 0, 0}};
    // The letter's distance from 'x' is the axis index. "-z" sets index 2 to -1 and gives the
    // direction (0, 0, -1).
    lDirection[static_cast<std::size_t>(lWord[1] - 'x')] = lWord[0] == '+' ? 1.0 : -1.0;
    lResult.push_back(lDirection);
  }
  if (lResult.empty()) throw std::runtime_error("attitudes: none given");
  return lResult;
}

// Reads exactly N numbers separated by white space. Fewer, or anything after them, throws with the
// key's name in the message.
template <std::size_t N>
std::array<double, N> parseNumbers(const std::string& pKey, const std::string& pText) {
  std::istringstream lStream(pText);
  lStream.imbue(std::locale::classic());
  std::array<double, N> lValues{};
  for (double& lValue : lValues)
    if (!(lStream >> lValue)) throw std::runtime_error(pKey + ": " + std::to_string(N) + " numbers expected: " + pText);
  std::string lRest;
  if (lStream >> lRest) throw std::runtime_error(pKey + ": trailing text in \"" + pText + "\"");
  return lValues;
}

double parseNumber(const std::string& pKey, const std::string& pText) {
  std::istringstream lStream(pText);
  lStream.imbue(std::locale::classic());
  double lValue = 0.0;
  std::string lRest;
  // The second read has to fail: if it finds a word, there is text behind the number, as in "12
  // ms".
  if (!(lStream >> lValue) || (lStream >> lRest)) throw std::runtime_error(pKey + ": not a number: " + pText);
  return lValue;
}

// pIndex only feeds the default serial numbers. Checks on the finished values come after the loop,
// so they also cover defaults and do not depend on the order of the keys.
DeviceConfig parseSection(const std::string& pName, const boost::property_tree::ptree& pKeys, std::size_t pIndex) {
  DeviceConfig lConfig;
  lConfig.mSection = pName;
  lConfig.mFtdiSerial = defaultSerial("QMS", pIndex);
  // A sensor's serial number has the form "KV-S-" and six characters.
  lConfig.mSerialNumber = defaultSerial("KV-S-S", pIndex);
  lConfig.mSignals[0] = AxisSignal{80.0, 5.0, 0.0};
  lConfig.mSignals[1] = AxisSignal{160.0, 2.0, 0.0};
  lConfig.mSignals[2] = AxisSignal{0.0, 0.0, 9.80665};
  // The default of fault_ms depends on the fault, which may come later in the section, so the loop
  // only notes whether the key was given.
  bool lFaultMsGiven = false;
  std::ostringstream lCanonical;
  lCanonical << '[' << pName << ']';
  for (const auto& lEntry : pKeys) {
    const std::string& lKey = lEntry.first;
    std::string lValue = lEntry.second.get_value<std::string>();
    // Blanks at the ends survive only inside double quotes.
    if (lValue.size() >= 2 && lValue.front() == '"' && lValue.back() == '"') lValue = lValue.substr(1, lValue.size() - 2);
    // The canonical text holds the section name and the given keys in file order, with outer
    // quotes removed. Section "one" with noise = "0.5" gives "[one]" and, on the next line,
    // "noise=0.5". Defaulted values do not appear in it.
    lCanonical << '\n' << lKey << '=' << lValue;
    if (lKey == "model") lConfig.mModel = lValue;
    else if (lKey == "transport") lConfig.mTransport = lValue;
    else if (lKey == "ftdi_serial") lConfig.mFtdiSerial = lValue;
    else if (lKey == "description") lConfig.mDescription = lValue;
    else if (lKey == "firmware_part_number") lConfig.mFirmwarePartNumber = lValue;
    else if (lKey == "serial_number") lConfig.mSerialNumber = lValue;
    else if (lKey == "version") lConfig.mVersion = lValue;
    else if (lKey == "hw_part_number") lConfig.mHWPartNumber = lValue;
    else if (lKey == "sample_rate") lConfig.mSampleRate = parseNumber(lKey, lValue);
    else if (lKey == "line_rate") {
      const double lRate = parseNumber(lKey, lValue);
      // Comparing doubles exactly is fine here, as both rates are whole numbers that a double
      // holds without rounding.
      if (lRate != 921600.0 && lRate != 460800.0) throw std::runtime_error("line_rate must be 921600 or 460800");
      lConfig.mLineRate = static_cast<std::uint32_t>(lRate);
    } else if (lKey == "calibration") lConfig.mCalibration = parseCalibration(lValue);
    else if (lKey == "signal_x") lConfig.mSignals[0] = parseSignal(lValue);
    else if (lKey == "signal_y") lConfig.mSignals[1] = parseSignal(lValue);
    else if (lKey == "signal_z") lConfig.mSignals[2] = parseSignal(lValue);
    else if (lKey == "attitudes") lConfig.mAttitudes = parseAttitudes(lValue);
    else if (lKey == "attitude_hold_ms" || lKey == "attitude_move_ms" || lKey == "kw_mismatch") {
      const double lNumber = parseNumber(lKey, lValue);
      // The range is checked before the cast below, because converting a negative or too large
      // double to unsigned is undefined. Fractions are cut off, so 2.7 becomes 2.
      if (lNumber < 0.0 || lNumber > 1e7) throw std::runtime_error(lKey + " out of range");
      unsigned& rTarget = lKey == "attitude_hold_ms"   ? lConfig.mAttitudeHoldMs
                          : lKey == "attitude_move_ms" ? lConfig.mAttitudeMoveMs
                                                       : lConfig.mKwMismatch;
      rTarget = static_cast<unsigned>(lNumber);
    } else if (lKey == "sensor_matrix") lConfig.mSensorMatrix = parseNumbers<9>(lKey, lValue);
    else if (lKey == "sensor_offset") lConfig.mSensorOffset = parseNumbers<3>(lKey, lValue);
    else if (lKey == "noise") {
      lConfig.mNoise = parseNumber(lKey, lValue);
      if (lConfig.mNoise < 0.0) throw std::runtime_error("noise must not be negative");
    }
    else if (lKey == "fault") lConfig.mFault = parseFault(lValue);
    else if (lKey == "bootloader") {
      // Parsed here only to reject a bad option together with its section. The result is dropped
      // and the text itself is kept.
      parseBootLoaderConfig(lValue);  // throws for a bad option
      lConfig.mBootLoader = lValue;
    }
    else if (lKey == "address") lConfig.mAddress = lValue;
    else if (lKey == "mac") lConfig.mMac = lValue;
    else if (lKey == "tcp_port" || lKey == "discovery_port") {
      const double lPort = parseNumber(lKey, lValue);
      // The last comparison refuses fractions: 5000.5 becomes 5000 and no longer matches. The
      // range tests stand before it, so the cast to int only sees values that fit.
      if (lPort < 1.0 || lPort > 65535.0 || lPort != static_cast<double>(static_cast<int>(lPort)))
        throw std::runtime_error(lKey + " must be a port number");
      (lKey == "tcp_port" ? lConfig.mTcpPort : lConfig.mDiscoveryPort) = static_cast<std::uint16_t>(lPort);
    }
    else if (lKey == "fault_ms") {
      const double lMs = parseNumber(lKey, lValue);
      if (lMs < 1.0) throw std::runtime_error("fault_ms must be at least 1");
      lConfig.mFaultMs = static_cast<unsigned>(lMs);
      lFaultMsGiven = true;
    } else
      throw std::runtime_error("unknown key \"" + lKey + "\"");
  }
  // Applies only when attitudes are given: one step of hold and move must take some time. Either
  // of the two may be 0 on its own.
  if (!lConfig.mAttitudes.empty() && lConfig.mAttitudeHoldMs + lConfig.mAttitudeMoveMs == 0)
    throw std::runtime_error("attitude_hold_ms and attitude_move_ms must not both be 0");
  if (lConfig.mSampleRate <= 0.0 || lConfig.mSampleRate > 100000.0)
    throw std::runtime_error("sample_rate must lie in (0, 100000]");
  if (lConfig.mTransport != "usb" && lConfig.mTransport != "tcp") throw std::runtime_error("transport \"" + lConfig.mTransport + "\" is not simulated");
  // D2XX device info has 16 characters for the serial number and 64 for the description, each
  // including the terminator. That leaves 15 and 63.
  if (lConfig.mFtdiSerial.empty() || lConfig.mFtdiSerial.size() > 15)
    throw std::runtime_error("ftdi_serial must have 1 to 15 characters");
  if (lConfig.mDescription.size() > 63) throw std::runtime_error("description must have at most 63 characters");
  // Without the key, stop_after_ms gets 1000 and any other fault 100. A given fault_ms is kept as
  // it is.
  if (!lFaultMsGiven) lConfig.mFaultMs = lConfig.mFault == Fault::StopAfterMs ? 1000 : 100;
  lConfig.mCanonical = lCanonical.str();
  return lConfig;
}

}  // namespace

// Does not throw for bad device text. Messages are appended to rErrors, and the sections that
// could be read are returned in file order.
std::vector<DeviceConfig> parseDeviceConfigs(const std::string& pText, std::vector<std::string>& rErrors) {
  std::vector<DeviceConfig> lConfigs;
  boost::property_tree::ptree lTree;
  try {
    std::istringstream lStream(pText);
    // A failure here concerns the whole text, so no device is returned. The INI parser also treats
    // a repeated section or a key repeated within a section as such a failure.
    boost::property_tree::ini_parser::read_ini(lStream, lTree);
  } catch (const std::exception& e) {
    rErrors.push_back(std::string("cannot parse the device file: ") + e.what());
    return lConfigs;
  }
  std::size_t lIndex = 0;
  for (const auto& lSection : lTree) {
    // In the tree a key outside any section is a node with data and no children, while a section
    // has its keys as children. Such a key is reported and takes no index.
    if (lSection.second.empty() && !lSection.second.data().empty()) {
      rErrors.push_back("key \"" + lSection.first + "\" outside a section is ignored");
      continue;
    }
    try {
      lConfigs.push_back(parseSection(lSection.first, lSection.second, lIndex));
    } catch (const std::exception& e) {
      rErrors.push_back("section [" + lSection.first + "]: " + e.what());
    }
    // A section that failed still uses up its index, so the default serials of later ones do not
    // shift. If the first of two sections is bad, the second still gets "QMS00002".
    ++lIndex;
  }
  return lConfigs;
}

}  // namespace qmsim
