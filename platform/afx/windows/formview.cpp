// CFormView: a view made as a child dialog from its template (or from an
// empty one), joining the create context's document.
#include "afxstate.h"

#include <afxext.h>

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The dialog manager's procedure: the framework's window procedure does the
// work; only WM_INITDIALOG needs an answer here.
INT_PTR CALLBACK formViewProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A child dialog without controls, for a form whose class makes its own.
struct EmptyTemplate {
  DLGTEMPLATE header;
  WORD menu, windowClass, title;
};

const EmptyTemplate& emptyTemplate() {
  static const EmptyTemplate made = [] {
    EmptyTemplate t{};
    t.header.style = WS_CHILD;
    return t;
  }();
  return made;
}

}  // namespace

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  // A view that cannot be made is told as after its window's end (views
  // delete themselves then), as CWnd::CreateEx does.
  if (!pParentWnd || !pParentWnd->m_hWnd) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    PostNcDestroy();
    return FALSE;
  }
  HINSTANCE hInst = AfxGetResourceHandle();
  LPCDLGTEMPLATEA lpTemplate = &emptyTemplate().header;
  if (m_lpszTemplateName) {
    hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hRsrc = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
    lpTemplate = hRsrc ? static_cast<LPCDLGTEMPLATEA>(::LockResource(::LoadResource(hInst, hRsrc))) : nullptr;
    if (!lpTemplate) {
      PostNcDestroy();  // FindResource's error stays
      return FALSE;
    }
  }
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, pParentWnd->m_hWnd, formViewProc, 0);
  afxEndWindowCreate(this, hWnd);
  if (!hWnd) return FALSE;
  // Whatever the template says, the view is a child with the pane's id,
  // style and place.
  DWORD style = static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE));
  style &= ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME | WS_BORDER);
  style |= WS_CHILD | (dwStyle & (WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
  ::SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(style));
  if (::GetParent(hWnd) != pParentWnd->m_hWnd) ::SetParent(hWnd, pParentWnd->m_hWnd);
  ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
  ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  if (dwStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
  return TRUE;
}
