// Top-level windows under a window manager that announces nothing and
// offers no frame extents (twm on the test's own Xvfb): it frames every
// window, so the layer draws no title bar of its own, and a place read back
// is the place set, run after run, the frame where the window says.
#include "message_log.h"
#include "x11_client.h"

#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

kytest::XServer server;
const std::unique_ptr<kytest::WindowManager> manager = test::startManager(server, "twm");

TEST(X11FrameTwm, OneTitleBarAndTheSamePlaceRunAfterRun) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager->running()) << manager->error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const POINT first{100, 120};
  POINT place = first;
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    HWND w = CreateWindowExA(0, test::recorderClass(), "twm framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.x,
                             place.y, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    xcb_window_t id = 0, frame = 0;
    RECT frameRect{}, inner{};
    ASSERT_TRUE(test::pumpUntil([&] {
      id = x.titledUnder(x.root(), "twm framed");
      frame = id ? x.frameOf(id) : 0;
      bool mapped = false, innerMapped = false;
      return frame && frame != id && x.geometry(frame, frameRect, mapped) && mapped &&
             x.geometry(id, inner, innerMapped) && innerMapped;
    }, 10000)) << "twm never framed the window";
    // The frame's own X border: twm puts a frame moved on request with the
    // border's outer corner or its inside at the place asked, as its events
    // came, so the frame may stand that much up and left.
    auto* g = xcb_get_geometry_reply(x.connection(), xcb_get_geometry(x.connection(), frame), nullptr);
    ASSERT_TRUE(g);
    const int border = g->border_width;
    free(g);
    // The manager's notices come in steps (reparenting, then the frame's
    // place), and the layer learns the frame's widths from the first: wait
    // until the window is what a person sees, its frame where and as large as
    // the window says, the X window inside it as large as the client area.
    RECT r{}, client{}, shown{};
    auto agree = [&] {
      return frameRect.left <= r.left && frameRect.left >= r.left - border && frameRect.top <= r.top &&
             frameRect.top >= r.top - border;
    };
    auto settled = [&] {
      bool frameMapped = false, mapped = false;
      GetWindowRect(w, &r);
      GetClientRect(w, &client);
      return x.geometry(frame, frameRect, frameMapped) && x.geometry(id, shown, mapped) && agree() &&
             frameRect.right - frameRect.left + 2 * border == r.right - r.left &&
             frameRect.bottom - frameRect.top + 2 * border == r.bottom - r.top &&
             shown.right - shown.left == client.right && shown.bottom - shown.top == client.bottom;
    };
    ASSERT_TRUE(test::pumpUntil(settled, 10000))
        << "window " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top << ", frame "
        << frameRect.left << "," << frameRect.top << " " << frameRect.right - frameRect.left << "x"
        << frameRect.bottom - frameRect.top << " (border " << border << "), X window " << shown.right - shown.left
        << "x" << shown.bottom - shown.top << ", client " << client.right << "x" << client.bottom;
    EXPECT_EQ(r.left, first.x);
    EXPECT_EQ(r.top, first.y);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    // One title bar: the manager's, above our X window, which shows no caption of ours.
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    const std::vector<uint32_t> pixels = x.image(id, width, height);
    ASSERT_FALSE(pixels.empty());
    const uint32_t caption = GetSysColor(COLOR_ACTIVECAPTION);
    const uint32_t captionOnServer = ((caption & 0xFF) << 16) | (caption & 0xFF00) | ((caption >> 16) & 0xFF);
    int captionPixels = 0;
    for (int y = 0; y < std::min(height, 20); ++y)
      for (int column = 0; column < width; ++column) captionPixels += pixels[(size_t)y * width + column] == captionOnServer;
    EXPECT_EQ(captionPixels, 0);
    place = POINT{r.left, r.top};
    DestroyWindow(w);
    // The next run's window has the same title: not this one's still on the server.
    ASSERT_TRUE(test::pumpUntil([&] { return !x.titledUnder(x.root(), "twm framed"); }, 10000));
  }
}

}  // namespace
