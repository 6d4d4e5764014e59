// The OpenGL canvas of a frequency view: draws the spectra of a
// SpectrumModel as bars or lines over frequency and value axes, with the
// peak-range band, the highest peak and the spectra's own peaks, thresholds,
// overall labels, the focus frame and the active tool's overlay. Each
// spectrum's vertices are kept in a cache that is rebuilt only when its
// newest result, appearance, the scale or the width changed; a cache lives
// as long as its spectrum. A curve with more bins in the shown band than the
// canvas has pixel columns is drawn from its bins' extremes per column, so a
// frame costs the same at any FFT length; peaks stay on the true bins.
//
//   SpectrumView* lView = new SpectrumView(lPanel, wxID_ANY);
//   lView->setModel(lModel, ObserverFlags(~0u));
//   lView->setActiveTool(new SpectrumViewZoomingTool(lPanel));
//
// Frequencies are Hz (RPM only changes labels); values are shown in the
// spectra's target units, on the logarithmic scale in dB relative to the
// setting's reference. GUI thread only; every GL call after enableGLContext.
#pragma once

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/gltextdrawer.h"
#include "wxcomponents/canvas/itool.h"
#include "wxcomponents/canvas/pixelunitconverter.h"
#include "wxcomponents/canvas/rulerhelper.h"
#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/foundation/generalbag.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

struct SpectrumExportSource;
class SpectrumControl;
class SpectrumControl2;

// The vertices of one spectrum and what they were built from.
struct SpectrumDrawCache {
  std::wstring mTargetUnit;
  kvo::YScaleType mYScaleType;
  float mReferenceLevel = 0.0f;
  kvo::SpectrumDrawModeType mDrawMode;
  float mLow = 0.0f;
  float mHigh = 0.0f;
  FFT<float>::Result mResult;
  std::vector<kvo::Vector2<float>> mVertices;
  kvo::Color mDrawColor;
  unsigned int mPeakIndex = 0xFFFFFFFFu;  // none
  bool mPeakRangeActive = false;
  kvo::Range<float> mPeakRange;
  float mYMin = 0.0f;
  float mYMax = 0.0f;
  std::wstring mMeasureUnit;
  int mColumns = 0;      // the canvas width in pixels
  bool mReduced = false;  // the vertices are the extremes per pixel column
  // The sink item mResult was last compared with: its buffer's storage and
  // item count. The same item is not compared again.
  const void* mSourceStorage = nullptr;
  std::uint32_t mSourceCount = 0;
};

class SpectrumView : public GLCanvas, public ObserverBase<SpectrumModel>, public kvo::Identification {
 public:
  typedef boost::shared_ptr<Spectrum> SpectrumPtr;
  typedef std::map<boost::weak_ptr<Spectrum>, SpectrumDrawCache, boost::owner_less<boost::weak_ptr<Spectrum>>>
      DrawCaches;

  // Context-menu ids.
  enum {
    ID_EXPORT_TEXT = 7599,
    ID_EXPORT_SPREADSHEET = 7600,
    ID_REMOVE_PEAK_RANGE = 7601,
    ID_PRINT = 7602,
    ID_SAVE_IMAGE = 7603
  };

  SpectrumView(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
               const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxT("wxOsc"));
  ~SpectrumView() override;

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void fetchModel(bool pOnlyOnce);

  kvo::ITool* getActiveTool() { return mActiveTool.get(); }
  // Takes ownership; the previous tool is released.
  void setActiveTool(kvo::ITool* pTool) { mActiveTool.reset(pTool); }

  // The translated label of the nine spectrum names, else empty.
  wxString translateName(const std::wstring& pName) const;

  GLTextDrawer& getTextDrawer() { return mTextDrawer; }
  PixelUnitConverter<int, float>& getPixelUnitConverter() { return mPixelUnitConverter; }
  wxSize getClientSize() const { return mClientSize; }
  wxMenu* getContextMenu() { return mContextMenu; }
  const boost::shared_ptr<SpectrumViewSetting>& getSetting() const { return mSetting; }
  const boost::shared_ptr<SpectrumModel>& getModelRef() const { return mModel; }
  kvo::GeneralBag& getBag() { return mBag; }
  bool hasFocus() const { return mHasFocus; }

  kvo::Box2<float>& computeViewBox();
  const kvo::Box2<float>& getViewBox() const { return mViewBox; }
  static float toDecibel(float pValue, float pReference);
  float toYScale(float pValue) const;
  float mapDecibelToView(float pDecibel) const;
  // A value in the target unit to its height in view units.
  float toView(float pValue) const { return mapDecibelToView(toYScale(pValue)); }
  float toXUnit(float pHz) const;
  void convertToTargetUnit(float& rValue) const;

  // Vertex rebuilds since construction (cache misses).
  std::uint64_t getRebuildCount() const { return mRebuildCount; }
  const DrawCaches& getDrawCaches() const { return mDrawCaches; }
  // The texts the last pass wrote, in order.
  const std::vector<std::wstring>& getDrawnTexts() const { return mDrawnTexts; }
  // The boxes (pixels, y up) of the peaks' label blocks the last pass drew.
  const std::vector<kvo::Box3<double>>& getPeakLabelBoxes() const { return mPeakLabelBoxes; }

  void render(wxDC& rDC) override;
  void initGL();
  void updateYScale();
  void drawSpectrum(SpectrumPtr& rSpectrum);
  void drawThresholds(SpectrumPtr& rSpectrum);
  void drawPeakRange();
  void drawAxes();
  // The marker at bin pPeak.Index of pResult; its label block is queued for
  // drawPeakLabels.
  void drawPeak(const Peak& pPeak, SpectrumPtr& rSpectrum, const FFT<float>::Result& pResult);
  // The queued label blocks, each moved vertically clear of every marker,
  // the Y title and the blocks before it.
  void drawPeakLabels();

  void onSize(wxSizeEvent& rEvent);
  void onPaint(wxPaintEvent& rEvent);
  void onFocus(wxFocusEvent& rEvent);
  void onRemovePeakRange(wxCommandEvent& rEvent);
  void onPrint(wxCommandEvent& rEvent);
  void onSaveImage(wxCommandEvent& rEvent);
  void onExportToTextFile(wxCommandEvent& rEvent);
  void onExportToSpreadsheet(wxCommandEvent& rEvent);

  static std::uint32_t sViewCounter;

 private:
  // Builds the cache's vertices and peak index from its result.
  void rebuild(SpectrumDrawCache& rCache, float pHalf);
  void drawOverallLabels(const std::vector<SpectrumPtr>& pSpectrums);
  void drawFocusFrame();
  void writeText(int pX, int pY, const std::wstring& pText, GLTextDrawer::AlignmentMode pMode, int pFit);
  void dropLeftCaches();

  GLTextDrawer mTextDrawer;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<SpectrumModel> mModel;
  std::wstring mMeasureUnit;
  std::wstring mTargetMeasureUnit;
  wxSize mClientSize;
  kvo::Box2<float> mViewBox;
  bool mGLInitialized;
  bool mSizeChanged;
  PixelUnitConverter<int, float> mPixelUnitConverter;
  RulerHelper mXRuler;
  RulerHelper mYRuler;
  wxMenu* mContextMenu;
  kvo::GeneralBag mBag;
  bool mModelFetched;
  float mDecibelMapping[4];
  kvo::YScaleType mYScaleType;
  kvo::Vector2<float> mOverallLabelOffset;
  boost::shared_ptr<kvo::ITool> mActiveTool;
  bool mHasFocus;
  std::vector<wxString> mAxisNames;
  std::vector<std::wstring> mAxisNameKeys;
  DrawCaches mDrawCaches;
  std::uint64_t mRebuildCount;
  std::vector<std::wstring> mDrawnTexts;
  // The peaks' labels wait until every marker is drawn.
  struct PendingPeakLabel {
    int mX = 0;
    int mRow = 0;
    kvo::Color mColor;
    std::vector<std::wstring> mLines;  // frequency, value, the peak's own label
  };
  std::vector<PendingPeakLabel> mPendingPeakLabels;
  std::vector<kvo::Box3<double>> mPeakLabelObstacles;  // the markers and the Y title; pixels, y up
  std::vector<kvo::Box3<double>> mPeakLabelBoxes;
  float mUnitFactor;  // mMeasureUnit to mTargetMeasureUnit

  wxDECLARE_EVENT_TABLE();
};

// The window of one frequency view: the canvas above the control bar above
// the settings panel. Its panel model shows or hides the two bars; the bar's
// settings toggle flips the settings panel's flag.
//
//   SpectrumPanel* lPanel = new SpectrumPanel(lNotebook, wxID_ANY);
//   lPanel->getSpectrumView()->setModel(lModel, ObserverFlags(~0u));
//   lPanel->setModel(lPanelModel, ObserverFlags(~0u));
class SpectrumPanel : public wxPanel, public ObserverBase<SpectrumPanelModel> {
 public:
  SpectrumPanel();
  SpectrumPanel(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
                const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxPanelNameStr);
  bool Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxPanelNameStr);

  SpectrumView* getSpectrumView() { return mSpectrumView; }
  SpectrumControl* getSpectrumControl() { return mControl; }
  SpectrumControl2* getSpectrumControl2() { return mControl2; }
  // What the exports read of the FFT signal that owns the panel.
  void setExportSource(const boost::shared_ptr<SpectrumExportSource>& pSource) { mExportSource = pSource; }
  const boost::shared_ptr<SpectrumExportSource>& getExportSource() const { return mExportSource; }

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void onSettingButton(wxCommandEvent& rEvent);

 private:
  boost::shared_ptr<SpectrumExportSource> mExportSource;
  SpectrumView* mSpectrumView;
  SpectrumControl* mControl;
  SpectrumControl2* mControl2;
  wxBoxSizer* mSizer;

  wxDECLARE_DYNAMIC_CLASS(SpectrumPanel);
  wxDECLARE_EVENT_TABLE();
};

class SpectrumPanelXmlHandler : public ViewPanelXmlHandler<SpectrumPanel> {
  wxDECLARE_DYNAMIC_CLASS(SpectrumPanelXmlHandler);
};
