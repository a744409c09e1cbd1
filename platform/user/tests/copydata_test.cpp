// Messages to a window of another process: WM_COPYDATA copies its data,
// answers come back, dead or hung receivers fail within a bounded time.
#include <windows.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Starts the peer program in `mode` and reads the handle of its window.
struct Peer {
  pid_t pid = -1;
  HWND hwnd = nullptr;

  explicit Peer(const char* mode) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      std::string program = std::string(KY_BIN_DIR) + "/user32_copydata_peer";
      execl(program.c_str(), program.c_str(), mode, (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    unsigned long value = 0;
    if (in && fscanf(in, "%lx", &value) == 1) hwnd = (HWND)(uintptr_t)value;
    if (in) fclose(in);
  }
  int wait() {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~Peer() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

LRESULT sendData(HWND to, ULONG_PTR tag, const std::string& data, UINT timeout = 5000, BOOL* ok = nullptr) {
  COPYDATASTRUCT cds{tag, (DWORD)data.size(), (PVOID)data.data()};
  DWORD_PTR result = 0;
  BOOL sent = SendMessageTimeoutA(to, WM_COPYDATA, (WPARAM)GetDesktopWindow(), (LPARAM)&cds, SMTO_NORMAL, timeout, &result);
  if (ok) *ok = sent;
  return (LRESULT)result;
}

TEST(CopyData, DataTravelsToTheOtherProcessAndTheAnswerComesBack) {
  Peer peer("serve");
  ASSERT_TRUE(peer.hwnd);
  EXPECT_TRUE(IsWindow(peer.hwnd));
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(peer.hwnd, &pid), 0u);
  EXPECT_EQ(pid, (DWORD)peer.pid);

  // The answer is cbData + the byte sum + dwData << 24, computed over there.
  struct Case {
    ULONG_PTR tag;
    std::string data;
  } cases[] = {{0x0041455A, std::string("ZEA\0Event", 9)}, {1, ""}, {2, std::string(100000, '\x01')}};
  for (auto& c : cases) {
    LRESULT expected = (LRESULT)c.data.size() + (LRESULT)(c.tag << 24);
    for (unsigned char ch : c.data) expected += ch;
    COPYDATASTRUCT cds{c.tag, (DWORD)c.data.size(), (PVOID)c.data.data()};
    EXPECT_EQ(SendMessageA(peer.hwnd, WM_COPYDATA, 0, (LPARAM)&cds), expected) << c.data.size();
    BOOL ok = FALSE;
    EXPECT_EQ(sendData(peer.hwnd, c.tag, c.data, 5000, &ok), expected);
    EXPECT_TRUE(ok);
  }
  // Plain values travel as they are; WM_COPYDATA cannot be posted.
  EXPECT_EQ(SendMessageA(peer.hwnd, WM_USER + 7, 20, 2), 42);
  EXPECT_TRUE(PostMessageA(peer.hwnd, WM_USER + 7, 0, 0));
  EXPECT_FALSE(PostMessageA(peer.hwnd, WM_COPYDATA, 0, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MESSAGE_SYNC_ONLY);

  sendData(peer.hwnd, 0, "quit");
  EXPECT_EQ(peer.wait(), 0);
  EXPECT_FALSE(IsWindow(peer.hwnd));
  DWORD start = GetTickCount();
  EXPECT_EQ(SendMessageA(peer.hwnd, WM_USER + 7, 1, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_LT(GetTickCount() - start, 1000u);
}

// A connection to the listener of process `pid`, as any program of the user
// may open one.
int connectToListener(pid_t pid) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const int n = snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "ky-windows-%u-%d", (unsigned)getuid(), (int)pid);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, (sockaddr*)&addr, (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A system message whose parameters point into the sender's memory cannot
// cross: the sender is refused, and a request written straight onto the
// wire with such a pointer is answered "cannot cross" without the
// receiver ever following it.
TEST(CopyData, MessagesCarryingPointersDoNotCross) {
  Peer peer("serve");
  ASSERT_TRUE(peer.hwnd);
  SetLastError(0);
  EXPECT_EQ(SendMessageA(peer.hwnd, WM_SETTEXT, 0, (LPARAM) "new title"), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendMessageA(peer.hwnd, LB_ADDSTRING, 0, (LPARAM) "item"), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(PostMessageA(peer.hwnd, WM_GETTEXT, 10, (LPARAM) "buffer"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MESSAGE_SYNC_ONLY);

  struct Case {
    UINT msg;
    uint64_t lParam;
    uint32_t status;  // 0 done, 2 cannot cross
  } cases[] = {{WM_SETTEXT, 0x10, 2}, {WM_GETTEXT, 0x10, 2}, {WM_TIMER, 0x10, 2}, {WM_NCCREATE, 0x10, 2},
               {WM_GETTEXTLENGTH, 0, 0}, {WM_USER + 7, 1, 0}};
  for (const Case& c : cases) {
    const int fd = connectToListener(peer.pid);
    ASSERT_GE(fd, 0);
    uint32_t request[12] = {0x4D57594B, (uint32_t)(uintptr_t)peer.hwnd, c.msg, 0};
    std::memcpy(&request[6], &c.lParam, sizeof c.lParam);
    ASSERT_EQ(write(fd, request, sizeof request), (ssize_t)sizeof request);
    uint32_t reply[4] = {};
    EXPECT_EQ(read(fd, reply, sizeof reply), (ssize_t)sizeof reply) << c.msg;
    EXPECT_EQ(reply[0], 0x5257594Bu) << c.msg;
    EXPECT_EQ(reply[1], c.status) << c.msg;
    close(fd);
  }
  EXPECT_EQ(SendMessageA(peer.hwnd, WM_USER + 7, 20, 2), 42);
  sendData(peer.hwnd, 0, "quit");
  EXPECT_EQ(peer.wait(), 0);
}

// A peer that connects and stalls mid-request holds up nobody else.
TEST(CopyData, AStalledConnectionDelaysNoOtherSender) {
  Peer peer("serve");
  ASSERT_TRUE(peer.hwnd);
  const int stalled = connectToListener(peer.pid);
  ASSERT_GE(stalled, 0);
  ASSERT_EQ(write(stalled, "KYWM", 4), 4);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutA(peer.hwnd, WM_USER + 7, 20, 2, SMTO_NORMAL, 2000, &result));
  EXPECT_EQ(result, 42u);
  close(stalled);
  sendData(peer.hwnd, 0, "quit");
  EXPECT_EQ(peer.wait(), 0);
}

TEST(CopyData, AWindowOfADeadProcessIsNoWindow) {
  Peer peer("exit");
  ASSERT_TRUE(peer.hwnd);
  peer.wait();
  EXPECT_FALSE(IsWindow(peer.hwnd));
  BOOL ok = TRUE;
  DWORD start = GetTickCount();
  sendData(peer.hwnd, 1, "abc", INFINITE, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(GetWindowThreadProcessId(peer.hwnd, nullptr), 0u);
}

// A process killed with its window open cannot free the window's handle:
// the next process finds the handle dead, not owned by a process that took
// the killed one's pid.
TEST(CopyData, AWindowOfAKilledProcessIsNoWindow) {
  Peer peer("serve");
  ASSERT_TRUE(peer.hwnd);
  ASSERT_TRUE(IsWindow(peer.hwnd));
  kill(peer.pid, SIGKILL);
  peer.wait();
  EXPECT_FALSE(IsWindow(peer.hwnd));
  EXPECT_EQ(GetWindowThreadProcessId(peer.hwnd, nullptr), 0u);
  // A window made now gets a handle of its own, never the dead one's value.
  HWND mine = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, peer.hwnd);
  DestroyWindow(mine);
}

TEST(CopyData, AHungReceiverTimesOut) {
  Peer peer("hang");
  ASSERT_TRUE(peer.hwnd);
  BOOL ok = TRUE;
  DWORD start = GetTickCount();
  sendData(peer.hwnd, 1, "abc", 200, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 150u);
  EXPECT_LT(elapsed, 2000u);
  // Killed while a sender waits without a time limit: the send fails at once.
  kill(peer.pid, SIGKILL);
  sendData(peer.hwnd, 1, "abc", INFINITE, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
