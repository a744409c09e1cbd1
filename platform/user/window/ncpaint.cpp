// The default look of the non-client area (WM_NCPAINT, WM_NCACTIVATE): the
// classic frame, caption and scroll bars, drawn on the window DC.
#include "display.h"
#include "menu.h"
#include "scrollbarparts.h"
#include "window.h"

#include <cstring>

namespace win32::user {

void fillWithBrush(HDC dc, const RECT& r, HBRUSH brush);  // paint.cpp

namespace {

// Fills a cx-by-cy rectangle at (x, y) with the system colour `color`; with one side 1 it draws a
// one-pixel line.
void line(HDC dc, int x, int y, int cx, int cy, int color) {
  fillWithBrush(dc, RECT{x, y, x + cx, y + cy}, GetSysColorBrush(color));
}

// A two-pixel 3-D edge inside `r`: raised (light top-left) or sunken.
void edge(HDC dc, RECT& r, bool raised) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // Raised puts the light colours on the top and left of each ring and the dark ones on the bottom
  // and right; sunken swaps them, so the outer ring goes shadow over highlight.
  int outerLight = raised ? COLOR_3DLIGHT : COLOR_3DSHADOW, outerDark = raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT;
  int innerLight = raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW, innerDark = raised ? COLOR_3DSHADOW : COLOR_3DLIGHT;
  line(dc, r.left, r.top, w, 1, outerLight);
  line(dc, r.left, r.top, 1, h, outerLight);
  // The bottom and right lines come after the top and left ones, so the bottom-left and top-right
  // corner pixels take the dark colour.
  line(dc, r.left, r.bottom - 1, w, 1, outerDark);
  line(dc, r.right - 1, r.top, 1, h, outerDark);
  // `r` shrinks with each ring and so ends as the area inside the edge: a 100 x 50 rectangle
  // leaves 96 x 46 for the caller to go on drawing in.
  InflateRect(&r, -1, -1);
  w -= 2;
  h -= 2;
  // A rectangle only one or two pixels across gets the outer ring alone, and `r` is then shrunk by
  // one pixel only.
  if (w <= 0 || h <= 0) return;
  line(dc, r.left, r.top, w, 1, innerLight);
  line(dc, r.left, r.top, 1, h, innerLight);
  line(dc, r.left, r.bottom - 1, w, 1, innerDark);
  line(dc, r.right - 1, r.top, 1, h, innerDark);
  InflateRect(&r, -1, -1);
}

// Draws the window's bar `bar` (SB_HORZ / SB_VERT) beside `client` (window coordinates).
void drawScrollBar(HDC dc, const RECT& client, int bar, const ScrollBarState& state, bool enabled) {
  bool vertical = bar == SB_VERT;
  // `client` is in window coordinates, so the bar lies just outside it: right of the client area
  // for SB_VERT, below it for SB_HORZ, one system scroll-bar width thick.
  RECT r = vertical ? RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}
                    : RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  scrollbars::Layout layout = scrollbars::layoutOf(r, vertical, state, enabled);
  scrollbars::paint(dc, layout, state, enabled, scrollbars::kNowhere, GetSysColorBrush(COLOR_SCROLLBAR), false);
}

// SB_VERT maps to WS_VSCROLL; any other bar maps to WS_HSCROLL.
DWORD styleOfBar(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The caption's buttons as Windows draws them: a face inset from the
// caption's edges; a box the styles leave out beside one they have is
// there but greyed, as is a button of a disabled window.
// A minimised window's first button restores it, and shows so.
void drawCaptionButtons(HDC dc, DWORD style, DWORD exStyle, const RECT& caption) {
  const CaptionButtons buttons = captionButtons(style, exStyle, caption);
  const UINT disabled = (style & WS_DISABLED) ? DFCS_INACTIVE : 0;
  const bool zoomed = (style & WS_MAXIMIZE) != 0, iconic = (style & WS_MINIMIZE) != 0;
  const struct {
    const RECT& where;
    UINT state;
  } faces[] = {
      {buttons.close, DFCS_CAPTIONCLOSE | disabled},
      {buttons.maximize, (zoomed ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                             ((style & WS_MAXIMIZEBOX) ? disabled : DFCS_INACTIVE)},
      {buttons.minimize, (iconic ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                             ((style & WS_MINIMIZEBOX) || iconic ? disabled : DFCS_INACTIVE)},
  };
  for (const auto& face : faces) {
    if (IsRectEmpty(&face.where)) continue;
    // The face is inset 2 pixels at the top, right and bottom: with SM_CXSIZE 18 and an 18-pixel
    // caption it is 16 x 14.
    RECT r{face.where.left, face.where.top + 2, face.where.right - 2, face.where.bottom - 2};
    // A caption under five pixels tall leaves no face, and nothing is drawn.
    if (r.bottom > r.top && r.right > r.left) DrawFrameControl(dc, &r, DFC_CAPTION, face.state);
  }
}

}  // namespace

CaptionButtons captionButtons(DWORD style, DWORD exStyle, const RECT& caption) {
  CaptionButtons buttons;
  // Without WS_SYSMENU no box is set, so no button is drawn.
  if (!(style & WS_SYSMENU)) return buttons;
  const int button = GetSystemMetrics(SM_CXSIZE);
  int x = caption.right;
  // Boxes are laid out from the caption's right edge: with right 300 and button 18, close is
  // 282-300, a 2-pixel gap follows, maximize is 262-280 and minimize 244-262.
  buttons.close = RECT{x - button, caption.top, x, caption.bottom};
  x -= button + 2;
  // Tool windows have only the close button.
  if ((exStyle & WS_EX_TOOLWINDOW) || !(style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) return buttons;
  buttons.maximize = RECT{x - button, caption.top, x, caption.bottom};
  buttons.minimize = RECT{x - 2 * button, caption.top, x - button, caption.bottom};
  return buttons;
}

void paintNonClient(HWND hwnd, bool active) {
  RECT window{}, client{};
  DWORD style = 0, exStyle = 0;
  HMENU menu = nullptr;
  std::string text;
  ScrollBarState bars[2];
  bool enabled = true;
  {
    // The window's state is copied under the user mutex and drawn after it is released, so
    // painting and the messages it may cause run unlocked.
    Lock lock(userMutex());
    Window* w = findLocked(hwnd);
    if (!w || !reallyVisible(w)) return;
    window = RECT{0, 0, w->windowRect.right - w->windowRect.left, w->windowRect.bottom - w->windowRect.top};
    client = w->clientRect;
    OffsetRect(&client, -w->windowRect.left, -w->windowRect.top);
    style = w->style;
    exStyle = w->exStyle;
    if (!w->isChild()) menu = w->menu;
    text = w->text;
    bars[SB_HORZ] = w->scroll[SB_HORZ];
    bars[SB_VERT] = w->scroll[SB_VERT];
    enabled = !(w->style & WS_DISABLED);
  }
  // A window with no non-client area has nothing to paint.
  if (EqualRect(&window, &client)) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // Everything outside the client area first in the face colour, then the edges.
  HRGN rest = CreateRectRgnIndirect(&window);
  HRGN inside = CreateRectRgnIndirect(&client);
  CombineRgn(rest, rest, inside, RGN_DIFF);
  // Only the non-client part takes the face-colour fill; the client pixels are left alone. Both
  // regions can be deleted once the clip is selected.
  ExtSelectClipRgn(dc, rest, RGN_AND);
  fillWithBrush(dc, window, GetSysColorBrush(COLOR_3DFACE));
  DeleteObject(rest);
  DeleteObject(inside);
  RECT r = window;
  RECT managerFrame;
  // Under a window manager that frames the window, its border and title bar
  // stand outside what the screen shows of the window: the layer draws neither.
  const bool managed = !(style & WS_CHILD) && display::managerFrame(style, exStyle, &managerFrame, hwnd);
  if (managed) {
    // The manager's frame insets are taken off every side, leaving the part the layer itself
    // draws.
    r = RECT{r.left + managerFrame.left, r.top + managerFrame.top, r.right - managerFrame.right,
             r.bottom - managerFrame.bottom};
  } else if ((style & (WS_THICKFRAME | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) {
    edge(dc, r, true);
    // A sizing frame leaves a face-coloured band of SM_CXFRAME minus SM_CXDLGFRAME inside the
    // raised edge, and one more pixel after it.
    if (style & WS_THICKFRAME) InflateRect(&r, -(GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME)), -(GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYDLGFRAME)));
    InflateRect(&r, -1, -1);
  } else if (style & WS_BORDER) {
    int w = r.right - r.left, h = r.bottom - r.top;
    line(dc, r.left, r.top, w, 1, COLOR_WINDOWFRAME);
    line(dc, r.left, r.bottom - 1, w, 1, COLOR_WINDOWFRAME);
    line(dc, r.left, r.top, 1, h, COLOR_WINDOWFRAME);
    line(dc, r.right - 1, r.top, 1, h, COLOR_WINDOWFRAME);
    InflateRect(&r, -1, -1);
  } else if (exStyle & WS_EX_STATICEDGE) {
    int w = r.right - r.left, h = r.bottom - r.top;
    line(dc, r.left, r.top, w, 1, COLOR_3DSHADOW);
    line(dc, r.left, r.top, 1, h, COLOR_3DSHADOW);
    line(dc, r.left, r.bottom - 1, w, 1, COLOR_3DHIGHLIGHT);
    line(dc, r.right - 1, r.top, 1, h, COLOR_3DHIGHLIGHT);
    InflateRect(&r, -1, -1);
  }
  // Minimised, the title bar is all there is of the window.
  const bool iconic = (style & WS_MINIMIZE) != 0;
  if (iconic) menu = nullptr;
  if (!managed && (style & WS_CAPTION) == WS_CAPTION) {
    // A minimised window's caption takes all the height left; tool windows use the small caption
    // height.
    int height = iconic ? (int)(r.bottom - r.top)
                        : GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The coloured bar stops one row short of the caption's height, so a face-coloured row
    // separates it from what follows; the buttons still get the full height.
    RECT caption{r.left, r.top, r.right, r.top + height - 1};
    fillWithBrush(dc, caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    if (!text.empty()) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      TextOutA(dc, caption.left + 4, caption.top + 2, text.c_str(), (int)text.size());
      if (old) SelectObject(dc, old);
    }
    drawCaptionButtons(dc, style, exStyle, RECT{r.left, r.top, r.right, r.top + height});
    // Each part moves `r.top` down, so the menu bar and then the client edge go below the caption.
    r.top += height;
  }
  if (menu) {
    paintMenuBar(dc, hwnd, menu, RECT{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYMENU)});
    r.top += GetSystemMetrics(SM_CYMENU);
  }
  if (exStyle & WS_EX_CLIENTEDGE) edge(dc, r, false);
  for (int bar : {SB_VERT, SB_HORZ})
    if ((style & styleOfBar(bar)) && !iconic) drawScrollBar(dc, client, bar, bars[bar], enabled);
  ReleaseDC(hwnd, dc);
}

// `which` is SB_HORZ, SB_VERT or SB_BOTH; only the bars are redrawn, and the rest of the frame is
// left as it is.
void paintScrollBars(HWND hwnd, int which) {
  RECT client{};
  DWORD style = 0;
  ScrollBarState bars[2];
  bool enabled = true;
  {
    Lock lock(userMutex());
    Window* w = findLocked(hwnd);
    if (!w || !reallyVisible(w)) return;
    client = w->clientRect;
    OffsetRect(&client, -w->windowRect.left, -w->windowRect.top);
    style = w->style;
    bars[SB_HORZ] = w->scroll[SB_HORZ];
    bars[SB_VERT] = w->scroll[SB_VERT];
    enabled = !(w->style & WS_DISABLED);
  }
  // A window with neither scroll style returns before any DC is taken.
  if (!(style & (WS_HSCROLL | WS_VSCROLL))) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  for (int bar : {SB_VERT, SB_HORZ})
    if ((which == SB_BOTH || which == bar) && (style & styleOfBar(bar)))
      drawScrollBar(dc, client, bar, bars[bar], enabled);
  ReleaseDC(hwnd, dc);
}

}  // namespace win32::user
