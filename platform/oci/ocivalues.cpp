// OCI.DLL: value conversions. Dates are stored in the database as
// "YYYY-MM-DD HH:MM:SS" texts (a time without a date takes Oracle's
// 4712-01-01); numbers as SQLite integers or reals; texts as they come.
#include "ocivalues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace oci {
namespace {

// Byte 0 of a NUMBER holds its sign and its base-100 exponent. This value with no digit bytes is
// zero. numberToText tests for it before it reads the sign bit, because 0x80 also has the high bit
// that marks a positive number.
constexpr ub1 kZeroExponent = 0x80;
// This byte follows the digit bytes of a negative number that has fewer than kMaxDigitPairs pairs.
// numberToText stops reading digits when it meets it.
constexpr ub1 kNegativeEnd = 102;
// The mantissa is capped at 20 base-100 digits, so the exponent byte plus the digits never go past
// the 21 bytes that numberToText accepts.
constexpr int kMaxDigitPairs = 20;

sword unsupported(OCIError* error, ub2 type) {
  return fail(error, 3115, "unsupported network datatype or representation (" + std::to_string(type) + ")");
}

// Date parts of a stored text: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.f]" or
// "HH:MM:SS".
bool parseDate(const char* text, OCIDate* date) {
  // Parts the text does not give stay zero, so a bare "YYYY-MM-DD" reads as midnight.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!text) return false;
  // Three matched fields are enough for a date, and "%d" stops at a '.', so fractional seconds are
  // dropped. A "HH:MM:SS" text stops after one field here, because ':' does not match '-', and so
  // it falls through to the next format.
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
  } else if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) {
    y = 4712, mo = 1, d = 1;
  } else {
    return false;
  }
  // Each field is checked against its own range. On failure the output date is left untouched.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  date->OCIDateYYYY = static_cast<sb2>(y);
  date->OCIDateMM = static_cast<ub1>(mo);
  date->OCIDateDD = static_cast<ub1>(d);
  date->OCIDateTime.OCITimeHH = static_cast<ub1>(h);
  date->OCIDateTime.OCITimeMI = static_cast<ub1>(mi);
  date->OCIDateTime.OCITimeSS = static_cast<ub1>(s);
  return true;
}

std::string dateText(const OCIDate& date) {
  char text[40];
  // Fixed-width fields give the stored form; for example, 29 February 2024 at 23:59:58 becomes
  // "2024-02-29 23:59:58", which parseDate reads back.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.OCIDateYYYY, date.OCIDateMM, date.OCIDateDD,
                date.OCIDateTime.OCITimeHH, date.OCIDateTime.OCITimeMI, date.OCIDateTime.OCITimeSS);
  return text;
}

// The 7-byte Oracle date: century and year of century each + 100, month,
// day, then hour, minute and second each + 1.
OCIDate fromOracleDate(const ub1* bytes) {
  OCIDate date{};
  // Example: bytes 120 and 124 give (120 - 100) * 100 + (124 - 100) = 2024.
  date.OCIDateYYYY = static_cast<sb2>((bytes[0] - 100) * 100 + (bytes[1] - 100));
  date.OCIDateMM = bytes[2];
  date.OCIDateDD = bytes[3];
  date.OCIDateTime.OCITimeHH = static_cast<ub1>(bytes[4] - 1);
  date.OCIDateTime.OCITimeMI = static_cast<ub1>(bytes[5] - 1);
  date.OCIDateTime.OCITimeSS = static_cast<ub1>(bytes[6] - 1);
  return date;
}

void toOracleDate(const OCIDate& date, ub1* bytes) {
  // This is the inverse of fromOracleDate: 2024 gives 2024 / 100 + 100 = 120 and 2024 % 100 + 100
  // = 124, and hour 23 is stored as 24.
  bytes[0] = static_cast<ub1>(date.OCIDateYYYY / 100 + 100);
  bytes[1] = static_cast<ub1>(date.OCIDateYYYY % 100 + 100);
  bytes[2] = date.OCIDateMM;
  bytes[3] = date.OCIDateDD;
  bytes[4] = static_cast<ub1>(date.OCIDateTime.OCITimeHH + 1);
  bytes[5] = static_cast<ub1>(date.OCIDateTime.OCITimeMI + 1);
  bytes[6] = static_cast<ub1>(date.OCIDateTime.OCITimeSS + 1);
}

// A decimal number text bound as an integer when it is one, else a real.
int bindNumberText(sqlite3_stmt* statement, int index, const std::string& text) {
  // Only texts without a point are tried as integers. numberToText never writes an exponent, so
  // "1234" comes here and "-1234.5" goes straight to the real bind.
  if (text.find('.') == std::string::npos) {
    // strtoll reports overflow only through errno, so errno is cleared first. A text too large for
    // 64 bits then falls through to the real bind instead of binding the clamped value.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be consumed. Binding it as an integer keeps values that a double cannot
    // hold: -9007199254740993 stays exact here but would round as a real.
    if (errno == 0 && end && *end == '\0') return sqlite3_bind_int64(statement, index, value);
  }
  return sqlite3_bind_double(statement, index, std::strtod(text.c_str(), nullptr));
}

template <class T>
sword storeInteger(sqlite3_int64 value, void* target, OCIError* error) {
  // For an unsigned T the lower bound is 0, so a negative value is refused. Positive values are
  // compared as unsigned long long, which serves both signed and unsigned limits. A value out of
  // range gives 1455 and leaves the buffer untouched.
  if (value < static_cast<sqlite3_int64>(std::numeric_limits<T>::min()) ||
      (value > 0 && static_cast<unsigned long long>(value) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
    return fail(error, 1455, "converting column overflows integer datatype");
  const T narrowed = static_cast<T>(value);
  std::memcpy(target, &narrowed, sizeof narrowed);
  return OCI_SUCCESS;
}

sword defineInteger(sqlite3_int64 value, const Slot& slot, bool isSigned, OCIError* error) {
  switch (slot.size) {
    case 1: return isSigned ? storeInteger<sb1>(value, slot.value, error) : storeInteger<ub1>(value, slot.value, error);
    case 2: return isSigned ? storeInteger<sb2>(value, slot.value, error) : storeInteger<ub2>(value, slot.value, error);
    case 4: return isSigned ? storeInteger<sb4>(value, slot.value, error) : storeInteger<ub4>(value, slot.value, error);
    // An 8-byte target holds any SQLite integer. A negative value is refused only for an unsigned
    // slot, and a non-negative value is stored with the same bits either way.
    case 8: return isSigned || value >= 0 ? storeInteger<sqlite3_int64>(value, slot.value, error)
                                          : fail(error, 1455, "converting column overflows integer datatype");
    default: return unsupported(error, slot.type);
  }
}

// This is the bind-side reverse of defineInteger. It widens a 1, 2, 4 or 8 byte integer of the
// given signedness to 64 bits, and returns false for any other size, which bindSlot reports as
// unsupported.
bool integerOf(const void* value, sb4 size, bool isSigned, sqlite3_int64* out) {
  switch (size) {
    case 1: *out = isSigned ? *static_cast<const sb1*>(value) : *static_cast<const ub1*>(value); return true;
    case 2: {
      sb2 s;
      ub2 u;
      std::memcpy(&s, value, 2), std::memcpy(&u, value, 2);
      *out = isSigned ? static_cast<sqlite3_int64>(s) : static_cast<sqlite3_int64>(u);
      return true;
    }
    case 4: {
      sb4 s;
      ub4 u;
      std::memcpy(&s, value, 4), std::memcpy(&u, value, 4);
      // Each side widened on its own: a common type would be unsigned.
      *out = isSigned ? static_cast<sqlite3_int64>(s) : static_cast<sqlite3_int64>(u);
      return true;
    }
    case 8: std::memcpy(out, value, 8); return true;
    default: return false;
  }
}

// Text of a column for the text types: the column's bytes, truncated to
// the room there is.
sword defineText(const unsigned char* text, int bytes, const Slot& slot) {
  // STR and AVC need a terminating zero inside the buffer, so they lose one byte of room. CHR and
  // AFC do not.
  const bool terminated = slot.type == SQLT_STR || slot.type == SQLT_AVC;
  // Example: a 4-byte SQLT_STR slot and the 8-byte column "abcdefgh" give room 3 and n 3. "abc" is
  // stored and terminated at byte 3, the length is 3, the indicator gets 8 and the return code
  // gets 1406.
  const size_t room = slot.size <= 0 ? 0 : static_cast<size_t>(slot.size) - (terminated ? 1 : 0);
  const size_t n = std::min(room, static_cast<size_t>(bytes));
  char* target = static_cast<char*>(slot.value);
  std::memcpy(target, text, n);
  size_t stored = n;
  // Only AFC is blank-padded, and only up to its room, so its reported length is the padded size.
  if (slot.type == SQLT_AFC && n < room) {
    std::memset(target + n, ' ', room - n);  // CHAR is blank-padded
    stored = room;
  }
  // A type that needs no terminator still gets a zero when a spare byte follows the stored text.
  if (terminated || stored < static_cast<size_t>(slot.size)) target[stored] = '\0';
  if (slot.length) *slot.length = static_cast<ub2>(std::min<size_t>(stored, 0xFFFF));
  if (n < static_cast<size_t>(bytes)) {
    // On truncation the indicator reports the full column length, capped to what an sb2 holds.
    if (slot.indicator) *slot.indicator = static_cast<sb2>(std::min(bytes, 0x7FFF));
    if (slot.returnCode) *slot.returnCode = 1406;
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

}  // namespace

bool numberFromText(const char* text, ub1* bytes, ub1* length) {
  if (!text) return false;
  // Leading blanks are skipped, and a sign may follow them.
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  std::string digits;
  // point counts the digits seen before the decimal point, which is where the point sits in
  // digits.
  int point = 0;
  bool seenPoint = false, seenDigit = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits += *p;
      seenDigit = true;
      if (!seenPoint) ++point;
    } else if (*p == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return false;
  // An exponent shifts point. Example: "1e3" gives digits "1" with point 1 + 3 = 4. strtol also
  // takes a signed exponent such as the "+20" that "%.15g" writes.
  if (*p == 'e' || *p == 'E') {
    char* end = nullptr;
    const long exponent = std::strtol(p + 1, &end, 10);
    // An 'e' with no digits after it is not a number. Exponents beyond 1000 are refused while
    // point is still far from int overflow.
    if (end == p + 1 || std::labs(exponent) > 1000) return false;
    point += static_cast<int>(exponent);
    p = end;
  }
  while (*p == ' ') ++p;
  if (*p) return false;
  // Leading zeros are dropped, and each one moves point down. Example: "0.05" gives digits "005"
  // with point 1, which becomes "5" with point -1.
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  point -= static_cast<int>(lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Every digit was zero, whatever the sign, so "-0.00" gives the single zero byte.
  if (digits.empty()) {
    bytes[0] = kZeroExponent;
    *length = 1;
    return true;
  }
  // Base-100 digits start at even distances from the point, so an odd point gets a leading zero.
  // "5" with point -1 becomes "05" with point 0, and "123" with point 3 becomes "0123" with point
  // 4. -1 % 2 is -1, so negative points are caught too.
  if (point % 2 != 0) {
    digits.insert(0, 1, '0');
    ++point;
  }
  if (digits.size() % 2) digits += '0';
  int pairs = static_cast<int>(digits.size() / 2);
  // Digits past the cap are dropped, not rounded.
  if (pairs > kMaxDigitPairs) pairs = kMaxDigitPairs;  // beyond Oracle's precision
  // The exponent is the number of pairs before the point, minus one: "0123" with point 4 gives 1,
  // and "05" with point 0 gives -1.
  const int exponent = point / 2 - 1;
  // Within this range a positive byte 0 runs from 128 to 255 and a negative one from 0 to 127. The
  // high bit therefore tells the sign.
  if (exponent < -65 || exponent > 62) return false;
  bytes[0] = static_cast<ub1>(negative ? 62 - exponent : 193 + exponent);
  int n = 1;
  for (int i = 0; i < pairs; ++i) {
    const int pair = (digits[2 * i] - '0') * 10 + (digits[2 * i + 1] - '0');
    // Positive pairs are stored plus one and negative pairs as 101 minus the pair. For 123 the
    // bytes are 194, 2 and 24. For -1 they are 62, then 100 for its pair "01".
    bytes[n++] = static_cast<ub1>(negative ? 101 - pair : pair + 1);
  }
  while (n > 1 && bytes[n - 1] == (negative ? 101 : 1)) --n;  // trailing zero pairs
  // -1 therefore ends with byte 102, three bytes in all. A capped negative gets no terminator, so
  // its length stays within 21.
  if (negative && pairs < kMaxDigitPairs) bytes[n++] = kNegativeEnd;
  *length = static_cast<ub1>(n);
  return true;
}

std::string numberToText(const ub1* bytes, ub1 length) {
  // The empty text is the failure result, and bindSlot turns it into "invalid number". The zero
  // byte followed by anything more is refused as well.
  if (length < 1 || length > 21) return {};
  if (bytes[0] == kZeroExponent) return length == 1 ? "0" : "";
  const bool negative = !(bytes[0] & 0x80);
  // This inverts numberFromText: byte 194 gives exponent 1, and byte 62 on a negative gives 0.
  const int exponent = negative ? 62 - bytes[0] : bytes[0] - 193;
  std::string digits;
  for (int i = 1; i < length; ++i) {
    if (negative && bytes[i] == kNegativeEnd) break;
    const int pair = negative ? 101 - bytes[i] : bytes[i] - 1;
    if (pair < 0 || pair > 99) return {};
    digits += static_cast<char>('0' + pair / 10);
    digits += static_cast<char>('0' + pair % 10);
  }
  if (digits.empty()) return {};
  // point is where the decimal point falls in digits. Example: bytes 194, 2, 24 give digits "0123"
  // and point 4, so the text is "0123", and trimming leading zeros makes it "123".
  int point = (exponent + 1) * 2;
  std::string text;
  if (point <= 0) {
    // Example: bytes 192, 6 give exponent -1, point 0 and the text "0.05".
    text = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // Short digits are padded with zeros: 194, 2 gives "01", padded to "0100" and then trimmed to
    // "100".
    text = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  // Trailing zeros are trimmed only after a point, so "100" keeps its zeros. A bare point left at
  // the end goes too.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  size_t lead = 0;
  while (lead + 1 < text.size() && text[lead] == '0' && text[lead + 1] != '.') ++lead;
  text.erase(0, lead);
  return negative ? "-" + text : text;
}

sword bindCaller(sqlite3_stmt* statement, int index, const Bind& bind, OCIError* error) {
  if (!bind.pieces.piecewise) return bindSlot(statement, index, bind.slot, error);
  const Pieces& pieces = bind.pieces;
  // The gathered bytes are bound as a blob that SQLite copies, so the pieces may change after this
  // call. A bind marked NULL binds NULL instead.
  const int rc = pieces.null ? sqlite3_bind_null(statement, index)
                             : sqlite3_bind_blob64(statement, index, pieces.bytes.data(), pieces.bytes.size(),
                                                   SQLITE_TRANSIENT);
  return rc == SQLITE_OK ? OCI_SUCCESS : failSQLite(error, sqlite3_db_handle(statement), rc);
}

sword bindSlot(sqlite3_stmt* statement, int index, const Slot& slot, OCIError* error) {
  int rc = SQLITE_OK;
  // An indicator of -1 binds NULL before the buffer is looked at, so a NULL value needs no buffer.
  if (slot.indicator && *slot.indicator == -1) {
    rc = sqlite3_bind_null(statement, index);
    return rc == SQLITE_OK ? OCI_SUCCESS : failSQLite(error, sqlite3_db_handle(statement), rc);
  }
  if (!slot.value) return fail(error, 1008, "not all variables bound");
  const char* text = static_cast<const char*>(slot.value);
  switch (slot.type) {
    case SQLT_AVC:
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC: {
      // The text ends at its first zero byte or at the slot size, whichever comes first, and a
      // given length can only shorten it. A 9-byte AVC slot holding "abc" binds three characters.
      size_t n = strnlen(text, slot.size > 0 ? static_cast<size_t>(slot.size) : 0);
      if (slot.length) n = std::min<size_t>(n, *slot.length);
      rc = sqlite3_bind_text(statement, index, text, static_cast<int>(n), SQLITE_TRANSIENT);
      break;
    }
    case SQLT_INT:
    case SQLT_UIN: {
      sqlite3_int64 value = 0;
      if (!integerOf(slot.value, slot.size, slot.type == SQLT_INT, &value)) return unsupported(error, slot.type);
      rc = sqlite3_bind_int64(statement, index, value);
      break;
    }
    case SQLT_FLT: {
      double value = 0;
      if (slot.size == 8) {
        std::memcpy(&value, slot.value, 8);
      } else if (slot.size == 4) {
        float single;
        std::memcpy(&single, slot.value, 4);
        value = single;
      } else {
        return unsupported(error, slot.type);
      }
      rc = sqlite3_bind_double(statement, index, value);
      break;
    }
    case SQLT_VNU:
    case SQLT_NUM: {
      const ub1* bytes = static_cast<const ub1*>(slot.value);
      // An SQLT_VNU buffer leads with a length byte, capped so that the digits fit an OCINumber.
      // SQLT_NUM uses the slot size, capped at 21, as the length.
      const std::string number =
          slot.type == SQLT_VNU ? numberToText(bytes + 1, std::min<ub1>(bytes[0], static_cast<ub1>(OCI_NUMBER_SIZE - 1)))
                                : numberToText(bytes, static_cast<ub1>(std::min<sb4>(slot.size, 21)));
      if (number.empty()) return fail(error, 1722, "invalid number");
      rc = bindNumberText(statement, index, number);
      break;
    }
    case SQLT_ODT: {
      OCIDate date;
      // Only 7 bytes of the caller's buffer are read, the same count that defineSlot writes.
      std::memcpy(&date, slot.value, 7);
      const std::string stored = dateText(date);
      rc = sqlite3_bind_text(statement, index, stored.c_str(), -1, SQLITE_TRANSIENT);
      break;
    }
    case SQLT_DAT: {
      const std::string stored = dateText(fromOracleDate(static_cast<const ub1*>(slot.value)));
      rc = sqlite3_bind_text(statement, index, stored.c_str(), -1, SQLITE_TRANSIENT);
      break;
    }
    case SQLT_LBI:
    case SQLT_BIN:
      // Without the actual length the buffer's extent is unknown.
      if (!slot.length) return fail(error, 3001, "unimplemented feature (long raw data at execution)");
      rc = sqlite3_bind_blob(statement, index, slot.value, std::min<int>(*slot.length, slot.size), SQLITE_TRANSIENT);
      break;
    case SQLT_RDD: {
      Rowid* rowid = as<Rowid>(slot.value);
      // When as gives null for the slot value, the buffer's first pointer-sized bytes are read as
      // a pointer and passed to as instead.
      if (!rowid) {
        void* pointed = nullptr;
        std::memcpy(&pointed, slot.value, sizeof pointed);
        rowid = as<Rowid>(pointed);
      }
      if (!rowid || !rowid->valid) return fail(error, 1410, "invalid ROWID");
      rc = sqlite3_bind_int64(statement, index, rowid->rowid);
      break;
    }
    default: return unsupported(error, slot.type);
  }
  return rc == SQLITE_OK ? OCI_SUCCESS : failSQLite(error, sqlite3_db_handle(statement), rc);
}

sword defineSlot(sqlite3_stmt* statement, int column, const Slot& slot, OCIError* error) {
  // The return code is reset first, so a 1406 left from an earlier row does not remain.
  if (slot.returnCode) *slot.returnCode = 0;
  // Reporting a NULL needs an indicator; without one the fetch fails with 1405.
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
    if (!slot.indicator) return fail(error, 1405, "fetched column value is NULL");
    *slot.indicator = -1;
    return OCI_SUCCESS;
  }
  if (slot.indicator) *slot.indicator = 0;
  // With no value buffer only the indicator is written.
  if (!slot.value) return OCI_SUCCESS;
  switch (slot.type) {
    case SQLT_AVC:
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC: {
      const unsigned char* text = sqlite3_column_text(statement, column);
      return defineText(text, sqlite3_column_bytes(statement, column), slot);
    }
    case SQLT_INT: return defineInteger(sqlite3_column_int64(statement, column), slot, true, error);
    case SQLT_UIN: return defineInteger(sqlite3_column_int64(statement, column), slot, false, error);
    case SQLT_FLT: {
      const double value = sqlite3_column_double(statement, column);
      if (slot.size == 8) {
        std::memcpy(slot.value, &value, 8);
      } else if (slot.size == 4) {
        const float single = static_cast<float>(value);
        std::memcpy(slot.value, &single, 4);
      } else {
        return unsupported(error, slot.type);
      }
      return OCI_SUCCESS;
    }
    case SQLT_VNU:
    case SQLT_NUM: {
      char text[64];
      // Integer columns print exactly, and reals print with 15 significant digits. "%.15g" may
      // write an exponent such as "1e+20", which numberFromText reads. Any other column is taken
      // as its text, and a text that is not a number gives "invalid number".
      if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(sqlite3_column_int64(statement, column)));
      else if (sqlite3_column_type(statement, column) == SQLITE_FLOAT)
        std::snprintf(text, sizeof text, "%.15g", sqlite3_column_double(statement, column));
      else
        std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
      ub1 bytes[OCI_NUMBER_SIZE] = {};
      ub1 length = 0;
      if (!numberFromText(text, bytes, &length)) return fail(error, 1722, "invalid number");
      ub1* target = static_cast<ub1*>(slot.value);
      if (slot.type == SQLT_VNU) {
        // SQLT_VNU needs one more byte for the leading length. Too small a buffer is refused
        // before anything is written.
        if (slot.size < length + 1) return unsupported(error, slot.type);
        target[0] = length;
        std::memcpy(target + 1, bytes, length);
      } else {
        if (slot.size < length) return unsupported(error, slot.type);
        std::memcpy(target, bytes, length);
      }
      if (slot.length) *slot.length = static_cast<ub2>(slot.type == SQLT_VNU ? length + 1 : length);
      return OCI_SUCCESS;
    }
    case SQLT_ODT:
    case SQLT_DAT: {
      OCIDate date{};
      if (slot.size < 7) return unsupported(error, slot.type);
      if (!parseDate(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)), &date))
        return fail(error, 1861, "literal does not match format string");
      // SQLT_ODT receives the first 7 bytes of the parsed OCIDate, and SQLT_DAT receives the
      // 7-byte Oracle encoding.
      if (slot.type == SQLT_ODT)
        std::memcpy(slot.value, &date, 7);
      else
        toOracleDate(date, static_cast<ub1*>(slot.value));
      if (slot.length) *slot.length = 7;
      return OCI_SUCCESS;
    }
    case SQLT_LBI:
    case SQLT_BIN: {
      const int bytes = sqlite3_column_bytes(statement, column);
      const void* data = sqlite3_column_blob(statement, column);
      // A negative slot size counts as no room.
      const int n = std::min(bytes, std::max<sb4>(slot.size, 0));
      if (n > 0) std::memcpy(slot.value, data, static_cast<size_t>(n));
      if (slot.length) *slot.length = static_cast<ub2>(std::min(n, 0xFFFF));
      // A cut raw value reports 1406 and success with info, as text truncation does, but its
      // indicator stays 0.
      if (n < bytes) {
        if (slot.returnCode) *slot.returnCode = 1406;
        return OCI_SUCCESS_WITH_INFO;
      }
      return OCI_SUCCESS;
    }
    default: return unsupported(error, slot.type);
  }
}

}  // namespace oci
