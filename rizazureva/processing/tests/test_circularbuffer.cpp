/*
 * Checks the ring buffer and its variant that overwrites the oldest items, from single operations
 * up to use by two threads. Scripted histories run through a common loop that tests the invariants
 * after each step, and tables cover reads, index conversion, contiguous runs and the text dump.
 * Items have three kinds of index, which the tests keep apart: relative to the oldest held item,
 * absolute by a 32-bit running counter, and the raw storage slot. Many cases first write and pop,
 * so that the held items wrap around the end of the storage.
 */
#include "rizazureva/processing/circularbuffer.h"

#include "rizazureva/foundation/vector2.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <boost/thread/thread.hpp>

#include <cstdint>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The largest size_t is the answer for an index that has no item, so it can't be mistaken for
// index 0.
const std::size_t kNoIndex = kvo::sMAX<std::size_t>();

using logcapture::countOf;

std::string logText() { return logcapture::readLog(); }

std::vector<float> contents(const CircularBuffer<float>& pBuffer) {
  std::vector<float> lItems(pBuffer.size());
  std::size_t lCopied = 0;
  // An empty buffer is not read at all, and the result is cut to the number copied, so a short
  // read would show up as a short vector.
  if (!lItems.empty()) pBuffer.read(0, lItems.data(), lItems.size(), lCopied);
  lItems.resize(lCopied);
  return lItems;
}

// One step of a scripted buffer history. Written items are numbered 1, 2, 3,
// ... across the whole script, so the expected contents are easy to state.
struct Op {
  // Push and Clear ignore mCount and have no result to check, so their mResult must be true; a
  // refused push shows in the final contents and counter instead.
  enum Kind { Write, Push, Pop, Clear, SetSize } mKind;
  std::size_t mCount;
  bool mResult;
};

struct ScriptCase {
  const char* mName;
  bool mInfinite;
  std::size_t mCapacity;  // given with setSize after construction
  std::vector<Op> mOps;
  std::vector<float> mContents;
  std::uint32_t mCounter;
  std::size_t mStart;
  std::size_t mEnd;
};

class ScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, EndsInExpectedState) {
  const ScriptCase& c = GetParam();
  CircularBuffer<float> lBase;
  CircularBufferInfinite<float> lInfinite;
  // Both kinds run through a base reference, so the infinite scripts pass only if write and
  // push_back are dispatched to the derived class.
  CircularBuffer<float>& b = c.mInfinite ? static_cast<CircularBuffer<float>&>(lInfinite) : lBase;
  // Also replaces the infinite buffer's default capacity of 1.
  b.setSize(c.mCapacity);
  float lNext = 1.0f;
  for (std::size_t i = 0; i < c.mOps.size(); ++i) {
    const Op& o = c.mOps[i];
    bool lResult = true;
    switch (o.mKind) {
      case Op::Write: {
        std::vector<float> lBlock(o.mCount);
        // Numbers are used up even if the buffer then refuses the block.
        for (float& v : lBlock) v = lNext++;
        lResult = b.write(lBlock.data(), lBlock.size());
        break;
      }
      case Op::Push:
        b.push_back(lNext++);
        break;
      case Op::Pop:
        lResult = b.popFront(o.mCount);
        break;
      case Op::Clear:
        b.clear();
        break;
      case Op::SetSize:
        lResult = b.setSize(o.mCount);
        break;
    }
    EXPECT_EQ(lResult, o.mResult) << "op " << i;
    // Invariants after every step.
    ASSERT_LE(b.size(), b.getSize()) << "op " << i;
    // The unsigned difference would wrap if size exceeded the capacity, so the check before it
    // ends the test in that case.
    EXPECT_EQ(b.reserve(), b.getSize() - b.size()) << "op " << i;
    EXPECT_EQ(b.isFull(), b.size() == b.getSize()) << "op " << i;
    // Capacity 0 has no valid remainder. For the others, start equals end both when the buffer is
    // empty and when it is full, which is why the count is checked separately.
    if (b.getSize() > 0) {
      EXPECT_EQ(b.getEnd(), (b.getStart() + b.size()) % b.getSize()) << "op " << i;
    }
  }
  EXPECT_EQ(contents(b), c.mContents);
  EXPECT_EQ(b.getCollectedItemCounter(), c.mCounter);
  EXPECT_EQ(b.getStart(), c.mStart);
  EXPECT_EQ(b.getEnd(), c.mEnd);
}

// In WriteWraps, 1 to 3 fill slots 0 to 2, the pop moves start to 2, and 4, 5, 6 go to slots 3, 0,
// 1: full, with start and end both 2. In InfiniteLongBlockKeepsLastCapacity the counter ends at 5,
// not 9, because the four items of the block that never enter the buffer are not counted. Clear
// and SetSize both return the positions to 0, but SetSize also restarts the counter.
const ScriptCase kScripts[] = {
    {"Capacity0RefusesItems", false, 0, {{Op::Write, 1, false}, {Op::Write, 0, true}, {Op::Push, 1, true}}, {}, 0, 0, 0},
    {"ExactFill", false, 4, {{Op::Write, 4, true}}, {1, 2, 3, 4}, 4, 0, 0},
    {"OneMoreThanFreeRefused", false, 4, {{Op::Write, 3, true}, {Op::Write, 2, false}}, {1, 2, 3}, 3, 0, 3},
    {"WriteEndsAtStorageEnd", false, 4, {{Op::Write, 2, true}, {Op::Pop, 2, true}, {Op::Write, 2, true}}, {3, 4}, 4, 2, 0},
    {"WriteWraps", false, 4, {{Op::Write, 3, true}, {Op::Pop, 2, true}, {Op::Write, 3, true}}, {3, 4, 5, 6}, 6, 2, 2},
    {"PushOnFullRefused", false, 2, {{Op::Write, 2, true}, {Op::Push, 1, true}}, {1, 2}, 2, 0, 0},
    {"PopZeroOnEmpty", false, 4, {{Op::Pop, 0, true}}, {}, 0, 0, 0},
    {"PopMoreThanHeldChangesNothing", false, 4, {{Op::Write, 2, true}, {Op::Pop, 3, false}}, {1, 2}, 2, 0, 2},
    {"PopAcrossWrap", false, 4,
     {{Op::Write, 3, true}, {Op::Pop, 3, true}, {Op::Write, 3, true}, {Op::Pop, 2, true}}, {6}, 6, 1, 2},
    {"ClearKeepsNumbering", false, 4, {{Op::Write, 3, true}, {Op::Clear, 0, true}, {Op::Write, 1, true}}, {4}, 4, 0, 1},
    {"SetSizeRestartsNumbering", false, 4,
     {{Op::Write, 3, true}, {Op::SetSize, 4, true}, {Op::Write, 1, true}}, {4}, 1, 0, 1},
    {"InfiniteCapacity0AcceptsAndStaysEmpty", true, 0, {{Op::Write, 5, true}, {Op::Push, 1, true}}, {}, 0, 0, 0},
    {"InfiniteDropsExactlyMissing", true, 4, {{Op::Write, 3, true}, {Op::Write, 3, true}}, {3, 4, 5, 6}, 6, 2, 2},
    {"InfiniteLongBlockKeepsLastCapacity", true, 4, {{Op::Write, 1, true}, {Op::Write, 8, true}}, {6, 7, 8, 9}, 5, 0, 0},
    {"InfinitePushOnFull", true, 3, {{Op::Write, 3, true}, {Op::Push, 1, true}, {Op::Push, 1, true}}, {3, 4, 5}, 5, 2, 2},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(RingBuffer, ScriptTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase>& i) { return std::string(i.param.mName); });

TEST(CircularBufferInfiniteTest, DefaultHasCapacityOneAndCountsEveryPush) {
  CircularBufferInfinite<float> b;
  EXPECT_EQ(b.getSize(), 1u);
  for (int i = 1; i <= 5; ++i) b.push_back(static_cast<float>(i));
  EXPECT_EQ(contents(b), std::vector<float>{5.0f});
  EXPECT_EQ(b.getCollectedItemCounter(), 5u);
  // First held number = counter minus items held, here 5 - 1 = 4: pushes that overwrite are all
  // counted.
  EXPECT_EQ(b.getFirstAbsoluteIndex(), 4u);
}

TEST(CircularBufferInfiniteTest, LongBlockNumbersFirstHeldItemWithCounterBefore) {
  CircularBufferInfinite<float> b;
  b.setSize(4);
  const float lOne = 1.0f;
  b.write(&lOne, 1);
  const std::uint32_t lBefore = b.getCollectedItemCounter();
  std::vector<float> lBlock{10, 11, 12, 13, 14, 15, 16, 17};
  ASSERT_TRUE(b.write(lBlock.data(), lBlock.size()));
  // The counter stood at 1. The block loses 10 to 13 without counting them, so 14 becomes number 1
  // although it is the fifth item of its block.
  EXPECT_EQ(b.getFirstAbsoluteIndex(), lBefore);
  EXPECT_EQ(contents(b), (std::vector<float>{14, 15, 16, 17}));
}

// The buffer "cap 6: write 4, pop 2, write 3" holds 3 4 5 6 7 in slots
// 2,3,4,5,0; the reads below start at relative indices of that state.
struct ReadCase {
  std::size_t mStart;
  std::size_t mCount;
  bool mResult;
  std::vector<float> mItems;
};

TEST(CircularBufferTest, ReadTable) {
  CircularBuffer<float> b(6);
  const float lFirst[] = {1, 2, 3, 4};
  const float lSecond[] = {5, 6, 7};
  b.write(lFirst, 4);
  b.popFront(2);
  b.write(lSecond, 3);
  ASSERT_EQ(b.getStart(), 2u);
  ASSERT_EQ(b.getEnd(), 1u);
  // A count beyond the end is cut to what is there and still succeeds, as in {3, 10}. A start
  // equal to the size fails when items are asked for, but a count of 0 succeeds from any start,
  // even 9.
  const ReadCase kCases[] = {
      {0, 5, true, {3, 4, 5, 6, 7}}, {1, 2, true, {4, 5}},   {3, 10, true, {6, 7}}, {4, 1, true, {7}},
      {5, 1, false, {}},             {9, 0, true, {}},       {0, 0, true, {}},      {2, 3, true, {5, 6, 7}},
  };
  for (const ReadCase& c : kCases) {
    std::vector<float> lOut(10, -1.0f);
    // Starts at a wrong value, so the refused read must set the count to 0 itself.
    std::size_t lCopied = 99;
    EXPECT_EQ(b.read(c.mStart, lOut.data(), c.mCount, lCopied), c.mResult) << c.mStart << "," << c.mCount;
    ASSERT_EQ(lCopied, c.mItems.size()) << c.mStart << "," << c.mCount;
    lOut.resize(lCopied);
    EXPECT_EQ(lOut, c.mItems) << c.mStart << "," << c.mCount;
  }
  EXPECT_EQ(b.size(), 5u);  // reads remove nothing
}

// Absolute and relative indices, with the counter started at pStartCounter so
// that the held items can straddle the 2^32 wrap.
struct IndexCase {
  const char* mName;
  std::uint32_t mStartCounter;
  std::size_t mWritten;
  std::size_t mPopped;
};

class IndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexTest, AbsoluteAndRelativeAgree) {
  const IndexCase& c = GetParam();
  CircularBuffer<float> b(8);
  // Must come before the write, since the items take their numbers from the counter.
  b.setCollectedItemCounter(c.mStartCounter);
  std::vector<float> lBlock(c.mWritten);
  for (std::size_t i = 0; i < lBlock.size(); ++i) lBlock[i] = static_cast<float>(i);
  ASSERT_TRUE(b.write(lBlock.data(), lBlock.size()));
  ASSERT_TRUE(b.popFront(c.mPopped));
  // The sum is taken modulo 2^32. In StraddlesWrap, 0xFFFFFFFD + 1 gives 0xFFFFFFFE as the first
  // number, and the five held items run on through 0xFFFFFFFF, 0 and 1 to 2.
  const std::uint32_t lFirst = c.mStartCounter + static_cast<std::uint32_t>(c.mPopped);
  EXPECT_EQ(b.getCollectedItemCounter(), static_cast<std::uint32_t>(c.mStartCounter + c.mWritten));
  EXPECT_EQ(b.getFirstAbsoluteIndex(), lFirst);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const std::uint32_t lAbsolute = lFirst + static_cast<std::uint32_t>(i);
    EXPECT_EQ(b.getAbsoluteIndex(i), lAbsolute) << i;
    EXPECT_EQ(b.getRelativeIndex(lAbsolute), i) << i;
    // The item numbered lAbsolute is the one written at position c.mPopped + i.
    EXPECT_EQ(b[b.getRelativeIndex(lAbsolute)], static_cast<float>(c.mPopped + i)) << i;
  }
  // Three numbers outside the held range: the next item to be written, the one just before the
  // oldest, and one half the number circle away. Plain less-than comparisons would misjudge such
  // numbers once the range crosses the wrap.
  EXPECT_EQ(b.getRelativeIndex(b.getCollectedItemCounter()), kNoIndex);
  EXPECT_EQ(b.getRelativeIndex(lFirst - 1u), kNoIndex);
  EXPECT_EQ(b.getRelativeIndex(lFirst + 0x80000000u), kNoIndex);
}

const IndexCase kIndexCases[] = {
    {"FromZero", 0u, 6, 2},
    {"StraddlesWrap", 0xFFFFFFFDu, 6, 1},
    {"EndsExactlyAtWrap", 0xFFFFFFFAu, 6, 2},
    {"AllPastWrap", 0xFFFFFFFFu, 7, 3},
};

INSTANTIATE_TEST_SUITE_P(RingBuffer, IndexTest, ::testing::ValuesIn(kIndexCases),
                         [](const ::testing::TestParamInfo<IndexCase>& i) { return std::string(i.param.mName); });

TEST(CircularBufferTest, EmptyBufferHasNoRelativeIndex) {
  CircularBuffer<float> b(4);
  b.setCollectedItemCounter(0xFFFFFFFFu);
  // The counter's own value is the number of the next item, so it has no index yet; in an empty
  // buffer nothing else has one either.
  EXPECT_EQ(b.getRelativeIndex(0xFFFFFFFFu), kNoIndex);
  EXPECT_EQ(b.getRelativeIndex(0u), kNoIndex);
  // With items present, a relative index equal to the count gives the write slot, but an empty
  // buffer refuses even index 0.
  EXPECT_EQ(b.getRawIndex(0), kNoIndex);
}

struct RawIndexCase {
  std::size_t mRelative;
  std::size_t mSlot;
};

TEST(CircularBufferTest, RawIndexOfWrappedAndFullBuffers) {
  // Wrapped: 4 items in slots 3,0,1,2 ... start 3, count 3 -> slots 3,0,1; end 2.
  CircularBuffer<float> b(4);
  const float lItems[] = {1, 2, 3, 4, 5, 6};
  b.write(lItems, 3);
  b.popFront(3);
  b.write(lItems, 3);  // start 3, slots 3,0,1, end 2
  // Index 3 equals the count and gives the write position, slot 2; index 4 is one too far.
  const RawIndexCase kWrapped[] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {4, kNoIndex}};
  for (const RawIndexCase& c : kWrapped) EXPECT_EQ(b.getRawIndex(c.mRelative), c.mSlot) << c.mRelative;
  b.write(lItems, 1);  // now full, start = end = 3
  ASSERT_TRUE(b.isFull());
  // In a full buffer the index equal to the count wraps around to the oldest item's slot, 3.
  const RawIndexCase kFull[] = {{0, 3}, {3, 2}, {4, 3}, {5, kNoIndex}};
  for (const RawIndexCase& c : kFull) EXPECT_EQ(b.getRawIndex(c.mRelative), c.mSlot) << c.mRelative;
}

struct RangesCase {
  std::size_t mFirst;
  std::size_t mLast;
  bool mResult;
  std::vector<float> mFirstRun;
  std::vector<float> mSecondRun;
};

std::vector<float> run(const float* pStart, std::size_t pCount) {
  // A null start gives an empty run whatever the count says.
  return pStart ? std::vector<float>(pStart, pStart + pCount) : std::vector<float>();
}

TEST(CircularBufferTest, ArrayRangesOfWrappedBuffer) {
  // Capacity 6 holding 3..8 (full) with the oldest in slot 2.
  CircularBuffer<float> b(6);
  const float lItems[] = {1, 2, 3, 4, 5, 6, 7, 8};
  b.write(lItems, 4);
  b.popFront(2);
  b.write(lItems + 4, 4);
  ASSERT_TRUE(b.isFull());
  ASSERT_EQ(b.getStart(), 2u);
  // Both bounds are relative and inclusive. Slots 2 to 5 hold 3 to 6 and slots 0 and 1 hold 7 and
  // 8, so a range needs two runs only if it crosses from index 3 to 4. {4, 5} lies wholly behind
  // the wrap and comes back as a single first run.
  const RangesCase kCases[] = {
      {0, 5, true, {3, 4, 5, 6}, {7, 8}},
      {1, 4, true, {4, 5, 6}, {7}},
      {0, 3, true, {3, 4, 5, 6}, {}},
      {4, 5, true, {7, 8}, {}},
      {2, 2, true, {5}, {}},
      {3, 2, false, {}, {}},
      {0, 6, false, {}, {}},
      {6, 6, false, {}, {}},
  };
  for (const RangesCase& c : kCases) {
    CircularBuffer<float>::ArrayRanges r;
    // Stale pointers and counts are planted first, so a second run left untouched by the call
    // would be noticed.
    r.mFirstStart = r.mSecondStart = &b[0];
    r.mFirstCount = r.mSecondCount = 77;
    EXPECT_EQ(b.retrieveArrayRanges(c.mFirst, c.mLast, r), c.mResult) << c.mFirst << ".." << c.mLast;
    EXPECT_EQ(run(r.mFirstStart, r.mFirstCount), c.mFirstRun) << c.mFirst << ".." << c.mLast;
    EXPECT_EQ(run(r.mSecondStart, r.mSecondCount), c.mSecondRun) << c.mFirst << ".." << c.mLast;
    if (c.mSecondRun.empty()) {
      EXPECT_EQ(r.mSecondStart, nullptr);
      EXPECT_EQ(r.mSecondCount, 0u);
    }
    if (c.mResult) {
      EXPECT_EQ(r.mFirstCount + r.mSecondCount, c.mLast - c.mFirst + 1);
    }
  }
  // Unwrapped buffer: always one run.
  CircularBuffer<float> u(6);
  u.write(lItems, 4);
  CircularBuffer<float>::ArrayRanges r;
  ASSERT_TRUE(u.retrieveArrayRanges(1, 3, r));
  EXPECT_EQ(run(r.mFirstStart, r.mFirstCount), (std::vector<float>{2, 3, 4}));
  EXPECT_EQ(r.mSecondStart, nullptr);
}

// Buffer history for a dump: write mFirst items (1, 2, ...), drop mPopped,
// write mSecond more.
struct DumpCase {
  const char* mName;
  std::size_t mCapacity;
  std::size_t mFirst;
  std::size_t mPopped;
  std::size_t mSecond;
  const wchar_t* mText;
};

TEST(CircularBufferTest, TextDump) {
  // The dump goes through the slots in storage order, not by age. S marks the start slot, E the
  // write slot and an underscore a slot without a held item. SE with items means full and SE with
  // underscores means empty. It ends after ten slots, so the E of the last case, in slot 11, does
  // not appear.
  const DumpCase kCases[] = {
      {"empty", 3, 0, 0, 0, L" [mSize=3 mStart=0 mEnd=0 mCollectedItemCounter=0 SE_, _, _]"},
      {"partial", 4, 2, 0, 0, L" [mSize=4 mStart=0 mEnd=2 mCollectedItemCounter=2 S1, 2, E_, _]"},
      {"wrapped", 4, 3, 3, 3, L" [mSize=4 mStart=3 mEnd=2 mCollectedItemCounter=6 5, 6, E_, S4]"},
      {"full", 3, 3, 0, 0, L" [mSize=3 mStart=0 mEnd=0 mCollectedItemCounter=3 SE1, 2, 3]"},
      {"halfEmptied", 3, 3, 2, 0, L" [mSize=3 mStart=2 mEnd=0 mCollectedItemCounter=3 E_, _, S3]"},
      {"capacity0", 0, 0, 0, 0, L" [mSize=0 mStart=0 mEnd=0 mCollectedItemCounter=0 ]"},
      {"first10Only", 12, 11, 0, 0,
       L" [mSize=12 mStart=0 mEnd=11 mCollectedItemCounter=11 S1, 2, 3, 4, 5, 6, 7, 8, 9, 10]"},
  };
  for (const DumpCase& c : kCases) {
    CircularBuffer<float> b(c.mCapacity);
    std::vector<float> lItems(c.mFirst + c.mSecond);
    for (std::size_t i = 0; i < lItems.size(); ++i) lItems[i] = static_cast<float>(i + 1);
    ASSERT_TRUE(b.write(lItems.data(), c.mFirst)) << c.mName;
    ASSERT_TRUE(b.popFront(c.mPopped)) << c.mName;
    ASSERT_TRUE(b.write(lItems.data() + c.mFirst, c.mSecond)) << c.mName;
    std::wostringstream lText;
    lText << b;
    EXPECT_EQ(lText.str(), c.mText) << c.mName;
  }
  CircularBufferInfinite<float> lInfinite;
  lInfinite.push_back(2.5f);
  std::wostringstream lText;
  lText << lInfinite;
  EXPECT_EQ(lText.str(), L" [mSize=1 mStart=0 mEnd=0 mCollectedItemCounter=1 SE2.5]");
}

TEST(CircularBufferTest, IndexOperatorReportsBadIndices) {
  kvo::sDebugLevel = 10;
  CircularBuffer<float> b(4);
  const float lItems[] = {1, 2, 3};
  b.write(lItems, 3);
  b.popFront(1);  // holds 2, 3 in slots 1, 2; write position 3 (never written, 0)

  // The log keeps growing, so each step remembers the text so far and searches just what was
  // added.
  std::string lBefore = logText();
  EXPECT_EQ(b[1], 3.0f);
  EXPECT_EQ(logText(), lBefore);  // a good index reports nothing

  EXPECT_EQ(b[2], 0.0f);  // pIndex = count: the slot at the write position
  std::string lNew = logText().substr(lBefore.size());
  EXPECT_EQ(countOf(lNew, "' assert: '(pIndex >= 0) && (pIndex < size ())' : 'Error: pIndex is out of range!'"), 1u);
  EXPECT_EQ(countOf(lNew, "Bug: index out of range!"), 0u);

  lBefore = logText();
  // The slot 0 fallback still holds the popped 1, which makes it recognisable.
  EXPECT_EQ(b[3], 1.0f);  // one above the count: both reports, slot 0
  lNew = logText().substr(lBefore.size());
  EXPECT_EQ(countOf(lNew, "Error: pIndex is out of range!"), 1u);
  EXPECT_EQ(countOf(lNew, "' assert: 'false' : 'Bug: index out of range!'"), 1u);

  b.popFront(2);  // empty: every index falls back to slot 0
  lBefore = logText();
  // The const reference selects the const overload, which must fall back and report in the same
  // way.
  const CircularBuffer<float>& c = b;
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(countOf(logText().substr(lBefore.size()), "Bug: index out of range!"), 1u);
}

TEST(CircularBufferTest, IndexOperatorOnCapacityZeroStaysInsideMemory) {
  kvo::sDebugLevel = 10;
  CircularBuffer<float> b;
  const CircularBuffer<float>& c = b;
  // There is no slot 0 to fall back to here, so the reference returned must point at something
  // else that is writable.
  EXPECT_EQ(b[0], 0.0f);
  b[0] = 5.0f;              // goes to scratch, not to the (absent) storage
  EXPECT_EQ(c[3], 0.0f);    // scratch is reset at each use
  EXPECT_EQ(b.size(), 0u);
  CircularBufferInfinite<float> lInfinite;
  lInfinite.setSize(0);
  EXPECT_EQ(lInfinite[0], 0.0f);
}

TEST(CircularBufferTest, FailedSetSizeKeepsState) {
  CircularBuffer<float> b(4);
  const float lItems[] = {1, 2};
  b.write(lItems, 2);
  // The request is too large to allocate. The old storage, positions and items must survive the
  // exception, so nothing may be changed before the new memory is there; the write at the end
  // shows that the two free slots still work.
  EXPECT_THROW(b.setSize(kvo::sMAX<std::size_t>() / 2), std::bad_alloc);
  EXPECT_EQ(b.getSize(), 4u);
  EXPECT_EQ(contents(b), (std::vector<float>{1, 2}));
  EXPECT_TRUE(b.write(lItems, 2));
}

TEST(CircularBufferTest, CopySharesStorageAndMutexButNotPositions) {
  CircularBuffer<float> a(4);
  CircularBuffer<float> lOther(4);
  EXPECT_NE(a.getMutex(), lOther.getMutex());
  EXPECT_NE(a.getMutex(), nullptr);
  const float lItems[] = {1, 2, 3};
  a.write(lItems, 2);
  CircularBuffer<float> b(a);
  EXPECT_EQ(b.getMutex(), a.getMutex());
  // The copy writes 3 into slot 2 of the shared storage and moves its own end. a keeps its count
  // of 2 and does not see the item.
  b.write(lItems + 2, 1);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(b.size(), 3u);
  b[0] = 10.0f;
  EXPECT_EQ(a[0], 10.0f);  // same storage

  lOther.setMutex(a.getMutex());
  EXPECT_EQ(lOther.getMutex(), a.getMutex());
  CircularBuffer<float>::Mutex::scoped_lock lOuter(*a.getMutex());
  // One thread now locks the same mutex twice; with a non-recursive mutex the test would hang
  // here.
  CircularBuffer<float>::Mutex::scoped_lock lInner(*lOther.getMutex());  // recursive
}

TEST(CircularBufferTest, ByteBufferAndLockedProducerConsumer) {
  // A producer thread and a consumer share a byte buffer under its mutex;
  // every byte arrives once, in order.
  CircularBuffer<unsigned char> b(64);
  const std::uint32_t kTotal = 20000;
  boost::thread lProducer([&b] {
    std::uint32_t lSent = 0;
    while (lSent < kTotal) {
      unsigned char lBlock[7];
      std::size_t n = 0;
      // Blocks have 7 bytes until the last: 20000 = 2857 * 7 + 1, so that one has a single byte.
      for (; n < sizeof lBlock && lSent + n < kTotal; ++n) lBlock[n] = static_cast<unsigned char>(lSent + n);
      boost::recursive_mutex::scoped_lock lLock(*b.getMutex());
      // A full buffer refuses the whole block and lSent stays put, so the next pass builds the
      // same bytes again. The lock ends with each pass, which lets the consumer in to make room.
      if (b.write(lBlock, n)) lSent += static_cast<std::uint32_t>(n);
    }
  });
  std::uint32_t lReceived = 0;
  bool lOrdered = true;
  while (lReceived < kTotal) {
    boost::recursive_mutex::scoped_lock lLock(*b.getMutex());
    // The number of bytes received is also the absolute number of the next one. If it has not been
    // written yet, it has no index, and continue releases the lock for the producer.
    const std::size_t lRel = b.getRelativeIndex(lReceived);
    if (lRel == kNoIndex) continue;
    // lReceived advances with the index, and the bytes are compared modulo 256, as they were
    // produced.
    for (std::size_t i = lRel; i < b.size(); ++i, ++lReceived)
      if (b[i] != static_cast<unsigned char>(lReceived)) lOrdered = false;
    // Safe to drop everything, because the loop has read up to the newest item under the same
    // lock.
    b.popFront(b.size());
  }
  // After the join no other thread touches the buffer, so the counter is read without the lock. It
  // equals kTotal because refused writes are not counted.
  lProducer.join();
  EXPECT_TRUE(lOrdered);
  EXPECT_EQ(b.getCollectedItemCounter(), kTotal);
}

// The oscilloscope's vertex rings: a wrapped ring of (time, value) pairs hands
// out its points in two runs, oldest first, without copying.
TEST(CircularBufferTest, VertexRingGivesTwoRunsInOrder) {
  CircularBufferInfinite<kvo::Vector2<float>> lRing;
  lRing.setSize(5);
  // Of eight points the last five stay, i = 3 to 7. Point i lies in slot i % 5, so 9 and 16 in
  // slots 3 and 4 form the first run, and 25, 36 and 49 in slots 0 to 2 the second.
  for (int i = 0; i < 8; ++i) lRing.push_back(kvo::Vector2<float>(0.1f * i, static_cast<float>(i * i)));
  ASSERT_EQ(lRing.size(), 5u);
  CircularBuffer<kvo::Vector2<float>>::ArrayRanges r;
  ASSERT_TRUE(lRing.retrieveArrayRanges(0, 4, r));
  std::vector<float> lValues;
  for (std::size_t i = 0; i < r.mFirstCount; ++i) lValues.push_back(r.mFirstStart[i].y);
  for (std::size_t i = 0; i < r.mSecondCount; ++i) lValues.push_back(r.mSecondStart[i].y);
  EXPECT_EQ(lValues, (std::vector<float>{9, 16, 25, 36, 49}));
  EXPECT_EQ(r.mSecondCount, 3u);
  EXPECT_EQ(lRing.getFirstAbsoluteIndex(), 3u);
}

}  // namespace
