// The one-page PDF report of a vibration-platform test, in the program's
// language: the settings and readouts as shown, the time graph of one track
// and the operator's notes. It takes values only; the page's panel gathers
// them (VibrationPlatformPanel::createReport).
//
//   VibrationPlatformReport lReport;
//   lReport.mAxis = L"Z";
//   ...
//   const wxString lPath = writeVibrationPlatformReport(lReport, lParent);
//
// GUI thread only (the boxes that tell where the file is).
#pragma once

#include "wxcomponents/oscilloscope/tracks.h"

#include <boost/shared_ptr.hpp>
#include <wx/string.h>

#include <vector>

class wxWindow;

struct VibrationPlatformReport {
  wxString mAxis;          // axis of analysis
  wxString mPeakMode;      // the amplitude mode's long name
  wxString mFrequency;     // working frequency as shown
  wxString mAcceleration;  // m/s² and g as shown
  wxString mDisplacement;
  boost::shared_ptr<TracksT<float>> mTracks;  // the time graph's track; may be empty
  std::vector<wxString> mNotes;               // one entry a line
};

// Writes the report into a new file "<temporary folder>/XXXXXX.pdf" and
// opens it with the desktop's program, telling the user where it is (boxes
// with pParent); the path written, empty when nothing was written.
wxString writeVibrationPlatformReport(const VibrationPlatformReport& pReport, wxWindow* pParent);
