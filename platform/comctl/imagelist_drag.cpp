// Drag images: while something is dragged the program shows an image at the
// mouse over a window (or the screen). ImageList_BeginDrag copies one image
// into a list of the drag's own with a hot spot; ImageList_DragEnter shows
// it in a window at a point given from the window's top-left corner (not
// the client area's), ImageList_DragMove moves it there, and
// ImageList_DragShowNolock hides and shows it (around the program's own
// painting). The pixels under the image are kept while it is shown and put
// back when it moves or hides, so the window is left as it was.
// ImageList_SetDragCursorImage combines an image (a cursor's) with the drag
// image, their hot spots on one point. One drag at a time, of the process.
#include "imagelistparts.h"

#include <algorithm>
#include <mutex>

namespace win32::comctl {
namespace {

struct Drag {
  HIMAGELIST images = nullptr;  // the drag's own: image 0
  POINT hotspot{};              // within the image
  bool entered = false;
  HWND window = nullptr;        // null: the screen
  POINT at{};                   // where the hot spot is, from the window's top-left
  bool shown = false;
  Bitmap saved;                 // the pixels under the image while it is shown
  POINT savedAt{};
};

std::recursive_mutex& dragMutex() {
  static std::recursive_mutex m;
  return m;
}
Drag& drag() {
  static Drag* d = new Drag;  // never destroyed: GDI may be gone at exit
  return *d;
}

SIZE sizeOf(HIMAGELIST list) {
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}

HDC windowDC(HWND window) { return window ? GetWindowDC(window) : GetDC(nullptr); }

void hide(Drag& d) {
  if (!d.shown) return;
  d.shown = false;
  const SIZE size = sizeOf(d.images);
  HDC dc = windowDC(d.window);
  if (!dc) return;
  {
    BitmapDC saved(d.saved.get());
    BitBlt(dc, d.savedAt.x, d.savedAt.y, size.cx, size.cy, saved, 0, 0, SRCCOPY);
  }
  ReleaseDC(d.window, dc);
  d.saved.reset();
}

void show(Drag& d) {
  if (d.shown || !d.entered || (d.window && !IsWindow(d.window))) return;
  const SIZE size = sizeOf(d.images);
  HDC dc = windowDC(d.window);
  if (!dc) return;
  d.savedAt = POINT{d.at.x - d.hotspot.x, d.at.y - d.hotspot.y};
  d.saved.reset(CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
  if (d.saved) {
    {
      BitmapDC saved(d.saved.get());
      BitBlt(saved, 0, 0, size.cx, size.cy, dc, d.savedAt.x, d.savedAt.y, SRCCOPY);
    }
    ImageList_Draw(d.images, 0, dc, d.savedAt.x, d.savedAt.y, ILD_TRANSPARENT);
    d.shown = true;
  }
  ReleaseDC(d.window, dc);
}

// A list of one image of `size`, made of `parts` drawn at their offsets
// (each an image of a list), masked where none of them is opaque.
struct Part {
  HIMAGELIST list;
  int index;
  POINT offset;
};
HIMAGELIST composed(SIZE size, std::initializer_list<Part> parts) {
  HIMAGELIST made = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 0);
  Bitmap colour(CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
  Bitmap mask(CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
  if (!made || !colour || !mask) {
    if (made) ImageList_Destroy(made);
    return nullptr;
  }
  {
    BitmapDC c(colour.get()), m(mask.get());
    PatBlt(c, 0, 0, size.cx, size.cy, BLACKNESS);
    PatBlt(m, 0, 0, size.cx, size.cy, WHITENESS);  // transparent until a part covers it
    for (const Part& part : parts) ImageList_Draw(part.list, part.index, c, part.offset.x, part.offset.y, ILD_TRANSPARENT);
    // Each part's mask (white transparent) ANDed in: its opaque pixels become opaque.
    for (const Part& part : parts) {
      const SIZE partSize = sizeOf(part.list);
      Bitmap partMask(CreateBitmap(partSize.cx, partSize.cy, 1, 1, nullptr));
      if (!partMask) continue;
      BitmapDC pm(partMask.get());
      ImageList_Draw(part.list, part.index, pm, 0, 0, ILD_MASK);
      BitBlt(m, part.offset.x, part.offset.y, partSize.cx, partSize.cy, pm, 0, 0, SRCAND);
    }
  }
  if (ImageList_Add(made, colour.get(), mask.get()) != 0) {
    ImageList_Destroy(made);
    return nullptr;
  }
  return made;
}

}  // namespace
}  // namespace win32::comctl

using namespace win32::comctl;

extern "C" BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  if (iTrack < 0 || iTrack >= ImageList_GetImageCount(himlTrack)) return FALSE;
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (d.images) return FALSE;  // one drag at a time
  HIMAGELIST made = composed(sizeOf(himlTrack), {Part{himlTrack, iTrack, POINT{0, 0}}});
  if (!made) return FALSE;
  d = Drag{};
  d.images = made;
  d.hotspot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

extern "C" BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images || (hwndLock && !IsWindow(hwndLock))) return FALSE;
  hide(d);
  d.window = hwndLock;
  d.at = POINT{x, y};
  d.entered = true;
  show(d);
  return TRUE;
}

extern "C" BOOL WINAPI ImageList_DragMove(int x, int y) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images) return FALSE;
  const bool wasShown = d.shown;
  hide(d);
  d.at = POINT{x, y};
  if (wasShown) show(d);
  return TRUE;
}

extern "C" BOOL WINAPI ImageList_DragShowNolock(BOOL fShow) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images || !d.entered) return FALSE;
  if (fShow) show(d);
  else hide(d);
  return TRUE;
}

extern "C" BOOL WINAPI ImageList_DragLeave(HWND hwndLock) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images) return FALSE;
  (void)hwndLock;  // the window the drag entered is the one left
  hide(d);
  d.entered = false;
  d.window = nullptr;
  return TRUE;
}

extern "C" void WINAPI ImageList_EndDrag(void) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  hide(d);
  if (d.images) ImageList_Destroy(d.images);
  d = Drag{};
}

// The image is drawn so that its hot spot (dxHotspot, dyHotspot) falls on
// the drag image's; the combined image spans both.
extern "C" BOOL WINAPI ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot, int dyHotspot) {
  if (iDrag < 0 || iDrag >= ImageList_GetImageCount(himlDrag)) return FALSE;
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images) return FALSE;
  const SIZE dragSize = sizeOf(d.images), cursorSize = sizeOf(himlDrag);
  // The cursor's top-left relative to the drag image's.
  const POINT cursor{d.hotspot.x - dxHotspot, d.hotspot.y - dyHotspot};
  const int left = std::min(0, static_cast<int>(cursor.x)), top = std::min(0, static_cast<int>(cursor.y));
  const int right = std::max(dragSize.cx, cursor.x + cursorSize.cx);
  const int bottom = std::max(dragSize.cy, cursor.y + cursorSize.cy);
  HIMAGELIST made = composed(SIZE{right - left, bottom - top},
                             {Part{d.images, 0, POINT{-left, -top}},
                              Part{himlDrag, iDrag, POINT{cursor.x - left, cursor.y - top}}});
  if (!made) return FALSE;
  const bool wasShown = d.shown;
  hide(d);
  ImageList_Destroy(d.images);
  d.images = made;
  d.hotspot = POINT{d.hotspot.x - left, d.hotspot.y - top};
  if (wasShown) show(d);
  return TRUE;
}

extern "C" HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  std::lock_guard lock(dragMutex());
  Drag& d = drag();
  if (!d.images) return nullptr;
  if (ppt) *ppt = d.at;
  if (pptHotspot) *pptHotspot = d.hotspot;
  return d.images;
}
