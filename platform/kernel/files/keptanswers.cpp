// Answers of the case-insensitive look-up kept between runs (keptanswers.h).
#include "keptanswers.h"

#include <internal/kernel/hostpath.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace win32 {
namespace {

constexpr off_t kBound = 256 * 1024;  // a few thousand answers

// A name or entry a line can hold.
bool plain(std::string_view text) { return text.find_first_of("\t\n") == std::string_view::npos; }

// The directory's identity and change time, then the name as asked.
std::string lineKey(const struct stat& st, std::string_view name) {
  std::string key = "1 " + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' +
                    std::to_string(st.st_ctim.tv_sec) + ' ' + std::to_string(st.st_ctim.tv_nsec) + '\t';
  key += name;
  return key;
}

std::string cacheFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache) return std::string(cache) + "/ky/dirnames";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/ky/dirnames";
  return {};
}

// "1" and four decimal numbers, one blank apart.
bool wellFormedKey(std::string_view head) {
  if (head.substr(0, 2) != "1 ") return false;
  head.remove_prefix(2);
  for (int field = 0; field < 4; ++field) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value);
    if (error != std::errc() || end == head.data()) return false;
    head.remove_prefix(static_cast<size_t>(end - head.data()));
    if (field < 3) {
      if (head.empty() || head.front() != ' ') return false;
      head.remove_prefix(1);
    }
  }
  return head.empty();
}

}  // namespace

bool KeptAnswers::find(const struct stat& st, std::string_view name, std::string& match) {
  load();
  auto it = answers_.find(lineKey(st, name));
  if (it == answers_.end()) return false;
  match = it->second;
  return true;
}

void KeptAnswers::keep(const struct stat& st, std::string_view name, const std::string& match) {
  load();  // the file's name, and whether its last line is unfinished
  if (file_.empty() || !plain(name) || !plain(match)) return;
  const std::string key = lineKey(st, name);
  // A line a process left unfinished is ended first.
  std::string line = unfinished_ ? "\n" + key : key;
  unfinished_ = false;
  line += '\t';
  line += match;
  line += '\n';
  answers_.insert_or_assign(key, match);
  const int fd = openForAppend();
  if (fd < 0) return;
  // One write: lines of processes appending at once do not interleave.
  [[maybe_unused]] const ssize_t wrote = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void KeptAnswers::load() {
  std::string file = cacheFile();
  if (loaded_ && file == file_) return;
  loaded_ = true;
  file_ = std::move(file);
  answers_.clear();
  if (file_.empty()) return;
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size > kBound) {
    ::close(fd);
    ::unlink(file_.c_str());  // answers of directories long changed: start afresh
    return;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  ::close(fd);
  bytes.resize(used);
  unfinished_ = !bytes.empty() && bytes.back() != '\n';
  std::string_view text(bytes);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a line still being written
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const size_t first = line.find('\t');
    const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || !wellFormedKey(line.substr(0, first)) ||
        line.find('\t', second + 1) != std::string_view::npos) {
      continue;
    }
    // An answer is the name asked in another case or none: a line that
    // names another entry, or a path, would lead the look-up elsewhere.
    const std::string_view name = line.substr(first + 1, second - first - 1), entry = line.substr(second + 1);
    if (!entry.empty() && (!equalsIgnoringCase(entry, name) || entry.find('/') != std::string_view::npos)) continue;
    answers_.insert_or_assign(std::string(line.substr(0, second)), std::string(entry));
  }
}

int KeptAnswers::openForAppend() {
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(file_.c_str(), flags, 0600);
  if (fd < 0 && errno == ENOENT) {
    const std::string dir = file_.substr(0, file_.rfind('/'));
    ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    fd = ::open(file_.c_str(), flags, 0600);
  }
  return fd;
}

}  // namespace win32
