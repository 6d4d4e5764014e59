// The GUI test harness itself: a shown frame of the asked size, grabs from
// the X screen, pixel probes, synthetic events through the handler chain,
// the layout check, screenshots and the scripted dialog seam.
#include "guiharness.h"
#include "guistartup.h"
#include "scripteddialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// Tests the helpers that the other GUI tests rely on, each against a small window or dialog script
// whose right answer is known beforehand. The frame cases paint or bind something on the client
// panel, send it through the harness and compare pixels, call order or control classes. The dialog
// cases install a ScriptedDialogs, which stands behind kvo::userDialogs() for as long as the
// object lives. Answers are queued before the call that uses them, and one left over is reported
// when the object goes.
TEST(GuiHarness, FrameOfFixedClientSizeIsShownAndGrabbedUpright) {
  guitest::TestFrame lFrame(wxSize(320, 200));
  auto* lPanel = lFrame.client();
  // wxAutoBufferedPaintDC requires this background style; it also keeps the system from erasing
  // the panel before the paint handler runs.
  lPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
  lPanel->Bind(wxEVT_PAINT, [lPanel](wxPaintEvent&) {
    wxAutoBufferedPaintDC lDc(lPanel);
    lDc.SetBackground(*wxBLUE_BRUSH);
    lDc.Clear();
    lDc.SetBrush(*wxRED_BRUSH);
    lDc.SetPen(*wxTRANSPARENT_PEN);
    lDc.DrawRectangle(0, 0, 40, 20);  // top-left marks the upright grab
  });
  ASSERT_TRUE(lFrame.showAndWait());
  EXPECT_EQ(lPanel->GetClientSize(), wxSize(320, 200));
  const wxImage lShot = guitest::grabWindow(lPanel);
  ASSERT_TRUE(lShot.IsOk());
  EXPECT_EQ(lShot.GetSize(), wxSize(320, 200));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, 5, 5), *wxRED));
  // Red fills rows 0 to 19 on the left. In a grab turned upside down it would lie in rows 180 to
  // 199, so row 190 would be red instead of blue.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, 5, 190), *wxBLUE));
  EXPECT_EQ(guitest::countColour(lShot, wxRect(0, 0, 320, 200), *wxRED), 40 * 20);
  EXPECT_EQ(guitest::boundingBox(lShot, [](const wxColour& pColour) { return guitest::isNear(pColour, *wxRED); }),
            wxRect(0, 0, 40, 20));
  ASSERT_TRUE(guitest::saveScreenshot(lShot, "frame"));
  EXPECT_TRUE(wxFileName::FileExists(wxString(KVO_SCREENSHOT_DIR) + "/guitest_harness_frame.png"));
}

TEST(GuiHarness, SyntheticEventsReachPushedHandlersFirst) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  std::vector<std::string> lOrder;
  lFrame.client()->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& rEvent) {
    lOrder.push_back("window " + std::to_string(rEvent.GetX()));
  });
  wxEvtHandler lPushed;
  lPushed.Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& rEvent) {
    lOrder.push_back("pushed");
    // Without Skip the event would end here, and the window's own handler would not add its entry
    // to lOrder.
    rEvent.Skip();
  });
  lFrame.client()->PushEventHandler(&lPushed);
  EXPECT_TRUE(guitest::sendMouse(lFrame.client(), wxEVT_LEFT_DOWN, wxPoint(17, 3)));
  // lPushed is a local that is destroyed before lFrame, so it has to leave the handler chain
  // first.
  lFrame.client()->RemoveEventHandler(&lPushed);
  EXPECT_EQ(lOrder, (std::vector<std::string>{"pushed", "window 17"}));
}

TEST(GuiHarness, LayoutCheckNamesMissingAndWrongControls) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  // The id is derived from the resource name, because holdsControls looks its controls up by name.
  new wxButton(lFrame.client(), wxXmlResource::GetXRCID("ID_HARNESS_BUTTON"), "OK");
  EXPECT_TRUE(guitest::holdsControls(lFrame.client(), {{"ID_HARNESS_BUTTON", CLASSINFO(wxButton)}}));
  EXPECT_FALSE(guitest::holdsControls(lFrame.client(), {{"ID_HARNESS_BUTTON", CLASSINFO(wxTextCtrl)}}));
  EXPECT_FALSE(guitest::holdsControls(lFrame.client(), {{"ID_HARNESS_MISSING", CLASSINFO(wxButton)}}));
}

TEST(ScriptedDialogs, AnswersFromTheScriptAndRecordsEachCall) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxYES);
  lDialogs.answerFileDialog(wxID_OK, L"/tmp/a.csv");
  EXPECT_EQ(kvo::userDialogs().messageBox("Overwrite?", "Warning", wxYES_NO, nullptr), wxYES);
  std::wstring lPath;
  boost::shared_ptr<wxFileDialog> lDialog;
  kvo::FileDialogRequest lRequest;
  lRequest.mMessage = L"Export";
  EXPECT_EQ(kvo::userDialogs().fileDialog(lRequest, lPath, lDialog), wxID_OK);
  EXPECT_EQ(lPath, L"/tmp/a.csv");
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Warning");
  EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::FileDialog)[0].mText, "Export");
}

TEST(ScriptedDialogs, UnscriptedCallFailsAtOnceWithoutBlocking) {
  guitest::ScriptedDialogs lDialogs;
  int lAnswer = 0;
  // The macro absorbs the expected failure and itself fails unless exactly one is reported with
  // this text. The answer is checked afterwards to show that the call still returned a value.
  EXPECT_NONFATAL_FAILURE(lAnswer = kvo::userDialogs().messageBox("Sure?", "Question", wxYES_NO, nullptr),
                          "unscripted message box");
  EXPECT_EQ(lAnswer, wxCANCEL);
}

TEST(ScriptedDialogs, UnusedAnswerFailsAndTheFrameworkSeamComesBack) {
  kvo::IUserDialogs* lDefault = &kvo::userDialogs();
  // The inner braces end the life of lDialogs inside the macro, so the failure reported on its
  // destruction is caught here and not charged to the test.
  EXPECT_NONFATAL_FAILURE(
      {
        guitest::ScriptedDialogs lDialogs;
        lDialogs.answerOpenFile();
      },
      "never asked");
  EXPECT_EQ(&kvo::userDialogs(), lDefault);
}

}  // namespace
