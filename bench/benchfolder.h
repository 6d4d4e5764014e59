// A folder of a benchmark's own below the temporary folder, removed with all
// it holds when the object goes. Made as a function's static before the
// query engine is first used, it goes after the engine has disconnected:
//
//   static const benchsupport::TemporaryFolder sFolder("kvo-bench-db");
//   const std::string lPath = sFolder.path() + "/bench.fdb";
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchsupport {

class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& pPrefix) {
    std::string lTemplate = (std::filesystem::temp_directory_path() / (pPrefix + "-XXXXXX")).string();
    if (!::mkdtemp(lTemplate.data())) {
      std::perror(("cannot make a folder " + lTemplate).c_str());
      std::abort();
    }
    mPath = lTemplate;
  }
  ~TemporaryFolder() {
    std::error_code lError;
    std::filesystem::remove_all(mPath, lError);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace benchsupport
