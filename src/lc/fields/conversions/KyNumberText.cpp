// Number readings of the fields.
#include "KyNumberText.h"

#include "KyAppContext.h"
#include "KyString.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// Checks the terminator first, so an all-blank text stops at its end and the readers then find no
// digits and answer 0.
const char* skipBlanks(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long long KyReadInteger(const char* pszText) {
  if (!pszText) return 0;
  const char* p = skipBlanks(pszText);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Accumulate toward the sign's side so that the most negative value fits.
  long long value = 0;
  for (; isDigit(*p); ++p) {
    const int digit = *p - '0';
    if (negative) {
      // A negative value is built below zero and the bound rounds toward zero. With value
      // -922337203685477580: digit 8 gives min+8 = -9223372036854775800, /10 =
      // -922337203685477580, which passes and lands exactly on min; digit 9 gives a bound of
      // -922337203685477579, so it saturates.
      if (value < (std::numeric_limits<long long>::min() + digit) / 10) return std::numeric_limits<long long>::min();
      value = value * 10 - digit;
    } else {
      // The mirror test: 922337203685477580 with digit 7 reaches max exactly, and digit 8
      // saturates.
      if (value > (std::numeric_limits<long long>::max() - digit) / 10) return std::numeric_limits<long long>::max();
      value = value * 10 + digit;
    }
  }
  return value;
}

double KyReadDouble(const char* pszText) {
  if (!pszText) return 0.0;
  const char* p = skipBlanks(pszText);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The decimal forms only: a digit, or a point followed by one.
  if (!isDigit(*p) && !(*p == '.' && isDigit(p[1]))) return 0.0;
  const char* last = p;
  while (isDigit(*last) || *last == '.' || *last == 'e' || *last == 'E' || *last == '+' || *last == '-') ++last;
  double value = 0.0;
  // The sign was taken off before this call because from_chars does not accept a leading '+'.
  const auto [end, ec] = std::from_chars(p, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: tell overflow from underflow by the
    // decimal exponent it would have.
    const char* exponent = p;
    while (exponent < end && *exponent != 'e' && *exponent != 'E') ++exponent;
    // Text after the 'e' is read by KyReadInteger, so a huge exponent is clamped to a 64-bit limit
    // instead of wrapping.
    long long power = exponent < end ? KyReadInteger(exponent + 1) : 0;
    const char* digit = p;
    while (digit < exponent && (*digit == '0' || *digit == '.')) ++digit;
    const char* point = static_cast<const char*>(std::memchr(p, '.', static_cast<size_t>(exponent - p)));
    const char* intEnd = point ? point : exponent;
    // The exponent read saturates; adding the digits' shift saturates too,
    // so that a huge exponent keeps its sign.
    const long long shift = digit < intEnd ? (intEnd - digit) : -(digit - intEnd);
    constexpr long long kMost = std::numeric_limits<long long>::max(), kLeast = std::numeric_limits<long long>::min();
    if (shift > 0)
      power = power > kMost - shift ? kMost : power + shift;
    else
      power = power < kLeast - shift ? kLeast : power + shift;
    value = power > 0 ? DBL_MAX : 0.0;
  }
  // The sign is applied last, so overflow gives -DBL_MAX and a negative underflow gives -0.0.
  return negative ? -value : value;
}

float KyClampFloat(double value) {
  // NaN fails both tests and passes through unchanged.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

const KyLocale* KyCurrentLocale() {
  KyAppContext* context = KyAppContext::Current();
  return context ? context->GetLocale() : nullptr;
}

char KyLocaleDecimalChar(const KyLocale* pLocale) { return pLocale ? pLocale->GetDecimalChar() : '.'; }
char KyLocaleThousandChar(const KyLocale* pLocale) { return pLocale ? pLocale->GetThousandChar() : ','; }
char KyLocaleDecimalChar() { return KyLocaleDecimalChar(KyCurrentLocale()); }
char KyLocaleThousandChar() { return KyLocaleThousandChar(KyCurrentLocale()); }

KyString KyNumberFromLocaleText(const char* pszText) {
  KyString out;
  if (!pszText) return out;
  const char decimal = KyLocaleDecimalChar();
  for (const char* p = pszText; *p; ++p) {
    // Only the space character is dropped. With ',' as the decimal character, "1 234,5" becomes
    // "1234.5".
    if (*p == ' ') continue;
    out += *p == decimal ? '.' : *p;
  }
  return out;
}

KyString KyNumberFromIntlText(const char* pszText) {
  KyString out;
  if (!pszText) return out;
  out = pszText;
  const int length = out.GetLength();
  // The rewrite only removes characters, so a buffer of the copied length is enough; kept becomes
  // the new length.
  const size_t kept = KyNumberFromIntlTextInPlace(out.GetBuffer(length), KyCurrentLocale());
  out.ReleaseBuffer(static_cast<int>(kept));
  return out;
}

size_t KyNumberFromIntlTextInPlace(char* pszText, const KyLocale* pLocale) {
  if (!pszText) return 0;
  const char thousand = KyLocaleThousandChar(pLocale);
  char* kept = pszText;
  for (const char* p = pszText; *p; ++p)
    if (*p != thousand) *kept++ = *p;
  *kept = '\0';
  if (pLocale) pLocale->FromIntlNumber(pszText);
  return static_cast<size_t>(kept - pszText);
}
