// Lines and filled shapes: MoveToEx/LineTo, polylines, polygons,
// rectangles, ellipses, rounded rectangles, arcs, pies and chords.
//
// Pixel rules as on Windows: a line leaves out its last point; Rectangle and
// Ellipse cover [left, right) x [top, bottom), the pen's one-pixel outline
// lying on the outermost pixels and the brush filling the inside; with the
// null pen the brush covers [left, right - 1) x [top, bottom - 1).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "raster.h"

namespace win32::gdi {
namespace {

// The selected pen, realised for one drawing call.
class Stroke {
 public:
  // Reads the DC's pen once per drawing call; the raster operation comes from the DC's ROP2 even
  // for the null pen, since closedFigure fills the brush with it.
  explicit Stroke(Painter& painter) : painter_(painter) {
    auto& dc = painter.dc();
    const PenObject* pen = dc.state.pen.get().get();
    rop_ = rop3FromRop2(dc.state.rop2);
    // A missing or PS_NULL pen leaves null_ set, and line and polyline then draw nothing.
    if (!pen || pen->lineStyle() == PS_NULL) return;
    null_ = false;
    ink_ = Ink::solid(painter.rawOf(painter.penColor()));
    // The width is converted to device units and made at least 1, so a zero-width pen draws
    // one-pixel lines.
    width_ = std::abs(dc.widthToDevice(pen->width));
    if (width_ < 1) width_ = 1;
    insideFrame_ = pen->lineStyle() == PS_INSIDEFRAME;
    // Only one-pixel pens are styled; wider pens draw solid whatever their style. Dash lists
    // alternate drawn and skipped lengths in pixels.
    if (width_ == 1) {
      switch (pen->lineStyle()) {
        case PS_DASH: dashes_ = {18, 6}; break;
        case PS_DOT: dashes_ = {3, 3}; break;
        case PS_DASHDOT: dashes_ = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes_ = {9, 3, 3, 3, 3, 3}; break;
        case PS_ALTERNATE: dashes_ = {1, 1}; break;
        case PS_USERSTYLE:
          // Zero lengths become 1, and an odd list repeats its last entry so lengths pair up: {4,
          // 2, 3} becomes {4, 2, 3, 3}.
          for (DWORD d : pen->userStyle) dashes_.push_back(std::max<int>(1, static_cast<int>(d)));
          if (dashes_.size() % 2) dashes_.push_back(dashes_.back());
          break;
        default: break;
      }
      // Gaps of styled lines take the background colour in OPAQUE mode.
      if (!dashes_.empty() && dc.state.bkMode == OPAQUE) {
        gap_ = Ink::solid(painter.rawOf(dc.state.bkColor));
        hasGap_ = true;
      }
    }
  }

  bool null() const { return null_; }
  int width() const { return width_; }
  bool insideFrame() const { return insideFrame_; }
  uint8_t rop() const { return rop_; }
  const Ink& ink() const { return ink_; }

  void line(POINT a, POINT b) {
    if (null_) return;
    // phase_ is passed by reference and kept in the Stroke, so the dash pattern continues from one
    // segment into the next instead of restarting.
    if (width_ <= 1) {
      painter_.cosmeticLine(a, b, ink_, rop_, dashes_, hasGap_ ? &gap_ : nullptr, phase_);
    } else {
      painter_.wideLine(a, b, width_, ink_, rop_);
    }
  }

  void polyline(const std::vector<POINT>& points, bool closed) {
    if (null_ || points.empty()) return;
    if (width_ > 1) {
      // One region for the whole figure, so that joints are not painted twice.
      Region all;
      const RECT within = painter_.view();
      // A closed figure runs one step further and the modulo wraps the last segment to the first
      // point: three points give segments 0-1, 1-2 and 2-0. Each segment is made only within the
      // painter's view.
      for (size_t i = 0; i + 1 < points.size() + (closed ? 1 : 0); ++i) {
        all = all.unite(wideSegment(points[i], points[(i + 1) % points.size()], width_, within));
      }
      painter_.region(all, ink_, rop_);
      return;
    }
    // Cosmetic lines leave out their last point, so each joint is drawn once, by the segment
    // starting there.
    for (size_t i = 0; i + 1 < points.size(); ++i) line(points[i], points[i + 1]);
    if (closed && points.size() > 1) line(points.back(), points.front());
  }

 private:
  Painter& painter_;
  bool null_ = true;
  bool insideFrame_ = false;
  int width_ = 1;
  uint8_t rop_ = kPatCopy;
  Ink ink_;
  Ink gap_;
  bool hasGap_ = false;
  std::vector<int> dashes_;
  int phase_ = 0;
};

// Holds the GDI lock for the whole call; answers FALSE only for an unknown DC and TRUE even when
// nothing is drawn.
template <class F>
BOOL draw(HDC hdc, F f) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  Painter painter(*dc);
  f(*dc, painter);
  return TRUE;
}

// Pixels of `shape` that touch a pixel outside it (4-neighbourhood): the
// one-pixel outline of a filled figure.
Region boundaryOf(const Region& shape) {
  // A pixel is inner when its four neighbours are in the shape too: shifting by each direction and
  // intersecting keeps only those. Example: for a 3x3 square only the centre remains, so the
  // outline is the other 8 pixels.
  Region inner = shape;
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    Region moved = shape;
    moved.offset(dx, dy);
    inner = inner.intersect(moved);
  }
  return shape.subtract(inner);
}

using RowsOf = ShapeRows (*)(int, int, int, int, int, int, const RECT&);

// The adapters share one signature so closedFigure can take either shape; the ellipse ignores the
// corner sizes.
ShapeRows ellipseShape(int l, int t, int r, int b, int, int, const RECT& within) {
  return ellipseRows(l, t, r, b, within);
}
// A rounded rectangle with no corners.
ShapeRows rectangleShape(int l, int t, int r, int b, int, int, const RECT& within) {
  return roundRectRows(l, t, r, b, 0, 0, within);
}

Region regionOf(const ShapeRows& rows) { return Region::fromRows(rows.top, rows.rows); }

// Clamps into the 32-bit range, so widening a box near the limits of int does not wrap around.
int saturated(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A closed figure given by its rows within a device box: the outline with
// the pen (outer ring of the pen's width; inside the box for PS_INSIDEFRAME
// and one-pixel pens), the rest with the brush. Only the rows and columns
// the painter can touch are made.
void closedFigure(Painter& painter, RECT box, RowsOf rowsOf, int ew, int eh) {
  // Pen, brush and rop are fixed before any pixel is written.
  Stroke stroke(painter);
  Ink brush = painter.brushInk();
  const uint8_t rop = stroke.rop();
  const RECT view = painter.view();
  // With no pen the brush covers one pixel less to the right and bottom; a box with nothing left
  // draws nothing.
  if (stroke.null()) {
    box.right -= 1;
    box.bottom -= 1;
    if (box.right <= box.left || box.bottom <= box.top) return;
    painter.region(regionOf(rowsOf(box.left, box.top, box.right, box.bottom, ew, eh, view)), brush, rop);
    return;
  }
  const int w = stroke.width();
  RECT outer = box;
  // A wide pen is centred on the box edge: the box grows by (w - 1) / 2 left and top and w / 2
  // right and bottom, so w = 4 grows it by 1 and 2, w = 5 by 2 and 2. PS_INSIDEFRAME keeps the pen
  // within the box.
  if (w > 1 && !stroke.insideFrame()) {
    outer = {saturated(int64_t{box.left} - (w - 1) / 2), saturated(int64_t{box.top} - (w - 1) / 2),
             saturated(int64_t{box.right} + w / 2), saturated(int64_t{box.bottom} + w / 2)};
  }
  if (outer.right <= outer.left || outer.bottom <= outer.top) return;
  Region shape = regionOf(rowsOf(outer.left, outer.top, outer.right, outer.bottom, ew, eh, view));
  Region inside;
  // A one-pixel pen covers the shape's one-pixel outline.
  if (w == 1) {
    inside = shape.subtract(boundaryOf(shape));
  } else if (int64_t{outer.right} - outer.left > 2 * int64_t{w} && int64_t{outer.bottom} - outer.top > 2 * int64_t{w}) {
    inside = regionOf(rowsOf(outer.left + w, outer.top + w, outer.right - w, outer.bottom - w,
                             std::max(0, ew - 2 * w), std::max(0, eh - 2 * w), view));
  }
  // The inside and the ring are disjoint, so each pixel is written once, with the brush or the
  // pen.
  painter.region(inside, brush, rop);
  painter.region(shape.subtract(inside), stroke.ink(), rop);
}

std::vector<POINT> toDevice(DCObject& dc, const POINT* points, size_t count) {
  std::vector<POINT> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = dc.toDevice(points[i]);
  return out;
}

// Spans are made only within the painter's view, with the DC's fill mode, and filled with the
// brush through the DC's ROP2.
void fillPolygons(Painter& painter, const std::vector<POINT>& points, const std::vector<int>& counts) {
  const ShapeRows rows = polygonRows(points.data(), counts.data(), static_cast<int>(counts.size()),
                                     painter.dc().state.polyFillMode, painter.view());
  painter.rows(rows.top, rows.rows, painter.brushInk(), rop3FromRop2(painter.dc().state.rop2));
}

enum class ArcKind { Arc, Pie, Chord };

// Points along the ellipse of the device box from the start radial to the
// end radial, counter-clockwise on screen unless the arc direction says
// otherwise; a full ellipse when both radials coincide.
std::vector<POINT> arcPoints(DCObject& dc, RECT box, POINT start, POINT end) {
  // The ellipse runs through pixels left to right - 1 and top to bottom - 1, so box [0, 10) gives
  // cx = 4.5 and a = 4.5.
  const double cx = (double(box.left) + box.right - 1) / 2.0, cy = (double(box.top) + box.bottom - 1) / 2.0;
  const double a = (double(box.right) - box.left - 1) / 2.0, b = (double(box.bottom) - box.top - 1) / 2.0;
  // y is negated because device y grows downward, so growing angles turn counter-clockwise on
  // screen.
  double a0 = std::atan2(-(start.y - cy), start.x - cx);
  double a1 = std::atan2(-(end.y - cy), end.x - cx);
  const bool clockwise = dc.state.arcDirection == AD_CLOCKWISE;
  // sweep is brought into (0, 2π]; coinciding radials give 0, raised to a full turn.
  double sweep = clockwise ? a0 - a1 : a1 - a0;
  while (sweep <= 0) sweep += 2 * std::numbers::pi;
  // About one point per pixel of the outline, at most kMostArcSteps: a
  // bigger arc is far larger than any surface (its chords may then stray a
  // few pixels from the curve).
  constexpr double kMostArcSteps = 1 << 15;
  // sweep times the larger semi-axis is at least the arc's length in pixels. Example: a full
  // circle with a = b = 4.5 takes ceil(28.27) = 29 steps; at least 8 are always used.
  const int steps = static_cast<int>(std::clamp(std::ceil(sweep * std::max(a, b)), 8.0, kMostArcSteps));
  std::vector<POINT> out;
  out.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    double t = a0 + (clockwise ? -1 : 1) * sweep * i / steps;
    POINT p{LONG(std::lround(cx + a * std::cos(t))), LONG(std::lround(cy - b * std::sin(t)))};
    // Consecutive points rounding to the same pixel are kept once.
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  }
  return out;
}

BOOL arcFigure(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    RECT box = dc.rectToDevice({l, t, r, b});
    // Boxes under 2 pixels wide or high draw nothing.
    if (int64_t{box.right} - box.left < 2 || int64_t{box.bottom} - box.top < 2) return;
    auto points = arcPoints(dc, box, dc.toDevice({xs, ys}), dc.toDevice({xe, ye}));
    Stroke stroke(painter);
    if (kind == ArcKind::Arc) {
      stroke.polyline(points, false);
      if (!points.empty()) {
        uint32_t v;
        // One-pixel lines leave out their last point, so the arc's end point is set separately
        // with the pen's ink; wide lines already cover it.
        if (!stroke.null() && stroke.width() == 1 && stroke.ink().sample(0, 0, v)) {
          painter.pixel(points.back().x, points.back().y, v, stroke.rop());
        }
      }
      return;
    }
    if (kind == ArcKind::Pie) {
      // For a pie the box centre goes first, so the closed outline runs centre, arc, centre; for a
      // chord the closing segment from the arc's end to its start is the chord.
      points.insert(points.begin(), POINT{LONG((int64_t{box.left} + box.right - 1) / 2), LONG((int64_t{box.top} + box.bottom - 1) / 2)});
    }
    // Brush first and pen after, so the outline lies over the fill.
    fillPolygons(painter, points, {static_cast<int>(points.size())});
    stroke.polyline(points, true);
  });
}

}  // namespace
}  // namespace win32::gdi

using namespace win32::gdi;

extern "C" BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  return setStatePoint(hdc, &DCState::position, POINT{x, y}, old);
}

extern "C" BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT point) {
  return getStatePoint(hdc, &DCState::position, point);
}

extern "C" BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    Stroke stroke(painter);
    // The position is kept in logical coordinates and converted on use; it moves even when the pen
    // is null.
    stroke.line(dc.toDevice(dc.state.position), dc.toDevice({x, y}));
    dc.state.position = {x, y};
  });
}

extern "C" BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
  if (count < 2 || !points) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    Stroke stroke(painter);
    stroke.polyline(toDevice(dc, points, count), false);
  });
}

extern "C" BOOL WINAPI PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  if (count < 1 || !points) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    // The polyline starts at the current position, which then becomes the last point given.
    std::vector<POINT> all{dc.toDevice(dc.state.position)};
    auto rest = toDevice(dc, points, count);
    all.insert(all.end(), rest.begin(), rest.end());
    Stroke stroke(painter);
    stroke.polyline(all, false);
    dc.state.position = points[count - 1];
  });
}

extern "C" BOOL WINAPI PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
  if (!points || !counts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    // One Stroke serves every polyline, so the dash phase carries from one to the next.
    Stroke stroke(painter);
    const POINT* p = points;
    for (DWORD i = 0; i < polylines; ++i) {
      stroke.polyline(toDevice(dc, p, counts[i]), false);
      p += counts[i];
    }
  });
}

extern "C" BOOL WINAPI PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    // Each polygon needs at least two points; total is the number of points read.
    if (counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    total += static_cast<size_t>(counts[i]);
  }
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    auto device = toDevice(dc, points, total);
    // All polygons are filled together, so the fill mode decides where they overlap; each is then
    // outlined as a closed figure.
    fillPolygons(painter, device, std::vector<int>(counts, counts + polygons));
    Stroke stroke(painter);
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
      stroke.polyline(std::vector<POINT>(device.begin() + at, device.begin() + at + counts[i]), true);
      at += counts[i];
    }
  });
}

extern "C" BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
  // count's address serves as a one-element counts array.
  return PolyPolygon(hdc, points, &count, 1);
}

extern "C" BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    closedFigure(painter, dc.rectToDevice({left, top, right, bottom}), rectangleShape, 0, 0);
  });
}

extern "C" BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    closedFigure(painter, dc.rectToDevice({left, top, right, bottom}), ellipseShape, 0, 0);
  });
}

extern "C" BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return draw(hdc, [&](DCObject& dc, Painter& painter) {
    // Corner sizes are converted to device units and made non-negative.
    closedFigure(painter, dc.rectToDevice({left, top, right, bottom}), roundRectRows,
                 std::abs(dc.widthToDevice(width)), std::abs(dc.heightToDevice(height)));
  });
}

extern "C" BOOL WINAPI Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(hdc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

extern "C" BOOL WINAPI Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(hdc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

extern "C" BOOL WINAPI Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(hdc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}
