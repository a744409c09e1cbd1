// Replies of arbitrary bytes from a dispatcher to the RPC conversation's
// three procedures, through the whole client path of the layer's RPCRT4.DLL:
// a binding on a named pipe, the request framing on the connection, the
// response framing read back (magic, length, status), NdrConvert and the
// NDR routines that decode the open, call and close replies (context
// handles, the conformant array of the call's data and its status byte).
// The dispatcher is a socket of this target that reads each request whole
// and answers with the input's bytes, then ends its side.
//
// Input: byte 0 chooses the procedure (open, call, close); bytes 1-2 the
// call's data length (at most 4096); the rest is what the dispatcher sends
// back. A call or close is preceded by an open that gets a sound reply.
// Nothing may read outside a reply; a call that fails leaves the caller's
// data as it was, and a context the close did not end is destroyed here.
#include <sys/socket.h>
#include <sys/time.h>
#include <internal/kernel/socketaddress.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/common/benchapp.h"
#include "KyRPCStub.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

KyRPCEntries* entries;
std::string* folder;

// The answer to an open: a context handle of a non-zero UUID, status OK.
std::string soundOpenReply() {
  std::string reply("KYRS", 4);
  const uint32_t header[3] = {20, 0, NDR_LOCAL_DATA_REPRESENTATION};
  reply.append(reinterpret_cast<const char*>(header), sizeof header);
  std::string context(20, '\0');
  context[4] = 1;
  return reply + context;
}

// The dispatcher: one connection at a time, each answered with the replies
// queued when it came, one per request, after which its side ends.
class Dispatcher {
 public:
  explicit Dispatcher(const std::string& path) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const win32::SocketAddress address(path);  // however deep the folder lies
    require(address.valid() && ::bind(listener_, address.get(), address.size()) == 0);
    require(::listen(listener_, 4) == 0);
    thread_ = std::thread([this] { serve(); });
  }
  void queue(std::vector<std::string> replies) {
    std::lock_guard<std::mutex> guard(lock_);
    replies_ = std::move(replies);
  }

 private:
  static bool readAll(int fd, void* bytes, size_t length) {
    auto* p = static_cast<unsigned char*>(bytes);
    while (length > 0) {
      const ssize_t n = ::recv(fd, p, length, 0);
      if (n <= 0) return false;
      p += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  void serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      timeval limit{5, 0};  // a client of ours never keeps us waiting longer
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      std::vector<std::string> replies;
      {
        std::lock_guard<std::mutex> guard(lock_);
        replies.swap(replies_);
      }
      for (const std::string& reply : replies) {
        unsigned char header[36];
        if (!readAll(fd, header, sizeof header)) break;
        uint32_t length = 0;
        std::memcpy(&length, header + 4, 4);
        std::vector<unsigned char> body(length);
        if (length > 1 << 20 || !readAll(fd, body.data(), length)) break;
        if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) break;
      }
      ::shutdown(fd, SHUT_WR);
      char drain[256];
      while (::recv(fd, drain, sizeof drain, 0) > 0) {
      }
      ::close(fd);
    }
  }

  int listener_ = -1;
  std::mutex lock_;
  std::vector<std::string> replies_;
  std::thread thread_;  // lives as long as the process
};

Dispatcher* dispatcher;

template <typename Fn>
Fn entry(HMODULE module, const char* name) {
  auto* function = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  require(function != nullptr);
  return function;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/rpc_reply_fuzz.XXXXXX";
  require(::mkdtemp(pattern) != nullptr);
  folder = new std::string(pattern);
  ::setenv("KY_RPC_PIPES", folder->c_str(), 1);
  ::setenv("KY_RPC_NAMESERVICE", (*folder + "/RPCNS.INI").c_str(), 1);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (kybench::binDirectory() + ":" + (path ? path : "")).c_str(), 1);
  HMODULE runtime = LoadLibraryA("RPCRT4.DLL"), nameService = LoadLibraryA("RPCNS4.DLL");
  require(runtime && nameService);
  entries = new KyRPCEntries;
  require(entries->Resolve(runtime, nameService).empty());
  dispatcher = new Dispatcher(*folder + "/kyreply");
  std::atexit([] { std::filesystem::remove_all(*folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 64 * 1024) return 0;
  const int procedure = data[0] % 3;
  const DWORD length = (data[1] | data[2] << 8) % 4097;
  const std::string fuzzed(reinterpret_cast<const char*>(data + 3), size - 3);
  if (procedure == 0)
    dispatcher->queue({fuzzed});
  else
    dispatcher->queue({soundOpenReply(), fuzzed});

  RPC_BINDING_HANDLE binding = nullptr;
  RPC_CSTR text = reinterpret_cast<RPC_CSTR>(const_cast<char*>("ncacn_np:[\\pipe\\kyreply]"));
  require(entries->RpcBindingFromStringBindingA(text, &binding) == RPC_S_OK);
  RPC_STATUS status = RPC_S_OK;
  NDR_CCONTEXT context = KyRPCStub::Open(*entries, binding, 1252, "PGM", &status);
  require(procedure == 0 || context != nullptr);  // the sound open is taken
  if (procedure == 1 && context) {
    std::vector<BYTE> caller(length ? length : 1, 0x5A);
    const BYTE result = KyRPCStub::Call(*entries, context, "PGM", length, caller.data(), &status);
    if (status != RPC_S_OK) {
      require(result == 0);
      for (BYTE b : caller) require(b == 0x5A);  // a refused reply changed the data
    }
  } else if (procedure == 2 && context) {
    KyRPCStub::Close(*entries, &context);
  }
  if (context) entries->RpcSsDestroyClientContext(&context);
  entries->RpcBindingFree(&binding);
  return 0;
}
