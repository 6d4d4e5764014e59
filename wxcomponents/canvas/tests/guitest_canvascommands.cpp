// The picture commands of the view canvases through the dialog seam: only
// the file dialog's answer saves (a cancelled dialog with a typed name
// writes nothing), a name without extension gets the filter's (asking
// before it replaces a file), and the page set-up and print dialogs are
// parented to the frame, never to the canvas.
#include "support_testcanvas.h"

#include "wxcomponents/canvas/canvascommands.h"
#include "wxcomponents/widgets/printsettings.h"

#include "filterdialogs.h"
#include "guiharness.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string contents(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

void write(const std::string& pPath, const std::string& pText) {
  std::ofstream(pPath, std::ios::binary | std::ios::trunc) << pText;
}

wxImage redImage() {
  wxImage lImage(40, 30);
  lImage.SetRGB(wxRect(0, 0, 40, 30), 255, 0, 0);
  return lImage;
}

TEST(SaveCanvasImage, OnlyTheDialogsAnswerSavesAndBareNamesGetTheFiltersExtension) {
  const std::string lDir = wxFileName::GetTempDir().ToStdString() + "/";
  struct Case {
    const char* mTyped;      // the dialog's path
    int mAnswer;             // the dialog's answer
    int mFilter;             // the chosen filter
    const char* mExisting;   // a file there before, "" none
    int mReplace;            // the answer to the replace question, 0 none asked
    const char* mWritten;    // the file that must hold the image, "" none
    const char* mMagic;
  };
  const Case lCases[] = {
      // Cancel with a typed name, over an existing file: nothing at all.
      {"canvas_cmd_keep.png", wxID_CANCEL, 0, "canvas_cmd_keep.png", 0, "", ""},
      {"canvas_cmd_typed", wxID_CANCEL, 0, "", 0, "", ""},
      {"canvas_cmd_shot", wxID_OK, 0, "", 0, "canvas_cmd_shot.png", "\x89PNG"},
      {"canvas_cmd_shot_b", wxID_OK, 1, "", 0, "canvas_cmd_shot_b.bmp", "BM"},
      {"canvas_cmd_shot_j", wxID_OK, 2, "", 0, "canvas_cmd_shot_j.jpg", "\xFF\xD8\xFF"},
      {"canvas_cmd_shot_t", wxID_OK, 3, "", 0, "canvas_cmd_shot_t.tiff", "II"},
      // A name with an extension is kept as typed, whatever the filter.
      {"canvas_cmd_as.img", wxID_OK, 0, "", 0, "canvas_cmd_as.img", "\x89PNG"},
      // The extended name exists: asked; No keeps it, Yes replaces it.
      {"canvas_cmd_old", wxID_OK, 0, "canvas_cmd_old.png", wxNO, "", ""},
      {"canvas_cmd_old", wxID_OK, 0, "canvas_cmd_old.png", wxYES, "canvas_cmd_old.png", "\x89PNG"},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::Message() << rCase.mTyped << " answer " << rCase.mAnswer << " filter " << rCase.mFilter
                                    << " replace " << rCase.mReplace);
    const std::string lTyped = lDir + rCase.mTyped;
    for (const char* lExt : {"", ".png", ".bmp", ".jpg", ".tiff"}) std::remove((lTyped + lExt).c_str());
    const std::string lExisting = *rCase.mExisting ? lDir + rCase.mExisting : std::string();
    if (!lExisting.empty()) write(lExisting, "old contents");
    guitest::FilterDialogs lDialogs;
    lDialogs.mFilterIndex = rCase.mFilter;
    lDialogs.answerFileDialog(rCase.mAnswer, wxString(lTyped).ToStdWstring());
    if (rCase.mReplace) lDialogs.answerMessageBox(rCase.mReplace);
    if (*rCase.mWritten) lDialogs.answerMessageBox(wxOK);
    kvo::saveCanvasImage(redImage());
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    std::size_t lBox = 0;
    if (rCase.mReplace) {
      ASSERT_GT(lBoxes.size(), lBox);
      EXPECT_EQ(lBoxes[lBox].mText, wxString::Format("The file '%s' already exists. Do you want to replace it?",
                                                     wxString(lExisting)));
      EXPECT_EQ(lBoxes[lBox].mStyle, wxYES_NO | wxICON_WARNING);
      ++lBox;
    }
    if (*rCase.mWritten) {
      const std::string lWritten = lDir + rCase.mWritten;
      EXPECT_EQ(contents(lWritten).compare(0, std::strlen(rCase.mMagic), rCase.mMagic), 0) << lWritten;
      ASSERT_GT(lBoxes.size(), lBox);
      EXPECT_EQ(lBoxes[lBox].mText, "Successfully saved the image to " + lWritten);
      ++lBox;
      if (lWritten != lTyped) {
        EXPECT_FALSE(wxFileName::FileExists(lTyped)) << "the bare name stays unwritten";
      }
    } else {
      if (!lExisting.empty()) {
        EXPECT_EQ(contents(lExisting), "old contents");
      }
      if (lExisting != lTyped) {
        EXPECT_FALSE(wxFileName::FileExists(lTyped));
      }
    }
    EXPECT_EQ(lBoxes.size(), lBox);
  }
}

// Records the parents the page set-up and print dialogs get.
class ParentRecorder : public guitest::ScriptedDialogs {
 public:
  bool pageSetupDialog(wxWindow* pParent, wxPageSetupDialogData& rData) override {
    mPageSetupParent = pParent;
    return guitest::ScriptedDialogs::pageSetupDialog(pParent, rData);
  }
  bool print(wxWindow* pParent, wxPrintDialogData& rData, wxPrintout* pPrintout, bool pPrompt,
             wxPrinterError& rError) override {
    mPrintParent = pParent;
    return guitest::ScriptedDialogs::print(pParent, rData, pPrintout, pPrompt, rError);
  }
  wxWindow* mPageSetupParent = nullptr;
  wxWindow* mPrintParent = nullptr;
};

TEST(CanvasPrinting, DialogsAreParentedToTheFrame) {
  kvo::PrintSettings::init();
  guitest::TestFrame lFrame(wxSize(300, 200));
  auto* lCanvas = new canvastest::TestCanvas(lFrame.client(), wxSize(300, 200));
  ParentRecorder lDialogs;
  lDialogs.answerPageSetupDialog(true);
  lDialogs.answerPrint(false, wxPRINTER_CANCELLED);
  ASSERT_TRUE(kvo::setUpCanvasPage(lCanvas));
  kvo::printCanvas(lCanvas, "Oscilloscope");
  EXPECT_EQ(lDialogs.mPageSetupParent, lFrame.frame());
  EXPECT_EQ(lDialogs.mPrintParent, lFrame.frame());
}

}  // namespace
