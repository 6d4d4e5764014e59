// GUI test fixtures of the frequency view: three spectra from real FFT
// results of known sines (1 Hz bins at 1024 samples per second) on a device
// of 0 to 2500 Hz, drawn by a SpectrumView in a shown frame.
#pragma once

#include "guiharness.h"
#include "viewscene.h"

#include "wxcomponents/oscilloscope/tests/fakedevice.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace spectest {

const unsigned int kSamples = 1024;
const float kRate = 1024.0f;

// The magnitudes of sines of the given frequencies (whole Hz) and peak
// amplitudes, rectangular window, peak mode "peak"; integrated pIntegration
// times (the engine's lowest 25 lines zeroed then).
inline FFT<float>::Result sineResult(const std::vector<std::pair<int, float>>& pSines, unsigned int pSamples = kSamples,
                                     float pRate = kRate, unsigned int pIntegration = 0) {
  FFT<float> lFFT;
  lFFT.setSampleRate(pRate);
  lFFT.setSampleNumber(pSamples);
  lFFT.setIntegrationNumber(pIntegration);
  lFFT.setWindowingFunction(kvo::WindowingFunction::sRectangular);
  lFFT.setWinMagCorrectionType(kvo::WinMagCorrectionType::sNone);
  float* lInput = lFFT.getInputSamples();
  for (unsigned int i = 0; i < pSamples; ++i) {
    double v = 0.0;
    for (const auto& rSine : pSines)
      v += rSine.second * std::sin(2.0 * 3.14159265358979 * rSine.first * i / static_cast<double>(pRate));
    lInput[i] = static_cast<float>(v);
  }
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
  FFT<float>::Result lResult = lFFT.getResult(lMode);
  if (!lResult.FFTComputer) lResult.setFFTComputer(lFFT);
  return lResult;
}

inline boost::shared_ptr<Spectrum::ResultBuffer> resultBuffer(const FFT<float>::Result& pResult) {
  boost::shared_ptr<Spectrum::ResultBuffer> lBuffer(new CircularBufferInfinite<FFT<float>::Result>());
  lBuffer->setSize(4);
  lBuffer->push_back(pResult);
  return lBuffer;
}

// Three spectra X, Y, Z with sines at 50, 120 and 200 Hz of 1, 2 and 3;
// linear scale 0 to 4, 0 to 500 Hz.
struct SpectrumScene {
  explicit SpectrumScene(const wxSize& pSize = wxSize(800, 400)) : mFrame(pSize) {
    mDevice = boost::make_shared<osctest::RangedDevice>(kRate, 0.0f, 2500.0f);
    mWrapper = osctest::makeWrapper(mDevice);
    mModel.reset(new SpectrumModel);
    mSetting = boost::make_shared<SpectrumViewSetting>();
    mSetting->RangeHz = kvo::Vector2<double>(0.0, 500.0);
    mSetting->setYMin(0.0f);
    mSetting->setYMax(4.0f);
    mSetting->setYScaleType(kvo::YScaleType::sLinear);
    mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    mSetting->setDbReferenceLevel(0.001f);
    mModel->setSetting(mSetting);
    mSpectrums = boost::make_shared<Spectrums>();
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    const kvo::Color lColors[] = {kvo::Color::YELLOW(), kvo::Color::CYAN(), kvo::Color::MAGENT()};
    const int lFrequencies[] = {50, 120, 200};
    for (int k = 0; k < 3; ++k) {
      mSpectrum[k] = boost::make_shared<Spectrum>();
      mSpectrum[k]->setId(lIds[k]);
      mSpectrum[k]->DrawColor = lColors[k];
      mSpectrum[k]->DrawMode = kvo::SpectrumDrawModeType::sBar;
      mSpectrum[k]->MeasureUnit = L"m/s²";
      mSpectrum[k]->setTargetMeasureUnit(L"m/s²");
      mSpectrum[k]->setResultSink(resultBuffer(sineResult({{lFrequencies[k], static_cast<float>(k + 1)}})));
      mSpectrum[k]->setSensorDeviceWrapper(mWrapper);
      mSpectrums->addSpectrum(mSpectrum[k]);
    }
    mModel->setSpectrums(mSpectrums);
    mView = new SpectrumView(mFrame.client(), wxID_ANY);
    guitest::fillClient(mFrame, mView);
    mView->setModel(mModel, ObserverFlags(~0u));
  }
  bool show() { return guitest::showScene(mFrame); }
  // The upright frame the view renders now.
  wxImage shot() { return guitest::viewShot(*mView); }
  // Window pixel of a view point (value already on the view's scale).
  wxPoint at(float pHz, float pViewY) {
    return guitest::viewPixel(*mView, mView->getPixelUnitConverter(), pHz, pViewY);
  }
  // Whether a pixel within pRadius of pPoint has the colour.
  static bool near(const wxImage& pImage, const wxPoint& pPoint, const wxColour& pColour, int pRadius = 1,
                   int pTolerance = 40) {
    return guitest::colourNear(pImage, pPoint, pColour, pRadius, pTolerance);
  }
  static wxColour colour(const kvo::Color& pColor) { return guitest::toWxColour(pColor); }

  guitest::TestFrame mFrame;
  boost::shared_ptr<osctest::RangedDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  boost::shared_ptr<Spectrum> mSpectrum[3];
  SpectrumView* mView = nullptr;
};

}  // namespace spectest
