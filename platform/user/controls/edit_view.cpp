// What an edit control shows: its formatting rectangle, the position of
// characters on screen, scrolling, the caret and painting.
#include "control.h"
#include "edit.h"

#include <internal/gdi/fontmeasures.h>
#include <internal/kernel/codepage.h>

#include <algorithm>

namespace win32::user::edit {
namespace {

// Never less than 1, so a rectangle squeezed to nothing still gives callers such as
// scrollCaretIntoView a positive width to divide.
int formatWidth(const Edit& e) { return std::max(1, (int)(e.format.right - e.format.left)); }

// A multi-line edit wraps unless it scrolls sideways (ES_AUTOHSCROLL or WS_HSCROLL); only a
// non-wrapping one gets a horizontal offset in scrollCaretIntoView.
bool wrapsLines(const Edit& e) { return e.multiLine() && !(e.style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }

// The indent of a line from ES_CENTER / ES_RIGHT.
int alignOffset(const Edit& e, const Line& line) {
  DWORD style = e.style();
  // With a 200-pixel rectangle and a 150-pixel line, room is 50: ES_RIGHT indents 50 and ES_CENTER
  // 25. A line as wide as the rectangle or wider always starts at its left edge.
  int room = formatWidth(e) - line.width;
  if (room <= 0) return 0;
  if (style & ES_RIGHT) return room;
  if (style & ES_CENTER) return room / 2;
  return 0;
}

// The client x of the line's first character: margin, alignment, then the horizontal scroll taken
// away.
int lineLeft(const Edit& e, const Line& line) { return (int)e.format.left + alignOffset(e, line) - e.xOffset; }

// The horizontal scroll range: scrollHorizontally clamps to it and WS_HSCROLL uses it as the bar's
// maximum.
int widestLine(const Edit& e) {
  int widest = 0;
  for (const Line& l : e.lines) widest = std::max(widest, l.width);
  return widest;
}

// Draws the bytes [from, to) of a line, `x` pixels from its start, its left
// edge at `left`, tabs expanded; answers the pixel where the piece ends.
int drawPiece(const Edit& e, HDC dc, size_t from, size_t to, int x, int left, int top, bool selected) {
  if (from >= to) return x;
  std::string shown = displayText(e, from, to - from);
  int startX = x;
  std::string run;
  int runX = x;
  auto flush = [&] {
    if (!run.empty()) TextOutA(dc, left + runX, top, run.c_str(), (int)run.size());
    run.clear();
  };
  // advanceAt gives the pixel width of the character at i and sets n to its byte count, so a
  // double-byte character moves on by two; it is given x so a tab can reach its stop.
  for (size_t i = 0, n = 1; i < shown.size(); i += n) {
    int w = advanceAt(e, shown, i, x, n);
    // In a multi-line edit a tab draws nothing: the pending run is drawn and the next one starts
    // after the tab. In a single line a tab stays in the run as text.
    if (shown[i] == '\t' && e.multiLine()) {
      flush();
      runX = x + w;
    } else {
      if (run.empty()) runX = x;
      run.append(shown, i, n);
    }
    x += w;
  }
  // The highlight covers the whole piece, from where it began to where it ends, one line high.
  if (selected) {
    RECT r{left + startX, top, left + x, top + e.lineHeight};
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  flush();
  return x;
}

// Characters drawn beyond each side of what shows, for glyphs that overhang their advance.
constexpr int kOverhangChars = 2;

}  // namespace

void initMetrics(Edit& e) {
  // A handle that is no font (deleted, or never one) measures as the system font.
  HFONT font = control::fontOrSystem(e.font);
  auto measures = gdi::fontMeasures(font);
  if (!measures) {
    font = control::fontOrSystem(nullptr);
    measures = gdi::fontMeasures(font);
  }
  // When neither the font nor the system font can be measured, default measures are used, and
  // lines fall back to 16 by 8 pixels.
  if (!measures) measures = std::make_shared<const gdi::FontMeasures>();
  if (e.measureDC) SelectObject(e.measureDC, font);  // double-byte characters measured so far
  // Widths cached for the old font would be wrong for the new one.
  e.pairWidths.clear();
  e.lineHeight = measures->metrics.tmHeight > 0 ? measures->metrics.tmHeight : 16;
  e.averageCharWidth = measures->metrics.tmAveCharWidth > 0 ? measures->metrics.tmAveCharWidth : 8;
  e.measures = std::move(measures);
  // A lead byte of a double-byte code page alone is measured as text, as the
  // edit draws it.
  if (!win32::isAnsiDoubleByte()) return;
  // A copy is changed, so the measures held elsewhere keep their own advances; only the lead-byte
  // entries differ.
  auto own = std::make_shared<gdi::FontMeasures>(*e.measures);
  HDC dc = measuringDC(e);
  for (int c = 0; c < 256; ++c) {
    if (!win32::isAnsiLeadByte((unsigned char)c)) continue;
    char ch = (char)c;
    SIZE size{};
    GetTextExtentPoint32A(dc, &ch, 1, &size);
    own->advances[c] = size.cx;
  }
  e.measures = std::move(own);
}

// The measuring DC is made once, on first use, and keeps the edit's font, falling back to the
// system font when that cannot be selected; initMetrics reselects it on a font change.
HDC measuringDC(const Edit& e) {
  if (!e.measureDC) {
    e.measureDC = CreateCompatibleDC(nullptr);
    if (!SelectObject(e.measureDC, control::fontOrSystem(e.font)))
      SelectObject(e.measureDC, control::fontOrSystem(nullptr));
  }
  return e.measureDC;
}

void resetFormatRect(Edit& e) {
  RECT client{};
  GetClientRect(e.hwnd, &client);
  e.format = client;
  e.format.left += e.leftMargin;
  e.format.right -= e.rightMargin;
  // Margins wider than the client leave an empty rectangle rather than one with negative width.
  if (e.format.right < e.format.left) e.format.right = e.format.left;
  if (!e.multiLine()) {
    // A single line keeps its text at the top, one line high.
    e.format.bottom = std::min(client.bottom, e.format.top + e.lineHeight);
  }
}

// Whole lines only: 100 pixels at 16 a line gives 6, and a rectangle under one line still counts
// 1.
int visibleLines(const Edit& e) { return std::max(1, (int)(e.format.bottom - e.format.top) / std::max(1, e.lineHeight)); }

POINT posFromChar(const Edit& e, size_t pos) {
  size_t index = lineFromChar(e, pos);
  const Line& line = e.lines[index];
  // A position past the line's text, such as the CR LF that ends it, sits at the line's end.
  int x = lineLeft(e, line) + prefixWidth(e, line, std::min(pos, line.start + line.length) - line.start);
  int y = (int)e.format.top + ((int)index - (int)e.firstLine) * e.lineHeight;
  return POINT{x, y};
}

size_t charFromPoint(const Edit& e, POINT p) {
  // A point above the rectangle counts as the row before the first shown, so dragging upward
  // reaches the previous line; the clamp keeps the row within the text.
  long long row = (long long)e.firstLine + (p.y >= e.format.top ? (p.y - e.format.top) / e.lineHeight : -1);
  row = std::clamp<long long>(row, 0, (long long)e.lines.size() - 1);
  const Line& line = e.lines[(size_t)row];
  int along = p.x - lineLeft(e, line);
  int x = 0;
  size_t pos = charAtPixel(e, line, along, x);
  if (pos >= line.start + line.length) return pos;
  size_t next = nextChar(e, pos);
  int w = prefixWidth(e, line, next - line.start) - x;
  // The nearer side wins: a 7-pixel character starting at x 10 keeps pos for along up to 13 and
  // gives next from 14.
  return along < x + w / 2 + (w % 2) ? pos : next;
}

bool scrollCaretIntoView(Edit& e) {
  bool scrolled = false;
  if (e.multiLine()) {
    size_t line = lineFromChar(e, e.caret);
    size_t shown = (size_t)visibleLines(e);
    if (line < e.firstLine) {
      e.firstLine = line;
      scrolled = true;
    } else if (line >= e.firstLine + shown) {
      e.firstLine = line - shown + 1;
      scrolled = true;
    }
  }
  bool horizontal = e.multiLine() ? !wrapsLines(e) : (e.style() & ES_AUTOHSCROLL) != 0;
  if (horizontal) {
    const Line& line = e.lines[lineFromChar(e, e.caret)];
    int x = alignOffset(e, line) + prefixWidth(e, line, e.caret - line.start);
    int width = formatWidth(e);
    // The view jumps by a third of its width, as Windows edits do, so typing does not scroll at every key.
    if (x < e.xOffset) {
      e.xOffset = std::max(0, x - width / 3);
      scrolled = true;
    } else if (x >= e.xOffset + width) {
      // With width 300, caret at 350 and offset 0, the offset becomes 150 and the caret shows at
      // 200.
      e.xOffset = x - width + width / 3;
      scrolled = true;
    }
  } else if (e.xOffset) {
    // Without horizontal scrolling a leftover offset would hide the start of lines, so it returns
    // to 0.
    e.xOffset = 0;
    scrolled = true;
  }
  if (scrolled) {
    InvalidateRect(e.hwnd, nullptr, TRUE);
    updateScrollBars(e);
  }
  return scrolled;
}

int scrollLines(Edit& e, long long delta) {
  if (!e.multiLine()) return 0;
  long long last = std::max<long long>(0, (long long)e.lines.size() - 1);
  long long target = std::clamp<long long>((long long)e.firstLine + delta, 0, last);
  int moved = (int)(target - (long long)e.firstLine);
  if (moved) {
    e.firstLine = (size_t)target;
    InvalidateRect(e.hwnd, nullptr, TRUE);
    updateScrollBars(e);
    placeCaret(e);
  }
  return moved;
}

void scrollHorizontally(Edit& e, int pixels) {
  int target = std::clamp(e.xOffset + pixels, 0, std::max(0, widestLine(e)));
  if (target == e.xOffset) return;
  e.xOffset = target;
  InvalidateRect(e.hwnd, nullptr, TRUE);
  updateScrollBars(e);
  placeCaret(e);
}

namespace {

void setBar(HWND hwnd, int bar, int max, int page, int pos) {
  // SIF_DISABLENOSCROLL keeps a bar shown but disabled when everything fits.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, max, (UINT)page, pos, 0};
  SetScrollInfo(hwnd, bar, &si, TRUE);
}

}  // namespace

void updateScrollBars(Edit& e) {
  DWORD style = e.style();
  if (!e.multiLine()) return;
  if (style & WS_VSCROLL) setBar(e.hwnd, SB_VERT, std::max(0, (int)e.lines.size() - 1), visibleLines(e), (int)e.firstLine);
  if (style & WS_HSCROLL) setBar(e.hwnd, SB_HORZ, widestLine(e), formatWidth(e), e.xOffset);
}

void placeCaret(Edit& e) {
  // Only the focused window owns the caret.
  if (!e.focused) return;
  POINT p = posFromChar(e, e.caret);
  SetCaretPos(p.x, p.y);
}

void paint(Edit& e, HDC dc) {
  DWORD style = e.style();
  bool enabled = IsWindowEnabled(e.hwnd) != FALSE;
  // Read-only and disabled edits are coloured like statics, as in Windows.
  UINT colorMessage = (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  // The DC's font, colours and clip all go back to what the caller had.
  int saved = SaveDC(dc);
  SelectObject(dc, control::fontOrSystem(e.font));
  HBRUSH brush = control::colorBrush(e.hwnd, dc, colorMessage);
  RECT client{};
  GetClientRect(e.hwnd, &client);
  FillRect(dc, &client, brush);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  COLORREF normalText = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  // Text never spills into the margins.
  IntersectClipRect(dc, e.format.left, e.format.top, e.format.right, e.format.bottom);
  // Only what the clip shows is measured and drawn: rows and characters outside it are skipped.
  RECT clip{};
  if (GetClipBox(dc, &clip) == NULLREGION) {
    RestoreDC(dc, saved);
    return;
  }
  bool showSelection = e.selStart() != e.selEnd() && (e.focused || (style & ES_NOHIDESEL));
  // One more row for the partial line at the bottom.
  size_t shownLines = (size_t)visibleLines(e) + 1;
  // Rows above the clip are skipped: clip top 40, format top 2 and line height 16 start two rows
  // down.
  long long fromRow = std::max<long long>(0, (clip.top - e.format.top) / std::max(1, e.lineHeight));
  for (size_t i = e.firstLine + (size_t)fromRow; i < e.lines.size() && i < e.firstLine + shownLines; ++i) {
    const Line& line = e.lines[i];
    int top = (int)e.format.top + (int)(i - e.firstLine) * e.lineHeight;
    if (top >= clip.bottom) break;
    int left = lineLeft(e, line);
    size_t end = line.start + line.length;
    int x = 0;
    size_t begin = charAtPixel(e, line, clip.left - left, x);
    int unused = 0;
    size_t stop = charAtPixel(e, line, clip.right - left, unused);
    // Two characters are added before the clip and up to three after it, so overhanging glyphs at
    // the clip's edges are still drawn.
    for (int n = 0; n < kOverhangChars && begin > line.start; ++n) begin = prevChar(e, begin);
    for (int n = 0; n <= kOverhangChars && stop < end; ++n) stop = nextChar(e, stop);
    // begin moved back, so its x is measured again.
    x = prefixWidth(e, line, begin - line.start);
    // The selection is clamped to the piece drawn; with none shown both ends are stop, so only the
    // first call draws.
    size_t selFrom = showSelection ? std::clamp(e.selStart(), begin, stop) : stop;
    size_t selTo = showSelection ? std::clamp(e.selEnd(), begin, stop) : stop;
    x = drawPiece(e, dc, begin, selFrom, x, left, top, false);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    x = drawPiece(e, dc, selFrom, selTo, x, left, top, true);
    SetTextColor(dc, normalText);
    drawPiece(e, dc, selTo, stop, x, left, top, false);
  }
  RestoreDC(dc, saved);
}

}  // namespace win32::user::edit
