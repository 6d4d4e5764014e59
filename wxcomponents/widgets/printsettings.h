// The process-wide printing defaults: the page set-up (margins) and the
// print data. The application fills them once at start-up with init; the
// print commands read them and update them after a successful job.
//
//   kvo::PrintSettings::init();                                  // start-up
//   wxPageSetupDialogData* lSetup = kvo::PrintSettings::getInstance()->mPageSetupData;
//
// GUI thread only. Never freed.
#pragma once

class wxPageSetupDialogData;
class wxPrintData;

namespace kvo {

struct PrintSettings {
  wxPageSetupDialogData* mPageSetupData = nullptr;
  wxPrintData* mPrintData = nullptr;

  // The one record (never null); both pointers null until init.
  static PrintSettings* getInstance();
  // New print data with its defaults and page set-up data made from it,
  // 10 mm margins on every side. Answers true.
  static bool init();
};

}  // namespace kvo
