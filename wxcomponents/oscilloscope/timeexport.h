// The time-domain exports of a time view: the text export (block means of
// every track at a chosen output rate) and the spreadsheet export (the three
// acceleration tracks with velocity, displacement and their spectra), and
// the two commands around them (file question, writing, opening the result).
//
//   TimeTextExport lPlan;
//   std::wstring lError = planTimeTextExport(*lModel, lDevice, lRate, lPlan);   // empty: can run
//   kvo::ExportTextWriter lWriter; lWriter.open(lPath);
//   writeTimeTextExport(lWriter, *lModel, *lDevice, lPlan);
//
// The plans check everything the writers read, so a missing model, track,
// device or selection is told to the user before a file is opened. GUI
// thread only (the tracks' buffers are filled there).
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class SensorDevice;
class wxWindow;

namespace kvo {

class ExportTextWriter;

// The spreadsheet's track names: the acceleration signal's untranslated ids.
extern const wchar_t* const sAccelerationTrackNames[3];

// The date of the exported data: a replayed version 4 recording gives its
// start time moved by the replay position and the selection start, other
// recordings none, live devices their recording start time (not-a-date-time
// before any recording). False: no date fields.
bool exportDate(SensorDevice* pDevice, double pSelectionStart, boost::posix_time::ptime& rTime);

struct TimeTextExport {
  std::vector<OscilloscopeModel::TrackPtr> mTracks;  // name order
  float mRate = 1.0f;         // rows per second asked for
  std::uint32_t mStart = 0;   // first sample of the selection (relative index)
  std::uint32_t mLength = 0;  // samples in the selection
  std::uint32_t mBlock = 0;   // samples per row
  std::uint32_t mRows = 0;
};

// Empty when the export can be written, else the user's message. A rate
// that is no positive number counts as 1.
std::wstring planTimeTextExport(OscilloscopeModel& rModel, SensorDevice* pDevice, float pRate,
                                TimeTextExport& rPlan);
// The header lines and one line of block means per row; a track holding
// fewer samples than a block reaches leaves its cell empty.
void writeTimeTextExport(ExportTextWriter& rWriter, OscilloscopeModel& rModel, SensorDevice& rDevice,
                         const TimeTextExport& pPlan);

struct SpreadsheetExport {
  OscilloscopeModel::TrackPtr mTracks[3];  // X, Y, Z
  SensorDevice* mDevice = nullptr;         // of the X track; not owned
  std::uint32_t mStart = 0;
  std::uint32_t mCount = 0;  // N
};

std::wstring planSpreadsheetExport(OscilloscopeModel& rModel, SpreadsheetExport& rPlan);
// The header lines, the column header and N rows; an axis whose track holds
// fewer samples than the selection reaches leaves its cells empty.
void writeSpreadsheetExport(ExportTextWriter& rWriter, OscilloscopeModel& rModel, const SpreadsheetExport& pPlan);

// The commands: the plan (an error is shown and nothing else happens), the
// "*.txt" save question, the file, then the text file's program (text
// export) or the working folder's "qm_report.xls" (spreadsheet export; the
// written file itself when the folder holds no such workbook), all through
// the user-dialog seam.
void runTimeTextExportCommand(wxWindow* pParent, OscilloscopeModel* pModel, SensorDevice* pDevice, float pRate);
void runSpreadsheetExportCommand(wxWindow* pParent, OscilloscopeModel* pModel);

}  // namespace kvo
