// Top-level windows under a window manager (openbox on the test's own
// Xvfb): a window stays where the program put it, the manager's frame
// around it, and a place read back is the place set, run after run.
#include "message_log.h"
#include "x11_client.h"

#include <internal/xserver.h>

#include <gtest/gtest.h>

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

}  // namespace
