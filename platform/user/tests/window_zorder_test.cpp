// Where SetWindowPos puts top-level windows: activation brings a window to
// the top of its group, owned windows stay above their owners, an owned
// window brought to the top brings its owners below it, and the topmost
// state passes between owners and owned windows.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

HWND topLevel(HWND owner = nullptr, DWORD exStyle = 0) {
  return CreateWindowExA(exStyle, test::recorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, owner, nullptr,
                         nullptr, nullptr);
}

// The top-level windows among `of`, in z-order, top first.
std::vector<HWND> zOrder(const std::vector<HWND>& of) {
  std::vector<HWND> out;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (std::find(of.begin(), of.end(), h) != of.end()) out.push_back(h);
  return out;
}

bool topmost(HWND h) { return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

class ZOrder : public ::testing::Test {
 protected:
  void TearDown() override {
    test::answer() = nullptr;
    for (HWND h : made) DestroyWindow(h);
    test::flushMessages();
  }
  HWND make(HWND owner = nullptr, DWORD exStyle = 0) {
    made.push_back(topLevel(owner, exStyle));
    return made.back();
  }
  std::vector<HWND> made;
};

// B lies below the active window A; each case calls SetWindowPos on `who`.
TEST_F(ZOrder, ActivationBringsAnInactiveWindowToTheTopOfItsGroup) {
  enum Who { kA, kB };
  struct Case {
    const char* name;
    Who who;
    HWND after;
    UINT flags;
    Who activeAfter;
    Who topAfter;
    bool changingHasZOrder;  // WM_WINDOWPOSCHANGING without SWP_NOZORDER
    HWND changingAfter;      // its hwndInsertAfter when it has a z-order
  } cases[] = {
      {"inactive, no z-order asked", kB, nullptr, SWP_NOZORDER, kB, kB, true, HWND_TOP},
      {"inactive, asked for the bottom", kB, HWND_BOTTOM, 0, kB, kB, true, HWND_TOP},
      {"inactive, no activation", kB, nullptr, SWP_NOZORDER | SWP_NOACTIVATE, kA, kA, false, nullptr},
      {"inactive to the bottom, no activation", kB, HWND_BOTTOM, SWP_NOACTIVATE, kA, kA, true, HWND_BOTTOM},
      {"active window to the bottom", kA, HWND_BOTTOM, 0, kA, kB, true, HWND_BOTTOM},
      {"active window, no z-order", kA, nullptr, SWP_NOZORDER, kA, kA, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = make(), a = make();
    SetActiveWindow(a);
    ASSERT_EQ(zOrder({a, b}), (std::vector<HWND>{a, b}));
    HWND target = c.who == kA ? a : b;
    WINDOWPOS changing{}, changed{};
    test::answer() = [&](HWND h, UINT msg, WPARAM, LPARAM l, LRESULT&) {
      if (h == target && msg == WM_WINDOWPOSCHANGING && !changing.hwnd) changing = *(WINDOWPOS*)l;
      if (h == target && msg == WM_WINDOWPOSCHANGED && !changed.hwnd) changed = *(WINDOWPOS*)l;
      return false;
    };
    EXPECT_TRUE(SetWindowPos(target, c.after, 0, 0, 0, 0, c.flags | SWP_NOMOVE | SWP_NOSIZE));
    test::answer() = nullptr;
    EXPECT_EQ(GetActiveWindow(), c.activeAfter == kA ? a : b);
    EXPECT_EQ(zOrder({a, b}).front(), c.topAfter == kA ? a : b);
    EXPECT_EQ(changing.hwnd, target);
    EXPECT_EQ((changing.flags & SWP_NOZORDER) == 0, c.changingHasZOrder);
    if (c.changingHasZOrder) {
      EXPECT_EQ(changing.hwndInsertAfter, c.changingAfter);
      EXPECT_EQ(changed.hwnd, target);  // the place changed: WM_WINDOWPOSCHANGED follows
      EXPECT_EQ(changed.flags & SWP_NOZORDER, 0u);
    }
    DestroyWindow(a);
    DestroyWindow(b);
    test::flushMessages();
  }
}

TEST_F(ZOrder, OwnedWindowsComeAlongAboveTheirOwner) {
  // Each new window is made on top of the others.
  HWND owner = make();
  HWND owned1 = make(owner);
  HWND owned2 = make(owner);
  HWND other = make();
  const std::vector<HWND> all{owner, owned1, owned2, other};
  ASSERT_EQ(zOrder(all), (std::vector<HWND>{other, owned2, owned1, owner}));

  struct Case {
    const char* name;
    HWND who;
    HWND after;
    UINT flags;
    std::vector<HWND> expected;
  } cases[] = {
      {"owner to the top", owner, HWND_TOP, 0, {owned2, owned1, owner, other}},
      {"owner to the bottom", owner, HWND_BOTTOM, 0, {other, owned2, owned1, owner}},
      {"owned window asked below its owner", owned2, HWND_BOTTOM, 0, {other, owned1, owned2, owner}},
      {"owned window to the top, owner left in place", owned1, HWND_TOP, SWP_NOOWNERZORDER,
       {owned1, other, owned2, owner}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SetWindowPos(c.who, c.after, 0, 0, 0, 0, c.flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(zOrder(all), c.expected);
  }
}

TEST_F(ZOrder, ActivatingAnOwnerKeepsItsOwnedWindowsAboveIt) {
  HWND owner = make();
  HWND owned = make(owner);
  HWND other = make();
  SetActiveWindow(other);
  ASSERT_EQ(zOrder({owner, owned, other}), (std::vector<HWND>{other, owned, owner}));
  SetActiveWindow(owner);
  EXPECT_EQ(zOrder({owner, owned, other}), (std::vector<HWND>{owned, owner, other}));
}

// Bringing an owned window to the top brings its owners along: each goes
// directly below the windows it owns, its other windows (with theirs)
// between, so the family stands together above the other windows.
TEST_F(ZOrder, AnOwnedWindowBroughtToTheTopBringsItsOwnersBelowIt) {
  enum How { kActivate, kForeground, kTopNoActivate };
  for (const How how : {kActivate, kForeground, kTopNoActivate}) {
    SCOPED_TRACE(how);
    HWND owner = make();
    HWND first = make(owner);
    HWND second = make(owner);
    HWND ownedBySecond = make(second);
    HWND other = make();
    const std::vector<HWND> all{owner, first, second, ownedBySecond, other};
    SetActiveWindow(other);
    ASSERT_EQ(zOrder(all), (std::vector<HWND>{other, ownedBySecond, second, first, owner}));
    switch (how) {
      case kActivate: SetActiveWindow(first); break;
      case kForeground: SetForegroundWindow(first); break;
      case kTopNoActivate:
        SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    }
    EXPECT_EQ(zOrder(all), (std::vector<HWND>{first, ownedBySecond, second, owner, other}));
    for (HWND h : all) DestroyWindow(h);
    made.clear();
  }

  // A chain of owners comes along, each below the window it owns.
  HWND root = make();
  HWND middle = make(root);
  HWND leaf = make(middle);
  HWND other = make();
  const std::vector<HWND> chain{root, middle, leaf, other};
  ASSERT_EQ(zOrder(chain), (std::vector<HWND>{other, leaf, middle, root}));
  SetActiveWindow(leaf);
  EXPECT_EQ(zOrder(chain), (std::vector<HWND>{leaf, middle, root, other}));

  // Already on top with its owner left behind (SWP_NOOWNERZORDER): asked
  // for the top again, the owner comes up under it.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  EXPECT_TRUE(SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_TRUE(SetWindowPos(leaf, HWND_TOP, 0, 0, 0, 0, keep | SWP_NOOWNERZORDER));
  ASSERT_EQ(zOrder(chain), (std::vector<HWND>{leaf, other, middle, root}));
  EXPECT_TRUE(SetWindowPos(leaf, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(zOrder(chain), (std::vector<HWND>{leaf, middle, root, other}));

  // A topmost window owned by a plain one leaves its owner where it is.
  HWND menu = make(root, WS_EX_TOPMOST);
  EXPECT_TRUE(SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_TRUE(SetWindowPos(menu, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(zOrder({menu, other, root}), (std::vector<HWND>{menu, other, root}));
}

TEST_F(ZOrder, TopmostStatePassesBetweenOwnersAndOwnedWindows) {
  HWND owner = make();
  HWND owned = make(owner);
  HWND plain = make();
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

  // Made topmost: the windows it owns become topmost too, above it.
  EXPECT_TRUE(SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, keep));
  EXPECT_TRUE(topmost(owner));
  EXPECT_TRUE(topmost(owned));
  EXPECT_FALSE(topmost(plain));
  EXPECT_EQ(zOrder({owner, owned, plain}), (std::vector<HWND>{owned, owner, plain}));

  // An owned window made non-topmost takes its owner out of the group too,
  // and stays above it.
  EXPECT_TRUE(SetWindowPos(owned, HWND_NOTOPMOST, 0, 0, 0, 0, keep));
  EXPECT_FALSE(topmost(owned));
  EXPECT_FALSE(topmost(owner));
  auto order = zOrder({owner, owned, plain});
  EXPECT_LT(std::find(order.begin(), order.end(), owned) - order.begin(),
            std::find(order.begin(), order.end(), owner) - order.begin());

  // Made topmost alone, an owned window leaves its owner as it was.
  EXPECT_TRUE(SetWindowPos(owned, HWND_TOPMOST, 0, 0, 0, 0, keep));
  EXPECT_TRUE(topmost(owned));
  EXPECT_FALSE(topmost(owner));

  // Raising an owner that is not topmost leaves the topmost window it owns
  // in the topmost group (a popup menu or a drop-down list stays on top).
  EXPECT_TRUE(SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_TRUE(SetWindowPos(owner, plain, 0, 0, 0, 0, keep));
  EXPECT_TRUE(topmost(owned));
  EXPECT_EQ(zOrder({owner, owned, plain}), (std::vector<HWND>{owned, plain, owner}));

  // A topmost window put behind a non-topmost one is topmost no longer.
  HWND lone = make(nullptr, WS_EX_TOPMOST);
  ASSERT_TRUE(topmost(lone));
  EXPECT_TRUE(SetWindowPos(lone, plain, 0, 0, 0, 0, keep));
  EXPECT_FALSE(topmost(lone));
  EXPECT_EQ(GetWindow(plain, GW_HWNDNEXT), lone);
}

}  // namespace
