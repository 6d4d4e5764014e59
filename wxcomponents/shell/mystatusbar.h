// The main frame's status bar: field 0 shows one of four status texts,
// field 1 the Wi-Fi Soft-AP state as an LED image with the state as tip.
//
//   auto* lBar = new MyStatusBar(lFrame, wxSTB_DEFAULT_STYLE);
//   lBar->setStatus(0); lBar->setLedColor(0); lFrame->SetStatusBar(lBar);
//   if (auto* lBar = dynamic_cast<MyStatusBar*>(lFrame->GetStatusBar())) lBar->setStatus(1);
//
// GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

class wxStaticBitmap;

class MyStatusBar : public wxStatusBar {
 public:
  // Status numbers of setStatus.
  enum { eReady = 0, eScanning = 1, eAnalysisAborted = 2, eAnalysisInProgress = 3 };

  MyStatusBar();
  MyStatusBar(wxWindow* pParent, long pStyle);

  // Shows status text pIndex (0 "Ready", 1 "Scanning for attached
  // devices...", 2 "Analysis aborted!", 3 "Analysis in progress...") in
  // field 0; another number changes nothing.
  void setStatus(const int& pIndex);
  // 0 red (Soft-AP inactive), 1 green (active); another value changes nothing.
  void setLedColor(const int& pState);
  int getLedState() const { return mLedState; }

 private:
  void build();
  void placeLed();
  void onSize(wxSizeEvent& rEvent);

  std::vector<std::string> mStatusTexts;
  std::vector<std::string> mSoftAPTexts;
  wxBitmap mLeds[2];
  wxStaticBitmap* mLed = nullptr;
  int mLedState = -1;

  wxDECLARE_DYNAMIC_CLASS(MyStatusBar);
};
