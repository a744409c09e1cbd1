// Directories: creation, removal and the process's current directory.
#include <internal/kernel/answerbuffer.h>
#include <internal/kernel/hosterror.h>
#include <internal/kernel/hostpath.h>
#include <winbase.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

bool isExistingNonDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (!lpPathName || !*lpPathName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  const std::string path = win32::resolveHostPath(lpPathName);
  // The 0777 mode is still reduced by the process umask, as with any mkdir.
  if (::mkdir(path.c_str(), 0777) != 0) {
    const int err = errno;
    // An existing name gives ERROR_ALREADY_EXISTS here, not the ERROR_FILE_EXISTS that the errno
    // table would give.
    if (err == EEXIST) return win32::failWith(ERROR_ALREADY_EXISTS);
    // Only the parent can be missing here.
    if (err == ENOENT || err == ENOTDIR) return win32::failWith(ERROR_PATH_NOT_FOUND);
    return win32::failWith(win32::errorFromErrno(err));
  }
  return TRUE;
}

extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  if (!lpPathName || !*lpPathName) return win32::failWith(ERROR_PATH_NOT_FOUND);
  const std::string path = win32::resolveHostPath(lpPathName);
  struct stat target, current;
  // Windows holds the current directory open, so it cannot be removed.
  if (::stat(path.c_str(), &target) == 0 && ::stat(".", &current) == 0 && target.st_dev == current.st_dev &&
      target.st_ino == current.st_ino) {
    return win32::failWith(ERROR_SHARING_VIOLATION);
  }
  if (::rmdir(path.c_str()) != 0) {
    const int err = errno;
    // rmdir can report a non-empty directory either as ENOTEMPTY or as EEXIST.
    if (err == ENOTEMPTY || err == EEXIST) return win32::failWith(ERROR_DIR_NOT_EMPTY);
    // ENOTDIR can also come from a component earlier in the path. ERROR_DIRECTORY is used only
    // when the target itself exists and is not a directory; every other case goes through the
    // path-aware mapping.
    if (err == ENOTDIR && isExistingNonDirectory(path)) return win32::failWith(ERROR_DIRECTORY);
    win32::setLastErrorFromErrno(err, path);
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  const std::string current = win32::hostCurrentDirectory();
  // An empty answer means the host lookup failed, and errno comes from that lookup.
  if (current.empty()) {
    win32::setLastErrorFromErrno(errno);
    return 0;
  }
  return win32::answerString(current, lpBuffer, nBufferLength);
}

extern "C" BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (!lpPathName) return win32::failWith(ERROR_INVALID_PARAMETER);
  // A null pointer and an empty name fail with different codes.
  if (!*lpPathName) return win32::failWith(ERROR_INVALID_NAME);
  const std::string path = win32::resolveHostPath(lpPathName);
  if (::chdir(path.c_str()) != 0) {
    const int err = errno;
    if (err == ENOTDIR && isExistingNonDirectory(path)) return win32::failWith(ERROR_DIRECTORY);
    win32::setLastErrorFromErrno(err, path);
    return FALSE;
  }
  return TRUE;
}
