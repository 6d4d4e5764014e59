// Time pages made through the project with a simulated sensor streaming at
// 8192 samples/s (x: 80 Hz, 5 m/s²; y: 160 Hz, 2 m/s²; z: 9.80665 m/s²):
// the data reach sinks and canvases, the RMS and module pages adapt their
// settings and labels. Screenshots of each page.
#include "livedevicepage.h"

#include "guiharness.h"
#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <wx/aui/auibook.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace {

// Largest absolute value among the newest pCount entries. With 20000 entries and a pCount of 8192
// the loop starts at 11808; with fewer than pCount it starts at 0, as the comparison keeps the
// unsigned subtraction from wrapping. An empty buffer gives 0.
float peakOf(const CircularBuffer<float>& rBuffer, std::size_t pCount) {
  float lPeak = 0.0f;
  for (std::size_t i = rBuffer.size() > pCount ? rBuffer.size() - pCount : 0; i < rBuffer.size(); ++i)
    lPeak = std::max(lPeak, std::fabs(rBuffer[i]));
  return lPeak;
}

wxColour toWx(const kvo::Color& pColor) {
  return wxColour(pColor.getRedByte(), pColor.getGreenByte(), pColor.getBlueByte());
}

class SignalPagesTest : public projecttest::LiveDevicePageTest {
 protected:
  // A page of the project; null on failure.
  boost::shared_ptr<TimeView> createTimePage(const boost::shared_ptr<SignalWrapper>& pSignal, const wchar_t* pTitle) {
    // The view gets its id before the project creates the page for mWrapper. On success the
    // project has the signal and the view connected, and the test keeps the view to inspect it.
    const boost::shared_ptr<TimeView> lView = boost::make_shared<TimeView>();
    lView->setId(pTitle);
    if (!mProject->createSignalViewDevice(pSignal, lView, mWrapper)) return boost::shared_ptr<TimeView>();
    return lView;
  }

  // The canvas after a refresh, saved as pName.
  wxImage shot(const boost::shared_ptr<TimeView>& pView, const char* pName) {
    // Refreshing and then processing events lets the canvas draw the latest samples before its
    // pixels are read.
    pView->refresh();
    guitest::pump(100);
    Oscilloscope* lCanvas = pView->getOscilloscopePanel()->getOscilloscope();
    // The wxImage built from this block takes ownership and releases it with free, so it must not
    // be released here. The rows are not flipped, which makes no difference to callers that count
    // pixels over the whole image. A null block gives an invalid image, which the tests catch with
    // IsOk.
    unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
    if (!lPixels) return wxImage();
    const wxImage lImage(lCanvas->GetClientSize().x, lCanvas->GetClientSize().y, lPixels);
    // Saves the whole frame, whereas the returned image covers the oscilloscope canvas alone.
    guitest::saveScreenshot(mFrame, pName);
    return lImage;
  }

  static int pixelsOf(const wxImage& pImage, const kvo::Color& pColor) {
    return guitest::countColour(pImage, wxRect(0, 0, pImage.GetWidth(), pImage.GetHeight()), toWx(pColor), 24);
  }

  // As a member it is built before gtest calls SetUp, so the device is already plugged in when the
  // fixture looks for it.
  ftdisim::SimDevices mSim{{"ftdi_serial = USB1\nserial_number = SER1\n"}};
};

TEST_F(SignalPagesTest, AxesPageShowsTheStream) {
  const boost::shared_ptr<AxesSignal> lSignal = boost::make_shared<AxesSignal>();
  const boost::shared_ptr<TimeView> lView = createTimePage(lSignal, L"Axes");
  ASSERT_TRUE(lView);
  ASSERT_TRUE(lView->getOscilloscopePanel());
  EXPECT_EQ(mFrame->getNotebook()->GetPageCount(), 1u);
  EXPECT_EQ(lView->getPanel(), mFrame->getNotebook()->GetPage(0));
  // 491520 = 60 * 8192, one minute of samples at the stream's rate.
  EXPECT_EQ(lSignal->mSinkX->getBuffer()->getSize(), 491520u);
  // A fatal assertion inside stream() would merely return from that function. The macro ends the
  // test too, instead of letting it wait for data that can't come.
  ASSERT_NO_FATAL_FAILURE(stream());
  const CircularBuffer<float>& rX = *lSignal->mSinkX->getBuffer();
  // Waits for two seconds of samples, so the last 8192 checked below leave out the start of the
  // stream.
  ASSERT_TRUE(guitest::waitUntil([&rX] { return rX.size() >= 2 * 8192u; }, 15000)) << rX.size();
  // One second holds 80 periods of x and 160 of y, so the largest value lies close to the
  // amplitude. The z value is constant, and its peak is that constant.
  EXPECT_NEAR(peakOf(rX, 8192), 5.0f, 0.3f);
  EXPECT_NEAR(peakOf(*lSignal->mSinkY->getBuffer(), 8192), 2.0f, 0.15f);
  EXPECT_NEAR(peakOf(*lSignal->mSinkZ->getBuffer(), 8192), 9.80665f, 0.3f);
  const auto lPanelSetting = lView->getPanelModel()->getPanelSetting();
  EXPECT_TRUE(lPanelSetting->isControlVisible());
  EXPECT_FALSE(lPanelSetting->isSettingsPanelVisible());

  const wxImage lImage = shot(lView, "axes_page");
  ASSERT_TRUE(lImage.IsOk());
  EXPECT_GT(pixelsOf(lImage, kvo::Color::YELLOW()), 100);
  EXPECT_GT(pixelsOf(lImage, kvo::Color::MAGENT()), 100);
}

TEST_F(SignalPagesTest, RmsPageShowsEightValuesASecondInMillimetresPerSecond) {
  // An untouched panel serves as the reference for the page count and titles, so the test needn't
  // know them. It is destroyed before the real page is created.
  OscilloscopePanel* lFresh = new OscilloscopePanel(mFrame, wxID_ANY);
  const std::size_t lFreshPages = lFresh->getOscilloscopeControl2()->mToolbook->GetPageCount();
  const wxString lSecondPage = lFresh->getOscilloscopeControl2()->mToolbook->GetPageText(1);
  lFresh->Destroy();

  const boost::shared_ptr<RMSSignal> lSignal = boost::make_shared<RMSSignal>();
  const boost::shared_ptr<TimeView> lView = createTimePage(lSignal, L"RMS");
  ASSERT_TRUE(lView);
  OscilloscopePanel* lPanel = lView->getOscilloscopePanel();
  wxNotebook* lBook = lPanel->getOscilloscopeControl2()->mToolbook;
  ASSERT_EQ(lBook->GetPageCount(), lFreshPages - 1);
  // One page fewer doesn't say which was removed; comparing the titles shows that it was the
  // second.
  for (std::size_t i = 0; i < lBook->GetPageCount(); ++i) EXPECT_NE(lBook->GetPageText(i), lSecondPage);
  EXPECT_EQ(lPanel->getOscilloscopeControl()->mYScaleST->GetLabel(), wxString("Y Scale (mm/s/div)"));
  EXPECT_EQ(lPanel->getOscilloscopeControl()->mYOffsetST->GetLabel(), wxString("Y Offset (mm/s)"));

  ASSERT_NO_FATAL_FAILURE(stream());
  const CircularBuffer<float>& rX = *lSignal->mSinkX->getBuffer();
  // Twelve values need 16384 + 11 * 1024 = 27648 samples, about 3.4 seconds of stream, well within
  // the 15 seconds allowed.
  ASSERT_TRUE(guitest::waitUntil([&rX] { return rX.size() >= 12u; }, 15000)) << rX.size();
  // About 8 values per second of stream.
  const std::uint32_t lValues = rX.getCollectedItemCounter();
  const std::uint32_t lSamples = lSignal->mIIRUnit ? mDevice->getDeviceReader()->getDecodedBuffers()[0]
                                                         ->getCollectedItemCounter()
                                                   : 0;
  // The first value takes 16384 samples and each further one 1024: 27648 samples give (27648 -
  // 16384) / 1024 + 1 = 12. The margin of 3 allows for the stream running on between the two
  // counter readings. Were mIIRUnit null, lSamples would be 0, the formula would give -15 and the
  // check would fail.
  EXPECT_NEAR(static_cast<double>(lValues), (lSamples - 16384.0) / 1024.0 + 1.0, 3.0) << lSamples;
  // Integrating a sine divides its amplitude by 2πf, the RMS divides it by √2, and 1000 turns m/s
  // into mm/s: 5 / 1.414 / 502.7 * 1000 is about 7.03 mm/s.
  const float lExpected = 5.0f / std::sqrt(2.0f) / (2.0f * static_cast<float>(M_PI) * 80.0f) * 1000.0f;
  EXPECT_NEAR(rX[rX.size() - 1], lExpected, lExpected * 0.05f);
  // 8192 samples per second at 1024 per value make 8 values per second.
  EXPECT_EQ(lSignal->mTrackX->getSampleRate(), 8.0f);

  const wxImage lImage = shot(lView, "rms_page");
  ASSERT_TRUE(lImage.IsOk());
  EXPECT_GT(pixelsOf(lImage, kvo::Color::YELLOW()), 20);
}

TEST_F(SignalPagesTest, ModulePageShowsSevenTracksWithoutItsThirdSettingsPage) {
  OscilloscopePanel* lFresh = new OscilloscopePanel(mFrame, wxID_ANY);
  const std::size_t lFreshPages = lFresh->getOscilloscopeControl2()->mToolbook->GetPageCount();
  const wxString lLabel = lFresh->getOscilloscopeControl()->mYScaleST->GetLabel();
  lFresh->Destroy();

  const boost::shared_ptr<ModuleSignal> lSignal = boost::make_shared<ModuleSignal>();
  const boost::shared_ptr<TimeView> lView = createTimePage(lSignal, L"Module");
  ASSERT_TRUE(lView);
  OscilloscopePanel* lPanel = lView->getOscilloscopePanel();
  EXPECT_EQ(lPanel->getOscilloscopeControl2()->mToolbook->GetPageCount(), lFreshPages - 1);
  // Unlike the RMS page, this one keeps the unit label of a fresh panel.
  EXPECT_EQ(lPanel->getOscilloscopeControl()->mYScaleST->GetLabel(), lLabel);
  EXPECT_EQ(lView->getTracks()->getTracks().size(), 7u);

  ASSERT_NO_FATAL_FAILURE(stream());
  const CircularBuffer<float>& rXYZ = *lSignal->mSinkXYZ->getBuffer();
  ASSERT_TRUE(guitest::waitUntil([&rXYZ] { return rXYZ.size() >= 2 * 8192u; }, 15000)) << rXYZ.size();
  // Even if x and y peaked together the module would be √(25 + 4) = 5.39, within the 0.6 allowed
  // around 5.
  EXPECT_NEAR(peakOf(*lSignal->mSinkXY->getBuffer(), 8192), 5.0f, 0.6f);
  // The constant 9.80665 on z alone takes the three-axis module past 9.5.
  EXPECT_GT(peakOf(rXYZ, 8192), 9.5f);

  const wxImage lImage = shot(lView, "module_page");
  ASSERT_TRUE(lImage.IsOk());
  EXPECT_GT(pixelsOf(lImage, kvo::Color::RED()), 50);
}

}  // namespace
