// Top-level windows under a window manager (openbox on the test's own
// Xvfb): a window stays where the program put it, the manager's frame
// around it, and a place read back is the place set, run after run; the
// manager's title bar is the only one; its minimise, maximise and restore
// reach the window as system commands, and the program's reach the manager.
#include "message_log.h"
#include "x11_client.h"

#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

kytest::XServer server;
kytest::WindowManager manager(server);

// Where the frame of the window titled `title` stands on the screen (its
// top-left), once the manager has framed it; false when it never does.
bool framePlace(test::XClient& x, const char* title, POINT& at) {
  return test::pumpUntil([&] {
    xcb_window_t id = x.byTitle(title);
    if (!id) {
      // Managed: the window is a child of its frame, not of the root.
      auto* r = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), x.root()), nullptr);
      if (!r) return false;
      const xcb_window_t* kids = xcb_query_tree_children(r);
      for (int i = 0; i < xcb_query_tree_children_length(r) && !id; ++i) {
        auto* t = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), kids[i]), nullptr);
        if (!t) continue;
        const xcb_window_t* inner = xcb_query_tree_children(t);
        for (int j = 0; j < xcb_query_tree_children_length(t) && !id; ++j)
          if (x.property(inner[j], XCB_ATOM_WM_NAME) == title) id = inner[j];
        free(t);
      }
      free(r);
    }
    if (!id) return false;
    xcb_window_t frame = x.frameOf(id);
    RECT r;
    bool mapped = false;
    if (!frame || frame == id || !x.geometry(frame, r, mapped) || !mapped) return false;
    at = POINT{r.left, r.top};
    return true;
  }, 10000);
}

TEST(X11Frame, WindowStaysWhereItWasPutUnderAWindowManager) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const struct Case {
    const char* what;
    POINT created, movedTo;
  } cases[] = {{"near the corner", {30, 30}, {30, 30}}, {"moved after showing", {40, 50}, {200, 120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window shown, its place read back and used for the next one, three
    // times: a run that saves its place and starts there again.
    POINT place = c.created;
    for (int run = 0; run < 3; ++run) {
      HWND w = CreateWindowExA(0, test::recorderClass(), "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.x, place.y,
                               240, 160, nullptr, nullptr, nullptr, nullptr);
      ASSERT_TRUE(w);
      POINT frame{};
      ASSERT_TRUE(framePlace(x, "framed", frame)) << "run " << run;
      if (run == 0 && (c.movedTo.x != c.created.x || c.movedTo.y != c.created.y)) {
        SetWindowPos(w, nullptr, c.movedTo.x, c.movedTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        place = c.movedTo;
        ASSERT_TRUE(test::pumpUntil([&] { return framePlace(x, "framed", frame) && frame.x == place.x; }));
      }
      test::pumpUntil([] { return false; }, 150);  // the manager's notices come
      RECT r{};
      GetWindowRect(w, &r);
      EXPECT_EQ(r.left, place.x) << "run " << run;
      EXPECT_EQ(r.top, place.y) << "run " << run;
      EXPECT_EQ(frame.x, place.x) << "run " << run;
      EXPECT_EQ(frame.y, place.y) << "run " << run;
      place = POINT{r.left, r.top};
      DestroyWindow(w);
      test::pumpUntil([] { return false; }, 50);
    }
  }
}

// A place saved on a larger screen (wholly off this one) opens the window
// on the screen under the manager too, its frame where the window says.
TEST(X11Frame, PlaceSavedOffTheScreenComesBackOnIt) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const RECT screen{0, 0, 1280, 1024};
  HWND w = CreateWindowExA(0, test::recorderClass(), "off the screen", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  WINDOWPLACEMENT wp{sizeof wp};
  GetWindowPlacement(w, &wp);
  wp.rcNormalPosition = RECT{1500, 1100, 1800, 1300};
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  POINT frame{};
  ASSERT_TRUE(framePlace(x, "off the screen", frame));
  test::pumpUntil([] { return false; }, 150);  // the manager's notices come
  RECT r, both;
  GetWindowRect(w, &r);
  EXPECT_TRUE(IntersectRect(&both, &r, &screen) && EqualRect(&both, &r)) << r.left << "," << r.top;
  EXPECT_EQ(frame.x, r.left);
  EXPECT_EQ(frame.y, r.top);
  DestroyWindow(w);
  test::pumpUntil([] { return false; }, 50);
}

// A message box is modal: the program waits for its answer. It offers the
// manager no minimise (its hints), and one the manager does anyway (openbox
// keeps the action in its window menu) brings it straight back on the
// screen, never leaving the program waiting with nothing shown.
TEST(X11Frame, AMessageBoxOffersNoMinimise) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  unsetenv("KY_MESSAGEBOX_ANSWERS");
  std::atomic<DWORD> boxThread{0};
  std::atomic<bool> answered{false};
  std::thread box([&] {
    boxThread = GetCurrentThreadId();
    MessageBoxA(nullptr, "Wait for me.", "no minimise", MB_OK);
    answered = true;
  });
  // The box's window, once its thread has shown it (it is made on the box's
  // thread, in its own time).
  HWND shown = nullptr;
  const bool made = test::pumpUntil([&] {
    shown = FindWindowA("#32770", "no minimise");
    return shown != nullptr && IsWindowVisible(shown);
  }, 10000);
  EXPECT_TRUE(made) << "the box was never shown";
  POINT at{};
  const bool framed = framePlace(x, "no minimise", at);
  EXPECT_TRUE(framed);
  if (made && framed) {
    // Without an owner it stands in the middle of the screen, its frame included.
    RECT r;
    GetWindowRect(shown, &r);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
    EXPECT_LE(std::abs((r.left + r.right) - 1280), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - 1024), 1);
  }
  xcb_window_t id = 0;
  for (xcb_window_t top : x.topLevels()) {
    auto* r = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), top), nullptr);
    if (!r) continue;
    const xcb_window_t* kids = xcb_query_tree_children(r);
    for (int i = 0; i < xcb_query_tree_children_length(r) && !id; ++i)
      if (x.property(kids[i], XCB_ATOM_WM_NAME) == "no minimise") id = kids[i];
    free(r);
  }
  EXPECT_NE(id, 0u);
  if (id) {
    // The hints: functions and decorations without a minimise.
    const std::string motif = x.property(id, x.atom("_MOTIF_WM_HINTS"));
    EXPECT_GE(motif.size(), 12u);  // no return: the box is ended below
    if (motif.size() >= 12u) {
      const auto* hints = reinterpret_cast<const uint32_t*>(motif.data());
      EXPECT_EQ(hints[1] & 8u, 0u) << "functions";
      EXPECT_EQ(hints[2] & 32u, 0u) << "decorations";
    }
    // The manager minimises it as its window menu would: it goes, and comes back.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection(), id, XCB_CW_EVENT_MASK, &events);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = id;
    m.type = x.atom("WM_CHANGE_STATE");
    m.data.data32[0] = 3;  // IconicState
    xcb_send_event(x.connection(), 0, x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, (const char*)&m);
    x.sync();
    bool unmapped = false, back = false;
    test::pumpUntil([&] {
      while (xcb_generic_event_t* e = xcb_poll_for_event(x.connection())) {
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_UNMAP_NOTIFY) unmapped = true;
        if (type == XCB_MAP_NOTIFY && unmapped) back = true;
        free(e);
      }
      return back;
    }, 10000);
    EXPECT_TRUE(unmapped) << "the manager never minimised it";
    EXPECT_TRUE(back) << "the box stayed off the screen";
  }
  // Answered as a person closing it would; by the layer when the manager never framed it.
  if (id) x.requestClose(id);
  else if (shown) PostMessageA(shown, WM_CLOSE, 0, 0);
  const auto ended = [&] { return answered.load(); };
  if ((id || shown) && !test::pumpUntil(ended, 10000)) ADD_FAILURE() << "the box did not end when closed";
  // A box that did not end is ended by a quit request to its thread, so that
  // it runs into no later test; failing that the run ends here.
  if (!ended()) PostThreadMessageA(boxThread, WM_QUIT, 0, 0);
  if (!test::pumpUntil(ended, 10000)) {
    ADD_FAILURE() << "the box's thread never ended";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  box.join();
}

// Every close request of the window manager reaches its window once, as
// WM_SYSCOMMAND(SC_CLOSE) then WM_CLOSE, with one window or many open and
// however soon after the window showed the request comes.
TEST(X11Frame, EveryCloseRequestReachesItsWindowOnce) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  for (int count : {1, 8}) {
    SCOPED_TRACE(count);
    std::vector<HWND> windows;
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
      titles.push_back("closing " + std::to_string(i));
      windows.push_back(CreateWindowExA(0, test::recorderClass(), titles.back().c_str(),
                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40 + 20 * i, 40 + 20 * i, 200, 120,
                                        nullptr, nullptr, nullptr, nullptr));
      ASSERT_TRUE(windows.back());
    }
    test::log().clear();
    // Each window is asked as soon as the manager has framed it.
    for (int i = 0; i < count; ++i) {
      POINT at{};
      ASSERT_TRUE(framePlace(x, titles[i].c_str(), at));
      xcb_window_t id = 0;
      ASSERT_TRUE(test::pumpUntil([&] {
        for (xcb_window_t top : x.topLevels()) {
          auto* r = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), top), nullptr);
          if (!r) continue;
          const xcb_window_t* kids = xcb_query_tree_children(r);
          for (int j = 0; j < xcb_query_tree_children_length(r) && !id; ++j)
            if (x.property(kids[j], XCB_ATOM_WM_NAME) == titles[i]) id = kids[j];
          free(r);
        }
        return id != 0;
      }));
      x.requestClose(id);
    }
    auto closes = [&](HWND w) {
      return std::count_if(test::log().begin(), test::log().end(),
                           [&](const test::Logged& l) { return l.hwnd == w && l.msg == WM_CLOSE; });
    };
    EXPECT_TRUE(test::pumpUntil([&] {
      return std::all_of(windows.begin(), windows.end(), [&](HWND w) { return closes(w) >= 1; });
    })) << test::describe(test::log());
    test::pumpUntil([] { return false; }, 100);
    for (HWND w : windows) {
      EXPECT_EQ(closes(w), 1);
      if (IsWindow(w)) DestroyWindow(w);
    }
    test::pumpUntil([] { return false; }, 50);
  }
}

// Our X window titled `title` (inside the manager's frame) and the frame; false when never framed.
bool framedWindow(test::XClient& x, const char* title, xcb_window_t& id, xcb_window_t& frame) {
  POINT at{};
  if (!framePlace(x, title, at)) return false;
  return test::pumpUntil([&] {
    id = 0;
    for (xcb_window_t top : x.topLevels()) {
      auto* r = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), top), nullptr);
      if (!r) continue;
      const xcb_window_t* kids = xcb_query_tree_children(r);
      for (int j = 0; j < xcb_query_tree_children_length(r) && !id; ++j)
        if (x.property(kids[j], XCB_ATOM_WM_NAME) == title) id = kids[j];
      free(r);
    }
    frame = id ? x.frameOf(id) : 0;
    return id && frame && frame != id;
  });
}

// Where `id` stands on the root window.
RECT onScreen(test::XClient& x, xcb_window_t id) {
  RECT r{};
  bool mapped = false;
  x.geometry(id, r, mapped);
  auto* t = xcb_translate_coordinates_reply(x.connection(),
                                            xcb_translate_coordinates(x.connection(), id, x.root(), 0, 0), nullptr);
  if (t) OffsetRect(&r, t->dst_x - r.left, t->dst_y - r.top);
  free(t);
  return r;
}

LRESULT CALLBACK redProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(X11Frame, TheManagersTitleBarIsTheOnlyOne) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  WNDCLASSA wc{};
  wc.lpfnWndProc = redProc;
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  wc.lpszClassName = "KyRedFramed";
  RegisterClassA(&wc);
  const struct Case {
    const char* title;
    DWORD style, exStyle;
    bool owned;
    const char* type;
    bool resizable;
  } cases[] = {
      {"main frame", WS_OVERLAPPEDWINDOW, 0, false, "_NET_WM_WINDOW_TYPE_NORMAL", true},
      {"fixed dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, "_NET_WM_WINDOW_TYPE_DIALOG",
       false},
      {"tool palette", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, false,
       "_NET_WM_WINDOW_TYPE_UTILITY", true},
  };
  HWND owner = CreateWindowExA(0, "KyRedFramed", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HWND w = CreateWindowExA(c.exStyle, "KyRedFramed", c.title, c.style | WS_VISIBLE, 70, 60, 300, 200,
                             c.owned ? owner : nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    xcb_window_t id = 0, frame = 0;
    ASSERT_TRUE(framedWindow(x, c.title, id, frame));
    test::pumpUntil([] { return false; }, 150);
    // The window rectangle is the manager's frame; the client area is what our X window shows.
    RECT wr{}, cr{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    const RECT outer = onScreen(x, frame), inner = onScreen(x, id);
    EXPECT_TRUE(EqualRect(&wr, &outer)) << wr.left << "," << wr.top << "," << wr.right << "," << wr.bottom << " vs "
                                        << outer.left << "," << outer.top << "," << outer.right << "," << outer.bottom;
    EXPECT_EQ(cr.right, inner.right - inner.left);
    EXPECT_EQ(cr.bottom, inner.bottom - inner.top);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, inner.left);
    EXPECT_EQ(origin.y, inner.top);
    EXPECT_GT(inner.top - outer.top, 4) << "the manager's title bar";
    // Our X window shows the client area from its first row: no caption of ours.
    std::vector<uint32_t> px;
    ASSERT_TRUE(test::pumpUntil([&] {
      px = x.image(id, inner.right - inner.left, inner.bottom - inner.top);
      return !px.empty() && px[0] == 0xFF0000;
    })) << std::hex << (px.empty() ? 0 : px[0]);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF0000u), (long)px.size());
    // The styles said which decorations, kind and sizing.
    const std::string motifBytes = x.property(id, x.atom("_MOTIF_WM_HINTS"));
    std::vector<uint32_t> motif(motifBytes.size() / 4);
    if (!motif.empty()) memcpy(motif.data(), motifBytes.data(), motif.size() * 4);
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_TRUE(motif[2] & 8) << "title";
    EXPECT_EQ((motif[2] & 4) != 0, c.resizable) << "sizing border";
    EXPECT_EQ((motif[1] & 2) != 0, c.resizable) << "resizing";
    EXPECT_TRUE(x.hasAtom(id, "_NET_WM_WINDOW_TYPE", c.type));
    DestroyWindow(w);
    test::pumpUntil([] { return false; }, 50);
  }
  DestroyWindow(owner);
}

TEST(X11Frame, MinimiseMaximiseAndRestoreGoBothWays) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExA(0, test::recorderClass(), "states", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 260, 180,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  xcb_window_t id = 0, frame = 0;
  ASSERT_TRUE(framedWindow(x, "states", id, frame));
  auto commands = [&](WPARAM command) {
    return std::count_if(test::log().begin(), test::log().end(), [&](const test::Logged& l) {
      return l.hwnd == w && l.msg == WM_SYSCOMMAND && (l.wParam & 0xFFF0) == command;
    });
  };
  // The manager's buttons (a pager asks the same): each reaches the window once as a system command.
  const struct Step {
    const char* what;
    std::function<void()> ask;
    WPARAM command;
    std::function<bool()> after;
  } steps[] = {
      {"maximise", [&] { x.askMaximized(id, true); }, SC_MAXIMIZE, [&] { return IsZoomed(w) != FALSE; }},
      {"restore", [&] { x.askMaximized(id, false); }, SC_RESTORE, [&] { return !IsZoomed(w) && !IsIconic(w); }},
      {"minimise", [&] { x.askState(id, "WM_CHANGE_STATE", 3); }, SC_MINIMIZE, [&] { return IsIconic(w) != FALSE; }},
      {"bring back", [&] { x.askState(id, "_NET_ACTIVE_WINDOW", 2); }, SC_RESTORE,
       [&] { return !IsIconic(w) && !IsZoomed(w); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    test::log().clear();
    step.ask();
    EXPECT_TRUE(test::pumpUntil([&] { return commands(step.command) >= 1 && step.after(); }))
        << test::describe(test::log());
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(commands(step.command), 1);
  }
  // The program's own ShowWindow reaches the manager.
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(test::pumpUntil([&] {
    return x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
  }));
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(test::pumpUntil([&] { return x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); }));
  // Restored from the icon, a window that was maximized comes back maximized (as on Windows), then normal.
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(test::pumpUntil([&] {
    return !x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN") &&
           x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") && IsZoomed(w);
  }));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(test::pumpUntil([&] {
    return !x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN") &&
           !x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT");
  }));
  test::pumpUntil([] { return false; }, 150);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  DestroyWindow(w);
}

// The manager's frame has other widths when the window is maximized (its
// border goes): the window and client rectangles follow the frame in every
// state, and a restored window is back at its rectangle, cycle after cycle.
TEST(X11Frame, WindowRectFollowsTheFrameInEveryState) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExA(0, test::recorderClass(), "following", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 70, 45, 250, 170,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  xcb_window_t id = 0, frame = 0;
  ASSERT_TRUE(framedWindow(x, "following", id, frame));
  const RECT normal{70, 45, 320, 215};
  auto show = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  // The layer's rectangles and the server's agree: the window is the frame, the client area our X window.
  auto agrees = [&](std::string& why) {
    RECT wr{}, cr{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    OffsetRect(&cr, origin.x, origin.y);
    const RECT outer = onScreen(x, frame), inner = onScreen(x, id);
    why = "window " + show(wr) + " frame " + show(outer) + " client " + show(cr) + " X window " + show(inner);
    return EqualRect(&wr, &outer) && EqualRect(&cr, &inner);
  };
  auto maximizedOnServer = [&] {
    return x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
  };
  const struct Way {
    const char* what;
    std::function<void()> maximize, restore;
  } ways[] = {
      {"by the program", [&] { ShowWindow(w, SW_MAXIMIZE); }, [&] { ShowWindow(w, SW_RESTORE); }},
      {"by the manager", [&] { x.askMaximized(id, true); }, [&] { x.askMaximized(id, false); }},
  };
  std::string why;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    for (int cycle = 0; cycle < 2; ++cycle) {
      way.maximize();
      EXPECT_TRUE(test::pumpUntil([&] { return maximizedOnServer() && IsZoomed(w) && agrees(why); })) << why;
      RECT area{};
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
      RECT wr{};
      GetWindowRect(w, &wr);
      EXPECT_TRUE(EqualRect(&wr, &area)) << show(wr) << " fills the work area " << show(area);
      test::pumpUntil([] { return false; }, 100);  // the manager's last notices of the change come
      way.restore();
      EXPECT_TRUE(test::pumpUntil([&] {
        GetWindowRect(w, &wr);
        return !maximizedOnServer() && !IsZoomed(w) && EqualRect(&wr, &normal) && agrees(why);
      })) << why;
      test::pumpUntil([] { return false; }, 100);
    }
  }
  DestroyWindow(w);
}

// The manager's notices of a maximize reach the window's thread after the
// program has already restored the window (a busy thread reads its queue
// late): they tell of a place the window has left, and the restored window
// keeps its own rectangle.
TEST(X11Frame, NoticesOlderThanARestoreLeaveTheRestoredPlace) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExA(0, test::recorderClass(), "late reader", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 55, 260,
                           180, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  xcb_window_t id = 0, frame = 0;
  ASSERT_TRUE(framedWindow(x, "late reader", id, frame));
  test::pumpUntil([] { return false; }, 100);
  const RECT normal{80, 55, 340, 235};
  ShowWindow(w, SW_MAXIMIZE);
  // The thread does not look at its queue until the manager has maximized
  // the X window: its notices wait there.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  auto width = [](const RECT& r) { return r.right - r.left; };
  for (int i = 0; i < 200 && width(onScreen(x, id)) < screenWidth - 16; ++i) Sleep(10);
  Sleep(100);
  ShowWindow(w, SW_RESTORE);
  RECT wr{};
  EXPECT_TRUE(test::pumpUntil([&] {
    GetWindowRect(w, &wr);
    return !IsZoomed(w) && EqualRect(&wr, &normal) && width(onScreen(x, id)) < screenWidth / 2;
  }));
  test::pumpUntil([] { return false; }, 300);
  GetWindowRect(w, &wr);
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_TRUE(EqualRect(&wr, &normal)) << wr.left << "," << wr.top << "," << wr.right << "," << wr.bottom;
  DestroyWindow(w);
}

// A restore asked before the manager has taken the minimized window down
// (its map request would find the window still mapped and do nothing)
// still brings the window back, normal or maximized, and it stays back.
TEST(X11Frame, RestoreRightAfterMinimiseBringsTheWindowBack) {
  ASSERT_TRUE(server.running()) << server.error();
  ASSERT_TRUE(manager.running()) << manager.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExA(0, test::recorderClass(), "quick restore", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 240,
                           170, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  xcb_window_t id = 0, frame = 0;
  ASSERT_TRUE(framedWindow(x, "quick restore", id, frame));
  auto shownNormally = [&] {
    RECT r;
    bool mapped = false;
    return !x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN") && x.geometry(x.frameOf(id), r, mapped) &&
           mapped && !IsIconic(w);
  };
  for (bool maximized : {false, true, false}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    ShowWindow(w, maximized ? SW_MAXIMIZE : SW_RESTORE);
    ASSERT_TRUE(test::pumpUntil([&] {
      return x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") == maximized && shownNormally();
    }));
    for (int round = 0; round < 3; ++round) {
      ShowWindow(w, SW_MINIMIZE);
      ShowWindow(w, SW_RESTORE);
      EXPECT_TRUE(test::pumpUntil(shownNormally)) << "round " << round;
      // The manager's minimise, late, must not win over the restore.
      test::pumpUntil([] { return false; }, 150);
      EXPECT_TRUE(shownNormally()) << "round " << round;
      EXPECT_EQ(IsZoomed(w) != FALSE, maximized) << "round " << round;
      EXPECT_EQ(x.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"), maximized) << "round " << round;
    }
  }
  DestroyWindow(w);
}

}  // namespace
