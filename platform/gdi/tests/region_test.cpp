/*
 * Checks region handles through the Win32 region calls: combining in each mode, the rectangle
 * intersection against a difference of differences, error returns, one representation for equal
 * areas, offsetting and resetting, ellipse, rounded-rectangle and polygon regions, deleted
 * handles, and RGNDATA round trips. Areas are counted by probing PtInRegion over a grid that
 * reaches a little past every shape, so a stray pixel on either side shows up. Rgn owns the handle
 * it wraps, deletes it when it goes out of scope, and converts to HRGN so it passes straight to
 * the calls.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// The explicit HRGN constructor adopts a handle made elsewhere; the four-int one makes a
// rectangle, and (0,0,0,0) serves throughout as an empty destination.
struct Rgn {
  HRGN h;
  explicit Rgn(HRGN r) : h(r) {}
  Rgn(int l, int t, int r, int b) : h(CreateRectRgn(l, t, r, b)) {}
  ~Rgn() { DeleteObject(h); }
  operator HRGN() const { return h; }
};

// A and B each cover 100 pixels and share 25, so OR gives 175, XOR 175 - 25 = 150, DIFF 100 - 25 =
// 75 and COPY all of A's 100; AND stays one rectangle, the others need several bands.
TEST(Region, CombineTable) {
  // A = [0,10)x[0,10), B = [5,15)x[5,15); the area and box of each operation.
  struct Case {
    int mode;
    int complexity;
    int area;
    RECT box;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, 25, {5, 5, 10, 10}},
      {RGN_OR, COMPLEXREGION, 175, {0, 0, 15, 15}},
      {RGN_XOR, COMPLEXREGION, 150, {0, 0, 15, 15}},
      {RGN_DIFF, COMPLEXREGION, 75, {0, 0, 10, 10}},
      {RGN_COPY, SIMPLEREGION, 100, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    // Fresh regions for each case, so no result carries into the next.
    Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), d(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity) << c.mode;
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    int area = 0;
    // Probing from -1 to 15 covers both boxes with a one-pixel margin.
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 16; ++x) area += PtInRegion(d, x, y) ? 1 : 0;
    EXPECT_EQ(area, c.area) << c.mode;
  }
}

// Intersections with rectangles (the common case of a DC's clipping) give
// exactly what the general band merge gives: A AND B = A - (A - B), in the
// same representation and the same pixels.
TEST(Region, IntersectionsWithRectanglesMatchTheBandMerge) {
  const auto rect = [](int l, int t, int r, int b) { return CreateRectRgn(l, t, r, b); };
  // A 10 x 4 bar with a 4 x 8 foot under its left end gives a region of two bands; l is both
  // destination and source, and foot is deleted when the lambda returns.
  const auto lShape = [&](int dx, int dy) {
    HRGN l = rect(dx, dy, dx + 10, dy + 4);
    Rgn foot(dx, dy + 4, dx + 4, dy + 12);
    CombineRgn(l, l, foot, RGN_OR);
    return l;
  };
  struct Case {
    const char* what;
    HRGN a, b;
  } cases[] = {
      {"overlapping rectangles", rect(0, 0, 10, 10), rect(5, 5, 15, 15)},
      {"rectangles touching at an edge", rect(0, 0, 10, 10), rect(10, 0, 20, 10)},
      {"disjoint rectangles", rect(0, 0, 10, 10), rect(20, 20, 30, 30)},
      {"a rectangle inside another", rect(0, 0, 100, 100), rect(10, 20, 30, 40)},
      {"a rectangle around another", rect(10, 20, 30, 40), rect(0, 0, 100, 100)},
      {"the same rectangle", rect(3, 4, 5, 6), rect(3, 4, 5, 6)},
      {"a shape inside a rectangle", rect(0, 0, 50, 50), lShape(5, 5)},
      {"a rectangle around a shape", lShape(5, 5), rect(0, 0, 50, 50)},
      {"a shape partly out of a rectangle", rect(0, 0, 8, 8), lShape(2, 2)},
      {"a shape on a rectangle's edge", lShape(0, 0), rect(0, 0, 10, 12)},
      {"an empty rectangle", rect(0, 0, 0, 0), rect(0, 0, 10, 10)},
      {"two shapes", lShape(0, 0), lShape(2, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Wrapping the case's handles in Rgn makes each iteration delete the two it used.
    Rgn a(c.a), b(c.b), fast(rect(0, 0, 0, 0)), outside(rect(0, 0, 0, 0)), merged(rect(0, 0, 0, 0));
    const int complexity = CombineRgn(fast, a, b, RGN_AND);
    // A - B by the difference path, then A minus that, must give the same complexity and the same
    // region as the direct AND.
    CombineRgn(outside, a, b, RGN_DIFF);
    EXPECT_EQ(CombineRgn(merged, a, outside, RGN_DIFF), complexity);
    EXPECT_TRUE(EqualRgn(fast, merged));
    int wrong = 0;
    // The grid reaches past the largest box, 100 x 100, on every side.
    for (int y = -2; y < 110; ++y)
      for (int x = -2; x < 110; ++x)
        wrong += PtInRegion(fast, x, y) != (PtInRegion(a, x, y) && PtInRegion(b, x, y));
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Region, EmptyResultsAndErrors) {
  Rgn a(0, 0, 10, 10), b(20, 20, 30, 30), d(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  // 99 is not one of the combine modes, and 0x1234 is not a region made here.
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  SetLastError(0);
  EXPECT_EQ(CombineRgn(d, reinterpret_cast<HRGN>(0x1234), b, RGN_OR), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(OffsetRgn(nullptr, 1, 1), ERROR);
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
}

TEST(Region, EqualAfterDifferentConstructions) {
  // The same area built two ways has one representation.
  Rgn left(0, 0, 5, 10), right(5, 0, 10, 10), whole(0, 0, 10, 10), sum(0, 0, 0, 0);
  CombineRgn(sum, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(sum, whole));
  // A null RECT pointer fails even for a valid region.
  EXPECT_EQ(GetRgnBox(sum, nullptr), ERROR);
  RECT box;
  // SIMPLEREGION shows the two halves were merged into one rectangle rather than kept as two.
  EXPECT_EQ(GetRgnBox(sum, &box), SIMPLEREGION);
  Rgn other(0, 0, 10, 11);
  EXPECT_FALSE(EqualRgn(sum, other));
}

TEST(Region, OffsetSetRectAndRectIn) {
  Rgn r(0, 0, 10, 10);
  // The region becomes [5,15) by [-5,5).
  EXPECT_EQ(OffsetRgn(r, 5, -5), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 5, -5));
  EXPECT_FALSE(PtInRegion(r, 15, 0));  // right and bottom edges are outside
  RECT inside{14, 4, 20, 20}, outside{15, 0, 20, 5};
  // RectInRegion is true on any overlap: inside shares only pixel (14,4) with the region, and
  // outside starts on the excluded right edge.
  EXPECT_TRUE(RectInRegion(r, &inside));
  EXPECT_FALSE(RectInRegion(r, &outside));
  // Corners given as (10,10,0,0) are put in order, so (0,0) is inside.
  EXPECT_TRUE(SetRectRgn(r, 10, 10, 0, 0));  // corners in any order
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_TRUE(SetRectRgn(r, 0, 0, 0, 0));
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
}

TEST(Region, EllipseIsSymmetricAndInsideItsBox) {
  Rgn e(CreateEllipticRgn(0, 0, 20, 10));
  RECT box;
  EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // With right and bottom excluded, the mirror of x in [0,20) is 19 - x and of y in [0,10) is
      // 9 - y.
      EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 19 - x, y));
      EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, x, 9 - y));
    }
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
}

TEST(Region, RoundRectAndPolygon) {
  // The 8 x 8 corner ellipses cut off the corner pixel, while the middles of the left and top
  // edges stay in.
  Rgn rr(CreateRoundRectRgn(0, 0, 20, 20, 8, 8));
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 10));
  EXPECT_TRUE(PtInRegion(rr, 10, 0));
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  Rgn t(CreatePolygonRgn(tri, 3, ALTERNATE));
  EXPECT_TRUE(PtInRegion(t, 1, 1));
  // (9,9) lies beyond the hypotenuse x + y = 10.
  EXPECT_FALSE(PtInRegion(t, 9, 9));
  // A single point makes no polygon, so creation fails.
  EXPECT_EQ(CreatePolygonRgn(tri, 1, ALTERNATE), nullptr);
}

TEST(Region, DeletedHandleIsInvalid) {
  HRGN r = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetObjectType(r), static_cast<DWORD>(OBJ_REGION));
  EXPECT_TRUE(DeleteObject(r));
  // The second delete fails, and the handle no longer has a type.
  EXPECT_FALSE(DeleteObject(r));
  EXPECT_EQ(GetObjectType(r), 0u);
}

}  // namespace

namespace {

TEST(Region, RegionDataRoundTrip) {
  Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), u(0, 0, 0, 0);
  CombineRgn(u, a, b, RGN_OR);
  // The union splits into three bands: y 0 to 5 is [0,10), 5 to 10 is [0,15), 10 to 15 is [5,15),
  // one rectangle each.
  DWORD size = GetRegionData(u, 0, nullptr);
  EXPECT_EQ(size, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));  // three bands
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  // A buffer one byte short is refused with 0.
  EXPECT_EQ(GetRegionData(u, size - 1, data), 0u);
  EXPECT_EQ(GetRegionData(u, size, data), size);
  EXPECT_EQ(data->rdh.nCount, 3u);
  EXPECT_EQ(data->rdh.rcBound.right, 15);
  Rgn back(ExtCreateRegion(nullptr, size, data));
  EXPECT_TRUE(EqualRgn(back, u));
  // The identity with eDx 100 moves every rectangle 100 to the right, so (0,0) lands at (100,0).
  XFORM shift{1, 0, 0, 1, 100, 0};
  Rgn moved(ExtCreateRegion(&shift, size, data));
  EXPECT_TRUE(PtInRegion(moved, 100, 0));
  data->rdh.nCount = 1000;  // more rectangles than the data holds
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
}

}  // namespace

namespace {

TEST(Region, ManyRectanglesUniteAsOneByOne) {
  // Overlapping, touching, inverted and empty rectangles in no order: the
  // region made at once equals the one grown a rectangle at a time.
  std::vector<RECT> rects;
  for (int i = 0; i < 37; ++i) {
    // Multiples of 17 and 29 wrapped at 90 and 70 scatter the 37 rectangles so many overlap or
    // touch; widths run 8 to 12 and heights 6 to 8.
    const int x = (i * 17) % 90, y = (i * 29) % 70;
    rects.push_back(RECT{x, y, x + 8 + i % 5, y + 6 + i % 3});
  }
  rects.push_back(RECT{50, 50, 40, 40});  // inverted: as Windows, the rectangle it spans
  rects.push_back(RECT{5, 5, 5, 30});     // empty
  std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  // The header takes its own size, the rectangle type, the count, 0 for the buffer size and an
  // empty bound.
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, {}};
  std::memcpy(buffer.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  Rgn atOnce(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
  Rgn grown(0, 0, 0, 0);
  for (const RECT& r : rects) {
    Rgn one(CreateRectRgnIndirect(&r));
    // grown starts empty and is both destination and first source of each union.
    CombineRgn(grown, grown, one, RGN_OR);
  }
  EXPECT_TRUE(EqualRgn(atOnce, grown));
  // The inverted rectangle spans [40,50) both ways, so (45,45) is inside.
  EXPECT_TRUE(PtInRegion(atOnce, 45, 45));
  // Equal data sizes mean both hold the same number of rectangles, not only the same pixels.
  EXPECT_EQ(GetRegionData(atOnce, 0, nullptr), GetRegionData(grown, 0, nullptr));
}

}  // namespace
