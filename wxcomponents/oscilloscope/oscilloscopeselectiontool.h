// The default mouse tool of the time view: a left press and drag marks the
// model's selection (Shift moves its end), a right press shows the canvas's
// context menu, and while the data do not stream a data cursor follows the
// mouse: a vertical line, a dot on every visible track and its value, the
// values below the selection's statistics where they would touch them.
//
//   lCanvas->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeSelectionTool(lCanvas)));
//
// GUI thread only; the tool keeps a plain pointer to its canvas.
#pragma once

#include "wxcomponents/canvas/datacursor.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class Oscilloscope;
class OscilloscopePanel;
struct OscilloscopeModel;

class OscilloscopeSelectionTool : public kvo::DataCursorTool {
 public:
  explicit OscilloscopeSelectionTool(Oscilloscope* pOscilloscope);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onLeftUp(wxMouseEvent& rEvent) override;
  bool onRightDown(wxMouseEvent& rEvent) override;
  bool onMotion(wxMouseEvent& rEvent) override;
  bool draw() override;

  // Whether hovering repaints: the first track's reader is not live (a
  // missing track wrapper, device or reader counts as not live).
  static bool isHoverRepaintNeeded(OscilloscopeModel& rModel);
  // The boxes (pixels, y up) of the data cursor's labels the last draw wrote.
  const std::vector<kvo::Box3<double>>& getLabelBoxes() const { return mLabelBoxes; }
  // The labels' texts, in order, of the last drawing (none below two points).
  const std::vector<std::wstring>& getLabels() const { return mLabels; }

  OscilloscopePanel* mPanel;
  Oscilloscope* mOscilloscope;
  bool mSelecting;
  bool mLeftDown;

 private:
  Oscilloscope* getOscilloscope() { return mOscilloscope; }
  boost::shared_ptr<OscilloscopeModel> getModel();

  std::vector<kvo::Box3<double>> mLabelBoxes;
  std::vector<std::wstring> mLabels;
};
