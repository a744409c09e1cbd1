// Painting of the "Button" control: one painter per button type, chosen from
// a table; the label (text or image) and the focus rectangle are shared.
#include "button.h"

#include "control.h"

#include <string>

namespace win32::user::button {
namespace {

// Both width and height of the box glyph drawn by DrawFrameControl.
constexpr int kCheckSize = 13;  // check boxes and radio buttons, in pixels
constexpr int kCheckGap = 4;    // between the box and its label

using Context = control::PaintContext<ButtonState>;

// DrawText flags for the label from BS_LEFT/RIGHT/CENTER, BS_TOP/BOTTOM/VCENTER
// and BS_MULTILINE; `defaultCentre` for push buttons.
UINT textFormat(DWORD style, bool defaultCentre) {
  UINT format = 0;
  // BS_CENTER is BS_LEFT|BS_RIGHT, so the mask yields one of four cases; none set means no
  // alignment was asked for and the button kind decides.
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= defaultCentre ? DT_CENTER : DT_LEFT; break;
  }
  if (style & BS_MULTILINE) format |= DT_WORDBREAK;
  else format |= DT_SINGLELINE;
  return format;
}

// The rectangle the label takes inside `area`, placed by the style's alignment.
RECT labelRect(HDC dc, const std::string& text, const RECT& area, UINT format, DWORD style, SIZE image) {
  RECT r = area;
  if (image.cx > 0) {
    r.right = r.left + image.cx;
    r.bottom = r.top + image.cy;
  } else {
    // The alignment flags are dropped while measuring so the measured rectangle starts at
    // area.left; placement is done below from the free space.
    DrawTextA(dc, text.c_str(), (int)text.size(), &r, (format & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
  }
  int width = r.right - r.left, height = r.bottom - r.top;
  int freeX = (area.right - area.left) - width, freeY = (area.bottom - area.top) - height;
  int x = area.left, y = area.top;
  // Example: area 100 wide, label 40 wide gives freeX 60, so a centred label starts at left+30 and
  // a right-aligned one at left+60; a label wider than the area gets negative free space and a
  // centred one starts left of the area.
  if (format & DT_CENTER) x += freeX / 2;
  else if (format & DT_RIGHT) x += freeX;
  // BS_VCENTER is BS_TOP|BS_BOTTOM; both bits or neither centre the label vertically.
  switch (style & BS_VCENTER) {
    case BS_TOP: break;
    case BS_BOTTOM: y += freeY; break;
    default: y += freeY / 2; break;
  }
  return RECT{x, y, x + width, y + height};
}

SIZE imageSize(const ButtonState& st, DWORD style) {
  // An image set with BM_SETIMAGE is drawn only when the style asks for BS_BITMAP or BS_ICON;
  // otherwise the text is used.
  if (!(style & (BS_BITMAP | BS_ICON))) return SIZE{0, 0};
  return control::imageSize(st.image, st.imageType);
}

// Draws the label (image or text) in `area`; answers where it went.
RECT drawLabel(const Context& c, const RECT& area, bool defaultCentre) {
  UINT format = textFormat(c.style, defaultCentre);
  SIZE image = imageSize(c.st, c.style);
  std::string text = image.cx > 0 ? std::string() : control::windowText(c.hwnd);
  // An empty rectangle tells paintCheck there is no label to frame with the focus rectangle.
  if (image.cx <= 0 && text.empty()) return RECT{};
  RECT r = labelRect(c.dc, text, area, format, c.style, image);
  if (image.cx > 0) {
    UINT type = c.st.imageType == IMAGE_ICON ? DST_ICON : DST_BITMAP;
    DrawStateA(c.dc, nullptr, nullptr, (LPARAM)c.st.image, 0, r.left, r.top, image.cx, image.cy,
               type | (c.enabled ? DSS_NORMAL : DSS_DISABLED));
    return r;
  }
  // Transparent so the background the painter filled shows between the glyphs.
  int oldMode = SetBkMode(c.dc, TRANSPARENT);
  RECT place = r;
  UINT drawFormat = (format & ~(DT_CENTER | DT_RIGHT)) | (format & (DT_CENTER | DT_RIGHT));
  if (!c.enabled) {
    // The classic embossed look: a highlight copy one pixel down-right, grey on top.
    COLORREF old = SetTextColor(c.dc, GetSysColor(COLOR_3DHIGHLIGHT));
    RECT shadow = place;
    OffsetRect(&shadow, 1, 1);
    DrawTextA(c.dc, text.c_str(), (int)text.size(), &shadow, drawFormat);
    SetTextColor(c.dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(c.dc, text.c_str(), (int)text.size(), &place, drawFormat);
    SetTextColor(c.dc, old);
  } else {
    DrawTextA(c.dc, text.c_str(), (int)text.size(), &place, drawFormat);
  }
  SetBkMode(c.dc, oldMode);
  return r;
}

void paintPush(const Context& c, bool pushed, bool checked) {
  control::colorBrush(c.hwnd, c.dc, WM_CTLCOLORBTN);
  SetTextColor(c.dc, GetSysColor(COLOR_BTNTEXT));
  RECT r = c.client;
  bool isDefault = typeOf(c.style) == BS_DEFPUSHBUTTON;
  // The default push button gets a one-pixel frame in COLOR_WINDOWFRAME and the rest is drawn one
  // pixel inside it.
  if (isDefault) {
    FrameRect(c.dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  // The checked look is used only while not pushed; a BS_PUSHLIKE check box stays sunk in when
  // checked.
  UINT state = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (checked && !pushed ? DFCS_CHECKED : 0) |
               ((c.style & BS_FLAT) ? DFCS_FLAT : 0);
  DrawFrameControl(c.dc, &r, DFC_BUTTON, state);
  RECT content = r;
  InflateRect(&content, -3, -3);
  // A pushed or checked face moves its label one pixel down and right so it looks pressed in.
  if (pushed || checked) OffsetRect(&content, 1, 1);
  drawLabel(c, content, true);
  if (c.st.focused) {
    // Taken from r, not content, so the focus rectangle does not move with the press.
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(c.dc, &focus);
  }
}

void paintPushButton(const Context& c) { paintPush(c, c.st.pushed, false); }

void paintCheck(const Context& c, UINT glyph) {
  // Push-like check boxes and radio buttons paint as push buttons that stay in while checked.
  if (c.style & BS_PUSHLIKE) {
    paintPush(c, c.st.pushed, c.st.check != BST_UNCHECKED);
    return;
  }
  HBRUSH brush = control::colorBrush(c.hwnd, c.dc, WM_CTLCOLORSTATIC);
  FillRect(c.dc, &c.client, brush);
  bool boxRight = (c.style & BS_LEFTTEXT) != 0;
  int height = c.client.bottom - c.client.top;
  int top = c.client.top;
  switch (c.style & BS_VCENTER) {
    case BS_TOP: break;
    case BS_BOTTOM: top = c.client.bottom - kCheckSize; break;
    // Example: client 20 high gives top = (20 - 13) / 2 = 3.
    default: top += (height - kCheckSize) / 2; break;
  }
  // BS_LEFTTEXT puts the box on the right, with the label to its left.
  RECT box = boxRight ? RECT{c.client.right - kCheckSize, top, c.client.right, top + kCheckSize}
                      : RECT{c.client.left, top, c.client.left + kCheckSize, top + kCheckSize};
  UINT state = glyph | ((c.style & BS_FLAT) ? DFCS_FLAT : 0);
  if (c.st.check == BST_CHECKED) state |= DFCS_CHECKED;
  // An indeterminate check box shows the three-state glyph; a radio button has none and shows as
  // checked.
  if (c.st.check == BST_INDETERMINATE) state |= DFCS_CHECKED | (glyph == DFCS_BUTTONCHECK ? DFCS_BUTTON3STATE : 0);
  if (c.st.pushed) state |= DFCS_PUSHED;
  if (!c.enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(c.dc, &box, DFC_BUTTON, state);
  RECT area = c.client;
  // The label area loses the box and the gap, 13 + 4 = 17 pixels on the box's side.
  if (boxRight) area.right -= kCheckSize + kCheckGap;
  else area.left += kCheckSize + kCheckGap;
  RECT label = drawLabel(c, area, false);
  if (c.st.focused && !IsRectEmpty(&label)) {
    // One pixel round the label, kept inside the client; skipped when there is no label.
    InflateRect(&label, 1, 1);
    IntersectRect(&label, &label, &c.client);
    DrawFocusRect(c.dc, &label);
  }
}

void paintCheckBox(const Context& c) { paintCheck(c, DFCS_BUTTONCHECK); }
void paintRadio(const Context& c) { paintCheck(c, DFCS_BUTTONRADIO); }

// A group box paints its frame and its title only: the controls inside show through.
void paintGroupBox(const Context& c) {
  HBRUSH brush = control::colorBrush(c.hwnd, c.dc, WM_CTLCOLORSTATIC);
  int textHeight = control::lineHeight(c.dc);
  RECT frame = c.client;
  // The etched frame starts half a text line down so the title sits across its top edge.
  frame.top += textHeight / 2;
  DrawEdge(c.dc, &frame, EDGE_ETCHED, BF_RECT);
  std::string text = control::windowText(c.hwnd);
  if (text.empty()) return;
  RECT title{c.client.left + 8, c.client.top, c.client.right - 8, c.client.top + textHeight};
  RECT measured = title;
  DrawTextA(c.dc, text.c_str(), (int)text.size(), &measured, DT_SINGLELINE | DT_CALCRECT);
  // Narrowed to the measured text so the cut in the frame is only as wide as the title.
  title.right = std::min(title.right, measured.right);
  RECT gap = title;
  // Two pixels wider on each side, filled with the background brush to erase the frame line behind
  // the title.
  InflateRect(&gap, 2, 0);
  FillRect(c.dc, &gap, brush);
  int oldMode = SetBkMode(c.dc, TRANSPARENT);
  if (!c.enabled) SetTextColor(c.dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(c.dc, text.c_str(), (int)text.size(), &title, DT_SINGLELINE | DT_LEFT);
  SetBkMode(c.dc, oldMode);
}

void paintOwnerDraw(const Context& c, UINT action) {
  HBRUSH brush = control::colorBrush(c.hwnd, c.dc, WM_CTLCOLORBTN);
  // Only a full draw clears the background; for ODA_SELECT and ODA_FOCUS the owner repaints what
  // it needs.
  if (action == ODA_DRAWENTIRE) FillRect(c.dc, &c.client, brush);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = (UINT)GetDlgCtrlID(c.hwnd);
  item.itemID = 0;
  item.itemAction = action;
  item.itemState = (c.st.pushed ? ODS_SELECTED : 0) | (c.st.focused ? ODS_FOCUS : 0) | (c.enabled ? 0 : ODS_DISABLED);
  item.hwndItem = c.hwnd;
  item.hDC = c.dc;
  item.rcItem = c.client;
  // WM_DRAWITEM goes to the window returned by creationParent; with none, nothing is drawn.
  HWND parent = creationParent(c.hwnd);
  if (parent) SendMessageA(parent, WM_DRAWITEM, item.CtlID, (LPARAM)&item);
}

using Painter = void (*)(const Context&);

// Indexed by button type (BS_TYPEMASK); owner-drawn buttons are handled apart.
constexpr Painter kPainters[] = {
    paintPushButton,  // BS_PUSHBUTTON
    paintPushButton,  // BS_DEFPUSHBUTTON
    paintCheckBox,    // BS_CHECKBOX
    paintCheckBox,    // BS_AUTOCHECKBOX
    paintRadio,       // BS_RADIOBUTTON
    paintCheckBox,    // BS_3STATE
    paintCheckBox,    // BS_AUTO3STATE
    paintGroupBox,    // BS_GROUPBOX
    paintPushButton,  // BS_USERBUTTON
    paintRadio,       // BS_AUTORADIOBUTTON
    paintPushButton,  // BS_PUSHBOX
    nullptr,          // BS_OWNERDRAW
};

}  // namespace

void paint(HWND hwnd, HDC dc, const ButtonState& st, UINT action) {
  Context c{hwnd, dc, st, (DWORD)GetWindowLongA(hwnd, GWL_STYLE), {}, IsWindowEnabled(hwnd) != FALSE};
  GetClientRect(hwnd, &c.client);
  UINT type = typeOf(c.style);
  // SaveDC/RestoreDC undoes the colours, modes, brushes and font the painters leave selected.
  int saved = SaveDC(dc);
  control::FontScope font(dc, st.font);
  // Owner-drawn buttons need `action`, which the table's painters do not take; typeOf keeps every
  // other type inside kPainters.
  if (type == BS_OWNERDRAW) paintOwnerDraw(c, action);
  else kPainters[type](c);
  RestoreDC(dc, saved);
}

}  // namespace win32::user::button
