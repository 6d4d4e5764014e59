// The curves of the time view and their containers.
//
// A track binds a ring buffer of samples (filled by a channel sink of a
// processing network) to the attributes the canvas draws it with. TracksT is
// the named collection of one view's tracks with one selected track;
// TrackGroupT edits several tracks at once (the control bar's "ALL") and
// TracksProxyT offers the group beside a container owned elsewhere. A
// LevelLine is a horizontal reference line at a value.
//
//   boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
//   lTrack->setId(L"Acceleration X");
//   lTrack->setSamples(lSink->getBuffer());
//   lTracks->addTrack(lTrack);              // selected when it is the first
//
// Tracks, containers and level lines are written into measurement-setup
// archives (element names and order fixed); samples, device and thresholds
// are not stored: whoever loads a setup binds them again. GUI thread only;
// nothing here locks.
#pragma once

#include "rizazureva/foundation/threshold.h"

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/circularbuffer.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace kvo {
// The global settings' track defaults (Y offset, Y scale).
double defaultTrackYOffset();
double defaultTrackYScale();
}  // namespace kvo

template <typename T>
struct TrackT : public kvo::Identification {
  typedef CircularBuffer<float> Buffer;

  // The id is the decimal text of the class's construction counter.
  TrackT()
      : kvo::Identification(kvo::toWString(sCounter++)),
        mVisible(true),
        mYOffset(static_cast<T>(kvo::defaultTrackYOffset())),
        mYScale(static_cast<T>(kvo::defaultTrackYScale())),
        mDrawWidth(1),
        mStippleType(kvo::StippleType::sContinuous),
        mDrawColor(kvo::Color::WHITE()),
        mXOffset(0),
        mSampleRate(0) {}
  virtual ~TrackT() = default;

  virtual void setVisible(bool pVisible) { mVisible = pVisible; }
  virtual void setYOffset(T pOffset) { mYOffset = pOffset; }
  virtual void setYScale(T pScale) { mYScale = pScale; }
  virtual void setDrawWidth(int pWidth) { mDrawWidth = pWidth; }
  virtual void setStippleType(const kvo::StippleType& pStipple) { mStippleType = pStipple; }
  virtual void setDrawColor(const kvo::Color& pColor) { mDrawColor = pColor; }

  bool isVisible() const { return mVisible; }
  T getYOffset() const { return mYOffset; }
  T getYScale() const { return mYScale; }
  int getDrawWidth() const { return mDrawWidth; }
  kvo::Color getDrawColor() const { return mDrawColor; }
  kvo::StippleType getStippleType() const { return mStippleType; }
  std::wstring getMeasureUnit() const { return mMeasureUnit; }
  void setMeasureUnit(const std::wstring& pUnit) { mMeasureUnit = pUnit; }
  boost::shared_ptr<Buffer> getSamples() const { return mSamples; }
  void setSamples(const boost::shared_ptr<Buffer>& pSamples) { mSamples = pSamples; }
  boost::shared_ptr<::SensorDeviceWrapper> getSensorDeviceWrapper() const { return mSensorDeviceWrapper; }
  void setSensorDeviceWrapper(const boost::shared_ptr<::SensorDeviceWrapper>& pWrapper) {
    mSensorDeviceWrapper = pWrapper;
  }
  const std::vector<kvo::Threshold>& getThresholds() const { return mThresholds; }
  void setSampleRate(T pRate) { mSampleRate = pRate; }
  // The own rate when not 0 (negative included), else the device's, else 0.
  T getSampleRate() const {
    if (mSampleRate != 0) return mSampleRate;
    if (mSensorDeviceWrapper && mSensorDeviceWrapper->getSensorDevice())
      return static_cast<T>(mSensorDeviceWrapper->getSensorDevice()->getSampleRate());
    return 0;
  }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("Identification", boost::serialization::base_object<kvo::Identification>(*this));
    rArchive & make_nvp("MeasureUnit", mMeasureUnit);
    rArchive & make_nvp("XOffset", mXOffset);
    rArchive & make_nvp("YOffset", mYOffset);
    rArchive & make_nvp("YScale", mYScale);
    rArchive & make_nvp("DrawColor", mDrawColor);
    rArchive & make_nvp("DrawWidth", mDrawWidth);
    rArchive & make_nvp("StippleType", mStippleType);
    rArchive & make_nvp("Visible", mVisible);
    rArchive & make_nvp("SampleRate", mSampleRate);
  }

  bool mVisible;
  T mYOffset;
  T mYScale;  // value units per grid division
  int mDrawWidth;
  kvo::StippleType mStippleType;
  kvo::Color mDrawColor;
  boost::shared_ptr<Buffer> mSamples;  // index 0 the oldest sample
  T mXOffset;
  std::wstring mMeasureUnit;
  boost::shared_ptr<::SensorDeviceWrapper> mSensorDeviceWrapper;
  T mSampleRate;  // 0: the device's rate applies
  std::vector<kvo::Threshold> mThresholds;

  // The next default id; each instantiation counts on its own.
  static unsigned int sCounter;
};

template <typename T>
unsigned int TrackT<T>::sCounter = 0;

// Tracks by id (wide-text order) and the selected one.
template <typename T>
struct TracksT {
  typedef TrackT<T> Track;
  typedef boost::shared_ptr<Track> TrackPtr;
  typedef std::map<std::wstring, TrackPtr> TrackMap;

  virtual ~TracksT() = default;

  // Replaces a track stored under the same id; a selection of the replaced
  // track moves to the new one. The first track added becomes selected.
  void addTrack(const TrackPtr& pTrack) {
    if (!pTrack) return;
    const std::wstring lId = pTrack->getId();
    const auto lIt = mTracks.find(lId);
    const bool lReplacesSelected = lIt != mTracks.end() && mSelectedTrack && lIt->second == mSelectedTrack;
    mTracks[lId] = pTrack;
    if (!mSelectedTrack || lReplacesSelected) selectTrack(lId);
  }

  // The empty id clears the selection (true); an unknown id answers false
  // and keeps the selection.
  bool selectTrack(const std::wstring& pId) {
    if (pId.empty()) {
      mSelectedTrack.reset();
      return true;
    }
    const auto lIt = mTracks.find(pId);
    if (lIt == mTracks.end()) return false;
    mSelectedTrack = lIt->second;
    return true;
  }

  TrackPtr findTrack(const std::wstring& pId) const {
    const auto lIt = mTracks.find(pId);
    return lIt == mTracks.end() ? TrackPtr() : lIt->second;
  }
  TrackPtr getSelectedTrack() const { return mSelectedTrack; }
  std::vector<TrackPtr> getTracks() const {
    std::vector<TrackPtr> lTracks;
    lTracks.reserve(mTracks.size());
    for (const auto& rEntry : mTracks) lTracks.push_back(rEntry.second);
    return lTracks;
  }

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    const std::wstring lSelectedId = mSelectedTrack ? mSelectedTrack->getId() : std::wstring();
    rArchive << boost::serialization::make_nvp("SelectedTrackId", lSelectedId);
    rArchive << boost::serialization::make_nvp("Tracks", mTracks);
  }
  template <class Archive>
  void load(Archive& rArchive, const unsigned int /*pVersion*/) {
    std::wstring lSelectedId;
    rArchive >> boost::serialization::make_nvp("SelectedTrackId", lSelectedId);
    rArchive >> boost::serialization::make_nvp("Tracks", mTracks);
    mSelectedTrack.reset();
    selectTrack(lSelectedId);
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  TrackPtr mSelectedTrack;
  TrackMap mTracks;
};

// A container owned elsewhere (the source) and an own one that also holds
// entries the source lacks (the "ALL" group).
template <typename T>
struct TracksProxyT {
  typedef TracksT<T> Tracks;
  typedef typename Tracks::TrackPtr TrackPtr;

  TracksProxyT() : mOwn(new Tracks) {}
  virtual ~TracksProxyT() = default;

  // Keeps the source and adds its tracks to the own container (which is not
  // emptied first).
  void setTracks(const boost::shared_ptr<Tracks>& pSource) {
    mSource = pSource;
    if (!mSource) return;
    for (const TrackPtr& rTrack : mSource->getTracks()) mOwn->addTrack(rTrack);
  }
  void selectTrackInBoth(const std::wstring& pId) {
    if (mSource) mSource->selectTrack(pId);
    mOwn->selectTrack(pId);
  }
  void addTrack(const TrackPtr& pTrack) { mOwn->addTrack(pTrack); }
  TrackPtr getSelectedTrack() const { return mOwn->getSelectedTrack(); }
  std::vector<TrackPtr> getTracks() const { return mOwn->getTracks(); }
  // The source's track first, else the own container's.
  TrackPtr findTrack(const std::wstring& pId) const {
    if (mSource) {
      const TrackPtr lTrack = mSource->findTrack(pId);
      if (lTrack) return lTrack;
    }
    return mOwn->findTrack(pId);
  }

  boost::shared_ptr<Tracks> mSource;
  boost::shared_ptr<Tracks> mOwn;
};

// A track whose visibility, offset and scale setters reach all members.
template <typename T>
struct TrackGroupT : public TrackT<T> {
  typedef boost::shared_ptr<TrackT<T>> TrackPtr;

  bool addTrack(const TrackPtr& pTrack) {
    mMembers.push_back(pTrack);
    return true;
  }
  // The group's own display fields only; members are not touched.
  void copyDisplayFrom(const TrackPtr& pTrack) {
    if (!pTrack) return;
    this->mYOffset = pTrack->getYOffset();
    this->mYScale = pTrack->getYScale();
    this->mVisible = pTrack->isVisible();
  }

  void setVisible(bool pVisible) override {
    TrackT<T>::setVisible(pVisible);
    for (const TrackPtr& rMember : std::vector<TrackPtr>(mMembers))
      if (rMember) rMember->setVisible(pVisible);
  }
  void setYOffset(T pOffset) override {
    TrackT<T>::setYOffset(pOffset);
    for (const TrackPtr& rMember : std::vector<TrackPtr>(mMembers))
      if (rMember) rMember->setYOffset(pOffset);
  }
  void setYScale(T pScale) override {
    TrackT<T>::setYScale(pScale);
    for (const TrackPtr& rMember : std::vector<TrackPtr>(mMembers))
      if (rMember) rMember->setYScale(pScale);
  }

  std::vector<TrackPtr> mMembers;
};

struct LevelLine : public kvo::Identification {
  LevelLine() : mDrawWidth(0), mStipple(), mColor(), mValue(0.0) {}
  ~LevelLine() override = default;

  void setValue(double pValue) { mValue = pValue; }
  double getValue() const { return mValue; }
  void setColor(const kvo::Color& pColor) { mColor = pColor; }
  kvo::Color getColor() const { return mColor; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("Identification", boost::serialization::base_object<kvo::Identification>(*this));
    rArchive & make_nvp("DrawWidth", mDrawWidth);
    rArchive & make_nvp("Color", mColor);
    rArchive & make_nvp("Value", mValue);
    rArchive & make_nvp("Stipple", mStipple);
  }

  unsigned int mDrawWidth;
  kvo::StippleType mStipple;  // unset (empty name, 0) by default
  kvo::Color mColor;
  double mValue;
};

BOOST_CLASS_VERSION(TrackT<float>, 0)
BOOST_CLASS_VERSION(TrackT<double>, 0)
BOOST_CLASS_VERSION(TracksT<float>, 0)
BOOST_CLASS_VERSION(LevelLine, 0)
