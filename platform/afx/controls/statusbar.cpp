// CStatusBar: the framework's own status bar: panes laid out and painted
// here (not the common control), the message pane 0 taking the window
// text, indicators updated through the frame's update handlers.
#include "afxstate.h"

#include <afxext.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

namespace {

// Pixels: the frame of a pane's text and the gap between panes.
constexpr int kPaneBorder = 2;   // sunken edge plus one pixel of air, each side
// Space left between neighbouring panes. PaneRects and CalcFixedLayout both count one gap per
// pane, including the last.
constexpr int kPaneGap = 2;

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  m_cxLeftBorder = 0;
  m_cxRightBorder = 0;
  // The top border is part of the height BarHeight reports.
  m_cyTopBorder = 2;
  m_cyBottomBorder = 0;
  // The stock GUI font serves until WM_SETFONT replaces it. Every text measure and every paint
  // uses m_hFont.
  m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!CreateBar(0, dwStyle, pParentWnd, nID)) return FALSE;
  // The pane with the message: one stretchy pane until indicators come.
  if (m_panes.empty()) {
    Pane pane;
    pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    m_panes.push_back(pane);
    m_nCount = 1;
  }
  return TRUE;
}

int CStatusBar::TextWidth(LPCSTR lpsz) {
  // Empty or null text measures 0 without taking a device context.
  if (!lpsz || !*lpsz) return 0;
  HDC hDC = ::GetDC(m_hWnd);
  HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
  SIZE size{};
  ::GetTextExtentPoint32A(hDC, lpsz, (int)strlen(lpsz), &size);
  ::SelectObject(hDC, hOld);
  ::ReleaseDC(m_hWnd, hDC);
  return size.cx;
}

int CStatusBar::BarHeight() {
  HDC hDC = ::GetDC(m_hWnd);
  HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(hDC, &tm);
  ::SelectObject(hDC, hOld);
  ::ReleaseDC(m_hWnd, hDC);
  // Text, the pane borders and the bar's top margin.
  return tm.tmHeight + 2 * kPaneBorder + m_cyTopBorder + m_cyBottomBorder + 2;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL bResult = TRUE;
  // All panes are replaced. Separators keep cxText 0 and get their width only from the stretch
  // share in PaneRects.
  m_panes.assign((size_t)nIDCount, Pane{});
  for (int i = 0; i < nIDCount; i++) {
    Pane& pane = m_panes[(size_t)i];
    pane.nID = lpIDArray[i];
    if (pane.nID == ID_SEPARATOR) {
      // The message pane has no frame; separators share the free width.
      pane.nStyle = SBPS_STRETCH | (i == 0 ? SBPS_NOBORDERS : 0);
      continue;
    }
    // A string that fails to load still leaves its pane in place, but the call as a whole reports
    // FALSE.
    if (!pane.strText.LoadString(pane.nID)) bResult = FALSE;  // the pane stays, empty
    pane.cxText = TextWidth(pane.strText);
  }
  m_nCount = nIDCount;
  if (m_hWnd) {
    Invalidate();
    // The frame re-lays its bars later, because the widths of the panes may have changed.
    if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
  }
  return bResult;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  // Returns the first match. For ID_SEPARATOR, that is the pane the window text goes to.
  for (size_t i = 0; i < m_panes.size(); i++) {
    if (m_panes[i].nID == nIDFind) return (int)i;
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) return 0;
  return m_panes[(size_t)nIndex].nID;
}

std::vector<CRect> CStatusBar::PaneRects() const {
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  CRect inside = client;
  const_cast<CStatusBar*>(this)->CalcInsideRect(inside, TRUE);
  // The sizing grip takes a square at the right of a sizable frame's bar.
  HWND hTop = ::GetParent(m_hWnd);
  // A sizable, non-maximized parent gets a square grip as wide as the inside height, cut from the
  // right end.
  if (hTop && (::GetWindowLongA(hTop, GWL_STYLE) & WS_THICKFRAME) && !::IsZoomed(hTop))
    inside.right -= inside.Height();
  int nStretch = 0;
  int cxFixed = 0;
  for (const Pane& pane : m_panes) {
    // Example: a separator plus indicators of 30 and 40 pixels gives 6 + 36 + 46 = 88. With 500
    // pixels inside, the 412 spare pixels go to the separator, giving rects 0-416, 418-452 and
    // 454-498.
    cxFixed += pane.cxText + 2 * kPaneBorder + kPaneGap;
    if (pane.nStyle & SBPS_STRETCH) nStretch++;
  }
  // On a bar too narrow for the panes, the spare width is 0 and the panes run past the right edge.
  int cxExtra = std::max(0, inside.Width() - cxFixed);
  std::vector<CRect> rects;
  int x = inside.left;
  int nStretchSeen = 0;
  for (const Pane& pane : m_panes) {
    int cx = pane.cxText + 2 * kPaneBorder;
    if (pane.nStyle & SBPS_STRETCH) {
      // The stretchy panes share the free width; the last gets the rest.
      int share = cxExtra / nStretch;
      if (++nStretchSeen == nStretch) share = cxExtra - share * (nStretch - 1);
      cx += share;
    }
    rects.emplace_back(x, inside.top, x + cx, inside.bottom);
    x += cx + kPaneGap;
  }
  return rects;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  // The layout is recomputed on every call; no pane rects are cached.
  std::vector<CRect> rects = PaneRects();
  if (nIndex < 0 || (size_t)nIndex >= rects.size()) {
    ::SetRectEmpty(lpRect);
    return;
  }
  *lpRect = rects[(size_t)nIndex];
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) return CString();
  return m_panes[(size_t)nIndex].strText;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Pane& pane = m_panes[(size_t)nIndex];
  // A null text is stored as an empty string.
  if (!lpszNewText) lpszNewText = "";
  if (pane.strText == lpszNewText) return TRUE;  // no flicker for the same text
  pane.strText = lpszNewText;
  if (bUpdate && m_hWnd) {
    // Only this pane's rectangle is repainted. With bUpdate FALSE, the text is stored without any
    // repaint.
    std::vector<CRect> rects = PaneRects();
    InvalidateRect(&rects[(size_t)nIndex]);
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) {
    nID = 0;
    nStyle = 0;
    cxWidth = 0;
    return;
  }
  const Pane& pane = m_panes[(size_t)nIndex];
  nID = pane.nID;
  nStyle = pane.nStyle;
  cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) return;
  Pane& pane = m_panes[(size_t)nIndex];
  pane.nID = nID;
  pane.nStyle = nStyle;
  // cxWidth is the text width only; PaneRects adds the borders. Because a changed width moves the
  // other panes, the whole bar is repainted.
  pane.cxText = std::max(0, cxWidth);
  if (m_hWnd) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) return 0;
  return m_panes[(size_t)nIndex].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || (size_t)nIndex >= m_panes.size()) return;
  Pane& pane = m_panes[(size_t)nIndex];
  // An unchanged style returns early, so update handlers that set the same state each idle pass
  // cause no repaint.
  if (pane.nStyle == nStyle) return;
  pane.nStyle = nStyle;
  if (m_hWnd) {
    std::vector<CRect> rects = PaneRects();
    InvalidateRect(&rects[(size_t)nIndex]);
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  // The height always comes from the font. The width is the panes' total only when not stretched;
  // otherwise the base class's width stands.
  size.cy = BarHeight();
  if (!bStretch) {
    int cx = 0;
    for (const Pane& pane : m_panes) cx += pane.cxText + 2 * kPaneBorder + kPaneGap;
    size.cx = cx;
  }
  return size;
}

// --- window text is the message pane ---------------------------------------------------------

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  // Text set on a bar without any separator pane is refused.
  if (nIndex < 0) return FALSE;
  SetPaneText(nIndex, reinterpret_cast<LPCSTR>(lParam));
  // Paints at once, so the text shows even before the message loop next paints.
  if (m_hWnd) UpdateWindow();
  return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  // wParam is the buffer size including the terminator. A zero size or a null buffer copies
  // nothing.
  if (nIndex < 0 || wParam == 0 || !lParam) return 0;
  const CString& text = m_panes[(size_t)nIndex].strText;
  // For "Ready" and a 4-byte buffer, "Rea" is copied and 3 is returned.
  size_t n = std::min((size_t)text.GetLength(), (size_t)wParam - 1);
  memcpy(reinterpret_cast<char*>(lParam), (LPCSTR)text, n);
  reinterpret_cast<char*>(lParam)[n] = '\0';
  return (LRESULT)n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  return nIndex < 0 ? 0 : m_panes[(size_t)nIndex].strText.GetLength();
}

LRESULT CStatusBar::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_hFont = reinterpret_cast<HFONT>(wParam);
  // A null font means going back to the stock GUI font.
  if (!m_hFont) m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  for (Pane& pane : m_panes) {
    // Indicator widths are measured again in the new font; separators still get their width only
    // from stretching.
    if (pane.nID != ID_SEPARATOR) pane.cxText = TextWidth(pane.strText);
  }
  // lParam is the redraw flag of WM_SETFONT.
  if (lParam) Invalidate();
  return 0;
}

LRESULT CStatusBar::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

// --- painting and updates ---------------------------------------------------------------------

void CStatusBar::OnSize(UINT, int, int) {
  Default();
  // Stretchy widths depend on the client width, so the whole bar is repainted.
  Invalidate();  // the stretchy panes moved
}

void CStatusBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC hDC = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  ::FillRect(hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  CDC* pDC = CDC::FromHandle(hDC);
  DrawBorders(pDC, client);
  HGDIOBJ hOldFont = ::SelectObject(hDC, m_hFont);
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ::GetSysColor(COLOR_BTNTEXT));
  std::vector<CRect> rects = PaneRects();
  for (size_t i = 0; i < m_panes.size(); i++) {
    const Pane& pane = m_panes[i];
    CRect rect = rects[i];
    // Panes with SBPS_NOBORDERS, such as the message pane, get no edge. SBPS_POPOUT draws a raised
    // edge instead of a sunken one.
    if (!(pane.nStyle & SBPS_NOBORDERS))
      ::DrawEdge(hDC, &rect, (pane.nStyle & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    // A disabled indicator shows its frame only (the key is not toggled).
    if (pane.nStyle & SBPS_DISABLED) continue;
    // Text keeps kPaneBorder pixels from each side and is cut with an ellipsis when the pane is
    // too narrow.
    rect.DeflateRect(kPaneBorder, 0);
    ::DrawTextA(hDC, pane.strText, pane.strText.GetLength(), &rect,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The sizing grip of a sizable frame.
  HWND hTop = ::GetParent(m_hWnd);
  // Uses the same test as PaneRects, so the grip is drawn only where room was left for it.
  if (hTop && (::GetWindowLongA(hTop, GWL_STYLE) & WS_THICKFRAME) && !::IsZoomed(hTop)) {
    RECT grip{client.right - client.Height(), client.top, client.right, client.bottom};
    ::DrawFrameControl(hDC, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  ::SelectObject(hDC, hOldFont);
  ::EndPaint(m_hWnd, &ps);
}

namespace {

// The update handlers' view of one pane: enabled shows the text, checked
// pops the pane out, text replaces the pane's text.
class StatusCmdUI : public CCmdUI {
 public:
  explicit StatusCmdUI(CStatusBar* pBar) : bar_(pBar) {}
  void Enable(BOOL bOn) override {
    // Records that Enable was called on this pane.
    m_bEnableChanged = TRUE;
    UINT nStyle = bar_->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    if (!bOn) nStyle |= SBPS_DISABLED;
    bar_->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetCheck(int nCheck) override {
    UINT nStyle = bar_->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    if (nCheck) nStyle |= SBPS_POPOUT;
    bar_->SetPaneStyle((int)m_nIndex, nStyle);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCSTR lpszText) override { bar_->SetPaneText((int)m_nIndex, lpszText); }

 private:
  CStatusBar* bar_;
};

}  // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  StatusCmdUI state(this);
  state.m_pOther = this;
  // m_nIndex is the pane index that the overrides above use to reach the pane.
  state.m_nIndexMax = (UINT)m_panes.size();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    // The message pane is the frame's to write, not an indicator.
    if (state.m_nID == ID_SEPARATOR) continue;
    // Each indicator pane goes through the target frame's update handlers, with bDisableIfNoHndler
    // passed on.
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  // Commands of children of the bar, if any.
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
