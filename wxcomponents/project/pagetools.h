// What the frame's tool bars need of a page. The "Tool Buttons" bar gives
// its mouse tool to the canvases a view offers through ToolCanvases; the
// "Trigger Commands" bar edits the trigger unit of a signal that is a
// TriggerSignal and moves the first level line of a TriggerView's
// oscilloscope model. The views and signals of this folder implement them
// (time, frequency, triggered-FFT, vibration-platform, vibrometer pages).
//
//   if (ToolCanvases* lCanvases = dynamic_cast<ToolCanvases*>(lPage->mView.get()))
//     if (Oscilloscope* lScope = lCanvases->getToolOscilloscope()) lScope->setActiveTool(...);
//
// GUI thread only.
#pragma once

#include <boost/shared_ptr.hpp>

class Oscilloscope;
struct OscilloscopeModel;
class SpectrumView;
class TriggerUnit;

// The canvases of a view that take the tool bar's mouse tool; null for a
// canvas the view does not have (or has not made yet).
class ToolCanvases {
 public:
  virtual Oscilloscope* getToolOscilloscope() const = 0;
  virtual SpectrumView* getToolSpectrumView() const = 0;

 protected:
  ~ToolCanvases() = default;
};

// The signal of a triggered page: the trigger unit its chain runs through.
class TriggerSignal {
 public:
  virtual boost::shared_ptr<TriggerUnit> getTriggerUnit() const = 0;

 protected:
  ~TriggerSignal() = default;
};

// The view of a triggered page: the oscilloscope model whose first level
// line shows the trigger level, or null before the view made its models.
class TriggerView {
 public:
  virtual OscilloscopeModel* getTriggerOscilloscopeModel() const = 0;

 protected:
  ~TriggerView() = default;
};
