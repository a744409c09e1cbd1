// Geometry, hit testing, painting and range arithmetic of scroll bars (see
// scrollbarparts.h).
#include "scrollbarparts.h"

#include <algorithm>

namespace win32::user::scrollbars {
namespace {

// A bar thinner than 8 pixels uses its own thickness as the floor instead, so the minimum never
// exceeds the bar's width across.
constexpr int kMinThumb = 8;  // pixels: a thumb never shrinks below this

// ESB_DISABLE_LTUP covers the up/left arrow and ESB_DISABLE_RTDN covers the down/right arrow;
// `first` picks which bit is tested.
bool arrowDisabled(const ScrollBarState& s, bool first) {
  return (s.disabledArrows & (first ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN)) != 0;
}

// Turns a span measured along the bar, in pixels from its start, into a rectangle as thick as the
// whole bar. Vertical bars measure from the top, horizontal ones from the left.
RECT along(const Layout& l, int from, int to) {
  return l.vertical ? RECT{l.bar.left, l.bar.top + from, l.bar.right, l.bar.top + to}
                    : RECT{l.bar.left + from, l.bar.top, l.bar.left + to, l.bar.bottom};
}

}  // namespace

// With min 0, max 99 and page 10, the highest position is 90, so the page's last line is 99.
// std::max stops a page larger than the range from answering a value below min.
int maxPosition(const ScrollBarState& s) { return s.page ? std::max(s.min, s.max - (int)s.page + 1) : s.max; }

// With the range 0..99, a page of 100 scrolls nothing (100 > 99), while a page of 99 still leaves
// one step.
bool scrollsNothing(const ScrollBarState& s) { return s.min >= s.max || (s.page && (int)s.page > s.max - s.min); }

// The range is applied before the page, so the page is capped by the new range. The position is
// clamped last, even without SIF_POS, so narrowing the range or widening the page pulls it back
// in.
int applyScrollInfo(ScrollBarState& s, const SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    s.min = si.nMin;
    s.max = si.nMax;
    s.rangeSet = true;
  }
  // The page never exceeds the number of positions in the range; a range with max below min caps
  // it at 0.
  if (si.fMask & SIF_PAGE) s.page = (int)std::min<UINT>(si.nPage, (UINT)std::max(0, s.max - s.min + 1));
  if (si.fMask & SIF_POS) s.pos = si.nPos;
  // The outer std::max keeps the clamp's upper bound from falling below min, which std::clamp
  // requires.
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPosition(s)));
  return s.pos;
}

void readScrollInfo(const ScrollBarState& s, SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    si.nMin = s.min;
    si.nMax = s.max;
  }
  if (si.fMask & SIF_PAGE) si.nPage = (UINT)s.page;
  if (si.fMask & SIF_POS) si.nPos = s.pos;
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = s.trackPos;
}

// Example: length 100 and thickness 16 give arrows of 16 and a track of 68. Range 0..99 with page
// 10 gives a thumb of 6, raised to 8, and maxPosition 90. Position 45 then puts the thumb 60*45/90
// = 30 pixels into the track, so it starts at 46.
ThumbSpan thumbOf(int length, int thickness, const ScrollBarState& s, bool enabled) {
  // Arrows are square; a bar too short for two shares its length between them.
  const int arrow = std::min(thickness, length / 2);
  const int trackLength = std::max(0, length - 2 * arrow);
  // A disabled window, a range that scrolls nothing, or both arrows disabled all show no thumb,
  // answered as start 0 and length 0.
  if (!enabled || scrollsNothing(s) || s.disabledArrows == ESB_DISABLE_BOTH) return {};
  // The thumb's share of the track is the page's share of the range; a bar without page has a square thumb.
  int thumb = s.page ? (int)((long long)trackLength * s.page / std::max(1, s.max - s.min + 1)) : thickness;
  thumb = std::max(thumb, std::min(kMinThumb, thickness));
  // A thumb that fills the whole track could not move, so the bar then shows none.
  if (thumb >= trackLength) return {};
  const int range = maxPosition(s) - s.min;
  // The product is taken as long long so track pixels times positions cannot overflow int; the
  // division rounds down.
  const int offset = range > 0 ? (int)((long long)(trackLength - thumb) * (s.pos - s.min) / range) : 0;
  return {arrow + offset, thumb};
}

Layout layoutOf(const RECT& bar, bool vertical, const ScrollBarState& s, bool enabled) {
  Layout l;
  l.vertical = vertical;
  l.bar = bar;
  int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  int arrow = std::min(thickness, length / 2);
  l.first = along(l, 0, arrow);
  l.last = along(l, length - arrow, length);
  l.trackStart = arrow;
  l.trackLength = std::max(0, length - 2 * arrow);
  const ThumbSpan thumb = thumbOf(length, thickness, s, enabled);
  // Without a thumb, `thumb` stays empty and thumbLength stays 0, which hitTest, positionAt and
  // paint read as no thumb.
  if (thumb.length == 0) return l;
  l.thumbLength = thumb.length;
  l.thumb = along(l, thumb.start, thumb.start + thumb.length);
  return l;
}

// Arrows are tested before the thumb. With no thumb, the track between the arrows answers
// kNowhere, so page presses only occur while a thumb shows.
int hitTest(const Layout& l, POINT p) {
  if (!PtInRect(&l.bar, p)) return kNowhere;
  if (PtInRect(&l.first, p)) return SB_LINEUP;
  if (PtInRect(&l.last, p)) return SB_LINEDOWN;
  if (IsRectEmpty(&l.thumb)) return kNowhere;
  if (PtInRect(&l.thumb, p)) return kThumb;
  int at = l.vertical ? p.y : p.x;
  int thumbStart = l.vertical ? l.thumb.top : l.thumb.left;
  // The point is compared with the thumb's leading edge: before it is page up, after the thumb is
  // page down.
  return at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
}

// Example: a track of 100 and a thumb of 20 give room 80. With range 10 and offset 8, the result
// is (80+79)/80 = 1, and layoutOf puts position 1 at 80*1/10 = 8. Offsets outside the track clamp
// to its ends.
int positionAt(const Layout& l, const ScrollBarState& s, int leading) {
  int room = l.trackLength - l.thumbLength;
  if (room <= 0) return s.min;
  int offset = std::clamp(leading - l.trackStart, 0, room);
  int range = maxPosition(s) - s.min;
  // The first position whose thumb stands at `offset` (the inverse of layoutOf's rounding down).
  return s.min + (int)(((long long)offset * range + room - 1) / room);
}

void paint(HDC dc, const Layout& l, const ScrollBarState& s, bool enabled, int pressed, HBRUSH track, bool focused) {
  bool useless = scrollsNothing(s);
  UINT firstGlyph = l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  UINT lastGlyph = l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  RECT first = l.first, last = l.last;
  // Arrows show inactive when the window is disabled, the range scrolls nothing, or their ESB bit
  // is set; they show pushed when `pressed` names them.
  auto arrowState = [&](bool isFirst) {
    UINT state = 0;
    if (!enabled || useless || arrowDisabled(s, isFirst)) state |= DFCS_INACTIVE;
    if (pressed == (isFirst ? SB_LINEUP : SB_LINEDOWN)) state |= DFCS_PUSHED;
    return state;
  };
  DrawFrameControl(dc, &first, DFC_SCROLL, firstGlyph | arrowState(true));
  DrawFrameControl(dc, &last, DFC_SCROLL, lastGlyph | arrowState(false));
  // The track is filled after the arrows and before the thumb, which is drawn over it.
  RECT trackRect = along(l, l.trackStart, l.trackStart + l.trackLength);
  FillRect(dc, &trackRect, track);
  if (IsRectEmpty(&l.thumb)) return;
  // The part of the track held down shows dark.
  if (pressed == SB_PAGEUP || pressed == SB_PAGEDOWN) {
    // For page up, the held area runs from the track's start to the thumb's leading edge; for page
    // down, it runs from the thumb's trailing edge to the track's end.
    RECT held = trackRect;
    if (pressed == SB_PAGEUP) {
      (l.vertical ? held.bottom : held.right) = l.vertical ? l.thumb.top : l.thumb.left;
    } else {
      (l.vertical ? held.top : held.left) = l.vertical ? l.thumb.bottom : l.thumb.right;
    }
    FillRect(dc, &held, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = l.thumb;
  // BF_ADJUST shrinks only the local copy, so l.thumb keeps its full size for the focus mark.
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  if (focused) {
    RECT mark = l.thumb;
    // The focus mark sits 3 pixels inside the thumb's outer edge.
    InflateRect(&mark, -3, -3);
    DrawFocusRect(dc, &mark);
  }
}

}  // namespace win32::user::scrollbars
