// Error collectors: gathering diagnostics and the log line.
#include "KyDBError.h"

#include "KyDBCLI.h"
#include "KyFncMessage.h"
#include "KyMessage.h"

#include <mscrt.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kMsgLogLine = 57480;  // call, code, date, time, SQLSTATE, message

// SQL Server reports an unbalanced transaction count after a stored
// procedure's EXECUTE as an error; it is none.
constexpr const char* kUnbalancedTransactionCount =
    "[Microsoft][ODBC SQL Server Driver][SQL Server]Transaction count after EXECUTE indicates a mismatching number of "
    "BEGIN and COMMIT statements.";

// Copies at most size - 1 characters and always terminates the target; a null text copies as
// empty.
void copyBounded(char* pTarget, size_t size, const char* pszText) {
  const size_t n = strnlen(pszText ? pszText : "", size - 1);
  std::memcpy(pTarget, pszText ? pszText : "", n);
  pTarget[n] = '\0';
}

}  // namespace

KyDBError::~KyDBError() = default;

// Only record 0's text is emptied; stale text elsewhere stays hidden because the message getters
// answer empty while m_iCount is 0.
void KyDBError::Reset() {
  m_iCount = 0;
  m_iCurrent = 0;
  m_iLastCode = 0;
  for (KyDiagRecord& record : m_Records) record.nMessageLength = 0;
  m_Records[0].szMessage[0] = '\0';
}

BOOL KyDBError::IsBenign() const { return m_iLastCode == SQL_NEED_DATA; }

// The base gathers no record, so the count stays 0 and GetErrorMsg answers an empty text.
int KyDBError::Check(int iCode, const char*, SQLHSTMT) {
  Reset();
  m_iLastCode = iCode;
  return iCode;
}

// Record 0 is filled directly, its length taken after the bounded copy, so at most 512. With the
// switch on, every code but 1 is logged, 0 included.
void KyDBError::Report(int iCode, const char* pszCallName, const char* pszMessage, const char* pszSQLState) {
  Reset();
  m_iLastCode = iCode;
  KyDiagRecord& record = m_Records[0];
  copyBounded(record.szSQLState, sizeof record.szSQLState, pszSQLState ? pszSQLState : "");
  record.lNativeError = 0;
  copyBounded(record.szMessage, sizeof record.szMessage, pszMessage);
  record.nMessageLength = static_cast<SHORT>(std::strlen(record.szMessage));
  m_iCount = 1;
  if (m_fLog && iCode != SQL_SUCCESS_WITH_INFO) writeLogLine(pszCallName);
}

// The formatted line is cut to 1024 characters before it is logged.
void KyDBError::writeLogLine(const char* pszCallName) {
  char date[16] = {};
  char time[16] = {};
  _strdate(date);
  _strtime(time);
  const char* state = GetSQLState();
  KyString line = KyFormatMessageId(kMsgLogLine, {pszCallName, m_iLastCode, date, time, state ? state : "",
                                                  m_iCount ? m_Records[m_iCurrent].szMessage : ""});
  if (line.GetLength() > 1024) line = line.Left(1024);
  KyMessage::Log("%s", line.c_str());
}

void KyODBCError::Reset() {
  KyDBError::Reset();
  // GetSQLState is not guarded by the count, so clearing record 0 keeps it from answering a stale
  // state after a call that gathered nothing.
  m_Records[0].szSQLState[0] = '\0';
}

BOOL KyODBCError::IsBenign() const {
  if (m_iLastCode == SQL_NEED_DATA) return TRUE;
  // SQLSTATE 01004, ODBC's string-data-truncated warning, is tested on the last gathered record.
  return m_iLastCode == SQL_SUCCESS_WITH_INFO && m_iCount &&
         std::strcmp(m_Records[m_iCount - 1].szSQLState, "01004") == 0;
}

BOOL KyODBCError::RowsTouched() const {
  // SQLSTATE 01S03 (no rows updated or deleted) is tested only on the first record.
  return !(m_iLastCode == SQL_SUCCESS_WITH_INFO && m_iCount && std::strcmp(m_Records[0].szSQLState, "01S03") == 0);
}

int KyODBCError::Check(int iCode, const char* pszCallName, SQLHSTMT hStmt) {
  Reset();
  m_iLastCode = iCode;
  if (iCode == SQL_SUCCESS || iCode == SQL_NEED_DATA || iCode == SQL_NO_DATA) return iCode;
  // An invalid handle cannot be asked for records, so a fixed text stands as record 0, with the
  // SQLSTATE Reset left empty.
  if (iCode == SQL_INVALID_HANDLE) {
    copyBounded(m_Records[0].szMessage, sizeof m_Records[0].szMessage, "INVALID STATEMENT HANDLE");
    m_Records[0].nMessageLength = static_cast<SHORT>(std::strlen(m_Records[0].szMessage));
    m_iCount = 1;
  } else {
    const int limit = m_fFirstRecordOnly ? 1 : kMaxRecords;
    while (m_iCount < limit) {
      KyDiagRecord& record = m_Records[m_iCount];
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      // Each SQLError answers the next pending record; the loop stops on any other answer
      // (SQL_NO_DATA when none remain) or at the limit.
      const SQLRETURN rc = m_pBinding->SQLError(m_hEnvironment, m_hConnection, hStmt,
                                                reinterpret_cast<SQLCHAR*>(record.szSQLState), &native,
                                                reinterpret_cast<SQLCHAR*>(record.szMessage),
                                                static_cast<SQLSMALLINT>(sizeof record.szMessage), &length);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
      record.szSQLState[5] = '\0';
      record.lNativeError = native;
      // The driver reports the full message length even when the text was truncated, so the length
      // is measured in the buffer: at most 512.
      record.nMessageLength = static_cast<SHORT>(strnlen(record.szMessage, sizeof record.szMessage - 1));
      ++m_iCount;
    }
  }
  if (iCode == SQL_SUCCESS_WITH_INFO || !m_fLog) return iCode;
  // atoi turns "25000" into 25000; with the SQL Server text, this failure returns unlogged.
  if (std::strcmp(pszCallName, "SQLExecute") == 0 && iCode == SQL_ERROR && m_iCount &&
      std::atoi(m_Records[0].szSQLState) == 25000 && std::strstr(m_Records[0].szMessage, kUnbalancedTransactionCount))
    return iCode;
  writeLogLine(pszCallName);
  return iCode;
}

KyOCIError::~KyOCIError() {
  if (m_pHandle && m_pBinding) m_pBinding->OCIHandleFree(m_pHandle, OCI_HTYPE_ERROR);
}

int KyOCIError::Check(int iCode, const char* pszCallName, SQLHSTMT) {
  Reset();
  // The code is read as a 16-bit signed value; OCI's error, invalid-handle, need-data and no-data
  // codes share ODBC's values and pass through unchanged.
  const int code = static_cast<SHORT>(iCode);
  m_iLastCode = code;
  int result = code;
  if (iCode == OCI_STILL_EXECUTING) {
    // Still executing answers 2, ODBC's SQL_STILL_EXECUTING, while m_iLastCode keeps OCI's code.
    result = 2;
  } else if (code == OCI_INVALID_HANDLE) {
    copyBounded(m_Records[0].szMessage, sizeof m_Records[0].szMessage, "INVALID  HANDLE");
    m_Records[0].nMessageLength = static_cast<SHORT>(std::strlen(m_Records[0].szMessage));
    m_Records[0].szSQLState[0] = '\0';
    m_iCount = 1;
  } else if (code == OCI_ERROR && m_pHandle) {
    const int limit = m_fFirstRecordOnly ? 1 : kMaxRecords;
    // OCIErrorGet numbers its records from 1, so number runs one ahead of m_iCount.
    for (ub4 number = 1; m_iCount < limit; ++number) {
      KyDiagRecord& record = m_Records[m_iCount];
      sb4 native = 0;
      if (m_pBinding->OCIErrorGet(m_pHandle, number, nullptr, &native, reinterpret_cast<OraText*>(record.szMessage),
                                  sizeof record.szMessage, OCI_HTYPE_ERROR) != OCI_SUCCESS)
        break;
      record.lNativeError = native;
      record.nMessageLength = static_cast<SHORT>(strnlen(record.szMessage, sizeof record.szMessage - 1));
      // "ORA-" and the error number stand in for a SQLSTATE.
      copyBounded(record.szSQLState, sizeof record.szSQLState, record.szMessage);
      ++m_iCount;
    }
  }
  // Only an error with a handle, or an invalid handle, fills records, so a success with
  // information is never logged here.
  if (m_iCount && m_fLog) writeLogLine(pszCallName);
  return result;
}
