// KyDBFunction: stored-procedure calls through the connection's library.
#include "KyDBFunction.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"
#include "KyFunctionData.h"
#include "vioBlob.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// True when the variable's design name or its implementation name equals the procedure name,
// ignoring case; a null name never matches.
bool namesProcedure(const KyRTDIVar& var, const char* pszProcedure) {
  auto same = [&](const char* name) { return name && strcasecmp(name, pszProcedure) == 0; };
  return same(var.m_pszDesignName) || same(var.m_pszImplementationName);
}

}  // namespace

// A null procedure counts as empty, and a name without a dot is returned as it is; for
// "sch.pkg.proc" the result points at "proc" inside the same string.
const char* KyDBFunctionLang::unqualified(const char* pszProcedure) {
  const char* name = pszProcedure ? pszProcedure : "";
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : name;
}

// The concurrency option is set first; if it fails, the cursor type is not tried and that failing
// code is the answer.
int KyDBFunctionLangODBC::SetStatementOptions(KyDBStmtHandle* pStatement) {
  auto* statement = static_cast<KyODBCStmtHandle*>(pStatement);
  KyODBC* odbc = statement->GetODBC();
  const int rc = pStatement->Check(odbc->SQLSetStmtOption(statement->GetHSTMT(), SQL_CONCURRENCY, SQL_CONCUR_READ_ONLY),
                                   "SQLSetStmtOption");
  if (!SQL_SUCCEEDED(rc)) return rc;
  return pStatement->Check(odbc->SQLSetStmtOption(statement->GetHSTMT(), SQL_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY),
                           "SQLSetStmtOption");
}

// Markers are written for values 2 to the count only, whether or not a return marker leads. With 3
// values and fWithReturn the text is "{?=call p(?,?)}"; with a single value it is "{?=call p()}".
void KyDBFunctionLangODBC::BuildCallText(const char* pszProcedure, const KyAccessorParameters& parameters,
                                         bool fWithReturn) {
  m_CallText = fWithReturn ? "{?=call " : "{call ";
  m_CallText += unqualified(pszProcedure);
  m_CallText += "(";
  for (int i = 2; i <= parameters.GetCount(); ++i) m_CallText += i < parameters.GetCount() ? "?," : "?";
  m_CallText += ")}";
}

// Every value gets a marker, so 3 values give "{call p(?,?,?)}", or "CALL p(?,?,?)" once the
// procedure flag is set. fWithReturn is ignored here.
void KyDBFunctionLangPostgreSQL::BuildCallText(const char* pszProcedure, const KyAccessorParameters& parameters,
                                               bool) {
  m_CallText = m_fProcedure ? "CALL " : "{call ";
  m_CallText += unqualified(pszProcedure);
  m_CallText += "(";
  for (int i = 1; i <= parameters.GetCount(); ++i) m_CallText += i < parameters.GetCount() ? "?," : "?";
  m_CallText += m_fProcedure ? ")" : ")}";
}

// Names come from indexes 1 to count-1, so the name at index 0 is never written. A value without a
// name still gets its ", " separator. With names ":a" and ":b" at indexes 1 and 2 and 3 values,
// the text is "BEGIN p(:a, :b); END;".
void KyDBFunctionLangOCI::BuildCallText(const char* pszProcedure, const KyAccessorParameters& parameters, bool) {
  m_CallText = "BEGIN ";
  m_CallText += unqualified(pszProcedure);
  m_CallText += "(";
  for (int i = 1; i < parameters.GetCount(); ++i) {
    if (i > 1) m_CallText += ", ";
    if (const char* name = parameters.GetParameterName(i)) m_CallText += name;
  }
  m_CallText += "); END;";
}

// Without a connection handle no statement is made, and Call then answers 0. A non-OCI connection
// starts with the ODBC dialect; prepare switches it to the PostgreSQL one when the DBMS name calls
// for it.
KyDBFunction::KyDBFunction(const char* pszProcedure, KyDatabaseConnection* pConnection)
    : m_pConnection(pConnection), m_Procedure(pszProcedure ? pszProcedure : ""), m_Parameters(pConnection) {
  if (m_pConnection && m_pConnection->GetConnHandle())
    m_pStatement.reset(KyDBStmtHandle::Create(m_pConnection->GetConnHandle()));
  if (m_pConnection && m_pConnection->GetKind() == KyDatabaseConnection::KindOCI)
    m_pLang = std::make_unique<KyDBFunctionLangOCI>();
  else
    m_pLang = std::make_unique<KyDBFunctionLangODBC>();
}

// The stream is made over the accessor: it goes first.
KyDBFunction::~KyDBFunction() { m_pStream.reset(); }

// Both lists are cleared and grow together, one field per value added, so a value's index in
// m_Parameters is its field's index in m_Fields. This parallel order is what the stream Put and
// Get loops in Call rely on.
void KyDBFunction::collectParameters(KyFunctionData* pFunction) {
  m_Parameters.Clear();
  m_Fields.clear();
  const bool oci = m_pConnection->GetKind() == KyDatabaseConnection::KindOCI;
  KyRTDIArray<KyRTDIFncVarMap>* maps = pFunction ? pFunction->GetFunctionVariableTable() : nullptr;
  for (int m = 0; maps && m < maps->GetCount(); ++m) {
    const KyRTDIFncVarMap* map = maps->At(m);
    if (!map || !map->m_pVariable || !map->m_pVar || !namesProcedure(*map->m_pVar, m_Procedure)) continue;
    const bool input = map->m_pVar->m_cVarClass == 'P';
    KyRTDIArray<KyRTDIVarFldMap>* fields = map->m_pVariable->GetRTDIFldArray();
    for (int f = 0; f < fields->GetCount(); ++f) {
      const KyRTDIVarFldMap* field = fields->At(f);
      if (!field || !field->m_pField || !field->m_pFld || field->m_pFld->m_cType == 's') continue;
      // The value is made one longer than the field's length. When the factory makes no value, the
      // field is skipped entirely and is not added to m_Fields either.
      vioType* value = vioFactory(m_pConnection, vioTypeFromLetter(field->m_pFld->m_cType),
                                  field->m_pFld->m_wLength + 1, field->m_pFld->m_wDecimals, 1);
      if (!value) continue;  // a field kind no column takes
      const char* fieldName = field->m_pFld->m_pszImplementationName ? field->m_pFld->m_pszImplementationName
                                                                      : field->m_pFld->m_pszDesignName;
      if (value->GetType() == vioTypeBlob) static_cast<vioBlob*>(value)->SetName(fieldName);
      const int index = m_Parameters.GetCount();
      m_Parameters.Add(value);
      // A variable not of class 'P' makes an output. Class 'P' makes an input/output for usage 'D'
      // and a plain input otherwise.
      m_Parameters.SetDirection(index, !input ? SQL_PARAM_OUTPUT
                                              : field->m_cUsage == 'D' ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT);
      if (oci) m_Parameters.SetName(index, (std::string(":") + (fieldName ? fieldName : "")).c_str());
      KyStreamField streamField;
      streamField.pField = field->m_pField;
      streamField.cType = field->m_pFld->m_cType;
      streamField.iLength = field->m_pFld->m_wLength;
      streamField.cVarClass = input ? 'I' : 'O';
      m_Fields.push_back(streamField);
    }
  }
}

int KyDBFunction::prepareCallText(bool fWithReturn) {
  m_pLang->BuildCallText(m_Procedure, m_Parameters, fWithReturn);
  return m_pStatement->Prepare(m_pLang->GetCallText());
}

bool KyDBFunction::isPostgreSQL() const {
  return m_pConnection->GetKind() == KyDatabaseConnection::KindODBC && m_pConnection->GetDBMSName() == "PostgreSQL";
}

// This branch is taken for ODBC with a return marker, and always for PostgreSQL. There value 0 is
// forced to output and all n values are bound from marker 1. Otherwise only the values after the
// first are bound, which needs at least 2 values.
int KyDBFunction::bindParameters(bool fWithReturn) {
  const int n = m_Parameters.GetCount();
  const bool oci = m_pConnection->GetKind() == KyDatabaseConnection::KindOCI;
  if (!oci && (fWithReturn || isPostgreSQL())) {
    // The return value's marker is an output whatever its field's block.
    m_Parameters.SetDirection(0, SQL_PARAM_OUTPUT);
    return n > 0 ? m_Parameters.BindParameters(m_pStatement.get(), 1, n, 0) : 0;
  }
  return n >= 2 ? m_Parameters.BindParameters(m_pStatement.get(), 1, n - 1, 1) : 0;
}

int KyDBFunction::prepare(KyFunctionData* pFunction) {
  // Runs once per object: a statement that is already allocated means an earlier call got this
  // far. That earlier call succeeded only if it went on to create the stream; otherwise -1 is
  // answered.
  if (m_pStatement->IsAllocated()) return m_pStream ? 0 : -1;
  int rc = m_pStatement->Alloc();
  if (!SQL_SUCCEEDED(rc)) return rc;
  if (isPostgreSQL() && !dynamic_cast<KyDBFunctionLangPostgreSQL*>(m_pLang.get()))
    m_pLang = std::make_unique<KyDBFunctionLangPostgreSQL>();
  rc = m_pLang->SetStatementOptions(m_pStatement.get());
  if (!SQL_SUCCEEDED(rc)) return rc;
  collectParameters(pFunction);
  // Without any value there is nothing to stand for a return value.
  bool withReturn = m_Parameters.GetCount() > 0;
  rc = prepareCallText(withReturn);
  // A driver that rejects the return marker gets one more try with the plain call text, and the
  // binding then follows that choice.
  if (!SQL_SUCCEEDED(rc) && withReturn) {
    withReturn = false;
    rc = prepareCallText(false);
  }
  if (!SQL_SUCCEEDED(rc)) return rc;
  if (m_pConnection->GetKind() != KyDatabaseConnection::KindOCI) m_Parameters.SetConnection(m_pConnection);
  rc = bindParameters(withReturn);
  if (!SQL_SUCCEEDED(rc)) return rc;
  // The stream is created last, so its existence marks a prepare that went through every step.
  m_pStream = std::make_unique<KyDBStream>(&m_Parameters);
  return 0;
}

// Reached only from Call with the PostgreSQL dialect. isPostgreSQL still holds, so bindParameters
// binds all values again, with the first as output.
int KyDBFunction::prepareAsProcedure() {
  static_cast<KyDBFunctionLangPostgreSQL*>(m_pLang.get())->SetProcedure(true);
  m_pStatement->Close();
  const int rc = prepareCallText(false);
  return SQL_SUCCEEDED(rc) ? bindParameters(false) : rc;
}

int KyDBFunction::execute() {
  const int rc = m_pStatement->Execute();
  // Long binary values are sent in pieces when the library asks for them.
  return rc == SQL_NEED_DATA ? m_Parameters.PutLongData(m_pStatement.get(), rc) : rc;
}

// Answers 0 when there is no connection or statement, when connecting fails, or when prepare, the
// blob check or the execute fails. Answers 1 only after every field has been read back.
int KyDBFunction::Call(KyFunctionData* pFunction) {
  if (!m_pConnection || !m_pStatement) return 0;
  if (!m_pConnection->IsConnected()) {
    // The settings of the connection's section decide the data source.
    if (m_pConnection->GetKind() == KyDatabaseConnection::KindOCI)
      m_pConnection->Connect(KyString(), KyString(), KyString());
    else
      m_pConnection->Connect(KyString(), KyString(), KyString(), KyString(), KyString());
    if (!m_pConnection->IsConnected()) return 0;
  }
  if (!SQL_SUCCEEDED(prepare(pFunction)) || !m_pStream) return 0;
  // BeginRead and then BeginWrite come before the fields are put into their values.
  m_pStream->BeginRead();
  m_pStream->BeginWrite();
  for (const KyStreamField& field : m_Fields) m_pStream->Put(field);
  // A long binary value that is not NULL but empty cannot be sent.
  if (m_Parameters.CheckBlobs(m_pStatement->GetError()) != 0) return 0;
  int rc = execute();
  // PostgreSQL names a procedure called as a function (wrong object type):
  // from now on it is called as the procedure it is.
  auto* postgres = dynamic_cast<KyDBFunctionLangPostgreSQL*>(m_pLang.get());
  // The procedure flag is set by prepareAsProcedure, so a second SQLSTATE 42809 failure is not
  // retried.
  if (!SQL_SUCCEEDED(rc) && postgres && !postgres->IsProcedure() && m_pStatement->GetError()->GetSQLState() &&
      std::strcmp(m_pStatement->GetError()->GetSQLState(), "42809") == 0 && SQL_SUCCEEDED(prepareAsProcedure()))
    rc = execute();
  // Long binary outputs take their new values before any field does.
  if (!SQL_SUCCEEDED(rc) || m_Parameters.TakeLongOutputs(m_pStatement->GetError()) != 0) {
    // The statement is closed on failure too, so the next Call runs against a closed statement
    // without preparing again.
    m_pStatement->Close();
    return 0;
  }
  m_pStream->BeginRead();
  // The outputs are copied back into the fields in the same order in which they were put.
  for (const KyStreamField& field : m_Fields) m_pStream->Get(field);
  m_pStatement->Close();
  return 1;
}
