// CSplitterWnd: layout of panes by ideal sizes, the bars between them
// painted in the button face, and bars dragged with the mouse.
#include "afxstate.h"

#include <afxres.h>
#include <afxsplitter.h>
#include <afxwin.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {

// The cap follows the id encoding: AddPane and IsChildPane split a pane id as row * 16 + col, so
// no axis holds more than 16.
constexpr int kMaxPanes = 16;

LPCSTR splitterClass() {
  // The class is registered only on the first call; its COLOR_BTNFACE + 1 background paints the
  // gaps between panes.
  static LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return name;
}

}  // namespace

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // Both counts must lie in 1..kMaxPanes, or the call fails with ERROR_INVALID_PARAMETER.
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  m_nMaxRows = nRows;
  m_nMaxCols = nCols;
  m_nRows = m_nCols = 0;  // panes come as they are given sizes
  // All ideal, minimum and current sizes restart from their defaults.
  m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
  m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});
  RECT rc{};
  ::GetClientRect(pParentWnd->m_hWnd, &rc);
  // The splitter is created to cover the parent's whole client area.
  if (!CreateEx(0, splitterClass(), "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, 0, 0, rc.right, rc.bottom,
                pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
    return FALSE;
  // A splitter in a cell of another is that one's pane.
  if (auto* outer = dynamic_cast<CSplitterWnd*>(pParentWnd)) outer->AddPane(nID);
  return TRUE;
}

void CSplitterWnd::AddPane(UINT nID) {
  const int cell = static_cast<int>(nID) - AFX_IDW_PANE_FIRST;
  // E.g. nID AFX_IDW_PANE_FIRST + 33 gives row 2, column 1, so the counts grow to at least 3 rows
  // and 2 columns; they never shrink, and ids outside the maximums are ignored.
  if (cell < 0 || cell / 16 >= m_nMaxRows || cell % 16 >= m_nMaxCols) return;
  m_nRows = std::max(m_nRows, cell / 16 + 1);
  m_nCols = std::max(m_nCols, cell % 16 + 1);
  RecalcLayout();
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (!m_hWnd || !pViewClass || row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A cell that already holds a window fails with ERROR_ALREADY_EXISTS.
  if (::GetDlgItem(m_hWnd, IdFromRowCol(row, col))) {
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  CObject* pObject = pViewClass->CreateObject();
  CWnd* pView = dynamic_cast<CWnd*>(pObject);
  if (!pView) {
    delete pObject;
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Ideal sizes are set before creation so AddPane's layout already uses them; they apply to the
  // whole row and column, with negatives taken as 0.
  m_pColInfo[static_cast<size_t>(col)].nIdealSize = std::max(0L, static_cast<long>(sizeInit.cx));
  m_pRowInfo[static_cast<size_t>(row)].nIdealSize = std::max(0L, static_cast<long>(sizeInit.cy));
  // A view that fails deletes itself (its PostNcDestroy owns the object).
  if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, IdFromRowCol(row, col), pContext))
    return FALSE;
  AddPane(IdFromRowCol(row, col));
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  // Out-of-range indices leave the outputs as they were.
  if (row < 0 || row >= m_nMaxRows) return;
  cyCur = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
  cyMin = m_pRowInfo[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  // The new sizes take effect only at the next RecalcLayout.
  if (row < 0 || row >= m_nMaxRows || cyIdeal < 0 || cyMin < 0) return;
  m_pRowInfo[static_cast<size_t>(row)].nIdealSize = cyIdeal;
  m_pRowInfo[static_cast<size_t>(row)].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  if (col < 0 || col >= m_nMaxCols) return;
  cxCur = m_pColInfo[static_cast<size_t>(col)].nCurSize;
  cxMin = m_pColInfo[static_cast<size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nMaxCols || cxIdeal < 0 || cxMin < 0) return;
  m_pColInfo[static_cast<size_t>(col)].nIdealSize = cxIdeal;
  m_pColInfo[static_cast<size_t>(col)].nMinSize = cxMin;
}

int CSplitterWnd::GetRowIdeal(int row) const {
  return row >= 0 && row < m_nMaxRows ? m_pRowInfo[static_cast<size_t>(row)].nIdealSize : 0;
}

int CSplitterWnd::GetColumnIdeal(int col) const {
  return col >= 0 && col < m_nMaxCols ? m_pColInfo[static_cast<size_t>(col)].nIdealSize : 0;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  // Only cells within the current counts are looked up, not the maximums.
  if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return hPane ? CWnd::FromHandle(hPane) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
  // Only a direct child counts, and its id is decoded as row * 16 + col.
  if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  const int id = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
  if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

// Every row but the last gets its ideal size while room is left (a row
// that would be smaller than its minimum shrinks to nothing); the last
// takes the rest.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int count, int total) {
  // E.g. with gap g, a total of 300 and a first row of ideal 120 gives that row 120 and the last
  // row 300 - 120 - g; an ideal of 500 takes all 300 and leaves the last row 0; an ideal of 30
  // with a minimum of 50 gives 0.
  int left = std::max(total, 0);
  for (int i = 0; i < count; ++i) {
    CRowColInfo& item = info[static_cast<size_t>(i)];
    if (i == count - 1) {
      item.nCurSize = left;
      break;
    }
    int size = std::min(item.nIdealSize, left);
    if (size < item.nMinSize) size = 0;
    item.nCurSize = size;
    left = std::max(left - size - kSplitterGap, 0);
  }
}

// Each row starts after all the rows before it plus one gap each, so row 1 after a row of 120
// starts at 120 + g.
int CSplitterWnd::rowStart(int row) const {
  int y = 0;
  for (int i = 0; i < row; ++i) y += m_pRowInfo[static_cast<size_t>(i)].nCurSize + kSplitterGap;
  return y;
}

int CSplitterWnd::columnStart(int col) const {
  int x = 0;
  for (int i = 0; i < col; ++i) x += m_pColInfo[static_cast<size_t>(i)].nCurSize + kSplitterGap;
  return x;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_nRows == 0 || m_nCols == 0) return;
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  LayoutRowCol(m_pRowInfo, m_nRows, rc.bottom);
  LayoutRowCol(m_pColInfo, m_nCols, rc.right);
  // Once a DeferWindowPos call fails hBatch is null, and the remaining panes are not moved.
  HDWP hBatch = ::BeginDeferWindowPos(m_nRows * m_nCols);
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (!hPane || !hBatch) continue;
      hBatch = ::DeferWindowPos(hBatch, hPane, nullptr, columnStart(col), rowStart(row),
                                m_pColInfo[static_cast<size_t>(col)].nCurSize,
                                m_pRowInfo[static_cast<size_t>(row)].nCurSize, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The whole splitter is invalidated so the bars repaint at their new places.
  if (hBatch) ::EndDeferWindowPos(hBatch);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The bar after row r spans the g pixels just before rowStart(r + 1); the row above the bar is
// returned, or -1 if none is hit.
int CSplitterWnd::RowBarAt(int y) const {
  for (int row = 0; row + 1 < m_nRows; ++row) {
    const int bar = rowStart(row + 1) - kSplitterGap;
    if (y >= bar && y < bar + kSplitterGap) return row;
  }
  return -1;
}

int CSplitterWnd::ColumnBarAt(int x) const {
  for (int col = 0; col + 1 < m_nCols; ++col) {
    const int bar = columnStart(col + 1) - kSplitterGap;
    if (x >= bar && x < bar + kSplitterGap) return col;
  }
  return -1;
}

void CSplitterWnd::paintBars(HDC hdc) {
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  HBRUSH hFace = ::GetSysColorBrush(COLOR_BTNFACE);
  for (int row = 0; row + 1 < m_nRows; ++row) {
    RECT bar{0, rowStart(row + 1) - kSplitterGap, rc.right, rowStart(row + 1)};
    ::FillRect(hdc, &bar, hFace);
    ::DrawEdge(hdc, &bar, EDGE_RAISED, BF_TOP | BF_BOTTOM);
  }
  for (int col = 0; col + 1 < m_nCols; ++col) {
    RECT bar{columnStart(col + 1) - kSplitterGap, 0, columnStart(col + 1), rc.bottom};
    ::FillRect(hdc, &bar, hFace);
    ::DrawEdge(hdc, &bar, EDGE_RAISED, BF_LEFT | BF_RIGHT);
  }
}

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are sign-extended so that points left of or above the window come out
  // negative; only the mouse cases use them.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_SIZE:
      // Layout is redone and the message is not passed on.
      RecalcLayout();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = ::BeginPaint(m_hWnd, &ps);
      paintBars(hdc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_SETCURSOR: {
      POINT pt;
      ::GetCursorPos(&pt);
      ::ScreenToClient(m_hWnd, &pt);
      // wParam names the window under the cursor, so the sizing cursor is set only over the
      // splitter itself, where the gaps are; panes keep their own cursors.
      LPCSTR cursor = RowBarAt(pt.y) >= 0 ? IDC_SIZENS : ColumnBarAt(pt.x) >= 0 ? IDC_SIZEWE : nullptr;
      if (!cursor || reinterpret_cast<HWND>(wParam) != m_hWnd) break;
      ::SetCursor(::LoadCursorA(nullptr, cursor));
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // Where a row bar and a column bar cross, the row bar wins.
      m_trackRow = RowBarAt(y);
      m_trackCol = m_trackRow < 0 ? ColumnBarAt(x) : -1;
      if (m_trackRow < 0 && m_trackCol < 0) break;
      // The bar keeps the point where it was taken: a drag by n pixels
      // changes the size by n.
      m_trackOrigin = m_trackRow >= 0 ? rowStart(m_trackRow) + y - (rowStart(m_trackRow + 1) - kSplitterGap)
                                      : columnStart(m_trackCol) + x - (columnStart(m_trackCol + 1) - kSplitterGap);
      // E.g. row 0 starts at 0 with size 100, so its bar begins at 100; a press at y 102 gives an
      // origin of 2, and a move to y 132 sets the ideal to 130.
      m_bTracking = TRUE;
      ::SetCapture(m_hWnd);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (!m_bTracking) break;
      // The row or column before the bar follows the point.
      if (m_trackRow >= 0) m_pRowInfo[static_cast<size_t>(m_trackRow)].nIdealSize = std::max(y - m_trackOrigin, 0);
      else m_pColInfo[static_cast<size_t>(m_trackCol)].nIdealSize = std::max(x - m_trackOrigin, 0);
      // The layout follows every move; releasing the button ends the drag and gives up the
      // capture.
      RecalcLayout();
      if (message == WM_LBUTTONUP) {
        m_bTracking = FALSE;
        ::ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // A lost capture ends the drag, keeping the last size set.
      m_bTracking = FALSE;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
