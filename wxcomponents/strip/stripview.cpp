/*
 * Draws the preview of a whole recording as three traces with grid, labels and play cursor, and
 * lets the user mark the stretch to extract. The preview is built on its own thread, which reaches
 * the view only through queued events; drawing and closing the reader stay on the GUI thread. Each
 * completed render starts a one-shot timer, whose handler repaints only if the state differs from
 * the one last drawn. A place in the recording is held as a preview x (0 to the point count), as
 * seconds or as a byte position, and small methods convert between them. Resizing and preview
 * passes mark the rulers dirty, and the next render recomputes them.
 */
#include "wxcomponents/strip/stripview.h"

#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/canvas/toolcontainer.h"
#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/strip/stripviewcursorstool.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include <GL/gl.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const unsigned sTopMargin = 16;     // pixels above the traces: a label's row
const unsigned sBottomMargin = 33;  // pixels below them: three rows of labels

// Serves two messages from the preview thread: an int of 0, the default, reports a pass, and 1
// reports the end of the preview.
wxDEFINE_EVENT(EVT_STRIP_PREVIEW_PASS, wxThreadEvent);

void setGLColor(const kvo::Color& pColor) { glColor4f(pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha); }

}  // namespace

// The three buttons belong to the extraction dialog, a child of this view. Their clicks arrive
// here because command events climb to the parent and the dialog has cleared the style that would
// block them.
wxBEGIN_EVENT_TABLE(StripView, GLCanvas)
  EVT_SIZE(StripView::onSize)
  EVT_PAINT(StripView::onPaint)
  EVT_BUTTON(XRCID("ID_EXPORTACQSUBSET_EXTRACTACQUISITIONBT"), StripView::onExtractAcquisitionSubset)
  EVT_BUTTON(XRCID("ID_EXPORTACQSUBSET_EXTRACTTOTEXTFORSPREADSHEETBT"), StripView::onExtractToTextFileForSpreadsheet)
  EVT_BUTTON(XRCID("ID_EXPORTACQSUBSET_EXPORTTOTEXTBT"), StripView::onExtractToTextFile)
  EVT_MENU(StripView::sDataExtractionId, StripView::onDataExtraction)
wxEND_EVENT_TABLE()

StripView::StripView(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
                     const wxString& pName)
    : GLCanvas(pParent, pId, nullptr, pPosition, pSize, pStyle | wxFULL_REPAINT_ON_RESIZE, pName),
      mReader(nullptr),
      mDevice(nullptr),
      mDevCtrl(nullptr),
      mViewport(0.0f, 0.0f, 0.0f, 0.0f),
      mSelectionStart(0.0f),
      mCursorX(0.0f),
      mTextDrawer(this),
      mExtractDialog(nullptr),
      mExtractionMode(false),
      mPopupMenu(nullptr),
      mRulersDirty(false),
      mViewportDirty(false),
      mInitialized(false),
      mRefreshTimer(this),
      mClosing(false),
      mPreviewEndQueued(false) {
  mPopupMenu = new wxMenu();
  mPopupMenu->Append(sDataExtractionId, _("&Data extraction..."), wxEmptyString, wxITEM_NORMAL);
  // The dialog casts its parent to StripView while it is being created. That works here because
  // the object already has this type in the constructor's body. As a child window the dialog is
  // deleted by wxWidgets along with the view, whereas the popup menu needs its own delete.
  mExtractDialog = new ExtractAcquisitionSubsetDlg(this, wxID_ANY, _("Extract acquisition to file"),
                                                   wxDefaultPosition, wxDefaultSize,
                                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
  // A pushed handler has to be popped before the window is destroyed; the destructor does so and
  // deletes it.
  PushEventHandler(new ToolContainer<StripView>(this));
  mActiveTool.reset(new StripViewCursorsTool(this));
  Bind(wxEVT_TIMER, &StripView::onTimer, this, mRefreshTimer.GetId());
  Bind(EVT_STRIP_PREVIEW_PASS, &StripView::onPreviewPass, this);
  // Later starts pass -1, which reuses this interval of 300 ms.
  mRefreshTimer.Start(300, wxTIMER_ONE_SHOT);
}

StripView::~StripView() {
  // Set first, so that a handler still running during the teardown neither repaints nor starts the
  // timer again.
  mClosing = true;
  mRefreshTimer.Stop();
  // Joined before any member goes; refreshes still queued go with the handler.
  const bool lPreviewRan = mPreview.isRunning();
  // Must come before the members are destroyed, since the thread's callbacks use this object.
  // Whether the preview was running is asked beforehand, as the answer would be lost afterwards.
  mPreview.stop();
  // The close the ended preview queued, done before the queue goes.
  if (lPreviewRan || mPreviewEndQueued.exchange(false)) mPreview.closeReaderIfIdle();
  // Makes this view's context current, so that GL resources held by the tool or by members are
  // released in the context they belong to.
  if (getGLContext()) enableGLContext();
  PopEventHandler(true);
  mActiveTool.reset();
  delete mPopupMenu;
}

// The device and its reader are borrowed: the view keeps plain pointers and deletes neither. The
// stream controller is the same reader seen through another interface, so a null device, or a
// reader without that interface, leaves it null and trips the assertion.
void StripView::setSensorDevice(SensorDevice* pDevice) {
  mDevice = pDevice;
  mReader = pDevice ? pDevice->getDeviceReader() : nullptr;
  mDevCtrl = dynamic_cast<IDeviceStreamController*>(mReader);
  KVO_ASSERT(mDevCtrl, L"Bug : Trying to use a non IDeviceStreamController!");
  mPreview.setSource(mReader, mDevCtrl);
}

void StripView::initIncrementalTrackPreviewConstruction() { mPreview.init(); }

// Both callbacks only queue, which wxWidgets allows from another thread; the queue takes ownership
// of the event. The end callback raises its flag before queuing, so the handler finds it set when
// the event arrives.
bool StripView::startIncrementalTrackPreviewConstruction() {
  // The thread only queues an event: the refresh runs on the GUI thread.
  return mPreview.start([this] { QueueEvent(new wxThreadEvent(EVT_STRIP_PREVIEW_PASS)); },
                        [this] {
                          // The close of the reader runs on this thread, which runs and stops it.
                          mPreviewEndQueued = true;
                          wxThreadEvent* lEnd = new wxThreadEvent(EVT_STRIP_PREVIEW_PASS);
                          // Tells onPreviewPass() that this is the end and not one more pass.
                          lEnd->SetInt(1);
                          QueueEvent(lEnd);
                        });
}

void StripView::onPreviewPass(wxThreadEvent& rEvent) {
  // The exchange lets one side alone do the pending close: this handler if the event is delivered,
  // or the destructor if the view goes first.
  if (rEvent.GetInt() == 1 && mPreviewEndQueued.exchange(false)) mPreview.closeReaderIfIdle();
  if (!mClosing) Refresh(false);
}

void StripView::onTimer(wxTimerEvent&) {
  if (mClosing) return;
  // Nothing new (no device playing, the preview complete): no repaint.
  if (currentState() == mShown) {
    // The timer fires once per start, so the idle path has to start it again; on the other path
    // render() does that after its frame.
    mRefreshTimer.Start(-1, wxTIMER_ONE_SHOT);
    return;
  }
  Refresh(false);
}

// Collects what a repaint would show differently. The reader's mutex is held over both questions,
// so that the position belongs to the same open stream. With a closed reader the position keeps
// its initial value.
StripView::ShownState StripView::currentState() {
  ShownState lState;
  lState.mScanned = mPreview.getScannedBytes();
  lState.mSize = mPreview.getStreamSize();
  if (mReader) {
    boost::recursive_timed_mutex::scoped_lock lLock(mReader->getRawDataLoggingMutex());
    lState.mOpen = mReader->isOpen();
    if (lState.mOpen && mDevCtrl) mDevCtrl->getPosition(lState.mPosition);
  }
  return lState;
}

void StripView::onPaint(wxPaintEvent&) {
  // A paint handler has to create this object even when GL does the drawing: it validates the
  // damaged region, without which some platforms would keep sending paint events.
  wxPaintDC lDC(this);
  render(lDC);
}

void StripView::onSize(wxSizeEvent&) {
  if (!enableGLContext()) {
    KVO_LOG(10, L"Warning: enableGLContext() failed at StripView::onSize().");
    return;
  }
  const wxSize lSize = GetClientSize();
  mClientSize = kvo::Vector2<int>(lSize.x, lSize.y);
  // A negative size cast to unsigned would become a huge one, hence the clamp to 0.
  mConverter.setPixelSize(kvo::Vector2<unsigned int>(static_cast<unsigned>(std::max(lSize.x, 0)),
                                                     static_cast<unsigned>(std::max(lSize.y, 0))));
  mTimeRuler.setLength(static_cast<unsigned>(std::max(lSize.x, 0)));
  mValueRuler.setLength(static_cast<unsigned>(std::max(lSize.y, 0)));
  // The rulers work on pixel lengths, so a new size calls for new ticks. The GL viewport is
  // likewise only marked here and set by the next render.
  mRulersDirty = true;
  mViewportDirty = true;
}

void StripView::render(wxDC&) {
  if (!enableGLContext()) return;
  if (mViewportDirty) {
    glViewport(0, 0, mClientSize.x, mClientSize.y);
    mViewportDirty = false;
  }
  const boost::shared_ptr<GlobalSetting> lSetting = GlobalSetting::get();
  const kvo::Color lBackground = lSetting->getBackgroundColor();
  glClearColor(lBackground.mRed, lBackground.mGreen, lBackground.mBlue, lBackground.mAlpha);
  glClear(GL_COLOR_BUFFER_BIT);
  initOnFirstRender();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();

  const float n = static_cast<float>(getPointCount());
  const float m = getMaxPreviewValue();
  // Above the traces a row for the highest value's label, below them rows
  // for the lowest value's label, the cursor times and the time labels: the
  // traces get the pixels the margins leave (in a view too low for that,
  // margins of that share of its height).
  const int lTraces = mClientSize.y - static_cast<int>(sTopMargin + sBottomMargin);
  const float lHalf = m > 0.0f ? m : 1.0f;  // before the preview has values
  // For a height of 449 pixels the margins leave 400 for the traces. With m = 2 a pixel is 4 / 400
  // = 0.01 units, which puts the top at 2.16 and the bottom at -2.33: 4.49 units over 449 pixels.
  // With m = 0 the substitute half height of 1 keeps the box from collapsing to a line.
  const float lUnitsPerPixel = 2.0f * lHalf / static_cast<float>(lTraces > 0 ? lTraces : std::max(mClientSize.y, 1));
  const float lTop = m + lUnitsPerPixel * static_cast<float>(sTopMargin);
  const float lBottom = -m - lUnitsPerPixel * static_cast<float>(sBottomMargin);
  mViewport = kvo::Box2<float>(0.0f, lBottom, n, lTop);
  kvo::safeGLOrtho(0.0, n, lBottom, lTop, -1.0, 1.0);
  drawAxes();

  if (mExtractionMode) {
    const float x0 = mSelectionStart;
    // Clamped before the cast below, where a negative position would wrap to an enormous one.
    const std::int64_t lEnd = std::max<std::int64_t>(getSelectionEndPosition(), 0);
    const float x1 = positionToPreviewX(static_cast<std::uint64_t>(lEnd));
    const GLfloat lQuad[] = {x0, lBottom, x0, lTop, x1, lTop, x1, lBottom};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.7f, 0.7f, 0.7f, 0.5f);
    glVertexPointer(2, GL_FLOAT, 0, lQuad);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisable(GL_BLEND);
  }

  {
    static const kvo::Color sColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
    // The preview thread may be changing the vertices. GL has read client-side arrays by the time
    // glDrawArrays() returns, so holding the lock over the three draws is enough.
    std::lock_guard<std::recursive_mutex> lLock(mPreview.getMutex());
    for (unsigned a = 0; a < 3; ++a) {
      setGLColor(sColors[a]);
      glVertexPointer(2, GL_FLOAT, 0, mPreview.getVertices(a));
      glDrawArrays(GL_LINE_STRIP, 0, kvo::TrackPreview::sVertexCount);
    }
  }

  // Taken before the cursor is drawn. If the stream moves on in between, the next timer tick sees
  // a difference and repaints, so no change is missed.
  mShown = currentState();
  if (mReader) {
    boost::recursive_timed_mutex::scoped_lock lLock(mReader->getRawDataLoggingMutex());
    if (mReader->isOpen()) {
      std::uint64_t lPosition = 0;
      const std::int64_t lSize = mPreview.getStreamSize();
      // Scales bytes to preview points: with 1000 points and a stream of 40000 bytes, position
      // 10000 gives x = 250. If the size is 0 or the position can't be had, the cursor stays where
      // it was.
      if (mDevCtrl && lSize > 0 && mDevCtrl->getPosition(lPosition))
        mCursorX = static_cast<float>(lPosition) * (n / static_cast<float>(lSize));
      const GLfloat lLine[] = {mCursorX, lBottom, mCursorX, lTop};
      setGLColor(kvo::Color::LAWNGREEN());
      glVertexPointer(2, GL_FLOAT, 0, lLine);
      glDrawArrays(GL_LINES, 0, 2);
    }
  }

  if (mActiveTool) mActiveTool->draw();

  mTextDrawer.beginTextMode();
  mTextDrawer.setTextColor(lBackground.getContrastColor());
  mTextDrawer.setShadowColor(kvo::Color::BLACK());
  mTextDrawer.setOffset(0.0, 0.0, 0.0);
  const std::int64_t lBlock = mPreview.getBytesPerPoint();
  // Zero bytes per point would make the percentage divide by zero; nothing is written then.
  if (lBlock != 0) {
    const std::int64_t lPercent = mPreview.getScannedBytes() * 100 / lBlock;
    if (lPercent < 99) {
      mTextDrawer.setPosition(mClientSize.x / 2, mClientSize.y * 0.75, 0.0);
      mTextDrawer.writeTextWithShadow(L"Preview Updating " + kvo::toWString(static_cast<int>(lPercent), 0) + L"%",
                                      GLTextDrawer::CENTER,
                                      GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
    }
  }
  mTextDrawer.endTextMode();
  SwapBuffers();
  // Counting from the end of the frame keeps slow frames from piling up timer events.
  if (!mClosing) mRefreshTimer.Start(-1, wxTIMER_ONE_SHOT);
}

// Called by render() before the traces, so the grid lies beneath them. It needs mViewport already
// set, since the grid lines and the label positions are derived from it.
void StripView::drawAxes() {
  mConverter.setViewport(mViewport);
  updateRulers();
  const boost::shared_ptr<GlobalSetting> lSetting = GlobalSetting::get();
  const kvo::Color lBackground = lSetting->getBackgroundColor();
  const kvo::Color lContrast = lBackground.getContrastColor();
  const float n = static_cast<float>(getPointCount());
  const float lDuration = mPreview.getDuration();
  glDisable(GL_LINE_STIPPLE);
  const GLfloat lZero[] = {mViewport.mMin.x, 0.0f, mViewport.mMax.x, 0.0f};
  setGLColor(lContrast);
  glVertexPointer(2, GL_FLOAT, 0, lZero);
  glDrawArrays(GL_LINES, 0, 2);

  setGLColor(lSetting->getForegroundColor());
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(3, 0xAAAA);
  glLineWidth(1.0f);
  if (!mTimeGridLines.empty() && lDuration > 0.0f) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Time grid lines are kept in seconds and the projection is in preview points. With 1000
    // points over 50 s the factor is 20, so the line at 10 s lands at x = 200. The matrix is reset
    // afterwards because the value lines are already in preview units.
    glScalef(n / lDuration, 1.0f, 1.0f);
    // GL reads the segments as a bare run of floats, two points of two coordinates each. Another
    // layout or coordinate type for Segment would break this draw and that of the value lines.
    glVertexPointer(2, GL_FLOAT, 0, mTimeGridLines.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * mTimeGridLines.size()));
    glLoadIdentity();
  }
  if (!mValueGridLines.empty()) {
    glVertexPointer(2, GL_FLOAT, 0, mValueGridLines.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * mValueGridLines.size()));
  }
  glDisable(GL_LINE_STIPPLE);

  mTextDrawer.beginTextMode();
  mTextDrawer.setTextColor(lContrast);
  mTextDrawer.setShadowColor(lBackground);
  // Goes before the value labels: it clears the list of occupied boxes and fills it with the time
  // labels, which the loop below tests against.
  drawTimeLabels(lDuration > 0.0f ? n / lDuration : 0.0f);
  mTextDrawer.setPointSize(10);
  for (const Segment& rSegment : mValueGridLines) {
    const float v = rSegment.first.y;
    const int lPy = mConverter.unitToPixelY(v);
    if (!PixelUnitConverter<int, float>::isPlaceable(lPy)) continue;
    const std::wstring lText = kvo::scientificDisplay(v, 2, -2, kvo::Math<int>::highest());
    // The corner belongs to the time label: a value label touching one is
    // left out.
    mTextDrawer.setPosition(20, lPy, 0);
    kvo::Box3<double> lBox;
    if (!mTextDrawer.computePlacement(lText.c_str(), GLTextDrawer::CENTER, GLTextDrawer::FIT_VERTICALLY, lBox)) continue;
    if (std::any_of(mAxisLabelBoxes.begin(), mAxisLabelBoxes.end(),
                    [&lBox](const kvo::Box3<double>& r) { return kvo::TextPlacement::tooClose(lBox, r, sLabelGap); }))
      continue;
    mTextDrawer.writeTextWithShadow(20, lPy, lText, GLTextDrawer::CENTER, GLTextDrawer::FIT_VERTICALLY);
    // Added so that later value labels keep their distance from this one too; of two that collide,
    // the earlier tick wins.
    mAxisLabelBoxes.push_back(lBox);
  }
  mTextDrawer.endTextMode();
}

// Works in two passes: the first measures each label that can be placed, the second writes those
// that survive the thinning. What to leave out can only be decided once all the boxes of the row
// are known.
void StripView::drawTimeLabels(float pPointsPerSecond) {
  mAxisLabelBoxes.clear();
  const unsigned lDecimals = static_cast<unsigned>(std::max(getLabelDecimals(), 0));
  std::vector<std::wstring> lTexts;
  std::vector<kvo::Box3<double>> lBoxes;
  std::vector<kvo::Vector2<int>> lAnchors;
  for (const Segment& rSegment : mTimeGridLines) {
    const float t = rSegment.first.x;
    const int lColumn = mConverter.unitToPixelX(pPointsPerSecond * t);
    if (!PixelUnitConverter<int, float>::isPlaceable(lColumn)) continue;
    lTexts.push_back(kvo::TimeSpan(t * 1000.0).toString(lDecimals));
    // Centred a pixel above the bottom, whole; the labels of the first and
    // the last line move inwards to stay whole.
    const kvo::Box3<double> lText = mTextDrawer.getTextBBox(lTexts.back());
    // A text 11 pixels high is centred on row 1 + 6 = 7 and so reaches from 1.5 to 12.5, clear of
    // the bottom edge.
    const int lRow = 1 + static_cast<int>(std::ceil(lText.getHeight() / 2.0));
    lAnchors.emplace_back(lColumn, lRow);
    mTextDrawer.setPosition(lAnchors.back().x, lRow, 0);
    kvo::Box3<double> lBox(lText);
    mTextDrawer.computePlacement(lTexts.back().c_str(), GLTextDrawer::CENTER, GLTextDrawer::FIT_HORIZONTALLY, lBox);
    lBoxes.push_back(lBox);
  }
  const float lStep = mTimeRuler.getMajorStep();
  // The number of the first line counted in major steps from zero: a first line at 10 s with a
  // step of 5 s gives 2. Rounding matters, because a quotient of 1.9999 would be truncated to 1. A
  // step of 0 is not divided by.
  const long long lFirst =
      lStep > 0.0f && !mTimeGridLines.empty() ? std::llround(mTimeGridLines.front().first.x / lStep) : 0;
  const std::vector<bool> lShown = kvo::TextPlacement::thinOutRow(lBoxes, lFirst, sLabelGap);
  for (std::size_t i = 0; i < lBoxes.size(); ++i) {
    // Index i means the same label in all four vectors, because the first loop fills the other
    // three together or skips the line for all of them.
    if (!lShown[i]) continue;
    mTextDrawer.writeTextWithShadow(lAnchors[i].x, lAnchors[i].y, lTexts[i], GLTextDrawer::CENTER,
                                    GLTextDrawer::FIT_HORIZONTALLY);
    mAxisLabelBoxes.push_back(lBoxes[i]);
  }
}

void StripView::updateRulers() {
  // The preview thread marks the rulers after each pass.
  if (mPreview.takeRulersDirty()) mRulersDirty = true;
  // Most frames stop here and reuse the stored grid lines. The preview's flag has been taken over
  // by now, so a pass finished since the last frame is not lost.
  if (!mRulersDirty) return;
  const float m = getMaxPreviewValue();
  mValueRuler.setRange(kvo::Vector2<float>(-m, m));
  mValueRuler.setMinimumTickSpacing(24);
  mValueRuler.update();
  mValueGridLines.clear();
  for (const RulerHelper::Tick& rTick : mValueRuler.getTicks()) {
    // Value lines are stored in view units from edge to edge, so they have to be rebuilt when the
    // viewport's width changes.
    mValueGridLines.push_back(Segment(kvo::Vector2<float>(mViewport.mMin.x, rTick.mValue),
                                      kvo::Vector2<float>(mViewport.mMax.x, rTick.mValue)));
  }
  mTimeRuler.setRange(kvo::Vector2<float>(0.0f, mPreview.getDuration()));
  mTimeRuler.setMinimumTickSpacing(60);
  mTimeRuler.update();
  mTimeGridLines.clear();
  for (const RulerHelper::Tick& rTick : mTimeRuler.getTicks()) {
    // Here x is in seconds, unlike the value lines; drawAxes() scales it when drawing.
    mTimeGridLines.push_back(Segment(kvo::Vector2<float>(rTick.mValue, mViewport.mMin.y),
                                     kvo::Vector2<float>(rTick.mValue, mViewport.mMax.y)));
  }
  mRulersDirty = false;
}

// Deferred to the first render because initGL() needs a current context. The caption and the start
// time come last, as both use the preview's duration.
void StripView::initOnFirstRender() {
  if (mInitialized) return;
  mInitialized = true;
  initGL();
  // A construction started before the first render has initialised already.
  if (!mPreview.isInitialized()) initIncrementalTrackPreviewConstruction();
  extendPaneCaption();
  updateAcquisitionTimeLogged();
}

void StripView::initGL() {
  mTextDrawer.loadFont(IApplication::get()->getWorkingDirectory() + L"/data/msarial.ttf");
  mTextDrawer.setPointSize(12);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Stays enabled from here on: render() and drawAxes() set vertex pointers and draw without
  // enabling the array themselves.
  glEnableClientState(GL_VERTEX_ARRAY);
  const kvo::Color lBackground = GlobalSetting::get()->getBackgroundColor();
  glClearColor(lBackground.mRed, lBackground.mGreen, lBackground.mBlue, lBackground.mAlpha);
  glClear(GL_COLOR_BUFFER_BIT);
  SwapBuffers();
}

// Picks the unit by size in MiB: 0.0005 is 0.512 KiB and so shown as 524.288 bytes, 0.5 becomes
// 512 KiB, 2048 becomes 2 GiB. Zero falls into the byte case.
std::wstring stripSizeText(float pSizeMiB) {
  const float s = pSizeMiB;
  if (s * 1024.0f < 1.0f) return kvo::toWString(s * 1048576.0f, 3) + L"byte";
  if (s < 1.0f) return kvo::toWString(s * 1024.0f, 3) + L"KiB";
  if (s >= 1024.0f) return kvo::toWString(s / 1024.0f, 3) + L" GiB";
  return kvo::toWString(s, 3) + L" MiB";
}

void StripView::extendPaneCaption() {
  // Set before the early returns, so the duration is stored even when the view isn't in a managed
  // pane.
  mDurationSpan.setMilliseconds(static_cast<double>(mPreview.getDuration()) * 1000.0);
  wxAuiManager* lManager = wxAuiManager::GetManager(this);
  if (!lManager) return;
  wxAuiPaneInfo& rPane = lManager->GetPane(this);
  if (!rPane.IsOk()) return;
  const unsigned lDecimals = static_cast<unsigned>(std::max(getLabelDecimals(), 0));
  // Appends to the caption already there. A second call would add the duration and size again,
  // which is why this runs from the one-time initialisation.
  rPane.Caption(rPane.caption + _("Time duration: ") + mDurationSpan.toString(lDecimals) + _("   Size: ") +
                stripSizeText(mPreview.getSizeMiB()));
  // Only the caption's text changed: a repaint shows it. A new layout here,
  // in a paint that a layout of the frame may have caused, would delete the
  // sizers that layout is walking.
  if (wxWindow* lFrame = lManager->GetManagedWindow()) lFrame->Refresh(false);
}

void StripView::setSelectionStartFromPixel(const kvo::Vector2<int>& pPixel) {
  // The conversion from pixel to view coordinates needs this view's GL context. If either step
  // fails, the selection stays as it was.
  if (!enableGLContext()) return;
  kvo::Vector3<double> lWorld;
  if (!unprojectGL(pPixel, lWorld)) return;
  // A drag beyond either side stays on the preview.
  const float lX = std::min(std::max(static_cast<float>(lWorld.x), 0.0f), static_cast<float>(getPointCount()));
  mSelectionStart = mCursorX = lX;
  // The start position is kept by file readers alone; for another kind of controller the cast
  // gives null and only the view's own selection moves.
  if (FilePennixReader* lFileReader = dynamic_cast<FilePennixReader*>(mDevCtrl))
    lFileReader->mStartPosition = previewXToPosition(mCursorX);
  updateAcquisitionTimeLogged();
}

// Keeps an unreadable header from throwing through a paint or a mouse action. Setting the time is
// the last step of the call, so after an error the device still has its previous one.
void StripView::updateAcquisitionTimeLogged() {
  try {
    updateAcquisitionTime();
  } catch (const wruntime_error& rError) {
    KVO_LOG(10, L"Error: the start time is kept: " << rError.getMessage());
  }
}

void StripView::updateAcquisitionTime() {
  if (!mDevice || mDevice->getPath().empty()) return;
  const PennixFileAcquisitionHeader lHeader(mDevice->getPath());
  // Older headers carry no start time. A special value such as not-a-date-time is turned away
  // below, since adding seconds to it would give no real time either.
  if (lHeader.getVersion() < 4) return;
  const boost::posix_time::ptime lStart = lHeader.getStartRecordingPTime();
  if (lStart.is_special()) return;
  const unsigned n = getPointCount();
  // Whole seconds, rounded down: with 1000 points over 100 s, a selection at x = 255 is 25.5 s and
  // counts as 25, so a start of 14:03:16 becomes 14:03:41. Without points the offset is 0.
  const double lSeconds = n ? std::floor((mPreview.getDuration() / static_cast<float>(n)) * mSelectionStart) : 0.0;
  mDevice->setStartTime(lStart + boost::posix_time::seconds(static_cast<long>(lSeconds)));
}

float StripView::previewXToSeconds(float pX) const {
  const unsigned n = getPointCount();
  return n ? (mPreview.getDuration() / static_cast<float>(n)) * pX : 0.0f;
}

// The inverse of previewXToPosition(), apart from rounding. An empty stream gives 0 instead of a
// division by zero.
float StripView::positionToPreviewX(std::uint64_t pPosition) const {
  const std::int64_t lSize = mPreview.getStreamSize();
  if (lSize <= 0) return 0.0f;
  return (static_cast<float>(getPointCount()) / static_cast<float>(lSize)) * static_cast<float>(pPosition);
}

// A negative x counts as 0, as it could not be cast to an unsigned position. With 1000 points and
// 40000 bytes, x = 250 gives byte 10000; fractions are cut off.
std::uint64_t StripView::previewXToPosition(float pX) const {
  const unsigned n = getPointCount();
  if (!n) return 0;
  const float lPosition = static_cast<float>(mPreview.getStreamSize()) * std::max(pX, 0.0f) / static_cast<float>(n);
  return static_cast<std::uint64_t>(lPosition);
}

// Goes from preview x to seconds to bytes: at 5 bytes per sample and 8192 samples/s, 1.5 s is byte
// 61440. Without a device the rate is 0 and so is the position.
std::int64_t StripView::getSelectionStartPosition() const {
  const double b = mReader ? mReader->getBytesPerSample() : 5.0;
  const double r = mDevice ? mDevice->getSampleRate() : 0.0;
  const float t0 = previewXToSeconds(mSelectionStart);
  return static_cast<std::int64_t>(std::floor(b * r * t0));
}

std::int64_t StripView::getSelectionEndPosition() const {
  const double b = mReader ? mReader->getBytesPerSample() : 5.0;
  const double r = mDevice ? mDevice->getSampleRate() : 0.0;
  const double t0 = previewXToSeconds(mSelectionStart);
  const double lMinutes = mExtractDialog ? mExtractDialog->getTimeLength() : 0.0;
  double e = t0 + 60.0 * lMinutes;
  // The stretch ends with the recording at the latest: a start at 90 s plus 0.5 minutes would be
  // 120 s, but a recording of 100 s limits it to 100, which is byte 4096000 at 5 bytes and 8192
  // samples/s.
  if (e > mPreview.getDuration()) e = mPreview.getDuration();
  return static_cast<std::int64_t>(std::floor(b * r * e));
}

void StripView::onDataExtraction(wxCommandEvent&) {
  const float r = mDevice ? mDevice->getSampleRate() : 0.0f;
  wxComboBox* lRates = mExtractDialog ? mExtractDialog->getSubsamplingCombo() : nullptr;
  if (lRates) {
    // The list is rebuilt at each opening, because the rates follow from the current device and
    // old entries would otherwise pile up. A rate of 8192 gives 8192, 4096 and so on down to 128;
    // fractions are rounded, so 1000 / 64 = 15.625 appears as 16.
    lRates->Clear();
    for (int d : {1, 2, 4, 8, 16, 32, 64}) {
      const float lRate = kvo::Math<float>::roundToDecimals(r / static_cast<float>(d), 0);
      lRates->Append(kvo::toWString(static_cast<int>(lRate)));
    }
    lRates->SetSelection(0);
  }
  if (mExtractDialog) {
    mExtractDialog->Show(true);
    mExtractDialog->SetFocus();
  }
  // From now on render() draws the selection band, until the dialog's close handler clears the
  // flag.
  mExtractionMode = true;
}

// Returns false when no file is chosen, and then neither rPath nor the remembered folder has
// changed. The chooser works on a local path for that reason.
bool StripView::chooseExtractionFile(std::wstring& rPath) {
  const boost::shared_ptr<GlobalSetting> lSetting = GlobalSetting::get();
  std::wstring lFolder;
  if (lSetting->getBag().has(L"AcquisitionDirectory"))
    lFolder = lSetting->getBag().get<std::wstring>(L"AcquisitionDirectory");
  std::wstring lPath;
  if (!FileChooser::chooseFile(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, lPath,
                               L"Select the name of the file where to store the selected part of the acquisition",
                               lFolder, wxFD_SAVE | wxFD_OVERWRITE_PROMPT))
    return false;
  rPath = lPath;
  // Only the folder is remembered, so the next call opens the chooser there.
  lSetting->getBag().set(L"AcquisitionDirectory", wxFileName(lPath).GetPath().ToStdWstring());
  return true;
}
