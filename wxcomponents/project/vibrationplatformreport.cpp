// VibrationPlatformPanel::createReport: the one-page PDF report of a
// vibration-platform test. Its texts are not translated.
#include "wxcomponents/project/vibrationplatformpanel.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/pdfhelpers.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "platform/pdf/pdfdocument.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <cstdlib>
#include <unistd.h>

namespace {

std::wstring wide(const wxString& pText) { return pText.ToStdWstring(); }

wxString label(const wxStaticText* pText) { return pText ? pText->GetLabel() : wxString(); }

// A new file "<temporary folder>/XXXXXX.pdf", created exclusively (mode 0600); empty on failure.
wxString createReportFile() {
  std::string lTemplate = (wxFileName::GetTempDir() + "/XXXXXX.pdf").utf8_string();
  int lFd = mkstemps(&lTemplate[0], 4);
  if (lFd < 0) return wxString();
  close(lFd);
  return wxString::FromUTF8(lTemplate);
}

}  // namespace

wxString VibrationPlatformPanel::createReport() {
  const kvo::AxesType& rAxis = getSelectedAxis();
  const kvo::PeakModeType& rMode = getSelectedPeakMode();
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
  lPdf.Cell(0, 0, wide(lName + " Report"), 0, 1, 'C');
  lPdf.Ln(20);
  lPdf.SetFont("Arial", "", 14);
  lPdf.Cell(0, 0, L"Settings and Data analysis:", 0, 1, 'L');
  lPdf.Cell(0, 4, L"", 0, 1, 'L');
  lPdf.SetFont(lPdf.GetFontFamily(), "", 10);
  lPdf.SetX(15);

  const wxDateTime lNow = wxDateTime::Now();
  const std::vector<wxString> lLabels = {"Date and time",         "Axis of analysis",
                                         "Frequency Amplitude Mode", "Frequency",
                                         "Platform acceleration",  "Platform displacement"};
  const std::vector<wxString> lValues = {lNow.Format("%x") + "  -  " + lNow.Format("%X"),
                                         wxString(rAxis.getName()),
                                         extendedNameForPeakModeType(rMode),
                                         label(mWorkingFrequencyST),
                                         label(mAccelerationMs2ST) + "      " + label(mAccelerationGST),
                                         label(mDisplacementST)};
  const float lWidths[] = {90, 90};
  kvo::pdfWriteCell(lPdf, {&lLabels, &lValues}, lWidths);

  // The track of the chosen axis (the selected one when the axis has none).
  boost::shared_ptr<TracksT<float>> lGraphTracks(new TracksT<float>);
  if (mOscilloscopeModel && mOscilloscopeModel->getTracks()) {
    const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = mOscilloscopeModel->getTracks();
    TracksT<float>::TrackPtr lTrack = lTracks->findTrack(rAxis.getName());
    if (!lTrack) lTrack = lTracks->getSelectedTrack();
    if (lTrack) lGraphTracks->addTrack(lTrack);
  }
  lPdf.Ln(25);
  const float lX = static_cast<float>(lPdf.GetX()), lY = static_cast<float>(lPdf.GetY());
  kvo::drawTracksToPdf(lPdf, lGraphTracks, kvo::Box2<float>(lX, lY + 70, lX + 170, lY), "Time graph");
  lPdf.Ln(80);
  lPdf.SetFont("Arial", "", 14);
  lPdf.Cell(0, 0, L"Notes:", 0, 1, 'L');
  lPdf.Ln(5);
  if (mNotesTC) {
    // A note line: the font's ascent to descent and a leading of a fifth of
    // its size, in millimetres.
    const kvo::PdfDocument::FontDescription lFont = lPdf.GetFontDescription();
    const double lLineHeight =
        lPdf.GetFontSize() * ((lFont.mAscent - lFont.mDescent) / 1000.0 + 0.2) / 72.0 * 25.4;
    for (int lLine = 0; lLine < mNotesTC->GetNumberOfLines(); ++lLine) {
      const wxString lText = mNotesTC->GetLineText(lLine);
      if (lLine == mNotesTC->GetNumberOfLines() - 1 && lText.empty()) break;
      lPdf.Cell(0, lLineHeight, wide(lText), 0, 1, 'L');
    }
  }

  wxWindow* lParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  const wxString lPath = createReportFile();
  if (lPath.empty() || !lPdf.SaveAsFile(lPath.utf8_string())) {
    if (!lPath.empty()) wxRemoveFile(lPath);
    kvo::userDialogs().messageBox("The PDF report could not be saved in '" +
                                      (lPath.empty() ? wxFileName::GetTempDir() : lPath) + "'.",
                                  "Error", wxOK | wxICON_ERROR, lParent);
    return wxString();
  }
  kvo::userDialogs().messageBox("PDF Report saved in '" + lPath + "'", "Information", wxOK | wxICON_INFORMATION,
                                lParent);
  try {
    kvo::openWithDefaultApplication(lPath);
  } catch (const wruntime_error& rError) {
    kvo::userDialogs().messageBox(wxString(rError.getMessage()), "Error", wxOK | wxICON_ERROR, lParent);
  }
  return lPath;
}
