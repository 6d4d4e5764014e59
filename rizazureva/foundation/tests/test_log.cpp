#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gmock/gmock.h>

#include <boost/regex.hpp>
#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <vector>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace probe {

void logMessage(const std::wstring& pText) { KVO_LOG(10, pText); }

template <typename T>
struct Holder {
  static void logValue(T pValue) { KVO_LOG(10, L"value " << pValue); }
};

int sConditionCalls = 0;
bool countedFalse() {
  ++sConditionCalls;
  return false;
}
bool countedTrue() {
  ++sConditionCalls;
  return true;
}

}  // namespace probe

namespace {

const char* const sStamp = R"(\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}(?:\.\d{6})?)";

std::string entryPattern(const std::string& pFunction, const std::string& pBody) {
  return std::string("^") + sStamp + R"( rizazureva/foundation/tests/test_log\.cpp \[[0-9]+\] ')" + pFunction + "' " + pBody +
         "\r\n$";
}

bool matches(const std::string& pText, const std::string& pPattern) {
  return boost::regex_match(pText, boost::regex(pPattern));
}

using LogFormat = LogCaptureTest;

TEST_F(LogFormat, MessageEntryHasStampPlaceFunctionAndQuotedText) {
  kvo::sDebugLevel = 10;
  probe::logMessage(L"hello");
  EXPECT_TRUE(matches(newLogBytes(), entryPattern("probe::logMessage", "message: hello'")));

  probe::Holder<double>::logValue(2.5);
  EXPECT_TRUE(matches(newLogBytes(), entryPattern(R"(probe::Holder<double>::logValue)", "message: value 2\\.5'")));
}

TEST_F(LogFormat, AssertionEntryQuotesConditionAndText) {
  kvo::sDebugLevel = 10;
  const int lCount = 3;
  KVO_ASSERT(lCount == 4, "Bug: count " << lCount);
  EXPECT_TRUE(matches(newLogBytes(), entryPattern(R"(\{anonymous\}::LogFormat_AssertionEntryQuotesConditionAndText_Test::TestBody)",
                                                  "assert: 'lCount == 4' : 'Bug: count 3'")));
}

TEST_F(LogFormat, ReportAndThrowHasTwoBlanksAndThrowsTheText) {
  kvo::sDebugLevel = 10;
  try {
    KVO_ASSERT_THROW(1 > 2, L"Bug: inverted");
    FAIL() << "no exception";
  } catch (const wruntime_error& e) {
    EXPECT_EQ(e.getMessage(), L"Bug: inverted");
  }
  EXPECT_THAT(newLogBytes(), HasSubstr("' assert:  '1 > 2' : 'Bug: inverted'\r\n"));
}

TEST_F(LogFormat, TextEndingInEndOfLineLeavesTheQuoteOnItsOwnLine) {
  kvo::sDebugLevel = 10;
  KVO_LOG(1, L"debug level:" << 10u << L"\n");
  const std::string lEntry = newLogBytes();
  EXPECT_THAT(lEntry, HasSubstr("' message: debug level:10\r\n'\r\n"));
  EXPECT_EQ(lEntry.substr(lEntry.size() - 3), "'\r\n");
}

TEST_F(LogFormat, EmptyAssertionTextClosesDirectly) {
  kvo::sDebugLevel = 10;
  KVO_ASSERT(false, "");
  EXPECT_THAT(newLogBytes(), HasSubstr("' assert: 'false' : ''\r\n"));
}

// A file that takes nothing more for a while (a full disk, here a size limit
// at its present length): what is logged meanwhile waits and reaches the file
// once it takes bytes again; the log goes on.
TEST_F(LogFormat, EntriesTheFileRefusesWaitAndTheLogGoesOn) {
  kvo::sDebugLevel = 10;
  probe::logMessage(L"before");
  newLogBytes();
  rlimit lSaved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &lSaved), 0);
  void (*lHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lLimit = lSaved;
  lLimit.rlim_cur = static_cast<rlim_t>(fileBytes().size());
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lLimit), 0);
  probe::logMessage(L"while the file is full");
  const std::string lDuring = fileBytes();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lSaved), 0);
  std::signal(SIGXFSZ, lHandler);
  EXPECT_EQ(lDuring.find("while the file is full"), std::string::npos);
  probe::logMessage(L"after it");
  const std::string lAfter = newLogBytes();
  EXPECT_NE(lAfter.find("message: while the file is full'\r\n"), std::string::npos) << lAfter;
  EXPECT_NE(lAfter.find("message: after it'\r\n"), std::string::npos) << lAfter;
  EXPECT_LT(lAfter.find("while the file is full"), lAfter.find("after it"));
}

TEST_F(LogFormat, EveryLineEndIsCrLf) {
  kvo::sDebugLevel = 10;
  KVO_LOG(10, L"one\ntwo");
  KVO_LOG_LINE(2, L"plain " << 7);
  const std::string lText = newLogBytes();
  for (std::size_t i = 0; i < lText.size(); ++i) {
    if (lText[i] == '\n') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(lText[i - 1], '\r') << "at byte " << i;
    }
  }
  EXPECT_THAT(lText, HasSubstr("\r\nplain 7\r\n"));
}

TEST_F(LogFormat, PlainLineHasNoStampOrMarkers) {
  kvo::sDebugLevel = 2;
  KVO_LOG_LINE(2, L"Device: " << std::string("QM-1") << L" at " << 3);
  EXPECT_EQ(newLogBytes(), "Device: QM-1 at 3\r\n");
}

TEST_F(LogFormat, CharactersBeyondOneByteBecomeQuestionMarks) {
  kvo::sDebugLevel = 10;
  // U+00E9 fits one byte; U+20AC and U+4E2D do not. Nothing after them is lost.
  KVO_LOG(10, L"caf\u00e9 \u20ac \u4e2d end");
  KVO_LOG(10, L"next");
  const std::string lText = newLogBytes();
  EXPECT_THAT(lText, HasSubstr("message: caf\xe9 ? ? end'\r\n"));
  EXPECT_THAT(lText, HasSubstr("message: next'\r\n"));
}

TEST_F(LogFormat, NarrowTextIsInsertedBytePerCharacter) {
  kvo::sDebugLevel = 10;
  const std::string lNarrow = "x\xb5y";
  KVO_LOG(10, "narrow " << lNarrow << ' ' << 'c');
  EXPECT_THAT(newLogBytes(), HasSubstr("message: narrow x\xb5y c'\r\n"));
}

TEST_F(LogFormat, NumbersUseTheClassicFormat) {
  kvo::sDebugLevel = 10;
  KVO_LOG(10, 1234567 << L" " << 0.1234567 << L" " << 1.5f);
  EXPECT_THAT(newLogBytes(), HasSubstr("message: 1234567 0.123457 1.5'\r\n"));
}

struct LevelCase {
  std::uint32_t mLevel;
  bool mLevel1;
  bool mLevel2;
  bool mLevel10;
  bool mLevel15;
  bool mAssertion;
};

class LogLevels : public LogCaptureTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LogLevels, SitesPassByLevel) {
  const LevelCase& lCase = GetParam();
  kvo::sDebugLevel = lCase.mLevel;
  KVO_LOG(1, L"L1");
  KVO_LOG(2, L"L2");
  KVO_LOG(10, L"L10");
  KVO_LOG(15, L"L15");
  KVO_ASSERT(false, L"A10");
  bool lThrown = false;
  try {
    KVO_ASSERT_THROW(false, L"T10");
  } catch (const wruntime_error&) {
    lThrown = true;
  }
  const std::string lText = logBytes();
  EXPECT_EQ(lText.find("L1'") != std::string::npos, lCase.mLevel1);
  EXPECT_EQ(lText.find("L2'") != std::string::npos, lCase.mLevel2);
  EXPECT_EQ(lText.find("L10'") != std::string::npos, lCase.mLevel10);
  EXPECT_EQ(lText.find("L15'") != std::string::npos, lCase.mLevel15);
  EXPECT_EQ(lText.find("A10'") != std::string::npos, lCase.mAssertion);
  EXPECT_EQ(lText.find("T10'") != std::string::npos, lCase.mAssertion);
  EXPECT_EQ(lThrown, lCase.mAssertion);
}

INSTANTIATE_TEST_SUITE_P(Levels, LogLevels,
                         ::testing::Values(LevelCase{0, false, false, false, false, false},
                                           LevelCase{9, true, true, false, false, false},
                                           LevelCase{10, true, true, true, false, true},
                                           LevelCase{20, true, true, true, true, true}));

TEST_F(LogCaptureTest, LevelZeroCreatesNoFileEvenForFailingAssertions) {
  kvo::sDebugLevel = 0;
  KVO_ASSERT(false, "silent");
  KVO_LOG(1, "silent");
  if (mFreshProcess) {
    EXPECT_FALSE(logFileExists());
  }
  EXPECT_EQ(logBytes(), "");
}

TEST_F(LogCaptureTest, ConditionIsEvaluatedExactlyOnceAtEveryLevel) {
  for (std::uint32_t lLevel : {0u, 9u, 10u, 20u}) {
    kvo::sDebugLevel = lLevel;
    probe::sConditionCalls = 0;
    KVO_ASSERT(probe::countedFalse(), "");
    KVO_ASSERT(probe::countedTrue(), "");
    try {
      KVO_ASSERT_THROW(probe::countedFalse(), L"");
    } catch (const wruntime_error&) {
    }
    EXPECT_EQ(probe::sConditionCalls, 3) << "level " << lLevel;
  }
}

TEST_F(LogCaptureTest, TextOfAPassedOverSiteIsNotEvaluated) {
  kvo::sDebugLevel = 9;
  int lEvaluations = 0;
  auto lCount = [&]() { return ++lEvaluations; };
  KVO_LOG(10, lCount());
  KVO_ASSERT(false, lCount());
  KVO_ASSERT(true, lCount());
  EXPECT_EQ(lEvaluations, 0);
  kvo::sDebugLevel = 10;
  KVO_LOG(10, lCount());
  EXPECT_EQ(lEvaluations, 1);
}

TEST_F(LogCaptureTest, EntriesOfThreadsNeverInterleave) {
  kvo::sDebugLevel = 10;
  constexpr int sThreads = 8;
  constexpr int sEntries = 300;
  std::vector<std::thread> lThreads;
  for (int t = 0; t < sThreads; ++t) {
    lThreads.emplace_back([t]() {
      for (int i = 0; i < sEntries; ++i) KVO_LOG(10, L"thread " << t << L" entry " << i << L" " << std::wstring(40, L'a' + t));
    });
  }
  for (auto& lThread : lThreads) lThread.join();

  std::istringstream lLines(logBytes());
  const boost::regex lEntry(std::string("^") + sStamp +
                          R"( \S+ \[[0-9]+\] '\S+' message: thread ([0-9]) entry ([0-9]+) ([a-z]+)'\r$)");
  std::vector<int> lNext(sThreads, 0);
  std::string lLine;
  int lTotal = 0;
  while (std::getline(lLines, lLine)) {
    boost::smatch lMatch;
    ASSERT_TRUE(boost::regex_match(lLine, lMatch, lEntry)) << lLine;
    const int lThread = std::stoi(lMatch[1]);
    EXPECT_EQ(std::stoi(lMatch[2]), lNext[lThread]++);
    EXPECT_EQ(lMatch[3].str(), std::string(40, static_cast<char>('a' + lThread)));
    ++lTotal;
  }
  EXPECT_EQ(lTotal, sThreads * sEntries);
}

TEST(LogTimeStamp, MicrosecondsOnlyWhenNotZero) {
  using namespace boost::posix_time;
  const ptime lWhole(boost::gregorian::date(2026, 12, 1), hours(9) + minutes(5) + seconds(7));
  EXPECT_EQ(kvo::detail::formatTimeStamp(lWhole), "2026-Dec-01 09:05:07");
  EXPECT_EQ(kvo::detail::formatTimeStamp(lWhole + microseconds(42)), "2026-Dec-01 09:05:07.000042");
}

struct NameCase {
  const char* mPretty;
  const char* mName;
};

class FunctionNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FunctionNames, AreQualifiedWithoutReturnTypeOrParameters) {
  EXPECT_EQ(kvo::detail::normalizeFunctionName(GetParam().mPretty), GetParam().mName);
}

INSTANTIATE_TEST_SUITE_P(
    Gcc, FunctionNames,
    ::testing::Values(
        NameCase{"void IApplication::set(const std::wstring&, unsigned int)", "IApplication::set"},
        NameCase{"T kvo::Range<T>::getMax() const [with T = double]", "kvo::Range<double>::getMax"},
        NameCase{"std::wstring kvo::toUTF16(const char*, std::size_t)", "kvo::toUTF16"},
        NameCase{"kvo::Range<T>::Range() [with T = float]", "kvo::Range<float>::Range"},
        NameCase{"static int kvo::Math<float>::roundToInt(float)", "kvo::Math<float>::roundToInt"},
        NameCase{"std::map<int, std::basic_string<wchar_t> > kvo::A<K, V>::get(K) [with K = int; V = std::pair<int, "
                 "int>]",
                 "kvo::A<int, std::pair<int, int>>::get"},
        NameCase{"bool kvo::Vector2<T>::operator<(const kvo::Vector2<T>&) const [with T = float]",
                 "kvo::Vector2<float>::operator <"},
        NameCase{"void kvo::Functor::operator()(int)", "kvo::Functor::operator ()"},
        NameCase{"kvo::Foo::operator bool() const", "kvo::Foo::operator bool"},
        NameCase{"bool kvo::Box2<T>::operator==(const kvo::Box2<T>&) const [with T = int]",
                 "kvo::Box2<int>::operator =="},
        NameCase{"bool kvo::Foo::operator>(const kvo::Foo&) const", "kvo::Foo::operator >"},
        NameCase{"bool kvo::Vector3<T>::operator>=(const kvo::Vector3<T>&) const [with T = double]",
                 "kvo::Vector3<double>::operator >="},
        NameCase{"kvo::Foo& kvo::Foo::operator>>(int)", "kvo::Foo::operator >>"},
        NameCase{"void kvo::Arr<T, N>::get() const [with T = float; long unsigned int N = 3]", "kvo::Arr<float, 3>::get"},
        NameCase{"static void* kvo::Pool::operator new(std::size_t)", "kvo::Pool::operator new"},
        NameCase{"int main(int, char**)", "main"}));

INSTANTIATE_TEST_SUITE_P(
    Clang, FunctionNames,
    ::testing::Values(
        NameCase{"T kvo::Range<double>::getMax() const [T = double]", "kvo::Range<double>::getMax"},
        NameCase{"const typename FFT<T>::Result &FFT<float>::getResult(kvo::PeakModeType) [T = float]",
                 "FFT<float>::getResult"},
        NameCase{"std::map<int, std::wstring> kvo::A<K, V>::get(K) [K = int, V = std::pair<int, int>]",
                 "kvo::A<int, std::pair<int, int>>::get"},
        NameCase{"void kvo::Arr<float, 3>::get() const [T = float, N = 3]", "kvo::Arr<float, 3>::get"},
        NameCase{"static void *kvo::Pool::operator new(std::size_t)", "kvo::Pool::operator new"},
        NameCase{"kvo::Foo &kvo::Foo::operator>>(int)", "kvo::Foo::operator >>"},
        NameCase{"bool kvo::Vector2<float>::operator<(const Vector2<T> &) const [T = float]",
                 "kvo::Vector2<float>::operator <"},
        NameCase{"virtual void (anonymous namespace)::Log_Test::TestBody()", "{anonymous}::Log_Test::TestBody"},
        NameCase{"auto (anonymous namespace)::Log_Test::TestBody()::(anonymous class)::operator()() const",
                 "{anonymous}::Log_Test::TestBody"}));

}  // namespace
