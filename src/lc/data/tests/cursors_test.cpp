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
  // A view of the table "orders" on the data source, with rows 1 to n.
  KyViewIO* open(const char* dataSource, int rowsPerFetch, int rows, const char* settings) {
    // The connection is named after the data source.
    setIni(std::string("[ODBC-CON: ") + dataSource + "]\nDSN=" + dataSource +
           "\nUserid=postgres\nPassword=NOT_REQUIRED\n" + settings);
    description_ = std::make_unique<KyViewDescription>("ORDERS", 2, 1, kOrders, kOrderKeys);
    description_->SetDatabaseConnectionName(dataSource, KyDatabaseConnection::KindODBC);
    description_->SetRowCount(rowsPerFetch);
    KyViewIO* view = description_->GetWrapper(nullptr, "Orders");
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

}  // namespace
