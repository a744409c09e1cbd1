// The "Edit" control driven by synthetic keys and mouse: typing and the
// notifications it sends, selecting, the clipboard, undo and the limit.
#include "control_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

class EditInput : public test::ControlTest {
 protected:
  // Builds the edit with a border and the given style, 100 pixels high when multi-line so several
  // lines fit and 24 otherwise. It sets the stock GUI font before taking focus so that layout and
  // caret use it, then settles. The default id 20 is the one the tests look for in their
  // notifications.
  HWND edit(DWORD style, const char* text = "", int id = 20, int width = 200) {
    HWND e = child("Edit", text, WS_BORDER | style, id, 10, 10, width, style & ES_MULTILINE ? 100 : 24);
    SendMessageA(e, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    SetFocus(e);
    settle();
    return e;
  }
  // The zeroed buffer means an empty or failed read gives "". Text longer than 511 characters
  // would come back cut.
  static std::string textOf(HWND e) {
    char buffer[512] = {};
    GetWindowTextA(e, buffer, sizeof buffer);
    return buffer;
  }
  static std::pair<DWORD, DWORD> selection(HWND e) {
    DWORD start = 0, end = 0;
    SendMessageA(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return {start, end};
  }
  // EM_POSFROMCHAR packs the character's client x and y into the low and high words. The short
  // casts keep a position scrolled off the left or top negative. The 3 pixels added to y move the
  // point off the line's top edge and into its row, so a click there lands on that line.
  static POINT at(HWND e, int index) {
    LRESULT p = SendMessageA(e, EM_POSFROMCHAR, index, 0);
    return POINT{(short)LOWORD(p), (short)HIWORD(p) + 3};
  }
};

TEST_F(EditInput, TypingSendsUpdateThenChangeForEachCharacter) {
  // The edit is made here rather than through edit() so that focus is given after settling, which
  // lets the EN_SETFOCUS notification be checked on its own.
  HWND e = child("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 20, 10, 10, 200, 24);
  settle();
  SetFocus(e);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{20, EN_SETFOCUS}}));
  // Clearing the log leaves only the typing's notifications: each character gives EN_UPDATE and
  // then EN_CHANGE.
  test::log().clear();
  input::typeText("Hi");
  input::pumpMessages();
  EXPECT_EQ(test::notifications(),
            (std::vector<Notification>{{20, EN_UPDATE}, {20, EN_CHANGE}, {20, EN_UPDATE}, {20, EN_CHANGE}}));
  EXPECT_EQ(textOf(e), "Hi");
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 2}));
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
  test::log().clear();
  // Moving focus to the parent must give exactly one notification, EN_KILLFOCUS.
  SetFocus(frame);
  EXPECT_EQ(test::notifications(), (std::vector<Notification>{{20, EN_KILLFOCUS}}));
}

TEST_F(EditInput, ChangeIsReportedAfterTheEditPaintedAndUpdateBefore) {
  HWND e = edit(ES_AUTOHSCROLL);
  input::typeText("x");
  input::pumpMessages();
  std::vector<std::string> got;
  // The log is read in the order it was written. WM_CTLCOLOREDIT, sent to the parent while the
  // edit paints, marks the paint, so the three entries give the order of update, paint and change.
  for (const test::Logged& l : test::log()) {
    if (l.msg == WM_CTLCOLOREDIT) got.push_back("paint");
    if (l.msg == WM_COMMAND && HIWORD(l.wParam) == EN_UPDATE) got.push_back("update");
    if (l.msg == WM_COMMAND && HIWORD(l.wParam) == EN_CHANGE) got.push_back("change");
  }
  EXPECT_EQ(got, (std::vector<std::string>{"update", "paint", "change"}));
}

TEST_F(EditInput, CaretFollowsTheInsertionPoint) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL);
  input::typeText("ab");
  input::keyPress(VK_RETURN);
  input::typeText("c");
  input::pumpMessages();
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  // The text is "ab\r\nc", so index 5 lies just after 'c' at the end of the second line, and that
  // is where the caret should be.
  LRESULT expected = SendMessageA(e, EM_POSFROMCHAR, 5, 0);
  EXPECT_EQ(caret.x, (short)LOWORD(expected));
  EXPECT_EQ(caret.y, (short)HIWORD(expected));
  input::keyPress(VK_HOME);
  input::pumpMessages();
  GetCaretPos(&caret);
  // After Home the caret should sit at index 4, the start of the second line.
  EXPECT_EQ(caret.x, (short)LOWORD(SendMessageA(e, EM_POSFROMCHAR, 4, 0)));
  // Focus leaves: the caret goes with it.
  SetFocus(frame);
  // This passes either when GetCaretPos fails or when it reports x no greater than 0.
  EXPECT_FALSE(GetCaretPos(&caret) && caret.x > 0);
}

TEST_F(EditInput, ShiftArrowsHomeEndAndWordMovesSelect) {
  HWND e = edit(ES_AUTOHSCROLL);
  input::typeText("hello big world");
  input::keyPress(VK_HOME);
  // Starting from Home at 0, two Shift+Right presses select 0..2.
  input::chord(VK_RIGHT, true, false);
  input::chord(VK_RIGHT, true, false);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 2}));
  input::keyPress(VK_RIGHT);  // collapses and moves from the caret
  // The caret is now at 3, and Ctrl+Right jumps to 6, the start of "big".
  input::chord(VK_RIGHT, false, true);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{6, 6}));
  // Ctrl+Shift+Right selects "big " (6..10). Shift+End then extends the same anchor to 15, the end
  // of the text.
  input::chord(VK_RIGHT, true, true);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{6, 10}));
  input::chord(VK_END, true, false);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{6, 15}));
  // From 15, Ctrl+Left lands at 10, the start of "world", and drops the selection. Shift+Home then
  // selects from that new anchor back to 0.
  input::chord(VK_LEFT, false, true);
  input::chord(VK_HOME, true, false);
  input::pumpMessages();
  DWORD start = 0, end = 0;
  SendMessageA(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 10u);  // the anchor stayed at the word start
  // The typed X replaces the selected 0..10, "hello big ", which leaves "Xworld".
  input::typeText("X");
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "Xworld");
}

TEST_F(EditInput, MouseDragSelectsAndDoubleClickSelectsAWord) {
  HWND e = edit(ES_AUTOHSCROLL, "alpha beta gamma");
  // Positions 1 and 8 in "alpha beta gamma" lie inside "lpha" and "beta".
  POINT from = at(e, 1), to = at(e, 8);
  input::drag(e, from.x, from.y, to.x, to.y);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{1, 8}));
  // Once the drag has ended, no window should still hold the mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
  POINT word = at(e, 7);
  input::doubleClick(e, word.x + 1, word.y);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{6, 11}));  // "beta " with its trailing space
  // Shift+click extends from the anchor.
  POINT end = at(e, 16);
  // The caret set at 2 becomes the anchor that Shift+click extends from. Index 16 is the end of
  // the 16-character text.
  SendMessageA(e, EM_SETSEL, 2, 2);
  input::keyDown(VK_SHIFT);
  input::click(e, end.x, end.y);
  input::keyUp(VK_SHIFT);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 16}));
}

TEST_F(EditInput, ClipboardRoundTripWithControlKeys) {
  HWND e = edit(ES_AUTOHSCROLL, "copy me");
  SendMessageA(e, EM_SETSEL, 0, 4);
  // Ctrl+C copies "copy" (0..4), End moves to 7, and Ctrl+V appends it there, giving "copy
  // mecopy".
  input::chord('C', false, true);
  input::keyPress(VK_END);
  input::chord('V', false, true);
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "copy mecopy");
  SendMessageA(e, EM_SETSEL, 0, 5);
  // Cutting 0..5 removes "copy ", and the clipboard must then hold exactly those five characters.
  input::chord('X', false, true);
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "mecopy");
  ASSERT_TRUE(OpenClipboard(frame));
  auto* bytes = (const char*)GlobalLock(GetClipboardData(CF_TEXT));
  ASSERT_NE(bytes, nullptr);
  EXPECT_STREQ(bytes, "copy ");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
  // A single-line edit pastes the first line only.
  ASSERT_TRUE(OpenClipboard(frame));
  EmptyClipboard();
  // The 9 bytes copied are the 8 characters plus the terminating NUL. Once SetClipboardData
  // accepts the memory, the clipboard owns it and the test does not free it.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
  memcpy(GlobalLock(memory), "one\r\ntwo", 9);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  // The text is emptied first, so what the paste inserts is all that remains.
  SendMessageA(e, WM_SETTEXT, 0, (LPARAM)"");
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(e), "one");
}

// The clipboard and undo keys reach the edit as the messages they stand
// for, so a subclass that takes those messages takes the keys: here it
// swallows them all and the text stays.
std::vector<UINT>& swallowed() {
  // A function-local static vector, so it exists before first use. The test clears it before
  // relying on it.
  static std::vector<UINT> messages;
  return messages;
}
// This holds the edit's own window procedure, taken from SetWindowLongPtrA's return value. Every
// message that swallowClipboard does not take is forwarded to it.
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK swallowClipboard(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // These four messages are recorded and answered with 0 without being passed on, so the edit
  // never acts on them.
  if (m == WM_CUT || m == WM_COPY || m == WM_PASTE || m == WM_UNDO) {
    swallowed().push_back(m);
    return 0;
  }
  return CallWindowProcA(g_editProc, w, m, wp, lp);
}

TEST_F(EditInput, ClipboardKeysComeAsTheirMessages) {
  HWND e = edit(ES_AUTOHSCROLL, "keep me");
  // The subclass replaces the edit's procedure, and the previous procedure is kept so it can be
  // forwarded to and later restored.
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(swallowClipboard)));
  swallowed().clear();
  SendMessageA(e, EM_SETSEL, 0, 4);
  const struct {
    UINT vk;
    bool shift, ctrl;
  } keys[] = {{'C', false, true}, {'V', false, true}, {'X', false, true}, {'Z', false, true},
              {VK_DELETE, true, false}, {VK_INSERT, true, false}, {VK_INSERT, false, true}};
  // The expected mapping of keys to messages: Ctrl+C copy, Ctrl+V paste, Ctrl+X cut, Ctrl+Z undo,
  // Shift+Delete cut, Shift+Insert paste, and Ctrl+Insert copy.
  for (const auto& k : keys) input::chord(k.vk, k.shift, k.ctrl);
  input::pumpMessages();
  EXPECT_EQ(swallowed(), (std::vector<UINT>{WM_COPY, WM_PASTE, WM_CUT, WM_UNDO, WM_CUT, WM_PASTE, WM_COPY}));
  EXPECT_EQ(textOf(e), "keep me");
  // The edit's own procedure is put back, so anything sent to it later is no longer swallowed.
  SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

TEST_F(EditInput, PasswordAndReadOnlyEditsKeepTheClipboardAndTextSafe) {
  HWND secret = edit(ES_AUTOHSCROLL | ES_PASSWORD, "hidden", 21);
  HWND fixed = edit(ES_AUTOHSCROLL | ES_READONLY, "fixed", 22);
  // The clipboard is emptied first, so any CF_TEXT found later could only have come from the
  // password edit.
  ASSERT_TRUE(OpenClipboard(frame));
  EmptyClipboard();
  CloseClipboard();
  SendMessageA(secret, EM_SETSEL, 0, -1);
  SendMessageA(secret, WM_COPY, 0, 0);
  SendMessageA(secret, WM_CUT, 0, 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(textOf(secret), "hidden");
  // A password edit created without an explicit character reports '*'.
  EXPECT_EQ(SendMessageA(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  // Typing and Backspace in the read-only edit, and WM_CLEAR on its full selection, must all leave
  // "fixed" in place.
  SetFocus(fixed);
  input::typeText("zz");
  input::keyPress(VK_BACK);
  input::pumpMessages();
  SendMessageA(fixed, EM_SETSEL, 0, -1);
  SendMessageA(fixed, WM_CLEAR, 0, 0);
  EXPECT_EQ(textOf(fixed), "fixed");
  // Once read-only is turned off, the same WM_CLEAR removes the 0..-1 selection, that is, the
  // whole text.
  SendMessageA(fixed, EM_SETREADONLY, FALSE, 0);
  SendMessageA(fixed, WM_CLEAR, 0, 0);
  EXPECT_EQ(textOf(fixed), "");
}

TEST_F(EditInput, UndoTakesBackTheTypingRunAndRedoesOnSecondUndo) {
  HWND e = edit(ES_AUTOHSCROLL, "base");
  EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), FALSE);  // WM_SETTEXT leaves nothing to undo
  SendMessageA(e, EM_SETSEL, 4, 4);
  input::typeText(" text");
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), TRUE);
  // Ctrl+Z takes back the whole " text" run as one step. The EM_UNDO that follows then puts it
  // back.
  input::chord('Z', false, true);
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "base");
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(textOf(e), "base text");
  // After the undo buffer is emptied, EM_UNDO returns FALSE and changes nothing.
  SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(e, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(textOf(e), "base text");
}

TEST_F(EditInput, TypingElsewhereStartsANewUndoStep) {
  HWND e = edit(ES_AUTOHSCROLL);
  input::typeText("ab");
  // Home moves the caret away from the end of "ab", so the X typed next becomes its own undo step
  // and a single undo removes only the X.
  input::keyPress(VK_HOME);
  input::typeText("X");
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "Xab");
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(textOf(e), "ab");
}

TEST_F(EditInput, LimitCutsInputAndReportsMaxText) {
  HWND e = edit(ES_AUTOHSCROLL);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
  // With a limit of 5, "abcdefg" keeps "abcde": there are five EN_CHANGE notifications, and one
  // EN_MAXTEXT each for the 'f' and 'g' that were turned away.
  input::typeText("abcdefg");
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "abcde");
  std::vector<Notification> got = test::notifications();
  EXPECT_EQ(std::count(got.begin(), got.end(), Notification{20, EN_MAXTEXT}), 2);
  EXPECT_EQ(std::count(got.begin(), got.end(), Notification{20, EN_CHANGE}), 5);
  test::log().clear();
  SendMessageA(e, EM_SETSEL, 1, 2);
  // Replacing "b" (1..2) leaves 4 characters, so only one character of room: just "X" goes in, and
  // EN_MAXTEXT follows the change.
  SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM)"XYZ");
  EXPECT_EQ(textOf(e), "aXcde");
  EXPECT_EQ(test::notifications(),
            (std::vector<Notification>{{20, EN_UPDATE}, {20, EN_CHANGE}, {20, EN_MAXTEXT}}));
  // WM_SETTEXT is not limited.
  SetWindowTextA(e, "longer than five");
  EXPECT_EQ(textOf(e), "longer than five");
  // A limit of 0 sets the limit back to the largest value, 0x7FFFFFFE.
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditInput, StylesFilterTypedCharacters) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
  } cases[] = {
      {ES_NUMBER, "a1b2", "12"},
      {ES_UPPERCASE, "MiXed", "MIXED"},
      {ES_LOWERCASE, "MiXed", "mixed"},
      {ES_READONLY, "abc", ""},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the style value. Each edit is destroyed, so the next case's
    // edit() gives focus to a fresh window.
    SCOPED_TRACE(c.style);
    HWND e = edit(ES_AUTOHSCROLL | c.style);
    input::typeText(c.typed);
    input::pumpMessages();
    EXPECT_EQ(textOf(e), c.text);
    DestroyWindow(e);
  }
}

TEST_F(EditInput, SingleLineWithoutAutoScrollTakesOnlyWhatShows) {
  // A single-line edit 60 pixels wide, without ES_AUTOHSCROLL. Characters are taken only while
  // they fit, so some but not all of the 20 'w's go in, and the last notification is the
  // EN_MAXTEXT for a character turned away.
  HWND e = edit(0, "", 20, 60);
  input::typeText("wwwwwwwwwwwwwwwwwwww");
  input::pumpMessages();
  std::string text = textOf(e);
  EXPECT_GT(text.size(), 2u);
  EXPECT_LT(text.size(), 20u);
  std::vector<Notification> got = test::notifications();
  EXPECT_EQ(got.back(), (Notification{20, EN_MAXTEXT}));
}

TEST_F(EditInput, MultiLineEnterAndTabAreText) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL);
  input::typeText("one");
  input::keyPress(VK_RETURN);
  input::typeText("two");
  input::keyPress(VK_TAB);
  input::pumpMessages();
  // Return inserts "\r\n" and Tab inserts "\t" as text.
  EXPECT_EQ(textOf(e), "one\r\ntwo\t");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
  // Up and Home put the caret at 0. Shift+Down then selects to column 0 of the second line, which
  // is index 5.
  input::keyPress(VK_UP);
  input::keyPress(VK_HOME);
  input::chord(VK_DOWN, true, false);
  input::pumpMessages();
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 5}));
  input::keyPress(VK_BACK);  // the selection goes
  input::keyPress(VK_BACK);  // nothing before the start
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "two\t");
  SendMessageA(e, EM_SETSEL, 0, 0);
  // Delete at index 0 removes the 't' of "two".
  input::keyPress(VK_DELETE);
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "wo\t");
}

TEST_F(EditInput, MultiLineInADialogLeavesEnterTabAndEscToTheDialog) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL);
  // The MSG is a WM_KEYDOWN of VK_RETURN for the edit, with time and point zeroed, passed as
  // lParam so the edit can judge that particular key.
  MSG m{e, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, VK_RETURN, (LPARAM)&m),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  test::log().clear();
  input::keyPress(VK_RETURN);
  input::keyPress(VK_TAB);
  input::pumpMessages();
  EXPECT_EQ(textOf(e), "");
  std::vector<Notification> got = test::notifications();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Notification{IDOK, BN_CLICKED}));
  bool nextControl = false;
  // The Tab's hand-off is found as any WM_NEXTDLGCTL in the log.
  for (const test::Logged& l : test::log()) nextControl |= l.msg == WM_NEXTDLGCTL;
  EXPECT_TRUE(nextControl);
}

TEST_F(EditInput, DialogCodesOfSingleAndMultiLineEdits) {
  HWND single = edit(ES_AUTOHSCROLL, "", 21);
  HWND multi = edit(ES_MULTILINE, "", 22);
  // Without a MSG, a single-line edit omits DLGC_WANTALLKEYS and a multi-line one includes it.
  EXPECT_EQ(SendMessageA(single, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  EXPECT_EQ(SendMessageA(multi, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
}

}  // namespace
