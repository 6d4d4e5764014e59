// A fake of what the spectrum exports read of an FFT signal: its three FFT
// units, its measure unit and its device.
//
//   spectest::ExportSource lSource;          // "m/s²"
//   lSource.mWrapper = osctest::makeWrapper(lDevice);
//   lSource.mUnits[0].reset(new FFTUnit);
#pragma once

#include "wxcomponents/spectrum/spectrumexport.h"

#include "rizazureva/processing/fftunit.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace spectest {

struct ExportSource : public SpectrumExportSource {
  explicit ExportSource(const std::wstring& pMeasureUnit = L"m/s\u00b2") : mMeasureUnit(pMeasureUnit) {}
  boost::shared_ptr<FFTUnit> getFFTUnit(unsigned int pAxis) const override { return mUnits[pAxis]; }
  std::wstring getMeasureUnit() const override { return mMeasureUnit; }
  boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper() const override { return mWrapper; }
  boost::shared_ptr<FFTUnit> mUnits[3];
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  std::wstring mMeasureUnit;
};

}  // namespace spectest
