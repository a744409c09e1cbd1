// The address of a Unix-domain socket file for bind and connect. A path too
// long for sun_path (a deep run-time folder) is reached through a
// descriptor of its folder: "/proc/self/fd/<n>/<name>" fits and names the
// same file, with the folder's permissions.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace win32 {

class SocketAddress {
 public:
  // errno tells why when the address is not valid() (ENOENT: no folder).
  explicit SocketAddress(const std::string& path);
  ~SocketAddress();
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  bool valid() const { return valid_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  int directory_ = -1;  // held while the address is used
  bool valid_ = false;
};

}  // namespace win32
