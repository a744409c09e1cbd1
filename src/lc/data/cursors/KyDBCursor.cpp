// KyDBCursor: select, fetch, positioned update and delete, insert and free
// statements of one view.
#include "KyDBCursor.h"

#include "KyDBHandles.h"
#include "KyMessage.h"
#include "KyODBCConnection.h"
#include "KyProfile.h"
#include "KyViewDescription.h"
#include "vioBlob.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

}  // namespace

// The number of parameter markers of a statement text outside quotes: "?"
// and the generator's ":X" (a named marker such as ":m_rowid" is bound by
// its name, not counted).
int KyDBCursor::markerCount(const char* pszText) {
  // Quote state flips at each apostrophe, and characters inside quotes are skipped. For example,
  // "a = :X and b = :Xy and c = ? and d = '?'" counts 2, because ":Xy" is a longer name and the
  // quoted ? is text.
  int count = 0;
  bool quoted = false;
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (const char* p = pszText; p && *p; ++p) {
    if (*p == '\'') quoted = !quoted;
    if (quoted) continue;
    if (*p == '?') ++count;
    // ":X" counts only when no name character follows it and no name character or ':' comes before
    // it, so "::X" and "a:X" are not markers.
    if (p[0] == ':' && p[1] == 'X' && !isNameChar(p[2]) && (p == pszText || (p[-1] != ':' && !isNameChar(p[-1]))))
      ++count;
  }
  return count;
}

// m_iRows is at least 1 even for a 0 or negative iRows. Each of the four statements gets its own
// handle on the connection, and a cursor made without a view has no values until Describe runs.
KyDBCursor::KyDBCursor(KyDatabaseConnection* pConnection, KyViewDescription* pView, int iRows, FetchKind kind)
    : m_pConnection(pConnection), m_iRows(std::max(iRows, 1)), m_FetchKind(kind) {
  KyDBConnHandle* handle = pConnection->GetConnHandle();
  m_pSelect.reset(KyDBStmtHandle::Create(handle));
  m_pDelete.reset(KyDBStmtHandle::Create(handle));
  m_pInsert.reset(KyDBStmtHandle::Create(handle));
  m_pText.reset(KyDBStmtHandle::Create(handle));
  if (pView) Describe(pView, iRows);
}

KyDBCursor::~KyDBCursor() = default;

bool KyDBCursor::isODBC() const { return m_pConnection->GetKind() == KyDatabaseConnection::KindODBC; }
bool KyDBCursor::isOCI() const { return m_pConnection->GetKind() == KyDatabaseConnection::KindOCI; }

// Every accessor is cleared first, so a second Describe replaces the whole layout. A row count of
// 0 or less keeps the count the cursor already has.
void KyDBCursor::Describe(KyViewDescription* pView, int iRows) {
  m_strViewName = pView->GetViewName();
  m_Select.Clear();
  m_Scratch.Clear();
  m_Key.Clear();
  m_Position.Clear();
  m_RowKey.Clear();
  m_MarkedKey.Clear();
  m_Parameter.Clear();
  m_KeyColumns.clear();
  if (iRows > 0) m_iRows = iRows;
  for (int i = 0; i < pView->GetColumnCount(); ++i) {
    KySQLCol* column = pView->GetColumn(i);
    auto make = [&]() -> vioType* {
      return column ? vioFactory(m_pConnection, column->GetType(), static_cast<int>(column->GetLength()),
                                 static_cast<int>(column->GetScale()), m_iRows)
                    : nullptr;
    };
    // Select and scratch get separate values of the same kind and row count. Only a column that
    // exists gets values, so the blob naming below never reads a null column.
    m_Select.Add(make());
    m_Scratch.Add(make());
    for (KyAccessor* accessor : {&m_Select, &m_Scratch})
      if (vioType* value = accessor->GetValue(i); value && value->GetType() == vioTypeBlob)
        static_cast<vioBlob*>(value)->SetName(column->GetName());
  }
  for (int k = 0; k < pView->GetKeyCount(); ++k) {
    KySQLCol* column = pView->GetKeyColumn(k);
    const int index = column ? column->GetIndex() - 1 : -1;
    m_KeyColumns.push_back(index);
    // m_Key and m_Parameter hold the very values of m_Select, so a fetched row's key is already in
    // them. A key column outside the view gives a null entry, which the accessor loops skip.
    vioType* value = m_Select.GetValue(index);
    m_Key.Add(value);
    m_Parameter.Add(value);
    auto copy = [&]() -> vioType* {
      return column ? vioFactory(m_pConnection, column->GetType(), static_cast<int>(column->GetLength()),
                                 static_cast<int>(column->GetScale()), 1)
                    : nullptr;
    };
    // Position, row key and marked key get their own single-row copies, so they keep their values
    // while m_Select moves on to other rows.
    m_Position.Add(copy());
    m_RowKey.Add(copy());
    m_MarkedKey.Add(copy());
  }
  m_fRowCurrent = 0;
  m_iMaxRows = -1;
  m_iDelivered = 0;
  m_fDescribed = 1;
}

// The statements are dropped while the old connection's handles still exist. m_Key and m_Parameter
// are not listed because their values belong to m_Select.
void KyDBCursor::Reconnect(KyDatabaseConnection* pConnection) {
  DropStatements();
  m_pConnection = pConnection;
  for (KyAccessor* accessor : {&m_Select, &m_Scratch, &m_Position, &m_RowKey, &m_MarkedKey}) accessor->SetConnection(pConnection);
  KyDBConnHandle* handle = pConnection->GetConnHandle();
  m_pSelect.reset(KyDBStmtHandle::Create(handle));
  m_pDelete.reset(KyDBStmtHandle::Create(handle));
  m_pInsert.reset(KyDBStmtHandle::Create(handle));
  m_pText.reset(KyDBStmtHandle::Create(handle));
}

int KyDBCursor::ApplyStatementOptions(KyDBStmtHandle* pStatement, int fForUpdate) {
  if (!isODBC() || !pStatement) return 0;
  auto* connection = static_cast<KyODBCConnection*>(m_pConnection);
  return connection->GetDefaultOptions()->ApplyToStatement(static_cast<KyODBCStmtHandle*>(pStatement), m_strViewName,
                                                           fForUpdate);
}

// Whatever ApplyStatementOptions answers, the prepare goes on. Only a failed Alloc stops it before
// the text is prepared.
int KyDBCursor::prepareOn(KyDBStmtHandle* pStatement, const char* pszText, int fForUpdate) {
  int rc = pStatement->Alloc();
  if (!SQL_SUCCEEDED(rc)) return rc;
  ApplyStatementOptions(pStatement, fForUpdate);
  return pStatement->Prepare(pszText);
}

// The free-SQL statement goes too: a statement left to outlive its
// connection's disconnect would be freed after the driver manager freed it.
void KyDBCursor::DropStatements() {
  for (KyDBStmtHandle* statement : {m_pSelect.get(), m_pDelete.get(), m_pInsert.get(), m_pText.get()})
    if (statement) statement->Drop();
  // The reset state makes the next Select, delete and insert prepare again: -1 matches no delete
  // number and the insert flag is false.
  m_fRowCurrent = 0;
  m_fFirstRowPending = 0;
  m_iLastDeleteNumber = -1;
  m_fInsertPrepared = false;
  m_Current = KySQLStatement("");
}

// Closing ends the result set but keeps the prepared select, which Select reuses for the same
// statement on ODBC.
void KyDBCursor::CloseSelect() {
  if (m_pSelect) m_pSelect->Close();
  m_fRowCurrent = 0;
  m_fFirstRowPending = 0;
}

bool KyDBCursor::admitRow() {
  // A maximum of -1 means no limit. When the maximum is reached the count restarts at 0 and the
  // row is refused. For example, with a maximum of 2, the third request is refused.
  if (m_iMaxRows >= 0 && m_iDelivered >= m_iMaxRows) {
    m_iDelivered = 0;
    return false;
  }
  return true;
}

// The key of the first row a Select delivers is kept, and FetchNext compares later rows with it.
void KyDBCursor::savePosition() { m_Position.CopyFrom(m_Key); }

int KyDBCursor::updateLeavingUnchangedKeysOut(const std::function<int()>& update) {
  std::vector<SQLLEN> saved;
  // When the program has not changed the key since the fetch, the key columns get SQL_IGNORE for
  // the positioned update, so the update leaves them out. Their old indicators are put back
  // afterwards, whatever the update answered.
  const bool keyUnchanged = IsAtPosition();
  if (keyUnchanged)
    for (int k = 0; k < m_Key.GetCount(); ++k)
      saved.push_back(m_Key.GetValue(k) ? m_Key.GetValue(k)->ExchangeIndicator(SQL_IGNORE) : 0);
  const int rc = update();
  if (keyUnchanged)
    for (int k = 0; k < m_Key.GetCount(); ++k)
      if (m_Key.GetValue(k)) m_Key.GetValue(k)->ExchangeIndicator(saved[static_cast<size_t>(k)]);
  return rc;
}

int KyDBCursor::executeWithLongData(KyDBStmtHandle* pStatement) {
  // A refused long binary value stops the statement before it is executed. An execute answering
  // SQL_NEED_DATA then has its long values sent piece by piece.
  if (m_Select.CheckBlobs(pStatement->GetError()) < 0) return -1;
  const int rc = pStatement->Execute();
  return rc == SQL_NEED_DATA ? m_Select.PutLongData(pStatement, rc) : rc;
}

int KyDBCursor::rowWithLongData(int iCode) {
  // On OCI a fetch that answers SQL_NEED_DATA still delivers a row whose long data is pending, so
  // it is treated as success once the long values are read. Other failure codes pass through
  // unchanged.
  const bool pending = iCode == SQL_NEED_DATA && isOCI();
  if (!SQL_SUCCEEDED(iCode) && !pending) return iCode;
  if (m_Select.FetchLongData(m_pSelect.get()) < 0) return -1;
  return pending ? SQL_SUCCESS : iCode;
}

int KyDBCursor::prepareSelect(const KySQLStatement& statement, int iOperation, int iCount) {
  // The statement is recorded so that Select can recognise the same statement next time and reuse
  // the prepared select.
  m_Current = statement;
  m_fRowCurrent = 0;
  int rc = m_pSelect->Alloc();
  if (!SQL_SUCCEEDED(rc)) return rc;
  const int forUpdate = statement.IsForUpdate() || statement.GetForUpdateFlag();
  ApplyStatementOptions(m_pSelect.get(), forUpdate);
  // On OCI the rowset size is always set; on ODBC it is set only for cursors that are not
  // SingleRow.
  if (isOCI() || m_FetchKind != SingleRow) m_pSelect->SetRowsetSize(m_iRows);
  KySQLStatement text = statement;
  // On ODBC, FOR UPDATE is taken out when the connection cannot select for update, and also when a
  // prepare that kept it has failed.
  if (isODBC() && !m_pConnection->CanSelectForUpdate()) text.RemoveForUpdate();
  rc = m_pSelect->Prepare(text.GetText());
  if (!SQL_SUCCEEDED(rc) && isODBC() && text.IsForUpdate()) {
    text.RemoveForUpdate();
    rc = m_pSelect->Prepare(text.GetText());
  }
  if (!SQL_SUCCEEDED(rc)) return rc;
  // Positioning parameters: the leading keys once each for "equal"; for
  // the greater-than forms each branch repeats the leading keys.
  if (iOperation == vioOpEqual) {
    rc = m_Parameter.BindParameters(m_pSelect.get(), 1, iCount, 0);
  } else if (iOperation != vioOpSelectString) {
    // Branch i binds the first i keys right after the markers already used. For example, iCount 3
    // binds key 1 as 1, keys 1 and 2 as 2 and 3, and keys 1 to 3 as 4 to 6: six markers.
    // vioOpSelectString binds none.
    int number = 1;
    for (int i = 1; i <= iCount && SQL_SUCCEEDED(rc); ++i) {
      rc = m_Parameter.BindParameters(m_pSelect.get(), number, i, 0);
      number += i;
    }
  }
  if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
  return m_Select.BindColumns(m_pSelect.get());
}

int KyDBCursor::Select(const KySQLStatement& statement, int iOperation, int iCount) {
  m_iDelivered = 0;
  m_fFirstRowPending = 0;
  int rc;
  // On ODBC the same statement on a live select is only closed and executed again, and the
  // parameters bound earlier read the keys' current values.
  if (isODBC() && m_pSelect->IsAllocated() && statement.IsSameStatement(m_Current)) {
    m_pSelect->Close();
  } else {
    rc = prepareSelect(statement, iOperation, iCount);
    if (!SQL_SUCCEEDED(rc)) return rc;
  }
  rc = m_pSelect->Execute();
  if (isODBC()) {
    const char* state = m_pSelect->GetError()->GetSQLState();
    // SQLSTATE 40001 (serialization failure) ends the select with -1 and a log line, whatever code
    // the execute answered.
    if (state && std::strcmp(state, "40001") == 0) {
      KyMessage::Log("Select returned SQLState [%s]", state);
      CloseSelect();
      return -1;
    }
  }
  // Only SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NEED_DATA go on; any other code closes the
  // select and is returned.
  if (rc != 0 && rc != 1 && rc != 99) {
    CloseSelect();
    return rc;
  }
  if (isOCI()) {
    // The execute fetched the first row; a maximum of 0 delivers none.
    if (!admitRow()) {
      CloseSelect();
      return 100;
    }
    m_fRowCurrent = 1;
    ++m_iDelivered;
    m_Select.SetFirst();  // one row fetched into the first row of a block
    rc = rowWithLongData(rc);
    if (rc < 0) {
      CloseSelect();
      return rc;
    }
    m_RowKey.CopyFrom(m_Key);
  } else {
    // On ODBC the first row is fetched here. The end of data or an error closes the select at
    // once.
    rc = FetchRow();
    if (rc == 100 || rc < 0) {
      CloseSelect();
      return rc;
    }
  }
  // The row is marked as pending, so the first FetchNext after Select hands it out without
  // fetching again.
  m_fFirstRowPending = 1;
  m_fRowCurrent = 1;
  savePosition();
  return rc;
}

int KyDBCursor::FetchNext(int iCount) {
  int rc = 0;
  // Any row delivered answers 0, even when the fetch answered SQL_SUCCESS_WITH_INFO.
  if (!m_fFirstRowPending) rc = FetchRow();
  m_fFirstRowPending = 0;
  if (rc < 0 || rc == 100) {
    CloseSelect();
    return rc;
  }
  // The first iCount keys must still equal the row the Select started on, or the scan ends with
  // 100. For example, with iCount 1, rows keyed (A,1), (A,2), (B,1) end at the third.
  for (int k = 0; k < iCount && k < m_Key.GetCount(); ++k) {
    const vioType* current = m_Key.GetValue(k);
    const vioType* first = m_Position.GetValue(k);
    if (!current || !first) continue;
    if (isOCI() && (current->IsNull() || first->IsNull())) continue;
    if (!current->Equals(*first)) {
      CloseSelect();
      return 100;
    }
  }
  return 0;
}

// True while the program has not changed the key of the fetched row, because m_RowKey took m_Key
// at the fetch.
bool KyDBCursor::IsAtPosition() const { return m_Key.EqualsFirst(m_Key.GetCount(), m_RowKey, false); }

// Whether a key value goes to the database as NULL on OCI: its indicator
// says so, or "Varchar Encoding" is "Null" and it is a text that is empty
// after its leading blanks.
bool KyDBCursor::isNullKey(const vioType* pValue) {
  // The profile is read on each call. Its name match ignores case, and its default "SQL" limits
  // NULL to the indicator. With "Null", a text such as "   " also counts as NULL.
  if (pValue->IsNull()) return true;
  if (pValue->GetType() != vioTypeCharacter && pValue->GetType() != vioTypeVarChar) return false;
  if (KyGetProfileString("ORACLE Settings", "Varchar Encoding", "SQL").CompareNoCase("Null") != 0) return false;
  const char* text = pValue->GetText();
  while (text && *text == ' ') ++text;
  return !text || !*text;
}

int KyDBCursor::DeleteByStatement(const KySQLStatement& statement, int iNumber) {
  // Only as many keys as the text has markers are used, and never more than the view has.
  const int keys = std::min(markerCount(statement.GetText()), m_Key.GetCount());
  // On OCI with "Disable ANSI Nulls", "k = NULL" would match no row: the
  // condition of each NULL key becomes "k IS NULL" and its value is not
  // bound (the later ones close up). The text then depends on which keys
  // are NULL, so a change of that pattern prepares the statement again.
  std::vector<bool> nullKeys(static_cast<size_t>(std::max(keys, 0)), false);
  if (isOCI() && KyGetProfileString("ORACLE Settings", "Disable ANSI Nulls", "False") == "True") {
    for (int k = 0; k < keys; ++k)
      if (const vioType* value = m_Key.GetValue(k)) nullKeys[static_cast<size_t>(k)] = isNullKey(value);
  }
  int rc = 0;
  // The statement is prepared again when the number, the handle or the pattern of NULL keys
  // changes. For example, if key 2 of 3 is NULL, marker 2 is rewritten and keys 1 and 3 bind as
  // parameters 1 and 2.
  if (iNumber != m_iLastDeleteNumber || !m_pDelete->IsAllocated() || nullKeys != m_LastDeleteNulls) {
    KySQLStatement text = statement;
    for (int k = 0; k < keys; ++k)
      if (nullKeys[static_cast<size_t>(k)]) text.RewriteNullKey(k + 1, vioOpEqual);
    m_pDelete->Close();
    // The number is cleared before preparing, so a failed prepare or bind is prepared again on the
    // next call.
    m_iLastDeleteNumber = -1;
    rc = prepareOn(m_pDelete.get(), text.GetText(), 0);
    if (!SQL_SUCCEEDED(rc)) return rc;
    int number = 1;
    for (int k = 0; k < keys; ++k) {
      if (nullKeys[static_cast<size_t>(k)]) continue;
      rc = m_Key.BindParameters(m_pDelete.get(), number++, 1, k);
      if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
    }
    m_iLastDeleteNumber = iNumber;
    m_LastDeleteNulls = nullKeys;
  }
  rc = m_pDelete->Execute();
  // End of data, and an execute that touched no row, both count as failure (-1). This is the way a
  // delete reports that the row was not there.
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  return m_pDelete->TouchedRows() ? rc : -1;
}

int KyDBCursor::Insert(const KySQLStatement& statement) {
  int rc = 0;
  // The prepared insert is reused while the text stays the same and the handle is still allocated.
  // A DropStatements in between prepares it again.
  if (!m_fInsertPrepared || !m_pInsert->IsAllocated() || m_LastFreeText != statement.GetText()) {
    rc = prepareOn(m_pInsert.get(), statement.GetText(), 0);
    if (!SQL_SUCCEEDED(rc)) return rc;
    rc = m_Select.BindParameters(m_pInsert.get(), 1, std::min(markerCount(statement.GetText()), m_Select.GetCount()),
                                 0);
    if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
    m_fInsertPrepared = true;
    m_LastFreeText = statement.GetText();
  }
  // The insert answers the execute's code without checking how many rows it touched.
  return executeWithLongData(m_pInsert.get());
}

int KyDBCursor::ExecuteText(const KySQLStatement& statement) {
  // Each call prepares again. The statement is closed and dropped only after a success.
  int rc = prepareOn(m_pText.get(), statement.GetText(), 0);
  if (!SQL_SUCCEEDED(rc)) return rc;
  rc = m_Select.BindParameters(m_pText.get(), 1, std::min(markerCount(statement.GetText()), m_Select.GetCount()), 0);
  if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
  rc = executeWithLongData(m_pText.get());
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  // A statement that matched no row is a failure (-1), like a delete that found nothing.
  if (!m_pText->TouchedRows()) return -1;
  m_pText->Close();
  m_pText->Drop();
  return 0;
}

int KyDBCursor::ExecSql(const char* pszText, bool fRepeat) {
  int rc = 0;
  // A repeat on an allocated handle only closes the previous result. Otherwise the handle is
  // dropped and allocated fresh, with the view's options.
  if (!fRepeat || !m_pText->IsAllocated()) {
    m_pText->Close();
    m_pText->Drop();
    rc = m_pText->Alloc();
    if (!SQL_SUCCEEDED(rc)) return rc;
    ApplyStatementOptions(m_pText.get(), 0);
  } else {
    m_pText->Close();
  }
  rc = m_pText->Prepare(pszText);
  if (SQL_SUCCEEDED(rc)) rc = m_pText->Execute();
  // Success with info is reported as plain success (0); every other code comes back unchanged.
  return rc == 1 ? 0 : rc;
}

bool KyDBCursor::IsReadOnlyCursor() {
  // Non-ODBC cursors, and a select not yet allocated, answer false without asking the driver.
  if (!isODBC() || !m_pSelect->IsAllocated()) return false;
  auto* statement = static_cast<KyODBCStmtHandle*>(m_pSelect.get());
  KyODBC* odbc = statement->GetODBC();
  // Because of these starting values, an attribute the driver does not report leaves the cursor
  // counted as read-only.
  SQLULEN concurrency = SQL_CONCUR_READ_ONLY, cursorType = SQL_CURSOR_FORWARD_ONLY;
  odbc->SQLGetStmtAttr(statement->GetHSTMT(), SQL_ATTR_CONCURRENCY, &concurrency, SQL_IS_UINTEGER, nullptr);
  odbc->SQLGetStmtAttr(statement->GetHSTMT(), SQL_ATTR_CURSOR_TYPE, &cursorType, SQL_IS_UINTEGER, nullptr);
  return cursorType == SQL_CURSOR_FORWARD_ONLY || concurrency == SQL_CONCUR_READ_ONLY;
}

// A SingleRow cursor gets a statement of its own for updates, besides the four the base makes.
KyDBCursorSimple::KyDBCursorSimple(KyDatabaseConnection* pConnection, KyViewDescription* pView, int iRows)
    : KyDBCursor(pConnection, pView, iRows, SingleRow),
      m_pUpdate(KyDBStmtHandle::Create(pConnection->GetConnHandle())) {}

// A maximum row count delivers exactly that many rows.
int KyDBCursorSimple::FetchRow() {
  // The values are cleared before the limit check, so a refused row also leaves them cleared. A
  // maximum reached answers 100 without touching the statement.
  m_Select.ClearForFetch();
  if (!admitRow()) return 100;
  const int rc = rowWithLongData(m_pSelect->Fetch());
  if (SQL_SUCCEEDED(rc)) {
    ++m_iDelivered;
    m_fRowCurrent = 1;
    m_Select.SetFirst();
    m_RowKey.CopyFrom(m_Key);
  } else {
    m_fRowCurrent = 0;
  }
  return rc;
}

// The texts are emptied so that the next Delete and Update compare against nothing and prepare
// again.
void KyDBCursorSimple::DropStatements() {
  if (m_pUpdate) m_pUpdate->Drop();
  m_strUpdateText.Empty();
  m_strDeleteText.Empty();
  KyDBCursor::DropStatements();
}

// Delete and update of the current row go by the key values as fetched, so
// that a key the program changed since does not pick another row.
int KyDBCursorSimple::Delete(const KySQLStatement& statement) {
  int rc = 0;
  if (!m_pDelete->IsAllocated() || m_strDeleteText != statement.GetText()) {
    rc = prepareOn(m_pDelete.get(), statement.GetText(), 0);
    if (!SQL_SUCCEEDED(rc)) return rc;
    // The parameters are bound to m_RowKey and not to m_Key, so the row deleted is the one
    // fetched. The shared delete statement's number is reset so that DeleteByStatement prepares
    // again after this.
    rc = m_RowKey.BindParameters(m_pDelete.get(), 1, m_RowKey.GetCount(), 0);
    if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
    m_strDeleteText = statement.GetText();
    m_iLastDeleteNumber = -1;
  }
  rc = m_pDelete->Execute();
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  return m_pDelete->TouchedRows() ? rc : -1;
}

int KyDBCursorSimple::Update(const KySQLStatement& statement, int) {
  int rc = 0;
  if (!m_pUpdate->IsAllocated() || m_strUpdateText != statement.GetText()) {
    rc = prepareOn(m_pUpdate.get(), statement.GetText(), 0);
    if (!SQL_SUCCEEDED(rc)) return rc;
    const int markers = markerCount(statement.GetText());
    // The markers beyond the row keys are the new column values, clamped at 0. For example, 5
    // markers with 2 keys bind values 1 to 3 as 1 to 3 and the row keys as 4 and 5.
    const int values = std::max(0, std::min(markers - m_RowKey.GetCount(), m_Select.GetCount()));
    rc = m_Select.BindParameters(m_pUpdate.get(), 1, values, 0);
    if (SQL_SUCCEEDED(rc) || rc == 0) rc = m_RowKey.BindParameters(m_pUpdate.get(), values + 1, m_RowKey.GetCount(), 0);
    if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
    m_strUpdateText = statement.GetText();
  }
  rc = executeWithLongData(m_pUpdate.get());
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  if (!m_pUpdate->TouchedRows()) return -1;
  // The row now has the key it was given.
  m_RowKey.CopyFrom(m_Key);
  return rc;
}

// An extended cursor always works one row at a time, whatever iRows is given. The Extended kind
// makes prepareSelect set the rowset size.
KyODBCCursorExt::KyODBCCursorExt(KyDatabaseConnection* pConnection, KyViewDescription* pView, int iRows)
    : KyDBCursor(pConnection, pView, 1, Extended) {
  (void)iRows;
}

// An error of the fetch is reported as such, not as the end of the data.
int KyODBCCursorExt::FetchRow() {
  m_Select.ClearForFetch();
  if (!admitRow()) return 100;
  SQLULEN fetched = 0;
  // One row is fetched through the row-status helper, and the number it reports becomes
  // m_fRowCurrent.
  const int rc = m_RowStatus.FetchNext(static_cast<KyODBCStmtHandle*>(m_pSelect.get()), 1, &fetched);
  if (SQL_SUCCEEDED(rc)) {
    ++m_iDelivered;
    m_fRowCurrent = static_cast<int>(fetched);
    m_Select.SetFirst();
    m_RowKey.CopyFrom(m_Key);
  } else {
    m_fRowCurrent = 0;
  }
  return rc;
}

int KyODBCCursorExt::Delete(const KySQLStatement&) {
  // The statement text is not used: row 1 of the select's rowset is deleted in place.
  return m_RowStatus.SetPos(static_cast<KyODBCStmtHandle*>(m_pSelect.get()), 1, SQL_DELETE, "SQLSetPos DELETE");
}

int KyODBCCursorExt::Update(const KySQLStatement&, int) {
  auto* statement = static_cast<KyODBCStmtHandle*>(m_pSelect.get());
  // The update is done in place on row 1 of the rowset. Key columns the program did not change are
  // left out of it.
  return updateLeavingUnchangedKeysOut(
      [&] { return m_RowStatus.SetPos(statement, 1, SQL_UPDATE, "SQLSetPos UPDATE"); });
}
