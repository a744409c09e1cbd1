// The spin field: the arrow, steps, limits and the increment.
#include "natspin.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datatypes.h"
#include "datetime.h"
#include "editcommon.h"
#include "natformat.h"
#include "natctl.h"
#include "natctlmessages.h"

namespace {

// Size of the buffers that hold a limit formatted by the picture.
constexpr int kLimitText = 260;

std::string formatG(double value) {
  char text[64];
  // 17 significant digits let a double read back unchanged; 0.1 is written as
  // "0.10000000000000001".
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Moves a record by whole days (type 'd') or seconds, carrying into the
// larger units.
void moveRecord(HCtlDateTime* r, int64_t amount, bool days) {
  // Working through a day number leaves month and year carries to the calendar conversion.
  int64_t day = HCtlJulianDay(r->year, r->month, r->day);
  if (days) {
    day += amount;
  } else {
    // For 23:59:30 plus 45 seconds, the total is 86415, giving a carry of 1 and a new time of
    // 00:00:15 on the next day.
    int64_t seconds = int64_t{r->hour} * 3600 + r->minute * 60 + r->second + amount;
    int64_t carry = seconds / 86400;
    seconds %= 86400;
    // Division truncates toward zero. For 00:00:10 minus 20 seconds, the total is -10 with a carry
    // of 0; it becomes 86390 with a carry of -1, which is 23:59:50 on the previous day.
    if (seconds < 0) {
      seconds += 86400;
      --carry;
    }
    day += carry;
    r->hour = static_cast<uint8_t>(seconds / 3600);
    r->minute = static_cast<uint8_t>(seconds / 60 % 60);
    r->second = static_cast<uint8_t>(seconds % 60);
  }
  // The adjusted day number goes back into the record's date fields; the time fields were set
  // above.
  HCtlCalendarDate(static_cast<int32_t>(day), r);
}

}  // namespace

// Only UDN_DELTAPOS is taken here; every other message goes to the base class.
BOOL KyGUICSpinButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (message != WM_NOTIFY || !header || header->code != static_cast<UINT>(UDN_DELTAPOS))
    return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, pResult);
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  HWND buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY));
  // A positive iDelta steps the buddy up, and zero or negative steps it down. The buddy's answer
  // becomes the notification result, and a non-zero result keeps the arrow's own position from
  // changing.
  const LRESULT stepped = buddy ? ::SendMessageA(buddy, change->iDelta >= 1 ? NKM_STEPUP : NKM_STEPDOWN, 0, 0) : 0;
  if (pResult) *pResult = stepped;
  return TRUE;
}

KyGUICSpinButtonCtrlImp::~KyGUICSpinButtonCtrlImp() {
  if (arrow && arrow->GetSafeHwnd()) arrow->DestroyWindow();
}

BOOL KyGUICSpinButtonCtrlImp::CreateControl(const KyNativeCreate& args) {
  // The arrow is made as a child of the parent, so a missing or invalid parent fails before
  // anything is made.
  if (!args.parent || !IsWindow(args.parent)) return FALSE;
  // The arrow is a common control: its class exists once the common
  // controls are initialised, which a program that made none before has
  // not done.
  static const INITCOMMONCONTROLSEX kUpDown{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
  if (!InitCommonControlsEx(&kUpDown)) return FALSE;
  arrow = std::make_unique<KyGUICSpinButton>();
  // The arrow is 20 pixels wide and the edit 20 narrower. With x 10 and width 100, the edit spans
  // 10 to 90 and the arrow 91 to 111.
  const RECT place{args.x + args.width - 19, args.y, args.x + args.width + 1, args.y + args.height};
  const DWORD arrowStyle = WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
  if (!arrow->CreateEx(0, UPDOWN_CLASSA, nullptr, arrowStyle, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, args.parent, args.id, nullptr))
    return FALSE;
  // If the edit cannot be made, the arrow is destroyed so that no lone arrow stays on the parent.
  if (!CreateEdit(args, args.width - 20)) {
    arrow->DestroyWindow();
    return FALSE;
  }
  // The buddy can be set only here, once the edit's m_hWnd exists.
  arrow->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_hWnd));
  arrow->SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(0x80017FFF));
  return TRUE;
}

LRESULT KyGUICSpinButtonCtrlImp::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case KYM_SETMAX: return setLimit(maximum, lParam);
    case KYM_SETMIN: return setLimit(minimum, lParam);
    case NKM_STEPUP: return step(true);
    case NKM_STEPDOWN: return step(false);
    case NKM_SETINCREMENT: return setIncrement(lParam);
    case NKM_GETSTEPSTATUS: return copyStatus(reinterpret_cast<char*>(lParam), wParam);
    case WM_SHOWWINDOW:
      if (arrow && arrow->GetSafeHwnd()) arrow->ShowWindow(wParam ? SW_SHOW : SW_HIDE);
      return KyGUICEditControlImp::Procedure(message, wParam, lParam);
    // Every text set, the steps' own included, passes through the limits.
    case WM_SETTEXT: return holdWithinLimits(reinterpret_cast<const char*>(lParam));
    case WM_KILLFOCUS: {
      // The standard edit's own handling only: no reformatting and no
      // change notification, whose code is the step-down code of a spin.
      // The mouse window still hears of it and the focus colours go back,
      // as they came through the common handler with the focus.
      LRESULT ignored = 0;
      HandleCommonMessage(message, wParam, lParam, &ignored);
      // The standard edit still gets the message after the common handler.
      return Standard(message, wParam, lParam);
    }
    default: return KyGUICEditControlImp::Procedure(message, wParam, lParam);
  }
}

LRESULT KyGUICSpinButtonCtrlImp::setLimit(std::string& limit, LPARAM value) {
  const void* v = reinterpret_cast<const void*>(value);
  // A null limit clears the limit, so that end is no longer limited.
  if (!v) {  // null: no limit
    limit.clear();
    return 1;
  }
  char text[kLimitText];
  if (IsNumeric()) {
    // Limits keep full precision: written plainly, read back exactly.
    limit = formatG(HCtlValueToDouble(v, storage == 'M' ? 'M' : storage));
    return 1;
  }
  // If the formatting writes nothing, the old limit is kept and 0 is answered.
  if (NatCtl::FormatData(v, type, storage, picture.c_str(), text, sizeof text, nullptr, 0) == 0) return 0;
  limit = text;
  return 1;
}

LRESULT KyGUICSpinButtonCtrlImp::copyStatus(char* buffer, size_t size) const {
  if (buffer != nullptr && size > 0) {
    // The copy is cut to fit the buffer with its terminator, but the answer is the full length, so
    // a cut shows as an answer not below the size.
    const size_t count = std::min(status.size(), size - 1);
    std::memcpy(buffer, status.data(), count);
    buffer[count] = '\0';
  }
  return static_cast<LRESULT>(status.size());
}

LRESULT KyGUICSpinButtonCtrlImp::setIncrement(LPARAM text) {
  // The increment is a number text, whoever sends it.
  const char* given = reinterpret_cast<const char*>(text);
  if (!given) return 0;
  char* end = nullptr;
  const double value = std::strtod(given, &end);
  // A text without a number, or one that reads as infinite or NaN, leaves the old increment and
  // answers 0.
  if (end == given || !std::isfinite(value)) return 0;
  increment = value;
  const int64_t whole = wholeIncrement();
  UDACCEL steps[5];
  const int factors[5] = {1, 2, 10, 50, 100};
  // The acceleration table pairs seconds held (0 to 4) with multiples of the whole increment. For
  // an increment of 5 the steps are 5, 10, 50, 250 and 500.
  for (int i = 0; i < 5; ++i) steps[i] = UDACCEL{static_cast<UINT>(i), static_cast<UINT>(whole * factors[i])};
  if (arrow && arrow->GetSafeHwnd()) arrow->SendMessage(UDM_SETACCEL, 5, reinterpret_cast<LPARAM>(steps));
  return 1;
}

int64_t KyGUICSpinButtonCtrlImp::wholeIncrement() const {
  // The value is truncated toward zero, and 0 becomes 1. So 0.5 steps dates by 1, and -3.7 by -3.
  const int64_t whole = static_cast<int64_t>(increment);
  return whole == 0 ? 1 : whole;
}

LRESULT KyGUICSpinButtonCtrlImp::step(bool up) {
  if (IsNumeric()) return stepNumber(up);
  if (type == 'a' || type == 'd' || type == 'k' || type == 't') return stepDate(up);
  // Types that are neither numeric nor date answer 0, which the arrow's notification passes back
  // as its result.
  return 0;
}

LRESULT KyGUICSpinButtonCtrlImp::stepNumber(bool up) {
  double value = 0, limit = 0;
  // The value starts at 0 for ReadNumber to fill; its answer is not checked.
  ReadNumber(WindowText(m_hWnd), &value);
  const std::string& limitText = up ? maximum : minimum;
  const bool limited = !limitText.empty() && NatCtl::TextToDouble(limitText.c_str(), "", &limit);
  const double next = up ? value + increment : value - increment;
  // With a value of 9, an increment of 2 and a maximum of 10, the next value of 11 is held at 10
  // and the status becomes "maximum". A step from beyond the limit also lands on it.
  if (limited && (up ? next > limit : next < limit)) {
    value = limit;
    status = up ? "maximum" : "minimum";
  } else {
    value = next;
    status = formatG(value);
  }
  negative = value < 0;
  const std::string text = NumberText(value);
  // The step's text goes through WM_SETTEXT, so holdWithinLimits sees it as well.
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return 1;
}

LRESULT KyGUICSpinButtonCtrlImp::stepDate(bool up) {
  const std::string before = WindowText(m_hWnd).substr(0, 29);
  // Type 'k' is stepped like 'a': 'd' has a date only, 't' a time only, and 'a' both.
  const char dateType = type == 'k' ? 'a' : type;
  HCtlDateTime record{};
  // A text that does not parse changes nothing, status included, but still answers 1.
  if (!NatCtl::ParseDateTime(&record, before.c_str(), picture.c_str(), dateType != 't', dateType != 'd', 0)) return 1;
  const int64_t amount = up ? wholeIncrement() : -wholeIncrement();
  moveRecord(&record, amount, dateType == 'd');
  char text[30];
  NatCtl::DateTimeToString(&record, picture.c_str(), text, sizeof text, 0, dateType != 't', dateType != 'd');
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  const std::string after = WindowText(m_hWnd);
  // An unchanged text means the limits held it back, so the status names that end.
  if (after == before) status = up ? "maximum" : "minimum";
  else status = after;
  return 1;
}

LRESULT KyGUICSpinButtonCtrlImp::holdWithinLimits(const char* given) {
  const std::string text = given ? given : "";
  if (IsNumeric() && !text.empty()) {
    double value = 0, high = 0, low = 0;
    // A numeric text that does not read as a number is set as given.
    if (!ReadNumber(text, &value)) return SetText(given);
    // Holding needs both limits, both readable and with the maximum above the minimum; a single
    // limit never holds a text. With limits 0 and 100, "150" is set as 100 with status "maximum".
    const bool bounded = !maximum.empty() && !minimum.empty() && NatCtl::TextToDouble(maximum.c_str(), "", &high) &&
                         NatCtl::TextToDouble(minimum.c_str(), "", &low) && high > low;
    if (bounded && value < low) {
      value = low;
      status = "minimum";
    } else if (bounded && value > high) {
      value = high;
      status = "maximum";
    } else {
      return SetText(given);
    }
    negative = value < 0;
    return SetText(NumberText(value).c_str());
  }
  // Dates are held the same way, but only when the text and both limits parse and the maximum is
  // later than the minimum.
  if ((type == 'd' || type == 'a' || type == 't') && !text.empty() && !maximum.empty() && !minimum.empty()) {
    const int datePart = type != 't', timePart = type != 'd';
    HCtlDateTime value{}, high{}, low{};
    const char* p = picture.c_str();
    if (NatCtl::ParseDateTime(&value, text.c_str(), p, datePart, timePart, 0) &&
        NatCtl::ParseDateTime(&high, maximum.c_str(), p, datePart, timePart, 0) &&
        NatCtl::ParseDateTime(&low, minimum.c_str(), p, datePart, timePart, 0) &&
        NatCtl::CompareDateTimeRecords(&high, &low) > 0) {
      const HCtlDateTime* held = nullptr;
      // The comma operator both picks the limit and sets the status in one statement.
      if (NatCtl::CompareDateTimeRecords(&value, &low) < 0) held = &low, status = "minimum";
      else if (NatCtl::CompareDateTimeRecords(&value, &high) > 0) held = &high, status = "maximum";
      if (held) {
        char out[kLimitText];
        NatCtl::DateTimeToString(held, p, out, sizeof out, 0, datePart, timePart);
        return SetText(out);
      }
    }
  }
  return SetText(given);
}
