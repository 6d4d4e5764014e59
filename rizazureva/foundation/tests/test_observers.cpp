/*
 * Exercises how models tell observers about changes, from setting a value in a Pennix holder to
 * the call of observe. Setting a holder, or marking its object as new, records a change; a pass
 * then gathers the flags of the changed holders into one mask and calls the observers whose
 * registration flags meet it. Between beginUpdate and endUpdate the passes are held back, so
 * several changes arrive as one. Recorder notes the masks it gets and writes its name into a call
 * order shared by the running test, while View reads back just the holders that are new for it.
 * Refused calls are checked through the captured log, and many tests destroy models or observers,
 * some in the middle of a pass.
 */
#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands outside the unnamed
// namespace. Failures then show the mask instead of raw bytes.
void PrintTo(const ObserverFlags& pFlags, std::ostream* pStream) { *pStream << "flags " << pFlags.getMask(); }

namespace {

// A model of three aspects, built the way the system's models are.
struct Model : public kvo::Identification, public IObservable {
  // Each aspect has a bit of its own, so masks can be combined and taken apart: number and list
  // together are 1 | 4 = 5.
  static constexpr std::uint32_t sNumberFlag = 1;
  static constexpr std::uint32_t sTextFlag = 2;
  static constexpr std::uint32_t sListFlag = 4;

  // The holders are members and so already built when their addresses are passed on. The virtual
  // call to reset resolves to Model's own version, as it does in any constructor.
  Model() {
    addPennix(&mNumber);
    addPennix(&mText);
    addPennix(&mList);
    reset();
  }

  void reset() override {
    // The bracket turns the three sets into a single pass, so an observer never sees a half-reset
    // model.
    beginUpdate();
    mNumber.set(boost::shared_ptr<int>());
    mText.set(boost::shared_ptr<std::string>());
    mList.set(boost::shared_ptr<std::vector<int>>());
    endUpdate();
  }

  Pennix<int> mNumber{this, sNumberFlag};
  Pennix<std::string> mText{this, sTextFlag};
  Pennix<std::vector<int>> mList{this, sListFlag};
};

// The order of calls across all observers of a test.
std::vector<std::string>* sCallOrder = nullptr;

// Notes every call it gets and can run an action from inside observe, which is how the tests
// change registrations or destroy objects in the middle of a pass.
struct Recorder final : public IObserver {
  explicit Recorder(std::string pName = "") : mName(std::move(pName)) {}
  ~Recorder() = default;

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override {
    mCalls.push_back(pFlags.getMask());
    mLastObservable = pObservable;
    if (sCallOrder) sCallOrder->push_back(mName);
    // The action comes last, so it already finds the current call in mCalls; an action that asks
    // for a size of 1 recognises the first call that way.
    if (mAction) mAction(pObservable, pFlags);
    return true;
  }

  std::string mName;
  std::vector<std::uint32_t> mCalls;
  IObservable* mLastObservable = nullptr;
  std::function<void(IObservable*, const ObserverFlags&)> mAction;
};

class Observers : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    // The recorders of a test write into this fixture's vector, so TearDown has to clear the
    // pointer before the vector goes.
    sCallOrder = &mOrder;
  }
  void TearDown() override {
    sCallOrder = nullptr;
    LogCaptureTest::TearDown();
  }

  // Builds the end of an assertion's log entry, from the quoted function name on. An assertion
  // without a message leaves an empty pair of quotes: 'IObservable::endUpdate' assert:
  // 'mUpdateInProgress' : ''.
  static std::string assertion(const std::string& pFunction, const std::string& pCondition, const std::string& pText) {
    return "'" + pFunction + "' assert: '" + pCondition + "' : '" + pText + "'\r\n";
  }

  std::vector<std::string> mOrder;
};

TEST_F(Observers, ObserverFlagsAreBitwiseValues) {
  constexpr ObserverFlags lA(1), lB(2);
  EXPECT_EQ((lA | lB).getMask(), 3u);
  EXPECT_EQ((lA & lB).getMask(), 0u);
  EXPECT_FALSE(static_cast<bool>(lA & lB));
  // The topmost bit alone must count as set, so the conversion may not pass through a narrower
  // type.
  EXPECT_TRUE(static_cast<bool>(ObserverFlags(0x80000000u)));
  EXPECT_EQ(ObserverFlags(3), lA | lB);
  EXPECT_EQ(ObserverFlags().getMask(), 0u);
}

// Only observers whose flags meet the changed holders are called, in
// registration order, each with the whole changed mask.
struct MatchCase {
  const char* mName;
  bool mNumber, mText, mList;  // which holders change in one update
  std::uint32_t mChanged;
  std::vector<std::string> mCalled;
};

class FlagMatching : public Observers, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(FlagMatching, OnlyMatchingObserversAreCalledWithTheWholeMask) {
  const MatchCase& rCase = GetParam();
  // Construction has already set all three holders, yet the cases expect masks such as 1 and not
  // 7: nothing from the constructor's reset may be left over for the first pass.
  Model lModel;
  Recorder lOne("one"), lTwo("two"), lFour("four"), lOneTwo("one|two"), lAll("all");
  ASSERT_TRUE(lModel.addObserver(&lOne, 1));
  ASSERT_TRUE(lModel.addObserver(&lTwo, 2));
  ASSERT_TRUE(lModel.addObserver(&lFour, 4));
  ASSERT_TRUE(lModel.addObserver(&lOneTwo, ObserverFlags(1) | ObserverFlags(2)));
  ASSERT_TRUE(lModel.addObserver(&lAll, 0xFFFFFFFFu));

  lModel.beginUpdate();
  if (rCase.mNumber) lModel.mNumber.set(boost::make_shared<int>(5));
  if (rCase.mText) lModel.mText.set(boost::make_shared<std::string>("x"));
  if (rCase.mList) lModel.mList.set(boost::make_shared<std::vector<int>>(3, 1));
  EXPECT_THAT(mOrder, IsEmpty()) << "no pass during an update";
  lModel.endUpdate();

  EXPECT_EQ(mOrder, rCase.mCalled);
  for (Recorder* lRecorder : {&lOne, &lTwo, &lFour, &lOneTwo, &lAll}) {
    // These loops pass trivially for observers that were not called; that the right ones were
    // called is settled by the comparison of mOrder above.
    for (std::uint32_t lMask : lRecorder->mCalls) {
      EXPECT_EQ(lMask, rCase.mChanged) << lRecorder->mName;
    }
    if (!lRecorder->mCalls.empty()) {
      // IObservable is the second base of Model, so its address can differ from the model's own;
      // the comparison has to use the IObservable part.
      EXPECT_EQ(lRecorder->mLastObservable, static_cast<IObservable*>(&lModel));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlagMatching,
    ::testing::Values(MatchCase{"Number", true, false, false, 1, {"one", "one|two", "all"}},
                      MatchCase{"Text", false, true, false, 2, {"two", "one|two", "all"}},
                      MatchCase{"List", false, false, true, 4, {"four", "all"}},
                      MatchCase{"NumberAndText", true, true, false, 3, {"one", "two", "one|two", "all"}},
                      MatchCase{"NumberAndList", true, false, true, 5, {"one", "four", "one|two", "all"}},
                      MatchCase{"Nothing", false, false, false, 0, {}}),
    [](const ::testing::TestParamInfo<MatchCase>& rInfo) { return std::string(rInfo.param.mName); });

// Outside an update, set runs the pass itself, so the first call arrives without notifyObservers.
TEST_F(Observers, AChangeIsReportedInExactlyOnePass) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 1);
  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u));
  lModel.notifyObservers();
  lModel.notifyObservers();
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u)) << "passes without a change call nobody";
}

TEST_F(Observers, TheExcludedObserverIsNotToldLaterByFlags) {
  Model lModel;
  Recorder lExcluded("excluded"), lOther("other");
  lModel.addObserver(&lExcluded, 4);
  lModel.addObserver(&lOther, 4);
  const boost::shared_ptr<std::vector<int>> lList = boost::make_shared<std::vector<int>>();
  lModel.mList.set(lList);
  // Both observers read the list first, so that the newness checked at the end can come from
  // markAsNew alone.
  lModel.mList.get(&lExcluded);
  lModel.mList.get(&lOther);
  mOrder.clear();

  // The vector is changed in place and the holder keeps the same pointer, so the model learns of
  // the change only through markAsNew with the object's address.
  lList->push_back(7);
  EXPECT_TRUE(lModel.markAsNew(lList.get(), true, &lExcluded));
  EXPECT_THAT(mOrder, ElementsAre("other"));
  // The pass above has used up the change for everyone, the excluded observer included, so another
  // pass does not make up for the skipped call.
  lModel.notifyObservers();
  EXPECT_THAT(mOrder, ElementsAre("other"));
  // The holder's own per-reader test still shows the change.
  EXPECT_TRUE(lModel.mList.isNewFor(&lExcluded));
  EXPECT_TRUE(lModel.mList.isNewFor(&lOther));
}

TEST_F(Observers, MarkAsNewWithoutNotifyIsReportedByTheNextPass) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 4);
  lModel.mList.set(boost::make_shared<std::vector<int>>());
  const unsigned int lNumber = lModel.mList.getNumber();

  // The change number rises at once even though nobody is called; the later pass finds the change
  // by it. The first 4 in mCalls stems from the set above.
  EXPECT_TRUE(lModel.markAsNew(lModel.mList.get().get(), false, nullptr));
  EXPECT_EQ(lModel.mList.getNumber(), lNumber + 1);
  EXPECT_THAT(lObserver.mCalls, ElementsAre(4u));
  lModel.notifyObservers();
  EXPECT_THAT(lObserver.mCalls, ElementsAre(4u, 4u));
}

TEST_F(Observers, MarkAsNewDuringAnUpdateWaitsForEndUpdate) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 1 | 4);
  lModel.mList.set(boost::make_shared<std::vector<int>>());
  lModel.mNumber.set(boost::make_shared<int>(1));
  lObserver.mCalls.clear();

  lModel.beginUpdate();
  // The request to notify is put off while the update runs. Both marks then arrive as one mask, 4
  // | 1 = 5.
  EXPECT_TRUE(lModel.markAsNew(lModel.mList.get().get(), true, nullptr));
  EXPECT_TRUE(lModel.markAsNew(lModel.mNumber.get().get(), true, nullptr));
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  lModel.endUpdate();
  EXPECT_THAT(lObserver.mCalls, ElementsAre(5u));
}

TEST_F(Observers, MarkAsNewOfAnUntracedAddressIsReportedAndChangesNothing) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 0xFFFFFFFFu);
  lModel.mNumber.set(boost::make_shared<int>(1));
  lObserver.mCalls.clear();
  const unsigned int lNumber = lModel.mNumber.getNumber();
  int lStranger = 0;
  // Takes what has been logged so far, so that the next call returns just the entries made after
  // this point.
  newLogBytes();

  EXPECT_FALSE(lModel.markAsNew(&lStranger, true, nullptr));
  // The log text contains the address, so the expected text is built with the same stream
  // formatting; the 1 behind it is the notify argument, true.
  std::ostringstream lPointer;
  lPointer << static_cast<const void*>(&lStranger);
  EXPECT_THAT(newLogBytes(), HasSubstr(assertion("IObservable::markAsNew", "false",
                                                 "Warning : bool markAsNew (void* " + lPointer.str() + ",1) failed!")));
  EXPECT_EQ(lModel.mNumber.getNumber(), lNumber);
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  // An old object, no longer held, is not traced either.
  const boost::shared_ptr<int> lOld = lModel.mNumber.get();
  lModel.mNumber.set(boost::make_shared<int>(2));
  EXPECT_FALSE(lModel.markAsNew(lOld.get(), false, nullptr));
}

// An explicit notifyObservers is held back during an update as well. The two sets of the number
// count as one change, so the single mask is 1 | 2 = 3 and the observer finds the latest value.
TEST_F(Observers, UpdatesBatchChangesIntoOnePassAtEndUpdate) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 1 | 2);
  lModel.beginUpdate();
  lModel.mNumber.set(boost::make_shared<int>(1));
  lModel.mNumber.set(boost::make_shared<int>(2));
  lModel.mText.set(boost::make_shared<std::string>("t"));
  lModel.notifyObservers();
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  lModel.endUpdate();
  EXPECT_THAT(lObserver.mCalls, ElementsAre(3u));
  EXPECT_EQ(*lModel.mNumber.get(), 2);
}

// The update state is a flag, not a counter: a second begin is logged but adds no level, so code
// that brackets changes must not call other code that brackets the same model.
TEST_F(Observers, UpdatesDoNotNest) {
  Model lModel;
  Recorder lObserver("o");
  lModel.addObserver(&lObserver, 1);
  newLogBytes();

  lModel.beginUpdate();
  lModel.beginUpdate();
  EXPECT_THAT(newLogBytes(), HasSubstr(assertion("IObservable::beginUpdate", "!mUpdateInProgress", "")));
  lModel.mNumber.set(boost::make_shared<int>(1));
  lModel.endUpdate();  // the first end already clears the flag and notifies
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u));
  EXPECT_THAT(newLogBytes(), Not(HasSubstr("assert:")));

  lModel.mNumber.set(boost::make_shared<int>(2));  // no update in progress any more
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u, 1u));
  lModel.endUpdate();
  EXPECT_THAT(newLogBytes(), HasSubstr(assertion("IObservable::endUpdate", "mUpdateInProgress", "")));
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u, 1u)) << "the extra pass has nothing to report";
}

// This direct call takes no notice of a running update or of whether anything changed. The mask is
// the observer's own registration, 2 | 4 = 6.
TEST_F(Observers, NotifyObserverCallsAtOnceWithRegistrationFlags) {
  Model lModel;
  Recorder lObserver("o"), lStranger("stranger");
  lModel.addObserver(&lObserver, 2 | 4);
  lModel.beginUpdate();
  lModel.notifyObserver(&lObserver);
  EXPECT_THAT(lObserver.mCalls, ElementsAre(6u));
  newLogBytes();
  lModel.notifyObserver(&lStranger);
  EXPECT_THAT(lStranger.mCalls, IsEmpty());
  EXPECT_THAT(newLogBytes(),
              HasSubstr(assertion("IObservable::notifyObserver", "false", "Bug: tryed to notify someone who is not an observer!")));
  lModel.endUpdate();
}

TEST_F(Observers, DuplicateRegistrationIsRefusedAndKeepsTheFirstFlags) {
  Model lModel;
  Recorder lObserver("o");
  EXPECT_TRUE(lModel.addObserver(&lObserver, 1));
  newLogBytes();
  EXPECT_FALSE(lModel.addObserver(&lObserver, 2));
  EXPECT_THAT(newLogBytes(),
              HasSubstr(assertion("IObservable::addObserver", "false",
                                  "Error : an attempt to add the same observer more than one time has been caught!")));

  lModel.mText.set(boost::make_shared<std::string>("t"));
  EXPECT_THAT(lObserver.mCalls, IsEmpty()) << "the second flags were not taken";
  lModel.beginUpdate();
  // The observer is registered for the number alone, but once that matches it gets the whole mask,
  // 1 | 2 = 3. A second registration would have shown up as a second call.
  lModel.mNumber.set(boost::make_shared<int>(1));
  lModel.mText.set(boost::make_shared<std::string>("u"));
  lModel.endUpdate();
  EXPECT_THAT(lObserver.mCalls, ElementsAre(3u)) << "called once per pass";
}

TEST_F(Observers, RemovingObservers) {
  Model lModel;
  Recorder lObserver("o"), lStranger("stranger");
  lModel.addObserver(&lObserver, 1);
  newLogBytes();
  EXPECT_FALSE(lModel.removeObserver(&lStranger));
  EXPECT_THAT(newLogBytes(), HasSubstr(assertion("IObservable::removeObserver", "false",
                                                 "Warning! Tryed to remove an observer which was not registered, or it "
                                                 "has been registered more than one time.")));
  EXPECT_TRUE(lModel.removeObserver(&lObserver));
  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  EXPECT_FALSE(lModel.removeObserver(&lObserver));
  // It may register again afterwards.
  EXPECT_TRUE(lModel.addObserver(&lObserver, 1));
}

// Destroying an observer must withdraw its registration, since the model was given a plain
// pointer; its neighbours keep their places in the order.
TEST_F(Observers, AnObserverDestroyedWhileRegisteredIsNeverCalled) {
  Model lModel;
  Recorder lFirst("first"), lLast("last");
  lModel.addObserver(&lFirst, 1);
  auto lDoomed = std::make_unique<Recorder>("doomed");
  lModel.addObserver(lDoomed.get(), 1);
  lModel.addObserver(&lLast, 1);
  lDoomed.reset();

  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("first", "last"));
}

// The link has to be undone from the model's side too, because here the observer outlives the
// model. It must then still be able to join another one.
TEST_F(Observers, AModelDestroyedBeforeItsObserversLeavesThemIntact) {
  Recorder lObserver("o");
  {
    Model lModel;
    lModel.addObserver(&lObserver, 1);
  }
  Model lOther;
  EXPECT_TRUE(lOther.addObserver(&lObserver, 1));
  lOther.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u));
}  // lObserver's destructor must not touch the destroyed model

TEST_F(Observers, OneObserverWatchingSeveralModelsLeavesAllWhenDestroyed) {
  Model lFirst, lSecond;
  auto lObserver = std::make_unique<Recorder>("o");
  lFirst.addObserver(lObserver.get(), 1);
  lSecond.addObserver(lObserver.get(), 1);
  lObserver.reset();
  lFirst.mNumber.set(boost::make_shared<int>(1));
  lSecond.mNumber.set(boost::make_shared<int>(1));
  // There is nothing left to compare: the test is passed when both sets run without calling into
  // the destroyed observer.
  SUCCEED();
}

TEST_F(Observers, ObserversMayChangeRegistrationsDuringAPass) {
  Model lModel;
  Recorder lChanger("changer"), lRemoved("removed"), lAdded("added"), lLast("last");
  auto lDeleted = std::make_unique<Recorder>("deleted");
  lChanger.mAction = [&](IObservable*, const ObserverFlags&) {
    // All changes are made in the first call: one observer is removed, one destroyed, one added,
    // and the caller withdraws itself while its own observe is still running. The pass therefore
    // has to cope with its list changing under it.
    if (lChanger.mCalls.size() == 1) {
      lModel.removeObserver(&lRemoved);
      lDeleted.reset();
      lModel.addObserver(&lAdded, 1);
      lModel.removeObserver(&lChanger);
    }
  };
  lModel.addObserver(&lChanger, 1);
  lModel.addObserver(&lRemoved, 1);
  lModel.addObserver(lDeleted.get(), 1);
  lModel.addObserver(&lLast, 1);

  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("changer", "last")) << "removed ones skipped, added ones wait for the next pass";

  mOrder.clear();
  lModel.mNumber.set(boost::make_shared<int>(2));
  // The added observer comes after the one that was there before it, as registration order
  // demands.
  EXPECT_THAT(mOrder, ElementsAre("last", "added"));
}

// A renewed registration counts as a new one. The second observer has lost its place in the
// running pass and is not called in it at all; it would have to wait for the next change.
TEST_F(Observers, AnObserverReRegisteredDuringAPassIsNotCalledTwice) {
  Model lModel;
  Recorder lFirst("first"), lSecond("second");
  lFirst.mAction = [&](IObservable*, const ObserverFlags&) {
    lModel.removeObserver(&lSecond);
    lModel.addObserver(&lSecond, 1);
  };
  lModel.addObserver(&lFirst, 1);
  lModel.addObserver(&lSecond, 1);
  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("first"));
}

TEST_F(Observers, ANestedPassRunsToItsEndBeforeTheOuterPassGoesOn) {
  Model lModel;
  Recorder lChanger("changer"), lText("text"), lNumber("number");
  // Setting the text inside observe starts a pass of its own, with mask 2, before the number
  // observer has had its turn. The outer pass then goes on with its own mask, 1, without the text
  // flag added.
  lChanger.mAction = [&](IObservable*, const ObserverFlags& pFlags) {
    if (pFlags.getMask() & Model::sNumberFlag) lModel.mText.set(boost::make_shared<std::string>("from observe"));
  };
  lModel.addObserver(&lChanger, 1);
  lModel.addObserver(&lText, 2);
  lModel.addObserver(&lNumber, 1);

  lModel.mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("changer", "text", "number"));
  EXPECT_THAT(lText.mCalls, ElementsAre(2u));
  EXPECT_THAT(lNumber.mCalls, ElementsAre(1u));
}

TEST_F(Observers, APassStopsWhenAnObserverReleasesTheModel) {
  auto lModel = boost::make_shared<Model>();
  Recorder lReleaser("releaser"), lLater("later");
  // This is the smart pointer's reset, not Model's: it drops the test's only reference while the
  // model's set and its pass are still on the call stack. After observe returns, the pass may not
  // touch the model before it knows that it still exists.
  lReleaser.mAction = [&](IObservable*, const ObserverFlags&) { lModel.reset(); };
  lModel->addObserver(&lReleaser, 1);
  lModel->addObserver(&lLater, 1);
  lModel->mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("releaser"));
  EXPECT_FALSE(lModel);
}

// A view-like observer, as the system's observers are written.
struct View final : public ObserverBase<Model> {
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override {
    // Holding the shared pointer keeps the model alive to the end of the call, even if the others
    // let go of it meanwhile.
    const boost::shared_ptr<Model> lModel = getModel();
    // Refuses calls once the model is gone, and calls from a model other than the one being
    // watched.
    if (!lModel || pObservable != static_cast<IObservable*>(lModel.get())) return false;
    mFlags.push_back(pFlags.getMask());
    if (lModel->mNumber.isNewFor(this)) {
      // Passing this to get marks the value as read by this view. Without it, isNewFor would stay
      // true and the value would be read again at every call.
      mNumber = lModel->mNumber.get(this);
      ++mNumberReads;
    }
    if (lModel->mText.isNewFor(this)) {
      mText = lModel->mText.get(this);
      ++mTextReads;
    }
    return true;
  }

  std::vector<std::uint32_t> mFlags;
  boost::shared_ptr<int> mNumber;
  boost::shared_ptr<std::string> mText;
  int mNumberReads = 0;
  int mTextReads = 0;
};

TEST_F(Observers, SetModelRegistersAndBringsTheObserverUpToDate) {
  auto lModel = boost::make_shared<Model>();
  lModel->mNumber.set(boost::make_shared<int>(4));
  View lView;
  lView.setModel(lModel, 1 | 2);
  EXPECT_THAT(lView.mFlags, ElementsAre(3u)) << "called at once with its own flags";
  ASSERT_TRUE(lView.mNumber);
  EXPECT_EQ(*lView.mNumber, 4);

  // Per-observer newness: only what changed is read again.
  lModel->mText.set(boost::make_shared<std::string>("t"));
  EXPECT_EQ(lView.mNumberReads, 1);
  // The first read came with setModel: an empty text this view had never read is new to it as
  // well. The second follows the set above, while the number, already read, is left alone.
  EXPECT_EQ(lView.mTextReads, 2);

  auto lOther = boost::make_shared<Model>();
  newLogBytes();
  lView.setModel(lOther, 1);
  lModel->mNumber.set(boost::make_shared<int>(5));
  // The masks are 3 from the first setModel, 2 from the text change and 1 from joining the second
  // model. The number set on the old model adds nothing.
  EXPECT_THAT(lView.mFlags, ElementsAre(3u, 2u, 1u)) << "the old model no longer calls";
  EXPECT_THAT(newLogBytes(), Not(HasSubstr("assert:")));
}

TEST_F(Observers, SetModelWithNullDetachesAndCallsNobody) {
  auto lModel = boost::make_shared<Model>();
  View lView;
  lView.setModel(lModel, 1);
  lView.setModel(boost::shared_ptr<Model>(), 1);
  EXPECT_FALSE(lView.getModel());
  lModel->mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(lView.mFlags, ElementsAre(1u));
}

TEST_F(Observers, ADestroyedModelIsSkippedBySetModel) {
  auto lModel = boost::make_shared<Model>();
  View lView;
  lView.setModel(lModel, 1);
  // The view does not own its model: dropping this reference destroys it, and getModel then
  // answers an empty pointer. The next setModel has no old model to leave and must not log an
  // assertion over it.
  lModel.reset();
  EXPECT_FALSE(lView.getModel());
  newLogBytes();
  auto lNext = boost::make_shared<Model>();
  lView.setModel(lNext, 1);
  EXPECT_THAT(newLogBytes(), Not(HasSubstr("assert:")));
  EXPECT_EQ(lView.getModel(), lNext);
}

TEST_F(Observers, AViewDestroyedBeforeItsModelDetaches) {
  auto lModel = boost::make_shared<Model>();
  View lKept;
  lKept.setModel(lModel, 1);
  {
    View lGone;
    lGone.setModel(lModel, 1);
  }
  lModel->mNumber.set(boost::make_shared<int>(9));
  // One call comes from setModel and one from the change; the destroyed view must not disturb the
  // second.
  EXPECT_THAT(lKept.mFlags, ElementsAre(1u, 1u));
}

TEST_F(Observers, AnObserverDeletingAViewDuringAPassIsSafe) {
  auto lModel = boost::make_shared<Model>();
  Recorder lKiller("killer"), lAfter("after");
  lModel->addObserver(&lKiller, 1);
  // The view is registered between the two recorders, so it is destroyed just before its turn in
  // the pass. Reaching the last recorder shows that the pass steps over it.
  auto lVictim = std::make_unique<View>();
  lVictim->setModel(lModel, 1);
  lModel->addObserver(&lAfter, 1);
  lKiller.mAction = [&](IObservable*, const ObserverFlags&) { lVictim.reset(); };
  lModel->mNumber.set(boost::make_shared<int>(1));
  EXPECT_THAT(mOrder, ElementsAre("killer", "after"));
  EXPECT_FALSE(lVictim);
}

// A new holder created where a destroyed one lived is a holder of its own:
// its first change is reported, and the change record does not keep the
// destroyed holder's entry.
struct Bare : public IObservable {
  Bare() { addPennix(&mValue); }
  void reset() override {}
  Pennix<int> mValue{this, 1};
};

TEST_F(Observers, ANewHolderAtAReusedAddressIsReportedOnItsFirstChange) {
  // Placement in a fixed buffer guarantees that the second holder gets the address of the first,
  // which the heap would leave to chance. The destructors therefore have to be called by hand.
  alignas(Bare) unsigned char lStorage[sizeof(Bare)];
  // The record is shared by all models, so its size is compared with the value at the start and
  // not with zero.
  const std::size_t lRecordBefore = IObservable::getChangeRecordSize();

  Bare* lFirst = new (lStorage) Bare;
  lFirst->mValue.set(boost::make_shared<int>(1));  // number 1, recorded
  const void* lFirstHolder = &lFirst->mValue;
  EXPECT_EQ(IObservable::getChangeRecordSize(), lRecordBefore + 1);
  lFirst->~Bare();
  EXPECT_EQ(IObservable::getChangeRecordSize(), lRecordBefore);

  Bare* lSecond = new (lStorage) Bare;
  ASSERT_EQ(static_cast<const void*>(&lSecond->mValue), lFirstHolder);
  Recorder lObserver("o");
  lSecond->addObserver(&lObserver, 1);
  // If the first holder's entry were still there, the same address with the same number would look
  // like a change already reported, and the observer would not be called.
  lSecond->mValue.set(boost::make_shared<int>(2));  // number 1 again
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u));
  lSecond->~Bare();
  EXPECT_EQ(IObservable::getChangeRecordSize(), lRecordBefore);
}

TEST_F(Observers, TheChangeRecordDoesNotGrowWithDestroyedModels) {
  const std::size_t lRecordBefore = IObservable::getChangeRecordSize();
  // Each round builds, changes and destroys a model; an entry left behind by any of them would
  // raise the size at the end.
  for (int i = 0; i < 100; ++i) {
    Model lModel;
    lModel.mNumber.set(boost::make_shared<int>(i));
  }
  EXPECT_EQ(IObservable::getChangeRecordSize(), lRecordBefore);
}

TEST_F(Observers, ANullObserverIsRefused) {
  Model lModel;
  newLogBytes();
  EXPECT_FALSE(lModel.addObserver(nullptr, 1));
  EXPECT_THAT(newLogBytes(), HasSubstr("'IObservable::addObserver' assert: 'pObserver != nullptr'"));
  // A pass after the refusal shows that no null pointer was kept in the list.
  lModel.mNumber.set(boost::make_shared<int>(1));
}

}  // namespace
