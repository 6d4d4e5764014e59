// The seam through which the refresh of the connected devices offers USB
// devices to the firmware uploader. The uploader dialog installs its
// implementation at start-up; until one is installed no device is
// upgradable.
//
//   class UploaderOffer : public kvo::IFirmwareUploadOffer { ... };   // PennixUploaderDlg behind it
//   UploaderOffer lOffer;
//   kvo::setFirmwareUploadOffer(&lOffer);
//
// GUI thread only.
#pragma once

#include <wx/string.h>

#include <boost/shared_ptr.hpp>

class FTDISensorDevice;
class wxWindow;

namespace kvo {

class IFirmwareUploadOffer {
 public:
  virtual ~IFirmwareUploadOffer();

  // Whether the device's firmware may be upgraded (it holds its device
  // information block when asked).
  virtual bool isUpgradable(const boost::shared_ptr<FTDISensorDevice>& pDevice) = 0;
  // Lets the user upload new firmware into the device in a modal dialog of
  // pParent titled pTitle; true when the dialog ended with OK (uploaded).
  virtual bool offerUpload(wxWindow* pParent, const boost::shared_ptr<FTDISensorDevice>& pDevice,
                           const wxString& pTitle) = 0;
};

// The installed offer, else one for which no device is upgradable.
IFirmwareUploadOffer& firmwareUploadOffer();
// Installs pOffer (not owned); null restores the default. Answers the one
// installed before.
IFirmwareUploadOffer* setFirmwareUploadOffer(IFirmwareUploadOffer* pOffer);

}  // namespace kvo
