// DefWindowProc's move and size loops and caption buttons (movesize.cpp).
#pragma once

#include <windows.h>

namespace win32::user {

// SC_MOVE / SC_SIZE: the modal loop that moves or sizes `hwnd` by the mouse
// (the command's low bits: 2 for the caption, a WMSZ_* edge for sizing;
// `point` the screen point pressed) or by the keyboard (low bits 0).
void runMoveSize(HWND hwnd, WPARAM command, LPARAM point);

// A caption button (`hit`: HTMINBUTTON, HTMAXBUTTON, HTCLOSE) pressed: true
// when the button comes up over the same button.
bool trackCaptionButton(HWND hwnd, UINT hit);

}  // namespace win32::user
