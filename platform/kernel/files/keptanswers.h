// Answers kept between runs in a file of the user's cache directory
// ($XDG_CACHE_HOME/ky/<name>, else ~/.cache/ky/<name>), read once per
// process and appended to by every process that finds a new one. Each
// user's key says what the answer depends on, so that a key of changed
// circumstances is a key nobody has kept (dirnames: a directory's device,
// inode and change time; imagepasses: a file's identity, size and times).
// One line an answer, appended when first found:
//   "<key>\t<answer>"
// The answer holds no tab or line end; the key no line end. A line whose
// key its user does not read as one of its own is passed over, as is a
// line still being written; a file grown past its bound is started afresh.
// Not thread-safe: each user keeps it under a lock of its own.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace win32 {

class KeptAnswers {
 public:
  // `name`: the file's name in the cache directory; `wellFormed`: whether a
  // line's key reads as one of this file's keys.
  KeptAnswers(const char* name, bool (*wellFormed)(std::string_view key)) : name_(name), wellFormed_(wellFormed) {}

  // The kept answer for `key`: true with `answer` set, or false.
  bool find(std::string_view key, std::string& answer);
  // Keeps `answer` for `key`, in this process even when the file cannot be written.
  void keep(std::string_view key, std::string_view answer);

 private:
  // Reads the file once, and again when the environment names another.
  void load();
  int openForAppend();

  const char* name_;
  bool (*wellFormed_)(std::string_view key);
  bool loaded_ = false;
  bool unfinished_ = false;  // the file's last line has no end
  std::string file_;
  std::unordered_map<std::string, std::string> answers_;
};

}  // namespace win32
