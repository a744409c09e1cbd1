// Popup menus shown as windows of the menu class ("#32768") and tracked
// with the mouse and keys, for programs on a display (headless runs take
// the scripted choice instead, menutrack.cpp).
//
// Each open level (the menu and the submenus opened from it) is a topmost
// tool popup, which a display shows as an override-redirect window. The
// first level holds the capture while the menu is tracked, so that a click
// anywhere else dismisses it. A command is chosen when the button comes up
// over it, or with Return; Escape closes the innermost level; the arrow keys
// move through the items and open and close submenus; an item's mnemonic
// chooses or opens it.
#include "input.h"
#include "menu.h"
#include "queue.h"
#include "systemclass.h"
#include "window.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace win32::user {

void fillWithBrush(HDC dc, const RECT& r, HBRUSH brush);  // paint.cpp

namespace {

constexpr int kBorder = 3;           // the raised edge around the items
constexpr int kCheckColumn = 18;     // room for a check mark left of the text
constexpr int kArrowColumn = 16;     // room for a submenu's arrow right of the text
constexpr int kColumnGap = 16;       // between the text and the shortcut column
constexpr int kSeparatorHeight = 8;
const LPCSTR kMenuClass = MAKEINTATOM(0x8000);  // "#32768", the menu class of Windows

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
  int hot = -1;
};

std::string label(const MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }
std::string shortcut(const MenuItem& item) {
  size_t tab = item.text.find('\t');
  return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}
bool choosable(const MenuItem& item) { return !item.separator() && item.enabled(); }

// Item rectangles (client coordinates) and the window's size.
SIZE layoutItems(Level& level) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int textWidth = 0, keyWidth = 0;
  for (const MenuItem& item : level.items) {
    SIZE s{};
    std::string text = label(item), keys = shortcut(item);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
    textWidth = std::max<int>(textWidth, r.right);
    if (!keys.empty() && GetTextExtentPoint32A(dc, keys.c_str(), (int)keys.size(), &s))
      keyWidth = std::max<int>(keyWidth, s.cx);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  const int width = kCheckColumn + textWidth + (keyWidth ? kColumnGap + keyWidth : 0) + kArrowColumn;
  const int height = GetSystemMetrics(SM_CYMENU);
  level.rects.clear();
  int y = kBorder;
  for (const MenuItem& item : level.items) {
    int h = item.separator() ? kSeparatorHeight : height;
    level.rects.push_back(RECT{kBorder, y, kBorder + width, y + h});
    y += h;
  }
  return SIZE{width + 2 * kBorder, y + kBorder};
}

void paintItem(HDC dc, const MenuItem& item, const RECT& r, bool hot) {
  if (item.separator()) {
    RECT line{r.left + 1, r.top + kSeparatorHeight / 2 - 1, r.right - 1, r.top + kSeparatorHeight / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  if (hot) fillWithBrush(dc, r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(!item.enabled() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT text = r;
  text.left += kCheckColumn;
  text.right -= kArrowColumn;
  std::string s = label(item), keys = shortcut(item);
  DrawTextA(dc, s.c_str(), (int)s.size(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!keys.empty()) DrawTextA(dc, keys.c_str(), (int)keys.size(), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  if (item.state & MFS_CHECKED) {
    RECT mark{r.left, r.top, r.left + kCheckColumn, r.bottom};
    DrawTextA(dc, "\xd7", 1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  if (item.subMenu) {
    RECT arrow{r.right - kArrowColumn, r.top, r.right, r.bottom};
    DrawTextA(dc, "\xbb", 1, &arrow, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

// Where each open popup menu stands, for GetMenuItemRect and MenuItemFromPoint.
struct OpenMenus {
  std::mutex mutex;
  std::map<HMENU, HWND> windows;
};
OpenMenus& openMenus() {
  static OpenMenus* m = new OpenMenus;
  return *m;
}

Level* levelOf(HWND window) { return (Level*)GetWindowLongPtrA(window, GWLP_USERDATA); }

// The window's menu is no longer shown in it: its level goes.
void forgetLevel(HWND window) {
  std::unique_ptr<Level> level(levelOf(window));
  if (!level) return;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  std::lock_guard<std::mutex> guard(openMenus().mutex);
  auto it = openMenus().windows.find(level->menu);
  if (it != openMenus().windows.end() && it->second == window) openMenus().windows.erase(it);
}

LRESULT CALLBACK menuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Level* level = levelOf(hwnd);
  switch (msg) {
    case WM_NCDESTROY:
      forgetLevel(hwnd);  // the window owns the level it shows
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the owner stays active while its menu is open
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT all;
      GetClientRect(hwnd, &all);
      fillWithBrush(dc, all, GetSysColorBrush(COLOR_MENU));
      DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
      if (level) {
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (size_t i = 0; i < level->items.size(); ++i)
          paintItem(dc, level->items[i], level->rects[i], (int)i == level->hot);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

const SystemClass kMenuWindowClass({kMenuClass, menuProc, CS_SAVEBITS, 0, IDC_ARROW, COLOR_MENU + 1});

// The press that opened a menu was the menu's: the next press at the same
// place (opening the menu again) is a single click, not the second of a double.
void forgetLastClick() {
  auto q = currentQueue();
  Lock lock(userMutex());
  q->lastClickMsg = 0;
}

class Tracking {
 public:
  Tracking(HWND owner, const std::function<bool()>& ended) : owner_(owner), ended_(ended) {}
  bool escaped() const { return escaped_; }
  ~Tracking() {
    while (!levels_.empty()) closeInnermost();
  }
  Tracking(const Tracking&) = delete;
  Tracking& operator=(const Tracking&) = delete;

  // Tracks from the menu shown in `first`, which the caller made and destroys.
  UINT run(HWND first) {
    Level* level = levelOf(first);
    if (!level) return 0;
    first_ = first;
    levels_.push_back(level);
    setMenuCapture(first);
    UINT chosen = 0;
    bool done = false;
    while (!done && !ended_()) {
      MSG m;
      if (!GetMessageA(&m, nullptr, 0, 0)) {
        PostQuitMessage((int)m.wParam);  // the loop above this one ends too
        break;
      }
      if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) done = mouse(m, chosen);
      else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        // The character of a key comes next, for the mnemonics; the keys the
        // menu acts on make none (an Escape's would reach the window after the menu).
        if (!isMenuKey((UINT)m.wParam)) TranslateMessage(&m);
        done = key((UINT)m.wParam, chosen);
      }
      else if (m.message == WM_CHAR) done = mnemonic((char)m.wParam, chosen);
      else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP) DispatchMessageA(&m);
      if (GetCapture() != levels_.front()->window) done = true;  // taken away: dismissed
    }
    releaseMenuCapture();
    forgetLastClick();
    return chosen;
  }

 private:
  bool open(HMENU menu, POINT at) {
    HWND window = createMenuWindow(owner_);
    if (!window) return false;
    if (!showMenuWindow(window, menu, at)) {
      DestroyWindow(window);
      return false;
    }
    levels_.push_back(levelOf(window));
    return true;
  }

  void closeInnermost() {
    HWND window = levels_.back()->window;
    levels_.pop_back();
    if (!levels_.empty() && GetCapture() == window) setMenuCapture(levels_.front()->window);
    if (window != first_) DestroyWindow(window);
  }

  void setHot(Level& level, int index) {
    if (level.hot == index) return;
    level.hot = index;
    InvalidateRect(level.window, nullptr, FALSE);
  }

  // Opens the submenu of the hot item of level `depth`, next to the item.
  void openSubmenu(size_t depth) {
    Level& level = *levels_[depth];
    const MenuItem& item = level.items[level.hot];
    RECT r = level.rects[level.hot];
    POINT at{r.right, r.top - kBorder};
    ClientToScreen(level.window, &at);
    open(item.subMenu, at);
  }

  // The level and item under a screen point (innermost level first); false when outside every level.
  bool itemAt(POINT screen, size_t& depth, int& index) {
    for (size_t d = levels_.size(); d-- > 0;) {
      Level& level = *levels_[d];
      RECT window;
      GetWindowRect(level.window, &window);
      if (!PtInRect(&window, screen)) continue;
      POINT client = screen;
      ScreenToClient(level.window, &client);
      depth = d;
      index = -1;
      for (size_t i = 0; i < level.rects.size(); ++i)
        if (PtInRect(&level.rects[i], client)) index = (int)i;
      return true;
    }
    return false;
  }

  bool mouse(const MSG& m, UINT& chosen) {
    POINT screen{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    if (m.message != WM_MOUSEWHEEL) ClientToScreen(m.hwnd, &screen);
    size_t depth;
    int index;
    const bool inside = itemAt(screen, depth, index);
    if (!inside) {
      // A press outside every level dismisses the menu.
      return m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN;
    }
    Level& level = *levels_[depth];
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONDOWN) {
      // Deeper levels close unless they hang from the item under the pointer.
      while (levels_.size() > depth + 1 && !(index >= 0 && level.hot == index && level.items[index].subMenu))
        closeInnermost();
      setHot(level, index >= 0 && !level.items[index].separator() ? index : -1);
      if (index >= 0 && level.items[index].subMenu && choosable(level.items[index]) && levels_.size() == depth + 1)
        openSubmenu(depth);
      return false;
    }
    if (m.message == WM_LBUTTONUP && index >= 0 && choosable(level.items[index]) && !level.items[index].subMenu) {
      chosen = level.items[index].id;
      return true;
    }
    return false;
  }

  bool key(UINT vk, UINT& chosen) {
    Level& level = *levels_.back();
    const int count = (int)level.items.size();
    auto step = [&](int direction) {
      for (int n = 0, i = level.hot; n < count; ++n) {
        i = (i + direction + count) % count;
        if (!level.items[i].separator()) {
          setHot(level, i);
          return;
        }
      }
    };
    switch (vk) {
      case VK_ESCAPE:
        if (levels_.size() == 1) return escaped_ = true;
        closeInnermost();
        return false;
      case VK_MENU:
      case VK_F10:
        return true;  // menu mode ends
      case VK_LEFT:
        if (levels_.size() > 1) closeInnermost();
        return false;
      case VK_UP: step(-1); return false;
      case VK_DOWN: step(1); return false;
      case VK_RIGHT:
      case VK_RETURN:
        if (level.hot < 0 || !choosable(level.items[level.hot])) return false;
        if (level.items[level.hot].subMenu) {
          openSubmenu(levels_.size() - 1);
          if (levels_.back() != &level) step(1);  // the first item of the new level
          return false;
        }
        if (vk == VK_RIGHT) return false;
        chosen = level.items[level.hot].id;
        return true;
      default:
        return false;
    }
  }

  bool mnemonic(char c, UINT& chosen) {
    Level& level = *levels_.back();
    const char wanted = (char)toupper((unsigned char)c);
    for (size_t i = 0; i < level.items.size(); ++i) {
      if (!choosable(level.items[i]) || menuMnemonic(level.items[i].text) != wanted) continue;
      setHot(level, (int)i);
      return key(VK_RETURN, chosen);
    }
    return false;
  }

  HWND owner_;
  const std::function<bool()>& ended_;
  HWND first_ = nullptr;
  std::vector<Level*> levels_;  // owned by their windows
  bool escaped_ = false;
};

// Lights item `index` of the bar (and puts out the one lit before).
void lightBarItem(HWND top, HMENU bar, int& lit, int index) {
  if (lit == index) return;
  if (lit >= 0) HiliteMenuItem(top, bar, (UINT)lit, MF_BYPOSITION | MF_UNHILITE);
  lit = index;
  if (lit >= 0) HiliteMenuItem(top, bar, (UINT)lit, MF_BYPOSITION | MF_HILITE);
}

// The next bar item from `index` in `direction` that is no separator.
int stepAlongBar(const std::vector<MenuItem>& items, int index, int direction) {
  const int count = (int)items.size();
  for (int n = 0, i = index; n < count; ++n) {
    i = (i + direction + count) % count;
    if (!items[i].separator()) return i;
  }
  return index;
}

}  // namespace

bool isMenuKey(UINT vk) {
  switch (vk) {
    case VK_ESCAPE: case VK_RETURN: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_MENU: case VK_F10:
      return true;
    default:
      return false;
  }
}

HWND createMenuWindow(HWND owner) {
  return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                         nullptr, nullptr);
}

bool showMenuWindow(HWND window, HMENU menu, POINT at) {
  auto snapshot = snapshotMenu(menu);
  if (!snapshot || !IsWindow(window)) return false;
  forgetLevel(window);
  auto level = std::make_unique<Level>();
  level->menu = menu;
  level->window = window;
  level->items = snapshot->items;
  SIZE size = layoutItems(*level);
  // Kept on the screen: a menu that would leave it opens the other way.
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  if (at.x + size.cx > screenW) at.x = std::max(0, (int)(at.x - size.cx));
  if (at.y + size.cy > screenH) at.y = std::max(0, screenH - (int)size.cy);
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)level.release());
  {
    std::lock_guard<std::mutex> guard(openMenus().mutex);
    openMenus().windows[menu] = window;
  }
  SetWindowPos(window, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

UINT trackMenuWindow(HWND window, HWND owner, const std::function<bool()>& ended, bool* escaped) {
  Tracking tracking(owner, ended);
  UINT chosen = tracking.run(window);
  if (escaped) *escaped = tracking.escaped();
  return chosen;
}

int trackMenuBarKeys(HWND top, HMENU bar, int index, const std::function<bool()>& ended) {
  auto snapshot = snapshotMenu(bar);
  if (!snapshot || snapshot->items.empty()) return -1;
  const auto& items = snapshot->items;
  if (index < 0 || (size_t)index >= items.size()) index = stepAlongBar(items, -1, 1);
  int lit = -1;
  lightBarItem(top, bar, lit, index);
  setMenuCapture(top);
  int open = -1;
  bool done = false;
  while (!done && !ended()) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage((int)m.wParam);
      break;
    }
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        switch (m.wParam) {
          case VK_ESCAPE: case VK_MENU: case VK_F10: done = true; break;
          case VK_LEFT: case VK_RIGHT:
            lightBarItem(top, bar, lit, stepAlongBar(items, lit, m.wParam == VK_LEFT ? -1 : 1));
            break;
          case VK_DOWN: case VK_UP: case VK_RETURN: open = lit, done = true; break;
          default: TranslateMessage(&m);  // a mnemonic's character comes next
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR: {
        const char wanted = (char)toupper((unsigned char)m.wParam);
        for (size_t i = 0; i < items.size() && open < 0; ++i)
          if (!items[i].separator() && menuMnemonic(items[i].text) == wanted) open = (int)i;
        if (open < 0) MessageBeep(0);
        done = open >= 0;
        break;
      }
      case WM_KEYUP: case WM_SYSKEYUP: case WM_MOUSEMOVE: case WM_NCMOUSEMOVE:
        break;  // the bar's own: nothing for the window
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: {
        // A press on a bar item opens it; anywhere else it leaves menu mode.
        POINT at{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        if (m.message < WM_MOUSEFIRST) GetCursorPos(&at);
        else ClientToScreen(m.hwnd, &at);
        open = MenuItemFromPoint(top, bar, at);
        done = true;
        break;
      }
      default:
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) break;
        DispatchMessageA(&m);
    }
    if (GetCapture() != top) done = true;  // taken away: menu mode ends
  }
  releaseMenuCapture(top);
  if (IsWindow(top)) lightBarItem(top, bar, lit, -1);
  forgetLastClick();
  return open;
}

bool openMenuItemRect(HMENU menu, UINT position, RECT& rect) {
  HWND window;
  {
    std::lock_guard<std::mutex> guard(openMenus().mutex);
    auto it = openMenus().windows.find(menu);
    if (it == openMenus().windows.end()) return false;
    window = it->second;
  }
  auto* level = (Level*)GetWindowLongPtrA(window, GWLP_USERDATA);
  if (!level || position >= level->rects.size()) return false;
  rect = level->rects[position];
  MapWindowPoints(window, nullptr, (POINT*)&rect, 2);
  return true;
}

}  // namespace win32::user
