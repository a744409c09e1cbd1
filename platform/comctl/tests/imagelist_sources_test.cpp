// Image lists filled from other images: a strip loaded from a file with or
// without a mask colour, icons added and put in place of an image, and two
// images merged into a new list.
#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The colours of the strip (tools.bmp), and the cyan drawn under images.
namespace shade {
constexpr COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0), blue = RGB(0, 0, 255), grey = RGB(192, 192, 192),
                   cyan = RGB(0, 255, 255);
}  // namespace shade

// A 32-bit memory DC filled with one colour, to draw list images on.
class PaintedArea {
 public:
  PaintedArea(int cx, int cy, COLORREF fill) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(cx, cy, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, cx, cy};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~PaintedArea() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A 16x16 icon: an 8x8 square of `colour` in the middle, transparent around it.
HICON squareIcon(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, image);
  RECT all{0, 0, 16, 16}, middle{4, 4, 12, 12};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &middle, brush);
  DeleteObject(brush);
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &middle, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO info{TRUE, 0, 0, mask, image};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(image);
  DeleteObject(mask);
  return icon;
}

std::string stripPath() { return std::string(KY_TEST_DATA) + "/tools.bmp"; }

}  // namespace

TEST(ImageListSources, LoadImageCutsAStripIntoImagesAndMasksTheColourAsked) {
  // tools.bmp: four 16x15 squares (red, green, blue, black) on grey.
  struct Case {
    const char* what;
    COLORREF mask;
    bool masked;
    COLORREF corner;  // drawn transparently over cyan
  } cases[] = {
      {"no mask", CLR_NONE, false, shade::grey},
      {"the top-left pixel's colour", CLR_DEFAULT, true, shade::cyan},
      {"grey named", shade::grey, true, shade::cyan},
      {"a colour it does not hold", RGB(1, 2, 3), true, shade::grey},
  };
  for (const Case& c : cases) {
    HIMAGELIST list = ImageList_LoadImageA(nullptr, stripPath().c_str(), 16, 2, c.mask, IMAGE_BITMAP, LR_LOADFROMFILE);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(ImageList_GetImageCount(list), 4) << c.what;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 15);
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 2, &info));
    EXPECT_EQ(info.hbmMask != nullptr, c.masked) << c.what;
    PaintedArea area(16, 15, shade::cyan);
    EXPECT_TRUE(ImageList_Draw(list, 2, area.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(area.at(0, 0), c.corner) << c.what;
    EXPECT_EQ(area.at(7, 7), RGB(0, 0, 255)) << c.what;  // image 2: the blue square
    ImageList_Destroy(list);
  }
  // Nothing to load, or no image of that width in it.
  EXPECT_EQ(ImageList_LoadImageA(nullptr, (stripPath() + ".missing").c_str(), 16, 0, CLR_NONE, IMAGE_BITMAP,
                                 LR_LOADFROMFILE),
            nullptr);
  EXPECT_EQ(ImageList_LoadImageA(nullptr, stripPath().c_str(), 65, 0, CLR_NONE, IMAGE_BITMAP, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(ImageList_LoadImageA(nullptr, stripPath().c_str(), 0, 0, CLR_NONE, IMAGE_BITMAP, LR_LOADFROMFILE), nullptr);
}

TEST(ImageListSources, IconsAreAddedOrReplaceAnImageWithTheirMask) {
  HICON red = squareIcon(shade::red), green = squareIcon(shade::green);
  ASSERT_TRUE(red && green);
  struct Case {
    const char* what;
    UINT flags;
    COLORREF corner;  // over blue: the mask keeps it, a list without masks has the icon's black
  } cases[] = {{"with masks", ILC_MASK | ILC_COLOR32, shade::blue}, {"without masks", ILC_COLOR32, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    HIMAGELIST list = ImageList_Create(16, 16, c.flags, 2, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_AddIcon(list, red), 0) << c.what;
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, red), 1) << c.what;
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, green), 0) << c.what;
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    const COLORREF middles[] = {shade::green, shade::red};
    for (int i = 0; i < 2; ++i) {
      PaintedArea area(16, 16, shade::blue);
      EXPECT_TRUE(ImageList_Draw(list, i, area.dc(), 0, 0, ILD_TRANSPARENT));
      EXPECT_EQ(area.at(8, 8), middles[i]) << c.what << " " << i;
      EXPECT_EQ(area.at(1, 1), c.corner) << c.what << " " << i;
    }
    // No such image, no icon, no list.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 2, red), -1) << c.what;
    EXPECT_EQ(ImageList_ReplaceIcon(list, -2, red), -1) << c.what;
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, nullptr), -1) << c.what;
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    ImageList_Destroy(list);
  }
  EXPECT_EQ(ImageList_ReplaceIcon(nullptr, -1, red), -1);
  // A larger list stretches the icon to its size.
  HIMAGELIST large = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR32, 1, 1);
  EXPECT_EQ(ImageList_AddIcon(large, red), 0);
  PaintedArea area(32, 32, shade::blue);
  ImageList_Draw(large, 0, area.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(area.at(9, 9), shade::red);
  EXPECT_EQ(area.at(22, 22), shade::red);
  EXPECT_EQ(area.at(4, 4), shade::blue);
  ImageList_Destroy(large);
  DestroyIcon(red);
  DestroyIcon(green);
}

TEST(ImageListSources, MergeDrawsTheSecondImageOverTheFirstInANewList) {
  HIMAGELIST strip = ImageList_LoadImageA(nullptr, stripPath().c_str(), 16, 0, CLR_DEFAULT, IMAGE_BITMAP, LR_LOADFROMFILE);
  ASSERT_NE(strip, nullptr);
  // Image 0: a red square at 3..12 x 3..11; image 2: the same square blue.
  struct Case {
    int dx, dy;
    SIZE size;
    POINT redOnly, blueOver, neither;
  } cases[] = {
      {4, 2, {20, 17}, {4, 4}, {12, 8}, {18, 16}},
      {-4, -2, {20, 17}, {15, 12}, {7, 8}, {1, 1}},
      {0, 0, {16, 15}, {-1, -1}, {7, 7}, {0, 0}},
  };
  for (const Case& c : cases) {
    HIMAGELIST merged = ImageList_Merge(strip, 0, strip, 2, c.dx, c.dy);
    ASSERT_NE(merged, nullptr) << c.dx;
    EXPECT_EQ(ImageList_GetImageCount(merged), 1);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(merged, &cx, &cy);
    EXPECT_EQ(cx, c.size.cx) << c.dx;
    EXPECT_EQ(cy, c.size.cy) << c.dx;
    PaintedArea area(cx, cy, shade::cyan);
    EXPECT_TRUE(ImageList_Draw(merged, 0, area.dc(), 0, 0, ILD_TRANSPARENT));
    if (c.redOnly.x >= 0) EXPECT_EQ(area.at(c.redOnly.x, c.redOnly.y), shade::red) << c.dx;
    EXPECT_EQ(area.at(c.blueOver.x, c.blueOver.y), shade::blue) << c.dx;
    EXPECT_EQ(area.at(c.neither.x, c.neither.y), shade::cyan) << c.dx;
    ImageList_Destroy(merged);
  }
  EXPECT_EQ(ImageList_Merge(strip, 4, strip, 0, 0, 0), nullptr);
  EXPECT_EQ(ImageList_Merge(strip, 0, nullptr, 0, 0, 0), nullptr);
  ImageList_Destroy(strip);
}
