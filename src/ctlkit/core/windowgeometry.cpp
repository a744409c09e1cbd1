// Centring and measuring windows (see windowgeometry.h).
#include "windowgeometry.h"

#include <algorithm>

BOOL WINAPI CenterWindow(HWND window, int offset) {
  if (!IsWindow(window)) return FALSE;
  RECT own{};
  GetWindowRect(window, &own);
  HWND parent = GetParent(window);
  RECT area{};
  if (parent != nullptr)
    GetClientRect(parent, &area);
  else
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT at{(area.right - area.left - (own.right - own.left)) / 2,
           (area.bottom - area.top - (own.bottom - own.top)) / 2 + offset};
  // A child moves in its parent's client coordinates, a pop-up (a dialog
  // centred on its owner) in screen coordinates; either way it is kept from
  // going off the top-left edge of that area.
  const bool child = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
  if (parent != nullptr && !child) ClientToScreen(parent, &at);
  at.x = std::max<LONG>(at.x, 0);
  at.y = std::max<LONG>(at.y, 0);
  return MoveWindow(window, at.x, at.y, own.right - own.left, own.bottom - own.top, TRUE);
}

void WINAPI RCtoS(HWND window, LPRECT rect) {
  if (rect == nullptr) return;
  ClientToScreen(window, reinterpret_cast<LPPOINT>(&rect->left));
  ClientToScreen(window, reinterpret_cast<LPPOINT>(&rect->right));
}

void WINAPI RStoC(HWND window, LPRECT rect) {
  if (rect == nullptr) return;
  ScreenToClient(window, reinterpret_cast<LPPOINT>(&rect->left));
  ScreenToClient(window, reinterpret_cast<LPPOINT>(&rect->right));
}

int WINAPI WindowHeight(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return 0;
  return r.bottom - r.top;
}

int WINAPI WindowWidth(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return 0;
  return r.right - r.left;
}
