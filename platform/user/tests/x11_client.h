// A second client of the tests' X server: what a person (XTest), a window
// manager (close requests) or a screenshot tool (GetImage) does to the
// program's windows, and what the server says about them.
#pragma once

#include <windows.h>

#include <internal/user/xserver.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test {

class XClient {
 public:
  explicit XClient(const char* display = nullptr) {
    // No authority is looked up (the tests' Xvfb admits its local clients):
    // libXau keeps the authority file's name in a static buffer freed and
    // made again without a lock, so this connect on a person's thread while
    // the program's first window connects could corrupt the heap.
    xcb_auth_info_t none{};
    conn_ = xcb_connect_to_display_with_auth_info(display, &none, nullptr);
    if (xcb_connection_has_error(conn_)) return;
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
  }
  ~XClient() { xcb_disconnect(conn_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return screen_ != nullptr; }
  xcb_connection_t* connection() const { return conn_; }
  xcb_window_t root() const { return screen_->root; }

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, (uint16_t)strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : (xcb_atom_t)XCB_ATOM_NONE;
    free(r);
    return a;
  }

  // The bytes of a property (empty when missing).
  std::string property(xcb_window_t w, xcb_atom_t prop) {
    auto* r = xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                                     nullptr);
    std::string value;
    if (r) value.assign((const char*)xcb_get_property_value(r), (size_t)xcb_get_property_value_length(r));
    free(r);
    return value;
  }

  // The top-level windows of the server (children of the root).
  std::vector<xcb_window_t> topLevels() {
    std::vector<xcb_window_t> out;
    auto* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root()), nullptr);
    if (!r) return out;
    xcb_window_t* kids = xcb_query_tree_children(r);
    out.assign(kids, kids + xcb_query_tree_children_length(r));
    free(r);
    return out;
  }

  // The manager's frame around the X window `id`: its ancestor that is a
  // child of the root (`id` itself when no manager framed it), or 0.
  xcb_window_t frameOf(xcb_window_t id) {
    for (int depth = 0; depth < 8 && id; ++depth) {
      auto* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, id), nullptr);
      if (!r) return 0;
      const xcb_window_t parent = r->parent;
      free(r);
      if (parent == root()) return id;
      id = parent;
    }
    return 0;
  }

  // Whether a client redirects the root window's children (a window
  // manager has taken the screen over, one that announces nothing too).
  bool rootRedirected() {
    auto* a = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, root()), nullptr);
    const bool redirected = a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    free(a);
    return redirected;
  }

  // The window whose WM_NAME is `title`, or 0.
  xcb_window_t byTitle(const char* title) {
    for (xcb_window_t w : topLevels())
      if (property(w, XCB_ATOM_WM_NAME) == title) return w;
    return 0;
  }

  // The first window in the tree under `under` (inside a manager's frame
  // too, down to four levels) that `matches`, or 0.
  xcb_window_t findUnder(xcb_window_t under, const std::function<bool(xcb_window_t)>& matches, int depth = 0) {
    auto* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, under), nullptr);
    if (!r) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* kids = xcb_query_tree_children(r);
    for (int i = 0; i < xcb_query_tree_children_length(r) && !found; ++i) {
      if (matches(kids[i])) found = kids[i];
      else if (depth < 3) found = findUnder(kids[i], matches, depth + 1);
    }
    free(r);
    return found;
  }
  // The window whose WM_NAME is `title` anywhere in the tree under `under`, or 0.
  xcb_window_t titledUnder(xcb_window_t under, const std::string& title) {
    return findUnder(under, [&](xcb_window_t w) { return property(w, XCB_ATOM_WM_NAME) == title; });
  }

  // The window's place on the screen and whether it is mapped.
  bool geometry(xcb_window_t w, RECT& rect, bool& mapped) {
    auto* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
    auto* a = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
    bool ok = g && a;
    if (ok) {
      rect = RECT{g->x, g->y, g->x + g->width, g->y + g->height};
      mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    free(g);
    free(a);
    return ok;
  }

  // The topmost mapped top-level window whose rectangle holds `inner` (0
  // when none); `overrideRedirect` tells whether the window manager is kept out of it.
  xcb_window_t mappedCovering(const RECT& inner, bool* overrideRedirect = nullptr) {
    std::vector<xcb_window_t> all = topLevels();  // bottom first
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      xcb_window_t w = *it;
      RECT r;
      bool mapped;
      RECT both;
      if (!geometry(w, r, mapped) || !mapped || !IntersectRect(&both, &r, &inner) || !EqualRect(&both, &inner)) continue;
      if (overrideRedirect) {
        auto* a = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        *overrideRedirect = a && a->override_redirect;
        free(a);
      }
      return w;
    }
    return 0;
  }

  // The window's pixels, 0x00RRGGBB, row by row.
  std::vector<uint32_t> image(xcb_window_t w, int width, int height) {
    std::vector<uint32_t> out;
    auto* r = xcb_get_image_reply(
        conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, (uint16_t)width, (uint16_t)height, ~0u),
        nullptr);
    if (!r) return out;
    const uint32_t* p = (const uint32_t*)xcb_get_image_data(r);
    out.assign(p, p + (size_t)width * height);
    for (uint32_t& px : out) px &= 0xFFFFFF;
    free(r);
    return out;
  }

  // XTest: a key of the server (its key code) pressed or released.
  void key(uint8_t keycode, bool press) {
    xcb_test_fake_input(conn_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, root(), 0, 0, 0);
    sync();
  }
  // The key code of a virtual key on the server's US layout (Linux input
  // codes + 8): the scan code's, but the keys apart from the keypad have codes of their own.
  static uint8_t keycodeOf(UINT vk) {
    static constexpr struct {
      UINT vk;
      uint8_t keycode;
    } kApart[] = {{VK_HOME, 110}, {VK_UP, 111},    {VK_PRIOR, 112},  {VK_LEFT, 113},   {VK_RIGHT, 114},
                  {VK_END, 115},  {VK_DOWN, 116},  {VK_NEXT, 117},   {VK_INSERT, 118}, {VK_DELETE, 119}};
    for (const auto& k : kApart)
      if (k.vk == vk) return k.keycode;
    return (uint8_t)(MapVirtualKeyA(vk, 0) + 8);
  }
  void press(UINT vk) {
    key(keycodeOf(vk), true);
    key(keycodeOf(vk), false);
  }
  void pointerTo(int x, int y) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), (int16_t)x, (int16_t)y, 0);
    sync();
  }
  void button(uint8_t number, bool press) {
    xcb_test_fake_input(conn_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number, XCB_CURRENT_TIME, root(), 0, 0,
                        0);
    sync();
  }
  void clickAt(int x, int y) {
    pointerTo(x, y);
    button(1, true);
    button(1, false);
  }

  // What a window manager sends when the user closes a window.
  void requestClose(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, (const char*)&e);
    sync();
  }

  // Whether the ATOM list `property` of the window holds the atom `name`.
  bool hasAtom(xcb_window_t w, const char* property, const char* name) {
    const std::string bytes = this->property(w, atom(property));
    const xcb_atom_t wanted = atom(name);
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      uint32_t value = 0;
      memcpy(&value, bytes.data() + at, 4);
      if (value == wanted) return true;
    }
    return false;
  }

  // What a pager or the manager's own buttons ask of a window (a state
  // change message to the root, from a pager: the user's own request).
  void askState(xcb_window_t w, const char* type, uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom(type);
    e.data.data32[0] = a;
    e.data.data32[1] = b;
    e.data.data32[2] = c;
    e.data.data32[3] = 2;
    xcb_send_event(conn_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   (const char*)&e);
    sync();
  }
  // The manager asked to maximize (`on`) or restore the window, as its maximise button does.
  void askMaximized(xcb_window_t w, bool on) {
    askState(w, "_NET_WM_STATE", on ? 1 : 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
  }

  // The window that has the server's keyboard focus (XCB_NONE or
  // PointerRoot when no window has it).
  xcb_window_t focus() {
    auto* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr);
    const xcb_window_t w = r ? r->focus : (xcb_window_t)XCB_NONE;
    free(r);
    return w;
  }

  // A round trip: everything sent before has been handled by the server.
  void sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

 private:
  xcb_connection_t* conn_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

// Pumps the calling thread's messages until `done` holds or `ms` pass;
// answers whether it held. The server and the program run side by side, so
// tests wait for what the server shows instead of assuming it.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A window manager on the test's server (openbox unless `program` names
// another), running once it has taken the screen over: openbox once it has
// announced itself; twm, which announces nothing, once it holds the root
// window.
inline std::unique_ptr<kytest::WindowManager> startManager(const kytest::XServer& server,
                                                           const std::string& program = "openbox") {
  std::function<bool()> ready;
  if (program == "twm") ready = [&server] {
    XClient x(server.display().c_str());
    return x.connected() && x.rootRedirected();
  };
  return std::make_unique<kytest::WindowManager>(server, program.c_str(), ready);
}

}  // namespace test
