// HGrid's construction, columns, access modes, row walks and its control
// operations. The column map in the INI file is in HGridColumnMap.cpp.
#include "HGrid.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HGCtrl.h"
#include "KyAppContext.h"
#include "KyFunctionData.h"
#include "KyGridFields.h"
#include "KyPanel.h"
#include "KyRCDATA.h"
#include "KyResourceScope.h"
#include "KyResourceStrings.h"
#include "KyRunOptions.h"
#include "KyWinClientApp.h"
#include "grid.h"

namespace {

constexpr int kGridMemoryOption = 49;
constexpr DWORD kGridStyle = 0x800;
constexpr WORD kModifiedBit = 0x1;
constexpr size_t kStateSize = sizeof(HGCellStateRecord);
constexpr WPARAM kSettleEdit = 4;

// "Grid Memory Buffer", read when the first grid is made.
int gridMemoryBuffer() {
  // -2 marks "not read yet", so the option is read once and cached, and later changes to it are
  // not seen. An empty or missing option gives 20, and text that atoi cannot read gives 0.
  static int value = -2;
  if (value == -2) {
    KyAppContext* pContext = KyAppContext::Current();
    const char* text = pContext ? pContext->GetRunOptions()->pszGetOption(kGridMemoryOption) : "";
    value = std::atoi(text && *text ? text : "20");
  }
  return value;
}

// Maps the resource's display letter to the grid's and is given the raw storage letter, before
// gridStorageLetter. Display 'n' with storage 'f' shows as 's', but with storage 's' (which the
// grid stores as 'f') it stays 'n'. A 'c' column whose picture begins "%m" becomes 'm', and any
// unknown letter gives 's'.
char gridDisplayLetter(char display, char storage, const char* picture) {
  switch (display) {
    case 'c': return picture && picture[0] == '%' && picture[1] == 'm' ? 'm' : 's';
    case 'd': return 'd';
    case 'n': return storage == 'f' ? 's' : 'n';
    case 't': return 't';
    case 'z': return 'a';
    default: return 's';
  }
}

// Maps the resource's storage letter to the grid's. 'a', 'd' and 'e' all become 'd', 's' becomes
// 'f', and any letter not listed becomes 's'.
char gridStorageLetter(char storage) {
  switch (storage) {
    case 'L': return 'M';
    case 'a':
    case 'd':
    case 'e': return 'd';
    case 'b': return 'b';
    case 'i': return 'i';
    case 'l': return 'l';
    case 's': return 'f';
    case 'z': return 't';
    default: return 's';
  }
}

// Converts dialog units to pixels by the system dialog base units. With a base height of 16, 10
// vertical units are MulDiv(10, 16, 8) = 20 pixels; with a base width of 8, 80 horizontal units
// are 160 pixels.
int dialogUnitsY(int units) { return MulDiv(units, HIWORD(GetDialogBaseUnits()), 8); }
int dialogUnitsX(int units) { return MulDiv(units, LOWORD(GetDialogBaseUnits()), 4); }

// A copy of the creation record with kGridStyle set, built in the initialiser list so the base
// constructor receives it; the caller's record stays unchanged.
KyCreateCtrl gridRecord(const KyCreateCtrl* pRecord) {
  KyCreateCtrl record = *pRecord;
  record.style |= kGridStyle;
  return record;
}

}  // namespace

HGrid::HGrid(KyPanel* const pPanel, const KyCreateCtrl* pRecord) : KyCtrl(pPanel, "Grid", gridRecord(pRecord), 1) {
  // The wrapper is attached only when a window exists; without one every send below answers 0.
  if (m_hWnd) {
    m_pWrapper = std::make_unique<GridCtrl>(this);
    m_pWrapper->AttachTo(m_hWnd, m_pNative.get());
  }
  // Registered by window so FromWindow can find this grid; the destructor removes the entry.
  if (KyWinClientApp* pApp = KyGetClientApp(); pApp && m_hWnd) pApp->m_GridsByHwnd.SetAt(m_hWnd, this);
  m_iHeightA = dialogUnitsY(pRecord->borderStyle);
  // A dropRows of -1 keeps m_iHeightB at -1, and sendHeights then sends no header height.
  m_iHeightB = pRecord->dropRows == -1 ? -1 : dialogUnitsY(pRecord->dropRows);
  sendHeights();
  send(KYM_GRIDSETMEMBUDGET, static_cast<WPARAM>(gridMemoryBuffer()));
  // Kept for LoadFieldsFrom, which sends it once all columns are added.
  m_iFixedColumns = pRecord->word46;
  // SW_SHOWNA shows the grid without activating it.
  if (m_hWnd && (m_dwStyle & WS_VISIBLE)) ShowWindow(m_hWnd, SW_SHOWNA);
}

HGrid::~HGrid() {
  // The entry goes before the wrapper, so FromWindow no longer returns a grid that is being
  // destroyed.
  if (KyWinClientApp* pApp = KyGetClientApp(); pApp && m_hWnd) pApp->m_GridsByHwnd.RemoveKey(m_hWnd);
  m_pWrapper.reset();
}

HGrid* HGrid::FromWindow(HWND hWnd) {
  KyWinClientApp* pApp = KyGetClientApp();
  void* pGrid = nullptr;
  return pApp && hWnd && pApp->m_GridsByHwnd.Lookup(hWnd, pGrid) ? static_cast<HGrid*>(pGrid) : nullptr;
}

// Every grid message goes through here, so a grid without a window answers 0 to all of them, for
// example a row count of 0.
LRESULT HGrid::send(UINT uMessage, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? SendMessageA(m_hWnd, uMessage, wParam, lParam) : 0;
}

void HGrid::sendHeights() {
  send(KYM_GRIDSETROWHEIGHT, static_cast<WPARAM>(m_iHeightA));
  if (m_iHeightB != -1) send(KYM_GRIDSETHEADERHEIGHT, static_cast<WPARAM>(m_iHeightB));
}

int HGrid::rowCount() const { return static_cast<int>(send(KYM_GRIDROWCOUNT)); }

int HGrid::PositionOf(int iColumn) const {
  if (!m_hWnd || iColumn < 0) return -1;
  return static_cast<int>(send(KYM_GRIDPOSOFFIELD, static_cast<WPARAM>(iColumn)));
}

// --- columns ----------------------------------------------------------------------

void HGrid::AddField(const char* pszTitle, unsigned short usFlags, int iWidth, int iHeight, char cDisplayType,
                     char cStorageType, int iLength, char cFieldClass, unsigned long ulStyle, const char* pszPicture) {
  // Counted even when the grid rejects the definition below; EndAccess and fIsColumnAt rely on
  // this count.
  ++m_iFieldCount;
  const int width = dialogUnitsX(iWidth);
  const int height = dialogUnitsY(iHeight);
  const char display = gridDisplayLetter(cDisplayType, cStorageType, pszPicture);
  const char storage = gridStorageLetter(cStorageType);
  // Pixel sizes are clamped to a WORD, with a negative size becoming 0, and the grid is given one
  // byte more than the stated length.
  HGField* pField = HGFieldCreate(pszTitle, usFlags, static_cast<WORD>(std::clamp(width, 0, 0xFFFF)),
                                  static_cast<WORD>(std::clamp(height, 0, 0xFFFF)), display, storage, 0, 0,
                                  iLength + 1, cFieldClass, ulStyle, pszPicture);
  if (!pField) return;
  // The grid owns the definition once it took it.
  if (!m_hWnd || send(KYM_GRIDADDFIELD, 0, reinterpret_cast<LPARAM>(pField)) < 0) HGFieldDestroy(pField);
  // One state per column the grid holds, so that a whole row fits.
  const int rowData = static_cast<int>(send(KYM_GRIDROWVALUESIZE));
  // The larger of the two counts, so the state area is never shorter than either the columns added
  // here or those the grid holds.
  const int columns = std::max(m_iFieldCount, static_cast<int>(send(KYM_GRIDCOLUMNCOUNT)));
  // Example: 3 columns and 40 bytes of row data give 3 * 24 + 40 = 112 bytes.
  m_iRowBufferSize = columns * static_cast<int>(kStateSize) + rowData;
  // The old buffer is freed and replaced, so the editors' pointers into it are stale until
  // rebindEditors runs.
  m_pRowBuffer.reset();
  m_pRowBuffer = std::make_unique<BYTE[]>(static_cast<size_t>(m_iRowBufferSize));
  rebindEditors();
}

void HGrid::LoadFields(int iResourceId) {
  KyResourceScope scope(m_pPanel);
  KyRCDATA resource(m_pPanel, iResourceId);
  // The bytes are used while the resource and the scope are alive; both end with this call.
  LoadFieldsFrom(resource.m_pData, resource.m_dwSize);
}

void HGrid::LoadFieldsFrom(const BYTE* pData, DWORD dwSize) {
  if (!pData || dwSize < 4) return;
  uint32_t magic = 0;
  std::memcpy(&magic, pData, sizeof magic);
  if (magic != kFieldMagic) return;  // nothing loaded, no column map
  // A zero id gives an empty string without a lookup. Ids are read as unsigned, so a stored -1
  // asks for 65535, and a failed lookup also gives an empty string.
  const auto stringOf = [this](int16_t id) -> std::string {
    const char* text = id ? pszGetResourceString(static_cast<UINT>(static_cast<uint16_t>(id)), m_pPanel) : "";
    return text ? text : "";
  };
  for (const KyGridFieldRecord& r : KyReadGridFields(pData, dwSize)) {
    // Both strings are held in locals for the whole AddField call, so the pointers it receives
    // stay valid.
    const std::string picture = stringOf(r.pictureId);
    const std::string title = stringOf(r.titleId);
    AddField(title.c_str(), r.flags, r.width, r.height, static_cast<char>(r.displayType),
             static_cast<char>(r.storageType), r.length, static_cast<char>(r.fieldClass), r.style, picture.c_str());
  }
  // A negative fixed-column count is sent as 0.
  send(KYM_GRIDSETFIXEDCOLS, static_cast<WPARAM>(std::max(m_iFixedColumns, 0)));
  const KyFunctionData* pFunction = m_pPanel ? m_pPanel->GetFunctionData() : nullptr;
  // Restored only after every column is added, since RestoreSettings applies a map only when it
  // holds one pair per column. The key is the implementation name; RestoreSettings does not use
  // the section argument.
  RestoreSettings(nullptr, pFunction ? pFunction->GetImplementationName().GetString() : "");
}

void HGrid::EnterEditor(int iColumn, HGCtrl* pEditor) {
  if (iColumn < 0) return;
  // The list grows to reach the column and new slots are null. Binding a column again replaces its
  // editor, and a negative column is ignored.
  if (static_cast<size_t>(iColumn) >= m_Editors.size()) m_Editors.resize(static_cast<size_t>(iColumn) + 1, nullptr);
  m_Editors[static_cast<size_t>(iColumn)] = pEditor;
}

void HGrid::rebindEditors() {
  // Each bound editor recomputes its offset, length and slot from the grid's current buffer and
  // columns.
  for (HGCtrl* pEditor : m_Editors)
    if (pEditor) pEditor->Rebind();
}

KyCtrl* HGrid::EditorOfColumn(int iColumn) {
  if (iColumn < 0 || static_cast<size_t>(iColumn) >= m_Editors.size()) return nullptr;
  // Also null when the editor bound to the column is not a KyCtrl.
  return dynamic_cast<KyCtrl*>(m_Editors[static_cast<size_t>(iColumn)]);
}

// --- access --------------------------------------------------------------------------

AccMode HGrid::GetFieldAccMode(AccMode mode) {
  // AccAdd counts as a write for the fields; every mode other than read, write, add and prepare
  // gives AccNone.
  switch (mode) {
    case AccRead: return AccRead;
    case AccWrite:
    case AccAdd: return AccWrite;
    case AccPrepare: return AccPrepare;
    default: return AccNone;
  }
}

bool HGrid::readRow() {
  if (!m_pRowBuffer) return false;
  // m_iRowVariant 1 reads the current rows and 0 the saved rows; StartAccess switches it with
  // AccCurrentRows and AccSavedRows.
  const UINT message = m_iRowVariant ? KYM_GRIDGETROW : KYM_GRIDGETSAVEDROW;
  return send(message, static_cast<WPARAM>(m_iCurrentRow), reinterpret_cast<LPARAM>(m_pRowBuffer.get())) != 0;
}

void HGrid::StartAccess(AccMode mode) {
  // Set before any mode is handled; EndAccess clears it.
  m_fInAccess = 1;
  switch (mode) {
    // The result of the read is not kept here; the walks record it in m_fPositioned.
    case AccRead: readRow(); break;
    case AccWrite:
    case AccAdd:
      // The whole buffer is zeroed, state area included, before the editors fill in values; for
      // AccAdd, EndAccess then writes the states.
      if (m_pRowBuffer) std::memset(m_pRowBuffer.get(), 0, static_cast<size_t>(m_iRowBufferSize));
      break;
    case AccDelete: deleteCurrentRow(); break;
    case AccClear:
      send(KYM_GRIDCLEAR, 1);
      send(KYM_GRIDREFRESH, 1);
      break;
    case AccClearEntries: ClearEntries(); break;
    case AccMarkModified:
    case AccUnmarkModified:
      // The low word carries the new value and the high word kModifiedBit.
      send(KYM_GRIDSETROWFLAGS, static_cast<WPARAM>(m_iCurrentRow), MAKELONG(mode == AccMarkModified ? 1 : 0, kModifiedBit));
      break;
    case AccCurrentRows: m_iRowVariant = 1; break;
    case AccSavedRows: m_iRowVariant = 0; break;
    case AccShowRow:
      send(KYM_GRIDSETTOPROW, 0, m_iCurrentRow);
      // The current row goes in the high word and 0xFFFF in the low word.
      send(KYM_GRIDSETCURSEL, 0, static_cast<LPARAM>((static_cast<DWORD>(m_iCurrentRow) << 16) | 0xFFFF));
      break;
    case AccHoldOn:
    case AccHoldOff: send(KYM_GRIDSTARTACCESS, 0, mode == AccHoldOn ? 1 : 0); break;
    // AccNone, AccPrepare and AccFocus13 to AccFocus15 change nothing here.
    default: break;
  }
}

void HGrid::EndAccess(AccMode mode) {
  // Cleared even when nothing is written below.
  m_fInAccess = 0;
  if (!m_pRowBuffer) return;
  if (mode == AccWrite) {
    // No write without a current row, for example after a delete or once a walk has run past its
    // end.
    if (!m_fPositioned) return;
    const UINT message = m_iRowVariant ? KYM_GRIDPUTVALUES : KYM_GRIDPUTSAVEDVALUES;
    send(message, static_cast<WPARAM>(m_iCurrentRow), reinterpret_cast<LPARAM>(m_pRowBuffer.get()));
    return;
  }
  if (mode != AccAdd) return;
  // Each column takes its editor's pending state; a column no editor is
  // bound to takes the initial state.
  const int rowData = static_cast<int>(send(KYM_GRIDROWVALUESIZE));
  const HGCellStateRecord initial;
  // Columns are taken by number but placed by display position. With 40 bytes of row data, a
  // column at position 2 has its state at 40 + 2 * 24 = 88. A column without a position, or whose
  // state would pass the buffer's end, is skipped.
  for (int column = 0; column < m_iFieldCount; ++column) {
    const HGCtrl* pEditor = static_cast<size_t>(column) < m_Editors.size() ? m_Editors[static_cast<size_t>(column)]
                                                                           : nullptr;
    const HGCellStateRecord& state = pEditor ? pEditor->GetPendingState() : initial;
    const int position = PositionOf(column);
    const size_t at = static_cast<size_t>(rowData) + static_cast<size_t>(position) * kStateSize;
    if (position < 0 || at + kStateSize > static_cast<size_t>(m_iRowBufferSize)) continue;
    std::memcpy(m_pRowBuffer.get() + at, &state, kStateSize);
  }
  // The grid answers its row count after the append; m_fPositioned is left as it was.
  const int count = static_cast<int>(send(KYM_GRIDAPPENDROW, 0, reinterpret_cast<LPARAM>(m_pRowBuffer.get())));
  // The new row is the last one.
  if (count > 0) m_iCurrentRow = count - 1;
}

void HGrid::deleteCurrentRow() {
  if (!m_fPositioned) return;
  // Decides where the walk goes on. In a record walk the index steps back so the next step's +1
  // reads the row that moved into the gap: deleting row 3 leaves 2, and the next read takes the
  // former row 4. In a selection walk it steps back only when the following row is selected.
  bool followingSelected = true;
  if (m_fSelectionWalk && m_iCurrentRow != rowCount())
    followingSelected = send(KYM_GRIDISSELECTED, static_cast<WPARAM>(m_iCurrentRow + 1)) == 1;
  send(KYM_GRIDDELETEROW, static_cast<WPARAM>(m_iCurrentRow));
  if (!(m_fSelectionWalk && !followingSelected)) --m_iCurrentRow;
  // The row it stood on is gone: a write now would land on another row.
  m_fPositioned = 0;
}

// --- walks ------------------------------------------------------------------------------

int HGrid::standOn(int iRow, bool fSelection) {
  // -1 is the grid's answer for no further row. Only a selection walk sets m_fSelectionWalk, which
  // deleteCurrentRow reads; a modified walk leaves it unchanged.
  m_iCurrentRow = iRow;
  m_fPositioned = iRow != -1 ? 1 : 0;
  if (fSelection) m_fSelectionWalk = m_fPositioned;
  if (m_fPositioned && !readRow()) m_fPositioned = 0;
  return m_fPositioned;
}

int HGrid::fGetFirstRecord() {
  // Only the first step of a walk sends this command, before the first read.
  send(WM_COMMAND, kSettleEdit, 0);
  m_iCurrentRow = 0;
  m_fSelectionWalk = 0;
  // An empty grid leaves the walk unpositioned with the row index at 0.
  m_fPositioned = 0 < rowCount() ? 1 : 0;
  if (m_fPositioned && !readRow()) m_fPositioned = 0;
  return m_fPositioned;
}

// The grid answers 0 for a row past its last: that read is the count test.
int HGrid::fGetNextRecord() {
  m_iCurrentRow += 1;
  m_fPositioned = readRow() ? 1 : 0;
  if (m_fPositioned) return 1;
  // Past the last row the index becomes -1, and because the grid is unpositioned, a following
  // write or delete does nothing.
  m_iCurrentRow = -1;
  m_fPositioned = 0;
  return 0;
}

int HGrid::fGetFirstSelected() {
  if (!m_hWnd) return 0;
  send(WM_COMMAND, kSettleEdit, 0);
  return standOn(static_cast<int>(send(KYM_GRIDFIRSTSELECTED)), true);
}

int HGrid::fGetNextSelected() {
  if (!m_hWnd) return 0;
  // The search starts from the current row, which deleteCurrentRow may have adjusted.
  return standOn(static_cast<int>(send(KYM_GRIDNEXTSELECTED, static_cast<WPARAM>(m_iCurrentRow))), true);
}

int HGrid::fGetFirstModified() {
  if (!m_hWnd) return 0;
  send(WM_COMMAND, kSettleEdit, 0);
  return standOn(static_cast<int>(send(KYM_GRIDFIRSTMODIFIED)), false);
}

int HGrid::fGetNextModified() {
  if (!m_hWnd) return 0;
  return standOn(static_cast<int>(send(KYM_GRIDNEXTMODIFIED, static_cast<WPARAM>(m_iCurrentRow))), false);
}

// The grid's current cell is what has the focus, so its column decides
// (the anchor differs from it while a range is being extended).
int HGrid::fIsColumnAt(int fFirst) {
  if (!m_hWnd) return 0;
  // The low word is sign-extended, so 0xFFFF becomes -1, which never counts as the first column.
  // For the last column with 5 columns: 4 - (5 - 1) = 0.
  int column = static_cast<short>(LOWORD(send(KYM_GRIDGETCURSEL)));
  if (!fFirst) column -= m_iFieldCount - 1;
  return column == 0;
}

// --- control operations ---------------------------------------------------------------

void HGrid::Repaint() { send(KYM_GRIDREFRESH, 1); }

void HGrid::SetEnabled(int fEnabled) {
  if (m_hWnd) EnableWindow(m_hWnd, fEnabled);
}

void HGrid::SetProtected(int fProtected) {
  // Only the editors change; the grid window itself does not. Editors that are not KyCtrl are
  // skipped.
  for (int column = 0; column < static_cast<int>(m_Editors.size()); ++column)
    if (KyCtrl* pEditor = EditorOfColumn(column)) pEditor->SetProtected(fProtected);
}

void HGrid::SetFont(HFONT hFont) {
  KyCtrl::SetFont(hFont);
  // The heights computed at construction are sent again unchanged, not recomputed for the new
  // font.
  sendHeights();
}

void HGrid::SetAuxData(const KyAuxCtrlInfo& aux) {
  KyCtrl::SetAuxData(aux);
  // Only turns auto-sort on; a zero word sends nothing.
  if (aux.word20 != 0) send(KYM_GRIDAUTOSORT, 1);
}

BOOL HGrid::SetFocus() {
  if (m_pPendingFocus) {
    KyCtrl* pControl = m_pPendingFocus;
    // Cleared before the call, so the pending control gets the focus once and a later SetFocus
    // goes to the grid.
    m_pPendingFocus = nullptr;
    return pControl->SetFocus();
  }
  return KyCtrl::SetFocus();
}

// True only when the panel's focus window is the grid window itself.
BOOL HGrid::HasFocus() { return m_hWnd && m_pPanel && m_pPanel->GetFocusWindow() == m_hWnd; }

int HGrid::MapNotification(int iCode) {
  // A column the user moved lies elsewhere in the row now (values lie in
  // display order): the editors take their columns' places again before
  // any value is exchanged, so that none reads or writes another column.
  if (LOWORD(iCode) == HGN_COLUMNSIZED) rebindEditors();
  // Codes 3 and 24 both map to 13; any code not listed gives 0.
  switch (LOWORD(iCode)) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 13;
    case 4: return 2;
    case 16: return 8;
    case 18: return 11;
    case 19: return 12;
    case 24: return 13;
    default: return 0;
  }
}

// Only below the header row; the x position is not used.
int HGrid::CanStartDragAt(int x, int y) { return y > send(KYM_GRIDGETHEADERHEIGHT) ? 1 : 0; }

KyCtrl* HGrid::GetInnerFocusControl() {
  // The current cell's column; 0xFFFF sign-extends to -1 and gives null.
  return EditorOfColumn(static_cast<short>(LOWORD(send(KYM_GRIDGETCURSEL))));
}

// Sends the same messages as AccClear in StartAccess.
void HGrid::ClearEntries() {
  send(KYM_GRIDCLEAR, 1);
  send(KYM_GRIDREFRESH, 1);
}
