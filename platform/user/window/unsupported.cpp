// Functions the window system here cannot perform: each fails as Windows
// fails, with ERROR_CALL_NOT_IMPLEMENTED as the last error. Nothing of the
// run-time calls them; a program that does learns it cannot have them.
//   SetWinEventHook   accessibility events are not raised;
//   SetWindowRgn      windows are rectangles (GetWindowRgn: no region);
//   ScrollDC          device contexts do not move their own pixels.
#include <windows.h>

namespace {

template <class T>
T notImplemented(T answer) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return answer;
}

}  // namespace

extern "C" HWINEVENTHOOK WINAPI SetWinEventHook(DWORD, DWORD, HMODULE, WINEVENTPROC, DWORD, DWORD, DWORD) {
  return notImplemented<HWINEVENTHOOK>(nullptr);
}

extern "C" BOOL WINAPI UnhookWinEvent(HWINEVENTHOOK) { return notImplemented(FALSE); }

extern "C" int WINAPI SetWindowRgn(HWND hwnd, HRGN, BOOL) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return notImplemented(0);
}

extern "C" int WINAPI GetWindowRgn(HWND hwnd, HRGN) {
  // A window without a region answers ERROR (0), as on Windows.
  if (!IsWindow(hwnd)) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return ERROR;
}

extern "C" BOOL WINAPI ScrollDC(HDC, int, int, const RECT*, const RECT*, HRGN, LPRECT) { return notImplemented(FALSE); }
