/*
 * Opens the models database when the single editor object is first asked for, and installs the
 * shipped file through a callback when the opening needs it. The constructor records whether the
 * opening worked and where a damaged file went; initialize() later reports both to the user. The
 * transaction helpers work on the engine's shared stack, and observe() turns device news from the
 * project into a refill of the device choice.
 */
#include "wxcomponents/editor/qmeditor.h"

#include "wxcomponents/modelsdb/modelsdatabasefile.h"
#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

const std::wstring QMEditor::sUserSetting = L"ModelsDatabaseUser";
const std::wstring QMEditor::sPasswordSetting = L"ModelsDatabasePassword";

namespace {

const char* const sDatabaseFile = "qmeditordb.fdb";

std::filesystem::path narrowPath(const std::wstring& pPath) { return std::filesystem::path(kvo::toANSI(pPath)); }

std::wstring setting(const std::wstring& pKey, const std::wstring& pDefault) {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  if (!lSettings) return pDefault;
  return lSettings->getBag().get<std::wstring>(pKey, pDefault);
}

}  // namespace

QMEditor& QMEditor::getInstance() {
  // Constructed on the first call, so that call is also the one that opens the database.
  static QMEditor sEditor;
  return sEditor;
}

QMEditor::QMEditor()
    : mPanel(nullptr),
      mGUIState(QMED_IDLE),
      mQueryEngine(&QueryEngine::getInstance()),
      mCurrentImageIndex(std::numeric_limits<unsigned int>::max()) {
  IApplication* lApp = IApplication::get();
  // Without an application object the current folder is used; databasePath() falls back in the
  // same way and has to name the same file.
  const std::wstring lFolder = lApp ? lApp->getUserDataDirectory() : std::wstring(L".");
  const std::wstring lPath = (narrowPath(lFolder) / sDatabaseFile).wstring();
  // A first start installs the shipped database, then opens it; a damaged
  // one is kept aside and the shipped database takes its place.
  const kvo::DatabaseOpening lOpening = kvo::openModelsDatabase(
      *mQueryEngine, lPath, setting(sUserSetting, L"SYSDBA"), setting(sPasswordSetting, L""), &installDatabase);
  mConnected = lOpening.mOpen;
  mKeptDamagedDatabase = lOpening.mKept;
  mSelectionMarker = wxBitmap(kvo::loadImageFromDataFolder(L"selected_model.png"));
}

QMEditor::~QMEditor() = default;

bool QMEditor::installDatabase(const std::wstring& pTarget) {
  namespace fs = std::filesystem;
  IApplication* lApp = IApplication::get();
  const fs::path lSource = narrowPath(lApp ? lApp->getWorkingDirectory() : std::wstring(L".")) / sDatabaseFile;
  const fs::path lTarget = narrowPath(pTarget);
  std::error_code lError;
  // symlink_status() does not follow links, so even a link pointing nowhere counts as an existing
  // target and is left alone.
  if (fs::exists(fs::symlink_status(lTarget, lError))) return false;
  // A temporary file beside the target, renamed into place only when whole.
  fs::path lTemporary = lTarget;
  // The process number keeps two starting programs apart: process 4321 writes
  // "qmeditordb.fdb.install-4321".
  lTemporary += ".install-" + std::to_string(::getpid());
  // A leftover with the same name would make the copy fail, as copy_options::none refuses an
  // existing file. The error of this removal is cleared so that it does not count against the
  // copy.
  fs::remove(lTemporary, lError);
  lError.clear();
  if (!fs::copy_file(lSource, lTemporary, fs::copy_options::none, lError) || lError) {
    fs::remove(lTemporary, lError);
    return false;
  }
  // Not replacing a file that appeared meanwhile: link(2) fails on an existing target.
  if (::link(lTemporary.c_str(), lTarget.c_str()) != 0) {
    fs::remove(lTemporary, lError);
    return false;
  }
  // After link() the file has two names; removing the temporary one leaves the target whole.
  fs::remove(lTemporary, lError);
  return true;
}

void QMEditor::beginTransaction() { QueryEngine::getInstance().pushTransaction(0, 0, 0, 0); }

void QMEditor::commitTransaction() { QueryEngine::getInstance().popCommitTransaction(); }

bool QMEditor::observe(IObservable* pObservable, const ObserverFlags& pFlags) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  // Notifications from anything but the current project are declined with false.
  if (!lProject || pObservable != lProject.get()) return false;
  QMEDITOR_ASSERT((pFlags & ApplicationProject::sSensorDevicesFlag) == ApplicationProject::sSensorDevicesFlag,
                  "(pFlags & ApplicationProject::sSensorDevicesFlag) == ApplicationProject::sSensorDevicesFlag",
                  "QMEditor::observe", L"Error : erroneous flags!");
  // The project answers per observer, so the choice is refilled only when this editor has not yet
  // taken the present devices.
  if (lProject->isSensorDevicesNew(this)) refillDeviceChoice();
  return true;
}
