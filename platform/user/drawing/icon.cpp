// Icon and cursor objects: creation, information, copies, destruction and
// loading from resources.
#include "icon.h"

#include <internal/gdi/dib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace win32::user {
namespace {

// Handles are numbers in this range spaced 4 apart; the first one issued is kFirstIcon + 4, so
// kFirstIcon itself is never a handle, while kLastIcon is issued before the counter wraps.
constexpr uintptr_t kFirstIcon = 0x50000000;
constexpr uintptr_t kLastIcon = 0x5FFFFFFC;

// One process-wide map from handle value to the shared icon object, guarded by `lock`; `next` is
// the next candidate value to try.
struct IconTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<IconObject>> icons;
  uintptr_t next = kFirstIcon + 4;
  static IconTable& instance() {
    // Allocated once and never deleted, so the table stays usable even from static destructors
    // that run late; the function-local static is initialised once even with several threads.
    static IconTable* table = new IconTable;
    return *table;
  }
};

// A copy of `source` (any bitmap), optionally scaled, as a new bitmap of
// the same depth (1 or 32 bits).
HBITMAP copyBitmap(HBITMAP source, int width, int height) {
  // Every bitmap copy runs under iconImageMutex, so no two copies of icon images run at once.
  std::lock_guard turn(iconImageMutex());
  BITMAP bm;
  if (!GetObjectA(source, sizeof bm, &bm)) return nullptr;
  // A zero or negative size keeps the source size: copyBitmap(b, 0, 0) makes an unscaled copy.
  if (width <= 0) width = bm.bmWidth;
  if (height <= 0) height = bm.bmHeight;
  // A 1-bit source stays 1-bit; any other depth becomes 32 bits.
  HBITMAP copy = CreateBitmap(width, height, 1, bm.bmBitsPixel == 1 ? 1 : 32, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
  // SelectObject answers null when it fails; both selections must succeed before anything is
  // blitted.
  bool ok = oldFrom && oldTo;
  if (ok) {
    // COLORONCOLOR drops rows and columns instead of blending them, so a scaled 1-bit mask keeps
    // only black and white.
    SetStretchBltMode(to, COLORONCOLOR);
    ok = StretchBlt(to, 0, 0, width, height, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  // The old objects go back before DeleteDC, so neither bitmap is left selected into a DC.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  // On failure the unfinished copy is deleted and the caller gets nullptr.
  if (!ok) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

// The object owns its two bitmaps; adopt empties the source object's fields so each bitmap is
// deleted exactly once.
IconObject::~IconObject() {
  if (mask) DeleteObject(mask);
  if (color) DeleteObject(color);
}

std::mutex& iconImageMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Walks from `next` past values already in use; emplace fails on a value that is taken. The error
// is set only after (kLastIcon - kFirstIcon) / 4 values have all been tried.
HICON registerIcon(std::shared_ptr<IconObject> icon) {
  auto& table = IconTable::instance();
  std::lock_guard guard(table.lock);
  for (uintptr_t tries = 0; tries < (kLastIcon - kFirstIcon) / 4; ++tries) {
    uintptr_t value = table.next;
    // Wraps around: when `value` is kLastIcon it is still handed out, and the next try starts
    // again at kFirstIcon + 4.
    table.next = value >= kLastIcon ? kFirstIcon + 4 : value + 4;
    if (table.icons.emplace(value, icon).second) return reinterpret_cast<HICON>(value);
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

namespace {

// `into` takes over the images and fields of the icon `made`, whose handle
// is then gone.
void adopt(IconObject& into, HICON made) {
  // `source` keeps the object alive after its table entry is erased, until its fields have been
  // copied.
  std::shared_ptr<IconObject> source;
  {
    auto& table = IconTable::instance();
    std::lock_guard guard(table.lock);
    auto it = table.icons.find(reinterpret_cast<uintptr_t>(made));
    // An unknown handle, including nullptr from a failed draw, leaves `into` unchanged, with null
    // bitmaps.
    if (it == table.icons.end()) return;
    source = std::move(it->second);
    table.icons.erase(it);
  }
  into.icon = source->icon;
  into.hotspot = source->hotspot;
  into.width = source->width;
  into.height = source->height;
  // std::exchange leaves the source with null bitmaps, so its destructor deletes nothing and
  // `into` alone owns them.
  into.mask = std::exchange(source->mask, nullptr);
  into.color = std::exchange(source->color, nullptr);
}

}  // namespace

// The shared_ptr is copied under the lock, so the object outlives a concurrent destroy for as long
// as the caller holds it.
std::shared_ptr<IconObject> findIcon(HICON handle) {
  std::shared_ptr<IconObject> icon;
  {
    auto& table = IconTable::instance();
    std::lock_guard guard(table.lock);
    auto it = table.icons.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.icons.end()) {
      SetLastError(ERROR_INVALID_CURSOR_HANDLE);
      return nullptr;
    }
    icon = it->second;
  }
  // A lazily loaded icon is built on its first lookup, once, through call_once. This runs after
  // the table lock is released, because draw registers a new icon and adopt erases it, and both
  // take that lock. Other threads wait inside call_once until the images are in place.
  if (icon->draw) std::call_once(icon->drawn, [&icon] { adopt(*icon, icon->draw()); });
  return icon;
}

namespace {

bool destroy(HICON handle) {
  // Declared before the guard, so the guard unlocks first and the object's destructor, with its
  // DeleteObject calls, runs outside the lock, or later if a findIcon caller still holds a
  // reference.
  std::shared_ptr<IconObject> doomed;
  auto& table = IconTable::instance();
  std::lock_guard guard(table.lock);
  auto it = table.icons.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.icons.end()) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return false;
  }
  // Shared icons from LoadIconA and loadCursorObject stay registered; the call still reports
  // success.
  if (it->second->shared) return true;
  doomed = std::move(it->second);
  table.icons.erase(it);
  return true;
}

// An icon from copies of the caller's bitmaps, scaled to cx x cy when given.
HICON makeIcon(const ICONINFO& info, int cx, int cy) {
  BITMAP bm;
  // The mask is required, and its size sets the icon's size.
  if (!info.hbmMask || !GetObjectA(info.hbmMask, sizeof bm, &bm)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->icon = info.fIcon;
  icon->width = bm.bmWidth;
  // Without a colour bitmap the mask holds two stacked halves: a 32 x 64 mask makes a 32 x 32
  // icon.
  icon->height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  if (icon->width <= 0 || icon->height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A positive cx or cy scales the icon; otherwise the original size is kept.
  const int w = cx > 0 ? cx : icon->width, h = cy > 0 ? cy : icon->height;
  // A monochrome mask is copied at double height, so both halves scale together.
  icon->mask = copyBitmap(info.hbmMask, w, info.hbmColor ? h : 2 * h);
  if (info.hbmColor) icon->color = copyBitmap(info.hbmColor, w, h);
  if (!icon->mask || (info.hbmColor && !icon->color)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An icon's hotspot is the centre of the new size. A cursor's hotspot is scaled by the original
  // size, still in width and height here: hotspot (8, 8) on 32 x 32, scaled to 48 x 48, gives (12,
  // 12).
  icon->hotspot = info.fIcon ? POINT{w / 2, h / 2}
                             : POINT{LONG(info.xHotspot * w / icon->width), LONG(info.yHotspot * h / icon->height)};
  // Updated only after the hotspot, which divides by the original size.
  icon->width = w;
  icon->height = h;
  return registerIcon(std::move(icon));
}

// Little-endian reads that do not depend on alignment.
WORD readWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD readDword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24); }

}  // namespace

// The header holds a zero WORD, the type (1 for icon, 2 for cursor) and the count. File entries
// are 16 bytes and end in a 32-bit offset; resource entries are 14 bytes and end in a 16-bit id.
// Any bad header, or entries that run past `size`, give an empty result.
std::vector<IconEntry> parseIconDirectory(const BYTE* data, size_t size, bool icon, bool file) {
  std::vector<IconEntry> out;
  if (!data || size < 6 || readWord(data) != 0 || readWord(data + 2) != (icon ? 1 : 2)) return out;
  const size_t count = readWord(data + 4);
  const size_t entrySize = file ? 16 : 14;
  if (6 + count * entrySize > size) return out;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = data + 6 + i * entrySize;
    IconEntry entry;
    if (file) {
      // A zero byte stands for 256.
      entry.width = e[0] ? e[0] : 256;
      entry.height = e[1] ? e[1] : 256;
      if (icon) {
        entry.bitCount = readWord(e + 6);
      } else {
        // Cursor files keep the hotspot where icon files keep planes and depth.
        entry.hotspot = {readWord(e + 4), readWord(e + 6)};
      }
      entry.bytes = readDword(e + 8);
      entry.idOrOffset = readDword(e + 12);
    } else if (icon) {
      entry.width = e[0] ? e[0] : 256;
      entry.height = e[1] ? e[1] : 256;
      entry.bitCount = readWord(e + 6);
      entry.bytes = readDword(e + 8);
      entry.idOrOffset = readWord(e + 12);
    } else {
      entry.width = readWord(e);
      // A cursor entry of 32 x 64 yields a height of 32.
      entry.height = readWord(e + 2) / 2;  // cursor directories give the doubled height
      entry.bitCount = readWord(e + 6);
      entry.bytes = readDword(e + 8);
      entry.idOrOffset = readWord(e + 12);
    }
    out.push_back(entry);
  }
  return out;
}

int bestIconEntry(const std::vector<IconEntry>& entries, int cx, int cy) {
  if (entries.empty()) return -1;
  // A non-positive size asks for the system icon size.
  if (cx <= 0) cx = GetSystemMetrics(SM_CXICON);
  if (cy <= 0) cy = GetSystemMetrics(SM_CYICON);
  int best = 0;
  // Size distance first, then the deepest colour up to 32 bits.
  auto score = [&](const IconEntry& e) { return std::abs(e.width - cx) + std::abs(e.height - cy); };
  for (size_t i = 1; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const auto& b = entries[best];
    // On an equal score the deeper entry wins, but only up to 32 bits; equal score and depth keep
    // the earlier entry.
    if (score(e) < score(b) || (score(e) == score(b) && e.bitCount > b.bitCount && e.bitCount <= 32)) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

namespace {

// An icon image's parts: the header and colour table (`offset` bytes from
// `data`), the colour rows, then the mask rows.
struct IconImage {
  const BYTE* data;
  size_t offset;
  POINT hotspot;  // from the image when it leads with one
  // `height` is half the header's height, since that height counts the colour rows and the mask
  // rows together.
  int width, height;
  WORD bitCount;
  // Colour row length in bytes, padded to 4.
  size_t xorStride;
};

// The parts of `data` when it holds an icon image iconFromImage can make
// (its header, and rows within `size`); nothing, with the error, when not.
std::optional<IconImage> readIconImage(const BYTE* data, size_t size, bool hotspotFirst, POINT hotspot) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // Cursor images begin with two WORDs of hotspot, which replace the hotspot passed in.
  if (hotspotFirst) {
    if (size < 4) {
      SetLastError(ERROR_INVALID_DATA);
      return std::nullopt;
    }
    hotspot = {readWord(data), readWord(data + 2)};
    data += 4;
    size -= 4;
  }
  // Images stored as PNG (large Vista icons) are not decoded by this layer.
  const size_t offset = win32::gdi::dibBitsOffset(data, size);
  // A zero offset from dibBitsOffset counts as failure, as does a header size smaller than
  // BITMAPINFOHEADER.
  if (offset == 0 || size < sizeof(BITMAPINFOHEADER) || readDword(data) < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  // A biHeight of 64, or of -64, gives 32 rows for each part.
  const int width = h.biWidth, height = std::abs(h.biHeight) / 2;
  if (height <= 0 || h.biCompression != BI_RGB) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  // Example: width 32 at 4 bits gives (128 + 31) / 32 * 4 = 16 bytes of colour row and (32 + 31) /
  // 32 * 4 = 4 bytes of mask row.
  const size_t xorStride = ((size_t(width) * h.biBitCount + 31) / 32) * 4;
  const size_t andStride = ((size_t(width) + 31) / 32) * 4;
  // Both blocks of rows must lie wholly within `size`.
  if (offset + xorStride * height + andStride * height > size) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return IconImage{data, offset, hotspot, width, height, h.biBitCount, xorStride};
}

}  // namespace

HICON iconFromImage(const BYTE* data, size_t size, bool icon, bool hotspotFirst, POINT hotspot, int cx, int cy) {
  const std::optional<IconImage> image = readIconImage(data, size, hotspotFirst, hotspot);
  if (!image) return nullptr;
  data = image->data;
  hotspot = image->hotspot;
  const size_t offset = image->offset;
  const int width = image->width, height = image->height;
  const size_t xorStride = image->xorStride;
  const BYTE* xorBits = data + offset;
  const BYTE* andBits = xorBits + xorStride * height;

  // The colour image: the header with the real height, its table and rows.
  std::vector<BYTE> info(data, data + offset);
  auto* xorHeader = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  xorHeader->biHeight = height;
  // biSizeImage counted both parts; with BI_RGB, zero lets the size be taken from the dimensions.
  xorHeader->biSizeImage = 0;
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } maskInfo{{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};

  HDC screen = CreateCompatibleDC(nullptr);
  // The fields are fIcon, hotspot x and y, mask, colour; the colour bitmap is 32 bits whatever the
  // image's depth, and SetDIBits converts the rows into it.
  ICONINFO ii{icon, DWORD(hotspot.x), DWORD(hotspot.y), CreateBitmap(width, height, 1, 1, nullptr),
              CreateBitmap(width, height, 1, 32, nullptr)};
  // Both bitmaps must exist and each SetDIBits must set at least one row.
  bool ok = ii.hbmMask && ii.hbmColor &&
            SetDIBits(screen, ii.hbmColor, 0, height, xorBits, reinterpret_cast<BITMAPINFO*>(info.data()),
                      DIB_RGB_COLORS) > 0 &&
            SetDIBits(screen, ii.hbmMask, 0, height, andBits, reinterpret_cast<BITMAPINFO*>(&maskInfo),
                      DIB_RGB_COLORS) > 0;
  if (ok && image->bitCount == 32) {
    // Alpha icons: a pixel is shown where it is at least half opaque.
    bool anyAlpha = false;
    // Only a nonzero alpha somewhere replaces the mask; when all alpha is zero, the AND mask is
    // kept as read.
    for (int y = 0; y < height && !anyAlpha; ++y)
      for (int x = 0; x < width && !anyAlpha; ++x) anyAlpha = xorBits[y * xorStride + x * 4 + 3] != 0;
    if (anyAlpha) {
      HDC maskDC = CreateCompatibleDC(nullptr), colorDC = CreateCompatibleDC(nullptr);
      HGDIOBJ oldMask = SelectObject(maskDC, ii.hbmMask), oldColor = SelectObject(colorDC, ii.hbmColor);
      for (int y = 0; y < height; ++y) {
        // DIB rows are stored bottom-up, so bitmap row y comes from data row height - 1 - y.
        const BYTE* row = xorBits + (height - 1 - y) * xorStride;  // bottom-up rows
        for (int x = 0; x < width; ++x) {
          // Alpha 128 or more is shown and 127 or less is hidden.
          const bool shown = row[x * 4 + 3] >= 128;
          SetPixelV(maskDC, x, y, shown ? RGB(0, 0, 0) : RGB(255, 255, 255));
          // A hidden pixel gets a white mask bit and black colour, so drawing leaves the
          // background as it was.
          if (!shown) SetPixelV(colorDC, x, y, RGB(0, 0, 0));
        }
      }
      SelectObject(maskDC, oldMask);
      SelectObject(colorDC, oldColor);
      DeleteDC(maskDC);
      DeleteDC(colorDC);
    }
  }
  DeleteDC(screen);
  HICON result = nullptr;
  if (ok) {
    // makeIcon copies the bitmaps, so the temporary ones below are deleted whether it succeeds or
    // not.
    result = makeIcon(ii, cx, cy);
  } else {
    SetLastError(ERROR_INVALID_DATA);
  }
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return result;
}

}  // namespace win32::user

using namespace win32::user;

extern "C" HICON WINAPI CreateIconIndirect(PICONINFO info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // No scaling; the caller's bitmaps are copied and stay the caller's.
  return makeIcon(*info, 0, 0);
}

// 1 bit a pixel makes a monochrome icon (mask over image); other depths take
// `xorBits` as rows of that depth, WORD aligned as device bitmaps are.
extern "C" HICON WINAPI CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                                  const BYTE* xorBits) {
  if (width <= 0 || height <= 0 || !andBits || !xorBits || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ICONINFO ii{TRUE, 0, 0, nullptr, nullptr};
  if (bitsPixel == 1) {
    // Rows are WORD aligned: width 20 gives (20 + 15) / 16 * 2 = 4 bytes.
    const size_t stride = ((size_t(width) + 15) / 16) * 2;
    // AND rows, then XOR rows, in one double-height mask: the layout makeIcon reads as a
    // monochrome icon.
    std::vector<BYTE> both(stride * height * 2);
    std::memcpy(both.data(), andBits, stride * height);
    std::memcpy(both.data() + stride * height, xorBits, stride * height);
    ii.hbmMask = CreateBitmap(width, height * 2, 1, 1, both.data());
  } else {
    ii.hbmMask = CreateBitmap(width, height, 1, 1, andBits);
    ii.hbmColor = CreateBitmap(width, height, 1, bitsPixel, xorBits);
  }
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect keeps copies, so these bitmaps are freed here.
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  return icon;
}

// The bitmaps answered are new copies the caller deletes.
extern "C" BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info) {
  // findIcon also builds a lazily loaded icon before its fields are read.
  auto icon = findIcon(handle);
  if (!icon) return FALSE;
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->fIcon = icon->icon;
  info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
  info->hbmMask = copyBitmap(icon->mask, 0, 0);
  info->hbmColor = icon->color ? copyBitmap(icon->color, 0, 0) : nullptr;
  // Success depends on the mask copy alone.
  return info->hbmMask != nullptr;
}

extern "C" HICON WINAPI CopyIcon(HICON handle) {
  auto icon = findIcon(handle);
  if (!icon) return nullptr;
  // Borrows the object's bitmaps, which `icon` keeps alive for the call. The new handle holds its
  // own copies and is not marked shared, so DestroyIcon does remove it.
  ICONINFO ii{icon->icon, DWORD(icon->hotspot.x), DWORD(icon->hotspot.y), icon->mask, icon->color};
  return makeIcon(ii, 0, 0);
}

extern "C" BOOL WINAPI DestroyIcon(HICON handle) { return destroy(handle) ? TRUE : FALSE; }

namespace win32::user {

bool destroyCursorObject(HCURSOR handle) { return destroy(handle); }

}  // namespace win32::user

extern "C" int WINAPI LookupIconIdFromDirectoryEx(PBYTE dir, BOOL icon, int cx, int cy, UINT flags) {
  if (!dir) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The directory's own count bounds what is read, as Windows trusts it.
  size_t size = 6 + size_t(dir[4] | (dir[5] << 8)) * 14;
  auto entries = parseIconDirectory(dir, size, icon, false);
  // LR_DEFAULTSIZE passes zero, which bestIconEntry turns into the system icon size.
  int best = bestIconEntry(entries, (flags & LR_DEFAULTSIZE) ? 0 : cx, (flags & LR_DEFAULTSIZE) ? 0 : cy);
  if (best < 0) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  // The best entry's field holds the id of its image resource.
  return static_cast<int>(entries[best].idOrOffset);
}

extern "C" int WINAPI LookupIconIdFromDirectory(PBYTE dir, BOOL icon) {
  return LookupIconIdFromDirectoryEx(dir, icon, 0, 0, LR_DEFAULTSIZE);
}

extern "C" HICON WINAPI CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                                                 UINT flags) {
  // Any other version is refused.
  if (version != 0x00030000 && version != 0x00020000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without LR_DEFAULTSIZE a zero size stays zero, and makeIcon then keeps the image's own size.
  if (flags & LR_DEFAULTSIZE) {
    if (!cx) cx = GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
    if (!cy) cy = GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
  }
  // Cursor images lead with their hotspot, so hotspotFirst is !icon.
  return iconFromImage(bits, size, icon, !icon, POINT{0, 0}, cx, cy);
}

extern "C" HICON WINAPI CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version) {
  return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, LR_DEFAULTSIZE);
}

namespace win32::user {

// An icon or cursor from a module's group resource, or nullptr with the
// resource error.
HICON loadIconResource(HINSTANCE module, LPCSTR name, bool icon, int cx, int cy) {
  HRSRC group = FindResourceA(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (!group) return nullptr;
  HGLOBAL loaded = LoadResource(module, group);
  const BYTE* dir = static_cast<const BYTE*>(LockResource(loaded));
  auto entries = parseIconDirectory(dir, SizeofResource(module, group), icon, false);
  int best = bestIconEntry(entries, cx, cy);
  if (best < 0) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The chosen entry's id names the image resource of the matching type.
  HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(entries[best].idOrOffset), icon ? RT_ICON : RT_CURSOR);
  if (!image) return nullptr;
  const BYTE* bits = static_cast<const BYTE*>(LockResource(LoadResource(module, image)));
  const size_t size = SizeofResource(module, image);
  // Checked now, so a bad image fails here, with readIconImage's error, and not on first use.
  if (!readIconImage(bits, size, !icon, POINT{0, 0})) return nullptr;
  // Made when first used, from a copy of the image: a program names icons
  // and cursors for its window classes that it may never show, and the
  // module may be freed before.
  auto lazy = std::make_shared<IconObject>();
  // The lambda owns its own copy of the bytes; the handle it returns is absorbed by adopt in
  // findIcon.
  lazy->draw = [image = std::vector<BYTE>(bits, bits + size), icon, cx, cy] {
    return iconFromImage(image.data(), image.size(), icon, !icon, POINT{0, 0}, cx, cy);
  };
  return registerIcon(std::move(lazy));
}

void markShared(HICON handle) {
  auto& table = IconTable::instance();
  std::lock_guard guard(table.lock);
  // An unknown handle is ignored.
  if (auto it = table.icons.find(reinterpret_cast<uintptr_t>(handle)); it != table.icons.end()) it->second->shared = true;
}

}  // namespace win32::user

extern "C" HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name) {
  if (!module) {
    // Only the standard icons come without a module.
    if (reinterpret_cast<uintptr_t>(name) >> 16 == 0) {
      // Without a module, only an id whose high bits are zero can name a standard icon.
      if (HICON icon = standardIcon(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))) return icon;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HICON icon = loadIconResource(module, name, true, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  if (icon) markShared(icon);  // LoadIcon's icons are shared, DestroyIcon leaves them
  return icon;
}

namespace win32::user {

HCURSOR loadCursorObject(HINSTANCE module, LPCSTR name) {
  if (!module) {
    if (reinterpret_cast<uintptr_t>(name) >> 16 == 0) {
      if (HCURSOR cursor = standardCursor(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))) return cursor;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HCURSOR cursor = loadIconResource(module, name, false, GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
  // Shared as in LoadIconA, so destroyCursorObject leaves it registered.
  if (cursor) markShared(cursor);
  return cursor;
}

}  // namespace win32::user
