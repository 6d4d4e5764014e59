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

// Reads in binary so that the text compares byte for byte with what was saved. A file that cannot
// be opened gives an empty string and no error, so the callers assert the save before they read.
std::string readText(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
}

// Replaces the whole content of the file. The text goes out with its full length and without line
// end translation, so control characters and a NUL byte inside pText reach the file as they are.
void writeText(const std::string& pPath, const std::string& pText) {
  std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
  lFile << pText;
}

// Replaces every occurrence, from left to right. The search goes on after the inserted text, so a
// pTo that contains pFrom is not replaced again. pFrom must not be empty. When pFrom does not
// occur the text comes back unchanged, which is why several tests first assert that the pattern is
// there.
std::string replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
  for (std::size_t lAt = pText.find(pFrom); lAt != std::string::npos; lAt = pText.find(pFrom, lAt + pTo.size()))
    pText.replace(lAt, pFrom.size(), pTo);
  return pText;
}

// The class identifiers (first meeting or reference) of the "px" elements
// directly inside the "SignalWrapper" and "ViewWrapper" elements, in order.
std::vector<int> pageClassIds(const std::string& pText) {
  // The outer wrapper of a page is followed directly by its "px" element. The inner
  // "SignalWrapper" and "ViewWrapper" elements of the same name hold "SignalType" or "Id" instead,
  // so they do not match. A class met before is written as class_id_reference, and a null pointer
  // has the number -1; the pattern takes both.
  static const boost::regex sPx("<(SignalWrapper|ViewWrapper)[^>]*>\\s*<px class_id(?:_reference)?=\"(-?[0-9]+)\"");
  std::vector<int> lIds;
  // The default constructed lEnd is the end marker of a regex iterator. Group 2 of each match is
  // the number; group 1 is the wrapper's name and is not used.
  for (boost::sregex_iterator lIt(pText.begin(), pText.end(), sPx), lEnd; lIt != lEnd; ++lIt)
    lIds.push_back(std::stoi((*lIt)[2].str()));
  return lIds;
}

// The element paths of an XML archive text ("a/b/c"), in file order, once each.
std::vector<std::string> elementPaths(const std::string& pText) {
  // A name has to start with a letter or an underscore, so the XML declaration and the DOCTYPE
  // line are passed over. Group 1 is "/" for a closing tag and empty for an opening one. A
  // self-closing tag would count as opened and never be closed; the archive texts here write their
  // end tags out.
  static const boost::regex sTag("<(/?)([A-Za-z_][A-Za-z0-9_.]*)[^>]*>");
  std::vector<std::string> lStack, lPaths;
  for (boost::sregex_iterator lIt(pText.begin(), pText.end(), sTag), lEnd; lIt != lEnd; ++lIt) {
    // A closing tag takes the innermost open element off without comparing names, so the text must
    // be well nested. The empty check lets a stray closing tag pass.
    if ((*lIt)[1].length() > 0) {
      if (!lStack.empty()) lStack.pop_back();
      continue;
    }
    lStack.push_back((*lIt)[2].str());
    std::string lPath;
    // Joins the open elements from the root inwards: a stack of "a", "b", "c" gives "a/b/c". The
    // slash is left out before the first name.
    for (const std::string& rName : lStack) lPath += (lPath.empty() ? "" : "/") + rName;
    // Repeated elements, such as the second page's wrapper or a second collection item, give a
    // path already listed. The linear search keeps the order of first appearance, which a set
    // would lose.
    if (std::find(lPaths.begin(), lPaths.end(), lPath) == lPaths.end()) lPaths.push_back(lPath);
  }
  return lPaths;
}

bool hasPath(const std::vector<std::string>& pPaths, const std::string& pPath) {
  return std::find(pPaths.begin(), pPaths.end(), pPath) != pPaths.end();
}

// Gives each test a project of its own, a notebook frame for the pages and a temporary file for
// the setup. A test attaches devices with attach(), opens pages with page(), then saves and loads
// through mPath and looks at the result with pages(), signalOf() and viewOf().
class MeasurementSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader itself must read "m/s²" whatever the process's locale.
    std::setlocale(LC_CTYPE, "C");
    // mkstemp writes the final name into this array, so it has to be a writable array and not a
    // pointer to a literal. It also creates the file; the descriptor is closed at once because the
    // tests open the file by name.
    char lTemplate[] = "/tmp/qmsetup-XXXXXX";
    const int lFd = ::mkstemp(lTemplate);
    ASSERT_GE(lFd, 0);
    ::close(lFd);
    mPath = lTemplate;
    mFrame = new projecttest::NotebookFrame(wxSize(1000, 760));
    // The project needs the frame before a page is made, since the pages go into the frame's
    // notebook.
    mProject->mFrame = mFrame;
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  void TearDown() override {
    // The order matters: the devices and their pages go while the notebook still exists, then the
    // project lets go of the frame, and then the frame is destroyed. Destroy() leaves the deletion
    // of a top-level window to the event loop, hence the pump after it.
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(20);
    std::remove(mPath.c_str());
    // The locale belongs to the whole process, so the "C" character types of SetUp must not stay
    // in force for tests that run afterwards.
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  // Returns the wrapper that the project holds for the device, which is also the key of the
  // device's page list. A refused device is reported by EXPECT and does not stop the test, so a
  // test that depends on the wrapper asserts it itself.
  boost::shared_ptr<SensorDeviceWrapper> attach(const boost::shared_ptr<SensorDevice>& pDevice) {
    EXPECT_TRUE(mProject->addSensorDeviceWrapper(pDevice));
    return mProject->getSensorDeviceWrapper(*pDevice);
  }

  // A page as the application makes it: the caption from type and label.
  template <class Signal, class View>
  boost::shared_ptr<SignalViewDevice> page(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper,
                                           const kvo::SignalType& pType, bool pSetType = false) {
    const boost::shared_ptr<Signal> lSignal = boost::make_shared<Signal>();
    // The FFT and triggered FFT classes each serve several signal types, so their pages ask for
    // the type to be set. For the other classes the class alone decides the type, as
    // SignalTypeOfClass at the end checks.
    if (pSetType) lSignal->setSignalType(pType);
    const boost::shared_ptr<View> lView = boost::make_shared<View>();
    // The text in parentheses is what ties a stored page to its device when it is loaded. An axes
    // page on the device labelled KV-S-HERE01 gets the caption "Axes(KV-S-HERE01)", and tests
    // rewrite exactly this text in the file to point a page at another device.
    lView->setId(ApplicationProject::computePageTitle(pType) + L"(" +
                 kvo::getSensorDeviceLabel(pWrapper->getSensorDevice().get()) + L")");
    EXPECT_TRUE(mProject->createSignalViewDevice(lSignal, lView, pWrapper));
    // A new page is added at the end of its device's list, so the last entry is the one just made.
    return pages(pWrapper).back();
  }

  // This is the project's own list and not a copy, so its content changes with a load. A test that
  // compares the pages before and after a load copies the list first.
  ApplicationProject::SignalViewDevices& pages(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
    return (*mProject->getSensorDevices())[pWrapper];
  }

  // Gives null when the page's view is of another class. Asserting the result is therefore also
  // the check that a loaded page is of the expected kind; signalOf() works the same way.
  template <class T>
  static T* viewOf(const boost::shared_ptr<SignalViewDevice>& pPage) {
    return dynamic_cast<T*>(pPage->mView.get());
  }
  template <class T>
  static T* signalOf(const boost::shared_ptr<SignalViewDevice>& pPage) {
    return dynamic_cast<T*>(pPage->mSignal.get());
  }

  projecttest::FreshProject mProject;
  // Freed through Destroy() in TearDown and not by delete, as wxWidgets requires for a window that
  // may still have events waiting.
  projecttest::NotebookFrame* mFrame = nullptr;
  std::string mPath;
};

// Every kind on one simulated sensor; the setup holds a changed label.
TEST_F(MeasurementSetupTest, EveryPageKindComesBackWithItsSettingsInOrderOnTheSimulatedSensor) {
  ftdisim::SimDevices lSim({"ftdi_serial = USB1\nserial_number = KV-S-SIM001\n"});
  boost::shared_ptr<SensorDevice> lDevice;
  {
    // The simulated time covers the scan alone; it ends with this block, before any page is made.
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
  signalOf<ModuleSignal>(lModule)->mIIRUnit->setLowPassFrequency(123.0);
  signalOf<ModuleSignal>(lModule)->mIIRUnit->setLowPassFilterEnabled(true);
  // The high-pass frequency is set without touching its switch, while the low-pass filter is set
  // and switched on. Both frequencies must come back, 123 and 7.
  signalOf<ModuleSignal>(lModule)->mIIRUnit->setHighPassFrequency(7.0);

  auto lFft = page<FFTSignal, FrequencyView>(lWrapper, SignalType::sFFTVelocity, true);
  viewOf<FrequencyView>(lFft)->getSpectrums()->findSpectrum(L"Velocity Y")->DrawColor = kvo::Color::GREEN();
  viewOf<FrequencyView>(lFft)->getSpectrums()->selectSpectrum(L"Velocity Z");
  viewOf<FrequencyView>(lFft)->getSetting()->setYScaleType(kvo::YScaleType::sLogarithmic);
  // The signal stores its three FFT units as separate elements, mFFT0 to mFFT2. Changing the
  // middle one alone shows that the settings return to the unit with the same index.
  signalOf<FFTSignal>(lFft)->mFFT[1]->setWindowingFunction(kvo::WindowingFunction::sHamming);

  auto lTriggered = page<TriggeredFFTSignal, TriggeredFFTView>(lWrapper, SignalType::sTriggeredFFTAcc, true);
  signalOf<TriggeredFFTSignal>(lTriggered)->getTriggerUnit()->setLevel(3.5f);
  auto lLevelLines = viewOf<TriggeredFFTView>(lTriggered)->getModel()->getLevelLines();
  ASSERT_TRUE(lLevelLines && !lLevelLines->empty());
  // The signal's trigger level and the view's level line are stored in different records,
  // "Trigger" under the signal and "LevelLines" under the view. Both are set to 3.5 here and
  // checked separately after the load.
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
  // Each page gives a pair, signal class then view class, in the order the pages were made. The
  // axes, RMS and module pages share view class 7; the platform page gives 6 and 11, the
  // vibrometer page 5 and 9. The numbers 0 to 11 belong to the page classes, which is why the
  // hand-written records below start at 12 for the rest.
  EXPECT_EQ((std::vector<int>{0, 7, 1, 7, 2, 7, 3, 8, 4, 10, 6, 11, 5, 9}), pageClassIds(lWritten));
  const std::vector<std::string> lPaths = elementPaths(lWritten);
  const std::string lSignal = "boost_serialization/SignalWrapper/px/", lView = "boost_serialization/ViewWrapper/px/";
  // The paths of all pages are merged in one list, so a hit means that some page writes this
  // element and not which one. A renamed or moved element would make files written earlier
  // unreadable, and this list would show it.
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
  // The file is UTF-8, so the label is converted to UTF-8 before it is searched for. The
  // parentheses are part of it, which keeps the replacement below from touching the serial number
  // anywhere else.
  const std::string lNarrowLabel = wxString(lLabel).utf8_string();
  EXPECT_NE(std::string::npos, lWritten.find("<Id>Vibrometer" + lNarrowLabel + "</Id>")) << lWritten.substr(0, 400);
  // Every caption now carries an outdated label with the same serial number. The load has to find
  // the device by KV-S-SIM001 alone and to write the captions from the device's label of today, as
  // the checks on getId() below show.
  writeText(mPath, replaced(lWritten, lNarrowLabel, "(KV-S-SIM001 - Old name)"));

  // Only the project may hold the pages now: loading replaces them.
  for (auto* lPage : {&lAxes, &lRms, &lModule, &lFft, &lTriggered, &lVp, &lVibrometer}) lPage->reset();
  const std::size_t lLevelLineCount = lLevelLines->size();
  lLevelLines.reset();
  // Weak pointers watch the old pages without holding them. They must be taken before the load,
  // because the load changes the very list that pages() refers to.
  std::vector<boost::weak_ptr<SignalViewDevice>> lOld(pages(lWrapper).begin(), pages(lWrapper).end());
  ASSERT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  const ApplicationProject::SignalViewDevices& rNew = pages(lWrapper);
  ASSERT_EQ(7u, rNew.size());
  for (const auto& rOld : lOld) EXPECT_TRUE(rOld.expired());
  // Seven and not fourteen: the old pages have left the notebook as well as the project's list.
  EXPECT_EQ(7u, static_cast<std::size_t>(mFrame->getNotebook()->GetPageCount()));

  EXPECT_EQ(L"Axes" + lLabel, rNew[0]->mView->getId());
  EXPECT_EQ(L"RMS" + lLabel, rNew[1]->mView->getId());
  EXPECT_EQ(L"FFT Velocity" + lLabel, rNew[3]->mView->getId());
  EXPECT_EQ(L"Vibrometer" + lLabel, rNew[6]->mView->getId());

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
  // The counterpart to the hidden track: the visibility is kept for each track and not for the
  // whole page.
  EXPECT_TRUE(viewOf<TimeView>(rNew[2])->getTracks()->findTrack(L"Module XZ")->isVisible());
  // The module page's filter tab comes back as it was set.
  EXPECT_FLOAT_EQ(123.0f, signalOf<ModuleSignal>(rNew[2])->mIIRUnit->getLowPassFrequency());
  EXPECT_TRUE(signalOf<ModuleSignal>(rNew[2])->mIIRUnit->isLowPassFilterEnabled());
  EXPECT_FLOAT_EQ(7.0f, signalOf<ModuleSignal>(rNew[2])->mIIRUnit->getHighPassFrequency());
  EXPECT_EQ(L"ModuleIIRXYZ", signalOf<ModuleSignal>(rNew[2])->mIIRUnit->getId());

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
  // The same number of lines as before means that the loaded lines take the place of those a new
  // view makes and are not added to them.
  ASSERT_TRUE(lLoadedLines && lLoadedLines->size() == lLevelLineCount);
  EXPECT_DOUBLE_EQ(3.5, lLoadedLines->front().getValue());

  ASSERT_TRUE(signalOf<VPSignal>(rNew[5]));
  EXPECT_EQ(kvo::Color::ORANGE(),
            viewOf<VPView>(rNew[5])->getSpectrumModel()->getSpectrums()->findSpectrum(L"Y")->DrawColor);

  VibrometerView* lLoaded = viewOf<VibrometerView>(rNew[6]);
  ASSERT_TRUE(lLoaded && signalOf<VibrometerSignal>(rNew[6]));
  const auto lDatas = lLoaded->getVibrometerModel()->getVibrometerDatas();
  // Two entries, as set before saving; stored entries that were appended to a new page's own would
  // give more.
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

// The pages are made alternately on the two devices, so a load that went by position in the file,
// or gave all pages to one device, would mix them up. Each device must get its own two back in the
// order they were made.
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
  // A caption with a serial number of an absent device is no failure, the page is left out and
  // load returns true. A caption in which no serial number is recognised makes load return false.
  // The lower-case number counts as none, and so does KV-S-CCC3, which must not be taken for the
  // attached KV-S-CCC333 although that begins with it.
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
  // Each case is made from the text as first saved, not from the case before. The result concerns
  // the return value alone: in all cases the first and third page are loaded, so false does not
  // mean that nothing was replaced.
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mSecondLabel);
    writeText(mPath, replaced(lWritten, lRms, std::string("<Id>RMS(") + rCase.mSecondLabel + ")</Id>"));
    EXPECT_EQ(rCase.mResult, mProject->load(kvo::toUnicode(mPath)));
    // Also shows that the pages of the former case were replaced; otherwise the number would grow
    // with each round.
    ASSERT_EQ(2u, pages(lWrapper).size());
    EXPECT_TRUE(signalOf<AxesSignal>(pages(lWrapper)[0]));
    EXPECT_TRUE(signalOf<ModuleSignal>(pages(lWrapper)[1]));
  }
}

// No stored page has its device (another sensor's, or no serial number):
// the open pages stay, false, and every stored page is named.
TEST_F(MeasurementSetupTest, WhenNoStoredPageHasItsDeviceTheOpenPagesStay) {
  const auto lWrapper = attach(usbDevice("KV-S-HERE01"));
  page<AxesSignal, TimeView>(lWrapper, kvo::SignalType::sAxes);
  page<RMSSignal, TimeView>(lWrapper, kvo::SignalType::sRMS);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lWritten = readText(mPath);
  // A copy that shares the page objects. Comparing it with the list after a load compares
  // pointers, so equal means the very same pages and not merely pages with the same settings.
  const std::vector<boost::shared_ptr<SignalViewDevice>> lOpen = pages(lWrapper);
  const struct {
    const char* mAxesLabel;
    const char* mRmsLabel;
  } sCases[] = {{"KV-S-GONE01 - x", "KV-S-GONE02 - y"}, {"KV-S-GONE01 - x", "no serial here"}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mRmsLabel);
    // The inner call changes the axes caption and the outer one the RMS caption. Each pattern
    // includes the page title, so the two pages can be given different labels although both were
    // saved with the same one.
    writeText(mPath, replaced(replaced(lWritten, "<Id>Axes(KV-S-HERE01)</Id>",
                                       std::string("<Id>Axes(") + rCase.mAxesLabel + ")</Id>"),
                              "<Id>RMS(KV-S-HERE01)</Id>", std::string("<Id>RMS(") + rCase.mRmsLabel + ")</Id>"));
    ApplicationProject::SetupLoad lReport;
    EXPECT_FALSE(mProject->load(kvo::toUnicode(mPath), &lReport));
    EXPECT_EQ(lOpen, pages(lWrapper));
    EXPECT_EQ(2u, mFrame->getNotebook()->GetPageCount());
    const std::vector<std::wstring> lNamed = {kvo::toUnicode(std::string("Axes(") + rCase.mAxesLabel + ")"),
                                              kvo::toUnicode(std::string("RMS(") + rCase.mRmsLabel + ")")};
    // Both captions are reported, in file order and as the file spells them, whether the caption
    // names an absent device or none at all.
    EXPECT_EQ(lNamed, lReport.mUnrestored);
    // The setup was refused as a whole, so nothing of it may be held back; otherwise the next save
    // would add pages of a file that was never taken over.
    EXPECT_TRUE(lReport.mKept.empty());
    EXPECT_TRUE(mProject->getKeptPageCaptions().empty());
  }
  // One page of the two has its device: the pages are replaced, the other is named and kept.
  writeText(mPath, replaced(lWritten, "<Id>RMS(KV-S-HERE01)</Id>", "<Id>RMS(KV-S-GONE02 - y)</Id>"));
  ApplicationProject::SetupLoad lReport;
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath), &lReport));
  ASSERT_EQ(1u, pages(lWrapper).size());
  EXPECT_TRUE(signalOf<AxesSignal>(pages(lWrapper)[0]));
  // lOpen still holds the old page, so its address cannot have been used again for the new one.
  // Different pointers therefore prove that the page was made anew.
  EXPECT_NE(lOpen[0], pages(lWrapper)[0]);
  EXPECT_EQ(std::vector<std::wstring>{L"RMS(KV-S-GONE02 - y)"}, lReport.mUnrestored);
  EXPECT_EQ(std::vector<std::wstring>{L"RMS(KV-S-GONE02 - y)"}, lReport.mKept);
}

// A stored page whose device is not attached is kept as it was read: a save
// writes it back after the open pages, and a load with the device makes it
// again with its settings. With no page open, a setup none of whose devices
// is attached is kept whole (a start with the sensors unplugged).
TEST_F(MeasurementSetupTest, APageOfAnAbsentDeviceIsKeptAndComesBackWithItsDevice) {
  const auto lHere = attach(usbDevice("KV-S-HERE01"));
  const boost::shared_ptr<SensorDevice> lAbsent = usbDevice("KV-S-AWAY01");
  auto lAway = attach(lAbsent);
  page<ModuleSignal, TimeView>(lHere, kvo::SignalType::sModule);
  std::wstring lAwayCaption;
  {
    const auto lAwayPage = page<AxesSignal, TimeView>(lAway, kvo::SignalType::sAxes);
    ASSERT_TRUE(signalOf<AxesSignal>(lAwayPage)->mTriggerUnit);
    signalOf<AxesSignal>(lAwayPage)->mTriggerUnit->setLevel(1.75f);
    lAwayCaption = lAwayPage->mView->getId();
  }
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));

  // The device goes away after the save, so the file has a page for it while the project no longer
  // does. The block above has already released the test's own handle on that page.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lAway, true));
  ApplicationProject::SetupLoad lReport;
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath), &lReport));
  ASSERT_EQ(1u, pages(lHere).size());
  // The page appears in both lists: not restored, and kept for later. A page whose caption names
  // no device, as in the test before, is reported as not restored without this prospect.
  EXPECT_EQ(std::vector<std::wstring>{lAwayCaption}, lReport.mKept);
  EXPECT_EQ(std::vector<std::wstring>{lAwayCaption}, lReport.mUnrestored);
  EXPECT_EQ(std::vector<std::wstring>{lAwayCaption}, mProject->getKeptPageCaptions());
  guitest::pump(20);
  EXPECT_EQ(1u, mFrame->getNotebook()->GetPageCount());
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lKept = readText(mPath);
  // The element counts the written pages, not the attached devices: one page is open, one is kept,
  // and a single device is attached.
  EXPECT_NE(std::string::npos, lKept.find("<SensorDeviceCount>2</SensorDeviceCount>")) << lKept;

  // No page open and no device attached: everything is kept, and written
  // back as it was read.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lHere, true));
  // With pages open the same situation returns false and changes nothing, as the test before
  // shows. Here no page is open that could be lost, so the setup is taken over and load returns
  // true. The report object is used again; its two entries, not three, show that load starts it
  // afresh.
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath), &lReport));
  EXPECT_EQ(2u, lReport.mKept.size());
  EXPECT_EQ(2u, mProject->getKeptPageCaptions().size());
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  // Byte for byte: both pages come from the kept records and go through one more load and save
  // without any change, their class and object numbers included.
  EXPECT_EQ(lKept, readText(mPath));

  // Both devices back: both pages are made, nothing is kept.
  const auto lHereAgain = attach(usbDevice("KV-S-HERE01"));
  // One device is a new object with the old serial number, the other the same object as before.
  // Both get their page, so the serial number decides and not the object.
  lAway = attach(lAbsent);
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath), &lReport));
  EXPECT_TRUE(lReport.mUnrestored.empty());
  EXPECT_TRUE(mProject->getKeptPageCaptions().empty());
  ASSERT_EQ(1u, pages(lHereAgain).size());
  EXPECT_TRUE(signalOf<ModuleSignal>(pages(lHereAgain)[0]));
  ASSERT_EQ(1u, pages(lAway).size());
  AxesSignal* lAxes = signalOf<AxesSignal>(pages(lAway)[0]);
  ASSERT_TRUE(lAxes && lAxes->mTriggerUnit);
  // The level has passed through a save as an open page and two more as a kept record before it is
  // read into a page again.
  EXPECT_FLOAT_EQ(1.75f, lAxes->mTriggerUnit->getLevel());
  guitest::pump(20);
  EXPECT_EQ(2u, mFrame->getNotebook()->GetPageCount());

  // A load that replaces the pages replaces the kept ones too.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lAway, true));
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath), &lReport));
  EXPECT_TRUE(lReport.mKept.empty());
  EXPECT_TRUE(mProject->getKeptPageCaptions().empty());
}

TEST_F(MeasurementSetupTest, PagesOfADeviceWhoseIdentificationIsNotValidAreLeftOut) {
  // Identified once, then its identification was refused: the serial number stays.
  const boost::shared_ptr<SensorDevice> lInvalid = usbDevice("KV-S-BAD001");
  // The second identification makes the device invalid but leaves its serial number in place. The
  // load must therefore look at the validity too; a search by serial number alone would find this
  // device.
  lInvalid->initFromPennixHeaderWrapper(fixtures::wrapper("00000000", "V3.2", "KV-S-BAD001"));
  ASSERT_FALSE(lInvalid->isValid());
  ASSERT_EQ(L"KV-S-BAD001", lInvalid->getSerialNumber());
  const auto lGood = attach(usbDevice("KV-S-GOOD01"));
  page<AxesSignal, TimeView>(lGood, kvo::SignalType::sAxes);
  page<RMSSignal, TimeView>(lGood, kvo::SignalType::sRMS);
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  // The pattern stops before the closing parenthesis, so it fits whatever follows the serial
  // number in the label.
  writeText(mPath, replaced(readText(mPath), "RMS(KV-S-GOOD01", "RMS(KV-S-BAD001"));
  const auto lBad = attach(lInvalid);
  ASSERT_TRUE(lBad);
  // An attached but invalid device is treated like an absent one: the page is left out, the other
  // is loaded, and load returns true.
  EXPECT_TRUE(mProject->load(kvo::toUnicode(mPath)));
  EXPECT_EQ(1u, pages(lGood).size());
  EXPECT_TRUE(pages(lBad).empty());
}

TEST_F(MeasurementSetupTest, AnEmptyProjectWritesTheCountAloneAndLoadingItRemovesEveryPage) {
  const auto lWrapper = attach(usbDevice("KV-S-EMPTY1"));
  ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
  const std::string lWritten = readText(mPath);
  // The closing tag of the root follows the count directly, so no page record was written. A
  // device is attached at this moment and the count is still 0.
  EXPECT_NE(std::string::npos, lWritten.find("<SensorDeviceCount>0</SensorDeviceCount>\n</boost_serialization>"))
      << lWritten;
  page<AxesSignal, TimeView>(lWrapper, kvo::SignalType::sAxes);
  // A setup that holds no page at all is a valid one and clears the project. That differs from a
  // setup whose pages all lack their device, which leaves open pages alone.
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
  // The offset serves the case that is cut inside a character. The unit takes five bytes, three
  // for "m/s" and two for the superscript two; a text of lUnit + 4 bytes ends between those two.
  const std::size_t lUnit = lGood.find("m/s\xC2\xB2");
  ASSERT_NE(std::string::npos, lUnit);
  // The first collection count in the file. The two count cases keep everything before it and
  // everything from its end tag on, so the number is the one thing that differs from a good file.
  const std::size_t lCount = lGood.find("<count>");
  ASSERT_NE(std::string::npos, lCount);
  const struct {
    const char* mName;
    // A std::string and not a character pointer, because one text holds a NUL byte. Its
    // replacement is built with the length 13: eight bytes before the NUL, the NUL itself and four
    // after it.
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
      // Both once ended the process: a jump through the archive's class
      // table at a negative index, an endless conversion of the caption.
      {"negative class number", replaced(lGood, "<px class_id=\"-1\"", "<px class_id=\"-9\"")},
      {"NUL byte in a caption", replaced(lGood, "(KV-S-KEEP01", std::string("(KV-S-KE\0EP01", 13))},
      {"class number out of order", replaced(lGood, "<px class_id=\"7\"", "<px class_id=\"30\"")},
  };
  // replaced() gives the text back unchanged when the pattern does not occur. The cases that rely
  // on these two patterns would then load the good file, so the patterns are asserted beforehand.
  ASSERT_NE(std::string::npos, lGood.find("<px class_id=\"-1\""));
  ASSERT_NE(std::string::npos, lGood.find("(KV-S-KEEP01"));
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    writeText(mPath, rCase.mText);
    // Taken anew in each round and compared by pointer: a failed load must leave the same page
    // objects in place, not make equal ones.
    const std::vector<boost::shared_ptr<SignalViewDevice>> lBefore = pages(lWrapper);
    EXPECT_FALSE(mProject->load(kvo::toUnicode(mPath)));
    EXPECT_EQ(lBefore, pages(lWrapper));
    EXPECT_EQ(2u, mFrame->getNotebook()->GetPageCount());
  }
  EXPECT_FALSE(mProject->load(L"/nonexistent/folder/setup.xml"));
  EXPECT_EQ(2u, pages(lWrapper).size());
  EXPECT_FALSE(mProject->save(L"/nonexistent/folder/setup.xml"));
}

// ------------------------------------------------------- hand-written records

// A setup of pCount pages: the archive's header, the count, the pages.
std::string setupText(unsigned int pCount, const std::string& pPages) {
  // The count is written as given and is not checked against pPages, so the caller keeps the two
  // in step.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
         "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n<SensorDeviceCount>" +
         std::to_string(pCount) + "</SensorDeviceCount>\n" + pPages + "</boost_serialization>\n";
}

// Class identifiers are given as the archive meets the classes, from 12 on;
// an empty pointer's class takes the number after its wrapper's.
const char* const sNull = "<px class_id=\"-1\"></px>";

// An empty shared pointer met first: its wrapper is pClassId, its class pClassId + 1.
std::string nullPointer(const std::string& pName, int pClassId) {
  // Uses up two numbers though the text shows just one. nullPointer("IIRUnit", 16) writes class_id
  // 16, the null "px" has -1, and the next class met in the file has to be 18. A pointer type that
  // was met earlier in the file is written without attributes instead, as mFFT1 and mFFT2 in
  // fftPage().
  return "<" + pName + " class_id=\"" + std::to_string(pClassId) + "\" tracking_level=\"0\" version=\"1\">" + sNull +
         "</" + pName + ">\n";
}

// Uses pClassId for the signal's base record and pClassId + 1 for the type inside it, so with 13
// the next free number is 15.
std::string signalType(int pClassId, const char* pName, int pValue) {
  return "<SignalWrapper class_id=\"" + std::to_string(pClassId) +
         "\" tracking_level=\"0\" version=\"0\"><SignalType class_id=\"" + std::to_string(pClassId + 1) +
         "\" tracking_level=\"0\" version=\"0\"><name>" + pName + "</name><value>" + std::to_string(pValue) +
         "</value></SignalType></SignalWrapper>\n";
}

// Object numbers count from 0 in file order; the view is object pObject.
std::string viewOpening(int pWrapperId, int pViewClass, int pVersion, const std::string& pCaption, int pObject = 1) {
  // Leaves the "px" and the outer "ViewWrapper" open; the caller adds the view's members and
  // closes both. The outer element is the pointer with the number pWrapperId, the inner one of the
  // same name is the base record with the caption and takes pWrapperId + 1. Without a caption the
  // inner one is not written, so its number stays free for the next class.
  return "<ViewWrapper class_id=\"" + std::to_string(pWrapperId) +
         "\" tracking_level=\"0\" version=\"1\">\n<px class_id=\"" + std::to_string(pViewClass) +
         "\" tracking_level=\"1\" version=\"" + std::to_string(pVersion) + "\" object_id=\"_" +
         std::to_string(pObject) + "\">\n" +
         (pCaption.empty() ? std::string()
                           : "<ViewWrapper class_id=\"" + std::to_string(pWrapperId + 1) +
                                 "\" tracking_level=\"0\" version=\"0\"><Id>" + pCaption + "</Id></ViewWrapper>\n");
}

// Class numbers run on through the record: 12 for the signal pointer, 13 to 15 for the trigger
// pointer, the trigger and its mode, 16 and 17 for the empty filter. The view therefore starts at
// 18. The signal is object 0 and the trigger object 1.
const std::string sAxesSignal =
    "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
    "<px class_id=\"0\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
    "<Trigger class_id=\"13\" tracking_level=\"0\" version=\"1\">\n"
    "<px class_id=\"14\" tracking_level=\"1\" version=\"1\" object_id=\"_1\">\n"
    "<Mode class_id=\"15\" tracking_level=\"0\" version=\"0\"><name>NONE</name><value>0</value></Mode>\n"
    "<Level>1.25</Level><LevelUnit>0</LevelUnit><Delay>500</Delay><DelayUnit>1</DelayUnit><Slope>0</Slope>"
    "<StopTime>0</StopTime>\n</px>\n</Trigger>\n" +
    nullPointer("IIRUnit", 16) + "</px>\n</SignalWrapper>\n";

// Continues sAxesSignal and is not valid without it: 18 and 19 go to the view pointer and the
// caption record, 20 to 23 to the two empty pointers. The view is object 2, since the trigger
// already took number 1.
const std::string sAxesView = viewOpening(18, 7, 0, "Axes(KV-S-FIX001 - old)", 2) +
                              nullPointer("OscilloscopeSetting", 20) + nullPointer("Tracks", 22) +
                              "</px>\n</ViewWrapper>\n";

// One spectrum "Acceleration X" in GREEN whose unit is pUnit, class
// identifiers from 21 on.
std::string spectrumsWithOne(const std::string& pUnit) {
  // Continues the numbers of fftPage(): classes 21 to 30, and objects 2 and 3 after the signal and
  // the view. pUnit goes in twice, as raw bytes, so the caller decides the encoding of the file;
  // the rest of the text is plain ASCII.
  return "<Spectrums class_id=\"21\" tracking_level=\"0\" version=\"1\">\n"
         "<px class_id=\"22\" tracking_level=\"1\" version=\"0\" object_id=\"_2\">\n"
         "<SelectedSpectrumId>Acceleration X</SelectedSpectrumId>\n"
         "<Spectrums class_id=\"23\" tracking_level=\"0\" version=\"0\">"
         "<count>1</count><item_version>0</item_version>\n"
         "<item class_id=\"24\" tracking_level=\"0\" version=\"0\"><first>Acceleration X</first>\n"
         "<second class_id=\"25\" tracking_level=\"0\" version=\"1\">\n"
         "<px class_id=\"26\" tracking_level=\"1\" version=\"2\" object_id=\"_3\">\n"
         "<Identification class_id=\"27\" tracking_level=\"0\" version=\"0\"><Id>Acceleration X</Id></Identification>\n"
         "<DrawColor class_id=\"28\" tracking_level=\"0\" version=\"0\"><mName>GREEN</mName><mRed>0</mRed>"
         "<mGreen>1</mGreen><mBlue>0</mBlue><mAlpha>1</mAlpha></DrawColor>\n"
         "<YScale>1</YScale><DrawStyle>1</DrawStyle>"
         "<DrawMode class_id=\"29\" tracking_level=\"0\" version=\"0\"><name>LINE</name><value>0</value></DrawMode>\n"
         "<DrawWidth>2</DrawWidth><Visible>1</Visible><MeasureUnit>" + pUnit + "</MeasureUnit>\n"
         "<Peaks class_id=\"30\" tracking_level=\"0\" version=\"0\"><count>0</count><item_version>1</item_version>"
         "</Peaks>\n<TargetMeasureUnit>" + pUnit + "</TargetMeasureUnit>\n"
         "</px>\n</second>\n</item>\n</Spectrums>\n</px>\n</Spectrums>\n";
}

std::string fftPage(const std::string& pUnit) {
  // The numbers in order: 12 for the signal pointer, 13 and 14 for the type, 15 and 16 for the
  // first FFT pointer. The next two FFT pointers are of the same type and take none. The view
  // takes 17 and 18, its settings 19 and 20, and the spectrums start at 21.
  return "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
         "<px class_id=\"3\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n" +
         signalType(13, "FFTACCELERATION", 3) + nullPointer("mFFT0", 15) + "<mFFT1>" + sNull + "</mFFT1>\n<mFFT2>" +
         sNull + "</mFFT2>\n</px>\n</SignalWrapper>\n" + viewOpening(17, 8, 0, "x(KV-S-FIX001)") +
         nullPointer("SpectrumViewSettings", 19) + spectrumsWithOne(pUnit) + "</px>\n</ViewWrapper>\n";
}

// The vibrometer's signal record (class identifiers 12 to 16), then its view
// of class version pVersion with one peak choice: 1500 RPM, manual.
std::string vibrometerPage(int pVersion, const std::string& pCaption) {
  // The first number after the view's opening, which uses 17 and, with a caption, also 18. From
  // here follow the collection's pointer, the collection, its item and two numbers for each of the
  // two empty pointers, seven in all. A version 0 page thus ends at 24 and the next page goes on
  // with 25.
  const int lDatas = pCaption.empty() ? 18 : 19;
  return "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
         "<px class_id=\"5\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n" +
         nullPointer("Trigger", 13) + nullPointer("IIRUnit", 15) + "</px>\n</SignalWrapper>\n" +
         viewOpening(17, 9, pVersion, pCaption) + "<VibrometerDatas class_id=\"" + std::to_string(lDatas) +
         "\" tracking_level=\"0\" version=\"1\">\n<px class_id=\"" + std::to_string(lDatas + 1) +
         "\" tracking_level=\"1\" version=\"0\" object_id=\"_2\">\n<count>1</count><item_version>0</item_version>\n"
         "<item class_id=\"" + std::to_string(lDatas + 2) +
         "\" tracking_level=\"0\" version=\"0\"><RequestedRPM>1500</RequestedRPM>"
         "<AutomaticSeeking>0</AutomaticSeeking></item>\n</px>\n</VibrometerDatas>\n" +
         nullPointer("SpectrumSetting", lDatas + 3) + nullPointer("Spectrums", lDatas + 5) + "</px>\n</ViewWrapper>\n";
}

// Adds one attached device whose serial number is the one in the captions of the hand-written
// records, so their pages find a device.
class SetupFixtureTest : public MeasurementSetupTest {
 protected:
  void SetUp() override {
    MeasurementSetupTest::SetUp();
    mWrapper = attach(usbDevice("KV-S-FIX001"));
  }
  // Loads the text; the one page made on the device, or null.
  boost::shared_ptr<SignalViewDevice> loadOne(const std::string& pText, bool pResult = true) {
    writeText(mPath, pText);
    EXPECT_EQ(pResult, mProject->load(kvo::toUnicode(mPath)));
    // Null stands for no page as well as for more than one, so a test that asserts the result also
    // checks the number of pages.
    return pages(mWrapper).size() == 1 ? pages(mWrapper).front() : boost::shared_ptr<SignalViewDevice>();
  }
  // The file written for the loaded pages has the fixture's element paths
  // and the same class identifiers of the pages' objects.
  void expectWrittenLike(const std::string& pFixture) {
    // Works in one direction for the paths: each path of the fixture has to be in the written
    // file, which may hold more, because parts that were empty in the record are filled once the
    // page is made. The class numbers of the pages have to agree exactly. The file at mPath is
    // overwritten.
    ASSERT_TRUE(mProject->save(kvo::toUnicode(mPath)));
    const std::string lWritten = readText(mPath);
    EXPECT_EQ(pageClassIds(pFixture), pageClassIds(lWritten));
    const std::vector<std::string> lWrittenPaths = elementPaths(lWritten);
    for (const std::string& rPath : elementPaths(pFixture)) EXPECT_TRUE(hasPath(lWrittenPaths, rPath)) << rPath;
  }
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
};

TEST_F(SetupFixtureTest, AxesRecordKeepsItsTriggerAndIsCaptionedAnew) {
  const std::string lFixture = setupText(1, sAxesSignal + sAxesView);
  const auto lPage = loadOne(lFixture);
  ASSERT_TRUE(lPage && signalOf<AxesSignal>(lPage));
  EXPECT_FLOAT_EQ(1.25f, signalOf<AxesSignal>(lPage)->mTriggerUnit->getLevel());
  EXPECT_FLOAT_EQ(500.0f, signalOf<AxesSignal>(lPage)->mTriggerUnit->getDelay());
  EXPECT_EQ(0, signalOf<AxesSignal>(lPage)->mTriggerUnit->getSlope());
  EXPECT_TRUE(signalOf<AxesSignal>(lPage)->mIIRUnit);  // made by init
  // The record's caption ended in "- old"; the page shows the label of the attached device.
  EXPECT_EQ(L"Axes(" + kvo::getSensorDeviceLabel(mWrapper->getSensorDevice().get()) + L")", lPage->mView->getId());
  // The record's "Tracks" pointer is empty, so this track was made with the page and not read from
  // the file.
  ASSERT_TRUE(viewOf<TimeView>(lPage)->getTracks()->findTrack(L"Acceleration X"));
  expectWrittenLike(lFixture);
}

TEST_F(SetupFixtureTest, RmsModuleTriggeredAndPlatformRecordsLoad) {
  const struct {
    const char* mName;
    std::string mPage;
    // Also gives the expected title. Most of these captions hold the device alone,
    // "(KV-S-FIX001)", so the title has to come from the loaded signal and not from the file.
    kvo::SignalType mType;
  } sCases[] = {
      {"rms",
       "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
       "<px class_id=\"1\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n" +
           nullPointer("IIRUnit", 13) + nullPointer("RMSUnit", 15) + "</px>\n</SignalWrapper>\n" +
           viewOpening(17, 7, 0, "RMS(KV-S-FIX001)") + nullPointer("OscilloscopeSetting", 19) +
           nullPointer("Tracks", 21) + "</px>\n</ViewWrapper>\n",
       kvo::SignalType::sRMS},
      {"module",
       "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
       "<px class_id=\"2\" tracking_level=\"1\" version=\"0\" object_id=\"_0\"></px>\n</SignalWrapper>\n" +
           viewOpening(13, 7, 0, "(KV-S-FIX001)") + nullPointer("OscilloscopeSetting", 15) +
           nullPointer("Tracks", 17) + "</px>\n</ViewWrapper>\n",
       kvo::SignalType::sModule},
      {"triggered",
       "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
       "<px class_id=\"4\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n" +
           signalType(13, "TRIGGEREDFFTVEL", 8) + nullPointer("Trigger", 15) + nullPointer("IIRUnit", 17) +
           "</px>\n</SignalWrapper>\n" + viewOpening(19, 10, 0, "(KV-S-FIX001)") +
           nullPointer("OscilloscopeSetting", 21) + nullPointer("Tracks", 23) + nullPointer("LevelLines", 25) +
           nullPointer("SpectrumSetting", 27) + nullPointer("Spectrums", 29) + "</px>\n</ViewWrapper>\n",
       kvo::SignalType::sTriggeredFFTVel},
      {"vibration platform",
       "<SignalWrapper class_id=\"12\" tracking_level=\"0\" version=\"1\">\n"
       "<px class_id=\"6\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n" +
           signalType(13, "VIBRATIONPLATFORM", 11) + "</px>\n</SignalWrapper>\n" +
           viewOpening(15, 11, 0, "(KV-S-FIX001)") + nullPointer("OscilloscopeSetting", 17) +
           nullPointer("Tracks", 19) + nullPointer("SpectrumViewSetting", 21) + nullPointer("Spectrums", 23) +
           "</px>\n</ViewWrapper>\n",
       kvo::SignalType::sVibrationPlatform},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    const std::string lFixture = setupText(1, rCase.mPage);
    const auto lPage = loadOne(lFixture);
    ASSERT_TRUE(lPage);
    EXPECT_EQ(rCase.mType, signalwrapper2signaltype(lPage->mSignal.get()));
    if (const auto lModule = boost::dynamic_pointer_cast<ModuleSignal>(lPage->mSignal)) {
      // A record of the first version, without filter: a new page's filter.
      ModuleSignal lFresh;
      ASSERT_TRUE(lFresh.init());
      // The reference signal is connected to the same device as the loaded page, so the two
      // filters can be compared under equal conditions.
      ASSERT_TRUE(lFresh.connect(mWrapper));
      ASSERT_TRUE(lModule->mIIRUnit);
      EXPECT_EQ(lFresh.mIIRUnit->getLowPassFrequency(), lModule->mIIRUnit->getLowPassFrequency());
      EXPECT_EQ(lFresh.mIIRUnit->isLowPassFilterEnabled(), lModule->mIIRUnit->isLowPassFilterEnabled());
      EXPECT_EQ(lFresh.mIIRUnit->getHighPassFrequency(), lModule->mIIRUnit->getHighPassFrequency());
      EXPECT_EQ(lFresh.mIIRUnit->isHighPassFilterEnabled(), lModule->mIIRUnit->isHighPassFilterEnabled());
      // lFresh is a local object and ends with this block; it is taken off the device, which lives
      // on, before that.
      lFresh.detach();
    }
    EXPECT_EQ(ApplicationProject::computePageTitle(rCase.mType) + L"(" +
                  kvo::getSensorDeviceLabel(mWrapper->getSensorDevice().get()) + L")",
              lPage->mView->getId());
    expectWrittenLike(lFixture);
  }
}

// The same spectrum record in UTF-8 and in the Windows program's code page.
TEST_F(SetupFixtureTest, FrequencyRecordKeepsItsSpectrumInEitherEncoding) {
  // The same character in two encodings. The single byte B2 is not valid UTF-8 by itself, which
  // tells the two files apart although both declare UTF-8 in their header; in Windows-1252 it is
  // the superscript two.
  const struct {
    const char* mName;
    std::string mUnit;
  } sCases[] = {{"UTF-8", "m/s\xC2\xB2"}, {"Windows-1252", "m/s\xB2"}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    const std::string lFixture = setupText(1, fftPage(rCase.mUnit));
    const auto lPage = loadOne(lFixture);
    ASSERT_TRUE(lPage && signalOf<FFTSignal>(lPage));
    EXPECT_EQ(kvo::SignalType::sFFTAcceleration, signalOf<FFTSignal>(lPage)->getSignalType());
    const auto lSpectrum = viewOf<FrequencyView>(lPage)->getSpectrums()->findSpectrum(L"Acceleration X");
    ASSERT_TRUE(lSpectrum);
    EXPECT_EQ(L"m/s\u00b2", lSpectrum->MeasureUnit);
    EXPECT_EQ(L"m/s\u00b2", lSpectrum->getTargetMeasureUnit());
    EXPECT_EQ(kvo::Color::GREEN(), lSpectrum->DrawColor);
    EXPECT_EQ(2u, lSpectrum->DrawWidth);
    // The comparison takes element paths and class numbers, not the text between the tags, so the
    // UTF-8 fixture serves for both cases.
    expectWrittenLike(setupText(1, fftPage("m/s\xC2\xB2")));
  }
  // A UTF-8 sequence cut inside an element: the file is read as Windows-1252.
  const auto lPage = loadOne(setupText(1, fftPage("m/s\xC2")));
  ASSERT_TRUE(lPage);
  EXPECT_EQ(L"m/s\u00c2", viewOf<FrequencyView>(lPage)->getSpectrums()->findSpectrum(L"Acceleration X")->MeasureUnit);
}

TEST_F(SetupFixtureTest, VibrometerRecordsOfBothVersions) {
  // Version 1 stores the caption; its one peak choice is completed with the
  // second entry of a new page.
  const std::string lFixture = setupText(1, vibrometerPage(1, "(KV-S-FIX001)"));
  const auto lPage = loadOne(lFixture);
  ASSERT_TRUE(lPage && signalOf<VibrometerSignal>(lPage));
  const auto lDatas = viewOf<VibrometerView>(lPage)->getVibrometerModel()->getVibrometerDatas();
  ASSERT_EQ(2u, lDatas->size());
  EXPECT_EQ(1500u, (*lDatas)[0].RequestedRPM);
  EXPECT_FALSE((*lDatas)[0].AutomaticSeeking);
  // The file holds the 1500 alone; the 6000, not automatic, is what a new page has as its second
  // entry.
  EXPECT_EQ(6000u, (*lDatas)[1].RequestedRPM);
  EXPECT_FALSE((*lDatas)[1].AutomaticSeeking);
  // The record's "Spectrums" pointer is empty, so these three are the ones a new page makes.
  EXPECT_EQ(3u, viewOf<VibrometerView>(lPage)->getSpectrumModel()->getSpectrums()->getSpectrums().size());
  expectWrittenLike(lFixture);

  // Version 0 has no caption: the record reads, its page names no device
  // and is skipped, the next page loads.
  const std::string lOld = vibrometerPage(0, "");
  // The second page of the same file. The pointer types met in the first page come without
  // attributes here, and the objects go on with 3 and 4 after 0 to 2. The caption record needs its
  // class number, 25, because the version 0 page wrote no caption and the class is met here for
  // the first time.
  const std::string lAxes = std::string("<SignalWrapper>\n") +
                            "<px class_id=\"0\" tracking_level=\"1\" version=\"0\" object_id=\"_3\">\n<Trigger>" +
                            sNull + "</Trigger>\n<IIRUnit>" + sNull + "</IIRUnit>\n</px>\n</SignalWrapper>\n" +
                            "<ViewWrapper>\n<px class_id=\"7\" tracking_level=\"1\" version=\"0\" object_id=\"_4\">\n"
                            "<ViewWrapper class_id=\"25\" tracking_level=\"0\" version=\"0\"><Id>(KV-S-FIX001)</Id>"
                            "</ViewWrapper>\n" +
                            nullPointer("OscilloscopeSetting", 26) + nullPointer("Tracks", 28) +
                            "</px>\n</ViewWrapper>\n";
  // False because one page names no device, yet the page after it is made. The skipped record has
  // to be read to its end all the same, or the numbers and position of the next one would not fit.
  const auto lAfterOld = loadOne(setupText(2, lOld + lAxes), false);
  ASSERT_TRUE(lAfterOld);
  EXPECT_TRUE(signalOf<AxesSignal>(lAfterOld));
}

// Needs neither device nor frame, so it does without the fixture. The two FFT signals must report
// the type that was set; the others report a fixed one for their class.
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
  // A signal of none of the known classes gives the default type instead of an error.
  projecttest::FakeSignal lOther(lLog, "other");
  const struct {
    // Plain pointers; the objects belong to the shared pointers above and to lOther, which outlive
    // the table.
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
