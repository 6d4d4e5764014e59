#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/foundation/counter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Fake steady clock: ticks are nanoseconds, as the real one's.
std::int64_t sFakeTicks = 0;
std::int64_t fakeTicks() { return sFakeTicks; }
constexpr std::int64_t sMs = 1000000;

class Counters : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    sFakeTicks = 5000 * sMs;
    kvo::Counter::setTickSource(&fakeTicks);
    newLogBytes();
  }
  void TearDown() override {
    kvo::Counter::setTickSource(nullptr);
    LogCaptureTest::TearDown();
  }

  static std::string bugReport(const std::string& pFunction) {
    return "'" + pFunction + "' assert: 'sCounterMap.end () != sCounterMap.find (pName)' : 'BUG'\r\n";
  }
};

TEST_F(Counters, TicksAreNanosecondsOfTheSteadyClock) {
  kvo::Counter::setTickSource(nullptr);
  EXPECT_EQ(kvo::Counter::getTickFrequency(), 1000000000);
  const std::int64_t lBefore = kvo::Counter::getTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(kvo::Counter::getTicks() - lBefore, 2 * sMs);
}

TEST_F(Counters, PeriodsAndExecutionRate) {
  kvo::Counter lCounter(L"periods");
  EXPECT_EQ(lCounter.getId(), L"periods");
  EXPECT_EQ(lCounter.mStart, sFakeTicks);
  EXPECT_EQ(lCounter.mPreviousStart, sFakeTicks);

  sFakeTicks += 3 * sMs;
  lCounter.start();
  EXPECT_DOUBLE_EQ(lCounter.mLastStartStartPeriod, 3000.0) << "measured from construction";
  sFakeTicks += 2 * sMs;
  lCounter.stop();
  EXPECT_EQ(lCounter.mCount, 1u);
  EXPECT_DOUBLE_EQ(lCounter.mLastStartStopPeriod, 2000.0);
  EXPECT_DOUBLE_EQ(lCounter.mExecRate, 500.0);

  sFakeTicks += 8 * sMs;
  lCounter.start();
  EXPECT_DOUBLE_EQ(lCounter.mLastStartStartPeriod, 10000.0);

  lCounter.stop();  // no time passed
  EXPECT_TRUE(std::isinf(lCounter.mExecRate));
}

TEST_F(Counters, RateWindowsOfAtLeastOneSecond) {
  kvo::Counter lCounter(L"rate");
  const std::int64_t lOpened = sFakeTicks;
  std::uint32_t lClosedAt = 0;
  for (int i = 0; i < 15; ++i) {  // 1.5 s of 100 ms cycles
    lCounter.start();
    sFakeTicks += 40 * sMs;
    lCounter.stop();
    sFakeTicks += 60 * sMs;
    if (lClosedAt == 0 && !lCounter.mRateWindowOpen) lClosedAt = lCounter.mCount;
  }
  // Stop k at 100k - 60 ms: the first one at least 1 s after the opening is k = 11.
  EXPECT_EQ(lClosedAt, 11u);
  EXPECT_TRUE(lCounter.mRateWindowOpen) << "the next start opened a new window";
  EXPECT_EQ(lCounter.mRateStart, lOpened + 1100 * sMs);
  EXPECT_EQ(lCounter.mRateStartCount, 11u);
  EXPECT_DOUBLE_EQ(lCounter.mRate, 11.0);
  EXPECT_DOUBLE_EQ(lCounter.mRateTime, 1040000.0);
}

TEST_F(Counters, TheStatisticsLineIsExact) {
  kvo::Counter::start(L"exact");
  sFakeTicks += 2 * sMs;
  kvo::Counter::stop(L"exact");
  kvo::Counter::dump(L"exact", 1);
  EXPECT_EQ(newLogBytes(),
            "exact Count=1  Rate=0/RateTime=0\xB5s  ExecRate=500/sec  LastStartStopPeriod=2000\xB5s  "
            "LastStartStartPeriod=0\xB5s  \r\n");

  sFakeTicks += 8 * sMs;
  kvo::Counter::start(L"exact");
  sFakeTicks += 1000 * sMs;
  kvo::Counter::stop(L"exact");
  kvo::Counter::dump(L"exact", 1);
  EXPECT_EQ(newLogBytes(),
            "exact Count=2  Rate=2/RateTime=1.01e+06\xB5s  ExecRate=1/sec  LastStartStopPeriod=1e+06\xB5s  "
            "LastStartStartPeriod=10000\xB5s  \r\n");
}

TEST_F(Counters, DumpWritesAtMultiplesOfItsIntervalOnly) {
  kvo::Counter::start(L"every50");
  kvo::Counter::dump(L"every50", 50);
  EXPECT_THAT(newLogBytes(), HasSubstr("every50 Count=0  ")) << "a count of 0 is a multiple";
  std::vector<std::uint32_t> lWritten;
  for (std::uint32_t i = 1; i <= 120; ++i) {
    kvo::Counter::start(L"every50");
    kvo::Counter::stop(L"every50");
    kvo::Counter::dump(L"every50", 50);
    if (!newLogBytes().empty()) lWritten.push_back(i);
  }
  EXPECT_EQ(lWritten, (std::vector<std::uint32_t>{50, 100}));

  for (int i = 0; i < 30; ++i) kvo::Counter::stop(L"every50");  // count 150
  kvo::sDebugLevel = 9;
  kvo::Counter::dump(L"every50", 50);
  EXPECT_THAT(newLogBytes(), IsEmpty()) << "nothing below debug level 10";
}

TEST_F(Counters, AnIntervalOfZeroIsRefused) {
  kvo::Counter::start(L"zero");
  kvo::Counter::dump(L"zero", 0);
  const std::string lLog = newLogBytes();
  EXPECT_THAT(lLog, HasSubstr("'kvo::Counter::printStatistics' assert: 'pEvery > 0' : "
                              "'Error: the statistics interval must be at least 1.'"));
  EXPECT_THAT(lLog, Not(HasSubstr("Count=")));

  kvo::Counter lCounter;
  lCounter.printStatistics(0);
  EXPECT_THAT(newLogBytes(), Not(HasSubstr("Count=")));
}

TEST_F(Counters, StopOfAnUnknownNameReportsOnceAndCreatesTheCounter) {
  kvo::Counter::stop(L"never started");  // at 5000 ms
  EXPECT_THAT(newLogBytes(), HasSubstr(bugReport("kvo::Counter::stop")));

  sFakeTicks += 3 * sMs;
  kvo::Counter::stop(L"never started");
  kvo::Counter::dump(L"never started", 1);
  const std::string lLine = newLogBytes();
  EXPECT_THAT(lLine, Not(HasSubstr("assert:")));
  // Unidentified, counting every stop, measured from its creation.
  EXPECT_THAT(lLine, HasSubstr("unidentified Count=2  "));
  EXPECT_THAT(lLine, HasSubstr("LastStartStopPeriod=3000\xB5s"));
  // Never started: every stop closes a window measured from tick 0.
  EXPECT_THAT(lLine, HasSubstr("Rate=2/RateTime=5.003e+06\xB5s"));
}

TEST_F(Counters, DumpOfAnUnknownNameReportsAndPrintsANewCounter) {
  kvo::Counter::dump(L"unknown dump", 50);
  const std::string lLog = newLogBytes();
  EXPECT_THAT(lLog, HasSubstr(bugReport("kvo::Counter::dump")));
  EXPECT_THAT(lLog, HasSubstr("unidentified Count=0  "));
}

TEST_F(Counters, CountersAreCopiedByValue) {
  kvo::Counter lCounter(L"copied");
  lCounter.start();
  lCounter.stop();
  kvo::Counter lCopy = lCounter;
  lCounter.stop();
  EXPECT_EQ(lCopy.getId(), L"copied");
  EXPECT_EQ(lCopy.mCount, 1u);
  EXPECT_EQ(lCounter.mCount, 2u);
}

TEST_F(Counters, StaticOperationsMayRunOnSeveralThreads) {
  kvo::Counter::setTickSource(nullptr);
  kvo::sDebugLevel = 0;
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 4; ++t) {
    lThreads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) {
        kvo::Counter::start(L"threads");
        kvo::Counter::stop(L"threads");
        kvo::Counter::dump(L"threads", 100);
      }
    });
  }
  for (std::thread& rThread : lThreads) rThread.join();
  kvo::sDebugLevel = 10;
  kvo::Counter::dump(L"threads", 1);
  EXPECT_THAT(newLogBytes(), HasSubstr("threads Count=4000  "));
}

}  // namespace
