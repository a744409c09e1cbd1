// Text forms of colour, boolean and font property values.
#include "KyPropertyText.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// True when only white space is left from p, so a number followed by trailing blanks is accepted
// while any other trailing character refuses it.
bool onlySpaceFrom(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return *p == '\0';
}

// A word of at most `limit` non-blank characters after blanks; false when
// there is none or it is longer.
bool readWord(const char*& p, int limit, CString& out) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  const int n = static_cast<int>(p - start);
  // By this point p has already moved past the word, even when the word is refused; callers then
  // give up the whole text.
  if (n == 0 || n > limit) return false;
  out = CString(start, n);
  return true;
}

}  // namespace

bool ax::ColorTextFromControl(const char* text, CString& out) {
  if (!text) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // The lower bound admits the signed reading of a colour with its top bit set: "-2147483643"
  // passes and, cast to 32 bits, becomes 0x80000005.
  if (end == text || errno || !onlySpaceFrom(end) || value < INT32_MIN || value > UINT32_MAX) return false;
  out = ColorText(static_cast<DWORD>(static_cast<uint32_t>(value)));
  return true;
}

CString ax::ColorText(DWORD color) {
  static const char digits[] = "0123456789ABCDEF";
  char text[10] = {'0', 'x'};
  // Each step takes one nibble from the top down: for 0x80000005, i = 0 shifts by 28 and gives
  // '8', and i = 7 shifts by 0 and gives '5'. The buffer has no terminator, so the CString is
  // built from exactly ten characters.
  for (int i = 0; i < 8; ++i) text[2 + i] = digits[(color >> (28 - 4 * i)) & 0xF];
  return CString(text, 10);
}

bool ax::ColorTextToControl(const char* text, CString& out) {
  DWORD color = 0;
  if (!ColorValue(text, &color)) return false;
  char digits[16];
  // The unsigned value is written in decimal, so "0x80000005" reaches the control as "2147483653";
  // sixteen bytes hold the ten digits a 32-bit value can need.
  const auto end = std::to_chars(digits, digits + sizeof digits, color).ptr;
  out = CString(digits, static_cast<int>(end - digits));
  return true;
}

bool ax::ColorValue(const char* text, DWORD* color) {
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // strtoull would accept a sign and negate the value, turning "-1" into 0xFFFFFFFF, so a sign is
  // refused before parsing.
  if (*text == '-' || *text == '+') return false;  // a colour has no sign
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0x1F" gives 31, "017" gives 15, and "17" gives 17.
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (end == text || errno || !onlySpaceFrom(end) || value > UINT32_MAX) return false;
  *color = static_cast<DWORD>(value);
  return true;
}

// atoi("-1") is -1, which is non-zero, so a control's -1 reads as "1"; a text that does not start
// with a number gives "0".
CString ax::BooleanTextFromControl(const char* text) { return std::atoi(text ? text : "") != 0 ? "1" : "0"; }

CString ax::BooleanTextToControl(const char* text) { return std::atoi(text ? text : "") != 0 ? "-1" : "0"; }

CString ax::ComposeFontText(const FontText& font) {
  CString style;
  // The attributes are joined without separators in this fixed order, so a bold, underlined font
  // gives "BoldUnderline".
  if (font.bold) style += "Bold";
  if (font.italic) style += "Italic";
  if (font.strikethrough) style += "Strikethrough";
  if (font.underline) style += "Underline";
  if (style.IsEmpty()) style = "Regular";
  CString text;
  text.Format("%s %d '%s'", static_cast<const char*>(style), std::atoi(font.size), static_cast<const char*>(font.face));
  return text;
}

bool ax::ParseFontText(const char* text, FontText& out) {
  if (!text) return false;
  const char* p = text;
  CString style, size;
  // Each readWord call leaves p after its word, so the size is read after the style and the face
  // after the size.
  if (!readWord(p, 64, style) || !readWord(p, 16, size)) return false;
  // One character (the opening quote) is skipped, then the face runs to the
  // next quote or the end.
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (!*p) return false;
  ++p;
  const char* close = std::strchr(p, '\'');
  const int n = close ? static_cast<int>(close - p) : static_cast<int>(std::strlen(p));
  if (n == 0 || n > kMaxFaceName) return false;
  FontText font;
  font.face = CString(p, n);
  font.size = size;
  // Lower-casing makes the search case-insensitive, so "BOLDitalic" sets both bold and italic.
  style.MakeLower();
  font.bold = style.Find("bold") >= 0;
  font.italic = style.Find("italic") >= 0;
  font.underline = style.Find("underline") >= 0;
  font.strikethrough = style.Find("strikethrough") >= 0;
  out = font;
  return true;
}
