// The button's layout and painting: the face (3-D frame or flat), the
// caption and picture boxes placed by their alignment digits, the state's
// picture (system check and radio marks for those types), the caption and
// the focus rectangle.
#include <algorithm>
#include <cstring>

#include "nwibutton.h"
#include "drawing.h"
#include "library.h"
#include "markup.h"

namespace {

// Position bits of an alignment digit.
enum { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
// One entry per alignment digit, read row by row from the top left: 0 is left and top, 4 is
// centred on both axes (no bits), 8 is right and bottom.
constexpr int kDigitBits[9] = {kLeft | kTop, kTop, kRight | kTop, kLeft, 0, kRight, kLeft | kBottom, kBottom,
                               kRight | kBottom};
constexpr int kGap = 5;  // between a picture and its caption

// A digit outside 0-8 gives no bits, so it places the box centred on both axes, as digit 4 does.
int bitsOf(int digit) { return digit >= 0 && digit < 9 ? kDigitBits[digit] : 0; }

// The start of `size` on an axis from `low` to `high`: at an edge, or centred.
int place(int size, int low, int high, bool atLow, bool atHigh) {
  // atLow is tested first, so a box with both edge bits stands at the low edge. Worked number:
  // size 30 on 0..100 centred starts at 0 + (100 - 30) / 2 = 35. The clamps then keep the box
  // inside the axis. A box larger than the axis (120 on 0..100) starts at -10, is cut to -20 by
  // the min, and the max brings it back to 0, so it starts at the low edge and runs past the high
  // one.
  int start = atLow ? low : atHigh ? high - size : low + (high - low - size) / 2;
  start = std::min(start, high - size);
  return std::max(start, low);
}

// One axis of the content rectangle, with the caption's edge bits on it; placePair lays both boxes
// out against it.
struct Axis {
  int low, high;      // the face
  bool atLow, atHigh; // the caption's alignment on this axis
};

// Places the caption (size c) and the picture (size p) on one axis. With a
// relation on this axis (the picture before or after the caption) the two
// are one block; otherwise each stands by itself.
void placePair(const Axis& axis, int c, int p, bool pictureBefore, bool pictureAfter, int* captionAt,
               int* pictureAt) {
  // Without a relation on this axis, or when either size is zero, the two boxes are placed apart
  // but with the same caption alignment. They can therefore overlap, for example both centred.
  if (!(pictureBefore || pictureAfter) || c == 0 || p == 0) {
    *captionAt = place(c, axis.low, axis.high, axis.atLow, axis.atHigh);
    *pictureAt = place(p, axis.low, axis.high, axis.atLow, axis.atHigh);
    return;
  }
  // The caption, the gap and the picture are placed as one block. Example: c 40, p 16, axis 0..100
  // centred: the block is 61 wide at 19. With the picture before, the picture stands at 19 and the
  // caption at 19 + 16 + 5 = 40.
  const int block = place(c + kGap + p, axis.low, axis.high, axis.atLow, axis.atHigh);
  *pictureAt = pictureBefore ? block : block + c + kGap;
  *captionAt = pictureBefore ? block + p + kGap : block;
}


// What one drawing shows: the button's own state in its window, or a value
// drawn into a rectangle elsewhere (a grid cell) in given colours and font.
struct Shown {
  // The rectangle drawn into: the window's client area, or the caller's rectangle in
  // HButtDrawValue.
  RECT client;
  // In picture steps: with HBS_TWOPICTURES each check state counts two.
  int checkState;
  bool pushed;
  bool noValue;
  bool focused;
  bool enabled;
  COLORREF textColor;  // colour values
  COLORREF backColor;  // kHCtlNoColor: the target's WM_CTLCOLORBTN brush
  HFONT font;
};

// Takes a snapshot of the button's own state from its record and window. HButtDrawValue overwrites
// fields of this copy, so the record itself never changes.
Shown shownOf(const HButtRecord* r) {
  Shown shown{};
  GetClientRect(r->head.window, &shown.client);
  shown.checkState = r->checkState;
  shown.pushed = (r->head.flags & HBF_PUSHED) != 0;
  shown.noValue = (r->head.flags & HCTL_NOVALUE) != 0;
  shown.focused = (r->head.flags & HBF_FOCUS) != 0;
  shown.enabled = IsWindowEnabled(r->head.window) != FALSE;
  shown.textColor = r->textColor;
  shown.backColor = r->backColor;
  shown.font = r->head.font;
  return shown;
}

// Without a font of its own the button uses the stock ANSI_VAR_FONT.
HGDIOBJ fontOf(const Shown& shown) {
  return shown.font ? static_cast<HGDIOBJ>(shown.font) : GetStockObject(ANSI_VAR_FONT);
}

// The picture the state shows, or none.
const HCtlPicture* statePicture(const HButtRecord* r, const Shown& shown, int* index) {
  // The no-value picture gets index -1, so drawPicture draws it as a picture rather than as a
  // system check or radio mark.
  if (shown.noValue) {
    *index = -1;
    return HButtNoValuePicture(shown.pushed);
  }
  // With no pictures, *index is left as the caller set it and nothing is drawn.
  if (r->pictureCount == 0) return nullptr;
  int i = shown.checkState;
  // A pushed button with two pictures per state takes the state's second slot. For example,
  // checkState 2 pushed uses slot 3.
  if ((r->head.style & HBS_TWOPICTURES) && shown.pushed) i = shown.checkState + 1;
  *index = i % r->pictureCount;
  const HCtlPicture* slot = &r->pictures[*index];
  // An empty slot yields no picture, although *index has already been set.
  return slot->handle != nullptr ? slot : nullptr;
}

// The two shared no-value pictures (slot 1 for pushed), loaded and freed only by
// HButtHoldSharedPictures.
HCtlPicture gShared[2];
bool gSharedHeld = false;

// Radio types, and other types with bit 2 set such as HBT_CHECK, draw the system mark for the
// picture index inside the box. Every other case, including HBT_3STATE and the no-value picture,
// draws the picture at the box's top-left corner with keyColor as its transparent colour.
void drawPicture(HButtRecord* r, HDC dc, const Shown& shown, const HCtlPicture* picture, int index, RECT box) {
  const int type = HButtType(r);
  const UINT inactive = shown.enabled ? 0 : DFCS_INACTIVE;
  if (index >= 0 && HButtIsRadio(type)) {
    UINT state = DFCS_BUTTONRADIO | inactive;
    // Radio index 1 draws the mark pushed and index 2 draws it checked. Any other index draws it
    // plain.
    if (index == 1) state |= DFCS_PUSHED;
    if (index == 2) state |= DFCS_CHECKED;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
  } else if (index >= 0 && (type & 2)) {
    UINT state = DFCS_BUTTONCHECK | inactive;
    // Check box indexes 1 and 3 draw the mark pushed and index 2 draws it checked.
    if (index == 1 || index == 3) state |= DFCS_PUSHED;
    if (index == 2) state |= DFCS_CHECKED;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
  } else {
    HCtlDrawPicture(dc, picture, box.left, box.top, r->keyColor);
  }
}

void drawCaption(HButtRecord* r, HDC dc, const Shown& shown, RECT box) {
  const DWORD style = r->head.style;
  // This is the same margin that layout adds on each side of the text extent, so shrinking by it
  // gives back the text's own area.
  const int margin = (style & HBS_SHADOW) ? 3 : 2;
  InflateRect(&box, -margin, -margin);
  // A caption with a line break wraps by words and is not centred vertically. A caption with no
  // break is one line, centred vertically in the box.
  UINT format = std::strchr(r->caption, '\n') != nullptr ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  format |= (style & HBS_RIGHTTEXT) ? DT_RIGHT : (style & HBS_LEFTTEXT) ? DT_LEFT : DT_CENTER;
  SetBkMode(dc, TRANSPARENT);
  auto drawAt = [&](int dx, COLORREF color) {
    RECT at = box;
    OffsetRect(&at, dx, dx);
    SetTextColor(dc, color);
    DrawTextA(dc, r->caption, -1, &at, format);
  };
  // A disabled caption is embossed: a highlight copy one pixel right and down, with gray text over
  // it. The shadow style is ignored in this case.
  if (!shown.enabled) {
    drawAt(1, GetSysColor(COLOR_BTNHIGHLIGHT));
    drawAt(0, GetSysColor(COLOR_GRAYTEXT));
    return;
  }
  // The shadow is a white copy one pixel right and down, drawn beneath the text.
  if (style & HBS_SHADOW) drawAt(1, RGB(255, 255, 255));
  drawAt(0, HCtlResolveColor(shown.textColor, COLOR_BTNTEXT));
}

// A button looks sunken while pushed, or for HBT_CHECK and higher types while the state is at
// least one whole step. With two pictures, checkState 1 divided by 2 is 0, which is not sunken,
// while 2 is sunken.
bool sunken(const HButtRecord* r, const Shown& shown) {
  return shown.pushed || (HButtType(r) >= HBT_CHECK && shown.checkState / HButtStateStep(r) != 0);
}
// contentRect uses the same width, so the content keeps in step with the bevel drawn by
// HCtlDrawButtonFace.
int borderWidth(const HButtRecord* r) { return (r->head.style & HBS_NOFOCUS) ? 1 : 2; }

void drawFace(HButtRecord* r, HDC dc, const Shown& shown, RECT face) {
  if (r->head.style & HBS_FLAT) {
    // A brush of its own is made only when a back colour is set, and it is deleted after filling.
    // Otherwise the target's button brush is used.
    HBRUSH own =
        shown.backColor != kHCtlNoColor ? CreateSolidBrush(HCtlResolveColor(shown.backColor, COLOR_BTNFACE)) : nullptr;
    HBRUSH brush = own != nullptr ? own : HCtlGetColorBrush(&r->head, HCTL_BRUSH_BUTTON, dc);
    FillRect(dc, &face, brush);
    // A black outline one pixel wide; contentRect's first inset leaves room for it.
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (own != nullptr) DeleteObject(own);
    return;
  }
  int flags = 0;
  if (sunken(r, shown)) flags |= HCTL_FACE_PUSHED;
  if (HButtType(r) == HBT_DEFPUSH) flags |= HCTL_FACE_DEFAULT;
  HCtlDrawButtonFace(r->head.window, dc, &face, borderWidth(r), flags, nullptr, shown.font, nullptr, 0);
}

// This works only with HBS_OWNERDRAW and a notify target. The item state is read from the record's
// flags, not from a Shown snapshot. A nonzero answer to WM_DRAWITEM means the target drew the
// button, and a zero answer means the button paints itself.
bool ownerDrawn(HButtRecord* r, HDC dc, const RECT& client) {
  if (!(r->head.style & HBS_OWNERDRAW) || r->head.notifyTarget == nullptr) return false;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = r->head.id;
  item.itemAction = ODA_SELECT | ODA_FOCUS;
  if (r->head.flags & HBF_PUSHED) item.itemState |= ODS_SELECTED;
  if (r->head.flags & HBF_FOCUS) item.itemState |= ODS_FOCUS;
  item.hwndItem = r->head.window;
  item.hDC = dc;
  item.rcItem = client;
  return SendMessageA(r->head.notifyTarget, WM_DRAWITEM, r->head.id, reinterpret_cast<LPARAM>(&item)) != 0;
}

}  // namespace

// Gives the resource name of a state's default picture, or nullptr for an index out of range or a
// type without defaults. The radio list repeats its second name at index 3.
const char* HButtDefaultPicture(int type, int index) {
  static const char* const kCheck[] = {"HC1", "HC2", "HC3", "HC4"};
  static const char* const kRadio[] = {"HR1", "HR2", "HR3", "HR2"};
  static const char* const kThreeState[] = {"HC1", "HC2", "HC3", "HC4", "HC5", "HC6"};
  switch (type) {
    case HBT_CHECK: return index >= 0 && index < 4 ? kCheck[index] : nullptr;
    case HBT_RADIO: return index >= 0 && index < 4 ? kRadio[index] : nullptr;
    case HBT_3STATE: return index >= 0 && index < 6 ? kThreeState[index] : nullptr;
    default: return nullptr;
  }
}

// Only a change of hold does anything, so repeated calls with the same value do nothing. Both
// slots load the same library resource, so the cache shares one handle counted twice.
void HButtHoldSharedPictures(bool hold) {
  if (hold == gSharedHeld) return;
  gSharedHeld = hold;
  for (HCtlPicture& picture : gShared) {
    if (hold) HCtlLoadPicture(&picture, HCtlLibraryModule(), "HC5", FALSE);
    else HCtlFreePicture(&picture);
  }
}

// Returns nullptr while the pictures are not held, or when the resource did not load.
const HCtlPicture* HButtNoValuePicture(bool isPushed) {
  const HCtlPicture* picture = &gShared[isPushed ? 1 : 0];
  return picture->handle != nullptr ? picture : nullptr;
}

namespace {

// Example: a push button with client 0,0,80,24 and border 2 becomes 1,1,79,23 after the outline
// and 3,3,77,21 after the bevel. While sunken it is shifted by 3 to 6,6,80,24.
RECT contentRect(HButtRecord* r, const Shown& shown) {
  RECT content = shown.client;
  InflateRect(&content, -1, -1);  // the outline
  if (r->head.style & HBS_FLAT) return content;
  // As the button face draws: the default mark, the bevel rings, the sunken shift.
  const int inset = (HButtType(r) == HBT_DEFPUSH ? 1 : 0) + borderWidth(r);
  InflateRect(&content, -inset, -inset);
  if (sunken(r, shown)) OffsetRect(&content, 1 + borderWidth(r), 1 + borderWidth(r));
  return content;
}

void layout(HButtRecord* r, HDC dc, const Shown& shown, RECT* captionBox, RECT* pictureBox) {
  const RECT face = contentRect(r, shown);
  SIZE caption{0, 0};
  // The caption is measured in the font it will be drawn in, and the DC's previous font is put
  // back afterwards. An empty caption keeps size 0.
  if (r->caption != nullptr && *r->caption != '\0') {
    HGDIOBJ old = SelectObject(dc, fontOf(shown));
    const DWORD extent = HCtlTextExtent(dc, r->caption);
    SelectObject(dc, old);
    const int margin = (r->head.style & HBS_SHADOW) ? 3 : 2;
    // The extent holds the width in its low word and the height in its high word. Example: 60 by
    // 16 text with margin 2 gives a 64 by 20 box.
    caption = {static_cast<LONG>(LOWORD(extent)) + 2 * margin, static_cast<LONG>(HIWORD(extent)) + 2 * margin};
  }
  SIZE picture{0, 0};
  int index = 0;
  if (const HCtlPicture* pictureShown = statePicture(r, shown, &index)) {
    int w = 0, h = 0;
    HCtlPictureSize(pictureShown, &w, &h);
    picture = {w, h};
  }
  const int text = bitsOf(r->textAlign);
  // A relation exists only when the picture and the caption share one alignment digit.
  // relativeAlign then says on which side the picture stands. With relativeAlign 3 (left) the
  // picture goes before the caption horizontally, and since 3 has no vertical bits the two are
  // placed apart vertically. relativeAlign 4 gives no relation at all, so both boxes are placed
  // apart.
  const int relation = r->pictureAlign == r->textAlign ? bitsOf(r->relativeAlign) : 0;
  int cx, cy, px, py;
  if (relation != 0) {
    placePair({face.left, face.right, (text & kLeft) != 0, (text & kRight) != 0}, caption.cx, picture.cx,
              (relation & kLeft) != 0, (relation & kRight) != 0, &cx, &px);
    placePair({face.top, face.bottom, (text & kTop) != 0, (text & kBottom) != 0}, caption.cy, picture.cy,
              (relation & kTop) != 0, (relation & kBottom) != 0, &cy, &py);
  } else {
    // Without a relation, each box follows its own digit on both axes.
    const int pic = bitsOf(r->pictureAlign);
    cx = place(caption.cx, face.left, face.right, text & kLeft, text & kRight);
    cy = place(caption.cy, face.top, face.bottom, text & kTop, text & kBottom);
    px = place(picture.cx, face.left, face.right, pic & kLeft, pic & kRight);
    py = place(picture.cy, face.top, face.bottom, pic & kTop, pic & kBottom);
  }
  // Clamped to the face: a caption wider than the button is cut at its edges.
  *captionBox = {cx, cy, std::min<LONG>(cx + caption.cx, face.right), std::min<LONG>(cy + caption.cy, face.bottom)};
  *pictureBox = {px, py, px + picture.cx, py + picture.cy};
}

// Face, picture, caption and focus rectangle, clipped to the shown area.
void paintShown(HButtRecord* r, HDC dc, const Shown& shown) {
  // The clip is set again here because HButtDrawValue calls this directly, with a rectangle other
  // than the window.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, shown.client.left, shown.client.top, shown.client.right, shown.client.bottom);
  drawFace(r, dc, shown, shown.client);
  // The font is selected before layout. layout selects and restores the font itself, so this font
  // is still in the DC when drawCaption draws.
  SelectObject(dc, fontOf(shown));
  RECT captionBox, pictureBox;
  layout(r, dc, shown, &captionBox, &pictureBox);
  int index = 0;
  // statePicture gives the same answer here as it did inside layout, so the picture fills the box
  // sized for it.
  if (const HCtlPicture* picture = statePicture(r, shown, &index)) drawPicture(r, dc, shown, picture, index, pictureBox);
  const bool hasCaption = r->caption != nullptr && *r->caption != '\0';
  if (hasCaption) drawCaption(r, dc, shown, captionBox);
  if (shown.focused && !(r->head.style & HBS_NOFOCUS)) {
    // The focus rectangle goes around the caption, or around the picture when there is no caption.
    // An empty box, such as no picture, gets no rectangle.
    const RECT& focus = hasCaption ? captionBox : pictureBox;
    if (!IsRectEmpty(&focus)) DrawFocusRect(dc, &focus);
  }
  // Restoring the DC also puts back the font and the clip region changed above.
  RestoreDC(dc, saved);
}

}  // namespace

RECT HButtContentRect(HButtRecord* r) { return contentRect(r, shownOf(r)); }

void HButtLayout(HButtRecord* r, HDC dc, RECT* captionBox, RECT* pictureBox) {
  layout(r, dc, shownOf(r), captionBox, pictureBox);
}

// A null DC draws nothing. The clip is set before an owner draw too, so the target cannot paint
// outside the client area.
void HButtPaint(HButtRecord* r, HDC dc) {
  if (dc == nullptr) return;
  const Shown shown = shownOf(r);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, shown.client.left, shown.client.top, shown.client.right, shown.client.bottom);
  if (!ownerDrawn(r, dc, shown.client)) paintShown(r, dc, shown);
  RestoreDC(dc, saved);
}

// Returns 0 for a missing button, DC or rectangle, otherwise 1. A null value shows the no-value
// picture. Owner drawing is not used here. Fields of the look replace the button's own only when
// they are set.
int HButtDrawValue(HButtRecord* r, HDC dc, const RECT* rect, const void* value, const HCtlLook* look) {
  if (r == nullptr || dc == nullptr || rect == nullptr) return 0;
  Shown shown = shownOf(r);
  shown.client = *rect;
  shown.checkState = HButtStateOfValue(r, value);
  shown.noValue = value == nullptr;
  shown.pushed = false;
  shown.focused = false;
  shown.enabled = true;
  if (look != nullptr) {
    if (look->text != kHCtlNoColor) shown.textColor = look->text;
    if (look->background != kHCtlNoColor) shown.backColor = look->background;
    if (look->font != nullptr) shown.font = look->font;
  }
  paintShown(r, dc, shown);
  return 1;
}
