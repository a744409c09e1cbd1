// The fixed-decimal edit and spin edit (HEditFixedDec.h).
#include "HEditFixedDec.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "KyPanel.h"
#include "editcontrol.h"
#include "kymessages.h"

namespace {

// The custom window is a plain text edit; the control lays the picture.
constexpr char kPlainText[] = "%ss";
// WM_GETTEXT copies at most 511 characters into this buffer and terminates them.
constexpr int kTextRoom = 512;
// The custom edit's protected style (no typing).
constexpr DWORD kProtectedStyle = 0x2000;

// A limit text in program notation; false when it is no decimal number.
bool readLimit(const char* pszText, KyFixedDecImpl& limit) {
  // Converts from international notation first, then needs at least one digit, a valid decimal
  // text, and a number state of 0. On any refusal the target limit keeps its previous value.
  const std::string text = KyFromIntlNumber(pszText ? pszText : "");
  if (text.find_first_of("0123456789") == std::string::npos || !KyIsValidDecimalText(text.c_str())) return false;
  KyFixedDecImpl value(KyCleanDecimalText(text.c_str()).c_str());
  if (value.Number().state != 0) return false;
  limit = value;
  return true;
}

// The wrapper of the edit (or spin) window that hands typed characters to
// the control before the window sees them.
template <class Wrapper>
class DecimalKeys : public Wrapper {
 public:
  using Wrapper::Wrapper;

 protected:
  // When TypeKey returns true, the message is swallowed with result 0; when it returns false, the
  // window handles the key itself. m_pControl is cast to HEditFixedDec, so this wrapper is only
  // made by that class.
  bool Intercept(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult) override {
    if (message != WM_CHAR) return false;
    auto* pControl = static_cast<HEditFixedDec*>(this->m_pControl);
    if (!pControl->TypeKey(static_cast<char>(wParam))) return false;
    *pResult = 0;
    return true;
  }
};

}  // namespace

HEditFixedDec::HEditFixedDec(KyPanel* const pPanel, const KyCreateCtrl* pRecord, int iWrapper)
    : HEditFixedDec(pPanel, pRecord, "Edit", 1) {}

// The base gets fCreate 0, so this class makes the window itself with the plain-text format. The
// mask is parsed first because showInitial formats with it. Without fCreate there is no window, no
// wrapper and no initial value.
HEditFixedDec::HEditFixedDec(KyPanel* const pPanel, const KyCreateCtrl* pRecord, const char* pszTypeWord,
                             int fCreate)
    : HEdit(pPanel, *pRecord, 0, pszTypeWord) {
  m_Mask = KyDecimalMask::Parse(GetCreationText().GetString());
  if (!fCreate) return;
  MakeWindow(kPlainText);
  if (m_hWnd) {
    // The type word "Spin" picks the spin wrapper; any other word picks the edit wrapper.
    if (std::strcmp(pszTypeWord, "Spin") == 0)
      m_pKeys = std::make_unique<DecimalKeys<SpinCtrl>>(this);
    else
      m_pKeys = std::make_unique<DecimalKeys<EditCtrl>>(this);
    m_pKeys->AttachTo(m_hWnd, m_pNative.get());
  }
  showInitial();
}

HEditFixedDec::~HEditFixedDec() { m_pKeys.reset(); }

void HEditFixedDec::showInitial() {
  if (!m_hWnd) return;
  // ".0" when the picture's first digit character is the point.
  const size_t first = m_Mask.positive.find_first_of("#*.0");
  // Example: a picture "#,##0.00" finds '#' first and shows 0.0; a picture ".00" finds '.' first
  // and shows .0.
  const bool pointFirst = first != std::string::npos && m_Mask.positive[first] == '.';
  ShowValue(pointFirst ? ".0" : "0.0");
}

void HEditFixedDec::setWindowText(const std::string& text) {
  if (!m_hWnd) return;
  // The flag is raised around the set, so the change notification the set triggers returns at once
  // in onChange instead of checking the control's own text.
  m_fShowing = true;
  SendMessageA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  m_fShowing = false;
}

void HEditFixedDec::ShowValue(const std::string& decimalText) {
  const std::string clean = KyCleanDecimalText(decimalText.c_str());
  const bool negative = KyIsNegativeDecimal(clean);
  const std::string shown = m_Mask.Format(clean);
  if (m_hWnd) {
    // The colour is sent before the text. m_LastText keeps the formatted text in program notation
    // even without a window.
    SendMessageA(m_hWnd, KYM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_Mask.ColorFor(negative)));
    setWindowText(KyToIntlNumber(shown));
  }
  m_LastText = shown;
}

std::string HEditFixedDec::readText() {
  // Without a window, this returns the last shown text.
  if (!m_hWnd) return m_LastText;
  char buffer[kTextRoom] = {};
  SendMessageA(m_hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return KyFromIntlNumber(buffer);
}

bool HEditFixedDec::hasLimits() const {
  const KyFixedDecImpl zero(0);
  // Limits count as set when either one is nonzero. A minimum of 0 with a maximum of 50 still
  // checks both ends.
  return m_Minimum != zero || m_Maximum != zero;
}

bool HEditFixedDec::InLimits(const std::string& clean) const {
  if (!hasLimits()) return true;
  const KyFixedDecImpl value(clean.c_str());
  // When limits are set, a text whose number state is not 0 counts as outside them.
  return value.Number().state == 0 && !(value < m_Minimum) && !(value > m_Maximum);
}

void HEditFixedDec::SetMask(const char* pszMask) {
  m_Mask = KyDecimalMask::Parse(pszMask);
  // Re-shows the last value under the new mask only once some value has been shown.
  if (!m_LastText.empty()) ShowValue(KyCleanDecimalText(m_LastText.c_str()));
}

// A text beginning with '%' or '#' is a new mask; any other is a value.
void HEditFixedDec::SetText(const char* pszText) {
  const char* text = pszText ? pszText : "";
  // Only a custom edit takes mask texts; a native one treats such text as a value.
  if (!IsNative() && (*text == '%' || *text == '#')) {
    SetMask(text);
    return;
  }
  ShowValue(KyCleanDecimalText(KyFromIntlNumber(text).c_str()));
}

// readLimit's result is dropped, so an unreadable text leaves the earlier limit in force.
void HEditFixedDec::SetMinimum(const char* pszText) { readLimit(pszText, m_Minimum); }
void HEditFixedDec::SetMaximum(const char* pszText) { readLimit(pszText, m_Maximum); }
void HEditFixedDec::SetIncrement(const char* pszText) { readLimit(pszText, m_Increment); }

// The clean decimal text of the window; a text outside the limits reads as
// the last good text (the settled rule: out-of-range input is refused).
int HEditFixedDec::GetTypedValue(const KyTypedValue& value) {
  // Only decimal-text buffers of at least one byte are filled.
  if (value.kind != KyTypedKind::DecimalText || !value.data || value.size < 1) return 0;
  std::string clean = KyCleanDecimalText(readText().c_str());
  if (!InLimits(clean)) {
    clean = KyCleanDecimalText(m_LastText.c_str());
    ShowValue(clean);
  }
  const std::string intl = KyToIntlNumber(clean);
  // Copies at most size − 1 bytes and terminates. A 10-byte buffer given "12345.6789012" receives
  // "12345.678".
  const size_t length = std::min(intl.size(), static_cast<size_t>(value.size - 1));
  std::memcpy(value.data, intl.data(), length);
  static_cast<char*>(value.data)[length] = '\0';
  return 1;
}

int HEditFixedDec::SetTypedValue(const KyTypedValue& value) {
  if (!value.data || value.size < 1) return 0;
  if (value.kind != KyTypedKind::DecimalText) return 0;
  // The length is bounded by value.size, so an unterminated buffer still stops at its end.
  const std::string text(static_cast<const char*>(value.data), strnlen(static_cast<const char*>(value.data),
                                                                        static_cast<size_t>(value.size)));
  ShowValue(KyCleanDecimalText(KyFromIntlNumber(text.c_str()).c_str()));
  return 1;
}

// A refused text restores the last good text and caret. A blank text shows 0.0 and, on a custom
// edit, sends KYM_SETFLAG2000. Otherwise, a text the mask would show differently is reformatted,
// with the caret at the first character that differs.
bool HEditFixedDec::onChange() {
  if (m_fShowing) return true;
  const std::string typed = readText();
  bool typingError = false;
  const bool valid = KyIsValidDecimalText(typed.c_str(), &typingError);
  const std::string clean = KyCleanDecimalText(typed.c_str());
  if (!valid || !InLimits(clean)) {
    // Beeps for a valid text outside the limits or for a typing error. An invalid text that is no
    // typing error is restored silently.
    if (typingError || valid) MessageBeep(static_cast<UINT>(-1));
    m_fSign = !typed.empty() && typed[0] == '-';
    ShowValue(KyCleanDecimalText(m_LastText.c_str()));
    if (m_hWnd && m_iCaret >= 0) SendMessageA(m_hWnd, KYM_SETSEL, 0, MAKELONG(m_iCaret, m_iCaret));
    return false;
  }
  if (typed.find_first_not_of(' ') == std::string::npos) {
    ShowValue("0.0");
    if (m_hWnd && !IsNative()) SendMessageA(m_hWnd, KYM_SETFLAG2000, 0, 0);
    return true;
  }
  m_fSign = typed[0] == '-';
  const std::string shown = KyToIntlNumber(m_Mask.Format(clean));
  const std::string intlTyped = KyToIntlNumber(typed);
  size_t differs = 0;
  while (differs < shown.size() && differs < intlTyped.size() && shown[differs] == intlTyped[differs]) ++differs;
  if (shown != intlTyped) {
    ShowValue(clean);
    m_iCaret = static_cast<int>(differs);
    if (m_hWnd) SendMessageA(m_hWnd, KYM_SETSEL, 0, MAKELONG(m_iCaret, m_iCaret));
  } else {
    m_LastText = m_Mask.Format(clean);
  }
  return true;
}

bool HEditFixedDec::TypeKey(char key) {
  // A true return keeps the key from the window whether it was refused or taken. A false return
  // lets the window handle control characters, native edits and protected edits.
  if (IsNative() || !m_hWnd || static_cast<unsigned char>(key) < 0x20) return false;
  if (SendMessageA(m_hWnd, KYM_GETSTYLE, 0, 0) & kProtectedStyle) return false;
  const std::string typedKey = KyFromIntlNumber(std::string(1, key));
  const std::string shown = readText();
  const int caret = LOWORD(SendMessageA(m_hWnd, KYM_EDITGETSEL, 0, 0));
  // A negative shown value sets the sign flag even when no minus was typed.
  if (!m_fSign && KyIsNegativeDecimal(KyCleanDecimalText(shown.c_str()))) m_fSign = 1;
  KyDecimalTyping typed;
  // A key is refused when it maps to more than one character in program notation, when the mask
  // rejects it at the caret, or when the result leaves the limits.
  if (typedKey.size() != 1 || !KyTypeDecimalKey(m_Mask, shown, caret, m_fSign != 0, typedKey[0], typed) ||
      !InLimits(KyCleanDecimalText(typed.clean.c_str()))) {
    MessageBeep(static_cast<UINT>(-1));
    return true;
  }
  m_fSign = typed.negative ? 1 : 0;
  ShowValue(typed.clean);
  // The caret is computed from m_LastText, which ShowValue has just set, so these two steps must
  // stay in this order.
  m_iCaret = KyDecimalCaret(m_LastText, typed);
  SendMessageA(m_hWnd, KYM_SETSEL, 0, MAKELONG(m_iCaret, m_iCaret));
  return true;
}

// Reformats whatever the window holds, on both focus gain and focus loss.
void HEditFixedDec::onFocusChange() { ShowValue(KyCleanDecimalText(readText().c_str())); }

void HEditFixedDec::step(bool fUp) {
  const std::string typed = readText();
  // An invalid text is not stepped. The step uses the increment, both limits, and the mask's
  // fraction places.
  if (!KyIsValidDecimalText(typed.c_str())) return;
  const std::string result = KyStepDecimal(KyCleanDecimalText(typed.c_str()), m_Increment, fUp, m_Minimum,
                                           m_Maximum, m_Mask.FractionPlaces());
  ShowValue(result);
}

// A native edit maps every code through the plain edit table. A custom one acts on steps, changes
// and focus before returning its own events, and a refused change raises no event.
int HEditFixedDec::MapNotification(int iCode) {
  if (IsNative()) return HEdit::MapNotification(iCode);
  switch (iCode) {
    case NotifyUp: step(true); return EventStepUp;
    case NotifyDown: step(false); return EventStepDown;
    case NotifyChange: return onChange() ? EventChange : 0;
    case NotifySetFocus: onFocusChange(); return EventSetFocus;
    case NotifyKillFocus: onFocusChange(); return EventKillFocus;
    default: return HEdit::MapNotification(iCode);
  }
}

HSpinEditFixedDec::HSpinEditFixedDec(KyPanel* const pPanel, const KyCreateCtrl* pRecord, int iWrapper)
    : HEditFixedDec(pPanel, pRecord, "Spin", 1) {
  // Resets the increment after the base constructor has already made the window and shown the
  // initial value.
  m_Increment = KyFixedDecImpl(0);
}

HSpinEditFixedDec::~HSpinEditFixedDec() = default;

int HSpinEditFixedDec::MapNotification(int iCode) { return HEditFixedDec::MapNotification(iCode); }
