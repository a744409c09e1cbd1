// The data picture, colours and common private messages of every native
// control, and the drawing and loading routines the kinds share.
#include "controlimp.h"

#include <cctype>
#include <cstring>

#include "datatypes.h"
#include "drawing.h"
#include "textcopy.h"
#include "markup.h"
#include "natformat.h"
#include "natctlmessages.h"

namespace {

// Marks a colour that no picture or message has set. CurrentTextColor can answer it, and
// controlColor then leaves the device context's text colour as it is. SetDataPicture resets both
// text colours to it for non-string types, so only colours named in the new picture apply.
constexpr COLORREF kUnset = 0xFFFFFFFFu;
constexpr COLORREF kSystemWindowText = 0x80000008u;  // OLE colour of COLOR_WINDOWTEXT
constexpr COLORREF kSystemWindow = 0x80000005u;      // OLE colour of COLOR_WINDOW

// The colour to draw with: system colours resolved, like OleTranslateColor.
COLORREF drawColor(COLORREF color) { return HCtlResolveColor(color, COLOR_WINDOWTEXT); }

// Up to two bracketed colours, each ended by ';', at the start of a
// picture; answers the text after them. A colour that is not given keeps
// its slot's value.
const char* readColors(const char* p, COLORREF* first, COLORREF* second) {
  // The slots are filled in order. For "[A];[B];0.00" token A goes to first, token B to second,
  // and the answer points at "0.00". A token that HCtlColorToken rejects leaves its slot
  // unchanged, but parsing still moves past it.
  COLORREF* slots[] = {first, second};
  for (COLORREF* slot : slots) {
    // A missing '[' or an unmatched ']' stops here with p still at the bracket, so that bracket
    // becomes part of the format text.
    if (*p != '[') break;
    const char* close = std::strchr(p, ']');
    if (!close) break;
    COLORREF color;
    if (HCtlColorToken(p + 1, static_cast<int>(close - p - 1), &color)) *slot = color;
    p = close + 1;
    // A colour not followed by ';' ends the list, and the answer begins right after its ']'; a
    // second colour is then not read.
    if (*p != ';') break;
    ++p;
  }
  return p;
}

// These types get numeric default pictures, and SetDataPicture cuts their format at ";;".
bool numericType(char type) { return type == 'n' || type == 'c'; }

// The picture a type shows when its data picture gives none.
std::string defaultPicture(char type, char storage) {
  // BuildPicture's second argument is false only for 't' and its third is false only for 'd', so
  // 'a' passes both true.
  if (type == 'd' || type == 't' || type == 'a') {
    char built[64];
    NatCtl::BuildPicture("", type != 't', type != 'd', built, sizeof built);
    return built;
  }
  if (numericType(type)) {
    // Storage 'd' or 'f' gives "*0.0*" and the letters in "Wbhilsuw" give "*0". Any other storage
    // or type falls through to the empty picture.
    if (storage == 'd' || storage == 'f') return "*0.0*";
    if (std::strchr("Wbhilsuw", storage)) return "*0";
  }
  return "";
}

}  // namespace

// Background and text start as OLE system colours, so they follow system changes through
// HCtlResolveColor. The focus background is 0xC0C0C0 when the window colour is 0xFFFFFF and
// 0xFFFFFF otherwise, so focus shows as a change.
KyGUIControlImp::KyGUIControlImp()
    : background(kSystemWindow),
      focusBackground(GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? 0xC0C0C0 : 0xFFFFFF),
      textColor(kSystemWindowText),
      negativeColor(kSystemWindowText) {
  // The brush exists before any window message, so controlColor always has one to hand out; the
  // destructor deletes it.
  RebuildBrush();
}

KyGUIControlImp::~KyGUIControlImp() {
  if (brush) DeleteObject(brush);
}

// Focus colours are used only when the kind's own focus bit is in the style. The picture comes
// from the window name, so an empty name keeps the defaults.
void KyGUIControlImp::BeginCreate(DWORD style, DWORD focusBit, const char* windowName) {
  genericStyle = style;
  focusColors = (style & focusBit) != 0;
  SetDataPicture(windowName);
}

void KyGUIControlImp::SetDataPicture(const char* text) {
  // Null or empty text changes nothing, not even the type and storage letters.
  if (!text || !*text) return;
  const char* rest = HCtlParsePrefix(text, &type, &storage, nullptr, nullptr);
  // String pictures give a display length from the digits after the prefix ("20" gives 20, no
  // digits gives -1). Their colours are the text and the background, and the picture itself is
  // left unchanged. The brush is rebuilt because the background may have changed.
  if (type == 's') {
    if (std::isdigit(static_cast<unsigned char>(*rest))) displayLength = std::atoi(rest);
    else displayLength = -1;
    while (std::isdigit(static_cast<unsigned char>(*rest))) ++rest;
    readColors(rest, &textColor, &background);
    RebuildBrush();
    return;
  }
  // Here the second bracketed colour is the negative colour rather than the background.
  textColor = negativeColor = kUnset;
  std::string format = readColors(rest, &textColor, &negativeColor);
  // Format "0.00;;x" is cut to "0.00"; other types keep any ";;".
  if (numericType(type) || type == 'b') {
    const size_t doubled = format.find(";;");
    if (doubled != std::string::npos) format.erase(doubled);
  }
  if (format.empty()) format = defaultPicture(type, storage);
  picture = format;
  // Date and time kinds get fixed lengths. Any other kind gets the picture length plus one, so
  // "*0.0*" gives 6.
  switch (type) {
    case 'a': displayLength = 52; break;
    case 'd': displayLength = 30; break;
    case 't': displayLength = 20; break;
    default: displayLength = static_cast<int>(picture.size()) + 1; break;
  }
}

// InvalidateRect with erase, followed by UpdateWindow, paints at once instead of waiting for the
// message queue.
void KyGUIControlImp::Repaint() {
  HWND w = Window();
  if (!w) return;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
}

// The old brush is deleted first. Resolving the colour turns an OLE system colour into RGB, which
// is why WM_SYSCOLORCHANGE and every background change call this.
void KyGUIControlImp::RebuildBrush() {
  if (brush) DeleteObject(brush);
  brush = CreateSolidBrush(HCtlResolveColor(background, COLOR_WINDOW));
}

// Does nothing when there is no window or no parent. The control ID goes in the low word, the code
// in the high word and the window in lParam, and the message is sent synchronously.
void KyGUIControlImp::Notify(int code) {
  HWND w = Window();
  HWND parent = w ? GetParent(w) : nullptr;
  if (!parent) return;
  const int id = GetDlgCtrlID(w);
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(w));
}

COLORREF KyGUIControlImp::CurrentTextColor() const {
  // The negative colour needs both the negative flag and a set colour; otherwise textColor, which
  // may itself be kUnset.
  if (negative && negativeColor != kUnset) return negativeColor;
  return textColor;
}

void KyGUIControlImp::ApplyTextCase(char* text) const {
  if (!text) return;
  // Any value other than 1 or 2 leaves the text alone; the conversion works in place, so the
  // buffer must be writable.
  if (textCase == 1) CharLowerA(text);
  else if (textCase == 2) CharUpperA(text);
}

void KyGUIControlImp::forwardToMouseWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent only while a mouse window exists and still has a window; its answer is ignored.
  if (mouseWindow && mouseWindow->GetSafeHwnd()) mouseWindow->SendMessage(message, wParam, lParam);
}

LRESULT KyGUIControlImp::controlColor(HDC dc) {
  const COLORREF color = CurrentTextColor();
  // With no text colour set, the device context keeps its own text colour.
  if (color != kUnset) SetTextColor(dc, drawColor(color));
  // The background matches the brush colour, so text cells and fill agree.
  SetBkColor(dc, HCtlResolveColor(background, COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(brush);
}

BOOL KyGUIControlImp::HandleCommonMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT& out = *result;
  switch (message) {
    // Insert toggles the overwrite mode held by NatCtl, not by this control. FALSE lets the kind
    // still process the key.
    case WM_KEYDOWN:
      if (wParam == VK_INSERT) NatCtl::SetOverwriteMode(!NatCtl::GetOverwriteMode());
      forwardToMouseWindow(message, wParam, lParam);
      return FALSE;
    // These are mirrored to the mouse window and then left to the kind, since FALSE is returned.
    case WM_KEYUP: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case NKM_MOUSE1: case NKM_MOUSE2:
      forwardToMouseWindow(message, wParam, lParam);
      return FALSE;
    // Swapping on both set and kill means the second swap restores the colours. This happens only
    // with a mouse window and focus colours.
    case WM_SETFOCUS: case WM_KILLFOCUS:
      forwardToMouseWindow(message, wParam, lParam);
      if (mouseWindow && focusColors) {
        std::swap(background, focusBackground);
        RebuildBrush();
        Repaint();
      }
      return FALSE;
    case WM_SYSCOLORCHANGE:
      RebuildBrush();
      Repaint();
      out = 0;
      return TRUE;
    case WM_CTLCOLOR:
      out = controlColor(reinterpret_cast<HDC>(wParam));
      return TRUE;
    // OnChildNotify sends this with an AFX_CTLCOLOR in lParam. A null one answers 0, which
    // OnChildNotify takes as not handled.
    case WM_REFLECT_BASE + WM_CTLCOLOR: {
      const auto* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
      out = ctl ? controlColor(ctl->hDC) : 0;
      return TRUE;
    }
    // Both only repaint and answer 0; HandleEditMessage keeps WM_CUT away from here so edits still
    // cut normally.
    case WM_USER: case WM_CUT:
      Repaint();
      out = 0;
      return TRUE;
    case NKM_GETOVERWRITE: out = NatCtl::GetOverwriteMode(); return TRUE;
    case NKM_SETOVERWRITE: out = NatCtl::SetOverwriteMode(static_cast<BOOL>(wParam)); return TRUE;
    // Both queries answer the current brush, which is the focus one while the colours are swapped.
    case KYM_EDITGETBKBRUSH: case KYM_EDITGETFOCUSBRUSH:
      out = reinterpret_cast<LRESULT>(brush);
      Repaint();
      return TRUE;
    case KYM_EDITGETPICTURE: {
      // The caller's buffer holds wParam bytes; none without a size.
      if (static_cast<int>(wParam) > 0) HCtlCopyText(reinterpret_cast<char*>(lParam), picture.c_str(), static_cast<int>(wParam));
      // The whole length is answered whatever the buffer size, so a caller can ask with size 0
      // first.
      out = static_cast<LRESULT>(picture.size());
      return TRUE;
    }
    // Null or empty text keeps the old picture, and its length is answered; the repaint happens
    // only when wParam is non-zero.
    case KYM_EDITSETPICTURE:
      SetDataPicture(reinterpret_cast<const char*>(lParam));
      out = static_cast<LRESULT>(picture.size());
      if (wParam) Repaint();
      return TRUE;
    case KYM_GETTEXTCOLOR:
      // The stored value is answered unresolved, so it may be kUnset or an OLE system colour.
      out = static_cast<LRESULT>(textColor);
      Repaint();
      return TRUE;
    case NKM_SETTEXTCOLOR: {
      // Here -1 means the system window-text colour, and wParam 0 selects the normal colour, any
      // other the negative one. The brush holds no text colour, so it is not rebuilt.
      const COLORREF color = lParam == -1 ? kSystemWindowText : static_cast<COLORREF>(lParam);
      (wParam == 0 ? textColor : negativeColor) = color;
      Repaint();
      out = 0;
      return TRUE;
    }
    case KYM_EDITGETTYPE: case KYM_LISTGETCODETYPE: out = type; return TRUE;
    // From type and storage alone; the list box answers these itself.
    case KYM_EDITGETVALUELENGTH: case KYM_LISTGETCODELENGTH: out = HCtlStorageSize(type, storage); return TRUE;
    case KYM_EDITGETSTORAGE: case KYM_LISTGETCODESTORAGE: out = storage; return TRUE;
    case KYM_EDITGETLINK: out = storedValue; return TRUE;
    case KYM_EDITSETLINK: storedValue = static_cast<int32_t>(lParam); out = 0; return TRUE;
    case KYM_SETNONOTIFY: {
      HWND w = Window();
      LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
      // A non-zero wParam sets the extended bit and zero clears it; the answer is always 1.
      ex = wParam ? (ex | WS_EX_NOPARENTNOTIFY) : (ex & ~WS_EX_NOPARENTNOTIFY);
      SetWindowLongA(w, GWL_EXSTYLE, ex);
      out = 1;
      return TRUE;
    }
    case KYM_GETNONOTIFY: out = (GetWindowLongA(Window(), GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY) ? 1 : 0; return TRUE;
    case KYM_GETNOTIFYWND: out = reinterpret_cast<LRESULT>(notifyWindow); return TRUE;
    // This is only stored: Notify still sends to the parent.
    case KYM_SETNOTIFYWND: notifyWindow = reinterpret_cast<HWND>(wParam); out = 0; return TRUE;
    case KYM_GETSTYLE: out = static_cast<LRESULT>(genericStyle); return TRUE;
    case NKM_SETBORDER: ApplyBorderStyle(static_cast<DWORD>(lParam)); out = 0; return TRUE;
    case KYM_SETBKCOLOR:
      // Here -1 means the system window colour; the brush is rebuilt because it fills with the
      // background.
      background = lParam == -1 ? kSystemWindow : static_cast<COLORREF>(lParam);
      RebuildBrush();
      Repaint();
      out = 0;
      return TRUE;
    case KYM_LISTGETCODELINK: out = codeLink; return TRUE;
    case KYM_LISTSETCODELINK: codeLink = lParam; out = 0; return TRUE;
    // Without a repaint, this affects only text handled later, such as list items added
    // afterwards.
    case NKM_TEXTCASE: textCase = static_cast<int>(wParam); out = 0; return TRUE;
    case NKM_TEXTCASEPAINT:
      textCase = static_cast<int>(wParam);
      out = static_cast<LRESULT>(wParam);
      Repaint();
      return TRUE;
    default:
      return FALSE;
  }
}

void DrawBorderLines(HDC dc, RECT* rect, HPEN first, HPEN second, BOOL doubleLine, BOOL fill) {
  // With a double line the second bevel falls on the rectangle the first one moved in, so the
  // lines nest; only the first pass fills.
  HCtlDrawBevel(dc, rect, first, second, doubleLine, fill);
  if (doubleLine) HCtlDrawBevel(dc, rect, first, second, FALSE, FALSE);
}

std::string BaseNameOf(const char* path) {
  if (!path) return {};
  const char* name = path;
  // The name starts after the last '\\', '/' or ':', and the extension is cut at the last dot:
  // "C:\\a\\b.c.txt" gives "b.c". Null gives empty.
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  std::string base = name;
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return base;
}
