// Messages between processes.
//
// Every process that has windows listens on an abstract AF_UNIX stream
// socket named "ky-windows-<uid>-<pid>". A sender connects to the owner of
// the target window (found in the handle directory, windowhandle.h), writes
// one request and reads one reply. The receiving process queues the request
// as a sent message for the window's thread, so it runs when that thread's
// loop looks at its queue (MsgWaitForMultipleObjects wakes for it); the
// reply goes back on the same connection. A receiver that dies closes the
// connection, so the sender learns of it at once and never hangs.
//
// Wire layout (little-endian, fixed sizes so that any build reads it):
//   request  u32 magic "KYWM", u32 hwnd, u32 msg, u32 kind (0 send, 1 post, 2 notify),
//            u64 wParam, u64 lParam, u64 dwData, u32 cbData, u32 reserved, cbData bytes
//   reply    u32 magic "KYWR", u32 status (0 done, 1 no such window, 2 cannot cross), i64 result
//
// Only plain values cross: a system message whose parameters point into the
// sender's memory is refused on both sides (nothing here copies what they
// point at, and the receiver would read another process's addresses).
// Each connection is read on a thread of its own within one deadline for
// the whole request, so a peer that stalls holds up nobody else.
#include "crossprocess.h"

#include <internal/kernel/detachedthread.h>

#include "queue.h"
#include "window.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <cstring>

namespace win32::user {
namespace {

constexpr uint32_t kRequestMagic = 0x4D57594B;  // "KYWM"
constexpr uint32_t kReplyMagic = 0x5257594B;    // "KYWR"
constexpr uint32_t kMaxData = 64 * 1024 * 1024;  // a bound on what one WM_COPYDATA may carry
constexpr int kIoTimeoutMs = 5000;                // a peer that stalls mid-record is dropped

#pragma pack(push, 1)
struct Request {
  uint32_t magic, hwnd, msg, kind;
  uint64_t wParam, lParam, dwData;
  uint32_t cbData, reserved;
};
struct Reply {
  uint32_t magic, status;
  int64_t result;
};
#pragma pack(pop)
static_assert(sizeof(Request) == 48 && sizeof(Reply) == 16);

enum Kind : uint32_t { kSend = 0, kPost = 1, kNotify = 2 };
enum Status : uint32_t { kDone = 0, kNoWindow = 1, kCannotCross = 2 };
// Connections read at once; more are closed unread.
constexpr int kMaxReaders = 16;

// Whether a message means the same in another process: its parameters are
// plain values there. WM_COPYDATA carries its data separately. Messages of
// the application (WM_USER and above, registered ones) travel as they are,
// as Windows passes them; of the system's, only those known to carry no
// pointer do.
bool crossesAsValues(UINT msg, LPARAM lParam) {
  if (msg >= WM_USER || msg == WM_COPYDATA) return true;
  if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) return true;
  if (msg >= 0x03E0 && msg <= 0x03E8) return true;  // DDE: atoms and global handles
  switch (msg) {
    case WM_TIMER:  // a timer procedure of another process cannot be called
      return lParam == 0;
    case WM_NULL: case WM_MOVE: case WM_SIZE: case WM_ACTIVATE: case WM_SETFOCUS: case WM_KILLFOCUS:
    case WM_ENABLE: case WM_SETREDRAW: case WM_GETTEXTLENGTH: case WM_PAINT: case WM_CLOSE:
    case WM_QUERYENDSESSION: case WM_ENDSESSION: case WM_SHOWWINDOW: case WM_CANCELMODE: case WM_SETFONT:
    case WM_GETFONT: case WM_COMMAND: case WM_SYSCOMMAND: case WM_HSCROLL: case WM_VSCROLL:
    case BM_GETCHECK: case BM_SETCHECK: case BM_GETSTATE: case BM_SETSTATE: case BM_CLICK:
    case EM_SETSEL: case EM_GETLINECOUNT: case EM_GETMODIFY: case EM_SETMODIFY: case EM_LIMITTEXT:
    case EM_SETREADONLY:
    case LB_GETCOUNT: case LB_GETCURSEL: case LB_SETCURSEL: case LB_GETTEXTLEN: case LB_DELETESTRING:
    case LB_RESETCONTENT: case LB_GETSEL: case LB_SETSEL:
    case CB_GETCOUNT: case CB_GETCURSEL: case CB_SETCURSEL: case CB_GETLBTEXTLEN: case CB_DELETESTRING:
    case CB_RESETCONTENT: case CB_SHOWDROPDOWN:
      return true;
    default:
      return false;
  }
}

socklen_t socketAddress(pid_t pid, sockaddr_un& addr) {
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // Abstract name: it vanishes with the process, so no stale files.
  int n = snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "ky-windows-%u-%d", (unsigned)getuid(), (int)pid);
  return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n);
}

using Clock = std::chrono::steady_clock;

// Reads or writes exactly `size` bytes by `deadline`.
bool transferBy(int fd, void* data, size_t size, bool write, Clock::time_point deadline) {
  auto* p = (char*)data;
  while (size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{fd, (short)(write ? POLLOUT : POLLIN), 0};
    const int ready = poll(&pfd, 1, (int)std::min<long long>(left, INT_MAX));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = write ? send(fd, p, size, MSG_NOSIGNAL) : recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
  }
  return true;
}

// The same, waiting at most `timeoutMs` in all.
bool transfer(int fd, void* data, size_t size, bool write, int timeoutMs) {
  return transferBy(fd, data, size, write, Clock::now() + std::chrono::milliseconds(timeoutMs));
}

void answer(int fd, uint32_t status, LRESULT result) {
  Reply r{kReplyMagic, status, (int64_t)result};
  transfer(fd, &r, sizeof r, true, kIoTimeoutMs);
  close(fd);
}

// One request of a peer; the connection is answered now or when the message has run.
void serve(int fd) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
  Request req;
  if (!transferBy(fd, &req, sizeof req, false, deadline) || req.magic != kRequestMagic || req.cbData > kMaxData ||
      (req.cbData && req.msg != WM_COPYDATA)) {
    close(fd);
    return;
  }
  // Read in pieces: the buffer grows with what arrives, not with what the
  // header claims.
  std::vector<BYTE> payload;
  for (size_t done = 0; done < req.cbData;) {
    const size_t piece = std::min<size_t>(req.cbData - done, 1 << 20);
    payload.resize(done + piece);
    if (!transferBy(fd, payload.data() + done, piece, false, deadline)) {
      close(fd);
      return;
    }
    done += piece;
  }
  if (!crossesAsValues(req.msg, (LPARAM)req.lParam) || (req.kind == kPost && req.msg == WM_COPYDATA)) {
    answer(fd, kCannotCross, 0);
    return;
  }
  HWND hwnd = (HWND)(uintptr_t)req.hwnd;
  bool live;
  {
    Lock lock(userMutex());
    Window* found = findLocked(hwnd);
    live = found && found->queue && found->queue->alive && !found->destroying;
  }
  if (!live) {
    answer(fd, kNoWindow, 0);
    return;
  }
  if (req.kind == kPost) {
    BOOL ok = PostMessageA(hwnd, req.msg, (WPARAM)req.wParam, (LPARAM)req.lParam);
    answer(fd, ok ? kDone : kNoWindow, ok);
    return;
  }
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = req.msg;
  sm->wParam = (WPARAM)req.wParam;
  sm->lParam = (LPARAM)req.lParam;
  sm->notify = req.kind == kNotify;
  if (req.msg == WM_COPYDATA) {
    sm->payload = std::move(payload);
    sm->copyData = COPYDATASTRUCT{(ULONG_PTR)req.dwData, (DWORD)sm->payload.size(),
                                  sm->payload.empty() ? nullptr : sm->payload.data()};
    sm->lParam = (LPARAM)&sm->copyData;
  }
  std::shared_ptr<ThreadQueue> q;
  {
    Lock lock(userMutex());
    Window* found = findLocked(hwnd);
    if (found) q = found->queue;
  }
  if (!q) {
    answer(fd, kNoWindow, 0);
    return;
  }
  if (sm->notify) {
    answer(fd, kDone, 0);
  } else {
    sm->onReply = [fd](LRESULT r) { answer(fd, kDone, r); };
  }
  queueSentMessage(q, sm);
}

void listen() {
  int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return;
  sockaddr_un addr;
  socklen_t len = socketAddress(getpid(), addr);
  if (bind(server, (sockaddr*)&addr, len) != 0 || ::listen(server, 64) != 0) {
    close(server);
    return;
  }
  const bool listening = win32::startDetachedThread([server] {
    static std::atomic<int> readers{0};
    for (;;) {
      int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      if (readers.fetch_add(1) >= kMaxReaders) {
        readers.fetch_sub(1);
        close(fd);
        continue;
      }
      if (!win32::startDetachedThread([fd] {
            serve(fd);
            readers.fetch_sub(1);
          })) {
        readers.fetch_sub(1);
        close(fd);  // no thread to spare: the sender sees the connection end
      }
    }
  });
  if (!listening) close(server);
}

}  // namespace

void startMessageListener() {
  static std::atomic<pid_t> started{0};
  static std::mutex lock;
  // A forked child listens anew under its own pid (asked of the kernel layer,
  // which keeps it: every window's creation comes here).
  const auto pid = static_cast<pid_t>(GetCurrentProcessId());
  if (started.load(std::memory_order_acquire) == pid) return;
  std::lock_guard guard(lock);
  if (started.load(std::memory_order_relaxed) == pid) return;
  listen();
  started.store(pid, std::memory_order_release);
}

bool sendToProcess(HWND hwnd, const ForeignWindow& owner, UINT msg, WPARAM wParam, LPARAM lParam, bool post,
                   DWORD timeoutMs, LRESULT* result) {
  if (result) *result = 0;
  if (post && msg == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return false;
  }
  if (!crossesAsValues(msg, lParam)) {
    SetLastError(post ? ERROR_MESSAGE_SYNC_ONLY : ERROR_INVALID_PARAMETER);
    return false;
  }
  Request req{kRequestMagic, (uint32_t)(uintptr_t)hwnd, msg, post ? (uint32_t)kPost : (uint32_t)kSend,
              (uint64_t)wParam, (uint64_t)lParam, 0, 0, 0};
  const void* data = nullptr;
  if (msg == WM_COPYDATA) {
    auto* cds = (const COPYDATASTRUCT*)lParam;
    if (!cds || (cds->cbData && !cds->lpData) || cds->cbData > kMaxData) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    req.dwData = cds->dwData;
    req.cbData = cds->cbData;
    req.lParam = 0;
    data = cds->lpData;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  sockaddr_un addr;
  socklen_t len = socketAddress((pid_t)owner.processId, addr);
  if (connect(fd, (sockaddr*)&addr, len) != 0 || !transfer(fd, &req, sizeof req, true, kIoTimeoutMs) ||
      (req.cbData && !transfer(fd, (void*)data, req.cbData, true, kIoTimeoutMs))) {
    close(fd);
    setWindowError();
    return false;
  }
  // Wait for the answer, running messages sent to this thread meanwhile.
  ULONGLONG deadline = (post || timeoutMs == INFINITE) ? ULLONG_MAX : tickNow() + timeoutMs;
  if (post) deadline = tickNow() + kIoTimeoutMs;
  Reply reply{};
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    int ready = poll(&pfd, 1, 10);
    if (ready > 0) {
      bool ok = transfer(fd, &reply, sizeof reply, false, kIoTimeoutMs) && reply.magic == kReplyMagic;
      close(fd);
      if (ok && reply.status == kCannotCross) {
        SetLastError(post ? ERROR_MESSAGE_SYNC_ONLY : ERROR_INVALID_PARAMETER);
        return false;
      }
      if (!ok || reply.status != kDone) {
        setWindowError();  // the receiver died or the window is gone
        return false;
      }
      if (result) *result = (LRESULT)reply.result;
      return true;
    }
    if (ready < 0 && errno != EINTR) break;
    if (!post) runSentMessages();
    if (tickNow() >= deadline) {
      close(fd);
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
  close(fd);
  setWindowError();
  return false;
}

}  // namespace win32::user
