// Field values to and from the remote text form.
#include "KyRemoteText.h"

#include <mscrt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyString.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"

namespace {

// The width of the state word at the front of every remote buffer; each reader and writer steps
// over these bytes before the text.
constexpr int kStateBytes = 2;
constexpr size_t kMaxNumberText = 63;

// Passes the four special state codes through unchanged and turns any other code into a plain
// value. An unknown code from the peer or from a field therefore never reaches SetFieldState or
// the wire.
short knownState(int iCode) {
  switch (iCode) {
    case KyStateNull:
    case KyStateLow:
    case KyStateEmpty:
    case KyStateHigh: return static_cast<short>(iCode);
    default: return KyStateValue;
  }
}

// The state and the text of a remote buffer; false when it holds no state.
struct RemoteValue {
  short state = KyStateValue;
  std::string text;
};

// Exactly iLength bytes are copied first, so a text that fills the buffer with no zero byte still
// gets a terminator from the push_back below. The state word is read high byte first: bytes 0x00
// 0x04 give 4.
bool readRemote(const char* pRemote, int iLength, RemoteValue& value) {
  if (!pRemote || iLength < kStateBytes) return false;
  std::string copy(pRemote, static_cast<size_t>(iLength));
  unsigned char high = static_cast<unsigned char>(copy[0]), low = static_cast<unsigned char>(copy[1]);
  value.state = knownState(high << 8 | low);
  // The text ends at its first zero byte; trailing blanks go.
  std::vector<char> text(copy.begin() + kStateBytes, copy.end());
  text.push_back('\0');
  value.text = pszKyTrimSpaces(text.data());
  return true;
}

// The state goes out high byte first, the same order readRemote reads. With iLength 6 and text
// "12345", room is 4: the four bytes after the state are zeroed and "1234" is copied. A shorter
// text leaves zero bytes after it.
void writeRemote(char* pRemote, int iLength, int iState, const std::string& text) {
  if (!pRemote || iLength < kStateBytes) return;
  const unsigned state = static_cast<unsigned>(knownState(iState));
  pRemote[0] = static_cast<char>(state >> 8 & 0xFF);
  pRemote[1] = static_cast<char>(state & 0xFF);
  const size_t room = static_cast<size_t>(iLength - kStateBytes);
  std::memset(pRemote + kStateBytes, 0, room);
  std::memcpy(pRemote + kStateBytes, text.data(), std::min(room, text.size()));
}

// Formats into a 128-byte stack buffer, so longer output is cut at 127 characters. The terminator
// set afterwards covers the case where _vsnprintf fills the buffer without writing one.
std::string formatted(const char* pszFormat, ...) {
  char buffer[128];
  va_list args;
  va_start(args, pszFormat);
  _vsnprintf(buffer, sizeof buffer - 1, pszFormat, args);
  va_end(args);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

// The parts of a date or time text read by sscanf; parts not found stay 0.
template <size_t N>
void scanParts(const std::string& text, const char* pszFormat, int (&parts)[N]) {
  // Zeroing first is what makes missing parts 0, because sscanf stops at the first mismatch:
  // "12:30" read as a time gives 12, 30, 0. The %2d and %4d widths keep a run of digits from
  // spilling into the next part.
  for (int& part : parts) part = 0;
  if constexpr (N == 3) std::sscanf(text.c_str(), pszFormat, &parts[0], &parts[1], &parts[2]);
  if constexpr (N == 6)
    std::sscanf(text.c_str(), pszFormat, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]);
}

// The state first (it loads the special value), then the value read.
template <class Field, class Value>
void putDateTime(Field& field, short state, const Value& value) {
  field.SetFieldState(state);
  field.SetValue(value);
}

// Reads a base-10 integer with strtoll and clamps it into T's range; for a 16-bit T, "70000"
// becomes 32767. strtoll skips leading blanks, and any text after the digits is ignored. The
// result is false only when no digits were read, and then value is left untouched.
template <class T>
bool readInteger(const std::string& text, T& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long number = std::strtoll(begin, &end, 10);
  if (end == begin) return false;
  if (number < static_cast<long long>(std::numeric_limits<T>::min())) number = std::numeric_limits<T>::min();
  if (number > static_cast<long long>(std::numeric_limits<T>::max())) number = std::numeric_limits<T>::max();
  value = static_cast<T>(number);
  return true;
}

// The floating counterpart of readInteger, through strtod. The double is then converted to T, so a
// single-precision field keeps only a float's precision.
template <class T>
bool readFloat(const std::string& text, T& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double number = std::strtod(begin, &end);
  if (end == begin) return false;
  value = static_cast<T>(number);
  return true;
}

// Sets the state before the value, as putDateTime does, but skips Empty so that an empty remote
// state leaves the field's state alone. SetValue is called only when the text parses.
template <class Field>
void putInteger(void* pField, short state, const std::string& text) {
  auto& field = *static_cast<Field*>(pField);
  if (state != KyStateEmpty) field.SetFieldState(state);
  typename Field::ValueType value{};
  if (readInteger(text, value)) field.SetValue(value);
}

// Handles Empty and text that is no number the same way as putInteger.
template <class Field>
void putFloat(void* pField, short state, const std::string& text) {
  auto& field = *static_cast<Field*>(pField);
  if (state != KyStateEmpty) field.SetFieldState(state);
  typename Field::ValueType value{};
  if (readFloat(text, value)) field.SetValue(value);
}

}  // namespace

// Swaps bytes 2i and 2i+1 for each i below iCount, so the bytes 0x12 0x34 become 0x34 0x12. A null
// pointer, or a count of zero or less, changes nothing.
void KySwapBytes(void* pWords, int iCount) {
  auto* bytes = static_cast<unsigned char*>(pWords);
  for (int i = 0; bytes && i < iCount; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

// ------------------------------------------------------------ from remote

void KyAssignFromRmtcc(const char* pRemote, KyCharFld& field, int iLength, long) {
  // When readRemote refuses the buffer, each reader returns before touching the field, so neither
  // state nor value changes.
  RemoteValue value;
  if (!readRemote(pRemote, iLength, value)) return;
  field.SetFieldState(value.state);
  field.PutText(value.text.c_str());
}

void KyAssignFromRmtdd(const char* pRemote, KyDateFld& field, int iLength, long) {
  RemoteValue value;
  if (!readRemote(pRemote, iLength, value)) return;
  int parts[3];
  // The parts go straight into the ODBC structure, so text holding no date gives a year, month and
  // day of 0.
  scanParts(value.text, "%4d-%2d-%2d", parts);
  putDateTime(field, value.state,
              tagODBCDATE{static_cast<SHORT>(parts[0]), static_cast<USHORT>(parts[1]), static_cast<USHORT>(parts[2])});
}

void KyAssignFromRmttt(const char* pRemote, KyTimeFld& field, int iLength, long) {
  RemoteValue value;
  if (!readRemote(pRemote, iLength, value)) return;
  int parts[3];
  scanParts(value.text, "%2d:%2d:%2d", parts);
  putDateTime(field, value.state,
              tagODBCTIME{static_cast<USHORT>(parts[0]), static_cast<USHORT>(parts[1]), static_cast<USHORT>(parts[2])});
}

void KyAssignFromRmtzz(const char* pRemote, KyTimeStampFld& field, int iLength, long) {
  RemoteValue value;
  if (!readRemote(pRemote, iLength, value)) return;
  int parts[6];
  // The blank in the format matches any amount of white space between the date part and the time
  // part.
  scanParts(value.text, "%4d-%2d-%2d %2d:%2d:%2d", parts);
  putDateTime(field, value.state,
              tagODBCTIMESTAMP{static_cast<SHORT>(parts[0]), static_cast<USHORT>(parts[1]),
                               static_cast<USHORT>(parts[2]), static_cast<USHORT>(parts[3]),
                               static_cast<USHORT>(parts[4]), static_cast<USHORT>(parts[5]), 0});
}

// pField is cast by the storage letter, so the letter must name the field's real type. A null
// field returns at once. iDecimals plays no part in reading.
void KyAssignFromRmtnn(char cStorage, const char* pRemote, void* pField, int iLength, int, long) {
  RemoteValue value;
  if (!pField || !readRemote(pRemote, iLength, value)) return;
  switch (cStorage) {
    case 'L': putInteger<KyLLongFld>(pField, value.state, value.text); break;
    case 'i': putInteger<KyIntFld>(pField, value.state, value.text); break;
    case 'l': putInteger<KyLongFld>(pField, value.state, value.text); break;
    case 'd': putFloat<KyDblFld>(pField, value.state, value.text); break;
    case 'e': putFloat<KyLdblFld>(pField, value.state, value.text); break;
    case 's': putFloat<KySglFld>(pField, value.state, value.text); break;
    // A fixed-decimal field takes its value as text through PutText instead of a parsed number.
    // Blank text leaves the value as the state set it.
    case 'f': {
      auto& field = *static_cast<KyFixedDecFld*>(pField);
      if (value.state != KyStateEmpty) field.SetFieldState(value.state);
      if (!value.text.empty()) field.PutText(value.text.c_str());
      break;
    }
    default: break;
  }
}

// -------------------------------------------------------------- to remote

void KyAssignToRmtcc(char* pRemote, KyCharFld& field, int iLength, long) {
  // The field's text is written as it is; the copy stops at the buffer's room.
  writeRemote(pRemote, iLength, field.GetFieldState(), static_cast<const char*>(field.strGetText()));
}

void KyAssignToRmtdd(char* pRemote, KyDateFld& field, int iLength, long) {
  const tagODBCDATE d = field.GetValue();
  // Each part is zero-padded to a fixed width: year 7, month 3, day 9 give "0007-03-09".
  writeRemote(pRemote, iLength, field.GetFieldState(), formatted("%04d-%02d-%02d", d.year, d.month, d.day));
}

void KyAssignToRmttt(char* pRemote, KyTimeFld& field, int iLength, long) {
  const tagODBCTIME t = field.GetValue();
  writeRemote(pRemote, iLength, field.GetFieldState(), formatted("%02d:%02d:%02d", t.hour, t.minute, t.second));
}

void KyAssignToRmtzz(char* pRemote, KyTimeStampFld& field, int iLength, long) {
  const tagODBCTIMESTAMP z = field.GetValue();
  writeRemote(pRemote, iLength, field.GetFieldState(),
              formatted("%04d-%02d-%02d %02d:%02d:%02d", z.year, z.month, z.day, z.hour, z.minute, z.second));
}

// Every case reads the state and formats the value through take, so state and text always come
// from the same field. An unknown letter leaves state as a plain value and text empty.
void KyAssignToRmtnn(char cStorage, char* pRemote, void* pField, int iLength, int iDecimals, long) {
  if (!pField) return;
  std::string text;
  int state = KyStateValue;
  auto take = [&](const auto& field, std::string number) {
    state = field.GetFieldState();
    text = std::move(number);
  };
  switch (cStorage) {
    case 'L': {
      const auto& f = *static_cast<KyLLongFld*>(pField);
      take(f, formatted("%lld", static_cast<long long>(f.GetValue())));
      break;
    }
    case 'i': {
      const auto& f = *static_cast<KyIntFld*>(pField);
      take(f, formatted("%d", static_cast<int>(f.GetValue())));
      break;
    }
    case 'l': {
      const auto& f = *static_cast<KyLongFld*>(pField);
      take(f, formatted("%ld", static_cast<long>(f.GetValue())));
      break;
    }
    case 'd': {
      const auto& f = *static_cast<KyDblFld*>(pField);
      // iDecimals sets the digits after the point: 3.14159 becomes "3.14" with iDecimals 2, and
      // "3" with 0.
      take(f, formatted("%.*lf", iDecimals, f.GetValue()));
      break;
    }
    case 'e': {
      const auto& f = *static_cast<KyLdblFld*>(pField);
      take(f, formatted("%.*f", iDecimals, f.GetValue()));
      break;
    }
    case 's': {
      const auto& f = *static_cast<KySglFld*>(pField);
      take(f, formatted("%.*f", iDecimals, static_cast<double>(f.GetValue())));
      break;
    }
    // Unlike the other letters, this field's own text is taken, so iDecimals does not apply.
    case 'f': {
      const auto& f = *static_cast<KyFixedDecFld*>(pField);
      take(f, static_cast<const char*>(f.strGetText()));
      break;
    }
    default: break;
  }
  // Bounds the number text before it is copied; writeRemote then cuts it again to the buffer's
  // room.
  if (text.size() > kMaxNumberText) text.resize(kMaxNumberText);
  writeRemote(pRemote, iLength, state, text);
}
