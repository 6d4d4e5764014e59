#include "wxcomponents/widgets/printsettings.h"

#include <wx/cmndata.h>

namespace kvo {

PrintSettings* PrintSettings::getInstance() {
  static PrintSettings sSettings;
  return &sSettings;
}

bool PrintSettings::init() {
  PrintSettings* lSettings = getInstance();
  lSettings->mPrintData = new wxPrintData;
  lSettings->mPageSetupData = new wxPageSetupDialogData(*lSettings->mPrintData);
  lSettings->mPageSetupData->SetMarginTopLeft(wxPoint(10, 10));
  lSettings->mPageSetupData->SetMarginBottomRight(wxPoint(10, 10));
  return true;
}

}  // namespace kvo
