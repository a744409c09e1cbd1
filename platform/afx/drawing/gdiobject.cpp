// CGdiObject and its kinds: ownership of GDI handles and their handle map.
#include "afxstate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Wraps GDI handles in CGdiObject and its kinds, and keeps each handle's object in the calling
// thread's handle map (afx::threadState().gdiObjects). Attach and Detach register and unregister
// this object in that map. FromHandle returns the mapped object, or a temporary one of the
// handle's own class that DeleteTempMap frees later. Destroying an object deletes its handle
// through DeleteObject, which detaches it first. The Create wrappers attach the new handle, and
// the throwing constructors turn a failed creation into a resource exception.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// A temporary object of the handle's own kind, so that CPen::FromHandle
// and the like give an object of their class.
CGdiObject* newObjectOfKind(HGDIOBJ hObject) {
  CGdiObject* p;
  // GetObjectType gives 0 for a handle that is not a GDI object, so such a handle falls to the
  // plain CGdiObject case.
  switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: p = new CPen; break;
    case OBJ_BRUSH: p = new CBrush; break;
    case OBJ_FONT: p = new CFont; break;
    case OBJ_BITMAP: p = new CBitmap; break;
    case OBJ_PAL: p = new CPalette; break;
    case OBJ_REGION: p = new CRgn; break;
    default: p = new CGdiObject; break;
  }
  p->m_hObject = hObject;
  return p;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  return afx::threadState().gdiObjects.fromHandle(hObject, newObjectOfKind);
}

void CGdiObject::DeleteTempMap() { afx::threadState().gdiObjects.deleteTemporaries(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return afx::threadState().gdiObjects.attach(m_hObject, hObject, this); }

HGDIOBJ CGdiObject::Detach() { return afx::threadState().gdiObjects.detach(m_hObject, this); }

BOOL CGdiObject::DeleteObject() {
  // An empty object returns FALSE and makes no GDI call.
  if (!m_hObject) return FALSE;
  // The handle is first taken out of the map by Detach, then deleted; the result is
  // ::DeleteObject's.
  return ::DeleteObject(Detach());
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor) {
  if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap) {
  if (!CreatePatternBrush(pBitmap)) AfxThrowResourceException();
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush((HBITMAP)AfxGdiHandle(pBitmap)));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
  LOGFONTA logFont{};
  logFont.lfCharSet = DEFAULT_CHARSET;
  // lfHeight carries tenths of a point here (120 means 12 points); CreatePointFontIndirect turns
  // it into logical units.
  logFont.lfHeight = nPointSize;
  if (lpszFaceName) {
    // The face name is cut to leave room for the terminator; for example, a 40-character name
    // keeps its first 31 characters in the 32-byte lfFaceName. logFont was zero-initialised, so
    // the copy stays terminated.
    size_t n = std::min(std::strlen(lpszFaceName), sizeof logFont.lfFaceName - 1);
    std::memcpy(logFont.lfFaceName, lpszFaceName, n);
  }
  return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  // Without a DC the screen DC is borrowed, and it is released again only in that case.
  HDC hDC = pDC ? pDC->m_hAttribDC : ::GetDC(nullptr);
  // Tenths of a point to device pixels (72 points an inch), then to the
  // DC's logical units; a negative height asks for the character height.
  LOGFONTA logFont = *lpLogFont;
  // For example, at 96 pixels per inch with lfHeight 120: MulDiv(96, 120, 720) = 16 device pixels.
  POINT pt{0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720)};
  ::DPtoLP(hDC, &pt, 1);
  // Both points go through DPtoLP and are subtracted, so the window and viewport origins cancel
  // and only the scaled height is left.
  POINT ptOrg{0, 0};
  ::DPtoLP(hDC, &ptOrg, 1);
  // abs covers mapping modes whose y axis grows upward, where the difference comes out negative.
  logFont.lfHeight = -std::abs((int)(pt.y - ptOrg.y));
  if (!pDC) ::ReleaseDC(nullptr, hDC);
  return CreateFontIndirect(&logFont);
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
  // The module is looked up along the resource chain, so the bitmap can come from any module that
  // has one of that name.
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  return Attach(::LoadBitmapA(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(AfxDCHandle(pDC), nWidth, nHeight));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateDiscardableBitmap(AfxDCHandle(pDC), nWidth, nHeight));
}
