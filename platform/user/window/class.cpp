// Window classes and the user atom table.
//
// A class is found by name ignoring case: first a class of the caller's
// module, then a global class (CS_GLOBALCLASS), then - as Windows does for
// the program's own module - a class of any module of the process.
#include "icon.h"
#include "systemclass.h"
#include "window.h"

#include <strings.h>

#include <cstring>

namespace win32::user {
namespace {

// Class names match ignoring case; atoms[i] is the user atom 0xC000 + i, shared by every class and
// caller that names it.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<std::string> atoms;  // atom 0xC000 + i
};

ClassTable& classTable() {
  static ClassTable t;
  return t;
}

constexpr ATOM kFirstAtom = 0xC000;

bool isAtomName(LPCSTR name) { return IS_INTRESOURCE(name); }

// "#32770" names the class of atom 32770, as an atom's decimal form does
// wherever Windows takes a class name.
LPCSTR atomForm(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name) || name[0] != '#' || !name[1]) return name;
  unsigned long value = 0;
  for (const char* p = name + 1; *p; ++p) {
    // Checking value before each multiply keeps it at most 0xFFFF going in, so it cannot overflow;
    // "#70000", "#0" and "#12a" stay plain names.
    if (*p < '0' || *p > '9' || value > 0xFFFF) return name;
    value = value * 10 + (*p - '0');
  }
  return value > 0 && value <= 0xFFFF ? MAKEINTRESOURCEA(value) : name;
}

std::shared_ptr<WindowClass> findExactLocked(LPCSTR name, HINSTANCE instance, bool anyModule) {
  auto& t = classTable();
  std::shared_ptr<WindowClass> global, other;
  for (auto& c : t.classes) {
    // An atom name matches by atom value, a string name by case-insensitive text.
    bool match = isAtomName(name) ? c->atom == (ATOM)(ULONG_PTR)name : equalNoCase(c->name, name);
    if (!match) continue;
    // A non-global class of the caller's own module wins at once; a later global or other-module
    // match replaces an earlier one, so the last registered of each kind is kept.
    if (c->instance == instance && !(c->style & CS_GLOBALCLASS)) return c;
    if (c->style & CS_GLOBALCLASS) global = c;
    else other = c;
  }
  if (global) return global;
  // Global classes come before other modules' classes, which count only when anyModule is set.
  return anyModule ? other : nullptr;
}

std::shared_ptr<WindowClass> makeClass(const WNDCLASSEXA& wc) {
  auto c = std::make_shared<WindowClass>();
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtraBytes = wc.cbClsExtra;
  c->wndExtraBytes = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSmall = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // The menu is kept either as a resource id or as a copied string; describe gives back whichever
  // is set.
  if (IS_INTRESOURCE(wc.lpszMenuName)) c->menuId = (UINT_PTR)wc.lpszMenuName;
  else c->menuName = wc.lpszMenuName;
  // The class's extra bytes start zeroed, cbClsExtra of them.
  c->extra.assign(wc.cbClsExtra, 0);
  return c;
}

WNDCLASSEXA describe(const WindowClass& c) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = c.style;
  wc.lpfnWndProc = c.proc;
  wc.cbClsExtra = c.clsExtraBytes;
  wc.cbWndExtra = c.wndExtraBytes;
  wc.hInstance = c.instance;
  wc.hIcon = c.icon;
  wc.hIconSm = c.iconSmall;
  wc.hCursor = c.cursor;
  wc.hbrBackground = c.background;
  // The returned pointers point into the class's own strings and stay valid only while the class
  // lives.
  wc.lpszMenuName = c.menuId ? (LPCSTR)c.menuId : (c.menuName.empty() ? nullptr : c.menuName.c_str());
  wc.lpszClassName = c.name.c_str();
  return wc;
}

}  // namespace

bool equalNoCase(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

ATOM userAtom(const char* name, bool create) {
  // Empty names and names over 255 characters get no atom, answered as 0.
  if (!name || !*name || strlen(name) > 255) return 0;
  auto& atoms = classTable().atoms;
  for (size_t i = 0; i < atoms.size(); ++i)
    if (equalNoCase(atoms[i], name)) return (ATOM)(kFirstAtom + i);
  // With create false this only looks up; the 0x3FFF limit keeps atoms at or below 0xFFFE. The
  // first name gets 0xC000, the next 0xC001.
  if (!create || atoms.size() >= 0x3FFF) return 0;
  atoms.emplace_back(name);
  return (ATOM)(kFirstAtom + atoms.size() - 1);
}

std::string userAtomName(ATOM atom) {
  auto& atoms = classTable().atoms;
  // An atom outside the table, below 0xC000 included, answers an empty name.
  if (atom < kFirstAtom || atom - kFirstAtom >= (int)atoms.size()) return {};
  return atoms[atom - kFirstAtom];
}

std::vector<SystemClassInfo>& systemClasses() {
  static std::vector<SystemClassInfo> list;
  return list;
}

// Lock held. Registers the system class of `name` as a global class, once.
std::shared_ptr<WindowClass> systemClassLocked(LPCSTR name) {
  for (const auto& info : systemClasses()) {
    // Integer system names match only an integer name of the same value; string names match string
    // names ignoring case.
    bool match = IS_INTRESOURCE(info.name) ? IS_INTRESOURCE(name) && info.name == name
                                           : !isAtomName(name) && strcasecmp(info.name, name) == 0;
    if (!match) continue;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = info.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = info.proc;
    wc.cbWndExtra = info.wndExtraBytes;
    // info.cursor carries a standard cursor id, turned into a cursor handle here.
    wc.hCursor = info.cursor ? standardCursor((WORD)(ULONG_PTR)info.cursor) : nullptr;
    wc.hbrBackground = (HBRUSH)(INT_PTR)info.backgroundColor;
    auto c = makeClass(wc);
    if (IS_INTRESOURCE(info.name)) {
      c->atom = (ATOM)(ULONG_PTR)info.name;
      // The name is the atom's decimal form, which atomForm turns back into the atom, so "#32770"
      // finds it.
      c->name = "#" + std::to_string(c->atom);
    } else {
      c->name = info.name;
      c->atom = userAtom(info.name, true);
    }
    // Added as a global class, so later lookups find it through findExactLocked and it is made
    // only once.
    classTable().classes.push_back(c);
    return c;
  }
  return nullptr;
}

std::shared_ptr<WindowClass> findClassLocked(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  name = atomForm(name);
  // A system class is made on first use, only when no registered class of that name is found.
  if (auto c = findExactLocked(name, instance, true)) return c;
  return systemClassLocked(name);
}

// Each SystemClass object adds its description to the list searched by systemClassLocked.
SystemClass::SystemClass(const SystemClassInfo& info) { systemClasses().push_back(info); }

}  // namespace win32::user

using namespace win32::user;

extern "C" ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  // Bad sizes and negative or over-40000 extra byte counts are refused before the lock is taken.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
      wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lock(userMutex());
  // An integer name skips this test; an empty string name is refused.
  if (isAtomName(wc->lpszClassName) ? false : !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The same name twice in one module (or twice global) is refused.
  for (auto& c : classTable().classes) {
    bool same = isAtomName(wc->lpszClassName) ? c->atom == (ATOM)(ULONG_PTR)wc->lpszClassName
                                              : equalNoCase(c->name, wc->lpszClassName);
    // Two modules may each register the same name; only the same module, or two global classes,
    // conflict.
    if (same && (c->instance == wc->hInstance || ((c->style & wc->style) & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = makeClass(*wc);
  if (isAtomName(wc->lpszClassName)) {
    // An integer class name must already be a user atom, and the class takes that atom's text as
    // its name.
    c->atom = (ATOM)(ULONG_PTR)wc->lpszClassName;
    c->name = userAtomName(c->atom);
    if (c->name.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else {
    c->name = wc->lpszClassName;
    // A name already in the atom table gets its existing atom, so classes of different modules
    // with one name share one atom.
    c->atom = userAtom(wc->lpszClassName, true);
    if (!c->atom) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  classTable().classes.push_back(c);
  return c->atom;
}

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // WNDCLASSA has no small icon, so hIconSm is null.
  WNDCLASSEXA ex{sizeof ex,         wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,    wc->cbWndExtra,   wc->hInstance,
                 wc->hIcon,         wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

extern "C" BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance) {
  Lock lock(userMutex());
  auto& classes = classTable().classes;
  // Only a class of this module or a global one can be unregistered; anyModule is false.
  auto c = findExactLocked(name, instance, false);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class still used by windows stays registered.
  if (c->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // Marks the class unregistered before it leaves the table, for any holder that still keeps the
  // pointer.
  c->registered = false;
  std::erase(classes, c);
  return TRUE;
}

extern "C" BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA out) {
  if (!out || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(userMutex());
  name = atomForm(name);
  // The system classes are global: found for any instance, made on the first question.
  auto c = findExactLocked(name, instance, instance == nullptr);
  if (!c) c = systemClassLocked(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = describe(*c);
  // A BOOL result carrying the atom stays nonzero on success, since every class has an atom.
  return c->atom;  // Windows answers the class atom
}

extern "C" BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXA ex{};
  BOOL ok = GetClassInfoExA(instance, name, &ex);
  if (!ok) return FALSE;
  *out = WNDCLASSA{ex.style,   ex.lpfnWndProc,   ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon,   ex.hCursor,       ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  // ok is the atom from GetClassInfoExA, passed on unchanged.
  return ok;
}

extern "C" int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  auto w = findWindow(hwnd);
  if (!w) return 0;
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  Lock lock(userMutex());
  const std::string& name = w->cls->name;
  // The name is cut to fit with its terminator: with size 4, "Static" is copied as "Sta" and 3 is
  // returned.
  size_t n = std::min(name.size(), (size_t)size - 1);
  memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return (int)n;
}

namespace {

// Reads or writes one class field; `write` null reads only. Answers the old value.
bool classField(WindowClass& c, int index, const LONG_PTR* write, ULONG_PTR& old, size_t width) {
  if (index >= 0) {
    // Extra bytes are addressed by byte offset: with 8 extra bytes, offset 4 with width 4 is
    // valid, with width 8 it fails.
    if (index + width > c.extra.size()) return false;
    // Zeroing first leaves the bytes beyond width zero when fewer than 8 are copied.
    old = 0;
    memcpy(&old, c.extra.data() + index, width);
    if (write) memcpy(c.extra.data() + index, write, width);
    return true;
  }
  switch (index) {
    case GCL_MENUNAME:
      old = c.menuId ? c.menuId : (c.menuName.empty() ? 0 : (ULONG_PTR)c.menuName.c_str());
      // Reading gives the menu id or a pointer to the stored name; any write fails.
      return !write;  // changing the menu name through a pointer is not supported
    case GCL_HBRBACKGROUND: old = (ULONG_PTR)c.background; if (write) c.background = (HBRUSH)*write; return true;
    case GCL_HCURSOR: old = (ULONG_PTR)c.cursor; if (write) c.cursor = (HCURSOR)*write; return true;
    case GCL_HICON: old = (ULONG_PTR)c.icon; if (write) c.icon = (HICON)*write; return true;
    case GCL_HICONSM: old = (ULONG_PTR)c.iconSmall; if (write) c.iconSmall = (HICON)*write; return true;
    case GCL_HMODULE: old = (ULONG_PTR)c.instance; if (write) c.instance = (HINSTANCE)*write; return true;
    case GCL_CBWNDEXTRA: old = c.wndExtraBytes; if (write) c.wndExtraBytes = (int)*write; return true;
    // The extra byte count and the atom are fixed once registered: reading works, writing fails.
    case GCL_CBCLSEXTRA: old = c.clsExtraBytes; return !write;
    case GCL_WNDPROC: old = (ULONG_PTR)c.proc; if (write) c.proc = (WNDPROC)*write; return true;
    case GCL_STYLE: old = c.style; if (write) c.style = (UINT)*write; return true;
    case GCW_ATOM: old = c.atom; return !write;
    default: return false;
  }
}

ULONG_PTR classLong(HWND hwnd, int index, const LONG_PTR* write, size_t width) {
  auto w = findWindow(hwnd);
  if (!w) return 0;
  Lock lock(userMutex());
  ULONG_PTR old = 0;
  if (!classField(*w->cls, index, write, old, width)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Success clears the last error so a stored value of 0 can be told from a failure.
  SetLastError(ERROR_SUCCESS);
  return old;
}

}  // namespace

// The pointer-sized forms move 8 bytes.
extern "C" ULONG_PTR WINAPI GetClassLongPtrA(HWND hwnd, int index) { return classLong(hwnd, index, nullptr, 8); }
extern "C" ULONG_PTR WINAPI SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return classLong(hwnd, index, &value, 8);
}
// The 32-bit forms move 4 bytes and return the old value cut to a DWORD.
extern "C" DWORD WINAPI GetClassLongA(HWND hwnd, int index) { return (DWORD)classLong(hwnd, index, nullptr, 4); }
extern "C" DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  return (DWORD)classLong(hwnd, index, &v, 4);
}
// The word form reads 2 bytes, enough for the class atom or a word of extra bytes.
extern "C" WORD WINAPI GetClassWord(HWND hwnd, int index) { return (WORD)classLong(hwnd, index, nullptr, 2); }
