// Hook chains: a hook that does what its own kind of event triggers (peeks
// at the queue from WH_GETMESSAGE, sends from WH_CALLWNDPROC) is not called
// again while it runs, and CallNextHookEx goes on along the chain.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Far deeper than any chain of a test: reached only by a hook called again
// from itself, which then stops instead of overflowing the stack.
constexpr int kRunaway = 64;

struct HookRun {
  int depth = 0;
  int deepest = 0;
  int calls = 0;
  HWND window = nullptr;
  std::vector<char> order;  // which hook ran, outer to inner
} hookRun;

// Entered once per call, left when the call ends; false past kRunaway.
bool enterHook(char which) {
  hookRun.order.push_back(which);
  ++hookRun.calls;
  hookRun.deepest = std::max(hookRun.deepest, ++hookRun.depth);
  return hookRun.depth < kRunaway;
}

// Posts a message and takes it from the queue again: the peek that finds it
// is one WH_GETMESSAGE hooks see.
LRESULT CALLBACK peekingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (enterHook('g')) {
    PostMessageA(hookRun.window, WM_APP + 2, 0, 0);
    MSG m;
    PeekMessageA(&m, hookRun.window, WM_APP + 2, WM_APP + 2, PM_REMOVE);
  }
  --hookRun.depth;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK sendingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (enterHook('c') && reinterpret_cast<CWPSTRUCT*>(lParam)->message == WM_APP)
    SendMessageA(hookRun.window, WM_APP + 1, 0, 0);
  --hookRun.depth;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The older hook of a chain: reached through CallNextHookEx of the newer one.
LRESULT CALLBACK olderHook(int code, WPARAM wParam, LPARAM lParam) {
  hookRun.order.push_back('o');
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class HookChain : public ::testing::Test {
 protected:
  void SetUp() override {
    hookRun = HookRun{};
    test::answer() = nullptr;
    hookRun.window = CreateWindowExA(0, test::recorderClass(), "hooked", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(hookRun.window, nullptr);
    test::flushMessages();
  }
  void TearDown() override {
    DestroyWindow(hookRun.window);
    test::flushMessages();
  }
};

TEST_F(HookChain, AHookThatTriggersItsOwnKindIsNotCalledAgainWhileItRuns) {
  struct Case {
    int kind;
    HOOKPROC proc;
    UINT message;  // posted (WH_GETMESSAGE) or sent (WH_CALLWNDPROC)
    char mark;
  } cases[] = {{WH_GETMESSAGE, peekingHook, WM_APP, 'g'}, {WH_CALLWNDPROC, sendingHook, WM_APP, 'c'}};
  for (const Case& c : cases) {
    hookRun = HookRun{0, 0, 0, hookRun.window, {}};
    HHOOK older = SetWindowsHookExA(c.kind, olderHook, nullptr, GetCurrentThreadId());
    HHOOK hook = SetWindowsHookExA(c.kind, c.proc, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(older && hook);
    test::log().clear();
    if (c.kind == WH_GETMESSAGE) {
      PostMessageA(hookRun.window, c.message, 0, 0);
      MSG m;
      ASSERT_TRUE(PeekMessageA(&m, hookRun.window, c.message, c.message, PM_REMOVE));
    } else {
      SendMessageA(hookRun.window, c.message, 0, 0);
    }
    UnhookWindowsHookEx(hook);
    UnhookWindowsHookEx(older);
    EXPECT_EQ(hookRun.deepest, 1) << c.mark;
    // While the newer hook ran, the chain went on to the older one, and
    // both ran once more for the outer call.
    ASSERT_GE(hookRun.order.size(), 2u) << c.mark;
    EXPECT_EQ(hookRun.order.front(), c.mark);
    EXPECT_EQ(hookRun.order.back(), 'o');
    if (c.kind == WH_CALLWNDPROC) {
      // The message the hook sent still reached the window, after the older hook saw it.
      bool reached = false;
      for (const test::Logged& l : test::log()) reached |= l.msg == WM_APP + 1;
      EXPECT_TRUE(reached);
    }
  }
}

TEST_F(HookChain, CallNextHookExOutsideAHookEndsTheChain) {
  // The chain is the running hook's: with none running there is nothing to go on to.
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, olderHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(CallNextHookEx(hook, HC_ACTION, 0, 0), 0);
  EXPECT_TRUE(hookRun.order.empty());
  UnhookWindowsHookEx(hook);
}

}  // namespace
