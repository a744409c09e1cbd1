/*
 * Shows a script error (source, description and the faulty statement) in a modal dialog built from
 * a resource template, and turns the button pressed into the HRESULT that an Active Scripting site
 * returns to its engine. The three ending buttons close the dialog with their own ids, which
 * AnswerOf maps; the help button opens the exception's help file at its context and leaves the
 * dialog open.
 */
#include "KyScriptError.h"

#include "AxModule.h"
#include "axres.h"

KyScriptError::KyScriptError(CWnd* owner, const char* source, const char* description, const char* statement,
                             const char* helpFile, DWORD helpContext)
    : m_source(source),
      m_description(description),
      m_statement(statement),
      m_helpFile(helpFile),
      m_helpContext(helpContext) {
  // The dialog is initialised from the template only when that resource is found.
  if (LPCDLGTEMPLATEA found = ax::DialogTemplate(IDD_AX_SCRIPT_ERROR)) InitModalIndirect(found, owner);
}

HRESULT KyScriptError::AnswerOf(INT_PTR button) {
  // Abort gives E_FAIL, Debug gives S_FALSE, and Ignore or any other id, such as a closed dialog's
  // IDCANCEL, gives S_OK.
  if (button == IDABORT) return E_FAIL;
  if (button == IDC_AX_ERROR_DEBUG) return S_FALSE;
  return S_OK;
}

BOOL KyScriptError::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_AX_ERROR_SOURCE, m_source);
  SetDlgItemText(IDC_AX_ERROR_DESCRIPTION, m_description);
  SetDlgItemText(IDC_AX_ERROR_STATEMENT, m_statement);
  // Help is offered only when the exception named a help file.
  if (CWnd* help = GetDlgItem(IDC_AX_VENDOR_HELP)) help->EnableWindow(!m_helpFile.IsEmpty());
  return TRUE;
}

BOOL KyScriptError::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A non-null pHandlerInfo only asks whether a handler exists, so such queries and non-command
  // notifications go to the base class.
  if (nCode != CN_COMMAND || pHandlerInfo) return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  switch (nID) {
    case IDABORT:
    case IDIGNORE:
    case IDC_AX_ERROR_DEBUG:
      EndDialog(static_cast<int>(nID));
      return TRUE;
    case IDC_AX_VENDOR_HELP: {
      // The exception's help file, not the application's, at its context.
      CWinApp* app = AfxGetApp();
      LPCSTR appHelp = app ? app->m_pszHelpFilePath : nullptr;
      // WinHelp opens the application's help path, so that path is swapped for the exception's
      // file for this one call and restored afterwards; m_helpFile's buffer lasts for the whole
      // call.
      if (app) app->m_pszHelpFilePath = m_helpFile;
      WinHelp(m_helpContext, HELP_CONTEXT);
      if (app) app->m_pszHelpFilePath = appHelp;
      return TRUE;
    }
    default:
      return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
}
