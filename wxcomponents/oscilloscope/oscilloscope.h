// The OpenGL canvas of a time view: draws the tracks of an OscilloscopeModel
// as waveforms over a grid with labels, the selection with its statistics,
// thresholds, level lines, the focus frame and the active tool's overlay.
// Every track has a ring of (time, value) vertices filled from its sample
// buffer; a full ring is overwritten sweep fashion and drawn shifted so that
// the newest vertex lands at the right edge. The context menu exports the
// selection, saves or prints a screenshot and removes the selection.
//
//   Oscilloscope* lCanvas = new Oscilloscope(lParent, wxID_ANY);
//   lCanvas->setModel(lModel);        // the dialogs follow the same model
//   lCanvas->setActiveTool(boost::make_shared<OscilloscopeZoomingTool>(lCanvas));
//
// Mouse and key events pass through the canvas's ToolContainer to the active
// tool first. GUI thread only; every GL call after enableGLContext.
#pragma once

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/gltextdrawer.h"
#include "wxcomponents/canvas/itool.h"
#include "wxcomponents/canvas/pixelunitconverter.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/processing/circularbuffer.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <wx/menu.h>

class SelectionDialog;
class ExportToSpreadsheetDialog;
class SensorDevice;
namespace kvo {
class ExportTextWriter;
}

// The vertices of one track.
struct TrackVertexRing {
  CircularBufferInfinite<kvo::Vector2<float>> mVertices;
  std::uint32_t mPlacedCount = 0;  // vertices given a time of their own since the last reset
};

class Oscilloscope : public GLCanvas, public kvo::Identification, public ObserverBase<OscilloscopeModel> {
 public:
  typedef boost::shared_ptr<TrackT<float>> TrackPtr;
  typedef std::map<TrackPtr, TrackVertexRing, boost::owner_less<TrackPtr>> VertexRings;

  // Context-menu ids.
  enum {
    ID_EXPORT_TEXT = 7499,
    ID_EXPORT_SPREADSHEET = 7500,
    ID_REMOVE_SELECTION = 7501,
    ID_PRINT = 7502,
    ID_SAVE_IMAGE = 7503
  };

  Oscilloscope(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
               const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxT("wxOsc"));
  ~Oscilloscope() override;

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }

  // Attaches the canvas (all flags), the selection dialog (selection) and
  // the export dialog (selection and tracks).
  void setModel(boost::shared_ptr<OscilloscopeModel> pModel);
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  kvo::ITool* getActiveTool() { return mTool.get(); }
  void setActiveTool(boost::shared_ptr<kvo::ITool> pTool) { mTool = pTool; }

  PixelUnitConverter<int, float>& getPixelUnitConverter() { return mPixelUnitConverter; }
  kvo::Vector2<int> getPixelSize() const { return mPixelSize; }
  GLTextDrawer& getTextDrawer() { return mTextDrawer; }
  wxMenu* getPopupMenu() { return mPopupMenu; }
  SelectionDialog* getSelectionDialog() { return mSelectionDialog; }
  ExportToSpreadsheetDialog* getExportToSpreadsheetDialog() { return mExportToSpreadsheetDialog; }
  const kvo::Box2<float>& getViewport() const { return mViewport; }
  const VertexRings& getVertexRings() const { return mVertexRings; }
  // The boxes (pixels, y up) of the time labels and of the value labels the
  // last frame drew, left to right and bottom to top.
  const std::vector<kvo::Box3<double>>& getTimeLabelBoxes() const { return mTimeLabelBoxes; }
  const std::vector<kvo::Box3<double>>& getValueLabelBoxes() const { return mValueLabelBoxes; }
  // The box (pixels, y up) of the selection's statistics the last frame
  // drew; null without statistics.
  const kvo::Box3<double>* getStatisticsBox() const { return mStatisticsShown ? &mStatisticsBox : nullptr; }

  // Brings the track's ring up to date with the samples added since.
  void updateTrackVertices(const TrackPtr& pTrack);
  // Every track of the model, then the setting marked new (observers repaint).
  void updateAllTrackVertices();
  // The translated label of the ten signal track ids, else empty.
  static std::wstring translateTrackName(const std::wstring& pName);
  // The rate entries of the text export's subsampling box (divisors 1 .. 64).
  static std::vector<wxString> subsamplingChoices(float pRate);
  // Header and per-track lines of the selection statistics; a line's
  // fields (name and mean, minimum, maximum, peak-to-peak), each but the
  // first led by a space.
  std::wstring statisticsHeader();
  std::vector<std::wstring> statisticsLines(std::vector<kvo::Color>* pColors = nullptr);
  std::vector<std::vector<std::wstring>> statisticsFields(std::vector<kvo::Color>* pColors = nullptr);
  // The lines as drawn in pWidth pixels: a track's fields on as few lines as
  // fit, each line as wide as pWidth at most where a field allows.
  std::vector<std::wstring> wrapStatistics(const std::vector<std::vector<std::wstring>>& pFields, double pWidth,
                                           std::vector<std::size_t>* pTrackOfLine);

  void render(wxDC& rDC) override;
  void initGL();
  kvo::Box2<float> fitViewport(const kvo::Box2<float>& pBox, const TrackPtr& pTrack);
  void computeGrid(const TrackPtr& pTrack);
  void drawGrid(TrackPtr pTrack);
  void drawTrack(const TrackPtr& pTrack);
  void drawThresholds(const TrackPtr& pTrack);

  void onSize(wxSizeEvent& rEvent);
  void onPaint(wxPaintEvent& rEvent);
  void onFocus(wxFocusEvent& rEvent);
  void onNavigationKey(wxNavigationKeyEvent& rEvent);
  void onExportToTextFileMenu(wxCommandEvent& rEvent);
  // The selection dialog's and the export dialog's buttons: the exports'
  // commands (timeexport.h), in oscilloscopeexport.cpp.
  void onExportToTextFile(wxCommandEvent& rEvent);
  void onExportToSpreadsheet(wxCommandEvent& rEvent);
  // The files' contents; nothing without a model, device, tracks or a valid
  // selection (the commands tell the user before opening a file).
  void exportTimeDomainToTextFile(kvo::ExportTextWriter& rWriter, SensorDevice* pDevice, float pRate);
  void exportTimeDomainToSpreadsheet(kvo::ExportTextWriter& rWriter);
  void onExportToSpreadsheetMenu(wxCommandEvent& rEvent);
  void onRemoveSelection(wxCommandEvent& rEvent);
  void onSaveImage(wxCommandEvent& rEvent);
  void onPageSetup(wxCommandEvent& rEvent);
  void onPrint(wxCommandEvent& rEvent);

  // Canvases constructed so far.
  static std::uint32_t sInstanceCount;

 private:
  // Projection of mViewport and the converter's viewport.
  void setDataProjection();
  void drawSelection();
  void drawLevelLines();
  void dropLeftRings(const std::vector<TrackPtr>& pTracks);
  // The time labels along the bottom, thinned out to keep apart; their boxes
  // go to mTimeLabelBoxes.
  void drawTimeLabels(const kvo::Color& pColor);
  // The value labels at the left, thinned out the same way (pStep: the
  // grid's value step); one touching a time label is left out.
  void drawValueLabels(const kvo::Color& pColor, float pStep);
  // Takes the screenshot upright; throws the user's message.
  wxImage takeScreenshot();

  GLTextDrawer mTextDrawer;
  std::vector<kvo::Box2<float>> mTimeGridLines;
  std::vector<kvo::Box2<float>> mValueGridLines;
  std::vector<kvo::Box3<double>> mTimeLabelBoxes;
  std::vector<kvo::Box3<double>> mValueLabelBoxes;
  kvo::Box3<double> mStatisticsBox;
  bool mStatisticsShown = false;
  VertexRings mVertexRings;
  kvo::Box2<float> mViewport;
  kvo::Vector2<int> mPixelSize;
  PixelUnitConverter<int, float> mPixelUnitConverter;
  bool mGridDirty;
  bool mViewportChanged;
  bool mGLInitialised;
  SelectionDialog* mSelectionDialog;
  wxMenu* mPopupMenu;
  ExportToSpreadsheetDialog* mExportToSpreadsheetDialog;
  bool mHasFocus;
  boost::shared_ptr<kvo::ITool> mTool;
  boost::shared_ptr<GlobalSetting> mGlobalSetting;
  boost::shared_ptr<OscilloscopeModel> mModel;
  boost::shared_ptr<OscilloscopeSetting> mSetting;
  TrackPtr mSelectedTrack;
  std::vector<kvo::Vector2<float>> mScratch;

  wxDECLARE_EVENT_TABLE();
};
