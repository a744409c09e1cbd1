// A check, made once outside a benchmark's timed loop, that the repaint it
// times really paints: the client area is first covered with a colour no
// control draws, then repainted; no sampled pixel may keep that colour, and
// the samples must show at least two colours (text or lines on a ground).
#pragma once

#include <windows.h>

#include <set>

inline bool repaintsItsArea(HWND hwnd) {
  constexpr COLORREF kUnpainted = RGB(255, 0, 254);
  RECT client{};
  GetClientRect(hwnd, &client);
  if (client.right <= 8 || client.bottom <= 8) return false;
  HDC dc = GetDC(hwnd);
  HBRUSH unpainted = CreateSolidBrush(kUnpainted);
  FillRect(dc, &client, unpainted);
  DeleteObject(unpainted);
  ReleaseDC(hwnd, dc);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  dc = GetDC(hwnd);
  std::set<COLORREF> seen;
  bool covered = true;
  for (int y = 1; y < client.bottom; y += 2)
    for (int x = 1; x < client.right; x += 3) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == kUnpainted) covered = false;
      seen.insert(c);
    }
  ReleaseDC(hwnd, dc);
  return covered && seen.size() >= 2;
}
