// MDI: the client creating, activating, cycling, maximizing, tiling and
// cascading its children, and the default procedures of frame and children.
#include "message_log.h"

#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// First id the client hands out: the first child gets 1000, the next 1001, and so on. The window
// menu's entries carry these ids, so a WM_COMMAND of kFirstChild + 1 reaches the second child.
constexpr UINT kFirstChild = 1000;
// frameProc needs the client to pass to DefFrameProcA. It is null while the frame itself is being
// created, is set once SetUp has made the client, and is cleared in TearDown. Any test that makes
// a new client must update it.
HWND gClient = nullptr;
// -1 marks a WM_CREATE with no create parameters, so it is never confused with the 42 that
// create() sends or with the 0 a test sets beforehand.
LPARAM gCreationParam = 0;  // the MDICREATESTRUCT's lParam the last child saw in WM_CREATE

// Everything the frame receives goes through DefFrameProcA with the client. That is what sizes the
// client, routes window-menu ids and a maximized child's SC_ commands, keeps the " - [child]"
// title and passes focus on.
LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProcA(hwnd, gClient, msg, wParam, lParam);
}

// Apart from recording and logging, every message goes to DefMDIChildProcA, which gives the child
// its MDI behaviour (WM_CLOSE, system commands, maximizing).
LRESULT CALLBACK childProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    // For a child made by the client, CREATESTRUCT's lpCreateParams points to the MDICREATESTRUCT
    // that create() or CreateMDIWindowA filled in.
    auto* mcs = (const MDICREATESTRUCTA*)((const CREATESTRUCTA*)lParam)->lpCreateParams;
    gCreationParam = mcs ? mcs->lParam : -1;
  }
  // Only activations are logged. wParam is the child losing activation and lParam the one gaining
  // it, which is the order activations() reports.
  if (msg == WM_MDIACTIVATE) test::log().push_back(test::Logged{hwnd, msg, wParam, lParam});
  return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

void registerClasses() {
  // The static initializer runs once per process, so both classes are registered once for all
  // tests. A second RegisterClassA of the same name would fail, and the cached result makes a
  // failed first registration fail every test.
  static bool done = [] {
    WNDCLASSA frame{};
    frame.lpfnWndProc = frameProc;
    frame.lpszClassName = "KyMdiFrame";
    WNDCLASSA child{};
    child.lpfnWndProc = childProc;
    // A system colour index + 1 as the class brush erases each child in the window colour.
    child.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    child.lpszClassName = "KyMdiChild";
    return RegisterClassA(&frame) && RegisterClassA(&child);
  }();
  ASSERT_TRUE(done);
}

// Each test gets a fresh visible frame with an MDI client filling its client area, and an empty
// message log.
class Mdi : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    frame = CreateWindowExA(0, "KyMdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
    // No window menu is given here; TheWindowMenuListsTheChildren sets one later with
    // WM_MDISETMENU.
    CLIENTCREATESTRUCT ccs{nullptr, kFirstChild};
    RECT r;
    GetClientRect(frame, &r);
    // The MDIClient class takes the CLIENTCREATESTRUCT as its creation parameter; its size matches
    // the frame's client rect read just above.
    client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, r.right,
                             r.bottom, frame, (HMENU)0xCAC, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    // Set only after creation succeeds, so frameProc never gets a dangling client.
    gClient = client;
    SetActiveWindow(frame);
    // Pumping lets the frame's activation and paint messages run before the log is cleared, so
    // tests see only their own messages.
    win32::input::pumpMessages();
    test::log().clear();
  }
  void TearDown() override {
    // Destroying the frame takes the client and all children with it.
    DestroyWindow(frame);
    gClient = nullptr;
    win32::input::pumpMessages();
    test::log().clear();
    // CreateMdiWindowAndTheSystemKeys leaves Ctrl down in the thread's key state. Clearing it
    // keeps later tests from seeing a held key.
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  // CW_USEDEFAULT lets the client choose the place and size, which cascades. The 42 lParam is what
  // gCreationParam picks up in WM_CREATE. The call returns the new child, or null.
  HWND create(const char* title, DWORD style = 0, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
              int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT) {
    MDICREATESTRUCTA mcs{"KyMdiChild", title, nullptr, x, y, cx, cy, style, 42};
    return (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&mcs);
  }
  // If maximized is given, the client writes through it whether the active child is maximized.
  HWND active(BOOL* maximized = nullptr) { return (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)maximized); }
  static std::string text(HWND w) {
    // The buffer is zeroed, so a window with no text, or a failed call, gives "".
    char buffer[128] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  static RECT rectIn(HWND w, HWND parent) {
    RECT r;
    GetWindowRect(w, &r);
    // The RECT is mapped as its two corner POINTs from the screen into the parent's client
    // coordinates. The result includes the child's border and caption.
    MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
    return r;
  }
  // The WM_MDIACTIVATE messages the children got: (child, deactivated, activated).
  std::vector<std::tuple<HWND, HWND, HWND>> activations() {
    std::vector<std::tuple<HWND, HWND, HWND>> got;
    for (auto& l : test::log())
      if (l.msg == WM_MDIACTIVATE) got.emplace_back(l.hwnd, (HWND)l.wParam, (HWND)l.lParam);
    test::log().clear();
    return got;
  }
  // Both are made in SetUp. frame owns client, so destroying frame in TearDown frees both.
  HWND frame = nullptr, client = nullptr;
};

TEST_F(Mdi, CreatedChildrenGetIdsInOrderAndBecomeActive) {
  gCreationParam = 0;
  HWND one = create("One");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(gCreationParam, 42);  // WM_CREATE carries the MDICREATESTRUCT
  // The first child is told of its own activation with nothing deactivated.
  EXPECT_EQ(activations(), (std::vector<std::tuple<HWND, HWND, HWND>>{{one, nullptr, one}}));
  HWND two = create("Two");
  EXPECT_EQ(GetDlgCtrlID(one), (int)kFirstChild);
  EXPECT_EQ(GetDlgCtrlID(two), (int)kFirstChild + 1);
  EXPECT_EQ(active(), two);
  // Both children get the same pair (one deactivated, two activated): first the one losing, then
  // the one gaining.
  EXPECT_EQ(activations(), (std::vector<std::tuple<HWND, HWND, HWND>>{{one, one, two}, {two, one, two}}));
  EXPECT_EQ(GetFocus(), two);
  EXPECT_EQ(GetWindowLongA(two, GWL_EXSTYLE) & WS_EX_MDICHILD, WS_EX_MDICHILD);
  DWORD style = (DWORD)GetWindowLongA(two, GWL_STYLE);
  // The client adds child, caption, system menu and visible styles even though create() passed
  // style 0.
  EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE), (DWORD)(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
  // Default places cascade down the client.
  RECT r1 = rectIn(one, client), r2 = rectIn(two, client);
  EXPECT_GT(r2.top, r1.top);
  EXPECT_GT(r2.left, r1.left);
}

TEST_F(Mdi, ActivatingAChildTellsTheOneLosingAndTheOneGaining) {
  HWND one = create("One"), two = create("Two");
  // Drops the activations logged by the two creations.
  activations();
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)one, 0);
  EXPECT_EQ(active(), one);
  EXPECT_EQ(activations(), (std::vector<std::tuple<HWND, HWND, HWND>>{{two, two, one}, {one, two, one}}));
  EXPECT_EQ(GetWindow(client, GW_CHILD), one);  // on top
  // Activating the child that is already active sends no WM_MDIACTIVATE at all.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)one, 0);
  EXPECT_TRUE(activations().empty());
  // A window-menu command activates the child of that id.
  SendMessageA(frame, WM_COMMAND, kFirstChild + 1, 0);
  EXPECT_EQ(active(), two);
}

// Repainted later (a snapshot, an uncovered frame), each child keeps the
// caption its activation gave it: only the active child looks active.
TEST_F(Mdi, OnlyTheActiveChildsCaptionIsPaintedActive) {
  // The two children stand side by side without overlap, so each caption pixel belongs to its own
  // child.
  HWND one = create("One", 0, 0, 0, 200, 150), two = create("Two", 0, 220, 0, 200, 150);
  ShowWindow(frame, SW_SHOW);
  // Finds a pixel mid-caption in the frame window's coordinates. The x offset is origin.x -
  // frameRect.left (the frame's left border) + the child's left in the frame client + 60 into the
  // caption. The y offset is the top border + the child's top + SM_CYFRAME + half a caption.
  // Example: child two at client x 220 gives x = border + 280.
  auto captionColor = [&](HWND child) {
    RECT r = rectIn(child, frame), frameRect;
    GetWindowRect(frame, &frameRect);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    const int x = origin.x - frameRect.left + r.left + 60;
    const int y = origin.y - frameRect.top + r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    return win32::snapshot::windowPixel(frame, x, y);
  };
  for (HWND activated : {one, two}) {
    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)activated, 0);
    // Repaints every non-client area now, so each caption is drawn from the child's stored
    // activation state and not at the moment it was activated.
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND child : {one, two})
      EXPECT_EQ(captionColor(child), GetSysColor(child == activated ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION))
          << text(child) << " with " << text(activated) << " active";
  }
}

TEST_F(Mdi, NextAndPreviousCycleThroughTheChildren) {
  HWND a = create("A"), b = create("B"), c = create("C");
  ASSERT_EQ(active(), c);
  // wParam 0 starts from the active child. Three next steps go c, b, a and back to c, walking down
  // the z-order and wrapping.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), b);
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), c);
  // A non-zero lParam steps the other way, so from c it reaches a.
  SendMessageA(client, WM_MDINEXT, 0, 1);
  EXPECT_EQ(active(), a);
  // The child's system menu's next-window command does the same.
  SendMessageA(a, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  // Only leaving a is checked, not which child comes next.
  EXPECT_NE(active(), a);
}

TEST_F(Mdi, DestroyingTheActiveChildActivatesTheNextAndKeepsIdsContiguous) {
  HWND a = create("A"), b = create("B"), c = create("C");
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
  // With ids a 1000, b 1001 and c 1002, destroying a gives c the freed 1000 and b keeps 1001, so
  // the ids stay contiguous.
  SendMessageA(client, WM_MDIDESTROY, (WPARAM)a, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(active(), c);  // the next in z-order
  EXPECT_EQ(GetDlgCtrlID(c), (int)kFirstChild);
  EXPECT_EQ(GetDlgCtrlID(b), (int)kFirstChild + 1);
  // WM_CLOSE of a child destroys it through the client.
  SendMessageA(c, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(active(), b);
  // A plain DestroyWindow also updates the client's active child; with none left it is null.
  DestroyWindow(b);
  EXPECT_EQ(active(), nullptr);
}

TEST_F(Mdi, AMaximizedChildFillsTheClientAndNamesItselfInTheFrame) {
  HWND a = create("Doc A"), b = create("Doc B");
  SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(IsZoomed(b));
  RECT clientArea, childClient;
  GetClientRect(client, &clientArea);
  GetClientRect(b, &childClient);
  // The child's client area matches the MDI client's and starts at its origin, so the child's
  // border and caption lie outside the client.
  EXPECT_EQ(childClient.right, clientArea.right);
  EXPECT_EQ(childClient.bottom, clientArea.bottom);
  POINT origin{0, 0};
  MapWindowPoints(b, client, &origin, 1);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // The frame's text gets " - [child title]" while a child is maximized.
  EXPECT_EQ(text(frame), "Frame - [Doc B]");
  // Activating another child passes the maximized state on.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(text(frame), "Frame - [Doc A]");
  // A new child comes maximized too.
  HWND c = create("Doc C");
  EXPECT_TRUE(IsZoomed(c));
  EXPECT_FALSE(IsZoomed(a));
  // The frame follows its own new text.
  SetWindowTextA(frame, "App");
  EXPECT_EQ(text(frame), "App - [Doc C]");
  SendMessageA(client, WM_MDIRESTORE, (WPARAM)c, 0);
  EXPECT_FALSE(IsZoomed(c));
  EXPECT_EQ(text(frame), "App");
  active(&maximized);
  EXPECT_FALSE(maximized);
}

TEST_F(Mdi, TilingSharesTheClientWithoutOverlap) {
  std::vector<HWND> kids;
  for (const char* t : {"1", "2", "3", "4"}) kids.push_back(create(t));
  RECT area;
  GetClientRect(client, &area);
  // Tiled both ways, the children must split the client exactly: no pair of window rects
  // intersects, and their areas add up to the client's area. Gaps or overlaps would break one
  // check or the other.
  for (UINT how : {(UINT)MDITILE_VERTICAL, (UINT)MDITILE_HORIZONTAL}) {
    EXPECT_TRUE(SendMessageA(client, WM_MDITILE, how, 0));
    long covered = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
      RECT r = rectIn(kids[i], client);
      covered += (r.right - r.left) * (r.bottom - r.top);
      for (size_t j = i + 1; j < kids.size(); ++j) {
        RECT other = rectIn(kids[j], client), both;
        EXPECT_FALSE(IntersectRect(&both, &r, &other)) << how << ": " << i << " and " << j;
      }
    }
    EXPECT_EQ(covered, (long)area.right * area.bottom) << how;
  }
  // Three windows tiled vertically stand side by side at full height; five make two columns.
  DestroyWindow(kids.back());
  kids.pop_back();
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  for (HWND k : kids) EXPECT_EQ(rectIn(k, client).bottom - rectIn(k, client).top, area.bottom);
  kids.push_back(create("4"));
  kids.push_back(create("5"));
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  std::set<LONG> columns;
  // Children in one column share a left edge, so two distinct left edges mean two columns.
  for (HWND k : kids) columns.insert(rectIn(k, client).left);
  EXPECT_EQ(columns.size(), 2u);
}

TEST_F(Mdi, CascadingStepsEachChildOneCaptionFurther) {
  HWND a = create("A"), b = create("B"), c = create("C");
  // Activating b puts it on top, leaving c next and a at the back of the z-order.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)b, 0);
  EXPECT_TRUE(SendMessageA(client, WM_MDICASCADE, 0, 0));
  // The z-order decides: the active child ends in front, at the last step.
  RECT rb = rectIn(b, client), rc = rectIn(c, client), ra = rectIn(a, client);
  // One cascade step is a caption plus a frame height. The back-most child a sits at 0, c one step
  // down and the front child b two steps down.
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(rb.top, 2 * step);
  EXPECT_EQ(rc.top, step);
  EXPECT_EQ(ra.top, 0);
  EXPECT_EQ(GetWindow(client, GW_CHILD), b);
  EXPECT_EQ(rb.right - rb.left, ra.right - ra.left);
}

TEST_F(Mdi, IconArrangeLinesUpMinimizedChildrenAtTheBottom) {
  HWND a = create("A"), b = create("B");
  create("C");
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  // Moves an icon out of its row so that the arrange has to bring it back.
  SetWindowPos(a, nullptr, 200, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
  RECT area;
  GetClientRect(client, &area);
  // The icons' row starts one SM_CYMINSPACING above the client's bottom, and the two icons sit at
  // different x.
  int cy = GetSystemMetrics(SM_CYMINSPACING);
  RECT ra = rectIn(a, client), rb = rectIn(b, client);
  EXPECT_EQ(ra.top, area.bottom - cy);
  EXPECT_EQ(rb.top, area.bottom - cy);
  EXPECT_NE(ra.left, rb.left);
  // Tiling leaves the icon row free.
  SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  // C is the only child not minimized, so it is the active one and is tiled above the icon row.
  HWND c = active();
  EXPECT_LE(rectIn(c, client).bottom, area.bottom - cy);
}

TEST_F(Mdi, TheFrameSizesItsClientAndPassesFocusToTheActiveChild) {
  HWND a = create("A");
  // DefFrameProcA's WM_SIZE resizes the client to the frame's new client area.
  SetWindowPos(frame, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  RECT fc, cc;
  GetClientRect(frame, &fc);
  GetClientRect(client, &cc);
  EXPECT_EQ(cc.right, fc.right);
  EXPECT_EQ(cc.bottom, fc.bottom);
  // The frame gives focus on to its active child.
  SetFocus(frame);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(Mdi, TheWindowMenuListsTheChildrenWithTheActiveChecked) {
  HMENU bar = CreateMenu();
  HMENU window = CreatePopupMenu();
  AppendMenuA(window, MF_STRING, 50, "&Tile");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)window, "&Window");
  // The return is the frame's previous menu, 0 here since it had none; the frame then shows bar.
  EXPECT_EQ(SendMessageA(client, WM_MDISETMENU, (WPARAM)bar, (LPARAM)window), 0);
  EXPECT_EQ(GetMenu(frame), bar);
  HWND a = create("Alpha");
  create("Beta");
  // Lists each item of the window menu: "-" for a separator, and the text with " *" appended when
  // the item is checked.
  auto entries = [&] {
    std::vector<std::string> got;
    for (int i = 0; i < GetMenuItemCount(window); ++i) {
      char s[64] = {};
      GetMenuStringA(window, (UINT)i, s, sizeof s, MF_BYPOSITION);
      UINT state = GetMenuState(window, (UINT)i, MF_BYPOSITION);
      got.push_back((state & MF_SEPARATOR) ? "-" : std::string(s) + ((state & MF_CHECKED) ? " *" : ""));
    }
    return got;
  };
  // The client adds a separator, then "&n title" per child, checking the active child.
  EXPECT_EQ(entries(), (std::vector<std::string>{"&Tile", "-", "&1 Alpha", "&2 Beta *"}));
  // The first child's entry carries the first child's id, which is how WM_COMMAND finds it.
  EXPECT_EQ(GetMenuItemID(window, 2), kFirstChild);
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
  // A child's new title shows in its entry.
  SetWindowTextA(a, "Alpha 2");
  EXPECT_EQ(entries(), (std::vector<std::string>{"&Tile", "-", "&1 Alpha 2 *", "&2 Beta"}));
  SendMessageA(client, WM_MDIDESTROY, (WPARAM)a, 0);
  // Beta moves up to "&1" once Alpha is gone.
  EXPECT_EQ(entries(), (std::vector<std::string>{"&Tile", "-", "&1 Beta *"}));
  SendMessageA(client, WM_MDIDESTROY, (WPARAM)active(), 0);
  // With no children left, the separator goes too.
  EXPECT_EQ(entries(), (std::vector<std::string>{"&Tile"}));
  // Ten children: nine listed, the rest behind "More Windows...".
  for (int i = 0; i < 10; ++i) create(std::to_string(i).c_str());
  auto all = entries();
  // The 12 entries are Tile, the separator, nine children and More Windows. So all[10] is the
  // ninth child slot, which holds the active child "9".
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.back(), "&More Windows...");
  EXPECT_EQ(all[10], "&9 9 *");  // the active child keeps its place in the list
  // WM_MDIREFRESHMENU answers the frame's menu bar.
  EXPECT_EQ(SendMessageA(client, WM_MDIREFRESHMENU, 0, 0), (LRESULT)bar);
}

TEST_F(Mdi, AMaximizedChildPutsItsControlsInTheFrameMenuBar) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 60, "&Open");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "&Window");
  SendMessageA(client, WM_MDISETMENU, (WPARAM)bar, 0);
  HWND a = create("Doc A"), b = create("Doc B");
  SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  // Six items: the child's system menu in front, the two original popups, then minimize, restore
  // and close. So File moves to index 1.
  ASSERT_EQ(GetMenuItemCount(bar), 6);
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(b, FALSE));
  EXPECT_EQ(GetSubMenu(bar, 1), file);
  EXPECT_EQ(GetMenuItemID(bar, 3), (UINT)SC_MINIMIZE);
  EXPECT_EQ(GetMenuItemID(bar, 4), (UINT)SC_RESTORE);
  EXPECT_EQ(GetMenuItemID(bar, 5), (UINT)SC_CLOSE);
  // The picture is written one level above KY_BIN_DIR for a person to look at; only the write's
  // success is checked.
  const std::string path = std::string(KY_BIN_DIR) + "/../mdi_maximized.png";
  EXPECT_TRUE(win32::snapshot::saveWindowPng(frame, path.c_str()));
  // Another child taking the maximized state brings its own system menu.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
  ASSERT_EQ(GetMenuItemCount(bar), 6);
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(a, FALSE));
  // The restore button's command reaches the child through the frame.
  SendMessageA(frame, WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  // Taking the system menu off the bar leaves it a live menu of the child.
  EXPECT_TRUE(IsMenu(GetSystemMenu(a, FALSE)));
  // Closing a maximized child takes its controls off too.
  SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)a, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 6);
  // Closing the maximized child activates b, which takes on the maximized state and puts its own
  // system menu in the bar.
  SendMessageA(frame, WM_COMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(b, FALSE));
  DestroyWindow(b);
  // With no maximized child left, the bar is back to its two original popups.
  EXPECT_EQ(GetMenuItemCount(bar), 2);
}

TEST_F(Mdi, CreateMdiWindowAndTheSystemKeys) {
  HWND a = CreateMDIWindowA("KyMdiChild", "A", 0, CW_USEDEFAULT, CW_USEDEFAULT, 200, 150, client, nullptr, 0);
  ASSERT_NE(a, nullptr);
  RECT r = rectIn(a, client);
  // Given an explicit size, only the place is left to the client.
  EXPECT_EQ(r.right - r.left, 200);
  HWND b = CreateMDIWindowA("KyMdiChild", "B", 0, 10, 10, 200, 150, client, nullptr, 0);
  // The parent must be an MDI client; the frame is refused.
  EXPECT_EQ(CreateMDIWindowA("KyMdiChild", "X", 0, 0, 0, 10, 10, frame, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  BYTE keys[256] = {};
  // TranslateMDISysAccel reads Ctrl from the thread's key state, so it is set with
  // SetKeyboardState, not sent as input.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG next{b, WM_KEYDOWN, VK_F6, 0};
  // Ctrl+F6 moves from b, the active child, to a.
  EXPECT_TRUE(TranslateMDISysAccel(client, &next));
  EXPECT_EQ(active(), a);
  MSG close{a, WM_KEYDOWN, VK_F4, 0};
  // Ctrl+F4 closes the active child.
  EXPECT_TRUE(TranslateMDISysAccel(client, &close));
  EXPECT_FALSE(IsWindow(a));
  MSG other{b, WM_KEYDOWN, 'A', 0};
  // Other keys are not MDI accelerators and are left for the caller.
  EXPECT_FALSE(TranslateMDISysAccel(client, &other));
}

// A client made with scroll bars takes their range from its children: a
// child far off makes the range reach it, scrolling moves the children, and
// children all inside the client leave nothing to scroll (the bars go).
TEST_F(Mdi, ClientScrollRangeFollowsTheChildren) {
  RECT area;
  GetClientRect(frame, &area);
  CLIENTCREATESTRUCT ccs{nullptr, kFirstChild};
  // Recreated with scroll bars; gClient must follow so frameProc passes the new client on.
  DestroyWindow(client);
  client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                           0, 0, area.right, area.bottom, frame, (HMENU)0xCAC, nullptr, &ccs);
  ASSERT_NE(client, nullptr);
  gClient = client;
  auto range = [&](int bar) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(client, bar, &si);
    return si;
  };
  // Showing or hiding a scroll bar sets or clears its style bit, so the style tells whether the
  // bar is shown.
  auto shown = [&](DWORD bar) { return (GetWindowLongA(client, GWL_STYLE) & bar) != 0; };
  HWND far = create("far", 0, 3000, 2000, 200, 150);
  ASSERT_NE(far, nullptr);
  // The range is set once the client's queue comes to it, as on Windows.
  win32::input::pumpMessages();
  RECT inside;
  GetClientRect(client, &inside);
  EXPECT_TRUE(shown(WS_HSCROLL));
  EXPECT_TRUE(shown(WS_VSCROLL));
  SCROLLINFO h = range(SB_HORZ), v = range(SB_VERT);
  EXPECT_EQ(h.nMin, 0);
  // The child spans x 3000..3200 and y 2000..2150, so the ranges end at its last pixels, 3199 and
  // 2149. The page is the client's inside size with the bars shown.
  EXPECT_EQ(h.nMax, 3199);
  EXPECT_EQ((LONG)h.nPage, inside.right);
  EXPECT_EQ(h.nPos, 0);
  EXPECT_EQ(v.nMin, 0);
  EXPECT_EQ(v.nMax, 2149);
  EXPECT_EQ((LONG)v.nPage, inside.bottom);

  // Scrolled to the end, the child stands at the client's bottom edge.
  SendMessageA(client, WM_VSCROLL, SB_BOTTOM, 0);
  GetClientRect(client, &inside);
  EXPECT_EQ(rectIn(far, client).bottom, inside.bottom);
  EXPECT_EQ(rectIn(far, client).left, 3000);
  h = range(SB_HORZ);
  EXPECT_EQ(h.nMax, 3199);
  // A page to the right moves the children left by a page.
  SendMessageA(client, WM_HSCROLL, SB_PAGEDOWN, 0);
  // A horizontal page is nPage pixels, taken from the range read just before.
  EXPECT_EQ(rectIn(far, client).left, 3000 - (LONG)h.nPage);

  // Back inside the client: nothing to scroll, the bars are hidden.
  SetWindowPos(far, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  win32::input::pumpMessages();
  EXPECT_FALSE(shown(WS_HSCROLL));
  EXPECT_FALSE(shown(WS_VSCROLL));
  // A maximized child fills the client: nothing scrolls either.
  SetWindowPos(far, nullptr, 2500, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  win32::input::pumpMessages();
  EXPECT_TRUE(shown(WS_HSCROLL));
  // Maximized, the child fills the client, so even at x 2500 there is nothing to scroll.
  ShowWindow(far, SW_SHOWMAXIMIZED);
  win32::input::pumpMessages();
  EXPECT_FALSE(shown(WS_HSCROLL));
}

}  // namespace
