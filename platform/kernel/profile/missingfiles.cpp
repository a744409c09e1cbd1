// Missing profile files and the watch that forgets them (see missingfiles.h).
#include "missingfiles.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace win32::profile {
namespace {

// A name made, linked or moved in, and the directory itself removed, moved
// or changed in its permissions: the changes after which a missing file
// may be found.
constexpr uint32_t kAppearing = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

// The nearest directory of `path` (itself excluded) that exists.
std::string nearestDirectory(const std::string& path) {
  std::string dir = path;
  for (;;) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return ".";
    dir.resize(slash == 0 ? 1 : slash);
    struct stat st{};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    if (dir == "/") return dir;
  }
}

}  // namespace

MissingFiles::~MissingFiles() { clear(); }

void MissingFiles::clear() {
  missing_.clear();
  if (watchFd_ >= 0) ::close(watchFd_);  // its watches go with it
  watchFd_ = -1;
}

// Whether no event arrived since the answers were kept; any event (or an
// overflow of the queue) drops them all, watches included.
bool MissingFiles::unchanged() {
  if (watchFd_ < 0) return false;
  alignas(inotify_event) char events[sizeof(inotify_event) + 256];
  for (;;) {
    const ssize_t got = ::read(watchFd_, events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    break;
  }
  clear();
  return false;
}

bool MissingFiles::find(const std::string& spelling, DWORD& error) {
  if (missing_.empty()) return false;
  auto it = missing_.find(spelling);
  if (it == missing_.end()) return false;
  const DWORD kept = it->second;
  if (!unchanged()) return false;
  error = kept;
  return true;
}

void MissingFiles::keep(const std::string& spelling, const std::string& resolved, DWORD error,
                        const std::function<bool()>& stillMissing) {
  // Events so far concern answers of before: a new answer starts afresh.
  if (!unchanged()) {
    watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd_ < 0) return;
  }
  if (::inotify_add_watch(watchFd_, nearestDirectory(resolved).c_str(), kAppearing | IN_ONLYDIR) < 0) return;
  if (!stillMissing()) return;
  if (missing_.size() > 256) missing_.clear();  // a scan over many names keeps no more
  missing_[spelling] = error;
}

}  // namespace win32::profile
