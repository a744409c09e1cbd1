// The binding part of the grid cell editors (HGCtrl.h).
#include "HGCtrl.h"

#include <cstring>

#include "HGrid.h"
#include "grid.h"

namespace {

// The grid keeps column flag bit 0 for hidden and bit 2 for protected; a
// flag message carries the value in the low word and the mask above it.
constexpr WORD kHiddenBit = 0x1, kProtectedBit = 0x4;

// For example, hiding gives MAKELONG(1, 0x1) = 0x00010001, showing gives 0x00010000, and
// protecting gives 0x00040001.
LPARAM flagChange(WORD bit, bool on) { return MAKELONG(on ? 1 : 0, bit); }

}  // namespace

void HGCtrl::DoBind(HGrid* pGrid) {
  if (!pGrid) return;
  m_pGrid = pGrid;
  // The column number is handed out by the grid. The slot is rebound before the grid enters the
  // editor.
  m_iColumn = pGrid->iGetNextCol();
  Rebind();
  pGrid->EnterEditor(m_iColumn, this);
}

void HGCtrl::Rebind() {
  // Without a grid window, the offset, size and storage from the last binding are kept.
  if (GridWindow()) {
    m_iOffset = static_cast<int>(columnMessage(KYM_GRIDGETFIELDOFFSET));
    m_iLength = static_cast<int>(columnMessage(KYM_GRIDGETFIELDSIZE));
    m_cStorage = static_cast<char>(columnMessage(KYM_GRIDGETFIELDSTORE));
  }
  BYTE* bytes = nullptr;
  // Bytes are bound only when the column lies wholly inside the row buffer: offset 40 with length
  // 8 needs a buffer size of at least 48. Otherwise the slot has no bytes and value operations
  // fail.
  if (m_pGrid && m_pGrid->GetRowBuffer() && m_iLength >= 1 && m_iOffset >= 0 &&
      m_iOffset + m_iLength <= m_pGrid->GetRowBufferSize())
    bytes = m_pGrid->GetRowBuffer() + m_iOffset;
  m_Slot = KyValueSlot::Bound(bytes, m_iLength, m_cStorage);
}

HWND HGCtrl::GridWindow() const { return m_pGrid ? m_pGrid->GetWindowHandle() : nullptr; }

LRESULT HGCtrl::columnMessage(UINT uMessage, LPARAM lParam) const {
  HWND hGrid = GridWindow();
  if (!hGrid) return 0;
  // The column number is mapped to the grid's position for it. A column without a position, like a
  // missing window, gives 0.
  const int position = m_pGrid->PositionOf(m_iColumn);
  if (position < 0) return 0;
  return SendMessageA(hGrid, uMessage, static_cast<WPARAM>(position), lParam);
}

HWND HGCtrl::hGetHandle() const { return reinterpret_cast<HWND>(columnMessage(KYM_GRIDGETFIELDWND)); }

void HGCtrl::FocusCell() {
  HWND hGrid = GridWindow();
  if (!hGrid) return;
  int row = HIWORD(SendMessageA(hGrid, KYM_GRIDGETCURSEL, 0, 0));
  // A cursor without a row (0xFFFF) goes to row 0.
  if (row == 0xFFFF) row = 0;
  HWND hField = hGetHandle();
  if (hField) {
    ShowWindow(hField, SW_SHOW);
    ::SetFocus(hField);
  }
  // The grid addresses the current cell by column number.
  SendMessageA(hGrid, KYM_GRIDSETCURSEL, 0, MAKELONG(m_iColumn, row));
  // The field is focused again after the grid has moved its cursor.
  if (hField) ::SetFocus(hField);
}

BOOL HGCtrl::HasCellFocus() {
  HWND hGrid = GridWindow();
  if (!hGrid) return FALSE;
  const int row = static_cast<short>(HIWORD(SendMessageA(hGrid, KYM_GRIDGETCURSEL, 0, 0)));
  if (SendMessageA(hGrid, KYM_GRIDISSELECTED, static_cast<WPARAM>(row), 0) != 1) return FALSE;
  HWND hField = hGetHandle();
  HWND hFocus = PanelFocusWindow();
  // Focus counts only when the current row is selected and the panel's focus window is the field
  // or lies inside it.
  return hField && hFocus && (hFocus == hField || IsChild(hField, hFocus));
}

void HGCtrl::SetColumnWidth(int iWidth) { columnMessage(KYM_GRIDSETFIELDWIDTH, iWidth); }

void HGCtrl::ShowColumn(int fVisible) {
  const bool hidden = (columnMessage(KYM_GRIDGETFIELDFLAGS) & kHiddenBit) != 0;
  // Nothing is sent when the hidden flag already matches.
  if (hidden == !fVisible) return;
  columnMessage(KYM_GRIDSETFIELDFLAGS, flagChange(kHiddenBit, !fVisible));
  if (!fVisible)
    if (HWND hField = hGetHandle()) ShowWindow(hField, SW_HIDE);
}

void HGCtrl::ProtectColumn(int fProtect, int fEnabled) {
  // A disabled control is always protected.
  if (!fEnabled) fProtect = 1;
  if (!m_pGrid) return;
  // On a positioned row, only that row's cell is protected; otherwise the whole column flag is set
  // and the state is kept as pending.
  if (m_pGrid->IsPositioned()) {
    m_RowState.words[WordProtected] = static_cast<uint32_t>(fProtect);
    applyRowState(WordProtected);
    return;
  }
  columnMessage(KYM_GRIDSETFIELDFLAGS, flagChange(kProtectedBit, fProtect != 0));
  m_Pending.words[WordProtected] = static_cast<uint32_t>(fProtect);
  if (fProtect)
    if (HWND hField = hGetHandle()) ShowWindow(hField, SW_HIDE);
}

void HGCtrl::SetHeading(const char* pszText) {
  if (!GridWindow()) return;
  const char* text = pszText ? pszText : "";
  // The heading is read whole: the grid copies it without a size.
  const int length = static_cast<int>(columnMessage(KYM_GRIDGETFIELDTITLELEN));
  std::string heading(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  columnMessage(KYM_GRIDGETFIELDTITLE, reinterpret_cast<LPARAM>(heading.data()));
  // The heading is sent only when it differs from the one the grid holds.
  if (lstrcmpA(heading.c_str(), text) != 0) columnMessage(KYM_GRIDSETFIELDTITLE, reinterpret_cast<LPARAM>(text));
}

void HGCtrl::SetStateWord(StateWord word, uint32_t value) {
  // On a positioned row, the word goes to the current cell at once; otherwise it is only kept in
  // m_Pending.
  if (m_pGrid && m_pGrid->IsPositioned()) {
    m_RowState.words[word] = value;
    applyRowState(word);
  } else {
    m_Pending.words[word] = value;
  }
}

void HGCtrl::applyRowState(StateWord word) {
  HWND hGrid = GridWindow();
  if (!hGrid) return;
  const int position = m_pGrid->PositionOf(m_iColumn);
  const int row = m_pGrid->iGetRow();
  HGCellState state{};
  if (!HGGetCellState(hGrid, position, row, &state)) return;
  // The cell state is handled as six 32-bit words.
  uint32_t words[6];
  std::memcpy(words, &state, sizeof words);
  if (words[0] == 0) {
    // A cell that showed the grid's own look keeps it in the other words.
    const HGCellStateRecord initial;
    words[WordBackColor] = initial.words[WordBackColor];
    words[WordTextColor] = initial.words[WordTextColor];
    words[0] = 1;
  }
  // Only the changed word comes from m_RowState; the other words keep the cell's values.
  words[word] = m_RowState.words[word];
  std::memcpy(&state, words, sizeof words);
  HGSetCellState(hGrid, position, row, &state);
}

void HGCtrl::RepaintColumn() {
  HWND hGrid = GridWindow();
  if (!hGrid) return;
  const int rows = static_cast<int>(SendMessageA(hGrid, KYM_GRIDROWCOUNT, 0, 0));
  // The column is invalidated from row 0 to the grid's row count.
  HGridInvalidateRange(hGrid, m_iColumn, 0, m_iColumn, rows);
}
