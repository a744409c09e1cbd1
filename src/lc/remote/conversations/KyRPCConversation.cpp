// KyRPCConversation: binding of the RPC libraries, opening the dispatcher
// and calls.
#include "KyRPCConversation.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "KyAppContext.h"
#include "KyDLL.h"
#include "KyFncMessage.h"
#include "KyLocale.h"
#include "KyMessage.h"
#include "KyProfile.h"
#include "KyRPC.h"
#include "KyRemoteWinNTInfo.h"

namespace {

// Message ids used by Bind and fDoAllocate. kMsgNoEntry and kMsgNoEntryDetail are joined into one
// text, the second taking the missing entry as its insert.
constexpr UINT kMsgNoLibraries = 57444, kMsgNoEntry = 57437, kMsgNoEntryDetail = 57440, kMsgNoDispatcher = 57414;
// Run option that, when set, keeps fDoAllocate from showing a box when no dispatcher opens.
constexpr int kOptionQuiet = 60;

// The process's binding of the two libraries, under the RPC lock.
struct Libraries {
  // Guards every field below. The constructor, destructor, LiveCount and fDoAllocate take it, and
  // Bind expects its caller to hold it.
  std::mutex lock;
  HMODULE runtime = nullptr, nameService = nullptr;
  // The resolved entry points. They are meaningful only while bound is true, and release resets
  // them.
  KyRPCEntries entries;
  bool bound = false;
  // Count of KyRPCConversation objects in existence. The destructor that brings it to zero
  // releases both libraries.
  int live = 0;

  // Frees whichever module did load and returns to the unbound state. A half-finished bind, with
  // one library loaded and the other not, leaves nothing behind, so the next Bind starts from
  // scratch.
  void release() {
    if (runtime) FreeLibrary(runtime);
    if (nameService) FreeLibrary(nameService);
    runtime = nameService = nullptr;
    entries = KyRPCEntries();
    bound = false;
  }
};
// A function-local static, built on the first call and shared by every conversation in the
// process.
Libraries& libraries() {
  static Libraries l;
  return l;
}

// With no current application context, every option reads as off.
bool option(int n) {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext && pContext->GetRunOptions()->fGetOption(n);
}

}  // namespace

// Only counts the conversation. The libraries are loaded lazily by Bind at the first allocation,
// not here.
KyRPCConversation::KyRPCConversation(const char* pszLocation) : KyConversation(pszLocation, 'N') {
  std::lock_guard guard(libraries().lock);
  m_cProtocol = 'N';
  ++libraries().live;
  m_fUsable = 1;
}

// Deallocate runs under the lock so that closing the context sees l.bound and l.entries before a
// release can clear them.
KyRPCConversation::~KyRPCConversation() {
  Libraries& l = libraries();
  std::lock_guard guard(l.lock);
  Deallocate();
  if (--l.live == 0) l.release();  // the next conversation binds again
}

int KyRPCConversation::LiveCount() {
  std::lock_guard guard(libraries().lock);
  return libraries().live;
}

KyRemoteWinNTInfo* KyRPCConversation::record() const { return dynamic_cast<KyRemoteWinNTInfo*>(m_pRemoteInfo); }

// Once bound, later calls return 1 at once. On a missing library or entry it releases both
// modules, shows a message and returns 0, so the next allocation tries the whole bind again.
int KyRPCConversation::Bind() {
  // Called under the RPC lock.
  Libraries& l = libraries();
  if (l.bound) return 1;
  l.runtime = KyLoadLibraryQuietly("RPCRT4.DLL");
  l.nameService = KyLoadLibraryQuietly("RPCNS4.DLL");
  if (!l.runtime || !l.nameService) {
    l.release();
    KyShowMessageBox(KyFormatMessageId(kMsgNoLibraries));
    return 0;
  }
  // An empty result means every entry resolved. Otherwise the text is shown as the insert of
  // kMsgNoEntryDetail.
  const std::string missing = l.entries.Resolve(l.runtime, l.nameService);
  if (!missing.empty()) {
    l.release();
    KyString text = KyFormatMessageId(kMsgNoEntry);
    text += KyFormatMessageId(kMsgNoEntryDetail, {missing.c_str()});
    KyShowMessageBox(text, MB_ICONINFORMATION);
    return 0;
  }
  l.bound = true;
  return 1;
}

// Reads each setting from the location's profile section, with the record's value as the default,
// so a profile entry overrides the record. When the remote info is not a KyRemoteWinNTInfo, no
// member is touched.
void KyRPCConversation::Init() {
  KyRemoteWinNTInfo* info = record();
  if (!info) return;
  const KyString section = info->GetSection();
  auto copy = [&](const char* key, std::string* target, const char* fallback) {
    *target = KyGetProfileString(section, key, fallback).c_str();
  };
  copy("RpcProtocol", &m_strRpcProtocol, info->m_strRpcProtocol);
  copy("RpcEndPoint", &m_strRpcEndPoint, info->m_strRpcEndPoint);
  copy("RpcOptions", &m_strRpcOptions, info->m_strRpcOptions);
  copy("Environment", &m_strEnvironment, info->m_strEnvironment);
  copy("Program", &m_strProgram, info->m_strProgram);
  copy("UseSecurity", &m_strUseSecurity, info->m_fUseSecurity ? "True" : "False");
  // The level is kept as text and turned back into a number with atoi in fDoAllocate. For example,
  // level 2 becomes "2" and then 2 again.
  copy("SecurityLevel", &m_strSecurityLevel, std::to_string(info->m_iSecurityLevel).c_str());
  copy("RpcBindDynamic", &m_strRpcBindDynamic, info->m_strRpcBindDynamic);
  setText(m_szSystem, info->m_strSystem);
  // A zero or negative Timeout falls back to 60 seconds: Timeout=0 gives 60, while Timeout=30
  // gives 30.
  const int timeout = KyGetProfileInt(section, "Timeout", 60);
  m_iTimeout = timeout > 0 ? timeout : 60;
}

// Binds the libraries, builds the client and binds it, then opens a dispatcher context over one of
// its bindings, all under the lock. Any failure discards the client and returns 0 with
// m_fAllocated still 0.
int KyRPCConversation::fDoAllocate() {
  Libraries& l = libraries();
  std::lock_guard guard(l.lock);
  // When already allocated this returns 1 without binding again. When Bind fails it returns
  // m_fAllocated, which is 0 there.
  if (m_fAllocated || !Bind()) return m_fAllocated;
  // Anything but "False" binds through the name service.
  const bool dynamic = strcasecmp(m_strRpcBindDynamic.c_str(), "False") != 0;
  // Security is on for "True" in any letter case, or for exactly "1". Anything else, including
  // empty, leaves it off.
  const bool security = strcasecmp(m_strUseSecurity.c_str(), "True") == 0 || m_strUseSecurity == "1";
  const std::string protSeq = m_strRpcProtocol.empty() ? "ncacn_np" : m_strRpcProtocol;
  m_pClient = std::make_unique<KyRPCClient>(
      l.entries, m_strProgram.c_str(), &KyRPCStub::Interface(), m_szSystem, m_strRpcProtocol.c_str(), dynamic, security,
      std::atoi(m_strSecurityLevel.c_str()), static_cast<DWORD>(m_iTimeout) * 1000);
  // A static binding carries its own protocol sequence, endpoint and options. A dynamic one takes
  // its bindings from the name service.
  if (!dynamic)
    m_pClient->AddProtSeq(new KyClientProtSeq(protSeq.c_str(), m_strRpcEndPoint.c_str(), m_strRpcOptions.c_str()));
  if (!m_pClient->Bind()) {
    m_pClient.reset();
    return 0;
  }
  // Code page 1252 is used unless the current context's locale supplies one. The code page is
  // handed to the dispatcher when the context opens.
  WORD codePage = 1252;
  if (KyAppContext* pContext = KyAppContext::Current())
    if (KyLocale* pLocale = pContext->GetLocale()) codePage = static_cast<WORD>(pLocale->GetCodePage());
  // Each imported binding in turn until a dispatcher opens; a static
  // client has its one binding.
  const int candidates = dynamic ? m_pClient->GetBindingCount() : 1;
  for (int i = 0; i < candidates && !m_hContext; ++i) {
    if (dynamic) m_pClient->SelectBinding(i);
    m_hContext = KyRPCStub::Open(l.entries, m_pClient->GetBinding(), codePage, m_strProgram.c_str(), &m_LastStatus);
  }
  // No binding produced a context; this includes a dynamic client with zero bindings, for which
  // the loop never ran.
  if (!m_hContext) {
    if (!option(kOptionQuiet)) KyShowMessageBox(KyFormatMessageId(kMsgNoDispatcher));
    m_pClient.reset();
    return 0;
  }
  m_fAllocated = 1;
  return 1;
}

// Each step checks its own pointer, so this may run whether or not allocation completed. The
// destructor and a failed SendData both call it.
void KyRPCConversation::Deallocate() {
  // The context is closed while its binding still exists (the close
  // travels on it); the bindings go after. A context whose dispatcher is
  // gone is let go here.
  Libraries& l = libraries();
  // Close needs the library entries. Once the libraries have been released, the handle is only
  // dropped.
  if (m_hContext && l.bound) {
    KyRPCStub::Close(l.entries, &m_hContext);
    // If Close left the handle set, the client-side context is destroyed locally, provided that
    // entry was resolved.
    if (m_hContext && l.entries.RpcSsDestroyClientContext) l.entries.RpcSsDestroyClientContext(&m_hContext);
  }
  m_hContext = nullptr;
  if (m_pClient) m_pClient->Unbind();
  m_pClient.reset();
  m_fAllocated = 0;
}

// The program name keeps only what follows its last dot: "LIB.PROG" becomes "PROG", and "PROG"
// stays as it is.
int KyRPCConversation::SendData(const char* pBuffer, int iLength, const char* pszProgram) {
  // The old reply is dropped first. After a failed call, ReceiveData succeeds only for a length of
  // 0.
  m_Reply.clear();
  if (!m_fAllocated || iLength < 0 || (!pBuffer && iLength > 0)) return 0;
  std::string program(pszProgram ? pszProgram : "");
  const size_t dot = program.rfind('.');
  if (dot != std::string::npos) program.erase(0, dot + 1);
  // The call works on a copy of the caller's bytes. After the call, the copy's contents become the
  // reply, and only when the status is non-zero.
  std::vector<char> data(pBuffer, pBuffer + iLength);
  const BYTE status = KyRPCStub::Call(libraries().entries, m_hContext, program.c_str(), static_cast<DWORD>(iLength),
                                      reinterpret_cast<BYTE*>(data.data()), &m_LastStatus);
  if (m_LastStatus != RPC_S_OK) {
    // The dispatcher is out of reach: the conversation is of no more use.
    KyMessage::Log("RPC call failed: %s", static_cast<const char*>(GetErrorCode(m_LastStatus)));
    Deallocate();
    return 0;
  }
  if (status) m_Reply.swap(data);
  return status;
}

// The caller must ask for exactly the reply's length: after a 200-byte reply only iLength 200
// succeeds. pBuffer must be non-null even for a length of 0.
int KyRPCConversation::ReceiveData(char* pBuffer, int iLength) {
  if (!m_fAllocated || !pBuffer || iLength < 0 || static_cast<size_t>(iLength) != m_Reply.size()) return 0;
  if (iLength > 0) std::memcpy(pBuffer, m_Reply.data(), static_cast<size_t>(iLength));
  return 1;
}

KyString KyRPCConversation::GetErrorCode(RPC_STATUS status) {
  // The codes the RPC run-time answers: its own (1700-1900) and the
  // general ones it passes on.
  static const RPC_STATUS general[] = {0, 5, 6, 8, 14, 87, 122, 1726};
  // Status 1726 is in the list and gets the system's text, while status 2 yields "Unknown RPC
  // Error". So does a listed code for which FormatMessageA finds no text.
  const bool rpcCode = (status >= 1700 && status <= 1900) ||
                       std::find(std::begin(general), std::end(general), status) != std::end(general);
  char text[512] = {};
  if (rpcCode && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(status), 0, text, sizeof text, nullptr)) {
    size_t n = std::strlen(text);
    while (n && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
    return text;
  }
  return "Unknown RPC Error";
}
