// KyAccessor: binding and comparing sets of column values; the factory.
#include "KyAccessor.h"

#include "KyBlobFld.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"
#include "KyFncMessage.h"
#include "vioBigIntOra.h"
#include "vioBlob.h"
#include "vioFat.h"
#include "vioCharacter.h"
#include "vioDateTime.h"
#include "vioInteger.h"
#include "vioNumeric.h"
#include <string>

namespace {

constexpr UINT kMsgEmptyLongValue = 59180;

vioBlob* asBlob(vioType* pValue) {
  return pValue && pValue->GetType() == vioTypeBlob ? static_cast<vioBlob*>(pValue) : nullptr;
}

}  // namespace

// Multi-row values for a block of rows; a long binary column has none: its
// views fetch one row at a time.
static vioType* makeBlock(KyDatabaseConnection* pConnection, VIO_TYPE type, int iLength, int iScale, int iRows) {
  const bool oci = pConnection && pConnection->GetKind() == KyDatabaseConnection::KindOCI;
  switch (type) {
    case vioTypeCharacter: return new vioCharacterFat(iRows, pConnection, iLength);
    case vioTypeVarChar: return new vioVarCharFat(iRows, pConnection, iLength);
    case vioTypeNumeric: return new vioNumericFat(iRows, pConnection, iLength + 3, iScale);
    case vioTypeInteger: return new vioIntegerFat(iRows, pConnection);
    case vioTypeSmallInt: return new vioSmallIntFat(iRows, pConnection);
    case vioTypeFloat: return new vioFloatFat(iRows, pConnection, iLength + 3, iScale);
    case vioTypeDate: return new vioDateFat(iRows, pConnection);
    case vioTypeTime: return new vioTimeFat(iRows, pConnection);
    case vioTypeTimeStamp: return new vioTimeStampFat(iRows, pConnection);
    case vioTypeMoney: return new vioMoneyFat(iRows, pConnection, iLength);
    case vioTypeBigInt:
      if (oci) return new vioBigIntOraFat(iRows, pConnection);
      return new vioBigIntFat(iRows, pConnection);
    default: return nullptr;
  }
}

vioType* vioFactory(KyDatabaseConnection* pConnection, VIO_TYPE type, int iLength, int iScale, int iRows) {
  // A row count above 1 gets a multi-row block from makeBlock, so a long binary column with iRows
  // 2 or more gets null; 0 or 1 makes a single value. For example, iRows 1 with vioTypeBlob gives
  // a vioBlob, while iRows 10 with it gives null.
  if (iRows > 1) return makeBlock(pConnection, type, iLength, iScale, iRows);
  switch (type) {
    case vioTypeCharacter: return new vioCharacter(pConnection, iLength);
    case vioTypeVarChar: return new vioVarChar(pConnection, iLength);
    case vioTypeNumeric: return new vioNumeric(pConnection, iLength + 3, iScale);
    case vioTypeInteger: return new vioInteger(pConnection);
    case vioTypeSmallInt: return new vioSmallInt(pConnection);
    case vioTypeFloat: return new vioFloat(pConnection);
    case vioTypeDate: return new vioDate(pConnection);
    case vioTypeTime: return new vioTime(pConnection);
    case vioTypeTimeStamp: return new vioTimeStamp(pConnection);
    case vioTypeMoney: return new vioMoney(pConnection, iLength);
    case vioTypeBlob: return new vioBlob(pConnection, iLength);
    // The big-integer kind alone depends on the connection: an OCI connection gets the
    // vioBigIntOra form, and any other connection or a null one gets vioBigInt.
    case vioTypeBigInt:
      if (pConnection && pConnection->GetKind() == KyDatabaseConnection::KindOCI) return new vioBigIntOra(pConnection);
      return new vioBigInt(pConnection);
    default: return nullptr;
  }
}

// Case matters for most letters. 'B' is a big integer and 'b' a long binary value; only 'C' and
// 'V' accept both cases. An upper-case 'N' falls to vioTypeNone.
VIO_TYPE vioTypeFromLetter(char cLetter) {
  switch (cLetter) {
    case 'C': case 'c': return vioTypeCharacter;
    case 'V': case 'v': return vioTypeVarChar;
    case 'n': return vioTypeNumeric;
    case 'i': return vioTypeInteger;
    case 's': return vioTypeSmallInt;
    case 'f': return vioTypeFloat;
    case 'd': return vioTypeDate;
    case 't': return vioTypeTime;
    case 'p': return vioTypeTimeStamp;
    case 'b': return vioTypeBlob;
    case 'm': return vioTypeMoney;
    case 'B': return vioTypeBigInt;
    default: return vioTypeNone;
  }
}

KyAccessor::~KyAccessor() { Clear(); }

// Values are deleted only when the accessor owns them, but the vector is emptied either way, so
// GetCount is 0 afterwards.
void KyAccessor::Clear() {
  if (m_fOwns)
    for (vioType* value : m_Values) delete value;
  m_Values.clear();
}

// BindColumns and ReadRow share this loop, so both skip null entries, number columns by position
// and stop on the same failure test.
template <class Step>
int KyAccessor::eachColumn(Step step) {
  int rc = 0;
  for (int i = 0; i < GetCount(); ++i) {
    // A null entry is skipped but still uses its column number. For example, values a, null, c are
    // handled as columns 1 and 3.
    if (!m_Values[static_cast<size_t>(i)]) continue;
    rc = step(m_Values[static_cast<size_t>(i)], i + 1);
    // Both SQL_SUCCESS and SQL_SUCCESS_WITH_INFO go on to the next value. An empty accessor
    // answers 0.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  }
  return rc;
}

int KyAccessor::BindColumns(KyDBStmtHandle* pStatement) {
  return eachColumn([pStatement](vioType* value, int iColumn) { return value->BindColumn(pStatement, iColumn); });
}

int KyAccessor::ReadRow(KyDBStmtHandle* pStatement, int iRow) {
  return eachColumn(
      [pStatement, iRow](vioType* value, int iColumn) { return value->ReadColumn(pStatement, iColumn, iRow); });
}

int KyAccessor::BindParameters(KyDBStmtHandle* pStatement, int iNumber, int iCount, int iFirst) {
  int rc = 0;
  // The window is clipped to the count. For example, iFirst 1 and iCount 5 on three values binds
  // only values 1 and 2.
  for (int i = iFirst; i < iFirst + iCount && i < GetCount(); ++i) {
    vioType* value = m_Values[static_cast<size_t>(i)];
    if (!value) continue;
    // iNumber advances only when a value is bound, so null entries close up the numbering. Values
    // 1 and 2 with iNumber 5 become parameters 5 and 6. The direction and name are looked up by
    // the value's own index i.
    rc = value->BindParameter(pStatement, iNumber++, GetParameterKind(i), GetParameterName(i));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  }
  return rc;
}

void KyAccessor::CopyFrom(const KyAccessor& other) {
  for (int i = 0; i < GetCount() && i < other.GetCount(); ++i) {
    vioType* target = m_Values[static_cast<size_t>(i)];
    vioType* source = other.GetValue(i);
    // Pairs with a null on either side, or with different kinds, are left as they were.
    if (!target || !source || target->GetType() != source->GetType()) continue;
    if (target->GetType() == vioTypeBlob) {  // the content, not a buffer
      *static_cast<vioBlob*>(target) = *static_cast<const vioBlob*>(source);
      continue;
    }
    // Only the smaller data size is copied. For example, a 10-byte source into a 20-byte target
    // copies 10 bytes and leaves the rest of the target as it was.
    const SQLLEN size = std::min(target->GetDataSize(), source->GetDataSize());
    std::memcpy(target->GetValuePointer(), source->GetValuePointer(), static_cast<size_t>(size));
    // The NULL flag is copied as well, because the bytes alone do not tell a NULL from a value.
    target->SetNull(source->IsNull());
  }
}

bool KyAccessor::EqualsFirst(int n, const KyAccessor& other, bool fNullEqual) const {
  // Comparing stops at n or at the shorter accessor. An n of 0, or an empty side, answers true.
  for (int i = 0; i < n && i < GetCount() && i < other.GetCount(); ++i) {
    const vioType* a = m_Values[static_cast<size_t>(i)];
    const vioType* b = other.GetValue(i);
    if (!a || !b) continue;
    // With fNullEqual a NULL on either side matches anything. Without it, Equals decides.
    if (fNullEqual && (a->IsNull() || b->IsNull())) continue;
    if (!a->Equals(*b)) return false;
  }
  return true;
}

void KyAccessor::SetFirst() {
  for (vioType* value : m_Values)
    if (value) value->SetFirst();
}

// Each value is moved from the start. For example, iRow 2 means SetFirst and then two SetNext
// calls, so iRow 0 is the same as SetFirst.
void KyAccessor::SetRow(int iRow) {
  for (vioType* value : m_Values) {
    if (!value) continue;
    value->SetFirst();
    for (int i = 0; i < iRow; ++i) value->SetNext();
  }
}

void KyAccessor::StoreRows() {
  for (vioType* value : m_Values)
    if (value) value->StoreRow();
}

void KyAccessor::ClearForFetch() {
  for (vioType* value : m_Values)
    if (value) value->ClearForFetch();
}

void KyAccessor::SetConnection(KyDatabaseConnection* pConnection) {
  for (vioType* value : m_Values)
    if (value) value->SetConnection(pConnection);
}

int KyAccessorParameters::GetParameterKind(int i) const {
  // A direction of 0, or an index outside the list, counts as an input parameter. That way
  // parameters never given a direction bind as SQL_PARAM_INPUT.
  return i >= 0 && i < static_cast<int>(m_Directions.size()) && m_Directions[static_cast<size_t>(i)]
             ? m_Directions[static_cast<size_t>(i)]
             : SQL_PARAM_INPUT;
}

KyAccessorParameters::~KyAccessorParameters() = default;

// The companion is made once and then kept; it is mutable so that const readers can make it. A
// connection decides its kind. Without one, only the first call decides: naming gives the OCI form
// and GetSkivvy the ODBC one.
KyAccessorSkivvy* KyAccessorParameters::skivvy(bool fNaming) const {
  if (!m_pSkivvy)
    m_pSkivvy.reset(m_pConnection ? KyAccessorSkivvy::Create(m_pConnection)
                    : fNaming     ? static_cast<KyAccessorSkivvy*>(new KyAccessorSkivvyOCI)
                                  : new KyAccessorSkivvyODBC);
  return m_pSkivvy.get();
}

const char* KyAccessorParameters::GetParameterName(int i) const {
  // This never makes a companion, so names are null until SetName or GetSkivvy has made one.
  return m_pSkivvy ? m_pSkivvy->GetParameterName(i) : nullptr;
}

void KyAccessorParameters::SetDirection(int i, int iDirection) {
  if (i < 0) return;
  // Growing fills the new slots with 0, which reads as input. For example, i 3 on an empty list
  // makes four entries, and entries 0 to 2 are 0.
  if (static_cast<size_t>(i) >= m_Directions.size()) m_Directions.resize(static_cast<size_t>(i) + 1, 0);
  m_Directions[static_cast<size_t>(i)] = iDirection;
}

// Naming needs the companion that keeps names, so it makes the OCI form when there is no
// connection yet.
void KyAccessorParameters::SetName(int i, const char* pszName) { skivvy(true)->SetParameterName(pszName, i); }

BOOL KyAccessorParameters::IsOutputParameter(int iIndex) const {
  // The stream counts from 1 and the values from 0. Any index outside 1..count answers FALSE,
  // whatever direction is stored.
  const int kind = GetParameterKind(iIndex - 1);
  return iIndex >= 1 && iIndex <= GetCount() && (kind == SQL_PARAM_OUTPUT || kind == SQL_PARAM_INPUT_OUTPUT);
}

BOOL KyAccessorParameters::IsInputParameter(int iIndex) const {
  const int kind = GetParameterKind(iIndex - 1);
  return iIndex >= 1 && iIndex <= GetCount() && (kind == SQL_PARAM_INPUT || kind == SQL_PARAM_INPUT_OUTPUT);
}

CString KyAccessorParameters::GetParameterText(int iIndex) const {
  const vioType* value = GetValue(iIndex - 1);
  return value ? CString(value->GetText()) : CString();
}

void KyAccessorParameters::SetParameterText(int iIndex, const char* pszText) {
  if (vioType* value = GetValue(iIndex - 1)) {
    // The NULL flag is cleared before the text goes in, so any text given, even an empty one, is
    // stored as a value and not as NULL.
    value->SetNull(0);
    value->PutText(pszText);
  }
}


// This answers FALSE, and leaves both sides as they were, when the parameter is not a long binary
// value or the field is not a BLOB field.
BOOL KyAccessorParameters::SetParameterField(int iIndex, const KyStreamField& field) {
  vioBlob* blob = asBlob(GetValue(iIndex - 1));
  auto* source = dynamic_cast<const KyBlobFld*>(field.pField);
  if (!blob || !source) return FALSE;
  *blob = *source;
  return TRUE;
}

BOOL KyAccessorParameters::GetParameterField(int iIndex, const KyStreamField& field) const {
  vioBlob* blob = asBlob(GetValue(iIndex - 1));
  auto* target = dynamic_cast<KyBlobFld*>(field.pField);
  if (!blob || !target) return FALSE;
  *target = *blob;
  return TRUE;
}

bool KyAccessor::HasLongValues() const {
  for (vioType* value : m_Values)
    if (asBlob(value)) return true;
  return false;
}

// The values are checked in order and the first failure ends the check. A value that overflows its
// output buffer is reported before the test for empty content.
int KyAccessor::CheckBlobs(KyDBError* pError) {
  for (vioType* value : m_Values) {
    vioBlob* blob = asBlob(value);
    if (blob && blob->ExceedsOutputBuffer()) {
      if (pError)
        pError->Report(-1, "CheckBlobs",
                       ("The long binary value " + std::string(blob->GetName().c_str()) + " is longer than the " +
                        std::to_string(vioBlob::kOutputCapacity) + " bytes an input/output parameter takes")
                           .c_str());
      return -1;
    }
    // Values that are not long binary values, and long binary values whose content passes
    // CheckContent, go on to the next value.
    if (!blob || blob->CheckContent()) continue;
    if (pError)
      pError->Report(-1, "CheckBlobs", KyFormatMessageId(kMsgEmptyLongValue, {blob->GetName().c_str()}));
    return -1;
  }
  return 0;
}

int KyAccessor::PutLongData(KyDBStmtHandle* pStatement, int iCode) {
  // Each round asks the statement which parameter it wants next. The loop ends as soon as the
  // answer is anything but SQL_NEED_DATA, and that answer is returned.
  while (iCode == SQL_NEED_DATA) {
    void* token = nullptr;
    iCode = pStatement->NextDataRequest(&token);
    if (iCode != SQL_NEED_DATA) break;
    vioBlob* asked = nullptr;
    // The token is matched against the address of each long binary value. A null token never
    // matches, and if several values match, the last one wins.
    for (vioType* value : m_Values)
      if (static_cast<void*>(asBlob(value)) == token && token) asked = asBlob(value);
    // Pieces for a parameter of no value here cannot be made up.
    if (!asked) return -1;
    // An output request stores the pieces of the new value. The while test then sees SQL_NEED_DATA
    // again and asks for the next request.
    if (pStatement->RequestIsOutput()) {
      const int rc = asked->TakePiece(pStatement);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NEED_DATA) return rc;
      continue;  // the next request, or the execute's end
    }
    // An input request sends the whole content of the value. If sending fails, the loop ends with
    // -1 without asking the statement again.
    if (!asked->PutContent(pStatement)) return -1;
  }
  // A starting code other than SQL_NEED_DATA comes back unchanged, with no request made.
  return iCode;
}

int KyAccessor::TakeLongOutputs(KyDBError* pError) {
  for (vioType* value : m_Values) {
    vioBlob* blob = asBlob(value);
    // Values are handled in order, and the first long binary value that cannot take its output
    // stops the loop.
    if (!blob || blob->TakeOutput()) continue;
    if (pError)
      pError->Report(-1, "TakeLongOutputs",
                     ("The long binary output value " + std::string(blob->GetName().c_str()) + " is longer than " +
                      std::to_string(vioBlob::kOutputCapacity) + " bytes")
                         .c_str());
    return -1;
  }
  return 0;
}

int KyAccessor::FetchLongData(KyDBStmtHandle* pStatement) {
  int rc = 0;
  for (vioType* value : m_Values)
    if (vioBlob* blob = asBlob(value); blob && !blob->FetchContent(pStatement)) rc = -1;
  return rc;
}
