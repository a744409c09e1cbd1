// KyAccessorSkivvy: parameter details from the connection's library.
#include "KyAccessorSkivvy.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"

#include <memory>

// A null connection, or any kind but OCI, gets the ODBC form.
KyAccessorSkivvy* KyAccessorSkivvy::Create(const KyDatabaseConnection* pConnection) {
  if (pConnection && pConnection->GetKind() == KyDatabaseConnection::KindOCI) return new KyAccessorSkivvyOCI;
  return new KyAccessorSkivvyODBC;
}

int KyAccessorSkivvyODBC::DescribeParameters(KyDatabaseConnection* pConnection, const char* pszProcedure) {
  m_Directions.clear();
  // The old list is cleared first, so a refusal here leaves nothing described. Nothing is asked of
  // the driver without a connection handle and a procedure name, or on OCI.
  if (!pConnection || !pConnection->GetConnHandle() || !pszProcedure ||
      pConnection->GetKind() == KyDatabaseConnection::KindOCI)
    return 0;
  std::unique_ptr<KyDBStmtHandle> handle(KyDBStmtHandle::Create(pConnection->GetConnHandle()));
  auto* statement = dynamic_cast<KyODBCStmtHandle*>(handle.get());
  if (!statement || statement->Alloc() != SQL_SUCCESS) return 0;
  SQLSMALLINT type = 0;
  SQLLEN indicator = 0;
  // Column 5 of the SQLProcedureColumns result set is COLUMN_TYPE. It is bound as a short before
  // the catalog call, so each fetch fills type and indicator.
  int rc = statement->BindColumn(5, SQL_C_SHORT, &type, sizeof type, &indicator);
  if (SQL_SUCCEEDED(rc)) {
    KyString name(pszProcedure);
    rc = statement->Check(statement->GetODBC()->SQLProcedureColumns(
                              statement->GetHSTMT(), nullptr, 0, nullptr, 0,
                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(name.c_str())), SQL_NTS, nullptr, 0),
                          "SQLProcedureColumns");
  }
  while (SQL_SUCCEEDED(rc)) {
    rc = statement->Fetch();
    // A NULL COLUMN_TYPE is stored as 0, which callers read as an input parameter.
    if (SQL_SUCCEEDED(rc)) m_Directions.push_back(indicator == SQL_NULL_DATA ? 0 : type);
  }
  // The statement is dropped before the result is judged. Only an end with SQL_NO_DATA counts as
  // success; any other stop throws away the directions already gathered.
  statement->Drop();
  if (rc != SQL_NO_DATA) {
    m_Directions.clear();
    return 0;
  }
  return 1;
}

int KyAccessorSkivvyODBC::GetParameterDirection(int i) const {
  return i >= 0 && i < GetDescribedCount() ? m_Directions[static_cast<size_t>(i)] : 0;
}

void KyAccessorSkivvyOCI::SetParameterName(const char* pszName, int i) {
  if (i < 0) return;
  if (static_cast<size_t>(i) >= m_Names.size()) m_Names.resize(static_cast<size_t>(i) + 1);
  // A null name is stored as empty, and GetParameterName reports an empty name as null. New slots
  // made by the resize are empty too.
  m_Names[static_cast<size_t>(i)] = pszName ? pszName : "";
}

const char* KyAccessorSkivvyOCI::GetParameterName(int i) const {
  return i >= 0 && i < static_cast<int>(m_Names.size()) && !m_Names[static_cast<size_t>(i)].IsEmpty()
             ? m_Names[static_cast<size_t>(i)].c_str()
             : nullptr;
}
