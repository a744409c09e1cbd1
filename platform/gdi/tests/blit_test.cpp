/*
 * Checks what the blit and fill calls leave in the pixels. Each test draws on small Canvas objects
 * through their dc() and reads the result back with at() or count(). Several expectations rely on
 * a fresh Canvas reading as white wherever nothing was drawn. The three-argument Canvas form is
 * used for the canvases the tests treat as monochrome. A test that selects its own brush puts a
 * stock brush back before DeleteObject, so the brush is no longer selected when it is deleted.
 */
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

// Every named ROP3 on one pixel: P = brush, S = source, D = destination.
TEST(Blit, Rop3TruthTable) {
  // In the red channel P, S and D are 0xF0, 0xCC and 0xAA, so its eight bits cover every
  // combination of p, s and d, and the red byte of the result equals the rop's index byte. For
  // example, SRCCOPY (0x00CC0020) gives 0xCC, and PSDPxax gives (0xF0 & ~0xCC) | (0xAA & 0xCC) =
  // 0x30 | 0x88 = 0xB8. Green and blue repeat the check with other bits.
  const COLORREF P = RGB(0xF0, 0xF0, 0x0F), S = RGB(0xCC, 0x33, 0x0F), D = RGB(0xAA, 0x55, 0xFF);
  struct Case {
    DWORD rop;
    // Reference function on whole COLORREF values; the comparison strips the high byte it
    // produces.
    unsigned (*f)(unsigned p, unsigned s, unsigned d);
  } cases[] = {
      {SRCCOPY, [](unsigned, unsigned s, unsigned) { return s; }},
      {SRCPAINT, [](unsigned, unsigned s, unsigned d) { return s | d; }},
      {SRCAND, [](unsigned, unsigned s, unsigned d) { return s & d; }},
      {SRCINVERT, [](unsigned, unsigned s, unsigned d) { return s ^ d; }},
      {SRCERASE, [](unsigned, unsigned s, unsigned d) { return s & ~d; }},
      {NOTSRCCOPY, [](unsigned, unsigned s, unsigned) { return ~s; }},
      {NOTSRCERASE, [](unsigned, unsigned s, unsigned d) { return ~(s | d); }},
      {MERGECOPY, [](unsigned p, unsigned s, unsigned) { return p & s; }},
      {MERGEPAINT, [](unsigned, unsigned s, unsigned d) { return ~s | d; }},
      {PATCOPY, [](unsigned p, unsigned, unsigned) { return p; }},
      {PATPAINT, [](unsigned p, unsigned s, unsigned d) { return p | ~s | d; }},
      {PATINVERT, [](unsigned p, unsigned, unsigned d) { return p ^ d; }},
      {DSTINVERT, [](unsigned, unsigned, unsigned d) { return ~d; }},
      {BLACKNESS, [](unsigned, unsigned, unsigned) { return 0u; }},
      {WHITENESS, [](unsigned, unsigned, unsigned) { return ~0u; }},
      {0x00B8074A, [](unsigned p, unsigned s, unsigned d) { return (p & ~s) | (d & s); }},  // PSDPxax
      {0x00E20746, [](unsigned p, unsigned s, unsigned d) { return (s & p) | (d & ~s); }},  // DSPDxax
  };
  // The source pixel is set once, but the destination is reset to D before every case because each
  // blit overwrites it.
  Canvas src(1, 1), dst(1, 1);
  SetPixel(src.dc(), 0, 0, S);
  HBRUSH brush = CreateSolidBrush(P);
  SelectObject(dst.dc(), brush);
  for (const auto& c : cases) {
    SetPixel(dst.dc(), 0, 0, D);
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop));
    // The mask drops the top byte that ~ sets: NOTSRCCOPY gives ~0x000F33CC = 0xFFF0CC33, which is
    // compared as 0xF0CC33.
    EXPECT_EQ(dst.at(0, 0), c.f(P, S, D) & 0xFFFFFF) << std::hex << c.rop;
  }
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(Blit, MonochromeToColourUsesTextAndBackgroundColours) {
  Canvas mono(2, 1, 1), colour(2, 1);
  SetPixel(mono.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(mono.dc(), 1, 0, RGB(255, 255, 255));
  SetTextColor(colour.dc(), RGB(255, 0, 0));
  SetBkColor(colour.dc(), RGB(0, 0, 255));
  // Black source pixels (0 bits) take the destination's text colour, and white ones (1 bits) take
  // its background colour.
  BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(colour.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(colour.at(1, 0), RGB(0, 0, 255));
}

TEST(Blit, ColourToMonochromeMatchesTheBackgroundColour) {
  Canvas colour(3, 1), mono(3, 1, 1);
  SetPixel(colour.dc(), 0, 0, RGB(10, 20, 30));
  SetPixel(colour.dc(), 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc(), 2, 0, RGB(0, 0, 0));
  // The background colour is set on the source DC, not the destination, because it decides which
  // source pixels become 1 bits.
  SetBkColor(colour.dc(), RGB(10, 20, 30));
  BitBlt(mono.dc(), 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));  // the background colour -> 1
  EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0));        // white is not the background here
  EXPECT_EQ(mono.at(2, 0), RGB(0, 0, 0));
}

TEST(Blit, TransparentDrawingThroughAMask) {
  // The classic sequence: mask from the key colour, then AND / OR blits.
  const COLORREF key = RGB(255, 0, 255);
  Canvas image(2, 1), mask(2, 1, 1), screen(2, 1);
  SetPixel(image.dc(), 0, 0, key);
  SetPixel(image.dc(), 1, 0, RGB(0, 128, 0));
  SetPixel(screen.dc(), 0, 0, RGB(1, 2, 3));
  SetPixel(screen.dc(), 1, 0, RGB(1, 2, 3));
  SetBkColor(image.dc(), key);
  BitBlt(mask.dc(), 0, 0, 2, 1, image.dc(), 0, 0, SRCCOPY);  // key -> 1
  // For this AND, mask 1 bits (the key) become white and 0 bits black, so (1, 2, 3) stays under
  // the key pixel and the opaque pixel turns black.
  SetBkColor(screen.dc(), RGB(255, 255, 255));
  SetTextColor(screen.dc(), RGB(0, 0, 0));
  BitBlt(screen.dc(), 0, 0, 2, 1, mask.dc(), 0, 0, SRCAND);  // hole where the image is opaque
  // Now mask 1 bits become black and 0 bits white, so the key pixel ANDs to 0 while the green
  // pixel survives.
  SetBkColor(image.dc(), RGB(0, 0, 0));
  SetTextColor(image.dc(), RGB(255, 255, 255));
  BitBlt(image.dc(), 0, 0, 2, 1, mask.dc(), 0, 0, SRCAND);  // black out the key pixels
  // ORing the two gives (1, 2, 3) | 0 at the key pixel and 0 | (0, 128, 0) at the other.
  BitBlt(screen.dc(), 0, 0, 2, 1, image.dc(), 0, 0, SRCPAINT);
  EXPECT_EQ(screen.at(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(screen.at(1, 0), RGB(0, 128, 0));
}

TEST(Blit, MaskBltChoosesRopPerMaskBit) {
  Canvas src(2, 1), dst(2, 1);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(255, 0, 0));
  // A single 1-bit row is padded to 16 bits, hence two bytes; the most significant bit is the
  // leftmost pixel.
  BYTE bits[2] = {0x80, 0};  // first pixel 1, second 0
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, bits);
  // MAKEROP4 makes SRCCOPY the rop for 1 bits and the second rop the one for 0 bits; the second
  // pixel is expected to keep the canvas's white.
  EXPECT_TRUE(MaskBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 0), RGB(255, 255, 255));
  HBITMAP colourMask = CreateBitmap(2, 1, 1, 32, nullptr);
  // A mask that is not one bit deep is refused.
  EXPECT_FALSE(MaskBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, colourMask, 0, 0, SRCCOPY));
  DeleteObject(mask);
  DeleteObject(colourMask);
}

TEST(Blit, PatternBrushesRepeatFromTheBrushOrigin) {
  // 8x8 monochrome checker: 0 bits take the text colour, 1 bits the background.
  BYTE rows[16] = {};  // rows of 8 pixels padded to 16 bits
  // Only the first byte of each two-byte row holds pixels: even rows get 0xAA (1 at x = 0) and odd
  // rows 0x55, which makes a checker.
  for (int i = 0; i < 8; ++i) rows[2 * i] = (i % 2) ? 0x55 : 0xAA;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  Canvas c(16, 16);
  SetTextColor(c.dc(), RGB(255, 0, 0));
  SetBkColor(c.dc(), RGB(0, 0, 255));
  SelectObject(c.dc(), brush);
  PatBlt(c.dc(), 0, 0, 16, 16, PATCOPY);
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 255));  // bit 1
  EXPECT_EQ(c.at(1, 0), RGB(255, 0, 0));  // bit 0
  // x = 8 repeats x = 0 because the pattern is 8 pixels wide.
  EXPECT_EQ(c.at(8, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.at(0, 1), RGB(255, 0, 0));
  // With the brush origin at x = 1, pixel x takes pattern column (x - 1) mod 8. So x = 0 reads
  // column 7 of 0xAA, a 0 bit, and gets the text colour.
  SetBrushOrgEx(c.dc(), 1, 0, nullptr);
  PatBlt(c.dc(), 0, 0, 16, 16, PATCOPY);
  EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0));
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(Blit, HatchBrushHonoursBackgroundMode) {
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  Canvas c(8, 8);
  SelectObject(c.dc(), hatch);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SetBkColor(c.dc(), RGB(255, 0, 0));
  SetBkMode(c.dc(), TRANSPARENT);
  // Right and bottom of 9 make the fill cover the whole 8x8 canvas, as the counts show: 8 hatch
  // pixels plus 56 background pixels make 64.
  Rectangle(c.dc(), 0, 0, 9, 9);
  // HS_HORIZONTAL puts one black row of 8 pixels in the 8x8 canvas, and transparent mode leaves
  // the gaps white.
  EXPECT_EQ(c.count(RGB(0, 0, 0)), 8);
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 0);
  SetBkMode(c.dc(), OPAQUE);
  Rectangle(c.dc(), 0, 0, 9, 9);
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 56);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

TEST(Blit, StretchAndMirror) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  // Doubling both ways turns each source pixel into a 2x2 block, so (1, 1) is still red and (2, 0)
  // is blue.
  EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(2, 0), RGB(0, 0, 255));
  // A negative width spans [x + width, x): mirrored, the source's right pixel lands left.
  EXPECT_TRUE(StretchBlt(dst.dc(), 4, 0, -4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(3, 0), RGB(255, 0, 0));
}

// Shrinking folds source pixels as the destination DC's stretch mode says;
// enlarging repeats them in every mode.
TEST(Blit, StretchModesFoldShrunkPixels) {
  // Expected folds of two dark and two light pixels. AND gives RGB(0x10, 0x20, 0x10) and OR gives
  // RGB(0xF0, 0xE0, 0xF2). HALFTONE gives the mean, e.g. blue (0x30 + 0xD2) / 2 = 0x81.
  const COLORREF dark = RGB(0x10, 0x20, 0x30), light = RGB(0xF0, 0xE0, 0xD2);
  struct Case {
    int mode;
    COLORREF shrunk;  // a 2x2 source of dark, light / light, dark to 1x1
  } cases[] = {
      {BLACKONWHITE, dark & light},
      {WHITEONBLACK, dark | light},
      {HALFTONE, RGB(0x80, 0x80, 0x81)},
  };
  Canvas src(2, 2), dst(2, 2);
  SetPixel(src.dc(), 0, 0, dark);
  SetPixel(src.dc(), 1, 0, light);
  SetPixel(src.dc(), 0, 1, light);
  SetPixel(src.dc(), 1, 1, dark);
  EXPECT_EQ(GetStretchBltMode(dst.dc()), BLACKONWHITE);  // the default
  for (const Case& c : cases) {
    // SetStretchBltMode answers the previous mode, which is nonzero for every accepted call here.
    EXPECT_NE(SetStretchBltMode(dst.dc(), c.mode), 0);
    EXPECT_EQ(GetStretchBltMode(dst.dc()), c.mode);
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), c.shrunk) << c.mode;
    // Mirrored, the same pixels fold the same way.
    EXPECT_TRUE(StretchBlt(dst.dc(), 1, 0, -1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), c.shrunk) << c.mode;
    // Enlarging a pixel repeats it.
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 1, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(dst.count(light), 4) << c.mode;
  }
  // COLORONCOLOR keeps one of the pixels it drops between.
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY));
  // The test does not fix which of the two pixels is kept.
  EXPECT_TRUE(dst.at(0, 0) == dark || dst.at(0, 0) == light);
  // A mode Windows does not know is refused and the old one kept.
  EXPECT_EQ(SetStretchBltMode(dst.dc(), 0), 0);
  EXPECT_EQ(SetStretchBltMode(dst.dc(), 5), 0);
  EXPECT_EQ(GetStretchBltMode(dst.dc()), COLORONCOLOR);
}

// A two-colour drawing shrunk keeps its black lines under BLACKONWHITE and
// its white ones under WHITEONBLACK, where COLORONCOLOR drops them.
TEST(Blit, ShrinkingKeepsThinLinesOfItsMode) {
  Canvas src(8, 8), dst(2, 2);
  PatBlt(src.dc(), 0, 0, 8, 8, WHITENESS);
  PatBlt(src.dc(), 3, 0, 1, 8, BLACKNESS);  // one black column inside the first half
  struct Case {
    int mode;
    COLORREF left, right;
  } cases[] = {
      {BLACKONWHITE, RGB(0, 0, 0), RGB(255, 255, 255)},
      {WHITEONBLACK, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SetStretchBltMode(dst.dc(), c.mode);
    // Each destination pixel folds a 4x4 block. Column 3 falls in the left block, so
    // BLACKONWHITE's AND keeps it black while WHITEONBLACK's OR lets white win. The right blocks
    // are white in both modes.
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 8, 8, SRCCOPY));
    EXPECT_EQ(dst.at(0, 1), c.left) << c.mode;
    EXPECT_EQ(dst.at(1, 1), c.right) << c.mode;
  }
}

TEST(Blit, OverlappingCopyWithinOneBitmap) {
  Canvas c(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(c.dc(), x, 0, RGB(x * 40, 0, 0));
  // Source and destination overlap. The expectations hold only if each pixel is read before it is
  // overwritten; a plain left-to-right copy would spread pixel 0 across the row.
  BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY);  // scroll right by one
  for (int x = 1; x < 6; ++x) EXPECT_EQ(c.at(x, 0), RGB((x - 1) * 40, 0, 0));
}

TEST(Blit, TransparentBltSkipsTheKeyColour) {
  Canvas src(2, 1), dst(2, 1);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(0, 255, 0));
  // The key-coloured pixel is skipped, so it keeps the canvas's white.
  EXPECT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dst.at(1, 0), RGB(0, 255, 0));
}

TEST(Blit, PixelsOutsideAndErrors) {
  Canvas c(2, 2);
  EXPECT_EQ(GetPixel(c.dc(), 5, 5), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc(), -1, 0, 0), CLR_INVALID);
  // The high byte PALETTERGB adds is not kept in the answer, which is plain RGB(1, 2, 3).
  EXPECT_EQ(SetPixel(c.dc(), 1, 1, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  // SRCCOPY reads a source, so a null source DC fails, while BLACKNESS reads none and succeeds.
  // PatBlt refuses a rop that reads a source.
  EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(c.dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));
}

TEST(Blit, FloodFill) {
  Canvas c(10, 10);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  // With NULL_BRUSH only the outline from (2, 2) to (7, 7) is drawn, leaving a 4x4 interior of 16
  // pixels for the border fill.
  Rectangle(c.dc(), 2, 2, 8, 8);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc(), red);
  EXPECT_TRUE(ExtFloodFill(c.dc(), 4, 4, RGB(0, 0, 0), FLOODFILLBORDER));
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 16);
  // FLOODFILLSURFACE recolours the white region around the rectangle starting from (0, 0); the
  // interior is already red, so no white pixel remains.
  EXPECT_TRUE(ExtFloodFill(c.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(c.count(RGB(255, 255, 255)), 0);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

}  // namespace
