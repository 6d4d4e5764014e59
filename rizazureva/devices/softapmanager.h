// The Wi-Fi soft access point: its observable side and its manager. Both are
// data-less in this version; they exist as the bases of the global settings
// object and only trace their construction and destruction in the log.
#pragma once

#include <string>

// The observer side, implemented by the main window. Nothing registers it
// or calls it in this version: the observable keeps no observers.
class SoftAPObserver {
 public:
  virtual ~SoftAPObserver() = default;
  virtual void onSoftAPStarted() = 0;
  virtual void onSoftAPStopped() = 0;
  virtual void showSoftAPWarning(const std::wstring& pMessage) = 0;
};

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
