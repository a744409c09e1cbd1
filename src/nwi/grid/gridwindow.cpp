// The grid window: creation and destruction, attaching a data set, rows
// added and removed with their notifications, the geometry of cells, the
// layout (visible rows, scroll ranges) and scrolling. Layout and scrolling
// look at the row count and the visible rows only, never at every row.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "grid.h"
#include "library.h"
#include "suballocator.h"

namespace {

int clientHeight(const HGridRecord* r) {
  RECT client;
  GetClientRect(r->head.window, &client);
  return client.bottom - client.top;
}

int clientWidth(const HGridRecord* r) {
  RECT client;
  GetClientRect(r->head.window, &client);
  return client.right - client.left;
}

// Zero without an edit bar; otherwise the bar's outer height, which pushes the titles and every
// cell row down by that much.
int editBarHeight(const HGridRecord* r) {
  if (r->editBar == nullptr) return 0;
  RECT bar;
  GetWindowRect(r->editBar, &bar);
  return bar.bottom - bar.top;
}

// A hidden column takes no width, so each sum of widths below skips it without a test of its own.
int shownWidth(const HGField* field) { return (field->flags & HGC_HIDDEN) ? 0 : field->width; }

// A negative stored width counts as 0, and none is counted unless the row header option is set.
int rowHeaderWidth(const HGridRecord* r) {
  return (r->data->options & HGO_ROWHEADER) ? std::max<int>(r->data->rowHeaderWidth, 0) : 0;
}

// The fixed columns are positions 0 to fixedColumns-1, which stay on screen while the others
// scroll; a position without a field adds nothing.
int fixedWidth(const HGridRecord* r) {
  int width = 0;
  for (int p = 0; p < r->data->fixedColumns; ++p)
    if (const HGField* field = HGColumnAtPosition(r->data, p)) width += shownWidth(field);
  return width;
}

LONG largestTop(const HGridRecord* r) { return HGLargestTop(r); }

void updateVerticalBar(HGridRecord* r) {
  HWND window = r->head.window;
  const LONG largest = largestTop(r);
  // Scroll bar positions are kept below 32767 by counting several rows per unit. For example, a
  // largest top of 100000 gives (100000+32765)/32766 = 4 rows per unit and a range of 25000; 10000
  // gives 1 and 10000; 0 gives 1 and 0.
  r->rowsPerUnit = static_cast<int>(std::max<LONG>((largest + 32765) / 32766, 1));
  const int range = static_cast<int>(largest / r->rowsPerUnit);
  // The thumb position is worked out even without a bar, because vScroll's SB_THUMBPOSITION turns
  // the bar's units back into rows with rowsPerUnit.
  r->vScroll = static_cast<int>((r->rowBase + r->topRow) / r->rowsPerUnit);
  if (!(r->data->options & WS_VSCROLL)) return;
  // With nothing to scroll and the disable option set, the bar is kept but disabled; the flag
  // makes the next call enable it again.
  if (range == 0 && (r->data->options & HGO_DISABLEVSCROLL)) {
    SetScrollRange(window, SB_VERT, 0, 1, FALSE);
    EnableScrollBar(window, SB_VERT, ESB_DISABLE_BOTH);
    r->verticalBarDisabled = TRUE;
    return;
  }
  // Called for every row appended: one call sets range and thumb.
  if (r->verticalBarDisabled) EnableScrollBar(window, SB_VERT, ESB_ENABLE_BOTH);
  r->verticalBarDisabled = FALSE;
  // The fields are size, mask, min, max, page, pos and track pos; the thumb is clamped to the
  // range.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS, 0, range, 0, std::min(r->vScroll, range), 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void updateHorizontalBar(HGridRecord* r) {
  HGridData* data = r->data;
  const int available = clientWidth(r) - rowHeaderWidth(r) - fixedWidth(r);
  const int count = HGColumnCount(data);
  int largest = std::max<int>(data->fixedColumns, 0);
  int filled = 0;
  // Widths are summed from the last column backwards until they pass the free width. For example,
  // with 300 free and widths 100, 150, 100 at positions 5, 4, 3, the sum passes at 3, so the
  // largest left column is 4 and columns 4 and 5 fit whole. A last column wider than the space on
  // its own still gives count-1.
  for (int p = count - 1; p >= data->fixedColumns; --p) {
    filled += shownWidth(HGColumnAtPosition(data, p));
    if (filled > available) {
      largest = std::min(p + 1, count - 1);
      break;
    }
  }
  r->maxLeftColumn = std::max<int>(largest, data->fixedColumns);
  HCtlNotify(&r->head, HGN_HRANGE);
  // The left column is pulled back into the range fixedColumns to maxLeftColumn, since a resize or
  // a column change can move that range.
  if (r->leftColumn > r->maxLeftColumn) r->leftColumn = r->maxLeftColumn;
  if (r->leftColumn < data->fixedColumns) r->leftColumn = data->fixedColumns;
  // hScroll counts only the scrollable columns, so the fixed ones never appear on the bar.
  r->hScroll = r->leftColumn - data->fixedColumns;
  if (r->data->options & WS_HSCROLL) {
    SetScrollRange(r->head.window, SB_HORZ, 0, r->maxLeftColumn - data->fixedColumns, FALSE);
    SetScrollPos(r->head.window, SB_HORZ, r->hScroll, TRUE);
  }
}

void invalidateCellArea(HGridRecord* r) {
  RECT area;
  GetClientRect(r->head.window, &area);
  // Only the area below the edit bar is redrawn; no erase, and WM_ERASEBKGND is swallowed as well.
  area.top = editBarHeight(r);
  InvalidateRect(r->head.window, &area, FALSE);
}

void addStartRows(HGridRecord* r) {
  HGridData* data = r->data;
  // Blank start rows stop at kHGMaxRows. A trailing new row is added here only outside virtual
  // mode; in virtual mode endOfData adds it where the data ends.
  for (int i = 0; i < data->initialRows && HGRowCount(data) < kHGMaxRows; ++i)
    HGInsertRowAt(data, HGRowCount(data), 0);
  if ((data->options & HGO_NEWROW) && !(r->head.flags & HGF_VIRTUAL)) HGInsertRowAt(data, HGRowCount(data), HGR_NEW);
}

int firstColumn(const HGridRecord* r) {
  const DWORD options = r->data->options;
  if (options & HGO_ROWSELECT) return -1;
  if (options & HGO_ROWHEADER) return 0;
  // Whole-row selection gives -1 and a row header gives 0; otherwise the current column is 1 when
  // there are at least two columns, else 0 (0 or 1 columns both give 0).
  return std::min(1, std::max(HGColumnCount(r->data) - 1, 0));
}

}  // namespace

namespace {

// Every grid record freed raises the generation, so that a record found
// for a window before stays good while the generation stands.
std::atomic<uint64_t>& recordGeneration() {
  // The count starts at 1, so a default FoundRecord, whose generation is 0, never matches.
  static std::atomic<uint64_t> generation{1};
  return generation;
}

// Each thread keeps one lookup: the window, its record and the generation in force when it was
// found.
struct FoundRecord {
  HWND window = nullptr;
  HGridRecord* record = nullptr;
  uint64_t generation = 0;
};
// initial-exec: a plain offset from the thread pointer instead of a
// __tls_get_addr call (the library is linked at start by its users).
__attribute__((tls_model("initial-exec"))) thread_local FoundRecord lastFound;

}  // namespace

HGridRecord* HGRecordOf(HWND window) {
  // Every cell written through the exports comes this way: the last grid
  // found is answered again while no grid record has been freed.
  const uint64_t generation = recordGeneration().load(std::memory_order_acquire);
  if (window != nullptr && window == lastFound.window && generation == lastFound.generation) return lastFound.record;
  // A window that is gone has no class name: no separate IsWindow.
  if (window == nullptr || !HCtlClassHasSuffix(window, "Grid")) return nullptr;
  // The window itself is asked for its record, and the answer counts only if it points back to
  // that same window.
  auto* r = reinterpret_cast<HGridRecord*>(SendMessageA(window, KYM_GETINSTANCE, 0, 0));
  if (r == nullptr || r->head.window != window) return nullptr;
  // A record is cached only once its data is attached; while the window is still being made, each
  // call asks the window again.
  if (r->data != nullptr) lastFound = FoundRecord{window, r, generation};
  return r;
}

LONG HGTotalRows(const HGridRecord* r) {
  const LONG heldRows = HGRowCount(r->data);
  // In virtual mode the count is the larger of the held window's end and totalRows, which stays 0
  // until endOfData records the known count.
  if (!(r->head.flags & HGF_VIRTUAL)) return heldRows;
  return std::max<LONG>(r->rowBase + heldRows, r->totalRows);
}

// The last page full (one row more with a partial row, so that the last
// row can be seen whole).
LONG HGLargestTop(const HGridRecord* r) {
  // HGLayout adds one to visibleRows for a partial row, and it is taken off again here. For
  // example, with 11 visible rows including a partial one and 100 rows in all, the page is 10 and
  // the largest top is 90. max(page,1) keeps a one-row window with a partial row from giving a
  // page of 0.
  const int page = r->visibleRows - ((r->head.flags & HGF_PARTIALROW) ? 1 : 0);
  return std::max<LONG>(HGTotalRows(r) - std::max(page, 1), 0);
}

int HGCellRect(HGridRecord* r, int position, int row, RECT* rect) {
  if (r->data == nullptr || rect == nullptr) return 0;
  // Data rows start below the edit bar and, when titles are shown, below the title band; a
  // negative row gives that band itself.
  const int top = editBarHeight(r) + ((r->data->options & HGO_TITLES) ? r->data->columnHeaderHeight : 0);
  if (row < 0) {
    rect->top = editBarHeight(r);
    rect->bottom = top;
  } else {
    // The row is an index into the held rows. For example, with the first row at y 50, a height of
    // 20 and topRow 10, row 12 gets a top of 90; rows above topRow get negative tops.
    rect->top = top + (row - r->topRow) * r->data->rowHeight;
    rect->bottom = rect->top + r->data->rowHeight;
  }
  if (position < 0) {
    rect->left = 0;
    rect->right = rowHeaderWidth(r);
    return 1;
  }
  const HGField* field = HGColumnAtPosition(r->data, position);
  if (field == nullptr) return 0;
  int x = rowHeaderWidth(r);
  if (position < r->data->fixedColumns) {
    for (int p = 0; p < position; ++p) x += shownWidth(HGColumnAtPosition(r->data, p));
  } else {
    // A scrollable column that has scrolled out to the left has no rectangle (0). Columns past the
    // right edge still get one.
    if (position < r->leftColumn) return 0;
    x += fixedWidth(r);
    for (int p = r->leftColumn; p < position; ++p) x += shownWidth(HGColumnAtPosition(r->data, p));
  }
  rect->left = x;
  rect->right = x + shownWidth(field);
  return 1;
}

void HGInvalidateCells(HGridRecord* r, int column1, int row1, int column2, int row2) {
  if (r->data == nullptr) return;
  // Rows off the page have nothing on the screen to redraw.
  const int low = std::min(row1, row2), high = std::max(row1, row2);
  // Only bands made entirely of data rows are skipped when they lie off the page; a band that
  // reaches the title row (a negative row) is always redrawn.
  if (low >= 0 && (high < r->topRow || low >= r->topRow + r->visibleRows)) return;
  RECT client, area{};
  GetClientRect(r->head.window, &client);
  // Rows: the band between the two rows, cut to the client area.
  RECT first, last;
  // The row header position (-1) always yields a rectangle, so it gives the band's top and bottom
  // whatever the columns are.
  HGCellRect(r, -1, std::min(row1, row2), &first);
  HGCellRect(r, -1, std::max(row1, row2), &last);
  area.top = std::max<LONG>(first.top, 0);
  area.bottom = std::min(last.bottom, client.bottom);
  // Columns: the cells' span when both are shown, else the whole width.
  RECT a, b;
  const int p1 = column1 < 0 ? -1 : HGPositionOfColumn(r->data, column1);
  const int p2 = column2 < 0 ? -1 : HGPositionOfColumn(r->data, column2);
  // Row 0 is used only for x. When either column is scrolled out, the whole width is redrawn.
  if (HGCellRect(r, p1, 0, &a) && HGCellRect(r, p2, 0, &b)) {
    area.left = std::min(a.left, b.left);
    area.right = std::max(a.right, b.right);
  } else {
    area.left = 0;
    area.right = client.right;
  }
  if (area.bottom > area.top) InvalidateRect(r->head.window, &area, FALSE);
}

// Columns -1 to the last index span from the row header to the last column, through
// HGPositionOfColumn's mapping.
void HGInvalidateRow(HGridRecord* r, int row) { HGInvalidateCells(r, -1, row, HGColumnCount(r->data) - 1, row); }

void HGUpdateVerticalBar(HGridRecord* r) {
  if (r->data != nullptr) updateVerticalBar(r);
}

void HGLayout(HGridRecord* r) {
  HGridData* data = r->data;
  if (data == nullptr) return;
  if (r->editBar != nullptr) {
    RECT bar;
    GetWindowRect(r->editBar, &bar);
    // The edit bar is fitted first, because its height is part of the space left for rows.
    SetWindowPos(r->editBar, nullptr, 0, 0, clientWidth(r), bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int titles = (data->options & HGO_TITLES) ? data->columnHeaderHeight : 0;
  const int area = std::max(clientHeight(r) - titles - editBarHeight(r), 0);
  const int rowHeight = std::max<int>(data->rowHeight, 1);
  // For example, a client height of 300 less 20 of titles and 25 of edit bar leaves 255; at a row
  // height of 20 that is 12 whole rows plus 15 pixels, so the partial flag is set and 13 rows
  // count as visible.
  r->visibleRows = std::max(area / rowHeight, 1);
  r->head.flags &= static_cast<WORD>(~HGF_PARTIALROW);
  // An area no taller than one row gets a single visible row and no partial flag.
  if (area > rowHeight && area % rowHeight != 0) {
    r->head.flags |= HGF_PARTIALROW;
    ++r->visibleRows;
  }
  if (r->head.flags & HGF_VIRTUAL) {
    // The window of held rows is filled and then moved so that the top row and a page below it are
    // held.
    HGFillCache(r);
    HGCacheScrollTo(r, r->rowBase + r->topRow);
  }
  const LONG largest = largestTop(r);
  // After the grid grows, a top past the last full page is pulled back. topRow is set after the
  // cache move because that move can change rowBase.
  if (r->rowBase + r->topRow > largest) {
    if (r->head.flags & HGF_VIRTUAL) HGCacheScrollTo(r, largest);
    r->topRow = static_cast<int>(std::max<LONG>(largest - r->rowBase, 0));
    invalidateCellArea(r);
  }
  updateVerticalBar(r);
  HCtlNotify(&r->head, HGN_LAYOUT);
  updateHorizontalBar(r);
  HGPlaceField(r);
  // While fillPending is set, no further KYM_GRIDFILL is posted; this is done only in access mode
  // 0 and outside virtual mode.
  if (r->accessMode == 0 && !r->fillPending && !(r->head.flags & HGF_VIRTUAL)) {
    r->fillPending = TRUE;
    PostMessageA(r->head.window, KYM_GRIDFILL, 0, 0);
  }
}

void HGRefresh(HGridRecord* r, BOOL erase) {
  HGLayout(r);
  InvalidateRect(r->head.window, nullptr, erase);
}

int HGSetTop(HGridRecord* r, LONG absoluteRow) {
  if (r->data == nullptr) return 0;
  const LONG before = r->rowBase + r->topRow;
  // In virtual mode rows past the held ones are asked for before the
  // target is held against the end of the data.
  if (r->head.flags & HGF_VIRTUAL)
    HGCacheScrollTo(r, std::max<LONG>(r->dataEnded ? std::min(absoluteRow, largestTop(r)) : absoluteRow, 0));
  const LONG target = std::clamp<LONG>(absoluteRow, 0, largestTop(r));
  if ((r->head.flags & HGF_VIRTUAL) && target != absoluteRow) HGCacheScrollTo(r, target);
  // The index is relative to the held window and cannot exceed the last held row.
  const int top = static_cast<int>(std::clamp<LONG>(target - r->rowBase, 0, std::max(HGRowCount(r->data) - 1, 0)));
  // A jump of the held window may leave the index as it was on another row.
  if (top != r->topRow || r->rowBase + top != before) {
    r->topRow = top;
    invalidateCellArea(r);
    HGPlaceField(r);
    if (!(r->head.flags & HGF_SCROLLING)) HCtlNotify(&r->head, HGN_VSCROLL);
  }
  // The bar is updated even when nothing moved, since fetching may have changed the count and with
  // it rowsPerUnit.
  updateVerticalBar(r);
  return static_cast<int>(r->rowBase + r->topRow);
}

int HGSetLeft(HGridRecord* r, int position) {
  if (r->data == nullptr) return 0;
  const int left = std::clamp(position, static_cast<int>(r->data->fixedColumns), std::max(r->maxLeftColumn, 0));
  if (left != r->leftColumn) {
    r->leftColumn = left;
    invalidateCellArea(r);
    HGPlaceField(r);
    if (!(r->head.flags & HGF_SCROLLING)) HCtlNotify(&r->head, HGN_HSCROLL);
  }
  // hScroll and the bar's position are set again even when the column did not change.
  r->hScroll = r->leftColumn - r->data->fixedColumns;
  if (r->data->options & WS_HSCROLL) SetScrollPos(r->head.window, SB_HORZ, r->hScroll, TRUE);
  return r->leftColumn;
}

// The path of creation and KYM_GRIDSETDATA: the old set goes, the new one
// is fitted to the window and its start rows are added.
int HGAttachData(HGridRecord* r, HGridData* data) {
  if (data == nullptr) return 0;
  // Before the old set is destroyed, the field is hidden, held virtual rows are written back and
  // the columns are cut off from their field windows.
  if (r->data != nullptr && r->data != data) {
    HGHideField(r);
    HGEmptyCache(r);
    for (HGField* field : r->data->columns) field->fieldWindow = nullptr;
    HGDataDestroy(r->data);
  }
  r->data = data;
  r->currentField = nullptr;
  // The text is set through the default procedure directly; the grid's own WM_SETTEXT handler
  // would copy the title back into the data and rename the layout.
  DefWindowProcA(r->head.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(data->title.c_str()));
  // Fixed columns are clamped to 0 through the column count; a row height outside 1 to 2000
  // becomes 20.
  if (data->fixedColumns > HGColumnCount(data)) data->fixedColumns = static_cast<short>(HGColumnCount(data));
  if (data->fixedColumns < 0) data->fixedColumns = 0;
  if (data->rowHeight < 1 || data->rowHeight > 2000) data->rowHeight = 20;
  HGMakeEditBar(r);
  HGMakeFieldWindows(r);
  // A popup grid disables its owner while it lives; destroy enables the owner again.
  if (data->options & WS_POPUP) {
    HWND owner = GetWindow(r->head.window, GW_OWNER);
    if (owner != nullptr) EnableWindow(owner, FALSE);
  }
  r->topRow = 0;
  r->leftColumn = data->fixedColumns;
  r->anchorRow = r->currentRow = 0;
  r->anchorColumn = r->currentColumn = firstColumn(r);
  r->reportedColumn = r->reportedRow = -1;
  r->head.flags |= HGF_NOTENTERED;
  addStartRows(r);
  r->sortedColumn = -1;
  r->sortAscending = 1;
  r->pressedTitle = -1;
  return 1;
}

void HGClear(HGridRecord* r) {
  if (r->data == nullptr) return;
  HGHideField(r);
  HGEmptyCache(r);
  r->totalRows = 0;
  // The store is replaced by one made with -1, which makes no file. memoryBudget is set to -1
  // first, then any earlier non-negative budget is set again through HGSetBudget.
  const int budget = r->data->memoryBudget;
  r->data->store.reset(GridStoreCreate(-1));
  r->data->memoryBudget = -1;
  if (budget >= 0) HGSetBudget(r->data, budget);
  if ((r->data->options & HGO_NEWROW) && !(r->head.flags & HGF_VIRTUAL))
    HGInsertRowAt(r->data, 0, HGR_NEW);
  r->topRow = 0;
  r->currentColumn = r->anchorColumn = 0;
  r->currentRow = r->anchorRow = 0;
}

int HGAppendRow(HGridRecord* r, BOOL newRow, const void* values) {
  HGridData* data = r->data;
  if (data == nullptr) return -1;
  int at = HGRowCount(data);
  // A plain row is put before a trailing new row. For example, with 5 rows of which the last is
  // new, it goes in at 4 and the new row moves to 5.
  if (at > 0 && (data->options & HGO_NEWROW) && (data->rows.back().flags & HGR_NEW) && !newRow) --at;
  const int row = HGInsertRowAt(data, at, newRow ? HGR_NEW : 0);
  if (row < 0) return -1;
  if (values != nullptr) {
    BYTE* current = HGReachRow(data, row);
    const size_t size = static_cast<size_t>(HGRowSize(data));
    if (current != nullptr) {
      // The row's buffer holds two copies of its values one after the other, and both receive the
      // given values.
      std::memcpy(current, values, size);
      std::memcpy(current + size, values, size);
    }
  }
  // Rows below the page are not redrawn. The return value is the row count, not the row's index.
  if (row <= r->topRow + r->visibleRows) HGInvalidateRow(r, row);
  return HGRowCount(data);
}

int HGInsertRow(HGridRecord* r, int row, const void* values) {
  HGridData* data = r->data;
  if (data == nullptr || row < 0 || row > HGRowCount(data)) return -1;
  // In virtual mode the owner is asked first, with the absolute row number and a zeroed copy one
  // byte longer than the row. If it refuses, the grid is not changed.
  if (r->head.flags & HGF_VIRTUAL) {
    const size_t size = static_cast<size_t>(HGRowSize(data));
    std::vector<BYTE> buffer(size + 1, 0);
    if (values != nullptr) std::memcpy(buffer.data(), values, size);
    if (HGCall(r, HGV_INSERT, r->rowBase + row, buffer.data()) == 0) return -1;
  }
  const int at = HGInsertRowAt(data, row, 0);
  if (at < 0) return -1;
  if (values != nullptr) {
    BYTE* current = HGReachRow(data, at);
    const size_t size = static_cast<size_t>(HGRowSize(data));
    if (current != nullptr) {
      std::memcpy(current, values, size);
      std::memcpy(current + size, values, size);
    }
  }
  // The current and anchor rows at or after the insertion point move down with their rows.
  if (r->currentRow >= at) ++r->currentRow;
  if (r->anchorRow >= at) ++r->anchorRow;
  invalidateCellArea(r);
  return at;
}

int HGDeleteRow(HGridRecord* r, int row, BOOL notify) {
  HGridData* data = r->data;
  if (data == nullptr || row < 0 || row >= HGRowCount(data)) return 0;
  if (notify) {
    r->reportedColumn = -1;
    r->reportedRow = row;
    if (HCtlNotify(&r->head, HGN_DELETING) != 0) return 0;
    // The handler may have destroyed the grid or removed rows, so the record and the row are
    // checked again before going on.
    if (HGRecordOf(r->head.window) != r || row >= HGRowCount(data)) return 0;
  }
  const bool isNew = (data->rows[static_cast<size_t>(row)].flags & HGR_NEW) != 0;
  // In virtual mode the owner deletes every row but a new one; if it refuses, the row stays.
  if ((r->head.flags & HGF_VIRTUAL) && !isNew && HGCall(r, HGV_DELETE, r->rowBase + row, HGReachRow(data, row)) == 0)
    return 0;
  if (row == r->currentRow) HGHideField(r);
  HGDeleteRowAt(data, row);
  if ((r->head.flags & HGF_VIRTUAL) && !isNew && r->totalRows > 0) --r->totalRows;
  // For example, with the current row at 5, deleting row 3 makes it 4; a current row left past the
  // end moves back one.
  if (r->currentRow > row || r->currentRow >= HGRowCount(data)) r->currentRow = std::max(r->currentRow - 1, 0);
  if (r->anchorRow > row || r->anchorRow >= HGRowCount(data)) r->anchorRow = std::max(r->anchorRow - 1, 0);
  if ((data->options & HGO_NEWROW) && !(r->head.flags & HGF_VIRTUAL) &&
      (HGRowCount(data) == 0 || !(data->rows.back().flags & HGR_NEW)))
    HGInsertRowAt(data, HGRowCount(data), HGR_NEW);
  invalidateCellArea(r);
  return 1;
}

namespace {

void vScroll(HGridRecord* r, int code) {
  // A page is one row less than the visible rows, so one row stays on screen across a page move.
  const int page = std::max(r->visibleRows - 1, 1);
  const LONG top = r->rowBase + r->topRow;
  LONG target = top;
  switch (code) {
    case SB_LINEUP: target = top - 1; break;
    case SB_LINEDOWN: target = top + 1; break;
    case SB_PAGEUP: target = top - page; break;
    case SB_PAGEDOWN: target = top + page; break;
    case SB_THUMBPOSITION: {
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
      GetScrollInfo(r->head.window, SB_VERT, &info);
      // The bar's units are turned back into rows. For example, with 4 rows per unit, position 100
      // gives row 400.
      target = static_cast<LONG>(info.nPos) * r->rowsPerUnit;
      break;
    }
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = largestTop(r); break;
    default: return;
  }
  // Outside virtual mode, moving above row 0 asks the owner for earlier rows with HGN_MOREBEFORE
  // before the top is set.
  if (target < r->rowBase && r->rowBase == 0 && !(r->head.flags & HGF_VIRTUAL)) HCtlNotify(&r->head, HGN_MOREBEFORE);
  HGSetTop(r, target);
  if (!(r->head.flags & HGF_VIRTUAL) && r->accessMode == 0) SendMessageA(r->head.window, KYM_GRIDFILL, 0, 0);
}

void hScroll(HGridRecord* r, int code, int position) {
  // Counts the columns from the left column that fit whole beside the row header and the fixed
  // columns; a page is one less than that.
  int visibleColumns = 0, x = rowHeaderWidth(r) + fixedWidth(r);
  for (int p = r->leftColumn; p < HGColumnCount(r->data); ++p) {
    x += shownWidth(HGColumnAtPosition(r->data, p));
    if (x > clientWidth(r)) break;
    ++visibleColumns;
  }
  const int page = std::max(visibleColumns - 1, 1);
  int target = r->leftColumn;
  switch (code) {
    case SB_LINELEFT: target -= 1; break;
    case SB_LINERIGHT: target += 1; break;
    case SB_PAGELEFT: target -= page; break;
    case SB_PAGERIGHT: target += page; break;
    // The bar's position counts from the first scrollable column, so the fixed columns are added
    // back.
    case SB_THUMBPOSITION: target = r->data->fixedColumns + position; break;
    default: return;
  }
  HGSetLeft(r, target);
}

void destroy(HGridRecord* r) {
  HWND window = r->head.window;
  HGReleaseLayout(r);
  // The owner is enabled again here, the counterpart of HGAttachData disabling it for a popup.
  if (GetWindowLongA(window, GWL_STYLE) & WS_POPUP) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner != nullptr) EnableWindow(owner, TRUE);
  }
  HGHideField(r);
  HCtlNotify(&r->head, HGN_DESTROY);
  // The HGN_DESTROY handler may leave the window with another record or none; in that case r is
  // not touched any further.
  if (HGRecordOf(window) != r) return;
  // Held virtual rows are written back here, while the owner can still take them; the data itself
  // is freed at WM_NCDESTROY.
  HGEmptyCache(r);
  // A control never ends its application's loop, with or without a parent.
  if (r->data != nullptr)
    for (HGField* field : r->data->columns) field->fieldWindow = nullptr;
  r->currentField = nullptr;
  // The brush is deleted only if the grid owns it.
  if (r->ownsBrush && r->backBrush != nullptr) DeleteObject(r->backBrush);
  r->backBrush = nullptr;
  r->ownsBrush = FALSE;
}

void freeRecord(HWND window, HGridRecord* r) {
  // The generation is raised before anything is freed, so that no thread's cached lookup can hand
  // out this record again.
  recordGeneration().fetch_add(1, std::memory_order_acq_rel);
  HGDataDestroy(r->data);
  if (r->name != nullptr) HCtlFree(r->name);
  delete r->sortKeys;
  // The window's instance pointer is cleared before the record is deleted.
  SendMessageA(window, KYM_SETINSTANCE, 0, 0);
  delete r;
}

// Every message but the row reads and writes.
[[gnu::noinline]] LRESULT gridMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn,
                                      HCtlRecord* head);

}  // namespace

// A walk reads and writes a row with every step: those messages are
// answered first, without the frame of all the others.
LRESULT HGridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  auto* r = reinterpret_cast<HGridRecord*>(head);
  LRESULT result = 0;
  // Row transfers are tried only once data is attached, and never on WM_NCCREATE, when the record
  // does not exist yet.
  if (message != WM_NCCREATE && r != nullptr && r->data != nullptr &&
      HGRowTransferMessage(r, message, wParam, lParam, &result))
    return result;
  return gridMessage(window, message, wParam, lParam, passOn, head);
}

namespace {

// Creation makes the record; WM_CREATE loads the layout (gridlayoutfile.cpp).
LRESULT gridMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  if (message == WM_NCCREATE) {
    auto* r = new (std::nothrow) HGridRecord();
    // Returning FALSE from WM_NCCREATE makes the window's creation fail.
    if (r == nullptr) return FALSE;
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    HCtlInitRecord(&r->head, window, create);
    r->backColor = static_cast<COLORREF>(-1);
    r->pressedTitle = r->sortedColumn = r->movingTitle = -1;
    r->name = HCtlStrDup(create && create->lpszName ? create->lpszName : "");
    HGridData* data = HGLoadLayout(window, create);
    // If the layout fails to load or attach, the data and the record are freed and creation fails.
    if (data == nullptr || !HGAttachData(r, data)) {
      HGDataDestroy(data);
      freeRecord(window, r);
      return FALSE;
    }
    SendMessageA(window, KYM_SETBKBRUSH, reinterpret_cast<WPARAM>(GetStockObject(WHITE_BRUSH)), 0);
    return TRUE;
  }
  auto* r = reinterpret_cast<HGridRecord*>(head);
  // Until data is attached, messages go on to default handling; WM_NCDESTROY is still handled here
  // so that the record is freed.
  if (r == nullptr || (r->data == nullptr && message != WM_NCDESTROY)) {  // still being made
    *passOn = TRUE;
    return 0;
  }
  LRESULT result = 0;
  switch (message) {
    case WM_CREATE: HGRefresh(r, TRUE); return 0;
    case WM_DESTROY: destroy(r); return 0;
    case WM_NCDESTROY:
      freeRecord(window, r);
      *passOn = TRUE;
      return 0;
    case WM_SIZE: HGLayout(r); return 0;
    case WM_VSCROLL: vScroll(r, LOWORD(wParam)); return 0;
    case WM_HSCROLL: hScroll(r, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<short>(HIWORD(wParam));
      // Any upward wheel delta scrolls 3 rows up and any other scrolls 3 down, whatever its size.
      HGSetTop(r, r->rowBase + r->topRow + (delta > 0 ? -3 : 3));
      return 0;
    }
    case WM_SETTEXT:
      // The title is stored and the layout renamed; passOn lets the default procedure store the
      // text as well.
      r->data->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
      HGRenameLayout(r, reinterpret_cast<const char*>(lParam));
      *passOn = TRUE;
      return TRUE;
    // Background erasing is suppressed here.
    case WM_ERASEBKGND: return 1;
    case WM_STYLECHANGED:
      // The options word and the window style are kept equal.
      if (static_cast<int>(wParam) == GWL_STYLE) {
        // The new style replaces the options word, and the grid is refreshed when the edit bar is
        // rebuilt.
        r->data->options = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
        if (HGRebuildEditBar(r)) HGRefresh(r, TRUE);
      }
      *passOn = TRUE;
      return 0;
    case WM_QUERYENDSESSION: return 1;
    default: break;
  }
  // The window handler is tried first, then the general one, then the MDI child procedure for an
  // MDI child; anything left is passed on.
  if (HGWindowMessage(r, message, wParam, lParam, &result)) return result;
  if (HGMessage(r, message, wParam, lParam, &result)) return result;
  if ((r->data->options & HGO_MDICHILD) && message != WM_NCDESTROY) {
    return DefMDIChildProcA(window, message, wParam, lParam);
  }
  *passOn = TRUE;
  return 0;
}

}  // namespace
