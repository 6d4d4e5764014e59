// Spectrum pages (acceleration, velocity, displacement) made through the
// project with a simulated sensor streaming at 8192 samples/s (x: 80 Hz,
// 5 m/s²; y: 160 Hz, 2 m/s²): the frequency view's panel and control bar,
// the bar driving all three FFT units, the line at the sine's frequency in
// the sinks and on the canvas, the overall band following the view's range,
// the export source. Screenshot of each page.
#include "livedevicepage.h"

#include "guiharness.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>

namespace {

struct PageKind {
  kvo::SignalType mType;
  const wchar_t* mTitle;
  const wchar_t* mUnit;
  float mScale;  // the 80 Hz line of 5 m/s² in the page's unit
  const char* mShot;
};

const float sOmega = 2.0f * static_cast<float>(M_PI) * 80.0f;
const PageKind sKinds[] = {
    {kvo::SignalType::sFFTAcceleration, L"FFT Acceleration", L"m/s²", 5.0f, "fft_acceleration_page"},
    {kvo::SignalType::sFFTVelocity, L"FFT Velocity", L"mm/s", 5.0f / sOmega * 1000.0f, "fft_velocity_page"},
    {kvo::SignalType::sFFTDisplacement, L"FFT Displacement", L"µm", 5.0f / (sOmega * sOmega) * 1.0e6f,
     "fft_displacement_page"}};

class FftPagesTest : public projecttest::LiveDevicePageTest {
 protected:
  boost::shared_ptr<FrequencyView> createPage(const boost::shared_ptr<FFTSignal>& pSignal, const PageKind& rKind) {
    pSignal->setSignalType(rKind.mType);
    const boost::shared_ptr<FrequencyView> lView = boost::make_shared<FrequencyView>();
    lView->setId(rKind.mTitle);
    if (!mProject->createSignalViewDevice(pSignal, lView, mWrapper)) return boost::shared_ptr<FrequencyView>();
    return lView;
  }

  // A choice of the control bar as the user makes it.
  static void select(wxComboBox* pBox, const wxString& pText) {
    ASSERT_TRUE(pBox->SetStringSelection(pText)) << pText;
    wxCommandEvent lEvent(wxEVT_COMBOBOX, pBox->GetId());
    lEvent.SetEventObject(pBox);
    lEvent.SetInt(pBox->GetSelection());
    lEvent.SetString(pText);
    pBox->GetEventHandler()->ProcessEvent(lEvent);
  }

  // The upright canvas after a refresh; the frame saved as pName.
  wxImage shot(const boost::shared_ptr<FrequencyView>& pView, const char* pName) {
    mFrame->getNotebook()->SetSelection(mFrame->getNotebook()->GetPageIndex(pView->getPanel()));
    guitest::pump(50);
    pView->refresh();
    guitest::pump(100);
    SpectrumView* lCanvas = pView->getSpectrumPanel()->getSpectrumView();
    unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
    if (!lPixels) return wxImage();
    const wxImage lImage = wxImage(lCanvas->GetClientSize().x, lCanvas->GetClientSize().y, lPixels).Mirror(false);
    guitest::saveScreenshot(mFrame, pName);
    return lImage;
  }

  // The highest row (window y, 0 at the top) holding a pixel of the colour in
  // the columns pHz ± 3 pixels; the image's height when there is none.
  static int topOf(SpectrumView* pCanvas, const wxImage& pImage, float pHz, const wxColour& pColour) {
    const int x = pCanvas->getPixelUnitConverter().unitToPixelX(pHz);
    for (int y = 0; y < pImage.GetHeight(); ++y)
      for (int lColumn = std::max(0, x - 3); lColumn <= std::min(pImage.GetWidth() - 1, x + 3); ++lColumn)
        if (guitest::isNear(guitest::pixel(pImage, lColumn, y), pColour, 90)) return y;
    return pImage.GetHeight();
  }
  // The window row of a value on the canvas's Y scale.
  static int rowOf(SpectrumView* pCanvas, float pValue) {
    return pCanvas->GetClientSize().y - 1 - pCanvas->getPixelUnitConverter().unitToPixelY(pValue);
  }

  ftdisim::SimDevices mSim{{"ftdi_serial = USB1\nserial_number = SER1\n"}};
};

TEST_F(FftPagesTest, PanelControlBarAndExportSourceOfTheView) {
  const boost::shared_ptr<FrequencyView> lUnbuilt = boost::make_shared<FrequencyView>();
  EXPECT_EQ(lUnbuilt->getSpectrumPanel(), nullptr);
  EXPECT_EQ(lUnbuilt->getSpectrumControl(), nullptr);
  EXPECT_EQ(lUnbuilt->getPanel(), nullptr);

  const boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  const boost::shared_ptr<FrequencyView> lView = createPage(lSignal, sKinds[1]);
  ASSERT_TRUE(lView);
  SpectrumPanel* lPanel = lView->getSpectrumPanel();
  ASSERT_TRUE(lPanel);
  EXPECT_EQ(lView->getPanel(), lPanel);
  EXPECT_EQ(lPanel->GetName(), "Spectrum");
  ASSERT_EQ(mFrame->getNotebook()->GetPageCount(), 1u);
  EXPECT_EQ(mFrame->getNotebook()->GetPage(0), lPanel);
  EXPECT_EQ(lView->getSpectrumControl(), lPanel->getSpectrumControl());
  // Canvas and both bars observe the view's model, the panel its panel model.
  EXPECT_EQ(lPanel->getSpectrumView()->getModel(), lView->getModel());
  EXPECT_EQ(lPanel->getSpectrumControl()->getModel(), lView->getModel());
  EXPECT_EQ(lPanel->getSpectrumControl2()->getModel(), lView->getModel());
  EXPECT_EQ(lPanel->getModel(), lView->getPanelModel());
  EXPECT_TRUE(lPanel->getSpectrumControl()->IsShown());
  EXPECT_FALSE(lPanel->getSpectrumControl2()->IsShown());
  // The bar is bound to the signal's three units (the choices are enabled).
  ASSERT_EQ(lPanel->getSpectrumControl()->mFFTUnits.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lPanel->getSpectrumControl()->mFFTUnits[i], lSignal->mFFT[i]) << i;
  EXPECT_TRUE(lPanel->getSpectrumControl()->mFFTResCB->IsEnabled());

  const boost::shared_ptr<SpectrumExportSource> lSource = lPanel->getExportSource();
  ASSERT_TRUE(lSource);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(lSource->getFFTUnit(i), lSignal->mFFT[i]) << i;
  EXPECT_FALSE(lSource->getFFTUnit(3));
  EXPECT_EQ(lSource->getMeasureUnit(), L"mm/s");
  EXPECT_EQ(lSource->getSensorDeviceWrapper(), mWrapper);

  // The view gives its page back to the container.
  ASSERT_TRUE(lView->destroyPanel());
  EXPECT_EQ(lView->getSpectrumPanel(), nullptr);
  EXPECT_EQ(lView->getSpectrumControl(), nullptr);
  guitest::pump(50);
  EXPECT_EQ(mFrame->getNotebook()->GetPageCount(), 0u);
}

TEST_F(FftPagesTest, ControlBarChoicesReachAllThreeUnits) {
  const boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  const boost::shared_ptr<FrequencyView> lView = createPage(lSignal, sKinds[0]);
  ASSERT_TRUE(lView);
  SpectrumControl* lBar = lView->getSpectrumControl();
  ASSERT_TRUE(lBar);
  struct Choice {
    wxComboBox* mBox;
    wxString mText;
    std::function<bool(const FFTUnit&)> mReached;
  };
  const Choice lChoices[] = {
      {lBar->mFFTResCB, "2", [](const FFTUnit& r) { return r.getSampleNumber() == 4096u; }},
      {lBar->mFFTResCB, "0.5", [](const FFTUnit& r) { return r.getSampleNumber() == 16384u; }},
      {lBar->mMeanCountCB, "4", [](const FFTUnit& r) { return r.getLastSpectrumWeight() == 0.25f; }},
      {lBar->mPeakModeCB, _("pk-pk"), [](const FFTUnit& r) { return r.getPeakMode() == kvo::PeakModeType::sPkPk; }},
      {lBar->mPeakModeCB, _("peak"), [](const FFTUnit& r) { return r.getPeakMode() == kvo::PeakModeType::sPeak; }},
      {lBar->mWindCB, _("Hanning"),
       [](const FFTUnit& r) { return r.getWindowingFunction() == kvo::WindowingFunction::sHanning; }},
      {lBar->mWindCB, _("Rectangular"),
       [](const FFTUnit& r) { return r.getWindowingFunction() == kvo::WindowingFunction::sRectangular; }}};
  for (const Choice& rChoice : lChoices) {
    ASSERT_NO_FATAL_FAILURE(select(rChoice.mBox, rChoice.mText));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rChoice.mReached(*lSignal->mFFT[i])) << rChoice.mText << " axis " << i;
  }
}

TEST_F(FftPagesTest, ARecordingAtAnotherRateOffersResolutionsOfItsRate) {
  // A recording of a first-generation 5 g sensor: 18177.859375 samples/s.
  const std::string lPath = "rate18k.qma";
  {
    PennixFileAcquisitionHeader lHeader;
    lHeader.setVersion(4);
    lHeader.setHeaderWrapper(fixtures::wrapper("62795171", "V3.2", "QM0000071"));
    lHeader.setStartRecordingTime(boost::posix_time::second_clock::local_time());
    std::uint32_t lSize = 0;
    const std::uint8_t* lImage = lHeader.createHeader(lSize);
    std::ofstream lFile(lPath, std::ios::binary);
    lFile.write(reinterpret_cast<const char*>(lImage), lSize);
    for (int i = 0; i < 100; ++i) {
      const std::vector<unsigned char> lPacket = fixtures::packet(2048, 2048, 2048);
      lFile.write(reinterpret_cast<const char*>(lPacket.data()), static_cast<std::streamsize>(lPacket.size()));
    }
  }
  const boost::shared_ptr<FilePennix> lRecording = boost::make_shared<FilePennix>();
  lRecording->setPath(kvo::toUTF16(lPath));
  lRecording->initFromRetrievedPennixHeaderWrapper();
  ASSERT_TRUE(lRecording->isValid());
  const float lRate = lRecording->getSampleRate();
  ASSERT_FLOAT_EQ(lRate, 18177.859375f);
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lRecording));
  mWrapper = mProject->getSensorDeviceWrapper(*lRecording);
  const boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  const boost::shared_ptr<FrequencyView> lView = createPage(lSignal, sKinds[0]);
  ASSERT_TRUE(lView);
  SpectrumControl* lBar = lView->getSpectrumControl();
  ASSERT_EQ(lBar->mFFTResCB->GetCount(), 12u);
  // The page's resolution, given for 8192 samples/s, became the entry of the
  // nearest length: shown, stored and sent agree.
  const int lFirst = lBar->mFFTResCB->GetSelection();
  ASSERT_NE(lFirst, wxNOT_FOUND);
  double lStored = 0;
  ASSERT_TRUE(lBar->mFFTResCB->GetString(static_cast<unsigned int>(lFirst)).ToCDouble(&lStored));
  EXPECT_NEAR(lView->getModel()->getSetting()->getFFTSpectrumResolution(), lStored, 1e-6 * lStored);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lSignal->mFFT[i]->getSampleNumber(), 1u << (19 - lFirst));
  // Entry k: the rate over 2^(19 - k) points; choosing it gives the units
  // that length, whose bins lie that far apart.
  for (unsigned int k = 0; k < 12; ++k) {
    const unsigned int lPoints = 1u << (19 - k);
    double lShown = 0;
    ASSERT_TRUE(lBar->mFFTResCB->GetString(k).ToCDouble(&lShown));
    EXPECT_NEAR(lShown, lRate / lPoints, 1e-5 * lRate / lPoints) << k;
  }
  for (const unsigned int k : {9u, 5u, 11u}) {
    const unsigned int lPoints = 1u << (19 - k);
    ASSERT_NO_FATAL_FAILURE(select(lBar->mFFTResCB, lBar->mFFTResCB->GetString(k)));
    double lShown = 0;
    ASSERT_TRUE(lBar->mFFTResCB->GetString(k).ToCDouble(&lShown));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lSignal->mFFT[i]->getSampleNumber(), lPoints) << k;
      EXPECT_FLOAT_EQ(lSignal->mFFT[i]->getFFT().getSampleRate(), lRate);
      EXPECT_NEAR(lSignal->mFFT[i]->getFFT().getSampleRate() / lPoints, lShown, 1e-5 * lShown) << k;
    }
  }
}

TEST_F(FftPagesTest, LivePagesShowTheLineAtTheSineFrequency) {
  boost::shared_ptr<FFTSignal> lSignals[3];
  boost::shared_ptr<FrequencyView> lViews[3];
  for (int k = 0; k < 3; ++k) {
    lSignals[k] = boost::make_shared<FFTSignal>();
    lViews[k] = createPage(lSignals[k], sKinds[k]);
    ASSERT_TRUE(lViews[k]) << k;
    SpectrumControl* lBar = lViews[k]->getSpectrumControl();
    ASSERT_TRUE(lBar);
    // 2 Hz bins (4096 points): 80 and 160 Hz lie on bins; plain amplitudes.
    ASSERT_NO_FATAL_FAILURE(select(lBar->mFFTResCB, "2"));
    ASSERT_NO_FATAL_FAILURE(select(lBar->mPeakModeCB, _("peak")));
    ASSERT_NO_FATAL_FAILURE(select(lBar->mWindCB, _("Rectangular")));
    ASSERT_NO_FATAL_FAILURE(select(lBar->mMeanCountCB, "1"));
  }
  EXPECT_EQ(mFrame->getNotebook()->GetPageCount(), 3u);
  ASSERT_NO_FATAL_FAILURE(stream());
  for (int k = 0; k < 3; ++k) {
    const CircularBuffer<FFT<float>::Result>& rX = *lSignals[k]->mFFTSink[0]->getBuffer();
    ASSERT_TRUE(guitest::waitUntil([&rX] { return rX.size() >= 2u; }, 15000)) << k << ": " << rX.size();
  }

  for (int k = 0; k < 3; ++k) {
    const PageKind& rKind = sKinds[k];
    FrequencyView& rView = *lViews[k];
    const std::vector<boost::shared_ptr<Spectrum>> lSpectra = rView.getSpectrums()->getSpectrums();
    ASSERT_EQ(lSpectra.size(), 3u);
    for (int i = 0; i < 2; ++i) {
      const CircularBuffer<FFT<float>::Result>& rResults = *lSignals[k]->mFFTSink[i]->getBuffer();
      const FFT<float>::Result& rLast = rResults[rResults.size() - 1];
      ASSERT_EQ(rLast.Frequencies.size(), 2049u) << k;
      const auto lPeak = std::max_element(rLast.Frequencies.begin(), rLast.Frequencies.end(),
                                          [](const auto& a, const auto& b) { return a.Magnitude < b.Magnitude; });
      const float lHz = i == 0 ? 80.0f : 160.0f;
      // y: 2 m/s² at twice the frequency.
      const float lExpected = i == 0 ? rKind.mScale : rKind.mScale * 0.4f / std::pow(2.0f, static_cast<float>(k));
      EXPECT_NEAR(lPeak->Frequency, lHz, 0.01f) << k << " axis " << i;
      EXPECT_NEAR(lPeak->Magnitude, lExpected, lExpected * 0.06f) << k << " axis " << i;
      EXPECT_EQ(lSpectra[i]->getResultSink().get(), lSignals[k]->mFFTSink[i]->getBuffer().get());
    }

    // The view's range decides the overall band.
    const boost::shared_ptr<SpectrumModel> lModel = rView.getModel();
    lModel->setRangeHzMax(400.0f);
    lModel->setRangeHzMin(20.0f);
    const kvo::Range<float> lBand = lSignals[k]->mOverallUnit->getFrequencyRange();
    EXPECT_FLOAT_EQ(lBand.mMin, static_cast<float>(rView.getSetting()->getRangeHzMin())) << k;
    EXPECT_FLOAT_EQ(lBand.mMax, 400.0f) << k;
    EXPECT_FLOAT_EQ(lBand.mMin, 20.0f) << k;
    lModel->setRangeHzMax(300.0f);
    EXPECT_FLOAT_EQ(lSignals[k]->mOverallUnit->getFrequencyRange().mMax, 300.0f) << k;

    // The line stands at 80 Hz (yellow, X) and 160 Hz (magenta, Y) of the
    // canvas, up to its value (or the top of the view); at 250 Hz the
    // spectra stay near the baseline.
    const wxImage lImage = shot(lViews[k], rKind.mShot);
    ASSERT_TRUE(lImage.IsOk());
    SpectrumView* lCanvas = rView.getSpectrumPanel()->getSpectrumView();
    const float lTop = lCanvas->getPixelUnitConverter().mViewport.mMax.y;
    const float lBottom = lCanvas->getPixelUnitConverter().mViewport.mMin.y;
    const wxColour lYellow(255, 255, 0);
    const wxColour lMagenta(255, 0, 255);
    const float lX = std::min(rKind.mScale, lTop);
    const float lY = std::min(rKind.mScale * 0.4f / std::pow(2.0f, static_cast<float>(k)), lTop);
    EXPECT_LE(topOf(lCanvas, lImage, 80.0f, lYellow), rowOf(lCanvas, lBottom + 0.9f * (lX - lBottom))) << k;
    EXPECT_LE(topOf(lCanvas, lImage, 160.0f, lMagenta), rowOf(lCanvas, lBottom + 0.9f * (lY - lBottom))) << k;
    const int lLow = rowOf(lCanvas, lBottom + 0.1f * (lTop - lBottom));
    EXPECT_GT(topOf(lCanvas, lImage, 250.0f, lYellow), lLow) << k;
    EXPECT_GT(topOf(lCanvas, lImage, 250.0f, lMagenta), lLow) << k;
  }
}

}  // namespace
