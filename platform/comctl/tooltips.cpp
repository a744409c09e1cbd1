// The "tooltips_class32" control: a list of tools (a window, or a rectangle
// of one), mouse messages relayed to it (TTM_RELAYEVENT or TTF_SUBCLASS),
// and a small popup showing the tool's text once the mouse has rested on
// it for the initial delay, hidden again after the auto-pop delay, on a
// click or when the mouse leaves the tool. Text given as LPSTR_TEXTCALLBACK
// is asked of the tool's window with TTN_GETDISPINFO each time the tip shows.
// A TTF_TRACK tool's tip is shown and moved by the program instead
// (TTM_TRACKACTIVATE, TTM_TRACKPOSITION). The tool's window hears TTN_SHOW
// before the tip appears and NM_CUSTOMDRAW while it is drawn.
//
// The window procedure looks each message up in one table (kHandlers) and
// calls its handler; the handlers live in the files of their family (see
// tooltips.h). Settings are answered here.
#include "tooltips.h"

#include <cstring>

namespace win32::comctl::tooltips {
namespace {

void setDefaultDelays(ToolTips& tt, int initial) {
  tt.initialDelay = initial;
  tt.autoPopDelay = initial * 10;
  tt.reshowDelay = initial / 5;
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

LRESULT onSetDelayTime(HWND, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  setDelay(tt, wParam, lParam);
  return 0;
}

LRESULT onGetDelayTime(HWND, ToolTips& tt, UINT, WPARAM wParam, LPARAM) {
  switch (wParam) {
    case TTDT_INITIAL: return tt.initialDelay;
    case TTDT_AUTOPOP: return tt.autoPopDelay;
    case TTDT_RESHOW: return tt.reshowDelay;
    default: return 0;
  }
}

LRESULT onSetMaxTipWidth(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  const int old = tt.maxWidth;
  tt.maxWidth = (int)lParam;
  return old;
}

LRESULT onGetMaxTipWidth(HWND, ToolTips& tt, UINT, WPARAM, LPARAM) { return tt.maxWidth; }

// A title of up to 99 characters; an empty one removes it.
LRESULT onSetTitle(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  const char* title = reinterpret_cast<const char*>(lParam);
  if (!title || strlen(title) > kMaxTitle) return FALSE;
  tt.title = title;
  tt.titleIcon = wParam;
  if (tt.shown) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT onGetTitle(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  auto* out = reinterpret_cast<TTGETTITLE*>(lParam);
  if (!out) return 0;
  out->uTitleBitmap = (UINT)tt.titleIcon;
  if (out->pszTitle && out->cch > 0) {
    const size_t n = std::min<size_t>(tt.title.size(), out->cch - 1);
    for (size_t i = 0; i < n; ++i) out->pszTitle[i] = (WCHAR)(unsigned char)tt.title[i];
    out->pszTitle[n] = 0;
  }
  return 0;
}

LRESULT onSetColour(HWND hwnd, ToolTips& tt, UINT msg, WPARAM wParam, LPARAM) {
  (msg == TTM_SETTIPBKCOLOR ? tt.background : tt.textColor) = static_cast<COLORREF>(wParam);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT onGetColour(HWND, ToolTips& tt, UINT msg, WPARAM, LPARAM) {
  return msg == TTM_GETTIPBKCOLOR ? tt.background : tt.textColor;
}

LRESULT onSetMargin(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  if (const auto* r = reinterpret_cast<const RECT*>(lParam)) tt.margin = *r;
  return 0;
}

LRESULT onGetMargin(HWND, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = tt.margin;
  return 0;
}

LRESULT onSetFont(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  tt.font = reinterpret_cast<HFONT>(wParam);
  if (tt.titleFont) DeleteObject(tt.titleFont);
  tt.titleFont = nullptr;
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT onGetFont(HWND, ToolTips& tt, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(tipFont(tt)); }

LRESULT onNcHitTest(HWND, ToolTips&, UINT, WPARAM, LPARAM) { return HTTRANSPARENT; }  // never takes the mouse from the tool

LRESULT onMouseActivate(HWND, ToolTips&, UINT, WPARAM, LPARAM) { return MA_NOACTIVATE; }

struct Route {
  UINT msg;
  Handler handle;
};

// Every message the tool tips answer, by family; the others go to DefWindowProcA.
constexpr Route kHandlers[] = {
    // settings and the window (here)
    {TTM_SETDELAYTIME, onSetDelayTime}, {TTM_GETDELAYTIME, onGetDelayTime}, {TTM_SETMAXTIPWIDTH, onSetMaxTipWidth},
    {TTM_GETMAXTIPWIDTH, onGetMaxTipWidth}, {TTM_SETTITLEA, onSetTitle}, {TTM_GETTITLE, onGetTitle},
    {TTM_SETTIPBKCOLOR, onSetColour}, {TTM_SETTIPTEXTCOLOR, onSetColour}, {TTM_GETTIPBKCOLOR, onGetColour},
    {TTM_GETTIPTEXTCOLOR, onGetColour}, {TTM_SETMARGIN, onSetMargin}, {TTM_GETMARGIN, onGetMargin},
    {WM_SETFONT, onSetFont}, {WM_GETFONT, onGetFont}, {WM_NCHITTEST, onNcHitTest}, {WM_MOUSEACTIVATE, onMouseActivate},
    // tools (tooltips_tools.cpp)
    {TTM_ADDTOOLA, onAddTool}, {TTM_DELTOOLA, onDelTool}, {TTM_NEWTOOLRECTA, onNewToolRect},
    {TTM_UPDATETIPTEXTA, onUpdateTipText}, {TTM_GETTOOLINFOA, onGetToolInfo}, {TTM_SETTOOLINFOA, onSetToolInfo},
    {TTM_GETTEXTA, onGetText}, {TTM_HITTESTA, onHitTest}, {TTM_ENUMTOOLSA, onEnumTools},
    {TTM_GETCURRENTTOOLA, onGetCurrentTool}, {TTM_GETTOOLCOUNT, onGetToolCount},
    // showing (tooltips_show.cpp)
    {WM_TIMER, onTimer}, {TTM_ACTIVATE, onActivate}, {TTM_RELAYEVENT, onRelayEvent}, {TTM_POP, onPop},
    {TTM_POPUP, onPopup}, {TTM_TRACKACTIVATE, onTrackActivate}, {TTM_TRACKPOSITION, onTrackPosition},
    {TTM_UPDATE, onUpdate}, {TTM_WINDOWFROMPOINT, onWindowFromPoint},
    // size and drawing (tooltips_paint.cpp)
    {WM_PAINT, onPaint}, {WM_PRINTCLIENT, onPaint}, {WM_ERASEBKGND, onEraseBackground},
    {TTM_ADJUSTRECT, onAdjustRect}, {TTM_GETBUBBLESIZE, onGetBubbleSize},
};

Handler handlerOf(UINT msg) {
  for (const Route& r : kHandlers)
    if (r.msg == msg) return r.handle;
  return nullptr;
}

LRESULT CALLBACK toolTipsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    setDefaultDelays(*attachState<ToolTips>(hwnd), (int)GetDoubleClickTime());
    // A tip is a bordered popup whatever the creator asked for.
    SetWindowLongA(hwnd, GWL_STYLE, (GetWindowLongA(hwnd, GWL_STYLE) & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ToolTips* tt = tipsOf(hwnd);
  if (!tt) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    unsubscribe(hwnd);
    if (tt->titleFont) DeleteObject(tt->titleFont);
    detachState<ToolTips>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (Handler handle = handlerOf(msg)) return handle(hwnd, *tt, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace win32::comctl::tooltips

namespace win32::comctl {

void registerToolTips() {
  registerControlClass(TOOLTIPS_CLASSA, tooltips::toolTipsProc, CS_SAVEBITS, IDC_ARROW, 0);
}

}  // namespace win32::comctl
