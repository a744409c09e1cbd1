// Whole-file replacement and the writers' lock (internal/kernel/filereplace.h).
#include <internal/kernel/fileinfo.h>
#include <internal/kernel/filereplace.h>
#include <internal/kernel/uniquefd.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

namespace win32 {
namespace {

// Writes all of `bytes` and flushes them to the disk; 0 or errno.
int writeAndSync(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(put);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Writes `bytes` over the file itself: only where no file can be created
// beside it (a directory we may not write holding a file we may).
int writeInPlace(const std::string& target, const std::string& bytes, struct stat* written) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  if (int err = writeAndSync(fd.get(), bytes)) return err;
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (written) *written = st;
  return fd.close();
}

// The file a write replaces: the target of a symbolic link, so that the
// rename replaces the file and keeps the link.
std::string linkTarget(const std::string& path) {
  struct stat lst{};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return path;
}

// A live writer holds a lock on its temporary file from just after making
// it until it has written it whole, moments before the rename; the lock
// goes with the writer, however it ends. A writer's file is written within moments: one
// unchanged for this long (seconds) whose id names a live process has
// outlived its writer (the id was given to another process since).
constexpr time_t kWriterSilence = 60;

// Whether the temporary file `name` in `directory` was left by a writer
// that died midway: nobody holds its lock, and its process `writer` is gone,
// or the file has not changed for a while (the id now names another
// process). A file just made whose writer has not locked it yet is kept.
bool leftByDeadWriter(int directory, const char* name, pid_t writer) {
  const UniqueFd fd(::openat(directory, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat st{};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  if (::kill(writer, 0) != 0 && errno == ESRCH) return true;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - st.st_mtim.tv_sec > kWriterSilence;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the temporary files "." + base + ".ky<pid>.<n>" in `dir` that
// writers killed midway left: no later save would ever take them away.
void removeDeadWritersFiles(const std::string& dir, const std::string& base) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!listing) return;
  const std::string prefix = "." + base + ".ky";
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    // Exactly a writer's name: digits, a dot, digits to the end (a user's
    // ".app.ini.ky123.bak" is no writer's).
    const std::string_view rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot)) || !allDigits(rest.substr(dot + 1))) continue;
    pid_t writer = 0;
    if (std::from_chars(rest.data(), rest.data() + dot, writer).ec != std::errc() || writer <= 0) continue;
    if (leftByDeadWriter(::dirfd(listing.get()), entry->d_name, writer)) {
      ::unlinkat(::dirfd(listing.get()), entry->d_name, 0);
    }
  }
}

}  // namespace

int replaceFileWhole(const std::string& path, const std::string& bytes, struct stat* written) {
  static std::atomic<unsigned> serial{0};
  const std::string target = linkTarget(path);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    // Never rename over a directory or a device node.
    if (!S_ISREG(old.st_mode)) return nonFileErrno(old);
    // A read-only file must stay so, although its directory would let a
    // rename replace it; the read-only attribute holds for root too, as
    // for every other writer of the layer.
    if (isReadOnlyMode(old.st_mode)) return EACCES;
    if (::access(target.c_str(), W_OK) != 0) return errno;
  }

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  removeDeadWritersFiles(dir, base);
  std::string temp;
  int fdNumber = -1;
  for (int attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
    temp = dir + "." + base + ".ky" + std::to_string(::getpid()) + "." + std::to_string(serial++);
    // 0666 for a new file lets the umask decide, as for any created file.
    fdNumber = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fdNumber < 0 && errno != EEXIST) break;
  }
  if (fdNumber < 0) {
    const int err = errno;
    if (exists && (err == EACCES || err == EPERM)) return writeInPlace(target, bytes, written);
    return err;
  }
  UniqueFd fd(fdNumber);
  // This writer's file, while it lives (see leftByDeadWriter). The wait is
  // short: only another writer's look at the file holds the lock. Should a
  // file system refuse the lock, the save goes on without it: the lock only
  // keeps the file from a cleaner that cannot tell this writer lives (one
  // in another process id space, or a flush slower than a minute), and a
  // file removed that way fails the rename, the saved file as it was.
  while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  int err = 0;
  if (exists) {
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) err = errno;
    // Keeping the owner only works for root; a user's file stays the user's anyway.
    if (!err && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
      [[maybe_unused]] int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
  }
  if (!err) err = writeAndSync(fd.get(), bytes);
  struct stat now{};
  if (!err && ::fstat(fd.get(), &now) != 0) err = errno;
  if (!err) err = fd.close();
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  if (written) *written = now;
  return 0;
}

FileWriterLock::FileWriterLock(const std::string& path) {
  const std::string lockPath = linkTarget(path) + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // An open file description lock: two writers of one process (each with
  // its own description) exclude each other too, and no other descriptor
  // of the process that closes the lock file lets it go.
  while (::fcntl(fd_, F_OFD_SETLKW, &whole) != 0) {
    if (errno == EINTR) continue;
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileWriterLock::~FileWriterLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace win32
