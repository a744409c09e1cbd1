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
    // place): wait until the window's place and its frame's agree.
    RECT r{};
    auto agree = [&] {
      return frameRect.left <= r.left && frameRect.left >= r.left - border && frameRect.top <= r.top &&
             frameRect.top >= r.top - border;
    };
    test::pumpUntil([&] {
      bool frameMapped = false;
      GetWindowRect(w, &r);
      return x.geometry(frame, frameRect, frameMapped) && agree();
    }, 10000);
    EXPECT_EQ(r.left, first.x);
    EXPECT_EQ(r.top, first.y);
    EXPECT_TRUE(agree()) << "frame at " << frameRect.left << "," << frameRect.top << " (border " << border << ")";
    // One title bar: the manager's, above our X window, which shows no caption of ours.
    RECT shown{};
    bool mapped = false;
    ASSERT_TRUE(x.geometry(id, shown, mapped));
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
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
    test::pumpUntil([] { return false; }, 50);
  }
}

}  // namespace
