// The strip view's exports of the selected stretch: the spreadsheet envelope
// analysis, the text export at an output rate and the copy into a new
// recording file. All run on the GUI thread; each block read holds the
// reader's recording mutex; the reader's open state is restored; each file is
// written whole or not at all (kvo::WholeFileWriter): a failed or aborted
// export leaves no file, and a file it was to replace as it was.
#include "wxcomponents/strip/stripview.h"

#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/exporttextwriter.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/rawrecorder.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/wholefile.h"
#include "rizazureva/processing/iir.h"
#include "rizazureva/processing/runningrms.h"

#include <wx/app.h>
#include <wx/progdlg.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const int sProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH;
const unsigned sSpreadsheetBlocks = 10000;

wxWindow* topWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void showError(const std::wstring& pMessage, const wxString& pCaption = wxT("Error")) {
  kvo::userDialogs().messageBox(pMessage, pCaption, wxOK | wxICON_ERROR, nullptr);
}

std::wstring fixed(double pValue, unsigned pDecimals) { return kvo::toWString(pValue, pDecimals); }

std::wstring defaultForm(double pValue) { return kvo::toUTF16(kvo::ExportTextWriter::formatNumber(pValue)); }

// The reader opened for an export when it was closed, and closed again at
// the end; also when the preview ended meanwhile and left the close to it.
class ReaderUse {
 public:
  ReaderUse(StripView& rView) : mView(rView), mWasOpen(false), mActive(false) {}
  ~ReaderUse() { end(); }
  bool begin() {
    DeviceReader* lReader = mView.mReader;
    if (!lReader || !mView.mDevCtrl) return false;
    boost::recursive_timed_mutex::scoped_lock lLock(lReader->getRawDataLoggingMutex());
    mWasOpen = lReader->isOpen();
    if (!mWasOpen && !lReader->open()) return false;
    mView.getPreview().beginReaderUse();
    mActive = true;
    return true;
  }
  void end() {
    if (!mActive) return;
    mActive = false;
    const bool lLeftToUs = mView.getPreview().endReaderUse();
    if (mWasOpen && !lLeftToUs) return;
    DeviceReader* lReader = mView.mReader;
    boost::recursive_timed_mutex::scoped_lock lLock(lReader->getRawDataLoggingMutex());
    // A replay started meanwhile keeps its reader.
    if (lReader->isOpen() && !lReader->isRunning() && !lReader->close())
      KVO_LOG(10, L"Errore nella chiusura del file device con SN = " << mView.mDevice->getSerialNumber());
  }

 private:
  StripView& mView;
  bool mWasOpen;
  bool mActive;
};

// The stretch: positions and times, as both exports compute them.
struct Stretch {
  std::int64_t mStart;
  std::int64_t mEnd;
  float mRate;
  float mT0;
  float mSpan;
};

Stretch stretchOf(const StripView& rView) {
  Stretch s;
  s.mStart = rView.getSelectionStartPosition();
  s.mEnd = rView.getSelectionEndPosition();
  s.mRate = rView.mDevice->getSampleRate();
  s.mT0 = static_cast<float>(s.mStart) / (5.0f * s.mRate);
  const float lT1 = static_cast<float>(s.mEnd) / (5.0f * s.mRate);
  s.mSpan = lT1 - s.mT0;
  return s;
}

// Opens the program of pExtension for the file; a missing program is told.
void openResult(const std::wstring& pPath, const std::wstring& pExtension) {
  try {
    kvo::userDialogs().openFile(pPath);
  } catch (const wruntime_error&) {
    const wxString lMessage = _("Cannot find on this system a suitable application to open a file with extension '") +
                              pExtension + _("'. The file ") + pPath + _(" will not be open automatically.") + "\n\r";
    kvo::userDialogs().messageBox(lMessage, _("Error"), wxOK | wxICON_WARNING, nullptr);
  }
}

// The recording's header again; false, the message shown, when unreadable.
bool readRecordingHeader(SensorDevice& rDevice, std::uint16_t& rVersion, std::wstring& rStartText) {
  try {
    const PennixFileAcquisitionHeader lHeader(rDevice.getPath());
    rVersion = lHeader.getVersion();
    const PennixFileAcquisitionHeader::StartRecordingTime& lText = lHeader.getStartRecordingTime();
    rStartText.assign(lText.begin(), lText.end());
    return true;
  } catch (const wruntime_error& rError) {
    showError(rError.getMessage());
    return false;
  }
}

// The time text of the header's form: 20 characters (NUL padded).
std::wstring startTimeText(const boost::posix_time::ptime& pTime) {
  std::wstring lText = kvo::toUTF16(boost::posix_time::to_simple_string(pTime)).substr(0, 20);
  lText.resize(20, L'\0');
  return lText;
}

// The serial number as a spreadsheet must not read it as a formula or as
// more than one field.
std::wstring serialField(const SensorDevice& rDevice) { return kvo::neutralizeCsvField(rDevice.getSerialNumber()); }

// Whether the view holds a device and its extraction dialog and a stretch
// can be computed; an empty stretch or a missing sample rate is told.
bool hasExtractableStretch(const StripView& rView) {
  if (!rView.mDevice || !rView.mExtractDialog) return false;
  if (rView.mExtractDialog->getTimeLength() <= 0.0f || !(rView.mDevice->getSampleRate() > 0.0f)) {
    showError(L"Incorrect selection!");
    return false;
  }
  return true;
}

// "Cannot write to the file <path>(<reason>)" of a failed write.
std::wstring cannotWrite(const std::wstring& pPath, const kvo::FileWriteFailure& pFailure) {
  return L"Cannot write to the file " + pPath + L"(" + pFailure.mReason + L")";
}

// Drops a text export that cannot be completed (nothing of it is written);
// pTell: the write error is shown.
void dropExport(kvo::ExportTextWriter& rWriter, const std::wstring& pPath, bool pTell) {
  rWriter.abandon();
  if (pTell) showError(cannotWrite(pPath, rWriter.failure()));
}

// Starts the reader use of a text export; when the reader cannot be opened
// the export is dropped and the failure shown.
bool beginExportUse(ReaderUse& rUse, kvo::ExportTextWriter& rWriter, const SensorDevice& rDevice) {
  if (rUse.begin()) return true;
  rWriter.abandon();
  showError(L"Cannot open to the device file with SN " + rDevice.getSerialNumber());
  return false;
}

// Puts the file of a finished text export in place (a failure is shown),
// ends the reader use, tells the success and opens the file with the program
// of pExtension.
void completeExport(kvo::ExportTextWriter& rWriter, const std::wstring& pPath, ReaderUse& rUse,
                    const std::wstring& pExtension) {
  if (!rWriter.close()) return showError(cannotWrite(pPath, rWriter.failure()));
  rUse.end();
  kvo::userDialogs().messageBox(_("Successfully exported the analysis to file ") + pPath, _("Information"),
                                wxOK | wxICON_INFORMATION, nullptr);
  openResult(pPath, pExtension);
}

}  // namespace

void StripView::onExtractToTextFileForSpreadsheet(wxCommandEvent&) {
  if (!hasExtractableStretch(*this)) return;
  std::wstring lPath;
  if (!chooseExtractionFile(lPath)) return;
  kvo::ExportTextWriter lWriter;
  if (!lWriter.open(lPath)) {
    return showError(L"Cannot open for writing the file " + lPath + L"(" + lWriter.failure().mReason +
                     L"). Exporting is aborted!");
  }
  ReaderUse lUse(*this);
  if (!beginExportUse(lUse, lWriter, *mDevice)) return;
  const Stretch s = stretchOf(*this);
  const float lStep = s.mSpan / static_cast<float>(sSpreadsheetBlocks);
  const std::int64_t lBlockBytes = static_cast<std::int64_t>(std::floor(s.mRate * lStep * 5.0f));
  std::uint32_t lBlockSamples = static_cast<std::uint32_t>(lBlockBytes / 5);
  if (lBlockSamples == 0) lBlockSamples = 1;
  std::unique_ptr<kvo::IProgressDialog> lProgress = kvo::userDialogs().progressDialog(
      L"Exporting in progress...", L"Exporting analysis to file " + lPath, sSpreadsheetBlocks, topWindow(),
      sProgressStyle);
  lProgress->update(0);
  auto lFail = [&](bool pTell) { dropExport(lWriter, lPath, pTell); };
  std::uint16_t lVersion = 0;
  std::wstring lStartText;
  if (!readRecordingHeader(*mDevice, lVersion, lStartText)) return lFail(false);
  const wchar_t* sep = kvo::sExportSeparator;
  lWriter << L"QM SerialNumber, SamplingRate, FullScale, Bandwidth, TimeSpan, SampleNumber";
  if (lVersion >= 4) lWriter << L", Date and Time";
  lWriter.endLine();
  lWriter << serialField(*mDevice) << sep << defaultForm(kvo::Math<float>::roundToDecimals(s.mRate, 0)) << sep
          << defaultForm(mDevice->getFullScale()) << sep << defaultForm(mDevice->getFrequencyRange().mMax) << sep
          << fixed(s.mSpan / 86400.0f, 6) << sep << L"20000";
  // The stretch's own start, which the view keeps as the device's start time.
  if (lVersion >= 4)
    lWriter << sep << (mDevice->getStartTime().is_special() ? lStartText : startTimeText(mDevice->getStartTime()));
  lWriter.endLine();
  lWriter << L"Sample, Time [day], XA [m/s\u00b2], YA [m/s\u00b2], ZA [m/s\u00b2], RMS XA [m/s\u00b2], "
             L"RMS YA [m/s\u00b2],RMS ZA [m/s\u00b2]";
  lWriter.endLine();

  IIR lFilters[3];
  for (IIR& rFilter : lFilters) {
    rFilter.setSampleRate(s.mRate);
    rFilter.setHighPassFrequency(1.0f);
    rFilter.setLowPassFrequency(80.0f);
    rFilter.setLowPassFilterEnabled(true);
    rFilter.setHighPassFilterEnabled(true);
    rFilter.rebuild();
  }
  float lMaxima[3], lPeaks[3];
  std::fill(lMaxima, lMaxima + 3, kvo::Math<float>::lowest());
  std::fill(lPeaks, lPeaks + 3, kvo::Math<float>::lowest());
  std::vector<float> lValues[3];
  for (unsigned j = 0; j < sSpreadsheetBlocks; ++j) {
    std::uint32_t n = 0;
    {
      boost::recursive_timed_mutex::scoped_lock lLock(mReader->getRawDataLoggingMutex());
      const float lTime = s.mT0 + static_cast<float>(j) * lStep;
      const std::uint64_t p = static_cast<std::uint64_t>(std::max(0.0f, 5.0f * s.mRate * lTime));
      n = mDevCtrl->getSamples({&lValues[0], &lValues[1], &lValues[2]}, lBlockSamples, p);
    }
    n = std::min<std::uint32_t>(n, lBlockSamples);
    float lMin[3], lMax[3], lRmsMin[3], lRmsMax[3];
    for (unsigned a = 0; a < 3; ++a) {
      lMin[a] = lRmsMin[a] = kvo::Math<float>::highest();
      lMax[a] = lRmsMax[a] = kvo::Math<float>::lowest();
      if (n == 0) continue;
      lFilters[a].filterInplace(lValues[a].data(), n);
      RunningRMS lRms;
      lRms.setInput(lValues[a].data(), n);
      lRms.compute();
      for (std::uint32_t k = 0; k < n; ++k) {
        lMin[a] = std::min(lMin[a], lValues[a][k]);
        lMax[a] = std::max(lMax[a], lValues[a][k]);
        lRmsMin[a] = std::min(lRmsMin[a], lRms.getOutput()[k]);
        lRmsMax[a] = std::max(lRmsMax[a], lRms.getOutput()[k]);
      }
      lMaxima[a] = std::max(lMaxima[a], lMax[a]);
      lPeaks[a] = std::max({lPeaks[a], std::fabs(lMax[a]), std::fabs(lMin[a])});
    }
    // A block without samples keeps its two rows with empty values.
    for (unsigned lRow = 0; lRow < 2; ++lRow) {
      const float* lFiltered = lRow == 0 ? lMin : lMax;
      const float* lRms = lRow == 0 ? lRmsMin : lRmsMax;
      const unsigned lSample = 2 * j + lRow;
      lWriter << kvo::toWString(lSample) << sep << fixed(lSample * (lStep / 2.0f) / 86400.0f, 9);
      for (unsigned a = 0; a < 6; ++a) {
        lWriter << sep;
        if (n > 0) lWriter << fixed(a < 3 ? lFiltered[a] : lRms[a - 3], 6);
      }
      lWriter.endLine();
    }
    if (!lProgress->update(static_cast<int>(j))) return lFail(false);
    if (!lWriter.good()) return lFail(true);
  }
  for (const float* lTotals : {lMaxima, lPeaks}) {
    lWriter << L" ";
    for (int k = 0; k < 5; ++k) lWriter << sep;
    for (unsigned a = 0; a < 3; ++a) lWriter << fixed(lTotals[a], 6) << sep;
    lWriter.endLine();
  }
  lWriter.endLine();
  lProgress->update(static_cast<int>(sSpreadsheetBlocks));
  completeExport(lWriter, lPath, lUse, L"xls");
}

void StripView::onExtractToTextFile(wxCommandEvent&) {
  if (!hasExtractableStretch(*this)) return;
  // The rate decides every division below: checked before any file is made.
  const float r = mDevice->getSampleRate();
  const wxComboBox* lRates = mExtractDialog->getSubsamplingCombo();
  const wxString lRateText = lRates ? lRates->GetValue() : wxString();
  float f = 0.0f;
  if (!kvo::fromString<float>(lRateText.ToStdWstring(), f, true) || !(f >= 0.5f) || !(f <= 2.0f * r)) {
    kvo::userDialogs().messageBox(
        _("Incorrect output rate: ") + lRateText + _(" (from 0.5 to twice the sampling rate)"), _("Error"),
        wxOK | wxICON_ERROR, nullptr);
    return;
  }
  std::wstring lPath;
  if (!chooseExtractionFile(lPath)) return;
  kvo::ExportTextWriter lWriter;
  if (!lWriter.open(lPath)) {
    kvo::userDialogs().messageBox(_("Cannot open for writing the file ") + lPath + "(" + lWriter.failure().mReason +
                                      _("). Exporting is aborted!"),
                                  _("Error"), wxOK | wxICON_ERROR, nullptr);
    return;
  }
  ReaderUse lUse(*this);
  if (!beginExportUse(lUse, lWriter, *mDevice)) return;
  const Stretch s = stretchOf(*this);
  const std::uint32_t K = static_cast<std::uint32_t>(kvo::Math<float>::roundToDecimals(r / f, 0));
  const std::uint32_t F = static_cast<std::uint32_t>(kvo::Math<float>::roundToDecimals(f, 0));
  const std::uint32_t T = static_cast<std::uint32_t>(std::max(0.0f, kvo::Math<float>::roundToDecimals(s.mSpan, 0)));
  const std::uint32_t B = T * K;
  std::unique_ptr<kvo::IProgressDialog> lProgress =
      kvo::userDialogs().progressDialog(_("Exporting in progress..."), _("Exporting to text file ") + lPath,
                                        static_cast<int>(std::max<std::uint32_t>(B, 1)), topWindow(), sProgressStyle);
  lProgress->update(0);
  auto lFail = [&](bool pTell) { dropExport(lWriter, lPath, pTell); };
  std::uint16_t lVersion = 0;
  std::wstring lStartText;
  if (!readRecordingHeader(*mDevice, lVersion, lStartText)) return lFail(false);
  const wchar_t* sep = kvo::sExportSeparator;
  lWriter << _("Quillmeter S/N, SamplingRate, FullScale, Points").ToStdWstring();
  if (lVersion >= 4) lWriter << _(", Date and Time").ToStdWstring();
  lWriter.endLine();
  lWriter << serialField(*mDevice) << sep << defaultForm(f) << sep << defaultForm(mDevice->getFullScale()) << sep
          << kvo::toWString(T * F);
  if (lVersion >= 4) lWriter << sep << kvo::toUTF16(boost::posix_time::to_simple_string(mDevice->getStartTime()));
  lWriter.endLine();
  // The superscript two must not pass through the C locale's narrow conversion.
  lWriter << wxGetTranslation(wxString::FromUTF8(
                 wxTRANSLATE("Sample Index, Acceleration X[m/s\u00b2], Acceleration Y[m/s\u00b2], "
                             "Acceleration Z[m/s\u00b2]")))
                 .ToStdWstring();
  lWriter.endLine();

  std::uint64_t p = static_cast<std::uint64_t>(std::max<std::int64_t>(s.mStart, 0));
  double lSums[3] = {0.0, 0.0, 0.0};
  std::uint32_t c = 0, lRow = 0;
  std::vector<float> lValues[3];
  for (std::uint32_t i = 0; i < B; ++i) {
    std::uint32_t n = 0;
    {
      boost::recursive_timed_mutex::scoped_lock lLock(mReader->getRawDataLoggingMutex());
      n = std::min(mDevCtrl->getSamples({&lValues[0], &lValues[1], &lValues[2]}, F, p), F);
    }
    for (std::uint32_t k = 0; k < n; ++k) {
      for (unsigned a = 0; a < 3; ++a) lSums[a] += lValues[a][k];
      if (++c < K) continue;
      lWriter << kvo::toWString(lRow++);
      for (unsigned a = 0; a < 3; ++a) lWriter << sep << fixed(static_cast<float>(lSums[a] / K), 6);
      lWriter.endLine();
      std::fill(lSums, lSums + 3, 0.0);
      c = 0;
    }
    if (!lProgress->update(static_cast<int>(i))) return lFail(false);
    if (!lWriter.good()) return lFail(true);
    p = p + 5 * static_cast<std::uint64_t>(n);
  }
  lProgress->update(static_cast<int>(std::max<std::uint32_t>(B, 1)));
  completeExport(lWriter, lPath, lUse, L"txt");
}

void StripView::onExtractAcquisitionSubset(wxCommandEvent&) {
  if (!hasExtractableStretch(*this)) return;
  std::wstring lPath;
  if (!chooseExtractionFile(lPath)) return;
  std::uint16_t lVersion = 0;
  std::wstring lStartText;
  if (!readRecordingHeader(*mDevice, lVersion, lStartText)) return;
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(lVersion);
  lHeader.setHeaderWrapper(mDevice->getPennixHeaderWrapper());
  if (lVersion >= 4) lHeader.setStartRecordingTime(mDevice->getStartTime());
  std::uint32_t lHeaderSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lHeaderSize);
  if (!lImage) return showError(L"Unknown version (" + kvo::toWString(static_cast<unsigned>(lVersion)) + L").");

  std::wstring lTime = L"_" + kvo::toUTF16(boost::posix_time::to_simple_string(mDevice->getStartTime())) + L"_";
  boost::replace_all(lTime, L" ", L"_");
  boost::replace_all(lTime, L":", L"");
  boost::replace_all(lTime, L"-", L"_");
  // The serial cannot lead out of the chosen folder.
  const std::wstring lName = lPath + lTime + kvo::RawDataRecorder::sanitizeSerialNumber(mDevice->getSerialNumber());
  KVO_LOG(10, L"lCompleteFileName = " << lName);

  kvo::WholeFileWriter lFile;
  if (!lFile.open(lName)) {
    return showError(L"Cannot open for writing the file " + lPath + L"(" + lFile.failure().mReason +
                     L"). Exporting is aborted!");
  }
  if (!lFile.write(lImage, lHeaderSize))
    return showError(cannotWrite(lPath, lFile.failure()) + L". Exporting is aborted!");
  ReaderUse lUse(*this);
  if (!lUse.begin()) return showError(L"Cannot open to the device file with SN " + mDevice->getSerialNumber());
  const std::int64_t lStart = std::max<std::int64_t>(getSelectionStartPosition(), 0);
  const std::int64_t lEnd = std::max(getSelectionEndPosition(), lStart);
  std::vector<unsigned char> lBytes;
  {
    boost::recursive_timed_mutex::scoped_lock lLock(mReader->getRawDataLoggingMutex());
    // Only what the recording holds: a short read is cut, never padded.
    mDevCtrl->readRange(lBytes, static_cast<std::uint64_t>(lStart), static_cast<std::uint32_t>(lEnd - lStart + 1));
  }
  if (!lFile.write(lBytes.data(), lBytes.size()) || !lFile.commit()) return showError(cannotWrite(lPath, lFile.failure()));
  lUse.end();
  kvo::userDialogs().messageBox(_("Successfully exported the acquisition subset to file ") + lName, _("Information"),
                                wxOK | wxICON_INFORMATION, nullptr);
}
