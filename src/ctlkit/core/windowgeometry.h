// Small window utilities exported by both control libraries: centring a
// window, converting a rectangle between client and screen coordinates and
// the outer size of a window.
#pragma once

#include <windows.h>

extern "C" {
// Centres the window on its parent's client area (the screen without a
// parent), `offset` pixels lower; clamped to 0. MoveWindow's result; 0 for
// no window.
BOOL WINAPI CenterWindow(HWND window, int offset);
// Both corners of the rectangle from client to screen coordinates of the window, and back.
void WINAPI RCtoS(HWND window, LPRECT rect);
void WINAPI RStoC(HWND window, LPRECT rect);
// Height or width of the window rectangle; 0 for no window.
int WINAPI WindowHeight(HWND window);
int WINAPI WindowWidth(HWND window);
}
