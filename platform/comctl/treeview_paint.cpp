// Geometry and painting of the tree view: the rows shown, where the parts
// of a row lie (the indent slots, the button, the state image, the image,
// the label) and how they are drawn (dotted lines joining items with
// TVS_HASLINES, plus and minus boxes with TVS_HASBUTTONS, the selected
// image of the caret, the selection in the highlight colours while the
// tree has the focus and in the button face with TVS_SHOWSELALWAYS when
// not, the focus rectangle round the caret's label).
#include "treeview.h"

#include <algorithm>
#include <cstring>

namespace win32::comctl::treeview {
namespace {

// Builds the rows the tree shows and paints them. visibleRows flattens the top-level items and the
// children of expanded items in order; partsOf places a row at (row - top) times the row height
// and lays out its indent slot, state image, image and label from left to right. paint fills the
// background, asks the parent through custom draw, then hands each row from the first shown to one
// past a page to paintOfferedRow, which may offer it to the parent before paintRow draws it.
// updateScrollBars measures the same rows and label edges. Callback texts, images and child counts
// are asked of the parent every time they are needed.
constexpr int kLabelPadding = 2;  // pixels each side of a label's text
constexpr int kButtonSize = 9;    // the plus and minus box

// Measures image 0 of the list. A null list, an empty one or failed info gives {0, 0}, so a
// missing list takes no width or height in the layout.
SIZE imageSize(HIMAGELIST list) {
  IMAGEINFO info{};
  if (!list || ImageList_GetImageCount(list) <= 0 || !ImageList_GetImageInfo(list, 0, &info)) return SIZE{0, 0};
  return SIZE{info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top};
}

TEXTMETRICA metricsOf(const TreeView& tv) { return fontMetrics(tv.self, fontOf(tv)); }

int textWidth(const TreeView& tv, const std::string& text) { return comctl::textWidth(tv.self, fontOf(tv), text); }

// Depth-first, each item before its children. A collapsed item's children are skipped even when
// their own state says expanded.
void addRows(const TreeView& tv, const std::vector<Item*>& level, std::vector<Item*>& rows) {
  for (Item* item : level) {
    rows.push_back(item);
    if (item->state & TVIS_EXPANDED) addRows(tv, item->children, rows);
  }
}

// A top-level item's siblings are the roots.
bool lastSibling(const TreeView& tv, const Item* item) {
  const std::vector<Item*>& siblings = item->parent ? item->parent->children : tv.roots;
  return !siblings.empty() && siblings.back() == item;
}

COLORREF lineColorOf(const TreeView& tv) {
  // CLR_NONE counts as the system colour, like CLR_DEFAULT.
  return tv.lines == CLR_DEFAULT || tv.lines == CLR_NONE ? GetSysColor(COLOR_GRAYTEXT) : tv.lines;
}

// Only straight lines: equal x0 and x1 draw a vertical line; otherwise the line is horizontal at
// y0 and y1 is not used. Ends are inclusive. A pixel is set where x + y is even, so dots of
// different lines and rows fall on one checkerboard: a vertical line at x = 10 sets y = 0, 2, 4,
// and a horizontal line at y = 5 sets x = 11, 13.
void dottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  if (x0 == x1)
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
      if ((x0 + y) % 2 == 0) SetPixel(dc, x0, y, color);
    }
  else
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
      if ((x + y0) % 2 == 0) SetPixel(dc, x, y0, color);
}

// The lines of one row: the joint of the item's own slot and, for every
// ancestor that has siblings below, the line passing through.
void paintLines(const TreeView& tv, HDC dc, const Item& item, const RowParts& parts) {
  const COLORREF color = lineColorOf(tv);
  const int middle = (parts.row.top + parts.row.bottom) / 2;
  const int top = parts.row.top, bottom = parts.row.bottom - 1;
  const bool rootLines = styleOf(tv) & TVS_LINESATROOT;
  if (item.parent || rootLines) {
    const int x = (parts.button.left + parts.button.right) / 2;
    // The very first row starts its line at the middle, so nothing runs above it.
    const bool first = !item.parent && !tv.roots.empty() && tv.roots.front() == &item;
    // The last sibling's line stops at the middle, making an L instead of a T.
    dottedLine(dc, x, first ? middle : top, x, lastSibling(tv, &item) ? middle : bottom, color);
    dottedLine(dc, x, middle, parts.button.right - 1, middle, color);
  }
  // Each ancestor's slot lies one indent further left. With indent 19 and a slot centre at 60, the
  // parent's through-line is at 41 and the grandparent's at 22.
  int x = (parts.button.left + parts.button.right) / 2;
  for (const Item* ancestor = item.parent; ancestor; ancestor = ancestor->parent) {
    x -= tv.indent;
    // A top-level ancestor has no slot without TVS_LINESATROOT, so nothing is drawn for it or
    // further left.
    if (!ancestor->parent && !rootLines) break;
    if (!lastSibling(tv, ancestor)) dottedLine(dc, x, top, x, bottom, color);
  }
}

void paintButton(const TreeView& tv, HDC dc, const Item& item, const RowParts& parts) {
  const int cx = (parts.button.left + parts.button.right) / 2, cy = (parts.row.top + parts.row.bottom) / 2;
  // A 9-pixel square centred on the slot: half is 4, so it spans cx - 4 to cx + 4, the right and
  // bottom edges being exclusive.
  RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1, cy + kButtonSize / 2 + 1};
  HBRUSH back = CreateSolidBrush(backgroundOf(tv));
  FillRect(dc, &box, back);
  DeleteObject(back);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  HPEN pen = CreatePen(PS_SOLID, 1, textColorOf(tv));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, cx - 2, cy, nullptr);
  // LineTo leaves out its end point, so the stroke covers cx - 2 to cx + 2, five pixels.
  LineTo(dc, cx + 3, cy);
  // The vertical stroke turns the minus into a plus while the item is collapsed.
  if (!(item.state & TVIS_EXPANDED)) {
    MoveToEx(dc, cx, cy - 2, nullptr);
    LineTo(dc, cx, cy + 3);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The label is drawn in `textColor` on `textBack` (filled only where it
// differs from the tree's background).
void paintRow(const TreeView& tv, HDC dc, const Item& item, int row, bool hasFocus, COLORREF textColor,
              COLORREF textBack) {
  const RowParts parts = partsOf(tv, item, row);
  const DWORD style = styleOf(tv);
  if (style & TVS_HASLINES) paintLines(tv, dc, item, parts);
  if ((style & TVS_HASBUTTONS) && hasChildren(tv, item) && (item.parent || (style & TVS_LINESATROOT)))
    paintButton(tv, dc, item, parts);
  // The state image index sits in bits 12 to 15; 0 means no state image.
  const int stateIndex = (item.state & TVIS_STATEIMAGEMASK) >> 12;
  if (tv.images[TVSIL_STATE] && stateIndex > 0)
    ImageList_Draw(tv.images[TVSIL_STATE], stateIndex, dc, parts.state.left, parts.state.top, ILD_TRANSPARENT);
  const bool selected = (item.state & TVIS_SELECTED) != 0;
  if (HIMAGELIST images = tv.images[TVSIL_NORMAL]) {
    const int image = imageOf(tv, item, selected);
    // The image is centred in the row's height.
    const int y = parts.icon.top + (parts.icon.bottom - parts.icon.top - imageSize(images).cy) / 2;
    if (image >= 0) ImageList_Draw(images, image, dc, parts.icon.left, y, ILD_TRANSPARENT);
  }
  const bool drop = (item.state & TVIS_DROPHILITED) != 0;
  const bool shown = drop || (selected && (hasFocus || (style & TVS_SHOWSELALWAYS)));
  RECT area = parts.label;
  if (style & TVS_FULLROWSELECT) area.right = parts.row.right;
  // Without the focus, a selection shown through TVS_SHOWSELALWAYS uses the button face; a drop
  // target is highlighted whether or not the tree has the focus.
  const bool highlight = drop || (selected && hasFocus);
  if (shown) {
    FillRect(dc, &area, GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  } else if (textBack != CLR_NONE && textBack != backgroundOf(tv)) {
    HBRUSH brush = CreateSolidBrush(textBack);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  }
  // The highlight text colour goes only with the highlight fill; the button face keeps the row's
  // text colour.
  SetTextColor(dc, shown && highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
  RECT text = parts.label;
  text.left += kLabelPadding;
  const std::string label = textOf(tv, item);
  DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The focus rectangle goes on any item marked selected while the tree has the focus, over the
  // same area as the fill.
  if (selected && hasFocus) DrawFocusRect(dc, &area);
}

}  // namespace

DWORD styleOf(const TreeView& tv) { return static_cast<DWORD>(GetWindowLongA(tv.self, GWL_STYLE)); }

// Without a font of its own, the tree draws in the stock GUI font.
HFONT fontOf(const TreeView& tv) { return tv.font ? tv.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

COLORREF backgroundOf(const TreeView& tv) {
  return tv.background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : tv.background;
}

COLORREF textColorOf(const TreeView& tv) { return tv.text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : tv.text; }

std::vector<Item*> visibleRows(const TreeView& tv) {
  std::vector<Item*> rows;
  addRows(tv, tv.roots, rows);
  return rows;
}

int rowOf(const TreeView& tv, const Item* item) {
  if (!item) return -1;
  // An item under a collapsed ancestor cannot be shown, so this returns -1 without building the
  // row list.
  for (const Item* at = item->parent; at; at = at->parent)
    if (!(at->state & TVIS_EXPANDED)) return -1;
  const std::vector<Item*> rows = visibleRows(tv);
  const auto it = std::find(rows.begin(), rows.end(), item);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int depthOf(const Item* item) {
  int depth = 0;
  // Top-level items and null give 0.
  for (const Item* at = item ? item->parent : nullptr; at; at = at->parent) ++depth;
  return depth;
}

bool hasChildren(const TreeView& tv, const Item& item) {
  if (item.childrenFlag == kChildrenByItems) return !item.children.empty();
  // Values other than the two markers count as a child count: 1 has children, 0 has none.
  if (item.childrenFlag != I_CHILDRENCALLBACK) return item.childrenFlag > 0;
  NMTVDISPINFOA info{};
  info.item.mask = TVIF_CHILDREN;
  info.item.hItem = item.handle;
  info.item.lParam = item.param;
  info.item.state = item.state;
  notify(tv.self, TVN_GETDISPINFOA, &info.hdr);
  // Any non-zero count the parent writes means children.
  return info.item.cChildren != 0;
}

std::string textOf(const TreeView& tv, const Item& item) {
  if (!item.textCallback) return item.text;
  char buffer[260] = "";
  NMTVDISPINFOA info{};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = item.handle;
  info.item.lParam = item.param;
  info.item.state = item.state;
  info.item.pszText = buffer;
  // The parent may write at most sizeof buffer characters; strnlen below keeps a missing
  // terminator from reading past the buffer.
  info.item.cchTextMax = sizeof buffer;
  notify(tv.self, TVN_GETDISPINFOA, &info.hdr);
  // A null text or the callback marker itself gives an empty label.
  if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA) return {};
  // The parent may point at a text of its own instead of filling the buffer.
  if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, sizeof buffer));
  return info.item.pszText;
}

int imageOf(const TreeView& tv, const Item& item, bool selectedImage) {
  const int image = selectedImage ? item.selectedImage : item.image;
  // Only I_IMAGECALLBACK asks the parent; a negative index from it makes paintRow draw no image.
  if (image != I_IMAGECALLBACK) return image;
  NMTVDISPINFOA info{};
  info.item.mask = selectedImage ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  info.item.hItem = item.handle;
  info.item.lParam = item.param;
  info.item.state = item.state;
  notify(tv.self, TVN_GETDISPINFOA, &info.hdr);
  return selectedImage ? info.item.iSelectedImage : info.item.iImage;
}

int defaultRowHeight(const TreeView& tv) {
  // The font's height plus 3, or the taller image list if higher: a 13-pixel font and 16-pixel
  // images give 16.
  const int text = metricsOf(tv).tmHeight + 3;
  const int images = std::max(imageSize(tv.images[TVSIL_NORMAL]).cy, imageSize(tv.images[TVSIL_STATE]).cy);
  return std::max(text, static_cast<int>(images));
}

// A set itemHeight wins; the floor of 1 keeps rowsPerPage from dividing by zero.
int rowHeight(const TreeView& tv) { return std::max(1, tv.itemHeight ? tv.itemHeight : defaultRowHeight(tv)); }

RECT clientOf(const TreeView& tv) {
  RECT client{};
  GetClientRect(tv.self, &client);
  return client;
}

// Whole rows only: a 100-pixel client with 16-pixel rows gives 6.
int rowsPerPage(const TreeView& tv) { return std::max(1, static_cast<int>(clientOf(tv).bottom) / rowHeight(tv)); }

int rootOffset(const TreeView& tv) {
  const DWORD style = styleOf(tv);
  // The first level is indented only when TVS_LINESATROOT has lines or buttons to draw there.
  return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS)) ? tv.indent : 0;
}

RowParts partsOf(const TreeView& tv, const Item& item, int row) {
  RowParts parts{};
  const int height = rowHeight(tv);
  const int top = (row - tv.top) * height;
  parts.row = RECT{0, top, clientOf(tv).right, top + height};
  // With indent 19, a root offset of 19, depth 2 and no scrolling, content starts at 57 and the
  // slot spans 38 to 57.
  const int content = rootOffset(tv) + depthOf(&item) * tv.indent - tv.scrollX;
  // A top-level item without lines at the root has no slot of its own.
  const int slot = item.parent || rootOffset(tv) ? tv.indent : 0;
  parts.button = RECT{content - slot, top, content, top + height};
  int x = content;
  const SIZE state = imageSize(tv.images[TVSIL_STATE]);
  parts.state = RECT{x, top, x + state.cx, top + height};
  x += state.cx;
  const SIZE icon = imageSize(tv.images[TVSIL_NORMAL]);
  parts.icon = RECT{x, top, x + icon.cx, top + height};
  x += icon.cx;
  // The label box is the text's width plus padding on both sides.
  const int label = textWidth(tv, textOf(tv, item)) + 2 * kLabelPadding;
  parts.label = RECT{x, top, x + label, top + height};
  return parts;
}

void updateScrollBars(TreeView& tv) {
  // Nothing is updated while redrawing is off or with TVS_NOSCROLL.
  if (!tv.redraw || (styleOf(tv) & TVS_NOSCROLL)) return;
  const std::vector<Item*> rows = visibleRows(tv);
  setScrollBar(tv.self, SB_VERT, static_cast<int>(rows.size()), rowsPerPage(tv), tv.top);
  if (styleOf(tv) & TVS_NOHSCROLL) return;
  int widest = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    widest = std::max(widest, static_cast<int>(partsOf(tv, *rows[i], static_cast<int>(i)).label.right) + tv.scrollX);
  // The horizontal range is the widest label's right edge, its page the client's width.
  setScrollBar(tv.self, SB_HORZ, widest, static_cast<int>(clientOf(tv).right), tv.scrollX);
}

namespace {

// One row, offered first to a parent that asked for item notifications
// (CDDS_ITEMPREPAINT with the colours it will be drawn in). The parent may
// change the tree while it is told: the row is drawn only if its item stays.
void paintOfferedRow(const TreeView& tv, HDC dc, HTREEITEM handle, int row, bool hasFocus, bool notifyItems) {
  // A parent told of an earlier row may have deleted this item, so the handle is looked up again
  // here.
  const Item* item = find(tv, handle);
  if (!item) return;
  // Reselected per row so a font the parent chose while an earlier row was offered does not carry
  // over.
  SelectObject(dc, fontOf(tv));
  if (!notifyItems) {
    paintRow(tv, dc, *item, row, hasFocus, textColorOf(tv), backgroundOf(tv));
    return;
  }
  NMTVCUSTOMDRAW drawing{};
  drawing.nmcd.hdc = dc;
  drawing.nmcd.rc = partsOf(tv, *item, row).row;
  drawing.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(handle);
  // CDIS_FOCUS marks only the caret, and only while the tree has the focus.
  drawing.nmcd.uItemState = ((item->state & TVIS_SELECTED) ? CDIS_SELECTED : 0) |
                            (hasFocus && item == tv.selected ? CDIS_FOCUS : 0);
  drawing.nmcd.lItemlParam = item->param;
  drawing.clrText = textColorOf(tv);
  drawing.clrTextBk = backgroundOf(tv);
  drawing.iLevel = depthOf(item);
  // The parent may change clrText and clrTextBk in place; paintRow draws with whatever it leaves.
  const LRESULT answer = customDraw(tv.self, drawing.nmcd, CDDS_ITEMPREPAINT);
  if (answer & CDRF_SKIPDEFAULT) return;
  // The notification may have deleted the item.
  item = find(tv, handle);
  if (!item) return;
  paintRow(tv, dc, *item, row, hasFocus, drawing.clrText, drawing.clrTextBk);
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(tv.self, drawing.nmcd, CDDS_ITEMPOSTPAINT);
}

}  // namespace

void paint(TreeView& tv, HDC given) {
  PAINTSTRUCT ps{};
  // A given DC means WM_PRINTCLIENT: no BeginPaint and no EndPaint.
  HDC dc = given ? given : BeginPaint(tv.self, &ps);
  const RECT client = clientOf(tv);
  HBRUSH back = CreateSolidBrush(backgroundOf(tv));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, fontOf(tv));
  // Transparent text leaves the label fills drawn by paintRow showing behind the text.
  SetBkMode(dc, TRANSPARENT);
  NMTVCUSTOMDRAW whole{};
  whole.nmcd.hdc = dc;
  whole.nmcd.rc = client;
  const LRESULT answer = customDraw(tv.self, whole.nmcd, CDDS_PREPAINT);
  if (!(answer & CDRF_SKIPDEFAULT)) {
    const bool hasFocus = GetFocus() == tv.self;
    // The rows by handle: a parent told of one row may delete others.
    std::vector<HTREEITEM> rows;
    for (const Item* item : visibleRows(tv)) rows.push_back(item->handle);
    // One row beyond the page shows a partly visible last row; the row count bounds it. With 10
    // rows, top 3 and 6 rows a page, rows 3 to 9 are painted.
    const int last = std::min(static_cast<int>(rows.size()), tv.top + rowsPerPage(tv) + 1);
    for (int row = tv.top; row < last; ++row)
      paintOfferedRow(tv, dc, rows[row], row, hasFocus, answer & CDRF_NOTIFYITEMDRAW);
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(tv.self, whole.nmcd, CDDS_POSTPAINT);
  SelectObject(dc, oldFont);
  // EndPaint only for the DC that BeginPaint gave.
  if (!given) EndPaint(tv.self, &ps);
}

}  // namespace win32::comctl::treeview
