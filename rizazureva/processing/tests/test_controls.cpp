/*
 * Checks how an output control passes values to the input controls linked to it: which links are
 * accepted, when and in what order setters run, and how links vanish when either end is destroyed.
 * ControlledUnit supplies receiving ends whose setters append text to mCalls, so a test can
 * compare the number, order and values of deliveries. A link is recorded at both ends, and the
 * tests therefore look at the lists of both sides after connecting, disconnecting or leaving a
 * scope.
 */
#include "rizazureva/processing/controls.h"

#include <boost/bind/bind.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the processing interface empty bodies, so that what a test observes comes from the control
// lists of the base class and not from signal processing.
class Unit : public kvo::ProcessingUnit {
 public:
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  void reset() override {}
  void resetOutputs() override {}
};

// A unit with one input control per value type, bound to its setters.
class ControlledUnit : public Unit {
 public:
  ControlledUnit()
      : mWeight(L"LastSpectrumWeight", this),
        mSampleNumber(L"SampleNumber", this),
        mPeakMode(L"PeakMode", this),
        mWindowing(L"WindowingFunction", this) {
    using boost::placeholders::_1;
    // The bound functions hold the raw this pointer, so they stay valid only while this object
    // lives at the same address.
    mWeight.bind(boost::bind(&ControlledUnit::setWeight, this, _1));
    mSampleNumber.bind(boost::bind(&ControlledUnit::setSampleNumber, this, _1));
    mPeakMode.bind(boost::bind(&ControlledUnit::setPeakMode, this, _1));
  }
  void setWeight(float v) { mCalls.push_back("weight " + std::to_string(v)); }
  void setSampleNumber(unsigned int n) { mCalls.push_back("samples " + std::to_string(n)); }
  // Records the number behind the constant; sRms, for example, appears as "mode 2".
  void setPeakMode(kvo::PeakModeType m) { mCalls.push_back("mode " + std::to_string(m.getValue())); }

  kvo::InCo<float> mWeight;
  kvo::InCo<unsigned int> mSampleNumber;
  kvo::InCo<kvo::PeakModeType> mPeakMode;
  kvo::InCo<kvo::WindowingFunction> mWindowing;  // bound to nothing
  // Declared after the controls and so constructed after them; the setters that write here are
  // bound in the constructor body, when it already exists.
  std::vector<std::string> mCalls;
};

TEST(Controls, InputControlsRegisterWithTheirUnitAndAreFoundByName) {
  ControlledUnit lUnit;
  EXPECT_EQ(lUnit.getInputControls().size(), 4u);
  EXPECT_EQ(lUnit.getInputControl(L"PeakMode"), &lUnit.mPeakMode);
  // The lookup is case-sensitive, and a miss gives a null pointer.
  EXPECT_EQ(lUnit.getInputControl(L"peakmode"), nullptr);
}

TEST(Controls, ValueTypesMustAgree) {
  ControlledUnit lUnit;
  kvo::OutCo<float> lFloat(L"unnamed typed in control", nullptr);
  // A refused connect must leave both ends untouched, which the two checks after the null case
  // confirm.
  EXPECT_FALSE(lFloat.connect(&lUnit.mSampleNumber));
  EXPECT_FALSE(lFloat.connect(nullptr));
  EXPECT_FALSE(lFloat.isConnected());
  EXPECT_TRUE(lUnit.mSampleNumber.getOutputControls().empty());
  kvo::OutCo<kvo::WindowingFunction> lWindow(L"w", nullptr);
  EXPECT_FALSE(lWindow.connect(&lUnit.mPeakMode));  // two constant kinds are distinct
  EXPECT_TRUE(lWindow.connect(&lUnit.mWindowing));
}

TEST(Controls, SendReachesTheSetterAtOnce) {
  ControlledUnit lUnit;
  kvo::OutCo<kvo::PeakModeType> lOut(L"unnamed typed in control", nullptr);
  EXPECT_EQ(lUnit.mPeakMode.getValue(), kvo::PeakModeType::sInvalid);
  ASSERT_TRUE(lOut.connect(lUnit.getInputControl(L"PeakMode")));
  lOut.send(kvo::PeakModeType::sRms);
  // Checked right after send with no processing call between, so the setter must have run inside
  // send.
  EXPECT_EQ(lUnit.mCalls, std::vector<std::string>({"mode 2"}));
  EXPECT_EQ(lUnit.mPeakMode.getValue(), kvo::PeakModeType::sRms);

  // No setter bound: the value is only stored.
  kvo::OutCo<kvo::WindowingFunction> lWindow(L"w", nullptr);
  ASSERT_TRUE(lWindow.connect(&lUnit.mWindowing));
  lWindow.send(kvo::WindowingFunction::sHanning);
  EXPECT_EQ(lUnit.mWindowing.getValue(), kvo::WindowingFunction::sHanning);
  EXPECT_EQ(lUnit.mCalls.size(), 1u);
}

TEST(Controls, DoubleLinksCallTwiceAndOneDisconnectRemovesBoth) {
  ControlledUnit lUnit;
  kvo::OutCo<unsigned int> lOut(L"o", nullptr);
  ASSERT_TRUE(lOut.connect(&lUnit.mSampleNumber));
  ASSERT_TRUE(lOut.connect(&lUnit.mSampleNumber));
  // Links are not merged: connecting the same pair twice stores two entries, and one send then
  // calls the setter twice.
  EXPECT_EQ(lUnit.mSampleNumber.getOutputControls().size(), 2u);
  lOut.send(1024);
  EXPECT_EQ(lUnit.mCalls, std::vector<std::string>({"samples 1024", "samples 1024"}));
  EXPECT_TRUE(lOut.disconnect(&lUnit.mSampleNumber));
  EXPECT_FALSE(lOut.isConnected());
  EXPECT_TRUE(lUnit.mSampleNumber.getOutputControls().empty());
  // With no link left to remove, disconnect reports false.
  EXPECT_FALSE(lOut.disconnect(&lUnit.mSampleNumber));
}

TEST(Controls, SettersRunInConnectionOrder) {
  ControlledUnit a, b;
  std::vector<std::string> lOrder;
  a.mWeight.bind([&](const float&) { lOrder.push_back("a"); });
  b.mWeight.bind([&](const float&) { lOrder.push_back("b"); });
  kvo::OutCo<float> lOut(L"o", nullptr);
  // b is linked before a, the reverse of their declaration, so an order taken from construction
  // would fail the comparison.
  lOut.connect(&b.mWeight);
  lOut.connect(&a.mWeight);
  lOut.send(0.5f);
  EXPECT_EQ(lOrder, std::vector<std::string>({"b", "a"}));
}

TEST(Controls, IndexedSetterTakesPrecedence) {
  kvo::InCo<float> lIn(L"in", nullptr);
  std::vector<std::string> lCalls;
  lIn.bind([&](const float& v) { lCalls.push_back("plain " + std::to_string(v)); });
  // The number given at binding comes back as the setter's first argument, which lets one function
  // serve several controls.
  lIn.bindIndexed(7, [&](unsigned int i, const float& v) {
    lCalls.push_back("indexed " + std::to_string(i) + " " + std::to_string(v));
  });
  lIn.setValue(2.0f);
  EXPECT_EQ(lCalls, std::vector<std::string>({"indexed 7 2.000000"}));
  lIn.bind([&](const float&) { lCalls.push_back("rebound"); });  // clears the indexed one
  lIn.setValue(3.0f);
  EXPECT_EQ(lCalls.back(), "rebound");
}

TEST(Controls, DestroyingTheInputControlFirstUnlinksIt) {
  kvo::OutCo<float> lOut(L"o", nullptr);
  auto lUnit = std::make_unique<ControlledUnit>();
  ControlledUnit lOther;
  ASSERT_TRUE(lOut.connect(&lUnit->mWeight));
  ASSERT_TRUE(lOut.connect(&lOther.mWeight));
  // Destroys the linked control while lOut still holds its link; a pointer left behind would be
  // called by the send below.
  lUnit.reset();
  EXPECT_EQ(lOut.getInputControls(), std::vector<kvo::InputControl*>({&lOther.mWeight}));
  lOut.send(1.0f);  // reaches only the survivor
  EXPECT_EQ(lOther.mCalls.size(), 1u);
  lOut.disconnect(&lOther.mWeight);
  EXPECT_FALSE(lOut.isConnected());
}

TEST(Controls, DestroyingTheOutputControlFirstUnlinksItAndLeavesItsOwner) {
  ControlledUnit lUnit;
  // Owns the sending control, while lUnit owns the receiving one, so the two kinds of list are
  // checked on separate units.
  Unit lPanelUnit;
  {
    kvo::OutCo<float> lOwned(L"owned", &lPanelUnit);
    kvo::OutCo<float> lFree(L"free", nullptr);
    EXPECT_EQ(lPanelUnit.getOutputControls().size(), 1u);
    ASSERT_TRUE(lOwned.connect(&lUnit.mWeight));
    ASSERT_TRUE(lFree.connect(&lUnit.mWeight));
    EXPECT_EQ(lUnit.mWeight.getOutputControls().size(), 2u);
  }
  // Both links are gone, whether or not the output control had an owner.
  EXPECT_TRUE(lUnit.mWeight.getOutputControls().empty());
  EXPECT_TRUE(lPanelUnit.getOutputControls().empty());
}

TEST(Controls, InputControlLeavesItsOwnersList) {
  Unit lUnit;
  {
    kvo::InCo<float> lIn(L"x", &lUnit);
    EXPECT_EQ(lUnit.getInputControl(L"x"), &lIn);
  }
  EXPECT_TRUE(lUnit.getInputControls().empty());
}

}  // namespace
