// The static control (see statictext.h).
#include "statictext.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "drawing.h"
#include "library.h"
#include "markup.h"
#include "suballocator.h"
#include "tokencodec.h"

namespace {

// Implements the static control's window procedure, HStatProc, over an HStatRecord. WM_NCCREATE
// allocates the record and runs the window text through HCtlParseMarkup into colours and a display
// string, and WM_NCDESTROY frees the record, its text and any picture it owns. Painting goes
// through HCtlStaticPaint, which fills or frames the client and then draws the text or picture at
// the rectangle HCtlStaticLayout computes; the same layout gives the area to invalidate when the
// text changes. After a change, the shown handlers ask for a repaint through refresh, which also
// copes with transparent statics.
constexpr COLORREF kDefaultKey = RGB(0, 255, 0);  // the library's pictures are drawn on pure green

// The type is the low four bits of the record's style copy, so KYM_SETSTATICTYPE changes it
// without touching the window style.
int typeOf(const HStatRecord* r) { return static_cast<int>(r->head.style & HSTAT_TYPEMASK); }
// Reads WS_BORDER from the live window style on every call, not from head.style.
bool bordered(const HStatRecord* r) { return (GetWindowLongA(r->head.window, GWL_STYLE) & WS_BORDER) != 0; }

// Maps the alignment bits to a DrawText flag; with neither bit set the text is centred.
UINT alignmentFormat(DWORD style) {
  if (style & HSTAT_RIGHT) return DT_RIGHT;
  if (style & HSTAT_LEFT) return DT_LEFT;
  return DT_CENTER;
}

// A text static that lets its parent show through must have the parent paint
// behind it again: hiding and showing does that.
void refresh(HStatRecord* r, const RECT* area) {
  HWND window = r->head.window;
  // Hiding and then showing with SW_SHOWNA makes the parent repaint the uncovered area first and
  // does not activate the window; the area argument plays no part on this path.
  if ((r->head.style & HSTAT_TRANSPARENT) != 0 && IsWindowVisible(window)) {
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOWNA);
    return;
  }
  // Erasing is asked for because WM_ERASEBKGND paints the whole static here; a null area
  // invalidates the whole client.
  InvalidateRect(window, area, TRUE);
}

// Measures the current text's box with a temporary window DC and invalidates only that box;
// WM_SETTEXT calls it before and after the change, so the old and the new extents are both
// repainted.
void repaintText(HStatRecord* r) {
  HDC dc = GetDC(r->head.window);
  RECT area = HCtlStaticLayout(r, dc);
  ReleaseDC(r->head.window, dc);
  refresh(r, &area);
}

// A null text is stored as an empty string.
void setText(HStatRecord* r, const char* text) { HCtlReplaceDup(&r->text, text ? text : ""); }

void freePicture(HStatRecord* r) {
  // Only a picture the static loaded itself is freed; a handle given with KYM_STATSETPICTURE is
  // just dropped.
  if (r->ownsPicture) HCtlFreePicture(&r->picture);
  r->picture.handle = nullptr;
  r->picture.kind = HCTL_PIC_NONE;
  r->ownsPicture = FALSE;
}

// Loads the named picture (files when the name has a '.'), else the library's "HLP1".
void loadPicture(HStatRecord* r, HINSTANCE module, const char* name) {
  // Any earlier picture goes first, so a failed load leaves only the fallback or nothing.
  freePicture(r);
  // A name such as "logo.bmp" is loaded as a file, while "LOGO" is loaded as a resource of the
  // given module.
  const bool file = name != nullptr && std::strchr(name, '.') != nullptr;
  if (name != nullptr && *name != '\0' && HCtlLoadPicture(&r->picture, module, name, file ? TRUE : FALSE)) {
    r->ownsPicture = TRUE;
    return;
  }
  // ownsPicture takes the fallback load's result, so a failed fallback leaves nothing marked for
  // freeing.
  r->ownsPicture = HCtlLoadPicture(&r->picture, HCtlLibraryModule(), "HLP1", FALSE);
}

// Takes the creation text (cut to kHStatMaxDefinition characters, resource ordinals ignored),
// splits the colour markup off into textColor and backColor, and uses the rest according to the
// type.
void define(HStatRecord* r, const CREATESTRUCTA* create) {
  // Zero-filled, so a missing name or an ordinal parses as an empty definition.
  char definition[kHStatMaxDefinition + 1] = {};
  if (create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
    HCtlCopyText(definition, create->lpszName, sizeof definition);
  char display[kHStatMaxDefinition + 1];
  HCtlParseMarkup(definition, &r->textColor, &r->backColor, display, sizeof display);
  switch (typeOf(r)) {
    case HSTAT_TEXT:
    case HSTAT_GROUP:
      // '^' stands for a line break, so "Name^Value" becomes two lines.
      std::replace(display, display + std::strlen(display), '^', '\n');
      setText(r, display);
      break;
    case HSTAT_PICTURE:
      setText(r, "");
      // For pictures the display text is the picture's name, loaded against the creating module.
      loadPicture(r, create->hInstance, display);
      break;
    // Frames and lines show no text, but r->text is still set to an empty string.
    default: setText(r, ""); break;
  }
}

LRESULT create(HWND window, const CREATESTRUCTA* cs, BOOL* passOn) {
  auto* r = static_cast<HStatRecord*>(HCtlAlloc(sizeof(HStatRecord)));
  // Returning FALSE from WM_NCCREATE makes window creation fail.
  if (r == nullptr) return FALSE;  // creation fails
  HCtlInitRecord(&r->head, window, cs);
  // The colours start out unset before define runs, so a definition without colour markup leaves
  // them as kHCtlNoColor.
  r->textColor = kHCtlNoColor;
  r->backColor = kHCtlNoColor;
  define(r, cs);
  *passOn = TRUE;
  return TRUE;
}

void destroy(HWND window, HStatRecord* r) {
  // Everything the record owns is released before the record itself; r is not touched after
  // HCtlFree(r).
  freePicture(r);
  HCtlFree(r->text);
  HCtlFree(r);
  SendMessageA(window, KYM_SETINSTANCE, 0, 0);
}

LRESULT getText(HStatRecord* r, WPARAM size, LPSTR buffer, bool lengthOnly) {
  // The text is re-escaped the way WM_SETTEXT decodes it ('\n' back to '^', with '\\' as the
  // escape), so a get followed by a set round-trips; the length query counts this escaped form.
  const char* escaped = HCtlEscapeText(r->text, '\\', '^', '\n');
  const int length = static_cast<int>(std::strlen(escaped));
  if (lengthOnly) return length;
  if (buffer == nullptr || size == 0) return 0;
  // The size is clamped to the int range because HCtlCopyText takes an int.
  return HCtlCopyText(buffer, escaped, static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

// wParam is the new handle; lParam's high word is its kind and a nonzero low word repaints at
// once. The static never owns a picture set this way.
LRESULT setPicture(HStatRecord* r, WPARAM handle, LPARAM lParam) {
  HANDLE previous = r->picture.handle;
  const BOOL freed = r->ownsPicture && HCtlFreePicture(&r->picture);
  r->ownsPicture = FALSE;
  r->picture.handle = reinterpret_cast<HANDLE>(handle);
  r->picture.kind = HIWORD(lParam);
  r->picture.palette = nullptr;
  if (LOWORD(lParam) != 0) refresh(r, nullptr);
  // Returns 0 when the static freed its own picture, otherwise the previous handle, which the
  // static no longer refers to.
  return freed ? 0 : reinterpret_cast<LRESULT>(previous);
}

void paintLine(HStatRecord* r, HDC dc, const RECT& client) {
  // Two one-pixel strokes side by side: shadow then highlight reads as sunken, the reverse as
  // raised. Sunken needs HSTAT_3DFRAME without WS_BORDER.
  const bool sunken = (r->head.style & HSTAT_3DFRAME) != 0 && !bordered(r);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN pens[2] = {sunken ? shadow : light, sunken ? light : shadow};
  // Keeps the DC's original pen so it can be selected back before both pens are deleted.
  HGDIOBJ old = SelectObject(dc, pens[0]);
  for (int i = 0; i < 2; ++i) {
    SelectObject(dc, pens[i]);
    if (typeOf(r) == HSTAT_HLINE) {
      // A horizontal line covers the top two rows (top and top+1); a vertical line covers the two
      // leftmost columns.
      MoveToEx(dc, client.left, client.top + i, nullptr);
      LineTo(dc, client.right, client.top + i);
    } else {
      MoveToEx(dc, client.left + i, client.top, nullptr);
      LineTo(dc, client.left + i, client.bottom);
    }
  }
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

void drawText(HStatRecord* r, HDC dc, RECT box, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  // The shadow copy is drawn in white offset by (1,1), so the real text drawn over it leaves a
  // white edge down and to the right.
  if (r->head.style & HSTAT_SHADOW) {
    RECT shifted = box;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, r->text, -1, &shifted, format);
  }
  // HCtlResolveColor is given COLOR_WINDOWTEXT as the system-colour fallback.
  SetTextColor(dc, HCtlResolveColor(r->textColor, COLOR_WINDOWTEXT));
  DrawTextA(dc, r->text, -1, &box, format);
}

}  // namespace

// Text is measured with DT_CALCRECT at the client width less both margins, in the static's font or
// the system font; a picture gives its own size. For example, a bordered static 100 pixels wide
// measures at 92 and, aligned left, starts at x=4.
RECT HCtlStaticLayout(HStatRecord* r, HDC dc) {
  RECT client{};
  GetClientRect(r->head.window, &client);
  const DWORD style = r->head.style;
  const bool border = bordered(r);
  const int margin = (border || (style & (HSTAT_3DFRAME | HSTAT_3DFRAME2))) ? 4 : 0;
  HGDIOBJ old = SelectObject(dc, r->head.font ? static_cast<HGDIOBJ>(r->head.font) : GetStockObject(SYSTEM_FONT));
  int width = 0;
  int height = 0;
  if (typeOf(r) == HSTAT_PICTURE) {
    HCtlPictureSize(&r->picture, &width, &height);
  } else {
    // A width of at least 1 leaves DT_WORDBREAK room to break into, even in a very narrow window.
    RECT measure{0, 0, std::max<LONG>(client.right - 2 * margin, 1), 0};
    DrawTextA(dc, r->text ? r->text : "", -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    width = measure.right - measure.left;
    height = measure.bottom - measure.top;
  }
  SelectObject(dc, old);
  RECT box{};
  // A group box's caption sits on the top edge, inset 6 pixels from the chosen side; centred in a
  // 200-pixel client, a 60-pixel caption starts at (200-60)/2 = 70.
  if (typeOf(r) == HSTAT_GROUP) {
    const int inset = 6;
    if (style & HSTAT_LEFT) box.left = inset;
    else if (style & HSTAT_RIGHT) box.left = client.right - inset - width;
    else box.left = (client.right - width) / 2;
    box.top = 0;
    box.right = box.left + width;
    box.bottom = height;
    return box;
  }
  if (style & HSTAT_LEFT) box.left = margin;
  else if (style & HSTAT_RIGHT) box.left = client.right - margin - width;
  else box.left = (client.right - width) / 2;
  // Pictures are centred vertically; text starts 1 pixel down inside a 3-D frame with WS_BORDER, 2
  // inside one without, and 3 otherwise.
  if (typeOf(r) == HSTAT_PICTURE)
    box.top = (client.bottom - height) / 2;
  else if (style & (HSTAT_3DFRAME | HSTAT_3DFRAME2))
    box.top = border ? 1 : 2;
  else
    box.top = 3;
  box.right = box.left + width;
  box.bottom = box.top + height;
  return box;
}

// Lines draw only their two strokes, with no background. Every other type fills or frames the
// client and then draws its content at the layout box. A transparent static selects the null brush
// and skips every fill.
void HCtlStaticPaint(HStatRecord* r, HDC dc) {
  RECT client{};
  GetClientRect(r->head.window, &client);
  const int type = typeOf(r);
  if (type == HSTAT_HLINE || type == HSTAT_VLINE) {
    paintLine(r, dc, client);
    return;
  }
  const DWORD style = r->head.style;
  const bool transparent = (style & HSTAT_TRANSPARENT) != 0;
  HBRUSH own = nullptr;
  HBRUSH brush;
  // own is set only for an explicit back colour and is deleted at the end; stock and system-colour
  // brushes are not deleted.
  if (transparent)
    brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  else if (r->backColor == kHCtlNoColor)
    brush = GetSysColorBrush(COLOR_WINDOW);
  else
    brush = own = CreateSolidBrush(HCtlResolveColor(r->backColor, COLOR_WINDOW));
  // RestoreDC undoes the font, brush and pen selections together, so own is no longer selected
  // when it is deleted.
  const int saved = SaveDC(dc);
  SelectObject(dc, r->head.font ? static_cast<HGDIOBJ>(r->head.font) : GetStockObject(SYSTEM_FONT));
  SelectObject(dc, brush);
  RECT area = client;
  if (type == HSTAT_GROUP) {
    if (!transparent) FillRect(dc, &area, brush);
    const RECT textBox = HCtlStaticLayout(r, dc);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The frame's top edge runs through the middle of the caption line (tmHeight/2); the caption
    // box, widened by 2 pixels on each side, is then filled to cut a gap in that edge.
    Rectangle(dc, client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom);
    RECT box = textBox;
    // The caption is drawn 2 pixels below its layout position.
    OffsetRect(&box, 0, 2);
    if (!transparent) {
      RECT gap = box;
      InflateRect(&gap, 2, 0);
      FillRect(dc, &gap, brush);
    }
    drawText(r, dc, box, alignmentFormat(style) | DT_EXPANDTABS);
  } else {
    if (style & HSTAT_3DFRAME2)
      HCtlDraw3DFrame(dc, &area, HCTL_FRAME_DEEPSUNKEN, !transparent);
    else if (style & HSTAT_3DFRAME)
      HCtlDraw3DFrame(dc, &area, bordered(r) ? HCTL_FRAME_SUNKEN : HCTL_FRAME_DEEPSUNKEN, !transparent);
    else if (bordered(r)) {
      SelectObject(dc, GetStockObject(BLACK_PEN));
      Rectangle(dc, client.left, client.top, client.right, client.bottom);
    } else if (!transparent) {
      FillRect(dc, &area, brush);
    }
    if (type == HSTAT_PICTURE) {
      const RECT box = HCtlStaticLayout(r, dc);
      // For pictures textColor doubles as the transparent key colour; unset, it is the pure green
      // the library's pictures use.
      const COLORREF key = r->textColor == kHCtlNoColor ? kDefaultKey : r->textColor;
      HCtlDrawPicture(dc, &r->picture, box.left, box.top, key);
    } else if (type == HSTAT_TEXT && r->text != nullptr && *r->text != '\0') {
      RECT box = HCtlStaticLayout(r, dc);
      // Keeps the box at least one pixel wide when the text measures to no width.
      box.right = std::max(box.right, box.left + 1);
      drawText(r, dc, box, DT_WORDBREAK | DT_EXPANDTABS | alignmentFormat(style));
    }
  }
  RestoreDC(dc, saved);
  if (own != nullptr) DeleteObject(own);
}

LRESULT HStatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* record) {
  // record is null before WM_NCCREATE has built one; such messages, like every unhandled one, set
  // *passOn and return 0.
  auto* r = reinterpret_cast<HStatRecord*>(record);
  if (message == WM_NCCREATE) return create(window, reinterpret_cast<const CREATESTRUCTA*>(lParam), passOn);
  if (r == nullptr) {
    *passOn = TRUE;
    return 0;
  }
  switch (message) {
    case WM_NCDESTROY:
      destroy(window, r);
      *passOn = TRUE;
      return 0;
    case KYM_GETSTYLE:
      // The high word comes from the live window style (the WS_ bits), the low word from the
      // record's HSTAT bits.
      return static_cast<LRESULT>((static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & 0xFFFF0000u) |
                                  (r->head.style & 0xFFFFu));
    case KYM_SETSTYLE:
      // Both copies change together, so typeOf and bordered agree afterwards.
      r->head.style = static_cast<DWORD>(lParam);
      SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(lParam));
      refresh(r, nullptr);
      return 0;
    case KYM_SETBKCOLOR: r->backColor = static_cast<COLORREF>(lParam); return 0;
    case KYM_STATGETALIGN:
      // Answers 0 for left, 2 for right and 1 for centred, the same numbers KYM_STATSETALIGN
      // takes.
      return (r->head.style & HSTAT_LEFT) ? 0 : (r->head.style & HSTAT_RIGHT) ? 2 : 1;
    case KYM_STATSETALIGN:
      // Any wParam other than 0 or 2 leaves both bits clear, which centres; no repaint is
      // requested.
      r->head.style &= ~static_cast<DWORD>(HSTAT_LEFT | HSTAT_RIGHT);
      if (wParam == 0) r->head.style |= HSTAT_LEFT;
      if (wParam == 2) r->head.style |= HSTAT_RIGHT;
      return 0;
    case KYM_STATGETBKCOLOR: return static_cast<LRESULT>(r->backColor);
    case KYM_STATSETBKCOLOR: {
      const auto color = static_cast<COLORREF>(lParam);
      // Plain RGB values get HCTL_PALETTERGB added, while the unset value and system-colour values
      // are kept as given. KYM_SETBKCOLOR above stores lParam unchanged and never repaints.
      r->backColor = (color == kHCtlNoColor || (color & HCTL_SYSCOLOR)) ? color : (color | HCTL_PALETTERGB);
      if (wParam) refresh(r, nullptr);
      return 0;
    }
    case KYM_STATGETTEXTCOLOR: return static_cast<LRESULT>(r->textColor);
    case KYM_STATSETTEXTCOLOR:
      r->textColor = static_cast<COLORREF>(lParam);
      if (wParam) refresh(r, nullptr);
      return 0;
    case KYM_SETTEXTCOLOR: r->textColor = static_cast<COLORREF>(lParam); return 0;
    case KYM_STATGETPICTURE: return reinterpret_cast<LRESULT>(r->picture.handle);
    case KYM_STATSETPICTURE: return setPicture(r, wParam, lParam);
    case KYM_GETSTATICTYPE: return typeOf(r);
    case KYM_SETSTATICTYPE:
      // Only types 0 to 5 (HSTAT_TEXT to HSTAT_VLINE) are taken; any other value returns 0 and
      // changes nothing.
      if (wParam >= 6) return 0;
      r->head.style = (r->head.style & ~static_cast<DWORD>(HSTAT_TYPEMASK)) | static_cast<DWORD>(wParam);
      if (lParam) refresh(r, nullptr);
      return 1;
    case KYM_STATGETPICTUREWORD: return r->picture.word;
    case KYM_STATSETBITMAPFILE:
      // wParam is the module that resource names are loaded from, lParam the name, with the same
      // file-or-resource rule and fallback as at creation.
      loadPicture(r, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<LPCSTR>(lParam));
      refresh(r, nullptr);
      return 1;
    case WM_SETTEXT:
      // Other types ignore the text but still report success.
      if (typeOf(r) == HSTAT_TEXT || typeOf(r) == HSTAT_GROUP) {
        repaintText(r);  // where the old text was
        // The token is decoded with the same '\\', '^' and '\n' that getText uses to re-encode.
        setText(r, HCtlTakeToken(reinterpret_cast<LPCSTR>(lParam), 0, '\\', '^', '\n', nullptr));
        repaintText(r);
      }
      return 1;
    case WM_GETTEXT: return getText(r, wParam, reinterpret_cast<LPSTR>(lParam), false);
    case WM_GETTEXTLENGTH: return getText(r, 0, nullptr, true);
    case WM_SETFONT: {
      HFONT previous = r->head.font;
      // The font is neither copied nor deleted here; the previous handle is returned to the
      // caller.
      r->head.font = reinterpret_cast<HFONT>(wParam);
      refresh(r, nullptr);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r->head.font);
    case WM_SETFOCUS:
      // Hands the focus on with WM_NEXTDLGCTL, so a static does not keep it.
      if (HWND parent = GetParent(window)) SendMessageA(parent, WM_NEXTDLGCTL, 0, 0);
      return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_NCCALCSIZE: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      // With WS_BORDER the client rectangle is grown back by one pixel on each side, so the client
      // covers the border and HCtlStaticPaint draws the frame itself; WM_NCPAINT therefore does
      // nothing.
      if (bordered(r) && lParam != 0) InflateRect(reinterpret_cast<RECT*>(lParam), 1, 1);  // rgrc[0] comes first
      return result;
    }
    case WM_NCPAINT: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND:
      // The whole static is painted during the erase; paintedByErase tells the WM_PAINT that
      // follows not to paint it a second time.
      HCtlStaticPaint(r, reinterpret_cast<HDC>(wParam));
      r->paintedByErase = TRUE;
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      r->paintedByErase = FALSE;  // BeginPaint's own WM_ERASEBKGND sets it
      HDC dc = BeginPaint(window, &ps);
      if (dc != nullptr && !r->paintedByErase) HCtlStaticPaint(r, dc);
      r->paintedByErase = FALSE;
      EndPaint(window, &ps);
      return 0;
    }
    default: *passOn = TRUE; return 0;
  }
}
