// The observable state of one time view and the setting it draws with.
//
// OscilloscopeModel holds the tracks, the setting, the level lines and the
// selection, each in a Pennix under its flag; it converts between sample
// indices and times of the selected track and keeps the selection and the
// viewport inside the data that track holds. Times are seconds relative to
// the newest sample of the selected track: with n samples at rate r, index i
// (0 the oldest) lies at -(n - 1 - i) / r.
//
//   boost::shared_ptr<OscilloscopeModel> lModel(new OscilloscopeModel);
//   lModel->setSetting(boost::make_shared<OscilloscopeSetting>());
//   lModel->setTracks(lTracks);
//   lModel->setSelection(boost::make_shared<OscilloscopeSelection>());
//   lModel->setStartSelection(-0.5);   // clamped, notifies sSelectionFlag
//
// Missing values: 4294967295 for counts and indices, FLT_MAX for durations
// and clamped times, DBL_MAX for unset selection times. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/tracks.h"

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/processing/timespan.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

// The smallest of 1, 2, 5 and 10 times a power of ten not below pValue; 0
// for 0 (NaN for a negative value).
double roundUpToNiceNumber(double pValue);

struct OscilloscopeSetting {
  OscilloscopeSetting();
  virtual ~OscilloscopeSetting() = default;

  void setCanvasSize(const kvo::Vector2<unsigned int>& pSize) { mCanvasSize = pSize; }
  kvo::Vector2<unsigned int> getCanvasSize() const { return mCanvasSize; }
  void setXScale(double pScale) { mXScale = pScale; }
  double getXScale() const { return mXScale; }
  bool isGridDrawn() const { return mGridDrawn; }
  void setGridDrawn(bool pDrawn) { mGridDrawn = pDrawn; }
  kvo::Vector2<unsigned int> getGridCellSize() const { return mGridCellSize; }
  kvo::Box2<float>& getViewport() { return mViewport; }
  const kvo::Box2<float>& getViewport() const { return mViewport; }
  void setViewport(const kvo::Box2<float>& pViewport) {
    mViewport.mMin = pViewport.mMin;
    mViewport.mMax = pViewport.mMax;
  }

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    using boost::serialization::make_nvp;
    rArchive << make_nvp("XScale", mXScale);
    rArchive << make_nvp("ZeroCentered", mZeroCentered);
    rArchive << make_nvp("SameYScale", mSameYScale);
    rArchive << make_nvp("Viewport", mViewport);
    rArchive << make_nvp("GridDrawn", mGridDrawn);
  }
  // Files before version 2 carry a grid colour, which is dropped.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    using boost::serialization::make_nvp;
    rArchive >> make_nvp("XScale", mXScale);
    rArchive >> make_nvp("ZeroCentered", mZeroCentered);
    rArchive >> make_nvp("SameYScale", mSameYScale);
    rArchive >> make_nvp("Viewport", mViewport);
    rArchive >> make_nvp("GridDrawn", mGridDrawn);
    if (pVersion < 2) {
      kvo::Color lGridColor;
      rArchive >> make_nvp("GridColor", lGridColor);
    }
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  kvo::Vector2<unsigned int> mCanvasSize;  // pixels; not stored
  double mZeroCentered;
  double mSameYScale;
  double mXScale;  // milliseconds per grid division
  bool mGridDrawn;
  kvo::Vector2<unsigned int> mGridCellSize;  // pixels per division; not stored
  kvo::Box2<float> mViewport;                // x seconds (0 the newest sample), y values
};

BOOST_CLASS_VERSION(OscilloscopeSetting, 2)

struct OscilloscopeSelection {
  static const double sInvalid;  // DBL_MAX

  OscilloscopeSelection() : mStartTime(sInvalid), mEndTime(sInvalid) {}
  virtual ~OscilloscopeSelection() = default;

  double getStartTime() const { return mStartTime; }
  void setStartTime(double pTime) { mStartTime = pTime; }
  double getEndTime() const { return mEndTime; }
  void setEndTime(double pTime) { mEndTime = pTime; }
  void reset() { mStartTime = mEndTime = sInvalid; }
  bool isValid() const { return mStartTime != sInvalid && mEndTime != sInvalid; }
  kvo::TimeSpan getDuration() const { return kvo::TimeSpan((mEndTime - mStartTime) * 1000.0); }

  double mStartTime;  // seconds
  double mEndTime;
};

struct OscilloscopeModel : public kvo::Identification, public IObservable {
  typedef TracksT<float> Tracks;
  typedef boost::shared_ptr<TrackT<float>> TrackPtr;

  static const std::uint32_t sTracksFlag = 1;
  static const std::uint32_t sSettingsFlag = 2;
  static const std::uint32_t sSelectionFlag = 4;
  static const std::uint32_t sLevelLinesFlag = 8;

  OscilloscopeModel();
  ~OscilloscopeModel() override;

  // All four members empty, one notification at the end.
  void reset() override;

  boost::shared_ptr<Tracks> getTracks(const void* pReader = nullptr) { return mTracks.get(pReader); }
  boost::shared_ptr<OscilloscopeSetting> getSetting(const void* pReader = nullptr) { return mSetting.get(pReader); }
  boost::shared_ptr<std::vector<LevelLine>> getLevelLines(const void* pReader = nullptr) {
    return mLevelLines.get(pReader);
  }
  boost::shared_ptr<OscilloscopeSelection> getSelection(const void* pReader = nullptr) {
    return mSelection.get(pReader);
  }
  bool isTracksNew(const void* pReader) const { return mTracks.isNewFor(pReader); }
  bool isSettingNew(const void* pReader) const { return mSetting.isNewFor(pReader); }
  bool isLevelLinesNew(const void* pReader) const { return mLevelLines.isNewFor(pReader); }
  bool isSelectionNew(const void* pReader) const { return mSelection.isNewFor(pReader); }
  void setTracks(const boost::shared_ptr<Tracks>& pTracks) { mTracks.set(pTracks); }
  void setSetting(const boost::shared_ptr<OscilloscopeSetting>& pSetting) { mSetting.set(pSetting); }
  void setLevelLines(const boost::shared_ptr<std::vector<LevelLine>>& pLines) { mLevelLines.set(pLines); }
  void setSelection(const boost::shared_ptr<OscilloscopeSelection>& pSelection) { mSelection.set(pSelection); }

  // UINT_MAX for no track, 0 without a buffer.
  static unsigned int getTrackSampleCount(const TrackPtr& pTrack);
  // FLT_MAX without track, buffer or device.
  static float getTrackDuration(const TrackPtr& pTrack);
  TrackPtr getSelectedTrack();
  unsigned int getSelectedTrackSampleCount();
  float getSelectedTrackDuration();
  // The rate of the device whose reader feeds the selected track; false with
  // DBL_MAX when there is none.
  bool getSelectedTrackDeviceSampleRate(double& rRate);

  // Index to time (the rate truncated to whole samples per second); false
  // with 4294967295.0 when the index is not held.
  bool sample2time(unsigned int pIndex, double& rTime);
  // Time to the nearest index; times down to just above -n / rate are
  // accepted (the oldest sample for the last half period); false with
  // 4294967295 otherwise.
  bool time2sample(double pTime, unsigned int& rIndex);
  // Within [-(n - 1) / rate, 0]; FLT_MAX without a selected track or samples.
  float clampTime(float pTime);

  // Clamped; the other end follows so that start <= end; notify.
  void setStartSelection(double pTime);
  void setEndSelection(double pTime);
  void setEndSelectionFromSample(unsigned int pIndex);
  void removeSelection();
  // False (and the selection reset and notified) when an end lies outside
  // the data.
  bool validateSelection();
  unsigned int getStartSelection();
  unsigned int getEndSelection();
  unsigned int getSelectionSampleCount();

  // The setting's viewport, or (0, 0)-(1, 1) without a setting.
  kvo::Box2<float> getViewport();
  // Moved so that it neither ends after 0 nor lies wholly before the data;
  // no notification.
  void setViewport(const kvo::Box2<float>& pBox);
  // By fractions of its own size, the time range kept on the data; notifies.
  void panViewport(float pFx, float pFy);
  // Spans from the scales and the canvas size; no notification.
  void fitViewport(const TrackPtr& pTrack);
  void setXScale(float pScale);

  Pennix<Tracks> mTracks{this, sTracksFlag};
  Pennix<OscilloscopeSetting> mSetting{this, sSettingsFlag};
  Pennix<std::vector<LevelLine>> mLevelLines{this, sLevelLinesFlag};
  Pennix<OscilloscopeSelection> mSelection{this, sSelectionFlag};

 private:
  // The selected track when it has a device with a reader.
  TrackPtr getConvertibleTrack();
};

struct OscilloscopePanelSetting {
  explicit OscilloscopePanelSetting(bool pVisible = false)
      : mSettingsPanelVisible(pVisible), mControlVisible(pVisible) {}
  bool isSettingsPanelVisible() const { return mSettingsPanelVisible; }
  bool isControlVisible() const { return mControlVisible; }

  bool mSettingsPanelVisible;
  bool mControlVisible;
};

struct OscilloscopePanelModel : public kvo::Identification, public IObservable {
  static const std::uint32_t sPanelSettingFlag = 1;

  OscilloscopePanelModel();
  ~OscilloscopePanelModel() override;
  void reset() override;

  boost::shared_ptr<OscilloscopePanelSetting> getPanelSetting(const void* pReader = nullptr) {
    return mPanelSetting.get(pReader);
  }
  bool isPanelSettingNew(const void* pReader) const { return mPanelSetting.isNewFor(pReader); }
  void setPanelSetting(const boost::shared_ptr<OscilloscopePanelSetting>& pSetting) { mPanelSetting.set(pSetting); }

  Pennix<OscilloscopePanelSetting> mPanelSetting{this, sPanelSettingFlag};
};
