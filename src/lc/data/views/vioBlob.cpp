// vioBlob: long binary columns and parameters, moved in pieces.
#include "vioBlob.h"

#include "KyBlobFld.h"
#include "KyDBHandles.h"
#include "KyLobManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Each value starts with its own KyLobManager, whose reference the destructor hands back through
// Release.
vioBlob::vioBlob(KyDatabaseConnection* pConnection, int iPieceLength)
    : vioType(pConnection, vioTypeBlob, iPieceLength, 0), m_pManager(new KyLobManager) {}

vioBlob::vioBlob(const vioBlob& other)
    : vioType(other), m_pManager(new KyLobManager), m_Name(other.m_Name) {
  // The new manager shares the other's state, so both values see the same content without a copy.
  m_pManager->ShareState(other.m_pManager);
}

vioBlob& vioBlob::operator=(const vioBlob& other) {
  if (this == &other) return *this;
  // Only the null flag and the shared content are taken; the name and the column, parameter,
  // direction and buffer fields keep their own values.
  SetNull(other.IsNull());
  m_pManager->ShareState(other.m_pManager);
  return *this;
}

vioBlob& vioBlob::operator=(const KyBlobFld& field) {
  // Field state 1 is a null field: the value becomes NULL and its content is dropped.
  if (field.GetFieldState() == 1) {
    SetNull(1);
    m_pManager->Clear();
    return *this;
  }
  SetNull(0);
  m_pManager->ShareState(field.GetManager());
  return *this;
}

vioBlob::~vioBlob() { m_pManager->Release(); }

const char* vioBlob::GetText() const {
  const char* name = m_pManager->GetFileName();
  return name ? name : "";
}

// A null text gives length 0, which leaves the value not NULL but empty; CheckContent refuses that
// before an execute of an input parameter.
void vioBlob::PutText(const char* pszText) {
  const size_t length = pszText ? std::strlen(pszText) : 0;
  m_pManager->SetData(static_cast<LONG>(length), pszText);
  SetNull(0);
}

LONGLONG vioBlob::GetContentLength() const { return m_pManager->GetLength(); }

int vioBlob::BindColumn(KyDBStmtHandle* pStatement, int iColumn) {
  // The column number is only remembered here; FetchContent reads this column after each row.
  m_iColumn = iColumn;
  return pStatement->BindLongColumn(iColumn);
}

int vioBlob::BindParameter(KyDBStmtHandle* pStatement, int iNumber, int iDirection, const char* pszName) {
  m_iParameter = iNumber;
  m_iDirection = iDirection;
  m_fReceived = false;
  // Inputs, and outputs on statements that take long output in pieces, go as data at execution
  // with this value as the token; dropping the buffer here means m_pOutput is set only for an ODBC
  // output binding.
  if (!IsOutput() || pStatement->TakesLongOutputInPieces()) {
    m_pOutput.reset();
    CheckContent();
    return pStatement->BindLongParam(iNumber, this, &m_lAtExecution, valueIndicatorPointer(), pszName);
  }
  // Not zeroed: the pages stay untouched until the driver writes them.
  if (!m_pOutput) m_pOutput.reset(new (std::nothrow) char[kOutputCapacity]);
  if (!m_pOutput) return -1;
  CheckContent();
  return pStatement->BindParam(iNumber, iDirection, SQL_C_BINARY, SQL_LONGVARBINARY, kOutputCapacity, 0, m_pOutput.get(),
                               kOutputCapacity, nullptr, &m_lOutputLength);
}

bool vioBlob::IsOutput() const { return m_iDirection == SQL_PARAM_OUTPUT || m_iDirection == SQL_PARAM_INPUT_OUTPUT; }

bool vioBlob::ExceedsOutputBuffer() const {
  return m_pOutput && m_iDirection == SQL_PARAM_INPUT_OUTPUT && !IsNull() && GetContentLength() > kOutputCapacity;
}

bool vioBlob::CheckContent() {
  m_fReceived = false;
  if (m_iDirection == SQL_PARAM_OUTPUT) {
    // Nothing goes in; the library asks for no pieces of a NULL.
    SetNull(1);
    // Both length fields say NULL data, so neither the data-at-execution path nor the buffer sends
    // anything.
    m_lAtExecution = m_lOutputLength = SQL_NULL_DATA;
    return true;
  }
  if (m_pOutput) {
    // An ODBC input/output value goes in through its output buffer.
    m_lOutputLength = SQL_NULL_DATA;
    // The length starts as NULL data, so a NULL input/output value goes in as NULL.
    if (IsNull()) return true;
    const LONGLONG length = GetContentLength();
    // Empty content returns false; content longer than the buffer returns true but stays unsent as
    // NULL data here, and ExceedsOutputBuffer is what reports that case.
    if (length < 1 || length > kOutputCapacity) return length >= 1;
    KyLobState* state = m_pManager->GetState();
    for (LONGLONG offset = 0; state && offset < length;) {
      LONG got = 0;
      // The content is copied in pieces of at most the thread's piece size, e.g. 10 bytes with a
      // piece size of 4 go as 4, 4 and 2; a failed or empty read stops with false.
      const LONG want = static_cast<LONG>(std::min<LONGLONG>(length - offset, KyGetLobPieceSize()));
      if (!state->GetPiece(m_pOutput.get() + offset, want, &got, offset) || got <= 0) return false;
      offset += got;
    }
    m_lOutputLength = static_cast<SQLLEN>(length);
    return true;
  }
  if (IsNull()) {
    m_lAtExecution = SQL_NULL_DATA;
    return true;
  }
  const LONGLONG length = GetContentLength();
  // SQL_LEN_DATA_AT_EXEC announces the total length to come at execution; a zero length makes the
  // check fail.
  m_lAtExecution = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(length));
  return length >= 1;
}

int vioBlob::FetchContent(KyDBStmtHandle* pStatement) {
  // A value never bound as a column has nothing to fetch and reports success.
  if (m_iColumn < 1) return 1;
  m_pManager->AttachDB(pStatement, static_cast<WORD>(m_iColumn), static_cast<WORD>(SQL_C_BINARY));
  // Into a temporary file at once, so that the statement can go on.
  const int copied = m_pManager->SetFile(nullptr);
  // A failed copy or a NULL column leaves the value NULL with its content cleared; copied is
  // returned, so a failure gives 0.
  if (!copied || pStatement->LastDataWasNull()) {
    m_pManager->Clear();  // never left pointing at the statement
    SetNull(1);
    return copied;
  }
  SetNull(0);
  return 1;
}

int vioBlob::PutContent(KyDBStmtHandle* pStatement) {
  return m_pManager->PutToDB(pStatement, static_cast<WORD>(m_iParameter), static_cast<WORD>(SQL_C_BINARY));
}

int vioBlob::TakePiece(KyDBStmtHandle* pStatement) {
  // A first piece, or a piece after TakeOutput consumed the last value, starts the collection
  // anew.
  if (pStatement->RequestIsFirstPiece() || !m_fReceived) {
    m_Received.clear();
    m_fReceivedNull = false;
  }
  std::vector<char> piece(static_cast<size_t>(KyGetLobPieceSize()));
  SQLLEN got = 0;
  const int rc = pStatement->GetOutputPiece(piece.data(), static_cast<SQLLEN>(piece.size()), &got);
  // Any other return code goes back to the caller without touching the bytes collected so far.
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NEED_DATA) return rc;
  if (got > 0) m_Received.append(piece.data(), static_cast<size_t>(got));
  // The null flag follows the latest piece received.
  m_fReceivedNull = pStatement->LastDataWasNull();
  m_fReceived = true;
  return rc;
}

bool vioBlob::TakeOutput() {
  if (!IsOutput()) return true;
  if (m_pOutput) {
    if (m_lOutputLength == SQL_NULL_DATA) {
      SetNull(1);
      m_pManager->Clear();
      return true;
    }
    // The driver tells a value longer than the buffer by its whole length
    // (or none): it was cut, and a cut value is not taken.
    if (m_lOutputLength < 0 || m_lOutputLength > kOutputCapacity) return false;
    m_pManager->SetData(static_cast<LONG>(m_lOutputLength), m_pOutput.get());
    SetNull(0);
    return true;
  }
  if (!m_fReceived) return true;  // the library handed nothing back
  m_fReceived = false;
  if (m_fReceivedNull) {
    SetNull(1);
    m_pManager->Clear();
  } else {
    m_pManager->SetData(static_cast<LONG>(m_Received.size()), m_Received.data());
    SetNull(0);
  }
  // Swapping with an empty string frees the collected bytes' memory, not only their length.
  std::string().swap(m_Received);
  return true;
}

// The contents are read side by side, one piece at a time.
bool vioBlob::Equals(const vioType& other) const {
  if (other.GetType() != vioTypeBlob) return false;
  const auto& that = static_cast<const vioBlob&>(other);
  if (IsNull() || that.IsNull()) return IsNull() && that.IsNull();
  KyLobState* a = m_pManager->GetState();
  KyLobState* b = that.m_pManager->GetState();
  // Two values sharing one state hold the same content.
  if (a == b) return true;
  // When one side lacks a state, only the lengths are compared, with a missing state counting as
  // length 0.
  if (!a || !b) return (a ? a->GetLength() : 0) == (b ? b->GetLength() : 0);
  if (a->GetLength() != b->GetLength()) return false;
  const LONG piece = KyGetLobPieceSize();
  std::vector<char> left(static_cast<size_t>(piece)), right(static_cast<size_t>(piece));
  for (LONGLONG offset = 0;;) {
    LONG gotA = 0, gotB = 0;
    if (!a->GetPiece(left.data(), piece, &gotA, offset) || !b->GetPiece(right.data(), piece, &gotB, offset))
      return false;
    if (gotA != gotB || std::memcmp(left.data(), right.data(), static_cast<size_t>(gotA)) != 0) return false;
    // A piece shorter than the piece size is the last one, and equal lengths make both sides end
    // together; e.g. length 5 with a piece size of 4 reads 4 and then 1.
    if (gotA < piece) return true;
    offset += gotA;
  }
}
