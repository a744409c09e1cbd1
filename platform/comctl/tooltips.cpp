// The "tooltips_class32" control: a list of tools (a window, or a rectangle
// of one), mouse messages relayed to it (TTM_RELAYEVENT or TTF_SUBCLASS),
// and a small popup showing the tool's text once the mouse has rested on
// it for the initial delay, hidden again after the auto-pop delay, on a
// click or when the mouse leaves the tool. Text given as LPSTR_TEXTCALLBACK
// is asked of the tool's window with TTN_GETDISPINFO each time the tip shows.
// A TTF_TRACK tool's tip is shown and moved by the program instead
// (TTM_TRACKACTIVATE, TTM_TRACKPOSITION). The tool's window hears TTN_SHOW
// before the tip appears and NM_CUSTOMDRAW while it is drawn.
#include "commonstate.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace win32::comctl {
namespace {

enum ToolTipTimer : UINT_PTR { kInitialTimer = 1, kAutoPopTimer = 2 };
constexpr int kMargin = 3;         // text to the tip's border, pixels
constexpr int kCursorHeight = 20;  // the tip shows this far below the pointer
constexpr size_t kMaxTitle = 99;   // TTM_SETTITLE: characters a title may have
constexpr int kTitleGap = 2;       // title to text

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  bool callback = false;   // LPSTR_TEXTCALLBACK
  UINT stringId = 0;       // a string resource of `instance` when not zero
  std::string text;
  LPARAM lParam = 0;
};

struct ToolTips {
  std::vector<Tool> tools;
  bool active = true;
  int initialDelay = 0;  // milliseconds; set from the double-click time at creation
  int autoPopDelay = 0;
  int reshowDelay = 0;
  int maxWidth = -1;
  int current = -1;        // the tool under the mouse
  int tracked = -1;        // TTM_TRACKACTIVATE: the TTF_TRACK tool shown where the program says
  POINT trackPoint{};      // TTM_TRACKPOSITION, screen coordinates
  int shownTool = -1;      // the tool whose tip is up
  bool shown = false;
  bool suppressed = false;  // clicked: no tip until the mouse reaches another tool
  POINT lastPoint{};        // screen coordinates of the last relayed mouse message
  std::string shownText;
  COLORREF background = GetSysColor(COLOR_INFOBK);  // TTM_SETTIPBKCOLOR
  COLORREF textColor = GetSysColor(COLOR_INFOTEXT);  // TTM_SETTIPTEXTCOLOR
  RECT margin{};                                     // TTM_SETMARGIN: extra room around the text
  HFONT font = nullptr;                              // WM_SETFONT; the GUI font until set
  std::string title;                                 // TTM_SETTITLE: drawn bold above the text
  UINT_PTR titleIcon = TTI_NONE;                     // a TTI_* value or an HICON
  HFONT titleFont = nullptr;                         // the bold face of the tip's font; the tip's own
};

ToolTips* tipsOf(HWND hwnd) { return stateOf<ToolTips>(hwnd); }

void setDefaultDelays(ToolTips& tt, int initial) {
  tt.initialDelay = initial;
  tt.autoPopDelay = initial * 10;
  tt.reshowDelay = initial / 5;
}

// The tool a TOOLINFO names: (window, id) - the id being the tool window
// itself for TTF_IDISHWND.
int findTool(const ToolTips& tt, const TOOLINFOA* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < tt.tools.size(); ++i)
    if (tt.tools[i].hwnd == ti->hwnd && tt.tools[i].id == ti->uId) return (int)i;
  return -1;
}

bool validInfo(const TOOLINFOA* ti) { return ti && ti->cbSize >= TTTOOLINFOA_V1_SIZE; }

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

bool isMouseMessage(UINT msg) {
  return msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_LBUTTONDBLCLK;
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

// The window whose mouse messages show `tool`.
HWND watchedWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? (HWND)tool.id : tool.hwnd; }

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

void unsubscribe(HWND tip) {
  std::lock_guard<std::mutex> guard(subclassLock);
  for (auto& [hwnd, sc] : subclasses()) std::erase(sc.watchers, tip);
}

// The tool at a point of `window` (client coordinates): a TTF_IDISHWND tool
// is the whole window, another tool its rectangle of its window.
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

// The text to show: asked of the tool's window for a callback tool (the
// answer may be a string, a buffer in the record, or a resource id), kept
// by the tool when the answer carries TTF_DI_SETITEM.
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

HFONT tipFont(const ToolTips& tt) { return tt.font ? tt.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

// Grows a text rectangle to the tip window's (outward) or shrinks a
// window rectangle to its text's: the border, the padding and the margins.
void adjustRect(const ToolTips& tt, RECT& r, bool outward) {
  const int sign = outward ? 1 : -1;
  constexpr int kFrame = kMargin + 1;
  r.left -= sign * (kFrame + tt.margin.left);
  r.top -= sign * (kFrame + tt.margin.top);
  r.right += sign * (kFrame + tt.margin.right);
  r.bottom += sign * (kFrame + tt.margin.bottom);
}

// The text as the tip shows it: without TTS_NOPREFIX it ends at the first
// tab and loses its ampersands ("&&" keeps one), as a menu item's text
// used for a tip would show.
std::string displayedText(HWND hwnd, const std::string& text) {
  if (GetWindowLongA(hwnd, GWL_STYLE) & TTS_NOPREFIX) return text;
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') break;
    if (c == '&') {  // marks the next character, or stands for itself doubled
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += c;
  }
  return shown;
}

UINT textFormat(const ToolTips& tt, HWND) {
  UINT format = DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;
  format |= tt.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
  return format;
}

HFONT titleFontOf(ToolTips& tt) {
  if (!tt.titleFont) {
    LOGFONTA lf{};
    GetObjectA(tipFont(tt), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    tt.titleFont = CreateFontIndirectA(&lf);
  }
  return tt.titleFont;
}

int titleIconSize(const ToolTips& tt) { return tt.titleIcon == TTI_NONE ? 0 : GetSystemMetrics(SM_CXSMICON); }

HICON titleIconHandle(const ToolTips& tt) {
  switch (tt.titleIcon) {
    case TTI_NONE: return nullptr;
    case TTI_INFO: return LoadIconA(nullptr, IDI_INFORMATION);
    case TTI_WARNING: return LoadIconA(nullptr, IDI_WARNING);
    case TTI_ERROR: return LoadIconA(nullptr, IDI_ERROR);
    default: return reinterpret_cast<HICON>(tt.titleIcon);
  }
}

// The title line (its icon, then the title in bold) above the text: its
// size, nothing when there is no title.
SIZE titleSize(HWND hwnd, ToolTips& tt) {
  if (tt.title.empty()) return SIZE{};
  const int icon = titleIconSize(tt);
  const int width = textWidth(hwnd, titleFontOf(tt), tt.title) + (icon ? icon + kMargin : 0);
  const int height = std::max<int>(fontMetrics(hwnd, titleFontOf(tt)).tmHeight, icon);
  return SIZE{width, height + kTitleGap};
}

SIZE tipSize(HWND hwnd, ToolTips& tt, const std::string& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, tipFont(tt));
  RECT r{0, 0, tt.maxWidth > 0 ? tt.maxWidth : 0, 0};
  DrawTextA(dc, text.c_str(), (int)text.size(), &r, textFormat(tt, hwnd) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  const SIZE title = titleSize(hwnd, tt);
  r.right = std::max<LONG>(r.right, r.left + title.cx);
  r.bottom += title.cy;
  adjustRect(tt, r, true);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void pop(HWND hwnd, ToolTips& tt) {
  KillTimer(hwnd, kAutoPopTimer);
  if (!tt.shown) return;
  tt.shown = false;
  ShowWindow(hwnd, SW_HIDE);
  const int tool = tt.shownTool;
  tt.shownTool = -1;
  if (tool >= 0 && (size_t)tool < tt.tools.size()) sendToolNotify(hwnd, tt.tools[(size_t)tool], TTN_POP);
}

// Where the tip of `tool` goes: at the tracking point for a tracked tool
// (kept on the screen unless TTF_ABSOLUTE), centred below the tool for
// TTF_CENTERTIP, else below the pointer.
POINT placeFor(const ToolTips& tt, const Tool& tool, bool tracking, SIZE size) {
  if (tracking) {
    POINT at = tt.trackPoint;
    if (!(tool.flags & TTF_ABSOLUTE)) {
      const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
      at.x = std::max(0, std::min<int>(at.x, screenWidth - size.cx));
      at.y = std::max(0, std::min<int>(at.y, screenHeight - size.cy));
    }
    return at;
  }
  if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    if (tool.flags & TTF_IDISHWND) GetClientRect(watchedWindow(tool), &r);
    MapWindowPoints(watchedWindow(tool), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return POINT{(r.left + r.right - size.cx) / 2, r.bottom + 2};
  }
  return POINT{tt.lastPoint.x, tt.lastPoint.y + kCursorHeight};
}

// Shows the tip of tool `index` (the tracked one when `tracking`). The
// tool's window hears TTN_SHOW first; an answer of TRUE says it placed the
// tip itself.
void showTool(HWND hwnd, ToolTips& tt, int index, bool tracking) {
  KillTimer(hwnd, kInitialTimer);
  if (!tt.active || index < 0 || (size_t)index >= tt.tools.size()) return;
  Tool& tool = tt.tools[(size_t)index];
  const std::string text = displayedText(hwnd, textOf(hwnd, tool));
  if (text.empty()) return;  // a tool without text shows no tip
  tt.shownText = text;
  tt.shownTool = index;
  SetWindowTextA(hwnd, text.c_str());
  const SIZE size = tipSize(hwnd, tt, text);
  const POINT at = placeFor(tt, tool, tracking, size);
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  if (!sendToolNotify(hwnd, tool, TTN_SHOW) && IsWindow(hwnd))
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  if (!IsWindow(hwnd)) return;
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  tt.shown = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!tracking && tt.autoPopDelay > 0) SetTimer(hwnd, kAutoPopTimer, (UINT)tt.autoPopDelay, nullptr);
}

void show(HWND hwnd, ToolTips& tt) {
  if (tt.tracked >= 0) return;  // a tracked tip is the program's to show
  showTool(hwnd, tt, tt.current, false);
}

// TTM_TRACKACTIVATE: shows (or hides) the tip of a TTF_TRACK tool at the
// tracking point, whatever the mouse does.
void trackActivate(HWND hwnd, ToolTips& tt, bool on, const TOOLINFOA* ti) {
  if (!on) {
    if (tt.tracked >= 0 && tt.shownTool == tt.tracked) pop(hwnd, tt);
    tt.tracked = -1;
    return;
  }
  const int index = findTool(tt, ti);
  if (index < 0 || !(tt.tools[(size_t)index].flags & TTF_TRACK)) return;
  pop(hwnd, tt);
  tt.tracked = index;
  showTool(hwnd, tt, index, true);
}

void relay(HWND hwnd, ToolTips& tt, const MSG* m) {
  if (!m || !isMouseMessage(m->message) || tt.tracked >= 0) return;
  tt.lastPoint = m->pt;
  if (m->message != WM_MOUSEMOVE) {  // a click hides the tip until the mouse moves on
    pop(hwnd, tt);
    KillTimer(hwnd, kInitialTimer);
    tt.suppressed = true;
    return;
  }
  POINT pt{(short)LOWORD(m->lParam), (short)HIWORD(m->lParam)};
  int hit = hitTool(tt, m->hwnd, pt);
  if (hit == tt.current) return;  // still on the same tool (or still on none)
  bool wasShown = tt.shown;
  pop(hwnd, tt);
  KillTimer(hwnd, kInitialTimer);
  tt.current = hit;
  tt.suppressed = false;
  if (hit < 0 || !tt.active) return;
  int delay = wasShown ? tt.reshowDelay : tt.initialDelay;
  SetTimer(hwnd, kInitialTimer, (UINT)std::max(delay, 1), nullptr);
}

// Draws the tip: the background and border, the title, and the text - the
// tool's window taking part through NM_CUSTOMDRAW (it may change the
// device context's colours and font or the DrawText flags at
// CDDS_PREPAINT, draw the text itself with CDRF_SKIPDEFAULT, and ask for
// CDDS_POSTPAINT).
void paint(HWND hwnd, ToolTips& tt, HDC given) {
  PAINTSTRUCT ps{};
  HDC dc = given ? given : BeginPaint(hwnd, &ps);
  RECT r{};
  GetClientRect(hwnd, &r);
  HBRUSH background = CreateSolidBrush(tt.background);
  FillRect(dc, &r, background);
  DeleteObject(background);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, tt.textColor);
  adjustRect(tt, r, false);
  if (!tt.title.empty()) {
    const SIZE title = titleSize(hwnd, tt);
    int x = r.left;
    if (HICON icon = titleIconHandle(tt)) {
      const int size = titleIconSize(tt);
      DrawIconEx(dc, x, r.top, icon, size, size, 0, nullptr, DI_NORMAL);
      x += size + kMargin;
    }
    HGDIOBJ old = SelectObject(dc, titleFontOf(tt));
    RECT line{x, r.top, r.right, r.top + title.cy - kTitleGap};
    DrawTextA(dc, tt.title.c_str(), (int)tt.title.size(), &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    r.top += title.cy;
  }
  HGDIOBJ old = SelectObject(dc, tipFont(tt));
  const Tool* tool = tt.shownTool >= 0 && (size_t)tt.shownTool < tt.tools.size() ? &tt.tools[(size_t)tt.shownTool] : nullptr;
  NMTTCUSTOMDRAW cd{};
  cd.nmcd.hdr = NMHDR{hwnd, tool ? tool->id : 0, NM_CUSTOMDRAW};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  cd.uDrawFlags = textFormat(tt, hwnd);
  auto tell = [&](DWORD stage) -> LRESULT {
    if (!tool || !IsWindow(tool->hwnd)) return CDRF_DODEFAULT;
    cd.nmcd.dwDrawStage = stage;
    return SendMessageA(tool->hwnd, WM_NOTIFY, tool->id, reinterpret_cast<LPARAM>(&cd));
  };
  const LRESULT asked = tell(CDDS_PREPAINT);
  if (!(asked & CDRF_SKIPDEFAULT)) {
    RECT text = cd.nmcd.rc;
    DrawTextA(dc, tt.shownText.c_str(), (int)tt.shownText.size(), &text, cd.uDrawFlags);
  }
  if (asked & CDRF_NOTIFYPOSTPAINT) tell(CDDS_POSTPAINT);
  SelectObject(dc, old);
  if (!given) EndPaint(hwnd, &ps);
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

void setDelay(ToolTips& tt, WPARAM which, LPARAM lParam) {
  int ms = (short)LOWORD(lParam);
  bool reset = ms < 0;
  int defaultInitial = (int)GetDoubleClickTime();
  switch (which) {
    case TTDT_AUTOMATIC: setDefaultDelays(tt, reset ? defaultInitial : ms); break;
    case TTDT_INITIAL: tt.initialDelay = reset ? defaultInitial : ms; break;
    case TTDT_AUTOPOP: tt.autoPopDelay = reset ? defaultInitial * 10 : ms; break;
    case TTDT_RESHOW: tt.reshowDelay = reset ? defaultInitial / 5 : ms; break;
    default: break;
  }
}

LRESULT CALLBACK toolTipsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolTips* tt = tipsOf(hwnd);
  if (msg == WM_NCCREATE) {
    setDefaultDelays(*attachState<ToolTips>(hwnd), (int)GetDoubleClickTime());
    // A tip is a bordered popup whatever the creator asked for.
    SetWindowLongA(hwnd, GWL_STYLE, (GetWindowLongA(hwnd, GWL_STYLE) & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!tt) return DefWindowProcA(hwnd, msg, wParam, lParam);
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  switch (msg) {
    case WM_NCDESTROY:
      unsubscribe(hwnd);
      if (tt->titleFont) DeleteObject(tt->titleFont);
      detachState<ToolTips>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
      paint(hwnd, *tt, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the tip never takes the mouse from the tool
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kInitialTimer) {
        if (!tt->suppressed) show(hwnd, *tt);
        KillTimer(hwnd, kInitialTimer);
      } else if (wParam == kAutoPopTimer) {
        pop(hwnd, *tt);
      }
      return 0;

    case TTM_ACTIVATE:
      tt->active = wParam != 0;
      if (!tt->active) {
        pop(hwnd, *tt);
        KillTimer(hwnd, kInitialTimer);
      }
      return 0;
    case TTM_ADDTOOLA:
      return addTool(hwnd, *tt, ti);
    case TTM_DELTOOLA:
      return delTool(hwnd, *tt, ti);
    case TTM_RELAYEVENT:
      relay(hwnd, *tt, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_NEWTOOLRECTA: {
      int index = findTool(*tt, ti);
      if (index >= 0) tt->tools[(size_t)index].rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      int index = findTool(*tt, ti);
      if (index < 0) return 0;
      storeText(tt->tools[(size_t)index], ti->hinst, ti->lpszText);
      if (tt->shown && index == tt->shownTool) showTool(hwnd, *tt, index, index == tt->tracked);
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      int index = validInfo(ti) ? findTool(*tt, ti) : -1;
      if (index < 0) return FALSE;
      fillInfo(tt->tools[(size_t)index], ti);
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      int index = validInfo(ti) ? findTool(*tt, ti) : -1;
      if (index >= 0) addTool(hwnd, *tt, ti);
      return 0;
    }
    case TTM_GETTEXTA: {
      // wParam: the buffer's size in characters (0 from old callers, who
      // promise 80, the size of the dispinfo buffer).
      int index = findTool(*tt, ti);
      if (!ti || !ti->lpszText || IS_INTRESOURCE(ti->lpszText) || ti->lpszText == LPSTR_TEXTCALLBACKA) return 0;
      int size = wParam ? (int)wParam : 80;
      if (index < 0) {
        ti->lpszText[0] = '\0';
        return 0;
      }
      const Tool& tool = tt->tools[(size_t)index];
      std::string text = tool.stringId ? loadString(tool.instance, tool.stringId) : tool.text;
      lstrcpynA(ti->lpszText, text.c_str(), size);
      return (LRESULT)std::min<size_t>(text.size(), (size_t)size - 1);
    }
    case TTM_HITTESTA: {
      auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
      if (!hit) return FALSE;
      int index = hitTool(*tt, hit->hwnd, hit->pt);
      if (index < 0) return FALSE;
      hit->ti.cbSize = sizeof(TOOLINFOA);
      fillInfo(tt->tools[(size_t)index], &hit->ti);
      return TRUE;
    }
    case TTM_ENUMTOOLSA:
      if (!validInfo(ti) || wParam >= tt->tools.size()) return FALSE;
      fillInfo(tt->tools[wParam], ti);
      return TRUE;
    case TTM_GETCURRENTTOOLA:
      if (tt->shownTool < 0 || !tt->shown) return FALSE;
      if (validInfo(ti)) fillInfo(tt->tools[(size_t)tt->shownTool], ti);
      return TRUE;
    case TTM_GETTOOLCOUNT:
      return (LRESULT)tt->tools.size();
    case TTM_SETDELAYTIME:
      setDelay(*tt, wParam, lParam);
      return 0;
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL: return tt->initialDelay;
        case TTDT_AUTOPOP: return tt->autoPopDelay;
        case TTDT_RESHOW: return tt->reshowDelay;
        default: return 0;
      }
    case TTM_SETMAXTIPWIDTH: {
      int old = tt->maxWidth;
      tt->maxWidth = (int)lParam;
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return tt->maxWidth;
    case TTM_POP:
      pop(hwnd, *tt);
      return 0;
    case TTM_POPUP:  // at once, for the tool under the last mouse message
      if (tt->current >= 0 && !tt->shown) show(hwnd, *tt);
      return 0;
    case TTM_TRACKACTIVATE:
      trackActivate(hwnd, *tt, wParam != 0, validInfo(ti) ? ti : nullptr);
      return 0;
    case TTM_TRACKPOSITION:
      tt->trackPoint = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      if (tt->tracked >= 0 && tt->shown && tt->shownTool == tt->tracked) {  // moved, not shown anew
        RECT r{};
        GetWindowRect(hwnd, &r);
        const POINT at = placeFor(*tt, tt->tools[(size_t)tt->tracked], true, SIZE{r.right - r.left, r.bottom - r.top});
        SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case TTM_SETTITLEA: {
      // A title of up to 99 characters; an empty one removes it.
      const char* title = reinterpret_cast<const char*>(lParam);
      if (!title || strlen(title) > kMaxTitle) return FALSE;
      tt->title = title;
      tt->titleIcon = wParam;
      if (tt->shown) InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TTM_GETTITLE: {
      auto* out = reinterpret_cast<TTGETTITLE*>(lParam);
      if (!out) return 0;
      out->uTitleBitmap = (UINT)tt->titleIcon;
      if (out->pszTitle && out->cch > 0) {
        const size_t n = std::min<size_t>(tt->title.size(), out->cch - 1);
        for (size_t i = 0; i < n; ++i) out->pszTitle[i] = (WCHAR)(unsigned char)tt->title[i];
        out->pszTitle[n] = 0;
      }
      return 0;
    }
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
      (msg == TTM_SETTIPBKCOLOR ? tt->background : tt->textColor) = static_cast<COLORREF>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return tt->background;
    case TTM_GETTIPTEXTCOLOR:
      return tt->textColor;
    case TTM_SETMARGIN:
      if (const auto* r = reinterpret_cast<const RECT*>(lParam)) tt->margin = *r;
      return 0;
    case TTM_GETMARGIN:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = tt->margin;
      return 0;
    case TTM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      adjustRect(*tt, *r, wParam != 0);
      return TRUE;
    }
    case TTM_GETBUBBLESIZE: {
      // The size the tip would have for the tool's text.
      const int index = validInfo(ti) ? findTool(*tt, ti) : -1;
      if (index < 0) return 0;
      const SIZE size = tipSize(hwnd, *tt, displayedText(hwnd, textOf(hwnd, tt->tools[(size_t)index])));
      return MAKELONG(size.cx, size.cy);
    }
    case WM_SETFONT:
      tt->font = reinterpret_cast<HFONT>(wParam);
      if (tt->titleFont) DeleteObject(tt->titleFont);
      tt->titleFont = nullptr;
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tipFont(*tt));
    case TTM_UPDATE:
      if (tt->shown) showTool(hwnd, *tt, tt->shownTool, tt->shownTool == tt->tracked);
      return 0;
    case TTM_WINDOWFROMPOINT: {
      auto* pt = reinterpret_cast<const POINT*>(lParam);
      return pt ? reinterpret_cast<LRESULT>(WindowFromPoint(*pt)) : 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerToolTips() { registerControlClass(TOOLTIPS_CLASSA, toolTipsProc, CS_SAVEBITS, IDC_ARROW, 0); }

}  // namespace win32::comctl
