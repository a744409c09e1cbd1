// The "ToolbarWindow32" control: buttons from a bitmap strip of the
// program, layout, clicks with WM_COMMAND, check and check-group buttons,
// state messages, placement, and the tool tips it owns.
#include "comctl_fixture.h"

#include <vector>

namespace input = win32::input;
using test::Event;

namespace {

// Builds a TBBUTTON with only image, command, state and style set. The zero-initialised rest
// leaves dwData and iString at 0 unless the caller sets them.
TBBUTTON button(int image, int id, BYTE style, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = id;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}

// What the parent was told, without the NM_CUSTOMDRAW of each repaint.
std::vector<Event> toldBesidesPainting() {
  // Filters the fixture's event log, dropping WM_NOTIFY entries whose code field b is
  // NM_CUSTOMDRAW. Every repaint sends those, so without the filter the expected sequences would
  // depend on how often the bar repaints.
  std::vector<Event> told;
  for (const Event& e : test::events())
    if (!(e.msg == WM_NOTIFY && e.b == (int)NM_CUSTOMDRAW)) told.push_back(e);
  return told;
}

// Fixture for the toolbar tests. It builds bars from the program's bitmap strip and drives them
// with synthetic mouse input.
class Toolbar : public test::CommonControlTest {
 protected:
  // Red plain button 10, a separator, green check 11, a separator, blue and
  // black check-group buttons 12 and 13.
  HWND make(DWORD style = 0) {
    // Six entries, two of them separators, so indexes and commands differ: index 2 is command 11,
    // index 4 is 12 and index 5 is 13.
    const TBBUTTON buttons[] = {button(0, 10, TBSTYLE_BUTTON), button(0, 0, TBSTYLE_SEP),
                                button(1, 11, TBSTYLE_CHECK),  button(0, 0, TBSTYLE_SEP),
                                button(2, 12, TBSTYLE_CHECKGROUP), button(3, 13, TBSTYLE_CHECKGROUP)};
    // Control id 1 is what WM_NOTIFY and WM_COMMAND carry. Four 16x15 images come from the strip
    // resource, and a button size of 0x0 leaves the default, which the layout test expects to be
    // 24x22.
    HWND tb = CreateToolbarEx(frame, WS_VISIBLE | style, 1, 4, GetModuleHandleA(nullptr), test::kStripId, buttons, 6, 0, 0,
                              16, 15, sizeof(TBBUTTON));
    settle();
    return tb;
  }
  // Centre of the button at an index, taken from TB_GETITEMRECT. For an index the bar does not
  // have, r stays zero and the point is 0,0.
  static POINT centre(HWND tb, int index) {
    RECT r{};
    SendMessageA(tb, TB_GETITEMRECT, (WPARAM)index, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Clicks at the button's centre, then pumps messages so the bar's notifications and WM_COMMAND
  // reach the parent before the caller checks.
  static void clickButton(HWND tb, int index) {
    POINT c = centre(tb, index);
    input::click(tb, c.x, c.y);
    input::pumpMessages();
  }
};

TEST_F(Toolbar, LaysOutButtonsAndSeparatorsFromTheLeft) {
  HWND tb = make();
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 6);
  // Buttons are 24 wide and separators 8, all 22 high starting at y 2. So index 1 spans 24..32 and
  // index 2 spans 32..56, and the second separator, index 3, fills 56..64 before index 4.
  struct Case {
    int index;
    RECT rect;
  } cases[] = {{0, {0, 2, 24, 24}}, {1, {24, 2, 32, 24}}, {2, {32, 2, 56, 24}},
               {4, {64, 2, 88, 24}}, {5, {88, 2, 112, 24}}};
  for (const Case& c : cases) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, (WPARAM)c.index, reinterpret_cast<LPARAM>(&r))) << c.index;
    EXPECT_TRUE(EqualRect(&r, &c.rect)) << c.index << ": " << r.left << "," << r.top << "," << r.right << ","
                                        << r.bottom;
  }
  RECT none{};
  // Index 6 is past the last of six entries, so the call fails.
  EXPECT_FALSE(SendMessageA(tb, TB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&none)));
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 12, 0), 4);
  // Commands map to indexes, and an unknown command answers -1.
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 99, 0), -1);
  // Placed along the top of the parent's client area, as wide as it.
  RECT client{}, wr{};
  GetClientRect(frame, &client);
  GetWindowRect(tb, &wr);
  // Maps the toolbar's screen rect into the frame's client coordinates so it can be compared with
  // the client rect.
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr.top, 0);
  EXPECT_EQ(wr.right - wr.left, client.right);
  // The 22-pixel buttons plus 2 pixels above and 2 below give 26.
  EXPECT_EQ(wr.bottom - wr.top, 26);
}

TEST_F(Toolbar, DrawsTheStripImagesWithTheClassicGreyMappedToTheButtonFace) {
  HWND tb = make();
  POINT c = centre(tb, 0);
  RECT wr{}, fr{};
  GetWindowRect(tb, &wr);
  GetWindowRect(frame, &fr);
  // windowPixel reads frame-window coordinates, so every point inside the bar is shifted by the
  // bar's offset within the frame.
  int dx = wr.left - fr.left, dy = wr.top - fr.top;
  EXPECT_EQ(win32::snapshot::windowPixel(frame, dx + c.x, dy + c.y), RGB(255, 0, 0));
  c = centre(tb, 2);
  EXPECT_EQ(win32::snapshot::windowPixel(frame, dx + c.x, dy + c.y), RGB(0, 128, 0));
  // The image's corner: light grey in the file, the button face on screen.
  RECT r{};
  SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // Images are centred in the 24x22 button. With integer division, (24-16)/2 gives 4 across and
  // (22-15)/2 gives 3 down; the pixel 1,1 inside that corner is then tested.
  int imageLeft = r.left + (24 - 16) / 2, imageTop = r.top + (22 - 15) / 2;
  EXPECT_EQ(win32::snapshot::windowPixel(frame, dx + imageLeft + 1, dy + imageTop + 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Toolbar, ClickSendsBeginDragEndDragThenCommand) {
  HWND tb = make();
  clickButton(tb, 0);
  // The parent sees the drag pair around the command. Each entry holds the message, then control
  // id 1 or command id 10, then the code.
  EXPECT_EQ(toldBesidesPainting(), (std::vector<Event>{{WM_NOTIFY, 1, (int)TBN_BEGINDRAG},
                                                {WM_NOTIFY, 1, (int)TBN_ENDDRAG},
                                                {WM_COMMAND, 10, BN_CLICKED}}));
  // After the click there is no mouse capture and the button is no longer pressed.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 10, 0), TBSTATE_ENABLED);
}

TEST_F(Toolbar, ReleaseAwayFromTheButtonDoesNotCommand) {
  HWND tb = make();
  POINT c = centre(tb, 0);
  input::mouseDown(tb, c.x, c.y);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONPRESSED, 10, 0));
  // x 200 lies past the last button, which ends at 112, so the button stops showing as pressed
  // while the mouse is still down.
  input::mouseMove(tb, 200, c.y);
  input::pumpMessages();
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONPRESSED, 10, 0));
  input::mouseUp(tb, 200, c.y);
  input::pumpMessages();
  // Releasing away from the button sends no WM_COMMAND at all.
  for (const Event& e : test::events()) EXPECT_NE(e.msg, (UINT)WM_COMMAND);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Toolbar, CheckButtonsToggleAndCheckGroupsKeepOneChecked) {
  HWND tb = make();
  // The steps run in order on the same bar, so each step's expected states depend on the steps
  // before. Command 11 toggles on and off, then 12 and 13 take turns as the only checked group
  // member, and clicking the checked 13 again keeps it checked.
  struct Step {
    int clickIndex;
    bool checked11, checked12, checked13;
  } steps[] = {
      {2, true, false, false},  {2, false, false, false}, {4, false, true, false},
      {5, false, false, true},  {5, false, false, true},  // clicking the checked one keeps it
  };
  for (const Step& s : steps) {
    clickButton(tb, s.clickIndex);
    EXPECT_EQ(SendMessageA(tb, TB_ISBUTTONCHECKED, 11, 0) != 0, s.checked11);
    EXPECT_EQ(SendMessageA(tb, TB_ISBUTTONCHECKED, 12, 0) != 0, s.checked12);
    EXPECT_EQ(SendMessageA(tb, TB_ISBUTTONCHECKED, 13, 0) != 0, s.checked13);
  }
  // TB_CHECKBUTTON on a group member unchecks the others too.
  SendMessageA(tb, TB_CHECKBUTTON, 12, TRUE);
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 12, 0));
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONCHECKED, 13, 0));
}

TEST_F(Toolbar, DisabledButtonsIgnoreClicks) {
  HWND tb = make();
  // TB_ENABLEBUTTON answers TRUE for a known command.
  EXPECT_TRUE(SendMessageA(tb, TB_ENABLEBUTTON, 10, FALSE));
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONENABLED, 10, 0));
  clickButton(tb, 0);
  // Clicking the disabled button tells the parent nothing beyond painting.
  EXPECT_TRUE(toldBesidesPainting().empty());
  SendMessageA(tb, TB_ENABLEBUTTON, 10, TRUE);
  clickButton(tb, 0);
  // Once re-enabled, the same click ends with the command.
  EXPECT_EQ(toldBesidesPainting().back(), (Event{WM_COMMAND, 10, BN_CLICKED}));
}

TEST_F(Toolbar, StateMessagesAnswerMinusOneForUnknownCommands) {
  HWND tb = make();
  // Each query message answers -1 for command 99, which no button has.
  for (UINT msg : {TB_ISBUTTONCHECKED, TB_ISBUTTONENABLED, TB_ISBUTTONHIDDEN, TB_GETSTATE})
    EXPECT_EQ(SendMessageA(tb, msg, 99, 0), -1) << msg;
  EXPECT_FALSE(SendMessageA(tb, TB_SETSTATE, 99, TBSTATE_ENABLED));
  // TB_SETSTATE replaces the whole state, so TB_GETSTATE answers exactly the bits that were set.
  EXPECT_TRUE(SendMessageA(tb, TB_SETSTATE, 11, TBSTATE_ENABLED | TBSTATE_CHECKED));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 11, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
}

TEST_F(Toolbar, HidingAButtonMovesTheFollowingOnesLeft) {
  HWND tb = make();
  RECT before{}, after{};
  SendMessageA(tb, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&before));
  // Hiding command 10 (index 0) removes its 24 pixels, so the separator at index 1 and everything
  // after shift left; index 2 moves from 32 to 8.
  SendMessageA(tb, TB_HIDEBUTTON, 10, TRUE);
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONHIDDEN, 10, 0));
  // A hidden button has no item rect.
  EXPECT_FALSE(SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&after)));
  SendMessageA(tb, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.left, before.left - 24);
}

TEST_F(Toolbar, InsertDeleteGetAndButtonInfo) {
  HWND tb = make();
  TBBUTTON extra = button(3, 20, TBSTYLE_BUTTON);
  // Inserting at index 0 shifts every existing button up by one.
  EXPECT_TRUE(SendMessageA(tb, TB_INSERTBUTTONA, 0, reinterpret_cast<LPARAM>(&extra)));
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 20, 0), 0);
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 10, 0), 1);
  TBBUTTON got{};
  EXPECT_TRUE(SendMessageA(tb, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, 20);
  EXPECT_EQ(got.iBitmap, 3);
  // Index 50 is out of range.
  EXPECT_FALSE(SendMessageA(tb, TB_GETBUTTON, 50, reinterpret_cast<LPARAM>(&got)));

  // TB_SETCMDID takes an index, so this renames the inserted button to command 21.
  EXPECT_TRUE(SendMessageA(tb, TB_SETCMDID, 0, 21));
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_COMMAND;
  // Here TB_GETBUTTONINFOA looks the button up by command and answers its index, 0.
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONINFOA, 21, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.iImage, 3);
  EXPECT_EQ(info.idCommand, 21);
  // TBIF_BYINDEX makes wParam an index. Only the image changes, because TBIF_IMAGE is the only
  // other mask bit.
  info.dwMask = TBIF_IMAGE | TBIF_BYINDEX;
  info.iImage = 1;
  EXPECT_TRUE(SendMessageA(tb, TB_SETBUTTONINFOA, 0, reinterpret_cast<LPARAM>(&info)));
  SendMessageA(tb, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.iBitmap, 1);

  EXPECT_TRUE(SendMessageA(tb, TB_DELETEBUTTON, 0, 0));
  EXPECT_FALSE(SendMessageA(tb, TB_DELETEBUTTON, 40, 0));
  // The insert made seven buttons and one deletion brings the count back to six; deleting index 40
  // fails and changes nothing.
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 6);
  // The deletion is announced to the parent, with TBN_DELETINGBUTTON as the latest notification.
  EXPECT_EQ(test::notified().back().code, (UINT)TBN_DELETINGBUTTON);
}

TEST_F(Toolbar, RowsAndBottomPlacement) {
  // TBSTYLE_WRAPABLE allows more than one row, and CCS_BOTTOM places the bar along the parent's
  // bottom.
  HWND tb = make(TBSTYLE_WRAPABLE | CCS_BOTTOM);
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  RECT bound{};
  // Asks for 2 rows; bound receives the bar's bounding rectangle.
  SendMessageA(tb, TB_SETROWS, MAKEWPARAM(2, TRUE), reinterpret_cast<LPARAM>(&bound));
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 2);
  // TB_AUTOSIZE re-places the bar for its new height so that its bottom can be checked.
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  RECT client{}, wr{};
  GetClientRect(frame, &client);
  GetWindowRect(tb, &wr);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr.bottom, client.bottom);
  // The second row starts after the separator that ends the first (its
  // width a gap below it); the bar holds both rows and its borders.
  RECT last{};
  ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&last)));
  EXPECT_EQ(last.top, 2 + 22 + 8);
  // The bar's height ends 2 pixels below the last button's bottom.
  EXPECT_EQ(wr.bottom - wr.top, last.bottom + 2);
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
  // A larger size set with TB_SETBUTTONSIZE is kept exactly as given.
  EXPECT_TRUE(SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(30, 28)));
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(30, 28));
}

TEST_F(Toolbar, AddsImagesFromAnHBitmapAndRefusesBadOnes) {
  // The bar is created bare rather than through CreateToolbarEx, so no images exist before the
  // test adds its own.
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 30, frame, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(tb, nullptr);
  HBITMAP strip = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(test::kStripId));
  ASSERT_NE(strip, nullptr);
  // A null hInst makes nID a bitmap handle instead of a resource id.
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  // TB_ADDBITMAP answers the index of the first image it adds: 0 for the first four images and 4
  // for the next four.
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&add)), 0);
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&add)), 4);  // indexes continue
  // Resource 4242 is not found in the program, so the call answers -1. A null TBADDBITMAP pointer
  // also answers -1.
  TBADDBITMAP missing{GetModuleHandleA(nullptr), 4242};
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&missing)), -1);
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 1, 0), -1);
  DestroyWindow(tb);
  // The test deletes its own bitmap once the bar is gone.
  DeleteObject(strip);  // the caller's bitmap stays the caller's
}

TEST_F(Toolbar, ReplacedStripsChangedImagesIndentAndStrings) {
  HWND tb = make();
  HBITMAP other = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(test::kStripId));
  // Replaces the strip that was added from the program's instance and kStripId with the loaded
  // bitmap handle, 4 images.
  TBREPLACEBITMAP replace{GetModuleHandleA(nullptr), (UINT_PTR)test::kStripId, nullptr, reinterpret_cast<UINT_PTR>(other), 4};
  EXPECT_TRUE(SendMessageA(tb, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)));
  // The old instance and id were replaced, so the second call finds no strip under them and fails.
  EXPECT_FALSE(SendMessageA(tb, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)));  // no such strip now

  // TB_CHANGEBITMAP gives command 10 image 2. TB_GETBITMAP then answers that image, and -1 for a
  // command no button has.
  EXPECT_TRUE(SendMessageA(tb, TB_CHANGEBITMAP, 10, 2));
  EXPECT_EQ(SendMessageA(tb, TB_GETBITMAP, 10, 0), 2);
  EXPECT_EQ(SendMessageA(tb, TB_GETBITMAP, 99, 0), -1);

  // An indent of 5 moves the first button from x 0 to x 5.
  SendMessageA(tb, TB_SETINDENT, 5, 0);
  RECT r{};
  SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 5);

  // Two strings are added at once, and the answer is the index of the first, 0.
  EXPECT_EQ(SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0Save\0")), 0);
  TBBUTTON labelled = button(0, 40, TBSTYLE_BUTTON);
  // iString 1 selects the second added string, "Save".
  labelled.iString = 1;
  SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&labelled));
  char text[16] = {};
  // TB_GETBUTTONTEXTA answers the text length without the null, 4.
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONTEXTA, 40, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Save");
  DestroyWindow(tb);
  DeleteObject(other);
}

TEST_F(Toolbar, GetStringAnswersTheAddedStringAndItsLength) {
  HWND tb = make();
  EXPECT_EQ(SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0Save as\0")), 0);
  // wParam packs the buffer room in its low word and the string index in its high word. A null
  // buffer asks only for the length, and index 2, past the two strings, answers -1.
  struct Case {
    int index, room;
    bool buffer;
    LRESULT answer;
    const char* text;
  } cases[] = {
      {0, 16, true, 4, "Open"},  {1, 16, true, 7, "Save as"},
      {1, 0, false, 7, nullptr}, {2, 16, true, -1, nullptr},  // no buffer: the length; no such string: -1
  };
  for (const Case& c : cases) {
    // The buffer is prefilled so that a call which should not write can be told apart; only cases
    // with expected text check it.
    char text[16] = "untouched";
    EXPECT_EQ(SendMessageA(tb, TB_GETSTRINGA, MAKEWPARAM(c.room, c.index), c.buffer ? reinterpret_cast<LPARAM>(text) : 0),
              c.answer)
        << c.index << "/" << c.room;
    if (c.text) EXPECT_STREQ(text, c.text) << c.index << "/" << c.room;
  }
}

TEST_F(Toolbar, AddStringTakesAResourceIdOnlyWithAnInstance) {
  // Without an instance a number in lParam is no text to read: -1, nothing added.
  HWND tb = make();
  // Each value, 0 included, is read as a resource id, and with no instance in wParam it is
  // refused.
  for (LPARAM id : {LPARAM{1}, LPARAM{200}, LPARAM{0xFFFF}, LPARAM{0}})
    EXPECT_EQ(SendMessageA(tb, TB_ADDSTRINGA, 0, id), -1) << id;
  // Nothing was added, so index 0 is still missing.
  EXPECT_EQ(SendMessageA(tb, TB_GETSTRINGA, MAKEWPARAM(16, 0), 0), -1);
  // With the program's instance the same number names its string resource.
  EXPECT_EQ(SendMessageA(tb, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(GetModuleHandleA(nullptr)), 200), 0);
  // With the program's instance in wParam, id 200 loaded a resource string, which became index 0
  // and now has a length.
  EXPECT_GT(SendMessageA(tb, TB_GETSTRINGA, MAKEWPARAM(16, 0), 0), 0);
  // Strings in memory still come after them.
  const LRESULT next = SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Next\0"));
  // A memory string added afterwards gets an index past the resource string's.
  EXPECT_GT(next, 0);
  char text[8] = {};
  // A room of 8 holds "Next" and its null, and the answer is the length, 4.
  EXPECT_EQ(SendMessageA(tb, TB_GETSTRINGA, MAKEWPARAM(sizeof text, next), reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Next");
}

TEST_F(Toolbar, SetFontAnswersOneAndCreateGrowsButtonsToTheBitmap) {
  HWND tb = make();
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  // WM_SETFONT answers 1, and WM_GETFONT then returns the same handle.
  EXPECT_EQ(SendMessageA(tb, WM_SETFONT, (WPARAM)font, FALSE), 1);
  EXPECT_EQ((HFONT)SendMessageA(tb, WM_GETFONT, 0, 0), font);
  // CreateToolbarEx grows the button size to fit the image, 7 more than the image each way: a
  // 16x15 image needs 23x22. So a 16x15 button grows to 23x22, 40x30 is kept, and a 0x0 bitmap
  // size falls back to 16x15, giving 23x22 again.
  struct Case {
    int dxButton, dyButton, dxBitmap, dyBitmap;
    LRESULT size;
  } cases[] = {
      {16, 15, 16, 15, MAKELONG(23, 22)},  // too small for the image: grown
      {40, 30, 16, 15, MAKELONG(40, 30)},  // large enough: kept
      {10, 10, 0, 0, MAKELONG(23, 22)},    // the default 16x15 image
  };
  for (const Case& c : cases) {
    const TBBUTTON one = button(0, 10, TBSTYLE_BUTTON);
    // Control id 2 keeps these bars apart from the fixture's bar, which has id 1.
    HWND made = CreateToolbarEx(frame, WS_VISIBLE, 2, 4, GetModuleHandleA(nullptr), test::kStripId, &one, 1, c.dxButton,
                                c.dyButton, c.dxBitmap, c.dyBitmap, sizeof(TBBUTTON));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SendMessageA(made, TB_GETBUTTONSIZE, 0, 0), c.size) << c.dxButton << "x" << c.dyButton;
    DestroyWindow(made);
  }
}

TEST_F(Toolbar, FlatButtonsRiseUnderTheMouse) {
  HWND tb = make(TBSTYLE_FLAT);
  // No item is hot before the mouse arrives.
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  POINT c = centre(tb, 2);
  input::mouseMove(tb, c.x, c.y);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), 2);
  input::mouseMove(frame, 200, 200);  // leaving the bar
  input::pumpMessages();
  // Waits so the bar can notice that the mouse has left and clear its hot item.
  wait(250);
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  // Moving back in makes index 2 hot again so that its raised edge can be read.
  input::mouseMove(tb, c.x, c.y);
  input::pumpMessages();
  RECT r{}, wr{}, fr{};
  SendMessageA(tb, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  GetWindowRect(tb, &wr);
  GetWindowRect(frame, &fr);
  // The raised edge's light top-left line.
  EXPECT_EQ(win32::snapshot::windowPixel(frame, wr.left - fr.left + r.left, wr.top - fr.top + r.top + 5),
            GetSysColor(COLOR_BTNHIGHLIGHT));
  input::mouseMove(tb, centre(tb, 1).x, c.y);  // a separator is never hot
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
  // Once command 10 is disabled, TB_SETHOTITEM on index 0 makes nothing hot. Its answer of -1 is
  // the previous hot item, of which there was none after the separator.
  SendMessageA(tb, TB_ENABLEBUTTON, 10, FALSE);
  EXPECT_EQ(SendMessageA(tb, TB_SETHOTITEM, 0, 0), -1);  // disabled: not hot
  EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), -1);
}

TEST_F(Toolbar, HotItemChangesAreOfferedToTheParent) {
  HWND tb = make(TBSTYLE_FLAT);
  struct Offer {
    int idOld, idNew;
    DWORD flags;
  };
  // offers collects every TBN_HOTITEMCHANGE. The hook answers refuse, and a non-zero answer
  // refuses the change.
  std::vector<Offer> offers;
  bool refuse = false;
  test::notifyAnswer() = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TBN_HOTITEMCHANGE) return 0;
    const auto* hot = reinterpret_cast<NMTBHOTITEM*>(hdr);
    offers.push_back(Offer{hot->idOld, hot->idNew, hot->dwFlags});
    return refuse;
  };
  // Each step starts from the hot item the step before left, so idOld follows the previous idNew.
  // The exception is the step after the refusal, where idOld is still 12.
  struct Step {
    int index;  // TB_SETHOTITEM's, or -2: the mouse onto button 4
    bool refuse;
    int idOld, idNew;
    DWORD flags;
    LRESULT hot;  // TB_GETHOTITEM after
  } steps[] = {
      {0, false, 0, 10, HICF_OTHER | HICF_ENTERING, 0},
      {2, false, 10, 11, HICF_OTHER, 2},
      {-2, false, 11, 12, HICF_MOUSE, 4},
      {5, true, 12, 13, HICF_OTHER, 4},  // refused: stays
      {-1, false, 12, 0, HICF_OTHER | HICF_LEAVING, -1},
  };
  for (const Step& step : steps) {
    offers.clear();
    refuse = step.refuse;
    // -2 moves the mouse onto index 4 (command 12), so the change is reported with HICF_MOUSE.
    if (step.index == -2) {
      const POINT c = centre(tb, 4);
      input::mouseMove(tb, c.x, c.y);
      input::pumpMessages();
    } else {
      SendMessageA(tb, TB_SETHOTITEM, (WPARAM)step.index, 0);
    }
    // Exactly one offer is expected per change.
    ASSERT_EQ(offers.size(), 1u) << step.index;
    EXPECT_EQ(offers[0].idOld, step.idOld) << step.index;
    EXPECT_EQ(offers[0].idNew, step.idNew) << step.index;
    EXPECT_EQ(offers[0].flags, step.flags) << step.index;
    EXPECT_EQ(SendMessageA(tb, TB_GETHOTITEM, 0, 0), step.hot) << step.index;
  }
  offers.clear();
  // Setting -1 when nothing is hot is no change.
  SendMessageA(tb, TB_SETHOTITEM, (WPARAM)-1, 0);  // no change: nothing offered
  EXPECT_TRUE(offers.empty());
  // Clears the hook, so the lambda, which captures locals by reference, is not called after they
  // are gone.
  test::notifyAnswer() = nullptr;
}

TEST_F(Toolbar, OwnTooltipsAskTheParentForTheButtonText) {
  HWND tb = make(TBSTYLE_TOOLTIPS);
  // TBSTYLE_TOOLTIPS makes the bar create and own its tooltip window.
  HWND tips = (HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0);
  ASSERT_NE(tips, nullptr);
  // Six entries less the two separators leave four tools.
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 4);  // separators have no tool
  // The initial delay is 20 ms, so the 60 ms wait below is longer than it.
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 20);
  test::notifyAnswer() = [](NMHDR* hdr) -> LRESULT {
    // Only tool 12 gets text. The tooltip asks the parent through TTN_NEEDTEXTA, with idFrom set
    // to the button's command.
    if (hdr->code == TTN_NEEDTEXTA && hdr->idFrom == 12) {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
      lstrcpynA(info->szText, "Blue", sizeof info->szText);
    }
    return 0;
  };
  POINT c = centre(tb, 4);
  input::mouseMove(tb, c.x, c.y);
  input::pumpMessages();
  EXPECT_FALSE(IsWindowVisible(tips));  // not before the delay
  wait(60);
  EXPECT_TRUE(IsWindowVisible(tips));
  char text[32] = {};
  GetWindowTextA(tips, text, sizeof text);
  EXPECT_STREQ(text, "Blue");
  ASSERT_FALSE(test::notified().empty());
  // The first notification is that request for command 12.
  EXPECT_EQ(test::notified().front(), (test::Notified{12, (UINT)TTN_NEEDTEXTA}));
  // Clicking the button hides the tip.
  clickButton(tb, 4);
  EXPECT_FALSE(IsWindowVisible(tips));
  DestroyWindow(tb);
  // The tooltip is destroyed together with the bar.
  EXPECT_FALSE(IsWindow(tips));
}

}  // namespace

namespace {

// An image list of `colors.size()` square images of `size` pixels, each
// filled with its colour.
HIMAGELIST solidImages(int size, const std::vector<COLORREF>& colors) {
  // 32-bit colour with no mask, with an initial capacity equal to the colour count.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(colors.size()), 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The strip is n images wide, laid side by side, with image i filling x from i*size to
  // (i+1)*size.
  HBITMAP strip = CreateCompatibleBitmap(screen, size * static_cast<int>(colors.size()), size);
  // The screen DC is only needed to make compatible objects, so it is released at once.
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  for (size_t i = 0; i < colors.size(); ++i) {
    RECT r{static_cast<LONG>(i) * size, 0, static_cast<LONG>(i + 1) * size, size};
    HBRUSH brush = CreateSolidBrush(colors[i]);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  // The strip is deselected before it is handed to ImageList_Add and then deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_Add(list, strip, nullptr);
  DeleteObject(strip);
  return list;
}

// Draws one image at 0,0 onto a 32x32 bitmap and reads one pixel. x and y must fall inside the
// image for the answer to be its colour.
COLORREF imagePixel(HIMAGELIST list, int index, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);
  ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
  const COLORREF got = GetPixel(dc, x, y);
  // Restores the DC's original bitmap before deleting target, which must not be deleted while it
  // is selected.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return got;
}

}  // namespace

TEST_F(Toolbar, GetImageListAnswersTheAddedBitmapsAsAList) {
  HWND tb = make();
  // The bar answers its images as a list built from the strip: four images at the strip's 16x15
  // size.
  auto list = reinterpret_cast<HIMAGELIST>(SendMessageA(tb, TB_GETIMAGELIST, 0, 0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 15);
  // Image order follows the strip: red, green, blue, black.
  struct Case {
    int index;
    COLORREF color;
  } cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(0, 128, 0)}, {2, RGB(0, 0, 255)}, {3, RGB(0, 0, 0)}};
  // The point 8,7 lies in the middle of a 16x15 image.
  for (const Case& c : cases) EXPECT_EQ(imagePixel(list, c.index, 8, 7), c.color) << c.index;
}

TEST_F(Toolbar, SetImageListDrawsTheProgramsImagesAndAnswersTheListBefore) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, frame, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(tb, nullptr);
  // A bare bar has no list yet and answers 0.
  EXPECT_EQ(SendMessageA(tb, TB_GETIMAGELIST, 0, 0), 0);  // none yet
  HIMAGELIST first = solidImages(20, {RGB(255, 255, 0), RGB(0, 255, 255)});
  HIMAGELIST second = solidImages(20, {RGB(255, 0, 255)});
  // TB_SETIMAGELIST answers the previous list, and there is none yet.
  EXPECT_EQ(SendMessageA(tb, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(tb, TB_GETIMAGELIST, 0, 0)), first);
  // The buttons grow to hold the list's images.
  const DWORD size = static_cast<DWORD>(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0));
  EXPECT_GT(LOWORD(size), 20);
  EXPECT_GT(HIWORD(size), 20);
  // Bars made with CreateWindowExA need the TBBUTTON size before buttons are added.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Button 0 uses image 1 and button 1 uses image 0, so the centres show the second and first
  // colours. This shows that images are picked by iBitmap, not by position.
  const TBBUTTON buttons[] = {button(1, 10, TBSTYLE_BUTTON), button(0, 11, TBSTYLE_BUTTON)};
  SendMessageA(tb, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
  settle();
  RECT wr{}, fr{};
  GetWindowRect(tb, &wr);
  GetWindowRect(frame, &fr);
  const int dx = wr.left - fr.left, dy = wr.top - fr.top;
  POINT c = centre(tb, 0);
  EXPECT_EQ(win32::snapshot::windowPixel(frame, dx + c.x, dy + c.y), RGB(0, 255, 255));
  c = centre(tb, 1);
  EXPECT_EQ(win32::snapshot::windowPixel(frame, dx + c.x, dy + c.y), RGB(255, 255, 0));
  // Setting the second list answers the first.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(tb, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(second))),
            first);
  // The lists stay the program's: the tool bar's end leaves them whole.
  DestroyWindow(tb);
  // Destroying the bar leaves both lists with their images, and the test frees them itself.
  EXPECT_EQ(ImageList_GetImageCount(first), 2);
  EXPECT_EQ(ImageList_GetImageCount(second), 1);
  ImageList_Destroy(first);
  ImageList_Destroy(second);
}
