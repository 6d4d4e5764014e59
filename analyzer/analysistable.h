// The analyses the new-analysis command makes: the view and the signal
// classes of each accepted pair of view type and signal type, the page name
// and the canvases that take the mouse tool of the "Tool Buttons" bar.
//
//   kvo::Analysis lAnalysis;
//   if (kvo::createAnalysis(lViewType, lSignalType, lAnalysis) == kvo::AnalysisRefusal::eNone) {
//     lAnalysis.mView->setId(kvo::makeAnalysisName(lSignalType, lLabel));
//     lProject->createSignalViewDevice(lAnalysis.mSignal, lAnalysis.mView, lWrapper);
//     kvo::applyMouseTool(*lAnalysis.mView, lPan, lSelection);
//   }
//
// GUI thread only (the views make windows later).
#pragma once

#include "rizazureva/foundation/constant.h"

#include <boost/shared_ptr.hpp>

#include <string>

class SignalWrapper;
class ViewWrapper;

namespace kvo {

struct Analysis {
  boost::shared_ptr<ViewWrapper> mView;
  boost::shared_ptr<SignalWrapper> mSignal;
};

enum class AnalysisRefusal {
  eNone,        // made
  eViewType,    // a view type outside the table
  eSignalType,  // a time view with a signal type that is not a time one
  ePair,        // any other pair outside the table
};

// Makes the pair's view, then its signal (the FFT and triggered-FFT signals
// store the chosen signal type). rAnalysis stays empty unless eNone.
AnalysisRefusal createAnalysis(const ViewType& pViewType, const SignalType& pSignalType, Analysis& rAnalysis);

// The page title of the signal type directly followed by "(", the device
// label and ")".
std::wstring makeAnalysisName(const SignalType& pSignalType, const std::wstring& pDeviceLabel);

// Gives the canvases the view offers to the tool bar (ToolToolbar::applyTool,
// as a click on the bar does) a new zooming tool when pPan, else a new
// selection tool when pSelection, else leaves their own. Canvases whose
// panel does not exist yet are passed over.
void applyMouseTool(ViewWrapper& rView, bool pPan, bool pSelection);

}  // namespace kvo
