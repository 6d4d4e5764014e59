// The tool container in front of a view: the seventeen event kinds reach the
// active tool's slots, the tool's answer decides whether the view's own
// handlers see them, and without a tool they are all consumed.
#include "support_testcanvas.h"

#include "wxcomponents/canvas/itool.h"
#include "wxcomponents/canvas/toolcontainer.h"

#include "guiharness.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view as the three views are built: the container pushed in the
// constructor, popped in the destructor; its own handlers record what they
// see.
class ToolView : public canvastest::TestCanvas {
 public:
  explicit ToolView(wxWindow* pParent) : TestCanvas(pParent, wxSize(100, 100)) {
    // The pushed handler comes before the view's own handlers, so the container decides first
    // whether an event goes any further.
    PushEventHandler(new ToolContainer<ToolView>(this));
  }
  // wx expects pushed handlers to be gone before the window is destroyed; true also deletes the
  // container, which nothing else here owns.
  ~ToolView() override { PopEventHandler(true); }

  // The container is given only the view, so this is its way to the current tool. The pointer is
  // null without a tool and does not share ownership.
  kvo::ITool* getActiveTool() { return mTool.get(); }
  void setActiveTool(const boost::shared_ptr<kvo::ITool>& pTool) { mTool = pTool; }

  std::vector<wxEventType> mSeen;
  // There is no call to Skip, so an event that arrives here counts as processed and ProcessEvent
  // answers true.
  void see(wxEvent& rEvent) { mSeen.push_back(rEvent.GetEventType()); }

 private:
  boost::shared_ptr<kvo::ITool> mTool;
};

// Records which slot each event reached and answers as told.
struct RecordingTool : public kvo::ToolBase {
  // True lets the event go on to the view's handlers; false, the default, consumes it.
  bool mAnswer = false;
  std::vector<std::string> mSlots;
  // Makes the tool clear the skip flag itself, so that a test can see whether the flag or the
  // answer wins.
  bool mSkipFalseInside = false;

  // The slot is noted before the answer is given, so consumed events are recorded as well.
  bool record(const char* pSlot, wxEvent& rEvent) {
    mSlots.push_back(pSlot);
    if (mSkipFalseInside) rEvent.Skip(false);
    return mAnswer;
  }
  // Each override passes its own name, which must match the text in kinds(), since the tests
  // compare the two.
  bool onLeftDown(wxMouseEvent& e) override { return record("onLeftDown", e); }
  bool onLeftUp(wxMouseEvent& e) override { return record("onLeftUp", e); }
  bool onMiddleDown(wxMouseEvent& e) override { return record("onMiddleDown", e); }
  bool onMiddleUp(wxMouseEvent& e) override { return record("onMiddleUp", e); }
  bool onRightDown(wxMouseEvent& e) override { return record("onRightDown", e); }
  bool onRightUp(wxMouseEvent& e) override { return record("onRightUp", e); }
  bool onMotion(wxMouseEvent& e) override { return record("onMotion", e); }
  bool onLeftDClick(wxMouseEvent& e) override { return record("onLeftDClick", e); }
  bool onMiddleDClick(wxMouseEvent& e) override { return record("onMiddleDClick", e); }
  bool onRightDClick(wxMouseEvent& e) override { return record("onRightDClick", e); }
  bool onLeaveWindow(wxMouseEvent& e) override { return record("onLeaveWindow", e); }
  bool onEnterWindow(wxMouseEvent& e) override { return record("onEnterWindow", e); }
  bool onMouseWheel(wxMouseEvent& e) override { return record("onMouseWheel", e); }
  bool onKeyUp(wxKeyEvent& e) override { return record("onKeyUp", e); }
  bool onKeyDown(wxKeyEvent& e) override { return record("onKeyDown", e); }
  bool onMouseCaptureLost(wxMouseCaptureLostEvent& e) override { return record("onMouseCaptureLost", e); }
  bool onMouseCaptureChanged(wxMouseCaptureChangedEvent& e) override { return record("onMouseCaptureChanged", e); }
};

// An event type paired with the name of the slot it should reach.
struct Kind {
  wxEventType mType;
  const char* mSlot;
};

// The list is built on first use, which avoids depending on the order in which wx's event type
// values and this file's statics are initialised. The tests expect exactly 17 entries.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> sKinds = {
      {wxEVT_LEFT_DOWN, "onLeftDown"},       {wxEVT_LEFT_UP, "onLeftUp"},
      {wxEVT_MIDDLE_DOWN, "onMiddleDown"},   {wxEVT_MIDDLE_UP, "onMiddleUp"},
      {wxEVT_RIGHT_DOWN, "onRightDown"},     {wxEVT_RIGHT_UP, "onRightUp"},
      {wxEVT_MOTION, "onMotion"},            {wxEVT_LEFT_DCLICK, "onLeftDClick"},
      {wxEVT_MIDDLE_DCLICK, "onMiddleDClick"}, {wxEVT_RIGHT_DCLICK, "onRightDClick"},
      {wxEVT_LEAVE_WINDOW, "onLeaveWindow"}, {wxEVT_ENTER_WINDOW, "onEnterWindow"},
      {wxEVT_MOUSEWHEEL, "onMouseWheel"},    {wxEVT_KEY_UP, "onKeyUp"},
      {wxEVT_KEY_DOWN, "onKeyDown"},         {wxEVT_MOUSE_CAPTURE_LOST, "onMouseCaptureLost"},
      {wxEVT_MOUSE_CAPTURE_CHANGED, "onMouseCaptureChanged"},
  };
  return sKinds;
}

// Sends one event of the kind through the view's handler chain; answers
// whether it was processed.
bool send(wxWindow* pView, wxEventType pType) {
  // The two capture events are built by hand. They go in through GetEventHandler, which is the top
  // of the handler chain and thus the pushed container; starting at the view itself would miss the
  // container.
  if (pType == wxEVT_MOUSE_CAPTURE_LOST) {
    wxMouseCaptureLostEvent lEvent(pView->GetId());
    lEvent.SetEventObject(pView);
    return pView->GetEventHandler()->ProcessEvent(lEvent);
  }
  if (pType == wxEVT_MOUSE_CAPTURE_CHANGED) {
    wxMouseCaptureChangedEvent lEvent(pView->GetId(), nullptr);
    lEvent.SetEventObject(pView);
    return pView->GetEventHandler()->ProcessEvent(lEvent);
  }
  // wxEVT_CHAR is not a tool kind, but the test for other events sends it through here too.
  if (pType == wxEVT_KEY_UP || pType == wxEVT_KEY_DOWN || pType == wxEVT_CHAR)
    return guitest::sendKey(pView, pType, 'A');
  // Only the wheel event carries a rotation; 120 is the usual value for one notch.
  return guitest::sendMouse(pView, pType, wxPoint(10, 10), 0, pType == wxEVT_MOUSEWHEEL ? 120 : 0);
}

class ToolContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFrame.reset(new guitest::TestFrame(wxSize(100, 100)));
    mView = new ToolView(mFrame->client());
    // A handler is bound for every kind, so an event missing from mSeen was stopped before the
    // view and not merely left unhandled.
    for (const Kind& k : kinds()) mView->Bind(k.mType, &ToolView::see, mView);
    // These two have no slot in the tool; they show what the container lets through.
    mView->Bind(wxEVT_CHAR, &ToolView::see, mView);
    mView->Bind(wxEVT_SET_FOCUS, &ToolView::see, mView);
  }
  // The view is a child of the frame and goes with it, and its destructor pops the container.
  void TearDown() override { mFrame.reset(); }

  std::unique_ptr<guitest::TestFrame> mFrame;
  ToolView* mView = nullptr;
};

TEST_F(ToolContainerTest, WithoutToolEveryKindIsConsumed) {
  // Processed, yet not seen by the view: the container itself must have swallowed the event.
  for (const Kind& k : kinds()) EXPECT_TRUE(send(mView, k.mType)) << k.mSlot;
  EXPECT_TRUE(mView->mSeen.empty());
}

TEST_F(ToolContainerTest, EachKindReachesItsSlot) {
  for (const bool lAnswer : {false, true}) {
    // A new tool for each round starts with empty mSlots, while the view is kept and has to be
    // cleared by hand.
    boost::shared_ptr<RecordingTool> lTool(new RecordingTool);
    lTool->mAnswer = lAnswer;
    mView->setActiveTool(lTool);
    mView->mSeen.clear();
    for (const Kind& k : kinds()) {
      SCOPED_TRACE(std::string(k.mSlot) + (lAnswer ? " answering true" : " answering false"));
      const std::size_t lCalls = lTool->mSlots.size();
      // Processed either by the container (false) or by the view's handler (true).
      EXPECT_TRUE(send(mView, k.mType));
      // Exactly one slot per event. This also makes sure that back() below has an element to read.
      ASSERT_EQ(lTool->mSlots.size(), lCalls + 1);
      EXPECT_EQ(lTool->mSlots.back(), k.mSlot);
      // The emptiness test guards back(), and in the round answering false mSeen stays empty to
      // the end.
      const bool lViewSaw = !mView->mSeen.empty() && mView->mSeen.back() == k.mType;
      EXPECT_EQ(lViewSaw, lAnswer);
    }
    EXPECT_EQ(lTool->mSlots.size(), 17u);
    // The totals catch an event delivered twice, which a look at the last entry alone would miss.
    EXPECT_EQ(mView->mSeen.size(), lAnswer ? 17u : 0u);
  }
}

TEST_F(ToolContainerTest, ToolBaseConsumesEverythingAndDrawsNothing) {
  boost::shared_ptr<kvo::ToolBase> lTool(new kvo::ToolBase);
  mView->setActiveTool(lTool);
  for (const Kind& k : kinds()) send(mView, k.mType);
  EXPECT_TRUE(mView->mSeen.empty());
  // The plain base class also answers false from draw.
  EXPECT_FALSE(lTool->draw());
}

TEST_F(ToolContainerTest, OverridingOneSlotLeavesTheOthersConsumed) {
  // Overrides a single slot and answers true, so only left presses should get through to the view.
  struct LeftOnly : public kvo::ToolBase {
    int mDowns = 0;
    bool onLeftDown(wxMouseEvent&) override {
      ++mDowns;
      return true;
    }
  };
  boost::shared_ptr<LeftOnly> lTool(new LeftOnly);
  mView->setActiveTool(lTool);
  send(mView, wxEVT_LEFT_DOWN);
  send(mView, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(lTool->mDowns, 1);
  // The right press falls to the base class, which answers false, so the left press is all the
  // view sees.
  EXPECT_EQ(mView->mSeen, (std::vector<wxEventType>{wxEVT_LEFT_DOWN}));
}

TEST_F(ToolContainerTest, TheAnswerReplacesASkipInsideTheTool) {
  boost::shared_ptr<RecordingTool> lTool(new RecordingTool);
  lTool->mAnswer = true;
  lTool->mSkipFalseInside = true;
  mView->setActiveTool(lTool);
  send(mView, wxEVT_MOTION);
  // The tool called Skip(false) but answered true, and the event still arrived. The container
  // therefore has to set the skip flag from the answer after the tool returns.
  EXPECT_EQ(mView->mSeen, (std::vector<wxEventType>{wxEVT_MOTION}));
}

TEST_F(ToolContainerTest, ToolIsLookedUpForEveryEvent) {
  boost::shared_ptr<RecordingTool> lFirst(new RecordingTool);
  boost::shared_ptr<RecordingTool> lSecond(new RecordingTool);
  mView->setActiveTool(lFirst);
  send(mView, wxEVT_LEFT_DOWN);
  // The tool is swapped between two events without telling the container, so a cached pointer
  // would send the second event to the first tool.
  mView->setActiveTool(lSecond);
  send(mView, wxEVT_LEFT_UP);
  EXPECT_EQ(lFirst->mSlots, (std::vector<std::string>{"onLeftDown"}));
  EXPECT_EQ(lSecond->mSlots, (std::vector<std::string>{"onLeftUp"}));
  // Removing the tool takes effect just as directly: the next press is consumed and reaches
  // neither the old tool nor the view.
  mView->setActiveTool(boost::shared_ptr<kvo::ITool>());
  send(mView, wxEVT_LEFT_DOWN);
  EXPECT_EQ(lSecond->mSlots.size(), 1u);
  EXPECT_TRUE(mView->mSeen.empty());
}

TEST_F(ToolContainerTest, OtherEventsPassUntouched) {
  boost::shared_ptr<RecordingTool> lTool(new RecordingTool);
  // Without a tool, the kinds that have a slot are consumed; these two must get through in both
  // rounds.
  for (const bool lWithTool : {false, true}) {
    mView->setActiveTool(lWithTool ? boost::shared_ptr<kvo::ITool>(lTool) : boost::shared_ptr<kvo::ITool>());
    mView->mSeen.clear();
    send(mView, wxEVT_CHAR);
    guitest::sendFocus(mView, true);
    // Comparing the whole list checks the order as well, and that neither event arrives twice.
    EXPECT_EQ(mView->mSeen, (std::vector<wxEventType>{wxEVT_CHAR, wxEVT_SET_FOCUS}));
  }
  // Covers the round in which the tool was active: it was not asked about either event.
  EXPECT_TRUE(lTool->mSlots.empty());
}

}  // namespace
