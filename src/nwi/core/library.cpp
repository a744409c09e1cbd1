// Library-wide state and the window-class helpers that every class shares.
#include "library.h"

#include <internal/kernel/module.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ravlets.h"

namespace {

// One per process through the function-local static below; the cursors load on first use and stay
// cached.
struct LibraryState {
  HCURSOR arrow = nullptr;
  HCURSOR ibeam = nullptr;
  BOOL overwrite = FALSE;
};

LibraryState& state() {
  static LibraryState s;
  return s;
}

}  // namespace

HINSTANCE HCtlLibraryModule() {
  // Looked up once from this function's own address and cached.
  static const HINSTANCE module = win32::moduleFromAddress(reinterpret_cast<const void*>(&HCtlLibraryModule));
  return module;
}

HCURSOR HCtlArrowCursor() {
  if (state().arrow == nullptr) state().arrow = LoadCursorA(nullptr, IDC_ARROW);
  return state().arrow;
}

HCURSOR HCtlIBeamCursor() {
  if (state().ibeam == nullptr) state().ibeam = LoadCursorA(nullptr, IDC_IBEAM);
  return state().ibeam;
}

WORD HCtlWinVersion() {
  const DWORD version = GetVersion();
  // GetVersion's low byte is the major version and the next byte the minor, so version 6.1 gives
  // 0x0601.
  return static_cast<WORD>((LOBYTE(version) << 8) | HIBYTE(LOWORD(version)));
}

BOOL HCtlIsVersion4() { return LOBYTE(GetVersion()) == 4; }

BOOL WINAPI GetOverwriteMode(void) { return state().overwrite; }

BOOL WINAPI SetOverwriteMode(BOOL overwrite) {
  const BOOL previous = state().overwrite;
  state().overwrite = overwrite;
  return previous;
}

WNDPROC HCtlSubclass(HWND window, WNDPROC procedure) {
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  // Answers nullptr when the procedure is already installed, so a caller never keeps its own
  // procedure as the one to chain to.
  if (current == procedure) return nullptr;
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void HCtlUpdateTopWindow(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  if (top != nullptr) UpdateWindow(top);
}

BOOL HCtlClassHasSuffix(HWND window, const char* suffix) {
  char name[256] = {};
  if (window == nullptr || suffix == nullptr) return FALSE;
  const size_t length = static_cast<size_t>(std::max(GetClassNameA(window, name, sizeof name), 0));
  const size_t wanted = std::strlen(suffix);
  // Compares the tail of the class name: "HButt" against "Butt" has length 5, wanted 4, and
  // compares from index 1. A failed GetClassNameA counts as an empty name.
  return length >= wanted && std::strcmp(name + length - wanted, suffix) == 0;
}

int HCtlHostKind(HWND window) {
  HWND top = window;
  for (HWND parent = GetParent(top); parent != nullptr; parent = GetParent(parent)) top = parent;
  char name[65] = {};
  if (GetClassNameA(top, name, sizeof name) <= 0) return 0;
  // Case-insensitive prefix test; the buffer is zero-filled, so a name shorter than the prefix
  // mismatches at its terminator.
  auto beginsWith = [&](const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
        return false;
    return true;
  };
  if (beginsWith("RWSWnd")) return 2834;
  if (beginsWith("DlgEdit")) return 2609;
  return 0;
}
