// KyDefaultOptions: reading the numbered option keys and applying them.
#include "KyDefaultOptions.h"

#include "KyMessage.h"
#include "KyODBCConnection.h"
#include "KyProfile.h"

#include <mscrt.h>

#include <cstring>

namespace {

// Default for profile reads, so a missing key is told apart from one that is present but empty.
constexpr const char* kNotFound = "KYNF";

// A null data source gives the bare "ODBC-DSN: " section.
KyString dsnSection(const char* pszDataSource) { return KyString("ODBC-DSN: ") + (pszDataSource ? pszDataSource : ""); }

SQLPOINTER valuePointer(const KyODBCResolvedOption& option) {
  // Text values pass a pointer into the entry's own string, so the entry must outlive the ODBC
  // call. Numbers travel as a pointer-sized integer.
  return option.isText ? static_cast<SQLPOINTER>(const_cast<char*>(option.text.c_str()))
                       : reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(option.number));
}

}  // namespace

KyDefaultOptions::KyDefaultOptions(KyODBCConnection* pConnection) : m_pConnection(pConnection) {}

template <class Callback>
void KyDefaultOptions::readNumbered(const char* pszSection, const char* pszPrefix, Callback callback) {
  // Counting stops at the first missing number: with keys _1, _2 and _4, key _4 is never read. An
  // empty or unresolvable value is skipped without ending the loop.
  for (int i = 1;; ++i) {
    KyString key;
    key.Format("%s%i", pszPrefix, i);
    const KyString value = KyGetProfileString(pszSection, key, kNotFound);
    if (value == kNotFound) return;
    Entry entry;
    if (!value.IsEmpty() && parse(value, &entry)) callback(entry);
  }
}

// "name,value" with a ';' comment; SQL_ATTR names are ODBC 3 attributes.
bool KyDefaultOptions::parse(const char* pszText, Entry* pEntry) const {
  // "SQL_ATTR_LOGIN_TIMEOUT,5; comment" becomes name "SQL_ATTR_LOGIN_TIMEOUT" and value "5", which
  // are resolved in the attribute table. No comma, or a comma in first place (an empty name),
  // rejects the text.
  KyString text = pszText;
  const int comment = text.Find(';');
  if (comment >= 0) text = text.Left(comment);
  const int comma = text.Find(',');
  if (comma <= 0) return false;
  KyString name = text.Left(comma);
  KyString value = text.Mid(comma + 1);
  name.Trim();
  value.Trim();
  pEntry->isAttribute = std::strncmp(name, "SQL_ATTR", 8) == 0;
  const KyODBCOptionTable& table = pEntry->isAttribute ? m_Attributes : m_Options;
  return table.Resolve(name, value, &pEntry->option);
}

bool KyDefaultOptions::driverIsODBC3() {
  char version[16] = {};
  SQLSMALLINT length = 0;
  KyODBCConnHandle* handle = m_pConnection->GetODBCHandle();
  if (!handle || !SQL_SUCCEEDED(handle->GetInfo(SQL_DRIVER_ODBC_VER, version, sizeof version, &length))) return false;
  // The version comes as "##.##", so the second character is the major digit: "03.52" counts as
  // ODBC 3. A missing handle or a failed query counts as not ODBC 3.
  return version[1] == '3';
}

int KyDefaultOptions::applyToConnection(const Entry& entry) {
  KyODBCConnHandle* handle = m_pConnection->GetODBCHandle();
  KyODBC* odbc = m_pConnection->GetODBC();
  const KyODBCResolvedOption& option = entry.option;
  int rc;
  // The ODBC 3 call is used only for an attribute when both the driver manager and the driver are
  // ODBC 3. Otherwise an attribute needs an ODBC 2 id or it is skipped with 0, while options keep
  // their id.
  if (entry.isAttribute && odbc->IsODBC3() && driverIsODBC3()) {
    rc = odbc->SQLSetConnectAttr(handle->GetHDBC(), option.id, valuePointer(option), option.lengthIndicator);
  } else {
    int id = option.id;
    if (entry.isAttribute && !m_Attributes.GetODBC2Id(option.id, &id)) return 0;
    rc = odbc->SQLSetConnectOption(handle->GetHDBC(), static_cast<SQLUSMALLINT>(id),
                                   reinterpret_cast<SQLULEN>(valuePointer(option)));
  }
  // Failures are reported through the handle, and the code still returns; the callers here ignore
  // it.
  if (!SQL_SUCCEEDED(rc)) handle->Check(rc, "SQLSetConnectOption");
  return rc;
}

void KyDefaultOptions::ApplyPreConnection(const char* pszDataSource) {
  readNumbered(dsnSection(pszDataSource), "Pre_Connection_Option_", [this](const Entry& e) { applyToConnection(e); });
  // SQL Server's native client: several active results on one connection.
  Entry mars;
  // isAttribute defaults to false, so this entry goes through SQLSetConnectOption with its id as
  // given.
  mars.option.id = 1224;
  mars.option.number = 1;
  mars.option.lengthIndicator = SQL_IS_UINTEGER;
  applyToConnection(mars);
}

int KyDefaultOptions::askDriverFetchKind() {
  // The answer is cached once decided; before a connect it stays undecided. Extended fetch is
  // chosen only when the driver supports both positioned update and positioned delete.
  if (m_iDriverFetchKind == FetchUndecided && m_pConnection->IsConnected()) {
    SQLUINTEGER operations = 0;
    SQLSMALLINT length = 0;
    KyODBCConnHandle* handle = m_pConnection->GetODBCHandle();
    const int rc = handle->GetInfo(SQL_POS_OPERATIONS, &operations, sizeof operations, &length);
    const SQLUINTEGER both = SQL_POS_UPDATE | SQL_POS_DELETE;
    m_iDriverFetchKind = SQL_SUCCEEDED(rc) && (operations & both) == both ? FetchExtended : FetchSQLFetch;
  }
  return m_iDriverFetchKind;
}

int KyDefaultOptions::fetchTypeOf(const char* pszSection) {
  // Only the two exact names pick a kind. "Ask_Driver", the default, and any other text fall
  // through to the data source's decided kind, else the driver's, else SQLFetch.
  const KyString type = KyGetProfileString(pszSection, "Fetch Type", "Ask_Driver");
  if (type == "SQLFetch") return FetchSQLFetch;
  if (type == "SQLExtendedFetch") return FetchExtended;
  if (m_iFetchKind != FetchUndecided) return m_iFetchKind;
  const int driver = askDriverFetchKind();
  return driver == FetchUndecided ? FetchSQLFetch : driver;
}

void KyDefaultOptions::ReadAfterConnect(const char* pszDataSource) {
  const KyString section = dsnSection(pszDataSource);
  // fetchTypeOf still sees the kind from an earlier connect, so a reconnect with "Ask_Driver"
  // keeps it without asking the driver.
  m_iFetchKind = fetchTypeOf(section);
  m_fPessimisticLock =
      KyGetProfileString(section, "Pessimistic Lock on For Update", "False").CompareNoCase("True") == 0;
  auto connectionOption = [this](const Entry& e) {
    // Id 6 is the cursor type and id 7 the concurrency, as the defaults below show. Noting an
    // explicit setting keeps those defaults from overriding it.
    if (e.option.id == 6) m_fCursorTypeSet = 1;
    if (e.option.id == 7) m_fConcurrencySet = 1;
    applyToConnection(e);
  };
  readNumbered(section, "Connection_Option_", connectionOption);
  readNumbered(section, "Connection_Attr_", connectionOption);
  // Extended fetching wants a cursor that can position and update; DB2/NT
  // refuses these defaults.
  const bool db2nt = m_pConnection->GetDBMSName() == "DB2/NT";
  if (m_iFetchKind == FetchExtended && m_pConnection->IsConnected() && !db2nt) {
    Entry entry;
    entry.option.lengthIndicator = SQL_IS_UINTEGER;
    if (!m_fCursorTypeSet) {
      entry.option.id = 6;
      entry.option.number = SQL_CURSOR_DYNAMIC;
      applyToConnection(entry);
    }
    if (!m_fConcurrencySet) {
      entry.option.id = 7;
      entry.option.number = SQL_CONCUR_VALUES;
      applyToConnection(entry);
    }
  }
  // View sections are read before the default statement entries. Both are only stored here;
  // ApplyToStatement applies them per statement.
  readViewSections(section);
  auto defaultEntry = [this](const Entry& e) {
    // Entries past the seventh are dropped silently. The log number is the 1-based position in the
    // store, and the name is "" when the table has no entry for the id.
    if (m_DefaultEntries.size() >= kMaxDefaultEntries) return;
    m_DefaultEntries.push_back(e);
    const Entry& stored = m_DefaultEntries.back();
    KyString value = stored.option.isText ? stored.option.text : KyString();
    if (!stored.option.isText) value.Format("%ld", stored.option.number);
    const KyODBCOptionEntry* named =
        (stored.isAttribute ? m_Attributes : m_Options).FindById(stored.option.id);
    KyMessage::Log("Getting Default Option #%d [%s = %s]", static_cast<int>(m_DefaultEntries.size()),
                   named ? named->name : "", value.c_str());
  };
  readNumbered(section, "Default_Statement_Attr_", defaultEntry);
  readNumbered(section, "Default_Statement_Option_", defaultEntry);
}

void KyDefaultOptions::readViewSections(const char* pszSection) {
  // At most kMaxViews keys are read, stopping at the first missing one. Empty values and views
  // beyond the limit are skipped.
  for (int i = 1; i <= static_cast<int>(kMaxViews); ++i) {
    KyString key;
    key.Format("View_Option_Section_%i", i);
    KyString value = KyGetProfileString(pszSection, key, kNotFound);
    if (value == kNotFound) return;
    const int comment = value.Find(';');
    if (comment >= 0) value = value.Left(comment);
    value.Trim();
    if (value.IsEmpty() || m_Views.size() >= kMaxViews) continue;
    // A value with the "VIEW: " prefix and one without name the same view, and both the prefixed
    // and the bare section are read.
    const bool prefixed = std::strncmp(value, "VIEW: ", 6) == 0;
    const KyString viewName = prefixed ? value.Mid(6) : value;
    const KyString viewSection = KyString("VIEW: ") + viewName;
    const size_t first = m_ViewEntries.size();
    const char* sections[2] = {viewSection, viewName};
    // The view's entries run in this order: statement attributes from "VIEW: " + name, then from
    // the bare name, then statement options from both. Each visit to a section with a "Fetch Type"
    // adds a fetch-kind marker, and GetFetchKind takes the first.
    for (const char* prefix : {"Statement_Attr_", "Statement_Option_"}) {
      for (const char* sectionName : sections) {
        if (KyGetProfileString(sectionName, "Fetch Type", kNotFound) != kNotFound &&
            m_ViewEntries.size() < kMaxViewEntries) {
          Entry fetch;
          fetch.option.id = kFetchKindEntry;
          fetch.option.number = fetchTypeOf(sectionName);
          m_ViewEntries.push_back(fetch);
        }
        readNumbered(sectionName, prefix, [this](const Entry& e) {
          if (m_ViewEntries.size() < kMaxViewEntries) m_ViewEntries.push_back(e);
        });
      }
    }
    // last is inclusive. A view that yielded no entries is not recorded, so its statements use the
    // default entries.
    if (m_ViewEntries.size() > first) m_Views.push_back({viewName, first, m_ViewEntries.size() - 1});
  }
}

int KyDefaultOptions::GetFetchKind(const char* pszViewName) {
  // Several records may share a name. A record without a fetch marker passes to the next one, and
  // the data source's kind answers when none has a marker.
  for (const View& view : m_Views) {
    if (view.name.CompareNoCase(pszViewName ? pszViewName : "") != 0) continue;
    for (size_t i = view.first; i <= view.last; ++i)
      if (m_ViewEntries[i].option.id == kFetchKindEntry) return static_cast<int>(m_ViewEntries[i].option.number);
  }
  return m_iFetchKind;
}

int KyDefaultOptions::ApplyToStatement(KyODBCStmtHandle* pStatement, const char* pszViewName, int fForUpdate) {
  // A matching view's entries replace the defaults entirely instead of adding to them, and the
  // first matching record wins.
  const Entry* first = m_DefaultEntries.data();
  const Entry* last = first + m_DefaultEntries.size();
  bool viewEntries = false;
  for (const View& view : m_Views) {
    if (view.name.CompareNoCase(pszViewName ? pszViewName : "") == 0) {
      first = &m_ViewEntries[view.first];
      last = &m_ViewEntries[view.last] + 1;
      viewEntries = true;
      break;
    }
  }
  KyODBC* odbc = m_pConnection->GetODBC();
  const bool odbc3 = odbc->IsODBC3() && driverIsODBC3();
  int rc = 0;
  bool concurrencySet = false;
  for (const Entry* entry = first; entry < last; ++entry) {
    const KyODBCResolvedOption& option = entry->option;
    if (option.id == kFetchKindEntry) continue;
    // An update needs a cursor that can scroll and change rows.
    if (fForUpdate && ((option.id == 6 && option.number == 0) || (option.id == 7 && option.number == 1))) continue;
    if (entry->isAttribute && odbc3) {
      rc = odbc->SQLSetStmtAttr(pStatement->GetHSTMT(), option.id, valuePointer(option), option.lengthIndicator);
    } else {
      int id = option.id;
      if (entry->isAttribute && !m_Attributes.GetODBC2Id(option.id, &id)) continue;
      rc = odbc->SQLSetStmtOption(pStatement->GetHSTMT(), static_cast<SQLUSMALLINT>(id),
                                  reinterpret_cast<SQLULEN>(valuePointer(option)));
    }
    // Concurrency counts as set even when the call failed, so the pessimistic lock below is not
    // tried over it.
    if (option.id == 7) concurrencySet = true;
    if (!SQL_SUCCEEDED(rc)) {
      // Only default entries are numbered in the log, counted from 1 as in ReadAfterConnect.
      if (!viewEntries)
        KyMessage::Log("Error Applying Default Option #%d. See next log message for details.",
                       static_cast<int>(entry - first) + 1);
      pStatement->Check(rc, "SQLSetStmtOption");
    }
  }
  // For an update with pessimistic lock on and no concurrency entry applied, lock concurrency is
  // requested. Its code replaces that of the last entry.
  if (m_fPessimisticLock && fForUpdate && !concurrencySet) {
    rc = odbc3 ? odbc->SQLSetStmtAttr(pStatement->GetHSTMT(), SQL_ATTR_CONCURRENCY,
                                      reinterpret_cast<SQLPOINTER>(SQL_CONCUR_LOCK), SQL_IS_UINTEGER)
               : odbc->SQLSetStmtOption(pStatement->GetHSTMT(), SQL_CONCURRENCY, SQL_CONCUR_LOCK);
  }
  return rc;
}
