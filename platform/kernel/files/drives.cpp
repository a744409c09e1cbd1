// Drives: the letters that exist, their kind and their free space.
// C: is the file system root; other letters exist when KY_DRIVE_MAP maps
// them (see internal/kernel/hostpath.h). All are fixed disks.
#include <internal/kernel/hosterror.h>
#include <internal/kernel/hostpath.h>
#include <winbase.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <string>

// An empty or null name measures the current directory; any other name is resolved to a host path
// first, and that path must name an existing directory.
extern "C" BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                           PULARGE_INTEGER lpTotalNumberOfBytes,
                                           PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  const std::string path = lpDirectoryName && *lpDirectoryName ? win32::resolveHostPath(lpDirectoryName) : ".";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // A missing path component and a file used as a directory both read as ERROR_PATH_NOT_FOUND;
    // other errno values go through errorFromErrno.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                                     : win32::errorFromErrno(errno));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  struct statvfs vfs;
  if (::statvfs(path.c_str(), &vfs) != 0) {
    win32::setLastErrorFromErrno(errno);
    return FALSE;
  }
  // Sizes are block counts times f_frsize, or times f_bsize where f_frsize is 0: 1000 available
  // blocks of 4096 bytes give 4096000 bytes. f_bavail leaves out the reserved blocks that f_bfree
  // counts.
  const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = uint64_t(vfs.f_bavail) * unit;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = uint64_t(vfs.f_blocks) * unit;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = uint64_t(vfs.f_bfree) * unit;
  return TRUE;
}

extern "C" DWORD WINAPI GetLogicalDrives(void) {
  DWORD drives = 0;
  // Bit i stands for the letter 'A' + i, so a mask with only C: is 4.
  for (int i = 0; i < 26; ++i) {
    if (win32::driveExists(static_cast<char>('A' + i))) drives |= 1u << i;
  }
  return drives;
}

extern "C" UINT WINAPI GetDriveTypeA(LPCSTR lpRootPathName) {
  // No name is the current drive (C:); "\" is its root.
  if (!lpRootPathName) return DRIVE_FIXED;
  const std::string_view root(lpRootPathName);
  if (root.size() == 1 && win32::isPathSeparator(root[0])) return DRIVE_FIXED;
  // Only "X:", or "X:" followed by one separator, is a drive root: "D:\" passes, while "D:\dir"
  // gives DRIVE_NO_ROOT_DIR.
  const bool driveRoot = root.size() >= 2 && root[1] == ':' && std::isalpha(static_cast<unsigned char>(root[0])) &&
                         (root.size() == 2 || (root.size() == 3 && win32::isPathSeparator(root[2])));
  if (driveRoot && win32::driveExists(root[0])) return DRIVE_FIXED;
  return DRIVE_NO_ROOT_DIR;
}
