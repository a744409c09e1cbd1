// Window longs and the enabled state read again and again by the thread
// that owns the window (as a control's procedure reads its object pointer
// with every message, and its owner asks whether it takes input with every
// notification) follow every change: writes from this and other threads, a
// replaced procedure, and the window's end, after which a new window may
// get the same handle. Windows of other threads, destroyed there while this
// one looks them up, are answered as there or as gone, never otherwise.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace window_long_reads {

constexpr char kClass[] = "WindowLongReads";

// Registered once for the program's tests.
ATOM registerClass() {
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    return RegisterClassA(&wc);
  }();
  return atom;
}

HWND makeWindow(DWORD style = WS_POPUP) {
  return CreateWindowExA(0, kClass, "", style, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
}

LRESULT CALLBACK otherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(WindowLongReads, FollowWritesFromEveryThreadAndEndWithTheWindow) {
  ASSERT_NE(registerClass(), 0);
  HWND hwnd = makeWindow();
  ASSERT_NE(hwnd, nullptr);

  struct Long {
    int index;
    LONG_PTR first, second;
  };
  const Long longs[] = {
      {0, 0x1111, 0x2222},
      {sizeof(LONG_PTR), -5, 0x7FFFFFFF12345678},
      {GWLP_USERDATA, 42, 43},
      {GWLP_ID, 7, 8},
      {GWL_EXSTYLE, WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
  };
  for (const Long& l : longs) {
    SCOPED_TRACE(l.index);
    const LONG_PTR mask = l.index == GWL_EXSTYLE ? l.first : ~LONG_PTR{0};
    SetWindowLongPtrA(hwnd, l.index, l.first);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, l.index) & mask, l.first);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, l.index) & mask, l.first);  // read again: remembered
    // A style written from another thread would wait for this one to take
    // its style messages: it is written here.
    if (l.index == GWL_EXSTYLE) SetWindowLongPtrA(hwnd, l.index, l.second);
    else std::thread([&] { SetWindowLongPtrA(hwnd, l.index, l.second); }).join();
    // The extended style may gain bits the system derives; the written ones stay.
    const LONG_PTR written = l.index == GWL_EXSTYLE ? l.second : ~LONG_PTR{0};
    EXPECT_EQ(GetWindowLongPtrA(hwnd, l.index) & written, l.second);
    SetLastError(123);
    GetWindowLongPtrA(hwnd, l.index);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
  // A 32-bit read of a long sign-extends, remembered or not.
  SetWindowLongPtrA(hwnd, 0, 0xFFFFFFFF);
  EXPECT_EQ(GetWindowLongA(hwnd, 0), -1);
  EXPECT_EQ(GetWindowLongA(hwnd, 0), -1);
  // An index past the extra bytes stays refused.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

  // A replaced procedure is what the next read gives.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcA));
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(otherProc));
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(otherProc));

  // Gone: the reads fail, and a window made next answers its own longs.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 43);
  ASSERT_TRUE(DestroyWindow(hwnd));
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  for (int i = 0; i < 4; ++i) {
    HWND next = makeWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(next, GWLP_USERDATA), 0);
    EXPECT_EQ(GetWindowLongPtrA(next, 0), 0);
    DestroyWindow(next);
  }
}

TEST(WindowLongReads, AWindowOfAnotherThreadIsReadThroughTheTable) {
  ASSERT_NE(registerClass(), 0);
  HWND hwnd = nullptr;
  std::thread([&] {
    hwnd = makeWindow();
    SetWindowLongPtrA(hwnd, 0, 5);
  }).join();  // the thread's end takes its window with it
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    hwnd = makeWindow();
    SetWindowLongPtrA(hwnd, 0, 9);
    SetEvent(made);
    WaitForSingleObject(done, INFINITE);
    DestroyWindow(hwnd);
  });
  WaitForSingleObject(made, INFINITE);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 9);
  SetWindowLongPtrA(hwnd, 0, 10);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 10);
  SetEvent(done);
  owner.join();
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 0);
  CloseHandle(made);
  CloseHandle(done);
}

// Runs `change` on another thread while this one takes the messages it
// sends here (EnableWindow sends WM_ENABLE to the window's thread).
template <typename Change>
void fromAnotherThread(Change change) {
  std::atomic<bool> done{false};
  std::thread other([&] {
    change();
    done = true;
  });
  while (!done) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD);  // runs the messages sent meanwhile
  }
  other.join();
}

TEST(WindowLongReads, TheEnabledStateFollowsEveryThreadAndEndsWithTheWindow) {
  ASSERT_NE(registerClass(), 0);
  HWND hwnd = makeWindow();
  ASSERT_NE(hwnd, nullptr);
  struct Step {
    bool elsewhere;
    BOOL enable;
  };
  const Step steps[] = {{false, FALSE}, {false, TRUE}, {true, FALSE}, {true, TRUE}, {true, FALSE}, {false, TRUE}};
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.elsewhere ? "another thread " : "this thread ") << step.enable);
    EXPECT_EQ(IsWindowEnabled(hwnd), !step.enable);  // remembered from the read before
    if (step.elsewhere) fromAnotherThread([&] { EnableWindow(hwnd, step.enable); });
    else EnableWindow(hwnd, step.enable);
    EXPECT_EQ(IsWindowEnabled(hwnd), step.enable);
    EXPECT_EQ(IsWindowEnabled(hwnd), step.enable);
    EXPECT_EQ((GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED) != 0, !step.enable);
  }
  ASSERT_TRUE(DestroyWindow(hwnd));
  SetLastError(0);
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  HWND next = makeWindow(WS_POPUP | WS_DISABLED);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(IsWindowEnabled(next));
  DestroyWindow(next);
}

// A window destroyed by its thread while another thread looks it up again
// and again (and its own windows, whose remembered look-ups the other
// thread's destruction makes stale): every answer is the window as it was
// or the window gone, and after the destruction it is gone.
TEST(WindowLongReads, AWindowDestroyedOnItsThreadWhileLookedUpHereIsGoneAfterwards) {
  ASSERT_NE(registerClass(), 0);
  HWND own = makeWindow();
  ASSERT_NE(own, nullptr);
  SetWindowLongPtrA(own, 0, 3);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> destroy{false};
    std::thread owner([&] {
      HWND hwnd = makeWindow();
      SetWindowLongPtrA(hwnd, 0, 7);
      theirs = hwnd;
      while (!destroy) std::this_thread::yield();
      DestroyWindow(hwnd);
    });
    while (!theirs) std::this_thread::yield();
    const HWND hwnd = theirs;
    // Each answer is the window (enabled, its long 7) or the window gone
    // (FALSE or 0 with the error); once gone it is never found again.
    int asked = 0, wrong = 0;
    bool gone = false;
    while (!gone) {
      if (++asked == 50) destroy = true;  // destroyed while the look-ups go on
      SetLastError(0);
      const BOOL enabled = IsWindowEnabled(hwnd);
      const bool enabledGone = !enabled && GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
      if (!enabled && !enabledGone) ++wrong;
      const LONG_PTR value = GetWindowLongPtrA(hwnd, 0);
      const bool valueGone = value == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
      if (value != 7 && !valueGone) ++wrong;
      if (enabledGone && !valueGone) ++wrong;  // found again after it was gone
      gone = valueGone;
      if (GetWindowLongPtrA(own, 0) != 3 || !IsWindowEnabled(own)) ++wrong;
    }
    owner.join();
    EXPECT_EQ(wrong, 0);
    SetLastError(0);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetWindowLongPtrA(own, 0), 3);
    EXPECT_TRUE(IsWindowEnabled(own));
  }
  DestroyWindow(own);
}

}  // namespace window_long_reads
