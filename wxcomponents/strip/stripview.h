// The strip view: one whole recording (a file device's reader) as a strip
// chart of the X, Y and Z tracks over 4096 preview points, with time and
// value axes, the reader's play position (green), the selection start
// (orange, drawn by the cursors tool) and, while the extraction dialog is
// open, the band of the stretch to extract. The preview is built by a
// TrackPreview thread; the view repaints every 300 ms and after each pass.
//
//   StripView* lView = new StripView(lFrame, wxID_ANY, wxDefaultPosition, wxSize(1024, 196), 0, "StripView");
//   lView->setSensorDevice(lFileDevice);          // its reader already open
//   lManager.AddPane(lView, wxAuiPaneInfo().Bottom().Caption(lLabel));  lManager.Update();
//   wxSafeYield();                                 // first render: preview initialised
//   lView->startIncrementalTrackPreviewConstruction();
//
// The exports (stripviewexports.cpp) and the subset copy run on the GUI
// thread through the dialog seam. The view keeps plain pointers to device
// and reader; the caller keeps them alive as long as the view. GUI thread
// only, except the preview thread's pass and end notifications (queued
// events): the reader's close at the preview's end runs here, and leaves a
// running replay open.
#pragma once

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/gltextdrawer.h"
#include "wxcomponents/canvas/itool.h"
#include "wxcomponents/canvas/pixelunitconverter.h"
#include "wxcomponents/canvas/rulerhelper.h"
#include "wxcomponents/strip/trackpreview.h"

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/processing/timespan.h"

#include <atomic>

#include <wx/timer.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DeviceReader;
class ExtractAcquisitionSubsetDlg;
class SensorDevice;
class wxMenu;
struct IDeviceStreamController;

class StripView : public GLCanvas {
 public:
  // The popup menu's item.
  static constexpr int sDataExtractionId = 7699;
  // Pixels at least between two axis labels.
  static constexpr double sLabelGap = 6.0;
  typedef std::pair<kvo::Vector2<float>, kvo::Vector2<float>> Segment;

  StripView(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
            const wxString& pName);
  ~StripView() override;

  void setSensorDevice(SensorDevice* pDevice);

  void initIncrementalTrackPreviewConstruction();
  // False when a construction was started before.
  bool startIncrementalTrackPreviewConstruction();
  kvo::TrackPreview& getPreview() { return mPreview; }

  void render(wxDC& rDC) override;
  kvo::ITool* getActiveTool() const { return mActiveTool.get(); }

  // The selection start and the play position to the pixel's preview x
  // (kept within the preview); the replay start and, for recordings with a
  // start time, the device's start time follow.
  void setSelectionStartFromPixel(const kvo::Vector2<int>& pPixel);

  float previewXToSeconds(float pX) const;
  float positionToPreviewX(std::uint64_t pPosition) const;
  std::uint64_t previewXToPosition(float pX) const;
  std::int64_t getSelectionStartPosition() const;
  std::int64_t getSelectionEndPosition() const;
  float getMaxPreviewValue() const { return mPreview.getMaxValue(); }
  int getLabelDecimals() const { return mPreview.getLabelDecimals(); }
  unsigned getPointCount() const { return static_cast<unsigned>(mPreview.getPoints().size()); }
  // The boxes (pixels, y up) of the time and value labels the last frame drew.
  const std::vector<kvo::Box3<double>>& getAxisLabelBoxes() const { return mAxisLabelBoxes; }
  bool isInitialized() const { return mInitialized; }

  // Asks for the target file of an export; false when cancelled.
  bool chooseExtractionFile(std::wstring& rPath);

  void onSize(wxSizeEvent& rEvent);
  void onPaint(wxPaintEvent& rEvent);
  void onTimer(wxTimerEvent& rEvent);
  void onPreviewPass(wxThreadEvent& rEvent);
  void onDataExtraction(wxCommandEvent& rEvent);
  void onExtractAcquisitionSubset(wxCommandEvent& rEvent);
  void onExtractToTextFileForSpreadsheet(wxCommandEvent& rEvent);
  void onExtractToTextFile(wxCommandEvent& rEvent);

  // Read by the cursors tool and the extraction dialog.
  DeviceReader* mReader;
  SensorDevice* mDevice;
  IDeviceStreamController* mDevCtrl;
  kvo::Box2<float> mViewport;
  kvo::Vector2<int> mClientSize;
  PixelUnitConverter<int, float> mConverter;
  float mSelectionStart;
  float mCursorX;
  kvo::TimeSpan mDurationSpan;
  GLTextDrawer mTextDrawer;
  ExtractAcquisitionSubsetDlg* mExtractDialog;
  bool mExtractionMode;
  wxMenu* mPopupMenu;

 private:
  void initOnFirstRender();
  void initGL();
  void extendPaneCaption();
  void updateAcquisitionTime();
  void updateAcquisitionTimeLogged();
  void drawAxes();
  // The time labels along the bottom, thinned out to keep apart; their boxes
  // start mAxisLabelBoxes.
  void drawTimeLabels(float pPointsPerSecond);
  void updateRulers();
  // What a paint shows of the reader and the preview; the timer repaints
  // only when it differs from what the last paint showed.
  struct ShownState {
    bool mOpen = false;
    std::uint64_t mPosition = 0;
    std::int64_t mScanned = -1;
    std::int64_t mSize = -1;
    bool operator==(const ShownState& rOther) const {
      return mOpen == rOther.mOpen && mPosition == rOther.mPosition && mScanned == rOther.mScanned &&
             mSize == rOther.mSize;
    }
  };
  ShownState currentState();

  bool mRulersDirty;
  bool mViewportDirty;
  std::vector<Segment> mTimeGridLines;
  std::vector<Segment> mValueGridLines;
  std::vector<kvo::Box3<double>> mAxisLabelBoxes;
  RulerHelper mValueRuler;
  RulerHelper mTimeRuler;
  bool mInitialized;
  kvo::TrackPreview mPreview;
  wxTimer mRefreshTimer;
  ShownState mShown;
  bool mClosing;
  // The preview ended; its close of the reader is queued to this thread.
  std::atomic<bool> mPreviewEndQueued;
  boost::shared_ptr<kvo::ITool> mActiveTool;

  wxDECLARE_EVENT_TABLE();
};

// Size text of the pane caption: "512byte", "12.5KiB", "3.25 MiB", "1.5 GiB".
std::wstring stripSizeText(float pSizeMiB);
