// The 32-bit position of a scroll bar's thumb while it is dragged: the
// WM_HSCROLL/WM_VSCROLL message carries only 16 bits of it.
#pragma once

#include <windows.h>

namespace win32 {

// The track position of `bar` (SB_HORZ, SB_VERT) of `hwnd`; 0 when it has none.
inline int trackPosition(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : 0;
}

}  // namespace win32
