// KyAS400TcpipConversation: sign-on, callback connections and status lines.
#include "KyAS400TcpipConversation.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "KyFncMessage.h"
#include "KyProfile.h"
#include "KyRemote400Info.h"
#include "KyTcpDlg.h"
#include "KyTcpPwDlg.h"

namespace {

// The sign-on tag is 19 characters long, the width SendField gives it in SignOn.
constexpr UINT kMsgGivenUp = 57449, kMsgShortField = 57434, kMsgNoStatus = 57431, kMsgSelectFailed = 57488;
constexpr int kOptionQuiet = 60;
constexpr char kSignOnTag[] = "          072120000";
// Each password goes as two fields of this width: its first 320 characters, then its last 320. A
// password of 320 characters or fewer fills both fields with the same text. One of 500 characters
// sends characters 0..319, then characters 180..499.
constexpr int kPasswordPart = 320;

// A null text gives an empty string, so SendField can take a null user or job description.
std::string upper(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

KyAS400TcpipConversation::KyAS400TcpipConversation(const char* pszLocation) : KyTcpipConversation(pszLocation, 'A') {}

// This is null when the remote info is not a KyRemote400Info. Every caller checks for that before
// using it.
KyRemote400Info* KyAS400TcpipConversation::record() const { return dynamic_cast<KyRemote400Info*>(m_pRemoteInfo); }

void KyAS400TcpipConversation::QueryUserId() {
  if (KyRemote400Info* info = record()) setText(m_szUserId, info->m_strUserId);
}

void KyAS400TcpipConversation::QueryJobDescription() {
  KyRemote400Info* info = record();
  splitJobDescription(info ? info->m_strJobDescription.c_str() : "");
}

// Only an allocated conversation is torn down, so a second call after a failure does nothing.
void KyAS400TcpipConversation::Deallocate() {
  if (!m_fAllocated) return;
  KyTcpipConversation::Deallocate();
}

// The box is skipped when the record's m_iTcpipDialog is 1 or option 60 is set. The conversation
// is deallocated in every case. A severity of 0 is labelled "OK", any other "UNSUCCESSFUL".
void KyAS400TcpipConversation::ReportError(const char* pszText, int iSeverity) {
  KyRemote400Info* info = record();
  if (!(info && info->m_iTcpipDialog == 1) && !option(kOptionQuiet))
    KyConversationMessage(pszText, iSeverity == 0 ? "OK" : "UNSUCCESSFUL", this);
  Deallocate();
}

// When the password-change dialog ends with OK, 0 is returned at once and the sign-on dialog is
// not shown.
int KyAS400TcpipConversation::ConnectionDialogs(KyRemoteInfo* pInfo, int iPrevious) {
  auto* pTcpip = dynamic_cast<KyRemoteTcpipInfo*>(pInfo);
  if (!pTcpip || !KyGetProfileBool("Message Box", "AS400connection", 1)) return -2;
  if (iPrevious == -1) {
    KyTcpPwDlg change(pTcpip);
    if (change.DoModal() == IDOK) return 0;
  }
  KyTcpDlg signOn(pTcpip);
  return signOn.DoModal() == IDOK ? 0 : -2;
}

// The sign-on loop shows the dialogs when system, user or password is missing, or after SignOn
// answered 0 or -1. It tries again until SignOn yields a socket or the dialogs give up with -2.
// The port's two low bytes are swapped into network order, so 0x1234 is stored as 0x3412.
void KyAS400TcpipConversation::Init() {
  KyRemote400Info* info = record();
  if (!info || !info->InitTranslation()) return;
  std::string path = std::string(info->m_strLibrary.c_str()) + "/" + info->m_strProgram.c_str();
  setText(m_szProgramPath, path.c_str());
  setText(m_szSystem, info->m_strSystem);
  QueryUserId();
  QueryJobDescription();
  const USHORT port = static_cast<USHORT>((info->m_iPort & 0xFF) << 8 | (info->m_iPort >> 8 & 0xFF));
  // Starting at -2 means the first pass calls the dialogs only when a sign-on value is missing.
  INT_PTR result = -2;
  UINT_PTR message = kNoSocket, data = kNoSocket;
  do {
    const KyString password = info->GetPassword(0, 0);
    const bool missing = info->m_strSystem.IsEmpty() || info->m_strUserId.IsEmpty() || password.IsEmpty();
    if (missing || result == 0 || result == -1) {
      result = ConnectionDialogs(info, missing ? 0 : static_cast<int>(result));
      if (result == -2) break;
    }
    result = SignOn(info->m_strSystem, port, info->m_strUserId, info->GetPassword(0, 0), info->GetPassword(0, 1),
                    info->m_strJobDescription, &message, &data);
  } while (result == 0 || result == -1);
  // The host and user are published whether or not the sign-on succeeded.
  publishHost(info->m_strSystem, info->m_strUserId);
  if (result == -2) {
    if (!option(kOptionQuiet)) ReportError(KyFormatMessageId(kMsgGivenUp), 1);
    return;
  }
  m_Control = static_cast<UINT_PTR>(result);
  // In single-connection mode, data travels on the control socket and there is no message socket.
  if (m_fSingleConnection) {
    m_Data = m_Control;
    m_Message = kNoSocket;
  } else {
    m_Data = data;
    m_Message = message;
  }
  m_fAllocated = 1;
  // A non-empty GetPassword(1, 1) after a successful sign-on means the new password was accepted.
  // It is adopted, and written to the profile only when the record remembers passwords.
  if (!info->GetPassword(1, 1).IsEmpty()) {
    info->AdoptNewPassword();
    if (info->RemembersPassword()) KyWriteProfileString(info->GetSection(), "Password", info->GetPassword(1, 0));
  }
}

// Every field is sent at exactly iWidth bytes, upper-cased and cut to that width. For example,
// "abc" at width 10 becomes "ABC" followed by 7 zero bytes. A short send only sets m_fFieldFailed;
// the callers check that flag after the whole record.
void KyAS400TcpipConversation::SendField(UINT_PTR socket, const char* pszText, int iWidth) {
  std::string field(static_cast<size_t>(iWidth), '\0');
  const std::string text = upper(pszText).substr(0, static_cast<size_t>(iWidth));
  if (KyRemote400Info* info = record()) {
    // Converted into the text's own length; the rest stays zero bytes.
    if (!text.empty()) info->ToHost(text.c_str(), field.data(), static_cast<int>(text.size()));
  } else {
    field.replace(0, text.size(), text);
  }
  int error = 0;
  if (!sendAll(socket, field.data(), iWidth, &error)) {
    m_fFieldFailed = 1;
    if (!option(kOptionQuiet)) KyShowMessageBox(KyFormatMessageId(kMsgShortField));
  }
}

void KyAS400TcpipConversation::keepStatusLine(UINT_PTR socket, unsigned char first) {
  // The whole line is read even when nothing is shown, so that no byte of
  // it stays in the stream.
  const std::string line = readStatusLine(socket, first);
  // One byte more than the line keeps the converted text NUL-terminated.
  std::vector<char> text(line.size() + 1, '\0');
  if (KyRemote400Info* info = record())
    info->GetTranslation()->FromEbc(line.data(), text.data(), static_cast<int>(line.size()));
  else
    std::memcpy(text.data(), line.data(), line.size());
  // Text longer than m_szLastStatus is cut to fit.
  lstrcpynA(m_szLastStatus, text.data(), sizeof m_szLastStatus);
}

// Only a single zero byte counts as success and clears the last status. A status line, or a failed
// read, returns 0.
int KyAS400TcpipConversation::ReadStatus(UINT_PTR socket) {
  unsigned char first = 0;
  if (!readByte(socket, &first)) {
    if (!option(kOptionQuiet)) KyShowMessageBox(KyFormatMessageId(kMsgNoStatus));
    return 0;
  }
  if (first == 0) {
    m_szLastStatus[0] = '\0';
    return 1;
  }
  keepStatusLine(socket, first);
  if (!option(kOptionQuiet)) KyShowMessageBox(m_szLastStatus);
  return 0;
}

int KyAS400TcpipConversation::OpenCallbackChannels() {
  // The address the server calls back on: this host's first address.
  std::string address = hostAddress();
  if (address.empty()) return 0;
  // The address goes in a 50-byte field. The message connection is accepted before the data
  // connection.
  SendField(m_Control, address.c_str(), 50);
  UINT_PTR listening = kNoSocket;
  int opened = 0;
  if (!Listen(m_Control, &listening) || !Accept(listening, &m_Message, &opened)) return 0;
  if (!Listen(m_Control, &listening) || !Accept(listening, &m_Data, &opened)) return 0;
  // A failed send of the address field fails the channels even when both accepts succeeded.
  return !m_fFieldFailed;
}

INT_PTR KyAS400TcpipConversation::SignOn(const char* pszHost, USHORT usPort, const char* pszUser,
                                         const char* pszPassword, const char* pszNewPassword,
                                         const char* pszJobDescription, UINT_PTR* pMessage, UINT_PTR* pData) {
  m_Control = Connect(pszHost, usPort);
  if (m_Control == kNoSocket) return 0;
  // The server's first byte picks the mode: 0 means single connection. A failed read leaves ok
  // false, so nothing is sent.
  unsigned char mode = 1;
  const bool sendingNew = pszNewPassword && *pszNewPassword;
  bool ok = readByte(m_Control, &mode);
  m_fSingleConnection = ok && mode == 0;
  m_fFieldFailed = 0;
  if (ok) {
    const std::string password(pszPassword ? pszPassword : "");
    auto firstPart = [](const std::string& s) { return s.substr(0, kPasswordPart); };
    auto lastPart = [](const std::string& s) { return s.size() > kPasswordPart ? s.substr(s.size() - kPasswordPart) : s; };
    SendField(m_Control, kSignOnTag, 19);
    SendField(m_Control, pszUser, 10);
    SendField(m_Control, firstPart(password).c_str(), kPasswordPart);
    SendField(m_Control, lastPart(password).c_str(), kPasswordPart);
    if (sendingNew) {
      const std::string fresh(pszNewPassword);
      SendField(m_Control, firstPart(fresh).c_str(), kPasswordPart);
      SendField(m_Control, lastPart(fresh).c_str(), kPasswordPart);
    } else {
      // Without a new password, two 1-byte zero fields replace the two 320-byte parts.
      SendField(m_Control, "", 1);
      SendField(m_Control, "", 1);
    }
    // An empty job description is sent as a blank.
    SendField(m_Control, pszJobDescription && *pszJobDescription ? pszJobDescription : " ", 29);
    // The status is read only when every field went out whole. In two-connection mode, a second
    // status follows the callback connections.
    ok = !m_fFieldFailed && ReadStatus(m_Control);
    if (ok && !m_fSingleConnection) ok = OpenCallbackChannels() && ReadStatus(m_Control);
  }
  if (ok) {
    *pMessage = m_Message;
    *pData = m_Data;
    return static_cast<INT_PTR>(m_Control);
  }
  closeSocket(m_Message);
  closeSocket(m_Data);
  closeSocket(m_Control);
  // -1 is returned when the last status starts with "CPF22E4" or a new password was sent. Init
  // then passes -1 to ConnectionDialogs, which offers the password change first.
  return std::strncmp(m_szLastStatus, "CPF22E4", 7) == 0 || sendingNew ? -1 : 0;
}

int KyAS400TcpipConversation::PrepareToReceive() {
  // Two-connection mode has no leading byte on the data connection, so there is nothing to check
  // here.
  if (!m_fSingleConnection) return 1;
  unsigned char first = 0;
  if (!readByte(m_Data, &first)) {
    // A failed read is reported with 10060 as the message's argument.
    ReportError(KyFormatMessageId(kMsgSelectFailed, {10060}), 1);
    return 0;
  }
  if (first == 0) return 1;
  // A status line in place of the reply: the call failed on the host.
  keepStatusLine(m_Data, first);
  ReportError(m_szLastStatus, 1);
  return 0;
}

// A reply must fill m_Buffer exactly. In two-connection mode, the data socket and the message
// socket are waited on together.
int KyAS400TcpipConversation::Receive() {
  if (!m_fAllocated) return 0;
  // Two-connection mode: a readable message connection means the server
  // failed the call. Single-connection mode has only the data connection.
  const UINT_PTR message = m_fSingleConnection ? kNoSocket : m_Message;
  if (message != kNoSocket) {
    int error = 0;
    const UINT_PTR ready = waitReadable(m_Data, message, false, &error);
    if (ready == message) {
      ReadStatus(message);
      Deallocate();
      return 0;
    }
    if (ready != m_Data) {
      ReportError(KyFormatMessageId(57490, {error}), 1);
      return 0;
    }
  }
  const int size = static_cast<int>(m_Buffer.size());
  if (ReceiveExact(m_Data, m_Buffer.data(), size) == size) return 1;
  Deallocate();  // a record cut short: the connection is of no more use
  return 0;
}
