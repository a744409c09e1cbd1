// Menu tracking, headless: TrackPopupMenu with scripted choices, the menu
// bar by Alt+mnemonic, F10, Alt and a click, the system menu, and the order
// of the menu messages the owner hears.
#include "data/menudialog.h"
#include "message_log.h"

#include <internal/user/testinput.h>
#include <internal/user/userscript.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace input = win32::input;

namespace {

// Checks headless menu tracking against recorder windows, whose messages land in a shared test
// log. Each test scripts which item the menu loop picks with input::pushMenuChoice, then runs
// TrackPopupMenu, a keyboard chord or a click. It compares the menu messages the owner heard with
// an exact expected order. menuMessages filters that log and clears it, so each call sees only
// what came since the previous one. A handler set in test::answer sees the recorder windows'
// messages and, by returning true, answers with its LRESULT; tests use it to call EndMenu,
// SetCapture or EnableMenuItem from inside the loop. MenuBar adds the main menu resource to the
// owner, and the keyboard hook test shares a global HookWatch with its hook procedure.
struct MenuMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  // All three fields must match, so EXPECT_EQ on two vectors checks both the order and every
  // parameter.
  bool operator==(const MenuMessage& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

// Lets gtest print a mismatch as the message name with its wParam and lParam in hex.
std::ostream& operator<<(std::ostream& out, const MenuMessage& m) {
  return out << test::name(m.msg) << "(" << std::hex << m.wParam << ", " << m.lParam << std::dec << ")";
}

// The messages menuMessages keeps. WM_ENTERIDLE and WM_CAPTURECHANGED are not among them; tests
// that check those record them through test::answer instead.
bool isMenuMessage(UINT msg) {
  switch (msg) {
    case WM_ENTERMENULOOP: case WM_EXITMENULOOP: case WM_INITMENU: case WM_INITMENUPOPUP: case WM_MENUSELECT:
    case WM_UNINITMENUPOPUP: case WM_MENUCHAR: case WM_COMMAND: case WM_SYSCOMMAND: return true;
    default: return false;
  }
}

// The menu messages of the log (and the log cleared).
std::vector<MenuMessage> menuMessages() {
  // The log is copied before it is cleared, so messages logged after this call wait for the next
  // one.
  std::vector<MenuMessage> out;
  for (const test::Logged& l : test::log())
    if (isMenuMessage(l.msg)) out.push_back(MenuMessage{l.msg, l.wParam, l.lParam});
  // Clearing makes a second call show only what happened in between; the first test relies on this
  // to prove that pumping posted no command.
  test::log().clear();
  return out;
}

// Packs the item in the low word and the flags in the high word of WM_MENUSELECT's wParam. For a
// popup item the low word is its position: select(1, MF_POPUP | MF_HILITE) is "Recent", the second
// item of popup.
WPARAM select(WORD item, UINT flags) { return MAKEWPARAM(item, flags); }
LPARAM handle(HMENU m) { return (LPARAM)m; }
// The WM_MENUSELECT that closes every menu: item 0 in the low word, 0xFFFF in the high word, with
// lParam 0.
constexpr WPARAM kClosed = MAKEWPARAM(0, 0xFFFF);

class MenuTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops a scripted choice or handler that an earlier test left behind, so neither leaks into
    // this test.
    input::clearMenuChoices();
    test::answer() = nullptr;
    // The owner uses the recorder class, so everything it hears goes into test::log.
    owner = CreateWindowExA(0, test::recorderClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    // popup holds Open (10), then the Recent submenu (11, 12), the greyed Save (13), a separator
    // and Exit (14), at positions 0 to 4.
    popup = CreatePopupMenu();
    recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 11, "&One");
    AppendMenuA(recent, MF_STRING, 12, "&Two");
    AppendMenuA(popup, MF_STRING, 10, "&Open");
    AppendMenuA(popup, MF_POPUP, (UINT_PTR)recent, "&Recent");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 13, "&Save");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, 14, "E&xit");
    // Pumping and clearing keep the window's creation messages out of the first menuMessages call.
    input::pumpMessages();
    test::log().clear();
  }
  void TearDown() override {
    test::answer() = nullptr;
    input::clearMenuChoices();
    // DestroyMenu also destroys the submenus of a popup, so recent needs no call of its own.
    DestroyMenu(popup);
    if (IsWindow(owner)) DestroyWindow(owner);
    input::pumpMessages();
    test::log().clear();
    // Resets the thread's key state, so no key pressed by a chord, such as Alt, stays down into
    // the next test.
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  // The messages of the popup opened on its way to the "Recent" submenu,
  // `inRecent` heard there, and the menu closed.
  std::vector<MenuMessage> throughRecent(const std::vector<MenuMessage>& inRecent) const {
    // A TrackPopupMenu loop enters with wParam TRUE, opens popup at position 0, highlights Recent
    // at position 1, and then opens Recent with its position 1 in the lParam.
    std::vector<MenuMessage> out = {
        {WM_ENTERMENULOOP, TRUE, 0},
        {WM_INITMENU, (WPARAM)popup, 0},
        {WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, select(1, MF_POPUP | MF_HILITE), handle(popup)},
        {WM_INITMENUPOPUP, (WPARAM)recent, MAKELPARAM(1, FALSE)},
    };
    out.insert(out.end(), inRecent.begin(), inRecent.end());
    // The menus close from the innermost out: Recent, then popup, then the closing select and the
    // end of the loop.
    out.insert(out.end(), {{WM_UNINITMENUPOPUP, (WPARAM)recent, 0},
                           {WM_UNINITMENUPOPUP, (WPARAM)popup, 0},
                           {WM_MENUSELECT, kClosed, 0},
                           {WM_EXITMENULOOP, TRUE, 0}});
    return out;
  }
  HWND owner = nullptr;
  HMENU popup = nullptr, recent = nullptr;
};

TEST_F(MenuTracking, ReturnsTheScriptedChoiceThroughItsSubmenu) {
  // 12 lies in Recent, so the loop must walk through the submenu to reach it.
  input::pushMenuChoice(12);
  // With TPM_RETURNCMD the chosen id is the return value.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 12);
  EXPECT_EQ(menuMessages(), throughRecent({{WM_MENUSELECT, select(12, MF_HILITE), handle(recent)}}));
  input::pumpMessages();
  EXPECT_TRUE(menuMessages().empty());  // the command was the answer, not a message
  // The scripted choice is used up by the one menu.
  EXPECT_EQ(input::pendingMenuChoices(), 0u);
}

TEST_F(MenuTracking, TheOwnerHearsEnterIdleWhileTheMenuIsOpen) {
  // Where WM_ENTERIDLE falls among the menu messages, and that the owner may end the menu from it.
  std::vector<UINT> order;
  bool endFromIdle = false;
  // Returns false for every message, so the default handling still runs.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_ENTERIDLE) {
      EXPECT_EQ(wParam, (WPARAM)MSGF_MENU);
      if (endFromIdle) EndMenu();
    }
    // Only these three are kept, so the check shows where the idle falls between opening and
    // closing the popup.
    if (msg == WM_ENTERIDLE || msg == WM_INITMENUPOPUP || msg == WM_UNINITMENUPOPUP) order.push_back(msg);
    return false;
  };
  struct Case {
    bool end;
    UINT answer;
  } cases[] = {{false, 10}, {true, 0}};
  for (const Case& c : cases) {
    order.clear();
    endFromIdle = c.end;
    // A choice is pushed even when the menu is ended from the idle.
    input::pushMenuChoice(10);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), (BOOL)c.answer);
    EXPECT_EQ(order, (std::vector<UINT>{WM_INITMENUPOPUP, WM_ENTERIDLE, WM_UNINITMENUPOPUP})) << c.end;
  }
  // TPM_NONOTIFY keeps it quiet too.
  order.clear();
  input::pushMenuChoice(10);
  // With TPM_NONOTIFY the handler hears none of the three, not even WM_ENTERIDLE.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, owner, nullptr), 10);
  EXPECT_TRUE(order.empty());
  // menuMessages was not called in this test, so the log is cleared by hand.
  test::log().clear();
}

// What a CBT hook and the owner see of one TrackPopupMenu, in one order.
struct Seen {
  // Hook events are stored as 0x10000 plus the CBT code. Every message recorded here is below that
  // value, so the two kinds never compare equal.
  UINT what;  // a message, or kCreated / kDestroyed
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen& o) const { return what == o.what && wParam == o.wParam && lParam == o.lParam; }
};
constexpr UINT kCreated = 0x10000 + HCBT_CREATEWND, kDestroyed = 0x10000 + HCBT_DESTROYWND;
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << (s.what == kCreated ? "created" : s.what == kDestroyed ? "destroyed" : test::name(s.what)) << "("
             << std::hex << s.wParam << ", " << s.lParam << std::dec << ")";
}
// The hook procedure takes no context, so it records into this vector only while a test points it
// there.
std::vector<Seen>* seen = nullptr;

// Records only creations and destructions of windows whose class is "#32768", and always passes
// the event on to the next hook.
LRESULT CALLBACK recordMenuWindow(int code, WPARAM wParam, LPARAM lParam) {
  char cls[32] = "";
  if (seen && (code == HCBT_CREATEWND || code == HCBT_DESTROYWND) && GetClassNameA((HWND)wParam, cls, sizeof cls) &&
      std::string(cls) == "#32768")
    seen->push_back(Seen{0x10000u + code, wParam, 0});
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MenuTracking, ThePopupIsShownInAMenuWindowMadeBeforeTheLoop) {
  // The menu window is created before WM_ENTERMENULOOP, named by WM_ENTERIDLE
  // while shown, and destroyed after the capture went and before the popup
  // is uninitialised. A dismissed menu answers TRUE without TPM_RETURNCMD.
  struct Case {
    UINT flags;
    bool end;
    BOOL answer;
  } cases[] = {{TPM_LEFTALIGN, true, TRUE}, {TPM_RETURNCMD, true, 0}, {TPM_RETURNCMD, false, 10}};
  std::vector<Seen> got;
  HWND window = nullptr;
  bool endFromIdle = false;
  test::answer() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
    // Only the owner's messages are recorded; the menu window's own traffic would change the
    // expected list.
    if (hwnd != owner) return false;
    if (isMenuMessage(msg) || msg == WM_ENTERIDLE || msg == WM_CAPTURECHANGED) got.push_back(Seen{msg, wParam, lParam});
    if (msg == WM_ENTERIDLE) {
      // WM_ENTERIDLE with MSGF_MENU carries the menu window in its lParam; that handle is then
      // matched against the hook's records.
      window = (HWND)lParam;
      char cls[32] = "";
      GetClassNameA(window, cls, sizeof cls);
      EXPECT_STREQ(cls, "#32768");
      EXPECT_TRUE(IsWindowVisible(window));
      EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
      // While the menu is shown, the capture is held by the owner.
      EXPECT_EQ(GetCapture(), owner);
      if (endFromIdle) EndMenu();
    }
    return false;
  };
  // The hook is installed for this thread only, where the menu window is created.
  HHOOK hook = SetWindowsHookExA(WH_CBT, recordMenuWindow, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  seen = &got;
  for (const Case& c : cases) {
    got.clear();
    window = nullptr;
    endFromIdle = c.end;
    // The ended cases push no choice, so none is left pending for the next case.
    if (!c.end) input::pushMenuChoice(10);
    EXPECT_EQ(TrackPopupMenu(popup, c.flags, 10, 10, 0, owner, nullptr), c.answer) << c.flags;
    ASSERT_TRUE(window) << c.flags;
    // Once TrackPopupMenu returns, the menu window no longer exists.
    EXPECT_FALSE(IsWindow(window));
    std::vector<Seen> expected = {
        {kCreated, (WPARAM)window, 0},
        {WM_ENTERMENULOOP, TRUE, 0},
        {WM_INITMENU, (WPARAM)popup, 0},
        {WM_INITMENUPOPUP, (WPARAM)popup, 0},
        {WM_ENTERIDLE, MSGF_MENU, (LPARAM)window},
    };
    // Only a chosen item is highlighted before the close.
    if (!c.end) expected.push_back({WM_MENUSELECT, select(10, MF_HILITE), handle(popup)});
    // The capture is released first, then the window is destroyed, then the popup is
    // uninitialised.
    expected.insert(expected.end(), {{WM_CAPTURECHANGED, 0, 0},
                                     {kDestroyed, (WPARAM)window, 0},
                                     {WM_UNINITMENUPOPUP, (WPARAM)popup, 0},
                                     {WM_MENUSELECT, kClosed, 0},
                                     {WM_EXITMENULOOP, TRUE, 0}});
    EXPECT_EQ(got, expected) << c.flags;
    EXPECT_EQ(GetCapture(), nullptr);
    // Empties the queue between cases.
    input::pumpMessages();
  }
  seen = nullptr;
  UnhookWindowsHookEx(hook);
  test::log().clear();
}

TEST_F(MenuTracking, EndMenuFromTheOwnerDismissesTheMenu) {
  // Ended while the submenu on the way opens: nothing is chosen, the menu
  // closes with its usual messages and the scripted choice is used up.
  input::pushMenuChoice(12);
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    // EndMenu answers TRUE while a menu tracks; the loop then stops before Recent gets any
    // selection.
    if (msg == WM_INITMENUPOPUP && (HMENU)wParam == recent) EXPECT_TRUE(EndMenu());
    return false;
  };
  // Ended, the TPM_RETURNCMD menu answers 0 instead of 12.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  // The same walk with nothing heard inside Recent: the choice of 12 was never selected.
  EXPECT_EQ(menuMessages(), throughRecent({}));
  EXPECT_EQ(input::pendingMenuChoices(), 0u);
  // Ended at once, without TPM_RETURNCMD: no command is posted either.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // Ended at WM_INITMENU, before any popup opened.
    if (msg == WM_INITMENU) EndMenu();
    return false;
  };
  input::pushMenuChoice(10);
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 10, 10, 0, owner, nullptr)) << "dismissed is no failure";
  input::pumpMessages();
  // Without TPM_RETURNCMD a chosen item posts WM_COMMAND, so pumping checks that an ended menu
  // posted none.
  for (const MenuMessage& m : menuMessages()) EXPECT_NE(m.msg, (UINT)WM_COMMAND);
  // The next menu is tracked as usual: the end belonged to the one before.
  test::answer() = nullptr;
  input::pushMenuChoice(10);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 10);
  EXPECT_TRUE(EndMenu()) << "nothing tracked: nothing to end";
}

TEST_F(MenuTracking, TheProgramCannotMoveTheCaptureWhileTheMenuTracks) {
  // Both windows take the capture back whenever they lose it: were the
  // program's SetCapture accepted in the menu loop, they would fight for it
  // without end. Refused, nothing moves until the menu gives the capture up.
  HWND other = CreateWindowExA(0, test::recorderClass(), "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  constexpr int kFight = 50;  // far more changes than a menu makes: a fight
  int changes = 0;
  struct During {
    // Each field starts at the opposite of its expected value, so a handler that never reached the
    // idle cannot pass.
    HWND setAnswer = HWND(1);
    DWORD setError = 0;
    BOOL releaseAnswer = TRUE;
    HWND captureAfter = nullptr;
  } during;
  test::answer() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // Every window that loses the capture takes it back, at most kFight times. The count ends a
    // fight even if SetCapture were accepted in the loop.
    if (msg == WM_CAPTURECHANGED && ++changes < kFight) SetCapture(hwnd);
    if (msg == WM_ENTERIDLE) {
      // Cleared, so the error read next comes from this SetCapture.
      SetLastError(0);
      during.setAnswer = SetCapture(other);
      during.setError = GetLastError();
      during.releaseAnswer = ReleaseCapture();
      during.captureAfter = GetCapture();
    }
    return false;
  };
  input::pushMenuChoice(10);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 10);
  EXPECT_EQ(during.setAnswer, nullptr);
  EXPECT_EQ(during.setError, (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(during.releaseAnswer);
  EXPECT_EQ(during.captureAfter, owner) << "the menu's capture stays";
  // Staying under kFight shows the windows did not keep taking the capture from each other.
  EXPECT_LT(changes, kFight);
  // The owner heard the release while the menu still tracked, so it could
  // not take the capture back there; once the menu ended, the program moves
  // the capture again.
  test::answer() = nullptr;
  EXPECT_EQ(GetCapture(), nullptr);
  // SetCapture returns the earlier holder: none at first, then owner.
  EXPECT_EQ(SetCapture(owner), nullptr);
  EXPECT_EQ(SetCapture(other), owner);
  EXPECT_EQ(GetCapture(), other);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(other);
}

TEST_F(MenuTracking, ACaptureHolderHearsTheMenuTakeAndGiveBackTheCaptureWhileTheMenuTracks) {
  // A window holding the capture opens a popup menu; its WM_CAPTURECHANGED
  // handler tries SetCapture and ReleaseCapture (and, the second way, then
  // destroys itself). Each time the menu still tracks, so both fail and
  // nothing moves; accepted, they would send the message again and again.
  struct Heard {
    LPARAM lParam;
    bool inMenu;
    HWND capture, setSame, setOwn, after;
    BOOL released;
  };
  constexpr size_t kBound = 8;  // stops a runaway handler well before the stack ends
  for (bool destroy : {false, true}) {
    HWND holder = CreateWindowExA(0, test::recorderClass(), "holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(holder, nullptr);
    std::vector<Heard> heard;
    size_t entered = 0;  // counted on entry: a handler that recurses records nothing before it returns
    test::answer() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      // Handles only the holder's WM_CAPTURECHANGED, and counts each entry so a handler that
      // recurses stops after kBound.
      if (hwnd != holder || msg != WM_CAPTURECHANGED || ++entered > kBound) return false;
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      // GUI_INMENUMODE tells whether the menu loop was running when the message arrived.
      GetGUIThreadInfo(GetCurrentThreadId(), &info);
      // The capture is read before the calls try to move it, so after can be compared with it.
      Heard h{lParam, (info.flags & GUI_INMENUMODE) != 0, GetCapture(), nullptr, nullptr, nullptr, FALSE};
      // setSame sets the capture to the window that already holds it; setOwn to the holder itself.
      h.setSame = SetCapture(h.capture);
      h.setOwn = SetCapture(hwnd);
      h.released = ReleaseCapture();
      h.after = GetCapture();
      heard.push_back(h);
      if (destroy) DestroyWindow(hwnd);
      return false;
    };
    // The holder takes the capture first, so the menu has to take it away.
    SetCapture(holder);
    // No choice is scripted, so the menu is dismissed and answers 0.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, holder, nullptr), 0) << destroy;
    test::answer() = nullptr;
    // At most two messages: the capture taken and given back.
    EXPECT_LE(entered, 2u) << destroy;
    ASSERT_FALSE(heard.empty()) << destroy;
    // The menu's capture goes to its owner, here the holder itself, so the first message names the
    // holder.
    EXPECT_EQ(heard.front().lParam, (LPARAM)holder) << "the menu took the capture: " << destroy;
    // The give-back is checked only when the holder survived its first message.
    if (!destroy) EXPECT_EQ(heard.back().lParam, 0) << "the menu gave it back";
    for (const Heard& h : heard) {
      EXPECT_TRUE(h.inMenu) << destroy;
      // lParam names the window that gains the capture, and GetCapture agrees with it.
      EXPECT_EQ(h.capture, (HWND)h.lParam) << destroy;
      EXPECT_EQ(h.setSame, nullptr) << destroy;
      EXPECT_EQ(h.setOwn, nullptr) << destroy;
      EXPECT_FALSE(h.released) << destroy;
      EXPECT_EQ(h.after, h.capture) << "the capture did not move: " << destroy;
    }
    EXPECT_EQ(IsWindow(holder), !destroy);
    EXPECT_EQ(GetCapture(), nullptr) << destroy;
    if (IsWindow(holder)) {
      EXPECT_EQ(SetCapture(holder), nullptr) << "once the menu ended the program moves the capture again";
      EXPECT_EQ(GetCapture(), holder);
      EXPECT_TRUE(ReleaseCapture());
      DestroyWindow(holder);
    }
  }
  test::log().clear();
}

TEST_F(MenuTracking, WithoutReturnCmdTheCommandIsPosted) {
  input::pushMenuChoice(10);
  // Without TPM_RETURNCMD a chosen item answers TRUE, not its id.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_LEFTALIGN, 10, 10, 0, owner, nullptr), TRUE);
  std::vector<MenuMessage> during = menuMessages();
  ASSERT_FALSE(during.empty());
  // The loop ends before the command is heard: WM_COMMAND is posted, not sent.
  EXPECT_EQ(during.back().msg, (UINT)WM_EXITMENULOOP);
  input::pumpMessages();
  std::vector<MenuMessage> after = menuMessages();
  // wParam 10 carries the id with a zero high word, and lParam is 0.
  std::vector<MenuMessage> expected = {{WM_COMMAND, 10, 0}};
  EXPECT_EQ(after, expected);
}

TEST_F(MenuTracking, ANonChoiceDismissesTheMenu) {
  struct Case {
    const char* what;
    bool push;
    UINT choice;
  } cases[] = {
      {"no choice", false, 0}, {"zero", true, 0}, {"greyed item", true, 13},
      {"unknown id", true, 99}, {"a separator's id", true, 0},
  };
  for (const Case& c : cases) {
    if (c.push) input::pushMenuChoice(c.choice);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << c.what;
    std::vector<MenuMessage> got = menuMessages();
    // Even a dismissed menu sends six: enter, init, popup open, popup close, closing select and
    // exit.
    ASSERT_GE(got.size(), 6u) << c.what;
    EXPECT_EQ(got.back(), (MenuMessage{WM_EXITMENULOOP, TRUE, 0})) << c.what;
    EXPECT_EQ(got[got.size() - 2], (MenuMessage{WM_MENUSELECT, kClosed, 0})) << c.what;
    // Pumping shows that no command was posted either.
    input::pumpMessages();
    EXPECT_TRUE(menuMessages().empty()) << c.what;
  }
}

TEST_F(MenuTracking, TheOwnerMayEnableItemsWhenThePopupIsInitialised) {
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_INITMENUPOPUP || (HMENU)wParam != popup) return false;
    // The greyed Save is enabled while the popup opens, before the scripted choice is checked
    // against it.
    EnableMenuItem(popup, 13, MF_BYCOMMAND | MF_ENABLED);
    // Answered with 0 and true, so the owner's result stands.
    r = 0;
    return true;
  };
  input::pushMenuChoice(13);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 13);
}

TEST_F(MenuTracking, NoNotifyKeepsTheMenuMessagesBack) {
  // 11 lies in Recent, so the loop passes through a submenu without notifying.
  input::pushMenuChoice(11);
  EXPECT_EQ(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, owner, nullptr), 11);
  // Under TPM_NONOTIFY only the entry and exit of the loop still reach the owner.
  std::vector<MenuMessage> expected = {{WM_ENTERMENULOOP, TRUE, 0}, {WM_EXITMENULOOP, TRUE, 0}};
  EXPECT_EQ(menuMessages(), expected);
}

TEST_F(MenuTracking, BadArgumentsFail) {
  // A made-up menu handle fails with ERROR_INVALID_MENU_HANDLE, and a made-up window with
  // ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_FALSE(TrackPopupMenu((HMENU)0x1234, 0, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, (HWND)0x7FFFFFF0, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  // Neither failing call entered a loop or sent any menu message.
  EXPECT_TRUE(menuMessages().empty());
}

class MenuBar : public MenuTracking {
 protected:
  void SetUp() override {
    MenuTracking::SetUp();
    // The bar comes from the IDM_MAIN resource declared in menudialog.h; file is its first popup.
    bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_TRUE(SetMenu(owner, bar));
    file = GetSubMenu(bar, 0);
    // Focus on the owner sends the chords' keys to it.
    SetFocus(owner);
    input::pumpMessages();
    test::log().clear();
    // The beep log is cleared so each test counts only its own beeps.
    win32::script::clearMessageBeepLog();
  }
  void TearDown() override {
    MenuTracking::TearDown();
    DestroyMenu(bar);
  }
  // Sends key as a chord with the last flag set, then pumps, so the whole menu loop runs before it
  // returns.
  void alt(UINT key) {
    input::chord(key, false, false, true);
    input::pumpMessages();
  }
  // The WM_COMMAND ids the owner got.
  std::vector<WPARAM> commands(const std::vector<MenuMessage>& messages) {
    std::vector<WPARAM> out;
    for (const MenuMessage& m : messages)
      if (m.msg == WM_COMMAND) out.push_back(m.wParam);
    return out;
  }
  HMENU bar = nullptr, file = nullptr;
};

TEST_F(MenuBar, AltAndAMnemonicOpensThePopupOfThatItem) {
  input::pushMenuChoice(IDM_OPEN);
  alt('F');
  // The mnemonic arrives lowercased in the SC_KEYMENU lParam. A bar loop enters with FALSE, the
  // popup's position 0 in the file popup's lParam, and the posted command comes last.
  std::vector<MenuMessage> expected = {
      {WM_SYSCOMMAND, SC_KEYMENU, 'f'},
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, (WPARAM)bar, 0},
      {WM_MENUSELECT, select(0, MF_POPUP | MF_HILITE), handle(bar)},
      {WM_INITMENUPOPUP, (WPARAM)file, MAKELPARAM(0, FALSE)},
      {WM_MENUSELECT, select(IDM_OPEN, MF_HILITE), handle(file)},
      {WM_UNINITMENUPOPUP, (WPARAM)file, 0},
      {WM_MENUSELECT, kClosed, 0},
      {WM_EXITMENULOOP, FALSE, 0},
      {WM_COMMAND, IDM_OPEN, 0},
  };
  EXPECT_EQ(menuMessages(), expected);
}

TEST_F(MenuBar, ACommandOnTheBarRunsAtOnce) {
  // Help on the bar is a command, not a popup, so it runs with no scripted choice.
  alt('H');
  EXPECT_EQ(commands(menuMessages()), std::vector<WPARAM>{IDM_HELP});
  EXPECT_EQ(input::pendingMenuChoices(), 0u);
}

TEST_F(MenuBar, AnUnknownMnemonicAsksTheOwnerThenBeeps) {
  // 'Q' matches no mnemonic, so the owner is asked by WM_MENUCHAR with 'q' in the low word;
  // unanswered, the menu closes with one beep.
  alt('Q');
  std::vector<MenuMessage> got = menuMessages();
  std::vector<MenuMessage> expected = {
      {WM_SYSCOMMAND, SC_KEYMENU, 'q'},
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, (WPARAM)bar, 0},
      {WM_MENUCHAR, MAKEWPARAM('q', 0), handle(bar)},
      {WM_MENUSELECT, kClosed, 0},
      {WM_EXITMENULOOP, FALSE, 0},
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(win32::script::messageBeepLog().size(), 1u);
  // The owner may name the item itself.
  test::answer() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_MENUCHAR) return false;
    // MNC_EXECUTE with position 2 runs the bar's third item, which the check expects to be Help.
    r = MAKELRESULT(2, MNC_EXECUTE);
    return true;
  };
  alt('Q');
  EXPECT_EQ(commands(menuMessages()), std::vector<WPARAM>{IDM_HELP});
}

TEST_F(MenuBar, F10AndTheScriptedChoiceGoThroughTheSubmenus) {
  // IDM_ONE lies in the popup at position 3 of File, so the loop opens File and then that submenu.
  input::pushMenuChoice(IDM_ONE);
  // F10 names no mnemonic, so the SC_KEYMENU lParam is 0.
  input::keyPress(VK_F10);
  input::pumpMessages();
  std::vector<MenuMessage> got = menuMessages();
  std::vector<MenuMessage> expected = {
      {WM_SYSCOMMAND, SC_KEYMENU, 0},
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, (WPARAM)bar, 0},
      {WM_MENUSELECT, select(0, MF_POPUP | MF_HILITE), handle(bar)},
      {WM_INITMENUPOPUP, (WPARAM)file, MAKELPARAM(0, FALSE)},
      {WM_MENUSELECT, select(3, MF_POPUP | MF_HILITE), handle(file)},
      {WM_INITMENUPOPUP, (WPARAM)GetSubMenu(file, 3), MAKELPARAM(3, FALSE)},
      {WM_MENUSELECT, select(IDM_ONE, MF_HILITE), handle(GetSubMenu(file, 3))},
      {WM_UNINITMENUPOPUP, (WPARAM)GetSubMenu(file, 3), 0},
      {WM_UNINITMENUPOPUP, (WPARAM)file, 0},
      {WM_MENUSELECT, kClosed, 0},
      {WM_EXITMENULOOP, FALSE, 0},
      {WM_COMMAND, IDM_ONE, 0},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(MenuBar, AltAloneWithoutAChoiceOnlyHighlightsTheFirstItem) {
  // Alt with no choice scripted highlights bar item 0, opens no popup, and the menu closes.
  input::keyPress(VK_MENU);
  input::pumpMessages();
  std::vector<MenuMessage> expected = {
      {WM_SYSCOMMAND, SC_KEYMENU, 0},
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, (WPARAM)bar, 0},
      {WM_MENUSELECT, select(0, MF_POPUP | MF_HILITE), handle(bar)},
      {WM_MENUSELECT, kClosed, 0},
      {WM_EXITMENULOOP, FALSE, 0},
  };
  EXPECT_EQ(menuMessages(), expected);
}

TEST_F(MenuBar, AClickOnTheBarOpensTheItemUnderIt) {
  RECT edit;
  // GetMenuItemRect gives screen coordinates, so the centre of Edit is converted to client
  // coordinates for the click.
  ASSERT_TRUE(GetMenuItemRect(owner, bar, 1, &edit));
  POINT p{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
  ScreenToClient(owner, &p);
  input::pushMenuChoice(IDM_PASTE);
  input::click(owner, p.x, p.y);
  input::pumpMessages();
  std::vector<MenuMessage> got = menuMessages();
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0].msg, (UINT)WM_SYSCOMMAND);
  // A click on the bar asks for SC_MOUSEMENU with the hit-test code HTMENU added.
  EXPECT_EQ(got[0].wParam, (WPARAM)(SC_MOUSEMENU + HTMENU));
  HMENU editMenu = GetSubMenu(bar, 1);
  bool selectedWithMouse = false;
  // The last selection in the Edit menu decides: it must be IDM_PASTE, flagged as chosen by the
  // mouse.
  for (const MenuMessage& m : got)
    if (m.msg == WM_MENUSELECT && m.lParam == handle(editMenu))
      selectedWithMouse = LOWORD(m.wParam) == IDM_PASTE && (HIWORD(m.wParam) & MF_MOUSESELECT);
  EXPECT_TRUE(selectedWithMouse);
  EXPECT_EQ(commands(got), std::vector<WPARAM>{IDM_PASTE});
}

TEST_F(MenuBar, TheSystemMenuPostsSystemCommands) {
  input::pushMenuChoice(SC_RESTORE);  // greyed: the window is neither minimized nor maximized
  alt(VK_SPACE);
  std::vector<MenuMessage> got = menuMessages();
  HMENU system = GetSystemMenu(owner, FALSE);
  ASSERT_GE(got.size(), 3u);
  // After WM_SYSCOMMAND, the entry and WM_INITMENU, the system menu opens with TRUE in the high
  // word of lParam.
  EXPECT_EQ(got[3], (MenuMessage{WM_INITMENUPOPUP, (WPARAM)system, MAKELPARAM(0, TRUE)}));
  // The greyed choice posts no system command.
  for (const MenuMessage& m : got) EXPECT_FALSE(m.msg == WM_SYSCOMMAND && m.wParam == SC_RESTORE);
  input::pushMenuChoice(SC_MINIMIZE);
  alt(VK_SPACE);
  got = menuMessages();
  // The system command comes after the loop ends, and minimizes the owner.
  EXPECT_EQ(got.back(), (MenuMessage{WM_SYSCOMMAND, SC_MINIMIZE, 0}));
  EXPECT_TRUE(IsIconic(owner));
  EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), (UINT)MF_GRAYED);  // refreshed when it opened
}

TEST_F(MenuBar, AWindowWithoutMenusOnlyBeeps) {
  SetMenu(owner, nullptr);
  // Without the bar and without WS_SYSMENU, Alt+F finds no menu to open.
  SetWindowLongA(owner, GWL_STYLE, GetWindowLongA(owner, GWL_STYLE) & ~WS_SYSMENU);
  // Drops the messages the style change caused.
  test::log().clear();
  alt('F');
  // Only the key's system command arrives; no loop is entered.
  std::vector<MenuMessage> expected = {{WM_SYSCOMMAND, SC_KEYMENU, 'f'}};
  EXPECT_EQ(menuMessages(), expected);
  EXPECT_EQ(win32::script::messageBeepLog().size(), 1u);
}

}  // namespace

namespace {

// The keys a keyboard hook saw, whether the thread was then in menu mode,
// and whether the hook swallows Escape.
struct HookWatch {
  std::vector<std::pair<UINT, DWORD>> seen;  // key, GUITHREADINFO flags
  // When true, the hook returns nonzero for Escape.
  bool swallow = false;
};
// The hook procedure takes no context, so it reaches the test's record through this pointer while
// the test runs.
HookWatch* watch = nullptr;

LRESULT CALLBACK watchKeys(int code, WPARAM wParam, LPARAM lParam) {
  // Bit 31 of lParam is set on key-up, so only key presses are recorded.
  if (code == HC_ACTION && watch && !(lParam & 0x80000000)) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    watch->seen.emplace_back((UINT)wParam, info.flags);
    // Returning nonzero discards the key before it reaches the queue.
    if (watch->swallow && wParam == VK_ESCAPE) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// While a menu is open the thread's keyboard hooks see the keys its loop
// takes (as on Windows) and GetGUIThreadInfo says which menu is open and
// whose it is; a hook that returns nonzero there discards the key.
TEST_F(MenuBar, KeyboardHooksSeeTheMenuLoopsKeysAndKnowTheMenuMode) {
  HookWatch w;
  watch = &w;
  // Installed for this thread, where the menu loop reads keys.
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, watchKeys, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  GUITHREADINFO during{};
  MSG taken{};
  bool tookKey = false;
  // A key pressed while the menu waits, taken by a loop of the menu's time.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg != WM_ENTERIDLE) return false;
    during.cbSize = sizeof during;
    // Thread 0 asks about the foreground thread, which here is this one.
    EXPECT_TRUE(GetGUIThreadInfo(0, &during));
    // The key is pressed while the menu waits and taken at once, as the menu loop would take it.
    input::keyDown(VK_ESCAPE);
    tookKey = PeekMessageA(&taken, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0;
    input::keyUp(VK_ESCAPE);
    MSG up;
    // Removes the key-up, so it is not left for the loop.
    PeekMessageA(&up, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE);
    return false;
  };
  const struct Case {
    const char* what;
    bool system;   // the system menu (Alt+Space), else the bar (Alt+F)
    bool swallow;
    DWORD mode;
  } cases[] = {
      {"the menu bar, the key passed on", false, false, GUI_INMENUMODE},
      {"the system menu, the key swallowed", true, true, GUI_INMENUMODE | GUI_SYSTEMMENUMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.seen.clear();
    w.swallow = c.swallow;
    tookKey = false;
    // The choice 0 picks nothing, so the menu is dismissed after the idle.
    input::pushMenuChoice(0);
    alt(c.system ? VK_SPACE : 'F');
    // The system menu adds GUI_SYSTEMMENUMODE to GUI_INMENUMODE; the bar sets only the latter.
    EXPECT_EQ(during.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), c.mode);
    EXPECT_EQ(during.hwndMenuOwner, owner);
    EXPECT_EQ(during.hwndActive, owner);
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.back().first, (UINT)VK_ESCAPE);
    EXPECT_TRUE(w.seen.back().second & GUI_INMENUMODE);
    // A swallowed Escape never reaches the queue, so PeekMessage finds nothing.
    EXPECT_EQ(tookKey, !c.swallow);
    if (tookKey) EXPECT_EQ(taken.wParam, (WPARAM)VK_ESCAPE);
  }
  // Out of the menu the mode is gone again.
  GUITHREADINFO after{};
  after.cbSize = sizeof after;
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &after));
  EXPECT_EQ(after.flags & GUI_INMENUMODE, 0u);
  EXPECT_EQ(after.hwndMenuOwner, nullptr);
  // A popup menu says so; a wrong size is refused.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_ENTERIDLE) GetGUIThreadInfo(GetCurrentThreadId(), &during);
    return false;
  };
  input::pushMenuChoice(10);
  TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
  // A TrackPopupMenu loop reports GUI_POPUPMENUMODE together with GUI_INMENUMODE.
  EXPECT_EQ(during.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE), (DWORD)(GUI_INMENUMODE | GUI_POPUPMENUMODE));
  GUITHREADINFO bad{};
  // A cbSize of 4 is not the structure's size, so the call fails with ERROR_INVALID_PARAMETER.
  bad.cbSize = 4;
  EXPECT_FALSE(GetGUIThreadInfo(GetCurrentThreadId(), &bad));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  UnhookWindowsHookEx(hook);
  watch = nullptr;
}
