// Combo boxes: CB_* messages, and the drop-down sequences a parent hears
// when the list drops and closes by keys and clicks.
#include "control_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace input = win32::input;
using test::Notification;

namespace {

constexpr int kComboId = 200;

class ComboBoxTest : public test::ControlTest {
 protected:
  // Adds red, green, blue and yellow unsorted, at indexes 0 to 3, unless the style sorts them.
  HWND make(DWORD style, int height = 150) {
    HWND cb = child("ComboBox", nullptr, WS_VSCROLL | style, kComboId, 20, 20, 160, height);
    for (const char* t : {"red", "green", "blue", "yellow"}) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)t);
    settle();
    return cb;
  }
  std::vector<Notification> got() {
    auto n = test::notifications();
    test::log().clear();
    return n;
  }
  // Asks for the length first and returns "<err>" when it is CB_ERR. The buffer has room for the
  // terminator, and the string is trimmed to the length afterwards.
  static std::string lbText(HWND cb, int index) {
    LRESULT n = SendMessageA(cb, CB_GETLBTEXTLEN, index, 0);
    if (n < 0) return "<err>";
    std::string s((size_t)n + 1, '\0');
    SendMessageA(cb, CB_GETLBTEXT, index, (LPARAM)s.data());
    s.resize((size_t)n);
    return s;
  }
  static std::string windowText(HWND w) {
    char buffer[64] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  // Returns nullptr when GetComboBoxInfo fails.
  static HWND listOf(HWND cb) {
    COMBOBOXINFO info{sizeof info};
    return GetComboBoxInfo(cb, &info) ? info.hwndList : nullptr;
  }
};

TEST_F(ComboBoxTest, ItemMessagesGoToTheListAndTheFaceShowsTheSelection) {
  HWND cb = make(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  // After the insert the items are red, black, green, blue, yellow; the index checks below rely on
  // this order.
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 1, (LPARAM) "black"), 1);
  EXPECT_EQ(lbText(cb, 1), "black");
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  // The search is case-insensitive and by prefix from the start, so "BL" finds black at 1 before
  // blue at 3.
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRING, (WPARAM)-1, (LPARAM) "BL"), 1);
  // The search begins after index 1, so black is passed over and blue is found at 3.
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, 1, (LPARAM) "blue"), 3);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(windowText(cb), "green");
  EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "ye"), 4);
  EXPECT_EQ(windowText(cb), "yellow");
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 4, 77), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 4, 0), 77);
  // The face of a drop-down list shows items only: setting a text selects the item named.
  EXPECT_EQ(SetWindowTextA(cb, "red"), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, (LPARAM) "purple"), CB_ERR);
  // CB_DELETESTRING returns the number of items left, 4. Deleting the selected item leaves no
  // selection.
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  // Without an edit the edit messages fail.
  EXPECT_EQ(SendMessageA(cb, CB_LIMITTEXT, 5, 0), CB_ERR);
  // Null pointers for start and end; the call fails here because there is no edit.
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), CB_ERR);
  SendMessageA(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(got().empty());  // messages from the program raise no notifications
}

TEST_F(ComboBoxTest, SortedAndCaseConvertingCombos) {
  HWND cb = make(CBS_DROPDOWNLIST | CBS_SORT | CBS_UPPERCASE);
  std::vector<std::string> all;
  for (int i = 0; i < 4; ++i) all.push_back(lbText(cb, i));
  // Items are stored in upper case and kept in sorted order.
  EXPECT_EQ(all, (std::vector<std::string>{"BLUE", "GREEN", "RED", "YELLOW"}));
}

TEST_F(ComboBoxTest, ADropDownIsAsHighAsItsFaceAndDropsTheHeightAskedFor) {
  HWND cb = make(CBS_DROPDOWNLIST, 150);
  RECT w, dropped;
  GetWindowRect(cb, &w);
  int face = (int)SendMessageA(cb, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  // The face is the selection field's height plus 6 pixels.
  EXPECT_EQ(w.bottom - w.top, face + 6);
  // From the combo's top-left corner to the list's bottom at the height the
  // combo was made with.
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped));
  EXPECT_EQ(dropped.top, w.top);
  EXPECT_EQ(dropped.left, w.left);
  EXPECT_EQ(dropped.bottom - dropped.top, 150);
  // Four items need less than that: the dropped list shrinks to them.
  int item = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list;
  GetWindowRect(listOf(cb), &list);
  EXPECT_EQ(list.top, w.bottom);
  // The list opens under the face, four rows high, plus 2 pixels, where 150 would have allowed
  // more.
  EXPECT_EQ(list.bottom - list.top, 4 * item + 2);
  SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessageA(cb, CB_SETDROPPEDWIDTH, 300, 0), 300);
  SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
  EXPECT_EQ(dropped.right - dropped.left, 300);
  // The face follows the height of the selection field: 6 pixels more.
  for (int h : {30, 12}) {
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, (WPARAM)-1, h), CB_OKAY);
    GetWindowRect(cb, &w);
    EXPECT_EQ(w.bottom - w.top, h + 6);
    RECT client;
    GetClientRect(cb, &client);
    // The client area is as high as the window, so the whole 6-pixel margin lies inside the
    // client.
    EXPECT_EQ(client.bottom, h + 6);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, (WPARAM)-1, 0), h);
  }
}

TEST_F(ComboBoxTest, F4DropsArrowsChangeAndEnterCloses) {
  HWND cb = make(CBS_DROPDOWNLIST);
  SetFocus(cb);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_SETFOCUS}}));
  input::keyPress(VK_F4);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(listOf(cb)));
  input::keyPress(VK_DOWN);
  // With no selection, the first Down selects index 0 and the second selects 1. Each raises
  // CBN_SELCHANGE while the list is down.
  input::keyPress(VK_DOWN);
  input::keyPress(VK_RETURN);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_DROPDOWN},
                                              {kComboId, CBN_SELCHANGE},
                                              {kComboId, CBN_SELCHANGE},
                                              {kComboId, CBN_SELENDOK},
                                              {kComboId, CBN_CLOSEUP}}));
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(listOf(cb)));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), cb);
  // Closing the list releases the mouse capture and leaves the focus on the combo.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, EscapeCancelsAndAltArrowToggles) {
  HWND cb = make(CBS_DROPDOWNLIST);
  SetFocus(cb);
  settle();
  input::chord(VK_DOWN, false, false, true);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  input::keyPress(VK_ESCAPE);
  input::pumpMessages();
  // Escape closes with SELENDCANCEL; the chord that closes the list gives SELENDOK instead.
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_DROPDOWN}, {kComboId, CBN_SELENDCANCEL}, {kComboId, CBN_CLOSEUP}}));
  input::chord(VK_DOWN, false, false, true);
  input::chord(VK_UP, false, false, true);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_DROPDOWN}, {kComboId, CBN_SELENDOK}, {kComboId, CBN_CLOSEUP}}));
}

TEST_F(ComboBoxTest, ArrowsChangeAClosedDropDownListWithoutDropping) {
  HWND cb = make(CBS_DROPDOWNLIST);
  SetFocus(cb);
  settle();
  // Down selects index 0 and End selects the last, 3, each with a SELCHANGE, and the list stays
  // closed throughout.
  input::keyPress(VK_DOWN);
  input::keyPress(VK_END);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_SELCHANGE}, {kComboId, CBN_SELCHANGE}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // Typing jumps to the first item the character begins: green at 1.
  input::typeText("g");
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboBoxTest, ExtendedUiDropsWithTheDownArrowNotWithF4) {
  HWND cb = make(CBS_DROPDOWNLIST);
  // With extended UI, F4 is ignored and Down drops the list.
  SendMessageA(cb, CB_SETEXTENDEDUI, TRUE, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETEXTENDEDUI, 0, 0), TRUE);
  SetFocus(cb);
  settle();
  input::keyPress(VK_F4);
  input::pumpMessages();
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_DROPDOWN}}));
}

TEST_F(ComboBoxTest, ClickingDropsAndClickingAnItemChoosesIt) {
  HWND cb = make(CBS_DROPDOWNLIST);
  input::click(cb, 20, 5);
  input::pumpMessages();
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetFocus(), cb);
  HWND list = listOf(cb);
  int item = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
  // y = 2 * item + 2 lands in the third row, so blue at index 2 is chosen.
  input::click(list, 20, 2 * item + 2);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_SETFOCUS},
                                              {kComboId, CBN_DROPDOWN},
                                              {kComboId, CBN_SELCHANGE},
                                              {kComboId, CBN_SELENDOK},
                                              {kComboId, CBN_CLOSEUP}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(windowText(cb), "blue");
}

TEST_F(ComboBoxTest, PressingOnTheFaceAndReleasingOverAnItemChoosesIt) {
  HWND cb = make(CBS_DROPDOWNLIST);
  int item = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
  RECT w;
  GetWindowRect(cb, &w);
  int face = w.bottom - w.top;
  // Down on the face, through the list, up over "blue" (the list starts below the face, inside its border).
  input::drag(cb, 20, 5, 20, face + 1 + 2 * item + item / 2);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_SETFOCUS},
                                              {kComboId, CBN_DROPDOWN},
                                              {kComboId, CBN_SELCHANGE},
                                              {kComboId, CBN_SELENDOK},
                                              {kComboId, CBN_CLOSEUP}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  // A plain click drops the list and leaves it down.
  input::click(cb, 20, 5);
  input::pumpMessages();
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, AClickOutsideTheDroppedListCancels) {
  HWND cb = make(CBS_DROPDOWNLIST);
  // Index 0 is preset so the check can show that a cancelled drop keeps it.
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  input::click(cb, 20, 5);
  input::pumpMessages();
  HWND list = listOf(cb);
  int item = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
  // Hovering moves the list's selection; it is not the owner's choice until a click.
  input::mouseMove(list, 20, 3 * item + 2);
  // A point in the frame well outside the combo and its list.
  input::click(frame, 350, 250);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{{kComboId, CBN_SETFOCUS},
                                              {kComboId, CBN_DROPDOWN},
                                              {kComboId, CBN_SELENDCANCEL},
                                              {kComboId, CBN_CLOSEUP}}));
  // The hovered row was never chosen, so the owner's selection is still index 0.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(ComboBoxTest, LosingTheFocusClosesTheList) {
  HWND cb = make(CBS_DROPDOWNLIST);
  // Another focusable control, with id 5, to move the focus to.
  HWND other = child("ListBox", nullptr, 0, 5, 250, 20, 100, 100);
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  input::pumpMessages();
  test::log().clear();
  SetFocus(other);
  input::pumpMessages();
  EXPECT_EQ(got(), (std::vector<Notification>{
                       {kComboId, CBN_SELENDCANCEL}, {kComboId, CBN_CLOSEUP}, {kComboId, CBN_KILLFOCUS}, {5, LBN_SETFOCUS}}));
}

TEST_F(ComboBoxTest, OwnerDrawnFaceIsMeasuredAndDrawnAsItemMinusOne) {
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  // Installed before make, because the items are measured while the combo is created and filled.
  // The face is measured as item -1 at 24 pixels and the items at 18.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
    if (msg == WM_MEASUREITEM) {
      auto* mi = (MEASUREITEMSTRUCT*)lParam;
      mi->itemHeight = mi->itemID == (UINT)-1 ? 24 : 18;
      measured.push_back(*mi);
    } else if (msg == WM_DRAWITEM) {
      drawn.push_back(*(DRAWITEMSTRUCT*)lParam);
    } else {
      return false;
    }
    r = TRUE;
    // Setting r to TRUE and returning true answers the message instead of the default handling.
    return true;
  };
  HWND cb = make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  // With fixed owner draw there are exactly two measurements: one for the face and one for item 0,
  // covering every item.
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].CtlType, (UINT)ODT_COMBOBOX);
  EXPECT_EQ(measured[0].itemID, (UINT)-1);
  EXPECT_EQ(measured[1].itemID, 0u);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 24);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 18);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  drawn.clear();
  // Painting the face draws only the selected item, 1, flagged ODS_COMBOBOXEDIT and naming the
  // combo itself as the item window.
  UpdateWindow(cb);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].itemID, 1u);
  EXPECT_EQ(drawn[0].CtlID, (UINT)kComboId);
  EXPECT_TRUE(drawn[0].itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(drawn[0].hwndItem, cb);
}

TEST_F(ComboBoxTest, ComboBoxInfoNamesItsParts) {
  HWND cb = make(CBS_DROPDOWNLIST);
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  EXPECT_EQ(info.hwndCombo, cb);
  // A drop-down list has no edit, so its item window is the combo itself.
  EXPECT_EQ(info.hwndItem, cb);
  char name[32];
  GetClassNameA(info.hwndList, name, sizeof name);
  EXPECT_STREQ(name, "ComboLBox");
  EXPECT_GT(info.rcButton.right, info.rcButton.left);
  EXPECT_EQ(info.stateButton, 0u);
  // A cbSize of 3 is refused, and so is a window that is not a combo; the latter sets
  // ERROR_INVALID_PARAMETER.
  COMBOBOXINFO bad{3};
  EXPECT_FALSE(GetComboBoxInfo(cb, &bad));
  EXPECT_FALSE(GetComboBoxInfo(frame, &info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace

namespace {

// The same fixture, grouped under its own name.
class ComboBoxFace : public ComboBoxTest {};

// The face of a drop-down list takes the owner's WM_CTLCOLOREDIT answer:
// its brush for the background and the text colour it set in the DC.
TEST_F(ComboBoxFace, PaintsWithTheBrushAndTextColourTheOwnerAnswers) {
  // Deleted only after the combo is destroyed, since the combo paints with it until then.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_CTLCOLOREDIT) return false;
    SetTextColor((HDC)wParam, RGB(255, 0, 0));
    r = (LRESULT)green;
    return true;
  };
  HWND cb = make(CBS_DROPDOWNLIST);
  SendMessageA(cb, CB_SETCURSEL, 3, 0);  // "yellow", not focused: not highlighted
  InvalidateRect(cb, nullptr, TRUE);
  UpdateWindow(cb);
  RECT client;
  GetClientRect(cb, &client);
  int greenPixels = 0, redPixels = 0;
  // The samples stay 3 pixels in from the top, bottom and left edges and cover only the left half,
  // away from the button. Red is counted by thresholds so text pixels that are not exactly
  // RGB(255, 0, 0) still count.
  for (int y = 3; y < client.bottom - 3; ++y)
    for (int x = 3; x < client.right / 2; ++x) {
      COLORREF c = win32::snapshot::windowPixel(cb, x, y);
      if (c == RGB(0, 255, 0)) ++greenPixels;
      else if (GetRValue(c) > 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++redPixels;
    }
  // Cleared before the checks so the hook does not outlive the painting it tests.
  test::answer() = nullptr;
  EXPECT_GT(greenPixels, 0);
  EXPECT_GT(redPixels, 0);
  DestroyWindow(cb);
  DeleteObject(green);
}

TEST_F(ComboBoxFace, MouseButtonMessagesAnswerTrue) {
  HWND cb = make(CBS_DROPDOWNLIST);
  RECT client;
  GetClientRect(cb, &client);
  // Near the right edge is over the button. Both button messages return TRUE, and the press alone
  // leaves the list down.
  EXPECT_EQ(SendMessageA(cb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 5, 5)), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(SendMessageA(cb, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 5, 5)), TRUE);
  SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

// The edit's text is selected whole when the combo gains the focus, not
// when the focus comes back to the edit while the combo has it.
TEST_F(ComboBoxFace, EditTextIsSelectedOnlyWhenTheComboGainsTheFocus) {
  HWND cb = make(CBS_DROPDOWN);
  SetWindowTextA(cb, "abcdef");
  HWND other = child("Button", "x", BS_PUSHBUTTON, 1, 200, 20, 40, 20);
  SetFocus(other);
  SetFocus(cb);
  input::pumpMessages();
  // With null pointers, CB_GETEDITSEL returns start and end packed into one value: the whole
  // "abcdef", 0 to 6.
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), MAKELONG(0, 6));
  SendMessageA(cb, CB_SETEDITSEL, 0, MAKELPARAM(2, 3));
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  SetFocus(info.hwndList);  // the combo's own list: the combo keeps the focus
  // The focus returns to the edit while the combo still has it, so the 2..3 selection survives.
  SetFocus(info.hwndItem);
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), MAKELONG(2, 3));
  SetFocus(other);
  // Leaving for the button and coming back is a real gain, which selects all six characters again.
  SetFocus(cb);
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), MAKELONG(0, 6));
}

}  // namespace
