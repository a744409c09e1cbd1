// Text of arbitrary bytes in the double-byte code pages (932, 936, 949,
// 950), as files, the clipboard and other programs hand it over: converted
// to UTF-16 and back (counted and zero-terminated, into buffers of the
// size asked for and one short), and, in the process's ANSI code page
// (932 here), stepped through character by character, typed and mapped
// to upper and lower case.
//
// A conversion answers the same count when it only measures as when it
// writes, refuses a buffer one short with ERROR_INSUFFICIENT_BUFFER, and
// text converted back without a default character converts to the same
// UTF-16 again; stepping moves forward by one or two bytes and never past
// the end, backward to where forward came from; case mapping keeps the
// length and leaves double-byte characters as they were.
#include <internal/kernel/codepage.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../common/require.h"

namespace {

constexpr UINT kPages[] = {932, 936, 949, 950};

void convert(UINT page, const std::string& bytes, DWORD flags) {
  const int length = static_cast<int>(bytes.size());
  SetLastError(0);
  const int wanted = MultiByteToWideChar(page, flags, bytes.data(), length, nullptr, 0);
  if (wanted == 0) {
    require(length == 0 || GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
    return;
  }
  std::vector<WCHAR> wide(static_cast<size_t>(wanted) + 1, 0xBEEF);
  require(MultiByteToWideChar(page, flags, bytes.data(), length, wide.data(), wanted) == wanted);
  require(wide[wanted] == 0xBEEF);
  if (wanted > 1) {  // a size of 0 only measures
    SetLastError(0);
    require(MultiByteToWideChar(page, flags, bytes.data(), length, wide.data(), wanted - 1) == 0);
    require(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    require(MultiByteToWideChar(page, flags, bytes.data(), length, wide.data(), wanted) == wanted);
  }
  wide.resize(static_cast<size_t>(wanted));

  BOOL usedDefault = FALSE;
  const int back =
      WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wanted, nullptr, 0, nullptr, &usedDefault);
  require(back > 0);
  std::string narrow(static_cast<size_t>(back) + 1, '\x5A');
  require(WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wanted, narrow.data(), back, nullptr,
                              &usedDefault) == back);
  require(narrow[back] == '\x5A');
  narrow.resize(static_cast<size_t>(back));
  if (back > 1) {
    SetLastError(0);
    require(WideCharToMultiByte(page, 0, wide.data(), wanted, narrow.data(), back - 1, nullptr, nullptr) == 0);
    require(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    require(WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wanted, narrow.data(), back, nullptr,
                                nullptr) == back);
  }
  if (usedDefault) return;
  const int again = MultiByteToWideChar(page, 0, narrow.data(), back, nullptr, 0);
  std::vector<WCHAR> wideAgain(static_cast<size_t>(again));
  require(again == wanted &&
          MultiByteToWideChar(page, 0, narrow.data(), back, wideAgain.data(), again) == again && wideAgain == wide);
}

// The text in the ANSI code page, zero-terminated.
void step(const std::string& text) {
  const char* start = text.c_str();
  const char* end = start + text.size();
  std::vector<const char*> stops{start};
  for (const char* p = start; p < end;) {
    const char* next = CharNextA(p);
    require(next > p && next <= end && next - p <= 2);
    require(static_cast<size_t>(next - p) == win32::ansiCharLength(p));
    require(win32::ansiCharLength(p, static_cast<size_t>(end - p)) <= static_cast<size_t>(end - p));
    p = next;
    stops.push_back(p);
  }
  require(CharNextA(end) == end);
  for (size_t i = 1; i < stops.size(); ++i) require(CharPrevA(start, stops[i]) == stops[i - 1]);
  require(CharPrevA(start, start) == start);

  std::string upper = text, lower = text;
  CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const size_t at = static_cast<size_t>(stops[i] - start), length = static_cast<size_t>(stops[i + 1] - stops[i]);
    if (length == 2) require(upper.compare(at, 2, text, at, 2) == 0 && lower.compare(at, 2, text, at, 2) == 0);
  }
  std::vector<WORD> types(text.size() + 1);
  if (!text.empty())
    require(GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, text.data(), static_cast<int>(text.size()), types.data()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_ACP", "932", 1);  // read once, at the first question
  require(GetACP() == 932);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const UINT page = kPages[data[0] % 4];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  convert(page, bytes, 0);
  convert(page, bytes, MB_ERR_INVALID_CHARS);
  step(std::string(bytes.c_str()));  // as a zero-terminated text holds it
  return 0;
}
