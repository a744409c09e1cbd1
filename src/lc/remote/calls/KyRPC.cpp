// KyRPC, KyRPCClient and KyClientProtSeq: binding to the dispatcher.
#include "KyRPC.h"

#include <strings.h>

#include "KyFncMessage.h"

namespace {

constexpr UINT kMsgNoBinding = 57415, kMsgNoEndpoint = 57416, kMsgImportFailed = 57417, kMsgNoSecurity = 57436;

void information(const KyString& text) { KyShowMessageBox(text, MB_ICONINFORMATION); }

// Hands the RPC functions a non-const pointer into the string's own storage; it stays valid only
// while that string lives and is not changed.
RPC_CSTR cstr(const std::string& s) { return reinterpret_cast<RPC_CSTR>(const_cast<char*>(s.c_str())); }

}  // namespace

int KyClientProtSeq::Bind(const KyRPCEntries& rpc, const char* pszServer, RPC_BINDING_HANDLE* phBinding,
                          RPC_STATUS* pStatus) {
  *phBinding = nullptr;
  RPC_CSTR stringBinding = nullptr;
  // A null server becomes an empty string, so the compose call gets "" rather than a null pointer.
  const std::string server(pszServer ? pszServer : "");
  *pStatus = rpc.RpcStringBindingComposeA(nullptr, cstr(m_strProtSeq), cstr(server), cstr(m_strEndPoint),
                                          cstr(m_strOptions), &stringBinding);
  // When composing fails there is no string binding to free, and *phBinding stays null.
  if (*pStatus != RPC_S_OK) return 0;
  *pStatus = rpc.RpcBindingFromStringBindingA(stringBinding, phBinding);
  // The string binding is freed whether or not the binding was made; the handle does not depend on
  // it.
  rpc.RpcStringFreeA(&stringBinding);
  return *pStatus == RPC_S_OK;
}

KyRPC::KyRPC(const KyRPCEntries& rpc, const char* pszEntry, const RPC_CLIENT_INTERFACE* pInterface)
    : m_Rpc(rpc),
      m_strEntry(pszEntry ? pszEntry : ""),
      m_strNameServiceEntry("/.:/" + m_strEntry),
      m_pInterface(pInterface) {}

// The list owns the sequence from here on. Because it goes to the head, BindStatic, which uses
// only the front, binds with the sequence added last.
void KyRPC::AddProtSeq(KyClientProtSeq* pProtSeq) { m_ProtSeqs.emplace_front(pProtSeq); }

KyRPCClient::KyRPCClient(const KyRPCEntries& rpc, const char* pszEntry, const RPC_CLIENT_INTERFACE* pInterface,
                         const char* pszServer, const char* pszProtSeq, bool fDynamic, bool fSecurity,
                         int iSecurityLevel, DWORD dwTimeoutMs)
    : KyRPC(rpc, pszEntry, pInterface),
      m_strServer(pszServer ? pszServer : ""),
      m_fDynamic(fDynamic),
      m_fSecurity(fSecurity),
      m_iSecurityLevel(iSecurityLevel > 6 ? 6 : iSecurityLevel),
      m_dwTimeoutMs(dwTimeoutMs) {
  // A dynamic client keeps the server name as given; AcceptBinding compares imported addresses
  // with it.
  if (m_fDynamic) return;
  const std::string protSeq(pszProtSeq ? pszProtSeq : "");
  // Example: "host" with "ncacn_np" becomes "\\host"; "\\host" with "ncacn_ip_tcp" becomes "host".
  const bool pipe = protSeq.empty() || protSeq == "ncacn_np";
  const bool hasSlashes = m_strServer.rfind("\\\\", 0) == 0;
  if (pipe && !m_strServer.empty() && m_strServer != "*ANY" && !hasSlashes) m_strServer = "\\\\" + m_strServer;
  if (!pipe && hasSlashes) m_strServer.erase(0, 2);
}

KyRPCClient::~KyRPCClient() { Unbind(); }

void KyRPCClient::setTimeout(RPC_BINDING_HANDLE hBinding) {
  // The entry may be missing from the table; then bindings keep their default call timeout.
  if (m_Rpc.RpcBindingSetOption) m_Rpc.RpcBindingSetOption(hBinding, RPC_C_OPT_CALL_TIMEOUT, m_dwTimeoutMs);
}

int KyRPCClient::BindStatic() {
  if (m_ProtSeqs.empty()) return 0;
  RPC_STATUS status = RPC_S_OK;
  if (!m_ProtSeqs.front()->Bind(m_Rpc, m_strServer.c_str(), &m_hCurrent, &status)) {
    information(m_strServer.c_str());
    return 0;
  }
  // Marks the static handle as one Unbind must free itself. Imported handles are freed through
  // m_Imported instead.
  m_fCurrentOwned = true;
  setTimeout(m_hCurrent);
  return 1;
}

int KyRPCClient::AcceptBinding(RPC_BINDING_HANDLE hBinding) {
  // An empty name, "*ANY" or a single space accepts every binding.
  if (m_strServer.empty() || m_strServer == "*ANY" || m_strServer == " ") return 1;
  RPC_CSTR text = nullptr, protSeq = nullptr, address = nullptr;
  if (m_Rpc.RpcBindingToStringBindingA(hBinding, &text) != RPC_S_OK) return 0;
  int accepted = 0;
  if (m_Rpc.RpcStringBindingParseA(text, nullptr, &protSeq, &address, nullptr, nullptr) == RPC_S_OK) {
    const char* networkAddress = reinterpret_cast<const char*>(address);
    // Example: a wanted "host" matches an address "HOST" through the case-insensitive compare, or
    // a pipe address "\\host" through the second test, which is case-sensitive.
    accepted =
        strcasecmp(m_strServer.c_str(), networkAddress) == 0 ||
        (std::string(reinterpret_cast<const char*>(protSeq)) == "ncacn_np" && ("\\\\" + m_strServer) == networkAddress);
    // Only a successful parse yields parts to free; the binding text is freed in either case.
    m_Rpc.RpcStringFreeA(&protSeq);
    m_Rpc.RpcStringFreeA(&address);
  }
  m_Rpc.RpcStringFreeA(&text);
  return accepted;
}

int KyRPCClient::ImportBindings() {
  RPC_NS_HANDLE context = nullptr;
  if (m_Rpc.RpcNsBindingImportBeginA(RPC_C_NS_SYNTAX_DEFAULT, cstr(m_strNameServiceEntry),
                                     const_cast<RPC_CLIENT_INTERFACE*>(m_pInterface), nullptr, &context) != RPC_S_OK) {
    information(KyFormatMessageId(kMsgImportFailed));
    return 0;
  }
  RPC_BINDING_HANDLE binding = nullptr;
  // At most kMaxBindings (32) handles are kept. The loop ends at the first status other than
  // RPC_S_OK, which includes the end of the entries.
  while (static_cast<int>(m_Imported.size()) < kMaxBindings &&
         m_Rpc.RpcNsBindingImportNext(context, &binding) == RPC_S_OK) {
    if (AcceptBinding(binding))
      m_Imported.push_back(binding);
    else
      m_Rpc.RpcBindingFree(&binding);
  }
  m_Rpc.RpcNsBindingImportDone(&context);
  if (m_Imported.empty()) {
    information(KyFormatMessageId(kMsgNoBinding, {m_strServer.c_str()}));
    return 0;
  }
  // A binding whose endpoint does not resolve shows its own message, but the loop goes on. Every
  // binding is kept and gets its timeout, and the first still becomes current; only the result
  // reports the failure.
  int resolved = 1;
  for (RPC_BINDING_HANDLE hBinding : m_Imported) {
    if (m_Rpc.RpcEpResolveBinding(hBinding, const_cast<RPC_CLIENT_INTERFACE*>(m_pInterface)) != RPC_S_OK) {
      information(KyFormatMessageId(kMsgNoEndpoint, {m_strServer.c_str()}));
      resolved = 0;
    }
    setTimeout(hBinding);
  }
  SelectBinding(0);
  return resolved;
}

void KyRPCClient::SelectBinding(int iIndex) {
  // An index out of range is ignored and the current binding stays as it was.
  if (iIndex >= 0 && iIndex < static_cast<int>(m_Imported.size())) m_hCurrent = m_Imported[static_cast<size_t>(iIndex)];
}

int KyRPCClient::BindAny() { return m_fDynamic ? ImportBindings() : BindStatic(); }

int KyRPCClient::setSecurity(RPC_BINDING_HANDLE hBinding) {
  const RPC_STATUS status = m_Rpc.RpcBindingSetAuthInfoA(
      hBinding, nullptr, static_cast<unsigned long>(m_iSecurityLevel), RPC_C_AUTHN_WINNT, nullptr, 0);
  if (status == RPC_S_OK) return 1;
  information(KyFormatMessageId(kMsgNoSecurity));
  return 0;
}

int KyRPCClient::Bind() {
  if (!BindAny()) return 0;
  if (!m_fSecurity) return 1;
  // A static client secures only its one binding. A dynamic one secures each imported binding and
  // stops at the first failure.
  if (!m_fDynamic) return setSecurity(m_hCurrent);
  for (RPC_BINDING_HANDLE hBinding : m_Imported)
    if (!setSecurity(hBinding)) return 0;
  return 1;
}

int KyRPCClient::Unbind() {
  int all = 1;
  // Each handle is freed even after an earlier failure; the result is 1 only if every free
  // succeeded.
  for (RPC_BINDING_HANDLE& hBinding : m_Imported)
    if (m_Rpc.RpcBindingFree(&hBinding) != RPC_S_OK) all = 0;
  m_Imported.clear();
  // For a dynamic client m_hCurrent is one of the handles just freed, so it is freed here only
  // when it is the static client's own.
  if (m_fCurrentOwned && m_hCurrent && m_Rpc.RpcBindingFree(&m_hCurrent) != RPC_S_OK) all = 0;
  m_hCurrent = nullptr;
  m_fCurrentOwned = false;
  return all;
}
