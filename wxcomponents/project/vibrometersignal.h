// The vibrometer page: VibrometerView (the two-peak panel above a bare
// spectrum panel) and VibrometerSignal, which computes without a unit chain:
// a reader plug-in of 32768 samples transforms each new block of the three
// axes into velocity spectra, writes them into its sinks and labels peak 1
// and peak 2 (automatic: the highest line; manual: the highest line within
// 125 Hz of the requested speed) on the panel and the spectra.
//
//   boost::shared_ptr<VibrometerSignal> lSignal(new VibrometerSignal);
//   boost::shared_ptr<VibrometerView> lView(new VibrometerView);
//   lProject->createSignalViewDevice(lSignal, lView, lWrapper);
//
// Archives: VibrometerView (class version 1) "ViewWrapper", "VibrometerDatas",
// "SpectrumSetting", "Spectrums"; version 0 records have no "ViewWrapper".
// VibrometerSignal (class version 0) "Trigger", "IIRUnit", both always empty.
// GUI thread only: the reader's plug-ins run there.
#pragma once

#include "wxcomponents/project/vibrometercontrol.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/project/signalbase.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/foundation/pluginnotificationdata.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/void_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class SpectrumPanel;
class wxPanel;

class VibrometerView : public ViewWrapper, public ToolCanvases {
 public:
  // RequestedRPM of both peaks of a new page; peak 1 automatic, peak 2 manual.
  static constexpr std::uint32_t sDefaultRPM = 6000;

  VibrometerView();
  ~VibrometerView() override;

  wxWindow* getPanel() override;
  // Keeps a loaded peak list (completed to two entries), setting and
  // spectra; a new page gets the defaults and the X unit RPM.
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) override;
  bool destroyPanel() override;
  bool refresh() override;

  boost::shared_ptr<VibrometerModel> getVibrometerModel() const { return mVibrometerModel; }
  boost::shared_ptr<SpectrumModel> getSpectrumModel() const { return mSpectrumModel; }
  boost::shared_ptr<SpectrumPanelModel> getSpectrumPanelModel() const { return mSpectrumPanelModel; }
  // Null before createPanel.
  VibrometerControl* getVibrometerControl() const { return mControl; }
  SpectrumPanel* getSpectrumPanel() const { return mSpectrumPanel; }
  Oscilloscope* getToolOscilloscope() const override { return nullptr; }
  SpectrumView* getToolSpectrumView() const override;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int pVersion) {
    using boost::serialization::make_nvp;
    boost::serialization::void_cast_register<VibrometerView, ViewWrapper>();
    if (pVersion >= 1) rArchive & make_nvp("ViewWrapper", boost::serialization::base_object<ViewWrapper>(*this));
    rArchive & make_nvp("VibrometerDatas", mVibrometerDatas);
    rArchive & make_nvp("SpectrumSetting", mSpectrumSetting);
    rArchive & make_nvp("Spectrums", mSpectrums);
  }

 private:
  wxPanel* mPanel = nullptr;  // the notebook owns it
  VibrometerControl* mControl = nullptr;
  boost::shared_ptr<VibrometerModel> mVibrometerModel;
  boost::shared_ptr<VibrometerModel::VibrometerDatas> mVibrometerDatas;
  SpectrumPanel* mSpectrumPanel = nullptr;
  boost::shared_ptr<SpectrumModel> mSpectrumModel;
  boost::shared_ptr<SpectrumPanelModel> mSpectrumPanelModel;
  boost::shared_ptr<SpectrumViewSetting> mSpectrumSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
};

class VibrometerSignal : public SignalBase, public ObserverBase<VibrometerModel> {
 public:
  static constexpr unsigned int sBlockSize = 32768;
  // Half width of the manual search window.
  static constexpr float sManualHalfWidthHz = 125.0f;
  // A peak that was not found.
  static constexpr unsigned int sNotFound = std::numeric_limits<unsigned int>::max();

  // One block's spectra and the bins of peak 1 and peak 2 per axis.
  struct Block {
    FFT<float>::Result mSpectra[3];
    unsigned int mPeaks[2][3];
  };

  VibrometerSignal();
  // Unregisters the plug-in from the device's reader.
  ~VibrometerSignal() override;

  bool init() override;
  // Registers the plug-in (chunk sBlockSize) and gives the FFT units the
  // device's rate and network.
  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return true; }

  // The signal reads the model inside its handler only.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  // The reader's plug-in callback; always true.
  bool notifyHandler(const PluginNotificationData& pData);

  // The handler's computation: the velocity spectra of sBlockSize samples
  // from pStart of each buffer (a short read is completed with zeros) and
  // the peak bins for the choices of the two peaks. rFFT is set up by it.
  static void computeBlock(FFT<float>& rFFT, float pSampleRate, const DeviceReader::DecodedBuffers& pBuffers,
                           std::size_t pStart, const bool (&pAutomatic)[2], const std::uint32_t (&pRPM)[2],
                           Block& rBlock);
  // The bin of the largest magnitude (the lowest of equal ones): automatic
  // over bins 1 to the last, manual within [c - w, c + w) around the
  // requested speed, the last bin excluded; sNotFound for none.
  static unsigned int findPeak(const FFT<float>::Result& pSpectrum, const FFT<float>& pFFT, bool pAutomatic,
                               std::uint32_t pRPM);
  // "<magnitude>mm/s @<speed>RPM" of bin pIndex.
  static std::wstring peakLabel(const FFT<float>::Result& pSpectrum, unsigned int pIndex);
  // The top of a Y scale that shows pValue: the next of 1, 2, 5 x 10^n above
  // a tenth more than pValue.
  static float scaleTopFor(float pValue);

  const std::wstring& getPluginId() const { return mPluginId; }

  boost::shared_ptr<TriggerUnit> mTriggerUnit;
  boost::shared_ptr<IIRUnit> mIIRUnit;
  boost::shared_ptr<FFTUnit> mFFTUnitX;
  boost::shared_ptr<ResultSink> mFFTSinkX;
  boost::shared_ptr<FFTUnit> mFFTUnitY;
  boost::shared_ptr<ResultSink> mFFTSinkY;
  boost::shared_ptr<FFTUnit> mFFTUnitZ;
  boost::shared_ptr<ResultSink> mFFTSinkZ;
  boost::shared_ptr<Spectrums> mSpectrums;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    boost::serialization::void_cast_register<VibrometerSignal, SignalWrapper>();
    rArchive & boost::serialization::make_nvp("Trigger", mTriggerUnit);
    rArchive & boost::serialization::make_nvp("IIRUnit", mIIRUnit);
  }

 private:
  std::wstring mPluginId;
  VibrometerView* mView = nullptr;  // not owning; set by attach, cleared by detach
  // The first block after attach or reset raises the Y scale to its peaks.
  bool mScaleFitted = false;
};

BOOST_CLASS_VERSION(VibrometerView, 1)
BOOST_CLASS_VERSION(VibrometerSignal, 0)
