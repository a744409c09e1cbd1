// DrawFrameControl: push buttons, check boxes, radio buttons, scroll arrows,
// caption buttons and menu glyphs in the classic style.
#include <windows.h>

#include <algorithm>

#include "drawutil.h"

namespace {

using win32::user::fillColor;

// Square with top-left corner (left, top) and side `size`; rect() gives the usual exclusive right
// and bottom edges.
struct Box {
  int left, top, size;
  RECT rect() const { return {left, top, left + size, top + size}; }
};

// The largest square in `r`, at its left and centred vertically (check
// boxes, radio buttons) or centred both ways (glyphs).
Box squareIn(const RECT& r, bool centreHorizontally) {
  // A 20x13 rect gives s = 13: left 0 and top 0 when not centred horizontally, left 3 when
  // centred; a rect with negative extent gives size 0.
  int w = r.right - r.left, h = r.bottom - r.top;
  int s = std::max(0, std::min(w, h));
  return {centreHorizontally ? r.left + (w - s) / 2 : r.left, r.top + (h - s) / 2, s};
}

COLORREF sys(int index) { return GetSysColor(index); }

// A filled polygon of one colour, no outline.
void polygon(HDC dc, const POINT* points, int count, COLORREF color) {
  // The brush is put back out of the DC before DeleteObject, since GDI does not delete an object
  // still selected into a DC.
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The null pen leaves the right and bottom edge out; the points are
  // widened by one so the shape covers what it names.
  Polygon(dc, points, count);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

// The check mark: seven columns of three pixels, down two then up four.
void checkMark(HDC dc, int x, int y, int scale, COLORREF color) {
  // Each column i starts kTops[i] units down and is 3 units tall, so the mark fills a 7x7-unit
  // square: at scale 1, column 2 covers rows 4 to 6 and column 6 rows 0 to 2.
  static constexpr int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) {
    fillColor(dc, {x + i * scale, y + kTops[i] * scale, x + (i + 1) * scale, y + (kTops[i] + 3) * scale}, color);
  }
}

// A face drawn like a push button, pushed or not; answers the content box.
RECT buttonFace(HDC dc, RECT r, UINT state) {
  // BF_ADJUST makes DrawEdge shrink `r` past its rings, so `r` ends up as the content box that
  // callers draw glyphs into.
  UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  // Only a pushed button that is neither flat nor mono takes this path; scroll arrows reach it
  // with DFCS_FLAT added, so they get the ordinary sunken flat edge instead.
  if ((state & DFCS_PUSHED) && !(state & (DFCS_FLAT | DFCS_MONO))) {
    // A pushed button: a dark frame around a shadow line, as classic Windows.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
    return r;
  }
  DrawEdge(dc, &r, edge, flags);
  if (state & DFCS_CHECKED) {
    // A latched button shows a dithered face.
    BYTE rows[16] = {};
    // Monochrome bitmap rows are padded to 16 bits, so each 8-pixel row sits in the even byte;
    // alternating 0x55 and 0xAA gives a checkerboard.
    for (int i = 0; i < 8; ++i) rows[2 * i] = (i % 2) ? 0xAA : 0x55;
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    // For a monochrome pattern brush, 0 bits take the text colour and 1 bits the background, so
    // the checker mixes face and highlight colours.
    COLORREF text = SetTextColor(dc, sys(COLOR_3DFACE)), back = SetBkColor(dc, sys(COLOR_3DHIGHLIGHT));
    win32::user::fillWith(dc, r, brush, PATCOPY);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    DeleteObject(brush);
    DeleteObject(pattern);
  }
  return r;
}

BOOL pushButton(HDC dc, LPRECT rect, UINT state) {
  // `rect` is only written back when DFCS_ADJUSTRECT asks for it; the face is always drawn.
  RECT inside = buttonFace(dc, *rect, state);
  if (state & DFCS_ADJUSTRECT) *rect = inside;
  return TRUE;
}

BOOL checkBox(HDC dc, LPRECT rect, UINT state) {
  // The square is placed at the rect's left; its sunken edge takes two rings, so a 13x13 box
  // leaves a 9x9 interior.
  Box box = squareIn(*rect, false);
  RECT r = box.rect();
  UINT flags = BF_RECT | BF_ADJUST;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  DrawEdge(dc, &r, EDGE_SUNKEN, flags);
  const bool greyFace = state & (DFCS_PUSHED | DFCS_INACTIVE);
  fillColor(dc, r, sys(greyFace ? COLOR_3DFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    // Masking with 0xFF keeps the DFCS_BUTTON* kind; a three-state box draws its check in shadow
    // grey like an inactive one.
    const bool grey = (state & DFCS_INACTIVE) || ((state & 0xFF) == DFCS_BUTTON3STATE);
    int inner = r.right - r.left;
    // A 9-pixel interior gives scale 1 and the 7-pixel mark starts at (9 - 7) / 2 = 1; an 18-pixel
    // interior gives scale 2.
    int scale = std::max(1, inner / 9);
    int x = r.left + (inner - 7 * scale) / 2, y = r.top + (inner - 7 * scale) / 2;
    checkMark(dc, x, y, scale, sys(grey ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
  }
  return TRUE;
}

// Draws the ellipse of `box` in `color`, limited to the half above (or
// below) its rising diagonal.
void halfRing(HDC dc, const RECT& box, COLORREF color, bool upperLeft) {
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  // Clip regions are in device coordinates, so the box corners are converted before the triangle
  // is built, then padded by one pixel each way.
  LPtoDP(dc, corners, 2);
  const LONG l = corners[0].x - 1, t = corners[0].y - 1, r = corners[1].x + 1, b = corners[1].y + 1;
  POINT tri[3] = {{l, t}, {r, t}, {l, b}};  // above the rising diagonal
  if (!upperLeft) tri[0] = {r, b};          // below it
  // SaveDC keeps the clip, pen and brush; RestoreDC undoes the clip narrowing and the selections
  // in one step, which is why the pen is only deleted afterwards.
  int saved = SaveDC(dc);
  HRGN half = CreatePolygonRgn(tri, 3, ALTERNATE);
  ExtSelectClipRgn(dc, half, RGN_AND);
  DeleteObject(half);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  RestoreDC(dc, saved);
  DeleteObject(pen);
}

BOOL radioButton(HDC dc, LPRECT rect, UINT state) {
  Box box = squareIn(*rect, false);
  RECT r = box.rect();
  // Only an exact mask kind draws the mask; any other state bits under 0xFF select the normal
  // drawing.
  if ((state & 0xFF) == DFCS_BUTTONRADIOMASK) {
    // The mask image: black circle on white.
    fillColor(dc, r, RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    return TRUE;
  }
  const bool flat = state & (DFCS_FLAT | DFCS_MONO);
  // The outer ring is shadow above the rising diagonal and highlight below; flat and mono draw
  // both halves in shadow and skip the inner ring.
  halfRing(dc, r, sys(COLOR_3DSHADOW), true);
  halfRing(dc, r, sys(flat ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT), false);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (!flat) {
    halfRing(dc, inner, sys(COLOR_3DDKSHADOW), true);
    halfRing(dc, inner, sys(COLOR_3DLIGHT), false);
  }
  // The face is inset by the two rings; Ellipse with the null pen leaves out the right and bottom
  // edge, hence the +1 on those sides.
  RECT face{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  const bool greyFace = state & (DFCS_PUSHED | DFCS_INACTIVE);
  HBRUSH brush = CreateSolidBrush(sys(greyFace ? COLOR_3DFACE : COLOR_WINDOW));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, face.left, face.top, face.right + 1, face.bottom + 1);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  if (state & DFCS_CHECKED) {
    // For a 13-pixel box d = 4 and the dot starts 4 pixels in from the left and top; small boxes
    // still get a dot at least 2 across.
    int s = box.size, d = std::max(2, s / 3);
    int x = r.left + (s - d) / 2, y = r.top + (s - d) / 2;
    HBRUSH dot = CreateSolidBrush(sys((state & DFCS_INACTIVE) ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
    SelectObject(dc, dot);
    Ellipse(dc, x, y, x + d + 1, y + d + 1);
    // The original brush goes back into the DC before the dot brush is deleted; the null pen stays
    // selected until the end.
    SelectObject(dc, oldBrush);
    DeleteObject(dot);
  }
  SelectObject(dc, oldPen);
  return TRUE;
}

enum class Arrow { Up, Down, Left, Right };

// A solid arrow head centred in `r`, embossed when inactive.
void arrowGlyph(HDC dc, const RECT& r, Arrow dir, bool inactive) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // A 15x15 box gives s = 5: an up arrow has its tip at cy - 2 and its base from cx - 5 to cx + 6
  // at cy + 3.
  int s = std::max(2, std::min(w, h) / 3);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  auto draw = [&](int dx, int dy, COLORREF color) {
    POINT p[3];
    switch (dir) {
      case Arrow::Up: p[0] = {cx + dx, cy - s / 2 + dy}, p[1] = {cx + s + dx + 1, cy + s / 2 + 1 + dy}, p[2] = {cx - s + dx, cy + s / 2 + 1 + dy}; break;
      case Arrow::Down: p[0] = {cx - s + dx, cy - s / 2 + dy}, p[1] = {cx + s + dx + 1, cy - s / 2 + dy}, p[2] = {cx + dx, cy + s / 2 + 1 + dy}; break;
      case Arrow::Left: p[0] = {cx - s / 2 + dx, cy + dy}, p[1] = {cx + s / 2 + 1 + dx, cy - s + dy}, p[2] = {cx + s / 2 + 1 + dx, cy + s + 1 + dy}; break;
      case Arrow::Right: p[0] = {cx - s / 2 + dx, cy - s + dy}, p[1] = {cx + s / 2 + 1 + dx, cy + dy}, p[2] = {cx - s / 2 + dx, cy + s + 1 + dy}; break;
    }
    polygon(dc, p, 3, color);
  };
  // The highlight copy is drawn first one pixel down-right, then the shadow copy over it, leaving
  // a highlight edge that looks engraved.
  if (inactive) {
    draw(1, 1, sys(COLOR_3DHIGHLIGHT));
    draw(0, 0, sys(COLOR_3DSHADOW));
  } else {
    draw(0, 0, sys(COLOR_BTNTEXT));
  }
}

BOOL scrollControl(HDC dc, LPRECT rect, UINT state) {
  // The low five bits choose the scroll part; anything outside the listed kinds fails with
  // ERROR_INVALID_PARAMETER.
  const UINT kind = state & 0x1F;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    fillColor(dc, *rect, sys(COLOR_3DFACE));
    // Three pairs of diagonal lines in the bottom-right corner.
    int s = std::min(rect->right - rect->left, rect->bottom - rect->top);
    for (int k = 0; k < 3; ++k) {
      for (int line = 0; line < 2; ++line) {
        HPEN pen = CreatePen(PS_SOLID, 1, sys(line == 0 ? COLOR_3DHIGHLIGHT : COLOR_3DSHADOW));
        HGDIOBJ old = SelectObject(dc, pen);
        // With s = 16 the pairs start 13/14, 9/10 and 5/6 pixels from the corner; each line runs
        // at 45 degrees from the right edge down to the bottom edge, highlight then shadow.
        int off = s - 4 * k - 3 + line;
        MoveToEx(dc, rect->right - 1, rect->bottom - 1 - off, nullptr);
        LineTo(dc, rect->right - 1 - off, rect->bottom - 1);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
    }
    return TRUE;
  }
  Arrow dir;
  switch (kind) {
    case DFCS_SCROLLUP: dir = Arrow::Up; break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: dir = Arrow::Down; break;
    case DFCS_SCROLLLEFT: dir = Arrow::Left; break;
    case DFCS_SCROLLRIGHT: dir = Arrow::Right; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  UINT faceState = state;
  if (state & DFCS_PUSHED) faceState |= DFCS_FLAT;  // pushed arrows look flat
  RECT inside = buttonFace(dc, *rect, faceState & ~DFCS_CHECKED);
  // The glyph moves one pixel down-right with a pushed face, so the arrow looks pressed in.
  if (state & DFCS_PUSHED) OffsetRect(&inside, 1, 1);
  arrowGlyph(dc, inside, dir, state & DFCS_INACTIVE);
  return TRUE;
}

BOOL captionButton(HDC dc, LPRECT rect, UINT state) {
  // DFCS_CHECKED is cleared so caption buttons never get the dithered face.
  RECT inside = buttonFace(dc, *rect, state & ~DFCS_CHECKED);
  if (state & DFCS_PUSHED) OffsetRect(&inside, 1, 1);
  const int w = inside.right - inside.left, h = inside.bottom - inside.top;
  // The glyph square is the content box less 4, never under 4 pixels, centred in the content box.
  const int s = std::max(4, std::min(w, h) - 4);
  const int x = inside.left + (w - s) / 2, y = inside.top + (h - s) / 2;
  auto glyph = [&](int dx, int dy, COLORREF color) {
    int gx = x + dx, gy = y + dy;
    switch (state & 0x1F) {
      case DFCS_CAPTIONCLOSE: {
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ old = SelectObject(dc, pen);
        // Each diagonal is drawn twice, shifted one pixel right, for a two-pixel-thick cross.
        for (int t = 0; t < 2; ++t) {  // two pixels thick
          MoveToEx(dc, gx + t, gy, nullptr);
          LineTo(dc, gx + s + t - 1, gy + s);
          MoveToEx(dc, gx + s - 2 + t, gy, nullptr);
          LineTo(dc, gx - 1 + t, gy + s);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
      }
      case DFCS_CAPTIONMIN:
        fillColor(dc, {gx + 1, gy + s - 2, gx + s - 2, gy + s}, color);
        break;
      case DFCS_CAPTIONMAX:
        fillColor(dc, {gx, gy, gx + s, gy + 2}, color);
        fillColor(dc, {gx, gy, gx + 1, gy + s}, color);
        fillColor(dc, {gx + s - 1, gy, gx + s, gy + s}, color);
        fillColor(dc, {gx, gy + s - 1, gx + s, gy + s}, color);
        break;
      case DFCS_CAPTIONRESTORE: {
        // Two window outlines of side 2s/3, one at the top-right and one at the bottom-left: s =
        // 10 gives q = 6 and boxes at (4,0)-(10,6) and (0,4)-(6,10) relative to the glyph.
        int q = s * 2 / 3;
        for (RECT r : {RECT{gx + s - q, gy, gx + s, gy + q}, RECT{gx, gy + s - q, gx + q, gy + s}}) {
          fillColor(dc, {r.left, r.top, r.right, r.top + 2}, color);
          fillColor(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
          fillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
          fillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
        }
        break;
      }
      case DFCS_CAPTIONHELP: {
        RECT box{gx, gy, gx + s, gy + s};
        // A negative height asks for a character height, not a cell height, of s + 2 logical
        // units.
        HFONT font = CreateFontA(-s - 2, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ oldFont = SelectObject(dc, font);
        int mode = SetBkMode(dc, TRANSPARENT);
        COLORREF old = SetTextColor(dc, color);
        DrawTextA(dc, "?", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        SetTextColor(dc, old);
        SetBkMode(dc, mode);
        SelectObject(dc, oldFont);
        DeleteObject(font);
        break;
      }
      // An unknown caption kind draws only the face and still returns TRUE.
      default: break;
    }
  };
  if (state & DFCS_INACTIVE) {
    glyph(1, 1, sys(COLOR_3DHIGHLIGHT));
    glyph(0, 0, sys(COLOR_3DSHADOW));
  } else {
    glyph(0, 0, sys(COLOR_BTNTEXT));
  }
  return TRUE;
}

// Menu glyphs are drawn black on white, as masks that menus colour in.
BOOL menuGlyph(HDC dc, LPRECT rect, UINT state) {
  // The whole rect is cleared to white first, so every glyph is black on white.
  fillColor(dc, *rect, RGB(255, 255, 255));
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  switch (state & 0x1F) {
    case DFCS_MENUCHECK: {
      int scale = std::max(1, std::min(w, h) / 10);
      checkMark(dc, rect->left + (w - 7 * scale) / 2, rect->top + (h - 7 * scale) / 2, scale, RGB(0, 0, 0));
      break;
    }
    case DFCS_MENUBULLET: {
      int d = std::max(2, std::min(w, h) / 3);
      int x = rect->left + (w - d) / 2, y = rect->top + (h - d) / 2;
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, x, y, x + d + 1, y + d + 1);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      break;
    }
    case DFCS_MENUARROW:
    case DFCS_MENUARROWRIGHT: {
      // DFCS_MENUARROW gets the triangle whose tip points right; DFCS_MENUARROWRIGHT gets the
      // mirrored one.
      const bool right = (state & 0x1F) == DFCS_MENUARROW;
      int s = std::max(2, std::min(w, h) / 4);
      int cx = rect->left + w / 2, cy = rect->top + h / 2;
      POINT p[3] = {{cx - s / 2, cy - s}, {cx + s / 2 + 1, cy}, {cx - s / 2, cy + s + 1}};
      if (!right) p[0] = {cx + s / 2 + 1, cy - s}, p[1] = {cx - s / 2, cy}, p[2] = {cx + s / 2 + 1, cy + s + 1};
      polygon(dc, p, 3, RGB(0, 0, 0));
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (type) {
    case DFC_BUTTON: {
      // The DFCS_BUTTONPUSH bit is tested first, then the radio bits; any other kind, check box or
      // three-state, falls to checkBox.
      const UINT kind = state & 0x1F;
      if (kind & DFCS_BUTTONPUSH) return pushButton(dc, rect, state);
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) return radioButton(dc, rect, state);
      return checkBox(dc, rect, state);
    }
    case DFC_SCROLL: return scrollControl(dc, rect, state);
    case DFC_CAPTION: return captionButton(dc, rect, state);
    case DFC_MENU:
    case DFC_POPUPMENU: return menuGlyph(dc, rect, state);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
