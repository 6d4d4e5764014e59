/*
 * Checks how a sensor device turns its records into a usable state, without any hardware: fixtures
 * build the header, device information and calibration, and each test feeds them to one or more
 * device classes. Initialisation derives values such as the sensitivity and then decides validity
 * by the part code, so the tests look at isValid() separately from the derived values. A recording
 * reader stands in for a real one to show when a device creates it and binds itself to it. Other
 * tests cover labels, equality, start times and failed fetches, and the last group pins the
 * contents and order of the lookup tables.
 */
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/sensordevice.h"

#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Factory = std::function<SensorDevice*()>;

// Maps each class name to a function that makes a new, uninitialised device. The caller owns the
// returned pointer and puts it into a smart pointer at once. The map is built on the first call
// and shared by the tests afterwards.
const std::map<std::string, Factory>& deviceClasses() {
  static const std::map<std::string, Factory> sClasses = {
      {"Quillmeter", [] { return new Quillmeter; }},
      {"QuillmeterPA", [] { return new QuillmeterPA; }},
      {"USBTrimwell", [] { return new USBTrimwell; }},
      {"QuillmeterHiTemp", [] { return new QuillmeterHiTemp; }},
      {"QuillmeterTCPIP", [] { return new QuillmeterTCPIP; }},
      {"FilePennix", [] { return new FilePennix; }},
  };
  return sClasses;
}

// Classes that accept each code carrying rules (FilePennix: its sample-rate
// groups, with a version text that group B accepts).
struct AcceptCase {
  // All entries are exactly 8 characters long and are read with that length, which keeps the NUL
  // at the end of "7386420\0" as part of the code.
  const char* mPartNumber;
  std::vector<std::string> mAcceptedBy;
};

const AcceptCase kAcceptCases[] = {
    {"73864097", {"Quillmeter", "USBTrimwell", "QuillmeterTCPIP", "FilePennix"}},
    {"73864115", {"Quillmeter", "QuillmeterTCPIP", "FilePennix"}},
    {"73866911", {"Quillmeter", "QuillmeterTCPIP", "FilePennix"}},
    {"62795171", {"FilePennix"}},
    {"62795194", {"FilePennix"}},
    {"73864130", {"USBTrimwell", "QuillmeterTCPIP"}},
    {"73864143", {"QuillmeterPA", "QuillmeterTCPIP", "FilePennix"}},
    {"73864126", {"QuillmeterPA", "USBTrimwell", "QuillmeterTCPIP", "FilePennix"}},
    {"73864168", {"QuillmeterPA", "QuillmeterTCPIP", "FilePennix"}},
    {"73864154", {"QuillmeterHiTemp"}},
    {"73864209", {"Quillmeter", "QuillmeterPA", "QuillmeterTCPIP", "FilePennix"}},
    {"73864185", {"Quillmeter", "QuillmeterPA", "USBTrimwell", "QuillmeterTCPIP", "FilePennix"}},
    {"73864192", {"Quillmeter", "QuillmeterPA", "QuillmeterTCPIP", "FilePennix"}},
    // Defined codes without rules, and near misses.
    {"62718350", {}},
    {"62718387", {}},
    {"KV-S-351", {}},
    {"7386420\0", {}},
};

// A reader that records its bindings.
class BindingReader : public DeviceReader {
 public:
  // The sensitivity is copied at the moment of binding, so a test can tell whether the device
  // bound the reader before or after working out its values.
  bool setSensorDevice(SensorDevice* pDevice) override {
    ++mBindCount;
    mDevice = pDevice;
    mSensitivity = pDevice->getSensitivity();
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override { return false; }
  bool close() override { return true; }
  bool reset() override { return false; }
  // Reads nothing: the stop flag is set first, and the function ends once it is past the start
  // barrier.
  void dataReaderThread() override {
    setStopping(true);
    waitStartBarrier();
  }

  int mBindCount = 0;
  SensorDevice* mDevice = nullptr;
  float mSensitivity = 0.0f;
};

class ReaderQuillmeter : public Quillmeter {
 public:
  int mCreated = 0;

 protected:
  // Counts the calls, so that a second creation shows up even if the new reader behaved just like
  // the first.
  boost::shared_ptr<DeviceReader> createDeviceReader() override {
    ++mCreated;
    return boost::shared_ptr<DeviceReader>(new BindingReader);
  }
};

}  // namespace

// Tries every listed code on every class, so a wrongly accepted code fails the test just as a
// wrongly refused one does.
TEST(SensorDevice, EachClassAcceptsItsPartCodesOnly) {
  for (const AcceptCase& c : kAcceptCases) {
    for (const auto& lClass : deviceClasses()) {
      const bool lExpected =
          std::find(c.mAcceptedBy.begin(), c.mAcceptedBy.end(), lClass.first) != c.mAcceptedBy.end();
      std::unique_ptr<SensorDevice> lDevice(lClass.second());
      // The version text is given because FilePennix looks at it as well as at the code; with
      // another text some of the expected results might not hold.
      lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(std::string(c.mPartNumber, 8), "V3.2"));
      EXPECT_EQ(lDevice->isValid(), lExpected) << lClass.first << " with " << c.mPartNumber;
    }
  }
}

TEST(SensorDevice, FirstClassInScanOrderThatAcceptsWins) {
  // Class sets overlap: 73864185 is accepted by Quillmeter, QuillmeterPA and
  // USBTrimwell; a scan that tries them in turn keeps the first valid one.
  const std::vector<std::string> lScanOrder = {"Quillmeter", "QuillmeterPA", "USBTrimwell", "QuillmeterHiTemp"};
  struct Case {
    const char* mPartNumber;
    const char* mWinner;
  } const kCases[] = {{"73864185", "Quillmeter"}, {"73864126", "QuillmeterPA"}, {"73864130", "USBTrimwell"},
                      {"73864154", "QuillmeterHiTemp"}, {"62795171", ""}};
  for (const Case& c : kCases) {
    std::string lWinner;
    for (const std::string& lClass : lScanOrder) {
      std::unique_ptr<SensorDevice> lDevice(deviceClasses().at(lClass)());
      lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(c.mPartNumber));
      if (lDevice->isValid()) {
        lWinner = lClass;
        break;
      }
    }
    EXPECT_EQ(lWinner, c.mWinner) << c.mPartNumber;
  }
}

// The text fields are not all treated alike: version and serial number lose their trailing NULs,
// while both part numbers keep the whole field. Code that compares a hardware part number must
// therefore expect 8 characters, here "HP12" and four NULs.
TEST(SensorDevice, TextFieldsAreTakenFromTheirRecords) {
  QuillmeterHeaderWrapper lWrapper;
  lWrapper.setHeader(fixtures::header("73864126", "V2"));  // two NULs after "V2"
  lWrapper.setDeviceInfo(fixtures::deviceInfo("QM1234567", std::string("HP12\0\0\0\0", 8)));
  lWrapper.setCalibrationMatrix(fixtures::calibration({}));
  QuillmeterPA lDevice;
  lDevice.initFromPennixHeaderWrapper(lWrapper);
  ASSERT_TRUE(lDevice.isValid());
  EXPECT_EQ(lDevice.getFirmwarePartNumber(), L"73864126");
  EXPECT_EQ(lDevice.getFirmwareVersion(), L"V2");
  EXPECT_EQ(lDevice.getSerialNumber(), L"QM1234567");                      // trimmed
  EXPECT_EQ(lDevice.getHWPartNumber(), std::wstring(L"HP12\0\0\0\0", 8));  // whole field
  EXPECT_EQ(lDevice.getSensitivity(), 26.805626f);
  EXPECT_EQ(lDevice.getFullScale(), 5.0);
  EXPECT_EQ(lDevice.getPennixHeaderWrapper(), lWrapper);

  // A part number with trailing NULs is kept whole and so matches nothing.
  Quillmeter lShort;
  lShort.initFromPennixHeaderWrapper(fixtures::wrapper(std::string("7386420\0", 8)));
  EXPECT_FALSE(lShort.isValid());
  EXPECT_EQ(lShort.getFirmwarePartNumber(), std::wstring(L"7386420\0", 8));
}

TEST(SensorDevice, RefusedDeviceIsInvalidAndAnotherInitialisationCanValidateIt) {
  Quillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864126"));
  EXPECT_FALSE(lDevice.isValid());
  // The sensitivity is set although the device was refused, so a plausible value is no sign of a
  // valid device; isValid() has to be asked.
  EXPECT_EQ(lDevice.getSensitivity(), 26.805626f);  // derived, then refused by part code
  lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
  EXPECT_TRUE(lDevice.isValid());

  // Initialising from an empty wrapper also takes validity away from a device that had it a moment
  // before.
  QuillmeterHeaderWrapper lEmpty;
  lDevice.initFromPennixHeaderWrapper(lEmpty);
  EXPECT_FALSE(lDevice.isValid());
}

// A label is the serial number, followed by " - " and the display name if there is one. The
// display name comes from the path: whole for a network device, the last component for a
// recording, so "/data/recordings/run 7.qmr" gives "QM300 - run 7.qmr". A null device is allowed
// and gets a fixed text.
TEST(SensorDevice, LabelsAndDisplayNames) {
  Quillmeter lUSB;
  lUSB.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM100"));
  QuillmeterTCPIP lTCP;
  lTCP.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM200"));
  lTCP.setPath(L"127.0.0.1");
  FilePennix lFile;
  lFile.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM300"));
  lFile.setPath(L"/data/recordings/run 7.qmr");

  EXPECT_EQ(lUSB.getDisplayName(), L"");
  EXPECT_EQ(kvo::getSensorDeviceLabel(&lUSB), L"QM100");
  EXPECT_EQ(lTCP.getDisplayName(), L"127.0.0.1");
  EXPECT_EQ(kvo::getSensorDeviceLabel(&lTCP), L"QM200 - 127.0.0.1");
  EXPECT_EQ(lFile.getDisplayName(), L"run 7.qmr");
  EXPECT_EQ(kvo::getSensorDeviceLabel(&lFile), L"QM300 - run 7.qmr");
  EXPECT_EQ(kvo::getSensorDeviceLabel(nullptr), L"Invalid device");
}

TEST(SensorDevice, EqualityNeedsTheSameClassSerialNumberAndPath) {
  auto make = [](const std::string& pClass, const std::string& pSerial, const std::wstring& pPath) {
    std::shared_ptr<SensorDevice> lDevice(deviceClasses().at(pClass)());
    // The code 73864185 is accepted by each class used in the cases below, so the compared devices
    // differ only in class, serial number and path.
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185", "V3.2", pSerial));
    lDevice->setPath(pPath);
    return lDevice;
  };
  struct Case {
    const char* mClassA;
    const char* mSerialA;
    const wchar_t* mPathA;
    const char* mClassB;
    const char* mSerialB;
    const wchar_t* mPathB;
    bool mEqual;
  } const kCases[] = {
      {"Quillmeter", "QM1", L"", "Quillmeter", "QM1", L"", true},
      {"Quillmeter", "QM1", L"", "QuillmeterPA", "QM1", L"", false},
      {"Quillmeter", "QM1", L"", "Quillmeter", "QM2", L"", false},
      {"Quillmeter", "QM1", L"", "Quillmeter", "qm1", L"", false},
      {"QuillmeterTCPIP", "QM1", L"10.0.0.1", "QuillmeterTCPIP", "QM1", L"10.0.0.1", true},
      {"QuillmeterTCPIP", "QM1", L"10.0.0.1", "QuillmeterTCPIP", "QM1", L"10.0.0.2", false},
      {"FilePennix", "QM1", L"/a.qmr", "FilePennix", "QM1", L"/a.qmr", true},
      {"FilePennix", "QM1", L"/a.qmr", "QuillmeterTCPIP", "QM1", L"/a.qmr", false},
      {"USBTrimwell", "QM1", L"", "USBTrimwell", "QM1", L"", true},
  };
  for (const Case& c : kCases) {
    const auto a = make(c.mClassA, c.mSerialA, c.mPathA);
    const auto b = make(c.mClassB, c.mSerialB, c.mPathB);
    EXPECT_EQ(*a == *b, c.mEqual) << c.mClassA << "/" << c.mSerialA << " vs " << c.mClassB << "/" << c.mSerialB;
    // Asked in both directions, since a comparison that depends on the class of its left side
    // could be one-sided.
    EXPECT_EQ(*b == *a, c.mEqual);
  }
  // A class outside the listed ones is never equal, not even to itself.
  ReaderQuillmeter lOther;
  EXPECT_FALSE(lOther == lOther);
}

TEST(SensorDevice, ReaderIsCreatedOnceAndBoundOnce) {
  ReaderQuillmeter lDevice;
  DeviceReader* lFirst = lDevice.getDeviceReader();
  ASSERT_NE(lFirst, nullptr);
  // The second call must return the same reader and must not bind it again, which the counts below
  // confirm.
  EXPECT_EQ(lDevice.getDeviceReader(), lFirst);
  EXPECT_EQ(lDevice.mCreated, 1);
  // The cast holds because this class creates no other kind of reader. The pointer is not deleted
  // here: the reader was handed over in a shared_ptr.
  auto* lReader = static_cast<BindingReader*>(lFirst);
  EXPECT_EQ(lReader->mBindCount, 1);
  EXPECT_EQ(lReader->mDevice, &lDevice);
}

TEST(SensorDevice, CalibrationUpdateBindsTheReaderAgain) {
  ReaderQuillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
  auto* lReader = static_cast<BindingReader*>(lDevice.getDeviceReader());
  ASSERT_NE(lReader, nullptr);
  EXPECT_EQ(lDevice.mCreated, 1);
  // Initialising and asking for the reader may bind it more than once, so the count reached by now
  // is the base, and only the increase after it is checked.
  const int lBinds = lReader->mBindCount;
  EXPECT_GE(lBinds, 1);
  EXPECT_EQ(lReader->mSensitivity, 62.629963f);  // bound after the sensitivity was set

  lDevice.updateCalibrationData(fixtures::calibration({0x08}));
  EXPECT_EQ(lReader->mBindCount, lBinds + 1);
  // A rejected block does not touch the reader.
  lDevice.updateCalibrationData(fixtures::calibration({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(lReader->mBindCount, lBinds + 1);
}

TEST(SensorDevice, AcquiringStampsTheStartTimeExceptOnRecordings) {
  Quillmeter lUSB;
  // Taken from the same whole-second clock that the stamp's missing fraction points to. With a
  // finer clock, a start at 12:00:00.7 would be stamped 12:00:00 and seem to lie before lBefore.
  const auto lBefore = boost::posix_time::second_clock::local_time();
  lUSB.setAcquiring(true);
  const auto lAfter = boost::posix_time::second_clock::local_time();
  EXPECT_TRUE(lUSB.isAcquiring());
  ASSERT_FALSE(lUSB.getStartTime().is_not_a_date_time());
  EXPECT_GE(lUSB.getStartTime(), lBefore);
  EXPECT_LE(lUSB.getStartTime(), lAfter);
  EXPECT_EQ(lUSB.getStartTime().time_of_day().fractional_seconds(), 0);

  FilePennix lFile;
  const boost::posix_time::ptime lRecorded(boost::gregorian::date(2012, 1, 5), boost::posix_time::hours(14));
  // A recording brings its own start time, and acquiring from it must not replace that with the
  // current time.
  lFile.setStartTime(lRecorded);
  lFile.setAcquiring(true);
  EXPECT_EQ(lFile.getStartTime(), lRecorded);
  lUSB.setAcquiring(false);
  EXPECT_FALSE(lUSB.isAcquiring());
}

TEST(SensorDevice, FailedFetchThrowsAndLeavesTheDeviceInvalidWithoutRecords) {
  FilePennix lFile;
  // The device is made valid first, so the checks after the failure show that the old state was
  // removed and not merely that none was ever set.
  lFile.initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
  ASSERT_TRUE(lFile.isValid());
  lFile.setPath(L"/nonexistent/recording.qmr");
  try {
    lFile.initFromRetrievedPennixHeaderWrapper();
    FAIL() << "no error";
  } catch (const SensorDeviceError& e) {
    EXPECT_EQ(e.mSensorDevice, &lFile);
    EXPECT_EQ(e.getMessage(),
              L"Error: Cannot retrieve PennixFileAcquisitionHeader with filepath=/nonexistent/recording.qmr .");
  }
  EXPECT_FALSE(lFile.isValid());
  EXPECT_FALSE(lFile.getPennixHeaderWrapper().hasHeader());

  Quillmeter lUSB;
  // No simulated converter is set up in this test, so the fetch over USB has nothing to open and
  // must throw as well.
  lUSB.setFTDISerialNumber(L"FT123");
  EXPECT_THROW(lUSB.initFromRetrievedPennixHeaderWrapper(), SensorDeviceError);
  EXPECT_FALSE(lUSB.isValid());
}

TEST(DeviceTables, ModelNamesByExactPartNumber) {
  struct Case {
    // Held as a wide string with its own length, because two cases contain a NUL. "73864209" with
    // one NUL after it is 9 characters long and must find no name, which shows that the whole text
    // is compared and not just its beginning.
    std::wstring mCode;
    const wchar_t* mName;
  } const kCases[] = {
      {L"73864097", L"Quillmeter 5g"},  {L"73864115", L"Quillmeter 18g"},
      {L"73866911", L"Quillmeter 2g"},  {L"62795171", L"Quillmeter 5g"},
      {L"62795194", L"Quillmeter 18g"}, {L"73864130", L"Trimwell"},
      {L"73864143", L"Quillmeter 18g"}, {L"73864126", L"Quillmeter 5g"},
      {L"73864168", L"Quillmeter 2g"},  {L"73864154", L"Quillmeter High Temp 5g"},
      {L"73864209", L"Quillmeter 3 2g"}, {L"73864185", L"Quillmeter 3 5g"},
      {L"73864192", L"Quillmeter 3 18g"}, {L"62718350", L""},
      {L"KV-S-339054", L""},            {std::wstring(L"7386420\0", 8), L""},
      {std::wstring(L"73864209\0", 9), L""}, {L"", L""},
  };
  for (const Case& c : kCases) EXPECT_EQ(kvo::getModelName(c.mCode), c.mName);
}

TEST(DeviceTables, PartCodesKeysAndIdentification) {
  const auto& lCodes = kvo::getPartCodes();
  EXPECT_EQ(lCodes.front(), L"62718350");
  // Fixed positions are checked as well as both ends, so inserting or moving a code in the middle
  // of the table fails here even if the ends stay the same.
  EXPECT_EQ(lCodes[22], L"73864154");
  EXPECT_EQ(lCodes[23], L"KV-S-351742");
  EXPECT_EQ(lCodes.back(), L"KV-S-339054");
  // Compares each pair once and so rules out duplicates, which would make a lookup by code
  // ambiguous.
  for (std::size_t i = 0; i < lCodes.size(); ++i)
    for (std::size_t j = i + 1; j < lCodes.size(); ++j) EXPECT_NE(lCodes[i], lCodes[j]);

  const auto& lKeys = kvo::getDeviceInfoKeys();
  // The keys are indexed by the field constants of DeviceInfo, so the two orders have to be
  // changed together.
  EXPECT_EQ(lKeys[DeviceInfo::eInfoVersion], L"Info version");
  EXPECT_EQ(lKeys[DeviceInfo::eSerialNumber], L"Serial Number");
  EXPECT_EQ(lKeys[DeviceInfo::eTestMachineFWVersion], L"Test Machine Firmware Version");
  EXPECT_EQ(lKeys[DeviceInfo::eHWPartNumber], L"HW Part Number");

  // The text fills the header's field exactly, so the two can be compared without trimming or
  // padding.
  EXPECT_EQ(kvo::sQuillmeterIdentification.size(), QuillmeterHeader::sIdentificationSize);
  EXPECT_EQ(fixtures::header("73864209", "V3.2").getIdentification(), kvo::sQuillmeterIdentification);
}

TEST(DeviceTables, SignalAndViewTypeTables) {
  EXPECT_EQ(kvo::ViewType::sValues.size(), kvo::sViewTypeCount);
  const wchar_t* kViewNames[] = {L"TIME", L"FREQUENCY", L"TRIGGERED", L"APPLICATION"};
  for (unsigned i = 0; i < kvo::sViewTypeCount; ++i) {
    EXPECT_EQ(kvo::ViewType::sValues[i].getName(), kViewNames[i]);
    // For view types the value equals the position in the table, so either can be used to find an
    // entry.
    EXPECT_EQ(kvo::ViewType::sValues[i].getValue(), i);
  }
  ASSERT_EQ(kvo::SignalType::sValues.size(), 11u);
  // Signal types have a gap: 11 entries, none with the value 4, and one with the value 11.
  // Position and value therefore differ in part of the table, and a value must not be used as an
  // index.
  for (const kvo::SignalType& lType : kvo::SignalType::sValues) EXPECT_NE(lType.getValue(), 4u);
  EXPECT_EQ(kvo::SignalType::findByName(L"FFTVELOCITY").getValue(), 5u);
  EXPECT_EQ(kvo::SignalType::findByName(L"VIBRATIONPLATFORM").getValue(), 11u);
  // Names are matched with regard to case, and an unknown or empty name gives sInvalid rather than
  // an error.
  EXPECT_TRUE(kvo::SignalType::findByName(L"fftvelocity") == kvo::SignalType::sInvalid);
  EXPECT_TRUE(kvo::SignalType::findByName(L"") == kvo::SignalType::sInvalid);
  EXPECT_EQ(kvo::SignalType::sInvalid.getName(), L"");
  // sInvalid shares its value with sAxes, so the value alone cannot show that a lookup failed;
  // compare with sInvalid itself, as above.
  EXPECT_EQ(kvo::SignalType::sInvalid.getValue(), kvo::SignalType::sAxes.getValue());
}
