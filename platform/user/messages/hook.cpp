// Hooks of the calling thread: WH_MSGFILTER, WH_KEYBOARD, WH_GETMESSAGE,
// WH_CALLWNDPROC, WH_CBT, WH_MOUSE ... Global hooks (thread id 0) are kept
// per process, since no other process's code can be called here.
#include "hook.h"

#include "window.h"

#include <internal/kernel/wait.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace win32::user {
namespace {

constexpr int kFirstId = WH_MSGFILTER;
constexpr int kLastId = WH_CALLWNDPROCRET;

struct Hook {
  HHOOK handle;
  int id;
  HOOKPROC proc;
  DWORD threadId;  // 0: every thread of the process
};

struct HookTable {
  std::vector<Hook> hooks;  // most recent last
  uintptr_t next = 0x10004;
};

HookTable& hookTable() {
  static HookTable t;
  return t;
}

// The hooks of this thread whose procedure runs now, innermost last: a hook
// is not called again on the thread while it runs (a WH_GETMESSAGE hook that
// peeks at the queue would otherwise call itself without end), and
// CallNextHookEx goes on from the innermost one, whatever handle it is given.
thread_local std::vector<HHOOK> runningHooks;

bool hookRuns(HHOOK hook) { return std::find(runningHooks.begin(), runningHooks.end(), hook) != runningHooks.end(); }

// The hook after `from` in the chain of `id` for `thread` (from == nullptr:
// the first) that does not run on this thread now.
bool nextHook(int id, DWORD thread, HHOOK from, Hook& out) {
  Lock lock(userMutex());
  auto& hooks = hookTable().hooks;
  bool passed = from == nullptr;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    if (!passed) {
      if (it->handle == from) passed = true;
      continue;
    }
    if (it->id == id && (it->threadId == 0 || it->threadId == thread) && !hookRuns(it->handle)) {
      out = *it;
      return true;
    }
  }
  return false;
}

LRESULT runHook(const Hook& h, int code, WPARAM wParam, LPARAM lParam) {
  runningHooks.push_back(h.handle);
  struct Done {
    ~Done() { runningHooks.pop_back(); }
  } done;
  return h.proc(code, wParam, lParam);
}

}  // namespace

LRESULT callHooks(int id, int code, WPARAM wParam, LPARAM lParam) {
  if (!hasHooks(id)) return 0;
  Hook h;
  if (!nextHook(id, win32::currentThreadId(), nullptr, h)) return 0;
  return runHook(h, code, wParam, lParam);
}

}  // namespace win32::user

using namespace win32::user;

extern "C" HHOOK WINAPI SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (id < kFirstId || id > kLastId || id == WH_JOURNALRECORD || id == WH_JOURNALPLAYBACK) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  Lock lock(userMutex());
  auto& t = hookTable();
  HHOOK h = (HHOOK)t.next;
  t.next += 4;
  t.hooks.push_back(Hook{h, id, proc, threadId});
  hookCount++;
  return h;
}

extern "C" BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  Lock lock(userMutex());
  auto& t = hookTable();
  for (auto it = t.hooks.begin(); it != t.hooks.end(); ++it)
    if (it->handle == hook) {
      t.hooks.erase(it);
      hookCount--;
      return TRUE;
    }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

// The chain goes on after the innermost hook running on this thread; the
// handle given is not needed for that (Windows ignores it too).
extern "C" LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (runningHooks.empty()) return 0;
  const HHOOK current = runningHooks.back();
  int id;
  {
    Lock lock(userMutex());
    auto& hooks = hookTable().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == current; });
    if (it == hooks.end()) return 0;  // unhooked meanwhile: the chain ends
    id = it->id;
  }
  Hook next;
  if (!nextHook(id, win32::currentThreadId(), current, next)) return 0;
  return runHook(next, code, wParam, lParam);
}

extern "C" BOOL WINAPI CallMsgFilterA(LPMSG msg, int code) {
  if (!msg) return FALSE;
  return callHooks(WH_MSGFILTER, code, 0, (LPARAM)msg) != 0;
}
