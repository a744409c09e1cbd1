// Display DCs draw on one copy of the screen: made for screens of different
// sizes (the screen changed between them), they share what both cover.
#include <internal/gdi/gdi_surface.h>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

SIZE& shownScreen() {
  static SIZE size{640, 480};
  return size;
}

bool testScreen(win32::gdi::ScreenInfo* info) {
  info->width = shownScreen().cx;
  info->height = shownScreen().cy;
  return true;
}

// A display DC made while the screen is `size`.
HDC displayOf(SIZE size) {
  shownScreen() = size;
  return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
}

// DCs made for several sizes before anything is drawn: the screen drawn on
// is the last size, white, every pixel of it reachable.
TEST(ScreenDC, TheScreenIsTheLastSizeSeenWhenFirstDrawn) {
  win32::gdi::setScreenSource(&testScreen);
  HDC first = displayOf({320, 200});
  HDC second = displayOf({1024, 768});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(SetPixel(second, 1023, 767, RGB(0, 0, 255)), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(second, 1023, 767), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(first, 319, 199), GetPixel(second, 319, 199));
  EXPECT_EQ(GetPixel(second, 1024, 767), CLR_INVALID);
  DeleteDC(first);
  DeleteDC(second);
  win32::gdi::setScreenSource(nullptr);
  DeleteDC(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));  // the virtual screen's size again
}

TEST(ScreenDC, DisplayDCsOfDifferentSizesShareThePixelsBothCover) {
  win32::gdi::setScreenSource(&testScreen);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  HDC small = displayOf({640, 480});
  ASSERT_TRUE(small);
  SetPixel(small, 10, 10, red);
  SetPixel(small, 639, 479, green);
  // The screen grew: the new DC sees what the first drew, the new part white.
  HDC large = displayOf({800, 600});
  ASSERT_TRUE(large);
  EXPECT_EQ(GetPixel(large, 10, 10), red);
  EXPECT_EQ(GetPixel(large, 639, 479), green);
  EXPECT_EQ(GetPixel(large, 700, 500), white);
  // Drawing on either shows on both: neither wipes the other.
  SetPixel(large, 700, 500, blue);
  SetPixel(small, 20, 20, blue);
  EXPECT_EQ(GetPixel(small, 10, 10), red);
  EXPECT_EQ(GetPixel(small, 700, 500), blue) << "the older DC draws on the screen as it is now";
  EXPECT_EQ(GetPixel(large, 20, 20), blue);
  // The screen shrank: what is left keeps its pixels, what went is past the edge for every DC.
  HDC shrunk = displayOf({320, 240});
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(GetPixel(shrunk, 10, 10), red);
  EXPECT_EQ(GetPixel(large, 20, 20), blue);
  EXPECT_EQ(GetPixel(large, 700, 500), CLR_INVALID);
  EXPECT_EQ(GetPixel(shrunk, 400, 300), CLR_INVALID);
  // A DC of the same screen takes nothing away.
  HDC again = displayOf({320, 240});
  EXPECT_EQ(GetPixel(again, 10, 10), red);
  for (HDC dc : {small, large, shrunk, again}) DeleteDC(dc);
  win32::gdi::setScreenSource(nullptr);
  DeleteDC(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));  // the virtual screen's size again
}

}  // namespace
