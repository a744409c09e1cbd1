// The grid's private messages: the data set, columns, rows, the current
// cell and selection, row buffers, virtual mode, sorting and the column
// properties. Each answers 0 (or -1 where an index is asked for) for a
// missing column or row.
#include <algorithm>
#include <array>
#include <cstring>

#include "editcontrol.h"
#include "grid.h"
#include "library.h"

namespace {

// Packs a cell into one result: the column in the low 16 bits and the row in the high 16 bits,
// sign-extended through LONG. For example, column 3 and row 5 give 0x00050003, and column -1 with
// row -1 gives 0xFFFFFFFF, which comes back as -1.
LRESULT cell(int column, int row) {
  return static_cast<LRESULT>(static_cast<LONG>((static_cast<DWORD>(row) << 16) | (static_cast<DWORD>(column) & 0xFFFF)));
}
// Reads the low word as a signed short, so 0xFFFF unpacks to column -1, the reverse of cell;
// cellRow does the same for the high word.
int cellColumn(LPARAM packed) { return static_cast<short>(LOWORD(packed)); }
int cellRow(LPARAM packed) { return static_cast<short>(HIWORD(packed)); }

// A zero lParam means the caller wants only the returned value. Otherwise the packed cell is also
// written as a 32-bit LONG at that address.
void storeCell(LPARAM out, LRESULT packed) {
  if (out != 0) *reinterpret_cast<LONG*>(out) = static_cast<LONG>(packed);
}

// Casting to signed LONG_PTR makes a WPARAM such as (WPARAM)-1 negative, so it fails the first
// test instead of comparing as a huge unsigned number.
bool validRow(const HGridRecord* r, WPARAM row) {
  return static_cast<LONG_PTR>(row) >= 0 && static_cast<LONG_PTR>(row) < HGRowCount(r->data);
}

// Gives null for any row outside 0 to count-1, so each caller tests the pointer before touching
// flags.
HGRowRecord* rowRecord(HGridRecord* r, WPARAM row) {
  return validRow(r, row) ? &r->data->rows[static_cast<size_t>(row)] : nullptr;
}

// Copies between a caller buffer and one half of a row: values only, or
// values and states.
LRESULT transfer(HGridRecord* r, WPARAM row, LPARAM buffer, bool saved, bool withStates, bool toRow) {
  HGridData* data = r->data;
  const bool valid = static_cast<LONG_PTR>(row) >= 0 && static_cast<size_t>(row) < data->rows.size();
  // Nothing is copied, and 0 is answered, when the row is out of range, when HGReachRow gives no
  // bytes for it, or when no buffer is given.
  BYTE* current = valid ? HGReachRow(data, static_cast<int>(row)) : nullptr;
  if (current == nullptr || buffer == 0) return 0;
  // A row lies as two halves of rowSize bytes, current then saved.
  BYTE* half = saved ? current + data->rowSize : current;
  // With states, the whole rowSize half is copied; values only copies the first valuesSize bytes
  // of that half.
  const size_t size = static_cast<size_t>(withStates ? data->rowSize : data->valuesSize);
  auto* outside = reinterpret_cast<BYTE*>(buffer);
  if (toRow) {
    std::memcpy(half, outside, size);
    // Only a write to the current half redraws the row. The saved half is not shown, so writing it
    // needs no repaint.
    if (!saved) HGInvalidateRow(r, static_cast<int>(row));
  } else {
    std::memcpy(outside, half, size);
  }
  return 1;
}

// The next row after `after` whose flags have `bit`, or -1.
LRESULT nextWith(HGridRecord* r, int after, WORD bit) {
  // The scan starts at after+1, raised to 0, so -1 (or any negative) starts at the first row. For
  // example, after = 4 scans rows 5 onward and answers the first index whose flags have the bit.
  for (int row = std::max(after + 1, 0); row < HGRowCount(r->data); ++row)
    if (r->data->rows[static_cast<size_t>(row)].flags & bit) return row;
  return -1;
}

void setSelected(HGridRecord* r, int row, bool selected) {
  HGRowRecord& record = r->data->rows[static_cast<size_t>(row)];
  const WORD before = record.flags;
  if (selected)
    record.flags |= HGR_SELECTED;
  else
    record.flags &= static_cast<WORD>(~HGR_SELECTED);
  // Flags are compared with their old value so that selecting an already selected row, or clearing
  // an unselected one, causes no repaint.
  if (record.flags != before) HGInvalidateRow(r, row);
}

// No buffer answers 0. A size of 0 copies the whole text and answers its length; any other size is
// passed to HCtlCopyText as the buffer's room.
LRESULT copyText(const char* text, LPARAM out, WPARAM size) {
  if (out == 0) return 0;
  if (size == 0) {
    std::strcpy(reinterpret_cast<char*>(out), text);
    return static_cast<LRESULT>(std::strlen(text));
  }
  return HCtlCopyText(reinterpret_cast<char*>(out), text, static_cast<int>(size));
}

// The size setters relayout only when lParam is nonzero, so a caller can change several sizes and
// refresh once at the end.
void relayoutIf(HGridRecord* r, LPARAM flag) {
  if (flag != 0) HGRefresh(r, TRUE);
}

// Answers -1 for a null field or a failed insert. On success, the field gets its window and the
// grid refreshes before the new index is answered.
int addField(HGridRecord* r, int position, HGField* field) {
  if (field == nullptr) return -1;
  const int index = HGInsertColumn(r->data, position, field);
  if (index < 0) return -1;
  HGMakeFieldWindow(r, field);
  HGRefresh(r, TRUE);
  return index;
}

// Column properties: wParam is the display position.
BOOL columnProperty(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int position = static_cast<int>(wParam);
  HGField* field = HGColumnAtPosition(r->data, position);
  // The reserved message and a position with no column are still handled, answering 0, so the
  // message is not offered to any other handler.
  if (message == KYM_GRIDFIELDRESERVED || field == nullptr) {
    *result = 0;
    return TRUE;
  }
  // Invalidation works on the column index taken from HGColumnAtPositionIndex, not on the display
  // position given in wParam.
  const int column = HGColumnAtPositionIndex(r->data, position);
  // Redraws the column from row -1 through the last row; the max keeps the last row at 0 when the
  // set holds no rows.
  auto redrawColumn = [&] { HGInvalidateCells(r, column, -1, column, std::max(HGRowCount(r->data) - 1, 0)); };
  switch (message) {
    case KYM_GRIDGETFIELDWND:
      *result = field->fieldWindow ? reinterpret_cast<LRESULT>(field->fieldWindow->window) : 0;
      break;
    case KYM_GRIDGETFIELDSTYLE: *result = static_cast<LRESULT>(field->style); break;
    case KYM_GRIDGETFIELDCLASS: *result = static_cast<unsigned char>(field->fieldClass); break;
    case KYM_GRIDGETFIELDDISPTYPE: *result = static_cast<unsigned char>(field->displayType); break;
    case KYM_GRIDGETFIELDDISPSTORE: *result = static_cast<unsigned char>(field->displayStorage); break;
    case KYM_GRIDGETFIELDTYPE: *result = static_cast<unsigned char>(field->type); break;
    case KYM_GRIDGETFIELDSIZE: *result = field->valueWidth; break;
    case KYM_GRIDGETFIELDSTORE: *result = static_cast<unsigned char>(field->storage); break;
    // lParam is the caller's buffer, and size 0 copies the whole picture; HGETFIELDPICTURELEN
    // tells how much room that takes.
    case KYM_GRIDGETFIELDPICTURE: *result = copyText(field->picture, lParam, 0) >= 0 ? 1 : 0; break;
    case KYM_GRIDSETFIELDPICTURE:
      // When HCtlReplaceDup gives null, the message answers 0 and nothing is redrawn.
      if (HCtlReplaceDup(&field->picture, lParam ? reinterpret_cast<const char*>(lParam) : "") == nullptr) break;
      // The field's own window, when it has one, is sent the same picture, so editing and display
      // follow the new picture.
      if (field->fieldWindow) SendMessageA(field->fieldWindow->window, KYM_EDITSETPICTURE, 1, lParam);
      redrawColumn();
      *result = 1;
      break;
    case KYM_GRIDGETFIELDPICTURELEN: *result = static_cast<LRESULT>(std::strlen(field->picture)); break;
    case KYM_GRIDGETFIELDTITLE: *result = copyText(field->title, lParam, 0) >= 0 ? 1 : 0; break;
    case KYM_GRIDGETFIELDTITLELEN: *result = static_cast<LRESULT>(std::strlen(field->title)); break;
    case KYM_GRIDSETFIELDTITLE:
      if (HCtlReplaceDup(&field->title, lParam ? reinterpret_cast<const char*>(lParam) : "") == nullptr) break;
      // Only row -1 of the column is redrawn here, whereas a picture change redraws every row of
      // it.
      HGInvalidateCells(r, column, -1, column, -1);
      *result = 1;
      break;
    case KYM_GRIDGETFIELDWIDTH: *result = field->width; break;
    case KYM_GRIDSETFIELDWIDTH: {
      const LONG_PTR width = static_cast<LONG_PTR>(lParam);
      // Widths under 3 (negative ones too) become 2, and widths over 2000 become 2000. For
      // example, 1 gives 2, 150 stays 150, and 5000 gives 2000; the stored width is answered.
      field->width = static_cast<WORD>(width < 3 ? 2 : std::min<LONG_PTR>(width, 2000));
      HGLayout(r);
      InvalidateRect(r->head.window, nullptr, FALSE);
      *result = field->width;
      break;
    }
    case KYM_GRIDGETFIELDHEIGHT: *result = field->height; break;
    case KYM_GRIDSETFIELDHEIGHT:
      // The height is taken as given, cut to a WORD, with no bounds, unlike the width.
      field->height = static_cast<WORD>(lParam);
      // Only fields of class 'c' or 'd' that have a window are sent the new height.
      if (field->fieldWindow && (field->fieldClass == 'c' || field->fieldClass == 'd'))
        SendMessageA(field->fieldWindow->window, WM_USER + 274, field->height, 0);
      *result = field->height;
      break;
    case KYM_GRIDGETFIELDFLAGS: *result = field->flags; break;
    case KYM_GRIDSETFIELDFLAGS:
      // A nonzero LOWORD sets the HIWORD bits, and a zero one clears them. For example, 0x00040001
      // sets bit 0x4 and 0x00040000 clears it.
      if (LOWORD(lParam) != 0)
        field->flags |= HIWORD(lParam);
      else
        field->flags &= static_cast<WORD>(~HIWORD(lParam));
      // The layout is redone before the column is redrawn, so the repaint uses positions that
      // follow the new flags.
      HGLayout(r);
      redrawColumn();
      *result = field->flags;
      break;
    case KYM_GRIDGETFIELDOFFSET: *result = static_cast<LRESULT>(field->offset); break;
    default: return FALSE;
  }
  return TRUE;
}

// KYM_GRIDAPPENDROW: the new row count, the scroll range grown with it.
LRESULT appendRow(HGridRecord* r, WPARAM newRow, LPARAM values) {
  // HGAppendRow answers the new row count; a count of 0 or less leaves the last-change cell and
  // the scroll bar as they were.
  const int count = HGAppendRow(r, newRow != 0, reinterpret_cast<const void*>(values));
  if (count > 0) {
    r->reportedColumn = -1;
    // The appended row becomes the last change, with no column. For example, a count of 10 reports
    // row 9 and column -1.
    r->reportedRow = count - 1;
    HGUpdateVerticalBar(r);
  }
  return count;
}

BOOL rowMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HGridData* data = r->data;
  switch (message) {
    // Deleting or inserting a row changes the row count, so the layout is redone at once.
    case KYM_GRIDDELETEROW: *result = HGDeleteRow(r, static_cast<int>(wParam), FALSE); HGLayout(r); return TRUE;
    case KYM_GRIDINSERTROW:
      *result = HGInsertRow(r, static_cast<int>(wParam), reinterpret_cast<const void*>(lParam));
      HGLayout(r);
      return TRUE;
    case KYM_GRIDMOVEROW:
      *result = HGMoveRowTo(data, static_cast<int>(wParam), static_cast<int>(lParam));
      InvalidateRect(r->head.window, nullptr, FALSE);
      return TRUE;
    case KYM_GRIDGETCURROW:
      *result = transfer(r, static_cast<WPARAM>(r->currentRow), lParam, false, true, false);
      // When there is no current row to copy, the caller's buffer is zeroed for a whole row
      // (HGRowSize bytes), so it never keeps old contents.
      if (*result == 0 && lParam != 0) std::memset(reinterpret_cast<void*>(lParam), 0, static_cast<size_t>(HGRowSize(data)));
      return TRUE;
    case KYM_GRIDGETROWFLAGS: {
      const HGRowRecord* row = rowRecord(r, wParam);
      *result = row ? row->flags : 0;
      return TRUE;
    }
    case KYM_GRIDSETROWFLAGS: {
      HGRowRecord* row = rowRecord(r, wParam);
      if (row == nullptr) return TRUE;
      // This uses the same convention as the field flags: a nonzero LOWORD sets the HIWORD bits,
      // and a zero one clears them.
      if (LOWORD(lParam) != 0)
        row->flags |= HIWORD(lParam);
      else
        row->flags &= static_cast<WORD>(~HIWORD(lParam));
      HGInvalidateRow(r, static_cast<int>(wParam));
      *result = row->flags;
      return TRUE;
    }
    case KYM_GRIDGETBOUNDROW: *result = reinterpret_cast<LRESULT>(r->boundRow); return TRUE;
    case KYM_GRIDSETBOUNDROW:
      r->boundRow = reinterpret_cast<void*>(lParam);
      // A newly bound buffer is filled at once with the current row's values and states; a null
      // pointer only unbinds it. The answer is 1 either way.
      if (r->boundRow != nullptr) transfer(r, static_cast<WPARAM>(r->currentRow), lParam, false, true, false);
      *result = 1;
      return TRUE;
    case KYM_GRIDROWVALUESIZE: *result = HGValuesSize(data); return TRUE;
    case KYM_GRIDISSELECTED: {
      const HGRowRecord* row = rowRecord(r, wParam);
      *result = row && (row->flags & HGR_SELECTED) ? 1 : 0;
      return TRUE;
    }
    case KYM_GRIDNEXTSELECTED: *result = nextWith(r, static_cast<int>(wParam), HGR_SELECTED); return TRUE;
    case KYM_GRIDFIRSTSELECTED: *result = nextWith(r, -1, HGR_SELECTED); return TRUE;
    case KYM_GRIDNEXTMODIFIED: *result = nextWith(r, static_cast<int>(wParam), HGR_MODIFIED); return TRUE;
    case KYM_GRIDFIRSTMODIFIED: *result = nextWith(r, -1, HGR_MODIFIED); return TRUE;
    case KYM_GRIDGETSELECTED: {
      // Writes at most wParam selected row indices into the LONG array and answers how many were
      // written. For example, with rows 1, 4 and 7 selected and wParam 2, it writes {1, 4} and
      // answers 2.
      auto* out = reinterpret_cast<LONG*>(lParam);
      int count = 0;
      if (out != nullptr)
        for (int row = 0; row < HGRowCount(data) && count < static_cast<int>(wParam); ++row)
          if (data->rows[static_cast<size_t>(row)].flags & HGR_SELECTED) out[count++] = row;
      *result = count;
      return TRUE;
    }
    case KYM_GRIDCOUNTSELECTED: {
      *result = std::count_if(data->rows.begin(), data->rows.end(),
                              [](const HGRowRecord& row) { return (row.flags & HGR_SELECTED) != 0; });
      return TRUE;
    }
    case KYM_GRIDTOGGLEROW: {
      const HGRowRecord* row = rowRecord(r, wParam);
      if (row == nullptr) return TRUE;
      // Flips the selection, then answers the state after the flip: 1 if the row is now selected.
      setSelected(r, static_cast<int>(wParam), !(row->flags & HGR_SELECTED));
      *result = (rowRecord(r, wParam)->flags & HGR_SELECTED) ? 1 : 0;
      return TRUE;
    }
    case KYM_GRIDSELECTROW:
      // Answers 1 for any valid row, whether or not it was already selected.
      if (validRow(r, wParam)) setSelected(r, static_cast<int>(wParam), true);
      *result = validRow(r, wParam) ? 1 : 0;
      return TRUE;
    case KYM_GRIDUNSELECTROW: {
      const HGRowRecord* row = rowRecord(r, wParam);
      *result = row && (row->flags & HGR_SELECTED) ? 1 : 0;
      // Answers 1 only when the row was selected, and clears it only then.
      if (*result) setSelected(r, static_cast<int>(wParam), false);
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL virtualMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case KYM_GRIDGETCALLBACK: *result = reinterpret_cast<LRESULT>(r->callback); return TRUE;
    case KYM_GRIDSETCALLBACK:
      *result = reinterpret_cast<LRESULT>(r->callback);
      HGSetCallback(r, reinterpret_cast<HGridCallback>(lParam));
      InvalidateRect(r->head.window, nullptr, TRUE);
      return TRUE;
    case KYM_GRIDGETVROWCOUNT: *result = HGTotalRows(r); return TRUE;
    case KYM_GRIDSETVROWCOUNT: {
      // Outside virtual mode, the message changes nothing and answers 0.
      if (!(r->head.flags & HGF_VIRTUAL)) return TRUE;
      // A zero lParam means rowBase plus the rows held. For example, rowBase 100 and 20 rows give
      // a total of 120; the total also marks the data as ended and trims the cache to it.
      const LONG count = lParam != 0 ? static_cast<LONG>(lParam) : r->rowBase + HGRowCount(r->data);
      r->totalRows = std::max<LONG>(count, 0);
      r->dataEnded = TRUE;
      HGTrimCache(r, r->totalRows);
      HGLayout(r);
      InvalidateRect(r->head.window, nullptr, FALSE);
      *result = r->totalRows;
      return TRUE;
    }
    // The cache is never reported as smaller than two screens of rows.
    case KYM_GRIDGETCACHEROWS: *result = std::max(r->cacheRows, 2 * r->visibleRows); return TRUE;
    case KYM_GRIDSETCACHEROWS:
      // A requested size is raised to twice the visible rows. For example, with 15 visible rows, a
      // request of 10 becomes 30, and the cache is filled to the new size.
      r->cacheRows = std::max(static_cast<int>(lParam), 2 * r->visibleRows);
      HGFillCache(r);
      *result = r->cacheRows;
      return TRUE;
    case KYM_GRIDGETROWBASE: *result = r->rowBase; return TRUE;
    case KYM_GRIDSETROWBASE:
      // The row base is the larger of wParam and lParam, both taken as signed values.
      r->rowBase = static_cast<LONG>(std::max<LONG_PTR>(static_cast<LONG_PTR>(wParam), lParam));
      InvalidateRect(r->head.window, nullptr, FALSE);
      *result = r->rowBase;
      return TRUE;
    case KYM_GRIDROWOFNUMBER: {
      // Turns a row number into a held row's index. For example, rowBase 100 and number 105 give
      // index 5, or -1 when 5 is not below the row count.
      const LONG row = static_cast<LONG>(lParam) - r->rowBase;
      *result = row >= 0 && row < HGRowCount(r->data) ? row : -1;
      return TRUE;
    }
    case KYM_GRIDSTARTACCESS: r->accessMode = lParam; *result = 1; return TRUE;
    case KYM_GRIDFILL: {
      r->fillPending = FALSE;
      // An access mode, or virtual mode, leaves fetching to other paths, and the pending fill is
      // cleared anyway.
      if (r->accessMode != 0 || (r->head.flags & HGF_VIRTUAL)) return TRUE;
      // Rows are asked for until the page is full or the owner adds none.
      for (int count = HGRowCount(r->data); count < r->topRow + r->visibleRows;) {
        HCtlNotify(&r->head, HGN_MOREAFTER);
        // The notification runs the owner's code, so the loop stops when the window no longer has
        // this record, when no row was added (which would otherwise loop forever), or when an
        // access mode was set meanwhile.
        if (HGRecordOf(r->head.window) != r || HGRowCount(r->data) <= count || r->accessMode != 0) break;
        count = HGRowCount(r->data);
      }
      return TRUE;
    }
    case KYM_GRIDSETMEMBUDGET: *result = HGSetBudget(r->data, static_cast<int>(wParam)); return TRUE;
    default: return FALSE;
  }
}

BOOL sortMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case KYM_GRIDSORT:
      *result = HGSort(r, static_cast<int>(wParam), reinterpret_cast<const HGSortKey*>(lParam));
      return TRUE;
    // Answers the flag as given in wParam.
    case KYM_GRIDAUTOSORT: r->autoSort = wParam != 0; *result = static_cast<LRESULT>(wParam); return TRUE;
    case KYM_GRIDRESORT: {
      // With no saved keys, there is nothing to sort again, and the answer is 0.
      if (r->sortKeys == nullptr || r->sortKeys->empty()) return TRUE;
      // The wait cursor is shown for the length of the sort, and the previous cursor is restored
      // after.
      HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      // HGSort is given a copy of the stored keys rather than the stored list itself.
      const std::vector<HGSortKey> keys = *r->sortKeys;
      *result = HGSort(r, static_cast<int>(keys.size()), keys.data());
      SetCursor(previous);
      return TRUE;
    }
    case KYM_GRIDGETSORTKEYS: {
      // wParam is the room of the array at lParam, in keys; without an
      // array the count alone is answered.
      const int count = r->sortKeys ? static_cast<int>(r->sortKeys->size()) : 0;
      // Copies at most wParam keys but answers the full count. For example, with 3 keys and room
      // for 2, two are copied and 3 is answered.
      if (lParam != 0 && count > 0)
        std::memcpy(reinterpret_cast<void*>(lParam), r->sortKeys->data(),
                    sizeof(HGSortKey) * static_cast<size_t>(std::min<WPARAM>(wParam, static_cast<WPARAM>(count))));
      *result = count;
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL columnMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HGridData* data = r->data;
  switch (message) {
    // Adding a field inserts it at the position equal to the column count, which is the end.
    case KYM_GRIDADDFIELD: *result = addField(r, HGColumnCount(data), reinterpret_cast<HGField*>(lParam)); return TRUE;
    case KYM_GRIDINSERTFIELD:
      *result = addField(r, static_cast<int>(wParam), reinterpret_cast<HGField*>(lParam));
      return TRUE;
    case KYM_GRIDDELETEFIELD:
      // The field editor is hidden before its column may go, and the current column is then
      // limited to the last one left (-1 when none is left).
      HGHideField(r);
      *result = HGDeleteColumn(data, static_cast<int>(wParam));
      if (r->currentColumn >= HGColumnCount(data)) r->currentColumn = HGColumnCount(data) - 1;
      HGRefresh(r, TRUE);
      return TRUE;
    case KYM_GRIDMOVEFIELD:
      *result = HGMoveColumn(data, static_cast<int>(wParam), static_cast<int>(lParam));
      HGRefresh(r, TRUE);
      return TRUE;
    case KYM_GRIDFINDFIELD: {
      *result = -1;
      const auto* title = reinterpret_cast<const char*>(lParam);
      // Titles are compared without regard to case; the first match by column index is answered,
      // or -1 for no match or a null title.
      for (int c = 0; title != nullptr && c < HGColumnCount(data); ++c)
        if (lstrcmpiA(HGColumn(data, c)->title, title) == 0) {
          *result = c;
          break;
        }
      return TRUE;
    }
    case KYM_GRIDGETORDER: {
      auto* out = reinterpret_cast<short*>(lParam);
      // The whole order is copied, so the buffer must have room for one short per entry in
      // data->order.
      if (out != nullptr) std::copy(data->order.begin(), data->order.end(), out);
      *result = out != nullptr ? 1 : 0;
      return TRUE;
    }
    case KYM_GRIDSETORDER: {
      const auto* wanted = reinterpret_cast<const short*>(lParam);
      // The order can change only when the set allows moving columns; otherwise, or with no array,
      // the answer is 0.
      if (!(data->options & HGO_MOVECOLUMNS) || wanted == nullptr) return TRUE;
      // Each position p takes the column wanted there, moved forward from a later position.
      // Positions before p are already settled. For example, the order [0,1,2] with wanted
      // [2,0,1]: column 2 moves from 2 to 0, and then columns 0 and 1 already stand in place.
      for (int p = 0; p < HGColumnCount(data); ++p) {
        const int from = HGPositionOfColumn(data, wanted[p]);
        if (from > p) HGMoveColumn(data, from, p);
      }
      HGRefresh(r, TRUE);
      *result = 1;
      return TRUE;
    }
    case KYM_GRIDPOSOFFIELD: *result = HGPositionOfColumn(data, static_cast<int>(wParam)); return TRUE;
    case KYM_GRIDFIELDATPOS: *result = HGColumnAtPositionIndex(data, static_cast<int>(wParam)); return TRUE;
    case KYM_GRIDCOLUMNCOUNT: *result = HGColumnCount(data); return TRUE;
    case KYM_GRIDGETFIXEDCOLS: *result = data->fixedColumns; return TRUE;
    case KYM_GRIDSETFIXEDCOLS:
      // The fixed count is kept between 0 and the number of columns, and the count kept is
      // answered.
      data->fixedColumns = static_cast<short>(std::clamp<LONG_PTR>(static_cast<LONG_PTR>(wParam), 0, HGColumnCount(data)));
      HGRefresh(r, TRUE);
      *result = data->fixedColumns;
      return TRUE;
    default: return (message >= KYM_GRIDGETFIELDWND && message <= KYM_GRIDFIELDRESERVED)
                        ? columnProperty(r, message, wParam, lParam, result)
                        : FALSE;
  }
}

BOOL sizeMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HGridData* data = r->data;
  // wParam is taken as signed, so a negative size is raised to the lower bound rather than
  // wrapping.
  const auto value = static_cast<LONG_PTR>(wParam);
  switch (message) {
    case KYM_GRIDGETHEADERHEIGHT: *result = data->columnHeaderHeight; return TRUE;
    case KYM_GRIDSETHEADERHEIGHT:
      // A header height or row-header width lies between 0 and 32767, while a row height, below,
      // lies between 2 and 2000.
      data->columnHeaderHeight = static_cast<short>(std::clamp<LONG_PTR>(value, 0, 0x7FFF));
      relayoutIf(r, lParam);
      *result = data->columnHeaderHeight;
      return TRUE;
    case KYM_GRIDGETROWHDRWIDTH: *result = data->rowHeaderWidth; return TRUE;
    case KYM_GRIDSETROWHDRWIDTH:
      data->rowHeaderWidth = static_cast<short>(std::clamp<LONG_PTR>(value, 0, 0x7FFF));
      relayoutIf(r, lParam);
      *result = data->rowHeaderWidth;
      return TRUE;
    case KYM_GRIDGETROWHEIGHT: *result = data->rowHeight; return TRUE;
    case KYM_GRIDSETROWHEIGHT:
      data->rowHeight = static_cast<short>(std::clamp<LONG_PTR>(value, 2, 2000));
      relayoutIf(r, lParam);
      *result = data->rowHeight;
      return TRUE;
    default: return FALSE;
  }
}

BOOL cursorMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case KYM_GRIDGETANCHOR:
      *result = cell(r->anchorColumn, HGReportedRowIndex(r, r->anchorRow, r->anchorNumber));
      storeCell(lParam, *result);
      return TRUE;
    case KYM_GRIDGETCURSEL:
      *result = cell(r->currentColumn, HGReportedRowIndex(r, r->currentRow, r->currentNumber));
      storeCell(lParam, *result);
      return TRUE;
    case KYM_GRIDSELECTRANGE:
      // lParam holds a packed cell that becomes the anchor. The current cell is left where it is,
      // and the range between the two is marked as selected.
      r->anchorColumn = cellColumn(lParam);
      r->anchorRow = cellRow(lParam);
      r->head.flags |= HGF_RANGESELECTED;
      InvalidateRect(r->head.window, nullptr, FALSE);
      *result = 1;
      return TRUE;
    case KYM_GRIDSETCURSEL:
      // A nonzero wParam is passed to HGMoveCurrent as its flag, and the current cell after the
      // move is answered packed.
      HGMoveCurrent(r, cellColumn(lParam), cellRow(lParam), wParam != 0);
      *result = cell(r->currentColumn, r->currentRow);
      return TRUE;
    case KYM_GRIDGETLASTCHANGE: *result = cell(r->reportedColumn, r->reportedRow); return TRUE;
    case KYM_GRIDSETLASTCHANGE:
      // Both halves are clamped to -1 through the last index. For example, with 3 columns, column
      // 7 becomes 2 and -5 becomes -1; the cell is then marked as set by the program.
      r->reportedColumn = std::clamp(cellColumn(lParam), -1, HGColumnCount(r->data) - 1);
      r->reportedRow = std::clamp(cellRow(lParam), -1, HGRowCount(r->data) - 1);
      r->redirected = TRUE;
      *result = cell(r->reportedColumn, r->reportedRow);
      return TRUE;
    case KYM_GRIDGETLEFTCOL: *result = r->leftColumn; return TRUE;
    case KYM_GRIDSETLEFTCOL: *result = HGSetLeft(r, static_cast<int>(wParam)); return TRUE;
    // The top row is reported as a row number, counting the row base.
    case KYM_GRIDGETTOPROW: *result = r->rowBase + r->topRow; return TRUE;
    case KYM_GRIDSETTOPROW:
      *result = HGSetTop(r, static_cast<LONG>(std::max<LONG_PTR>(static_cast<LONG_PTR>(wParam), lParam)));
      return TRUE;
    case KYM_GRIDGETHSCROLL: *result = r->hScroll; return TRUE;
    case KYM_GRIDGETVSCROLL: *result = r->vScroll; return TRUE;
    // Horizontal scroll positions count from the first unfixed column. For example, with 2 fixed
    // columns, wParam 3 makes column 5 the left one.
    case KYM_GRIDSETHSCROLL: HGSetLeft(r, r->data->fixedColumns + static_cast<int>(wParam)); *result = r->hScroll; return TRUE;
    case KYM_GRIDSETVSCROLL:
      // Vertical scroll positions count in units of rowsPerUnit rows, at least 1. For example, 4
      // rows per unit and wParam 3 ask for top row 12.
      HGSetTop(r, static_cast<LONG>(wParam) * std::max(r->rowsPerUnit, 1));
      *result = r->vScroll;
      return TRUE;
    // The range is the largest top row in the same units. For example, a largest top of 50 with 4
    // rows per unit gives 12.
    case KYM_GRIDVSCROLLRANGE: *result = HGLargestTop(r) / std::max(r->rowsPerUnit, 1); return TRUE;
    case KYM_GRIDGETMAXLEFTCOL: *result = r->maxLeftColumn; return TRUE;
    case KYM_GRIDHIDEFIELD: HGHideField(r); *result = 1; return TRUE;
    case KYM_GRIDSHOWFIELD: HGPlaceField(r); *result = 1; return TRUE;
    default: return FALSE;
  }
}

}  // namespace

namespace {

// The row buffer messages: which half of the row, whether the cell states
// travel with the values, and the direction.
struct RowTransfer {
  // The message number is this entry's key in kRowTransferAt.
  UINT message;
  // These are the arguments passed to transfer for this message.
  bool saved, withStates, toRow;
};
constexpr RowTransfer kRowTransfers[] = {
    {KYM_GRIDGETROW, false, true, false},         {KYM_GRIDPUTROW, false, true, true},
    {KYM_GRIDGETSAVEDROW, true, true, false},     {KYM_GRIDPUTSAVEDROW, true, true, true},
    {KYM_GRIDGETVALUES, false, false, false},     {KYM_GRIDGETSAVEDVALUES, true, false, false},
    {KYM_GRIDPUTVALUES, false, false, true},      {KYM_GRIDPUTSAVEDVALUES, true, false, true},
};

// The entry of each message number from KYM_GRIDGETROW on (-1 for the
// numbers between them): every row read and write finds its entry at once.
constexpr auto kRowTransferAt = [] {
  // Holds one slot per message number from KYM_GRIDGETROW to KYM_GRIDPUTSAVEDVALUES, built when
  // compiled. int8_t is enough for the eight entries.
  std::array<int8_t, KYM_GRIDPUTSAVEDVALUES - KYM_GRIDGETROW + 1> at{};
  at.fill(-1);
  for (size_t i = 0; i < std::size(kRowTransfers); ++i)
    at[kRowTransfers[i].message - KYM_GRIDGETROW] = static_cast<int8_t>(i);
  return at;
}();

}  // namespace

// KYM_GRIDAPPENDROW is handled apart from the table, before the range test.
BOOL HGRowTransferMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == KYM_GRIDAPPENDROW) {
    *result = appendRow(r, wParam, lParam);
    return TRUE;
  }
  // A number outside the range, or one in a gap marked -1, answers FALSE so the caller can offer
  // it elsewhere.
  if (message < KYM_GRIDGETROW || message > KYM_GRIDPUTSAVEDVALUES) return FALSE;
  const int at = kRowTransferAt[message - KYM_GRIDGETROW];
  if (at < 0) return FALSE;
  const RowTransfer& t = kRowTransfers[at];
  *result = transfer(r, wParam, lParam, t.saved, t.withStates, t.toRow);
  return TRUE;
}

BOOL HGMessage(HGridRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HGridData* data = r->data;
  *result = 0;
  switch (message) {
    case KYM_GETBKBRUSH: *result = reinterpret_cast<LRESULT>(r->backBrush); return TRUE;
    case KYM_SETBKBRUSH: {
      *result = reinterpret_cast<LRESULT>(r->backBrush);
      if (r->ownsBrush && r->backBrush != nullptr) {
        DeleteObject(r->backBrush);
        *result = 0;
      }
      r->backBrush = reinterpret_cast<HBRUSH>(wParam);
      // A brush given by message is never owned, so the grid will not delete it later. Each field
      // window gets the same brush and flags.
      r->ownsBrush = FALSE;
      for (HGField* field : data->columns)
        if (field->fieldWindow) SendMessageA(field->fieldWindow->window, KYM_SETBKBRUSH, wParam, lParam);
      // A nonzero lParam repaints the whole window, erasing the background.
      if (lParam) InvalidateRect(r->head.window, nullptr, TRUE);
      return TRUE;
    }
    case KYM_GETSTYLE: *result = static_cast<LRESULT>(data->options); return TRUE;
    case KYM_SETSTYLE:
      // Setting the whole style also replaces the saved options, so a later temporary change
      // returns to these.
      data->options = data->savedOptions = static_cast<DWORD>(lParam);
      r->head.style = data->options;
      SetWindowLongA(r->head.window, GWL_STYLE, static_cast<LONG>(lParam));
      HGRefresh(r, TRUE);
      *result = 1;
      return TRUE;
    case KYM_GRIDSETOPTION: {
      const auto bits = static_cast<DWORD>(lParam);
      auto change = [&](DWORD word) { return wParam ? (word | bits) : (word & ~bits); };
      // The options as a program last set them, which a temporary row
      // selection goes back to; until first saved they are the options
      // themselves (no bit of the unsaved mark stands for an option).
      data->savedOptions = change(data->savedOptions != 0xFFFFFFFFu ? data->savedOptions : data->options);
      // For example, unsaved options 0x10 with wParam 1 and lParam 0x4 make both the saved options
      // and the options 0x14.
      data->options = change(data->options);
      r->head.style = data->options;
      SetWindowLongA(r->head.window, GWL_STYLE, static_cast<LONG>(data->options));
      HGRefresh(r, TRUE);
      *result = 1;
      return TRUE;
    }
    case KYM_SETBKCOLOR: r->backColor = static_cast<COLORREF>(lParam); InvalidateRect(r->head.window, nullptr, TRUE); return TRUE;
    case KYM_GRIDSETDATA: {
      auto* set = reinterpret_cast<HGridData*>(lParam);
      // A null set, or the set already attached, answers 0 and changes nothing.
      if (set == nullptr || set == data) return TRUE;
      *result = HGAttachData(r, set);
      // wParam is passed on to the refresh, so the caller chooses what it does.
      HGRefresh(r, wParam != 0);
      return TRUE;
    }
    case KYM_GRIDGETDATA: *result = reinterpret_cast<LRESULT>(data); return TRUE;
    case KYM_GRIDCLEAR:
      HGClear(r);
      HGLayout(r);
      // The window is repainted only when wParam is nonzero; the layout is redone either way.
      if (wParam) InvalidateRect(r->head.window, nullptr, TRUE);
      *result = 1;
      return TRUE;
    case KYM_GRIDREFRESH: HGRefresh(r, wParam != 0); *result = 1; return TRUE;
    case KYM_GRIDROWCOUNT: *result = HGRowCount(data); return TRUE;
    // The redirected state is kept apart from head.flags but reported as the HGF_REDIRECTED bit.
    case KYM_GRIDGETFLAGS: *result = r->head.flags | (r->redirected ? HGF_REDIRECTED : 0); return TRUE;
    case KYM_GRIDSETFLAGS:
      // A nonzero lParam sets the wParam bits and a zero one clears them. HGF_REDIRECTED in wParam
      // also updates the separate redirected state.
      if (lParam)
        r->head.flags |= static_cast<WORD>(wParam);
      else
        r->head.flags &= static_cast<WORD>(~wParam);
      if (wParam & HGF_REDIRECTED) r->redirected = lParam != 0;
      *result = r->head.flags | (r->redirected ? HGF_REDIRECTED : 0);
      return TRUE;
    // wParam is the room of the caller's buffer; 0 copies the whole title.
    case KYM_GRIDGETTITLE: *result = copyText(data->title.c_str(), lParam, wParam); return TRUE;
    case KYM_GRIDSETTITLE:
      *result = SetWindowTextA(r->head.window, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return TRUE;
    default: break;
  }
  // The handlers are tried in this order, and each answers FALSE for messages not its own. The
  // first one to answer TRUE ends the search, and FALSE from all of them leaves the message
  // unhandled.
  return cursorMessage(r, message, wParam, lParam, result) || sizeMessage(r, message, wParam, lParam, result) ||
         columnMessage(r, message, wParam, lParam, result) || rowMessage(r, message, wParam, lParam, result) ||
         virtualMessage(r, message, wParam, lParam, result) || sortMessage(r, message, wParam, lParam, result);
}
