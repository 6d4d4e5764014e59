// The modal "Create new analysis" dialog: a device of the project, a view
// type (TIME, FREQUENCY, TRIGGERED) and a signal type fitting it. The
// application creates it once, registers it with the project for the device
// map and the connected-device list, and reads the three choices after OK.
//
//   auto* lDialog = new NewViewDialog(lFrame, wxID_ANY, _("Create new analysis"));
//   ApplicationProject::getInstance()->addObserver(lDialog, ApplicationProject::sSensorDevicesFlag |
//                                                  ApplicationProject::sConnectedDevicesFlag);
//   if (lDialog->showCentredModal() == wxID_OK) create(lDialog->getSelectedSensorDevice(), ...);
//
// Its control events stop at the dialog, but the refresh button's click
// still reaches the application. The device items hold their wrappers
// weakly; a device that left the project reads as none. The observer
// registration ends with the dialog. GUI thread only.
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/iobservable.h"

#include <wx/dialog.h>

#include <boost/shared_ptr.hpp>

class SensorDevice;
class wxButton;
class wxComboBox;
class wxPanel;

class NewViewDialog : public wxDialog, public IObserver {
 public:
  NewViewDialog();
  NewViewDialog(wxWindow* pParent, wxWindowID pId, const wxString& pCaption,
                const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
                long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~NewViewDialog() override;

  // Cancel at once while already modal; centred on the first showing only.
  int showCentredModal();

  // The device of the selected item; empty when none (or gone).
  boost::shared_ptr<SensorDevice> getSelectedSensorDevice() const;
  kvo::SignalType getSelectedSignalType() const;
  kvo::ViewType getSelectedViewType() const;
  // Refills the signal types offered for the selected view type.
  void syncSignalToView();

  // Any notification refills the device list.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

 private:
  void create(wxWindow* pParent);
  void onClose(wxCloseEvent& rEvent);
  void onViewTypeSelected(wxCommandEvent& rEvent);
  void onOk(wxCommandEvent& rEvent);
  void onCancel(wxCommandEvent& rEvent);
  void onRefresh(wxCommandEvent& rEvent);
  void onUpdateOk(wxUpdateUIEvent& rEvent);

  wxPanel* mViewPanel = nullptr;
  wxComboBox* mViewTypeCB = nullptr;
  wxPanel* mSignalPanel = nullptr;
  wxComboBox* mSignalTypeCB = nullptr;
  wxComboBox* mSensorDevicesCB = nullptr;
  wxButton* mOkBT = nullptr;
  wxButton* mCancelBT = nullptr;
  bool mCentred = false;

  wxDECLARE_DYNAMIC_CLASS(NewViewDialog);
  wxDECLARE_EVENT_TABLE();
};
