#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "canvas.h"

namespace {

HFONT font(const char* face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// Columns and rows that hold ink of `color`.
RECT inkBox(const Canvas& c, int w, int h, COLORREF background = RGB(255, 255, 255)) {
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.at(x, y) != background) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

TEST(Text, HeightsFollowTheLogfontRule) {
  Canvas c(4, 4);
  struct Case {
    int lfHeight;
    int cell;  // expected tmHeight, or 0 for "more than the character height"
  } cases[] = {{13, 13}, {16, 16}, {24, 24}, {-11, 0}, {-20, 0}};
  for (const auto& k : cases) {
    HFONT f = font("MS Sans Serif", k.lfHeight);
    HGDIOBJ old = SelectObject(c.dc(), f);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    if (k.cell) {
      EXPECT_EQ(tm.tmHeight, k.cell);
    } else {
      // A negative height is the character height: the cell adds internal leading.
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -k.lfHeight);
    }
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
}

// Heights no face can be drawn at (from a dialog template's point size, for
// one) still realise a usable face, known or unknown: metrics with a cell
// and letters that have width.
TEST(Text, HeightsBeyondAnyDeviceStillRealiseAFace) {
  Canvas c(4, 4);
  const int heights[] = {-87040, 87040, 1, -1, INT_MAX, INT_MIN};
  for (const char* face : {"MS Sans Serif", "No Such Face At All"}) {
    for (int height : heights) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
      HFONT f = font(face, height);
      HGDIOBJ old = SelectObject(c.dc(), f);
      TEXTMETRICA tm;
      ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
      EXPECT_GT(tm.tmHeight, 0);
      EXPECT_GT(tm.tmAveCharWidth, 0);
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "Wide", 4, &size));
      EXPECT_GT(size.cx, 0);
      SelectObject(c.dc(), old);
      DeleteObject(f);
    }
  }
}

TEST(Text, FacesMapToFamiliesWithConsistentPitch) {
  Canvas c(4, 4);
  struct Case {
    const char* face;
    bool fixed;
    BYTE family;
  } cases[] = {
      {"MS Sans Serif", false, FF_SWISS}, {"Arial", false, FF_SWISS},  {"Helvetica", false, FF_SWISS},
      {"Courier New", true, FF_MODERN},   {"Courier", true, FF_MODERN}, {"Times New Roman", false, FF_ROMAN},
      {"Wingdings", false, FF_SWISS},
  };
  for (const auto& k : cases) {
    HFONT f = font(k.face, -13);
    HGDIOBJ old = SelectObject(c.dc(), f);
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc(), &tm);
    // TMPF_FIXED_PITCH is set for variable-pitch fonts.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, k.fixed) << k.face;
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, k.family) << k.face;
    char face[LF_FACESIZE];
    EXPECT_GT(GetTextFaceA(c.dc(), sizeof face, face), 0);
    EXPECT_STREQ(face, k.face);
    SIZE i, w;
    GetTextExtentPoint32A(c.dc(), "iiii", 4, &i);
    GetTextExtentPoint32A(c.dc(), "WWWW", 4, &w);
    EXPECT_EQ(i.cx == w.cx, k.fixed) << k.face;
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
}

TEST(Text, ExtentsGrowWithTextAndMatchInk) {
  Canvas c(300, 40);
  HFONT f = font("Arial", -16);
  SelectObject(c.dc(), f);
  const char* text = "Hello, World";
  int previous = 0;
  for (int n = 1; n <= static_cast<int>(std::strlen(text)); ++n) {
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), text, n, &s));
    EXPECT_GT(s.cx, previous);
    previous = s.cx;
  }
  SIZE s;
  GetTextExtentPoint32A(c.dc(), text, 12, &s);
  SetBkMode(c.dc(), TRANSPARENT);
  TextOutA(c.dc(), 10, 5, text, 12);
  RECT ink = inkBox(c, 300, 40);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + s.cx + 1);
  EXPECT_GT(ink.right - ink.left, s.cx * 8 / 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + s.cy);
  // Widths of single characters add up to the extent.
  int widths[256];
  ASSERT_TRUE(GetCharWidth32A(c.dc(), 0, 255, widths));
  int sum = 0;
  for (const char* p = text; *p; ++p) sum += widths[static_cast<unsigned char>(*p)];
  EXPECT_EQ(sum, s.cx);
  SetTextCharacterExtra(c.dc(), 2);
  SIZE spaced;
  GetTextExtentPoint32A(c.dc(), text, 12, &spaced);
  EXPECT_EQ(spaced.cx, s.cx + 24);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, ExtentExFitsAndPartialExtents) {
  Canvas c(4, 4);
  SelectObject(c.dc(), GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc(), &tm);
  const int w = tm.tmAveCharWidth;
  int fit = 0, dx[5];
  SIZE s;
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), "abcde", 5, 3 * w, &fit, dx, &s));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[0], w);
  EXPECT_EQ(dx[4], 5 * w);
  EXPECT_EQ(s.cx, 5 * w);
  EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), nullptr, 3, &s));
  EXPECT_TRUE(GetTextExtentPoint32A(c.dc(), "", 0, &s));
  EXPECT_EQ(s.cx, 0);
}

TEST(Text, AlignmentAndOpaqueBackground) {
  Canvas c(200, 40);
  HFONT f = font("Arial", -14);
  SelectObject(c.dc(), f);
  SIZE s;
  GetTextExtentPoint32A(c.dc(), "Mm", 2, &s);
  // Opaque mode fills the whole text cell in the background colour.
  SetBkColor(c.dc(), RGB(0, 0, 255));
  SetTextColor(c.dc(), RGB(255, 0, 0));
  TextOutA(c.dc(), 20, 5, "Mm", 2);
  EXPECT_EQ(c.at(20, 5), RGB(0, 0, 255));
  EXPECT_EQ(c.at(20 + s.cx - 1, 5 + s.cy - 1), RGB(0, 0, 255));
  EXPECT_EQ(c.at(20 + s.cx, 5), RGB(255, 255, 255));
  // TA_RIGHT | TA_BOTTOM puts the cell left of and above the point.
  PatBlt(c.dc(), 0, 0, 200, 40, WHITENESS);
  SetTextAlign(c.dc(), TA_RIGHT | TA_BOTTOM);
  TextOutA(c.dc(), 100, 30, "Mm", 2);
  EXPECT_EQ(c.at(100 - s.cx, 30 - s.cy), RGB(0, 0, 255));
  EXPECT_EQ(c.at(100, 30), RGB(255, 255, 255));
  // TA_UPDATECP advances the current position.
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 0, 0, nullptr);
  TextOutA(c.dc(), 999, 999, "Mm", 2);
  POINT p;
  GetCurrentPositionEx(c.dc(), &p);
  EXPECT_EQ(p.x, s.cx);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, ExtTextOutOpaqueClippedAndSpacing) {
  Canvas c(100, 30);
  RECT r{10, 5, 40, 25};
  SetBkColor(c.dc(), RGB(0, 255, 0));
  SetBkMode(c.dc(), TRANSPARENT);
  EXPECT_TRUE(ExtTextOutA(c.dc(), 12, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWWWW", 10, nullptr));
  EXPECT_EQ(c.at(10, 5), RGB(0, 255, 0));
  EXPECT_EQ(c.at(39, 24), RGB(0, 255, 0));
  for (int y = 0; y < 30; ++y) EXPECT_EQ(c.at(45, y), RGB(255, 255, 255));  // clipped
  PatBlt(c.dc(), 0, 0, 100, 30, WHITENESS);
  INT dx[3] = {30, 30, 30};
  ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "III", 3, dx);
  RECT ink = inkBox(c, 100, 30);
  EXPECT_GE(ink.right - ink.left, 60);  // three bars 30 pixels apart
  EXPECT_FALSE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
}

// Anti-aliased ink blends the same whatever the layout of the target's
// rows: a 32-bit section (blended several pixels at a time) and a 24-bit one
// (pixel by pixel) get the same colours, whichever column the clip starts a
// glyph's row at, and pixels the ink leaves alone keep their fourth byte.
TEST(Text, BlendedInkIsTheSameOnEveryTargetAndClipEdge) {
  constexpr int kW = 120, kH = 24;
  constexpr uint32_t kBackground = 0x1EA0DC;
  auto section = [](int bpp, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  };
  // Clips: the left edge moving through a glyph, the right edge likewise,
  // thin stripes (several spans a row), and two bands that meet across the
  // glyphs' rows (a glyph is blended whole only inside one rectangle): no
  // pixel outside them changes, its fourth byte neither, however wide the
  // blend's steps.
  for (int edge = 0; edge < 10; ++edge) {
    SCOPED_TRACE(edge);
    void* bits32 = nullptr;
    void* bits24 = nullptr;
    HBITMAP b32 = section(32, &bits32), b24 = section(24, &bits24);
    ASSERT_TRUE(b32 && b24);
    auto* p32 = static_cast<uint32_t*>(bits32);
    auto* p24 = static_cast<uint8_t*>(bits24);
    const int stride24 = (kW * 3 + 3) & ~3;
    for (int i = 0; i < kW * kH; ++i) p32[i] = 0x7F000000u | kBackground;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) std::memcpy(p24 + y * stride24 + x * 3, &kBackground, 3);
    const RECT clip = edge < 4 ? RECT{5 + edge, 0, kW, kH} : RECT{0, 0, 23 + 5 * edge, kH};
    for (HBITMAP b : {b32, b24}) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ oldBitmap = SelectObject(dc, b);
      if (edge == 8) {
        HRGN stripes = CreateRectRgn(0, 0, 0, 0);
        for (int x = 3; x < kW; x += 7) {
          HRGN stripe = CreateRectRgn(x, 0, x + 3, kH);
          CombineRgn(stripes, stripes, stripe, RGN_OR);
          DeleteObject(stripe);
        }
        SelectClipRgn(dc, stripes);
        DeleteObject(stripes);
      }
      if (edge == 9) {
        HRGN bands = CreateRectRgn(0, 0, kW, 9);
        HRGN lower = CreateRectRgn(6, 9, kW, kH);  // cuts the first glyph below row 9
        CombineRgn(bands, bands, lower, RGN_OR);
        SelectClipRgn(dc, bands);
        DeleteObject(lower);
        DeleteObject(bands);
      }
      HFONT f = font("Arial", -15);
      HGDIOBJ oldFont = SelectObject(dc, f);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(200, 40, 90));
      EXPECT_TRUE(ExtTextOutA(dc, 2, 2, ETO_CLIPPED, &clip, "Wavy gloss & 1234", 17, nullptr));
      GdiFlush();
      SelectObject(dc, oldFont);
      SelectObject(dc, oldBitmap);
      DeleteObject(f);
      DeleteDC(dc);
    }
    int blended = 0, differing = 0, lostByte = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t rgb24 = 0;
        std::memcpy(&rgb24, p24 + y * stride24 + x * 3, 3);
        const uint32_t v = p32[y * kW + x];
        differing += (v & 0xFFFFFF) != rgb24;
        const bool untouched = (v & 0xFFFFFF) == kBackground;
        blended += !untouched && (v & 0xFFFFFF) != 0xC8285A;
        lostByte += untouched && (v >> 24) != 0x7F;
      }
    EXPECT_GT(blended, edge == 8 ? 5 : 20);  // the edges of the ink are partly covered
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(lostByte, 0);
    DeleteObject(b32);
    DeleteObject(b24);
  }
}

TEST(Text, UnderlineAndBoldChangeTheInk) {
  auto inkCount = [](HFONT f) {
    Canvas c(120, 30);
    SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 2, 2, "Sample", 6);
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) n += c.at(x, y) != RGB(255, 255, 255);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    return n;
  };
  HFONT plain = font("Arial", -14), bold = font("Arial", -14, FW_BOLD), under = font("Arial", -14, FW_NORMAL, false, true);
  int p = inkCount(plain), b = inkCount(bold), u = inkCount(under);
  EXPECT_GT(b, p);
  EXPECT_GT(u, p);
  DeleteObject(plain);
  DeleteObject(bold);
  DeleteObject(under);
}

// What a DC measures follows the font selected and the mapping, whatever
// was measured with another font or mapping before.
TEST(Text, MeasuresFollowTheSelectedFontAndTheMapping) {
  HDC dc = CreateCompatibleDC(nullptr);
  auto height = [&] {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return static_cast<int>(tm.tmHeight);
  };
  auto widthOfM = [&] {
    INT w = 0;
    EXPECT_TRUE(GetCharWidth32A(dc, 'M', 'M', &w));
    return w;
  };
  HFONT small = font("Arial", -12), large = font("Arial", -24);
  SelectObject(dc, small);
  const int smallHeight = height(), smallWidth = widthOfM();
  SelectObject(dc, large);
  const int largeHeight = height(), largeWidth = widthOfM();
  EXPECT_GT(largeHeight, smallHeight * 3 / 2);
  EXPECT_GT(largeWidth, smallWidth * 3 / 2);
  SelectObject(dc, small);
  EXPECT_EQ(height(), smallHeight);
  EXPECT_EQ(widthOfM(), smallWidth);
  // Two logical units a pixel: the large font takes the small one's pixels,
  // measured back in logical units.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  SelectObject(dc, large);
  EXPECT_EQ(widthOfM(), 2 * smallWidth);
  INT all[256];
  ASSERT_TRUE(GetCharWidth32A(dc, 0, 255, all));
  EXPECT_EQ(all['M'], 2 * smallWidth);
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(widthOfM(), largeWidth);
  // A font deleted and another made in its place is measured as itself.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(small);
  HFONT other = font("Arial", -24);
  SelectObject(dc, other);
  EXPECT_EQ(widthOfM(), largeWidth);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(other);
  DeleteObject(large);
  DeleteDC(dc);
}

TEST(Text, TwipsFontsScaleToPixels) {
  // Twentieths of a point, as a printing font holder makes them: 10 pt = -200.
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_TWIPS);
  HFONT f = font("Arial", -200);
  SelectObject(dc, f);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  // 10 pt at 96 dpi is 13.3 pixels of character height: about 200 twips.
  EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 200, 15);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
}

// Each character's ink lies within its ABC box (A from the pen, B wide) and
// reaches its edges, however many characters were measured before it was
// first drawn.
TEST(Text, EachCharacterInksItsAbcBox) {
  struct Case {
    const char* face;
    int height;
    bool italic;
  } cases[] = {{"Arial", -16, false}, {"Times New Roman", -20, true}, {"Courier New", -13, false}};
  for (const auto& k : cases) {
    HFONT f = font(k.face, k.height, FW_NORMAL, k.italic);
    Canvas measure(4, 4);
    SelectObject(measure.dc(), f);
    int widths[256];
    ASSERT_TRUE(GetCharWidth32A(measure.dc(), 0, 255, widths));  // every character measured, none drawn
    for (char ch : std::string("Wgjf.|AQ")) {
      Canvas c(80, 50);
      SelectObject(c.dc(), f);
      SetBkMode(c.dc(), TRANSPARENT);
      ABC abc{};
      ASSERT_TRUE(GetCharABCWidthsA(c.dc(), static_cast<unsigned char>(ch), static_cast<unsigned char>(ch), &abc));
      const int pen = 30;
      ASSERT_TRUE(TextOutA(c.dc(), pen, 5, &ch, 1));
      const RECT ink = inkBox(c, 80, 50);
      ASSERT_LT(ink.left, ink.right) << k.face << " " << ch;
      EXPECT_GE(ink.left, pen + abc.abcA) << k.face << " " << ch;
      EXPECT_LE(ink.left, pen + abc.abcA + 1) << k.face << " " << ch;
      EXPECT_LE(ink.right, pen + abc.abcA + static_cast<int>(abc.abcB)) << k.face << " " << ch;
      EXPECT_GE(ink.right, pen + abc.abcA + static_cast<int>(abc.abcB) - 1) << k.face << " " << ch;
      EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, widths[static_cast<unsigned char>(ch)]);
      SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    }
    SelectObject(measure.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

// Controls have no glyph: DEL and the C1 controls (code page 1252's
// undefined bytes map there) show the face's missing-glyph box, as the C0
// controls do.
TEST(Text, ControlBytesShowTheMissingGlyphBox) {
  HFONT f = font("Arial", -16);
  auto drawn = [f](char byte) {
    Canvas c(30, 30);
    SelectObject(c.dc(), f);
    TextOutA(c.dc(), 5, 5, &byte, 1);
    std::string rows;
    for (int y = 0; y < 30; ++y) rows += c.row(y, 0, 30) + "\n";
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    return rows;
  };
  Canvas c(4, 4);
  SelectObject(c.dc(), f);
  const std::string box = drawn('\x01');
  EXPECT_NE(box, drawn(' '));
  int boxWidth = 0;
  ASSERT_TRUE(GetCharWidth32A(c.dc(), 1, 1, &boxWidth));
  for (unsigned char byte : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(drawn(static_cast<char>(byte)), box) << int(byte);
    int width = 0;
    ASSERT_TRUE(GetCharWidth32A(c.dc(), byte, byte, &width));
    EXPECT_EQ(width, boxWidth) << int(byte);
  }
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
