// List boxes driven by synthetic keys and clicks: the selection each mode
// makes and the notifications the parent receives, in order.
#include "control_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

// The control id of the list. Notifications name their sender by it.
constexpr int kListId = 100;

class ListBoxInput : public test::ControlTest {
 protected:
  // Items are a lower-case letter, then "item", then the index. The letter cycles through the
  // alphabet, so item 27 starts with 'b' again (27 % 26 = 1). LBS_NOTIFY makes selection changes
  // reach the parent.
  HWND make(DWORD style, int count = 20) {
    HWND lb = child("ListBox", nullptr, WS_VSCROLL | LBS_NOTIFY | style, kListId, 10, 10, 150, 120);
    for (int i = 0; i < count; ++i) {
      std::string s = std::string(1, (char)('a' + i % 26)) + "item" + std::to_string(i);
      SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s.c_str());
    }
    SetFocus(lb);
    settle();
    return lb;
  }
  int itemHeight(HWND lb) { return (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0); }
  // Modifiers are pressed before the click and released after it, so the press sees them down. The
  // y of row * height + 2 lands 2 pixels into the row, counted from the top visible item.
  void clickItem(HWND lb, int row, bool shift = false, bool ctrl = false) {
    if (shift) input::keyDown(VK_SHIFT);
    if (ctrl) input::keyDown(VK_CONTROL);
    input::click(lb, 20, row * itemHeight(lb) + 2);
    if (ctrl) input::keyUp(VK_CONTROL);
    if (shift) input::keyUp(VK_SHIFT);
    input::pumpMessages();
  }
  static std::vector<int> selected(HWND lb) {
    // Room for 256 indices. A single-selection list answers LB_ERR, which is negative, so the
    // result is then empty.
    std::vector<int> items(256);
    LRESULT n = SendMessageA(lb, LB_GETSELITEMS, items.size(), (LPARAM)items.data());
    items.resize(n > 0 ? (size_t)n : 0);
    return items;
  }
  // Returns the notifications logged so far and clears the log, so each call sees only what came
  // since the last one.
  std::vector<Notification> got() {
    auto n = test::notifications();
    test::log().clear();
    return n;
  }
};

TEST_F(ListBoxInput, ArrowsHomeEndAndPagesMoveASingleSelection) {
  HWND lb = make(0);
  RECT c;
  GetClientRect(lb, &c);
  // The number of whole rows the client area shows.
  int page = c.bottom / itemHeight(lb);
  struct Case {
    UINT vk;
    int selected;
  } cases[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 19}, {VK_UP, 18}, {VK_HOME, 0}, {VK_NEXT, page - 1}, {VK_PRIOR, 0}};
  for (const Case& k : cases) {
    input::keyPress(k.vk);
    input::pumpMessages();
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), k.selected) << k.vk;
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), k.selected) << "the anchor follows " << k.vk;
    EXPECT_EQ(got(), (std::vector<Notification>{{kListId, LBN_SELCHANGE}})) << k.vk;
  }
  // At the first item already: nothing changes and nothing is said.
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_TRUE(got().empty());
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
  input::keyPress(VK_END);
  input::pumpMessages();
  // End scrolls just far enough to show the last of the 20 items at the bottom, so the top index
  // becomes 20 - page.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 20 - page);
}

TEST_F(ListBoxInput, TypingALetterSelectsTheNextItemStartingWithIt) {
  // The search ignores case and starts after the current item, so B goes on to 27 and the next b
  // wraps round to 1.
  HWND lb = make(0, 40);  // 'b' starts items 1 and 27
  input::typeText("b");
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  input::typeText("B");
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 27);
  input::typeText("b");
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);  // wraps round
}

TEST_F(ListBoxInput, ClickSelectsAndDoubleClickNotifies) {
  HWND lb = make(0);
  clickItem(lb, 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(got(), (std::vector<Notification>{{kListId, LBN_SELCHANGE}}));
  // A y of 2 is row 0: the first press selects it, and the double click adds LBN_DBLCLK after the
  // change.
  input::doubleClick(lb, 20, 2);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(got(), (std::vector<Notification>{{kListId, LBN_SELCHANGE}, {kListId, LBN_DBLCLK}}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxInput, DraggingMovesASingleSelection) {
  HWND lb = make(0);
  int h = itemHeight(lb);
  // Pressed on row 0 and released on row 4. Each row crossed may report, so only the kind of each
  // notification is checked.
  input::drag(lb, 20, 2, 20, 4 * h + 2);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4);
  auto n = got();
  ASSERT_FALSE(n.empty());
  for (auto& e : n) EXPECT_EQ(e, (Notification{kListId, LBN_SELCHANGE}));
}

TEST_F(ListBoxInput, MultipleSelectionTogglesByClickAndSpace) {
  HWND lb = make(LBS_MULTIPLESEL);
  clickItem(lb, 1);
  clickItem(lb, 3);
  EXPECT_EQ(selected(lb), (std::vector<int>{1, 3}));
  clickItem(lb, 1);
  EXPECT_EQ(selected(lb), (std::vector<int>{3}));
  // Called only to discard the notifications from the clicks above.
  got();
  // Arrows move the caret only; space toggles the caret's item. Each key reports.
  input::keyPress(VK_DOWN);
  input::keyPress(VK_SPACE);
  input::pumpMessages();
  // The caret was left on item 1 by the last click, so Down moves it to 2 and Space selects 2 next
  // to 3.
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 2);
  EXPECT_EQ(selected(lb), (std::vector<int>{2, 3}));
  EXPECT_EQ(got(), (std::vector<Notification>{{kListId, LBN_SELCHANGE}, {kListId, LBN_SELCHANGE}}));
}

TEST_F(ListBoxInput, ExtendedSelectionWithShiftAndCtrl) {
  HWND lb = make(LBS_EXTENDEDSEL);
  clickItem(lb, 2);
  EXPECT_EQ(selected(lb), (std::vector<int>{2}));
  // A shift-click selects everything from the anchor (2) to the clicked item. The ctrl-click then
  // toggles 3 alone, and the plain click clears everything but 0.
  clickItem(lb, 5, true);
  EXPECT_EQ(selected(lb), (std::vector<int>{2, 3, 4, 5}));
  clickItem(lb, 3, false, true);
  EXPECT_EQ(selected(lb), (std::vector<int>{2, 4, 5}));
  clickItem(lb, 0);
  EXPECT_EQ(selected(lb), (std::vector<int>{0}));
  input::chord(VK_DOWN, true, false);
  input::chord(VK_DOWN, true, false);
  input::pumpMessages();
  EXPECT_EQ(selected(lb), (std::vector<int>{0, 1, 2}));
  // Ctrl moves the caret alone, ctrl+space adds its item.
  input::chord(VK_DOWN, false, true);
  // After the shift-arrows the caret is on 2, so two ctrl-arrows move it to 4 without selecting,
  // and ctrl+space adds 4.
  input::chord(VK_DOWN, false, true);
  input::chord(VK_SPACE, false, true);
  input::pumpMessages();
  EXPECT_EQ(selected(lb), (std::vector<int>{0, 1, 2, 4}));
  // A plain arrow starts over.
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  // The caret was on 4, so a plain Down selects only 5 and makes it the anchor.
  EXPECT_EQ(selected(lb), (std::vector<int>{5}));
  EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), 5);
}

TEST_F(ListBoxInput, WithoutLbsNotifyOnlyFocusChangesAreReported) {
  // No LBS_NOTIFY, so selection changes are not reported, but focus changes still are.
  HWND lb = child("ListBox", nullptr, WS_VSCROLL, kListId, 10, 10, 150, 120);
  SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "a");
  SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "b");
  settle();
  SetFocus(lb);
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  SetFocus(frame);
  input::pumpMessages();
  // Down with nothing selected selected item 0 even though no LBN_SELCHANGE was sent.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(got(), (std::vector<Notification>{{kListId, LBN_SETFOCUS}, {kListId, LBN_KILLFOCUS}}));
}

TEST_F(ListBoxInput, KeyboardInputGoesToTheOwnerFirst) {
  HWND lb = make(LBS_WANTKEYBOARDINPUT);
  // The owner takes Down itself (-2) and sends End to item 7.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_VKEYTOITEM) return false;
    // -2 means the owner handled the key and the list does nothing. -1 lets the list act as usual,
    // as Home does below. An index of 0 or more moves the list to that item.
    r = LOWORD(wParam) == VK_DOWN ? -2 : LOWORD(wParam) == VK_END ? 7 : -1;
    return true;
  };
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  input::keyPress(VK_END);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 7);
  input::keyPress(VK_HOME);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
  std::vector<WPARAM> asked;
  for (auto& l : test::log())
    if (l.msg == WM_VKEYTOITEM) asked.push_back(l.wParam);
  EXPECT_EQ(asked.size(), 3u);  // one question per key press
  test::log().clear();
}

TEST_F(ListBoxInput, OwnerDrawnListsWithoutStringsAskTheOwnerForCharacters) {
  HWND lb = child("ListBox", nullptr, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT, kListId, 10, 10, 150, 120);
  // With no LBS_HASSTRINGS the values are stored as item data, so there is no text for the list to
  // match typed characters against.
  for (ULONG_PTR v : {10, 20, 30, 40}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)v);
  SetFocus(lb);
  settle();
  std::vector<WPARAM> asked;
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg == WM_VKEYTOITEM) {
      // Key presses are answered -1, so only characters reach the owner's choice. 'x' is answered
      // -2 and does nothing, while 'c' selects item 2.
      r = -1;
      return true;
    }
    if (msg != WM_CHARTOITEM) return false;
    asked.push_back(wParam);
    r = LOWORD(wParam) == 'c' ? 2 : -2;
    return true;
  };
  input::typeText("xc");
  input::pumpMessages();
  // The high word of each question is the caret index, and it is 0 both times because 'x' moved
  // nothing.
  EXPECT_EQ(asked, (std::vector<WPARAM>{MAKEWPARAM('x', 0), MAKEWPARAM('c', 0)}));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
}

// A single-selection LBS_NOSEL list: clicks and keys move the current item,
// the anchor and the caret together, but no item is ever selected or drawn
// selected, and the parent hears nothing.
TEST_F(ListBoxInput, NoSelListsFollowClicksAndKeysWithoutSelecting) {
  HWND lb = make(LBS_NOSEL);
  auto state = [&] {
    return std::vector<LRESULT>{SendMessageA(lb, LB_GETCURSEL, 0, 0), SendMessageA(lb, LB_GETANCHORINDEX, 0, 0),
                                SendMessageA(lb, LB_GETCARETINDEX, 0, 0), SendMessageA(lb, LB_GETSELCOUNT, 0, 0)};
  };
  // Before any input only the caret has a value (0). LB_GETSELCOUNT answers LB_ERR because the
  // list has single selection.
  EXPECT_EQ(state(), (std::vector<LRESULT>{LB_ERR, LB_ERR, 0, LB_ERR}));
  clickItem(lb, 1);
  EXPECT_EQ(state(), (std::vector<LRESULT>{1, 1, 1, LB_ERR}));
  // Item 1 became current, but LB_GETSEL still reports it unselected.
  EXPECT_EQ(SendMessageA(lb, LB_GETSEL, 1, 0), 0);
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_EQ(state(), (std::vector<LRESULT>{2, 2, 2, LB_ERR}));
  EXPECT_EQ(SendMessageA(lb, LB_GETSEL, 2, 0), 0);
  EXPECT_TRUE(got().empty());
}

TEST_F(ListBoxInput, DisableNoScrollKeepsTheBarOfAShortList) {
  HWND keep = child("ListBox", nullptr, WS_VSCROLL | LBS_DISABLENOSCROLL, kListId, 10, 10, 150, 120);
  HWND plain = child("ListBox", nullptr, WS_VSCROLL, kListId + 1, 170, 10, 150, 120);
  for (HWND lb : {keep, plain}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "only");
  // LBS_DISABLENOSCROLL keeps WS_VSCROLL with a single item. The plain list drops it until its 31
  // items no longer fit in 120 pixels.
  EXPECT_TRUE(GetWindowLongA(keep, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowLongA(plain, GWL_STYLE) & WS_VSCROLL);
  for (int i = 0; i < 30; ++i) SendMessageA(plain, LB_ADDSTRING, 0, (LPARAM) "more");
  EXPECT_TRUE(GetWindowLongA(plain, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
