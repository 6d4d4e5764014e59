#include "analyzer/analysistable.h"

#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vpsignal.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

namespace kvo {

namespace {

bool isOneOf(const SignalType& pType, const SignalType& pFirst, const SignalType& pSecond, const SignalType& pThird) {
  return pType == pFirst || pType == pSecond || pType == pThird;
}

template <class View, class Signal>
void make(Analysis& rAnalysis) {
  rAnalysis.mView.reset(new View);
  rAnalysis.mSignal.reset(new Signal);
}

void giveTool(Oscilloscope* pCanvas, bool pPan) {
  if (!pCanvas) return;
  if (pPan)
    pCanvas->setActiveTool(boost::shared_ptr<ITool>(new OscilloscopeZoomingTool(pCanvas)));
  else
    pCanvas->setActiveTool(boost::shared_ptr<ITool>(new OscilloscopeSelectionTool(pCanvas)));
}

void giveTool(SpectrumView* pCanvas, bool pPan) {
  if (!pCanvas) return;
  if (pPan)
    pCanvas->setActiveTool(new SpectrumViewZoomingTool(pCanvas));
  else
    pCanvas->setActiveTool(new SpectrumViewSelectionTool(pCanvas));
}

Oscilloscope* canvasOf(OscilloscopePanel* pPanel) { return pPanel ? pPanel->getOscilloscope() : nullptr; }
SpectrumView* canvasOf(SpectrumPanel* pPanel) { return pPanel ? pPanel->getSpectrumView() : nullptr; }

}  // namespace

AnalysisRefusal createAnalysis(const ViewType& pViewType, const SignalType& pSignalType, Analysis& rAnalysis) {
  rAnalysis = Analysis();
  if (pViewType == ViewType::sTime) {
    if (pSignalType == SignalType::sAxes)
      make<TimeView, AxesSignal>(rAnalysis);
    else if (pSignalType == SignalType::sModule)
      make<TimeView, ModuleSignal>(rAnalysis);
    else if (pSignalType == SignalType::sRMS)
      make<TimeView, RMSSignal>(rAnalysis);
    else
      return AnalysisRefusal::eSignalType;
    return AnalysisRefusal::eNone;
  }
  if (pViewType == ViewType::sFrequency) {
    if (!isOneOf(pSignalType, SignalType::sFFTAcceleration, SignalType::sFFTVelocity, SignalType::sFFTDisplacement))
      return AnalysisRefusal::ePair;
    make<FrequencyView, FFTSignal>(rAnalysis);
    rAnalysis.mSignal->setSignalType(pSignalType);
    return AnalysisRefusal::eNone;
  }
  if (pViewType == ViewType::sTriggered) {
    if (!isOneOf(pSignalType, SignalType::sTriggeredFFTAcc, SignalType::sTriggeredFFTVel,
                 SignalType::sTriggeredFFTDisp))
      return AnalysisRefusal::ePair;
    make<TriggeredFFTView, TriggeredFFTSignal>(rAnalysis);
    rAnalysis.mSignal->setSignalType(pSignalType);
    return AnalysisRefusal::eNone;
  }
  if (pViewType == ViewType::sApplication) {
    if (pSignalType == SignalType::sVibrometer) {
      make<VibrometerView, VibrometerSignal>(rAnalysis);
      return AnalysisRefusal::eNone;
    }
    if (pSignalType == SignalType::sVibrationPlatform) {
      make<VPView, VPSignal>(rAnalysis);
      return AnalysisRefusal::eNone;
    }
    return AnalysisRefusal::ePair;
  }
  return AnalysisRefusal::eViewType;
}

std::wstring makeAnalysisName(const SignalType& pSignalType, const std::wstring& pDeviceLabel) {
  return ApplicationProject::computePageTitle(pSignalType) + L"(" + pDeviceLabel + L")";
}

void applyMouseTool(ViewWrapper& rView, const ViewType& pViewType, bool pPan, bool pSelection) {
  if (!pPan && !pSelection) return;
  if (pViewType == ViewType::sTime) {
    if (TimeView* lView = dynamic_cast<TimeView*>(&rView)) giveTool(canvasOf(lView->getOscilloscopePanel()), pPan);
  } else if (pViewType == ViewType::sFrequency) {
    if (FrequencyView* lView = dynamic_cast<FrequencyView*>(&rView))
      giveTool(canvasOf(lView->getSpectrumPanel()), pPan);
  } else if (pViewType == ViewType::sTriggered) {
    if (TriggeredFFTView* lView = dynamic_cast<TriggeredFFTView*>(&rView)) {
      giveTool(canvasOf(lView->getOscilloscopePanel()), pPan);
      giveTool(canvasOf(lView->getSpectrumPanel()), pPan);
    }
  }
}

}  // namespace kvo
