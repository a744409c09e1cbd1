// CDC and the paint, client and window DCs.
#include "afxstate.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
  // Only a DC still attached is deleted. Detach returns the handle to hand to DeleteDC.
  if (m_hDC) ::DeleteDC(Detach());
}

// Looks up the thread's handle map. For an unknown handle it makes a temporary CDC that uses the
// same handle for output and attributes, and DeleteTempMap removes those temporaries.
CDC* CDC::FromHandle(HDC hDC) {
  return afx::threadState().dcs.fromHandle(hDC, [](HDC h) {
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = h;
    return p;
  });
}

void CDC::DeleteTempMap() { afx::threadState().dcs.deleteTemporaries(); }

// Fails when the thread's map will not take the handle. On success the attribute DC is set to the
// same handle.
BOOL CDC::Attach(HDC hDC) {
  if (!afx::threadState().dcs.attach(m_hDC, hDC, this)) return FALSE;
  m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  m_hAttribDC = nullptr;
  return afx::threadState().dcs.detach(m_hDC, this);
}

// Returns FALSE when nothing is attached. Otherwise the handle is detached first, so the map no
// longer points at it.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ hObject = ::GetStockObject(nIndex);
  return hObject ? CGdiObject::FromHandle(::SelectObject(m_hDC, hObject)) : nullptr;
}

CPen* CDC::SelectObject(CPen* pPen) {
  return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, AfxGdiHandle(pPen))));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, AfxGdiHandle(pBrush))));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, AfxGdiHandle(pFont))));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, AfxGdiHandle(pBitmap))));
}
int CDC::SelectObject(CRgn* pRgn) {
  return (int)(INT_PTR)::SelectObject(m_hDC, AfxGdiHandle(pRgn));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, AfxGdiHandle(pObject)));
}
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return static_cast<CPalette*>(
      CGdiObject::FromHandle(::SelectPalette(m_hDC, (HPALETTE)AfxGdiHandle(pPalette), bForceBackground)));
}

namespace {

// The point or size a GDI function answers through its last parameter
// (zero when it fails), as the CDC members return them.
template <class Out, class... Args, class... Given>
Out outOf(BOOL (*call)(Args...), Given... given) {
  // The result is zero-initialised, so a failed call yields (0,0).
  Out out{};
  call(given..., &out);
  return out;
}

}  // namespace

// Getters read the attribute DC, while setters act on the output DC and return the previous value.
CPoint CDC::GetViewportOrg() const { return outOf<POINT>(::GetViewportOrgEx, m_hAttribDC); }
CPoint CDC::SetViewportOrg(int x, int y) { return outOf<POINT>(::SetViewportOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) { return outOf<POINT>(::OffsetViewportOrgEx, m_hDC, nWidth, nHeight); }
CSize CDC::GetViewportExt() const { return outOf<SIZE>(::GetViewportExtEx, m_hAttribDC); }
CSize CDC::SetViewportExt(int cx, int cy) { return outOf<SIZE>(::SetViewportExtEx, m_hDC, cx, cy); }
CPoint CDC::GetWindowOrg() const { return outOf<POINT>(::GetWindowOrgEx, m_hAttribDC); }
CPoint CDC::SetWindowOrg(int x, int y) { return outOf<POINT>(::SetWindowOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) { return outOf<POINT>(::OffsetWindowOrgEx, m_hDC, nWidth, nHeight); }
CSize CDC::GetWindowExt() const { return outOf<SIZE>(::GetWindowExtEx, m_hAttribDC); }
CSize CDC::SetWindowExt(int cx, int cy) { return outOf<SIZE>(::SetWindowExtEx, m_hDC, cx, cy); }

// Sizes convert as the distance between two points (no origin offset).
void CDC::DPtoLP(LPSIZE lpSize) const {
  // Example: a device size of (10,10) under a window origin of (100,100) turns into the points
  // (100,100) and (110,110), whose difference gives a logical size of (10,10).
  POINT points[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::DPtoLP(m_hAttribDC, points, 2);
  lpSize->cx = points[1].x - points[0].x;
  lpSize->cy = points[1].y - points[0].y;
}
void CDC::LPtoDP(LPSIZE lpSize) const {
  POINT points[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::LPtoDP(m_hAttribDC, points, 2);
  lpSize->cx = points[1].x - points[0].x;
  lpSize->cy = points[1].y - points[0].y;
}

void CDC::FillSolidRect(const RECT* lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(const RECT* lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

// Example: x=0, y=0, cx=10, cy=5 gives the top rect {0,0,9,1} and the left rect {0,0,1,4} in the
// top-left colour. The right rect is {10,0,9,5} and the bottom rect is {0,5,10,4}, both given back
// from their far edge with a width or height of -1.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// Measured on the attribute DC; GetOutputTextExtent below measures on the output DC.
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const { return outOf<SIZE>(::GetTextExtentPoint32A, m_hAttribDC, lpszString, nCount); }

CSize CDC::GetOutputTextExtent(LPCSTR lpszString, int nCount) const { return outOf<SIZE>(::GetTextExtentPoint32A, m_hDC, lpszString, nCount); }

int CDC::GetTextFace(CString& rString) const {
  char face[LF_FACESIZE] = "";
  // The name is cut to LF_FACESIZE bytes. The count is what GetTextFaceA returns.
  int n = ::GetTextFaceA(m_hAttribDC, sizeof face, face);
  rString = face;
  return n;
}

// A null window gives a null m_hWnd. BeginPaint failing throws a resource exception.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // Detached after EndPaint, so the base destructor does not delete the paint DC.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // A null window asks GetDC for a DC of the whole screen.
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
