// The "ToolbarWindow32" control: a row (or rows) of buttons showing images
// of bitmap strips and their text (below the image, or beside it with
// TBSTYLE_LIST), with check and check-group buttons, drop-down buttons,
// separators, states set by TB_* messages, WM_COMMAND to the parent on a
// click, tool tips asked from the parent through TTN_NEEDTEXT, rows wrapped
// to the width, and placement at the parent's top or bottom (CCS_*).
#include "commonstate.h"
#include "imagestrip.h"
#include "standardimages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace win32::comctl {
namespace {

constexpr SIZE kDefaultBitmap{16, 15};
constexpr SIZE kDefaultButton{24, 22};
constexpr int kImageMargin = 7;      // a button is at least this much larger than its image
constexpr int kTopBorder = 2;        // space above the first row
constexpr int kBottomBorder = 2;
constexpr int kSeparatorWidth = 8;   // a separator whose iBitmap gives no width
constexpr SIZE kDefaultPadding{7, 6};  // TB_GETPADDING before TB_SETPADDING
constexpr int kDropArrowWidth = 14;  // the arrow section of a drop-down button
constexpr int kListTextGap = 4;      // TBSTYLE_LIST: image to text
constexpr int kTextGap = 1;          // image to the text below it
constexpr UINT_PTR kHotTimer = 1;
constexpr UINT kHotCheckDelay = 100;  // ms between looks at where the pointer went

struct Button {
  TBBUTTON data{};
  std::string text;  // TBBUTTONINFO text
  RECT rect{};       // laid out; empty when hidden
};

struct Toolbar {
  std::vector<Button> buttons;
  ImageStrips images;
  HIMAGELIST imageList = nullptr;  // TB_SETIMAGELIST: the program's, drawn instead of the strips
  HIMAGELIST stripList = nullptr;  // TB_GETIMAGELIST without one: the strips as a list the tool bar owns
  int stripListCount = 0;          // images of the strips when stripList was made
  std::vector<std::string> strings;  // TB_ADDSTRING
  SIZE bitmap = kDefaultBitmap;
  SIZE button = kDefaultButton;  // the size asked for: buttons are at least this big
  SIZE size = kDefaultButton;    // the size laid out: grown to hold images and text
  SIZE padding = kDefaultPadding;
  int wrapWidth = 0;  // TB_SETROWS: the width a wrapable tool bar wraps at; 0 for its own
  int textRows = 1;   // TB_SETMAXTEXTROWS: 0 shows no button text
  UINT structSize = 0;  // TB_BUTTONSTRUCTSIZE; 0 until a program says
  HWND tooltips = nullptr;
  bool ownsTooltips = false;
  HWND notifyTarget = nullptr;  // TB_SETPARENT; the parent when null
  int rows = 1;
  int indent = 0;  // pixels before the first button of each row
  DWORD extendedStyle = 0;
  HFONT font = nullptr;  // WM_SETFONT; the GUI font until set
  int hot = -1;            // flat tool bars: the button under the mouse, drawn raised
  int pressed = -1;        // index of the button held by the mouse
  bool pressedInside = false;
};

Toolbar* toolbarOf(HWND hwnd) { return stateOf<Toolbar>(hwnd); }
bool isSeparator(const Button& b) { return (b.data.fsStyle & TBSTYLE_SEP) != 0; }
bool isHidden(const Button& b) { return (b.data.fsState & TBSTATE_HIDDEN) != 0; }

HWND targetOf(HWND hwnd, const Toolbar& tb) { return tb.notifyTarget ? tb.notifyTarget : reportTarget(hwnd); }

int separatorWidth(const Button& b) { return b.data.iBitmap > 0 ? b.data.iBitmap : kSeparatorWidth; }

HFONT fontOf(const Toolbar& tb) { return tb.font ? tb.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
bool listStyle(HWND hwnd) { return (styleOf(hwnd) & TBSTYLE_LIST) != 0; }

// A button's text: its own (TBBUTTONINFO, or a string pointer in iString)
// or the TB_ADDSTRING string its iString indexes.
std::string textOf(const Toolbar& tb, const Button& b) {
  if (!b.text.empty()) return b.text;
  if (b.data.iString >= 0 && (size_t)b.data.iString < tb.strings.size()) return tb.strings[(size_t)b.data.iString];
  return {};
}

// With TBSTYLE_EX_MIXEDBUTTONS (in a TBSTYLE_LIST tool bar) only BTNS_SHOWTEXT
// buttons show their text; the others keep it for their tool tip.
bool showsText(HWND hwnd, const Toolbar& tb, const Button& b) {
  if (tb.textRows == 0 || isSeparator(b) || textOf(tb, b).empty()) return false;
  const bool mixed = (tb.extendedStyle & TBSTYLE_EX_MIXEDBUTTONS) && listStyle(hwnd);
  return !mixed || (b.data.fsStyle & BTNS_SHOWTEXT);
}

// A drop-down button has an arrow: a section of its own with
// TBSTYLE_EX_DRAWDDARROWS, a part of the button with BTNS_WHOLEDROPDOWN.
bool hasArrow(const Toolbar& tb, const Button& b) {
  if (isSeparator(b)) return false;
  if (b.data.fsStyle & BTNS_WHOLEDROPDOWN) return true;
  return (b.data.fsStyle & BTNS_DROPDOWN) && (tb.extendedStyle & TBSTYLE_EX_DRAWDDARROWS);
}
bool hasArrowSection(const Toolbar& tb, const Button& b) {
  return hasArrow(tb, b) && !(b.data.fsStyle & BTNS_WHOLEDROPDOWN);
}

int indexOfCommand(const Toolbar& tb, int id) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (tb.buttons[i].data.idCommand == id) return (int)i;
  return -1;
}

// Tells the tool tip window where each button is; the tool of a button is
// (toolbar, command id), its text asked of the parent (TTN_NEEDTEXT).
void syncTooltips(HWND hwnd, const Toolbar& tb) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  for (const Button& b : tb.buttons) {
    if (isSeparator(b)) continue;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = (UINT_PTR)b.data.idCommand;
    ti.rect = b.rect;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    if (SendMessageA(tb.tooltips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)))
      SendMessageA(tb.tooltips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    else
      SendMessageA(tb.tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void removeTool(const Toolbar& tb, HWND hwnd, int id) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = (UINT_PTR)id;
  SendMessageA(tb.tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// The size of a button holding the image and text `textWidth` wide (0: no
// text) in rows whose text is `textHeight` high (0: no button shows text):
// the text below the image, or beside it in a TBSTYLE_LIST tool bar, and
// the padding around both.
SIZE contentSize(HWND hwnd, const Toolbar& tb, int textWidth, int textHeight) {
  if (listStyle(hwnd))
    return SIZE{tb.bitmap.cx + (textWidth > 0 ? kListTextGap + textWidth : 0) + tb.padding.cx,
                std::max<LONG>(tb.bitmap.cy, textHeight) + tb.padding.cy};
  return SIZE{std::max<LONG>(tb.bitmap.cx, textWidth) + tb.padding.cx,
              tb.bitmap.cy + (textHeight > 0 ? kTextGap + textHeight : 0) + tb.padding.cy};
}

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

// An image of the program's list; greyed as DrawState greys a bitmap.
void drawListImage(HDC dc, HIMAGELIST list, int index, SIZE size, int x, int y, bool greyed) {
  if (index < 0 || index >= ImageList_GetImageCount(list)) return;
  if (!greyed) {
    ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT);
    return;
  }
  HBITMAP single = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HDC target = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(target, single);
  RECT all{0, 0, size.cx, size.cy};
  FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
  ImageList_Draw(list, index, target, 0, 0, ILD_TRANSPARENT);
  SelectObject(target, old);
  DeleteDC(target);
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(single), 0, x, y, size.cx, size.cy, DST_BITMAP | DSS_DISABLED);
  DeleteObject(single);
}

// The small triangle of a drop-down arrow, centred in `area`.
void drawArrow(HDC dc, const RECT& area, bool enabled) {
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
  const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2 - 1;
  for (int row = 0; row < 3; ++row) {
    RECT line{cx - 2 + row, cy + row, cx + 3 - row, cy + row + 1};
    FillRect(dc, &line, brush);
  }
}

// How one button is drawn: the defaults, or what the parent changed of
// them in NM_CUSTOMDRAW (colours and TBCDRF_* choices).
struct Look {
  COLORREF text = GetSysColor(COLOR_BTNTEXT);
  COLORREF hotText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  COLORREF face = CLR_NONE;  // filled behind the button when set
  COLORREF hotFace = CLR_NONE;
  COLORREF mark = GetSysColor(COLOR_HIGHLIGHT);
  DWORD flags = 0;  // TBCDRF_*
};

// The text of a button in `area`: the look's text colour, or etched when
// the button is disabled.
void drawButtonText(HDC dc, const Toolbar& tb, const Button& b, RECT area, UINT format, bool enabled, COLORREF colour,
                    bool etched) {
  const std::string text = textOf(tb, b);
  if (b.data.fsStyle & BTNS_NOPREFIX) format |= DT_NOPREFIX;
  HGDIOBJ old = SelectObject(dc, fontOf(tb));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  if (!enabled && etched) {
    RECT shadow = area;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text.c_str(), (int)text.size(), &shadow, format);
  }
  SetTextColor(dc, enabled ? colour : GetSysColor(COLOR_3DSHADOW));
  DrawTextA(dc, text.c_str(), (int)text.size(), &area, format);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
}

void fillSolid(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void paintButton(HDC dc, HWND hwnd, const Toolbar& tb, const Button& b, bool hot, const Look& look = Look{}) {
  RECT r = b.rect;
  bool flat = (styleOf(hwnd) & TBSTYLE_FLAT) != 0;
  if (isSeparator(b)) {
    if (flat) {
      RECT line{r.left + (r.right - r.left) / 2 - 1, r.top, r.left + (r.right - r.left) / 2 + 1, r.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  BYTE state = b.data.fsState;
  bool down = (state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
  bool enabled = (state & TBSTATE_ENABLED) != 0;
  const bool hotFill = hot && enabled && (look.flags & TBCDRF_HILITEHOTTRACK) && look.hotFace != CLR_NONE;
  if (hotFill)
    fillSolid(dc, r, look.hotFace);
  else if ((state & TBSTATE_MARKED) && !(look.flags & TBCDRF_NOMARK))
    fillSolid(dc, r, look.mark);
  else if (look.face != CLR_NONE)
    fillSolid(dc, r, look.face);
  RECT arrow{};
  if (hasArrowSection(tb, b)) {
    arrow = RECT{r.right - kDropArrowWidth, r.top, r.right, r.bottom};
    r.right = arrow.left;
  }
  if ((state & TBSTATE_CHECKED) && !(state & TBSTATE_PRESSED) && look.face == CLR_NONE && !hotFill) {
    RECT inside = r;
    InflateRect(&inside, -1, -1);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_3DLIGHT));
  }
  for (RECT* part : {&r, &arrow}) {
    if (IsRectEmpty(part) || (look.flags & TBCDRF_NOEDGES)) continue;
    if (down && part == &r)
      DrawEdge(dc, part, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat)
      DrawEdge(dc, part, EDGE_RAISED, BF_RECT | BF_SOFT);
    else if (hot && enabled)
      DrawEdge(dc, part, BDR_RAISEDINNER, BF_RECT);
  }
  if (!IsRectEmpty(&arrow)) {
    drawArrow(dc, arrow, enabled);
  } else if (hasArrow(tb, b)) {  // BTNS_WHOLEDROPDOWN: the arrow inside the button
    RECT inside{r.right - kDropArrowWidth, r.top, r.right, r.bottom};
    drawArrow(dc, inside, enabled);
    r.right = inside.left;
  }
  const int shift = down && !(look.flags & TBCDRF_NOOFFSET) ? 1 : 0;
  const bool text = showsText(hwnd, tb, b);
  const bool list = listStyle(hwnd);
  const bool image = b.data.iBitmap != I_IMAGENONE;
  int x = r.left + (r.right - r.left - tb.bitmap.cx) / 2 + shift;
  int y = r.top + (r.bottom - r.top - tb.bitmap.cy) / 2 + shift;
  const int imageOnlyWidth = std::max<int>(tb.button.cx, contentSize(hwnd, tb, 0, 0).cx);
  if (list && (text || r.right - r.left > imageOnlyWidth))  // the image leads, the text (if any) after it
    x = r.left + tb.padding.cx / 2 + shift;
  else if (!list && tb.size.cy > contentSize(hwnd, tb, 0, 0).cy)  // rows hold text below the images
    y = r.top + tb.padding.cy / 2 + shift;
  const bool greyed = !enabled || (state & TBSTATE_INDETERMINATE);
  if (image && tb.imageList)
    drawListImage(dc, tb.imageList, b.data.iBitmap, tb.bitmap, x, y, greyed);
  else if (image)
    tb.images.draw(dc, b.data.iBitmap, tb.bitmap, x, y, greyed);
  if (!text) return;
  const COLORREF colour = hotFill ? look.hotText : look.text;
  const bool etched = !(look.flags & TBCDRF_NOETCHEDEFFECT);
  if (list) {
    RECT area{image ? x + tb.bitmap.cx + kListTextGap : x, r.top + shift, r.right - tb.padding.cx / 2 + shift,
              r.bottom + shift};
    drawButtonText(dc, tb, b, area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, enabled, colour, etched);
  } else {
    RECT area{r.left + 1 + shift, y + tb.bitmap.cy + kTextGap, r.right - 1 + shift, r.bottom + shift};
    UINT format = DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (tb.textRows > 1) {  // broken at spaces, no more lines than allowed shown
      format = DT_CENTER | DT_TOP | DT_WORDBREAK;
      area.bottom = std::min<LONG>(area.bottom, area.top + tb.textRows * fontMetrics(hwnd, fontOf(tb)).tmHeight);
    }
    drawButtonText(dc, tb, b, area, format, enabled, colour, etched);
  }
}

// TBSTYLE_EX_HIDECLIPPEDBUTTONS: a button that does not fit the window whole is not drawn.
bool clipped(HWND hwnd, const Toolbar& tb, const Button& b) {
  if (!(tb.extendedStyle & TBSTYLE_EX_HIDECLIPPEDBUTTONS)) return false;
  RECT client{};
  GetClientRect(hwnd, &client);
  return b.rect.right > client.right || b.rect.bottom > client.bottom;
}

UINT customDrawState(const Button& b, bool hot) {
  const BYTE state = b.data.fsState;
  return ((state & TBSTATE_CHECKED) ? CDIS_CHECKED : 0u) | ((state & TBSTATE_PRESSED) ? CDIS_SELECTED : 0u) |
         ((state & TBSTATE_ENABLED) ? 0u : CDIS_DISABLED) | ((state & TBSTATE_INDETERMINATE) ? CDIS_INDETERMINATE : 0u) |
         ((state & TBSTATE_MARKED) ? CDIS_MARKED : 0u) | (hot ? CDIS_HOT : 0u);
}

// One button; offered to the parent first when it asked for the items
// (CDDS_ITEMPREPAINT with the colours it will be drawn in). The parent may
// change the tool bar while it is told: nothing more is drawn then.
void paintItem(HDC dc, HWND hwnd, const Toolbar& tb, size_t index, bool notifyItems) {
  const Button b = tb.buttons[index];
  const bool hot = (int)index == tb.hot;
  if (!notifyItems || isSeparator(b)) {
    paintButton(dc, hwnd, tb, b, hot);
    return;
  }
  NMTBCUSTOMDRAW drawing{};
  drawing.nmcd.hdc = dc;
  drawing.nmcd.rc = b.rect;
  drawing.nmcd.dwItemSpec = static_cast<DWORD_PTR>(b.data.idCommand);
  drawing.nmcd.uItemState = customDrawState(b, hot);
  drawing.nmcd.lItemlParam = static_cast<LPARAM>(b.data.dwData);
  const Look defaults;
  drawing.clrText = defaults.text;
  drawing.clrTextHighlight = defaults.hotText;
  drawing.clrMark = defaults.mark;
  drawing.clrBtnFace = GetSysColor(COLOR_BTNFACE);
  drawing.clrBtnHighlight = GetSysColor(COLOR_3DHILIGHT);
  drawing.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
  drawing.hbrLines = GetSysColorBrush(COLOR_3DSHADOW);
  drawing.nStringBkMode = TRANSPARENT;
  drawing.nHLStringBkMode = OPAQUE;
  drawing.iListGap = kListTextGap;
  drawing.rcText = b.rect;
  const HWND target = targetOf(hwnd, tb);
  const LRESULT answer = customDraw(hwnd, drawing.nmcd, CDDS_ITEMPREPAINT, target);
  if (toolbarOf(hwnd) != &tb || tb.buttons.size() <= index) return;
  if (!(answer & CDRF_SKIPDEFAULT)) {
    Look look;
    look.text = drawing.clrText;
    look.hotText = drawing.clrTextHighlight;
    look.mark = drawing.clrMark;
    look.hotFace = drawing.clrHighlightHotTrack;
    look.flags = static_cast<DWORD>(answer);
    // The face is filled when the parent changed its colour or asks for its colours.
    if ((answer & TBCDRF_USECDCOLORS) || drawing.clrBtnFace != GetSysColor(COLOR_BTNFACE)) look.face = drawing.clrBtnFace;
    paintButton(dc, hwnd, tb, b, hot, look);
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(hwnd, drawing.nmcd, CDDS_ITEMPOSTPAINT, target);
}

// The picture of the whole bar: the divider, then the buttons, announced
// to the parent (NM_CUSTOMDRAW) before and, when it asks, after.
void draw(HWND hwnd, HDC dc, const RECT& client) {
  Toolbar* tb = toolbarOf(hwnd);
  if (!tb) return;
  NMTBCUSTOMDRAW whole{};
  whole.nmcd.hdc = dc;
  whole.nmcd.rc = client;
  const LRESULT answer = customDraw(hwnd, whole.nmcd, CDDS_PREPAINT, targetOf(hwnd, *tb));
  if (toolbarOf(hwnd) != tb) return;
  if (answer & CDRF_SKIPDEFAULT) return;
  if (!(styleOf(hwnd) & CCS_NODIVIDER)) {
    RECT divider = client;  // the line from the menu bar above
    DrawEdge(dc, &divider, EDGE_ETCHED, BF_TOP);
  }
  for (size_t i = 0; i < tb->buttons.size() && toolbarOf(hwnd) == tb; ++i) {
    const Button& b = tb->buttons[i];
    if (!isHidden(b) && !clipped(hwnd, *tb, b)) paintItem(dc, hwnd, *tb, i, (answer & CDRF_NOTIFYITEMDRAW) != 0);
  }
  if ((answer & CDRF_NOTIFYPOSTPAINT) && toolbarOf(hwnd) == tb)
    customDraw(hwnd, whole.nmcd, CDDS_POSTPAINT, targetOf(hwnd, *tb));
}

// WM_PAINT, or WM_PRINTCLIENT into `given` (the face filled first, as the
// background erase does for WM_PAINT). TBSTYLE_EX_DOUBLEBUFFER draws into a
// memory picture of the client first and copies it in one piece, so a
// repaint never shows half-drawn buttons.
void paintToolbar(HWND hwnd, HDC given) {
  PAINTSTRUCT ps{};
  HDC dc = given ? given : BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  if (given) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const Toolbar* tb = toolbarOf(hwnd);
  HDC memory = nullptr;
  HBITMAP picture = nullptr;
  if (tb && (tb->extendedStyle & TBSTYLE_EX_DOUBLEBUFFER) && client.right > 0 && client.bottom > 0) {
    memory = CreateCompatibleDC(dc);
    picture = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
  }
  if (picture) {
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);  // what the erase left
    draw(hwnd, memory, client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(picture);
  } else {
    draw(hwnd, dc, client);
  }
  if (memory) DeleteDC(memory);
  if (!given) EndPaint(hwnd, &ps);
}

int hitTest(const Toolbar& tb, POINT pt) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (!isHidden(tb.buttons[i]) && PtInRect(&tb.buttons[i].rect, pt)) return (int)i;
  return -1;
}

void invalidateButton(HWND hwnd, const Button& b) { InvalidateRect(hwnd, &b.rect, TRUE); }

void setState(HWND hwnd, Toolbar& tb, int index, BYTE state) {
  Button& b = tb.buttons[(size_t)index];
  bool relayoutNeeded = ((b.data.fsState ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
  b.data.fsState = state;
  if (relayoutNeeded)
    relayout(hwnd, tb);
  else
    invalidateButton(hwnd, b);
}

// The check group of a button: the run of adjacent TBSTYLE_CHECKGROUP
// buttons around it (separators end it).
std::pair<size_t, size_t> groupOf(const Toolbar& tb, size_t index) {
  auto inGroup = [&](size_t i) {
    return (tb.buttons[i].data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
  };
  size_t first = index, last = index;
  while (first > 0 && inGroup(first - 1)) --first;
  while (last + 1 < tb.buttons.size() && inGroup(last + 1)) ++last;
  return {first, last};
}

void setChecked(HWND hwnd, Toolbar& tb, size_t index, bool checked) {
  Button& b = tb.buttons[index];
  if (checked && (b.data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    auto [first, last] = groupOf(tb, index);
    for (size_t i = first; i <= last; ++i)
      if (i != index && (tb.buttons[i].data.fsState & TBSTATE_CHECKED)) {
        tb.buttons[i].data.fsState &= (BYTE)~TBSTATE_CHECKED;
        invalidateButton(hwnd, tb.buttons[i]);
      }
  }
  BYTE state = checked ? (BYTE)(b.data.fsState | TBSTATE_CHECKED) : (BYTE)(b.data.fsState & ~TBSTATE_CHECKED);
  setState(hwnd, tb, (int)index, state);
}

void sendToolbarNotify(HWND hwnd, const Toolbar& tb, UINT code, int index) {
  NMTOOLBARA nm{};
  if (index >= 0 && (size_t)index < tb.buttons.size()) {
    nm.iItem = tb.buttons[(size_t)index].data.idCommand;
    nm.tbButton = tb.buttons[(size_t)index].data;
    nm.rcButton = tb.buttons[(size_t)index].rect;
  } else {
    nm.iItem = -1;
  }
  notify(hwnd, code, &nm.hdr, targetOf(hwnd, tb));
}

void relayToTooltips(HWND hwnd, const Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  MSG m{hwnd, msg, wParam, lParam, (DWORD)GetMessageTime(), {}};
  DWORD pos = GetMessagePos();
  m.pt = POINT{(short)LOWORD(pos), (short)HIWORD(pos)};
  SendMessageA(tb.tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// A press on a drop-down button's arrow (or anywhere on a drop-down button
// without an arrow section) asks the parent to drop its menu (TBN_DROPDOWN),
// the button shown pressed meanwhile. Answers true when the press goes on
// as an ordinary one (TBDDRET_TREATPRESSED).
bool dropDown(HWND hwnd, Toolbar& tb, int index, POINT pt) {
  const Button& b = tb.buttons[(size_t)index];
  if (!(b.data.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN))) return true;
  if (hasArrowSection(tb, b) && pt.x < b.rect.right - kDropArrowWidth) return true;
  const int id = b.data.idCommand;
  setState(hwnd, tb, index, (BYTE)(b.data.fsState | TBSTATE_PRESSED));
  UpdateWindow(hwnd);
  const LRESULT answer = [&] {
    NMTOOLBARA nm{};
    nm.iItem = id;
    nm.tbButton = b.data;
    nm.rcButton = b.rect;
    return notify(hwnd, TBN_DROPDOWN, &nm.hdr, targetOf(hwnd, tb));
  }();
  if (!IsWindow(hwnd)) return false;
  index = indexOfCommand(tb, id);  // the parent may have changed the buttons
  if (answer == TBDDRET_TREATPRESSED && index >= 0) return true;
  if (index >= 0)
    setState(hwnd, tb, index, (BYTE)(tb.buttons[(size_t)index].data.fsState & ~TBSTATE_PRESSED));
  return false;
}

void onButtonDown(HWND hwnd, Toolbar& tb, POINT pt) {
  int index = hitTest(tb, pt);
  if (index < 0) return;
  if (isSeparator(tb.buttons[(size_t)index]) || !(tb.buttons[(size_t)index].data.fsState & TBSTATE_ENABLED)) return;
  if (!dropDown(hwnd, tb, index, pt)) return;
  index = hitTest(tb, pt);
  if (index < 0) return;
  Button& b = tb.buttons[(size_t)index];
  tb.pressed = index;
  tb.pressedInside = true;
  SetCapture(hwnd);
  sendToolbarNotify(hwnd, tb, TBN_BEGINDRAG, index);
  setState(hwnd, tb, index, (BYTE)(b.data.fsState | TBSTATE_PRESSED));
}

// Flat tool bars raise the enabled button under the mouse until it leaves.
// The change is offered to the parent first (TBN_HOTITEMCHANGE with the
// command ids and why; a non-zero answer keeps the hot item as it is).
void setHot(HWND hwnd, Toolbar& tb, int index, DWORD why = HICF_MOUSE) {
  if (index >= 0 && (isSeparator(tb.buttons[(size_t)index]) ||
                     !(tb.buttons[(size_t)index].data.fsState & TBSTATE_ENABLED)))
    index = -1;
  if (index == tb.hot) return;
  NMTBHOTITEM offer{};
  const bool hadHot = tb.hot >= 0 && (size_t)tb.hot < tb.buttons.size();
  offer.idOld = hadHot ? tb.buttons[(size_t)tb.hot].data.idCommand : 0;
  offer.idNew = index >= 0 ? tb.buttons[(size_t)index].data.idCommand : 0;
  offer.dwFlags = why | (hadHot ? 0 : HICF_ENTERING) | (index < 0 ? HICF_LEAVING : 0);
  if (notify(hwnd, TBN_HOTITEMCHANGE, &offer.hdr, targetOf(hwnd, tb))) return;
  if (!IsWindow(hwnd) || index >= (int)tb.buttons.size()) return;
  if (tb.hot >= 0 && (size_t)tb.hot < tb.buttons.size()) invalidateButton(hwnd, tb.buttons[(size_t)tb.hot]);
  tb.hot = index;
  if (index >= 0) {
    invalidateButton(hwnd, tb.buttons[(size_t)index]);
    // Without WM_MOUSELEAVE from the window system, a timer watches the pointer.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    if (!TrackMouseEvent(&tme)) SetTimer(hwnd, kHotTimer, kHotCheckDelay, nullptr);
  } else {
    KillTimer(hwnd, kHotTimer);
  }
}

void checkHotStillUnderPointer(HWND hwnd, Toolbar& tb) {
  POINT pt{};
  GetCursorPos(&pt);
  if (WindowFromPoint(pt) != hwnd) {
    setHot(hwnd, tb, -1);
    return;
  }
  ScreenToClient(hwnd, &pt);
  setHot(hwnd, tb, hitTest(tb, pt));
}

void onMouseMove(HWND hwnd, Toolbar& tb, POINT pt) {
  if ((styleOf(hwnd) & TBSTYLE_FLAT) && tb.pressed < 0) setHot(hwnd, tb, hitTest(tb, pt));
  if (tb.pressed < 0 || (size_t)tb.pressed >= tb.buttons.size()) return;
  Button& b = tb.buttons[(size_t)tb.pressed];
  bool inside = PtInRect(&b.rect, pt) != 0;
  if (inside == tb.pressedInside) return;
  tb.pressedInside = inside;
  BYTE state = inside ? (BYTE)(b.data.fsState | TBSTATE_PRESSED) : (BYTE)(b.data.fsState & ~TBSTATE_PRESSED);
  setState(hwnd, tb, tb.pressed, state);
}

// Release: a click when the mouse is still over the pressed button. A check
// button toggles; a check-group button stays checked and unchecks the rest
// of its group. The parent hears TBN_ENDDRAG then WM_COMMAND(id, BN_CLICKED).
void onButtonUp(HWND hwnd, Toolbar& tb) {
  int index = tb.pressed;
  bool clicked = tb.pressedInside;
  tb.pressed = -1;
  tb.pressedInside = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (index < 0 || (size_t)index >= tb.buttons.size()) return;
  Button& b = tb.buttons[(size_t)index];
  setState(hwnd, tb, index, (BYTE)(b.data.fsState & ~TBSTATE_PRESSED));
  int id = b.data.idCommand;
  if (clicked) {
    if ((b.data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
      setChecked(hwnd, tb, (size_t)index, true);
    else if (b.data.fsStyle & TBSTYLE_CHECK)
      setChecked(hwnd, tb, (size_t)index, !(b.data.fsState & TBSTATE_CHECKED));
  }
  sendToolbarNotify(hwnd, tb, TBN_ENDDRAG, index);
  if (clicked) {
    HWND target = targetOf(hwnd, tb);
    if (target) SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
  }
}

// One of the standard image sets (IDB_*) drawn at its size and added to the
// tool bar's images: to the program's list when it set one, else as a
// strip (setting the image size when the strip is the first). Answers the
// index of the first image added, or -1 for an unknown set.
int addStandardImages(HWND hwnd, Toolbar& tb, UINT_PTR set) {
  SIZE imageSize{};
  int count = 0;
  HBITMAP strip = drawStandardImages(set, GetSysColor(COLOR_BTNFACE), &imageSize, &count);
  if (!strip) return -1;
  if (tb.imageList) {
    const int first = ImageList_GetImageCount(tb.imageList);
    const int added = ImageList_Add(tb.imageList, strip, nullptr);
    DeleteObject(strip);
    InvalidateRect(hwnd, nullptr, TRUE);
    return added < 0 ? -1 : first;
  }
  if (tb.images.count() == 0) {
    tb.bitmap = imageSize;
    tb.button.cx = std::max<LONG>(tb.button.cx, imageSize.cx + kImageMargin);
    tb.button.cy = std::max<LONG>(tb.button.cy, imageSize.cy + kImageMargin);
  }
  const int first = tb.images.add(strip, true, count);
  relayout(hwnd, tb);
  return first;
}

// TB_LOADIMAGES: a standard set from HINST_COMMCTRL; answers the number of
// images the tool bar has then (0 when nothing could be loaded).
LRESULT loadImages(HWND hwnd, Toolbar& tb, WPARAM set, HINSTANCE source) {
  if (source != HINST_COMMCTRL || addStandardImages(hwnd, tb, set) < 0) return 0;
  return tb.imageList ? ImageList_GetImageCount(tb.imageList) : tb.images.count();
}

// TB_ADDBITMAP: a bitmap resource of a module (colours mapped to the
// system's) or, with a null instance, an HBITMAP the caller keeps.
LRESULT addBitmap(HWND hwnd, Toolbar& tb, int count, const TBADDBITMAP* add) {
  if (add && add->hInst == HINST_COMMCTRL) return addStandardImages(hwnd, tb, add->nID);  // the set knows its count
  if (!add || count <= 0) return -1;
  if (!add->hInst) return tb.images.add(reinterpret_cast<HBITMAP>(add->nID), false, count, nullptr, add->nID);
  HBITMAP mapped = CreateMappedBitmap(add->hInst, (INT_PTR)add->nID, 0, nullptr, 0);
  return tb.images.add(mapped, true, count, add->hInst, add->nID);
}

LRESULT replaceBitmap(HWND hwnd, Toolbar& tb, const TBREPLACEBITMAP* r) {
  if (!r || r->nButtons <= 0) return FALSE;
  HBITMAP bitmap = r->hInstNew ? CreateMappedBitmap(r->hInstNew, (INT_PTR)r->nIDNew, 0, nullptr, 0)
                               : reinterpret_cast<HBITMAP>(r->nIDNew);
  if (!tb.images.replace(r->hInstOld, r->nIDOld, bitmap, r->hInstNew != nullptr, r->nButtons, r->hInstNew, r->nIDNew))
    return FALSE;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

bool structSizeKnown(Toolbar& tb) {
  if (tb.structSize == 0) tb.structSize = sizeof(TBBUTTON);  // callers that never said use today's size
  return tb.structSize >= offsetof(TBBUTTON, dwData) + sizeof(DWORD_PTR);
}

// iString is an index into the strings of TB_ADDSTRING or a pointer to the
// button's own text, which the tool bar copies.
Button fromTBBUTTON(const TBBUTTON& in) {
  Button b;
  b.data = in;
  if (in.iString > 0xFFFF) b.text = reinterpret_cast<const char*>(in.iString);
  return b;
}

LRESULT insertButtons(HWND hwnd, Toolbar& tb, size_t at, const BYTE* records, int count) {
  if (!records || count <= 0 || !structSizeKnown(tb)) return FALSE;
  at = std::min(at, tb.buttons.size());
  for (int i = 0; i < count; ++i) {
    TBBUTTON in{};
    memcpy(&in, records + (size_t)i * tb.structSize, std::min<size_t>(tb.structSize, sizeof in));
    tb.buttons.insert(tb.buttons.begin() + (ptrdiff_t)(at + (size_t)i), fromTBBUTTON(in));
  }
  tb.hot = -1;  // indexes moved
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT deleteButton(HWND hwnd, Toolbar& tb, size_t index) {
  if (index >= tb.buttons.size()) return FALSE;
  sendToolbarNotify(hwnd, tb, TBN_DELETINGBUTTON, (int)index);
  removeTool(tb, hwnd, tb.buttons[index].data.idCommand);
  tb.buttons.erase(tb.buttons.begin() + (ptrdiff_t)index);
  if (tb.pressed == (int)index) tb.pressed = -1;
  tb.hot = -1;
  relayout(hwnd, tb);
  return TRUE;
}

int buttonInfoIndex(const Toolbar& tb, WPARAM wParam, const TBBUTTONINFOA* info) {
  if (info->dwMask & TBIF_BYINDEX) return wParam < tb.buttons.size() ? (int)wParam : -1;
  return indexOfCommand(tb, (int)wParam);
}

LRESULT getButtonInfo(const Toolbar& tb, WPARAM wParam, TBBUTTONINFOA* info) {
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return -1;
  int index = buttonInfoIndex(tb, wParam, info);
  if (index < 0) return -1;
  const Button& b = tb.buttons[(size_t)index];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b.data.idCommand;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b.data.iBitmap;
  if (info->dwMask & TBIF_STATE) info->fsState = b.data.fsState;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b.data.fsStyle;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b.data.dwData;
  if (info->dwMask & TBIF_SIZE) info->cx = (WORD)(b.rect.right - b.rect.left);
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
    lstrcpynA(info->pszText, textOf(tb, b).c_str(), info->cchText);
  return index;
}

LRESULT setButtonInfo(HWND hwnd, Toolbar& tb, WPARAM wParam, const TBBUTTONINFOA* info) {
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return FALSE;
  int index = buttonInfoIndex(tb, wParam, info);
  if (index < 0) return FALSE;
  Button& b = tb.buttons[(size_t)index];
  if (info->dwMask & TBIF_COMMAND) b.data.idCommand = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) b.data.iBitmap = info->iImage;
  if (info->dwMask & TBIF_STATE) b.data.fsState = info->fsState;
  if (info->dwMask & TBIF_STYLE) b.data.fsStyle = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) b.data.dwData = info->lParam;
  if ((info->dwMask & TBIF_SIZE) && isSeparator(b)) b.data.iBitmap = info->cx;
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->pszText != LPSTR_TEXTCALLBACKA) b.text = info->pszText;
  relayout(hwnd, tb);
  return TRUE;
}

// TB_ADDSTRING from memory: one or more strings ending with an empty one.
LRESULT addStrings(HINSTANCE instance, Toolbar& tb, LPARAM lParam) {
  int first = (int)tb.strings.size();
  if (instance) {
    char text[512];
    int n = LoadStringA(instance, (UINT)lParam, text, sizeof text);
    if (n <= 0) return -1;
    // A string resource lists several strings separated by its first character.
    char separator = text[n - 1];
    std::string all(text, (size_t)n);
    size_t start = 0;
    for (size_t pos; (pos = all.find(separator, start)) != std::string::npos; start = pos + 1)
      tb.strings.push_back(all.substr(start, pos - start));
    return first;
  }
  const char* p = reinterpret_cast<const char*>(lParam);
  if (!p) return -1;
  while (*p) {
    tb.strings.emplace_back(p);
    p += strlen(p) + 1;
  }
  return first;
}

bool createOwnTooltips(HWND hwnd, Toolbar& tb) {
  tb.tooltips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
  tb.ownsTooltips = tb.tooltips != nullptr;
  return tb.ownsTooltips;
}

// Button-state messages that take a command id and a flag in lParam's low
// word: which state bit they set or clear.
struct StateMessage {
  UINT msg;
  BYTE bit;
  bool setWhenTrue;  // else the bit is set when lParam is FALSE (enable)
};
constexpr StateMessage kStateMessages[] = {
    {TB_ENABLEBUTTON, TBSTATE_ENABLED, true},   {TB_PRESSBUTTON, TBSTATE_PRESSED, true},
    {TB_HIDEBUTTON, TBSTATE_HIDDEN, true},      {TB_INDETERMINATE, TBSTATE_INDETERMINATE, true},
    {TB_MARKBUTTON, TBSTATE_MARKED, true},
};
struct StateQuery {
  UINT msg;
  BYTE bit;
};
constexpr StateQuery kStateQueries[] = {
    {TB_ISBUTTONENABLED, TBSTATE_ENABLED},  {TB_ISBUTTONCHECKED, TBSTATE_CHECKED},
    {TB_ISBUTTONPRESSED, TBSTATE_PRESSED},  {TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN},
    {TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE},
};

LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Toolbar* tb = toolbarOf(hwnd);
  if (msg == WM_NCCREATE) {
    attachState<Toolbar>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!tb) return DefWindowProcA(hwnd, msg, wParam, lParam);

  for (const StateMessage& m : kStateMessages)
    if (msg == m.msg) {
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return FALSE;
      BYTE state = tb->buttons[(size_t)index].data.fsState;
      state = LOWORD(lParam) ? (BYTE)(state | m.bit) : (BYTE)(state & ~m.bit);
      setState(hwnd, *tb, index, state);
      return TRUE;
    }
  for (const StateQuery& q : kStateQueries)
    if (msg == q.msg) {
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return -1;
      return (tb->buttons[(size_t)index].data.fsState & q.bit) ? TRUE : FALSE;
    }

  switch (msg) {
    case WM_CREATE:
      if (styleOf(hwnd) & TBSTYLE_TOOLTIPS) createOwnTooltips(hwnd, *tb);
      layout(hwnd, *tb);
      return 0;
    case WM_NCDESTROY:
      if (tb->ownsTooltips && IsWindow(tb->tooltips)) DestroyWindow(tb->tooltips);
      if (tb->stripList) ImageList_Destroy(tb->stripList);  // the program's own list stays the program's
      detachState<Toolbar>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      layout(hwnd, *tb);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      paintToolbar(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      relayToTooltips(hwnd, *tb, msg, wParam, lParam);
      onMouseMove(hwnd, *tb, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      relayToTooltips(hwnd, *tb, msg, wParam, lParam);
      onButtonDown(hwnd, *tb, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
      return 0;
    case WM_LBUTTONUP:
      relayToTooltips(hwnd, *tb, msg, wParam, lParam);
      onButtonUp(hwnd, *tb);
      return 0;
    case WM_MOUSELEAVE:
      setHot(hwnd, *tb, -1);
      return 0;
    case WM_TIMER:
      if (wParam == kHotTimer) checkHotStillUnderPointer(hwnd, *tb);
      return 0;
    case WM_SETFONT:
      tb->font = reinterpret_cast<HFONT>(wParam);
      layout(hwnd, *tb);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tb->font);
    case TB_GETHOTITEM:
      return tb->hot;
    case TB_SETHOTITEM: {
      int old = tb->hot;
      setHot(hwnd, *tb, (int)wParam >= 0 && wParam < tb->buttons.size() ? (int)wParam : -1, HICF_OTHER);
      return old;
    }
    case WM_CAPTURECHANGED:
      if (tb->pressed >= 0 && (HWND)lParam != hwnd) {
        int index = tb->pressed;
        tb->pressed = -1;
        if ((size_t)index < tb->buttons.size())
          setState(hwnd, *tb, index, (BYTE)(tb->buttons[(size_t)index].data.fsState & ~TBSTATE_PRESSED));
      }
      return 0;
    case WM_NOTIFY: {
      // The tool tips ask the tool bar for a button's text: the parent answers.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->hwndFrom == tb->tooltips && header->code == TTN_GETDISPINFOA) {
        // A button that does not show its text offers it as the tip; the parent may say otherwise.
        const int index = indexOfCommand(*tb, (int)header->idFrom);
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        if (index >= 0 && !showsText(hwnd, *tb, tb->buttons[(size_t)index])) {
          lstrcpynA(info->szText, textOf(*tb, tb->buttons[(size_t)index]).c_str(), sizeof info->szText);
          info->lpszText = info->szText;
        }
      }
      if (header && header->hwndFrom == tb->tooltips) {
        HWND target = targetOf(hwnd, *tb);
        return target ? SendMessageA(target, WM_NOTIFY, wParam, lParam) : 0;
      }
      return 0;
    }

    case TB_BUTTONSTRUCTSIZE:
      tb->structSize = (UINT)wParam;
      return 0;
    case TB_ADDBITMAP:
      return addBitmap(hwnd, *tb, (int)wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONSA:
      return insertButtons(hwnd, *tb, tb->buttons.size(), reinterpret_cast<const BYTE*>(lParam), (int)wParam);
    case TB_INSERTBUTTONA: {
      size_t at = (int)wParam < 0 ? tb->buttons.size() : (size_t)wParam;
      return insertButtons(hwnd, *tb, at, reinterpret_cast<const BYTE*>(lParam), 1);
    }
    case TB_DELETEBUTTON:
      return deleteButton(hwnd, *tb, (size_t)wParam);
    case TB_BUTTONCOUNT:
      return (LRESULT)tb->buttons.size();
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (!out || wParam >= tb->buttons.size()) return FALSE;
      *out = tb->buttons[wParam].data;
      return TRUE;
    }
    case TB_COMMANDTOINDEX:
      return indexOfCommand(*tb, (int)wParam);
    case TB_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || wParam >= tb->buttons.size() || isHidden(tb->buttons[wParam])) return FALSE;
      *out = tb->buttons[wParam].rect;
      return TRUE;
    }
    case TB_GETRECT: {
      int index = indexOfCommand(*tb, (int)wParam);
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || index < 0 || isHidden(tb->buttons[(size_t)index])) return FALSE;
      *out = tb->buttons[(size_t)index].rect;
      return TRUE;
    }
    case TB_SETSTATE: {
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return FALSE;
      setState(hwnd, *tb, index, (BYTE)LOWORD(lParam));
      return TRUE;
    }
    case TB_GETSTATE: {
      int index = indexOfCommand(*tb, (int)wParam);
      return index < 0 ? -1 : tb->buttons[(size_t)index].data.fsState;
    }
    case TB_CHECKBUTTON: {
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return FALSE;
      setChecked(hwnd, *tb, (size_t)index, LOWORD(lParam) != 0);
      return TRUE;
    }
    case TB_SETCMDID:
      if (wParam >= tb->buttons.size()) return FALSE;
      tb->buttons[wParam].data.idCommand = (int)lParam;
      syncTooltips(hwnd, *tb);
      return TRUE;
    case TB_SETBUTTONSIZE: {
      int cx = LOWORD(lParam), cy = HIWORD(lParam);
      if (cx <= 0 || cy <= 0) return FALSE;
      tb->button = SIZE{cx, cy};
      relayout(hwnd, *tb);
      return TRUE;
    }
    case TB_GETBUTTONSIZE:
      return MAKELONG(tb->size.cx, tb->size.cy);
    case TB_GETPADDING:
      return MAKELONG(tb->padding.cx, tb->padding.cy);
    case TB_SETPADDING: {
      const LRESULT old = MAKELONG(tb->padding.cx, tb->padding.cy);
      tb->padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
      relayout(hwnd, *tb);
      return old;
    }
    case TB_LOADIMAGES:
      return loadImages(hwnd, *tb, wParam, reinterpret_cast<HINSTANCE>(lParam));
    case TB_SETBITMAPSIZE: {
      int cx = LOWORD(lParam), cy = HIWORD(lParam);
      if (cx <= 0 || cy <= 0) return FALSE;
      tb->bitmap = SIZE{cx, cy};
      tb->button.cx = std::max<LONG>(tb->button.cx, cx + kImageMargin);
      tb->button.cy = std::max<LONG>(tb->button.cy, cy + kImageMargin);
      relayout(hwnd, *tb);
      return TRUE;
    }
    case TB_SETIMAGELIST: {
      // The program's list replaces the strips; its images set the bitmap
      // size and the buttons grow to hold them.
      HIMAGELIST old = tb->imageList;
      tb->imageList = reinterpret_cast<HIMAGELIST>(lParam);
      int cx = 0, cy = 0;
      if (tb->imageList && ImageList_GetIconSize(tb->imageList, &cx, &cy) && cx > 0 && cy > 0) {
        tb->bitmap = SIZE{cx, cy};
        tb->button.cx = std::max<LONG>(tb->button.cx, cx + kImageMargin);
        tb->button.cy = std::max<LONG>(tb->button.cy, cy + kImageMargin);
      }
      relayout(hwnd, *tb);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
      if (tb->imageList) return reinterpret_cast<LRESULT>(tb->imageList);
      if (tb->images.count() > 0 && (!tb->stripList || tb->stripListCount != tb->images.count())) {
        if (tb->stripList) ImageList_Destroy(tb->stripList);
        tb->stripList = tb->images.makeImageList(tb->bitmap);
        tb->stripListCount = tb->images.count();
      }
      return reinterpret_cast<LRESULT>(tb->stripList);
    case TB_AUTOSIZE:
      autoSize(hwnd, *tb);
      return 0;
    case TB_GETBUTTONINFOA:
      return getButtonInfo(*tb, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam));
    case TB_SETBUTTONINFOA:
      return setButtonInfo(hwnd, *tb, wParam, reinterpret_cast<const TBBUTTONINFOA*>(lParam));
    case TB_ADDSTRINGA:
      return addStrings(reinterpret_cast<HINSTANCE>(wParam), *tb, lParam);
    case TB_SETSTYLE:
      SetWindowLongA(hwnd, GWL_STYLE, (LONG)lParam);
      relayout(hwnd, *tb);
      return 0;
    case TB_GETSTYLE:
      return styleOf(hwnd);
    case TB_SETTOOLTIPS:
      if (tb->ownsTooltips && tb->tooltips != (HWND)wParam && IsWindow(tb->tooltips)) DestroyWindow(tb->tooltips);
      tb->tooltips = (HWND)wParam;
      tb->ownsTooltips = false;
      syncTooltips(hwnd, *tb);
      return 0;
    case TB_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(tb->tooltips);
    case TB_SETPARENT: {
      HWND old = targetOf(hwnd, *tb);
      tb->notifyTarget = (HWND)wParam;
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETROWS: {
      // Wraps the buttons into the asked number of rows, keeping groups
      // whole; more rows than asked when TRUE in the high word allows it.
      const int wanted = std::clamp((int)LOWORD(wParam), 1, std::max(1, (int)tb->buttons.size()));
      tb->wrapWidth = wrapIntoRows(hwnd, *tb, wanted, HIWORD(wParam) != 0);
      relayout(hwnd, *tb);
      if (auto* out = reinterpret_cast<RECT*>(lParam)) {
        *out = RECT{};
        for (const Button& b : tb->buttons) UnionRect(out, out, &b.rect);
      }
      return 0;
    }
    case TB_GETROWS:
      return tb->rows;
    case TB_SETMAXTEXTROWS:
      // Button text lines; 0 shows images only (the text still tips them).
      tb->textRows = std::max(0, (int)wParam);
      relayout(hwnd, *tb);
      return TRUE;
    case TB_GETTEXTROWS:
      return tb->textRows;
    case TB_GETMAXSIZE: {
      // The extent of the visible buttons and separators.
      auto* out = reinterpret_cast<SIZE*>(lParam);
      if (!out) return FALSE;
      RECT all{};
      for (const Button& b : tb->buttons)
        if (!isHidden(b)) UnionRect(&all, &all, &b.rect);
      *out = SIZE{all.right - all.left, all.bottom - all.top};
      return TRUE;
    }
    case TB_REPLACEBITMAP:
      return replaceBitmap(hwnd, *tb, reinterpret_cast<const TBREPLACEBITMAP*>(lParam));
    case TB_CHANGEBITMAP: {
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return FALSE;
      tb->buttons[(size_t)index].data.iBitmap = (int)lParam;
      invalidateButton(hwnd, tb->buttons[(size_t)index]);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int index = indexOfCommand(*tb, (int)wParam);
      return index < 0 ? -1 : tb->buttons[(size_t)index].data.iBitmap;
    }
    case TB_GETBUTTONTEXTA: {
      // The button's text (TBBUTTONINFO) or its string (iString); its length.
      int index = indexOfCommand(*tb, (int)wParam);
      if (index < 0) return -1;
      const std::string text = textOf(*tb, tb->buttons[(size_t)index]);
      if (auto* out = reinterpret_cast<char*>(lParam)) memcpy(out, text.c_str(), text.size() + 1);
      return (LRESULT)text.size();
    }
    case TB_GETSTRINGA: {
      // String HIWORD(wParam) of TB_ADDSTRING into a buffer of LOWORD(wParam)
      // characters (cut and terminated when longer); its length, or -1 for
      // no such string.
      const size_t index = HIWORD(wParam), room = LOWORD(wParam);
      if (index >= tb->strings.size()) return -1;
      const std::string& text = tb->strings[index];
      if (auto* out = reinterpret_cast<char*>(lParam); out && room > 0) {
        const size_t n = std::min(text.size(), room - 1);
        memcpy(out, text.data(), n);
        out[n] = '\0';
        return (LRESULT)n;
      }
      return (LRESULT)text.size();
    }
    case TB_SETINDENT:
      tb->indent = std::max(0, (int)wParam);
      relayout(hwnd, *tb);
      return TRUE;
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = tb->extendedStyle;
      tb->extendedStyle = (DWORD)lParam;
      relayout(hwnd, *tb);
      return old;
    }
    case TB_GETEXTENDEDSTYLE:
      return tb->extendedStyle;
    case TB_HITTEST: {
      auto* pt = reinterpret_cast<POINT*>(lParam);
      if (!pt) return -1;
      int index = hitTest(*tb, *pt);
      if (index >= 0 && isSeparator(tb->buttons[(size_t)index])) return -index - 1;
      return index;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerToolbar() { registerControlClass(TOOLBARCLASSNAMEA, toolbarProc, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE + 1); }

}  // namespace win32::comctl

extern "C" HWND WINAPI CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                                       LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton,
                                       int dxBitmap, int dyBitmap, UINT uStructSize) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, ws | WS_CHILD, 0, 0, 100, 30, hwnd,
                            reinterpret_cast<HMENU>((UINT_PTR)wID), nullptr, nullptr);
  if (!tb) return nullptr;
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, uStructSize, 0);
  if (dxBitmap > 0 && dyBitmap > 0) SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(dxBitmap, dyBitmap));
  if (dxButton > 0 && dyButton > 0) {
    // The buttons grow to hold the bitmap with its margin.
    using win32::comctl::kDefaultBitmap, win32::comctl::kImageMargin;
    const int imageWidth = dxBitmap > 0 && dyBitmap > 0 ? dxBitmap : kDefaultBitmap.cx;
    const int imageHeight = dxBitmap > 0 && dyBitmap > 0 ? dyBitmap : kDefaultBitmap.cy;
    SendMessageA(tb, TB_SETBUTTONSIZE, 0,
                 MAKELONG(std::max(dxButton, imageWidth + kImageMargin), std::max(dyButton, imageHeight + kImageMargin)));
  }
  if (nBitmaps > 0) {
    TBADDBITMAP add{hBMInst, wBMID};
    SendMessageA(tb, TB_ADDBITMAP, (WPARAM)nBitmaps, reinterpret_cast<LPARAM>(&add));
  }
  if (lpButtons && iNumButtons > 0)
    SendMessageA(tb, TB_ADDBUTTONSA, (WPARAM)iNumButtons, reinterpret_cast<LPARAM>(lpButtons));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  return tb;
}
