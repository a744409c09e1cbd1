// Addresses of socket files (internal/kernel/socketaddress.h).
#include <internal/kernel/socketaddress.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace win32 {

SocketAddress::SocketAddress(const std::string& path) {
  address_.sun_family = AF_UNIX;
  std::string named = path;
  // sun_path must hold the path and its terminator. A longer path is reached through a descriptor
  // of its directory, as /proc/self/fd/<n>/<name>.
  if (named.size() >= sizeof address_.sun_path) {
    const size_t slash = named.rfind('/');
    if (slash == std::string::npos) {
      errno = ENAMETOOLONG;
      return;
    }
    // A slash at position 0 means the directory is the root.
    directory_ = ::open(slash ? named.substr(0, slash).c_str() : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0) return;
    named = "/proc/self/fd/" + std::to_string(directory_) + named.substr(slash);
    // Even through /proc, a final name of nearly the whole sun_path size still does not fit.
    if (named.size() >= sizeof address_.sun_path) {
      errno = ENAMETOOLONG;  // the name alone is too long
      return;
    }
  }
  std::memcpy(address_.sun_path, named.c_str(), named.size() + 1);
  valid_ = true;
}

// The directory descriptor stays open for the address's life, because the /proc name refers to it.
SocketAddress::~SocketAddress() {
  if (directory_ >= 0) ::close(directory_);
}

}  // namespace win32
