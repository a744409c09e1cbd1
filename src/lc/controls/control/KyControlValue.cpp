/*
 * Converts values between the run-time's typed buffers (KyTypedValue) and the bytes of a control
 * window's storage, which is named by a type letter and a storage letter. For text storages a
 * typed value is rendered to text by typedText and parsed back by textToTyped. Other storages go
 * one of three ways: date types through an HCtlDateTime record, LongLong with 'M' storage as a raw
 * 64-bit copy, and everything else through a double with HCtlDoubleToValue and HCtlValueToDouble.
 * KyQueryControlStorage asks the window for its letters, and KyLimitValue turns a limit or
 * increment text into the bytes of the matching field. The helpers keep no state; internalNumber
 * consults the locale of the current application context when one exists.
 */
#include "KyControlValue.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KyAppContext.h"
#include "KyDateFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyLocale.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
#include "datatypes.h"
#include "datetime.h"
#include "editcontrol.h"

namespace {

// These type letters are converted through a date/time record instead of a number.
bool isDateType(char type) { return type == 'a' || type == 'k' || type == 'd' || type == 't'; }

// A number text read whole; false for anything else.
bool readNumber(const char* pszText, double& number) {
  // Null text, or text that is empty after leading blanks, is no number. Blanks are allowed on
  // both sides of the number: " 12.5 " gives 12.5 and true, while "12x" gives false.
  if (!pszText) return false;
  while (*pszText == ' ') ++pszText;
  if (!*pszText) return false;
  char* end = nullptr;
  // errno is cleared so that an ERANGE checked below can only come from this strtod call.
  errno = 0;
  number = std::strtod(pszText, &end);
  while (end && *end == ' ') ++end;
  // Any character left after the trailing blanks, or an overflow or underflow reported as ERANGE,
  // makes the whole text fail.
  return end && *end == '\0' && errno != ERANGE;
}

// A decimal text in the user's notation, as the internal "." and "," form.
std::string internalNumber(const char* pszText, size_t size) {
  // strnlen bounds the read to size, so a buffer with no terminator within size is cut at size
  // characters.
  std::string text(pszText, strnlen(pszText, size));
  KyAppContext* pContext = KyAppContext::Current();
  KyLocale* pLocale = pContext ? pContext->GetLocale() : nullptr;
  // Without a context or locale the text is taken as already being in internal form.
  // FromIntlNumber rewrites a NUL-terminated copy in place.
  if (pLocale) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    pLocale->FromIntlNumber(buffer.data());
    text = buffer.data();
  }
  // Thousands separators carry no value.
  std::string plain;
  // Every comma is dropped after the locale conversion, so the internal "1,234.5" becomes "1234.5"
  // for readNumber.
  for (char c : text)
    if (c != ',') plain += c;
  return plain;
}

// Only the date parts are set; the time parts stay zero from the value-initialised record. Every
// caller in typedRecord has range-checked the parts first, so the uint8_t casts do not wrap.
HCtlDateTime recordOf(const tagODBCDATE& d) {
  HCtlDateTime r{};
  r.year = d.year;
  r.month = static_cast<uint8_t>(d.month);
  r.day = static_cast<uint8_t>(d.day);
  return r;
}

// Only the time parts are set; the date parts stay zero.
HCtlDateTime recordOf(const tagODBCTIME& t) {
  HCtlDateTime r{};
  r.hour = static_cast<uint8_t>(t.hour);
  r.minute = static_cast<uint8_t>(t.minute);
  r.second = static_cast<uint8_t>(t.second);
  return r;
}

// The ODBC fraction travels as the record's milliseconds once fitsRecord has limited it to 999.
HCtlDateTime recordOf(const tagODBCTIMESTAMP& s) {
  HCtlDateTime r{};
  r.year = s.year;
  r.month = static_cast<uint8_t>(s.month);
  r.day = static_cast<uint8_t>(s.day);
  r.hour = static_cast<uint8_t>(s.hour);
  r.minute = static_cast<uint8_t>(s.minute);
  r.second = static_cast<uint8_t>(s.second);
  r.milliseconds = static_cast<uint16_t>(s.fraction);
  return r;
}

// Parts beyond a record's range cannot travel through it.
bool fitsRecord(const tagODBCTIMESTAMP& s) {
  // Only upper bounds are tested here; day 31 passes for any month.
  return s.month <= 12 && s.day <= 31 && s.hour <= 23 && s.minute <= 59 && s.second <= 59 && s.fraction <= 999;
}

template <class T>
void copyOut(const KyTypedValue& value, const T& typed) {
  // Copies sizeof(T) bytes whatever value.size says, so the caller's buffer must hold at least one
  // T.
  std::memcpy(value.data, &typed, sizeof typed);
}

// The text form of a typed value, for text storages.
bool typedText(const KyTypedValue& value, std::string& text) {
  // 64 bytes hold any %.15g double and any PRId64 integer.
  char buffer[64];
  switch (value.kind) {
    case KyTypedKind::Double: {
      double d;
      std::memcpy(&d, value.data, sizeof d);
      // %.15g keeps at most 15 significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
      std::snprintf(buffer, sizeof buffer, "%.15g", d);
      text = buffer;
      return true;
    }
    case KyTypedKind::LongLong: {
      int64_t n;
      std::memcpy(&n, value.data, sizeof n);
      std::snprintf(buffer, sizeof buffer, "%" PRId64, n);
      text = buffer;
      return true;
    }
    case KyTypedKind::Date: {
      tagODBCDATE d;
      std::memcpy(&d, value.data, sizeof d);
      // Dates, times and timestamps take their text from their field classes, so the text follows
      // those fields' own format.
      text = static_cast<LPCSTR>(KyDateFld(d).strGetText());
      return true;
    }
    case KyTypedKind::Time: {
      KyTimeFld field;
      tagODBCTIME t;
      std::memcpy(&t, value.data, sizeof t);
      field.SetValue(t);
      text = static_cast<LPCSTR>(field.strGetText());
      return true;
    }
    case KyTypedKind::TimeStamp: {
      KyTimeStampFld field;
      tagODBCTIMESTAMP s;
      std::memcpy(&s, value.data, sizeof s);
      field.SetValue(s);
      text = static_cast<LPCSTR>(field.strGetText());
      return true;
    }
    case KyTypedKind::DecimalText:
      // Decimal text is copied as it stands, up to its first NUL or value.size characters.
      text.assign(static_cast<const char*>(value.data), strnlen(static_cast<const char*>(value.data), value.size));
      return true;
  }
  // Reached only for a kind outside the cases listed.
  return false;
}

bool typedNumber(const KyTypedValue& value, double& number) {
  switch (value.kind) {
    case KyTypedKind::Double: std::memcpy(&number, value.data, sizeof number); return true;
    case KyTypedKind::LongLong: {
      int64_t n;
      std::memcpy(&n, value.data, sizeof n);
      number = static_cast<double>(n);
      return true;
    }
    case KyTypedKind::DecimalText:
      // Decimal text is first turned from the user's notation into internal form, then must read
      // whole as a number. Date kinds fall to the default and give false.
      return readNumber(internalNumber(static_cast<const char*>(value.data), value.size).c_str(), number);
    default: return false;
  }
}

// Only sets the flags of the parts it supplies, so the caller must start hasDate and hasTime
// false. A part out of range refuses the value instead of wrapping it.
bool typedRecord(const KyTypedValue& value, HCtlDateTime& record, bool& hasDate, bool& hasTime) {
  switch (value.kind) {
    case KyTypedKind::Date: {
      tagODBCDATE d;
      std::memcpy(&d, value.data, sizeof d);
      if (d.month > 12 || d.day > 31) return false;
      record = recordOf(d);
      hasDate = true;
      return true;
    }
    case KyTypedKind::Time: {
      tagODBCTIME t;
      std::memcpy(&t, value.data, sizeof t);
      if (t.hour > 23 || t.minute > 59 || t.second > 59) return false;
      record = recordOf(t);
      hasTime = true;
      return true;
    }
    case KyTypedKind::TimeStamp: {
      tagODBCTIMESTAMP s;
      std::memcpy(&s, value.data, sizeof s);
      if (!fitsRecord(s)) return false;
      record = recordOf(s);
      hasDate = hasTime = true;
      return true;
    }
    default: return false;
  }
}

// A text into the typed buffer (text storages, multi-line edits).
bool textToTyped(const std::string& text, const KyTypedValue& value) {
  switch (value.kind) {
    case KyTypedKind::Double: {
      double d;
      // A double text goes through the locale conversion and readNumber, so blanks around it are
      // allowed.
      if (!readNumber(internalNumber(text.c_str(), text.size()).c_str(), d)) return false;
      copyOut(value, d);
      return true;
    }
    case KyTypedKind::LongLong: {
      char* end = nullptr;
      errno = 0;
      const long long n = std::strtoll(text.c_str(), &end, 10);
      // There is no locale conversion here, and any character after the digits fails: "5 " and
      // "1,000" are refused. An empty text fails because end stays at its start.
      if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
      copyOut(value, static_cast<int64_t>(n));
      return true;
    }
    case KyTypedKind::Date: {
      KyDateFld field;
      field.PutText(text.c_str());
      // A date text that does not validate is refused before anything is written to the buffer.
      if (!field.Validate()) return false;
      copyOut(value, field.GetValue());
      return true;
    }
    case KyTypedKind::Time: {
      KyTimeFld field;
      field.PutText(text.c_str());
      copyOut(value, field.GetValue());
      return true;
    }
    case KyTypedKind::TimeStamp: {
      KyTimeStampFld field;
      field.PutText(text.c_str());
      copyOut(value, field.GetValue());
      return true;
    }
    case KyTypedKind::DecimalText: {
      // A size of zero or less is refused. Otherwise the text is cut to size-1 characters and
      // terminated: with size 4, "12345" becomes "123".
      if (value.size <= 0) return false;
      const size_t n = std::min(text.size(), static_cast<size_t>(value.size - 1));
      std::memcpy(value.data, text.data(), n);
      static_cast<char*>(value.data)[n] = '\0';
      return true;
    }
  }
  return false;
}

}  // namespace

KyControlStorage KyQueryControlStorage(HWND hWnd) {
  KyControlStorage letters;
  // The default letters are text 's' 's', and they are also kept when the window's pair fails
  // HCtlStorageValid.
  if (!hWnd) return letters;
  // Each reply is narrowed to one char.
  const auto type = static_cast<char>(SendMessageA(hWnd, KYM_EDITGETTYPE, 0, 0));
  const auto storage = static_cast<char>(SendMessageA(hWnd, KYM_EDITGETSTORAGE, 0, 0));
  if (HCtlStorageValid(type, storage)) {
    letters.type = type;
    letters.storage = storage;
  }
  return letters;
}

bool KyTypedToStorage(const KyTypedValue& value, KyControlStorage to, std::vector<char>& out) {
  if (!value.data) return false;
  // For text storages out receives the NUL-terminated text at whatever length it has. Other
  // storages get a zero-filled buffer of HCtlStorageSize bytes.
  if (to.IsText()) {
    std::string text;
    if (!typedText(value, text)) return false;
    out.assign(text.begin(), text.end());
    out.push_back('\0');
    return true;
  }
  const int size = HCtlStorageSize(to.type, to.storage);
  if (size <= 0) return false;
  out.assign(static_cast<size_t>(size), 0);
  if (isDateType(to.type)) {
    HCtlDateTime record{};
    bool hasDate = false, hasTime = false;
    if (!typedRecord(value, record, hasDate, hasTime)) return false;
    // A date storage takes no lone time, a time storage no lone date.
    if ((to.type == 't' && !hasTime) || (to.type != 't' && !hasDate)) return false;
    return HCtlRecordToStorage(&record, out.data(), to.storage) != 0;
  }
  // LongLong into 'M' storage is copied as its 8 raw bytes, so all 64 bits survive instead of
  // being rounded through a double.
  if (value.kind == KyTypedKind::LongLong && to.storage == 'M') {
    std::memcpy(out.data(), value.data, sizeof(int64_t));
    return true;
  }
  double number;
  // Every other pair goes through a double; HCtlDoubleToValue returning zero refuses the value.
  return typedNumber(value, number) && HCtlDoubleToValue(out.data(), to.storage, number) != 0;
}

bool KyStorageToTyped(const void* pData, size_t size, KyControlStorage from, const KyTypedValue& value) {
  if (!pData || !value.data) return false;
  // The text is read up to its first NUL or size bytes, then parsed for the typed kind.
  if (from.IsText()) return textToTyped(std::string(static_cast<const char*>(pData), strnlen(static_cast<const char*>(pData), size)), value);
  const int need = HCtlStorageSize(from.type, from.storage);
  // Bytes fewer than the storage's size are refused.
  if (need <= 0 || size < static_cast<size_t>(need)) return false;
  if (isDateType(from.type)) {
    HCtlDateTime r{};
    if (!HCtlRecordFromStorage(&r, pData, from.storage)) return false;
    switch (value.kind) {
      // The kind picks which record parts are kept: a Date read from timestamp storage drops the
      // time.
      case KyTypedKind::Date: copyOut(value, tagODBCDATE{r.year, r.month, r.day}); return true;
      case KyTypedKind::Time: copyOut(value, tagODBCTIME{r.hour, r.minute, r.second}); return true;
      case KyTypedKind::TimeStamp:
        copyOut(value, tagODBCTIMESTAMP{r.year, r.month, r.day, r.hour, r.minute, r.second, r.milliseconds});
        return true;
      default: return false;
    }
  }
  if (value.kind == KyTypedKind::LongLong && from.storage == 'M') {
    std::memcpy(value.data, pData, sizeof(int64_t));
    return true;
  }
  // A LongLong takes the double truncated toward zero, so 2.9 becomes 2. A DecimalText is
  // formatted with %.15g and then cut to fit value.size.
  const double number = HCtlValueToDouble(pData, from.storage);
  switch (value.kind) {
    case KyTypedKind::Double: copyOut(value, number); return true;
    case KyTypedKind::LongLong: copyOut(value, static_cast<int64_t>(number)); return true;
    case KyTypedKind::DecimalText: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.15g", number);
      return textToTyped(buffer, value);
    }
    default: return false;
  }
}

namespace {

template <class Field>
std::vector<char> fieldBytes(const char* pszText) {
  // Parses the text with the field and returns the raw bytes of the field's value type, sizeof
  // that type long.
  Field field;
  field.PutText(pszText);
  const auto typed = field.GetValue();
  std::vector<char> out(sizeof typed);
  std::memcpy(out.data(), &typed, sizeof typed);
  return out;
}

}  // namespace

std::vector<char> KyLimitValue(const char* pszText, KyControlStorage letters) {
  // Null or empty text gives no limit.
  if (!pszText || !*pszText) return {};
  const char type = letters.type, storage = letters.storage;
  if ((type == 'k' || type == 'a') && storage == 's') return fieldBytes<KyTimeStampFld>(pszText);
  if (type == 'd' && storage == 'd') {
    KyDateFld date;
    date.PutText(pszText);
    // The date text is parsed twice: once to validate it, and again inside fieldBytes for its
    // bytes.
    return date.Validate() ? fieldBytes<KyDateFld>(pszText) : std::vector<char>{};
  }
  if (type == 't' && storage == 't') return fieldBytes<KyTimeFld>(pszText);
  if (type == 'h' && storage == 'h') return fieldBytes<KyByteFld>(pszText);
  // Apart from the date, time and 'h' pairs above, only types 'b', 'c' and 'n' take a numeric
  // limit.
  if (type != 'b' && type != 'c' && type != 'n') return {};
  // A text that is no number limits nothing (the fields would read it as 0).
  double number;
  // The text must first read whole as a number.
  if (!readNumber(pszText, number)) return {};
  switch (storage) {
    case 'b': return fieldBytes<KyByteFld>(pszText);
    case 's':
    case 'w': return fieldBytes<KyIntFld>(pszText);
    // A 32-bit storage takes a 32-bit limit: read through a 16-bit field
    // a limit of 100000 would become 32767.
    case 'i':
    case 'u':
    case 'l':
    case 'W': return fieldBytes<KyLongFld>(pszText);
    case 'f': return fieldBytes<KySglFld>(pszText);
    case 'd': return fieldBytes<KyDblFld>(pszText);
    default: return {};
  }
}
