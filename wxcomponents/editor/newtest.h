// The test page of the models-database editor ("ID_NEWTESTPANEL"): the test
// name, the operator instructions, one of the model's machine images on which
// the user drags the hot spot, and the detail image of the measuring point
// chosen with a file picker. The page only holds controls: the editor fills
// and reads them; the buttons' commands and the picker's change event travel
// up to the editor panel's event table.
//
//   NewTest* lPage = new NewTest(lParent, 10178, "NewTest", wxDefaultPosition, wxSize(600, 400));
//   lPage->clear();                                   // missing-image pictures, no texts
//   lPage->showMachineImage(lImage);                  // hot spot reset
//   kvo::Box2<float> lBox = lPage->mMachineImageViewer->getPicturePanel()->getHotSpot();
//
// The machine image takes the hot spot (interaction mode 0), the detail image
// does not (mode 1); both shrink a larger picture to fit, centred. Without its
// layout the page is empty and every control pointer is null. GUI thread only.
#pragma once

#include "wxcomponents/widgets/textlimit.h"

#include <wx/bitmap.h>
#include <wx/filepicker.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <vector>

class ImageScrolledPanel;

class NewTest : public wxPanel {
 public:
  // Builds no controls (framework creation).
  NewTest();
  // The caption is not used.
  NewTest(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = wxString(),
          const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
          long pStyle = wxTAB_TRAVERSAL);
  ~NewTest() override;

  void CreateControls();

  // The detail viewer shows a valid bitmap and the name and the instructions
  // are not empty.
  bool isComplete() const;
  // Empties name, instructions and the picker's path; when the framework's
  // missing-image picture (32 x 32) is available, resets the hot spot and
  // shows it in both viewers.
  void clear();
  // Resets the hot spot and shows the image in the machine-image viewer (an
  // invalid image is not shown).
  void showMachineImage(const wxImage& pImage);
  // Whether the detail viewer still shows the missing-image picture of
  // clear(): no detail image was loaded or chosen.
  bool showsNoDetailImage() const;
  // The test name and the instructions with their columns' limits, kept
  // within them as typed.
  std::vector<kvo::TextField> textFields() const;

  wxTextCtrl* mTestNameText;                 // "ID_NEWTEST_TESTNAMETC"
  ImageScrolledPanel* mDetailImageViewer;    // "ID_NEWTEST_MACHINEIMAGEDETAILISP"
  wxFilePickerCtrl* mDetailImagePicker;      // "ID_NEWTEST_MACHINEIMAGEDETAILFP"
  ImageScrolledPanel* mMachineImageViewer;   // "ID_NEWTEST_MACHINEIMAGEISP": with the hot spot
  wxTextCtrl* mInstructionsText;             // "ID_NEWTEST_OPERATORINSTRUCTIONSTC"
  // Not kept: "ID_NEWTEST_NEXTIMAGEBT", "ID_NEWTEST_PREVIOUSIMAGEBT", "ID_NEWTEST_SAVETESTBT",
  // "ID_NEWTEST_CANCELTESTBT".

 private:
  wxBitmap mMissingPicture;  // shown by clear()

  wxDECLARE_DYNAMIC_CLASS_NO_COPY(NewTest);
  wxDECLARE_EVENT_TABLE();
};
