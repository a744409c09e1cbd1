// The idle script of runs without a display (see internal/user/idlescript.h).
#include <commctrl.h>
#include <internal/user/idlescript.h>
#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>
#include <internal/user/userscript.h>
#include <windows.h>

#include "display.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

namespace win32::script {

namespace {

std::mutex g_lock;
std::deque<std::string> g_actions;
bool g_loaded = false;

// Splits on ';' and keeps only non-empty pieces, appending to what is already queued; for example
// "a;;b;" queues "a" then "b": the empty piece between the two semicolons and the one after the
// last are dropped. An empty text queues nothing.
void parseInto(const std::string& text) {
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(';', start);
    std::string action = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!action.empty()) g_actions.push_back(action);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// g_lock held.
void load() {
  // Callers hold g_lock. The flag is set before parsing, so the environment is read at most once,
  // and never once setIdleScript has set the flag.
  if (g_loaded) return;
  g_loaded = true;
  const char* script = std::getenv("KY_INPUT_SCRIPT");
  parseInto(script ? script : "");
}

// Names looked up case-insensitively by the key: action, so "escape" and "Escape" both find
// VK_ESCAPE.
struct KeyName {
  const char* name;
  UINT vk;
};
constexpr KeyName kKeys[] = {
    {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Tab", VK_TAB},       {"Space", VK_SPACE},   {"Back", VK_BACK},
    {"Delete", VK_DELETE}, {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},     {"Right", VK_RIGHT},
    {"Home", VK_HOME},     {"End", VK_END},       {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"F1", VK_F1},
    {"F2", VK_F2},         {"F3", VK_F3},         {"F4", VK_F4},         {"F5", VK_F5},         {"F6", VK_F6},
    {"F7", VK_F7},         {"F8", VK_F8},         {"F9", VK_F9},         {"F10", VK_F10},       {"F11", VK_F11},
    {"F12", VK_F12}};

// EnumThreadWindows callback: answering FALSE stops the enumeration, so `found` keeps the first
// visible window in enumeration order.
BOOL CALLBACK firstVisible(HWND hwnd, LPARAM found) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// The thread's window the script acts on: the active one, else the first
// visible top-level one.
HWND target() {
  // An active window that is hidden is passed over in favour of a visible one of this thread.
  HWND active = GetActiveWindow();
  if (active && IsWindowVisible(active)) return active;
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), firstVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Each '&' followed by a character other than '&' is dropped, so "&Open" becomes "Open". A "&&"
// pair and a final '&' are kept as they stand.
std::string withoutAmpersands(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

// Only ASCII digits count, so "12" is matched as a control id while "-1" or "" is matched as text.
bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

struct ControlSearch {
  std::string wanted;
  bool byId;
  HWND found = nullptr;
};

// A hidden window is skipped, but EnumChildWindows still visits its children. Text is compared
// case-insensitively, both as shown and with mnemonic ampersands removed, and only its first 255
// characters are read. Answering FALSE on a match stops at the first one found.
BOOL CALLBACK matchControl(HWND hwnd, LPARAM param) {
  auto& search = *reinterpret_cast<ControlSearch*>(param);
  if (!IsWindowVisible(hwnd)) return TRUE;
  if (search.byId) {
    if (GetDlgCtrlID(hwnd) == std::atoi(search.wanted.c_str())) search.found = hwnd;
  } else {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    std::string shown = text;
    if (lstrcmpiA(shown.c_str(), search.wanted.c_str()) == 0 ||
        lstrcmpiA(withoutAmpersands(shown).c_str(), search.wanted.c_str()) == 0)
      search.found = hwnd;
  }
  return search.found ? FALSE : TRUE;
}

// The visible control of `window` (at any depth) with that id or text.
HWND findControl(HWND window, const std::string& control) {
  ControlSearch search{control, isNumber(control)};
  EnumChildWindows(window, matchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The class name is read into 64 bytes and compared case-insensitively.
bool isClass(HWND hwnd, const char* name) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return lstrcmpiA(cls, name) == 0;
}

// Where in `list` (a list box) the item `item` is, scrolled into view as a
// person would; false when the list has no such item.
bool itemPoint(HWND list, const std::string& item, POINT& at) {
  // A start of -1 searches the whole list. When the item's rectangle lies outside the client area,
  // the list is scrolled to put it at the top and the rectangle is read again. The point is 4
  // pixels in from the left at mid-height; an item spanning 32 to 48 gives y 40.
  LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)item.c_str());
  if (index == LB_ERR) return false;
  RECT client{}, rect{};
  GetClientRect(list, &client);
  SendMessageA(list, LB_GETITEMRECT, index, (LPARAM)&rect);
  if (rect.top < client.top || rect.bottom > client.bottom) {
    SendMessageA(list, LB_SETTOPINDEX, index, 0);
    SendMessageA(list, LB_GETITEMRECT, index, (LPARAM)&rect);
  }
  at = POINT{rect.left + 4, (rect.top + rect.bottom) / 2};
  return true;
}

// The same for a list view's item (by its label), on its label.
bool listViewItemPoint(HWND list, const std::string& item, POINT& at) {
  // LVM_GETITEMRECT reads which part to measure from rect.left, so LVIR_LABEL must be stored there
  // before the call.
  LVFINDINFOA find{};
  find.flags = LVFI_STRING;
  find.psz = item.c_str();
  LRESULT index = SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  if (index < 0) return false;
  SendMessageA(list, LVM_ENSUREVISIBLE, index, FALSE);
  RECT rect{};
  rect.left = LVIR_LABEL;
  if (!SendMessageA(list, LVM_GETITEMRECT, index, (LPARAM)&rect)) return false;
  at = POINT{rect.left + 2, (rect.top + rect.bottom) / 2};
  return true;
}

void press(HWND hwnd, POINT at, bool twice) {
  if (twice)
    win32::input::doubleClick(hwnd, at.x, at.y);
  else
    win32::input::click(hwnd, at.x, at.y);
}

// click:CONTROL or click:CONTROL:ITEM (dblclick the same).
void clickAction(const std::string& target, HWND window, bool twice) {
  // Only the first ':' splits the target, so "list:a:b" names control "list" and item "a:b"; a
  // control's text cannot contain a colon here.
  std::string control = target, item;
  bool withItem = false;
  size_t colon = target.find(':');
  if (colon != std::string::npos) {
    control = target.substr(0, colon);
    item = target.substr(colon + 1);
    withItem = true;
  }
  HWND hwnd = findControl(window, control);
  if (!hwnd) {
    announce("input script: no control " + control);
    return;
  }
  SetForegroundWindow(window);
  if (!withItem) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // Without an item the click lands at the centre of the client area; an 80 by 20 control is
    // clicked at (40, 10).
    press(hwnd, POINT{r.right / 2, r.bottom / 2}, twice);
    return;
  }
  HWND list = hwnd;
  // For a combo box the click goes to its list window. The low two style bits hold the combo type,
  // and only the simple kind keeps its list shown.
  if (isClass(hwnd, "ComboBox")) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(hwnd, &info) || !info.hwndList) {
      announce("input script: no list in " + control);
      return;
    }
    list = info.hwndList;
    // A drop-down combo box shows its list first, as a click on it does.
    if ((GetWindowLongA(hwnd, GWL_STYLE) & 3) != CBS_SIMPLE) SendMessageA(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
  } else if (!isClass(hwnd, "ListBox") && !isClass(hwnd, WC_LISTVIEWA)) {
    announce("input script: " + control + " has no items");
    return;
  }
  POINT at{};
  const bool found = isClass(list, WC_LISTVIEWA) ? listViewItemPoint(list, item, at) : itemPoint(list, item, at);
  if (!found) {
    announce("input script: no item " + item + " in " + control);
    // A drop-down opened above is closed again when the item is missing; `list != hwnd` holds only
    // for combo boxes.
    if (list != hwnd) SendMessageA(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
  press(list, at, twice);
}

// read:CONTROL: what the control shows, told on stderr.
void readAction(const std::string& control, HWND window) {
  HWND hwnd = findControl(window, control);
  if (!hwnd) {
    announce("input script: no control " + control);
    return;
  }
  // The buffer has room for the terminator, then shrinks to the count GetWindowTextA reports, so
  // no trailing NUL reaches the announcement.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  announce("read: " + control + " shows \"" + text + "\"");
}

void run(const std::string& action, HWND window) {
  // Each prefix is tested with rfind at position 0, and each substr offset equals its prefix's
  // length: "snapshot:" is 9 characters, "key:" is 4.
  if (action.rfind("snapshot:", 0) == 0) {
    const std::string path = action.substr(9);
    if (win32::snapshot::saveWindowPng(window, path.c_str()))
      announce("snapshot: " + path);
    else
      announce("snapshot: " + path + " could not be written");
    return;
  }
  if (action.rfind("key:", 0) == 0) {
    const std::string name = action.substr(4);
    for (const KeyName& key : kKeys)
      if (lstrcmpiA(key.name, name.c_str()) == 0) {
        SetForegroundWindow(window);
        win32::input::keyPress(key.vk);
        return;
      }
    announce("input script: no key named " + name);
    return;
  }
  if (action.rfind("text:", 0) == 0) {
    SetForegroundWindow(window);
    // Keys with no focus window reach no control: the text would be lost.
    if (!GetFocus()) {
      announce("input script: " + action + " cannot be typed: no window has the keyboard focus");
      return;
    }
    win32::input::typeText(action.substr(5).c_str());
    return;
  }
  if (action.rfind("read:", 0) == 0) {
    readAction(action.substr(5), window);
    return;
  }
  if (action.rfind("click:", 0) == 0) {
    clickAction(action.substr(6), window, false);
    return;
  }
  if (action.rfind("dblclick:", 0) == 0) {
    clickAction(action.substr(9), window, true);
    return;
  }
  // Only the exact word matches. WM_CLOSE is posted, so the step returns before the window handles
  // it.
  if (action == "close") {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return;
  }
  announce("input script: unknown action " + action);
}

}  // namespace

// A run without a display whose window waits for input that nobody can
// give (no script, or its script used up) says so, once, with the way out.
void tellWaitingHeadless() {
  // The first load is a cheap early exit. exchange lets exactly one caller announce, and only once
  // a target window exists, so a later window can still trigger the message.
  static std::atomic<bool> told{false};
  if (told.load() || win32::user::display::onServer()) return;
  HWND window = target();
  if (!window || !IsWindowEnabled(window) || told.exchange(true)) return;
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  announce(std::string("\"") + title +
           "\" waits for input on a headless display (no DISPLAY): nobody can type here. Give the run a script of "
           "what a person would do, e.g. KY_INPUT_SCRIPT='snapshot:panel.png;key:Escape', or a display");
}

// Answers true when an action ran, false when none is left or no window can receive it. The lock
// is not held while target() or the action runs, and the queue is checked again before popping
// because setIdleScript may have emptied it in between.
bool runIdleStep() {
  std::string action;
  bool none;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    load();
    none = g_actions.empty();
  }
  if (none) {
    tellWaitingHeadless();
    return false;
  }
  HWND window = target();
  if (!window) return false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_actions.empty()) return false;
    action = g_actions.front();
    g_actions.pop_front();
  }
  run(action, window);
  return true;
}

bool idleScriptPending() {
  std::lock_guard<std::mutex> lock(g_lock);
  load();
  return !g_actions.empty();
}

// Marking the script loaded means the environment variable is never read afterwards; any actions
// still pending are discarded.
void setIdleScript(const std::string& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_loaded = true;
  g_actions.clear();
  parseInto(script);
}

}  // namespace win32::script
