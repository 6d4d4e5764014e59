// The ways out: the session's end, an escaped exception, a crash, and the
// guard around every handler of the application object.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/shell/debugreportgenerator.h"
#include "wxcomponents/shell/installation.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>

#include <cstdlib>
#include <exception>

namespace {

// The box of the guard for the exception being handled; parent the top window.
void showCurrentException() {
  // May be called only while an exception is being handled: the bare rethrow below ends the
  // program when there is none.
  const wxString lApp = IApplication::get() ? wxString(IApplication::get()->getApplicationName()) : wxString();
  wxWindow* lParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  try {
    // Thrown again to sort it by type in one place, for HandleEvent and OnExceptionInMainLoop
    // alike. An exception derived from both boost::exception and std::exception lands in the first
    // branch, where its attached message can be found.
    throw;
  } catch (const boost::exception& e) {
    if (const std::wstring* lMessage = boost::get_error_info<QMEditorErrorMessage>(e)) {
      kvo::userDialogs().messageBox(*lMessage, "Error in " + lApp, wxOK | wxICON_ERROR, lParent);
    } else {
      // Not dropped silently: its diagnostic text like a standard exception's.
      kvo::userDialogs().messageBox(wxString::FromUTF8(boost::diagnostic_information(e)), "Unhandled Error in " + lApp,
                                    wxOK | wxICON_ERROR, lParent);
    }
  } catch (const std::exception& e) {
    kvo::userDialogs().messageBox(wxString::FromUTF8(e.what()), "Unhandled Error in " + lApp, wxOK | wxICON_ERROR,
                                  lParent);
  } catch (...) {
    kvo::userDialogs().messageBox("Unknown Error!", "Unhandled Error in " + lApp, wxOK | wxICON_ERROR, lParent);
  }
}

}  // namespace

// An exception from a handler ends here with a box, so only that one event is cut short and the
// event loop goes on.
void AnalyzerApp::HandleEvent(wxEvtHandler* pHandler, wxEventFunction pFunction, wxEvent& rEvent) const {
  try {
    kvo::BaseApp::HandleEvent(pHandler, pFunction, rEvent);
  } catch (...) {
    showCurrentException();
  }
}

// Returning true tells the framework to keep the main loop running.
bool AnalyzerApp::OnExceptionInMainLoop() {
  showCurrentException();
  return true;
}

// Neither vetoes nor closes: the frame stays open until onEndSession, since the session's end may
// still be called off.
void AnalyzerApp::onQueryEndSession(wxCloseEvent& rEvent) {
  KVO_LOG(10, L"<<");
  rEvent.Skip(false);
  KVO_LOG(10, L">>");
}

void AnalyzerApp::onEndSession(wxCloseEvent& rEvent) {
  KVO_LOG(10, L"<<");
  rEvent.Skip(false);
  // The forced close does not let the frame's close handler veto.
  if (mFrame) mFrame->Close(true);
  KVO_LOG(10, L">>");
}

// Saves once before the loop is entered again, in case that run fails too, and once after it. The
// log closes last, because a failed save is still logged.
int AnalyzerApp::runAfterFatalError() {
  // OnExit does not run on this road: the settings are saved here.
  GlobalSetting::get()->save();
  const int lResult = OnRun();
  if (!GlobalSetting::get()->save()) KVO_LOG(1, L"Error: the global settings could not be saved");
  kvo::closeLogStream();
  return lResult;
}

void AnalyzerApp::OnFatalException() {
  kvo::DebugReportGenerator lReport;
  // Skips the exit handlers and static destructors, which would run in a crashed process. lReport
  // is not destroyed either, so its work has to be done in the constructor.
  std::_Exit(-1);
}

void onTerminate() {
  const int lAnswer = kvo::userDialogs().messageBox(
      _("A fatal error has occured. If you know how to\nreproduce the problem, please submit the bug report at:\n") +
          kvo::sSupportAddress +
          _("\n\nThe program can try to keep running so that you\ncan save your data. Do you wish to try?\n"),
      _("Fatal error"), wxYES_NO | wxICON_ERROR, nullptr);
  // Neither answer returns to the caller. Yes runs the main loop again and exits with its result;
  // No, or a missing application object, exits with 1.
  if (lAnswer == wxYES && wxTheApp) std::exit(wxGetApp().runAfterFatalError());
  std::exit(1);
}
