// The "msctls_updown32" control with a buddy edit: arrow keys, clicks,
// auto-repeat, the parent's veto through UDN_DELTAPOS, 32-bit ranges,
// wrapping, the buddy's number format and the range and position messages.
#include "comctl_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;

namespace {

// Drives an up-down control paired with an edit through simulated keys and mouse clicks, then
// checks its position, the buddy's text and what the parent received. Each test builds its windows
// with the fixture's child(), mostly through make(), which sets the range and position and focuses
// the edit. settle() and pumpMessages() let queued input run before any check is made. reports()
// reads the scroll messages in the parent's log, and deltaRequests() reads its UDN_DELTAPOS
// notifications. notifyAnswer() replaces the parent's reply to notifications, so a test can veto
// or rewrite a step.
constexpr int kEditId = 30;
constexpr int kUpDownId = 31;

class UpDown : public test::CommonControlTest {
 protected:
  // An edit and, created right after it, an up-down that takes it as buddy.
  void make(DWORD extraStyle, int lower, int upper, int pos) {
    edit = child("Edit", "", WS_BORDER, kEditId, 20, 20, 100, 24);
    // It is created right after the edit, so UDS_AUTOBUDDY picks the edit as buddy, and
    // UDS_ALIGNRIGHT moves the control to the edit's right edge.
    updown = child(UPDOWN_CLASSA, nullptr,
                   UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | extraStyle, kUpDownId, 0, 0,
                   16, 24);
    ASSERT_NE(updown, nullptr);
    // UDM_SETRANGE32 takes the lower bound in wParam and the upper bound in lParam, so ranges
    // wider than 16 bits, such as ±100000, keep their full value.
    SendMessageA(updown, UDM_SETRANGE32, (WPARAM)lower, upper);
    SendMessageA(updown, UDM_SETPOS32, 0, pos);
    // Focus on the edit sends later arrow keys to the buddy, where UDS_ARROWKEYS lets the up-down
    // act on them.
    SetFocus(edit);
    settle();
  }
  std::string buddyText() {
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    return text;
  }
  int position() { return (int)SendMessageA(updown, UDM_GETPOS32, 0, 0); }
  // The parent's UDN_DELTAPOS (as +1) and WM_VSCROLL codes, in order.
  std::vector<int> reports() {
    std::vector<int> got;
    for (const test::Logged& l : test::log()) {
      // Only the low word, the scroll code, is kept, so two SB_THUMBPOSITION reports compare equal
      // whatever position they carry.
      if (l.msg == WM_VSCROLL || l.msg == WM_HSCROLL) got.push_back(LOWORD(l.wParam));
    }
    return got;
  }
  int deltaRequests() {
    int n = 0;
    // Only UDN_DELTAPOS from this control's id counts; the bool adds 0 or 1.
    for (const test::Notified& x : test::notified()) n += x.code == (UINT)UDN_DELTAPOS && x.id == kUpDownId;
    return n;
  }
  HWND edit = nullptr;
  HWND updown = nullptr;
};

TEST_F(UpDown, TakesThePreviousWindowAsBuddyAndSitsAtItsRight) {
  make(0, 0, 10, 5);
  EXPECT_EQ((HWND)SendMessageA(updown, UDM_GETBUDDY, 0, 0), edit);
  RECT e{}, u{};
  GetWindowRect(edit, &e);
  GetWindowRect(updown, &u);
  EXPECT_EQ(u.left, e.right);
  // The edit gives up the up-down's 16-pixel width, leaving 100 - 16 = 84, and the up-down fills
  // the gap at its right.
  EXPECT_EQ(e.right - e.left, 100 - 16);
  EXPECT_EQ(u.top, e.top);
  EXPECT_EQ(u.bottom, e.bottom);
  EXPECT_EQ(buddyText(), "5");
}

TEST_F(UpDown, ArrowKeysOnTheBuddyStepAndReport) {
  make(0, 0, 10, 5);
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(buddyText(), "6");
  EXPECT_EQ(position(), 6);
  EXPECT_EQ(deltaRequests(), 1);
  // One key press gives one SB_THUMBPOSITION and no SB_ENDSCROLL, unlike the clicks below.
  EXPECT_EQ(reports(), (std::vector<int>{SB_THUMBPOSITION}));
  input::keyPress(VK_DOWN);
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_EQ(buddyText(), "4");
}

TEST_F(UpDown, ClicksOnEachHalfStepAndEndTheScroll) {
  make(0, 0, 10, 5);
  RECT r{};
  GetClientRect(updown, &r);
  // y = 2 lies in the upper half of the 24-pixel-high control and steps up; r.bottom - 2 lies in
  // the lower half and steps down.
  input::click(updown, r.right / 2, 2);
  input::pumpMessages();
  EXPECT_EQ(position(), 6);
  input::click(updown, r.right / 2, r.bottom - 2);
  input::click(updown, r.right / 2, r.bottom - 2);
  input::pumpMessages();
  EXPECT_EQ(position(), 4);
  EXPECT_EQ(buddyText(), "4");
  // Each of the three clicks yields SB_THUMBPOSITION, then SB_ENDSCROLL when the button is
  // released.
  EXPECT_EQ(reports(), (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL,
                                         SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Capture taken on button down must be gone after button up.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDown, HeldArrowRepeatsUntilReleased) {
  make(0, 0, 1000, 0);
  input::mouseDown(updown, 4, 2);
  input::pumpMessages();
  EXPECT_EQ(position(), 1);
  wait(900);  // first repeat after half a second, then every tenth
  // After 900 ms held, repeats at 500, 600, 700, 800 and 900 ms could reach 6; asking only for 3
  // leaves room for late timers.
  int held = position();
  EXPECT_GE(held, 3);
  input::mouseUp(updown, 4, 2);
  input::pumpMessages();
  // Waiting after release shows that the repeat timer stopped, because the position stays where it
  // was on release.
  wait(300);
  EXPECT_EQ(position(), held);
  EXPECT_EQ(reports().back(), SB_ENDSCROLL);
}

TEST_F(UpDown, ParentCanVetoOrChangeTheStep) {
  make(0, 0, 100, 50);
  // A nonzero answer to UDN_DELTAPOS cancels the step: the notification is still sent once, but
  // the position stays 50 and no scroll message follows.
  test::notifyAnswer() = [](NMHDR* hdr) -> LRESULT { return hdr->code == (UINT)UDN_DELTAPOS ? 1 : 0; };
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(position(), 50);
  EXPECT_EQ(deltaRequests(), 1);
  EXPECT_TRUE(reports().empty());
  test::notifyAnswer() = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code == (UINT)UDN_DELTAPOS) {
      auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
      EXPECT_EQ(nm->iPos, 50);
      EXPECT_EQ(nm->iDelta, 1);
      // The rewritten delta is the one applied: 50 + 7 = 57.
      nm->iDelta = 7;
    }
    return 0;
  };
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(position(), 57);
}

TEST_F(UpDown, ThirtyTwoBitRangesStopAtTheEndsWithThousandsSeparators) {
  // Starting one below the upper end, the first press reaches 100000 and the second press has
  // nothing left to move.
  make(0, -100000, 100000, 99999);
  int lower = 0, upper = 0;
  SendMessageA(updown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -100000);
  EXPECT_EQ(upper, 100000);
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(buddyText(), "100,000");
  // Clearing the log leaves only what the second press reports.
  test::log().clear();
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(position(), 100000);
  EXPECT_TRUE(reports().empty());  // nothing moved, nothing reported
  // Values outside the range are clamped to the nearest end, and the buddy shows it with a
  // separator as well.
  SendMessageA(updown, UDM_SETPOS32, 0, -5000000);  // clamped
  EXPECT_EQ(position(), -100000);
  EXPECT_EQ(buddyText(), "-100,000");
}

TEST_F(UpDown, WrapContinuesFromTheOtherEnd) {
  // With range 0..3 at 3, up wraps to 0, and down from 0 wraps back to 3.
  make(UDS_WRAP, 0, 3, 3);
  input::keyPress(VK_UP);
  input::pumpMessages();
  EXPECT_EQ(position(), 0);
  input::keyPress(VK_DOWN);
  input::pumpMessages();
  EXPECT_EQ(position(), 3);
}

TEST_F(UpDown, DefaultRangeRunsDownwardsSoUpDecreases) {
  make(0, 0, 0, 0);
  // This control gets no range message, so it keeps the default. UDM_GETRANGE holds the upper
  // bound in the low word, so MAKELONG(0, 100) means upper 0 and lower 100. Stepping up from 50
  // therefore gives 49.
  HWND plain = child(UPDOWN_CLASSA, nullptr, 0, 40, 200, 20, 16, 24);
  EXPECT_EQ(SendMessageA(plain, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessageA(plain, UDM_SETPOS, 0, 50);
  input::click(plain, 4, 2);
  input::pumpMessages();
  EXPECT_EQ(LOWORD(SendMessageA(plain, UDM_GETPOS, 0, 0)), 49);
  SendMessageA(plain, UDM_SETRANGE, 0, MAKELONG(20, -20));  // upper 20, lower -20
  // (WORD)-20 keeps the negative lower bound in its 16-bit form inside MAKELONG.
  EXPECT_EQ(SendMessageA(plain, UDM_GETRANGE, 0, 0), MAKELONG(20, (WORD)-20));
  EXPECT_EQ((short)SendMessageA(plain, UDM_SETPOS, 0, 100), 49);  // answers the old position
  EXPECT_EQ((short)LOWORD(SendMessageA(plain, UDM_GETPOS, 0, 0)), 20);  // the new one clamped to the range
}

TEST_F(UpDown, BuddyTextThatIsNoNumberIsReportedAsAnError) {
  make(0, 0, 10, 5);
  SetWindowTextA(edit, "abc");
  // A nonzero high word marks buddy text that does not read as a number.
  EXPECT_NE(HIWORD(SendMessageA(updown, UDM_GETPOS, 0, 0)), 0);
  BOOL error = FALSE;
  // On that error UDM_GETPOS32 answers the last stored position, 5, and writes TRUE through
  // lParam.
  EXPECT_EQ(SendMessageA(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 5);
  EXPECT_TRUE(error);
  SetWindowTextA(edit, "8");
  EXPECT_EQ(SendMessageA(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 8);
  EXPECT_FALSE(error);
}

TEST_F(UpDown, SetBuddyIntIsFixedAtCreationAndNoBuddyIsAnError) {
  // Made with UDS_SETBUDDYINT: taking the style away later still writes the buddy.
  make(0, 0, 10, 5);
  SetWindowLongA(updown, GWL_STYLE, GetWindowLongA(updown, GWL_STYLE) & ~UDS_SETBUDDYINT);
  SendMessageA(updown, UDM_SETPOS32, 0, 7);
  EXPECT_EQ(buddyText(), "7");
  // Made without it: adding the style later writes nothing.
  HWND other = child("Edit", "x", WS_BORDER, 40, 20, 60, 100, 24);
  HWND plain = child(UPDOWN_CLASSA, nullptr, UDS_AUTOBUDDY, 41, 0, 0, 16, 24);
  SetWindowLongA(plain, GWL_STYLE, GetWindowLongA(plain, GWL_STYLE) | UDS_SETBUDDYINT);
  SendMessageA(plain, UDM_SETRANGE32, 0, 10);
  SendMessageA(plain, UDM_SETPOS32, 0, 3);
  char text[16] = "";
  GetWindowTextA(other, text, sizeof text);
  EXPECT_STREQ(text, "x");
}

TEST_F(UpDown, GetPosFlagsAnErrorUnlessTheNumberIsKeptInABuddy) {
  // The high word of UDM_GETPOS (and UDM_GETPOS32's flag) is zero only for a
  // control made with UDS_SETBUDDYINT whose buddy holds a number.
  make(0, 0, 10, 5);
  HWND other = child("Edit", "4", WS_BORDER, 40, 20, 60, 100, 24);
  struct Case {
    const char* what;
    DWORD style;
    bool buddy;
    bool error;
  } cases[] = {
      {"setbuddyint with a buddy", UDS_SETBUDDYINT, true, false},
      {"setbuddyint without a buddy", UDS_SETBUDDYINT, false, true},
      {"no setbuddyint, with a buddy", 0, true, true},
      {"no setbuddyint, no buddy", 0, false, true},
  };
  for (const Case& c : cases) {
    // Id 41 is reused each round because the previous control is destroyed at the end of the loop.
    // Without UDS_AUTOBUDDY, a buddy comes only from UDM_SETBUDDY.
    HWND ud = child(UPDOWN_CLASSA, nullptr, c.style, 41, 0, 0, 16, 24);
    SendMessageA(ud, UDM_SETRANGE32, 0, 10);
    SendMessageA(ud, UDM_SETPOS32, 0, 3);
    SetWindowTextA(other, "4");
    if (c.buddy) SendMessageA(ud, UDM_SETBUDDY, (WPARAM)other, 0);
    // The text is written again after UDM_SETBUDDY, so the buddy holds "4" whatever attaching did,
    // and reading 4 can be told apart from the stored 3.
    SetWindowTextA(other, "4");
    LRESULT got = SendMessageA(ud, UDM_GETPOS, 0, 0);
    EXPECT_EQ(HIWORD(got) != 0, c.error) << c.what;
    // Only a readable buddy gives 4; every error case falls back to the stored 3.
    EXPECT_EQ(LOWORD(got), c.buddy && !c.error ? 4 : 3) << c.what;
    // error starts at the opposite of the expected value, so the check proves the control wrote
    // it.
    BOOL error = !c.error;
    SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
    EXPECT_EQ(error != FALSE, c.error) << c.what;
    DestroyWindow(ud);
  }
}

TEST_F(UpDown, HexadecimalBaseAndAccelerationTable) {
  make(0, 0, 4096, 255);
  // UDM_SETBASE answers the previous base, 10, and redraws the buddy in hex.
  EXPECT_EQ(SendMessageA(updown, UDM_SETBASE, 16, 0), 10);
  EXPECT_EQ(buddyText(), "0x00FF");
  // A base other than 10 or 16 is refused with 0 and leaves the base at 16.
  EXPECT_EQ(SendMessageA(updown, UDM_SETBASE, 7, 0), 0);
  EXPECT_EQ(SendMessageA(updown, UDM_GETBASE, 0, 0), 16);
  // Reading the position parses the buddy in hex: 0x100 = 256.
  SetWindowTextA(edit, "0x100");
  EXPECT_EQ(position(), 256);

  // Entry 0 with nInc 4 drives key steps, so one press goes from 256 to 260. UDM_GETACCEL returns
  // the 2 entries held even with room for 3, and a count of 0 is refused.
  const UDACCEL table[] = {{0, 4}, {1, 16}};
  EXPECT_TRUE(SendMessageA(updown, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(table)));
  UDACCEL got[3] = {};
  EXPECT_EQ(SendMessageA(updown, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(got)), 2);
  EXPECT_EQ(got[1].nInc, 16u);
  EXPECT_FALSE(SendMessageA(updown, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(table)));
  input::keyPress(VK_UP);  // keys step by the first increment
  input::pumpMessages();
  EXPECT_EQ(position(), 260);
}

TEST_F(UpDown, HorizontalControlStepsUpOnItsRightHalfAndReportsWithHScroll) {
  // With UDS_HORZ the 32x16 control splits into left and right halves. x = 28 steps up and x = 4
  // steps down, each reported with WM_HSCROLL.
  HWND horizontal = child(UPDOWN_CLASSA, nullptr, UDS_HORZ, 42, 200, 20, 32, 16);
  SendMessageA(horizontal, UDM_SETRANGE32, 0, 10);
  settle();
  input::click(horizontal, 28, 8);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(horizontal, UDM_GETPOS32, 0, 0), 1);
  input::click(horizontal, 4, 8);
  input::pumpMessages();
  EXPECT_EQ(SendMessageA(horizontal, UDM_GETPOS32, 0, 0), 0);
  int hscrolls = 0;
  for (const test::Logged& l : test::log()) hscrolls += l.msg == WM_HSCROLL && LOWORD(l.wParam) == SB_THUMBPOSITION;
  EXPECT_EQ(hscrolls, 2);
}

TEST_F(UpDown, ReplacingTheBuddyReleasesTheOldOne) {
  make(0, 0, 10, 5);
  HWND other = child("Edit", "", WS_BORDER, 41, 20, 80, 60, 24);
  // UDM_SETBUDDY answers the previous buddy, and the new buddy at once shows the position 5 as one
  // character.
  EXPECT_EQ((HWND)SendMessageA(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0), edit);
  EXPECT_EQ(GetWindowTextLengthA(other), 1);
  SetFocus(edit);
  SetWindowTextA(edit, "2");
  input::keyPress(VK_UP);  // the old buddy's keys are its own again
  input::pumpMessages();
  EXPECT_EQ(buddyText(), "2");
  // The up-down is destroyed while the new buddy still refers to it; its key press afterwards must
  // not step or fail.
  DestroyWindow(updown);
  SetFocus(other);
  input::keyPress(VK_UP);
  input::pumpMessages();  // no step and no crash once the control is gone
  EXPECT_TRUE(IsWindow(other));
}

}  // namespace
