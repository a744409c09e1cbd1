// The "MDIClient" window class: the area of an MDI frame that holds the
// document windows. It creates and destroys them (WM_MDICREATE,
// WM_MDIDESTROY), keeps which one is active and which is maximized, and
// answers the WM_MDI* messages. The frame's and the children's default
// procedures are in mdi_frame.cpp, tiling and cascading in mdi_arrange.cpp.
#include "mdi.h"

#include "control.h"
#include "systemclass.h"

#include <algorithm>

namespace win32::user {

// A null handle gives null without looking up any state.
MdiClient* mdiClientOf(HWND hwnd) {
  return hwnd ? control::state<MdiClient>(hwnd) : nullptr;
}

MdiClient* mdiClientOfChild(HWND child) { return mdiClientOf(GetParent(child)); }

namespace {

bool isChildOf(const MdiClient& client, HWND hwnd) {
  // A null handle is never a child. The search is linear over the list in creation order.
  return hwnd && std::find(client.children.begin(), client.children.end(), hwnd) != client.children.end();
}

// The children in z-order, the top one first.
std::vector<HWND> childrenInZOrder(const MdiClient& client) {
  std::vector<HWND> order;
  // Windows under the client that are not in its list are skipped.
  for (HWND w = GetWindow(client.self, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (isChildOf(client, w)) order.push_back(w);
  return order;
}

HWND createChild(MdiClient& client, MDICREATESTRUCTA* mcs) {
  // Without a create structure or a class name, the call fails with ERROR_INVALID_PARAMETER.
  if (!mcs || !mcs->szClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                                WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  DWORD clientStyle = (DWORD)GetWindowLongA(client.self, GWL_STYLE);
  // With MDIS_ALLCHILDSTYLES the caller's style is used as given plus WS_CHILD. Otherwise the
  // fixed child style is used, and only the minimize, maximize and scroll-bar bits come from the
  // caller.
  DWORD style = (clientStyle & MDIS_ALLCHILDSTYLES)
                    ? mcs->style | WS_CHILD
                    : kChildStyle | WS_VISIBLE | (mcs->style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL));
  RECT area{};
  GetClientRect(client.self, &area);
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  // The slot is chosen by how many children already exist, so a third child (n = 2) takes the
  // third cascade position.
  RECT slot = cascadeSlot(client.self, (int)client.children.size());
  if (x == CW_USEDEFAULT) {
    x = slot.left;
    y = slot.top;
  }
  // A default width also replaces the caller's height. The size is three quarters of the client,
  // but at least 100 by 60; for example, an 800x600 client gives 600x450.
  if (cx == CW_USEDEFAULT) {
    cx = std::max(100, (int)(area.right * 3 / 4));
    cy = std::max(60, (int)(area.bottom * 3 / 4));
  }
  // The id is firstChildId plus the current count, matching the child's index once it is pushed.
  UINT id = client.idOf(client.children.size());
  // A new child comes maximized when the active one is.
  bool maximize = (style & WS_MAXIMIZE) || client.maximized;
  // The minimize and maximize bits are stripped so the window is created in normal state. They are
  // applied by ShowWindow only after the child is listed and activated.
  HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~(WS_MAXIMIZE | WS_MINIMIZE), x, y,
                               cx, cy, client.self, (HMENU)(UINT_PTR)id, (HINSTANCE)mcs->hOwner, mcs);
  if (!child) return nullptr;
  client.children.push_back(child);
  // Handlers run during activation or showing may destroy the child, so each later step checks
  // IsWindow, and a destroyed child makes the call return null.
  updateChildScroll(client);
  if (style & WS_MINIMIZE) {
    ShowWindow(child, SW_SHOWMINNOACTIVE);
  } else {
    activateChild(client, child);
    if (maximize && IsWindow(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
  }
  if (IsWindow(child)) refreshWindowMenu(client);
  return IsWindow(child) ? child : nullptr;
}

LRESULT nextChild(MdiClient& client, HWND from, bool previous) {
  // Only visible, enabled children take part, and fewer than two means nothing changes. For
  // example, with z-order A,B,C and A active, moving forward raises B and sends A to the bottom,
  // giving B,C,A. Moving backward activates C, giving C,A,B.
  HWND current = from ? from : client.active;
  std::vector<HWND> order;
  for (HWND w : childrenInZOrder(client))
    if (IsWindowVisible(w) && IsWindowEnabled(w)) order.push_back(w);
  if (!current || order.size() < 2) return 0;
  auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) return 0;
  if (previous) {
    activateChild(client, order.back());
    return 0;
  }
  HWND target = (it + 1 == order.end()) ? order.front() : *(it + 1);
  activateChild(client, target);
  SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

LRESULT setMenus(MdiClient& client, HMENU frameMenu, HMENU windowMenu) {
  // The old frame menu is returned. The window-menu entries are taken out before either menu
  // changes, and the list is rebuilt at the end even when both arguments are null.
  HMENU old = GetMenu(client.frame);
  if (windowMenu || frameMenu) clearWindowMenu(client);
  if (frameMenu) {
    // The maximized child's controls move from the old menu bar to the new one.
    removeMaximizedControls(client);
    SetMenu(client.frame, frameMenu);
    showMaximizedControls(client);
  }
  if (windowMenu) client.windowMenu = windowMenu;
  refreshWindowMenu(client);
  return (LRESULT)old;
}

// A maximized child follows the client's size.
void fitMaximized(MdiClient& client) {
  if (!client.maximized) return;
  RECT r{};
  // The client rectangle is grown by the child's frame, so the caption and borders lie outside the
  // client and only the child's own client area fills it.
  GetClientRect(client.self, &r);
  AdjustWindowRectEx(&r, (DWORD)GetWindowLongA(client.maximized, GWL_STYLE), FALSE,
                     (DWORD)GetWindowLongA(client.maximized, GWL_EXSTYLE));
  SetWindowPos(client.maximized, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT onClientCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  MdiClient& client = *control::attach<MdiClient>(hwnd);
  client.self = hwnd;
  client.frame = cs->hwndParent;
  // Without create parameters, there is no window menu and the first child id is 0.
  if (const auto* ccs = (const CLIENTCREATESTRUCT*)cs->lpCreateParams) {
    client.windowMenu = (HMENU)ccs->hWindowMenu;
    client.firstChildId = ccs->idFirstChild;
  }
  client.scrollBars = cs->style & (WS_HSCROLL | WS_VSCROLL);
  return 0;
}

LRESULT CALLBACK clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is attached on WM_CREATE, so every message before it goes to DefWindowProcA.
  if (msg == WM_CREATE) return onClientCreate(hwnd, (const CREATESTRUCTA*)lParam);
  MdiClient* client = control::state<MdiClient>(hwnd);
  if (!client) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == calcChildScrollMessage()) {
    client->scrollPending = false;
    calcChildScroll(*client);
    return 0;
  }
  switch (msg) {
    case WM_MDICREATE: return (LRESULT)createChild(*client, (MDICREATESTRUCTA*)lParam);
    case WM_MDIDESTROY: {
      HWND child = (HWND)wParam;
      // Only listed children are destroyed. The bookkeeping is done first, while the window still
      // exists.
      if (!isChildOf(*client, child)) return 0;
      forgetChild(*client, child);
      DestroyWindow(child);
      return 0;
    }
    case WM_MDIACTIVATE:
      if (isChildOf(*client, (HWND)wParam)) activateChild(*client, (HWND)wParam);
      return 0;
    case WM_MDIGETACTIVE:
      // When lParam is given, it receives whether the active child is also the maximized one.
      if (lParam) *(BOOL*)lParam = client->maximized && client->maximized == client->active;
      return (LRESULT)client->active;
    case WM_MDINEXT: return nextChild(*client, (HWND)wParam, lParam != 0);
    case WM_MDIMAXIMIZE:
      if (isChildOf(*client, (HWND)wParam)) ShowWindow((HWND)wParam, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (isChildOf(*client, (HWND)wParam)) ShowWindow((HWND)wParam, SW_RESTORE);
      return 0;
    case WM_MDITILE: return TileWindows(hwnd, (UINT)wParam, nullptr, 0, nullptr) ? TRUE : FALSE;
    case WM_MDICASCADE: return CascadeWindows(hwnd, (UINT)wParam, nullptr, 0, nullptr) ? TRUE : FALSE;
    case WM_MDIICONARRANGE: ArrangeIconicWindows(hwnd); return 0;
    case WM_MDISETMENU: return setMenus(*client, (HMENU)wParam, (HMENU)lParam);
    case WM_MDIREFRESHMENU:
      if (client->maximized) showMaximizedControls(*client);
      refreshWindowMenu(*client);
      return (LRESULT)GetMenu(client->frame);
    case WM_SIZE:
      fitMaximized(*client);
      updateChildScroll(*client);
      return 0;
    case WM_HSCROLL: return scrollChildren(*client, SB_HORZ, wParam);
    case WM_VSCROLL: return scrollChildren(*client, SB_VERT, wParam);
    case WM_SETFOCUS:
      if (client->active && IsWindow(client->active)) SetFocus(client->active);
      return 0;
    // From here on, forgetChild clears the active child instead of activating another one as each
    // child goes.
    case WM_DESTROY: client->closing = true; return 0;
    case WM_NCDESTROY:
      removeMaximizedControls(*client);
      freeControlBitmaps(*client);
      // The state is detached last, after the menu-bar controls and bitmaps that depend on it are
      // released.
      control::detach<MdiClient>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Each window reserves control::kStateBytes extra bytes for its state. The background uses the
// usual color-index-plus-one brush.
const SystemClass mdiClientClass({"MDIClient", clientProc, 0, control::kStateBytes, IDC_ARROW, COLOR_APPWORKSPACE + 1});

}  // namespace

void activateChild(MdiClient& client, HWND child) {
  // Activating the current child only raises it again, and a null child then does nothing. A null
  // child with an active one deactivates the old child and leaves no active child.
  HWND old = client.active;
  if (child == old) {
    if (child) SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  client.active = child;
  // The maximized state passes to the child that becomes active.
  bool passMaximized = old && client.maximized == old && child;
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  if (child) {
    // For example, with A maximized and active, activating B shows B maximized and raises it
    // first, and only then restores A, so a maximized child is on top throughout.
    if (passMaximized) ShowWindow(child, SW_SHOWMAXIMIZED);
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    if (passMaximized && IsWindow(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
    HWND focus = GetFocus();
    // Focus moves to the child only when the client's top-level window is active and focus is not
    // already inside the child.
    if (GetActiveWindow() == GetAncestor(client.self, GA_ROOT) && !(focus && IsChild(child, focus)))
      SetFocus(child);
  }
  refreshWindowMenu(client);
  updateFrameTitle(client);
}

// The child leaves the client's books: the next child in z-order becomes
// active, the last child takes the leaving one's id so that ids stay
// contiguous from the first child id.
void forgetChild(MdiClient& client, HWND child) {
  auto it = std::find(client.children.begin(), client.children.end(), child);
  if (it == client.children.end()) return;
  // While the client closes, nothing else is activated. Otherwise the topmost visible,
  // non-minimized other child takes over, and with none, the leaving child is told it lost
  // activation to no window.
  if (client.active == child && client.closing) {
    client.active = nullptr;
  } else if (client.active == child) {
    HWND next = nullptr;
    for (HWND w : childrenInZOrder(client))
      if (w != child && IsWindowVisible(w) && !(GetWindowLongA(w, GWL_STYLE) & WS_MINIMIZE)) {
        next = w;
        break;
      }
    if (next) {
      activateChild(client, next);
    } else {
      client.active = nullptr;
      SendMessageA(child, WM_MDIACTIVATE, (WPARAM)child, 0);
    }
  }
  it = std::find(client.children.begin(), client.children.end(), child);
  // The last child fills the gap. For example, in [A,B,C,D] with ids 100..103, removing B gives D
  // the id 101 and leaves [A,D,C].
  size_t index = (size_t)(it - client.children.begin());
  if (index + 1 < client.children.size()) {
    HWND last = client.children.back();
    SetWindowLongPtrA(last, GWLP_ID, (LONG_PTR)client.idOf(index));
    client.children[index] = last;
  }
  client.children.pop_back();
  if (client.maximized == child) {
    client.maximized = nullptr;
    updateFrameTitle(client);
  }
  if (client.controlsChild == child) removeMaximizedControls(client);
  refreshWindowMenu(client);
  // Scroll ranges are not recomputed while the client is being destroyed.
  if (!client.closing) updateChildScroll(client);
}

void updateFrameTitle(MdiClient& client) {
  if (!client.frame) return;
  if (client.maximized) {
    // The frame's own text is saved only on the first maximize, since afterwards its text holds
    // the combined title.
    if (!client.titleSaved) {
      int length = GetWindowTextLengthA(client.frame);
      // The buffer has room for the terminator and is then trimmed to the real length.
      std::string text((size_t)length + 1, '\0');
      GetWindowTextA(client.frame, text.data(), length + 1);
      text.resize((size_t)length);
      client.frameTitle = text;
      client.titleSaved = true;
    }
    int length = GetWindowTextLengthA(client.maximized);
    std::string child((size_t)length + 1, '\0');
    GetWindowTextA(client.maximized, child.data(), length + 1);
    child.resize((size_t)length);
    // For example, frame "Editor" and child "a.txt" show "Editor - [a.txt]", and an empty frame
    // title shows "[a.txt]".
    std::string shown = client.frameTitle.empty() ? "[" + child + "]" : client.frameTitle + " - [" + child + "]";
    // The text goes through DefWindowProcA, so the frame's own window procedure does not handle
    // this change.
    DefWindowProcA(client.frame, WM_SETTEXT, 0, (LPARAM)shown.c_str());
  } else if (client.titleSaved) {
    client.titleSaved = false;
    DefWindowProcA(client.frame, WM_SETTEXT, 0, (LPARAM)client.frameTitle.c_str());
  }
}

}  // namespace win32::user
