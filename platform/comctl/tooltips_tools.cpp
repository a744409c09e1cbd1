// The tool tips' tools: a window, or a rectangle of one, each with its text
// (its own, a string resource, or asked of its window each time), the
// windows subclassed to watch their mouse (TTF_SUBCLASS), and the messages
// that add, change, find and describe tools.
#include "tooltips.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace win32::comctl::tooltips {
namespace {

void storeText(Tool& tool, HINSTANCE instance, LPSTR text) {
  tool.callback = text == LPSTR_TEXTCALLBACKA;
  tool.stringId = 0;
  tool.text.clear();
  tool.instance = instance;
  if (tool.callback || !text) return;
  if (IS_INTRESOURCE(text)) {
    tool.stringId = (UINT)(UINT_PTR)text;
    return;
  }
  tool.text = text;
}

std::string loadString(HINSTANCE instance, UINT id) {
  char buffer[1024];
  int n = LoadStringA(instance, id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, (size_t)n) : std::string();
}

void fillInfo(const Tool& tool, TOOLINFOA* ti) {
  ti->uFlags = tool.flags;
  ti->hwnd = tool.hwnd;
  ti->uId = tool.id;
  ti->rect = tool.rect;
  ti->hinst = tool.instance;
  if (ti->cbSize > TTTOOLINFOA_V1_SIZE) ti->lParam = tool.lParam;
  // The text pointer is the caller's buffer (TTM_GETTEXT) or left as it is.
}

// Subclassed tool windows (TTF_SUBCLASS): their own procedure and the tip
// windows that watch them. Per process, as window procedures are.
struct Subclass {
  WNDPROC original = nullptr;
  std::vector<HWND> watchers;
};
std::mutex subclassLock;
std::map<HWND, Subclass>& subclasses() {
  static std::map<HWND, Subclass> table;
  return table;
}

LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = nullptr;
  std::vector<HWND> watchers;
  {
    std::lock_guard<std::mutex> guard(subclassLock);
    auto it = subclasses().find(hwnd);
    if (it == subclasses().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    original = it->second.original;
    watchers = it->second.watchers;
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      subclasses().erase(it);
    }
  }
  if (isMouseMessage(msg)) {
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ClientToScreen(hwnd, &pt);
    MSG m{hwnd, msg, wParam, lParam, (DWORD)GetMessageTime(), pt};
    for (HWND tip : watchers)
      if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  return CallWindowProcA(original, hwnd, msg, wParam, lParam);
}

void subclass(HWND tip, const Tool& tool) {
  HWND target = watchedWindow(tool);
  if (!IsWindow(target)) return;
  std::lock_guard<std::mutex> guard(subclassLock);
  auto [it, made] = subclasses().try_emplace(target);
  if (made)
    it->second.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
  if (std::find(it->second.watchers.begin(), it->second.watchers.end(), tip) == it->second.watchers.end())
    it->second.watchers.push_back(tip);
}

LRESULT addTool(HWND hwnd, ToolTips& tt, const TOOLINFOA* ti) {
  if (!validInfo(ti)) return FALSE;
  Tool tool;
  tool.flags = ti->uFlags;
  tool.hwnd = ti->hwnd;
  tool.id = ti->uId;
  tool.rect = ti->rect;
  tool.lParam = ti->cbSize > TTTOOLINFOA_V1_SIZE ? ti->lParam : 0;
  storeText(tool, ti->hinst, ti->lpszText);
  int existing = findTool(tt, ti);
  if (existing >= 0)
    tt.tools[(size_t)existing] = tool;
  else
    tt.tools.push_back(tool);
  if (tool.flags & TTF_SUBCLASS) subclass(hwnd, tool);
  return TRUE;
}

LRESULT delTool(HWND hwnd, ToolTips& tt, const TOOLINFOA* ti) {
  int index = findTool(tt, ti);
  if (index < 0) return 0;
  if (index == tt.shownTool) pop(hwnd, tt);
  if (index == tt.current) KillTimer(hwnd, kInitialTimer);
  // The indexes of the tools after it move down; its own are gone.
  for (int* kept : {&tt.current, &tt.tracked, &tt.shownTool}) {
    if (*kept == index)
      *kept = -1;
    else if (*kept > index)
      --*kept;
  }
  tt.tools.erase(tt.tools.begin() + index);
  return 0;
}

}  // namespace

int findTool(const ToolTips& tt, const TOOLINFOA* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < tt.tools.size(); ++i)
    if (tt.tools[i].hwnd == ti->hwnd && tt.tools[i].id == ti->uId) return (int)i;
  return -1;
}

HWND watchedWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? (HWND)tool.id : tool.hwnd; }

void unsubscribe(HWND tip) {
  std::lock_guard<std::mutex> guard(subclassLock);
  for (auto& [hwnd, sc] : subclasses()) std::erase(sc.watchers, tip);
}

// A TTF_IDISHWND tool is the whole window, another tool its rectangle of its window.
int hitTool(const ToolTips& tt, HWND window, POINT pt) {
  for (size_t i = 0; i < tt.tools.size(); ++i) {
    const Tool& t = tt.tools[i];
    if (t.flags & TTF_IDISHWND) {
      if ((HWND)t.id == window) return (int)i;
    } else if (t.hwnd == window && PtInRect(&t.rect, pt)) {
      return (int)i;
    }
  }
  return -1;
}

// The answer of a callback tool's window may be a string, a buffer in the
// record, or a resource id; the tool keeps it when it carries TTF_DI_SETITEM.
std::string textOf(HWND hwnd, Tool& tool) {
  if (tool.stringId) return loadString(tool.instance, tool.stringId);
  if (!tool.callback) return tool.text;
  NMTTDISPINFOA info{};
  info.hinst = nullptr;
  info.uFlags = tool.flags;
  info.lParam = tool.lParam;
  info.lpszText = info.szText;
  NMHDR& hdr = info.hdr;
  hdr.hwndFrom = hwnd;
  hdr.idFrom = tool.id;
  hdr.code = TTN_GETDISPINFOA;
  if (IsWindow(tool.hwnd)) SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  std::string text;
  if (info.hinst && IS_INTRESOURCE(info.lpszText))
    text = loadString(info.hinst, (UINT)(UINT_PTR)info.lpszText);
  else if (info.lpszText == info.szText)
    text.assign(info.szText, strnlen(info.szText, sizeof info.szText));
  else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
    text = info.lpszText;
  if (info.uFlags & TTF_DI_SETITEM) {
    tool.callback = false;
    tool.text = text;
  }
  return text;
}

LRESULT sendToolNotify(HWND hwnd, const Tool& tool, UINT code) {
  NMHDR hdr{hwnd, tool.id, code};
  if (!IsWindow(tool.hwnd)) return 0;
  return SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT onAddTool(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) { return addTool(hwnd, tt, toolInfoOf(lParam)); }

LRESULT onDelTool(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) { return delTool(hwnd, tt, toolInfoOf(lParam)); }

LRESULT onNewToolRect(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  const TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = findTool(tt, ti);
  if (index >= 0) tt.tools[(size_t)index].rect = ti->rect;
  return 0;
}

// The tool's new text; a tip showing it shows the new text at once.
LRESULT onUpdateTipText(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  const TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = findTool(tt, ti);
  if (index < 0) return 0;
  storeText(tt.tools[(size_t)index], ti->hinst, ti->lpszText);
  if (tt.shown && index == tt.shownTool) showTool(hwnd, tt, index, index == tt.tracked);
  return 0;
}

LRESULT onGetToolInfo(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = validInfo(ti) ? findTool(tt, ti) : -1;
  if (index < 0) return FALSE;
  fillInfo(tt.tools[(size_t)index], ti);
  return TRUE;
}

LRESULT onSetToolInfo(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  const TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = validInfo(ti) ? findTool(tt, ti) : -1;
  if (index >= 0) addTool(hwnd, tt, ti);
  return 0;
}

// wParam: the buffer's size in characters (0 from old callers, who
// promise 80, the size of the dispinfo buffer).
LRESULT onGetText(HWND, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = findTool(tt, ti);
  if (!ti || !ti->lpszText || IS_INTRESOURCE(ti->lpszText) || ti->lpszText == LPSTR_TEXTCALLBACKA) return 0;
  const int size = wParam ? (int)wParam : 80;
  if (index < 0) {
    ti->lpszText[0] = '\0';
    return 0;
  }
  const Tool& tool = tt.tools[(size_t)index];
  const std::string text = tool.stringId ? loadString(tool.instance, tool.stringId) : tool.text;
  lstrcpynA(ti->lpszText, text.c_str(), size);
  return (LRESULT)std::min<size_t>(text.size(), (size_t)size - 1);
}

LRESULT onHitTest(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
  if (!hit) return FALSE;
  const int index = hitTool(tt, hit->hwnd, hit->pt);
  if (index < 0) return FALSE;
  hit->ti.cbSize = sizeof(TOOLINFOA);
  fillInfo(tt.tools[(size_t)index], &hit->ti);
  return TRUE;
}

LRESULT onEnumTools(HWND, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  TOOLINFOA* ti = toolInfoOf(lParam);
  if (!validInfo(ti) || wParam >= tt.tools.size()) return FALSE;
  fillInfo(tt.tools[wParam], ti);
  return TRUE;
}

LRESULT onGetCurrentTool(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  TOOLINFOA* ti = toolInfoOf(lParam);
  if (tt.shownTool < 0 || !tt.shown) return FALSE;
  if (validInfo(ti)) fillInfo(tt.tools[(size_t)tt.shownTool], ti);
  return TRUE;
}

LRESULT onGetToolCount(HWND, ToolTips& tt, UINT, WPARAM, LPARAM) { return (LRESULT)tt.tools.size(); }

}  // namespace win32::comctl::tooltips
