// The test bench's views and its script document: the tree of the
// control's type information (left), the information line, the view that
// holds the control and the script (right, top to bottom).
#pragma once

#include <afxcview.h>
#include <afxext.h>

class KyActXTester;
class KyComInfo;

class AFX_EXT_CLASS KyScriptDoc : public CDocument {
  DECLARE_DYNCREATE(KyScriptDoc)
};

// The control's type information. A right click selects the item under
// the pointer (when there is one) and opens the context menu; the menu's
// commands go to the bench.
class AFX_EXT_CLASS KyCoClassTreeView : public CTreeView {
  DECLARE_DYNCREATE(KyCoClassTreeView)
 public:
  // The member the selected item carries (null for the root, the groups
  // and with no selection).
  KyComInfo* GetSelectedMember() const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  KyActXTester* bench() const;
};

class AFX_EXT_CLASS KyInfoView : public CEditView {
  DECLARE_DYNCREATE(KyInfoView)
};

// Holds the control as its first child, 20 pixels inside its client area
// on every side, on the button face. Events of the control go to the bench;
// ambient properties are the bench's first, then the view's colours.
class AFX_EXT_CLASS KyActiveXControlView : public CFormView {
  DECLARE_DYNCREATE(KyActiveXControlView)
 public:
  static constexpr int kMargin = 20;
  KyActiveXControlView() : CFormView(0U) {}
  // Puts the first child (the control) at the client area less the margins.
  void PlaceControl();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};

// The script, in a fixed font with margins of 4 pixels; "Delete All"
// empties it.
class AFX_EXT_CLASS KyScriptView : public CEditView {
  DECLARE_DYNCREATE(KyScriptView)
 public:
  static constexpr int kMargin = 4;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnEditClearAll();
  afx_msg void OnUpdateEditClearAll(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};
