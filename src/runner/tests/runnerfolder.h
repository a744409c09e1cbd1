// Runner folders of a test's own, as a copied or installed tree is: the
// runner finds its shared libraries relative to itself, never in the build.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace kytest {

// `files` of the build's bin/ copied into `bin`, and the shared libraries
// (lib*.so) beside them as links to the build's.
inline void makeRunnerFolder(const std::filesystem::path& bin, std::initializer_list<const char*> files) {
  namespace fs = std::filesystem;
  fs::create_directories(bin);
  for (const char* file : files) fs::copy_file(fs::path(KY_BIN_DIR) / file, bin / file);
  for (const fs::directory_entry& entry : fs::directory_iterator(KY_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos && !fs::exists(bin / name))
      fs::create_symlink(entry.path(), bin / name);
  }
}

// Every file of the build's bin/ copied into `bin`: a tree that owes the build nothing.
inline void copyWholeBin(const std::filesystem::path& bin) {
  namespace fs = std::filesystem;
  fs::create_directories(bin);
  fs::copy(KY_BIN_DIR, bin, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace kytest
