// CScrollView: a view that scrolls over a total size larger than its
// client. The position is kept here (the bars mirror it): a bar that is
// hidden because the total fits holds position 0.
#include <afxwin.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// The scroll position of one axis: the bar's when it shows, else 0.
int barPosition(HWND hWnd, int bar) {
  // A bar whose style bit is off reads as 0 even if GetScrollInfo still holds an older position.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE));
  if (!(style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) return 0;
  return ::GetScrollInfo(hWnd, bar, &si) ? si.nPos : 0;
}

}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  // Only the text mapping (device units) is kept; others are taken as it.
  m_nMapMode = nMapMode ? nMapMode : MM_TEXT;
  // Negative totals become 0.
  m_totalDev = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
  m_pageDev = sizePage;
  m_lineDev = sizeLine;
  if (m_pageDev.cx <= 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy <= 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx <= 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy <= 0) m_lineDev.cy = m_pageDev.cy / 10;
  m_lineDev.cx = std::max<LONG>(m_lineDev.cx, 1);
  m_lineDev.cy = std::max<LONG>(m_lineDev.cy, 1);
  m_pageDev.cx = std::max<LONG>(m_pageDev.cx, 1);
  m_pageDev.cy = std::max<LONG>(m_pageDev.cy, 1);
  // Before the window exists the bars are left for the first OnSize to set.
  if (m_hWnd) UpdateBars();
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  if (!m_hWnd) return CPoint(0, 0);
  return CPoint(barPosition(m_hWnd, SB_HORZ), barPosition(m_hWnd, SB_VERT));
}

void CScrollView::UpdateBars() {
  // Setting the bars can add or remove one, resizing the client and sending WM_SIZE back into
  // UpdateBars; the flag stops that re-entry.
  if (m_bInsideUpdate || !m_hWnd || !m_nMapMode) return;
  m_bInsideUpdate = true;
  // The client as it would be without bars; a bar on one axis takes room
  // from the other, which may then need its bar too.
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL), barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  // E.g. a client 300 wide with the vertical bar shown and a bar width of 17 gives cx 317.
  LONG cx = rc.right + ((style & WS_VSCROLL) ? barWidth : 0);
  LONG cy = rc.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
  // E.g. a total of 310 by 400 in 317 by 200 needs only the vertical bar at first; that bar leaves
  // 300 wide, so the horizontal bar is needed too.
  bool horizontal = m_totalDev.cx > cx, vertical = m_totalDev.cy > cy;
  if (horizontal && !vertical) vertical = m_totalDev.cy > cy - barHeight;
  if (vertical && !horizontal) horizontal = m_totalDev.cx > cx - barWidth;
  if (vertical) cx -= barWidth;
  if (horizontal) cy -= barHeight;
  // The position stays within the new range; the contents follow it.
  const CPoint pos = GetDeviceScrollPosition();
  // A position past the new end is pulled back: total 1000, cx 400, position 800 is kept as 600.
  const CPoint kept(horizontal ? std::clamp<LONG>(pos.x, 0, std::max<LONG>(m_totalDev.cx - cx, 0)) : 0,
                    vertical ? std::clamp<LONG>(pos.y, 0, std::max<LONG>(m_totalDev.cy - cy, 0)) : 0);
  // The contents move by the same amount the position changed.
  if (kept != pos) ::ScrollWindow(m_hWnd, pos.x - kept.x, pos.y - kept.y, nullptr, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // A hidden axis gets range, page and position all 0.
  si.nMax = horizontal ? m_totalDev.cx - 1 : 0;
  si.nPage = horizontal ? static_cast<UINT>(std::max<LONG>(cx, 0)) : 0;
  si.nPos = kept.x;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = vertical ? m_totalDev.cy - 1 : 0;
  si.nPage = vertical ? static_cast<UINT>(std::max<LONG>(cy, 0)) : 0;
  si.nPos = kept.y;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  m_bInsideUpdate = false;
}

void CScrollView::ScrollToPosition(POINT pt) {
  const CPoint pos = GetDeviceScrollPosition();
  // The target is turned into a delta from the current position.
  OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  auto step = [&](UINT code, int bar, LONG page, LONG line, LONG current) -> LONG {
    switch (code) {
      // SB_TOP steps back by the whole position; SB_BOTTOM asks for a step far past any range,
      // which OnScrollBy clamps to the last position.
      case SB_TOP: return -current;
      case SB_BOTTOM: return 0x3FFFFFFF;
      case SB_LINEUP: return -line;
      case SB_LINEDOWN: return line;
      case SB_PAGEUP: return -page;
      case SB_PAGEDOWN: return page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        // The 32-bit track position, not the message's 16 bits.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // If the track position cannot be read, the message's own nPos is used.
        const LONG to = ::GetScrollInfo(m_hWnd, bar, &si) ? si.nTrackPos : static_cast<LONG>(nPos);
        return to - current;
      }
      default: return 0;
    }
  };
  const CPoint pos = GetDeviceScrollPosition();
  // nScrollCode holds the horizontal code in its low byte and the vertical one in its high byte;
  // 0xFF matches no case and gives 0.
  const CSize by(step(LOBYTE(nScrollCode), SB_HORZ, m_pageDev.cx, m_lineDev.cx, pos.x),
                 step(HIBYTE(nScrollCode), SB_VERT, m_pageDev.cy, m_lineDev.cy, pos.y));
  return OnScrollBy(by, bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (!m_hWnd) return FALSE;
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
  // An axis without a visible bar never scrolls.
  if (!(style & WS_HSCROLL)) sizeScroll.cx = 0;
  if (!(style & WS_VSCROLL)) sizeScroll.cy = 0;
  const CPoint pos = GetDeviceScrollPosition();
  auto clampAxis = [&](int bar, LONG current, LONG by) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &si)) return current;
    // The last position is nMax - nPage + 1: nMax 999 with nPage 300 gives 700.
    const LONG last = std::max<LONG>(si.nMax - std::max<LONG>(static_cast<LONG>(si.nPage), 1) + 1, 0);
    return std::clamp<LONG>(current + by, 0, last);
  };
  const CPoint to(sizeScroll.cx ? clampAxis(SB_HORZ, pos.x, sizeScroll.cx) : pos.x,
                  sizeScroll.cy ? clampAxis(SB_VERT, pos.y, sizeScroll.cy) : pos.y);
  // FALSE means the clamped target equals the current position.
  if (to == pos) return FALSE;
  // With bDoScroll FALSE the call only reports whether a scroll would happen.
  if (bDoScroll) {
    ::ScrollWindow(m_hWnd, pos.x - to.x, pos.y - to.y, nullptr, nullptr);
    if (to.x != pos.x) ::SetScrollPos(m_hWnd, SB_HORZ, to.x, TRUE);
    if (to.y != pos.y) ::SetScrollPos(m_hWnd, SB_VERT, to.y, TRUE);
  }
  return TRUE;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  // Only screen drawing is shifted, the viewport origin moved back by the position; printing, with
  // pInfo set, draws unshifted.
  if (!pInfo && m_nMapMode) {
    const CPoint pos = GetDeviceScrollPosition();
    pDC->SetViewportOrg(-pos.x, -pos.y);
  }
}

void CScrollView::OnSize(UINT, int, int) {
  // Default lets the window finish resizing first, so the bars are computed from the new client.
  Default();
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar) return;  // a scroll bar control of the view's own, not the view's bar
  // The 0xFF in the other byte gives that axis no step.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}
