// The screen a top-level window is shown on: none (headless, the default)
// or an X server (x11_*.cpp). The window system calls these where what a
// person would see changes; without a display each call is one test of a
// flag, so the headless path keeps its speed and behaviour.
//
// Which display: KY_DISPLAY=headless forces none; KY_DISPLAY=x11 or a set
// DISPLAY selects the X server named by DISPLAY. The choice is made once,
// on first use; a server that cannot be reached leaves the program
// headless with a message on stderr.
//
// Top-level windows become X windows of their window size showing their
// surface (frame, caption and children as the layer draws them); child
// windows stay the layer's own.
#pragma once

#include <windows.h>

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace win32::user::display {

// True when top-level windows are shown on an X server.
bool onServer();

// Lock not held. A top-level window's place, size, visibility, owner or
// style changed: its X window follows (made when first shown).
void placeChanged(HWND top);
// Lock held. The window leaves the table: its X window goes.
void destroyed(HWND top);
// Lock held or not. `rect` (surface coordinates) of the window's surface
// is drawn on next and is sent to the server at the next flush. Call it
// before drawing: it waits until the server has read the surface's last
// upload.
void damaged(HWND top, const RECT& rect);
// Lock held or not. A top-level window's surface (white, RGB24) whose
// pixels the server reads straight from shared memory; nullptr when
// headless or when the server shares none: the caller makes an ordinary one.
cairo_surface_t* makeSurface(int width, int height);
// Lock not held. The caption text of the window changed.
void textChanged(HWND top);
// Lock not held. The window became the active window of its thread: it
// takes the server's keyboard focus.
void activated(HWND top);
// Lock not held. The capture went to `hwnd` (nullptr: released): the
// pointer is grabbed for its top-level window meanwhile, so that the mouse
// reaches it outside its windows too.
void captureChanged(HWND hwnd);
// Lock not held. WM_SETICON gave the window another icon.
void iconChanged(HWND top);
// Lock not held. The calling thread's caret was made, moved, shown, hidden or destroyed.
void caretChanged();
// Lock not held. SetCursor changed the cursor's shape.
void cursorChanged(HCURSOR cursor);
// Lock not held. The clipboard got text (closed after a change): other
// programs on the server may paste it now.
void clipboardChanged();
// Lock not held. The text another program on the server put on the
// clipboard; false when none did (or the program itself owns it).
bool foreignClipboardText(std::u16string& text);
// Lock held or not. The size of the display's screen; false when headless.
bool screenSize(SIZE* size);
// Lock held or not. The part of the display's screen a window manager
// leaves to windows (_NET_WORKAREA); false when headless or when none says.
bool workArea(RECT* area);
// Lock held or not. True when a window manager draws the frame and title
// bar of a top-level window of these styles; `insets` are its widths on
// each side (left, top, right, bottom), which the layer takes for the
// window's non-client frame and draws none of its own. With `top`, the
// widths of that window's frame as the manager last said (they change with
// its state); without, those of a new window of these styles.
bool managerFrame(DWORD style, DWORD exStyle, RECT* insets, HWND top = nullptr);
// Lock held or not. True when a minimised top-level window stays on the
// screen as a small title bar (an X server without a window manager, as
// Windows without a shell leaves it); false headless and under a manager,
// whose icons stand for minimised windows.
bool minimizedOnScreen();
// Lock not held. Sends what the calling thread's windows drew since the
// last flush; called whenever the thread finds its queue empty.
void flush();

}  // namespace win32::user::display
