// The "Button" control: check states, clicks by mouse, space bar and
// BM_CLICK, radio groups, notifications, dialog codes, owner drawing.
#include "control_fixture.h"

#include <algorithm>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

// Uses the ControlTest fixture, where child(class, text, style, id, x, y, width, height) makes a
// control whose id is the one its notifications carry.
class Button : public test::ControlTest {};

TEST_F(Button, MouseClickOnPushButtonNotifiesParentOnce) {
  HWND b = child("Button", "OK", BS_PUSHBUTTON, 10, 10, 10, 80, 24);
  settle();
  // A press and release inside the button: one BN_CLICKED with id 10, focus on the button, and
  // neither the pushed state nor capture left behind.
  input::click(b, 5, 5);
  input::pumpMessages();
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{10, BN_CLICKED}}));
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_FOCUS);  // pressed no more
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Button, ReleaseOutsideTheButtonDoesNotClick) {
  HWND b = child("Button", "OK", BS_PUSHBUTTON, 10, 10, 10, 80, 24);
  settle();
  // The press alone draws the button pushed, with no notification yet.
  input::mouseDown(b, 5, 5);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // x = 150 is beyond the 80-pixel width, so the button is drawn up. Releasing there sends no
  // BN_CLICKED but still ends the capture.
  input::mouseMove(b, 150, 5);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);  // drawn up while the mouse is away
  input::mouseUp(b, 150, 5);
  input::pumpMessages();
  EXPECT_TRUE(test::notifications().empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Button, SpaceBarPressesAndReleaseClicks) {
  HWND b = child("Button", "Check", BS_AUTOCHECKBOX, 11, 10, 10, 120, 20);
  SetFocus(b);
  settle();
  // The key press only pushes the button. The click, and with it the check of the automatic box,
  // comes on release.
  input::keyDown(VK_SPACE);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  EXPECT_TRUE(test::notifications().empty());
  input::keyUp(VK_SPACE);
  input::pumpMessages();
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{11, BN_CLICKED}}));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Button, AutomaticTypesChangeTheirCheckWhenClicked) {
  struct Case {
    DWORD style;
    std::vector<LRESULT> checks;  // after each of three clicks
  } cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
      {BS_RADIOBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  // Each style gets three BM_CLICKs. Automatic check boxes cycle, the three-state one through
  // indeterminate back to unchecked; the automatic radio button stays checked; the plain types
  // never change their own check. Every click still notifies.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // WS_GROUP starts a group at the button, and each button is destroyed before the next is made.
    HWND b = child("Button", "x", c.style | WS_GROUP, 12, 10, 10, 120, 20);
    settle();
    for (LRESULT expected : c.checks) {
      SendMessageA(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), expected);
    }
    EXPECT_EQ(test::notifications(),
              (std::vector<Notification>{{12, BN_CLICKED}, {12, BN_CLICKED}, {12, BN_CLICKED}}));
    DestroyWindow(b);
  }
}

TEST_F(Button, SetCheckKeepsToWhatTheTypeCanShow) {
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT got;
  } cases[] = {
      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED}, {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTO3STATE, BST_CHECKED, BST_CHECKED},     {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},     {BS_RADIOBUTTON, 7, BST_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND b = child("Button", "x", c.style, 1, 10, 10, 120, 20);
    // BM_SETCHECK keeps to the type: a two-state box given indeterminate shows checked, push
    // buttons and group boxes stay unchecked, and a radio button given 7 shows checked.
    SendMessageA(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.got);
    // The low two bits of BM_GETSTATE carry the same check value.
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & 3, c.got);
    DestroyWindow(b);
  }
}

TEST_F(Button, AutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  // WS_GROUP on a and d makes a, b and c one group and d another.
  HWND a = child("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 100, 20);
  HWND b = child("Button", "B", BS_AUTORADIOBUTTON, 2, 10, 30, 100, 20);
  HWND c = child("Button", "C", BS_AUTORADIOBUTTON, 3, 10, 50, 100, 20);
  HWND d = child("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 70, 100, 20);
  SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(d, BM_SETCHECK, BST_CHECKED, 0);
  settle();
  // Clicking c unchecks a in its own group and leaves d, checked in the other group, as it was.
  input::click(c, 5, 5);
  input::pumpMessages();
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{3, BN_CLICKED}}));
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(d, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  // The checked radio button is the group's tab stop.
  EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);
  EXPECT_EQ(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(Button, NotifyStyleReportsFocusAndDoubleClicks) {
  HWND plain = child("Button", "plain", BS_PUSHBUTTON, 1, 10, 10, 80, 24);
  HWND b = child("Button", "notify", BS_PUSHBUTTON | BS_NOTIFY, 2, 10, 40, 80, 24);
  settle();
  // plain has no BS_NOTIFY, so only b's gaining and losing focus is reported.
  SetFocus(plain);
  SetFocus(b);
  SetFocus(plain);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{2, BN_SETFOCUS}, {2, BN_KILLFOCUS}}));
  test::log().clear();
  // The first click of the double click gives b focus and a BN_CLICKED; with BS_NOTIFY the second
  // click comes as BN_DOUBLECLICKED.
  input::doubleClick(b, 5, 5);
  input::pumpMessages();
  EXPECT_EQ(test::notifications(),
            (std::vector<Notification>{{2, BN_SETFOCUS}, {2, BN_CLICKED}, {2, BN_DOUBLECLICKED}}));
  test::log().clear();
  // Without BS_NOTIFY the second click of a double click is a click.
  input::doubleClick(plain, 5, 5);
  input::pumpMessages();
  EXPECT_EQ(test::notifications(),
            (std::vector<Notification>{{2, BN_KILLFOCUS}, {1, BN_CLICKED}, {1, BN_CLICKED}}));
}

TEST_F(Button, DisabledButtonIgnoresClicks) {
  HWND b = child("Button", "OK", BS_PUSHBUTTON | WS_DISABLED, 10, 10, 10, 80, 24);
  settle();
  input::click(b, 5, 5);
  input::pumpMessages();
  // Neither the mouse nor BM_CLICK makes a disabled button notify.
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_TRUE(test::notifications().empty());
}

TEST_F(Button, DialogCodesFollowTheType) {
  struct Case {
    DWORD style;
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},                          {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},    {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_3STATE, DLGC_BUTTON},                            {BS_GROUPBOX, DLGC_STATIC},
      {BS_OWNERDRAW, DLGC_BUTTON},
  };
  // WM_GETDLGCODE follows the type: push buttons tell default from not, radio buttons add
  // DLGC_RADIOBUTTON, and a group box answers as a static control.
  for (const Case& c : cases) {
    HWND b = child("Button", "x", c.style, 1, 10, 10, 80, 24);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
}

TEST_F(Button, SetStyleChangesTheTypeAndItsDialogCode) {
  HWND b = child("Button", "OK", BS_PUSHBUTTON | BS_NOTIFY, 1, 10, 10, 80, 24);
  // BM_SETSTYLE replaces the type bits, while BS_NOTIFY, which lies outside BS_TYPEMASK, stays.
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & (BS_TYPEMASK | BS_NOTIFY), BS_DEFPUSHBUTTON | BS_NOTIFY);
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

// The messages a button itself gets, through a subclass.
WNDPROC buttonProcedure = nullptr;
// Shared by watchButton and the test below, and cleared before each step that is checked.
std::vector<test::Logged> buttonMessages;
// Records each message the subclassed button gets, then passes it on to the procedure saved in
// buttonProcedure. That procedure must be set before the button is sent anything.
LRESULT CALLBACK watchButton(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  buttonMessages.push_back(test::Logged{hwnd, msg, wParam, lParam});
  return CallWindowProcA(buttonProcedure, hwnd, msg, wParam, lParam);
}

TEST_F(Button, SetStyleSendsNoStyleMessagesAndClickPressesWithoutKeyState) {
  HWND b = child("Button", "OK", BS_PUSHBUTTON, 1, 10, 10, 80, 24);
  // SetWindowLongPtrA answers the old procedure, which watchButton calls on.
  buttonProcedure = (WNDPROC)SetWindowLongPtrA(b, GWLP_WNDPROC, (LONG_PTR)watchButton);
  buttonMessages.clear();
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // BM_SETSTYLE changes GWL_STYLE without sending WM_STYLECHANGING or WM_STYLECHANGED.
  for (const test::Logged& m : buttonMessages) {
    EXPECT_NE(m.msg, (UINT)WM_STYLECHANGING);
    EXPECT_NE(m.msg, (UINT)WM_STYLECHANGED);
  }
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  buttonMessages.clear();
  SendMessageA(b, BM_CLICK, 0, 0);
  auto down = std::find_if(buttonMessages.begin(), buttonMessages.end(),
                           [](const test::Logged& m) { return m.msg == WM_LBUTTONDOWN; });
  ASSERT_NE(down, buttonMessages.end());
  // BM_CLICK presses the button with a WM_LBUTTONDOWN whose wParam holds no key or button flags.
  EXPECT_EQ(down->wParam, 0u);
  EXPECT_EQ(test::notifications(), (std::vector<test::Notification>{{1, BN_CLICKED}}));
  DestroyWindow(b);
}

TEST_F(Button, GroupBoxLetsTheMouseThrough) {
  HWND g = child("Button", "Group", BS_GROUPBOX, 1, 10, 10, 200, 100);
  // The group box answers HTTRANSPARENT to hit tests, so the mouse goes to whatever lies under it.
  EXPECT_EQ(SendMessageA(g, WM_NCHITTEST, 0, MAKELPARAM(70, 70)), HTTRANSPARENT);
}

TEST_F(Button, GroupBoxWithAShorterTitleLeavesNoTraceOfTheOldOne) {
  HWND g = child("Button", "A rather long title", BS_GROUPBOX, 1, 10, 10, 200, 100);
  SendMessageA(g, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  // Counts near-black pixels, with each channel under 80, in the title strip from x 40 to 149 and
  // y 0 to 13, after repainting the frame and the box.
  auto darkPixels = [&] {
    UpdateWindow(frame);
    UpdateWindow(g);
    int dark = 0;
    for (int x = 40; x < 150; ++x)
      for (int y = 0; y < 14; ++y) {
        COLORREF p = win32::snapshot::windowPixel(g, x, y);
        dark += GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80;
      }
    return dark;
  };
  EXPECT_GT(darkPixels(), 0);
  // The shorter title is expected to need none of that strip, so any dark pixel left there would
  // be the old title not erased.
  SetWindowTextA(g, "A");
  EXPECT_EQ(darkPixels(), 0);
}

TEST_F(Button, OwnerDrawnButtonAsksItsParentWithItsState) {
  HWND b = child("Button", "", BS_OWNERDRAW, 33, 10, 10, 80, 24);
  settle();
  std::vector<DRAWITEMSTRUCT> drawn;
  // Collects every WM_DRAWITEM the parent gets, checking that wParam holds the control id 33, and
  // answers TRUE.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    if (msg != WM_DRAWITEM) return false;
    EXPECT_EQ(wParam, 33u);
    drawn.push_back(*(DRAWITEMSTRUCT*)lParam);
    r = TRUE;
    return true;
  };
  // The changes come in order: whole paint, pushed, focused, then disabled, and each is expected
  // to redraw through the parent.
  InvalidateRect(b, nullptr, TRUE);
  UpdateWindow(b);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  SetFocus(b);
  EnableWindow(b, FALSE);
  UpdateWindow(b);
  // The hook captures drawn by reference, so it is removed before the ASSERT below can return
  // early.
  test::answer() = nullptr;
  ASSERT_GE(drawn.size(), 4u);
  const DRAWITEMSTRUCT& first = drawn[0];
  EXPECT_EQ(first.CtlType, (UINT)ODT_BUTTON);
  EXPECT_EQ(first.CtlID, 33u);
  EXPECT_EQ(first.itemAction, (UINT)ODA_DRAWENTIRE);
  EXPECT_EQ(first.itemState, 0u);
  EXPECT_EQ(first.hwndItem, b);
  // rcItem is the button's client area, 80 by 24 from the origin.
  EXPECT_TRUE(first.rcItem.left == 0 && first.rcItem.top == 0 && first.rcItem.right == 80 &&
              first.rcItem.bottom == 24);
  EXPECT_EQ(drawn[1].itemAction, (UINT)ODA_SELECT);
  EXPECT_EQ(drawn[1].itemState, (UINT)ODS_SELECTED);
  EXPECT_EQ(drawn[2].itemAction, (UINT)ODA_FOCUS);
  // Focus is added while the button stays pushed, so both flags are set.
  EXPECT_EQ(drawn[2].itemState, (UINT)(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(drawn.back().itemState & ODS_DISABLED, (UINT)ODS_DISABLED);
  // A control that paints sends WM_CTLCOLORBTN before each WM_DRAWITEM.
  bool colourFirst = false;
  // Starting at 1 keeps i - 1 valid; only the first WM_DRAWITEM in the log is checked.
  for (size_t i = 1; i < test::log().size(); ++i)
    if (test::log()[i].msg == WM_DRAWITEM) {
      colourFirst = test::log()[i - 1].msg == WM_CTLCOLORBTN;
      break;
    }
  EXPECT_TRUE(colourFirst);
}

TEST_F(Button, ImageAndFontAreKeptAndAnsweredBack) {
  HWND b = child("Button", "", BS_PUSHBUTTON | BS_BITMAP, 1, 10, 10, 80, 40);
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
  // BM_SETIMAGE answers the image it replaces: 0 the first time, and the bitmap when it is
  // replaced by 0 below.
  EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap), 0);
  EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), (LRESULT)bitmap);
  // Only a bitmap is held, so asking for an icon gives 0.
  EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  // An unknown image type is refused with 0.
  EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, 7, (LPARAM)bitmap), 0);  // no such image type
  EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, 0), (LRESULT)bitmap);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  // There is no font until WM_SETFONT; then WM_GETFONT answers that font.
  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), 0);
  SendMessageA(b, WM_SETFONT, (WPARAM)font, TRUE);
  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), (LRESULT)font);
  DestroyWindow(b);
  DeleteObject(bitmap);
}

TEST_F(Button, PaintingStartsWithTheColourMessageOfItsKind) {
  // Push buttons ask WM_CTLCOLORBTN; check boxes, radio buttons and group boxes WM_CTLCOLORSTATIC.
  struct Case {
    DWORD style;
    UINT first;
  } cases[] = {
      {BS_PUSHBUTTON, WM_CTLCOLORBTN},       {BS_DEFPUSHBUTTON, WM_CTLCOLORBTN},
      {BS_CHECKBOX, WM_CTLCOLORSTATIC},      {BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
      {BS_RADIOBUTTON, WM_CTLCOLORSTATIC},   {BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC},
      {BS_3STATE, WM_CTLCOLORSTATIC},        {BS_GROUPBOX, WM_CTLCOLORSTATIC},
      {BS_AUTOCHECKBOX | BS_PUSHLIKE, WM_CTLCOLORBTN}, {BS_OWNERDRAW, WM_CTLCOLORBTN},
  };
  for (const Case& c : cases) {
    HWND b = child("Button", "b", c.style, 1, 10, 10, 100, 30);
    // The first paint happens before the log is cleared, so only the repaint after InvalidateRect
    // is examined.
    UpdateWindow(b);
    test::log().clear();
    InvalidateRect(b, nullptr, TRUE);
    UpdateWindow(b);
    UINT first = 0;
    // The first message the frame logs during the repaint must be the colour message. BS_PUSHLIKE
    // makes a check box ask like a push button.
    for (const test::Logged& l : test::log())
      if (l.hwnd == frame) {
        first = l.msg;
        break;
      }
    EXPECT_EQ(first, c.first) << std::hex << c.style;
    DestroyWindow(b);
  }
}

TEST_F(Button, CheckBoxPaintsWithTheBrushItsParentAnswers) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The parent answers WM_CTLCOLORSTATIC with a red brush, which the check box is expected to
  // paint its background with.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_CTLCOLORSTATIC) return false;
    r = (LRESULT)red;
    return true;
  };
  HWND b = child("Button", "", BS_AUTOCHECKBOX, 1, 10, 10, 120, 20);
  UpdateWindow(b);
  // (100, 10) is in a part the empty label leaves blank, so it shows only the background brush.
  EXPECT_EQ(win32::snapshot::windowPixel(b, 100, 10), RGB(255, 0, 0));
  test::answer() = nullptr;
  DestroyWindow(b);
  DeleteObject(red);
}

TEST_F(Button, SnapshotOfEveryKindNormalFocusedAndDisabled) {
  // The frame is grown to 470 by 370 to hold three 145-pixel-wide group boxes placed 150 apart.
  SetWindowPos(frame, nullptr, 0, 0, 470, 370, SWP_NOMOVE | SWP_NOZORDER);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  // Rows index the kinds, and kRows is their count, 9.
  enum Row { kPush, kDefault, kCheck, kThree, kRadio, kLeftText, kLike, kLines, kIcon, kRows };
  struct Kind {
    const char* text;
    DWORD style;
    WPARAM check;
  } kinds[kRows] = {
      {"Push", BS_PUSHBUTTON, 0},        {"Default", BS_DEFPUSHBUTTON, 0},
      {"Check", BS_AUTOCHECKBOX, 1},     {"Three", BS_AUTO3STATE, 2},
      {"Radio", BS_AUTORADIOBUTTON, 1},  {"Left text", BS_AUTOCHECKBOX | BS_LEFTTEXT, 1},
      {"Like", BS_AUTOCHECKBOX | BS_PUSHLIKE, 1},
      {"Two lines of a multi-line label", BS_PUSHBUTTON | BS_MULTILINE, 0},
      {"", BS_PUSHBUTTON | BS_ICON, 0},
  };
  HICON icon = LoadIconA(nullptr, IDI_EXCLAMATION);
  const char* columns[] = {"normal", "focused", "disabled"};
  enum Column { kNormal, kFocused, kDisabled };
  HWND cells[3][kRows] = {};
  int id = 100;
  for (int col = 0; col < 3; ++col) {
    child("Button", columns[col], BS_GROUPBOX, id++, 10 + col * 150, 5, 145, 330);
    for (int row = 0; row < kRows; ++row) {
      const Kind& k = kinds[row];
      // WS_GROUP on every button keeps the radio and check boxes from affecting each other. Each
      // row is 33 pixels below the last, and the icon row is 38 high instead of 30, so it spans y
      // 289 to 327, inside the group box running from 5 to 335.
      HWND b = child("Button", k.text, k.style | WS_GROUP | (col == 2 ? WS_DISABLED : 0), id++, 20 + col * 150,
                     25 + row * 33, 125, row == kIcon ? 38 : 30);
      SendMessageA(b, WM_SETFONT, (WPARAM)font, FALSE);
      // A check of 2 makes the three-state box indeterminate, and 0 leaves the push buttons as
      // they are.
      SendMessageA(b, BM_SETCHECK, k.check, 0);
      if (k.style & BS_ICON) SendMessageA(b, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
      if (col == 1) {
        // Sending WM_SETFOCUS directly makes every button of the focused column draw as focused,
        // which real focus could do for one window only.
        SendMessageA(b, WM_SETFOCUS, 0, 0);
      }
      cells[col][row] = b;
    }
  }
  // The PNG is written for inspection; the checks below read pixels from the windows, not from the
  // file.
  const std::string path = test::snapshotPath("button_kinds.png");
  ASSERT_TRUE(win32::snapshot::saveWindowPng(frame, path.c_str()));

  // What each button shows, by regions of its own 125 x 30 pixels.
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  auto ink = [](HWND b, RECT area) { return test::countPixels(b, area, test::isInk); };
  auto greyText = [](HWND b, RECT area) { return test::countPixels(b, area, test::isGreyText); };
  auto notFace = [&](HWND b, RECT area) { return test::countPixels(b, area, [&](COLORREF p) { return p != face; }); };
  // Regions in button coordinates: centred for push-style labels, besideBox for text right of a
  // box, leftLabel for BS_LEFTTEXT, and the insides of a box at the left edge or, for BS_LEFTTEXT,
  // at the right.
  const RECT whole{0, 0, 125, 30}, centred{30, 6, 95, 24}, besideBox{17, 6, 80, 24}, leftLabel{0, 6, 60, 24};
  const RECT boxInside{2, 10, 11, 19}, rightBoxInside{114, 10, 123, 19};
  // One label region per row; the icon row has an empty one and skips the label checks.
  const RECT labels[kRows] = {centred, centred, besideBox, besideBox, besideBox, leftLabel, centred, {5, 2, 120, 28},
                              {0, 0, 0, 0}};
  for (int row = 0; row < kRows; ++row) {
    SCOPED_TRACE(std::string("row ") + (row == kIcon ? "icon" : kinds[row].text));
    // In every row, the icon row included, at least 20 pixels must differ between the focused and
    // the normal button.
    HWND normal = cells[kNormal][row], focused = cells[kFocused][row], disabled = cells[kDisabled][row];
    if (row != kIcon) {
      // The label: black text, focused or not; grey and embossed when disabled.
      EXPECT_GE(ink(normal, labels[row]), 15);
      EXPECT_GE(ink(focused, labels[row]), 15);
      // A disabled label has no black ink at all, only grey text.
      EXPECT_EQ(ink(disabled, labels[row]), 0);
      EXPECT_GE(greyText(disabled, labels[row]), 15);
    }
    // The focus shows (a dotted rectangle) in the focused column only.
    EXPECT_GE(test::differingPixels(focused, normal, whole), 20) << "no focus shown";
  }
  // Push buttons: the 3-D face; the default one in a frame of its own.
  for (int col : {kNormal, kFocused, kDisabled}) {
    // In every column the push button's inside shows the face colour, and only the default one has
    // the window-frame colour at its left edge, x = 0.
    EXPECT_EQ(win32::snapshot::windowPixel(cells[col][kPush], 5, 5), face);
    EXPECT_EQ(win32::snapshot::windowPixel(cells[col][kDefault], 0, 15), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_NE(win32::snapshot::windowPixel(cells[col][kPush], 0, 15), GetSysColor(COLOR_WINDOWFRAME));
  }
  // The checked box holds a black mark, the indeterminate one a grey one;
  // the radio button is round with a dot; the left-text box is on the right.
  for (int col : {kNormal, kFocused}) {
    EXPECT_GE(ink(cells[col][kCheck], boxInside), 5) << columns[col];
    // The indeterminate box holds grey, not black.
    EXPECT_EQ(ink(cells[col][kThree], boxInside), 0) << columns[col];
    EXPECT_GE(greyText(cells[col][kThree], boxInside), 5) << columns[col];
    // (0, 8) is outside the round radio button, so it shows the face; the dot is looked for within
    // x 4 to 8 and y 12 to 16.
    EXPECT_EQ(win32::snapshot::windowPixel(cells[col][kRadio], 0, 8), face) << "round: " << columns[col];
    EXPECT_GE(ink(cells[col][kRadio], RECT{4, 12, 9, 17}), 4) << columns[col];
    // With BS_LEFTTEXT the box, and so its mark, sits at the right edge.
    EXPECT_GE(ink(cells[col][kLeftText], rightBoxInside), 5) << columns[col];
  }
  EXPECT_EQ(ink(cells[kDisabled][kCheck], boxInside), 0) << "a disabled mark is grey";
  // A checked push-like check box looks pressed: its face is dithered.
  EXPECT_GE(notFace(cells[kNormal][kLike], RECT{5, 5, 30, 25}), 50);
  // The multi-line label takes two lines.
  for (int col : {kNormal, kFocused}) {
    // Ink in both the top strip (y 2 to 7) and the bottom strip (y 22 to 27) shows that the label
    // takes two lines.
    EXPECT_GE(ink(cells[col][kLines], RECT{5, 2, 120, 8}), 10) << columns[col];
    EXPECT_GE(ink(cells[col][kLines], RECT{5, 22, 120, 28}), 10) << columns[col];
  }
  // The icon in colour, centred; disabled in grey only.
  auto yellow = [](COLORREF p) { return GetRValue(p) > 200 && GetGValue(p) > 200 && GetBValue(p) < 100; };
  // The icon area is 33 by 32 pixels around the middle of the 125-pixel width, whose centre is
  // 62.5. Yellow means red and green over 200 and blue under 100. The left 40 columns must hold
  // none of it.
  const RECT iconPlace{46, 3, 79, 35};
  EXPECT_GE(test::countPixels(cells[kNormal][kIcon], iconPlace, yellow), 50);
  EXPECT_EQ(test::countPixels(cells[kNormal][kIcon], RECT{0, 0, 40, 38}, yellow), 0) << "centred";
  // Disabled, the icon leaves no yellow anywhere, yet at least 50 non-face pixels where it sits,
  // so it is still drawn.
  EXPECT_EQ(test::countPixels(cells[kDisabled][kIcon], RECT{0, 0, 125, 38}, yellow), 0);
  EXPECT_GE(notFace(cells[kDisabled][kIcon], iconPlace), 50);
}

}  // namespace

namespace {

class ButtonGroup : public test::ControlTest {};

// An automatic radio button clears the other checked radio buttons of its
// group, whatever their type or class (their dialog code says radio button),
// and leaves the unchecked ones alone.
TEST_F(ButtonGroup, AutoRadioButtonClearsEveryCheckedRadioButtonOfItsGroup) {
  HWND plain = child("Button", "plain", BS_RADIOBUTTON | WS_GROUP, 1, 10, 10, 100, 20);
  HWND clicked = child("Button", "auto", BS_AUTORADIOBUTTON, 2, 10, 30, 100, 20);
  // Recorder windows with ids 3 and 4 that, through the hook below, answer as radio buttons, one
  // checked and one not.
  HWND checkedOwn = CreateWindowExA(0, test::recorderClass(), "", WS_CHILD | WS_VISIBLE, 10, 50, 100, 20, frame,
                                    (HMENU)3, nullptr, nullptr);
  HWND uncheckedOwn = CreateWindowExA(0, test::recorderClass(), "", WS_CHILD | WS_VISIBLE, 10, 70, 100, 20, frame,
                                      (HMENU)4, nullptr, nullptr);
  HWND box = child("Button", "box", BS_AUTOCHECKBOX, 5, 10, 90, 100, 20);
  // plain starts checked in the same group as clicked; box is checked too but is no radio button.
  SendMessageA(plain, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  test::answer() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    // Only these two windows are answered here; every other window and message falls through to
    // the recorder's own handling.
    if (h != checkedOwn && h != uncheckedOwn) return false;
    if (msg == WM_GETDLGCODE) r = DLGC_BUTTON | DLGC_RADIOBUTTON;
    else if (msg == BM_GETCHECK) r = h == checkedOwn ? BST_CHECKED : BST_UNCHECKED;
    else return false;
    return true;
  };
  settle();
  // BM_CLICK on the automatic radio button checks it and clears the others.
  SendMessageA(clicked, BM_CLICK, 0, 0);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(clicked, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);  // not a radio button
  std::vector<std::pair<HWND, WPARAM>> setChecks;
  // Only checkedOwn is expected to get BM_SETCHECK, with BST_UNCHECKED; the unchecked one is left
  // alone.
  for (const test::Logged& l : test::log())
    if (l.msg == BM_SETCHECK) setChecks.emplace_back(l.hwnd, l.wParam);
  EXPECT_EQ(setChecks, (std::vector<std::pair<HWND, WPARAM>>{{checkedOwn, BST_UNCHECKED}}));
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{2, BN_CLICKED}}));
}

// WM_PRINTCLIENT (and WM_PAINT with a DC) leaves the button's font selected
// in the caller's DC.
TEST_F(ButtonGroup, PaintingIntoAGivenDCLeavesTheButtonsFontSelected) {
  // A bold Arial font with a character height of 11, unlike the system font put into the DC, so
  // the check below can tell which font is selected.
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  const DWORD styles[] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_GROUPBOX, BS_OWNERDRAW};
  for (DWORD style : styles) {
    for (UINT msg : {WM_PRINTCLIENT, WM_PAINT}) {
      // A fresh button for each pair, given the font before it paints.
      HWND b = child("Button", "b", style, 1, 10, 10, 100, 30);
      SendMessageA(b, WM_SETFONT, (WPARAM)font, FALSE);
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 30);
      HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
      // The DC starts with the system font, so finding font afterwards means the button left its
      // own selected.
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
      SendMessageA(b, msg, (WPARAM)dc, 0);
      EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), (HGDIOBJ)font) << std::hex << style << " " << msg;
      // The DC's original objects go back into it before the bitmap and the DC are deleted.
      SelectObject(dc, oldFont);
      SelectObject(dc, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(dc);
      DestroyWindow(b);
    }
  }
  DeleteObject(font);
}

}  // namespace

namespace {

class ButtonColour : public test::ControlTest {};

// A visible button repaints at once on focus and state changes, and each
// repaint starts with the colour message of its kind to the parent, before
// any notification of the change.
TEST_F(ButtonColour, FocusAndStateChangesRepaintStartingWithTheColourMessage) {
  // Each kind with the colour message it paints with. BS_NOTIFY on the boxes makes focus changes
  // send WM_COMMAND too, which must come after the colour message.
  struct Case {
    DWORD style;
    UINT colour;
  } cases[] = {{BS_PUSHBUTTON, WM_CTLCOLORBTN}, {BS_AUTOCHECKBOX | BS_NOTIFY, WM_CTLCOLORSTATIC},
               {BS_AUTORADIOBUTTON | BS_NOTIFY, WM_CTLCOLORSTATIC}};
  const struct Change {
    const char* name;
    void (*apply)(HWND);
  } changes[] = {
      {"focus", [](HWND b) { SetFocus(b); }},
      {"state", [](HWND b) { SendMessageA(b, BM_SETSTATE, TRUE, 0); }},
      {"check", [](HWND b) { SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0); }},
  };
  for (const Case& c : cases)
    for (const Change& change : changes) {
      // A push button shows no check, so the check change is not tried for it.
      if (c.style == BS_PUSHBUTTON && change.apply == changes[2].apply) continue;  // no check to show
      HWND b = child("Button", "b", c.style, 7, 10, 10, 100, 30);
      // The button is painted and focus is moved to the frame first, so each change alters what is
      // shown.
      UpdateWindow(b);
      SetFocus(frame);
      settle();
      change.apply(b);
      UINT first = 0;
      // The first of the frame's colour and command messages after the change must be the colour
      // message of the button's kind.
      for (const test::Logged& l : test::log())
        if (l.hwnd == frame && (l.msg == WM_CTLCOLORBTN || l.msg == WM_CTLCOLORSTATIC || l.msg == WM_COMMAND)) {
          first = l.msg;
          break;
        }
      EXPECT_EQ(first, c.colour) << std::hex << c.style << " " << change.name;
      DestroyWindow(b);
    }
}

}  // namespace
