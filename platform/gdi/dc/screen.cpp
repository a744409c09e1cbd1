// The screen behind display DCs: the virtual screen of a headless run, or
// the screen the window system shows windows on, as it tells.
#include "dc.h"

#include <internal/gdi/gdi_surface.h>

#include <atomic>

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

PixelBuffer screenPixels(SIZE size) {
  // The screen's pixels as the display DCs drew them, made on first use and
  // made anew (white, as the desktop starts) when the screen's size changed.
  static std::vector<uint32_t>* pixels = new std::vector<uint32_t>;
  static SIZE made{0, 0};
  if (size.cx <= 0 || size.cy <= 0) size = SIZE{kScreenWidth, kScreenHeight};
  if (made.cx != size.cx || made.cy != size.cy) {
    pixels->assign(size_t(size.cx) * size_t(size.cy), 0xFFFFFF);
    made = size;
  }
  PixelBuffer b;
  b.top = reinterpret_cast<uint8_t*>(pixels->data());
  b.stride = size.cx * 4;
  b.width = size.cx;
  b.height = size.cy;
  b.bpp = 32;
  return b;
}

}  // namespace win32::gdi
