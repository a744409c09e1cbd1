// Image lists: images of one size kept in order, each with an optional
// monochrome mask (a 1 bit marks a transparent pixel), drawn onto any DC.
//
// Each image is its own bitmap (and mask) of the depth the list was made
// with, so adding never moves the images already held; ImageList_GetImageInfo
// answers that bitmap with the image's rectangle in it. A handle is valid from ImageList_Create until
// ImageList_Destroy; every function checks it against the lists alive.
#include "imagelistparts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

using win32::comctl::Bitmap;
using win32::comctl::BitmapDC;

namespace {

// The colours of a list of `depth` bits per pixel: 4 the sixteen standard
// colours, 8 those with a 6x6x6 cube and 24 greys; none above.
std::vector<RGBQUAD> colourTable(int depth) {
  std::vector<RGBQUAD> table;
  auto add = [&](int r, int g, int b) {
    table.push_back(RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0});
  };
  if (depth > 8) return table;
  for (int i = 0; i < 16; ++i) {
    // Black, the dark colours, light grey, grey, the bright colours, white.
    if (i == 7) add(0xC0, 0xC0, 0xC0);
    else if (i == 8) add(0x80, 0x80, 0x80);
    else {
      const int level = i < 8 ? 0x80 : 0xFF;
      add(i & 1 ? level : 0, i & 2 ? level : 0, i & 4 ? level : 0);
    }
  }
  if (depth == 8) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
    for (int k = 1; table.size() < 256; ++k) add(k * 10, k * 10, k * 10);
  }
  return table;
}

// The bits per pixel an image keeps: what ILC_COLOR4/8/16/24/32 ask, 4 for
// plain ILC_COLOR (Windows' default), the screen's 32 for ILC_COLORDDB.
int depthOf(UINT flags) {
  switch (flags & 0xFE) {
    case ILC_COLOR8: return 8;
    case ILC_COLOR16: return 16;
    case ILC_COLOR24: return 24;
    case ILC_COLOR32:
    case ILC_COLORDDB: return 32;
    default: return 4;
  }
}

// A bitmap of `depth` bits per pixel (a DIB section under 32 bits: colours
// drawn into it take the nearest of its table).
HBITMAP makeColourBitmap(int cx, int cy, int depth) {
  if (depth == 32) return CreateBitmap(cx, cy, 1, 32, nullptr);
  const std::vector<RGBQUAD> table = colourTable(depth);
  std::vector<BYTE> bytes(sizeof(BITMAPINFOHEADER) + table.size() * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(bytes.data());
  info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), cx, -cy, 1, static_cast<WORD>(depth), BI_RGB, 0, 0, 0,
                                     static_cast<DWORD>(table.size()), 0};
  std::copy(table.begin(), table.end(), info->bmiColors);
  void* bits = nullptr;
  return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

struct Image {
  Bitmap color;
  Bitmap mask;  // null in a list without ILC_MASK
};

std::mutex& listsMutex() {
  static std::mutex m;
  return m;
}
std::set<HIMAGELIST>& liveLists() {
  static std::set<HIMAGELIST> lists;
  return lists;
}

}  // namespace

struct _IMAGELIST {
  SIZE size;
  bool masked;
  int depth;
  UINT flags = 0;  // the ILC_* flags it was made with
  COLORREF background = CLR_NONE;
  int grow = 0;
  std::vector<Image> images;
};

namespace {

_IMAGELIST* listOf(HIMAGELIST himl) {
  std::lock_guard lock(listsMutex());
  return liveLists().count(himl) ? himl : nullptr;
}

// Splits `source` into images of the list's size, left to right; `makeMask`
// fills each new mask (the image's DC is given to it). Answers the index of
// the first image added, or -1 when the bitmap holds none.
template <typename MakeMask>
int addImages(_IMAGELIST* list, HBITMAP source, MakeMask makeMask) {
  BITMAP info{};
  if (!list || !source || GetObjectA(source, sizeof info, &info) != sizeof info) return -1;
  const int count = info.bmWidth / list->size.cx;
  if (count <= 0 || info.bmHeight <= 0) return -1;
  const int first = static_cast<int>(list->images.size());
  BitmapDC from(source);
  for (int k = 0; k < count; ++k) {
    Image image{Bitmap(makeColourBitmap(list->size.cx, list->size.cy, list->depth)), nullptr};
    if (!image.color) return k ? first : -1;
    BitmapDC to(image.color.get());
    PatBlt(to, 0, 0, list->size.cx, list->size.cy, BLACKNESS);
    BitBlt(to, 0, 0, list->size.cx, list->size.cy, from, k * list->size.cx, 0, SRCCOPY);
    if (list->masked) {
      image.mask.reset(CreateBitmap(list->size.cx, list->size.cy, 1, 1, nullptr));
      BitmapDC mask(image.mask.get());
      PatBlt(mask, 0, 0, list->size.cx, list->size.cy, BLACKNESS);  // opaque everywhere
      makeMask(mask, to, k * list->size.cx);
    }
    list->images.push_back(std::move(image));
  }
  return first;
}

}  // namespace

extern "C" HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0 || cInitial < 0 || cGrow < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* list = new _IMAGELIST{{cx, cy}, (flags & ILC_MASK) != 0, depthOf(flags)};
  list->flags = flags & (ILC_MASK | 0xFE);
  list->grow = cGrow;
  list->images.reserve(static_cast<size_t>(std::min(cInitial, 1024)));
  std::lock_guard lock(listsMutex());
  liveLists().insert(list);
  return list;
}

extern "C" BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
  {
    std::lock_guard lock(listsMutex());
    if (!himl || !liveLists().erase(himl)) return FALSE;
  }
  delete himl;
  return TRUE;
}

extern "C" int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
  _IMAGELIST* list = listOf(himl);
  return list ? static_cast<int>(list->images.size()) : 0;
}

extern "C" int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  return addImages(listOf(himl), hbmImage, [&](HDC mask, HDC, int sourceX) {
    if (!hbmMask) return;
    BitmapDC from(hbmMask);
    BitBlt(mask, 0, 0, himl->size.cx, himl->size.cy, from, sourceX, 0, SRCCOPY);
  });
}

// The mask marks the pixels of colour `crMask`; in the list's copy those
// pixels turn black, so that the image can also be drawn with SRCAND and
// SRCPAINT as Windows programs do. The caller's bitmap is left as it was.
extern "C" int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  return addImages(listOf(himl), hbmImage, [&](HDC mask, HDC image, int) {
    const SIZE size = himl->size;
    const COLORREF oldBk = SetBkColor(image, crMask);
    BitBlt(mask, 0, 0, size.cx, size.cy, image, 0, 0, SRCCOPY);  // 1 where the colour is crMask
    SetBkColor(image, oldBk);
    // Mask bits drawn on colour: 0 as the text colour (black), 1 as the background (white).
    const COLORREF oldText = SetTextColor(image, RGB(0, 0, 0));
    SetBkColor(image, RGB(255, 255, 255));
    BitBlt(image, 0, 0, size.cx, size.cy, mask, 0, 0, 0x00220326);  // DSna: clears the masked pixels
    SetTextColor(image, oldText);
    SetBkColor(image, oldBk);
  });
}

extern "C" COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  _IMAGELIST* list = listOf(himl);
  if (!list) return CLR_NONE;
  const COLORREF old = list->background;
  list->background = clrBk;
  return old;
}

extern "C" COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
  _IMAGELIST* list = listOf(himl);
  return list ? list->background : CLR_NONE;
}

extern "C" BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  _IMAGELIST* list = listOf(himl);
  if (!list || !pImageInfo || i < 0 || i >= static_cast<int>(list->images.size())) return FALSE;
  const Image& image = list->images[static_cast<size_t>(i)];
  *pImageInfo = IMAGEINFO{image.color.get(), image.mask.get(), 0, 0, RECT{0, 0, list->size.cx, list->size.cy}};
  return TRUE;
}

namespace {

// The pixels of `size` of a bitmap (or of a DC's area at `at`), 32 bits, top-down.
std::vector<RGBQUAD> pixelsOf(HBITMAP source, SIZE size) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
  HDC screen = GetDC(nullptr);
  if (!GetDIBits(screen, source, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS)) pixels.clear();
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<RGBQUAD> pixelsUnder(HDC dc, POINT at, SIZE size) {
  Bitmap copy(CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
  if (!copy) return {};
  {
    BitmapDC to(copy.get());
    BitBlt(to, 0, 0, size.cx, size.cy, dc, at.x, at.y, SRCCOPY);
  }
  return pixelsOf(copy.get(), size);
}

// A 32-bit copy of `source` (cx x cy) with every colour moved `percent` of
// the way to `towards`, or where `under` is given to the pixel there.
Bitmap blendedCopy(HBITMAP source, SIZE size, COLORREF towards, const std::vector<RGBQUAD>* under, int percent) {
  std::vector<RGBQUAD> pixels = pixelsOf(source, size);
  Bitmap copy(CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
  if (!copy || pixels.empty() || (under && under->size() != pixels.size())) return copy;
  auto mix = [percent](BYTE from, int to) {
    return static_cast<BYTE>((from * (100 - percent) + to * percent + 50) / 100);
  };
  for (size_t k = 0; k < pixels.size(); ++k) {
    RGBQUAD& p = pixels[k];
    const RGBQUAD target = under ? (*under)[k]
                                 : RGBQUAD{GetBValue(towards), GetGValue(towards), GetRValue(towards), 0};
    p.rgbRed = mix(p.rgbRed, target.rgbRed);
    p.rgbGreen = mix(p.rgbGreen, target.rgbGreen);
    p.rgbBlue = mix(p.rgbBlue, target.rgbBlue);
  }
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  SetDIBits(screen, copy.get(), 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return copy;
}

}  // namespace

namespace {

// What one drawing of an image asks: the part of the image (cx x cy from
// xSrc, ySrc), the background behind a masked image (CLR_NONE: what is
// there; CLR_DEFAULT: the list's) and the colour a blend moves towards
// (CLR_DEFAULT or CLR_NONE: the highlight colour).
struct DrawRequest {
  int x = 0, y = 0, cx = 0, cy = 0, xSrc = 0, ySrc = 0;
  COLORREF background = CLR_DEFAULT;
  COLORREF foreground = CLR_DEFAULT;
  UINT style = ILD_NORMAL;
};

// ILD_MASK draws the mask (black opaque, white transparent); ILD_IMAGE the
// colours alone. Otherwise a masked image is drawn over its background, or
// over what is there (ILD_TRANSPARENT, or no background colour); an image
// without mask is copied. ILD_BLEND50 (ILD_SELECTED) and ILD_BLEND25
// (ILD_FOCUS) draw the opaque pixels moved half or a quarter of the way to
// the foreground colour (CLR_DEFAULT: the highlight colour; CLR_NONE: the
// pixels under the image, which then shows through); they change nothing
// in a list without masks.
BOOL drawImage(const _IMAGELIST& list, const Image& image, HDC dc, DrawRequest r) {
  const SIZE size = list.size;
  if (r.cx <= 0 || r.cx > size.cx - r.xSrc) r.cx = size.cx - r.xSrc;
  if (r.cy <= 0 || r.cy > size.cy - r.ySrc) r.cy = size.cy - r.ySrc;
  if (r.xSrc < 0 || r.ySrc < 0 || r.cx <= 0 || r.cy <= 0) return FALSE;
  if (r.style & ILD_MASK) {
    if (!image.mask) return PatBlt(dc, r.x, r.y, r.cx, r.cy, BLACKNESS);
    BitmapDC mask(image.mask.get());
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    const BOOL done = BitBlt(dc, r.x, r.y, r.cx, r.cy, mask, r.xSrc, r.ySrc, SRCCOPY);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    return done;
  }
  Bitmap blended;
  if ((r.style & (ILD_BLEND50 | ILD_BLEND25)) && image.mask) {
    const int percent = (r.style & ILD_BLEND50) ? 50 : 25;
    if (r.foreground == CLR_NONE) {
      const std::vector<RGBQUAD> under = pixelsUnder(dc, POINT{r.x - r.xSrc, r.y - r.ySrc}, size);
      blended = blendedCopy(image.color.get(), size, 0, &under, percent);
    } else {
      const COLORREF towards = r.foreground == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : r.foreground;
      blended = blendedCopy(image.color.get(), size, towards, nullptr, percent);
    }
  }
  BitmapDC color(blended ? blended.get() : image.color.get());
  if (!image.mask || (r.style & ILD_IMAGE)) return BitBlt(dc, r.x, r.y, r.cx, r.cy, color, r.xSrc, r.ySrc, SRCCOPY);
  const COLORREF background = r.background == CLR_DEFAULT ? list.background : r.background;
  if (!(r.style & ILD_TRANSPARENT) && background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : background);
    RECT area{r.x, r.y, r.x + r.cx, r.y + r.cy};
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  }
  // Where the mask is 1 the destination stays; where it is 0 the image is copied.
  return MaskBlt(dc, r.x, r.y, r.cx, r.cy, color, r.xSrc, r.ySrc, image.mask.get(), r.xSrc, r.ySrc,
                 MAKEROP4(0x00AA0029, SRCCOPY));
}

const Image* imageAt(const _IMAGELIST* list, int i) {
  if (!list || i < 0 || i >= static_cast<int>(list->images.size())) return nullptr;
  return &list->images[static_cast<size_t>(i)];
}

// A black image (and an opaque mask) of the list's size and depth.
Image blankImage(const _IMAGELIST& list) {
  Image image{Bitmap(makeColourBitmap(list.size.cx, list.size.cy, list.depth)), nullptr};
  if (image.color) {
    BitmapDC to(image.color.get());
    PatBlt(to, 0, 0, list.size.cx, list.size.cy, BLACKNESS);
  }
  if (list.masked) {
    image.mask.reset(CreateBitmap(list.size.cx, list.size.cy, 1, 1, nullptr));
    BitmapDC mask(image.mask.get());
    PatBlt(mask, 0, 0, list.size.cx, list.size.cy, BLACKNESS);
  }
  return image;
}

}  // namespace

extern "C" BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

extern "C" BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                                        COLORREF rgbBk, COLORREF rgbFg, UINT fStyle) {
  _IMAGELIST* list = listOf(himl);
  const Image* image = imageAt(list, i);
  if (!image || !hdcDst) return FALSE;
  return drawImage(*list, *image, hdcDst, DrawRequest{x, y, dx, dy, 0, 0, rgbBk, rgbFg, fStyle});
}

extern "C" BOOL WINAPI ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) {
  if (!pimldp || pimldp->cbSize < IMAGELISTDRAWPARAMS_V3_SIZE) return FALSE;
  _IMAGELIST* list = listOf(pimldp->himl);
  const Image* image = imageAt(list, pimldp->i);
  if (!image || !pimldp->hdcDst) return FALSE;
  const IMAGELISTDRAWPARAMS& p = *pimldp;
  return drawImage(*list, *image, p.hdcDst,
                   DrawRequest{p.x, p.y, p.cx, p.cy, p.xBitmap, p.yBitmap, p.rgbBk, p.rgbFg, p.fStyle});
}

extern "C" BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  _IMAGELIST* list = listOf(himl);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->size.cx;
  *cy = list->size.cy;
  return TRUE;
}

// A new size drops every image, as the old ones no longer fit.
extern "C" BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  _IMAGELIST* list = listOf(himl);
  if (!list || cx <= 0 || cy <= 0) return FALSE;
  list->size = SIZE{cx, cy};
  list->images.clear();
  return TRUE;
}

// Cuts the list to `uNewCount` images or adds black ones up to it.
extern "C" BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  _IMAGELIST* list = listOf(himl);
  if (!list) return FALSE;
  if (uNewCount < list->images.size()) list->images.resize(uNewCount);
  while (list->images.size() < uNewCount) {
    Image image = blankImage(*list);
    if (!image.color) return FALSE;
    list->images.push_back(std::move(image));
  }
  return TRUE;
}

// -1 removes every image.
extern "C" BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
  _IMAGELIST* list = listOf(himl);
  if (!list) return FALSE;
  if (i == -1) {
    list->images.clear();
    return TRUE;
  }
  if (!imageAt(list, i)) return FALSE;
  list->images.erase(list->images.begin() + i);
  return TRUE;
}

// The image at `i` becomes the bitmap's first image (and mask).
extern "C" BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  _IMAGELIST* list = listOf(himl);
  if (!imageAt(list, i) || !hbmImage) return FALSE;
  BITMAP info{};
  if (GetObjectA(hbmImage, sizeof info, &info) != sizeof info) return FALSE;
  Image image = blankImage(*list);
  if (!image.color) return FALSE;
  {
    BitmapDC from(hbmImage), to(image.color.get());
    BitBlt(to, 0, 0, list->size.cx, list->size.cy, from, 0, 0, SRCCOPY);
  }
  if (image.mask && hbmMask) {
    BitmapDC from(hbmMask), to(image.mask.get());
    BitBlt(to, 0, 0, list->size.cx, list->size.cy, from, 0, 0, SRCCOPY);
  }
  list->images[static_cast<size_t>(i)] = std::move(image);
  return TRUE;
}

// Within one list: ILCF_MOVE puts a copy of image iSrc (and its mask) at
// iDst, so the image is there twice; ILCF_SWAP exchanges the two.
extern "C" BOOL WINAPI ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags) {
  _IMAGELIST* list = listOf(himlDst);
  if (!list || himlSrc != himlDst || !imageAt(list, iDst) || !imageAt(list, iSrc) || (uFlags & ~ILCF_SWAP)) return FALSE;
  if (uFlags & ILCF_SWAP) {
    std::swap(list->images[static_cast<size_t>(iDst)], list->images[static_cast<size_t>(iSrc)]);
    return TRUE;
  }
  if (iDst == iSrc) return TRUE;
  Image copy = blankImage(*list);
  if (!copy.color) return FALSE;
  const Image& source = list->images[static_cast<size_t>(iSrc)];
  {
    BitmapDC from(source.color.get()), to(copy.color.get());
    BitBlt(to, 0, 0, list->size.cx, list->size.cy, from, 0, 0, SRCCOPY);
  }
  if (copy.mask && source.mask) {
    BitmapDC from(source.mask.get()), to(copy.mask.get());
    BitBlt(to, 0, 0, list->size.cx, list->size.cy, from, 0, 0, SRCCOPY);
  }
  list->images[static_cast<size_t>(iDst)] = std::move(copy);
  return TRUE;
}

bool win32::comctl::imageListMadeWith(HIMAGELIST himl, UINT& flags, int& grow) {
  _IMAGELIST* list = listOf(himl);
  if (!list) return false;
  flags = list->flags;
  grow = list->grow;
  return true;
}
