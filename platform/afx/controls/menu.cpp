// CMenu: ownership of menu handles, their handle map and loading from the
// resource chain.
#include "afxstate.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  // Looks the handle up in this thread's menu map. The lambda supplies a new CMenu wrapping the
  // handle for the map to use when it needs one.
  return afx::threadState().menus.fromHandle(hMenu, [](HMENU h) {
    CMenu* p = new CMenu;
    p->m_hMenu = h;
    return p;
  });
}

void CMenu::DeleteTempMap() { afx::threadState().menus.deleteTemporaries(); }

BOOL CMenu::Attach(HMENU hMenu) { return afx::threadState().menus.attach(m_hMenu, hMenu, this); }

HMENU CMenu::Detach() { return afx::threadState().menus.detach(m_hMenu, this); }

BOOL CMenu::DestroyMenu() {
  // The destructor calls this, so an object holding no menu simply returns FALSE. Detach clears
  // the map entry and m_hMenu before the handle itself is destroyed.
  if (!m_hMenu) return FALSE;
  return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
  // The module holding the menu resource is found through the resource chain. A failed load hands
  // Attach a null handle.
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  return Attach(::LoadMenuA(hInst, lpszResourceName));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call only measures: it returns the length without the terminator. For "&Open" that
  // is 5, so a 6-byte buffer is requested below.
  int nLen = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  if (nLen <= 0) {
    rString.Empty();
    return 0;
  }
  nLen = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nLen + 1), nLen + 1, nFlags);
  // A failed second call gives a negative or zero length, which leaves the string empty rather
  // than holding buffer garbage.
  rString.ReleaseBuffer(nLen > 0 ? nLen : 0);
  return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)AfxGdiHandle(pBmpUnchecked),
                              (HBITMAP)AfxGdiHandle(pBmpChecked));
}
