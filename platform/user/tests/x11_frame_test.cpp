// Top-level windows under a window manager (openbox on the test's own
// Xvfb): a window stays where the program put it, the manager's frame
// around it, and a place read back is the place set, run after run.
#include "message_log.h"
#include "x11_client.h"

#include <internal/xserver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

kytest::XServer server;
kytest::WindowManager manager(server);

// The manager's frame around the X window `id`: its ancestor that is a child of the root.
xcb_window_t frameOf(test::XClient& x, xcb_window_t id) {
  xcb_connection_t* c = x.connection();
  for (int depth = 0; depth < 8 && id; ++depth) {
    auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!r) return 0;
    const xcb_window_t parent = r->parent;
    free(r);
    if (parent == x.root()) return id;
    id = parent;
  }
  return 0;
}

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
    xcb_window_t frame = frameOf(x, id);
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

}  // namespace
