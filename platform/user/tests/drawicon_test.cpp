/*
 * Tests how icon and cursor handles are drawn, copied, queried and released, using a DrawCanvas as
 * the target and reading its pixels back with at() and count(). Icons come from two.ico, from
 * CreateIconIndirect and CreateIcon bitmaps, from the standard ids, and from raw resource bytes.
 * Each test draws onto a fresh canvas, then checks pixel colours or the ICONINFO answer. Bitmaps
 * returned by GetIconInfo belong to the caller, so every test deletes them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "drawcanvas.h"

namespace {

// Joins the KY_TEST_DATA directory and a file name into the path LoadImageA reads with
// LR_LOADFROMFILE.
std::string data(const char* name) { return std::string(KY_TEST_DATA) + "/" + name; }

TEST(DrawIconTest, MaskLeavesTheBackgroundAndImageIsDrawn) {
  // The 16x16 image of two.ico: left half red, right half blue, top four rows transparent.
  HICON icon = static_cast<HICON>(LoadImageA(nullptr, data("two.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  DrawCanvas c(40, 40);
  RECT all{0, 0, 40, 40};
  FillRect(c.dc(), &all, reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1));
  EXPECT_TRUE(DrawIconEx(c.dc(), 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // DrawIconEx is at (4,4), so canvas (6,5) is icon pixel (2,1), inside the four transparent top
  // rows, and the filled face colour shows through.
  EXPECT_EQ(c.at(6, 5), GetSysColor(COLOR_3DFACE));  // transparent rows
  // Canvas (6,12) is icon pixel (2,8): an opaque row in the left, red half.
  EXPECT_EQ(c.at(6, 12), RGB(255, 0, 0));
  // Canvas (16,12) is icon pixel (12,8): x is 8 or more, so it falls in the blue half.
  EXPECT_EQ(c.at(16, 12), RGB(0, 0, 255));
  // Canvas x 21 is icon x 17, past the 16-pixel width, so the background is untouched.
  EXPECT_EQ(c.at(21, 12), GetSysColor(COLOR_3DFACE));  // beyond the icon
  // DrawIcon draws at the system size: twice as large.
  FillRect(c.dc(), &all, reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1));
  EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, icon));
  // At twice the size the icon is 32 wide and the transparent rows become 8, so (30,20) lies in
  // the blue right half below them.
  EXPECT_EQ(c.at(30, 20), RGB(0, 0, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  // A second destroy fails because the handle is no longer valid, and drawing with it fails too.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, icon));
}

TEST(DrawIconTest, AlphaIconsUseTheirAlphaAsMask) {
  HICON icon = static_cast<HICON>(LoadImageA(nullptr, data("two.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  DrawCanvas c(32, 32);
  // The face fill used in the first test is not made here, so the first probe reads what the 32x32
  // entry's alpha leaves on the canvas, and the second reads its green ink.
  DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.at(2, 10), RGB(255, 255, 255));
  EXPECT_EQ(c.at(12, 10), RGB(0, 255, 0));
  DestroyIcon(icon);
}

TEST(DrawIconTest, CreateIconIndirectCopiesAndGetIconInfoAnswersCopies) {
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);  // all 0: opaque
  HBITMAP color = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  SelectObject(dc, old);
  DeleteDC(dc);
  // fIcon FALSE makes a cursor with hotspot (2,3).
  ICONINFO ii{FALSE, 2, 3, mask, color};
  HICON cursor = CreateIconIndirect(&ii);
  ASSERT_NE(cursor, nullptr);
  // The source bitmaps are deleted before the cursor is queried or drawn, so the checks below show
  // that the cursor keeps its own copies.
  DeleteObject(mask);
  DeleteObject(color);
  ICONINFO out;
  ASSERT_TRUE(GetIconInfo(cursor, &out));
  EXPECT_FALSE(out.fIcon);
  EXPECT_EQ(out.xHotspot, 2u);
  EXPECT_EQ(out.yHotspot, 3u);
  // GetIconInfo hands back new bitmaps rather than the ones given, and the caller deletes them.
  EXPECT_NE(out.hbmColor, color);
  DeleteObject(out.hbmMask);
  DeleteObject(out.hbmColor);
  DrawCanvas c(10, 10);
  PatBlt(c.dc(), 0, 0, 10, 10, BLACKNESS);
  DrawIconEx(c.dc(), 1, 1, cursor, 0, 0, 0, nullptr, DI_NORMAL);
  // The 8x8 white image drawn at (1,1) covers canvas pixels 1 to 8, so (9,9) keeps the black fill.
  EXPECT_EQ(c.at(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.at(9, 9), RGB(0, 0, 0));
  HICON copy = CopyIcon(cursor);
  EXPECT_NE(copy, cursor);
  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_TRUE(DestroyIcon(cursor));
  ICONINFO empty{TRUE, 0, 0, nullptr, nullptr};
  // Without both bitmaps, and with a null ICONINFO, no icon is made.
  EXPECT_EQ(CreateIconIndirect(&empty), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
}

TEST(DrawIconTest, MonochromeIconsFromCreateIcon) {
  // AND mask: left half transparent; XOR image: all ones (white where opaque,
  // inverted where transparent).
  BYTE andBits[16 * 2], xorBits[16 * 2];
  // Each 16-pixel row takes two bytes per plane: the first byte covers the left eight pixels and
  // the second the right eight.
  for (int i = 0; i < 16; ++i) {
    andBits[2 * i] = 0xFF;
    andBits[2 * i + 1] = 0x00;
    xorBits[2 * i] = 0x00;
    xorBits[2 * i + 1] = 0xFF;
  }
  HICON icon = CreateIcon(nullptr, 16, 16, 1, 1, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  ICONINFO ii;
  GetIconInfo(icon, &ii);
  // A one-plane, one-bit icon has no colour bitmap, only a mask.
  EXPECT_EQ(ii.hbmColor, nullptr);
  BITMAP bm;
  GetObjectA(ii.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmHeight, 32);  // AND over XOR
  DeleteObject(ii.hbmMask);
  DrawCanvas c(20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 20, 20};
  FillRect(c.dc(), &all, red);
  DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // Left half: AND 1 and XOR 0 keep the red background.
  EXPECT_EQ(c.at(2, 2), RGB(255, 0, 0));
  // Right half: AND 0 clears the pixel and XOR 1 sets it white.
  EXPECT_EQ(c.at(12, 2), RGB(255, 255, 255));
  DeleteObject(red);
  DestroyIcon(icon);
}

TEST(DrawIconTest, StandardIconsAreSharedAndDrawable) {
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO}) {
    HICON a = LoadIconA(nullptr, id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, id), a);
    // Destroying a shared standard icon reports success, yet the handle still draws below.
    EXPECT_TRUE(DestroyIcon(a));  // shared: stays usable
    DrawCanvas c(32, 32);
    EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, a));
    // More than 100 of the 1024 pixels must be non-white, so something was actually drawn.
    EXPECT_GT(32 * 32 - c.count(RGB(255, 255, 255)), 100);
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
  }
  // Neither an id outside the standard set nor a name loads without a module.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "NAMED"), nullptr);
}

// Standard cursors are handles at once and drawn when first used: each
// answers its image, size and hotspot then, from any number of threads.
TEST(DrawIconTest, StandardCursorsAreSharedAndDrawnWhenFirstUsed) {
  const int size = GetSystemMetrics(SM_CXCURSOR);
  struct Case {
    LPCSTR id;
    POINT hotspot;
  } cases[] = {
      {IDC_ARROW, {0, 0}},          {IDC_IBEAM, {size / 2, size / 2}}, {IDC_WAIT, {size / 2, size / 2}},
      {IDC_CROSS, {size / 2, size / 2}}, {IDC_UPARROW, {size / 2, 2}},  {IDC_SIZE, {size / 2, size / 2}},
      {IDC_ICON, {size / 2, size / 2}},  {IDC_SIZENWSE, {size / 2, size / 2}}, {IDC_SIZENESW, {size / 2, size / 2}},
      {IDC_SIZEWE, {size / 2, size / 2}}, {IDC_SIZENS, {size / 2, size / 2}}, {IDC_SIZEALL, {size / 2, size / 2}},
      {IDC_NO, {size / 2, size / 2}},    {IDC_HAND, {0, 0}},               {IDC_APPSTARTING, {0, 0}},
      {IDC_HELP, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(k.id));
    HCURSOR cursor = LoadCursorA(nullptr, k.id);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, k.id), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));  // shared: stays usable
    ICONINFO infos[4] = {};
    BOOL answered[4] = {};
    std::vector<std::thread> threads;
    // Four threads query the same cursor at once, each into its own ICONINFO, covering its first
    // use from several threads.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { answered[t] = GetIconInfo(cursor, &infos[t]); });
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
      ASSERT_TRUE(answered[t]);
      EXPECT_FALSE(infos[t].fIcon);
      EXPECT_EQ(infos[t].xHotspot, DWORD(k.hotspot.x));
      EXPECT_EQ(infos[t].yHotspot, DWORD(k.hotspot.y));
      BITMAP bm{};
      ASSERT_TRUE(GetObjectA(infos[t].hbmMask, sizeof bm, &bm));
      EXPECT_EQ(bm.bmWidth, size);
      DeleteObject(infos[t].hbmMask);
      // A cursor may have no colour bitmap, so it is deleted only when one is present.
      if (infos[t].hbmColor) DeleteObject(infos[t].hbmColor);
    }
    DrawCanvas c(size, size);
    EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_GT(size * size - c.count(RGB(255, 255, 255)), 10);
  }
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

TEST(DrawIconTest, ResourceImagesAreCheckedBeforeUse) {
  BYTE junk[64] = {40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 1, 0, 4, 0};
  SetLastError(0);
  // Icon bytes that cannot be read fail and set ERROR_INVALID_DATA.
  EXPECT_EQ(CreateIconFromResourceEx(junk, sizeof junk, TRUE, 0x30000, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // A two-byte buffer and version 5 are refused as well.
  EXPECT_EQ(CreateIconFromResourceEx(junk, 2, FALSE, 0x30000, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateIconFromResourceEx(junk, sizeof junk, TRUE, 5, 0, 0, 0), nullptr);
  BYTE dir[6 + 14 * 2] = {0, 0, 1, 0, 2, 0,
                          16, 16, 16, 0, 1, 0, 4, 0, 0, 1, 0, 0, 7, 0,
                          32, 32, 0, 0, 1, 0, 32, 0, 0, 16, 0, 0, 9, 0};
  // The entry whose size matches the request gives its id; the call without a size gives the same
  // id as the 32-pixel request.
  EXPECT_EQ(LookupIconIdFromDirectoryEx(dir, TRUE, 32, 32, 0), 9);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(dir, TRUE, 16, 16, 0), 7);
  EXPECT_EQ(LookupIconIdFromDirectory(dir, TRUE), 9);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(dir, FALSE, 32, 32, 0), 0);  // not a cursor directory
}

}  // namespace
