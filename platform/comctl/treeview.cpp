// The "SysTreeView32" control: items under items, inserted first, last,
// after a sibling or sorted; expanded and collapsed by the program, the
// mouse and the keys; one selected item (the caret). Changes of selection
// and expansion are offered to the parent first (TVN_SELCHANGING,
// TVN_ITEMEXPANDING; a non-zero answer refuses them) and reported after.
// A program's TVM_EXPAND notifies only until the item has been expanded
// once (TVIS_EXPANDEDONCE); the user's expansions always notify. Clicks
// report NM_CLICK, NM_DBLCLK (which toggles the item unless answered) and
// NM_RCLICK once the right button is up again (unanswered, it becomes
// WM_CONTEXTMENU; a right click leaves the selection alone); a right drag
// from an item reports TVN_BEGINRDRAG. The parent may delete items while it is
// told anything: every step finds its items again by handle. Geometry and
// painting live in treeview_paint.cpp, which also tells a custom-drawing
// parent (NM_CUSTOMDRAW). Labels are edited in place when the program asks
// (TVM_EDITLABEL). Not offered: editing started by clicks, drag images,
// incremental search, insert marks.
#include "treeview.h"
#include <internal/user/scrolltrack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win32::comctl::treeview {

bool deleteItem(TreeView& tv, HTREEITEM handle);

namespace {

void invalidateAll(TreeView& tv) {
  if (tv.redraw) InvalidateRect(tv.self, nullptr, TRUE);
}

// Copies `text` into a caller's buffer of `size` characters, cut to fit.
void copyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || buffer == LPSTR_TEXTCALLBACKA || size <= 0) return;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::vector<Item*>& siblingsOf(TreeView& tv, Item* parent) { return parent ? parent->children : tv.roots; }

TVITEMA describe(const Item* item) {
  TVITEMA d{};
  if (!item) return d;
  d.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  d.hItem = item->handle;
  d.state = item->state;
  d.stateMask = 0xFFFF;
  d.lParam = item->param;
  d.iImage = item->image;
  d.iSelectedImage = item->selectedImage;
  return d;
}

// `oldMask` narrows what itemOld says (TVN_DELETEITEM tells the handle and
// the data only).
LRESULT notifyTree(TreeView& tv, UINT code, UINT action, const Item* oldItem, const Item* newItem,
                   POINT at = POINT{0, 0}, UINT oldMask = ~0u) {
  NMTREEVIEWA info{};
  info.action = action;
  info.itemOld = describe(oldItem);
  info.itemOld.mask &= oldMask;
  info.itemNew = describe(newItem);
  info.ptDrag = at;
  return notify(tv.self, code, &info.hdr);
}

LRESULT notifyPlain(TreeView& tv, UINT code) {
  NMHDR header{};
  return notify(tv.self, code, &header);
}

void clampTop(TreeView& tv) {
  const int rows = static_cast<int>(visibleRows(tv).size());
  tv.top = std::clamp(tv.top, 0, std::max(0, rows - rowsPerPage(tv)));
}

void setTop(TreeView& tv, int top) {
  const int old = tv.top;
  tv.top = top;
  clampTop(tv);
  if (tv.top == old) return;
  invalidateAll(tv);
  updateScrollBars(tv);
}

void layoutChanged(TreeView& tv) {
  clampTop(tv);
  updateScrollBars(tv);
  invalidateAll(tv);
}

bool isAncestor(const Item* ancestor, const Item* item) {
  for (const Item* at = item ? item->parent : nullptr; at; at = at->parent)
    if (at == ancestor) return true;
  return false;
}

bool selectItem(TreeView& tv, HTREEITEM handle, UINT action);

// Expands, collapses or toggles one item. `byUser` expansions always
// notify; the program's only until the item was first expanded. FALSE
// when nothing changed (no children, already so, or refused).
bool expand(TreeView& tv, HTREEITEM handle, UINT code, bool byUser) {
  Item* item = find(tv, handle);
  if (!item) return false;
  UINT what = code & 3;
  const bool expanded = item->state & TVIS_EXPANDED;
  if (what == TVE_TOGGLE) what = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (what == 0) return false;
  const bool reset = what == TVE_COLLAPSE && (code & TVE_COLLAPSERESET);
  if (!hasChildren(tv, *item) && !reset) return false;
  if ((what == TVE_EXPAND) == expanded && !reset) return false;
  const bool tell = byUser || !(item->state & TVIS_EXPANDEDONCE);
  if (tell && notifyTree(tv, TVN_ITEMEXPANDINGA, what, nullptr, item)) return false;
  item = find(tv, handle);  // the parent may have deleted it meanwhile
  if (!item) return false;
  if (what == TVE_EXPAND) {
    item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    item->state &= ~TVIS_EXPANDED;
    if (reset) item->state &= ~TVIS_EXPANDEDONCE;
    // The caret may not stay hidden: it moves to the collapsed item.
    if (isAncestor(item, tv.selected)) selectItem(tv, handle, TVC_UNKNOWN);
    item = find(tv, handle);
    if (!item) return true;
  }
  layoutChanged(tv);
  if (tell) notifyTree(tv, TVN_ITEMEXPANDEDA, what, nullptr, item);
  if (reset && (item = find(tv, handle))) {
    while (item && !item->children.empty()) {
      deleteItem(tv, item->children.back()->handle);
      item = find(tv, handle);
    }
  }
  return true;
}

// Expands every ancestor so that the item is on a row, then scrolls it into
// the page; false for an unknown handle.
bool ensureVisible(TreeView& tv, HTREEITEM handle) {
  Item* item = find(tv, handle);
  if (!item) return false;
  std::vector<HTREEITEM> ancestors;
  for (Item* at = item->parent; at; at = at->parent) ancestors.push_back(at->handle);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    Item* ancestor = find(tv, *it);
    if (ancestor && !(ancestor->state & TVIS_EXPANDED)) expand(tv, *it, TVE_EXPAND, false);
  }
  item = find(tv, handle);
  if (!item) return false;
  const int row = rowOf(tv, item);
  if (row < 0) return false;
  const int page = rowsPerPage(tv);
  if (row < tv.top) setTop(tv, row);
  else if (row >= tv.top + page) setTop(tv, row - page + 1);
  return true;
}

bool selectItem(TreeView& tv, HTREEITEM handle, UINT action) {
  Item* next = handle ? find(tv, handle) : nullptr;
  if (handle && !next) return false;
  if (next == tv.selected) {
    if (next) ensureVisible(tv, handle);
    return true;
  }
  const HTREEITEM oldHandle = tv.selected ? tv.selected->handle : nullptr;
  if (notifyTree(tv, TVN_SELCHANGINGA, action, tv.selected, next)) return false;
  next = handle ? find(tv, handle) : nullptr;
  if (handle && !next) return false;
  Item* old = oldHandle ? find(tv, oldHandle) : nullptr;
  if (old) old->state &= ~TVIS_SELECTED;
  if (next) next->state |= TVIS_SELECTED;
  tv.selected = next;
  if (next) ensureVisible(tv, handle);
  invalidateAll(tv);
  old = oldHandle ? find(tv, oldHandle) : nullptr;
  next = handle ? find(tv, handle) : nullptr;
  notifyTree(tv, TVN_SELCHANGEDA, action, old, next);
  return true;
}

// --- items ---

void storeItem(Item& item, const TVITEMA& from) {
  if (from.mask & TVIF_TEXT) {
    item.textCallback = from.pszText == LPSTR_TEXTCALLBACKA;
    item.text = from.pszText && !item.textCallback ? from.pszText : "";
  }
  if (from.mask & TVIF_IMAGE) item.image = from.iImage;
  if (from.mask & TVIF_SELECTEDIMAGE) item.selectedImage = from.iSelectedImage;
  if (from.mask & TVIF_PARAM) item.param = from.lParam;
  if (from.mask & TVIF_CHILDREN) item.childrenFlag = from.cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK
                                                                                         : (from.cChildren ? 1 : 0);
  // The caret is the selection's owner: its bit follows TVM_SELECTITEM only.
  if (from.mask & TVIF_STATE) {
    const UINT mask = from.stateMask & ~TVIS_SELECTED;
    item.state = (item.state & ~mask) | (from.state & mask);
  }
}

// Where a new item goes among its siblings; -1 when hInsertAfter names an
// item that is not one of them.
int insertionPoint(TreeView& tv, const std::vector<Item*>& siblings, HTREEITEM after, const Item& item) {
  const int count = static_cast<int>(siblings.size());
  if (after == TVI_FIRST) return 0;
  if (after == TVI_LAST || after == nullptr || after == TVI_ROOT) return count;
  if (after == TVI_SORT) {
    if (item.textCallback) return count;
    for (int i = 0; i < count; ++i)
      if (lstrcmpiA(item.text.c_str(), textOf(tv, *siblings[i]).c_str()) < 0) return i;
    return count;
  }
  for (int i = 0; i < count; ++i)
    if (siblings[i]->handle == after) return i + 1;
  return -1;
}

HTREEITEM insertItem(TreeView& tv, const TVINSERTSTRUCTA* from) {
  if (!from) return nullptr;
  Item* parent = nullptr;
  if (from->hParent && from->hParent != TVI_ROOT) {
    parent = find(tv, from->hParent);
    if (!parent) return nullptr;
  }
  auto made = std::make_unique<Item>();
  storeItem(*made, from->item);
  std::vector<Item*>& siblings = siblingsOf(tv, parent);
  const int at = insertionPoint(tv, siblings, from->hInsertAfter, *made);
  if (at < 0) return nullptr;
  made->handle = reinterpret_cast<HTREEITEM>(tv.nextHandle++);
  made->parent = parent;
  // Check boxes start unchecked (state image 1).
  if ((styleOf(tv) & TVS_CHECKBOXES) && !(made->state & TVIS_STATEIMAGEMASK)) made->state |= INDEXTOSTATEIMAGEMASK(1);
  Item* item = made.get();
  tv.items.emplace(item->handle, std::move(made));
  siblings.insert(siblings.begin() + at, item);
  // Rows after the new one move down unless it is hidden in a collapsed parent.
  if (rowOf(tv, item) >= 0 || (parent && rowOf(tv, parent) >= 0)) layoutChanged(tv);
  return item->handle;
}

}  // namespace

// Deletes an item with everything under it, each told to the parent
// (children first); the caret inside moves to the next sibling, else the
// previous, else the parent.
bool deleteItem(TreeView& tv, HTREEITEM handle) {
  Item* item = find(tv, handle);
  if (!item) return false;
  HTREEITEM caretAfter = nullptr;
  const bool caretInside = tv.selected && (tv.selected == item || isAncestor(item, tv.selected));
  if (caretInside) {
    std::vector<Item*>& siblings = siblingsOf(tv, item->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), item) - siblings.begin();
    if (at + 1 < static_cast<long>(siblings.size())) caretAfter = siblings[at + 1]->handle;
    else if (at > 0) caretAfter = siblings[at - 1]->handle;
    else if (item->parent) caretAfter = item->parent->handle;
    tv.selected->state &= ~TVIS_SELECTED;
    tv.selected = nullptr;
  }
  while ((item = find(tv, handle)) && !item->children.empty()) deleteItem(tv, item->children.back()->handle);
  if (!item) return true;
  notifyTree(tv, TVN_DELETEITEMA, 0, item, nullptr, POINT{0, 0}, TVIF_HANDLE | TVIF_PARAM);
  item = find(tv, handle);
  if (!item) return true;
  std::vector<Item*>& siblings = siblingsOf(tv, item->parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  if (tv.selected == item) tv.selected = nullptr;
  if (tv.dropTarget == item) tv.dropTarget = nullptr;
  tv.items.erase(handle);
  layoutChanged(tv);
  if (caretAfter) selectItem(tv, caretAfter, TVC_UNKNOWN);
  return true;
}

namespace {

bool deleteAll(TreeView& tv) {
  if (tv.selected) tv.selected->state &= ~TVIS_SELECTED;
  tv.selected = nullptr;
  while (!tv.roots.empty()) deleteItem(tv, tv.roots.back()->handle);
  tv.top = 0;
  tv.scrollX = 0;
  layoutChanged(tv);
  return true;
}

LRESULT getItem(TreeView& tv, TVITEMA* into) {
  if (!into) return FALSE;
  const Item* item = find(tv, into->hItem);
  if (!item) return FALSE;
  if (into->mask & TVIF_TEXT) copyText(textOf(tv, *item), into->pszText, into->cchTextMax);
  if (!(item = find(tv, into->hItem))) return FALSE;
  if (into->mask & TVIF_IMAGE) into->iImage = item->image;
  if (into->mask & TVIF_SELECTEDIMAGE) into->iSelectedImage = item->selectedImage;
  if (into->mask & TVIF_PARAM) into->lParam = item->param;
  if (into->mask & TVIF_STATE) into->state = item->state & into->stateMask;
  if (into->mask & TVIF_CHILDREN) {
    into->cChildren = item->childrenFlag == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK
                      : item->childrenFlag == kChildrenByItems ? (item->children.empty() ? 0 : 1)
                                                               : item->childrenFlag;
  }
  return TRUE;
}

LRESULT setItem(TreeView& tv, const TVITEMA* from) {
  if (!from) return FALSE;
  Item* item = find(tv, from->hItem);
  if (!item) return FALSE;
  const bool wasExpanded = item->state & TVIS_EXPANDED;
  storeItem(*item, *from);
  if (wasExpanded != bool(item->state & TVIS_EXPANDED)) layoutChanged(tv);
  else invalidateAll(tv);
  return TRUE;
}

void sortChildren(TreeView& tv, Item* parent, bool recurse, const TVSORTCB* by) {
  std::vector<Item*>& children = siblingsOf(tv, parent);
  if (by) {
    std::stable_sort(children.begin(), children.end(), [&](const Item* a, const Item* b) {
      return by->lpfnCompare(a->param, b->param, by->lParam) < 0;
    });
  } else {
    std::vector<std::pair<std::string, Item*>> keyed;
    for (Item* child : children) keyed.emplace_back(textOf(tv, *child), child);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i) children[i] = keyed[i].second;
  }
  if (recurse)
    for (Item* child : std::vector<Item*>(children)) sortChildren(tv, child, true, by);
}

// TVM_SORTCHILDREN sorts the labels of the children, with fRecurse every
// level below too; TVM_SORTCHILDRENCB's wParam is reserved: it sorts the
// children alone, by the program's comparison of their data.
LRESULT sortChildrenOf(TreeView& tv, HTREEITEM handle, bool recurse, const TVSORTCB* by) {
  if (by && !by->lpfnCompare) return FALSE;
  if (by) recurse = false;
  Item* parent = nullptr;
  if (handle && handle != TVI_ROOT && !(parent = find(tv, handle))) return FALSE;
  if (siblingsOf(tv, parent).empty()) return FALSE;  // nothing to sort, as in an empty tree
  sortChildren(tv, parent, recurse, by);
  invalidateAll(tv);
  return TRUE;
}

HTREEITEM nextItem(const TreeView& tv, HTREEITEM from, UINT code) {
  const Item* item = find(tv, from);
  auto handleOf = [](const Item* i) { return i ? i->handle : nullptr; };
  switch (code) {
    case TVGN_ROOT: return tv.roots.empty() ? nullptr : tv.roots.front()->handle;
    case TVGN_CARET: return handleOf(tv.selected);
    case TVGN_DROPHILITE: return handleOf(tv.dropTarget);
    case TVGN_FIRSTVISIBLE: {
      const std::vector<Item*> rows = visibleRows(tv);
      return tv.top < static_cast<int>(rows.size()) ? rows[tv.top]->handle : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const std::vector<Item*> rows = visibleRows(tv);
      return rows.empty() ? nullptr : rows.back()->handle;
    }
    case TVGN_CHILD:
      if (!from || from == TVI_ROOT) return tv.roots.empty() ? nullptr : tv.roots.front()->handle;
      return item && !item->children.empty() ? item->children.front()->handle : nullptr;
    case TVGN_PARENT: return item ? handleOf(item->parent) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      if (!item) return nullptr;
      const std::vector<Item*>& siblings = item->parent ? item->parent->children : tv.roots;
      const auto at = std::find(siblings.begin(), siblings.end(), item) - siblings.begin();
      const auto to = code == TVGN_NEXT ? at + 1 : at - 1;
      return to >= 0 && to < static_cast<long>(siblings.size()) ? siblings[to]->handle : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const int row = rowOf(tv, item);
      if (row < 0) return nullptr;
      const std::vector<Item*> rows = visibleRows(tv);
      const int to = code == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
      return to >= 0 && to < static_cast<int>(rows.size()) ? rows[to]->handle : nullptr;
    }
    default: return nullptr;
  }
}

// The item under a client point and where on it; as TVM_HITTEST answers.
HTREEITEM hitTest(const TreeView& tv, TVHITTESTINFO& info) {
  info.hItem = nullptr;
  const RECT client = clientOf(tv);
  info.flags = 0;
  if (info.pt.y < 0) info.flags |= TVHT_ABOVE;
  if (info.pt.y >= client.bottom) info.flags |= TVHT_BELOW;
  if (info.pt.x < 0) info.flags |= TVHT_TOLEFT;
  if (info.pt.x >= client.right) info.flags |= TVHT_TORIGHT;
  if (info.flags) return nullptr;
  const std::vector<Item*> rows = visibleRows(tv);
  const int row = tv.top + info.pt.y / rowHeight(tv);
  if (row >= static_cast<int>(rows.size())) {
    info.flags = TVHT_NOWHERE;
    return nullptr;
  }
  const Item& item = *rows[row];
  const RowParts parts = partsOf(tv, item, row);
  const int x = info.pt.x;
  if (x < parts.button.left) info.flags = TVHT_ONITEMINDENT;
  else if (x < parts.button.right) info.flags = TVHT_ONITEMBUTTON;
  else if (x < parts.state.right && parts.state.right > parts.state.left) info.flags = TVHT_ONITEMSTATEICON;
  else if (x < parts.icon.right && parts.icon.right > parts.icon.left) info.flags = TVHT_ONITEMICON;
  else if (x < parts.label.right) info.flags = TVHT_ONITEMLABEL;
  else info.flags = TVHT_ONITEMRIGHT;
  // The slot before the item is a button only where one is drawn.
  const bool buttons = (styleOf(tv) & TVS_HASBUTTONS) && hasChildren(tv, item) &&
                       (item.parent || (styleOf(tv) & TVS_LINESATROOT));
  if (info.flags == TVHT_ONITEMBUTTON && !buttons) info.flags = TVHT_ONITEMINDENT;
  info.hItem = item.handle;
  return item.handle;
}

POINT pointOf(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }

bool onItem(const TreeView& tv, const TVHITTESTINFO& hit) {
  if (!hit.hItem) return false;
  if (hit.flags & TVHT_ONITEM) return true;
  return (styleOf(tv) & TVS_FULLROWSELECT) && (hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT));
}

// Moves an item's state image on to the next one of the state list,
// after the last back to the first (1), as a check box click does.
void nextCheckState(TreeView& tv, Item& item) {
  const int count = ImageList_GetImageCount(tv.images[TVSIL_STATE]);
  const UINT index = (item.state & TVIS_STATEIMAGEMASK) >> 12;
  const UINT next = count > 1 && static_cast<int>(index) + 1 < count ? index + 1 : 1;
  item.state = (item.state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
  invalidateAll(tv);
}

void onButtonDown(TreeView& tv, LPARAM lParam, bool twice) {
  if (GetFocus() != tv.self) SetFocus(tv.self);
  TVHITTESTINFO hit{};
  hit.pt = pointOf(lParam);
  hitTest(tv, hit);
  if (hit.hItem && (hit.flags & TVHT_ONITEMBUTTON)) {
    expand(tv, hit.hItem, TVE_TOGGLE, true);
    return;
  }
  // A click on a check box toggles it once the parent has been told of the
  // click (NM_CLICK still sees the old state) and did not take it.
  if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON) && (styleOf(tv) & TVS_CHECKBOXES)) {
    if (notifyPlain(tv, twice ? NM_DBLCLK : NM_CLICK)) return;
    if (Item* item = find(tv, hit.hItem)) nextCheckState(tv, *item);
    return;
  }
  if (onItem(tv, hit)) selectItem(tv, hit.hItem, TVC_BYMOUSE);
  if (!twice) {
    notifyPlain(tv, NM_CLICK);
    return;
  }
  if (notifyPlain(tv, NM_DBLCLK)) return;
  if (onItem(tv, hit)) expand(tv, hit.hItem, TVE_TOGGLE, true);
}

enum class RightPress { click, drag, cancelled };

// Holds the capture until the right button comes up (a click when inside
// the tree) or the mouse moves a drag distance away from `from`. Escape,
// another button or losing the capture cancel. Other messages meanwhile are
// dispatched as usual; `up` is where the button came up.
RightPress trackRightButton(HWND hwnd, POINT from, POINT& up) {
  SetCapture(hwnd);
  const int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
  up = from;
  for (;;) {
    if (GetCapture() != hwnd) return RightPress::cancelled;
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // The button's release may have been taken by someone else already.
      if (GetAsyncKeyState(VK_RBUTTON) >= 0) return RightPress::click;
      WaitMessage();
      continue;
    }
    const POINT at = pointOf(m.lParam);
    switch (m.message) {
      case WM_QUIT:
        PostQuitMessage(static_cast<int>(m.wParam));
        return RightPress::cancelled;
      case WM_RBUTTONUP: {
        up = at;
        RECT client{};
        GetClientRect(hwnd, &client);
        return m.hwnd == hwnd && PtInRect(&client, at) ? RightPress::click : RightPress::cancelled;
      }
      case WM_MOUSEMOVE:
        if (m.hwnd == hwnd && (std::abs(at.x - from.x) > dx || std::abs(at.y - from.y) > dy)) return RightPress::drag;
        continue;
      case WM_LBUTTONDOWN:
      case WM_MBUTTONDOWN: return RightPress::cancelled;
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) return RightPress::cancelled;
        continue;
      default:
        if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
            (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
          continue;  // input belongs to the press until it ends
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
  }
}

// A right press takes the focus and the capture. When the button comes up
// inside the tree, NM_RCLICK is reported and, unanswered, the context menu
// asked for at that point; a drag from an item reports TVN_BEGINRDRAG
// instead (unless TVS_DISABLEDRAGDROP). The selection stays as it was.
void onRightButtonDown(TreeView& tv, LPARAM lParam) {
  const HWND hwnd = tv.self;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  TVHITTESTINFO hit{};
  hit.pt = pointOf(lParam);
  hitTest(tv, hit);
  const bool onAnItem = onItem(tv, hit);
  POINT up{};
  const RightPress end = trackRightButton(hwnd, hit.pt, up);
  if (GetCapture() == hwnd) ReleaseCapture();
  TreeView* tree = stateOfTree(hwnd);  // anything may have happened meanwhile
  if (!tree || end == RightPress::cancelled) return;
  if (end == RightPress::drag) {
    Item* item = onAnItem ? find(*tree, hit.hItem) : nullptr;
    if (item && !(styleOf(*tree) & TVS_DISABLEDRAGDROP)) notifyTree(*tree, TVN_BEGINRDRAGA, 0, nullptr, item, hit.pt);
    return;
  }
  if (notifyPlain(*tree, NM_RCLICK) || !IsWindow(hwnd)) return;
  ClientToScreen(hwnd, &up);
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(up.x, up.y));
}

void onKeyDown(TreeView& tv, WPARAM key, LPARAM lParam) {
  NMTVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  down.flags = static_cast<UINT>(lParam);
  notify(tv.self, TVN_KEYDOWN, &down.hdr);
  const std::vector<Item*> rows = visibleRows(tv);
  if (rows.empty()) return;
  const int current = rowOf(tv, tv.selected);
  const int last = static_cast<int>(rows.size()) - 1;
  const int page = rowsPerPage(tv);
  int next = -1;
  Item* item = tv.selected;
  switch (key) {
    case VK_UP: next = current < 0 ? 0 : std::max(0, current - 1); break;
    case VK_DOWN: next = current < 0 ? 0 : std::min(last, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = last; break;
    case VK_PRIOR: next = current < 0 ? 0 : std::max(0, current - std::max(1, page - 1)); break;
    case VK_NEXT: next = current < 0 ? 0 : std::min(last, current + std::max(1, page - 1)); break;
    case VK_LEFT:
      if (!item) return;
      if ((item->state & TVIS_EXPANDED) && hasChildren(tv, *item)) expand(tv, item->handle, TVE_COLLAPSE, true);
      else if (item->parent) selectItem(tv, item->parent->handle, TVC_BYKEYBOARD);
      return;
    case VK_RIGHT:
      if (!item || !hasChildren(tv, *item)) return;
      if (!(item->state & TVIS_EXPANDED)) expand(tv, item->handle, TVE_EXPAND, true);
      else if (!item->children.empty()) selectItem(tv, item->children.front()->handle, TVC_BYKEYBOARD);
      return;
    case VK_ADD:
      if (item) expand(tv, item->handle, TVE_EXPAND, true);
      return;
    case VK_SPACE:
      if (item && (styleOf(tv) & TVS_CHECKBOXES)) nextCheckState(tv, *item);
      return;
    case VK_SUBTRACT:
      if (item) expand(tv, item->handle, TVE_COLLAPSE, true);
      return;
    case VK_RETURN: notifyPlain(tv, NM_RETURN); return;
    default: return;
  }
  selectItem(tv, rows[next]->handle, TVC_BYKEYBOARD);
}

int widestRow(const TreeView& tv) {
  int widest = 0;
  const std::vector<Item*> rows = visibleRows(tv);
  for (size_t i = 0; i < rows.size(); ++i) widest = std::max(widest, int(partsOf(tv, *rows[i], int(i)).label.right));
  return widest + tv.scrollX;
}

void onScroll(TreeView& tv, bool vertical, int code) {
  const int page = vertical ? rowsPerPage(tv) : static_cast<int>(clientOf(tv).right);
  const int line = vertical ? 1 : 8;
  int at = vertical ? tv.top : tv.scrollX;
  switch (code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = 1 << 30; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = win32::trackPosition(tv.self, vertical ? SB_VERT : SB_HORZ); break;
    default: return;
  }
  if (vertical) {
    setTop(tv, at);
    return;
  }
  at = std::clamp(at, 0, std::max(0, widestRow(tv) - page));
  if (at == tv.scrollX) return;
  tv.scrollX = at;
  invalidateAll(tv);
  updateScrollBars(tv);
}

LRESULT itemRect(TreeView& tv, bool labelOnly, RECT* rect) {
  if (!rect) return FALSE;
  HTREEITEM handle;
  std::memcpy(&handle, rect, sizeof handle);
  const Item* item = find(tv, handle);
  const int row = rowOf(tv, item);
  if (row < 0) return FALSE;
  const RowParts parts = partsOf(tv, *item, row);
  *rect = labelOnly ? parts.label : parts.row;
  return TRUE;
}

LRESULT setItemHeight(TreeView& tv, int height) {
  const int old = rowHeight(tv);
  if (height == -1) tv.itemHeight = 0;
  else if (height >= 1) tv.itemHeight = (styleOf(tv) & TVS_NONEVENHEIGHT) ? height : std::max(2, height & ~1);
  else return old;
  layoutChanged(tv);
  return old;
}

// The end of a label's editing: the parent hears the text (null when
// cancelled) and a TRUE answer makes it the label.
void endOfEditing(HWND hwnd, const char* text) {
  TreeView* tv = stateOfTree(hwnd);
  if (!tv) return;
  const HTREEITEM handle = tv->editItem;
  tv->edit = nullptr;
  tv->editItem = nullptr;
  Item* item = find(*tv, handle);
  if (!item) return;
  NMTVDISPINFOA info{};
  info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
  info.item.hItem = handle;
  info.item.lParam = item->param;
  info.item.pszText = const_cast<char*>(text);
  info.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) + 1 : 0;
  const LRESULT keep = notify(hwnd, TVN_ENDLABELEDITA, &info.hdr);
  tv = stateOfTree(hwnd);
  if (!tv || !text || !keep) return;
  item = find(*tv, handle);
  if (!item || item->textCallback) return;
  item->text = text;
  layoutChanged(*tv);
}

// TVM_EDITLABEL (TVS_EDITLABELS trees only): any editing in progress ends
// first (kept). The parent may refuse (a TRUE answer to
// TVN_BEGINLABELEDIT); otherwise the item becomes the caret, is scrolled
// into view and an edit over its label takes the focus.
HWND editLabel(TreeView& tv, HTREEITEM handle) {
  const HWND hwnd = tv.self;
  endLabelEdit(tv.edit, false);
  TreeView* tree = stateOfTree(hwnd);
  Item* item = tree ? find(*tree, handle) : nullptr;
  if (!item || !(styleOf(*tree) & TVS_EDITLABELS)) return nullptr;
  const std::string text = textOf(*tree, *item);
  NMTVDISPINFOA info{};
  info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  info.item.hItem = handle;
  info.item.state = item->state;
  info.item.lParam = item->param;
  info.item.pszText = const_cast<char*>(text.c_str());
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  if (notify(hwnd, TVN_BEGINLABELEDITA, &info.hdr)) return nullptr;
  tree = stateOfTree(hwnd);
  if (!tree || !find(*tree, handle)) return nullptr;
  selectItem(*tree, handle, TVC_UNKNOWN);
  tree = stateOfTree(hwnd);
  item = tree ? find(*tree, handle) : nullptr;
  if (!item || !ensureVisible(*tree, handle)) return nullptr;
  const int row = rowOf(*tree, item);
  if (row < 0) return nullptr;
  tree->editItem = handle;
  tree->edit = beginLabelEdit(hwnd, partsOf(*tree, *item, row).label, text, fontOf(*tree),
                              [hwnd](const char* edited) { endOfEditing(hwnd, edited); });
  if (!tree->edit) tree->editItem = nullptr;
  return tree->edit;
}

LRESULT CALLBACK treeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attachState<TreeView>(hwnd)->self = hwnd;
  TreeView* tv = stateOfTree(hwnd);
  if (!tv) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if (styleOf(*tv) & TVS_CHECKBOXES) tv->images[TVSIL_STATE] = tv->checkBoxes = makeCheckBoxImages(hwnd, true);
      if (!(styleOf(*tv) & TVS_NOTOOLTIPS)) {
        tv->tooltips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                       nullptr, nullptr);
        tv->ownsTooltips = tv->tooltips != nullptr;
      }
      return 0;
    case WM_DESTROY:
      if (tv->ownsTooltips && IsWindow(tv->tooltips)) DestroyWindow(tv->tooltips);
      tv->tooltips = nullptr;
      deleteAll(*tv);
      return 0;
    case WM_NCDESTROY:
      // The tree destroys only the check boxes it made: other lists are the program's.
      if (tv->checkBoxes) ImageList_Destroy(tv->checkBoxes);
      detachState<TreeView>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(*tv); return 0;
    case WM_PRINTCLIENT: paint(*tv, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: layoutChanged(*tv); return 0;
    case WM_SETFONT:
      tv->font = reinterpret_cast<HFONT>(wParam);
      layoutChanged(*tv);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tv->font);
    case WM_SETREDRAW:
      tv->redraw = wParam != 0;
      if (tv->redraw) layoutChanged(*tv);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      notifyPlain(*tv, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: onButtonDown(*tv, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: onButtonDown(*tv, lParam, true); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: onRightButtonDown(*tv, lParam); return 0;
    case WM_RBUTTONUP: return 0;  // the press waited for it and did what it asks
    case WM_KEYDOWN: onKeyDown(*tv, wParam, lParam); return 0;
    case WM_VSCROLL: onScroll(*tv, true, LOWORD(wParam)); return 0;
    case WM_HSCROLL: onScroll(*tv, false, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:  // three rows a notch (120)
      setTop(*tv, tv->top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
      return 0;

    case TVM_INSERTITEMA:
      return reinterpret_cast<LRESULT>(insertItem(*tv, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
      const auto handle = reinterpret_cast<HTREEITEM>(lParam);
      return handle == TVI_ROOT || !handle ? deleteAll(*tv) : deleteItem(*tv, handle);
    }
    case TVM_EXPAND: return expand(*tv, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false);
    case TVM_GETITEMRECT: return itemRect(*tv, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT: return static_cast<LRESULT>(tv->items.size());
    case TVM_GETINDENT: return tv->indent;
    case TVM_SETINDENT:
      tv->indent = std::max(0, static_cast<int>(wParam));
      layoutChanged(*tv);
      return TRUE;
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL || wParam == TVSIL_STATE ? reinterpret_cast<LRESULT>(tv->images[wParam]) : 0;
    case TVM_SETIMAGELIST: {
      if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
      HIMAGELIST old = tv->images[wParam];
      tv->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      layoutChanged(*tv);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(nextItem(*tv, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: {
      const auto handle = reinterpret_cast<HTREEITEM>(lParam);
      switch (wParam & 0xFF) {
        case TVGN_CARET: return selectItem(*tv, handle, TVC_UNKNOWN);
        case TVGN_DROPHILITE: {
          Item* item = handle ? find(*tv, handle) : nullptr;
          if (handle && !item) return FALSE;
          if (tv->dropTarget) tv->dropTarget->state &= ~TVIS_DROPHILITED;
          tv->dropTarget = item;
          if (item) item->state |= TVIS_DROPHILITED;
          invalidateAll(*tv);
          return TRUE;
        }
        case TVGN_FIRSTVISIBLE: {
          if (!ensureVisible(*tv, handle)) return FALSE;
          setTop(*tv, rowOf(*tv, find(*tv, handle)));
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETITEMA: return getItem(*tv, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA: return setItem(*tv, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETVISIBLECOUNT: return rowsPerPage(*tv);
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      return info ? reinterpret_cast<LRESULT>(hitTest(*tv, *info)) : 0;
    }
    case TVM_SORTCHILDREN: return sortChildrenOf(*tv, reinterpret_cast<HTREEITEM>(lParam), wParam != 0, nullptr);
    case TVM_SORTCHILDRENCB: {
      const auto* by = reinterpret_cast<const TVSORTCB*>(lParam);
      return by ? sortChildrenOf(*tv, by->hParent, wParam != 0, by) : FALSE;
    }
    case TVM_ENSUREVISIBLE: return ensureVisible(*tv, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SETITEMHEIGHT: return setItemHeight(*tv, static_cast<short>(LOWORD(wParam)));
    case TVM_GETITEMHEIGHT: return rowHeight(*tv);
    case TVM_SETBKCOLOR: {
      const COLORREF old = tv->background;
      tv->background = static_cast<COLORREF>(lParam);
      invalidateAll(*tv);
      return static_cast<LRESULT>(old == CLR_NONE ? static_cast<COLORREF>(-1) : old);
    }
    case TVM_GETBKCOLOR: return tv->background == CLR_NONE ? -1 : static_cast<LRESULT>(tv->background);
    case TVM_SETTEXTCOLOR: {
      const COLORREF old = tv->text;
      tv->text = static_cast<COLORREF>(lParam);
      invalidateAll(*tv);
      return static_cast<LRESULT>(old == CLR_NONE ? static_cast<COLORREF>(-1) : old);
    }
    case TVM_GETTEXTCOLOR: return tv->text == CLR_NONE ? -1 : static_cast<LRESULT>(tv->text);
    case TVM_SETLINECOLOR: {
      const COLORREF old = tv->lines;
      tv->lines = static_cast<COLORREF>(lParam);
      invalidateAll(*tv);
      return static_cast<LRESULT>(old);
    }
    case TVM_GETLINECOLOR: return static_cast<LRESULT>(tv->lines);
    case TVM_GETITEMSTATE: {
      const Item* item = find(*tv, reinterpret_cast<HTREEITEM>(wParam));
      return item ? item->state & static_cast<UINT>(lParam) : 0;
    }
    case TVM_EDITLABELA: return reinterpret_cast<LRESULT>(editLabel(*tv, reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(IsWindow(tv->edit) ? tv->edit : nullptr);
    case TVM_ENDEDITLABELNOW:
      if (!IsWindow(tv->edit)) return FALSE;
      endLabelEdit(tv->edit, wParam != 0);
      return TRUE;
    case TVM_CREATEDRAGIMAGE:
      return 0;  // no drag images here
    case TVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tv->tooltips);
    case TVM_SETTOOLTIPS: {
      // The one before is the caller's from now on.
      HWND old = tv->tooltips;
      tv->tooltips = reinterpret_cast<HWND>(wParam);
      tv->ownsTooltips = false;
      return reinterpret_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

TreeView* stateOfTree(HWND hwnd) { return stateOf<TreeView>(hwnd); }

Item* find(const TreeView& tv, HTREEITEM handle) {
  if (!handle) return nullptr;
  const auto it = tv.items.find(handle);
  return it == tv.items.end() ? nullptr : it->second.get();
}

}  // namespace win32::comctl::treeview

namespace win32::comctl {

void registerTreeView() {
  registerControlClass(WC_TREEVIEWA, treeview::treeViewProc, CS_DBLCLKS, IDC_ARROW, 0);
}

}  // namespace win32::comctl
