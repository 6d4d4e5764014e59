/*
 * Turns a view type and a signal type into a matching view and signal object, keeping no state
 * between calls. The view type is decided first and the signal type within it, so the refusal code
 * tells which choice failed. The page name and the mouse tool are separate steps for the caller,
 * and neither checks the pair again.
 */
#include "analyzer/analysistable.h"

#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vpsignal.h"
#include "wxcomponents/shell/tooltoolbar.h"

namespace kvo {

namespace {

bool isOneOf(const SignalType& pType, const SignalType& pFirst, const SignalType& pSecond, const SignalType& pThird) {
  return pType == pFirst || pType == pSecond || pType == pThird;
}

template <class View, class Signal>
void make(Analysis& rAnalysis) {
  // Each shared pointer is reset with the concrete type, so it later deletes the object as that
  // type although it holds a base pointer.
  rAnalysis.mView.reset(new View);
  rAnalysis.mSignal.reset(new Signal);
}

}  // namespace

AnalysisRefusal createAnalysis(const ViewType& pViewType, const SignalType& pSignalType, Analysis& rAnalysis) {
  // Lets go of what an earlier call left, so a refusal cannot leave the old pair in a reused
  // argument.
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
    // Tested before anything is made: sFrequency with sRMS ends here as ePair, while sTime with
    // sFFTVelocity gives eSignalType.
    if (!isOneOf(pSignalType, SignalType::sFFTAcceleration, SignalType::sFFTVelocity, SignalType::sFFTDisplacement))
      return AnalysisRefusal::ePair;
    make<FrequencyView, FFTSignal>(rAnalysis);
    // One class serves three signal types here, so the object must be told which; the time signals
    // have a class for each type.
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
  // Reached only when no view type above matched; the signal type has not been looked at.
  return AnalysisRefusal::eViewType;
}

std::wstring makeAnalysisName(const SignalType& pSignalType, const std::wstring& pDeviceLabel) {
  // An empty label still leaves the brackets: title T gives T().
  return ApplicationProject::computePageTitle(pSignalType) + L"(" + pDeviceLabel + L")";
}

void applyMouseTool(ViewWrapper& rView, bool pPan, bool pSelection) {
  if (pPan)
    ToolToolbar::applyTool(&rView, ToolToolbar::sPanToolId);
  else if (pSelection)
    ToolToolbar::applyTool(&rView, ToolToolbar::sSelectionToolId);
}

}  // namespace kvo
