// Column values as an ODBC driver hands them after a fetch, read into the
// fields generated code assigns them to. The first bytes choose the column
// kind, its length and scale and its length/indicator; the rest is what the
// driver writes into the bound buffer: a character or numeric column gets a
// NUL-terminated text (any bytes before the NUL), the others their bytes as
// bound (integers, a double, DATE_STRUCT, TIME_STRUCT, TIMESTAMP_STRUCT).
// Every value, however odd (month 13, NaN, a text of letters), must become
// a field without a crash or a sanitizer report; a NULL column gives a NULL
// field (a character field that allows no NULL: its empty value) and a
// value never becomes NULL.
//
// On an OCI connection (the stand-in over an SQLite file of the target's
// own): a 64-bit integer column gets the 22 bytes of an Oracle NUMBER as
// fetched and its indicator, and must read as one integer wherever it is
// read; a long binary column's content of any size goes in through the
// run-time's piecewise insert and comes back, in pieces of a size the input
// chooses, byte for byte into a field (NULL as NULL).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../../bench/common/benchapp.h"
#include "KyAppContext.h"
#include "KyBlobFld.h"
#include "KyCharFld.h"
#include "KyDatabaseConnection.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyTimeFld.h"
#include "KyLobManager.h"
#include "KySQLStatement.h"
#include "KyTimeStampFld.h"
#include "KyViewDescription.h"
#include "KyViewIO.h"
#include "vioBigIntOra.h"
#include "vioBlob.h"
#include "vioCharacter.h"
#include "vioDateTime.h"
#include "vioInteger.h"
#include "vioNumeric.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The field's text is readable (its pointer, not its content, is checked).
template <class Field>
void readable(const Field& field) {
  const CString text = field.strGetText();
  require(static_cast<LPCSTR>(text) != nullptr && std::strlen(text) == static_cast<size_t>(text.GetLength()));
}

// Special values in the settings (the others keep their defaults), so that
// reading a column compares its text with them.
constexpr char kIni[] =
    "[Special Field Values]\n"
    "Character High Value=ZZZZ\nCharacter Low Value=AAAA\nDate Empty Value=1900-01-01\n";

kybench::BenchApp* app;
// Held here too: the thread's slot that owns the context is gone before the
// leak check at exit, and what the context holds is still in use.
KyAppContext* context;

// The OCI connection's database: a folder of the target's own, removed at exit.
std::filesystem::path databaseDir;
constexpr vioFieldInfo kLongColumns[] = {
    {"k", vioTypeInteger, 4, 0, 0, 0},
    {"body", vioTypeBlob, 64, 0, 0, 0},
};
constexpr unsigned short kLongKeys[] = {0};
KyViewDescription* longDescription;
KyViewIO* longView;  // owned by its description

// At exit: the database and the application's settings file, which
// lives as long as the fuzzer.
void removeFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(databaseDir, ignored);
}

// The driver's fetch: the value's bytes, then its length/indicator.
void fetchInto(vioType& column, const uint8_t* data, size_t size, SQLLEN indicator, bool text) {
  column.ClearForFetch();
  auto* buffer = static_cast<unsigned char*>(column.GetDataPointer());
  const size_t room = static_cast<size_t>(column.GetDataSize());
  if (text) {
    const size_t n = std::min(size, room - 1);
    std::memcpy(buffer, data, n);
    buffer[n] = '\0';
  } else {
    std::memcpy(buffer, data, std::min(size, room));
  }
  column.ExchangeIndicator(indicator);
}

// What every field must show after a column was read into it: NULL for a
// NULL column (a character field only when it allows NULL), never NULL for
// a value.
template <class Field>
void check(const Field& field, const vioType& column, bool nullAllowed = true) {
  readable(field);
  require((field.GetFieldState() == KyStateNull) == (column.IsNull() && nullAllowed));
}

// A field that allows the special states, so that a value read may turn
// into one of them.
template <class Field>
Field allowing() {
  using V = typename Field::ValueType;
  return Field(KyStateHigh | KyStateLow | KyStateNull, V(), V(), V(), V(), 0);
}

template <class Field, class Column>
void intoNumber(const Column& column, const vioNumeric* limits) {
  Field plain;
  plain = column;
  check(plain, column);
  Field special = allowing<Field>();
  special = column;
  if (!column.IsNull()) special.KyContentToStateFromDB(limits);
  readable(special);
}

void numeric(vioNumeric& column, bool money) {
  intoNumber<KyIntFld>(column, &column);
  intoNumber<KyLongFld>(column, &column);
  intoNumber<KySglFld>(column, &column);
  intoNumber<KyDblFld>(column, &column);
  KyFixedDecFld fixed;
  fixed.SetScale(column.GetScale());
  if (money)
    fixed = static_cast<const vioMoney&>(column);
  else
    fixed = column;
  check(fixed, column);
  if (!column.IsNull()) fixed.KyContentToStateFromDB(money ? &column : nullptr);
}

// The driver's fetch of an Oracle NUMBER: its bytes (at most the NUMBER's
// size) and the indicator OCI writes (0, -1 for NULL, or any value).
void numberColumn(const uint8_t* value, size_t size, int indicatorKind) {
  KyDatabaseConnection* connection = longView->GetConnection();
  vioBigIntOra column(connection);
  std::memcpy(column.GetDataPointer(), value, std::min<size_t>(size, static_cast<size_t>(column.GetDataSize())));
  sb2 indicator = indicatorKind == 1 ? -1 : 0;
  if (indicatorKind == 3 && size >= 24) std::memcpy(&indicator, value + 22, sizeof indicator);
  std::memcpy(column.GetIndicatorPointer(), &indicator, sizeof indicator);
  // One integer, however it is read.
  const LONGLONG number = column.GetValue();
  require(std::strtoll(column.GetText(), nullptr, 10) == number);
  require(static_cast<LONGLONG>(column) == number);
  const KyLLongFld field(number, KyStateValue);
  vioBigIntOra back(connection);
  back = field;
  require(back.GetValue() == number);
  vioBigIntOra copy = column;
  require(copy.Equals(column));
}

// A long binary value through the table: `content` (none: NULL) inserted,
// then read back in pieces of `piece` bytes.
void longColumn(const uint8_t* value, size_t size, bool null, LONG piece) {
  KySetLobPieceSize(piece);
  longView->ExecSql("DELETE FROM longs");
  longView->GetColumn(1)->PutText("1");
  KyBlobFld content;
  if (null || size == 0)
    content.SetFieldState(KyStateNull);  // an empty content can only be stored as NULL
  else
    content = KyBlobFld(value, static_cast<LONG>(size));
  static_cast<vioBlob&>(*longView->GetColumn(2)) = content;
  KySQLStatement insert("INSERT INTO longs (k, body) VALUES (?,?)");
  const int inserted = longView->Insert(&insert);
  require(inserted == 0 || inserted == 1);
  KySQLStatement select("SELECT k, body FROM longs WHERE (k = ?)");
  const int fetched = longView->SelectAndFetch(&select, vioOpEqual, 1);
  require(fetched == 0 || fetched == 1);
  KyBlobFld field;
  field = static_cast<vioBlob&>(*longView->GetColumn(2));
  if (null || size == 0) {
    require(field.GetFieldState() == KyStateNull);
    return;
  }
  require(field.GetFieldState() != KyStateNull && field.GetBlobBufSize() == static_cast<LONG>(size));
  require(std::memcmp(field.GetBlobData(), value, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  char pattern[] = "/tmp/column_values_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  databaseDir = pattern;
  std::atexit(removeFiles);
  // The temporary files of the views' large objects, which live as long as
  // the fuzzer, go with the folder.
  ::setenv("TMP", pattern, 1);
  ::setenv("TMPDIR", pattern, 1);
  const std::string ini = std::string(kIni) + "[ORA-CON: Fuzz]\nSID=" + (databaseDir / "fuzz.db").string() +
                          "\nUserid=scott\nPassword=tiger\n";
  app = new kybench::BenchApp("column_values_fuzz", ini);  // for the fuzzer's life
  context = KyAppContext::Current();
  longDescription = new KyViewDescription("LONGS", 2, 1, kLongColumns, kLongKeys);
  longDescription->SetDatabaseConnectionName("Fuzz", KyDatabaseConnection::KindOCI);
  longView = longDescription->GetWrapper(nullptr, "Longs");
  if (!longView || !longView->GetConnection()->IsConnected()) std::abort();  // OCI.DLL lies beside the fuzzer
  longView->ExecSql("CREATE TABLE longs (k INTEGER PRIMARY KEY, body BLOB)");
  if (longView->GetStatus() != KyViewIO::StatusOK) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  const int kind = data[0] % 13;
  const int length = 1 + data[1] % 64;
  const int scale = data[2] % (length + 1);
  // The length/indicator: the text's length, NULL, "no total", or any
  // number the driver may write.
  SQLLEN indicator = SQL_NTS;
  size_t at = 4;
  switch (data[3] % 4) {
    case 0: indicator = static_cast<SQLLEN>(size - at); break;
    case 1: indicator = SQL_NULL_DATA; break;
    case 2: indicator = SQL_NO_TOTAL; break;
    default:
      if (size >= at + sizeof indicator) {
        std::memcpy(&indicator, data + at, sizeof indicator);
        at += sizeof indicator;
      }
  }
  const uint8_t* value = data + at;
  const size_t valueSize = size - at;
  switch (kind) {
    case 0:
    case 1: {
      vioCharacter fixedColumn(nullptr, length);
      vioVarChar varColumn(nullptr, length);
      vioCharacter& column = kind == 0 ? fixedColumn : varColumn;
      fetchInto(column, value, valueSize, indicator, true);
      KyCharFld field;
      if (kind == 0)
        field = fixedColumn;
      else
        field = varColumn;
      check(field, column, field.IsAllowed(KyStateNull) != 0);
      if (!column.IsNull())
        require(std::strlen(field.strGetText()) <= std::strlen(column.GetText()));
      break;
    }
    case 2:
    case 3: {
      vioNumeric plain(nullptr, length + 3, scale);
      vioMoney money(nullptr, length + 3);
      vioNumeric& column = kind == 2 ? plain : money;
      fetchInto(column, value, valueSize, indicator, true);
      numeric(column, kind == 3);
      break;
    }
    case 4: {
      vioInteger column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      intoNumber<KyIntFld>(column, nullptr);
      intoNumber<KyLongFld>(column, nullptr);
      break;
    }
    case 5: {
      vioSmallInt column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      intoNumber<KyIntFld>(column, nullptr);
      break;
    }
    case 6: {
      vioBigInt column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      intoNumber<KyLLongFld>(column, nullptr);
      break;
    }
    case 7: {
      vioFloat column(nullptr, length, scale);
      fetchInto(column, value, valueSize, indicator, false);
      intoNumber<KySglFld>(column, nullptr);
      intoNumber<KyLdblFld>(column, nullptr);
      break;
    }
    case 8: {
      vioDate column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      KyDateFld field = allowing<KyDateFld>();
      field = column;
      check(field, column);
      require(column.GetText() != nullptr);
      break;
    }
    case 9: {
      vioTime column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      KyTimeFld field = allowing<KyTimeFld>();
      field = column;
      check(field, column);
      require(column.GetText() != nullptr);
      break;
    }
    case 11:
      numberColumn(data + 4, size - 4, data[3] % 4);
      break;
    case 12:
      longColumn(data + 4, size - 4, data[3] % 4 == 1, 1 + data[1] % 64);
      break;
    default: {
      vioTimeStamp column(nullptr);
      fetchInto(column, value, valueSize, indicator, false);
      KyTimeStampFld field = allowing<KyTimeStampFld>();
      field = column;
      check(field, column);
      require(column.GetText() != nullptr);
      break;
    }
  }
  return 0;
}
