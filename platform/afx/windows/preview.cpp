// Print preview: the preview view replaces the print view in its frame,
// with the preview dialog bar above it, and shows one page at a time. Each
// page is printed by the print view onto a page image of the printer (a
// printer DC without a document, at 96 dpi times the zoom) and copied onto
// the screen.
#include <afxwin.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
END_MESSAGE_MAP()

namespace {

// Zoom runs from 1 to kMaxZoom; at 4 the page renders at 96 * 4 = 384 dpi.
constexpr int kMaxZoom = 4;

}  // namespace

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
  CFrameWnd* pParent = GetParentFrame();
  // All four are needed; if any is missing the call fails before anything is created.
  if (!pParent || !pPrintView || !pPreviewViewClass || !pState) return FALSE;
  CObject* pObject = pPreviewViewClass->CreateObject();
  // An object whose class does not derive from CPreviewView is deleted and the call fails.
  auto* pView = dynamic_cast<CPreviewView*>(pObject);
  if (!pView) {
    delete pObject;
    return FALSE;
  }
  pView->m_pPreviewState = pState;
  pView->m_pOrigView = this;
  auto* pBar = new CDialogBar;
  // With m_bAutoDelete the bar frees itself when its window is destroyed, so the later
  // DestroyWindow calls need no delete.
  pBar->m_bAutoDelete = TRUE;
  if (!pBar->Create(pParent, MAKEINTRESOURCE(nIDResource), CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)) {
    delete pBar;
    pView->m_pPreviewState = nullptr;  // the caller keeps the state on failure
    // The destructor deletes m_pPreviewState, hence the null just before this delete.
    delete pView;
    return FALSE;
  }
  pView->m_pToolBar = pBar;
  // The print view steps aside: hidden, under another id, until the end.
  pState->nIDMainPane = GetDlgCtrlID();
  pState->pViewActiveOld = dynamic_cast<CView*>(pParent->GetActiveView());
  SetDlgCtrlID(AFX_IDW_PANE_SAVE);
  ShowWindow(SW_HIDE);
  CCreateContext context;
  context.m_pCurrentFrame = pParent;
  context.m_pLastView = this;
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, AFX_IDW_PANE_FIRST,
                     &context) ||
      !pView->SetPrintView(pPrintView)) {
    // A preview view whose window exists is destroyed rather than deleted; its state pointer is
    // cleared first so the destroy does not free the caller's state.
    if (pView->m_hWnd) {
      pView->m_pPreviewState = nullptr;
      pView->m_pToolBar = nullptr;
      pView->DestroyWindow();
    }
    pBar->DestroyWindow();
    // The set-up is undone in reverse: original id back, view shown, layout redone without the
    // bar.
    SetDlgCtrlID(static_cast<int>(pState->nIDMainPane));
    ShowWindow(SW_SHOW);
    pParent->RecalcLayout();
    return FALSE;
  }
  // The print view is marked as previewing only once everything has succeeded.
  m_pPreviewState = pState;
  pParent->SetActiveView(pView);
  pParent->RecalcLayout();
  // The status text starts on the first page's number.
  pView->OnDisplayPageNumber(pView->m_nCurrentPage, 1);
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  // OnEndPrinting gets the preview's printer DC, matching the OnBeginPrinting call in
  // SetPrintView.
  OnEndPrinting(pDC, pInfo);
  CFrameWnd* pParent = GetParentFrame();
  CPrintPreviewState* pState = pView->m_pPreviewState;
  if (pView->m_pToolBar) pView->m_pToolBar->DestroyWindow();
  pView->m_pToolBar = nullptr;
  // pState was read before the view is destroyed, since that frees it; without a state the pane id
  // AFX_IDW_PANE_FIRST is used.
  SetDlgCtrlID(pState ? static_cast<int>(pState->nIDMainPane) : AFX_IDW_PANE_FIRST);
  ShowWindow(SW_SHOW);
  m_pPreviewState = nullptr;
  pView->DestroyWindow();  // deletes the preview view and its state
  if (pParent) {
    // The original view becomes active again and the frame lays out without the bar.
    pParent->SetActiveView(this);
    pParent->RecalcLayout();
  }
}

CPreviewView::~CPreviewView() {
  delete m_pPreviewInfo;  // deletes the printer DC it still holds
  delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  m_pPrintView = pPrintView;
  m_pPreviewInfo = new CPrintInfo;
  m_pPreviewInfo->m_bPreview = TRUE;
  // On failure m_pPreviewInfo stays allocated and is freed by the destructor.
  if (!pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
  // The printer DC comes from the print dialog filled by OnPreparePrinting; marked as printing, it
  // is handed to OnBeginPrinting.
  m_dcPrinter.Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
  m_dcPrinter.m_bPrinting = TRUE;
  pPrintView->OnBeginPrinting(&m_dcPrinter, m_pPreviewInfo);
  // The first page shown is GetMinPage, but at least 1: a minimum of 0 shows page 1.
  m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
  return TRUE;
}

// Without print info the count is 0, so OnNextPage never advances.
UINT CPreviewView::GetPageCount() const { return m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0; }

HDC CPreviewView::RenderPage(UINT nPage) {
  if (!m_pPreviewInfo || !m_pPrintView) return nullptr;
  // Each call frees the previous page's DC; the returned one lives in m_dcPage until the next call
  // or destruction.
  m_dcPage.DeleteDC();
  // The printer's own set-up at the preview's resolution.
  DEVMODEA mode{};
  if (HGLOBAL hMode = m_pPreviewInfo->m_pPD->m_pd.hDevMode) {
    if (auto* pMode = static_cast<const DEVMODEA*>(::GlobalLock(hMode))) {
      // Only the public DEVMODEA fields are copied; without a devmode the zeroed mode is used with
      // just the resolution fields set.
      mode = *pMode;
      ::GlobalUnlock(hMode);
    }
  }
  mode.dmSize = sizeof mode;
  mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  // Both resolutions are 96 * zoom: zoom 2 gives 192 dpi, so the page grows on screen with the
  // zoom.
  mode.dmPrintQuality = mode.dmYResolution = static_cast<short>(96 * m_nZoom);
  if (!m_dcPage.Attach(::CreateDCA("winspool", m_pPreviewInfo->m_pPD->GetDeviceName(), nullptr, &mode))) return nullptr;
  m_dcPage.m_bPrinting = TRUE;
  ::StartPage(m_dcPage.m_hDC);
  m_pPreviewInfo->m_nCurPage = nPage;
  m_pPrintView->OnPrepareDC(&m_dcPage, m_pPreviewInfo);
  // The full printable area, in device pixels, is turned into the logical units OnPrepareDC chose;
  // the 2 is the rectangle's two corner points.
  m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_dcPage.GetDeviceCaps(HORZRES), m_dcPage.GetDeviceCaps(VERTRES));
  ::DPtoLP(m_dcPage.m_hDC, reinterpret_cast<POINT*>(&m_pPreviewInfo->m_rectDraw), 2);
  m_pPrintView->OnPrint(&m_dcPage, m_pPreviewInfo);
  ::EndPage(m_dcPage.m_hDC);
  return m_dcPage.m_hDC;
}

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  ::FillRect(pDC->m_hDC, &client, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
  HDC hPage = RenderPage(m_nCurrentPage);
  if (!hPage) return;
  // The page at the top left of the view, a little margin around it.
  ::SetMapMode(hPage, MM_TEXT);
  ::SetWindowOrgEx(hPage, 0, 0, nullptr);
  ::SetViewportOrgEx(hPage, 0, 0, nullptr);
  // With the mapping reset, HORZRES by VERTRES page pixels are copied one to one at an 8-pixel
  // margin, so at zoom 2 the page shows twice as large.
  const int width = ::GetDeviceCaps(hPage, HORZRES);
  const int height = ::GetDeviceCaps(hPage, VERTRES);
  ::BitBlt(pDC->m_hDC, 8, 8, width, height, hPage, 0, 0, SRCCOPY);
}

// Only the text before the first newline of m_strPageDesc is used, as a format given the page
// number, and the result goes to the frame's status text.
void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  if (!m_pPreviewInfo) return;
  CString format = m_pPreviewInfo->m_strPageDesc;
  int newline = format.Find('\n');
  if (newline >= 0) format = format.Left(newline);
  CString text;
  text.Format(format, nPage);
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetMessageText(text);
}

void CPreviewView::OnPreviewClose() {
  CView* pOrigView = m_pOrigView;
  // Without an original view there is nothing to return to, and the preview stays.
  if (!pOrigView) return;
  pOrigView->OnEndPrintPreview(&m_dcPrinter, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnNextPage() {
  // Paging stops at GetPageCount; going back stops at 1.
  if (m_nCurrentPage >= GetPageCount()) return;
  ++m_nCurrentPage;
  OnDisplayPageNumber(m_nCurrentPage, 1);
  Invalidate(TRUE);
}

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage <= 1) return;
  --m_nCurrentPage;
  OnDisplayPageNumber(m_nCurrentPage, 1);
  Invalidate(TRUE);
}

void CPreviewView::OnPreviewPrint() {
  // The original view is saved first because OnPreviewClose destroys this object.
  CView* pOrigView = m_pOrigView;
  OnPreviewClose();  // this view is gone now
  pOrigView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoom >= kMaxZoom) return;
  ++m_nZoom;
  Invalidate(TRUE);
}

void CPreviewView::OnZoomOut() {
  if (m_nZoom <= 1) return;
  --m_nZoom;
  Invalidate(TRUE);
}
