// The mouse on the tool bar: pressing and releasing buttons (clicks,
// checks, drop-downs), the hot item of a flat tool bar, and the capture.
#include "toolbar.h"

namespace win32::comctl::toolbar {
namespace {

// A press on a drop-down button's arrow (or anywhere on a drop-down button
// without an arrow section) asks the parent to drop its menu (TBN_DROPDOWN),
// the button shown pressed meanwhile. Answers true when the press goes on
// as an ordinary one (TBDDRET_TREATPRESSED).
bool dropDown(HWND hwnd, Toolbar& tb, int index, POINT pt) {
  const Button& b = tb.buttons[(size_t)index];
  if (!(b.data.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN))) return true;
  if (hasArrowSection(tb, b) && pt.x < b.rect.right - kDropArrowWidth) return true;
  const int id = b.data.idCommand;
  setState(hwnd, tb, index, (BYTE)(b.data.fsState | TBSTATE_PRESSED));
  UpdateWindow(hwnd);
  const LRESULT answer = [&] {
    NMTOOLBARA nm{};
    nm.iItem = id;
    nm.tbButton = b.data;
    nm.rcButton = b.rect;
    return notify(hwnd, TBN_DROPDOWN, &nm.hdr, targetOf(hwnd, tb));
  }();
  if (!IsWindow(hwnd)) return false;
  index = indexOfCommand(tb, id);  // the parent may have changed the buttons
  if (answer == TBDDRET_TREATPRESSED && index >= 0) return true;
  if (index >= 0)
    setState(hwnd, tb, index, (BYTE)(tb.buttons[(size_t)index].data.fsState & ~TBSTATE_PRESSED));
  return false;
}

void pressAt(HWND hwnd, Toolbar& tb, POINT pt) {
  int index = hitTest(tb, pt);
  if (index < 0) return;
  if (isSeparator(tb.buttons[(size_t)index]) || !(tb.buttons[(size_t)index].data.fsState & TBSTATE_ENABLED)) return;
  if (!dropDown(hwnd, tb, index, pt)) return;
  index = hitTest(tb, pt);
  if (index < 0) return;
  Button& b = tb.buttons[(size_t)index];
  tb.pressed = index;
  tb.pressedInside = true;
  SetCapture(hwnd);
  sendToolbarNotify(hwnd, tb, TBN_BEGINDRAG, index);
  setState(hwnd, tb, index, (BYTE)(b.data.fsState | TBSTATE_PRESSED));
}

// Flat tool bars raise the enabled button under the mouse until it leaves.
// The change is offered to the parent first (TBN_HOTITEMCHANGE with the
// command ids and why; a non-zero answer keeps the hot item as it is).
void setHot(HWND hwnd, Toolbar& tb, int index, DWORD why = HICF_MOUSE) {
  if (index >= 0 && (isSeparator(tb.buttons[(size_t)index]) ||
                     !(tb.buttons[(size_t)index].data.fsState & TBSTATE_ENABLED)))
    index = -1;
  if (index == tb.hot) return;
  NMTBHOTITEM offer{};
  const bool hadHot = tb.hot >= 0 && (size_t)tb.hot < tb.buttons.size();
  offer.idOld = hadHot ? tb.buttons[(size_t)tb.hot].data.idCommand : 0;
  offer.idNew = index >= 0 ? tb.buttons[(size_t)index].data.idCommand : 0;
  offer.dwFlags = why | (hadHot ? 0 : HICF_ENTERING) | (index < 0 ? HICF_LEAVING : 0);
  if (notify(hwnd, TBN_HOTITEMCHANGE, &offer.hdr, targetOf(hwnd, tb))) return;
  if (!IsWindow(hwnd) || index >= (int)tb.buttons.size()) return;
  if (tb.hot >= 0 && (size_t)tb.hot < tb.buttons.size()) invalidateButton(hwnd, tb.buttons[(size_t)tb.hot]);
  tb.hot = index;
  if (index >= 0) {
    invalidateButton(hwnd, tb.buttons[(size_t)index]);
    // Without WM_MOUSELEAVE from the window system, a timer watches the pointer.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    if (!TrackMouseEvent(&tme)) SetTimer(hwnd, kHotTimer, kHotCheckDelay, nullptr);
  } else {
    KillTimer(hwnd, kHotTimer);
  }
}

void checkHotStillUnderPointer(HWND hwnd, Toolbar& tb) {
  POINT pt{};
  GetCursorPos(&pt);
  if (WindowFromPoint(pt) != hwnd) {
    setHot(hwnd, tb, -1);
    return;
  }
  ScreenToClient(hwnd, &pt);
  setHot(hwnd, tb, hitTest(tb, pt));
}

void moveTo(HWND hwnd, Toolbar& tb, POINT pt) {
  if ((styleOf(hwnd) & TBSTYLE_FLAT) && tb.pressed < 0) setHot(hwnd, tb, hitTest(tb, pt));
  if (tb.pressed < 0 || (size_t)tb.pressed >= tb.buttons.size()) return;
  Button& b = tb.buttons[(size_t)tb.pressed];
  bool inside = PtInRect(&b.rect, pt) != 0;
  if (inside == tb.pressedInside) return;
  tb.pressedInside = inside;
  BYTE state = inside ? (BYTE)(b.data.fsState | TBSTATE_PRESSED) : (BYTE)(b.data.fsState & ~TBSTATE_PRESSED);
  setState(hwnd, tb, tb.pressed, state);
}

// Release: a click when the mouse is still over the pressed button. A check
// button toggles; a check-group button stays checked and unchecks the rest
// of its group. The parent hears TBN_ENDDRAG then WM_COMMAND(id, BN_CLICKED).
void release(HWND hwnd, Toolbar& tb) {
  int index = tb.pressed;
  bool clicked = tb.pressedInside;
  tb.pressed = -1;
  tb.pressedInside = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (index < 0 || (size_t)index >= tb.buttons.size()) return;
  Button& b = tb.buttons[(size_t)index];
  setState(hwnd, tb, index, (BYTE)(b.data.fsState & ~TBSTATE_PRESSED));
  int id = b.data.idCommand;
  if (clicked) {
    if ((b.data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
      setChecked(hwnd, tb, (size_t)index, true);
    else if (b.data.fsStyle & TBSTYLE_CHECK)
      setChecked(hwnd, tb, (size_t)index, !(b.data.fsState & TBSTATE_CHECKED));
  }
  sendToolbarNotify(hwnd, tb, TBN_ENDDRAG, index);
  if (clicked) {
    HWND target = targetOf(hwnd, tb);
    if (target) SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
  }
}

POINT pointOf(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }

}  // namespace

int hitTest(const Toolbar& tb, POINT pt) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (!isHidden(tb.buttons[i]) && PtInRect(&tb.buttons[i].rect, pt)) return (int)i;
  return -1;
}

LRESULT onMouseMove(HWND hwnd, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  relayToTooltips(hwnd, tb, msg, wParam, lParam);
  moveTo(hwnd, tb, pointOf(lParam));
  return 0;
}

LRESULT onButtonDown(HWND hwnd, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  relayToTooltips(hwnd, tb, msg, wParam, lParam);
  pressAt(hwnd, tb, pointOf(lParam));
  return 0;
}

LRESULT onButtonUp(HWND hwnd, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  relayToTooltips(hwnd, tb, msg, wParam, lParam);
  release(hwnd, tb);
  return 0;
}

LRESULT onMouseLeave(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM) {
  setHot(hwnd, tb, -1);
  return 0;
}

LRESULT onTimer(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  if (wParam == kHotTimer) checkHotStillUnderPointer(hwnd, tb);
  return 0;
}

// The capture taken away while a button is held: the button comes up, no click.
LRESULT onCaptureChanged(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  if (tb.pressed >= 0 && (HWND)lParam != hwnd) {
    const int index = tb.pressed;
    tb.pressed = -1;
    if ((size_t)index < tb.buttons.size())
      setState(hwnd, tb, index, (BYTE)(tb.buttons[(size_t)index].data.fsState & ~TBSTATE_PRESSED));
  }
  return 0;
}

LRESULT onGetHotItem(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return tb.hot; }

LRESULT onSetHotItem(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  const int old = tb.hot;
  setHot(hwnd, tb, (int)wParam >= 0 && wParam < tb.buttons.size() ? (int)wParam : -1, HICF_OTHER);
  return old;
}

// The index of the button under the point; a separator's as -index - 1.
LRESULT onHitTest(HWND, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  auto* pt = reinterpret_cast<POINT*>(lParam);
  if (!pt) return -1;
  const int index = hitTest(tb, *pt);
  if (index >= 0 && isSeparator(tb.buttons[(size_t)index])) return -index - 1;
  return index;
}

}  // namespace win32::comctl::toolbar
