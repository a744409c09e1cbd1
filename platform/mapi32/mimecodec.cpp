/*
 * Converts between raw bytes and the MIME transfer encodings used for mail: base64 with or without
 * line breaks, quoted-printable, and RFC 2047 encoded words in header values. Decoded header text
 * is converted into code page 1252 through iconv. decodeHeaderText splits a value into encoded
 * words and plain runs, and it hands each word to decodeWord. decodeWord picks the base64 or
 * quoted-printable decoder, then passes the bytes to toCodePage1252 with the word's charset.
 * encodeHeaderText only writes base64 words labelled windows-1252, so decoding its output takes
 * the toCodePage1252 shortcut that returns the bytes unchanged. No state is kept between calls.
 */
#include "mimecodec.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace mapi32 {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";

// The zero byte is ruled out first because strchr would otherwise match the array's terminating
// null and return index 64 instead of -1.
int base64Value(unsigned char c) {
  const char* at = c ? std::strchr(kBase64, c) : nullptr;
  return at ? static_cast<int>(at - kBase64) : -1;
}

// Either case is accepted, because 'a' to 'f' are raised by toupper; "=3d" decodes like "=3D".
int hexValue(unsigned char c) {
  if (std::isdigit(c)) return c - '0';
  c = static_cast<unsigned char>(std::toupper(c));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Base64 without line breaks, for encoded words.
std::string base64Run(const std::string& data) {
  std::string out;
  // Each group of three bytes becomes four characters, and a short last group is padded with zero
  // bits and '='. For example, "Ma" gives triple 0x4D6100, which yields indices 19, 22 and 4, then
  // padding, so the output is "TWE=".
  for (size_t i = 0; i < data.size(); i += 3) {
    const unsigned a = static_cast<unsigned char>(data[i]);
    const unsigned b = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
    const unsigned c = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0;
    const unsigned triple = (a << 16) | (b << 8) | c;
    out += kBase64[(triple >> 18) & 63];
    out += kBase64[(triple >> 12) & 63];
    out += i + 1 < data.size() ? kBase64[(triple >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kBase64[triple & 63] : '=';
  }
  return out;
}

// One encoded word's text (between "=?" and "?="), decoded; false when it
// is not one.
bool decodeWord(const std::string& word, std::string& out) {
  // The text has the form charset?X?payload, and the two '?' must be exactly one character apart
  // so that the encoding is a single letter. For "utf-8?Q?caf=C3=A9", q1 is 5 and q2 is 7.
  const auto q1 = word.find('?');
  const auto q2 = q1 == std::string::npos ? q1 : word.find('?', q1 + 1);
  if (q2 == std::string::npos || q2 != q1 + 2) return false;
  std::string charset = word.substr(0, q1);
  // A language tag after '*' is dropped, so "utf-8*en" looks up "utf-8".
  if (const auto star = charset.find('*'); star != std::string::npos) charset.resize(star);  // RFC 2231 language
  const char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(word[q1 + 1])));
  std::string payload = word.substr(q2 + 1);
  std::string bytes;
  if (encoding == 'B') {
    bytes = decodeBase64(payload);
  } else if (encoding == 'Q') {
    // In Q encoding, '_' stands for a space. The replacement runs before the escapes are decoded,
    // so "=5F" still yields a literal underscore.
    for (char& c : payload) {
      if (c == '_') c = ' ';
    }
    bytes = decodeQuotedPrintable(payload);
  } else {
    return false;
  }
  // The result is appended to out rather than replacing it, which lets the caller collect several
  // adjacent words into one string.
  out += toCodePage1252(bytes, charset);
  return true;
}

}  // namespace

std::string encodeBase64(const std::string& data) {
  std::string run = base64Run(data), out;
  // The unbroken run is cut into lines of 76 characters, each ending in "\n". Empty data gives an
  // empty string, and 100 bytes give 136 characters, split into lines of 76 and 60.
  for (size_t i = 0; i < run.size(); i += 76) out += run.substr(i, 76) + "\n";
  return out;
}

std::string decodeBase64(const std::string& text) {
  std::string out;
  // Bits collect in buffer, and a byte is emitted each time at least 8 are pending, so every four
  // characters yield three bytes. The high bits that shift out are never read, because only the
  // low 8 bits above the pending count are used. Leftover bits under 8 at the end are discarded.
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char c : text) {
    if (c == '=') break;
    const int value = base64Value(c);
    if (value < 0) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string encodeQuotedPrintable(const std::string& text) {
  std::string out, line;
  // A hard flush ends a real line with "\n", and a soft flush ends it with "=\n", which the
  // decoder removes. Before a hard break, a trailing blank is escaped, so a space becomes "=20".
  auto flush = [&](bool hard) {
    // A blank at the end of a line would be lost in transport.
    if (hard && !line.empty() && (line.back() == ' ' || line.back() == '\t')) {
      const unsigned char last = static_cast<unsigned char>(line.back());
      line.pop_back();
      line += '=';
      line += kHex[last >> 4];
      line += kHex[last & 15];
    }
    out += line + (hard ? "\n" : "=\n");
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The CR of a CR LF pair is skipped so that both CR LF and LF become "\n"; a lone CR is
    // escaped as "=0D".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      flush(true);
      continue;
    }
    std::string piece;
    // Printable ASCII except '=', plus space and tab, passes as it is. Every other byte, '='
    // included, becomes an upper-case escape, so 0xE9 becomes "=E9".
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
      piece = static_cast<char>(c);
    } else {
      piece = {'=', kHex[c >> 4], kHex[c & 15]};
    }
    // A whole piece moves to the next line, so an escape is never split. The limit of 75 leaves
    // room for the '=' of the soft break.
    if (line.size() + piece.size() > 75) flush(false);
    line += piece;
  }
  // Text without a final line break ends in a soft break, so that none is
  // added when read back.
  if (!line.empty()) flush(false);
  return out;
}

std::string decodeQuotedPrintable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    // A soft break: '=' then optional blanks and the line end.
    size_t j = i + 1;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    // A soft break is consumed along with its blanks, and a CR LF pair is taken as one line end.
    if (j < text.size() && (text[j] == '\r' || text[j] == '\n')) {
      if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
      i = j;
      continue;
    }
    // An '=' followed only by blanks up to the end of the text ends the output there, so those
    // blanks are dropped.
    if (j >= text.size()) break;
    const int high = i + 1 < text.size() ? hexValue(static_cast<unsigned char>(text[i + 1])) : -1;
    const int low = i + 2 < text.size() ? hexValue(static_cast<unsigned char>(text[i + 2])) : -1;
    // Only the '=' is written here; the characters after it are copied as ordinary text on later
    // passes, so "=G1" stays "=G1".
    if (high < 0 || low < 0) {
      out += '=';  // not an escape: kept as written
      continue;
    }
    // "=E9" gives 14 * 16 + 9, which is 233.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string encodeHeaderText(const std::string& text) {
  bool plain = true;
  // Text is left as it is only when every byte is in 32..126 and it contains no "=?", which a
  // reader could take for the start of an encoded word. Empty text is returned unchanged.
  for (unsigned char c : text) plain = plain && c >= 32 && c < 127;
  if (plain && text.find("=?") == std::string::npos) return text;
  // 45 bytes give 60 characters of base64: each word fits a folded line.
  std::string out;
  // The text is in a single-byte code page, so cutting every 45 bytes never splits a character. A
  // 100-byte value becomes three words of 45, 45 and 10 bytes, joined by a folding "\n ".
  for (size_t i = 0; i < text.size(); i += 45) {
    if (i) out += "\n ";
    out += "=?windows-1252?B?" + base64Run(text.substr(i, 45)) + "?=";
  }
  return out;
}

// Blanks are held in pendingBlanks until the next token. Plain text always gets them, while an
// encoded word gets them only when the token before it was not a word, so the blanks between two
// adjacent words are dropped. CR and LF each become one space, so a fold of "\r\n " between plain
// words becomes three spaces.
std::string decodeHeaderText(const std::string& value) {
  std::string out, pendingBlanks;
  bool lastWasWord = false;
  size_t i = 0;
  while (i < value.size()) {
    if (value.compare(i, 2, "=?") == 0) {
      const auto q1 = value.find('?', i + 2);
      const auto q2 = q1 == std::string::npos ? q1 : value.find('?', q1 + 1);
      // The search for "?=" starts after the second '?', so the "?B?" separator is not taken for
      // the end. When there is no valid word here, the '=' falls through and is copied as an
      // ordinary character.
      const auto end = q2 == std::string::npos ? q2 : value.find("?=", q2 + 1);
      std::string decoded;
      if (end != std::string::npos && decodeWord(value.substr(i + 2, end - i - 2), decoded)) {
        if (!lastWasWord) out += pendingBlanks;
        pendingBlanks.clear();
        out += decoded;
        lastWasWord = true;
        i = end + 2;
        continue;
      }
    }
    const char c = value[i++];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      pendingBlanks += c == '\t' ? '\t' : ' ';
      continue;
    }
    out += pendingBlanks;
    pendingBlanks.clear();
    out += c;
    lastWasWord = false;
  }
  // Trailing blanks are kept.
  return out + pendingBlanks;
}

std::string toCodePage1252(const std::string& text, const std::string& charset) {
  const std::string name = asciiLower(charset);
  // Names compare in lower case. Code page 1252, ASCII, an empty name, and any charset iconv
  // cannot open all return the bytes unchanged.
  if (name.empty() || name == "windows-1252" || name == "cp1252" || name == "us-ascii" || name == "ascii") return text;
  iconv_t converter = iconv_open("WINDOWS-1252", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[1024];
  // Output is taken in chunks of 1024 bytes. E2BIG only means the chunk is full, so the loop
  // appends what was converted and goes on.
  while (inLeft > 0) {
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &to, &toLeft);
    out.append(buffer, static_cast<size_t>(to - buffer));
    // For an unconvertible character, one '?' is written. Then the lead byte is skipped, and for
    // UTF-8 also its continuation bytes of the form 10xxxxxx, so a three-byte sequence becomes a
    // single '?'. EINVAL means the input ends inside a character, and that tail is dropped.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      if (errno == EINVAL) break;  // cut in the middle of a character
      out += '?';
      // Skip the whole character the code page lacks (a UTF-8 sequence).
      size_t skip = 1;
      if (name == "utf-8" || name == "utf8") {
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
      }
      in += skip;
      inLeft -= skip;
    }
  }
  iconv_close(converter);
  return out;
}

// The text is taken by value and the lowered copy is returned. The unsigned char cast keeps
// tolower defined for bytes above 127.
std::string asciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace mapi32
