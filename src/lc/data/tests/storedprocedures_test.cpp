// Stored procedures: the call texts of both dialects, and generated-style
// callers whose type 'D' calls run PostgreSQL functions through the call
// manager with input, input/output and output parameters.
#include "databases.h"

#include "KyBlobFld.h"
#include "KyCallMgr.h"
#include "KyCharFld.h"
#include "KyDBFunction.h"
#include "KyDBHandles.h"
#include "KyODBCConnection.h"
#include "KyFunctionData.h"
#include "KyIntegerFld.h"
#include "vioBlob.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using dbtest::DataTest;
using dbtest::PostgresServer;

// n integer values named ":p1" ... for the builders.
std::unique_ptr<KyAccessorParameters> valuesOf(int n) {
  auto parameters = std::make_unique<KyAccessorParameters>();
  for (int i = 0; i < n; ++i) {
    parameters->Add(vioFactory(nullptr, vioTypeInteger, 4, 0, 1));
    parameters->SetName(i, (":p" + std::to_string(i + 1)).c_str());
  }
  return parameters;
}

TEST(StoredProcedureText, EveryDialectFollowsTheValueCount) {
  enum Dialect { ODBC, OCI, PostgreSQLFunction, PostgreSQLProcedure };
  struct Case {
    Dialect dialect;
    const char* name;
    int values;
    bool withReturn;
    const char* expected;
  } cases[] = {
      {ODBC, "sales.add_item", 3, true, "{?=call add_item(?,?)}"},
      {ODBC, "add_item", 3, false, "{call add_item(?,?)}"},
      {ODBC, "a.b.proc", 1, true, "{?=call proc()}"},
      {ODBC, "proc", 2, true, "{?=call proc(?)}"},
      {ODBC, "proc", 0, false, "{call proc()}"},
      {ODBC, "proc", 5, true, "{?=call proc(?,?,?,?)}"},
      {OCI, "owner.add_item", 3, true, "BEGIN add_item(:p2, :p3); END;"},
      {OCI, "proc", 1, false, "BEGIN proc(); END;"},
      {OCI, "proc", 2, false, "BEGIN proc(:p2); END;"},
      // Every value has its marker, the return value's too.
      {PostgreSQLFunction, "public.bump", 3, true, "{call bump(?,?,?)}"},
      {PostgreSQLFunction, "bump", 1, false, "{call bump(?)}"},
      {PostgreSQLFunction, "bump", 0, true, "{call bump()}"},
      {PostgreSQLProcedure, "public.bump", 3, true, "CALL bump(?,?,?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::unique_ptr<KyDBFunctionLang> lang;
    if (c.dialect == OCI) {
      lang = std::make_unique<KyDBFunctionLangOCI>();
    } else if (c.dialect == ODBC) {
      lang = std::make_unique<KyDBFunctionLangODBC>();
    } else {
      auto postgres = std::make_unique<KyDBFunctionLangPostgreSQL>();
      postgres->SetProcedure(c.dialect == PostgreSQLProcedure);
      lang = std::move(postgres);
    }
    lang->BuildCallText(c.name, *valuesOf(c.values), c.withReturn);
    EXPECT_STREQ(lang->GetCallText(), c.expected);
  }
}

// A generated-style caller: one call record of type 'D' (index 1) for the
// procedure on connection "Shop", and the procedure's parameter blocks: an
// output block (variable 0: its first field takes the return value), a 'P'
// block of inputs (variable 1) and any further blocks. Each caller lists
// its blocks, its field table and where each field stands in which block.
// The blocks and their fields (`Blocks`) outlive the function's destructor,
// which streams them, as a generated function's own blocks do.
struct BlockEntry {
  KyParamVariable* block;
  const char* name;  // null: the procedure's
  char varClass;
};
struct FieldEntry {
  const char* name;
  const char* implementation;
  char type, pcType, as400Type;
  WORD length;
};
// A field in its block, in the block's order: its index in the field table
// and its usage (' ' input, 'D' input/output).
struct Placement {
  KyParamVariable* block;
  KyRTType* field;
  int fieldIndex;
  char usage;
};

template <class Blocks>
class ProcedureCaller : public Blocks, public KyFunctionData {
 public:
  ProcedureCaller(const char* upperName, const char* className, const char* callName, const char* pszProcedure,
                  char cLanguage)
      : KyFunctionData(new KyLocalVariable, "", upperName, className, 721, 0),
        callName_(callName),
        procedure_(pszProcedure),
        language_(cLanguage) {}

  void RegisterFunctions() override {
    KyRTDI::AddFnc(this, 1, 1, callName_, procedure_, 'D', language_, nullptr, "", "Shop", 'W', nullptr);
  }
  void RegisterVariables() override {
    const std::vector<BlockEntry> blocks = blockTable();
    for (size_t i = 0; i < blocks.size(); ++i) {
      const char* name = blocks[i].name ? blocks[i].name : procedure_;
      KyRTDI::AddVar(this, static_cast<int>(i), static_cast<DWORD>(i + 2), name, name, blocks[i].varClass, "", 0);
    }
  }
  void RegisterFields() override {
    const std::vector<FieldEntry> fields = fieldTable();
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldEntry& f = fields[i];
      KyRTDI::AddFld(this, static_cast<int>(i), static_cast<DWORD>(i + 5), f.name, f.implementation, f.type, f.pcType,
                     f.as400Type, f.length, 0, f.length, 0);
    }
  }
  void RegisterFunctionVariables() override {
    GetFieldTable();
    GetVariableTable();
    const std::vector<BlockEntry> blocks = blockTable();
    for (size_t i = 0; i < blocks.size(); ++i)
      KyRTDI::AddFncVar(this, blocks[i].block, static_cast<int>(i), static_cast<int>(i), 0);
    std::map<KyParamVariable*, int> next;  // the next place in each block
    for (const Placement& p : placements())
      KyRTDI::AddVarFld(p.block, p.field, next[p.block]++, p.fieldIndex, p.usage, 0);
  }
  const char* status() { return GetLocals()->m_CallStatus.c_str(); }

 protected:
  virtual std::vector<BlockEntry> blockTable() = 0;
  virtual std::vector<FieldEntry> fieldTable() = 0;
  virtual std::vector<Placement> placements() = 0;

 private:
  const char* callName_;
  const char* procedure_;
  char language_;
};

// The output block's field takes the return value; the 'P' block gives
// the quantity, skips a field and gives the name; another block stays out.
struct CallerBlocks {
  KyLongFld total, qty;
  KyCharFld name, skip, stranger;
  KyParamVariable out_, in_, other_;
};

class Caller : public ProcedureCaller<CallerBlocks> {
 public:
  // cQtyUsage 'D': the quantity goes in and comes back (input/output);
  // cLanguage 'O': the procedure is an Oracle one.
  explicit Caller(const char* pszProcedure, char cQtyUsage = ' ', char cLanguage = 'L')
      : ProcedureCaller("CALLER", "Caller", "AddItem", pszProcedure, cLanguage), qtyUsage_(cQtyUsage) {}

 protected:
  std::vector<BlockEntry> blockTable() override {
    return {{&out_, nullptr, 'O'}, {&in_, nullptr, 'P'}, {&other_, "Other", 'P'}};
  }
  std::vector<FieldEntry> fieldTable() override {
    return {{"Total", "total", 'i', 'l', 'b', 4}, {"Qty", "qty", 'i', 'l', 'b', 4},
            {"Name", "name", 'c', 'c', 'c', 20}, {"Skip", "skip", 's', 'c', 'c', 4}};
  }
  std::vector<Placement> placements() override {
    return {{&out_, &total, 0, ' '}, {&in_, &qty, 1, qtyUsage_}, {&in_, &skip, 3, ' '}, {&in_, &name, 2, ' '},
            {&other_, &stranger, 2, ' '}};
  }

 private:
  char qtyUsage_;
};

// A caller that hands a BLOB field to a procedure: its output block takes
// the return value; its 'P' block gives the content and takes back the
// content's hexadecimal text (an input/output field).
struct BlobBlocks {
  KyLongFld length;
  KyBlobFld body;
  KyCharFld hex;
  KyParamVariable out_, in_;
};

class BlobCaller : public ProcedureCaller<BlobBlocks> {
 public:
  BlobCaller(const char* pszProcedure, char cLanguage)
      : ProcedureCaller("BLOBCALLER", "BlobCaller", "Measure", pszProcedure, cLanguage) {}
  std::string hexText() {
    std::string text = static_cast<const char*>(hex.strGetText());
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

 protected:
  std::vector<BlockEntry> blockTable() override { return {{&out_, nullptr, 'O'}, {&in_, nullptr, 'P'}}; }
  std::vector<FieldEntry> fieldTable() override {
    return {{"Length", "length", 'i', 'l', 'b', 4}, {"Body", "body", 'b', 'b', 'b', 64}, {"Hex", "h", 'c', 'c', 'c', 600}};
  }
  std::vector<Placement> placements() override {
    return {{&out_, &length, 0, ' '}, {&in_, &body, 1, ' '}, {&in_, &hex, 2, 'D'}};
  }
};

// Every byte value, NULs and high bytes included, over several pieces.
std::string everyByte() {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 7) & 0xFF);
  return bytes;
}

std::string upperHex(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    text += digits;
  }
  return text;
}

// The content goes in pieces smaller than itself; the size comes back.
class SmallPieces {
 public:
  SmallPieces() : saved_(KyBlobFld::GetPieceSize()) { KyBlobFld::SetPieceSize(64); }
  ~SmallPieces() { KyBlobFld::SetPieceSize(saved_); }

 private:
  LONG saved_;
};

// The content reaches the procedure byte for byte as a long binary value;
// a value that is not NULL but empty is refused before anything runs.
void callWithBlobs(BlobCaller& caller, std::vector<std::string>& log) {
  SmallPieces pieces;
  const std::string bytes = everyByte();
  caller.body = KyBlobFld(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()));
  caller.hex = "";
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "blob_hex", "");
  EXPECT_STREQ(caller.status(), " ") << (log.empty() ? "" : log.back());
  EXPECT_EQ(caller.hexText(), upperHex(bytes));

  // Called again with other content: bound anew, not the old pieces.
  caller.body = KyBlobFld(reinterpret_cast<const BYTE*>("\0\x01z"), 3);
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "blob_hex", "");
  EXPECT_STREQ(caller.status(), " ") << (log.empty() ? "" : log.back());
  EXPECT_EQ(caller.hexText(), "00017A");

  log.clear();
  caller.body = KyBlobFld(reinterpret_cast<const BYTE*>(""), 0);
  caller.hex = "kept";
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "blob_hex", "");
  EXPECT_STREQ(caller.status(), "*Failed");
  EXPECT_EQ(caller.hexText(), "kept");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("CheckBlobs"), std::string::npos) << ::testing::PrintToString(log);
  EXPECT_NE(log.back().find("body"), std::string::npos) << ::testing::PrintToString(log);
}

// A caller whose procedure hands BLOB values back: its output block takes
// the return value and a BLOB output (the old twin); its 'P' block gives a
// BLOB and an input/output BLOB (the twin, which comes back as the body).
struct BlobOutBlocks {
  KyLongFld length;
  KyBlobFld copy, body, twin;
  KyParamVariable out_, in_;
};

class BlobOutCaller : public ProcedureCaller<BlobOutBlocks> {
 public:
  BlobOutCaller(const char* pszProcedure, char cLanguage)
      : ProcedureCaller("BLOBOUTCALLER", "BlobOutCaller", "HandOver", pszProcedure, cLanguage) {}

 protected:
  std::vector<BlockEntry> blockTable() override { return {{&out_, nullptr, 'O'}, {&in_, nullptr, 'P'}}; }
  std::vector<FieldEntry> fieldTable() override {
    return {{"Length", "length", 'i', 'l', 'b', 4}, {"Copy", "copy", 'b', 'b', 'b', 64},
            {"Body", "body", 'b', 'b', 'b', 64}, {"Twin", "twin", 'b', 'b', 'b', 64}};
  }
  std::vector<Placement> placements() override {
    return {{&out_, &length, 0, ' '}, {&out_, &copy, 1, ' '}, {&in_, &body, 2, ' '}, {&in_, &twin, 3, 'D'}};
  }
};

// A BLOB field's content; "<NULL>" for a NULL field.
std::string contentOf(KyBlobFld& field) {
  if (field.GetFieldState() == 1) return "<NULL>";
  const LONGLONG size = field.GetBlobBufSize();
  return size > 0 ? std::string(reinterpret_cast<const char*>(field.GetBlobData()), static_cast<size_t>(size)) : "";
}

KyBlobFld blobOf(const std::string& bytes) {
  return KyBlobFld(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()));
}

// The procedure gives the old twin back as the copy and the body as the
// new twin: output and input/output BLOB values come back whole, in pieces
// smaller than themselves, a NULL as NULL; a failed call changes no field.
void callHandingBlobsBack(BlobOutCaller& caller, std::vector<std::string>& log) {
  SmallPieces pieces;
  const std::string bytes = everyByte();
  struct Case {
    std::string body;
    bool twinNull;
    std::string twin;
  } cases[] = {{bytes, false, std::string("\0\x01z", 3)}, {"abc", true, ""}, {std::string("\0", 1), false, bytes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.size());
    caller.body = blobOf(c.body);
    caller.twin = blobOf(c.twin);
    if (c.twinNull) caller.twin.SetFieldState(1);
    caller.copy = blobOf("stale");
    KyCallMgr::Call(&caller, nullptr, nullptr, 1, "hand_over", "");
    ASSERT_STREQ(caller.status(), " ") << (log.empty() ? "" : log.back());
    EXPECT_EQ(contentOf(caller.copy), c.twinNull ? "<NULL>" : c.twin);
    EXPECT_EQ(contentOf(caller.twin), c.body);
    EXPECT_EQ(contentOf(caller.body), c.body);
  }
}

class StoredProcedures : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(PostgresServer::Get().running()) << "the PostgreSQL test cluster did not start";
    setIni("[ODBC-CON: Shop]\nDSN=pg\nUserid=postgres\nPassword=NOT_REQUIRED\n");
    connection_ = KyGetDatabaseConnection("Shop", KyDatabaseConnection::KindODBC);
    ASSERT_NE(connection_, nullptr);
  }
  // Runs SQL on a connection of its own.
  void exec(const char* pszText) {
    KyODBCConnection setup("Shop");
    ASSERT_EQ(setup.Connect(KyString(), KyString(), KyString(), KyString(), KyString()), 0);
    std::unique_ptr<KyDBStmtHandle> statement(KyDBStmtHandle::Create(setup.GetConnHandle()));
    ASSERT_EQ(statement->Alloc(), 0);
    const int rc = statement->ExecDirect(pszText);
    ASSERT_TRUE(rc == 0 || rc == 1) << setup.GetError()->GetErrorMsg();
  }
  KyDatabaseConnection* connection_ = nullptr;
};

TEST_F(StoredProcedures, TypeDCallsRunTheProcedureWithItsParameterFields) {
  exec("CREATE OR REPLACE FUNCTION add_item(qty integer, name varchar) RETURNS integer LANGUAGE sql AS "
       "$$ SELECT qty * 2 + length(name) $$");
  Caller caller("public.add_item");
  caller.qty.SetValue(20);
  caller.name = "four";
  caller.stranger = "untouched";
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "public.add_item", "");
  EXPECT_STREQ(caller.status(), " ") << (log().empty() ? "" : log().back());
  EXPECT_EQ(caller.total.GetValue(), 44);
  EXPECT_EQ(KyString(caller.stranger.strGetText()), KyString("untouched"));
  // The record keeps its prepared procedure: a second call binds anew.
  caller.qty.SetValue(1);
  caller.name = "";
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "public.add_item", "");
  EXPECT_STREQ(caller.status(), " ");
  EXPECT_EQ(caller.total.GetValue(), 2);
}

// Functions with OUT and INOUT parameters and procedures answer every
// output: the return value's field takes the first, the quantity (an
// input/output field) its new value.
TEST_F(StoredProcedures, OutputAndInputOutputParametersComeBack) {
  struct Case {
    const char* name;
    const char* create;
  } cases[] = {
      {"bump_function",
       "CREATE OR REPLACE FUNCTION bump_function(OUT total integer, INOUT qty integer, name varchar) LANGUAGE sql AS "
       "$$ SELECT qty * 2 + length(name), qty + 1 $$"},
      {"bump_procedure",
       "CREATE OR REPLACE PROCEDURE bump_procedure(OUT total integer, INOUT qty integer, name varchar) "
       "LANGUAGE plpgsql AS $$ BEGIN total := qty * 2 + length(name); qty := qty + 1; END $$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(c.create);
    Caller caller(c.name, 'D');
    for (int round = 0; round < 2; ++round) {  // prepared once, called again
      const long qty = 20 + round * 10;
      caller.qty.SetValue(qty);
      caller.name = "four";
      KyCallMgr::Call(&caller, nullptr, nullptr, 1, c.name, "");
      EXPECT_STREQ(caller.status(), " ") << (log().empty() ? "" : log().back());
      EXPECT_EQ(caller.total.GetValue(), qty * 2 + 4);
      EXPECT_EQ(caller.qty.GetValue(), qty + 1);
    }
  }
}

TEST_F(StoredProcedures, AMissingProcedureFailsTheCallAndIsLogged) {
  Caller caller("no_such_procedure");
  caller.qty.SetValue(1);
  log().clear();
  KyCallMgr::Call(&caller, nullptr, nullptr, 1, "no_such_procedure", "");
  EXPECT_STREQ(caller.status(), "*Failed");
  EXPECT_EQ(caller.total.GetValue(), 0);
  ASSERT_FALSE(log().empty());
  EXPECT_NE(log().back().find("no_such_procedure"), std::string::npos) << ::testing::PrintToString(log());
}

TEST_F(StoredProcedures, BlobFieldsGoToTheProcedureAsLongBinaryValues) {
  exec("CREATE OR REPLACE FUNCTION blob_hex(OUT length integer, body bytea, INOUT h varchar) LANGUAGE sql AS "
       "$$ SELECT octet_length(body), upper(encode(body, 'hex')) $$");
  BlobCaller caller("blob_hex", 'L');
  callWithBlobs(caller, log());
  EXPECT_EQ(caller.length.GetValue(), 3);
}

TEST_F(StoredProcedures, BlobOutputParametersComeBackAsLongBinaryValues) {
  exec("CREATE OR REPLACE FUNCTION hand_over(OUT length integer, OUT copy bytea, body bytea, INOUT twin bytea) "
       "LANGUAGE sql AS $$ SELECT octet_length(body), twin, body $$");
  BlobOutCaller caller("hand_over", 'L');
  callHandingBlobsBack(caller, log());
  EXPECT_EQ(caller.length.GetValue(), 1);  // the return value: the last body's length
}

// A value larger than the output buffer is never taken cut: an
// input/output value too long for it is refused before the call, an output
// value the database made too long fails the call; no field changes.
TEST_F(StoredProcedures, BlobValuesLongerThanTheOutputBufferFailTheCall) {
  exec("CREATE OR REPLACE FUNCTION hand_over(OUT length integer, OUT copy bytea, body bytea, INOUT twin bytea) "
       "LANGUAGE sql AS $$ SELECT octet_length(body), "
       "CASE WHEN body = 'big' THEN convert_to(repeat('x', 16777217), 'SQL_ASCII') ELSE twin END, body $$");
  BlobOutCaller caller("hand_over", 'L');
  const std::string big(static_cast<size_t>(vioBlob::kOutputCapacity) + 1, 'y');
  struct Case {
    std::string body, twin;
    const char* call;
  } cases[] = {{"abc", big, "CheckBlobs"}, {"big", "kept", "TakeLongOutputs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    caller.body = blobOf(c.body);
    caller.twin = blobOf(c.twin);
    caller.copy = blobOf("stale");
    caller.length.SetValue(-1);
    log().clear();
    KyCallMgr::Call(&caller, nullptr, nullptr, 1, "hand_over", "");
    EXPECT_STREQ(caller.status(), "*Failed");
    ASSERT_FALSE(log().empty());
    EXPECT_NE(log().back().find(c.call), std::string::npos) << log().back();
    EXPECT_EQ(contentOf(caller.copy), "stale");
    EXPECT_EQ(contentOf(caller.twin).size(), c.twin.size());
    EXPECT_EQ(caller.length.GetValue(), -1);
  }
}

// The ODBC companion asks the driver for a procedure's parameter
// directions, in the procedure's order; ODBC parameters have no names.
TEST_F(StoredProcedures, TheDriverDescribesTheDirectionOfEachParameter) {
  exec("CREATE OR REPLACE FUNCTION describe_me(a integer, INOUT b integer, OUT c varchar) LANGUAGE sql AS "
       "$$ SELECT b + a, 'x'::varchar $$");
  ASSERT_EQ(connection_->Connect(KyString(), KyString(), KyString(), KyString(), KyString()), 0);
  KyAccessorParameters parameters(connection_);
  parameters.SetName(0, ":a");
  EXPECT_EQ(parameters.GetParameterName(0), nullptr);
  auto* odbc = dynamic_cast<KyAccessorSkivvyODBC*>(parameters.GetSkivvy());
  ASSERT_NE(odbc, nullptr);
  ASSERT_EQ(odbc->DescribeParameters(connection_, "describe_me"), 1) << (log().empty() ? "" : log().back());
  std::vector<int> directions;
  for (int i = 0; i < odbc->GetDescribedCount(); ++i) directions.push_back(odbc->GetParameterDirection(i));
  EXPECT_EQ(directions, (std::vector<int>{SQL_PARAM_INPUT, SQL_PARAM_INPUT_OUTPUT, SQL_PARAM_OUTPUT}));
  EXPECT_EQ(odbc->GetParameterDirection(3), 0);
  // A procedure the database does not have has no parameters to describe.
  ASSERT_EQ(odbc->DescribeParameters(connection_, "no_such_procedure"), 1);
  EXPECT_EQ(odbc->GetDescribedCount(), 0);
  EXPECT_EQ(odbc->GetParameterDirection(0), 0);
}

// On an Oracle connection the procedure runs in a PL/SQL block with the
// parameter fields bound by name (the OCI road over the layer's OCI.DLL).
class OracleProcedures : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    setIni("[ORA-CON: Shop]\nSID=" + dbtest::programDir() + "/procedures.db\nUserid=scott\nPassword=tiger\n");
    connection_ = KyGetDatabaseConnection("Shop", KyDatabaseConnection::KindOCI);
    ASSERT_NE(connection_, nullptr);
    ASSERT_EQ(connection_->Connect(KyString(), KyString(), KyString()), 0) << (log().empty() ? "" : log().back());
  }
  int exec(const char* pszText) {
    std::unique_ptr<KyDBStmtHandle> statement(KyDBStmtHandle::Create(connection_->GetConnHandle()));
    int rc = statement->Alloc();
    if (rc == 0) rc = statement->Prepare(pszText);
    return rc == 0 ? statement->Execute() : rc;
  }
  KyDatabaseConnection* connection_ = nullptr;
};

TEST_F(OracleProcedures, TypeDCallsRunABlockAndTakeTheOutputsBack) {
  ASSERT_EQ(exec("CREATE OR REPLACE PROCEDURE bump(qty IN OUT NUMBER, name IN VARCHAR2) AS "
                 "BEGIN qty := qty * 2 + LENGTH(TRIM(name)); END;"),
            0)
      << connection_->GetError()->GetErrorMsg();
  Caller caller("scott.bump", 'D', 'O');
  struct Case {
    long qty;
    const char* name;
  } cases[] = {{20, "four"}, {1, "x"}};
  for (const Case& c : cases) {
    caller.qty.SetValue(c.qty);
    caller.name = c.name;
    KyCallMgr::Call(&caller, nullptr, nullptr, 1, "scott.bump", "");
    EXPECT_STREQ(caller.status(), " ") << (log().empty() ? "" : log().back());
    EXPECT_EQ(caller.qty.GetValue(), c.qty * 2 + static_cast<long>(std::strlen(c.name)));
  }
  // A procedure the database does not have fails the call with its error.
  Caller missing("no_such_procedure", 'D', 'O');
  log().clear();
  KyCallMgr::Call(&missing, nullptr, nullptr, 1, "no_such_procedure", "");
  EXPECT_STREQ(missing.status(), "*Failed");
  ASSERT_FALSE(log().empty());
  EXPECT_NE(log().back().find("PLS-00201"), std::string::npos) << ::testing::PrintToString(log());
}

// The OCI companion keeps the placeholder names; it describes nothing.
TEST_F(OracleProcedures, TheCompanionKeepsEachParameterName) {
  KyAccessorParameters parameters(connection_);
  parameters.SetName(2, ":qty");
  parameters.SetName(0, ":total");
  EXPECT_STREQ(parameters.GetParameterName(0), ":total");
  EXPECT_EQ(parameters.GetParameterName(1), nullptr);
  EXPECT_STREQ(parameters.GetParameterName(2), ":qty");
  ASSERT_NE(dynamic_cast<KyAccessorSkivvyOCI*>(parameters.GetSkivvy()), nullptr);
  EXPECT_EQ(parameters.GetSkivvy()->DescribeParameters(connection_, "bump"), 0);
}

TEST_F(OracleProcedures, BlobFieldsGoToTheBlockAsLongBinaryValues) {
  ASSERT_EQ(exec("CREATE OR REPLACE PROCEDURE blob_hex(body IN BLOB, h IN OUT VARCHAR2) AS BEGIN h := hex(body); END;"),
            0)
      << connection_->GetError()->GetErrorMsg();
  BlobCaller caller("blob_hex", 'O');
  callWithBlobs(caller, log());
}

TEST_F(OracleProcedures, BlobOutputParametersComeBackInPieces) {
  ASSERT_EQ(exec("CREATE OR REPLACE PROCEDURE hand_over(copy OUT BLOB, body IN BLOB, twin IN OUT BLOB) AS "
                 "BEGIN copy := twin; twin := body; END;"),
            0)
      << connection_->GetError()->GetErrorMsg();
  BlobOutCaller caller("hand_over", 'O');
  callHandingBlobsBack(caller, log());
}

}  // namespace
