// Measuring text in a control's font on its window's device context.
#include "commonstate.h"

#include <algorithm>

namespace win32::comctl {

namespace {

// The window's device context with the font selected, for as long as it lives.
class FontDC {
 public:
  // Members start in declaration order (window_, dc_, old_), so the DC exists before the font goes
  // into it; the destructor puts the previous object back before releasing the DC.
  FontDC(HWND window, HGDIOBJ font) : window_(window), dc_(GetDC(window)), old_(SelectObject(dc_, font)) {}
  ~FontDC() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  // Copying is deleted so the DC is restored and released only once.
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

TEXTMETRICA fontMetrics(HWND window, HGDIOBJ font) {
  FontDC dc(window, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.get(), &tm);
  return tm;
}

int textWidth(HWND window, HGDIOBJ font, std::string_view text) {
  FontDC dc(window, font);
  SIZE size{};
  GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

SIZE wrappedTextSize(HWND window, HGDIOBJ font, std::string_view text, int width, int maxLines) {
  FontDC dc(window, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.get(), &tm);
  // DT_CALCRECT with DT_WORDBREAK wraps at this width and sets bottom to the text's height; the
  // width is at least 1.
  RECT area{0, 0, std::max(1, width), 0};
  DrawTextA(dc.get(), text.data(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const int lineHeight = std::max<int>(1, tm.tmHeight);
  // Height is rounded up to whole lines and clamped to 1..maxLines. For example, 50 pixels at 16
  // per line gives (50+15)/16 = 4, cut to 2 if maxLines is 2; the width is not cut.
  const int lines = std::clamp<int>((area.bottom - area.top + lineHeight - 1) / lineHeight, 1, std::max(1, maxLines));
  return SIZE{area.right - area.left, lines * lineHeight};
}

int widestWord(HWND window, HGDIOBJ font, std::string_view text) {
  FontDC dc(window, font);
  int widest = 0;
  size_t start = 0;
  // Words split at single spaces. Two spaces in a row give an empty word of width 0, and a
  // trailing space ends the loop once start passes the size.
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.data() + start, static_cast<int>(end - start), &size);
    widest = std::max<int>(widest, size.cx);
    start = end + 1;
  }
  return widest;
}

}  // namespace win32::comctl
