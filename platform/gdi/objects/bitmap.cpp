// Device-dependent bitmaps and the bitmap object shared with DIB sections.
#include "bitmap.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "dc.h"

namespace win32::gdi {
namespace {

constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;  // refuse absurd sizes instead of failing later

// The width in bits is rounded up to a multiple of 16, then turned into bytes. Width 10 at 1 bpp
// gives (10+15)/16*2 = 2 bytes. Width 3 at 24 bpp gives (72+15)/16*2 = 10 bytes, one more than the
// 9 the pixels use.
int ddbStride(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }  // WORD-aligned rows

}  // namespace

// The surface is destroyed before the memory it may wrap is unmapped. The DDB storage_ vector is
// freed only after this body runs, so in both cases the surface never outlives its pixels.
BitmapObject::~BitmapObject() {
  if (surface_) cairo_surface_destroy(surface_);
  if (dibMemory_) ::munmap(dibMemory_, dibSize_);
}

// DIB sections report rows at dibStride's alignment, and DDBs report WORD-aligned rows.
// GetBitmapBits and SetBitmapBits step through the caller's buffer by this value.
int BitmapObject::widthBytes() const {
  return dibSection ? static_cast<int>(dibStride(pixels.width, pixels.bpp)) : ddbStride(pixels.width, pixels.bpp);
}

// A DIB section answers with a DIBSECTION when asked for the size, or when the buffer is big
// enough for one. With a buffer big enough only for a BITMAP, it falls through and writes the
// BITMAP part alone. bmBits is set only for DIB sections.
int BitmapObject::describe(int size, void* buffer) const {
  BITMAP bm{0, pixels.width, pixels.height, widthBytes(), 1, static_cast<WORD>(pixels.bpp),
            dibSection ? dibMemory_ : nullptr};
  if (dibSection && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
    if (!buffer) return sizeof(DIBSECTION);
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = dibHeader;
    // The image size is the row length times the height. For example, 400-byte rows and 300 rows
    // give 120000.
    ds.dsBmih.biSizeImage = static_cast<DWORD>(dibSize_ ? widthBytes() * int64_t(pixels.height) : 0);
    if (pixels.bpp == 16 || pixels.bpp == 32) std::copy_n(pixels.masks, 3, ds.dsBitfields);
    std::memcpy(buffer, &ds, sizeof ds);
    return sizeof(DIBSECTION);
  }
  if (!buffer) return sizeof(BITMAP);
  // A buffer too small for a BITMAP gets nothing written and 0 is returned.
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  std::memcpy(buffer, &bm, sizeof bm);
  return sizeof(BITMAP);
}

// The surface is created on the first call and cached afterwards. It is made only for 32-bit
// pixels with positive, top-down rows, so a bottom-up DIB section gets nullptr. If creation fails
// the cache stays empty, and the next call tries again.
cairo_surface_t* BitmapObject::cairoSurface() {
  if (surface_) return surface_;
  if (!pixels.isPlain32() || pixels.stride <= 0) return nullptr;
  surface_ = cairo_image_surface_create_for_data(pixels.top, CAIRO_FORMAT_RGB24, pixels.width, pixels.height,
                                                 static_cast<int>(pixels.stride));
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  return surface_;
}

// The stride is computed in 64 bits so that large widths cannot overflow before the size check.
// Width 100 at 32 bpp gives (3200+15)/16*2 = 400 bytes a row. pixels.top points into storage_,
// which is never resized after this.
std::shared_ptr<BitmapObject> BitmapObject::makeDDB(int width, int height, int bpp) {
  if (width <= 0 || height <= 0) return nullptr;
  int64_t stride = ((int64_t(width) * bpp + 15) / 16) * 2;
  if (stride * height > kMaxBitmapBytes) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->storage_.assign(static_cast<size_t>(stride * height), 0);
  b->pixels.top = b->storage_.data();
  b->pixels.stride = stride;
  b->pixels.width = width;
  b->pixels.height = height;
  b->pixels.bpp = bpp;
  // Monochrome DDBs get a two-entry table, 0 for black and 1 for white. 16-bit DDBs get the 5-6-5
  // masks. Other depths get neither.
  if (bpp == 1) b->pixels.colors = {0x000000, 0xFFFFFF};
  if (bpp == 16) {
    b->pixels.masks[0] = 0xF800;
    b->pixels.masks[1] = 0x07E0;
    b->pixels.masks[2] = 0x001F;
  }
  return b;
}

// A negative biHeight means the rows run top-down. A positive one means bottom-up, so top points
// at the last row in memory and the stride is negative. For example, with height 3 and stride 12,
// top is memory+24 and row 1 sits at memory+12. Anonymous mmap memory is zero-filled.
std::shared_ptr<BitmapObject> BitmapObject::makeDIBSection(const BITMAPINFOHEADER& h, const uint32_t* masks,
                                                           const std::vector<uint32_t>& colors) {
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  int64_t stride = dibStride(width, h.biBitCount);
  // Zero or negative sizes, and a non-positive stride, are refused before any memory is mapped.
  if (width <= 0 || height <= 0 || stride <= 0 || stride * height > kMaxBitmapBytes) return nullptr;
  size_t size = static_cast<size_t>(stride * height);
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->dibSection = true;
  b->dibHeader = h;
  b->dibMemory_ = static_cast<uint8_t*>(memory);
  b->dibSize_ = size;
  auto& p = b->pixels;
  p.width = width;
  p.height = height;
  p.bpp = h.biBitCount;
  if (h.biHeight < 0) {
    p.top = b->dibMemory_;
    p.stride = stride;
  } else {
    p.top = b->dibMemory_ + (height - 1) * stride;
    p.stride = -stride;
  }
  p.colors = colors;
  // Without masks, the PixelBuffer's default masks stay in place.
  if (masks) std::copy_n(masks, 3, p.masks);
  return b;
}

// Both an unknown handle and a handle of another kind end here, because the dynamic cast yields
// nullptr.
std::shared_ptr<BitmapObject> findBitmap(HBITMAP handle) {
  auto b = findAs<BitmapObject>(handle);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

// The stock bitmap is built on the first call, registered as stock, and held through a heap
// pointer that is never freed. This lets it outlive static destructors, as the handle table does.
std::shared_ptr<BitmapObject> defaultBitmap() {
  GdiLock lock(gdiMutex());
  static std::shared_ptr<BitmapObject>* stock = [] {
    auto b = BitmapObject::makeDDB(1, 1, 1);
    b->pixels.setRaw(0, 0, 0);
    registerObject(b, true);
    return new std::shared_ptr<BitmapObject>(b);
  }();
  return *stock;
}

}  // namespace win32::gdi

using namespace win32::gdi;

// Monochrome (1 bit) bitmaps stay 1 bit; 16 and 24 bits keep their format;
// other depths become 32-bit bitmaps of the display's format, with `bits`
// converted from the requested depth only for 32 bits (4 and 8 bits would
// need a colour table that CreateBitmap does not have).
extern "C" HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1 || bitsPerPixel > 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero width or height returns the shared stock 1x1 bitmap instead of a new one. DeleteObject
  // then answers TRUE for it without removing it.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(defaultBitmap()->handle());
  int bpp = bitsPerPixel == 1 ? 1 : (bitsPerPixel == 16 || bitsPerPixel == 24) ? static_cast<int>(bitsPerPixel) : 32;
  auto b = BitmapObject::makeDDB(width, height, bpp);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The bits are copied only when the stored depth equals the requested one (1, 16, 24 or 32). The
  // source must use WORD-aligned rows, since stride times height bytes are read. Other depths stay
  // black.
  if (bits && static_cast<int>(bitsPerPixel) == bpp) {
    std::memcpy(b->pixels.top, bits, static_cast<size_t>(b->pixels.stride) * height);
  }
  return static_cast<HBITMAP>(registerObject(b));
}

extern "C" HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Rows are taken as WORD-aligned whatever bmWidthBytes says, because only width, height, planes,
  // depth and bits are passed on.
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

extern "C" HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return nullptr;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return static_cast<HBITMAP>(defaultBitmap()->handle());
  // A memory DC makes bitmaps like the one it holds: monochrome stays monochrome.
  int bpp = 32;
  // Window DCs, and memory DCs holding a colour bitmap or a DIB section, all get 32-bit bitmaps.
  if (dc->kind == DCObject::Kind::Memory && dc->state.bitmap && dc->state.bitmap->monochrome()) bpp = 1;
  auto b = BitmapObject::makeDDB(width, height, bpp);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(registerObject(b));
}

extern "C" HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int width, int height) {
  return CreateCompatibleBitmap(hdc, width, height);
}

// The rows top first, each bmWidthBytes long.
extern "C" LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  GdiLock lock(gdiMutex());
  auto b = findBitmap(bitmap);
  if (!b) return 0;
  const int64_t rowBytes = b->widthBytes();
  const int64_t total = rowBytes * b->pixels.height;
  if (!bits) return static_cast<LONG>(total);
  if (size <= 0) return 0;
  int64_t copied = std::min<int64_t>(size, total);
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < b->pixels.height && y * rowBytes < copied; ++y) {
    std::memcpy(out + y * rowBytes, b->pixels.row(y), static_cast<size_t>(std::min(rowBytes, copied - y * rowBytes)));
  }
  return static_cast<LONG>(copied);
}

extern "C" LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  GdiLock lock(gdiMutex());
  auto b = findBitmap(bitmap);
  if (!b) return 0;
  // Writing to the stock bitmap is refused, so the 1x1 bitmap that every new memory DC shares
  // cannot change.
  if (!bits || b->isStock()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int64_t rowBytes = b->widthBytes();
  const int64_t copied = std::min<int64_t>(size, rowBytes * b->pixels.height);
  const auto* in = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < b->pixels.height && y * rowBytes < copied; ++y) {
    std::memcpy(b->pixels.row(y), in + y * rowBytes, static_cast<size_t>(std::min(rowBytes, copied - y * rowBytes)));
  }
  // The cairo surface is marked dirty after the bytes change underneath it, so cairo does not draw
  // from stale cached data.
  if (auto* s = b->cairoSurface()) cairo_surface_mark_dirty(s);
  return static_cast<LONG>(copied);
}

extern "C" BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  GdiLock lock(gdiMutex());
  auto b = findBitmap(bitmap);
  if (!b || !size) return FALSE;
  *size = b->dimension;
  return TRUE;
}

// Any width and height are stored, negative ones included, and the previous pair is reported
// first.
extern "C" BOOL WINAPI SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old) {
  GdiLock lock(gdiMutex());
  auto b = findBitmap(bitmap);
  if (!b) return FALSE;
  if (old) *old = b->dimension;
  b->dimension = {width, height};
  return TRUE;
}
