// The server's events turned into what the layer's windows see: keys and
// mouse as raw input (queued for the thread that owns the window, exactly
// as the test-input API queues it), exposures as damage, the window
// manager's close request as SC_CLOSE, its moves and resizes as
// SetWindowPos between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE (run by the
// window's thread); focus changes
// go to x11_focus.cpp, the selection's events to x11_clipboard.cpp.
//
// Runs on the event thread. The server's mutex is held only to read the
// window records, never while the layer is called.
#include "input.h"
#include "queue.h"
#include "x11_server.h"

#include <algorithm>

namespace win32::user::x11 {
namespace {

constexpr short kWheelNotch = 120;
constexpr UINT kLeftControlScan = 0x1D;

struct ButtonMessages {
  uint8_t button;
  UINT down, up;
};
constexpr ButtonMessages kButtons[] = {
    {1, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {2, WM_MBUTTONDOWN, WM_MBUTTONUP},
    {3, WM_RBUTTONDOWN, WM_RBUTTONUP},
};

// Wakes the thread of `threadId` so that it flushes (exposed areas).
void wakeThread(DWORD threadId) {
  Lock lock(userMutex());
  if (auto q = queueOfThreadLocked(threadId)) q->wake->set();
}

}  // namespace

// A window's configure notice: the place and size the server or the
// window manager gave our X window.
void Server::configured(const xcb_configure_notify_event_t& e, bool synthetic, uint32_t sequence) {
  // The window's place is that of the manager's frame around the X
  // window (where the program asked it to be): the frame's own width is
  // taken off, or every run would save a place further down and right.
  HWND hwnd;
  DWORD thread;
  RECT now;
  bool resend = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    ShownWindow* shown = byId(e.window);
    if (!shown) return;
    if (shown->iconic) return;  // the manager's icon: the window keeps its place
    const std::pair<int, int> size{e.width, e.height};
    if (shown->restoring) {
      // Until the manager answers the restore, its notices tell of the
      // maximized window it is leaving, whenever they come.
      if (size != shown->restoredSize || shown->askedSince(sequence)) return;
      shown->restoring = false;
    }
    hwnd = shown->hwnd;
    thread = shown->threadId;
    now = shown->shownRect;
    const RECT& in = shown->inset;
    auto& asked = shown->sizesAsked;
    auto mine = std::find(asked.begin(), asked.end(), size);
    if (mine != asked.end()) {
      const bool latest = mine + 1 == asked.end();
      asked.erase(asked.begin(), mine + 1);
      // The server took the last size asked, but the window took
      // another place meanwhile (a manager's notice that came before
      // it): the window's place is asked again.
      const RECT wish = shown->inner();
      if (latest && !shown->resend &&
          (wish.right - wish.left != e.width || wish.bottom - wish.top != e.height))
        resend = shown->resend = true;
    } else if (shown->askedSince(sequence)) {
      return;  // a place since left: the manager's answer to the newer request follows
    } else
      now = RECT{now.left, now.top, now.left + e.width + in.left + in.right,
                 now.top + e.height + in.top + in.bottom};
    // Only a window manager's (synthetic) notice gives the place on the
    // screen; a real one is relative to the parent, maybe the manager's frame.
    if (synthetic) OffsetRect(&now, e.x - in.left - now.left, e.y - in.top - now.top);
    if (!resend) {
      if (EqualRect(&now, &shown->shownRect)) return;
      shown->shownRect = now;
    }
  }
  // (The server's mutex is released: the thread's queue takes the layer's lock.)
  if (resend) {
    runOnThread(thread, [this, hwnd] { place(hwnd); });
    return;
  }
  // The window's own thread moves it: this thread never waits for a
  // window's thread, so that no busy or blocked program keeps the
  // server's events (a close request among them) from being read.
  // A place asked meanwhile (the program's own move, a maximize or a
  // restore) makes this notice old by the time the thread reads it.
  runOnThread(thread, [this, hwnd, now, sequence] {
    if (!IsWindow(hwnd)) return;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      const ShownWindow* shown = byHandle(hwnd);
      if (!shown || shown->askedSince(sequence)) return;
    }
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
  });
}

void Server::handleEvent(xcb_generic_event_t* event) {
  const uint8_t type = event->response_type & 0x7F;
  const bool synthetic = (event->response_type & 0x80) != 0;
  // The window an event is about, and where its X window stands on the screen.
  auto find = [this](xcb_window_t id, HWND& hwnd, RECT& rect, DWORD& thread) {
    std::lock_guard<std::mutex> guard(mutex_);
    ShownWindow* shown = byId(id);
    if (!shown) return false;
    hwnd = shown->hwnd;
    rect = shown->inner();
    thread = shown->threadId;
    return true;
  };
  HWND hwnd;
  RECT rect;
  DWORD thread;
  // XKB's notice of a new layout, or the core one (a key given other symbols at run time).
  if (isKeyboardChange(event) ||
      (type == XCB_MAPPING_NOTIFY && ((xcb_mapping_notify_event_t*)event)->request == XCB_MAPPING_KEYBOARD)) {
    reloadKeyboard(conn_);
    return;
  }
  switch (type) {
    case XCB_EXPOSE: {
      auto* e = (xcb_expose_event_t*)event;
      if (!find(e->window, hwnd, rect, thread)) return;
      RECT exposed{e->x, e->y, e->x + e->width, e->y + e->height};
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (ShownWindow* shown = byId(e->window)) OffsetRect(&exposed, shown->inset.left, shown->inset.top);
      }
      damage(hwnd, exposed);
      wakeThread(thread);
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* e = (xcb_key_press_event_t*)event;
      UINT scan;
      bool extended;
      BYTE vk = virtualKeyOf(e->detail, scan, extended);
      const bool up = type == XCB_KEY_RELEASE;
      if (!vk) {
        // A key with no virtual key (remapped at run time to a character
        // the layout lacks, as XTest and input tools do): its character.
        const uint32_t c = eventCharacter(e->detail, e->state);
        if (c && c <= 0xFFFF && c >= 0x20) queueCharacterInput((char16_t)c, up);
        return;
      }
      // AltGr comes as a left Ctrl around the right Alt, as Windows sends it.
      const bool altGr = isAltGr(e->detail);
      if (altGr && !up) queueKeyInput(VK_CONTROL, false, kLeftControlScan, false);
      queueKeyInput(vk, up, scan, extended);
      if (altGr && up) queueKeyInput(VK_CONTROL, true, kLeftControlScan, false);
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = (xcb_button_press_event_t*)event;
      if (!find(e->event, hwnd, rect, thread)) return;
      const POINT at{rect.left + e->event_x, rect.top + e->event_y};
      const bool press = type == XCB_BUTTON_PRESS;
      if (e->detail == 4 || e->detail == 5) {
        // The wheel is buttons 4 (away from the user) and 5; their releases mean nothing.
        if (press) queueMouseInput(WM_MOUSEWHEEL, at, e->detail == 4 ? kWheelNotch : (short)-kWheelNotch);
        return;
      }
      for (const ButtonMessages& b : kButtons)
        if (b.button == e->detail) queueMouseInput(press ? b.down : b.up, at, 0);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      auto* e = (xcb_motion_notify_event_t*)event;
      if (!find(e->event, hwnd, rect, thread)) return;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        pointerWindow_ = e->event;
      }
      queueMouseInput(WM_MOUSEMOVE, POINT{rect.left + e->event_x, rect.top + e->event_y}, 0);
      return;
    }
    case XCB_LEAVE_NOTIFY: {
      auto* e = (xcb_leave_notify_event_t*)event;
      // Into a child of the window (none here) or a grab's coming and going is no leave.
      if (e->detail != XCB_NOTIFY_DETAIL_INFERIOR && e->mode == XCB_NOTIFY_MODE_NORMAL) pointerLeftAllWindows();
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = (xcb_client_message_event_t*)event;
      if (e->type != atoms_.wmProtocols || e->data.data32[0] != atoms_.wmDeleteWindow) return;
      if (!find(e->window, hwnd, rect, thread)) return;
      // A disabled window (the owner of a modal dialog) takes no close request, as it takes no input.
      if (IsWindowEnabled(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    case XCB_CONFIGURE_NOTIFY:
      configured(*(xcb_configure_notify_event_t*)event, synthetic, event->full_sequence);
      return;
    case XCB_MAP_NOTIFY: {
      auto* e = (xcb_map_notify_event_t*)event;
      if (!synthetic && e->event == e->window) {
        mappingChanged(e->window, true);
        measureFrame(e->window, true);
      }
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      auto* e = (xcb_reparent_notify_event_t*)event;
      if (!synthetic && e->event == e->window) measureFrame(e->window, false);
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* e = (xcb_unmap_notify_event_t*)event;
      if (!synthetic && e->event == e->window) mappingChanged(e->window, false);
      return;
    }
    case XCB_VISIBILITY_NOTIFY:
      visibilityChanged(((xcb_visibility_notify_event_t*)event)->window);
      return;
    case XCB_FOCUS_IN:
      focusIn(*(xcb_focus_in_event_t*)event, event->full_sequence);
      return;
    case XCB_FOCUS_OUT:
      focusOut(*(xcb_focus_out_event_t*)event);
      return;
    case XCB_SELECTION_REQUEST:
      answerSelectionRequest(*(xcb_selection_request_event_t*)event);
      return;
    case XCB_SELECTION_NOTIFY:
      takeSelectionNotify(*(xcb_selection_notify_event_t*)event);
      return;
    case XCB_PROPERTY_NOTIFY: {
      auto* e = (xcb_property_notify_event_t*)event;
      if (e->window == screen_->root) rootPropertyChanged(*e);
      else if (e->atom == atoms_.netWmState) managerStateChanged(e->window);
      else if (e->atom == atoms_.netFrameExtents) frameExtentsChanged(e->window);
      else selectionPropertyChanged(*e);
      return;
    }
    case XCB_SELECTION_CLEAR:
      loseSelection();
      return;
    default:
      return;
  }
}

}  // namespace win32::user::x11
