/*
 * Builds a live time view in which a sensor device's axis outputs flow into sink units, and the
 * oscilloscope's tracks draw from the sinks' buffers. Module and RMS signals pass through a
 * processing unit on the way. buildNetwork has to run first, since it creates the panel, the sinks
 * and the model that the other methods work on. Thresholds are copied to the tracks, where
 * testThresholds finds them next to the samples. destroyView removes just the windows; the
 * destructor also disconnects the units and releases them.
 */
#include "wxcomponents/editor/qmeditortimetestview.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/editor/qmeditortestaxes.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/moduleunit.h"
#include "rizazureva/processing/rmsunit.h"

#include <boost/make_shared.hpp>
#include <wx/sizer.h>
#include <wx/window.h>

namespace {

const ObserverFlags sEveryFlag(0xFFFFFFFFu);

// These are the signal codes buildNetwork accepts; any other code gives an oscilloscope without
// tracks.
enum TimeSignal { sTimeAcceleration = 0, sTimeModule = 1, sTimeRMS = 2 };

// RMS outputs count as 8 values a second.
const unsigned int sRMSValuesPerSecond = 8;

// pDefault is used both when the key is not set and when there is no settings object at all.
unsigned int settingOf(const std::wstring& pKey, unsigned int pDefault) {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  return lSettings ? lSettings->getBag().get<unsigned int>(pKey, pDefault) : pDefault;
}

// A failure is reported and the caller carries on, so one unit that cannot be disconnected does
// not keep the destructor from handling the rest. The message allows for a null unit, because that
// counts as a failure too.
void disconnect(kvo::ProcessingUnit* pUnit, const char* pFunction) {
  const bool lSuccess = pUnit && pUnit->disconnectInputs();
  QMEDITOR_ASSERT(lSuccess, "lSuccess", pFunction,
                  L"Error : can not disconnect " << (pUnit ? pUnit->getId() : std::wstring(L"null-id")) << L"!");
}

}  // namespace

TimeTestView::TimeTestView() : mSignalCode(0), mAxes(0), mContainer(nullptr), mPanel(nullptr), mBufferLength(0) {}

TimeTestView::~TimeTestView() {
  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
    // Inputs are disconnected while all the units still exist, each sink before the RMS unit that
    // feeds it; the units are released only further down.
    if (mSinks[lAxis]) disconnect(mSinks[lAxis].get(), "TimeTestView::~TimeTestView");
    if (mRMSUnits[lAxis]) disconnect(mRMSUnits[lAxis].get(), "TimeTestView::~TimeTestView");
  }
  if (mModuleUnit) disconnect(mModuleUnit.get(), "TimeTestView::~TimeTestView");
  // mPanelRef, not the plain pointer mPanel, tells whether there is still a panel to destroy,
  // since destroyView may already have deleted it with the container's other children.
  if (wxWindow* lPanel = mPanelRef.get()) lPanel->Destroy();
  mContainer = nullptr;
  mModuleUnit.reset();
  for (auto& rUnit : mRMSUnits) rUnit.reset();
  for (auto& rSink : mSinks) rSink.reset();
  mSensorDeviceWrapper.reset();
  mModel.reset();
  mPanelModel.reset();
  mThresholds.clear();
}

void TimeTestView::buildNetwork(int pSignalCode, unsigned int& rAxes, boost::shared_ptr<SensorDeviceWrapper>& rDevice,
                                wxWindow* pContainer) {
  mSignalCode = pSignalCode;
  mAxes = rAxes;
  mSensorDeviceWrapper = rDevice;
  mContainer = pContainer;
  // Without a container nothing is built: mModel stays unset, and the other methods test for that
  // before using it.
  if (!mContainer) return;
  // Holds back repainting until the Thaw at the end. A return added between the two would leave
  // the container frozen.
  mContainer->Freeze();

  mPanel = new OscilloscopePanel(mContainer, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Oscilloscope"));
  mPanelRef = mPanel;
  wxBoxSizer* lSizer = new wxBoxSizer(wxVERTICAL);
  // With true, wxWidgets deletes the sizer the container had before, and the container owns the
  // new one.
  mContainer->SetSizer(lSizer, true);
  lSizer->Add(mPanel, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
  if (mPanel->getOscilloscope()) mPanel->getOscilloscope()->setActiveTool(boost::shared_ptr<kvo::ITool>());

  mModel = boost::make_shared<OscilloscopeModel>();
  const boost::shared_ptr<TracksT<float>> lTracks = boost::make_shared<TracksT<float>>();
  mModel->setSetting(boost::make_shared<OscilloscopeSetting>());
  auto lPanelSetting = boost::make_shared<OscilloscopePanelSetting>();
  lPanelSetting->mSettingsPanelVisible = false;
  lPanelSetting->mControlVisible = true;
  mPanelModel = boost::make_shared<OscilloscopePanelModel>();
  mPanelModel->setPanelSetting(lPanelSetting);

  mBufferLength = settingOf(GlobalSetting::sTimeViewBufferLength, 60);
  const boost::shared_ptr<SensorDevice> lDevice = rDevice ? rDevice->getSensorDevice() : boost::shared_ptr<SensorDevice>();
  kvo::ProcessingUnitNetwork* lNetwork = rDevice ? rDevice->getNetwork().get() : nullptr;
  const float lRate = lDevice ? lDevice->getSampleRate() : 0.0f;
  // The buffer length is in seconds, so N is the number of samples a track can show: at 1000
  // samples a second and the default 60 seconds, 60000. Without a device the rate, and so N, is 0.
  const unsigned int N = static_cast<unsigned int>(lRate * static_cast<float>(mBufferLength));

  // Also files the sink under its axis in mSinks. lMakeTrack takes its samples from that slot, so
  // the sink must be made before the track.
  const auto lMakeSink = [&](unsigned int pAxis, const std::wstring& pName, unsigned int pSize) {
    auto lSink = boost::make_shared<ChannelSinkUnitT<float>>();
    lSink->setId(pName);
    lSink->setOutputBufferSize(pSize);
    mSinks[pAxis] = lSink;
    return lSink;
  };
  const auto lMakeTrack = [&](unsigned int pAxis, const std::wstring& pName, const kvo::Color& pColour,
                              const std::wstring& pUnit, float pRate) {
    auto lTrack = boost::make_shared<TrackT<float>>();
    lTrack->setId(pName);
    lTrack->setDrawColor(pColour);
    lTrack->setMeasureUnit(pUnit);
    lTrack->setSampleRate(pRate);
    lTrack->setSensorDeviceWrapper(rDevice);
    // The track uses the sink's own buffer, so new samples reach the drawing and the threshold
    // test without another step.
    lTrack->setSamples(mSinks[pAxis]->getBuffer());
    lTracks->addTrack(lTrack);
  };

  switch (pSignalCode) {
    case sTimeAcceleration:
      for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
        // Mask 5 makes sinks for X and Z and leaves slot 1 empty; the second loop goes by the
        // filled slots and makes tracks for the same two axes.
        if (!(mAxes & (1u << lAxis))) continue;
        auto lSink = lMakeSink(lAxis, kvo::testAxisName(lAxis), N);
        kvo::ProcessingUnitNetwork::connectChannels(lNetwork, kvo::testAxisName(lAxis), lSink.get(), L"in");
        lSink->setProcessingUnitNetwork(lNetwork);
      }
      for (unsigned int lAxis = 0; lAxis < 3; ++lAxis)
        if (mSinks[lAxis]) lMakeTrack(lAxis, kvo::testAxisName(lAxis), kvo::testAxisColour(lAxis), L"m/s\u00b2", 0);
      break;
    case sTimeModule: {
      const kvo::ModuleChoice lChoice = kvo::moduleChoice(mAxes);
      mModuleUnit = boost::make_shared<ModuleUnit>();
      mModuleUnit->mMode = lChoice.mMode;
      mModuleUnit->setOutputBufferSize(N);
      mModuleUnit->setId(L"moduleunit");
      mModuleUnit->setProcessingUnitNetwork(lNetwork);
      // Fed by all three axes whatever the mask; the mode picks the inputs.
      for (unsigned int lAxis = 0; lAxis < 3; ++lAxis)
        kvo::ProcessingUnitNetwork::connectChannels(lNetwork, kvo::testAxisName(lAxis), mModuleUnit.get(),
                                                    L"in" + std::to_wstring(lAxis));
      // The module is a single signal, so it uses slot 0 alone, whichever axes are in the mask.
      auto lSink = lMakeSink(0, L"module", N);
      kvo::ProcessingUnitNetwork::connectChannels(mModuleUnit.get(), L"module", lSink.get(), L"in");
      lSink->setProcessingUnitNetwork(lNetwork);
      // Mask 6 names the track "moduleYZ" and draws it in the mixed colour of Y and Z.
      lMakeTrack(0, L"module" + lChoice.mSuffix, kvo::moduleColour(mAxes), L"m/s\u00b2", 0);
      break;
    }
    case sTimeRMS:
      for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
        if (!(mAxes & (1u << lAxis))) continue;
        auto lUnit = boost::make_shared<RMSUnit>();
        // Sized by the unit's output rate, not the device's: 8 values a second over 60 seconds
        // make 480. The sink behind it gets the same size, so both cover the same time span.
        lUnit->setOutputBufferSize(sRMSValuesPerSecond * mBufferLength);
        lUnit->setProcessingUnitNetwork(lNetwork);
        lUnit->setId(L"rms" + kvo::testAxisName(lAxis));
        mRMSUnits[lAxis] = lUnit;
        kvo::ProcessingUnitNetwork::connectChannels(lNetwork, kvo::testAxisName(lAxis), lUnit.get(), L"in0");
        auto lSink = lMakeSink(lAxis, kvo::testAxisName(lAxis), sRMSValuesPerSecond * mBufferLength);
        kvo::ProcessingUnitNetwork::connectChannels(lUnit.get(), L"out0", lSink.get(), L"in");
        lSink->setProcessingUnitNetwork(lNetwork);
      }
      for (unsigned int lAxis = 0; lAxis < 3; ++lAxis)
        if (mSinks[lAxis])
          lMakeTrack(lAxis, kvo::testAxisName(lAxis), kvo::testAxisColour(lAxis), L"mm/s",
                     static_cast<float>(sRMSValuesPerSecond));
      break;
    default:
      break;
  }
  // The tracks are attached before the oscilloscope and its controls receive the model, so they
  // see the complete list from the start.
  mModel->setTracks(lTracks);

  if (mPanel->getOscilloscope()) mPanel->getOscilloscope()->setModel(mModel);
  if (mPanel->getOscilloscopeControl()) mPanel->getOscilloscopeControl()->setModel(mModel, sEveryFlag);
  if (mPanel->getOscilloscopeControl2()) mPanel->getOscilloscopeControl2()->setModel(mModel, sEveryFlag);
  mPanel->setModel(mPanelModel, sEveryFlag);
  mContainer->Layout();

  // A stopped device is opened and started; a running one is left alone.
  if (lDevice) {
    DeviceReader* lReader = lDevice->getDeviceReader();
    if (lReader && !lReader->isRunning()) {
      // A reader that is already open is not opened again, and run() is tried only on an open one.
      // If starting fails, the failure is reported and the view stays in place.
      const bool lOpened = lReader->isOpen() || lReader->open();
      const bool lSuccess = lOpened && lReader->run();
      QMEDITOR_ASSERT(lSuccess, "lSuccess", "TimeTestView::buildNetwork", L"Error : cannot start the device!");
    }
  }
  mContainer->Thaw();
}

void TimeTestView::destroyView() {
  if (!mContainer) return;
  // This deletes the panel too, so mPanel is cleared and refresh() does nothing from then on. A
  // second call returns at once because the container is cleared as well.
  mContainer->DestroyChildren();
  mContainer = nullptr;
  mPanel = nullptr;
}

// Each track gets its own copy, because testTrackThresholds reads the thresholds from the tracks.
// Call this after buildNetwork: before it there are no tracks, and buildNetwork does not hand out
// mThresholds later.
void TimeTestView::setThresholds(std::vector<kvo::Threshold>& rThresholds) {
  mThresholds = rThresholds;
  if (!mModel || !mModel->getTracks()) return;
  for (const auto& rTrack : mModel->getTracks()->getTracks()) rTrack->mThresholds = mThresholds;
}

void TimeTestView::refresh() {
  // false leaves the background unerased, which avoids flicker when a timer redraws often.
  if (mPanel && mPanel->getOscilloscope()) mPanel->getOscilloscope()->Refresh(false);
}

bool TimeTestView::testThresholds(std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) {
  // Even without tracks the answer follows the interface's rule: hits left in the caller's lists
  // from earlier calls still give true.
  if (!mModel || !mModel->getTracks()) return !rExceeded.empty() || !rWarnings.empty();
  return kvo::testTrackThresholds(mModel->getTracks()->getTracks(), rExceeded, rWarnings);
}
