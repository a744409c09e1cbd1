// KyOracleCursor: positioned delete and update by row id.
#include "KyOracleCursor.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"

#include <algorithm>

KyOracleCursor::KyOracleCursor(KyDatabaseConnection* pConnection, KyViewDescription* pView, int iRows)
    : KyDBCursorSimple(pConnection, pView, iRows) {}

KyOracleCursor::~KyOracleCursor() { freeRowId(); }

// The descriptor is allocated once and then reused for every row. It returns null when the
// connection has no handle or environment, or when allocation fails; m_pRowId stays null then, so
// the next call tries again.
OCIRowid* KyOracleCursor::rowIdDescriptor() {
  if (m_pRowId) return m_pRowId;
  auto* handle = static_cast<KyOCIConnHandle*>(m_pConnection->GetConnHandle());
  if (!handle || !handle->GetEnvironment()) return nullptr;
  void* descriptor = nullptr;
  const int rc = handle->Check(
      handle->GetOCI()->OCIDescriptorAlloc(handle->GetEnvironment(), &descriptor, OCI_DTYPE_ROWID, 0, nullptr),
      "OCIDescriptorAlloc");
  if (SQL_SUCCEEDED(rc)) m_pRowId = static_cast<OCIRowid*>(descriptor);
  return m_pRowId;
}

void KyOracleCursor::freeRowId() {
  if (!m_pRowId) return;
  auto* handle = static_cast<KyOCIConnHandle*>(m_pConnection->GetConnHandle());
  if (handle) handle->GetOCI()->OCIDescriptorFree(m_pRowId, OCI_DTYPE_ROWID);
  m_pRowId = nullptr;
  // Clearing the flag along with the descriptor makes bindRowId refuse to bind until a later
  // readRowId fills a new descriptor.
  m_fRowIdRead = false;
}

void KyOracleCursor::DropStatements() {
  freeRowId();
  KyDBCursorSimple::DropStatements();
}

int KyOracleCursor::readRowId() {
  // The flag is cleared before anything can fail. A missing descriptor or a failed OCIAttrGet then
  // leaves it false, and bindRowId refuses instead of binding the previous row's id.
  m_fRowIdRead = false;
  OCIRowid* rowid = rowIdDescriptor();
  if (!rowid) return -1;
  auto* statement = static_cast<KyOCIStmtHandle*>(m_pSelect.get());
  const int rc = statement->Check(statement->GetOCI()->OCIAttrGet(statement->GetStatement(), OCI_HTYPE_STMT, rowid,
                                                                  nullptr, OCI_ATTR_ROWID, statement->GetErrorHandle()),
                                  "OCIAttrGet");
  m_fRowIdRead = SQL_SUCCEEDED(rc);
  return rc;
}

int KyOracleCursor::Select(const KySQLStatement& statement, int iOperation, int iCount) {
  const int rc = KyDBCursorSimple::Select(statement, iOperation, iCount);
  // A failed row-id read does not change the code returned here; it only makes a later Delete or
  // Update of this row fail in bindRowId.
  if (SQL_SUCCEEDED(rc)) readRowId();
  return rc;
}

int KyOracleCursor::FetchRow() {
  const int rc = KyDBCursorSimple::FetchRow();
  if (SQL_SUCCEEDED(rc)) readRowId();
  return rc;
}

int KyOracleCursor::bindRowId(KyDBStmtHandle* pStatement) {
  // A row whose id could not be read has no position to act on.
  if (!m_fRowIdRead) {
    pStatement->GetError()->Report(-1, "OCIBindByName", "The current row has no row id.");
    return -1;
  }
  // The descriptor is bound to the ":m_rowid" marker that AddRowIdCondition writes into the text.
  return pStatement->BindParamByName(":m_rowid", m_pRowId, 4, SQLT_RDD, nullptr, nullptr);
}

int KyOracleCursor::Delete(const KySQLStatement& statement) {
  KySQLStatement byRowId = statement;
  byRowId.AddRowIdCondition();
  // The row-id text is prepared again on every call, because the caller's statement can differ
  // between calls.
  int rc = prepareOn(m_pDelete.get(), byRowId.GetText(), 0);
  if (!SQL_SUCCEEDED(rc)) return rc;
  m_iLastDeleteNumber = -1;
  rc = bindRowId(m_pDelete.get());
  if (!SQL_SUCCEEDED(rc)) return rc;
  rc = m_pDelete->Execute();
  // No data (100) is turned into -1, the same answer as a delete that touched no row.
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  return m_pDelete->TouchedRows() ? rc : -1;
}

int KyOracleCursor::Update(const KySQLStatement& statement, int) {
  KySQLStatement byRowId = statement;
  byRowId.AddRowIdCondition();
  int rc = prepareOn(m_pUpdate.get(), byRowId.GetText(), 0);
  if (!SQL_SUCCEEDED(rc)) return rc;
  m_strUpdateText.Empty();
  // The count is the smaller of the markers in the text and the select's values. For example, 3
  // markers and 5 select values bind values 1 to 3 from parameter 1.
  const int values = std::min(markerCount(byRowId.GetText()), m_Select.GetCount());
  rc = m_Select.BindParameters(m_pUpdate.get(), 1, values, 0);
  if (!SQL_SUCCEEDED(rc) && rc != 0) return rc;
  rc = bindRowId(m_pUpdate.get());
  if (!SQL_SUCCEEDED(rc)) return rc;
  rc = executeWithLongData(m_pUpdate.get());
  if (!SQL_SUCCEEDED(rc)) return rc == 100 ? -1 : rc;
  if (!m_pUpdate->TouchedRows()) return -1;
  // The current row's key is taken from m_Key only after the update touched a row.
  m_RowKey.CopyFrom(m_Key);
  return rc;
}
