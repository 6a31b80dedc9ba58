#pragma once
// Scratch files of a test process, in a folder of its own under the system's temporary folder:
// the suites of two builds (debug and asan, say) may run at the same time and must not clobber
// each other's files. The folder goes when the process ends.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace nh::test {

inline const std::filesystem::path& scratchFolder() {
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nh_tests_" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A file or folder name in this process's scratch folder (not created).
inline std::filesystem::path tempPath(const std::string& name) {
  return scratchFolder() / name;
}

}  // namespace nh::test
