// The "ToolbarWindow32" control's layout and drawing: button text below
// the image or beside it (TBSTYLE_LIST, mixed buttons), rows wrapped to the
// width and set by TB_SETROWS, separator widths, padding, drop-down buttons,
// clipped buttons hidden and the standard images.
#include "comctl_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;
using test::Event;

using test::toolbarButton;
using test::toolbarItemRect;

namespace {

class ToolbarLayout : public test::CommonControlTest {
 protected:
  // A tool bar with the test strip and `buttons`, in `parent` (the frame when null).
  HWND make(DWORD style, std::vector<TBBUTTON> buttons, HWND parent = nullptr, int width = 100) {
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, width, 40,
                              parent ? parent : frame, (HMENU)1, nullptr, nullptr);
    EXPECT_NE(tb, nullptr);
    test::fillToolbar(tb, buttons);
    settle();
    return tb;
  }
  static COLORREF face() { return GetSysColor(COLOR_BTNFACE); }
};

// Text from TB_ADDSTRING (an index in iString) or a string of the caller's
// (a pointer in iString) is drawn below the image; TBSTYLE_LIST puts it
// beside the image. The buttons grow to hold it.
TEST_F(ToolbarLayout, ButtonTextIsDrawnBelowTheImageOrBesideItInListStyle) {
  struct Case {
    DWORD style;
    bool beside;
  } cases[] = {{0, false}, {TBSTYLE_LIST, true}};
  for (const Case& c : cases) {
    HWND tb = make(c.style | CCS_NORESIZE | CCS_NODIVIDER, {});
    ASSERT_EQ(SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open file\0")), 0);
    static const char own[] = "Save it";
    const TBBUTTON buttons[] = {toolbarButton(0, 10, BTNS_BUTTON, 0), toolbarButton(1, 11, BTNS_BUTTON, (INT_PTR)own),
                                toolbarButton(2, 12, BTNS_BUTTON)};
    SendMessageA(tb, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    SetWindowPos(tb, nullptr, 0, 0, 380, 60, SWP_NOMOVE | SWP_NOZORDER);
    char text[16] = {};
    EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONTEXTA, 11, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "Save it");
    char info[16] = {};
    TBBUTTONINFOA bi{sizeof bi, TBIF_TEXT};
    bi.pszText = info;
    bi.cchText = sizeof info;
    EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONINFOA, 10, reinterpret_cast<LPARAM>(&bi)), 0);
    EXPECT_STREQ(info, "Open file") << "the string its iString indexes";

    const LRESULT size = SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0);
    const TEXTMETRICA tm = [&] {
      TEXTMETRICA m{};
      HDC dc = GetDC(tb);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      GetTextMetricsA(dc, &m);
      SelectObject(dc, old);
      ReleaseDC(tb, dc);
      return m;
    }();
    if (c.beside) {
      EXPECT_GT(LOWORD(size), 24 + 20) << "wide enough for the image and the text beside it";
    } else {
      EXPECT_GE(HIWORD(size), 15 + tm.tmHeight) << "high enough for the image and the text below it";
    }
    // Every button has the same size; the one without text too.
    for (int i = 0; i < 3; ++i) {
      const RECT r = toolbarItemRect(tb, i);
      EXPECT_EQ(r.right - r.left, LOWORD(size)) << i;
      EXPECT_EQ(r.bottom - r.top, HIWORD(size)) << i;
    }

    test::Printed printed(tb);
    for (int i = 0; i < 3; ++i) {
      const RECT r = toolbarItemRect(tb, i);
      // Where the text goes: below the image's rows, or right of its columns.
      RECT textArea = r;
      if (c.beside)
        textArea.left += 3 + 16 + 2;
      else
        textArea.top += 3 + 15 + 1;
      InflateRect(&textArea, -2, -2);  // inside the button's edges
      if (i < 2)
        EXPECT_GT(printed.inked(textArea, face()), 10) << "text of button " << i;
      else
        EXPECT_EQ(printed.inked(textArea, face()), 0) << "button " << i << " has no text";
    }
    DestroyWindow(tb);
  }
}

// A disabled button's text is greyed: none of it in the button text colour.
TEST_F(ToolbarLayout, DisabledButtonTextIsGreyed) {
  HWND tb = make(CCS_NODIVIDER, {});
  SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Enabled\0Disabled\0"));
  const TBBUTTON buttons[] = {toolbarButton(0, 10, BTNS_BUTTON, 0), toolbarButton(1, 11, BTNS_BUTTON, 1, 0)};
  SendMessageA(tb, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
  test::Printed printed(tb);
  auto count = [&](const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(printed.dc, x, y) == colour;
    return n;
  };
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(count(toolbarItemRect(tb, 0), text), 0);
  RECT disabled = toolbarItemRect(tb, 1);
  InflateRect(&disabled, -2, -2);  // inside the edges
  disabled.top += 3 + 15;          // below the image
  EXPECT_EQ(count(disabled, text), 0);
  EXPECT_GT(count(disabled, GetSysColor(COLOR_3DSHADOW)), 0);
}

// TBSTYLE_EX_MIXEDBUTTONS in a TBSTYLE_LIST tool bar: only BTNS_SHOWTEXT
// buttons show their text; the others' text is their tool tip.
TEST_F(ToolbarLayout, MixedButtonsShowOnlyShowTextButtonsTextAndTipTheRest) {
  HWND tb = make(TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER, {});
  EXPECT_EQ(SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS), 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETEXTENDEDSTYLE, 0, 0), TBSTYLE_EX_MIXEDBUTTONS);
  SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Shown text\0Tip only\0"));
  const TBBUTTON buttons[] = {toolbarButton(0, 10, BTNS_SHOWTEXT | BTNS_AUTOSIZE, 0), toolbarButton(1, 11, BTNS_BUTTON, 1)};
  SendMessageA(tb, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  const RECT shown = toolbarItemRect(tb, 0), plain = toolbarItemRect(tb, 1);
  EXPECT_GT(shown.right - shown.left, (plain.right - plain.left) + 20);
  EXPECT_EQ(plain.right - plain.left, 24) << "an image-only button";

  test::Printed printed(tb);
  RECT right = shown;
  right.left += 3 + 16 + 2;
  EXPECT_GT(printed.inked(right, face()), 10);
  right = plain;
  right.left += 4 + 16;
  InflateRect(&right, -2, -3);
  EXPECT_EQ(printed.inked(right, face()), 0);

  // The tool tip asks the tool bar for the button's text: the hidden text answers.
  HWND tips = (HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0);
  ASSERT_NE(tips, nullptr);
  struct Case {
    int id;
    const char* tip;
  } cases[] = {{11, "Tip only"}, {10, ""}};
  for (const Case& c : cases) {
    NMTTDISPINFOA info{};
    info.hdr = NMHDR{tips, (UINT_PTR)c.id, TTN_GETDISPINFOA};
    info.lpszText = info.szText;
    SendMessageA(tb, WM_NOTIFY, (WPARAM)c.id, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, c.tip) << c.id;
  }

  // Without the extended style every button shows its text.
  SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, 0);
  test::Printed all(tb);
  right = toolbarItemRect(tb, 1);
  right.left += 3 + 16 + 2;
  EXPECT_GT(all.inked(right, face()), 10);
}

// TB_SETMAXTEXTROWS(0): the buttons show their images only and their text
// is their tool tip; TB_GETTEXTROWS answers the rows (1 until set).
TEST_F(ToolbarLayout, NoTextRowsLeaveImagesAndTipTheText) {
  HWND tb = make(TBSTYLE_TOOLTIPS | CCS_NODIVIDER, {});
  SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Print\0"));
  const TBBUTTON print = toolbarButton(0, 10, BTNS_BUTTON, 0);
  SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&print));
  EXPECT_EQ(SendMessageA(tb, TB_GETTEXTROWS, 0, 0), 1);
  EXPECT_GT(HIWORD(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0)), 22);
  EXPECT_TRUE(SendMessageA(tb, TB_SETMAXTEXTROWS, 0, 0));
  EXPECT_EQ(SendMessageA(tb, TB_GETTEXTROWS, 0, 0), 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
  NMTTDISPINFOA info{};
  info.hdr = NMHDR{(HWND)SendMessageA(tb, TB_GETTOOLTIPS, 0, 0), 10, TTN_GETDISPINFOA};
  info.lpszText = info.szText;
  SendMessageA(tb, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(info.lpszText, "Print");
}

// TB_GETMAXSIZE: the extent of the visible buttons and separators.
TEST_F(ToolbarLayout, MaxSizeSpansTheVisibleItems) {
  HWND tb = make(CCS_NODIVIDER, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(12, 0, BTNS_SEP), toolbarButton(1, 11, BTNS_BUTTON),
                                 toolbarButton(2, 12, BTNS_BUTTON)});
  SIZE size{};
  ASSERT_TRUE(SendMessageA(tb, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(size.cx, 3 * 24 + 12);
  EXPECT_EQ(size.cy, 22);
  SendMessageA(tb, TB_HIDEBUTTON, 12, TRUE);
  ASSERT_TRUE(SendMessageA(tb, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(size.cx, 2 * 24 + 12);
  EXPECT_FALSE(SendMessageA(tb, TB_GETMAXSIZE, 0, 0));
}

// TBSTYLE_WRAPABLE: the buttons wrap into rows that fit the width, the row
// ending at the separator before a group that does not fit whole; the last
// item of a row gets TBSTATE_WRAP, and TB_AUTOSIZE makes the bar as high as
// its rows.
TEST_F(ToolbarLayout, WrapableToolbarsWrapToTheirWidthAndMarkTheRowEnds) {
  HWND holder = CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 60, 200, frame, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(holder, nullptr);
  HWND tb = make(TBSTYLE_WRAPABLE | CCS_NODIVIDER,
                 {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON), toolbarButton(0, 0, BTNS_SEP),
                  toolbarButton(2, 12, BTNS_BUTTON), toolbarButton(3, 13, BTNS_BUTTON), toolbarButton(0, 14, BTNS_BUTTON)},
                 holder);
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  RECT client{};
  GetClientRect(tb, &client);
  EXPECT_EQ(client.right, 60);
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 3);
  // Row one: 10, 11 and the separator; row two: 12, 13; row three: 14.
  struct Case {
    int index;
    bool wraps;
    int left;
  } cases[] = {{0, false, 0}, {1, false, 24}, {2, true, 48}, {3, false, 0}, {4, true, 24}, {5, false, 0}};
  for (const Case& c : cases) {
    TBBUTTON got{};
    ASSERT_TRUE(SendMessageA(tb, TB_GETBUTTON, (WPARAM)c.index, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ((got.fsState & TBSTATE_WRAP) != 0, c.wraps) << c.index;
    EXPECT_EQ(toolbarItemRect(tb, c.index).left, c.left) << c.index;
  }
  EXPECT_GE(toolbarItemRect(tb, 3).top, toolbarItemRect(tb, 1).bottom);
  EXPECT_EQ(toolbarItemRect(tb, 5).top, toolbarItemRect(tb, 3).bottom);
  EXPECT_EQ(client.bottom, toolbarItemRect(tb, 5).bottom + 2);

  // Wider: one row, no marks left.
  SetWindowPos(holder, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
  for (int i = 0; i < 6; ++i) {
    TBBUTTON got{};
    SendMessageA(tb, TB_GETBUTTON, (WPARAM)i, reinterpret_cast<LPARAM>(&got));
    EXPECT_FALSE(got.fsState & TBSTATE_WRAP) << i;
  }
  DestroyWindow(holder);
}

// TB_SETROWS: the rows asked for (one at least, at most one per button),
// groups kept whole where they can be; lParam gets the bounding rectangle.
TEST_F(ToolbarLayout, SetRowsWrapsIntoTheRowsAskedFor) {
  HWND tb = make(CCS_NODIVIDER | CCS_NORESIZE,
                 {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON), toolbarButton(2, 12, BTNS_BUTTON),
                  toolbarButton(3, 13, BTNS_BUTTON), toolbarButton(0, 14, BTNS_BUTTON), toolbarButton(1, 15, BTNS_BUTTON)});
  struct Case {
    int asked;
    int rows;
    int perRow;
  } cases[] = {{2, 2, 3}, {3, 3, 2}, {6, 6, 1}, {9, 6, 1}, {0, 1, 6}, {1, 1, 6}};
  for (const Case& c : cases) {
    RECT bound{};
    SendMessageA(tb, TB_SETROWS, MAKEWPARAM(c.asked, FALSE), reinterpret_cast<LPARAM>(&bound));
    EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), c.rows) << c.asked;
    EXPECT_EQ(bound.right - bound.left, c.perRow * 24) << c.asked;
    EXPECT_EQ(bound.bottom - bound.top, c.rows * 22) << c.asked;
    if (c.perRow < 6) {  // the first button of the second row
      EXPECT_EQ(toolbarItemRect(tb, c.perRow).left, 0) << c.asked;
      EXPECT_EQ(toolbarItemRect(tb, c.perRow).top, toolbarItemRect(tb, 0).bottom) << c.asked;
    }
  }

  // A button group (BTNS_GROUP buttons side by side) is never broken: the
  // rows end before it, and when it cannot be kept whole there are fewer
  // rows than asked.
  HWND groups = make(CCS_NODIVIDER | CCS_NORESIZE,
                     {toolbarButton(0, 20, BTNS_BUTTON), toolbarButton(1, 21, BTNS_CHECKGROUP), toolbarButton(2, 22, BTNS_CHECKGROUP),
                      toolbarButton(3, 23, BTNS_CHECKGROUP)});
  SendMessageA(groups, TB_SETROWS, MAKEWPARAM(2, TRUE), 0);
  EXPECT_EQ(SendMessageA(groups, TB_GETROWS, 0, 0), 2);
  EXPECT_TRUE(SendMessageA(groups, TB_GETSTATE, 20, 0) & TBSTATE_WRAP);
  EXPECT_EQ(toolbarItemRect(groups, 1).left, 0);
  EXPECT_EQ(toolbarItemRect(groups, 3).top, toolbarItemRect(groups, 1).top);
  for (BOOL larger : {FALSE, TRUE}) {
    SendMessageA(groups, TB_SETROWS, MAKEWPARAM(3, larger), 0);
    EXPECT_EQ(SendMessageA(groups, TB_GETROWS, 0, 0), 2) << larger;
  }
}

// A separator is as wide as its iBitmap says, 8 pixels when that is 0;
// TB_SETBUTTONINFO with TBIF_SIZE changes it.
TEST_F(ToolbarLayout, SeparatorsAreAsWideAsTheirImageIndexSays) {
  HWND tb = make(CCS_NODIVIDER, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(0, 0, BTNS_SEP), toolbarButton(1, 11, BTNS_BUTTON),
                                 toolbarButton(20, 0, BTNS_SEP), toolbarButton(2, 12, BTNS_BUTTON)});
  EXPECT_EQ(toolbarItemRect(tb, 1).right - toolbarItemRect(tb, 1).left, 8);
  EXPECT_EQ(toolbarItemRect(tb, 3).right - toolbarItemRect(tb, 3).left, 20);
  EXPECT_EQ(toolbarItemRect(tb, 4).left, 24 + 8 + 24 + 20);
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
  info.cx = 30;
  ASSERT_TRUE(SendMessageA(tb, TB_SETBUTTONINFOA, 1, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(toolbarItemRect(tb, 1).right - toolbarItemRect(tb, 1).left, 30);
  EXPECT_EQ(toolbarItemRect(tb, 4).left, 24 + 30 + 24 + 20);
}

// TB_SETPADDING answers the padding before (7 by 6 until set); the
// buttons are at least their image and the padding big.
TEST_F(ToolbarLayout, PaddingGrowsTheButtonsAroundTheirImages) {
  HWND tb = make(CCS_NODIVIDER, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON)});
  EXPECT_EQ(SendMessageA(tb, TB_GETPADDING, 0, 0), MAKELONG(7, 6));
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
  EXPECT_EQ(SendMessageA(tb, TB_SETPADDING, 0, MAKELPARAM(20, 16)), MAKELONG(7, 6));
  EXPECT_EQ(SendMessageA(tb, TB_GETPADDING, 0, 0), MAKELONG(20, 16));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(16 + 20, 15 + 16));
  EXPECT_EQ(toolbarItemRect(tb, 1).left, 36);
  // A small padding leaves the size asked for.
  SendMessageA(tb, TB_SETPADDING, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
}

// Drop-down buttons: without TBSTYLE_EX_DRAWDDARROWS a press anywhere asks
// for the drop-down (TBN_DROPDOWN); with it the button has an arrow section
// of its own that does, the rest clicking as usual. TBDDRET_TREATPRESSED
// lets the press go on to a click; BTNS_WHOLEDROPDOWN draws the arrow and
// drops down from the whole button.
TEST_F(ToolbarLayout, DropDownButtonsAskTheParentFromTheirArrow) {
  std::vector<int> droppedItems;
  LRESULT dropAnswer = TBDDRET_DEFAULT;
  test::notifyAnswer() = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TBN_DROPDOWN) return 0;
    auto* nm = reinterpret_cast<NMTOOLBARA*>(hdr);
    droppedItems.push_back(nm->iItem);
    EXPECT_GT(nm->rcButton.right, nm->rcButton.left);
    EXPECT_TRUE(SendMessageA(hdr->hwndFrom, TB_ISBUTTONPRESSED, (WPARAM)nm->iItem, 0)) << "shown pressed meanwhile";
    return dropAnswer;
  };
  HWND tb = make(CCS_NODIVIDER, {toolbarButton(0, 10, BTNS_DROPDOWN), toolbarButton(1, 11, BTNS_WHOLEDROPDOWN),
                                 toolbarButton(2, 12, BTNS_BUTTON)});
  auto commands = [] {
    int n = 0;
    for (const Event& e : test::events()) n += e.msg == WM_COMMAND;
    return n;
  };
  auto clickAt = [&](int index, int fromRight) {
    const RECT r = toolbarItemRect(tb, index);
    test::events().clear();
    droppedItems.clear();
    input::click(tb, fromRight ? r.right - fromRight : r.left + 4, (r.top + r.bottom) / 2);
    input::pumpMessages();
  };

  const int plainWidth = toolbarItemRect(tb, 2).right - toolbarItemRect(tb, 2).left;
  EXPECT_EQ(toolbarItemRect(tb, 0).right - toolbarItemRect(tb, 0).left, plainWidth);
  EXPECT_GT(toolbarItemRect(tb, 1).right - toolbarItemRect(tb, 1).left, plainWidth) << "a whole drop-down shows its arrow";
  clickAt(0, 0);
  EXPECT_EQ(droppedItems, std::vector<int>{10});
  EXPECT_EQ(commands(), 0);
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONPRESSED, 10, 0));

  EXPECT_EQ(SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS), 0);
  const RECT split = toolbarItemRect(tb, 0);
  EXPECT_GT(split.right - split.left, plainWidth);
  clickAt(0, 0);  // the button part
  EXPECT_TRUE(droppedItems.empty());
  EXPECT_EQ(commands(), 1);
  clickAt(0, 4);  // the arrow
  EXPECT_EQ(droppedItems, std::vector<int>{10});
  EXPECT_EQ(commands(), 0);
  dropAnswer = TBDDRET_TREATPRESSED;
  clickAt(0, 4);
  EXPECT_EQ(droppedItems, std::vector<int>{10});
  EXPECT_EQ(commands(), 1);
  dropAnswer = TBDDRET_DEFAULT;
  clickAt(1, 0);  // a whole drop-down: any part
  EXPECT_EQ(droppedItems, std::vector<int>{11});
  EXPECT_EQ(commands(), 0);

  // The arrow is drawn in its section.
  test::Printed printed(tb);
  RECT arrow = toolbarItemRect(tb, 0);
  arrow.left = arrow.right - 10;
  InflateRect(&arrow, 0, -4);
  int dark = 0;
  for (int y = arrow.top; y < arrow.bottom; ++y)
    for (int x = arrow.left; x < arrow.right - 2; ++x) dark += GetPixel(printed.dc, x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GE(dark, 5);
}

// TBSTYLE_EX_HIDECLIPPEDBUTTONS: a button the window cuts is not drawn.
TEST_F(ToolbarLayout, ClippedButtonsAreHiddenWithTheExtendedStyle) {
  HWND tb = make(CCS_NODIVIDER | CCS_NORESIZE, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON)});
  SetWindowPos(tb, nullptr, 0, 0, 24 + 16, 40, SWP_NOMOVE | SWP_NOZORDER);
  RECT cut = toolbarItemRect(tb, 1);
  cut.right = 24 + 16;
  struct Case {
    DWORD exStyle;
    bool drawn;
  } cases[] = {{0, true}, {TBSTYLE_EX_HIDECLIPPEDBUTTONS, false}};
  for (const Case& c : cases) {
    SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, c.exStyle);
    test::Printed printed(tb);
    EXPECT_EQ(printed.inked(cut, face()) > 0, c.drawn) << c.exStyle;
    EXPECT_GT(printed.inked(toolbarItemRect(tb, 0), face()), 0) << "the whole button stays";
  }
}

// The standard images: TB_LOADIMAGES from HINST_COMMCTRL answers the
// images the tool bar has then; TB_ADDBITMAP with HINST_COMMCTRL answers
// the first one's index. Small sets are 16 pixels square, large ones 24.
TEST_F(ToolbarLayout, StandardImagesLoadFromTheControlLibrary) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | CCS_NODIVIDER, 0, 0, 300, 40,
                            frame, (HMENU)1, nullptr, nullptr);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(SendMessageA(tb, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL)),
            STD_PRINT + 1);
  TBADDBITMAP view{HINST_COMMCTRL, IDB_VIEW_SMALL_COLOR};
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&view)), STD_PRINT + 1);
  TBADDBITMAP unknown{HINST_COMMCTRL, 77};
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&unknown)), -1);
  EXPECT_EQ(SendMessageA(tb, TB_LOADIMAGES, 77, reinterpret_cast<LPARAM>(HINST_COMMCTRL)), 0);
  HIMAGELIST list = (HIMAGELIST)SendMessageA(tb, TB_GETIMAGELIST, 0, 0);
  ASSERT_NE(list, nullptr);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_EQ(ImageList_GetImageCount(list), STD_PRINT + 1 + VIEW_VIEWMENU + 1);

  // Each image is drawn, and the images differ.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  const TBBUTTON buttons[] = {toolbarButton(STD_FILEOPEN, 10, BTNS_BUTTON), toolbarButton(STD_FILESAVE, 11, BTNS_BUTTON),
                              toolbarButton(STD_PRINT + 1 + VIEW_DETAILS, 12, BTNS_BUTTON)};
  SendMessageA(tb, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
  test::Printed printed(tb);
  std::vector<std::vector<COLORREF>> pictures;
  for (int i = 0; i < 3; ++i) {
    RECT r = toolbarItemRect(tb, i);
    InflateRect(&r, -3, -3);
    EXPECT_GT(printed.inked(r, face()), 20) << i;
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(GetPixel(printed.dc, x, y));
    pictures.push_back(pixels);
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  DestroyWindow(tb);

  // A large set into a program's own list of 24-pixel images.
  HWND large = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, frame, nullptr,
                               nullptr, nullptr);
  HIMAGELIST own = ImageList_Create(24, 24, ILC_COLOR32, 8, 8);
  SendMessageA(large, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(own));
  EXPECT_EQ(SendMessageA(large, TB_LOADIMAGES, IDB_HIST_LARGE_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL)),
            HIST_VIEWTREE + 1);
  EXPECT_EQ(ImageList_GetImageCount(own), HIST_VIEWTREE + 1);
  DestroyWindow(large);
  ImageList_Destroy(own);
}

}  // namespace
