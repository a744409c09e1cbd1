// Requests of arbitrary bytes on the socket where a process with windows
// takes messages from other processes (any program of the user can write
// there). The request names this target's window, whatever handle the
// bytes carry. A request is answered with a well-formed reply or the
// connection is closed; WM_COPYDATA hands the window exactly the bytes that
// came; a system message whose parameters would point into the sender's
// memory is refused before it reaches the window.
#include <windows.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kRequestSize = 48;
HWND window;

// Sums what WM_COPYDATA carries (every byte is touched) and keeps the
// window out of the modal loops and the closing that some system messages
// start in DefWindowProcA.
LRESULT CALLBACK receiver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      require(data != nullptr && (data->cbData == 0 || data->lpData != nullptr));
      LRESULT sum = data->cbData;
      for (DWORD i = 0; i < data->cbData; ++i) sum += static_cast<const BYTE*>(data->lpData)[i];
      return sum;
    }
    case WM_SYSCOMMAND: case WM_CLOSE: case WM_DESTROY: case WM_NCDESTROY: case WM_ENDSESSION:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_SYSCHAR: case WM_SYSKEYUP:
    case WM_CONTEXTMENU: case WM_TIMER:
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int connectToSelf() {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const int n = std::snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "ky-windows-%u-%d",
                              static_cast<unsigned>(getuid()), static_cast<int>(getpid()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(fd >= 0);
  require(connect(fd, reinterpret_cast<sockaddr*>(&addr), static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n)) == 0);
  return fd;
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WNDCLASSA type{};
  type.lpfnWndProc = receiver;
  type.lpszClassName = "KyWireReceiver";
  if (!RegisterClassA(&type)) std::abort();
  window = CreateWindowExA(0, "KyWireReceiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  std::vector<uint8_t> request(data, data + size);
  if (size >= 8) {
    const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    std::memcpy(request.data() + 4, &handle, sizeof handle);
  }
  const int fd = connectToSelf();
  if (!request.empty()) require(send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(size));
  shutdown(fd, SHUT_WR);  // what did not come will not: the listener sees the end at once
  // This thread owns the window: it runs what arrives until the answer comes.
  uint8_t reply[16];
  size_t got = 0;
  for (int rounds = 0; rounds < 2000; ++rounds) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5) > 0) {
      const ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      if (got == sizeof reply) break;
    }
  }
  close(fd);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  require(IsWindow(window));

  const bool whole = size >= kRequestSize && wordAt(request, 0) == 0x4D57594B &&
                     size - kRequestSize >= wordAt(request, 40) &&
                     (wordAt(request, 40) == 0 || wordAt(request, 8) == WM_COPYDATA);
  if (!whole) {
    require(got == 0);  // a request cut short or of another kind is not answered (bytes after one are not read)
    return 0;
  }
  require(got == sizeof reply);
  uint32_t magic = 0, status = 0;
  int64_t result = 0;
  std::memcpy(&magic, reply, 4);
  std::memcpy(&status, reply + 4, 4);
  std::memcpy(&result, reply + 8, 8);
  require(magic == 0x5257594B && status <= 2);
  const uint32_t msg = wordAt(request, 8), kind = wordAt(request, 12), cbData = wordAt(request, 40);
  // Parameters pointing into another process never reach the window.
  if (msg == WM_SETTEXT || msg == WM_GETTEXT || msg == WM_NCCREATE || msg == WM_NOTIFY || msg == WM_DRAWITEM ||
      msg == WM_WINDOWPOSCHANGING || msg == WM_NCCALCSIZE || msg == WM_GETMINMAXINFO)
    require(status == 2);
  if (msg == WM_COPYDATA && kind == 0 && status == 0) {
    int64_t sum = cbData;
    for (size_t i = kRequestSize; i < kRequestSize + cbData; ++i) sum += request[i];
    require(result == sum);
  }
  return 0;
}
