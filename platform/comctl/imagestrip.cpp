/*
 * Keeps tool bar images as bitmap strips, each a row of equal-width images, numbered across strips
 * in the order they were added. add and replace keep total_ equal to the sum of the strips'
 * counts. A bitmap passed as owned is deleted by these strips, either later or by the call that
 * refuses it. draw and makeImageList both take image i of a strip from x = i * width, row 0.
 */
#include "imagestrip.h"

namespace win32::comctl {

ImageStrips::~ImageStrips() {
  for (const Strip& s : strips_)
    if (s.owned) DeleteObject(s.bitmap);
}

int ImageStrips::add(HBITMAP bitmap, bool owned, int count, HINSTANCE source, UINT_PTR sourceId) {
  BITMAP info{};
  // An owned bitmap is deleted even when it is refused, so the caller never deletes it after
  // passing it.
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info || count <= 0) {
    if (owned && bitmap) DeleteObject(bitmap);
    return -1;
  }
  // The index of the strip's first image: after strips of 3 and 5 images, the next add returns 8.
  int first = total_;
  strips_.push_back(Strip{bitmap, owned, count, source, sourceId});
  total_ += count;
  return first;
}

bool ImageStrips::replace(HINSTANCE source, UINT_PTR sourceId, HBITMAP bitmap, bool owned, int count,
                          HINSTANCE newSource, UINT_PTR newSourceId) {
  BITMAP info{};
  for (Strip& s : strips_) {
    // Strips are matched by source and sourceId, and only the first match is replaced.
    if (s.source != source || s.sourceId != sourceId) continue;
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info || count <= 0) break;
    if (s.owned) DeleteObject(s.bitmap);
    // Replacing 3 images with 5 adds 2 to total_ and shifts the indices of every later strip by 2.
    total_ += count - s.count;
    s = Strip{bitmap, owned, count, newSource, newSourceId};
    return true;
  }
  if (owned && bitmap) DeleteObject(bitmap);
  return false;
}

void ImageStrips::draw(HDC dc, int index, SIZE imageSize, int x, int y, bool disabled) const {
  if (index < 0) return;
  for (const Strip& s : strips_) {
    // With counts 3 and 5, index 4 passes the first strip (becoming 1) and is drawn from x =
    // imageSize.cx of the second; an index at or past total_ draws nothing.
    if (index >= s.count) {
      index -= s.count;
      continue;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldSource = SelectObject(source, s.bitmap);
    if (!disabled) {
      BitBlt(dc, x, y, imageSize.cx, imageSize.cy, source, index * imageSize.cx, 0, SRCCOPY);
    } else {
      // DrawState greys a whole bitmap: copy the one image out first.
      HBITMAP single = CreateCompatibleBitmap(dc, imageSize.cx, imageSize.cy);
      HDC target = CreateCompatibleDC(dc);
      HGDIOBJ oldTarget = SelectObject(target, single);
      BitBlt(target, 0, 0, imageSize.cx, imageSize.cy, source, index * imageSize.cx, 0, SRCCOPY);
      SelectObject(target, oldTarget);
      DeleteDC(target);
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(single), 0, x, y, imageSize.cx, imageSize.cy,
                 DST_BITMAP | DSS_DISABLED);
      DeleteObject(single);
    }
    SelectObject(source, oldSource);
    DeleteDC(source);
    return;
  }
}

HIMAGELIST ImageStrips::makeImageList(SIZE imageSize) const {
  if (total_ <= 0 || imageSize.cx <= 0 || imageSize.cy <= 0) return nullptr;
  HIMAGELIST list = ImageList_Create(imageSize.cx, imageSize.cy, ILC_COLOR32, total_, 0);
  if (!list) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen), target = CreateCompatibleDC(screen);
  for (const Strip& s : strips_) {
    // Only the strip's first `count` images belong to the tool bar.
    HBITMAP images = CreateCompatibleBitmap(screen, s.count * imageSize.cx, imageSize.cy);
    HGDIOBJ oldSource = SelectObject(source, s.bitmap), oldTarget = SelectObject(target, images);
    BitBlt(target, 0, 0, s.count * imageSize.cx, imageSize.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    // ImageList_Add cuts the bitmap at the list's width, so each strip adds its images in the same
    // numbering that draw uses.
    ImageList_Add(list, images, nullptr);
    DeleteObject(images);
  }
  DeleteDC(source);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
  return list;
}

}  // namespace win32::comctl
