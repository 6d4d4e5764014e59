// The oscilloscope canvas on screen: a frame with three sine tracks, grid,
// labels, a selection with statistics, the three threshold kinds and a level
// line, probed at points computed through the canvas's converter; the tools
// with synthetic events; the image and print commands through the seams.
#include "fakedevice.h"

#include "filterdialogs.h"
#include "guiharness.h"
#include "scripteddialogs.h"
#include "viewscene.h"

#include "wxcomponents/oscilloscope/exporttospreadsheetdialog.h"
#include "wxcomponents/oscilloscope/selectiondialog.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/widgets/printsettings.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

using guitest::isNear;
using guitest::pixel;

namespace {

const float kRate = 8192.0f;
const std::size_t kSamples = 16384;  // 2 s, full rings

struct Scene {
  explicit Scene(const wxSize& pSize = wxSize(800, 400)) : mFrame(pSize) {
    mDevice = boost::make_shared<osctest::FakeDevice>(kRate);
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    const kvo::Color lColors[] = {kvo::Color::YELLOW(), kvo::Color::CYAN(), kvo::Color::MAGENT()};
    const float lOffsets[] = {10.0f, 0.0f, -10.0f};
    for (int k = 0; k < 3; ++k) {
      mTracks[k] = osctest::makeTrack(lIds[k], mDevice, kSamples, osctest::sine(kSamples, 2.0 + k, kRate, 2.5));
      mTracks[k]->setDrawColor(lColors[k]);
      mTracks[k]->setYOffset(lOffsets[k]);
      mTracks[k]->setMeasureUnit(L"m/s2");
    }
    mModel = osctest::makeModel({mTracks[0], mTracks[1], mTracks[2]}, pSize.x, pSize.y);
    mCanvas = new Oscilloscope(mFrame.client(), wxID_ANY);
    guitest::fillClient(mFrame, mCanvas);
    mCanvas->setModel(mModel);
  }
  bool show() { return guitest::showScene(mFrame); }
  // The upright frame the canvas renders now.
  wxImage shot() { return guitest::viewShot(*mCanvas); }
  // Window pixel of a point in data units (y as drawn, offsets included).
  wxPoint at(float pTime, float pValue) {
    return guitest::viewPixel(*mCanvas, mCanvas->getPixelUnitConverter(), pTime, pValue);
  }
  // The drawn value of track k at a window column.
  float valueAt(int k, int pColumn) {
    const PixelUnitConverter<int, float>& rConverter = mCanvas->getPixelUnitConverter();
    const double t = rConverter.mViewport.mMin.x + (pColumn + 0.5) / rConverter.mPixelsPerUnit.x;
    const long long i = static_cast<long long>(kSamples) - 1 - std::llround(-t * kRate);
    return (*mTracks[k]->getSamples())[static_cast<std::size_t>(i)] + mTracks[k]->getYOffset();
  }
  guitest::TestFrame mFrame;
  boost::shared_ptr<osctest::FakeDevice> mDevice;
  boost::shared_ptr<TrackT<float>> mTracks[3];
  boost::shared_ptr<OscilloscopeModel> mModel;
  Oscilloscope* mCanvas;
};

wxColour toWx(const kvo::Color& pColor) { return guitest::toWxColour(pColor); }

// Whether a pixel within pRadius of pPoint has the colour.
bool near(const wxImage& pImage, const wxPoint& pPoint, const wxColour& pColour, int pRadius = 3, int pTolerance = 40) {
  return guitest::colourNear(pImage, pPoint, pColour, pRadius, pTolerance);
}

int columnOf(Scene& rScene, float pTime) { return rScene.at(pTime, 0.0f).x; }

using guitest::FilterDialogs;

std::string magic(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  char lBytes[4] = {};
  lFile.read(lBytes, 4);
  return std::string(lBytes, 4);
}

}  // namespace

TEST(OscilloscopeCanvas, IdentifiersCountCanvases) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  const std::uint32_t lBefore = Oscilloscope::sInstanceCount;
  Oscilloscope* lFirst = new Oscilloscope(lFrame.client(), wxID_ANY);
  Oscilloscope* lSecond = new Oscilloscope(lFrame.client(), wxID_ANY);
  EXPECT_EQ(lFirst->getId(), L"Oscilloscope" + kvo::toWString(lBefore));
  EXPECT_EQ(lSecond->getId(), L"Oscilloscope" + kvo::toWString(lBefore + 1));
  EXPECT_FALSE(lFirst->AcceptsFocus());
}

TEST(OscilloscopeCanvas, WithoutModelOnlyTheBackground) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  Oscilloscope* lCanvas = new Oscilloscope(lFrame.client(), wxID_ANY);
  lFrame.client()->GetSizer()->Add(lCanvas, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  lFrame.client()->Layout();
  unsigned char* lPixels = lCanvas->grabImage(GL_RGB);
  ASSERT_TRUE(lPixels);
  const wxImage lShot(lCanvas->GetClientSize().x, lCanvas->GetClientSize().y, lPixels);
  EXPECT_EQ(guitest::countColour(lShot, wxRect(0, 0, lShot.GetWidth(), lShot.GetHeight()), *wxBLACK, 2),
            lShot.GetWidth() * lShot.GetHeight());
}

TEST(OscilloscopeCanvas, ThreeTracksGridSelectionThresholdsAndLevelLine) {
  Scene lScene;
  boost::shared_ptr<TrackT<float>> lX = lScene.mTracks[0];
  kvo::Threshold lMinimum, lMaximum, lWarning;
  lMinimum.mType = kvo::ThresholdType::sMinimum;
  lMinimum.mLimit = -4.5f;  // drawn at 5.5 (the track's offset applies)
  lMaximum.mLimit = 6.5f;   // 16.5
  lWarning.mType = kvo::ThresholdType::sWarning;
  lWarning.mLimit = -6.5f;  // 3.5
  lX->mThresholds = {lMinimum, lMaximum, lWarning};
  LevelLine lLevel;
  lLevel.setColor(kvo::Color::LAWNGREEN());
  lLevel.setValue(-16.5);
  lScene.mModel->setLevelLines(boost::make_shared<std::vector<LevelLine>>(1, lLevel));
  ASSERT_TRUE(lScene.show());
  lScene.mModel->setStartSelection(-1.0);
  lScene.mModel->setEndSelection(-0.5);
  guitest::sendFocus(lScene.mCanvas, true);
  const wxImage lShot = lScene.shot();
  ASSERT_TRUE(lShot.IsOk());
  guitest::saveScreenshot(lShot, "three_tracks");

  // The fitted viewport: 16 divisions of 100 ms, 8 of 5 units around 0.
  const kvo::Box2<float>& rViewport = lScene.mCanvas->getViewport();
  EXPECT_NEAR(rViewport.mMin.x, -1.6f, 1e-4f);
  EXPECT_FLOAT_EQ(rViewport.mMax.x, 0.0f);
  EXPECT_FLOAT_EQ(rViewport.mMin.y, -20.0f);
  EXPECT_FLOAT_EQ(rViewport.mMax.y, 20.0f);

  const int w = lShot.GetWidth();
  const int h = lShot.GetHeight();
  const wxColour lGrey(105, 105, 105);
  // The time labels on the edge lines ("1600", "0") and the value label on
  // the top line ("20") are whole: none of their pixels touch the border.
  const auto lLabel = [](const wxColour& c) { return c.Red() > 150 && c.Green() > 150 && c.Blue() < 100; };
  EXPECT_GT(guitest::countPixels(lShot, wxRect(2, h - 24, 40, 24), lLabel), 0);
  EXPECT_EQ(guitest::countPixels(lShot, wxRect(0, h - 24, 2, 24), lLabel), 0);
  EXPECT_GT(guitest::countPixels(lShot, wxRect(w - 20, h - 24, 18, 24), lLabel), 0);
  EXPECT_EQ(guitest::countPixels(lShot, wxRect(w - 1, h - 24, 1, 24), lLabel), 0);
  EXPECT_GT(guitest::countPixels(lShot, wxRect(0, 1, 30, 16), lLabel), 0);
  EXPECT_EQ(guitest::countPixels(lShot, wxRect(0, 0, 30, 1), lLabel), 0);
  // The bottom left corner is the first time label's: the value label of the
  // bottom line ("-20") is left out instead of drawn over it (it reached
  // below the time labels' glyphs).
  EXPECT_EQ(guitest::countPixels(lShot, wxRect(2, h - 3, 40, 3), lLabel), 0);
  // Background between grid lines, tracks and selection.
  EXPECT_TRUE(isNear(pixel(lShot, lScene.at(-1.45f, -6.0f).x, lScene.at(-1.45f, -6.0f).y), *wxBLACK, 4));
  // A vertical grid line: about half its pixels lit (stipple).
  const int lGridColumn = columnOf(lScene, -1.4f);
  const int lLit = guitest::countColour(lShot, wxRect(lGridColumn - 1, 60, 3, h - 120), lGrey, 12);
  EXPECT_GT(lLit, (h - 120) / 4);
  EXPECT_LT(lLit, (h - 120) * 3 / 4 + 10);
  // The zero line is solid.
  const wxPoint lZero = lScene.at(-1.45f, 0.0f);
  EXPECT_TRUE(near(lShot, lZero, lGrey, 1, 12));
  // Each track at its row, checked at several columns, the right edge
  // included (the newest sample).
  const wxColour lTrackColours[] = {*wxYELLOW, *wxCYAN, wxColour(255, 0, 255)};
  for (int k = 0; k < 3; ++k) {
    for (int lColumn : {40, 200, 650, 700, w - 2}) {  // outside the selection's blend
      const float v = lScene.valueAt(k, lColumn);
      const wxPoint p(lColumn, lScene.at(-1.0f, v).y);
      EXPECT_TRUE(near(lShot, p, lTrackColours[k], 3)) << "track " << k << " column " << lColumn;
    }
  }
  // The selection's blend: 30 % of (0.79, 0.79, 0.79) over black.
  const wxPoint lInside = lScene.at(-0.75f, -6.0f);
  EXPECT_TRUE(isNear(pixel(lShot, lInside.x, lInside.y), wxColour(60, 60, 60), 6));
  // Its borders in the background's contrast colour (white over black).
  EXPECT_TRUE(near(lShot, lScene.at(-1.0f, -6.0f), *wxWHITE, 1, 30));
  // Threshold rows in their kinds' colours, the level line.
  EXPECT_TRUE(near(lShot, lScene.at(-1.45f, 5.5f), toWx(kvo::Color::PURPLE3()), 2, 30));
  EXPECT_TRUE(near(lShot, lScene.at(-1.45f, 16.5f), *wxRED, 2, 30));
  EXPECT_TRUE(near(lShot, lScene.at(-1.45f, 3.5f), toWx(kvo::Color::ORANGE()), 2, 30));
  EXPECT_TRUE(near(lShot, lScene.at(-1.45f, -16.5f), toWx(kvo::Color::LAWNGREEN()), 1, 30));
  // The focus frame's stippled white border.
  EXPECT_GT(guitest::countColour(lShot, wxRect(0, h / 4, 1, h / 2), *wxWHITE, 30), h / 10);
  EXPECT_GT(guitest::countColour(lShot, wxRect(w / 4, h - 1, w / 2, 1), *wxWHITE, 30), w / 10);
  // The statistics block: coloured text below the top, over the selection.
  const wxRect lTextArea(columnOf(lScene, -1.3f), 15, columnOf(lScene, -0.2f) - columnOf(lScene, -1.3f), 70);
  EXPECT_GT(guitest::countColour(lShot, lTextArea, *wxYELLOW, 40), 20);
  EXPECT_GT(guitest::countColour(lShot, lTextArea, *wxCYAN, 40), 20);
  // On its dark box: the maximum threshold's red row does not show through
  // behind the text.
  for (float x : {-1.04f, -0.46f}) EXPECT_FALSE(near(lShot, lScene.at(x, 16.5f), *wxRED, 1, 30)) << x;
  // Time labels along the bottom.
  EXPECT_GT(guitest::countPixels(lShot, wxRect(0, h - 22, w, 14),
                                 [](const wxColour& c) { return isNear(c, *wxYELLOW, 40); }),
            50);
}

struct TimeLabelCase {
  const char* mName;
  int mWidth;
  unsigned int mCell;  // pixels per division
  double mScale;       // ms per division
};

// Time labels at any width and zoom: none overlaps another, the newest ("0")
// stays at the right border, and the drawn glyphs keep to the boxes. The
// value labels keep apart from each other and from the time labels.
TEST(OscilloscopeCanvas, TimeLabelsNeverOverlap) {
  const TimeLabelCase lCases[] = {{"scale_100ms", 800, 50, 100.0},
                                  // "1100" moved inwards from the left border met "1050".
                                  {"scale_50ms_cell_40", 880, 40, 50.0},
                                  {"cell_25", 600, 25, 100.0},
                                  {"scale_10ms_cell_16", 400, 16, 10.0},
                                  {"cell_12", 700, 12, 100.0}};
  for (const TimeLabelCase& c : lCases) {
    SCOPED_TRACE(c.mName);
    Scene lScene(wxSize(c.mWidth, 300));
    lScene.mModel->getSetting()->mGridCellSize = kvo::Vector2<unsigned int>(c.mCell, c.mCell);
    lScene.mModel->getSetting()->setXScale(c.mScale);
    ASSERT_TRUE(lScene.show());
    const wxImage lShot = lScene.shot();
    ASSERT_TRUE(lShot.IsOk());
    guitest::saveScreenshot(lShot, std::string("time_labels_") + c.mName);
    const int w = lShot.GetWidth();
    const int h = lShot.GetHeight();
    const std::vector<kvo::Box3<double>> lBoxes = lScene.mCanvas->getTimeLabelBoxes();
    ASSERT_GE(lBoxes.size(), 2u);
    EXPECT_GE(lBoxes.front().mMin.x, 0.0);
    EXPECT_LE(lBoxes.back().mMax.x, w);
    EXPECT_GT(lBoxes.back().mMax.x, w - 16);
    const auto lLabel = [](const wxColour& k) { return k.Red() > 150 && k.Green() > 150 && k.Blue() < 100; };
    for (std::size_t i = 1; i < lBoxes.size(); ++i) {
      EXPECT_GE(lBoxes[i].mMin.x - lBoxes[i - 1].mMax.x, 4.0) << i;
      // No yellow glyph pixel between the two boxes in the labels' rows.
      const int lLeft = static_cast<int>(std::ceil(lBoxes[i - 1].mMax.x)) + 1;
      const int lRight = static_cast<int>(std::floor(lBoxes[i].mMin.x)) - 1;
      if (lRight > lLeft) {
        const int lTop = h - static_cast<int>(std::ceil(lBoxes[i].mMax.y));
        const int lHeight = static_cast<int>(lBoxes[i].getHeight());
        EXPECT_EQ(guitest::countPixels(lShot, wxRect(lLeft, lTop, lRight - lLeft, lHeight), lLabel), 0) << i;
      }
    }
    const std::vector<kvo::Box3<double>> lValues = lScene.mCanvas->getValueLabelBoxes();
    ASSERT_GE(lValues.size(), 2u);
    for (std::size_t i = 0; i < lValues.size(); ++i) {
      if (i > 0) {
        EXPECT_GE(lValues[i].mMin.y - lValues[i - 1].mMax.y, 1.0) << i;
      }
      for (const kvo::Box3<double>& rTime : lBoxes) {
        EXPECT_FALSE(kvo::TextPlacement::tooClose(lValues[i], rTime, 1.0)) << i;
      }
    }
  }
}

TEST(OscilloscopeCanvas, StatisticsTextsAndUnsetGrid) {
  Scene lScene;
  lScene.mTracks[1]->setId(L"RMS Velocity Y");
  boost::shared_ptr<TracksT<float>> lTracks(new TracksT<float>);
  for (auto& rTrack : lScene.mTracks) lTracks->addTrack(rTrack);
  lScene.mModel->setTracks(lTracks);
  lScene.mModel->getSetting()->setGridDrawn(false);
  ASSERT_TRUE(lScene.show());
  lScene.mModel->setStartSelection(-0.5);
  lScene.mModel->setEndSelection(-0.25);
  const std::vector<std::wstring> lLines = lScene.mCanvas->statisticsLines();
  ASSERT_EQ(lLines.size(), 3u);
  EXPECT_EQ(lLines[0].find(L"Acceleration X[m/s2] avrg:"), 0u) << lLines[0];
  EXPECT_NE(lLines[0].find(L" pk-pk:"), std::wstring::npos);
  EXPECT_EQ(lLines[2].find(L"RMS Velocity Y[m/s2] avrg:"), 0u) << lLines[2];
  EXPECT_EQ(lLines[2].find(L" pk-pk:"), std::wstring::npos);
  EXPECT_EQ(lScene.mCanvas->statisticsHeader(), L"2049 samples     0:0:0.25");
  // A shorter track reads only its own samples.
  lScene.mTracks[2]->setSamples(osctest::makeBuffer(kSamples, osctest::ramp(100)));
  EXPECT_EQ(lScene.mCanvas->statisticsLines().size(), 2u);
  // Without the grid the data projection is still set: tracks are drawn.
  const wxImage lShot = lScene.shot();
  guitest::saveScreenshot(lShot, "no_grid");
  EXPECT_GT(guitest::countColour(lShot, wxRect(0, 0, lShot.GetWidth(), lShot.GetHeight()), *wxYELLOW, 40), 500);
  EXPECT_NEAR(lScene.mCanvas->getPixelUnitConverter().mViewport.mMin.x, -1.6f, 1e-4f);
}

TEST(OscilloscopeCanvas, VertexRingsFollowTheModel) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  EXPECT_EQ(lScene.mCanvas->getVertexRings().size(), 3u);
  // Updating all rings marks the setting new: its observers hear of it.
  struct SettingObserver final : public ObserverBase<OscilloscopeModel> {
    bool observe(IObservable*, const ObserverFlags&) override { return ++mCalls > 0; }
    int mCalls = 0;
  } lObserver;
  lObserver.setModel(lScene.mModel, OscilloscopeModel::sSettingsFlag);
  const float lNew[800] = {};
  lScene.mTracks[0]->getSamples()->write(lNew, 800);
  lScene.mCanvas->updateAllTrackVertices();
  EXPECT_EQ(lObserver.mCalls, 2);
  const auto& rRing = lScene.mCanvas->getVertexRings().find(lScene.mTracks[0])->second.mVertices;
  EXPECT_EQ(rRing[rRing.size() - 1].y, 0.0f);
  EXPECT_EQ(rRing.getCollectedItemCounter(), lScene.mTracks[0]->getSamples()->getCollectedItemCounter());
  boost::shared_ptr<TracksT<float>> lTracks(new TracksT<float>);
  lTracks->addTrack(lScene.mTracks[0]);
  lScene.mModel->setTracks(lTracks);
  boost::weak_ptr<TrackT<float>> lGone = lScene.mTracks[2];
  lScene.mTracks[2].reset();
  lScene.shot();
  EXPECT_EQ(lScene.mCanvas->getVertexRings().size(), 1u);
  EXPECT_TRUE(lGone.expired()) << "a track that left the model is not kept alive by its ring";
}

TEST(OscilloscopeCanvas, RingFillsSweepsAndRealigns) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  Oscilloscope* lCanvas = new Oscilloscope(lFrame.client(), wxID_ANY);
  boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
  lTrack->setSampleRate(1.0f);
  boost::shared_ptr<CircularBuffer<float>> lSamples = osctest::makeBuffer(4, osctest::ramp(4, 10.0f));
  lTrack->setSamples(lSamples);
  lCanvas->updateTrackVertices(lTrack);
  const auto times = [&]() {
    std::vector<float> lTimes;
    const auto& rRing = lCanvas->getVertexRings().begin()->second.mVertices;
    for (std::size_t i = 0; i < rRing.size(); ++i) lTimes.push_back(rRing[i].x);
    return lTimes;
  };
  EXPECT_EQ(times(), (std::vector<float>{-4, -3, -2, -1}));
  const float lFifth = 14.0f;
  lSamples->write(&lFifth, 1);  // the ring buffer drops its oldest sample
  lCanvas->updateTrackVertices(lTrack);
  EXPECT_EQ(times(), (std::vector<float>{-3, -2, -1, -4}));
  EXPECT_FLOAT_EQ(lCanvas->getVertexRings().begin()->second.mVertices[3].y, 14.0f);
  // The buffer restarts with fewer samples: refilled from -T.
  lSamples->clear();
  const float lTwo[] = {1.0f, 2.0f};
  lSamples->write(lTwo, 2);
  lCanvas->updateTrackVertices(lTrack);
  EXPECT_EQ(times(), (std::vector<float>{-4, -3}));
  // T is the full buffer's span in whole seconds.
  boost::shared_ptr<TrackT<float>> lFast(new TrackT<float>);
  lFast->setSampleRate(3000.0f);
  lFast->setSamples(osctest::makeBuffer(8192, osctest::ramp(10)));
  lCanvas->updateTrackVertices(lFast);
  EXPECT_FLOAT_EQ(lCanvas->getVertexRings().find(lFast)->second.mVertices[0].x, -2.0f);
}

TEST(OscilloscopeCanvas, TrackLabelsAndSubsamplingChoices) {
  EXPECT_EQ(Oscilloscope::translateTrackName(L"Acceleration X"), L"Acceleration X");
  EXPECT_EQ(Oscilloscope::translateTrackName(L"acceleration x"), L"");
  EXPECT_EQ(Oscilloscope::translateTrackName(L"Velocity X"), L"");
  std::vector<wxString> lExpected = {"2048", "1024", "512", "256", "128", "64", "32"};
  EXPECT_EQ(Oscilloscope::subsamplingChoices(2048.0f), lExpected);
  lExpected = {"1000", "500", "250", "125", "63", "31", "16"};
  EXPECT_EQ(Oscilloscope::subsamplingChoices(1000.0f), lExpected);
}

TEST(OscilloscopeCanvas, SizeFocusAndNavigation) {
  Scene lScene(wxSize(500, 400));
  ASSERT_TRUE(lScene.show());
  EXPECT_EQ(lScene.mCanvas->getPixelSize().x, 500);
  EXPECT_EQ(lScene.mModel->getSetting()->getCanvasSize().y, 400u);
  EXPECT_EQ(lScene.mCanvas->getPixelUnitConverter().mPixelSize.x, 500u);
  guitest::PaintCounter lPaints(lScene.mCanvas);
  guitest::sendFocus(lScene.mCanvas, true);
  EXPECT_TRUE(guitest::waitUntil([&] { return lPaints.count() >= 1; }, 2000));
  const int lAfterGain = lPaints.count();
  guitest::sendFocus(lScene.mCanvas, false);
  EXPECT_TRUE(guitest::waitUntil([&] { return lPaints.count() > lAfterGain; }, 2000));
  wxNavigationKeyEvent lNavigation;
  lNavigation.SetEventObject(lScene.mCanvas);
  lScene.mCanvas->GetEventHandler()->ProcessEvent(lNavigation);
  EXPECT_TRUE(lNavigation.GetSkipped());
}

TEST(OscilloscopeSelectionTool, DragShiftClickAndClick) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  boost::shared_ptr<OscilloscopeSelection> lSelection = lScene.mModel->getSelection();
  const double lPixel = 1.6 / 800.0;
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_DOWN, lScene.at(-1.0f, 0.0f), guitest::sLeftButtonHeld);
  ASSERT_TRUE(lSelection->isValid());
  EXPECT_NEAR(lSelection->getStartTime(), -1.0, 2 * lPixel);
  EXPECT_DOUBLE_EQ(lSelection->getEndTime(), lSelection->getStartTime());
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, lScene.at(-0.5f, 0.0f), guitest::sLeftButtonHeld);
  EXPECT_NEAR(lSelection->getEndTime(), -0.5, 2 * lPixel);
  // Dragging before the start moves the start along (start <= end).
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, lScene.at(-1.2f, 0.0f), guitest::sLeftButtonHeld);
  EXPECT_NEAR(lSelection->getStartTime(), -1.2, 2 * lPixel);
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_UP, lScene.at(-1.2f, 0.0f));
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_DOWN, lScene.at(-0.2f, 0.0f), guitest::sLeftButtonHeld | wxMOD_SHIFT);
  EXPECT_NEAR(lSelection->getEndTime(), -0.2, 2 * lPixel);
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_UP, lScene.at(-0.2f, 0.0f));
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_DOWN, lScene.at(-0.8f, 0.0f), guitest::sLeftButtonHeld);
  EXPECT_NEAR(lSelection->getStartTime(), -0.8, 2 * lPixel);
  EXPECT_NEAR(lSelection->getEndTime(), -0.2, 2 * lPixel);
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, lScene.at(-0.7f, 0.0f), guitest::sLeftButtonHeld);
  EXPECT_NEAR(lSelection->getStartTime(), -0.7, 2 * lPixel) << "the drag moves the same end";
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_UP, lScene.at(-0.7f, 0.0f));
  // The menu's remove entry.
  wxCommandEvent lRemove(wxEVT_MENU, Oscilloscope::ID_REMOVE_SELECTION);
  lScene.mCanvas->GetEventHandler()->ProcessEvent(lRemove);
  EXPECT_FALSE(lSelection->isValid());
}

// A right click shows the context menu with the selection's entries enabled
// only while the selection is valid. The menu is read and closed from the
// popup's own event loop.
TEST(OscilloscopeSelectionTool, RightClickMenuEntries) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  wxMenu* lMenu = lScene.mCanvas->getPopupMenu();
  for (bool lValid : {false, true}) {
    if (lValid) {
      lScene.mModel->setStartSelection(-1.0);
      lScene.mModel->setEndSelection(-0.5);
    }
    std::vector<bool> lEnabled;
    wxTheApp->CallAfter([&] {
      for (int lId : {7499, 7500, 7501, 7502, 7503}) lEnabled.push_back(lMenu->IsEnabled(lId));
      guitest::closeMenu(lMenu);
    });
    guitest::sendMouse(lScene.mCanvas, wxEVT_RIGHT_DOWN, wxPoint(400, 200), guitest::sRightButtonHeld);
    guitest::pump(50);
    ASSERT_EQ(lEnabled.size(), 5u);
    EXPECT_EQ(lEnabled, (std::vector<bool>{lValid, lValid, lValid, true, true})) << "valid " << lValid;
  }
}

TEST(OscilloscopeSelectionTool, DataCursorOnlyWhileNotLive) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  guitest::sendMouse(lScene.mCanvas, wxEVT_ENTER_WINDOW, wxPoint(400, 200));
  guitest::pump(50);
  lScene.mDevice->mReader.setLive(true);
  {
    guitest::PaintCounter lPaints(lScene.mCanvas);
    guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(410, 200));
    guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(420, 200));
    guitest::pump(100);
    EXPECT_EQ(lPaints.count(), 0) << "no extra repaint while live";
  }
  wxImage lLive = lScene.shot();
  const int lColumn = 420;
  EXPECT_EQ(guitest::countColour(lLive, wxRect(lColumn - 1, 100, 3, 200), *wxWHITE, 20), 0);
  lScene.mDevice->mReader.setLive(false);
  {
    guitest::PaintCounter lPaints(lScene.mCanvas);
    guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(lColumn, 200));
    EXPECT_GE(lPaints.count(), 1) << "hovering repaints (Refresh and Update)";
  }
  const wxImage lShot = lScene.shot();
  guitest::saveScreenshot(lShot, "data_cursor");
  // The white line across the height at the nearest sample's time.
  EXPECT_GT(guitest::countColour(lShot, wxRect(lColumn - 2, 100, 5, 200), *wxWHITE, 20), 150);
  // Labels right of the mouse in the tracks' colours.
  EXPECT_GT(guitest::countColour(lShot, wxRect(lColumn + 8, 180, 250, 60), *wxCYAN, 40), 10);
  // Leaving removes it at the next frame.
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEAVE_WINDOW, wxPoint(lColumn, 200));
  const wxImage lAfter = lScene.shot();
  EXPECT_LT(guitest::countColour(lAfter, wxRect(lColumn - 2, 100, 5, 200), *wxWHITE, 20), 20);
  // Without a device wrapper on the first track: not live, no crash.
  lScene.mTracks[0]->setSensorDeviceWrapper(boost::shared_ptr<SensorDeviceWrapper>());
  EXPECT_TRUE(OscilloscopeSelectionTool::isHoverRepaintNeeded(*lScene.mModel));
}

// The data cursor's labels read as the statistics beside them: the tracks'
// names in the language, the values in its number format.
TEST(OscilloscopeSelectionTool, DataCursorLabelsInTheLanguage) {
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  auto* lTool = dynamic_cast<OscilloscopeSelectionTool*>(lScene.mCanvas->getActiveTool());
  ASSERT_NE(lTool, nullptr);
  guitest::sendMouse(lScene.mCanvas, wxEVT_ENTER_WINDOW, wxPoint(400, 200));
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(401, 200));
  lScene.shot();
  kvo::setDefaultLocale(std::locale::classic());
  ASSERT_EQ(lTool->getLabels().size(), 3u);
  const std::wstring lGerman = wxGetTranslation("Acceleration X").ToStdWstring();
  ASSERT_NE(lGerman, L"Acceleration X");
  const std::wstring& rLabel = lTool->getLabels()[0];
  EXPECT_EQ(rLabel.substr(0, lGerman.size() + 2), lGerman + L": ") << rLabel;
  EXPECT_NE(rLabel.find(L','), std::wstring::npos) << rLabel;
  EXPECT_EQ(rLabel.find(L'.'), std::wstring::npos) << rLabel;
}

// The statistics of a selection at the left or right edge of a view
// narrower than two statistics boxes stay whole in the view; in a view
// narrower than a track's line, the line's fields take more lines.
TEST(OscilloscopeCanvas, StatisticsStayInsideTheView) {
  const struct {
    const char* mName;
    double mStart, mEnd;
    int mWidth;
  } lCases[] = {{"left edge", -1.59, -1.5, 560},
                {"right edge", -0.1, 0.0, 560},
                {"middle", -0.9, -0.7, 560},
                {"narrow view", -0.9, -0.7, 240}};
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    Scene lScene(wxSize(rCase.mWidth, 300));
    ASSERT_TRUE(lScene.show());
    lScene.mModel->setStartSelection(rCase.mStart);
    lScene.mModel->setEndSelection(rCase.mEnd);
    const wxImage lShot = lScene.shot();
    guitest::saveScreenshot(lShot, std::string("statistics_") + rCase.mName);
    ASSERT_TRUE(lScene.mCanvas->getStatisticsBox()) << "statistics drawn";
    const kvo::Box3<double>& rBox = *lScene.mCanvas->getStatisticsBox();
    EXPECT_GE(rBox.mMin.x, 0.0);
    EXPECT_LE(rBox.mMax.x, lShot.GetWidth());
  }
}

// Hovering at the selection's edge under the statistics: the data cursor's
// values go below the statistics' box.
TEST(OscilloscopeSelectionTool, DataCursorKeepsClearOfTheStatistics) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.mModel->setStartSelection(-1.0);
  lScene.mModel->setEndSelection(-0.5);
  lScene.shot();
  auto* lTool = dynamic_cast<OscilloscopeSelectionTool*>(lScene.mCanvas->getActiveTool());
  ASSERT_NE(lTool, nullptr);
  const wxPoint lEdge(lScene.at(-0.5f, 0.0f).x, 30);
  guitest::sendMouse(lScene.mCanvas, wxEVT_ENTER_WINDOW, lEdge);
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, lEdge);
  const wxImage lShot = lScene.shot();
  guitest::saveScreenshot(lShot, "data_cursor_at_statistics");
  ASSERT_TRUE(lScene.mCanvas->getStatisticsBox());
  const kvo::Box3<double>& rStatistics = *lScene.mCanvas->getStatisticsBox();
  ASSERT_EQ(lTool->getLabelBoxes().size(), 3u);
  for (const kvo::Box3<double>& rLabel : lTool->getLabelBoxes())
    EXPECT_FALSE(kvo::TextPlacement::tooClose(rLabel, rStatistics, 2.0));
}

TEST(OscilloscopeZoomingTool, AxisSnapping) {
  struct Row {
    int dx, dy, ex, ey;
  };
  // 20 degrees from the horizontal: time only; 45: both; near vertical: value only; no move: nothing.
  const Row lRows[] = {{100, 36, 100, 0}, {50, 50, 50, 50}, {10, 100, 0, 100}, {0, 0, 0, 0}, {-100, 0, -100, 0}};
  for (const Row& r : lRows) {
    const kvo::Vector2<int> lSnapped = OscilloscopeZoomingTool::snapToAxis(kvo::Vector2<int>(r.dx, r.dy));
    EXPECT_EQ(lSnapped.x, r.ex) << r.dx << ", " << r.dy;
    EXPECT_EQ(lSnapped.y, r.ey) << r.dx << ", " << r.dy;
  }
}

TEST(OscilloscopeZoomingTool, PanFollowsThePointerAndStopsAtTheData) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  boost::shared_ptr<OscilloscopeZoomingTool> lTool(new OscilloscopeZoomingTool(lScene.mCanvas));
  lScene.mCanvas->setActiveTool(lTool);
  const kvo::Box2<float> lStart = lScene.mModel->getViewport();
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_DOWN, wxPoint(400, 200), guitest::sLeftButtonHeld);
  ASSERT_TRUE(lScene.mCanvas->HasCapture());
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(500, 210), guitest::sLeftButtonHeld);
  kvo::Box2<float> lBox = lScene.mModel->getViewport();
  EXPECT_NEAR(lBox.mMin.x, lStart.mMin.x - 0.2f, 1e-4f) << "100 px of 800 over 1.6 s";
  EXPECT_FLOAT_EQ(lBox.mMin.y, lStart.mMin.y) << "a near-horizontal drag keeps the value range";
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(500, 250), guitest::sLeftButtonHeld);
  lBox = lScene.mModel->getViewport();
  EXPECT_NEAR(lBox.mMin.y, lStart.mMin.y + 4.0f, 1e-4f) << "dragging down 40 px moves the values up by 4";
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(790, 250), guitest::sLeftButtonHeld);
  lBox = lScene.mModel->getViewport();
  EXPECT_NEAR(lBox.mMin.x, -2.0f, 1e-4f) << "stops at the oldest sample";
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(10, 250), guitest::sLeftButtonHeld);
  EXPECT_FLOAT_EQ(lScene.mModel->getViewport().mMax.x, 0.0f) << "stops at the newest sample";
  guitest::sendMouse(lScene.mCanvas, wxEVT_LEFT_UP, wxPoint(10, 250));
  EXPECT_FALSE(lScene.mCanvas->HasCapture());
  // Without the capture motions do not pan.
  lBox = lScene.mModel->getViewport();
  guitest::sendMouse(lScene.mCanvas, wxEVT_MOTION, wxPoint(300, 250), guitest::sLeftButtonHeld);
  EXPECT_FLOAT_EQ(lScene.mModel->getViewport().mMin.x, lBox.mMin.x);
  // The wheel is swallowed, Ctrl answers true, other keys false.
  wxMouseEvent lWheel(wxEVT_MOUSEWHEEL);
  EXPECT_TRUE(lTool->onMouseWheel(lWheel));
  wxKeyEvent lCtrl(wxEVT_KEY_DOWN);
  lCtrl.m_keyCode = WXK_CONTROL;
  EXPECT_TRUE(lTool->onKeyDown(lCtrl));
  EXPECT_EQ(lTool->mState, 2);
  wxKeyEvent lOther(wxEVT_KEY_DOWN);
  lOther.m_keyCode = 'A';
  EXPECT_FALSE(lTool->onKeyDown(lOther));
}

TEST(OscilloscopeZoomingTool, ScaleStepTable) {
  struct Row {
    double mScale;
    int mDirection;  // < 0 out (left or down), > 0 in
    double mUpper, mLower, mExpected;
  };
  const double X = 500000.0, Y = 300.0;
  const Row lRows[] = {
      {100.0, -1, X, 0.1, 200.0},          // 150 taken up to 200
      {200.0, -1, X, 0.1, 500.0},          // 300
      {500.0, -1, X, 0.1, 1000.0},         // 750
      {400000.0, -1, X, 0.1, 1000000.0},   // below the limit: one more step
      {500000.0, -1, X, 0.1, 500000.0},    // at the limit
      {100.0, 1, X, 0.1, 50.0},            // 40
      {50.0, 1, X, 0.1, 20.0},
      {20.0, 1, X, 0.1, 10.0},             // 8
      {5.0, 1, X, 0.1, 2.0},
      {1.0, 1, X, 0.1, 0.5},               // 0.4
      {0.2, 1, X, 0.1, 0.1},               // 0.08
      {0.1, 1, X, 0.1, 0.1},               // at the limit
      {70.0, 1, X, 0.1, 50.0},             // 28: an odd scale lands on the steps
      {200.0, -1, Y, 0.1, 500.0},          // the Y limit passed once
      {300.0, -1, Y, 0.1, 300.0},          // at the limit: kept, not rounded
      {0.05, 1, Y, 0.1, 0.05},
      {1.0, 1, Y, 0.1, 0.5},
      {0.1, 1, Y, 0.1, 0.1},
  };
  for (const Row& r : lRows)
    EXPECT_NEAR(OscilloscopeZoomingTool::stepScale(r.mScale, r.mDirection, r.mUpper, r.mLower), r.mExpected,
                r.mExpected * 1e-6)
        << r.mScale << " " << r.mDirection;
}

namespace {

wxMouseEvent leftDrag(const wxPoint& pPoint) {
  wxMouseEvent lEvent(wxEVT_MOTION);
  lEvent.m_x = pPoint.x;
  lEvent.m_y = pPoint.y;
  lEvent.m_leftDown = true;
  return lEvent;
}

// Window point of a GL pixel of the canvas.
wxPoint windowPoint(Oscilloscope* pCanvas, const kvo::Vector2<int>& pPixel) {
  return wxPoint(pPixel.x, pCanvas->getPixelSize().y - pPixel.y);
}

}  // namespace

TEST(OscilloscopeZoomingTool, ZoomDragStepsTheScalesAboutTheAnchor) {
  const int T = static_cast<int>(std::ceil(kvo::PanTool::zoomThreshold()));
  struct Row {
    const char* mName;
    wxPoint mStart;
    wxPoint mMove;  // window pixels from the anchor, per motion
    int mMotions;
    double mXScale;   // ms per division, from 100
    int mYStep;       // the Y scale's step direction, 0 unchanged
    bool mAnchorMoved;  // the box met the newest sample
  };
  const Row lRows[] = {
      {"below the threshold", wxPoint(400, 200), wxPoint(-T / 2, 0), 1, 100.0, 0, false},
      // Out from the newest sample's edge: the box keeps ending there.
      {"summed over motions", wxPoint(400, 200), wxPoint(-(T / 2 + 1), 3), 2, 200.0, 0, true},
      {"right: time in", wxPoint(300, 150), wxPoint(T + 1, 10), 1, 50.0, 0, false},
      {"down: values out", wxPoint(400, 200), wxPoint(5, T + 1), 1, 100.0, -1, false},
      {"up: values in", wxPoint(500, 250), wxPoint(0, -(T + 1)), 1, 100.0, 1, false},
      {"left near the newest sample", wxPoint(700, 200), wxPoint(-(T + 1), 0), 1, 200.0, 0, true},
  };
  for (const Row& r : lRows) {
    SCOPED_TRACE(r.mName);
    Scene lScene;
    ASSERT_TRUE(lScene.show());
    lScene.shot();
    Oscilloscope* lCanvas = lScene.mCanvas;
    boost::shared_ptr<OscilloscopeZoomingTool> lTool(new OscilloscopeZoomingTool(lCanvas));
    lCanvas->setActiveTool(lTool);
    const float lYScale = lScene.mTracks[0]->getYScale();
    guitest::sendMouse(lCanvas, wxEVT_LEFT_DOWN, r.mStart, guitest::sLeftButtonHeld);
    ASSERT_TRUE(lCanvas->HasCapture());
    const kvo::Vector2<float> lAnchor = lTool->mAnchor;
    for (int i = 0; i < r.mMotions; ++i) {
      lTool->mState = kvo::PanTool::sZoomState;  // no input selects it
      const wxPoint lFrom = windowPoint(lCanvas, lTool->mAnchorPixel);
      wxMouseEvent lMotion = leftDrag(lFrom + r.mMove);
      EXPECT_TRUE(lTool->drag(lMotion));
      EXPECT_TRUE(lTool->mDragging);
      // The warp's own motion is skipped.
      ASSERT_EQ(lTool->mWarpCount, 1);
      const double lXScale = lScene.mModel->getSetting()->getXScale();
      wxMouseEvent lEcho = leftDrag(windowPoint(lCanvas, lTool->mAnchorPixel));
      EXPECT_TRUE(lTool->drag(lEcho));
      EXPECT_EQ(lTool->mWarpCount, 0);
      EXPECT_EQ(lScene.mModel->getSetting()->getXScale(), lXScale);
    }
    EXPECT_NEAR(lScene.mModel->getSetting()->getXScale(), r.mXScale, 1e-6 * r.mXScale);
    const double lExpectedY =
        r.mYStep == 0 ? lYScale : OscilloscopeZoomingTool::stepScale(lYScale, r.mYStep, 300.0, 0.1);
    for (const auto& rTrack : lScene.mTracks) EXPECT_NEAR(rTrack->getYScale(), lExpectedY, 1e-5 * lExpectedY);
    // The anchor keeps its world point and lies on its pixel under the new viewport.
    EXPECT_EQ(lTool->mAnchor, lAnchor);
    const kvo::Box2<float> lBox = lScene.mModel->getViewport();
    const kvo::Vector2<int> lSize = lCanvas->getPixelSize();
    EXPECT_NEAR((lAnchor.x - lBox.mMin.x) / lBox.getWidth() * lSize.x, lTool->mAnchorPixel.x, 1.0);
    EXPECT_NEAR((lAnchor.y - lBox.mMin.y) / lBox.getHeight() * lSize.y, lTool->mAnchorPixel.y, 1.0);
    if (r.mAnchorMoved) {
      EXPECT_FLOAT_EQ(lBox.mMax.x, 0.0f);
      EXPECT_GT(lTool->mAnchorPixel.x, r.mStart.x + 20);
    } else {
      EXPECT_EQ(windowPoint(lCanvas, lTool->mAnchorPixel), r.mStart);
    }
    // The viewport spans the scales.
    EXPECT_NEAR(lBox.getWidth(), r.mXScale * 0.001 * lSize.x / 50.0, 1e-4);
    EXPECT_NEAR(lBox.getHeight(), lExpectedY * lSize.y / 50.0, 1e-3 * lExpectedY);
    // The pointer waits on the anchor.
    EXPECT_EQ(wxGetMousePosition(), lCanvas->ClientToScreen(windowPoint(lCanvas, lTool->mAnchorPixel)));
    // Below the threshold the move waits for the next motions of this drag only.
    if (r.mXScale == 100.0 && r.mYStep == 0) {
      EXPECT_EQ(lTool->mAccumulated, kvo::Vector2<int>(r.mMove.x, -r.mMove.y));
    }
    guitest::sendMouse(lCanvas, wxEVT_LEFT_UP, r.mStart);
    EXPECT_FALSE(lTool->mDragging);
    EXPECT_FALSE(lCanvas->HasCapture());
    EXPECT_EQ(lTool->mAccumulated, kvo::Vector2<int>(0, 0));
  }
}

TEST(OscilloscopeZoomingTool, CrossHairOnTheAnchorWhileZooming) {
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  Oscilloscope* lCanvas = lScene.mCanvas;
  boost::shared_ptr<OscilloscopeZoomingTool> lTool(new OscilloscopeZoomingTool(lCanvas));
  lCanvas->setActiveTool(lTool);
  const wxPoint lAnchor(333, 177);
  guitest::sendMouse(lCanvas, wxEVT_LEFT_DOWN, lAnchor, guitest::sLeftButtonHeld);
  const wxColour lContrast = toWx(GlobalSetting::get()->getBackgroundColor().getContrastColor());
  const wxRect lRow(0, lAnchor.y - 1, lCanvas->GetClientSize().x, 3);
  const wxRect lColumn(lAnchor.x - 1, 0, 3, lCanvas->GetClientSize().y);
  const int lRowBefore = guitest::countColour(lScene.shot(), lRow, lContrast, 20);
  lTool->mState = kvo::PanTool::sZoomState;
  wxMouseEvent lMotion = leftDrag(lAnchor + wxPoint(4, 0));
  ASSERT_TRUE(lTool->drag(lMotion));
  const wxImage lShot = lScene.shot();
  guitest::saveScreenshot(lShot, "zoom_crosshair");
  EXPECT_GT(guitest::countColour(lShot, lRow, lContrast, 20), lRowBefore + lShot.GetWidth() * 3 / 4);
  EXPECT_GT(guitest::countColour(lShot, lColumn, lContrast, 20), lShot.GetHeight() * 3 / 4);
  // Released: gone; a real motion returns to panning.
  guitest::sendMouse(lCanvas, wxEVT_LEFT_UP, lAnchor);
  EXPECT_LE(guitest::countColour(lScene.shot(), lRow, lContrast, 20), lRowBefore);
  lTool->mState = kvo::PanTool::sZoomState;
  guitest::sendMouse(lCanvas, wxEVT_MOTION, lAnchor);
  EXPECT_EQ(lTool->mState, 2);
}

TEST(OscilloscopeCommands, SaveImageInTheFiltersFormatUpright) {
  Scene lScene;
  LevelLine lLevel;
  lLevel.setColor(kvo::Color::LAWNGREEN());
  lLevel.setValue(15.0);  // near the top
  lScene.mModel->setLevelLines(boost::make_shared<std::vector<LevelLine>>(1, lLevel));
  ASSERT_TRUE(lScene.show());
  const std::string lDir = wxFileName::GetTempDir().ToStdString();
  struct Row {
    int mFilter;
    const char* mName;
    const char* mMagic;
  };
  const Row lRows[] = {{2, "/scope_shot_jpeg.png", "\xFF\xD8\xFF"}, {0, "/scope_shot.png", "\x89PNG"},
                       {1, "/scope_shot.bmp", "BM"}, {7, "/scope_shot_bad.img", "\x89PNG"}};
  for (const Row& rRow : lRows) {
    const std::string lPath = lDir + rRow.mName;
    std::remove(lPath.c_str());
    FilterDialogs lDialogs;
    lDialogs.mFilterIndex = rRow.mFilter;
    lDialogs.answerFileDialog(wxID_OK, wxString(lPath).ToStdWstring());
    lDialogs.answerMessageBox(wxOK);
    wxCommandEvent lSave(wxEVT_MENU, Oscilloscope::ID_SAVE_IMAGE);
    lScene.mCanvas->GetEventHandler()->ProcessEvent(lSave);
    EXPECT_EQ(magic(lPath).compare(0, std::strlen(rRow.mMagic), rRow.mMagic), 0) << lPath;
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mText, "Successfully saved the image to " + lPath);
    EXPECT_EQ(lDialogs.mRequest.mStyle, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(lDialogs.mRequest.mName, L"filedlg");
  }
  // Upright: the level line near the top of the file is near the top.
  wxImage lSaved(wxString(lDir + "/scope_shot.png"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(lSaved.IsOk());
  const wxRect lTopHalf(0, 0, lSaved.GetWidth(), lSaved.GetHeight() / 2);
  const wxRect lBottomHalf(0, lSaved.GetHeight() / 2, lSaved.GetWidth(), lSaved.GetHeight() / 2);
  const wxColour lGreen = toWx(kvo::Color::LAWNGREEN());
  EXPECT_GT(guitest::countColour(lSaved, lTopHalf, lGreen, 30), 300);
  EXPECT_EQ(guitest::countColour(lSaved, lBottomHalf, lGreen, 30), 0);
  // Cancel: nothing written, no message.
  guitest::ScriptedDialogs lCancel;
  lCancel.answerFileDialog(wxID_CANCEL, L"");
  wxCommandEvent lSave(wxEVT_MENU, Oscilloscope::ID_SAVE_IMAGE);
  lScene.mCanvas->GetEventHandler()->ProcessEvent(lSave);
  EXPECT_TRUE(lCancel.callsOf(guitest::DialogKind::MessageBox).empty());
}

TEST(OscilloscopeCommands, PageSetupAndPrintThroughTheSeams) {
  kvo::PrintSettings::init();
  Scene lScene;
  ASSERT_TRUE(lScene.show());
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerPageSetupDialog(false);
    wxCommandEvent lPrint(wxEVT_MENU, Oscilloscope::ID_PRINT);
    lScene.mCanvas->GetEventHandler()->ProcessEvent(lPrint);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::Print).empty()) << "cancelled before the printer dialog";
  }
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerPageSetupDialog(true);
    lDialogs.answerPrint(false, wxPRINTER_ERROR);
    lDialogs.answerMessageBox(wxOK);
    wxCommandEvent lPrint(wxEVT_MENU, Oscilloscope::ID_PRINT);
    lScene.mCanvas->GetEventHandler()->ProcessEvent(lPrint);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::Print).size(), 1u);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::Print)[0].mPrompt);
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_EQ(lBoxes.size(), 1u);
    EXPECT_EQ(lBoxes[0].mText, "There was a problem printing.\nPerhaps your current printer is not set correctly?");
    EXPECT_EQ(lBoxes[0].mCaption, "Printing");
  }
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerPageSetupDialog(true);
    lDialogs.answerPrint(false, wxPRINTER_CANCELLED);
    wxCommandEvent lPrint(wxEVT_MENU, Oscilloscope::ID_PRINT);
    lScene.mCanvas->GetEventHandler()->ProcessEvent(lPrint);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty()) << "a cancel shows nothing";
  }
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerPageSetupDialog(true);
    lDialogs.answerPrint(true);
    wxCommandEvent lPrint(wxEVT_MENU, Oscilloscope::ID_PRINT);
    lScene.mCanvas->GetEventHandler()->ProcessEvent(lPrint);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::Print).size(), 1u);
  }
}
