// The list control: a scrollable list of typed items (a data value shown
// through the picture and, with a code type, a code value used as the key),
// single, multiple or extended selection, two caller buffers kept in step
// with the current item, and the HL* programming interface, which drives
// native "ListBox" and "ComboBox" windows through the same private messages.
//
// Where the code lives: listitems.cpp the item store and index bookkeeping;
// listselect.cpp the current item, selection and the walker; listexports.cpp
// the HL* exports; listcontrol.cpp the window messages; listview.cpp layout,
// painting and scrolling; listinput.cpp keyboard and mouse.
#pragma once

#include <windows.h>

#include "collection.h"
#include "ctlrecord.h"
#include "drawing.h"
#include "kymessages.h"

// The private messages of the list are numbered in kymessages.h.

// KYM_LISTGETDATA and KYM_LISTGETCODE carry the caller's buffer size in the
// high half of wParam, as the edit's KYM_GETDATA carries it in wParam.
inline WPARAM HLIndexAndSize(int index, int size) {
  return static_cast<WPARAM>(static_cast<DWORD>(index)) | (static_cast<WPARAM>(static_cast<DWORD>(size)) << 32);
}

// Notification codes.
enum : int {
  HL_N_CHANGE = 1, HL_N_DBLCLK = 2, HL_N_SETFOCUS = 4, HL_N_KILLFOCUS = 5,
  HL_N_ENTER = 0x101, HL_N_ESCAPE = 0x102, HL_N_TAB = 0x107, HL_N_BACKTAB = 0x108, HL_N_HELP = 0x10D
};

// Class style bits.
enum : DWORD {
  HLS_SINGLEITEM = 0x0001, HLS_SORTDATA = 0x0002, HLS_SORTCODE = 0x0004, HLS_MULTIPLE = 0x0008,
  HLS_3DFRAME = 0x0010, HLS_FOCUSBRUSH = 0x0020, HLS_OWNERDRAW = 0x0040, HLS_TABS = 0x0080,
  HLS_NOINTEGRAL = 0x0100, HLS_MULTICOLUMN = 0x0200, HLS_EXTENDED = 0x0800, HLS_NOSCROLL = 0x4000
};

// Flag word bits (besides the common ones).
enum : WORD {
  HLF_RANGESELECTS = 0x0001, HLF_FOCUSRECT = 0x0002, HLF_COLUMNSET = 0x0004, HLF_SINGLESEL = 0x0010,
  HLF_TRACKING = 0x0020, HLF_NOREDRAW = 0x0040, HLF_SHAREDSTORE = 0x0080, HLF_PARTIALROW = 0x0100,
  HLF_FONTSET = 0x0200, HLF_USERCHANGE = HCTL_CHANGED, HLF_NOCURRENT = HCTL_NOVALUE, HLF_RANGE = 0x8000
};

// Item store flag bits.
enum : WORD { HLI_CODES = 0x1, HLI_BYDATA = 0x2, HLI_BYCODE = 0x4 };

// The items: element i of `data` and element i of `codes` make item i.
struct HLItemStore {
  WORD flags;
  char dataType, dataStorage;
  char codeType, codeStorage;  // 0 without codes
  LPSTR picture;               // owned
  HCtlList* data;
  HCtlList* codes;             // nullptr without codes
};

struct HLRecord {
  HCtlRecord head;
  HBRUSH backBrush;
  HBRUSH focusBrush;
  COLORREF textColor;  // colour values (HCTL_SYSCOLOR bit for system colours)
  COLORREF secondColor;
  RECT client;
  COLORREF backColor;  // kHCtlNoColor = none
  int columnWidth;
  int itemHeight;
  int lineHeight;      // of the font; 0 until measured again (a new font)
  int top;
  int visibleRows;
  int visibleColumns;
  int anchor;
  int current;
  int pressIndex;      // the current item when the mouse button went down
  int horizontal;
  int tabCount;
  int* tabs;           // owned
  HLItemStore* store;  // owned unless HLF_SHAREDSTORE
  HCtlList* selection; // sorted indices; nullptr in single-selection lists
  void* dataLink;      // caller buffers, not owned
  void* codeLink;
};

inline bool HLFocused(const HLRecord* r) { return GetFocus() == r->head.window; }
inline bool HLMultiColumn(const HLRecord* r) { return (r->head.style & HLS_MULTICOLUMN) != 0; }

LRESULT HLProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* record);

// The list record of a window of this library's list (or drop list) class;
// nullptr for any other window.
HLRecord* HLRecordOf(HWND window);

// --- the item store (listitems.cpp) -------------------------------------
// A store for the type definition (prefixes, colour tokens, picture);
// the colours it names are set. nullptr for an invalid pair or when memory
// runs out (the colours then stay).
HLItemStore* HLCreateStore(const char* definition, DWORD style, COLORREF* textColor, COLORREF* secondColor);
void HLDestroyStore(HLItemStore* store);
int HLCount(const HLRecord* r);
bool HLIsText(char type, char storage);
// Bytes a value of the store's data or code occupies (text: length + 1);
// 0 for none.
int HLValueBytes(char type, char storage, const void* value);
const void* HLDataAt(HLRecord* r, int index);
const void* HLCodeAt(HLRecord* r, int index);
// Inserts by the store's rule; the new index, -1 when nothing was inserted.
int HLStoreInsert(HLRecord* r, int index, const void* data, const void* code);
// Deletes item `index` (WM_DELETEITEM first for owner-drawn lists); 1, or 0
// for a bad index.
int HLStoreDelete(HLRecord* r, int index);
void HLStoreClear(HLRecord* r);
int HLStoreFind(HLRecord* r, bool byCode, int start, const void* value);
// Replaces a code (a longer text takes a new element); 1 or 0.
int HLStoreSetCode(HLRecord* r, int index, const void* code);
// Sorts the items again by the store's rule (data or code), keeping the
// order of equal keys; the current item stays current.
void HLStoreResort(HLRecord* r);
// The item's data as display text (at most size - 1 characters); its length.
int HLItemText(HLRecord* r, int index, char* out, int size, int* negative);
// Copies a value into a caller buffer of `size` bytes (text: at most size -
// 1 characters; a negative size: a buffer known to hold any value); with no
// buffer answers the bytes the value needs. 0 for no value, a text buffer of
// size 0 or a fixed-size buffer that is too small.
int HLCopyValue(void* buffer, int size, const void* value, char type, char storage);

// --- selection and the current item (listselect.cpp) ----------------------
void HLShiftIndices(HLRecord* r, int index, int delta);
bool HLIsItemSelected(HLRecord* r, int index);
int HLSelectOne(HLRecord* r, int index, int mode);
int HLSelectRange(HLRecord* r, int first, int last, int mode);
void HLClearSelection(HLRecord* r);
void HLSetCurrent(HLRecord* r, int index, BOOL notify, BOOL keepAnchor);
void HLFillLinks(HLRecord* r);
int HLFindPrefix(HLRecord* r, const char* text, int start);
// The walker: the items chosen by `which` (0 all, 1 by data, 2 by code, 4 by
// index, 8 selected, 16 not selected) each get `action`; its non-zero answer
// means the item was removed. The walk's state is its own, so that an owner
// answering WM_DELETEITEM may call any HL* function. The number handled.
template <typename Action>
int HLForItems(HLRecord* r, int which, int count, const void* values, Action&& action, bool alwaysAdvance);

// --- layout, painting, scrolling (listview.cpp) ----------------------------
void HLLayout(HLRecord* r);
void HLItemRect(HLRecord* r, int index, RECT* rect);
void HLPaint(HLRecord* r);
void HLEraseBackground(HLRecord* r, HDC dc);
// Draws one value as the list draws an item that is not selected, on the
// list's background, without changing the list: data in the list's type
// and picture, or with `byCode` the text of the item that has that code
// (nothing when none has it); none draws the background alone. A look's
// colours and font stand in for the list's own.
int HLDrawValue(HLRecord* r, HDC dc, const RECT* rect, const void* value, BOOL byCode,
                const HCtlLook* look = nullptr);
void HLRepaintItem(HLRecord* r, int index);
void HLRepaint(HLRecord* r);
void HLMakeVisible(HLRecord* r, int index);
void HLScrollBy(HLRecord* r, int rows);
// Scrolls so that `index` is on top (multi-column lists: its column), as far as the items fill the window.
void HLSetTop(HLRecord* r, int index);
void HLVScroll(HLRecord* r, int code, int position);
void HLHScroll(HLRecord* r, int code, int position);
// The item under a client point, cut to the items; -1 for an empty list.
int HLItemAt(HLRecord* r, int x, int y);

// --- input (listinput.cpp) ----------------------------------------------
void HLClickSelect(HLRecord* r, int index, bool shift, bool ctrl);
LRESULT HLKeyDown(HLRecord* r, UINT key);
void HLMouse(HLRecord* r, UINT message, WPARAM keys, int x, int y);

// Internal operations the combo box uses.
void HLShareStore(HWND window, HLItemStore* store);

// --- exports (stdcall) ----------------------------------------------------
extern "C" {
int WINAPI HLAddItem(HWND window, const void* data);
int WINAPI HLAddItemEx(HWND window, const void* data, const void* code);
int WINAPI HLAddItems(HWND window, int count, const void* data);
int WINAPI HLAddItemsEx(HWND window, int count, const void* data, const void* codes);
int WINAPI HLInsertItem(HWND window, int index, const void* data);
int WINAPI HLInsertItemEx(HWND window, int index, const void* data, const void* code);
int WINAPI HLInsertItems(HWND window, int index, int count, const void* data);
int WINAPI HLInsertItemsEx(HWND window, int index, int count, const void* data, const void* codes);
int WINAPI HLInsertStringEx(HWND window, int index, LPCSTR data, LPCSTR code);
int WINAPI HLDeleteItem(HWND window, int index);
int WINAPI HLDeleteItems(HWND window, int which, int count, const void* values);
int WINAPI HLEmptyList(HWND window);
int WINAPI HLFindData(HWND window, int start, const void* data);
int WINAPI HLFindCode(HWND window, int start, const void* code);
// With no buffer: the bytes the value needs (text: length + 1). Text values
// are cut to size - 1 characters; a text value without a size is refused.
int WINAPI HLGetData(HWND window, int index, void* buffer, int size);
int WINAPI HLGetCode(HWND window, int index, void* buffer, int size);
// For text storages `out` is an array of pointers to buffers of bufferSize
// bytes each.
int WINAPI HLGetItems(HWND window, int count, int what, void* out, int which, const void* values, int bufferSize);
int WINAPI HLSetCode(HWND window, int index, const void* code);
int WINAPI HLSelectItem(HWND window, int index, int select);
int WINAPI HLSelectItems(HWND window, int select, int which, int count, const void* values);
int WINAPI HLSelectData(HWND window, const void* data, int select);
int WINAPI HLSelectCode(HWND window, const void* code, int select);
int WINAPI HLIsSelected(HWND window, int index);
int WINAPI HLSetDataLink(HWND window, void* buffer, int select);
int WINAPI HLSetCodeLink(HWND window, void* buffer, int select);
}

#include <algorithm>

#include "listwalk.h"
