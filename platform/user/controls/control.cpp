// Helpers shared by the standard controls (see control.h).
#include "control.h"

namespace win32::user::control {

std::string windowText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(length + 1, '\0');
  // GetWindowTextA copies at most length characters plus the terminator; the string is cut to the
  // count it reports, so shorter text ends there.
  text.resize(GetWindowTextA(hwnd, text.data(), length + 1));
  return text;
}

void notifyParent(HWND hwnd, WORD code) {
  // A control without a creation parent notifies no one.
  HWND parent = creationParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM((WORD)GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

HBRUSH colorBrush(HWND hwnd, HDC dc, UINT ctlColorMessage) {
  HWND parent = creationParent(hwnd);
  HBRUSH brush = parent ? (HBRUSH)SendMessageA(parent, ctlColorMessage, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
  // When the parent answers no brush, DefWindowProcA supplies the default colours.
  if (!brush) brush = (HBRUSH)DefWindowProcA(hwnd, ctlColorMessage, (WPARAM)dc, (LPARAM)hwnd);
  return brush;
}

HFONT fontOrSystem(HFONT font) { return font ? font : (HFONT)GetStockObject(SYSTEM_FONT); }

PaintScope::PaintScope(HWND hwnd, WPARAM givenDC) : hwnd_(hwnd) {
  // A DC given in wParam is used as it is and never passed to EndPaint; only BeginPaint sets
  // began_.
  if (givenDC) {
    dc_ = (HDC)givenDC;
  } else {
    dc_ = BeginPaint(hwnd, &ps_);
    began_ = true;
  }
}

PaintScope::~PaintScope() {
  if (began_) EndPaint(hwnd_, &ps_);
}

int lineHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // A failed or zero metric falls back to 16.
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

SIZE imageSize(HANDLE image, UINT type) {
  if (!image) return SIZE{0, 0};
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    ICONINFO info{};
    if (!GetIconInfo((HICON)image, &info)) return SIZE{0, 0};
    BITMAP bm{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    // A mask-only icon stacks its AND and XOR masks in one bitmap, so its height is half the
    // bitmap's.
    SIZE size{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
    // GetIconInfo hands over copies of both bitmaps, which are deleted here.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
  }
  BITMAP bm{};
  if (type == IMAGE_BITMAP && GetObjectA(image, sizeof bm, &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
  return SIZE{0, 0};
}

}  // namespace win32::user::control
