// Answers kept between runs in a file of the user's cache directory
// ($XDG_CACHE_HOME/ky/<name>, else ~/.cache/ky/<name>), read once per
// process and appended to by every process that finds a new one. Each
// user's key says what the answer depends on, so that a key of changed
// circumstances is a key nobody has kept (dirnames: a directory's device,
// inode and change time; imagepasses: a file's identity, size and times).
// One line an answer, appended when first found:
//   "<key>\t<answer>"
// The answer holds no tab or line end, the key no line end. A line is found
// only by the whole key its user makes, so a damaged line is one nobody
// asks for; a line still being written is passed over. A file grown past
// its bound is started afresh; something other than a regular file in its
// place (a FIFO, a folder) is said once and left alone. Every process reads the file at its start
// (the libraries' passes are asked for then): the lines are indexed where
// they lie, without a copy each.
// Not thread-safe: each user keeps it under a lock of its own.
#pragma once

#include <internal/kernel/uniquefd.h>

#include <sys/types.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace win32 {

class KeptAnswers {
 public:
  // `name`: the file's name in the cache directory; `bound`: its size limit in bytes.
  KeptAnswers(const char* name, off_t bound) : name_(name), bound_(bound) {}
  KeptAnswers(const KeptAnswers&) = delete;
  KeptAnswers& operator=(const KeptAnswers&) = delete;

  // The kept answer for `key`: true with `answer` set, or false.
  bool find(std::string_view key, std::string& answer);
  // Keeps `answer` for `key`, in this process even when the file cannot be written.
  void keep(std::string_view key, std::string_view answer);

 private:
  // Reads the file once, and again when the environment names another.
  void load();
  UniqueFd openForAppend();

  const char* name_;
  off_t bound_;
  bool loaded_ = false;
  bool unfinished_ = false;  // the file's last line has no end
  bool refused_ = false;     // something other than a regular file is in its place
  std::string file_;
  std::string bytes_;                 // the file as read; the index points into it
  std::deque<std::string> keptHere_;  // lines this process added; the index points into them
  std::unordered_map<std::string_view, std::string_view> answers_;
};

}  // namespace win32
