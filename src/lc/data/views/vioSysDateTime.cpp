// vioSysDate and vioSysTime: parts of local time through mktime.
#include "vioSysDateTime.h"

namespace {
constexpr int64_t kEarliest = 18000;  // five hours: local time exists in every zone
}

// The time is read once, here; nothing advances it afterwards, so the getters report the stored
// value and not the time at the moment of the call.
vioSysClock::vioSysClock() : m_Time(static_cast<int64_t>(std::time(nullptr))) {}

// Breaks m_Time into local-time fields with localtime_r; on false, part answers 0 and change
// answers -1 without touching m_Time.
bool vioSysClock::localParts(std::tm* pParts) const {
  const std::time_t time = static_cast<std::time_t>(m_Time < kEarliest ? kEarliest : m_Time);
  return localtime_r(&time, pParts) != nullptr;
}

// mktime normalises out-of-range fields in place, e.g. tm_mon 12 with tm_year 124 becomes tm_mon 0
// with tm_year 125; m_Time changes only when it succeeds.
int vioSysClock::store(std::tm& parts) {
  parts.tm_isdst = -1;  // the zone's rule for the new date decides
  const std::time_t time = std::mktime(&parts);
  if (time == static_cast<std::time_t>(-1)) return -1;
  m_Time = static_cast<int64_t>(time);
  return 0;
}

// member points at one int field of std::tm, e.g. &std::tm::tm_hour.
int vioSysClock::part(int std::tm::*member) const {
  std::tm parts{};
  return localParts(&parts) ? parts.*member : 0;
}

int vioSysDate::SetSysDate(signed char cMonth, signed char cDay, int iYear) {
  return change([&](std::tm& t) {
    // Callers count months 1 to 12 and tm_mon counts from 0, so month 3 is stored as 2.
    t.tm_mon = cMonth - 1;
    t.tm_mday = cDay;
    t.tm_year = iYear;
  });
}
int vioSysDate::SetSysMonth(signed char cMonth) { return change([&](std::tm& t) { t.tm_mon = cMonth - 1; }); }
int vioSysDate::SetSysDay(signed char cDay) { return change([&](std::tm& t) { t.tm_mday = cDay; }); }
int vioSysDate::SetSysYear(signed char cYear) { return change([&](std::tm& t) { t.tm_year = cYear; }); }

// Each setter starts from the whole current local time, so only the named parts change:
// SetSysHour(25) at 10:00 on the 5th gives 01:00 on the 6th.
int vioSysTime::SetSysTime(int iHour, int iMinute, int iSecond) {
  return change([&](std::tm& t) {
    t.tm_hour = iHour;
    t.tm_min = iMinute;
    t.tm_sec = iSecond;
  });
}
int vioSysTime::SetSysHour(int iHour) { return change([&](std::tm& t) { t.tm_hour = iHour; }); }
int vioSysTime::SetSysMinute(int iMinute) { return change([&](std::tm& t) { t.tm_min = iMinute; }); }
int vioSysTime::SetSysSecond(int iSecond) { return change([&](std::tm& t) { t.tm_sec = iSecond; }); }
