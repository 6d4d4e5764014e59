// The analyzer on the demo devices of scripts/run: the frame as a newcomer
// first sees it (logo centred in the empty notebook, the tool bars, every
// demo device listed, "Ready"), with no dialog at start-up.
#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guiharness.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/devices/devicespane.h"
#include "wxcomponents/devices/devicetree.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/statusbr.h>

namespace {

AnalyzerFrame* frame() { return wxGetApp().getFrame(); }

wxString treeText() {
  DeviceTreeModel* lModel = frame()->getDeviceTree()->getModel();
  wxString lAll;
  std::function<void(const wxDataViewItem&)> lWalk = [&](const wxDataViewItem& rItem) {
    wxDataViewItemArray lChildren;
    lModel->GetChildren(rItem, lChildren);
    for (const wxDataViewItem& rChild : lChildren) {
      lAll += lModel->GetItemText(rChild) + "\n";
      lWalk(rChild);
    }
  };
  lWalk(wxDataViewItem(nullptr));
  return lAll;
}

TEST(DemoStart, EveryDemoDeviceListedAndNewAnalysisEnabled) {
  ASSERT_NE(frame(), nullptr);
  const auto lDevices = ApplicationProject::getInstance()->getSensorDevices();
  ASSERT_TRUE(lDevices);
  EXPECT_EQ(lDevices->size(), 3u);
  const wxString lTree = treeText();
  for (const char* lSerial : {"DEMO0001", "DEMO0002", "DEMO0003"}) {
    EXPECT_NE(lTree.Find(lSerial), wxNOT_FOUND) << lSerial << " in\n" << lTree;
  }
  wxUpdateUIEvent lEvent(6200);
  frame()->GetEventHandler()->ProcessEvent(lEvent);
  EXPECT_TRUE(lEvent.GetSetEnabled() && lEvent.GetEnabled());
  EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(0), "Ready");
}

// The longest demo row (the network device's, bold when selected) whole in
// the devices pane at the frame's first size.
TEST(DemoStart, TheDevicesPaneFitsTheDemoDevicesNames) {
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::pump(200);
  DeviceTree* lTree = frame()->getDeviceTree();
  lTree->Expand(lTree->getModel()->mRootItem);
  guitest::pump(100);
  EXPECT_GE(lTree->GetParent()->GetSize().x, kvo::devicesPaneWidth(frame()) - 4);
  EXPECT_LE(lTree->GetColumn(0)->GetWidth(), lTree->GetClientSize().x);
  ASSERT_TRUE(guitest::saveScreenshot(frame(), "devices_pane"));
}

TEST(DemoStart, LogoCentredInTheEmptyNotebook) {
  frame()->SetSize(wxRect(0, 0, 1100, 750));
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::pump(300);
  frame()->Refresh();
  frame()->Update();
  guitest::pump(300);
  ASSERT_TRUE(guitest::saveScreenshot(frame(), "demo_frame"));
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  const wxImage lImage = guitest::grabWindow(lNotebook);
  ASSERT_TRUE(lImage.IsOk());
  // The logo's bar is drawn in #a02020 on white.
  const wxRect lLogo = guitest::boundingBox(lImage, [](const wxColour& rColour) {
    return guitest::isNear(rColour, wxColour(0xa0, 0x20, 0x20), 30);
  });
  ASSERT_FALSE(lLogo.IsEmpty());
  const wxPoint lCentre(lLogo.x + lLogo.width / 2, lLogo.y + lLogo.height / 2);
  EXPECT_NEAR(lCentre.x, lImage.GetWidth() / 2, 3);
  EXPECT_NEAR(lCentre.y, lImage.GetHeight() / 2, 3);
  // Still centred after a resize.
  frame()->SetSize(wxRect(0, 0, 900, 650));
  guitest::pump(400);
  frame()->Refresh();
  frame()->Update();
  guitest::pump(300);
  const wxImage lSmaller = guitest::grabWindow(lNotebook);
  const wxRect lMoved = guitest::boundingBox(lSmaller, [](const wxColour& rColour) {
    return guitest::isNear(rColour, wxColour(0xa0, 0x20, 0x20), 30);
  });
  ASSERT_FALSE(lMoved.IsEmpty());
  EXPECT_NEAR(lMoved.x + lMoved.width / 2, lSmaller.GetWidth() / 2, 3);
  EXPECT_NEAR(lMoved.y + lMoved.height / 2, lSmaller.GetHeight() / 2, 3);
}

TEST(DemoStart, LogoPositionRoundsTowardZeroAndOverhangsEvenly) {
  EXPECT_EQ(AnalyzerAuiDockArt::logoPosition(wxRect(10, 20, 101, 51), wxSize(20, 10)), wxPoint(50, 40));
  EXPECT_EQ(AnalyzerAuiDockArt::logoPosition(wxRect(0, 0, 100, 20), wxSize(120, 36)), wxPoint(-10, -8));
}

}  // namespace
