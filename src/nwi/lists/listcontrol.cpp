// The list control's window messages: creation and destruction, focus,
// the standard messages it answers (and the list-box messages in their older
// WM_USER numbering), and its private messages.
#include "listcontrol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drawing.h"
#include "library.h"
#include "markup.h"
#include "suballocator.h"

namespace {

// Old numbers from WM_USER to WM_USER+35 are re-sent at the end of HLProc. For example, 0x401 -
// 0x280 = 0x181, which is LB_INSERTSTRING.
constexpr UINT kOldListShift = 0x280;  // WM_USER + n - 0x280 = LB_ADDSTRING + n
// Either style allows several selected items. Without both, the list keeps only the current item
// as its selection.
constexpr DWORD kSelectionStyles = HLS_MULTIPLE | HLS_EXTENDED;

// The low word is sign-extended, so an index passed as 0xFFFF reads as -1.
int short16(WPARAM v) { return static_cast<SHORT>(LOWORD(v)); }

// Orders the selection set by ascending item index.
int compareIndices(const void* key, const void* item) {
  const int a = *static_cast<const int*>(key), b = *static_cast<const int*>(item);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Accepts class names ending in "List" or "Drop", so HLRecordOf also finds a combo's dropped list.
// Names shorter than 4 characters, including a failed GetClassNameA that returns 0, are rejected.
bool classIsList(HWND window) {
  char name[256] = {};
  const int length = GetClassNameA(window, name, sizeof name);
  if (length < 4) return false;
  return std::strcmp(name + length - 4, "List") == 0 || std::strcmp(name + length - 4, "Drop") == 0;
}

// A store shared with another list is left to its owner. The selection, the tab stops and the
// record are always freed.
void freeRecord(HLRecord* r) {
  if (!(r->head.flags & HLF_SHAREDSTORE)) HLDestroyStore(r->store);
  HCtlListDestroy(r->selection);
  HCtlFree(r->tabs);
  HCtlFree(r);
}

// Runs on WM_NCCREATE. Returning FALSE makes window creation fail. A single-item list drops the
// selection, frame, integral-height, multi-column and scroll-bar styles. Extended wins over
// multiple. The cleaned style is written back to the window.
LRESULT createList(HWND window, const CREATESTRUCTA* cs, BOOL* passOn) {
  auto* r = static_cast<HLRecord*>(HCtlAlloc(sizeof(HLRecord)));
  if (r == nullptr) return FALSE;
  HCtlInitRecord(&r->head, window, cs);
  DWORD style = r->head.style;
  if (style & HLS_SINGLEITEM) {
    style &= ~(kSelectionStyles | HLS_3DFRAME | HLS_NOINTEGRAL | HLS_MULTICOLUMN | WS_VSCROLL);
  }
  if (style & HLS_EXTENDED) style &= ~HLS_MULTIPLE;
  r->head.style = style;
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
  // With no selection style the list is single-select, and it starts without a current item.
  if (!(style & kSelectionStyles)) r->head.flags |= HLF_SINGLESEL | HLF_NOCURRENT;
  r->textColor = r->secondColor = HCTL_SYSCOLOR | COLOR_WINDOWTEXT;
  r->backColor = kHCtlNoColor;
  // -1 means no item.
  r->current = r->anchor = r->pressIndex = -1;
  if (style & HLS_FOCUSBRUSH)
    r->focusBrush = static_cast<HBRUSH>(GetStockObject(GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? LTGRAY_BRUSH : WHITE_BRUSH));
  // The window text is the type definition; a null name or a resource id gives an empty
  // definition.
  const char* definition = (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) ? cs->lpszName : "";
  r->store = HLCreateStore(definition, style, &r->textColor, &r->secondColor);
  // Only multi-select lists keep a set of selected indices.
  if (!(style & HLS_SINGLEITEM) && !(r->head.flags & HLF_SINGLESEL))
    r->selection = HCtlListCreate(sizeof(int), nullptr, nullptr, compareIndices, nullptr, nullptr, TRUE);
  if (r->store == nullptr || (!(r->head.flags & HLF_SINGLESEL) && r->selection == nullptr)) {
    freeRecord(r);
    // The instance is cleared so that nothing reaches the freed record.
    SendMessageA(window, KYM_SETINSTANCE, 0, 0);
    return FALSE;
  }
  *passOn = TRUE;
  return TRUE;
}

void destroy(HWND window, HLRecord* r) {
  freeRecord(r);
  SendMessageA(window, KYM_SETINSTANCE, 0, 0);
}

// A new type definition: the items go with the old store.
LRESULT setSpecification(HLRecord* r, const char* text) {
  // The new store is built first, so a bad definition leaves the list and its items untouched.
  HLItemStore* store = HLCreateStore(text, r->head.style, &r->textColor, &r->secondColor);
  if (store == nullptr) return FALSE;
  HLStoreClear(r);
  if (!(r->head.flags & HLF_SHAREDSTORE)) HLDestroyStore(r->store);
  // The list now owns the new store, even if it shared the old one.
  r->head.flags &= ~HLF_SHAREDSTORE;
  r->store = store;
  HLLayout(r);
  HLRepaint(r);
  return TRUE;
}

// With a focus brush or single-item style, the whole list is repainted because its background
// changes. Otherwise only the current item's focus rectangle is redrawn.
void showFocus(HLRecord* r, bool on) {
  if (on) r->head.flags |= HLF_FOCUSRECT;
  else r->head.flags &= ~HLF_FOCUSRECT;
  if ((r->head.style & (HLS_FOCUSBRUSH | HLS_SINGLEITEM)) || r->current < 0) HLRepaint(r);
  else HLRepaintItem(r, r->current);
  HCtlNotify(&r->head, on ? HL_N_SETFOCUS : HL_N_KILLFOCUS);
}

// The integral height: whole items plus the frame.
void integralHeight(HLRecord* r, WINDOWPOS* position) {
  // Skipped when the size is not changing, before a font is set, and for single-item or
  // no-integral lists.
  if (position == nullptr || (position->flags & SWP_NOSIZE) || !(r->head.flags & HLF_FONTSET) ||
      (r->head.style & (HLS_SINGLEITEM | HLS_NOINTEGRAL)))
    return;
  // A zero line height, left by WM_SETFONT, forces a layout so itemHeight is current.
  if (r->lineHeight == 0) HLLayout(r);
  const int itemHeight = std::max(r->itemHeight, 1);
  const int frame = (r->head.style & HLS_3DFRAME) ? 4 : 2;
  // Rounds the inner height down to whole items. With a 3D frame (4) and 16-pixel items, cy 90
  // gives 4 + 86/16*16 = 84, and cy 100 stays 100.
  position->cy = frame + std::max(position->cy - frame, 0) / itemHeight * itemHeight;
}

void typedChar(HLRecord* r, char c) {
  const char text[2] = {c, '\0'};
  // Searches for the typed character as a one-letter prefix, starting after the current item.
  const int index = HLFindPrefix(r, text, r->current + 1);
  if (index < 0) return;
  if (r->head.style & HLS_EXTENDED) HLClickSelect(r, index, false, false);
  else HLSetCurrent(r, index, TRUE, FALSE);
}

// The count is capped at 1024, and a count of 0 clears the stops. With a count of 1, lParam is the
// stop itself, clamped to 0, not a pointer. When allocation fails, the old stops stay.
void setTabStops(HLRecord* r, WPARAM count, LPARAM stops) {
  const int n = static_cast<int>(std::min<WPARAM>(count, 1024));
  int* tabs = nullptr;
  if (n > 0) {
    tabs = static_cast<int*>(HCtlAlloc(sizeof(int) * n));
    if (tabs == nullptr) return;
    if (n == 1) tabs[0] = std::max(static_cast<int>(stops), 0);
    else if (stops != 0) std::memcpy(tabs, reinterpret_cast<const int*>(stops), sizeof(int) * n);
  }
  HCtlFree(r->tabs);
  r->tabs = tabs;
  r->tabCount = tabs ? n : 0;
  HLRepaint(r);
}

// Only for text data without codes. Adds "Line" 1 to 25, separated from the number by a tab or
// space, with tab stops at 1 and 6.
void sample(HLRecord* r) {
  if (r->store->dataType != 's' || r->store->codes != nullptr) return;
  static const int stops[2] = {1, 6};
  setTabStops(r, 2, reinterpret_cast<LPARAM>(stops));
  const char separator = (r->head.style & HLS_TABS) ? '\t' : ' ';
  for (int i = 1; i <= 25; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Line%c%d", separator, i);
    HLStoreInsert(r, -1, text, nullptr);
  }
  HLLayout(r);
  HLRepaint(r);
}

LRESULT copyCurrent(HLRecord* r, WPARAM size, LPARAM buffer, bool code) {
  // Returns 0 with no current item, no buffer, or a code request on a store without codes.
  if (r->current < 0 || buffer == 0 || (code && r->store->codes == nullptr)) return 0;
  HLItemStore* s = r->store;
  // A text without a size is refused: the buffer's room is unknown.
  return HLCopyValue(reinterpret_cast<void*>(buffer), static_cast<int>(size),
                     code ? HLCodeAt(r, r->current) : HLDataAt(r, r->current), code ? s->codeType : s->dataType,
                     code ? s->codeStorage : s->dataStorage);
}

// Returns -1 when the item has no value. Text lengths leave out the terminator.
LRESULT valueLength(HLRecord* r, int index, bool code) {
  const void* value = code ? HLCodeAt(r, index) : HLDataAt(r, index);
  if (value == nullptr) return -1;
  const char storage = code ? r->store->codeStorage : r->store->dataStorage;
  const int bytes = HLValueBytes(code ? r->store->codeType : r->store->dataType, storage, value);
  return HLIsText(code ? r->store->codeType : r->store->dataType, storage) ? bytes - 1 : bytes;
}

LRESULT getValue(HLRecord* r, WPARAM wParam, LPARAM buffer, bool code) {
  // wParam packs the item index in its low 32 bits and the buffer size in its high 32 bits.
  const int index = static_cast<int>(static_cast<DWORD>(wParam));
  const int size = static_cast<int>(static_cast<DWORD>(wParam >> 32));
  HWND window = r->head.window;
  return code ? HLGetCode(window, index, reinterpret_cast<void*>(buffer), size)
              : HLGetData(window, index, reinterpret_cast<void*>(buffer), size);
}

// Writes ascending indices of the selected items, up to count of them, and returns how many it
// wrote; a null buffer gives 0.
LRESULT selectedItems(HLRecord* r, WPARAM count, LPARAM out) {
  if (out == 0) return 0;
  auto* indices = reinterpret_cast<int*>(out);
  int written = 0;
  const int room = static_cast<int>(std::min<WPARAM>(count, 0x7FFFFFFF));
  for (int i = 0, n = HLCount(r); i < n && written < room; ++i)
    if (HLIsItemSelected(r, i)) indices[written++] = i;
  return written;
}

// Changing the sort bits sorts the items again.
void setStyle(HLRecord* r, DWORD style) {
  HLItemStore* s = r->store;
  const WORD before = s->flags & (HLI_BYDATA | HLI_BYCODE);
  s->flags &= ~(HLI_BYDATA | HLI_BYCODE);
  // Sorting by data wins over sorting by code, and sorting by code needs codes.
  if (style & HLS_SORTDATA) s->flags |= HLI_BYDATA;
  else if ((style & HLS_SORTCODE) && s->codes != nullptr) s->flags |= HLI_BYCODE;
  // Sorts again only when the sort changed and one is now on. Turning sorting off keeps the
  // present order.
  if ((s->flags & (HLI_BYDATA | HLI_BYCODE)) != before && (s->flags & (HLI_BYDATA | HLI_BYCODE))) {
    HLStoreResort(r);
    HLMakeVisible(r, r->current);
    HLRepaint(r);
  }
}

// The private messages; FALSE when the number is not the list's.
BOOL privateMessage(HLRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT& out = *result;
  HWND window = r->head.window;
  HLItemStore* s = r->store;
  const auto* value = reinterpret_cast<const void*>(lParam);
  switch (message) {
    case KYM_LISTGETBKBRUSH: out = reinterpret_cast<LRESULT>(r->backBrush); return TRUE;
    // Both return the brush they replace. A nonzero lParam repaints.
    case KYM_LISTSETBKBRUSH: case KYM_LISTSETFOCUSBRUSH: {
      HBRUSH& brush = message == KYM_LISTSETBKBRUSH ? r->backBrush : r->focusBrush;
      out = reinterpret_cast<LRESULT>(brush);
      brush = reinterpret_cast<HBRUSH>(wParam);
      if (lParam) HLRepaint(r);
      return TRUE;
    }
    case KYM_LISTGETFOCUSBRUSH: out = reinterpret_cast<LRESULT>(r->focusBrush); return TRUE;
    case KYM_LISTGETPICTURE:
      // The buffer size is the low word of wParam.
      out = lParam ? HCtlCopyText(reinterpret_cast<LPSTR>(lParam), s->picture ? s->picture : "", short16(wParam)) : 0;
      return TRUE;
    case KYM_LISTSETPICTURE:
      out = 0;
      // Text data takes no picture. Colours found in the picture set the text colours.
      if (s->dataType == 's' || lParam == 0) return TRUE;
      HCtlReplaceDup(&s->picture, HCtlTakeColours(reinterpret_cast<LPCSTR>(lParam), &r->textColor, &r->secondColor));
      if (wParam) HLRepaint(r);
      out = 1;
      return TRUE;
    // A nonzero wParam selects the second colour.
    case KYM_GETTEXTCOLOR: out = wParam ? r->secondColor : r->textColor; return TRUE;
    case KYM_SETTEXTCOLOR:
      (wParam ? r->secondColor : r->textColor) = static_cast<COLORREF>(lParam);
      HLRepaint(r);
      out = 0;
      return TRUE;
    case KYM_SETBKCOLOR: r->backColor = static_cast<COLORREF>(lParam); HLRepaint(r); out = 0; return TRUE;
    case KYM_LISTGETDATATYPE: out = s->dataType; return TRUE;
    case KYM_LISTGETCODETYPE: out = s->codeType; return TRUE;
    case KYM_LISTGETDATASTORAGE: out = s->dataStorage; return TRUE;
    case KYM_LISTGETCODESTORAGE: out = s->codeStorage; return TRUE;
    case KYM_LISTGETDATALENGTH: out = valueLength(r, static_cast<int>(wParam), false); return TRUE;
    case KYM_LISTGETCODELENGTH: out = valueLength(r, static_cast<int>(wParam), true); return TRUE;
    case KYM_LISTGETDATALINK: out = reinterpret_cast<LRESULT>(r->dataLink); return TRUE;
    case KYM_LISTGETCODELINK: out = reinterpret_cast<LRESULT>(r->codeLink); return TRUE;
    case KYM_LISTSETDATALINK: out = HLSetDataLink(window, reinterpret_cast<void*>(lParam), static_cast<int>(wParam)); return TRUE;
    case KYM_LISTSETCODELINK: out = HLSetCodeLink(window, reinterpret_cast<void*>(lParam), static_cast<int>(wParam)); return TRUE;
    case KYM_LISTGETCOUNT: out = HLCount(r); return TRUE;
    case KYM_LISTCLEAR: out = HLEmptyList(window); return TRUE;
    case KYM_LISTDELETEITEM: out = HLDeleteItem(window, short16(wParam)); return TRUE;
    case KYM_LISTSELECTITEM: case KYM_LISTSELECTITEM2:
      // The index is the low word of lParam; the low word of wParam goes to HLSelectOne as its
      // second argument.
      out = HLSelectOne(r, short16(static_cast<WPARAM>(lParam)), short16(wParam));
      return TRUE;
    case KYM_LISTGETDATA: out = getValue(r, wParam, lParam, false); return TRUE;
    case KYM_LISTGETCODE: out = getValue(r, wParam, lParam, true); return TRUE;
    case KYM_LISTGETTEXT: case KYM_LISTGETTEXTLEN: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= HLCount(r)) { out = -1; return TRUE; }
      char text[256];
      // The text is cut to the 256-byte local buffer. The copy includes the terminator, so the
      // caller's buffer needs out+1 bytes.
      out = HLItemText(r, index, text, sizeof text, nullptr);
      if (message == KYM_LISTGETTEXT && lParam) std::memcpy(reinterpret_cast<char*>(lParam), text, out + 1);
      return TRUE;
    }
    case KYM_LISTSETCODE: out = HLStoreSetCode(r, static_cast<int>(wParam), value); return TRUE;
    // A negative start index searches from 0.
    case KYM_LISTFINDTEXT: out = HLFindPrefix(r, reinterpret_cast<LPCSTR>(lParam), std::max(static_cast<int>(wParam), 0)); return TRUE;
    case KYM_LISTSELECTTEXT:
      out = HLFindPrefix(r, reinterpret_cast<LPCSTR>(lParam), std::max(static_cast<int>(wParam), 0));
      if (out >= 0) HLSetCurrent(r, static_cast<int>(out), FALSE, FALSE);
      return TRUE;
    case KYM_LISTADDITEM: out = HLInsertItemEx(window, -1, value, nullptr); return TRUE;
    case KYM_LISTINSERTITEM: out = HLInsertItemEx(window, static_cast<int>(wParam), value, nullptr); return TRUE;
    case KYM_LISTFINDDATA: out = HLStoreFind(r, false, static_cast<int>(wParam), value); return TRUE;
    case KYM_LISTFINDCODE: out = HLStoreFind(r, true, static_cast<int>(wParam), value); return TRUE;
    case KYM_LISTSELECTDATA: out = HLSelectData(window, value, static_cast<int>(wParam)); return TRUE;
    case KYM_LISTSELECTCODE: out = HLSelectCode(window, value, static_cast<int>(wParam)); return TRUE;
    case KYM_LISTGETCURDATA: out = copyCurrent(r, wParam, lParam, false); return TRUE;
    case KYM_LISTGETCURCODE: out = copyCurrent(r, wParam, lParam, true); return TRUE;
    case KYM_LISTLAYOUT: HLLayout(r); out = 1; return TRUE;
    case KYM_LISTGETCURRENT: out = r->current; return TRUE;
    case KYM_LISTSETCURRENT: HLSetCurrent(r, short16(wParam), FALSE, FALSE); out = 0; return TRUE;
    case KYM_LISTISSELECTED: out = HLIsItemSelected(r, static_cast<int>(wParam)) ? 1 : 0; return TRUE;
    case KYM_LISTGETSELCOUNT:
      // A single-select list counts its current item as its selection.
      if (r->head.flags & HLF_SINGLESEL) out = r->current >= 0 ? 1 : 0;
      else out = r->selection ? r->selection->count : 0;
      return TRUE;
    case KYM_LISTSELECTRANGE:
      // The first index is the low word of lParam, and the last is the high word; both are signed.
      out = HLSelectRange(r, short16(static_cast<WPARAM>(lParam)), static_cast<SHORT>(HIWORD(lParam)),
                          wParam ? 1 : 0);
      return TRUE;
    case KYM_LISTGETSELITEMS: out = selectedItems(r, wParam, lParam); return TRUE;
    case KYM_LISTSETCOLUMNWIDTH:
      out = 0;
      if (!(r->head.style & HLS_MULTICOLUMN)) return TRUE;
      // Accepted only by multi-column lists. The width is at least 1, and HLF_COLUMNSET marks it
      // as set by the caller.
      r->columnWidth = std::max(static_cast<int>(wParam), 1);
      r->head.flags |= HLF_COLUMNSET;
      HLLayout(r);
      HLRepaint(r);
      return TRUE;
    case KYM_LISTGETEXTENT: out = r->visibleColumns * r->columnWidth; return TRUE;
    case KYM_LISTGETITEMRECT: HLItemRect(r, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam)); out = 0; return TRUE;
    case KYM_LISTGETCOLUMNWIDTH:
      // Without columns, the width is that of the client area.
      out = (r->head.style & HLS_MULTICOLUMN) ? r->columnWidth : r->client.right - r->client.left;
      return TRUE;
    case KYM_LISTGETTOP: out = r->top; return TRUE;
    case KYM_LISTSETTOP: HLSetTop(r, static_cast<int>(wParam)); out = r->top; return TRUE;
    case KYM_LISTSCROLL: HLScrollBy(r, short16(wParam)); out = 0; return TRUE;
    case KYM_LISTSETTABSTOPS: setTabStops(r, wParam, lParam); out = 0; return TRUE;
    case KYM_LISTSETREDRAW:
      // While off, WM_PAINT only validates the window. Turning it back on lays the list out again,
      // and it repaints only when lParam is nonzero.
      if (wParam == 0) {
        r->head.flags |= HLF_NOREDRAW;
      } else {
        r->head.flags &= ~HLF_NOREDRAW;
        HLLayout(r);
        if (lParam) HLRepaint(r);
      }
      out = 0;
      return TRUE;
    case KYM_LISTGETFLAGS: out = r->head.flags; return TRUE;
    case KYM_LISTSETFLAGS:
      // wParam is the mask of flags; lParam chooses between setting and clearing them.
      if (lParam) r->head.flags |= static_cast<WORD>(wParam);
      else r->head.flags &= static_cast<WORD>(~wParam);
      out = 0;
      return TRUE;
    case KYM_LISTSAMPLE: sample(r); out = 0; return TRUE;
    case KYM_LISTGETSTYLE: out = static_cast<LRESULT>(r->head.style); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// The record must point back to this window, so an instance returned by another window is
// rejected.
HLRecord* HLRecordOf(HWND window) {
  if (window == nullptr || !IsWindow(window) || !classIsList(window)) return nullptr;
  auto* r = reinterpret_cast<HLRecord*>(SendMessageA(window, KYM_GETINSTANCE, 0, 0));
  return r != nullptr && r->head.window == window ? r : nullptr;
}

// The list uses another list's store without owning it, and destroys its own store unless that was
// shared too. Current, anchor, top and selection are reset, since their indices refer to the old
// items.
void HLShareStore(HWND window, HLItemStore* store) {
  HLRecord* r = HLRecordOf(window);
  if (r == nullptr || store == nullptr || store == r->store) return;
  if (!(r->head.flags & HLF_SHAREDSTORE)) HLDestroyStore(r->store);
  r->store = store;
  r->head.flags |= HLF_SHAREDSTORE;
  r->current = r->anchor = -1;
  if (r->head.flags & HLF_SINGLESEL) r->head.flags |= HLF_NOCURRENT;
  r->top = 0;
  if (r->selection) HCtlListEmpty(r->selection);
  HLRepaint(r);
}

LRESULT HLProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  if (message == WM_NCCREATE) return createList(window, reinterpret_cast<const CREATESTRUCTA*>(lParam), passOn);
  auto* r = reinterpret_cast<HLRecord*>(head);
  // With no record, because creation failed or the list is destroyed, every message is passed on.
  if (r == nullptr) {
    *passOn = TRUE;
    return 0;
  }
  switch (message) {
    case WM_NCDESTROY: destroy(window, r); *passOn = TRUE; return 0;
    case WM_SIZE: HLLayout(r); *passOn = TRUE; return 0;
    case WM_SETFOCUS: showFocus(r, true); *passOn = TRUE; return 0;
    // Losing focus is not passed on.
    case WM_KILLFOCUS: showFocus(r, false); return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCSTR>(lParam);
      // Text starting with '%' is a new type definition; any other text is ignored and reported as
      // accepted.
      return text && *text == '%' ? setSpecification(r, text) : TRUE;
    }
    case WM_GETTEXT:
      if (lParam == 0 || wParam == 0) return 0;
      // Window text reads back the store's picture, cut to the buffer size.
      return HCtlCopyText(reinterpret_cast<LPSTR>(lParam), r->store->picture ? r->store->picture : "",
                          static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
    case WM_GETTEXTLENGTH: return r->store->picture ? static_cast<LRESULT>(std::strlen(r->store->picture)) : 0;
    case WM_PAINT:
      if (r->head.flags & HLF_NOREDRAW) {
        ValidateRect(window, nullptr);
        return 0;
      }
      HLPaint(r);
      return 0;
    case WM_ERASEBKGND: HLEraseBackground(r, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETCURSOR: SetCursor(HCtlArrowCursor()); *passOn = TRUE; return 0;
    case WM_MOUSEACTIVATE:
      if (!HLFocused(r)) SetFocus(window);
      *passOn = TRUE;
      return 0;
    case WM_SETFONT:
      r->head.flags |= HLF_FONTSET;
      r->lineHeight = 0;
      *passOn = TRUE;
      return 0;
    case WM_WINDOWPOSCHANGING: integralHeight(r, reinterpret_cast<WINDOWPOS*>(lParam)); *passOn = TRUE; return 0;
    case WM_NCCALCSIZE:
      // Without a 3D frame, the break leads to the final pass-on, since the message is below
      // WM_USER.
      if (!(r->head.style & HLS_3DFRAME)) break;
      return HCtlFrameNcCalcSize(window, wParam, lParam);
    case WM_NCPAINT:
      if (!(r->head.style & HLS_3DFRAME)) break;
      HCtlFrameNcPaint(window, wParam, lParam);
      return 0;
    // Passed on only if the window survived the key, because key handling may destroy it.
    case WM_KEYDOWN: HLKeyDown(r, static_cast<UINT>(wParam)); *passOn = IsWindow(window); return 0;
    case WM_CHAR: typedChar(r, static_cast<char>(wParam)); *passOn = IsWindow(window); return 0;
    case WM_VSCROLL: HLVScroll(r, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_HSCROLL: HLHScroll(r, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
      // Coordinates are sign-extended, so positions left of or above the list stay negative.
      HLMouse(r, message, wParam, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case LB_ADDSTRING: return HLInsertItemEx(window, -1, reinterpret_cast<const void*>(lParam), nullptr);
    case LB_GETITEMHEIGHT: return r->itemHeight;
    case KYM_SETSTYLE: setStyle(r, static_cast<DWORD>(lParam)); *passOn = TRUE; return 0;
    default: break;
  }
  LRESULT result = 0;
  // Private messages are checked first. The rest of the old range is re-sent under its LB_ number,
  // which reaches the switch above or is passed on.
  if (message >= WM_USER && privateMessage(r, message, wParam, lParam, &result)) return result;
  if (message >= WM_USER && message <= WM_USER + 35) return SendMessageA(window, message - kOldListShift, wParam, lParam);
  *passOn = TRUE;
  return 0;
}
