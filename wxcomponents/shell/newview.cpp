/*
 * Lets the user pick a view type, a signal type that fits it and a sensor device, and hands the
 * three choices out through getters. The dialog is loaded from the XRC layout; create() fills the
 * view types, and each change of view type refills the signal types. The combo items carry
 * pointers to static type objects, which the getters read back. Closing ends the modal loop or
 * hides the window without copying the choices, so the caller reads them from the combos
 * afterwards.
 */
#include "wxcomponents/shell/newview.h"

#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/devices/sensordevicescombo.h"

#include "rizazureva/foundation/log.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <array>
#include <vector>

namespace {

// Signal types per offered view type, by the view-type item's position.
const std::array<std::vector<kvo::SignalType>, 3>& signalTypesByPosition() {
  // The order must match the items create() appends to the view-type combo, since only the
  // position links the two: position 1 offers the three plain FFT signals. The lists must also
  // stay static and unchanged, because combo items point into them.
  static const std::array<std::vector<kvo::SignalType>, 3> sLists = {
      std::vector<kvo::SignalType>{kvo::SignalType::sModule, kvo::SignalType::sRMS},
      std::vector<kvo::SignalType>{kvo::SignalType::sFFTAcceleration, kvo::SignalType::sFFTVelocity,
                                   kvo::SignalType::sFFTDisplacement},
      std::vector<kvo::SignalType>{kvo::SignalType::sTriggeredFFTAcc, kvo::SignalType::sTriggeredFFTVel,
                                   kvo::SignalType::sTriggeredFFTDisp}};
  return sLists;
}

wxString viewTypeText(const kvo::ViewType& pType) {
  if (pType == kvo::ViewType::sTime) return _("TIME");
  if (pType == kvo::ViewType::sFrequency) return _("FREQUENCY");
  if (pType == kvo::ViewType::sTriggered) return _("TRIGGERED");
  return wxGetTranslation(pType.getName());
}

void setLabel(wxWindow* pDialog, const char* pName, const wxString& pText) {
  if (wxWindow* lWindow = pDialog->FindWindow(XRCID(pName))) lWindow->SetLabel(pText);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(NewViewDialog, wxDialog);

wxBEGIN_EVENT_TABLE(NewViewDialog, wxDialog)
  EVT_CLOSE(NewViewDialog::onClose)
  EVT_COMBOBOX(XRCID("ID_VIEWTYPECB"), NewViewDialog::onViewTypeSelected)
  EVT_BUTTON(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"), NewViewDialog::onRefresh)
  EVT_BUTTON(XRCID("ID_BUTTON"), NewViewDialog::onOk)
  EVT_UPDATE_UI(XRCID("ID_BUTTON"), NewViewDialog::onUpdateOk)
  EVT_BUTTON(XRCID("ID_CANCELBT"), NewViewDialog::onCancel)
wxEND_EVENT_TABLE()

NewViewDialog::NewViewDialog() = default;

// Only the parent and a non-empty caption are used; otherwise the title of the layout stays.
NewViewDialog::NewViewDialog(wxWindow* pParent, wxWindowID, const wxString& pCaption, const wxPoint&, const wxSize&,
                             long) {
  create(pParent);
  if (!pCaption.empty()) SetTitle(pCaption);
}

// Unregisters the dialog, so that no later notification reaches a destroyed observer.
NewViewDialog::~NewViewDialog() { ApplicationProject::getInstance()->removeObserver(this); }

void NewViewDialog::create(wxWindow* pParent) {
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  if (!wxXmlResource::Get()->LoadDialog(this, pParent, wxT("ID_NEWVIEW"))) {
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
    KVO_LOG(10, L"Missing wxXmlResource::Get()->Load() in OnInit()?");
  }
  // Set again after loading, so the flag holds whatever the layout did to the extra style. It
  // stops command events at this dialog instead of passing them to the parent windows.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  mViewPanel = XRCCTRL(*this, "ID_PANEL9", wxPanel);
  mViewTypeCB = XRCCTRL(*this, "ID_VIEWTYPECB", wxComboBox);
  mSignalPanel = XRCCTRL(*this, "ID_PANEL13", wxPanel);
  mSignalTypeCB = XRCCTRL(*this, "ID_SIGNALTYPECB", wxComboBox);
  mSensorDevicesCB = XRCCTRL(*this, "ID_SENSORDEVICESCB", wxComboBox);
  mOkBT = XRCCTRL(*this, "ID_BUTTON", wxButton);
  mCancelBT = XRCCTRL(*this, "ID_CANCELBT", wxButton);
  setLabel(this, "ID_STATICTEXT2", _("View type :"));
  setLabel(this, "ID_STATICTEXT3", _("Signal Type :"));
  setLabel(this, "wxID_SENSORDEVICE", _("Device :"));
  setLabel(this, "ID_NEWVIEW_REFRESHDEVICESBT", _("Refresh devices"));
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  // Caps the height at the present one and leaves the width free, so the dialog can only grow
  // sideways.
  SetMaxSize(wxSize(-1, GetSize().y));
  if (!mViewTypeCB || !mSignalTypeCB) return;
  mSignalTypeCB->Clear();
  mViewTypeCB->Clear();
  for (const kvo::ViewType& rType : kvo::ViewType::sValues) {
    if (rType == kvo::ViewType::sApplication) continue;
    // Client data is an untyped non-const pointer, hence the cast; the getters only read through
    // it. The pointer refers to the element in sValues itself, not to a copy.
    mViewTypeCB->Append(viewTypeText(rType), const_cast<kvo::ViewType*>(&rType));
  }
  mViewTypeCB->SetSelection(0);
  // SetSelection sends no selection event, so the signal list has to be filled explicitly here.
  syncSignalToView();
  if (mCancelBT) SetEscapeId(mCancelBT->GetId());
  if (mOkBT) SetAffirmativeId(mOkBT->GetId());
  if (mSensorDevicesCB) kvo::fillSensorDevicesCombo(mSensorDevicesCB);
}

int NewViewDialog::showCentredModal() {
  // A dialog already in its modal loop must not enter a second one; the extra call counts as
  // cancelled.
  if (IsModal()) return wxID_CANCEL;
  // Centred at the first showing only, so a place the user moved it to is kept.
  if (!mCentred) {
    Centre(wxBOTH);
    mCentred = true;
  }
  if (GetSizer()) GetSizer()->Fit(this);
  Layout();
  return ShowModal();
}

// Goes from the selected item to its wrapper and on to the device. Without a combo or a wrapper
// the result is an empty pointer, which keeps OK disabled through onUpdateOk.
boost::shared_ptr<SensorDevice> NewViewDialog::getSelectedSensorDevice() const {
  if (!mSensorDevicesCB) return boost::shared_ptr<SensorDevice>();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      kvo::getSensorDeviceWrapperOfItem(mSensorDevicesCB, mSensorDevicesCB->GetSelection());
  return lWrapper ? lWrapper->getSensorDevice() : boost::shared_ptr<SensorDevice>();
}

kvo::SignalType NewViewDialog::getSelectedSignalType() const {
  if (!mSignalTypeCB || mSignalTypeCB->GetSelection() == wxNOT_FOUND) return kvo::SignalType();
  // The item points into the static lists of signalTypesByPosition(); the caller gets a copy,
  // which survives a refill of the combo.
  return *static_cast<const kvo::SignalType*>(mSignalTypeCB->GetClientData(mSignalTypeCB->GetSelection()));
}

kvo::ViewType NewViewDialog::getSelectedViewType() const {
  if (!mViewTypeCB || mViewTypeCB->GetSelection() == wxNOT_FOUND) return kvo::ViewType();
  return *static_cast<const kvo::ViewType*>(mViewTypeCB->GetClientData(mViewTypeCB->GetSelection()));
}

void NewViewDialog::syncSignalToView() {
  const int lPosition = mViewTypeCB ? mViewTypeCB->GetSelection() : wxNOT_FOUND;
  // Covers a missing combo and no selection too, as both give wxNOT_FOUND (-1); positions 0 to 2
  // pass.
  if (lPosition < 0 || lPosition >= static_cast<int>(signalTypesByPosition().size())) {
    KVO_ASSERT(false, _("Error : the selection in the view type is out of bounds!").ToStdWstring());
    return;
  }
  mSignalTypeCB->Clear();
  for (const kvo::SignalType& rType : signalTypesByPosition()[static_cast<std::size_t>(lPosition)])
    mSignalTypeCB->Append(ApplicationProject::computePageTitle(rType), const_cast<kvo::SignalType*>(&rType));
  mSignalTypeCB->SetSelection(0);
}

// Any notification refills the device list, whatever its source or flags.
bool NewViewDialog::observe(IObservable*, const ObserverFlags&) {
  if (mSensorDevicesCB) kvo::fillSensorDevicesCombo(mSensorDevicesCB);
  return true;
}

void NewViewDialog::onClose(wxCloseEvent&) {
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

void NewViewDialog::onViewTypeSelected(wxCommandEvent&) {
  syncSignalToView();
  Layout();
}

// Ends the loop with wxID_OK, which showCentredModal returns; shown modeless, there is no loop to
// end and the window is just hidden.
void NewViewDialog::onOk(wxCommandEvent&) {
  if (IsModal()) EndModal(wxID_OK);
  else Hide();
}

void NewViewDialog::onCancel(wxCommandEvent&) {
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

// The application refreshes the devices: the click goes on (past the
// blocked parent chain, to the application object).
void NewViewDialog::onRefresh(wxCommandEvent& rEvent) { rEvent.Skip(); }

// wxWidgets asks repeatedly while idle, so the button follows the device selection without any
// handler on that combo.
void NewViewDialog::onUpdateOk(wxUpdateUIEvent& rEvent) { rEvent.Enable(getSelectedSensorDevice() != nullptr); }
