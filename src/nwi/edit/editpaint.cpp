// Painting, the caret and hit testing of the edit control.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "editcontrol.h"
#include "formatdata.h"
#include "library.h"
#include "markup.h"
#include "ravlets.h"

namespace {

// Selects the control's font into the device context, or the stock system font when the control
// has none, and returns the previous object so the caller can select it back after measuring or
// drawing.
HGDIOBJ selectFont(HEdRecord* r, HDC dc) {
  return SelectObject(dc, r->head.font ? static_cast<HGDIOBJ>(r->head.font) : GetStockObject(SYSTEM_FONT));
}

// The text as drawn: the text itself, or as many password characters in
// password fields. Never a copy of a plain text: painting and caret
// placing run on every keystroke and must not cost the text's length.
class ShownText {
 public:
  // A null text gives an empty view. For a password field the view is moved onto masked_, a run of
  // passwordChar as long as the text, so positions and widths match the real text byte for byte.
  // Copying is deleted because a copy's view_ would still point into the original's masked_
  // buffer.
  ShownText(const HEdRecord* r, const char* text) {
    view_ = text ? std::string_view(text) : std::string_view();
    if (r->head.style & HES_PASSWORD) {
      masked_.assign(view_.size(), r->passwordChar);
      view_ = masked_;
    }
  }
  ShownText(const ShownText&) = delete;
  ShownText& operator=(const ShownText&) = delete;
  std::string_view view() const { return view_; }

 private:
  std::string masked_;
  std::string_view view_;
};

// Pixel width of s from `from` up to `to`, with `from` raised to 0 and `to` lowered to the length.
// An empty or reversed range gives 0 without a GDI call. For example, with s "abc", from -2 and to
// 9, all three characters are measured.
int extent(HDC dc, std::string_view s, int from, int to) {
  to = std::min<int>(to, s.size());
  from = std::max(from, 0);
  if (to <= from) return 0;
  SIZE size{};
  GetTextExtentPoint32A(dc, s.data() + from, to - from, &size);
  return size.cx;
}

// x of a position, given the drawn text, in client coordinates.
int xOf(HEdRecord* r, HDC dc, std::string_view s, int position) {
  const int length = static_cast<int>(s.size());
  const WORD flags = r->head.flags;
  // Right-aligned text ends at format.right, so a position lies left of that edge by the width of
  // the text after it. The end of the text maps exactly to format.right.
  if (flags & HED_RIGHT) return r->format.right - extent(dc, s, position, length);
  if (flags & HED_CENTER) {
    const int width = extent(dc, s, 0, length);
    // Centred text: the whole width is centred between the edges, then the width before the
    // position is added. Example: left 0, right 100, a text 40 wide with 10 pixels before the
    // position gives 30 + 10 = 40.
    return (r->format.left + r->format.right - width) / 2 + extent(dc, s, 0, position);
  }
  // Only left-aligned text scrolls. A position at or after firstVisible is measured from the left
  // edge. One before it gets a negative offset and falls left of format.left, outside the drawn
  // area.
  if (position >= r->firstVisible) return r->format.left + extent(dc, s, r->firstVisible, position);
  return r->format.left - extent(dc, s, position, r->firstVisible);
}

// The part of the text that painting hands to DrawTextA: no glyph is
// narrower than a pixel, so a left-aligned text shows at most the width's
// count of characters from the first visible one, and a right-aligned one
// as many from its end; a centred text is drawn whole. One more character
// on each side keeps a glyph cut by the edge.
std::string_view drawnPart(const HEdRecord* r, std::string_view s, UINT align) {
  const int size = static_cast<int>(s.size());
  // The width in pixels is the most characters that can show, at one pixel per glyph, and two more
  // allow one cut glyph on each side. Example: a format 100 wide allows 102 characters.
  const int most = std::max<int>(r->format.right - r->format.left, 0) + 2;
  if (align == DT_LEFT) {
    // firstVisible is capped to the size, so substr never starts past the end of the text.
    const int from = std::min<int>(r->firstVisible, size);
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(std::min(most, size - from)));
  }
  // Right-aligned text keeps only its last `most` characters. Shorter text, and centred text, are
  // returned whole.
  if (align == DT_RIGHT && size > most) return s.substr(static_cast<size_t>(size - most));
  return s;
}

// Brush order: an explicit backColor, then backBrush, then the focus brush while focused with
// HES_FOCUSBRUSH, else the library's edit brush. Only the brush created for backColor is reported
// in *owned, and the caller must delete it after filling.
HBRUSH backgroundBrush(HEdRecord* r, HDC dc, HBRUSH* owned) {
  *owned = nullptr;
  if (r->backColor != kHCtlNoColor) {
    *owned = CreateSolidBrush(HCtlResolveColor(r->backColor, COLOR_WINDOW));
    return *owned;
  }
  if (r->backBrush) return r->backBrush;
  if ((r->head.flags & HED_FOCUS) && (r->head.style & HES_FOCUSBRUSH) && r->focusBrush) return r->focusBrush;
  return HCtlGetColorBrush(&r->head, HCTL_BRUSH_EDIT, dc);
}

COLORREF textColour(HEdRecord* r) {
  // The negative colour is used only when the picture exists, is longer than three characters and
  // contains ';', which marks a separate negative section.
  const bool negativeSection = r->picture && std::strlen(r->picture) > 3 && std::strchr(r->picture, ';');
  if ((r->head.flags & HED_NEGATIVE) && negativeSection) return HCtlResolveColor(r->negativeColor, COLOR_WINDOWTEXT);
  return HCtlResolveColor(r->textColor, COLOR_WINDOWTEXT);
}

// Maps the runtime flags to DrawText alignment. HED_RIGHT wins over HED_CENTER.
UINT alignment(const HEdRecord* r) {
  if (r->head.flags & HED_RIGHT) return DT_RIGHT;
  if (r->head.flags & HED_CENTER) return DT_CENTER;
  return DT_LEFT;
}

}  // namespace

void HEdPaint(HEdRecord* r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(r->head.window, &ps);
  // If BeginPaint yields no DC, nothing is drawn and EndPaint is not called.
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(r->head.window, &client);
  HBRUSH owned;
  HBRUSH brush = backgroundBrush(r, dc, &owned);
  FillRect(dc, &client, brush);
  // Only the brush created for this paint is deleted. Shared brushes returned by backgroundBrush
  // stay alive.
  if (owned) DeleteObject(owned);
  // Picture fields are drawn by HEdPicturePaint over the filled background. This early return
  // still pairs EndPaint with BeginPaint.
  if (r->head.style & (HES_PICTURE | HES_PICTURESIZED)) {
    HEdPicturePaint(r, dc, client);
    EndPaint(r->head.window, &ps);
    return;
  }
  HGDIOBJ oldFont = selectFont(r, dc);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(r->head.window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  else SetTextColor(dc, textColour(r));
  const ShownText shown(r, r->text);
  const std::string_view s = shown.view();
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | alignment(r);
  // For DT_LEFT the slice starts at firstVisible, and the box starts at format.left, so that
  // character lands at the left edge, where xOf places it.
  const std::string_view drawn = drawnPart(r, s, alignment(r));
  RECT box = r->format;
  DrawTextA(dc, drawn.data(), static_cast<int>(drawn.size()), &box, format);
  // The selection is drawn again over itself in the highlight colours.
  const int size = static_cast<int>(s.size());
  // The selection bounds are clamped to the shown length, because anchor and caret may lie beyond
  // a text that has since shrunk.
  const int low = std::clamp(std::min(r->anchor, r->caret), 0, size);
  const int high = std::clamp(std::max(r->anchor, r->caret), 0, size);
  if (low != high && ((r->head.flags & HED_FOCUS) || (r->head.style & HES_KEEPSEL))) {
    // The highlight spans the x of both bounds and is clipped to the format rectangle, so
    // scrolled-out parts of the selection never paint outside it.
    RECT sel{xOf(r, dc, s, low), r->format.top, xOf(r, dc, s, high), r->format.bottom};
    IntersectRect(&sel, &sel, &r->format);
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The second DrawTextA uses the same slice, box and format as the first, so its glyphs land
    // exactly on the first ones. Only the clipped selection changes colour. RestoreDC then drops
    // both the clip and the highlight text colour.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, sel.left, sel.top, sel.right, sel.bottom);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT again = r->format;
    DrawTextA(dc, drawn.data(), static_cast<int>(drawn.size()), &again, format);
    RestoreDC(dc, saved);
  }
  SelectObject(dc, oldFont);
  EndPaint(r->head.window, &ps);
}

// Gets and releases its own DC on each call. The position is clamped to 0 through the shown length
// before xOf measures it.
int HEdXOfChar(HEdRecord* r, int position) {
  HDC dc = GetDC(r->head.window);
  HGDIOBJ old = selectFont(r, dc);
  const ShownText shown(r, r->text);
  const int x = xOf(r, dc, shown.view(), std::clamp<int>(position, 0, shown.view().size()));
  SelectObject(dc, old);
  ReleaseDC(r->head.window, dc);
  return x;
}

int HEdCharAtX(HEdRecord* r, int x) {
  HDC dc = GetDC(r->head.window);
  HGDIOBJ old = selectFont(r, dc);
  const ShownText shown(r, r->text);
  const std::string_view s = shown.view();
  const int length = static_cast<int>(s.size());
  // Left-aligned, no glyph narrower than a pixel: the nearest position lies
  // within the pixels between x and the left edge of the first visible
  // character, so a long text is not measured position by position.
  int low = 0, high = length;
  if (!(r->head.flags & (HED_RIGHT | HED_CENTER))) {
    const int firstVisible = std::clamp(r->firstVisible, 0, length);
    // Bounds the scan around firstVisible by the pixel distance from the left edge. Example:
    // firstVisible 10, format.left 2 and x 52 scan positions 9 to 61, capped at the length.
    low = std::max(firstVisible - std::max(r->format.left - x, 0) - 1, 0);
    high = std::min(firstVisible + std::max(x - r->format.left, 0) + 1, length);
  }
  int best = low, bestDistance = INT32_MAX;
  for (int p = low; p <= high; ++p) {
    // Positions just after a lead byte are skipped, so the result never splits a DBCS pair.
    // CharNextA tells whether the byte at p-1 starts a two-byte character.
    if (p > 0 && p < length && r->text[p - 1] && CharNextA(r->text + p - 1) != r->text + p) continue;  // inside a pair
    const int d = std::abs(xOf(r, dc, s, p) - x);
    // The strict comparison keeps the leftmost of two equally near positions.
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(r->head.window, dc);
  return best;
}

void HEdMakeCaret(HEdRecord* r) {
  if (!(r->head.flags & HED_FOCUS)) return;
  int width = 1;
  // In overwrite mode, a string field with the caret before the end gets a caret as wide as the
  // character under it, at least one pixel. Every other case gets a one-pixel caret.
  if (GetOverwriteMode() && r->type == 's' && r->caret < HEdTextLength(r)) {
    const int next = HEdXOfChar(r, r->caret + 1), here = HEdXOfChar(r, r->caret);
    width = std::max(next - here, 1);
  }
  // The old caret is destroyed first so the new width applies. The caret is then placed before it
  // is shown, so it never appears at a stale position.
  DestroyCaret();
  CreateCaret(r->head.window, nullptr, width, std::max(r->lineHeight, 1));
  HEdPlaceCaret(r);
  ShowCaret(r->head.window);
}

void HEdPlaceCaret(HEdRecord* r) {
  if (!(r->head.flags & HED_FOCUS)) return;
  // The caret's top edge is the format rectangle's top, and its x comes from the same measuring
  // used for painting.
  SetCaretPos(HEdXOfChar(r, r->caret), r->format.top);
}

// Returns the same codes that HEdDrawValue takes as alignmentCode: 0 left, 1 right, 2 centre.
int HEdDisplayAlignment(const HEdRecord* r) {
  if (r->head.style & HES_RIGHT) return 1;
  if (r->head.style & HES_CENTER) return 2;
  return 0;
}

int HEdDrawValue(HEdRecord* r, HDC dc, const RECT* rect, const void* value, int alignmentCode, const HCtlLook* look) {
  // Returns 0 only when r, dc or rect is missing. Every drawn case returns 1.
  if (r == nullptr || dc == nullptr || rect == nullptr) return 0;
  char text[256] = {};
  int negative = 0;
  if (value != nullptr) {
    // String values are copied, truncated to 255 bytes plus terminator. Other types are formatted
    // through the picture, and FormatData reports whether the value is negative. A null value
    // shows nullText when one is set.
    if (r->type == 's') lstrcpynA(text, static_cast<LPCSTR>(value), sizeof text);
    else FormatData(value, r->type, r->storage, r->picture, text, sizeof text, &negative, 0);
  } else if (r->nullText) {
    lstrcpynA(text, r->nullText, sizeof text);
  }
  HBRUSH owned = nullptr;
  // A look with its own background colour overrides the control's brush choice. The created brush
  // is deleted after filling.
  if (look != nullptr && look->background != kHCtlNoColor) {
    owned = CreateSolidBrush(HCtlResolveColor(look->background, COLOR_WINDOW));
    FillRect(dc, rect, owned);
  } else {
    FillRect(dc, rect, backgroundBrush(r, dc, &owned));
  }
  if (owned) DeleteObject(owned);
  if (r->head.style & (HES_PICTURE | HES_PICTURESIZED)) {
    HEdPicturePaint(r, dc, *rect);
    return 1;
  }
  HFONT lookFont = look != nullptr ? look->font : nullptr;
  // With a look font, the line height is the high word of that font's average character size.
  // Otherwise the control's lineHeight is used.
  const int lineHeight = lookFont != nullptr ? HIWORD(HCtlAvgCharSize(lookFont)) : r->lineHeight;
  RECT box = *rect;
  // Rectangles wider than 35 pixels lose 2 pixels on each side, and all lose 3 more horizontally.
  // Example: a rect 100 by 20 gives a box 90 wide, before the vertical centring below.
  if (box.right - box.left > 35) InflateRect(&box, -2, -2);
  InflateRect(&box, -3, 0);
  const int middle = (rect->top + rect->bottom) / 2;
  // The box is one line high, centred on the rectangle's middle.
  box.top = middle - lineHeight / 2;
  box.bottom = box.top + lineHeight;
  HGDIOBJ old = lookFont != nullptr ? SelectObject(dc, lookFont) : selectFont(r, dc);
  SetBkMode(dc, TRANSPARENT);
  const bool negativeSection = r->picture && std::strlen(r->picture) > 3 && std::strchr(r->picture, ';');
  COLORREF color = negative && negativeSection ? r->negativeColor : r->textColor;
  // A look text colour overrides both the normal and the negative colour.
  if (look != nullptr && look->text != kHCtlNoColor) color = look->text;
  SetTextColor(dc, HCtlResolveColor(color, COLOR_WINDOWTEXT));
  const ShownText shown(r, text);
  // Any code other than 1 or 2 draws left-aligned. Password masking applies here too, through
  // ShownText.
  const UINT align = alignmentCode == 1 ? DT_RIGHT : alignmentCode == 2 ? DT_CENTER : DT_LEFT;
  DrawTextA(dc, shown.view().data(), static_cast<int>(shown.view().size()), &box,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
  SelectObject(dc, old);
  return 1;
}
