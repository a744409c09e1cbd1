// The application's printer set-up: the DEVMODE and DEVNAMES blocks that
// printing and page set-up work with.
#include <afxwin.h>
#include <commdlg.h>

// Fetches the default printer's DEVMODE and DEVNAMES blocks through PD_RETURNDEFAULT, which shows
// no dialog. When a selection is already held and bForceDefaults is FALSE, it returns at once. If
// PrintDlgA fails, the blocks held before are kept unchanged.
void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults) {
  if (!bForceDefaults && m_hDevNames) return;
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  if (!::PrintDlgA(&pd)) return;
  // The old blocks are freed only once new ones have been obtained, so a failed query never leaves
  // the application without a selection.
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  m_hDevMode = pd.hDevMode;
  m_hDevNames = pd.hDevNames;
}

// Hands out the very handles the application holds, not copies of them; returns FALSE when there
// is no selection even after the default lookup.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg) {
  UpdatePrinterSelection(FALSE);
  if (!pPrintDlg || !m_hDevNames) return FALSE;
  pPrintDlg->hDevMode = m_hDevMode;
  pPrintDlg->hDevNames = m_hDevNames;
  return TRUE;
}

// The dialog opens on the application's current selection, filling in the defaults first when none
// is held.
INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  UpdatePrinterSelection(FALSE);
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  INT_PTR nResult = pPD->DoModal();
  // The dialog may have replaced the blocks: they are the application's now.
  m_hDevMode = pPD->m_pd.hDevMode;
  m_hDevNames = pPD->m_pd.hDevNames;
  return nResult;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  DoPrintDialog(&pd);
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal() {
  if (!m_pd.hwndOwner) {
    CWnd* pMain = AfxGetMainWnd();
    m_pd.hwndOwner = pMain ? pMain->m_hWnd : nullptr;
  }
  return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

// Any DC made by an earlier call is deleted first, so only one printer DC is held at a time.
// Without a device name no DC is made and nullptr is returned.
HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
  m_pd.hDC = nullptr;
  CString device = GetDeviceName();
  if (device.IsEmpty()) return nullptr;
  // The DEVMODE block is locked only for the length of the CreateDCA call.
  auto* pMode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
  m_pd.hDC = ::CreateDCA("winspool", device, nullptr, pMode);
  if (pMode) ::GlobalUnlock(m_pd.hDevMode);
  return m_pd.hDC;
}

CString CPrintDialog::GetDeviceName() const {
  CString device;
  if (!m_pd.hDevNames) return device;
  if (auto* pNames = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames))) {
    // wDeviceOffset counts characters from the start of the DEVNAMES block, so it is added to a
    // char pointer.
    device = reinterpret_cast<const char*>(pNames) + pNames->wDeviceOffset;
    ::GlobalUnlock(m_pd.hDevNames);
  }
  return device;
}
