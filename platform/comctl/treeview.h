// The "SysTreeView32" control's state and geometry, shared by its message
// handling (treeview.cpp) and its painting (treeview_paint.cpp).
//
// Items own their children in order; a handle is a number never given
// twice, looked up in a table, so a handle of a deleted item (or any other
// value) finds nothing instead of memory that is gone. The rows shown are
// the top-level items and, below every expanded item, its children.
#pragma once

#include "commonstate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win32::comctl::treeview {

// cChildren as the program gave it; kChildrenByItems: the item has
// children when it holds some.
constexpr int kChildrenByItems = -2;

struct Item {
  HTREEITEM handle = nullptr;
  Item* parent = nullptr;  // null at the top level
  std::vector<Item*> children;
  std::string text;
  bool textCallback = false;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = kChildrenByItems;  // 0, 1, I_CHILDRENCALLBACK or kChildrenByItems
  LPARAM param = 0;
  UINT state = 0;
};

struct TreeView {
  HWND self = nullptr;
  std::map<HTREEITEM, std::unique_ptr<Item>> items;
  std::vector<Item*> roots;
  uintptr_t nextHandle = 1;
  Item* selected = nullptr;
  Item* dropTarget = nullptr;
  HIMAGELIST images[3] = {};  // TVSIL_NORMAL, (unused), TVSIL_STATE
  HIMAGELIST checkBoxes = nullptr;  // TVS_CHECKBOXES: the state images the tree made and owns
  HWND tooltips = nullptr;          // TVM_GETTOOLTIPS; made at creation unless TVS_NOTOOLTIPS
  bool ownsTooltips = false;        // destroyed with the tree while it is the one the tree made
  HFONT font = nullptr;
  COLORREF background = CLR_NONE, text = CLR_NONE;  // CLR_NONE: the system's
  COLORREF lines = CLR_DEFAULT;                      // CLR_DEFAULT: the system's
  int indent = 19;
  int itemHeight = 0;  // 0: from the font and the images
  int top = 0;         // first row shown
  int scrollX = 0;     // pixels the rows are scrolled left
  bool redraw = true;
  HWND edit = nullptr;            // the label being edited (TVM_EDITLABEL), of item editItem
  HTREEITEM editItem = nullptr;
};

TreeView* stateOfTree(HWND hwnd);

DWORD styleOf(const TreeView& tv);
Item* find(const TreeView& tv, HTREEITEM handle);
// The rows as shown now: every item whose ancestors are all expanded.
std::vector<Item*> visibleRows(const TreeView& tv);
int rowOf(const TreeView& tv, const Item* item);  // -1 when hidden
int depthOf(const Item* item);
bool hasChildren(const TreeView& tv, const Item& item);
int rowHeight(const TreeView& tv);
int defaultRowHeight(const TreeView& tv);
// Whole rows that fit the client area (at least 1).
int rowsPerPage(const TreeView& tv);
RECT clientOf(const TreeView& tv);
HFONT fontOf(const TreeView& tv);
COLORREF backgroundOf(const TreeView& tv);
COLORREF textColorOf(const TreeView& tv);
// The item's label, asking the parent for callback labels.
std::string textOf(const TreeView& tv, const Item& item);
int imageOf(const TreeView& tv, const Item& item, bool selectedImage);

// The parts of a shown row: where the button slot, the state image, the
// image and the label lie, in client pixels.
struct RowParts {
  RECT row;     // the whole row, as wide as the client
  RECT button;  // the indent slot before the item (its button or line joint)
  RECT state;
  RECT icon;
  RECT label;
};
RowParts partsOf(const TreeView& tv, const Item& item, int row);
// Pixels from the row's left edge to the first level's content.
int rootOffset(const TreeView& tv);

// Paints onto `given` (WM_PRINTCLIENT), or the window's own DC when null.
void paint(TreeView& tv, HDC given = nullptr);
void updateScrollBars(TreeView& tv);

}  // namespace win32::comctl::treeview
