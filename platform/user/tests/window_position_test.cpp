// Positions, sizes, z-order, visibility states and coordinate mapping.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using test::Expect;
using test::kLParam;
using test::kWParam;

namespace {

class Positions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears any message handler left over from an earlier test before the fixture's windows are
    // created, so creation messages reach the recorder unaltered.
    test::answer() = nullptr;
    parent = CreateWindowExA(0, test::recorderClass(), "p", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
      kids[i] = CreateWindowExA(0, test::recorderClass(), "k", WS_CHILD | WS_VISIBLE, 10 * i, 10 * i, 50, 50, parent,
                                (HMENU)(INT_PTR)(i + 1), nullptr, nullptr);
    // The windows' creation messages are flushed here, so each test body starts after them.
    test::flushMessages();
  }
  void TearDown() override {
    DestroyWindow(parent);
    test::flushMessages();
  }
  // Walks the parent's children from GW_CHILD along GW_HWNDNEXT, so the result lists them top
  // first; with no children it is empty.
  std::vector<HWND> zOrder() {
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }
  HWND parent = nullptr;
  HWND kids[3] = {};
};

TEST_F(Positions, ChildrenStackInCreationOrderAndMoveWithInsertAfter) {
  // Each new child goes below the ones made before it, so kids[0], the first one made, is on top.
  EXPECT_EQ(zOrder(), (std::vector<HWND>{kids[0], kids[1], kids[2]}));
  struct Case {
    int who;
    HWND after;
    std::vector<int> expected;
  } cases[] = {
      {2, HWND_TOP, {2, 0, 1}},
      {2, HWND_BOTTOM, {0, 1, 2}},
      {0, nullptr, {1, 0, 2}},  // after kids[1]: filled below
      {2, HWND_TOP, {2, 1, 0}},
  };
  cases[2].after = kids[1];
  // The cases run in order, each starting from the order the one before left: {0,1,2} becomes
  // {2,0,1}, then {0,1,2}, then {1,0,2} with kids[0] placed after kids[1], and finally {2,1,0}.
  for (auto& c : cases) {
    EXPECT_TRUE(SetWindowPos(kids[c.who], c.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    std::vector<HWND> expected;
    for (int i : c.expected) expected.push_back(kids[i]);
    EXPECT_EQ(zOrder(), expected);
  }
  // With the final order {2,1,0}, the first sibling is kids[2], the last is kids[0], and the one
  // just above kids[0] is kids[1].
  EXPECT_EQ(GetWindow(kids[2], GW_HWNDFIRST), kids[2]);
  EXPECT_EQ(GetWindow(kids[2], GW_HWNDLAST), kids[0]);
  EXPECT_EQ(GetWindow(kids[0], GW_HWNDPREV), kids[1]);
}

TEST_F(Positions, SetWindowPosSendsChangingAndChangedWithMoveAndSize) {
  WINDOWPOS seen{};
  // Copies the WINDOWPOS that WM_WINDOWPOSCHANGED reports, so the test can check the position that
  // was actually applied.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT&) {
    if (msg == WM_WINDOWPOSCHANGED) seen = *(WINDOWPOS*)l;
    return false;
  };
  // The coordinates are in the parent's client area and the z-order is kept; the expected sequence
  // ends with WM_MOVE (5,7) and WM_SIZE 60x70.
  EXPECT_TRUE(SetWindowPos(kids[0], nullptr, 5, 7, 60, 70, SWP_NOZORDER));
  // Without SWP_NOACTIVATE a child is told it is activated.
  test::expectSequence({{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE, kWParam, TRUE}, {WM_CHILDACTIVATE}, {WM_WINDOWPOSCHANGED},
                        {WM_MOVE, kLParam, 0, MAKELPARAM(5, 7)},
                        {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, MAKELPARAM(60, 70)}},
                       "move and size");
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.cx, 60);
  // Nothing changes: only WM_WINDOWPOSCHANGING is asked.
  SetWindowPos(kids[0], nullptr, 5, 7, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE);
  test::expectSequence({{WM_WINDOWPOSCHANGING}}, "no change");
  // The application may change the position in WM_WINDOWPOSCHANGING.
  test::answer() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT&) {
    // Rewrites x in the caller's WINDOWPOS before it is applied.
    if (msg == WM_WINDOWPOSCHANGING) ((WINDOWPOS*)l)->x = 33;
    return false;
  };
  // Asks for x=1, but the handler above turns it into 33.
  MoveWindow(kids[0], 1, 1, 60, 70, TRUE);
  RECT r;
  GetWindowRect(kids[0], &r);
  // The parent is a borderless popup at screen x 100, so its client origin is also at 100, and the
  // child's screen left is 100+33.
  EXPECT_EQ(r.left, 100 + 33);
  // Reset so later messages in this test are not rewritten.
  test::answer() = nullptr;
}

TEST_F(Positions, RectanglesMapBetweenClientAndScreen) {
  // kids[1] moves to (20,30) in parent client coordinates and becomes 50x40; FALSE skips the
  // repaint.
  MoveWindow(kids[1], 20, 30, 50, 40, FALSE);
  RECT r;
  ASSERT_TRUE(GetWindowRect(kids[1], &r));
  // Window rect is in screen coordinates: parent origin (100,50) plus (20,30).
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  // The client rect starts at (0,0), and the frameless child's client area is its full 50x40.
  ASSERT_TRUE(GetClientRect(kids[1], &r));
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  POINT p{1, 2};
  // Client (1,2) of kids[1] maps to screen (121,82); mapping back to the parent subtracts its
  // (100,50) origin, giving (21,32).
  ClientToScreen(kids[1], &p);
  EXPECT_EQ(p.x, 121);
  EXPECT_EQ(p.y, 82);
  ScreenToClient(parent, &p);
  EXPECT_EQ(p.x, 21);
  EXPECT_EQ(p.y, 32);
  POINT pts[2] = {{0, 0}, {5, 5}};
  // Each point moves by kids[1]'s offset in the parent, so (5,5) becomes (25,35); the return value
  // packs that offset, dx 20 in the low word and dy 30 in the high word.
  int moved = MapWindowPoints(kids[1], parent, pts, 2);
  EXPECT_EQ(pts[1].x, 25);
  EXPECT_EQ(LOWORD(moved), 20);
  EXPECT_EQ(HIWORD(moved), 30);
  // kids[0] (0,0)-(50,50) lies above kids[1] (20,30)-(70,70).
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{25, 35}), kids[0]);
  // kids[2] at (20,20)-(70,70) also covers (60,65), but it lies below kids[1], so kids[1] is
  // found.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{60, 65}), kids[1]);
  // Screen (160,115) is parent client (60,65), the same point as above.
  EXPECT_EQ(WindowFromPoint(POINT{160, 115}), kids[1]);
  // Parent client (390,290) is inside the parent's 400x300 but outside every child, so the parent
  // itself is found.
  EXPECT_EQ(WindowFromPoint(POINT{100 + 390, 50 + 290}), parent);
}

TEST_F(Positions, FramesFollowTheStyles) {
  struct Case {
    DWORD style, exStyle;
    BOOL menu;
    RECT expected;  // AdjustWindowRectEx of {0,0,200,100}
  } cases[] = {
      {WS_POPUP, 0, FALSE, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 201, 101}},
      {WS_POPUP | WS_DLGFRAME, 0, FALSE, {-3, -3, 203, 103}},
      {WS_CAPTION, 0, FALSE, {-3, -22, 203, 103}},
      {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 204, 104}},
      {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 204, 104}},
      {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 202, 102}},
      {WS_POPUP, WS_EX_DLGMODALFRAME, FALSE, {-3, -3, 203, 103}},
  };
  // For example, WS_OVERLAPPEDWINDOW grows by 4 on each side and 23 on top; with a menu the top
  // grows by another 19, to -42.
  for (auto& c : cases) {
    RECT r{0, 0, 200, 100};
    AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << std::hex << c.style << " " << c.exStyle << ": " << std::dec << r.left
                                            << "," << r.top << "," << r.right << "," << r.bottom;
    // A window of that style gets that client area.
    HWND w = CreateWindowExA(c.exStyle, test::recorderClass(), "", c.style & ~WS_CHILD | ((c.style & WS_CHILD) ? WS_POPUP : 0),
                             0, 0, r.right - r.left, r.bottom - r.top, nullptr, c.menu ? (HMENU)1 : nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(w, &client);
    // Giving a window the adjusted size must leave exactly the 200x100 client area the adjustment
    // started from.
    EXPECT_EQ(client.right, 200) << std::hex << c.style;
    EXPECT_EQ(client.bottom, 100) << std::hex << c.style;
    DestroyWindow(w);
  }
}

TEST_F(Positions, ShowWindowCommandsChangeStateAndPlacement) {
  // Created without WS_VISIBLE, so the first ShowWindow reports that the window was hidden.
  HWND w = CreateWindowExA(0, test::recorderClass(), "w", WS_OVERLAPPEDWINDOW, 40, 30, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  test::log().clear();
  EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  // The maximized window extends past each screen edge by the 4-pixel side frame that
  // WS_OVERLAPPEDWINDOW has in FramesFollowTheStyles, which adds 8 to its width.
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right - r.left, 1280 + 8);
  WINDOWPLACEMENT wp{sizeof wp};
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, (UINT)SW_SHOWMAXIMIZED);
  // The restore rectangle keeps the created placement: left 40, right 40+300.
  EXPECT_EQ(wp.rcNormalPosition.left, 40);
  EXPECT_EQ(wp.rcNormalPosition.right, 340);
  // Returns TRUE because the window was visible before this call.
  EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  // Minimized from maximized, a restore maximizes again; the next one restores.
  EXPECT_TRUE(ShowWindow(w, SW_RESTORE));
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_TRUE(ShowWindow(w, SW_RESTORE));
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 40);
  // Restored to the created rect again: bottom is 30+200.
  EXPECT_EQ(r.bottom, 230);
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(ShowWindow(w, SW_HIDE));  // answers the previous visibility
  // wp still holds the length and fields filled in by GetWindowPlacement; SW_SHOWNORMAL also shows
  // the hidden window.
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = RECT{1, 2, 101, 102};
  EXPECT_TRUE(SetWindowPlacement(w, &wp));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 102);
  EXPECT_TRUE(IsWindowVisible(w));
  DestroyWindow(w);
}

TEST_F(Positions, DeferredPositionsApplyTogetherAndBadWindowsEndTheBatch) {
  // Reserves room for two positions; DeferWindowPos returns the handle to use from then on, so
  // batch is reassigned after each call.
  HDWP batch = BeginDeferWindowPos(2);
  ASSERT_TRUE(batch);
  batch = DeferWindowPos(batch, kids[0], nullptr, 1, 1, 10, 10, SWP_NOZORDER);
  // No SWP_NOZORDER here, so HWND_BOTTOM is applied when the batch ends.
  batch = DeferWindowPos(batch, kids[1], HWND_BOTTOM, 2, 2, 20, 20, 0);
  ASSERT_TRUE(batch);
  RECT r;
  GetClientRect(kids[0], &r);
  EXPECT_EQ(r.right, 50);  // nothing moves before the end
  EXPECT_TRUE(EndDeferWindowPos(batch));
  GetClientRect(kids[0], &r);
  EXPECT_EQ(r.right, 10);
  // kids[1] was sent to the bottom by the batch.
  EXPECT_EQ(zOrder().back(), kids[1]);
  HDWP bad = BeginDeferWindowPos(1);
  // With a handle the test expects to name no window, DeferWindowPos answers null, and the batch
  // can no longer be ended successfully.
  EXPECT_EQ(DeferWindowPos(bad, (HWND)0x1234, nullptr, 0, 0, 1, 1, 0), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(bad));
}

TEST_F(Positions, TopmostWindowsStayAboveTheOthers) {
  HWND a = CreateWindowExA(WS_EX_TOPMOST, test::recorderClass(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, test::recorderClass(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  // a is topmost, so it is above b even though b was made later.
  EXPECT_EQ(GetTopWindow(nullptr), a);
  // b joins the topmost group at its top.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_TRUE(GetWindowLongA(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // HWND_NOTOPMOST puts b back at the top of the non-topmost windows, directly below a.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(Positions, TreeWalksAndSearches) {
  EXPECT_TRUE(IsChild(parent, kids[2]));
  EXPECT_FALSE(IsChild(kids[2], parent));
  EXPECT_EQ(GetAncestor(kids[2], GA_ROOT), parent);
  EXPECT_EQ(GetAncestor(parent, GA_PARENT), GetDesktopWindow());
  // Class names are matched regardless of case; title "k" matches all three children, and the
  // first in z-order is kids[0].
  EXPECT_EQ(FindWindowExA(parent, nullptr, "KYRECORDER", "k"), kids[0]);
  // The search starts after kids[0], and a null title matches any window.
  EXPECT_EQ(FindWindowExA(parent, kids[0], "kyrecorder", nullptr), kids[1]);
  // Static because the capture-less lambda must convert to a plain callback, which can reach only
  // statics.
  static std::vector<HWND> seen;
  seen.clear();
  EnumChildWindows(parent, [](HWND h, LPARAM) -> BOOL {
    seen.push_back(h);
    // Returning FALSE after the second window stops the walk, so kids[2] is never visited.
    return seen.size() < 2;
  }, 0);
  EXPECT_EQ(seen, (std::vector<HWND>{kids[0], kids[1]}));
  HWND other = CreateWindowExA(0, test::recorderClass(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  // SetParent returns the previous parent.
  EXPECT_EQ(SetParent(kids[2], other), parent);
  EXPECT_EQ(GetParent(kids[2]), other);
  EXPECT_EQ(SetParent(other, kids[2]), nullptr);  // a window cannot go inside its own child
  // kids[2] is now other's child, so it is destroyed along with it.
  DestroyWindow(other);
  EXPECT_FALSE(IsWindow(kids[2]));
}

TEST_F(Positions, WindowLongsPropertiesAndStyleMessages) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = test::recordingProc;
  // Twelve extra bytes, so valid offsets run from 0 to 11.
  wc.cbWndExtra = 12;
  wc.lpszClassName = "KyExtraBytes";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "KyExtraBytes", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  // Returns the previous value, 0 for fresh extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(w, 4, 0x1122334455667788), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, 4), 0x1122334455667788);
  // A 32-bit read at the same offset gets the low half of the little-endian value; the 16-bit read
  // at offset 8 gets bytes 4 and 5 of it, 0x3344.
  EXPECT_EQ(GetWindowLongA(w, 4), 0x55667788);
  EXPECT_EQ(GetWindowWord(w, 8), 0x3344);
  // An 8-byte read at offset 5 would end at 13, beyond the 12 bytes.
  EXPECT_EQ(GetWindowLongPtrA(w, 5), 0);  // past the extra bytes
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  SetWindowLongPtrA(w, GWLP_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 99);
  // Cleared so the sequence check below sees only the style messages.
  test::log().clear();
  SetWindowLongA(w, GWL_STYLE, WS_POPUP | WS_BORDER);
  test::expectSequence({{WM_STYLECHANGING, kWParam, (WPARAM)GWL_STYLE}, {WM_STYLECHANGED, kWParam, (WPARAM)GWL_STYLE}},
                       "style");
  // A top-level window keeps WS_CLIPSIBLINGS whatever style it is given.
  EXPECT_EQ((DWORD)GetWindowLongA(w, GWL_STYLE), (DWORD)(WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS));
  EXPECT_TRUE(SetPropA(w, "Colour", (HANDLE)7));
  // Property names are matched regardless of case, but only as whole names.
  EXPECT_EQ(GetPropA(w, "COLOUR"), (HANDLE)7);
  EXPECT_EQ(GetPropA(w, "cOlOuR"), (HANDLE)7);
  EXPECT_EQ(GetPropA(w, "Colou"), nullptr);  // names, not prefixes
  EXPECT_EQ(GetPropA(w, "Colours"), nullptr);
  // An integer atom can serve as a property name; RemovePropA hands back the value it removes.
  EXPECT_TRUE(SetPropA(w, MAKEINTATOM(12), (HANDLE)8));
  EXPECT_EQ(GetPropA(w, MAKEINTATOM(12)), (HANDLE)8);
  EXPECT_EQ(RemovePropA(w, MAKEINTATOM(12)), (HANDLE)8);
  // Cleared first, so the check below sees only the error from this GetPropA call.
  SetLastError(0);
  EXPECT_EQ(GetPropA(reinterpret_cast<HWND>(0x7FFE), "Colour"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  // Removed by a name that differs only in case, giving back the 7 stored under "Colour".
  EXPECT_EQ(RemovePropA(w, "colour"), (HANDLE)7);
  EXPECT_EQ(GetPropA(w, "Colour"), nullptr);
  DestroyWindow(w);
  UnregisterClassA("KyExtraBytes", nullptr);
}

// A property or a window that its own thread read a moment ago is answered
// again after every kind of change: made by this thread or another, to the
// value or to the name in the caller's buffer, or by the window's end.
TEST_F(Positions, PropertiesAndWindowsReadAgainSeeEveryChange) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(SetPropA(w, "Colour", (HANDLE)1));
  ASSERT_TRUE(SetPropA(w, "Flavour", (HANDLE)2));
  // Runs the work on a new thread and joins it, so the change is complete before the next read.
  const auto onAnotherThread = [](auto work) { std::thread(work).join(); };
  const struct Case {
    const char* what;
    std::function<void()> change;
    HANDLE expected;
  } cases[] = {
      {"set here", [&] { SetPropA(w, "colour", (HANDLE)3); }, (HANDLE)3},
      {"set by another thread", [&] { onAnotherThread([&] { SetPropA(w, "COLOUR", (HANDLE)4); }); }, (HANDLE)4},
      {"removed by another thread", [&] { onAnotherThread([&] { RemovePropA(w, "Colour"); }); }, nullptr},
      {"set again here", [&] { SetPropA(w, "Colour", (HANDLE)5); }, (HANDLE)5},
      {"removed here", [&] { RemovePropA(w, "Colour"); }, nullptr},
  };
  for (const Case& c : cases) {
    // This read comes before each change, so a value kept from it must not be given again once the
    // change is made.
    GetPropA(w, "Colour");
    c.change();
    EXPECT_EQ(GetPropA(w, "Colour"), c.expected) << c.what;
  }
  // The same buffer, naming another property now.
  char name[] = "Flavour";
  EXPECT_EQ(GetPropA(w, name), (HANDLE)2);
  SetPropA(w, "Flavoux", (HANDLE)6);
  // The buffer now spells "Flavoux"; the pointer is the same, but the name it points to has
  // changed.
  name[6] = 'x';
  EXPECT_EQ(GetPropA(w, name), (HANDLE)6);

  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  // Once the window is destroyed, reads through its old handle find no property.
  EXPECT_EQ(GetPropA(w, "Flavour"), nullptr);
}

TEST_F(Positions, AMenuBarTakesRoomFromTheClientArea) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
  RECT before, after;
  GetClientRect(w, &before);
  EXPECT_TRUE(SetMenu(w, (HMENU)0x1000));
  EXPECT_EQ(GetMenu(w), (HMENU)0x1000);
  GetClientRect(w, &after);
  // Giving the window a menu shrinks the client area by exactly one menu-bar height.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_FALSE(SetMenu(kids[0], (HMENU)0x1000));  // children have no menu bar
  DestroyWindow(w);
}

TEST_F(Positions, RectangleHelpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  // The overlap of the two is (5,5)-(10,10), and their union is (0,0)-(20,20).
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 10);
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r.right, 20);
  RECT c{20, 20, 30, 30};
  // a and c do not overlap, so the result is FALSE and r is left empty.
  EXPECT_FALSE(IntersectRect(&r, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&r));
  RECT cut{0, 0, 10, 4};
  // The cut spans a's full width from the top, so what remains is a rectangle, (0,4)-(10,10).
  EXPECT_TRUE(SubtractRect(&r, &a, &cut));
  EXPECT_EQ(r.top, 4);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  // The right edge is excluded, so x=10 is outside a.
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  // With no destination rectangle, the call fails.
  EXPECT_FALSE(IntersectRect(nullptr, &a, &b));
}

}  // namespace
