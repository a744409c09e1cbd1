// The virtual screen is one monitor, the primary: places on it are on it,
// places off it on none unless the flags ask for the nearest, and its work
// area is SPI_GETWORKAREA's.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Monitor, PlacesOnAndOffTheScreen) {
  // The primary is taken as the monitor holding the origin; with MONITOR_DEFAULTTONULL the
  // assertion fails if no monitor covers (0, 0).
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
  ASSERT_TRUE(primary);
  // RECT right and bottom are exclusive, so "the last pixel" {cx-1, cy-1, cx, cy} covers only the
  // bottom-right pixel, while "right of the screen", starting at x = cx, touches none.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  const struct Case {
    const char* what;
    RECT rect;
    bool onScreen;
  } cases[] = {
      {"inside", {100, 100, 300, 200}, true},
      {"across the right edge", {cx - 10, 10, cx + 90, 60}, true},
      {"the last pixel", {cx - 1, cy - 1, cx, cy}, true},
      {"right of the screen", {cx, 0, cx + 50, 50}, false},
      {"above the screen", {0, -80, 100, 0}, false},
      {"far away", {-32000, -32000, -31840, -31976}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only rectangles meeting the screen map to the primary under MONITOR_DEFAULTTONULL; with one
    // monitor, NEAREST and PRIMARY give it in every case.
    EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONULL), c.onScreen ? primary : nullptr);
    EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONEAREST), primary);
    EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTOPRIMARY), primary);
    // The point test uses the top-left corner: (cx-10, 10) is on the screen, (0, -80) is not,
    // matching each case's onScreen.
    EXPECT_EQ(MonitorFromPoint(POINT{c.rect.left, c.rect.top}, MONITOR_DEFAULTTONULL),
              c.onScreen ? primary : nullptr);
    // A popup at exactly the case's rectangle, so MonitorFromWindow must agree with
    // MonitorFromRect.
    HWND w = CreateWindowExA(0, "STATIC", c.what, WS_POPUP, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                             c.rect.bottom - c.rect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), c.onScreen ? primary : nullptr);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), primary);
    DestroyWindow(w);
  }
  // A handle that names no window yields null, not the primary.
  EXPECT_EQ(MonitorFromWindow(reinterpret_cast<HWND>(0x7777), MONITOR_DEFAULTTONULL), nullptr);
}

TEST(Monitor, InfoIsTheScreenAndItsWorkArea) {
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  MONITORINFOEXA ex{};
  ex.cbSize = sizeof ex;
  // cbSize of the extended struct lets the call fill szDevice as well as the rectangles.
  ASSERT_TRUE(GetMonitorInfoA(primary, reinterpret_cast<LPMONITORINFO>(&ex)));
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(EqualRect(&ex.rcMonitor, &screen));
  EXPECT_TRUE(EqualRect(&ex.rcWork, &work));
  EXPECT_EQ(ex.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
  EXPECT_STREQ(ex.szDevice, "\\\\.\\DISPLAY1");
  MONITORINFO plain{};
  plain.cbSize = sizeof plain;
  // The plain struct size is also accepted and reports the same work area.
  ASSERT_TRUE(GetMonitorInfoA(primary, &plain));
  EXPECT_TRUE(EqualRect(&plain.rcWork, &work));
  // A wrong size or no monitor: refused.
  const struct Bad {
    const char* what;
    HMONITOR monitor;
    DWORD size;
    DWORD error;
  } bad[] = {{"size 0", primary, 0, ERROR_INVALID_PARAMETER},
             {"size too large", primary, sizeof(MONITORINFOEXA) + 4, ERROR_INVALID_PARAMETER},
             {"no monitor", nullptr, sizeof(MONITORINFO), ERROR_INVALID_MONITOR_HANDLE}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    MONITORINFO info{};
    info.cbSize = b.size;
    // Cleared first so GetLastError shows only what this call set.
    SetLastError(0);
    EXPECT_FALSE(GetMonitorInfoA(b.monitor, &info));
    EXPECT_EQ(GetLastError(), b.error);
  }
}

}  // namespace
