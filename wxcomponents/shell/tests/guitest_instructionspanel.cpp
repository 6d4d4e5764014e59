// The balancing instructions panel: diagram placement at two aspect ratios,
// the pictogram on the selected point, the legend boxes and titles by pixel
// probes of off-screen renders, the value texts, and the resource handler.
#include "wxcomponents/shell/quenwickinstructionspanel.h"

#include "guiharness.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/xrc/xmlres.h>

namespace {

const wxColour sCanvas(12, 34, 56);

wxImage rendered(QuenwickInstructionsPanel& rPanel, const wxSize& pSize) {
  wxBitmap lBitmap(pSize.x, pSize.y, 24);
  {
    wxMemoryDC lDc(lBitmap);
    lDc.SetBackground(wxBrush(sCanvas));  // the panel paints everything itself
    lDc.Clear();
    rPanel.render(lDc, pSize);
  }
  return lBitmap.ConvertToImage();
}

bool isBlack(const wxColour& c) { return c.Red() < 60 && c.Green() < 60 && c.Blue() < 60; }
// A one-pixel line on a pixel boundary is drawn anti-aliased over two pixels.
bool isDark(const wxColour& c) { return c.Red() < 170 && c.Green() < 170 && c.Blue() < 170; }
bool isWhite(const wxColour& c) { return guitest::isNear(c, *wxWHITE, 10); }

boost::shared_ptr<TrimwellPanelModel> model() {
  auto lModel = boost::make_shared<TrimwellPanelModel>();
  lModel->mOverallEnabled = true;
  lModel->mOverallVelocity = 2.5f;
  lModel->mOverallDisplacement = -1.0f;
  lModel->mOrders[0] = OrderReading{25.0f, true, 1.0f, 10.0f, kvo::LimitUnitType::sVelocity};
  lModel->mOrders[1] = OrderReading{5.0f, true, 5.0f, 10.0f, kvo::LimitUnitType::sAcceleration};
  return lModel;
}

}  // namespace

TEST(InstructionsPanel, ValueTexts) {
  struct Case {
    const char* mName;
    OrderReading mReading;
    bool mShown;
    float mMicrometres;
  } const lCases[] = {
      {"velocity 10 mm/s at 25 Hz", {25, true, 1, 10, kvo::LimitUnitType::sVelocity}, true, 63.662f},
      {"acceleration 10 m/s2 at 25 Hz", {5, true, 5, 10, kvo::LimitUnitType::sAcceleration}, true, 405.285f},
      {"displacement as it is", {1, true, 1, 12.5f, kvo::LimitUnitType::sDisplacement}, true, 12.5f},
      {"value -1", {25, true, 1, -1, kvo::LimitUnitType::sVelocity}, false, 0},
      {"flag off", {25, false, 1, 10, kvo::LimitUnitType::sVelocity}, false, 0},
      {"unknown unit", {25, true, 1, 10, kvo::LimitUnitType()}, false, 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    float d = 0;
    ASSERT_EQ(kvo::orderDisplacement(c.mReading, d), c.mShown);
    if (c.mShown) {
      EXPECT_NEAR(d, c.mMicrometres, 0.001f);
    }
  }
  EXPECT_EQ(kvo::legendValueText(true, 2.5f, L"mm/s"), L"2.500mm/s");
  EXPECT_EQ(kvo::legendValueText(false, 2.5f, L"mm/s"), L"not enabled");
}

TEST(InstructionsPanel, DiagramKeepsItsProportionsAndTheLegendStaysAtTheCorner) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lPanel = new QuenwickInstructionsPanel;
  ASSERT_TRUE(lPanel->Create(lFrame.client(), wxID_ANY));
  lPanel->setPanelModel(model());
  struct Case {
    wxSize mSize;
    double mScale;
    wxPoint mCentre;
  } const lCases[] = {{wxSize(800, 500), 1.0, wxPoint(400, 250)}, {wxSize(1000, 500), 1.0, wxPoint(500, 250)},
                      {wxSize(400, 500), 0.5, wxPoint(200, 250)}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.mSize.x << "x" << c.mSize.y);
    const wxImage lImage = rendered(*lPanel, c.mSize);
    auto at = [&](double x, double y) {
      return guitest::pixel(lImage, static_cast<int>(c.mCentre.x + x * c.mScale),
                            static_cast<int>(c.mCentre.y + y * c.mScale));
    };
    EXPECT_EQ(guitest::countColour(lImage, wxRect(wxPoint(0, 0), c.mSize), sCanvas, 0), 0);  // all painted
    // The base's top edge at y = 80 is a black line across; above and below it white.
    EXPECT_TRUE(isDark(at(-200, 80)) || isDark(at(-200, 79.5))) << at(-200, 80).GetAsString();
    EXPECT_TRUE(isWhite(at(-200, 70)));
    // Point box 2 (0, -15) .. (50, 15): its left edge black, inside white.
    if (c.mScale == 1.0) {
      EXPECT_TRUE(isDark(at(0, -10)) || isDark(at(-1, -10)));
    }
    EXPECT_TRUE(isWhite(at(8, -10)));
    // Legend box: grey at the window's corner whatever the size.
    EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 175, 95), wxColour(191, 191, 191), 12))
        << guitest::pixel(lImage, 175, 95).GetAsString();
    guitest::saveScreenshot(lImage, "panel_" + std::to_string(c.mSize.x) + "x" + std::to_string(c.mSize.y));
  }
  // A window twice as wide as high: the design box fills the height, centred.
  const wxImage lWide = rendered(*lPanel, wxSize(1000, 500));
  EXPECT_TRUE(isWhite(guitest::pixel(lWide, 5, 380)));  // left of the base's end at x = -490 (pixel 10)
  EXPECT_TRUE(isDark(guitest::pixel(lWide, 9, 380)) || isDark(guitest::pixel(lWide, 10, 380)));
  EXPECT_TRUE(isWhite(guitest::pixel(lWide, 20, 380)));
}

TEST(InstructionsPanel, PictogramOnTheSelectedPointAndItsNumberBelow) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lPanel = new QuenwickInstructionsPanel;
  ASSERT_TRUE(lPanel->Create(lFrame.client(), wxID_ANY));
  lPanel->setPanelModel(model());
  const wxSize lSize(800, 500);  // one pixel per design unit, origin at (400, 250)
  const wxRect lBody(400 + 110, 250 + 110, 6, 10);  // inside the body, left of the point's number
  for (int lPoint : {0, 6, -1}) {
    lPanel->setSelectedPoint(lPoint);
    const wxImage lImage = rendered(*lPanel, lSize);
    EXPECT_EQ(guitest::countPixels(lImage, lBody, isBlack), 0) << lPoint;  // the white box of point 3
  }
  lPanel->setSelectedPoint(3);
  const wxImage lImage = rendered(*lPanel, lSize);
  EXPECT_EQ(guitest::countPixels(lImage, lBody, isBlack), lBody.width * lBody.height);
  // The light: aquamarine at P + (13, 0).
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 400 + 138, 250 + 115), wxColour(127, 255, 212), 30));
  // The axis symbol's white square around O = P + (55, 45).
  EXPECT_TRUE(isWhite(guitest::pixel(lImage, 400 + 125 + 55 + 25, 250 + 115 + 45 + 25)));
  // The number "3" now at (125, 150): dark pixels there, none left in its box centre.
  EXPECT_GT(guitest::countPixels(lImage, wxRect(400 + 118, 250 + 141, 14, 18), isBlack), 5);
  guitest::saveScreenshot(lImage, "pictogram");
}

TEST(InstructionsPanel, LegendTitlesAreReadableAndTheColourWordsColoured) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lPanel = new QuenwickInstructionsPanel;
  ASSERT_TRUE(lPanel->Create(lFrame.client(), wxID_ANY));
  auto lModel = boost::make_shared<TrimwellPanelModel>();
  lModel->mOrders.resize(1);  // fewer than two readings: "not enabled", no fault
  lPanel->setPanelModel(lModel);
  const wxImage lImage = rendered(*lPanel, wxSize(600, 400));
  // First title centred on (88, 18): a black rectangle with white text in it.
  const wxRect lTitle(40, 10, 96, 16);
  EXPECT_GT(guitest::countPixels(lImage, lTitle, isBlack), 200);
  EXPECT_GT(guitest::countPixels(lImage, lTitle, isWhite), 20);
  // Second title from (30, 132).
  const wxRect lSecond(30, 124, 120, 16);
  EXPECT_GT(guitest::countPixels(lImage, lSecond, isBlack), 200);
  EXPECT_GT(guitest::countPixels(lImage, lSecond, isWhite), 20);
  // "Yellow" and "Red" in their colours.
  EXPECT_GT(guitest::countColour(lImage, wxRect(30, 172, 50, 16), wxColour(255, 255, 0), 60), 10);
  EXPECT_GT(guitest::countColour(lImage, wxRect(30, 188, 40, 16), wxColour(255, 0, 0), 60), 10);
  // The row "Overall Vel: not enabled" lies inside its grey box: grey just
  // left and right of its glyphs.
  const wxImage lRow = lImage.GetSubImage(wxRect(0, 28, 300, 12));
  const wxRect lGlyphs = guitest::boundingBox(lRow, isBlack);
  ASSERT_GT(lGlyphs.width, 100);
  const wxColour lGrey(191, 191, 191);
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lRow, lGlyphs.GetLeft() - 2, 6), lGrey, 12)) << lGlyphs.GetLeft();
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lRow, lGlyphs.GetRight() + 2, 6), lGrey, 12)) << lGlyphs.GetRight();
  guitest::saveScreenshot(lImage, "legend");
}

TEST(InstructionsPanel, ResourceHandlerMakesThePanelAndAZeroSizeDrawsNothing) {
  const char* const lXrc =
      "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"
      "<object class=\"wxPanel\" name=\"ID_TESTINSTRUCTIONS\"><object class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>"
      "<object class=\"sizeritem\"><option>1</option><flag>wxEXPAND</flag>"
      "<object class=\"QuenwickInstructionsPanel\" name=\"ID_TESTQUENWICK\"><size>400,250</size>"
      "<enabled>0</enabled></object></object></object></object></resource>";
  const wxString lPath = wxFileName::CreateTempFileName("instructions") + ".xrc";
  {
    wxFile lFile(lPath, wxFile::write);
    ASSERT_TRUE(lFile.Write(lXrc));
  }
  ASSERT_TRUE(wxXmlResource::Get()->Load(lPath));
  guitest::TestFrame lFrame(wxSize(400, 250));
  wxPanel* lPanel = wxXmlResource::Get()->LoadPanel(lFrame.client(), "ID_TESTINSTRUCTIONS");
  ASSERT_NE(lPanel, nullptr);
  auto* lInstructions = dynamic_cast<QuenwickInstructionsPanel*>(lPanel->FindWindow(XRCID("ID_TESTQUENWICK")));
  ASSERT_NE(lInstructions, nullptr);
  EXPECT_EQ(lInstructions->GetName(), "panel");
  EXPECT_FALSE(lInstructions->IsEnabled());
  EXPECT_TRUE(lInstructions->HasFlag(wxFULL_REPAINT_ON_RESIZE));
  EXPECT_EQ(lInstructions->GetBackgroundStyle(), wxBG_STYLE_PAINT);
  EXPECT_EQ(lInstructions->getSelectedPoint(), -1);
  wxXmlResource::Get()->Unload(lPath);
  wxRemoveFile(lPath);
  // A zero-sized window draws nothing.
  wxBitmap lBitmap(10, 10, 24);
  wxMemoryDC lDc(lBitmap);
  lDc.SetBackground(*wxRED_BRUSH);
  lDc.Clear();
  lInstructions->render(lDc, wxSize(0, 10));
  lDc.SelectObject(wxNullBitmap);
  EXPECT_EQ(guitest::countColour(lBitmap.ConvertToImage(), wxRect(0, 0, 10, 10), *wxRED, 0), 100);
}
