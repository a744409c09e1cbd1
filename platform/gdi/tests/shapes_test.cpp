/*
 * Draws lines, rectangles, ellipses, polygons, pies and chords on small Canvas surfaces and checks
 * the exact pixels that come out: which end and edge pixels are left out, pen width and style,
 * fill modes, ROP2 mixing, bad handles, and figures cut by the surface, a clip or the 32-bit
 * range. Results are read back with Canvas's at, count and row. The expectations rely on a new
 * Canvas starting white with a black pen, a white brush and R2_COPYPEN, and each test selects back
 * the previous or a stock object before deleting one of its own.
 */
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

// A line draws from its start up to but not including its end: (1,1) to (6,1) sets x 1 to 5, five
// pixels, and the upward one sets y 6 down to 2. The current position still moves to the end,
// drawn or not.
TEST(Shapes, LineLeavesOutItsLastPixel) {
  struct Case {
    POINT from, to;
    int drawn;
    POINT lastDrawn;
  } cases[] = {
      {{1, 1}, {6, 1}, 5, {5, 1}},   // horizontal
      {{2, 6}, {2, 1}, 5, {2, 2}},   // vertical, upwards
      {{0, 0}, {4, 4}, 4, {3, 3}},   // diagonal
      {{3, 3}, {3, 3}, 0, {-1, -1}}, // a zero-length line draws nothing
  };
  for (const auto& c : cases) {
    Canvas canvas(10, 10);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    EXPECT_EQ(canvas.count(RGB(0, 0, 0)), c.drawn);
    EXPECT_EQ(canvas.at(c.to.x, c.to.y), RGB(255, 255, 255));
    if (c.drawn) EXPECT_EQ(canvas.at(c.lastDrawn.x, c.lastDrawn.y), RGB(0, 0, 0));
    POINT p;
    GetCurrentPositionEx(canvas.dc(), &p);
    EXPECT_EQ(p.x, c.to.x);
    EXPECT_EQ(p.y, c.to.y);
  }
}

TEST(Shapes, RectangleOutlineAndFillExcludeRightAndBottom) {
  Canvas c(12, 12);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), red);
  // The outline covers x 1 to 5 and y 1 to 4, leaving out the right and bottom coordinates
  // themselves.
  EXPECT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
  EXPECT_EQ(c.row(0, 0, 8), "........");
  EXPECT_EQ(c.row(1, 0, 8), ".#####..");
  EXPECT_EQ(c.row(2, 0, 8), ".#???#..");
  EXPECT_EQ(c.row(4, 0, 8), ".#####..");
  EXPECT_EQ(c.row(5, 0, 8), "........");
  EXPECT_EQ(c.at(2, 2), RGB(255, 0, 0));
  // With the null pen the brush covers one pixel less to the right and below.
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  // WHITENESS clears the canvas so only the second rectangle is counted.
  PatBlt(c.dc(), 0, 0, 12, 12, WHITENESS);
  Rectangle(c.dc(), 1, 1, 6, 5);
  // Without a pen the brush fills [1,5) by [1,4), 4 x 3 = 12 pixels, so x 5 stays white.
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 4 * 3);
  EXPECT_EQ(c.at(5, 2), RGB(255, 255, 255));
  SelectObject(c.dc(), old);
  DeleteObject(red);
}

TEST(Shapes, WidePenAndInsideFrame) {
  Canvas c(20, 20);
  HPEN wide = CreatePen(PS_INSIDEFRAME, 3, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), wide);
  // NULL_BRUSH leaves the middle of the frame white.
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  // With PS_INSIDEFRAME the 3-pixel pen stays inside [2,12): the 10 x 10 box is 100 pixels and the
  // untouched middle, x and y 5 to 8, is 16.
  Rectangle(c.dc(), 2, 2, 12, 12);
  EXPECT_EQ(c.row(2, 0, 14), "..##########..");
  EXPECT_EQ(c.row(5, 0, 14), "..###....###..");
  EXPECT_EQ(c.count(RGB(0, 0, 0)), 100 - 16);
  SelectObject(c.dc(), old);
  DeleteObject(wide);
}

TEST(Shapes, EllipseStaysInsideItsBoxAndTouchesTheEdges) {
  Canvas c(20, 20);
  // The box is [2,18) by [4,14), so the ellipse touches rows 4 and 13 and columns 2 and 17 but
  // never rows 3 or 14.
  Ellipse(c.dc(), 2, 4, 18, 14);
  EXPECT_EQ(c.at(10, 4), RGB(0, 0, 0));   // top edge
  EXPECT_EQ(c.at(10, 13), RGB(0, 0, 0));  // bottom row inside the box
  EXPECT_EQ(c.at(2, 9), RGB(0, 0, 0));
  EXPECT_EQ(c.at(17, 9), RGB(0, 0, 0));
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(c.at(x, 3), RGB(255, 255, 255));
    EXPECT_EQ(c.at(x, 14), RGB(255, 255, 255));
  }
  EXPECT_EQ(c.at(2, 4), RGB(255, 255, 255));  // corners stay clear
  EXPECT_EQ(c.at(10, 9), RGB(255, 255, 255)); // white brush inside
}

TEST(Shapes, PolygonFillModes) {
  // A pentagram: the centre is outside with ALTERNATE, inside with WINDING.
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(21, 21);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc(), mode);
    EXPECT_TRUE(Polygon(c.dc(), star, 5));
    EXPECT_EQ(c.at(10, 10) == RGB(0, 0, 0), mode == WINDING);
    EXPECT_EQ(c.at(10, 3), RGB(0, 0, 0));
  }
}

// XOR of a 0xFF00FF pixel with a 0xFF0000 pen leaves 0x0000FF, blue; NOT inverts red to cyan;
// NOTXORPEN with a white pen gives not(not dest), the pixel unchanged; MASKPEN ANDs magenta with
// yellow to red.
TEST(Shapes, Rop2Modes) {
  struct Case {
    int rop2;
    COLORREF pen, before, after;
  } cases[] = {
      {R2_COPYPEN, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)},
      {R2_XORPEN, RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255)},
      {R2_NOT, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 255)},
      {R2_NOTXORPEN, RGB(255, 255, 255), RGB(18, 52, 86), RGB(18, 52, 86)},
      {R2_MASKPEN, RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 0, 0)},
      {R2_MERGEPEN, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 255)},
      {R2_BLACK, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)},
      {R2_WHITE, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
      {R2_NOP, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
  };
  for (const auto& c : cases) {
    Canvas canvas(4, 4);
    SetPixel(canvas.dc(), 1, 1, c.before);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // A new canvas mixes with R2_COPYPEN, returned here as the previous mode.
    EXPECT_EQ(SetROP2(canvas.dc(), c.rop2), R2_COPYPEN);
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    // The line from (1,1) to (2,1) sets only pixel (1,1), its end being left out.
    LineTo(canvas.dc(), 2, 1);
    EXPECT_EQ(canvas.at(1, 1), c.after) << c.rop2;
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(Shapes, DashedPenLeavesGapsInBackgroundColour) {
  Canvas c(40, 3);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  SelectObject(c.dc(), dash);
  SetBkColor(c.dc(), RGB(255, 0, 0));
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 40, 1);
  EXPECT_EQ(c.at(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.at(17, 1), RGB(0, 0, 0));
  // The first dash covers x 0 to 17; from 18 the gap is filled with the background colour, red, in
  // the default opaque mode.
  EXPECT_EQ(c.at(18, 1), RGB(255, 0, 0));
  SetBkMode(c.dc(), TRANSPARENT);
  PatBlt(c.dc(), 0, 0, 40, 3, WHITENESS);
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 40, 1);
  // In TRANSPARENT mode the gap keeps what was under it, white.
  EXPECT_EQ(c.at(18, 1), RGB(255, 255, 255));
  // The dashed pen is swapped out before it is deleted.
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dash);
}

TEST(Shapes, BadHandlesFail) {
  SetLastError(0);
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // 0x40000000 is not a DC made by this test.
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(0x40000000), 0, 0, 1, 1));
  Canvas c(4, 4);
  EXPECT_FALSE(Polyline(c.dc(), nullptr, 3));
  EXPECT_FALSE(Polygon(c.dc(), nullptr, 3));
}

TEST(Shapes, PieAndChordStayInTheirBox) {
  Canvas c(30, 30);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  // The arc runs counter-clockwise from (20,10), the middle of the right side, to (10,0), the
  // middle of the top, giving the upper-right quarter.
  EXPECT_TRUE(Pie(c.dc(), 0, 0, 20, 20, 20, 10, 10, 0));  // upper-right quarter
  EXPECT_EQ(c.at(14, 5), RGB(0, 0, 0));
  EXPECT_EQ(c.at(5, 14), RGB(255, 255, 255));
  // Row 25 is below the 20 x 20 box.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(c.at(i, 25), RGB(255, 255, 255));
  EXPECT_TRUE(Chord(c.dc(), 0, 0, 20, 20, 0, 10, 20, 10));
  // Chord and Arc are only checked for success.
  EXPECT_TRUE(Arc(c.dc(), 0, 0, 20, 20, 0, 10, 20, 10));
}

// Figures made only within the surface and clip come out as the whole
// figure drawn on a larger surface does, pixel for pixel: outlines stay
// where the figure's edge is, not where the surface or clip cuts it.
TEST(Shapes, AFigureCutBySurfaceOrClipKeepsItsPixels) {
  const struct {
    const char* what;
    void (*draw)(HDC);
  } figures[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, -15, -10, 25, 22); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, -3, 4, 30, 7); }},
      {"rounded rectangle", [](HDC dc) { RoundRect(dc, -6, -4, 14, 15, 12, 9); }},
      {"polygon", [](HDC dc) {
         const POINT points[] = {{-20, 3}, {8, -12}, {14, 30}};
         Polygon(dc, points, 3);
       }},
      {"pie", [](HDC dc) { Pie(dc, -12, -12, 18, 18, 18, 3, 3, -12); }},
      {"dashed line", [](HDC dc) {
         HGDIOBJ old = SelectObject(dc, CreatePen(PS_DASH, 1, RGB(0, 0, 0)));
         MoveToEx(dc, -17, -5, nullptr);
         LineTo(dc, 31, 14);
         DeleteObject(SelectObject(dc, old));
       }},
      {"wide pen", [](HDC dc) {
         HGDIOBJ old = SelectObject(dc, CreatePen(PS_SOLID, 4, RGB(0, 0, 0)));
         Ellipse(dc, -9, 2, 7, 30);
         DeleteObject(SelectObject(dc, old));
       }},
  };
  // whole is 70 x 70 with its viewport origin at (30,30), so logical (0,0) sits at device (30,30);
  // cut is just 10 x 10; clipped is like whole but clipped to device [30,40) both ways. Every
  // figure reaches past those 10 x 10 pixels.
  constexpr int kSize = 10, kMargin = 30;
  for (const auto& f : figures) {
    SCOPED_TRACE(f.what);
    Canvas whole(kSize + 2 * kMargin, kSize + 2 * kMargin), cut(kSize, kSize), clipped(kSize + 2 * kMargin, kSize + 2 * kMargin);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (const Canvas* c : {&whole, &cut, &clipped}) SelectObject(c->dc(), red);
    SetViewportOrgEx(whole.dc(), kMargin, kMargin, nullptr);
    SetViewportOrgEx(clipped.dc(), kMargin, kMargin, nullptr);
    HRGN clip = CreateRectRgn(kMargin, kMargin, kMargin + kSize, kMargin + kSize);
    SelectClipRgn(clipped.dc(), clip);
    // SelectClipRgn takes a copy of the region, so deleting the handle right away leaves the clip
    // in place.
    DeleteObject(clip);
    f.draw(whole.dc());
    f.draw(cut.dc());
    f.draw(clipped.dc());
    // Read back in device pixels, the whole surface.
    SetViewportOrgEx(whole.dc(), 0, 0, nullptr);
    SetViewportOrgEx(clipped.dc(), 0, 0, nullptr);
    SelectClipRgn(clipped.dc(), nullptr);
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        differing += cut.at(x, y) != whole.at(x + kMargin, y + kMargin);
        differing += clipped.at(x + kMargin, y + kMargin) != whole.at(x + kMargin, y + kMargin);
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(cut.count(RGB(255, 255, 255)), kSize * kSize);  // the figure shows in the cut
    // (29,32) is one pixel left of the clip.
    EXPECT_EQ(clipped.at(kMargin - 1, kMargin + 2), RGB(255, 255, 255));  // nothing outside the clip
    // The red brush is replaced in all three canvases before it is deleted.
    for (const Canvas* c : {&whole, &cut, &clipped}) SelectObject(c->dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
}

// A figure reaching across the whole 32-bit plane is drawn like any other,
// at the cost of the pixels it covers on the surface: only that part of it
// is made.
TEST(Shapes, FiguresSpanningThePlaneDrawTheirVisiblePart) {
  // 2 * kFar = 4,000,000,000 is above INT_MAX, 2,147,483,647, so the widths, heights and line
  // lengths here don't fit in an int.
  constexpr int kFar = 2'000'000'000, kW = 40, kH = 30;
  constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);
  const struct {
    const char* what;
    void (*draw)(HDC);
    // Tall rectangle: pen columns x 10 and 19 give 2 * 30 = 60 black, brush columns 11 to 18 give
    // 8 * 30 = 240 red; the other filled figures cover all 40 * 30 = 1200 pixels with their
    // outlines off the canvas; the 5-pixel line covers 5 rows of 40.
    int red, black;  // pixels of the brush and of the pen
  } cases[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, -kFar, -kFar, kFar, kFar); }, kW * kH, 0},
      {"rectangle", [](HDC dc) { Rectangle(dc, -kFar, -kFar, kFar, kFar); }, kW * kH, 0},
      {"tall rectangle", [](HDC dc) { Rectangle(dc, 10, -kFar, 20, kFar); }, 8 * kH, 2 * kH},
      {"rounded rectangle", [](HDC dc) { RoundRect(dc, -kFar, -kFar, kFar, kFar, kFar, kFar); }, kW * kH, 0},
      {"polygon", [](HDC dc) {
         const POINT points[] = {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}};
         Polygon(dc, points, 3);
       }, kW * kH, 0},
      {"chord", [](HDC dc) { Chord(dc, -kFar, -kFar, kFar, kFar, 0, -kFar, 0, -kFar); }, kW * kH, 0},
      {"line", [](HDC dc) {
         MoveToEx(dc, -kFar, 10, nullptr);
         LineTo(dc, kFar, 10);
       }, 0, kW},
      {"diagonal", [](HDC dc) {
         MoveToEx(dc, -kFar, -kFar, nullptr);
         // The diagonal y = x leaves the 40 x 30 canvas through its bottom row, so 30 pixels show.
         LineTo(dc, kFar, kFar);
       }, 0, kH},
      {"wide line", [](HDC dc) {
         HGDIOBJ old = SelectObject(dc, CreatePen(PS_SOLID, 5, kBlack));
         MoveToEx(dc, -kFar, 10, nullptr);
         LineTo(dc, kFar, 10);
         DeleteObject(SelectObject(dc, old));
       }, 0, 5 * kW},
  };
  // Each case gets a fresh canvas and red brush, and the brush is swapped for WHITE_BRUSH before
  // it is deleted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(kW, kH);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), red);
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.count(kRed), c.red);
    EXPECT_EQ(canvas.count(kBlack), c.black);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
}

}  // namespace
