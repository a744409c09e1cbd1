// Walking the window tree: parents, owners, siblings, children, finding
// windows by name or by point, and SetParent.
#include "queue.h"
#include "window.h"
#include "windowhandle.h"

#include <algorithm>

namespace win32::user {
namespace {

std::vector<HWND> handlesOf(const std::vector<Window*>& windows) {
  std::vector<HWND> out;
  out.reserve(windows.size());
  for (Window* w : windows) out.push_back(w->handle);
  return out;
}

// Depth first: each child comes before its own descendants, and those come before the child's next
// sibling.
void collectDescendants(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    collectDescendants(c, out);
  }
}

// The enumerators work on a snapshot and skip windows destroyed meanwhile.
BOOL enumerate(const std::vector<HWND>& handles, WNDENUMPROC proc, LPARAM lParam) {
  // The lock is held only for the liveness check and is released before proc runs. The callback
  // may therefore create or destroy windows: handles destroyed after the snapshot are skipped, and
  // windows created later are not visited. Enumeration stops with FALSE as soon as proc returns
  // FALSE.
  for (HWND h : handles) {
    {
      Lock lock(userMutex());
      if (!findLocked(h)) continue;
    }
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

bool hitsWindow(const Window* w, POINT screen) {
  RECT r = windowRectOnScreen(w);
  return PtInRect(&r, screen);
}

// The deepest visible enabled-or-not window at a screen point, without messages.
Window* windowAtLocked(Window* parent, POINT screen) {
  // Children are tried in the order of the children vector, and the first visible child that
  // covers the point is taken.
  for (Window* c : parent->children) {
    if (!(c->style & WS_VISIBLE) || !hitsWindow(c, screen)) continue;
    // A disabled window is answered as it is, without looking into its children.
    if (c->style & WS_DISABLED) return c;
    RECT client = c->clientRect;
    // clientRect is kept in the parent's client coordinates, so it is shifted by the parent's
    // client origin onto the screen.
    POINT o = clientOriginOnScreen(c->parent);
    OffsetRect(&client, o.x, o.y);
    // The search goes deeper only when the point is in the client area of a window that is not
    // minimized. A point on the frame, or inside with no child there, answers c itself.
    if (!(c->style & WS_MINIMIZE) && PtInRect(&client, screen))
      if (Window* inner = windowAtLocked(c, screen)) return inner;
    return c;
  }
  return nullptr;
}

}  // namespace

HWND windowFromPointNoMessages(POINT screen) {
  Lock lock(userMutex());
  Window* w = windowAtLocked(desktopLocked(), screen);
  return w ? w->handle : nullptr;
}

}  // namespace win32::user

using namespace win32::user;

namespace {

// GetParent's answer, by style alone as on Windows: WS_POPUP answers the
// owner (nothing for a WS_CHILD|WS_POPUP control), WS_CHILD the parent (the
// desktop for a child SetParent moved there), an overlapped window nothing.
Window* parentOrOwnerLocked(Window* w) {
  // WS_POPUP is tested first, so a WS_CHILD|WS_POPUP window answers its owner, and findLocked
  // yields nothing if the owner is gone.
  if (w->style & WS_POPUP) return findLocked(w->owner);
  if (w->style & WS_CHILD) return w->parent;
  return nullptr;
}

}  // namespace

extern "C" HWND WINAPI GetParent(HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return nullptr;
  Window* p = parentOrOwnerLocked(w);
  return p ? p->handle : nullptr;
}

extern "C" HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return nullptr;
  // The desktop answers null for every flag.
  if (w->isDesktop()) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
      while (w->parent && !w->parent->isDesktop()) w = w->parent;
      return w->handle;
    case GA_ROOTOWNER:
      // The end of the chain GetParent walks (parents and owners).
      for (int depth = 0; depth < 4096; ++depth) {
        Window* p = parentOrOwnerLocked(w);
        if (!p) break;
        w = p;
      }
      return w->handle;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

extern "C" HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return nullptr;
  // The desktop has no parent, so the sibling commands answer null for it.
  auto siblings = w->parent ? &w->parent->children : nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings && !siblings->empty() ? siblings->front()->handle : nullptr;
    case GW_HWNDLAST:
      return siblings && !siblings->empty() ? siblings->back()->handle : nullptr;
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      if (!siblings) return nullptr;
      auto it = std::find(siblings->begin(), siblings->end(), w);
      if (it == siblings->end()) return nullptr;
      // Next and previous follow the order of the parent's children vector.
      if (cmd == GW_HWNDNEXT) return ++it == siblings->end() ? nullptr : (*it)->handle;
      return it == siblings->begin() ? nullptr : (*--it)->handle;
    }
    case GW_OWNER:
      // The stored owner handle is returned without checking that the owner still exists.
      return w->isChild() ? nullptr : w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
      // Only top-level windows are searched; the first visible, enabled one owned by hwnd wins.
      for (Window* c : desktopLocked()->children)
        if (c->owner == hwnd && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return c->handle;
      return nullptr;
    default:
      SetLastError(ERROR_INVALID_GW_COMMAND);
      return nullptr;
  }
}

extern "C" HWND WINAPI GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

extern "C" HWND WINAPI GetTopWindow(HWND hwnd) {
  // A null hwnd stands for the desktop, so the first top-level window is answered.
  if (!hwnd) hwnd = GetDesktopWindow();
  return GetWindow(hwnd, GW_CHILD);
}

extern "C" HWND WINAPI GetLastActivePopup(HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return nullptr;
  // The remembered popup may be gone, hidden or disabled. In any of those cases hwnd itself
  // answers, and lastActivePopup starts out as the window's own handle.
  Window* popup = findLocked(w->lastActivePopup);
  if (popup && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED)) return popup->handle;
  return hwnd;
}

extern "C" HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(dialog);
  if (!w) return nullptr;
  // Only direct children are searched, and the first one with a matching id wins.
  for (Window* c : w->children)
    if ((int)c->id == id) return c->handle;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

extern "C" int WINAPI GetDlgCtrlID(HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return 0;
  // Only a child answers its id; a top-level window answers 0 even if its id field is set.
  return w->isChild() ? (int)w->id : 0;
}

extern "C" BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  // The climb goes on only while the current window is a child. With P > C > G, IsChild(P, G)
  // checks C and then moves up to find P. A popup stops the chain.
  for (; w && w->isChild() && w->parent; w = w->parent)
    if (w->parent->handle == parent) return TRUE;
  return FALSE;
}

extern "C" HWND WINAPI SetParent(HWND hwnd, HWND newParent) {
  // The shared pointer keeps the Window object alive across the stretches where the lock is
  // released.
  auto w = findWindow(hwnd);
  if (!w) return nullptr;
  HWND old;
  bool wasVisible;
  {
    Lock lock(userMutex());
    Window* p = newParent ? findLocked(newParent) : desktopLocked();
    // A window on its way out takes no new parent, nor becomes one.
    if (!p || w->isDesktop()) {
      setWindowError();
      return nullptr;
    }
    if (w->ncDestroyed || p->ncDestroyed) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Walking up from the new parent catches both w itself and any descendant of w.
    for (Window* a = p; a; a = a->parent)
      if (a == w.get()) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a window cannot go inside itself
        return nullptr;
      }
    old = w->parent ? w->parent->handle : nullptr;
    wasVisible = (w->style & WS_VISIBLE) != 0;
  }
  // ShowWindow runs outside the user lock, between the two locked sections.
  if (wasVisible) ShowWindow(hwnd, SW_HIDE);
  {
    Lock lock(userMutex());
    // The new parent is looked up again, because either window may have been destroyed while the
    // lock was free.
    Window* p = newParent ? findLocked(newParent) : desktopLocked();
    if (!p || w->gone) return nullptr;
    unlinkWindowLocked(w.get());
    w->parent = p;
    // The window joins the front of the new parent's children, the same place HWND_TOP gives new
    // top-level windows.
    linkWindowLocked(w.get(), HWND_TOP);
    // The styles stay as they are (Windows documents that the caller changes
    // WS_CHILD and WS_POPUP itself); a WS_CHILD window of the desktop is top-level.
    resizeSurfaceLocked(*w);
  }
  // The window keeps its position in the new parent's client coordinates.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (wasVisible) ShowWindow(hwnd, SW_SHOW);
  // For a window that was top-level this is the desktop's handle, not null.
  return old;
}

extern "C" BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> handles;
  {
    Lock lock(userMutex());
    // A null parent means the desktop, so every window is enumerated.
    Window* w = parent ? findLocked(parent) : desktopLocked();
    if (!w) {
      setWindowError();
      return FALSE;
    }
    collectDescendants(w, handles);
  }
  return enumerate(handles, proc, lParam);
}

extern "C" BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> handles;
  {
    Lock lock(userMutex());
    // Only direct children of the desktop, that is, top-level windows.
    handles = handlesOf(desktopLocked()->children);
  }
  return enumerate(handles, proc, lParam);
}

extern "C" BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> handles;
  {
    Lock lock(userMutex());
    for (Window* c : desktopLocked()->children)
      if (c->threadId == threadId) handles.push_back(c->handle);
  }
  // When the thread has no top-level windows, FALSE is answered without calling proc.
  if (handles.empty()) return FALSE;
  return enumerate(handles, proc, lParam);
}

extern "C" DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  {
    Lock lock(userMutex());
    if (Window* w = findLocked(hwnd)) {
      // Windows in the local table belong to this process.
      if (processId) *processId = GetCurrentProcessId();
      return w->threadId;
    }
  }
  // Handles that are not local are looked up as windows of other processes.
  ForeignWindow foreign;
  if (findForeignWindow(hwnd, foreign)) {
    if (processId) *processId = foreign.processId;
    return foreign.threadId;
  }
  setWindowError();
  return 0;
}

extern "C" HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  Lock lock(userMutex());
  Window* p = parent ? findLocked(parent) : desktopLocked();
  if (!p) {
    setWindowError();
    return nullptr;
  }
  // The search starts after `after`. If `after` is not a child of p, nothing is passed and the
  // search fails with ERROR_FILE_NOT_FOUND.
  bool passed = after == nullptr;
  for (Window* c : p->children) {
    if (!passed) {
      passed = c->handle == after;
      continue;
    }
    if (className) {
      // An atom is compared numerically and a name without regard to case; the window text
      // comparison is exact.
      bool match = IS_INTRESOURCE(className) ? c->cls->atom == (ATOM)(ULONG_PTR)className
                                             : equalNoCase(c->cls->name, className);
      if (!match) continue;
    }
    if (windowName && c->text != windowName) continue;
    return c->handle;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

extern "C" HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}

extern "C" HWND WINAPI WindowFromPoint(POINT screen) {
  // WM_NCHITTEST decides: a window answering HTTRANSPARENT lets the point through
  // to the windows below it of the same thread.
  HWND hit = windowFromPointNoMessages(screen);
  while (hit) {
    // The point is sent in screen coordinates, packed into the lParam.
    LRESULT code = SendMessageA(hit, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (code != HTTRANSPARENT) return hit;
    HWND next = nullptr;
    {
      Lock lock(userMutex());
      Window* w = findLocked(hit);
      if (!w || !w->parent) return nullptr;
      auto& sib = w->parent->children;
      auto it = std::find(sib.begin(), sib.end(), w);
      // Only siblings that follow the hit window in the children vector are tried; failing those,
      // the parent is tried, unless the parent is the desktop.
      for (++it; it != sib.end(); ++it)
        if (((*it)->style & WS_VISIBLE) && hitsWindow(*it, screen)) {
          next = (*it)->handle;
          break;
        }
      if (!next && w->parent && !w->parent->isDesktop()) next = w->parent->handle;
    }
    hit = next;
  }
  return nullptr;
}

extern "C" HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT client, UINT flags) {
  Lock lock(userMutex());
  Window* p = findOrFailLocked(parent);
  if (!p) return nullptr;
  // The parent's client area in its own client coordinates. A point outside it answers null; a
  // point inside that misses every child answers the parent.
  RECT area{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top};
  if (!PtInRect(&area, client)) return nullptr;
  for (Window* c : p->children) {
    // A child's windowRect is already in its parent's client coordinates, so it is compared
    // without an offset.
    if (!PtInRect(&c->windowRect, client)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    return c->handle;
  }
  return parent;
}

extern "C" HWND WINAPI ChildWindowFromPoint(HWND parent, POINT client) {
  return ChildWindowFromPointEx(parent, client, CWP_ALL);
}

// Like ChildWindowFromPointEx(CWP_SKIPINVISIBLE), except that a group box
// is transparent: the child behind it answers, the group box only when
// nothing is behind it.
extern "C" HWND WINAPI RealChildWindowFromPoint(HWND parent, POINT client) {
  Lock lock(userMutex());
  Window* p = findOrFailLocked(parent);
  if (!p) return nullptr;
  RECT area{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top};
  if (!PtInRect(&area, client)) return nullptr;
  Window* groupBox = nullptr;
  for (Window* c : p->children) {
    if (!(c->style & WS_VISIBLE) || !PtInRect(&c->windowRect, client)) continue;
    // Only the first group box under the point is remembered, and the loop keeps looking for
    // another child.
    if (equalNoCase(c->cls->name, "Button") && (c->style & BS_TYPEMASK) == BS_GROUPBOX) {
      if (!groupBox) groupBox = c;
      continue;
    }
    return c->handle;
  }
  // The group box answers only when no other visible child covers the point.
  return groupBox ? groupBox->handle : parent;
}

// No shell runs here: Windows answers NULL when no shell window is present.
extern "C" HWND WINAPI GetShellWindow(void) { return nullptr; }
