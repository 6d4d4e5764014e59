/*
 * Checks that a sink unit moves what arrives at its input "in" into a ring buffer that readers
 * fetch with getBuffer. The fixture connects a source's output x to the sink, so a send runs the
 * whole path and the tests look at the buffer afterwards. The buffer accepts each block and drops
 * its oldest items when room runs out. A last test sends spectra instead of floats through a
 * hand-built output.
 */
#include "rizazureva/processing/channelsinkunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using units_test::Source;
using units_test::ramp;

typedef FFT<float>::Result Spectrum;

std::vector<float> contents(const CircularBuffer<float>& pBuffer) {
  std::vector<float> lItems(pBuffer.size());
  std::size_t lRead = 0;
  pBuffer.read(0, lItems.data(), lItems.size(), lRead);
  return lItems;
}

class ChannelSinkTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, L"x", &mSink, L"in"));
  }
  void TearDown() override {
    mSink.disconnectInputs();
    LogCaptureTest::TearDown();
  }
  kvo::InputChannel* in() { return mSink.getInputChannel(L"in"); }
  // The read state of a connection is kept by the source's output and looked up by input, so this
  // needs the link made in SetUp.
  InputChannelData* data() { return mSource.mOut[0].getInputChannelData(in()); }

  Source mSource;
  ChannelSinkUnitT<float> mSink;
};

TEST_F(ChannelSinkTest, ChannelsAreOutThenIn) {
  ChannelSinkUnitT<float> lSink;
  ASSERT_EQ(lSink.getOutputChannels().size(), 1u);
  ASSERT_EQ(lSink.getInputChannels().size(), 1u);
  EXPECT_EQ(lSink.getOutputChannels()[0]->getId(), L"out");
  EXPECT_EQ(lSink.getInputChannels()[0]->getId(), L"in");
  EXPECT_EQ(lSink.getBuffer()->getSize(), 1u);
}

TEST_F(ChannelSinkTest, CanProcessOnlyWithUnreadItems) {
  EXPECT_FALSE(mSink.canProcess(in(), data()));
  // The last argument false leaves the item waiting instead of having the sink process it at once,
  // which makes the state before process visible.
  mSource.mOut[0].sendData(ramp(1, 7.0f).data(), 1, false);
  EXPECT_TRUE(mSink.canProcess(in(), data()));
  mSink.process(in(), data());
  EXPECT_FALSE(mSink.canProcess(in(), data()));
}

TEST_F(ChannelSinkTest, MovesEveryBlockInOrderAndLeavesNothingUnread) {
  mSink.setOutputBufferSize(100);
  mSource.send(0, ramp(10, 0.0f));
  mSource.send(0, ramp(5, 10.0f));
  EXPECT_EQ(in()->getAvailableItemCount(), 0u);
  EXPECT_EQ(contents(*mSink.getBuffer()), ramp(15, 0.0f));
  // The upstream buffer dropped what the sink consumed.
  EXPECT_EQ(mSource.mOut[0].getBuffer().size(), 0u);
}

TEST_F(ChannelSinkTest, BeforeSizingHoldsOnlyTheNewestItem) {
  // The default capacity is 1, so of 1, 2, 3, 4 the last one remains.
  mSource.send(0, ramp(4, 1.0f));
  EXPECT_EQ(contents(*mSink.getBuffer()), std::vector<float>{4.0f});
}

TEST_F(ChannelSinkTest, NeverRefusesAndDropsOnlyWhatIsNeeded) {
  mSink.setOutputBufferSize(8);
  mSource.send(0, ramp(6, 0.0f));
  // 6 + 4 items exceed the capacity of 8 by 2, which leaves 2 to 9.
  mSource.send(0, ramp(4, 6.0f));  // 2 oldest dropped
  EXPECT_EQ(contents(*mSink.getBuffer()), ramp(8, 2.0f));
  mSource.send(0, ramp(20, 100.0f));  // longer than the capacity: the newest 8
  // Of 100 to 119 the last eight remain, 112 to 119.
  EXPECT_EQ(contents(*mSink.getBuffer()), ramp(8, 112.0f));
  // An empty search result means something only because SetUp raised the debug level, so that a
  // refused write would be logged.
  EXPECT_EQ(logBytes().find("Error: the writing"), std::string::npos);
}

TEST_F(ChannelSinkTest, SizingAndResetOutputsEmptyResetKeeps) {
  mSink.setOutputBufferSize(10);
  mSource.send(0, ramp(3, 0.0f));
  mSink.reset();
  EXPECT_EQ(mSink.getBuffer()->size(), 3u);
  mSink.resetOutputs();
  EXPECT_EQ(mSink.getBuffer()->size(), 0u);
  mSource.send(0, ramp(3, 0.0f));
  // Setting the same capacity again empties the buffer too.
  mSink.setOutputBufferSize(10);
  EXPECT_EQ(mSink.getBuffer()->size(), 0u);
  // An upstream reset with propagation reaches the sink.
  mSource.send(0, ramp(3, 0.0f));
  // Names the base class overload with its propagate flag. Unlike the sink's own reset() above,
  // this empties the sink's buffer.
  mSource.kvo::ProcessingUnit::reset(true);
  EXPECT_EQ(mSink.getBuffer()->size(), 0u);
}

TEST_F(ChannelSinkTest, GetBufferSharesWithoutOwning) {
  mSink.setOutputBufferSize(10);
  CircularBufferInfinite<float>* lRaw = nullptr;
  {
    boost::shared_ptr<CircularBufferInfinite<float>> a = mSink.getBuffer();
    boost::shared_ptr<CircularBufferInfinite<float>> b = mSink.getBuffer();
    EXPECT_EQ(a.get(), b.get());
    // The raw pointer is kept past the block to show that dropping both shared pointers leaves the
    // buffer alive and at the same address, still being filled.
    lRaw = a.get();
  }
  mSource.send(0, ramp(2, 0.0f));
  EXPECT_EQ(mSink.getBuffer().get(), lRaw);
  EXPECT_EQ(lRaw->size(), 2u);
}

TEST(SpectrumSink, MovesSpectra) {
  kvo::OutCh<Spectrum, CircularBuffer> lOut(L"out", nullptr);
  units_test::Collector<float> lOwner;  // any unit as the output's owner
  lOut.setProcessingUnit(&lOwner);
  lOut.getBuffer().setSize(4);
  ChannelSinkUnitT<Spectrum> lSink;
  lSink.setOutputBufferSize(2);
  ASSERT_TRUE(lOut.connect(lSink.getInputChannel(L"in")));
  // Spectrum i has i + 1 entries and magnitude i at the front, so each can be told apart. With
  // room for two, the first is dropped and those with 2 and 3 entries stay.
  for (int i = 0; i < 3; ++i) {
    Spectrum lSpectrum;
    lSpectrum.Frequencies.resize(static_cast<std::size_t>(i + 1));
    lSpectrum.Frequencies[0].Magnitude = static_cast<float>(i);
    ASSERT_TRUE(lOut.sendData(&lSpectrum, 1, true));
  }
  const auto lBuffer = lSink.getBuffer();
  ASSERT_EQ(lBuffer->size(), 2u);
  EXPECT_EQ((*lBuffer)[0].Frequencies.size(), 2u);
  EXPECT_EQ((*lBuffer)[1].Frequencies[0].Magnitude, 2.0f);
  // Unlinks the sink while lOut still exists.
  lSink.disconnectInputs();
}

}  // namespace
