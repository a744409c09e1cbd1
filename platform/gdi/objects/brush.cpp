// Brushes: solid, hatched, pattern and DIB pattern brushes.
#include <cstring>

#include "bitmap.h"
#include "objects.h"

namespace win32::gdi {

// For BS_PATTERN, lbHatch carries the caller's bitmap handle, even if that bitmap has since been
// deleted; drawing uses the private copy. Other styles report the stored hatch, which for DIB
// pattern brushes is the caller's packed DIB pointer.
int BrushObject::describe(int size, void* buffer) const {
  if (!buffer) return sizeof(LOGBRUSH);
  if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
  auto* b = static_cast<LOGBRUSH*>(buffer);
  b->lbStyle = style;
  b->lbColor = color;
  b->lbHatch = style == BS_PATTERN ? reinterpret_cast<ULONG_PTR>(patternHandle) : hatch;
  return sizeof(LOGBRUSH);
}

}  // namespace win32::gdi

using namespace win32::gdi;

namespace {

// No argument is checked here. When the handle table is full, registerObject's nullptr is passed
// on as the result.
HBRUSH newBrush(UINT style, COLORREF color, ULONG_PTR hatch) {
  auto brush = std::make_shared<BrushObject>();
  brush->style = style;
  brush->color = color;
  brush->hatch = hatch;
  return static_cast<HBRUSH>(registerObject(brush));
}

// A private copy of `source`'s pixels: the brush keeps its pattern even when
// the application deletes or changes the bitmap afterwards.
std::shared_ptr<BitmapObject> copyPattern(const BitmapObject& source) {
  const auto& s = source.pixels;
  // Monochrome DDB sources keep their raw 0 and 1 indices. Every other source, including a 1-bit
  // DIB section, whose monochrome() is false, is converted pixel by pixel through rgb into a
  // 32-bit DDB.
  auto copy = BitmapObject::makeDDB(s.width, s.height, source.monochrome() ? 1 : 32);
  if (!copy) return nullptr;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (source.monochrome()) {
        copy->pixels.setRaw(x, y, s.raw(x, y));
      } else {
        copy->pixels.setRgb(x, y, s.rgb(x, y));
      }
    }
  }
  return copy;
}

}  // namespace

extern "C" HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return newBrush(BS_SOLID, color, 0); }

extern "C" HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return newBrush(BS_HATCHED, color, static_cast<ULONG_PTR>(hatch));
}

extern "C" HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  GdiLock lock(gdiMutex());
  auto source = findBitmap(bitmap);
  if (!source) return nullptr;
  auto brush = std::make_shared<BrushObject>();
  brush->style = BS_PATTERN;
  // The copy is made while the lock is held, so the source cannot change during copying. Failure
  // is checked only afterwards, and then the unregistered brush is simply dropped.
  brush->pattern = copyPattern(*source);
  brush->patternHandle = bitmap;
  if (!brush->pattern) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBRUSH>(registerObject(brush));
}

extern "C" HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GdiLock lock(gdiMutex());
  const auto* info = static_cast<const BITMAPINFO*>(packedDib);
  // The bits follow the header and colour table; CreateDIBitmap checks both.
  DWORD colors = info->bmiHeader.biClrUsed;
  // The colour table is skipped to reach the bits. For an 8-bit DIB with biClrUsed 0, biSize 40
  // and DIB_RGB_COLORS, the bits start at 40 + 256*4 = 1064. BI_BITFIELDS counts three masks
  // instead. DIB_PAL_COLORS entries are 2-byte indices.
  if (!colors && info->bmiHeader.biBitCount <= 8) colors = 1u << info->bmiHeader.biBitCount;
  if (info->bmiHeader.biCompression == BI_BITFIELDS) colors = 3;
  const auto* bits = static_cast<const uint8_t*>(packedDib) + info->bmiHeader.biSize +
                     colors * (usage == DIB_PAL_COLORS ? 2 : 4);
  // The DIB is decoded through a temporary bitmap, copied, and then deleted. The brush therefore
  // holds only its private copy, plus the caller's pointer for GetObjectA.
  HBITMAP bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, usage);
  if (!bitmap) return nullptr;
  auto source = findBitmap(bitmap);
  auto brush = std::make_shared<BrushObject>();
  brush->style = BS_DIBPATTERNPT;
  brush->hatch = reinterpret_cast<ULONG_PTR>(packedDib);
  brush->pattern = source ? copyPattern(*source) : nullptr;
  DeleteObject(bitmap);
  if (!brush->pattern) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBRUSH>(registerObject(brush));
}

extern "C" HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* b) {
  if (!b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (b->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(b->lbColor);
    case BS_NULL: return newBrush(BS_NULL, 0, 0);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(b->lbHatch), b->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(b->lbHatch));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8:
      // The low 16 bits of lbColor carry the usage. The 8X8 variants are built like the full-size
      // ones.
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(b->lbHatch), b->lbColor & 0xFFFF);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// The object is only checked for existence, and any GDI handle passes.
extern "C" BOOL WINAPI UnrealizeObject(HGDIOBJ object) {
  if (!findObject(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
