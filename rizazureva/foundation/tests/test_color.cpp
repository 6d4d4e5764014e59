/*
 * Tests the colour type, with its float channels, name and HSV conversions, and the window
 * placement record that is stored alongside it. Colours keep channels outside 0..1 as given;
 * limits come in only where a value passes through HSV or a sum. Results of such calculations lose
 * their name and become "unnamed", while copies and loaded colours keep theirs. Since equality of
 * colours ignores names and tolerates small differences, the archive tests compare field by field.
 * The XML fixtures fix the stored layout independently of the saving code.
 */
#include "rizazureva/foundation/colorkvo.h"

#include "rizazureva/testsupport/values_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using kvo::Color;
using kvo::Vector3;
using kvo::WindowSizePosition;
using values_test::LogTail;

namespace {

// At level 10 setV writes its range check to the log, which SetVAndScale counts. The level is
// shared by the whole program, hence the reset.
class ColorTest : public ::testing::Test {
 protected:
  void SetUp() override { kvo::sDebugLevel = 10; }
  void TearDown() override { kvo::sDebugLevel = 0; }
};

// The tolerance absorbs rounding from the byte division and the HSV arithmetic. The name is not
// compared; tests that care check it separately.
void expectChannels(const Color& c, float r, float g, float b, float a) {
  EXPECT_NEAR(c.mRed, r, 1e-6f);
  EXPECT_NEAR(c.mGreen, g, 1e-6f);
  EXPECT_NEAR(c.mBlue, b, 1e-6f);
  EXPECT_NEAR(c.mAlpha, a, 1e-6f);
}

TEST_F(ColorTest, Construction) {
  const Color d;
  EXPECT_EQ(d.mName, L"unnamed");
  expectChannels(d, 0, 0, 0, 0);
  const Color f(0.1f, 2.0f, -1.0f, 0.5f);
  EXPECT_EQ(f.mName, L"unnamed");
  EXPECT_EQ(f.mGreen, 2.0f) << "channels are not clamped";
  EXPECT_EQ(f.mBlue, -1.0f);
  // Byte channels, alpha included, are divided by 255: 51 gives 0.2 and 128 about 0.502, not
  // exactly one half.
  const Color b(L"MINE", 255, 51, 0, 128);
  EXPECT_EQ(b.mName, L"MINE");
  expectChannels(b, 1.0f, 0.2f, 0.0f, 128.0f / 255.0f);
}

// The table holds pointers to the functions that make the colours. The channels are compared
// exactly, which works because the expected value is the same float division by 255, and the byte
// getters must then bring back the original integers.
TEST_F(ColorTest, NamedColours) {
  struct Case {
    Color (*make)();
    const wchar_t* name;
    int r, g, b;
  } const lCases[] = {
      {Color::PURPLE3, L"PURPLE3", 108, 45, 199},     {Color::LAWNGREEN, L"LAWNGREEN", 124, 252, 0},
      {Color::AQUAMARINE, L"AQUAMARINE", 127, 255, 212}, {Color::BLACK, L"BLACK", 0, 0, 0},
      {Color::RED, L"RED", 255, 0, 0},                {Color::GREEN, L"GREEN", 0, 255, 0},
      {Color::ORANGE, L"ORANGE", 255, 170, 0},        {Color::YELLOW, L"YELLOW", 255, 255, 0},
      {Color::LIGHTGREY, L"LIGHTGREY", 200, 200, 200}, {Color::DARKGREY, L"DARKGREY", 169, 169, 169},
      {Color::GREY41, L"GREY41", 92, 88, 88},         {Color::CYAN, L"CYAN", 0, 255, 255},
      {Color::MAGENT, L"MAGENT", 255, 0, 255},        {Color::DEEPSKYBLUE3, L"DEEPSKYBLUE3", 48, 144, 199},
      {Color::WHITE, L"WHITE", 255, 255, 255},
  };
  for (const Case& c : lCases) {
    const Color lColor = c.make();
    SCOPED_TRACE(values_test::narrowed(c.name));
    EXPECT_EQ(lColor.mName, c.name);
    EXPECT_EQ(lColor.mRed, static_cast<float>(c.r) / 255.0f);
    EXPECT_EQ(lColor.mGreen, static_cast<float>(c.g) / 255.0f);
    EXPECT_EQ(lColor.mBlue, static_cast<float>(c.b) / 255.0f);
    EXPECT_EQ(lColor.mAlpha, 1.0f);
    EXPECT_EQ(lColor.getRedByte(), c.r);
    EXPECT_EQ(lColor.getGreenByte(), c.g);
    EXPECT_EQ(lColor.getBlueByte(), c.b);
    EXPECT_FALSE(lColor.isInvalid());
  }
  // Each call returns a copy; changing it leaves the shared colour alone.
  Color lRed = Color::RED();
  lRed.mGreen = 1.0f;
  EXPECT_EQ(Color::RED().mGreen, 0.0f);
}

// The byte is channel * 255 with the fraction cut off: 0.5 is 127.5 and gives 127. Above 1 it
// wraps rather than stopping at 255: 1.5 is 382.5, and 382 - 256 = 126. So limit channels before
// asking for bytes.
TEST_F(ColorTest, BytesTruncateTowardZero) {
  struct Case {
    float channel;
    int byte;
  } const lCases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.999f, 254}, {1.5f, 126}, {-0.001f, 0}};
  for (const Case& c : lCases) EXPECT_EQ(Color(c.channel, 0, 0, 1).getRedByte(), c.byte) << c.channel;
}

// Hue is in degrees from 0 up to 360, saturation and value in 0..1. For (0.5, 0.25, 0.5) the
// largest channel is 0.5 and the spread 0.25, so saturation is 0.25 / 0.5 = 0.5, and the hue of
// -60 is brought round to 300. Greys and black have no hue and report 0.
TEST_F(ColorTest, HSVConversions) {
  struct Case {
    float r, g, b;
    float h, s, v;
  } const lCases[] = {
      {1, 0, 0, 0, 1, 1},       {0, 0, 1, 240, 1, 1}, {1, 0, 1, 300, 1, 1},       {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
      {0, 1, 0, 120, 1, 1},     {1, 1, 0, 60, 1, 1},  {0, 1, 1, 180, 1, 1},       {0, 0, 0, 0, 0, 0},
      {1, 0.5f, 0, 30, 1, 1},   {0.5f, 0.25f, 0.5f, 300, 0.5f, 0.5f},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    const Vector3<float> lHSV = Color(c.r, c.g, c.b, 0.3f).getHSV();
    EXPECT_NEAR(lHSV.x, c.h, 1e-4f);
    EXPECT_NEAR(lHSV.y, c.s, 1e-6f);
    EXPECT_NEAR(lHSV.z, c.v, 1e-6f);
    // HSV carries no alpha, so the 0.3 given above is lost and the way back yields 1.
    const Color lBack = Color::fromHSV(lHSV);
    EXPECT_EQ(lBack.mName, L"unnamed");
    expectChannels(lBack, c.r, c.g, c.b, 1.0f);
  }
  EXPECT_EQ(Color::RED().getHSV().x, 0.0f);
  EXPECT_EQ(Color::RED().getHSV().y, 1.0f);
}

// Hue is taken modulo 360: -60 becomes 300, and -660 becomes 60 after two turns. Saturation and
// value are limited to 0..1, so saturation -1 with value 2 ends as white. A hue that is NaN or
// infinite has no place on the circle and gives opaque black.
TEST_F(ColorTest, FromHSVWrapsHueAndLimits) {
  struct Case {
    const char* name;
    float h, s, v;
    float r, g, b;
  } const lCases[] = {
      {"negative hue", -60, 1, 1, 1, 0, 1},
      {"magenta", 300, 1, 1, 1, 0, 1},
      {"one turn more", 420, 1, 1, 1, 1, 0},
      {"full turn", 360, 1, 1, 1, 0, 0},
      {"several turns back", -660, 1, 1, 1, 1, 0},
      {"saturation above 1", 120, 3, 1, 0, 1, 0},
      {"value above 1, saturation below 0", 0, -1, 2, 1, 1, 1},
      {"grey", 77, 0, 0.25f, 0.25f, 0.25f, 0.25f},
      {"NaN hue", std::nanf(""), 1, 1, 0, 0, 0},
      {"infinite hue", std::numeric_limits<float>::infinity(), 1, 1, 0, 0, 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.name);
    const Color lColor = Color::fromHSV(Vector3<float>(c.h, c.s, c.v));
    expectChannels(lColor, c.r, c.g, c.b, 1.0f);
    EXPECT_EQ(lColor.mName, L"unnamed");
  }
  // A huge hue finishes and gives a colour of full value.
  const Color lHuge = Color::fromHSV(Vector3<float>(3e38f, 1, 1));
  const Vector3<float> lHSV = lHuge.getHSV();
  EXPECT_FLOAT_EQ(lHSV.z, 1.0f);
}

// Each colour channel becomes 1 minus itself, so 0.2 turns into 0.8 and red into cyan. The alpha
// of the input is ignored: 0.5 still yields 1. A mid grey near 0.5 therefore gets a contrast close
// to itself.
TEST_F(ColorTest, ContrastColour) {
  struct Case {
    Color in;
    float r, g, b;
  } const lCases[] = {
      {Color::RED(), 0, 1, 1},
      {Color(0.2f, 0.2f, 0.2f, 0.5f), 0.8f, 0.8f, 0.8f},
      {Color::WHITE(), 0, 0, 0},
      {Color::BLACK(), 1, 1, 1},
      {Color::CYAN(), 1, 0, 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(values_test::narrowed(c.in.mName));
    const Color lContrast = c.in.getContrastColor();
    expectChannels(lContrast, c.r, c.g, c.b, 1.0f);
    EXPECT_EQ(lContrast.mName, L"unnamed");
  }
}

// When a summed channel exceeds 1, all three are divided by the largest, which keeps their
// proportions: red plus yellow is (2, 1, 0) and becomes (1, 0.5, 0). Sums up to 1 stay as they
// are. Alpha is simply added, neither scaled nor limited, so two opaque colours give 2.
TEST_F(ColorTest, SumSaturates) {
  struct Case {
    Color a, b;
    float r, g, bl, alpha;
  } const lCases[] = {
      {Color::RED(), Color::YELLOW(), 1, 0.5f, 0, 2},
      {Color(0.2f, 0.3f, 0.1f, 0.5f), Color(0.1f, 0.1f, 0.1f, 0.25f), 0.3f, 0.4f, 0.2f, 0.75f},
      {Color(0.5f, 1.0f, 0.5f, 1.0f), Color(0.5f, 1.0f, 1.5f, 0.0f), 0.5f, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : lCases) {
    const Color s = c.a + c.b;
    expectChannels(s, c.r, c.g, c.bl, c.alpha);
    EXPECT_EQ(s.mName, L"unnamed");
  }
}

TEST_F(ColorTest, EqualityUsesToleranceAndIgnoresNames) {
  const Color a(L"ONE", 10, 20, 30, 255);
  Color b = a;
  b.mName = L"TWO";
  EXPECT_TRUE(a == b);
  // The step is large enough to alter the stored float but lies within the tolerance; the 0.01
  // used below lies outside it.
  b.mBlue += 1e-7f;
  EXPECT_TRUE(a == b);
  // Pointers to members let one loop change a single channel at a time, so a channel left out of
  // the comparison would be noticed.
  for (float Color::*lChannel : {&Color::mRed, &Color::mGreen, &Color::mBlue, &Color::mAlpha}) {
    Color c = a;
    c.*lChannel += 0.01f;
    EXPECT_FALSE(a == c);
  }
}

TEST_F(ColorTest, SetVAndScale) {
  Color c(L"NAMED", 255, 0, 0, 77);
  {
    LogTail lLog;
    // Setting the value rebuilds the colour from HSV: the name NAMED and the alpha of 77/255 are
    // both replaced.
    c.setV(0.5f);
    EXPECT_EQ(c.mName, L"unnamed");
    expectChannels(c, 0.5f, 0, 0, 1);
    EXPECT_EQ(lLog.text(), "");
  }
  {
    LogTail lLog;
    // Out of range is reported and then limited to 1, so the colour remains usable.
    c.setV(1.5f);
    expectChannels(c, 1, 0, 0, 1);
    EXPECT_EQ(lLog.count("' assert: 'pNewV >= -1 && pNewV <= 1' : 'Error: V out of bounds!'"), 1) << lLog.text();
  }
  {
    LogTail lLog;
    c.setV(-0.5f);
    expectChannels(c, 0, 0, 0, 1);
    EXPECT_EQ(lLog.text(), "") << "-0.5 passes the check";
  }

  // Hue 150, saturation 1, value 0.8. The factor is relative, and the new value is 0.8 * (1 +
  // factor), limited to 0..1: -0.5 gives 0.4, 0 changes nothing, 0.5 gives 1.2 and so 1, and -2
  // gives -0.8 and so 0.
  const Color lGreen(0.0f, 0.8f, 0.4f, 0.2f);
  struct Case {
    float factor, value;
  } const lCases[] = {{0.5f, 1.0f}, {-2.0f, 0.0f}, {-0.5f, 0.4f}, {0.0f, 0.8f}, {10.0f, 1.0f}};
  for (const Case& k : lCases) {
    SCOPED_TRACE(k.factor);
    LogTail lLog;
    const Color s = lGreen.getScaled(k.factor);
    EXPECT_NEAR(s.getHSV().z, k.value, 1e-6f);
    // At value 0 the colour is black and its hue can no longer be recovered, so it reads as 0
    // instead of 150.
    EXPECT_NEAR(s.getHSV().x, k.value == 0.0f ? 0.0f : 150.0f, 1e-3f);
    EXPECT_EQ(s.mAlpha, 1.0f);
    EXPECT_EQ(s.mName, L"unnamed");
    EXPECT_EQ(lLog.text(), "") << "scale never reports";
  }
  EXPECT_EQ(lGreen.mGreen, 0.8f) << "getScaled leaves the colour unchanged";
  Color m = lGreen;
  // scale changes the colour itself and returns it, so calls can be chained; getScaled works on a
  // copy.
  EXPECT_EQ(&m.scale(-0.5f), &m);
  EXPECT_NEAR(m.mGreen, 0.4f, 1e-6f);
}

// Validity hangs on the name alone, matched with its exact case: opaque white named INVALID is
// invalid. The default colour has the same zero channels yet is valid, so operator== cannot tell
// the two apart; use isInvalid.
TEST_F(ColorTest, InvalidColour) {
  const Color i = Color::invalid();
  EXPECT_TRUE(i.isInvalid());
  EXPECT_EQ(i.mName, L"INVALID");
  expectChannels(i, 0, 0, 0, 0);
  Color lNamed(1, 1, 1, 1);
  lNamed.mName = L"INVALID";
  EXPECT_TRUE(lNamed.isInvalid());
  lNamed.mName = L"invalid";
  EXPECT_FALSE(lNamed.isInvalid());
  EXPECT_FALSE(Color().isInvalid());
}

// Exact and with the name, since operator== would accept a lost name or a slightly changed
// channel.
void expectSameColour(const Color& a, const Color& b) {
  EXPECT_EQ(a.mName, b.mName);
  EXPECT_EQ(a.mRed, b.mRed);
  EXPECT_EQ(a.mGreen, b.mGreen);
  EXPECT_EQ(a.mBlue, b.mBlue);
  EXPECT_EQ(a.mAlpha, b.mAlpha);
}

// Channels of 2.5 and -0.3 must come back unlimited, and the invalid colour must keep its name, or
// it would be valid after loading.
TEST_F(ColorTest, ColourArchiveRoundTrip) {
  const std::vector<std::string> lOrder{"c", "mName", "mRed", "mGreen", "mBlue", "mAlpha"};
  for (const Color& c : {Color::GREY41(), Color(0.1f, 2.5f, -0.3f, 0.7f), Color::invalid()}) {
    const std::string lNarrow = values_test::saveNarrow(c, "c");
    EXPECT_EQ(values_test::elementNames(lNarrow), lOrder) << lNarrow;
    Color lBack;
    values_test::loadNarrow(lNarrow, "c", lBack);
    expectSameColour(lBack, c);

    const std::wstring lWide = values_test::saveWide(c, "c");
    EXPECT_EQ(values_test::elementNames(values_test::narrowed(lWide)), lOrder);
    Color lWideBack;
    values_test::loadWide(lWide, "c", lWideBack);
    expectSameColour(lWideBack, c);
  }
}

TEST_F(ColorTest, ColourArchiveFixture) {
  const std::string lXml = values_test::fixture(
      "<c class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<mName>DEEPSKYBLUE3</mName>\n"
      "\t<mRed>0.25</mRed>\n"
      "\t<mGreen>0.5</mGreen>\n"
      "\t<mBlue>1.5</mBlue>\n"
      "\t<mAlpha>0.75</mAlpha>\n"
      "</c>");
  // The stored name does not choose the channels: they are loaded as written, even where they
  // differ from the named colour and where blue is above 1.
  Color c;
  values_test::loadNarrow(lXml, "c", c);
  EXPECT_EQ(c.mName, L"DEEPSKYBLUE3");
  expectChannels(c, 0.25f, 0.5f, 1.5f, 0.75f);
  Color w;
  values_test::loadWide(std::wstring(lXml.begin(), lXml.end()), "c", w);
  expectSameColour(w, c);
}

// Compares the corners directly, which avoids the order check in the box's operator==.
void expectSamePlacement(const WindowSizePosition& a, const WindowSizePosition& b) {
  EXPECT_EQ(a.isMaximized(), b.isMaximized());
  EXPECT_EQ(a.isMinimized(), b.isMinimized());
  EXPECT_EQ(a.isFullscreen(), b.isFullscreen());
  EXPECT_EQ(a.getSizePos().mMin, b.getSizePos().mMin);
  EXPECT_EQ(a.getSizePos().mMax, b.getSizePos().mMax);
}

// A placement not set yet is recognised by its box, the Box2 lowest value, and not by a flag.
TEST_F(ColorTest, WindowPlacement) {
  const WindowSizePosition lUnset;
  EXPECT_FALSE(lUnset.isMaximized() || lUnset.isMinimized() || lUnset.isFullscreen());
  EXPECT_TRUE(lUnset.getSizePos() == kvo::Box2<int>::lowest());

  // The constructor takes maximized before minimized, the reverse of the archive order. All are
  // plain bools, so a mix-up would compile.
  const WindowSizePosition w(true, false, true, kvo::Box2<int>(10, 20, 810, 620));
  EXPECT_TRUE(w.isMaximized());
  EXPECT_FALSE(w.isMinimized());
  EXPECT_TRUE(w.isFullscreen());
  EXPECT_EQ(w.getSizePos().getWidth(), 800);
  EXPECT_EQ(w.getSizePos().getHeight(), 600);
}

TEST_F(ColorTest, WindowPlacementArchiveRoundTrip) {
  const std::vector<std::string> lOrder{"w", "mMinimized", "mMaximized", "mFullscreen", "mSizePos",
                                        "mMin", "x", "y", "mMax", "x", "y"};
  for (const WindowSizePosition& w :
       {WindowSizePosition(true, false, false, kvo::Box2<int>(-8, -8, 1928, 1048)),
        WindowSizePosition(false, true, true, kvo::Box2<int>::lowest()), WindowSizePosition()}) {
    const std::wstring lWide = values_test::saveWide(w, "w");
    EXPECT_EQ(values_test::elementNames(values_test::narrowed(lWide)), lOrder);
    // Starts from a box that differs from the three saved ones, so a load that left it untouched
    // would fail.
    WindowSizePosition lBack(false, false, false, kvo::Box2<int>(0, 0, 1, 1));
    values_test::loadWide(lWide, "w", lBack);
    expectSamePlacement(lBack, w);

    const std::string lNarrow = values_test::saveNarrow(w, "w");
    EXPECT_EQ(values_test::elementNames(lNarrow), lOrder) << lNarrow;
    WindowSizePosition lNarrowBack(false, false, false, kvo::Box2<int>(0, 0, 1, 1));
    values_test::loadNarrow(lNarrow, "w", lNarrowBack);
    expectSamePlacement(lNarrowBack, w);
  }
}

TEST_F(ColorTest, WindowPlacementArchiveFixture) {
  // Flags in archive order: minimized, maximized, full screen.
  const std::string lXml = values_test::fixture(
      "<w class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<mMinimized>1</mMinimized>\n"
      "\t<mMaximized>0</mMaximized>\n"
      "\t<mFullscreen>0</mFullscreen>\n"
      "\t<mSizePos class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
      "\t\t<mMin class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
      "\t\t\t<x>100</x>\n"
      "\t\t\t<y>50</y>\n"
      "\t\t</mMin>\n"
      "\t\t<mMax>\n"
      "\t\t\t<x>900</x>\n"
      "\t\t\t<y>650</y>\n"
      "\t\t</mMax>\n"
      "\t</mSizePos>\n"
      "</w>");
  // Only the minimized flag is set, so exchanging it with maximized on loading shows up here, even
  // if saving made the same exchange and a round trip still matched.
  WindowSizePosition w;
  values_test::loadWide(std::wstring(lXml.begin(), lXml.end()), "w", w);
  EXPECT_TRUE(w.isMinimized());
  EXPECT_FALSE(w.isMaximized());
  EXPECT_FALSE(w.isFullscreen());
  EXPECT_EQ(w.getSizePos().mMin, kvo::Vector2<int>(100, 50));
  EXPECT_EQ(w.getSizePos().mMax, kvo::Vector2<int>(900, 650));
  WindowSizePosition n;
  values_test::loadNarrow(lXml, "w", n);
  expectSamePlacement(n, w);
}

}  // namespace
