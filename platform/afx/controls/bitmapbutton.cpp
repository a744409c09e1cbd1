// CBitmapButton: an owner-drawn button that shows the bitmap of its state.
#include <afxext.h>

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel,
                                LPCSTR lpszBitmapResourceFocus, LPCSTR lpszBitmapResourceDisabled) {
  // Deletes all four pictures first, so a reload starts from none; a picture kept from an earlier
  // call would otherwise still be drawn even though this call names no resource for it.
  for (CBitmap* bitmap : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled}) bitmap->DeleteObject();
  // The up picture is the only required one: without it the call fails at once and the other three
  // stay empty.
  if (!lpszBitmapResource || !m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
  // The other pictures are optional: a missing one falls back to the up picture.
  BOOL all = TRUE;
  // A named picture that fails to load makes the result FALSE, but loading goes on, so a FALSE
  // result with m_bitmap loaded still leaves a usable button.
  if (lpszBitmapResourceSel && !m_bitmapSel.LoadBitmap(lpszBitmapResourceSel)) all = FALSE;
  if (lpszBitmapResourceFocus && !m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus)) all = FALSE;
  if (lpszBitmapResourceDisabled && !m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled)) all = FALSE;
  return all;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled) {
  // Id 0 becomes null, which the string overload reads as "no picture"; LoadBitmaps(101, 0, 0, 0)
  // loads only the up picture and returns TRUE if it loads.
  auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : nullptr; };
  return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                     name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  // Subclassing binds this object to the dialog's existing control; the control's caption then
  // names the resources.
  if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return FALSE;
  // Caption "OK" asks for "OKU" and "OKD"; a missing "OKD" only makes LoadBitmaps return FALSE, so
  // the call gives up only when the up picture itself is missing.
  if (!LoadBitmaps(caption + "U", caption + "D", nullptr, nullptr)) {
    if (!m_bitmap.m_hObject) return FALSE;
  }
  // Focus and disabled pictures are used when the resources have them.
  m_bitmapFocus.LoadBitmap(caption + "F");
  m_bitmapDisabled.LoadBitmap(caption + "X");
  // Owner-draw makes the parent send WM_DRAWITEM, which CButton::OnChildNotify passes on to
  // DrawItem.
  SetButtonStyle(GetButtonStyle() | BS_OWNERDRAW);
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  // With no up picture the window keeps its size.
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS) return;
  CBitmap* shown = &m_bitmap;
  const UINT state = lpDIS->itemState;
  // Selected wins over focus, and focus over disabled; a state whose picture is missing falls
  // through to the next test and finally to the up picture.
  if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject) shown = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject) shown = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject) shown = &m_bitmapDisabled;
  if (!shown->m_hObject) return;
  // The bitmap is drawn from a memory DC; the DC's previous object is put back before DeleteDC, so
  // the bitmap is not left selected into a DC being destroyed.
  HDC memory = ::CreateCompatibleDC(lpDIS->hDC);
  HGDIOBJ old = ::SelectObject(memory, shown->m_hObject);
  // Copied unscaled from the bitmap's top left at the item rectangle's size, so a larger bitmap is
  // cut at its right and bottom.
  const RECT& r = lpDIS->rcItem;
  ::BitBlt(lpDIS->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}
