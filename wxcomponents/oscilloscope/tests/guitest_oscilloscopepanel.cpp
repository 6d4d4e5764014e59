// The oscilloscope panel on screen: its four children top to bottom, the
// Settings toggle hiding and showing the settings panel, the model's flag
// hiding the control bar, a panel made from a resource node.
#include "panelscene.h"

#include "wxcomponents/shell/xmlresources.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <fstream>

using paneltest::PanelScene;

namespace {

// Positions count from the parent's client area, so results compare only between windows with the
// same parent, here the children of the panel.
int top(wxWindow* pWindow) { return pWindow->GetPosition().y; }
// The first row below the window: a child at y 0 with height 300 ends at 300. Two children touch
// without gap or overlap exactly when bottom() of the upper equals top() of the lower.
int bottom(wxWindow* pWindow) { return pWindow->GetPosition().y + pWindow->GetSize().y; }

// The toggle pressed by the user: its state, then its event from the bar.
void clickToggle(wxToggleButton* pButton, bool pDown) {
  // SetValue changes the button without sending an event, so the bar hears of the press only
  // through the event sent by hand below. The state is set first, so a handler finds the same
  // answer in the button and in the event.
  pButton->SetValue(pDown);
  wxCommandEvent lEvent(wxEVT_TOGGLEBUTTON, pButton->GetId());
  lEvent.SetEventObject(pButton);
  lEvent.SetInt(pDown ? 1 : 0);
  // The handlers run inside this call. The pump after it lets pending layout finish before the
  // caller measures the children.
  pButton->GetEventHandler()->ProcessEvent(lEvent);
  guitest::pump(50);
}

}  // namespace

TEST(OscilloscopePanel, ChildrenStackTopToBottomWithTheCanvasTakingTheSpareHeight) {
  PanelScene s(wxSize(900, 600), false);  // no models: everything shown
  ASSERT_TRUE(s.show());
  wxWindow* lCanvas = s.mPanel->getOscilloscope();
  EXPECT_EQ(lCanvas->GetName(), "wxOsc");
  // The bars take their ids from their layouts.
  EXPECT_EQ(s.control()->GetId(), XRCID("ID_OSCILLOSCOPECONTROLPANEL"));
  EXPECT_EQ(s.settings()->GetId(), XRCID("ID_OSCILLOSCOPECONTROL2"));
  EXPECT_EQ(s.scrollbar()->GetId(), XRCID("ID_OSCILLOSCOPETIMESCROLLBAR"));
  // From here the equalities form a chain from row 0 to the panel's client height. A gap, an
  // overlap or a changed order breaks at least one link, so the test needs no fixed bar heights.
  EXPECT_EQ(top(lCanvas), 0);
  EXPECT_EQ(bottom(lCanvas), top(s.scrollbar()));
  EXPECT_EQ(bottom(s.scrollbar()), top(s.control()));
  EXPECT_EQ(bottom(s.control()), top(s.settings()));
  EXPECT_EQ(bottom(s.settings()), s.mPanel->GetClientSize().y);
  EXPECT_GT(s.scrollbar()->GetSize().y, 0);
  EXPECT_GT(lCanvas->GetSize().y, 200);
  EXPECT_EQ(s.scrollbar()->GetSize().x, s.mPanel->GetClientSize().x);
  // With wxWS_EX_BLOCK_EVENTS a window keeps command events from travelling on to its parent. The
  // control bar must not have it, or its events would stop there; the settings panel has it and
  // keeps its own.
  EXPECT_FALSE(s.control()->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
  EXPECT_TRUE(s.settings()->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
}

TEST(OscilloscopePanel, ThreeTracksShownAndTheToggleHidesAndShowsTheSettingsPanel) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  wxToggleButton* lToggle = s.control()->mSettingBT;
  ASSERT_NE(lToggle, nullptr);
  EXPECT_TRUE(lToggle->GetValue());
  EXPECT_TRUE(s.settings()->IsShown());
  // Measured while all bars are shown; both later heights are compared with this one.
  const int lCanvasHeight = s.mPanel->getOscilloscope()->GetSize().y;

  clickToggle(lToggle, false);
  // The click goes through the model: the flag changes, and the panel's layout agrees with it.
  EXPECT_FALSE(s.mPanelModel->getPanelSetting()->isSettingsPanelVisible());
  EXPECT_FALSE(s.settings()->IsShown());
  // A hidden window keeps its last size, so it still tells how much height was freed. A canvas of
  // 300 over a settings panel of 150 must grow to 450.
  EXPECT_EQ(s.mPanel->getOscilloscope()->GetSize().y, lCanvasHeight + s.settings()->GetSize().y);
  EXPECT_EQ(bottom(s.control()), s.mPanel->GetClientSize().y);

  clickToggle(lToggle, true);
  EXPECT_TRUE(s.settings()->IsShown());
  // Showing the panel again must give back the exact first height, so repeated toggling cannot
  // make the canvas drift.
  EXPECT_EQ(s.mPanel->getOscilloscope()->GetSize().y, lCanvasHeight);
  EXPECT_EQ(bottom(s.control()), top(s.settings()));
}

TEST(OscilloscopePanel, TheModelsSecondFlagHidesTheControlBar) {
  PanelScene s;
  ASSERT_TRUE(s.show());
  // Writing the field tells nobody; the mark on the next line is what brings the change to the
  // panel.
  s.mPanelModel->getPanelSetting()->mControlVisible = false;
  s.mPanelModel->markAsNew(s.mPanelModel->getPanelSetting().get(), true);
  guitest::pump(50);
  EXPECT_FALSE(s.control()->IsShown());
  EXPECT_TRUE(s.settings()->IsShown());
  // With the control bar gone, its two neighbours must meet, so its space is really given back and
  // not just left blank.
  EXPECT_EQ(bottom(s.scrollbar()), top(s.settings()));
  // Again without a change: nothing moves, still true.
  const wxRect lRect = s.settings()->GetRect();
  // Called directly with the same flag, as a second notification would do. The unchanged rectangle
  // shows that repeating it does not disturb the layout.
  EXPECT_TRUE(s.mPanel->observe(s.mPanelModel.get(), OscilloscopePanelModel::sPanelSettingFlag));
  EXPECT_EQ(s.settings()->GetRect(), lRect);
}

// The screen keeps what a new frame showed first, so each state is shown in
// a frame of its own.
TEST(OscilloscopePanel, ScreenshotsOfThreeTracksWithAndWithoutBars) {
  struct Shot {
    const char* mName;
    bool mSettings, mControl;
  };
  for (const Shot& rShot : {Shot{"three_tracks", true, true}, Shot{"settings_hidden", false, true},
                            Shot{"control_hidden", true, false}}) {
    // The scene starts without its models attached, so the flags can be set before the panel sees
    // them. Each pass makes a new scene, and no state carries over from the shot before.
    PanelScene s(wxSize(900, 600), false);
    s.mPanelModel->getPanelSetting()->mSettingsPanelVisible = rShot.mSettings;
    s.mPanelModel->getPanelSetting()->mControlVisible = rShot.mControl;
    // Attaching comes after the flags and before the first show, so the first frame already has
    // the wanted bars.
    s.attach();
    ASSERT_TRUE(s.show());
    EXPECT_EQ(s.settings()->IsShown(), rShot.mSettings);
    EXPECT_EQ(s.control()->IsShown(), rShot.mControl);
    // The toggle must follow the settings flag even though nobody pressed it; the control bar's
    // own flag has no part in this.
    EXPECT_EQ(s.control()->mSettingBT->GetValue(), rShot.mSettings);
    const wxImage lShot = guitest::grabWindow(s.mFrame.client());
    ASSERT_TRUE(lShot.IsOk());
    // The canvas's black reaches down to the first bar below it (the row may
    // be the bottom grid line, stippled: half of it black).
    const int lCanvasBottom = bottom(s.mPanel->getOscilloscope());
    const int lWidth = lShot.GetWidth();
    // The row lies three above the canvas's end, and at least half of it must be black, 450 of 900
    // pixels for instance. It is counted in the panel's coordinates but read from the frame's
    // client area, which fits as long as the panel starts at the top of that area.
    EXPECT_GE(guitest::countColour(lShot, wxRect(0, lCanvasBottom - 3, lWidth, 1), *wxBLACK, 8), lWidth / 2)
        << rShot.mName;
    // Twenty rows further down lies a bar, so less than half may be black. Together the two counts
    // catch a canvas painted too short or over its neighbour.
    EXPECT_LT(guitest::countColour(lShot, wxRect(0, lCanvasBottom + 20, lWidth, 1), *wxBLACK, 8), lWidth / 2)
        << rShot.mName;
    guitest::saveScreenshot(lShot, rShot.mName);
  }
}

TEST(OscilloscopePanel, APanelFromTheResourceFileHasNoNameAndTabTraversal) {
  const wxString lFile = wxFileName::CreateTempFileName("oscpanel") + ".xrc";
  // The stream is a temporary and closes at the end of this statement, so the whole file is on
  // disk before it is loaded.
  std::ofstream(lFile.ToStdString())
      << "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"
         "<object class=\"wxPanel\" name=\"ID_TESTHOLDER\"><object class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>"
         "<object class=\"sizeritem\"><option>1</option><flag>wxEXPAND</flag>"
         "<object class=\"OscilloscopePanel\" name=\"ID_OSCILLOSCOPEPANEL\"><size>600,400</size></object>"
         "</object></object></object></resource>";
  ASSERT_TRUE(wxXmlResource::Get()->Load(lFile));
  guitest::TestFrame lFrame(wxSize(640, 480));
  wxPanel* lHolder = wxXmlResource::Get()->LoadPanel(lFrame.client(), "ID_TESTHOLDER");
  ASSERT_NE(lHolder, nullptr);
  // Loading makes the holder a child of the client window but puts it in no sizer; without this
  // line it would not fill the frame.
  lFrame.client()->GetSizer()->Add(lHolder, 1, wxEXPAND);
  // XRCCTRL looks the child up by its resource id, not by its window name, so it finds the panel
  // although the name checked below is empty.
  OscilloscopePanel* lPanel = XRCCTRL(*lHolder, "ID_OSCILLOSCOPEPANEL", OscilloscopePanel);
  ASSERT_NE(lPanel, nullptr);
  EXPECT_EQ(lPanel->GetName(), "");
  // Tab traversal and the border bits are masked out, since the next check covers the first and
  // the border may depend on the platform. Any other style bit fails here.
  EXPECT_EQ(lPanel->GetWindowStyleFlag() & ~(wxTAB_TRAVERSAL | wxBORDER_MASK), 0);
  EXPECT_TRUE(lPanel->HasFlag(wxTAB_TRAVERSAL));
  // Nobody has called setOwner, so a panel from a resource starts with a null owner; its children
  // must exist all the same.
  EXPECT_EQ(lPanel->getOwner(), nullptr);
  ASSERT_NE(lPanel->getOscilloscope(), nullptr);
  ASSERT_TRUE(lFrame.showAndWait());
  EXPECT_TRUE(lPanel->getOscilloscopeControl2()->IsShown());
  guitest::saveScreenshot(lFrame.client(), "from_resource");
  // The resource store is shared by the whole process, so the test layout is taken out again
  // before its file is deleted.
  wxXmlResource::Get()->Unload(lFile);
  wxRemoveFile(lFile);
}
