// Image lists saved to and loaded from an IStream (ImageList_Write,
// ImageList_Read) in the system's layout: a header (ILHEAD: "IL", version
// 0x101, the image count, the room, the growth, the image size, the
// background colour, the ILC_* flags and four overlay slots), then the
// images as one bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, colour
// table, bits) four images to a row, then for masked lists the masks the
// same way as a monochrome bitmap. The colours are written with 24 bits a
// pixel (32 for 32-bit lists); any depth of bitmap is read. A stream that
// is short, holds another header or a bitmap that does not fit the header
// is refused: nothing is made and null answered.
#include "imagelistparts.h"

#include <objidl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace win32::comctl {
namespace {

constexpr USHORT kMagic = 0x4C49;  // "IL"
constexpr USHORT kVersion = 0x101;
constexpr int kPerRow = 4;
constexpr uint64_t kMostBits = 64u << 20;  // bytes of bitmap bits a stream may ask for

#pragma pack(push, 2)
struct ImageListHeader {
  USHORT magic;
  USHORT version;
  WORD count;
  WORD room;
  WORD grow;
  WORD cx;
  WORD cy;
  COLORREF background;
  WORD flags;
  SHORT overlays[4];
};
#pragma pack(pop)
static_assert(sizeof(ImageListHeader) == 28);

bool writeAll(IStream* stream, const void* data, size_t size) {
  ULONG written = 0;
  return SUCCEEDED(stream->Write(data, static_cast<ULONG>(size), &written)) && written == size;
}

bool readAll(IStream* stream, void* data, size_t size) {
  ULONG read = 0;
  return SUCCEEDED(stream->Read(data, static_cast<ULONG>(size), &read)) && read == size;
}

uint64_t strideOf(uint64_t width, int bits) { return ((width * static_cast<uint64_t>(bits) + 31) / 32) * 4; }

// Writes `pixels` (width x height, 32 bits, top-down) as a bottom-up bitmap
// file of `bits` (1, 24 or 32) bits a pixel; for 1 bit, white pixels are 1.
bool writeBitmap(IStream* stream, const std::vector<RGBQUAD>& pixels, int width, int height, int bits) {
  const uint64_t stride = strideOf(static_cast<uint64_t>(width), bits);
  const DWORD colours = bits == 1 ? 2 : 0;
  std::vector<BYTE> data(static_cast<size_t>(stride) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    BYTE* row = data.data() + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const RGBQUAD& p = pixels[static_cast<size_t>(y) * width + x];
      if (bits == 1) {
        if (p.rgbRed | p.rgbGreen | p.rgbBlue) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        BYTE* at = row + static_cast<size_t>(x) * (bits / 8);
        at[0] = p.rgbBlue;
        at[1] = p.rgbGreen;
        at[2] = p.rgbRed;
        if (bits == 32) at[3] = p.rgbReserved;
      }
    }
  }
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), BI_RGB,
                        static_cast<DWORD>(data.size()), 0, 0, colours, 0};
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof info + colours * sizeof(RGBQUAD);
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(offset + data.size()), 0, 0, offset};
  return writeAll(stream, &file, sizeof file) && writeAll(stream, &info, sizeof info) &&
         (!colours || writeAll(stream, table, colours * sizeof(RGBQUAD))) && writeAll(stream, data.data(), data.size());
}

// The images (or their masks) of a list laid out four to a row, 32 bits a pixel, top-down.
std::vector<RGBQUAD> layOut(HIMAGELIST list, int count, SIZE size, bool masks, int width, int height) {
  Bitmap sheet(CreateBitmap(width, height, 1, 32, nullptr));
  if (!sheet) return {};
  {
    BitmapDC to(sheet.get());
    PatBlt(to, 0, 0, width, height, masks ? WHITENESS : BLACKNESS);
    for (int i = 0; i < count; ++i)
      ImageList_Draw(list, i, to, (i % kPerRow) * size.cx, (i / kPerRow) * size.cy, masks ? ILD_MASK : ILD_IMAGE);
  }
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, sheet.get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) pixels.clear();
  return pixels;
}

// A bitmap file read from the stream into a 32-bit bitmap of its own size;
// null when it is not one or not at least `width` x `height`.
Bitmap readBitmap(IStream* stream, int width, int height) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  if (!readAll(stream, &file, sizeof file) || file.bfType != 0x4D42) return nullptr;
  if (!readAll(stream, &header, sizeof header) || header.biSize < sizeof header || header.biPlanes != 1) return nullptr;
  // A longer header (V4, V5): the rest is skipped.
  std::vector<BYTE> rest(header.biSize > 1024 ? 0 : header.biSize - sizeof header);
  if (header.biSize > 1024 || !readAll(stream, rest.data(), rest.size())) return nullptr;
  const int bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  const bool fields = header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
  if (header.biCompression != BI_RGB && !fields) return nullptr;
  const int64_t fileHeight = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
  if (header.biWidth < width || header.biWidth > 0xFFFF || fileHeight < height || fileHeight > 0xFFFF) return nullptr;
  const DWORD colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << bits) : (fields ? 3 : header.biClrUsed);
  if (colours > (bits <= 8 ? (1u << bits) : 256u)) return nullptr;
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + std::max<DWORD>(colours, 1) * sizeof(RGBQUAD));
  std::memcpy(info.data(), &header, sizeof header);
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof header;
  if (!readAll(stream, info.data() + sizeof header, colours * sizeof(RGBQUAD))) return nullptr;
  // The bits start at bfOffBits: never before what was read, never far beyond.
  const uint64_t consumed = sizeof file + header.biSize + uint64_t{colours} * sizeof(RGBQUAD);
  if (file.bfOffBits < consumed || file.bfOffBits - consumed > 4096) return nullptr;
  std::vector<BYTE> gap(file.bfOffBits - consumed);
  if (!readAll(stream, gap.data(), gap.size())) return nullptr;
  const uint64_t size = strideOf(static_cast<uint64_t>(header.biWidth), bits) * static_cast<uint64_t>(fileHeight);
  if (size > kMostBits) return nullptr;
  std::vector<BYTE> data(static_cast<size_t>(size));
  if (!readAll(stream, data.data(), data.size())) return nullptr;
  Bitmap made(CreateBitmap(header.biWidth, static_cast<int>(fileHeight), 1, 32, nullptr));
  if (!made) return nullptr;
  HDC screen = GetDC(nullptr);
  const int rows = SetDIBits(screen, made.get(), 0, static_cast<UINT>(fileHeight), data.data(),
                             reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != fileHeight) return nullptr;
  return made;
}

// Image i of a sheet (four to a row) as a bitmap of its own; a mask turns
// into a monochrome bitmap (white pixels transparent).
Bitmap cut(HBITMAP sheet, int i, SIZE size, bool mask) {
  Bitmap one(mask ? CreateBitmap(size.cx, size.cy, 1, 1, nullptr) : CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
  if (!one) return nullptr;
  BitmapDC from(sheet), to(one.get());
  SetBkColor(from, RGB(255, 255, 255));  // colour to monochrome: the background colour becomes 1
  BitBlt(to, 0, 0, size.cx, size.cy, from, (i % kPerRow) * size.cx, (i / kPerRow) * size.cy, SRCCOPY);
  return one;
}

}  // namespace
}  // namespace win32::comctl

using namespace win32::comctl;

extern "C" BOOL WINAPI ImageList_Write(HIMAGELIST himl, LPSTREAM pstm) {
  UINT flags = 0;
  int grow = 0;
  if (!pstm || !imageListMadeWith(himl, flags, grow)) return FALSE;
  const int count = ImageList_GetImageCount(himl);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(himl, &cx, &cy);
  if (count > 0xFFFF || cx > 0xFFFF || cy > 0xFFFF) return FALSE;
  const int room = std::min(0xFFFF, count + std::max(grow, 0));
  ImageListHeader header{kMagic,
                         kVersion,
                         static_cast<WORD>(count),
                         static_cast<WORD>(room),
                         static_cast<WORD>(std::clamp(grow, 0, 0xFFFF)),
                         static_cast<WORD>(cx),
                         static_cast<WORD>(cy),
                         ImageList_GetBkColor(himl),
                         static_cast<WORD>(flags),
                         {-1, -1, -1, -1}};
  const SIZE size{cx, cy};
  const int width = cx * kPerRow, height = cy * std::max(1, (count + kPerRow - 1) / kPerRow);
  const int depth = (flags & 0xFE) == ILC_COLOR32 || (flags & 0xFE) == ILC_COLORDDB ? 32 : 24;
  const std::vector<RGBQUAD> colours = layOut(himl, count, size, false, width, height);
  if (colours.empty() || !writeAll(pstm, &header, sizeof header) || !writeBitmap(pstm, colours, width, height, depth))
    return FALSE;
  if (!(flags & ILC_MASK)) return TRUE;
  const std::vector<RGBQUAD> masks = layOut(himl, count, size, true, width, height);
  return !masks.empty() && writeBitmap(pstm, masks, width, height, 1);
}

extern "C" HIMAGELIST WINAPI ImageList_Read(LPSTREAM pstm) {
  ImageListHeader header{};
  if (!pstm || !readAll(pstm, &header, sizeof header)) return nullptr;
  if (header.magic != kMagic || header.version != kVersion || !header.cx || !header.cy) return nullptr;
  const int count = header.count;
  const SIZE size{header.cx, header.cy};
  const int width = size.cx * std::min(count, kPerRow), height = size.cy * ((count + kPerRow - 1) / kPerRow);
  Bitmap colours = readBitmap(pstm, width, height);
  if (!colours) return nullptr;
  Bitmap masks;
  if (header.flags & ILC_MASK) {
    masks = readBitmap(pstm, width, height);
    if (!masks) return nullptr;
  }
  HIMAGELIST list = ImageList_Create(size.cx, size.cy, header.flags, std::max<int>(header.room, count), header.grow);
  if (!list) return nullptr;
  for (int i = 0; i < count; ++i) {
    Bitmap image = cut(colours.get(), i, size, false);
    Bitmap mask = masks ? cut(masks.get(), i, size, true) : nullptr;
    if (!image || (masks && !mask) || ImageList_Add(list, image.get(), mask.get()) != i) {
      ImageList_Destroy(list);
      return nullptr;
    }
  }
  ImageList_SetBkColor(list, header.background);
  return list;
}
