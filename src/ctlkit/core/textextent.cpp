// Measures of texts (see textextent.h).
#include "textextent.h"

#include <algorithm>

DWORD HCtlAvgCharSize(HFONT font) {
  // The low word is the width of these 52 letters divided by 52; 416 pixels gives 8.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPointA(dc, kLetters, 52, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return MAKELONG(static_cast<WORD>(size.cx / 52), static_cast<WORD>(size.cy));
}

DWORD HCtlTextExtent(HDC dc, LPCSTR text) {
  if (text == nullptr) text = "";
  SIZE amps{};
  // One '&' width, measured from three, is taken off the line width for each counted prefix.
  GetTextExtentPointA(dc, "&&&", 3, &amps);
  const int ampWidth = amps.cx / 3;
  int height = 0;
  int widest = 0;
  const char* line = text;
  for (;;) {
    const char* end = line;
    int prefixes = 0;
    bool counted = false;  // "&&" counts once: an '&' right after a counted one does not count
    for (; *end != '\0' && *end != '\n'; ++end) {
      if (*end == '&' && !counted) {
        ++prefixes;
        counted = true;
      } else {
        counted = false;
      }
    }
    SIZE size{};
    GetTextExtentPointA(dc, line, static_cast<int>(end - line), &size);
    // A line that measures no height still adds the font's height.
    if (size.cy == 0) {
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      size.cy = metrics.tmHeight;
    }
    widest = std::max(widest, static_cast<int>(size.cx) - prefixes * ampWidth);
    height += size.cy;
    // A text ending in '\n' counts one more, empty line.
    if (*end == '\0') break;
    line = end + 1;
  }
  return MAKELONG(static_cast<WORD>(std::max(widest, 0)), static_cast<WORD>(height));
}
