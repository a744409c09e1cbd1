// The control wrappers' members that are more than one message, and the
// owner-draw messages their parents reflect to them.
#include "afxstate.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A button handles only the reflected WM_DRAWITEM; every other message goes to the base class.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
  // EM_GETLINE reads the buffer size from the buffer's first word.
  if (!lpszBuffer || nMaxLength < (int)sizeof(WORD)) return 0;
  // The word holds at most 0xFFFF, so an nMaxLength of 70000 writes 65535.
  WORD size = (WORD)std::min(nMaxLength, 0xFFFF);
  std::memcpy(lpszBuffer, &size, sizeof size);
  // Returns the number of characters copied; this code adds no terminator.
  return (int)SendMessage(EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
}

namespace {

// The owner-draw family, as list boxes and combo boxes take it back.
template <class Control>
BOOL ownerDrawNotify(Control* pControl, UINT message, LPARAM lParam, LRESULT* pResult) {
  // Shared by list and combo boxes; FALSE for any other message lets the caller fall through to
  // CWnd.
  switch (message) {
    case WM_DRAWITEM:
      pControl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      if (pResult) *pResult = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      pControl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      if (pResult) *pResult = TRUE;
      return TRUE;
    case WM_COMPAREITEM: {
      // The comparison's own result is passed back, where the other three report TRUE.
      int nResult = pControl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      if (pResult) *pResult = nResult;
      return TRUE;
    }
    case WM_DELETEITEM:
      pControl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      if (pResult) *pResult = TRUE;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ownerDrawNotify(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ownerDrawNotify(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  int nLen = GetTextLen(nIndex);
  // A negative length, an error for the index, leaves the string empty.
  if (nLen < 0) {
    rString.Empty();
    return;
  }
  // nLen + 1 leaves room for the terminator; if this second call fails, ReleaseBuffer(0) still
  // leaves an empty string.
  nLen = GetText(nIndex, rString.GetBuffer(nLen + 1));
  rString.ReleaseBuffer(nLen < 0 ? 0 : nLen);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  int nLen = GetLBTextLen(nIndex);
  if (nLen < 0) {
    rString.Empty();
    return;
  }
  nLen = GetLBText(nIndex, rString.GetBuffer(nLen + 1));
  rString.ReleaseBuffer(nLen < 0 ? 0 : nLen);
}

int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{};
  if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)) return 0;
  // The highest position the thumb can reach: range 0..100 with a page of 10 gives 100 - 9 = 91; a
  // page of 0 gives nMax.
  int nLimit = info.nMax - (info.nPage ? (int)info.nPage - 1 : 0);
  // A page larger than the range would go below nMin, so the limit is held at nMin.
  return std::max(nLimit, info.nMin);
}
