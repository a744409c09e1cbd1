// GetGUIThreadInfo: what a thread's input state says at this moment (its
// active, focus and capture windows, the caret, and whether it tracks a
// menu or moves or sizes a window). A keyboard hook asks it to tell keys
// a menu takes from keys meant for the windows.
#include "input.h"
#include "queue.h"

using namespace win32::user;

extern "C" BOOL WINAPI GetGUIThreadInfo(DWORD idThread, PGUITHREADINFO info) {
  if (!info || info->cbSize != sizeof(GUITHREADINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(userMutex());
  // Thread 0 is the thread of the foreground window.
  if (idThread == 0) {
    HWND foreground = foregroundWindowLocked();
    Window* w = foreground ? findLocked(foreground) : nullptr;
    idThread = w ? w->threadId : GetCurrentThreadId();
  }
  auto q = queueOfThreadLocked(idThread);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GUITHREADINFO out{};
  out.cbSize = sizeof(GUITHREADINFO);
  out.hwndActive = q->inputState->active;
  out.hwndFocus = q->inputState->focus;
  out.hwndCapture = q->inputState->capture;
  out.hwndMenuOwner = q->menuOwner;
  out.flags = q->menuMode;
  out.hwndMoveSize = q->moveSizeWindow;
  if (q->moveSizeWindow) out.flags |= GUI_INMOVESIZE;
  bool visible = false;
  if (caretOfThreadLocked(idThread, out.hwndCaret, out.rcCaret, visible) && visible) out.flags |= GUI_CARETBLINKING;
  *info = out;
  return TRUE;
}
