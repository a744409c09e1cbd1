// Tool tips on a display (the test's own Xvfb): the pointer resting over a
// tool, moved there by XTest, shows the tip as an override-redirect window
// of the tip's place, drawn with its text; the pointer leaving hides it.
#include "message_log.h"
#include "x11_client.h"

#include <commctrl.h>
#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

kytest::XServer server;

TEST(ToolTipsX11, TipShowsAsOverrideRedirectWindowWhileThePointerRests) {
  ASSERT_TRUE(server.running()) << server.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  HWND frame = CreateWindowExA(0, test::recorderClass(), "tipped", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(frame);
  HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, frame,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(tips);
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 30);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = frame;
  ti.uId = 1;
  ti.rect = RECT{10, 10, 150, 80};
  ti.lpszText = const_cast<LPSTR>("Save the file");
  ASSERT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, (LPARAM)&ti));
  xcb_window_t frameId = 0;
  ASSERT_TRUE(test::pumpUntil([&] { return (frameId = x.byTitle("tipped")) != 0; }));
  RECT r;
  bool mapped = false;
  ASSERT_TRUE(test::pumpUntil([&] { return x.geometry(frameId, r, mapped) && mapped; }));
  POINT over{40, 40};
  ClientToScreen(frame, &over);
  x.pointerTo(over.x - 3, over.y - 3);
  x.pointerTo(over.x, over.y);
  // Shown by the layer, then by the server: a mapped override-redirect window of the tip's rectangle.
  RECT tip{};
  xcb_window_t id = 0;
  bool overrideRedirect = false;
  ASSERT_TRUE(test::pumpUntil([&] {
    if (!IsWindowVisible(tips) || !GetWindowRect(tips, &tip)) return false;
    id = x.mappedCovering(tip, &overrideRedirect);
    RECT g{};
    return id && id != frameId && x.geometry(id, g, mapped) && EqualRect(&g, &tip);
  })) << "visible " << IsWindowVisible(tips);
  EXPECT_TRUE(overrideRedirect);
  // Its text is drawn: dark pixels on the tip's light background.
  const int w = tip.right - tip.left, h = tip.bottom - tip.top;
  std::vector<uint32_t> px;
  EXPECT_TRUE(test::pumpUntil([&] {
    px = x.image(id, w, h);
    return std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60; }) >
           10;
  }));
  // The pointer leaves the tool: the tip goes from the screen.
  POINT away{250, 170};
  ClientToScreen(frame, &away);
  x.pointerTo(away.x, away.y);
  EXPECT_TRUE(test::pumpUntil([&] {
    RECT g{};
    return !IsWindowVisible(tips) && (!x.geometry(id, g, mapped) || !mapped);
  }));
  DestroyWindow(frame);
}

}  // namespace
