/*
 * Turns the selected stretch of a time view into a delimited text file, either as block means of
 * the tracks or as raw acceleration with computed velocity, displacement and spectra. Each export
 * runs in two steps: a plan function checks model, device and selection and fills a plan struct,
 * then a write function streams header and rows from it. An empty string from the plan means it
 * may be written; other text is the message for the user. The command functions at the end chain
 * plan, file question, writing, closing and opening, and stop at the first step that fails.
 */
#include "wxcomponents/oscilloscope/timeexport.h"

#include "wxcomponents/widgets/exportfile.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/widgets/exporttextwriter.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/accelerationanalysis.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <climits>
#include <cmath>
#include <memory>

namespace kvo {

// The order matters: index 0, 1, 2 is the axis index of the plan's mTracks and of the arrays in
// writeSpreadsheetExport().
const wchar_t* const sAccelerationTrackNames[3] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};

namespace {

std::wstring tr(const wxString& pText) { return pText.ToStdWstring(); }

std::wstring noDataMessage() { return tr(_("There is nothing to export: the view has no tracks or no device.")); }
std::wstring noSelectionMessage() { return tr(_("There is no valid selection to export.")); }

// ", Date and Time" / ", <date>" or nothing.
void dateSuffixes(SensorDevice* pDevice, double pSelectionStart, std::wstring& rHeader, std::wstring& rValue) {
  boost::posix_time::ptime lTime;
  // On false both strings keep what the caller passed in, empty in both writers, so the header and
  // the value line gain the date field together or not at all.
  if (!exportDate(pDevice, pSelectionStart, lTime)) return;
  rHeader = tr(_(", Date and Time"));
  rValue = std::wstring(sExportSeparator) + kvo::toUTF16(boost::posix_time::to_simple_string(lTime));
}

// The selection's first sample and length on the selected track, checked
// against what that track holds.
bool selectionSamples(OscilloscopeModel& rModel, std::uint32_t& rStart, std::uint32_t& rLength) {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = rModel.getSelection();
  if (!lSelection || !lSelection->isValid()) return false;
  // UINT_MAX stands for "no value" here and in the counts below, so it has to be ruled out before
  // any arithmetic.
  unsigned int lStart = UINT_MAX;
  if (!rModel.time2sample(lSelection->getStartTime(), lStart)) return false;
  const unsigned int lLength = rModel.getSelectionSampleCount();
  const unsigned int lHeld = rModel.getSelectedTrackSampleCount();
  // The room left is computed as lHeld - lStart, which cannot wrap because lStart >= lHeld is
  // tested first; lStart + lLength could overflow. With 1000 samples held and a start of 900, a
  // length of 100 passes and 101 is refused.
  if (lLength == UINT_MAX || lLength == 0 || lHeld == UINT_MAX || lStart >= lHeld || lLength > lHeld - lStart)
    return false;
  rStart = lStart;
  rLength = lLength;
  return true;
}

// pEnd is the index one past the last sample wanted. It is 64 bits wide so that callers can add a
// start and a count without wrapping. A null track or one without a buffer holds nothing.
bool holds(const OscilloscopeModel::TrackPtr& pTrack, std::uint64_t pEnd) {
  const boost::shared_ptr<CircularBuffer<float>> lSamples = pTrack ? pTrack->getSamples() : nullptr;
  return lSamples && pEnd <= lSamples->size();
}

void showError(wxWindow* pParent, const wxString& pMessage, const wxString& pCaption) {
  kvo::userDialogs().messageBox(pMessage, pCaption, wxOK | wxICON_ERROR, pParent);
}

}  // namespace

bool exportDate(SensorDevice* pDevice, double pSelectionStart, boost::posix_time::ptime& rTime) {
  if (!pDevice) return false;
  // The cast separates a replayed recording, whose date comes from the file's header, from other
  // devices, which report their own start time. That time is passed on without the is_special()
  // test made for recordings.
  if (!dynamic_cast<FilePennix*>(pDevice)) {
    rTime = pDevice->getStartTime();
    return true;
  }
  boost::posix_time::ptime lStart;
  try {
    // The header is read from the device's path for each call. An exception while doing so only
    // costs the date fields, not the export.
    const PennixFileAcquisitionHeader lHeader(pDevice->getPath());
    if (lHeader.getVersion() < 4) return false;
    lStart = lHeader.getStartRecordingPTime();
  } catch (const std::exception& rError) {
    KVO_LOG(1, L"Warning : the recording's header cannot be read, no date exported: " << rError.what());
    return false;
  }
  if (lStart.is_special()) return false;
  rTime = lStart;
  FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(pDevice->getDeviceReader());
  std::uint64_t lPosition = 0;
  // Without a reader or a position the plain recording start is still a valid answer, so the
  // function goes on to return true.
  if (lReader && lReader->getPosition(lPosition)) {
    const float lPlayed = lReader->positionToSeconds(lPosition);
    // The sign of the selection start is dropped, so -2.5 and 2.5 both move the date back.
    const float lBack = std::fabs(static_cast<float>(pSelectionStart));
    // Both shifts are cut to whole seconds separately: 12.2 s played and a selection start of -3.9
    // s move the date by 12 - 3 = 9 s.
    rTime += boost::posix_time::seconds(static_cast<long>(std::trunc(lPlayed)));
    rTime -= boost::posix_time::seconds(static_cast<long>(std::trunc(lBack)));
  }
  return true;
}

std::wstring planTimeTextExport(OscilloscopeModel& rModel, SensorDevice* pDevice, float pRate,
                                TimeTextExport& rPlan) {
  // The plan is emptied first and filled step by step, so after a non-empty answer it may be half
  // filled and must not be written.
  rPlan = TimeTextExport();
  const boost::shared_ptr<TracksT<float>> lTracks = rModel.getTracks();
  if (!lTracks || lTracks->getTracks().empty() || !pDevice) return noDataMessage();
  rPlan.mTracks = lTracks->getTracks();
  if (!selectionSamples(rModel, rPlan.mStart, rPlan.mLength)) return noSelectionMessage();
  rPlan.mRate = (pRate > 0.0f) ? pRate : 1.0f;  // also NaN
  // The first track in id order supplies the rate for the whole export; the block size derived
  // from it is applied to the other tracks too.
  const float lSampleRate = rPlan.mTracks.front()->getSampleRate();
  if (!(lSampleRate > 0.0f)) return noDataMessage();
  // Samples averaged into one row, as a whole number: 1000 Hz at 3 rows per second gives 333.33,
  // hence blocks of 333.
  const float lBlock = Math<float>::roundToDecimals(lSampleRate / rPlan.mRate, 0);
  // Written as a negated comparison so that NaN is refused as well. Blocks of at least 1 also keep
  // the divisions by mBlock defined.
  if (!(lBlock >= 1.0f)) return tr(_("The output rate must not be more than twice the sample rate."));
  // The literal becomes 2^32 as a float, and converting a float of that size to 32 bits is
  // undefined, so such values are capped instead.
  rPlan.mBlock = lBlock >= 4294967295.0f ? UINT_MAX : static_cast<std::uint32_t>(lBlock);
  // Integer division drops an incomplete last block: 1050 samples in blocks of 100 give 10 rows
  // and the last 50 samples are left out. A selection shorter than one block gives 0 rows, and the
  // file then holds the header lines only.
  rPlan.mRows = rPlan.mLength / rPlan.mBlock;
  return std::wstring();
}

void writeTimeTextExport(ExportTextWriter& rWriter, OscilloscopeModel& rModel, SensorDevice& rDevice,
                         const TimeTextExport& pPlan) {
  // The model is asked only for the selection's start time, which dates the header; the sample
  // range comes from the plan.
  const boost::shared_ptr<OscilloscopeSelection> lSelection = rModel.getSelection();
  std::wstring lDateHeader, lDateValue;
  dateSuffixes(&rDevice, lSelection ? lSelection->getStartTime() : 0.0, lDateHeader, lDateValue);
  rWriter << tr(_("Quillmeter S/N, SamplingRate, FullScale, Points")) << lDateHeader;
  rWriter.endLine();
  rWriter << neutralizeCsvField(rDevice.getSerialNumber()) << sExportSeparator
          << Math<float>::roundToDecimals(pPlan.mRate, 0)
          << sExportSeparator << rDevice.getFullScale() << sExportSeparator << pPlan.mRows << lDateValue;
  rWriter.endLine();
  rWriter.endLine();
  rWriter << tr(_("Sample Index"));
  // Columns follow pPlan.mTracks, as the cells of each row do below, so both loops must keep
  // walking the same vector.
  for (const OscilloscopeModel::TrackPtr& rTrack : pPlan.mTracks)
    rWriter << sExportSeparator << Oscilloscope::translateTrackName(rTrack->getId()) << L"["
            << rTrack->getMeasureUnit() << L"]";
  rWriter.endLine();
  const float lDivisor = static_cast<float>(pPlan.mBlock);
  for (std::uint32_t r = 0; r < pPlan.mRows; ++r) {
    rWriter << r;
    // Widened to 64 bits before multiplying, so late rows cannot wrap. With a start of 500 and
    // blocks of 100, row 3 covers samples 800 to 899.
    const std::uint64_t lFirst = static_cast<std::uint64_t>(pPlan.mStart) + std::uint64_t(r) * pPlan.mBlock;
    for (const OscilloscopeModel::TrackPtr& rTrack : pPlan.mTracks) {
      // The separator is written before the check, so a skipped cell still takes up its column and
      // later tracks stay under their headings.
      rWriter << sExportSeparator;
      // The plan compared the selection with the selected track only; the other tracks may hold
      // fewer samples, so each block is checked before it is read.
      if (!holds(rTrack, lFirst + pPlan.mBlock)) continue;  // the cell stays empty
      const CircularBuffer<float>& rSamples = *rTrack->getSamples();
      float lSum = 0.0f;
      for (std::uint32_t k = 0; k < pPlan.mBlock; ++k) lSum += rSamples[static_cast<std::size_t>(lFirst + k)];
      rWriter << lSum / lDivisor;
    }
    rWriter.endLine();
  }
}

std::wstring planSpreadsheetExport(OscilloscopeModel& rModel, SpreadsheetExport& rPlan) {
  rPlan = SpreadsheetExport();
  const boost::shared_ptr<TracksT<float>> lTracks = rModel.getTracks();
  const std::wstring lTracksMessage = tr(
      _("The spreadsheet export needs the tracks \"Acceleration X\", \"Acceleration Y\" and \"Acceleration Z\" of "
        "a device."));
  // Unlike the text export's plan, this one does not compare the selection with the samples held;
  // writeSpreadsheetExport() does that for each axis.
  if (!lTracks) return lTracksMessage;
  for (int i = 0; i < 3; ++i) {
    rPlan.mTracks[i] = lTracks->findTrack(sAccelerationTrackNames[i]);
    KVO_ASSERT(rPlan.mTracks[i], L"Error : the track \"" << sAccelerationTrackNames[i] << L"\" cannot be found!");
    if (!rPlan.mTracks[i]) return lTracksMessage;
  }
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = rPlan.mTracks[0]->getSensorDeviceWrapper();
  // A raw pointer that stays valid while the X track keeps this wrapper; the plan's mTracks keeps
  // the track itself alive.
  rPlan.mDevice = lWrapper ? lWrapper->getSensorDevice().get() : nullptr;
  if (!rPlan.mDevice) return lTracksMessage;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = rModel.getSelection();
  if (!lSelection || !lSelection->isValid()) return noSelectionMessage();
  const unsigned int lStart = rModel.getStartSelection();
  const unsigned int lEnd = rModel.getEndSelection();
  const unsigned int lCount = rModel.getSelectionSampleCount();
  // The end index is only tested for being known. The plan stores start and count, and a count of
  // 0 is refused because the writer divides by it.
  if (lStart == UINT_MAX || lEnd == UINT_MAX || lCount == UINT_MAX || lCount == 0) return noSelectionMessage();
  rPlan.mStart = lStart;
  rPlan.mCount = lCount;
  return std::wstring();
}

void writeSpreadsheetExport(ExportTextWriter& rWriter, OscilloscopeModel& rModel, const SpreadsheetExport& pPlan) {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = rModel.getSelection();
  const double lStartTime = lSelection ? lSelection->getStartTime() : 0.0;
  KVO_LOG(1, L"lSel->getStartTime () = " << lStartTime);
  KVO_LOG(1, L"lSel->getEndTime () = " << (lSelection ? lSelection->getEndTime() : 0.0));
  const std::uint32_t n = pPlan.mCount;
  SensorDevice& rDevice = *pPlan.mDevice;
  const float lRate = rDevice.getSampleRate();
  const float lBandwidth = rDevice.getFrequencyRange().mMax;

  // Copies of the selected samples, the input of the analysis. An axis that is not fully held
  // stays at zero, so the three vectors keep the same length n, while lHeld keeps those zeros out
  // of the file.
  std::vector<float> lAxes[3];
  bool lHeld[3];
  for (int a = 0; a < 3; ++a) {
    lAxes[a].assign(n, 0.0f);
    lHeld[a] = holds(pPlan.mTracks[a], std::uint64_t(pPlan.mStart) + n);
    if (!lHeld[a]) continue;  // its cells stay empty
    const CircularBuffer<float>& rSamples = *pPlan.mTracks[a]->getSamples();
    for (std::uint32_t i = 0; i < n; ++i) lAxes[a][i] = rSamples[std::size_t(pPlan.mStart) + i];
  }
  AccelerationAnalysis lAnalysis;
  // The order is fixed: the axes are handed over, compute() gets the sample rate, and the result
  // columns are fetched after that.
  lAnalysis.init(&lAxes[0], &lAxes[1], &lAxes[2]);
  lAnalysis.compute(lRate);
  // Entry 0 is null because the acceleration columns are written straight from lAxes; the row loop
  // must test c == 0 before it uses this table.
  const AccelerationAnalysis::Axes* const lTimeColumns[3] = {nullptr, &lAnalysis.getVelocitySignals(),
                                                             &lAnalysis.getDisplacementSignals()};
  const AccelerationAnalysis::Axes* const lSpectra[3] = {
      &lAnalysis.getAccelerationSpectra(), &lAnalysis.getVelocitySpectra(), &lAnalysis.getDisplacementSpectra()};

  for (int i = 0; i < 6; ++i) rWriter.endLine();
  std::wstring lDateHeader, lDateValue;
  dateSuffixes(&rDevice, lStartTime, lDateHeader, lDateValue);
  // The leading comma leaves the first column empty, as the one before "S/N" does on the next
  // line, so names and values line up.
  rWriter << tr(_(",Quillmeter, SamplingRate, FullScale, Points, Bandwidth")) << lDateHeader;
  rWriter.endLine();
  rWriter << tr(_(",S/N ")) << neutralizeCsvField(rDevice.getSerialNumber()) << sExportSeparator
          << Math<float>::roundToDecimals(lRate, 0) << sExportSeparator << rDevice.getFullScale() << sExportSeparator
          << n << sExportSeparator << lBandwidth << lDateValue;
  rWriter.endLine();
  for (int i = 0; i < 7; ++i) rWriter.endLine();
  // The superscript two and the micro sign are inserted as code points between the translated
  // pieces, which therefore contain plain ASCII only.
  const wchar_t lSquare = 0xB2;
  const wchar_t lMicro = 0xB5;
  rWriter << tr(_("Sample, XA [m/s")) << lSquare << tr(_("], YA [m/s")) << lSquare << tr(_("], ZA [m/s")) << lSquare
          << tr(_("], ")) << tr(_("XV [mm/s], YV [mm/s], ZV [mm/s], XD [")) << lMicro << tr(_("m], YD [")) << lMicro
          << tr(_("m], ZD [")) << lMicro << tr(_("m], ")) << tr(_("Freq [Hz], Spectrum XA [m/s")) << lSquare
          << tr(_("], Spectrum YA [m/s")) << lSquare << tr(_("], Spectrum ZA [m/s")) << lSquare << tr(_("], "))
          << tr(_("Spectrum XV [mm/s], Spectrum YV [mm/s], Spectrum ZV [mm/s], ")) << tr(_("Spectrum XD [")) << lMicro
          << tr(_("m], Spectrum YD [")) << lMicro << tr(_("m], Spectrum ZD [")) << lMicro << tr(_("m], "));
  rWriter.endLine();

  // Row i carries two unrelated things side by side: sample i of the time signals and bin i of the
  // spectra.
  for (std::uint32_t i = 0; i < n; ++i) {
    rWriter << i;
    for (int c = 0; c < 3; ++c) {
      for (int a = 0; a < 3; ++a) {
        rWriter << sExportSeparator;
        if (lHeld[a]) rWriter << (c == 0 ? lAxes[a][i] : (*lTimeColumns[c])[a][i]);
      }
    }
    // Bin i lies at i / n of the sample rate: with n = 1000 and 2000 Hz, row 250 stands for 500
    // Hz.
    const float lFrequency = static_cast<float>(i) / static_cast<float>(n) * lRate;
    // Spectrum cells stop at the device's bandwidth, so the rows beyond it carry time signals
    // only.
    if (lFrequency <= lBandwidth) {
      rWriter << sExportSeparator << lFrequency;
      for (int c = 0; c < 3; ++c) {
        for (int a = 0; a < 3; ++a) {
          rWriter << sExportSeparator;
          if (lHeld[a]) rWriter << (*lSpectra[c])[a][i];
        }
      }
      // Matches the comma that ends the column header line.
      rWriter << sExportSeparator;
    } else if (i + 1 != n) {
      // Rows beyond the bandwidth end with a single separator, except for the last row, which gets
      // none.
      rWriter << sExportSeparator;
    }
    rWriter.endLine();
  }
}

void runTimeTextExportCommand(wxWindow* pParent, OscilloscopeModel* pModel, SensorDevice* pDevice, float pRate) {
  TimeTextExport lPlan;
  // A missing model becomes a message here. startExport() ends the command on any message, so the
  // model and device dereferenced below are not null.
  const std::wstring lProblem =
      pModel ? planTimeTextExport(*pModel, pDevice, pRate, lPlan) : noDataMessage();
  std::wstring lPath;
  ExportTextWriter lWriter;
  if (!startExport(pParent, lProblem, _("Error"), lWriter, lPath)) return;
  writeTimeTextExport(lWriter, *pModel, *pDevice, lPlan);
  // The file is closed before another program is asked to open it, and a failed close leaves it
  // unopened.
  if (!closeExportFile(pParent, lWriter, _("Error"))) return;
  openTextExportFile(pParent, lPath);
}

void runSpreadsheetExportCommand(wxWindow* pParent, OscilloscopeModel* pModel) {
  SpreadsheetExport lPlan;
  const std::wstring lProblem = pModel ? planSpreadsheetExport(*pModel, lPlan) : noDataMessage();
  std::wstring lPath;
  ExportTextWriter lWriter;
  if (!startExport(pParent, lProblem, _("Error"), lWriter, lPath)) return;
  {
    // The busy cursor needs a wxApp, so none is made without one. The enclosing block ends it
    // before closing or opening can show a dialog.
    std::unique_ptr<wxBusyCursor> lBusy(wxTheApp ? new wxBusyCursor : nullptr);
    writeSpreadsheetExport(lWriter, *pModel, lPlan);
  }
  if (!closeExportFile(pParent, lWriter, _("Error"))) return;
  const IApplication* lApplication = IApplication::get();
  const boost::filesystem::path lFolder(kvo::toANSI(lApplication ? lApplication->getWorkingDirectory() : L"."));
  const std::wstring lReport = kvo::toUTF16((lFolder / "qm_report.xls").string());
  // The workbook is the user's own and may be absent: the export is then
  // opened itself, as the text export is.
  boost::system::error_code lError;
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // workbook.
  if (!boost::filesystem::is_regular_file(kvo::toANSI(lReport), lError)) {
    openTextExportFile(pParent, lPath);
    return;
  }
  // The export is already written and closed at this point, so a failure to open the workbook is
  // logged and shown, and nothing is undone.
  try {
    kvo::userDialogs().openFile(lReport);
  } catch (const wruntime_error& rError) {
    KVO_LOG(1, L"Warning : " << rError.getMessage());
    showError(pParent,
              wxString::Format(_("Cannot find on this system a suitable application to open a file with extension "
                                 "'xls'. The file '%s' will not be opened."),
                               lReport),
              _("Error"));
  }
}

}  // namespace kvo
