/*
 * Offers the project's sensor devices in a combo, starts and stops raw recordings of the running
 * ones, and provides the tools for opening analyses and recorded files. Data flows both ways: the
 * project notifies observe, which brings the combo in line with devices and selection, while a
 * choice in the combo is written back into the project's selection. A recording click notes each
 * recorder it started in mStartedRecordings, and the update-UI passes walk that list until it is
 * empty. Tool looks are worked out on those passes from the selection, the readers and the
 * toggles. The readers' logging mutex guards recorder state shared with the reader threads.
 */
#include "wxcomponents/shell/timetoolbar.h"

#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/auiframe.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/toolkitcalls.h"
#include "wxcomponents/devices/sensordevicescombo.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/bmpcbox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <boost/thread/lock_types.hpp>

#include <algorithm>

namespace {

// Stands for "no device" both as the combo's first value and in observe, which compares the
// combo's text with it.
const wxString sNoDevice(20, ' ');
const int sDeviceComboWidth = 160;
const int sDeviceComboHeight = 56;
const int sDeviceComboChrome = 70;  // image, paddings and the drop-down button
// A longer label is shortened in its middle: the bar, and with it the
// frame, can still narrow.
const int sDeviceComboMostWidth = 300;

// Loads the image anew on each call, so images that tools switch between are kept as members.
wxBitmap dataBitmap(const wchar_t* pName) { return wxBitmap(kvo::loadImageFromDataFolder(pName)); }

// The device choice: a read-only GTK combo has no entry, and the framework
// would hand each key press to the entry's input method (GLib criticals
// about a null instance once the list was opened). Its keys go to the
// framework's ordinary handling instead.
class DeviceComboBox : public wxBitmapComboBox {
 public:
  DeviceComboBox(wxWindow* pParent, wxWindowID pId, const wxString& pValue, long pStyle, const wxString& pName)
      : wxBitmapComboBox(pParent, pId, pValue, wxDefaultPosition, wxDefaultSize, 0, nullptr, pStyle,
                         wxDefaultValidator, pName) {
    // A label wider than the combo loses its middle, not its end.
    kvo::toolkit::ellipsizeInTheMiddle(this);
  }

 protected:
#ifdef __WXGTK__
  // Both calls name their class, which bypasses virtual dispatch; without that, the second branch
  // would come straight back here.
  int GTKIMFilterKeypress(GdkEventKey* pEvent) const override {
    return GetEntry() ? wxBitmapComboBox::GTKIMFilterKeypress(pEvent) : wxWindow::GTKIMFilterKeypress(pEvent);
  }
#endif
};

}  // namespace

// The update range relies on consecutive ids: 6399 to 6402 cover Start/Stop, recording, file
// selection and the file name, while the combo (6403) lies outside. A new id placed inside the
// range would reach onUpdateTools too.
wxBEGIN_EVENT_TABLE(TimeToolbar, wxAuiToolBar)
  EVT_TOOL(TimeToolbar::sRecordingId, TimeToolbar::onAcquisitionClicked)
  EVT_TOOL(TimeToolbar::sSelectFileId, TimeToolbar::onSelectFile)
  EVT_UPDATE_UI_RANGE(TimeToolbar::sStartStopId, TimeToolbar::sFileNameId, TimeToolbar::onUpdateTools)
  EVT_COMBOBOX(TimeToolbar::sDeviceComboId, TimeToolbar::onDeviceSelected)
wxEND_EVENT_TABLE()

TimeToolbar* TimeToolbar::create(wxWindow* pParent) {
  return new TimeToolbar(pParent, wxID_ANY, wxDefaultPosition, wxSize(150, -1), kvo::sToolbarStyle);
}

TimeToolbar::TimeToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                         long pStyle, const wxString&)
    : kvo::OverflowToolbar(pParent, pId, pPosition, pSize, pStyle) {
  // These images must stay members: setToolBitmapOnce recognises an image by its address.
  mDeviceImage = dataBitmap(L"pennixdev.png");
  mFileDeviceImage = dataBitmap(L"filedev.png");
  mRecordingOffImage = dataBitmap(L"salva.png");
  mRecordingOnImage = dataBitmap(L"salva on.png");
  mStartImage = dataBitmap(L"start.png");
  mStopImage = dataBitmap(L"stop.png");

  mDeviceNameCB = new DeviceComboBox(this, sDeviceComboId, sNoDevice, wxCB_READONLY, "Currently selected Quillmeter");
  mDeviceNameCB->SetMinSize(wxSize(sDeviceComboWidth, sDeviceComboHeight));
  AddControl(mDeviceNameCB, wxEmptyString);
  AddSeparator();
  AddTool(sStartStopId, _("Start/Stop"), mStartImage, mStopImage, wxITEM_CHECK,
          _("Start/Stop the acquisition from the Quillmeter"), _("Start/Stop the acquisition from the Quillmeter"),
          nullptr);
  AddSeparator();
  AddTool(sRecordingId, _("Recording Off"), mRecordingOffImage, dataBitmap(L"salva disattivo.png"), wxITEM_CHECK,
          _("Toggle for recording the acquisition"), wxEmptyString, nullptr);
  mFileNameTC = new wxTextCtrl(this, sFileNameId, wxEmptyString, wxDefaultPosition, wxSize(100, 56),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_CHARWRAP);
  mFileNameTC->Enable(false);
  AddControl(mFileNameTC, wxEmptyString);
  const wxString lSelectHelp = _("Opens up a dialog to select the file to save the stream of data into.");
  AddTool(sSelectFileId, _("Select file..."), dataBitmap(L"select_file.png"), dataBitmap(L"select_file disattiva.png"),
          wxITEM_NORMAL, lSelectHelp, lSelectHelp, nullptr);
  // Realize comes after the last tool is added, since it computes the layout from the items
  // present.
  Realize();
  // Registering comes last, so a notification finds the combo and the tools already built. The two
  // flags match the two questions observe asks, about devices and about selection.
  getApplicationProject()->addObserver(
      this, ObserverFlags(ApplicationProject::sSensorDevicesFlag) | ObserverFlags(ApplicationProject::sSelectionFlag));
}

// The observer base leaves the project, unless the frame's close made it leave first.
TimeToolbar::~TimeToolbar() = default;

boost::shared_ptr<ApplicationProject> TimeToolbar::getApplicationProject() {
  // Looked up on each use instead of being stored. The constructor, observe and the handlers use
  // the result without a null test, so the project has to exist while the tool bar works.
  return ApplicationProject::getInstance();
}

// Returns false for a notification from anything but the current project. Devices are synchronised
// before the selection because a read-only combo can show only a label it already holds: a device
// both added and selected in one notification must first become an item.
bool TimeToolbar::observe(IObservable* pObservable, const ObserverFlags&) {
  const boost::shared_ptr<ApplicationProject> lProject = getApplicationProject();
  if (pObservable != lProject.get()) return false;
  // Paired with the Thaw below; a return added between the two would leave the tool bar frozen.
  Freeze();
  if (lProject->isSensorDevicesNew(this)) syncDeviceItems(*lProject);
  if (lProject->isSelectionNew(this)) {
    const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection(this);
    // The selection refers to its wrapper weakly. No selection, no device and a wrapper already
    // gone all end as a null pointer here, and so as sNoDevice.
    const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
        lSelection ? lSelection->mDeviceWrapper.lock() : boost::shared_ptr<SensorDeviceWrapper>();
    const wxString lValue =
        lWrapper ? wxString(kvo::getSensorDeviceLabel(lWrapper->getSensorDevice().get())) : sNoDevice;
    mDeviceNameCB->SetValue(lValue);
    // A read-only GTK combo shows items only: no device is no selection.
    if (mDeviceNameCB->GetValue() != lValue) mDeviceNameCB->SetSelection(wxNOT_FOUND);
  }
  Realize();
  Thaw();
  // Handled only after Realize, because GetBestSize depends on the layout just computed.
  if (mPaneResized) {
    // The docked pane takes the toolbar's new width.
    mPaneResized = false;
    // Outside a managed frame GetManager returns null, and a window the manager does not know
    // yields a pane that is not Ok; in both cases the pane step is skipped.
    if (wxAuiManager* lManager = wxAuiManager::GetManager(this)) {
      wxAuiPaneInfo& rPane = lManager->GetPane(this);
      if (rPane.IsOk()) {
        rPane.BestSize(GetBestSize());
        lManager->Update();
      }
    }
    if (kvo::AuiFrame* lFrame = dynamic_cast<kvo::AuiFrame*>(wxGetTopLevelParent(this))) lFrame->onToolbarResized();
  }
  return true;
}

// Matches items to devices by label, in two passes: append what is missing, then delete what no
// device carries any more. Items already there are left untouched, and two devices with equal
// labels share one item. A null device map leaves lLabels empty, so the combo is emptied.
void TimeToolbar::syncDeviceItems(ApplicationProject& rProject) {
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = rProject.getSensorDevices(this);
  std::vector<wxString> lLabels;
  if (lDevices) {
    for (const auto& rEntry : *lDevices) {
      const boost::shared_ptr<SensorDevice>& rDevice = rEntry.first->getSensorDevice();
      const wxString lLabel = kvo::getSensorDeviceLabel(rDevice.get());
      // Noted before the validity test: an invalid device gets no new item, but one it already has
      // survives the deleting pass.
      lLabels.push_back(lLabel);
      if (!rDevice->isValid() || mDeviceNameCB->FindString(lLabel, true) != wxNOT_FOUND) continue;
      DeviceReader* lReader = rDevice->getDeviceReader();
      // The cast tells a file-backed reader from a live one. A device without a reader gives null
      // as well and gets the ordinary device image.
      const bool lRecorded = dynamic_cast<IDeviceStreamController*>(lReader) != nullptr;
      mDeviceNameCB->Append(lLabel, lRecorded ? mFileDeviceImage : mDeviceImage,
                            new kvo::SensorDeviceWrapperClientData(rEntry.first));
    }
  }
  // Deleting shifts the later items down by one, so the index moves on only when an item is kept.
  for (unsigned int i = 0; i < mDeviceNameCB->GetCount();) {
    if (std::find(lLabels.begin(), lLabels.end(), mDeviceNameCB->GetString(i)) == lLabels.end())
      mDeviceNameCB->Delete(i);
    else
      ++i;
  }
  // The combo widens for its longest label (image, padding and button beside
  // the text), up to a most width; it never gets narrower than its first.
  int lWidest = 0;
  for (unsigned int i = 0; i < mDeviceNameCB->GetCount(); ++i)
    lWidest = std::max(lWidest, mDeviceNameCB->GetTextExtent(mDeviceNameCB->GetString(i)).x);
  // With 70 pixels of chrome, a 120-pixel label gives 190; a 40-pixel one gives 110, raised to
  // 160; a 260-pixel one gives 330, cut to 300.
  const int lWidth = std::max(sDeviceComboWidth, std::min(lWidest + sDeviceComboChrome, sDeviceComboMostWidth));
  if (lWidth != mDeviceNameCB->GetMinSize().x) {
    mDeviceNameCB->SetMinSize(wxSize(lWidth, sDeviceComboHeight));
    mDeviceNameCB->SetSize(wxSize(lWidth, sDeviceComboHeight));
    // The tool bar keeps its own minimum size for the item, so it has to change along with the
    // control's.
    if (wxAuiToolBarItem* lItem = FindTool(sDeviceComboId)) lItem->SetMinSize(wxSize(lWidth, sDeviceComboHeight));
    // Set for shrinking too, as when the longest label leaves. Only observe acts on it, once the
    // tool bar is laid out again.
    mPaneResized = true;
  }
}

// Compares addresses, not pixels, so pBitmap must be a member that lives as long as the tool bar;
// a temporary would leave a dangling pointer in the map. The first call for a tool finds a null
// entry and therefore sets the image.
void TimeToolbar::setToolBitmapOnce(int pId, const wxBitmap& pBitmap) {
  const wxBitmap*& rShown = mShownBitmaps[pId];
  if (rShown == &pBitmap) return;
  rShown = &pBitmap;
  SetToolBitmap(pId, pBitmap);
  Refresh(false);
}

void TimeToolbar::setToolLabelOnce(int pId, const wxString& pLabel) {
  if (GetToolLabel(pId) == pLabel) return;
  SetToolLabel(pId, pLabel);
  Realize();
}

// Runs on every update pass, so it must stay cheap and must not block. The event only stores
// Enable and Check; they take effect after the handler returns.
void TimeToolbar::onUpdateTools(wxUpdateUIEvent& rEvent) {
  if (rEvent.GetId() == sFileNameId) {
    rEvent.Skip();
    return;
  }
  const boost::shared_ptr<ApplicationProject> lProject = getApplicationProject();
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      lSelection ? lSelection->mDeviceWrapper.lock() : boost::shared_ptr<SensorDeviceWrapper>();
  // Running means that the Start/Stop tool is pressed; the device itself is not asked.
  const bool lRunning = GetToolToggled(sStartStopId);
  switch (rEvent.GetId()) {
    case sStartStopId:
      if (!lWrapper) {
        rEvent.Enable(false);
        rEvent.Check(false);
        return;
      }
      rEvent.Enable(true);
      setToolBitmapOnce(sStartStopId, lRunning ? mStopImage : mStartImage);
      return;
    case sRecordingId: {
      // Comes before the toggle is read below, since it may release the tool: when the last
      // recording has ended, label and image change to "off" in this same pass. It also runs
      // without a selected device, as recordings belong to all running devices.
      if (GetToolToggled(sRecordingId)) followRecordings();
      if (!lWrapper || !lRunning) {
        rEvent.Enable(false);
        rEvent.Check(false);
        if (!lWrapper) return;
      } else {
        rEvent.Enable(true);
      }
      // Includes lRunning because Check(false) above has not yet reached the tool, which can still
      // read as pressed.
      const bool lRecording = lRunning && GetToolToggled(sRecordingId);
      setToolLabelOnce(sRecordingId, lRecording ? _("Recording On") : _("Recording Off"));
      setToolBitmapOnce(sRecordingId, lRecording ? mRecordingOnImage : mRecordingOffImage);
      return;
    }
    case sSelectFileId: {
      DeviceReader* lReader = lWrapper ? lWrapper->getSensorDevice()->getDeviceReader() : nullptr;
      // While the selected device's reader is logging, the tool stays disabled.
      rEvent.Enable(lReader && !lReader->isRawDataLoggingActive());
      return;
    }
    default:
      return;
  }
}

// Drops each entry whose recording is over, and releases the tool when the last one goes. With two
// recordings and one failed, the failure is reported and the tool stays pressed for the other.
void TimeToolbar::followRecordings() {
  bool lEnded = false;
  for (auto lIt = mStartedRecordings.begin(); lIt != mStartedRecordings.end();) {
    const boost::shared_ptr<SensorDevice> lDevice = lIt->mDevice.lock();
    DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
    // The device is gone or has no reader left, so there is no recorder to ask and the entry goes
    // without a message.
    if (!lReader) {
      lIt = mStartedRecordings.erase(lIt);
      lEnded = true;
      continue;
    }
    // Never waits on a reader: a busy one is looked at on a later pass.
    boost::unique_lock<boost::recursive_timed_mutex> lLock(lReader->getRawDataLoggingMutex(), boost::try_to_lock);
    if (!lLock.owns_lock()) {
      ++lIt;
      continue;
    }
    const kvo::RawDataRecorder& rRecorder = lReader->getRawDataRecorder();
    // A different file name means the reader has since moved on to another recording, so the one
    // noted here is over and the recorder's failure state says nothing about it.
    const bool lSame = rRecorder.getFileName() == lIt->mFileName;
    if (lSame && rRecorder.isActive()) {
      ++lIt;
      continue;
    }
    if (lSame && rRecorder.hasFailed()) {
      const wxString lText = wxString::Format(
          _("The recording into the file %s has stopped: the file could not be written (%s). It keeps the %s bytes "
            "recorded before."),
          wxString(rRecorder.getFileName()), wxString(rRecorder.getFailureReason()),
          wxString::Format("%llu", static_cast<unsigned long long>(rRecorder.getBytesWritten())));
      KVO_LOG(1, lText.ToStdWstring());
      // Told once the update pass is over.
      CallAfter([lText] { kvo::userDialogs().messageBox(lText, _("Error"), wxOK | wxICON_ERROR, nullptr); });
    }
    lIt = mStartedRecordings.erase(lIt);
    lEnded = true;
  }
  // ToggleTool sends no click event, so onAcquisitionClicked does not run from here.
  if (lEnded && mStartedRecordings.empty()) ToggleTool(sRecordingId, false);
}

// Brings the device's first page to the front, then makes the device the project's selection. A
// device without a page still becomes selected; without a selection object only the page changes.
void TimeToolbar::onDeviceSelected(wxCommandEvent&) {
  const boost::shared_ptr<ApplicationProject> lProject = getApplicationProject();
  ProjectFrame* lAF = lProject->mFrame;
  if (!lAF) {
    KVO_ASSERT(lAF, L"Error : main window is 0, damn it!");
    return;
  }
  const int lPosition = mDeviceNameCB->GetSelection();
  if (lPosition == wxNOT_FOUND) {
    KVO_LOG(10, L"Error : mDeviceNameCB->GetSelection () == wxNOT_FOUND!");
    return;
  }
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = kvo::getSensorDeviceWrapperOfItem(mDeviceNameCB, lPosition);
  if (!lWrapper) return;  // the device left the project meanwhile
  const SensorDevice& rDevice = *lWrapper->getSensorDevice();
  ApplicationProject::SignalViewDevices* lPages = lProject->findSensorDeviceWrapper(rDevice);
  if (lPages && !lPages->empty() && lPages->front() && lPages->front()->mView) {
    wxAuiNotebook* lNotebook = lAF->getNotebook();
    wxWindow* lPanel = lPages->front()->mView->getPanel();
    const int lPage = lNotebook && lPanel ? lNotebook->GetPageIndex(lPanel) : wxNOT_FOUND;
    if (lPage != wxNOT_FOUND) lNotebook->SetSelection(static_cast<size_t>(lPage));
  }
  // Read after the page switch, since changing the notebook page sends events whose handlers may
  // alter the selection.
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection();
  if (!lSelection) return;
  lSelection->mDeviceWrapper = lProject->getSensorDeviceWrapper(rDevice);
  // Marked only after the device is stored, so whoever reacts finds the new one.
  lProject->markAsNew(lSelection.get(), true);
}

// Applies to the devices acquiring at the moment of the click; the others are passed over.
void TimeToolbar::onAcquisitionClicked(wxCommandEvent& rEvent) {
  const bool lChecked = rEvent.IsChecked();
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = getApplicationProject()->getSensorDevices();
  // Emptied for both directions: after a stop by the user, followRecordings has nothing left to
  // report.
  mStartedRecordings.clear();
  if (lDevices) {
    for (const auto& rEntry : *lDevices) {
      if (!rEntry.first) {
        KVO_LOG(10, L"BUG : lSDW is 0!");
        continue;
      }
      SensorDevice& rDevice = *rEntry.first->getSensorDevice();
      DeviceReader* lReader = rDevice.getDeviceReader();
      if (!lReader || !rDevice.isAcquiring()) continue;
      // Asked before the lock: the reader thread waits on it for every block.
      if (lChecked && mAcquisitionFilePath.empty() && !selectFile()) break;
      boost::unique_lock<boost::recursive_timed_mutex> lLock(lReader->getRawDataLoggingMutex());
      if (!lChecked) {
        const bool lSuccess = lReader->stopRawDataLogging();
        KVO_ASSERT(lSuccess, L"stopRawDataLogging () failed!");
        continue;
      }
      const boost::posix_time::time_duration lUnlimited(boost::posix_time::not_a_date_time);
      const bool lSuccess = lReader->startRawDataLogging(mAcquisitionFilePath, lUnlimited);
      KVO_ASSERT(lSuccess, L"startRawDataLogging failed!");
      if (lSuccess) {
        // Keeps the name the recorder reports rather than the path passed in, because
        // followRecordings compares against the recorder's name.
        mStartedRecordings.push_back({rEntry.first->getSensorDevice(), lReader->getRawDataRecorder().getFileName()});
      } else {
        SensorDevice* lReaderDevice = lReader->getSensorDevice();
        const std::wstring& rReason = lReader->getRawDataRecorder().getFailureReason();
        kvo::userDialogs().messageBox(
            wxT("Error : have not been able to open the acquisition file of the sensor: ") +
                wxString(lReaderDevice ? lReaderDevice->getSerialNumber() : std::wstring()) + wxT("!") +
                (rReason.empty() ? wxString() : wxT("\n") + wxString(rReason)),
            wxT("Error"), wxOK | wxICON_ERROR, nullptr);
      }
    }
  }
  // Nothing records (chooser cancelled, no running device, every start
  // failed): the toggle must not claim otherwise.
  if (lChecked && mStartedRecordings.empty()) ToggleTool(sRecordingId, false);
}

void TimeToolbar::onSelectFile(wxCommandEvent&) { selectFile(); }

// On cancel it shows a warning and returns false, leaving the earlier path, the stored folder and
// the field as they were.
bool TimeToolbar::selectFile() {
  const kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  std::wstring lFolder;
  if (rBag.has(GlobalSetting::sAcquisitionDirectory))
    lFolder = rBag.get<std::wstring>(GlobalSetting::sAcquisitionDirectory);
  std::wstring lPath;
  if (!FileChooser::chooseFile(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, lPath,
                               _("Select the BASE NAME of the file where to store the acquisition").ToStdWstring(),
                               lFolder, wxFD_SAVE)) {
    kvo::userDialogs().messageBox(_("You must provide a file name!"), _("Error"), wxOK | wxICON_WARNING, this);
    return false;
  }
  mAcquisitionFilePath = lPath;
  KVO_LOG(10, L"mAcquisitionFilePath = " << mAcquisitionFilePath);
  // Stores the folder alone, for example /data/run for /data/run/a, and the next chooser starts
  // there.
  GlobalSetting::get()->getBag().set(GlobalSetting::sAcquisitionDirectory,
                                     wxFileName(lPath).GetPath().ToStdWstring());
  // ChangeValue sends no text event. The 15 pixels held back matter because wrapPath ends a line
  // only once it has reached the width.
  mFileNameTC->ChangeValue(wrapPath(lPath, mFileNameTC->GetClientSize().x - 15));
  mFileNameTC->SetInsertionPointEnd();
  return true;
}

// Breaks after the character that reaches pWidth, wherever it falls, not at separators. With
// 10-pixel characters and a width of 50, "abcdefghijkl" becomes "abcde", "fghij" and "kl". A width
// of zero or less puts each character on its own line.
wxString TimeToolbar::wrapPath(const wxString& pPath, int pWidth) const {
  wxString lText;
  wxString lLine;
  for (wxString::const_iterator i = pPath.begin(); i != pPath.end(); ++i) {
    lLine += *i;
    if (GetTextExtent(lLine).x >= pWidth) {
      lText += lLine + "\n";
      lLine.clear();
    }
  }
  lText += lLine;
  // A path that fills its last line exactly, such as ten characters in that example, would
  // otherwise end in an empty line.
  if (lText.EndsWith("\n")) lText.RemoveLast();
  return lText;
}

ViewToolbar* ViewToolbar::create(wxWindow* pParent) {
  return new ViewToolbar(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kvo::sToolbarStyle);
}

ViewToolbar::ViewToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                         long pStyle, const wxString&)
    : kvo::OverflowToolbar(pParent, pId, pPosition, pSize, pStyle) {
  // This class handles neither tool itself: the clicks travel up the window chain as command
  // events.
  AddTool(sNewViewId, _("New Analysis"), dataBitmap(L"new_view.png"), dataBitmap(L"new_view disattiva.png"),
          wxITEM_NORMAL, _("Open a new analysis"), _("Open a new analysis"), nullptr);
  AddTool(sNewFileDeviceId, _("Load Recorded File"), dataBitmap(L"new file device.png"),
          dataBitmap(L"new file device disattiva.png"), wxITEM_NORMAL, _("Open a recorded file"),
          _("Open a recorded file"), nullptr);
  Realize();
}
