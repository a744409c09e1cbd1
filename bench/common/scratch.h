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

#include <internal/kernel/scratchdir.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kybench {

class ScratchFolder {
 public:
  // The folder ky_<tag>_<pid>_<serial>.
  explicit ScratchFolder(const std::string& tag) : dir_("ky_" + tag) {}
  // The environment comes back before the folder (a member) goes.
  ~ScratchFolder() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return dir_ / name; }

  // Sets the variable while the folder lives; its value before comes back
  // (or it is unset again) when the folder goes.
  void setEnvironment(const char* name, const std::string& value) {
    const char* before = std::getenv(name);
    saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }

  // Writes a file of the folder.
  std::string write(const std::string& name, const std::string& content) const {
    dir_.write(name, content);
    return dir_ / name;
  }

 private:
  kytest::ScratchDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kybench
