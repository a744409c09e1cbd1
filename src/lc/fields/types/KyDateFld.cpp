// The date field's text forms, validation and column assignment.
#include "KyDateFld.h"

namespace {

// The parts are widened to long long, then narrowed by KyClampInteger to the member types: SHORT
// for the year, USHORT for the month and the day.
tagODBCDATE dateOf(long year, long month, long day) {
  return {KyClampInteger<SHORT>(static_cast<long long>(year)), KyClampInteger<USHORT>(static_cast<long long>(month)),
          KyClampInteger<USHORT>(static_cast<long long>(day))};
}

// The members are SHORT and USHORT, so they are promoted to int and their difference cannot
// overflow. For example, 2023 - 2024 = -1 gives -1.
int sign(long long difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

KyDateFld::KyDateFld(int iYear, int iMonth, int iDay, short sState)
    : KyDateTimeFld(dateOf(iYear, iMonth, iDay), sState) {}

// The state is set first and the text is read after it. PutText assigns m_Value on every path, so
// the value always comes from the text, even when a state was given.
KyDateFld::KyDateFld(const char* pszText, short sState) {
  if (sState != KyStateValue) SetFieldState(sState);
  PutText(pszText);
}

KyDateFld& KyDateFld::operator=(const vioDate& column) {
  assignFromColumn(column, dateOf(column.GetYear(), column.GetMonth(), column.GetDay()));
  return *this;
}

// 2024, 3, 7 gives "2024-03-07", and a year of -5 gives "-0005". No terminator is written; callers
// use the returned end.
char* KyPutDateText(char* pszOut, int iYear, int iMonth, int iDay) {
  char* end = KyPutPaddedNumber(pszOut, iYear, 4);
  *end++ = '-';
  end = KyPutPaddedNumber(end, iMonth, 2);
  *end++ = '-';
  return KyPutPaddedNumber(end, iDay, 2);
}

CString KyDateFld::strGetText() const {
  // The longest text is 18 characters: "-32768", two five-digit USHORTs and two dashes. The
  // CString takes its length from the end pointer, so the buffer needs no terminator.
  char text[32];
  const char* end = KyPutDateText(text, m_Value.year, m_Value.month, m_Value.day);
  return CString(text, static_cast<int>(end - text));
}

void KyDateFld::PutText(const char* pszText) {
  if (KyIsNowText(pszText)) {
    tagODBCTIMESTAMP now;
    KyReadLocalClock(now);  // on failure the parts are 0, as the date wants
    m_Value = {now.year, now.month, now.day};
    return;
  }
  long parts[3];
  KySplitDateTimeText(pszText, parts, 3);
  m_Value = dateOf(parts[0], parts[1], parts[2]);
}

int KyDateFld::Validate() const {
  // The empty value 0000-00-00 has month 0 and would fail the calendar test, so it is accepted
  // here first.
  if (IfEmpty()) return 1;
  return KyIsValidDate(m_Value.year, m_Value.month, m_Value.day) ? 1 : 0;
}

int iKyCompDate(const KyDateFld& a, const KyDateFld& b) {
  const tagODBCDATE x = a.GetValue();
  const tagODBCDATE y = b.GetValue();
  if (x.year != y.year) return sign(x.year - y.year);
  if (x.month != y.month) return sign(x.month - y.month);
  return sign(x.day - y.day);
}
