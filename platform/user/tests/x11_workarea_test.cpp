// The work area under a window manager (openbox on the test's own Xvfb):
// a dock along the bottom of the screen, as a desktop's panel is, takes its
// strut off the work area; the program follows the manager's _NET_WORKAREA
// as it changes (SPI_GETWORKAREA, the monitor's work area, the maximized and
// full-screen metrics), each top-level window hears of it as
// WM_SETTINGCHANGE(SPI_SETWORKAREA), and a maximized window fills it, one
// shown maximized first too, whether or not the manager can resize it.
#include "message_log.h"
#include "x11_client.h"

#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

kytest::XServer server;
kytest::WindowManager manager(server);

// A dock of another client along the bottom edge, `height` pixels high.
class Dock {
 public:
  Dock(test::XClient& x, int height) : x_(x) {
    xcb_connection_t* c = x.connection();
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    id_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, x.root(), 0, (int16_t)(s->height_in_pixels - height),
                      s->width_in_pixels, (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, 0,
                      nullptr);
    const xcb_atom_t dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each along its edge.
    const uint32_t strut[12] = {0, 0, 0, (uint32_t)height, 0, 0, 0, 0, 0, 0, 0, s->width_in_pixels - 1u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, x.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, x.atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, id_);
    x.sync();
  }
  ~Dock() {
    xcb_destroy_window(x_.connection(), id_);
    x_.sync();
  }

 private:
  test::XClient& x_;
  xcb_window_t id_ = 0;
};

RECT workArea() {
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TEST(X11WorkArea, FollowsTheManagersWorkArea) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND w = CreateWindowExA(0, test::recorderClass(), "working", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  EXPECT_TRUE(test::pumpUntil([&] {
    const RECT r = workArea();
    return EqualRect(&r, &screen) != FALSE;
  }));
  auto settingChanges = [&] {
    return std::count_if(test::log().begin(), test::log().end(), [&](const test::Logged& l) {
      return l.hwnd == w && l.msg == WM_SETTINGCHANGE && l.wParam == SPI_SETWORKAREA;
    });
  };
  const struct Step {
    const char* what;
    int dock;  // height of the dock along the bottom, 0: none
  } steps[] = {{"a dock comes", 40}, {"a taller dock", 64}, {"the dock goes", 0}};
  std::unique_ptr<Dock> dock;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    test::log().clear();
    dock.reset();
    if (step.dock) dock = std::make_unique<Dock>(x, step.dock);
    const RECT expected{0, 0, screen.right, screen.bottom - step.dock};
    EXPECT_TRUE(test::pumpUntil([&] {
      const RECT r = workArea();
      return EqualRect(&r, &expected) && settingChanges() >= 1;
    })) << workArea().bottom << " " << settingChanges();
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_TRUE(EqualRect(&info.rcMonitor, &screen));
    EXPECT_TRUE(EqualRect(&info.rcWork, &expected));
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), expected.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), expected.bottom - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED) - GetSystemMetrics(SM_CYSCREEN), -step.dock + 8);
    // Maximized, the window's inside fills the work area and stays in it
    // (the manager's border may hang over the screen's edge).
    ShowWindow(w, SW_MAXIMIZE);
    RECT client{};
    EXPECT_TRUE(test::pumpUntil([&] {
      GetClientRect(w, &client);
      MapWindowPoints(w, nullptr, (LPPOINT)&client, 2);
      RECT both{};
      return IsZoomed(w) && IntersectRect(&both, &client, &expected) && EqualRect(&both, &client) &&
             client.right >= expected.right - 8 && client.bottom >= expected.bottom - 8;
    })) << client.left << "," << client.top << "," << client.right << "," << client.bottom;
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(test::pumpUntil([&] { return !IsZoomed(w); }));
  }
  DestroyWindow(w);
}

// A window shown maximized before it was ever shown, then restored and
// maximized again: the manager maximizes one it can resize; one it cannot
// (no sizing border: one size in its size hints) it leaves as asked, so the
// layer gives it the maximized place itself. Either way the server shows
// the window's inside at the size the program has, the work area's.
TEST(X11WorkArea, AMaximizedWindowHasItsMaximizedSizeOnTheServerResizableOrNot) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const struct Case {
    const char* title;
    DWORD style;
  } cases[] = {
      {"sizable", WS_OVERLAPPEDWINDOW},
      {"fixed", WS_CAPTION | WS_SYSMENU},
      {"fixed with a maximize box", WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX},
  };
  const RECT area = workArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HWND w = CreateWindowExA(0, test::recorderClass(), c.title, c.style, 70, 60, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(w);
    auto expectMaximizedOnServer = [&](const char* when) {
      RECT client{}, shown{};
      EXPECT_TRUE(test::pumpUntil([&] {
        const xcb_window_t id = x.titledUnder(x.root(), c.title);
        bool mapped = false;
        GetClientRect(w, &client);
        return id && x.geometry(id, shown, mapped) && mapped && shown.right - shown.left == client.right &&
               shown.bottom - shown.top == client.bottom && client.right >= area.right - area.left - 16;
      })) << when << ": client " << client.right << "x" << client.bottom << ", on the server "
          << shown.right - shown.left << "x" << shown.bottom - shown.top;
      EXPECT_TRUE(IsZoomed(w)) << when;
    };
    ShowWindow(w, SW_SHOWMAXIMIZED);
    expectMaximizedOnServer("shown maximized");
    ShowWindow(w, SW_RESTORE);
    ShowWindow(w, SW_MAXIMIZE);
    expectMaximizedOnServer("maximized again");
    DestroyWindow(w);
  }
}

}  // namespace
