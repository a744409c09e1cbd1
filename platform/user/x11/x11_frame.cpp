// Frames on a desktop: when a window manager runs, it draws the title bar
// and border of every top-level window with a caption, and the layer draws
// none of its own. The window's non-client widths are then the manager's
// (learned once per connection through _NET_REQUEST_FRAME_EXTENTS), so that
// GetWindowRect answers the manager's frame and a place saved and set again
// puts the window back where it was. The X window is the inside of that
// frame: menu bar and client area.
//
// The window's styles become the manager's decorations (_MOTIF_WM_HINTS),
// its kind (_NET_WM_WINDOW_TYPE) and its size hints; minimized and
// maximized go both ways: the program's ShowWindow asks the manager, and the
// manager's own minimise, maximise and restore (_NET_WM_STATE) reach the
// window as WM_SYSCOMMAND, as a click on Windows' caption buttons does.
#include "x11_server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <vector>

namespace win32::user::x11 {
namespace {

// _MOTIF_WM_HINTS: which fields count, and their bits.
constexpr uint32_t kMotifFunctions = 1, kMotifDecorations = 2;
constexpr uint32_t kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
constexpr uint32_t kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                   kDecorMaximize = 64;
// WM_NORMAL_HINTS flags and WM_HINTS flags, ICCCM.
constexpr uint32_t kUSPosition = 1, kUSSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16, kPMaxSize = 32;
constexpr uint32_t kInputHint = 1, kStateHint = 2, kNormalState = 1, kIconicState = 3;
constexpr uint32_t kNetWmStateRemove = 0, kNetWmStateAdd = 1, kSourceApplication = 1;

bool hasCaption(DWORD style) { return !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION; }

// The manager's decorations and functions for a captioned window's styles.
void writeManagedHints(xcb_connection_t* c, const Atoms& a, xcb_window_t id, DWORD style, DWORD exStyle, bool owned,
                       int width, int height) {
  uint32_t functions = kFuncMove, decorations = kDecorBorder | kDecorTitle;
  if (style & WS_SYSMENU) {
    functions |= kFuncClose;
    decorations |= kDecorMenu;
  }
  if (style & WS_THICKFRAME) {
    functions |= kFuncResize;
    decorations |= kDecorResize;
  }
  if (style & WS_MINIMIZEBOX) {
    functions |= kFuncMinimize;
    decorations |= kDecorMinimize;
  }
  if (style & WS_MAXIMIZEBOX) {
    functions |= kFuncMaximize;
    decorations |= kDecorMaximize;
  }
  const uint32_t motif[] = {kMotifFunctions | kMotifDecorations, functions, decorations, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.motifHints, a.motifHints, 32, 5, motif);
  const xcb_atom_t type = (exStyle & WS_EX_TOOLWINDOW)                       ? a.netWmTypeUtility
                          : (owned || (exStyle & WS_EX_DLGMODALFRAME)) ? a.netWmTypeDialog
                                                                             : a.netWmTypeNormal;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.netWmWindowType, XCB_ATOM_ATOM, 32, 1, &type);
  // A frame without a sizing border has one size: the manager offers no resizing.
  if (!(style & WS_THICKFRAME)) {
    uint32_t hints[18] = {};
    hints[0] = kPMinSize | kPMaxSize;
    hints[5] = hints[7] = (uint32_t)width;
    hints[6] = hints[8] = (uint32_t)height;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  }
}

}  // namespace

int frameKind(DWORD style, DWORD exStyle) {
  return ((style & WS_THICKFRAME) ? 1 : 0) | ((exStyle & WS_EX_TOOLWINDOW) ? 2 : 0);
}

void Server::findManager() {
  const xcb_window_t root = screen_->root;
  const xcb_window_t check = windowProperty(conn_, root, atoms_.netSupportingWmCheck);
  // The manager's own window names itself: a stale property of a manager gone names nothing.
  const bool announced = check && windowProperty(conn_, check, atoms_.netSupportingWmCheck) == check;
  // A manager that announces nothing (twm) is still there: it redirects the
  // root window's children, and frames them whatever the layer asks.
  bool redirected = false;
  if (!announced) {
    auto* attributes = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, root), nullptr);
    redirected = attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    free(attributes);
  }
  manager_ = (announced || redirected) && !getenv("KY_X11_OWNFRAME");
  if (!manager_) return;
  // Without the frame extents offered ahead of mapping, the widths of a
  // frame are measured once the manager has put a window in it.
  const std::vector<xcb_atom_t> supported =
      announced ? property32(conn_, root, atoms_.netSupported, XCB_ATOM_ATOM, 4096) : std::vector<xcb_atom_t>{};
  auto supports = [&](xcb_atom_t atom) { return std::find(supported.begin(), supported.end(), atom) != supported.end(); };
  managerMaximizes_ = supports(atoms_.netWmStateMaxVert) && supports(atoms_.netWmStateMaxHorz);
  if (!supports(atoms_.netRequestFrameExtents)) {
    framesMeasured_ = true;
    return;
  }
  // One unmapped window per kind of frame; the manager answers each with its
  // widths, which are waited for as they come (a busy manager may take long).
  xcb_window_t probes[4];
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  for (int kind = 0; kind < 4; ++kind) {
    probes[kind] = xcb_generate_id(conn_);
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, probes[kind], root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &events);
    const DWORD style = WS_CAPTION | WS_SYSMENU | ((kind & 1) ? WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX : 0);
    writeManagedHints(conn_, atoms_, probes[kind], style, (kind & 2) ? WS_EX_TOOLWINDOW : 0, false, 100, 100);
  }
  // A manager still starting may drop a request it sees before it is ready
  // for it, so each unanswered kind is asked again while the answers are awaited.
  auto ask = [&] {
    for (int kind = 0; kind < 4; ++kind) {
      if (managerFrameKnown_[kind]) continue;
      xcb_client_message_event_t m{};
      m.response_type = XCB_CLIENT_MESSAGE;
      m.format = 32;
      m.window = probes[kind];
      m.type = atoms_.netRequestFrameExtents;
      xcb_send_event(conn_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     (const char*)&m);
    }
    xcb_flush(conn_);
  };
  ask();
  auto learn = [&](int kind) {
    auto* r = xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, probes[kind], atoms_.netFrameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 16) {
      const auto* v = (const uint32_t*)xcb_get_property_value(r);
      // Widths beyond any screen are no frame.
      if (v[0] < 0x1000 && v[1] < 0x1000 && v[2] < 0x1000 && v[3] < 0x1000) {
        managerFrames_[kind] = RECT{(LONG)v[0], (LONG)v[2], (LONG)v[1], (LONG)v[3]};
        managerFrameKnown_[kind] = true;
      }
    }
    free(r);
  };
  for (int kind = 0; kind < 4; ++kind) learn(kind);
  // The event thread does not run yet: this one reads the answers (the
  // program has no windows whose events could be lost meanwhile). The bound
  // only keeps a manager that never answers from holding the program.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto allKnown = [&] { return std::all_of(std::begin(managerFrameKnown_), std::end(managerFrameKnown_), [](bool k) { return k; }); };
  while (!allKnown() && !xcb_connection_has_error(conn_)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* e = (const xcb_property_notify_event_t*)event;
        for (int kind = 0; kind < 4; ++kind)
          if (e->window == probes[kind] && e->atom == atoms_.netFrameExtents) learn(kind);
      }
      free(event);
    }
    if (allKnown()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{xcb_get_file_descriptor(conn_), POLLIN, 0};
    if (poll(&readable, 1, (int)std::min<long long>(left.count(), 250)) == 0) {
      for (int kind = 0; kind < 4; ++kind) learn(kind);
      if (!allKnown()) ask();
    }
  }
  for (xcb_window_t probe : probes) xcb_destroy_window(conn_, probe);
  xcb_flush(conn_);
}

bool Server::managerFrame(DWORD style, DWORD exStyle, RECT& insets) const {
  if (!manager_ || !hasCaption(style)) return false;
  const int kind = frameKind(style, exStyle);
  std::lock_guard<std::mutex> guard(framesMutex_);
  if (managerFrameKnown_[kind]) {
    insets = managerFrames_[kind];
    return true;
  }
  if (!framesMeasured_) return false;  // the manager never said: the layer's own frame
  // Not measured yet: another kind's frame, else a title bar and a thin
  // border, until the manager has framed a window of this kind.
  for (int other = 0; other < 4; ++other)
    if (managerFrameKnown_[other]) {
      insets = managerFrames_[other];
      return true;
    }
  insets = RECT{2, 2 + GetSystemMetrics(SM_CYCAPTION), 2, 2};
  return true;
}

void Server::measureFrame(xcb_window_t id, bool mapped) {
  if (!framesMeasured_) return;
  {
    // Once: read again later, the frame may be half way through a change
    // the manager makes in several requests (the window's, then its frame's).
    std::lock_guard<std::mutex> guard(mutex_);
    const ShownWindow* shown = byId(id);
    if (!shown || shown->frameMeasured) return;
  }
  // The manager's frame is the ancestor of the X window that is a child of the root.
  xcb_window_t frame = id;
  for (int depth = 0; depth < 8; ++depth) {
    auto* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, frame), nullptr);
    if (!tree) return;
    const xcb_window_t parent = tree->parent;
    free(tree);
    if (parent == screen_->root || parent == XCB_NONE) break;
    frame = parent;
  }
  if (frame == id) {
    // Mapped and still a child of the root: a manager that frames nothing
    // (it does not reparent); otherwise not framed yet.
    if (mapped) frameMeasured(id, RECT{});
    return;
  }
  auto* outer = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, frame), nullptr);
  auto* inner = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, id), nullptr);
  auto* at = xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, id, screen_->root, 0, 0), nullptr);
  RECT measured{};
  bool sane = outer && inner && at;
  if (sane) {
    const int border = outer->border_width;
    measured = RECT{at->dst_x - outer->x, at->dst_y - outer->y,
                    outer->x + outer->width + 2 * border - (at->dst_x + inner->width),
                    outer->y + outer->height + 2 * border - (at->dst_y + inner->height)};
    sane = measured.left >= 0 && measured.top >= 0 && measured.right >= 0 && measured.bottom >= 0 &&
           measured.left < 0x1000 && measured.top < 0x1000 && measured.right < 0x1000 && measured.bottom < 0x1000;
  }
  free(outer);
  free(inner);
  free(at);
  if (!sane) return;
  frameMeasured(id, measured);
}

void Server::decorate(ShownWindow& shown, DWORD style, DWORD exStyle, HWND owner) {
  RECT frame;
  if (managerFrame(style, exStyle, frame)) {
    const RECT in = shown.inner();
    writeManagedHints(conn_, atoms_, shown.id, style, exStyle, owner != nullptr, std::max(1, (int)(in.right - in.left)),
                      std::max(1, (int)(in.bottom - in.top)));
    return;
  }
  // flags (decorations), functions, decorations (none: the layer draws its frame), input mode, status.
  const uint32_t motif[] = {kMotifDecorations, 0, 0, 0, 0};
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, shown.id, atoms_.motifHints, atoms_.motifHints, 32, 5, motif);
}

uint32_t Server::sendStateMessage(xcb_window_t id, xcb_atom_t type, uint32_t a, uint32_t b, uint32_t c) {
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = id;
  m.type = type;
  m.data.data32[0] = a;
  m.data.data32[1] = b;
  m.data.data32[2] = c;
  m.data.data32[3] = kSourceApplication;
  return xcb_send_event(conn_, 0, screen_->root,
                        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, (const char*)&m)
      .sequence;
}

void Server::followState(ShownWindow& shown, DWORD style) {
  if (shown.overrideRedirect) return;
  // The manager changed the state and its command has not reached the
  // window yet: the layer's styles are behind, and asking the manager to
  // follow them would undo what the user just did.
  if (shown.managerCommands > 0) return;
  const bool minimized = (style & WS_MINIMIZE) != 0, maximized = (style & WS_MAXIMIZE) != 0;
  if (!shown.mapped) {
    // Before the first map the state is written, not asked for.
    const uint32_t hints[9] = {kInputHint | kStateHint, 1, minimized ? kIconicState : kNormalState};
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, shown.id, atoms_.wmHints, atoms_.wmHints, 32, 9, hints);
    std::vector<xcb_atom_t> state;
    if (maximized) state = {atoms_.netWmStateMaxVert, atoms_.netWmStateMaxHorz};
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, shown.id, atoms_.netWmState, XCB_ATOM_ATOM, 32,
                        (uint32_t)state.size(), state.data());
    shown.iconic = minimized;
    shown.maximizedAsked = maximized;
    return;
  }
  if (!manager_) return;
  if (minimized && !shown.iconic) {
    sendStateMessage(shown.id, atoms_.wmChangeState, kIconicState, 0, 0);
    shown.iconic = shown.iconicPending = true;
    shown.mapWhenUnmapped = false;
  } else if (!minimized && shown.iconic) {
    // A minimized window comes back when mapped again; one the manager
    // has not taken down yet is mapped once the server says it has.
    if (shown.serverMapped) shown.mapWhenUnmapped = true;
    else xcb_map_window(conn_, shown.id);
    shown.iconic = false;
    shown.iconicPending = true;
  }
  if (!minimized && maximized != shown.maximizedAsked) {
    placeAskedBy(shown, sendStateMessage(shown.id, atoms_.netWmState, maximized ? kNetWmStateAdd : kNetWmStateRemove,
                                         atoms_.netWmStateMaxVert, atoms_.netWmStateMaxHorz));
    shown.maximizedAsked = maximized;
    shown.maximizedPending = true;
  }
}

void Server::managerStateChanged(xcb_window_t id) {
  const std::vector<xcb_atom_t> state = property32(conn_, id, atoms_.netWmState, XCB_ATOM_ATOM, 64);
  auto has = [&](xcb_atom_t atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
  const bool hidden = has(atoms_.netWmStateHidden);
  const bool maximized = has(atoms_.netWmStateMaxVert) && has(atoms_.netWmStateMaxHorz);
  HWND hwnd = nullptr;
  DWORD thread = 0;
  WPARAM command = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    ShownWindow* shown = byId(id);
    if (!shown || !shown->mapped) return;
    hwnd = shown->hwnd;
    thread = shown->threadId;
    // A minimise asked is answered by the manager's hidden state. A restore
    // is answered by the window mapped again (mappingChanged): a notice
    // read before that may be older than the manager's taking it down.
    if (hidden && shown->iconic) shown->iconicPending = false;
    if (maximized == shown->maximizedAsked) shown->maximizedPending = false;
    if (!shown->iconicPending && hidden != shown->iconic) {
      shown->iconic = hidden;
      command = hidden ? SC_MINIMIZE : SC_RESTORE;
    } else if (!hidden && !shown->maximizedPending && maximized != shown->maximizedAsked) {
      shown->maximizedAsked = maximized;
      command = maximized ? SC_MAXIMIZE : SC_RESTORE;
    }
    // Counted with the state taken: a placing of the window in between
    // would otherwise ask the manager back to the state it just left.
    if (command) ++shown->managerCommands;
    // The manager maximized or minimized the window: no restore is on its way.
    if (maximized || hidden) shown->restoring = false;
  }
  if (!command) return;
  // The command runs on the window's thread in the order of the server's
  // events: the manager's configure notices of the same change come after
  // it, and see the window in the state the manager gave it.
  runOnThread(thread, [this, hwnd, command] {
    // A window without a minimize box has no minimise to give (a message
    // box, a modal dialog: the program waits for it): one the manager
    // minimises anyway is not, and comes back on the screen.
    const bool minimizable = (GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
    auto send = [hwnd, command] { SendMessageA(hwnd, WM_SYSCOMMAND, command, 0); };
    // A restored window takes its own normal place, whatever the manager
    // kept to restore it to (one shown maximized first has kept the
    // screen): the manager's notices of its own restore are old by then.
    if (IsWindow(hwnd) && command == SC_RESTORE) asProgram(send);
    else if (IsWindow(hwnd) && (command != SC_MINIMIZE || minimizable)) send();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (ShownWindow* shown = byHandle(hwnd)) --shown->managerCommands;
    }
    // A window that refused the command (its own WM_SYSCOMMAND) asks the manager back to its state.
    place(hwnd);
  });
}

void Server::frameExtentsChanged(xcb_window_t id) {
  const std::vector<uint32_t> v = property32(conn_, id, atoms_.netFrameExtents, XCB_ATOM_CARDINAL, 4);
  // Widths beyond any screen are no frame.
  if (v.size() < 4 || std::any_of(v.begin(), v.end(), [](uint32_t width) { return width >= 0x1000; })) return;
  newFrameWidths(id, RECT{(LONG)v[0], (LONG)v[2], (LONG)v[1], (LONG)v[3]}, false);
}

void Server::frameMeasured(xcb_window_t id, const RECT& widths) { newFrameWidths(id, widths, true); }

void Server::newFrameWidths(xcb_window_t id, const RECT& said, bool remember) {
  HWND hwnd = nullptr;
  DWORD thread = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    ShownWindow* shown = byId(id);
    if (!shown || !shown->framedByManager) return;
    if (remember) {
      shown->frameMeasured = true;
      // The next window of this kind starts with these widths.
      std::lock_guard<std::mutex> frames(framesMutex_);
      managerFrames_[shown->frameKind] = said;
      managerFrameKnown_[shown->frameKind] = true;
    }
    if (EqualRect(&shown->inset, &said)) return;
    shown->inset = said;
    hwnd = shown->hwnd;
    thread = shown->threadId;
  }
  // The window's thread takes the new widths in the order of the server's
  // events; the X window then gets the place the window's rectangle less the frame.
  runOnThread(thread, [hwnd] {
    if (IsWindow(hwnd))
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  });
}

bool Server::windowFrame(HWND top, RECT& insets) {
  std::lock_guard<std::mutex> guard(mutex_);
  const ShownWindow* shown = byHandle(top);
  if (!shown || !shown->framedByManager) return false;
  insets = shown->inset;
  return true;
}

void Server::mappingChanged(xcb_window_t id, bool mapped) {
  std::lock_guard<std::mutex> guard(mutex_);
  ShownWindow* shown = byId(id);
  if (!shown) return;
  shown->serverMapped = mapped;
  if (!mapped) shown->viewable = false;
  if (mapped && !shown->iconic && !shown->mapWhenUnmapped) shown->iconicPending = false;
  if (mapped || !shown->mapWhenUnmapped) return;
  shown->mapWhenUnmapped = false;
  // Still wanted shown and not minimized again meanwhile.
  if (shown->mapped && !shown->iconic) {
    xcb_map_window(conn_, shown->id);
    xcb_flush(conn_);
  }
}

}  // namespace win32::user::x11
