// Answers of the case-insensitive file-name look-up kept between runs, in
// the user's cache directory ($XDG_CACHE_HOME/ky/dirnames, else
// ~/.cache/ky/dirnames). Every start
// searches the same missing names along PATH (the INI file, the splash
// bitmap), and listing PATH's /usr/bin alone reads thousands of entries: a
// directory's answer is kept with its device, inode and change time, which
// any entry made, removed or renamed in it moves on (and nothing can set
// back). One line an answer, appended when first found:
//   "1 <dev> <ino> <ctime s> <ctime ns>\t<name as asked>\t<entry or empty>"
// A line that does not read so, or whose entry is not the name in another
// case, is passed over; a file grown past its bound is started afresh.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace win32 {

class KeptAnswers {
 public:
  // The kept answer for `name` in the directory `st` describes: true with
  // `match` set (empty: no entry of that name in any case), or false.
  bool find(const struct stat& st, std::string_view name, std::string& match);
  // Keeps the answer `match` (empty: none) for `name` in the directory `st` describes.
  void keep(const struct stat& st, std::string_view name, const std::string& match);

 private:
  // Reads the file once, and again when the environment names another.
  void load();
  int openForAppend();

  bool loaded_ = false;
  bool unfinished_ = false;  // the file's last line has no end
  std::string file_;
  std::unordered_map<std::string, std::string> answers_;
};

}  // namespace win32
