// KyTcpDlg: the sign-on dialog.
#include "KyTcpDlg.h"

#include "KyProfile.h"
#include "KyRemote400Info.h"

// A null pInfo leaves the fields empty, and OK then closes without storing anything.
KyTcpDlg::KyTcpDlg(KyRemoteTcpipInfo* pInfo, CWnd* pParent) : CDialog(kTemplateId, pParent), m_pInfo(pInfo) {}

BOOL KyTcpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pInfo) {
    ::SetDlgItemTextA(m_hWnd, kHost, m_pInfo->m_strSystem);
    ::SetDlgItemTextA(m_hWnd, kUser, m_pInfo->m_strUserId);
    // A KyRemote400Info record fills the password field from GetPassword(0, 0). Other records use
    // their plain GetPassword.
    auto* p400 = dynamic_cast<KyRemote400Info*>(m_pInfo);
    ::SetDlgItemTextA(m_hWnd, kPassword, p400 ? p400->GetPassword(0, 0) : m_pInfo->GetPassword());
  }
  CenterWindow();
  return TRUE;
}

void KyTcpDlg::OnOK() {
  BeginWaitCursor();
  CString host, user, password;
  GetDlgItemText(kHost, host);
  GetDlgItemText(kUser, user);
  GetDlgItemText(kPassword, password);
  const bool savePassword = ::IsDlgButtonChecked(m_hWnd, kSavePassword) == BST_CHECKED;
  if (m_pInfo) {
    if (auto* p400 = dynamic_cast<KyRemote400Info*>(m_pInfo)) {
      // For a KyRemote400Info record the user id is upper-cased before it is stored in the record
      // and written to the profile.
      user.MakeUpper();
      p400->SetPassword(password, savePassword, 0);
      // The value saved under "Password" is GetPassword(1, 0), read back after SetPassword, not
      // the typed text.
      if (savePassword) KyWriteProfileString(m_pInfo->GetSection(), "Password", p400->GetPassword(1, 0));
    } else {
      m_pInfo->SetPasswordText(password);
    }
    // Host and user id go into the record whether or not their boxes are checked. The boxes only
    // decide what is written to the profile.
    m_pInfo->m_strSystem = host;
    m_pInfo->m_strUserId = user;
    if (::IsDlgButtonChecked(m_hWnd, kSaveHost) == BST_CHECKED)
      KyWriteProfileString(m_pInfo->GetSection(), "System", host);
    if (::IsDlgButtonChecked(m_hWnd, kSaveUser) == BST_CHECKED)
      KyWriteProfileString(m_pInfo->GetSection(), "UserId", user);
  }
  EndWaitCursor();
  EndDialog(IDOK);
}
