// The "Edit" control's EM_* messages: lines, selection, scrolling, the
// formatting rectangle, positions, the local handle, and its painting.
#include "control_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

class EditMessages : public test::ControlTest {
 protected:
  // The edit always gets id 20, a border and the stock GUI font, and is settled but not given
  // focus.
  HWND edit(DWORD style, const char* text, int width = 200, int height = 100) {
    HWND e = child("Edit", text, WS_BORDER | style, 20, 10, 10, width, height);
    SendMessageA(e, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    settle();
    return e;
  }
};

TEST_F(EditMessages, LineQueriesOfAMultiLineEdit) {
  HWND e = edit(ES_MULTILINE | ES_AUTOHSCROLL, "one\r\ntwo words\r\n\r\nlast");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    UINT msg;
    WPARAM wParam;
    LRESULT result;
  } cases[] = {
      {EM_LINEINDEX, 0, 0},     {EM_LINEINDEX, 1, 5},      {EM_LINEINDEX, 2, 16},    {EM_LINEINDEX, 3, 18},
      {EM_LINEINDEX, 4, -1},    {EM_LINELENGTH, 0, 3},     {EM_LINELENGTH, 7, 9},    {EM_LINELENGTH, 16, 0},
      {EM_LINELENGTH, 18, 4},   {EM_LINEFROMCHAR, 0, 0},   {EM_LINEFROMCHAR, 4, 0},  {EM_LINEFROMCHAR, 5, 1},
      {EM_LINEFROMCHAR, 17, 2}, {EM_LINEFROMCHAR, 22, 3},  {EM_LINEFROMCHAR, 99, 3},
  };
  for (const Case& c : cases) {
    // On failure the message is printed in hex and wParam in decimal.
    EXPECT_EQ(SendMessageA(e, c.msg, c.wParam, 0), c.result) << std::hex << c.msg << " " << std::dec << c.wParam;
  }
  // EM_GETLINE reads the buffer's size, in characters, from its first WORD, and returns the number
  // of characters copied.
  char buffer[16] = {};
  *(WORD*)buffer = sizeof buffer;
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, (LPARAM)buffer), 9);
  EXPECT_EQ(std::string(buffer, 9), "two words");
  *(WORD*)buffer = 3;
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, (LPARAM)buffer), 3);  // cut to the buffer, no terminator
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 9, (LPARAM)buffer), 0);
  // -1: the caret's line; EM_LINELENGTH(-1): the unselected characters of the selection's lines.
  SendMessageA(e, EM_SETSEL, 7, 20);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, (WPARAM)-1, 0), 18);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, (WPARAM)-1, 0), 1);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, (WPARAM)-1, 0), 2 + 2);
}

TEST_F(EditMessages, WrappingBreaksAfterSpacesUnlessAutoHScroll) {
  const char* text = "the quick brown fox jumps over the lazy dog";
  HWND wrapped = edit(ES_MULTILINE, text, 80, 200);
  // At 80 pixels the same sentence wraps in one edit, while ES_AUTOHSCROLL keeps it on one line in
  // the other.
  HWND scrolled = edit(ES_MULTILINE | ES_AUTOHSCROLL, text, 80, 200);
  LRESULT lines = SendMessageA(wrapped, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  EXPECT_EQ(SendMessageA(scrolled, EM_GETLINECOUNT, 0, 0), 1);
  // Each wrapped line but the last ends after a space.
  for (LRESULT i = 1; i < lines; ++i) {
    // The character just before each wrapped line's start must be a space.
    LRESULT start = SendMessageA(wrapped, EM_LINEINDEX, i, 0);
    EXPECT_EQ(text[start - 1], ' ') << i;
  }
  // The text is unchanged by wrapping.
  char buffer[64] = {};
  GetWindowTextA(wrapped, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, text);
}

// The lines of a multi-line edit as (start, length) pairs.
std::vector<std::pair<LRESULT, LRESULT>> linesOf(HWND e) {
  std::vector<std::pair<LRESULT, LRESULT>> lines;
  for (LRESULT i = 0, n = SendMessageA(e, EM_GETLINECOUNT, 0, 0); i < n; ++i) {
    LRESULT start = SendMessageA(e, EM_LINEINDEX, i, 0);
    // EM_LINELENGTH is given the line's start index, not the line number.
    lines.emplace_back(start, SendMessageA(e, EM_LINELENGTH, start, 0));
  }
  return lines;
}

TEST_F(EditMessages, EditingAWrappedParagraphWrapsAsLayingItOutAfresh) {
  // Each step replaces [from, to) and must leave the lines a fresh layout of the
  // whole text gives: a word moved up or down, a line break made or removed,
  // text cut at the end, a tab, a long word broken between characters.
  std::string text =
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau "
      "upsilon phi chi psi omega\r\nsecond\tparagraph of a few words\r\n\r\nlast one here";
  HWND e = edit(ES_MULTILINE, text.c_str(), 120, 200);
  struct Case {
    size_t from, to;
    const char* insert;
  } cases[] = {
      {0, 0, "x"},
      {0, 1, ""},
      {6, 6, "a"},
      {6, 6, "verylongwordthatcannotfitonalineofitsown "},
      {6, 47, ""},
      {20, 21, ""},
      {20, 20, "\r\n"},
      {40, 40, " "},
      {60, 80, "shorter"},
      {30, 30, "\t"},
      {5, 6, "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // The ends are clamped so that from <= to <= size, and the string's replace and EM_SETSEL then
    // cover the same range.
    size_t to = std::min(c.to, text.size()), from = std::min(c.from, to);
    // The string is kept equal to the edit's text, so the fresh edit built from it is the
    // reference layout.
    text.replace(from, to - from, c.insert);
    SendMessageA(e, EM_SETSEL, from, (LPARAM)to);
    // FALSE: the replacement cannot be undone.
    SendMessageA(e, EM_REPLACESEL, FALSE, (LPARAM)c.insert);
    // It has the same width and height as the edited one, so both wrap against the same formatting
    // rectangle. It is destroyed after each case.
    HWND fresh = edit(ES_MULTILINE, text.c_str(), 120, 200);
    EXPECT_EQ(linesOf(e), linesOf(fresh)) << from << ".." << to << " '" << c.insert << "'";
    // More than three lines shows the text still wraps after each edit.
    EXPECT_GT(linesOf(e).size(), 3u);
    DestroyWindow(fresh);
  }
  // Typing at the end, a character at a time, wraps the same way.
  SendMessageA(e, EM_SETSEL, text.size(), (LPARAM)text.size());
  for (char c : std::string(" and some more words typed at the end")) {
    // Characters are sent one at a time as WM_CHAR with a repeat count of 1.
    SendMessageA(e, WM_CHAR, (WPARAM)c, 1);
    text += c;
  }
  HWND fresh = edit(ES_MULTILINE, text.c_str(), 120, 200);
  EXPECT_EQ(linesOf(e), linesOf(fresh));
}

TEST_F(EditMessages, StyleSetLaterTakesEffect) {
  // The control keeps its style; one changed through SetWindowLongA reaches it.
  HWND e = edit(0, "12");
  // ES_NUMBER added after creation turns away 'x' and takes '3'. ES_READONLY added the same way
  // then blocks '4', which leaves "123".
  SetWindowLongA(e, GWL_STYLE, GetWindowLongA(e, GWL_STYLE) | ES_NUMBER);
  SendMessageA(e, EM_SETSEL, 2, 2);
  SendMessageA(e, WM_CHAR, 'x', 1);
  SendMessageA(e, WM_CHAR, '3', 1);
  SetWindowLongA(e, GWL_STYLE, GetWindowLongA(e, GWL_STYLE) | ES_READONLY);
  SendMessageA(e, WM_CHAR, '4', 1);
  char buffer[16] = {};
  GetWindowTextA(e, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "123");
  SendMessageA(e, EM_SETREADONLY, FALSE, 0);
  // Once read-only and ES_NUMBER are both off, the letter 'y' goes in.
  SetWindowLongA(e, GWL_STYLE, GetWindowLongA(e, GWL_STYLE) & ~ES_NUMBER);
  SendMessageA(e, WM_CHAR, 'y', 1);
  GetWindowTextA(e, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "123y");
}

TEST_F(EditMessages, SetSelClampsAndMinusOneMeansEndOrNone) {
  HWND e = edit(ES_AUTOHSCROLL, "abcdef", 200, 24);
  struct Case {
    WPARAM start;
    LPARAM end;
    DWORD s, t;
  } cases[] = {
      {0, -1, 0, 6}, {2, 4, 2, 4}, {4, 2, 2, 4}, {(WPARAM)-1, 0, 2, 2}, {3, 99, 3, 6}, {99, 99, 6, 6},
  };
  for (const Case& c : cases) {
    SendMessageA(e, EM_SETSEL, c.start, c.end);
    DWORD s = 0, t = 0;
    LRESULT packed = SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
    EXPECT_EQ(s, c.s) << c.start << "," << c.end;
    EXPECT_EQ(t, c.t) << c.start << "," << c.end;
    // The return value packs the start in the low word and the end in the high word.
    EXPECT_EQ(packed, MAKELRESULT(c.s, c.t));
  }
}

TEST_F(EditMessages, ScrollingMultiLineByMessagesAndTheCaret) {
  std::string text;
  // 40 lines of "line N\r\n", so the text ends with an empty 41st line.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, text.c_str(), 200, 100);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // EM_SCROLL answers the lines it moved with TRUE, or 0 when none moved.
  struct Case {
    WPARAM code;
    LRESULT answer;
    LRESULT first;  // the first visible line after
  } cases[] = {{SB_LINEUP, 0, 0}, {SB_PAGEUP, 0, 0}, {SB_LINEDOWN, MAKELRESULT(1, TRUE), 1},
               {SB_LINEUP, MAKELRESULT((WORD)-1, TRUE), 0}, {SB_LINEDOWN, MAKELRESULT(1, TRUE), 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(e, EM_SCROLL, c.code, 0), c.answer) << c.code;
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), c.first) << c.code;
  }
  EXPECT_EQ(SendMessageA(e, EM_LINESCROLL, 0, 10), TRUE);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 11);
  EXPECT_EQ(SendMessageA(e, EM_LINESCROLL, 0, -100), TRUE);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The caret at the end brings the last line into view.
  SendMessageA(e, EM_SETSEL, text.size(), text.size());
  SendMessageA(e, EM_SCROLLCARET, 0, 0);
  LRESULT first = SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 30);
  // The vertical scroll bar's position follows the first visible line.
  EXPECT_EQ(GetScrollPos(e, SB_VERT), first);
  // The scroll bar: EN_VSCROLL to the parent, then the scroll.
  test::log().clear();
  SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{20, EN_VSCROLL}}));
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Single-line edits do not scroll by lines.
  HWND single = edit(ES_AUTOHSCROLL, "x", 100, 24);
  EXPECT_EQ(SendMessageA(single, EM_SCROLL, SB_LINEDOWN, 0), FALSE);
  EXPECT_EQ(SendMessageA(single, EM_LINESCROLL, 0, 1), FALSE);
}

TEST_F(EditMessages, SelectionHeldBelowTheTextGrowsALineAtEachTick) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, text.c_str(), 200, 100);
  input::mouseDown(e, 5, 5);
  input::mouseMove(e, 5, 95);   // the last visible line
  input::mouseMove(e, 5, 160);  // below the edit
  input::pumpMessages();
  LRESULT first = SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  DWORD start = 0, end = 0;
  SendMessageA(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  LRESULT line = SendMessageA(e, EM_LINEFROMCHAR, end, 0);
  const DWORD anchor = start;
  // The timer's ticks, sent here instead of waited for.
  SendMessageA(e, WM_TIMER, 1, 0);
  SendMessageA(e, WM_TIMER, 1, 0);
  SendMessageA(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, anchor);
  EXPECT_LT(anchor, 5u);  // on the first line
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, end, 0), line + 2);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), first + 2);
  input::mouseUp(e, 5, 160);
  input::pumpMessages();
  SendMessageA(e, WM_TIMER, 1, 0);  // a late tick after the release changes nothing
  SendMessageA(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, end, 0), line + 2);
}

TEST_F(EditMessages, SingleLineScrollsHorizontallyToTheCaret) {
  HWND e = edit(ES_AUTOHSCROLL, "", 60, 24);
  SetFocus(e);
  // The text is 46 characters long, so index 46 is its end.
  input::typeText("a long line that goes well past the right edge");
  input::pumpMessages();
  LRESULT first = SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  // For a single-line edit this answers the first visible character, not a line.
  EXPECT_GT(first, 0);  // the first visible character
  LRESULT end = SendMessageA(e, EM_POSFROMCHAR, 46, 0);
  // After typing, the end of the text must lie within the 60-pixel-wide edit.
  EXPECT_LE((short)LOWORD(end), 60);
  input::keyPress(VK_HOME);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditMessages, MultiLineWithoutAutoVScrollTakesOnlyTheLinesThatShow) {
  HWND e = edit(ES_MULTILINE, "", 200, 40);  // two lines of the font
  SetFocus(e);
  settle();
  // The first Return makes the second line. Each of the four after it is turned away with an
  // EN_MAXTEXT, which leaves two lines.
  for (int i = 0; i < 5; ++i) input::keyPress(VK_RETURN);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
  std::vector<Notification> got = test::notifications();
  EXPECT_EQ(std::count(got.begin(), got.end(), Notification{20, EN_MAXTEXT}), 4);
}

TEST_F(EditMessages, AlignmentPlacesTheText) {
  HWND left = edit(ES_AUTOHSCROLL, "abc", 200, 24);
  HWND centre = edit(ES_AUTOHSCROLL | ES_CENTER, "abc", 200, 24);
  HWND right = edit(ES_AUTOHSCROLL | ES_RIGHT, "abc", 200, 24);
  int l = LOWORD(SendMessageA(left, EM_POSFROMCHAR, 0, 0));
  int c = LOWORD(SendMessageA(centre, EM_POSFROMCHAR, 0, 0));
  int r = LOWORD(SendMessageA(right, EM_POSFROMCHAR, 0, 0));
  // The width of "abc" as measured in the left-aligned edit.
  int width = LOWORD(SendMessageA(left, EM_POSFROMCHAR, 3, 0)) - l;
  RECT format;
  SendMessageA(right, EM_GETRECT, 0, (LPARAM)&format);
  // Right-aligned text ends on the formatting rectangle's right edge.
  EXPECT_EQ(r + width, format.right);
  // A centred start lies within a pixel of the midpoint between the left and right starts,
  // allowing for integer rounding.
  EXPECT_NEAR(c, (l + r) / 2, 1);
}

TEST_F(EditMessages, HorizontalScrollBarScrollsAndNotifies) {
  HWND e = edit(ES_MULTILINE | WS_HSCROLL, "a line far wider than the edit that shows it", 80, 60);
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 1);  // a horizontal scroll bar means no wrapping
  int before = (short)LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0));
  test::log().clear();
  SendMessageA(e, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{20, EN_HSCROLL}}));
  // Paging right moves the text left, so character 0's x decreases and can go negative, which the
  // short cast keeps signed.
  EXPECT_LT((short)LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0)), before);
  EXPECT_GT(GetScrollPos(e, SB_HORZ), 0);
}

TEST_F(EditMessages, PositionsAndCharactersRoundTrip) {
  // "abc\r\ndefgh": 3 is the end of the first line, 5 the start of the second, and 10 the end of
  // the text.
  HWND e = edit(ES_MULTILINE | ES_AUTOHSCROLL, "abc\r\ndefgh");
  for (int index : {0, 1, 3, 5, 7, 10}) {
    LRESULT p = SendMessageA(e, EM_POSFROMCHAR, index, 0);
    ASSERT_NE(p, -1);
    // The point is 1 pixel right of and 2 pixels below the character's top-left. The answer packs
    // the character in the low word and its line in the high word.
    LRESULT c = SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(p) + 1, HIWORD(p) + 2));
    EXPECT_EQ(LOWORD(c), index);
    EXPECT_EQ(HIWORD(c), index >= 5 ? 1 : 0);
  }
  // 11 is past the 10-character text, so there is no position and the answer is -1.
  EXPECT_EQ(SendMessageA(e, EM_POSFROMCHAR, 11, 0), -1);
  LRESULT line0 = SendMessageA(e, EM_POSFROMCHAR, 0, 0), line1 = SendMessageA(e, EM_POSFROMCHAR, 5, 0);
  EXPECT_EQ(LOWORD(line0), LOWORD(line1));
  EXPECT_GT(HIWORD(line1), HIWORD(line0));
}

TEST_F(EditMessages, MarginsAndTheFormattingRectangle) {
  HWND e = edit(ES_MULTILINE, "text");
  // The left margin 7 and right margin 9 are packed in the low and high words, and EM_GETMARGINS
  // returns them the same way.
  SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(7, 9));
  EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), MAKELRESULT(7, 9));
  RECT client, format;
  GetClientRect(e, &client);
  SendMessageA(e, EM_GETRECT, 0, (LPARAM)&format);
  EXPECT_EQ(format.left, 7);
  EXPECT_EQ(format.right, client.right - 9);
  EXPECT_EQ(LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0)), 7);
  RECT set{20, 5, 150, 80};
  // A given formatting rectangle is kept exactly, and character 0 is placed at its top-left
  // corner, 20,5.
  SendMessageA(e, EM_SETRECT, 0, (LPARAM)&set);
  SendMessageA(e, EM_GETRECT, 0, (LPARAM)&format);
  EXPECT_TRUE(EqualRect(&format, &set));
  LRESULT p = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
  EXPECT_EQ(LOWORD(p), 20);
  EXPECT_EQ(HIWORD(p), 5);
}

TEST_F(EditMessages, LocalHandleHoldsTheTextAndSetHandleReplacesIt) {
  HWND e = edit(ES_MULTILINE, "from the control");
  // The handle holds the text NUL-terminated. The same handle is expected to show later edits.
  HLOCAL h = (HLOCAL)SendMessageA(e, EM_GETHANDLE, 0, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ((const char*)LocalLock(h), "from the control");
  LocalUnlock(h);
  SendMessageA(e, EM_SETSEL, 0, 4);
  SendMessageA(e, EM_REPLACESEL, FALSE, (LPARAM)"FROM");
  EXPECT_STREQ((const char*)LocalLock(h), "FROM the control");  // follows the text
  LocalUnlock(h);
  // 32 bytes holds "from the program" and its NUL. After EM_SETHANDLE the control holds this
  // memory, and the test does not free it.
  HLOCAL mine = LocalAlloc(LMEM_MOVEABLE, 32);
  strcpy((char*)LocalLock(mine), "from the program");
  LocalUnlock(mine);
  SendMessageA(e, EM_SETHANDLE, (WPARAM)mine, 0);  // the old handle is freed by the control
  char buffer[32] = {};
  GetWindowTextA(e, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "from the program");
  EXPECT_EQ(SendMessageA(e, EM_GETHANDLE, 0, 0), (LRESULT)mine);
}

TEST_F(EditMessages, BadHandlesAndNullPointersLeaveTheTextAlone) {
  HWND e = edit(ES_MULTILINE, "kept");
  // A value that is not a local memory handle is answered with 0, and the text stays.
  EXPECT_EQ(SendMessageA(e, EM_SETHANDLE, (WPARAM)0x12345678, 0), 0);  // no local memory handle
  SendMessageA(e, EM_SETHANDLE, 0, 0);
  // With both pointers null, EM_GETSEL still returns the packed selection, here 0..0.
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), 0);
  for (UINT msg : {EM_GETRECT, EM_REPLACESEL, EM_GETLINE, EM_SETTABSTOPS, WM_GETTEXT}) {
    // Each message is sent with wParam 1 and a null lParam. The text must come through unchanged.
    SendMessageA(e, msg, 1, 0);
  }
  SendMessageA(e, EM_SETRECT, 0, 0);  // null: back to the default rectangle
  char buffer[16] = {};
  GetWindowTextA(e, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "kept");
}

TEST_F(EditMessages, ModifyFlagReadOnlyAndPasswordCharacter) {
  HWND e = edit(ES_AUTOHSCROLL, "abc", 200, 24);
  // Text given at creation does not set the modify flag, while EM_REPLACESEL does.
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
  SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM)"x");
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
  SendMessageA(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
  // EM_SETREADONLY answers TRUE and sets the ES_READONLY style bit.
  EXPECT_EQ(SendMessageA(e, EM_SETREADONLY, TRUE, 0), TRUE);
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & ES_READONLY, ES_READONLY);
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), 0);
  // Setting a password character adds ES_PASSWORD to the style, and setting 0 removes it.
  SendMessageA(e, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '#');
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
  SendMessageA(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & ES_PASSWORD, 0);
}

TEST_F(EditMessages, ReadOnlyAndDisabledEditsAskForStaticColours) {
  HWND e = edit(ES_AUTOHSCROLL, "abc", 200, 24);
  // Clears the log, invalidates with erase, and paints at once through UpdateWindow, then returns
  // the colour requests that paint sent, in order.
  auto coloursAsked = [&] {
    test::log().clear();
    InvalidateRect(e, nullptr, TRUE);
    UpdateWindow(e);
    std::vector<UINT> got;
    for (const test::Logged& l : test::log())
      if (l.msg == WM_CTLCOLOREDIT || l.msg == WM_CTLCOLORSTATIC) got.push_back(l.msg);
    return got;
  };
  EXPECT_EQ(coloursAsked(), (std::vector<UINT>{WM_CTLCOLOREDIT}));
  // The brush the parent answers fills the edit.
  HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
  // The parent's answer hook returns the cyan brush for WM_CTLCOLOREDIT and lets every other
  // message through.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_CTLCOLOREDIT) return false;
    r = (LRESULT)cyan;
    return true;
  };
  EXPECT_EQ(coloursAsked().size(), 1u);
  RECT client;
  GetClientRect(e, &client);
  // A point 2 pixels inside the client's bottom-right corner, taken to screen and then to
  // window-relative coordinates for windowPixel.
  POINT corner{client.right - 2, client.bottom - 2};
  MapWindowPoints(e, nullptr, &corner, 1);
  RECT window;
  GetWindowRect(e, &window);
  EXPECT_EQ(win32::snapshot::windowPixel(e, corner.x - window.left, corner.y - window.top), RGB(0, 255, 255));
  // The hook is cleared before the brush is deleted, so no later paint is answered with a deleted
  // brush.
  test::answer() = nullptr;
  DeleteObject(cyan);
  SendMessageA(e, EM_SETREADONLY, TRUE, 0);
  // Read-only and disabled edits each ask with WM_CTLCOLORSTATIC instead.
  EXPECT_EQ(coloursAsked(), (std::vector<UINT>{WM_CTLCOLORSTATIC}));
  SendMessageA(e, EM_SETREADONLY, FALSE, 0);
  EnableWindow(e, FALSE);
  EXPECT_EQ(coloursAsked(), (std::vector<UINT>{WM_CTLCOLORSTATIC}));
}

TEST_F(EditMessages, FontIsKeptAndChangesTheLineHeight) {
  HWND e = edit(ES_MULTILINE, "one\r\ntwo");
  HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  int before = HIWORD(SendMessageA(e, EM_POSFROMCHAR, 5, 0));
  SendMessageA(e, WM_SETFONT, (WPARAM)big, TRUE);
  EXPECT_EQ(SendMessageA(e, WM_GETFONT, 0, 0), (LRESULT)big);
  // The second line starts at index 5, and with the 30-pixel font it must sit more than 10 pixels
  // lower.
  EXPECT_GT(HIWORD(SendMessageA(e, EM_POSFROMCHAR, 5, 0)), before + 10);
  // The edit goes before the font it holds is deleted.
  DestroyWindow(e);
  DeleteObject(big);
}

// A handle that is no font (deleted before it was given) lays the text out
// in the system font, as an edit that was given none: never with no widths.
TEST_F(EditMessages, AHandleThatIsNoFontMeasuresAsTheSystemFont) {
  // This edit is given no font, so it measures in the system font and serves as the reference.
  HWND plain = child("Edit", "wide words", WS_BORDER | ES_MULTILINE, 20, 10, 10, 200, 100);
  HWND e = child("Edit", "wide words", WS_BORDER | ES_MULTILINE, 21, 10, 120, 200, 100);
  HFONT gone = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  DeleteObject(gone);
  SendMessageA(e, WM_SETFONT, (WPARAM)gone, FALSE);
  for (WPARAM at : {1, 5, 9, 10}) {
    LRESULT expected = SendMessageA(plain, EM_POSFROMCHAR, at, 0);
    // Each reference position must lie right of character 0, so a layout with no widths cannot
    // match it.
    EXPECT_GT(LOWORD(expected), LOWORD(SendMessageA(plain, EM_POSFROMCHAR, 0, 0)));
    EXPECT_EQ(SendMessageA(e, EM_POSFROMCHAR, at, 0), expected) << at;
  }
  DestroyWindow(e);
  DestroyWindow(plain);
}

TEST_F(EditMessages, MultiLineEditsHaveNoPasswordForm) {
  HWND e = edit(ES_MULTILINE | ES_PASSWORD, "abc");
  // A multi-line edit refuses a password character and answers 0.
  EXPECT_EQ(SendMessageA(e, EM_SETPASSWORDCHAR, '#', 0), 0);
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);  // the style stays, unused
  HWND single = edit(ES_AUTOHSCROLL, "abc", 200, 24);
  SendMessageA(single, EM_SETPASSWORDCHAR, '#', 0);
  // Password characters are all the same width: the positions say so.
  EXPECT_EQ(LOWORD(SendMessageA(single, EM_POSFROMCHAR, 2, 0)) - LOWORD(SendMessageA(single, EM_POSFROMCHAR, 1, 0)),
            LOWORD(SendMessageA(single, EM_POSFROMCHAR, 1, 0)) - LOWORD(SendMessageA(single, EM_POSFROMCHAR, 0, 0)));
}

TEST_F(EditMessages, SetTextNotifiesSingleLineOnlyWithChange) {
  HWND single = edit(ES_AUTOHSCROLL, "", 200, 24);
  // A multi-line edit with id 21 and no border.
  HWND multi = child("Edit", "", ES_MULTILINE, 21, 10, 40, 200, 60);
  settle();
  SetWindowTextA(single, "a");
  SetWindowTextA(multi, "b");
  // The single-line edit gives update then change, and the multi-line one gives update only.
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{20, EN_UPDATE}, {20, EN_CHANGE}, {21, EN_UPDATE}}));
}

TEST_F(EditMessages, SnapshotOfEditsNormalFocusedAndDisabled) {
  // The frame is enlarged to hold three columns of 148 pixels each.
  SetWindowPos(frame, nullptr, 0, 0, 460, 260, SWP_NOMOVE | SWP_NOZORDER);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  struct Kind {
    const char* text;
    DWORD style;
    int height;
  } kinds[] = {
      {"Single line", ES_AUTOHSCROLL, 22},
      {"secret", ES_AUTOHSCROLL | ES_PASSWORD, 22},
      {"Read only", ES_AUTOHSCROLL | ES_READONLY, 22},
      {"Right", ES_AUTOHSCROLL | ES_RIGHT, 22},
      {"Multi-line text\r\nthat wraps at the right edge of the control", ES_MULTILINE | WS_VSCROLL, 60},
  };
  const char* columns[] = {"normal", "focused", "disabled"};
  HWND focused = nullptr;
  for (int col = 0; col < 3; ++col) {
    HWND title = child("Static", columns[col], SS_LEFT, 90 + col, 10 + col * 148, 4, 140, 16);
    SendMessageA(title, WM_SETFONT, (WPARAM)font, FALSE);
    int y = 22;
    for (int row = 0; row < 5; ++row) {
      // Column 2's edits are disabled, and in column 1 each gets the selection 0..4. Ids are 100 +
      // column * 10 + row, so none repeat, and each row moves y down by its height plus 6.
      HWND e = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", kinds[row].text,
                               WS_CHILD | WS_VISIBLE | kinds[row].style | (col == 2 ? WS_DISABLED : 0), 10 + col * 148,
                               y, 140, kinds[row].height, frame, (HMENU)(INT_PTR)(100 + col * 10 + row), nullptr,
                               nullptr);
      SendMessageA(e, WM_SETFONT, (WPARAM)font, FALSE);
      if (col == 1) SendMessageA(e, EM_SETSEL, 0, 4);
      if (col == 1 && row == 0) focused = e;
      y += kinds[row].height + 6;
    }
  }
  // Selections show in the focused edit and in ES_NOHIDESEL ones only.
  SetFocus(focused);
  // The whole frame is saved as a PNG under the name edit_kinds.png.
  const std::string path = test::snapshotPath("edit_kinds.png");
  ASSERT_TRUE(win32::snapshot::saveWindowPng(frame, path.c_str()));
  // The top row of the line box, above the glyphs: the selection's colour where selected.
  EXPECT_EQ(win32::snapshot::windowPixel(focused, 4, 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(win32::snapshot::windowPixel(focused, 60, 2), GetSysColor(COLOR_WINDOW));
}

}  // namespace
