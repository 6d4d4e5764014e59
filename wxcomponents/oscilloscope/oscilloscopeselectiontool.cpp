/*
 * Turns mouse input on the time view into changes of the model's selection, and builds the data
 * cursor's points and labels. The press and motion handlers first enable the GL context and then
 * track the pointer; the time they work with is mMouseWorld.x. mSelecting and mLeftDown carry a
 * press over to the motions that follow, and the release clears both. draw() recomputes the labels
 * from the last tracked position, so hovering has no more to do than ask for a repaint.
 */
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"

#include "wxcomponents/canvas/datacursor.h"
#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"

#include <vector>

namespace {

// Moves the value half a unit away from zero and lets the cast cut off the fraction: 2.6 becomes
// 3.1 and then 3, -2.5 becomes -3.0 and then -3.
long long roundHalfAway(double pValue) { return static_cast<long long>(pValue + (pValue > 0.0 ? 0.5 : -0.5)); }

}  // namespace

OscilloscopeSelectionTool::OscilloscopeSelectionTool(Oscilloscope* pOscilloscope)
    : kvo::DataCursorTool(pOscilloscope),
      mPanel(nullptr),
      mOscilloscope(pOscilloscope),
      mSelecting(false),
      mLeftDown(false) {}

boost::shared_ptr<OscilloscopeModel> OscilloscopeSelectionTool::getModel() {
  Oscilloscope* lCanvas = getOscilloscope();
  return lCanvas ? lCanvas->ObserverBase<OscilloscopeModel>::getModel() : boost::shared_ptr<OscilloscopeModel>();
}

// The first track speaks for the whole list. Without tracks the answer is false, since there is no
// value to show under the pointer.
bool OscilloscopeSelectionTool::isHoverRepaintNeeded(OscilloscopeModel& rModel) {
  const boost::shared_ptr<TracksT<float>> lTracks = rModel.getTracks();
  if (!lTracks) return false;
  const std::vector<boost::shared_ptr<TrackT<float>>> lList = lTracks->getTracks();
  if (lList.empty()) return false;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lList.front()->getSensorDeviceWrapper();
  SensorDevice* lDevice = lWrapper ? lWrapper->getSensorDevice().get() : nullptr;
  DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
  return !(lReader && lReader->isLive());
}

bool OscilloscopeSelectionTool::onLeftDown(wxMouseEvent& rEvent) {
  // Set ahead of the checks, so a press that fails below still counts as held and a later drag can
  // move an end of the selection.
  mLeftDown = true;
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return false;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lModel->getSelection();
  if (!lSelection) return false;
  if (!getOscilloscope()->enableGLContext()) return false;
  if (!trackMouse(rEvent)) return false;
  const double t = mMouseWorld.x;
  // Without a valid selection both ends go to the pressed time, and mSelecting makes the following
  // drag pull the end away while the start stays. With a valid one a plain press moves the start
  // and Shift the end.
  if (!lSelection->isValid()) {
    lModel->setStartSelection(t);
    lModel->setEndSelection(t);
    mSelecting = true;
  } else if (rEvent.ShiftDown()) {
    lModel->setEndSelection(t);
  } else {
    lModel->setStartSelection(t);
  }
  refreshAndUpdate();
  return true;
}

bool OscilloscopeSelectionTool::onLeftUp(wxMouseEvent&) {
  mSelecting = false;
  mLeftDown = false;
  return true;
}

bool OscilloscopeSelectionTool::onRightDown(wxMouseEvent& rEvent) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return false;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lModel->getSelection();
  if (!lSelection) return false;
  Oscilloscope* lCanvas = getOscilloscope();
  if (!lCanvas->enableGLContext() || !trackMouse(rEvent)) return false;
  wxMenu* lMenu = lCanvas->getPopupMenu();
  if (!lMenu) return false;
  const bool lValid = lSelection->isValid();
  // These entries need a selected span, so they follow its validity. They are set before
  // PopupMenu, which returns after the menu has been dismissed.
  lMenu->Enable(Oscilloscope::ID_EXPORT_TEXT, lValid);
  lMenu->Enable(Oscilloscope::ID_EXPORT_SPREADSHEET, lValid);
  lMenu->Enable(Oscilloscope::ID_REMOVE_SELECTION, lValid);
  lCanvas->PopupMenu(lMenu, rEvent.GetPosition());
  return true;
}

bool OscilloscopeSelectionTool::onMotion(wxMouseEvent& rEvent) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return false;
  if (!getOscilloscope()->enableGLContext()) return false;
  if (!trackMouse(rEvent)) return false;
  const bool lRepaint = isHoverRepaintNeeded(*lModel);
  if (!rEvent.Dragging()) {
    if (lRepaint) refreshAndUpdate();
    return true;
  }
  // mLeftDown asks for a press that this tool has received; a drag begun elsewhere or with another
  // button leaves the selection alone and just repaints.
  if (rEvent.LeftIsDown() && mLeftDown) {
    if (!lModel->getSelection()) return false;
    const double t = mMouseWorld.x;
    if (mSelecting || rEvent.ShiftDown())
      lModel->setEndSelection(t);
    else
      lModel->setStartSelection(t);
    refreshAndUpdate();
    return true;
  }
  refreshAndUpdate();
  return true;
}

bool OscilloscopeSelectionTool::draw() {
  // Emptied before the first early return, so a draw without a cursor leaves no boxes or labels of
  // an earlier one behind.
  mLabelBoxes.clear();
  mLabels.clear();
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || mMouseWorld == kvo::Vector3<double>::invalid() || !mInside) return true;
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  if (!lTracks || lTracks->getTracks().empty() || !isHoverRepaintNeeded(*lModel)) return true;
  Oscilloscope* lCanvas = getOscilloscope();
  std::vector<kvo::DataCursorPoint> lPoints;
  const double t = mMouseWorld.x;
  for (const boost::shared_ptr<TrackT<float>>& rTrack : lTracks->getTracks()) {
    if (!rTrack->isVisible() || !rTrack->getSamples()) continue;
    const double r = rTrack->getSampleRate();
    const long long n = static_cast<long long>(rTrack->getSamples()->size());
    // Time 0 is the newest sample, index n - 1, and earlier times are negative. With n = 5, r =
    // 1000 and t = -0.002 the rounded term is 3 and i is 2. Times before the first sample give a
    // negative i, times after the newest give n or more, and the track is skipped.
    const long long i = n - roundHalfAway(1.0 - r * t);
    if (i < 0 || i >= n) continue;
    const float lValue = (*rTrack->getSamples())[static_cast<std::size_t>(i)];
    // Computed back from the index, so the dot sits on the sample and not on the pointer: i = 2 of
    // 5 at 1000 per second gives -0.002.
    const float lTime = static_cast<float>(static_cast<double>(i - n + 1) / r);
    // The track's name as the statistics show it.
    const std::wstring lName = Oscilloscope::translateTrackName(rTrack->getId());
    lPoints.push_back(kvo::DataCursorPoint{lTime, lValue, rTrack->getDrawColor(),
                                           (lName.empty() ? rTrack->getId() : lName) + L": " +
                                               kvo::cursorValue(lValue) + L" " + rTrack->getMeasureUnit()});
  }
  if (lPoints.size() >= 2)
    for (const kvo::DataCursorPoint& rPoint : lPoints) mLabels.push_back(rPoint.mLabel);
  const kvo::Box2<float> lViewport = lModel->getViewport();
  mLabelBoxes = kvo::drawDataCursor(lCanvas->getTextDrawer(), lPoints, lViewport.mMin.y, lViewport.mMax.y,
                                    mMousePixel, lCanvas->getPixelSize().y, lCanvas->getStatisticsBox());
  return true;
}
