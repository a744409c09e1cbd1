// Text reading, the clock and the calendar of the date and time fields.
#include "KyDateTimeFld.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>

namespace {

// The delimiters as a table of the 256 byte values: every date or time
// text read looks at each of its characters.
struct DelimiterTable {
  // There is one flag per byte value. The index is cast to unsigned char so that bytes above 127
  // do not give negative indexes.
  bool is[256] = {};
  // The constructor is constexpr, so the table is filled at compile time. The loop stops before
  // the terminator, so '\0' is never a delimiter.
  constexpr DelimiterTable() {
    for (const char* p = kKyDateTimeDelimiters; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
constexpr DelimiterTable kDelimiters;

// Because '\0' is not a delimiter, the skipping loops in KySplitDateTimeText stop at the end of
// the text.
bool isDelimiter(char ch) { return kDelimiters.is[static_cast<unsigned char>(ch)]; }

}  // namespace

// All parts are zeroed first, so an early return leaves the unread parts at 0. With 3 parts,
// "2024/3/7" gives 2024, 3, 7; " 12--5" gives 12, 5, 0; and "3a.4" reads 3, skips "a", then reads
// 4.
void KySplitDateTimeText(const char* pszText, long* plParts, int iMaxParts) {
  for (int i = 0; i < iMaxParts; ++i) plParts[i] = 0;
  if (!pszText) return;
  const char* p = pszText;
  for (int part = 0; part < iMaxParts; ++part) {
    while (isDelimiter(*p)) ++p;
    if (!*p) return;
    // A piece reads as atol reads it: its leading number (a piece cannot
    // start with '-', a delimiter); the 32-bit limit where it overflows.
    plParts[part] = KyClampInteger<LONG>(KyReadInteger(p));
    while (*p && !isDelimiter(*p)) ++p;
  }
}

bool KyIsNowText(const char* pszText) {
  static constexpr char kNow[] = "*NOW";
  if (!pszText) return false;
  for (int i = 0; i < 4; ++i)
    if (pszText[i] == '\0' || (pszText[i] & ~0x20) != (kNow[i] & ~0x20)) return false;
  return pszText[4] == '\0';
}

bool KyReadLocalClock(tagODBCTIMESTAMP& now) {
  // The parts are cleared before any step can fail, so both false returns leave every part at 0.
  now = {};
  timespec clock{};
  std::tm local{};
  if (clock_gettime(CLOCK_REALTIME, &clock) != 0) return false;
  const time_t seconds = clock.tv_sec;
  if (!localtime_r(&seconds, &local)) return false;
  // tm_year counts from 1900 and tm_mon from 0. For example, 124 and 2 give 2024 and 3.
  now.year = static_cast<SHORT>(local.tm_year + 1900);
  now.month = static_cast<USHORT>(local.tm_mon + 1);
  now.day = static_cast<USHORT>(local.tm_mday);
  now.hour = static_cast<USHORT>(local.tm_hour);
  now.minute = static_cast<USHORT>(local.tm_min);
  // A leap second reads as the 59th.
  now.second = static_cast<USHORT>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Nanoseconds are divided down to milliseconds; for example, 123456789 becomes 123.
  now.fraction = static_cast<ULONG>(clock.tv_nsec / 1000000);
  return true;
}

// 1900 is not a leap year, but 2000 is.
bool KyIsLeapYear(int iYear) { return (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0; }

int KyDaysInMonth(int iYear, int iMonth) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (iMonth < 1 || iMonth > 12) return 0;
  return iMonth == 2 && KyIsLeapYear(iYear) ? 29 : kDays[iMonth - 1];
}

bool KyIsValidDate(int iYear, int iMonth, int iDay) {
  // KyDaysInMonth gives 0 for a bad month, so the day test rejects it without a separate month
  // check. 2023-02-29 fails and 2024-02-29 passes.
  return iYear >= 0 && iDay >= 1 && iDay <= KyDaysInMonth(iYear, iMonth);
}

bool KyIsValidTime(int iHour, int iMinute, int iSecond) {
  return iHour >= 0 && iHour <= 23 && iMinute >= 0 && iMinute <= 59 && iSecond >= 0 && iSecond <= 59;
}

char* KyPutPaddedNumber(char* pszOut, long long value, int iDigits) {
  // The negation is done in unsigned arithmetic, so the most negative long long does not overflow.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  if (value < 0) *pszOut++ = '-';
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  const int count = static_cast<int>(end - digits);
  for (int i = count; i < iDigits; ++i) *pszOut++ = '0';
  std::memcpy(pszOut, digits, static_cast<size_t>(count));
  return pszOut + count;
}

int KyReadTextPiece(const char* pszText, int iFirst, int iCount) {
  if (!pszText || iFirst < 0 || iCount <= 0) return 0;
  const size_t length = std::strlen(pszText);
  if (static_cast<size_t>(iFirst) >= length) return 0;
  char piece[16] = {};
  // The piece is capped at 15 characters and the rest of the text. For example, "20240307" with
  // first 4 and count 2 copies "03" and reads 3.
  const size_t count = std::min(static_cast<size_t>(iCount), std::min(length - iFirst, sizeof piece - 1));
  std::memcpy(piece, pszText + iFirst, count);
  return KyClampInteger<int>(KyReadInteger(piece));
}
