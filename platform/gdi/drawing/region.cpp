// Region arithmetic in y-x bands and the shapes that regions and filled
// figures share.
#include "region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace win32::gdi {
namespace {

// Boolean combination of two sorted, disjoint interval lists.
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::Op op) {
  // Every endpoint of both lists is collected, sorted and deduplicated; no endpoint falls strictly
  // inside a piece [xs[i], xs[i+1]), so each piece lies wholly inside or wholly outside each input
  // and one test decides it. Example, Xor of {[0,4)} and {[2,6)}: xs = {0,2,4,6}; [0,2) is in a
  // only, [2,4) in both, [4,6) in b only, giving {[0,2), [4,6)}.
  std::vector<int> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const auto& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const auto& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  // The pieces ascend, so the cursors ia and ib only move forward and the walk after the sort is
  // linear.
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int x0 = xs[i], x1 = xs[i + 1];
    while (ia < a.size() && a[ia].right <= x0) ++ia;
    while (ib < b.size() && b[ib].right <= x0) ++ib;
    // Spans ending at or before x0 were skipped, so the current span either covers x0 or starts
    // after it; since x0 is an endpoint, covering x0 means covering the whole piece.
    bool inA = ia < a.size() && a[ia].left <= x0;
    bool inB = ib < b.size() && b[ib].left <= x0;
    bool in = false;
    switch (op) {
      case Region::Op::And: in = inA && inB; break;
      case Region::Op::Or: in = inA || inB; break;
      case Region::Op::Xor: in = inA != inB; break;
      case Region::Op::Diff: in = inA && !inB; break;
    }
    if (!in) continue;
    // Touching pieces are joined so that no two output spans meet; without this, equal areas could
    // have different span lists and the equality tests in appendBand and operator== would fail.
    if (!out.empty() && out.back().right == x0) {
      out.back().right = x1;
    } else {
      out.push_back({x0, x1});
    }
  }
  return out;
}

}  // namespace

// Swapped corners are put in order, so {5, 0, 1, 3} gives columns [1, 5); a rectangle with no
// width or height makes a region with no bands.
Region::Region(const RECT& r) {
  int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
  int top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
  if (left < right && top < bottom) bands_.push_back({top, bottom, {{left, right}}});
}

Region Region::fromRect(int left, int top, int right, int bottom) { return Region(RECT{left, top, right, bottom}); }

// Each row becomes a one-row band; appendBand joins it to the band above when their spans are
// equal and drops empty rows, which then leave a gap between bands.
Region Region::fromRows(int top, const std::vector<std::vector<Span>>& rows) {
  Region r;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<Span> spans;
    for (const auto& s : rows[i]) {
      if (s.left < s.right) spans.push_back(s);
    }
    // Sorting by left edge lets the merge below compare each span with the last merged one only.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    // Merge overlapping or touching spans.
    std::vector<Span> merged;
    for (const auto& s : spans) {
      // Touching spans merge as well: [0,3) and [3,5) become [0,5), as the canonical form needs.
      if (!merged.empty() && s.left <= merged.back().right) {
        merged.back().right = std::max(merged.back().right, s.right);
      } else {
        merged.push_back(s);
      }
    }
    int y = top + static_cast<int>(i);
    r.appendBand(y, y + 1, std::move(merged));
  }
  return r;
}

// Bands must arrive in ascending order, each at or below the last; every caller here walks rows
// upward. Empty span lists and empty row ranges are dropped, so no stored band is empty, which
// box() relies on.
void Region::appendBand(int top, int bottom, std::vector<Span>&& spans) {
  if (spans.empty() || top >= bottom) return;
  // A band that touches the last one and has the same spans extends it instead of starting a new
  // band.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

// An empty region answers an all-zero rectangle. Top and bottom come from the first and last
// bands; left and right need every band, read from its first and last spans since spans are
// sorted.
RECT Region::box() const {
  if (bands_.empty()) return RECT{0, 0, 0, 0};
  RECT box{std::numeric_limits<LONG>::max(), bands_.front().top, std::numeric_limits<LONG>::min(),
           bands_.back().bottom};
  for (const auto& b : bands_) {
    box.left = std::min<LONG>(box.left, b.spans.front().left);
    box.right = std::max<LONG>(box.right, b.spans.back().right);
  }
  return box;
}

int Region::complexity() const {
  if (bands_.empty()) return NULLREGION;
  return bands_.size() == 1 && bands_[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

const std::vector<Span>* Region::rowSpans(int y) const {
  // Finds the first band whose bottom is below y; bands ascend and never overlap, so y lies in a
  // band only if it is this one and its top is at most y. Example: bands [0,2) and [5,7) with y =
  // 3 find [5,7), whose top 5 > 3, so the answer is nullptr.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || it->top > y) return nullptr;
  return &it->spans;
}

bool Region::contains(int x, int y) const {
  const auto* spans = rowSpans(y);
  if (!spans) return false;
  // Spans are sorted, so the first span starting past x ends the search.
  for (const auto& s : *spans) {
    if (x < s.left) return false;
    if (x < s.right) return true;
  }
  return false;
}

// Expects left <= right and top <= bottom in r, which RectInRegion ensures. Edges that only touch
// do not count, both ranges being exclusive at their ends; the walk stops at the first band below
// r.
bool Region::intersects(const RECT& r) const {
  for (const auto& b : bands_) {
    if (b.bottom <= r.top) continue;
    if (b.top >= r.bottom) break;
    for (const auto& s : b.spans) {
      if (s.left < r.right && s.right > r.left) return true;
    }
  }
  return false;
}

// Every band and span moves by the same amounts, so order and shape are kept and the canonical
// form needs no rebuilding.
void Region::offset(int dx, int dy) {
  for (auto& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (auto& s : b.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
}

// One rectangle per span of each band, in band order and then left to right; GetRegionData copies
// them in this order.
std::vector<RECT> Region::rects() const {
  std::vector<RECT> out;
  for (const auto& b : bands_) {
    for (const auto& s : b.spans) out.push_back({s.left, b.top, s.right, b.bottom});
  }
  return out;
}

Region Region::unionOf(const RECT* rects, size_t count) {
  // Halves united pairwise: each rectangle takes part in log(count) unions of
  // regions about its half's size, not in count unions with the whole.
  if (count == 0) return Region();
  // Region(RECT) puts the corners in order and gives an empty region for an empty rectangle.
  if (count == 1) return Region(rects[0]);
  size_t half = count / 2;
  // Splits at the middle: for 5 rectangles, [0,2) and [2,5) are built separately and united once.
  return unionOf(rects, half).unite(unionOf(rects + half, count - half));
}

Region Region::combine(const Region& a, const Region& b, Op op) {
  // Most of a DC's clipping intersects with rectangles (its surface, a
  // window's client area): a region inside a rectangle, or the overlap of
  // two rectangles, is had without merging bands.
  if (op == Op::And) {
    // An intersection with an empty region is empty.
    if (a.bands_.empty() || b.bands_.empty()) return Region();
    const auto isRect = [](const Region& r) { return r.bands_.size() == 1 && r.bands_[0].spans.size() == 1; };
    // True when r lies wholly within the single rectangle of `rect`, judged by r's bounding box; r
    // itself is then the intersection.
    const auto inside = [](const Region& rect, const Region& r) {
      const Band& band = rect.bands_[0];
      const RECT box = r.box();
      return band.top <= box.top && box.bottom <= band.bottom && band.spans[0].left <= box.left &&
             box.right <= band.spans[0].right;
    };
    const bool rectA = isRect(a), rectB = isRect(b);
    if (rectA && inside(a, b)) return b;
    if (rectB && inside(b, a)) return a;
    // Two rectangles overlap in the larger top and left and the smaller bottom and right; a left
    // >= right passes an empty span list and a top >= bottom an empty range, both dropped by
    // appendBand. Example: [0,10) x [0,10) and [5,20) x [8,30) give rows [8,10) with columns
    // [5,10).
    if (rectA && rectB) {
      const Band& x = a.bands_[0];
      const Band& y = b.bands_[0];
      Region out;
      out.appendBand(std::max(x.top, y.top), std::min(x.bottom, y.bottom),
                     std::max(x.spans[0].left, y.spans[0].left) < std::min(x.spans[0].right, y.spans[0].right)
                         ? std::vector<Span>{{std::max(x.spans[0].left, y.spans[0].left),
                                              std::min(x.spans[0].right, y.spans[0].right)}}
                         : std::vector<Span>{});
      return out;
    }
  }
  // Each region's band edges ascend already: merging them is enough.
  std::vector<int> ya, yb, ys;
  ya.reserve(a.bands_.size() * 2);
  yb.reserve(b.bands_.size() * 2);
  for (const auto& band : a.bands_) ya.insert(ya.end(), {band.top, band.bottom});
  for (const auto& band : b.bands_) yb.insert(yb.end(), {band.top, band.bottom});
  ys.resize(ya.size() + yb.size());
  std::merge(ya.begin(), ya.end(), yb.begin(), yb.end(), ys.begin());
  // The merged band edges cut the plane into row ranges [ys[i], ys[i+1]) that each lie in at most
  // one band of each region, as combineSpans does for columns.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> none;
  Region out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) ++ia;
    while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) ++ib;
    // Rows outside every band of a region use the empty list `none`, so combineSpans sees that
    // region as absent there.
    const auto& sa = ia < a.bands_.size() && a.bands_[ia].top <= y0 ? a.bands_[ia].spans : none;
    const auto& sb = ib < b.bands_.size() && b.bands_[ib].top <= y0 ? b.bands_[ib].spans : none;
    // Gaps between the bands of both regions add nothing whatever the op.
    if (sa.empty() && sb.empty()) continue;
    // appendBand drops empty results and joins a range to the band above when their spans match,
    // so the output stays canonical even where the inputs split their bands differently.
    out.appendBand(y0, y1, combineSpans(sa, sb, op));
  }
  return out;
}

namespace {

// The rows [first, end) of a shape spanning rows [top, bottom) that lie in
// `within`; empty when none do.
struct RowRange {
  int first;
  int end;
};
// In 64 bits so that shapes at the 32-bit limits compare without overflow; an empty answer is {0,
// 0}. Example: rows [-5, 3) within a rectangle of rows [0, 100) give [0, 3).
RowRange rowsWithin(int64_t top, int64_t bottom, const RECT& within) {
  const int64_t first = std::max<int64_t>(top, within.top), end = std::min<int64_t>(bottom, within.bottom);
  if (first >= end) return {0, 0};
  return {static_cast<int>(first), static_cast<int>(end)};
}

// [x0, x1) cut to the columns of `within`; an empty span when nothing is left.
Span spanWithin(int64_t x0, int64_t x1, const RECT& within) {
  // The same 64-bit clamp as rowsWithin, for columns.
  x0 = std::max<int64_t>(x0, within.left);
  x1 = std::min<int64_t>(x1, within.right);
  if (x0 >= x1) return {0, 0};
  return {static_cast<int>(x0), static_cast<int>(x1)};
}

// The pixels of row `y` whose centres lie inside the ellipse inscribed in
// [left, right) x [top, bottom) (w, h > 0); a row that would be empty keeps
// its middle pixel so that thin ellipses stay connected. In 64 bits: the
// box may span the whole 32-bit plane.
std::pair<int64_t, int64_t> ellipseSpan(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y) {
  // a and b are the half-width and half-height and (cx, cy) the centre; dy is how far the row's
  // centre y + 0.5 lies from cy in units of b, and half is the ellipse's half-width at that
  // height.
  const double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  const double cx = left + a, cy = top + b;
  const double dy = (y + 0.5 - cy) / b;
  const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
  // Pixel x is in when its centre x + 0.5 lies within [cx - half, cx + half]. Example: box [0,4) x
  // [0,4), row 0: a = b = 2, dy = -0.75, half ≈ 1.32, so x0 = ceil(0.18) = 1 and x1 = floor(2.82)
  // + 1 = 3, giving [1, 3).
  auto x0 = static_cast<int64_t>(std::ceil(cx - half - 0.5));
  auto x1 = static_cast<int64_t>(std::floor(cx + half - 0.5)) + 1;
  // With no pixel centre inside, the pixels nearest cx are kept: cx = 1.5 gives [1, 2), cx = 2 the
  // two pixels [1, 3).
  if (x0 >= x1) {
    x0 = static_cast<int64_t>(std::floor(cx - 0.5));
    x1 = static_cast<int64_t>(std::ceil(cx - 0.5)) + 1;
  }
  // The span never leaves the box's columns.
  return {std::max(x0, left), std::min(x1, right)};
}

}  // namespace

ShapeRows ellipseRows(int left, int top, int right, int bottom, const RECT& within) {
  // Corners may come in either order.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  ShapeRows out;
  const RowRange range = rowsWithin(top, bottom, within);
  out.top = range.first;
  // A zero-width box keeps its rows, all empty, so rows.size() still matches the range; a
  // zero-height box has an empty range and no rows.
  if (right == left) {
    out.rows.resize(range.end - range.first);  // a box of no width: empty rows
    return out;
  }
  for (int y = range.first; y < range.end; ++y) {
    const auto [x0, x1] = ellipseSpan(left, top, right, bottom, y);
    const Span s = spanWithin(x0, x1, within);
    out.rows.emplace_back();
    if (s.left < s.right) out.rows.back().push_back(s);
  }
  return out;
}

ShapeRows roundRectRows(int left, int top, int right, int bottom, int ew, int eh, const RECT& within) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // w and h are 64-bit so right - left cannot overflow; corner sizes are taken as absolute values
  // and clamped to the box, so a corner never exceeds the whole width or height.
  const int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
  const int64_t cw = std::clamp<int64_t>(std::abs(int64_t{ew}), 0, w);
  const int64_t ch = std::clamp<int64_t>(std::abs(int64_t{eh}), 0, h);
  ShapeRows out;
  const RowRange range = rowsWithin(top, bottom, within);
  out.top = range.first;
  // Every row in range exists, empty or not, before any is filled.
  out.rows.resize(range.end - range.first);
  if (w <= 0) return out;
  // A corner under 2 pixels in either direction is not cut, and the figure is a plain rectangle.
  const bool corners = cw >= 2 && ch >= 2;
  for (int y = range.first; y < range.end; ++y) {
    // Rows within half a corner of the top or bottom are cut by the corner
    // ellipse (of the box [0, cw) x [0, ch)) at its row j.
    const int64_t i = y - int64_t{top};
    // j stays -1 for middle rows. Top rows use corner rows from 0; bottom rows are mapped so that
    // the last row meets the corner ellipse's last row. Example: h = 10, ch = 4: rows 0 and 1 use
    // j = 0 and 1, rows 8 and 9 use j = 2 and 3.
    int64_t j = -1;
    if (corners && i < ch / 2) j = i;
    else if (corners && h - 1 - i < ch / 2) j = ch - (h - i);
    int64_t inset = 0, insetRight = 0;
    if (j >= 0) {
      // The corner ellipse's span [c0, c1) within [0, cw) gives how far the left and right edges
      // are pulled in on this row.
      const auto [c0, c1] = ellipseSpan(0, 0, cw, ch, j);
      inset = c0;
      insetRight = cw - c1;
    }
    const Span s = spanWithin(left + inset, right - insetRight, within);
    if (s.left < s.right) out.rows[y - range.first].push_back(s);
  }
  return out;
}

ShapeRows polygonRows(const POINT* points, const int* counts, int polygons, int fillMode, const RECT& within) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  // minY and maxY come from the vertices and bound every row the polygons can cover.
  int minY = std::numeric_limits<int>::max(), maxY = std::numeric_limits<int>::min();
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      // The modulo closes each polygon from its last point back to its first.
      POINT a = p[i], b = p[(i + 1) % n];
      minY = std::min<int>(minY, a.y);
      maxY = std::max<int>(maxY, a.y);
      // Horizontal edges never cross a row centre and are dropped.
      if (a.y == b.y) continue;
      // Each edge is stored top to bottom; dir keeps whether it ran down (+1) or up (-1) as given,
      // for the winding count.
      if (a.y < b.y) {
        edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
      } else {
        edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
      }
    }
    p += n;
  }
  ShapeRows out;
  // With no non-horizontal edge, or all vertices on one row, there are no rows.
  if (edges.empty() || minY >= maxY) return out;
  const RowRange range = rowsWithin(minY, maxY, within);
  out.top = range.first;
  out.rows.resize(range.end - range.first);
  std::vector<std::pair<double, int>> crossings;
  for (int y = range.first; y < range.end; ++y) {
    double yc = y + 0.5;
    crossings.clear();
    for (const auto& e : edges) {
      // Each edge covers [y0, y1), so where two edges meet at a vertex on a row centre the
      // crossing counts once.
      if (yc < e.y0 || yc >= e.y1) continue;
      // The x at which the edge crosses the row's centre line.
      crossings.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    // Crossings sort by x, ties by dir.
    std::sort(crossings.begin(), crossings.end());
    auto& row = out.rows[y - range.first];
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // WINDING adds the directions and calls a non-zero sum inside; ALTERNATE counts every
      // crossing as 1 and calls an odd count inside. The interval between crossings i and i + 1 is
      // judged after crossing i.
      winding += fillMode == WINDING ? crossings[i].second : 1;
      bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      // Pixel x is in when its centre x + 0.5 lies in [xa, xb).
      const Span s = spanWithin(static_cast<int64_t>(std::ceil(crossings[i].first - 0.5)),
                                static_cast<int64_t>(std::ceil(crossings[i + 1].first - 0.5)), within);
      // Spans of one row may touch where consecutive intervals are both inside (WINDING);
      // Region::fromRows merges them when a region is built.
      if (s.left < s.right) row.push_back(s);
    }
  }
  return out;
}

std::shared_ptr<RegionObject> findRegion(HRGN handle) {
  auto r = findAs<RegionObject>(handle);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

}  // namespace win32::gdi

// --- the region functions of gdi32 ------------------------------------------

using namespace win32::gdi;

namespace {

// The region object is registered as a GDI object and its handle returned.
HRGN newRegion(Region r) {
  auto object = std::make_shared<RegionObject>(std::move(r));
  return static_cast<HRGN>(registerObject(object));
}

}  // namespace

extern "C" HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  return newRegion(Region::fromRect(left, top, right, bottom));
}

extern "C" HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

extern "C" HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The default `within` is the whole plane, so the region holds the full shape.
  const ShapeRows rows = roundRectRows(left, top, right, bottom, width, height);
  return newRegion(Region::fromRows(rows.top, rows.rows));
}

extern "C" HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  const ShapeRows rows = ellipseRows(left, top, right, bottom);
  return newRegion(Region::fromRows(rows.top, rows.rows));
}

extern "C" HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

extern "C" HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // At least two points and a known fill mode are required.
  if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The single count serves as a one-element counts array.
  auto rows = polygonRows(points, &count, 1, fillMode);
  return newRegion(Region::fromRows(rows.top, rows.rows));
}

extern "C" int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  // Each region call here holds the GDI lock while it reads or changes region objects.
  GdiLock lock(gdiMutex());
  auto d = findRegion(dest);
  auto a = findRegion(src1);
  if (!d || !a) return ERROR;
  // RGN_COPY reads only src1; src2 is not looked up.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.complexity();
  }
  auto b = findRegion(src2);
  if (!b) return ERROR;
  Region::Op op;
  switch (mode) {
    case RGN_AND: op = Region::Op::And; break;
    case RGN_OR: op = Region::Op::Or; break;
    case RGN_XOR: op = Region::Op::Xor; break;
    case RGN_DIFF: op = Region::Op::Diff; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
  }
  // combine builds a new Region from const references before the assignment, so dest may be the
  // same handle as a source.
  d->region = Region::combine(a->region, b->region, op);
  return d->region.complexity();
}

extern "C" int WINAPI OffsetRgn(HRGN region, int x, int y) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  if (!r) return ERROR;
  r->region.offset(x, y);
  return r->region.complexity();
}

extern "C" int WINAPI GetRgnBox(HRGN region, LPRECT rect) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  // findRegion has already set ERROR_INVALID_HANDLE for a bad handle; only a null rect needs
  // ERROR_INVALID_PARAMETER.
  if (!r || !rect) {
    if (r) SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  *rect = r->region.box();
  return r->region.complexity();
}

extern "C" BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  return r && r->region.contains(x, y);
}

extern "C" BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  if (!r || !rect) return FALSE;
  // Region::intersects expects an ordered rectangle, so swapped corners are put in order first.
  RECT n{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
         std::max(rect->top, rect->bottom)};
  return r->region.intersects(n);
}

extern "C" BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  GdiLock lock(gdiMutex());
  auto ra = findRegion(a);
  auto rb = findRegion(b);
  if (!ra || !rb) return ERROR;
  // Canonical bands make equal areas compare equal member by member.
  return ra->region == rb->region;
}

extern "C" BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  if (!r) return FALSE;
  // fromRect orders the corners; an empty rectangle leaves an empty region.
  r->region = Region::fromRect(left, top, right, bottom);
  return TRUE;
}

// Needs sizeof(RGNDATAHEADER) + 16 bytes per rectangle; answers that size
// when `data` is null, the count given on success, 0 when it is too small.
extern "C" DWORD WINAPI GetRegionData(HRGN region, DWORD count, LPRGNDATA data) {
  GdiLock lock(gdiMutex());
  auto r = findRegion(region);
  if (!r) return 0;
  const auto rects = r->region.rects();
  // Example: a region of three rectangles needs sizeof(RGNDATAHEADER) + 48 bytes.
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (count < needed) {
    SetLastError(ERROR_MORE_DATA);
    return 0;
  }
  // The header records the rectangle count, their size in bytes and the region's bounding box.
  data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
               static_cast<DWORD>(rects.size() * sizeof(RECT)), r->region.box()};
  // The rectangles follow the header in Buffer; an empty region copies none.
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  // Returns the caller's count, not the size used.
  return count;
}

// Translations in `xform` are applied; other transforms are refused.
extern "C" HRGN WINAPI ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data) {
  // The rectangle count is checked against the bytes after the header by division rather than
  // multiplication.
  if (!data || count < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES ||
      data->rdh.nCount > (count - data->rdh.dwSize) / sizeof(RECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int dx = 0, dy = 0;
  if (xform) {
    // Anything other than a pure translation is refused.
    if (xform->eM11 != 1 || xform->eM22 != 1 || xform->eM12 != 0 || xform->eM21 != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // The translation is rounded to whole pixels and applied after the union.
    dx = static_cast<int>(std::lround(xform->eDx));
    dy = static_cast<int>(std::lround(xform->eDy));
  }
  // Rectangles are unioned row band by row band, so unsorted input is fine.
  std::vector<RECT> rects(data->rdh.nCount);
  // The rectangles start dwSize bytes into the data, so a header larger than RGNDATAHEADER is
  // stepped over.
  std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
  Region out = Region::unionOf(rects.data(), rects.size());
  out.offset(dx, dy);
  return newRegion(std::move(out));
}
