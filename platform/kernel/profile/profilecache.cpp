// The cache of parsed INI files and their atomic writes (see profilecache.h).
#include "profilecache.h"

#include "missingfiles.h"

#include <internal/kernel/filereplace.h>
#include <internal/kernel/hosterror.h>
#include <internal/kernel/hostpath.h>
#include <internal/kernel/regularfile.h>
#include <internal/kernel/uniquefd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace win32::profile {
namespace {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

int64_t nowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Whether a write after `checkedAtNs` could have left the stamp unchanged:
// file times come from a clock that ticks every few ms (50 ms is a safe
// margin), or in whole seconds where the file system keeps no fraction.
bool isRacy(const FileStamp& stamp, int64_t checkedAtNs) {
  const int64_t window = stamp.mtimeNs % 1'000'000'000 == 0 ? 2'000'000'000 : 50'000'000;
  return stamp.mtimeNs >= checkedAtNs - window;
}

// Reads the whole file. The stamp is taken before the bytes: a change while
// reading then shows as a new stamp or falls into the racy window.
bool readFile(const std::string& path, std::string& bytes, FileStamp& stamp, int& err) {
  RegularFile file = openRegularFile(path, O_RDONLY);
  if (file.error) {
    err = file.error;
    return false;
  }
  const struct stat& st = file.status;
  stamp = stampOf(st);
  // Read straight into the string; it grows if the file grew meanwhile.
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(file.fd.get(), bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    used += static_cast<size_t>(got);
  }
  bytes.resize(used);
  return true;
}

// Serialises the writers of profile files of one directory across
// processes (flock on the directory), so that a read-modify-write of one
// process never loses the change another process made in between. Readers
// need no lock: a write replaces the file whole, with a new inode. Where no
// lock can be had (an unreadable directory, a file system without flock) the
// write goes ahead without it. INI files lie in the program's and the
// user's folders, where a lock file beside each (as the registry file has,
// see filereplace.h) would be left behind: the directory is the lock.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& filePath)
      : fd_(openDirectory(filePath)) {
    if (fd_.get() >= 0) {
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  // Closing the descriptor releases the lock.

 private:
  static int openDirectory(const std::string& filePath) {
    const size_t slash = filePath.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : filePath.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fd = ::open(resolveHostPath(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
  }
  UniqueFd fd_;
};

struct Entry {
  std::shared_ptr<const ProfileFile> file;
  FileStamp stamp;
  bool racy = true;
};

class ProfileCache {
 public:
  std::shared_ptr<const ProfileFile> load(const std::string& spelling, DWORD& error) {
    std::lock_guard lock(mutex_);
    std::string path;
    return loadLocked(spelling, path, error);
  }

  bool update(const std::string& spelling, const ProfileEdit& edit, DWORD& error) {
    std::lock_guard lock(mutex_);
    missing_.clear();  // the write looks its file up afresh, and may make it
    DirectoryLock writers(spelling);
    std::string path;
    std::shared_ptr<const ProfileFile> current = loadLocked(spelling, path, error);
    if (!current) {
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
      current = std::make_shared<const ProfileFile>(std::string());  // the write creates it
    }
    std::optional<std::string> bytes = edit(*current);
    // Edits that end where they began (a section removed and written back
    // as it was) leave the file, its time and the disk alone.
    if (!bytes || *bytes == current->text()) return true;
    struct stat written{};
    if (int err = replaceFileWhole(path, *bytes, &written)) {
      error = errorFromErrno(err, path);
      return false;
    }
    entries_[path] = Entry{std::make_shared<const ProfileFile>(std::move(*bytes)), stampOf(written), true};
    missing_.clear();  // the file kept missing on the way is there now
    return true;
  }

  void forget(const std::string& spelling) {
    std::lock_guard lock(mutex_);
    missing_.clear();
    entries_.erase(spelling);
    entries_.erase(resolveHostPath(spelling));
  }

 private:
  // The file `spelling` names; `path` is set to the name that was found (or
  // that a write creates). The exact spelling costs one stat; the lookup
  // ignoring case runs only when it is missing.
  std::shared_ptr<const ProfileFile> loadLocked(const std::string& spelling, std::string& path, DWORD& error) {
    path = spelling;
    if (missing_.find(spelling, error)) return nullptr;
    const int64_t checkedAt = nowNs();
    struct stat st{};
    if (!statIgnoringCase(spelling, path, st, error)) {
      entries_.erase(path);
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        missing_.keep(spelling, path, error, [&] {
          std::string again;
          struct stat ignored{};
          DWORD why = ERROR_SUCCESS;
          return !statIgnoringCase(spelling, again, ignored, why) &&
                 (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND);
        });
      }
      return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
      error = errorFromErrno(nonFileErrno(st), path);
      entries_.erase(path);
      return nullptr;
    }
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.stamp == stampOf(st) && !it->second.racy) {
      return it->second.file;
    }
    std::string bytes;
    FileStamp stamp;
    int err = 0;
    if (!readFile(path, bytes, stamp, err)) {
      error = errorFromErrno(err, path);
      entries_.erase(path);
      return nullptr;
    }
    Entry& entry = entries_[path];
    // A racy entry whose bytes are still the same needs no new parse.
    if (!entry.file || entry.stamp != stamp || entry.file->text() != bytes) {
      entry.file = std::make_shared<const ProfileFile>(std::move(bytes));
    }
    entry.stamp = stamp;
    entry.racy = isRacy(stamp, checkedAt);
    return entry.file;
  }

  // Stats the file `spelling` names, ignoring case when it is missing as
  // spelled; `path` is set to the name found (or that a write creates).
  static bool statIgnoringCase(const std::string& spelling, std::string& path, struct stat& st, DWORD& error) {
    path = spelling;
    if (::stat(path.c_str(), &st) == 0) return true;
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      path = resolveHostPath(spelling);
      if (path != spelling && ::stat(path.c_str(), &st) == 0) return true;
      if (path != spelling) err = errno;
    }
    error = errorFromErrno(err, path);
    return false;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  MissingFiles missing_;
};

ProfileCache& cache() {
  static ProfileCache instance;
  return instance;
}

}  // namespace

std::shared_ptr<const ProfileFile> loadProfile(const std::string& hostPath, DWORD& error) {
  return cache().load(hostPath, error);
}

bool updateProfile(const std::string& hostPath, const ProfileEdit& edit, DWORD& error) {
  return cache().update(hostPath, edit, error);
}

void forgetProfile(const std::string& hostPath) { cache().forget(hostPath); }

}  // namespace win32::profile
