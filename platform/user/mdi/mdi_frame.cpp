// DefFrameProcA and DefMDIChildProcA: what an MDI frame and an MDI child do
// with the messages their own procedures pass on, CreateMDIWindowA, and the
// keys of TranslateMDISysAccel (ctrl+F4 closes, ctrl+F6 / ctrl+tab move on).
#include "mdi.h"
#include "input.h"

namespace win32::user {
namespace {

// A window-menu choice arrives as an id counted from firstChildId, so `id - firstChildId` indexes
// children (firstChildId + 2 picks children[2]). A zero lParam means the command came from a menu,
// not from a control. A minimized child is restored before WM_MDIACTIVATE so that it comes back at
// its normal size.
LRESULT frameCommand(HWND frame, MdiClient* client, WPARAM wParam, LPARAM lParam) {
  if (client) {
    UINT id = LOWORD(wParam);
    // A choice in the window menu activates that child.
    if (id >= client->firstChildId && id < client->idOf(client->children.size()) && !lParam) {
      HWND child = client->children[id - client->firstChildId];
      if (GetWindowLongA(child, GWL_STYLE) & WS_MINIMIZE) ShowWindow(child, SW_RESTORE);
      SendMessageA(client->self, WM_MDIACTIVATE, (WPARAM)child, 0);
      return 0;
    }
    // System commands from the maximized child's menu go to that child.
    if (id >= 0xF000 && client->maximized) return SendMessageA(client->maximized, WM_SYSCOMMAND, wParam, lParam);
  }
  // Anything not handled above reaches the default procedure, including SC_* ids when no child is
  // maximized.
  return DefWindowProcA(frame, WM_COMMAND, wParam, lParam);
}

// Keeps client->maximized in step with the child's size changes. A maximize sets it; any other
// size type for the child that held it clears it. The frame title and the menu-bar controls follow
// the change.
void childSized(HWND child, WPARAM type) {
  MdiClient* client = mdiClientOfChild(child);
  if (!client) return;
  if (type == SIZE_MAXIMIZED) {
    HWND before = client->maximized;
    // The field is set before the previous child is restored. That restore sizes the previous
    // child too, and because maximized no longer names it, the else branch leaves the new value
    // alone.
    client->maximized = child;
    // IsWindow guards against a previous child that was already destroyed.
    if (before && before != child && IsWindow(before)) ShowWindow(before, SW_SHOWNOACTIVATE);
    if (client->active != child) activateChild(*client, child);
    updateFrameTitle(*client);
    showMaximizedControls(*client);
  } else if (client->maximized == child) {
    client->maximized = nullptr;
    updateFrameTitle(*client);
    removeMaximizedControls(*client);
  }
}

// A maximized child's frame and caption hang outside the client: its client area is the MDI client's.
void childMinMax(HWND child, MINMAXINFO* mm) {
  // The parent is the MDI client window.
  HWND clientWindow = GetParent(child);
  if (!mm || !clientWindow) return;
  RECT r{};
  GetClientRect(clientWindow, &r);
  // The MDI client's client rectangle grows by the child's frame and caption, with no menu. For
  // example, a 600x400 area with a 4-pixel frame and 20-pixel caption becomes (-4,-24)-(604,404),
  // so the maximized child is placed at (-4,-24) with a size of 608x428.
  AdjustWindowRectEx(&r, (DWORD)GetWindowLongA(child, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(child, GWL_EXSTYLE));
  mm->ptMaxPosition = POINT{r.left, r.top};
  mm->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
}

}  // namespace
}  // namespace win32::user

using namespace win32::user;

extern "C" LRESULT WINAPI DefFrameProcA(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The client may be unknown, in which case only the branches that take no client apply.
  MdiClient* client = mdiClientOf(hwndMDIClient);
  switch (msg) {
    case WM_COMMAND: return frameCommand(hwnd, client, wParam, lParam);
    case WM_NCACTIVATE:
      // The active child's caption follows the frame's active state. The message then still
      // reaches the default procedure.
      if (client && client->active) SendMessageA(client->active, WM_NCACTIVATE, wParam, lParam);
      break;
    case WM_SETFOCUS:
      // Focus goes on to the MDI client, and default handling is skipped.
      if (hwndMDIClient && IsWindow(hwndMDIClient)) SetFocus(hwndMDIClient);
      return 0;
    case WM_SIZE:
      if (hwndMDIClient && IsWindow(hwndMDIClient))
        MoveWindow(hwndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETTEXT:
      // With a maximized child the frame shows "<text> - [<child>]".
      if (client && client->maximized) {
        // The frame's own text is kept separately, so updateFrameTitle can join it with the
        // maximized child's title. A null text is stored as empty.
        client->frameTitle = lParam ? (const char*)lParam : "";
        client->titleSaved = true;
        updateFrameTitle(*client);
        return TRUE;
      }
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

extern "C" LRESULT WINAPI DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window that belongs to no MDI client gets plain default handling.
  MdiClient* client = mdiClientOfChild(hwnd);
  if (!client) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      // The window-menu entries show titles, so they are rebuilt once the new text is set.
      refreshWindowMenu(*client);
      if (client->maximized == hwnd) updateFrameTitle(*client);
      return r;
    }
    // Closing goes through WM_MDIDESTROY to the client rather than to default handling.
    case WM_CLOSE: SendMessageA(client->self, WM_MDIDESTROY, (WPARAM)hwnd, 0); return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
      if (client->active != hwnd) activateChild(*client, hwnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      // The default result is kept, so activation by click behaves as it normally would; only the
      // child activation is added.
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      if (client->active != hwnd) activateChild(*client, hwnd);
      return r;
    }
    case WM_GETMINMAXINFO:
      // The default procedure fills the record first; childMinMax then replaces only the maximized
      // position and size.
      DefWindowProcA(hwnd, msg, wParam, lParam);
      childMinMax(hwnd, (MINMAXINFO*)lParam);
      return 0;
    case WM_SIZE:
      // The maximized state is brought up to date first; updateChildScroll only asks for the
      // scroll range to be set later.
      childSized(hwnd, wParam);
      updateChildScroll(*client);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_MOVE:
      updateChildScroll(*client);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND id are masked off before comparing. Next and previous
      // differ only in the lParam given to WM_MDINEXT (0 or 1).
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessageA(client->self, WM_MDINEXT, (WPARAM)hwnd, 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client->self, WM_MDINEXT, (WPARAM)hwnd, 1); return 0;
        case SC_MAXIMIZE: SendMessageA(client->self, WM_MDIMAXIMIZE, (WPARAM)hwnd, 0); return 0;
        default: break;
      }
      break;
    case WM_DESTROY:
      forgetChild(*client, hwnd);
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

extern "C" HWND WINAPI CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                        int nWidth, int nHeight, HWND hWndParent, HINSTANCE hInstance, LPARAM lParam) {
  // A handle that is a window but not an MDI client gets ERROR_INVALID_PARAMETER; any other handle
  // gets ERROR_INVALID_WINDOW_HANDLE.
  if (!mdiClientOf(hWndParent)) {
    SetLastError(IsWindow(hWndParent) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  MDICREATESTRUCTA mcs{lpClassName, lpWindowName, hInstance, X, Y, nWidth, nHeight, dwStyle, lParam};
  return (HWND)SendMessageA(hWndParent, WM_MDICREATE, 0, (LPARAM)&mcs);
}

extern "C" BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  MdiClient* client = mdiClientOf(hWndClient);
  // Only key-down messages are looked at, and TRUE means the message was consumed.
  if (!client || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  // Ctrl must be held and Alt must not be. Without an active child nothing is translated.
  if (!client->active || !keyHeld(VK_CONTROL) || keyHeld(VK_MENU)) return FALSE;
  WPARAM command;
  switch (lpMsg->wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = keyHeld(VK_SHIFT) ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  // DefMDIChildProcA turns SC_NEXTWINDOW and SC_PREVWINDOW into WM_MDINEXT.
  SendMessageA(client->active, WM_SYSCOMMAND, command, 0);
  return TRUE;
}
