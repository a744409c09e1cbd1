// The HG* exports: columns made and destroyed, cells read and written as
// values, states and texts, and setting a cell (also the path of editing
// and pasting).
//
// A string cell filled to its width carries no terminator: every read of a
// cell's text goes through a copy bounded by the value width.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "datatypes.h"
#include "formatdata.h"
#include "grid.h"
#include "library.h"
#include "listcontrol.h"
#include "suballocator.h"

namespace {

bool isText(char type, char storage) { return (type == 's' || type == 'm') && storage == 's'; }

HGridRecord* gridOf(HWND grid) {
  HGridRecord* r = HGRecordOf(grid);
  return r != nullptr && r->data != nullptr ? r : nullptr;
}

// Bytes of a cell: on the stack when small (every cell written through the
// exports comes this way), else on the heap; the caller fills them whole.
class CellBuffer {
 public:
  explicit CellBuffer(size_t size) {
    if (size > local_.size()) {
      heap_.reset(new (std::nothrow) BYTE[size]);
      bytes_ = heap_.get();
    }
  }
  BYTE* data() const { return bytes_; }

 private:
  std::array<BYTE, 256> local_;
  std::unique_ptr<BYTE[]> heap_;
  BYTE* bytes_ = local_.data();
};

// A cell's bytes copied: the widths of numbers as plain moves, without a
// call into the C library.
void copyCell(BYTE* to, const void* from, size_t width) {
  switch (width) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, width); break;
  }
}

// The cell's value written into `bytes` (the value width): a text copied
// up to the width and zero-filled, anything else the width's bytes; no
// value gives zeros. The value may lie in the grid's own buffers.
void writeValue(const HGField* field, const void* value, BYTE* bytes) {
  const auto width = static_cast<size_t>(field->valueWidth);
  size_t copied = 0;
  if (value == nullptr) {
  } else if (isText(HGEffectiveType(field), HGEffectiveStorage(field))) {
    copied = strnlen(static_cast<const char*>(value), width);
    std::memmove(bytes, value, copied);
  } else if (width == 1 || width == 2 || width == 4 || width == 8) {
    copyCell(bytes, value, width);  // one load and one store: any overlap is harmless
    return;
  } else {
    copied = width;
    std::memmove(bytes, value, width);
  }
  std::memset(bytes + copied, 0, width - copied);
}

// The list field's text for a code, into out; false when it has none.
bool codeText(const HGField* field, const void* code, char* out, int size) {
  if (field->fieldWindow == nullptr || size < 1) return false;
  HWND list = field->fieldWindow->window;
  const auto index = static_cast<int>(SendMessageA(list, KYM_LISTFINDCODE, 0, reinterpret_cast<LPARAM>(code)));
  if (index < 0) return false;
  char text[256] = {};
  SendMessageA(list, KYM_LISTGETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return HCtlCopyText(out, text, size) >= 0;
}

// The code of a list text into `code` (value width bytes); false when the
// list has no such text.
bool textCode(const HGField* field, const char* text, BYTE* code, int size) {
  if (field->fieldWindow == nullptr) return false;
  HWND list = field->fieldWindow->window;
  const auto index = static_cast<int>(SendMessageA(list, KYM_LISTFINDTEXT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(text)));
  if (index < 0) return false;
  return SendMessageA(list, KYM_LISTGETCODE, HLIndexAndSize(index, size), reinterpret_cast<LPARAM>(code)) > 0;
}

void copyRowToBound(HGridRecord* r, int row) {
  if (r->boundRow == nullptr || row != r->currentRow) return;
  const BYTE* current = HGReachRow(r->data, row);
  if (current != nullptr) std::memcpy(r->boundRow, current, static_cast<size_t>(HGRowSize(r->data)));
}

// What follows an accepted change in virtual mode: the owner stores the
// row (a new row is added first).
void storeVirtualRow(HGridRecord* r, int row) {
  HGridData* data = r->data;
  const LONG number = r->rowBase + row;
  HGRowRecord& record = data->rows[static_cast<size_t>(row)];
  if (record.flags & HGR_NEW) {
    if (HGCall(r, HGV_ADD, number, HGReachRow(data, row)) == 0) return;
    data->rows[static_cast<size_t>(row)].flags &= static_cast<WORD>(~HGR_NEW);
  }
  if (HGCall(r, HGV_STORE, number, HGReachRow(data, row)) != 0)
    data->rows[static_cast<size_t>(row)].flags &= static_cast<WORD>(~HGR_MODIFIED);
  HGInvalidateRow(r, row);
  if (row >= r->topRow + r->visibleRows - 1 && HGGrowCacheEnd(r) > 0)
    HGSetTop(r, r->rowBase + r->topRow + 1);
}

// The grid still holds the cell after a call out (the virtual-mode owner's
// validation, the change notification): the receiver may have destroyed the
// grid, replaced its data set, or removed the row or the column.
bool stillHolds(HWND window, const HGridRecord* r, const HGridData* data, int column, const HGField* field, int row) {
  return HGRecordOf(window) == r && r->data == data && row < HGRowCount(data) && HGColumn(data, column) == field;
}

BOOL gridLives(HWND window, const HCtlRecord* record) {
  const HGridRecord* r = HGRecordOf(window);
  return r != nullptr && &r->head == record;
}

}  // namespace

namespace {

// A cell written, with what it held before: a veto of the change
// notification puts it back.
struct CellChange {
  HGridRecord* r;
  HGridData* data;
  HGField* field;
  int column, row;
  HWND window;
  const BYTE* before;  // the value width's bytes
  HGCellState stateBefore;
  WORD flagsBefore;
};

// What follows the write of a cell: the row marked changed, the bound copy,
// the change notification (a veto puts the cell, its state, the row's flags
// and the bound copy back, so that a refused change leaves no trace) and
// what an accepted change brings (the virtual owner stores the row, a new
// row follows an entered one, the cell is drawn again).
int finishChange(const CellChange& c) {
  HGridRecord* r = c.r;
  HGridData* data = c.data;
  const int row = c.row;
  data->rows[static_cast<size_t>(row)].flags |= HGR_MODIFIED;
  r->reportedColumn = c.column;
  r->reportedRow = row;
  copyRowToBound(r, row);
  if (HCtlNotifyChecked(&r->head, HGN_CHANGED, gridLives) != 0) {
    if (!stillHolds(c.window, r, data, c.column, c.field, row)) return 0;
    BYTE* current = HGReachRow(data, row);
    if (current != nullptr) {
      std::memcpy(current + c.field->offset, c.before, static_cast<size_t>(c.field->valueWidth));
      HGPutState(data, current, HGPositionOfColumn(data, c.column), c.stateBefore);
    }
    data->rows[static_cast<size_t>(row)].flags = c.flagsBefore;
    copyRowToBound(r, row);
    return 0;
  }
  if (r->head.flags & HGF_VIRTUAL) {
    storeVirtualRow(r, row);
  } else if ((data->options & HGO_NEWROW) && row == HGRowCount(data) - 1 &&
             (data->rows[static_cast<size_t>(row)].flags & HGR_NEW)) {
    data->rows[static_cast<size_t>(row)].flags &= static_cast<WORD>(~HGR_NEW);
    HGAppendRow(r, TRUE, nullptr);
  }
  if (row >= HGRowCount(data)) return 1;
  if (HGRowOnPage(r, row)) HGInvalidateCells(r, c.column, row, c.column, row);
  if (data->rows[static_cast<size_t>(row)].flags & HGR_MODIFIED)
    r->head.flags |= HGF_ROWMODIFIED;
  else
    r->head.flags &= static_cast<WORD>(~HGF_ROWMODIFIED);
  return 1;
}

// Any cell of any row: validation comes first and nothing is written
// before it. A row that holds only values (a row as appended) takes a value
// in its values block, any other row is reached once.
[[gnu::noinline]] int setCellReached(HGridRecord* r, HGField* field, int column, int row, const void* value) {
  HGridData* data = r->data;
  const int position = HGPositionOfColumn(data, column);
  if (position < 0) return 0;
  const auto width = static_cast<size_t>(field->valueWidth);
  const CellBuffer before(width);
  if (before.data() == nullptr) return 0;
  HWND window = r->head.window;
  if (r->head.flags & HGF_VIRTUAL) {
    const CellBuffer bytes(width);
    if (bytes.data() == nullptr) return 0;
    writeValue(field, value, bytes.data());
    if (HGCall(r, HGV_VALIDATE, MAKELONG(column, row), value != nullptr ? bytes.data() : nullptr) != 0) return 0;
    if (!stillHolds(window, r, data, column, field, row)) return 0;
  }
  // A value leaves the states of a values-only row zero; no value sets the
  // null mark, which needs the row laid out whole.
  BYTE* current = nullptr;
  BYTE* values = value != nullptr ? HGValuesInPlace(data, row) : nullptr;
  HGCellState stateBefore{};
  if (values == nullptr) {
    current = HGReachRow(data, row);
    if (current == nullptr) return 0;
    values = current;
    HGGetState(data, current, position, &stateBefore);
  }
  BYTE* cell = values + field->offset;
  copyCell(before.data(), cell, width);
  const WORD flagsBefore = data->rows[static_cast<size_t>(row)].flags;
  writeValue(field, value, cell);
  // Only the marks word changes: written alone, not as a whole state.
  const WORD marks = value == nullptr ? static_cast<WORD>(stateBefore.marks | HGM_NULL)
                                      : static_cast<WORD>(stateBefore.marks & ~HGM_NULL);
  if (current != nullptr && marks != stateBefore.marks)
    std::memcpy(current + data->valuesSize + position * kHGStateSize + offsetof(HGCellState, marks), &marks,
                sizeof marks);
  return finishChange({r, data, field, column, row, window, before.data(), stateBefore, flagsBefore});
}

}  // namespace

// The common case is a number written into a row that holds values alone
// (a grid loaded row by row): no validation, no state to change, so the
// number is written where it lies and kept for a veto in a word.
int HGSetCell(HGridRecord* r, int column, int row, const void* value) {
  HGridData* data = r->data;
  HGField* field = HGColumn(data, column);
  if (field == nullptr || field->valueWidth < 1 || row < 0 || row >= HGRowCount(data)) return 0;
  const auto width = static_cast<size_t>(field->valueWidth);
  if (value != nullptr && width <= sizeof(uint64_t) && !(r->head.flags & HGF_VIRTUAL) &&
      !isText(HGEffectiveType(field), HGEffectiveStorage(field))) {
    if (BYTE* values = HGValuesInPlace(data, row)) {
      BYTE* cell = values + field->offset;
      BYTE before[sizeof(uint64_t)];
      copyCell(before, cell, width);
      const WORD flagsBefore = data->rows[static_cast<size_t>(row)].flags;
      copyCell(cell, value, width);
      return finishChange({r, data, field, column, row, r->head.window, before, HGCellState{}, flagsBefore});
    }
  }
  return setCellReached(r, field, column, row, value);
}

int HGCellText(HGridRecord* r, int column, int row, char* out, int size) {
  HGField* field = HGColumn(r->data, column);
  const BYTE* current = HGReachRow(r->data, row);
  if (field == nullptr || current == nullptr || out == nullptr || size < 1 || field->valueWidth < 1) return 0;
  out[0] = '\0';
  HGCellState state{};
  HGGetState(r->data, current, HGPositionOfColumn(r->data, column), &state);
  if (state.marks & HGM_NULL) return 0;
  // A terminated copy: at least 32 bytes, so that a short numeric width
  // never makes FormatData read past the copy.
  std::vector<BYTE> value(std::max<size_t>(static_cast<size_t>(field->valueWidth) + 1, 32), 0);
  std::memcpy(value.data(), current + field->offset, static_cast<size_t>(field->valueWidth));
  if ((field->flags & HGC_CODED) && codeText(field, value.data(), out, size)) return static_cast<int>(std::strlen(out));
  const char type = HGEffectiveType(field), storage = HGEffectiveStorage(field);
  const int length = FormatData(value.data(), type, storage, field->picture, out, size, nullptr, 0);
  return std::max(length, 0);
}

int HGSetCellFromText(HGridRecord* r, int column, int row, const char* text) {
  HGField* field = HGColumn(r->data, column);
  if (field == nullptr || text == nullptr || field->valueWidth < 1) return 0;
  const int size = std::max(static_cast<int>(field->valueWidth) + 1, 32);
  std::vector<BYTE> value(static_cast<size_t>(size), 0);
  if (field->flags & HGC_CODED) {
    if (!textCode(field, text, value.data(), size)) return 0;
  } else if (HCtlTextToValue(value.data(), size, field->type, field->storage, field->picture, text, 0) != 0) {
    return 0;  // refused: the old value stays, as an edit keeps it
  }
  return HGSetCell(r, column, row, value.data());
}

extern "C" {

int WINAPI HGGetCellData(HWND grid, int column, int row, void* buffer) {
  HGridRecord* r = gridOf(grid);
  HGField* field = r ? HGColumn(r->data, column) : nullptr;
  BYTE* current = field ? HGReachRow(r->data, row) : nullptr;
  if (current == nullptr || buffer == nullptr || field->valueWidth < 1) return 0;
  std::memcpy(buffer, current + field->offset, static_cast<size_t>(field->valueWidth));
  HGCellState state{};
  HGGetState(r->data, current, HGPositionOfColumn(r->data, column), &state);
  return state.marks == 0 ? 1 : 0;
}

int WINAPI HGSetCellData(HWND grid, int column, int row, const void* value) {
  HGridRecord* r = gridOf(grid);
  return r ? HGSetCell(r, column, row, value) : 0;
}

int WINAPI HGSetCellString(HWND grid, int column, int row, const void* value) {
  return HGSetCellData(grid, column, row, value);
}

int WINAPI HGGetCellState(HWND grid, int position, int row, HGCellState* state) {
  HGridRecord* r = gridOf(grid);
  if (r == nullptr || state == nullptr) return 0;
  return HGGetState(r->data, HGReachRow(r->data, row), position, state) ? 1 : 0;
}

int WINAPI HGSetCellState(HWND grid, int position, int row, const HGCellState* state) {
  HGridRecord* r = gridOf(grid);
  if (r == nullptr || state == nullptr || !HGPutState(r->data, HGReachRow(r->data, row), position, *state)) return 0;
  if (row == r->currentRow && HGColumnAtPositionIndex(r->data, position) == r->currentColumn) HGLoadField(r);
  HGInvalidateCells(r, HGColumnAtPositionIndex(r->data, position), row, HGColumnAtPositionIndex(r->data, position),
                    row);
  return 1;
}

int WINAPI HGGetCellText(HWND grid, int column, int row, char* buffer, int size) {
  HGridRecord* r = gridOf(grid);
  return r ? HGCellText(r, column, row, buffer, size) : 0;
}

int WINAPI HGSetCellText(HWND grid, int column, int row, const char* text) {
  HGridRecord* r = gridOf(grid);
  return r ? HGSetCellFromText(r, column, row, text) : 0;
}

HGField* WINAPI HGFieldCreate(LPCSTR title, WORD flags, WORD width, WORD height, char type, char storage,
                              char displayType, char displayStorage, int length, char fieldClass, DWORD style,
                              LPCSTR picture) {
  auto* field = static_cast<HGField*>(HCtlAlloc(sizeof(HGField)));
  if (field == nullptr) return nullptr;
  if (fieldClass != 'd' && fieldClass != 'l') flags &= static_cast<WORD>(~HGC_CODED);
  field->flags = flags;
  field->width = std::max<WORD>(width, 2);
  field->height = height;
  field->type = type;
  field->storage = storage;
  field->displayType = displayType;
  field->displayStorage = displayStorage;
  field->fieldClass = fieldClass;
  field->style = style;
  field->title = HCtlStrDup(title ? title : "");
  field->picture = HCtlStrDup(picture ? picture : "");
  if (field->title == nullptr || field->picture == nullptr) {
    HGFieldDestroy(field);
    return nullptr;
  }
  int valueWidth = 0, unit = 0;
  const bool coded = (flags & HGC_CODED) != 0;
  if (type == 's' && !coded) {
    valueWidth = length;
    unit = 1;
  } else {
    int size = coded && displayType != 's' ? HCtlStorageSize(displayType, displayStorage)
                                          : coded ? -1 : HCtlStorageSize(type, storage);
    if (size < 0) {  // a terminated text: the given length
      valueWidth = length;
      unit = 1;
    } else {
      valueWidth = unit = size;
    }
  }
  if (valueWidth < 1) valueWidth = static_cast<int>(std::strlen(field->picture)) + 1;
  field->valueWidth = static_cast<short>(std::min(valueWidth, 0x7FFF));
  field->unit = static_cast<short>(unit < 1 ? field->valueWidth : unit);
  field->boxed = (style & 0x10000) != 0 ? 1 : 0;
  return field;
}

int WINAPI HGFieldDestroy(HGField* field) {
  if (field == nullptr) return 0;
  if (field->fieldWindow != nullptr && IsWindow(field->fieldWindow->window)) DestroyWindow(field->fieldWindow->window);
  if (field->title) HCtlFree(field->title);
  if (field->picture) HCtlFree(field->picture);
  HCtlFree(field);
  return 1;
}

int WINAPI HGridInvalidateRange(HWND grid, int column1, int row1, int column2, int row2) {
  HGridRecord* r = gridOf(grid);
  if (r == nullptr) return 0;
  HGInvalidateCells(r, column1, row1, column2, row2);
  return 1;
}

}  // extern "C"
