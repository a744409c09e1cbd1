// Views that are common controls: CTreeView (a "SysTreeView32" control as
// a view; GetTreeCtrl gives the control's operations on the same window).
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

class CTreeView : public CCtrlView {
  DECLARE_DYNCREATE(CTreeView)
 public:
  CTreeView() : CCtrlView(WC_TREEVIEWA, AFX_WS_DEFAULT_VIEW) {}
  ~CTreeView() override { m_tree.m_hWnd = nullptr; }
  // The control's operations on this view's window (the same window: no
  // second object is attached to it).
  CTreeCtrl& GetTreeCtrl() const {
    m_tree.m_hWnd = m_hWnd;
    return m_tree;
  }

 private:
  mutable CTreeCtrl m_tree;
};
