// The fixed-decimal mask and the decimal text rules (KyDecimalMask.h).
#include "KyDecimalMask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KyFixedDecFld.h"
#include "KyLocale.h"
#include "KyNumberText.h"

namespace {

// One entry of the colour-name table: a name in the mask and the COLORREF it gives.
struct NamedColor {
  const char* name;
  COLORREF color;
};

// Names are matched as written (upper case).
constexpr NamedColor kNegativeColors[] = {
    {"RED", 0x0000FF},    {"GREEN", 0x00FF00},   {"BLUE", 0xFF0000},   {"WHITE", 0xFFFFFF},
    {"YELLOW", 0x00FFFF}, {"MAGENTA", 0xFF00FF}, {"CYAN", 0xFFFF00},   {"GRAY", 0x808080},
    {"LGRAY", 0xC0C0C0},  {"DKRED", 0x000080},   {"DKGREEN", 0x008000}, {"DKBLUE", 0x800000},
    {"OLIVE", 0x008080},  {"PURPLE", 0x800080},  {"DRAB", 0x808000},
};
constexpr size_t kLongestColorName = 10;

// The colour for a name written in a negative section's bracket group. Names of kLongestColorName
// characters or more are refused before the table is searched, and any name not in the table gives
// 0.
COLORREF namedColor(const std::string& name) {
  if (name.size() >= kLongestColorName) return 0;
  for (const NamedColor& c : kNegativeColors)
    if (name == c.name) return c.color;
  return 0;
}

// The RGB group that the last '[' opens: up to three fields of up to three
// digits. False (no colour) when a field is longer: a damaged resource
// must not stop the program.
bool readRgbGroup(const std::string& mask, COLORREF& color) {
  // Uses the last '[' anywhere in the text, including one in the negative section.
  const size_t open = mask.rfind('[');
  if (open == std::string::npos) return false;
  int parts[3] = {0, 0, 0};
  int part = 0;
  std::string field;
  for (size_t i = open + 1; i < mask.size() && part < 3; ++i) {
    const char c = mask[i];
    if (c >= '0' && c <= '9') {
      field += c;
      if (field.size() > 3) return false;
      continue;
    }
    // A non-digit ends the current field; atoi of an empty field gives 0. For "[0,0,255]" the ']'
    // stores 255 as the third part and ends the loop, so the colour is 0 | 0<<8 | 255<<16.
    parts[part++] = std::atoi(field.c_str());
    field.clear();
    if (c != ',') break;
  }
  color = static_cast<COLORREF>(parts[0] | parts[1] << 8 | parts[2] << 16);
  return true;
}

// The picture without its bracket groups (colour markup is never shown).
std::string withoutGroups(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash and the character after it are copied together, so an escaped '[' stays in the
    // picture and opens no group.
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    // A '[' without a closing ']' is kept as a literal.
    if (text[i] == '[') {
      const size_t close = text.find(']', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool isDigitPlace(char c) { return c == '#' || c == '0' || c == '*'; }

}  // namespace

KyDecimalMask KyDecimalMask::Parse(const char* pszMask) {
  std::string text = pszMask && *pszMask ? pszMask : kDefault;
  // Drops the three prefix characters, so the colour and section scans below see only the picture.
  if (text.size() >= 3 && text[0] == '%') text.erase(0, 3);
  KyDecimalMask mask;
  COLORREF rgb = 0;
  // The RGB group colours both sections; a named group in the negative section replaces the
  // negative colour below.
  if (readRgbGroup(text, rgb)) mask.positiveColor = mask.negativeColor = rgb;
  const size_t semicolon = text.find(';');
  mask.positive = withoutGroups(text.substr(0, semicolon));
  // Without a ';' the negative section repeats the positive picture and colour.
  if (semicolon == std::string::npos) {
    mask.negative = mask.positive;
    return mask;
  }
  std::string rest = text.substr(semicolon + 1);
  size_t at = 0;
  // Each bracket group at the start of the negative section is read as a colour name, and each one
  // overwrites the previous one. An unknown name sets the negative colour to 0.
  while (at < rest.size() && rest[at] == '[') {
    const size_t close = rest.find(']', at);
    if (close == std::string::npos) break;
    mask.negativeColor = namedColor(rest.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  mask.negative = withoutGroups(rest.substr(at));
  return mask;
}

int KyDecimalMask::FractionPlaces() const {
  const size_t point = positive.find('.');
  if (point == std::string::npos) return -1;
  int places = 0;
  // Counts only the digit places that directly follow the point. For "#,##0.00" this gives 2, and
  // for "0." it gives 0.
  for (size_t i = point + 1; i < positive.size() && isDigitPlace(positive[i]); ++i) ++places;
  return places;
}

int KyDecimalMask::IntegerPlaces() const {
  int places = 0;
  // With no point, find returns npos, so the whole picture is counted. For "#,##0.00" this gives
  // 4.
  for (char c : positive.substr(0, positive.find('.')))
    if (isDigitPlace(c)) ++places;
  return places;
}

std::string KyDecimalMask::Format(const std::string& decimalText) const {
  // Both sections go to the formatter so that it chooses by the sign and
  // adds no sign of its own to the negative one.
  const std::string picture = positive + ";" + negative;
  KyFixedDecFld field;
  field.SetValue(KyFixedDecImpl(decimalText.c_str()));
  // Room for every digit a fixed decimal holds and the picture's literals.
  std::string out(picture.size() + 160, '\0');
  const int length = KyFixedDecFld::FormatToBuffer(field, picture.c_str(), out.data(), static_cast<int>(out.size()), 0);
  // A negative length from the formatter leaves an empty string.
  out.resize(static_cast<size_t>(length > 0 ? length : 0));
  return out;
}

std::string KyToIntlNumber(const std::string& text) {
  CString out(text.c_str());
  // With no current locale the text comes back unchanged.
  if (const KyLocale* pLocale = KyCurrentLocale()) pLocale->ToIntlNumber(out);
  return std::string(out);
}

std::string KyFromIntlNumber(const std::string& text) {
  CString out(text.c_str());
  if (const KyLocale* pLocale = KyCurrentLocale()) pLocale->FromIntlNumber(out);
  return std::string(out);
}

std::string KyCleanDecimalText(const char* pszText) {
  std::string out;
  // Keeps every digit, '-' and '.' wherever it stands and drops separators and blanks, so
  // "1,234.5" becomes "1234.5".
  for (const char* p = pszText ? pszText : ""; *p; ++p)
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') out += *p;
  if (out.empty() || out == "-" || out == ".") return "0.0";
  return out;
}

bool KyIsValidDecimalText(const char* pszText, bool* pfTypingError) {
  if (pfTypingError) *pfTypingError = false;
  const std::string text = pszText ? pszText : "";
  if (text.find(".,") != std::string::npos || text.find("--") != std::string::npos) {
    if (pfTypingError) *pfTypingError = true;
    return false;
  }
  bool digits = false, point = false;
  size_t i = text.find_first_not_of(' ');
  // An empty or all-blank text counts as valid.
  if (i == std::string::npos) return true;
  // A minus is accepted only as the first non-blank character; any later one fails in the loop.
  if (text[i] == '-') ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ',' && c != ' ') {
      return false;
    }
  }
  // "-" and "." alone read as zero.
  return digits || text.find_first_not_of(" -.") == std::string::npos;
}

bool KyIsNegativeDecimal(const std::string& clean) {
  const KyFixedDecImpl value(clean.c_str());
  // True only when Number().state is 0 and the value is below zero.
  return value.Number().state == 0 && value < KyFixedDecImpl(0);
}

std::string KyStepDecimal(const std::string& value, const KyFixedDecImpl& increment, bool fUp,
                          const KyFixedDecImpl& minimum, const KyFixedDecImpl& maximum, int iPlaces) {
  const KyFixedDecImpl current(KyCleanDecimalText(value.c_str()).c_str());
  KyFixedDecImpl result = fUp ? current + increment : current - increment;
  const KyFixedDecImpl zero(0);
  // Bounds apply only when at least one of them is nonzero. For example, 5 stepped up by 2 within
  // [0, 6] gives 6.
  if (minimum != zero || maximum != zero) {
    if (result < minimum) result = minimum;
    if (result > maximum) result = maximum;
  }
  // Rounding follows the clamp; a negative iPlaces leaves the sum as it is.
  if (iPlaces >= 0) result = round(result, iPlaces);
  return toString(result).GetString();
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The shown text's digits on each side of its decimal point, and where
// the caret stands among them.
struct ShownDigits {
  std::string integer, fraction;
  bool inFraction = false;
  // The number of integer digits from the caret to the end of the integer part, or the number of
  // fraction digits before the caret.
  int digits = 0;
};

ShownDigits shownDigits(const std::string& shown, int caret) {
  ShownDigits d;
  const size_t point = shown.find('.');
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!isDigit(shown[i])) continue;
    const bool fraction = point != std::string::npos && i > point;
    (fraction ? d.fraction : d.integer).push_back(shown[i]);
    // For "1,234.50", a caret at 3 counts the integer digits '3' and '4' (2), and a caret at 7
    // counts the fraction digit '5' (1).
    if (fraction && static_cast<int>(i) < caret) ++d.digits;
    if (!fraction && static_cast<int>(i) >= caret) ++d.digits;
  }
  // A caret on the point itself is still in the integer part with 0 digits, which is the append
  // position.
  d.inFraction = point != std::string::npos && caret > static_cast<int>(point);
  if (d.inFraction) d.digits = std::min<int>(d.digits, static_cast<int>(d.fraction.size()));
  return d;
}

size_t significantDigits(const std::string& integer) {
  // Leading zeros are not counted, so "007" has 1 significant digit and "000" has 0.
  const size_t first = integer.find_first_not_of('0');
  return first == std::string::npos ? 0 : integer.size() - first;
}

}  // namespace

bool KyTypeDecimalKey(const KyDecimalMask& mask, const std::string& shown, int caret, bool negative, char key,
                      KyDecimalTyping& typed) {
  ShownDigits d = shownDigits(shown, std::max(caret, 0));
  const int pictureFraction = mask.FractionPlaces();
  // A point without digit places after it sets no limit; no point, no fraction.
  const int fractionPlaces = pictureFraction < 0 ? 0 : (pictureFraction == 0 ? 13 : pictureFraction);
  const size_t integerPlaces =
      static_cast<size_t>(std::max(mask.IntegerPlaces(), KyFixedDecimal::kDigits - fractionPlaces));
  // The index of the digit under the caret. With "1234" and 2 digits it is 2 (the '3'); with 0
  // digits it is one past the end.
  const auto integerAt = d.integer.size() - static_cast<size_t>(d.digits);  // the digit under the caret
  if (isDigit(key) || key == ' ') {
    const char digit = key == ' ' ? '0' : key;
    if (!d.inFraction && d.digits > 0) {
      // Overtyping "1234" at '3' with '9' gives "1294", and the caret moves one digit right.
      d.integer[integerAt] = digit;
      --d.digits;
    } else if (!d.inFraction) {
      if (key == ' ') return false;
      // A lone "0" is replaced, so typing '5' into "0.00" gives "5", not "05".
      if (d.integer == "0") d.integer.clear();
      d.integer.push_back(digit);
      // Refused when the digits without leading zeros exceed the integer places.
      if (significantDigits(d.integer) > integerPlaces) return false;
    } else if (d.digits < static_cast<int>(d.fraction.size())) {
      d.fraction[static_cast<size_t>(d.digits++)] = digit;
    } else {
      // At the end of the fraction, a blank is refused, and so is any digit once the fraction
      // holds fractionPlaces digits.
      if (key == ' ' || static_cast<int>(d.fraction.size()) >= fractionPlaces) return false;
      d.fraction.push_back(digit);
      ++d.digits;
    }
  } else if (key == '.') {
    if (d.inFraction || fractionPlaces == 0) return false;
    // With "1234" and the caret on '3', the point gives "1200" and puts the caret before the first
    // fraction digit.
    for (size_t i = integerAt; i < d.integer.size(); ++i) d.integer[i] = '0';
    d.inFraction = true;
    d.digits = 0;
  } else if (key == '-') {
    // Only the sign changes; digits and caret stay where they are.
    negative = !negative;
  } else {
    return false;
  }
  typed.negative = negative;
  typed.inFraction = d.inFraction;
  typed.digits = d.digits;
  // An empty side is written as "0", so the clean text always has digits on both sides of the
  // point.
  typed.clean = (negative ? "-" : "") + (d.integer.empty() ? std::string("0") : d.integer) + "." +
                (d.fraction.empty() ? std::string("0") : d.fraction);
  return true;
}

int KyDecimalCaret(const std::string& shown, const KyDecimalTyping& typed) {
  const size_t point = shown.find('.');
  const size_t integerEnd = point == std::string::npos ? shown.size() : point;
  // A typing in the fraction on a shown text without a point is placed by the integer rule below.
  if (typed.inFraction && point != std::string::npos) {
    int left = typed.digits;
    size_t at = point + 1;
    // Steps past typed.digits fraction digits, skipping any non-digits. For "1,200.50" and 1 digit
    // the caret lands right after the '5'.
    while (at < shown.size() && left > 0) {
      if (isDigit(shown[at])) --left;
      ++at;
    }
    return static_cast<int>(at);
  }
  // Integer digits right of the caret: the caret stands before the
  // typed.digits-th digit counted back from the end of the integer part.
  int right = typed.digits;
  size_t at = integerEnd;
  // Walks back from the point past typed.digits digits, skipping separators. For "1,294.00" and 1
  // digit it stops at index 4, before the '4'; with 0 digits it stays on the point.
  while (at > 0 && right > 0) {
    --at;
    if (isDigit(shown[at])) --right;
  }
  return static_cast<int>(at);
}
