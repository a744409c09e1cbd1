// When and where a tip shows: the mouse relayed from the tools' windows
// (the initial delay on a tool, hidden after the auto-pop delay, on a click
// or when the mouse leaves the tool), a TTF_TRACK tool's tip shown and
// moved by the program, and the tip placed on the screen.
#include "tooltips.h"

#include <algorithm>

namespace win32::comctl::tooltips {
namespace {

// Where the tip of `tool` goes: at the tracking point for a tracked tool
// (kept on the screen unless TTF_ABSOLUTE), centred below the tool for
// TTF_CENTERTIP, else below the pointer.
POINT placeFor(const ToolTips& tt, const Tool& tool, bool tracking, SIZE size) {
  if (tracking) {
    POINT at = tt.trackPoint;
    if (!(tool.flags & TTF_ABSOLUTE)) {
      const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
      at.x = std::max(0, std::min<int>(at.x, screenWidth - size.cx));
      at.y = std::max(0, std::min<int>(at.y, screenHeight - size.cy));
    }
    return at;
  }
  if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    if (tool.flags & TTF_IDISHWND) GetClientRect(watchedWindow(tool), &r);
    MapWindowPoints(watchedWindow(tool), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return POINT{(r.left + r.right - size.cx) / 2, r.bottom + 2};
  }
  return POINT{tt.lastPoint.x, tt.lastPoint.y + kCursorHeight};
}

void show(HWND hwnd, ToolTips& tt) {
  if (tt.tracked >= 0) return;  // a tracked tip is the program's to show
  showTool(hwnd, tt, tt.current, false);
}

// TTM_TRACKACTIVATE: shows (or hides) the tip of a TTF_TRACK tool at the
// tracking point, whatever the mouse does.
void trackActivate(HWND hwnd, ToolTips& tt, bool on, const TOOLINFOA* ti) {
  if (!on) {
    if (tt.tracked >= 0 && tt.shownTool == tt.tracked) pop(hwnd, tt);
    tt.tracked = -1;
    return;
  }
  const int index = findTool(tt, ti);
  if (index < 0 || !(tt.tools[(size_t)index].flags & TTF_TRACK)) return;
  pop(hwnd, tt);
  tt.tracked = index;
  showTool(hwnd, tt, index, true);
}

void relay(HWND hwnd, ToolTips& tt, const MSG* m) {
  if (!m || !isMouseMessage(m->message) || tt.tracked >= 0) return;
  tt.lastPoint = m->pt;
  if (m->message != WM_MOUSEMOVE) {  // a click hides the tip until the mouse moves on
    pop(hwnd, tt);
    KillTimer(hwnd, kInitialTimer);
    tt.suppressed = true;
    return;
  }
  POINT pt{(short)LOWORD(m->lParam), (short)HIWORD(m->lParam)};
  int hit = hitTool(tt, m->hwnd, pt);
  if (hit == tt.current) return;  // still on the same tool (or still on none)
  bool wasShown = tt.shown;
  pop(hwnd, tt);
  KillTimer(hwnd, kInitialTimer);
  tt.current = hit;
  tt.suppressed = false;
  if (hit < 0 || !tt.active) return;
  int delay = wasShown ? tt.reshowDelay : tt.initialDelay;
  SetTimer(hwnd, kInitialTimer, (UINT)std::max(delay, 1), nullptr);
}

}  // namespace

bool isMouseMessage(UINT msg) {
  return msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_LBUTTONDBLCLK;
}

void pop(HWND hwnd, ToolTips& tt) {
  KillTimer(hwnd, kAutoPopTimer);
  if (!tt.shown) return;
  tt.shown = false;
  ShowWindow(hwnd, SW_HIDE);
  const int tool = tt.shownTool;
  tt.shownTool = -1;
  if (tool >= 0 && (size_t)tool < tt.tools.size()) sendToolNotify(hwnd, tt.tools[(size_t)tool], TTN_POP);
}

// The tool's window hears TTN_SHOW first; an answer of TRUE says it placed
// the tip itself.
void showTool(HWND hwnd, ToolTips& tt, int index, bool tracking) {
  KillTimer(hwnd, kInitialTimer);
  if (!tt.active || index < 0 || (size_t)index >= tt.tools.size()) return;
  Tool& tool = tt.tools[(size_t)index];
  const std::string text = displayedText(hwnd, textOf(hwnd, tool));
  if (text.empty()) return;  // a tool without text shows no tip
  tt.shownText = text;
  tt.shownTool = index;
  SetWindowTextA(hwnd, text.c_str());
  const SIZE size = tipSize(hwnd, tt, text);
  const POINT at = placeFor(tt, tool, tracking, size);
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  if (!sendToolNotify(hwnd, tool, TTN_SHOW) && IsWindow(hwnd))
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  if (!IsWindow(hwnd)) return;
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  tt.shown = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!tracking && tt.autoPopDelay > 0) SetTimer(hwnd, kAutoPopTimer, (UINT)tt.autoPopDelay, nullptr);
}

LRESULT onTimer(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM) {
  if (wParam == kInitialTimer) {
    if (!tt.suppressed) show(hwnd, tt);
    KillTimer(hwnd, kInitialTimer);
  } else if (wParam == kAutoPopTimer) {
    pop(hwnd, tt);
  }
  return 0;
}

LRESULT onRelayEvent(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  relay(hwnd, tt, reinterpret_cast<const MSG*>(lParam));
  return 0;
}

LRESULT onPop(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM) {
  pop(hwnd, tt);
  return 0;
}

// At once, for the tool under the last mouse message.
LRESULT onPopup(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM) {
  if (tt.current >= 0 && !tt.shown) show(hwnd, tt);
  return 0;
}

LRESULT onTrackActivate(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  const TOOLINFOA* ti = toolInfoOf(lParam);
  trackActivate(hwnd, tt, wParam != 0, validInfo(ti) ? ti : nullptr);
  return 0;
}

// A tracked tip that shows is moved there, not shown anew.
LRESULT onTrackPosition(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  tt.trackPoint = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  if (tt.tracked >= 0 && tt.shown && tt.shownTool == tt.tracked) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const POINT at = placeFor(tt, tt.tools[(size_t)tt.tracked], true, SIZE{r.right - r.left, r.bottom - r.top});
    SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT onUpdate(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM) {
  if (tt.shown) showTool(hwnd, tt, tt.shownTool, tt.shownTool == tt.tracked);
  return 0;
}

LRESULT onWindowFromPoint(HWND, ToolTips&, UINT, WPARAM, LPARAM lParam) {
  auto* pt = reinterpret_cast<const POINT*>(lParam);
  return pt ? reinterpret_cast<LRESULT>(WindowFromPoint(*pt)) : 0;
}

// An inactive tip shows for no tool; the one showing goes.
LRESULT onActivate(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM) {
  tt.active = wParam != 0;
  if (!tt.active) {
    pop(hwnd, tt);
    KillTimer(hwnd, kInitialTimer);
  }
  return 0;
}

}  // namespace win32::comctl::tooltips
