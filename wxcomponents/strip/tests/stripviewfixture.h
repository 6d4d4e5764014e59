// GUI test helper of the strip view: the application's load flow (device
// reader opened, a 1024 x 196 (or lower) view "StripView" in a bottom pane named after
// the device label, the layout updated, a safe yield, the preview started)
// on a generated recording, and the view's rendering as an upright image.
#pragma once

#include "wxcomponents/strip/stripview.h"

#include "guiharness.h"
#include "striprecordings.h"

#include "rizazureva/foundation/globalsetting.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace striptest {

class StripViewFixture : public ::testing::Test {
 protected:
  void TearDown() override { close(); }

  std::string folder() {
    static int sCount = 0;
    const std::string lFolder = "stripgui" + std::to_string(++sCount);
    if (!wxDirExists(lFolder)) wxMkdir(lFolder);
    return lFolder;
  }

  // Loads a recording of pPackets packets into a view pHeight high; the
  // preview is started unless pStart is false.
  void load(std::uint16_t pVersion, std::uint64_t pPackets, bool pStart = true,
            const std::string& pSerial = "QM0000042", int pHeight = 196) {
    mFolder = folder();
    mPath = mFolder + "/recording.qma";
    ASSERT_TRUE(writeRecording(mPath, pVersion, pPackets, pSerial));
    mDevice.reset(new FilePennix());
    ASSERT_TRUE(bindDevice(*mDevice, mPath));
    mReader = dynamic_cast<FilePennixReader*>(mDevice->getDeviceReader());
    ASSERT_NE(mReader, nullptr);
    ASSERT_TRUE(mReader->open());
    mFrame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(1024, 420));
    mFrame->SetClientSize(1024, 400);
    mManager.reset(new wxAuiManager(mFrame));
    mCentre = new wxWindow(mFrame, wxID_ANY);
    mManager->AddPane(mCentre, wxAuiPaneInfo().CenterPane());
    mView = new StripView(mFrame, wxID_ANY, wxDefaultPosition, wxSize(1024, pHeight), 0, "StripView");
    mView->setSensorDevice(mDevice.get());
    mLabel = mDevice->getSerialNumber() + L" - " + mDevice->getDisplayName();
    mManager->AddPane(mView,
                      wxAuiPaneInfo().Bottom().Caption(mLabel).BestSize(1024, pHeight).MinSize(1024, pHeight));
    mManager->Update();
    mFrame->Show();
    ASSERT_TRUE(guitest::showAndWait(mView));
    wxSafeYield();
    ASSERT_TRUE(guitest::waitUntil([this] { return mView->isInitialized(); }));
    if (pStart) {
      ASSERT_TRUE(mView->startIncrementalTrackPreviewConstruction());
    }
  }

  void waitForPreview() {
    ASSERT_TRUE(guitest::waitUntil([this] { return !mView->getPreview().isRunning(); }, 30000));
    guitest::pump(50);
  }

  // The view as shown by a fresh rendering, top row first.
  wxImage grab() {
    unsigned char* lPixels = mView->grabImage(GL_RGB);
    if (!lPixels) return wxImage();
    const wxSize lSize = mView->GetClientSize();
    wxImage lImage(lSize.x, lSize.y, lPixels);
    return lImage.Mirror(false);
  }

  void close() {
    if (mManager) mManager->UnInit();
    if (mFrame) mFrame->Destroy();
    mFrame = nullptr;
    mView = nullptr;
    guitest::pump(20);
    mManager.reset();
    if (mReader && mReader->isOpen()) mReader->close();
  }

  std::string mFolder;
  std::string mPath;
  std::unique_ptr<FilePennix> mDevice;
  FilePennixReader* mReader = nullptr;
  wxFrame* mFrame = nullptr;
  std::unique_ptr<wxAuiManager> mManager;
  wxWindow* mCentre = nullptr;
  StripView* mView = nullptr;
  std::wstring mLabel;
};

}  // namespace striptest
