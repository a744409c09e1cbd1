// The MDI client's scroll bars: a client made with WS_HSCROLL or WS_VSCROLL
// scrolls over its children. Its range is the children's extent joined with
// the client area, the position where the client area starts; it is set
// again, once the client's queue comes to it (as Windows posts it), after a
// child comes, goes, moves or is sized and after the client is sized, and a
// bar with nothing to scroll is hidden. Scrolling moves the children. A
// maximized child fills the client: nothing scrolls then.
#include "mdi.h"

#include <algorithm>

namespace win32::user {

UINT calcChildScrollMessage() {
  static const UINT message = RegisterWindowMessageA("KyMdiCalcChildScroll");
  return message;
}

void updateChildScroll(MdiClient& client) {
  if (!client.scrollBars || client.scrollPending || client.scrolling) return;
  client.scrollPending = PostMessageA(client.self, calcChildScrollMessage(), 0, 0) != FALSE;
}

void calcChildScroll(MdiClient& client) {
  if (!client.scrollBars || client.calculating || client.scrolling) return;
  client.calculating = true;
  // Showing or hiding a bar changes the client area: the range is set again for the new one.
  for (int round = 0; round < 3; ++round) {
    RECT area{};
    GetClientRect(client.self, &area);
    RECT extent = area;
    if (!client.maximized)
      for (HWND child : client.children) {
        if (!IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, client.self, reinterpret_cast<POINT*>(&r), 2);
        UnionRect(&extent, &extent, &r);
      }
    const struct {
      int bar;
      DWORD style;
      LONG low, high, start, end;
    } bars[] = {{SB_HORZ, WS_HSCROLL, extent.left, extent.right, area.left, area.right},
                {SB_VERT, WS_VSCROLL, extent.top, extent.bottom, area.top, area.bottom}};
    for (const auto& b : bars) {
      if (!(client.scrollBars & b.style)) continue;
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS};
      si.nMin = b.low;
      si.nMax = b.high - 1;
      si.nPage = (UINT)std::max<LONG>(0, b.end - b.start);
      si.nPos = b.start;
      SetScrollInfo(client.self, b.bar, &si, TRUE);
    }
    RECT after{};
    GetClientRect(client.self, &after);
    if (EqualRect(&after, &area)) break;
  }
  client.calculating = false;
}

LRESULT scrollChildren(MdiClient& client, int bar, WPARAM wParam) {
  const WORD code = LOWORD(wParam);
  SCROLLINFO si{sizeof si, SIF_ALL};
  if (!GetScrollInfo(client.self, bar, &si)) return 0;
  const int line = GetSystemMetrics(bar == SB_HORZ ? SM_CXVSCROLL : SM_CYHSCROLL);
  const int page = std::max(1, (int)si.nPage);
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = (short)HIWORD(wParam); break;
    case SB_ENDSCROLL: calcChildScroll(client); return 0;
    default: return 0;
  }
  pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - page + 1));
  const int delta = si.nPos - pos;
  if (delta == 0) return 0;
  client.scrolling = true;
  ScrollWindowEx(client.self, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr,
                 nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  client.scrolling = false;
  // While the thumb is dragged the range stays as it was at the start; the
  // children's new extent is taken when the scrolling ends.
  if (code == SB_THUMBTRACK) SetScrollPos(client.self, bar, pos, TRUE);
  else calcChildScroll(client);
  return 0;
}

}  // namespace win32::user
