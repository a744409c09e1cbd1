// Synthetic keyboard and mouse input through the queue.
#include "message_log.h"

#include <internal/user/testinput.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

using test::Expect;
using test::kLParam;
using test::kWParam;
namespace input = win32::input;

namespace {

// Every test starts with a visible frame at screen 100,100 and a recording child at 10,10 in it
// (id 5), which holds the keyboard focus.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    test::answer() = nullptr;
    frame = CreateWindowExA(0, test::recorderClass(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    edit = CreateWindowExA(0, test::recorderClass(), "edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, frame, (HMENU)5,
                           nullptr, nullptr);
    SetFocus(edit);
    // Pumps before clearing the log, so the messages from creating the windows and setting the
    // focus don't show up at the head of a test's expected sequence.
    input::pumpMessages();
    test::log().clear();
  }
  void TearDown() override {
    DestroyWindow(frame);
    input::pumpMessages();
    test::log().clear();
    // Clears the whole keyboard state so that a key a test leaves down, such as Shift or a mouse
    // button, does not change the next test's messages or GetKeyState.
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  HWND frame = nullptr, edit = nullptr;
};

TEST_F(Input, TypedTextBecomesKeyAndCharacterMessagesOfTheFocusWindow) {
  // The capital needs Shift, so Shift's down and up wrap all of B's messages, while the lower-case
  // a is typed with no modifier.
  input::typeText("aB");
  input::pumpMessages();
  test::expectSequence({{WM_KEYDOWN, kWParam, 'A', 0, nullptr},
                        {WM_CHAR, kWParam, 'a'},
                        {WM_KEYUP, kWParam, 'A'},
                        {WM_KEYDOWN, kWParam, VK_SHIFT},
                        {WM_KEYDOWN, kWParam, 'B'},
                        {WM_CHAR, kWParam, 'B'},
                        {WM_KEYUP, kWParam, 'B'},
                        {WM_KEYUP, kWParam, VK_SHIFT}},
                       "typing");
  // Only the high bit is checked, because the low bit is the toggle state and changes with each
  // press.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // up again (the low bit toggles with each press)
}

TEST_F(Input, SendInputQueuesKeysAndMouseInOrder) {
  INPUT events[4] = {};
  events[0].type = INPUT_KEYBOARD;
  events[0].ki.wVk = 'Q';
  events[1].type = INPUT_KEYBOARD;
  events[1].ki.wVk = 'Q';
  events[1].ki.dwFlags = KEYEVENTF_KEYUP;
  POINT at{30, 20};
  ClientToScreen(edit, &at);
  events[2].type = INPUT_MOUSE;
  // Absolute mouse coordinates run from 0 to 65536 across the screen. For example, x 150 on a
  // screen 1024 wide gives 150 * 65536 / 1024 = 9600, plus 1.
  events[2].mi.dx = at.x * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1;
  events[2].mi.dy = at.y * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1;
  events[2].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  events[3].type = INPUT_HARDWARE;
  SetLastError(0);
  // The INPUT_HARDWARE event is refused, so only the first three are queued. The count stops there
  // and the last error is set.
  EXPECT_EQ(SendInput(4, events, sizeof(INPUT)), 3u) << "hardware input has no device";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  input::pumpMessages();
  test::expectSequence({{WM_KEYDOWN, kWParam, 'Q'}, {WM_CHAR, kWParam, 'q'}, {WM_KEYUP, kWParam, 'Q'},
                        {WM_MOUSEMOVE}},
                       "SendInput");
  // A size that is not sizeof(INPUT) rejects the whole array, so nothing is queued.
  EXPECT_EQ(SendInput(1, events, sizeof(INPUT) - 1), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Input, KeyMessagesCarryScanCodeAndTransitionBits) {
  input::keyDown(VK_RETURN);
  input::keyDown(VK_RETURN);  // auto-repeat: the key was already down
  input::keyUp(VK_RETURN);
  input::pumpMessages();
  // The log is copied and then cleared, so the checks index a stable vector. got[2] is the second
  // WM_KEYDOWN, after the first down and its WM_CHAR.
  std::vector<test::Logged> got = test::log();
  test::log().clear();
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[0].msg, (UINT)WM_KEYDOWN);
  // Repeat count 1 is in the low word and scan code 0x1C is in bits 16 to 23. Bit 30, the previous
  // state, is clear on the first press.
  EXPECT_EQ(got[0].lParam, 0x001C0001);
  EXPECT_EQ(got[1].msg, (UINT)WM_CHAR);
  EXPECT_EQ(got[1].wParam, (WPARAM)'\r');
  EXPECT_EQ(got[2].lParam, 0x401C0001);  // previous state down
  EXPECT_EQ(got.back().msg, (UINT)WM_KEYUP);
  // Bit 30 (the key was down) and bit 31 (being released) are both set on the release.
  EXPECT_EQ((DWORD)got.back().lParam, 0xC01C0001u);
}

TEST_F(Input, AltKeysAreSystemKeysAndCtrlMakesControlCharacters) {
  // The flags are shift, ctrl, alt, as the two expected runs below show: Alt+F, then Ctrl+C.
  input::chord('F', false, false, true);
  input::chord('C', false, true);
  input::pumpMessages();
  // With Alt held, the key messages become the SYS kinds and the character becomes WM_SYSCHAR,
  // which DefWindowProc turns into SC_KEYMENU. Ctrl+C gives the control character 3, the letter's
  // place in the alphabet.
  test::expectSequence({{WM_SYSKEYDOWN, kWParam, VK_MENU},
                        {WM_SYSKEYDOWN, kWParam, 'F'},
                        {WM_SYSCHAR, kWParam, 'f'},
                        {WM_SYSCOMMAND, kWParam, SC_KEYMENU, 0, nullptr},
                        {WM_SYSKEYUP, kWParam, 'F'},
                        {WM_KEYUP, kWParam, VK_MENU},
                        {WM_KEYDOWN, kWParam, VK_CONTROL},
                        {WM_KEYDOWN, kWParam, 'C'},
                        {WM_CHAR, kWParam, 3},
                        {WM_KEYUP, kWParam, 'C'},
                        {WM_KEYUP, kWParam, VK_CONTROL}},
                       "alt and ctrl");
}

TEST_F(Input, ClickInAnInactiveWindowActivatesItThenDelivers) {
  // Placed at 600,100, well clear of the frame's 300-pixel width, so the click lands only on this
  // popup.
  HWND other = CreateWindowExA(0, test::recorderClass(), "other", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  input::pumpMessages();
  SetActiveWindow(frame);
  test::log().clear();
  input::click(other, 10, 20);
  input::pumpMessages();
  // The activation messages all come between WM_MOUSEACTIVATE and the button press, so the press
  // is delivered only after the popup is active and focused.
  test::expectSequence({{WM_MOUSEMOVE, kWParam | kLParam, 0, MAKELPARAM(10, 20), other},
                        {WM_MOUSEACTIVATE, kWParam | kLParam, (WPARAM)other, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
                        {WM_NCACTIVATE, kWParam, FALSE, 0, frame},
                        {WM_ACTIVATE, kWParam, WA_INACTIVE, 0, frame},
                        {WM_WINDOWPOSCHANGING, 0, 0, 0, other},  // to the top
                        {WM_WINDOWPOSCHANGED, 0, 0, 0, other},
                        {WM_NCACTIVATE, kWParam, TRUE, 0, other},
                        {WM_ACTIVATE, kWParam, WA_CLICKACTIVE, 0, other},
                        {WM_KILLFOCUS, 0, 0, 0, frame},  // its own activation focused it
                        {WM_SETFOCUS, 0, 0, 0, other},
                        {WM_LBUTTONDOWN, kWParam | kLParam, MK_LBUTTON, MAKELPARAM(10, 20), other},
                        {WM_LBUTTONUP, kWParam | kLParam, 0, MAKELPARAM(10, 20), other}},
                       "click activates");
  EXPECT_EQ(GetActiveWindow(), other);
  DestroyWindow(other);
}

TEST_F(Input, ARightClickAsksForTheContextMenuFromTheWindowUp) {
  // DefWindowProc turns the release into WM_CONTEXTMENU at the screen point,
  // to the window and then, unanswered, to each parent.
  input::click(edit, 7, 9, input::Button::right);
  input::pumpMessages();
  // WM_CONTEXTMENU carries screen coordinates, so the client point 7,9 is converted to match its
  // lParam.
  POINT screen{7, 9};
  ClientToScreen(edit, &screen);
  const LPARAM at = MAKELPARAM(screen.x, screen.y);
  test::expectSequence({{WM_MOUSEMOVE, kLParam, 0, MAKELPARAM(7, 9), edit},
                        {WM_RBUTTONDOWN, kWParam | kLParam, MK_RBUTTON, MAKELPARAM(7, 9), edit},
                        {WM_RBUTTONUP, kWParam | kLParam, 0, MAKELPARAM(7, 9), edit},
                        {WM_CONTEXTMENU, kWParam | kLParam, (WPARAM)edit, at, edit},
                        {WM_CONTEXTMENU, kWParam | kLParam, (WPARAM)edit, at, frame}},
                       "right click");
}

TEST_F(Input, DoubleClicksNeedTheClassStyleInTheClientArea) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = test::recordingProc;
  wc.lpszClassName = "KyNoDblClks";
  RegisterClassA(&wc);
  HWND plain = CreateWindowExA(0, "KyNoDblClks", "", WS_CHILD | WS_VISIBLE, 150, 10, 50, 50, frame, nullptr, nullptr, nullptr);
  input::pumpMessages();
  test::log().clear();
  input::doubleClick(edit, 5, 5);
  input::doubleClick(plain, 5, 5);
  input::pumpMessages();
  // The recorder class turns the second press into WM_LBUTTONDBLCLK. The class registered here
  // leaves it as a second WM_LBUTTONDOWN.
  test::expectSequence({{WM_MOUSEMOVE, 0, 0, 0, edit}, {WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_LBUTTONDBLCLK}, {WM_LBUTTONUP},
                        {WM_MOUSEMOVE, 0, 0, 0, plain}, {WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_LBUTTONDOWN}, {WM_LBUTTONUP}},
                       "double clicks");
  DestroyWindow(plain);
  // Unregistered so that the next registration of this name in the same process succeeds.
  UnregisterClassA("KyNoDblClks", nullptr);
}

TEST_F(Input, LookingAtAClickWithoutTakingItLeavesItASingleClick) {
  // A modal loop peeks before it takes: the look must not count as a click.
  input::click(edit, 5, 5);
  MSG msg{};
  std::vector<UINT> taken;
  // PM_NOREMOVE only looks at the message and GetMessageA then takes it. The loop ends when the
  // queue is empty, and only the three messages of one click may have come through.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    taken.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(taken, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Input, CaptionClicksAreNonClientAndCaptureTakesAllMouseInput) {
  RECT wr;
  GetWindowRect(frame, &wr);
  // 40 pixels in from the frame's top-left corner and 10 down lands on the caption. After
  // conversion the client y is negative, because the click helper takes client coordinates.
  POINT caption{wr.left + 40, wr.top + 10};
  ScreenToClient(frame, &caption);
  input::click(frame, caption.x, caption.y);
  input::pumpMessages();
  // A press on the caption starts the move loop, which takes the release.
  test::expectSequence({{WM_NCMOUSEMOVE, kWParam, HTCAPTION, 0, frame}, {WM_NCLBUTTONDOWN, kWParam, HTCAPTION},
                        {WM_SYSCOMMAND, kWParam, SC_MOVE + HTCAPTION}, {WM_GETMINMAXINFO}, {WM_ENTERSIZEMOVE},
                        {WM_CAPTURECHANGED}, {WM_EXITSIZEMOVE}},
                       "caption");
  SetCapture(edit);
  // In the frame's client area, 250,150 is 240,140 in the edit's client area once the edit's 10,10
  // offset is subtracted. Capture sends the messages to the edit even though the point is far
  // outside it.
  input::click(frame, 250, 150);  // far outside the edit
  input::pumpMessages();
  test::expectSequence({{WM_MOUSEMOVE, kLParam, 0, MAKELPARAM(240, 140), edit},
                        {WM_LBUTTONDOWN, kLParam, 0, MAKELPARAM(240, 140), edit},
                        {WM_LBUTTONUP, 0, 0, 0, edit}},
                       "captured");
  ReleaseCapture();
  test::log().clear();
}

TEST_F(Input, HooksSeeInputFirstAndMayDropIt) {
  // Static because the lambdas must convert to HOOKPROC and so cannot capture. The counters are
  // reset on each run.
  static int keyboardCalls, mouseCalls;
  keyboardCalls = mouseCalls = 0;
  HHOOK kb = SetWindowsHookExA(WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++keyboardCalls;
    // Returning nonzero drops the key, so both the down and the up of X go no further than the
    // hook.
    return w == 'X' ? 1 : CallNextHookEx(nullptr, code, w, l);  // 'X' never arrives
  }, nullptr, GetCurrentThreadId());
  HHOOK mouse = SetWindowsHookExA(WH_MOUSE, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++mouseCalls;
    return 0;
  }, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(kb);
  ASSERT_TRUE(mouse);
  input::typeText("xy");
  input::click(edit, 1, 1);
  input::pumpMessages();
  test::expectSequence({{WM_KEYDOWN, kWParam, 'Y'}, {WM_CHAR, kWParam, 'y'}, {WM_KEYUP, kWParam, 'Y'}, {WM_MOUSEMOVE},
                        {WM_LBUTTONDOWN}, {WM_LBUTTONUP}},
                       "hooked");
  // Four keyboard calls are the down and up of both X and Y. The three mouse calls are the move,
  // the press and the release.
  EXPECT_EQ(keyboardCalls, 4);
  EXPECT_EQ(mouseCalls, 3);
  EXPECT_TRUE(UnhookWindowsHookEx(kb));
  EXPECT_TRUE(UnhookWindowsHookEx(mouse));
  // A handle that was already unhooked is rejected, and the last error is set.
  EXPECT_FALSE(UnhookWindowsHookEx(kb));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HOOK_HANDLE);
}

TEST_F(Input, MouseButtonsShowInKeyStateAndCursorPosition) {
  input::mouseDown(edit, 3, 4);
  input::pumpMessages();
  // A negative GetKeyState means the high bit is set: the button is still down because no mouseUp
  // has come yet.
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON), 0);
  POINT p;
  GetCursorPos(&p);
  // The cursor's screen x is the frame's left 100, plus 4, plus the edit's 10 and the press's x of
  // 3.
  EXPECT_EQ(p.x, 100 + 4 + 10 + 3);
  input::mouseUp(edit, 3, 4);
  input::pumpMessages();
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  test::log().clear();
}

}  // namespace
