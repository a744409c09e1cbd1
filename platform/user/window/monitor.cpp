// Monitors: the screen is one monitor, the primary, whose work area is
// SPI_GETWORKAREA's (on a display, what its window manager leaves free).
#include "window.h"

#include <cstring>

namespace {

// The one monitor's handle; any other is no monitor.
const HMONITOR kPrimary = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x00010001));

RECT screenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// A place on the screen is on the monitor; one off it is on none, or on
// the primary monitor when the flags ask for a monitor anyway (the nearest
// one is the only one).
HMONITOR monitorFor(bool onScreen, DWORD flags) {
  if (onScreen) return kPrimary;
  return (flags & (MONITOR_DEFAULTTOPRIMARY | MONITOR_DEFAULTTONEAREST)) ? kPrimary : nullptr;
}

}  // namespace

extern "C" HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const RECT screen = screenRect();
  RECT both;
  // An empty rectangle counts by its corner.
  if (IsRectEmpty(rect)) return monitorFor(PtInRect(&screen, POINT{rect->left, rect->top}) != FALSE, flags);
  return monitorFor(IntersectRect(&both, rect, &screen) != FALSE, flags);
}

extern "C" HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
  const RECT screen = screenRect();
  return monitorFor(PtInRect(&screen, point) != FALSE, flags);
}

extern "C" HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
  WINDOWPLACEMENT placement{sizeof placement};
  RECT rect;
  if (!GetWindowRect(hwnd, &rect)) return monitorFor(false, flags);
  // A minimized window is on the monitor of its restored place.
  if (IsIconic(hwnd) && GetWindowPlacement(hwnd, &placement)) rect = placement.rcNormalPosition;
  return MonitorFromRect(&rect, flags);
}

extern "C" BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != kPrimary) {
    SetLastError(ERROR_INVALID_MONITOR_HANDLE);
    return FALSE;
  }
  if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = screenRect();
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &info->rcWork, 0);
  info->dwFlags = MONITORINFOF_PRIMARY;
  if (info->cbSize == sizeof(MONITORINFOEXA)) {
    auto* ex = reinterpret_cast<LPMONITORINFOEXA>(info);
    memset(ex->szDevice, 0, sizeof ex->szDevice);
    strncpy(ex->szDevice, "\\\\.\\DISPLAY1", sizeof ex->szDevice - 1);
  }
  return TRUE;
}
