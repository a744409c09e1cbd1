// What the cursors of a view send to the driver: a select run again is
// executed without a second prepare, " FOR UPDATE" goes only to drivers that
// take it, and a block of rows is delivered by the statuses the driver keeps
// for its rows.
#include "databases.h"

#include "KyDBHandles.h"
#include "KyODBCConnection.h"
#include "KyViewIO.h"

#include <cstring>
#include <map>

namespace {

using dbtest::DataTest;
using dbtest::PostgresServer;

constexpr vioFieldInfo kOrders[] = {{"k", vioTypeInteger, 4, 0, 0, 0}, {"name", vioTypeVarChar, 21, 0, 0, 0}};
constexpr unsigned short kOrderKeys[] = {0};

class Cursors : public DataTest {
 protected:
  // A view of the table "orders" on the data source, with rows 1 to n (a
  // view of its own for each wrapper name).
  KyViewIO* open(const char* dataSource, int rowsPerFetch, int rows, const std::string& settings,
                 const char* wrapperName = "Orders") {
    // The connection is named after the data source.
    setIni(std::string("[ODBC-CON: ") + dataSource + "]\nDSN=" + dataSource +
           "\nUserid=postgres\nPassword=NOT_REQUIRED\n" + settings);
    description_ = std::make_unique<KyViewDescription>("ORDERS", 2, 1, kOrders, kOrderKeys);
    description_->SetDatabaseConnectionName(dataSource, KyDatabaseConnection::KindODBC);
    description_->SetRowCount(rowsPerFetch);
    KyViewIO* view = description_->GetWrapper(nullptr, wrapperName);
    if (!view || !view->GetConnection()->IsConnected()) return nullptr;
    view->ExecSql("DROP TABLE IF EXISTS orders");
    view->ExecSql("CREATE TABLE orders (k INTEGER PRIMARY KEY, name VARCHAR(20))");
    for (int k = 1; k <= rows; ++k) view->ExecSql("INSERT INTO orders VALUES (%d, 'n%d')", k, k);
    return view->GetStatus() == KyViewIO::StatusOK ? view : nullptr;
  }
  static KyODBCConnection& connection(KyViewIO* view) { return *static_cast<KyODBCConnection*>(view->GetConnection()); }
  // The statements the server holds prepared for the connection, with the
  // number of times each ran since its prepare.
  static std::map<std::string, long> prepared(KyViewIO* view) {
    std::map<std::string, long> runs;
    KyODBCConnection& c = connection(view);
    std::unique_ptr<KyDBStmtHandle> statement(KyDBStmtHandle::Create(c.GetConnHandle()));
    if (statement->Alloc() != 0) return runs;
    SQLHSTMT handle = static_cast<KyODBCStmtHandle*>(statement.get())->GetHSTMT();
    KyODBC* odbc = c.GetODBC();
    if (!SQL_SUCCEEDED(statement->ExecDirect("SELECT statement, generic_plans + custom_plans FROM pg_prepared_statements")))
      return runs;
    while (SQL_SUCCEEDED(odbc->SQLFetch(handle))) {
      char text[512] = {};
      SQLINTEGER count = 0;
      SQLLEN length = 0;
      odbc->SQLGetData(handle, 1, SQL_C_CHAR, text, sizeof text, &length);
      odbc->SQLGetData(handle, 2, SQL_C_LONG, &count, sizeof count, &length);
      runs[text] += count;
    }
    return runs;
  }
  static std::vector<int> keysToTheEnd(KyViewIO* view, int rc) {
    std::vector<int> keys;
    for (; rc == 0 || rc == 1; rc = view->FetchNext(0)) keys.push_back(std::atoi(view->GetColumn(1)->GetText()));
    return keys;
  }
  std::unique_ptr<KyViewDescription> description_;
};

// The same text with the same for-update flag runs on the statement
// prepared for it (the server counts the runs of each prepared statement);
// another text or flag is prepared anew.
TEST_F(Cursors, ASelectRunAgainIsNotPreparedAgain) {
  ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
  // Forward-only: PostgreSQL's driver keeps named plans for those only.
  KyViewIO* view = open("pg", 1, 3, "[ODBC-DSN: pg]\nFetch Type=SQLFetch\n");
  ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
  const char* first = "SELECT k, name FROM orders ORDER BY k";
  const char* second = "SELECT k, name FROM orders ORDER BY k DESC";
  struct Step {
    const char* text;
    int forUpdate;
    long runs;  // of the text since its prepare
  } steps[] = {
      {first, 0, 1}, {first, 0, 2}, {first, 0, 3}, {second, 0, 1}, {first, 0, 1}, {first, 0, 2}, {first, 1, 1},
      {first, 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.text) + (s.forUpdate ? " for update" : ""));
    KySQLStatement statement(s.text);
    statement.SetForUpdateFlag(s.forUpdate);
    ASSERT_EQ(view->SelectAndFetch(&statement, vioOpGreater, 0), 0) << view->GetErrorMsg();
    EXPECT_EQ(prepared(view)[s.text], s.runs) << ::testing::PrintToString(prepared(view));
  }
}

// Neither driver says it can select for update: the text goes without its
// " FOR UPDATE" clause, which PostgreSQL would otherwise have taken (and
// SQLite refused).
TEST_F(Cursors, ForUpdateIsLeftOutForADriverWithoutIt) {
  for (const char* dataSource : {"pg", "sqlite"}) {
    SCOPED_TRACE(dataSource);
    KyViewIO* view = open(dataSource, 1, 3, "[ODBC-DSN: pg]\nFetch Type=SQLFetch\n");
    ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
    EXPECT_EQ(connection(view).CanSelectForUpdate(), 0);
    KySQLStatement forUpdate("SELECT k, name FROM orders WHERE (k > 1) ORDER BY k FOR UPDATE OF name ");
    ASSERT_TRUE(forUpdate.IsForUpdate());
    EXPECT_EQ(keysToTheEnd(view, view->SelectAndFetch(&forUpdate, vioOpGreater, 0)), (std::vector<int>{2, 3}));
    if (std::strcmp(dataSource, "pg") == 0) {
      const std::map<std::string, long> runs = prepared(view);
      EXPECT_EQ(runs.count("SELECT k, name FROM orders WHERE (k > 1) ORDER BY k"), 1u) << ::testing::PrintToString(runs);
      for (const auto& [text, count] : runs) EXPECT_EQ(text.find("FOR UPDATE"), std::string::npos) << text;
    }
  }
}

// Positioned update (the view updates through its select's cursor) follows
// the "Positioned Update" setting of the view (its "VIEW: " section, else the
// data source's), and on a connected ODBC connection the fetch kind of the
// view (its own "Fetch Type", else the data source's, else what the driver
// can do) overrules a setting that is missing or "True": SQLFetch turns it
// off, extended fetching on; "False" stays off. The update shows which: a
// positioned one writes the program's values into the row the select
// delivered, one by statement runs the statement's text.
TEST_F(Cursors, TheFetchKindTurnsPositionedUpdateOnAndOff) {
  ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
  struct Case {
    const char* dataSource;
    const char* dataSourceFetch;  // "Fetch Type" of the data source (null: none, the driver decides)
    const char* viewFetch;        // "Fetch Type" of the view and its options (null: none)
    const char* viewSetting;      // "Positioned Update" of the view (null: none)
    const char* dataSourceSetting;  // "Positioned Update" of the data source (null: none)
    bool connected;               // when the view chose its cursor
    bool positioned;
  } cases[] = {
      {"sqlite", "SQLFetch", nullptr, nullptr, nullptr, true, false},
      {"sqlite", "SQLExtendedFetch", nullptr, nullptr, nullptr, true, true},
      {"sqlite", nullptr, nullptr, nullptr, nullptr, true, true},  // SQLite's driver can position
      {"pg", nullptr, nullptr, nullptr, nullptr, true, true},      // so can PostgreSQL's
      {"sqlite", "SQLFetch", nullptr, "True", nullptr, true, false},
      {"sqlite", "SQLFetch", nullptr, nullptr, "True", true, false},
      {"sqlite", "SQLExtendedFetch", nullptr, "true ", nullptr, true, true},
      {"sqlite", "SQLExtendedFetch", nullptr, "False", nullptr, true, false},
      {"sqlite", "SQLExtendedFetch", nullptr, nullptr, "false", true, false},
      {"sqlite", "SQLExtendedFetch", "SQLFetch", nullptr, nullptr, true, false},
      {"sqlite", "SQLFetch", "SQLExtendedFetch", nullptr, nullptr, true, true},
      {"sqlite", "SQLFetch", "SQLExtendedFetch", "False", nullptr, true, false},
      // An updatable cursor for the view alone: the data source's fetch
      // kind gives it none, and PostgreSQL's driver positions only in one.
      {"pg", "SQLFetch",
       "SQLExtendedFetch\nStatement_Option_1=SQL_CURSOR_TYPE,SQL_CURSOR_KEYSET_DRIVEN\n"
       "Statement_Option_2=SQL_CONCURRENCY,SQL_CONCUR_ROWVER",
       "True", nullptr, true, true},
      // Not connected yet: the setting alone.
      {"sqlite", "SQLFetch", nullptr, "True", nullptr, false, true},
      {"sqlite", "SQLExtendedFetch", nullptr, nullptr, nullptr, false, false},
  };
  std::vector<std::unique_ptr<KyViewDescription>> descriptions;
  int number = 0;
  for (const Case& c : cases) {
    // A connection and view of their own for each case.
    const std::string name = "C" + std::to_string(++number);
    SCOPED_TRACE(name);
    std::string ini = "[ODBC-CON: " + name + "]\nDSN=" + c.dataSource + "\nUserid=postgres\nPassword=NOT_REQUIRED\n";
    if (!c.connected) ini += "[ODBC Settings]\nDefault Connect=False\n";
    ini += std::string("[ODBC-DSN: ") + c.dataSource + "]\n";
    if (c.dataSourceFetch) ini += std::string("Fetch Type=") + c.dataSourceFetch + "\n";
    if (c.dataSourceSetting) ini += std::string("Positioned Update=") + c.dataSourceSetting + "\n";
    if (c.viewFetch) ini += "View_Option_Section_1=ORDERS\n";
    ini += "[VIEW: ORDERS]\n";
    if (c.viewFetch) ini += std::string("Fetch Type=") + c.viewFetch + "\n";
    if (c.viewSetting) ini += std::string("Positioned Update=") + c.viewSetting + "\n";
    setIni(ini);
    auto description = std::make_unique<KyViewDescription>("ORDERS", 2, 1, kOrders, kOrderKeys);
    description->SetDatabaseConnectionName(name.c_str(), KyDatabaseConnection::KindODBC);
    KyViewIO* view = description->GetWrapper(nullptr, "Orders");
    descriptions.push_back(std::move(description));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetConnection()->IsConnected() != 0, c.connected);
    EXPECT_EQ(view->GetConnection()->GetPositionedUpdate("ORDERS"), c.positioned ? 1 : 0);
    if (!c.connected) ASSERT_EQ(view->Connect(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    view->ExecSql("DROP TABLE IF EXISTS orders");
    view->ExecSql("CREATE TABLE orders (k INTEGER PRIMARY KEY, name VARCHAR(20))");
    view->ExecSql("INSERT INTO orders VALUES (1, 'n1')");
    view->ExecSql("INSERT INTO orders VALUES (2, 'n2')");
    ASSERT_EQ(view->GetStatus(), KyViewIO::StatusOK) << view->GetErrorMsg();
    KySQLStatement all("SELECT k, name FROM orders ORDER BY k");
    ASSERT_EQ(view->SelectAndFetch(&all, vioOpGreater, 0), 0) << view->GetErrorMsg();
    ASSERT_EQ(view->FetchNext(0), 0) << view->GetErrorMsg();
    view->GetColumn(2)->PutText("program");
    KySQLStatement byText("UPDATE orders SET name = 'statement' WHERE k = ?");
    const int rc = view->Update(&byText, 0);
    ASSERT_TRUE(rc == 0 || rc == 1) << rc << " " << view->GetErrorMsg();
    std::vector<std::string> names;
    for (int rc = view->SelectAndFetch(&all, vioOpGreater, 0); rc == 0 || rc == 1; rc = view->FetchNext(0))
      names.push_back(view->GetColumn(2)->GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"n1", c.positioned ? "program" : "statement"}));
  }
}

// A view whose select came out read-only is selected again for update
// before a positioned update (its options that make a cursor read-only are
// left out then), and the update goes to the row the program fetched, not
// to the first row of the new select, even with a key the program changed.
TEST_F(Cursors, AnUpdateThroughAReadOnlySelectGoesToTheFetchedRow) {
  ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
  // PostgreSQL's driver keeps a read-only concurrency (SQLite's makes it a
  // lock).
  KyViewIO* view = open("pg", 1, 3,
                        "[ODBC-DSN: pg]\nView_Option_Section_1=ORDERS\n[VIEW: ORDERS]\nFetch Type=SQLExtendedFetch\n"
                        "Statement_Option_1=SQL_CURSOR_TYPE,SQL_CURSOR_KEYSET_DRIVEN\n"
                        "Statement_Option_2=SQL_CONCURRENCY,SQL_CONCUR_ROWVER\n"
                        "Statement_Option_3=SQL_CONCURRENCY,SQL_CONCUR_READ_ONLY\n");
  ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
  KySQLStatement all("SELECT k, name FROM orders ORDER BY k");
  ASSERT_EQ(view->SelectAndFetch(&all, vioOpGreater, 0), 0) << view->GetErrorMsg();
  SQLULEN concurrency = 0;
  connection(view).GetODBC()->SQLGetStmtAttr(view->GetSelectHSTMT(), SQL_ATTR_CONCURRENCY, &concurrency,
                                             SQL_IS_UINTEGER, nullptr);
  ASSERT_EQ(concurrency, static_cast<SQLULEN>(SQL_CONCUR_READ_ONLY));
  ASSERT_EQ(view->FetchNext(0), 0);
  ASSERT_EQ(std::atoi(view->GetColumn(1)->GetText()), 2);
  view->GetColumn(1)->PutText("9");
  view->GetColumn(2)->PutText("nine");
  KySQLStatement byText("UPDATE orders SET k = ?, name = ? WHERE k = ?");
  const int rc = view->Update(&byText, 0);
  EXPECT_TRUE(rc == 0 || rc == 1) << rc << " " << view->GetErrorMsg();
  std::vector<std::string> rows;
  for (int fetched = view->SelectAndFetch(&all, vioOpGreater, 0); fetched == 0 || fetched == 1;
       fetched = view->FetchNext(0))
    rows.push_back(std::string(view->GetColumn(1)->GetText()) + "=" + view->GetColumn(2)->GetText());
  EXPECT_EQ(rows, (std::vector<std::string>{"1=n1", "3=n3", "9=nine"}));
}

// A block of three rows: the program deletes the second row and updates
// the third through the view's select statement, so the driver reports
// them deleted and updated; the deleted row is passed over and the updated
// one delivered (after its refresh) with its values, and the walk goes on
// into the next block.
TEST_F(Cursors, ABlockPassesOverDeletedRowsAndDeliversUpdatedOnes) {
  KyViewIO* view = open("sqlite", 3, 7, "[VIEW: ORDERS]\nPositioned Update=True\n");
  ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
  KySQLStatement all("SELECT k, name FROM orders ORDER BY k");
  ASSERT_EQ(view->SelectAndFetch(&all, vioOpGreater, 0), 0) << view->GetErrorMsg();
  ASSERT_EQ(std::atoi(view->GetColumn(1)->GetText()), 1);
  KyODBC* odbc = connection(view).GetODBC();
  SQLHSTMT select = view->GetSelectHSTMT();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(SQL_SUCCEEDED(odbc->SQLSetPos(select, 2, SQL_DELETE, SQL_LOCK_NO_CHANGE)));
  ASSERT_TRUE(SQL_SUCCEEDED(odbc->SQLSetPos(select, 3, SQL_UPDATE, SQL_LOCK_NO_CHANGE)));
  std::vector<int> keys;
  std::vector<std::string> names;
  for (int rc = view->FetchNext(0); rc == 0 || rc == 1; rc = view->FetchNext(0)) {
    keys.push_back(std::atoi(view->GetColumn(1)->GetText()));
    names.push_back(view->GetColumn(2)->GetText());
  }
  EXPECT_EQ(keys, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(names, (std::vector<std::string>{"n3", "n4", "n5", "n6", "n7"}));
  EXPECT_EQ(keysToTheEnd(view, view->SelectAndFetch(&all, vioOpGreater, 0)), (std::vector<int>{1, 3, 4, 5, 6, 7}));
}

// A row that the driver reports updated is read again from the driver
// before it is delivered: what its place in the block came to hold since
// the block was fetched (here the program's scribble after the update) is
// replaced by the row as the driver has it.
TEST_F(Cursors, ABlockReadsAgainARowTheDriverReportsUpdated) {
  KyViewIO* view = open("sqlite", 3, 4, "[VIEW: ORDERS]\nPositioned Update=True\n");
  ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
  KySQLStatement all("SELECT k, name FROM orders ORDER BY k");
  ASSERT_EQ(view->SelectAndFetch(&all, vioOpGreater, 0), 0) << view->GetErrorMsg();
  KyODBC* odbc = connection(view).GetODBC();
  SQLHSTMT select = view->GetSelectHSTMT();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(SQL_SUCCEEDED(odbc->SQLSetPos(select, 3, SQL_UPDATE, SQL_LOCK_NO_CHANGE)));
  // The third row's name in the block the names are fetched into.
  vioType* name = view->GetColumn(2);
  char* third = static_cast<char*>(name->GetDataPointer()) + 2 * name->GetDataSize();
  ASSERT_STREQ(third, "n3");
  std::strcpy(third, "zz");
  std::vector<std::string> names{name->GetText()};
  for (int rc = view->FetchNext(0); rc == 0 || rc == 1; rc = view->FetchNext(0)) names.push_back(name->GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
}

// PostgreSQL's driver refreshes a row with the values of another (the row
// after the one it was last on) or, at the end of the result, not at all.
// The program updates a row ahead in the block through the select
// statement and scribbles over its place in the block: the walk delivers
// that row as the database holds it, and its neighbours as they are.
TEST_F(Cursors, ABlockDeliversARowUpdatedAheadAsThePostgreSQLDriverHasIt) {
  ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
  struct Case {
    int rows;     // in the table; three to a block
    int current;  // the row the view is on at the update
    int updated;  // the block row updated (1-based)
    std::vector<std::string> delivered;
  } cases[] = {
      {4, 2, 3, {"1=n1", "2=n2", "3=new", "4=n4"}},
      {3, 2, 3, {"1=n1", "2=n2", "3=new"}},  // the last row of the result
      {7, 4, 2, {"1=n1", "2=n2", "3=n3", "4=n4", "5=new", "6=n6", "7=n7"}},  // in the second block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.delivered));
    const std::string wrapper = "Orders" + std::to_string(c.rows) + std::to_string(c.updated);
    KyViewIO* view = open("pg", 3, c.rows, "[VIEW: ORDERS]\nPositioned Update=True\n", wrapper.c_str());
    ASSERT_NE(view, nullptr) << (log().empty() ? "" : log().back());
    std::vector<std::string> rows;
    auto deliver = [&] {
      rows.push_back(std::string(view->GetColumn(1)->GetText()) + "=" + view->GetColumn(2)->GetText());
    };
    KySQLStatement all("SELECT k, name FROM orders ORDER BY k");
    int rc = view->SelectAndFetch(&all, vioOpGreater, 0);
    for (int row = 1; row < c.current; ++row, rc = view->FetchNext(0)) deliver();
    ASSERT_EQ(rc, 0) << view->GetErrorMsg();
    // The updated row's place in the blocks the keys and names are fetched
    // into.
    vioType* key = view->GetColumn(1);
    vioType* name = view->GetColumn(2);
    auto* text = static_cast<char*>(name->GetRowDataPointer(c.updated - 1));
    std::strcpy(text, "new");
    *static_cast<SQLLEN*>(name->GetRowIndicatorPointer(c.updated - 1)) = SQL_NTS;
    ASSERT_TRUE(SQL_SUCCEEDED(connection(view).GetODBC()->SQLSetPos(view->GetSelectHSTMT(), c.updated, SQL_UPDATE,
                                                                    SQL_LOCK_NO_CHANGE)));
    std::strcpy(text, "zz");
    *static_cast<SQLINTEGER*>(key->GetRowDataPointer(c.updated - 1)) = 99;
    for (; rc == 0 || rc == 1; rc = view->FetchNext(0)) deliver();
    EXPECT_EQ(rc, 100) << view->GetErrorMsg();
    EXPECT_EQ(rows, c.delivered);
  }
}

}  // namespace
