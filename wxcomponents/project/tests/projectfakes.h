// Fakes of the project tests: devices built from identification records,
// signal and view pairs that record their calls in one shared list (and
// fail on demand), and an observer counting notifications.
#pragma once

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/auiframe.h"

#include <wx/panel.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <string>
#include <vector>

namespace projecttest {

// A USB device of the default simulated model, identified from records.
inline boost::shared_ptr<SensorDevice> usbDevice(const std::string& pSerialNumber, const std::string& pVersion = "V3.2",
                                                 const std::string& pPartNumber = "73864185") {
  const boost::shared_ptr<Quillmeter> lDevice = boost::make_shared<Quillmeter>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(pPartNumber, pVersion, pSerialNumber));
  return lDevice;
}

// The steps a fake signal or view may be told to fail.
enum class Step { None, Init, CreatePanel, NoPanel, Connect, Attach };

class CallLog {
 public:
  void add(const std::string& pCall) { mCalls.push_back(pCall); }
  std::string joined() const {
    std::string lAll;
    for (const std::string& rCall : mCalls) lAll += (lAll.empty() ? "" : " ") + rCall;
    return lAll;
  }
  void clear() { mCalls.clear(); }
  std::vector<std::string> mCalls;
};

class FakeSignal : public SignalWrapper {
 public:
  FakeSignal(CallLog& rLog, const std::string& pName, Step pFail = Step::None)
      : mLog(rLog), mName(pName), mFail(pFail) {}
  ~FakeSignal() override { mLog.add(mName + ".~signal"); }
  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override {
    mLog.add(mName + ".connect");
    if (mFail == Step::Connect) return false;
    mSensorDeviceWrapper = pDevice;
    return true;
  }
  bool attach(ViewWrapper* /*pView*/) override {
    mLog.add(mName + ".attach");
    return mFail != Step::Attach;
  }
  bool detach() override {
    mLog.add(mName + ".detach");
    mSensorDeviceWrapper.reset();
    return true;
  }
  bool reset() override { return true; }
  bool isVibrometer() override { return false; }
  bool init() override {
    mLog.add(mName + ".init");
    return mFail != Step::Init;
  }

 private:
  CallLog& mLog;
  std::string mName;
  Step mFail;
};

// Makes a plain panel as its page window (when given a parent) and asks its
// container to delete it again.
class FakeView : public ViewWrapper {
 public:
  FakeView(CallLog& rLog, const std::string& pName, Step pFail = Step::None) : mLog(rLog), mName(pName), mFail(pFail) {}
  ~FakeView() override { mLog.add(mName + ".~view"); }
  wxWindow* getPanel() override { return mPanel; }
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent,
                   boost::shared_ptr<SignalViewDevice> pOwner) override {
    mLog.add(mName + ".createPanel");
    mContainer = pContainer;
    mOwner = pOwner;
    if (mFail == Step::NoPanel) return true;
    if (pParent) {
      mPanel = new wxPanel(pParent, wxID_ANY);
      mPanel->SetBackgroundColour(mColour);
    }
    return mFail != Step::CreatePanel;
  }
  bool destroyPanel() override {
    mLog.add(mName + ".destroyPanel");
    if (mOnDestroy) mOnDestroy();
    if (!mPanel || !mContainer) return false;
    wxWindow* lPanel = mPanel;
    mPanel = nullptr;
    return mContainer->destroy(lPanel);
  }
  bool refresh() override { return true; }
  boost::shared_ptr<SignalViewDevice> getOwner() const { return mOwner.lock(); }

  wxColour mColour = *wxLIGHT_GREY;
  std::function<void()> mOnDestroy;

 private:
  CallLog& mLog;
  std::string mName;
  Step mFail;
  wxWindow* mPanel = nullptr;
};

class CountingObserver : public IObserver {
 public:
  bool observe(IObservable* /*pObservable*/, const ObserverFlags& pFlags) override {
    ++mCount;
    mFlags.push_back(pFlags.getMask());
    return true;
  }
  int mCount = 0;
  std::vector<std::uint32_t> mFlags;
};

// Gives the project fresh containers (and no frame) for one test, and
// empties it again afterwards.
class FreshProject {
 public:
  FreshProject() : mProject(ApplicationProject::getInstance()) {
    mProject->beginUpdate();
    mProject->mFrame = nullptr;
    mProject->setSupportedFirmwarePartNumbers({});
    mProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
    mProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
    mProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
    mProject->setNotifyCallback([](boost::shared_ptr<DeviceReader>) { return true; });
    mProject->setVariant(ApplicationProject::Variant());
    mProject->endUpdate();
  }
  ~FreshProject() {
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mProject->setNotifyCallback(ApplicationProject::NotifyCallback());
    mProject->reset();
  }
  ApplicationProject* operator->() const { return mProject.get(); }
  boost::shared_ptr<ApplicationProject> mProject;
};

// A frame with a notebook filling it, as the main frames are.
class NotebookFrame : public kvo::AuiFrame {
 public:
  explicit NotebookFrame(const wxSize& pSize);
  wxWindow* getCurrentNotebookPage() override { return currentPageOf(mNotebook); }
  bool getNotebookPageTitle(wxWindow* pPage, wxString& rTitle) override {
    return pageTitleOf(mNotebook, pPage, rTitle);
  }
  wxAuiNotebook* getNotebook() override { return mNotebook; }
  bool destroy(wxWindow* pContainer) override {
    ++mDestroyCalls;
    return destroyNotebookPage(mNotebook, pContainer);
  }
  int mDestroyCalls = 0;

 private:
  wxAuiNotebook* mNotebook;
};

}  // namespace projecttest
