// The native button: caption conventions, standard and owner-drawn faces
// with pictures, alignment codes, click and check notifications, and the
// click sound.
#include <internal/user/snapshot.h>
#include <internal/winmm/soundlog.h>
#include <mmsystem.h>

#include "bitmapfile.h"
#include "natbutton.h"
#include "imagecache.h"
#include "natfixture.h"

using namespace nattest;

namespace {

// Window names split at ';': alignment digits, a bracketed colour, the caption, then pictures.
// Missing digits read 0 ("1" gives 1,0,0). '^' becomes a newline and "\\;" a literal ';'. Text
// after ':' is not part of the picture. A name without ';' is all caption.
TEST(ButtonCaption, PartsOfTheWindowName) {
  const struct {
    const char* name;
    int text, picture, relative;
    const char* caption;
    const char* file;
    const char* second;
  } cases[] = {
      {"444;;OK", 4, 4, 4, "OK", "", ""},
      {"1;;Save;disk.bmp:disk2.bmp;other.bmp", 1, 0, 0, "Save", "disk.bmp", "other.bmp"},
      {"82;[red];Two^Lines", 8, 2, 0, "Two\nLines", "", ""},
      {"0;;A\\;B;pic.ico", 0, 0, 0, "A;B", "pic.ico", ""},
      {"Plain", 0, 0, 0, "Plain", "", ""},
  };
  for (const auto& c : cases) {
    const ButtonCaption parsed = ParseButtonCaption(c.name);
    EXPECT_EQ(parsed.textAlign, c.text) << c.name;
    EXPECT_EQ(parsed.pictureAlign, c.picture) << c.name;
    EXPECT_EQ(parsed.relativeAlign, c.relative) << c.name;
    EXPECT_EQ(parsed.caption, c.caption) << c.name;
    EXPECT_EQ(parsed.picture, c.file) << c.name;
    EXPECT_EQ(parsed.secondPicture, c.second) << c.name;
  }
  // Three bracketed numbers give red in the low bytes, and the expected value has 0x02 in the top
  // byte.
  EXPECT_EQ(ParseButtonCaption("2;[255,0,0];Red").textColor, 0x020000FFu);
}

TEST(ButtonCaption, AlignmentCodesAndStyles) {
  // Every code from 0 to 8 must survive the trip to styles and back, and BS_CENTER with BS_VCENTER
  // must read as 4.
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(AlignmentCode(AlignmentStyle(code)), code);
  EXPECT_EQ(AlignmentCode(BS_CENTER | BS_VCENTER), 4);
}

class ButtonTest : public NativeTest {
 protected:
  // Each button is 120x60 at (10,10) in the fixture's panel. It is owned by controls, so its
  // window lives until the fixture ends.
  HWND button(const char* name, DWORD style = 0, int id = 1) {
    auto control = std::make_unique<KyGUIButtonControl>(0, "Button", name, WS_CHILD | WS_VISIBLE | style, 10, 10, 120,
                                                        60, panel->m_hWnd,
                                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                                                        nullptr, nullptr);
    HWND w = control->GetNativeControlHWND();
    EXPECT_NE(w, nullptr) << name;
    controls.push_back(std::move(control));
    return w;
  }
};

// A bare caption keeps the native push button, and 1054 reports its text alignment. A picture or a
// colour of its own makes it owner-drawn.
TEST_F(ButtonTest, CaptionMakesAStandardOrOwnerDrawnFace) {
  HWND plain = button("444;;OK");
  EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
  EXPECT_EQ(text(plain), "OK");
  EXPECT_EQ(SendMessageA(plain, 1054, 0, 0), 4);
  const std::string icon = std::string(KY_TEST_DATA) + "/face.ico";
  HWND pictured = button(("444;;OK;" + icon).c_str());
  EXPECT_EQ(GetWindowLongA(pictured, GWL_STYLE) & 0xF, BS_OWNERDRAW);
  EXPECT_NE(SendMessageA(pictured, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  HWND coloured = button("4;[255,0,0];Red");
  EXPECT_EQ(GetWindowLongA(coloured, GWL_STYLE) & 0xF, BS_OWNERDRAW) << "a text colour of its own is drawn";
}

TEST_F(ButtonTest, OwnerDrawnFaceShowsItsBitmap) {
  const std::string red = writeBitmap("red.bmp", 16, 16, RGB(255, 0, 0), true);
  // Three empty fields before the file give a face with only the 16x16 red bitmap, which the
  // centre pixel must show.
  HWND w = button(("444;;;" + red).c_str());
  input::pumpMessages();
  RECT r;
  GetWindowRect(w, &r);
  POINT centre{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
  EXPECT_EQ(win32::snapshot::windowPixel(w, centre.x, centre.y), RGB(255, 0, 0));
  const std::string png = testFolder() + "/button.png";
  // The snapshot is saved for inspection; only a successful save is checked.
  EXPECT_TRUE(win32::snapshot::saveWindowPng(panel->m_hWnd, png.c_str()));
}

TEST_F(ButtonTest, ClicksAndCheckChangesAreNotified) {
  HWND push = button("444;;Go", 0, 1);
  input::click(push, 10, 10);
  input::pumpMessages();
  // The click reports 0x300 with the button's id 1.
  EXPECT_EQ(notified({0x300}), (std::vector<Notification>{{1, 0x300}}));
  HWND check = button("Check", 0x2, 2);
  EXPECT_EQ(GetWindowLongA(check, GWL_STYLE) & 0xF, BS_AUTOCHECKBOX);
  focus(check);
  leave();
  // Focus leaving without a change of check sends no 0x400; a change made during the focus sends
  // it once, with id 2.
  EXPECT_TRUE(notified({0x400}).empty());
  focus(check);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  leave();
  EXPECT_EQ(notified({0x400}), (std::vector<Notification>{{2, 0x400}}));
}

// A sound name without a folder plays nothing (an empty log or an empty last name). A full path
// plays asynchronously on the next click.
TEST_F(ButtonTest, SoundNeedsAFolderAndPlaysOnTheNextPress) {
  HWND w = button("444;;Beep");
  win32::sound::clearPlayLog();
  SendMessageA(w, 1078, 0, ptr("click.wav"));
  input::click(w, 10, 10);
  input::pumpMessages();
  EXPECT_TRUE(win32::sound::playLog().empty() || win32::sound::playLog().back().name.empty());
  SendMessageA(w, 1078, 0, ptr("C:\\sounds\\click.wav"));
  input::click(w, 10, 10);
  input::pumpMessages();
  const auto log = win32::sound::playLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().name, "C:\\sounds\\click.wav");
  EXPECT_TRUE(log.back().flags & SND_ASYNC);
}

// Generic 0x80 takes the button out of the tab order and draws no focus
// rectangle (so the face is drawn by the button itself); without it a
// button drawn by itself shows where the focus is.
TEST_F(ButtonTest, GenericBit80DrawsNoFocusAndLeavesTheTabOrder) {
  // Captures all 120x60 pixels of the face.
  auto face = [](HWND w) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) pixels.push_back(win32::snapshot::windowPixel(w, x, y));
    return pixels;
  };
  const struct {
    const char* name;
    DWORD generic;
    bool tabStop, focusShown;
  } cases[] = {{"444;;OK", 0x80, false, false}, {"4;[0,0,128];OK", 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = button(c.name, c.generic | WS_TABSTOP);
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop);
    EXPECT_EQ(style & 0xF, BS_OWNERDRAW);
    // The generic 0x80 must not leak into the native style as BS_BITMAP.
    EXPECT_EQ(style & BS_BITMAP, 0) << "the generic bit is not the native one";
    EXPECT_EQ(SendMessageA(w, KYM_GETSTYLE, 0, 0) & 0x80, static_cast<LRESULT>(c.generic)) << "the style given";
    input::pumpMessages();
    const std::vector<COLORREF> unfocused = face(w);
    focus(w);
    const std::vector<COLORREF> focused = face(w);
    int changed = 0;
    // Counts the pixels that change when the button gains the focus.
    for (size_t i = 0; i < focused.size(); ++i) changed += focused[i] != unfocused[i];
    if (c.focusShown) {
      EXPECT_GT(changed, 100) << "a focus rectangle and a frame";
    } else {
      EXPECT_EQ(changed, 0) << "the face does not change with the focus";
    }
    leave();
    DestroyWindow(w);
  }
}

// The picture messages: 1056 tells whether a bitmap is set, 1063 answers 3,
// and 1077 makes the button draw itself and, on a face whose picture and
// caption share a place, keeps the relative alignment: the picture moves
// away from the caption (code 3: to the left, at the same height).
TEST_F(ButtonTest, PictureMessagesAnswerAndMoveThePicture) {
  HWND plain = button("444;;OK");
  EXPECT_EQ(SendMessageA(plain, 1063, 0, 0), 3);
  EXPECT_EQ(SendMessageA(plain, 1056, 0, 0), 0) << "no bitmap";
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  SendMessageA(plain, 1075, 0, reinterpret_cast<LPARAM>(bitmap));
  EXPECT_EQ(SendMessageA(plain, 1056, 0, 0), 1) << "a bitmap set";
  EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
  EXPECT_EQ(SendMessageA(plain, 1077, 4, 0), 1);
  EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & 0xF, BS_OWNERDRAW);

  const std::string red = writeBitmap("red.bmp", 16, 16, RGB(255, 0, 0), true);
  // A face whose caption and picture share the middle, so that relative alignment has something to
  // move.
  HWND pictured = button(("444;;Relative;" + red).c_str(), 0, 2);
  // The middle of the red pixels on the button's middle row.
  auto redMiddle = [&] {
    InvalidateRect(pictured, nullptr, TRUE);
    input::pumpMessages();
    int sum = 0, count = 0;
    for (int x = 0; x < 120; ++x)
      if (win32::snapshot::windowPixel(pictured, x, 30) == RGB(255, 0, 0)) sum += x, ++count;
    return count ? sum / count : -1;
  };
  const int centred = redMiddle();
  // 60 is the middle of the 120-pixel width. The tolerance of 4 allows for the caption covering
  // part of the picture.
  EXPECT_NEAR(centred, 60, 4) << "picture and caption both in the middle (the caption hides a little)";
  EXPECT_EQ(SendMessageA(pictured, 1077, 3, 0), 1);
  const int moved = redMiddle();
  EXPECT_GE(moved, 0) << "the picture is still drawn";
  // After code 3 the picture must sit more than 8 pixels left of where it was.
  EXPECT_LT(moved, centred - 8) << "half the caption's width to the left";
  DeleteObject(bitmap);
}

}  // namespace
