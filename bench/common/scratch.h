// The scratch folder of a benchmark: everything it writes goes into a folder
// of its own under the temporary directory ($TMPDIR, else /tmp), which goes
// with all it holds when the object ends: at the end of the benchmark that
// made it, also when that benchmark stops early.
//
// Environment variables that send the layer's files into the folder (its
// registry, its class registry, a home) are set through it and put back
// before the folder goes: whatever the layer writes after that (at the
// end of the process) can not make the folder again. Whoever writes there
// (an application context, a registered control, OLE on the thread) must
// have ended before the folder does: declare the folder first.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kybench {

class ScratchFolder {
 public:
  // The folder ky_<tag>_<pid>_<serial>.
  explicit ScratchFolder(const std::string& tag) {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("ky_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // A folder of this name was left by an ended process that had this
    // process's id (killed before it cleaned up): its files are not ours.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
    std::error_code ignored;
    // Read-only files must not keep the tree alive.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Sets the variable while the folder lives; its value before comes back
  // (or it is unset again) when the folder goes.
  void setEnvironment(const char* name, const std::string& value) {
    const char* before = std::getenv(name);
    saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }

  // Writes a file of the folder.
  std::string write(const std::string& name, const std::string& content) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kybench
