// Drawing the tool bar: the divider, each button's face, edges, image,
// text and drop-down arrow, with the parent's custom draw around the whole
// and, when it asks, around each button.
#include "toolbar.h"

#include <algorithm>

namespace win32::comctl::toolbar {
namespace {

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

}  // namespace

LRESULT onPaint(HWND hwnd, Toolbar&, UINT, WPARAM wParam, LPARAM) {
  paintToolbar(hwnd, reinterpret_cast<HDC>(wParam));
  return 0;
}

}  // namespace win32::comctl::toolbar
