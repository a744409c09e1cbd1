// vioType: the NULL indicator in the driver's form.
#include "vioType.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"
#include "KyFixedDecimal.h"
#include "KyODBCConnection.h"
#include "KyODBCTypeTable.h"
#include "KyRTType.h"
#include "KyString.h"

#include <algorithm>
#include <cstring>

#include <climits>

namespace {
constexpr LONG odbcNullData = -1;  // SQL_NULL_DATA
constexpr LONG odbcNts = -3;       // SQL_NTS
constexpr USHORT ociNull = 0xFFFF;
}  // namespace

// The indicators take their member initialisers, ODBC -3 and OCI 0, so a new value is not NULL in
// either form.
vioType::vioType(KyDatabaseConnection* pConnection, VIO_TYPE type, int iLength, int iScale)
    : m_Type(type), m_iLength(iLength), m_iScale(iScale), m_pConnection(pConnection) {}

vioType::~vioType() = default;

// The kind is read from the connection on every call, so after SetConnection to a connection of
// another kind, IsNull, SetNull and the bind calls use the other indicator.
bool vioType::IsOCI() const { return m_pConnection && m_pConnection->GetKind() == KyDatabaseConnection::KindOCI; }

// Only the indicator of the current kind is consulted; the other one keeps whatever it last held.
int vioType::IsNull() const { return IsOCI() ? m_wIndicator == ociNull : m_lIndicator == odbcNullData; }

void vioType::SetNull(int fNull) {
  // Clearing NULL puts ODBC back to SQL_NTS, not to a byte count; SetIndicatorLength sets a length
  // afterwards.
  if (IsOCI())
    m_wIndicator = fNull ? ociNull : 0;
  else
    m_lIndicator = fNull ? odbcNullData : odbcNts;
}

void vioType::SetIndicatorLength(size_t length) {
  // A NULL value keeps its NULL indicator, so a length is recorded only for values that are not
  // NULL.
  if (IsNull()) return;
  // The OCI indicator only marks NULL; its length travels elsewhere.
  if (!IsOCI()) m_lIndicator = length > static_cast<size_t>(LONG_MAX) ? LONG_MAX : static_cast<SQLLEN>(length);
}


// Starts from the table's preferred SQL type for the VIO_TYPE; on an ODBC connection whose type
// table has an entry with a non-zero nChosen, that choice replaces it. The column size and digits
// follow from the resulting SQL type.
void vioType::odbcParameterType(SQLSMALLINT* pnSQLType, SQLULEN* pnColumnSize, SQLSMALLINT* pnDigits) const {
  const int type = m_Type == vioTypeLongVarChar ? vioTypeLongVarChar : m_Type;
  const SQLSMALLINT preferred = KyODBCTypeTable::PreferredType(type);
  SQLSMALLINT sqlType = preferred;
  const KyODBCTypeTable* table = nullptr;
  if (m_pConnection && m_pConnection->GetKind() == KyDatabaseConnection::KindODBC)
    table = static_cast<KyODBCConnection*>(m_pConnection)->GetTypeTable();
  if (table && table->GetEntry(type) && table->GetEntry(type)->nChosen != 0) sqlType = table->GetEntry(type)->nChosen;
  *pnSQLType = sqlType;
  *pnDigits = 0;
  // The fixed types get the ODBC column sizes of those SQL types: 15 for a double, 10 for a date,
  // 8 for a time, 19 for a timestamp or a bigint.
  switch (sqlType) {
    case SQL_FLOAT:
    case SQL_DOUBLE: *pnColumnSize = 15; break;
    case SQL_DATE:
    case SQL_TYPE_DATE: *pnColumnSize = 10; break;
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case -154: *pnColumnSize = 8; break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
    case SQL_BIGINT: *pnColumnSize = 19; break;
    case SQL_SMALLINT: *pnColumnSize = 5; break;
    case SQL_INTEGER: *pnColumnSize = 10; break;
    // Precision is the length less 3: m_iLength 12 gives 9, and a length of 4 or less gives 1; the
    // scale becomes the decimal digits.
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      *pnColumnSize = static_cast<SQLULEN>(m_iLength > 4 ? m_iLength - 3 : 1);
      *pnDigits = static_cast<SQLSMALLINT>(m_iScale);
      break;
    case SQL_LONGVARBINARY:
    case SQL_BINARY: *pnColumnSize = 0; break;
    // For a real text column, m_iLength 21 gives a size of 20, and a length of 0 or 1 gives 1.
    default:
      // A text the driver takes in place of another type gets that type's
      // room; a real text column its own length.
      if (sqlType != preferred && preferred != SQL_CHAR && preferred != SQL_VARCHAR)
        *pnColumnSize = KyODBCTypeTable::DefaultSize(type);
      else
        *pnColumnSize = static_cast<SQLULEN>(m_iLength > 1 ? m_iLength - 1 : 1);
      break;
  }
}

// Text sizes leave out one byte (m_iLength - 1, at least 0); the types not listed (character,
// numeric, money, none) go as SQLT_AVC with the full length.
void vioType::ociExternalType(int* piType, SQLLEN* pnSize) const {
  switch (m_Type) {
    case vioTypeVarChar:
    case vioTypeLongVarChar: *piType = SQLT_CHR; *pnSize = m_iLength > 1 ? m_iLength - 1 : 0; break;
    case vioTypeInteger: *piType = SQLT_INT; *pnSize = 4; break;
    case vioTypeSmallInt: *piType = SQLT_INT; *pnSize = 2; break;
    case vioTypeFloat: *piType = SQLT_FLT; *pnSize = 8; break;
    // The OCIDate is 7 bytes for date, time and timestamp alike.
    case vioTypeDate:
    case vioTypeTime:
    case vioTypeTimeStamp: *piType = SQLT_ODT; *pnSize = 7; break;
    case vioTypeBigInt: *piType = SQLT_VNU; *pnSize = OCI_NUMBER_SIZE; break;
    case vioTypeBlob: *piType = SQLT_LBI; *pnSize = 74883640; break;
    default: *piType = SQLT_AVC; *pnSize = m_iLength; break;
  }
}

int vioType::BindColumn(KyDBStmtHandle* pStatement, int iColumn) {
  if (IsOCI()) {
    int type = 0;
    SQLLEN size = 0;
    ociExternalType(&type, &size);
    if (type == SQLT_CHR) size = GetDataSize();  // a fetched text keeps its terminator
    // This must follow the size line, which tests for SQLT_CHR: the fetched column is bound as
    // SQLT_AVC with the whole buffer.
    if (type == SQLT_CHR) type = SQLT_AVC;
    return pStatement->BindColumn(iColumn, type, GetDataPointer(), size, GetIndicatorPointer());
  }
  // ODBC binds the C type of the VIO_TYPE and the full buffer; the driver writes the length or
  // SQL_NULL_DATA through the indicator pointer.
  return pStatement->BindColumn(iColumn, KyODBCTypeTable::CType(m_Type), GetDataPointer(), GetDataSize(),
                                GetIndicatorPointer());
}

// Writes into row iRow's slot of the result binding. It answers -1 without reading on OCI, or when
// the row has no data or indicator, i.e. beyond GetRowCount.
int vioType::ReadColumn(KyDBStmtHandle* pStatement, int iColumn, int iRow) {
  void* data = GetRowDataPointer(iRow);
  auto* indicator = static_cast<SQLLEN*>(GetRowIndicatorPointer(iRow));
  if (IsOCI() || !data || !indicator) return -1;
  SQLLEN length = 0;
  const int rc = pStatement->GetData(iColumn, KyODBCTypeTable::CType(m_Type), data, GetDataSize(), &length);
  // The indicator changes only on success; a NULL column gets SQL_NULL_DATA in place of the
  // length.
  if (SQL_SUCCEEDED(rc)) *indicator = pStatement->LastDataWasNull() ? SQL_NULL_DATA : length;
  return rc;
}

// Parameters use GetValuePointer, a multi-row value's current-row copy, and the value's own
// indicator, not the fetch indicator array. On OCI a non-empty name binds by name; otherwise the
// bind is by position, with zero SQL type, size and digits.
int vioType::BindParameter(KyDBStmtHandle* pStatement, int iNumber, int iDirection, const char* pszName) {
  if (IsOCI()) {
    int type = 0;
    SQLLEN size = 0;
    ociExternalType(&type, &size);
    if (pszName && *pszName)
      return pStatement->BindParamByName(pszName, GetValuePointer(), static_cast<int>(size), type,
                                         valueIndicatorPointer(), nullptr);
    return pStatement->BindParam(iNumber, iDirection, type, 0, 0, 0, GetValuePointer(), size, valueIndicatorPointer(),
                                 nullptr);
  }
  SQLSMALLINT sqlType = 0, digits = 0;
  SQLULEN columnSize = 0;
  odbcParameterType(&sqlType, &columnSize, &digits);
  return pStatement->BindParam(iNumber, iDirection, KyODBCTypeTable::CType(m_Type), sqlType, columnSize, digits,
                               GetValuePointer(), GetDataSize(), valueIndicatorPointer(), nullptr);
}

// The type is checked first and the NULL state next: two NULLs are equal and NULL against not NULL
// is unequal, before any content is compared.
bool vioType::Equals(const vioType& other) const {
  if (m_Type != other.m_Type) return false;
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  // GetValuePointer is not const, so the const objects are cast to reach it.
  auto* self = const_cast<vioType*>(this);
  auto* that = const_cast<vioType*>(&other);
  // Character values compare after KyString::Trim(' '), so padding spaces do not matter: 'ab  '
  // equals 'ab'.
  if (m_Type == vioTypeCharacter || m_Type == vioTypeVarChar || m_Type == vioTypeLongVarChar) {
    KyString a(GetText()), b(other.GetText());
    a.Trim(' ');
    b.Trim(' ');
    return a == b;
  }
  // Numeric and money values compare as fixed decimals parsed from their text, so differently
  // written texts of the same number are equal.
  if (m_Type == vioTypeNumeric || m_Type == vioTypeMoney) {
    KyFixedDecimal a(GetText()), b(other.GetText());
    return a == b;
  }
  // Every other type compares the bytes of the shorter of the two buffers.
  const SQLLEN size = std::min(GetDataSize(), other.GetDataSize());
  return std::memcmp(self->GetValuePointer(), that->GetValuePointer(), static_cast<size_t>(size)) == 0;
}

KyString vioType::GetSpecialFldValFromINI(int iId) const {
  KyString value = KySpecialValueOf(this, iId);
  int length = m_iLength - 1;
  if (m_Type == vioTypeDate) length = 10;
  if (m_Type == vioTypeTime) length = 8;
  if (m_Type == vioTypeTimeStamp) length = 19;
  // m_iLength 0 would give -1; it is raised to 0 so that the fill and Left never get a negative
  // count.
  if (length < 0) length = 0;
  // A one-character value of option 32 is repeated to the full length: 'Z' with m_iLength 10
  // becomes nine Zs.
  if (iId == 32 && value.GetLength() == 1) return KyString(CString(value[0], length));
  // Longer values are cut to the length: a 12-character value for a date keeps its first 10.
  if (value.GetLength() > length) value = value.Left(length);
  return value;
}

void vioType::setContentFromINI(int iState, bool fEmpty, bool fEmptyEntry, bool fAllowsHigh, bool fHighEntry,
                                bool fAllowsLow, bool fLowEntry) {
  // Options are laid out from the base as high, low, empty: for a date base of 35 that is 35 high,
  // 36 low, 37 empty.
  const int base = SpecialOptionBase();
  if (base == 0) return;
  int option = 0;
  // The states are tested in the order empty, high, low, and the first that matches picks the
  // option.
  if (iState == 0 && fEmpty && !fEmptyEntry)
    option = base + 2;
  else if (iState == 8 && fAllowsHigh && !fHighEntry)
    option = base;
  else if (iState == 2 && fAllowsLow && !fLowEntry)
    option = base + 1;
  if (option == 0) return;
  const KyString value = GetSpecialFldValFromINI(option);
  if (value.IsEmpty()) return;
  PutText(value);
}
