// Main of the GUI benchmarks: runs in a working folder of its own, the
// resource tree's entries (dialogs/, data/, de/) linked into it, so the
// settings (config/) and the debug log of two runs never share a folder;
// starts wx like the GUI tests, then Google Benchmark runs.
//
//   bench_oscilloscope [--workdir=<folder>] [benchmark options]
//
// --workdir: that folder (made when missing), kept at the end; without it a
// fresh folder below the temporary folder, removed at the end.
#include "guistartup.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const std::string sWorkdirOption = "--workdir=";

// The folder of --workdir (taken out of the arguments), empty without it.
std::string takeWorkdir(int& rArgc, char** pArgv) {
  std::string lFolder;
  int lKept = 1;
  for (int i = 1; i < rArgc; ++i) {
    const std::string lArgument = pArgv[i];
    if (lArgument.rfind(sWorkdirOption, 0) == 0)
      lFolder = lArgument.substr(sWorkdirOption.size());
    else
      pArgv[lKept++] = pArgv[i];
  }
  rArgc = lKept;
  pArgv[rArgc] = nullptr;
  return lFolder;
}

// Makes pFolder with links to the resource tree's entries; false (with the
// reason on stderr) when it cannot.
bool prepareWorkdir(const fs::path& pFolder) {
  std::error_code lError;
  fs::create_directories(pFolder, lError);
  for (const char* lEntry : {"dialogs", "data", "de"}) {
    const fs::path lLink = pFolder / lEntry;
    if (fs::is_symlink(lLink, lError) || fs::exists(lLink, lError)) continue;
    fs::create_directory_symlink(fs::path(KVO_RESOURCE_DIR) / lEntry, lLink, lError);
    if (lError) {
      std::fprintf(stderr, "cannot link %s into %s: %s\n", lEntry, pFolder.c_str(), lError.message().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lFolder = takeWorkdir(argc, argv);
  const bool lTemporary = lFolder.empty();
  if (lTemporary) {
    std::string lTemplate = (fs::temp_directory_path() / (fs::path(argv[0]).filename().string() + "-XXXXXX")).string();
    if (!::mkdtemp(lTemplate.data())) {
      std::perror("cannot make a working folder");
      return 1;
    }
    lFolder = lTemplate;
  }
  if (!prepareWorkdir(lFolder) || !wxSetWorkingDirectory(lFolder)) {
    std::fprintf(stderr, "cannot work in %s\n", lFolder.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (!guitest::startGui(argc, argv, guitest::AssertMode::Print)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  guitest::stopGui();
  if (lTemporary) {
    std::error_code lError;
    fs::current_path(fs::temp_directory_path(), lError);
    fs::remove_all(lFolder, lError);
  }
  return 0;
}
