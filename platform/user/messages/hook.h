// Per-thread hook chains (SetWindowsHookExA) as the window system calls them.
#pragma once

#include <windows.h>

#include <atomic>

namespace win32::user {

// How many hooks are set, apart from the table: every message sent asks it,
// so the question is an inline load of a plain atomic.
inline constinit std::atomic<int> hookCount{0};

// True when the calling thread may have a hook of kind `id` (cheap: no
// lock; a hook of any kind set anywhere answers true).
inline bool hasHooks(int) { return hookCount.load(std::memory_order_relaxed) > 0; }
// Calls the chain of kind `id` of the calling thread from its most recent
// hook; answers the first hook's result (0 without hooks).
LRESULT callHooks(int id, int code, WPARAM wParam, LPARAM lParam);

}  // namespace win32::user
