/*
 * Produces the spectrum view's two exports in two stages. A plan function copies what is needed
 * from the model, the FFT units and the device into a plain struct, or returns a message for the
 * user. The matching write function then reads only that struct and trusts its sizes, so the plan
 * must have returned an empty text first. The run commands join the stages: plan, startExport,
 * write, closeExportFile, then open the file.
 */
#include "wxcomponents/spectrum/spectrumexport.h"

#include "wxcomponents/widgets/exportfile.h"
#include "wxcomponents/widgets/exporttextwriter.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/accelerationanalysis.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

using kvo::sExportSeparator;

namespace {

std::wstring tr(const wxString& pText) { return pText.ToStdWstring(); }

// Header and value are filled together or both left empty, so the header row and the value row
// keep the same number of columns. Each text brings its own leading separator, so callers append
// it directly after the last field.
void dateFields(bool pHasDate, const boost::posix_time::ptime& pDate, std::wstring& rHeader, std::wstring& rValue) {
  rHeader.clear();
  rValue.clear();
  if (!pHasDate) return;
  rHeader = tr(_(", Date and Time"));
  rValue = std::wstring(sExportSeparator) + kvo::toUTF16(boost::posix_time::to_simple_string(pDate));
}

// The device behind the source and its date; an error text otherwise.
std::wstring sourceDevice(const SpectrumExportSource* pSource, SensorDevice*& rDevice, bool& rHasDate,
                          boost::posix_time::ptime& rDate) {
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = pSource ? pSource->getSensorDeviceWrapper() : nullptr;
  // rDevice does not own the device. Both plans read it only before they return and keep copies of
  // its values.
  rDevice = lWrapper ? lWrapper->getSensorDevice().get() : nullptr;
  if (!rDevice) return tr(_("There is no FFT signal with a device to export."));
  // Reading a recording's header can throw. The error becomes a message here, so the plans report
  // it the same way as a missing device.
  try {
    rHasDate = spectrumExportDate(*rDevice, rDate);
  } catch (const std::exception& rError) {
    return tr(_("The recording's header cannot be read: ")) + kvo::toUTF16(rError.what());
  }
  return std::wstring();
}

}  // namespace

// When this returns false, rTime is left as it was, so a caller must look at the result before
// using the time. Only a FilePennix has its header read; other devices go straight to their start
// time.
bool spectrumExportDate(SensorDevice& rDevice, boost::posix_time::ptime& rTime) {
  if (dynamic_cast<FilePennix*>(&rDevice)) {
    const PennixFileAcquisitionHeader lHeader(rDevice.getPath());
    if (lHeader.getVersion() < 4) return false;
  }
  rTime = rDevice.getStartTime();
  return true;
}

std::wstring planSpectrumTextExport(SpectrumModel& rModel, const SpectrumExportSource* pSource,
                                    SpectrumTextExport& rPlan) {
  // Starting from an empty plan keeps names and values of an earlier run out, since the loop below
  // appends to the vectors.
  rPlan = SpectrumTextExport();
  SensorDevice* lDevice = nullptr;
  const std::wstring lError = sourceDevice(pSource, lDevice, rPlan.mHasDate, rPlan.mDate);
  if (!lError.empty()) return lError;
  // pSource is not null here, because sourceDevice returns an error text for null. The unit of
  // axis 0 alone turns the frequency range into bins for all three spectra.
  const boost::shared_ptr<FFTUnit> lUnit = pSource->getFFTUnit(0);
  const boost::shared_ptr<SpectrumViewSetting> lSetting = rModel.getSetting();
  const boost::shared_ptr<Spectrums> lSpectrums = rModel.getSpectrums();
  if (!lUnit || !lSetting || !lSpectrums) return tr(_("There is no FFT signal with a device to export."));
  const std::vector<boost::shared_ptr<Spectrum>> lList = lSpectrums->getSpectrums();
  std::size_t lHeld = SIZE_MAX;
  std::vector<const Spectrum::Result*> lResults;
  // Takes the first three spectra in list order. One without a result ends the loop early, which
  // leaves fewer than three entries and leads to the message below.
  for (std::size_t k = 0; k < lList.size() && k < 3; ++k) {
    const boost::shared_ptr<Spectrum::ResultBuffer> lSink = lList[k]->getResultSink();
    if (!lSink || lSink->size() == 0) break;
    // A pointer to the last result in the buffer, not a copy; the magnitudes are copied into the
    // plan before this function returns.
    lResults.push_back(&(*lSink)[lSink->size() - 1]);
    // The smallest bin count of the three limits the rows. With 513, 513 and 400 bins, bin 399 is
    // the last one that can be read from each.
    lHeld = std::min(lHeld, lResults.back()->Frequencies.size());
  }
  if (lResults.size() < 3 || lHeld == 0) return tr(_("There are no spectra to export yet."));
  const FFT<float>& rFFT = lUnit->getFFT();
  // Clamped to 0 because the first bin is stored unsigned, where a negative index would become a
  // huge one.
  const int lLow = std::max(0, rFFT.getBinIndex(static_cast<float>(lSetting->getRangeHzMin())));
  const int lHigh = rFFT.getBinIndex(static_cast<float>(lSetting->getRangeHzMax()));
  // Rows end with the last bin the three spectra hold.
  const std::int64_t lLast = std::min<std::int64_t>(lHigh, static_cast<std::int64_t>(lHeld) - 1);
  rPlan.mFirstBin = static_cast<std::uint32_t>(lLow);
  // Both ends count: bins 10 to 512 give 503 rows. A range that starts past the last held bin
  // gives 0 rows, and the export then has its headings but no data.
  rPlan.mRows = lLast >= lLow ? static_cast<std::uint32_t>(lLast - lLow + 1) : 0;
  for (std::size_t k = 0; k < 3; ++k) {
    rPlan.mNames.push_back(lList[k]->getId());
    std::vector<float> lValues(rPlan.mRows);
    for (std::uint32_t i = 0; i < rPlan.mRows; ++i)
      lValues[i] = lResults[k]->Frequencies[rPlan.mFirstBin + i].Magnitude;
    rPlan.mValues.push_back(lValues);
  }
  rPlan.mMeasureUnit = pSource->getMeasureUnit();
  rPlan.mResolution = lSetting->getFFTSpectrumResolution();
  rPlan.mRpm = lSetting->getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sRPM;
  rPlan.mSerial = kvo::neutralizeCsvField(lDevice->getSerialNumber());
  rPlan.mSampleRate = lDevice->getSampleRate();
  rPlan.mFullScale = lDevice->getFullScale();
  return std::wstring();
}

void writeSpectrumTextExport(kvo::ExportTextWriter& rWriter, const SpectrumTextExport& pPlan) {
  const std::wstring lUnit = pPlan.mRpm ? L" [RPM]" : L" [Hz]";
  std::wstring lDateHeader, lDateValue;
  dateFields(pPlan.mHasDate, pPlan.mDate, lDateHeader, lDateValue);
  rWriter << tr(_("Quillmeter S/N, SamplingRate [Samples/s], FullScale [g], Frequency Resolution")) << lUnit
          << lDateHeader;
  rWriter.endLine();
  // A rate that is not above zero is written as 1. Other rates are rounded to whole samples per
  // second, so 3199.7 appears as 3200.
  const float lRate = pPlan.mSampleRate > 0.0f ? kvo::Math<float>::roundToDecimals(pPlan.mSampleRate, 0) : 1.0f;
  rWriter << pPlan.mSerial << sExportSeparator << lRate << sExportSeparator << pPlan.mFullScale << sExportSeparator
          << pPlan.mResolution << lDateValue;
  rWriter.endLine();
  rWriter.endLine();
  rWriter << tr(_("Frequency")) << lUnit;
  // The plan adds names and values in the same loop, so heading k belongs to value column k. A
  // name without a label still gets its column, headed by the unit alone.
  for (std::size_t k = 0; k < pPlan.mNames.size(); ++k)
    rWriter << sExportSeparator << spectrumNameLabel(pPlan.mNames[k]).ToStdWstring() << L"[" << pPlan.mMeasureUnit
            << L"]";
  rWriter.endLine();
  for (std::uint32_t i = 0; i < pPlan.mRows; ++i) {
    // The resolution is already in the X unit, so one product serves Hz and RPM. With first bin 10
    // and resolution 2.5, the rows start at 25, 27.5 and 30.
    rWriter << static_cast<float>(static_cast<float>(pPlan.mFirstBin + i) * pPlan.mResolution);
    for (const std::vector<float>& rValues : pPlan.mValues) rWriter << sExportSeparator << rValues[i];
    rWriter.endLine();
  }
}

std::wstring planSpectrumSpreadsheetExport(const SpectrumExportSource* pSource, SpectrumSpreadsheetExport& rPlan) {
  rPlan = SpectrumSpreadsheetExport();
  SensorDevice* lDevice = nullptr;
  const std::wstring lError = sourceDevice(pSource, lDevice, rPlan.mHasDate, rPlan.mDate);
  if (!lError.empty()) return lError;
  boost::shared_ptr<FFTUnit> lUnits[3];
  for (unsigned int k = 0; k < 3; ++k) {
    lUnits[k] = pSource->getFFTUnit(k);
    if (!lUnits[k]) return tr(_("There is no FFT signal with a device to export."));
  }
  // The count of axis 0 is the reference. The other axes must match it, because the writer uses
  // one count to index all three sample vectors.
  const std::uint32_t n = lUnits[0]->getFFT().getSampleNumber();
  for (unsigned int k = 0; k < 3; ++k) {
    FFT<float>& rFFT = lUnits[k]->getFFT();
    if (rFFT.getSampleNumber() != n || !rFFT.getInputSamples() || n < 2)
      return tr(_("There are no spectra to export yet."));
    // Copies the samples, so the writer does not depend on the FFT's input buffer.
    rPlan.mAcceleration[k].assign(rFFT.getInputSamples(), rFFT.getInputSamples() + n);
  }
  rPlan.mCount = n;
  rPlan.mSerial = kvo::neutralizeCsvField(lDevice->getSerialNumber());
  rPlan.mSampleRate = lDevice->getSampleRate();
  rPlan.mFullScale = lDevice->getFullScale();
  rPlan.mBandwidth = lDevice->getFrequencyRange().mMax;
  return std::wstring();
}

void writeSpectrumSpreadsheetExport(kvo::ExportTextWriter& rWriter, const SpectrumSpreadsheetExport& pPlan) {
  const float r = pPlan.mSampleRate;
  const std::uint32_t n = pPlan.mCount;
  AccelerationAnalysis lAnalysis;
  // The order matters: init hands over the three axes, compute works on them with the sampling
  // rate, and the signals and spectra fetched further down are its results.
  lAnalysis.init(&pPlan.mAcceleration[0], &pPlan.mAcceleration[1], &pPlan.mAcceleration[2]);
  lAnalysis.compute(r);
  std::wstring lDateHeader, lDateValue;
  dateFields(pPlan.mHasDate, pPlan.mDate, lDateHeader, lDateValue);
  for (int i = 0; i < 6; ++i) rWriter.endLine();
  rWriter << tr(_(",Quillmeter, SamplingRate, FullScale, Points, Bandwidth")) << lDateHeader;
  rWriter.endLine();
  rWriter << L",S/N " << pPlan.mSerial << sExportSeparator << kvo::Math<float>::roundToDecimals(r, 0)
          << sExportSeparator << pPlan.mFullScale << sExportSeparator << n << sExportSeparator << pPlan.mBandwidth
          << lDateValue;
  rWriter.endLine();
  for (int i = 0; i < 7; ++i) rWriter.endLine();
  // The superscript two and the micro sign are kept out of the translated texts and inserted
  // between them. The pieces must stay in the order in which the loops below write the columns.
  const std::wstring lSq = L"\u00b2", lMu = L"\u00b5";
  rWriter << tr(_("Sample, XA [m/s")) << lSq << tr(_("], YA [m/s")) << lSq << tr(_("], ZA [m/s")) << lSq
          << tr(_("], ")) << tr(_("XV [mm/s], YV [mm/s], ZV [mm/s], XD [")) << lMu << tr(_("m], YD [")) << lMu
          << tr(_("m], ZD [")) << lMu << tr(_("m], ")) << tr(_("Freq [Hz], Spectrum XA [m/s")) << lSq
          << tr(_("], Spectrum YA [m/s")) << lSq << tr(_("], Spectrum ZA [m/s")) << lSq << tr(_("], "))
          << tr(_("Spectrum XV [mm/s], Spectrum YV [mm/s], Spectrum ZV [mm/s], ")) << tr(_("Spectrum XD ["))
          << lMu << tr(_("m], Spectrum YD [")) << lMu << tr(_("m], Spectrum ZD [")) << lMu << tr(_("m], "));
  rWriter.endLine();
  // Entry 0 is null because the acceleration samples come from the plan itself. The signal loop
  // must therefore start at 1, while the spectrum loop starts at 0.
  AccelerationAnalysis::Axes* const lSignals[3] = {nullptr, &lAnalysis.getVelocitySignals(),
                                                   &lAnalysis.getDisplacementSignals()};
  AccelerationAnalysis::Axes* const lSpectra[3] = {&lAnalysis.getAccelerationSpectra(), &lAnalysis.getVelocitySpectra(),
                                                   &lAnalysis.getDisplacementSpectra()};
  // The spectrum of n real samples has n / 2 + 1 distinct bins, for example 513 for 1024 samples.
  const std::size_t lBins = n / 2 + 1;
  // Sample i and bin i share a row although they are unrelated: the left columns run over all n
  // samples, the spectrum columns stop earlier.
  for (std::uint32_t i = 0; i < n; ++i) {
    rWriter << i;
    for (unsigned int k = 0; k < 3; ++k) rWriter << sExportSeparator << pPlan.mAcceleration[k][i];
    for (unsigned int q = 1; q < 3; ++q)
      for (unsigned int k = 0; k < 3; ++k) rWriter << sExportSeparator << (*lSignals[q])[k][i];
    // The casts avoid an integer division, which would give 0 for each row. With n = 1000 and r =
    // 3200, row 10 stands for 32 Hz.
    const float f = static_cast<float>(i) / static_cast<float>(n) * r;
    // Past the bandwidth or the bins held, a row ends like those above it.
    if (f <= pPlan.mBandwidth && i < lBins) {
      rWriter << sExportSeparator << f;
      for (unsigned int q = 0; q < 3; ++q)
        for (unsigned int k = 0; k < 3; ++k) rWriter << sExportSeparator << (*lSpectra[q])[k][i];
      rWriter << sExportSeparator;
    } else if (i + 1 < n) {
      // Rows without spectrum values get just this closing separator, and a last row of this kind
      // gets none.
      rWriter << sExportSeparator;
    }
    rWriter.endLine();
  }
}

void runSpectrumTextExportCommand(wxWindow* pParent, SpectrumModel* pModel, const SpectrumExportSource* pSource) {
  SpectrumTextExport lPlan;
  // The plan takes the model by reference, so a null model is answered here with a message
  // instead.
  const std::wstring lProblem = pModel ? planSpectrumTextExport(*pModel, pSource, lPlan)
                                       : tr(_("There are no spectra to export yet."));
  std::wstring lPath;
  kvo::ExportTextWriter lWriter;
  if (!kvo::startExport(pParent, lProblem, wxT("Error"), lWriter, lPath)) return;
  writeSpectrumTextExport(lWriter, lPlan);
  // The file is closed before it is opened for viewing, so the other program finds the complete
  // text. If closing fails, nothing is opened.
  if (!kvo::closeExportFile(pParent, lWriter, wxT("Error"))) return;
  kvo::openTextExportFile(pParent, lPath);
}

void runSpectrumSpreadsheetExportCommand(wxWindow* pParent, const SpectrumExportSource* pSource) {
  SpectrumSpreadsheetExport lPlan;
  const std::wstring lProblem = planSpectrumSpreadsheetExport(pSource, lPlan);
  std::wstring lPath;
  kvo::ExportTextWriter lWriter;
  if (!kvo::startExport(pParent, lProblem, wxT("Error"), lWriter, lPath)) return;
  // The busy cursor covers the analysis and the writing of one row per sample.
  wxBeginBusyCursor();
  writeSpectrumSpreadsheetExport(lWriter, lPlan);
  wxEndBusyCursor();
  if (!kvo::closeExportFile(pParent, lWriter, wxT("Error"))) return;
  try {
    kvo::userDialogs().openFile(lPath);
  } catch (const wruntime_error& rError) {
    KVO_LOG(1, L"Warning : " << rError.getMessage());
    // The file is written: no failure, only nothing to show it with.
    kvo::userDialogs().messageBox(
        wxString::Format(_("The file '%s' was written. No program is set on this system to open files with the "
                           "extension 'xls'."),
                         lPath),
        _("Information"), wxOK | wxICON_INFORMATION, pParent);
  }
}
