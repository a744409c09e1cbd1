// KyODBCCursorFat: blocks of rows through SQLExtendedFetch.
#include "KyODBCCursorFat.h"

#include "KyDBHandles.h"
#include "KyODBCConnection.h"

KyODBCCursorFat::KyODBCCursorFat(KyDatabaseConnection* pConnection, KyViewDescription* pView, int iRows)
    : KyDBCursor(pConnection, pView, iRows, Rowset), m_RowStatus(iRows) {
  // The blocks are bound column by column.
  auto* handle = static_cast<KyODBCConnHandle*>(pConnection->GetConnHandle());
  if (handle && handle->GetHDBC())
    handle->Check(handle->GetODBC()->SQLSetConnectOption(handle->GetHDBC(), SQL_BIND_TYPE, SQL_BIND_BY_COLUMN),
                  "SQLSetConnectOption");
}

int KyODBCCursorFat::Select(const KySQLStatement& statement, int iOperation, int iCount) {
  // The block may have grown with a new description.
  m_RowStatus.Resize(m_iRows);
  m_nFetched = 0;
  m_iCurrentRow = 1;
  m_iDeliveredRow = 0;
  return KyDBCursor::Select(statement, iOperation, iCount);
}

int KyODBCCursorFat::fetchBlock() {
  const int rc = m_RowStatus.FetchNext(static_cast<KyODBCStmtHandle*>(m_pSelect.get()), 0, &m_nFetched);
  m_iCurrentRow = 1;
  m_Select.SetFirst();
  return rc;
}

// A driver that refreshes the wrong row has the row read back from its own
// copy instead: the cursor is put on the row and each column read with
// SQLGetData into the row's place in the block.
int KyODBCCursorFat::refreshRow(int iRow) {
  auto* statement = static_cast<KyODBCStmtHandle*>(m_pSelect.get());
  if (!static_cast<KyODBCConnection*>(m_pConnection)->ReadsBackRefreshedRows())
    return m_RowStatus.SetPos(statement, iRow, SQL_REFRESH, "SQLSetPos REFRESH");
  const int rc = m_RowStatus.SetPos(statement, iRow, SQL_POSITION, "SQLSetPos POSITION");
  return SQL_SUCCEEDED(rc) ? m_Select.ReadRow(statement, iRow - 1) : rc;
}

int KyODBCCursorFat::FetchRow() {
  if (!admitRow()) return 100;
  for (;;) {
    if (m_nFetched == 0 || m_iCurrentRow > static_cast<int>(m_nFetched)) {
      const int rc = fetchBlock();
      if (!SQL_SUCCEEDED(rc)) {
        m_fRowCurrent = 0;
        return rc;
      }
      if (m_nFetched == 0) return 100;
    }
    SQLUSMALLINT status = m_RowStatus.Get(m_iCurrentRow);
    if (status == SQL_ROW_UPDATED || status == SQL_ROW_ADDED) {
      const int rc = refreshRow(m_iCurrentRow);
      if (!SQL_SUCCEEDED(rc)) return rc;
      status = m_RowStatus.Get(m_iCurrentRow);
      if (status == SQL_ROW_UPDATED || status == SQL_ROW_ADDED) status = SQL_ROW_SUCCESS;  // refreshed as it is
    }
    if (status == SQL_ROW_DELETED) {
      ++m_iCurrentRow;
      continue;
    }
    if (status == SQL_ROW_NOROW) return 100;
    if (status == SQL_ROW_ERROR) {
      ++m_iCurrentRow;
      return -1;
    }
    m_Select.SetRow(m_iCurrentRow - 1);
    m_iDeliveredRow = m_iCurrentRow++;
    ++m_iDelivered;
    m_fRowCurrent = 1;
    m_RowKey.CopyFrom(m_Key);
    return 0;
  }
}

int KyODBCCursorFat::Delete(const KySQLStatement&) {
  if (m_iDeliveredRow == 0) return -1;
  return m_RowStatus.SetPos(static_cast<KyODBCStmtHandle*>(m_pSelect.get()), m_iDeliveredRow, SQL_DELETE,
                            "SQLSetPos DELETE");
}

// The program's values go into the block row SQLSetPos sends.
int KyODBCCursorFat::Update(const KySQLStatement&, int) {
  if (m_iDeliveredRow == 0) return -1;
  auto* statement = static_cast<KyODBCStmtHandle*>(m_pSelect.get());
  const int rc = updateLeavingUnchangedKeysOut([&] {
    m_Select.StoreRows();
    return m_RowStatus.SetPos(statement, m_iDeliveredRow, SQL_UPDATE, "SQLSetPos UPDATE");
  });
  m_Select.StoreRows();  // the key columns' own indicators again
  return rc;
}
