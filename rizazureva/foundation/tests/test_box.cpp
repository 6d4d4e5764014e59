/*
 * Pins down the behaviour of the two- and three-dimensional boxes through their public fields and
 * operations. A box holds a lower and an upper corner; the constructors put them in order, but
 * later changes, direct field writes and loading can leave them out of order. Such an unfixed box
 * still computes and returns results, and a failed check only adds a line to the log. The tests
 * therefore compare both numbers and log text: a LogTail is created just before the step of
 * interest and its reports are counted afterwards.
 */
#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/box3.h"

#include "rizazureva/testsupport/values_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

using kvo::Box2;
using kvo::Box3;
using kvo::Vector2;
using kvo::Vector3;
using values_test::LogTail;

namespace {

typedef Box2<float> BoxF;
typedef Vector2<float> VecF;

// The checks report only from debug level 10 on, so without SetUp the counts of reports would be
// 0. The level is a global, and TearDown puts it back to 0 so that other tests in the same program
// do not inherit it.
class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override { kvo::sDebugLevel = 10; }
  void TearDown() override { kvo::sDebugLevel = 0; }
};

// Reads the fields directly, so it triggers no check itself and also works for unfixed boxes. The
// comparison allows a few units in the last place; a NaN corner never compares equal and needs
// std::isnan instead.
void expectBox(const BoxF& b, float x1, float y1, float x2, float y2) {
  EXPECT_FLOAT_EQ(b.mMin.x, x1);
  EXPECT_FLOAT_EQ(b.mMin.y, y1);
  EXPECT_FLOAT_EQ(b.mMax.x, x2);
  EXPECT_FLOAT_EQ(b.mMax.y, y2);
}

// Each axis is ordered by itself: corners (-1, 7) and (3, -2) keep x as -1..3 and swap y to -2..7,
// which gives a lower corner that neither input point had.
TEST_F(BoxTest, ConstructorsOrderCorners) {
  struct Case {
    float x1, y1, x2, y2;
    float minX, minY, maxX, maxY;
  } const lCases[] = {
      {10, 5, 0, 0, 0, 0, 10, 5},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {-1, 7, 3, -2, -1, -2, 3, 7},
      {1, 2, 3, 4, 1, 2, 3, 4},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    LogTail lLog;
    expectBox(BoxF(c.x1, c.y1, c.x2, c.y2), c.minX, c.minY, c.maxX, c.maxY);
    expectBox(BoxF(VecF(c.x1, c.y1), VecF(c.x2, c.y2)), c.minX, c.minY, c.maxX, c.maxY);
    EXPECT_EQ(lLog.text(), "");
  }
  // A box shrunk to a point still counts as fixed: the order test is "not greater", not "less".
  const BoxF lPoint(0, 0, 0, 0);
  EXPECT_TRUE(lPoint.isFixed());
  EXPECT_EQ(lPoint.getWidth(), 0.0f);
  EXPECT_EQ(lPoint.getHeight(), 0.0f);
  EXPECT_EQ(lPoint.getArea(), 0.0f);

  const Box2<int> i(5, -3, -5, 3);
  EXPECT_EQ(i.mMin, Vector2<int>(-5, -3));
  EXPECT_EQ(i.getWidth(), 10);
  EXPECT_EQ(i.getHeight(), 6);
  // Taken as signed, 0x80000000 would be negative and sort below 0, leaving 0 as the upper y.
  const Box2<unsigned int> u(7u, 0u, 2u, 0x80000000u);
  EXPECT_EQ(u.mMin.x, 2u);
  EXPECT_EQ(u.mMax.y, 0x80000000u) << "unsigned coordinates compare unsigned";

  expectBox(BoxF::fromCorners(VecF(3, -1), VecF(1, 4)), 1, -1, 3, 4);
  expectBox(BoxF::fromCorners(VecF(1, 4), VecF(3, -1)), 1, -1, 3, 4);

  const Box3<double> b3(3, 2, 1, 0, 5, -1);
  EXPECT_EQ(b3.mMin.x, 0.0);
  EXPECT_EQ(b3.mMin.y, 2.0);
  EXPECT_EQ(b3.mMin.z, -1.0);
  EXPECT_EQ(b3.mMax.x, 3.0);
  EXPECT_EQ(b3.mMax.z, 1.0);
}

// Comparisons with NaN are false, so a NaN edge makes the box unfixed and lets no point count as
// inside, whatever the other axis says.
TEST_F(BoxTest, NaNCoordinateIsNeverFixed) {
  LogTail lLog;
  const float lNaN = std::numeric_limits<float>::quiet_NaN();
  const BoxF b(lNaN, 0, 1, 1);
  EXPECT_TRUE(std::isnan(b.mMin.x));
  EXPECT_FALSE(b.isFixed());
  // Read before the first contains call, so the report counted here cannot come from contains.
  EXPECT_GE(lLog.asserts("isFixed ()"), 1);
  for (const VecF& p : {VecF(0, 0), VecF(0.5f, 0.5f), VecF(1, 1), VecF(-1e30f, 0.5f)}) EXPECT_FALSE(b.contains(p));
  // The NaN axis stays as it is when ordering.
  BoxF c(0, 0, 1, 1);
  c.mMax.x = lNaN;
  c.mMin.x = 5;
  c.fix();
  EXPECT_EQ(c.mMin.x, 5.0f);
  EXPECT_TRUE(std::isnan(c.mMax.x));

  // One NaN on the last axis is enough, even with x and y in order.
  Box3<double> d(0, 0, 0, 1, 1, 1);
  d.mMax.z = std::nan("");
  EXPECT_FALSE(d.isFixed());
}

TEST_F(BoxTest, QueriesOfFixedBox) {
  const BoxF b(1, 2, 5, 4);
  EXPECT_EQ(b.getSize(), VecF(4, 2));
  EXPECT_EQ(b.getArea(), 8.0f);
  EXPECT_EQ(b.getCenter(), VecF(3, 3));
  EXPECT_DOUBLE_EQ(b.getRatio(), 2.0);
  // A flat box has no height to divide by; the expected ratio uses 2^-52 in its place, so a width
  // of 4 gives 2^54, large but finite. With width 0 as well the result is 0, not NaN.
  EXPECT_EQ(BoxF(0, 0, 4, 0).getRatio(), 4.0 / std::ldexp(1.0, -52));
  EXPECT_EQ(BoxF(0, 0, 0, 0).getRatio(), 0.0);

  // Bit 0 of the index picks the upper x and bit 1 the upper y: index 1 is (5, 2), index 2 is (1,
  // 4).
  struct Corner {
    unsigned int index;
    VecF point;
  } const lCorners[] = {{0, VecF(1, 2)}, {1, VecF(5, 2)}, {2, VecF(1, 4)}, {3, VecF(5, 4)}};
  for (const Corner& c : lCorners) EXPECT_EQ(b.getCorner(c.index), c.point) << c.index;
  LogTail lLog;
  // An index past 3 does not throw: it is reported once and yields the lower corner.
  EXPECT_EQ(b.getCorner(4), b.mMin);
  EXPECT_EQ(lLog.count("' assert: 'false' : 'Bug: Invalid corner provided'"), 1);
}

// All four edges belong to the box, and both axes must hold: (2.001, 1) is outside although its y
// lies on the edge.
TEST_F(BoxTest, ContainsIncludesEdges) {
  const BoxF b(0, 0, 2, 1);
  struct Case {
    VecF point;
    bool inside;
  } const lCases[] = {
      {VecF(1, 0.5f), true}, {VecF(0, 0), true},     {VecF(2, 1), true},  {VecF(2, 0.5f), true},
      {VecF(1, 1), true},    {VecF(2.001f, 1), false}, {VecF(-0.001f, 0), false}, {VecF(1, 1.5f), false},
      {VecF(std::nanf(""), 0.5f), false},
  };
  for (const Case& c : lCases) EXPECT_EQ(b.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// Boxes that merely touch give a flat or point-sized box at the contact, while separate boxes give
// the zero box. A zero result alone therefore does not tell separation from a touch at the origin.
TEST_F(BoxTest, Intersection) {
  struct Case {
    BoxF a, b;
    BoxF expected;
  } const lCases[] = {
      {BoxF(0, 0, 2, 2), BoxF(2, 1, 3, 3), BoxF(2, 1, 2, 2)},  // touching along an edge
      {BoxF(0, 0, 1, 1), BoxF(2, 2, 3, 3), BoxF::zero()},      // apart
      {BoxF(0, 0, 1, 1), BoxF(1, 1, 3, 3), BoxF(1, 1, 1, 1)},  // touching at a corner
      {BoxF(0, 0, 4, 4), BoxF(1, -1, 2, 6), BoxF(1, 0, 2, 4)},
      {BoxF(5, 5, 9, 9), BoxF(6, 6, 7, 7), BoxF(6, 6, 7, 7)},  // inside
      {BoxF(5, 5, 9, 9), BoxF(0, 6, 4, 7), BoxF::zero()},      // apart on x only
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.b.mMin.x << "," << c.b.mMin.y);
    const BoxF r = c.a.getIntersection(c.b);
    expectBox(r, c.expected.mMin.x, c.expected.mMin.y, c.expected.mMax.x, c.expected.mMax.y);
    // Swapping the operands must give the same box.
    const BoxF s = c.b.getIntersection(c.a);
    expectBox(s, c.expected.mMin.x, c.expected.mMin.y, c.expected.mMax.x, c.expected.mMax.y);
  }
  // With a NaN edge no overlap can be established, so the result is the zero box rather than one
  // with NaN in it.
  BoxF lNaN(0, 0, 4, 4);
  lNaN.mMin.x = std::nanf("");
  expectBox(BoxF(1, 1, 2, 2).getIntersection(lNaN), 0, 0, 0, 0);

  const Box3<double> a(0, 0, 0, 2, 2, 2);
  // The boxes share 1..2 on x and y but only the plane z = 2, so the result has no depth and is
  // still not treated as empty.
  const Box3<double> r = a.findIntersection(Box3<double>(1, 1, 2, 3, 3, 3));
  EXPECT_EQ(r.mMin.x, 1.0);
  EXPECT_EQ(r.mMin.z, 2.0);
  EXPECT_EQ(r.mMax.y, 2.0);
  EXPECT_EQ(r.mMax.z, 2.0);
  // Overlap on x and y does not help: 0..2 and 3..4 are apart on z, and one such axis empties the
  // result.
  const Box3<double> lApart = a.findIntersection(Box3<double>(0, 0, 3, 1, 1, 4));
  EXPECT_FALSE(lApart.mMin != Vector3<double>::zero());
  EXPECT_FALSE(lApart.mMax != Vector3<double>::zero());
  Box3<double> lNaN3 = a;
  lNaN3.mMin.y = std::nan("");
  LogTail lLog;
  const Box3<double> lNone = Box3<double>(0.5, 0.5, 0.5, 1, 1, 1).findIntersection(lNaN3);
  EXPECT_FALSE(lNone.mMax != Vector3<double>::zero());
  // The three-dimensional version tests both operands in one check, so one bad operand gives one
  // report.
  EXPECT_EQ(lLog.asserts("isFixed () && pBox.isFixed ()"), 1);
}

// The box is scaled by the smaller of the two side ratios and centred in the target. For 4 x 2
// into 10 x 10 that is min(2.5, 5) = 2.5, so 10 x 5 with 2.5 left over below and above. For 2 x 1
// into 4 x 10 the factor is 2, and the height of 2 lies around y = 15, from 14 to 16.
TEST_F(BoxTest, FitIntoKeepsRatioAndCentres) {
  struct Case {
    BoxF box, into, expected;
  } const lCases[] = {
      {BoxF(0, 0, 4, 2), BoxF(0, 0, 10, 10), BoxF(0, 2.5f, 10, 7.5f)},
      {BoxF(0, 0, 2, 4), BoxF(0, 0, 10, 10), BoxF(2.5f, 0, 7.5f, 10)},
      {BoxF(3, 3, 4, 4), BoxF(0, 0, 10, 10), BoxF(0, 0, 10, 10)},  // equal ratios
      {BoxF(-1, -1, 1, 0), BoxF(10, 10, 14, 20), BoxF(10, 14, 14, 16)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.box.mMax.x << "," << c.box.mMax.y);
    const BoxF lBefore = c.box;
    const BoxF r = c.box.fitInto(c.into);
    expectBox(r, c.expected.mMin.x, c.expected.mMin.y, c.expected.mMax.x, c.expected.mMax.y);
    expectBox(c.box, lBefore.mMin.x, lBefore.mMin.y, lBefore.mMax.x, lBefore.mMax.y);
  }
}

TEST_F(BoxTest, ChangingOperationsMayUnfixAndFixRestores) {
  BoxF b(0, 0, 4, 10);
  // Each side moves in by 3 without stopping at the middle, so the x edges 0 and 4 pass each other
  // and become 3 and 1.
  b.shrink(3);
  expectBox(b, 3, 3, 1, 7);
  {
    LogTail lLog;
    // The getter reports the wrong order but still returns the plain difference, 1 - 3 = -2.
    EXPECT_EQ(b.getWidth(), -2.0f);
    EXPECT_EQ(lLog.asserts("isFixed ()"), 1);
    EXPECT_NE(lLog.text().find("kvo::Box2<float>::getWidth"), std::string::npos) << lLog.text();
  }
  {
    LogTail lLog;
    b.getArea();
    EXPECT_EQ(lLog.asserts("isFixed ()"), 2) << "getArea and then getSize";
  }
  {
    LogTail lLog;
    // Orders the corners in place as well as returning the result, and logs nothing, since an
    // unfixed box is its expected input.
    const BoxF lCopy = b.fix();
    expectBox(b, 1, 3, 3, 7);
    expectBox(lCopy, 1, 3, 3, 7);
    EXPECT_EQ(lLog.text(), "");
  }
  b.grow(1);
  expectBox(b, 0, 2, 4, 8);
  // The lower corner stays and the upper becomes lower plus size, 0 - 1 = -1 on x; a negative size
  // is not reordered.
  b.setSize(VecF(-1, 2));
  expectBox(b, 0, 2, -1, 4);
  EXPECT_FALSE(b.isFixed());

  BoxF c(0, 0, 2, 2);
  c.moveTo(VecF(5, 6));
  expectBox(c, 5, 6, 7, 8);
  c.setCenter(VecF(0, 0));
  expectBox(c, -1, -1, 1, 1);
  // The target's centre is (15, 20); the box keeps its 2 x 2 size, so only the position of the
  // target matters here, not its extent.
  c.centerTo(BoxF(10, 10, 20, 30));
  expectBox(c, 14, 19, 16, 21);

  BoxF d(0, 2, 1, 6);
  d.scaleHeight(0.5f);
  expectBox(d, 0, 2, 1, 2);

  BoxF e(1, 0, 3, 1);
  // Edges map to pivot + (edge - pivot) * factor: 1 goes to 4 and 3 goes to 0. A negative factor
  // mirrors the edges, yet the result comes out ordered as 0..4.
  e.scaleWidthAbout(VecF(2, 0), -2.0f);
  expectBox(e, 0, 0, 4, 1);
  e.scaleWidthAbout(VecF(0, 0), 0.5f);
  expectBox(e, 0, 0, 2, 1);

  Box2<double> f(0, 1, 2, 3);
  // The argument is a factor, not a height: 2 * 3 = 6 above the fixed lower edge 1 gives 7. A
  // factor of -1 then turns the height 6 into -6, and the upper edge lands at -5.
  f.resizeHeight(3.0);
  EXPECT_EQ(f.mMax.y, 7.0);
  EXPECT_EQ(f.mMin.y, 1.0);
  LogTail lLog;
  f.resizeHeight(-1.0);
  EXPECT_EQ(f.mMax.y, -5.0);
  EXPECT_EQ(lLog.asserts("isFixed ()"), 1) << "the check after the change";
}

TEST_F(BoxTest, OffsetMovesAndReturnsBox) {
  BoxF b(0, 0, 1, 1);
  const BoxF r = b.offset(2, 3);
  expectBox(r, 2, 3, 3, 4);
  expectBox(b, 2, 3, 3, 4);
  const BoxF s = b.offset(VecF(-2, -3));
  expectBox(s, 0, 0, 1, 1);

  BoxF lUnfixed(0, 0, 1, 1);
  // Writing the field bypasses the constructor's ordering. Moving the box keeps x inverted, 5..1
  // becoming 6..2, so checks made before and after the move both fail.
  lUnfixed.mMin.x = 5;
  LogTail lLog;
  lUnfixed.offset(1, 1);
  EXPECT_EQ(lLog.asserts("isFixed ()"), 4) << "two own checks and two of the vector offset";

  // The moves add up per axis: x gets 1 + 10, y gets 1 - 1, and z only the 1 of the vector.
  Box3<double> c(0, 0, 0, 1, 2, 3);
  c.offset(Vector3<double>(1, 1, 1));
  c.offsetX(10);
  c.offsetY(-1);
  EXPECT_EQ(c.mMin.x, 11.0);
  EXPECT_EQ(c.mMax.x, 12.0);
  EXPECT_EQ(c.mMin.y, 0.0);
  EXPECT_EQ(c.mMax.z, 4.0);
  EXPECT_FALSE(c.getCenter() != Vector3<double>(11.5, 1, 2.5));
  EXPECT_EQ(c.getWidth(), 1.0);
  EXPECT_EQ(c.getHeight(), 2.0);
}

// The extent only ever grows; a request that is equal or smaller changes nothing. Edges scale away
// from the pivot: width 2 to 8 is a factor of 4, so 2..4 about 3.5 becomes 3.5 - 1.5 * 4 = -2.5 to
// 3.5 + 0.5 * 4 = 5.5. A zero extent has no factor, so the pivot is ignored and half goes to each
// side: 5 opened to 2 is 4..6.
TEST_F(BoxTest, SetExtentAboutPivot) {
  struct Case {
    const char* name;
    BoxF box;
    VecF pivot;
    float extent;
    // Selects the call: true for setHeightAbout, which uses the pivot's y, false for
    // setWidthAbout, which uses its x.
    bool height;
    BoxF expected;
  } const lCases[] = {
      {"height about pivot", BoxF(0, 0, 1, 2), VecF(0, 1), 4, true, BoxF(0, -1, 1, 3)},
      {"height not larger", BoxF(0, 0, 1, 2), VecF(0, 1), 2, true, BoxF(0, 0, 1, 2)},
      {"height smaller", BoxF(0, 0, 1, 2), VecF(0, 1), 1, true, BoxF(0, 0, 1, 2)},
      {"height about the bottom", BoxF(0, 0, 1, 2), VecF(0, 0), 6, true, BoxF(0, 0, 1, 6)},
      {"width about pivot", BoxF(2, 0, 4, 1), VecF(3.5f, 0), 8, false, BoxF(-2.5f, 0, 5.5f, 1)},
      {"width not larger", BoxF(2, 0, 4, 1), VecF(3, 0), 2, false, BoxF(2, 0, 4, 1)},
      {"zero height opens evenly", BoxF(0, 5, 1, 5), VecF(0, 0), 2, true, BoxF(0, 4, 1, 6)},
      {"zero width opens evenly", BoxF(3, 0, 3, 1), VecF(9, 0), 4, false, BoxF(1, 0, 5, 1)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.name);
    BoxF b = c.box;
    if (c.height)
      b.setHeightAbout(c.pivot, c.extent);
    else
      b.setWidthAbout(c.pivot, c.extent);
    expectBox(b, c.expected.mMin.x, c.expected.mMin.y, c.expected.mMax.x, c.expected.mMax.y);
  }
  BoxF b(0, 0, 1, 2);
  // NaN is not larger than the current height, so it leaves the box as it is instead of spreading
  // into the edges.
  b.setHeightAbout(VecF(0, 1), std::nanf(""));
  expectBox(b, 0, 0, 1, 2);
}

// The name lowest means different things in the two classes: for Box2 all four coordinates are the
// lowest value, a single far point, whereas the Box3 one spans the whole range from lowest to
// highest.
TEST_F(BoxTest, SharedConstantsAndEquality) {
  EXPECT_TRUE(Box2<int>::lowest() == Box2<int>::lowest());
  const Box2<int> lUnset = Box2<int>::lowest();
  EXPECT_TRUE(lUnset == Box2<int>(INT_MIN, INT_MIN, INT_MIN, INT_MIN));
  EXPECT_FALSE(lUnset == Box2<int>(0, 0, 10, 10));
  EXPECT_TRUE(Box2<int>(0, 0, 10, 10) == Box2<int>(10, 10, 0, 0));
  expectBox(BoxF::lowest(), -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
  expectBox(BoxF::zero(), 0, 0, 0, 0);
  expectBox(BoxF(), 0, 0, 0, 0);

  const Box3<double>& lWhole = Box3<double>::lowest();
  EXPECT_TRUE(lWhole.isFixed());
  EXPECT_EQ(lWhole.mMin.x, -DBL_MAX);
  EXPECT_EQ(lWhole.mMin.z, -DBL_MAX);
  EXPECT_EQ(lWhole.mMax.y, DBL_MAX);
  EXPECT_EQ(lWhole.mMax.z, DBL_MAX);
  EXPECT_FALSE(Box3<double>::zero().mMax != Vector3<double>::zero());

  Box2<int> lBad(0, 0, 1, 1);
  // Comparing an unfixed box still gives an answer; the one report covers both operands.
  lBad.mMin.y = 9;
  LogTail lLog;
  EXPECT_FALSE(lBad == Box2<int>(0, 0, 1, 1));
  EXPECT_EQ(lLog.asserts("isFixed () && pBox.isFixed ()"), 1);
  EXPECT_NE(lLog.text().find("kvo::Box2<int>::operator"), std::string::npos) << lLog.text();
}

// Compares the corners themselves because operator== of the box checks isFixed and would add
// reports for unfixed boxes.
template <typename T>
void expectSameCorners(const Box2<T>& a, const Box2<T>& b) {
  EXPECT_EQ(a.mMin, b.mMin);
  EXPECT_EQ(a.mMax, b.mMax);
}

// Saves and reloads through both the char and the wchar_t archive. Boost XML archives read members
// in the order they were written, so the element order is part of the file format: changing it
// would make existing files unreadable.
template <typename T>
void roundTrip(const Box2<T>& pBox) {
  const std::vector<std::string> lOrder{"b", "mMin", "x", "y", "mMax", "x", "y"};
  const std::string lNarrow = values_test::saveNarrow(pBox, "b");
  EXPECT_EQ(values_test::elementNames(lNarrow), lOrder) << lNarrow;
  Box2<T> lBack;
  values_test::loadNarrow(lNarrow, "b", lBack);
  expectSameCorners(lBack, pBox);

  const std::wstring lWide = values_test::saveWide(pBox, "b");
  EXPECT_EQ(values_test::elementNames(values_test::narrowed(lWide)), lOrder);
  Box2<T> lWideBack;
  values_test::loadWide(lWide, "b", lWideBack);
  expectSameCorners(lWideBack, pBox);
}

// The values sit at the edges of their types: INT_MIN, an unsigned number too big for int, and
// floats that are very small and very large.
TEST_F(BoxTest, ArchiveRoundTrip) {
  roundTrip(Box2<int>(-10, 20, 300, -4000));
  roundTrip(Box2<int>::lowest());
  roundTrip(Box2<unsigned int>(1u, 2u, 640u, 0xFFFFFFFFu));
  roundTrip(BoxF(0.1f, -2.5f, 1e-20f, 3e30f));
}

TEST_F(BoxTest, ArchiveFixtureLoadsInvertedCornersUnchanged) {
  // x is stored inverted, 50 down to 10. The second corner carries no class attributes because
  // Boost writes them only where a type first appears.
  const std::string lXml = values_test::fixture(
      "<b class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<mMin class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
      "\t\t<x>50</x>\n"
      "\t\t<y>-7</y>\n"
      "\t</mMin>\n"
      "\t<mMax>\n"
      "\t\t<x>10</x>\n"
      "\t\t<y>20</y>\n"
      "\t</mMax>\n"
      "</b>");
  LogTail lLog;
  Box2<int> b;
  values_test::loadNarrow(lXml, "b", b);
  EXPECT_EQ(b.mMin, Vector2<int>(50, -7));
  EXPECT_EQ(b.mMax, Vector2<int>(10, 20));
  EXPECT_EQ(lLog.text(), "") << "loading checks nothing";
  // The inverted order shows up at the first use, as 10 - 50 = -40 with one report.
  EXPECT_EQ(b.getWidth(), -40);
  EXPECT_EQ(lLog.asserts("isFixed ()"), 1);

  Box2<int> w;
  // Widening character by character is enough because the text is plain ASCII.
  values_test::loadWide(std::wstring(lXml.begin(), lXml.end()), "b", w);
  EXPECT_EQ(w.mMin, b.mMin);
  EXPECT_EQ(w.mMax, b.mMax);
}

}  // namespace
