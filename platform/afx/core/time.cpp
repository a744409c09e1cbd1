// CTime and CTimeSpan (see afxtime.h).
#include <afx.h>

#include <mscrt.h>

#include <array>
#include <string>

namespace {

// 3000-12-31 23:59:59 UTC, the last instant of the 64-bit time functions.
constexpr __time64_t maxTime = 32535215999LL;
// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr int64_t fileTimeTicksPerSecond = 10000000;
// Subtracting this from whole FILETIME seconds gives Unix time: 116444736000000000 ticks /
// 10000000 = 11644473600 s, minus this offset = 0, which is 1970-01-01 00:00:00 UTC.
constexpr int64_t fileTimeEpochOffset = 11644473600LL;  // seconds 1601 -> 1970

// Every conversion in this file accepts 0 through maxTime inclusive, so instants before 1970 are
// rejected.
bool inRange(__time64_t t) { return t >= 0 && t <= maxTime; }

// The zero-initialised result leaves any field the run-time does not fill at zero; throws when t
// is out of range or the run-time cannot break it up.
struct tm toTm(__time64_t t, bool local) {
  if (!inRange(t)) AfxThrowInvalidArgException();
  time_t value = static_cast<time_t>(t);
  struct tm result {};
  if (!(local ? localtime_r(&value, &result) : gmtime_r(&value, &result))) AfxThrowInvalidArgException();
  return result;
}

// The fields are local time and mktime normalises overflowing ones, so day 32 of month 1 becomes
// February 1. For example, nYear 2024 and nMonth 3 give tm_year 124 and tm_mon 2.
__time64_t fromLocalFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  if (nYear < 1900) AfxThrowInvalidArgException();
  struct tm fields {};
  fields.tm_year = nYear - 1900;
  fields.tm_mon = nMonth - 1;
  fields.tm_mday = nDay;
  fields.tm_hour = nHour;
  fields.tm_min = nMin;
  fields.tm_sec = nSec;
  // Any negative nDST becomes -1, so mktime decides whether daylight time applies; any positive
  // value becomes 1, in effect, and 0 means not in effect.
  fields.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  time_t t = mktime(&fields);
  // mktime returns -1 when it cannot build a time, and -1 also fails inRange, so both failures
  // throw rather than yield a value before 1970 or after maxTime.
  if (t == static_cast<time_t>(-1) || !inRange(t)) AfxThrowInvalidArgException();
  return t;
}

// --- strftime of the C run-time's "C" locale -----------------------------------

constexpr std::array<const char*, 7> dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
// Both tables are indexed by the zero-based tm_wday (0 Sunday) and tm_mon (0 January); %a and %b
// take only the first three letters.
constexpr std::array<const char*, 12> monthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};

// Expands the "C" locale conversions itself from the tm fields instead of calling strftime; out_
// only grows, so each object serves one run, as in formatTime.
class TimeFormatter {
 public:
  TimeFormatter(const struct tm& fields, const char* zoneName) : t_(fields), zone_(zoneName) {}

  CString run(LPCSTR format) {
    // A null format gives an empty result.
    for (const char* p = format ? format : ""; *p; ++p) {
      if (*p != '%') {
        out_ += *p;
        continue;
      }
      // The '#' flag drops leading zeros from numbers and picks the long date for %c and %x, so on
      // the 5th "%d" gives "05" and "%#d" gives "5".
      bool alternate = p[1] == '#';
      if (alternate) ++p;
      // A '%' or "%#" at the very end of the format emits nothing.
      if (p[1] == '\0') break;
      conversion(*++p, alternate);
    }
    return CString(out_.c_str(), static_cast<int>(out_.size()));
  }

 private:
  // Without '#', width zero-pads (7 at width 3 gives "007"); with it the extra value argument is
  // ignored. The explicit terminator covers _snprintf, which leaves none when it truncates.
  void number(int value, int width, bool alternate) {
    char text[16];
    _snprintf(text, sizeof text, alternate ? "%d" : "%0*d", alternate ? value : width, value);
    text[sizeof text - 1] = '\0';
    out_ += text;
  }
  // Midnight and noon show as 12, so hour 0 gives 12, 12 gives 12 and 13 gives 1.
  int hour12() const { return t_.tm_hour % 12 == 0 ? 12 : t_.tm_hour % 12; }
  // Week of the year whose weeks start on firstDay (0 Sunday, 1 Monday);
  // days before the first such day are week 0.
  int week(int firstDay) const { return (t_.tm_yday + 7 - (t_.tm_wday - firstDay + 7) % 7) / 7; }
  // The short form is month/day/two-digit year, zero-padded: 1995-03-14 gives "03/14/95".
  void date(bool alternate) {
    if (alternate) {  // long date: "Tuesday, March 14, 1995"
      out_ += dayNames[t_.tm_wday];
      out_ += ", ";
      out_ += monthNames[t_.tm_mon];
      out_ += ' ';
      number(t_.tm_mday, 2, true);
      out_ += ", ";
      number(t_.tm_year + 1900, 4, true);
      return;
    }
    number(t_.tm_mon + 1, 2, false);
    out_ += '/';
    number(t_.tm_mday, 2, false);
    out_ += '/';
    number(t_.tm_year % 100, 2, false);
  }
  // Always zero-padded HH:MM:SS; '#' never reaches here.
  void time() {
    number(t_.tm_hour, 2, false);
    out_ += ':';
    number(t_.tm_min, 2, false);
    out_ += ':';
    number(t_.tm_sec, 2, false);
  }

  void conversion(char code, bool alternate) {
    switch (code) {
      case 'a': out_.append(dayNames[t_.tm_wday], 3); break;
      case 'A': out_ += dayNames[t_.tm_wday]; break;
      case 'b': out_.append(monthNames[t_.tm_mon], 3); break;
      case 'B': out_ += monthNames[t_.tm_mon]; break;
      // '#' changes only the date half of %c; the time half is always padded.
      case 'c': date(alternate); out_ += ' '; time(); break;
      case 'd': number(t_.tm_mday, 2, alternate); break;
      case 'H': number(t_.tm_hour, 2, alternate); break;
      case 'I': number(hour12(), 2, alternate); break;
      // tm_yday starts at 0, so January 1 prints as "001".
      case 'j': number(t_.tm_yday + 1, 3, alternate); break;
      case 'm': number(t_.tm_mon + 1, 2, alternate); break;
      case 'M': number(t_.tm_min, 2, alternate); break;
      case 'p': out_ += t_.tm_hour < 12 ? "AM" : "PM"; break;
      case 'S': number(t_.tm_sec, 2, alternate); break;
      // week(0) counts Sunday-started weeks. For a year starting on a Wednesday, January 1 (yday
      // 0, wday 3) gives (0+7-3)/7 = 0, and Sunday January 5 (yday 4, wday 0) gives (4+7-0)/7 = 1.
      case 'U': number(week(0), 2, alternate); break;
      case 'w': number(t_.tm_wday, 1, alternate); break;
      case 'W': number(week(1), 2, alternate); break;
      case 'x': date(alternate); break;
      case 'X': time(); break;
      case 'y': number(t_.tm_year % 100, 2, alternate); break;
      case 'Y': number(t_.tm_year + 1900, 4, alternate); break;
      // %z gives the same zone name as %Z, not a numeric offset.
      case 'z':
      case 'Z': out_ += zone_ ? zone_ : ""; break;
      case '%': out_ += '%'; break;
      default: break;  // not a conversion of the run-time: no output
    }
  }

  struct tm t_;
  const char* zone_;
  std::string out_;
};

// Shared by Format and FormatGmt; toTm throws before any output when the time is out of range.
CString formatTime(__time64_t t, LPCSTR format, bool local) {
  struct tm fields = toTm(t, local);
  // tzset refreshes tzname from the process's zone set-up before it is read below.
  tzset();
  // The run-time names the local zone for %Z also in GMT formatting.
  const char* zone = local ? fields.tm_zone : tzname[0];
  return TimeFormatter(fields, zone).run(format);
}

}  // namespace

// --- CTimeSpan -------------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (static_cast<__time64_t>(nMins) + 60 * (nHours + 24 * static_cast<__time64_t>(lDays)))) {}

CString CTimeSpan::Format(LPCSTR pFormat) const {
  CString result;
  for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
    if (*p != '%') {
      result += *p;
      continue;
    }
    switch (*++p) {
      case 'D': result += std::to_string(GetDays()).c_str(); break;
      case 'H': result.AppendFormat("%02d", static_cast<int>(GetHours())); break;
      case 'M': result.AppendFormat("%02d", static_cast<int>(GetMinutes())); break;
      case 'S': result.AppendFormat("%02d", static_cast<int>(GetSeconds())); break;
      case '%': result += '%'; break;
      case '\0': return result;
      default: break;
    }
  }
  return result;
}

CString CTimeSpan::Format(UINT nFormatID) const {
  CString format;
  if (!format.LoadString(nFormatID)) return CString();
  return Format(format);
}

// --- CTime -----------------------------------------------------------------------

CTime CTime::GetCurrentTime() { return CTime(static_cast<__time64_t>(::time(nullptr))); }

BOOL CTime::IsValidFILETIME(const FILETIME& fileTime) {
  int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
  return ticks >= 0 && inRange(ticks / fileTimeTicksPerSecond - fileTimeEpochOffset);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(fromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(fromLocalFields((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0xF, wDosDate & 0x1F, wDosTime >> 11,
                             (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST)) {}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST) {
  if (sysTime.wYear >= 1900)
    m_time = fromLocalFields(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute,
                             sysTime.wSecond, nDST);
}

CTime::CTime(const FILETIME& fileTime, int nDST) {
  if (!IsValidFILETIME(fileTime)) AfxThrowInvalidArgException();
  uint64_t ticks = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  m_time = static_cast<__time64_t>(ticks / fileTimeTicksPerSecond) - fileTimeEpochOffset;
}

struct tm CTime::localTm() const { return toTm(m_time, true); }

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (!ptm) return nullptr;
  *ptm = toTm(m_time, false);
  return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (!ptm) return nullptr;
  *ptm = toTm(m_time, true);
  return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const {
  if (!inRange(m_time)) return FALSE;
  struct tm t = localTm();
  timeDest.wYear = static_cast<WORD>(t.tm_year + 1900);
  timeDest.wMonth = static_cast<WORD>(t.tm_mon + 1);
  timeDest.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  timeDest.wDay = static_cast<WORD>(t.tm_mday);
  timeDest.wHour = static_cast<WORD>(t.tm_hour);
  timeDest.wMinute = static_cast<WORD>(t.tm_min);
  timeDest.wSecond = static_cast<WORD>(t.tm_sec);
  timeDest.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCSTR pszFormat) const { return formatTime(m_time, pszFormat, true); }
CString CTime::FormatGmt(LPCSTR pszFormat) const { return formatTime(m_time, pszFormat, false); }

CString CTime::Format(UINT nFormatID) const {
  CString format;
  if (!format.LoadString(nFormatID)) return CString();
  return Format(format);
}

CString CTime::FormatGmt(UINT nFormatID) const {
  CString format;
  if (!format.LoadString(nFormatID)) return CString();
  return FormatGmt(format);
}
