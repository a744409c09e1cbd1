// The "Static" control: text, frames, images, owner drawing and the STN_*
// notifications of SS_NOTIFY statics.
#include "control_fixture.h"

#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

// Adds nothing to test::ControlTest. In the tests, the fourth number passed to child() comes back
// as the control ID in notifications (7) and in DRAWITEMSTRUCT::CtlID (44).
class Static : public test::ControlTest {};

TEST_F(Static, NotifyStyleReportsClicksDoubleClicksAndEnabling) {
  // SS_NOTIFY is what makes the control report clicks; the next test shows that without it nothing
  // is reported.
  HWND s = child("Static", "label", SS_LEFT | SS_NOTIFY, 7, 10, 10, 100, 20);
  settle();
  input::click(s, 5, 5);
  input::pumpMessages();
  // The log is cleared after each step, so each expectation sees only the notifications of that
  // step.
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{7, STN_CLICKED}}));
  test::log().clear();
  // The first press of a double click still counts as a click, so STN_CLICKED comes before
  // STN_DBLCLK.
  input::doubleClick(s, 60, 10);  // away from the first click: a double click of its own
  input::pumpMessages();
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{7, STN_CLICKED}, {7, STN_DBLCLK}}));
  test::log().clear();
  // No messages are pumped here, so both notifications must be sent while EnableWindow is still
  // running.
  EnableWindow(s, FALSE);
  EnableWindow(s, TRUE);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{7, STN_DISABLE}, {7, STN_ENABLE}}));
}

TEST_F(Static, WithoutNotifyTheMouseGoesThroughToTheParent) {
  HWND s = child("Static", "label", SS_LEFT, 7, 10, 10, 100, 20);
  settle();
  // HTTRANSPARENT sends the hit on to the window underneath, the frame. So the click shows up as
  // WM_LBUTTONDOWN on frame, and the loop scans the whole log for it.
  EXPECT_EQ(SendMessageA(s, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  input::click(s, 5, 5);
  input::pumpMessages();
  EXPECT_TRUE(test::notifications().empty());
  bool parentGotClick = false;
  for (const test::Logged& l : test::log()) parentGotClick |= l.hwnd == frame && l.msg == WM_LBUTTONDOWN;
  EXPECT_TRUE(parentGotClick);
}

TEST_F(Static, TextIsKeptAndAnsweredAndTheDialogCodeIsStatic) {
  HWND s = child("Static", "first", SS_CENTER, 7, 10, 10, 100, 20);
  char text[32] = {};
  // The length returned leaves out the terminator: "first" gives 5.
  EXPECT_EQ(GetWindowTextA(s, text, sizeof text), 5);
  EXPECT_STREQ(text, "first");
  SetWindowTextA(s, "second");
  GetWindowTextA(s, text, sizeof text);
  EXPECT_STREQ(text, "second");
  EXPECT_EQ(SendMessageA(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  SendMessageA(s, WM_SETFONT, (WPARAM)font, FALSE);
  EXPECT_EQ(SendMessageA(s, WM_GETFONT, 0, 0), (LRESULT)font);
}

TEST_F(Static, ImagesAreAcceptedOnlyByTheMatchingStyle) {
  HWND icon = child("Static", "", SS_ICON, 1, 10, 10, 100, 100);
  HWND bitmap = child("Static", "", SS_BITMAP, 2, 10, 10, 100, 100);
  HWND text = child("Static", "", SS_LEFT, 3, 10, 10, 100, 100);
  HWND meta = child("Static", "", SS_ENHMETAFILE, 4, 10, 10, 100, 100);
  HICON hicon = LoadIconA(nullptr, IDI_EXCLAMATION);
  HBITMAP hbitmap = CreateBitmap(20, 10, 1, 32, nullptr);
  struct Case {
    HWND control;
    WPARAM type;
    HANDLE image;
    bool accepted;
  } cases[] = {
      {icon, IMAGE_ICON, hicon, true},       {icon, IMAGE_CURSOR, hicon, true},
      {icon, IMAGE_BITMAP, hbitmap, false},  {bitmap, IMAGE_BITMAP, hbitmap, true},
      {bitmap, IMAGE_ICON, hicon, false},    {text, IMAGE_BITMAP, hbitmap, false},
      {meta, IMAGE_ENHMETAFILE, hbitmap, false},
  };
  for (const Case& c : cases) {
    // Each case is labelled as control ID times 10 plus the image type. For example, the icon
    // control (ID 1) with IMAGE_CURSOR (2) is labelled 12.
    SCOPED_TRACE(GetDlgCtrlID(c.control) * 10 + (int)c.type);
    // The error is cleared first, so the check below sees only what this STM_SETIMAGE set.
    SetLastError(0);
    SendMessageA(c.control, STM_SETIMAGE, c.type, (LPARAM)c.image);
    if (c.type == IMAGE_ENHMETAFILE) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);  // a bitmap is no enhanced metafile
    }
    // A rejected image leaves no image behind, so STM_GETIMAGE answers 0.
    EXPECT_EQ(SendMessageA(c.control, STM_GETIMAGE, c.type, 0), c.accepted ? (LRESULT)c.image : 0);
    // The image is cleared again because the same hicon and hbitmap are used by later cases on
    // other controls.
    SendMessageA(c.control, STM_SETIMAGE, c.type, 0);
  }
  DeleteObject(hbitmap);
}

TEST_F(Static, ImageStaticTakesTheImageSizeUnlessCentred) {
  HWND fitted = child("Static", "", SS_BITMAP, 1, 10, 10, 100, 100);
  HWND centred = child("Static", "", SS_BITMAP | SS_CENTERIMAGE, 2, 10, 10, 100, 100);
  HBITMAP hbitmap = CreateBitmap(20, 10, 1, 32, nullptr);
  // The answer is 0 because the control had no image before this one.
  EXPECT_EQ(SendMessageA(fitted, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hbitmap), 0);
  SendMessageA(centred, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hbitmap);
  RECT r;
  GetClientRect(fitted, &r);
  // Without SS_CENTERIMAGE the control shrinks to the 20 x 10 bitmap; the centred one keeps its
  // 100 pixels.
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 10);
  GetClientRect(centred, &r);
  EXPECT_EQ(r.right, 100);
  // Setting a null image hands back the previous handle.
  EXPECT_EQ(SendMessageA(fitted, STM_SETIMAGE, IMAGE_BITMAP, 0), (LRESULT)hbitmap);  // the old one back
  DestroyWindow(fitted);
  DestroyWindow(centred);
  DeleteObject(hbitmap);
}

TEST_F(Static, IconStaticLoadsTheIconItsTextNamesAndSetIconAnswersTheOldOne) {
  HWND s = child("Static", "#32515", SS_ICON, 1, 10, 10, 100, 100);  // IDI_EXCLAMATION
  HICON loaded = (HICON)SendMessageA(s, STM_GETICON, 0, 0);
  ASSERT_NE(loaded, nullptr);
  RECT r;
  GetClientRect(s, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON));
  char text[8] = {1};
  EXPECT_EQ(GetWindowTextA(s, text, sizeof text), 0);  // the name is no label
  HICON other = LoadIconA(nullptr, IDI_HAND);
  // Each STM_SETICON answers the icon it replaces, so the second call puts the loaded icon back.
  EXPECT_EQ(SendMessageA(s, STM_SETICON, (WPARAM)other, 0), (LRESULT)loaded);
  EXPECT_EQ(SendMessageA(s, STM_SETICON, (WPARAM)loaded, 0), (LRESULT)other);
}

TEST_F(Static, IconNamedByADialogTemplateOrdinal) {
  const char ordinal[] = {(char)0xFF, 0x03, 0x7F, 0};  // 32515, IDI_EXCLAMATION, as dialogs pass it
  HWND s = child("Static", ordinal, SS_ICON, 1, 10, 10, 100, 100);
  EXPECT_EQ(SendMessageA(s, STM_GETICON, 0, 0), (LRESULT)LoadIconA(nullptr, IDI_EXCLAMATION));
}

TEST_F(Static, OwnerDrawnStaticAsksItsParent) {
  HWND s = child("Static", "", SS_OWNERDRAW, 44, 10, 10, 60, 30);
  settle();
  std::vector<DRAWITEMSTRUCT> drawn;
  // When the answer hook returns true, r becomes the reply to the message; when it returns false,
  // the message goes on as usual.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
    if (msg != WM_DRAWITEM) return false;
    drawn.push_back(*(DRAWITEMSTRUCT*)lParam);
    r = TRUE;
    return true;
  };
  // Invalidating and then UpdateWindow force exactly one WM_PAINT right away, so exactly one
  // WM_DRAWITEM is captured.
  InvalidateRect(s, nullptr, TRUE);
  UpdateWindow(s);
  // The hook is removed here, before `drawn` goes out of scope, so later messages cannot reach a
  // dead capture.
  test::answer() = nullptr;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].CtlType, (UINT)ODT_STATIC);
  EXPECT_EQ(drawn[0].CtlID, 44u);
  EXPECT_EQ(drawn[0].itemAction, (UINT)ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].hwndItem, s);
  // rcItem covers the whole 60-pixel-wide client area.
  EXPECT_EQ(drawn[0].rcItem.right, 60);
}

TEST_F(Static, TextPaintsWithTheBrushAndColourItsParentAnswers) {
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // The hook is set before the control is created, so its very first paint already asks for the
  // brush and the text colour.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_CTLCOLORSTATIC) return false;
    SetTextColor((HDC)wParam, RGB(0, 0, 255));
    r = (LRESULT)yellow;
    return true;
  };
  HWND s = child("Static", "\xdb\xdb\xdb\xdb\xdb\xdb", SS_LEFT, 1, 10, 10, 150, 30);
  UpdateWindow(s);
  // The bottom-right corner lies past the text, so it shows the yellow brush the parent returned.
  EXPECT_EQ(win32::snapshot::windowPixel(s, 140, 25), RGB(255, 255, 0));
  bool blue = false;
  // The top-left 40 x 14 pixels are searched for a strongly blue text pixel; the search stops at
  // the first one found.
  for (int x = 0; x < 40 && !blue; ++x)
    for (int y = 0; y < 14 && !blue; ++y) {
      COLORREF p = win32::snapshot::windowPixel(s, x, y);
      blue = GetBValue(p) > 200 && GetRValue(p) < 100 && GetGValue(p) < 100;
    }
  EXPECT_TRUE(blue);
  // The hook is dropped before the window and the brush go, so no later WM_CTLCOLORSTATIC can
  // return a deleted brush.
  test::answer() = nullptr;
  DestroyWindow(s);
  DeleteObject(yellow);
}

TEST_F(Static, SnapshotOfTheKinds) {
  // The frame is enlarged so that two columns 180 pixels wide and ten rows at a 29-pixel pitch
  // fit. The last row starts at 5 + 9 * 29 = 266.
  SetWindowPos(frame, nullptr, 0, 0, 420, 330, SWP_NOMOVE | SWP_NOZORDER);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  enum Row { kWraps, kCentred, kRight, kNoPrefix, kPath, kVertical, kBlack, kGrayFrame, kEtched, kIcon, kRows };
  struct Kind {
    const char* text;
    DWORD style;
  } kinds[kRows] = {
      {"Left text that wraps over two lines", SS_LEFT},
      {"Centred", SS_CENTER},
      {"Right", SS_RIGHT},
      {"&Prefix and SS_NOPREFIX &", SS_LEFT | SS_NOPREFIX},
      {"C:\\path\\that\\is\\much\\too\\long\\for\\it\\file.txt", SS_LEFT | SS_PATHELLIPSIS},
      {"Centred vertically", SS_LEFT | SS_CENTERIMAGE | SS_SUNKEN},
      {"", SS_BLACKRECT},
      {"", SS_GRAYFRAME},
      {"", SS_ETCHEDFRAME},
      {"#32516", SS_ICON},
  };
  HWND cells[2][kRows] = {};
  for (int col = 0; col < 2; ++col) {
    for (int row = 0; row < kRows; ++row) {
      // IDs are 100–109 in the left column and 120–129 in the right one, which is disabled.
      HWND s = child("Static", kinds[row].text, kinds[row].style | (col ? WS_DISABLED : 0), 100 + row + col * 20,
                     10 + col * 200, 5 + row * 29, 180, 26);
      SendMessageA(s, WM_SETFONT, (WPARAM)font, FALSE);
      cells[col][row] = s;
    }
  }
  HWND line = child("Static", "", SS_ETCHEDHORZ, 99, 200, 270, 180, 2);
  const std::string path = test::snapshotPath("static_kinds.png");
  // The picture is saved before any of the pixel checks, so it exists even when a check fails.
  ASSERT_TRUE(win32::snapshot::saveWindowPng(frame, path.c_str()));

  // What each static shows, by regions of its own 180 x 26 pixels.
  auto ink = [](HWND s, RECT area) { return test::countPixels(s, area, test::isInk); };
  auto colour = [](HWND s, RECT area, int index) {
    const COLORREF wanted = GetSysColor(index);
    return test::countPixels(s, area, [&](COLORREF p) { return p == wanted; });
  };
  // The last column with ink: where the drawn text ends.
  auto lastInk = [](HWND s) {
    // The scan runs from the right edge leftward and returns the first column holding any ink; it
    // returns -1 for a blank control.
    for (int x = 179; x >= 0; --x)
      for (int y = 0; y < 26; ++y)
        if (test::isInk(win32::snapshot::windowPixel(s, x, y))) return x;
    return -1;
  };
  const RECT whole{0, 0, 180, 26};
  for (int row = kWraps; row <= kVertical; ++row) {
    SCOPED_TRACE(kinds[row].text);
    // Enabled text must show ink. Disabled text must show none, only grey.
    EXPECT_GE(ink(cells[0][row], whole), 30);
    EXPECT_EQ(ink(cells[1][row], whole), 0) << "disabled text is grey";
    EXPECT_GE(test::countPixels(cells[1][row], whole, test::isGreyText), 30);
  }
  // Wrapped onto a second line; centred; against the right edge.
  EXPECT_GE(ink(cells[0][kWraps], RECT{0, 0, 60, 12}), 15);
  // With ink in both the top and the bottom half of the left edge, the text must have wrapped onto
  // a second line.
  EXPECT_GE(ink(cells[0][kWraps], RECT{0, 13, 60, 26}), 15);
  // Centred text leaves the outer 50 pixels on each side empty.
  EXPECT_EQ(ink(cells[0][kCentred], RECT{0, 0, 50, 26}) + ink(cells[0][kCentred], RECT{130, 0, 180, 26}), 0);
  EXPECT_GE(ink(cells[0][kCentred], RECT{60, 0, 120, 26}), 15);
  EXPECT_EQ(ink(cells[0][kRight], RECT{0, 0, 130, 26}), 0);
  // Right-aligned text must end within 5 pixels of column 179.
  EXPECT_GE(lastInk(cells[0][kRight]), 175);
  // Without prefixes both '&' are drawn: the text ends where its whole extent does.
  {
    // The extent is measured with the same font the control uses, and the old object is selected
    // back before the DC is released.
    HDC dc = GetDC(cells[0][kNoPrefix]);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    const std::string text = kinds[kNoPrefix].text;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(cells[0][kNoPrefix], dc);
    // A ±3-pixel tolerance covers the difference between the advance width and where the ink
    // really ends.
    EXPECT_NEAR(lastInk(cells[0][kNoPrefix]), extent.cx - 1, 3);
  }
  // The path is cut in its middle: it keeps the file name, so it differs
  // from the same text cut at the edge.
  HWND plain = CreateWindowExA(0, "Static", kinds[kPath].text, WS_POPUP | WS_VISIBLE | SS_LEFT, 500, 50, 180, 26,
                               frame, nullptr, nullptr, nullptr);
  SendMessageA(plain, WM_SETFONT, (WPARAM)font, FALSE);
  EXPECT_GE(test::differingPixels(cells[0][kPath], plain, RECT{90, 0, 180, 26}), 20);
  EXPECT_EQ(test::differingPixels(cells[0][kPath], plain, RECT{0, 0, 30, 26}), 0) << "the same start";
  DestroyWindow(plain);
  // Centred vertically in a sunken edge.
  EXPECT_EQ(win32::snapshot::windowPixel(cells[0][kVertical], 0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(win32::snapshot::windowPixel(cells[0][kVertical], 179, 25), GetSysColor(COLOR_3DHIGHLIGHT));
  // The top and bottom 5-pixel bands stay free of ink.
  EXPECT_EQ(ink(cells[0][kVertical], RECT{0, 0, 180, 5}) + ink(cells[0][kVertical], RECT{0, 21, 180, 26}), 0);
  // Rectangles and frames of the system colours, whole, enabled or not.
  for (int col = 0; col < 2; ++col) {
    // The black rectangle fills all 180 * 26 = 4680 pixels, whether enabled or not.
    EXPECT_EQ(colour(cells[col][kBlack], whole, COLOR_3DDKSHADOW), 180 * 26);
    // The grey frame draws its whole top row and left column but leaves the middle alone.
    EXPECT_EQ(colour(cells[col][kGrayFrame], RECT{0, 0, 180, 1}, COLOR_3DSHADOW), 180);
    EXPECT_EQ(colour(cells[col][kGrayFrame], RECT{0, 0, 1, 26}, COLOR_3DSHADOW), 26);
    EXPECT_NE(win32::snapshot::windowPixel(cells[col][kGrayFrame], 90, 13), GetSysColor(COLOR_3DSHADOW));
    // The etched frame's left edge is a shadow column followed by a highlight column.
    EXPECT_EQ(win32::snapshot::windowPixel(cells[col][kEtched], 0, 13), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(win32::snapshot::windowPixel(cells[col][kEtched], 1, 13), GetSysColor(COLOR_3DHIGHLIGHT));
  }
  // The etched horizontal line is a shadow row above a highlight row.
  EXPECT_EQ(colour(line, RECT{0, 0, 180, 1}, COLOR_3DSHADOW), 180);
  EXPECT_EQ(colour(line, RECT{0, 1, 180, 2}, COLOR_3DHIGHLIGHT), 180);
  // The information icon in its blue at the top left; grey when disabled.
  auto blue = [](COLORREF p) { return GetBValue(p) > 150 && GetRValue(p) < 80 && GetGValue(p) < 80; };
  // The icon sits in the first 32 columns. Nothing blue appears past column 40, and the disabled
  // copy has no blue at all.
  EXPECT_GE(test::countPixels(cells[0][kIcon], RECT{0, 0, 32, 26}, blue), 100);
  EXPECT_EQ(test::countPixels(cells[0][kIcon], RECT{40, 0, 180, 26}, blue), 0);
  EXPECT_EQ(test::countPixels(cells[1][kIcon], whole, blue), 0);
  EXPECT_GE(test::countPixels(cells[1][kIcon], RECT{0, 0, 32, 26}, test::isGreyText), 50);
}

}  // namespace
