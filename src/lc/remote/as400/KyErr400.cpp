/*
 * Shows a message with an error icon next to editable AS/400 connection settings, and lets the
 * user test, keep or drop them. SetConnection picks the record to edit, copies its values into the
 * dialog's members and snapshots them; OnInitDialog calls it itself when nobody did first. Test
 * and OK validate through DoDataExchange, then Apply copies the members into the record and
 * persists it. Test then connects again and shows the outcome in the icon and message. Cancel
 * restores the snapshot and writes it back, undoing anything Test already persisted.
 */
#include "KyErr400.h"

#include <afxmsg.h>

#include <string>
#include <vector>

#include "KyApp.h"
#include "KyCallMgr.h"
#include "KyConversation.h"
#include "KyFncMessage.h"

namespace {

constexpr UINT kCodeNamePrefixId = 57418;
constexpr int kSystem = 1001, kProgram = 1002, kLibrary = 1003, kJobDescription = 1004, kBufferSize = 1005,
              kMessage = 1006, kUserId = 1008, kModeNone = 1022, kModeHost = 1023, kModeCodePage = 1024,
              kIcon = 1027, kCodePageList = 1060, kCodePageLabel = 1129;
constexpr UINT kErrorIconId = 13, kInformationIconId = 11;
constexpr UINT kMsgTestSucceeded = 0xE022, kMsgTestFailed = 0xE023;
constexpr int kTest = 1030;

const KyErr400::CodePage kNamedCodePages[] = {
    {101, "1140/1252 English (United States)"}, {111, "1146/1252 English (United Kingdom)"},
    {121, "0420/1256 Arabic"},                   {122, "0425/1256 Arabic-POSIX"},
    {371, "1156/1257 Baltic"},                   {131, "0935/0936 Chinese-Simplified"},
    {132, "0937/0950 Chinese-Traditional"},      {261, "1153/1250 Czechoslovakian"},
    {141, "1142/1252 Danish"},                   {381, "1157/1257 Estonian"},
    {151, "1143/1252 Finnish"},                  {161, "1147/1252 French"},
    {171, "1141/1252 German(Germany)"},          {181, "1148/1252 German(Switzerland)"},
    {271, "0875/1253 Greek"},                    {361, "0424/1255 Hebrew"},
    {281, "1153/1250 Hungarian"},                {291, "1149/1252 Icelandic"},
    {191, "1144/1252 Italian"},                  {201, "0930/0932 Japanese-Katakana"},
    {203, "0930/0932 Japanese-Katakana-Extended"}, {202, "0939/0932 Japanese-Latin"},
    {211, "0933/0949 Korean-Standard"},          {301, "1153/1250 Multilingual-Latin2"},
    {221, "1142/1252 Norwegian"},                {311, "1153/1250 Polish"},
    {231, "1140/1252 Portuguese"},               {321, "1025/1251 Russian-Cyrillic"},
    {322, "1025/1252 Russian-Latin"},            {331, "1153/1250 Slovenian"},
    {241, "1145/1252 Spanish"},                  {251, "1143/1252 Swedish"},
    {341, "0838/0874 Thai"},                     {351, "1155/1254 Turkish"},
};

// The tables of releases before 5.5: host and PC code page with a country
// tag, each in an ASCII (8xx) and an ANSI (9xx) form.
struct OldTable {
  const char* host;
  const char* pc;
  const char* tag;
};
const OldTable kOldTables[] = {
    {"037", "437", "US-1"}, {"037", "850", "US-2"}, {"297", "437", "FR-1"}, {"297", "850", "FR-2"},
    {"273", "437", "GR-1"}, {"273", "850", "GR-2"}, {"280", "437", "IT-1"}, {"280", "850", "IT-2"},
    {"277", "865", "NW-1"}, {"277", "850", "NW-2"}, {"284", "437", "SP-1"}, {"284", "850", "SP-2"},
    {"278", "437", "SW-1"}, {"278", "850", "SW-2"}, {"285", "437", "UK-1"}, {"285", "850", "UK-2"},
    {"037", "850", "PT-1"}, {"037", "860", "PT-2"}, {"500", "437", "SG-1"}, {"500", "850", "SG-2"},
};

}  // namespace

// Builds the list once: the 34 named entries, then two entries for each older table i, ASCII with
// setting 810 + i and ANSI with 910 + i. The 20 tables give 810 to 829 and 910 to 929, so there
// are 74 entries in all; table 1 gives "Pre 5.5 037/850(US-2)ASCII" as 811. piCount may be null.
const KyErr400::CodePage* KyErr400::CodePages(int* piCount) {
  // The labels live in their own static vector, built before the list, because each list entry
  // keeps only a pointer into one of these strings.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v;
    for (const auto& t : kOldTables)
      for (const char* form : {"ASCII", "ANSI"})
        v.push_back(std::string("Pre 5.5 ") + t.host + "/" + t.pc + "(" + t.tag + ")" + form);
    return v;
  }();
  static const std::vector<CodePage> list = [] {
    std::vector<CodePage> v(std::begin(kNamedCodePages), std::end(kNamedCodePages));
    for (int i = 0; i < static_cast<int>(std::size(kOldTables)); ++i) {
      v.push_back({810 + i, labels[2 * i].c_str()});
      v.push_back({910 + i, labels[2 * i + 1].c_str()});
    }
    return v;
  }();
  if (piCount) *piCount = static_cast<int>(list.size());
  return list.data();
}

BEGIN_MESSAGE_MAP(KyErr400, CDialog)
  ON_BN_CLICKED(kTest, OnTest)
  ON_BN_CLICKED(kModeNone, OnModeNone)
  ON_BN_CLICKED(kModeHost, OnModeHost)
  ON_BN_CLICKED(kModeCodePage, OnModeCodePage)
END_MESSAGE_MAP()

KyErr400::KyErr400(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

KyErr400::~KyErr400() = default;

void KyErr400::SetConnection(KyConversation* pConversation, const char* pszMessage, const char* pszCodeName) {
  m_pConversation = pConversation;
  m_strMessage = "";
  if (pszCodeName) {
    KyApp* pApp = KyApp::GetApp();
    // Without an application object the prefix is empty, but the code name and line break still go
    // ahead of the message.
    m_strMessage = pApp ? pApp->pszGetResourceString(kCodeNamePrefixId) : "";
    m_strMessage += pszCodeName;
    m_strMessage += "\r\n";
  }
  m_strMessage += pszMessage ? pszMessage : "";
  // dynamic_cast yields null when the conversation's remote info is not an AS/400 record.
  m_pInfo = pConversation ? dynamic_cast<KyRemote400Info*>(pConversation->GetRemoteInfo()) : nullptr;
  KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr(FALSE);
  // The default location's record is taken only when no conversation was passed. A conversation
  // without an AS/400 record falls through to a record the dialog owns.
  if (!m_pInfo && !pConversation && pCallMgr)
    m_pInfo = dynamic_cast<KyRemote400Info*>(
        static_cast<KyRemoteInfo*>(pCallMgr->GetRemoteInfoList()->Find(KyRemote400Info::kDefaultLocation)));
  // record() never returns null, so the copies below always have a source.
  KyRemote400Info* pInfo = record();
  m_strSystem = pInfo->m_strSystem;
  m_strProgram = pInfo->m_strProgram;
  m_strLibrary = pInfo->m_strLibrary;
  m_strJobDescription = pInfo->m_strJobDescription;
  m_strUserId = pInfo->m_strUserId;
  m_iMode = pInfo->m_iDataConversion;
  m_iBufferSize = pInfo->m_iBufferSize;
  m_iCodePage = pInfo->m_iCodePage;
  saveValues();
}

// Creates the owned record on first need, and returns that same record on every later call while
// m_pInfo is null.
KyRemote400Info* KyErr400::record() {
  if (m_pInfo) return m_pInfo;
  if (!m_pOwnRecord) m_pOwnRecord = std::make_unique<KyRemote400Info>();
  return m_pOwnRecord.get();
}

void KyErr400::saveValues() {
  m_Saved = {m_strSystem, m_strProgram, m_strLibrary, m_strJobDescription, m_strUserId,
             m_iBufferSize, m_iMode,       m_iCodePage};
}

void KyErr400::restoreValues() {
  m_strSystem = m_Saved.system;
  m_strProgram = m_Saved.program;
  m_strLibrary = m_Saved.library;
  m_strJobDescription = m_Saved.jobDescription;
  m_strUserId = m_Saved.userId;
  m_iBufferSize = m_Saved.bufferSize;
  m_iMode = m_Saved.mode;
  m_iCodePage = m_Saved.codePage;
}

BOOL KyErr400::OnInitDialog() {
  // When SetConnection was not called before the dialog opened, the fields come from the default
  // location's record, or from a fresh one if none is found.
  if (!m_pInfo && !m_pOwnRecord) SetConnection(nullptr, "", nullptr);
  // CDialog::OnInitDialog runs DoDataExchange to put the members into the edit fields, so the
  // members must be set before this call.
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kMessage, m_strMessage);
  fillCodePages();
  setMode(m_iMode);
  // The dialog always opens with the error icon; only Test changes it.
  showIcon(kErrorIconId);
  return TRUE;
}

void KyErr400::showIcon(UINT nIconId) {
  HINSTANCE hIconModule = AfxFindResourceHandle(MAKEINTRESOURCEA(nIconId), RT_GROUP_ICON);
  if (HICON hIcon = LoadIconA(hIconModule, MAKEINTRESOURCEA(nIconId)))
    ::SendDlgItemMessageA(m_hWnd, kIcon, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
}

void KyErr400::OnTest() {
  // A failed validation, such as a buffer size outside 1 to 16, leaves the record untouched.
  if (!UpdateData(TRUE)) return;
  // The edits are written and persisted before connecting, so the test uses them.
  Apply(TRUE);
  int connected = 0;
  if (!m_pConversation) {
    // Without a conversation a new one is asked for, and success means only a non-null result.
    connected = KyConversation::GetConversation(nullptr, 'A', 1) != nullptr;
  } else {
    // The conversation's own record holds the edits: reconnect with them.
    m_pConversation->DeallocateIfAllocated();
    connected = m_pConversation->Allocate();
  }
  showIcon(connected ? kInformationIconId : kErrorIconId);
  m_strMessage = KyFormatMessageId(connected ? kMsgTestSucceeded : kMsgTestFailed);
  ::SetDlgItemTextA(m_hWnd, kMessage, m_strMessage);
}

void KyErr400::fillCodePages() {
  HWND hList = ::GetDlgItem(m_hWnd, kCodePageList);
  int count = 0;
  const CodePage* pages = CodePages(&count);
  for (int i = 0; i < count; ++i) {
    // The index returned by LB_ADDSTRING is used rather than i, so the setting attaches to the
    // right row even if the list sorts its entries.
    LRESULT index = ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pages[i].pszLabel));
    ::SendMessageA(hList, LB_SETITEMDATA, index, pages[i].iSetting);
    // With no entry matching m_iCodePage, no row is selected and Apply keeps m_iCodePage.
    if (pages[i].iSetting == m_iCodePage) ::SendMessageA(hList, LB_SETCURSEL, index, 0);
  }
}

// The code page matters only when this computer converts (mode 2).
void KyErr400::setMode(int iMode) {
  m_iMode = iMode;
  ::CheckRadioButton(m_hWnd, kModeNone, kModeCodePage, kModeNone + (iMode >= 0 && iMode <= 2 ? iMode : 1));
  ::EnableWindow(::GetDlgItem(m_hWnd, kCodePageList), iMode == 2);
  ::EnableWindow(::GetDlgItem(m_hWnd, kCodePageLabel), iMode == 2);
}

void KyErr400::OnModeNone() { setMode(0); }
void KyErr400::OnModeHost() { setMode(1); }
void KyErr400::OnModeCodePage() { setMode(2); }

void KyErr400::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kSystem, m_strSystem);
  DDX_Text(pDX, kProgram, m_strProgram);
  DDX_Text(pDX, kLibrary, m_strLibrary);
  DDX_Text(pDX, kJobDescription, m_strJobDescription);
  DDX_Text(pDX, kUserId, m_strUserId);
  DDX_Text(pDX, kBufferSize, m_iBufferSize);
  // On a value outside 1 to 16, UpdateData returns FALSE.
  DDV_MinMaxInt(pDX, m_iBufferSize, 1, 16);
}

void KyErr400::Apply(BOOL fWrite) {
  KyRemote400Info* pInfo = record();
  pInfo->m_strSystem = m_strSystem;
  pInfo->m_strProgram = m_strProgram;
  pInfo->m_strLibrary = m_strLibrary;
  pInfo->m_strJobDescription = m_strJobDescription;
  pInfo->m_strUserId = m_strUserId;
  pInfo->m_iDataConversion = m_iMode;
  pInfo->m_iBufferSize = m_iBufferSize;
  // Without a window, as when Apply runs before the dialog exists, the code page stays as last
  // set.
  if (m_hWnd) {
    HWND hList = ::GetDlgItem(m_hWnd, kCodePageList);
    LRESULT selected = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR) m_iCodePage = static_cast<int>(::SendMessageA(hList, LB_GETITEMDATA, selected, 0));
  }
  pInfo->m_iCodePage = m_iCodePage;
  // The record is persisted only when fWrite is set; Test, OK and Cancel all set it.
  if (fWrite) pInfo->Write();
}

void KyErr400::OnOK() {
  if (!UpdateData(TRUE)) return;
  Apply(TRUE);
  EndDialog(IDOK);
}

void KyErr400::OnCancel() {
  // Cancel also writes: whatever Test persisted is replaced by the values SetConnection saved.
  restoreValues();
  if (m_hWnd) {
    HWND hList = ::GetDlgItem(m_hWnd, kCodePageList);
    int count = static_cast<int>(::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    // Reselects the saved code page so that Apply reads it back from the list instead of the
    // user's choice.
    for (int i = 0; i < count; ++i)
      if (::SendMessageA(hList, LB_GETITEMDATA, i, 0) == m_iCodePage) ::SendMessageA(hList, LB_SETCURSEL, i, 0);
  }
  Apply(TRUE);
  EndDialog(IDCANCEL);
}
