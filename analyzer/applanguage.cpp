// The interface language: "language.txt", the choice, the framework locale
// with its catalogues and the library's number locale.
#include "analyzer/app.h"

#include "analyzer/languagefile.h"
#include "analyzer/tostring.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/foundation/wholefile.h"
#include "wxcomponents/shell/dialogscript.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/log.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <langinfo.h>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

const wchar_t* const sLanguageFile = L"language.txt";

// The user's message language by the POSIX order (LC_ALL, LC_MESSAGES, LANG)
// is German.
bool isGermanLocale() {
  // The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=de_DE the
  // answer is false.
  for (const char* lName : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* lValue = std::getenv(lName);
    if (!lValue || !*lValue) continue;
    // The character after "de" must end the language part. "de_DE.UTF-8" passes with '_', and
    // plain "de" passes because strchr also finds the terminating zero; "den" fails. The index 2
    // is read only once both letters have matched.
    return std::strncmp(lValue, "de", 2) == 0 && std::strchr("_.@", lValue[2]) != nullptr;
  }
  return false;
}

}  // namespace

// Narrow XML archives read back what they wrote only under a UTF-8 character type.
void AnalyzerApp::keepUtf8CharacterType() {
  // Asks for the character type now in force, so setLanguage calls this after the framework locale
  // has been set, which may have changed it. Only LC_CTYPE is replaced; the other categories stay.
  const char* lCodeset = nl_langinfo(CODESET);
  if (lCodeset && std::strcmp(lCodeset, "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) KVO_LOG(1, L"Warning: no UTF-8 character type available");
}

// False means only that the file could not be opened, and rLanguage is then untouched. The content
// is left to readLanguageText.
bool AnalyzerApp::readLanguageFile(const std::wstring& pPath, wxLanguage& rLanguage) {
  std::ifstream lIn(kvo::toANSI(pPath));
  if (!lIn.is_open()) return false;
  rLanguage = readLanguageText(lIn);
  return true;
}

void AnalyzerApp::chooseStartLanguage() {
  // The names are filled twice: in plain English for the question below, as no catalogue is loaded
  // yet, and translated after setLanguage for later questions. The order is fixed, German 0 and
  // English 1, because chooseLanguage works by index.
  mLanguageNames.Clear();
  mLanguageNames.Add("German");
  mLanguageNames.Add("English (U.S.)");
  wxLanguage lLanguage = wxLANGUAGE_ENGLISH_US;
  kvo::FileWriteFailure lFailure;
  bool lWritten = true;
  if (!readLanguageFile(userDataFile(sLanguageFile), lLanguage)) {
    KVO_LOG(15, L"ask enduser the lang");
    lLanguage = chooseLanguage();
    lWritten = writeLanguageFile(lLanguage, lFailure);
  }
  setLanguage(lLanguage);
  mLanguageNames.Clear();
  mLanguageNames.Add(_("German"));
  mLanguageNames.Add(_("English (U.S.)"));
  // Told in the chosen language: the next start asks again.
  if (!lWritten)
    kvo::userDialogs().messageBox(kvo::fileWriteFailureText(lFailure), _("Warning"), wxOK | wxICON_WARNING, nullptr);
}

// Preselects German or English by the user's locale. An index other than 0 or 1 gives
// wxLANGUAGE_DEFAULT, which onSelectLanguage reads as no choice made.
wxLanguage AnalyzerApp::chooseLanguage() {
  const int lIndex = kvo::singleChoiceIndex(_("Please choose language:"), _("Language"), mLanguageNames, nullptr,
                                            isGermanLocale() ? 0 : 1);
  if (lIndex == 0) return wxLANGUAGE_GERMAN;
  if (lIndex == 1) return wxLANGUAGE_ENGLISH_US;
  return wxLANGUAGE_DEFAULT;
}

bool AnalyzerApp::writeLanguageFile(wxLanguage pLanguage, kvo::FileWriteFailure& rFailure) {
  // Every value but German is stored as "english_us".
  return kvo::writeWholeFile(userDataFile(sLanguageFile), pLanguage == wxLANGUAGE_GERMAN ? "german" : "english_us",
                             &rFailure);
}

// Only writes the file; the running program keeps its language, as setLanguage is not called here.
void AnalyzerApp::onSelectLanguage(wxCommandEvent&) {
  const wxLanguage lLanguage = chooseLanguage();
  if (lLanguage == wxLANGUAGE_DEFAULT) return;
  kvo::FileWriteFailure lFailure;
  if (!writeLanguageFile(lLanguage, lFailure)) {
    // The choice is not kept: no word of a change at the next start.
    kvo::userDialogs().messageBox(kvo::fileWriteFailureText(lFailure), _("Error"), wxOK | wxICON_ERROR, nullptr);
    return;
  }
  kvo::userDialogs().messageBox(_("The application language will change the next time the application starts."),
                                _("Message"), wxOK | wxICON_INFORMATION, nullptr);
}

// The order matters: the framework locale comes first, then the character type, then the number
// locale made from the system name of that framework locale, and the catalogues last. An
// unsupported language is only warned about, and the remaining steps still run.
void AnalyzerApp::setLanguage(const wxLanguage& pLanguage) {
  mLanguage = pLanguage;
  if (!mLocale.Init(pLanguage, wxLOCALE_LOAD_DEFAULT)) {
    if (wxLog::IsLevelEnabled(wxLOG_Warning, wxLOG_COMPONENT)) {
      wxLogWarning(_("This language is not supported by the system."));
    }
  }
  keepUtf8CharacterType();

  kvo::setDefaultLocale(kvo::makeLanguageNumberLocale(mLocale.GetSysName().ToStdString()));
  KVO_LOG(10, L"Using global locale named " << kvo::toUnicode(std::locale().name()) << L"\n");
  wxLog::AddTraceMask("i18n");

  const wxLanguageInfo* lInfo = wxLocale::GetLanguageInfo(pLanguage);
  // Needed for the error messages below alone.
  const wxString lLocaleName = lInfo ? lInfo->GetLocaleName() : _("unknown");
  wxString lPrefix, lCatalog, lSecondCatalog;
  if (pLanguage == wxLANGUAGE_GERMAN) {
    lPrefix = "./de/";
    lCatalog = "qmanalyzer_de";
    lSecondCatalog = "de";
  }
  // U.S. English is the texts' own language: no prefix and no catalogue to look for.
  if (lPrefix.empty()) return;
  // The prefix has to be known before AddCatalog, which searches at once. It is relative, so the
  // catalogues are looked for from the working directory.
  wxLocale::AddCatalogLookupPathPrefix(lPrefix);
  if (!mLocale.AddCatalog(lCatalog) && wxLog::IsLevelEnabled(wxLOG_Error, wxLOG_COMPONENT)) {
    wxLogError(_("Couldn't find/load the 'qmanalyzer' catalog for locale '%s'."), lLocaleName);
  }
  // Tried even when the first catalogue failed; each failure is logged by itself.
  if (!mLocale.AddCatalog(lSecondCatalog) && wxLog::IsLevelEnabled(wxLOG_Error, wxLOG_COMPONENT)) {
    wxLogError(_("Couldn't find/load the '%s' catalog for locale '%s'."), lSecondCatalog, lLocaleName);
  }
}
