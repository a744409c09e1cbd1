// The styles a window gets beside the ones asked for, what creation messages
// and hooks see of them, and who a window's parent and owner are.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "message_log.h"

namespace {

// Makes a 120x80 window of the recording class at (10,10); a parent is given only when the caller
// passes one.
HWND create(DWORD exStyle, DWORD style, HWND parent = nullptr) {
  return CreateWindowExA(exStyle, test::recorderClass(), "w", style, 10, 10, 120, 80, parent, nullptr, nullptr,
                         nullptr);
}

TEST(DerivedStyles, TheWindowGetsThemAndTheCreateStructKeepsTheCallers) {
  struct Case {
    DWORD exStyle, style;
    bool child;
    DWORD addedStyle;     // what the window has beyond the caller's style
    DWORD windowExStyle;  // the window's extended style
  } cases[] = {
      // Top-level windows clip their siblings; overlapped ones get a caption;
      // a dialog or sizing frame gets the raised edge, which plain windows
      // lose.
      {0, WS_POPUP, false, WS_CLIPSIBLINGS, 0},
      {WS_EX_WINDOWEDGE, WS_POPUP, false, WS_CLIPSIBLINGS, 0},
      {0, WS_POPUP | WS_CAPTION, false, WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {0, WS_POPUP | WS_THICKFRAME, false, WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {WS_EX_STATICEDGE, WS_POPUP | WS_THICKFRAME, false, WS_CLIPSIBLINGS, WS_EX_STATICEDGE},
      {WS_EX_DLGMODALFRAME, WS_POPUP, false, WS_CLIPSIBLINGS, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE},
      {0, WS_OVERLAPPED, false, WS_CLIPSIBLINGS | WS_CAPTION, WS_EX_WINDOWEDGE},
      {0, WS_CHILD | WS_POPUP, false, WS_CLIPSIBLINGS, 0},  // no parent: top-level
      // Children get nothing but the edge rule, and are never topmost.
      {0, WS_CHILD, true, 0, 0},
      {WS_EX_WINDOWEDGE, WS_CHILD, true, 0, 0},
      {0, WS_CHILD | WS_CAPTION, true, 0, WS_EX_WINDOWEDGE},
      {WS_EX_TOPMOST, WS_CHILD, true, 0, 0},
  };
  // The parent used by the child cases.
  HWND parent = create(0, WS_POPUP);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "style " << c.style << " ex " << c.exStyle);
    DWORD nccreateStyle = 0, nccreateEx = 0, createStyle = 0, createEx = 0, hookStyle = 0, hookEx = 0;
    // Copies the styles from the CREATESTRUCTA that WM_NCCREATE and WM_CREATE carry.
    test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT &) {
      auto *cs = (CREATESTRUCTA *)lParam;
      if (msg == WM_NCCREATE) nccreateStyle = cs->style, nccreateEx = cs->dwExStyle;
      if (msg == WM_CREATE) createStyle = cs->style, createEx = cs->dwExStyle;
      return false;
    };
    // Static because the hook procedure is a capture-less lambda that can reach only statics; it
    // is reassigned in each case to fill that case's locals.
    static std::function<void(CBT_CREATEWNDA *)> onHook;
    onHook = [&](CBT_CREATEWNDA *cbt) { hookStyle = cbt->lpcs->style, hookEx = cbt->lpcs->dwExStyle; };
    HHOOK hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM, LPARAM l) -> LRESULT {
          if (code == HCBT_CREATEWND) onHook((CBT_CREATEWNDA *)l);
          return 0;
        },
        nullptr, GetCurrentThreadId());
    HWND w = create(c.exStyle, c.style, c.child ? parent : nullptr);
    // Unhooked as soon as the window exists, so the hook watches only this one creation.
    UnhookWindowsHookEx(hook);
    test::answer() = nullptr;
    ASSERT_TRUE(w);
    // For example, WS_OVERLAPPED (0) ends up as WS_CLIPSIBLINGS | WS_CAPTION, while the hook and
    // both creation messages still see 0.
    EXPECT_EQ((DWORD)GetWindowLongA(w, GWL_STYLE), c.style | c.addedStyle);
    EXPECT_EQ((DWORD)GetWindowLongA(w, GWL_EXSTYLE), c.windowExStyle);
    for (DWORD seen : {hookStyle, nccreateStyle, createStyle}) EXPECT_EQ(seen, c.style);
    for (DWORD seen : {hookEx, nccreateEx, createEx}) EXPECT_EQ(seen, c.exStyle);
    DestroyWindow(w);
  }
  DestroyWindow(parent);
  // Clears what these windows recorded, so it does not carry into the next test.
  test::log().clear();
}

TEST(DerivedStyles, ATopLevelWindowKeepsClippingItsSiblings) {
  HWND parent = create(0, WS_POPUP);
  HWND child = create(0, WS_CHILD, parent);
  // Given a style of 0, the top-level window still reports WS_CLIPSIBLINGS; the child gets exactly
  // what it was given.
  SetWindowLongA(parent, GWL_STYLE, 0);
  SetWindowLongA(child, GWL_STYLE, WS_CHILD);
  EXPECT_EQ((DWORD)GetWindowLongA(parent, GWL_STYLE), (DWORD)WS_CLIPSIBLINGS);
  EXPECT_EQ((DWORD)GetWindowLongA(child, GWL_STYLE), (DWORD)WS_CHILD);
  // Destroying the parent also destroys the child.
  DestroyWindow(parent);
  test::log().clear();
}

TEST(DerivedStyles, AModalFrameDialogHasTheFrameStylesItsCreationMessagesDoNotShow) {
  // A template of a modal-frame dialog with no controls.
  struct alignas(4) {
    DLGTEMPLATE t;
    // The three zero WORDs after the header mean no menu, the default dialog class and an empty
    // title; the template has no controls.
    WORD menu = 0, cls = 0, title = 0;
  } tmpl{{DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 50}};
  static DWORD hookEx;
  // Starts from all bits set, so a hook that never runs fails the check against 0.
  hookEx = 0xFFFFFFFF;
  HHOOK hook = SetWindowsHookExA(
      WH_CBT,
      [](int code, WPARAM, LPARAM l) -> LRESULT {
        if (code == HCBT_CREATEWND) hookEx = ((CBT_CREATEWNDA *)l)->lpcs->dwExStyle;
        return 0;
      },
      nullptr, GetCurrentThreadId());
  // The dialog procedure returns TRUE only for WM_INITDIALOG.
  HWND dialog = CreateDialogIndirectParamA(
      nullptr, &tmpl.t, nullptr, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(dialog);
  // The hook saw an extended style of 0, yet the window has the frame bits that DS_MODALFRAME
  // asked for.
  EXPECT_EQ(hookEx, 0u);
  EXPECT_EQ((DWORD)GetWindowLongA(dialog, GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE),
            (DWORD)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_CLIPSIBLINGS);
  DestroyWindow(dialog);

  // WS_CHILD|WS_POPUP without an owner: a top-level dialog that clips its
  // siblings.
  tmpl.t.style = WS_CHILD | WS_POPUP;
  dialog = CreateDialogIndirectParamA(
      nullptr, &tmpl.t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_CLIPSIBLINGS);
  EXPECT_EQ(GetAncestor(dialog, GA_PARENT), GetDesktopWindow());
  DestroyWindow(dialog);
}

TEST(TopLevel, WsChildWsPopupWithoutParentHearsBroadcasts) {
  HWND w = create(0, WS_CHILD | WS_POPUP);
  ASSERT_TRUE(w);
  // A message registered under its own name, so only this test's broadcast counts.
  const UINT msg = RegisterWindowMessageA("Ky styles broadcast");
  int heard = 0;
  test::answer() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT &) {
    if (hwnd == w && m == msg) ++heard;
    return false;
  };
  // Broadcasts go to top-level windows; counting is limited to w, and it hears the message once.
  SendMessageA(HWND_BROADCAST, msg, 0, 0);
  EXPECT_EQ(heard, 1);
  // Having no parent, w is its own root.
  EXPECT_EQ(GetAncestor(w, GA_ROOT), w);
  test::answer() = nullptr;
  DestroyWindow(w);
  test::log().clear();
}

// What GetParent, GW_OWNER, GWLP_HWNDPARENT and GetAncestor answer: by style
// (WS_POPUP gives the owner, WS_CHILD the parent) and by the window tree.
TEST(ParentAndOwner, FollowTheStyleAndTheTree) {
  HWND desktop = GetDesktopWindow();
  HWND main = create(0, WS_OVERLAPPEDWINDOW);
  HWND child = create(0, WS_CHILD, main);
  HWND other = create(0, WS_POPUP);
  HWND popupOfChild = create(0, WS_POPUP, child);  // owned by child's top-level window
  // A window with both WS_CHILD and WS_POPUP, created with main as its parent.
  HWND childPopup = create(0, WS_CHILD | WS_POPUP, main);
  HWND moved = create(0, WS_CHILD, main);
  HWND movedPopup = create(0, WS_POPUP, main);
  ASSERT_EQ(SetParent(moved, nullptr),
            main);  // keeps WS_CHILD: a child of the desktop
  ASSERT_EQ(SetParent(movedPopup, other),
            desktop);  // keeps WS_POPUP and its owner
  struct Case {
    const char *name;
    HWND hwnd, gaParent, hwndParent, getParent, owner, root, rootOwner;
  } cases[] = {
      {"overlapped", main, desktop, nullptr, nullptr, nullptr, main, main},
      {"child", child, main, main, main, nullptr, main, main},
      {"popup of a child", popupOfChild, desktop, main, main, main, popupOfChild, main},
      {"child popup", childPopup, main, main, nullptr, nullptr, main, childPopup},
      {"child moved to the desktop", moved, desktop, nullptr, desktop, nullptr, moved, desktop},
      {"popup moved into a popup", movedPopup, other, main, main, main, other, main},
  };
  // For example, "popup of a child" is a top-level window whose parent is the desktop, whose owner
  // is main, and whose root is itself, while its root owner is main.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_PARENT), c.gaParent);
    EXPECT_EQ((HWND)GetWindowLongPtrA(c.hwnd, GWLP_HWNDPARENT), c.hwndParent);
    EXPECT_EQ(GetParent(c.hwnd), c.getParent);
    EXPECT_EQ(GetWindow(c.hwnd, GW_OWNER), c.owner);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOT), c.root);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOTOWNER), c.rootOwner);
  }
  // Moved to the desktop, it kept WS_CHILD and did not gain WS_POPUP.
  EXPECT_EQ((DWORD)GetWindowLongA(moved, GWL_STYLE) & (WS_CHILD | WS_POPUP), (DWORD)WS_CHILD);
  // child is not listed because destroying main destroys it too.
  for (HWND w : {moved, movedPopup, childPopup, popupOfChild, other, main}) DestroyWindow(w);
  test::log().clear();
}

// Code attaching at HCBT_CREATEWND sees a window not yet in the z-order,
// placed at the top, still with WS_MAXIMIZE.
TEST(CreationHook, SeesTheWindowBeforeItTakesItsPlace) {
  HWND parent = create(0, WS_POPUP);
  HWND sibling = create(0, WS_CHILD, parent);
  struct Seen {
    // Starts at (HWND)1, so a hook that never ran fails every check below.
    HWND prev = (HWND)1, next = (HWND)1, insertAfter = (HWND)1;
    DWORD style = 0;
  };
  static Seen seen;
  // Both a maximized child and a maximized top-level popup are checked.
  for (DWORD style : {(DWORD)(WS_CHILD | WS_MAXIMIZE), (DWORD)(WS_POPUP | WS_MAXIMIZE)}) {
    SCOPED_TRACE(testing::Message() << std::hex << style);
    seen = Seen{};
    HHOOK hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
          if (code == HCBT_CREATEWND) {
            // With no neighbour on either side, the window is not yet linked into the z-order.
            seen.prev = GetWindow((HWND)w, GW_HWNDPREV);
            seen.next = GetWindow((HWND)w, GW_HWNDNEXT);
            seen.insertAfter = ((CBT_CREATEWNDA *)l)->hwndInsertAfter;
            // The style is read from the window itself, not from the CREATESTRUCT.
            seen.style = (DWORD)GetWindowLongA((HWND)w, GWL_STYLE);
          }
          return 0;
        },
        nullptr, GetCurrentThreadId());
    // Only the child case gets the parent, where it will stack with sibling.
    HWND w = create(0, style, (style & WS_CHILD) ? parent : nullptr);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(w);
    EXPECT_EQ(seen.prev, nullptr);
    EXPECT_EQ(seen.next, nullptr);
    EXPECT_EQ(seen.insertAfter, HWND_TOP);
    EXPECT_TRUE(seen.style & WS_MAXIMIZE);
    // Linked after the hook: a child below its older sibling.
    if (style & WS_CHILD) EXPECT_EQ(GetWindow(w, GW_HWNDPREV), sibling);
    DestroyWindow(w);
  }
  DestroyWindow(parent);
  test::log().clear();
}

}  // namespace
