// The oscilloscope model: conversions between indices and times, clamps,
// selection setters and counts, pans and fits; the setting and its archive;
// roundUpToNiceNumber; the panel model.
#include "archivepaths.h"
#include "fakedevice.h"

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cfloat>
#include <climits>
#include <cmath>

using osctest::elementPaths;
using osctest::pathsUnder;
using ::testing::ElementsAre;

namespace {

// Checks the oscilloscope model's arithmetic and its notifications with fake devices. Times are
// seconds relative to the newest sample, which lies at 0, so older samples have negative times.
// The ModelTest cases call build() first and then work on one selected ramp track, while the
// setting, archive and observer cases create their objects directly. Where a conversion has no
// answer, the tests expect a marker such as UINT_MAX, FLT_MAX or DBL_MAX. Notification tests
// attach a counter and compare its count before and after a call.
typedef boost::shared_ptr<TrackT<float>> TrackPtr;

// Attaching the counter already counts as one call, so tests either expect that 1 or remember the
// count after attaching.
typedef osctest::NotificationCounter<OscilloscopeModel> Counter;

// The pointers are null until build() has run, so each test has to call it before it touches the
// model.
class ModelTest : public ::testing::Test {
 protected:
  // pSamples samples at 8192 per second in a ring of pCapacity.
  void build(std::size_t pSamples, std::size_t pCapacity = 65536, float pRate = 8192.0f) {
    mDevice = boost::make_shared<osctest::FakeDevice>(pRate);
    // The default capacity is larger than the sample counts used here, so no sample is overwritten
    // and index 0 stays the oldest one.
    mTrack = osctest::makeTrack(L"Acceleration X", mDevice, pCapacity, osctest::ramp(pSamples));
    mModel = osctest::makeModel({mTrack});
  }
  boost::shared_ptr<osctest::FakeDevice> mDevice;
  TrackPtr mTrack;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

}  // namespace

TEST(RoundUpToNiceNumber, Table) {
  // Results are 1, 2 or 5 times a power of ten, and a value that already has this form stays as it
  // is: 20 gives 20, but 21 gives 50 and 0.15 gives 0.2.
  const double lRows[][2] = {{1, 1},       {1.5, 2},       {2.0001, 5}, {5.0001, 10}, {0.001, 0.001}, {0, 0},
                             {0.3, 0.5},   {7, 10},        {20, 20},    {21, 50},     {1000, 1000},   {150, 200},
                             {499999, 500000}, {0.15, 0.2}};
  // The tolerance scales with the expected value, so the row for 0 demands exactly 0.
  for (const auto& rRow : lRows)
    EXPECT_NEAR(roundUpToNiceNumber(rRow[0]), rRow[1], rRow[1] * 1e-6) << "x = " << rRow[0];
  // NaN is unequal even to itself, so it needs isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(roundUpToNiceNumber(-1.0)));
}

TEST(OscilloscopeSetting, Defaults) {
  OscilloscopeSetting lSetting;
  EXPECT_DOUBLE_EQ(lSetting.getXScale(), 100.0);
  EXPECT_TRUE(lSetting.isGridDrawn());
  // The viewport and the canvas start empty, while the scale, the grid flag and the 50 pixel cells
  // have usable values from the start.
  EXPECT_EQ(lSetting.getViewport().mMin.x, 0.0f);
  EXPECT_EQ(lSetting.getViewport().mMax.y, 0.0f);
  EXPECT_EQ(lSetting.getCanvasSize().x, 0u);
  EXPECT_EQ(lSetting.getGridCellSize().x, 50u);
  EXPECT_EQ(lSetting.getGridCellSize().y, 50u);
  EXPECT_DOUBLE_EQ(lSetting.mZeroCentered, 0.0);
  EXPECT_DOUBLE_EQ(lSetting.mSameYScale, 0.0);
}

TEST(OscilloscopeSettingArchive, VersionTwoWritesFiveElements) {
  OscilloscopeSetting lSetting;
  // The values set here differ from the defaults, so a load that skipped one of them would be
  // noticed below.
  lSetting.setXScale(250.0);
  lSetting.mZeroCentered = 1.0;
  lSetting.setViewport(kvo::Box2<float>(-2.5f, -10.0f, 0.0f, 10.0f));
  lSetting.setGridDrawn(false);
  lSetting.setCanvasSize(kvo::Vector2<unsigned int>(640, 480));
  const std::string lXml = osctest::writeArchive("OscilloscopeSetting", lSetting);
  EXPECT_NE(lXml.find("<OscilloscopeSetting class_id=\"0\" tracking_level=\"0\" version=\"2\">"), std::string::npos)
      << lXml;
  // ElementsAre checks the order as well as the names. The order matters because Boost's XML
  // archives read elements in sequence and do not look them up by name, so a reordering would
  // break stored files.
  EXPECT_THAT(pathsUnder(elementPaths(lXml), "OscilloscopeSetting"),
              ElementsAre("XScale", "ZeroCentered", "SameYScale", "Viewport", "Viewport/mMin", "Viewport/mMin/x",
                          "Viewport/mMin/y", "Viewport/mMax", "Viewport/mMax/x", "Viewport/mMax/y", "GridDrawn"));
  OscilloscopeSetting lLoaded;
  osctest::readArchive(lXml, "OscilloscopeSetting", lLoaded);
  EXPECT_DOUBLE_EQ(lLoaded.getXScale(), 250.0);
  EXPECT_DOUBLE_EQ(lLoaded.mZeroCentered, 1.0);
  EXPECT_FLOAT_EQ(lLoaded.getViewport().mMin.x, -2.5f);
  EXPECT_FLOAT_EQ(lLoaded.getViewport().mMax.y, 10.0f);
  EXPECT_FALSE(lLoaded.isGridDrawn());
  EXPECT_EQ(lLoaded.getCanvasSize().x, 0u) << "the canvas size is not stored";
}

TEST(OscilloscopeSettingArchive, VersionOneGridColourIsReadAndDropped) {
  // The old layout is spelled out as text because the current code writes only version 2. The
  // colour follows GridDrawn as the last element, and loading has to consume it for version 1
  // although no member receives it.
  const std::string lXml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"17\">\n"
      "<OscilloscopeSetting class_id=\"0\" tracking_level=\"0\" version=\"1\">\n"
      "<XScale>50</XScale><ZeroCentered>0</ZeroCentered><SameYScale>1</SameYScale>\n"
      "<Viewport class_id=\"1\" tracking_level=\"0\" version=\"0\"><mMin class_id=\"2\" tracking_level=\"0\" "
      "version=\"0\"><x>-1</x><y>-20</y></mMin><mMax><x>0</x><y>20</y></mMax></Viewport>\n"
      "<GridDrawn>1</GridDrawn>\n"
      "<GridColor class_id=\"3\" tracking_level=\"0\" version=\"0\"><mName>grey</mName><mRed>0.5</mRed>"
      "<mGreen>0.5</mGreen><mBlue>0.5</mBlue><mAlpha>1</mAlpha></GridColor>\n"
      "</OscilloscopeSetting>\n</boost_serialization>\n";
  OscilloscopeSetting lLoaded;
  osctest::readArchive(lXml, "OscilloscopeSetting", lLoaded);
  EXPECT_DOUBLE_EQ(lLoaded.getXScale(), 50.0);
  EXPECT_DOUBLE_EQ(lLoaded.mSameYScale, 1.0);
  EXPECT_FLOAT_EQ(lLoaded.getViewport().mMin.y, -20.0f);
  EXPECT_TRUE(lLoaded.isGridDrawn());
  // Written again, the colour has gone.
  EXPECT_EQ(osctest::writeArchive("OscilloscopeSetting", lLoaded).find("GridColor"), std::string::npos);
}

TEST_F(ModelTest, SampleToTimeTable) {
  build(8192);
  struct Row {
    unsigned int mIndex;
    bool mOk;
    double mTime;
  };
  // Index i of 8192 samples lies at (i - 8191) / 8192 seconds: 4095 gives -4096 / 8192 = -0.5. An
  // index past the newest sample fails and stores UINT_MAX as a double.
  const Row lRows[] = {{8191, true, 0.0}, {0, true, -8191.0 / 8192.0}, {4095, true, -4096.0 / 8192.0},
                       {8192, false, 4294967295.0}, {UINT_MAX, false, 4294967295.0}};
  for (const Row& rRow : lRows) {
    // No row expects 1.0, so an output left unwritten would show.
    double lTime = 1.0;
    EXPECT_EQ(mModel->sample2time(rRow.mIndex, lTime), rRow.mOk) << rRow.mIndex;
    EXPECT_DOUBLE_EQ(lTime, rRow.mTime) << rRow.mIndex;
  }
}

TEST_F(ModelTest, SampleToTimeTruncatesTheRateAndTimeToSampleDoesNot) {
  // The fractional rate separates the two conversions. sample2time divides by 1000, while
  // time2sample multiplies by the full 1000.7 and gets back to -999 samples, which is index 0.
  // With the truncated rate it would get about -998.3 and answer index 1.
  build(1000, 65536, 1000.7f);
  double lTime = 0.0;
  ASSERT_TRUE(mModel->sample2time(0, lTime));
  EXPECT_DOUBLE_EQ(lTime, -999.0 / 1000.0);
  unsigned int lIndex = 0;
  ASSERT_TRUE(mModel->time2sample(-999.0 / 1000.7f, lIndex));
  EXPECT_EQ(lIndex, 0u);
}

TEST_F(ModelTest, TimeToSampleTable) {
  build(8192);
  const double lPeriod = 1.0 / 8192.0;
  struct Row {
    double mTime;
    bool mOk;
    unsigned int mIndex;
  };
  // The time is rounded to whole periods, with halves going away from zero, and counted back from
  // index 8191: -0.4 periods stays at 8191, -0.5 becomes 8190. Times from 0 down to, but not
  // including, -n / rate are accepted. -8191.6 periods would round to index -1 and is held at 0,
  // while -1.0 is exactly 8192 periods and is refused.
  const Row lRows[] = {{0.0, true, 8191},
                       {-8191.0 * lPeriod, true, 0},
                       {-0.4 * lPeriod, true, 8191},
                       {-0.5 * lPeriod, true, 8190},
                       // Within half a sample above -n / rate: the oldest sample, not the marker.
                       {-8191.6 * lPeriod, true, 0},
                       {-8191.99 * lPeriod, true, 0},
                       {-1.0, false, UINT_MAX},
                       {0.001, false, UINT_MAX},
                       {-5.0, false, UINT_MAX}};
  for (const Row& rRow : lRows) {
    // Starts at a value that no row expects, so the failing rows prove that the marker is really
    // written.
    unsigned int lIndex = 7;
    EXPECT_EQ(mModel->time2sample(rRow.mTime, lIndex), rRow.mOk) << rRow.mTime;
    EXPECT_EQ(lIndex, rRow.mIndex) << rRow.mTime;
  }
}

TEST_F(ModelTest, ConversionsNeedADeviceWithAReader) {
  build(100);
  // This device has a rate but no reader, and that is enough to make both conversions and the rate
  // query fail. The failing calls still overwrite their output with a marker.
  mTrack->setSensorDeviceWrapper(osctest::makeWrapper(boost::make_shared<osctest::FakeDevice>(8192.0f, false)));
  double lTime = 0.0;
  unsigned int lIndex = 0;
  double lRate = 0.0;
  EXPECT_FALSE(mModel->sample2time(0, lTime));
  EXPECT_FALSE(mModel->time2sample(0.0, lIndex));
  EXPECT_EQ(lIndex, UINT_MAX);
  EXPECT_FALSE(mModel->getSelectedTrackDeviceSampleRate(lRate));
  EXPECT_EQ(lRate, DBL_MAX);
  mTrack->setSensorDeviceWrapper(boost::shared_ptr<SensorDeviceWrapper>());
  EXPECT_FALSE(mModel->sample2time(0, lTime));
  EXPECT_EQ(mModel->getSelectedTrackDuration(), FLT_MAX);
  // The clamp needs only samples and a rate.
  mTrack->setSampleRate(100.0f);
  // 100 samples at 100 per second put the oldest one at -99 / 100 s, so the clamp works here
  // without any device.
  EXPECT_FLOAT_EQ(mModel->clampTime(-5.0f), -0.99f);
}

TEST_F(ModelTest, CountsDurationsAndRate) {
  build(8192);
  EXPECT_EQ(mModel->getSelectedTrackSampleCount(), 8192u);
  // The duration is count / rate, 8192 / 8192 = 1 s. That is one period more than the distance
  // from the oldest sample to the newest.
  EXPECT_FLOAT_EQ(mModel->getSelectedTrackDuration(), 1.0f);
  double lRate = 0.0;
  EXPECT_TRUE(mModel->getSelectedTrackDeviceSampleRate(lRate));
  EXPECT_DOUBLE_EQ(lRate, 8192.0);
  // A missing track and a track without samples are told apart: the first gives UINT_MAX, the
  // second 0.
  EXPECT_EQ(OscilloscopeModel::getTrackSampleCount(TrackPtr()), UINT_MAX);
  EXPECT_EQ(OscilloscopeModel::getTrackSampleCount(TrackPtr(new TrackT<float>)), 0u);
  EXPECT_EQ(OscilloscopeModel::getTrackDuration(TrackPtr(new TrackT<float>)), FLT_MAX);
  // After this call no track is selected, so count and duration return their markers instead of
  // old values.
  mModel->getTracks()->selectTrack(L"");
  EXPECT_EQ(mModel->getSelectedTrackSampleCount(), UINT_MAX);
  EXPECT_EQ(mModel->getSelectedTrackDuration(), FLT_MAX);
  mModel->setSetting(boost::shared_ptr<OscilloscopeSetting>());
  // The track is selected again first, so the null result below can only come from the missing
  // setting.
  mModel->getTracks()->selectTrack(L"Acceleration X");
  EXPECT_FALSE(mModel->getSelectedTrack()) << "no setting, no selected track";
}

TEST_F(ModelTest, ClampTimeTable) {
  build(8192);
  EXPECT_FLOAT_EQ(mModel->clampTime(5.0f), 0.0f);
  // The lower limit is the time of the oldest sample, -8191 / 8192, and not the full duration of
  // -1 s.
  EXPECT_FLOAT_EQ(mModel->clampTime(-10.0f), 8191.0f * (-1.0f / 8192.0f));
  EXPECT_FLOAT_EQ(mModel->clampTime(-0.25f), -0.25f);
  EXPECT_FLOAT_EQ(mModel->clampTime(0.0f), 0.0f);
  mModel->getTracks()->selectTrack(L"");
  // Without a selected track there is no range to clamp to. The result is FLT_MAX, which callers
  // must not take for a time.
  EXPECT_EQ(mModel->clampTime(-0.25f), FLT_MAX);
  mModel->setStartSelection(-0.25);
  EXPECT_FALSE(mModel->getSelection()->isValid()) << "nothing changes without a selected track";
}

TEST_F(ModelTest, SelectionSettersKeepStartBeforeEndAndNotify) {
  build(16384);
  Counter lCounter;
  lCounter.setModel(mModel, OscilloscopeModel::sSelectionFlag);
  const int lAfterAttach = lCounter.mCalls;
  EXPECT_EQ(lAfterAttach, 1);
  // Each setter notifies once, even when it also has to move the other end: 1 call from attaching,
  // 2 from this pair, 3 from the next three setters and 1 from the removal make 7.
  mModel->setStartSelection(-0.8);
  mModel->setEndSelection(-0.8);
  EXPECT_EQ(lCounter.mCalls, 3);
  // The start moves past the end at -0.8, so the end is pulled along to -0.5 and the selection
  // never runs backwards.
  mModel->setStartSelection(-0.5);
  EXPECT_DOUBLE_EQ(mModel->getSelection()->getEndTime(), -0.5) << "the end follows a later start";
  mModel->setEndSelection(-0.9);
  // Compared as float because -0.9 has no exact binary form, while the -0.5 and 0 checked as
  // doubles do.
  EXPECT_FLOAT_EQ(static_cast<float>(mModel->getSelection()->getStartTime()), -0.9f) << "the start follows";
  mModel->setEndSelection(3.0);
  EXPECT_DOUBLE_EQ(mModel->getSelection()->getEndTime(), 0.0) << "clamped";
  EXPECT_EQ(lCounter.mCalls, 6);
  mModel->removeSelection();
  EXPECT_FALSE(mModel->getSelection()->isValid());
  EXPECT_EQ(lCounter.mCalls, 7);
  EXPECT_EQ(mModel->getSelectionSampleCount(), UINT_MAX);
}

TEST_F(ModelTest, SelectionIndicesAndCounts) {
  build(8192);
  const double lPeriod = 1.0 / 8192.0;
  // Written as the distance from the newest index, 8191, so the times fall exactly on samples 100
  // and 1123. Both ends belong to the selection: 1123 - 100 + 1 = 1024.
  mModel->setStartSelection(-(8191.0 - 100.0) * lPeriod);
  mModel->setEndSelection(-(8191.0 - 1123.0) * lPeriod);
  EXPECT_EQ(mModel->getStartSelection(), 100u);
  EXPECT_EQ(mModel->getEndSelection(), 1123u);
  EXPECT_EQ(mModel->getSelectionSampleCount(), 1024u);
  mModel->setEndSelectionFromSample(8191);
  EXPECT_EQ(mModel->getEndSelection(), 8191u);
  mModel->setEndSelectionFromSample(9000);  // not held: nothing changes
  EXPECT_EQ(mModel->getEndSelection(), 8191u);
  // Only the start becomes invalid and the end stays at 8191. Plain unsigned arithmetic, 8191 -
  // UINT_MAX + 1, would wrap to a believable 8193, but the count has to be the marker.
  mModel->getSelection()->setStartTime(OscilloscopeSelection::sInvalid);
  EXPECT_EQ(mModel->getStartSelection(), UINT_MAX);
  EXPECT_EQ(mModel->getSelectionSampleCount(), 4294967295u);
}

TEST_F(ModelTest, ValidateSelectionResetsWhatTheDataNoLongerHold) {
  build(8192);
  Counter lCounter;
  lCounter.setModel(mModel, OscilloscopeModel::sSelectionFlag);
  // Without a selection there is nothing valid, so the answer is false from the start.
  EXPECT_FALSE(mModel->validateSelection());
  mModel->setStartSelection(-0.5);
  mModel->setEndSelection(-0.25);
  EXPECT_TRUE(mModel->validateSelection());
  const int lCalls = lCounter.mCalls;
  // The buffer restarts with fewer samples.
  mTrack->setSamples(osctest::makeBuffer(65536, osctest::ramp(1024)));
  EXPECT_FALSE(mModel->validateSelection());
  EXPECT_FALSE(mModel->getSelection()->isValid());
  EXPECT_EQ(lCounter.mCalls, lCalls + 1);
}

TEST_F(ModelTest, PanKeepsTheTimeRangeOnTheData) {
  build(16384);  // 2 s
  mModel->getSetting()->setViewport(kvo::Box2<float>(-1.0f, -1.0f, 0.0f, 1.0f));
  Counter lCounter;
  lCounter.setModel(mModel, OscilloscopeModel::sSettingsFlag);
  struct Row {
    float mFx, mFy;
    float mMinX, mMaxX, mMinY;
  };
  // The shift is the fraction times the size of the viewport, and a positive fraction moves
  // towards older times: 0.5 of 1 s turns -1 .. 0 into -1.5 .. -0.5. Each row starts from the
  // result of the one before. In the third row the window already ends at 0 and stays there; in
  // the fourth it stops at -2, minus the full duration. The vertical range is 2 high, so 0.25
  // lowers it by 0.5.
  const Row lRows[] = {{0.5f, 0.0f, -1.5f, -0.5f, -1.0f},  {-0.5f, 0.0f, -1.0f, 0.0f, -1.0f},
                       {-0.5f, 0.0f, -1.0f, 0.0f, -1.0f},  {5.0f, 0.0f, -2.0f, -1.0f, -1.0f},
                       {0.0f, 0.25f, -2.0f, -1.0f, -1.5f}, {-0.25f, -0.25f, -1.75f, -0.75f, -1.0f}};
  // The count rises for each row, also for the pan that leaves the viewport where it was.
  int lCalls = lCounter.mCalls;
  for (const Row& rRow : lRows) {
    mModel->panViewport(rRow.mFx, rRow.mFy);
    const kvo::Box2<float> lBox = mModel->getViewport();
    EXPECT_FLOAT_EQ(lBox.mMin.x, rRow.mMinX) << rRow.mFx << ", " << rRow.mFy;
    EXPECT_FLOAT_EQ(lBox.mMax.x, rRow.mMaxX) << rRow.mFx << ", " << rRow.mFy;
    EXPECT_FLOAT_EQ(lBox.mMin.y, rRow.mMinY) << rRow.mFx << ", " << rRow.mFy;
    EXPECT_EQ(lCounter.mCalls, ++lCalls) << "each pan notifies";
  }
  // A window wider than the data keeps holding them: moved back only when
  // it leaves them.
  mModel->getSetting()->setViewport(kvo::Box2<float>(-4.0f, -1.0f, 0.0f, 1.0f));
  // A quarter of 4 s moves the window 1 s later, to -3 .. 1. It still covers the data from -2 to
  // 0, so it is not moved back.
  mModel->panViewport(-0.25f, 0.0f);
  EXPECT_FLOAT_EQ(mModel->getViewport().mMin.x, -3.0f);
  EXPECT_FLOAT_EQ(mModel->getViewport().mMax.x, 1.0f);
  mModel->panViewport(-0.5f, 0.0f);  // would be -1 .. 3: starts at the oldest sample
  EXPECT_FLOAT_EQ(mModel->getViewport().mMin.x, -2.0f);
  EXPECT_FLOAT_EQ(mModel->getViewport().mMax.x, 2.0f);
  mModel->panViewport(1.0f, 0.0f);  // would be -6 .. -2: ends at time 0
  EXPECT_FLOAT_EQ(mModel->getViewport().mMin.x, -4.0f);
  EXPECT_FLOAT_EQ(mModel->getViewport().mMax.x, 0.0f);
}

TEST_F(ModelTest, FitAndSetViewportDoNotNotify) {
  build(16384);
  Counter lCounter;
  lCounter.setModel(mModel, OscilloscopeModel::sSettingsFlag);
  const int lCalls = lCounter.mCalls;
  mModel->getSetting()->setViewport(kvo::Box2<float>(-1.0f, -2.0f, 0.0f, 2.0f));
  // 800 pixels are 16 grid cells of 50 pixels, and at 100 ms per cell they span 1.6 s ending at 0.
  // 400 pixels are 8 cells, and at 5 per cell they span 40, from -20 to 20.
  mModel->fitViewport(mTrack);  // 800 x 400 pixels, XScale 100, Y scale 5
  kvo::Box2<float> lBox = mModel->getViewport();
  EXPECT_NEAR(lBox.mMin.x, -1.6f, 1e-6f);
  EXPECT_FLOAT_EQ(lBox.mMax.x, 0.0f);
  EXPECT_FLOAT_EQ(lBox.mMin.y, -20.0f);
  EXPECT_FLOAT_EQ(lBox.mMax.y, 20.0f);
  // Changing the scale through the model also refits the time range: 16 cells of 200 ms are 3.2 s.
  mModel->setXScale(200.0f);
  lBox = mModel->getViewport();
  EXPECT_NEAR(lBox.mMin.x, -3.2f, 1e-6f) << "3.2 s ending at time 0, wider than the data";
  EXPECT_FLOAT_EQ(lBox.mMax.x, 0.0f);
  // A box wholly before the data is moved to start at the oldest sample.
  mModel->setViewport(kvo::Box2<float>(-5.0f, 0.0f, -4.0f, 1.0f));
  // Here the limit is the time of the oldest sample, one period later than the -2 s at which
  // panViewport stops.
  EXPECT_FLOAT_EQ(mModel->getViewport().mMin.x, 16383.0f * (-1.0f / 8192.0f));
  // A box past time 0 is moved back.
  mModel->setViewport(kvo::Box2<float>(-0.5f, 0.0f, 0.5f, 1.0f));
  // The box keeps its width of 1 s and is shifted as a whole, not cut off at 0.
  EXPECT_FLOAT_EQ(mModel->getViewport().mMin.x, -1.0f);
  EXPECT_FLOAT_EQ(mModel->getViewport().mMax.x, 0.0f);
  // None of the fits, scale changes and viewport changes above has notified, so a caller that
  // wants its views to follow must mark the setting as new itself.
  EXPECT_EQ(lCounter.mCalls, lCalls);
  mModel->setSetting(boost::shared_ptr<OscilloscopeSetting>());
  // Without a setting the model still answers with a box, one whose right edge is at 1.
  EXPECT_FLOAT_EQ(mModel->getViewport().mMax.x, 1.0f);
}

TEST(OscilloscopeModelObservers, ResetNotifiesOnceAndSetModelTwiceRegistersOnce) {
  boost::shared_ptr<OscilloscopeModel> lModel(new OscilloscopeModel);
  Counter lCounter;
  lCounter.setModel(lModel, ~0u);
  lCounter.setModel(lModel, ~0u);
  // Each setModel call notifies the counter once, which makes 2. Whether it is registered twice
  // shows only with the next change, which has to add 1 and not 2.
  EXPECT_EQ(lCounter.mCalls, 2);
  lModel->setSelection(boost::make_shared<OscilloscopeSelection>());
  EXPECT_EQ(lCounter.mCalls, 3) << "one registration";
  // Selection and tracks are both dropped, but observers hear of it in a single call.
  lModel->reset();
  EXPECT_EQ(lCounter.mCalls, 4);
  EXPECT_FALSE(lModel->getSelection());
  EXPECT_FALSE(lModel->getTracks());
}

TEST(OscilloscopeModelObservers, ReadersMarkWhatTheySaw) {
  boost::shared_ptr<OscilloscopeModel> lModel(new OscilloscopeModel);
  // Only the address of this variable is used, as the identity of the reader; its value plays no
  // part.
  int lReader = 0;
  lModel->setSetting(boost::make_shared<OscilloscopeSetting>());
  EXPECT_TRUE(lModel->isSettingNew(&lReader));
  // Passing the reader records that it has seen the setting. The call without an argument further
  // down records nothing for it.
  lModel->getSetting(&lReader);
  EXPECT_FALSE(lModel->isSettingNew(&lReader));
  lModel->markAsNew(lModel->getSetting().get(), false);
  EXPECT_TRUE(lModel->isSettingNew(&lReader));
  // This reader has never fetched the tracks, so they count as new for it although none were set.
  EXPECT_TRUE(lModel->isTracksNew(&lReader));
}

TEST(OscilloscopePanelModel, SettingAndSelection) {
  OscilloscopeSelection lSelection;
  EXPECT_FALSE(lSelection.isValid());
  // One end alone does not make a selection valid; both have to be set.
  lSelection.setStartTime(-1.25);
  EXPECT_FALSE(lSelection.isValid());
  lSelection.setEndTime(0.0);
  EXPECT_TRUE(lSelection.isValid());
  // The fields are not padded with zeros, and the argument 2 gives two decimals: 1.25 s becomes
  // 0:0:1.25.
  EXPECT_EQ(lSelection.getDuration().toString(2), L"0:0:1.25");
  lSelection.reset();
  EXPECT_FALSE(lSelection.isValid());

  OscilloscopePanelModel lModel;
  EXPECT_FALSE(lModel.getPanelSetting());
  // The one constructor flag decides over both the settings panel and the control bar.
  lModel.setPanelSetting(boost::make_shared<OscilloscopePanelSetting>(false));
  EXPECT_FALSE(lModel.getPanelSetting()->isSettingsPanelVisible());
  EXPECT_FALSE(lModel.getPanelSetting()->isControlVisible());
  EXPECT_TRUE(OscilloscopePanelSetting(true).isControlVisible());
}
