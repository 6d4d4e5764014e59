// The editor's model, test, factory-path and measure pages built from their
// layouts: controls by resource name and kind, the pointers the editor uses,
// commands travelling up to the parent, the completeness checks, clearing,
// the hot spot dragged on the machine image only, shrunk pictures, the
// thresholds table and its row commands, and the pages without layouts.
#include "wxcomponents/editor/newfactorypath.h"
#include "wxcomponents/editor/newmachinemodel.h"
#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/newtest.h"

#include "guiharness.h"

#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/shell/xmlresources.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The window of a resource name below pRoot.
template <typename T>
T* byName(wxWindow* pRoot, const char* pName) {
  // The search is limited to pRoot and its descendants. The cast gives null both when the name is
  // absent and when the control is of another kind than T.
  return dynamic_cast<T*>(wxWindow::FindWindowById(XRCID(pName), pRoot));
}

// A page filling a shown test frame.
template <typename Page>
struct Shown {
  // The arguments go to the page's constructor after the parent, so one test can pass an id,
  // position and size while another relies on the defaults. The page is created with new and never
  // deleted here, because its wxWidgets parent destroys it together with the frame.
  template <typename... Args>
  explicit Shown(const wxSize& pSize, Args... pArgs) : mFrame(pSize) {
    mPage = new Page(mFrame.client(), pArgs...);
    mFrame.client()->GetSizer()->Add(mPage, 1, wxEXPAND);
    mFrame.client()->Layout();
  }
  // The layout is done again once the frame is on screen, as its real client size may differ from
  // the one before, and the pump lets the resulting size and paint events run. Tests that measure
  // geometry, focus or pictures call this first.
  bool show() {
    const bool lShown = mFrame.showAndWait();
    mFrame.client()->Layout();
    guitest::pump(50);
    return lShown;
  }
  guitest::TestFrame mFrame;
  Page* mPage;
};

// The command ids that reached the frame's client panel.
struct CommandsAtParent {
  // Button commands climb from the button through its parents until a handler takes them, so one
  // handler on the client panel sees whatever the page did not handle itself.
  explicit CommandsAtParent(wxWindow* pParent) : mParent(pParent) {
    mParent->Bind(wxEVT_BUTTON, &CommandsAtParent::onCommand, this);
  }
  // The recorder is a local object while the panel lives on, so the handler must be unbound or a
  // later click would call into a destroyed object.
  ~CommandsAtParent() { mParent->Unbind(wxEVT_BUTTON, &CommandsAtParent::onCommand, this); }
  // Without a call to Skip the command ends at this panel and travels no further up.
  void onCommand(wxCommandEvent& rEvent) { mIds.insert(rEvent.GetId()); }
  wxWindow* mParent;
  std::set<int> mIds;
};

::testing::AssertionResult clicksReachTheParent(wxWindow* pPage, wxWindow* pParent,
                                                 std::initializer_list<const char*> pButtons) {
  // Three failures are told apart by their message: the button does not exist, its click found no
  // handler, or the click was handled below the parent and its id never arrived. The first failing
  // button ends the check.
  CommandsAtParent lCommands(pParent);
  for (const char* pName : pButtons) {
    wxButton* lButton = byName<wxButton>(pPage, pName);
    if (!lButton) return ::testing::AssertionFailure() << pName << " is missing";
    if (!guitest::sendClick(lButton)) return ::testing::AssertionFailure() << pName << " was not handled";
    if (!lCommands.mIds.count(XRCID(pName))) return ::testing::AssertionFailure() << pName << " stayed in the page";
  }
  return ::testing::AssertionSuccess();
}

wxImage picture(int pWidth, int pHeight, const wxColour& pColour = wxColour(200, 30, 30)) {
  wxImage lImage(pWidth, pHeight);
  lImage.SetRGB(wxRect(0, 0, pWidth, pHeight), pColour.Red(), pColour.Green(), pColour.Blue());
  return lImage;
}

// Refresh only marks the window as needing paint and Update paints it at once; the short pump then
// runs what the painting and earlier value changes left in the event queue.
void repaint(wxWindow* pWindow) {
  pWindow->Refresh();
  pWindow->Update();
  guitest::pump(30);
}

}  // namespace

// --- model page

TEST(ModelPage, HoldsItsControlsAndSendsItsCommandsUp) {
  Shown<NewMachineModel> s(wxSize(600, 300), wxID_ANY, wxDefaultPosition, wxSize(600, 300));
  NewMachineModel* p = s.mPage;
  // The class name comes from the wxWidgets run-time type information, which would give the base
  // class's name if the page did not declare its own.
  EXPECT_STREQ(p->GetClassInfo()->GetClassName(), L"NewMachineModel");
  EXPECT_TRUE(guitest::holdsControls(p, {{"ID_NEWMODEL_MODELNAMETC", CLASSINFO(wxTextCtrl)},
                                         {"ID_MACHINEMANUFACTURERCB", CLASSINFO(wxComboBox)},
                                         {"ID_MACHINEFAMILYCB", CLASSINFO(wxComboBox)},
                                         {"ID_NEWMODEL_IMAGESLB", CLASSINFO(wxListBox)},
                                         {"ID_NEWMODEL__REMOVEALLIMAGESBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMODEL_SAVEMODELBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMODEL_CANCELBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMODEL_ADDMODELIMAGEBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMODEL_REMOVEMODELIMAGEBT", CLASSINFO(wxButton)}}));
  // The members are compared with a separate lookup by resource name, so two pointers of the same
  // type that were swapped, such as the save and cancel buttons, would be noticed.
  EXPECT_EQ(p->mModelNameText, byName<wxTextCtrl>(p, "ID_NEWMODEL_MODELNAMETC"));
  EXPECT_EQ(p->mManufacturerCombo, byName<wxComboBox>(p, "ID_MACHINEMANUFACTURERCB"));
  EXPECT_EQ(p->mFamilyCombo, byName<wxComboBox>(p, "ID_MACHINEFAMILYCB"));
  EXPECT_EQ(p->mImagesList, byName<wxListBox>(p, "ID_NEWMODEL_IMAGESLB"));
  EXPECT_EQ(p->mRemoveAllImagesButton, byName<wxButton>(p, "ID_NEWMODEL__REMOVEALLIMAGESBT"));
  EXPECT_EQ(p->mSaveButton, byName<wxButton>(p, "ID_NEWMODEL_SAVEMODELBT"));
  EXPECT_EQ(p->mCancelButton, byName<wxButton>(p, "ID_NEWMODEL_CANCELBT"));
  // The clicks are sent while the frame is still hidden, since commands follow the chain of
  // parents and do not need visible windows.
  EXPECT_TRUE(clicksReachTheParent(p, s.mFrame.client(),
                                   {"ID_NEWMODEL__REMOVEALLIMAGESBT", "ID_NEWMODEL_SAVEMODELBT", "ID_NEWMODEL_CANCELBT",
                                    "ID_NEWMODEL_ADDMODELIMAGEBT", "ID_NEWMODEL_REMOVEMODELIMAGEBT"}));
  ASSERT_TRUE(s.show());
  // From here on the values only fill the page for the saved picture; no expectation follows them.
  p->mModelNameText->SetValue("Pump P-200");
  p->mManufacturerCombo->Append("Acme");
  p->mManufacturerCombo->SetValue("Acme");
  p->mFamilyCombo->SetValue("Centrifugal pumps");
  p->mImagesList->Append("/data/images/pump-front.png");
  p->mImagesList->Append("/data/images/pump-side.png");
  repaint(p);
  guitest::saveScreenshot(s.mFrame.client(), "newmachinemodel");
}

TEST(ModelPage, CompleteWithNameFamilyManufacturerAndAnImage) {
  Shown<NewMachineModel> s(wxSize(600, 300));
  NewMachineModel* p = s.mPage;
  struct Case {
    const char* mName;
    const char* mFamily;
    const char* mManufacturer;
    int mImages;
    bool mComplete;
  };
  // Four rows lack exactly one of the needed parts, so a check that forgot one of them would fail
  // on its own row. The row with three images shows that one image is a minimum and not an exact
  // count.
  const Case sCases[] = {{"Pump", "Pumps", "Acme", 1, true},  {"", "Pumps", "Acme", 1, false},
                         {"Pump", "", "Acme", 1, false},      {"Pump", "Pumps", "", 1, false},
                         {"Pump", "Pumps", "Acme", 0, false}, {"Pump", "Pumps", "Acme", 3, true},
                         {"", "", "", 0, false}};
  for (const Case& rCase : sCases) {
    p->mModelNameText->SetValue(rCase.mName);
    p->mFamilyCombo->SetValue(rCase.mFamily);
    p->mManufacturerCombo->SetValue(rCase.mManufacturer);
    // The page is reused for the whole table, so the list must be emptied for each row. Without
    // this the row with 0 images would still hold the four appended by the rows before it and
    // would count as complete.
    p->mImagesList->Clear();
    for (int i = 0; i < rCase.mImages; ++i) p->mImagesList->Append(wxString::Format("/images/%d.png", i));
    EXPECT_EQ(p->isComplete(), rCase.mComplete)
        << rCase.mName << "|" << rCase.mFamily << "|" << rCase.mManufacturer << "|" << rCase.mImages;
  }
}

// --- test page

TEST(TestPage, HoldsItsControlsWithTheirPictureModes) {
  Shown<NewTest> s(wxSize(600, 400), wxID_ANY, "NewTest", wxDefaultPosition, wxSize(600, 400));
  NewTest* p = s.mPage;
  EXPECT_STREQ(p->GetClassInfo()->GetClassName(), L"NewTest");
  EXPECT_TRUE(guitest::holdsControls(p, {{"ID_NEWTEST_TESTNAMETC", CLASSINFO(wxTextCtrl)},
                                         {"ID_NEWTEST_MACHINEIMAGEDETAILISP", CLASSINFO(ImageScrolledPanel)},
                                         {"ID_NEWTEST_MACHINEIMAGEDETAILFP", CLASSINFO(wxFilePickerCtrl)},
                                         {"ID_NEWTEST_MACHINEIMAGEISP", CLASSINFO(ImageScrolledPanel)},
                                         {"ID_NEWTEST_OPERATORINSTRUCTIONSTC", CLASSINFO(wxTextCtrl)},
                                         {"ID_NEWTEST_NEXTIMAGEBT", CLASSINFO(wxButton)},
                                         {"ID_NEWTEST_PREVIOUSIMAGEBT", CLASSINFO(wxButton)},
                                         {"ID_NEWTEST_SAVETESTBT", CLASSINFO(wxButton)},
                                         {"ID_NEWTEST_CANCELTESTBT", CLASSINFO(wxButton)}}));
  EXPECT_EQ(p->mTestNameText, byName<wxTextCtrl>(p, "ID_NEWTEST_TESTNAMETC"));
  EXPECT_EQ(p->mDetailImageViewer, byName<ImageScrolledPanel>(p, "ID_NEWTEST_MACHINEIMAGEDETAILISP"));
  EXPECT_EQ(p->mDetailImagePicker, byName<wxFilePickerCtrl>(p, "ID_NEWTEST_MACHINEIMAGEDETAILFP"));
  EXPECT_EQ(p->mMachineImageViewer, byName<ImageScrolledPanel>(p, "ID_NEWTEST_MACHINEIMAGEISP"));
  EXPECT_EQ(p->mInstructionsText, byName<wxTextCtrl>(p, "ID_NEWTEST_OPERATORINSTRUCTIONSTC"));
  // An assertion that ends the test is used here because the next lines go through both viewers.
  ASSERT_TRUE(p->mDetailImageViewer && p->mMachineImageViewer);
  // The two viewers differ in interaction mode but share the display mode. This difference is what
  // lets a drag set a hot spot on the machine image and leave the detail picture without one.
  EXPECT_EQ(p->mDetailImageViewer->getPicturePanel()->getInteractionMode(), PicturePanelHotSpot::eRegionMode);
  EXPECT_EQ(p->mDetailImageViewer->getPicturePanel()->getDisplayMode(), PicturePanelHotSpot::eShrunkToFit);
  EXPECT_EQ(p->mMachineImageViewer->getPicturePanel()->getInteractionMode(), PicturePanelHotSpot::eHotSpotMode);
  EXPECT_EQ(p->mMachineImageViewer->getPicturePanel()->getDisplayMode(), PicturePanelHotSpot::eShrunkToFit);
  EXPECT_TRUE(clicksReachTheParent(p, s.mFrame.client(),
                                   {"ID_NEWTEST_NEXTIMAGEBT", "ID_NEWTEST_PREVIOUSIMAGEBT", "ID_NEWTEST_SAVETESTBT",
                                    "ID_NEWTEST_CANCELTESTBT"}));
  // The picker's change event reaches the parent as well.
  bool lPicked = false;
  // The handler compares the path as well, so lPicked becomes true only if the event arrives with
  // its content intact, not merely if some picker event comes by.
  s.mFrame.client()->Bind(wxEVT_FILEPICKER_CHANGED, [&](wxFileDirPickerEvent& rEvent) {
    lPicked = rEvent.GetPath() == "/tmp/detail.png";
  });
  // The event is made by hand with the picker's own object and id and processed at the picker, so
  // it climbs through the page as a real change would, without opening a file dialog.
  wxFileDirPickerEvent lChange(wxEVT_FILEPICKER_CHANGED, p->mDetailImagePicker, p->mDetailImagePicker->GetId(),
                               "/tmp/detail.png");
  p->mDetailImagePicker->GetEventHandler()->ProcessEvent(lChange);
  EXPECT_TRUE(lPicked);
}

TEST(TestPage, ClearShowsTheMissingPictureAndEmptiesTheFields) {
  Shown<NewTest> s(wxSize(600, 400));
  NewTest* p = s.mPage;
  ASSERT_TRUE(s.show());
  // The texts, the path, both pictures and the hot spot are set first, so that finding them empty
  // or replaced afterwards is the work of clear() and not just the state of a new page.
  p->mTestNameText->SetValue("Bearing A");
  p->mInstructionsText->SetValue("Hold the sensor on the bearing cap.");
  p->mDetailImagePicker->SetPath("/tmp/some.png");
  p->showMachineImage(picture(300, 200));
  p->mDetailImageViewer->setBitmap(wxBitmap(picture(100, 100)));
  // The hot spot is set after showMachineImage, because showing a machine image resets it.
  p->mMachineImageViewer->getPicturePanel()->setHotSpot(kvo::Box2<float>(10, 10, 50, 40));
  p->clear();
  EXPECT_TRUE(p->mTestNameText->GetValue().empty());
  EXPECT_TRUE(p->mInstructionsText->GetValue().empty());
  EXPECT_TRUE(p->mDetailImagePicker->GetPath().empty());
  // The stock picture is fetched here with the same art id to learn its size. The pictures set
  // above measure 300 x 200 and 100 x 100, so a viewer that kept its old one would differ.
  const wxBitmap lMissing = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(32, 32));
  ASSERT_TRUE(lMissing.IsOk());
  for (ImageScrolledPanel* pViewer : {p->mMachineImageViewer, p->mDetailImageViewer}) {
    ASSERT_TRUE(pViewer->getBitmap() && pViewer->getBitmap()->IsOk());
    EXPECT_EQ(pViewer->getBitmap()->GetSize(), lMissing.GetSize());
  }
  // Box2::lowest() is the value that stands for no hot spot.
  EXPECT_TRUE(p->mMachineImageViewer->getPicturePanel()->getHotSpot() == kvo::Box2<float>::lowest());
}

TEST(TestPage, CompleteWithADetailPictureNameAndInstructions) {
  Shown<NewTest> s(wxSize(600, 400));
  NewTest* p = s.mPage;
  ASSERT_TRUE(s.show());
  p->mTestNameText->SetValue("Bearing A");
  p->mInstructionsText->SetValue("Hold it.");
  EXPECT_FALSE(p->isComplete());  // no detail picture yet, whatever the texts hold
  // Both texts are already filled, so the change from incomplete to complete is due to the picture
  // alone.
  p->mDetailImageViewer->setBitmap(wxBitmap(picture(64, 48)));
  EXPECT_TRUE(p->isComplete());
  p->mTestNameText->Clear();
  EXPECT_FALSE(p->isComplete());
  // The name is put back before the instructions are emptied, so that the last check fails for the
  // instructions alone.
  p->mTestNameText->SetValue("Bearing A");
  p->mInstructionsText->Clear();
  EXPECT_FALSE(p->isComplete());
}

TEST(TestPage, HotSpotIsDraggedOnTheMachineImageOnly) {
  Shown<NewTest> s(wxSize(600, 400));
  NewTest* p = s.mPage;
  ASSERT_TRUE(s.show());
  // Both pictures much larger than their viewers: shown whole, shrunk and centred.
  p->showMachineImage(picture(2000, 1000, wxColour(0, 160, 0)));
  // One picture is wide and the other tall, so the fit is tried with both proportions.
  p->mDetailImageViewer->setBitmap(wxBitmap(picture(1000, 2000)));
  repaint(p);
  for (ImageScrolledPanel* pViewer : {p->mMachineImageViewer, p->mDetailImageViewer}) {
    PicturePanelHotSpot* lPicture = pViewer->getPicturePanel();
    const wxSize lClient = lPicture->GetClientSize();
    const wxRect lShown = lPicture->getImageRect();
    const wxSize lBitmap = pViewer->getBitmap()->GetSize();
    // The ratio below divides by the shown size, so an empty image rectangle ends the test here.
    ASSERT_GT(lShown.width, 0);
    EXPECT_TRUE(wxRect(lClient).Contains(lShown)) << lShown.x << "," << lShown.y << " " << lShown.width;
    // A picture shrunk to fit fills the viewer in at least one direction; touching neither side
    // would mean that it was made smaller than needed.
    EXPECT_TRUE(lShown.width == lClient.x || lShown.height == lClient.y);
    // The proportions are 2.0 for the 2000 x 1000 picture and 0.5 for the 1000 x 2000 one. The
    // tolerance allows for the shown size being rounded to whole pixels.
    EXPECT_NEAR(double(lShown.width) / lShown.height, double(lBitmap.x) / lBitmap.y, 0.05);
    // Centred means that the left margin is half of the spare width. An odd spare width cannot be
    // halved evenly: with 7 pixels to spare the margin is 3, and 7 - 6 leaves the 1 that is
    // allowed.
    EXPECT_LE(std::abs((lClient.x - lShown.width) - 2 * lShown.x), 1);
    EXPECT_LE(std::abs((lClient.y - lShown.height) - 2 * lShown.y), 1);
  }
  // The drag runs from a quarter to a half of the shown picture, so it lies inside the picture
  // whatever the viewer's size. The result is the two ends in image coordinates. With the 2000 x
  // 1000 picture shown 200 x 100 at (0, 50), it goes from (50, 75) to (100, 100), which is about
  // (500, 250) to (1000, 500) in the image.
  const auto lDrag = [](PicturePanelHotSpot* pPicture) {
    const wxRect lShown = pPicture->getImageRect();
    const wxPoint lFrom(lShown.x + lShown.width / 4, lShown.y + lShown.height / 4);
    const wxPoint lTo(lShown.x + lShown.width / 2, lShown.y + lShown.height / 2);
    guitest::sendMouse(pPicture, wxEVT_LEFT_DOWN, lFrom, guitest::sLeftButtonHeld);
    guitest::sendMouse(pPicture, wxEVT_MOTION, lTo, guitest::sLeftButtonHeld);
    // The release is sent without the held state, since the button is no longer down at that
    // moment.
    guitest::sendMouse(pPicture, wxEVT_LEFT_UP, lTo);
    return std::make_pair(pPicture->toImagePoint(lFrom), pPicture->toImagePoint(lTo));
  };
  PicturePanelHotSpot* lMachine = p->mMachineImageViewer->getPicturePanel();
  const auto lCorners = lDrag(lMachine);
  const kvo::Box2<float> lHotSpot = lMachine->getHotSpot();
  // The hot spot is kept in image coordinates, not screen coordinates, so it is compared with the
  // converted ends of the drag.
  EXPECT_NEAR(lHotSpot.mMin.x, lCorners.first.x, 0.5f);
  EXPECT_NEAR(lHotSpot.mMin.y, lCorners.first.y, 0.5f);
  EXPECT_NEAR(lHotSpot.mMax.x, lCorners.second.x, 0.5f);
  EXPECT_NEAR(lHotSpot.mMax.y, lCorners.second.y, 0.5f);
  // These two check the conversion itself against known numbers: a quarter of the width 2000 and
  // half of the height 1000 are both 500. One screen pixel covers several image pixels of the
  // shrunk picture, hence the wide tolerance of 8.
  EXPECT_NEAR(lHotSpot.mMin.x, 500.0f, 8.0f);  // a quarter of the 2000 x 1000 picture
  EXPECT_NEAR(lHotSpot.mMax.y, 500.0f, 8.0f);
  PicturePanelHotSpot* lDetail = p->mDetailImageViewer->getPicturePanel();
  // The same gesture on the detail picture must leave its hot spot unset, as that viewer is in
  // region mode; the returned points are not needed.
  lDrag(lDetail);
  EXPECT_TRUE(lDetail->getHotSpot() == kvo::Box2<float>::lowest());
  // Showing another machine image resets the hot spot.
  p->showMachineImage(picture(400, 300));
  EXPECT_TRUE(lMachine->getHotSpot() == kvo::Box2<float>::lowest());
  // A new hot spot is set after the reset was checked, so that the saved picture shows one.
  lMachine->setHotSpot(kvo::Box2<float>(100, 60, 300, 200));
  p->mTestNameText->SetValue("Bearing A");
  p->mInstructionsText->SetValue("Hold the sensor on the bearing cap for ten seconds.");
  repaint(p);
  guitest::saveScreenshot(s.mFrame.client(), "newtest");
}

// --- factory-path page

TEST(FactoryPathPage, LoadsItsLayout) {
  Shown<NewFactoryPath> s(wxSize(400, 300), wxID_ANY, wxDefaultPosition, wxSize(400, 300));
  EXPECT_STREQ(s.mPage->GetClassInfo()->GetClassName(), L"NewFactoryPath");
  // The page carries the id from its layout although wxID_ANY was passed to the constructor.
  EXPECT_EQ(s.mPage->GetId(), XRCID("ID_NEWFACTORYPATHPANEL"));
  // Children are the sign that the layout was really loaded, as the page's own class and id say
  // nothing about its content.
  EXPECT_FALSE(s.mPage->GetChildren().empty());
  ASSERT_TRUE(s.show());
  guitest::saveScreenshot(s.mFrame.client(), "newfactorypath");
}

// --- measure page

namespace {

// Returning the titles as one list lets a single comparison check their number, order and text.
std::vector<std::wstring> columnTitles(wxDataViewCtrl* pTable) {
  std::vector<std::wstring> lTitles;
  for (unsigned int c = 0; c < pTable->GetColumnCount(); ++c)
    lTitles.push_back(pTable->GetColumn(c)->GetTitle().ToStdWstring());
  return lTitles;
}

}  // namespace

TEST(MeasurePage, HoldsItsControlsAndTheThresholdsTable) {
  Shown<NewMeasurement> s(wxSize(640, 560));
  NewMeasurement* p = s.mPage;
  ASSERT_TRUE(s.show());
  EXPECT_STREQ(p->GetClassInfo()->GetClassName(), L"NewMeasurement");
  EXPECT_TRUE(guitest::holdsControls(p, {{"ID_NEWMEASUREMENT_MEASUREMENTNAMETC", CLASSINFO(wxTextCtrl)},
                                         {"ID_NEWMEASUREMENT_SIGNALCB", CLASSINFO(wxComboBox)},
                                         {"ID_NEWMEASUREMENT_TIMEDURATIONTC", CLASSINFO(wxTextCtrl)},
                                         {"ID_NEWMEASUREMENT_AXISCB", CLASSINFO(wxComboBox)},
                                         {"ID_NEWMEASUREMENT_ADDTHRESHOLDBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMEASUREMENT_REMOVETHRESHOLDBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT", CLASSINFO(wxButton)},
                                         {"ID_THRESHOLDSPANEL", CLASSINFO(wxPanel)},
                                         {"ID_NEWMEASUREMENT_INPUTDEVICECB", CLASSINFO(wxComboBox)},
                                         {"ID_SIGNALVIEWPANEL", CLASSINFO(wxPanel)},
                                         {"ID_NEWMEASUREMENT_SAVEMEASUREMENTBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMEASUREMENT_CANCELMEASUREMENTBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT", CLASSINFO(wxButton)},
                                         {"ID_NEWMEASUREMENT_REFRESHDEVICELISTBT", CLASSINFO(wxButton)}}));
  EXPECT_EQ(p->mMeasureNameText, byName<wxTextCtrl>(p, "ID_NEWMEASUREMENT_MEASUREMENTNAMETC"));
  EXPECT_EQ(p->mSignalCombo, byName<wxComboBox>(p, "ID_NEWMEASUREMENT_SIGNALCB"));
  EXPECT_EQ(p->mDurationText, byName<wxTextCtrl>(p, "ID_NEWMEASUREMENT_TIMEDURATIONTC"));
  EXPECT_EQ(p->mAxisCombo, byName<wxComboBox>(p, "ID_NEWMEASUREMENT_AXISCB"));
  EXPECT_EQ(p->mAddThresholdButton, byName<wxButton>(p, "ID_NEWMEASUREMENT_ADDTHRESHOLDBT"));
  EXPECT_EQ(p->mRemoveThresholdButton, byName<wxButton>(p, "ID_NEWMEASUREMENT_REMOVETHRESHOLDBT"));
  EXPECT_EQ(p->mRemoveAllThresholdsButton, byName<wxButton>(p, "ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT"));
  EXPECT_EQ(p->mThresholdsPanel, byName<wxPanel>(p, "ID_THRESHOLDSPANEL"));
  EXPECT_EQ(p->mInputDeviceCombo, byName<wxComboBox>(p, "ID_NEWMEASUREMENT_INPUTDEVICECB"));
  EXPECT_EQ(p->mSignalViewPanel, byName<wxPanel>(p, "ID_SIGNALVIEWPANEL"));
  // The table and its model are used directly from here on, so the test ends if either is absent.
  ASSERT_TRUE(p->mThresholdsTable && p->mThresholdsModel);
  EXPECT_EQ(p->mThresholdsTable->GetParent(), p->mThresholdsPanel);
  EXPECT_EQ(p->mThresholdsTable->GetName(), "dataviewCtrl");
  EXPECT_EQ(p->mThresholdsTable->GetModel(), p->mThresholdsModel.get());
  // The table takes its own reference when the model is associated with it. A count above 2 would
  // mean a reference that keeps the model alive after both have gone.
  EXPECT_EQ(p->mThresholdsModel->GetRefCount(), 2);  // the page's and the table's
  ASSERT_TRUE(p->mThresholdsPanel->GetSizer());
  // Proportion 1 makes the table take the spare room of its panel when the page grows.
  EXPECT_EQ(p->mThresholdsPanel->GetSizer()->GetItem(p->mThresholdsTable)->GetProportion(), 1);
  EXPECT_EQ(columnTitles(p->mThresholdsTable),
            (std::vector<std::wstring>{L"Name", L"Type", L"Freq Min (Hz)", L"Freq Max (Hz)", L"Value", L"Message",
                                       L"Correcting Action"}));
  // The expected properties of one column; a minimum width of -1 means that none is set.
  struct Column {
    int mWidth;
    bool mSortable;
    bool mReorderable;
    int mMinWidth;
  };
  const Column sColumns[] = {{120, false, false, 50}, {100, false, true, -1}, {70, true, true, 50},
                             {70, true, true, 50},    {70, true, true, 50},  {120, false, false, 50},
                             {120, false, false, 50}};
  for (unsigned int c = 0; c < 7; ++c) {
    wxDataViewColumn* lColumn = p->mThresholdsTable->GetColumn(c);
    // The row commands address cells by model column, such as 4 for the value, so the displayed
    // order and the model's order must agree.
    EXPECT_EQ(lColumn->GetModelColumn(), c);
    // The nominal width, or wider where the title would be cut.
    const int lTitle = p->mThresholdsTable->GetTextExtent(lColumn->GetTitle()).x;
    EXPECT_GE(lColumn->GetWidth(), sColumns[c].mWidth) << c;
    EXPECT_GE(lColumn->GetWidth(), lTitle + 24) << c;
    // The exact width is expected only where the title clearly fits, with 4 pixels of play over
    // the lower bound above. For a nominal width of 70, a title of 42 must give exactly 70, one of
    // 45 may give 70 or more, and one of 50 needs at least 74.
    if (lTitle + 28 <= sColumns[c].mWidth) {
      EXPECT_EQ(lColumn->GetWidth(), sColumns[c].mWidth) << c;
    }
    EXPECT_TRUE(lColumn->IsResizeable()) << c;
    // Sorting is checked in one direction only: nothing is expected of the columns not marked as
    // sortable. Reordering, below, is compared both ways.
    if (sColumns[c].mSortable) {
      EXPECT_TRUE(lColumn->IsSortable()) << c;
    }
    EXPECT_EQ(lColumn->IsReorderable(), sColumns[c].mReorderable) << c;
    if (sColumns[c].mMinWidth > 0) {
      EXPECT_EQ(lColumn->GetMinWidth(), sColumns[c].mMinWidth) << c;
    } else {
      EXPECT_LT(lColumn->GetMinWidth(), 50) << c;  // none set
    }
    // The alignment is a set of flags, so the horizontal centring bit is tested instead of the
    // whole value.
    EXPECT_TRUE(lColumn->GetAlignment() & wxALIGN_CENTER_HORIZONTAL) << c;
    EXPECT_EQ(lColumn->GetRenderer()->GetMode(), wxDATAVIEW_CELL_EDITABLE) << c;
  }
  // The type column must offer a fixed choice and not free text, and the order of the choices is
  // part of the check.
  auto* lTypeRenderer = dynamic_cast<wxDataViewChoiceRenderer*>(p->mThresholdsTable->GetColumn(1)->GetRenderer());
  ASSERT_TRUE(lTypeRenderer);
  EXPECT_EQ(lTypeRenderer->GetChoices().size(), 3u);
  EXPECT_EQ(lTypeRenderer->GetChoice(0), "Maximum");
  EXPECT_EQ(lTypeRenderer->GetChoice(1), "Warning");
  EXPECT_EQ(lTypeRenderer->GetChoice(2), "Minimum");
  EXPECT_EQ(p->mThresholdsModel->GetCount(), 0u);
  EXPECT_TRUE(clicksReachTheParent(p, s.mFrame.client(),
                                   {"ID_NEWMEASUREMENT_ADDTHRESHOLDBT", "ID_NEWMEASUREMENT_REMOVETHRESHOLDBT",
                                    "ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT", "ID_NEWMEASUREMENT_SAVEMEASUREMENTBT",
                                    "ID_NEWMEASUREMENT_CANCELMEASUREMENTBT",
                                    "ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT",
                                    "ID_NEWMEASUREMENT_REFRESHDEVICELISTBT"}));
}

TEST(MeasurePage, RowCommandsThroughTheTable) {
  Shown<NewMeasurement> s(wxSize(640, 560));
  NewMeasurement* p = s.mPage;
  ASSERT_TRUE(s.show());
  // Removing with nothing selected, and removing all of an empty table, change nothing.
  EXPECT_FALSE(p->removeSelectedThreshold());
  p->clearThresholds();
  EXPECT_EQ(p->mThresholdsModel->GetCount(), 0u);
  p->addThreshold();
  p->addThreshold();
  p->addThreshold();
  // The size is asserted because the next lines index the third row.
  ASSERT_EQ(p->thresholds().size(), 3u);
  EXPECT_EQ(p->thresholds()[2].getId(), L"unidentified");
  EXPECT_EQ(p->thresholds()[2].mType, kvo::ThresholdType::sMaximum);
  // Edited cell by cell as the table's editors end their edits.
  wxDataViewModel* lModel = p->mThresholdsModel.get();
  // The item is fetched once and used for the edits and the selection; no row is added or removed
  // in between, so it keeps naming the second row.
  const wxDataViewItem lSecond = p->mThresholdsModel->GetItem(1);
  EXPECT_TRUE(lModel->ChangeValue(wxVariant("Bearing"), lSecond, 0));
  EXPECT_TRUE(lModel->ChangeValue(wxVariant("Minimum"), lSecond, 1));
  // The limit is entered as text, as in the cell editor, and has to arrive in the threshold as the
  // number 0.5.
  EXPECT_TRUE(lModel->ChangeValue(wxVariant("0.5"), lSecond, 4));
  EXPECT_EQ(p->thresholds()[1].getId(), L"Bearing");
  EXPECT_EQ(p->thresholds()[1].mType, kvo::ThresholdType::sMinimum);
  EXPECT_FLOAT_EQ(p->thresholds()[1].mLimit, 0.5f);
  // Editing a row through the model does not select it, so there is still nothing to remove.
  EXPECT_FALSE(p->removeSelectedThreshold());
  EXPECT_EQ(p->thresholds().size(), 3u);
  p->mThresholdsTable->Select(lSecond);
  EXPECT_TRUE(p->removeSelectedThreshold());
  ASSERT_EQ(p->thresholds().size(), 2u);
  // Only the second row had been renamed to "Bearing". Two rows with the default name show that
  // the selected row went and its neighbours stayed.
  EXPECT_EQ(p->thresholds()[0].getId(), L"unidentified");
  EXPECT_EQ(p->thresholds()[1].getId(), L"unidentified");
  // The selection does not pass to a neighbouring row, so removing again without a new choice
  // would take nothing more.
  EXPECT_EQ(p->mThresholdsTable->GetSelectedItemsCount(), 0);
  p->focusThresholdsTable();
  guitest::pump(50);
  // Depending on the platform the table keeps the focus itself or hands it to an inner child
  // window, so both count.
  EXPECT_EQ(wxWindow::FindFocus() == p->mThresholdsTable ||
                (wxWindow::FindFocus() && wxWindow::FindFocus()->GetParent() == p->mThresholdsTable),
            true);
  p->clearThresholds();
  EXPECT_TRUE(p->thresholds().empty());
  EXPECT_EQ(p->mThresholdsModel->GetCount(), 0u);
}

TEST(MeasurePage, ClearAndCompleteness) {
  Shown<NewMeasurement> s(wxSize(640, 560));
  NewMeasurement* p = s.mPage;
  ASSERT_TRUE(s.show());
  for (const char* pSignal : {"TimeAcceleration", "FrequencyVelocity"}) p->mSignalCombo->Append(pSignal);
  for (const char* pAxis : {"x", "y", "XYZ"}) p->mAxisCombo->Append(pAxis);
  struct Case {
    // The numbers are positions among the choices appended above, where -1 stands for no
    // selection. Signal 0 with axis 2 is "TimeAcceleration" on "XYZ".
    int mSignal;
    int mAxis;
    const char* mName;
    const char* mDuration;
    bool mComplete;
  };
  // Four rows leave out one part each: the signal, the axis, the name or the duration. The last
  // row shows that a duration with decimals is accepted.
  const Case sCases[] = {{0, 2, "Run-up", "10", true},  {-1, 2, "Run-up", "10", false}, {0, -1, "Run-up", "10", false},
                         {0, 2, "", "10", false},       {0, 2, "Run-up", "", false},    {1, 0, "Idle", "2.5", true}};
  for (const Case& rCase : sCases) {
    for (auto lChoice : {std::make_pair(p->mSignalCombo, rCase.mSignal), std::make_pair(p->mAxisCombo, rCase.mAxis)}) {
      lChoice.first->SetSelection(lChoice.second);
      // Dropping the selection may leave the earlier text in an editable combo, so it is emptied
      // too; otherwise the row could still look filled in.
      if (lChoice.second < 0) lChoice.first->SetValue(wxString());
    }
    p->mMeasureNameText->SetValue(rCase.mName);
    p->mDurationText->SetValue(rCase.mDuration);
    EXPECT_EQ(p->isComplete(), rCase.mComplete) << rCase.mSignal << "|" << rCase.mAxis << "|" << rCase.mName;
  }
  p->addThreshold();
  p->addThreshold();
  p->clear();
  EXPECT_TRUE(p->mMeasureNameText->GetValue().empty());
  // The last row of the table left "2.5" here, so finding "10" shows that clear() writes a default
  // duration instead of emptying the field or leaving it alone.
  EXPECT_EQ(p->mDurationText->GetValue(), "10");
  EXPECT_EQ(p->mSignalCombo->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(p->mSignalCombo->GetValue().empty());
  EXPECT_EQ(p->mSignalCombo->GetCount(), 2u);  // the choices stay
  EXPECT_EQ(p->mThresholdsModel->GetCount(), 0u);
  // The default duration alone does not make the page complete, as the name and the signal are
  // empty again.
  EXPECT_FALSE(p->isComplete());
}

TEST(MeasurePage, Screenshot) {
  Shown<NewMeasurement> s(wxSize(700, 560));
  NewMeasurement* p = s.mPage;
  ASSERT_TRUE(s.show());
  p->mMeasureNameText->SetValue("Bearing run-up");
  p->mSignalCombo->Append("FrequencyAcceleration");
  p->mSignalCombo->SetSelection(0);
  p->mAxisCombo->Append("XYZ");
  p->mAxisCombo->SetSelection(0);
  p->addThreshold();
  p->addThreshold();
  // Two of the second row's cells, type and value, are changed so that the saved picture shows a
  // row different from the defaults.
  wxDataViewModel* lModel = p->mThresholdsModel.get();
  lModel->ChangeValue(wxVariant("Warning"), p->mThresholdsModel->GetItem(1), 1);
  lModel->ChangeValue(wxVariant("12.75"), p->mThresholdsModel->GetItem(1), 4);
  repaint(p);
  guitest::saveScreenshot(s.mFrame.client(), "newmeasurement");
}

// --- pages without their layouts

namespace {

// Collects error messages while it lives. It puts itself in place of the active wxWidgets log
// target and gives the former one back in its destructor, so it belongs in a local scope.
class ErrorCapture : public wxLog {
 public:
  // The target is switched while mPrevious is initialised. mErrors is declared earlier and is
  // therefore already constructed when the first message can arrive.
  ErrorCapture() : mPrevious(wxLog::SetActiveTarget(this)) {}
  ~ErrorCapture() override { wxLog::SetActiveTarget(mPrevious); }
  std::size_t countOf(const wxString& pText) const {
    std::size_t lCount = 0;
    // Matching part of the message is enough, so the wording around the searched text does not
    // matter.
    for (const wxString& rMessage : mErrors) lCount += rMessage.Contains(pText) ? 1 : 0;
    return lCount;
  }
  std::vector<wxString> mErrors;

 protected:
  void DoLogRecord(wxLogLevel pLevel, const wxString& pMessage, const wxLogRecordInfo&) override {
    // Other levels are dropped and nothing is passed to the former target, so the expected errors
    // do not appear in a window during the test.
    if (pLevel == wxLOG_Error) mErrors.push_back(pMessage);
  }

 private:
  wxLog* mPrevious;
};

// Replaces the application's dialog resources by a file without any of the pages' layouts for the
// length of one test.
class MissingLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    wxFFile lFile("no_editor_pages.xrc", "w");
    ASSERT_TRUE(lFile.IsOpened());
    // The replacement is a valid resource with one unrelated panel, so that loading succeeds and
    // only the lookup of the pages' names fails.
    lFile.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="ID_SOMETHING_ELSE"/>
</resource>
)");
    lFile.Close();
    // The real layouts have to go first, or the pages would still find them beside the new file.
    ASSERT_TRUE(wxXmlResource::Get()->Unload(kvo::sDialogResourceFile));
    ASSERT_TRUE(wxXmlResource::Get()->Load("no_editor_pages.xrc"));
  }
  void TearDown() override {
    wxXmlResource::Get()->Unload("no_editor_pages.xrc");
    // wxXmlResource::Get() is shared by the whole process, so the real layouts must be loaded
    // again or later tests would build empty pages. Google Test runs TearDown even after a failed
    // assertion in the test body.
    EXPECT_TRUE(wxXmlResource::Get()->Load(kvo::sDialogResourceFile));
  }
};

}  // namespace

TEST_F(MissingLayouts, PagesAreEmptyAndEachReportsOnce) {
  guitest::TestFrame lFrame(wxSize(400, 300));
  // Declared after the frame, the capture is destroyed before it, so the former log target is back
  // when the frame and its pages go.
  ErrorCapture lErrors;
  auto* lModel = new NewMachineModel(lFrame.client());
  EXPECT_EQ(lErrors.countOf("Missing wxXmlResource::Get()->Load() in OnInit()?"), 1u);
  auto* lTest = new NewTest(lFrame.client());
  auto* lPath = new NewFactoryPath(lFrame.client());
  auto* lMeasure = new NewMeasurement(lFrame.client());
  // The count runs over all pages built so far: one from the model page and one from each of the
  // three others. A page that reported twice would make it 5.
  EXPECT_EQ(lErrors.countOf("Missing wxXmlResource::Get()->Load() in OnInit()?"), 4u);
  EXPECT_EQ(lModel->mModelNameText, nullptr);
  EXPECT_EQ(lModel->mImagesList, nullptr);
  EXPECT_FALSE(lModel->isComplete());
  EXPECT_EQ(lTest->mMachineImageViewer, nullptr);
  EXPECT_FALSE(lTest->isComplete());
  // Clearing and showing an image must do nothing harmful when the viewers are null.
  lTest->clear();
  lTest->showMachineImage(picture(10, 10));
  EXPECT_EQ(lMeasure->mThresholdsPanel, nullptr);
  EXPECT_EQ(lMeasure->mThresholdsTable, nullptr);
  EXPECT_FALSE(lMeasure->isComplete());
  lMeasure->clear();
  // The thresholds are kept in the model, which exists without the table, so adding a row works
  // here too. Removing one needs a selection in the table and therefore gives false.
  lMeasure->addThreshold();
  EXPECT_EQ(lMeasure->thresholds().size(), 1u);
  EXPECT_FALSE(lMeasure->removeSelectedThreshold());
  lMeasure->focusThresholdsTable();
  for (wxWindow* pPage : std::vector<wxWindow*>{lModel, lTest, lPath, lMeasure}) {
    // The pages join the sizer only now, so that the last check shows a frame holding all four
    // empty pages.
    lFrame.client()->GetSizer()->Add(pPage, 1, wxEXPAND);
  }
  EXPECT_TRUE(lFrame.showAndWait());
}

// In German the detail picture's chooser button reads "Durchsuchen" (the
// framework's own "Browse" has no German text of its own here).
TEST(TestPage, ItsPickerButtonInGerman) {
  // The locale is declared before the page, so the translation is in force while the controls are
  // created and until they are gone; wxLocale puts the former locale back when destroyed.
  wxLocale lLocale;
  // The framework's default catalogue is not loaded, so the German label has to come from the
  // application's own catalogue added below.
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  Shown<NewTest> s(wxSize(700, 500), wxID_ANY, "NewTest", wxDefaultPosition, wxSize(600, 400));
  ASSERT_TRUE(s.show());
  ASSERT_TRUE(s.mPage->mDetailImagePicker);
  // The picker is a compound control; the label and the size to check belong to the button inside
  // it.
  wxWindow* lButton = s.mPage->mDetailImagePicker->GetPickerCtrl();
  ASSERT_TRUE(lButton);
  EXPECT_EQ(lButton->GetLabel(), wxString::FromUTF8("Durchsuchen"));
  // The German word is longer than "Browse", so the button must be at least as wide as its best
  // size or the label would be cut.
  EXPECT_GE(lButton->GetSize().x, lButton->GetBestSize().x);
  guitest::saveScreenshot(s.mFrame.frame(), "testpage_german");
}
