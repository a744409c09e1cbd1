// The z-order rules between top-level windows and the windows they own.
//
// An owned window always stands above its owner. When SetWindowPos moves a
// top-level window in the z-order (without SWP_NOOWNERZORDER), the window
// does not go below its owner, and the windows it owns come along directly
// above it, in the order they had. A window made topmost makes the windows
// it owns topmost too (its owners keep their state); a window that stops
// being topmost takes its owners and the windows it owns out of the topmost
// group with it. A window brought to the top of its group brings its
// owners along: each owner, with the other windows it owns, goes directly
// below the window it owns, so the whole family stands above the others.
#include "window.h"

#include <algorithm>

namespace win32::user {
namespace {

bool isTopLevel(const Window* w) { return w->parent && w->parent->isDesktop(); }

// Owner chains are short; GWLP_HWNDPARENT can still close one into a
// loop, so every walk stops after this many steps.
constexpr int kMaxOwnerDepth = 64;

// Is `w` owned by `owner`, directly or through a chain of owners?
bool ownedBy(const Window* w, const Window* owner) {
  int steps = 0;
  for (Window* o = findLocked(w->owner); o && steps < kMaxOwnerDepth; o = findLocked(o->owner), ++steps)
    if (o == owner) return true;
  return false;
}

void forEachOwnedLocked(const Window& w, auto&& visit, int depth = 0) {
  if (depth >= kMaxOwnerDepth) return;
  for (HWND h : w.owned)
    if (Window* o = findLocked(h); o && isTopLevel(o)) {
      visit(*o);
      forEachOwnedLocked(*o, visit, depth + 1);
    }
}

}  // namespace

bool onTopOfGroupLocked(const Window* w) {
  if (!w->parent) return true;
  for (Window* above : w->parent->children) {
    if (above == w) return true;
    const bool otherGroup = isTopmost(above) && !isTopmost(w);
    if (!otherGroup && !ownedBy(above, w)) return false;
  }
  return true;
}

void keepOwnerOrderLocked(Window* w, bool wasTopmost) {
  if (!isTopLevel(w)) return;
  auto& list = w->parent->children;
  if (isTopmost(w) && !wasTopmost) {
    forEachOwnedLocked(*w, [](Window& o) { o.exStyle |= WS_EX_TOPMOST; });
  } else if (!isTopmost(w) && wasTopmost) {
    forEachOwnedLocked(*w, [](Window& o) { o.exStyle &= ~WS_EX_TOPMOST; });
    // Owners that were topmost stand above `w` now: each goes directly below
    // the window it owns, in the group `w` joined.
    Window* below = w;
    int steps = 0;
    for (Window* o = findLocked(w->owner); o && isTopLevel(o) && steps < kMaxOwnerDepth;
         o = findLocked(o->owner), ++steps) {
      if (!isTopmost(o)) break;
      o->exStyle &= ~WS_EX_TOPMOST;
      linkWindowLocked(o, below->handle);
      below = o;
    }
  }
  // Never below an owner: `w` goes directly above the highest of its
  // owners that stands above it.
  auto at = std::find(list.begin(), list.end(), w);
  for (auto it = list.begin(); it != at; ++it) {
    if (ownedBy(w, *it)) {
      linkWindowLocked(w, it == list.begin() ? HWND_TOP : (*std::prev(it))->handle);
      break;
    }
  }
}

std::vector<HWND> ownedInZOrderLocked(const Window* w) {
  std::vector<HWND> out;
  if (!isTopLevel(w) || w->owned.empty()) return out;
  // A topmost window owned by a window that is not topmost already stands
  // above it, in the topmost group, and stays there.
  for (Window* c : w->parent->children)
    if (c->owner == w->handle && isTopmost(c) == isTopmost(w)) out.push_back(c->handle);
  return out;
}

bool ownersFollowLocked(const Window* w) {
  const Window* at = w;
  for (int steps = 0; steps < kMaxOwnerDepth; ++steps) {
    Window* o = findLocked(at->owner);
    if (!isTopLevel(at) || !o || !isTopLevel(o) || isTopmost(o) != isTopmost(at)) return true;
    // Between `at` and its owner only windows of the owner's family.
    const auto& list = o->parent->children;
    auto it = std::find(list.begin(), list.end(), at);
    if (it == list.end()) return true;
    for (++it; it != list.end() && *it != o; ++it)
      if (!ownedBy(*it, o)) return false;
    if (it == list.end()) return false;  // the owner stands above: not where it belongs
    at = o;
  }
  return true;
}

void raiseOwnersBelow(HWND hwnd) {
  static thread_local int depth = 0;
  if (depth >= kMaxOwnerDepth) return;
  ++depth;
  constexpr UINT kPlaceOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
  HWND current = hwnd;
  for (int steps = 0; steps < kMaxOwnerDepth; ++steps) {
    HWND owner = nullptr;
    std::vector<HWND> others;  // the owner's other windows, top first
    {
      Lock lock(userMutex());
      Window* w = findLocked(current);
      Window* o = w ? findLocked(w->owner) : nullptr;
      if (!w || !isTopLevel(w) || !o || !isTopLevel(o) || isTopmost(o) != isTopmost(w)) break;
      owner = o->handle;
      for (Window* c : o->parent->children)
        if (c != w && c->owner == owner && isTopmost(c) == isTopmost(o)) others.push_back(c->handle);
    }
    // Each goes directly below the one before (the windows it owns come
    // along above it); the owner last, below them all.
    HWND last = current;
    for (HWND other : others)
      if (IsWindow(other) && SetWindowPos(other, last, 0, 0, 0, 0, kPlaceOnly)) last = other;
    SetWindowPos(owner, last, 0, 0, 0, 0, kPlaceOnly | SWP_NOOWNERZORDER);
    current = owner;
  }
  --depth;
}

void raiseOwnedAbove(HWND hwnd, const std::vector<HWND>& owned) {
  // Each goes directly above `hwnd`, highest first, so that they keep their
  // order and stand together above it. SetWindowPos brings their own owned
  // windows along in turn.
  static thread_local int depth = 0;
  if (owned.empty() || depth >= kMaxOwnerDepth) return;
  ++depth;
  for (HWND o : owned) {
    HWND above = GetWindow(hwnd, GW_HWNDPREV);
    if (above == o || !IsWindow(o) || !IsWindow(hwnd)) continue;
    SetWindowPos(o, above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  }
  --depth;
}

}  // namespace win32::user
