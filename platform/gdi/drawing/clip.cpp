// The application clip region of a DC, and region painting.
//
// The clip is kept in device coordinates (as SelectClipRgn takes it);
// IntersectClipRect and ExcludeClipRect take logical coordinates. A DC
// without a clip region draws wherever its target (and window) allows.
#include "raster.h"

using namespace win32::gdi;

namespace {

// The region the application clip works within when there is none yet.
Region fullArea(DCObject& dc) {
  // Half the int range on each side, so the modes below have an area to combine against when there
  // is no clip yet; the DC argument is not read.
  return Region::fromRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
}

// Clip calls return the complexity of the DC's visible region, not of the application clip they
// have just changed.
int complexityOfVisible(DCObject& dc) {
  int c = dc.visibleRegion().complexity();
  return c;
}

}  // namespace

extern "C" int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return ERROR;
  // A null region can only clear the clip, and only with RGN_COPY; any other mode fails with the
  // clip left as it was.
  if (!region) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->state.clip.reset();
    return complexityOfVisible(*dc);
  }
  auto r = findRegion(region);
  if (!r) return ERROR;
  // With no clip yet, the modes work against fullArea: RGN_AND with a region gives that region,
  // and RGN_DIFF gives the whole area minus it.
  Region current = dc->state.clip ? *dc->state.clip : fullArea(*dc);
  switch (mode) {
    case RGN_COPY: current = r->region; break;
    case RGN_AND: current = current.intersect(r->region); break;
    case RGN_OR: current = current.unite(r->region); break;
    case RGN_XOR: current = Region::combine(current, r->region, Region::Op::Xor); break;
    case RGN_DIFF: current = current.subtract(r->region); break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
  }
  // The clip is replaced only after a valid mode, so a bad mode leaves it unchanged.
  dc->state.clip = std::move(current);
  return complexityOfVisible(*dc);
}

extern "C" int WINAPI SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

extern "C" int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return ERROR;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // The box is taken in device units and mapped back corner by corner; under a y-up mapping the
  // corners come back swapped, hence the min and max below.
  Region visible = dc->visibleRegion();
  RECT box = visible.box();
  // Logical coordinates, normalised.
  POINT a = dc->toLogical({box.left, box.top}), b = dc->toLogical({box.right, box.bottom});
  *rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return visible.complexity();
}

// 1 with a copy of the clip in `region`, 0 when the DC has none, -1 on error.
extern "C" int WINAPI GetClipRgn(HDC hdc, HRGN region) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  auto r = findRegion(region);
  if (!dc || !r) return -1;
  // With no clip, the caller's region is left untouched.
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

extern "C" int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return ERROR;
  Region rect(dc->rectToDevice({left, top, right, bottom}));
  // With no clip yet, the rectangle itself becomes the clip.
  dc->state.clip = dc->state.clip ? dc->state.clip->intersect(rect) : rect;
  return complexityOfVisible(*dc);
}

extern "C" int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return ERROR;
  Region rect(dc->rectToDevice({left, top, right, bottom}));
  // Without a clip, the rectangle is cut out of fullArea, so the DC still draws everywhere else.
  dc->state.clip = (dc->state.clip ? *dc->state.clip : fullArea(*dc)).subtract(rect);
  return complexityOfVisible(*dc);
}

extern "C" int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return ERROR;
  // The offsets are logical distances scaled to device units; a DC with no clip stays unclipped.
  if (dc->state.clip) dc->state.clip->offset(dc->widthToDevice(x), dc->heightToDevice(y));
  return complexityOfVisible(*dc);
}

extern "C" BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  // Returns -1 through BOOL for an unknown DC, which keeps it apart from FALSE, meaning the point
  // is outside.
  if (!dc) return -1;
  POINT p = dc->toDevice({x, y});
  return dc->visibleRegion().contains(p.x, p.y);
}

extern "C" BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || !rect) return FALSE;
  return dc->visibleRegion().intersects(dc->rectToDevice(*rect));
}

// --- painting regions (given in logical coordinates of MM_TEXT-like DCs:
// the region's rectangles are transformed corner by corner) ------------------

namespace {

Region toDevice(DCObject& dc, const Region& r) {
  // In MM_TEXT the extents are 1:1 (SetMapMode sets them so), so with a zero window origin device
  // = logical + viewport origin and one offset suffices.
  if (dc.state.mapMode == MM_TEXT && dc.state.windowOrg.x == 0 && dc.state.windowOrg.y == 0) {
    Region out = r;
    out.offset(dc.state.viewportOrg.x, dc.state.viewportOrg.y);
    return out;
  }
  Region out;
  // Otherwise each rectangle is mapped on its own and the results are united.
  for (const RECT& rect : r.rects()) out = out.unite(Region(dc.rectToDevice(rect)));
  return out;
}

BOOL paintRegion(HDC hdc, HRGN region, HBRUSH brush, bool invert) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  auto r = findRegion(region);
  if (!dc || !r) return FALSE;
  std::shared_ptr<BrushObject> b;
  if (brush) {
    b = findAs<BrushObject>(brush);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  Painter painter(*dc);
  // With nothing to paint on, the call still reports success.
  if (!painter.valid()) return TRUE;
  Region device = toDevice(*dc, r->region);
  if (invert) {
    // Inversion ignores both the brush and the DC's ROP2.
    painter.region(device, Ink::solid(0), 0x55);  // DSTINVERT
  } else {
    // FillRgn's explicit brush paints with PATCOPY; PaintRgn uses the DC's selected brush and its
    // ROP2 mode turned into a ROP3.
    painter.region(device, painter.inkOf(b ? b.get() : dc->state.brush.get().get(), true),
                   brush ? kPatCopy : rop3FromRop2(dc->state.rop2));
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  // The brush is checked here because paintRegion would otherwise fall back to the DC's brush.
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return paintRegion(hdc, region, brush, false);
}

extern "C" BOOL WINAPI PaintRgn(HDC hdc, HRGN region) { return paintRegion(hdc, region, nullptr, false); }

extern "C" BOOL WINAPI InvertRgn(HDC hdc, HRGN region) { return paintRegion(hdc, region, nullptr, true); }

// The frame is the region less the region shrunk by width x height: the
// pixels within that distance of the region's edge.
extern "C" BOOL WINAPI FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  auto r = findRegion(region);
  auto b = findAs<BrushObject>(brush);
  if (!dc || !r || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Region device = toDevice(*dc, r->region);
  Region inner = device;
  // Nine offsets: -width, 0, +width by -height, 0, +height, in device pixels. Example: for a 10x10
  // region at (0,0), width 2 and height 1 give inner (2,1)-(8,9), so the frame is 2 pixels wide at
  // the sides and 1 at the top and bottom.
  for (int dx = -width; dx <= width; dx += width) {
    for (int dy = -height; dy <= height; dy += height) {
      Region moved = device;
      moved.offset(dx, dy);
      inner = inner.intersect(moved);
    }
  }
  Painter painter(*dc);
  // An unusable painter still returns TRUE.
  if (painter.valid()) painter.region(device.subtract(inner), painter.inkOf(b.get(), true), kPatCopy);
  return TRUE;
}
