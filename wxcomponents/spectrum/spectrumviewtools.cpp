/*
 * Turns mouse input on a frequency view into changes of its model, and draws the pointer's readout
 * over the spectra. The selection tool tracks the mouse, snaps its frequency to the bins and
 * writes it into the setting's peak range; its draw uses the same tracked position to look up
 * bins. The zooming tool takes an anchor from a left press and turns captured motions into moves
 * or scalings of the model's view box. Neither tool stores the model: methods that need it fetch
 * it from the view and do nothing without it. The GL context must be enabled before a mouse
 * position is converted.
 */
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include "wxcomponents/canvas/datacursor.h"
#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"

#include <wx/cursor.h>

#include <cmath>
#include <vector>

// ---------------------------------------------------------------- selection

SpectrumViewSelectionTool::SpectrumViewSelectionTool(SpectrumView* pView)
    : kvo::DataCursorTool(pView), mSpectrumView(pView), mSelecting(false) {}

double SpectrumViewSelectionTool::snap(double pHz, double pResolution) {
  if (pResolution == 0.0) return 0.0;
  const double q = pHz / pResolution;
  // trunc drops the fraction towards zero, so half a step is added away from zero first. With a
  // resolution of 5, 7.5 Hz gives q = 1.5, then 2.0, hence 10; -7.5 Hz gives -10.
  return pResolution * std::trunc(q + (q >= 0.0 ? 0.5 : -0.5));
}

bool SpectrumViewSelectionTool::isHoverRepaintNeeded(SpectrumModel& rModel) {
  const boost::shared_ptr<Spectrums> lSpectrums = rModel.getSpectrums();
  if (!lSpectrums) return false;
  const std::vector<boost::shared_ptr<Spectrum>> lList = lSpectrums->getSpectrums();
  if (lList.empty()) return false;
  // Only the first spectrum's reader is asked; it stands for the whole list.
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lList.front()->getSensorDeviceWrapper();
  SensorDevice* lDevice = lWrapper ? lWrapper->getSensorDevice().get() : nullptr;
  DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
  return !(lReader && lReader->isRunning());
}

// A null view gives a null model, so the callers' test of the model or its setting also guards
// their later use of mSpectrumView. Keep that test first.
boost::shared_ptr<SpectrumModel> SpectrumViewSelectionTool::getModel() {
  return mSpectrumView ? mSpectrumView->getModel() : boost::shared_ptr<SpectrumModel>();
}

void SpectrumViewSelectionTool::moveRangeEnd(bool pMax) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  // Works on the mMouseWorld of the last trackMouse, so callers track the event first. While the
  // bag has no resolution, the default 0.0 makes snap return 0 and the end goes to 0 Hz.
  const float x = static_cast<float>(snap(mMouseWorld.x, mSpectrumView->getBag().get<double>(L"resolution", 0.0)));
  kvo::Range<float> lRange = lSetting->getPeakRange();
  if (pMax)
    lRange.setMax(x);
  else
    lRange.setMin(x);
  lSetting->setPeakRange(lRange);
  lModel->markAsNew(lSetting.get(), true, nullptr);
}

// The first press starts a range of zero width, and the drag then pulls its maximum. With a
// resolution of 5, pressing at 50 and dragging to 80 gives 50 to 80; a later press at 60 moves the
// minimum, giving 60 to 80, and a Shift press at 70 then gives 60 to 70.
bool SpectrumViewSelectionTool::onLeftDown(wxMouseEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mSpectrumView->enableGLContext() || !trackMouse(rEvent)) return true;
  if (!lSetting->isPeakRangeActive()) {
    mSelecting = true;
    lSetting->setPeakRangeActive(true);
    const float x = static_cast<float>(snap(mMouseWorld.x, mSpectrumView->getBag().get<double>(L"resolution", 0.0)));
    kvo::Range<float> lRange = lSetting->getPeakRange();
    lRange.setMax(x);
    lRange.setMin(x);
    lSetting->setPeakRange(lRange);
    lModel->markAsNew(lSetting.get(), true, nullptr);
  } else {
    moveRangeEnd(rEvent.ShiftDown());
  }
  refreshAndUpdate();
  return true;
}

bool SpectrumViewSelectionTool::onLeftUp(wxMouseEvent&) {
  // Until this point the drag moves the maximum without Shift; from the next press on, it moves
  // the minimum.
  mSelecting = false;
  refreshAndUpdate();
  return true;
}

bool SpectrumViewSelectionTool::onRightDown(wxMouseEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return false;
  wxMenu* lMenu = mSpectrumView->getContextMenu();
  // Set before each popup, because the menu belongs to the view and keeps its state between
  // popups.
  lMenu->Enable(SpectrumView::ID_REMOVE_PEAK_RANGE, lSetting->isPeakRangeActive());
  mSpectrumView->PopupMenu(lMenu, rEvent.GetPosition());
  return true;
}

bool SpectrumViewSelectionTool::onMotion(wxMouseEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  if (!lModel || !mSpectrumView->enableGLContext() || !trackMouse(rEvent)) return true;
  const bool lRepaint = isHoverRepaintNeeded(*lModel);
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting();
  if (rEvent.Dragging() && rEvent.LeftIsDown() && lSetting) {
    if (lSetting->isPeakRangeActive()) {
      // A range drag repaints even while data stream, since the range itself has changed.
      moveRangeEnd(mSelecting || rEvent.ShiftDown());
      refreshAndUpdate();
    } else if (lRepaint) {
      refreshAndUpdate();
    }
    return true;
  }
  // While the first spectrum's reader runs, draw shows no data cursor, so a plain hover has
  // nothing new to paint.
  if (lRepaint) refreshAndUpdate();
  return true;
}

bool SpectrumViewSelectionTool::draw() {
  // Cleared before the early returns, so a pass without a cursor leaves no labels of an earlier
  // one.
  mLastLabels.clear();
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  if (!lModel) return true;
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel->getSpectrums();
  if (!lSetting || !lSpectrums || mMouseWorld == kvo::Vector3<double>::invalid() || !mInside) return true;
  if (lSpectrums->getSpectrums().empty() || !isHoverRepaintNeeded(*lModel)) return true;
  const bool lLog = lSetting->getYScaleType() == kvo::YScaleType::sLogarithmic;
  std::vector<kvo::DataCursorPoint> lPoints;
  for (const boost::shared_ptr<Spectrum>& rSpectrum : lSpectrums->getSpectrums()) {
    const boost::shared_ptr<Spectrum::ResultBuffer> lSink = rSpectrum->getResultSink();
    if (!rSpectrum->Visible || !lSink || lSink->size() == 0) continue;
    // The newest result is the last in the buffer.
    const Spectrum::Result lResult = (*lSink)[lSink->size() - 1];
    if (!lResult.FFTComputer) continue;
    const int lBin = lResult.FFTComputer->getBinIndex(static_cast<float>(mMouseWorld.x));
    // The pointer can be at a frequency outside the result's bins; that spectrum then gets no
    // point.
    if (lBin < 0 || static_cast<std::size_t>(lBin) >= lResult.Frequencies.size()) continue;
    const float m = lResult.Frequencies[static_cast<std::size_t>(lBin)].Magnitude;
    const float f = lResult.FFTComputer->getFrequency(static_cast<unsigned int>(lBin));
    // The dot follows the drawn curve, in the target unit.
    const float lTarget =
        kvo::convertUnit(m, wxString(rSpectrum->MeasureUnit), wxString(rSpectrum->getTargetMeasureUnit()));
    const float y = lLog ? mSpectrumView->mapDecibelToView(
                               SpectrumView::toDecibel(lTarget, lSetting->getDbReferenceLevel()))
                         : lTarget;
    const wxString lName = mSpectrumView->translateName(rSpectrum->getId());
    // The dot sits at the bin's own frequency in Hz, not at the pointer's. The label shows the
    // magnitude in the measured unit, although the dot's height comes from the target unit, and
    // passes the frequency through toXUnit.
    lPoints.push_back(kvo::DataCursorPoint{
        f, y, rSpectrum->DrawColor,
        (lName.empty() ? rSpectrum->getId() : lName.ToStdWstring()) + L": " + kvo::cursorValue(m) + L" " +
            rSpectrum->MeasureUnit + L" " + kvo::cursorValue(mSpectrumView->toXUnit(f)) +
            lSetting->getXMeasurementUnit().getName()});
  }
  // Through the whole view (vertices at +-FLT_MAX are lost in the transform).
  const kvo::Box2<float>& rBox = mSpectrumView->getViewBox();
  kvo::drawDataCursor(mSpectrumView->getTextDrawer(), lPoints, rBox.mMin.y, rBox.mMax.y, mMousePixel,
                      mSpectrumView->getClientSize().y);
  // The labels are drawn from two points on.
  if (lPoints.size() >= 2)
    for (const kvo::DataCursorPoint& rPoint : lPoints) mLastLabels.push_back(rPoint.mLabel);
  return true;
}

// ------------------------------------------------------------------ zooming

SpectrumViewZoomingTool::SpectrumViewZoomingTool(SpectrumView* pView)
    : kvo::PanTool(pView, 0), mSpectrumView(pView) {}

kvo::Vector2<int> SpectrumViewZoomingTool::viewPixelSize() const {
  const wxSize lSize = mSpectrumView->getClientSize();
  return kvo::Vector2<int>(lSize.x, lSize.y);
}

bool SpectrumViewZoomingTool::onLeftDown(wxMouseEvent& rEvent) {
  if (!mSpectrumView->enableGLContext()) return true;
  // drag ignores motions without the capture, so panning needs this press. The test avoids
  // capturing twice, as wxWidgets expects one release per capture.
  if (!mSpectrumView->HasCapture()) mSpectrumView->CaptureMouse();
  mSpectrumView->SetCursor(wxCursor(wxCURSOR_HAND));
  mAnchorPixel = mLastPixel = glPixel(rEvent);
  kvo::Vector3<double> lWorld;
  // If the conversion fails, mAnchor keeps its former value and later zoom steps scale about that
  // point.
  if (unprojectGL(mAnchorPixel, lWorld))
    mAnchor = kvo::Vector2<float>(static_cast<float>(lWorld.x), static_cast<float>(lWorld.y));
  else
    KVO_LOG(10, L"Warning: could not calculate the zoomcenterpoint!");
  return true;
}

float SpectrumViewZoomingTool::stepFactor(double pExtent, int pDirection, double pLower) {
  if (pDirection < 0) return 1.5f;
  if (pDirection > 0 && pExtent > pLower) return 1.0f / 2.5f;
  return 1.0f;
}

void SpectrumViewZoomingTool::updateCursor() {
  if (!setModeCursor()) KVO_ASSERT(false, "invalid mState value");
}

bool SpectrumViewZoomingTool::onMotion(wxMouseEvent& rEvent) {
  // Any motion event returns the tool to panning; the zoom branch of drag is reached only by
  // calling drag directly with mState set.
  mState = 0;
  updateCursor();
  return drag(rEvent);
}

bool SpectrumViewZoomingTool::drag(wxMouseEvent& rEvent) {
  if (!mSpectrumView->HasCapture()) return false;
  const boost::shared_ptr<SpectrumModel> lModel = mSpectrumView->getModel();
  if (!lModel || !rEvent.Dragging() || !rEvent.LeftIsDown()) return true;
  // Moving the pointer from code raises a motion event of its own. It is used up here, before
  // mDragging changes, so it neither pans nor ends a drag.
  if (mWarpCount > 0) {
    --mWarpCount;
    return true;
  }
  // The old value is saved before the reset because the zoom branch logs its start only if no drag
  // was under way.
  const bool lWasDragging = mDragging;
  mDragging = false;
  if (!mSpectrumView->enableGLContext()) return true;
  const kvo::Vector2<int> c = glPixel(rEvent);
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting();
  if (mState == 0) {
    // Taken before mLastPixel is overwritten, while the previous motion's pixel is still known.
    const kvo::Vector2<float> lStep = panFractions(c);
    mLastPixel = c;
    mSpectrumView->SetCursor(wxCursor(wxCURSOR_HAND));
    lModel->moveViewBox(lStep.x, lStep.y);
  } else if (mState == sZoomState) {
    if (!lWasDragging)
      KVO_LOG(10, L"OK! Starting mouse pos stuck at " << L"[x=" << mAnchorPixel.x << L" y=" << mAnchorPixel.y << L"]");
    zoomMotion(c);
  } else {
    KVO_ASSERT(false, "invalid mState value");
  }
  // Refresh only marks the canvas as dirty; Update paints it at once, so the picture keeps up with
  // the drag.
  mSpectrumView->Refresh(false);
  mSpectrumView->Update();
  return true;
}

void SpectrumViewZoomingTool::zoomStep(int pAxis, int pDirection) {
  const boost::shared_ptr<SpectrumModel> lModel = mSpectrumView->getModel();
  if (!lModel) return;
  // Read anew at each step, so the limit applies to the current extent. The other axis gets the
  // factor 1 and keeps its size.
  const kvo::Box2<float> lBox = lModel->getViewBox();
  if (pAxis == 0)
    lModel->zoomViewBox(mAnchor, stepFactor(lBox.getWidth(), pDirection, 1.0), 1.0f);
  else if (pAxis == 1)
    lModel->zoomViewBox(mAnchor, 1.0f, stepFactor(lBox.getHeight(), pDirection, 0.000001));
  else
    KVO_ASSERT(false, "Invalid value, it should be 0X or 1Y");
}

kvo::Box2<float> SpectrumViewZoomingTool::zoomProjection() { return mSpectrumView->computeViewBox(); }

bool SpectrumViewZoomingTool::onRightDown(wxMouseEvent& rEvent) {
  mSpectrumView->PopupMenu(mSpectrumView->getContextMenu(), rEvent.GetPosition());
  return true;
}

bool SpectrumViewZoomingTool::onLeaveWindow(wxMouseEvent&) {
  // Without Update, the repaint waits for the event loop, unlike in drag.
  mSpectrumView->Refresh(false);
  return false;
}

bool SpectrumViewZoomingTool::onEnterWindow(wxMouseEvent&) {
  mSpectrumView->Refresh(false);
  return false;
}

bool SpectrumViewZoomingTool::draw() {
  if (!mSpectrumView->getModel()) return true;
  // Runs on each pass with a model, so the cursor follows mState even when no motion came in
  // between.
  updateCursor();
  drawZoomCrossHair(mSpectrumView->getViewBox());
  return true;
}
