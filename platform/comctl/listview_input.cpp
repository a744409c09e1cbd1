// The mouse, the keys and scrolling on the list view: clicks that select,
// check, activate and start label editing, the keys that move the focus
// and the selection, the scroll bars and the wheel, and hit tests.
#include "listview.h"
#include <internal/user/scrolltrack.h>

#include <algorithm>

namespace win32::comctl::listview {
namespace {

UINT keyFlags() {
  UINT flags = 0;
  if (GetKeyState(VK_MENU) < 0) flags |= LVKF_ALT;
  if (GetKeyState(VK_CONTROL) < 0) flags |= LVKF_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) flags |= LVKF_SHIFT;
  return flags;
}

void notifyActivate(ListView& lv, UINT code, int item, int subItem, POINT at) {
  NMITEMACTIVATE info{};
  info.iItem = item;
  info.iSubItem = subItem;
  info.ptAction = at;
  info.lParam = itemParam(lv, item);
  info.uKeyFlags = keyFlags();
  notify(lv.self, code, &info.hdr);
}

// The item and column under a client point; flags as LVM_HITTEST answers.
// In the report view a point counts on an item over column 0's image and
// label, or anywhere on the row with LVS_EX_FULLROWSELECT.
int hitTest(const ListView& lv, LVHITTESTINFO& info, bool subItems) {
  info.flags = LVHT_NOWHERE;
  info.iItem = -1;
  info.iSubItem = 0;
  const RECT client = clientOf(lv);
  if (info.pt.y < headerHeight(lv)) {
    info.flags = info.pt.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  if (info.pt.y >= client.bottom) info.flags = LVHT_BELOW;
  if (info.pt.x < 0) info.flags = LVHT_TOLEFT;
  if (info.pt.x >= client.right) info.flags = LVHT_TORIGHT;
  if (info.flags != LVHT_NOWHERE) return -1;
  const int index = lv.top + (info.pt.y - headerHeight(lv)) / rowHeight(lv);
  if (!validItem(lv, index)) return -1;
  RECT icon{}, label{}, bounds{};
  itemPart(lv, index, 0, LVIR_ICON, icon);
  itemPart(lv, index, 0, LVIR_LABEL, label);
  itemPart(lv, index, 0, LVIR_BOUNDS, bounds);
  int column = -1;
  const std::vector<int> widths = columnWidths(lv);
  for (int c = 0, x = bounds.left; c < static_cast<int>(widths.size()); x += widths[c], ++c)
    if (info.pt.x >= x && info.pt.x < x + widths[c]) column = c;
  const bool fullRow = report(lv) && (lv.extended & LVS_EX_FULLROWSELECT);
  const RECT state = stateIconRect(lv, index);
  if (PtInRect(&state, info.pt)) info.flags = LVHT_ONITEMSTATEICON;
  else if (PtInRect(&icon, info.pt)) info.flags = LVHT_ONITEMICON;
  else if (PtInRect(&label, info.pt) || (fullRow && PtInRect(&bounds, info.pt))) info.flags = LVHT_ONITEMLABEL;
  else if (!(subItems && column > 0)) return -1;
  info.flags = info.flags == LVHT_NOWHERE ? LVHT_ONITEMLABEL : info.flags;
  info.iItem = index;
  info.iSubItem = subItems && column > 0 ? column : 0;
  return index;
}

POINT pointOf(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }

// A click on the header reports the column (unless LVS_NOSORTHEADER); true
// when the point was on the header.
bool clickHeader(ListView& lv, POINT at) {
  if (at.y >= headerHeight(lv)) return false;
  if (styleOf(lv) & LVS_NOSORTHEADER) return true;
  int x = -lv.scrollX;
  for (int c = 0; c < static_cast<int>(lv.columns.size()); ++c) {
    const int width = std::max(0, lv.columns[c].width);
    if (at.x >= x && at.x < x + width) {
      notifyList(lv, LVN_COLUMNCLICK, -1, c);
      break;
    }
    x += width;
  }
  return true;
}

void pressAt(ListView& lv, LPARAM lParam, bool right, bool twice) {
  const POINT at = pointOf(lParam);
  const bool hadFocus = GetFocus() == lv.self;
  KillTimer(lv.self, kEditTimer);
  lv.clickedLabel = -1;
  if (!hadFocus) SetFocus(lv.self);
  if (!right && clickHeader(lv, at)) return;
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int index = hitTest(lv, hit, false);
  LVHITTESTINFO sub{};
  sub.pt = at;
  hitTest(lv, sub, true);
  hit.iSubItem = sub.iSubItem;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A plain click on the label of the item that already was the focused
  // selection of the focused list edits the label, unless a double click
  // follows within the double-click time.
  constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
  const bool editAfter = !right && !twice && !shift && !ctrl && hadFocus && (styleOf(lv) & LVS_EDITLABELS) &&
                         (hit.flags & LVHT_ONITEMLABEL) && (itemState(lv, index) & kCurrent) == kCurrent;
  if (!right && checkBoxes(lv) && validItem(lv, index) && (hit.flags & LVHT_ONITEMSTATEICON)) toggleCheck(lv, index);
  // A right click keeps a selection it lands in (the context menu acts on it).
  if (!(right && (itemState(lv, index) & LVIS_SELECTED)))
    selectByUser(lv, index, shift && !right, ctrl && !right);
  if (right) {
    notifyActivate(lv, NM_RCLICK, index, hit.iSubItem, at);
    return;
  }
  const HWND hwnd = lv.self;
  notifyActivate(lv, twice ? NM_DBLCLK : NM_CLICK, index, hit.iSubItem, at);
  ListView* still = stateOfList(hwnd);  // the parent may have destroyed the list
  if (!still) return;
  if (twice && validItem(*still, index)) notifyActivate(*still, LVN_ITEMACTIVATE, index, hit.iSubItem, at);
  if (editAfter && (still = stateOfList(hwnd)) && validItem(*still, index)) {
    still->clickedLabel = index;
    SetTimer(hwnd, kEditTimer, GetDoubleClickTime(), nullptr);
  }
}

void keyDown(ListView& lv, WPARAM key, LPARAM lParam) {
  NMLVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  down.flags = static_cast<UINT>(lParam);
  notify(lv.self, LVN_KEYDOWN, &down.hdr);
  const int focused = focusedItem(lv), last = countOf(lv) - 1, page = rowsPerPage(lv);
  int next = -2;
  switch (key) {
    case VK_UP: next = focused < 0 ? 0 : focused - 1; break;
    case VK_DOWN: next = focused < 0 ? 0 : focused + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = last; break;
    case VK_PRIOR: next = focused < 0 ? 0 : focused - std::max(1, page - 1); break;
    case VK_NEXT: next = focused < 0 ? 0 : focused + std::max(1, page - 1); break;
    case VK_SPACE:
      if (checkBoxes(lv)) toggleCheck(lv, focused);
      if (validItem(lv, focused)) selectByUser(lv, focused, false, GetKeyState(VK_CONTROL) < 0);
      return;
    default: return;
  }
  if (last < 0) return;
  next = std::clamp(next, 0, last);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (ctrl && !shift && !singleSelection(lv)) {
    // Ctrl with a moving key moves the focus only.
    setState(lv, next, LVIS_FOCUSED, LVIS_FOCUSED);
    ensureVisible(lv, next, false);
    return;
  }
  selectByUser(lv, next, shift, false);
}

void scroll(ListView& lv, bool vertical, int code) {
  if (!vertical) {
    int total = 0;
    for (int width : columnWidths(lv)) total += width;
    const int page = clientOf(lv).right;
    int x = lv.scrollX;
    switch (code) {
      case SB_LINELEFT: x -= 8; break;
      case SB_LINERIGHT: x += 8; break;
      case SB_PAGELEFT: x -= page; break;
      case SB_PAGERIGHT: x += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: x = win32::trackPosition(lv.self, SB_HORZ); break;
      default: return;
    }
    x = std::clamp(x, 0, std::max(0, total - page));
    if (x == lv.scrollX) return;
    lv.scrollX = x;
    invalidateAll(lv);
    updateScrollBars(lv);
    return;
  }
  const int page = rowsPerPage(lv);
  int top = lv.top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = countOf(lv); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = win32::trackPosition(lv.self, SB_VERT); break;
    default: return;
  }
  setTop(lv, top);
}

}  // namespace

void setTop(ListView& lv, int top) {
  top = std::clamp(top, 0, std::max(0, countOf(lv) - rowsPerPage(lv)));
  if (top == lv.top) return;
  lv.top = top;
  invalidateAll(lv);
  updateScrollBars(lv);
}

bool ensureVisible(ListView& lv, int index, bool partialOk) {
  if (!validItem(lv, index)) return false;
  const int page = rowsPerPage(lv);
  if (index < lv.top) setTop(lv, index);
  else if (index >= lv.top + page) {
    const bool partlyShown = index == lv.top + page && partialOk &&
                             rowRect(lv, index).top < clientOf(lv).bottom;
    if (!partlyShown) setTop(lv, index - page + 1);
  }
  return true;
}

LRESULT onButtonDown(ListView& lv, UINT msg, WPARAM, LPARAM lParam) {
  pressAt(lv, lParam, msg == WM_RBUTTONDOWN, msg == WM_LBUTTONDBLCLK);
  return 0;
}

LRESULT onKeyDown(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  keyDown(lv, wParam, lParam);
  return 0;
}

LRESULT onScroll(ListView& lv, UINT msg, WPARAM wParam, LPARAM) {
  scroll(lv, msg == WM_VSCROLL, LOWORD(wParam));
  return 0;
}

// Three rows a notch (120).
LRESULT onMouseWheel(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  setTop(lv, lv.top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
  return 0;
}

LRESULT onHitTest(ListView& lv, UINT msg, WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
  return info ? hitTest(lv, *info, msg == LVM_SUBITEMHITTEST) : -1;
}

LRESULT onEnsureVisible(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return ensureVisible(lv, static_cast<int>(wParam), lParam != 0);
}

// LVM_SCROLL: dx in pixels; dy in pixels, taken in whole rows of the report view.
LRESULT onScrollBy(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  setTop(lv, lv.top + static_cast<int>(lParam) / rowHeight(lv));
  int total = 0;
  for (int width : columnWidths(lv)) total += width;
  const int x = std::clamp(lv.scrollX + static_cast<int>(wParam), 0, std::max(0, total - static_cast<int>(clientOf(lv).right)));
  if (x != lv.scrollX) lv.scrollX = x, updateScrollBars(lv), invalidateAll(lv);
  return TRUE;
}

LRESULT onGetTopIndex(ListView& lv, UINT, WPARAM, LPARAM) { return lv.top; }

// The icon views answer every item; the others the rows a page shows.
LRESULT onGetCountPerPage(ListView& lv, UINT, WPARAM, LPARAM) {
  const DWORD view = styleOf(lv) & LVS_TYPEMASK;
  return view == LVS_ICON || view == LVS_SMALLICON ? countOf(lv) : rowsPerPage(lv);
}

}  // namespace win32::comctl::listview
