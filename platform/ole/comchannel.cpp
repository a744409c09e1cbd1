// Sockets and records of the local-server transport.
#include "comchannel.h"

#include <internal/kernel/heapkeep.h>
#include <internal/kernel/socketaddress.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oleaut::local {

namespace {

std::string guidText(REFGUID guid) {
  OLECHAR wide[40];
  StringFromGUID2(guid, wide, 40);
  std::string text;
  for (int i = 0; wide[i]; ++i) text += static_cast<char>(wide[i]);
  return text;
}

// Read on each call: a test points the runtime directory at its own.
std::string socketDirectory() {
  std::string directory;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && access(runtime, W_OK) == 0)
    directory = std::string(runtime) + "/ky-com";
  else
    directory = "/tmp/ky-com-" + std::to_string(getuid());
  mkdir(directory.c_str(), 0700);
  return directory;
}

bool sendAll(int fd, const char* data, size_t size) {
  while (size) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* data, size_t size) {
  while (size) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string socketPath(REFCLSID clsid) { return socketDirectory() + "/" + guidText(clsid); }

int connectTo(const std::string& path) {
  const win32::SocketAddress address(path);
  if (!address.valid()) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result;
  do {
    result = ::connect(fd, address.get(), address.size());
  } while (result < 0 && errno == EINTR);
  if (result == 0) return fd;
  ::close(fd);
  return -1;
}

FileLock::FileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

namespace {

// Why a socket file could not be made: its folder is missing or no folder,
// its name too long, or anything else the folder refuses.
HRESULT listenFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  if (error == ENAMETOOLONG) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
}

}  // namespace

int listenAt(const std::string& path, HRESULT* hr) {
  *hr = S_OK;
  // Two servers starting at once: one looks and binds, then the other.
  FileLock lock(path + ".bind");
  const win32::SocketAddress address(path);
  if (!address.valid()) {
    *hr = listenFailure(errno);
    return -1;
  }
  if (const int live = connectTo(path); live >= 0) {
    ::close(live);
    *hr = CO_E_OBJISREG;
    return -1;
  }
  ::unlink(path.c_str());  // a socket file its dead server left
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, address.get(), address.size()) != 0 || ::listen(fd, 16) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    *hr = listenFailure(error);
    return -1;
  }
  return fd;
}

bool sendRecord(int fd, const std::string& bytes) {
  if (bytes.size() > kMaxRecord) return false;
  uint32_t size = static_cast<uint32_t>(bytes.size());
  // The length and the bytes in one write where the socket takes them,
  // without copying the bytes behind the length first.
  iovec parts[2] = {{&size, 4}, {const_cast<char*>(bytes.data()), bytes.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  ssize_t n;
  do {
    n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  // The rest as the socket takes it.
  const size_t sent = static_cast<size_t>(n), ofLength = std::min<size_t>(sent, 4);
  return sendAll(fd, reinterpret_cast<const char*>(&size) + ofLength, 4 - ofLength) &&
         sendAll(fd, bytes.data() + (sent - ofLength), bytes.size() - (sent - ofLength));
}

bool readRecord(int fd, std::string* bytes) {
  uint32_t size = 0;
  if (!readAll(fd, reinterpret_cast<char*>(&size), 4) || size > kMaxRecord) return false;
  // Room the string has is used at once (only what lies beyond the bytes it
  // held is cleared first); beyond it the string grows as the bytes come: a
  // length the peer announces costs nothing until it sends what it
  // announced.
  if (size <= bytes->capacity()) {
    bytes->resize(size);
    return readAll(fd, bytes->data(), size);
  }
  constexpr size_t kStep = 1 << 20;
  bytes->clear();
  while (bytes->size() < size) {
    const size_t at = bytes->size(), part = std::min<size_t>(kStep, size - at);
    bytes->resize(at + part);
    if (!readAll(fd, bytes->data() + at, part)) return false;
  }
  return true;
}

RecordBuffers::RecordBuffers() { win32::keepFreeHeap(kKeptRoom); }

std::string RecordBuffers::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  spareRoom_ -= buffer.capacity();
  return buffer;
}

void RecordBuffers::give(std::string&& buffer) {
  const size_t room = buffer.capacity();
  if (room <= std::string().capacity()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.size() >= kKept || room > kKeptRoom - spareRoom_) return;
  spare_.push_back(std::move(buffer));
  spareRoom_ += room;
}

}  // namespace oleaut::local
