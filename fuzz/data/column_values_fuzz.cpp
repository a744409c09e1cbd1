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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../bench/common/benchapp.h"
#include "KyAppContext.h"
#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  app = new kybench::BenchApp("column_values_fuzz", kIni);  // for the fuzzer's life
  context = KyAppContext::Current();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  const int kind = data[0] % 11;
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
