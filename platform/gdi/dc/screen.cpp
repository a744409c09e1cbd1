// The screen behind display DCs: the virtual screen of a headless run, or
// the screen the window system shows windows on, as it tells.
#include "dc.h"

#include <internal/gdi/gdi_surface.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace win32::gdi {
namespace {

std::atomic<ScreenSource>& source() {
  static std::atomic<ScreenSource> s{nullptr};
  return s;
}

}  // namespace

void setScreenSource(ScreenSource s) { source().store(s); }

ScreenInfo screenInfo() {
  ScreenInfo info;
  ScreenSource s = source().load();
  if (s && !s(&info)) info = ScreenInfo{};
  if (info.width <= 0 || info.height <= 0) info = ScreenInfo{};
  if (info.dpi <= 0) info.dpi = kScreenDpi;
  // Without a physical size the screen is as large as its pixels at its dpi.
  if (info.widthMm <= 0 || info.heightMm <= 0) {
    info.widthMm = mulDiv(info.width, 254, info.dpi * 10);
    info.heightMm = mulDiv(info.height, 254, info.dpi * 10);
  }
  return info;
}

namespace {

// The screen's pixels as the display DCs drew them (GDI lock held). Never
// destroyed: a DC may draw from a static destructor.
struct ScreenCopy {
  std::vector<uint32_t> pixels;
  SIZE size{0, 0};

  // The copy at `to`, what lay inside both sizes kept, the rest white.
  void resize(SIZE to) {
    std::vector<uint32_t> now(size_t(to.cx) * size_t(to.cy), 0xFFFFFF);
    // A copy not made yet (only its size seen) has nothing to keep.
    const int rows = pixels.empty() ? 0 : std::min(size.cy, to.cy), columns = std::min(size.cx, to.cx);
    for (int y = 0; y < rows; ++y)
      std::copy_n(pixels.begin() + ptrdiff_t(y) * size.cx, columns, now.begin() + ptrdiff_t(y) * to.cx);
    pixels.swap(now);
    size = to;
  }
};

ScreenCopy& screenCopy() {
  static auto* copy = new ScreenCopy;
  return *copy;
}

}  // namespace

void screenSizeSeen(SIZE size) {
  GdiLock lock(gdiMutex());
  if (size.cx <= 0 || size.cy <= 0) size = SIZE{kScreenWidth, kScreenHeight};
  ScreenCopy& copy = screenCopy();
  if (copy.size.cx == size.cx && copy.size.cy == size.cy) return;
  // Nothing drawn yet: the copy is made, white, when first drawn on. Most
  // display DCs only measure, and a screen of pixels filled at every start
  // costs more than the rest of a window's first paint.
  if (copy.pixels.empty()) copy.size = size;
  else copy.resize(size);
}

PixelBuffer screenPixels() {
  GdiLock lock(gdiMutex());
  ScreenCopy& copy = screenCopy();
  if (copy.pixels.empty()) {
    // The size last seen, or the virtual screen's when no display DC was made.
    copy.resize(copy.size.cx > 0 ? copy.size : SIZE{kScreenWidth, kScreenHeight});
  }
  PixelBuffer b;
  b.top = reinterpret_cast<uint8_t*>(copy.pixels.data());
  b.stride = ptrdiff_t(copy.size.cx) * 4;
  b.width = copy.size.cx;
  b.height = copy.size.cy;
  b.bpp = 32;
  return b;
}

}  // namespace win32::gdi
