// A panel larger than its frame: the view of a top window or an MDI child
// shows scroll bars and scrolling moves the controls to where they are
// drawn, so that every control can be reached; a relayout while scrolled
// keeps the scrolled places.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "panelharness.h"

namespace {

using kytest::RecordingPanel;

constexpr DWORD kScrollAnchorRight = 0x4;

class PanelScroll : public kytest::PanelHarness {};

// A control's rectangle in the client of the panel's view.
RECT inView(const KyPanel* p, KyCtrl* pControl) {
  RECT rc{};
  GetWindowRect(pControl->GetWindowHandle(), &rc);
  MapWindowPoints(nullptr, p->ViewHandle(), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST_F(PanelScroll, APanelLargerThanItsFrameScrollsToEveryControl) {
  RecordingPanel* mdi = made(KyMDIFrame);
  struct Case {
    const char* what;
    int kind;
    KyPanel* parent;
  };
  const Case cases[] = {{"top window", KyTopWindow, nullptr}, {"MDI child", KyMDIChild, mdi}};
  for (const Case& c : cases) {
    RecordingPanel* p = made(c.kind, c.parent);
    KyCtrl* nearControl = addStatic(p, 1, 8, 8);
    KyCtrl* farControl = addStatic(p, 2, 1000, 760);
    KyCtrl* anchored = addStatic(p, 3, 200, 40, kScrollAnchorRight);
    p->StartPanel();
    SetWindowPos(p->hHandle(), nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    const HWND hView = p->ViewHandle();
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hView, GWL_STYLE));
    ASSERT_TRUE((style & WS_HSCROLL) && (style & WS_VSCROLL)) << c.what << ": the view shows both bars";
    RECT client{};
    GetClientRect(hView, &client);
    const RECT nearAtTop = inView(p, nearControl), farAtTop = inView(p, farControl);
    const RECT anchoredAtTop = inView(p, anchored);
    EXPECT_TRUE(inside(nearAtTop, client)) << c.what;
    EXPECT_FALSE(inside(farAtTop, client)) << c.what << ": cut off before scrolling";

    // To the far end: the far control is drawn inside the client, every
    // control moved by the scroll position.
    SendMessageA(hView, WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageA(hView, WM_VSCROLL, SB_BOTTOM, 0);
    const int dx = GetScrollPos(hView, SB_HORZ), dy = GetScrollPos(hView, SB_VERT);
    EXPECT_GT(dx, 0) << c.what;
    EXPECT_GT(dy, 0) << c.what;
    const RECT farScrolled = inView(p, farControl);
    EXPECT_TRUE(inside(farScrolled, client)) << c.what << ": reached at the end";
    EXPECT_EQ(farScrolled.left, farAtTop.left - dx) << c.what;
    EXPECT_EQ(farScrolled.top, farAtTop.top - dy) << c.what;
    EXPECT_EQ(inView(p, nearControl).left, nearAtTop.left - dx) << c.what;

    // A relayout while scrolled (the frame sized) keeps the scrolled places.
    SetWindowPos(p->hHandle(), nullptr, 0, 0, 330, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    const int dx2 = GetScrollPos(hView, SB_HORZ), dy2 = GetScrollPos(hView, SB_VERT);
    GetClientRect(hView, &client);
    EXPECT_TRUE(inside(inView(p, farControl), client)) << c.what << ": still reached after the relayout";
    EXPECT_EQ(inView(p, anchored).top, anchoredAtTop.top - dy2) << c.what;
    EXPECT_EQ(inView(p, nearControl).left, nearAtTop.left - dx2) << c.what;

    // Back to the start: the controls are where they began.
    SendMessageA(hView, WM_HSCROLL, SB_TOP, 0);
    SendMessageA(hView, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(inView(p, nearControl).left, nearAtTop.left) << c.what;
    EXPECT_EQ(inView(p, nearControl).top, nearAtTop.top) << c.what;
    EXPECT_EQ(inView(p, farControl).top, farAtTop.top) << c.what;
  }
}

// The scroll range a view's bar shows (0: no bar).
int scrollExtent(HWND hView, int bar) {
  if (!(GetWindowLongA(hView, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) return 0;
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  return GetScrollInfo(hView, bar, &si) ? si.nMax + 1 : 0;
}

// The frame flag "MDI Scroll Bars" (on unless the INI says False) gives the
// MDI frame's client both scroll bars.
TEST_F(PanelScroll, TheMDIScrollBarsFlagGivesTheClientItsBars) {
  const struct {
    const char* ini;
    DWORD bars;
  } cases[] = {{"", WS_HSCROLL | WS_VSCROLL},
               {"[Window Options]\nMDI Scroll Bars=False\n", 0},
               {"[Window Options]\nMDI Scroll Bars=True\n", WS_HSCROLL | WS_VSCROLL}};
  for (const auto& c : cases) {
    stop();
    start(c.ini);
    RecordingPanel* mdi = made(KyMDIFrame);
    HWND hClient = FindWindowExA(mdi->hHandle(), nullptr, "MDIClient", nullptr);
    ASSERT_NE(hClient, nullptr) << c.ini;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hClient, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL), c.bars) << c.ini;
  }
}

// What an MDI child's view scrolls over, with the INI's settings (read once
// in a process: each case runs in a process of its own): the area "MDI Child
// Scroll Bars CX" x "... CY" (800 x 600), or the controls' extent where they
// reach beyond it; "MDI Child Scroll Bars" 0 takes the bars away whatever the
// controls. A top window scrolls over its controls only.
TEST_F(PanelScroll, MDIChildrenScrollOverTheAreaTheINIGives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFromControls = -1;
  const struct {
    const char* what;
    const char* ini;
    bool farControl;
    int cx, cy;  // the child's scroll range (kFromControls: the far control's)
  } cases[] = {
      {"the default area", "", false, 800, 600},
      {"an area of the INI's",
       "[Window Options]\nMDI Child Scroll Bars CX=1500\nMDI Child Scroll Bars CY=1100\n", false, 1500, 1100},
      {"controls beyond the area", "[Window Options]\nMDI Child Scroll Bars CX=100\nMDI Child Scroll Bars CY=50\n",
       true, kFromControls, kFromControls},
      {"switched off", "[Window Options]\nMDI Child Scroll Bars=0\n", true, 0, 0},
  };
  for (const auto& c : cases) {
    auto check = [&]() -> std::string {
      stop();
      start(c.ini);
      RecordingPanel* mdi = made(KyMDIFrame);
      RecordingPanel* child = made(KyMDIChild, mdi);
      RecordingPanel* top = made(KyTopWindow);
      std::string failed;
      for (RecordingPanel* p : {child, top}) {
        addStatic(p, 1, 8, 8);
        KyCtrl* far = c.farControl ? addStatic(p, 2, 600, 500) : nullptr;
        p->StartPanel();
        SetWindowPos(p->hHandle(), nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
        const HWND hView = p->ViewHandle();
        const RECT reach = far ? inView(p, far) : RECT{};
        RECT client{};
        GetClientRect(hView, &client);
        int cx = c.cx == kFromControls ? static_cast<int>(reach.right) : c.cx;
        int cy = c.cy == kFromControls ? static_cast<int>(reach.bottom) : c.cy;
        if (p == top) {
          // Its own controls only: bars while they do not fit.
          cx = reach.right > client.right ? static_cast<int>(reach.right) : 0;
          cy = reach.bottom > client.bottom ? static_cast<int>(reach.bottom) : 0;
        }
        const int gotX = scrollExtent(hView, SB_HORZ), gotY = scrollExtent(hView, SB_VERT);
        if (gotX != cx || gotY != cy)
          failed += std::string(p == top ? "top window" : "MDI child") + ": " + std::to_string(gotX) + " x " +
                    std::to_string(gotY) + ", not " + std::to_string(cx) + " x " + std::to_string(cy) + "\n";
      }
      return failed;
    };
    EXPECT_EXIT(
        {
          const std::string failed = check();
          std::fputs(failed.c_str(), stderr);
          std::fflush(stderr);
          // The child ends without destructors: its own scratch folder goes first.
          stop();
          std::error_code ignored;
          std::filesystem::remove_all(dir_.path(), ignored);
          std::_Exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
  }
}

}  // namespace
