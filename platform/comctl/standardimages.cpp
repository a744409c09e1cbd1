// The standard tool bar images: small pictograms drawn with GDI on a
// 16-unit grid, scaled to 16 or 24 pixels.
#include "standardimages.h"

#include <initializer_list>
#include <vector>

namespace win32::comctl {
namespace {

// Colours shared by every pictogram; kBlack is also the default outline of the filled shapes.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 208, 64);
constexpr COLORREF kBlue = RGB(0, 64, 192);
constexpr COLORREF kRed = RGB(208, 0, 0);
constexpr COLORREF kGreen = RGB(0, 144, 0);
constexpr COLORREF kBrown = RGB(160, 96, 32);

// Draws on the grid of one image: unit coordinates, scaled and moved to
// the image's place in the strip.
class Canvas {
 public:
  // `left` is the pixel column where this image starts in the strip and `size` its pixel width and
  // height (16 or 24). Drawing calls pass grid units from 0 to 16, which x() and y() map into that
  // square.
  Canvas(HDC dc, int left, int size) : dc_(dc), left_(left), size_(size) {}

  // GDI's Rectangle leaves out the right and bottom edges. So a box from 2 to 7 at size 16 covers
  // pixels 2 to 6.
  void box(int l, int t, int r, int b, COLORREF fill, COLORREF outline = kBlack) const {
    filled(fill, outline, [&] { Rectangle(dc_, x(l), y(t), x(r), y(b)); });
  }
  void ellipse(int l, int t, int r, int b, COLORREF fill, COLORREF outline = kBlack) const {
    filled(fill, outline, [&] { Ellipse(dc_, x(l), y(t), x(r), y(b)); });
  }
  void line(std::initializer_list<POINT> points, COLORREF colour, int width = 1) const {
    // The pen width scales with the image, truncated. A width of 2 at size 24 gives 3 pixels, and
    // a width of 1 stays 1 pixel at both sizes.
    HPEN pen = CreatePen(PS_SOLID, width * size_ / 16, colour);
    HGDIOBJ old = SelectObject(dc_, pen);
    const std::vector<POINT> path = scaled(points);
    Polyline(dc_, path.data(), (int)path.size());
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void shape(std::initializer_list<POINT> points, COLORREF fill, COLORREF outline = kBlack) const {
    // The points are scaled before the lambda runs, so the vector outlives the Polygon call that
    // reads it.
    const std::vector<POINT> outlinePoints = scaled(points);
    filled(fill, outline, [&] { Polygon(dc_, outlinePoints.data(), (int)outlinePoints.size()); });
  }
  // A sheet of paper with a folded top-right corner.
  void page(int l, int t, int r, int b) const {
    // The outline cuts 3 units off the top-right corner. The fold line is drawn afterwards so it
    // lies on top of the white fill.
    shape({{l, t}, {r - 3, t}, {r, t + 3}, {r, b}, {l, b}}, kWhite);
    line({{r - 3, t}, {r - 3, t + 3}, {r, t + 3}}, kBlack);
  }
  void textLines(int l, int t, int r, int count) const {
    // Rows are 2 units apart. For example, textLines(8, 9, 12, 3) draws at y 9, 11 and 13 from x 8
    // to 12.
    for (int i = 0; i < count; ++i) line({{l, t + 2 * i}, {r, t + 2 * i}}, kGrey);
  }
  void folder(COLORREF fill) const {
    // The tab steps down from y 4 to y 5 between x 5 and 6. The body runs to x 13, y 13.
    shape({{1, 4}, {5, 4}, {6, 5}, {13, 5}, {13, 13}, {1, 13}}, fill);
  }
  // An arrow pointing left (or right) through the middle of the image.
  void arrow(bool left, COLORREF colour) const {
    // The tip sits at x 2 or 14 on the middle row 8. The shaft spans y 6 to 10 and the head spans
    // y 3 to 13.
    if (left)
      shape({{2, 8}, {7, 3}, {7, 6}, {14, 6}, {14, 10}, {7, 10}, {7, 13}}, colour);
    else
      shape({{14, 8}, {9, 3}, {9, 6}, {2, 6}, {2, 10}, {9, 10}, {9, 13}}, colour);
  }
  void curvedArrow(bool left) const {
    // A 2-unit blue stroke bends down from the head, which is a triangle filled and outlined in
    // blue.
    if (left) {
      line({{4, 6}, {10, 6}, {13, 9}, {13, 12}}, kBlue, 2);
      shape({{1, 6}, {5, 2}, {5, 10}}, kBlue, kBlue);
    } else {
      line({{12, 6}, {6, 6}, {3, 9}, {3, 12}}, kBlue, 2);
      shape({{15, 6}, {11, 2}, {11, 10}}, kBlue, kBlue);
    }
  }
  // A grid anchored at unit (2, 2) with `step` between the left edges. For example, squares(5, 7,
  // 2, 2) puts boxes at 2–7 and 9–14 on both axes.
  void squares(int size, int step, int columns, int rows) const {
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        box(2 + column * step, 2 + row * step, 2 + column * step + size, 2 + row * step + size, kBlue);
  }

 private:
  // Runs `draw` with a brush of `fill` and a one-pixel pen of `outline`
  // selected, then puts the DC's own back.
  template <typename Draw>
  void filled(COLORREF fill, COLORREF outline, Draw draw) const {
    // The old brush and pen are put back before the new ones are deleted, because GDI objects
    // still selected into a DC should not be deleted.
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HGDIOBJ oldBrush = SelectObject(dc_, brush), oldPen = SelectObject(dc_, pen);
    draw();
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  std::vector<POINT> scaled(std::initializer_list<POINT> points) const {
    std::vector<POINT> out;
    for (POINT p : points) out.push_back(POINT{x(p.x), y(p.y)});
    return out;
  }
  // Multiplication happens before division, so rounding is down. At size 24, unit 15 maps to 360 /
  // 16 = 22 pixels past `left`.
  int x(int unit) const { return left_ + unit * size_ / 16; }
  // There is no vertical offset, because the strip is a single row of images.
  int y(int unit) const { return unit * size_ / 16; }
  HDC dc_;
  int left_;
  int size_;
};

// `image` is both the image's slot in the strip and the standard index constant. An index with no
// case leaves that slot filled with the background only.
void drawStandard(const Canvas& c, int image) {
  switch (image) {
    case STD_CUT:
      c.line({{4, 1}, {10, 10}}, kBlack);
      c.line({{12, 1}, {6, 10}}, kBlack);
      c.ellipse(2, 10, 7, 15, kWhite);
      c.ellipse(9, 10, 14, 15, kWhite);
      break;
    case STD_COPY:
      c.page(1, 1, 9, 11);
      c.page(6, 5, 14, 15);
      c.textLines(8, 9, 12, 3);
      break;
    case STD_PASTE:
      c.box(2, 2, 12, 15, kBrown);
      c.box(5, 1, 9, 4, kGrey);
      c.page(7, 6, 15, 15);
      break;
    case STD_UNDO: c.curvedArrow(true); break;
    case STD_REDOW: c.curvedArrow(false); break;
    case STD_DELETE:
      c.line({{3, 3}, {13, 13}}, kRed, 3);
      c.line({{13, 3}, {3, 13}}, kRed, 3);
      break;
    case STD_FILENEW: c.page(3, 1, 13, 15); break;
    case STD_FILEOPEN:
      c.folder(kYellow);
      c.shape({{3, 8}, {15, 8}, {13, 13}, {1, 13}}, kYellow);
      break;
    case STD_FILESAVE:
      c.box(1, 1, 15, 15, kBlue);
      c.box(4, 1, 12, 7, kWhite);
      c.box(5, 10, 11, 15, kGrey);
      break;
    case STD_PRINTPRE:
      c.page(1, 1, 11, 15);
      c.ellipse(6, 5, 13, 12, kWhite);
      c.line({{12, 11}, {15, 14}}, kBlack, 2);
      break;
    case STD_PROPERTIES:
      c.box(1, 2, 15, 14, kWhite);
      c.box(1, 2, 15, 5, kBlue);
      c.textLines(3, 7, 13, 3);
      break;
    case STD_HELP:
      c.ellipse(2, 1, 14, 13, kBlue);
      c.line({{6, 5}, {7, 4}, {9, 4}, {10, 5}, {10, 6}, {8, 8}, {8, 9}}, kWhite, 2);
      c.box(7, 13, 10, 16, kBlue, kBlue);
      break;
    case STD_FIND:
      c.ellipse(1, 6, 8, 14, kBlack);
      c.ellipse(8, 6, 15, 14, kBlack);
      c.box(6, 3, 10, 9, kGrey);
      break;
    case STD_REPLACE:
      c.page(1, 1, 9, 11);
      c.arrow(false, kGreen);
      break;
    case STD_PRINT:
      c.page(4, 1, 12, 8);
      c.box(1, 7, 15, 13, kGrey);
      c.box(3, 12, 13, 15, kWhite);
      break;
    default: break;
  }
}

void drawView(const Canvas& c, int image) {
  switch (image) {
    case VIEW_LARGEICONS: c.squares(5, 7, 2, 2); break;
    case VIEW_SMALLICONS: c.squares(3, 5, 3, 3); break;
    case VIEW_LIST:
      for (int row = 0; row < 3; ++row) {
        c.box(1, 2 + row * 4, 4, 5 + row * 4, kBlue);
        c.line({{6, 3 + row * 4}, {14, 3 + row * 4}}, kBlack);
      }
      break;
    case VIEW_DETAILS:
      c.box(1, 2, 15, 5, kGrey);
      c.textLines(1, 8, 15, 4);
      break;
    case VIEW_SORTNAME:
    case VIEW_SORTSIZE:
    case VIEW_SORTDATE:
    case VIEW_SORTTYPE: {
      // Sorted lines, each kind with a mark of its own beside them.
      c.line({{12, 2}, {12, 14}}, kBlack);
      c.shape({{9, 11}, {15, 11}, {12, 15}}, kBlack);
      const COLORREF marks[] = {kBlue, kGreen, kRed, kBrown};
      // The colour is chosen by offset from VIEW_SORTNAME, which relies on the four sort constants
      // being consecutive. The marks widen by 2 units per row: right edges 3, 5 and 7.
      for (int row = 0; row < 3; ++row) c.box(1, 2 + row * 4, 3 + row * 2, 5 + row * 4, marks[image - VIEW_SORTNAME]);
      break;
    }
    case VIEW_PARENTFOLDER:
      c.folder(kYellow);
      c.line({{8, 7}, {8, 12}}, kBlack, 2);
      c.shape({{5, 9}, {8, 6}, {11, 9}}, kBlack);
      break;
    case VIEW_NETCONNECT:
    case VIEW_NETDISCONNECT:
      c.box(2, 3, 14, 9, kGrey);
      c.line({{8, 9}, {8, 14}, {14, 14}}, kBlack, 2);
      // The disconnected image is the connected one with a red slash across its lower left.
      if (image == VIEW_NETDISCONNECT) c.line({{3, 10}, {7, 15}}, kRed, 2);
      break;
    case VIEW_NEWFOLDER:
      c.folder(kYellow);
      // A ten-point star in the top-right corner, drawn over the folder.
      c.shape({{12, 0}, {13, 3}, {16, 3}, {13, 5}, {14, 8}, {12, 6}, {10, 8}, {11, 5}, {8, 3}, {11, 3}}, kYellow);
      break;
    case VIEW_VIEWMENU:
      c.squares(3, 5, 2, 2);
      c.shape({{10, 9}, {16, 9}, {13, 13}}, kBlack);
      break;
    default: break;
  }
}

void drawHistory(const Canvas& c, int image) {
  switch (image) {
    case HIST_BACK: c.arrow(true, kGreen); break;
    case HIST_FORWARD: c.arrow(false, kGreen); break;
    case HIST_FAVORITES:
    case HIST_ADDTOFAVORITES:
      // A ten-point star outline. Adding to favourites lays a green plus over its lower right.
      c.shape({{8, 1}, {10, 6}, {15, 6}, {11, 9}, {13, 15}, {8, 11}, {3, 15}, {5, 9}, {1, 6}, {6, 6}}, kYellow);
      if (image == HIST_ADDTOFAVORITES) {
        c.line({{13, 10}, {13, 16}}, kGreen, 2);
        c.line({{10, 13}, {16, 13}}, kGreen, 2);
      }
      break;
    case HIST_VIEWTREE:
      c.line({{3, 3}, {3, 13}}, kGrey);
      for (int row = 0; row < 3; ++row) {
        c.line({{3, 5 + row * 4}, {7, 5 + row * 4}}, kGrey);
        c.box(8, 3 + row * 4, 12, 7 + row * 4, kYellow);
      }
      break;
    default: break;
  }
}

// One image strip: the bitmap id it answers to, the pixel size of each square image, how many
// images it holds, and the function that draws image i.
struct Set {
  UINT_PTR id;
  int size;
  int count;
  void (*draw)(const Canvas&, int);
};
// Each count is the last index of its group plus one, so every index from 0 to the last gets a
// slot.
constexpr Set kSets[] = {
    {IDB_STD_SMALL_COLOR, 16, STD_PRINT + 1, drawStandard},   {IDB_STD_LARGE_COLOR, 24, STD_PRINT + 1, drawStandard},
    {IDB_VIEW_SMALL_COLOR, 16, VIEW_VIEWMENU + 1, drawView},  {IDB_VIEW_LARGE_COLOR, 24, VIEW_VIEWMENU + 1, drawView},
    {IDB_HIST_SMALL_COLOR, 16, HIST_VIEWTREE + 1, drawHistory}, {IDB_HIST_LARGE_COLOR, 24, HIST_VIEWTREE + 1, drawHistory},
};

}  // namespace

// The set is looked up by id, and an unknown id returns nullptr. The result is a bitmap `size *
// count` pixels wide and `size` high that the caller owns. `imageSize` and `count` are optional
// outputs, filled only on success.
HBITMAP drawStandardImages(UINT_PTR set, COLORREF background, SIZE* imageSize, int* count) {
  for (const Set& s : kSets) {
    if (s.id != set) continue;
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, s.size * s.count, s.size);
    HDC dc = CreateCompatibleDC(screen);
    // The screen DC is needed only to make the bitmap and memory DC match the screen format, so it
    // is released at once.
    ReleaseDC(nullptr, screen);
    // If either resource fails, the other is freed so nothing leaks.
    if (!strip || !dc) {
      if (strip) DeleteObject(strip);
      if (dc) DeleteDC(dc);
      return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, s.size * s.count, s.size};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // A fresh Canvas per image places image i at x = i * size. For example, image 3 at size 24
    // starts at pixel 72.
    for (int i = 0; i < s.count; ++i) s.draw(Canvas(dc, i * s.size, s.size), i);
    // The strip is selected out before the DC is deleted, so the bitmap survives and can be
    // returned.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (imageSize) *imageSize = SIZE{s.size, s.size};
    if (count) *count = s.count;
    return strip;
  }
  return nullptr;
}

}  // namespace win32::comctl
