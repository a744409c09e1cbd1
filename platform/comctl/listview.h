// The "SysListView32" control's state and geometry, shared by its message
// handling and its painting (listview_paint.cpp). The window procedure and
// its one dispatch table are in listview.cpp with creation and the
// settings; items in listview_items.cpp, their states and the selection in
// listview_selection.cpp, columns in listview_columns.cpp, the mouse, keys
// and scrolling in listview_input.cpp, label editing in listview_labels.cpp,
// what an owner-data list asks of its parent in listview_data.cpp.
//
// The report view is the one laid out in full: a header row of columns over
// one row per item, column 0 holding the item's small image and label, the
// other columns its subitems. The icon, small-icon and list views show the
// same rows as one column of labels without a header. The header is drawn
// by the list itself (there is no separate header window: LVM_GETHEADER
// answers null); a click on a column title reports LVN_COLUMNCLICK.
#pragma once

#include "commonstate.h"
#include "indexranges.h"

#include <string>
#include <vector>

namespace win32::comctl::listview {

// What a subitem holds besides its text.
struct SubItem {
  int image = I_IMAGENONE;    // LVS_EX_SUBITEMIMAGES
  bool textCallback = false;  // its text is asked of the parent (LPSTR_TEXTCALLBACK)
};

struct Item {
  std::vector<std::string> texts;  // [0] the label, then the subitems by column
  bool textCallback = false;       // the label is asked of the parent (LPSTR_TEXTCALLBACK)
  int image = 0;
  std::vector<SubItem> subs;       // by column ([0] unused)
  LPARAM param = 0;
  UINT state = 0;
  int indent = 0;
};

struct Column {
  std::string text;
  int format = LVCFMT_LEFT;
  int width = 0;
  int subItem = 0;
  int image = -1;
};

struct ListView {
  HWND self = nullptr;
  std::vector<Item> items;
  std::vector<Column> columns;
  HIMAGELIST images[3] = {};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
  HIMAGELIST checkBoxes = nullptr;  // LVS_EX_CHECKBOXES: the state images the list made and owns
  HFONT font = nullptr;
  COLORREF background = 0, text = 0, textBackground = 0;
  DWORD extended = 0;
  int top = 0;      // first row shown
  int scrollX = 0;  // pixels the columns are scrolled left
  int mark = -1;    // the selection mark: the anchor of Shift selections
  bool redraw = true;
  HWND edit = nullptr;  // the label being edited (LVM_EDITLABEL), of item editItem
  int editItem = -1;
  int clickedLabel = -1;  // the item whose label a click asked to edit once the double-click time is over
  UINT callbackMask = 0;  // LVM_SETCALLBACKMASK: state bits the parent keeps
  bool ownerData = false;     // LVS_OWNERDATA, fixed at creation
  int virtualCount = 0;       // the items of an owner-data list
  IndexRanges virtualSelected;  // its selected items
  int virtualFocus = -1;      // its focused item
};

// What the list shows of an item or subitem: stored, or asked of the
// parent (owner data, callback texts and images).
struct Shown {
  std::string text;
  int image = I_IMAGENONE;
  int indent = 0;
  UINT state = 0;
  LPARAM param = 0;
};

ListView* stateOfList(HWND hwnd);

int itemCount(const ListView& lv);
bool validItem(const ListView& lv, int index);
// The state bits the list keeps of an item (selection and focus only for owner data).
UINT itemState(const ListView& lv, int index);
LPARAM itemParam(const ListView& lv, int index);
// The parts of item `index` (subitem `subItem`) that `mask` names (LVIF_*).
Shown shownItem(const ListView& lv, int index, int subItem, UINT mask);

DWORD styleOf(const ListView& lv);
bool report(const ListView& lv);
// Pixels of the header row; 0 outside the report view or with LVS_NOCOLUMNHEADER.
int headerHeight(const ListView& lv);
int rowHeight(const ListView& lv);
// Whole rows that fit below the header (at least 1).
int rowsPerPage(const ListView& lv);
RECT clientOf(const ListView& lv);
// The widths the rows are laid out in: the columns in the report view, the
// client width as one column otherwise.
std::vector<int> columnWidths(const ListView& lv);
// Row `index` as laid out now (it may lie outside the client area).
RECT rowRect(const ListView& lv, int index);
// Parts of a row by LVIR_* code, subitem 0 meaning the item itself.
bool itemPart(const ListView& lv, int index, int subItem, int code, RECT& out);
// Where the item's state image lies (empty without a state image list).
RECT stateIconRect(const ListView& lv, int index);
// The item's label or subitem text, asking the parent for callback labels.
std::string textOf(const ListView& lv, int index, int subItem);
// Whether subitem `subItem` (> 0) draws an image (LVS_EX_SUBITEMIMAGES with a small image list).
bool subItemImages(const ListView& lv);
HFONT fontOf(const ListView& lv);

// Paints onto `given` (WM_PRINTCLIENT), or the window's own DC when null.
void paint(ListView& lv, HDC given = nullptr);
void updateScrollBars(ListView& lv);

// --- what the message files share ------------------------------------------------

// A message handler of the dispatch table: the message's parameters and the
// list's state; the message's answer.
using HandlerFunction = LRESULT(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam);
using Handler = HandlerFunction*;

constexpr UINT_PTR kEditTimer = 42;  // a click on a selected label waits for a possible double click

inline int countOf(const ListView& lv) { return itemCount(lv); }
inline bool singleSelection(const ListView& lv) { return styleOf(lv) & LVS_SINGLESEL; }

// listview.cpp
void invalidateAll(ListView& lv);
void invalidateItem(ListView& lv, int index);
// Copies `text` into a caller's buffer of `size` characters, cut to fit;
// answers the characters copied.
int copyText(const std::string& text, LPSTR buffer, int size);
LRESULT notifyList(ListView& lv, UINT code, int item, int subItem, UINT newState = 0, UINT oldState = 0,
                   UINT changed = 0, POINT at = POINT{0, 0});

// listview_items.cpp
LRESULT setItem(ListView& lv, const LVITEMA* from);
LRESULT deleteAllItems(ListView& lv);
HandlerFunction onGetItemCount, onGetItem, onSetItem, onInsertItem, onDeleteItem, onDeleteAllItems, onGetNextItem,
    onFindItem, onGetItemText, onSetItemText, onSortItems, onSetItemCount, onGetItemRect;

// listview_selection.cpp
// Changes the bits of `mask` of one item to those of `state`, offering and
// reporting the change; false when nothing changed or the parent refused.
bool changeState(ListView& lv, int index, UINT state, UINT mask);
int focusedItem(const ListView& lv);
// The state change the program or the user asks for on one item; one item
// holds the focus, and a single-selection list one selection.
void setState(ListView& lv, int index, UINT state, UINT mask);
void deselectAllBut(ListView& lv, int keep);
bool checkBoxes(const ListView& lv);
// A check box click or Space: state images 1 (unchecked) and 2 (checked) swap.
void toggleCheck(ListView& lv, int index);
// Selection as a click or a key makes it: `extend` (Shift) selects from
// the mark to the item, `toggle` (Ctrl) flips the item, otherwise the item
// alone is selected; the item takes the focus.
void selectByUser(ListView& lv, int index, bool extend, bool toggle);
// LVS_EX_CHECKBOXES on: the list makes its state images and every item
// starts unchecked; off: the images go (the items keep their state bits).
void setCheckBoxes(ListView& lv, bool on);
HandlerFunction onSetItemState, onGetItemState, onGetSelectedCount, onGetSelectionMark, onSetSelectionMark;

// listview_columns.cpp
HandlerFunction onGetColumn, onSetColumn, onInsertColumn, onDeleteColumn, onGetColumnWidth, onSetColumnWidth,
    onGetStringWidth;

// listview_input.cpp
void setTop(ListView& lv, int top);
bool ensureVisible(ListView& lv, int index, bool partialOk);
HandlerFunction onButtonDown, onKeyDown, onScroll, onMouseWheel, onHitTest, onEnsureVisible, onScrollBy,
    onGetTopIndex, onGetCountPerPage;

// listview_labels.cpp
HandlerFunction onEditTimer, onEditLabel, onGetEditControl, onCancelEditLabel;

}  // namespace win32::comctl::listview
