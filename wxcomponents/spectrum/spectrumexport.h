// The spectrum view's exports: the text export (the three spectra over the
// view's frequency range, one row per bin) and the spreadsheet export (the
// last FFT window's acceleration samples with velocity, displacement and
// their spectra), both through kvo::ExportTextWriter.
//
//   panel->setExportSource(lSource);          // the FFT signal's units, unit, device
//   SpectrumTextExport lPlan;
//   std::wstring lError = planSpectrumTextExport(*lModel, lSource.get(), lPlan);   // empty: can run
//   writeSpectrumTextExport(lWriter, lPlan);
//
// The plans check everything the writers read: a missing source, device,
// spectrum or bin is told to the user before any file is opened, and every
// index stays within the bins held. GUI thread only.
#pragma once

#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/processing/fftunit.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class SensorDevice;
class wxWindow;

namespace kvo {
class ExportTextWriter;
}

// What the exports read of the FFT signal that owns a spectrum panel.
struct SpectrumExportSource {
  virtual ~SpectrumExportSource() = default;
  // Axis 0, 1, 2: X, Y, Z; may be empty.
  virtual boost::shared_ptr<FFTUnit> getFFTUnit(unsigned int pAxis) const = 0;
  virtual std::wstring getMeasureUnit() const = 0;
  virtual boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper() const = 0;
};

// The date fields: a live device gives its start time; a recording of
// version 4 or later too, older ones none (false). Throws the header
// reader's error for an unreadable recording.
bool spectrumExportDate(SensorDevice& rDevice, boost::posix_time::ptime& rTime);

struct SpectrumTextExport {
  std::vector<std::wstring> mNames;           // the three spectra, name order
  std::vector<std::vector<float>> mValues;    // per spectrum, one per row
  std::wstring mMeasureUnit;
  std::uint32_t mFirstBin = 0;
  std::uint32_t mRows = 0;
  float mResolution = 0.0f;  // in the X unit
  bool mRpm = false;
  std::wstring mSerial;
  float mSampleRate = 0.0f;
  double mFullScale = 0.0;
  bool mHasDate = false;
  boost::posix_time::ptime mDate;
};

struct SpectrumSpreadsheetExport {
  std::vector<float> mAcceleration[3];  // n samples per axis
  std::uint32_t mCount = 0;
  std::wstring mSerial;
  float mSampleRate = 0.0f;
  double mFullScale = 0.0;
  float mBandwidth = 0.0f;
  bool mHasDate = false;
  boost::posix_time::ptime mDate;
};

// Empty when the export can be written, else the user's message.
std::wstring planSpectrumTextExport(SpectrumModel& rModel, const SpectrumExportSource* pSource,
                                    SpectrumTextExport& rPlan);
std::wstring planSpectrumSpreadsheetExport(const SpectrumExportSource* pSource, SpectrumSpreadsheetExport& rPlan);
// Column labels: the translated nine spectrum names, empty for others.
void writeSpectrumTextExport(kvo::ExportTextWriter& rWriter, const SpectrumTextExport& pPlan);
void writeSpectrumSpreadsheetExport(kvo::ExportTextWriter& rWriter, const SpectrumSpreadsheetExport& pPlan);

// The commands through the dialog seam: plan (an error is shown, no file is
// touched), "*.txt" save question, the file, then the program for the file.
void runSpectrumTextExportCommand(wxWindow* pParent, SpectrumModel* pModel, const SpectrumExportSource* pSource);
void runSpectrumSpreadsheetExportCommand(wxWindow* pParent, const SpectrumExportSource* pSource);
