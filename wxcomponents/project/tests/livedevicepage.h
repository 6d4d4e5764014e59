// A test fixture of pages on a live device: one simulated USB sensor in the
// project, whose reader's notifications reach the GUI thread through the
// notification event, in a shown notebook frame; the reader is stopped and
// the device removed after each test.
#pragma once

#include "projectfakes.h"

#include "guiharness.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <gtest/gtest.h>

#include <clocale>

namespace projecttest {

class LiveDevicePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    mFrame = new NotebookFrame(wxSize(1100, 800));
    mProject->mFrame = mFrame;
    wxFrame* lTarget = mFrame;
    mFrame->Bind(wxEVT_NOTIFY_PROCESS, [](NotifyProcessEvent& rEvent) { kvo::runNotifiedReader(rEvent); });
    mProject->setNotifyCallback([lTarget](boost::shared_ptr<DeviceReader> pReader) {
      return kvo::postNotifyProcessEvent(lTarget, nullptr, pReader);
    });
    {
      ftdisim::FakeTime lTime;  // identification only; streaming runs in real time
      ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", mDevice));
    }
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(mDevice));
    mWrapper = mProject->getSensorDeviceWrapper(*mDevice);
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  void TearDown() override {
    if (mDevice && mDevice->getDeviceReader()) mDevice->getDeviceReader()->stop();
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(20);
  }

  void stream() {
    DeviceReader* lReader = mDevice->getDeviceReader();
    ASSERT_TRUE(lReader->open());
    ASSERT_TRUE(lReader->run());
  }

  FreshProject mProject;
  NotebookFrame* mFrame = nullptr;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
};

}  // namespace projecttest
