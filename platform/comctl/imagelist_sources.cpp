// Image lists filled from other images: a strip or an icon loaded by name,
// an icon put into a list, and two images of lists merged into a new one.
//
// Everything here goes through the list's own functions (ImageList_Add,
// ImageList_Replace, ImageList_GetImageInfo): the images are first drawn
// into a colour bitmap and a mask of the list's size, as Windows documents
// for icons (stretched to the list's size, the icon's mask as the image's).
#include "imagelistparts.h"

#include <algorithm>

using win32::comctl::Bitmap;
using win32::comctl::BitmapDC;

namespace {

// A colour image and its monochrome mask (1: transparent) of one size.
struct ImagePair {
  Bitmap color;
  Bitmap mask;
};

// A black colour bitmap and a mask that is transparent everywhere.
ImagePair blankPair(SIZE size) {
  HDC screen = GetDC(nullptr);
  ImagePair pair{Bitmap(CreateCompatibleBitmap(screen, size.cx, size.cy)),
                 Bitmap(CreateBitmap(size.cx, size.cy, 1, 1, nullptr))};
  ReleaseDC(nullptr, screen);
  if (!pair.color || !pair.mask) return {};
  BitmapDC color(pair.color.get()), mask(pair.mask.get());
  PatBlt(color, 0, 0, size.cx, size.cy, BLACKNESS);
  PatBlt(mask, 0, 0, size.cx, size.cy, WHITENESS);
  return pair;
}

// The icon stretched to `size`: in a list with masks its colour part and its
// mask; in one without, the icon drawn whole over the list's background
// colour (black when it has none).
ImagePair iconImage(HICON icon, SIZE size, bool masked, COLORREF background) {
  ImagePair pair = blankPair(size);
  if (!pair.color) return {};
  BitmapDC color(pair.color.get());
  if (masked) {
    BitmapDC mask(pair.mask.get());
    if (!DrawIconEx(mask, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_MASK) ||
        !DrawIconEx(color, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_IMAGE))
      return {};
    return pair;
  }
  if (background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, size.cx, size.cy};
    FillRect(color, &all, brush);
    DeleteObject(brush);
  }
  if (!DrawIconEx(color, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL)) return {};
  return pair;
}

// Draws image `i` of `list` into `pair` at `at`: its opaque pixels over the
// colour, its mask ANDed into the mask (an image without a mask is opaque
// everywhere).
bool drawInto(ImagePair& pair, HIMAGELIST list, int i, POINT at) {
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(list, i, &info)) return false;
  const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
  {
    BitmapDC color(pair.color.get());
    if (!ImageList_Draw(list, i, color, at.x, at.y, ILD_TRANSPARENT)) return false;
  }
  BitmapDC mask(pair.mask.get());
  if (!info.hbmMask) return PatBlt(mask, at.x, at.y, cx, cy, BLACKNESS);
  BitmapDC from(info.hbmMask);
  return BitBlt(mask, at.x, at.y, cx, cy, from, info.rcImage.left, info.rcImage.top, SRCAND);
}

// The colour of the strip's top-left pixel: the mask colour CLR_DEFAULT asks for.
COLORREF topLeftColour(HBITMAP strip) {
  BitmapDC dc(strip);
  return GetPixel(dc, 0, 0);
}

}  // namespace

// A strip is cut into images `cx` wide (its height is theirs); an icon
// becomes one image of `cx` square. The list is made with masks unless
// crMask is CLR_NONE, and at the screen's depth.
extern "C" HIMAGELIST WINAPI ImageList_LoadImageA(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow, COLORREF crMask,
                                                  UINT uType, UINT uFlags) {
  if (cx <= 0 || cGrow < 0 || (uType != IMAGE_BITMAP && uType != IMAGE_ICON)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const UINT flags = ILC_COLORDDB | (crMask != CLR_NONE ? ILC_MASK : 0);
  if (uType == IMAGE_ICON) {
    HICON icon = static_cast<HICON>(LoadImageA(hi, lpbmp, IMAGE_ICON, cx, cx, uFlags & ~LR_SHARED));
    if (!icon) return nullptr;
    HIMAGELIST list = ImageList_Create(cx, cx, flags, 1, cGrow);
    if (list && ImageList_ReplaceIcon(list, -1, icon) < 0) {
      ImageList_Destroy(list);
      list = nullptr;
    }
    DestroyIcon(icon);
    return list;
  }
  Bitmap strip(static_cast<HBITMAP>(LoadImageA(hi, lpbmp, IMAGE_BITMAP, 0, 0, uFlags & ~LR_SHARED)));
  BITMAP info{};
  if (!strip || GetObjectA(strip.get(), sizeof info, &info) != sizeof info) return nullptr;
  const int count = info.bmWidth / cx;
  if (count <= 0 || info.bmHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HIMAGELIST list = ImageList_Create(cx, info.bmHeight, flags, count, cGrow);
  if (!list) return nullptr;
  const int first = crMask == CLR_NONE ? ImageList_Add(list, strip.get(), nullptr)
                                       : ImageList_AddMasked(list, strip.get(),
                                                             crMask == CLR_DEFAULT ? topLeftColour(strip.get()) : crMask);
  if (first < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

// The icon becomes image `i` (-1: a new image at the end); its index, or -1.
extern "C" int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  int cx = 0, cy = 0;
  if (!ImageList_GetIconSize(himl, &cx, &cy) || !hicon || i < -1 || i >= ImageList_GetImageCount(himl)) return -1;
  UINT flags = 0;
  int grow = 0;
  if (!win32::comctl::imageListMadeWith(himl, flags, grow)) return -1;
  ImagePair image = iconImage(hicon, SIZE{cx, cy}, (flags & ILC_MASK) != 0, ImageList_GetBkColor(himl));
  if (!image.color) return -1;
  if (i == -1) return ImageList_Add(himl, image.color.get(), image.mask.get());
  return ImageList_Replace(himl, i, image.color.get(), image.mask.get()) ? i : -1;
}

// A new list with masks holding one image: image i1 of the first list with
// image i2 of the second drawn over it, (dx, dy) from the first's corner.
// The image is as large as both together; a pixel is transparent where
// both images are.
extern "C" HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy) {
  int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  if (!ImageList_GetIconSize(himl1, &cx1, &cy1) || !ImageList_GetIconSize(himl2, &cx2, &cy2) || i1 < 0 ||
      i1 >= ImageList_GetImageCount(himl1) || i2 < 0 || i2 >= ImageList_GetImageCount(himl2))
    return nullptr;
  const POINT first{std::max(0, -dx), std::max(0, -dy)};
  const POINT second{first.x + dx, first.y + dy};
  const SIZE size{std::max(first.x + cx1, second.x + cx2), std::max(first.y + cy1, second.y + cy2)};
  ImagePair merged = blankPair(size);
  if (!merged.color || !drawInto(merged, himl1, i1, first) || !drawInto(merged, himl2, i2, second)) return nullptr;
  HIMAGELIST list = ImageList_Create(size.cx, size.cy, ILC_MASK | ILC_COLORDDB, 1, 1);
  if (list && ImageList_Add(list, merged.color.get(), merged.mask.get()) < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}
