// KyRowStatus: the status of each row of the rowset an ODBC cursor last
// fetched with SQLExtendedFetch (SQL_ROW_SUCCESS, SQL_ROW_DELETED ...), and
// the positioned operations (SQLSetPos) on those rows.
//
// The statuses are the driver's and the cursor's own: an ODBC 3 driver
// records what SQLSetPos did to a row only in the statement's row status
// attribute, so the array is that attribute too; and a row the cursor
// deleted is marked deleted here whatever the driver reports, because not
// every driver says so (SQLite's answers a second delete of the same row
// with plain success).
#pragma once

#include <windows.h>

#include <sqlext.h>

#include <vector>

class KyODBCStmtHandle;

class KyRowStatus {
 public:
  explicit KyRowStatus(int iRows) : m_Status(static_cast<size_t>(iRows > 0 ? iRows : 1), SQL_ROW_NOROW) {}

  // Room for a rowset of iRows rows.
  void Resize(int iRows);
  // SQLExtendedFetch of the next rowset; *pFetched gets the number of rows
  // that came (never more than the array holds). The driver's code.
  int FetchNext(KyODBCStmtHandle* pStatement, SQLULEN nRows, SQLULEN* pFetched);
  // SQLSetPos(iRow, nOperation) on row iRow (1-based) of the rowset; the
  // driver's code. A delete or update that touches no row (SQLSTATE 01S03)
  // answers -1. One of a row deleted through this cursor is not sent: it is
  // recorded under the call name as a driver records a touch of no row
  // (success with information, 01S03) and answers -1. A delete that touched
  // its row marks it deleted.
  int SetPos(KyODBCStmtHandle* pStatement, int iRow, SQLUSMALLINT nOperation, const char* pszCallName);
  // The status of row iRow (1-based).
  SQLUSMALLINT Get(int iRow) const { return m_Status[static_cast<size_t>(iRow - 1)]; }

 private:
  std::vector<SQLUSMALLINT> m_Status;
};
