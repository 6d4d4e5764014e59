/*
 * Keeps the selection and the viewport of a time view consistent with the samples of its selected
 * track. Times coming in are clamped to the data and stored as seconds, then turned back into
 * sample indices on demand. Index conversion needs a track whose device has a reader, while
 * clamping needs only a selected track with samples. The held objects may be null, so methods
 * fetch a shared pointer, test it, and otherwise do nothing or return a missing value. Objects are
 * edited in place, so a change reaches observers only once markAsNew is called.
 */
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Stands for a missing count as well as a missing index, so test for it before doing arithmetic:
// adding 1 wraps to 0.
const unsigned int sNoIndex = UINT_MAX;

// Half away from zero.
long long roundHalfAway(double pValue) {
  // The cast truncates towards zero, so the half must carry the sign of the value: 2.5 becomes 3
  // and -2.5 becomes -3.
  return static_cast<long long>(pValue + (pValue > 0.0 ? 0.5 : -0.5));
}

// Seconds of the oldest sample the box may reach: (n - 1) x (-1 / rate).
float lowestTime(unsigned int pCount, float pRate) {
  // Without this test the unsigned pCount - 1 would wrap to 4294967295. With 1001 samples at rate
  // 1000 the result is -1 second.
  if (pCount == 0) return 0.0f;
  return static_cast<float>(pCount - 1) * (-1.0f / pRate);
}

}  // namespace

// Splits the value into a power of ten and a ratio, then rounds the ratio up to the next step. For
// 30 the power is 10 and the ratio 3, giving 50; for 70 the ratio is 7, giving 100.
double roundUpToNiceNumber(double pValue) {
  if (pValue == 0.0) return 0.0;
  const float lExponent = static_cast<float>(std::floor(std::log10(pValue)));
  const float lPower = static_cast<float>(std::pow(10.0f, lExponent));
  const double lRatio = pValue / lPower;
  if (lRatio <= 1.0) return lPower;
  if (lRatio <= 2.0) return 2.0 * lPower;
  if (lRatio <= 5.0) return 5.0 * lPower;
  return static_cast<float>(10.0 * lPower);
}

// The canvas starts at 0 by 0, so fitViewport computes empty spans until setCanvasSize has been
// called.
OscilloscopeSetting::OscilloscopeSetting()
    : mCanvasSize(0u, 0u),
      mZeroCentered(0.0),
      mSameYScale(0.0),
      mXScale(GlobalSetting::get()->getOscilloscopeXScale()),
      mGridDrawn(true),
      mGridCellSize(50u, 50u),
      mViewport() {}

// Compared with ==, so it has to be stored exactly and never computed. It cannot collide with a
// time set through the model, because clamped times are at most 0.
const double OscilloscopeSelection::sInvalid = DBL_MAX;

// The values are given in the class; these definitions provide storage for uses that bind a
// reference or take an address.
const std::uint32_t OscilloscopeModel::sTracksFlag;
const std::uint32_t OscilloscopeModel::sSettingsFlag;
const std::uint32_t OscilloscopeModel::sSelectionFlag;
const std::uint32_t OscilloscopeModel::sLevelLinesFlag;

OscilloscopeModel::OscilloscopeModel() {
  addPennix(&mTracks);
  addPennix(&mSetting);
  addPennix(&mLevelLines);
  addPennix(&mSelection);
  reset();
}

OscilloscopeModel::~OscilloscopeModel() = default;

// Also runs from the constructor, where virtual dispatch stops at this class, so an override in a
// derived class is not called then.
void OscilloscopeModel::reset() {
  beginUpdate();
  mTracks.set(boost::shared_ptr<Tracks>());
  mSetting.set(boost::shared_ptr<OscilloscopeSetting>());
  mSelection.set(boost::shared_ptr<OscilloscopeSelection>());
  mLevelLines.set(boost::shared_ptr<std::vector<LevelLine>>());
  endUpdate();
}

unsigned int OscilloscopeModel::getTrackSampleCount(const TrackPtr& pTrack) {
  if (!pTrack) return sNoIndex;
  const boost::shared_ptr<CircularBuffer<float>> lSamples = pTrack->getSamples();
  return lSamples ? static_cast<unsigned int>(lSamples->size()) : 0u;
}

// Counts whole periods: 500 samples at rate 1000 last 0.5 s, one period more than the 0.499 s
// between the oldest and the newest sample.
float OscilloscopeModel::getTrackDuration(const TrackPtr& pTrack) {
  if (!pTrack || !pTrack->getSamples() || !pTrack->getSensorDeviceWrapper()) return FLT_MAX;
  return static_cast<float>(getTrackSampleCount(pTrack)) * (1.0f / pTrack->getSampleRate());
}

// A setting is required although it is not used for the choice. Until both setting and tracks are
// present, counts, conversions and clamping all report missing values.
OscilloscopeModel::TrackPtr OscilloscopeModel::getSelectedTrack() {
  const boost::shared_ptr<Tracks> lTracks = mTracks.get();
  if (!mSetting.get() || !lTracks) return TrackPtr();
  return lTracks->getSelectedTrack();
}

unsigned int OscilloscopeModel::getSelectedTrackSampleCount() {
  const TrackPtr lTrack = getSelectedTrack();
  return lTrack ? getTrackSampleCount(lTrack) : sNoIndex;
}

float OscilloscopeModel::getSelectedTrackDuration() {
  const TrackPtr lTrack = getSelectedTrack();
  return lTrack ? getTrackDuration(lTrack) : FLT_MAX;
}

// Yields the rate of the device bound to the reader, not the rate stored in the track.
// getConvertibleTrack has already tested each link up to the reader, so only the last device needs
// a null test here.
bool OscilloscopeModel::getSelectedTrackDeviceSampleRate(double& rRate) {
  rRate = DBL_MAX;
  const TrackPtr lTrack = getConvertibleTrack();
  if (!lTrack) return false;
  SensorDevice* lBound = lTrack->getSensorDeviceWrapper()->getSensorDevice()->getDeviceReader()->getSensorDevice();
  if (!lBound) return false;
  rRate = lBound->getSampleRate();
  return true;
}

OscilloscopeModel::TrackPtr OscilloscopeModel::getConvertibleTrack() {
  const TrackPtr lTrack = getSelectedTrack();
  if (!lTrack) return TrackPtr();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lTrack->getSensorDeviceWrapper();
  if (!lWrapper || !lWrapper->getSensorDevice() || !lWrapper->getSensorDevice()->getDeviceReader())
    return TrackPtr();
  return lTrack;
}

bool OscilloscopeModel::sample2time(unsigned int pIndex, double& rTime) {
  rTime = static_cast<double>(sNoIndex);
  const TrackPtr lTrack = getConvertibleTrack();
  if (!lTrack) return false;
  const unsigned int lRate = static_cast<unsigned int>(lTrack->getSampleRate());
  // A rate below 1 truncates to 0 and must not reach the division.
  if (lRate == 0) return false;
  const double lPeriod = -1.0 / static_cast<double>(lRate);
  const unsigned int lTotalSamples = getTrackSampleCount(lTrack);
  // This test also keeps the unsigned subtraction from wrapping, and fails for every index when
  // the buffer is empty. With 1000 samples at rate 1000, index 0 gives -0.999 and index 999 gives
  // 0.
  if (pIndex < lTotalSamples) {
    rTime = static_cast<double>(lTotalSamples - pIndex - 1) * lPeriod;
    KVO_ASSERT((rTime > (lTotalSamples * lPeriod)) && (rTime <= 0), L"Bug : The resulting time is out of bounds!");
    return true;
  }
  KVO_LOG(10, L"Bug : The resulting time is out of bounds!");
  return false;
}

bool OscilloscopeModel::time2sample(double pTime, unsigned int& rIndex) {
  rIndex = sNoIndex;
  const TrackPtr lTrack = getConvertibleTrack();
  if (!lTrack) return false;
  const double lPeriod = -1.0 / static_cast<double>(lTrack->getSampleRate());
  const unsigned int lCount = getTrackSampleCount(lTrack);
  if (lCount == 0) return false;
  // The lower bound is exclusive. With 1000 samples at rate 1000, -0.25 lies 250 periods back and
  // gives index 749; -0.9996 rounds to 1000 periods back and is held at index 0.
  if (pTime > lCount * lPeriod && pTime <= 0.0) {
    const long long lBack = roundHalfAway(pTime / lPeriod);
    // Within half a period above -n / rate the nearest index would be -1:
    // that is the oldest sample.
    rIndex = lBack >= static_cast<long long>(lCount) ? 0u : static_cast<unsigned int>(lCount - lBack - 1);
    return true;
  }
  KVO_LOG(10, L"Out of range.");
  return false;
}

float OscilloscopeModel::clampTime(float pTime) {
  const TrackPtr lTrack = getSelectedTrack();
  const unsigned int lCount = lTrack ? getTrackSampleCount(lTrack) : 0u;
  if (!lTrack || lCount == 0) return FLT_MAX;
  const float lLowest = static_cast<float>(lCount - 1) * (-1.0f / lTrack->getSampleRate());
  if (pTime < lLowest) pTime = lLowest;
  // Includes negative zero, which is the lower bound of a one-sample track, and turns it into
  // plain 0.
  if (pTime >= 0.0f) pTime = 0.0f;
  return pTime;
}

void OscilloscopeModel::setStartSelection(double pTime) {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection) return;
  const float lClamped = clampTime(static_cast<float>(pTime));
  // Storing FLT_MAX would make the selection look set, since only DBL_MAX counts as unset.
  if (lClamped == FLT_MAX) return;
  lSelection->setStartTime(lClamped);
  // An unset end is DBL_MAX, never below the start, so it stays unset and the selection remains
  // incomplete.
  if (lSelection->getEndTime() < lClamped) lSelection->setEndTime(lClamped);
  markAsNew(lSelection.get(), true);
}

void OscilloscopeModel::setEndSelection(double pTime) {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection) return;
  const float lClamped = clampTime(static_cast<float>(pTime));
  if (lClamped == FLT_MAX) return;
  lSelection->setEndTime(lClamped);
  // An unset start is DBL_MAX and therefore above any clamped time, so setting only the end yields
  // a complete selection of one sample.
  if (lSelection->getStartTime() > lClamped) lSelection->setStartTime(lClamped);
  markAsNew(lSelection.get(), true);
}

// An index outside the buffer leaves the selection as it was.
void OscilloscopeModel::setEndSelectionFromSample(unsigned int pIndex) {
  if (!mSelection.get()) return;
  double lTime = 0.0;
  if (sample2time(pIndex, lTime)) setEndSelection(lTime);
}

void OscilloscopeModel::removeSelection() {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection) return;
  lSelection->reset();
  markAsNew(lSelection.get(), true);
}

// An unset or half-set selection returns false without a reset or a notification. Run this after
// the track or its data changes, before asking for indices, because the index getters assert that
// a set time converts.
bool OscilloscopeModel::validateSelection() {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection || !lSelection->isValid()) return false;
  unsigned int lStart = 0;
  unsigned int lEnd = 0;
  const bool lStartOk = time2sample(lSelection->getStartTime(), lStart);
  const bool lEndOk = time2sample(lSelection->getEndTime(), lEnd);
  if (lStartOk && lEndOk) return true;
  lSelection->reset();
  markAsNew(lSelection.get(), true);
  return false;
}

// An unset start quietly gives the missing index; a start that is set but outside the data also
// trips the assertion.
unsigned int OscilloscopeModel::getStartSelection() {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection || lSelection->getStartTime() == OscilloscopeSelection::sInvalid) return sNoIndex;
  unsigned int lIndex = sNoIndex;
  const bool lSuccess = time2sample(lSelection->getStartTime(), lIndex);
  KVO_ASSERT(lSuccess, L"Error : invalid start selection");
  return lSuccess ? lIndex : sNoIndex;
}

unsigned int OscilloscopeModel::getEndSelection() {
  const boost::shared_ptr<OscilloscopeSelection> lSelection = mSelection.get();
  if (!lSelection || lSelection->getEndTime() == OscilloscopeSelection::sInvalid) return sNoIndex;
  unsigned int lIndex = sNoIndex;
  const bool lSuccess = time2sample(lSelection->getEndTime(), lIndex);
  KVO_ASSERT(lSuccess, L"Error : invalid end selection");
  return lSuccess ? lIndex : sNoIndex;
}

unsigned int OscilloscopeModel::getSelectionSampleCount() {
  const unsigned int lStart = getStartSelection();
  const unsigned int lEnd = getEndSelection();
  if (lStart == sNoIndex || lEnd == sNoIndex) return sNoIndex;
  // Both ends are included: 100 to 149 is 50 samples. The setters keep start <= end, so the
  // subtraction does not wrap.
  return lEnd - lStart + 1;
}

kvo::Box2<float> OscilloscopeModel::getViewport() {
  const boost::shared_ptr<OscilloscopeSetting> lSetting = mSetting.get();
  return lSetting ? lSetting->getViewport() : kvo::Box2<float>(0.0f, 0.0f, 1.0f, 1.0f);
}

void OscilloscopeModel::setViewport(const kvo::Box2<float>& pBox) {
  kvo::Box2<float> lBox = pBox;
  const TrackPtr lTrack = getSelectedTrack();
  if (lTrack) {
    const float lLowest = lowestTime(getTrackSampleCount(lTrack), lTrack->getSampleRate());
    // Both edges move by the same amount, so the width survives: -0.5 to 0.5 becomes -1 to 0.
    if (lBox.mMax.x > 0.0f) {
      const float lShift = -lBox.mMax.x;
      lBox.mMin.x += lShift;
      lBox.mMax.x += lShift;
    } else if (lLowest > lBox.mMin.x && (lBox.mMax.x - lBox.mMin.x) + lBox.mMax.x < 0.0f) {
      // Reached when the box starts before the oldest sample and would still end before 0 if moved
      // right by its own width. With the oldest sample at -2, a box from -5 to -4 moves to -2 to
      // -1.
      const float lShift = lLowest - lBox.mMin.x;
      lBox.mMin.x += lShift;
      lBox.mMax.x += lShift;
    }
  }
  const boost::shared_ptr<OscilloscopeSetting> lSetting = mSetting.get();
  if (lSetting) lSetting->setViewport(lBox);
}

void OscilloscopeModel::panViewport(float pFx, float pFy) {
  const boost::shared_ptr<OscilloscopeSetting> lSetting = mSetting.get();
  if (!lSetting) return;
  kvo::Box2<float> lBox = lSetting->getViewport();
  const float lDx = (lBox.mMax.x - lBox.mMin.x) * pFx;
  const float lDy = (lBox.mMax.y - lBox.mMin.y) * pFy;
  // Subtracting means a positive fraction moves towards earlier times: 0.5 turns -1 to 0 into -1.5
  // to -0.5. Only the time axis is corrected below; the value axis pans freely.
  lBox.mMin.x -= lDx;
  lBox.mMax.x -= lDx;
  lBox.mMin.y -= lDy;
  lBox.mMax.y -= lDy;
  const TrackPtr lTrack = getSelectedTrack();
  if (lTrack) {
    const unsigned int lCount = getTrackSampleCount(lTrack);
    // n here, not n - 1 as in clampTime.
    const float lLowest = lCount == 0 ? 0.0f : static_cast<float>(lCount) * (-1.0f / lTrack->getSampleRate());
    float lShift = 0.0f;
    // A box narrower than the data is corrected only at the edge it moves towards. With data back
    // to -1, panning -1 to -0.5 by 0.5 gives -1.25 to -0.75, which is shifted back to -1 to -0.5.
    if (lBox.mMax.x - lBox.mMin.x < 0.0f - lLowest) {
      if (pFx > 0.0f && lBox.mMin.x < lLowest)
        lShift = lLowest - lBox.mMin.x;
      else if (pFx < 0.0f && lBox.mMax.x > 0.0f)
        lShift = -lBox.mMax.x;
    } else if (0.0f > lBox.mMax.x) {
      // The box is at least as wide as the data here, so putting its right edge at 0 still covers
      // all samples.
      lShift = 0.0f - lBox.mMax.x;
    } else if (lLowest < lBox.mMin.x) {
      lShift = lLowest - lBox.mMin.x;
    }
    lBox.mMin.x += lShift;
    lBox.mMax.x += lShift;
  }
  lSetting->setViewport(lBox);
  markAsNew(lSetting.get(), true);
}

// Keeps the right edge and the vertical centre and recomputes the spans. A 500 pixel canvas with
// 50 pixel cells has 10 columns, so 100 ms per division gives 1 s.
void OscilloscopeModel::fitViewport(const TrackPtr& pTrack) {
  const boost::shared_ptr<OscilloscopeSetting> lSetting = mSetting.get();
  if (!lSetting || !pTrack) return;
  kvo::Box2<float> lBox = lSetting->getViewport();
  const kvo::Vector2<unsigned int> lCanvas = lSetting->getCanvasSize();
  const kvo::Vector2<unsigned int> lCell = lSetting->getGridCellSize();
  const double lColumns = static_cast<double>(lCanvas.x) / static_cast<double>(lCell.x);
  const double lRows = static_cast<double>(lCanvas.y) / static_cast<double>(lCell.y);
  const double lTimeSpan = lSetting->getXScale() * static_cast<double>(0.001f) * lColumns;
  lBox.mMin.x = static_cast<float>(static_cast<double>(lBox.mMax.x) - lTimeSpan);
  const double lCentre = (static_cast<double>(lBox.mMin.y) + static_cast<double>(lBox.mMax.y)) * 0.5;
  const double lValueSpan = static_cast<double>(pTrack->getYScale()) * lRows;
  // Equals the centre plus half the span: centre 1 and span 4 give 3 at the top and -1 at the
  // bottom.
  lBox.mMax.y = static_cast<float>((lValueSpan + 2.0 * lCentre) * 0.5);
  lBox.mMin.y = static_cast<float>(static_cast<double>(lBox.mMax.y) - lValueSpan);
  setViewport(lBox);
}

// The scale is stored first because fitViewport reads it from the setting. Without a selected
// track the scale is kept and the viewport stays unchanged.
void OscilloscopeModel::setXScale(float pScale) {
  const boost::shared_ptr<OscilloscopeSetting> lSetting = mSetting.get();
  if (!lSetting) return;
  lSetting->setXScale(pScale);
  fitViewport(getSelectedTrack());
}

const std::uint32_t OscilloscopePanelModel::sPanelSettingFlag;

OscilloscopePanelModel::OscilloscopePanelModel() {
  addPennix(&mPanelSetting);
  reset();
}

OscilloscopePanelModel::~OscilloscopePanelModel() = default;

// Leaves no panel setting, in which case OscilloscopePanel::observe keeps the bars as they are.
void OscilloscopePanelModel::reset() {
  beginUpdate();
  mPanelSetting.set(boost::shared_ptr<OscilloscopePanelSetting>());
  endUpdate();
}
