// DefWindowProcA: the default answer of every message a window procedure
// passes on. Each message's default is a short handler, picked from a table.
#include "display.h"
#include "movesize.h"
#include "queue.h"
#include "window.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace win32::user {

// paint.cpp / ncpaint.cpp
void paintNonClient(HWND hwnd, bool active);
void fillWithBrush(HDC dc, const RECT& r, HBRUSH brush);
POINT scrollBarHitTarget(HWND hwnd, int bar, POINT screen, int& code);
// menutrack.cpp: the menu bar and system menu opened by keys or a click.
void menuSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
void destroyWindowMenus(HWND hwnd);

namespace {

using Handler = LRESULT (*)(HWND, WPARAM, LPARAM);

WindowPtr windowOf(HWND hwnd) { return findWindow(hwnd); }

// Answers the parent's handle only for a WS_CHILD window whose parent is not the desktop;
// top-level windows and children of the desktop give nullptr, so the forwarding handlers below
// then answer on their own.
HWND parentOfChild(HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  return w && w->isChild() && w->parent && !w->parent->isDesktop() ? w->parent->handle : nullptr;
}

// Always answers TRUE so that creation goes on, even when the window record or the CREATESTRUCTA
// is missing; the scroll-bar visibility flags start out as the WS_HSCROLL and WS_VSCROLL create
// styles.
LRESULT onNcCreate(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* cs = (CREATESTRUCTA*)lParam;
  auto w = windowOf(hwnd);
  if (!w || !cs) return TRUE;
  Lock lock(userMutex());
  // A name of 0xFFFF followed by an id is a resource ordinal (dialog templates), not text.
  if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && (BYTE)cs->lpszName[0] != 0xFF) w->text = cs->lpszName;
  w->scrollShown[SB_HORZ] = (cs->style & WS_HSCROLL) != 0;
  w->scrollShown[SB_VERT] = (cs->style & WS_VSCROLL) != 0;
  return TRUE;
}

// The client rectangle a window rectangle leaves, by the window's styles.
RECT clientFromWindow(HWND hwnd, RECT r) {
  // For example, with no window-manager frame, a WS_OVERLAPPEDWINDOW window with no menu gets
  // insets of 4, 23, 4, 4: a sizing frame 2+(4-3)+1 on each side, plus the 19-pixel caption on
  // top. So (0,0,200,100) leaves (4,23,196,96).
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  if (!w) return r;
  // A minimised top-level window is its title bar alone: no client area.
  if (!w->isChild() && (w->style & WS_MINIMIZE)) return RECT{r.left, r.top, r.left, r.top};
  RECT f = frameInsets(w->style, w->exStyle, !w->isChild() && w->menu != nullptr, w->isChild() ? nullptr : hwnd);
  r.left += f.left;
  r.top += f.top;
  r.right -= f.right;
  r.bottom -= f.bottom;
  // A scroll bar is taken off only when the area is at least as wide or tall as the bar, and the
  // clamps below keep the result from inverting, so a tiny window yields an empty rectangle and
  // never a negative one.
  if ((w->style & WS_VSCROLL) && r.right - r.left >= GetSystemMetrics(SM_CXVSCROLL))
    r.right -= GetSystemMetrics(SM_CXVSCROLL);
  if ((w->style & WS_HSCROLL) && r.bottom - r.top >= GetSystemMetrics(SM_CYHSCROLL))
    r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// If wParam is nonzero, lParam is an NCCALCSIZE_PARAMS and only its first rectangle is turned into
// the client area. Otherwise lParam is a bare RECT. Either way the answer is 0, so no
// client-alignment flags are requested.
LRESULT onNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return 0;
  RECT* r = wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
  *r = clientFromWindow(hwnd, *r);
  return 0;
}

LRESULT onNcHitTest(HWND hwnd, WPARAM, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr = windowRectOnScreen(w);
  if (!PtInRect(&wr, p)) return HTNOWHERE;
  // clientRect is held relative to the parent's client origin, so it is moved to screen
  // coordinates before the point test.
  RECT client = w->clientRect;
  POINT o = clientOriginOnScreen(w->parent);
  OffsetRect(&client, o.x, o.y);
  if (PtInRect(&client, p)) return HTCLIENT;
  // A window manager's frame and title bar are its own: no point of ours lies there.
  RECT f;
  const bool managed = !w->isChild() && display::managerFrame(w->style, w->exStyle, &f, w->handle);
  // The border used for the edge tests leaves out the caption and the client edge; the caption
  // band is handled separately below.
  if (!managed) f = frameInsets(w->style & ~WS_CAPTION, w->exStyle & ~WS_EX_CLIENTEDGE, false);
  RECT inner{wr.left + f.left, wr.top + f.top, wr.right - f.right, wr.bottom - f.bottom};
  // Minimised, the title bar's buttons work (the first restores) and the rest moves it.
  if (w->style & WS_MINIMIZE) {
    if (managed || (w->style & WS_CAPTION) != WS_CAPTION || !PtInRect(&inner, p)) return HTCAPTION;
    const CaptionButtons buttons = captionButtons(w->style, w->exStyle, inner);
    if (PtInRect(&buttons.close, p)) return HTCLOSE;
    if (PtInRect(&buttons.maximize, p)) return HTMAXBUTTON;
    if (PtInRect(&buttons.minimize, p)) return HTMINBUTTON;
    return HTCAPTION;
  }
  // Frame edges first: the sizing border of WS_THICKFRAME, the plain border otherwise.
  if (managed && !PtInRect(&inner, p)) return HTBORDER;
  if (!PtInRect(&inner, p)) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    // Each corner zone runs 16 pixels along both edges from the window's outer corner. For
    // example, with wr.left 100 and a point at x=110 on the top edge, 110 < 116 gives HTTOPLEFT,
    // while x=150 gives plain HTTOP.
    constexpr int kCorner = 16;
    bool left = p.x < inner.left, right = p.x >= inner.right, top = p.y < inner.top, bottom = p.y >= inner.bottom;
    if (top) return p.x < wr.left + kCorner ? HTTOPLEFT : p.x >= wr.right - kCorner ? HTTOPRIGHT : HTTOP;
    if (bottom) return p.x < wr.left + kCorner ? HTBOTTOMLEFT : p.x >= wr.right - kCorner ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return p.y < wr.top + kCorner ? HTTOPLEFT : p.y >= wr.bottom - kCorner ? HTBOTTOMLEFT : HTLEFT;
    if (right) return p.y < wr.top + kCorner ? HTTOPRIGHT : p.y >= wr.bottom - kCorner ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // The system-menu box takes the first SM_CXSIZE pixels at the left of the caption, except on
  // tool windows. Below the caption, inner.top moves down so that the menu-bar test starts where
  // the caption ends.
  if (!managed && (w->style & WS_CAPTION) == WS_CAPTION) {
    int captionBottom = inner.top + GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (p.y < captionBottom) {
      const int button = GetSystemMetrics(SM_CXSIZE);
      if ((w->style & WS_SYSMENU) && !(w->exStyle & WS_EX_TOOLWINDOW) && p.x < inner.left + button) return HTSYSMENU;
      const CaptionButtons buttons =
          captionButtons(w->style, w->exStyle, RECT{inner.left, inner.top, inner.right, captionBottom});
      if (PtInRect(&buttons.close, p)) return HTCLOSE;
      if (PtInRect(&buttons.maximize, p)) return HTMAXBUTTON;
      if (PtInRect(&buttons.minimize, p)) return HTMINBUTTON;
      return HTCAPTION;
    }
    inner.top = captionBottom;
  }
  // The scroll-bar tests work on client edges: a point right of the client and above its bottom is
  // the vertical bar, and one below it and left of its right edge is the horizontal bar. The
  // corner between two bars is the size box. Anything left over is border.
  if (!w->isChild() && w->menu && p.y < inner.top + GetSystemMetrics(SM_CYMENU)) return HTMENU;
  if ((w->style & WS_VSCROLL) && p.x >= client.right && p.y < client.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= client.bottom && p.x < client.right) return HTHSCROLL;
  if ((w->style & WS_HSCROLL) && (w->style & WS_VSCROLL) && p.x >= client.right && p.y >= client.bottom) return HTSIZE;
  return HTBORDER;
}

LRESULT onSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A child lets its parent choose first.
  if (HWND parent = parentOfChild(hwnd))
    if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The low word of lParam is the hit-test code, sign-extended so that HTERROR (-2) matches; the
  // high word is the mouse message that triggered it.
  short hit = (short)LOWORD(lParam);
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT: {
      // In the client area only the class cursor is used. With none set, the answer is FALSE and
      // the cursor is left as it was.
      HCURSOR c = (HCURSOR)GetClassLongPtrA(hwnd, GCLP_HCURSOR);
      if (!c) return FALSE;
      SetCursor(c);
      return TRUE;
    }
    case HTLEFT: case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    case HTERROR:
      if (HIWORD(lParam) == WM_LBUTTONDOWN) MessageBeep(0);
      break;
    default: break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return TRUE;
}

// A nonzero answer from the parent (for example MA_NOACTIVATE) wins; otherwise the window is
// activated.
LRESULT onMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = parentOfChild(hwnd))
    if (LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
  return MA_ACTIVATE;
}

HBRUSH classBrush(HWND hwnd) {
  // For example, a class brush stored as COLOR_WINDOW+1 (6) turns into GetSysColorBrush(5). Any
  // larger value is taken as a real brush handle.
  auto brush = (ULONG_PTR)GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND);
  // COLOR_* + 1 stands for the system colour's brush.
  if (brush && brush <= COLOR_GRADIENTINACTIVECAPTION + 1) return GetSysColorBrush((int)brush - 1);
  return (HBRUSH)brush;
}

LRESULT onEraseBackground(HWND hwnd, WPARAM wParam, LPARAM) {
  HBRUSH brush = classBrush(hwnd);
  // Answers 0, meaning nothing was erased, when the class has no background brush or no DC came
  // in. If the clip box is empty or cannot be read (0), the whole client rectangle is filled
  // instead.
  if (!brush || !wParam) return 0;
  RECT r;
  if (GetClipBox((HDC)wParam, &r) == 0) GetClientRect(hwnd, &r);
  fillWithBrush((HDC)wParam, r, brush);
  return 1;
}

LRESULT onPaint(HWND hwnd, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint validate the update region; without them WM_PAINT would keep arriving
  // for the same area.
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  return 0;
}

LRESULT onNcPaint(HWND hwnd, WPARAM, LPARAM) {
  // A child with a caption (an MDI child) keeps the look its last
  // WM_NCACTIVATE gave it; only one child of a frame is the active one.
  bool active = GetActiveWindow() == GetAncestor(hwnd, GA_ROOT);
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
    auto w = windowOf(hwnd);
    active = w && w->ncActive;
  }
  paintNonClient(hwnd, active);
  return 0;
}

// The flag is saved first so that a later WM_NCPAINT of a child window repaints the same look.
// Answering TRUE lets the change of activation go ahead.
LRESULT onNcActivate(HWND hwnd, WPARAM wParam, LPARAM) {
  if (auto w = windowOf(hwnd)) {
    Lock lock(userMutex());
    w->ncActive = wParam != 0;
  }
  paintNonClient(hwnd, wParam != 0);
  return TRUE;
}

LRESULT onSetText(HWND hwnd, WPARAM, LPARAM lParam) {
  auto w = windowOf(hwnd);
  if (!w) return FALSE;
  // A text that cannot be read is refused, as Windows does, instead of a fault here.
  if (lParam && IsBadStringPtrA((LPCSTR)lParam, ~(UINT_PTR)0)) return FALSE;
  // The caption check is made under the lock, but the redraw and the display notice happen after
  // the lock is released. A null lParam sets empty text.
  bool caption;
  {
    Lock lock(userMutex());
    w->text = lParam ? (const char*)lParam : "";
    caption = (w->style & WS_CAPTION) == WS_CAPTION;
  }
  if (caption) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  if (display::onServer()) display::textChanged(hwnd);
  return TRUE;
}

LRESULT onGetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto w = windowOf(hwnd);
  if (!w || !lParam || !wParam) return 0;
  Lock lock(userMutex());
  // Copies at most wParam-1 bytes and always adds a terminator, then answers the count without it.
  // For example, "Hello" into a 4-byte buffer copies "Hel", writes 0 at index 3 and answers 3.
  size_t n = std::min(w->text.size(), (size_t)wParam - 1);
  memcpy((char*)lParam, w->text.data(), n);
  ((char*)lParam)[n] = 0;
  return (LRESULT)n;
}

LRESULT onGetTextLength(HWND hwnd, WPARAM, LPARAM) {
  auto w = windowOf(hwnd);
  if (!w) return 0;
  Lock lock(userMutex());
  // The length excludes the terminating null.
  return (LRESULT)w->text.size();
}

LRESULT onNcDestroy(HWND hwnd, WPARAM, LPARAM) {
  destroyWindowMenus(hwnd);
  return 0;
}

LRESULT onClose(HWND hwnd, WPARAM, LPARAM) {
  DestroyWindow(hwnd);
  return 0;
}

// The client rectangle and style are copied under the lock, and WM_MOVE and WM_SIZE are sent only
// after it is released. WM_SIZE is also sent when only the show state changed (SWP_STATECHANGED),
// so that a minimise or maximise is reported with SIZE_MINIMIZED or SIZE_MAXIMIZED even if the
// size is the same.
LRESULT onWindowPosChanged(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* pos = (WINDOWPOS*)lParam;
  if (!pos) return 0;
  RECT client{};
  DWORD style = 0;
  {
    Lock lock(userMutex());
    Window* w = findLocked(hwnd);
    if (!w) return 0;
    client = w->clientRect;
    style = w->style;
  }
  if (!(pos->flags & SWP_NOCLIENTMOVE)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(pos->flags & SWP_NOCLIENTSIZE) || (pos->flags & SWP_STATECHANGED)) {
    WPARAM type = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  }
  return 0;
}

// Sets the system text and background colours on the control's DC, when there is one, and answers
// the matching system brush. Those brushes are permanent, so the caller does not delete them.
LRESULT ctlColor(HWND, WPARAM wParam, int textColor, int backColor) {
  HDC dc = (HDC)wParam;
  if (dc) {
    SetTextColor(dc, GetSysColor(textColor));
    SetBkColor(dc, GetSysColor(backColor));
  }
  return (LRESULT)GetSysColorBrush(backColor);
}
LRESULT onCtlColorWindow(HWND h, WPARAM w, LPARAM) { return ctlColor(h, w, COLOR_WINDOWTEXT, COLOR_WINDOW); }
LRESULT onCtlColorFace(HWND h, WPARAM w, LPARAM) { return ctlColor(h, w, COLOR_WINDOWTEXT, COLOR_3DFACE); }
LRESULT onCtlColorScrollBar(HWND h, WPARAM w, LPARAM) { return ctlColor(h, w, COLOR_WINDOWTEXT, COLOR_SCROLLBAR); }

LRESULT onSysKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Bit 29 of a key message's lParam is the context code, set while Alt is held. Alt+F4 therefore
  // closes the top-level ancestor, not the child that got the key.
  constexpr LPARAM kAltDown = 1 << 29;
  if ((lParam & kAltDown) && wParam == VK_F4)
    SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

// F10 (without Shift) and Alt pressed and released alone make the menu bar active.
LRESULT onSysKeyUp(HWND hwnd, WPARAM wParam, LPARAM) {
  if ((wParam == VK_F10 && !(GetKeyState(VK_SHIFT) & 0x8000)) || wParam == VK_MENU)
    SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

LRESULT onSysChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  constexpr LPARAM kAltDown = 1 << 29;
  // Enter on a minimised window restores it and is not treated as a menu mnemonic.
  if (wParam == VK_RETURN && IsIconic(hwnd)) {
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return 0;
  }
  // Alt with a character asks for the menu with that mnemonic.
  if ((lParam & kAltDown) && wParam && wParam != VK_TAB && wParam != VK_ESCAPE)
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
  return 0;
}

LRESULT onSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits are masked off for dispatch only. SC_MOVE and SC_SIZE still pass the full
  // wParam, whose low bits carry the hit or edge code, on to runMoveSize.
  switch (wParam & 0xFFF0) {
    case SC_KEYMENU:
    case SC_MOUSEMENU: menuSysCommand(hwnd, wParam, lParam); break;
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: runMoveSize(hwnd, wParam, lParam); break;
    default: break;
  }
  return 0;
}

LRESULT onActivate(HWND hwnd, WPARAM wParam, LPARAM) {
  // Only activation (not WA_INACTIVE) of a window that is not minimised takes the focus.
  if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
  return 0;
}

LRESULT onCancelMode(HWND hwnd, WPARAM, LPARAM) {
  // Capture is released only if this window holds it, so a cancel sent to one window cannot drop
  // another window's capture.
  if (GetCapture() == hwnd) ReleaseCapture();
  return 0;
}

LRESULT onSetRedraw(HWND hwnd, WPARAM wParam, LPARAM) {
  // Windows toggles WS_VISIBLE quietly: no messages, no repaint until asked.
  auto w = windowOf(hwnd);
  if (!w) return 0;
  Lock lock(userMutex());
  if (wParam) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  return 0;
}

// Top-level windows have no parent to ask, so they answer 0.
LRESULT toParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = parentOfChild(hwnd);
  return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
}
LRESULT onMouseWheel(HWND h, WPARAM w, LPARAM l) { return toParent(h, WM_MOUSEWHEEL, w, l); }
LRESULT onContextMenu(HWND h, WPARAM w, LPARAM l) { return toParent(h, WM_CONTEXTMENU, w, l); }
LRESULT onHelp(HWND h, WPARAM w, LPARAM l) { return toParent(h, WM_HELP, w, l); }

// A right click asks the window for its context menu, at the screen point
// (WM_NCRBUTTONUP carries one already).
LRESULT onRButtonUp(HWND hwnd, WPARAM, LPARAM lParam) {
  // lParam is in client coordinates here; WM_CONTEXTMENU expects screen coordinates.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &p);
  SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELPARAM(p.x, p.y));
  return 0;
}
LRESULT onNcRButtonUp(HWND hwnd, WPARAM, LPARAM lParam) {
  SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, lParam);
  return 0;
}

LRESULT onNcLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (wParam) {
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON: {
      // A caption button acts when it is released over itself.
      if (!trackCaptionButton(hwnd, (UINT)wParam)) break;
      // A minimised window's first button restores it.
      WPARAM command = wParam == HTCLOSE       ? SC_CLOSE
                       : wParam == HTMINBUTTON ? (IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE)
                       : IsZoomed(hwnd)        ? SC_RESTORE
                                               : SC_MAXIMIZE;
      SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
      break;
    }
    case HTCAPTION:
      // The window is activated by the press already; dragging its caption moves it.
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
    case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
      // The sizing edge is mapped to a WMSZ_* code by its offset from HTLEFT. For example,
      // HTBOTTOMRIGHT (17) gives 17-10+1 = 8 = WMSZ_BOTTOMRIGHT, and the command becomes
      // SC_SIZE+8.
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + WMSZ_LEFT), lParam);
      break;
    case HTMENU:
    // The hit code rides in the command's low bits (HTSYSMENU 3, HTMENU 5); onSysCommand's mask
    // still routes both to menuSysCommand.
    case HTSYSMENU: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + wParam, lParam); break;
    case HTVSCROLL:
    case HTHSCROLL: {
      // A code of -1 means the press missed every part of the bar; only a part that was hit sends
      // a scroll message.
      int code = -1;
      int bar = wParam == HTVSCROLL ? SB_VERT : SB_HORZ;
      scrollBarHitTarget(hwnd, bar, p, code);
      if (code >= 0) SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
      break;
    }
    default: break;
  }
  return 0;
}

LRESULT onNcLButtonDblClk(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A double click on the caption restores a minimised window whatever its style. Otherwise it
  // toggles between maximised and restored, but only for windows that have a maximize box.
  if (wParam == HTCAPTION && IsIconic(hwnd)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
  else if (wParam == HTCAPTION && (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
    SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
  return 0;
}

// WM_SETICON keeps the icon of its size and answers the one it replaces.
LRESULT onSetIcon(HWND hwnd, WPARAM which, LPARAM icon) {
  // For any value other than ICON_SMALL or ICON_BIG the call answers 0 and stores nothing.
  auto w = windowOf(hwnd);
  if (!w || (which != ICON_SMALL && which != ICON_BIG)) return 0;
  HICON previous;
  {
    Lock lock(userMutex());
    HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
    previous = slot;
    slot = (HICON)icon;
  }
  if (display::onServer()) display::iconChanged(hwnd);
  return (LRESULT)previous;
}

// WM_GETICON: ICON_SMALL2 (2) is the small icon, else the big one.
LRESULT onGetIcon(HWND hwnd, WPARAM which, LPARAM) {
  auto w = windowOf(hwnd);
  if (!w) return 0;
  Lock lock(userMutex());
  // For example, a window with only a big icon answers it for ICON_SMALL2 but answers 0 for
  // ICON_SMALL.
  if (which == ICON_BIG) return (LRESULT)w->iconBig;
  if (which == ICON_SMALL) return (LRESULT)w->iconSmall;
  return (LRESULT)(w->iconSmall ? w->iconSmall : w->iconBig);
}

// Lets the session end and lets a minimised window be opened.
LRESULT answerTrue(HWND, WPARAM, LPARAM) { return TRUE; }

// One message paired with its default handler. The table built from these entries is indexed by
// message number.
struct Entry {
  UINT msg;
  Handler handler;
};

constexpr Entry kHandlers[] = {
    {WM_NCCREATE, onNcCreate},
    {WM_NCCALCSIZE, onNcCalcSize},
    {WM_NCHITTEST, onNcHitTest},
    {WM_SETCURSOR, onSetCursor},
    {WM_MOUSEACTIVATE, onMouseActivate},
    {WM_ERASEBKGND, onEraseBackground},
    {WM_PAINT, onPaint},
    {WM_NCPAINT, onNcPaint},
    {WM_NCACTIVATE, onNcActivate},
    {WM_SETTEXT, onSetText},
    {WM_GETTEXT, onGetText},
    {WM_GETTEXTLENGTH, onGetTextLength},
    {WM_CLOSE, onClose},
    {WM_SETICON, onSetIcon},
    {WM_GETICON, onGetIcon},
    {WM_NCDESTROY, onNcDestroy},
    {WM_WINDOWPOSCHANGED, onWindowPosChanged},
    {WM_CTLCOLORMSGBOX, onCtlColorFace},
    {WM_CTLCOLOREDIT, onCtlColorWindow},
    {WM_CTLCOLORLISTBOX, onCtlColorWindow},
    {WM_CTLCOLORBTN, onCtlColorFace},
    {WM_CTLCOLORDLG, onCtlColorFace},
    {WM_CTLCOLORSTATIC, onCtlColorFace},
    {WM_CTLCOLORSCROLLBAR, onCtlColorScrollBar},
    {WM_SYSKEYDOWN, onSysKeyDown},
    {WM_SYSKEYUP, onSysKeyUp},
    {WM_SYSCHAR, onSysChar},
    {WM_SYSCOMMAND, onSysCommand},
    {WM_ACTIVATE, onActivate},
    {WM_CANCELMODE, onCancelMode},
    {WM_SETREDRAW, onSetRedraw},
    {WM_MOUSEWHEEL, onMouseWheel},
    {WM_CONTEXTMENU, onContextMenu},
    {WM_RBUTTONUP, onRButtonUp},
    {WM_NCRBUTTONUP, onNcRButtonUp},
    {WM_HELP, onHelp},
    {WM_NCLBUTTONDOWN, onNcLButtonDown},
    {WM_NCLBUTTONDBLCLK, onNcLButtonDblClk},
    {WM_QUERYENDSESSION, answerTrue},
    {WM_QUERYOPEN, answerTrue},
};

// Every handled message lies below WM_USER: the handler is found by index
// rather than by a walk of the list, which every unhandled message made whole.
constexpr auto kByMessage = [] {
  std::array<Handler, WM_USER> table{};
  // Messages with no entry keep nullptr from value-initialisation. A message listed twice would
  // keep its later handler.
  for (const Entry& e : kHandlers) table[e.msg] = e.handler;
  return table;
}();
// This keeps each table index below WM_USER, which is the size of the lookup array.
static_assert(std::ranges::all_of(kHandlers, [](const Entry& e) { return e.msg < WM_USER; }));

}  // namespace
}  // namespace win32::user

using namespace win32::user;

extern "C" LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages at or above WM_USER, and any message with no handler, answer 0 without touching the
  // window.
  const Handler handler = msg < WM_USER ? kByMessage[msg] : nullptr;
  return handler ? handler(hwnd, wParam, lParam) : 0;
}
