// A Windows metafile (.wmf) of arbitrary bytes, as a picture file a user
// may be given: a placeable header is passed over as the picture controls
// do, the records are taken by SetWinMetaFileBits (the first byte says
// whether a METAFILEPICT sizes them), the header it makes is read back and
// the picture is played onto a small bitmap, stretched into rectangles of
// every orientation, then deleted.
//
// A metafile refused leaves ERROR_INVALID_DATA; one taken has a sound
// header (its own type and signature, the records' size, bounds that
// start at 0 and do not run backwards); playing it ends within the records
// and the surface, and playing it again gives the same pixels.
#include <enhmetafile.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../common/require.h"

namespace {

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeader = 22;
constexpr int kWidth = 64, kHeight = 48;

struct Surface {
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  Surface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    require(bitmap && bits);
    SelectObject(dc, bitmap);
  }
  std::vector<uint32_t> pixels() const {
    const auto* p = static_cast<const uint32_t*>(bits);
    return std::vector<uint32_t>(p, p + kWidth * kHeight);
  }
  void clear() { std::memset(bits, 0xEE, kWidth * kHeight * 4); }
};

// Plays the picture into the rectangle twice from the same start.
void playTwice(Surface& surface, HENHMETAFILE picture, const RECT& target) {
  surface.clear();
  const int saved = SaveDC(surface.dc);
  const BOOL first = PlayEnhMetaFile(surface.dc, picture, &target);
  RestoreDC(surface.dc, saved);
  const std::vector<uint32_t> once = surface.pixels();
  surface.clear();
  const int again = SaveDC(surface.dc);
  const BOOL second = PlayEnhMetaFile(surface.dc, picture, &target);
  RestoreDC(surface.dc, again);
  require(first == second);
  require(surface.pixels() == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 256 * 1024) return 0;
  static Surface surface;
  const bool sized = data[0] & 1;
  ++data;
  --size;
  size_t skip = 0;
  DWORD key = 0;
  if (size >= 4) std::memcpy(&key, data, 4);
  if (key == kPlaceableKey && size >= kPlaceableHeader) skip = kPlaceableHeader;
  const METAFILEPICT mfp{MM_ANISOTROPIC, 2540, 1270, nullptr};
  SetLastError(0);
  HENHMETAFILE picture =
      SetWinMetaFileBits(static_cast<UINT>(size - skip), data + skip, nullptr, sized ? &mfp : nullptr);
  if (!picture) {
    require(GetLastError() == ERROR_INVALID_DATA);
    return 0;
  }
  ENHMETAHEADER header{};
  require(GetEnhMetaFileHeader(picture, sizeof header, &header) == sizeof header);
  require(header.iType == EMR_HEADER && header.dSignature == ENHMETA_SIGNATURE && header.nSize == sizeof header);
  require(header.nBytes == size - skip);
  require(header.rclBounds.left == 0 && header.rclBounds.top == 0);
  require(header.rclBounds.right >= 0 && header.rclBounds.bottom >= 0);
  require(header.rclFrame.right >= header.rclFrame.left && header.rclFrame.bottom >= header.rclFrame.top);
  for (const RECT& target : {RECT{2, 3, 60, 40}, RECT{60, 40, 2, 3}, RECT{0, 0, 1, 1}, RECT{-30, -20, 200, 90}})
    playTwice(surface, picture, target);
  require(DeleteEnhMetaFile(picture));
  return 0;
}
