/*
 * Holds one process-wide pointer to the installed offer and falls back to a built-in one that
 * refuses every device, so callers get a usable reference and need no null test.
 */
#include "wxcomponents/project/firmwareuploadoffer.h"

namespace kvo {

IFirmwareUploadOffer::~IFirmwareUploadOffer() = default;

namespace {

class NoUpgrades : public IFirmwareUploadOffer {
 public:
  bool isUpgradable(const boost::shared_ptr<FTDISensorDevice>& /*pDevice*/) override { return false; }
  bool offerUpload(wxWindow* /*pParent*/, const boost::shared_ptr<FTDISensorDevice>& /*pDevice*/,
                   const wxString& /*pTitle*/) override {
    return false;
  }
};

IFirmwareUploadOffer* sInstalled = nullptr;

}  // namespace

IFirmwareUploadOffer& firmwareUploadOffer() {
  // Being static, the fallback outlives the call that returns it.
  static NoUpgrades sNone;
  return sInstalled ? *sInstalled : sNone;
}

IFirmwareUploadOffer* setFirmwareUploadOffer(IFirmwareUploadOffer* pOffer) {
  IFirmwareUploadOffer* lPrevious = sInstalled;
  sInstalled = pOffer;
  return lPrevious;
}

}  // namespace kvo
