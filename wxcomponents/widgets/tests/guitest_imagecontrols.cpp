// Picture controls on the display: the picture rectangle per display mode,
// the hot-spot drag (ordered, clamped), region clicks and cursor, best sizes,
// and both resource handlers.
#include "wxcomponents/widgets/imagecontrols.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/xrc/xmlres.h>

#include <vector>

namespace {

// A bitmap of one colour with a blue frame of one pixel.
wxBitmap picture(int pWidth, int pHeight, const wxColour& pColour = *wxRED) {
  wxBitmap lBitmap(pWidth, pHeight, 24);
  wxMemoryDC lDc(lBitmap);
  lDc.SetBackground(wxBrush(pColour));
  lDc.Clear();
  lDc.SelectObject(wxNullBitmap);
  return lBitmap;
}

// What one paint of the panel draws, rendered off screen (the X screen of
// the test run may still show a frame destroyed a moment ago).
wxImage rendered(PicturePanelHotSpot* pPanel) {
  const wxSize lSize = pPanel->GetClientSize();
  wxBitmap lBitmap(lSize.x, lSize.y, 24);
  wxMemoryDC lDc(lBitmap);
  pPanel->render(lDc, lSize);
  lDc.SelectObject(wxNullBitmap);
  return lBitmap.ConvertToImage();
}

bool isRed(const wxColour& c) { return guitest::isNear(c, *wxRED, 40); }
bool isGreen(const wxColour& c) { return guitest::isNear(c, wxColour(0, 160, 0), 40); }

struct Shown {
  explicit Shown(const wxSize& pSize) : mFrame(pSize) {
    mPanel = new ImageScrolledPanel;
    mPanel->Create(mFrame.client(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    mFrame.client()->GetSizer()->Add(mPanel, 1, wxEXPAND);
  }
  PicturePanelHotSpot* picture() const { return mPanel->getPicturePanel(); }
  void repaint() {
    picture()->Refresh(false);
    picture()->Update();
    guitest::pump(200);
  }

  guitest::TestFrame mFrame;
  ImageScrolledPanel* mPanel;
};

}  // namespace

TEST(ImageControls, PictureRectanglePerDisplayMode) {
  const kvo::Vector2<unsigned int> lLarge(800u, 400u), lSmall(100u, 50u);
  struct Case {
    const char* mName;
    kvo::Vector2<unsigned int> mBitmap;
    int mMode;
    wxRect mExpected;
  } const lCases[] = {
      {"natural size, large, centred beyond the edges", lLarge, 0, wxRect(-200, -50, 800, 400)},
      {"natural size, small", lSmall, 0, wxRect(150, 125, 100, 50)},
      {"stretched", lSmall, 1, wxRect(0, 0, 400, 300)},
      {"shrunk to fit, large: proportions kept", lLarge, 2, wxRect(0, 50, 400, 200)},
      {"shrunk to fit, small: natural size", lSmall, 2, wxRect(150, 125, 100, 50)},
      {"unknown mode: natural size", lSmall, 7, wxRect(150, 125, 100, 50)},
      {"no bitmap", kvo::Vector2<unsigned int>(0u, 0u), 2, wxRect(200, 150, 0, 0)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(PicturePanelHotSpot::computeImageRect(wxSize(400, 300), c.mBitmap, c.mMode), c.mExpected);
  }
}

TEST(ImageControls, ShrunkPictureIsDrawnWholeAndCentredOverTheGradient) {
  Shown s(wxSize(404, 304));  // the picture panel gets 400 x 300 inside its 2-pixel border
  s.picture()->setDisplayMode(PicturePanelHotSpot::eShrunkToFit);
  s.mPanel->setBitmap(picture(4000, 2000));
  ASSERT_TRUE(s.mFrame.showAndWait());
  s.repaint();
  ASSERT_EQ(s.picture()->GetClientSize(), wxSize(400, 300));
  EXPECT_EQ(s.picture()->getImageRect(), wxRect(0, 50, 400, 200));
  const wxImage lShot = rendered(s.picture());
  EXPECT_EQ(guitest::boundingBox(lShot, isRed), wxRect(0, 50, 400, 200));
  // Gradient: white at the top, #8c8c8c toward the bottom.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, 200, 1), wxColour(255, 255, 255), 12));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, 200, 298), wxColour(0x8c, 0x8c, 0x8c), 12));
  // The transform maps the picture's corners onto the rectangle.
  const kvo::Vector2<float> lCorner = s.picture()->toImagePoint(wxPoint(400, 250));
  EXPECT_NEAR(lCorner.x, 4000.0f, 0.5f);
  EXPECT_NEAR(lCorner.y, 2000.0f, 0.5f);
}

TEST(ImageControls, HotSpotDragIsOrderedAndClampedToThePicture) {
  Shown s(wxSize(404, 304));
  s.picture()->setDisplayMode(PicturePanelHotSpot::eNaturalSize);
  s.mPanel->setBitmap(picture(200, 100, wxColour(0, 160, 0)));  // at (100, 100) .. (300, 200)
  ASSERT_TRUE(s.mFrame.showAndWait());
  s.repaint();
  ASSERT_EQ(s.picture()->getImageRect(), wxRect(100, 100, 200, 100));
  PicturePanelHotSpot* p = s.picture();
  // From the lower right to beyond the upper-left corner.
  guitest::sendMouse(p, wxEVT_LEFT_DOWN, wxPoint(250, 180), guitest::sLeftButtonHeld);
  EXPECT_TRUE(p->HasCapture());
  EXPECT_EQ(p->getHotSpot().mMin, kvo::Vector2<float>(150, 80));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(150, 80));
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(180, 150), guitest::sLeftButtonHeld);
  EXPECT_EQ(p->getHotSpot().mMin, kvo::Vector2<float>(80, 50));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(150, 80));
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(20, 40), guitest::sLeftButtonHeld);
  EXPECT_EQ(p->getHotSpot().mMin, kvo::Vector2<float>(0, 0));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(150, 80));
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(20, 40));
  EXPECT_FALSE(p->HasCapture());
  // A motion without a button after the release changes nothing.
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(390, 290));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(150, 80));
  // Beyond the lower-right corner: clamped to the width and height.
  guitest::sendMouse(p, wxEVT_LEFT_DOWN, wxPoint(110, 110), guitest::sLeftButtonHeld);
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(390, 290), guitest::sLeftButtonHeld);
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(390, 290));
  EXPECT_EQ(p->getHotSpot().mMin, kvo::Vector2<float>(10, 10));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(200, 100));
  p->setHotSpot(kvo::Box2<float>(20, 20, 120, 70));
  const wxImage lShot = rendered(p);
  // The red outline: picture (20, 20) .. (120, 70) is window (120, 120) .. (220, 170).
  const wxRect lOutline = guitest::boundingBox(lShot, isRed);
  EXPECT_NEAR(lOutline.x, 120, 1);
  EXPECT_NEAR(lOutline.y, 120, 1);
  EXPECT_NEAR(lOutline.GetRight(), 221, 1);
  EXPECT_NEAR(lOutline.GetBottom(), 171, 1);
  EXPECT_TRUE(isGreen(guitest::pixel(lShot, 170, 145)));  // inside the outline the picture shows
  guitest::saveScreenshot(lShot, "hotspot");
  // A click without motion: a zero-sized hot spot on the point.
  guitest::sendMouse(p, wxEVT_LEFT_DOWN, wxPoint(130, 140), guitest::sLeftButtonHeld);
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(130, 140));
  EXPECT_EQ(p->getHotSpot().mMin, kvo::Vector2<float>(30, 40));
  EXPECT_EQ(p->getHotSpot().mMax, kvo::Vector2<float>(30, 40));
  // Reset: nothing outlined, no regions.
  p->setRegions({kvo::Box2<float>(0, 0, 10, 10)});
  p->resetHotSpot();
  EXPECT_TRUE(p->getRegions().empty());
  EXPECT_EQ(guitest::countPixels(rendered(p), wxRect(0, 0, 400, 300), isRed), 0);
}

TEST(ImageControls, RegionClickSendsOneEventPerContainingRegionInIndexOrder) {
  Shown s(wxSize(404, 304));
  PicturePanelHotSpot* p = s.picture();
  p->setInteractionMode(PicturePanelHotSpot::eRegionMode);
  s.mPanel->setBitmap(picture(200, 100, wxColour(0, 160, 0)));
  p->setRegions({kvo::Box2<float>(10, 10, 60, 60), kvo::Box2<float>(120, 20, 190, 90),
                 kvo::Box2<float>(40, 40, 100, 90)});
  std::vector<int> lClicked;
  std::vector<wxObject*> lSources;
  // Command events travel up: the frame sees them.
  s.mFrame.frame()->Bind(wxEVT_PICTURE_REGION_CLICKED, [&](wxCommandEvent& e) {
    lClicked.push_back(e.GetInt());
    lSources.push_back(e.GetEventObject());
    EXPECT_EQ(e.GetId(), p->GetId());
  });
  ASSERT_TRUE(s.mFrame.showAndWait());
  s.repaint();
  // Picture (50, 50): in regions 0 and 2.
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(150, 150));
  EXPECT_EQ(lClicked, (std::vector<int>{0, 2}));
  EXPECT_EQ(lSources, (std::vector<wxObject*>{p, p}));
  lClicked.clear();
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(250, 150));  // picture (150, 50): region 1
  EXPECT_EQ(lClicked, (std::vector<int>{1}));
  lClicked.clear();
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(205, 105));  // picture (105, 5): none
  EXPECT_TRUE(lClicked.empty());
  // Cursor: the hand over a region, the default elsewhere.
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(150, 150));
  EXPECT_TRUE(p->GetCursor().IsOk());
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(205, 105));
  EXPECT_FALSE(p->GetCursor().IsOk());
  const wxImage lShot = rendered(p);
  EXPECT_GT(guitest::countPixels(lShot, wxRect(100, 100, 200, 100), isRed), 300);
  guitest::saveScreenshot(lShot, "regions");
  // The hot-spot mode clicks nothing.
  p->setInteractionMode(PicturePanelHotSpot::eHotSpotMode);
  guitest::sendMouse(p, wxEVT_LEFT_UP, wxPoint(150, 150));
  EXPECT_TRUE(lClicked.empty());
}

TEST(ImageControls, EmptyRegionListLeavesTheCursorUnchanged) {
  Shown s(wxSize(204, 104));
  PicturePanelHotSpot* p = s.picture();
  p->setInteractionMode(PicturePanelHotSpot::eRegionMode);
  ASSERT_TRUE(s.mFrame.showAndWait());
  p->SetCursor(wxCursor(wxCURSOR_CROSS));
  guitest::sendMouse(p, wxEVT_MOTION, wxPoint(50, 50));
  EXPECT_TRUE(p->GetCursor().IsOk());
}

TEST(ImageControls, BestSizes) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  wxPanel* lParent = new wxPanel(lFrame.client(), wxID_ANY, wxDefaultPosition, wxSize(300, 200));
  PicturePanelHotSpot* p = new PicturePanelHotSpot(lParent, wxID_ANY);
  ASSERT_TRUE(lFrame.showAndWait());
  struct Case {
    int mMode;
    bool mBitmap;
    wxSize mExpected;
  } const lCases[] = {
      {0, false, wxSize(25, 25)},  {0, true, wxSize(500, 80)}, {1, false, wxSize(300, 200)},
      {1, true, wxSize(300, 200)}, {2, false, wxSize(300, 200)}, {2, true, wxSize(300, 80)},
      {5, true, wxSize(25, 25)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mMode << (c.mBitmap ? " with bitmap" : ""));
    PicturePanelHotSpot* q = new PicturePanelHotSpot(lParent, wxID_ANY);
    q->setDisplayMode(c.mMode);
    if (c.mBitmap) {
      ImageScrolledPanel* lScrolled = new ImageScrolledPanel;
      lScrolled->Create(lParent, wxID_ANY, wxDefaultPosition, wxSize(300, 200), 0);
      lScrolled->getPicturePanel()->setDisplayMode(c.mMode);
      lScrolled->setBitmap(picture(500, 80));
      // Its parent is the scrolled panel of 300 x 200.
      EXPECT_EQ(lScrolled->getPicturePanel()->GetBestSize(), c.mExpected);
      lScrolled->Destroy();
    } else {
      EXPECT_EQ(q->GetBestSize(), c.mExpected);
    }
    q->Destroy();
  }
  p->Destroy();
}

TEST(ImageControls, ResourceHandlersCreateBothScrolledControls) {
  wxXmlResource::Get()->AddHandler(new kvoImageViewerXmlHandler);
  const char* const lXrc =
      "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"
      "<object class=\"wxPanel\" name=\"ID_TESTIMAGES\"><object class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>"
      "<object class=\"sizeritem\"><option>1</option><flag>wxEXPAND</flag>"
      "<object class=\"ImageScrolledPanel\" name=\"ID_TESTSCROLLED\"><size>200,120</size>"
      "<style>wxHSCROLL|wxVSCROLL</style><tooltip>machine</tooltip></object></object>"
      "<object class=\"sizeritem\"><option>1</option><flag>wxEXPAND</flag>"
      "<object class=\"kvoImageViewer\" name=\"ID_TESTVIEWER\"><size>200,120</size><enabled>0</enabled></object>"
      "</object></object></object></resource>";
  const wxString lPath = wxFileName::CreateTempFileName("imagecontrols") + ".xrc";
  {
    wxFile lFile(lPath, wxFile::write);
    ASSERT_TRUE(lFile.Write(lXrc));
  }
  ASSERT_TRUE(wxXmlResource::Get()->Load(lPath));
  guitest::TestFrame lFrame(wxSize(400, 300));
  wxPanel* lPanel = wxXmlResource::Get()->LoadPanel(lFrame.client(), "ID_TESTIMAGES");
  ASSERT_NE(lPanel, nullptr);
  auto* lScrolled = dynamic_cast<ImageScrolledPanel*>(lPanel->FindWindow(XRCID("ID_TESTSCROLLED")));
  ASSERT_NE(lScrolled, nullptr);
  EXPECT_EQ(lScrolled->GetName(), "panel");
  ASSERT_NE(lScrolled->getPicturePanel(), nullptr);
  EXPECT_EQ(lScrolled->getPicturePanel()->getInteractionMode(), PicturePanelHotSpot::eHotSpotMode);
  EXPECT_EQ(lScrolled->GetToolTipText(), "machine");
  EXPECT_TRUE(lScrolled->HasFlag(wxHSCROLL));
  auto* lViewer = dynamic_cast<kvoImageViewer*>(lPanel->FindWindow(XRCID("ID_TESTVIEWER")));
  ASSERT_NE(lViewer, nullptr);
  EXPECT_FALSE(lViewer->IsEnabled());  // the node's window properties are applied
  EXPECT_TRUE(lViewer->HasFlag(wxHSCROLL) && lViewer->HasFlag(wxVSCROLL));  // added when the style names neither
  wxXmlResource::Get()->Unload(lPath);
  wxRemoveFile(lPath);
}

TEST(ImageControls, ImageViewerPaintsItsBitmapAtTheTopLeft) {
  guitest::TestFrame lFrame(wxSize(200, 150));
  kvoImageViewer* lViewer = new kvoImageViewer;
  lViewer->setInitialBitmap(picture(50, 30, wxColour(0, 160, 0)));
  lViewer->Create(lFrame.client(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  lFrame.client()->GetSizer()->Add(lViewer, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  guitest::pump(50);
  wxBitmap lBitmap(200, 150, 24);
  {
    wxMemoryDC lDc(lBitmap);
    lDc.SetBackground(*wxWHITE_BRUSH);
    lDc.Clear();
    lViewer->render(lDc);
  }
  const wxImage lShot = lBitmap.ConvertToImage();
  guitest::saveScreenshot(lShot, "viewer");
  EXPECT_EQ(guitest::boundingBox(lShot, isGreen), wxRect(0, 0, 50, 30));
}
