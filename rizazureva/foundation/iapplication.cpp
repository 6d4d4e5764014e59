#include "rizazureva/foundation/iapplication.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/filesystem.hpp>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/stdpaths.h>

#include <locale.h>
#include <unistd.h>

#include <cstdlib>

IApplication* IApplication::mApp = nullptr;

namespace {

// wxWidgets converts the environment and file names with the C library's
// narrow encoding; within this scope the calling thread uses UTF-8 for
// that, so folders with non-ASCII names come out whole whatever the
// process locale is.
class ScopedUtf8Conversion {
 public:
  ScopedUtf8Conversion() : mLocale(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
    if (mLocale) mPrevious = ::uselocale(mLocale);
  }
  ~ScopedUtf8Conversion() {
    if (mLocale) {
      ::uselocale(mPrevious);
      ::freelocale(mLocale);
    }
  }
  ScopedUtf8Conversion(const ScopedUtf8Conversion&) = delete;
  ScopedUtf8Conversion& operator=(const ScopedUtf8Conversion&) = delete;

 private:
  locale_t mLocale;
  locale_t mPrevious = static_cast<locale_t>(0);
};

// The standard paths of the running wx application, or of console traits
// of our own when there is none (tools and tests), in the XDG layout.
wxStandardPaths& standardPaths() {
  wxAppTraits* lTraits = wxApp::GetTraitsIfExists();
  if (!lTraits) {
    static wxConsoleAppTraits sTraits;
    lTraits = &sTraits;
  }
  wxStandardPaths& lPaths = lTraits->GetStandardPaths();
  lPaths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
  return lPaths;
}

bool readNumber(const std::wstring& pText, std::uint32_t& rTarget) {
  unsigned int lValue = 0;
  if (!kvo::fromWString<unsigned int>(pText, lValue, false)) return false;
  rTarget = lValue;
  return true;
}

// Paths are handled as UTF-8 narrow text (the platform's encoding), never
// through the locale-dependent wide conversion of Boost.Filesystem.
boost::filesystem::path toPath(const std::wstring& pText) { return boost::filesystem::path(kvo::toANSI(pText)); }

void createWhenMissing(const boost::filesystem::path& pPath) {
  boost::system::error_code lError;
  const boost::filesystem::file_status lStatus = boost::filesystem::status(pPath, lError);
  if (lStatus.type() == boost::filesystem::file_not_found || lStatus.type() == boost::filesystem::status_error)
    boost::filesystem::create_directory(pPath);
}

}  // namespace

IApplication::IApplication() : mMajor(0), mMinor(0), mBuild(0), mPatch(0) {}

void IApplication::set(IApplication* pApp) {
  KVO_ASSERT(pApp, "Error: setting a null IApplication!");
  mApp = pApp;
  if (pApp) pApp->initDirectories();
}

IApplication* IApplication::get() {
  KVO_ASSERT(mApp, "Error: getting a null IApplication!");
  return mApp;
}

void IApplication::setApplicationName(const std::wstring& pName) { mApplicationName = pName; }

const std::wstring& IApplication::getApplicationName() const { return mApplicationName; }

void IApplication::setMajorMinorBuildPatchVersionString(const std::wstring& pVersion) {
  typedef std::wstring string;
  const std::size_t npos = string::npos;

  const std::size_t lPos1 = pVersion.find(L'.');
  KVO_ASSERT(lPos1 != string::npos, L"Bug: cannot find the first dot from " << pVersion);
  if (!readNumber(pVersion.substr(0, lPos1), mMajor)) {
    KVO_ASSERT(false, L"BUG: Cannot retrieve Major version number from " << pVersion);
    return;
  }

  // After a missing dot the remaining numbers are absent: they become 0
  // rather than being read again from the start of the text.
  const std::size_t lPos2 = lPos1 == npos ? npos : pVersion.find(L'.', lPos1 + 1);
  KVO_ASSERT(lPos2 != string::npos, L"Bug: cannot find the second dot from " << pVersion);
  if (lPos1 == npos) {
    mMinor = 0;
  } else if (!readNumber(pVersion.substr(lPos1 + 1, lPos2 == npos ? npos : lPos2 - lPos1 - 1), mMinor)) {
    KVO_ASSERT(false, L"BUG: Cannot retrieve Minor version number from " << pVersion);
    return;
  }

  const std::size_t lPos3 = lPos2 == npos ? npos : pVersion.find(L'.', lPos2 + 1);
  KVO_ASSERT(lPos3 != string::npos, L"Bug: cannot find the third dot from " << pVersion);
  if (lPos2 == npos) {
    mBuild = 0;
  } else if (!readNumber(pVersion.substr(lPos2 + 1, lPos3 == npos ? npos : lPos3 - lPos2 - 1), mBuild)) {
    KVO_ASSERT(false, L"BUG: Cannot retrieve Micro version number from " << pVersion);
    return;
  }

  if (lPos3 == npos) {
    mPatch = 0;
  } else if (!readNumber(pVersion.substr(lPos3 + 1), mPatch)) {
    KVO_ASSERT(false, L"BUG: Cannot retrieve Patch version number from " << pVersion);
    return;
  }
}

std::wstring IApplication::getVersionString() const {
  return kvo::toWString(mMajor) + L"." + kvo::toWString(mMinor) + L"." + kvo::toWString(mBuild) + L"." +
         kvo::toWString(mPatch);
}

std::wstring IApplication::getUserDataDirectory() const {
  try {
    // The XDG configuration folder may not exist yet on a fresh account.
    const boost::filesystem::path lBase = toPath(mUserConfigDirectory);
    if (!lBase.empty()) createWhenMissing(lBase);
    boost::filesystem::path lPath = lBase / toPath(mApplicationName);
    createWhenMissing(lPath);
    lPath /= toPath(getVersionString());
    createWhenMissing(lPath);
    return kvo::toUTF16(lPath.string());
  } catch (const std::exception& lException) {
    KVO_LOG(10, L"Error: cannot create the user data folder: " << lException.what());
  }
  return mUserConfigDirectory;
}

std::wstring IApplication::getRuntimeDirectory() const {
  const char* lRuntime = std::getenv("XDG_RUNTIME_DIR");
  boost::system::error_code lError;
  if (lRuntime && *lRuntime && boost::filesystem::is_directory(lRuntime, lError) &&
      ::access(lRuntime, W_OK | X_OK) == 0)
    return kvo::toUTF16(std::string(lRuntime));
  return getUserDataDirectory();
}

const std::wstring& IApplication::getWorkingDirectory() const { return mWorkingDirectory; }

const std::wstring& IApplication::getUserConfigDirectory() const { return mUserConfigDirectory; }

const std::wstring& IApplication::getDocumentsDirectory() const { return mDocumentsDirectory; }

void IApplication::initDirectories() {
  mWorkingDirectory = kvo::toUTF16(boost::filesystem::initial_path().string());
  ScopedUtf8Conversion lUtf8;
  wxStandardPaths& lPaths = standardPaths();
  mUserConfigDirectory = lPaths.GetUserConfigDir().ToStdWstring();
  mDocumentsDirectory = lPaths.GetDocumentsDir().ToStdWstring();
}
