// The list's geometry and painting: layout (item height, visible rows and
// columns, the scroll bar), item rectangles, hit testing, scrolling, and the
// painting of the items touched by the area being painted - never of the
// others, so that painting costs the same for a thousand items as for a
// hundred thousand.
#include <algorithm>
#include <cstring>

#include "formatdata.h"
#include "library.h"
#include "listcontrol.h"
#include "markup.h"

namespace {

bool singleItem(const HLRecord* r) { return (r->head.style & HLS_SINGLEITEM) != 0; }

HFONT fontOf(const HLRecord* r) {
  return r->head.font ? r->head.font : static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

int clientWidth(const HLRecord* r) { return r->client.right - r->client.left; }
int clientHeight(const HLRecord* r) { return r->client.bottom - r->client.top; }

// Rows that are wholly visible.
int fullRows(const HLRecord* r) {
  // A partly shown last row does not count: 7 rows of which one is partial give 6. The result is
  // never below 1.
  return std::max(r->visibleRows - ((r->head.flags & HLF_PARTIALROW) ? 1 : 0), 1);
}

// The greatest top index that still fills the window (multi-column lists:
// the first item of the last column that does).
int maxTop(const HLRecord* r) {
  const int count = HLCount(r);
  // A single-item list shows any item alone, so any index up to the last may be the top.
  if (singleItem(r)) return std::max(count - 1, 0);
  // For a single column, 100 items with 10 full rows give 90.
  if (!HLMultiColumn(r)) return std::max(count - fullRows(r), 0);
  const int rows = std::max(r->visibleRows, 1);
  // For columns, 25 items in 10 rows make 3 columns. A client 250 wide with columns 100 wide holds
  // 2 whole columns, so the top can reach column 1, which is index 10.
  const int columns = (count + rows - 1) / rows;
  const int fullColumns = std::max(clientWidth(r) / std::max(r->columnWidth, 1), 1);
  return std::max(columns - fullColumns, 0) * rows;
}

int measureItemHeight(HLRecord* r) {
  // A single-item list's one item fills the client area.
  if (singleItem(r)) return clientHeight(r);
  // The line height is taken once from the font's average character height and kept in lineHeight.
  if (r->lineHeight == 0) r->lineHeight = HIWORD(HCtlAvgCharSize(fontOf(r)));
  const int lineHeight = r->lineHeight;
  if (!(r->head.style & HLS_OWNERDRAW)) return lineHeight;
  MEASUREITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = r->head.id;
  item.itemHeight = static_cast<UINT>(lineHeight);
  // The owner receives the line height and may change it in the structure before it is read back.
  SendMessageA(r->head.notifyTarget, WM_MEASUREITEM, r->head.id, reinterpret_cast<LPARAM>(&item));
  return static_cast<int>(item.itemHeight);
}

// Measures every item's text in the list's font, so its cost grows with the item count.
int widestText(HLRecord* r) {
  HDC dc = GetDC(r->head.window);
  HGDIOBJ previous = SelectObject(dc, fontOf(r));
  int widest = 0;
  char text[256];
  for (int i = 0, count = HLCount(r); i < count; ++i) {
    const int length = HLItemText(r, i, text, sizeof text, nullptr);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, previous);
  ReleaseDC(r->head.window, dc);
  return widest;
}

void updateScrollBar(HLRecord* r) {
  if (r->head.style & HLS_NOSCROLL) return;
  const int bar = HLMultiColumn(r) ? SB_HORZ : SB_VERT;
  const int rows = std::max(r->visibleRows, 1);
  int range = 0, position = 0;
  if (HLMultiColumn(r)) {
    // A multi-column bar counts columns: maxTop 10 with 10 rows gives range 1, and a top of 10
    // gives position 1. A single-column bar counts items.
    range = maxTop(r) / rows;
    position = r->top / rows;
  } else {
    range = maxTop(r);
    position = r->top;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS;
  info.nMax = range;
  info.nPos = position;
  // The bar is not redrawn while the list's redraw is off.
  SetScrollInfo(r->head.window, bar, &info, (r->head.flags & HLF_NOREDRAW) == 0);
}

void setTopIndex(HLRecord* r, int top) {
  top = std::clamp(top, 0, maxTop(r));
  // A multi-column top is snapped to the first item of a column: top 13 with 10 rows becomes 10.
  if (HLMultiColumn(r)) top -= top % std::max(r->visibleRows, 1);
  if (top == r->top) return;
  r->top = top;
  updateScrollBar(r);
  HLRepaint(r);
}

void drawOwnerItem(HLRecord* r, HDC dc, int index, const RECT& rect, UINT action, UINT state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = r->head.id;
  item.itemID = static_cast<UINT>(index);
  item.itemAction = action;
  item.itemState = state;
  item.hwndItem = r->head.window;
  item.hDC = dc;
  item.rcItem = rect;
  item.itemData = reinterpret_cast<ULONG_PTR>(HLDataAt(r, index));
  // For this code pair the owner gets the code's four bytes as the item data. Index -1 (no item)
  // keeps the data pointer, which HLDataAt gives as null.
  if (index >= 0 && r->store->codeType == 'n' && r->store->codeStorage == 'W') {
    DWORD code = 0;
    std::memcpy(&code, HLCodeAt(r, index), sizeof code);
    item.itemData = code;
  }
  SendMessageA(r->head.notifyTarget, WM_DRAWITEM, r->head.id, reinterpret_cast<LPARAM>(&item));
}

// An item's text in its rectangle: selected in the highlight colours,
// otherwise transparently in the text colour (the second colour for a
// negative value), or in a look's colour and font.
void drawItemText(HLRecord* r, HDC dc, const char* text, int length, int negative, const RECT& rect, bool selected,
                  const HCtlLook* look) {
  if (selected) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (look != nullptr && look->text != kHCtlNoColor) {
    SetTextColor(dc, HCtlResolveColor(look->text, COLOR_WINDOWTEXT));
  } else {
    SetTextColor(dc, HCtlResolveColor(negative ? r->secondColor : r->textColor, COLOR_WINDOWTEXT));
  }
  // Only a look with its own font changes the font, and only then is the font restored.
  HGDIOBJ previousFont = look != nullptr && look->font != nullptr ? SelectObject(dc, look->font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = rect;
  textRect.left += 2;
  if (r->head.style & HLS_TABS) {
    // Tabbed text is centred by hand from the height of one character, since TabbedTextOutA has no
    // vertical alignment. Tab stops count from the text's left edge.
    const int lineHeight = HIWORD(GetTabbedTextExtentA(dc, "X", 1, 0, nullptr));
    TabbedTextOutA(dc, textRect.left, rect.top + (rect.bottom - rect.top - lineHeight) / 2, text, length, r->tabCount,
                   r->tabs, textRect.left);
  } else {
    DrawTextA(dc, text, length, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (previousFont != nullptr) SelectObject(dc, previousFont);
}

void drawItem(HLRecord* r, HDC dc, int index, const RECT& rect) {
  // A single-item list shows its item as selected only while it has the focus.
  const bool selected = HLIsItemSelected(r, index) && (!singleItem(r) || HLFocused(r));
  if (r->head.style & HLS_OWNERDRAW) {
    // The owner draws the whole item, with the selection and focus state passed in.
    const UINT state = (selected ? ODS_SELECTED : 0) | (HLFocused(r) ? ODS_FOCUS : 0);
    drawOwnerItem(r, dc, index, rect, ODA_SELECT, state);
    return;
  }
  char text[256];
  int negative = 0;
  const int length = HLItemText(r, index, text, sizeof text, &negative);
  drawItemText(r, dc, text, length, negative, rect, selected, nullptr);
}

// The list's own background, or a look's colour.
void fillBackground(HLRecord* r, HDC dc, const RECT& rect, const HCtlLook* look) {
  // The look's colour wins over the list's background colour. Either one gets a brush that is made
  // and deleted here.
  COLORREF colour = look != nullptr && look->background != kHCtlNoColor ? look->background : r->backColor;
  if (colour != kHCtlNoColor) {
    HBRUSH brush = CreateSolidBrush(HCtlResolveColor(colour, COLOR_WINDOW));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    return;
  }
  // Without a colour, the brush is the list's own brush, then the focus brush while focused with
  // that style, then the library's list box brush. None of these is deleted here.
  HBRUSH brush = r->backBrush;
  if (brush == nullptr && HLFocused(r) && (r->head.style & HLS_FOCUSBRUSH)) brush = r->focusBrush;
  if (brush == nullptr) brush = HCtlGetColorBrush(&r->head, HCTL_BRUSH_LISTBOX, dc);
  FillRect(dc, &rect, brush);
}

void drawFocus(HLRecord* r, HDC dc) {
  // Lists with the focus-brush style get no focus rectangle.
  if (!HLFocused(r) || r->current < 0 || (r->head.style & HLS_FOCUSBRUSH)) return;
  RECT rect;
  HLItemRect(r, r->current, &rect);
  if (r->head.style & HLS_OWNERDRAW) drawOwnerItem(r, dc, r->current, rect, ODA_FOCUS, ODS_FOCUS);
  else DrawFocusRect(dc, &rect);
}

}  // namespace

void HLLayout(HLRecord* r) {
  GetClientRect(r->head.window, &r->client);
  r->itemHeight = std::max(measureItemHeight(r), 1);
  const int height = clientHeight(r);
  // With a client 100 high and items 16 high, 6 rows fit with 4 pixels left over. The no-integral
  // style counts that partial row, giving 7, and sets the flag that fullRows reads.
  r->visibleRows = height / r->itemHeight;
  r->head.flags &= ~HLF_PARTIALROW;
  if ((r->head.style & HLS_NOINTEGRAL) && height % r->itemHeight != 0) {
    ++r->visibleRows;
    r->head.flags |= HLF_PARTIALROW;
  }
  r->visibleRows = std::max(r->visibleRows, 1);
  r->visibleColumns = 1;
  if (HLMultiColumn(r)) {
    if (!(r->head.flags & HLF_COLUMNSET)) {
      // Unless a column width has been set, columns are twice the widest text and at least 10. A
      // width above four fifths of the client becomes the full client width.
      r->columnWidth = std::max(2 * widestText(r), 10);
      if (r->columnWidth > clientWidth(r) * 4 / 5) r->columnWidth = std::max(clientWidth(r), 1);
    }
    r->columnWidth = std::max(r->columnWidth, 1);
    // Every column that is started counts, partial ones included: 250 wide with columns of 100
    // gives 3.
    r->visibleColumns = std::max((clientWidth(r) + r->columnWidth - 1) / r->columnWidth, 1);
  }
  // After a resize the top is pulled back into range and, for columns, snapped to a column's first
  // item.
  r->top = std::clamp(r->top, 0, maxTop(r));
  if (HLMultiColumn(r)) r->top -= r->top % r->visibleRows;
  updateScrollBar(r);
  if (r->head.style & HLS_3DFRAME) RedrawWindow(r->head.window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void HLItemRect(HLRecord* r, int index, RECT* rect) {
  if (rect == nullptr) return;
  if (singleItem(r)) {
    *rect = r->client;
    return;
  }
  const int relative = index - r->top;
  const int rows = std::max(r->visibleRows, 1);
  int column = 0, row = relative;
  if (HLMultiColumn(r)) {
    // Division rounds down here, also for items above the top: with 10 rows, relative -1 is column
    // -1, row 9.
    column = relative >= 0 ? relative / rows : (relative - rows + 1) / rows;
    row = relative - column * rows;
  }
  const int width = HLMultiColumn(r) ? r->columnWidth : clientWidth(r);
  rect->left = r->client.left + column * width;
  rect->right = rect->left + width;
  rect->top = r->client.top + row * r->itemHeight;
  rect->bottom = rect->top + r->itemHeight;
}

int HLItemAt(HLRecord* r, int x, int y) {
  const int count = HLCount(r);
  if (count == 0) return -1;
  // A single-item list's only position is its current item, or item 0 when there is none.
  if (singleItem(r)) return std::max(r->current, 0);
  const int rows = std::max(r->visibleRows, 1);
  // A point above the client area gives row -1, the item just above the top. Single-column results
  // are clamped into the list, so with top 0 it gives 0.
  int row = y < r->client.top ? -1 : (y - r->client.top) / std::max(r->itemHeight, 1);
  if (!HLMultiColumn(r)) return std::clamp(r->top + row, 0, count - 1);
  // In columns the row is kept within the visible rows, and indices run down each column in turn.
  row = std::clamp(row, 0, rows - 1);
  const int column = x < r->client.left ? -1 : (x - r->client.left) / std::max(r->columnWidth, 1);
  return std::clamp(r->top + column * rows + row, 0, count - 1);
}

void HLEraseBackground(HLRecord* r, HDC dc) {
  RECT client;
  GetClientRect(r->head.window, &client);
  fillBackground(r, dc, client, nullptr);
}

int HLDrawValue(HLRecord* r, HDC dc, const RECT* rect, const void* value, BOOL byCode, const HCtlLook* look) {
  if (r == nullptr || r->store == nullptr || dc == nullptr || rect == nullptr) return 0;
  fillBackground(r, dc, *rect, look);
  // A null value leaves only the background painted. The result is 0 only for missing arguments.
  if (value == nullptr) return 1;
  HGDIOBJ previousFont = SelectObject(dc, fontOf(r));
  HLItemStore* s = r->store;
  char text[256] = {};
  int negative = 0, length = 0;
  if (byCode || (r->head.style & HLS_OWNERDRAW)) {
    // A code shows the text of its item (none when no item has it); the
    // owner draws its items by index.
    const int index = HLStoreFind(r, byCode != FALSE, 0, value);
    if (index < 0) {
      SelectObject(dc, previousFont);
      return 1;
    }
    if (r->head.style & HLS_OWNERDRAW) {
      drawOwnerItem(r, dc, index, *rect, ODA_SELECT, 0);
      SelectObject(dc, previousFont);
      return 1;
    }
    length = HLItemText(r, index, text, sizeof text, &negative);
  } else if (s->dataType == 's') {
    length = HCtlCopyText(text, static_cast<const char*>(value), sizeof text);
  } else {
    length = FormatData(value, s->dataType, s->dataStorage, s->picture, text, sizeof text, &negative, 0);
  }
  drawItemText(r, dc, text, std::max(length, 0), negative, *rect, false, look);
  SelectObject(dc, previousFont);
  return 1;
}

void HLPaint(HLRecord* r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(r->head.window, &ps);
  if (dc == nullptr) return;
  HGDIOBJ previousFont = SelectObject(dc, fontOf(r));
  if (singleItem(r)) {
    if (r->current >= 0 || (r->head.style & HLS_OWNERDRAW)) drawItem(r, dc, r->current, r->client);
  } else {
    // The collection reaches an item by walking from its cached node when the
    // item lies at or after it, else from the head: the paint starts at the
    // top item and leaves the cache there again, so that repainting a list
    // scrolled far down walks no items.
    HCtlList* data = r->store->data;
    HCtlNode* topNode = HCtlListAt(data, r->top);
    const int count = HLCount(r);
    const int rows = std::max(r->visibleRows, 1);
    const int itemHeight = std::max(r->itemHeight, 1);
    // Only the items that the painted area touches.
    const int firstRow = std::max<int>((ps.rcPaint.top - r->client.top) / itemHeight, 0);
    const int lastRow = std::min<int>((ps.rcPaint.bottom - r->client.top - 1) / itemHeight, rows - 1);
    int firstColumn = 0, lastColumn = 0;
    if (HLMultiColumn(r)) {
      // Columns are picked the same way, from the paint area's left and right edges.
      firstColumn = std::max<int>((ps.rcPaint.left - r->client.left) / r->columnWidth, 0);
      lastColumn = std::min<int>((ps.rcPaint.right - r->client.left - 1) / r->columnWidth, r->visibleColumns - 1);
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
      for (int row = firstRow; row <= lastRow; ++row) {
        const int index = r->top + column * rows + row;
        // The last column may hold fewer items, and rows past the end are not drawn.
        if (index >= count) break;
        RECT rect;
        HLItemRect(r, index, &rect);
        drawItem(r, dc, index, rect);
      }
    }
    if (topNode != nullptr) {
      data->cursorIndex = r->top;
      data->cursorNode = topNode;
    }
  }
  // The focus is drawn last, over the items.
  drawFocus(r, dc);
  SelectObject(dc, previousFont);
  EndPaint(r->head.window, &ps);
}

void HLSetTop(HLRecord* r, int index) { setTopIndex(r, index); }

void HLRepaintItem(HLRecord* r, int index) {
  // Nothing is invalidated for no item or while redraw is off. Otherwise only the part of the item
  // inside the client area is invalidated.
  if (index < 0 || (r->head.flags & HLF_NOREDRAW)) return;
  RECT rect;
  HLItemRect(r, index, &rect);
  RECT visible;
  if (IntersectRect(&visible, &rect, &r->client)) InvalidateRect(r->head.window, &visible, TRUE);
}

void HLRepaint(HLRecord* r) {
  if (!(r->head.flags & HLF_NOREDRAW)) InvalidateRect(r->head.window, nullptr, TRUE);
}

void HLMakeVisible(HLRecord* r, int index) {
  if (index < 0) return;
  if (singleItem(r)) {
    setTopIndex(r, index);
    return;
  }
  const int rows = std::max(r->visibleRows, 1);
  if (HLMultiColumn(r)) {
    // Only whole columns count here. The view scrolls back when the item's column lies left of the
    // top column, and forward until its column is the last whole one.
    const int fullColumns = std::max(clientWidth(r) / std::max(r->columnWidth, 1), 1);
    const int column = index / rows, topColumn = r->top / rows;
    if (column < topColumn) setTopIndex(r, column * rows);
    else if (column >= topColumn + fullColumns) setTopIndex(r, (column - fullColumns + 1) * rows);
    return;
  }
  // An item below the full rows ends up on the last one: top 0, 10 full rows and index 12 give a
  // top of 3.
  if (index < r->top) setTopIndex(r, index);
  else if (index >= r->top + fullRows(r)) setTopIndex(r, index - fullRows(r) + 1);
}

void HLScrollBy(HLRecord* r, int rows) {
  // Multi-column lists scroll by whole columns, so rows here count columns.
  if (HLMultiColumn(r)) setTopIndex(r, r->top + rows * std::max(r->visibleRows, 1));
  else setTopIndex(r, r->top + rows);
}

void HLVScroll(HLRecord* r, int code, int position) {
  // A page moves two rows less than are visible, and never less than 1.
  const int page = std::max(r->visibleRows - 2, 1);
  int step = 0;
  switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    // A step of the full item count is clamped to the first or last top by setTopIndex.
    case SB_TOP: step = -HLCount(r); break;
    case SB_BOTTOM: step = HLCount(r); break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK:
      if (!singleItem(r)) setTopIndex(r, position);
      return;
    default: return;
  }
  // A single-item list shows one item: scrolling picks the next one instead.
  if (singleItem(r)) HLSetCurrent(r, std::max(r->current, 0) + step, TRUE, FALSE);
  else HLScrollBy(r, step);
}

void HLHScroll(HLRecord* r, int code, int position) {
  if (!HLMultiColumn(r)) return;
  const int rows = std::max(r->visibleRows, 1);
  switch (code) {
    case SB_LINEUP: HLScrollBy(r, -1); break;
    case SB_LINEDOWN: HLScrollBy(r, 1); break;
    case SB_PAGEUP: HLScrollBy(r, -r->visibleColumns); break;
    case SB_PAGEDOWN: HLScrollBy(r, r->visibleColumns); break;
    // The thumb position counts columns, so position 2 with 10 rows sets the top to item 20.
    case SB_THUMBPOSITION: case SB_THUMBTRACK: setTopIndex(r, position * rows); break;
    default: break;
  }
}
