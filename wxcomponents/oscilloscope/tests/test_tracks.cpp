// Tracks, their containers, the proxy and the group, level lines, colour
// pairs and thresholds; archives of tracks and level lines.
#include "archivepaths.h"
#include "fakedevice.h"

#include "wxcomponents/widgets/colourpair.h"
#include "rizazureva/foundation/threshold.h"
#include "wxcomponents/oscilloscope/tracks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>

using osctest::elementPaths;
using osctest::pathsUnder;
using ::testing::ElementsAre;

namespace {

typedef boost::shared_ptr<TrackT<float>> TrackPtr;

// A new track takes its id from a counter, so the id is replaced here before the track reaches a
// container, which finds its tracks by id.
TrackPtr named(const std::wstring& pId) {
  TrackPtr lTrack(new TrackT<float>);
  lTrack->setId(pId);
  return lTrack;
}

}  // namespace

TEST(Track, DefaultsFollowTheGlobalSettings) {
  TrackT<float> lTrack;
  EXPECT_TRUE(lTrack.isVisible());
  EXPECT_FLOAT_EQ(lTrack.getYOffset(), 0.0f);
  EXPECT_FLOAT_EQ(lTrack.getYScale(), 5.0f);
  EXPECT_EQ(lTrack.getDrawWidth(), 1);
  EXPECT_EQ(lTrack.getStippleType(), kvo::StippleType::sContinuous);
  EXPECT_EQ(lTrack.getDrawColor().getRedByte(), 255);
  EXPECT_FLOAT_EQ(lTrack.mXOffset, 0.0f);
  EXPECT_TRUE(lTrack.getMeasureUnit().empty());
  // A new track has no sample buffer, and the getter's result tests false, so callers have to
  // check it before reading samples.
  EXPECT_FALSE(lTrack.getSamples());
  EXPECT_TRUE(lTrack.getThresholds().empty());
}

// A track's own rate wins unless it is exactly zero. Zero means that the device is asked, and
// without a device the result stays zero.
TEST(Track, SampleRateIsOwnThenDeviceThenZero) {
  struct Row {
    float mOwn;
    bool mWithDevice;
    float mExpected;
  };
  // The row with -1 shows that the comparison is with zero and not for a positive rate: -1 comes
  // back although the device offers 8192. With an own rate of 0 the same device gives 8192, and
  // with 100 it is ignored.
  const Row lRows[] = {{-1.0f, true, -1.0f}, {0.0f, true, 8192.0f}, {0.0f, false, 0.0f}, {100.0f, true, 100.0f}};
  for (const Row& rRow : lRows) {
    TrackT<float> lTrack;
    lTrack.setSampleRate(rRow.mOwn);
    if (rRow.mWithDevice) lTrack.setSensorDeviceWrapper(osctest::makeWrapper(boost::make_shared<osctest::FakeDevice>(8192.0f)));
    EXPECT_FLOAT_EQ(lTrack.getSampleRate(), rRow.mExpected) << "own rate " << rRow.mOwn;
  }
  // A wrapper without a device.
  TrackT<float> lTrack;
  // The wrapper exists but holds a null device, so the getter has to check both before asking for
  // a rate. The result is 0, as without a wrapper.
  DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
  lTrack.setSensorDeviceWrapper(boost::make_shared<SensorDeviceWrapper>(
      lBuffers, boost::shared_ptr<SensorDevice>(), boost::shared_ptr<kvo::ProcessingUnitNetwork>()));
  EXPECT_FLOAT_EQ(lTrack.getSampleRate(), 0.0f);
}

TEST(Tracks, AddSelectFindAndOrder) {
  TracksT<float> lTracks;
  EXPECT_FALSE(lTracks.getSelectedTrack());
  const TrackPtr lB = named(L"B");
  const TrackPtr lA = named(L"A");
  // The first track added to an empty container becomes the selected one. B is added first and
  // stays selected, although A comes first in the list because the tracks are ordered by id.
  lTracks.addTrack(lB);
  EXPECT_EQ(lTracks.getSelectedTrack(), lB);
  lTracks.addTrack(lA);
  EXPECT_EQ(lTracks.getSelectedTrack(), lB) << "the first track stays selected";
  ASSERT_EQ(lTracks.getTracks().size(), 2u);
  EXPECT_EQ(lTracks.getTracks()[0], lA) << "key order";
  EXPECT_EQ(lTracks.findTrack(L"A"), lA);
  // Ids are compared with case, so a small "a" does not find "A".
  EXPECT_FALSE(lTracks.findTrack(L"a"));

  // Selecting an unknown id returns false and keeps the earlier selection.
  EXPECT_FALSE(lTracks.selectTrack(L"C"));
  EXPECT_EQ(lTracks.getSelectedTrack(), lB);
  EXPECT_TRUE(lTracks.selectTrack(L"A"));
  EXPECT_EQ(lTracks.getSelectedTrack(), lA);
  EXPECT_TRUE(lTracks.selectTrack(L""));
  EXPECT_FALSE(lTracks.getSelectedTrack());
}

TEST(Tracks, ReplacingTheSelectedTrackMovesTheSelection) {
  TracksT<float> lTracks;
  const TrackPtr lOld = named(L"X");
  const TrackPtr lOther = named(L"Y");
  lTracks.addTrack(lOld);
  lTracks.addTrack(lOther);
  // This is another object with the same id. Comparing shared pointers compares addresses, so the
  // checks below tell the new track from the old one although both are called X.
  const TrackPtr lNew = named(L"X");
  lTracks.addTrack(lNew);
  EXPECT_EQ(lTracks.findTrack(L"X"), lNew);
  EXPECT_EQ(lTracks.getSelectedTrack(), lNew) << "no selection left on a track the container dropped";
  // Replacing a track that is not selected leaves the selection alone.
  const TrackPtr lNewY = named(L"Y");
  lTracks.addTrack(lNewY);
  EXPECT_EQ(lTracks.getSelectedTrack(), lNew);
}

// The proxy works on two containers: its own, which addTrack fills, and a shared source given by
// setTracks. Lookups cover both and ask the source first.
TEST(TracksProxy, OwnContainerAndSourceLookups) {
  const boost::shared_ptr<TracksT<float>> lSource(new TracksT<float>);
  const TrackPtr lX = named(L"X");
  lSource->addTrack(lX);
  lSource->addTrack(named(L"Y"));
  TracksProxyT<float> lProxy;
  // Before a source is set the list is empty, so callers may read it at any time.
  EXPECT_TRUE(lProxy.getTracks().empty());
  lProxy.setTracks(lSource);
  ASSERT_EQ(lProxy.getTracks().size(), 2u);

  const boost::shared_ptr<TrackGroupT<float>> lAll(new TrackGroupT<float>);
  lAll->setId(L"ALL");
  lProxy.addTrack(lAll);
  EXPECT_EQ(lSource->getTracks().size(), 2u) << "the source is not changed";
  EXPECT_EQ(lProxy.findTrack(L"ALL"), lAll);

  // Both hold "X": the source's track wins.
  lProxy.addTrack(named(L"X"));
  EXPECT_EQ(lProxy.findTrack(L"X"), lX);

  // Y is only in the source, yet the proxy reports it as selected, although its own container
  // holds just ALL and X.
  lProxy.selectTrackInBoth(L"Y");
  EXPECT_EQ(lSource->getSelectedTrack()->getId(), L"Y");
  EXPECT_EQ(lProxy.getSelectedTrack()->getId(), L"Y");
  // The source does not know ALL and so keeps Y, since a failed selection changes nothing. The
  // proxy now answers with its own group, so from here on the two selections differ.
  lProxy.selectTrackInBoth(L"ALL");  // only the own container knows it
  EXPECT_EQ(lSource->getSelectedTrack()->getId(), L"Y");
  EXPECT_EQ(lProxy.getSelectedTrack(), lAll);
}

TEST(TrackGroup, SettersReachMembersAndCopyDisplayDoesNot) {
  TrackGroupT<float> lGroup;
  std::vector<TrackPtr> lMembers = {named(L"1"), named(L"2"), named(L"3")};
  for (const TrackPtr& rMember : lMembers) EXPECT_TRUE(lGroup.addTrack(rMember));
  // The scale, offset and visibility setters of a group change the group and pass the value on to
  // each member.
  lGroup.setYScale(2.5f);
  lGroup.setYOffset(-1.0f);
  lGroup.setVisible(false);
  EXPECT_FLOAT_EQ(lGroup.getYScale(), 2.5f);
  for (const TrackPtr& rMember : lMembers) {
    EXPECT_FLOAT_EQ(rMember->getYScale(), 2.5f);
    EXPECT_FLOAT_EQ(rMember->getYOffset(), -1.0f);
    EXPECT_FALSE(rMember->isVisible());
  }
  // Colours are the track's own setters: members keep theirs.
  lGroup.setDrawColor(kvo::Color::RED());
  // Members still have the full green of their default colour, which red would have taken away.
  EXPECT_EQ(lMembers[0]->getDrawColor().getGreenByte(), 255);

  const TrackPtr lSource = named(L"S");
  lSource->setYScale(7.0f);
  lSource->setYOffset(3.0f);
  // The copy sets the group's own values without passing them on. The group goes from scale 2.5 to
  // 7 and becomes visible again, as the source is, while its members keep 2.5.
  lGroup.copyDisplayFrom(lSource);
  EXPECT_FLOAT_EQ(lGroup.getYScale(), 7.0f);
  EXPECT_FLOAT_EQ(lGroup.getYOffset(), 3.0f);
  EXPECT_TRUE(lGroup.isVisible());
  EXPECT_FLOAT_EQ(lMembers[0]->getYScale(), 2.5f);
}

// A new track starts with width 1 and a continuous line, but a new level line has width 0 and the
// invalid stipple, so code that makes one cannot count on the track's defaults.
TEST(LevelLine, Defaults) {
  LevelLine lLine;
  EXPECT_EQ(lLine.mDrawWidth, 0u);
  EXPECT_EQ(lLine.mStipple, kvo::StippleType::sInvalid);
  EXPECT_EQ(lLine.getColor().mName, L"unnamed");
  EXPECT_DOUBLE_EQ(lLine.getValue(), 0.0);
}

TEST(ColourPair, BothDirections) {
  const ColourPair lFromColor(kvo::Color(1.0f, 0.5f, 0.0f, 0.5f));
  // Transparency does not cross over in either direction. The wx colour is opaque although the
  // source has alpha 0.5, and mColor keeps the 0.5.
  EXPECT_EQ(lFromColor.mWxColour.Alpha(), 255);
  // 0.5 times 255 is 127.5, and the conversion cuts off the fraction, giving 127 and not 128.
  EXPECT_EQ(lFromColor.mWxColour.Green(), 127);
  EXPECT_FLOAT_EQ(lFromColor.mColor.mAlpha, 0.5f);
  const ColourPair lFromWx(wxColour(255, 51, 0, 10));
  // 51 divided by 255 is 0.2. The wx alpha of 10 is dropped, so the colour gets alpha 1.
  EXPECT_FLOAT_EQ(lFromWx.mColor.mGreen, 0.2f);
  EXPECT_FLOAT_EQ(lFromWx.mColor.mAlpha, 1.0f);
  EXPECT_EQ(lFromWx.mColor.mName, L"unnamed");
}

TEST(Threshold, DefaultsAndCopies) {
  kvo::Threshold lThreshold;
  EXPECT_EQ(lThreshold.mType, kvo::ThresholdType::sMaximum);
  EXPECT_FLOAT_EQ(lThreshold.mLimit, 0.0f);
  EXPECT_EQ(lThreshold.mFrequencyRange.x, 0.0f);
  EXPECT_EQ(lThreshold.mFrequencyRange.y, 0.0f);
  EXPECT_EQ(lThreshold.mMessage, L"<no message>");
  EXPECT_EQ(lThreshold.mCorrectingAction, L"<no action>");
  // The fields compared after the copy are given new values first, so a copy that left one out
  // would show up as the old value.
  lThreshold.setId(L"T1");
  lThreshold.mType = kvo::ThresholdType::sWarning;
  lThreshold.mLimit = 4.5f;
  lThreshold.mFrequencyRange = kvo::Vector2<float>(10.0f, 100.0f);
  lThreshold.mMessage = L"too high";
  const kvo::Threshold lCopy(lThreshold);
  EXPECT_EQ(lCopy.getId(), L"T1");
  EXPECT_EQ(lCopy.mType, kvo::ThresholdType::sWarning);
  EXPECT_FLOAT_EQ(lCopy.mLimit, 4.5f);
  EXPECT_FLOAT_EQ(lCopy.mFrequencyRange.y, 100.0f);
  EXPECT_EQ(lCopy.mMessage, L"too high");
}

TEST(TrackArchive, ElementsInOrderAndRoundTrip) {
  TrackT<float> lTrack;
  lTrack.setId(L"Acceleration X");
  lTrack.setMeasureUnit(L"m/s2");
  lTrack.mXOffset = 0.25f;
  lTrack.setYOffset(1.5f);
  lTrack.setYScale(2.0f);
  lTrack.setDrawColor(kvo::Color::ORANGE());
  lTrack.setDrawWidth(3);
  lTrack.setStippleType(kvo::StippleType::sThin);
  lTrack.setVisible(false);
  lTrack.setSampleRate(4096.0f);
  const std::string lXml = osctest::writeArchive("Track", lTrack);
  // Boost's XML archives read elements in the order they were written. Moving, adding or removing
  // one in the track's serialization without a version step would make stored files unreadable,
  // and this full list catches such a change.
  EXPECT_THAT(pathsUnder(elementPaths(lXml), "Track"),
              ElementsAre("Identification", "Identification/Id", "MeasureUnit", "XOffset", "YOffset", "YScale",
                          "DrawColor", "DrawColor/mName", "DrawColor/mRed", "DrawColor/mGreen", "DrawColor/mBlue",
                          "DrawColor/mAlpha", "DrawWidth", "StippleType", "StippleType/name", "StippleType/value",
                          "Visible", "SampleRate"));
  TrackT<float> lLoaded;
  osctest::readArchive(lXml, "Track", lLoaded);
  EXPECT_EQ(lLoaded.getId(), L"Acceleration X");
  EXPECT_EQ(lLoaded.getMeasureUnit(), L"m/s2");
  EXPECT_FLOAT_EQ(lLoaded.mXOffset, 0.25f);
  EXPECT_FLOAT_EQ(lLoaded.getYOffset(), 1.5f);
  EXPECT_FLOAT_EQ(lLoaded.getYScale(), 2.0f);
  EXPECT_EQ(lLoaded.getDrawColor().getGreenByte(), kvo::Color::ORANGE().getGreenByte());
  EXPECT_EQ(lLoaded.getDrawWidth(), 3);
  EXPECT_EQ(lLoaded.getStippleType(), kvo::StippleType::sThin);
  EXPECT_FALSE(lLoaded.isVisible());
  // The field is read directly because getSampleRate may answer with a device's rate. This way the
  // check concerns the stored value alone.
  EXPECT_FLOAT_EQ(lLoaded.mSampleRate, 4096.0f);

  // The double version has its own instantiation of the serialization code. 0.125 is exact in
  // binary, so no rounding can blur the comparison.
  TrackT<double> lDouble;
  lDouble.setYScale(0.125);
  TrackT<double> lDoubleLoaded;
  osctest::readArchive(osctest::writeArchive("Track", lDouble), "Track", lDoubleLoaded);
  EXPECT_DOUBLE_EQ(lDoubleLoaded.getYScale(), 0.125);
}

// A stipple named as no table row loads as CONTINUOUS; a known name keeps
// the value read with it.
TEST(TrackArchive, HandWrittenStipples) {
  // The head stops inside an open name element. Each row adds its name, the step to the value
  // element and its number, and the tail goes on with the closing value tag. The elements must
  // stay in the order that the track writes.
  const std::string lHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"17\">\n"
      "<Track class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "<Identification class_id=\"1\" tracking_level=\"0\" version=\"0\"><Id>T</Id></Identification>\n"
      "<MeasureUnit>g</MeasureUnit><XOffset>0</XOffset><YOffset>0</YOffset><YScale>5</YScale>\n"
      "<DrawColor class_id=\"2\" tracking_level=\"0\" version=\"0\"><mName>unnamed</mName><mRed>1</mRed>"
      "<mGreen>1</mGreen><mBlue>1</mBlue><mAlpha>1</mAlpha></DrawColor>\n<DrawWidth>1</DrawWidth>\n"
      "<StippleType class_id=\"3\" tracking_level=\"0\" version=\"0\"><name>";
  const std::string lTail = "</value></StippleType>\n<Visible>1</Visible><SampleRate>0</SampleRate>\n</Track>\n"
                            "</boost_serialization>\n";
  struct Row {
    const char* mName;
    const char* mValue;
    kvo::StippleType mExpected;
  };
  // Names are matched with case, so "thin" is as unknown as "DASHED", and in both rows the number
  // 3855 is dropped along with the name. THIN is known and keeps the number read with it: 4660 is
  // 0x1234.
  const Row lRows[] = {{"DASHED", "3855", kvo::StippleType::sContinuous},
                       {"thin", "3855", kvo::StippleType::sContinuous},
                       {"THIN", "4660", kvo::StippleType(L"THIN", 0x1234)},
                       {"DOTTED", "61711", kvo::StippleType::sDotted}};
  for (const Row& rRow : lRows) {
    TrackT<float> lTrack;
    osctest::readArchive(lHead + rRow.mName + "</name><value>" + rRow.mValue + lTail, "Track", lTrack);
    EXPECT_EQ(lTrack.getStippleType(), rRow.mExpected) << rRow.mName;
    // The id shows that an unknown stipple name does not stop the rest of the track from loading.
    EXPECT_EQ(lTrack.getId(), L"T");
  }
}

TEST(TracksArchive, SelectedIdAndMapRoundTrip) {
  TracksT<float> lTracks;
  // Y is added first and is therefore selected, although X comes first in the map. The stored id
  // can thus be told from that of the first item.
  lTracks.addTrack(named(L"Acceleration Y"));
  lTracks.addTrack(named(L"Acceleration X"));
  lTracks.findTrack(L"Acceleration X")->setYScale(0.5f);
  const std::string lXml = osctest::writeArchive("Tracks", lTracks);
  const std::vector<std::string> lPaths = pathsUnder(elementPaths(lXml), "Tracks");
  // This guards the two index accesses below, which would read past the end of a shorter list.
  ASSERT_GE(lPaths.size(), 3u);
  EXPECT_EQ(lPaths[0], "SelectedTrackId");
  EXPECT_EQ(lPaths[1], "Tracks");
  EXPECT_NE(std::find(lPaths.begin(), lPaths.end(), "Tracks/item/second/px/YScale"), lPaths.end());
  EXPECT_NE(lXml.find("<SelectedTrackId>Acceleration Y</SelectedTrackId>"), std::string::npos);

  TracksT<float> lLoaded;
  osctest::readArchive(lXml, "Tracks", lLoaded);
  ASSERT_EQ(lLoaded.getTracks().size(), 2u);
  ASSERT_TRUE(lLoaded.getSelectedTrack());
  EXPECT_EQ(lLoaded.getSelectedTrack()->getId(), L"Acceleration Y");
  // The selection has to be the very object held in the map. With a second copy, changes made
  // through the selected track would not reach the one that findTrack returns.
  EXPECT_EQ(lLoaded.getSelectedTrack(), lLoaded.findTrack(L"Acceleration Y"));
  EXPECT_FLOAT_EQ(lLoaded.findTrack(L"Acceleration X")->getYScale(), 0.5f);

  // No selection stored, or a stored id that names no loaded track: none.
  TracksT<float> lEmptySelection;
  lEmptySelection.addTrack(named(L"A"));
  lEmptySelection.selectTrack(L"");
  TracksT<float> lLoadedEmpty;
  // The target already holds Z, which is selected as its first track. Loading has to clear that
  // selection, or it would point at a track that the loaded data does not contain.
  lLoadedEmpty.addTrack(named(L"Z"));
  osctest::readArchive(osctest::writeArchive("Tracks", lEmptySelection), "Tracks", lLoadedEmpty);
  EXPECT_FALSE(lLoadedEmpty.getSelectedTrack());
  std::string lUnknown = lXml;
  // The searched text is 31 characters long, 17 for the tag and 14 for the id, so only the last
  // letter changes from Y to Q. If the text were not found, replace would throw.
  lUnknown.replace(lUnknown.find("<SelectedTrackId>Acceleration Y"), 31, "<SelectedTrackId>Acceleration Q");
  TracksT<float> lLoadedUnknown;
  osctest::readArchive(lUnknown, "Tracks", lLoadedUnknown);
  // An id without a track costs only the selection: both tracks are still loaded.
  EXPECT_EQ(lLoadedUnknown.getTracks().size(), 2u);
  EXPECT_FALSE(lLoadedUnknown.getSelectedTrack());
}

TEST(LevelLinesArchive, ElementsInOrderAndRoundTrip) {
  // The vector starts with one default line, which the statements below fill in. The lines are
  // archived through the shared pointer, which puts the px level into the element path.
  boost::shared_ptr<std::vector<LevelLine>> lLines(new std::vector<LevelLine>(1));
  (*lLines)[0].setId(L"Trigger");
  (*lLines)[0].mDrawWidth = 2;
  (*lLines)[0].setColor(kvo::Color::CYAN());
  (*lLines)[0].setValue(-3.25);
  (*lLines)[0].mStipple = kvo::StippleType::sThick;
  const std::string lXml = osctest::writeArchive("LevelLines", lLines);
  const std::vector<std::string> lItem = pathsUnder(elementPaths(lXml), "LevelLines/px/item");
  EXPECT_THAT(lItem, ElementsAre("Identification", "Identification/Id", "DrawWidth", "Color", "Color/mName",
                                 "Color/mRed", "Color/mGreen", "Color/mBlue", "Color/mAlpha", "Value", "Stipple",
                                 "Stipple/name", "Stipple/value"));
  // The pointer starts out null and loading has to create the vector, so it is checked before it
  // is used.
  boost::shared_ptr<std::vector<LevelLine>> lLoaded;
  osctest::readArchive(lXml, "LevelLines", lLoaded);
  ASSERT_TRUE(lLoaded);
  ASSERT_EQ(lLoaded->size(), 1u);
  EXPECT_EQ((*lLoaded)[0].getId(), L"Trigger");
  EXPECT_EQ((*lLoaded)[0].mDrawWidth, 2u);
  EXPECT_DOUBLE_EQ((*lLoaded)[0].getValue(), -3.25);
  EXPECT_EQ((*lLoaded)[0].mStipple, kvo::StippleType::sThick);
  EXPECT_EQ((*lLoaded)[0].getColor().getBlueByte(), 255);
}
