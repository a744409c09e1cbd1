// The time field's text forms, validation and column assignment.
#include "KyTimeFld.h"

namespace {

// Each part is widened to long long before KyClampInteger<USHORT>, so large or negative longs from
// the text reader reach it unchanged.
tagODBCTIME timeOf(long hour, long minute, long second) {
  return {KyClampInteger<USHORT>(static_cast<long long>(hour)), KyClampInteger<USHORT>(static_cast<long long>(minute)),
          KyClampInteger<USHORT>(static_cast<long long>(second))};
}

// Returns -1, 0 or 1 for a difference. The USHORT parts are promoted to int before subtracting, so
// 5 - 17 gives -12 and then -1 instead of wrapping.
int sign(int difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

KyTimeFld::KyTimeFld(int iHour, int iMinute, int iSecond, short sState)
    : KyDateTimeFld(timeOf(iHour, iMinute, iSecond), sState) {}

// The state is stored first. PutText then writes only m_Value, so the state survives.
KyTimeFld::KyTimeFld(const char* pszText, short sState) {
  if (sState != KyStateValue) SetFieldState(sState);
  PutText(pszText);
}

KyTimeFld& KyTimeFld::operator=(const vioTime& column) {
  assignFromColumn(column, timeOf(column.GetHour(), column.GetMinute(), column.GetSecond()));
  return *this;
}

// Writes each part padded to two digits, with colons between them: 7, 5, 9 gives "07:05:09". The
// returned end lets a caller keep writing, as the timestamp text does.
char* KyPutTimeText(char* pszOut, int iHour, int iMinute, int iSecond) {
  char* end = KyPutPaddedNumber(pszOut, iHour, 2);
  *end++ = ':';
  end = KyPutPaddedNumber(end, iMinute, 2);
  *end++ = ':';
  return KyPutPaddedNumber(end, iSecond, 2);
}

// The length comes from the end pointer, so the text needs no terminator.
CString KyTimeFld::strGetText() const {
  char text[32];
  const char* end = KyPutTimeText(text, m_Value.hour, m_Value.minute, m_Value.second);
  return CString(text, static_cast<int>(end - text));
}

void KyTimeFld::PutText(const char* pszText) {
  if (KyIsNowText(pszText)) {
    tagODBCTIMESTAMP now;
    // If the clock cannot be read, 65535 goes into every part, and Validate then rejects the
    // value.
    m_Value = KyReadLocalClock(now) ? tagODBCTIME{now.hour, now.minute, now.second} : tagODBCTIME{65535, 65535, 65535};
    return;
  }
  long parts[3];
  KySplitDateTimeText(pszText, parts, 3);
  m_Value = timeOf(parts[0], parts[1], parts[2]);
}

int KyTimeFld::Validate() const {
  // The empty value counts as valid before any range is checked.
  if (IfEmpty()) return 1;
  return KyIsValidTime(m_Value.hour, m_Value.minute, m_Value.second) ? 1 : 0;
}

int iKyCompTime(const KyTimeFld& a, const KyTimeFld& b) {
  const tagODBCTIME x = a.GetValue();
  const tagODBCTIME y = b.GetValue();
  // Minutes decide only when the hours tie. For 10:30:00 against 10:29:59, the minute difference
  // of 1 gives 1.
  if (x.hour != y.hour) return sign(x.hour - y.hour);
  if (x.minute != y.minute) return sign(x.minute - y.minute);
  return sign(x.second - y.second);
}
