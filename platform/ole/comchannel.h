// The local-server transport's sockets and record kinds. A server offers
// each class it serves at a Unix-domain socket named after the CLSID in the
// user's runtime directory; every message is one record: a 32-bit length,
// then the bytes. A request begins with its kind and the server's object
// id; its reply begins with the call's HRESULT.
#pragma once

#include <objbase.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace oleaut::local {

enum Kind : uint8_t {
  kGetClassObject = 1,  // the class object of the connection      -> hr, id
  kQueryInterface = 2,  // iid: whether the object answers it       -> hr
  kRelease = 3,         // the object id is given up                (no reply)
  kCreateInstance = 4,  // iid                                      -> hr, id
  kLockServer = 5,      // lock flag                                -> hr
  kGetIDsOfNames = 6,   // lcid, names                              -> hr, ids
  kInvoke = 7,          // dispid, lcid, flags, arguments           -> hr, results
};

// Records longer than this are refused by the reader.
inline constexpr uint32_t kMaxRecord = 256u << 20;

// The socket file of a class: <runtime directory>/ky-com/{CLSID} (reached
// through its directory's descriptor where the path is longer than a
// socket address holds).
std::string socketPath(REFCLSID clsid);
// A connected socket to the path; -1 when nobody listens there.
int connectTo(const std::string& path);
// A listening socket at the path (a stale file of a dead server is
// removed); -1 with CO_E_OBJISREG in *hr when a live server listens there,
// or the Windows error of what failed (a folder that cannot be made).
int listenAt(const std::string& path, HRESULT* hr);
// An exclusive lock on a file beside a socket, held while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// One record each way; false when the peer is gone or the record is
// malformed (too long). The reader fills the string it is given, keeping
// its room where the record fits.
bool sendRecord(int fd, const std::string& bytes);
bool readRecord(int fd, std::string* bytes);

// Record buffers kept between the calls of a connection: a call that
// carries a large value writes and reads into memory the process touched
// before, not into fresh pages on every call. A buffer taken has the room
// of one given back (none when there is no spare) and still holds its old
// bytes, which its next user drops or overwrites; at most kKept buffers
// of kKeptRoom together are kept (what a connection that once carried a
// large value holds for good). Any thread may take and give. The values a
// call carries (a text's BSTR, its copies) are fresh blocks of the same
// size on every call: the heap is told to keep such blocks too.
class RecordBuffers {
 public:
  static constexpr size_t kKept = 4;
  static constexpr size_t kKeptRoom = 16u << 20;

  RecordBuffers();
  std::string take();
  void give(std::string&& buffer);

 private:
  std::mutex mutex_;
  std::vector<std::string> spare_;
  size_t spareRoom_ = 0;  // the capacities of spare_ together
};

}  // namespace oleaut::local
