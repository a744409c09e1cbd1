/*
 * Tests the image list's core calls: creating lists, adding images from bitmap strips with or
 * without masks, drawing them in each style and blend, changing size and count, and copying images
 * within one list. Most tests add a strip of two 2 x 1 images whose magenta pixels AddMasked makes
 * transparent. They draw onto a small 32-bit Surface filled with blue and compare row 0 as a
 * string of colour letters, so a transparent pixel reads 'b'. Single-pixel tests use onePixel and
 * drawn instead, and compare colours as numbers.
 */
#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// A memory DC over a 32-bit bitmap of `width` x `height`.
class Surface {
 public:
  // The width is kept for row(). Every pixel is set to the fill colour first, so whatever a draw
  // leaves alone keeps that colour.
  Surface(int width, int height, COLORREF fill) : width_(width) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(dc_, x, y, fill);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Row 0 as letters: r red, g green, b blue, m magenta, k black, w white, ? other.
  std::string row() const {
    std::string s;
    for (int x = 0; x < width_; ++x) {
      // GetPixel gives an exact COLORREF, so a pixel that is off by even one channel value falls
      // to '?', as a blended colour does.
      switch (GetPixel(dc_, x, 0)) {
        case RGB(255, 0, 0): s += 'r'; break;
        case RGB(0, 255, 0): s += 'g'; break;
        case RGB(0, 0, 255): s += 'b'; break;
        case RGB(255, 0, 255): s += 'm'; break;
        case RGB(0, 0, 0): s += 'k'; break;
        case RGB(255, 255, 255): s += 'w'; break;
        default: s += '?';
      }
    }
    return s;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  int width_;
};

// A strip of two 2x1 images: [red magenta] [magenta green].
HBITMAP twoImageStrip() {
  HBITMAP strip = CreateBitmap(4, 1, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  // Image 0 is [red, magenta] and image 1 is [magenta, green]. With magenta masked, image 0 draws
  // over blue as 'rb' and image 1 as 'bg'.
  const COLORREF pixels[4] = {RGB(255, 0, 0), RGB(255, 0, 255), RGB(255, 0, 255), RGB(0, 255, 0)};
  for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, pixels[x]);
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}

TEST(ImageList, CreateAddCountAndDestroy) {
  const struct {
    int cx, cy;
    UINT flags;
    bool made;
  } creates[] = {{2, 1, ILC_COLOR32 | ILC_MASK, true}, {16, 16, ILC_COLOR, true}, {0, 16, ILC_COLOR, false},
                 {16, -1, ILC_MASK, false}};
  // A zero width or a negative height gives no list; each list that is made is destroyed at once.
  for (const auto& c : creates) {
    HIMAGELIST list = ImageList_Create(c.cx, c.cy, c.flags, 4, 4);
    EXPECT_EQ(list != nullptr, c.made) << c.cx << "x" << c.cy;
    if (list) EXPECT_TRUE(ImageList_Destroy(list));
  }
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP strip = twoImageStrip();
  // Each call answers the index of its first image; a strip holds width / cx images.
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
  // The 4-pixel strip holds two images of width 2. The first Add fills indexes 0 and 1, so
  // AddMasked answers 2, leaving four images.
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  HBITMAP narrow = CreateBitmap(1, 1, 1, 32, nullptr);
  // A bitmap narrower than one image holds no image, so it is refused and the count stays at four.
  EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  Surface s(2, 1, RGB(0, 0, 255));
  // Indexes 4 and -1 lie outside 0..3, so nothing is drawn and the surface stays all blue.
  EXPECT_FALSE(ImageList_Draw(list, 4, s.dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list, -1, s.dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(s.row(), "bb");
  EXPECT_TRUE(ImageList_Destroy(list));
  // A destroyed or null list is refused everywhere.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(nullptr));
  EXPECT_EQ(ImageList_GetImageCount(nullptr), 0);
  EXPECT_EQ(ImageList_Add(nullptr, strip, nullptr), -1);
  EXPECT_FALSE(ImageList_Draw(nullptr, 0, s.dc(), 0, 0, ILD_NORMAL));
  DeleteObject(narrow);
  DeleteObject(strip);
}

TEST(ImageList, DrawStylesOverBlue) {
  const struct {
    const char* name;
    UINT flags;       // of the list
    bool masked;      // added with AddMasked (magenta), else Add without a mask
    COLORREF background;
    UINT style;
    const char* first;   // image 0 drawn over blue
    const char* second;  // image 1
  } cases[] = {
      {"transparent", ILC_MASK, true, CLR_NONE, ILD_TRANSPARENT, "rb", "bg"},
      {"normal without background", ILC_MASK, true, CLR_NONE, ILD_NORMAL, "rb", "bg"},
      {"normal over its background", ILC_MASK, true, RGB(0, 255, 0), ILD_NORMAL, "rg", "gg"},
      {"transparent ignores background", ILC_MASK, true, RGB(0, 255, 0), ILD_TRANSPARENT, "rb", "bg"},
      {"mask", ILC_MASK, true, CLR_NONE, ILD_MASK, "kw", "wk"},
      {"image: masked pixels are black", ILC_MASK, true, CLR_NONE, ILD_IMAGE, "rk", "kg"},
      {"Add without a mask is opaque", ILC_MASK, false, CLR_NONE, ILD_TRANSPARENT, "rm", "mg"},
      {"no masks in the list", ILC_COLOR32, true, CLR_NONE, ILD_TRANSPARENT, "rm", "mg"},
  };
  // Each case builds a fresh list and strip, so one case's background or images cannot reach the
  // next.
  for (const auto& c : cases) {
    HIMAGELIST list = ImageList_Create(2, 1, c.flags, 2, 2);
    HBITMAP strip = twoImageStrip();
    ASSERT_EQ(c.masked ? ImageList_AddMasked(list, strip, RGB(255, 0, 255)) : ImageList_Add(list, strip, nullptr), 0);
    // SetBkColor answers the previous background, which for a new list is CLR_NONE.
    EXPECT_EQ(ImageList_SetBkColor(list, c.background), CLR_NONE);
    EXPECT_EQ(ImageList_GetBkColor(list), c.background);
    const char* expected[2] = {c.first, c.second};
    // Take the case with a green background and ILD_NORMAL: image 0's masked magenta pixel takes
    // the green, giving 'rg'. With ILD_MASK, opaque pixels draw black and transparent ones white,
    // so image 0 gives 'kw'.
    for (int i = 0; i < 2; ++i) {
      Surface s(2, 1, RGB(0, 0, 255));
      EXPECT_TRUE(ImageList_Draw(list, i, s.dc(), 0, 0, c.style)) << c.name;
      EXPECT_EQ(s.row(), expected[i]) << c.name << " image " << i;
    }
    // The caller's bitmap keeps its colours.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    // Pixel 1 is image 0's magenta. The list may treat it as transparent, but in the strip it must
    // still read as magenta.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 255)) << c.name;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
    ImageList_Destroy(list);
  }
}

TEST(ImageList, AddTakesTheGivenMaskAndDrawsAtAnOffset) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP strip = twoImageStrip();
  // Mask bits 1 (transparent) for the first pixel of each image.
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  // The mask starts all black (opaque), then turns white at x = 0 and x = 2, the first pixel of
  // each 2-pixel image.
  PatBlt(dc, 0, 0, 4, 1, BLACKNESS);
  PatBlt(dc, 0, 0, 1, 1, WHITENESS);
  PatBlt(dc, 2, 0, 1, 1, WHITENESS);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_EQ(ImageList_Add(list, strip, mask), 0);
  Surface s(5, 1, RGB(0, 0, 255));
  // Image 0 drawn at x = 1 leaves x = 1 blue and puts its magenta, opaque under this mask, at x =
  // 2. Image 1 drawn at x = 3 leaves x = 3 blue and puts green at x = 4, giving 'bbmbg'.
  EXPECT_TRUE(ImageList_Draw(list, 0, s.dc(), 1, 0, ILD_TRANSPARENT));
  EXPECT_TRUE(ImageList_Draw(list, 1, s.dc(), 3, 0, ILD_TRANSPARENT));
  EXPECT_EQ(s.row(), "bbmbg");
  DeleteObject(mask);
  DeleteObject(strip);
  ImageList_Destroy(list);
}

}  // namespace

namespace {

// A 1x1 bitmap of one colour.
HBITMAP onePixel(COLORREF colour) {
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetPixel(dc, 0, 0, colour);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The colour image 0 of `list` leaves on a 1x1 surface.
COLORREF drawn(HIMAGELIST list, UINT style) {
  // Image 0 is drawn at the origin over blue, so a fully transparent pixel reads back as RGB(0, 0,
  // 255).
  Surface s(1, 1, RGB(0, 0, 255));
  EXPECT_TRUE(ImageList_Draw(list, 0, s.dc(), 0, 0, style));
  return GetPixel(s.dc(), 0, 0);
}

// Answers the largest of the three per-channel differences; for example, RGB(200, 100, 50) against
// RGB(192, 96, 48) gives 8.
int channelDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

}  // namespace

TEST(ImageList, ImagesKeepTheDepthAskedFor) {
  const COLORREF colour = RGB(200, 100, 50);
  const struct {
    UINT flags;
    int bits;
    int tolerance;  // per channel, from the depth's colours
  } cases[] = {{ILC_COLOR32, 32, 0}, {ILC_COLORDDB, 32, 0}, {ILC_COLOR24, 24, 0}, {ILC_COLOR16, 16, 7},
               {ILC_COLOR8, 8, 25},  {ILC_COLOR4, 4, 128},  {ILC_COLOR | ILC_MASK, 4, 128}};
  // At four bits per pixel, the drawn colour must be one of these sixteen, as well as within 128
  // of the source on each channel.
  const COLORREF standard[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                 RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                 RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                 RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  HBITMAP source = onePixel(colour);
  // Each depth flag must yield an image bitmap of the expected bit count: ILC_COLORDDB is expected
  // to give 32 and plain ILC_COLOR 4. The tolerance grows as the depth shrinks, since fewer
  // colours can be stored.
  for (const auto& c : cases) {
    HIMAGELIST list = ImageList_Create(1, 1, c.flags, 1, 1);
    ASSERT_EQ(ImageList_Add(list, source, nullptr), 0);
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 0, &info));
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(info.hbmImage, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, c.bits) << c.flags;
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 1);
    // A mask bitmap exists only when ILC_MASK was asked for.
    EXPECT_EQ(info.hbmMask != nullptr, (c.flags & ILC_MASK) != 0);
    const COLORREF shown = drawn(list, ILD_NORMAL);
    EXPECT_LE(channelDistance(shown, colour), c.tolerance) << c.flags;
    if (c.bits == 4) EXPECT_NE(std::find(std::begin(standard), std::end(standard), shown), std::end(standard));
    IMAGEINFO none{};
    // The list holds one image, so index 1 is refused.
    EXPECT_FALSE(ImageList_GetImageInfo(list, 1, &none));
    ImageList_Destroy(list);
  }
  DeleteObject(source);
}

TEST(ImageList, BlendDrawsTowardsTheHighlightColour) {
  const COLORREF colour = RGB(240, 16, 80), highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto towards = [&](int percent) {
    // Each channel moves percent/100 of the way to the highlight, and adding 50 rounds to the
    // nearest value. For a highlight channel of 0, red 240 at 25% gives (240 * 75 + 50) / 100 =
    // 180.
    auto mix = [percent](int from, int to) { return (from * (100 - percent) + to * percent + 50) / 100; };
    return RGB(mix(GetRValue(colour), GetRValue(highlight)), mix(GetGValue(colour), GetGValue(highlight)),
               mix(GetBValue(colour), GetBValue(highlight)));
  };
  // ILD_FOCUS and ILD_SELECTED are the header's names for ILD_BLEND25 and ILD_BLEND50. The last
  // case therefore sets both blend bits and expects the 50% result.
  const struct {
    UINT style;
    COLORREF expected;
  } cases[] = {{ILD_NORMAL, colour},
               {ILD_BLEND25, towards(25)},
               {ILD_FOCUS | ILD_TRANSPARENT, towards(25)},
               {ILD_BLEND50, towards(50)},
               {ILD_SELECTED | ILD_BLEND25, towards(50)}};
  HIMAGELIST list = ImageList_Create(1, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP source = onePixel(colour);
  ASSERT_EQ(ImageList_AddMasked(list, source, RGB(255, 0, 255)), 0);
  // The expected values depend on the system's highlight colour, read at run time, so they are
  // computed rather than written out.
  for (const auto& c : cases) EXPECT_EQ(drawn(list, c.style), c.expected) << c.style;
  // Transparent pixels stay transparent when blended.
  HBITMAP hole = onePixel(RGB(255, 0, 255));
  // A pixel equal to the mask colour becomes fully transparent, and ILD_BLEND50 must not make it
  // visible.
  ASSERT_EQ(ImageList_AddMasked(list, hole, RGB(255, 0, 255)), 1);
  Surface s(1, 1, RGB(0, 0, 255));
  EXPECT_TRUE(ImageList_Draw(list, 1, s.dc(), 0, 0, ILD_BLEND50 | ILD_TRANSPARENT));
  EXPECT_EQ(s.row(), "b");
  DeleteObject(hole);
  DeleteObject(source);
  ImageList_Destroy(list);
}

TEST(ImageList, BlendingNeedsAMaskAndWithoutAColourShowsWhatIsUnder) {
  const COLORREF colour = RGB(240, 16, 80), under = RGB(0, 0, 255);
  // A list without masks draws the image as it is, whatever blend is asked.
  HIMAGELIST plain = ImageList_Create(1, 1, ILC_COLOR32, 1, 1);
  HBITMAP source = onePixel(colour);
  ASSERT_EQ(ImageList_Add(plain, source, nullptr), 0);
  // The list has no mask, so no blend or selected style may change the pixel: it must read back as
  // RGB(240, 16, 80).
  for (const UINT style : {UINT(ILD_BLEND25), UINT(ILD_BLEND50), UINT(ILD_SELECTED | ILD_TRANSPARENT)}) {
    Surface s(1, 1, under);
    EXPECT_TRUE(ImageList_DrawEx(plain, 0, s.dc(), 0, 0, 0, 0, CLR_NONE, RGB(255, 255, 255), style));
    EXPECT_EQ(GetPixel(s.dc(), 0, 0), colour) << style;
  }
  // CLR_NONE as the blend colour: the pixels under the image show through.
  HIMAGELIST masked = ImageList_Create(1, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_EQ(ImageList_AddMasked(masked, source, RGB(255, 0, 255)), 0);
  const struct {
    UINT style;
    int percent;
  } cases[] = {{ILD_BLEND25 | ILD_TRANSPARENT, 25}, {ILD_BLEND50 | ILD_TRANSPARENT, 50}};
  for (const auto& c : cases) {
    Surface s(1, 1, under);
    // With CLR_NONE as the blend colour, the mix is with the blue underneath: (180, 12, 124) at
    // 25% and (120, 8, 168) at 50%.
    EXPECT_TRUE(ImageList_DrawEx(masked, 0, s.dc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, c.style));
    auto mix = [&](int from, int to) { return (from * (100 - c.percent) + to * c.percent + 50) / 100; };
    EXPECT_EQ(GetPixel(s.dc(), 0, 0), RGB(mix(GetRValue(colour), GetRValue(under)), mix(GetGValue(colour), GetGValue(under)),
                                          mix(GetBValue(colour), GetBValue(under))))
        << c.percent;
  }
  DeleteObject(source);
  ImageList_Destroy(plain);
  ImageList_Destroy(masked);
}

TEST(ImageList, DrawExAndDrawIndirectTakeBackgroundPartAndBlendColour) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP strip = twoImageStrip();
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  // The green list background fills masked pixels whenever a draw passes CLR_DEFAULT as the
  // background.
  ImageList_SetBkColor(list, RGB(0, 255, 0));
  const struct {
    const char* name;
    int image, dx, dy, xBitmap;
    COLORREF background, foreground;
    UINT style;
    const char* row;  // over blue, four pixels wide
  } cases[] = {
      {"the list's background", 0, 0, 0, 0, CLR_DEFAULT, CLR_DEFAULT, ILD_NORMAL, "rgbb"},
      {"no background", 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_NORMAL, "rbbb"},
      {"a background of its own", 1, 0, 0, 0, RGB(255, 255, 255), CLR_DEFAULT, ILD_NORMAL, "wgbb"},
      {"the first pixel only", 0, 1, 1, 0, CLR_NONE, CLR_DEFAULT, ILD_NORMAL, "rbbb"},
      {"from the second pixel", 1, 0, 0, 1, CLR_NONE, CLR_DEFAULT, ILD_NORMAL, "gbbb"},
      {"blended half to white", 1, 0, 0, 0, CLR_NONE, RGB(255, 255, 255), ILD_BLEND50 | ILD_TRANSPARENT, "b?bb"},
  };
  // Each case is drawn once by DrawEx and once by DrawIndirect with the same values, and the row
  // must match either way.
  for (const auto& c : cases) {
    for (bool indirect : {false, true}) {
      Surface s(4, 1, RGB(0, 0, 255));
      if (indirect) {
        IMAGELISTDRAWPARAMS p{};
        p.cbSize = IMAGELISTDRAWPARAMS_V3_SIZE;
        p.himl = list;
        p.i = c.image;
        p.hdcDst = s.dc();
        // A cx and cy of 0 draw the whole image, as the 'rgbb' case shows; 1 x 1 draws only its
        // first pixel.
        p.cx = c.dx;
        p.cy = c.dy;
        p.xBitmap = c.xBitmap;
        p.rgbBk = c.background;
        p.rgbFg = c.foreground;
        p.fStyle = c.style;
        EXPECT_TRUE(ImageList_DrawIndirect(&p)) << c.name;
      } else {
        if (c.xBitmap) continue;  // DrawEx always starts at the image's left
        EXPECT_TRUE(ImageList_DrawEx(list, c.image, s.dc(), 0, 0, c.dx, c.dy, c.background, c.foreground, c.style))
            << c.name;
      }
      EXPECT_EQ(s.row(), c.row) << c.name << (indirect ? " (indirect)" : "");
      // Green half way to white: red (0 * 50 + 255 * 50 + 50) / 100 = 128, green stays 255 and
      // blue becomes 128, which row() shows as '?'.
      if (std::string(c.name).find("blended") != std::string::npos) {
        EXPECT_EQ(GetPixel(s.dc(), 1, 0), RGB(128, 255, 128)) << c.name;  // green half way to white
      }
    }
  }
  IMAGELISTDRAWPARAMS bad{};
  // A structure size of 8 is refused, as is a null pointer.
  bad.cbSize = 8;
  bad.himl = list;
  EXPECT_FALSE(ImageList_DrawIndirect(&bad));
  EXPECT_FALSE(ImageList_DrawIndirect(nullptr));
  DeleteObject(strip);
  ImageList_Destroy(list);
}

TEST(ImageList, SizeCountRemoveAndReplace) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP strip = twoImageStrip();
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 1);
  // A null output pointer or a null list makes GetIconSize fail.
  EXPECT_FALSE(ImageList_GetIconSize(list, nullptr, &cy));
  EXPECT_FALSE(ImageList_GetIconSize(nullptr, &cx, &cy));

  // Growing adds black opaque images; shrinking drops the last ones.
  EXPECT_TRUE(ImageList_SetImageCount(list, 3));
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  Surface grown(2, 1, RGB(0, 0, 255));
  EXPECT_TRUE(ImageList_Draw(list, 2, grown.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(grown.row(), "kk");

  // Replace: image 2 becomes the strip's first image, with the given mask.
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    // Mask pixel 0, black, keeps the red opaque; pixel 1, white, makes the strip's magenta
    // transparent, hence 'rb'.
    SetPixel(dc, 0, 0, RGB(0, 0, 0));
    SetPixel(dc, 1, 0, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  EXPECT_TRUE(ImageList_Replace(list, 2, strip, mask));
  Surface replaced(2, 1, RGB(0, 0, 255));
  EXPECT_TRUE(ImageList_Draw(list, 2, replaced.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(replaced.row(), "rb");
  // Only indexes 0..2 exist, and a null bitmap is refused.
  EXPECT_FALSE(ImageList_Replace(list, 3, strip, mask));
  EXPECT_FALSE(ImageList_Replace(list, 0, nullptr, nullptr));

  EXPECT_TRUE(ImageList_Remove(list, 0));  // the others move down
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  Surface first(2, 1, RGB(0, 0, 255));
  EXPECT_TRUE(ImageList_Draw(list, 0, first.dc(), 0, 0, ILD_TRANSPARENT));
  // The old image 1 ('bg') is now image 0, and index 2 no longer exists.
  EXPECT_EQ(first.row(), "bg");
  EXPECT_FALSE(ImageList_Remove(list, 2));
  EXPECT_TRUE(ImageList_SetImageCount(list, 1));
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  EXPECT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);

  // A new size drops the images.
  ImageList_AddMasked(list, strip, RGB(255, 0, 255));
  // Changing the width to 4 empties the list. A zero width is refused and leaves the size at 4, so
  // the 4-pixel strip then adds as a single image.
  EXPECT_TRUE(ImageList_SetIconSize(list, 4, 1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_FALSE(ImageList_SetIconSize(list, 0, 1));
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  DeleteObject(mask);
  DeleteObject(strip);
  ImageList_Destroy(list);
}

TEST(ImageList, CopyMovesACopyOrSwapsWithinTheList) {
  // Images (drawn over blue, magenta masked): 0 "rb", 1 "bg", then 2 = a copy of 0.
  struct Case {
    int dst, src;
    UINT flags;
    BOOL result;
    const char* rows[3];  // images 0, 1, 2 afterwards
  } cases[] = {
      {1, 0, ILCF_MOVE, TRUE, {"rb", "rb", "rb"}},   // image 0 now twice more
      {0, 1, ILCF_SWAP, TRUE, {"bg", "rb", "rb"}},
      {2, 1, ILCF_MOVE, TRUE, {"rb", "bg", "bg"}},
      {0, 0, ILCF_MOVE, TRUE, {"rb", "bg", "rb"}},   // onto itself: nothing moves
      {3, 0, ILCF_MOVE, FALSE, {"rb", "bg", "rb"}},  // past the end
      {0, -1, ILCF_SWAP, FALSE, {"rb", "bg", "rb"}},
      {0, 1, 2, FALSE, {"rb", "bg", "rb"}},          // an unknown flag
  };
  HBITMAP strip = twoImageStrip();
  for (const Case& c : cases) {
    HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 3, 0);
    ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    ASSERT_TRUE(ImageList_SetImageCount(list, 3));
    // Image 2 starts black from SetImageCount; copying image 0 onto it gives the starting rows
    // 'rb', 'bg', 'rb'.
    ASSERT_TRUE(ImageList_Copy(list, 2, list, 0, ILCF_MOVE));
    // ILCF_MOVE leaves the source in place, as the first case shows: image 0 stays 'rb' after it
    // is copied to 1. A failing call leaves all three images as they were.
    EXPECT_EQ(ImageList_Copy(list, c.dst, list, c.src, c.flags), c.result) << c.dst << " " << c.src;
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    for (int i = 0; i < 3; ++i) {
      Surface s(2, 1, RGB(0, 0, 255));
      EXPECT_TRUE(ImageList_Draw(list, i, s.dc(), 0, 0, ILD_TRANSPARENT));
      EXPECT_EQ(s.row(), c.rows[i]) << c.dst << " " << c.src << " image " << i;
    }
    ImageList_Destroy(list);
  }
  // Between two lists nothing is copied.
  HIMAGELIST a = ImageList_Create(2, 1, ILC_COLOR32, 1, 0), b = ImageList_Create(2, 1, ILC_COLOR32, 1, 0);
  ImageList_Add(a, strip, nullptr);
  ImageList_Add(b, strip, nullptr);
  // Even with indexes valid in both lists (b holds two images), a copy between different lists
  // fails.
  EXPECT_FALSE(ImageList_Copy(a, 0, b, 1, ILCF_MOVE));
  EXPECT_FALSE(ImageList_Copy(nullptr, 0, nullptr, 0, ILCF_MOVE));
  ImageList_Destroy(a);
  ImageList_Destroy(b);
  DeleteObject(strip);
}
