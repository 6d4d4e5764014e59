/*
 * Lays the given values out as a PDF in memory, top to bottom: logo and title, a two-column table,
 * the time graph and the notes. A file name is then reserved in the temporary folder and the
 * finished bytes are written to it. A failure removes that file, tells the user and returns an
 * empty path; success shows the path and starts the desktop's viewer. A viewer that cannot be
 * started does not count as failure, since the report itself exists.
 */
#include "wxcomponents/project/vibrationplatformreport.h"

#include "wxcomponents/project/pdfhelpers.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "platform/pdf/pdfdocument.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/wholefile.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

std::wstring wide(const wxString& pText) { return pText.ToStdWstring(); }

// A new file "<temporary folder>/XXXXXX.pdf", created exclusively (mode 0600); empty on failure.
wxString createReportFile() {
  std::string lTemplate = (wxFileName::GetTempDir() + "/XXXXXX.pdf").utf8_string();
  // mkstemps overwrites the six X characters in place, which is why the path is a mutable string;
  // 4 is the length of the suffix ".pdf" that it must leave alone.
  int lFd = mkstemps(&lTemplate[0], 4);
  if (lFd < 0) return wxString();
  close(lFd);
  return wxString::FromUTF8(lTemplate);
}

}  // namespace

wxString writeVibrationPlatformReport(const VibrationPlatformReport& pReport, wxWindow* pParent) {
  // The application object may be absent; name and version are then empty and the report is made
  // without the logo.
  IApplication* lApp = IApplication::get();
  const wxString lName = lApp ? wxString(lApp->getApplicationName()) : wxString();
  const wxString lVersion = lApp ? wxString(lApp->getVersionString()) : wxString();

  kvo::PdfDocument lPdf;
  lPdf.SetLeftMargin(15);
  lPdf.SetFont("Arial", "", 14);
  lPdf.SetTitle(wide(lName + " " + lVersion + " report."));
  lPdf.SetAuthor(wide(lName + " " + lVersion));
  lPdf.AddPage();
  if (lApp && kvo::loadImageFromDataFolder(L"logo_corvaneit.png").IsOk())
    lPdf.Image((wxString(lApp->getWorkingDirectory()) + "/data/logo_corvaneit.png").utf8_string(), 15, 15, 180, 0);
  lPdf.SetFont("Arial", "", 22);
  lPdf.SetY(30);
  lPdf.Ln(20);
  lPdf.Cell(0, 0, wide(wxString::Format(_("%s Report"), lName)), 0, 1, 'C');
  lPdf.Ln(20);
  lPdf.SetFont("Arial", "", 14);
  lPdf.Cell(0, 0, wide(_("Settings and Data analysis:")), 0, 1, 'L');
  lPdf.Cell(0, 4, L"", 0, 1, 'L');
  lPdf.SetFont(lPdf.GetFontFamily(), "", 10);
  lPdf.SetX(15);

  const wxDateTime lNow = wxDateTime::Now();
  // Labels and values are paired by position, so a row added to one list needs its partner at the
  // same place in the other.
  const std::vector<wxString> lLabels = {_("Date and time"),         _("Axis of analysis"),
                                         _("Frequency Amplitude Mode"), _("Frequency"),
                                         _("Platform acceleration"),  _("Platform displacement")};
  const std::vector<wxString> lValues = {lNow.Format("%x") + "  -  " + lNow.Format("%X"),
                                         pReport.mAxis,
                                         pReport.mPeakMode,
                                         pReport.mFrequency,
                                         pReport.mAcceleration,
                                         pReport.mDisplacement};
  const float lWidths[] = {90, 90};
  kvo::pdfWriteCell(lPdf, {&lLabels, &lValues}, lWidths);

  // A null pointer is replaced by an empty collection, so drawTracksToPdf and fittedValueRange get
  // one in either case.
  const boost::shared_ptr<TracksT<float>> lGraphTracks =
      pReport.mTracks ? pReport.mTracks : boost::shared_ptr<TracksT<float>>(new TracksT<float>);
  lPdf.Ln(25);
  const float lX = static_cast<float>(lPdf.GetX()), lY = static_cast<float>(lPdf.GetY());
  // The box is 170 wide and 70 high from the cursor; the Ln(80) after it covers that height and 10
  // of space before the notes.
  kvo::drawTracksToPdf(lPdf, lGraphTracks, kvo::Box2<float>(lX, lY + 70, lX + 170, lY), _("Time graph"),
                       kvo::fittedValueRange(lGraphTracks));
  lPdf.Ln(80);
  lPdf.SetFont("Arial", "", 14);
  lPdf.Cell(0, 0, wide(_("Notes:")), 0, 1, 'L');
  lPdf.Ln(5);
  // At least 4 mm a line, and never closer than the font's own line pitch.
  const double lLineHeight = std::max(4.0, kvo::pdfLineHeight(lPdf));
  for (const wxString& rLine : pReport.mNotes) lPdf.Cell(0, lLineHeight, wide(rLine), 0, 1, 'L');

  wxWindow* lParent = pParent;
  const wxString lPath = createReportFile();
  std::string lBytes;
  kvo::FileWriteFailure lFailure;
  // The reserved name is replaced by the whole report, or removed.
  const bool lMade = !lPath.empty() && lPdf.SaveToBytes(lBytes);
  // The short circuit skips the write when no name was reserved or the PDF could not be built. The
  // writer has then put nothing into lFailure, so the message below adds its details only if
  // lMade.
  const bool lSaved = lMade && kvo::writeWholeFile(lPath.utf8_string(), lBytes, &lFailure);
  if (!lSaved) {
    if (!lPath.empty()) wxRemoveFile(lPath);
    wxString lText = wxString::Format(_("The PDF report could not be saved in '%s'."),
                                      lPath.empty() ? wxFileName::GetTempDir() : lPath);
    // The reserved name is no report of the user's: nothing of it is kept.
    lFailure.mKept = false;
    if (lMade) lText = kvo::withFileWriteFailure(lText, lFailure);
    kvo::userDialogs().messageBox(lText, _("Error"), wxOK | wxICON_ERROR, lParent);
    return wxString();
  }
  kvo::userDialogs().messageBox(wxString::Format(_("PDF Report saved in '%s'"), lPath), _("Information"),
                                wxOK | wxICON_INFORMATION, lParent);
  // An opener error is caught here, and the path is still returned because the file is already
  // written.
  try {
    kvo::openWithDefaultApplication(lPath);
  } catch (const wruntime_error& rError) {
    // The opener's own reason is for the log; the user learns where the report is.
    KVO_LOG(10, L"Error: the report cannot be opened: " << rError.getMessage());
    kvo::userDialogs().messageBox(
        wxString::Format(_("No program to show PDF files was found: open the report '%s' yourself."), lPath),
        _("Error"), wxOK | wxICON_ERROR, lParent);
  }
  return lPath;
}
