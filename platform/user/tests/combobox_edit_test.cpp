// Combo boxes with an edit child (CBS_SIMPLE, CBS_DROPDOWN): typing, the
// edit's notifications becoming the combo's, and the list following the text.
#include "control_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

// The control id the owner sees in each Notification from these combos.
constexpr int kId = 300;

class ComboBoxEdit : public test::ControlTest {
 protected:
  // Adds four unsorted items, red, green, blue and black, at indexes 0 to 3. For a drop-down
  // style, height is the height the list drops to.
  HWND make(DWORD style, int height = 150) {
    HWND cb = child("ComboBox", nullptr, WS_VSCROLL | style, kId, 20, 20, 160, height);
    for (const char* t : {"red", "green", "blue", "black"}) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)t);
    settle();
    return cb;
  }
  // Returns the notifications recorded so far and clears the log, so the next call reports only
  // later ones.
  std::vector<Notification> got() {
    auto n = test::notifications();
    test::log().clear();
    return n;
  }
  // Reads at most 63 characters; longer text comes back truncated.
  static std::string text(HWND w) {
    char buffer[64] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(ComboBoxEdit, TheEditChildHasId1001AndCarriesTheText) {
  for (DWORD style : {(DWORD)CBS_SIMPLE, (DWORD)CBS_DROPDOWN}) {
    HWND cb = make(style);
    HWND edit = GetDlgItem(cb, 1001);
    ASSERT_NE(edit, nullptr) << style;
    char name[16];
    GetClassNameA(edit, name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    COMBOBOXINFO info{sizeof info};
    ASSERT_TRUE(GetComboBoxInfo(cb, &info));
    EXPECT_EQ(info.hwndItem, edit);
    SetWindowTextA(cb, "hello");
    EXPECT_EQ(text(edit), "hello");
    EXPECT_EQ(text(cb), "hello");
    EXPECT_EQ(GetWindowTextLengthA(cb), 5);
    // With the unsorted items, index 2 is "blue", and the edit shows it.
    SendMessageA(cb, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(text(edit), "blue");
    EXPECT_TRUE(got().empty());  // the combo's own changes of the text raise no CBN_EDIT*
    DestroyWindow(cb);
  }
}

TEST_F(ComboBoxEdit, TypingReportsUpdateThenChangeForEachCharacter) {
  HWND cb = make(CBS_DROPDOWN);
  SetFocus(cb);
  input::pumpMessages();
  // Focus given to the combo passes on to its edit child, while the owner hears a single
  // CBN_SETFOCUS from the combo.
  EXPECT_EQ(GetFocus(), GetDlgItem(cb, 1001));
  EXPECT_EQ(got(), (std::vector<Notification>{{kId, CBN_SETFOCUS}}));
  input::typeText("gr");
  input::pumpMessages();
  EXPECT_EQ(text(cb), "gr");
  // Each typed character gives an UPDATE before its CHANGE, so two characters give two pairs in
  // that order.
  EXPECT_EQ(got(), (std::vector<Notification>{
                       {kId, CBN_EDITUPDATE}, {kId, CBN_EDITCHANGE}, {kId, CBN_EDITUPDATE}, {kId, CBN_EDITCHANGE}}));
  // Both values start at 9, so a message that failed to write them would show up.
  DWORD start = 9, end = 9;
  SendMessageA(cb, CB_GETEDITSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 2u);
  // An end of -1 means the end of the text, which CB_GETEDITSEL then reports as 2, the length of
  // "gr".
  EXPECT_TRUE(SendMessageA(cb, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)));
  SendMessageA(cb, CB_GETEDITSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(end, 2u);
}

TEST_F(ComboBoxEdit, KeysOfTheEditDropMoveAndCloseTheList) {
  HWND cb = make(CBS_DROPDOWN);
  SetFocus(cb);
  settle();
  input::keyPress(VK_F4);
  // In the freshly dropped list with nothing selected, Down selects the first item.
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(text(cb), "red");  // the first item
  input::keyPress(VK_RETURN);
  input::pumpMessages();
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(got(), (std::vector<Notification>{
                       {kId, CBN_DROPDOWN}, {kId, CBN_SELCHANGE}, {kId, CBN_SELENDOK}, {kId, CBN_CLOSEUP}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboBoxEdit, ClickingTheButtonDropsAndTypingFollowsInTheList) {
  HWND cb = make(CBS_DROPDOWN);
  COMBOBOXINFO info{sizeof info};
  GetComboBoxInfo(cb, &info);
  // Two pixels in from the button's top-left corner lands inside the drop button.
  input::click(cb, info.rcButton.left + 2, info.rcButton.top + 2);
  input::pumpMessages();
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  input::typeText("bla");
  input::pumpMessages();
  // The list shows the first item the text begins, the owner chose nothing yet.
  EXPECT_EQ(SendMessageA(info.hwndList, LB_GETCURSEL, 0, 0), 3);
  auto n = got();
  EXPECT_EQ(std::count(n.begin(), n.end(), Notification{kId, CBN_SELCHANGE}), 0);
  EXPECT_EQ(text(cb), "bla");
  // Escape closes the list but keeps the typed text.
  input::keyPress(VK_ESCAPE);
  input::pumpMessages();
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(text(cb), "bla");
}

TEST_F(ComboBoxEdit, TheEditSelectsItsTextWhenItTakesTheFocusAndTheListTakesTheDroppedWidth) {
  for (DWORD style : {(DWORD)CBS_SIMPLE, (DWORD)CBS_DROPDOWN}) {
    HWND cb = make(style);
    HWND edit = GetDlgItem(cb, 1001);
    SetWindowTextA(cb, "hello");
    SendMessageA(edit, EM_SETSEL, 1, 1);
    // However the focus comes: to the combo box, or to its edit directly.
    for (HWND target : {cb, edit}) {
      // Moving the focus away first makes each SetFocus a real gain of focus. The 1..1 selection
      // is reset so a full 0..5 selection must come from that gain.
      SetFocus(frame);
      SendMessageA(edit, EM_SETSEL, 1, 1);
      SetFocus(target);
      DWORD start = 0, end = 0;
      SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
      EXPECT_EQ(start, 0u) << style;
      EXPECT_EQ(end, 5u) << style;
    }
    DestroyWindow(cb);
  }
  HWND cb = make(CBS_DROPDOWN);
  RECT face;
  GetWindowRect(cb, &face);
  // The combo's own width: 160 as it was created. The ASSERT keeps own - 1 and own below the 260
  // and 300 cases.
  const LRESULT own = face.right - face.left;
  ASSERT_LT(own, 200);
  // Each answer is the width the list drops with from then on.
  struct Case {
    WPARAM width;
    LRESULT answer;
  } cases[] = {{260, 260}, {0, 260}, {own - 1, own}, {0, own}, {300, 300}, {40000, CB_ERR}, {260, 260}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(cb, CB_SETDROPPEDWIDTH, c.width, 0), c.answer) << c.width;
    // After CB_ERR the width is not read back; the next case shows the failed call left it
    // settable.
    if (c.answer != CB_ERR) EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDWIDTH, 0, 0), c.answer) << c.width;
  }
  HWND simple = make(CBS_SIMPLE);
  // A simple combo's list never drops, so it takes no dropped width.
  EXPECT_EQ(SendMessageA(simple, CB_SETDROPPEDWIDTH, 260, 0), CB_ERR);
  DestroyWindow(simple);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  RECT list;
  GetWindowRect(info.hwndList, &list);
  // The last case left 260, and the list drops at exactly that width.
  EXPECT_EQ(list.right - list.left, 260);
  SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboBoxEdit, LimitTextStopsTyping) {
  HWND cb = make(CBS_DROPDOWN);
  // A limit of 3 lets only the first three typed characters in.
  EXPECT_TRUE(SendMessageA(cb, CB_LIMITTEXT, 3, 0));
  SetFocus(cb);
  input::typeText("abcdef");
  input::pumpMessages();
  EXPECT_EQ(text(cb), "abc");
}

TEST_F(ComboBoxEdit, SimpleCombosKeepTheirListAndSelectWhatIsTyped) {
  // Height 120 is the whole control: the list of a simple combo stays shown inside the combo, and
  // the button is reported invisible.
  HWND cb = make(CBS_SIMPLE, 120);
  COMBOBOXINFO info{sizeof info};
  GetComboBoxInfo(cb, &info);
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(GetParent(info.hwndList), cb);
  EXPECT_EQ(info.stateButton, (DWORD)STATE_SYSTEM_INVISIBLE);
  SetFocus(cb);
  settle();
  input::typeText("gre");
  input::pumpMessages();
  // Typing "gre" selects the item it begins, green at index 1.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  // Throws away the typing's notifications so the next check sees only those from Down.
  got();
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_EQ(text(cb), "blue");
  EXPECT_EQ(got(), (std::vector<Notification>{{kId, CBN_SELCHANGE}}));
  int item = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
  // Rows are item pixels high, so y = 3 * item + 2 lies inside the fourth row, black.
  input::doubleClick(info.hwndList, 10, 3 * item + 2);
  input::pumpMessages();
  EXPECT_EQ(text(cb), "black");
  EXPECT_EQ(got(), (std::vector<Notification>{{kId, CBN_SELCHANGE}, {kId, CBN_DBLCLK}}));
  EXPECT_EQ(GetFocus(), GetDlgItem(cb, 1001));
}

}  // namespace

namespace {

TEST_F(ComboBoxEdit, CharactersSentToTheComboReachItsEdit) {
  for (DWORD style : {(DWORD)CBS_SIMPLE, (DWORD)CBS_DROPDOWN}) {
    HWND cb = make(style);
    HWND edit = GetDlgItem(cb, 1001);
    SetFocus(edit);
    // Selecting all means the characters replace any text rather than add to it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // A repeat count of 1 in lParam; the combo forwards each WM_CHAR to its edit.
    for (char c : std::string("gr")) SendMessageA(cb, WM_CHAR, (WPARAM)c, 1);
    EXPECT_EQ(text(edit), "gr") << style;
    DestroyWindow(cb);
  }
}

TEST_F(ComboBoxEdit, TheOwnerHearsOfANewSelectionWhileTheEditShowsTheOldText) {
  HWND cb = make(CBS_DROPDOWN);
  HWND edit = GetDlgItem(cb, 1001);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  std::vector<std::string> seen;
  // The hook returns false so default handling goes on. It only records what the edit shows at the
  // moment CBN_SELCHANGE arrives.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) seen.push_back(text(edit));
    return false;
  };
  SetFocus(cb);
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  // The hook is cleared so later tests do not record into seen.
  test::answer() = nullptr;
  EXPECT_EQ(seen, std::vector<std::string>{"red"});
  EXPECT_EQ(text(edit), "green");
}

TEST_F(ComboBoxEdit, SettingTheSelectionScrollsTheListToIt) {
  HWND cb = child("ComboBox", nullptr, WS_VSCROLL | CBS_DROPDOWNLIST, kId, 20, 20, 160, 100);
  for (int i = 0; i < 40; ++i) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)("item" + std::to_string(i)).c_str());
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  struct Case {
    int index;
    LRESULT answer;
    int top;
  } cases[] = {{30, 30, 30}, {5, 5, 5}, {99, CB_ERR, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, c.index, 0), c.answer) << c.index;
    EXPECT_EQ(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0), c.top) << c.index;
  }
}

}  // namespace
