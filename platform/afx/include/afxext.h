// The framework's extensions to the window classes: control bars (status
// bar, tool bar, dialog bar), docking and splitter windows, the edit view,
// the form view and the bitmap button.
#pragma once

#include "afxwin.h"
#include "afxbars.h"
#include "afxsplitter.h"

// A multi-line edit control as a view: its text is the document's, and it
// answers the Edit menu's commands (Cut, Copy, Paste, Clear, Undo, Select
// All), each enabled while it can act.
class CEditView : public CCtrlView {
  DECLARE_DYNCREATE(CEditView)
 public:
  static constexpr DWORD dwStyleDefault = AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                                          ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL;
  CEditView() : CCtrlView("EDIT", dwStyleDefault) {}
  ~CEditView() override { m_edit.m_hWnd = nullptr; }

  // The control's operations on this view's window.
  CEdit& GetEditCtrl() const {
    m_edit.m_hWnd = m_hWnd;
    return m_edit;
  }
  UINT GetBufferLength() const { return m_hWnd ? (UINT)::GetWindowTextLengthA(m_hWnd) : 0; }
  // Tab stops every nTabStops dialog units.
  void SetTabStops(int nTabStops);

 protected:
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnEditClear();
  afx_msg void OnEditUndo();
  afx_msg void OnEditSelectAll();
  afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNeedClip(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  // A change by the user marks the document modified.
  afx_msg BOOL OnEditChange();
  DECLARE_MESSAGE_MAP()

 private:
  mutable CEdit m_edit;
};

// A view made from a dialog template: its controls are children of the
// view, laid out by the template. Without a template (id 0) the view is an
// empty child dialog that its class fills itself.
class CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(nIDTemplate ? MAKEINTRESOURCE(nIDTemplate) : nullptr) {}
  explicit CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

  // Made from the template (looked up on the resource chain) as a child
  // of pParentWnd with nID, placed at rect; the view joins the create
  // context's document. FALSE when the template is missing; the object is
  // then gone, as after its window's end.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override { UpdateData(FALSE); }

  LPCSTR m_lpszTemplateName;

 protected:
  afx_msg void OnPaint() { Default(); }
  DECLARE_MESSAGE_MAP()
};

// An owner-drawn push button showing one of up to four bitmaps: up, down
// (selected), focused and disabled; the up picture stands in for any
// other that is missing.
class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;
  BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = nullptr,
                   LPCSTR lpszBitmapResourceFocus = nullptr, LPCSTR lpszBitmapResourceDisabled = nullptr);
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // Takes the dialog's button nID and the bitmaps named after its caption
  // with "U", "D", "F" and "X" appended, and sizes it to the up picture.
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  // The button as large as its up picture.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
