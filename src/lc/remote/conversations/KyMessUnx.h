// KyMessUnx: the message dialog of the TCP/IP conversations (template 202
// of the language library): one text, shown in control 1006; the dialog is
// centred on its owner when it opens. It carries the conversation that
// reports (none for a text of no conversation).
#pragma once

#include <afxwin.h>

#include "KyString.h"

class KyTcpipConversation;

class KyMessUnx : public CDialog {
 public:
  static constexpr UINT kTemplateId = 202;
  static constexpr int kText = 1006;

  KyMessUnx(const char* pszText, KyTcpipConversation* pConversation, CWnd* pParent = nullptr);

  // Shows the text modally. A template that cannot be found (no language
  // library) shows the text in the run-time's message box instead, so that
  // it is never lost.
  INT_PTR Show();

  KyTcpipConversation* GetConversation() const { return m_pConversation; }
  const KyString& GetText() const { return m_Text; }

 protected:
  BOOL OnInitDialog() override;

 private:
  KyString m_Text;
  KyTcpipConversation* m_pConversation;  // not owned
};
