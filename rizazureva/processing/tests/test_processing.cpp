/*
 * Exercises the channel and unit framework with small units defined here: Source writes blocks,
 * Relay forwards a fixed number of items per step, and Thrower fails. A send appends to the
 * output's buffer and, if asked to propagate, runs the connected units depth first until none can
 * process. Readers of one output share its buffer; each has its own position, and items leave once
 * all readers have passed them. The tests follow connection rules, this position arithmetic,
 * refused blocks, the order of propagation, resets and failures. Relays record their steps in
 * gEvents, which the fixture clears before each test.
 */
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/processingunit.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

typedef kvo::OutCh<float, CircularBuffer> FloatOut;
typedef kvo::InCh<float, CircularBuffer> FloatIn;

// Everything the test units did, in order ("relay:3" = relay forwarded 3).
std::vector<std::string> gEvents;

// Cuts each wide character down to a char, which is right for the ASCII identifiers and names used
// here and for nothing wider.
std::string narrow(const std::wstring& pText) { return std::string(pText.begin(), pText.end()); }

// A unit with one output "out" that tests write into.
class Source : public kvo::ProcessingUnit {
 public:
  explicit Source(const std::wstring& pId, std::size_t pCapacity = 100) : mOut(L"out", this) {
    setId(pId);
    // The capacity is counted in items; a block that does not fit in what is left is refused
    // whole.
    mOut.getBuffer().setSize(pCapacity);
  }
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  using kvo::ProcessingUnit::reset;
  // Overriding the version without arguments would hide the base's reset(bool); the using
  // declaration above keeps a.reset(true) callable.
  void reset() override { kvo::ProcessingUnit::reset(false); }
  void resetOutputs() override {
    // Counted so that tests can tell how many times, and along how many paths, a reset reached
    // this unit.
    ++mResetOutputs;
    mOut.reset();
  }
  bool send(const std::vector<float>& pItems, bool pPropagate = true) {
    return mOut.sendData(pItems.data(), static_cast<unsigned int>(pItems.size()), pPropagate);
  }
  FloatOut mOut;
  int mResetOutputs = 0;
};

// Inputs "in0".."in<n-1>", one output "out": forwards mStep items per step
// of whichever input has them; mStep 0 consumes nothing.
class Relay : public kvo::ProcessingUnit {
 public:
  // A single input is called "in", several are called "in0", "in1" and so on; tests that connect
  // by name depend on this.
  Relay(const std::wstring& pId, std::size_t pInputs = 1, unsigned int pStep = 1, std::size_t pCapacity = 100)
      : mOut(L"out", nullptr), mStep(pStep) {
    setId(pId);
    for (std::size_t i = 0; i < pInputs; ++i)
      mIns.emplace_back(new FloatIn(pInputs == 1 ? L"in" : L"in" + std::to_wstring(i), this));
    // mOut was built without an owner. Setting the unit and adding the channel make it findable by
    // name and let its log text show the owner.
    mOut.setProcessingUnit(this);
    addOutputChannel(&mOut);
    mOut.getBuffer().setSize(pCapacity);
  }
  bool canProcess(kvo::InputChannel* pIn, InputChannelData*) override {
    // The test for mStep > 0 matters: any count satisfies available() >= 0, so a step of 0 would
    // be accepted again and again without consuming anything. It also turns a Relay into a reader
    // that moves only when a test calls the hop itself.
    return mStep > 0 && pIn->available() >= mStep;
  }
  // Reads one step, consumes it, then sends it on. The event is recorded before the send because
  // that send runs the units downstream, so gEvents lists a unit ahead of those it feeds.
  void process(kvo::InputChannel* pIn, InputChannelData* pData) override {
    std::vector<float> lItems(mStep);
    std::size_t lRead = 0;
    // mBaseIndex is this input's first unread item within the shared buffer. The read has to come
    // before the hop, which moves that index and may drop the items from the buffer.
    static_cast<FloatIn*>(pIn)->getBuffer().read(pData->mBaseIndex, lItems.data(), mStep, lRead);
    gEvents.push_back(narrow(getId()) + ":" + std::to_string(mStep));
    mReceived.insert(mReceived.end(), lItems.begin(), lItems.end());
    pIn->hopLastNotificationSampleNumber(mStep);
    // An output without readers refuses a send and writes nothing, so a Relay at the end of a
    // chain just collects.
    if (mOut.hasInputChannels()) mOut.sendData(lItems.data(), mStep, true);
  }
  using kvo::ProcessingUnit::reset;
  void reset() override { kvo::ProcessingUnit::reset(false); }
  void resetOutputs() override {
    ++mResetOutputs;
    mOut.reset();
  }
  FloatIn& in(std::size_t i = 0) { return *mIns[i]; }

  std::vector<std::unique_ptr<FloatIn>> mIns;  // the channels themselves never move
  FloatOut mOut;
  unsigned int mStep;
  std::vector<float> mReceived;
  int mResetOutputs = 0;
};

// Inherits canProcess() with a step of 1, so a single item is enough to reach the throw. It
// consumes nothing before throwing, so the items remain upstream.
class Thrower : public Relay {
 public:
  explicit Thrower(const std::wstring& pId) : Relay(pId) {}
  void process(kvo::InputChannel*, InputChannelData*) override {
    ++mCalls;
    throw std::runtime_error("broken unit");
  }
  int mCalls = 0;
};

class NetworkProbe : public kvo::ProcessingUnitNetwork {
 public:
  // Replaces the base's handler with a counter, so the notification itself can be checked.
  void sensorDeviceChanged() override { ++mChanges; }
  int mChanges = 0;
};

class RelayProbe : public Relay {
 public:
  RelayProbe() : Relay(L"probe") {}
  void networkChanged() override { ++mChanges; }
  int mChanges = 0;
};

// An item type other than float, used to show that channels of different item types do not
// connect.
struct Spectrum {
  float mValue = 0;
};

using logcapture::countOf;

class ProcessingTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    gEvents.clear();
  }
};

// ---------------------------------------------------------------------------
// Connections

struct RefusalCase {
  const char* mName;
  // Run inside the loop and not when the table is built, so each refusal is logged after the log
  // has been emptied for its case.
  std::function<bool()> mConnect;
  const char* mLogged;  // null: refused without a log entry
};

// The chain A, B, C, D stands before the cases run, and none of them may change it. Two channels
// without units count as belonging to the same unit, which is why that case reports a loopback.
// Mismatched buffers or item types are refused silently, so the whole log is compared with an
// empty text there.
TEST_F(ProcessingTest, ConnectionRefusals) {
  Source a(L"A");
  Relay b(L"B"), c(L"C"), d(L"D");
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(b.mOut.connect(&c.in()));
  ASSERT_TRUE(c.mOut.connect(&d.in()));
  FloatIn lOrphan(L"orphan", nullptr);
  kvo::OutCh<float, CircularBuffer> lOrphanOut(L"orphanOut", nullptr);
  Relay lFree(L"Free");
  kvo::OutCh<float, CircularBufferInfinite> lSinkOut(L"sink", &a);
  kvo::OutCh<Spectrum, CircularBuffer> lSpectrumOut(L"spectrum", &a);
  kvo::InCh<Spectrum, CircularBuffer> lSpectrumIn(L"spectrumIn", &lFree);

  const RefusalCase kCases[] = {
      {"null input", [&] { return a.mOut.connect(nullptr); }, "to a NULL input channel!"},
      {"same unit", [&] { return b.mOut.connect(&b.in()); }, "trying to creating a loopback in the same processing unit! ProcUnit=[ProcessingUnit id=B]"},
      {"both units null", [&] { return lOrphanOut.connect(&lOrphan); }, "trying to creating a loopback"},
      {"connected elsewhere", [&] { return lFree.mOut.connect(&b.in()); },
       "must be explicitely  disconnected before being connected again!"},
      {"same pair twice", [&] { return a.mOut.connect(&b.in()); }, "must be explicitely  disconnected"},
      {"infinite buffer output", [&] { return lSinkOut.connect(&lFree.in()); }, nullptr},
      {"spectrum output to float input", [&] { return lSpectrumOut.connect(&lFree.in()); }, nullptr},
      {"float output to spectrum input", [&] { return a.mOut.connect(&lSpectrumIn); }, nullptr},
      {"input without unit", [&] { return a.mOut.connect(&lOrphan); }, "has no processing unit"},
  };
  for (const RefusalCase& rCase : kCases) {
    newLogBytes();
    EXPECT_FALSE(rCase.mConnect()) << rCase.mName;
    const std::string lLog = newLogBytes();
    if (rCase.mLogged)
      EXPECT_NE(lLog.find(rCase.mLogged), std::string::npos) << rCase.mName << "\n" << lLog;
    else
      EXPECT_EQ(lLog, "") << rCase.mName;
  }
  // A refusal must leave both sides as they were: b still reads from a, and a lists b once in
  // spite of the repeated attempts.
  EXPECT_EQ(b.in().getOutputChannel(), &a.mOut);
  EXPECT_EQ(a.mOut.getInputChannels(), std::vector<kvo::InputChannel*>({&b.in()}));
  EXPECT_FALSE(lFree.in().isConnected());
  EXPECT_FALSE(lSpectrumIn.isConnected());
  EXPECT_FALSE(lOrphan.isConnected());
}

// Covers a loop over two units and one over four (A, B, C, X and back to A). The check has to
// follow connections downstream, because no unit in the longer loop is connected to itself.
TEST_F(ProcessingTest, CyclesAreRefused) {
  Relay y(L"Y", 2), z(L"Z");
  ASSERT_TRUE(y.mOut.connect(&z.in()));
  EXPECT_FALSE(z.mOut.connect(&y.in(1)));
  EXPECT_FALSE(y.in(1).isConnected());

  Relay a(L"A"), b(L"B"), c(L"C");
  Relay lExtra(L"X", 2);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(b.mOut.connect(&c.in()));
  ASSERT_TRUE(c.mOut.connect(&lExtra.in(0)));
  EXPECT_FALSE(lExtra.mOut.connect(&a.in()));
  EXPECT_NE(logBytes().find("would close a cycle!"), std::string::npos);
  EXPECT_FALSE(a.in().isConnected());
  // A second path into the same unit is no cycle.
  Relay lSide(L"S");
  ASSERT_TRUE(a.mOut.connect(&lSide.in()));
  // A reaches X through B and C as well as through S, yet X leads back to neither; a search that
  // refused any unit it meets twice would wrongly reject this.
  EXPECT_TRUE(lSide.mOut.connect(&lExtra.in(1)));
}

struct ConnectCase {
  const char* mName;
  bool mNullP1, mNullP2;
  const wchar_t* mOutput;
  const wchar_t* mInput;
  bool mResult;
  std::vector<std::string> mLogged;  // in this order
  std::vector<std::string> mAbsent;
};

// The checks run in order and stop at the first failure: a null p1 hides a null p2, and an unknown
// output means the input name is not looked up. mAbsent verifies that stop. Names must match in
// full and in letter case.
TEST_F(ProcessingTest, ConnectChannelsByName) {
  const ConnectCase kCases[] = {
      {"both null", true, true, L"out", L"in", false, {"The p1 argument is 0!"}, {"p2"}},
      {"p2 null", false, true, L"out", L"in", false, {"The p2 argument is 0!"}, {}},
      {"unknown output",
       false,
       false,
       L"nope",
       L"nix",
       false,
       {"assert: 'false' : 'name not found in the objects collection: nope'",
        "message: Can not find the output channel called 'nope' on [ProcessingUnit id=A]"},
       {"nix"}},
      {"unknown input",
       false,
       false,
       L"out",
       L"nix",
       false,
       {"name not found in the objects collection: nix", "Can not find the input channel called 'nix' on [ProcessingUnit id=B]"},
       {}},
      {"letter case differs", false, false, L"Out", L"in", false, {"Can not find the output channel called 'Out'"}, {}},
      {"prefix only", false, false, L"ou", L"in", false, {"Can not find the output channel called 'ou'"}, {}},
      {"found", false, false, L"out", L"in", true, {}, {"Can not find"}},
  };
  for (const ConnectCase& rCase : kCases) {
    Source a(L"A");
    Relay b(L"B");
    newLogBytes();
    EXPECT_EQ(kvo::ProcessingUnitNetwork::connectChannels(rCase.mNullP1 ? nullptr : &a, rCase.mOutput,
                                                          rCase.mNullP2 ? nullptr : &b, rCase.mInput),
              rCase.mResult)
        << rCase.mName;
    const std::string lLog = newLogBytes();
    std::size_t lAt = 0;
    for (const std::string& rText : rCase.mLogged) {
      // Searching from the previous hit enforces the order of the messages. After a miss the
      // position stays, so the remaining texts are still checked.
      const std::size_t lFound = lLog.find(rText, lAt);
      EXPECT_NE(lFound, std::string::npos) << rCase.mName << ": " << rText << "\n" << lLog;
      if (lFound != std::string::npos) lAt = lFound;
    }
    for (const std::string& rText : rCase.mAbsent) EXPECT_EQ(lLog.find(rText), std::string::npos) << rCase.mName;
    EXPECT_EQ(b.in().isConnected(), rCase.mResult) << rCase.mName;
  }
}

TEST_F(ProcessingTest, ConnectThroughTheNetworksSourceUnit) {
  kvo::ProcessingUnitNetwork lNetwork;
  Source a(L"A");
  Relay b(L"B");
  EXPECT_FALSE(kvo::ProcessingUnitNetwork::connectChannels(&lNetwork, L"out", &b, L"in"));
  EXPECT_NE(logBytes().find("The network has no source unit"), std::string::npos);
  lNetwork.setSourceUnit(&a);
  // A network given as the first argument stands for its source unit, so the link is made with a's
  // own output; before a source unit is set the call fails with a log entry.
  EXPECT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lNetwork, L"out", &b, L"in"));
  EXPECT_EQ(b.in().getOutputChannel(), &a.mOut);
}

TEST_F(ProcessingTest, LookupAnswersTheFirstOfTwoChannelsWithOneName) {
  Relay a(L"A");
  // Constructing a channel with a unit registers it there even if the name is taken. The lookup by
  // name then answers the earlier one, so the second is reachable only through the list.
  FloatIn lSecond(L"in", &a);
  EXPECT_EQ(a.getInputChannel(L"in"), &a.in());
  EXPECT_EQ(a.getInputChannels().size(), 2u);
  EXPECT_EQ(a.getInputControl(L"in"), nullptr);
}

// An input prints its whole unit, including that unit's line break, while an output prints just
// the unit's identifier. Without a unit both leave that part out.
TEST_F(ProcessingTest, TextForms) {
  Relay a(L"A");
  FloatIn lFree(L"free", nullptr);
  std::wostringstream lText;
  lText << a.in() << L"|" << lFree << L"|" << a.mOut << L"|" << FloatOut(L"o", nullptr);
  EXPECT_EQ(lText.str(),
            L"[InputChannel id=in, mProcessingUnit=[ProcessingUnit id=A]\n]|[InputChannel id=free]|"
            L"[OutCh id=out, mProcessingUnit=A]|[OutCh id=o]");
}

TEST_F(ProcessingTest, SecondInitIsReported) {
  Relay a(L"A");
  FloatOut lOut(L"x", &a);
  // The constructor with arguments already counts as an init. The second one is reported but still
  // carried out, so the identifier becomes "y".
  lOut.init(L"y", &a);
  EXPECT_NE(logBytes().find("assert: '!mInitialized' : 'Error: this output channel has been init()'ed more than one "
                            "time!'"),
            std::string::npos);
  EXPECT_EQ(lOut.getId(), L"y");
}

TEST_F(ProcessingTest, DisconnectAndDestroyedChannels) {
  Source a(L"A");
  Relay b(L"B");
  EXPECT_TRUE(b.disconnectInputs());  // unconnected: nothing happens
  EXPECT_FALSE(a.mOut.disconnect(&b.in()));
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  EXPECT_TRUE(b.disconnectInputs());
  EXPECT_FALSE(b.in().isConnected());
  // Disconnecting removes the input's read position from the output, so a later connection starts
  // afresh.
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in()), nullptr);

  // A channel destroyed while connected leaves nothing dangling.
  {
    Relay c(L"C");
    ASSERT_TRUE(a.mOut.connect(&c.in()));
  }
  // c went out of scope while connected; its input must have taken itself off a's list, or the
  // next send would go through a dead pointer.
  EXPECT_FALSE(a.mOut.hasInputChannels());
  {
    Source d(L"D");
    ASSERT_TRUE(d.mOut.connect(&b.in()));
  }
  // The same from the other side: the output d.mOut is gone, so the input must hold no pointer to
  // it and report nothing available.
  EXPECT_FALSE(b.in().isConnected());
  EXPECT_EQ(b.in().available(), 0u);
}

// A channel's connections are registered by address on both sides and its
// destructor undoes them, so channels are never copied or moved: a copy's
// destruction would unhook the original.
static_assert(!std::is_copy_constructible<kvo::OutputChannel>::value && !std::is_copy_assignable<FloatOut>::value &&
                  !std::is_copy_constructible<FloatOut>::value && !std::is_move_constructible<FloatOut>::value,
              "output channels are neither copied nor moved");
static_assert(!std::is_copy_constructible<kvo::InputChannel>::value && !std::is_copy_assignable<FloatIn>::value &&
                  !std::is_copy_constructible<FloatIn>::value && !std::is_move_constructible<FloatIn>::value,
              "input channels are neither copied nor moved");

TEST_F(ProcessingTest, UnitsMovedByPointerAndSiblingsDestroyedLeaveTheFlowIntact) {
  Source a(L"A");
  std::vector<std::unique_ptr<Relay>> lUnits;
  lUnits.push_back(std::make_unique<Relay>(L"B"));
  ASSERT_TRUE(a.mOut.connect(&lUnits[0]->in()));
  {
    Relay c(L"C");
    ASSERT_TRUE(a.mOut.connect(&c.in()));
    // Both b and c read this item. When c is destroyed, only its own registration may go, since b
    // has to continue at the right position.
    ASSERT_TRUE(a.send({1}));
  }  // c's input leaves; b's stays
  for (int i = 0; i < 16; ++i) lUnits.push_back(std::make_unique<Relay>(L"R"));  // the holders move
  // Growing the vector and taking this pointer move the holders, not the Relay, so the channel
  // address registered with a stays valid. clear() then destroys the unconnected relays around it.
  std::unique_ptr<Relay> lB = std::move(lUnits[0]);
  lUnits.clear();
  EXPECT_TRUE(lB->in().isConnected());
  ASSERT_NE(a.mOut.getInputChannelData(&lB->in()), nullptr);
  EXPECT_TRUE(a.send({2, 3}));
  // No item is lost or repeated: 1 arrived before the moves, 2 and 3 after them.
  EXPECT_EQ(lB->mReceived, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(a.mOut.getItemCount(), 0u);
  lB.reset();
  EXPECT_FALSE(a.mOut.hasInputChannels());
  EXPECT_FALSE(a.send({4}));  // nobody reads it any more
}

TEST_F(ProcessingTest, NetworkAndDeviceNotifications) {
  RelayProbe lUnit;
  NetworkProbe lNetwork;
  lUnit.setProcessingUnitNetwork(&lNetwork);
  lUnit.setProcessingUnitNetwork(&lNetwork);
  // Handing over the same network again notifies again; code that hangs a new device on an old
  // network relies on that.
  EXPECT_EQ(lUnit.mChanges, 2);
  EXPECT_EQ(lUnit.getProcessingUnitNetwork(), &lNetwork);
  // A null device is reported like any other, so listeners also learn that the device has gone.
  lNetwork.setSensorDevice(nullptr);
  EXPECT_EQ(lNetwork.mChanges, 1);
}

// ---------------------------------------------------------------------------
// Consumption arithmetic

TEST_F(ProcessingTest, TwoConsumersKeepItemsUntilBothHaveThem) {
  Source a(L"A", 10);
  Relay b(L"B", 1, 0), c(L"C", 1, 0);  // consume only when told
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.mOut.connect(&c.in()));
  ASSERT_TRUE(a.send({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.in().available(), 6u);
  // b moves on to position 4, but c still stands at 0, so all six items have to stay in the
  // buffer.
  EXPECT_TRUE(b.in().hopLastNotificationSampleNumber(4));
  EXPECT_EQ(a.mOut.getItemCount(), 6u);  // c still needs them all
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in())->mBaseIndex, 4u);
  // The slowest reader decides what is dropped. With b at 4 and c at 5, four items go and two
  // stay, and both indexes shrink by those four: b from 4 to 0 and c from 5 to 1. The buffer then
  // begins with the value 5.
  EXPECT_TRUE(c.in().hopLastNotificationSampleNumber(5));
  EXPECT_EQ(a.mOut.getItemCount(), 2u);  // items 5 and 6 remain for b
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in())->mBaseIndex, 0u);
  EXPECT_EQ(a.mOut.getInputChannelData(&c.in())->mBaseIndex, 1u);
  EXPECT_EQ(a.mOut.getBuffer()[0], 5.0f);

  // More than available only reaches the newest item.
  EXPECT_TRUE(b.in().hopLastNotificationSampleNumber(100));
  EXPECT_EQ(b.in().available(), 0u);
  // The request for 100 is cut to the two items available, so b stands at 6, the count collected
  // so far, and not beyond the data.
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in())->mLastNotificationSampleNumber, 6u);

  // c never consumes again: the buffer fills and sends fail for both.
  ASSERT_TRUE(a.send({7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // c still needs item 6, so the nine new ones bring the buffer to its capacity of 10 and not one
  // more fits. A reader that stops thus blocks the output for all the others.
  EXPECT_FALSE(a.send({16}));
  EXPECT_EQ(b.in().available(), 9u);
  EXPECT_EQ(a.mOut.getRefusedBlockCount(), 1u);
}

// A new reader is placed at the current end and does not see what came before. After two more
// items, c's index is still 3 in a buffer of five. When b takes all five, c is the slowest reader
// at 3, so three items are dropped, two remain and c's index becomes 0.
TEST_F(ProcessingTest, LateConnectionStartsAtTheEndOfTheStream) {
  Source a(L"A", 10);
  Relay b(L"B", 1, 0), c(L"C", 1, 0);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3}));
  ASSERT_TRUE(a.mOut.connect(&c.in()));
  EXPECT_EQ(c.in().available(), 0u);
  EXPECT_EQ(a.mOut.getInputChannelData(&c.in())->mBaseIndex, 3u);
  ASSERT_TRUE(a.send({4, 5}));
  EXPECT_EQ(c.in().available(), 2u);
  EXPECT_EQ(a.mOut.getInputChannelData(&c.in())->mBaseIndex, 3u);
  EXPECT_EQ(a.mOut.getBuffer()[3], 4.0f);
  // b consumes all: the three items only b needed are dropped.
  EXPECT_TRUE(b.in().hopLastNotificationSampleNumber(5));
  EXPECT_EQ(a.mOut.getItemCount(), 2u);
  EXPECT_EQ(a.mOut.getInputChannelData(&c.in())->mBaseIndex, 0u);
}

// The reset empties the buffer but keeps the running count at 4 and moves b there. The next item
// is therefore number 5 of the stream and the first in the buffer; had b stayed at 0, five items
// would seem to be available with one stored.
TEST_F(ProcessingTest, ResetEmptiesTheBufferAndMovesReadersToTheEnd) {
  Source a(L"A", 10);
  Relay b(L"B", 1, 0);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3, 4}));
  a.mOut.reset();
  EXPECT_EQ(a.mOut.getItemCount(), 0u);
  EXPECT_EQ(a.mOut.getCollectedItemCount(), 4u);
  EXPECT_EQ(b.in().available(), 0u);
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in())->mBaseIndex, 0u);
  ASSERT_TRUE(a.send({5}));
  EXPECT_EQ(b.in().available(), 1u);
  EXPECT_EQ(a.mOut.getBuffer()[0], 5.0f);
}

// Positions are 32-bit and wrap: 0xFFFFFFFE plus 5 gives 3. The available number is the unsigned
// difference, 3 - 0xFFFFFFFE = 5, and hopping 3 moves the position to 1 and leaves 2. Comparing
// positions by size would fail here, as the newer one is the smaller.
TEST_F(ProcessingTest, CountsWrapAtTwoToThe32) {
  Source a(L"A", 8);
  Relay b(L"B", 1, 0);
  // Set before connecting so that b's read position starts at this count too.
  a.mOut.getBuffer().setCollectedItemCounter(0xFFFFFFFEu);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3, 4, 5}));
  EXPECT_EQ(a.mOut.getCollectedItemCount(), 3u);
  EXPECT_EQ(b.in().available(), 5u);
  EXPECT_TRUE(b.in().hopLastNotificationSampleNumber(3));
  EXPECT_EQ(b.in().available(), 2u);
  EXPECT_EQ(a.mOut.getItemCount(), 2u);
  EXPECT_EQ(a.mOut.getInputChannelData(&b.in())->mBaseIndex, 0u);
  EXPECT_EQ(a.mOut.getBuffer()[0], 4.0f);
  EXPECT_EQ(logBytes().find("Bug:"), std::string::npos);
}

// The available numbers follow from a count that starts over on resizing while b's position stays
// at 4. Two items bring the count to 2, still behind b, and must read as nothing available and not
// as a huge unsigned difference. Three more make it 5, one past b.
TEST_F(ProcessingTest, ResizedBufferWhileConnectedGivesNothingUntilTheCountPassesTheReadPosition) {
  Source a(L"A", 10);
  Relay b(L"B", 1, 0);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3, 4}));
  b.in().hopLastNotificationSampleNumber(4);
  a.mOut.getBuffer().setSize(10);
  ASSERT_TRUE(a.send({5, 6}));
  EXPECT_EQ(b.in().available(), 0u);
  ASSERT_TRUE(a.send({7, 8, 9}));
  EXPECT_EQ(b.in().available(), 1u);
}

// The two calls fail in different places: the first input has no output to ask, while the second
// call reaches an output that holds no position for that input and logs a warning.
TEST_F(ProcessingTest, HopOfAnUnknownInputIsRefused) {
  Source a(L"A");
  Relay b(L"B");
  EXPECT_FALSE(b.in().hopLastNotificationSampleNumber(1));
  EXPECT_FALSE(a.mOut.hopLastNotificationSampleNumber(&b.in(), 1));
  EXPECT_NE(logBytes().find("Warning: getInputChannelData failed retrieving InputChannelData for [InputChannel id=in"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// sendData

TEST_F(ProcessingTest, SendWithoutInputsWritesNothing) {
  Source a(L"A");
  // Without readers nothing would ever free the space, so the block is refused and not stored.
  EXPECT_FALSE(a.send({1, 2}));
  EXPECT_EQ(a.mOut.getItemCount(), 0u);
}

TEST_F(ProcessingTest, EmptyBlockStillRunsThePasses) {
  Source a(L"A");
  Relay b(L"B", 1, 2);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3}, false));
  EXPECT_TRUE(gEvents.empty());
  // The first send only stored three items. An empty block adds none but starts the passes, so B
  // takes one step of 2 and leaves a single item.
  EXPECT_TRUE(a.send({}));
  EXPECT_EQ(gEvents, std::vector<std::string>({"B:2"}));
}

// Three stored items leave room for two, so {4, 5, 6} is refused whole both times and no part of
// it is written. {4, 5} then fits and ends the stall, which is why the refusal of {6} is logged
// again: three refusals, but two log entries.
TEST_F(ProcessingTest, FullOutputRefusesBlocksWholeCountsThemAndLogsTheStallOnce) {
  Source a(L"A", 5);
  Relay b(L"B", 1, 0);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.send({1, 2, 3}));
  EXPECT_FALSE(a.send({4, 5, 6}));
  EXPECT_FALSE(a.send({4, 5, 6}));
  EXPECT_EQ(a.mOut.getItemCount(), 3u);
  EXPECT_TRUE(a.send({4, 5}));
  EXPECT_FALSE(a.send({6}));
  EXPECT_EQ(a.mOut.getRefusedBlockCount(), 3u);
  const std::string lLog = logBytes();
  // One entry per stall: two stalls.
  EXPECT_EQ(countOf(lLog, "Warning: the outputchannel [OutCh id=out, mProcessingUnit=A] is full!"), 2u) << lLog;
}

// ---------------------------------------------------------------------------
// Propagation

TEST_F(ProcessingTest, ChainRunsDepthFirstUntilNobodyCanProcess) {
  // B takes seven items in steps of three, and each step drives C to the end before B's next one:
  // B:3, three times C:1, then the same again. The seventh item waits in a's buffer until {8, 9}
  // completes another step.
  Source a(L"A");
  Relay b(L"B", 1, 3), c(L"C", 1, 1);
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&a, L"out", &b, L"in"));
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&b, L"out", &c, L"in"));
  ASSERT_TRUE(a.send({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(gEvents, std::vector<std::string>({"B:3", "C:1", "C:1", "C:1", "B:3", "C:1", "C:1", "C:1"}));
  EXPECT_EQ(c.mReceived, std::vector<float>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.in().available(), 1u);
  EXPECT_EQ(a.mOut.getItemCount(), 1u);  // only the unconsumed item stays
  EXPECT_EQ(b.mOut.getItemCount(), 0u);
  ASSERT_TRUE(a.send({8, 9}));
  EXPECT_EQ(c.mReceived.size(), 9u);
}

// Each branch delivers two items to its own input of D, and D forwards them at once without
// waiting for the other branch. One branch gives four events (B or C, D, and E twice), so the
// second begins at index 4 and E receives 1, 2 twice.
TEST_F(ProcessingTest, DiamondRunsEachBranchThroughToTheEndBeforeTheNext) {
  Source a(L"A");
  Relay b(L"B", 1, 2), c(L"C", 1, 2), d(L"D", 2, 2), e(L"E", 1, 1);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.mOut.connect(&c.in()));
  ASSERT_TRUE(b.mOut.connect(&d.in(0)));
  ASSERT_TRUE(c.mOut.connect(&d.in(1)));
  ASSERT_TRUE(d.mOut.connect(&e.in()));
  ASSERT_TRUE(a.send({1, 2}));
  // The order of B and C is not defined (map by address); each is followed by
  // everything downstream of it.
  ASSERT_EQ(gEvents.size(), 8u);
  for (std::size_t i : {0u, 4u}) {
    EXPECT_TRUE(gEvents[i] == "B:2" || gEvents[i] == "C:2");
    EXPECT_EQ(gEvents[i + 1], "D:2");
    EXPECT_EQ(gEvents[i + 2], "E:1");
    EXPECT_EQ(gEvents[i + 3], "E:1");
  }
  EXPECT_NE(gEvents[0], gEvents[4]);
  EXPECT_EQ(e.mReceived, std::vector<float>({1, 2, 1, 2}));
}

// D reads two branches, so three items from a become six at E, whose step of 0 keeps them unread.
// Without propagation only a's outputs are reset and those six stay.
TEST_F(ProcessingTest, ResetWithPropagationClearsEverythingDownstream) {
  Source a(L"A");
  Relay b(L"B", 1, 1), c(L"C", 1, 1), d(L"D", 2, 1), e(L"E", 1, 0);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  ASSERT_TRUE(a.mOut.connect(&c.in()));
  ASSERT_TRUE(b.mOut.connect(&d.in(0)));
  ASSERT_TRUE(c.mOut.connect(&d.in(1)));
  ASSERT_TRUE(d.mOut.connect(&e.in()));
  ASSERT_TRUE(a.send({1, 2, 3}));
  ASSERT_EQ(e.in().available(), 6u);

  a.reset(false);
  EXPECT_EQ(a.mResetOutputs, 1);
  EXPECT_EQ(d.mResetOutputs, 0);
  EXPECT_EQ(e.in().available(), 6u);

  a.reset(true);
  EXPECT_EQ(a.mResetOutputs, 2);
  EXPECT_EQ(b.mResetOutputs, 1);
  EXPECT_EQ(c.mResetOutputs, 1);
  // The reset follows each connection without remembering visited units, so D and everything after
  // it are reset once through B and once through C. A resetOutputs() therefore has to bear being
  // called again.
  EXPECT_EQ(d.mResetOutputs, 2);  // once per path
  EXPECT_EQ(e.mResetOutputs, 2);
  EXPECT_EQ(e.in().available(), 0u);
  EXPECT_EQ(d.mOut.getItemCount(), 0u);
  ASSERT_TRUE(a.send({4}));
  // The flow works after the reset: one item takes two paths and arrives as two.
  EXPECT_EQ(e.in().available(), 2u);
}

TEST_F(ProcessingTest, ResetWithPropagationWithoutConnectionsResetsOnlyTheUnit) {
  Relay a(L"A");
  a.reset(true);
  EXPECT_EQ(a.mResetOutputs, 1);
}

// The exception stays inside sendData(), which answers false. The items were already written and b
// threw before consuming, so both remain in the buffer.
TEST_F(ProcessingTest, AThrowingUnitIsLoggedAndEndsThePassesWithoutCrashing) {
  Source a(L"A");
  Thrower b(L"B");
  Relay c(L"C", 1, 1);
  ASSERT_TRUE(a.mOut.connect(&b.in()));
  EXPECT_FALSE(a.send({1, 2}));
  EXPECT_EQ(b.mCalls, 1);
  EXPECT_EQ(a.mOut.getItemCount(), 2u);  // written items stay
  EXPECT_NE(logBytes().find("Error: the processing unit [ProcessingUnit id=B]"), std::string::npos);
  EXPECT_NE(logBytes().find("broken unit"), std::string::npos);

  // Upstream of a failing unit, the rest of the chain goes on.
  Source s(L"S");
  Relay r(L"R", 1, 1);
  ASSERT_TRUE(s.mOut.connect(&r.in()));
  // An input can have one output at a time, so b has to leave a before r can take it.
  b.disconnectInputs();
  ASSERT_TRUE(r.mOut.connect(&b.in()));
  // The failure of b is contained in r's own send, whose result Relay::process() does not look at.
  // To s the pass through r succeeded, so r goes on to take all three items.
  EXPECT_TRUE(s.send({1, 2, 3}));
  EXPECT_EQ(r.mReceived.size(), 3u);
}

// Whichever call throws, and whatever it throws, the send answers false, the
// failure is logged once and a later send runs the passes again.
TEST_F(ProcessingTest, FailuresInCanProcessOrProcessOfAnyKindAreContained) {
  enum class Where { CanProcess, Process };
  enum class What { Standard, Other };
  class Failing : public Relay {
   public:
    Failing(Where pWhere, What pWhat) : Relay(L"F"), mWhere(pWhere), mWhat(pWhat) {}
    bool canProcess(kvo::InputChannel* pIn, InputChannelData* pData) override {
      ++mCanProcessCalls;
      // Throwing here stops the pass before process(), so the table expects 0 calls of it in those
      // cases.
      if (mWhere == Where::CanProcess) fail();
      return Relay::canProcess(pIn, pData);
    }
    void process(kvo::InputChannel*, InputChannelData*) override {
      ++mProcessCalls;
      fail();
    }
    void fail() {
      if (mWhat == What::Standard) throw std::logic_error("failing unit");
      // An int is no std::exception, so it can be caught only by a handler for everything; no text
      // is available and the log entry calls it unknown.
      throw 42;
    }
    Where mWhere;
    What mWhat;
    int mCanProcessCalls = 0;
    int mProcessCalls = 0;
  };
  struct Case {
    Where mWhere;
    What mWhat;
    int mProcessCalls;
    const char* mLogged;
  };
  const Case kCases[] = {
      {Where::CanProcess, What::Standard, 0, "failing unit"},
      {Where::CanProcess, What::Other, 0, "with an unknown exception"},
      {Where::Process, What::Standard, 1, "failing unit"},
      {Where::Process, What::Other, 1, "with an unknown exception"},
  };
  for (const Case& c : kCases) {
    newLogBytes();  // earlier cases' entries
    Source a(L"A");
    Failing f(c.mWhere, c.mWhat);
    ASSERT_TRUE(a.mOut.connect(&f.in()));
    EXPECT_FALSE(a.send({1, 2}));
    // Two items are waiting, but the first failure ends the passes, so there is one attempt per
    // send and one log entry.
    EXPECT_EQ(f.mCanProcessCalls, 1);
    EXPECT_EQ(f.mProcessCalls, c.mProcessCalls);
    EXPECT_EQ(a.mOut.getItemCount(), 2u);
    const std::string lLog = newLogBytes();
    EXPECT_EQ(countOf(lLog, "Error: the processing unit [ProcessingUnit id=F]"), 1u) << lLog;
    EXPECT_EQ(countOf(lLog, c.mLogged), 1u) << lLog;
    EXPECT_FALSE(a.send({3}));  // the next send tries again
    // The count goes from 1 to 2: a unit that failed is not shut out, and its input stays
    // connected for the next send.
    EXPECT_EQ(f.mCanProcessCalls, 2);
    f.disconnectInputs();
  }
}

}  // namespace
