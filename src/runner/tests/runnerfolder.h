// Runner folders of a test's own, as a copied or installed tree is: the
// runner finds its shared libraries relative to itself, never in the build.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace kytest {

// `files` of the build's bin/ copied into `bin`, and the build's libraries
// they link (as ldd finds them in the build's bin/) beside them as links:
// what an installed tree holds, less what a test leaves out on purpose.
inline void makeRunnerFolder(const std::filesystem::path& bin, std::initializer_list<const char*> files) {
  namespace fs = std::filesystem;
  fs::create_directories(bin);
  const std::string build = fs::canonical(KY_BIN_DIR).string() + "/";
  for (const char* file : files) {
    fs::copy_file(fs::path(KY_BIN_DIR) / file, bin / file);
    FILE* ldd = popen(("ldd '" + (fs::path(KY_BIN_DIR) / file).string() + "' 2>/dev/null").c_str(), "r");
    if (!ldd) continue;
    char line[1024];
    while (fgets(line, sizeof line, ldd)) {
      // "\tNAME => /path/NAME (0x...)"
      const std::string text = line;
      const size_t arrow = text.find(" => "), at = text.find(build);
      if (arrow == std::string::npos || at == std::string::npos) continue;
      const std::string path = text.substr(at, text.find(' ', at) - at);
      const fs::path target = bin / fs::path(path).filename();
      if (!fs::exists(target)) fs::create_symlink(path, target);
    }
    pclose(ldd);
  }
}

// Every file of the build's bin/ copied into `bin`: a tree that owes the build nothing.
inline void copyWholeBin(const std::filesystem::path& bin) {
  namespace fs = std::filesystem;
  fs::create_directories(bin);
  fs::copy(KY_BIN_DIR, bin, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace kytest
