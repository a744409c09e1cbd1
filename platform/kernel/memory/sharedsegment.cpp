// Named shared memory segments with Windows' lifetime of named objects.
#include <internal/kernel/sharedsegment.h>
#include <winbase.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace win32 {
namespace {

constexpr size_t kLongestShmName = 255;  // NAME_MAX of the shm file system
constexpr int kOpenAttempts = 200;

// `text` with '/' and '%' escaped, and '.' and '@' too when `strict`.
void appendEscaped(std::string& path, const std::string& text, bool strict) {
  for (char c : text) {
    if (c == '/')
      path += "%2F";
    else if (c == '%')
      path += "%25";
    else if (strict && c == '.')
      path += "%2E";
    else if (strict && c == '@')
      path += "%40";
    else
      path += c;
  }
}

// "/ky.<uid>.<kind>.<name>" with '/' and '%' escaped: names are per user,
// as Windows names are per session. A process whose environment names a
// session of its own (KY_SESSION) gets "/ky.<uid>@<session>.<kind>.<name>":
// its named objects and the window-handle table are apart from those of the
// user's other processes (a fuzzer writing bytes into a table, say).
// Windows allows names of up to MAX_PATH characters, more than a shm name
// holds: a longer one keeps its head and ends in a hash of the whole name.
std::string shmName(const char* kind, const std::string& name) {
  std::string session;
  if (const char* named = ::getenv("KY_SESSION"); named && *named) {
    session = "@";
    appendEscaped(session, named, true);
  }
  std::string path = "/ky." + std::to_string(::getuid()) + session + "." + kind + ".";
  appendEscaped(path, name, false);
  if (path.size() <= kLongestShmName) return path;
  uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (unsigned char c : session + name) hash = (hash ^ c) * 1099511628211ull;
  char tail[20];
  std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(hash));
  return path.substr(0, kLongestShmName - 17) + tail;
}

// The lock bytes of a segment: every process that has it open holds a
// shared lock on kUsers; those that close it take kClosers one at a time;
// its creator holds kSetup until the bytes are ready for the others.
constexpr off_t kUsers = 0, kClosers = 1, kSetup = 2;

// 0, or the errno of a lock that failed: EAGAIN when another process holds
// a conflicting one (only without `wait`), anything else when the file
// system or the kernel keeps no such lock now.
int lockByte(int fd, short type, off_t at, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EACCES ? EAGAIN : errno;
  }
}

// True when `path` still names the file open on `fd`.
bool stillLinked(int fd, const std::string& path) {
  struct stat open = {}, named = {};
  if (::fstat(fd, &open) != 0) return false;
  std::string file = "/dev/shm" + path;
  if (::stat(file.c_str(), &named) != 0) return false;
  return open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}

// Removes the name of the segment open on `fd` when no other process uses
// it. Every removal of a name happens so, holding the exclusive lock of the
// file it names: nobody else can then remove or make that name meanwhile.
void unlinkUnused(int fd, const std::string& path) {
  if (lockByte(fd, F_WRLCK, kUsers, false) == 0 && stillLinked(fd, path)) ::shm_unlink(path.c_str());
}

DWORD errorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case ENOLCK:
    case ENOMEM:
    case EFBIG: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_HANDLE;
  }
}

// The size of a segment whose set-up is over; 0 when its creator died
// before giving it one.
size_t sizeOf(int fd) {
  struct stat status = {};
  return ::fstat(fd, &status) == 0 ? static_cast<size_t>(status.st_size) : 0;
}

// Fails the open with the error of a lock that the kernel refused (not one
// another process holds): the segment cannot be shared safely now.
std::unique_ptr<SharedSegment> lockRefused(int fd, int error) {
  ::close(fd);
  SetLastError(errorOf(error));
  return nullptr;
}

}  // namespace

std::unique_ptr<SharedSegment> SharedSegment::open(const char* kind, const std::string& name, size_t createSize,
                                                   bool& created) {
  std::string path = shmName(kind, name);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (createSize > 0) {
      int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        int error = lockByte(fd, F_WRLCK, kSetup, true);
        if (!error) error = lockByte(fd, F_RDLCK, kUsers, true);
        if (error) {
          // The name is ours alone (nobody can have opened it under a
          // lock): a create that fails leaves nothing behind.
          ::shm_unlink(path.c_str());
          return lockRefused(fd, error);
        }
        // Another opener may have taken the fresh file for a stale one and
        // unlinked it before our lock: then start again.
        if (!stillLinked(fd, path)) {
          ::close(fd);
          continue;
        }
        if (::ftruncate(fd, static_cast<off_t>(createSize)) != 0) {
          DWORD error = errorOf(errno);
          unlinkUnused(fd, path);
          ::close(fd);
          SetLastError(error);
          return nullptr;
        }
        created = true;  // the set-up lock stays ours until setUpDone()
        return std::unique_ptr<SharedSegment>(new SharedSegment(fd, path, createSize));
      }
      if (errno != EEXIST) {
        SetLastError(errorOf(errno));
        return nullptr;
      }
    }
    int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == ENOENT && createSize > 0) continue;  // unlinked meanwhile: create it
      SetLastError(errorOf(errno));
      return nullptr;
    }
    const int held = lockByte(fd, F_WRLCK, kUsers, false);
    if (held == 0) {
      const int settingUp = lockByte(fd, F_WRLCK, kSetup, false);
      if (settingUp == 0) {
        // Nobody holds it and nobody makes it: every process that used it
        // has died (or its creator is between creating and locking, and
        // will start again).
        if (stillLinked(fd, path)) ::shm_unlink(path.c_str());
        ::close(fd);
        if (createSize == 0) {
          SetLastError(ERROR_FILE_NOT_FOUND);
          return nullptr;
        }
        continue;
      }
      if (settingUp != EAGAIN) return lockRefused(fd, settingUp);
      lockByte(fd, F_UNLCK, kUsers, false);  // being made: wait for it as a user
    } else if (held != EAGAIN) {
      return lockRefused(fd, held);
    }
    if (int error = lockByte(fd, F_RDLCK, kUsers, true)) return lockRefused(fd, error);
    if (!stillLinked(fd, path)) {
      ::close(fd);
      continue;
    }
    // However long its creator takes (a loaded machine), the segment is
    // used only once it is set up; a creator that dies lets go too.
    if (int error = lockByte(fd, F_RDLCK, kSetup, true)) return lockRefused(fd, error);
    lockByte(fd, F_UNLCK, kSetup, false);
    const size_t size = sizeOf(fd);
    if (size == 0) {
      ::close(fd);
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    created = false;
    return std::unique_ptr<SharedSegment>(new SharedSegment(fd, path, size));
  }
  SetLastError(ERROR_BUSY);
  return nullptr;
}

void SharedSegment::setUpDone() {
  if (::getpid() == opener_) lockByte(fd_, F_UNLCK, kSetup, false);
}

SharedSegment::~SharedSegment() {
  // A child forked without exec shares the parent's open file description,
  // and with it the parent's locks: only the process that opened the
  // segment may change them.
  if (::getpid() == opener_) {
    // Closers one at a time, each letting go of its share before the next
    // looks: of processes closing at once, the last one sees nobody left
    // and removes the name (two that each saw the other would both leave it).
    if (lockByte(fd_, F_WRLCK, kClosers, true) == 0) {
      unlinkUnused(fd_, path_);
      lockByte(fd_, F_UNLCK, kUsers, false);
    }
  }
  ::close(fd_);
}

}  // namespace win32
