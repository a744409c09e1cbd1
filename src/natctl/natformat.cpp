// The native control library's own settings and overwrite mode, and its
// build's differences in formatting (see natformat.h).
#include "natformat.h"

#include <cmath>
#include <cstring>
#include <string>

#include "formatdata.h"
#include "numberformat.h"

// The run-time sets it (declared for callers in natctl.h).
extern "C" {
// Default visibility keeps the symbol reachable from outside this shared object; it stays 0 until
// set.
__attribute__((visibility("default"))) int32_t s_App_Native_DateEntry_Fmt = 0;
}

namespace NatCtl {
namespace {

// The library's process-wide state, used from the user-interface thread.
struct State {
  // keepNameCase is forced to 1 here and again on every reload in GetIntlSettings, so this rule
  // survives fresh system settings.
  HCtlIntl intl = withOwnRules(HCtlIntlDefaults());
  BOOL overwrite = FALSE;
  HINSTANCE module = nullptr;

  static HCtlIntl withOwnRules(HCtlIntl s) {
    s.keepNameCase = 1;
    return s;
  }
};

// A function-local static is built on first use, so the state exists for any caller regardless of
// the order in which static objects are initialised.
State& state() {
  static State s;
  return s;
}

// The bound of the range test: beyond it a number is shown as infinite.
constexpr double kLargest = 1.7976924369886e308;

// Only the number types n, c, z and i, stored as double 'd' or float 'f', go through the infinity
// test; every other combination goes straight to the engine.
bool floating(char type, char storage) {
  return (type == 'n' || type == 'c' || type == 'z' || type == 'i') && (storage == 'd' || storage == 'f');
}

// At most outSize - 1 characters are copied and a terminator is always written; the answer is the
// count copied. The caller must give outSize of at least 1.
int copyOut(const char* text, char* out, int outSize) {
  const int length = static_cast<int>(std::strlen(text));
  const int n = length < outSize - 1 ? length : outSize - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
  return n;
}

}  // namespace

const HCtlIntl& Intl() { return state().intl; }

DWORD WINAPI GetIntlSettings(void) {
  // The settings are read into a local record first, so the state is replaced as a whole;
  // HCtlReadIntl's answer is passed back unchanged.
  HCtlIntl read;
  const DWORD answer = HCtlReadIntl(&read);
  state().intl = State::withOwnRules(read);
  return answer;
}

// Each setter writes into the state's field, so later formatting sees the new separator through
// Intl().
int WINAPI SetThousandsSep(char separator) { return HCtlSetIntlSeparator(separator, &state().intl.thousandsSep); }
int WINAPI SetDecimalSep(char separator) { return HCtlSetIntlSeparator(separator, &state().intl.decimalSep); }
int WINAPI SetDateSep(char separator) { return HCtlSetIntlSeparator(separator, &state().intl.dateSep); }
int WINAPI SetTimeSep(char separator) { return HCtlSetIntlSeparator(separator, &state().intl.timeSep); }
int WINAPI SetDefDateFormat(const char* picture) { return HCtlSetIntlPicture(picture, "dmy", state().intl.datePicture); }
int WINAPI SetDefTimeFormat(const char* picture) { return HCtlSetIntlPicture(picture, "hm", state().intl.timePicture); }

BOOL WINAPI GetOverwriteMode(void) { return state().overwrite; }
// Any non-zero argument is stored as TRUE, and the mode held before the call is returned.
BOOL WINAPI SetOverwriteMode(BOOL overwrite) {
  const BOOL previous = state().overwrite;
  state().overwrite = overwrite ? TRUE : FALSE;
  return previous;
}

int WINAPI FormatData(const void* value, char type, char storage, const char* picture, char* out, int outSize,
                      int* negative, int editForm) {
  // *negative is cleared before any early return, so a caller never reads a stale sign.
  if (negative) *negative = 0;
  // An output of fewer than 2 bytes cannot hold one character and a terminator, so nothing is
  // written.
  if (!value || !out || outSize < 2) return 0;
  if (floating(type, storage)) {
    double number = 0;
    // memcpy reads the value without assuming the pointer is aligned for a double or float.
    if (storage == 'd') std::memcpy(&number, value, sizeof number);
    else {
      float f;
      std::memcpy(&f, value, sizeof f);
      number = f;
    }
    // A double 1e309 (infinite) exceeds kLargest and shows "+INF". A NaN compares false both ways,
    // so it goes on to the engine.
    if (number > kLargest || number < -kLargest) {
      if (negative) *negative = number < 0;
      return copyOut(number < 0 ? "-INF" : "+INF", out, outSize);
    }
  }
  HCtlIntlScope scope(Intl());
  // The leading :: calls the engine's global FormatData, not this NatCtl one, which would
  // otherwise call itself.
  return ::FormatData(value, type, storage, picture, out, outSize, negative, editForm);
}

int WINAPI FormatNumberText(const char* number, const char* picture, char* out, int outSize, int* negative,
                            int editForm) {
  if (negative) *negative = 0;
  if (!number || !out || outSize < 2) return 0;
  // The text reads as a number (atof): sign, digits, point, digits.
  const char* p = number;
  while (*p == ' ') ++p;
  const bool minus = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::string digits;
  int point = -1;
  for (; *p; ++p) {
    // Reading stops at the first character that is not a digit, and also at a second point.
    if (*p >= '0' && *p <= '9') digits += *p;
    else if (*p == '.' && point < 0) point = static_cast<int>(digits.size());
    else break;
  }
  // A text with no digits, such as "-.", answers 0 and leaves out untouched.
  if (digits.empty()) return 0;
  if (point < 0) point = static_cast<int>(digits.size());
  // Leading zeros of the integer part go; the point moves with them.
  size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == '0' && static_cast<int>(zeros) < point) ++zeros;
  digits.erase(0, zeros);
  point -= static_cast<int>(zeros);
  // "-0.00" counts as not negative: only a non-zero digit lets the minus stand.
  const bool isNegative = minus && digits.find_first_not_of('0') != std::string::npos;
  if (negative) *negative = isNegative;
  HCtlIntlScope scope(Intl());
  const int written = HCtlFormatDecimalText(digits.c_str(), point, isNegative, picture ? picture : "", out, outSize,
                                            editForm ? HCTL_DECIMAL_EDITFORM : 0);
  if (written >= 0) return written;
  // A picture with an exponent lays no digit text: through the double.
  const double value = std::strtod(number, nullptr);
  return HCtlFormatDouble(value, picture ? picture : "", out, outSize, editForm);
}

int WINAPI DateTimeToString(const HCtlDateTime* record, const char* picture, char* out, int outSize, int select,
                            int datePart, int timePart) {
  HCtlIntlScope scope(Intl());
  return ::DateTimeToString(record, picture, out, outSize, select, datePart, timePart);
}

int WINAPI CompareDateTimeRecords(const HCtlDateTime* a, const HCtlDateTime* b) {
  // The fields are compared in order from year down, and the first that differs decides. For
  // example, 2020-12-31 against 2021-01-01 is decided by the year and answers -1.
  const int left[] = {a->year, a->month, a->day, a->hour, a->minute, a->second, a->milliseconds};
  const int right[] = {b->year, b->month, b->day, b->hour, b->minute, b->second, b->milliseconds};
  for (size_t i = 0; i < sizeof left / sizeof left[0]; ++i)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  return 0;
}

BOOL WINAPI IsNumericChar(char c) {
  if (c >= '0' && c <= '9') return TRUE;
  // The separators are read from the current settings at each call, so a SetDecimalSep takes
  // effect at once.
  if (c == Intl().decimalSep || c == Intl().thousandsSep || c == '-') return TRUE;
  // The c != 0 test is needed because strchr finds the string's own terminator for '\0'.
  return c != 0 && std::strchr("dDeE", c) != nullptr;
}

char WINAPI GetDecimalSepChar(void) { return Intl().decimalSep; }

int TextToValue(void* value, int valueSize, char type, char storage, const char* picture, const char* text,
                int flag) {
  HCtlIntlScope scope(Intl());
  return HCtlTextToValue(value, valueSize, type, storage, picture, text, flag);
}

int EditKey(char type, char storage, char* text, int textSize, const char* picture, int caret, char key,
            int* newCaret, int* selection) {
  HCtlIntlScope scope(Intl());
  return HCtlEditKey(type, storage, text, textSize, picture, caret, key, newCaret, selection, 0);
}

int TextToDouble(const char* text, const char* picture, double* value) {
  HCtlIntlScope scope(Intl());
  return HCtlTextToDouble(text, picture, value);
}

int TextToInt64(const char* text, const char* picture, int64_t* value) {
  HCtlIntlScope scope(Intl());
  return HCtlTextToInt64(text, picture, value);
}

int ParseDateTime(HCtlDateTime* record, const char* text, const char* picture, int datePart, int timePart,
                  int select) {
  HCtlIntlScope scope(Intl());
  return HCtlParseDateTime(record, text, picture, datePart, timePart, select);
}

int BuildPicture(const char* picture, int datePart, int timePart, char* out, int outSize) {
  HCtlIntlScope scope(Intl());
  return HCtlBuildPicture(picture, datePart, timePart, out, outSize);
}

// Until Start runs, Intl() holds the defaults with this library's rule; Start replaces them with
// the settings read through GetIntlSettings.
void Start(HINSTANCE module) {
  state().module = module;
  GetIntlSettings();
}

HINSTANCE Module() { return state().module; }

}  // namespace NatCtl
