// Answers kept between runs (keptanswers.h).
#include "keptanswers.h"

#include <internal/kernel/regularfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace win32 {
namespace {

// An empty result means no cache file: load() then reads nothing, and keep() holds answers in
// memory only.
std::string cacheFile(const char* name) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache) return std::string(cache) + "/ky/" + name;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/ky/" + name;
  return {};
}

}  // namespace

// load() runs on every look-up, so a changed cache location drops everything read from the
// previous file.
bool KeptAnswers::find(std::string_view key, std::string& answer) {
  load();
  auto it = answers_.find(key);
  if (it == answers_.end()) return false;
  answer = it->second;
  return true;
}

void KeptAnswers::keep(std::string_view key, std::string_view answer) {
  // A newline in either part, or a tab in the answer, would break the one-line "key\tanswer"
  // layout, so such an answer is not kept at all, not even in memory.
  if (key.find('\n') != std::string_view::npos || answer.find_first_of("\t\n") != std::string_view::npos) return;
  load();
  std::string& line = keptHere_.emplace_back();
  line += key;
  line += '\t';
  line += answer;
  line += '\n';
  // The views stored in answers_ point into the line just built: the key is its first key.size()
  // bytes, and the answer follows the tab.
  answers_.insert_or_assign(std::string_view(line).substr(0, key.size()),
                            std::string_view(line).substr(key.size() + 1, answer.size()));
  if (file_.empty() || refused_) return;
  // A line a process left unfinished is ended first.
  const std::string written = unfinished_ ? "\n" + line : line;
  unfinished_ = false;
  const UniqueFd fd = openForAppend();
  if (fd.get() < 0) return;
  // One write: lines of processes appending at once do not interleave.
  [[maybe_unused]] const ssize_t wrote = ::write(fd.get(), written.data(), written.size());
}

void KeptAnswers::load() {
  std::string path = cacheFile(name_);
  if (loaded_ && path == file_) return;
  loaded_ = true;
  file_ = std::move(path);
  answers_.clear();
  keptHere_.clear();
  bytes_.clear();
  refused_ = false;
  if (file_.empty()) return;
  const RegularFile file = openRegularFile(file_, O_RDONLY);
  if (file.notRegular) {
    // Somebody's FIFO or folder: neither read nor written, said once.
    refused_ = true;
    sayCacheIgnored(file_);
    return;
  }
  if (file.error) return;
  // A file larger than bound_ is removed, and answers start empty.
  if (file.status.st_size > bound_) {
    ::unlink(file_.c_str());  // answers of circumstances long changed: start afresh
    return;
  }
  bytes_.resize(static_cast<size_t>(file.status.st_size));
  size_t used = 0;
  while (used < bytes_.size()) {
    // Reads repeat after EINTR and after short reads. They stop at end of file or on error and
    // keep what was read.
    const ssize_t got = ::read(file.fd.get(), bytes_.data() + used, bytes_.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  bytes_.resize(used);
  unfinished_ = !bytes_.empty() && bytes_.back() != '\n';
  std::string_view text(bytes_);
  answers_.reserve(text.size() / 48);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line with no newline yet is ignored.
    if (end == std::string_view::npos) break;  // a line still being written
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // The last tab splits the line because keys may contain tabs while answers never do.
    const size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) continue;
    // A later line for the same key replaces an earlier one.
    answers_.insert_or_assign(line.substr(0, tab), line.substr(tab + 1));
  }
}

UniqueFd KeptAnswers::openForAppend() {
  // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW;
  RegularFile file = openRegularFile(file_, flags);
  // For "$HOME/.cache/ky/dirnames" the two mkdir calls make "$HOME/.cache" and then
  // "$HOME/.cache/ky". Their failures are ignored, and the retried open decides.
  if (file.error == ENOENT) {
    const std::string dir = file_.substr(0, file_.rfind('/'));
    ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    file = openRegularFile(file_, flags);
  }
  return std::move(file.fd);
}

}  // namespace win32
