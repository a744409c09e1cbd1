// KyRowStatus: row statuses of an ODBC rowset and SQLSetPos on its rows.
#include "KyRowStatus.h"

#include "KyDBHandles.h"

// The array only grows; a smaller count keeps it as it is. New slots start as SQL_ROW_NOROW.
void KyRowStatus::Resize(int iRows) {
  if (iRows > static_cast<int>(m_Status.size())) m_Status.resize(static_cast<size_t>(iRows), SQL_ROW_NOROW);
}

int KyRowStatus::FetchNext(KyODBCStmtHandle* pStatement, SQLULEN nRows, SQLULEN* pFetched) {
  KyODBC* odbc = pStatement->GetODBC();
  // The attribute is set before each fetch: the array may have moved.
  if (odbc->IsODBC3()) odbc->SQLSetStmtAttr(pStatement->GetHSTMT(), SQL_ATTR_ROW_STATUS_PTR, m_Status.data(), 0);
  *pFetched = 0;
  // *pFetched was zeroed first, so a fetch that fails or has no data reports 0 rows.
  const int rc = pStatement->Check(
      odbc->SQLExtendedFetch(pStatement->GetHSTMT(), SQL_FETCH_NEXT, static_cast<SQLLEN>(nRows), pFetched,
                             m_Status.data()),
      "SQLExtendedFetch");
  // The clamp keeps Get and SetPos inside the array when the driver reports more rows than it
  // holds.
  if (*pFetched > m_Status.size()) *pFetched = m_Status.size();
  return rc;
}

int KyRowStatus::SetPos(KyODBCStmtHandle* pStatement, int iRow, SQLUSMALLINT nOperation, const char* pszCallName) {
  // The row must lie from 1 to the array size; 0, meaning no row delivered yet, is refused without
  // calling the driver.
  if (iRow < 1 || iRow > static_cast<int>(m_Status.size())) {
    pStatement->GetError()->Report(SQL_ERROR, pszCallName, "The cursor is not on a row.");
    return SQL_ERROR;
  }
  SQLUSMALLINT& status = m_Status[static_cast<size_t>(iRow - 1)];
  const bool changesRow = nOperation == SQL_DELETE || nOperation == SQL_UPDATE;
  if (changesRow && status == SQL_ROW_DELETED) {
    pStatement->GetError()->Report(SQL_SUCCESS_WITH_INFO, pszCallName, "The row has been deleted.", "01S03");
    return -1;
  }
  const int rc = pStatement->Check(pStatement->GetODBC()->SQLSetPos(pStatement->GetHSTMT(),
                                                                    static_cast<SQLSETPOSIROW>(iRow), nOperation,
                                                                    SQL_LOCK_NO_CHANGE),
                                   pszCallName);
  if (!changesRow || !SQL_SUCCEEDED(rc)) return rc;
  // Only a successful delete or update gets here; a warning that no row was touched answers -1.
  if (!pStatement->GetError()->RowsTouched()) return -1;  // SQLSTATE 01S03
  // Only a delete changes the stored status; an update leaves it as the driver set it.
  if (nOperation == SQL_DELETE) status = SQL_ROW_DELETED;
  return rc;
}
