// KyODBCConnection: settings and the connect road of ODBC.
#include "KyODBCConnection.h"

#include "KyAppContext.h"
#include "KyFncMessage.h"
#include "KyMessage.h"
#include "KyODBCTypeTable.h"
#include "KyProfile.h"

#include <mscrt.h>

#include <cstring>
#include <iterator>

namespace {

constexpr UINT kMsgConnectionFailed = 57396;

// A connect-string value that holds ';', '=' or braces (or blanks at its
// ends) is enclosed in braces, '}' doubled: a password can then neither
// break the string nor add attributes to it.
KyString connectValue(const char* pszValue) {
  // A null value is treated as empty, and an empty value needs no braces. For example "ab;c"
  // becomes "{ab;c}" and "x}y" becomes "{x}}y}". An opening brace is enclosed but not doubled.
  const std::string value = pszValue ? pszValue : "";
  const bool plain = value.find_first_of(";={}") == std::string::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return KyString(value.c_str());
  std::string quoted = "{";
  for (char c : value) {
    quoted += c;
    if (c == '}') quoted += '}';
  }
  quoted += '}';
  return KyString(quoted.c_str());
}

// Decides between FILEDSN= and DSN= in the built connect string. A name counts as a file when it
// ends in ".dsn" (case ignored, and at least one character before the suffix), has ':' as its
// second character, or starts with '\'.
bool isFileDataSource(const KyString& dataSource) {
  const int length = dataSource.GetLength();
  if (length > 4 && dataSource.Right(4).CompareNoCase(".dsn") == 0) return true;
  return (length > 1 && dataSource[1] == ':') || (length > 0 && dataSource[0] == '\\');
}

// The target must hold 33 bytes. At most 32 characters are copied and then terminated, so a
// 40-character name keeps its first 32. A null source gives an empty string.
void copy32(char* pTarget, const char* pszText) {
  const size_t n = strnlen(pszText ? pszText : "", 32);
  std::memcpy(pTarget, pszText ? pszText : "", n);
  pTarget[n] = '\0';
}

}  // namespace

// Makes a zero-sized, topmost popup at the centre of the desktop. It exists only to give the
// driver's connect dialog a parent window.
ConnectWindow::ConnectWindow() {
  RECT desktop = {};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0, nullptr, nullptr, nullptr), "", WS_POPUP,
           (desktop.left + desktop.right) / 2, (desktop.top + desktop.bottom) / 2, 0, 0, nullptr, nullptr);
}

ConnectWindow::~ConnectWindow() {
  if (m_hWnd) DestroyWindow();
}

// Takes the ODBC binding and the environment (possibly none yet) of the current data thread. The
// connect dialog's parent is the application's main window if one exists; otherwise a private
// ConnectWindow is created and kept until destruction.
KyODBCConnection::KyODBCConnection(const char* pszName)
    : KyDatabaseConnection(KindODBC, pszName), m_Options(this) {
  KyDataThread& thread = KyDataThread::Current();
  m_pBinding = thread.GetODBC();
  m_pHandle = std::make_unique<KyODBCConnHandle>(m_pBinding, thread.m_hEnvironment);
  if (CWnd* main = AfxGetMainWnd()) m_hParent = main->m_hWnd;
  if (!m_hParent) {
    m_pOwnWindow = std::make_unique<ConnectWindow>();
    m_hParent = m_pOwnWindow->m_hWnd;
  }
  ReadSettings();
}

// Error logging is switched off before the commit-control worker is ended and the connection is
// disconnected.
KyODBCConnection::~KyODBCConnection() {
  m_pHandle->GetError()->SetLogSwitch(0);
  EndCommitControlWorker();
  Disconnect();
}

void KyODBCConnection::AutoCommitOff() {
  m_pHandle->Check(m_pBinding->SQLSetConnectOption(m_pHandle->GetHDBC(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF),
                   "SQLSetConnectOption");
}

void KyODBCConnection::AutoCommitOn() {
  m_pHandle->Check(m_pBinding->SQLSetConnectOption(m_pHandle->GetHDBC(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON),
                   "SQLSetConnectOption");
}

// Logging starts switched off. Run option 10 turns it on without reading the profile. Otherwise it
// is on only when "Errorlog" in ODBC.INI reads "True" (case ignored). The 6-byte buffer holds
// "False" plus its terminator.
void KyODBCConnection::ReadSettings() {
  KyDBError* error = m_pHandle->GetError();
  error->SetLogSwitch(0);
  KyAppContext* context = KyAppContext::Current();
  if (context && context->GetRunOptions()->fGetOption(10)) {
    error->SetLogSwitch(1);
    return;
  }
  char value[6] = {};
  GetPrivateProfileStringA("Zunt_Default", "Errorlog", "", value, sizeof value, "ODBC.INI");
  if (_stricmp(value, "True") == 0) error->SetLogSwitch(1);
}

// The base class is asked first and wins with 1. Otherwise the key is read from ODBC.INI into a
// buffer of iMaxLength+1 bytes (at least 2), and the count of characters read is returned. So 0
// means the key was absent or empty, and value is then set to the empty string.
int KyODBCConnection::GetDefaultSetting(const char* pszKey, int iId, KyString& value, int iMaxLength) {
  if (KyDatabaseConnection::GetDefaultSetting(pszKey, iId, value, iMaxLength)) return 1;
  std::string buffer(static_cast<size_t>(iMaxLength > 0 ? iMaxLength : 1) + 1, '\0');
  const DWORD read =
      GetPrivateProfileStringA("Zunt_Default", pszKey, "", buffer.data(), static_cast<DWORD>(buffer.size()), "ODBC.INI");
  value = buffer.c_str();
  return static_cast<int>(read);
}

int KyODBCConnection::ReadConnectionSettings(const char* pszName) {
  static constexpr SettingKey keys[] = {{SettingDSN, "DSN", ""},
                                        {SettingUserid, "Userid", ""},
                                        {SettingPassword, "Password", ""},
                                        {SettingDefaultConnect, "Default Connect", "False"},
                                        {SettingDatabase, "Database", ""},
                                        {SettingErrorlog, "Errorlog", "False"}};
  return readSettingsSection("ODBC-CON: ", pszName, keys, std::size(keys));
}

void KyODBCConnection::ReadSpecialValues(const char* pszDBMSName) {
  readSpecialValueSection(KyString("ODBC-DSN: ") + m_szDataSource, 32);
  readSpecialValueSection(KyString("ODBC-DBMS: ") + (pszDBMSName ? pszDBMSName : ""), 44);
}

// A message box is shown only when the parent is the application's own main window; with the
// private popup the failure is logged instead.
void KyODBCConnection::ConnectionFailedBox() {
  const KyString text = KyFormatMessageId(kMsgConnectionFailed);
  if (m_hParent && !m_pOwnWindow)
    KyMessage::Box(MB_ICONERROR, "%s", text.c_str());
  else
    KyMessage::Log("%s", text.c_str());
}

// Tears down both the connection object and its handle before reporting, so a later Connect starts
// from an unallocated handle.
int KyODBCConnection::failConnect() {
  Disconnect();
  m_pHandle->Disconnect();
  ConnectionFailedBox();
  return -1;
}

int KyODBCConnection::Connect(KyString strDataSource, KyString strUser, KyString strPassword, KyString strConnect,
                              KyString strDatabase) {
  // A second Connect on a live connection is refused with -1 and changes nothing.
  if (m_fConnected) return -1;
  // One environment per thread: a connection made before the thread had
  // one takes it now instead of making a second that nothing would free.
  KyDataThread& thread = KyDataThread::Current();
  m_pHandle->TakeEnvironment(thread.m_hEnvironment);
  const int allocated = m_pHandle->Alloc();
  // The environment is written back to the thread even when Alloc fails, because the environment
  // may have been created before the connection handle failed.
  thread.m_hEnvironment = m_pHandle->GetEnvironment();
  if (allocated != 0) return failConnect();

  KyString& dataSource = strDataSource;
  dataSource.TrimRight(' ');
  // With no data source given, the connection's own name is used when its "ODBC-CON: " section
  // reads with result 0.
  if (dataSource.IsEmpty() && !m_strConnectionName.IsEmpty() && ReadConnectionSettings(m_strConnectionName) == 0)
    dataSource = m_strConnectionName;
  ReadSettings();
  const int foundDataSource = GetDefaultSetting("DSN", SettingDSN, dataSource, 33);
  const int foundUser = GetDefaultSetting("Userid", SettingUserid, strUser, 129);
  const int foundPassword = GetPassword(strPassword);
  const bool fileDSN = isFileDataSource(dataSource);

  // SQLConnect is used only when a non-file data source, a user and a password are all known.
  // Every other case goes through SQLDriverConnect, which can prompt through m_hParent.
  if (foundDataSource && !fileDSN && foundUser && foundPassword) {
    m_Options.ApplyPreConnection(dataSource);
    if (!SQL_SUCCEEDED(m_pHandle->Connect(dataSource, strUser, strPassword))) return failConnect();
  } else {
    // A connect string supplied by the caller is passed on unchanged. Otherwise one is built from
    // the known parts, each value quoted by connectValue.
    if (strConnect.IsEmpty()) {
      if (foundDataSource)
        strConnect += KyString(fileDSN ? "FILEDSN=" : "DSN=") + connectValue(dataSource) + ";";
      if (foundUser) strConnect += KyString("UID=") + connectValue(strUser) + ";";
      if (foundPassword) strConnect += KyString("PWD=") + connectValue(strPassword) + ";";
    }
    if (foundDataSource) m_Options.ApplyPreConnection(dataSource);
    if (!SQL_SUCCEEDED(m_pHandle->DriverConnect(m_hParent, strConnect))) return failConnect();
    // The handle fills these only when it parsed the driver's completed string, which happens when
    // the string sent was empty. Otherwise they come back empty.
    copy32(m_szDataSource, m_pHandle->GetParsedDataSource());
    copy32(m_szUserId, m_pHandle->GetParsedUserId());
    if (!foundDataSource) {
      char name[33] = {};
      SQLSMALLINT length = 0;
      // With no data source known beforehand, the name is asked of the driver; failing to get it
      // fails the whole connect.
      if (!SQL_SUCCEEDED(m_pHandle->GetInfo(SQL_DATA_SOURCE_NAME, name, sizeof name, &length))) return failConnect();
      dataSource = name;
    }
  }
  if (dataSource.IsEmpty() && *m_szDataSource) dataSource = m_szDataSource;
  if (strUser.IsEmpty() && *m_szUserId) strUser = m_szUserId;

  // Data source and user are written to the profile only when "Save DSN" reads "True" (case
  // ignored); the run options are then reloaded.
  if (!dataSource.IsEmpty() && KyGetProfileString("ODBC Settings", "Save DSN", "False").CompareNoCase("True") == 0) {
    KyWriteProfileString("ODBC Settings", "DSN", dataSource);
    KyWriteProfileString("ODBC Settings", "Userid", strUser);
    if (KyAppContext* context = KyAppContext::Current()) context->GetRunOptions()->Load();
  }

  m_fConnected = 1;
  // Cursor kinds are tried in this order, and the first one that supports SELECT FOR UPDATE sets
  // the flag. A failed query stops the loop and leaves the flag as the last try set it.
  for (SQLUSMALLINT info : {SQL_DYNAMIC_CURSOR_ATTRIBUTES1, SQL_KEYSET_CURSOR_ATTRIBUTES1,
                            SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1}) {
    SQLUINTEGER attributes = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(m_pHandle->GetInfo(info, &attributes, sizeof attributes, &length))) break;
    m_fSelectForUpdate = (attributes & SQL_CA1_SELECT_FOR_UPDATE) ? 1 : 0;
    if (m_fSelectForUpdate) break;
  }
  // The stored name is replaced by the final data source, truncated to 32 characters.
  copy32(m_szDataSource, dataSource);

  // A configured database is made the current catalog. Without one, the driver's current catalog
  // is read back, and an error there gives an empty name rather than a failure.
  if (GetDefaultSetting("Database", SettingDatabase, strDatabase, 128)) {
    const int rc = m_pBinding->SQLSetConnectOption(m_pHandle->GetHDBC(), SQL_CURRENT_QUALIFIER,
                                                   reinterpret_cast<SQLULEN>(strDatabase.c_str()));
    if (!SQL_SUCCEEDED(rc)) {
      m_pHandle->Check(rc, "SQLSetConnectOption");
      const char* state = m_pHandle->GetError()->GetSQLState();
      // A driver that cannot switch catalogs keeps its own.
      if (state && std::strcmp(state, "S1C00") == 0)
        strDatabase.Empty();
      else
        return failConnect();
    }
  } else {
    // The driver may write a catalog name of up to 256 bytes.
    char catalog[257] = {};
    const int rc = m_pBinding->SQLGetConnectOption(m_pHandle->GetHDBC(), SQL_CURRENT_QUALIFIER, catalog);
    catalog[256] = '\0';
    strDatabase = SQL_SUCCEEDED(rc) ? catalog : "";
  }
  m_strDatabaseName = strDatabase;

  // The type table is built once per connection; Disconnect drops it, so a reconnect builds it
  // again.
  if (!m_pTypeTable) {
    m_pTypeTable = std::make_unique<KyODBCTypeTable>(m_pBinding, m_pHandle->GetHDBC());
    m_pTypeTable->Build();
  }

  char dbms[257] = {};
  SQLSMALLINT length = 0;
  // The DBMS name is compared by prefix in the order shown; the first match picks the family and
  // any other name gives FamilyOther.
  if (!SQL_SUCCEEDED(m_pHandle->GetInfo(SQL_DBMS_NAME, dbms, 256, &length))) return failConnect();
  m_strDBMSName = dbms;
  if (m_strDBMSName.Left(6) == "Oracle")
    m_iDBMSFamily = FamilyOracle;
  else if (m_strDBMSName.Left(13) == "Microsoft SQL")
    m_iDBMSFamily = FamilySQLServer;
  else if (m_strDBMSName.Left(3) == "ING")
    m_iDBMSFamily = FamilyIngres;
  else if (m_strDBMSName.Left(3) == "DB2")
    m_iDBMSFamily = FamilyDB2;
  else
    m_iDBMSFamily = FamilyOther;
  ReadSpecialValues(m_strDBMSName);
  readDriverTraits();

  // Commit control starts only if the thread marked it pending. The after-connect options are read
  // for the stored data-source name.
  if (thread.m_fPendingCommitControl) StartCommitControl();
  m_Options.ReadAfterConnect(m_szDataSource);
  return 0;
}

// PostgreSQL's driver (psqlodbcw.so, psqlodbca.so, PSQLODBC35W.DLL ...)
// refreshes the wrong row; its rows are read back instead where it can read
// the bound columns of any row of a block with SQLGetData, else its refresh
// stays.
void KyODBCConnection::readDriverTraits() {
  char driver[257] = {};
  SQLUINTEGER getData = 0;
  SQLSMALLINT length = 0;
  const SQLUINTEGER blockRows = SQL_GD_BLOCK | SQL_GD_BOUND;
  // Each query runs only if the one before it succeeded. The driver name must start with the 8
  // letters compared (case ignored), and both SQL_GD_BLOCK and SQL_GD_BOUND must be reported. For
  // example, a driver reporting only SQL_GD_BOUND leaves the flag false.
  m_fReadBackRefresh = SQL_SUCCEEDED(m_pHandle->GetInfo(SQL_DRIVER_NAME, driver, 256, &length)) &&
                       KyString(driver).Left(8).CompareNoCase("psqlodbc") == 0 &&
                       SQL_SUCCEEDED(m_pHandle->GetInfo(SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, &length)) &&
                       (getData & blockRows) == blockRows;
}

// Always returns 0, whatever the base class returns.
int KyODBCConnection::Disconnect() {
  KyDatabaseConnection::Disconnect();
  m_pTypeTable.reset();
  return 0;
}

// Takes the thread's OCI binding and environment; the DBMS family is fixed at construction, not
// asked after connect.
KyOCIConnection::KyOCIConnection(const char* pszName) : KyDatabaseConnection(KindOCI, pszName) {
  KyDataThread& thread = KyDataThread::Current();
  m_pBinding = thread.GetOCI();
  m_pHandle = std::make_unique<KyOCIConnHandle>(m_pBinding, thread.m_pOCIEnvironment);
  ReadSettings();
  m_iDBMSFamily = FamilyOracle;
}

KyOCIConnection::~KyOCIConnection() {
  m_pHandle->GetError()->SetLogSwitch(0);
  EndCommitControlWorker();
  Disconnect();
}

// Commit behaviour is held as the execute mode that the handle uses for later executions; no call
// is made to the server.
void KyOCIConnection::AutoCommitOff() { m_pHandle->m_ExecuteMode = OCI_DEFAULT; }

void KyOCIConnection::AutoCommitOn() { m_pHandle->m_ExecuteMode = OCI_COMMIT_ON_SUCCESS; }

void KyOCIConnection::ReadSettings() {
  KyAppContext* context = KyAppContext::Current();
  // Logging follows run option 15 alone; no profile file is read.
  m_pHandle->GetError()->SetLogSwitch(context && context->GetRunOptions()->fGetOption(15) ? 1 : 0);
}

int KyOCIConnection::ReadConnectionSettings(const char* pszName) {
  static constexpr SettingKey keys[] = {{SettingSID, "SID", ""},
                                        {SettingOraUserid, "Userid", ""},
                                        {SettingOraPassword, "Password", ""},
                                        {SettingOraDefaultConnect, "Default Connect", "False"},
                                        {SettingOraErrorlog, "Errorlog", "False"},
                                        {SettingCaseSensitive, "UserPWCaseSensitive", "N"}};
  return readSettingsSection("ORA-CON: ", pszName, keys, std::size(keys));
}

void KyOCIConnection::ReadSpecialValues(const char*) { readSpecialValueSection("DBMS: Oracle", 32); }

// A failed logon leaves the connection disconnected, so that a later
// connect tries again.
int KyOCIConnection::Connect(KyString strSID, KyString strUser, KyString strPassword) {
  if (m_fConnected) return -1;
  KyDataThread& thread = KyDataThread::Current();
  m_pHandle->TakeEnvironment(thread.m_pOCIEnvironment);  // one environment per thread, as above
  const int allocated = m_pHandle->Alloc();
  thread.m_pOCIEnvironment = m_pHandle->GetEnvironment();
  // Only a negative result from Alloc aborts; unlike the ODBC road, no failure box is shown.
  if (allocated < 0) return -1;
  if (strSID.IsEmpty() && !m_strConnectionName.IsEmpty() && ReadConnectionSettings(m_strConnectionName) == 0)
    strSID = m_strConnectionName;
  ReadSettings();
  GetDefaultSetting("SID", SettingSID, strSID, 33);
  GetDefaultSetting("Userid", SettingOraUserid, strUser, 129);
  KyString caseSensitive;
  GetDefaultSetting("UserPWCaseSensitive", SettingCaseSensitive, caseSensitive, 2);
  GetPassword(strPassword);
  // Only the exact value "Y" wraps user and password in double quotes, so abc is sent as "abc".
  // Any other value, or none, leaves them bare.
  if (caseSensitive == "Y") {
    strUser = KyString("\"") + strUser + "\"";
    strPassword = KyString("\"") + strPassword + "\"";
  }
  if (m_pHandle->Connect(strSID, strUser, strPassword) < 0) {
    m_pHandle->Disconnect();
    return -1;
  }
  m_fConnected = 1;
  // The SID serves as the database name; no catalog is queried.
  m_strDatabaseName = strSID;
  ReadSpecialValues("Oracle");
  if (thread.m_fPendingCommitControl) StartCommitControl();
  return 0;
}
