/*
 * Converts between UTF-16 text and UTF-8 byte strings. toEngineText hands each UTF-16 unit to
 * win32::appendUtf8. fromEngineText decodes UTF-8 itself, putting U+FFFD for a byte that opens no
 * complete sequence and then carrying on from the next byte.
 */
#include "scripttext.h"

#include <internal/kernel/utf8.h>

namespace jscript {

std::string toEngineText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) win32::appendUtf8(out, unit);
  return out;
}

std::u16string fromEngineText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes: 0xC3 gives one, 0xE2 two and 0xF0
    // three, while a stray continuation byte or 0xF8 and above gives -1.
    const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += extra + 1;
    // Four-byte code points are split into a surrogate pair, so U+1F600 becomes 0xD83D then
    // 0xDE00.
    if (code > 0xFFFF) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

}  // namespace jscript
