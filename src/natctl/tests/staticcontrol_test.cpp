// The native static and picture field: kinds from the generic style,
// pictures loaded from files (any header size the format allows) and
// shared through the cache, the refusal of names it cannot show, the
// picture handle set whole, and the chooser.
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>

#include "../../../platform/gdi/tests/canvas.h"
#include "bitmapfile.h"
#include "imagecache.h"
#include "natfixture.h"
#include "staticcontrol.h"

using namespace nattest;

namespace {

class StaticTest : public NativeTest {
 protected:
  // Every control gets id 7 and a 120 by 60 rectangle at x 10; `y` lets a test put a second
  // control lower down (80 or 100) so the two do not overlap when painted. When `window` is given
  // it receives the native HWND.
  KyGUICStaticControlImp* make(const char* className, const char* name, DWORD style, HWND* window = nullptr,
                               int y = 10) {
    auto control = std::make_unique<KyGUICStaticControl>(0, className, name, WS_CHILD | WS_VISIBLE | style, 10, y, 120,
                                                         60, panel->m_hWnd, reinterpret_cast<HMENU>(7), nullptr,
                                                         nullptr, nullptr);
    // The implementation pointer and the HWND are read before the unique_ptr is moved into
    // `controls`. Moving a unique_ptr does not move the object it owns, so both stay valid for as
    // long as the fixture keeps the control.
    KyGUICStaticControlImp* imp = control->GetNativeControlImp();
    if (window) *window = control->GetNativeControlHWND();
    controls.push_back(std::move(control));
    return imp;
  }
};

// Each row maps generic style bits to the expected `staticKind`, `borderKind` and standard-control
// type. For example, 0x80 | 0x100 gives kind 0, border 2 and SS_RIGHT, 0x5 | 0x10 gives kind 5,
// border 4 and an owner-drawn window, and 0x800000 alone gives border 1.
TEST_F(StaticTest, KindAndBorderComeFromTheGenericStyle) {
  const struct {
    DWORD style;
    int kind, border;
    DWORD type;
  } cases[] = {
      {0x0, 0, 0, SS_CENTER},          {0x40, 0, 0, SS_LEFT},        {0x80 | 0x100, 0, 2, SS_RIGHT},
      {0x1, 1, 0, SS_OWNERDRAW},       {0x2 | 0x20, 2, 4, SS_CENTER}, {0x4, 4, 0, SS_OWNERDRAW},
      {0x5 | 0x10, 5, 4, SS_OWNERDRAW}, {0x800000, 0, 1, SS_CENTER},
  };
  for (const auto& c : cases) {
    HWND w;
    KyGUICStaticControlImp* imp = make("KYWA721Stat", "Text", c.style, &w);
    EXPECT_EQ(imp->staticKind, c.kind) << std::hex << c.style;
    EXPECT_EQ(imp->borderKind, c.border) << std::hex << c.style;
    // Masking with 0x1F keeps only the SS_ type field of the window style, so other style bits the
    // control sets do not affect the comparison.
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & 0x1F, static_cast<LONG>(c.type)) << std::hex << c.style;
    // The answer to KYM_GETSTATICTYPE must equal the kind stored in the implementation.
    EXPECT_EQ(SendMessageA(w, KYM_GETSTATICTYPE, 0, 0), c.kind);
  }
}

// Two picture fields that name the same file must add exactly one cache entry and return the same
// bitmap handle. Destroying the first field must not delete the bitmap the second field still
// shows.
TEST_F(StaticTest, PictureFieldsShareOneCachedBitmap) {
  const std::string file = writeBitmap("shared.bmp", 20, 10, RGB(0, 0, 255), true);
  const int before = ImageCacheCount();
  HWND first, second;
  make("Picture", ("[] " + file).c_str(), 0x4000, &first);
  make("Picture", ("[] " + file).c_str(), 0, &second, 80);
  // The count is compared with the one taken before, so cache entries left by earlier tests do not
  // matter.
  EXPECT_EQ(ImageCacheCount(), before + 1);
  const LRESULT bitmap = SendMessageA(first, KYM_STATGETPICTURE, 0, 0);
  ASSERT_NE(bitmap, 0);
  EXPECT_EQ(SendMessageA(second, KYM_STATGETPICTURE, 0, 0), bitmap);
  RECT sized;
  GetClientRect(first, &sized);
  EXPECT_EQ(sized.right, 20) << "sized to the image";
  // After the first field is destroyed, GetObjectA still succeeds on the handle and reports width
  // 20. This shows the shared bitmap outlived its first owner.
  DestroyWindow(first);
  BITMAP info{};
  EXPECT_EQ(GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 20);
  input::pumpMessages();
  // Pumping messages lets the second field paint, and its pixel must show the shared bitmap's
  // blue.
  EXPECT_EQ(win32::snapshot::windowPixel(second, 60, 30), RGB(0, 0, 255));
}

// A name with an unsupported extension returns 0, raises exactly one warning box with this text
// and caption, and leaves no picture. A bitmap file set afterwards on the same field must still
// load and return 1.
TEST_F(StaticTest, NamesItCannotShowAreRefusedWithAWarning) {
  HWND w;
  make("Picture", "", 0, &w);
  win32::script::clearMessageBoxLog();
  EXPECT_EQ(SendMessageA(w, KYM_SETDATA, 0, ptr("photo.jpg")), 0);
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'photo.jpg' is an invalid image file name or image file format.");
  EXPECT_EQ(boxes[0].caption, "Warning: Unable to load image file into picture field.");
  EXPECT_EQ(SendMessageA(w, KYM_STATGETPICTURE, 0, 0), 0) << "no picture came";
  const std::string file = writeBitmap("small.bmp", 4, 4, RGB(0, 255, 0), false);
  EXPECT_EQ(SendMessageA(w, KYM_SETDATA, 0, ptr(file.c_str())), 1);
  EXPECT_NE(SendMessageA(w, KYM_STATGETPICTURE, 0, 0), 0);
}

// KYM_STATSETPICTURE takes the handle in wParam. KYM_STATGETPICTURE must hand back the full
// pointer-sized value unchanged.
TEST_F(StaticTest, PictureHandleTravelsWhole) {
  HWND w;
  make("Picture", "", 0, &w);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  EXPECT_EQ(SendMessageA(w, KYM_STATSETPICTURE, reinterpret_cast<WPARAM>(bitmap), MAKELPARAM(1, 0)), 1);
  EXPECT_EQ(SendMessageA(w, KYM_STATGETPICTURE, 0, 0), reinterpret_cast<LRESULT>(bitmap));
  // The window is destroyed before DeleteObject, so the test's own bitmap is released only once no
  // control holds it.
  DestroyWindow(w);
  DeleteObject(bitmap);
}

// Two dialog answers are queued in order. The text file is refused with one "Unsupported file
// format" box, the chooser is shown again, and the bitmap it then returns becomes `pictureFile`.
TEST_F(StaticTest, ChooserRefusesWhatItCannotShowAndAsksAgain) {
  HWND w;
  KyGUICStaticControlImp* imp = make("Picture", "", 0, &w);
  const std::string file = writeBitmap("chosen.bmp", 6, 6, RGB(9, 9, 9), false);
  const std::string other = testFolder() + "/notes.txt";
  std::fclose(std::fopen(other.c_str(), "w"));
  win32::script::clearMessageBoxLog();
  win32::script::pushFileDialogAnswer(other);
  win32::script::pushFileDialogAnswer(file);
  // The field is focused before the double click, and pumping messages processes the click and
  // both queued dialog answers before the checks.
  focus(w);
  input::doubleClick(w, 5, 5);
  input::pumpMessages();
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unsupported file format");
  EXPECT_EQ(imp->pictureFile, file);
  // Leaving the field comes before the check. Among the notifications with code 0x606 there must
  // be exactly one, and it must come from control id 7.
  leave();
  EXPECT_EQ(notified({0x606}), (std::vector<Notification>{{7, 0x606}})) << "the image path changed";
}

}  // namespace

namespace {

// A PNG is produced by saving a 12 by 9 black-rectangle window. Loaded through KYM_SETDATA, it
// must give a 12 by 9 client area and the source's colour. A text file named .png must give one
// exclamation warning and no picture.
TEST_F(StaticTest, OtherFormatsAreConvertedIntoABitmap) {
  // A PNG file: the snapshot of a window painted in one colour.
  HWND source = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 0, 0, 12, 9, nullptr, nullptr,
                                nullptr, nullptr);
  const std::string png = testFolder() + "/dark.png";
  ASSERT_TRUE(win32::snapshot::saveWindowPng(source, png.c_str()));
  // The colour is read from the source window instead of being assumed, so the later comparison
  // holds whatever is painted for SS_BLACKRECT.
  const COLORREF colour = win32::snapshot::windowPixel(source, 6, 4);
  DestroyWindow(source);
  HWND w;
  make("Picture", "", 0x4000, &w);
  ASSERT_EQ(SendMessageA(w, KYM_SETDATA, 0, ptr(png.c_str())), 1);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 12);
  EXPECT_EQ(client.bottom, 9);
  input::pumpMessages();
  EXPECT_EQ(win32::snapshot::windowPixel(w, 6, 4), colour);
  // A file that is no image of its extension: a warning, and no picture.
  const std::string fake = testFolder() + "/fake.png";
  FILE* f = std::fopen(fake.c_str(), "w");
  std::fputs("no picture here", f);
  std::fclose(f);
  HWND other;
  // Placed at y 100 so it does not cover the first field.
  make("Picture", "", 0, &other, 100);
  win32::script::clearMessageBoxLog();
  EXPECT_EQ(SendMessageA(other, KYM_SETDATA, 0, ptr(fake.c_str())), 0);
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(boxes[0].text, "The file is not an image of a format that can be converted.");  // told by PVW32.DLL
  // Only the icon bits of the box style are compared.
  EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(SendMessageA(other, KYM_STATGETPICTURE, 0, 0), 0);
}

}  // namespace

namespace {

// Each metafile kind must end as an enhanced metafile with the SS_ENHMETAFILE type. It keeps the
// 120-pixel creation width and is stretched over it: x 90 in the right half is blue, and x 30 in
// the left half is not.
TEST_F(StaticTest, MetafilesAreDrawnOverTheWholeControl) {
  // Both pictures are blue in their right half; the Windows metafile file
  // carries the placeable header most .wmf files have.
  for (const char* file : {KY_TEST_DATA "/halfblue.emf", KY_TEST_DATA "/halfblue.wmf"}) {
    SCOPED_TRACE(file);
    HWND w;
    make("Picture", "", 0x4000, &w);
    ASSERT_EQ(SendMessageA(w, KYM_SETDATA, 0, ptr(file)), 1);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & 0x1F, SS_ENHMETAFILE);
    const auto picture = reinterpret_cast<HGDIOBJ>(SendMessageA(w, KYM_STATGETPICTURE, 0, 0));
    EXPECT_EQ(GetObjectType(picture), static_cast<DWORD>(OBJ_ENHMETAFILE));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 120) << "the creation rectangle, not the picture's size";
    input::pumpMessages();
    EXPECT_EQ(win32::snapshot::windowPixel(w, 90, 30), RGB(0, 0, 255));
    EXPECT_NE(win32::snapshot::windowPixel(w, 30, 30), RGB(0, 0, 255));
    DestroyWindow(w);
  }
}

}  // namespace

namespace {

// Counts `colour` in rows y0..y1 of the canvas.
int countIn(const Canvas& canvas, int y0, int y1, int width, COLORREF colour) {
  // Scans columns 0 to width - 1 of rows y0 up to, but not including, y1. For example, countIn(c,
  // 0, 10, 120, colour) looks at the 1200 pixels of the top ten rows.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < width; ++x) n += canvas.at(x, y) == colour;
  return n;
}

// The canvas's device context goes in wParam, so the control's erase handler draws into an
// off-screen canvas that the test can read pixel by pixel.
void eraseInto(HWND control, const Canvas& canvas) {
  SendMessageA(control, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
}

// A group (0x1 | 0x40) whose parent is not a pop-up fills only a caption band with its background
// colour and draws the caption in it on erase. The same group inside a pop-up draws none of the
// band.
TEST_F(StaticTest, GroupPaintsItsCaptionBandWhenTheParentIsNoPopup) {
  constexpr COLORREF kBand = RGB(255, 0, 0);
  HWND group;
  KyGUICStaticControlImp* imp = make("KYWA721Stat", "Totals", 0x1 | 0x40, &group);
  EXPECT_FALSE(imp->popupParent);
  SendMessageA(group, KYM_SETBKCOLOR, 0, kBand);
  {
    Canvas erased(120, 60);
    eraseInto(group, erased);
    EXPECT_EQ(erased.at(1, 1), kBand);  // the band, left of the caption
    // Pixel (60, 50) lies below the band and must keep the canvas's white.
    EXPECT_EQ(erased.at(60, 50), RGB(255, 255, 255)) << "only the band";
    EXPECT_GT(countIn(erased, 0, 10, 120, RGB(0, 0, 0)), 0) << "the caption in the text colour";
    // No black appears in the first five columns of any of the 60 rows, so the caption's ink
    // starts at column 6 or later.
    EXPECT_EQ(countIn(erased, 0, 60, 5, RGB(0, 0, 0)), 0) << "the caption starts 6 pixels in";
  }

  // Inside a pop-up the parent draws the caption: nothing of it on erase.
  HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, panel->m_hWnd, nullptr,
                               nullptr, nullptr);
  // Built directly instead of through make, because its parent is the pop-up and it must be
  // destroyed before that window.
  auto inPopup = std::make_unique<KyGUICStaticControl>(0, "KYWA721Stat", "Totals", WS_CHILD | WS_VISIBLE | 0x1 | 0x40,
                                                       10, 10, 120, 60, popup, reinterpret_cast<HMENU>(8), nullptr,
                                                       nullptr, nullptr);
  HWND popupGroup = inPopup->GetNativeControlHWND();
  EXPECT_TRUE(inPopup->GetNativeControlImp()->popupParent);
  SendMessageA(popupGroup, KYM_SETBKCOLOR, 0, kBand);
  {
    Canvas erased(120, 60);
    eraseInto(popupGroup, erased);
    EXPECT_EQ(erased.count(kBand), 0);
  }
  // The control object is released first, while its pop-up parent still exists, and only then is
  // the pop-up destroyed.
  inPopup.reset();
  DestroyWindow(popup);
}

}  // namespace

namespace {

// The first and last column of the caption's dark pixels in the top rows.
struct InkColumns {
  // Both stay -1 when no dark pixel is found.
  int first = -1, last = -1;
};
// Columns are scanned left to right, each from row 0 down to rows - 1. A pixel is ink when all
// three channels are below 100, and the break moves on at a column's first ink pixel. `first` is
// set once; `last` keeps following the rightmost inked column.
InkColumns inkColumns(HWND control, int width, int rows) {
  InkColumns ink;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < rows; ++y) {
      const COLORREF p = win32::snapshot::windowPixel(control, x, y);
      if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100) {
        if (ink.first < 0) ink.first = x;
        ink.last = x;
        break;
      }
    }
  return ink;
}

// Statics that draw themselves (a group; a text static given a border
// by 1152) keep their type and place the caption by their alignment,
// whether it came with the generic style or through 1425.
TEST_F(StaticTest, OwnerDrawnCaptionFollowsItsAlignment) {
  // The indent is 6 for a group and 2 for a bordered text static.
  constexpr int kWidth = 120;
  const struct {
    const char* name;
    DWORD kindBits;
    bool bordered;
    int indent;  // where a left-aligned caption starts
  } kinds[] = {{"group", 0x1, false, 6}, {"bordered text", 0x0, true, 2}};
  const struct {
    DWORD generic;  // the alignment bit at creation
    WPARAM message; // the same alignment through 1425
    int alignment;
  } alignments[] = {{0x40, 0, 0}, {0, 1, 1}, {0x80, 2, 2}};
  for (const auto& kind : kinds)
    for (const bool byMessage : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (byMessage ? " through 1425" : " from the style"));
      InkColumns ink[3];
      for (const auto& a : alignments) {
        HWND w;
        // Through 1425 the static starts with the other side's alignment.
        const DWORD start = byMessage ? (a.alignment == 0 ? 0x80 : 0x40) : a.generic;
        make("KYWA721Stat", "Ab", kind.kindBits | start, &w);
        // The border is added after creation through 1152, with the same 0x800000 bit the generic
        // style uses for a border.
        if (kind.bordered) SendMessageA(w, NKM_SETBORDER, 0, 0x800000);
        if (byMessage) {
          EXPECT_EQ(SendMessageA(w, KYM_STATSETALIGN, a.message, 0), 1);
        }
        EXPECT_EQ(SendMessageA(w, KYM_STATGETALIGN, 0, 0), a.alignment);
        EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & 0x1F, SS_OWNERDRAW) << "it still draws itself";
        InvalidateRect(w, nullptr, TRUE);
        // `ink` is indexed by alignment: 0 is left, 1 is centre, 2 is right.
        ink[a.alignment] = inkColumns(w, kWidth, 16);
        ASSERT_GE(ink[a.alignment].first, 0) << "alignment " << a.alignment << ": no caption drawn";
        DestroyWindow(w);
      }
      EXPECT_GE(ink[0].first, kind.indent);
      EXPECT_LE(ink[0].first, kind.indent + 2) << "left: at the indent";
      EXPECT_GE(ink[2].last, kWidth - 4) << "right: against the right edge";
      EXPECT_LT(ink[0].first + 20, ink[1].first) << "centre: well right of the left";
      EXPECT_LT(ink[1].last + 20, ink[2].last) << "centre: well left of the right";
      // `middle` is the midpoint of the caption's room, from the indent to the right edge: (6 +
      // 120) / 2 = 63 for a group and (2 + 120) / 2 = 61 for bordered text. The middle of the
      // centred ink must be within 3 pixels of it.
      const int centre = (ink[1].first + ink[1].last) / 2, middle = (kind.indent + kWidth) / 2;
      EXPECT_LE(std::abs(centre - middle), 3) << "centre: in the middle of the caption's room";
    }
}

// A text static that the standard control draws changes its alignment
// style through 1425, and answers it through 1424.
TEST_F(StaticTest, TextStaticAlignmentIsItsStyle) {
  HWND w;
  make("KYWA721Stat", "Ab", 0x40, &w);
  const struct {
    WPARAM given;
    LRESULT answered;
    LONG type;
  } cases[] = {{2, 2, SS_RIGHT}, {1, 1, SS_CENTER}, {0, 0, SS_LEFT}, {7, 1, SS_CENTER}};
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageA(w, KYM_STATSETALIGN, c.given, 0), 1);
    EXPECT_EQ(SendMessageA(w, KYM_STATGETALIGN, 0, 0), c.answered) << c.given;
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & 0x1F, c.type) << c.given;
  }
}

}  // namespace
