// Share modes enforced between openers (internal/kernel/sharemode.h).
//
// For each of read, write and delete there are two marker bytes: an opener
// holds a shared lock on "uses" when its access includes that right, and on
// "refuses" when its share mode leaves that right out. An opener conflicts
// with the others when one of them holds "refuses" of a right it uses, or
// "uses" of a right it refuses. Its own markers are taken before looking,
// so that two openers racing each other both see the other (and both fail)
// rather than both succeed. The locks go with the open file description,
// that is with the last handle to it, or with the process.
//
// Where the markers cannot be held (a file system without open file
// description locks, a kernel out of memory for one, a write-only file its
// writer cannot read) the open succeeds unchecked, as it would on a system
// without share modes; the process says so once on stderr, naming the
// first such file, since nothing else would tell.
#include <fcntl.h>
#include <internal/kernel/sharemode.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace win32 {
namespace {

struct Right {
  DWORD access;  // rights that use it
  DWORD share;   // the FILE_SHARE_* flag that lets others use it
};
constexpr Right kRights[] = {
    {GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | FILE_EXECUTE | GENERIC_EXECUTE, FILE_SHARE_READ},
    {GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA, FILE_SHARE_WRITE},
    {DELETE | GENERIC_ALL, FILE_SHARE_DELETE},
};

off_t usesMarker(size_t right) { return static_cast<off_t>(kShareMarkerBase + 2 * right); }
off_t refusesMarker(size_t right) { return static_cast<off_t>(kShareMarkerBase + 2 * right + 1); }

// 0 or errno.
int lockByte(int fd, short type, off_t at) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = at;
  request.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &request) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// Does another open file description hold a lock on the byte?
bool heldByOthers(int fd, off_t at) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = at;
  request.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &request) != 0) return false;
  return request.l_type != F_UNLCK;
}

// Once a process: share modes are not kept for the file open at `fd`.
void sayShareModesUnkept(int fd, const char* why) {
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (said.test_and_set()) return;
  char path[4096];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  path[length > 0 ? length : 0] = '\0';
  std::fprintf(stderr, "share modes are not enforced for %s and files like it: %s\n", path, why);
}

}  // namespace

DWORD reserveShareMode(int fd, bool fdReadable, DWORD access, DWORD shareMode, int &lockFd) {
  lockFd = -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_SUCCESS;
  bool uses[3], refuses[3];
  bool usesAny = false;
  for (size_t i = 0; i < 3; ++i) {
    uses[i] = (access & kRights[i].access) != 0;
    refuses[i] = !(shareMode & kRights[i].share);
    usesAny = usesAny || uses[i];
  }
  // A handle for attributes only takes no part: its share mode refuses nobody.
  if (!usesAny) return ERROR_SUCCESS;
  // Shared locks need a descriptor open for reading: a write-only handle
  // keeps its markers on a second description of the same file.
  int markers = fd;
  if (!fdReadable) {
    markers = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (markers < 0) {
      sayShareModesUnkept(fd, "a write-only file its writer cannot read holds no markers");
      return ERROR_SUCCESS;
    }
  }
  // Markers of an open that does not go ahead (or goes unchecked) go.
  const auto dropMarkers = [&] {
    if (markers != fd) {
      ::close(markers);
      return;
    }
    for (size_t i = 0; i < 3; ++i) {
      lockByte(fd, F_UNLCK, usesMarker(i));
      lockByte(fd, F_UNLCK, refusesMarker(i));
    }
  };
  for (size_t i = 0; i < 3; ++i) {
    int err = 0;
    if (uses[i]) err = lockByte(markers, F_RDLCK, usesMarker(i));
    if (!err && refuses[i]) err = lockByte(markers, F_RDLCK, refusesMarker(i));
    if (err) {
      const std::string why = std::string("the system refuses the locks they need (") + std::strerror(err) + ")";
      sayShareModesUnkept(fd, why.c_str());
      dropMarkers();
      return ERROR_SUCCESS;
    }
  }
  bool conflict = false;
  for (size_t i = 0; i < 3 && !conflict; ++i)
    conflict =
        (uses[i] && heldByOthers(markers, refusesMarker(i))) || (refuses[i] && heldByOthers(markers, usesMarker(i)));
  if (conflict) {
    dropMarkers();
    return ERROR_SHARING_VIOLATION;
  }
  if (markers != fd) lockFd = markers;
  return ERROR_SUCCESS;
}

}  // namespace win32
