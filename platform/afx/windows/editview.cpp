// CEditView: the Edit menu's commands on the view's edit control, each
// enabled while it can act, and the document marked modified by changes.
#include <afxext.h>

// Forwards the Edit menu's commands to the view's edit control and enables each item only while it
// could act. Cut, Copy and Clear need a selection, Paste needs text on the clipboard, Select All
// needs text, and Undo needs the control's undo. A change notification reflected back from the
// control marks the view's document modified.
IMPLEMENT_DYNCREATE(CEditView, CCtrlView)

BEGIN_MESSAGE_MAP(CEditView, CCtrlView)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnEditChange)
END_MESSAGE_MAP()

void CEditView::SetTabStops(int nTabStops) {
  const int stops = nTabStops;
  // A count of 1 makes this one width apply to every tab stop; Invalidate then redraws the text
  // with the new stops.
  GetEditCtrl().SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stops));
  Invalidate();
}

void CEditView::OnEditCut() { GetEditCtrl().Cut(); }
void CEditView::OnEditCopy() { GetEditCtrl().Copy(); }
void CEditView::OnEditPaste() { GetEditCtrl().Paste(); }
void CEditView::OnEditClear() { GetEditCtrl().Clear(); }
void CEditView::OnEditUndo() { GetEditCtrl().Undo(); }
// An end of -1 extends the selection to the end of the text.
void CEditView::OnEditSelectAll() { GetEditCtrl().SetSel(0, -1); }

void CEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) {
  int start = 0, end = 0;
  GetEditCtrl().GetSel(start, end);
  // Equal ends mean only a caret, such as 5 and 5, which disables the item.
  pCmdUI->Enable(start != end);
}

void CEditView::OnUpdateNeedClip(CCmdUI* pCmdUI) { pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT)); }

void CEditView::OnUpdateNeedText(CCmdUI* pCmdUI) { pCmdUI->Enable(GetBufferLength() != 0); }

void CEditView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(GetEditCtrl().CanUndo()); }

BOOL CEditView::OnEditChange() {
  // A view with no document sets no flag.
  if (m_pDocument) m_pDocument->SetModifiedFlag();
  return FALSE;  // the parent hears it too
}
