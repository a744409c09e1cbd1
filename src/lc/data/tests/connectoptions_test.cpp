// How a connection is made and set up from its settings: file data sources
// through the driver, the case of Oracle users, the "Fetch Type" of a data
// source and a view, numbered option keys, and the cursor defaults of
// extended fetching that a DB2/NT server does not get.
#include "databases.h"

#include "KyDBHandles.h"
#include "KyDefaultOptions.h"
#include "KyODBCConnection.h"

#include <cstring>

namespace {

using dbtest::DataTest;
using dbtest::PostgresServer;
namespace fs = std::filesystem;

class ConnectOptions : public DataTest {
 protected:
  // The autocommit state of a connected ODBC connection.
  static SQLULEN autocommit(KyODBCConnection& connection) {
    SQLULEN value = 99;
    connection.GetODBC()->SQLGetConnectOption(connection.GetODBCHandle()->GetHDBC(), SQL_AUTOCOMMIT, &value);
    return value;
  }
};

// A data source named like a file (".dsn" in any case, a drive letter and
// colon, a leading backslash) is a file data source: with data source, user
// and password all known the connection still goes through the driver, with
// "FILEDSN=". Any other name is a data source of ODBC.INI, which these are
// not. The driver manager looks for a relative name in its folder of file
// data sources and adds ".dsn" to a name that does not end in it (in lower
// case), which is the file each case writes.
TEST_F(ConnectOptions, FileDataSourcesConnectThroughTheDriver) {
  struct Case {
    std::string dataSource;
    const char* file;  // under the folder of file data sources; null: none
    int result;
  } cases[] = {
      {"shop.dsn", "shop.dsn", 0},
      {"Shop.DSN", "Shop.DSN.dsn", 0},
      {"C:shop", "C:shop.dsn", 0},
      {"\\shop", "\\shop.dsn", 0},
      {dbtest::DataTest::fileDataSources() + "/abs.Dsn", "abs.Dsn.dsn", 0},  // a full path as it is
      {"shopdsn", "shopdsn.dsn", -1},                                        // no file data source
      {".dsn", ".dsn", -1},                                                  // too short to end in ".dsn"
  };
  const std::string body = "[ODBC]\nDriver=SQLite3\nDatabase=" + sqliteFile_ + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataSource);
    const fs::path file = fs::path(fileDataSources()) / c.file;
    kytest::writeFile(file, body);
    setIni("");
    KyODBCConnection connection("");
    EXPECT_EQ(connection.Connect(c.dataSource.c_str(), "clerk", "secret", "", ""), c.result)
        << (log().empty() ? "" : log().back());
    if (c.result == 0) {
      EXPECT_STREQ(connection.GetDBMSName(), "SQLite");
      EXPECT_EQ(std::string(connection.GetDataSourceName()), c.dataSource.substr(0, 32));
    }
    fs::remove(file);
  }
}

// "UserPWCaseSensitive" of exactly "Y" logs on to Oracle with user and
// password in double quotes, which keeps their case there; the section of
// the connection wins over the run option.
TEST_F(ConnectOptions, OracleUserKeepsItsCaseOnlyForACapitalY) {
  const std::string sid = dbtest::programDir() + "/ora.db";
  const std::string section = "[ORA-CON: Ora]\nSID=" + sid + "\nUserid=Scott\nPassword=Tiger\n";
  struct Case {
    const char* connection;
    std::string ini;
    const char* loggedOnAs;
  } cases[] = {
      {"Ora", section + "UserPWCaseSensitive=Y\n", "\"Scott\""},
      {"Ora", section + "UserPWCaseSensitive=y\n", "Scott"},
      {"Ora", section, "Scott"},
      {"Ora", section + "[ORACLE Settings]\nUserPWCaseSensitive=Y\n", "Scott"},
      {"", "[ORACLE Settings]\nSID=" + sid + "\nUserid=Scott\nPassword=Tiger\nUserPWCaseSensitive=Y\n", "\"Scott\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    setIni(c.ini);
    KyOCIConnection connection(c.connection);
    ASSERT_EQ(connection.Connect("", "", ""), 0);
    auto* handle = static_cast<KyOCIConnHandle*>(connection.GetConnHandle());
    KyOCI* oci = handle->GetOCI();
    OCISession* session = nullptr;
    ASSERT_EQ(oci->OCIAttrGet(handle->GetServiceContext(), OCI_HTYPE_SVCCTX, &session, nullptr, OCI_ATTR_SESSION,
                              handle->GetErrorHandle()),
              OCI_SUCCESS);
    const OraText* user = nullptr;
    ub4 size = 0;
    ASSERT_EQ(oci->OCIAttrGet(session, OCI_HTYPE_SESSION, &user, &size, OCI_ATTR_USERNAME, handle->GetErrorHandle()),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(user), size), c.loggedOnAs);
  }
}

// "Fetch Type" is read as written: "SQLFetch" and "SQLExtendedFetch" name
// a fetch kind; any other spelling lets the driver decide for a data source
// (SQLite can position, update and delete: extended) and takes the data
// source's kind for a view.
TEST_F(ConnectOptions, FetchTypeIsReadAsWritten) {
  struct Case {
    const char* dataSource;  // "Fetch Type" lines
    const char* view;
    int dataSourceKind;
    int viewKind;
  } cases[] = {
      {"Fetch Type=SQLFetch\n", "", KyDefaultOptions::FetchSQLFetch, KyDefaultOptions::FetchSQLFetch},
      {"Fetch Type=sqlfetch\n", "", KyDefaultOptions::FetchExtended, KyDefaultOptions::FetchExtended},
      {"Fetch Type=SQLFETCH\n", "", KyDefaultOptions::FetchExtended, KyDefaultOptions::FetchExtended},
      {"", "", KyDefaultOptions::FetchExtended, KyDefaultOptions::FetchExtended},
      {"Fetch Type=SQLExtendedFetch\n", "Fetch Type=SQLFetch\n", KyDefaultOptions::FetchExtended,
       KyDefaultOptions::FetchSQLFetch},
      {"Fetch Type=SQLFetch\n", "Fetch Type=sqlextendedfetch\n", KyDefaultOptions::FetchSQLFetch,
       KyDefaultOptions::FetchSQLFetch},
      {"Fetch Type=SQLFetch\n", "Fetch Type=SQLExtendedFetch\n", KyDefaultOptions::FetchSQLFetch,
       KyDefaultOptions::FetchExtended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dataSource) + " / " + c.view);
    setIni(std::string("[ODBC-DSN: sqlite]\n") + c.dataSource + "View_Option_Section_1=ORDERS\n[VIEW: ORDERS]\n" +
           c.view + "Statement_Option_1=SQL_QUERY_TIMEOUT,5\n");
    KyODBCConnection connection("sqlite");
    ASSERT_EQ(connection.Connect("", "", "", "", ""), 0);
    KyDefaultOptions* options = connection.GetDefaultOptions();
    EXPECT_EQ(options->GetFetchKind("OTHER"), c.dataSourceKind);
    EXPECT_EQ(options->GetFetchKind("orders"), c.viewKind);
  }
}

// Numbered keys are read from 1 until one is missing: a third key after a
// missing second is never read; an empty or unknown second one is there and
// only skipped. "Connection_Attr_" keys count on their own.
TEST_F(ConnectOptions, NumberedOptionKeysEndAtTheFirstMissingNumber) {
  struct Case {
    const char* keys;
    SQLULEN autocommit;
  } cases[] = {
      {"Connection_Option_1=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\n", SQL_AUTOCOMMIT_OFF},
      {"Connection_Option_1=SQL_ACCESS_MODE,SQL_MODE_READ_WRITE\n"
       "Connection_Option_3=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\n",
       SQL_AUTOCOMMIT_ON},
      {"Connection_Option_1=SQL_ACCESS_MODE,SQL_MODE_READ_WRITE\nConnection_Option_2=\n"
       "Connection_Option_3=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\n",
       SQL_AUTOCOMMIT_OFF},
      {"Connection_Option_1=no option here ; only a comment\n"
       "Connection_Option_2=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF ; off\n",
       SQL_AUTOCOMMIT_OFF},
      {"Connection_Option_2=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\n", SQL_AUTOCOMMIT_ON},
      {"Connection_Option_2=SQL_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\nConnection_Attr_1=SQL_ATTR_AUTOCOMMIT,SQL_AUTOCOMMIT_OFF\n",
       SQL_AUTOCOMMIT_OFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    setIni(std::string("[ODBC-DSN: sqlite]\n") + c.keys);
    KyODBCConnection connection("sqlite");
    ASSERT_EQ(connection.Connect("", "", "", "", ""), 0);
    EXPECT_EQ(autocommit(connection), c.autocommit);
  }
}

// A connection that takes another DBMS name than its driver's: no DB2
// server runs here, so the name PostgreSQL's driver gives is replaced where
// the connection reads it, before the options of the data source apply.
class RenamedDBMS : public KyODBCConnection {
 public:
  RenamedDBMS(const char* pszName, const char* pszDBMS) : KyODBCConnection(pszName), m_pszDBMS(pszDBMS) {}
  void ReadSpecialValues(const char* pszDBMSName) override {
    if (*m_pszDBMS) m_strDBMSName = m_pszDBMS;
    KyODBCConnection::ReadSpecialValues(m_strDBMSName);
  }

 private:
  const char* m_pszDBMS;
};

// Extended fetching asks for a dynamic cursor with values concurrency on
// the connection (PostgreSQL's driver makes them keyset and row versions in
// the statements), unless a connection option set the cursor type or the
// concurrency itself, or the DBMS is exactly "DB2/NT".
TEST_F(ConnectOptions, ExtendedFetchingSetsCursorDefaultsExceptOnDB2NT) {
  ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
  struct Case {
    const char* dbms;  // "": as the driver says
    const char* settings;
    SQLULEN cursorType;
    SQLULEN concurrency;
  } cases[] = {
      {"", "Fetch Type=SQLExtendedFetch\n", SQL_CURSOR_KEYSET_DRIVEN, SQL_CONCUR_ROWVER},
      {"DB2/NT", "Fetch Type=SQLExtendedFetch\n", SQL_CURSOR_FORWARD_ONLY, SQL_CONCUR_READ_ONLY},
      {"DB2/6000", "Fetch Type=SQLExtendedFetch\n", SQL_CURSOR_KEYSET_DRIVEN, SQL_CONCUR_ROWVER},
      {"db2/nt", "Fetch Type=SQLExtendedFetch\n", SQL_CURSOR_KEYSET_DRIVEN, SQL_CONCUR_ROWVER},
      {"", "Fetch Type=SQLFetch\n", SQL_CURSOR_FORWARD_ONLY, SQL_CONCUR_READ_ONLY},
      {"", "Fetch Type=SQLExtendedFetch\nConnection_Option_1=SQL_CURSOR_TYPE,SQL_CURSOR_FORWARD_ONLY\n",
       SQL_CURSOR_FORWARD_ONLY, SQL_CONCUR_ROWVER},
      {"", "Fetch Type=SQLExtendedFetch\nConnection_Attr_1=SQL_ATTR_CONCURRENCY,SQL_CONCUR_READ_ONLY\n",
       SQL_CURSOR_KEYSET_DRIVEN, SQL_CONCUR_READ_ONLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dbms) + ": " + c.settings);
    setIni(std::string("[ODBC-CON: Shop]\nDSN=pg\nUserid=postgres\nPassword=NOT_REQUIRED\n[ODBC-DSN: pg]\n") +
           c.settings);
    RenamedDBMS connection("Shop", c.dbms);
    ASSERT_EQ(connection.Connect("", "", "", "", ""), 0) << (log().empty() ? "" : log().back());
    if (*c.dbms) EXPECT_STREQ(connection.GetDBMSName(), c.dbms);
    std::unique_ptr<KyDBStmtHandle> statement(KyDBStmtHandle::Create(connection.GetConnHandle()));
    ASSERT_EQ(statement->Alloc(), 0);
    auto* odbc = static_cast<KyODBCStmtHandle*>(statement.get());
    SQLULEN cursorType = 99, concurrency = 99;
    connection.GetODBC()->SQLGetStmtOption(odbc->GetHSTMT(), SQL_CURSOR_TYPE, &cursorType);
    connection.GetODBC()->SQLGetStmtOption(odbc->GetHSTMT(), SQL_CONCURRENCY, &concurrency);
    EXPECT_EQ(cursorType, c.cursorType);
    EXPECT_EQ(concurrency, c.concurrency);
  }
}

}  // namespace
