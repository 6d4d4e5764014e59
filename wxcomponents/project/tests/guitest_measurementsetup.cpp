// Measurement setups: every page kind saved and loaded again on a simulated
// sensor keeps its settings and order and is captioned from the device's
// current label; the load rules (unattached, invalid and unnamed devices, an
// empty project); files that cannot be read leave the pages untouched; the
// written form (class identifiers, element paths) and hand-written records,
// also in Windows-1252. Loads run under the "C" character types on purpose.
#include "projectfakes.h"

#include "guiharness.h"
#include "wxcomponents/project/measurementsetup.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <boost/make_shared.hpp>
#include <boost/regex.hpp>
#include <wx/aui/auibook.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using projecttest::usbDevice;

std::string readText(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
}

void writeText(const std::string& pPath, const std::string& pText) {
  std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
  lFile << pText;
}

std::string replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
  for (std::size_t lAt = pText.find(pFrom); lAt != std::string::npos; lAt = pText.find(pFrom, lAt + pTo.size()))
    pText.replace(lAt, pFrom.size(), pTo);
  return pText;
}

// The class identifiers (first meeting or reference) of the "px" elements
// directly inside the "SignalWrapper" and "ViewWrapper" elements, in order.
std::vector<int> pageClassIds(const std::string& pText) {
  static const boost::regex sPx("<(SignalWrapper|ViewWrapper)[^>]*>\\s*<px class_id(?:_reference)?=\"(-?[0-9]+)\"");
  std::vector<int> lIds;
  for (boost::sregex_iterator lIt(pText.begin(), pText.end(), sPx), lEnd; lIt != lEnd; ++lIt)
    lIds.push_back(std::stoi((*lIt)[2].str()));
  return lIds;
}

// The element paths of an XML archive text ("a/b/c"), in file order, once each.
std::vector<std::string> elementPaths(const std::string& pText) {
  static const boost::regex sTag("<(/?)([A-Za-z_][A-Za-z0-9_.]*)[^>]*>");
  std::vector<std::string> lStack, lPaths;
  for (boost::sregex_iterator lIt(pText.begin(), pText.end(), sTag), lEnd; lIt != lEnd; ++lIt) {
    if ((*lIt)[1].length() > 0) {
      if (!lStack.empty()) lStack.pop_back();
      continue;
    }
    lStack.push_back((*lIt)[2].str());
    std::string lPath;
    for (const std::string& rName : lStack) lPath += (lPath.empty() ? "" : "/") + rName;
    if (std::find(lPaths.begin(), lPaths.end(), lPath) == lPaths.end()) lPaths.push_back(lPath);
  }
  return lPaths;
}

bool hasPath(const std::vector<std::string>& pPaths, const std::string& pPath) {
  return std::find(pPaths.begin(), pPaths.end(), pPath) != pPaths.end();
}

class MeasurementSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader itself must read "m/s²" whatever the process's locale.
    std::setlocale(LC_CTYPE, "C");
    char lTemplate[] = "/tmp/qmsetup-XXXXXX";
    const int lFd = ::mkstemp(lTemplate);
    ASSERT_GE(lFd, 0);
    ::close(lFd);
    mPath = lTemplate;
    mFrame = new projecttest::NotebookFrame(wxSize(1000, 760));
    mProject->mFrame = mFrame;
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  void TearDown() override {
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(20);
    std::remove(mPath.c_str());
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  boost::shared_ptr<SensorDeviceWrapper> attach(const boost::shared_ptr<SensorDevice>& pDevice) {
    EXPECT_TRUE(mProject->addSensorDeviceWrapper(pDevice));
    return mProject->getSensorDeviceWrapper(*pDevice);
  }

  // A page as the application makes it: the caption from type and label.
  template <class Signal, class View>
  boost::shared_ptr<SignalViewDevice> page(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper,
                                           const kvo::SignalType& pType, bool pSetType = false) {
    const boost::shared_ptr<Signal> lSignal = boost::make_shared<Signal>();
    if (pSetType) lSignal->setSignalType(pType);
    const boost::shared_ptr<View> lView = boost::make_shared<View>();
    lView->setId(ApplicationProject::computePageTitle(pType) + L"(" +
                 kvo::getSensorDeviceLabel(pWrapper->getSensorDevice().get()) + L")");
    EXPECT_TRUE(mProject->createSignalViewDevice(lSignal, lView, pWrapper));
    return pages(pWrapper).back();
  }

  ApplicationProject::SignalViewDevices& pages(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
    return (*mProject->getSensorDevices())[pWrapper];
  }

  template <class T>
  static T* viewOf(const boost::shared_ptr<SignalViewDevice>& pPage) {
    return dynamic_cast<T*>(pPage->mView.get());
  }
  template <class T>
  static T* signalOf(const boost::shared_ptr<SignalViewDevice>& pPage) {
    return dynamic_cast<T*>(pPage->mSignal.get());
  }

  projecttest::FreshProject mProject;
  projecttest::NotebookFrame* mFrame = nullptr;
  std::string mPath;
};

// Every kind on one simulated sensor; the setup holds a changed label.
TEST_F(MeasurementSetupTest, EveryPageKindComesBackWithItsSettingsInOrderOnTheSimulatedSensor) {
  ftdisim::SimDevices lSim({"ftdi_serial = USB1\nserial_number = KV-S-SIM001\n"});
  boost::shared_ptr<SensorDevice> lDevice;
  {
    ftdisim::FakeTime lTime;
    ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", lDevice));
  }
  ASSERT_EQ(L"KV-S-SIM001", lDevice->getSerialNumber());
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = attach(lDevice);
  ASSERT_TRUE(lWrapper);
  using kvo::SignalType;

  auto lAxes = page<AxesSignal, TimeView>(lWrapper, SignalType::sAxes);
  signalOf<AxesSignal>(lAxes)->mTriggerUnit->setLevel(2.5f);
  signalOf<AxesSignal>(lAxes)->mIIRUnit->setHighPassFrequency(12.0);
  signalOf<AxesSignal>(lAxes)->mIIRUnit->setHighPassFilterEnabled(true);
  viewOf<TimeView>(lAxes)->getTracks()->findTrack(L"Acceleration Y")->setDrawColor(kvo::Color::RED());
  viewOf<TimeView>(lAxes)->getTracks()->selectTrack(L"Acceleration Z");
  viewOf<TimeView>(lAxes)->getSetting()->setXScale(0.25);

  auto lRms = page<RMSSignal, TimeView>(lWrapper, SignalType::sRMS);
  signalOf<RMSSignal>(lRms)->mRMSUnit->setLowFrequency(20.0f);
  signalOf<RMSSignal>(lRms)->mRMSUnit->setHighFrequency(800.0f);

  auto lModule = page<ModuleSignal, TimeView>(lWrapper, SignalType::sModule);
  viewOf<TimeView>(lModule)->getTracks()->findTrack(L"Module XY")->setVisible(false);

  auto lFft = page<FFTSignal, FrequencyView>(lWrapper, SignalType::sFFTVelocity, true);
  viewOf<FrequencyView>(lFft)->getSpectrums()->findSpectrum(L"Velocity Y")->DrawColor = kvo::Color::GREEN();
  viewOf<FrequencyView>(lFft)->getSpectrums()->selectSpectrum(L"Velocity Z");
  viewOf<FrequencyView>(lFft)->getSetting()->setYScaleType(kvo::YScaleType::sLogarithmic);
  signalOf<FFTSignal>(lFft)->mFFT[1]->setWindowingFunction(kvo::WindowingFunction::sHamming);

  auto lTriggered = page<TriggeredFFTSignal, TriggeredFFTView>(lWrapper, SignalType::sTriggeredFFTAcc, true);
  signalOf<TriggeredFFTSignal>(lTriggered)->getTriggerUnit()->setLevel(3.5f);
  auto lLevelLines = viewOf<TriggeredFFTView>(lTriggered)->getModel()->getLevelLines();
  ASSERT_TRUE(lLevelLines && !lLevelLines->empty());
  lLevelLines->front().setValue(3.5);

  auto lVp = page<VPSignal, VPView>(lWrapper, SignalType::sVibrationPlatform);
  viewOf<VPView>(lVp)->getSpectrumModel()->getSpectrums()->findSpectrum(L"Y")->DrawColor = kvo::Color::ORANGE();

  auto lVibrometer = page<VibrometerSignal, VibrometerView>(lWrapper, SignalType::sVibrometer);
  {
    const auto lDatas = viewOf<VibrometerView>(lVibrometer)->getVibrometerModel()->getVibrometerDatas();
    (*lDatas)[0] = VibrometerData{1500, false};
    (*lDatas)[1] = VibrometerData{2400, true};
    const auto lSpectrumModel = viewOf<VibrometerView>(lVibrometer)->getSpectrumModel();
    lSpectrumModel->getSpectrums()->findSpectrum(L"FFT Velocity X")->DrawColor = kvo::Color::WHITE();
    lSpectrumModel->getSetting()->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
  }
  ASSERT_EQ(7u, pages(lWrapper).size());
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lWritten = readText(mPath);
  EXPECT_EQ((std::vector<int>{0, 7, 1, 7, 2, 7, 3, 8, 4, 10, 6, 11, 5, 9}), pageClassIds(lWritten));
  const std::vector<std::string> lPaths = elementPaths(lWritten);
  const std::string lSignal = "boost_serialization/SignalWrapper/px/", lView = "boost_serialization/ViewWrapper/px/";
  for (const std::string& rPath :
       {std::string("boost_serialization/SensorDeviceCount"), lSignal + "Trigger/px/Level", lSignal + "IIRUnit/px/IIR",
        lSignal + "RMSUnit/px", lSignal + "SignalWrapper/SignalType/name", lSignal + "mFFT2/px",
        lView + "ViewWrapper/Id", lView + "OscilloscopeSetting/px", lView + "Tracks/px", lView + "LevelLines/px",
        lView + "SpectrumViewSettings/px", lView + "SpectrumSetting/px/XMeasurementUnit/name",
        lView + "SpectrumViewSetting/px", lView + "Spectrums/px/Spectrums",
        lView + "VibrometerDatas/px/count", lView + "VibrometerDatas/px/item/RequestedRPM",
        lView + "VibrometerDatas/px/item/AutomaticSeeking"})
    EXPECT_TRUE(hasPath(lPaths, rPath)) << rPath;
  // The vibrometer page binds to its device again: it stores its caption.
  const std::wstring lLabel = L"(" + kvo::getSensorDeviceLabel(lDevice.get()) + L")";
  const std::string lNarrowLabel = wxString(lLabel).utf8_string();
  EXPECT_NE(std::string::npos, lWritten.find("<Id>" + lNarrowLabel + "</Id>")) << lWritten.substr(0, 400);
  writeText(mPath, replaced(lWritten, lNarrowLabel, "(KV-S-SIM001 - Old name)"));

  // Only the project may hold the pages now: loading replaces them.
  for (auto* lPage : {&lAxes, &lRms, &lModule, &lFft, &lTriggered, &lVp, &lVibrometer}) lPage->reset();
  const std::size_t lLevelLineCount = lLevelLines->size();
  lLevelLines.reset();
  std::vector<boost::weak_ptr<SignalViewDevice>> lOld(pages(lWrapper).begin(), pages(lWrapper).end());
  ASSERT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  const ApplicationProject::SignalViewDevices& rNew = pages(lWrapper);
  ASSERT_EQ(7u, rNew.size());
  for (const auto& rOld : lOld) EXPECT_TRUE(rOld.expired());
  EXPECT_EQ(7u, static_cast<std::size_t>(mFrame->getNotebook()->GetPageCount()));

  EXPECT_EQ(L"Axes" + lLabel, rNew[0]->mView->getId());
  EXPECT_EQ(L"RMS" + lLabel, rNew[1]->mView->getId());
  EXPECT_EQ(L"FFT Velocity" + lLabel, rNew[3]->mView->getId());
  EXPECT_EQ(lLabel, rNew[6]->mView->getId());  // the vibrometer has no title of its own

  ASSERT_TRUE(signalOf<AxesSignal>(rNew[0]));
  EXPECT_FLOAT_EQ(2.5f, signalOf<AxesSignal>(rNew[0])->mTriggerUnit->getLevel());
  EXPECT_TRUE(signalOf<AxesSignal>(rNew[0])->mIIRUnit->isHighPassFilterEnabled());
  EXPECT_FLOAT_EQ(12.0f, signalOf<AxesSignal>(rNew[0])->mIIRUnit->getHighPassFrequency());
  EXPECT_EQ(kvo::Color::RED(), viewOf<TimeView>(rNew[0])->getTracks()->findTrack(L"Acceleration Y")->getDrawColor());
  EXPECT_EQ(L"Acceleration Z", viewOf<TimeView>(rNew[0])->getTracks()->getSelectedTrack()->getId());
  EXPECT_DOUBLE_EQ(0.25, viewOf<TimeView>(rNew[0])->getSetting()->getXScale());

  ASSERT_TRUE(signalOf<RMSSignal>(rNew[1]));
  EXPECT_FLOAT_EQ(20.0f, signalOf<RMSSignal>(rNew[1])->mRMSUnit->getLowFrequency());
  EXPECT_FLOAT_EQ(800.0f, signalOf<RMSSignal>(rNew[1])->mRMSUnit->getHighFrequency());
  EXPECT_EQ(L"mm/s", viewOf<TimeView>(rNew[1])->getTracks()->findTrack(L"RMS Velocity X")->getMeasureUnit());

  ASSERT_TRUE(signalOf<ModuleSignal>(rNew[2]));
  EXPECT_FALSE(viewOf<TimeView>(rNew[2])->getTracks()->findTrack(L"Module XY")->isVisible());
  EXPECT_TRUE(viewOf<TimeView>(rNew[2])->getTracks()->findTrack(L"Module XZ")->isVisible());

  ASSERT_TRUE(signalOf<FFTSignal>(rNew[3]));
  EXPECT_EQ(SignalType::sFFTVelocity, signalOf<FFTSignal>(rNew[3])->getSignalType());
  const boost::shared_ptr<Spectrums> lFftSpectra = viewOf<FrequencyView>(rNew[3])->getSpectrums();
  EXPECT_EQ(kvo::Color::GREEN(), lFftSpectra->findSpectrum(L"Velocity Y")->DrawColor);
  EXPECT_EQ(L"Velocity Z", lFftSpectra->getSelectedSpectrum()->getId());
  EXPECT_EQ(L"mm/s", lFftSpectra->findSpectrum(L"Velocity X")->MeasureUnit);
  EXPECT_EQ(kvo::YScaleType::sLogarithmic, viewOf<FrequencyView>(rNew[3])->getSetting()->getYScaleType());
  EXPECT_EQ(kvo::WindowingFunction::sHamming, signalOf<FFTSignal>(rNew[3])->mFFT[1]->getWindowingFunction());

  ASSERT_TRUE(signalOf<TriggeredFFTSignal>(rNew[4]));
  EXPECT_EQ(SignalType::sTriggeredFFTAcc, signalOf<TriggeredFFTSignal>(rNew[4])->getSignalType());
  EXPECT_FLOAT_EQ(3.5f, signalOf<TriggeredFFTSignal>(rNew[4])->getTriggerUnit()->getLevel());
  const auto lLoadedLines = viewOf<TriggeredFFTView>(rNew[4])->getModel()->getLevelLines();
  ASSERT_TRUE(lLoadedLines && lLoadedLines->size() == lLevelLineCount);
  EXPECT_DOUBLE_EQ(3.5, lLoadedLines->front().getValue());

  ASSERT_TRUE(signalOf<VPSignal>(rNew[5]));
  EXPECT_EQ(kvo::Color::ORANGE(),
            viewOf<VPView>(rNew[5])->getSpectrumModel()->getSpectrums()->findSpectrum(L"Y")->DrawColor);

  VibrometerView* lLoaded = viewOf<VibrometerView>(rNew[6]);
  ASSERT_TRUE(lLoaded && signalOf<VibrometerSignal>(rNew[6]));
  const auto lDatas = lLoaded->getVibrometerModel()->getVibrometerDatas();
  ASSERT_EQ(2u, lDatas->size());
  EXPECT_EQ(1500u, (*lDatas)[0].RequestedRPM);
  EXPECT_FALSE((*lDatas)[0].AutomaticSeeking);
  EXPECT_EQ(2400u, (*lDatas)[1].RequestedRPM);
  EXPECT_TRUE((*lDatas)[1].AutomaticSeeking);
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::sHz, lLoaded->getSpectrumModel()->getSetting()->getXMeasurementUnit());
  const boost::shared_ptr<Spectrum> lVelocityX =
      lLoaded->getSpectrumModel()->getSpectrums()->findSpectrum(L"FFT Velocity X");
  ASSERT_TRUE(lVelocityX);
  EXPECT_EQ(kvo::Color::WHITE(), lVelocityX->DrawColor);
  EXPECT_EQ(L"mm/s", lVelocityX->getTargetMeasureUnit());
  // The panel shows the loaded choices.
  EXPECT_FALSE(lLoaded->getVibrometerControl()->isAutomatic(0));
  EXPECT_TRUE(lLoaded->getVibrometerControl()->isAutomatic(1));
}

TEST_F(MeasurementSetupTest, PagesOfTwoDevicesKeepTheirOrderAndGoToTheirDevice) {
  const auto lFirst = attach(usbDevice("KV-S-AAA111"));
  const auto lSecond = attach(usbDevice("KV-S-BBB222"));
  page<AxesSignal, TimeView>(lFirst, kvo::SignalType::sAxes);
  page<RMSSignal, TimeView>(lSecond, kvo::SignalType::sRMS);
  page<ModuleSignal, TimeView>(lFirst, kvo::SignalType::sModule);
  page<FFTSignal, FrequencyView>(lSecond, kvo::SignalType::sFFTDisplacement, true);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  ASSERT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  ASSERT_EQ(2u, pages(lFirst).size());
  ASSERT_EQ(2u, pages(lSecond).size());
  EXPECT_TRUE(signalOf<AxesSignal>(pages(lFirst)[0]));
  EXPECT_TRUE(signalOf<ModuleSignal>(pages(lFirst)[1]));
  EXPECT_TRUE(signalOf<RMSSignal>(pages(lSecond)[0]));
  EXPECT_EQ(kvo::SignalType::sFFTDisplacement, signalOf<FFTSignal>(pages(lSecond)[1])->getSignalType());
  EXPECT_EQ(L"FFT Displacement(" + kvo::getSensorDeviceLabel(lSecond->getSensorDevice().get()) + L")",
            pages(lSecond)[1]->mView->getId());
}

// The second of three pages names a device that is not attached, or a
// device label without serial number.
TEST_F(MeasurementSetupTest, PagesOfOtherDevicesAreDroppedAndAnUnnamedPageIsSkipped) {
  const struct {
    const char* mSecondLabel;
    bool mResult;
  } sCases[] = {{"KV-S-GONE01 - Quillmeter", true}, {"no serial here", false}, {"KV-S-abc123", false},
                {"KV-S-CCC3", false}};
  const auto lWrapper = attach(usbDevice("KV-S-CCC333"));
  page<AxesSignal, TimeView>(lWrapper, kvo::SignalType::sAxes);
  page<RMSSignal, TimeView>(lWrapper, kvo::SignalType::sRMS);
  page<ModuleSignal, TimeView>(lWrapper, kvo::SignalType::sModule);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lWritten = readText(mPath);
  const std::string lRms = "<Id>RMS(KV-S-CCC333)</Id>";
  ASSERT_NE(std::string::npos, lWritten.find(lRms));
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mSecondLabel);
    writeText(mPath, replaced(lWritten, lRms, std::string("<Id>RMS(") + rCase.mSecondLabel + ")</Id>"));
    EXPECT_EQ(rCase.mResult, mProject->load(kvo::toUnicode(mPath)));
    ASSERT_EQ(2u, pages(lWrapper).size());
    EXPECT_TRUE(signalOf<AxesSignal>(pages(lWrapper)[0]));
    EXPECT_TRUE(signalOf<ModuleSignal>(pages(lWrapper)[1]));
  }
}

TEST_F(MeasurementSetupTest, PagesOfADeviceWhoseIdentificationIsNotValidAreLeftOut) {
  // Identified once, then its identification was refused: the serial number stays.
  const boost::shared_ptr<SensorDevice> lInvalid = usbDevice("KV-S-BAD001");
  lInvalid->initFromPennixHeaderWrapper(fixtures::wrapper("00000000", "V3.2", "KV-S-BAD001"));
  ASSERT_FALSE(lInvalid->isValid());
  ASSERT_EQ(L"KV-S-BAD001", lInvalid->getSerialNumber());
  const auto lGood = attach(usbDevice("KV-S-GOOD01"));
  page<AxesSignal, TimeView>(lGood, kvo::SignalType::sAxes);
  page<RMSSignal, TimeView>(lGood, kvo::SignalType::sRMS);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  writeText(mPath, replaced(readText(mPath), "RMS(KV-S-GOOD01", "RMS(KV-S-BAD001"));
  const auto lBad = attach(lInvalid);
  ASSERT_TRUE(lBad);
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  EXPECT_EQ(1u, pages(lGood).size());
  EXPECT_TRUE(pages(lBad).empty());
}

TEST_F(MeasurementSetupTest, AnEmptyProjectWritesTheCountAloneAndLoadingItRemovesEveryPage) {
  const auto lWrapper = attach(usbDevice("KV-S-EMPTY1"));
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lWritten = readText(mPath);
  EXPECT_NE(std::string::npos, lWritten.find("<SensorDeviceCount>0</SensorDeviceCount>\n</boost_serialization>"))
      << lWritten;
  page<AxesSignal, TimeView>(lWrapper, kvo::SignalType::sAxes);
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  EXPECT_TRUE(pages(lWrapper).empty());
  EXPECT_EQ(0u, mFrame->getNotebook()->GetPageCount());
}

TEST_F(MeasurementSetupTest, AFileThatCannotBeReadLeavesThePagesAsTheyWere) {
  const auto lWrapper = attach(usbDevice("KV-S-KEEP01"));
  page<AxesSignal, TimeView>(lWrapper, kvo::SignalType::sAxes);
  page<VibrometerSignal, VibrometerView>(lWrapper, kvo::SignalType::sVibrometer);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lGood = readText(mPath);
  const std::size_t lUnit = lGood.find("m/s\xC2\xB2");
  ASSERT_NE(std::string::npos, lUnit);
  const std::size_t lCount = lGood.find("<count>");
  ASSERT_NE(std::string::npos, lCount);
  const struct {
    const char* mName;
    std::string mText;
  } sCases[] = {
      {"empty", ""},
      {"truncated", lGood.substr(0, lGood.size() / 2)},
      {"cut after the root's last object", lGood.substr(0, lGood.rfind("</boost_serialization>"))},
      {"cut inside a multibyte character", lGood.substr(0, lUnit + 4)},
      {"foreign XML", "<?xml version=\"1.0\"?>\n<GlobalSetting><Language>de</Language></GlobalSetting>\n"},
      {"no XML at all", "Quillmeter setup\n\x01\x02\x03"},
      {"another archive", lGood.substr(0, lGood.find("<SensorDeviceCount>")) +
                              "<Box class_id=\"0\" tracking_level=\"0\" version=\"0\"><x>1</x></Box>\n"
                              "</boost_serialization>\n"},
      {"page count beyond the file", replaced(lGood, "<SensorDeviceCount>2<", "<SensorDeviceCount>4000000000<")},
      {"more pages than stored", replaced(lGood, "<SensorDeviceCount>2<", "<SensorDeviceCount>3<")},
      {"collection count beyond the file", lGood.substr(0, lCount) + "<count>3000000000" +
                                               lGood.substr(lGood.find("</count>", lCount))},
      {"negative collection count",
       lGood.substr(0, lCount) + "<count>-1" + lGood.substr(lGood.find("</count>", lCount))},
      {"unregistered class", replaced(lGood, "<px class_id=\"7\"", "<px class_id=\"77\"")},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    writeText(mPath, rCase.mText);
    const std::vector<boost::shared_ptr<SignalViewDevice>> lBefore = pages(lWrapper);
    EXPECT_FALSE(mProject->load(kvo::toUnicode(mPath)));
    EXPECT_EQ(lBefore, pages(lWrapper));
    EXPECT_EQ(2u, mFrame->getNotebook()->GetPageCount());
  }
  EXPECT_FALSE(mProject->load(L"/nonexistent/folder/setup.xml"));
  EXPECT_EQ(2u, pages(lWrapper).size());
  EXPECT_FALSE(mProject->save(L"/nonexistent/folder/setup.xml"));
}

TEST(SignalTypeOfClass, EachSignalClassGivesItsType) {
  const boost::shared_ptr<FFTSignal> lFft = boost::make_shared<FFTSignal>();
  lFft->setSignalType(kvo::SignalType::sFFTDisplacement);
  const boost::shared_ptr<TriggeredFFTSignal> lTriggered = boost::make_shared<TriggeredFFTSignal>();
  lTriggered->setSignalType(kvo::SignalType::sTriggeredFFTVel);
  const boost::shared_ptr<AxesSignal> lAxes = boost::make_shared<AxesSignal>();
  const boost::shared_ptr<RMSSignal> lRms = boost::make_shared<RMSSignal>();
  const boost::shared_ptr<ModuleSignal> lModule = boost::make_shared<ModuleSignal>();
  const boost::shared_ptr<VPSignal> lVp = boost::make_shared<VPSignal>();
  const boost::shared_ptr<VibrometerSignal> lVibrometer = boost::make_shared<VibrometerSignal>();
  projecttest::CallLog lLog;
  projecttest::FakeSignal lOther(lLog, "other");
  const struct {
    SignalWrapper* mSignal;
    kvo::SignalType mType;
  } sCases[] = {{lFft.get(), kvo::SignalType::sFFTDisplacement},
                {lTriggered.get(), kvo::SignalType::sTriggeredFFTVel},
                {lAxes.get(), kvo::SignalType::sAxes},
                {lRms.get(), kvo::SignalType::sRMS},
                {lModule.get(), kvo::SignalType::sModule},
                {lVp.get(), kvo::SignalType::sVibrationPlatform},
                {lVibrometer.get(), kvo::SignalType::sVibrometer},
                {&lOther, kvo::SignalType()}};
  for (const auto& rCase : sCases) EXPECT_EQ(rCase.mType, signalwrapper2signaltype(rCase.mSignal));
}

}  // namespace
