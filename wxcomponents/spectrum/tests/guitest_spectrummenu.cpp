// The frequency view's context menu on a right click: the selection tool
// enables "Remove peak range" only while the peak range is active and leaves
// the other entries alone; the zooming tool shows the menu unchanged. The
// menu is read and closed from the popup's own event loop.
#include "spectrumscene.h"

#include "wxcomponents/spectrum/spectrumviewtools.h"

#include <gtest/gtest.h>


#include <vector>

using spectest::SpectrumScene;

namespace {

const int sIds[] = {SpectrumView::ID_EXPORT_TEXT, SpectrumView::ID_EXPORT_SPREADSHEET, SpectrumView::ID_SAVE_IMAGE,
                    SpectrumView::ID_PRINT, SpectrumView::ID_REMOVE_PEAK_RANGE};

// Right-clicks the view; answers the entries' enabled states while the menu
// was up, empty when it never showed.
std::vector<bool> rightClick(SpectrumScene& rScene) {
  wxMenu* lMenu = rScene.mView->getContextMenu();
  std::vector<bool> lEnabled;
  wxTheApp->CallAfter([&] {
    if (!guitest::isMenuShown(lMenu)) return;
    for (int lId : sIds) lEnabled.push_back(lMenu->IsEnabled(lId));
    guitest::closeMenu(lMenu);
  });
  guitest::sendMouse(rScene.mView, wxEVT_RIGHT_DOWN, rScene.at(250.0f, 2.0f), guitest::sRightButtonHeld);
  guitest::pump(50);
  return lEnabled;
}

}  // namespace

TEST(SpectrumViewSelectionTool, RightClickMenuEnablesRemovePeakRangeOnlyWhileActive) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  ASSERT_TRUE(dynamic_cast<SpectrumViewSelectionTool*>(lScene.mView->getActiveTool()));
  // The exports, image and print entries stay as they were, even disabled.
  lScene.mView->getContextMenu()->Enable(SpectrumView::ID_PRINT, false);
  for (bool lActive : {false, true, false}) {
    lScene.mSetting->setPeakRangeActive(lActive);
    EXPECT_EQ(rightClick(lScene), (std::vector<bool>{true, true, true, false, lActive})) << "active " << lActive;
  }
}

TEST(SpectrumViewZoomingTool, RightClickShowsTheMenuUnchanged) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  // The selection tool disabled the entry; the zooming tool keeps it so.
  EXPECT_EQ(rightClick(lScene), (std::vector<bool>{true, true, true, true, false}));
  lScene.mView->setActiveTool(new SpectrumViewZoomingTool(lScene.mView));
  lScene.mSetting->setPeakRangeActive(true);
  EXPECT_EQ(rightClick(lScene), (std::vector<bool>{true, true, true, true, false}));
}
