// A panel larger than its frame: the view of a top window or an MDI child
// shows scroll bars and scrolling moves the controls to where they are
// drawn, so that every control can be reached; a relayout while scrolled
// keeps the scrolled places.
#include <gtest/gtest.h>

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

}  // namespace
