// The tool bar's tool tips: its own (TBSTYLE_TOOLTIPS) or a program's
// (TB_SETTOOLTIPS), one tool a button, the mouse messages relayed to them,
// and the text they ask for answered from the button or by the parent.
#include "toolbar.h"

namespace win32::comctl::toolbar {

void syncTooltips(HWND hwnd, const Toolbar& tb) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  for (const Button& b : tb.buttons) {
    if (isSeparator(b)) continue;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = (UINT_PTR)b.data.idCommand;
    ti.rect = b.rect;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    if (SendMessageA(tb.tooltips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)))
      SendMessageA(tb.tooltips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    else
      SendMessageA(tb.tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void removeTool(const Toolbar& tb, HWND hwnd, int id) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = (UINT_PTR)id;
  SendMessageA(tb.tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void relayToTooltips(HWND hwnd, const Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!tb.tooltips || !IsWindow(tb.tooltips)) return;
  MSG m{hwnd, msg, wParam, lParam, (DWORD)GetMessageTime(), {}};
  DWORD pos = GetMessagePos();
  m.pt = POINT{(short)LOWORD(pos), (short)HIWORD(pos)};
  SendMessageA(tb.tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

bool createOwnTooltips(HWND hwnd, Toolbar& tb) {
  tb.tooltips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
  tb.ownsTooltips = tb.tooltips != nullptr;
  return tb.ownsTooltips;
}

// A button that does not show its text offers it as the tip; the parent
// hears the tip's every notification and may say otherwise.
LRESULT onNotify(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->hwndFrom != tb.tooltips) return 0;
  if (header->code == TTN_GETDISPINFOA) {
    const int index = indexOfCommand(tb, (int)header->idFrom);
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (index >= 0 && !showsText(hwnd, tb, tb.buttons[(size_t)index])) {
      lstrcpynA(info->szText, textOf(tb, tb.buttons[(size_t)index]).c_str(), sizeof info->szText);
      info->lpszText = info->szText;
    }
  }
  HWND target = targetOf(hwnd, tb);
  return target ? SendMessageA(target, WM_NOTIFY, wParam, lParam) : 0;
}

// The program's tool tips replace the tool bar's own, which go.
LRESULT onSetTooltips(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  if (tb.ownsTooltips && tb.tooltips != (HWND)wParam && IsWindow(tb.tooltips)) DestroyWindow(tb.tooltips);
  tb.tooltips = (HWND)wParam;
  tb.ownsTooltips = false;
  syncTooltips(hwnd, tb);
  return 0;
}

LRESULT onGetTooltips(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(tb.tooltips); }

}  // namespace win32::comctl::toolbar
