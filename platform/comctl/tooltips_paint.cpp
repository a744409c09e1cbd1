// The tip's size and drawing: its border, margins and padding around the
// text, the title line (an icon and bold text), and the text itself, the
// tool's window taking part through NM_CUSTOMDRAW.
#include "tooltips.h"

#include <algorithm>

namespace win32::comctl::tooltips {
namespace {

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

}  // namespace

// Without TTS_NOPREFIX the text ends at the first tab and loses its
// ampersands ("&&" keeps one), as a menu item's text used for a tip would show.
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

LRESULT onPaint(HWND hwnd, ToolTips& tt, UINT, WPARAM wParam, LPARAM) {
  paint(hwnd, tt, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT onEraseBackground(HWND, ToolTips&, UINT, WPARAM, LPARAM) { return 1; }  // painting fills it

LRESULT onAdjustRect(HWND, ToolTips& tt, UINT, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return FALSE;
  adjustRect(tt, *r, wParam != 0);
  return TRUE;
}

// The size the tip would have for the tool's text.
LRESULT onGetBubbleSize(HWND hwnd, ToolTips& tt, UINT, WPARAM, LPARAM lParam) {
  const TOOLINFOA* ti = toolInfoOf(lParam);
  const int index = validInfo(ti) ? findTool(tt, ti) : -1;
  if (index < 0) return 0;
  const SIZE size = tipSize(hwnd, tt, displayedText(hwnd, textOf(hwnd, tt.tools[(size_t)index])));
  return MAKELONG(size.cx, size.cy);
}

}  // namespace win32::comctl::tooltips
