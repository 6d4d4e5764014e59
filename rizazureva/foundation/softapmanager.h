// The Wi-Fi soft access point: its observable side and its manager. Both are
// data-less in this version; they exist as the bases of the global settings
// object and only trace their construction and destruction in the log.
#pragma once

// The observer side (SoftAPObserver) belongs to the GUI library, with its
// translated notices: wxcomponents/shell/tooltoolbar.h.

class SoftAPObservable {
 public:
  SoftAPObservable();
  ~SoftAPObservable();
};

class SoftAPManager : public SoftAPObservable {
 public:
  SoftAPManager();
  ~SoftAPManager();
};
