// Raw input of the layer: what a keyboard and a mouse would produce,
// queued for the thread that owns the window it goes to.
#pragma once

#include <windows.h>

namespace win32::user {

// A key went down or up (generic VK_SHIFT/VK_CONTROL/VK_MENU or any other key).
void queueKeyInput(BYTE vk, bool up);
// The same with the scan code the keyboard gave (a display's own keys).
void queueKeyInput(BYTE vk, bool up, UINT scan, bool extended);
// A character typed with no key of its own (an input tool's, a key remapped
// at run time): VK_PACKET with the character in the high word of wParam, as
// Windows sends it; TranslateMessage makes it WM_CHAR.
void queueCharacterInput(char16_t character, bool up);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN ... WM_MOUSEWHEEL in client
// form) at a screen point; `wheel` is the wheel delta of WM_MOUSEWHEEL.
void queueMouseInput(UINT msg, POINT screen, short wheel);

// Whether the key is down in the thread's key state.
inline bool keyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// rawinput.cpp: the pointer left every window of the program (a display's
// pointer went elsewhere): windows watched for TME_LEAVE hear WM_MOUSELEAVE.
void pointerLeftAllWindows();

// keyboard.cpp: the scan code of a virtual key (US layout), and whether it is an extended key.
UINT scanCodeOf(UINT vk, bool& extended);
// keyboard.cpp: the character of a key with the given key state, 0 when none.
int characterOf(UINT vk, const BYTE* keys);

// caret.cpp: the caret of a thread (client coordinates of its owner). Lock held.
bool caretOfThreadLocked(DWORD threadId, HWND& owner, RECT& rect, bool& visible);

// cursor.cpp: moves the cursor inside the screen and the clip rectangle. Lock held.
POINT moveCursorLocked(POINT p);

// focus.cpp: the calling thread's capture moves to `hwnd` (nullptr: it is
// released) and the window that had it hears WM_CAPTURECHANGED; false, with
// the last error set, for a window it cannot go to. `byMenu` is the menu
// loop's own move: from a menu loop's move to the end of its release's
// WM_CAPTURECHANGED, the program's moves (SetCapture, ReleaseCapture) are
// refused with ERROR_ACCESS_DENIED, as on Windows, so that no handler fights
// the menu for the capture. A window that goes releases it the same way.
bool moveCapture(HWND hwnd, bool byMenu, HWND& previous);
// The menu loop takes the capture for `hwnd`, and gives it back (if
// `holder` still has it; nullptr: whoever has it); the program may move it again after.
void setMenuCapture(HWND hwnd);
void releaseMenuCapture(HWND holder = nullptr);

// focus.cpp: the foreground window (lock held).
HWND foregroundWindowLocked();

// tree.cpp: the window under a screen point (no messages).
HWND windowFromPointNoMessages(POINT screen);

}  // namespace win32::user
