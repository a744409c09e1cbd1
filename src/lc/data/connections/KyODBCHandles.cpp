// ODBC connection and statement handles.
#include "KyDBHandles.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A null text becomes the empty string. The const is cast away only because the ODBC calls take a
// non-const SQLCHAR pointer.
SQLCHAR* sqlText(const char* pszText) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(pszText ? pszText : ""));
}

// Copies at most 32 characters into a 33-byte field and terminates it.
void copy32(char* pTarget, const std::string& value) {
  const size_t n = std::min<size_t>(value.size(), 32);
  std::memcpy(pTarget, value.data(), n);
  pTarget[n] = '\0';
}

}  // namespace

KyDBConnHandle::~KyDBConnHandle() = default;

KyODBCConnHandle::KyODBCConnHandle(KyODBC* pBinding, SQLHENV hEnvironment)
    : m_pBinding(pBinding), m_hEnvironment(hEnvironment), m_Error(pBinding) {
  m_Error.SetHandles(m_hEnvironment, nullptr);
}

KyODBCConnHandle::~KyODBCConnHandle() { Disconnect(); }

// The collector's handles are refreshed before each check, so diagnostics are read from the
// current environment and connection.
int KyODBCConnHandle::Check(int iCode, const char* pszCallName) {
  m_Error.SetHandles(m_hEnvironment, m_hConnection);
  return m_Error.Check(iCode, pszCallName, nullptr);
}

// Any existing connection is freed first. An environment is created only if none was handed in.
// With ODBC 3 that creation accepts success with info; with the older call it must be plain
// success.
int KyODBCConnHandle::Alloc() {
  if (m_hConnection) Disconnect();
  if (!m_hEnvironment) {
    if (m_pBinding->IsODBC3()) {
      const int rc = Check(m_pBinding->SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &m_hEnvironment),
                           "SQLAllocHandle SQL_HANDLE_ENV");
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return -1;
      // ODBC 2 behaviour: the SQLSTATEs come in their ODBC 2 form ("S1C00").
      Check(m_pBinding->SQLSetEnvAttr(m_hEnvironment, SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), SQL_IS_INTEGER),
            "SQLSetEnvAttr");
    } else if (Check(m_pBinding->SQLAllocEnv(&m_hEnvironment), "SQLAllocEnv") != SQL_SUCCESS) {
      return -1;
    }
  }
  const int rc = m_pBinding->IsODBC3()
                     ? Check(m_pBinding->SQLAllocHandle(SQL_HANDLE_DBC, m_hEnvironment, &m_hConnection),
                             "SQLAllocHandle SQL_HANDLE_DBC")
                     : Check(m_pBinding->SQLAllocConnect(m_hEnvironment, &m_hConnection), "SQLAllocConnect");
  // The connection handle must be allocated with plain SQL_SUCCESS. Anything else clears it and
  // returns -1, and the environment is kept.
  if (rc != SQL_SUCCESS) {
    m_hConnection = nullptr;
    return -1;
  }
  m_Error.SetHandles(m_hEnvironment, m_hConnection);
  return 0;
}

// Already connected returns 0 without calling the driver. Otherwise the result is whatever Check
// returns for the SQLConnect code.
int KyODBCConnHandle::Connect(const char* pszDataSource, const char* pszUser, const char* pszPassword) {
  if (m_fConnected) return 0;
  const SQLRETURN rc = m_pBinding->SQLConnect(m_hConnection, sqlText(pszDataSource), SQL_NTS, sqlText(pszUser),
                                              SQL_NTS, sqlText(pszPassword), SQL_NTS);
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) m_fConnected = TRUE;
  return Check(rc, "SQLConnect");
}

int KyODBCConnHandle::DriverConnect(HWND hWnd, const char* pszConnectString) {
  SQLCHAR completed[257] = {};
  SQLSMALLINT length = 0;
  const char* text = pszConnectString ? pszConnectString : "";
  // SQL_DRIVER_COMPLETE lets the driver prompt only for what the string lacks. The completed
  // string is kept up to 256 characters.
  const SQLRETURN rc =
      m_pBinding->SQLDriverConnect(m_hConnection, hWnd, sqlText(text), static_cast<SQLSMALLINT>(std::strlen(text)),
                                   completed, 256, &length, SQL_DRIVER_COMPLETE);
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) m_fConnected = TRUE;
  // Parsed names are cleared on every call and filled only when no connect string was given. The
  // result is checked under the name "SQLConnect".
  m_szDataSource[0] = m_szUserId[0] = '\0';
  if (!*text) parseConnectString(reinterpret_cast<const char*>(completed));
  return Check(rc, "SQLConnect");
}

// "key=value;..." of a completed connect string: FILEDSN (its file name
// after the last '\') before DSN, and UID.
void KyODBCConnHandle::parseConnectString(const char* pszCompleted) {
  // The whole string is first scanned for "FILEDSN=", so that a file name wins over DSN. For
  // example, "FILEDSN=C:\d\a.dsn;UID=u" gives data source "a.dsn" and user "u". Keys must match
  // case exactly.
  const std::string text = pszCompleted;
  const bool fileDSN = text.find("FILEDSN=") != std::string::npos;
  size_t start = 0;
  // For "DSN=x;UID=u" (11 characters), the first pass ends at 5 and the second at 11. Start then
  // becomes 12, which ends the loop, and a trailing ';' yields one empty part that is skipped.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string part = text.substr(start, end - start);
    const size_t equals = part.find('=');
    if (equals != std::string::npos) {
      const std::string key = part.substr(0, equals);
      std::string value = part.substr(equals + 1);
      if (fileDSN && key == "FILEDSN") {
        const size_t slash = value.rfind('\\');
        if (slash != std::string::npos) value = value.substr(slash + 1);
        copy32(m_szDataSource, value);
      } else if (!fileDSN && key == "DSN") {
        copy32(m_szDataSource, value);
      } else if (key == "UID") {
        copy32(m_szUserId, value);
      }
    }
    start = end + 1;
  }
}

// Without a handle, only the flag is cleared. The result of SQLDisconnect is only logged; the free
// call's result is returned.
int KyODBCConnHandle::Disconnect() {
  if (!m_hConnection) {
    m_fConnected = FALSE;
    return 0;
  }
  Check(m_pBinding->SQLDisconnect(m_hConnection), "SQLDisconnect");
  const int rc = m_pBinding->IsODBC3()
                     ? Check(m_pBinding->SQLFreeHandle(SQL_HANDLE_DBC, m_hConnection), "SQLFreeHandle SQL_HANDLE_DBC")
                     : Check(m_pBinding->SQLFreeConnect(m_hConnection), "SQLFreeConnect");
  m_hConnection = nullptr;
  m_fConnected = FALSE;
  m_Error.SetHandles(m_hEnvironment, nullptr);
  return rc;
}

int KyODBCConnHandle::Commit() {
  return Check(m_pBinding->SQLTransact(m_hEnvironment, m_hConnection, SQL_COMMIT), "SQLTransact");
}

int KyODBCConnHandle::Rollback() {
  return Check(m_pBinding->SQLTransact(m_hEnvironment, m_hConnection, SQL_ROLLBACK), "SQLTransact");
}

int KyODBCConnHandle::GetInfo(SQLUSMALLINT nInfo, SQLPOINTER pBuffer, SQLSMALLINT nSize, SQLSMALLINT* pnLength) {
  return Check(m_pBinding->SQLGetInfo(m_hConnection, nInfo, pBuffer, nSize, pnLength), "SQLGetInfo");
}

// The ODBC 3 row-array size is used only when above 1. Otherwise the older rowset size is asked,
// and 1 is the fallback when it fails or is 0.
int KyODBCConnHandle::GetRowArraySize(SQLHSTMT hStmt) {
  SQLULEN size = 0;
  if (m_pBinding->IsODBC3()) {
    const int rc = m_Error.Check(m_pBinding->SQLGetStmtAttr(hStmt, SQL_ATTR_ROW_ARRAY_SIZE, &size, SQL_IS_UINTEGER,
                                                            nullptr),
                                 "SQLGetStmtAttr SQL_ATTR_ROW_ARRAY_SIZE", hStmt);
    if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && size > 1) return static_cast<int>(size);
  }
  size = 0;
  const int rc =
      m_Error.Check(m_pBinding->SQLGetStmtOption(hStmt, SQL_ROWSET_SIZE, &size), "SQLGetStmtOption SQL_ROWSET_SIZE",
                    hStmt);
  if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && size >= 1) return static_cast<int>(size);
  return 1;
}

// The statement kind follows the connection's binding. The caller owns the new object; an unknown
// or missing binding gives null.
KyDBStmtHandle* KyDBStmtHandle::Create(KyDBConnHandle* pConnection) {
  if (!pConnection) return nullptr;
  KyDBCLI* binding = pConnection->GetBinding();
  if (binding && binding->IsODBC()) return new KyODBCStmtHandle(static_cast<KyODBCConnHandle*>(pConnection));
  if (binding && binding->IsOCI()) return new KyOCIStmtHandle(static_cast<KyOCIConnHandle*>(pConnection));
  return nullptr;
}

KyDBStmtHandle::~KyDBStmtHandle() = default;

bool KyDBStmtHandle::TouchedRows() { return m_pError->RowsTouched() != FALSE; }

// A failed row count counts as touched, and an unknown count of -1 counts as touched too; only an
// exact 0 reports false.
bool KyODBCStmtHandle::TouchedRows() {
  if (!m_pError->RowsTouched()) return false;
  SQLLEN rows = -1;
  return !SQL_SUCCEEDED(m_pBinding->SQLRowCount(m_hStmt, &rows)) || rows != 0;
}

// No binding by name exists at this level: every call returns -1.
int KyDBStmtHandle::BindParamByName(const char*, void*, int, int, void*, void*) { return -1; }

KyODBCStmtHandle::KyODBCStmtHandle(KyODBCConnHandle* pConnection)
    : KyDBStmtHandle(pConnection), m_pBinding(pConnection->GetODBC()) {}

KyODBCStmtHandle::~KyODBCStmtHandle() {
  if (m_hStmt) m_pBinding->SQLFreeStmt(m_hStmt, SQL_DROP);
}

int KyODBCStmtHandle::Check(int iCode, const char* pszCallName) {
  auto* connection = static_cast<KyODBCConnHandle*>(m_pConnection);
  auto* error = static_cast<KyODBCError*>(m_pError);
  error->SetHandles(connection->GetEnvironment(), connection->GetHDBC());
  return error->Check(iCode, pszCallName, m_hStmt);
}

// Any previous statement handle is dropped before a new one is allocated on the connection's
// handle.
int KyODBCStmtHandle::Alloc() {
  if (m_hStmt) {
    m_pBinding->SQLFreeStmt(m_hStmt, SQL_DROP);
    m_hStmt = nullptr;
  }
  SQLHDBC hdbc = static_cast<KyODBCConnHandle*>(m_pConnection)->GetHDBC();
  if (m_pBinding->IsODBC3())
    return Check(m_pBinding->SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &m_hStmt), "SQLAllocHandle SQL_HANDLE_STMT");
  return Check(m_pBinding->SQLAllocStmt(hdbc, &m_hStmt), "SQLAllocStmt");
}

int KyODBCStmtHandle::SetRowsetSize(int iRows) {
  return Check(m_pBinding->SQLSetStmtOption(m_hStmt, SQL_ROWSET_SIZE, static_cast<SQLULEN>(iRows)),
               "SQLSetStmtOption SQL_ROWSET_SIZE");
}

int KyODBCStmtHandle::Prepare(const char* pszText) {
  return Check(m_pBinding->SQLPrepare(m_hStmt, sqlText(pszText), SQL_NTS), "SQLPrepare");
}

int KyODBCStmtHandle::Execute() {
  const int rc = Check(m_pBinding->SQLExecute(m_hStmt), "SQLExecute");
  // A parameter waits for its pieces: SQLParamData names it.
  m_iPendingRequest = rc == SQL_NEED_DATA ? kAskDriver : rc;
  return rc;
}

int KyODBCStmtHandle::ExecDirect(const char* pszText) {
  const int rc = Check(m_pBinding->SQLExecDirect(m_hStmt, sqlText(pszText), SQL_NTS), "SQLExecDirect");
  m_iPendingRequest = rc == SQL_NEED_DATA ? kAskDriver : rc;
  return rc;
}

// A close that succeeds leaves the collector as it was: the close that
// follows a failed execute must not wipe that failure's diagnostics.
int KyODBCStmtHandle::Close() {
  if (!m_hStmt) return 0;
  const SQLRETURN rc = m_pBinding->SQLFreeStmt(m_hStmt, SQL_CLOSE);
  return rc == SQL_SUCCESS ? rc : Check(rc, "SQLFreeStmt SQL_CLOSE");
}

int KyODBCStmtHandle::Drop() {
  if (!m_hStmt) return 0;
  // The handle is cleared even when the drop fails, so it is never freed twice.
  const int rc = Check(m_pBinding->SQLFreeStmt(m_hStmt, SQL_DROP), "SQLFreeStmt SQL_DROP");
  m_hStmt = nullptr;
  return rc;
}

int KyODBCStmtHandle::BindParam(int iNumber, int iDirection, int iCType, int iSQLType, SQLULEN nColumnSize,
                                int iScale, void* pBuffer, SQLLEN nBufferSize, void* pIndicator,
                                SQLLEN* pBinaryLength) {
  // For binary data the separate length pointer is passed as the length/indicator; every other
  // type uses pIndicator.
  SQLLEN* length = iCType == SQL_C_BINARY ? pBinaryLength : static_cast<SQLLEN*>(pIndicator);
  return Check(m_pBinding->SQLBindParameter(m_hStmt, static_cast<SQLUSMALLINT>(iNumber),
                                            static_cast<SQLSMALLINT>(iDirection), static_cast<SQLSMALLINT>(iCType),
                                            static_cast<SQLSMALLINT>(iSQLType), nColumnSize,
                                            static_cast<SQLSMALLINT>(iScale), pBuffer, nBufferSize, length),
               "BindParam");
}

int KyODBCStmtHandle::BindColumn(int iColumn, int iCType, void* pBuffer, SQLLEN nBufferSize, void* pIndicator) {
  return Check(m_pBinding->SQLBindCol(m_hStmt, static_cast<SQLUSMALLINT>(iColumn), static_cast<SQLSMALLINT>(iCType),
                                      pBuffer, nBufferSize, static_cast<SQLLEN*>(pIndicator)),
               "BindColumn");
}

int KyODBCStmtHandle::Fetch() { return Check(m_pBinding->SQLFetch(m_hStmt), "SQLFetch"); }

// Every failure of SQLGetData reaches the collector (a truncation, code 1,
// too), so a failed column read is logged like any other call.
int KyODBCStmtHandle::GetData(int iColumn, int iCType, void* pBuffer, SQLLEN nSize, SQLLEN* pnLength) {
  SQLLEN indicator = 0;
  m_fLastDataNull = false;
  const SQLRETURN rc = m_pBinding->SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(iColumn),
                                              static_cast<SQLSMALLINT>(iCType), pBuffer, nSize, &indicator);
  if (rc != SQL_SUCCESS && rc != SQL_NO_DATA) Check(rc, "SQLGetData");
  // The null flag is set only on success, so a failed read leaves it false.
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) m_fLastDataNull = indicator == SQL_NULL_DATA;
  // The length is clamped to the buffer. For nSize 100, an indicator of 250 or SQL_NO_TOTAL gives
  // 100, and NULL gives 0.
  if (pnLength) {
    if (indicator == SQL_NULL_DATA)
      *pnLength = 0;
    else if (indicator == SQL_NO_TOTAL || indicator > nSize)
      *pnLength = nSize;
    else
      *pnLength = indicator;
  }
  return rc;
}

int KyODBCStmtHandle::ParamData() {
  SQLPOINTER token = nullptr;
  const int rc = Check(m_pBinding->SQLParamData(m_hStmt, &token), "SQLParamData");
  m_iPendingRequest = rc;
  // The driver's token is kept only while it asks for more data; any other result clears it.
  m_pPendingToken = rc == SQL_NEED_DATA ? token : nullptr;
  return rc;
}

// Expected order: Execute or ExecDirect, then NextDataRequest to get a parameter's token, then
// PutData for its pieces, and NextDataRequest again until it stops returning SQL_NEED_DATA.
int KyODBCStmtHandle::NextDataRequest(void** ppToken) {
  if (m_iPendingRequest == kAskDriver) ParamData();
  *ppToken = m_iPendingRequest == SQL_NEED_DATA ? m_pPendingToken : nullptr;
  return m_iPendingRequest;
}

int KyODBCStmtHandle::BindLongParam(int iNumber, void* pToken, SQLLEN* pnAtExecution, void*, const char*) {
  // pToken goes in as the parameter's buffer, so SQLParamData later returns it to name this
  // parameter. The length is read at execution from pnAtExecution.
  return Check(m_pBinding->SQLBindParameter(m_hStmt, static_cast<SQLUSMALLINT>(iNumber), SQL_PARAM_INPUT, SQL_C_BINARY,
                                            SQL_LONGVARBINARY, 0, 0, pToken, 0, pnAtExecution),
               "BindParam");
}

// Each call leaves kAskDriver pending. With fMore, the put's result returns at once. A last piece,
// or an empty length sent as SQL_NULL_DATA, calls SQLParamData straight away to move to the next
// parameter or finish.
int KyODBCStmtHandle::PutData(void* pBuffer, SQLLEN nLength, BOOL fMore) {
  m_iPendingRequest = kAskDriver;
  if (nLength > 0) {
    const int rc = Check(m_pBinding->SQLPutData(m_hStmt, pBuffer, nLength), "SQLPutData");
    if (fMore) return rc;
  } else {
    Check(m_pBinding->SQLPutData(m_hStmt, pBuffer, SQL_NULL_DATA), "SQLPutData");
  }
  return ParamData();
}
