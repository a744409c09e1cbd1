// Window longs, properties, text and the enabled state.
#include "ownedlookup.h"
#include "window.h"

#include <internal/user/controlstate.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace win32::user {

namespace {
// A control's procedure asks for its state with every message
// (initial-exec: no __tls_get_addr call on each).
__attribute__((tls_model("initial-exec"))) thread_local OwnedLookup<void*> recentStates;
// The windows of this thread whose longs or enabled state were read lately:
// a procedure that reads its object pointer with every message does so
// without the table.
__attribute__((tls_model("initial-exec"))) thread_local OwnedLookup<Window*> recentWindows;

// A property of a window of this thread read lately, with its name as the
// caller spelt it (names of up to kKnownName - 1 characters): a caller that
// spells it alike is answered after a compare of the bytes.
constexpr size_t kKnownName = 32;
struct KnownProp {
  HANDLE data = nullptr;
  size_t length = 0;
  std::array<char, kKnownName> name{};
};

// Whether n bytes are the same, eight at a time: names are short and this
// runs on every message to a wrapped control.
bool sameBytes(const char* a, const char* b, size_t n) {
  uint64_t x = 0, y = 0;
  for (; n >= sizeof x; n -= sizeof x, a += sizeof x, b += sizeof x) {
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x != y) return false;
  }
  for (; n; --n)
    if (*a++ != *b++) return false;
  return true;
}
// A wrapper's procedure finds its object by a property with every message.
__attribute__((tls_model("initial-exec"))) thread_local OwnedLookup<KnownProp> recentProps;
}  // namespace

bool isLocalWindow(HWND hwnd) {
  if (Window* known = nullptr; recentWindows.find(hwnd, nullptr, known)) return true;
  const uint64_t generation = procedureGeneration().load(std::memory_order_acquire);
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  if (w && !w->isDesktop() && w->threadId == callingThreadId()) recentWindows.remember(hwnd, nullptr, w, generation);
  return w != nullptr;
}

void* controlState(HWND hwnd, const void* kind) {
  void* state = nullptr;
  if (recentStates.find(hwnd, kind, state)) return state;
  const uint64_t generation = procedureGeneration().load(std::memory_order_acquire);
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  state = w && w->controlKind == kind ? w->controlState : nullptr;
  if (state && w->threadId == callingThreadId()) recentStates.remember(hwnd, kind, state, generation);
  return state;
}

HWND creationParent(HWND hwnd) {
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  return w && findLocked(w->creationParent) ? w->creationParent : nullptr;
}

void setStyleQuietly(HWND hwnd, DWORD style) {
  Lock lock(userMutex());
  if (Window* w = findLocked(hwnd)) w->style = style;
}

bool setControlState(HWND hwnd, const void* kind, void* state) {
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  if (!w) return false;
  w->controlState = state;
  w->controlKind = state ? kind : nullptr;
  // Only the window's own thread remembers its state: set there, forgetting
  // that thread's entry is enough, and every other window's remembered
  // look-ups stand. Set from another thread, every remembered state is stale.
  if (w->threadId == callingThreadId()) recentStates.forget(hwnd);
  else procedureGeneration()++;
  return true;
}

namespace {

// Property names ignore case, as atoms do (in ASCII, whatever the C locale).
char propUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string propKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  for (char& c : key) c = propUpper(c);
  return key;
}

// Whether the stored key names `name`, compared in place: GetPropA runs on
// every message to a wrapped control and makes no string of its own.
bool propNamed(const std::string& key, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return key == propKey(name);
  size_t i = 0;
  for (; name[i]; ++i)
    if (i == key.size() || key[i] != propUpper(name[i])) return false;
  return i == key.size();
}

// A window long of `width` bytes, and with `write` its replacement; the
// lock is held, or the window is one of the calling thread's (the only
// thread that frees it) and the long is one no other call moves in memory.
LONG_PTR accessLong(Window& w, int index, const LONG_PTR* write, size_t width);

// The extra bytes of a long, read at their width in one load (a copy of
// a width known only at run time is stored piecewise and read back whole,
// which stalls): 32-bit reads sign-extend, as LONG does.
LONG_PTR readExtra(const BYTE* at, size_t width) {
  if (width == sizeof(LONG_PTR)) {
    LONG_PTR value;
    memcpy(&value, at, sizeof value);
    return value;
  }
  if (width == sizeof(LONG)) {
    LONG value;
    memcpy(&value, at, sizeof value);
    return value;
  }
  WORD value;
  memcpy(&value, at, sizeof value);
  return value;
}

// Reads of these longs may skip the table: the parent is left to the lock,
// because SetParent moves it from any thread.
bool readsWithoutTable(int index) { return index != GWLP_HWNDPARENT; }

// Reads (and with `write`, replaces) a window long of `width` bytes.
// Style changes send WM_STYLECHANGING/WM_STYLECHANGED around the change.
LONG_PTR windowLong(HWND hwnd, int index, const LONG_PTR* write, size_t width) {
  if (!write && readsWithoutTable(index)) {
    if (Window* known = nullptr; recentWindows.find(hwnd, nullptr, known)) return accessLong(*known, index, nullptr, width);
  }
  const uint64_t generation = procedureGeneration().load(std::memory_order_acquire);
  if (!write) {
    // A read is one look under the lock.
    Lock lock(userMutex());
    Window* w = findOrFailLocked(hwnd);
    if (!w) return 0;
    if (readsWithoutTable(index) && w->threadId == callingThreadId())
      recentWindows.remember(hwnd, nullptr, w, generation);
    return accessLong(*w, index, nullptr, width);
  }
  auto w = findWindow(hwnd);
  if (!w) return 0;
  if (write && (index == GWL_STYLE || index == GWL_EXSTYLE)) {
    STYLESTRUCT ss;
    {
      Lock lock(userMutex());
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    ss.styleNew = (DWORD)*write;
    sendInternal(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
    if (w->gone) return 0;
    {
      Lock lock(userMutex());
      // A top-level window always clips its siblings, whatever style it is given.
      bool topLevel = w->parent && w->parent->isDesktop();
      if (index == GWL_STYLE && topLevel) ss.styleNew |= WS_CLIPSIBLINGS;
      if (index == GWL_STYLE) w->style = ss.styleNew;
      else w->exStyle = ss.styleNew;
    }
    sendInternal(hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
    SetLastError(ERROR_SUCCESS);
    return (LONG)ss.styleOld;
  }
  if (write && index == GWLP_HWNDPARENT) {
    // Changes the owner of a top-level window (the parent of a child stays: SetParent does that).
    Lock lock(userMutex());
    HWND old = w->isChild() ? (w->parent ? w->parent->handle : nullptr) : w->owner;
    if (!w->isChild()) {
      Window* o = findLocked((HWND)*write);
      setOwnerLocked(*w, o ? topLevelOf(o)->handle : nullptr);
    }
    SetLastError(ERROR_SUCCESS);
    return (LONG_PTR)old;
  }
  Lock lock(userMutex());
  return accessLong(*w, index, write, width);
}

LONG_PTR accessLong(Window& window, int index, const LONG_PTR* write, size_t width) {
  Window* w = &window;
  LONG_PTR old = 0;
  if (index >= 0) {
    if (index + width > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    old = readExtra(w->extra.data() + index, width);
    if (write) memcpy(w->extra.data() + index, write, width);
    SetLastError(ERROR_SUCCESS);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (width != sizeof(LONG_PTR)) break;  // a procedure does not fit 32 bits
      old = (LONG_PTR)w->proc;
      if (write) {
        w->proc = (WNDPROC)*write;
        procedureGeneration()++;
      }
      break;
    case GWLP_HINSTANCE:
      if (width != sizeof(LONG_PTR)) break;
      old = (LONG_PTR)w->instance;
      if (write) w->instance = (HINSTANCE)*write;
      break;
    case GWLP_HWNDPARENT:
      old = (LONG_PTR)(w->isChild() ? (w->parent ? w->parent->handle : nullptr) : w->owner);
      break;
    case GWLP_ID:
      old = w->id;
      if (write) w->id = *write;
      break;
    case GWLP_USERDATA:
      old = w->userData;
      if (write) w->userData = *write;
      break;
    case GWL_STYLE:
      old = (LONG)w->style;
      break;
    case GWL_EXSTYLE:
      old = (LONG)w->exStyle;
      break;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) {
    if (width != sizeof(LONG_PTR)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return width == 4 ? (LONG)old : old;
}

}  // namespace
}  // namespace win32::user

using namespace win32::user;

extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) { return windowLong(hwnd, index, nullptr, 8); }
extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return windowLong(hwnd, index, &value, 8);
}
extern "C" LONG WINAPI GetWindowLongA(HWND hwnd, int index) { return (LONG)windowLong(hwnd, index, nullptr, 4); }
extern "C" LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = (LONG_PTR)(DWORD)value;
  return (LONG)windowLong(hwnd, index, &v, 4);
}
extern "C" WORD WINAPI GetWindowWord(HWND hwnd, int index) {
  if (index < 0 && index != GWLP_ID) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return (WORD)windowLong(hwnd, index, nullptr, index < 0 ? 8 : 2);
}
extern "C" WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value) {
  if (index < 0) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR v = value;
  return (WORD)windowLong(hwnd, index, &v, 2);
}

namespace {

// Lock held. A property of `w` was set or removed: its own thread forgets
// what it remembered of the window's properties; set from another thread,
// every remembered look-up is stale.
void propsChangedLocked(const Window& w) {
  if (w.threadId == callingThreadId()) recentProps.forget(w.handle);
  else procedureGeneration()++;
}


}  // namespace

extern "C" BOOL WINAPI SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto w = findWindow(hwnd);
  if (!w) return FALSE;
  Lock lock(userMutex());
  std::string key = propKey(name);
  propsChangedLocked(*w);
  for (auto& p : w->props)
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

extern "C" HANDLE WINAPI GetPropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  const size_t length = IS_INTRESOURCE(name) ? kKnownName : ::strnlen(name, kKnownName);
  const bool rememberable = length < kKnownName;
  // The remembered name is compared where it is kept, not copied first.
  if (const KnownProp* known = rememberable ? recentProps.lookup(hwnd, nullptr) : nullptr;
      known && known->length == length && sameBytes(known->name.data(), name, length))
    return known->data;
  const uint64_t generation = procedureGeneration().load(std::memory_order_acquire);
  Lock lock(userMutex());
  Window* w = findOrFailLocked(hwnd);
  if (!w) return nullptr;
  for (auto& p : w->props) {
    if (!propNamed(p.first, name)) continue;
    if (rememberable && w->threadId == callingThreadId()) {
      KnownProp known{p.second, length, {}};
      std::memcpy(known.name.data(), name, length);
      recentProps.remember(hwnd, nullptr, known, generation);
    }
    return p.second;
  }
  return nullptr;
}

extern "C" HANDLE WINAPI RemovePropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  auto w = findWindow(hwnd);
  if (!w) return nullptr;
  Lock lock(userMutex());
  std::string key = propKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      HANDLE data = it->second;
      w->props.erase(it);
      propsChangedLocked(*w);
      return data;
    }
  return nullptr;
}

extern "C" int WINAPI EnumPropsExA(HWND hwnd, PROPENUMPROCEXA proc, LPARAM lParam) {
  if (!proc) return -1;
  auto w = findWindow(hwnd);
  if (!w) return -1;
  std::vector<std::pair<std::string, HANDLE>> props;
  {
    Lock lock(userMutex());
    props = w->props;
  }
  int result = -1;
  for (auto& [key, data] : props) {
    // Atom names are passed as the atom, as Windows does.
    LPSTR name = key[0] == '#' ? (LPSTR)(ULONG_PTR)std::stoul(key.substr(1)) : key.data();
    result = proc(hwnd, name, data, (ULONG_PTR)lParam);
    if (!result) break;
  }
  return result;
}

extern "C" int WINAPI EnumPropsA(HWND hwnd, PROPENUMPROCA proc) {
  if (!proc) return -1;
  return EnumPropsExA(
      hwnd, [](HWND h, LPSTR name, HANDLE data, ULONG_PTR p) -> BOOL { return ((PROPENUMPROCA)p)(h, name, data); },
      (LPARAM)proc);
}

extern "C" BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!findWindow(hwnd)) return FALSE;
  return (BOOL)SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)text);
}

extern "C" int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!findWindow(hwnd)) return 0;
  return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

extern "C" int WINAPI GetWindowTextLengthA(HWND hwnd) {
  if (!findWindow(hwnd)) return 0;
  return (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// A control's owner asks with every notification whether it takes input:
// for a window of this thread the answer comes without the table.
extern "C" BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  if (Window* known = nullptr; recentWindows.find(hwnd, nullptr, known)) return !(known->style & WS_DISABLED);
  const uint64_t generation = procedureGeneration().load(std::memory_order_acquire);
  Lock lock(userMutex());
  Window* w = findLocked(hwnd);
  if (!w) {
    setWindowError();
    return FALSE;
  }
  if (w->threadId == callingThreadId()) recentWindows.remember(hwnd, nullptr, w, generation);
  return !(w->style & WS_DISABLED);
}

extern "C" BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  auto w = findWindow(hwnd);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    Lock lock(userMutex());
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) w->style &= ~WS_DISABLED;
  }
  if (enable && wasDisabled) {
    sendInternal(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    sendInternal(hwnd, WM_CANCELMODE, 0, 0);
    {
      Lock lock(userMutex());
      w->style |= WS_DISABLED;
    }
    // A disabled window keeps neither the focus nor the capture.
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    sendInternal(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

extern "C" HMENU WINAPI GetMenu(HWND hwnd) {
  auto w = findWindow(hwnd);
  if (!w) return nullptr;
  Lock lock(userMutex());
  return w->isChild() ? nullptr : w->menu;
}

extern "C" BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
  auto w = findWindow(hwnd);
  if (!w) return FALSE;
  {
    Lock lock(userMutex());
    if (w->isChild()) {
      SetLastError(ERROR_CHILD_WINDOW_MENU);
      return FALSE;
    }
    w->menu = menu;
  }
  // The menu bar takes (or gives back) room from the client area.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

extern "C" BOOL WINAPI DrawMenuBar(HWND hwnd) {
  if (!findWindow(hwnd)) return FALSE;
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}
