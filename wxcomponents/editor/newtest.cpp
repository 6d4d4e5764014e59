/*
 * Loads the test page's layout, looks up its controls and offers the editor operations that empty,
 * fill and check them. The lookups in CreateControls() come first; until then every pointer is
 * null, and the other methods test for that. clear() keeps the placeholder bitmap it puts in the
 * viewers, and showsNoDetailImage() later compares the detail viewer with it. No record is read or
 * written here.
 */
#include "wxcomponents/editor/newtest.h"

#include "wxcomponents/modelsdb/qmeditortuples.h"
#include "wxcomponents/widgets/wizardpanels.h"
#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(NewTest, wxPanel);

wxBEGIN_EVENT_TABLE(NewTest, wxPanel)
wxEND_EVENT_TABLE()

NewTest::NewTest()
    : mTestNameText(nullptr),
      mDetailImageViewer(nullptr),
      mDetailImagePicker(nullptr),
      mMachineImageViewer(nullptr),
      mInstructionsText(nullptr) {}

// Only the parent is used of all the arguments. The delegated default constructor nulls the
// control pointers before CreateControls() looks them up.
NewTest::NewTest(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long) : NewTest() {
  SetParent(pParent);
  CreateControls();
  Centre(wxBOTH);
}

NewTest::~NewTest() = default;

void NewTest::CreateControls() {
  kvo::loadPanelLayout(this, "ID_NEWTESTPANEL");
  mTestNameText = kvo::findControl<wxTextCtrl>(this, "ID_NEWTEST_TESTNAMETC");
  mDetailImageViewer = kvo::findControl<ImageScrolledPanel>(this, "ID_NEWTEST_MACHINEIMAGEDETAILISP");
  mDetailImagePicker = kvo::findControl<wxFilePickerCtrl>(this, "ID_NEWTEST_MACHINEIMAGEDETAILFP");
  mMachineImageViewer = kvo::findControl<ImageScrolledPanel>(this, "ID_NEWTEST_MACHINEIMAGEISP");
  mInstructionsText = kvo::findControl<wxTextCtrl>(this, "ID_NEWTEST_OPERATORINSTRUCTIONSTC");
  // Must follow the lookups: textFields() hands out the two text pointers as they are at this
  // moment.
  for (const kvo::TextField& rField : textFields()) kvo::limitTyping(rField);
  // The framework's button of the picker reads "Browse" in every language.
  if (wxWindow* lButton = mDetailImagePicker ? mDetailImagePicker->GetPickerCtrl() : nullptr) {
    lButton->SetLabel(_("Browse"));
    // The cached best size belongs to the old label; dropping it lets Layout() give the button
    // room for the translated word.
    lButton->InvalidateBestSize();
    mDetailImagePicker->Layout();
  }
  if (mDetailImageViewer && mDetailImageViewer->getPicturePanel()) {
    mDetailImageViewer->getPicturePanel()->setInteractionMode(PicturePanelHotSpot::eRegionMode);
    mDetailImageViewer->getPicturePanel()->setDisplayMode(PicturePanelHotSpot::eShrunkToFit);
  }
  if (mMachineImageViewer && mMachineImageViewer->getPicturePanel()) {
    mMachineImageViewer->getPicturePanel()->setInteractionMode(PicturePanelHotSpot::eHotSpotMode);
    mMachineImageViewer->getPicturePanel()->setDisplayMode(PicturePanelHotSpot::eShrunkToFit);
  }
}

// The placeholder set by clear() is a valid bitmap too, so it passes the picture test;
// showsNoDetailImage() tells the two apart. A name made only of spaces counts as filled.
bool NewTest::isComplete() const {
  if (!mDetailImageViewer) return false;
  const wxBitmap* lDetail = mDetailImageViewer->getBitmap();
  if (!lDetail || !lDetail->IsOk()) return false;
  if (!mTestNameText || mTestNameText->GetValue().empty()) return false;
  return mInstructionsText && !mInstructionsText->GetValue().empty();
}

void NewTest::clear() {
  if (mTestNameText) mTestNameText->Clear();
  const wxBitmap lMissing = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(32, 32));
  // Kept even when invalid: showsNoDetailImage() then answers false, and both viewers keep the
  // pictures they had.
  mMissingPicture = lMissing;
  if (lMissing.IsOk()) {
    if (mMachineImageViewer) {
      if (mMachineImageViewer->getPicturePanel()) mMachineImageViewer->getPicturePanel()->resetHotSpot();
      mMachineImageViewer->setBitmap(lMissing);
    }
    if (mDetailImageViewer) mDetailImageViewer->setBitmap(lMissing);
  }
  if (mInstructionsText) mInstructionsText->Clear();
  if (mDetailImagePicker) mDetailImagePicker->SetPath(wxString());
}

bool NewTest::showsNoDetailImage() const {
  const wxBitmap* lShown = mDetailImageViewer ? mDetailImageViewer->getBitmap() : nullptr;
  // IsSameAs() compares the shared bitmap data, not the pixels, so a different bitmap that merely
  // looks like the placeholder does not match.
  return lShown && mMissingPicture.IsOk() && lShown->IsSameAs(mMissingPicture);
}

void NewTest::showMachineImage(const wxImage& pImage) {
  if (!mMachineImageViewer) return;
  // The reset comes before the validity check: an invalid image leaves the former picture in
  // place, but its hot spot is reset all the same.
  if (mMachineImageViewer->getPicturePanel()) mMachineImageViewer->getPicturePanel()->resetHotSpot();
  if (pImage.IsOk()) mMachineImageViewer->setBitmap(wxBitmap(pImage));
}

std::vector<kvo::TextField> NewTest::textFields() const {
  // Built anew on each call, so the labels follow the language in use and the limits come from the
  // columns of TestTuple.
  return {{_("Test name:"), textColumnLimit<TestTuple>(L"NAME"), mTestNameText},
          {_("Operator instructions:"), textColumnLimit<TestTuple>(L"OPERATION_INSTRUCTIONS"), mInstructionsText}};
}
