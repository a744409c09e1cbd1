// Measuring text in a control's font on its window's device context.
#include "commonstate.h"

namespace win32::comctl {

namespace {

// The window's device context with the font selected, for as long as it lives.
class FontDC {
 public:
  FontDC(HWND window, HGDIOBJ font) : window_(window), dc_(GetDC(window)), old_(SelectObject(dc_, font)) {}
  ~FontDC() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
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

}  // namespace win32::comctl
