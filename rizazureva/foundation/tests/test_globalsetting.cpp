// Global settings: defaults, clamps and setters, the file "global.xml"
// (elements, order, values), its older header, and the fallbacks when the
// file is missing or unreadable (the bad file is kept as "global.xml.bak").
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// One element of an XML text: its depth (the archive's root is 1), name,
// attributes and the text right after its start tag.
struct Element {
  // In a settings file GlobalSetting has depth 2 and its members depth 3. In a fragment the count
  // starts anew at the fragment's first element.
  int mDepth;
  std::string mName;
  std::map<std::string, std::string> mAttributes;
  // For an element with children this is just the white space before the first child, because the
  // text stops at the next '<'.
  std::string mText;
};

// A temporary file of a save ("<name>.<letters>.tmp") left in the folder.
bool holdsTemporaryFile(const fs::path& pFolder) {
  // Looks at the direct entries of the folder and does not descend, so a test must pass the very
  // folder in which the file is written.
  for (const auto& rEntry : fs::directory_iterator(pFolder))
    if (rEntry.path().extension() == ".tmp") return true;
  return false;
}

// A small reader for the plain XML of these archives. It moves from tag to tag, lists elements in
// document order and keeps the nesting as a depth number. It does not match tag names or decode
// entities, and it expects attribute values without spaces or '>'.
std::vector<Element> parseXml(const std::string& pXml) {
  std::vector<Element> lElements;
  int lDepth = 0;
  std::size_t lPos = 0;
  while ((lPos = pXml.find('<', lPos)) != std::string::npos) {
    const std::size_t lEnd = pXml.find('>', lPos);
    if (lEnd == std::string::npos) break;
    const std::string lTag = pXml.substr(lPos + 1, lEnd - lPos - 1);
    lPos = lEnd + 1;
    // The XML declaration and the DOCTYPE have no closing tag, so they must not change the depth.
    if (lTag.empty() || lTag[0] == '?' || lTag[0] == '!') continue;
    if (lTag[0] == '/') {
      // The depth falls without a look at the name. A fragment that contains closing tags of outer
      // elements can take it below zero, which does no harm to lookups by name.
      --lDepth;
      continue;
    }
    Element lElement;
    lElement.mDepth = ++lDepth;
    std::istringstream lParts(lTag);
    lParts >> lElement.mName;
    std::string lAttribute;
    while (lParts >> lAttribute) {
      const std::size_t lEq = lAttribute.find('=');
      // Cuts off the quotes around the value. For version="3" the '=' is at 7 and the length is
      // 11, so one character is taken from position 9: 3.
      if (lEq != std::string::npos)
        lElement.mAttributes[lAttribute.substr(0, lEq)] = lAttribute.substr(lEq + 2, lAttribute.size() - lEq - 3);
    }
    // Without a further '<' the length becomes very large, and substr() then takes the rest of the
    // text.
    lElement.mText = pXml.substr(lPos, pXml.find('<', lPos) - lPos);
    // An element that closes itself has no end tag to lower the depth, so it is lowered here,
    // after the element got its own depth.
    if (!lTag.empty() && lTag.back() == '/') --lDepth;
    lElements.push_back(lElement);
  }
  return lElements;
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string and no error.
std::string readFile(const fs::path& pPath) {
  std::ifstream lFile(pPath.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& pPath, const std::string& pContent) {
  // The stream is a temporary: it replaces old content and is closed at the end of this statement,
  // so the file is complete when the caller goes on.
  std::ofstream(pPath.string(), std::ios::binary) << pContent;
}

// A settings file in the layout the system writes, with the older archive
// header, holding values that differ from every default.
std::string colorXml(const char* pTag, const char* pName, const char* pChannel, bool pFirst) {
  // pFirst adds the class attributes, which belong on the first colour of the file alone. The one
  // channel text serves red, green and blue, while alpha is fixed at 1.
  return std::string("<") + pTag + (pFirst ? " class_id=\"1\" tracking_level=\"0\" version=\"0\"" : "") +
         ">\n<mName>" + pName + "</mName>\n<mRed>" + pChannel + "</mRed>\n<mGreen>" + pChannel +
         "</mGreen>\n<mBlue>" + pChannel + "</mBlue>\n<mAlpha>1.000000000e+00</mAlpha>\n</" + pTag + ">\n";
}

// Holds a valid settings file in pieces. A test copies it, changes one piece and calls text(),
// which joins the pieces in the order the archive is read. The class ids 0 to 7 in the pieces rise
// in that same order.
struct Body {
  std::string mBackground = colorXml("BackgroundColor", "WHITE", "1.000000000e+00", true);
  std::string mForeground = colorXml("ForegroundColor", "RED", "5.000000000e-01", false);
  // These become 250, 7.5 and -1.25, against the defaults 100, 5 and 0.
  std::string mScales =
      "<OscilloscopeXScale>2.50000000000000000e+02</OscilloscopeXScale>\n"
      "<OscilloscopeYScale>7.50000000000000000e+00</OscilloscopeYScale>\n"
      "<OscilloscopeYOffset>-1.25000000000000000e+00</OscilloscopeYOffset>\n";
  std::string mYScale =
      "<SpectrumYScaleType class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
      "<name>LOGARITHMIC</name>\n<value>1</value>\n</SpectrumYScaleType>\n";
  // The maximum of 3000 Hz is deliberately above the 2500 Hz limit, so that the clamp can be
  // observed.
  std::string mSpectrum =
      "<SpectrumMinHz>1.00000000000000000e+01</SpectrumMinHz>\n"
      "<SpectrumMaxHz>3.00000000000000000e+03</SpectrumMaxHz>\n"
      "<SpectrumMinMag>1.00000000000000000e+00</SpectrumMinMag>\n"
      "<SpectrumMaxMag>9.00000000000000000e+00</SpectrumMaxMag>\n";
  // Index 2 is the old form of the unsigned int index 5. Setting this to "13" makes the bag
  // unreadable.
  std::string mBagWhich = "2";
  // Built at each call and not stored, so a changed mBagWhich takes effect. The count of 3 has to
  // follow the number of items below it.
  std::string bag() const {
    return "<Bag class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
           "<count>3</count>\n<item_version>0</item_version>\n"
           "<item class_id=\"4\" tracking_level=\"0\" version=\"0\">\n"
           "<first>AcquisitionDirectory</first>\n"
           "<second class_id=\"5\" tracking_level=\"0\" version=\"0\">\n"
           "<which>0</which>\n<value>/home/u/Aufnahmen M\xc3\xbcller</value>\n</second>\n</item>\n"
           "<item>\n<first>FFTLowFrequenciesRowsZeroed</first>\n<second>\n<which>" +
           mBagWhich +
           "</which>\n<value>30</value>\n</second>\n</item>\n"
           "<item>\n<first>LastSpectrumWeight</first>\n<second>\n<which>3</which>\n"
           "<value>2.500000000e-01</value>\n</second>\n</item>\n"
           "</Bag>\n";
  }
  // The name "None" matches no known unit, and the value 2 does not rescue it: the loaded setting
  // falls back to the first unit.
  std::string mUnit =
      "<SpectrumXMeasurementUnit class_id=\"6\" tracking_level=\"0\" version=\"0\">\n"
      "<name>None</name>\n<value>2</value>\n</SpectrumXMeasurementUnit>\n";
  std::string mCorrection =
      "<WinMagCorrectionType class_id=\"7\" tracking_level=\"0\" version=\"0\">\n"
      "<name>Energy</name>\n<value>2</value>\n</WinMagCorrectionType>\n";
  std::string mSoftAP = "<EnableSoftAP>1</EnableSoftAP>\n";

  // pVersion is the version of the archive format in the header. The class version 3 of
  // GlobalSetting is separate from it and stays fixed.
  std::string text(const std::string& pVersion = "9") const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"" +
           pVersion + "\">\n<GlobalSetting class_id=\"0\" tracking_level=\"0\" version=\"3\">\n" + mBackground +
           mForeground + mScales + mYScale + mSpectrum + bag() + mUnit + mCorrection + mSoftAP +
           "</GlobalSetting>\n</boost_serialization>\n";
  }
};

// Gives a test its own folder and points the settings file into it. The file name is static and so
// shared by all GlobalSetting objects, which is why one object can load what another has saved.
class Settings : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // Set after the base class's SetUp(), so that the tests start with detailed logging whatever
    // the base does with the level.
    kvo::sDebugLevel = 10;
    // mkdtemp() writes the generated letters over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char lTemplate[] = "/tmp/kvo-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(lTemplate), nullptr);
    mRoot = lTemplate;
    mFile = mRoot / "global.xml";
    // A test may choose another name later; the next SetUp() sets it again, so the change does not
    // reach the next test.
    GlobalSetting::setFileName(kvo::toUTF16(mFile.string()));
  }
  void TearDown() override {
    boost::system::error_code lError;
    // With an error code, remove_all() reports a failure without throwing, and the base class is
    // still torn down.
    fs::remove_all(mRoot, lError);
    LogCaptureTest::TearDown();
  }

  // Compares every setting with its default. Reading the maximum frequency is not a pure read,
  // because the getter stores the clamped value.
  static void expectDefaults(GlobalSetting& rSettings) {
    EXPECT_EQ(rSettings.getBackgroundColor().mName, L"BLACK");
    EXPECT_EQ(rSettings.getForegroundColor().mName, L"GREY41");
    EXPECT_DOUBLE_EQ(rSettings.getOscilloscopeXScale(), 100.0);
    EXPECT_DOUBLE_EQ(rSettings.getOscilloscopeYScale(), 5.0);
    EXPECT_DOUBLE_EQ(rSettings.getOscilloscopeYOffset(), 0.0);
    EXPECT_EQ(rSettings.getSpectrumYScaleType(), kvo::YScaleType::sLinear);
    EXPECT_DOUBLE_EQ(rSettings.getSpectrumMinHz(), 0.0);
    EXPECT_DOUBLE_EQ(rSettings.getSpectrumMaxHz(), 2500.0);
    EXPECT_DOUBLE_EQ(rSettings.getSpectrumMinMag(), 0.0);
    EXPECT_DOUBLE_EQ(rSettings.getSpectrumMaxMag(), 5.0);
    EXPECT_EQ(rSettings.getSpectrumXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sHz);
    EXPECT_EQ(rSettings.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sAmplitude);
    EXPECT_FALSE(rSettings.isSoftAPEnabled());
    // Looks up the six default keys but not the size of the bag, so further keys are allowed. The
    // test of the setters relies on that.
    const kvo::GeneralBag& lBag = rSettings.getBag();
    EXPECT_FLOAT_EQ(lBag.get<float>(GlobalSetting::sDecibelReferenceLevel), 0.001f);
    EXPECT_FLOAT_EQ(lBag.get<float>(GlobalSetting::sLastSpectrumWeight), 1.0f);
    EXPECT_FLOAT_EQ(lBag.get<float>(GlobalSetting::sFFTSpectrumResolution), 0.5f);
    EXPECT_EQ(lBag.get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode), kvo::PeakModeType::sRms);
    EXPECT_EQ(lBag.get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed), 25u);
    EXPECT_EQ(lBag.get<unsigned int>(GlobalSetting::sTimeViewBufferLength), 60u);
  }

  fs::path mRoot;
  fs::path mFile;
};

// Collects the direct children of the first element named pParent, and returns an empty list if
// there is none. The pointers lead into pElements, which must outlive the result and must not grow
// meanwhile.
std::vector<const Element*> childrenOf(const std::vector<Element>& pElements, const std::string& pParent) {
  std::vector<const Element*> lChildren;
  int lDepth = -1;
  for (const Element& lElement : pElements) {
    // A negative depth means that the parent has not been found yet.
    if (lDepth < 0) {
      if (lElement.mName == pParent) lDepth = lElement.mDepth;
      continue;
    }
    // The first element at the parent's depth or above it ends the subtree. With Bag at depth 3,
    // count and item at 4 are kept, first at 5 is passed over, and the next setting at 3 stops the
    // loop.
    if (lElement.mDepth <= lDepth) break;
    if (lElement.mDepth == lDepth + 1) lChildren.push_back(&lElement);
  }
  return lChildren;
}

// Takes the first element of that name in the whole list. Names such as mRed or value repeat
// within a file, so callers pass a fragment that begins at the element they mean.
double number(const std::vector<Element>& pElements, const std::string& pName) {
  for (const Element& lElement : pElements)
    if (lElement.mName == pName) return std::stod(lElement.mText);
  // The failure is recorded here, so the 0.0 returned cannot pass for a real value even where 0 is
  // expected.
  ADD_FAILURE() << "no element " << pName;
  return 0.0;
}

TEST_F(Settings, FirstStartWritesTheDefaultsInTheirOrder) {
  const fs::path lConfig = mRoot / "config";
  ::setenv("HOME", mRoot.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", lConfig.c_str(), 1);
  IApplication lApp;
  IApplication::set(&lApp);
  lApp.setApplicationName(L"QMAnalyzer");
  lApp.setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
  // The directory is built from the environment and the application's name and version, so all of
  // these have to be set before this call.
  GlobalSetting::setFileName(lApp.getUserDataDirectory() + L"/global.xml");
  const fs::path lFile = lConfig / "QMAnalyzer" / "1.5.6923.0" / "global.xml";
  EXPECT_EQ(GlobalSetting::getFileName(), kvo::toUTF16(lFile.string()));

  boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  // Two calls give the same object: get() hands out one shared instance.
  EXPECT_EQ(lSettings.get(), GlobalSetting::get().get());
  // There is no file yet, so load() answers false, leaves the defaults in place and has nothing to
  // keep as a backup.
  EXPECT_FALSE(lSettings->load());
  expectDefaults(*lSettings);
  EXPECT_FALSE(fs::exists(lFile.string() + ".bak"));
  // What the application adds at start-up when the keys are missing.
  for (const std::wstring* lKey : {&GlobalSetting::sAcquisitionDirectory, &GlobalSetting::sPerspectiveDirectory})
    if (!lSettings->getBag().has(*lKey)) lSettings->getBag().set(*lKey, lApp.getDocumentsDirectory());
  ASSERT_TRUE(lSettings->save());

  const std::string lXml = readFile(lFile);
  EXPECT_NE(lXml.find("<boost_serialization signature=\"serialization::archive\" version=\""), std::string::npos);
  const std::vector<Element> lElements = parseXml(lXml);
  // The children come in document order, so comparing their names also checks the order in which
  // the settings are written.
  const std::vector<const Element*> lTop = childrenOf(lElements, "GlobalSetting");
  std::vector<std::string> lNames;
  for (const Element* lElement : lTop) lNames.push_back(lElement->mName);
  const std::vector<std::string> lExpected = {
      "BackgroundColor", "ForegroundColor", "OscilloscopeXScale",       "OscilloscopeYScale",
      "OscilloscopeYOffset", "SpectrumYScaleType", "SpectrumMinHz",    "SpectrumMaxHz",
      "SpectrumMinMag",  "SpectrumMaxMag",  "Bag",                      "SpectrumXMeasurementUnit",
      "WinMagCorrectionType", "EnableSoftAP"};
  EXPECT_EQ(lNames, lExpected) << lXml;
  ASSERT_FALSE(lElements.empty());
  const Element& lRoot = *std::find_if(lElements.begin(), lElements.end(),
                                       [](const Element& e) { return e.mName == "GlobalSetting"; });
  // This is the class version of the settings, not the archive version in the header, which
  // depends on the installed library.
  EXPECT_EQ(lRoot.mAttributes.at("version"), "3");

  // The text is cut at the start tag, so element 0 is the colour itself and element 1 its mName.
  // number() then finds this colour's channels first.
  const std::vector<Element> lBackground = parseXml(lXml.substr(lXml.find("<BackgroundColor")));
  EXPECT_EQ(lBackground[1].mText, "BLACK");
  EXPECT_DOUBLE_EQ(number(lBackground, "mRed"), 0.0);
  EXPECT_DOUBLE_EQ(number(lBackground, "mAlpha"), 1.0);
  // Without this cut, number() would return the background's channels.
  const std::vector<Element> lForeground = parseXml(lXml.substr(lXml.find("<ForegroundColor")));
  EXPECT_EQ(lForeground[1].mText, "GREY41");
  // The file holds a float in decimal form. The parsed double is brought back to float so that
  // both sides have the same precision.
  EXPECT_FLOAT_EQ(static_cast<float>(number(lForeground, "mRed")), kvo::Color::GREY41().mRed);
  EXPECT_FLOAT_EQ(static_cast<float>(number(lForeground, "mGreen")), kvo::Color::GREY41().mGreen);
  EXPECT_FLOAT_EQ(static_cast<float>(number(lForeground, "mBlue")), kvo::Color::GREY41().mBlue);
  EXPECT_DOUBLE_EQ(number(lElements, "OscilloscopeXScale"), 100.0);
  EXPECT_DOUBLE_EQ(number(lElements, "OscilloscopeYScale"), 5.0);
  EXPECT_DOUBLE_EQ(number(lElements, "OscilloscopeYOffset"), 0.0);
  EXPECT_DOUBLE_EQ(number(lElements, "SpectrumMinHz"), 0.0);
  EXPECT_DOUBLE_EQ(number(lElements, "SpectrumMaxHz"), 2500.0);
  EXPECT_DOUBLE_EQ(number(lElements, "SpectrumMinMag"), 0.0);
  EXPECT_DOUBLE_EQ(number(lElements, "SpectrumMaxMag"), 5.0);
  EXPECT_EQ(lTop.back()->mText, "0");
  for (const auto& lConstant : std::vector<std::pair<std::string, std::string>>{
           {"SpectrumYScaleType", "LINEAR 0"}, {"SpectrumXMeasurementUnit", "Hz 1"}, {"WinMagCorrectionType", "Amplitude 1"}}) {
    const std::vector<const Element*> lParts = childrenOf(lElements, lConstant.first);
    ASSERT_EQ(lParts.size(), 2u);
    EXPECT_EQ(lParts[0]->mName + lParts[1]->mName, "namevalue");
    EXPECT_EQ(lParts[0]->mText + " " + lParts[1]->mText, lConstant.second);
  }

  // The bag: count, item_version, then the eight entries in key order.
  const std::vector<const Element*> lBag = childrenOf(lElements, "Bag");
  // Ten children are count, item_version and eight items: the six defaults and the two directories
  // added before the save.
  ASSERT_EQ(lBag.size(), 10u);
  EXPECT_EQ(lBag[0]->mName, "count");
  EXPECT_EQ(lBag[0]->mText, "8");
  EXPECT_EQ(lBag[1]->mName, "item_version");
  struct Entry {
    const char* mKey;
    int mWhich;
    // Compared for indices 3 and 5; the zeros in the other rows are placeholders.
    double mValue;  // numbers only
  };
  const Entry lEntries[] = {{"AcquisitionDirectory", 0, 0},        {"DecibelReferenceLevel", 3, 0.001},
                            {"FFTLowFrequenciesRowsZeroed", 5, 25}, {"FFTSpectrumPeakMode", 12, 0},
                            {"FFTSpectrumResolution", 3, 0.5},      {"LastSpectrumWeight", 3, 1.0},
                            {"PerspectiveDirectory", 0, 0},         {"TimeViewBufferLength", 5, 60}};
  // The search starts at the bag and moves forward from entry to entry, so the rows of the table
  // must be in key order, as the map writes them.
  std::size_t lItemPos = lXml.find("<Bag");
  for (const Entry& lEntry : lEntries) {
    lItemPos = lXml.find("<first>", lItemPos);
    ASSERT_NE(lItemPos, std::string::npos);
    // The fragment runs from the first tag up to the item's end, so element 0 is the key.
    const std::vector<Element> lItem = parseXml(lXml.substr(lItemPos, lXml.find("</item>", lItemPos) - lItemPos));
    // Steps off the current tag; otherwise the next search would find the same entry again.
    ++lItemPos;
    EXPECT_EQ(lItem[0].mText, lEntry.mKey);
    EXPECT_EQ(number(lItem, "which"), lEntry.mWhich) << lEntry.mKey;
    // The peak mode has six elements, because its value holds a nested name and value. This is an
    // ASSERT because the fixed positions 3 and 4 are read below.
    ASSERT_EQ(lItem.size(), lEntry.mWhich == 12 ? 6u : 4u) << lEntry.mKey;  // first, second, which, value...
    if (lEntry.mWhich == 3 || lEntry.mWhich == 5) {
      EXPECT_FLOAT_EQ(static_cast<float>(number(lItem, "value")), static_cast<float>(lEntry.mValue)) << lEntry.mKey;
    } else if (lEntry.mWhich == 12) {
      EXPECT_EQ(lItem[4].mName + "=" + lItem[4].mText, "name=rms");
    } else {
      EXPECT_EQ(kvo::toUTF16(lItem[3].mText), lApp.getDocumentsDirectory());
    }
  }

  // Read back, the file gives the same settings.
  GlobalSetting lCopy;
  ASSERT_TRUE(lCopy.load());
  expectDefaults(lCopy);
  // A new object starts with the six default keys, so a size of 8 shows that the two directories
  // came from the file.
  EXPECT_EQ(lCopy.getBag().getMap().size(), 8u);
}

TEST_F(Settings, AnOlderFileLoadsWithItsClampsAndFallbacks) {
  writeFile(mFile, Body().text("9"));
  GlobalSetting lSettings;
  ASSERT_TRUE(lSettings.load()) << logBytes();
  EXPECT_EQ(lSettings.getBackgroundColor().mName, L"WHITE");
  // The file names this colour RED but gives 0.5 for its channels: the stored numbers count, not
  // the name.
  EXPECT_FLOAT_EQ(lSettings.getForegroundColor().mRed, 0.5f);
  EXPECT_DOUBLE_EQ(lSettings.getOscilloscopeXScale(), 250.0);
  EXPECT_DOUBLE_EQ(lSettings.getOscilloscopeYScale(), 7.5);
  EXPECT_DOUBLE_EQ(lSettings.getOscilloscopeYOffset(), -1.25);
  EXPECT_EQ(lSettings.getSpectrumYScaleType(), kvo::YScaleType::sLogarithmic);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMinHz(), 10.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMinMag(), 1.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMaxMag(), 9.0);
  // An X unit of "None" names no row: the first row.
  EXPECT_EQ(lSettings.getSpectrumXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(lSettings.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sEnergy);
  EXPECT_TRUE(lSettings.isSoftAPEnabled());
  // Index 2 reads as an unsigned int; the bag holds what the file holds.
  EXPECT_EQ(lSettings.getBag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed), 30u);
  EXPECT_EQ(lSettings.getBag().getMap().at(GlobalSetting::sFFTLowFrequenciesRowsZeroed).which(), 5);
  EXPECT_FLOAT_EQ(lSettings.getBag().get<float>(GlobalSetting::sLastSpectrumWeight), 0.25f);
  EXPECT_EQ(lSettings.getBag().get<std::wstring>(GlobalSetting::sAcquisitionDirectory),
            L"/home/u/Aufnahmen M\u00fcller");
  // The map read from the file replaces the defaults. TimeViewBufferLength, for example, is not in
  // the file and is therefore absent now.
  EXPECT_EQ(lSettings.getBag().getMap().size(), 3u);

  // 3000 Hz is above the limit: the read stores 2500, so a save writes 2500.
  EXPECT_DOUBLE_EQ(lSettings.mSpectrumMaxHz, 3000.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMaxHz(), 2500.0);
  EXPECT_DOUBLE_EQ(lSettings.mSpectrumMaxHz, 2500.0);
  ASSERT_TRUE(lSettings.save());
  const std::string lXml = readFile(mFile);
  EXPECT_DOUBLE_EQ(number(parseXml(lXml), "SpectrumMaxHz"), 2500.0);
  // The entry that was read under index 2 is saved under 5, so loading and saving brings an old
  // file up to date.
  EXPECT_EQ(lXml.find("<which>2</which>"), std::string::npos);
}

TEST_F(Settings, TheCurrentHeaderLoadsToo) {
  writeFile(mFile, Body().text("18"));
  GlobalSetting lSettings;
  EXPECT_TRUE(lSettings.load());
  EXPECT_DOUBLE_EQ(lSettings.getOscilloscopeXScale(), 250.0);
}

// The label goes into the failure trace, to tell which of the cases went wrong.
struct BadFile {
  const char* mWhat;
  std::string mContent;
};

// Nearly all cases start from a Body that loads and damage it in one place, so a failed load can
// be put down to that damage.
std::vector<BadFile> badFiles() {
  std::vector<BadFile> lCases;
  Body lBody;
  {
    Body b = lBody;
    b.mBagWhich = "13";
    lCases.push_back({"bag index 13", b.text()});
  }
  {
    Body b = lBody;
    // text() contains the result of bag() unchanged, so the block can be found and removed as a
    // whole.
    const std::string lBag = b.bag();
    std::string lText = b.text();
    lText.erase(lText.find(lBag), lBag.size());
    lCases.push_back({"missing Bag", lText});
  }
  {
    Body b = lBody;
    // The values are valid, but the archive reads its elements in a fixed order and checks the
    // names, so X after Y fails.
    b.mScales =
        "<OscilloscopeYScale>7.50000000000000000e+00</OscilloscopeYScale>\n"
        "<OscilloscopeXScale>2.50000000000000000e+02</OscilloscopeXScale>\n"
        "<OscilloscopeYOffset>-1.25000000000000000e+00</OscilloscopeYOffset>\n";
    lCases.push_back({"two elements swapped", b.text()});
  }
  {
    // The inspection program's file: the first twelve elements only.
    Body b = lBody;
    b.mCorrection.clear();
    b.mSoftAP.clear();
    lCases.push_back({"twelve elements", b.text()});
  }
  {
    std::string lText = lBody.text();
    lCases.push_back({"cut short", lText.substr(0, lText.size() / 2)});
  }
  {
    // Damaged files that once ended the process: the archive checks its root's
    // closing tag in its destructor.
    const std::string lText = lBody.text();
    // The position just behind the object's closing tag. One more character takes in the line end
    // that text() puts there; the root's own closing tag comes after it.
    const std::size_t lObjectEnd = lText.find("</GlobalSetting>") + std::string("</GlobalSetting>").size();
    lCases.push_back({"cut after the closing tag", lText.substr(0, lObjectEnd)});
    lCases.push_back({"cut after the closing tag and its line end", lText.substr(0, lObjectEnd + 1)});
    // The last '>' belongs to the root's closing tag, which is thus left unfinished.
    lCases.push_back({"cut inside the closing tag", lText.substr(0, lText.rfind('>'))});
    // The character is stored as the two bytes C3 BC. Adding 1 keeps the first and drops the
    // second.
    lCases.push_back({"cut inside a multi-byte character", lText.substr(0, lText.find("\xc3\xbc") + 1)});
    lCases.push_back({"a cut multi-byte character after the closing tag", lText.substr(0, lObjectEnd + 1) + "\xc3"});
    lCases.push_back({"garbage after the root", lText + "garbage"});
    lCases.push_back({"a second root", lText + "<boost_serialization/>\n"});
    std::string lOpen = lText;
    // Removes just the end tag; the start tag and the number stay, so the next element appears
    // inside this one.
    lOpen.erase(lOpen.find("</OscilloscopeYOffset>"), std::string("</OscilloscopeYOffset>").size());
    lCases.push_back({"a nested element left open", lOpen});
  }
  // Written by a newer serialization library than this one.
  lCases.push_back(
      {"newer archive version", lBody.text(std::to_string(boost::archive::BOOST_ARCHIVE_VERSION() + 1))});
  lCases.push_back({"not XML", "global settings\n"});
  lCases.push_back({"empty", ""});
  return lCases;
}

TEST_F(Settings, AnUnreadableFileGivesDefaultsAndIsKept) {
  for (const BadFile& lCase : badFiles()) {
    SCOPED_TRACE(lCase.mWhat);
    writeFile(mFile, lCase.mContent);
    GlobalSetting lSettings;
    // Both values differ from the defaults, so the check below shows that a failed load resets the
    // object. It also shows that nothing stays from a file that was read halfway.
    lSettings.setOscilloscopeXScale(1.0);  // changed before the load
    lSettings.setSpectrumMinHz(7.0);
    // Starts as true, so a false afterwards must come from load().
    bool lLoaded = true;
    EXPECT_NO_THROW(lLoaded = lSettings.load());
    EXPECT_FALSE(lLoaded);
    expectDefaults(lSettings);
    // Looks at what was logged since the last call, so a message from an earlier case cannot
    // satisfy this one.
    EXPECT_NE(newLogBytes().find("Error: the settings file"), std::string::npos);

    // The bad file is kept; the save at exit writes a new one beside it.
    EXPECT_FALSE(fs::exists(mFile));
    // The backup holds the bad file byte for byte. From the second case on a backup already
    // exists, so this also shows that a newer bad file replaces it.
    EXPECT_EQ(readFile(mFile.string() + ".bak"), lCase.mContent);
    EXPECT_TRUE(lSettings.save());
    EXPECT_EQ(readFile(mFile.string() + ".bak"), lCase.mContent);
    GlobalSetting lAgain;
    // The file just saved must load, which shows that the object was left in a usable state by the
    // failed load.
    EXPECT_TRUE(lAgain.load());
    fs::remove(mFile);
  }
}

TEST_F(Settings, AMissingFileGivesDefaultsAndNoBackup) {
  GlobalSetting lSettings;
  lSettings.setOscilloscopeYScale(2.0);
  EXPECT_FALSE(lSettings.load());
  expectDefaults(lSettings);
  EXPECT_FALSE(fs::exists(mFile.string() + ".bak"));
  // load() alone creates no file; that is left to save().
  EXPECT_FALSE(fs::exists(mFile));
}

TEST_F(Settings, AFolderInPlaceOfTheFileGivesDefaultsAndAFailedSave) {
  fs::create_directory(mFile);
  // The file inside makes it possible to see that neither load() nor save() empties or replaces
  // the folder.
  writeFile(mFile / "inside.txt", "kept");
  GlobalSetting lSettings;
  bool lResult = true;
  EXPECT_NO_THROW(lResult = lSettings.load());
  EXPECT_FALSE(lResult);
  expectDefaults(lSettings);
  EXPECT_NO_THROW(lResult = lSettings.save());
  EXPECT_FALSE(lResult);
  EXPECT_NE(logBytes().find("Error: cannot save the settings file"), std::string::npos) << logBytes();
  EXPECT_EQ(readFile(mFile / "inside.txt"), "kept");
  EXPECT_FALSE(holdsTemporaryFile(mRoot));
  // Unlike an unreadable file, a folder is not moved aside.
  EXPECT_FALSE(fs::exists(mFile.string() + ".bak"));
}

TEST_F(Settings, SaveIntoAMissingFolderIsLoggedNotThrown) {
  // The folder "absent" is never created here, and save() does not create it either.
  GlobalSetting::setFileName(kvo::toUTF16((mRoot / "absent" / "global.xml").string()));
  GlobalSetting lSettings;
  bool lResult = true;
  EXPECT_NO_THROW(lResult = lSettings.save());
  EXPECT_FALSE(lResult);
  EXPECT_NE(logBytes().find("Error: cannot write the settings file"), std::string::npos) << logBytes();
}

TEST_F(Settings, AReadOnlyFileIsNotWritten) {
  writeFile(mFile, "pinned by the user");
  // Replacing a file by renaming needs write access to the folder, not to the file. The file's own
  // rights must therefore be respected for this save to fail.
  fs::permissions(mFile, fs::owner_read | fs::group_read | fs::others_read);
  GlobalSetting lSettings;
  bool lResult = true;
  EXPECT_NO_THROW(lResult = lSettings.save());
  EXPECT_FALSE(lResult);
  EXPECT_EQ(readFile(mFile), "pinned by the user");
  EXPECT_FALSE(holdsTemporaryFile(mRoot));
  EXPECT_NE(logBytes().find("Error: cannot write the settings file"), std::string::npos) << logBytes();
  fs::permissions(mFile, fs::owner_read | fs::owner_write);
}

TEST_F(Settings, TheSaveKeepsTheFilesAccessRights) {
  // The modes are 0600 and 0644. Two different ones are needed, since a fixed mode for newly
  // written files could match one of them by chance.
  for (const fs::perms lPerms : {fs::owner_read | fs::owner_write,
                                 fs::owner_read | fs::owner_write | fs::group_read | fs::others_read}) {
    writeFile(mFile, "old");
    fs::permissions(mFile, lPerms);
    GlobalSetting lSettings;
    ASSERT_TRUE(lSettings.save()) << logBytes();
    EXPECT_EQ(fs::status(mFile).permissions(), lPerms);
    // Makes sure that the content was really replaced and the rights were not kept simply because
    // nothing was written.
    EXPECT_NE(readFile(mFile).find("<GlobalSetting"), std::string::npos);
  }
}

TEST_F(Settings, ALinkToTheSettingsFileStaysALink) {
  fs::create_directory(mRoot / "kept");
  writeFile(mRoot / "kept" / "settings.xml", "old");
  fs::create_symlink("kept/settings.xml", mFile);  // relative to the link's folder
  GlobalSetting lSettings;
  // Differs from the default 0, so the final load proves that the value went through the link and
  // back.
  lSettings.setOscilloscopeYOffset(0.5);
  ASSERT_TRUE(lSettings.save()) << logBytes();
  // symlink_status() looks at the link itself, whereas status() would follow it and describe the
  // target.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mFile)));
  EXPECT_NE(readFile(mRoot / "kept" / "settings.xml").find("<GlobalSetting"), std::string::npos);
  // The target's folder is searched for leftovers, not the folder that holds the link.
  EXPECT_FALSE(holdsTemporaryFile(mRoot / "kept"));
  GlobalSetting lRead;
  ASSERT_TRUE(lRead.load());
  EXPECT_DOUBLE_EQ(lRead.getOscilloscopeYOffset(), 0.5);
}

TEST_F(Settings, NonAsciiFolderNamesSaveAndLoad) {
  // The name has an umlaut, a space and two characters outside Latin-1. It is used both as the
  // path and as a text in the bag, so both conversions are covered.
  const std::wstring lFolder = kvo::toUTF16(mRoot.string()) + L"/M\u00fcller \u8a2d\u5b9a";
  fs::create_directory(kvo::toANSI(lFolder));
  GlobalSetting::setFileName(lFolder + L"/global.xml");
  GlobalSetting lSettings;
  lSettings.setSpectrumMinMag(0.125);
  lSettings.getBag().set(GlobalSetting::sPerspectiveDirectory, lFolder);
  ASSERT_TRUE(lSettings.save());
  GlobalSetting lRead;
  ASSERT_TRUE(lRead.load());
  EXPECT_DOUBLE_EQ(lRead.getSpectrumMinMag(), 0.125);
  EXPECT_EQ(lRead.getBag().get<std::wstring>(GlobalSetting::sPerspectiveDirectory), lFolder);
}

TEST_F(Settings, SettersKeepTheirRules) {
  GlobalSetting lSettings;
  lSettings.setSpectrumMaxHz(1000.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMaxHz(), 1000.0);
  // Values above 2500 are cut to the limit and not refused: after 4000 the result is 2500, not the
  // earlier 1000. The limit itself is allowed.
  lSettings.setSpectrumMaxHz(4000.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMaxHz(), 2500.0);
  lSettings.setSpectrumMaxHz(2500.0);
  EXPECT_DOUBLE_EQ(lSettings.getSpectrumMaxHz(), 2500.0);

  // Asking for the access point does not by itself make isSoftAPEnabled() answer true.
  lSettings.setEnableSoftAP(true);
  EXPECT_FALSE(lSettings.isSoftAPEnabled());

  lSettings.setWinMagCorrectionType(L"Energy");
  EXPECT_EQ(lSettings.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sEnergy);
  // The text must match a name exactly. Another case, an empty text or a trailing space leaves the
  // previous type in place, without a fallback to the default.
  for (const wchar_t* lText : {L"energy", L"", L"Amplitude "}) {
    lSettings.setWinMagCorrectionType(lText);
    EXPECT_EQ(lSettings.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sEnergy) << lText;
  }

  lSettings.setBackgroundColor(kvo::Color::WHITE());
  EXPECT_EQ(lSettings.getBackgroundColor().mName, L"WHITE");
  lSettings.setSpectrumYScaleType(kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(lSettings.getSpectrumYScaleType(), kvo::YScaleType::sLogarithmic);
  lSettings.setExtractorLogSerialNumber(L"QM1234");
  EXPECT_EQ(lSettings.getExtractorLogSerialNumber(), L"QM1234");

  // The defaults again: the bag keeps other keys, the serial number stays.
  lSettings.getBag().set(L"MainFrameAUIPerspective", std::wstring(L"layout"));
  // A default key with another value: initDefaultValues() has to bring it back to 60, while the
  // key set above is not one of the defaults and stays.
  lSettings.getBag().set(GlobalSetting::sTimeViewBufferLength, 5u);
  lSettings.initDefaultValues();
  expectDefaults(lSettings);
  EXPECT_TRUE(lSettings.getBag().has(L"MainFrameAUIPerspective"));
  EXPECT_EQ(lSettings.getExtractorLogSerialNumber(), L"QM1234");
}

TEST_F(Settings, ConstructionAndDestructionTraceTheBasesInOrder) {
  { GlobalSetting lSettings; }
  const std::string lLog = logBytes();
  // Bases are constructed before the class itself and destroyed after it in reverse order, so the
  // second half mirrors the first. The defaults are set inside the constructor's own entries.
  const std::vector<std::string> lOrder = {
      "SoftAPObservable::SoftAPObservable' message: Entering...",
      "SoftAPObservable::SoftAPObservable' message: Exiting...",
      "SoftAPManager::SoftAPManager' message: Entering...",
      "SoftAPManager::SoftAPManager' message: Exiting...",
      "GlobalSetting::GlobalSetting' message: Entering...",
      "' message: Enter GlobalSetting::initDefaultValues",
      "' message: Exiting GlobalSetting::initDefaultValues",
      "GlobalSetting::GlobalSetting' message: Exiting...",
      "GlobalSetting::~GlobalSetting' message: Entering...",
      "GlobalSetting::~GlobalSetting' message: Exiting...",
      "SoftAPManager::~SoftAPManager' message: Entering...",
      "SoftAPManager::~SoftAPManager' message: Exiting...",
      "SoftAPObservable::~SoftAPObservable' message: Entering...",
      "SoftAPObservable::~SoftAPObservable' message: Exiting..."};
  std::size_t lPos = 0;
  for (const std::string& lEntry : lOrder) {
    // Each search begins where the previous entry was found. Other log lines may lie between, but
    // an entry that occurs too early is not found.
    lPos = lLog.find(lEntry, lPos);
    ASSERT_NE(lPos, std::string::npos) << lEntry << "\n" << lLog;
  }

  // Below level 10 only the level-1 entries of the defaults remain.
  kvo::sDebugLevel = 9;
  // Discards what was logged so far, so that the next read covers the second object alone.
  newLogBytes();
  { GlobalSetting lSettings; }
  const std::string lQuiet = newLogBytes();
  EXPECT_EQ(lQuiet.find("Entering..."), std::string::npos) << lQuiet;
  EXPECT_NE(lQuiet.find("Enter GlobalSetting::initDefaultValues"), std::string::npos);
  // At level 0 the level-1 entries disappear as well, and the log stays empty.
  kvo::sDebugLevel = 0;
  { GlobalSetting lSettings; }
  EXPECT_TRUE(newLogBytes().empty());
}

}  // namespace
