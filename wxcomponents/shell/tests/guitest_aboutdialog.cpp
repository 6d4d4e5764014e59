// The about box made from the resource file: version line, images, every
// way out ending with OK.
#include "wxcomponents/shell/aboutdialog.h"

#include "guiharness.h"

#include "rizazureva/foundation/iapplication.h"

#include <gtest/gtest.h>

TEST(AboutDialog, ShowsTheVersionLineAndTheResourceLayout) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  AboutDialog lAbout(lFrame.frame(), 4711, "Other caption", wxPoint(500, 500), wxSize(10, 10), wxRESIZE_BORDER);
  EXPECT_EQ(lAbout.GetTitle(), "About");  // the resource's title, not the caption given
  EXPECT_FALSE(lAbout.HasFlag(wxRESIZE_BORDER));
  ASSERT_NE(lAbout.getVersionText(), nullptr);
  const IApplication* lApplication = IApplication::get();
  ASSERT_NE(lApplication, nullptr);
  EXPECT_EQ(lAbout.getVersionText()->GetLabel(), "Version " + wxString(lApplication->getApplicationName()) + " " +
                                                    wxString(lApplication->getVersionString()));
  // Only the about text carries the stock id of the static texts.
  int lStockIds = 0;
  for (wxWindow* lChild : lAbout.GetChildren())
    if (lChild->GetId() == wxID_STATIC) ++lStockIds;
  EXPECT_EQ(lStockIds, 1);
  ASSERT_NE(lAbout.getProductBitmap(), nullptr);
  EXPECT_TRUE(lAbout.getProductBitmap()->GetBitmap().IsOk());
  EXPECT_EQ(lAbout.getProductBitmap()->GetSize(), wxSize(160, 120));
  EXPECT_TRUE(lAbout.getLogoBitmap()->GetBitmap().IsOk());
  EXPECT_EQ(lAbout.GetAffirmativeId(), lAbout.getOkButton()->GetId());
  EXPECT_EQ(lAbout.GetEscapeId(), lAbout.getOkButton()->GetId());
  lAbout.Show();
  ASSERT_TRUE(guitest::showAndWait(&lAbout));
  guitest::pump(100);
  guitest::saveScreenshot(&lAbout, "about");
  lAbout.Hide();
}

TEST(AboutDialog, EveryWayOutEndsWithOK) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  AboutDialog lAbout(lFrame.frame());
  EXPECT_EQ(guitest::runModal(lAbout, [&] { lAbout.Close(); }), wxID_OK);
  EXPECT_EQ(guitest::runModal(lAbout, [&] { guitest::sendClick(lAbout.getOkButton()); }), wxID_OK);
  // Escape goes to the escape id, which is the OK button's.
  EXPECT_EQ(guitest::runModal(lAbout,
                              [&] {
                                wxKeyEvent lEscape(wxEVT_CHAR_HOOK);
                                lEscape.m_keyCode = WXK_ESCAPE;
                                lEscape.SetEventObject(&lAbout);
                                lAbout.GetEventHandler()->ProcessEvent(lEscape);
                              }),
            wxID_OK);
}

