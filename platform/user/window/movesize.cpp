// The move and size loops and the caption buttons, as DefWindowProc runs
// them where the layer draws the frame itself (headless, or an X server
// without a window manager).
//
// SC_MOVE and SC_SIZE run a modal loop between WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE: with the mouse (the command's low bits say which edge, 2
// for the caption) the window follows the pointer until the button comes
// up; from the keyboard (the system menu) the arrows move or size it by 8
// pixels until Enter. Escape, or the capture taken away, puts it back.
// Each step asks the window first (WM_MOVING, WM_SIZING with the rectangle
// it may change) and keeps WM_GETMINMAXINFO's tracking sizes. A caption
// button is tracked from its press: released over it, its command is sent.
#include "movesize.h"

#include "queue.h"
#include "window.h"

#include <algorithm>

namespace win32::user {
namespace {

constexpr int kKeyStep = 8;  // pixels an arrow key moves or sizes by

// WMSZ_* edges: which sides of the rectangle follow the pointer.
struct Edges {
  bool left, right, top, bottom;
};
Edges edgesOf(int wmsz) {
  switch (wmsz) {
    case WMSZ_LEFT: return {true, false, false, false};
    case WMSZ_RIGHT: return {false, true, false, false};
    case WMSZ_TOP: return {false, false, true, false};
    case WMSZ_TOPLEFT: return {true, false, true, false};
    case WMSZ_TOPRIGHT: return {false, true, true, false};
    case WMSZ_BOTTOM: return {false, false, false, true};
    case WMSZ_BOTTOMLEFT: return {true, false, false, true};
    default: return {false, true, false, true};  // WMSZ_BOTTOMRIGHT
  }
}

// The window's rectangle in its parent's client coordinates (screen for a top-level window).
RECT placeOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (HWND parent = GetAncestor(hwnd, GA_PARENT); parent && parent != GetDesktopWindow())
    MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
  return r;
}

class MoveSizeLoop {
 public:
  MoveSizeLoop(HWND hwnd, bool sizing, int wmsz) : hwnd_(hwnd), sizing_(sizing), edges_(edgesOf(wmsz)), wmsz_(wmsz) {
    start_ = placeOf(hwnd);
    MINMAXINFO mm{};
    mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
    minTrack_ = mm.ptMinTrackSize;
    maxTrack_ = mm.ptMaxTrackSize;
  }

  // `from`: the screen point the press was at; nullptr for the keyboard.
  void run(const POINT* from) {
    auto q = currentQueue();
    {
      Lock lock(userMutex());
      q->moveSizeWindow = hwnd_;
    }
    SendMessageA(hwnd_, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd_);
    POINT anchor = from ? *from : POINT{0, 0};
    POINT offset{0, 0};  // the pointer's (or the keys') way from the anchor
    bool done = false, cancelled = false;
    while (!done) {
      MSG m;
      if (!GetMessageA(&m, nullptr, 0, 0)) {
        PostQuitMessage((int)m.wParam);  // the loop above this one ends too
        break;
      }
      switch (m.message) {
        case WM_MOUSEMOVE:
          if (from) follow(POINT{m.pt.x - anchor.x, m.pt.y - anchor.y});
          break;
        case WM_LBUTTONUP:
          if (from) done = true;
          break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          switch (m.wParam) {
            case VK_ESCAPE: cancelled = done = true; break;
            case VK_RETURN: done = true; break;
            case VK_LEFT: offset.x -= kKeyStep; follow(offset); break;
            case VK_RIGHT: offset.x += kKeyStep; follow(offset); break;
            case VK_UP: offset.y -= kKeyStep; follow(offset); break;
            case VK_DOWN: offset.y += kKeyStep; follow(offset); break;
            default: break;
          }
          break;
        case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        case WM_NCMOUSEMOVE: case WM_NCLBUTTONUP:
          break;  // the loop's own
        default:
          DispatchMessageA(&m);
      }
      if (!done && GetCapture() != hwnd_) cancelled = done = true;  // taken away
    }
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (cancelled && IsWindow(hwnd_)) place(start_);
    if (IsWindow(hwnd_)) SendMessageA(hwnd_, WM_EXITSIZEMOVE, 0, 0);
    Lock lock(userMutex());
    if (q->moveSizeWindow == hwnd_) q->moveSizeWindow = nullptr;
  }

 private:
  // The rectangle for the pointer `by` away from where the loop began.
  void follow(POINT by) {
    RECT r = start_;
    if (!sizing_) {
      OffsetRect(&r, by.x, by.y);
      SendMessageA(hwnd_, WM_MOVING, 0, (LPARAM)&r);
    } else {
      if (edges_.left) r.left = std::clamp<LONG>(start_.left + by.x, r.right - maxTrack_.x, r.right - minTrack_.x);
      if (edges_.right) r.right = std::clamp<LONG>(start_.right + by.x, r.left + minTrack_.x, r.left + maxTrack_.x);
      if (edges_.top) r.top = std::clamp<LONG>(start_.top + by.y, r.bottom - maxTrack_.y, r.bottom - minTrack_.y);
      if (edges_.bottom) r.bottom = std::clamp<LONG>(start_.bottom + by.y, r.top + minTrack_.y, r.top + maxTrack_.y);
      SendMessageA(hwnd_, WM_SIZING, (WPARAM)wmsz_, (LPARAM)&r);
    }
    place(r);
  }

  void place(const RECT& r) {
    RECT now = placeOf(hwnd_);
    if (EqualRect(&now, &r)) return;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  HWND hwnd_;
  bool sizing_;
  Edges edges_;
  int wmsz_;
  RECT start_{};
  POINT minTrack_{}, maxTrack_{};
};

}  // namespace

void runMoveSize(HWND hwnd, WPARAM command, LPARAM point) {
  const DWORD style = GetWindowLongA(hwnd, GWL_STYLE);
  // A minimised or maximised window keeps its place; one without a sizing frame its size.
  if (IsIconic(hwnd) || IsZoomed(hwnd)) return;
  const bool sizing = (command & 0xFFF0) == SC_SIZE;
  if (sizing && !(style & WS_THICKFRAME)) return;
  const int low = (int)(command & 0x000F);
  const bool byMouse = low != 0;  // SC_MOVE + HTCAPTION (2), SC_SIZE + WMSZ_*
  MoveSizeLoop loop(hwnd, sizing, sizing && byMouse ? low : WMSZ_BOTTOMRIGHT);
  POINT from{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  loop.run(byMouse ? &from : nullptr);
}

bool trackCaptionButton(HWND hwnd, UINT hit) {
  SetCapture(hwnd);
  bool over = true;
  for (;;) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage((int)m.wParam);
      return false;
    }
    if (m.message == WM_LBUTTONUP) {
      over = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(m.pt.x, m.pt.y)) == (LRESULT)hit;
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      over = false;
      break;
    }
    if (m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE) DispatchMessageA(&m);
    if (GetCapture() != hwnd) return false;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  return over;
}

}  // namespace win32::user
