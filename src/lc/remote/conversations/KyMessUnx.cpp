// KyMessUnx: the conversations' message dialog.
#include "KyMessUnx.h"

#include "KyFncMessage.h"

KyMessUnx::KyMessUnx(const char* pszText, KyTcpipConversation* pConversation, CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_Text(pszText ? pszText : ""), m_pConversation(pConversation) {}

// The text is set before centring, and TRUE lets the dialog place the default focus.
BOOL KyMessUnx::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kText, m_Text);
  CenterWindow();
  return TRUE;
}

// DoModal gives -1 when the dialog cannot be made; the message box's answer is returned in its
// place.
INT_PTR KyMessUnx::Show() {
  const INT_PTR answer = DoModal();
  if (answer == -1) return KyShowMessageBox(m_Text);
  return answer;
}
