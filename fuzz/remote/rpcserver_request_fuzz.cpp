// Requests of arbitrary bytes sent to a listening server of the layer's
// RPCRT4.DLL over a named pipe, as any local program may send them: the
// server frames them, finds the interface and procedure, and dispatches to
// an interface whose procedures read what the request carries (procedure 0
// hands the bytes back reversed, procedure 1 reads a conformant string with
// the NDR routines). Nothing may crash, every answer is a whole response,
// and the server ends each connection the client ends. The fuzzer's own
// alarm signal interrupts the client's waits: an interrupted wait goes on.
#include <poll.h>
#include <rpc.h>
#include <windows.h>
#include <sys/socket.h>
#include <internal/kernel/socketaddress.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/require.h"

namespace {

template <typename Fn>
Fn entry(HMODULE module, const char* name) {
  auto* function = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  require(function != nullptr);
  return function;
}

HMODULE runtime;
std::string* folder;
std::string* socketPath;

RPC_STATUS reverse(PRPC_MESSAGE m) {
  const std::string bytes(static_cast<const char*>(m->Buffer), m->BufferLength);
  const std::string reversed(bytes.rbegin(), bytes.rend());
  m->BufferLength = static_cast<unsigned int>(reversed.size());
  const RPC_STATUS status = entry<I_RpcGetBufferFn>(runtime, "I_RpcGetBuffer")(m);
  if (status == RPC_S_OK && !reversed.empty()) std::memcpy(m->Buffer, reversed.data(), reversed.size());
  return status;
}

// The request is a conformant string; the answer is its length in 4 bytes.
RPC_STATUS stringLength(PRPC_MESSAGE m) {
  MIDL_STUB_MESSAGE stub{};
  stub.RpcMsg = m;
  stub.Buffer = stub.BufferStart = static_cast<unsigned char*>(m->Buffer);
  stub.BufferEnd = stub.Buffer + m->BufferLength;
  unsigned char* text = nullptr;
  entry<NdrConformantStringUnmarshallFn>(runtime, "NdrConformantStringUnmarshall")(&stub, &text, nullptr, 1);
  if (!text) return RPC_X_BAD_STUB_DATA;
  const uint32_t length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
  entry<NdrRpcSmClientFreeFn>(runtime, "NdrRpcSmClientFree")(text);
  m->BufferLength = 4;
  const RPC_STATUS status = entry<I_RpcGetBufferFn>(runtime, "I_RpcGetBuffer")(m);
  if (status == RPC_S_OK) std::memcpy(m->Buffer, &length, 4);
  return status;
}

const RPC_DISPATCH_FUNCTION kProcedures[] = {reverse, stringLength};
const RPC_DISPATCH_TABLE kTable = {2, kProcedures};
const RPC_SERVER_INTERFACE kInterface = {
    sizeof(RPC_SERVER_INTERFACE),
    {{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}}, {1, 0}},
    {{0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}}, {2, 0}},
    &kTable};

uint32_t get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Whether the socket became readable before the deadline, waits cut short
// by a signal included.
bool readableBy(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/rpcserver_request_fuzz.XXXXXX";
  require(::mkdtemp(pattern) != nullptr);
  folder = new std::string(pattern);
  ::setenv("KY_RPC_PIPES", (*folder + "/pipes").c_str(), 1);
  ::setenv("KY_RPC_NAMESERVICE", (*folder + "/RPCNS.INI").c_str(), 1);
  const char* path = std::getenv("PATH");
  // The library is found by name beside the program, as the run-time finds it.
  const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  ::setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
  runtime = LoadLibraryA("RPCRT4.DLL");
  require(runtime != nullptr);
  RPC_CSTR protseq = reinterpret_cast<RPC_CSTR>(const_cast<char*>("ncacn_np"));
  RPC_CSTR endpoint = reinterpret_cast<RPC_CSTR>(const_cast<char*>("\\pipe\\kyfuzz"));
  require(entry<RpcServerUseProtseqEpAFn>(runtime, "RpcServerUseProtseqEpA")(protseq, 10, endpoint, nullptr) == RPC_S_OK);
  require(entry<RpcServerRegisterIfFn>(runtime, "RpcServerRegisterIf")(const_cast<RPC_SERVER_INTERFACE*>(&kInterface),
                                                                        nullptr, nullptr) == RPC_S_OK);
  require(entry<RpcServerListenFn>(runtime, "RpcServerListen")(1, 10, 1) == RPC_S_OK);
  // The pipe is the one socket of the folder.
  for (const auto& file : std::filesystem::directory_iterator(*folder + "/pipes")) socketPath = new std::string(file.path());
  require(socketPath != nullptr);
  std::atexit([] {
    entry<RpcMgmtStopServerListeningFn>(runtime, "RpcMgmtStopServerListening")(nullptr);
    std::filesystem::remove_all(*folder);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(fd >= 0);
  const win32::SocketAddress address(*socketPath);  // however deep the folder lies
  require(address.valid() && ::connect(fd, address.get(), address.size()) == 0);
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the server ended the connection: the rest is not read
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  // Everything the server answers, until it ends the connection (it must:
  // the request stream has ended).
  std::vector<unsigned char> answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    require(readableBy(fd, deadline));
    unsigned char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // ended, or reset when it left a request unread
    answer.insert(answer.end(), buffer, buffer + n);
  }
  ::close(fd);
  // Whole responses only, each no larger than the requests sent could ask.
  for (size_t at = 0; at < answer.size();) {
    require(answer.size() - at >= 16 && std::memcmp(&answer[at], "KYRS", 4) == 0);
    const uint32_t length = get32(&answer[at + 4]);
    require(length <= answer.size() - at - 16 && length <= size);
    at += 16 + length;
  }
  return 0;
}
