// The tool bar's images: bitmap strips of the program or a module, the
// standard sets, or the program's own image list drawn instead.
#include "toolbar.h"

#include "standardimages.h"

#include <algorithm>

namespace win32::comctl::toolbar {
namespace {

// The image size grows the buttons to hold it with their margin.
void growButtonsFor(Toolbar& tb, SIZE image) {
  tb.button.cx = std::max<LONG>(tb.button.cx, image.cx + kImageMargin);
  tb.button.cy = std::max<LONG>(tb.button.cy, image.cy + kImageMargin);
}

// One of the standard image sets (IDB_*) drawn at its size and added to the
// tool bar's images: to the program's list when it set one, else as a
// strip (setting the image size when the strip is the first). Answers the
// index of the first image added, or -1 for an unknown set.
int addStandardImages(HWND hwnd, Toolbar& tb, UINT_PTR set) {
  SIZE imageSize{};
  int count = 0;
  HBITMAP strip = drawStandardImages(set, GetSysColor(COLOR_BTNFACE), &imageSize, &count);
  if (!strip) return -1;
  if (tb.imageList) {
    const int first = ImageList_GetImageCount(tb.imageList);
    const int added = ImageList_Add(tb.imageList, strip, nullptr);
    DeleteObject(strip);
    InvalidateRect(hwnd, nullptr, TRUE);
    return added < 0 ? -1 : first;
  }
  if (tb.images.count() == 0) {
    tb.bitmap = imageSize;
    growButtonsFor(tb, imageSize);
  }
  const int first = tb.images.add(strip, true, count);
  relayout(hwnd, tb);
  return first;
}

// TB_LOADIMAGES: a standard set from HINST_COMMCTRL; answers the number of
// images the tool bar has then (0 when nothing could be loaded).
LRESULT loadImages(HWND hwnd, Toolbar& tb, WPARAM set, HINSTANCE source) {
  if (source != HINST_COMMCTRL || addStandardImages(hwnd, tb, set) < 0) return 0;
  return tb.imageList ? ImageList_GetImageCount(tb.imageList) : tb.images.count();
}

// TB_ADDBITMAP: a bitmap resource of a module (colours mapped to the
// system's) or, with a null instance, an HBITMAP the caller keeps.
LRESULT addBitmap(HWND hwnd, Toolbar& tb, int count, const TBADDBITMAP* add) {
  if (add && add->hInst == HINST_COMMCTRL) return addStandardImages(hwnd, tb, add->nID);  // the set knows its count
  if (!add || count <= 0) return -1;
  if (!add->hInst) return tb.images.add(reinterpret_cast<HBITMAP>(add->nID), false, count, nullptr, add->nID);
  HBITMAP mapped = CreateMappedBitmap(add->hInst, (INT_PTR)add->nID, 0, nullptr, 0);
  return tb.images.add(mapped, true, count, add->hInst, add->nID);
}

LRESULT replaceBitmap(HWND hwnd, Toolbar& tb, const TBREPLACEBITMAP* r) {
  if (!r || r->nButtons <= 0) return FALSE;
  HBITMAP bitmap = r->hInstNew ? CreateMappedBitmap(r->hInstNew, (INT_PTR)r->nIDNew, 0, nullptr, 0)
                               : reinterpret_cast<HBITMAP>(r->nIDNew);
  if (!tb.images.replace(r->hInstOld, r->nIDOld, bitmap, r->hInstNew != nullptr, r->nButtons, r->hInstNew, r->nIDNew))
    return FALSE;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

}  // namespace

LRESULT onAddBitmap(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return addBitmap(hwnd, tb, (int)wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
}

LRESULT onLoadImages(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return loadImages(hwnd, tb, wParam, reinterpret_cast<HINSTANCE>(lParam));
}

LRESULT onReplaceBitmap(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  return replaceBitmap(hwnd, tb, reinterpret_cast<const TBREPLACEBITMAP*>(lParam));
}

LRESULT onChangeBitmap(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return FALSE;
  tb.buttons[(size_t)index].data.iBitmap = (int)lParam;
  invalidateButton(hwnd, tb.buttons[(size_t)index]);
  return TRUE;
}

LRESULT onGetBitmap(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  const int index = indexOfCommand(tb, (int)wParam);
  return index < 0 ? -1 : tb.buttons[(size_t)index].data.iBitmap;
}

LRESULT onSetBitmapSize(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  const SIZE image{LOWORD(lParam), HIWORD(lParam)};
  if (image.cx <= 0 || image.cy <= 0) return FALSE;
  tb.bitmap = image;
  growButtonsFor(tb, image);
  relayout(hwnd, tb);
  return TRUE;
}

// The program's list replaces the strips; its images set the bitmap size
// and the buttons grow to hold them. Answers the list set before.
LRESULT onSetImageList(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  HIMAGELIST old = tb.imageList;
  tb.imageList = reinterpret_cast<HIMAGELIST>(lParam);
  int cx = 0, cy = 0;
  if (tb.imageList && ImageList_GetIconSize(tb.imageList, &cx, &cy) && cx > 0 && cy > 0) {
    tb.bitmap = SIZE{cx, cy};
    growButtonsFor(tb, tb.bitmap);
  }
  relayout(hwnd, tb);
  return reinterpret_cast<LRESULT>(old);
}

// The program's list, or else the strips as a list the tool bar owns
// (made again when images were added since).
LRESULT onGetImageList(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) {
  if (tb.imageList) return reinterpret_cast<LRESULT>(tb.imageList);
  if (tb.images.count() > 0 && (!tb.stripList || tb.stripListCount != tb.images.count())) {
    if (tb.stripList) ImageList_Destroy(tb.stripList);
    tb.stripList = tb.images.makeImageList(tb.bitmap);
    tb.stripListCount = tb.images.count();
  }
  return reinterpret_cast<LRESULT>(tb.stripList);
}

}  // namespace win32::comctl::toolbar
