// The check box pictures of the tree and list views' check box styles,
// drawn with DrawFrameControl as the system draws a check box button.
#include "commonstate.h"

namespace win32::comctl {

HIMAGELIST makeCheckBoxImages(HWND hwnd, bool leadingBlank) {
  constexpr int kSize = 16, kBox = 13;
  constexpr COLORREF kKey = RGB(255, 0, 255);
  const int first = leadingBlank ? 1 : 0, count = first + 2;
  HIMAGELIST list = ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, count, 0);
  if (!list) return nullptr;
  HDC screen = GetDC(hwnd);
  HBITMAP strip = CreateCompatibleBitmap(screen, count * kSize, kSize);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  HBRUSH key = CreateSolidBrush(kKey);
  RECT all{0, 0, count * kSize, kSize};
  FillRect(dc, &all, key);
  DeleteObject(key);
  for (int k = first; k < count; ++k) {
    const int left = k * kSize + (kSize - kBox) / 2, top = (kSize - kBox) / 2;
    RECT box{left, top, left + kBox, top + kBox};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (k == first + 1 ? DFCS_CHECKED : 0));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(hwnd, screen);
  ImageList_AddMasked(list, strip, kKey);
  DeleteObject(strip);
  return list;
}

}  // namespace win32::comctl
