// The test bench's views. The tree's selection and double clicks and the
// context menu's commands go to the bench; the control view places the
// control inside its margins, hands the control's events to the bench and
// answers ambient properties after the bench.
#include "KyActXTesterViews.h"

#include "AxModule.h"
#include "KyActXTester.h"
#include "KyAxHelpers.h"
#include "KyComInfo.h"
#include "axres.h"

IMPLEMENT_DYNCREATE(KyScriptDoc, CDocument)
IMPLEMENT_DYNCREATE(KyCoClassTreeView, CTreeView)
IMPLEMENT_DYNCREATE(KyInfoView, CEditView)
IMPLEMENT_DYNCREATE(KyActiveXControlView, CFormView)
IMPLEMENT_DYNCREATE(KyScriptView, CEditView)

// --- the tree ---

namespace {

constexpr int kMenuOffset = 5;  // pixels right of and below the corner for a menu opened by key

}  // namespace

BEGIN_MESSAGE_MAP(KyCoClassTreeView, CTreeView)
  ON_WM_RBUTTONDOWN()
  ON_WM_CONTEXTMENU()
  ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelChanged)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

BOOL KyCoClassTreeView::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CTreeView::PreCreateWindow(cs);
}

KyActXTester* KyCoClassTreeView::bench() const { return dynamic_cast<KyActXTester*>(GetParentFrame()); }

KyComInfo* KyCoClassTreeView::GetSelectedMember() const {
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM selected = tree.GetSelectedItem();
  return selected ? reinterpret_cast<KyComInfo*>(tree.GetItemData(selected)) : nullptr;
}

// The item under the pointer becomes the selection before the menu opens;
// a click on no item leaves the selection as it was.
void KyCoClassTreeView::OnRButtonDown(UINT, CPoint point) {
  CTreeCtrl& tree = GetTreeCtrl();
  UINT flags = 0;
  if (HTREEITEM item = tree.HitTest(point, &flags); item && (flags & TVHT_ONITEM)) tree.SelectItem(item);
  Default();
}

void KyCoClassTreeView::OnContextMenu(CWnd*, CPoint point) {
  HMENU menu = ::LoadMenuA(ax::Module(), MAKEINTRESOURCE(IDR_AX_TESTER_CONTEXT));
  if (!menu) return;
  if (point.x == -1 && point.y == -1) {
    point = CPoint(kMenuOffset, kMenuOffset);
    ClientToScreen(&point);
  }
  // The commands go to the frame: the first ancestor that is no child.
  HWND owner = m_hWnd;
  while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, owner, nullptr);
  ::DestroyMenu(menu);
}

void KyCoClassTreeView::OnSelChanged(NMHDR*, LRESULT* pResult) {
  if (KyActXTester* frame = bench()) frame->OnMemberSelected();
  *pResult = 0;
}

void KyCoClassTreeView::OnDblClk(NMHDR*, LRESULT* pResult) {
  if (KyActXTester* frame = bench()) frame->OnCopyToScript();
  *pResult = 0;
}

// --- the control view ---

BEGIN_MESSAGE_MAP(KyActiveXControlView, CFormView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int KyActiveXControlView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFormView::OnCreate(lpcs) == -1) return -1;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(KyGetNiceStockFont()), FALSE);
  return 0;
}

void KyActiveXControlView::PlaceControl() {
  CWnd* control = GetWindow(GW_CHILD);
  if (!control) return;
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(kMargin, kMargin);
  control->MoveWindow(&rect);
}

void KyActiveXControlView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  PlaceControl();
  Invalidate();
}

BOOL KyActiveXControlView::OnEraseBkgnd(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  ::FillRect(pDC->m_hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}

// Only the control's events go to the bench; everything else is the view's.
BOOL KyActiveXControlView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == CN_EVENT) {
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
  }
  return CFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL KyActiveXControlView::OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->OnAmbientProperty(pSite, dispid, pvar)) return TRUE;
  switch (dispid) {
    case DISPID_AMBIENT_BACKCOLOR:
      pvar->vt = VT_I4;
      pvar->lVal = static_cast<LONG>(::GetSysColor(COLOR_BTNFACE));
      return TRUE;
    case DISPID_AMBIENT_FORECOLOR:
      pvar->vt = VT_I4;
      pvar->lVal = static_cast<LONG>(::GetSysColor(COLOR_WINDOWTEXT));
      return TRUE;
    default:
      return CFormView::OnAmbientProperty(pSite, dispid, pvar);
  }
}

// --- the script ---

BEGIN_MESSAGE_MAP(KyScriptView, CEditView)
  ON_WM_CREATE()
  ON_COMMAND(ID_EDIT_CLEAR_ALL, OnEditClearAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALL, OnUpdateEditClearAll)
END_MESSAGE_MAP()

int KyScriptView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CEditView::OnCreate(lpcs) == -1) return -1;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(ANSI_FIXED_FONT)), FALSE);
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kMargin, kMargin));
  return 0;
}

void KyScriptView::OnEditClearAll() {
  CEdit& edit = GetEditCtrl();
  edit.SetSel(0, -1);
  edit.ReplaceSel("", TRUE);
}

void KyScriptView::OnUpdateEditClearAll(CCmdUI* pCmdUI) { pCmdUI->Enable(GetBufferLength() != 0); }
