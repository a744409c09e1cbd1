// The tool tips' state and what their files share. The window procedure
// and its one dispatch table are in tooltips.cpp with creation and the
// settings (delays, colours, margins, title, font); the tools, their texts
// and the windows they watch in tooltips_tools.cpp; when and where a tip
// shows in tooltips_show.cpp; its size and drawing in tooltips_paint.cpp.
#pragma once

#include "commonstate.h"

#include <string>
#include <vector>

namespace win32::comctl::tooltips {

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

// A message handler of the dispatch table: the message's parameters, the
// window and its state; the message's answer.
using HandlerFunction = LRESULT(HWND hwnd, ToolTips& tt, UINT msg, WPARAM wParam, LPARAM lParam);
using Handler = HandlerFunction*;

inline ToolTips* tipsOf(HWND hwnd) { return stateOf<ToolTips>(hwnd); }
inline bool validInfo(const TOOLINFOA* ti) { return ti && ti->cbSize >= TTTOOLINFOA_V1_SIZE; }
inline HFONT tipFont(const ToolTips& tt) { return tt.font ? tt.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
inline TOOLINFOA* toolInfoOf(LPARAM lParam) { return reinterpret_cast<TOOLINFOA*>(lParam); }

// --- tooltips_tools.cpp -------------------------------------------------------
// The tool a TOOLINFO names: (window, id) - the id being the tool window
// itself for TTF_IDISHWND; -1 for none.
int findTool(const ToolTips& tt, const TOOLINFOA* ti);
// The window whose mouse messages show `tool`.
HWND watchedWindow(const Tool& tool);
// The tool at a point of `window` (client coordinates), -1 for none.
int hitTool(const ToolTips& tt, HWND window, POINT pt);
// The tool's text, asked of its window for a callback tool.
std::string textOf(HWND hwnd, Tool& tool);
// A notification (TTN_SHOW, TTN_POP) to the tool's window; its answer.
LRESULT sendToolNotify(HWND hwnd, const Tool& tool, UINT code);
// The tip no longer watches the windows it subclassed for TTF_SUBCLASS tools.
void unsubscribe(HWND tip);
HandlerFunction onAddTool, onDelTool, onNewToolRect, onUpdateTipText, onGetToolInfo, onSetToolInfo, onGetText,
    onHitTest, onEnumTools, onGetCurrentTool, onGetToolCount;

// --- tooltips_show.cpp --------------------------------------------------------
// A mouse message of the tools' windows (TTM_RELAYEVENT, TTF_SUBCLASS).
bool isMouseMessage(UINT msg);
// Hides the tip (TTN_POP to its tool's window).
void pop(HWND hwnd, ToolTips& tt);
// Shows the tip of tool `index` (the tracked one when `tracking`).
void showTool(HWND hwnd, ToolTips& tt, int index, bool tracking);
HandlerFunction onTimer, onRelayEvent, onPop, onPopup, onTrackActivate, onTrackPosition, onUpdate, onWindowFromPoint,
    onActivate;

// --- tooltips_paint.cpp -------------------------------------------------------
// The text as the tip shows it (TTS_NOPREFIX keeps it as it is).
std::string displayedText(HWND hwnd, const std::string& text);
// The tip window's size for `text`: title, text, margins and border.
SIZE tipSize(HWND hwnd, ToolTips& tt, const std::string& text);
HandlerFunction onPaint, onEraseBackground, onAdjustRect, onGetBubbleSize;

}  // namespace win32::comctl::tooltips
