// The running analyzer after its start-up: the frame, its panes and menus,
// the devices found, the editor page and the menu state.
#include "appfixture.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guiharness.h"
#include "wxcomponents/project/applicationproject.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>

namespace {

AnalyzerFrame* frame() { return wxGetApp().getFrame(); }

TEST(AnalyzerStart, FrameTitleSizeAndTopWindow) {
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->GetTitle(), "QMAnalyzer - www.corvane.example");
  EXPECT_EQ(wxTheApp->GetTopWindow(), frame());
  EXPECT_EQ(frame()->GetMinSize(), wxSize(500, 300));
  EXPECT_TRUE(frame()->IsShown());
  EXPECT_EQ(ApplicationProject::getInstance()->mFrame, frame());
}

}  // namespace
