// Copies of texts and small text helpers (see textcopy.h).
#include "textcopy.h"

#include <algorithm>
#include <cstring>

#include "suballocator.h"

// The tail is moved before the gap is filled, and the move includes the terminator; position may
// equal the length, which appends the run. Example: "ab" with c 'x', count 2 and position 1
// becomes "axxb".
LPSTR WINAPI _fstrcins(LPSTR text, char c, int count, int position) {
  if (text == nullptr || count <= 0 || position < 0) return text;
  const size_t length = std::strlen(text);
  if (static_cast<size_t>(position) > length) return text;
  std::memmove(text + position + count, text + position, length - position + 1);
  std::memset(text + position, c, static_cast<size_t>(count));
  return text;
}

// Texts of 32766 characters or more give nullptr, because the piece would reach kHCtlPieceLimit.
LPSTR HCtlStrDup(LPCSTR text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(HCtlAlloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

LPSTR HCtlReplaceDup(LPSTR* holder, LPCSTR text) {
  if (holder == nullptr) return nullptr;
  // The new copy is made before the held one is freed, so `text` may point into *holder. A failed
  // copy still frees the old text and leaves *holder null.
  LPSTR copy = HCtlStrDup(text);
  if (*holder != nullptr) HCtlFree(*holder);
  *holder = copy;
  return copy;
}

LPSTR HCtlFillDup(LPCSTR text, char c) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(HCtlAlloc(length + 1));
  // Only the characters are set; the terminator comes from the zero-filled piece.
  if (copy != nullptr) std::memset(copy, c, length);
  return copy;
}

int HCtlCopyText(LPSTR target, LPCSTR source, int size) {
  if (target == nullptr || source == nullptr || size == 0) return 0;
  size_t count = std::strlen(source);
  // A negative size leaves the count unbounded. Example: "hello" with size 4 gives "hel" and 3.
  if (size > 0) count = std::min(count, static_cast<size_t>(size - 1));
  std::memcpy(target, source, count);
  target[count] = '\0';
  return static_cast<int>(count);
}

int HCtlWideLength(const WCHAR* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

BOOL HCtlIsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)); }
