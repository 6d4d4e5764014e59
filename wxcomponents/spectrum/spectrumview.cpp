#include "wxcomponents/spectrum/spectrumview.h"

#include "wxcomponents/canvas/canvascommands.h"
#include "wxcomponents/spectrum/columnextremes.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/canvas/toolcontainer.h"
#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/spectrumlabels.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <limits>

wxBEGIN_EVENT_TABLE(SpectrumView, GLCanvas)
  EVT_SIZE(SpectrumView::onSize)
  EVT_PAINT(SpectrumView::onPaint)
  EVT_MENU(SpectrumView::ID_EXPORT_TEXT, SpectrumView::onExportToTextFile)
  EVT_MENU(SpectrumView::ID_EXPORT_SPREADSHEET, SpectrumView::onExportToSpreadsheet)
  EVT_MENU(SpectrumView::ID_REMOVE_PEAK_RANGE, SpectrumView::onRemovePeakRange)
  EVT_MENU(SpectrumView::ID_SAVE_IMAGE, SpectrumView::onSaveImage)
  EVT_MENU(SpectrumView::ID_PRINT, SpectrumView::onPrint)
  EVT_SET_FOCUS(SpectrumView::onFocus)
  EVT_KILL_FOCUS(SpectrumView::onFocus)
wxEND_EVENT_TABLE()

std::uint32_t SpectrumView::sViewCounter = 0;

namespace {

const unsigned short sGridStipple = 0xAAAA;
const unsigned int sMargin = 20;

void color4(const kvo::Color& pColor) { glColor4f(pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha); }

const int sHighest = std::numeric_limits<int>::max();
const double sPeakLabelGap = 3.0;  // pixels at least between the label blocks of two peaks

// The vertices of a curve from its extremes per pixel column, each at the
// column's centre: a line runs through both extremes in the order the bins
// reach them; a bar rises from pYMin to the column's highest bin and back,
// and a column whose bins all lie below pYMin has none.
void appendColumnVertices(const std::vector<kvo::ColumnExtremes>& pColumns, float pOrigin, float pColumnWidth,
                          bool pBar, float pYMin, std::vector<kvo::Vector2<float>>& rVertices) {
  rVertices.reserve(3 * pColumns.size());
  for (const kvo::ColumnExtremes& c : pColumns) {
    const float x = pOrigin + (static_cast<float>(c.mColumn) + 0.5f) * pColumnWidth;
    if (pBar) {
      if (c.mMax < pYMin) continue;
      rVertices.emplace_back(x, pYMin);
      rVertices.emplace_back(x, c.mMax);
      rVertices.emplace_back(x, pYMin);
    } else {
      rVertices.emplace_back(x, c.first());
      if (c.mMax != c.mMin) rVertices.emplace_back(x, c.second());
    }
  }
}

}  // namespace

SpectrumView::SpectrumView(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                           long pStyle, const wxString& pName)
    : GLCanvas(pParent, pId, nullptr, pPosition, pSize, pStyle | wxFULL_REPAINT_ON_RESIZE, pName),
      mTextDrawer(this),
      mClientSize(0, 0),
      mGLInitialized(false),
      mSizeChanged(false),
      mContextMenu(new wxMenu),
      mModelFetched(false),
      mDecibelMapping{0.0f, 1.0f, 1.0f, 0.0f},
      mHasFocus(false),
      mRebuildCount(0),
      mUnitFactor(1.0f) {
  mContextMenu->Append(ID_EXPORT_TEXT, _("&Export to text file..."));
  mContextMenu->Append(ID_EXPORT_SPREADSHEET, _("&Export to spreadsheet..."));
  mContextMenu->Append(ID_SAVE_IMAGE, _("&Save spectrum image to file..."));
  mContextMenu->Append(ID_PRINT, _("&Print spectrum image..."));
  mContextMenu->AppendSeparator();
  mContextMenu->Append(ID_REMOVE_PEAK_RANGE, _("&Remove peak range"));
  setId(L"SpectrumView" + kvo::toWString(sViewCounter++));
  mXRuler.setMinimumTickSpacing(60);
  mYRuler.setMinimumTickSpacing(50);
  PushEventHandler(new ToolContainer<SpectrumView>(this));
  mActiveTool.reset(new SpectrumViewSelectionTool(this));
  spectrumNamesAndLabels(mAxisNameKeys, mAxisNames);
}

SpectrumView::~SpectrumView() {
  PopEventHandler(true);
  // The font's textures belong to this canvas's context.
  if (getGLContext()) enableGLContext();
  delete mContextMenu;
}

void SpectrumView::fetchModel(bool pOnlyOnce) {
  if (pOnlyOnce && mModelFetched) return;
  mModel = getModel();
  if (mModel) {
    mSetting = mModel->getSetting();
    mModelFetched = true;
  }
}

bool SpectrumView::observe(IObservable*, const ObserverFlags&) {
  fetchModel(false);
  if (!mModel) return true;
  bool lChanged = false;
  if (mModel->isSpectrumsNew(this)) {
    const boost::shared_ptr<Spectrums> lSpectrums = mModel->getSpectrums(this);
    const SpectrumPtr lSelected = lSpectrums ? lSpectrums->getSelectedSpectrum() : SpectrumPtr();
    const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
        lSelected ? lSelected->getSensorDeviceWrapper() : boost::shared_ptr<SensorDeviceWrapper>();
    const boost::shared_ptr<SpectrumViewSetting> lSetting = mModel->getSetting();
    if (lWrapper && lWrapper->getSensorDevice() && lSetting) {
      const kvo::Range<float>& rDevice = lWrapper->getSensorDevice()->getFrequencyRange();
      kvo::Range<float> lRange(rDevice.mMin, rDevice.mMax);
      const kvo::Range<float>& rOld = lSetting->getPeakRange();
      if (!rOld.isInvalidated()) {
        lRange.setMin(rOld.mMin);
        lRange.setMax(rOld.mMax);
      }
      lSetting->setPeakRange(lRange);
      // Re-enters observe with the spectra already seen.
      mModel->markAsNew(lSetting.get(), true, nullptr);
      lChanged = true;
    }
  }
  if (mModel->isSettingNew(this)) {
    mSetting = mModel->getSetting(this);
  } else if (!lChanged) {
    return true;
  }
  Refresh(false);
  return true;
}

wxString SpectrumView::translateName(const std::wstring& pName) const {
  for (std::size_t i = 0; i < mAxisNameKeys.size() && i < mAxisNames.size(); ++i)
    if (mAxisNameKeys[i] == pName) return mAxisNames[i];
  return wxString();
}

// ------------------------------------------------------------------ scales

float SpectrumView::toDecibel(float pValue, float pReference) {
  const float lValue = pValue > 0.0f ? pValue : std::numeric_limits<float>::epsilon();
  return 20.0f * std::log10(lValue / pReference);
}

float SpectrumView::toYScale(float pValue) const {
  if (mYScaleType == kvo::YScaleType::sLinear || !mSetting) return pValue;
  return toDecibel(pValue, mSetting->getDbReferenceLevel());
}

float SpectrumView::mapDecibelToView(float pDecibel) const {
  if (mYScaleType != kvo::YScaleType::sLogarithmic) return pDecibel;
  return (pDecibel - mDecibelMapping[0]) / (mDecibelMapping[1] - mDecibelMapping[0]) * mDecibelMapping[2] +
         mDecibelMapping[3];
}

float SpectrumView::toXUnit(float pHz) const {
  if (mSetting && mSetting->getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sRPM)
    return kvo::Math<float>::roundToDecimals(pHz * 60.0f, 0);
  return pHz;
}

void SpectrumView::convertToTargetUnit(float& rValue) const {
  rValue = kvo::convertUnit(rValue, wxString(mMeasureUnit), wxString(mTargetMeasureUnit));
}

void SpectrumView::updateYScale() {
  if (!mSetting) return;
  mYScaleType = mSetting->getYScaleType();
  if (mYScaleType == kvo::YScaleType::sLogarithmic) {
    const float lRef = mSetting->getDbReferenceLevel();
    mDecibelMapping[0] = toDecibel(mSetting->getYMin(), lRef);
    mDecibelMapping[1] = toDecibel(mSetting->getYMax(), lRef);
    mDecibelMapping[2] = mSetting->getYMax() - mSetting->getYMin();
    mDecibelMapping[3] = mSetting->getYMin();
  }
}

kvo::Box2<float>& SpectrumView::computeViewBox() {
  if (mSetting)
    mViewBox = kvo::Box2<float>(static_cast<float>(mSetting->getRangeHzMin()), mSetting->getYMin(),
                                static_cast<float>(mSetting->getRangeHzMax()), mSetting->getYMax());
  else
    mViewBox = kvo::Box2<float>(0.0f, 0.0f, 2500.0f, 5.0f);
  mPixelUnitConverter.setViewport(mViewBox);
  const float lDx = mPixelUnitConverter.pixelsToUnitsX(sMargin);
  const float lDy = mPixelUnitConverter.pixelsToUnitsY(sMargin);
  mViewBox.mMin.x -= lDx;
  mViewBox.mMin.y -= lDy;
  mViewBox.mMax.x += lDx;
  mViewBox.mMax.y += lDy;
  mPixelUnitConverter.setViewport(mViewBox);
  return mViewBox;
}

// ---------------------------------------------------------------- handlers

void SpectrumView::onSize(wxSizeEvent&) {
  mClientSize = GetClientSize();
  const unsigned int w = static_cast<unsigned int>(std::max(0, mClientSize.x));
  const unsigned int h = static_cast<unsigned int>(std::max(0, mClientSize.y));
  mXRuler.setLength(w);
  mYRuler.setLength(h);
  mPixelUnitConverter.setPixelSize(kvo::Vector2<unsigned int>(w, h));
  mSizeChanged = true;
}

void SpectrumView::onPaint(wxPaintEvent&) {
  wxPaintDC lDC(this);
  render(lDC);
}

void SpectrumView::onFocus(wxFocusEvent& rEvent) {
  mHasFocus = rEvent.GetEventType() == wxEVT_SET_FOCUS;
  Refresh(false);
}

void SpectrumView::onRemovePeakRange(wxCommandEvent& rEvent) {
  if (SpectrumViewSelectionTool* lTool = dynamic_cast<SpectrumViewSelectionTool*>(mActiveTool.get()))
    lTool->mSelecting = true;
  rEvent.Skip(false);
  if (!mModel || !mSetting) return;
  mSetting->setPeakRangeActive(false);
  mModel->markAsNew(mSetting.get(), true, nullptr);
}

void SpectrumView::onPrint(wxCommandEvent& rEvent) {
  const bool lSetUp = kvo::setUpCanvasPage(this);
  rEvent.Skip(!lSetUp);
  if (lSetUp) kvo::printCanvas(this, wxT("Spectrum"));
}

void SpectrumView::onSaveImage(wxCommandEvent&) {
  const wxSize lSize = GetClientSize();
  unsigned char* lPixels = enableGLContext() ? grabImage(GL_RGB) : nullptr;
  if (!lPixels) {
    kvo::userDialogs().messageBox(_("Cannot get a screenshot of the spectrum."), wxT("Error"), wxOK | wxICON_ERROR,
                                  nullptr);
    return;
  }
  kvo::saveCanvasImage(wxImage(lSize.x, lSize.y, lPixels).Mirror(false));  // the image takes the buffer
}

// --------------------------------------------------------------- rendering

void SpectrumView::initGL() {
  if (!enableGLContext()) return;
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  mTextDrawer.loadFont(kvo::dataFilePath(L"LiberationSans-Regular.ttf"));
  mTextDrawer.setPointSize(12);
  glEnableClientState(GL_VERTEX_ARRAY);
}

void SpectrumView::dropLeftCaches() {
  for (auto lIt = mDrawCaches.begin(); lIt != mDrawCaches.end();) {
    if (lIt->first.expired())
      lIt = mDrawCaches.erase(lIt);
    else
      ++lIt;
  }
}

void SpectrumView::writeText(int pX, int pY, const std::wstring& pText, GLTextDrawer::AlignmentMode pMode, int pFit) {
  mTextDrawer.writeTextWithShadow(pX, pY, pText, pMode, pFit);
  mDrawnTexts.push_back(pText);
}

void SpectrumView::render(wxDC&) {
  if (!enableGLContext()) return;
  if (!mGLInitialized) {
    initGL();
    mGLInitialized = true;
  }
  if (mSizeChanged) {
    const int w = std::max(0, mClientSize.x);
    const int h = std::max(0, mClientSize.y);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    kvo::safeGLOrtho(0, w == 0 ? 1 : w, 0, h == 0 ? 1 : h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mSizeChanged = false;
  }
  fetchModel(true);
  updateYScale();
  mDrawnTexts.clear();
  mPendingPeakLabels.clear();
  mPeakLabelObstacles.clear();
  const kvo::Color& rBackground = GlobalSetting::get()->getBackgroundColor();
  glClearColor(rBackground.mRed, rBackground.mGreen, rBackground.mBlue, rBackground.mAlpha);
  glClear(GL_COLOR_BUFFER_BIT);
  dropLeftCaches();
  if (!getModel()) {
    SwapBuffers();
    return;
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  computeViewBox();
  kvo::safeGLOrtho(mViewBox.mMin.x, mViewBox.mMax.x, mViewBox.mMin.y, mViewBox.mMax.y, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  mOverallLabelOffset = kvo::Vector2<float>(0.0f, 0.0f);
  const boost::shared_ptr<Spectrums> lContainer = mModel->getSpectrums();
  const SpectrumPtr lSelected = lContainer ? lContainer->getSelectedSpectrum() : SpectrumPtr();
  if (lSelected && lSelected->getResultSink() && lSelected->getResultSink()->size() > 0) {
    const Spectrum::Result& rNewest = (*lSelected->getResultSink())[lSelected->getResultSink()->size() - 1];
    if (rNewest.FFTComputer)
      mBag.set<double>(L"resolution", static_cast<double>(rNewest.FFTComputer->getFrequencyResolution()));
  }
  drawPeakRange();
  drawAxes();
  if (lContainer) {
    std::vector<SpectrumPtr> lSpectrums = lContainer->getSpectrums();
    for (SpectrumPtr& rSpectrum : lSpectrums)
      if (rSpectrum != lSelected) drawSpectrum(rSpectrum);
    if (lSelected) {
      SpectrumPtr lTop = lSelected;
      drawSpectrum(lTop);
    }
    drawPeakLabels();
    if (!lSpectrums.empty() && mSetting && mSetting->isShowOverall()) drawOverallLabels(lSpectrums);
  }
  if (mHasFocus) drawFocusFrame();
  if (mActiveTool) mActiveTool->draw();
  SwapBuffers();
}

void SpectrumView::rebuild(SpectrumDrawCache& rCache, float pHalf) {
  ++mRebuildCount;
  rCache.mPeakIndex = 0xFFFFFFFFu;
  rCache.mVertices.clear();
  const std::vector<FFT<float>::FrequencyEntry>& rBins = rCache.mResult.Frequencies;
  const std::size_t n = rBins.size();
  // One look-up of the unit conversion per rebuild.
  mUnitFactor = kvo::convertUnit(1.0f, wxString(mMeasureUnit), wxString(mTargetMeasureUnit));
  const bool lLinear = rCache.mYScaleType == kvo::YScaleType::sLinear;
  // Bins are mapped as they are visited: a spectrum of 2^18 bins needs no
  // copies of its points.
  auto lValue = [&](std::size_t i) {
    float v = rBins[i].Magnitude * mUnitFactor;
    if (!lLinear) v = mapDecibelToView(toDecibel(v, rCache.mReferenceLevel));
    return v;
  };
  const bool lBar = rCache.mDrawMode == kvo::SpectrumDrawModeType::sBar;
  const bool lLine = rCache.mDrawMode == kvo::SpectrumDrawModeType::sLine;
  std::size_t lInBand = 0;
  for (const FFT<float>::FrequencyEntry& rBin : rBins)
    if (rBin.Frequency >= rCache.mLow && rBin.Frequency <= rCache.mHigh) ++lInBand;
  rCache.mReduced = (lBar || lLine) && rCache.mColumns > 0 && lInBand > static_cast<std::size_t>(rCache.mColumns);
  const float lColumnWidth = mPixelUnitConverter.pixelsToUnitsX(1);
  std::vector<kvo::ColumnExtremes> lColumns;
  kvo::ColumnReducer lReducer(mViewBox.mMin.x, lColumnWidth, lColumns);
  if (!rCache.mReduced) rCache.mVertices.reserve(lBar ? 4 * n : 3 * n);
  float lPeakValue = 0.0f;
  // The lowest lines an integrating transform zeroes hold no signal: no peak.
  const FFT<float>* lEngine = rCache.mResult.FFTComputer.get();
  const std::size_t lZeroed =
      lEngine && lEngine->getIntegrationNumber() > 0 ? lEngine->getLowFrequencyRowsZeroed() : 0u;
  for (std::size_t i = 0; i < n; ++i) {
    const float f = rBins[i].Frequency;
    if (f < rCache.mLow || f > rCache.mHigh) continue;
    const float v = lValue(i);
    const bool lCandidate = i >= lZeroed && (rCache.mPeakRangeActive ? (!rCache.mPeakRange.isInvalidated() &&
                                                                        rCache.mPeakRange.contain(f, 0.0f))
                                                                     : i > 1);
    if (lCandidate && (rCache.mPeakIndex == 0xFFFFFFFFu || v > lPeakValue)) {
      rCache.mPeakIndex = static_cast<unsigned int>(i);
      lPeakValue = v;
    }
    if (rCache.mReduced) {
      lReducer.add(f, v);
    } else if (lBar) {
      if (v < rCache.mYMin) continue;
      const float lLeft = i == 0 ? f : f - pHalf;
      const float lRight = f + pHalf;
      rCache.mVertices.emplace_back(lLeft, rCache.mYMin);
      rCache.mVertices.emplace_back(lLeft, v);
      rCache.mVertices.emplace_back(lRight, v);
      rCache.mVertices.emplace_back(lRight, rCache.mYMin);
    } else if (lLine && n > 1) {
      auto lMid = [&](std::size_t a) {
        return kvo::Vector2<float>((rBins[a].Frequency + rBins[a + 1].Frequency) * 0.5f,
                                   (lValue(a) + lValue(a + 1)) * 0.5f);
      };
      if (i > 0) rCache.mVertices.push_back(lMid(i - 1));
      rCache.mVertices.emplace_back(f, v);
      if (i + 1 < n) rCache.mVertices.push_back(lMid(i));
    }
  }
  if (rCache.mReduced) {
    lReducer.finish();
    appendColumnVertices(lColumns, mViewBox.mMin.x, lColumnWidth, lBar, rCache.mYMin, rCache.mVertices);
  }
}

void SpectrumView::drawSpectrum(SpectrumPtr& rSpectrum) {
  if (!rSpectrum || !rSpectrum->Visible || !mSetting) return;
  const boost::shared_ptr<Spectrum::ResultBuffer> lSink = rSpectrum->getResultSink();
  if (!lSink || lSink->size() == 0) return;
  const Spectrum::Result& rNewest = (*lSink)[lSink->size() - 1];
  const double lResolution = mBag.get<double>(L"resolution", 0.0);
  const float lHalf = static_cast<float>(lResolution * 0.5);
  KVO_ASSERT((rSpectrum->DrawMode == kvo::SpectrumDrawModeType::sBar) ||
                 (rSpectrum->DrawMode == kvo::SpectrumDrawModeType::sLine),
             "BUG: SpectrumDrawModeType invalid!");
  SpectrumDrawCache& rCache = mDrawCaches[boost::weak_ptr<Spectrum>(rSpectrum)];
  mMeasureUnit = rSpectrum->MeasureUnit;
  mTargetMeasureUnit = rSpectrum->getTargetMeasureUnit();
  const float lLow = static_cast<float>(mSetting->getRangeHzMin() - lHalf);
  const float lHigh = static_cast<float>(mSetting->getRangeHzMax() + lHalf);
  bool lChanged = false;
  auto lUpdate = [&lChanged](auto& rField, const auto& pValue) {
    if (!(rField == pValue)) {
      rField = pValue;
      lChanged = true;
    }
  };
  lUpdate(rCache.mTargetUnit, mTargetMeasureUnit);
  lUpdate(rCache.mMeasureUnit, mMeasureUnit);
  lUpdate(rCache.mYScaleType, mSetting->getYScaleType());
  lUpdate(rCache.mReferenceLevel, mSetting->getDbReferenceLevel());
  lUpdate(rCache.mDrawMode, rSpectrum->DrawMode);
  lUpdate(rCache.mLow, lLow);
  lUpdate(rCache.mHigh, lHigh);
  lUpdate(rCache.mYMin, mSetting->getYMin());
  lUpdate(rCache.mDrawColor, rSpectrum->DrawColor);
  if (rCache.mDrawColor.mName != rSpectrum->DrawColor.mName) rCache.mDrawColor = rSpectrum->DrawColor;
  // Sinks only append: another newest item shows by the count (a buffer
  // resized gets new storage).
  const void* lStorage = lSink->getStorage();
  const std::uint32_t lCount = lSink->getCollectedItemCounter();
  if (rCache.mSourceStorage != lStorage || rCache.mSourceCount != lCount) {
    rCache.mSourceStorage = lStorage;
    rCache.mSourceCount = lCount;
    if (rCache.mResult.Frequencies.size() != rNewest.Frequencies.size() || rCache.mResult != rNewest) {
      rCache.mResult = rNewest;
      lChanged = true;
    }
  }
  lUpdate(rCache.mPeakRangeActive, mSetting->isPeakRangeActive());
  lUpdate(rCache.mPeakRange, mSetting->getPeakRange());
  // Bars stand on YMin; the logarithmic mapping also depends on YMax.
  lUpdate(rCache.mYMax, mSetting->getYMax());
  // The pixel columns of a reduced curve follow the width.
  lUpdate(rCache.mColumns, mClientSize.x);
  if (lChanged) rebuild(rCache, lHalf);

  color4(rSpectrum->DrawColor);
  if (!rCache.mVertices.empty() && (rCache.mDrawMode == kvo::SpectrumDrawModeType::sLine ||
                                    rCache.mDrawMode == kvo::SpectrumDrawModeType::sBar)) {
    glVertexPointer(2, GL_FLOAT, 0, &rCache.mVertices[0].x);
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(rCache.mVertices.size()));
  }
  if (rSpectrum->isPeakMarkerShown() && rCache.mPeakIndex != 0xFFFFFFFFu)
    drawPeak(Peak(rCache.mPeakIndex, rSpectrum->DrawColor, L"", false), rSpectrum, rNewest);
  const std::vector<Peak> lPeaks = rSpectrum->Peaks;
  for (const Peak& rPeak : lPeaks) drawPeak(rPeak, rSpectrum, rNewest);
  drawThresholds(rSpectrum);
}

void SpectrumView::drawThresholds(SpectrumPtr& rSpectrum) {
  const std::vector<kvo::Threshold> lThresholds = rSpectrum->getThresholds();
  if (lThresholds.empty() || !mSetting) return;
  for (const kvo::Threshold& rThreshold : lThresholds) {
    float y = rThreshold.mLimit;
    if (mYScaleType == kvo::YScaleType::sLogarithmic)
      y = mapDecibelToView(toDecibel(y, mSetting->getDbReferenceLevel()));
    const kvo::Color lColor = kvo::thresholdColor(rThreshold.mType);
    glLineWidth(3.0f);
    glColor3f(lColor.mRed, lColor.mGreen, lColor.mBlue);
    glBegin(GL_LINES);
    glVertex2f(rThreshold.mFrequencyRange.x, y);
    glVertex2f(rThreshold.mFrequencyRange.y, y);
    glEnd();
  }
  glLineWidth(1.0f);
}

void SpectrumView::drawOverallLabels(const std::vector<SpectrumPtr>& pSpectrums) {
  mTextDrawer.beginTextMode();
  for (const SpectrumPtr& rSpectrum : pSpectrums) {
    if (!rSpectrum->Visible) continue;
    const boost::shared_ptr<Spectrum::OverallSink> lSink = rSpectrum->getOverallSinkUnit();
    if (!lSink) continue;
    const std::wstring lPrefix = _("Overall ").ToStdWstring();
    const kvo::Box3<double> lBox = mTextDrawer.getTextBBox(lPrefix);
    mTextDrawer.setTextColor(rSpectrum->DrawColor);
    mTextDrawer.setShadowColor(kvo::Color::BLACK());
    const float t = static_cast<float>(static_cast<int>(mOverallLabelOffset.y));
    const kvo::Vector2<int> lAnchor = mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(
        static_cast<float>(mSetting->getRangeHzMax()) - mPixelUnitConverter.pixelsToUnitsX(2),
        mSetting->getYMax() - mPixelUnitConverter.pixelsToUnitsY(5) -
            static_cast<float>(static_cast<double>(t) / mPixelUnitConverter.mPixelsPerUnit.y)));
    const boost::shared_ptr<Spectrum::OverallSink::Buffer> lBuffer = lSink->getBuffer();
    if (!lBuffer || lBuffer->size() == 0) continue;
    // The newest value; with the sink's capacity of one also its first.
    const float lValue = kvo::convertUnit((*lBuffer)[lBuffer->size() - 1], wxString(rSpectrum->MeasureUnit),
                                          wxString(rSpectrum->getTargetMeasureUnit()));
    const std::wstring lText = lPrefix + translateName(rSpectrum->getId()).ToStdWstring() + L": " +
                               kvo::toWString(lValue, 2u) + L" " + rSpectrum->getTargetMeasureUnit();
    writeText(lAnchor.x, lAnchor.y, lText, GLTextDrawer::RIGHT, 0);
    mOverallLabelOffset.y += static_cast<float>(lBox.getHeight()) + 4.0f;
  }
  mTextDrawer.endTextMode();
}

void SpectrumView::drawFocusFrame() {
  const int w = mClientSize.x;
  const int h = mClientSize.y;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  kvo::safeGLOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(3, sGridStipple);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_LINE_LOOP);
  glVertex2f(0.5f, 0.5f);
  glVertex2f(0.5f, h - 0.5f);
  glVertex2f(w - 0.5f, h - 0.5f);
  glVertex2f(w - 0.5f, 0.5f);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// ------------------------------------------------------- axes and markers

void SpectrumView::drawPeakRange() {
  if (!mSetting || !mSetting->isPeakRangeActive()) return;
  const kvo::Range<float>& rRange = mSetting->getPeakRange();
  if (rRange.isInvalidated()) return;
  const float r = static_cast<float>(mBag.get<double>(L"resolution", 0.0) * 0.5);
  const float x0 = std::max(0.0f, rRange.mMin - r);
  const float x1 = rRange.mMax + r;
  const kvo::Color lContrast = GlobalSetting::get()->getBackgroundColor().getContrastColor();
  color4(lContrast);
  glBegin(GL_LINES);
  glVertex2f(x0, mViewBox.mMin.y);
  glVertex2f(x0, mViewBox.mMax.y);
  glVertex2f(x1, mViewBox.mMin.y);
  glVertex2f(x1, mViewBox.mMax.y);
  glEnd();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.79f, 0.79f, 0.79f, 0.3f);
  glBegin(GL_QUADS);
  glVertex2f(x0, mViewBox.mMin.y);
  glVertex2f(x0, mViewBox.mMax.y);
  glVertex2f(x1, mViewBox.mMax.y);
  glVertex2f(x1, mViewBox.mMin.y);
  glEnd();
  glDisable(GL_BLEND);
  const boost::shared_ptr<FTTextureFont> lFont = mTextDrawer.getFont();
  if (!lFont) return;  // no row for the labels without a font
  const int lTopRow = mPixelUnitConverter.unitToPixelY(mViewBox.mMax.y);
  if (!PixelUnitConverter<int, float>::isPlaceable(lTopRow)) return;
  const int yp = lTopRow - static_cast<int>(lFont->Ascender());
  mTextDrawer.beginTextMode();
  mTextDrawer.setTextColor(lContrast);
  mTextDrawer.setOffset(0, 0, 0);
  writeText(mPixelUnitConverter.unitToPixelX(x0), yp,
            kvo::scientificDisplay(toXUnit(rRange.mMin), 3, -3, sHighest), GLTextDrawer::RIGHT,
            GLTextDrawer::FIT_HORIZONTALLY);
  writeText(mPixelUnitConverter.unitToPixelX(x1), yp,
            kvo::scientificDisplay(toXUnit(rRange.mMax), 3, -3, sHighest), GLTextDrawer::LEFT,
            GLTextDrawer::FIT_HORIZONTALLY);
  mTextDrawer.endTextMode();
}

void SpectrumView::drawAxes() {
  if (!mSetting) return;
  const float lXMin = static_cast<float>(mSetting->getRangeHzMin());
  const float lXMax = static_cast<float>(mSetting->getRangeHzMax());
  mXRuler.setRange(kvo::Vector2<float>(lXMin, lXMax));
  mXRuler.update();
  const float lRef = mSetting->getDbReferenceLevel();
  const bool lLinear = mSetting->getYScaleType() == kvo::YScaleType::sLinear;
  mYRuler.setScaleType(lLinear ? 0 : 1);
  mYRuler.setRange(lLinear ? kvo::Vector2<float>(mSetting->getYMin(), mSetting->getYMax())
                           : kvo::Vector2<float>(toDecibel(mSetting->getYMin(), lRef),
                                                 toDecibel(mSetting->getYMax(), lRef)));
  mYRuler.update();
  const SpectrumPtr lSelected = mModel ? mModel->getSelectedSpectrum() : SpectrumPtr();
  if (!lSelected) return;
  const GlobalSetting& rGlobal = *GlobalSetting::get();
  const kvo::Color lMajor = kvo::contrastColor(rGlobal.getBackgroundColor());
  const kvo::Color lMinor = kvo::contrastColorLight(rGlobal.getBackgroundColor());
  const float lTick3X = mPixelUnitConverter.pixelsToUnitsX(3);
  const float lTick3Y = mPixelUnitConverter.pixelsToUnitsY(3);
  auto lGridLine = [](const kvo::Color& pColor, float ax, float ay, float bx, float by) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, sGridStipple);
    color4(pColor);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
  };
  auto lMark = [&rGlobal](float ax, float ay, float bx, float by) {
    color4(rGlobal.getForegroundColor());
    glBegin(GL_LINES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
  };
  const float b = mViewBox.mMin.y;
  for (int lMinorPass = 0; lMinorPass < 2; ++lMinorPass) {
    const std::vector<RulerHelper::Tick>& rTicks = lMinorPass ? mXRuler.getMinorTicks() : mXRuler.getTicks();
    for (const RulerHelper::Tick& rTick : rTicks) {
      const float v = rTick.mValue;
      if (v < lXMin || v > lXMax) continue;
      lMark(v, b + lTick3Y, v, b - lTick3Y);
      if (rTick.mKind == 0) lGridLine(lMinorPass ? lMinor : lMajor, v, mViewBox.mMin.y, v, mViewBox.mMax.y);
      if (lMinorPass) continue;
      mTextDrawer.beginTextMode();
      mTextDrawer.setTextColor(lSelected->DrawColor);
      mTextDrawer.setShadowColor(kvo::Color::BLACK());
      const kvo::Vector2<int> p = mPixelUnitConverter.unitsToPixels(
          kvo::Vector2<float>(v, mSetting->getYMin() - mPixelUnitConverter.pixelsToUnitsY(10)));
      writeText(p.x, p.y, kvo::scientificDisplay(toXUnit(v), 3, -3, sHighest), GLTextDrawer::CENTER, 0);
      mTextDrawer.endTextMode();
    }
  }
  const float lYLow = toYScale(mSetting->getYMin());
  const float lYHigh = toYScale(mSetting->getYMax());
  for (int lMinorPass = 0; lMinorPass < 2; ++lMinorPass) {
    const std::vector<RulerHelper::Tick>& rTicks = lMinorPass ? mYRuler.getMinorTicks() : mYRuler.getTicks();
    for (const RulerHelper::Tick& rTick : rTicks) {
      const float v = rTick.mValue;
      if (v < lYLow || v > lYHigh) continue;
      const float y = mapDecibelToView(v);
      lMark(lTick3X, y, -lTick3X, y);
      if (rTick.mKind == 0) lGridLine(lMinorPass ? lMinor : lMajor, 0.0f, y, mViewBox.mMax.x, y);
      if (lMinorPass) continue;
      mTextDrawer.beginTextMode();
      mTextDrawer.setTextColor(lSelected->DrawColor);
      mTextDrawer.setShadowColor(kvo::Color::BLACK());
      const kvo::Vector2<int> p =
          mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(mViewBox.mMin.x + lTick3X, y));
      writeText(p.x, p.y, kvo::scientificDisplay(v, 5, -3, 4), GLTextDrawer::LEFT, 0);
      mTextDrawer.endTextMode();
    }
  }
  const kvo::Color lTitle = rGlobal.getBackgroundColor().getContrastColor();
  const kvo::Color lShadow = rGlobal.getBackgroundColor().getScaled(-0.5f);
  mTextDrawer.beginTextMode();
  mTextDrawer.setTextColor(lTitle);
  mTextDrawer.setShadowColor(lShadow);
  const kvo::Vector2<int> lTopLeft =
      mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(mViewBox.mMin.x, mViewBox.mMax.y));
  const kvo::Vector2<int> lBottomRight =
      mPixelUnitConverter.unitsToPixels(kvo::Vector2<float>(mViewBox.mMax.x, mViewBox.mMin.y));
  if (!PixelUnitConverter<int, float>::isPlaceable(lTopLeft) ||
      !PixelUnitConverter<int, float>::isPlaceable(lBottomRight)) {
    mTextDrawer.endTextMode();
    return;
  }
  const std::wstring lYTitle =
      lLinear ? lSelected->getTargetMeasureUnit()
              : _("dB (ref ").ToStdWstring() + kvo::scientificDisplay(lRef, 5, -3, sHighest) +
                    lSelected->getTargetMeasureUnit() + _(")").ToStdWstring();
  const int lTitleFit = GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY;
  writeText(lTopLeft.x + 40, lTopLeft.y - 20, lYTitle, GLTextDrawer::LEFT, lTitleFit);
  // The peaks' labels keep clear of the title.
  kvo::Box3<double> lTitleBox;
  mTextDrawer.setPosition(lTopLeft.x + 40, lTopLeft.y - 20, 0);
  if (mTextDrawer.computePlacement(lYTitle.c_str(), GLTextDrawer::LEFT, lTitleFit, lTitleBox))
    mPeakLabelObstacles.push_back(lTitleBox);
  writeText(lBottomRight.x - 5, lBottomRight.y + 40,
            spectrumXMeasurementUnitLabel(mSetting->getXMeasurementUnit()).ToStdWstring(), GLTextDrawer::RIGHT,
            GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
  mTextDrawer.endTextMode();
}

void SpectrumView::drawPeak(const Peak& pPeak, SpectrumPtr& rSpectrum, const FFT<float>::Result& pResult) {
  if (!mSetting) return;
  float w = mPixelUnitConverter.pixelsToUnitsX(15);
  float h = mPixelUnitConverter.pixelsToUnitsY(30);
  const float lGap = mPixelUnitConverter.pixelsToUnitsY(5);
  if (pPeak.Small) {
    w *= 0.5f;
    h *= 0.5f;
  }
  // A peak outside the bins held draws nothing.
  if (pPeak.Index >= pResult.Frequencies.size()) return;
  const float f = pResult.Frequencies[pPeak.Index].Frequency;
  float v = pResult.Frequencies[pPeak.Index].Magnitude;
  convertToTargetUnit(v);
  float y = toYScale(v);
  if (mYScaleType == kvo::YScaleType::sLogarithmic) y = mapDecibelToView(y);
  kvo::Vector2<float> lTip(f, y + lGap);
  const float lTop = mViewBox.mMax.y;
  color4(pPeak.Color);
  glPushMatrix();
  glBegin(GL_LINE_LOOP);
  if (lTip.y > lTop - h) {
    lTip.y = lTop - 2 * h;
    glVertex2f(f - w, lTop - 2 * h);
    glVertex2f(f + w, lTop - 2 * h);
    glVertex2f(f, lTop - h);
  } else {
    glVertex2f(f, lTip.y);
    glVertex2f(f - w, lTip.y + h);
    glVertex2f(f + w, lTip.y + h);
  }
  glEnd();
  glPopMatrix();
  const bool lHz = mSetting->getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sHz;
  const std::wstring lFrequency = lHz ? kvo::scientificDisplay(f, 2, -5, sHighest) + _(" Hz").ToStdWstring()
                                      : kvo::scientificDisplay(f * 60.0, 0, -6, sHighest) + _(" RPM").ToStdWstring();
  const std::wstring lValue =
      mYScaleType == kvo::YScaleType::sLinear
          ? kvo::scientificDisplay(v, 2, -2, sHighest) + L" " + rSpectrum->getTargetMeasureUnit()
          : kvo::scientificDisplay(toDecibel(v, mSetting->getDbReferenceLevel()), 4, -5, sHighest) + L" " + L"dB";
  const float lMarkerBottom = lTip.y;
  mPeakLabelObstacles.emplace_back(mPixelUnitConverter.unitToPixelX(f - w), mPixelUnitConverter.unitToPixelY(lMarkerBottom),
                                0.0, mPixelUnitConverter.unitToPixelX(f + w),
                                mPixelUnitConverter.unitToPixelY(lMarkerBottom + h), 0.0);
  PendingPeakLabel lLabel;
  lLabel.mX = mPixelUnitConverter.unitToPixelX(lTip.x);
  lLabel.mRow = mPixelUnitConverter.unitToPixelY(lTip.y);
  if (!PixelUnitConverter<int, float>::isPlaceable(kvo::Vector2<int>(lLabel.mX, lLabel.mRow))) return;
  lLabel.mColor = pPeak.Color;
  lLabel.mLines = {lFrequency, lValue};
  if (!pPeak.Label.empty()) lLabel.mLines.push_back(pPeak.Label);
  mPendingPeakLabels.push_back(lLabel);
}

void SpectrumView::drawPeakLabels() {
  mPeakLabelBoxes.clear();
  if (mPendingPeakLabels.empty()) {
    mPeakLabelObstacles.clear();
    return;
  }
  mTextDrawer.beginTextMode();
  mTextDrawer.setShadowColor(kvo::Color::BLACK());
  mTextDrawer.setOffset(20, 0, 0);
  // Each block of lines is moved up or down clear of every marker and of
  // the blocks placed before.
  std::vector<kvo::Box3<double>> lTaken(mPeakLabelObstacles);
  for (const PendingPeakLabel& rLabel : mPendingPeakLabels) {
    kvo::Box3<double> lBlock;
    bool lHasBlock = false;
    for (std::size_t k = 0; k < rLabel.mLines.size(); ++k) {
      kvo::Box3<double> lBox;
      mTextDrawer.setPosition(rLabel.mX, rLabel.mRow + 5 + 12 * static_cast<int>(k), 0);
      if (!mTextDrawer.computePlacement(rLabel.mLines[k].c_str(), GLTextDrawer::LEFT, GLTextDrawer::FIT_HORIZONTALLY,
                                        lBox))
        continue;
      lBlock = lHasBlock ? kvo::Box3<double>(std::min(lBlock.mMin.x, lBox.mMin.x), std::min(lBlock.mMin.y, lBox.mMin.y),
                                             0.0, std::max(lBlock.mMax.x, lBox.mMax.x),
                                             std::max(lBlock.mMax.y, lBox.mMax.y), 0.0)
                         : lBox;
      lHasBlock = true;
    }
    if (!lHasBlock) continue;  // no font
    const kvo::Box3<double> lPlaced =
        kvo::TextPlacement::stackApart(lBlock, lTaken, sPeakLabelGap, mTextDrawer.getViewport());
    const int lShift = static_cast<int>(std::lround(lPlaced.mMin.y - lBlock.mMin.y));
    lBlock.offsetY(lShift);
    lTaken.push_back(lBlock);
    mPeakLabelBoxes.push_back(lBlock);
    mTextDrawer.setTextColor(rLabel.mColor);
    for (std::size_t k = 0; k < rLabel.mLines.size(); ++k)
      writeText(rLabel.mX, rLabel.mRow + 5 + 12 * static_cast<int>(k) + lShift, rLabel.mLines[k], GLTextDrawer::LEFT,
                GLTextDrawer::FIT_HORIZONTALLY);
  }
  mTextDrawer.endTextMode();
  mTextDrawer.setOffset(0, 0, 0);
  mPendingPeakLabels.clear();
  mPeakLabelObstacles.clear();
}

// ----------------------------------------------------------------- exports

void SpectrumView::onExportToTextFile(wxCommandEvent&) {
  SpectrumPanel* lPanel = dynamic_cast<SpectrumPanel*>(GetParent());
  runSpectrumTextExportCommand(this, getModel().get(), lPanel ? lPanel->getExportSource().get() : nullptr);
}

void SpectrumView::onExportToSpreadsheet(wxCommandEvent&) {
  SpectrumPanel* lPanel = dynamic_cast<SpectrumPanel*>(GetParent());
  runSpectrumSpreadsheetExportCommand(this, lPanel ? lPanel->getExportSource().get() : nullptr);
}

// ------------------------------------------------------------------- panel

wxIMPLEMENT_DYNAMIC_CLASS(SpectrumPanel, wxPanel);

wxBEGIN_EVENT_TABLE(SpectrumPanel, wxPanel)
  EVT_TOGGLEBUTTON(XRCID("IDSC_SETTINGBT"), SpectrumPanel::onSettingButton)
wxEND_EVENT_TABLE()

SpectrumPanel::SpectrumPanel()
    : mSpectrumView(nullptr), mControl(nullptr), mControl2(nullptr), mSizer(nullptr) {}

SpectrumPanel::SpectrumPanel(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                             long pStyle, const wxString& pName)
    : SpectrumPanel() {
  Create(pParent, pId, pPosition, pSize, pStyle, pName);
}

bool SpectrumPanel::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                           long pStyle, const wxString& pName) {
  if (!wxPanel::Create(pParent, pId, pPosition, pSize, pStyle | wxTAB_TRAVERSAL, pName)) return false;
  mSpectrumView = new SpectrumView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("wxOsc"));
  mControl = new SpectrumControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
  mControl2 = new SpectrumControl2(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  mSizer = kvo::stackViewPanel(this, mSpectrumView, {mControl, mControl2});
  return true;
}

bool SpectrumPanel::observe(IObservable*, const ObserverFlags&) {
  const boost::shared_ptr<SpectrumPanelModel> lModel = getModel();
  if (!lModel) return false;
  if (!lModel->isSettingNew(this)) return true;
  const boost::shared_ptr<SpectrumPanelSetting> lSetting = lModel->getSetting(this);
  if (!lSetting || !mSizer) return true;
  kvo::showViewPanelBars(*mSizer, mControl ? mControl->mSettingBT : nullptr, mControl, mControl2,
                         lSetting->isSettingsPanelVisible(), lSetting->isControlVisible());
  return true;
}

void SpectrumPanel::onSettingButton(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumPanelModel> lModel = getModel();
  const boost::shared_ptr<SpectrumPanelSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  lSetting->setSettingsPanelVisible(rEvent.GetInt() != 0);
  lModel->markAsNew(lSetting.get(), true);
}

wxIMPLEMENT_DYNAMIC_CLASS(SpectrumPanelXmlHandler, wxXmlResourceHandler);
