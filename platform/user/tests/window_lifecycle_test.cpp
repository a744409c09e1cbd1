// Classes, creation and destruction of windows: the messages and their order.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using test::Expect;
using test::kLParam;
using test::kWParam;

namespace {

// Each test starts with the recorder class registered, no answer installed and pending messages
// flushed, so what it checks comes from the calls it makes.
class WindowLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    test::recorderClass();
    test::answer() = nullptr;
    test::flushMessages();
  }
  void TearDown() override {
    // The answers capture the test's locals by reference, so clearing the answer here stops later
    // messages from calling into a finished test's stack.
    test::answer() = nullptr;
    test::log().clear();
  }
};

// The window sits at 10,20 and is 200 by 100, which are the numbers the creation test expects in
// WM_SIZE and WM_MOVE. With no WS_CHILD in the style, an owner argument makes it an owned popup,
// not a child.
HWND makePopup(DWORD style = WS_POPUP, HWND owner = nullptr) {
  return CreateWindowExA(0, test::recorderClass(), "popup", style, 10, 20, 200, 100, owner, nullptr, nullptr, nullptr);
}

TEST_F(WindowLifecycle, HiddenPopupGetsCreationMessagesInOrder) {
  HWND w = makePopup();
  ASSERT_TRUE(w);
  // The window has no WS_VISIBLE, so there is no show or activation. WM_SIZE carries the whole 200
  // by 100 window as the client, and WM_MOVE carries 10,20, because a borderless popup's client is
  // the whole window.
  test::expectSequence({{WM_NCCREATE}, {WM_NCCALCSIZE, kWParam, FALSE}, {WM_CREATE},
                        {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, MAKELPARAM(200, 100)},
                        {WM_MOVE, kLParam, 0, MAKELPARAM(10, 20)}},
                       "create popup");
  DestroyWindow(w);
}

TEST_F(WindowLifecycle, OverlappedWindowAsksMinMaxFirstAndActivatesWhenVisible) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  // Its size and place come with its first show, after the show's messages.
  test::expectSequence({{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE},
                        {WM_SHOWWINDOW, kWParam, TRUE}, {WM_WINDOWPOSCHANGING}, {WM_ACTIVATEAPP, kWParam, TRUE},
                        {WM_NCACTIVATE, kWParam, TRUE}, {WM_ACTIVATE, kWParam, WA_ACTIVE}, {WM_SETFOCUS},
                        {WM_WINDOWPOSCHANGED}, {WM_SIZE, kWParam, SIZE_RESTORED}, {WM_MOVE}},
                       "create visible overlapped");
  // It was created visible and is not a child, so it was activated during creation (WM_ACTIVATE
  // above) and holds both activation and focus.
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  // An overlapped window always has a caption and clips its siblings.
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & (WS_CAPTION | WS_CLIPSIBLINGS), WS_CAPTION | WS_CLIPSIBLINGS);
  DestroyWindow(w);
}

TEST_F(WindowLifecycle, AnInvisibleOverlappedWindowHearsItsSizeAtItsFirstShow) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "main", WS_OVERLAPPEDWINDOW, 20, 30, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(w);
  // Hidden at creation, the window gets no WM_SIZE or WM_MOVE yet. The client rectangle and screen
  // origin read before the show are the values those messages must carry later.
  test::expectSequence({{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}}, "create hidden overlapped");
  RECT client;
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  // The owed messages end the show's sequence. The second-to-last is WM_SIZE with the client width
  // and height, and the last is WM_MOVE with the client origin in screen coordinates.
  std::vector<test::Logged> shown = test::log();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].msg, (UINT)WM_SIZE);
  EXPECT_EQ(shown[shown.size() - 2].lParam, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(shown.back().msg, (UINT)WM_MOVE);
  EXPECT_EQ(shown.back().lParam, MAKELPARAM(origin.x, origin.y));
  // Owed once only.
  ShowWindow(w, SW_HIDE);
  // Clearing after the hide leaves only the second show's messages to search.
  test::log().clear();
  ShowWindow(w, SW_SHOWNOACTIVATE);
  for (const test::Logged& l : test::log()) EXPECT_NE(l.msg, (UINT)WM_SIZE);
  DestroyWindow(w);
}

TEST_F(WindowLifecycle, ChildCreationNotifiesParentAndUsesMenuAsId) {
  HWND parent = makePopup();
  // The parent's creation messages are dropped so the sequence starts with the child's.
  test::log().clear();
  HWND child = CreateWindowExA(0, test::recorderClass(), "c", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent, (HMENU)77,
                               nullptr, nullptr);
  ASSERT_TRUE(child);
  // The child's own creation messages come first. Then the parent gets WM_PARENTNOTIFY, whose
  // wParam packs WM_CREATE with id 77, taken from the menu argument, and whose lParam is the
  // child. The show follows because WS_VISIBLE was given.
  test::expectSequence({{WM_NCCREATE, 0, 0, 0, child}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE}, {WM_MOVE},
                        {WM_PARENTNOTIFY, kWParam | kLParam, MAKEWPARAM(WM_CREATE, 77), (LPARAM)child, parent},
                        {WM_SHOWWINDOW, kWParam, TRUE, 0, child}, {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}},
                       "create child");
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetDlgItem(parent, 77), child);
  EXPECT_EQ(GetParent(child), parent);
  DestroyWindow(parent);
}

TEST_F(WindowLifecycle, DestroyingSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND parent = makePopup();
  HWND child = CreateWindowExA(0, test::recorderClass(), "c", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)1, nullptr, nullptr);
  HWND grandchild =
      CreateWindowExA(0, test::recorderClass(), "g", WS_CHILD, 0, 0, 5, 5, child, (HMENU)2, nullptr, nullptr);
  test::log().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  // WM_DESTROY runs down the tree from parent to grandchild, and WM_NCDESTROY runs back up. So a
  // window's descendants have all had their last message before its own.
  test::expectSequence({{WM_DESTROY, 0, 0, 0, parent}, {WM_DESTROY, 0, 0, 0, child}, {WM_DESTROY, 0, 0, 0, grandchild},
                        {WM_NCDESTROY, 0, 0, 0, grandchild}, {WM_NCDESTROY, 0, 0, 0, child},
                        {WM_NCDESTROY, 0, 0, 0, parent}},
                       "destroy tree");
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowLifecycle, DestroyingAChildNotifiesItsParent) {
  HWND parent = makePopup();
  HWND child = CreateWindowExA(0, test::recorderClass(), "c", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)9, nullptr, nullptr);
  test::log().clear();
  DestroyWindow(child);
  // The parent hears first, while the child is still whole: wParam packs WM_DESTROY with id 9, and
  // lParam is the child.
  test::expectSequence({{WM_PARENTNOTIFY, kWParam | kLParam, MAKEWPARAM(WM_DESTROY, 9), (LPARAM)child, parent},
                        {WM_DESTROY, 0, 0, 0, child}, {WM_NCDESTROY, 0, 0, 0, child}},
                       "destroy child");
  DestroyWindow(parent);
}

TEST_F(WindowLifecycle, AVisibleChildIsHiddenFirstWhenDestroyed) {
  HWND parent = makePopup(WS_POPUP | WS_VISIBLE);
  HWND child = CreateWindowExA(0, test::recorderClass(), "c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, (HMENU)9,
                               nullptr, nullptr);
  test::log().clear();
  DestroyWindow(child);
  // Between the parent's notice and WM_DESTROY, the visible child is hidden: WM_SHOWWINDOW FALSE,
  // then a position change.
  test::expectSequence({{WM_PARENTNOTIFY, kWParam, MAKEWPARAM(WM_DESTROY, 9), 0, parent},
                        {WM_SHOWWINDOW, kWParam | kLParam, FALSE, 0, child}, {WM_WINDOWPOSCHANGING, 0, 0, 0, child},
                        {WM_WINDOWPOSCHANGED, 0, 0, 0, child}, {WM_DESTROY, 0, 0, 0, child},
                        {WM_NCDESTROY, 0, 0, 0, child}},
                       "destroy visible child");
  DestroyWindow(parent);
}

TEST_F(WindowLifecycle, CallsInNcDestroyFailButMoveWindowStillMoves) {
  HWND parent = makePopup();
  HWND other = makePopup();
  // Each call in WM_NCDESTROY fails with ERROR_INVALID_PARAMETER; MoveWindow
  // still gives the window its rectangle (without a message), SetWindowPos not.
  struct Seen {
    bool ok;
    DWORD error;
    RECT rect;
    bool messaged;
  };
  struct Call {
    const char* what;
    std::function<bool(HWND)> call;
    RECT rect;  // the window's after the call
  };
  const RECT before{10, 10, 110, 110};
  // MoveWindow's expected rectangle is its arguments as left, top, left plus width, top plus
  // height: 20,30 with 40 by 50 gives 20,30,60,80. The other two calls must leave the window at
  // before.
  const std::vector<Call> calls = {
      {"SetWindowPos", [](HWND h) { return SetWindowPos(h, nullptr, 1, 1, 5, 5, SWP_NOZORDER | SWP_NOACTIVATE) != 0; },
       before},
      {"MoveWindow", [](HWND h) { return MoveWindow(h, 20, 30, 40, 50, TRUE) != 0; }, RECT{20, 30, 60, 80}},
      {"SetParent", [&](HWND h) { return SetParent(h, other) != nullptr; }, before},
  };
  for (const Call& c : calls) {
    // Each round needs a fresh window because the round destroys it. Placed at 10,10 and sized 100
    // by 100, its rectangle is before.
    HWND dying = makePopup();
    SetWindowPos(dying, nullptr, before.left, before.top, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    Seen seen{true, 0, {}, false};
    bool inside = false;
    // While the call runs, any message to the dying window sets messaged. In WM_NCDESTROY the
    // answer runs the call and keeps its result, its error and the rectangle left afterwards.
    test::answer() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (inside && hwnd == dying) seen.messaged = true;
      if (msg != WM_NCDESTROY || hwnd != dying) return false;
      // A nonzero error is set first, so the check sees the error the call left and not an earlier
      // one.
      SetLastError(0xdeadbeef);
      inside = true;
      seen.ok = c.call(hwnd);
      inside = false;
      seen.error = GetLastError();
      GetWindowRect(hwnd, &seen.rect);
      return false;
    };
    DestroyWindow(dying);
    test::answer() = nullptr;
    EXPECT_FALSE(seen.ok) << c.what;
    EXPECT_EQ(seen.error, (DWORD)ERROR_INVALID_PARAMETER) << c.what;
    EXPECT_TRUE(EqualRect(&seen.rect, &c.rect)) << c.what << " " << seen.rect.left << "," << seen.rect.top;
    EXPECT_FALSE(seen.messaged) << c.what;
  }
  // No child is made for a window on its way out.
  HWND newChild = (HWND)1;
  test::answer() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY && hwnd == parent)
      newChild = CreateWindowExA(0, test::recorderClass(), "late", WS_CHILD, 0, 0, 5, 5, hwnd, nullptr, nullptr, nullptr);
    return false;
  };
  DestroyWindow(parent);
  test::answer() = nullptr;
  EXPECT_EQ(newChild, nullptr);
  DestroyWindow(other);
}

TEST_F(WindowLifecycle, OwnedWindowsAreDestroyedWithTheirOwner) {
  HWND owner = makePopup();
  HWND owned = makePopup(WS_POPUP, owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  // A WS_POPUP window's owner argument sets its owner, not a parent.
  EXPECT_EQ(GetParent(owned), owner);  // a popup answers its owner
  test::log().clear();
  DestroyWindow(owner);
  // Each owned window gets both its messages before the owner's own WM_DESTROY.
  test::expectSequence({{WM_DESTROY, 0, 0, 0, owned}, {WM_NCDESTROY, 0, 0, 0, owned}, {WM_DESTROY, 0, 0, 0, owner},
                        {WM_NCDESTROY, 0, 0, 0, owner}},
                       "destroy owner");
  EXPECT_FALSE(IsWindow(owned));
}

// The owner's list of owned windows follows every change: a window given
// to another owner goes with that one, one destroyed first is not met again.
TEST_F(WindowLifecycle, OwnedWindowsFollowTheirOwnerThroughChanges) {
  HWND first = makePopup(), second = makePopup();
  HWND kept = makePopup(WS_POPUP, first), lower = makePopup(WS_POPUP, first), upper = makePopup(WS_POPUP, first);
  HWND moved = makePopup(WS_POPUP, first), early = makePopup(WS_POPUP, first), freed = makePopup(WS_POPUP, second);
  // On a top-level window GWLP_HWNDPARENT changes the owner. Moved goes to second and kept loses
  // its owner, so neither may die with first.
  SetWindowLongPtrA(moved, GWLP_HWNDPARENT, (LONG_PTR)second);
  SetWindowLongPtrA(kept, GWLP_HWNDPARENT, 0);
  // Sending lower to the bottom of the z-order leaves upper above it, which fixes the destruction
  // order checked below.
  SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Early is gone before its owner, so destroying first must not meet it again.
  DestroyWindow(early);
  const struct {
    HWND window;
    HWND owner;
  } owners[] = {{moved, second}, {kept, nullptr}, {lower, first}, {upper, first}, {freed, second}};
  for (auto& o : owners) EXPECT_EQ(GetWindow(o.window, GW_OWNER), o.owner);
  test::log().clear();
  DestroyWindow(first);
  // The owned windows go first, the upper in z-order before the lower.
  std::vector<HWND> destroyed;
  // Only WM_DESTROY entries are collected, and their order is the order of destruction.
  for (const auto& m : test::log())
    if (m.msg == WM_DESTROY) destroyed.push_back(m.hwnd);
  EXPECT_EQ(destroyed, (std::vector<HWND>{upper, lower, first}));
  EXPECT_TRUE(IsWindow(moved));
  EXPECT_TRUE(IsWindow(kept));
  // A window given a new owner goes with that one.
  SetWindowLongPtrA(freed, GWLP_HWNDPARENT, (LONG_PTR)moved);
  DestroyWindow(moved);
  EXPECT_FALSE(IsWindow(freed));
  // Second no longer owns freed, so moved's destruction leaves it.
  EXPECT_TRUE(IsWindow(second));
  DestroyWindow(second);
  DestroyWindow(kept);
}

TEST_F(WindowLifecycle, CreationFailsWhenNcCreateOrCreateRefuses) {
  struct Case {
    UINT refuse;
    LRESULT answer;
    std::vector<Expect> expected;
  } cases[] = {
      {WM_NCCREATE, FALSE, {{WM_NCCREATE}, {WM_NCDESTROY}}},
      {WM_CREATE, -1, {{WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_NCDESTROY}}},
  };
  for (auto& c : cases) {
    // The answer takes over only the refused message, setting r and returning true. FALSE from
    // WM_NCCREATE and -1 from WM_CREATE each make CreateWindowExA return null. Refusing at
    // WM_NCCREATE skips WM_NCCALCSIZE and WM_CREATE, and WM_NCDESTROY follows in both cases.
    test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
      if (msg != c.refuse) return false;
      r = c.answer;
      return true;
    };
    HWND w = makePopup();
    EXPECT_EQ(w, nullptr);
    test::expectSequence(c.expected, test::name(c.refuse).c_str());
  }
}

TEST_F(WindowLifecycle, CreateStructCarriesTheArguments) {
  CREATESTRUCTA seen{};
  int param = 42;
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    // The structure is copied while lParam points at it, so the fields can be checked after
    // creation returns.
    if (msg == WM_CREATE) seen = *(CREATESTRUCTA*)lParam;
    return false;
  };
  HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, "kyrecorder", "Title", WS_POPUP | WS_BORDER, 1, 2, 30, 40, nullptr, nullptr,
                           nullptr, &param);
  ASSERT_TRUE(w);
  // The last CreateWindowExA argument arrives unchanged as lpCreateParams.
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(seen.x, 1);
  EXPECT_EQ(seen.y, 2);
  EXPECT_EQ(seen.cx, 30);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_STREQ(seen.lpszName, "Title");
  EXPECT_EQ(seen.dwExStyle & WS_EX_TOOLWINDOW, (DWORD)WS_EX_TOOLWINDOW);
  char text[16];
  // The count excludes the terminator: "Title" is 5.
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
  DestroyWindow(w);
}

TEST_F(WindowLifecycle, ClassesAreFoundIgnoringCaseAndRefusedTwice) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbWndExtra = 8;
  wc.cbClsExtra = 4;
  wc.lpszClassName = "Ky Lifecycle Class";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // Atoms for registered string names lie at 0xC000 and above.
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASSA info{};
  // The look-up ignores case, while GetClassNameA below gives the name as registered: 2+1+9+1+5
  // makes 18 characters.
  EXPECT_TRUE(GetClassInfoA(nullptr, "KY LIFECYCLE CLASS", &info));
  EXPECT_EQ(info.cbWndExtra, 8);
  HWND w = CreateWindowExA(0, "ky lifecycle class", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  char name[64];
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 18);
  EXPECT_STREQ(name, "Ky Lifecycle Class");
  // A class cannot be unregistered while one of its windows exists. After DestroyWindow it can,
  // and creating by that name then fails.
  EXPECT_FALSE(UnregisterClassA("Ky Lifecycle Class", nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_HAS_WINDOWS);
  // The same name registers a window message with the same number (one atom table).
  EXPECT_EQ(RegisterWindowMessageA("KY LIFECYCLE CLASS"), atom);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("Ky Lifecycle Class", nullptr));
  EXPECT_EQ(CreateWindowExA(0, "Ky Lifecycle Class", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowLifecycle, TheDesktopClassAnswersClassQueries) {
  HWND desktop = GetDesktopWindow();
  // The class is named both by the string "#32769" and by the integer atom that string spells.
  // Either must give the desktop window's procedure.
  for (LPCSTR name : {(LPCSTR) "#32769", (LPCSTR)MAKEINTATOM(32769)}) {
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(nullptr, name, &info));
    EXPECT_EQ((LONG_PTR)info.lpfnWndProc, GetWindowLongPtrA(desktop, GWLP_WNDPROC));
  }
  char name[16];
  EXPECT_EQ(GetClassNameA(desktop, name, sizeof name), 6);
  EXPECT_STREQ(name, "#32769");
}

TEST_F(WindowLifecycle, BadHandlesFailWithInvalidWindowHandle) {
  HWND dead = makePopup();
  DestroyWindow(dead);
  // The handles are a destroyed window, an arbitrary value, a value wider than 32 bits, and a
  // small value. None names a live window.
  HWND handles[] = {dead, (HWND)0x12345678, (HWND)(uintptr_t)0xFFFFFFFFFFFFull, (HWND)4};
  for (HWND h : handles) {
    SCOPED_TRACE(testing::Message() << "handle " << h);
    RECT r;
    struct Call {
      const char* name;
      std::function<bool()> fails;
    } calls[] = {
        {"IsWindow", [&] { return !IsWindow(h); }},
        {"DestroyWindow", [&] { return !DestroyWindow(h); }},
        {"GetWindowRect", [&] { return !GetWindowRect(h, &r); }},
        {"SetWindowPos", [&] { return !SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER); }},
        {"ShowWindow", [&] { return !ShowWindow(h, SW_SHOW); }},
        {"GetWindowLongPtrA", [&] { return GetWindowLongPtrA(h, GWLP_USERDATA) == 0; }},
        {"SetFocus", [&] { return SetFocus(h) == nullptr; }},
        {"InvalidateRect", [&] { return !InvalidateRect(h, nullptr, TRUE); }},
        {"PostMessageA", [&] { return !PostMessageA(h, WM_USER, 0, 0); }},
        {"SetTimer", [&] { return SetTimer(h, 1, 10, nullptr) == 0; }},
        {"GetParent", [&] { return GetParent(h) == nullptr; }},
    };
    for (auto& c : calls) {
      SetLastError(0);
      EXPECT_TRUE(c.fails()) << c.name;
      // IsWindow is checked only for its FALSE; the error it leaves is not compared.
      if (c.name != std::string("IsWindow")) {
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE) << c.name;
      }
    }
    // SendMessageA to a bad handle yields 0.
    EXPECT_EQ(SendMessageA(h, WM_USER, 1, 2), 0);
  }
}

TEST_F(WindowLifecycle, ChildWithoutParentIsRefused) {
  EXPECT_EQ(CreateWindowExA(0, test::recorderClass(), nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowLifecycle, HandlesAreEvenThirtyTwoBitValues) {
  HWND a = makePopup(), b = makePopup();
  EXPECT_NE(a, b);
  for (HWND h : {a, b}) {
    // Each handle stays within 0x3FFFFFFF and has its low bit clear, so it fits in 32 bits.
    EXPECT_LE((uintptr_t)h, 0x3FFFFFFFu);
    EXPECT_EQ((uintptr_t)h & 1, 0u);
  }
  DWORD pid = 0;
  // The creating thread owns the window, so both ids are this thread's and this process's.
  EXPECT_EQ(GetWindowThreadProcessId(a, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace

namespace {

// A CBT hook hears of each window before its first message and may refuse it.
TEST(CbtHook, SeesCreationFirstAndMayRefuseCreationAndDestruction) {
  test::recorderClass();
  // The hook lambda must capture nothing to convert to a HOOKPROC, so its state lives in statics
  // that are reset at each run.
  static std::vector<std::pair<int, UINT>> events;  // hook code, or the first message seen
  static bool refuse;
  events.clear();
  refuse = false;
  // Only creation and destruction are recorded. A nonzero return for either code refuses that
  // creation or destruction.
  HHOOK hook = SetWindowsHookExA(WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      EXPECT_STREQ(((CBT_CREATEWNDA*)l)->lpcs->lpszName, "cbt");
      events.emplace_back(code, 0);
      return refuse;
    }
    if (code == HCBT_DESTROYWND) {
      events.emplace_back(code, 0);
      return refuse;
    }
    return 0;
  }, nullptr, GetCurrentThreadId());
  test::log().clear();
  HWND w = CreateWindowExA(0, test::recorderClass(), "cbt", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  // So far there is one event, the creation, and its name was checked inside the hook.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, HCBT_CREATEWND);
  // While refuse is true, DestroyWindow fails and leaves the window, and a new creation returns
  // null.
  refuse = true;
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(CreateWindowExA(0, test::recorderClass(), "cbt", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // Destruction is allowed again so the window is removed before the hook is taken off.
  refuse = false;
  EXPECT_TRUE(DestroyWindow(w));
  UnhookWindowsHookEx(hook);
  test::log().clear();
}

}  // namespace
