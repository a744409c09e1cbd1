// The user's window-handle table holds whatever any program of the user
// left in it. Each case runs in a child process with a session of its own
// (KY_SESSION), so the bytes it plants never reach the user's real table.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "windowtable.h"

namespace {

namespace table = win32::user::windowtable;

// Runs `body` in a forked child whose windows live in a private session
// and answers its exit code (-1 when it had to be killed after 20 s). The
// child maps the session's table, which its first window made; it exits
// with 90 when the table is not the session's own, before touching it.
int inPrivateSession(const std::function<int(HWND, table::Table&)>& body) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string session = "user32-windowtable-" + std::to_string(getpid());
    setenv("KY_SESSION", session.c_str(), 1);
    WNDCLASSA type{};
    type.lpfnWndProc = DefWindowProcA;
    type.lpszClassName = "KyTableProbe";
    RegisterClassA(&type);
    HWND own = CreateWindowExA(0, "KyTableProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const std::string name = "/ky." + std::to_string(getuid()) + "@" + session + ".windows.table";
    const int fd = shm_open(name.c_str(), O_RDWR, 0);
    if (!own || fd < 0) _exit(90);
    void* view = mmap(nullptr, sizeof(table::Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED) _exit(91);
    _exit(body(own, *static_cast<table::Table*>(view)));
  }
  int code = -1;
  for (int waited = 0; waited < 2000 && code == -1; ++waited) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    else
      usleep(10000);
  }
  if (code == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // The child left without tidying up: its session's table goes with it.
  shm_unlink(("/ky." + std::to_string(getuid()) + "@user32-windowtable-" + std::to_string(child) + ".windows.table").c_str());
  return code;
}

uint32_t slotOf(HWND window) { return (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)) >> 1) % table::kSlots; }

// The kernel's start time of `pid` (field 22 of its stat line).
uint64_t startTimeOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  char line[1024] = {};
  const size_t length = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[length] = 0;
  const char* at = std::strrchr(line, ')');
  for (int field = 2; at && *at && field < 22; ++at)
    if (*at == ' ') ++field;
  return at ? std::strtoull(at, nullptr, 10) : 0;
}

TEST(WindowTable, ASlotOfAProcessThatIsNotThereIsNoWindowAndIsFreed) {
  struct Case {
    const char* what;
    uint32_t pid;
    uint64_t startTime;
  };
  // Past the kernel's largest pid (4,194,304): no process has it.
  const Case cases[] = {
      {"no such pid, start time 0", 4194305, 0},
      {"no such pid, a start time", 4194305, 12345},
      {"pid 0", 0, 0},
      {"negative pid", 0xFFFFFFFF, 0},
      {"a live process with another start time", static_cast<uint32_t>(getpid()), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int code = inPrivateSession([&](HWND own, table::Table& windows) {
      const uint32_t index = (slotOf(own) + 1000) % table::kSlots;
      windows.slots[index] = table::Slot{1, 5, c.pid, 1, c.startTime};
      if (IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(table::handleOf(index, 5))))) return 1;
      return windows.slots[index].used == 0 ? 0 : 2;  // taken back at once
    });
    EXPECT_EQ(code, 0);
  }
}

TEST(WindowTable, ASlotOfALiveProcessIsItsWindow) {
  // The test process is the child's parent, alive with its start time.
  const uint32_t parent = static_cast<uint32_t>(getpid());
  const uint64_t started = startTimeOf(getpid());
  ASSERT_NE(started, 0u);
  const int code = inPrivateSession([&](HWND own, table::Table& windows) {
    const uint32_t index = (slotOf(own) + 1000) % table::kSlots;
    windows.slots[index] = table::Slot{1, 5, parent, 1, started};
    return IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(table::handleOf(index, 5)))) ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(WindowTable, ALockWordThatNamesNoLiveHolderFailsWindowCreationInsteadOfHanging) {
  const int code = inPrivateSession([](HWND, table::Table& windows) {
    // The mutex's lock word as a thread that does not exist would leave it
    // holding the table (a dead holder's word carries the owner-died bit).
    const int stranger = 0x3FFFFFF0;
    std::memcpy(&windows.mutex, &stranger, sizeof stranger);
    HWND more = CreateWindowExA(0, "KyTableProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return more == nullptr && GetLastError() == ERROR_TIMEOUT ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(WindowTable, ATableTooSmallForItsSlotsIsNotUsed) {
  const pid_t child = fork();
  if (child == 0) {
    // Before this process's first window, a live holder (this descriptor's
    // lock) keeps a table of one page under the session's name.
    const std::string session = "user32-windowtable-" + std::to_string(getpid());
    setenv("KY_SESSION", session.c_str(), 1);
    const std::string name = "/ky." + std::to_string(getuid()) + "@" + session + ".windows.table";
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    shared.l_len = 1;
    if (fd < 0 || ftruncate(fd, 4096) != 0 || fcntl(fd, F_OFD_SETLK, &shared) != 0) _exit(90);
    // Marked ready, its search starting at a slot past the page.
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED) _exit(91);
    const uint32_t ready = 1, cursor = 1000;
    std::memcpy(page, &ready, sizeof ready);
    std::memcpy(static_cast<char*>(page) + offsetof(table::Table, cursor), &cursor, sizeof cursor);
    WNDCLASSA type{};
    type.lpfnWndProc = DefWindowProcA;
    type.lpszClassName = "KyTableProbe";
    RegisterClassA(&type);
    HWND window = CreateWindowExA(0, "KyTableProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    _exit(window == nullptr && GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  shm_unlink(("/ky." + std::to_string(getuid()) + "@user32-windowtable-" + std::to_string(child) + ".windows.table").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
