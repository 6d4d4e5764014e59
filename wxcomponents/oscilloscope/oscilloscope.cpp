/*
 * Draws sampled tracks as a scrolling time plot in OpenGL, with grid, labels, thresholds, a
 * selection with statistics and level lines. Model changes reach observe, which only marks the
 * grid as outdated and asks for a repaint; render then does the work, from the viewport through
 * the grid and tracks to the overlays. Time runs along x in seconds, with 0 as the newest moment
 * and the past negative. Each track's samples are mirrored in a vertex ring kept between frames,
 * so a frame converts only what has arrived since. Drawing needs the context made current and
 * setDataProjection called before anything given in data units.
 */
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "wxcomponents/canvas/canvascommands.h"
#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/canvas/toolcontainer.h"
#include "wxcomponents/oscilloscope/exporttospreadsheetdialog.h"
#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

// Counted up in the constructor and not down in the destructor, so canvases made one after another
// get different ids.
std::uint32_t Oscilloscope::sInstanceCount = 0;

wxBEGIN_EVENT_TABLE(Oscilloscope, GLCanvas)
  EVT_SIZE(Oscilloscope::onSize)
  EVT_PAINT(Oscilloscope::onPaint)
  EVT_SET_FOCUS(Oscilloscope::onFocus)
  EVT_KILL_FOCUS(Oscilloscope::onFocus)
  EVT_NAVIGATION_KEY(Oscilloscope::onNavigationKey)
  EVT_MENU(Oscilloscope::ID_EXPORT_TEXT, Oscilloscope::onExportToTextFileMenu)
  EVT_MENU(Oscilloscope::ID_EXPORT_SPREADSHEET, Oscilloscope::onExportToSpreadsheetMenu)
  EVT_MENU(Oscilloscope::ID_REMOVE_SELECTION, Oscilloscope::onRemoveSelection)
  EVT_MENU(Oscilloscope::ID_SAVE_IMAGE, Oscilloscope::onSaveImage)
  EVT_MENU(Oscilloscope::ID_PRINT, Oscilloscope::onPrint)
  EVT_BUTTON(XRCID("ID_SPREADSHEETEXPORTBT"), Oscilloscope::onExportToSpreadsheet)
  EVT_BUTTON(XRCID("ID_TEXTEXPORTBT"), Oscilloscope::onExportToTextFile)
wxEND_EVENT_TABLE()

namespace {

// Alternating bits; with the factor 3 passed to glLineStipple they give dashes of three pixels and
// gaps of three.
const unsigned short sGridStipple = 0xAAAA;
const int sLabelMargin = 2;  // pixels between a moved axis label and the canvas edge
const double sLabelGap = 6.0;       // pixels at least between neighbouring time labels
const double sValueLabelGap = 4.0;  // and between neighbouring value labels

// glColor3f sets alpha to 1 whatever the colour holds; color4 passes the colour's own alpha.
void color3(const kvo::Color& pColor) { glColor3f(pColor.mRed, pColor.mGreen, pColor.mBlue); }
void color4(const kvo::Color& pColor) { glColor4f(pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha); }

// Hands the boxes to GL as one flat float array: the two corners of a box are the two ends of a
// line, so 3 boxes make 6 vertices. The vertex array state enabled in initGL is required. An empty
// vector has no first element to point at, hence the early return.
void drawLines(const std::vector<kvo::Box2<float>>& pLines) {
  if (pLines.empty()) return;
  glVertexPointer(2, GL_FLOAT, 0, &pLines[0].mMin.x);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(pLines.size() * 2));
}

// The vertex pointers use stride 0, which means tightly packed floats. Padding in either type
// would make GL read wrong coordinates, so it stops the build here.
static_assert(sizeof(kvo::Vector2<float>) == 2 * sizeof(float), "vertex arrays of two floats");
static_assert(sizeof(kvo::Box2<float>) == 4 * sizeof(float), "grid segments of two vertices");

}  // namespace

// The lowest int in mPixelSize stands for a size not known yet. It is negative, and observe relies
// on that to hold the canvas size back until onSize has run.
Oscilloscope::Oscilloscope(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                           long pStyle, const wxString& pName)
    : GLCanvas(pParent, pId, nullptr, pPosition, pSize, pStyle | wxFULL_REPAINT_ON_RESIZE, pName),
      mTextDrawer(this),
      mPixelSize(kvo::Vector2<int>::lowest()),
      mGridDirty(false),
      mViewportChanged(false),
      mGLInitialised(false),
      mSelectionDialog(nullptr),
      mPopupMenu(nullptr),
      mExportToSpreadsheetDialog(nullptr),
      mHasFocus(false),
      mGlobalSetting(GlobalSetting::get()) {
  // The menu has no parent window and is deleted in the destructor. The two dialogs below are
  // children of this canvas and are destroyed along with it.
  mPopupMenu = new wxMenu;
  mPopupMenu->Append(ID_EXPORT_TEXT, _("&Export to text file..."));
  mPopupMenu->Append(ID_EXPORT_SPREADSHEET, _("&Export to spreadsheet..."));
  mPopupMenu->Append(ID_SAVE_IMAGE, _("&Save oscilloscope image to file..."));
  mPopupMenu->Append(ID_PRINT, _("&Print oscilloscope image..."));
  mPopupMenu->AppendSeparator();
  mPopupMenu->Append(ID_REMOVE_SELECTION, _("&Remove Selection"));

  mSelectionDialog = new SelectionDialog(this, wxID_ANY, _("Selection dialog"), wxDefaultPosition, wxSize(400, 300),
                                         wxDEFAULT_DIALOG_STYLE);
  mExportToSpreadsheetDialog =
      new ExportToSpreadsheetDialog(this, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);

  setId(L"Oscilloscope" + kvo::toWString(sInstanceCount));
  ++sInstanceCount;

  // From here on the tool container sees events before the canvas's own event table does. The
  // destructor takes it off and deletes it.
  PushEventHandler(new ToolContainer<Oscilloscope>(this));
  mTool.reset(new OscilloscopeSelectionTool(this));
}

// The pushed handler has to be gone before the window is. The members are then released by hand
// while the context is current; left to the implicit member destruction, they would go only after
// this body.
Oscilloscope::~Oscilloscope() {
  PopEventHandler(true);
  // The font's textures and the GL state belong to this canvas's context.
  if (getGLContext()) SetCurrent(*getGLContext());
  mSelectedTrack.reset();
  mSetting.reset();
  mModel.reset();
  mGlobalSetting.reset();
  mTool.reset();
  mVertexRings.clear();
  delete mPopupMenu;
}

// The canvas registers with all flag bits set, while the dialogs get just the kinds of change they
// show. The model is also kept in mModel, which the drawing methods use directly.
void Oscilloscope::setModel(boost::shared_ptr<OscilloscopeModel> pModel) {
  ObserverBase<OscilloscopeModel>::setModel(pModel, ObserverFlags(0xFFFFFFFFu));
  mModel = pModel;
  if (mSelectionDialog) mSelectionDialog->setModel(pModel, OscilloscopeModel::sSelectionFlag);
  if (mExportToSpreadsheetDialog)
    mExportToSpreadsheetDialog->setModel(pModel, OscilloscopeModel::sSelectionFlag | OscilloscopeModel::sTracksFlag);
}

bool Oscilloscope::observe(IObservable*, const ObserverFlags&) {
  mModel = ObserverBase<OscilloscopeModel>::getModel();
  if (!mModel) return false;
  if (mModel->isSettingNew(this)) {
    mSetting = mModel->getSetting(this);
    // A setting that arrives after the last resize has not been told the canvas size, so it gets
    // it here. The test keeps the negative start value from turning into a huge unsigned size.
    if (mSetting && mPixelSize.x >= 0)
      mSetting->setCanvasSize(kvo::Vector2<unsigned int>(static_cast<unsigned int>(mPixelSize.x),
                                                         static_cast<unsigned int>(mPixelSize.y)));
    mGridDirty = true;
  }
  if (mModel->isTracksNew(this)) {
    // The result is not needed, since render fetches the tracks itself; the call names this canvas
    // as the reader of the news tested above.
    mModel->getTracks(this);
    mGridDirty = true;
  }
  // Nothing is recomputed here. Several changes before the next paint therefore cost a single grid
  // computation.
  Refresh(false);
  return true;
}

// Returns an empty text for a name outside the table. The same ten names are listed in
// OscilloscopeControl2::CreateControls and must be kept equal.
std::wstring Oscilloscope::translateTrackName(const std::wstring& pName) {
  static const wchar_t* const sNames[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z", L"Module XY",
                                          L"Module XZ",      L"Module YZ",      L"Module XYZ",     L"RMS Velocity X",
                                          L"RMS Velocity Y", L"RMS Velocity Z"};
  // The ten names for the catalogue.
  (void)wxTRANSLATE("Acceleration X");
  (void)wxTRANSLATE("Acceleration Y");
  (void)wxTRANSLATE("Acceleration Z");
  (void)wxTRANSLATE("Module XY");
  (void)wxTRANSLATE("Module XZ");
  (void)wxTRANSLATE("Module YZ");
  (void)wxTRANSLATE("Module XYZ");
  (void)wxTRANSLATE("RMS Velocity X");
  (void)wxTRANSLATE("RMS Velocity Y");
  (void)wxTRANSLATE("RMS Velocity Z");
  for (const wchar_t* lName : sNames)
    if (pName == lName) return wxGetTranslation(lName).ToStdWstring();
  return std::wstring();
}

// Gives seven entries, the rate divided by 1, 2, 4 and so on up to 64: 6400 becomes 6400, 3200,
// 1600, 800, 400, 200, 100. Entry k thus stands for the divisor 2 to the power k.
std::vector<wxString> Oscilloscope::subsamplingChoices(float pRate) {
  std::vector<wxString> lChoices;
  for (int lDivisor = 1; lDivisor <= 64; lDivisor *= 2) {
    const float lRounded = kvo::Math<float>::roundToDecimals(pRate / static_cast<float>(lDivisor), 0);
    lChoices.push_back(wxString::Format(wxT("%lld"), static_cast<long long>(lRounded)));
  }
  return lChoices;
}

// ---------------------------------------------------------------- vertex rings

void Oscilloscope::updateTrackVertices(const TrackPtr& pTrack) {
  // Appends the samples that arrived since the last call to the track's vertex ring. The stored x
  // is the time of a slot in the ring, not the sample's present age; drawTrack shifts whole ranges
  // into place, so old vertices need no rewriting as the plot scrolls. A second call without new
  // samples does nothing.
  if (!pTrack) return;
  const boost::shared_ptr<CircularBuffer<float>> lSamples = pTrack->getSamples();
  if (!lSamples) return;
  const std::size_t lCount = lSamples->size();
  if (lCount == 0) return;
  const float lRate = pTrack->getSampleRate();
  const double lPeriod = 1.0 / static_cast<double>(lRate);
  TrackVertexRing& rRing = mVertexRings[pTrack];
  CircularBufferInfinite<kvo::Vector2<float>>& rVertices = rRing.mVertices;
  const std::size_t lCapacity = lSamples->getSize();
  if (rVertices.getSize() < lCapacity) {
    rVertices.clear();
    rVertices.setSize(lCapacity);
  }
  // Fewer samples than vertices means that the sample buffer was started afresh, so the ring
  // starts over too. With 1200 samples collected and 200 held, the counter is set to 1000, and the
  // difference below makes all 200 count as new.
  if (rVertices.size() > lCount) {
    rVertices.clear();
    rRing.mPlacedCount = 0;
    rVertices.setCollectedItemCounter(lSamples->getCollectedItemCounter() - static_cast<std::uint32_t>(lCount));
  }
  // The unsigned subtraction stays right when the 32-bit counter wraps. The result is capped
  // because samples already overwritten cannot be fetched: 5000 new ones in a buffer holding 1000
  // leave 1000.
  std::uint32_t lNew = lSamples->getCollectedItemCounter() - rVertices.getCollectedItemCounter();
  if (lNew > lCount) lNew = static_cast<std::uint32_t>(lCount);
  if (lNew == 0) return;
  const std::size_t lFirst = lCount - lNew;
  // Slot times start this many seconds before 0. With 1000 slots at 100 Hz the span is 10, the
  // first vertex gets -10, the second -9.99 and the last -0.01.
  const double lSpan = std::trunc(static_cast<double>(lCapacity) / static_cast<double>(lRate));
  // A vertex written into a free slot gets a time of its own; one written
  // into the full ring takes the time of the oldest vertex it replaces.
  const std::size_t lFree = rVertices.getSize() - rVertices.size();
  // The scratch buffer is a member so that its memory is reused from call to call.
  mScratch.resize(lNew);
  for (std::uint32_t i = 0; i < lNew; ++i) {
    float lTime;
    if (i < lFree) {
      lTime = static_cast<float>(static_cast<double>(rRing.mPlacedCount) * lPeriod - lSpan);
      ++rRing.mPlacedCount;
    } else {
      // Must be read before the write below replaces these vertices. With 2 free slots and 5 new
      // samples, the first two get times of their own and the other three take those of vertices
      // 0, 1 and 2, the oldest.
      lTime = rVertices[i - lFree].x;
    }
    mScratch[i] = kvo::Vector2<float>(lTime, (*lSamples)[lFirst + i]);
  }
  rVertices.write(mScratch.data(), lNew);
}

// Brings the rings up to date without drawing, for hidden tracks too. Marking the setting as new
// then tells the observers that there is something to show.
void Oscilloscope::updateAllTrackVertices() {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  if (!lModel) return;
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  if (lTracks)
    for (const TrackPtr& rTrack : lTracks->getTracks()) updateTrackVertices(rTrack);
  if (mSetting) lModel->markAsNew(mSetting.get(), true);
}

// Removes the rings of tracks that the model no longer lists; otherwise they would hold their
// memory until the canvas is destroyed. Two pointers belong to the same track when neither is
// ordered before the other by owner. erase returns the next iterator, so the loop advances in one
// branch only.
void Oscilloscope::dropLeftRings(const std::vector<TrackPtr>& pTracks) {
  for (auto lIt = mVertexRings.begin(); lIt != mVertexRings.end();) {
    bool lHeld = false;
    for (const TrackPtr& rTrack : pTracks)
      if (!lIt->first.owner_before(rTrack) && !rTrack.owner_before(lIt->first)) lHeld = true;
    if (lHeld)
      ++lIt;
    else
      lIt = mVertexRings.erase(lIt);
  }
}

// ---------------------------------------------------------------- window events

void Oscilloscope::onSize(wxSizeEvent&) {
  const wxSize lSize = GetClientSize();
  mPixelSize = kvo::Vector2<int>(lSize.x, lSize.y);
  // The client size is clamped at 0 before it becomes unsigned. The setting and the converter get
  // the same value, so the viewport and the label positions are worked out from one size.
  const kvo::Vector2<unsigned int> lPixels(static_cast<unsigned int>(std::max(0, lSize.x)),
                                           static_cast<unsigned int>(std::max(0, lSize.y)));
  if (mSetting) mSetting->setCanvasSize(lPixels);
  mPixelUnitConverter.setPixelSize(lPixels);
  mGridDirty = true;
  // glViewport needs the current context, which render establishes, so the change is only noted
  // here.
  mViewportChanged = true;
  // Not skipped: render sets the GL viewport itself.
}

void Oscilloscope::onPaint(wxPaintEvent&) {
  // The paint DC must exist even though GL does the drawing: on Windows it validates the window
  // region, and without it paint events would keep coming.
  wxPaintDC lDC(this);
  render(lDC);
}

void Oscilloscope::onFocus(wxFocusEvent& rEvent) {
  // Serves both focus events; render draws the dashed frame from this flag.
  mHasFocus = rEvent.GetEventType() == wxEVT_SET_FOCUS;
  Refresh(false);
}

void Oscilloscope::onNavigationKey(wxNavigationKeyEvent& rEvent) { rEvent.Skip(); }

void Oscilloscope::onExportToTextFileMenu(wxCommandEvent&) {
  // The export reads its signal through the panel's owner.
  if (!mSelectionDialog || !dynamic_cast<OscilloscopePanel*>(GetParent())) return;
  // The track is the one that render last found selected. Without a track, a device or a sample
  // rate there are no rates to offer, so the dialog opens with its choices untouched.
  if (!mSelectedTrack || !mSelectedTrack->getSensorDeviceWrapper() || mSelectedTrack->getSampleRate() == 0.0f) {
    mSelectionDialog->Show(true);
    return;
  }
  wxComboBox* lBox = mSelectionDialog->mSubsampling2CB;
  if (lBox) {
    lBox->Clear();
    for (const wxString& rChoice : subsamplingChoices(mSelectedTrack->getSampleRate())) lBox->Append(rChoice);
    // Entry 0 is the full rate, divisor 1.
    lBox->SetSelection(0);
  }
  mSelectionDialog->Show(true);
}

void Oscilloscope::onExportToSpreadsheetMenu(wxCommandEvent&) {
  if (mExportToSpreadsheetDialog) mExportToSpreadsheetDialog->Show(true);
}

void Oscilloscope::onRemoveSelection(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  if (lModel) lModel->removeSelection();
}

// ---------------------------------------------------------------- image and printing

wxImage Oscilloscope::takeScreenshot() {
  if (!enableGLContext()) throw wruntime_error(_("Cannot get a screenshot of the oscilloscope.").ToStdWstring());
  const wxSize lSize = GetClientSize();
  // Must hold three bytes a pixel for exactly lSize and come from malloc, because wxImage later
  // releases it with free.
  unsigned char* lPixels = grabImage(GL_RGB);
  if (!lPixels) throw wruntime_error(_("Cannot get a screenshot of the oscilloscope.").ToStdWstring());
  wxImage lImage(lSize.x, lSize.y, lPixels);  // takes the buffer
  if (!lImage.IsOk()) throw wruntime_error(_("Cannot create the screenshot of the oscilloscope").ToStdWstring());
  // GL delivers the bottom row first and wxImage expects the top row first. Mirror(false) flips
  // the image vertically.
  return lImage.Mirror(false);
}

void Oscilloscope::onSaveImage(wxCommandEvent&) {
  wxImage lImage;
  try {
    lImage = takeScreenshot();
  } catch (const wruntime_error& rError) {
    kvo::userDialogs().messageBox(rError.getMessage(), wxT("Error"), wxOK | wxICON_ERROR, nullptr);
    return;
  }
  kvo::saveCanvasImage(lImage);
}

// The event's skip flag doubles as the result: it is set when the page set-up did not succeed, and
// onPrint reads it to give up printing.
void Oscilloscope::onPageSetup(wxCommandEvent& rEvent) { rEvent.Skip(!kvo::setUpCanvasPage(this)); }

void Oscilloscope::onPrint(wxCommandEvent& rEvent) {
  onPageSetup(rEvent);
  if (rEvent.GetSkipped()) return;
  kvo::printCanvas(this, wxT("Oscilloscope"));
}

// ---------------------------------------------------------------- rendering

void Oscilloscope::initGL() {
  if (!enableGLContext()) return;
  mTextDrawer.loadFont(kvo::dataFilePath(L"msarial.ttf"));
  mTextDrawer.setPointSize(12);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  // Stays enabled for the life of the context; every glDrawArrays call in this class depends on
  // it.
  glEnableClientState(GL_VERTEX_ARRAY);
}

// Works out a viewport from the canvas size so that a grid cell covers one scale step. A canvas of
// 500 x 400 pixels with 50-pixel cells has 10 columns and 8 rows; at an x scale of 100 the left
// edge is -1 s, and at a y scale of 2 the height is 16, centred on the middle of pBox. The right
// edge is kept from pBox. A canvas of size 0 gives a box without height.
kvo::Box2<float> Oscilloscope::fitViewport(const kvo::Box2<float>& pBox, const TrackPtr& pTrack) {
  const kvo::Vector2<unsigned int> lCell = mSetting ? mSetting->getGridCellSize() : kvo::Vector2<unsigned int>(50, 50);
  const double lColumns = static_cast<double>(std::max(0, mPixelSize.x)) / static_cast<double>(lCell.x);
  const double lRows = static_cast<double>(std::max(0, mPixelSize.y)) / static_cast<double>(lCell.y);
  const double lXScale = mSetting ? mSetting->getXScale() : 100.0;
  // The x scale is in milliseconds a cell. computeGrid and drawTimeLabels use the same widened
  // 0.001f, so that all three agree to the last bit before rounding.
  const double lSpan = lXScale * static_cast<double>(0.001f) * lColumns;
  const double lCentre = (static_cast<double>(pBox.mMin.y) + static_cast<double>(pBox.mMax.y)) * 0.5;
  const double lValueSpan = static_cast<double>(pTrack ? pTrack->getYScale() : 1.0f) * lRows;
  kvo::Box2<float> lBox;
  lBox.mMin = kvo::Vector2<float>(static_cast<float>(-lSpan), static_cast<float>(lCentre - lValueSpan / 2.0));
  lBox.mMax = kvo::Vector2<float>(pBox.mMax.x, static_cast<float>(lCentre + lValueSpan / 2.0));
  return lBox;
}

void Oscilloscope::computeGrid(const TrackPtr& pTrack) {
  // Does nothing until a resize, a new setting or new tracks set the flag, so frames in between
  // reuse the stored lines.
  if (!mGridDirty) return;
  if (mModel && mSetting) {
    const TrackPtr lSelected = mModel->getSelectedTrack();
    // Fits the model's viewport to the selected track and reads the result back, which may replace
    // the mViewport that render has set. drawGrid therefore sets the projection after this call.
    if (lSelected) mModel->fitViewport(lSelected);
    mViewport = mSetting->getViewport();
  }
  const float lStep = mSetting ? static_cast<float>(mSetting->getXScale() * static_cast<double>(0.001f)) : 0.1f;
  mTimeGridLines.clear();
  if (lStep > 0.0f) {
    // Starting on a multiple of the step keeps the lines at round times wherever the view begins.
    const float lFirst = kvo::Math<float>::roundToMultiple(mViewport.mMin.x, lStep);
    for (unsigned int i = 0; i < 100000; ++i) {
      // Computed from the index rather than by adding up, so rounding errors do not accumulate.
      // With a step of 0.1 and a view from -1 to 0 the lines stand at -1.0, -0.9 and so on up to
      // 0; nothing is drawn right of time 0. The loop bound ends a run whose step is tiny against
      // the view.
      const float x = lFirst + static_cast<float>(i) * lStep;
      if (x > mViewport.mMax.x || x > 0.0f) break;
      mTimeGridLines.push_back(kvo::Box2<float>::fromCorners(kvo::Vector2<float>(x, mViewport.mMin.y),
                                                             kvo::Vector2<float>(x, mViewport.mMax.y)));
    }
  }
  const float lYStep = pTrack ? pTrack->getYScale() : 0.0f;
  mValueGridLines.clear();
  // Without a track or with a zero scale there is no step to advance by, so no value lines are
  // made.
  if (lYStep > 0.0f) {
    const float lFirst = kvo::Math<float>::roundToMultiple(mViewport.mMin.y, lYStep);
    for (unsigned int j = 0; j < 100000; ++j) {
      const float y = lFirst + static_cast<float>(j) * lYStep;
      if (y > mViewport.mMax.y) break;
      mValueGridLines.push_back(kvo::Box2<float>::fromCorners(kvo::Vector2<float>(mViewport.mMin.x, y),
                                                              kvo::Vector2<float>(mViewport.mMax.x, y)));
    }
  }
  mGridDirty = false;
}

// Leaves the matrix mode at GL_PROJECTION, so callers must switch to GL_MODELVIEW before they push
// a track transform. The converter gets the same viewport, which keeps labels placed in pixels on
// the lines drawn in data units.
void Oscilloscope::setDataProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  kvo::safeGLOrtho(mViewport.mMin.x, mViewport.mMax.x, mViewport.mMin.y, mViewport.mMax.y, -1.0, 1.0);
  mPixelUnitConverter.setViewport(mViewport);
}

void Oscilloscope::drawGrid(TrackPtr pTrack) {
  if (!pTrack) return;
  computeGrid(pTrack);
  // The projection is set whether or not the grid is drawn: the tracks, the
  // selection and the level lines that follow are given in data units.
  setDataProjection();
  if (!mSetting || !mSetting->isGridDrawn()) return;

  // The zero level is a solid grey line, drawn before the dashed grid.
  color3(kvo::Color::GREY41());
  glDisable(GL_LINE_STIPPLE);
  glBegin(GL_LINES);
  glVertex2f(mViewport.mMin.x, 0.0f);
  glVertex2f(mViewport.mMax.x, 0.0f);
  glEnd();

  color4(kvo::contrastColor(mGlobalSetting->getBackgroundColor()));
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(3, sGridStipple);
  glLineWidth(1.0f);
  drawLines(mTimeGridLines);
  drawLines(mValueGridLines);
  glDisable(GL_LINE_STIPPLE);

  // The labels take the track's colour because the value axis is valid for its scale alone.
  const kvo::Color lTextColor = pTrack->getDrawColor();
  mTextDrawer.beginTextMode();
  // Has to come before the value labels, which are tested against the boxes collected here.
  drawTimeLabels(lTextColor);
  drawValueLabels(lTextColor, pTrack->getYScale());
  mTextDrawer.endTextMode();

  mTextDrawer.beginTextMode();
  const kvo::Vector2<int> lCorner =
      mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(mViewport.mMin.x, mViewport.mMax.y));
  if (PixelUnitConverter<int, float>::isPlaceable(lCorner))
    mTextDrawer.writeTextWithShadow(lCorner.x + 35, lCorner.y - 20, pTrack->getMeasureUnit(), GLTextDrawer::LEFT, 0);
  mTextDrawer.endTextMode();
}

// Works in two rounds: first every label is measured, then those that survive the thinning are
// written. lTexts, lRows and lBoxes grow together, so one index names the same label in all of
// them.
void Oscilloscope::drawValueLabels(const kvo::Color& pColor, float pStep) {
  mValueLabelBoxes.clear();
  std::vector<std::wstring> lTexts;
  std::vector<int> lRows;
  std::vector<kvo::Box3<double>> lBoxes;
  for (const kvo::Box2<float>& rLine : mValueGridLines) {
    float y = rLine.mMin.y;
    // Rounding can leave the zero line at a tiny value, which would be printed as a power of ten
    // instead of 0.
    if (kvo::Math<float>::isEqual(y, 0.0f)) y = 0.0f;
    const int lRow = mPixelUnitConverter.unitToPixelY(y);
    if (!PixelUnitConverter<int, float>::isPlaceable(lRow)) continue;
    lTexts.push_back(kvo::scientificDisplay(y, 3, -3, INT_MAX));
    // A label on the top line is moved down until it is whole.
    const int lTop = GetClientSize().GetHeight() - sLabelMargin -
                     static_cast<int>(std::ceil(mTextDrawer.getTextBBox(lTexts.back()).mMax.y));
    lRows.push_back(std::min(lRow, lTop));
    mTextDrawer.setPosition(3, lRows.back(), 0);
    kvo::Box3<double> lBox(3, lRows.back(), 0, 3, lRows.back(), 0);
    mTextDrawer.computePlacement(lTexts.back().c_str(), GLTextDrawer::LEFT, GLTextDrawer::FIT_VERTICALLY, lBox);
    lBoxes.push_back(lBox);
  }
  // Bottom to top, thinned out like the time labels.
  const long long lFirst =
      pStep > 0.0f && !mValueGridLines.empty() ? std::llround(mValueGridLines.front().mMin.y / pStep) : 0;
  const std::vector<bool> lShown = kvo::TextPlacement::thinOutRow(lBoxes, lFirst, sValueLabelGap);
  mTextDrawer.setTextColor(pColor);
  mTextDrawer.setShadowColor(kvo::Color::BLACK());
  for (std::size_t i = 0; i < lBoxes.size(); ++i) {
    // A value label that would touch a time label (the bottom left corner)
    // is left out.
    const kvo::Box3<double>& rBox = lBoxes[i];
    if (!lShown[i] || std::any_of(mTimeLabelBoxes.begin(), mTimeLabelBoxes.end(), [&rBox](const kvo::Box3<double>& r) {
          return kvo::TextPlacement::tooClose(rBox, r, sLabelMargin);
        }))
      continue;
    mTextDrawer.writeTextWithShadow(3, lRows[i], lTexts[i], GLTextDrawer::LEFT, GLTextDrawer::FIT_VERTICALLY);
    mValueLabelBoxes.push_back(rBox);
  }
}

void Oscilloscope::drawTimeLabels(const kvo::Color& pColor) {
  // Emptied before the early return, so boxes of an earlier frame cannot suppress value labels.
  mTimeLabelBoxes.clear();
  if (mTimeGridLines.empty()) return;
  const int lCanvasWidth = GetClientSize().GetWidth();
  std::vector<std::wstring> lTexts;
  std::vector<kvo::Box3<double>> lBoxes;
  std::vector<int> lCentres;
  lTexts.reserve(mTimeGridLines.size());
  lCentres.reserve(mTimeGridLines.size());
  lBoxes.reserve(mTimeGridLines.size());
  for (const kvo::Box2<float>& rLine : mTimeGridLines) {
    const float x = rLine.mMin.x;
    const int lColumn = mPixelUnitConverter.unitToPixelX(x);
    if (!PixelUnitConverter<int, float>::isPlaceable(lColumn)) continue;
    // Labels show the age in milliseconds, so x = -0.5 reads 500. Values within 0.001 of zero
    // become plain 0, which also removes the negative zero that the sign change gives for x = 0.
    double lValue = -static_cast<double>(x) * 1000.0;
    if (kvo::Math<double>::isEqual(lValue, 0.0, 0.001)) lValue = 0.0;
    lTexts.push_back(kvo::scientificDisplay(lValue, 2, -2, INT_MAX));
    // The first and the last label stay whole inside the canvas.
    const double lWidth = mTextDrawer.getTextBBox(lTexts.back()).getWidth();
    const int lHalf = static_cast<int>(std::ceil(lWidth / 2.0)) + sLabelMargin;
    // For a label 40 pixels wide lHalf is 22, so on an 800-pixel canvas the centres stay between
    // 22 and 778. If the canvas cannot hold the label, the two limits would cross, and the line's
    // own column is used.
    const int lCentre = lCanvasWidth > 2 * lHalf ? std::min(std::max(lColumn, lHalf), lCanvasWidth - lHalf) : lColumn;
    mTextDrawer.setPosition(lCentre, 10, 0);
    kvo::Box3<double> lBox(lCentre, 10, 0, lCentre, 10, 0);
    mTextDrawer.computePlacement(lTexts.back().c_str(), GLTextDrawer::CENTER, GLTextDrawer::FIT_HORIZONTALLY, lBox);
    lBoxes.push_back(lBox);
    lCentres.push_back(lCentre);
  }
  // Grid index of the first line: the labels kept are the same while the
  // view scrolls.
  const double lStep = mSetting ? mSetting->getXScale() * static_cast<double>(0.001f) : 0.1;
  const long long lFirst = lStep > 0.0 ? std::llround(static_cast<double>(mTimeGridLines.front().mMin.x) / lStep) : 0;
  const std::vector<bool> lShown = kvo::TextPlacement::thinOutRow(lBoxes, lFirst, sLabelGap);
  mTextDrawer.setTextColor(pColor);
  mTextDrawer.setShadowColor(kvo::Color::BLACK());
  for (std::size_t i = 0; i < lBoxes.size(); ++i) {
    if (!lShown[i]) continue;
    mTextDrawer.writeTextWithShadow(lCentres[i], 10, lTexts[i], GLTextDrawer::CENTER, GLTextDrawer::FIT_HORIZONTALLY);
    mTimeLabelBoxes.push_back(lBoxes[i]);
  }
}

// Uses the modelview matrix set for the track, so the limits are scaled and shifted like its
// samples. The line width may not change between glBegin and glEnd; it is set before and put back
// to 1 afterwards.
void Oscilloscope::drawThresholds(const TrackPtr& pTrack) {
  const std::vector<kvo::Threshold> lThresholds = pTrack->getThresholds();
  if (lThresholds.empty()) return;
  glLineWidth(3.0f);
  glBegin(GL_LINES);
  for (const kvo::Threshold& rThreshold : lThresholds) {
    color3(kvo::thresholdColor(rThreshold.mType));
    glVertex2f(mViewport.mMin.x, rThreshold.mLimit);
    glVertex2f(mViewport.mMax.x, rThreshold.mLimit);
  }
  glEnd();
  glLineWidth(1.0f);
}

void Oscilloscope::drawTrack(const TrackPtr& pTrack) {
  // Comes before the visibility test, so the ring of a hidden track keeps pace with its samples.
  // The caller must have set the track's scale and offset on the modelview matrix.
  updateTrackVertices(pTrack);
  if (!pTrack->isVisible()) return;
  drawThresholds(pTrack);
  color3(pTrack->getDrawColor());
  const boost::shared_ptr<CircularBuffer<float>> lSamples = pTrack->getSamples();
  if (!lSamples) {
    KVO_LOG(10, L"Warning: the track" << (pTrack->getId().empty() ? std::wstring(L"null-id") : pTrack->getId())
                                      << L" has a null pointer to samples buffer!");
    return;
  }
  const float lRate = pTrack->getSampleRate();
  const float lPeriod = 1.0f / lRate;
  // Number of samples across the view: 2 s at 500 Hz give 1000. The range is tested before the
  // conversion, because converting a double that does not fit an unsigned int is undefined; such
  // values count as 0.
  const double lVisibleReal = std::ceil(static_cast<double>(mViewport.getWidth()) * static_cast<double>(lRate));
  const unsigned int lVisible = lVisibleReal > 0.0 && lVisibleReal < 4.0e9 ? static_cast<unsigned int>(lVisibleReal) : 0u;
  const auto lIt = mVertexRings.find(pTrack);
  if (lIt == mVertexRings.end()) return;
  CircularBufferInfinite<kvo::Vector2<float>>& rRing = lIt->second.mVertices;
  // The smaller of the two sizes keeps the indices below valid in both rings.
  const unsigned int lCount = static_cast<unsigned int>(std::min(lSamples->size(), rRing.size()));
  if (lCount == 0) return;
  // Index of the sample at the right edge. With 1000 samples at 100 Hz and an edge at -2 s it is
  // 1000 - 200 = 800; with the edge at 0 it would be 1000, one past the end, and is limited to
  // 999.
  const double lLastReal =
      static_cast<double>(lCount) - std::ceil(-static_cast<double>(mViewport.mMax.x) * static_cast<double>(lRate));
  unsigned int lLast = static_cast<unsigned int>(static_cast<long long>(lLastReal));
  if (lLast >= lCount) lLast = lCount - 1;
  // Goes one sample further back than the view is wide, so the line runs out past the left edge.
  // For a last index of 999 and 100 visible samples it is 898. The comparison also prevents an
  // unsigned underflow when there are few samples, and then drawing starts at 0.
  const unsigned int lFirst = lVisible + 1 <= lLast ? lLast - lVisible - 1 : 0u;

  const int lWidth = std::max(1, mPixelSize.x);
  const bool lStippled = !(pTrack->getStippleType() == kvo::StippleType::sContinuous);
  if (lStippled) {
    // The pattern is stretched when many samples share a pixel column: 64000 samples on 1000
    // pixels are 64 a column, which gives the factor 4. Below 16 a column the division yields 0,
    // raised to 1.
    int lFactor = static_cast<int>(std::max(1u, lVisible / static_cast<unsigned int>(lWidth)) / 16u);
    if (lFactor == 0) lFactor = 1;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(lFactor, pTrack->getStippleType().getValue());
  }
  CircularBuffer<kvo::Vector2<float>>::ArrayRanges lRanges;
  // A section of the ring that runs over its end comes back as two contiguous arrays, each of
  // which can be drawn without copying. The stipple state must be undone on this way out too.
  if (!rRing.retrieveArrayRanges(lFirst, lLast, lRanges)) {
    if (lStippled) glDisable(GL_LINE_STIPPLE);
    return;
  }
  double lWhole = 0.0;
  // The part of a sample period by which the right edge misses a sample. With a period of 0.01 and
  // the edge at -0.025 the quotient is 2.5 and the fraction 0.5, which adds 0.005 to the shifts.
  // The plot thus moves smoothly instead of in whole samples.
  const float lFraction = static_cast<float>(std::modf(-static_cast<double>(mViewport.mMax.x) / lPeriod, &lWhole));
  const float lRight = mViewport.mMax.x;
  const bool lTwo = lRanges.mSecondCount > 0;
  const kvo::Vector2<float>& rFirstLast = lRanges.mFirstStart[lRanges.mFirstCount - 1];
  float lShift1;
  float lShift2 = 0.0f;
  if (!lTwo) {
    // Turns slot times into times in the view by moving the last vertex to the right edge: with
    // the edge at 0 and a last slot time of -4 the shift is +4.
    lShift1 = lRight - rFirstLast.x + lFraction * lPeriod;
  } else {
    const kvo::Vector2<float>& rSecondLast = lRanges.mSecondStart[lRanges.mSecondCount - 1];
    lShift2 = lRight - rSecondLast.x + lFraction * lPeriod;
    // Slot times jump where the ring wraps, so each array needs a shift of its own. The first must
    // end one second-array length before the edge: 300 vertices at a period of 0.01 put its end 3
    // s to the left.
    lShift1 = lRight - static_cast<float>(lRanges.mSecondCount) * lPeriod - rFirstLast.x + lFraction * lPeriod;
  }
  // Samples are marked as points in a second pass when they lie more than four pixels apart, for
  // example 200 samples on 1000 pixels.
  const bool lPoints = lWidth > 4 * static_cast<long long>(lVisible);
  for (int lPass = 0; lPass < (lPoints ? 2 : 1); ++lPass) {
    const GLenum lMode = lPass == 0 ? GL_LINE_STRIP : GL_POINTS;
    if (lPass == 1) glPointSize(3.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(lShift1, 0.0f, 0.0f);
    glVertexPointer(2, GL_FLOAT, 0, lRanges.mFirstStart);
    glDrawArrays(lMode, 0, static_cast<GLsizei>(lRanges.mFirstCount));
    glPopMatrix();
    if (lTwo) {
      glPushMatrix();
      glTranslatef(lShift2, 0.0f, 0.0f);
      glVertexPointer(2, GL_FLOAT, 0, lRanges.mSecondStart);
      glDrawArrays(lMode, 0, static_cast<GLsizei>(lRanges.mSecondCount));
      if (lPass == 0) {
        // Closes the gap between the two arrays. The matrix holds lShift2 here, so the end of the
        // first array is given as x + lShift1 - lShift2 and lands at x + lShift1 after the
        // translation.
        glBegin(GL_LINES);
        glVertex2f(rFirstLast.x + lShift1 - lShift2, rFirstLast.y);
        glVertex2f(lRanges.mSecondStart[0].x, lRanges.mSecondStart[0].y);
        glEnd();
      }
      glPopMatrix();
    }
    if (lPass == 1) glPointSize(1.0f);
  }
  if (lStippled) glDisable(GL_LINE_STIPPLE);
}

std::wstring Oscilloscope::statisticsHeader() {
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  if (!lModel || !lModel->getSelection()) return std::wstring();
  return kvo::toWString(lModel->getSelectionSampleCount()) + _(" samples     ").ToStdWstring() +
         lModel->getSelection()->getDuration().toString(2);
}

std::vector<std::wstring> Oscilloscope::statisticsLines(std::vector<kvo::Color>* pColors) {
  std::vector<std::wstring> lLines;
  for (const std::vector<std::wstring>& rFields : statisticsFields(pColors)) {
    std::wstring lLine;
    for (const std::wstring& rField : rFields) lLine += rField;
    lLines.push_back(lLine);
  }
  return lLines;
}

// Fills lines greedily and breaks only between fields, so a field wider than pWidth stands whole
// on a line of its own. pTrackOfLine is appended to, one entry a line: a first track on two lines
// and a second on one give 0, 0, 1. drawSelection finds the colours through it.
std::vector<std::wstring> Oscilloscope::wrapStatistics(const std::vector<std::vector<std::wstring>>& pFields,
                                                       double pWidth, std::vector<std::size_t>* pTrackOfLine) {
  std::vector<std::wstring> lLines;
  for (std::size_t lTrack = 0; lTrack < pFields.size(); ++lTrack) {
    std::wstring lLine;
    for (const std::wstring& rField : pFields[lTrack]) {
      if (!lLine.empty() && mTextDrawer.getTextBBox(lLine + rField).getWidth() > pWidth) {
        lLines.push_back(lLine);
        if (pTrackOfLine) pTrackOfLine->push_back(lTrack);
        // A field that opens a line loses its leading space.
        const std::size_t lStart = rField.find_first_not_of(L' ');
        lLine = lStart == std::wstring::npos ? rField : rField.substr(lStart);
      } else {
        lLine += rField;
      }
    }
    lLines.push_back(lLine);
    if (pTrackOfLine) pTrackOfLine->push_back(lTrack);
  }
  return lLines;
}

// Collects one row of text fields for each visible track that has samples at the selection's
// start. Colours are appended after the same tests as the rows, so both have the same indices.
std::vector<std::vector<std::wstring>> Oscilloscope::statisticsFields(std::vector<kvo::Color>* pColors) {
  std::vector<std::vector<std::wstring>> lLines;
  const boost::shared_ptr<OscilloscopeModel> lModel = ObserverBase<OscilloscopeModel>::getModel();
  if (!lModel || !lModel->getTracks()) return lLines;
  const unsigned int lStart = lModel->getStartSelection();
  const unsigned int lEnd = lModel->getEndSelection();
  // UINT_MAX marks an end of the selection that is not set; it must be caught before it is used as
  // an index.
  if (lStart == UINT_MAX || lEnd == UINT_MAX || lEnd < lStart) return lLines;
  for (const TrackPtr& rTrack : lModel->getTracks()->getTracks()) {
    if (!rTrack->isVisible()) continue;
    const boost::shared_ptr<CircularBuffer<float>> lSamples = rTrack->getSamples();
    // Only the track's own samples are read.
    if (!lSamples || lStart >= lSamples->size()) continue;
    const unsigned int lLast = std::min<unsigned int>(lEnd, static_cast<unsigned int>(lSamples->size() - 1));
    float lSum = 0.0f;
    // Starting from the opposite extremes lets the first sample replace both.
    float lMinimum = kvo::Math<float>::highest();
    float lMaximum = kvo::Math<float>::lowest();
    for (unsigned int i = lStart; i <= lLast; ++i) {
      const float lValue = (*lSamples)[i];
      lSum += lValue;
      lMinimum = std::min(lMinimum, lValue);
      lMaximum = std::max(lMaximum, lValue);
    }
    // Both ends belong to the selection: 10 to 19 are 10 samples.
    const float lAverage = lSum / static_cast<float>(lLast - lStart + 1);
    std::vector<std::wstring> lLine = {
        translateTrackName(rTrack->getId()) + L"[" + rTrack->getMeasureUnit() + _("] avrg:").ToStdWstring() +
            kvo::scientificDisplay(lAverage, 3, -3, 3),
        _(" min:").ToStdWstring() + kvo::scientificDisplay(lMinimum, 3, -3, 3),
        _(" max:").ToStdWstring() + kvo::scientificDisplay(lMaximum, 3, -3, 3)};
    // Ids that begin with the 12 characters of RMS Velocity get no peak-to-peak field: RMS
    // Velocity X has three fields, Module XY four.
    if (rTrack->getId().compare(0, 12, L"RMS Velocity") != 0 || rTrack->getId().size() < 12)
      lLine.push_back(_(" pk-pk:").ToStdWstring() + kvo::scientificDisplay(std::fabs(lMaximum - lMinimum), 3, -3, 3));
    lLines.push_back(lLine);
    if (pColors) pColors->push_back(rTrack->getDrawColor());
  }
  return lLines;
}

// Expects a model and the data projection, both provided by render. Shapes are given in data units
// and text in pixels, and mPixelUnitConverter links the two.
void Oscilloscope::drawSelection() {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mModel->getSelection(this);
  if (!lSelection) return;
  const float t0 = static_cast<float>(lSelection->getStartTime());
  const float t1 = static_cast<float>(lSelection->getEndTime());
  const float lBottom = mViewport.mMin.y;
  const float lTop = mViewport.mMax.y;

  // Without blending GL would ignore the alpha of 0.3 and the band would cover the traces already
  // drawn.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.79f, 0.79f, 0.79f, 0.3f);
  glBegin(GL_QUADS);
  glVertex2f(t0, lBottom);
  glVertex2f(t0, lTop);
  glVertex2f(t1, lTop);
  glVertex2f(t1, lBottom);
  glEnd();
  glDisable(GL_BLEND);

  color4(mGlobalSetting->getBackgroundColor().getContrastColor());
  glBegin(GL_LINES);
  glVertex2f(t0, lBottom);
  glVertex2f(t0, lTop);
  glVertex2f(t1, lBottom);
  glVertex2f(t1, lTop);
  glEnd();

  // Pixel distances are turned into data units, so the arrow stays 10 pixels below the top edge
  // with 5-pixel heads at any zoom.
  const float lD10 = mPixelUnitConverter.pixelsToUnitsY(10);
  const float lArrowY = lTop - lD10;
  const kvo::Vector2<float> lHead = mPixelUnitConverter.pixelsToUnits(kvo::Vector2<unsigned int>(5, 5));
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_LINES);
  glVertex2f(t0, lArrowY);
  glVertex2f(t1, lArrowY);
  glVertex2f(t1, lArrowY);
  glVertex2f(t1 - lHead.x, lArrowY + lHead.y);
  glVertex2f(t1, lArrowY);
  glVertex2f(t1 - lHead.x, lArrowY - lHead.y);
  glVertex2f(t0, lArrowY);
  glVertex2f(t0 + lHead.x, lArrowY + lHead.y);
  glVertex2f(t0, lArrowY);
  glVertex2f(t0 + lHead.x, lArrowY - lHead.y);
  glEnd();

  std::vector<kvo::Color> lColors;
  // A track's fields take more lines in a view narrower than the whole line.
  std::vector<std::size_t> lTrackOfLine;
  const double lRoom = static_cast<double>(mPixelUnitConverter.mPixelSize.x) - 2.0 * 6.0;
  const std::vector<std::wstring> lLines = wrapStatistics(statisticsFields(&lColors), lRoom, &lTrackOfLine);
  double lWidest = 0.0;
  for (const std::wstring& rLine : lLines) lWidest = std::max(lWidest, mTextDrawer.getTextBBox(rLine).getWidth());
  const std::wstring lHeader = statisticsHeader();
  const double lHeaderWidth = mTextDrawer.getTextBBox(lHeader).getWidth();
  // The box's half width: the widest line or the header, and a margin.
  const unsigned int lBoxHalfPixels = static_cast<unsigned int>(std::max({lWidest, lHeaderWidth, 0.0}) / 2.0 + 6.0);
  const float lBoxHalf = mPixelUnitConverter.pixelsToUnitsX(lBoxHalfPixels);
  const float a = std::max(t0, mViewport.mMin.x);
  const float b = std::min(t1, mViewport.mMax.x);
  // Centred on the visible part of the selection, the whole box inside the
  // view (its left part when the view is narrower than the box).
  float lCentre = (a + b) / 2.0f;
  // The order matters: the left limit is applied last and wins when both cannot be met.
  lCentre = std::min(lCentre, mViewport.mMax.x - lBoxHalf);
  lCentre = std::max(lCentre, mViewport.mMin.x + lBoxHalf);
  // The box around the header's anchor, in pixels: 16 above it, a 15-pixel
  // row a line and 6 below it.
  const float lY = lTop - 2.0f * lD10;
  const int lAbove = 16;
  // Three lines make 15 * 3 + 6 = 51 pixels below the anchor.
  const int lBelow = 15 * static_cast<int>(lLines.size()) + 6;
  const kvo::Vector2<int> lPosition = mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(lCentre, lY));
  if (!PixelUnitConverter<int, float>::isPlaceable(lPosition)) return;
  // Pixel coordinates of the box for this frame. They count only while mStatisticsShown is true,
  // and the early return above leaves that flag as render reset it.
  mStatisticsBox = kvo::Box3<double>(lPosition.x - static_cast<double>(lBoxHalfPixels), lPosition.y - lBelow, 0.0,
                                     lPosition.x + static_cast<double>(lBoxHalfPixels), lPosition.y + lAbove, 0.0);
  mStatisticsShown = true;
  // A dark box behind the statistics keeps them readable over busy traces.
  {
    const float lBoxTop = lY + mPixelUnitConverter.pixelsToUnitsY(lAbove);
    const float lBoxBottom = lY - mPixelUnitConverter.pixelsToUnitsY(static_cast<unsigned int>(lBelow));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
    glBegin(GL_QUADS);
    glVertex2f(lCentre - lBoxHalf, lBoxBottom);
    glVertex2f(lCentre - lBoxHalf, lBoxTop);
    glVertex2f(lCentre + lBoxHalf, lBoxTop);
    glVertex2f(lCentre + lBoxHalf, lBoxBottom);
    glEnd();
    glDisable(GL_BLEND);
  }
  mTextDrawer.beginTextMode();
  mTextDrawer.writeTextWithShadow(lPosition.x, lPosition.y, lHeader, GLTextDrawer::CENTER,
                                  GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
  for (std::size_t k = 0; k < lLines.size(); ++k) {
    // A wrapped track has several lines, so the colour is found through lTrackOfLine and not by
    // the line number.
    mTextDrawer.setTextColor(lColors[lTrackOfLine[k]]);
    mTextDrawer.writeTextWithShadow(lPosition.x, lPosition.y - 15 * static_cast<int>(k + 1), lLines[k],
                                    GLTextDrawer::CENTER, 0);
  }
  mTextDrawer.endTextMode();
}

void Oscilloscope::drawLevelLines() {
  const boost::shared_ptr<std::vector<LevelLine>> lLines = mModel->getLevelLines(this);
  if (!lLines) return;
  // The reset removes any track scale or offset, so the levels are read on the value axis of the
  // grid.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const LevelLine& rLine : *lLines) {
    color4(rLine.getColor());
    const float lValue = static_cast<float>(rLine.getValue());
    glBegin(GL_LINES);
    glVertex2f(mViewport.mMin.x, lValue);
    glVertex2f(mViewport.mMax.x, lValue);
    glEnd();
  }
}

// Draws one whole frame into the back buffer and shows it with SwapBuffers at the end. The steps
// depend on each other: the viewport is settled first, drawGrid may still refine it, and the
// tracks and overlays use the result.
void Oscilloscope::render(wxDC&) {
  if (!enableGLContext()) return;
  if (mViewportChanged) {
    glViewport(0, 0, std::max(0, mPixelSize.x), std::max(0, mPixelSize.y));
    mViewportChanged = false;
  }
  if (!mGLInitialised) {
    initGL();
    mGLInitialised = true;
  }
  const kvo::Color& rBackground = mGlobalSetting->getBackgroundColor();
  glClearColor(rBackground.mRed, rBackground.mGreen, rBackground.mBlue, rBackground.mAlpha);
  glClear(GL_COLOR_BUFFER_BIT);

  if (!mModel) mModel = ObserverBase<OscilloscopeModel>::getModel();
  const boost::shared_ptr<TracksT<float>> lContainer = mModel ? mModel->getTracks() : boost::shared_ptr<TracksT<float>>();
  if (!mModel || !mSetting || !lContainer) {
    // Shows the cleared background, so a canvas without a model, a setting or tracks does not keep
    // an old picture.
    SwapBuffers();
    return;
  }
  const std::vector<TrackPtr> lTracks = lContainer->getTracks();
  dropLeftRings(lTracks);
  mSelectedTrack = lContainer->getSelectedTrack();

  mViewport = mSetting->getViewport();
  // A viewport without width or height has not been fitted yet and would give a projection of size
  // zero. The fitted one goes to the model and is read back from the setting, so the canvas draws
  // with what is stored there.
  if (mViewport.getWidth() == 0.0f || mViewport.getHeight() == 0.0f) {
    if (mSelectedTrack) mViewport = fitViewport(mSetting->getViewport(), mSelectedTrack);
    mModel->setViewport(mViewport);
    mViewport = mSetting->getViewport();
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  setDataProjection();

  // With nothing selected the first track supplies the scale of the grid; without tracks there is
  // no grid.
  const TrackPtr lGridTrack = mSelectedTrack ? mSelectedTrack : (lTracks.empty() ? TrackPtr() : lTracks.front());
  if (lGridTrack) drawGrid(lGridTrack);

  const double lReferenceScale = mSelectedTrack ? static_cast<double>(mSelectedTrack->getYScale()) : 1.0;
  for (const TrackPtr& rTrack : lTracks) {
    // The selected track is left for last so that it lies on top of the others.
    if (rTrack == mSelectedTrack) continue;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const double lScale = static_cast<double>(rTrack->getYScale());
    // Brings a track to the selected track's axis. With 2 units a cell for the selected track and
    // 10 for this one the factor is 0.2, so a value of 10 is drawn at 2, one cell high, as on its
    // own scale.
    glScaled(1.0, lScale != 0.0 ? lReferenceScale / lScale : 1.0, 1.0);
    // Given after the scale, so it acts on the vertices first and the offset is in the track's own
    // units.
    glTranslatef(0.0f, rTrack->getYOffset(), 0.0f);
    drawTrack(rTrack);
    glPopMatrix();
  }
  if (mSelectedTrack) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, mSelectedTrack->getYOffset(), 0.0f);
    drawTrack(mSelectedTrack);
    glPopMatrix();
  }

  if (mHasFocus) {
    // The frame is drawn in pixels. Both matrices are saved and restored, because the selection
    // and the level lines that follow need the data projection again.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const float w = static_cast<float>(std::max(1, mPixelSize.x));
    const float h = static_cast<float>(std::max(1, mPixelSize.y));
    kvo::safeGLOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, sGridStipple);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Pixel centres, so the frame covers the outermost rows and columns.
    const float lFrame[] = {0.5f, 0.5f, 0.5f, h - 0.5f, w - 0.5f, h - 0.5f, w - 0.5f, 0.5f};
    glVertexPointer(2, GL_FLOAT, 0, lFrame);
    glDrawArrays(GL_LINE_LOOP, 0, 4);
    glDisable(GL_LINE_STIPPLE);
    // The matrix mode is still GL_MODELVIEW here, so this pop undoes the second push; the
    // projection follows after the switch.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
  }

  // Reset in each frame and set again by drawSelection only when it really draws the box.
  mStatisticsShown = false;
  if (mModel->validateSelection()) drawSelection();
  // The tool draws over the selection and must do so before the buffers are swapped.
  if (mTool) mTool->draw();
  drawLevelLines();
  SwapBuffers();
}
