// KyDatabaseConnection: settings, special values, commit control and the
// connection list.
#include "KyDatabaseConnection.h"

#include "KyAppContext.h"
#include "KyCallMgr.h"
#include "KyDBCLI.h"
#include "KyDBHandles.h"
#include "KyDefaultOptions.h"
#include "KyODBCConnection.h"
#include "KyProfile.h"
#include "KyViewIO.h"

#include <cstring>

namespace {

// The twelve keys in id order: from a first id of 32 they fill 32-43, character values first, then
// date, time and timestamp, each as high, low and empty.
constexpr const char* kSpecialValueKeys[12] = {
    "Character High Value", "Character Low Value", "Character Empty Value", "Date High Value",
    "Date Low Value",       "Date Empty Value",    "Time High Value",      "Time Low Value",
    "Time Empty Value",     "Timestamp High Value", "Timestamp Low Value", "Timestamp Empty Value"};

// The run option of the id; "" when no application context exists, so callers can test the first
// character without a null check.
const char* runOptionText(int iId) {
  KyAppContext* context = KyAppContext::Current();
  return context ? context->GetRunOptions()->pszGetOption(iId) : "";
}

// The connection registered for a view description, or null.
KyDatabaseConnection* viewConnection(KyViewDescription& view) {
  // A null call manager yields null here, and every caller then does nothing.
  KyCallMgr* callMgr = KyCallMgr::GetCallMgr(FALSE);
  if (!callMgr) return nullptr;
  return callMgr->GetConnectionList()->LookUpByName(view.GetDatabaseConnectionName());
}

// Runs the worker on the default ODBC connection, then on the default OCI one, skipping whichever
// is null; without a call manager nothing runs.
template <class Worker>
void onDefaults(Worker worker) {
  KyCallMgr* callMgr = KyCallMgr::GetCallMgr(FALSE);
  if (!callMgr) return;
  if (callMgr->m_pDefaultODBCConnection) worker(callMgr->m_pDefaultODBCConnection);
  if (callMgr->m_pDefaultOCIConnection) worker(callMgr->m_pDefaultOCIConnection);
}

}  // namespace

KyDatabaseConnection::KyDatabaseConnection(int iKind, const char* pszConnectionName)
    : m_iKind(iKind), m_strConnectionName(pszConnectionName) {}

KyDatabaseConnection::~KyDatabaseConnection() = default;

// Special values live in a vector indexed by id - 28. For example, id 44 goes to slot 16, and the
// vector grows with null slots up to it. Setting a slot again replaces its string.
void KyDatabaseConnection::SetSPOption(int iId, const char* pszText) {
  if (iId < kFirstSPOption) return;
  const auto index = static_cast<size_t>(iId - kFirstSPOption);
  if (index >= m_SPOptions.size()) m_SPOptions.resize(index + 1);
  m_SPOptions[index] = std::make_unique<KyString>(pszText ? pszText : "");
}

// The pointer refers to the stored string and changes when that id is set again.
const char* KyDatabaseConnection::pszGetSPOption(int iId) const {
  if (iId < kFirstSPOption) return "";
  const auto index = static_cast<size_t>(iId - kFirstSPOption);
  if (index >= m_SPOptions.size() || !m_SPOptions[index]) return "";
  return m_SPOptions[index]->c_str();
}

// Unlike the special values, any id is accepted, and storing "" still creates the entry.
void KyDatabaseConnection::SetSetting(int iId, const char* pszText) { m_Settings[iId] = pszText ? pszText : ""; }

const char* KyDatabaseConnection::pszGetSetting(int iId) const {
  auto it = m_Settings.find(iId);
  return it == m_Settings.end() ? "" : it->second.c_str();
}

int KyDatabaseConnection::readSettingsSection(const char* pszPrefix, const char* pszName, const SettingKey* pKeys,
                                              size_t count) {
  // A null or empty name or a count of 0 gives 0 without reading the profile.
  if (!pszName || !*pszName || count == 0) return 0;
  const KyString section = KyString(pszPrefix) + pszName;
  const KyString first = KyGetProfileString(section, pKeys[0].key, pKeys[0].defaultValue);
  // The first key decides. If its value, default included, is empty, nothing is stored. Otherwise
  // every key up to count - 1 is stored, with its default as fallback.
  if (first.IsEmpty()) return 0;
  SetSetting(pKeys[0].id, first);
  for (size_t i = 1; i < count; ++i)
    SetSetting(pKeys[i].id, KyGetProfileString(section, pKeys[i].key, pKeys[i].defaultValue));
  return 1;
}

void KyDatabaseConnection::readSpecialValueSection(const char* pszSection, int iFirstId) {
  // All twelve ids are written, with "" for a missing key, and the connection then counts as
  // having its own special values even if every value came back empty.
  for (int i = 0; i < 12; ++i) SetSPOption(iFirstId + i, KyGetProfileString(pszSection, kSpecialValueKeys[i], ""));
  SetOwnSpecialValues(TRUE);
}

void KyDatabaseConnection::CommitWork() {
  // The base GetConnHandle returns null, so commit and rollback act only in a subclass that
  // supplies a handle.
  if (KyDBConnHandle* handle = GetConnHandle()) handle->Commit();
}

void KyDatabaseConnection::RollbackWork() {
  if (KyDBConnHandle* handle = GetConnHandle()) handle->Rollback();
}

// The connection's own setting overwrites value. A value the caller already filled is kept. The
// run option of the same id comes last. The key and length arguments are unused here. For example,
// with no own setting and value "scott", the result is 1 and value is unchanged.
int KyDatabaseConnection::GetDefaultSetting(const char*, int iId, KyString& value, int) {
  const char* own = pszGetSetting(iId);
  if (*own) {
    value = own;
    return 1;
  }
  if (!value.IsEmpty()) return 1;
  const char* option = runOptionText(iId);
  if (*option) {
    value = option;
    return 1;
  }
  return 0;
}

int KyDatabaseConnection::GetPassword(KyString& value) {
  // A password the caller gave wins outright; otherwise the kind picks id 30 (ODBC) or 52 (OCI).
  if (!value.IsEmpty()) return 1;
  const int found =
      GetDefaultSetting("Password", m_iKind == KindODBC ? SettingPassword : SettingOraPassword, value, 129);
  // A data source that needs no password says so.
  if (found && value == "NOT_REQUIRED") value.Empty();
  return found;
}

// Both base connect forms fail with -1.
int KyDatabaseConnection::Connect(KyString, KyString, KyString) { return -1; }

int KyDatabaseConnection::Connect(KyString, KyString, KyString, KyString, KyString) { return -1; }

int KyDatabaseConnection::Disconnect() {
  // The handle and both flags are touched only while connected; own special values are dropped in
  // every case.
  if (m_fConnected) {
    if (KyDBConnHandle* handle = GetConnHandle()) handle->Disconnect();
    m_fConnected = 0;
    m_fCommitControl = 0;
  }
  SetOwnSpecialValues(FALSE);
  return 0;
}

int KyDatabaseConnection::GetPositionedUpdate(const char* pszViewName) {
  const KyString fallback =
      KyString(m_iKind == KindOCI ? "ORA-SID: " : "ODBC-DSN: ") + KyString(GetDataSourceName());
  const char* key = "Positioned Update";
  // Lookup order: "VIEW: " + view name, then the bare view name, then "ORA-SID: " or "ODBC-DSN: "
  // + data source. The first non-empty value wins, and trailing blanks are cut before the
  // case-insensitive test for "True".
  KyString value = KyGetProfileString(KyString("VIEW: ") + pszViewName, key, "");
  if (value.IsEmpty()) value = KyGetProfileString(pszViewName, key, "");
  if (value.IsEmpty()) value = KyGetProfileString(fallback, key, "");
  value.TrimRight(' ');
  const int positioned = value.CompareNoCase("True") == 0 ? 1 : 0;
  // Positioned update needs an extended fetch: on a connected ODBC
  // connection the view's fetch kind overrules a setting that is missing or
  // on.
  if (m_iKind != KindODBC || !m_fConnected || (!value.IsEmpty() && !positioned)) return positioned;
  switch (static_cast<KyODBCConnection*>(this)->GetDefaultOptions()->GetFetchKind(pszViewName)) {
    case KyDefaultOptions::FetchSQLFetch:
      return 0;
    case KyDefaultOptions::FetchExtended:
      return 1;
    default:
      return positioned;
  }
}

void KyDatabaseConnection::StartCommitControl() {
  // While disconnected nothing happens and the thread's pending flag stays set. A second call
  // while active is ignored.
  if (!m_fConnected || m_fCommitControl) return;
  m_fCommitControl = 1;
  KyDataThread::Current().m_fPendingCommitControl = 0;
  AutoCommitOff();
}

// Uncommitted work is rolled back when commit control ends.
void KyDatabaseConnection::EndCommitControlWorker() {
  // The flag is cleared first. The rollback comes before autocommit is switched back on, so open
  // work is undone instead of being committed by the switch.
  if (!m_fConnected || !m_fCommitControl) return;
  m_fCommitControl = 0;
  RollbackWorker();
  AutoCommitOn();
}

void KyDatabaseConnection::CommitWorker() {
  // Both workers skip a disconnected connection.
  if (m_fConnected) CommitWork();
}

void KyDatabaseConnection::RollbackWorker() {
  if (m_fConnected) RollbackWork();
}

void KyDatabaseConnection::BeginCommitControl() {
  // The pending flag is set before the default connections are tried, so it stays set for any that
  // are not yet connected.
  KyDataThread::Current().m_fPendingCommitControl = 1;
  onDefaults([](KyDatabaseConnection* c) { c->StartCommitControl(); });
}

void KyDatabaseConnection::BeginCommitControl(KyViewDescription& view) {
  // The flag is set even when no connection is registered under the view's connection name.
  KyDataThread::Current().m_fPendingCommitControl = 1;
  if (KyDatabaseConnection* c = viewConnection(view)) c->StartCommitControl();
}

void KyDatabaseConnection::EndCommitControl() {
  // Clearing the pending flag first keeps connections that connect later out of commit control.
  KyDataThread::Current().m_fPendingCommitControl = 0;
  onDefaults([](KyDatabaseConnection* c) { c->EndCommitControlWorker(); });
}

void KyDatabaseConnection::EndCommitControl(KyViewDescription& view) {
  KyDataThread::Current().m_fPendingCommitControl = 0;
  if (KyDatabaseConnection* c = viewConnection(view)) c->EndCommitControlWorker();
}

void KyDatabaseConnection::Commit() {
  onDefaults([](KyDatabaseConnection* c) { c->CommitWorker(); });
}

void KyDatabaseConnection::Commit(KyViewDescription& view) {
  // Nothing happens when the view names no registered connection.
  if (KyDatabaseConnection* c = viewConnection(view)) c->CommitWorker();
}

void KyDatabaseConnection::Rollback() {
  onDefaults([](KyDatabaseConnection* c) { c->RollbackWorker(); });
}

void KyDatabaseConnection::Rollback(KyViewDescription& view) {
  if (KyDatabaseConnection* c = viewConnection(view)) c->RollbackWorker();
}

KyDatabaseConnectionNode::KyDatabaseConnectionNode(const char* pszName, KyDatabaseConnection* pConnection)
    : KyListNode(pszName) {
  // The node keeps the connection as its current item; its destructor deletes it.
  SetCurrent(pConnection);
}

KyDatabaseConnectionNode::~KyDatabaseConnectionNode() { delete GetConnection(); }

KyDatabaseConnectionList::KyDatabaseConnectionList() = default;
KyDatabaseConnectionList::~KyDatabaseConnectionList() = default;

KyDatabaseConnection* KyDatabaseConnectionList::LookUpByName(const char* pszName) {
  // A null name is looked up as "". The cast assumes every item in this list is a connection.
  return static_cast<KyDatabaseConnection*>(Find(pszName ? pszName : ""));
}

void KyDatabaseConnectionList::Push(const char* pszName, void* pConnection) {
  // An existing node of the name takes the new pointer and deletes the old one, unless both are
  // the same object, which would otherwise be freed while still stored. A new name gets its own
  // owning node.
  if (KyListNode* node = FindNode(pszName ? pszName : "", nullptr)) {
    auto* previous = static_cast<KyDatabaseConnection*>(node->GetCurrent());
    if (previous != pConnection) delete previous;
    node->SetCurrent(pConnection);
    return;
  }
  Add(new KyDatabaseConnectionNode(pszName ? pszName : "", static_cast<KyDatabaseConnection*>(pConnection)));
}
