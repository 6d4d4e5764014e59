/*
 * Polls a sensor over its USB converter, shows the live signal and captures an orientation
 * whenever the sensor is held still. setPennix opens the converter and arms a one-shot timer; each
 * onTimer reads bytes into mRawRing, extract decodes them into mAxes, and processSamples smooths
 * them for display and groups them for block. While the button is pressed, block passes steady
 * means to addOrientation, and the sixth one starts runCompletion, which blocks inside the tick.
 * All of this runs in the dialog's event handlers, and the driver handle must be released before
 * another device is bound or the dialog goes away.
 */
#include "wxcomponents/devices/calibrationdialog.h"

#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/acquisition/packetextractor.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/axesunit.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <boost/make_shared.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <cmath>
#include <limits>

wxIMPLEMENT_DYNAMIC_CLASS(CalibrationDlg, wxDialog);

wxBEGIN_EVENT_TABLE(CalibrationDlg, wxDialog)
  EVT_CLOSE(CalibrationDlg::onClose)
  EVT_TOGGLEBUTTON(XRCID("ID_CALIBRATETB"), CalibrationDlg::onCalibrateToggled)
  EVT_TIMER(CalibrationDlg::sTimerId, CalibrationDlg::onTimer)
wxEND_EVENT_TABLE()

namespace {

const wchar_t* const sAxisNames[3] = {L"x", L"y", L"z"};
// These names are the track ids set in setPennix and looked up again in onTimer, so both places
// have to use the same array.
const wchar_t* const sTrackNames[3] = {L"AX", L"AY", L"AZ"};

// Channels are expected in the range 0 to 1; 0.5 scales to 127.5 and rounds to 128.
wxColour toColour(const kvo::Color& pColor) {
  return wxColour(static_cast<unsigned char>(std::lround(pColor.mRed * 255)),
                  static_cast<unsigned char>(std::lround(pColor.mGreen * 255)),
                  static_cast<unsigned char>(std::lround(pColor.mBlue * 255)));
}

}  // namespace

// Needed for creation through the wxWidgets class registry. No controls are loaded, so the control
// pointers stay null and the other methods test them before use.
CalibrationDlg::CalibrationDlg() { init(); }

CalibrationDlg::CalibrationDlg(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long) {
  init();
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  // The parent has to be set before CreateControls, which passes GetParent() to the resource
  // loader. The id, title, position, size and style arguments are ignored.
  SetParent(pParent);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  if (GetSizer()) GetSizer()->Layout();
}

CalibrationDlg::~CalibrationDlg() {
  mTimer.Stop();
  // A dialog destroyed without its close event still gives the converter back.
  closeDriverHandle();
}

void CalibrationDlg::init() {
  mSerialNumberText = nullptr;
  mCalibrateButton = nullptr;
  mProgressText = nullptr;
  mNoiseTexts = {{nullptr, nullptr, nullptr}};
  mModuleText = nullptr;
  mOscilloscopePanel = nullptr;
  mTimer.SetOwner(this, sTimerId);
  mFilteredMean = kvo::Vector3<float>(0, 0, 0);
  mFilteredVariance = kvo::Vector3<float>(0, 0, 0);
  // With a threshold of 0 no variance can lie below it, so nothing counts as still until setPennix
  // has set the real value.
  mVarianceThreshold = 0.0f;
  mClosing = false;
  mPackets = Packets::POST30;
  resetTickState();
}

void CalibrationDlg::resetTickState() {
  const std::size_t lReadSize = static_cast<std::size_t>(5.0f * sSamplesPerRead);
  // The ring holds two full reads, so the undecoded rest of one tick can stay in it while the next
  // read is added.
  mRawRing.setSize(2 * lReadSize);
  mRawRing.clear();
  for (CircularBuffer<float>& rAxis : mAxes) {
    rAxis.setSize(sSamplesPerRead);
    rAxis.clear();
  }
  mReadBuffer.assign(lReadSize, 0);
  mBlockSum = kvo::Vector3<float>(0, 0, 0);
  mBlockCount = 0;
  for (float& rAverage : mDisplayAverage) rAverage = 0.0f;
  for (std::vector<float>& rValues : mDisplayValues) rValues.assign(sSamplesPerRead, 0.0f);
  mDisplayCount = 0;
  mFilteredMean = kvo::Vector3<float>(0, 0, 0);
  mFilteredVariance = kvo::Vector3<float>(0, 0, 0);
}

void CalibrationDlg::CreateControls() {
  if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), "ID_CALIBRATIONDIALOG")) {
    wxFAIL_MSG("Missing wxXmlResource::Get()->Load() in OnInit()?");
    return;
  }
  // The casts give null for a control that is absent from the resource or has another type, and
  // the code that updates the controls skips null ones.
  mSerialNumberText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_QUILLMETERSNST")));
  mCalibrateButton = dynamic_cast<wxToggleButton*>(FindWindow(XRCID("ID_CALIBRATETB")));
  mProgressText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_CALIBRATINGST")));
  mNoiseTexts[0] = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_NOISEX")));
  mNoiseTexts[1] = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_NOISEY")));
  mNoiseTexts[2] = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_NOISEZ")));
  mModuleText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_MODULEST")));
  // The live view is optional: the dialog works without it.
  mOscilloscopePanel = dynamic_cast<OscilloscopePanel*>(FindWindow(XRCID("ID_OSCILLOSCOPEPANEL")));
  Show();
}

void CalibrationDlg::reportDriverError(const wxString& pWhat, unsigned long pStatus) {
  const std::wstring lStatus = kvo::FTError2String(static_cast<FT_STATUS>(pStatus));
  KVO_LOG(10, lStatus);
  kvo::userDialogs().messageBox(pWhat + " (" + wxString(lStatus) + ")", "Error", wxOK | wxICON_ERROR, this);
}

// Can be called repeatedly: the handle is cleared after closing, so the destructor does nothing
// more after onClose. The reset needs an open handle and therefore comes before FT_Close.
void CalibrationDlg::closeDriverHandle() {
  if (!mDriverHandle) return;
  kvo::resetDeviceByCBUS(mDriverHandle);
  kvo::callD2XX(D2XX_DLL::FT_Close, mDriverHandle);
  mDriverHandle = nullptr;
}

void CalibrationDlg::setPennix(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
  // The timer and the old handle go first, so that no tick reads from the previous converter while
  // the device pointer and buffers change.
  mTimer.Stop();
  closeDriverHandle();
  mSensorDeviceWrapper = pWrapper;
  mSensorDevice = pWrapper ? pWrapper->getSensorDevice().get() : nullptr;
  resetTickState();
  mOrientations.clear();
  if (!mSensorDevice) return;
  const float s = mSensorDevice->getSensitivity();
  // The limit is the square of 0.2 m/s² in counts, so variances can be compared without a square
  // root. At 40 counts per m/s² it is 8 * 8 = 64.
  mVarianceThreshold = (0.2f * s) * (0.2f * s);
  const std::wstring lVersion = mSensorDevice->getFirmwareVersion().substr(0, 2);
  // The first two characters of the firmware version choose the packet format; anything other than
  // "V2", including an empty version, selects POST30.
  mPackets = lVersion == L"V2" ? Packets::PRE21 : Packets::POST30;

  mPanelModel = boost::make_shared<OscilloscopePanelModel>();
  const auto lPanelSetting = boost::make_shared<OscilloscopePanelSetting>(false);
  mOscilloscopeSetting = boost::make_shared<OscilloscopeSetting>();
  mOscilloscopeSetting->setXScale(20.0);
  const auto lSelection = boost::make_shared<OscilloscopeSelection>();
  mTracks = boost::make_shared<TracksT<float>>();
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  for (int i = 0; i < 3; ++i) {
    auto lTrack = boost::make_shared<TrackT<float>>();
    lTrack->setId(sTrackNames[i]);
    lTrack->setDrawColor(lColors[i]);
    lTrack->setMeasureUnit(L"m/s²");
    mTracks->addTrack(lTrack);
    lTrack->setSensorDeviceWrapper(mSensorDeviceWrapper);
    const auto lSamples = boost::make_shared<CircularBufferInfinite<float>>();
    // Room for 30 seconds of signal: at 500 samples per second that is 15000 values per axis.
    lSamples->setSize(static_cast<std::size_t>(mSensorDevice->getSampleRate() * 30.0f));
    lTrack->setSamples(lSamples);
    lTrack->setYScale(2.0f);
  }
  mOscilloscopeModel = boost::make_shared<OscilloscopeModel>();
  if (mOscilloscopePanel && mOscilloscopePanel->getOscilloscope()) {
    mOscilloscopePanel->getOscilloscope()->setModel(mOscilloscopeModel);
    mOscilloscopePanel->setModel(mPanelModel, ObserverFlags(~0u));
  }
  mOscilloscopeModel->beginUpdate();
  mOscilloscopeModel->setSetting(mOscilloscopeSetting);
  mOscilloscopeModel->setSelection(lSelection);
  mOscilloscopeModel->setTracks(mTracks);
  mOscilloscopeModel->endUpdate();
  mPanelModel->setPanelSetting(lPanelSetting);

  FTDISensorDevice* lDevice = dynamic_cast<FTDISensorDevice*>(mSensorDevice);
  if (!lDevice) return;  // the empty view, no ticks, no driver call

  // The converter opens by its own USB serial number.
  const std::string lSerial = kvo::toANSI(lDevice->getFTDISerialNumber());
  FT_HANDLE lHandle = nullptr;
  FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_OpenEx, const_cast<char*>(lSerial.c_str()),
                                    static_cast<DWORD>(FT_OPEN_BY_SERIAL_NUMBER), &lHandle);
  if (lStatus != FT_OK || !lHandle) {
    reportDriverError("Error: cannot open the device S/N " + wxString(lDevice->getSerialNumber()), lStatus);
    return;
  }
  mDriverHandle = lHandle;
  try {
    // A new handle runs at 9600 baud: "QT" goes at the device's line rate.
    lStatus = kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, mDriverHandle, static_cast<ULONG>(lDevice->getLineBaudRate()));
    // Each step runs only while the previous ones succeeded, so lStatus keeps the first failure. A
    // refused start and an exception are both mapped to FT_IO_ERROR, which lets one branch below
    // handle every case.
    if (lStatus == FT_OK)
      lStatus = kvo::callD2XX(D2XX_DLL::FT_SetDataCharacteristics, mDriverHandle, static_cast<UCHAR>(FT_BITS_8),
                              static_cast<UCHAR>(FT_STOP_BITS_1), static_cast<UCHAR>(FT_PARITY_NONE));
    if (lStatus == FT_OK)
      lStatus = kvo::callD2XX(D2XX_DLL::FT_SetFlowControl, mDriverHandle, static_cast<USHORT>(FT_FLOW_NONE),
                              static_cast<UCHAR>(0), static_cast<UCHAR>(0));
    if (lStatus == FT_OK && !QuillmeterCommunicationHelper::startAcquisition(mDriverHandle)) lStatus = FT_IO_ERROR;
  } catch (const wruntime_error& e) {
    KVO_LOG(10, e.getMessage());
    lStatus = FT_IO_ERROR;
  }
  if (lStatus != FT_OK) {
    reportDriverError("Error: cannot configure the device S/N " + wxString(lDevice->getSerialNumber()), lStatus);
    kvo::callD2XX(D2XX_DLL::FT_Close, mDriverHandle);
    // Clearing the handle keeps closeDriverHandle from resetting and closing it a second time.
    mDriverHandle = nullptr;
    return;
  }
  // Reads happen in the event handler, so the 10 ms timeout bounds how long a tick can hold up the
  // window; FT_Read then returns with the bytes that have arrived.
  kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, mDriverHandle, static_cast<ULONG>(10), static_cast<ULONG>(10));
  kvo::callD2XX(D2XX_DLL::FT_SetUSBParameters, mDriverHandle, static_cast<ULONG>(65536), static_cast<ULONG>(65536));

  // Loads the stored correction, so the live view shows corrected values from the first tick.
  setCalibration(mSensorDevice->getCalibrationOffset(), mSensorDevice->getCalibrationMatrix());
  if (mSerialNumberText)
    mSerialNumberText->SetLabel(mSerialNumberText->GetLabel() + " " + wxString(mSensorDevice->getSerialNumber()));
  // The timer fires once and onTimer arms it again when its work is done, so ticks cannot pile up
  // behind a slow one.
  mTimer.StartOnce(sTickMs);
}

// Appends decoded samples to mAxes and reports in rConsumed how many bytes were used, which the
// caller removes from the ring. The extractor lives only for this call, so an incomplete packet
// has to stay in the ring until the next tick.
std::size_t CalibrationDlg::extract(std::size_t& rConsumed) {
  QuillmeterExtractorBase lExtractor;
  const QuillmeterExtractorBase::RingOutputs lOutputs = {{&mAxes[0], &mAxes[1], &mAxes[2]}};
  if (mPackets == Packets::PRE21)
    return ExtractorPRE21<PacketDecoder>(lExtractor).extract(mRawRing, lOutputs, rConsumed, nullptr, nullptr);
  return lExtractor.extractPackets(mRawRing, lOutputs, rConsumed, nullptr, nullptr);
}

void CalibrationDlg::onTimer(wxTimerEvent&) {
  if (mClosing || !mDriverHandle) return;
  DWORD lRead = 0;
  const FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_Read, mDriverHandle, mReadBuffer.data(),
                                          static_cast<DWORD>(mReadBuffer.size()), &lRead);
  // A failed read is treated like an empty one: polling goes on and no message is shown.
  if (lStatus != FT_OK) lRead = 0;
  if (lRead == 0) {
    mTimer.StartOnce(sTickMs);
    return;
  }
  if (kvo::sDebugLevel >= 15) {
    boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
    kvo::getLogStream() << lRead << std::endl;
  }
  // When the ring is short of space the newest bytes are dropped: with 300 free and 400 read, the
  // first 300 are stored and 100 are lost.
  std::size_t lStore = lRead;
  const std::size_t lFree = mRawRing.reserve();
  if (lFree < lRead) {
    KVO_LOG(10, L"Warning : ring buffer has " << lFree << L" free bytes, requested  " << lRead << L" instead. Losing "
                                              << (lRead - lFree) << L" bytes");
    lStore = lFree;
  }
  if (!mRawRing.write(mReadBuffer.data(), lStore)) KVO_LOG(10, L"BUG : the buffer should not be full!");

  std::size_t lConsumed = 0;
  const std::size_t lSamples = extract(lConsumed);
  // A full ring that yields no sample would block for good, since nothing could be consumed and no
  // new byte would fit. Emptying it lets decoding start afresh with later data.
  if (lSamples == 0 && mRawRing.isFull()) {
    mRawRing.clear();
  } else {
    const bool lSuccess = mRawRing.popFront(lConsumed);
    KVO_ASSERT(lSuccess, "Bug : eat operation failed on the circular_buffer!");
  }
  const std::size_t n = mAxes[0].size();
  // processSamples takes contiguous arrays, so the samples are copied out of the circular buffers,
  // which are then emptied for the next extract.
  std::vector<float> lX(n), lY(n), lZ(n);
  for (std::size_t i = 0; i < n; ++i) {
    lX[i] = mAxes[0][i];
    lY[i] = mAxes[1][i];
    lZ[i] = mAxes[2][i];
  }
  for (CircularBuffer<float>& rAxis : mAxes) rAxis.clear();
  processSamples(lX.data(), lY.data(), lZ.data(), n);
  // processSamples can open the modal message box of runCompletion, and the dialog may have been
  // closed by the time it returns.
  if (mClosing) return;

  if (mOscilloscopeModel && mTracks) {
    for (int k = 0; k < 3; ++k) {
      const TracksT<float>::TrackPtr lTrack = mTracks->findTrack(sTrackNames[k]);
      if (lTrack && lTrack->getSamples() && mDisplayCount > 0)
        lTrack->getSamples()->write(mDisplayValues[static_cast<std::size_t>(k)].data(), mDisplayCount);
    }
  }
  if (mOscilloscopePanel && mOscilloscopePanel->getOscilloscope()) {
    mOscilloscopePanel->getOscilloscope()->updateAllTrackVertices();
    mOscilloscopePanel->getOscilloscope()->Refresh(false);
  }
  updateTexts();
  if (!mClosing) mTimer.StartOnce(sTickMs);
}

// Returns true when the sixth orientation was captured in this call; the remaining samples of the
// read are then skipped.
bool CalibrationDlg::processSamples(const float* pX, const float* pY, const float* pZ, std::size_t pCount) {
  const float s = mSensorDevice ? mSensorDevice->getSensitivity() : 1.0f;
  mDisplayCount = 0;
  kvo::Matrix3<float> C = mCorrectionMatrix;
  // The stored matrix is a deviation, so the identity is added back once before the loop. Since C
  // is not rebuilt inside it, the loop has to end after a completed calibration, which may have
  // changed the correction.
  for (unsigned i = 0; i < 3; ++i) C.at(i, i) += 1.0f;
  for (std::size_t n = 0; n < pCount; ++n) {
    // Blocks are summed from raw counts, not corrected values, because computeCalibration derives
    // a complete new correction and must not see the old one.
    mBlockSum += kvo::Vector3<float>(pX[n], pY[n], pZ[n]);
    ++mBlockCount;
    const kvo::Vector3<float> v(pX[n] + mOffset.x - 2048.0f, pY[n] + mOffset.y - 2048.0f, pZ[n] + mOffset.z - 2048.0f);
    const kvo::Vector3<float> c = C * v;
    // Each sample moves the average by 1/500 of the difference, so a step of 100 counts shows as
    // 0.2 after one sample. This smoothing serves the display only; captures use the filters in
    // block.
    for (int k = 0; k < 3; ++k) mDisplayAverage[k] += (c[static_cast<unsigned>(k)] - mDisplayAverage[k]) / 500.0f;
    const float lMagnitude = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    mDisplayAverage[3] += (lMagnitude - mDisplayAverage[3]) / 500.0f;
    if (mDisplayCount < sSamplesPerRead) {
      for (int k = 0; k < 3; ++k) mDisplayValues[static_cast<std::size_t>(k)][mDisplayCount] = mDisplayAverage[k] / s;
      ++mDisplayCount;
    }
    if (mBlockCount >= sBlockSamples) {
      const std::size_t lBefore = mOrientations.size();
      // The button state is read before block(), because runCompletion releases the button before
      // it returns.
      const bool lWasPressed = mCalibrateButton && mCalibrateButton->GetValue();
      block();
      if (lWasPressed && lBefore == 5 && mOrientations.size() == 6) return true;
    }
  }
  return false;
}

void CalibrationDlg::block() {
  const kvo::Vector3<float> b = mBlockSum / static_cast<float>(sBlockSamples);
  mBlockSum = kvo::Vector3<float>(0, 0, 0);
  mBlockCount = 0;
  // The variance is measured against the mean just updated. With a filtered mean of 2048 and a
  // block mean of 2098, the mean moves to 2049, the deviation is 49 and a variance of 0 rises to
  // 24.01. The filters also run while the button is up, so they may already have settled when
  // calibration starts.
  mFilteredMean += (b - mFilteredMean) * 0.02f;
  for (unsigned k = 0; k < 3; ++k) {
    const float d = b[k] - mFilteredMean[k];
    mFilteredVariance[k] += 0.01f * (d * d - mFilteredVariance[k]);
  }
  if (!mCalibrateButton || !mCalibrateButton->GetValue() || !mProgressText) return;
  const bool lStill = mFilteredVariance.x < mVarianceThreshold && mFilteredVariance.y < mVarianceThreshold &&
                      mFilteredVariance.z < mVarianceThreshold;
  const wxString lLabel = mProgressText->GetLabel();
  if (lStill) {
    // The label doubles as the capture state. After "Move on..." nothing more is captured until
    // movement has raised the variance and brought back a "Wait" label, so one resting position is
    // tried once.
    if (!lLabel.empty() && !lLabel.StartsWith("Wait")) return;
    // A position that repeats an earlier one is refused by addOrientation and also ends in "Move
    // on...", without raising the count.
    if (addOrientation(mFilteredMean.x, mFilteredMean.y, mFilteredMean.z) && mOrientations.size() == 6) {
      runCompletion();
      return;
    }
    mProgressText->SetLabel("Move on...");
    return;
  }
  // The number is that of the capture being waited for: with two stored it reads 3/6.
  const wxString lWait = wxString::Format("Wait... %u/6", static_cast<unsigned>(mOrientations.size() + 1));
  if (lWait != lLabel) mProgressText->SetLabel(lWait);
}

void CalibrationDlg::runCompletion() {
  // The message boxes are modal inside the tick: no tick may run meanwhile.
  mTimer.Stop();
  std::wstring lMessage;
  std::wstring lCaption;
  Outcome lOutcome;
  {
    wxBusyCursor lBusy;  // the store blocks for seconds
    lOutcome = completeCalibration(lMessage, lCaption);
  }
  long lStyle = wxOK;
  if (lOutcome == Outcome::Rejected) {
    lStyle |= wxICON_WARNING;
    // block() accepts an empty label as ready to capture, so the next run can start from here.
    if (mProgressText) mProgressText->SetLabel("");
  } else if (lOutcome == Outcome::StoreFailed) {
    lStyle |= wxICON_ERROR;
  }
  kvo::userDialogs().messageBox(lMessage, lCaption, lStyle, this);
  if (mCalibrateButton) {
    // SetValue sends no toggle event, so onCalibrateToggled does not run and the label has to be
    // restored here. The captures stay until the next press clears them.
    mCalibrateButton->SetValue(false);
    mCalibrateButton->SetLabel("Calibrate");
  }
}

void CalibrationDlg::updateTexts() {
  const float s = mSensorDevice ? mSensorDevice->getSensitivity() : 1.0f;
  for (unsigned k = 0; k < 3; ++k) {
    float& rVariance = mFilteredVariance[k];
    // The reference writes the cap back into the filter, so a NaN cannot persist there and a
    // strong movement fades sooner. In perfect rest each block takes off 1%, so falling from 1000
    // to below 64 takes about 274 blocks.
    if (!(rVariance < 1000.0f)) rVariance = 1000.0f;  // also not a number
    wxStaticText* lText = mNoiseTexts[k];
    if (!lText) continue;
    // In the language's number format, as the magnitude beside it.
    lText->SetLabel(wxString(sAxisNames[k]) + " = " + wxString(kvo::floatToString(std::sqrt(rVariance) / s, 2)) +
                    wxString(L"m/s²"));
    lText->SetForegroundColour(toColour(rVariance >= mVarianceThreshold ? kvo::Color::RED() : kvo::Color::BLACK()));
  }
  if (mModuleText)
    mModuleText->SetLabel(wxString(kvo::scientificDisplay(mDisplayAverage[3] / s, 4, -3,
                                                          std::numeric_limits<int>::max())) +
                          wxString(L" m/s²"));
}

void CalibrationDlg::onCalibrateToggled(wxCommandEvent& rEvent) {
  if (rEvent.IsChecked()) {
    // Every press starts a new set of six. Cancelling only hides the progress text, since block()
    // captures nothing while the button is up.
    mOrientations.clear();
    if (mProgressText) mProgressText->Show();
    if (mCalibrateButton) mCalibrateButton->SetLabel("Cancel");
  } else {
    if (mProgressText) mProgressText->Hide();
    if (mCalibrateButton) mCalibrateButton->SetLabel("Calibrate");
  }
  // Showing or hiding the progress text changes the space the sizer has to distribute.
  Layout();
}

void CalibrationDlg::onClose(wxCloseEvent&) {
  // Set before anything else, so that a tick still in progress sees it, leaves the display alone
  // and does not arm the timer again.
  mClosing = true;
  mTimer.Stop();
  closeDriverHandle();
  // EndModal is valid only for a dialog shown modally, while CreateControls uses plain Show().
  if (IsModal()) EndModal(wxID_CANCEL);
  Destroy();
}
