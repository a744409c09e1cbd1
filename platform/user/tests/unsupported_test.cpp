// What the window system cannot do fails as Windows fails, and what Windows
// answers when a facility is absent (no shell, no window region) is that.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(Unsupported, FailsWithWindowsFailureCodes) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "w", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HDC dc = GetDC(w);
  RECT r{0, 0, 10, 10};
  struct Case {
    const char* name;
    std::function<bool()> failed;
    DWORD error;
  } cases[] = {
      {"SetWinEventHook",
       [] { return SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, nullptr, 0, 0, WINEVENT_OUTOFCONTEXT) == nullptr; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"UnhookWinEvent", [] { return !UnhookWinEvent(nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SetWindowRgn", [&] { return SetWindowRgn(w, region, TRUE) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SetWindowRgn of no window", [&] { return SetWindowRgn((HWND)0x7FFFFFF0, region, TRUE) == 0; },
       ERROR_INVALID_WINDOW_HANDLE},
      {"ScrollDC", [&] { return !ScrollDC(dc, 1, 1, &r, &r, nullptr, nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_TRUE(c.failed()) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(GetWindowRgn(w, region), ERROR) << "a window without a region";
  EXPECT_EQ(GetShellWindow(), nullptr) << "no shell runs";
  ReleaseDC(w, dc);
  DeleteObject(region);
  DestroyWindow(w);
  test::log().clear();
}

// The immediate child at a point, looking through group boxes.
TEST(RealChildWindowFromPoint, LooksThroughGroupBoxes) {
  HWND parent =
      CreateWindowExA(0, test::recorderClass(), "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                      nullptr);
  HWND group = CreateWindowExA(0, "Button", "group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 150, 150, parent,
                               nullptr, nullptr, nullptr);
  HWND inside = CreateWindowExA(0, "Button", "ok", WS_CHILD | WS_VISIBLE, 20, 20, 40, 20, parent, nullptr, nullptr,
                                nullptr);
  HWND hidden = CreateWindowExA(0, test::recorderClass(), "h", WS_CHILD, 100, 100, 40, 40, parent, nullptr, nullptr,
                                nullptr);
  HWND grandchild = CreateWindowExA(0, test::recorderClass(), "g", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, inside, nullptr,
                                    nullptr, nullptr);
  ASSERT_TRUE(grandchild && hidden);
  struct Case {
    POINT at;
    HWND real, plain;
  } cases[] = {
      {{25, 25}, inside, group},     // a child behind the group box
      {{22, 22}, inside, group},     // over the child's own child: immediate children only
      {{120, 120}, group, group},    // nothing behind the group box (the hidden window does not count)
      {{180, 180}, parent, parent},  // no child
      {{300, 10}, nullptr, nullptr}, // outside the parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(RealChildWindowFromPoint(parent, c.at), c.real);
    EXPECT_EQ(ChildWindowFromPointEx(parent, c.at, CWP_SKIPINVISIBLE), c.plain);
  }
  DestroyWindow(parent);
  test::log().clear();
}

}  // namespace
