// Bounded reading of the binary templates of resources (dialogs, menus,
// accelerator tables): little-endian numbers, UTF-16 strings and
// "string or ordinal" fields, never past the end the template was given.
// A read past the end marks the reader failed and answers zeros, so a parser
// checks ok() once after a record instead of after every field.
#pragma once

#include <internal/kernel/codepage.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32::user {

class TemplateReader {
 public:
  // `size` is SIZE_MAX for an in-memory template of unknown length.
  TemplateReader(const void* data, size_t size) : base_((const BYTE*)data), size_(data ? size : 0) {}

  bool ok() const { return ok_; }
  size_t offset() const { return pos_; }
  const BYTE* here() const { return base_ + pos_; }
  bool atEnd() const { return pos_ >= size_; }
  // Goes to byte `offset` of the template (an offset() read before).
  void seek(size_t offset) {
    if (offset > size_) ok_ = false;
    else pos_ = offset;
  }

  // The next `n` bytes, checked once; nullptr (and the reader failed) when
  // the template ends before them.
  const BYTE* take(size_t n) {
    if (!need(n)) return nullptr;
    const BYTE* p = base_ + pos_;
    pos_ += n;
    return p;
  }
  static WORD wordAt(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
  static DWORD dwordAt(const BYTE* p) { return (DWORD)wordAt(p) | (DWORD)wordAt(p + 2) << 16; }

  WORD word() {
    if (!need(2)) return 0;
    WORD v = (WORD)(base_[pos_] | base_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  DWORD dword() {
    WORD low = word();
    return (DWORD)low | (DWORD)word() << 16;
  }
  short signedWord() { return (short)word(); }
  BYTE byte() {
    if (!need(1)) return 0;
    return base_[pos_++];
  }
  void skip(size_t n) {
    if (need(n)) pos_ += n;
  }
  // Moves to the next multiple of `n` bytes from the template's start.
  void align(size_t n) {
    size_t pad = (n - pos_ % n) % n;
    if (pad && pos_ + pad <= size_) pos_ += pad;
    else if (pad) pos_ = size_;  // alignment padding may be missing at the very end
  }
  // A 0-terminated UTF-16 string, in the ANSI code page.
  std::string string() {
    const size_t length = stringLength();
    if (!ok_) return {};
    const BYTE* p = base_ + pos_;
    pos_ += 2 * (length + 1);
    // ASCII is the same in every ANSI code page: such a string (nearly every
    // one) is narrowed as it stands, the rest goes through the code page.
    std::string ascii(length, '\0');
    for (size_t i = 0; i < length; ++i) {
      const WORD c = wordAt(p + 2 * i);
      if (c >= 0x80) {
        std::u16string wide(length, u'\0');
        for (size_t j = 0; j < length; ++j) wide[j] = (char16_t)wordAt(p + 2 * j);
        return wideToAnsi(wide);
      }
      ascii[i] = (char)c;
    }
    return ascii;
  }
  // Steps over a 0-terminated UTF-16 string.
  void skipString() {
    const size_t length = stringLength();
    if (ok_) pos_ += 2 * (length + 1);
  }
  // A "string or ordinal" field: 0 (nothing), 0xFFFF + ordinal, or a string.
  void stringOrOrdinal(std::string& text, WORD& ordinal) {
    text.clear();
    ordinal = 0;
    if (!need(2)) return;
    WORD first = (WORD)(base_[pos_] | base_[pos_ + 1] << 8);
    if (first == 0xFFFF) {
      pos_ += 2;
      ordinal = word();
    } else {
      text = string();
    }
  }
  void skipStringOrOrdinal() {
    if (!need(2)) return;
    if (base_[pos_] == 0xFF && base_[pos_ + 1] == 0xFF) {
      pos_ += 2;
      word();
    } else {
      skipString();
    }
  }

 private:
  // Characters of the string here, before its terminator; the reader fails
  // when the template ends before the terminator.
  size_t stringLength() {
    if (ok_ && pos_ <= size_) {
      const size_t room = (size_ - pos_) / 2;  // whole characters left
      const BYTE* p = base_ + pos_;
      for (size_t n = 0; n < room; ++n)
        if ((p[2 * n] | p[2 * n + 1]) == 0) return n;
    }
    ok_ = false;
    return 0;
  }
  bool need(size_t n) {
    if (!ok_ || n > size_ || pos_ > size_ - n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const BYTE* base_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace win32::user
