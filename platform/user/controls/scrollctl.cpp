// The "ScrollBar" control (SB_CTL): a scroll bar window of its own that
// reports arrows, page areas, thumb drags and keys to its parent as
// WM_HSCROLL / WM_VSCROLL with its handle; the parent moves it with
// SBM_SETPOS or SetScrollInfo(SB_CTL).
#include "control.h"
#include "scrollbarparts.h"
#include "systemclass.h"

namespace win32::user::scrollctl {
namespace {

namespace bars = win32::user::scrollbars;

// There is one timer per control; WM_TIMER messages with other ids are ignored by scrollBarProc.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatDelay = 400;  // ms before a held arrow or page area repeats
// Milliseconds between repeats after the first one.
constexpr UINT kRepeatDelay = 50;

// Per-window state, attached at WM_NCCREATE and detached at WM_NCDESTROY. `bar` holds the range,
// page and position and, while the thumb is dragged, trackPos.
struct ScrollControl {
  ScrollBarState bar;
  int pressed = bars::kNowhere;  // the part held down by the mouse
  // Only meaningful while `pressed` names an arrow or page area; paint shows the part pushed only
  // while this is true.
  bool over = false;             // the mouse is over the part held down
  int grab = 0;                  // pixels from the thumb's leading edge to the mouse, while dragging
  bool focused = false;
};

ScrollControl* stateOf(HWND hwnd) { return control::state<ScrollControl>(hwnd); }

// The same SBS_VERT bit chooses WM_VSCROLL or WM_HSCROLL in tellParent and the mouse axis in
// pointAlong.
bool vertical(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The layout is recomputed from the client rectangle on every use, so a resize needs no
// bookkeeping.
bars::Layout layoutOf(HWND hwnd, const ScrollControl& sc) {
  RECT client;
  GetClientRect(hwnd, &client);
  return bars::layoutOf(client, vertical(hwnd), sc.bar, IsWindowEnabled(hwnd) != FALSE);
}

// The position travels in the high word of wParam, cut to 16 bits. lParam carries the control's
// handle so the parent can tell its bars apart. Without a creation parent, nothing is sent.
void tellParent(HWND hwnd, int code, int position = 0) {
  HWND parent = creationParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)position), (LPARAM)hwnd);
}

// The erase flag is FALSE because paint covers the whole client area. With `now`, UpdateWindow
// paints at once, so pressed feedback shows during the press.
void redraw(HWND hwnd, BOOL now) {
  InvalidateRect(hwnd, nullptr, FALSE);
  if (now) UpdateWindow(hwnd);
}

// The cast to short sign-extends, so under capture a mouse left of or above the control gives a
// negative coordinate rather than a large one.
int pointAlong(HWND hwnd, LPARAM lParam) { return vertical(hwnd) ? (short)HIWORD(lParam) : (short)LOWORD(lParam); }

void onButtonDown(HWND hwnd, ScrollControl& sc, LPARAM lParam) {
  // Only WS_TABSTOP controls take the focus from a click.
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
  bars::Layout layout = layoutOf(hwnd, sc);
  int part = bars::hitTest(layout, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
  if (part == bars::kNowhere) return;
  bool firstArrow = part == SB_LINEUP, lastArrow = part == SB_LINEDOWN;
  // A press on a disabled arrow starts nothing: no capture, no timer and no notice.
  if ((firstArrow && (sc.bar.disabledArrows & ESB_DISABLE_LTUP)) || (lastArrow && (sc.bar.disabledArrows & ESB_DISABLE_RTDN)))
    return;
  // Page areas and the thumb need no such check: when the range scrolls nothing there is no thumb,
  // and hitTest then answers kNowhere for the track.
  if ((firstArrow || lastArrow) && bars::scrollsNothing(sc.bar)) return;
  sc.pressed = part;
  sc.over = true;
  // Capture keeps moves and the button-up coming here after the mouse leaves the control.
  SetCapture(hwnd);
  if (part == bars::kThumb) {
    // `grab` keeps the thumb under the same point of the mouse while dragging; for example, a
    // thumb top at 40 and a press at 46 give a grab of 6.
    sc.grab = pointAlong(hwnd, lParam) - (layout.vertical ? layout.thumb.top : layout.thumb.left);
    // trackPos starts at pos, so the first move notifies only after a real change.
    sc.bar.trackPos = sc.bar.pos;
  } else {
    // The first notice goes out at once; the timer brings repeats after 400 ms.
    tellParent(hwnd, part);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatDelay, nullptr);
  }
  redraw(hwnd, TRUE);
}

void onMouseMove(HWND hwnd, ScrollControl& sc, LPARAM lParam) {
  if (sc.pressed == bars::kNowhere || GetCapture() != hwnd) return;
  bars::Layout layout = layoutOf(hwnd, sc);
  if (sc.pressed == bars::kThumb) {
    // The thumb's leading edge is the mouse minus `grab`; positionAt clamps it into the track.
    int position = bars::positionAt(layout, sc.bar, pointAlong(hwnd, lParam) - sc.grab);
    if (position != sc.bar.trackPos) {
      sc.bar.trackPos = position;
      // SB_THUMBTRACK is sent once per change of position, not once per mouse move; pos itself is
      // left for the parent to set.
      tellParent(hwnd, SB_THUMBTRACK, position);
    }
    return;
  }
  // For arrows and page areas, only the pushed look follows the mouse; leaving the part does not
  // end the press.
  bool over = bars::hitTest(layout, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}) == sc.pressed;
  if (over != sc.over) {
    sc.over = over;
    redraw(hwnd, TRUE);
  }
}

void endPress(HWND hwnd, ScrollControl& sc) {
  // `pressed` is cleared before ReleaseCapture because the WM_CAPTURECHANGED that ReleaseCapture
  // sends checks it and would otherwise run endPress a second time.
  int part = sc.pressed;
  sc.pressed = bars::kNowhere;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  // A drag ends with SB_THUMBPOSITION at the last tracked position, then SB_ENDSCROLL; a button-up
  // with nothing pressed sends neither.
  if (part == bars::kThumb) tellParent(hwnd, SB_THUMBPOSITION, sc.bar.trackPos);
  if (part != bars::kNowhere) tellParent(hwnd, SB_ENDSCROLL);
  redraw(hwnd, TRUE);
}

// The first tick, after 400 ms, switches the timer to 50 ms repeats. While the mouse is off the
// pressed part, the timer keeps running but sends nothing, so coming back resumes the repeats.
void onTimer(HWND hwnd, ScrollControl& sc) {
  // A tick after the press has ended, or during a drag, kills the timer.
  if (sc.pressed == bars::kNowhere || sc.pressed == bars::kThumb) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
  if (!sc.over) return;
  // A page area stops repeating once the thumb has come under the mouse.
  tellParent(hwnd, sc.pressed);
}

// Keys as the parent sees them: one scroll code per key press, SB_ENDSCROLL at release.
int keyCode(UINT vk) {
  // VK_UP and VK_LEFT both give SB_LINEUP whichever way the bar lies; any other key answers
  // kNowhere and sends nothing.
  switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return bars::kNowhere;
  }
}

LRESULT setInfo(HWND hwnd, ScrollControl& sc, const SCROLLINFO* si, BOOL redrawNow) {
  // A null SCROLLINFO changes nothing and answers the current position.
  if (!si) return sc.bar.pos;
  int pos = bars::applyScrollInfo(sc.bar, *si);
  // Redrawing only invalidates here; the paint waits for WM_PAINT.
  if (redrawNow) redraw(hwnd, FALSE);
  return pos;
}

LRESULT setRange(HWND hwnd, ScrollControl& sc, int min, int max, BOOL redrawNow) {
  // The subtraction is done in long long so it cannot overflow; spans wider than 0x7FFFFFFF are
  // refused with ERROR_INVALID_SCROLLBAR_RANGE.
  if ((long long)max - min > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  int old = sc.bar.pos;
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  setInfo(hwnd, sc, &si, redrawNow);
  // Example: pos 80 in 0..100 with a new range of 0..50 clamps pos to 50 and answers 80. If pos
  // did not move, the answer is 0.
  return sc.bar.pos != old ? old : 0;
}

void paint(HWND hwnd, HDC dc, const ScrollControl& sc) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
  HBRUSH track = control::colorBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
  // Size box and size grip styles paint as a face-colour block instead of a bar.
  if (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    if (style & SBS_SIZEGRIP) DrawFrameControl(dc, &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    return;
  }
  bars::Layout layout = layoutOf(hwnd, sc);
  // While dragging, the thumb follows the mouse, not the position.
  ScrollBarState shown = sc.bar;
  // The layout is redone from trackPos so the drawn thumb follows the drag.
  if (sc.pressed == bars::kThumb) {
    shown.pos = sc.bar.trackPos;
    layout = bars::layoutOf(client, layout.vertical, shown, IsWindowEnabled(hwnd) != FALSE);
  }
  // The part is passed as pressed only while the mouse is over it, so a part that is held but left
  // shows released.
  bars::paint(dc, layout, shown, IsWindowEnabled(hwnd) != FALSE, sc.over ? sc.pressed : bars::kNowhere, track,
              sc.focused);
}

LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    ScrollControl* sc = control::attach<ScrollControl>(hwnd);
    sc->bar.max = 0;  // a new scroll bar control has the range 0..0
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ScrollControl* sc = stateOf(hwnd);
  // Messages before WM_NCCREATE or after the detach find no state and go to DefWindowProcA.
  if (!sc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      control::detach<ScrollControl>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // Erasing is skipped because paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      control::PaintScope scope(hwnd, wParam);
      paint(hwnd, scope.dc(), *sc);
      return 0;
    }
    case WM_ENABLE: redraw(hwnd, FALSE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      sc->focused = msg == WM_SETFOCUS;
      redraw(hwnd, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS makes a quick second click arrive as WM_LBUTTONDBLCLK; it is handled as another
    // press.
    case WM_LBUTTONDBLCLK: onButtonDown(hwnd, *sc, lParam); return 0;
    case WM_MOUSEMOVE: onMouseMove(hwnd, *sc, lParam); return 0;
    case WM_LBUTTONUP: endPress(hwnd, *sc); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window taking the capture. Losing the capture to another window ends the
      // press as a button-up would, notices included.
      if (sc->pressed != bars::kNowhere && (HWND)lParam != hwnd) endPress(hwnd, *sc);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) onTimer(hwnd, *sc);
      return 0;
    case WM_KEYDOWN: {
      int code = keyCode((UINT)wParam);
      // Each key-down, auto-repeats included, sends one code; a disabled control sends nothing.
      if (code != bars::kNowhere && IsWindowEnabled(hwnd)) tellParent(hwnd, code);
      return 0;
    }
    case WM_KEYUP:
      // Only keys that scroll send SB_ENDSCROLL on release.
      if (keyCode((UINT)wParam) != bars::kNowhere && IsWindowEnabled(hwnd)) tellParent(hwnd, SB_ENDSCROLL);
      return 0;
    case SBM_SETPOS: {
      int old = sc->bar.pos;
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, (int)wParam, 0};
      setInfo(hwnd, *sc, &si, (BOOL)lParam);
      // Answers the position before the change; lParam is the redraw flag.
      return old;
    }
    case SBM_GETPOS: return sc->bar.pos;
    case SBM_SETRANGE: return setRange(hwnd, *sc, (int)wParam, (int)lParam, FALSE);
    case SBM_SETRANGEREDRAW: return setRange(hwnd, *sc, (int)wParam, (int)lParam, TRUE);
    case SBM_GETRANGE:
      if (wParam) *(LPINT)wParam = sc->bar.min;
      if (lParam) *(LPINT)lParam = sc->bar.max;
      return 0;
    case SBM_ENABLE_ARROWS: {
      // Bits beyond ESB_DISABLE_BOTH are dropped; the answer tells whether the disabled arrows
      // changed.
      UINT arrows = (UINT)wParam & ESB_DISABLE_BOTH;
      bool changed = arrows != sc->bar.disabledArrows;
      sc->bar.disabledArrows = arrows;
      if (changed) redraw(hwnd, FALSE);
      return changed;
    }
    // wParam is the redraw flag, and the answer is the clamped position.
    case SBM_SETSCROLLINFO: return setInfo(hwnd, *sc, (const SCROLLINFO*)lParam, (BOOL)wParam);
    case SBM_GETSCROLLINFO:
      if (!lParam) return FALSE;
      bars::readScrollInfo(sc->bar, *(SCROLLINFO*)lParam);
      return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// CS_HREDRAW and CS_VREDRAW repaint the whole bar on a resize, since the layout depends on the
// client size.
const SystemClass kScrollBarClass({"ScrollBar", scrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                   control::kStateBytes, IDC_ARROW, 0});

}  // namespace
}  // namespace win32::user::scrollctl
