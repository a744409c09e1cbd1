// Profile files found missing, remembered until something could have made
// them appear.
//
// A program asks for options of a file that does not exist again and again
// (WIN.INI, which the layer never makes unasked, is read on every number
// and date format). Each look-up costs a stat and a case-insensitive walk of
// its directory. A missing file is kept with its error instead, and a watch
// (inotify) is set on the nearest directory of its path that exists: a name
// made or moved into it, or the directory going, drops every answer kept.
// A check is one read of the watch, which the kernel fills at the change
// itself, so a file another process makes is seen by the next look-up.
//
// Where no watch can be set (no inotify, its limits reached) nothing is kept.
// The owner serialises the calls.
#pragma once

#include <windef.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace win32::profile {

class MissingFiles {
 public:
  MissingFiles() = default;
  ~MissingFiles();
  MissingFiles(const MissingFiles&) = delete;
  MissingFiles& operator=(const MissingFiles&) = delete;

  // The error kept for `spelling` when it is still known missing.
  bool find(const std::string& spelling, DWORD& error);
  // Keeps `spelling` missing with `error`; `resolved` is the host path the
  // look-up ended at, whose nearest existing directory is watched.
  // `stillMissing` looks again once the watch is set, so that a file made
  // between the look-up and the watch is not kept missing.
  void keep(const std::string& spelling, const std::string& resolved, DWORD error,
            const std::function<bool()>& stillMissing);
  // Drops what is kept (a write of ours, a file forgotten).
  void clear();

 private:
  bool unchanged();
  int watchFd_ = -1;
  std::unordered_map<std::string, DWORD> missing_;
};

}  // namespace win32::profile
