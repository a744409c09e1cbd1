// The "SysListView32" control: items with a label, subitems by column, an
// image, a parameter and state bits; columns; selection and focus changed
// by the program and by the mouse and keys. Every change of an item's
// state is offered to the parent first (LVN_ITEMCHANGING, a non-zero
// answer refuses it) and reported after (LVN_ITEMCHANGED), whoever made it;
// clicks report NM_CLICK, NM_DBLCLK (with LVN_ITEMACTIVATE on an item) and
// NM_RCLICK, keys LVN_KEYDOWN first. Geometry and painting live in
// listview_paint.cpp, which also tells a custom-drawing parent
// (NM_CUSTOMDRAW). Labels are edited in place when the program asks
// (LVM_EDITLABEL) and, in LVS_EDITLABELS lists, when the label of the
// focused selected item is clicked again and no double click follows;
// LVS_EX_CHECKBOXES gives each item a check box. Owner-data lists
// (LVS_OWNERDATA) keep only their count, selection and focus; what they
// show is asked of the parent (listview_data.cpp). Not offered: groups,
// tiles, drag images and icon arrangement.
//
// The window procedure looks each message up in one table (kHandlers) and
// calls its handler; the handlers live in the files of their family (see
// listview.h).
#include "listview.h"

#include <algorithm>
#include <cstring>

namespace win32::comctl::listview {
namespace {

HIMAGELIST setImageList(ListView& lv, WPARAM which, HIMAGELIST list) {
  if (which > LVSIL_STATE) return nullptr;
  HIMAGELIST old = lv.images[which];
  lv.images[which] = list;
  if (old == lv.checkBoxes && old != list) lv.checkBoxes = nullptr;  // the caller has it now
  updateScrollBars(lv);
  invalidateAll(lv);
  return old;
}

LRESULT onDestroy(ListView& lv, UINT, WPARAM, LPARAM) {
  deleteAllItems(lv);
  return 0;
}

LRESULT onPaint(ListView& lv, UINT msg, WPARAM wParam, LPARAM) {
  paint(lv, msg == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
  return 0;
}

LRESULT onEraseBackground(ListView&, UINT, WPARAM, LPARAM) { return 1; }  // painting fills every pixel

LRESULT onSize(ListView& lv, UINT, WPARAM, LPARAM) {
  lv.top = std::clamp(lv.top, 0, std::max(0, countOf(lv) - rowsPerPage(lv)));
  updateScrollBars(lv);
  invalidateAll(lv);
  return 0;
}

LRESULT onSetFont(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  lv.font = reinterpret_cast<HFONT>(wParam);
  updateScrollBars(lv);
  if (LOWORD(lParam)) InvalidateRect(lv.self, nullptr, TRUE);
  return 0;
}

LRESULT onGetFont(ListView& lv, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(lv.font); }

LRESULT onSetRedraw(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  lv.redraw = wParam != 0;
  if (lv.redraw) updateScrollBars(lv), InvalidateRect(lv.self, nullptr, TRUE);
  return 0;
}

LRESULT onGetDlgCode(ListView&, UINT, WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

LRESULT onFocus(ListView& lv, UINT msg, WPARAM, LPARAM) {
  NMHDR header{};
  notify(lv.self, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
  InvalidateRect(lv.self, nullptr, TRUE);
  return 0;
}

// The list's three colours: the background, the text, behind the text.
COLORREF& colourOf(ListView& lv, UINT msg) {
  switch (msg) {
    case LVM_GETTEXTCOLOR: case LVM_SETTEXTCOLOR: return lv.text;
    case LVM_GETTEXTBKCOLOR: case LVM_SETTEXTBKCOLOR: return lv.textBackground;
    default: return lv.background;
  }
}

LRESULT onGetColour(ListView& lv, UINT msg, WPARAM, LPARAM) { return colourOf(lv, msg); }

LRESULT onSetColour(ListView& lv, UINT msg, WPARAM, LPARAM lParam) {
  colourOf(lv, msg) = static_cast<COLORREF>(lParam);
  invalidateAll(lv);
  return TRUE;
}

LRESULT onGetImageList(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv.images[wParam]) : 0;
}

LRESULT onSetImageList(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(setImageList(lv, wParam, reinterpret_cast<HIMAGELIST>(lParam)));
}

LRESULT onRedraw(ListView& lv, UINT, WPARAM, LPARAM) {
  invalidateAll(lv);
  return TRUE;
}

LRESULT onGetHeader(ListView&, UINT, WPARAM, LPARAM) { return 0; }  // the list draws its own header

LRESULT onGetCallbackMask(ListView& lv, UINT, WPARAM, LPARAM) { return lv.callbackMask; }

LRESULT onSetCallbackMask(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  lv.callbackMask = static_cast<UINT>(wParam);
  invalidateAll(lv);
  return TRUE;
}

// The bits of wParam (all when 0) become those of lParam; the old style is the answer.
LRESULT onSetExtendedStyle(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  const DWORD old = lv.extended, mask = wParam ? static_cast<DWORD>(wParam) : ~0u;
  lv.extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
  if ((old ^ lv.extended) & LVS_EX_CHECKBOXES) setCheckBoxes(lv, lv.extended & LVS_EX_CHECKBOXES);
  invalidateAll(lv);
  return old;
}

LRESULT onGetExtendedStyle(ListView& lv, UINT, WPARAM, LPARAM) { return lv.extended; }

struct Route {
  UINT msg;
  Handler handle;
};

// Every message the list view answers, by family; the others go to DefWindowProcA.
constexpr Route kHandlers[] = {
    // the window and the settings (here)
    {WM_DESTROY, onDestroy}, {WM_PAINT, onPaint}, {WM_PRINTCLIENT, onPaint}, {WM_ERASEBKGND, onEraseBackground},
    {WM_SIZE, onSize}, {WM_SETFONT, onSetFont}, {WM_GETFONT, onGetFont}, {WM_SETREDRAW, onSetRedraw},
    {WM_GETDLGCODE, onGetDlgCode}, {WM_SETFOCUS, onFocus}, {WM_KILLFOCUS, onFocus},
    {LVM_GETBKCOLOR, onGetColour}, {LVM_SETBKCOLOR, onSetColour}, {LVM_GETTEXTCOLOR, onGetColour},
    {LVM_SETTEXTCOLOR, onSetColour}, {LVM_GETTEXTBKCOLOR, onGetColour}, {LVM_SETTEXTBKCOLOR, onSetColour},
    {LVM_GETIMAGELIST, onGetImageList}, {LVM_SETIMAGELIST, onSetImageList}, {LVM_REDRAWITEMS, onRedraw},
    {LVM_UPDATE, onRedraw}, {LVM_GETHEADER, onGetHeader}, {LVM_GETCALLBACKMASK, onGetCallbackMask},
    {LVM_SETCALLBACKMASK, onSetCallbackMask}, {LVM_SETEXTENDEDLISTVIEWSTYLE, onSetExtendedStyle},
    {LVM_GETEXTENDEDLISTVIEWSTYLE, onGetExtendedStyle},
    // items (listview_items.cpp)
    {LVM_GETITEMCOUNT, onGetItemCount}, {LVM_GETITEMA, onGetItem}, {LVM_SETITEMA, onSetItem},
    {LVM_INSERTITEMA, onInsertItem}, {LVM_DELETEITEM, onDeleteItem}, {LVM_DELETEALLITEMS, onDeleteAllItems},
    {LVM_GETNEXTITEM, onGetNextItem}, {LVM_FINDITEMA, onFindItem}, {LVM_GETITEMTEXTA, onGetItemText},
    {LVM_SETITEMTEXTA, onSetItemText}, {LVM_SORTITEMS, onSortItems}, {LVM_SETITEMCOUNT, onSetItemCount},
    {LVM_GETITEMRECT, onGetItemRect}, {LVM_GETSUBITEMRECT, onGetItemRect},
    // states and the selection (listview_selection.cpp)
    {LVM_SETITEMSTATE, onSetItemState}, {LVM_GETITEMSTATE, onGetItemState}, {LVM_GETSELECTEDCOUNT, onGetSelectedCount},
    {LVM_GETSELECTIONMARK, onGetSelectionMark}, {LVM_SETSELECTIONMARK, onSetSelectionMark},
    // columns (listview_columns.cpp)
    {LVM_GETCOLUMNA, onGetColumn}, {LVM_SETCOLUMNA, onSetColumn}, {LVM_INSERTCOLUMNA, onInsertColumn},
    {LVM_DELETECOLUMN, onDeleteColumn}, {LVM_GETCOLUMNWIDTH, onGetColumnWidth}, {LVM_SETCOLUMNWIDTH, onSetColumnWidth},
    {LVM_GETSTRINGWIDTHA, onGetStringWidth},
    // the mouse, keys and scrolling (listview_input.cpp)
    {WM_LBUTTONDOWN, onButtonDown}, {WM_LBUTTONDBLCLK, onButtonDown}, {WM_RBUTTONDOWN, onButtonDown},
    {WM_KEYDOWN, onKeyDown}, {WM_VSCROLL, onScroll}, {WM_HSCROLL, onScroll}, {WM_MOUSEWHEEL, onMouseWheel},
    {LVM_HITTEST, onHitTest}, {LVM_SUBITEMHITTEST, onHitTest}, {LVM_ENSUREVISIBLE, onEnsureVisible},
    {LVM_SCROLL, onScrollBy}, {LVM_GETTOPINDEX, onGetTopIndex}, {LVM_GETCOUNTPERPAGE, onGetCountPerPage},
    // label editing (listview_labels.cpp)
    {WM_TIMER, onEditTimer}, {LVM_EDITLABELA, onEditLabel}, {LVM_GETEDITCONTROL, onGetEditControl},
    {LVM_CANCELEDITLABEL, onCancelEditLabel},
};

Handler handlerOf(UINT msg) {
  for (const Route& r : kHandlers)
    if (r.msg == msg) return r.handle;
  return nullptr;
}

// The list is made at WM_NCCREATE with the system's colours; owner data is
// chosen then, changing the style later does not change the list.
void makeList(HWND hwnd, const CREATESTRUCTA* cs) {
  ListView* made = attachState<ListView>(hwnd);
  made->self = hwnd;
  made->background = made->textBackground = GetSysColor(COLOR_WINDOW);
  made->text = GetSysColor(COLOR_WINDOWTEXT);
  if (cs) made->ownerData = cs->style & LVS_OWNERDATA;
}

// The image lists go with the list unless LVS_SHAREIMAGELISTS; the check
// boxes' always, as the list made them.
void freeList(HWND hwnd, ListView& lv) {
  if (!(styleOf(lv) & LVS_SHAREIMAGELISTS))
    for (HIMAGELIST& list : lv.images)
      if (list) ImageList_Destroy(list), list = nullptr;
  if (lv.checkBoxes && lv.images[LVSIL_STATE] == lv.checkBoxes) ImageList_Destroy(lv.checkBoxes);
  detachState<ListView>(hwnd);
}

LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) makeList(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  ListView* lv = stateOfList(hwnd);
  if (!lv) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    freeList(hwnd, *lv);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (Handler handle = handlerOf(msg)) return handle(*lv, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void invalidateAll(ListView& lv) {
  if (lv.redraw) InvalidateRect(lv.self, nullptr, TRUE);
}

void invalidateItem(ListView& lv, int index) {
  if (!lv.redraw || !validItem(lv, index)) return;
  RECT r = rowRect(lv, index);
  r.left = 0;
  r.right = clientOf(lv).right;
  InvalidateRect(lv.self, &r, TRUE);
}

int copyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

LRESULT notifyList(ListView& lv, UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                   POINT at) {
  NMLISTVIEW info{};
  info.iItem = item;
  info.iSubItem = subItem;
  info.uNewState = newState;
  info.uOldState = oldState;
  info.uChanged = changed;
  info.ptAction = at;
  info.lParam = itemParam(lv, item);
  return notify(lv.self, code, &info.hdr);
}

ListView* stateOfList(HWND hwnd) { return stateOf<ListView>(hwnd); }

}  // namespace win32::comctl::listview

namespace win32::comctl {

void registerListView() {
  registerControlClass(WC_LISTVIEWA, listview::listViewProc, CS_DBLCLKS, IDC_ARROW, 0);
}

}  // namespace win32::comctl
