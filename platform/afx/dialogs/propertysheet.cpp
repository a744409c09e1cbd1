// CPropertySheet and CPropertyPage over PropertySheetA. The sheet's window
// object is attached as the window is made (the creation hook), each page's
// when its dialog procedure hears WM_INITDIALOG with the page's record.
#include "afxstate.h"

#include <afxdlgs.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// --- CPropertyPage ---------------------------------------------------------------

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  // Only WM_INITDIALOG is handled. Its lParam is the page's PROPSHEETPAGEA record, whose own
  // lParam commonConstruct set to the page object.
  if (message != WM_INITDIALOG) return FALSE;
  const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
  auto* pPage = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
  if (!pPage || !pPage->SubclassWindow(hWnd)) return TRUE;
  // This makes the first PSN_SETACTIVE skip UpdateData, because OnInitDialog has just shown the
  // data.
  pPage->m_bFirstSetActive = TRUE;
  return pPage->OnInitDialog();
}

CPropertyPage::CPropertyPage() { commonConstruct(nullptr, 0); }

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) {
  commonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption) {
  commonConstruct(lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  commonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCSTR lpszTemplateName, UINT nIDCaption) {
  commonConstruct(lpszTemplateName, nIDCaption);
}

// Rebuilds m_psp from scratch on each call, so Construct after a constructor replaces the earlier
// template and caption. A caption id of 0 leaves the title empty and the flags at PSP_DEFAULT.
void CPropertyPage::commonConstruct(LPCSTR lpszTemplateName, UINT nIDCaption) {
  // A template's name is kept in the page's own copy.
  m_strTemplate = lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName) ? lpszTemplateName : "";
  // Integer ids and null are kept as given. A string name points into m_strTemplate, so it
  // outlives the caller's string.
  m_lpszTemplateName = m_strTemplate.IsEmpty() ? lpszTemplateName : static_cast<LPCSTR>(m_strTemplate);
  m_strCaption.Empty();
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  m_psp = PROPSHEETPAGEA{};
  m_psp.dwSize = sizeof m_psp;
  m_psp.dwFlags = m_strCaption.IsEmpty() ? PSP_DEFAULT : PSP_USETITLE;
  m_psp.hInstance = m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : nullptr;
  m_psp.pszTemplate = m_lpszTemplateName;
  m_psp.pszTitle = m_strCaption;
  m_psp.pfnDlgProc = AfxPropPageDlgProc;
  // The record carries the page object, so AfxPropPageDlgProc can find the page from the record
  // alone.
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

// Returns null when the parent window has no permanent object or is not a CPropertySheet.
CPropertySheet* CPropertyPage::GetSheet() const {
  return dynamic_cast<CPropertySheet*>(FromHandlePermanent(::GetParent(m_hWnd)));
}

void CPropertyPage::CancelToClose() {
  if (m_hWnd) PropSheet_CancelToClose(::GetParent(m_hWnd));
}

// The flag is recorded even before the page has a window; the sheet is told only once the window
// exists.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (!m_hWnd) return;
  if (bChanged) PropSheet_Changed(::GetParent(m_hWnd), m_hWnd);
  else PropSheet_UnChanged(::GetParent(m_hWnd), m_hWnd);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? PropSheet_QuerySiblings(::GetParent(m_hWnd), wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
  // OnInitDialog showed the data the first time.
  if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
  else UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnOK() { m_bModified = FALSE; }

void CPropertyPage::OnCancel() { m_bModified = FALSE; }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

// Only notifications from the parent sheet are answered here. A -1 for PSN_SETACTIVE refuses the
// page, TRUE for PSN_KILLACTIVE keeps the page when UpdateData fails, and TRUE for PSN_QUERYCANCEL
// stops the cancel.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->hwndFrom == ::GetParent(m_hWnd)) {
    switch (header->code) {
      case PSN_SETACTIVE:
        *pResult = OnSetActive() ? 0 : -1;
        return TRUE;
      case PSN_KILLACTIVE:
        *pResult = !OnKillActive();
        return TRUE;
      case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
      case PSN_RESET:
        OnReset();
        *pResult = 0;
        return TRUE;
      case PSN_QUERYCANCEL:
        *pResult = !OnQueryCancel();
        return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// --- CPropertySheet --------------------------------------------------------------

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  CString caption;
  caption.LoadString(nIDCaption);
  Construct(caption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : "";
  m_pParentWnd = pParentWnd;
  m_nStartPage = iSelectPage;
}

// Before the sheet window exists, the page is only listed and buildHeader makes it later.
// Afterwards it is added live, and it is dropped from m_pages if that fails, so the list keeps
// matching the sheet's pages.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  m_pages.push_back(pPage);
  if (!m_hWnd) return;
  HPROPSHEETPAGE handle = CreatePropertySheetPageA(&pPage->m_psp);
  if (!handle || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) m_pages.pop_back();
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

// An index of -1 from GetPageIndex for a page that is not in the list falls through this check and
// does nothing.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  if (m_hWnd) ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, nPage, 0);
  m_pages.erase(m_pages.begin() + nPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  const auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
  return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

// Before the window exists, this is the start page. Afterwards the current page is matched by
// window handle, and it is -1 when no listed page has that handle.
int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return static_cast<int>(m_nStartPage);
  HWND current = PropSheet_GetCurrentPageHwnd(m_hWnd);
  for (int i = 0; i < GetPageCount(); ++i)
    if (current && m_pages[i]->m_hWnd == current) return i;
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Without a window, the choice is kept as the start page for the next Create or DoModal.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nStartPage = nPage;
    return TRUE;
  }
  return PropSheet_SetCurSel(m_hWnd, nullptr, nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle) {
  m_strCaption = lpszText ? lpszText : "";
  // Only the PSH_PROPTITLE bit of nStyle is taken into the header flags.
  m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
  if (m_hWnd) PropSheet_SetTitle(m_hWnd, nStyle, static_cast<LPCSTR>(m_strCaption));
}

HWND CPropertySheet::GetTabControl() const { return m_hWnd ? PropSheet_GetTabControl(m_hWnd) : nullptr; }

BOOL CPropertySheet::PressButton(int nButton) { return m_hWnd && PropSheet_PressButton(m_hWnd, nButton); }

// Copies each page's record into m_records, so ppsp points at storage the sheet owns, in m_pages
// order. It is rebuilt on every Create and DoModal, so pages added or removed in between are
// picked up.
void CPropertySheet::buildHeader(HWND hWndParent) {
  m_records.clear();
  for (CPropertyPage* pPage : m_pages) m_records.push_back(pPage->m_psp);
  m_psh.dwSize = sizeof m_psh;
  m_psh.dwFlags |= PSH_PROPSHEETPAGE;
  m_psh.hwndParent = hWndParent;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(m_records.size());
  m_psh.nStartPage = m_nStartPage;
  m_psh.ppsp = m_records.data();
}

// PSH_MODELESS makes PropertySheetA return once the window is made. The creation hook has set
// m_hWnd by then, and the flag is set only for this call.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  m_psh.dwFlags |= PSH_MODELESS;
  buildHeader(AfxWndHandle(m_pParentWnd));
  AfxHookWindowCreate(this);
  const INT_PTR made = PropertySheetA(&m_psh);
  afxEndWindowCreate(this, made != -1 ? m_hWnd : nullptr);
  m_psh.dwFlags &= ~PSH_MODELESS;
  return made != -1 && m_hWnd != nullptr;
}

// Runs the sheet as a modeless window under its own modal loop, not under PropertySheetA's modal
// loop. The owner is disabled during the loop, and the sheet is hidden before the owner is enabled
// again. Returns -1 when the window could not be made.
INT_PTR CPropertySheet::DoModal() {
  HWND hWndTop = nullptr;
  HWND hWndParent = CWnd::GetSafeOwner_(AfxWndHandle(m_pParentWnd), &hWndTop);
  CWinApp* pApp = AfxGetApp();
  if (pApp) pApp->EnableModeless(FALSE);
  // Stays IDCANCEL unless WindowProc sees OK.
  m_nModalResult = IDCANCEL;
  INT_PTR result = -1;
  m_psh.dwFlags |= PSH_MODELESS;
  buildHeader(hWndParent);
  AfxHookWindowCreate(this);
  const INT_PTR made = PropertySheetA(&m_psh);
  // The hook is removed explicitly here, unlike in Create.
  AfxUnhookWindowCreate();
  m_psh.dwFlags &= ~PSH_MODELESS;
  if (made != -1 && m_hWnd) {
    const BOOL bEnableParent = hWndParent && ::IsWindowEnabled(hWndParent);
    if (bEnableParent) ::EnableWindow(hWndParent, FALSE);
    result = RunModalLoop(MLF_SHOWONIDLE);
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    if (hWndParent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
    DestroyWindow();
  }
  if (hWndTop) ::EnableWindow(hWndTop, TRUE);
  if (pApp) pApp->EnableModeless(TRUE);
  return result;
}

// Inside the modal loop the loop is ended and DoModal destroys the window. A modeless sheet is
// destroyed here directly.
void CPropertySheet::EndDialog(int nEndID) {
  m_nModalResult = nEndID;
  if (m_nFlags & WF_CONTINUEMODAL) EndModalLoop(nEndID);
  else if (m_hWnd) DestroyWindow();
}

// After OK or Cancel the sheet has no current page, so the loop stops even if EndModalLoop was
// never called.
BOOL CPropertySheet::ContinueModal() {
  // OK or Cancel has ended the sheet when it has no current page.
  if (m_hWnd && !PropSheet_GetCurrentPageHwnd(m_hWnd)) return FALSE;
  return CWnd::ContinueModal();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
      (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
    return FALSE;
  return m_hWnd && PropSheet_IsDialogMessage(m_hWnd, pMsg);
}

// Example: clicking OK sends WM_COMMAND with BN_CLICKED and IDOK, so m_nModalResult becomes IDOK.
// The default processing then applies the pages. If they accept, there is no current page left, so
// EndModalLoop(IDOK) runs and DoModal returns IDOK.
LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // What closes the sheet decides DoModal's answer.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    m_nModalResult = LOWORD(wParam);
  else if (message == WM_CLOSE)
    m_nModalResult = IDCANCEL;
  const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
  // OnInitDialog runs after the default processing, once the pages have been made.
  if (message == WM_INITDIALOG) OnInitDialog();
  // OK, Cancel and the close box end the sheet; the modal loop hears it.
  const bool mayEnd = message == WM_COMMAND || message == WM_CLOSE || message == WM_SYSCOMMAND;
  if (mayEnd && (m_nFlags & WF_CONTINUEMODAL) && m_hWnd && !PropSheet_GetCurrentPageHwnd(m_hWnd))
    EndModalLoop(m_nModalResult);
  return lResult;
}
