// The running program's identity: its name, its four-number version and the
// user's folders from which its per-user data folder is derived. The
// application object registers itself with IApplication::set at the start of
// its initialisation; any code then reaches it through IApplication::get.
//
//   IApplication::set(this);
//   setApplicationName(L"QMAnalyzer");
//   setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
//   std::wstring lFolder = getUserDataDirectory();  // ~/.config/QMAnalyzer/1.5.6923.0
#pragma once

#include <cstdint>
#include <string>

class IApplication {
 public:
  IApplication();

  // Registers the process's one instance and fills its folders; a null
  // pointer is reported and unregisters.
  static void set(IApplication* pApp);
  // The registered instance; null (reported) before set.
  static IApplication* get();

  void setApplicationName(const std::wstring& pName);
  const std::wstring& getApplicationName() const;

  // Parses "major.minor.build.patch". A part that is not a number is
  // reported and ends the parsing (the parts read so far keep their new
  // values); a missing dot is reported and the numbers after it become 0.
  void setMajorMinorBuildPatchVersionString(const std::wstring& pVersion);
  // The four numbers in decimal joined by ".".
  std::wstring getVersionString() const;

  // The user configuration folder, then the application name, then the
  // version text, each created when missing. Never throws: when a folder
  // cannot be created the user configuration folder itself is returned.
  std::wstring getUserDataDirectory() const;
  // The folder of the user's run-time files (the single-instance lock):
  // $XDG_RUNTIME_DIR when it is a folder this user can write, else the user
  // data folder; never the home folder itself.
  std::wstring getRuntimeDirectory() const;
  const std::wstring& getWorkingDirectory() const;
  const std::wstring& getUserConfigDirectory() const;
  const std::wstring& getDocumentsDirectory() const;

  // Working folder (the process's initial path), the user configuration
  // folder (XDG: $XDG_CONFIG_HOME or ~/.config) and the documents folder
  // (XDG documents folder, else the home folder).
  void initDirectories();

 private:
  std::wstring mUserConfigDirectory;
  std::wstring mDocumentsDirectory;
  std::wstring mWorkingDirectory;
  std::uint32_t mMajor;
  std::uint32_t mMinor;
  std::uint32_t mBuild;
  std::uint32_t mPatch;
  std::wstring mApplicationName;

  static IApplication* mApp;
};
