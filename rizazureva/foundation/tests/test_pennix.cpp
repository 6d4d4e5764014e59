/*
 * Exercises a shared-pointer holder owned by an observable. Setting a holder raises its number,
 * makes the value new for its readers, re-registers the object's address with the owner and
 * notifies observers. Model plays the owner, and Counting records the flag mask of each
 * notification, so tests can check the holder's state and the calls it caused. Log checks rely on
 * newLogBytes, which has to be called just before the step under test to discard earlier output.
 */
#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

struct Counting : public IObserver {
  bool observe(IObservable*, const ObserverFlags& pFlags) override {
    mCalls.push_back(pFlags.getMask());
    return true;
  }
  std::vector<std::uint32_t> mCalls;
};

// One traced holder and one the model forgot to add.
struct Model : public IObservable {
  // Runs after both members are constructed. Only mValue is added, although mForgotten names the
  // same owner.
  Model() { addPennix(&mValue); }
  void reset() override {
    beginUpdate();
    mValue.set(boost::shared_ptr<std::vector<int>>());
    endUpdate();
  }
  Pennix<std::vector<int>> mValue{this, 1};
  Pennix<int> mForgotten{this, 2};
};

class Holders : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // Set after the base SetUp, so nothing done there can override the level.
    kvo::sDebugLevel = 10;
  }
};

TEST_F(Holders, ANewHolderIsEmptyAndNewForEveryReader) {
  Model lModel;
  EXPECT_EQ(lModel.mValue.getNumber(), 0u);
  EXPECT_FALSE(lModel.mValue.get());
  // Only the address identifies a reader; the int's value plays no part.
  int lReader = 0;
  EXPECT_TRUE(lModel.mValue.isNewFor(&lReader));
  EXPECT_EQ(lModel.mValue.getFlags(), ObserverFlags(1));
}

TEST_F(Holders, NewnessIsKeptPerReader) {
  Model lModel;
  int lFirst = 0, lSecond = 0;
  lModel.mValue.set(boost::make_shared<std::vector<int>>(2, 3));

  const boost::shared_ptr<std::vector<int>> lRead = lModel.mValue.get(&lFirst);
  ASSERT_TRUE(lRead);
  EXPECT_EQ(*lRead, std::vector<int>(2, 3));
  EXPECT_FALSE(lModel.mValue.isNewFor(&lFirst));
  EXPECT_TRUE(lModel.mValue.isNewFor(&lSecond)) << "one reader's read does not mark another's";
  EXPECT_FALSE(lModel.mValue.isNewFor(&lFirst)) << "asking changes nothing";

  lModel.mValue.get(nullptr);
  EXPECT_TRUE(lModel.mValue.isNewFor(&lSecond)) << "a read without reader marks nobody";

  // lRead shares ownership with the holder, so its raw pointer is the address the owner has
  // traced.
  lModel.markAsNew(lRead.get());
  EXPECT_TRUE(lModel.mValue.isNewFor(&lFirst)) << "new again after markAsNew";
  lModel.mValue.get(&lFirst);
  lModel.mValue.set(lRead);
  EXPECT_TRUE(lModel.mValue.isNewFor(&lFirst)) << "new again after set";
}

TEST_F(Holders, SettingTheSameObjectIsStillAChange) {
  Model lModel;
  Counting lObserver;
  lModel.addObserver(&lObserver, 1);
  const auto lValue = boost::make_shared<std::vector<int>>();
  lModel.mValue.set(lValue);
  const unsigned int lNumber = lModel.mValue.getNumber();
  lModel.mValue.set(lValue);
  EXPECT_EQ(lModel.mValue.getNumber(), lNumber + 1);
  // Two sets give two calls, each with the holder's own flag 1, although the pointer did not
  // change.
  EXPECT_THAT(lObserver.mCalls, ElementsAre(1u, 1u));
}

TEST_F(Holders, TheOwnerTracesTheObjectNowHeld) {
  Model lModel;
  const auto lFirst = boost::make_shared<std::vector<int>>();
  const auto lSecond = boost::make_shared<std::vector<int>>();
  lModel.mValue.set(lFirst);
  lModel.mValue.set(lSecond);
  newLogBytes();
  EXPECT_TRUE(lModel.markAsNew(lSecond.get(), false));
  // lFirst is still alive here, so the lookup fails because the owner dropped its address, not
  // because the object is gone.
  EXPECT_FALSE(lModel.markAsNew(lFirst.get(), false));

  // An empty value traces the null address.
  lModel.mValue.set(boost::shared_ptr<std::vector<int>>());
  EXPECT_FALSE(lModel.mValue.get());
  EXPECT_TRUE(lModel.markAsNew(nullptr, false));
}

TEST_F(Holders, TheInitialResetMakesTheNumberOne) {
  Model lModel;
  lModel.reset();
  EXPECT_EQ(lModel.mValue.getNumber(), 1u);
}

TEST_F(Holders, AHolderThatWasNotAddedIsReportedAndNeverNotifies) {
  Model lModel;
  lModel.reset();
  Counting lObserver;
  // The full mask would let through a notification under any flag, which gives the empty call list
  // below its meaning.
  lModel.addObserver(&lObserver, 0xFFFFFFFFu);
  newLogBytes();
  lModel.mForgotten.set(boost::make_shared<int>(1));
  EXPECT_THAT(newLogBytes(), HasSubstr("'IObservable::updatePennix2PointerNumberPtr' assert: 'lDeletedCount == 1' : "
                                       "'Bug: did you forgot to call addPennix?'"));
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  // It is traced from now on, so markAsNew finds its object, but still no
  // pass reports it.
  EXPECT_TRUE(lModel.markAsNew(lModel.mForgotten.get().get()));
  EXPECT_THAT(lObserver.mCalls, IsEmpty());
  lModel.mForgotten.set(boost::make_shared<int>(2));
  // The first set left an entry for the holder, so this one finds something to replace and the
  // assertion stays quiet.
  EXPECT_THAT(newLogBytes(), Not(HasSubstr("assert:")));
}

TEST_F(Holders, AReplacedValueStaysAliveWhileAReaderHoldsIt) {
  Model lModel;
  lModel.mValue.set(boost::make_shared<std::vector<int>>(1, 42));
  // A second owner: replacing the holder's pointer drops one reference, and the vector with its
  // single 42 lives on.
  const boost::shared_ptr<std::vector<int>> lKept = lModel.mValue.get();
  lModel.mValue.set(boost::make_shared<std::vector<int>>());
  EXPECT_EQ(lKept->at(0), 42);
  EXPECT_NE(lModel.mValue.get(), lKept);
}

}  // namespace
