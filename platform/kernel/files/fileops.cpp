// Operations on files by name: copy, move, delete and attributes.
#include <internal/kernel/fileinfo.h>
#include <internal/kernel/hosterror.h>
#include <internal/kernel/hostpath.h>
#include <internal/kernel/uniquefd.h>
#include <internal/kernel/wildcard.h>
#include <winbase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

// Device and inode together identify one file, whatever name or letter case reached it.
bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Only regular files count as read-only; a directory never does.
bool isReadOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && win32::isReadOnlyMode(st.st_mode); }

// Writes all of `count` bytes; answers errno, 0 when done.
int writeAll(int fd, const char* data, size_t count) {
  // Short writes are resumed from where they stopped, and an interrupted call is simply retried.
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

// Copies content, permissions and times of `from` to `to`, as CopyFile
// keeps the attributes and the last write time. Answers a Win32 error code.
DWORD copyHostFile(const std::string& from, const std::string& to, bool failIfExists) {
  win32::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return win32::errorFromErrno(errno, from);
  struct stat source;
  if (::fstat(in.get(), &source) != 0) return win32::errorFromErrno(errno);
  // Directories cannot be copied, so they answer ERROR_ACCESS_DENIED before the target is touched.
  if (S_ISDIR(source.st_mode)) return ERROR_ACCESS_DENIED;
  struct stat target;
  if (::stat(to.c_str(), &target) == 0) {
    // Copying a file onto itself would truncate it before reading.
    if (sameEntry(source, target)) return ERROR_SHARING_VIOLATION;
    if (failIfExists) return ERROR_FILE_EXISTS;
    // An existing directory or read-only file at the target is refused here, before O_TRUNC could
    // cut it.
    if (S_ISDIR(target.st_mode) || isReadOnlyFile(target)) return ERROR_ACCESS_DENIED;
  }
  // O_EXCL makes a target that appears between the stat and the open still fail, with EEXIST. Mode
  // 0600 keeps a new copy private until fchmod gives it the source's bits.
  const int createFlags = failIfExists ? O_EXCL : O_TRUNC;
  win32::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | createFlags, 0600));
  if (out.get() < 0) return win32::errorFromErrno(errno, to);

  auto buffer = std::make_unique<char[]>(128 * 1024);
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.get(), 128 * 1024);
    // A read of 0 bytes is the end of the source and leaves err at 0.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : 0;
      break;
    }
    if ((err = writeAll(out.get(), buffer.get(), static_cast<size_t>(n))) != 0) break;
  }
  if (!err) {
    // The times are set after the last write, since a write afterwards would move the modification
    // time again. A failure to set them is not reported.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    ::futimens(out.get(), times);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    if (::fchmod(out.get(), source.st_mode & 07777) != 0) err = errno;
  }
  // A close error counts only when nothing failed earlier, so the first error is the one reported.
  if (const int closeErr = out.close(); !err) err = closeErr;
  if (err) {
    ::unlink(to.c_str());  // no half-copied file stays behind
    return win32::errorFromErrno(err);
  }
  return ERROR_SUCCESS;
}

// "/x/y" gives "/x", "/a" gives "/", and a name without a slash gives ".".
std::string parentDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

DWORD moveHostFile(const std::string& from, std::string to, std::string_view spelledTarget, DWORD flags) {
  struct stat source;
  // lstat, so a symbolic link is moved as the link itself.
  if (::lstat(from.c_str(), &source) != 0) return win32::errorFromErrno(errno, from);
  struct stat target;
  if (::lstat(to.c_str(), &target) == 0) {
    if (sameEntry(source, target)) {
      // The target resolved, ignoring case, to the source itself: the move
      // changes only the letter case of the name.
      to = win32::joinHostPath(parentDirectory(to), lastComponent(win32::toHostPath(spelledTarget)));
      // The same spelling as before leaves nothing to rename.
      if (to == from) return ERROR_SUCCESS;
    } else {
      // Without MOVEFILE_REPLACE_EXISTING, any other entry already at the target refuses the move.
      if (!(flags & MOVEFILE_REPLACE_EXISTING)) return ERROR_ALREADY_EXISTS;
      if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode) || isReadOnlyFile(target)) return ERROR_ACCESS_DENIED;
    }
  }
  // rename replaces an existing target in one step when both names are on one file system.
  if (::rename(from.c_str(), to.c_str()) == 0) return ERROR_SUCCESS;
  const int err = errno;
  if (err != EXDEV) return win32::errorFromErrno(err, to);
  // Another file system: files move by copy and delete when allowed;
  // directories do not move across.
  if (S_ISDIR(source.st_mode) || !(flags & MOVEFILE_COPY_ALLOWED)) return ERROR_NOT_SAME_DEVICE;
  // The copy fails on an existing target unless replacing was allowed, and it keeps the source's
  // mode and times.
  const DWORD copied = copyHostFile(from, to, !(flags & MOVEFILE_REPLACE_EXISTING));
  if (copied != ERROR_SUCCESS) return copied;
  // The source goes only after a complete copy; should the unlink fail, both files remain and the
  // error is returned.
  if (::unlink(from.c_str()) != 0) return win32::errorFromErrno(errno, from);
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  // Null names are a bad parameter; empty names are a path that cannot be found.
  if (!lpExistingFileName || !lpNewFileName) return win32::failWith(ERROR_INVALID_PARAMETER);
  if (!*lpExistingFileName || !*lpNewFileName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  const DWORD err = copyHostFile(win32::resolveHostPath(lpExistingFileName), win32::resolveHostPath(lpNewFileName),
                                 bFailIfExists != FALSE);
  return err == ERROR_SUCCESS ? TRUE : win32::failWith(err);
}

extern "C" BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  // Moves at the next boot have no counterpart here.
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return win32::failWith(ERROR_NOT_SUPPORTED);
  if (!lpExistingFileName || !lpNewFileName) return win32::failWith(ERROR_INVALID_PARAMETER);
  if (!*lpExistingFileName || !*lpNewFileName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  // The spelled target is passed along so that a move changing only letter case can keep the
  // caller's spelling.
  const DWORD err = moveHostFile(win32::resolveHostPath(lpExistingFileName), win32::resolveHostPath(lpNewFileName),
                                 lpNewFileName, dwFlags);
  return err == ERROR_SUCCESS ? TRUE : win32::failWith(err);
}

extern "C" BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // Moving across file systems is allowed, but an existing target is never replaced.
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  // A name with wildcards is refused, not matched against files.
  if (win32::hasWildcards(lpFileName)) return win32::failWith(ERROR_INVALID_NAME);
  const std::string path = win32::resolveHostPath(lpFileName);
  struct stat st;
  // lstat, so a symbolic link is deleted itself, even one that points at a directory.
  if (::lstat(path.c_str(), &st) != 0) {
    win32::setLastErrorFromErrno(errno, path);
    return FALSE;
  }
  // The read-only attribute refuses the delete even where the directory's permissions would allow
  // the unlink.
  if (S_ISDIR(st.st_mode) || isReadOnlyFile(st)) return win32::failWith(ERROR_ACCESS_DENIED);
  if (::unlink(path.c_str()) != 0) {
    win32::setLastErrorFromErrno(errno, path);
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure the last error is the one GetFileAttributesExA set.
  return GetFileAttributesExA(lpFileName, GetFileExInfoStandard, &data) ? data.dwFileAttributes
                                                                         : INVALID_FILE_ATTRIBUTES;
}

extern "C" BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  if (!lpFileName || !*lpFileName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  const std::string path = win32::resolveHostPath(lpFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    win32::setLastErrorFromErrno(errno, path);
    return FALSE;
  }
  if (!S_ISREG(st.st_mode)) return TRUE;  // directories carry no read-only state here
  // Setting read-only clears all three write bits, while clearing it adds only the owner's: 0664
  // becomes 0444, and 0444 becomes 0644. Other attribute bits are ignored.
  const mode_t mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t(0222))
                                                                   : (st.st_mode | S_IWUSR);
  // chmod runs only when the bits change, so an unchanged file keeps its change time.
  if ((mode & 07777) != (st.st_mode & 07777) && ::chmod(path.c_str(), mode & 07777) != 0) {
    win32::setLastErrorFromErrno(errno, path);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                            LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return win32::failWith(ERROR_INVALID_PARAMETER);
  if (!lpFileName || !*lpFileName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  if (win32::hasWildcards(lpFileName)) return win32::failWith(ERROR_INVALID_NAME);
  bool missing = false;
  // `missing` is set when the resolution already found no such entry.
  const std::string path = win32::resolveHostPath(lpFileName, missing);
  win32::FileInfo info;
  if (missing) errno = ENOENT;  // found missing already: no second look
  if (missing || !win32::queryFileInfo(path, info)) {
    win32::setLastErrorFromErrno(errno, path);
    return FALSE;
  }
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  data->dwFileAttributes = info.attributes;
  data->ftCreationTime = info.creation;
  data->ftLastAccessTime = info.lastAccess;
  data->ftLastWriteTime = info.lastWrite;
  // The 64-bit size is split into halves: 5 GiB (0x140000000) gives a high part of 1 and a low
  // part of 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(info.size);
  return TRUE;
}
