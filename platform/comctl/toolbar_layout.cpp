// The tool bar's geometry: the common button size from images and texts,
// rows wrapped to the width (or to a number of rows), the place at the
// parent's edge, and the messages that set and answer sizes.
#include "toolbar.h"

#include <algorithm>
#include <cstddef>

namespace win32::comctl::toolbar {
namespace {

// TB_SETMAXTEXTROWS above 1 (text below the images): the width button
// text breaks at, that of the asked button's text area or the widest word
// when that is wider; 0 when the text keeps to one line.
int multiLineWidth(HWND hwnd, const Toolbar& tb) {
  if (tb.textRows <= 1 || listStyle(hwnd)) return 0;
  int limit = tb.button.cx - tb.padding.cx;
  for (const Button& b : tb.buttons)
    if (showsText(hwnd, tb, b)) limit = std::max(limit, widestWord(hwnd, fontOf(tb), textOf(tb, b)));
  return std::max(1, limit);
}

// Measures the texts, sets the common button size (at least the size asked
// for, as wide as the widest text needs) and answers each item's width:
// separators their own, BTNS_AUTOSIZE buttons their content's, a button of
// a mixed tool bar that shows no text its image's, drop-down arrows added.
std::vector<int> measure(HWND hwnd, Toolbar& tb) {
  std::vector<int> textWidths(tb.buttons.size(), 0);
  int widest = 0;
  bool anyText = false;
  int textHeight = 0;
  const int lineLimit = multiLineWidth(hwnd, tb);
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (showsText(hwnd, tb, tb.buttons[i])) {
      const std::string text = textOf(tb, tb.buttons[i]);
      if (lineLimit > 0) {
        const SIZE wrapped = wrappedTextSize(hwnd, fontOf(tb), text, lineLimit, tb.textRows);
        textWidths[i] = std::max<int>(1, wrapped.cx);
        textHeight = std::max<int>(textHeight, wrapped.cy);
      } else {
        textWidths[i] = std::max(1, textWidth(hwnd, fontOf(tb), text));
      }
      widest = std::max(widest, textWidths[i]);
      anyText = true;
    }
  if (anyText && lineLimit == 0) textHeight = fontMetrics(hwnd, fontOf(tb)).tmHeight;
  const SIZE content = contentSize(hwnd, tb, widest, textHeight);
  tb.size = SIZE{std::max(tb.button.cx, content.cx), std::max(tb.button.cy, content.cy)};
  const bool mixed = (tb.extendedStyle & TBSTYLE_EX_MIXEDBUTTONS) && listStyle(hwnd);
  std::vector<int> widths(tb.buttons.size(), 0);
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    const Button& b = tb.buttons[i];
    int width = tb.size.cx;
    if (isSeparator(b))
      width = separatorWidth(b);
    else if (b.data.fsStyle & BTNS_AUTOSIZE)
      width = contentSize(hwnd, tb, textWidths[i], textHeight).cx;
    else if (mixed && textWidths[i] == 0)
      width = std::max(tb.button.cx, contentSize(hwnd, tb, 0, textHeight).cx);
    if (hasArrow(tb, b)) width += kDropArrowWidth;
    widths[i] = width;
  }
  return widths;
}

// Whether a row may end after item `a` when `b` follows: not inside a
// button group (adjacent BTNS_GROUP buttons).
bool mayBreakBetween(const Button& a, const Button& b) {
  auto grouped = [](const Button& x) { return !isSeparator(x) && (x.data.fsStyle & BTNS_GROUP); };
  return !(grouped(a) && grouped(b));
}

// Breaks the items into rows no wider than `limit` by setting TBSTATE_WRAP
// on the last item of each row: a separator that does not fit ends its
// row; otherwise the row ends at the last place before the item that keeps
// button groups whole. A group wider than a row is broken when
// `breakGroups`, else the row grows past the limit.
void wrapTo(Toolbar& tb, const std::vector<int>& widths, int limit, bool breakGroups) {
  for (Button& b : tb.buttons) b.data.fsState &= (BYTE)~TBSTATE_WRAP;
  auto wrapAfter = [&](size_t index) { tb.buttons[index].data.fsState |= TBSTATE_WRAP; };
  std::vector<size_t> row;  // the visible items of the row being filled
  int x = tb.indent;
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    const Button& b = tb.buttons[i];
    if (isHidden(b)) continue;
    if (!row.empty() && x + widths[i] > limit) {
      if (isSeparator(b)) {
        wrapAfter(i);
        row.clear();
        x = tb.indent;
        continue;
      }
      size_t keep = row.size();  // row[keep..] moves on to the next row with item i
      while (keep > 0 && !mayBreakBetween(tb.buttons[row[keep - 1]], keep < row.size() ? tb.buttons[row[keep]] : b))
        --keep;
      if (keep == 0 && breakGroups) keep = row.size();
      if (keep > 0) {
        wrapAfter(row[keep - 1]);
        row.erase(row.begin(), row.begin() + (ptrdiff_t)keep);
        x = tb.indent;
        for (size_t moved : row) x += widths[moved];
        if (!row.empty() && x + widths[i] > limit && breakGroups) {
          wrapAfter(row.back());
          row.clear();
          x = tb.indent;
        }
      }
    }
    x += widths[i];
    row.push_back(i);
  }
}

bool visibleAfter(const Toolbar& tb, size_t index) {
  for (size_t i = index + 1; i < tb.buttons.size(); ++i)
    if (!isHidden(tb.buttons[i])) return true;
  return false;
}

int rowsOf(const Toolbar& tb) {
  int rows = 1;
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (!isHidden(tb.buttons[i]) && (tb.buttons[i].data.fsState & TBSTATE_WRAP) && visibleAfter(tb, i)) ++rows;
  return rows;
}

// TB_SETROWS: the narrowest width whose rows number `wanted`; when no width
// gives that many (button groups are never broken), the nearest count above
// it (`larger`) or below it. Marks the rows and answers the width.
int wrapIntoRows(HWND hwnd, Toolbar& tb, int wanted, bool larger) {
  const std::vector<int> widths = measure(hwnd, tb);
  int narrowest = tb.indent, total = tb.indent;
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (!isHidden(tb.buttons[i])) {
      narrowest = std::max(narrowest, tb.indent + widths[i]);
      total += widths[i];
    }
  auto rowsAt = [&](int width) {
    wrapTo(tb, widths, width, false);
    return rowsOf(tb);
  };
  int chosen = total;
  for (int width = narrowest; width <= total; ++width) {
    const int rows = rowsAt(width);
    if (rows > wanted) continue;
    chosen = width;
    if (rows < wanted && larger && width > narrowest) chosen = width - 1;
    break;
  }
  rowsAt(chosen);
  return chosen;
}

// The bottom of the last row and the border below it.
int naturalHeight(const Toolbar& tb) {
  int bottom = kTopBorder + tb.size.cy;
  for (const Button& b : tb.buttons)
    if (!isHidden(b)) bottom = std::max<int>(bottom, b.rect.bottom);
  return bottom + kBottomBorder;
}

// Fits the tool bar to its parent's width at the top or the bottom (CCS_*),
// as high as its rows once wrapped to that width; CCS_NORESIZE keeps its
// size, CCS_NOPARENTALIGN its place.
void autoSize(HWND hwnd, Toolbar& tb) {
  layout(hwnd, tb);
  alignToParent(hwnd, naturalHeight(tb), CCS_TOP);
  layout(hwnd, tb);
  alignToParent(hwnd, naturalHeight(tb), CCS_TOP);
  layout(hwnd, tb);
}

}  // namespace

SIZE contentSize(HWND hwnd, const Toolbar& tb, int textWidth, int textHeight) {
  if (listStyle(hwnd))
    return SIZE{tb.bitmap.cx + (textWidth > 0 ? kListTextGap + textWidth : 0) + tb.padding.cx,
                std::max<LONG>(tb.bitmap.cy, textHeight) + tb.padding.cy};
  return SIZE{std::max<LONG>(tb.bitmap.cx, textWidth) + tb.padding.cx,
              tb.bitmap.cy + (textHeight > 0 ? kTextGap + textHeight : 0) + tb.padding.cy};
}

// Places the buttons left to right from the top-left, starting a new row
// after a TBSTATE_WRAP item (a separator that ends a row leaves its width
// as a gap below it). A TBSTYLE_WRAPABLE tool bar first sets those marks to
// fit its width (or the width TB_SETROWS chose).
void layout(HWND hwnd, Toolbar& tb) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const std::vector<int> widths = measure(hwnd, tb);
  const int limit = tb.wrapWidth > 0 ? tb.wrapWidth : client.right;
  if ((styleOf(hwnd) & TBSTYLE_WRAPABLE) && limit > 0) wrapTo(tb, widths, limit, tb.wrapWidth == 0);
  int x = tb.indent, y = kTopBorder;
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    Button& b = tb.buttons[i];
    if (isHidden(b)) {
      b.rect = RECT{};
      continue;
    }
    b.rect = RECT{x, y, x + widths[i], y + tb.size.cy};
    x += widths[i];
    if ((b.data.fsState & TBSTATE_WRAP) && visibleAfter(tb, i)) {
      x = tb.indent;
      y += tb.size.cy + (isSeparator(b) ? separatorWidth(b) : 0);
    }
  }
  tb.rows = rowsOf(tb);
  syncTooltips(hwnd, tb);
}

void relayout(HWND hwnd, Toolbar& tb) {
  layout(hwnd, tb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT onSize(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM) {
  layout(hwnd, tb);
  return 0;
}

LRESULT onAutoSize(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM) {
  autoSize(hwnd, tb);
  return 0;
}

LRESULT onSetButtonSize(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  const int cx = LOWORD(lParam), cy = HIWORD(lParam);
  if (cx <= 0 || cy <= 0) return FALSE;
  tb.button = SIZE{cx, cy};
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT onGetButtonSize(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return MAKELONG(tb.size.cx, tb.size.cy); }

LRESULT onGetPadding(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return MAKELONG(tb.padding.cx, tb.padding.cy); }

LRESULT onSetPadding(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  const LRESULT old = MAKELONG(tb.padding.cx, tb.padding.cy);
  tb.padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
  relayout(hwnd, tb);
  return old;
}

// Wraps the buttons into the asked number of rows, keeping groups whole;
// more rows than asked when TRUE in the high word allows it. The extent of
// the buttons goes to lParam's rectangle.
LRESULT onSetRows(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  const int wanted = std::clamp((int)LOWORD(wParam), 1, std::max(1, (int)tb.buttons.size()));
  tb.wrapWidth = wrapIntoRows(hwnd, tb, wanted, HIWORD(wParam) != 0);
  relayout(hwnd, tb);
  if (auto* out = reinterpret_cast<RECT*>(lParam)) {
    *out = RECT{};
    for (const Button& b : tb.buttons) UnionRect(out, out, &b.rect);
  }
  return 0;
}

LRESULT onGetRows(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return tb.rows; }

// Button text lines; 0 shows images only (the text still tips them).
LRESULT onSetMaxTextRows(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  tb.textRows = std::max(0, (int)wParam);
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT onGetTextRows(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return tb.textRows; }

// The extent of the visible buttons and separators.
LRESULT onGetMaxSize(HWND, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  auto* out = reinterpret_cast<SIZE*>(lParam);
  if (!out) return FALSE;
  RECT all{};
  for (const Button& b : tb.buttons)
    if (!isHidden(b)) UnionRect(&all, &all, &b.rect);
  *out = SIZE{all.right - all.left, all.bottom - all.top};
  return TRUE;
}

LRESULT onSetIndent(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  tb.indent = std::max(0, (int)wParam);
  relayout(hwnd, tb);
  return TRUE;
}

// The rectangle of a visible button, by index (TB_GETITEMRECT) or by command (TB_GETRECT).
LRESULT onGetItemRect(HWND, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int index = msg == TB_GETRECT ? indexOfCommand(tb, (int)wParam) : wParam < tb.buttons.size() ? (int)wParam : -1;
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (!out || index < 0 || isHidden(tb.buttons[(size_t)index])) return FALSE;
  *out = tb.buttons[(size_t)index].rect;
  return TRUE;
}

}  // namespace win32::comctl::toolbar
