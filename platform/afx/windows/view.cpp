// CView: a document's window, and the framework's printing steps on it.
#include <afxwin.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView() {
  // Unregisters this view from its document while the object is still whole, so the document keeps
  // no pointer to a destroyed view.
  if (m_pDocument) m_pDocument->RemoveView(this);  // may delete the document
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // CWnd::Create passes its CCreateContext as lpParam, which reaches here as lpCreateParams; a
  // null lpcs or a null context gives no document.
  auto* pContext = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  // A view created without a context, or with no current document in it, joins no document here.
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* pFrame = GetParentFrame();
  // A frame whose active view this is forgets it before the window goes, so it keeps no pointer to
  // a destroyed view.
  if (pFrame && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // Screen painting goes through the same OnPrepareDC and OnDraw pair that printing uses, but
  // without print info, so no continue flag is touched.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

// The continue flag is set only when print info is given. With max page 0xFFFF, page 1 continues
// and page 2 stops; with a max of 5, every page continues and the print loop's end bound stops it.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Without a known last page one page is printed.
  if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// Preview and direct printing take the application's default printer and the full min..max range;
// otherwise the print dialog chooses. TRUE comes back only when a printer DC exists.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !pInfo) return FALSE;
  PRINTDLGA& pd = pInfo->m_pPD->m_pd;
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // The application's printer as it is: no dialog.
    if (!pApp->GetPrinterDeviceDefaults(&pd)) return FALSE;
    // The defaults may come without a DC; one is made from them.
    if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) return FALSE;
    pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
  } else {
    // Asks the dialog to hand back a DC for the chosen printer.
    pd.Flags |= PD_RETURNDC;
    if (pApp->DoPrintDialog(pInfo->m_pPD) != IDOK) return FALSE;
    if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) return FALSE;
  }
  return pd.hDC != nullptr;
}

// The range 1..0xFFFF means the last page is unknown until a view sets it. The dialog is owned
// here and freed in the destructor.
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  // The set-up blocks are the application's; the DC is this run's.
  if (m_pPD->m_pd.hDC) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}

void CView::OnFilePrint() {
  CPrintInfo printInfo;
  const MSG* pMsg = GetCurrentMessage();
  // The direct-print command sets m_bDirect, which DoPreparePrinting reads to skip the dialog.
  if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT) printInfo.m_bDirect = TRUE;
  if (!OnPreparePrinting(&printInfo)) return;
  CDC dcPrint;
  // The CDC only borrows the DC; printInfo's destructor deletes it.
  dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
  dcPrint.m_bPrinting = TRUE;
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOA docInfo{sizeof docInfo, title};
  // OnBeginPrinting comes before StartDocA, so OnEndPrinting is still called on the failure path
  // to pair with it.
  OnBeginPrinting(&dcPrint, &printInfo);
  if (::StartDocA(dcPrint.m_hDC, &docInfo) <= 0) {
    OnEndPrinting(&dcPrint, &printInfo);
    dcPrint.Detach();  // printInfo deletes it
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  // Example: with To page 0xFFFF and max page 3, pages run up to 3. With both at 0xFFFF,
  // OnPrepareDC ends the loop after page 1.
  UINT nEndPage = std::min(printInfo.GetToPage(), printInfo.GetMaxPage());
  BOOL bError = FALSE;
  for (printInfo.m_nCurPage = printInfo.GetFromPage(); printInfo.m_nCurPage <= nEndPage; ++printInfo.m_nCurPage) {
    OnPrepareDC(&dcPrint, &printInfo);
    if (!printInfo.m_bContinuePrinting) break;
    // The drawing area is the printable size in device pixels. It is turned into logical units
    // under the mapping mode OnPrepareDC set, and its two corners are the two points converted.
    printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
    ::DPtoLP(dcPrint.m_hDC, reinterpret_cast<POINT*>(&printInfo.m_rectDraw), 2);
    if (::StartPage(dcPrint.m_hDC) <= 0) {
      bError = TRUE;
      break;
    }
    OnPrint(&dcPrint, &printInfo);
    if (::EndPage(dcPrint.m_hDC) <= 0) {
      bError = TRUE;
      break;
    }
  }
  // A page that failed to start or end aborts the whole job; otherwise the job is closed normally.
  if (bError) {
    ::AbortDoc(dcPrint.m_hDC);
  } else {
    ::EndDoc(dcPrint.m_hDC);
  }
  OnEndPrinting(&dcPrint, &printInfo);
  // Detached so dcPrint's destructor leaves the DC to printInfo.
  dcPrint.Detach();
}

void CView::OnFilePrintPreview() {
  auto* pState = new CPrintPreviewState;
  // pState is deleted here only when DoPrintPreview fails.
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), pState)) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    delete pState;
  }
}
