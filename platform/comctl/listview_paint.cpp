// Geometry and painting of the list view: where the header, the rows and
// the parts of an item lie, and how they are drawn (the selection in the
// highlight colours while the list has the focus, in the button face with
// LVS_SHOWSELALWAYS when it has not, the focus rectangle round the focused
// item, grid lines with LVS_EX_GRIDLINES).
#include "listview.h"

#include <algorithm>
#include <cstring>

namespace win32::comctl::listview {
namespace {

constexpr int kLabelGap = 2;      // pixels between an image and the label
constexpr int kSubItemPadding = 6;  // pixels before a subitem's text, as in the header
constexpr int kHeaderPadding = 6;

TEXTMETRICA metricsOf(const ListView& lv) { return fontMetrics(lv.self, fontOf(lv)); }

SIZE imageSize(HIMAGELIST list) {
  IMAGEINFO info{};
  if (!list || ImageList_GetImageCount(list) <= 0 || !ImageList_GetImageInfo(list, 0, &info)) return SIZE{0, 0};
  return SIZE{info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top};
}

// The list of small pictures of rows: the small image list, or in the icon
// view the normal one.
HIMAGELIST rowImages(const ListView& lv) {
  return lv.images[LVSIL_SMALL] ? lv.images[LVSIL_SMALL] : (styleOf(lv) & LVS_TYPEMASK) == LVS_ICON ? lv.images[LVSIL_NORMAL] : nullptr;
}

UINT alignmentOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

void paintHeader(const ListView& lv, HDC dc) {
  const int height = headerHeight(lv);
  if (!height) return;
  RECT client = clientOf(lv);
  RECT strip{client.left, 0, client.right, height};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int x = -lv.scrollX;
  for (const Column& column : lv.columns) {
    RECT cell{x, 0, x + column.width, height};
    x += column.width;
    if (column.width <= 0) continue;
    DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
    RECT text = cell;
    InflateRect(&text, -kHeaderPadding, 0);
    DrawTextA(dc, column.text.c_str(), -1, &text, kTextFormat | alignmentOf(column.format));
  }
  if (x < client.right) {
    RECT rest{x, 0, client.right, height};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
  }
}

// The colours of an item's or subitem's text, which a custom-drawing
// parent may change before the cell is drawn.
struct CellColors {
  COLORREF text;
  COLORREF back;  // CLR_NONE or the list's background: nothing is filled
};

// One cell: the label (column 0) or a subitem, with the subitem's image
// before its text where subitems show images.
void paintCell(const ListView& lv, HDC dc, int index, int column, const Shown& shown, bool inSelection, bool hasFocus,
               CellColors colors) {
  RECT cell{};
  itemPart(lv, index, column, LVIR_LABEL, cell);
  if (!inSelection && colors.back != CLR_NONE && colors.back != lv.background) {
    HBRUSH brush = CreateSolidBrush(colors.back);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  RECT area = cell;
  if (column > 0 && subItemImages(lv)) {
    RECT icon{};
    itemPart(lv, index, column, LVIR_ICON, icon);
    HIMAGELIST images = lv.images[LVSIL_SMALL];
    if (shown.image >= 0)
      ImageList_Draw(images, shown.image, dc, icon.left, icon.top + (icon.bottom - icon.top - imageSize(images).cy) / 2,
                     ILD_TRANSPARENT);
    area.left = icon.right - kSubItemPadding + kLabelGap;
  }
  SetTextColor(dc, inSelection && hasFocus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colors.text);
  area.left += column == 0 ? kLabelGap : kSubItemPadding;
  area.right -= kLabelGap;
  const int format =
      report(lv) && column < static_cast<int>(lv.columns.size()) ? lv.columns[column].format : LVCFMT_LEFT;
  DrawTextA(dc, shown.text.c_str(), -1, &area, kTextFormat | (column == 0 ? DT_LEFT : alignmentOf(format)));
}

// One row. When the parent asked for item notifications the item is
// offered first (CDDS_ITEMPREPAINT with the colours it will be drawn in),
// and with CDRF_NOTIFYSUBITEMDRAW each cell of the report view. The parent
// may change the list while it is told: the row stops when its item went.
void paintRow(const ListView& lv, HDC dc, int index, bool hasFocus, bool notifyItems) {
  const auto gone = [&] { return !validItem(lv, index); };
  SelectObject(dc, fontOf(lv));
  NMLVCUSTOMDRAW drawing{};
  LRESULT answer = CDRF_DODEFAULT;
  CellColors colors{lv.text, lv.textBackground};
  if (notifyItems) {
    const UINT state = itemState(lv, index);
    drawing.nmcd.hdc = dc;
    itemPart(lv, index, 0, LVIR_BOUNDS, drawing.nmcd.rc);
    drawing.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
    drawing.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                              (hasFocus && (state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    drawing.nmcd.lItemlParam = itemParam(lv, index);
    drawing.clrText = colors.text;
    drawing.clrTextBk = colors.back;
    answer = customDraw(lv.self, drawing.nmcd, CDDS_ITEMPREPAINT);
    if ((answer & CDRF_SKIPDEFAULT) || gone()) return;
    colors = CellColors{drawing.clrText, drawing.clrTextBk};
  }
  const Shown item = shownItem(lv, index, 0, LVIF_TEXT | LVIF_IMAGE | LVIF_STATE);
  if (gone()) return;
  const bool selected = item.state & LVIS_SELECTED;
  const bool shown = selected && (hasFocus || (styleOf(lv) & LVS_SHOWSELALWAYS));
  const bool fullRow = report(lv) && (lv.extended & LVS_EX_FULLROWSELECT);
  RECT selectArea{};
  itemPart(lv, index, 0, fullRow ? LVIR_BOUNDS : LVIR_LABEL, selectArea);
  if (shown) FillRect(dc, &selectArea, GetSysColorBrush(hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  // State image i is image i - 1 of the state list; 0 shows none.
  const int stateIndex = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (HIMAGELIST states = lv.images[LVSIL_STATE]; states && stateIndex > 0) {
    const RECT slot = stateIconRect(lv, index);
    ImageList_Draw(states, stateIndex - 1, dc, slot.left, slot.top + (slot.bottom - slot.top - imageSize(states).cy) / 2,
                   ILD_TRANSPARENT);
  }
  RECT icon{};
  itemPart(lv, index, 0, LVIR_ICON, icon);
  if (HIMAGELIST images = rowImages(lv); images && item.image >= 0)
    ImageList_Draw(images, item.image, dc, icon.left, icon.top + (icon.bottom - icon.top - imageSize(images).cy) / 2,
                   ILD_TRANSPARENT);
  const bool focusShown = hasFocus && (item.state & LVIS_FOCUSED);
  const int columns = static_cast<int>(columnWidths(lv).size());
  for (int column = 0; column < columns; ++column) {
    CellColors cell = colors;
    if ((answer & CDRF_NOTIFYSUBITEMDRAW) && report(lv)) {
      NMLVCUSTOMDRAW sub = drawing;
      sub.iSubItem = column;
      sub.clrText = colors.text;
      sub.clrTextBk = colors.back;
      itemPart(lv, index, column, LVIR_BOUNDS, sub.nmcd.rc);
      const LRESULT subAnswer = customDraw(lv.self, sub.nmcd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
      if (gone()) return;
      if (subAnswer & CDRF_SKIPDEFAULT) continue;
      cell = CellColors{sub.clrText, sub.clrTextBk};
    }
    const Shown sub = column == 0 ? item : shownItem(lv, index, column, LVIF_TEXT | (subItemImages(lv) ? LVIF_IMAGE : 0));
    if (gone()) return;
    paintCell(lv, dc, index, column, sub, shown && (column == 0 || fullRow), hasFocus, cell);
  }
  if (focusShown) DrawFocusRect(dc, &selectArea);
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(lv.self, drawing.nmcd, CDDS_ITEMPOSTPAINT);
}

void paintGridLines(const ListView& lv, HDC dc) {
  if (!report(lv) || !(lv.extended & LVS_EX_GRIDLINES)) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, pen);
  const RECT client = clientOf(lv);
  const int top = headerHeight(lv), height = rowHeight(lv);
  int x = -lv.scrollX;
  for (int width : columnWidths(lv)) {
    x += width;
    MoveToEx(dc, x - 1, top, nullptr);
    LineTo(dc, x - 1, client.bottom);
  }
  for (int y = top + height - 1; y < client.bottom; y += height) {
    MoveToEx(dc, client.left, y, nullptr);
    LineTo(dc, client.right, y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

HFONT fontOf(const ListView& lv) { return lv.font ? lv.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

DWORD styleOf(const ListView& lv) { return static_cast<DWORD>(GetWindowLongA(lv.self, GWL_STYLE)); }

bool report(const ListView& lv) { return (styleOf(lv) & LVS_TYPEMASK) == LVS_REPORT; }

int headerHeight(const ListView& lv) {
  if (!report(lv) || (styleOf(lv) & LVS_NOCOLUMNHEADER)) return 0;
  return metricsOf(lv).tmHeight + 8;
}

int rowHeight(const ListView& lv) {
  const int text = metricsOf(lv).tmHeight;
  int images = imageSize(rowImages(lv)).cy;
  images = std::max(images, static_cast<int>(imageSize(lv.images[LVSIL_STATE]).cy));
  return std::max(text, images) + 2;
}

RECT clientOf(const ListView& lv) {
  RECT client{};
  GetClientRect(lv.self, &client);
  return client;
}

int rowsPerPage(const ListView& lv) {
  const RECT client = clientOf(lv);
  return std::max(1, (client.bottom - headerHeight(lv)) / rowHeight(lv));
}

std::vector<int> columnWidths(const ListView& lv) {
  std::vector<int> widths;
  if (!report(lv)) {
    widths.push_back(clientOf(lv).right);
    return widths;
  }
  for (const Column& column : lv.columns) widths.push_back(std::max(0, column.width));
  return widths;
}

RECT rowRect(const ListView& lv, int index) {
  const std::vector<int> widths = columnWidths(lv);
  int total = 0;
  for (int width : widths) total += width;
  const int height = rowHeight(lv);
  const int y = headerHeight(lv) + (index - lv.top) * height;
  return RECT{-lv.scrollX, y, -lv.scrollX + total, y + height};
}

bool itemPart(const ListView& lv, int index, int subItem, int code, RECT& out) {
  if (!validItem(lv, index)) return false;
  const std::vector<int> widths = columnWidths(lv);
  if (subItem < 0 || (subItem > 0 && subItem >= static_cast<int>(widths.size()))) return false;
  const RECT row = rowRect(lv, index);
  if (code == LVIR_BOUNDS && subItem == 0) {
    out = row;
    return true;
  }
  int x = row.left;
  for (int column = 0; column < subItem; ++column) x += widths[column];
  const int width = widths.empty() ? 0 : widths[subItem];
  RECT cell{x, row.top, x + width, row.bottom};
  const SIZE small = imageSize(rowImages(lv));
  if (subItem > 0) {
    // A subitem's image, where subitems show one, sits at the cell's left edge.
    if (code == LVIR_ICON) cell.right = subItemImages(lv) ? std::min(cell.right, cell.left + small.cx) : cell.left;
    out = cell;
    return true;
  }
  // Column 0: indent, state image, small image, then the label. An
  // owner-data item is not indented (its indent is not asked for geometry).
  const int indent = lv.ownerData ? 0 : lv.items[static_cast<size_t>(index)].indent;
  const SIZE state = imageSize(lv.images[LVSIL_STATE]);
  int left = cell.left + indent * small.cx + state.cx;
  RECT icon{left, cell.top, left + small.cx, cell.bottom};
  RECT label{icon.right, cell.top, std::max(icon.right, static_cast<int>(cell.right)), cell.bottom};
  switch (code) {
    case LVIR_ICON: out = icon; return true;
    case LVIR_LABEL: out = label; return true;
    case LVIR_SELECTBOUNDS: out = RECT{icon.left, cell.top, label.right, cell.bottom}; return true;
    default: return false;
  }
}

RECT stateIconRect(const ListView& lv, int index) {
  RECT icon{};
  if (!itemPart(lv, index, 0, LVIR_ICON, icon)) return RECT{};
  const int width = imageSize(lv.images[LVSIL_STATE]).cx;
  return RECT{icon.left - width, icon.top, icon.left, icon.bottom};
}

void updateScrollBars(ListView& lv) {
  if (!lv.redraw || (styleOf(lv) & LVS_NOSCROLL)) return;
  setScrollBar(lv.self, SB_VERT, itemCount(lv), rowsPerPage(lv), lv.top);
  if (!report(lv)) return;
  int total = 0;
  for (int width : columnWidths(lv)) total += width;
  setScrollBar(lv.self, SB_HORZ, total, static_cast<int>(clientOf(lv).right), lv.scrollX);
}

void paint(ListView& lv, HDC given) {
  PAINTSTRUCT ps{};
  HDC dc = given ? given : BeginPaint(lv.self, &ps);
  const RECT client = clientOf(lv);
  if (lv.background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(lv.background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  HGDIOBJ oldFont = SelectObject(dc, fontOf(lv));
  SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW whole{};
  whole.nmcd.hdc = dc;
  whole.nmcd.rc = client;
  const LRESULT answer = customDraw(lv.self, whole.nmcd, CDDS_PREPAINT);
  if (!(answer & CDRF_SKIPDEFAULT)) {
    const bool hasFocus = GetFocus() == lv.self;
    const int last = lv.top + rowsPerPage(lv) + 1;
    // Rows are clipped below the header so that a partly shown row never covers it.
    const int header = headerHeight(lv);
    SaveDC(dc);
    IntersectClipRect(dc, client.left, header, client.right, client.bottom);
    const int end = std::min(itemCount(lv), last);
    // An owner-data parent hears which items are about to be asked for.
    if (lv.ownerData && lv.top < end) {
      NMLVCACHEHINT hint{};
      hint.iFrom = lv.top;
      hint.iTo = end - 1;
      notify(lv.self, LVN_ODCACHEHINT, &hint.hdr);
    }
    for (int index = lv.top; index < std::min(itemCount(lv), end); ++index)
      paintRow(lv, dc, index, hasFocus, answer & CDRF_NOTIFYITEMDRAW);
    SelectObject(dc, fontOf(lv));
    paintGridLines(lv, dc);
    RestoreDC(dc, -1);
    paintHeader(lv, dc);
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(lv.self, whole.nmcd, CDDS_POSTPAINT);
  SelectObject(dc, oldFont);
  if (!given) EndPaint(lv.self, &ps);
}

}  // namespace win32::comctl::listview
