// Data files that must be regular files (internal/kernel/regularfile.h).
#include <internal/kernel/regularfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace win32 {

// A directory reports EISDIR, while a FIFO, a device or a socket reports EACCES.
int nonFileErrno(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EACCES; }

RegularFile openRegularFile(const std::string& path, int flags, mode_t mode) {
  RegularFile file;
  // O_NONBLOCK is always added, so that opening a FIFO with no writer returns at once instead of
  // waiting.
  file.fd = UniqueFd(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode));
  if (file.fd.get() < 0) {
    file.error = errno;
    // A folder opened for writing, a FIFO without a reader or a socket.
    file.notRegular = file.error == EISDIR || file.error == ENXIO;
    return file;
  }
  if (::fstat(file.fd.get(), &file.status) != 0) {
    file.error = errno;
  } else if (!S_ISREG(file.status.st_mode)) {
    file.error = nonFileErrno(file.status);
    file.notRegular = true;
  } else if (!(flags & O_NONBLOCK) && ::fcntl(file.fd.get(), F_SETFL, flags & (O_APPEND | O_NOATIME)) != 0) {
    file.error = errno;
  }
  // On any error the descriptor is closed, so fd is valid only when error is 0.
  if (file.error) file.fd = UniqueFd();
  return file;
}

void sayCacheIgnored(const std::string& path) {
  const std::string text = "The cache file " + path + " is not a regular file: it is ignored.\n";
  [[maybe_unused]] const bool said = writeAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace win32
