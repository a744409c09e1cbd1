// Drag images: ImageList_BeginDrag and the functions that show, move, hide
// and end the image over a window (placed from the window's top-left
// corner, the pixels under it put back), and a cursor image combined with
// it at the hot spot.
#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A list of one 8 x 8 image of `colour` whose top-left pixel is transparent.
HIMAGELIST squareImage(int size, COLORREF colour) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 1, 0);
  HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
  DeleteObject(bitmap);
  return list;
}

class DragImage : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "drag image target";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_BORDER | WS_VISIBLE, 30, 30, 120, 90, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    red = squareImage(8, RGB(200, 0, 0));
    blue = squareImage(4, RGB(0, 0, 200));
  }
  void TearDown() override {
    ImageList_EndDrag();
    ImageList_Destroy(red);
    ImageList_Destroy(blue);
    DestroyWindow(window);
  }
  // A pixel of the window, from its top-left corner (border included).
  COLORREF at(int x, int y) {
    HDC dc = GetWindowDC(window);
    const COLORREF got = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return got;
  }
  HWND window = nullptr;
  HIMAGELIST red = nullptr, blue = nullptr;
};

constexpr COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200), kWhite = RGB(255, 255, 255);

TEST_F(DragImage, ShownMovedHiddenAndEndedOverAWindow) {
  EXPECT_FALSE(ImageList_DragEnter(window, 20, 20)) << "no drag begun";
  EXPECT_FALSE(ImageList_BeginDrag(red, 1, 0, 0)) << "no such image";
  ASSERT_TRUE(ImageList_BeginDrag(red, 0, 2, 3));
  EXPECT_FALSE(ImageList_BeginDrag(red, 0, 0, 0)) << "one drag at a time";
  const COLORREF under = at(22, 21);
  EXPECT_EQ(under, kWhite);

  // The hot spot (2, 3) of the image lies on the point given.
  ASSERT_TRUE(ImageList_DragEnter(window, 20, 20));
  EXPECT_EQ(at(20, 20), kRed);
  EXPECT_EQ(at(18, 17), kWhite) << "the image's transparent pixel";
  EXPECT_EQ(at(25, 24), kRed);
  EXPECT_EQ(at(26, 25), kWhite) << "just outside the image";

  ASSERT_TRUE(ImageList_DragMove(60, 40));
  EXPECT_EQ(at(20, 20), kWhite) << "what was under it is back";
  EXPECT_EQ(at(60, 40), kRed);

  ASSERT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_EQ(at(60, 40), kWhite);
  ASSERT_TRUE(ImageList_DragMove(50, 30));  // moves while hidden without showing
  EXPECT_EQ(at(50, 30), kWhite);
  ASSERT_TRUE(ImageList_DragShowNolock(TRUE));
  EXPECT_EQ(at(50, 30), kRed);
  EXPECT_EQ(at(60, 40), kWhite);

  POINT where{}, hotspot{};
  HIMAGELIST dragged = ImageList_GetDragImage(&where, &hotspot);
  ASSERT_NE(dragged, nullptr);
  EXPECT_NE(dragged, red) << "the drag has a list of its own";
  EXPECT_EQ(where.x, 50);
  EXPECT_EQ(where.y, 30);
  EXPECT_EQ(hotspot.x, 2);
  EXPECT_EQ(hotspot.y, 3);

  ASSERT_TRUE(ImageList_DragLeave(window));
  EXPECT_EQ(at(50, 30), kWhite);
  ImageList_EndDrag();
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ImageList_DragMove(10, 10));
  EXPECT_FALSE(ImageList_DragShowNolock(TRUE));
  EXPECT_EQ(ImageList_GetImageCount(red), 1) << "the program's list is untouched";
}

TEST_F(DragImage, ACursorImageJoinsAtTheHotSpot) {
  EXPECT_FALSE(ImageList_SetDragCursorImage(blue, 0, 0, 0)) << "no drag begun";
  ASSERT_TRUE(ImageList_BeginDrag(red, 0, 2, 3));
  ASSERT_TRUE(ImageList_DragEnter(window, 40, 40));
  // The cursor's hot spot (1, 1) on the drag's (2, 3): inside the image, whose size stays.
  ASSERT_TRUE(ImageList_SetDragCursorImage(blue, 0, 1, 1));
  POINT hotspot{};
  HIMAGELIST joined = ImageList_GetDragImage(nullptr, &hotspot);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(joined, &cx, &cy));
  EXPECT_EQ(cx, 8);
  EXPECT_EQ(cy, 8);
  EXPECT_EQ(hotspot.x, 2);
  EXPECT_EQ(hotspot.y, 3);
  EXPECT_EQ(at(40, 40), kBlue) << "shown again at once, the cursor over the image";
  EXPECT_EQ(at(39, 39), kRed) << "the cursor's transparent corner shows the image";
  EXPECT_EQ(at(43, 42), kRed);
  // A cursor reaching past the image's top-left grows the image and moves the hot spot.
  ASSERT_TRUE(ImageList_SetDragCursorImage(blue, 0, 3, 3));
  joined = ImageList_GetDragImage(nullptr, &hotspot);
  ASSERT_TRUE(ImageList_GetIconSize(joined, &cx, &cy));
  EXPECT_EQ(cx, 9);
  EXPECT_EQ(cy, 8);
  EXPECT_EQ(hotspot.x, 3);
  EXPECT_EQ(hotspot.y, 3);
  EXPECT_EQ(at(40, 40), kBlue);
  EXPECT_EQ(at(37, 37), kWhite) << "transparent where neither covers";
  ASSERT_TRUE(ImageList_DragLeave(window));
  for (int y = 30; y < 55; ++y)
    for (int x = 30; x < 55; ++x) ASSERT_EQ(at(x, y), kWhite) << x << "," << y;
}

}  // namespace
