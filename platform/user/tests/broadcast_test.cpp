// HWND_BROADCAST reaches every top-level window with system and registered
// messages, never with private ones (WM_USER to 0xBFFF); HWND_TOPMOST is no
// window to send to.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Broadcast, DeliversSystemAndRegisteredMessagesOnly) {
  // Two top-level windows of different styles and a child of a. Only a and b are top-level, so
  // only they should hear a broadcast.
  HWND a = CreateWindowExA(0, test::recorderClass(), "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, test::recorderClass(), "b", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  HWND child = CreateWindowExA(0, test::recorderClass(), "c", WS_CHILD, 0, 0, 5, 5, a, nullptr, nullptr, nullptr);
  // A registered message lies above the private range, so it is broadcast like a system message.
  const UINT registered = RegisterWindowMessageA("Ky broadcast test");
  struct Case {
    UINT msg;
    bool delivered;
  } cases[] = {
      {WM_NULL, true}, {WM_SETTINGCHANGE, true}, {WM_USER, false}, {WM_USER + 100, false},
      {WM_APP, false}, {0xBFFF, false},         {registered, true},
  };
  enum Way { kSend, kPost, kNotify, kTimeout };
  for (const Case& c : cases) {
    for (Way way : {kSend, kPost, kNotify, kTimeout}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.msg << " way " << way);
      // Flushing and clearing before each round leaves in the log only what this one way of
      // sending delivered.
      test::flushMessages();
      test::log().clear();
      DWORD_PTR result = 0;
      BOOL ok = TRUE;
      switch (way) {
        case kSend: SendMessageA(HWND_BROADCAST, c.msg, 7, 0); break;
        case kPost: ok = PostMessageA(HWND_BROADCAST, c.msg, 7, 0); break;
        case kNotify: ok = SendNotifyMessageA(HWND_BROADCAST, c.msg, 7, 0); break;
        case kTimeout: ok = (BOOL)SendMessageTimeoutA(HWND_BROADCAST, c.msg, 7, 0, SMTO_NORMAL, 100, &result); break;
      }
      // Every way of sending reports success, for private messages too, even though those reach no
      // window.
      EXPECT_TRUE(ok);
      // Posted copies reach the windows only when they are dispatched in the loop below.
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      int heardA = 0, heardB = 0, heardChild = 0;
      for (const test::Logged& m : test::log()) {
        // wParam 7 picks out this test's message from anything else the windows get.
        if (m.msg != c.msg || m.wParam != 7) continue;
        heardA += m.hwnd == a;
        heardB += m.hwnd == b;
        heardChild += m.hwnd == child;
      }
      // Each top-level window hears a delivered message exactly once, whatever the way it was
      // sent; the child never does.
      EXPECT_EQ(heardA, c.delivered ? 1 : 0);
      EXPECT_EQ(heardB, c.delivered ? 1 : 0);
      EXPECT_EQ(heardChild, 0);
    }
  }
  DestroyWindow(a);
  DestroyWindow(b);
  test::log().clear();
}

TEST(Broadcast, TopmostIsNoTarget) {
  // Clearing the error before each call shows that each failure sets ERROR_INVALID_WINDOW_HANDLE
  // itself.
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(HWND_TOPMOST, WM_NULL, 0, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(0);
  EXPECT_EQ(SendMessageA(HWND_TOPMOST, WM_NULL, 0, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(SendNotifyMessageA(HWND_TOPMOST, WM_NULL, 0, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
