// The native button: creation from the caption conventions, its private
// messages, click and check notifications, the sound, and the owner-drawn
// face.
#include "natbutton.h"

#include <mmsystem.h>

#include <cctype>
#include <cstring>

#include "drawing.h"
#include "imagecache.h"
#include "markup.h"
#include "natctlmessages.h"

namespace {

// These colours hold the high bit plus a system colour index. textColor == kButtonText therefore
// means no caption colour was given, and HCtlResolveColor turns it into a real colour when
// drawing.
constexpr COLORREF kButtonText = 0x80000000u | COLOR_BTNTEXT;
constexpr COLORREF kButtonFace = 0x80000000u | COLOR_BTNFACE;
// Covers BS_LEFT/BS_RIGHT/BS_CENTER (0x100-0x300) and BS_TOP/BS_BOTTOM/BS_VCENTER (0x400-0xC00).
constexpr DWORD kAlignmentBits = 0xF00;

// Notification codes of the button (WM_COMMAND high word).
constexpr int kClicked = 0x300;
constexpr int kCheckChanged = 0x400;

// The check state of the radio button or check box that last got the focus.
int& rememberedCheck() {
  // One state is shared by every button. Each radio button or check box overwrites it on
  // WM_SETFOCUS and compares against it on WM_KILLFOCUS.
  static int state = 0;
  return state;
}

bool endsWithIco(const std::string& name) {
  // The match ignores case, so "pic.Ico" matches. A name shorter than three characters never does.
  return name.size() >= 3 && lstrcmpiA(name.c_str() + name.size() - 3, "ICO") == 0;
}

bool isRadioOrCheck(DWORD style) {
  const DWORD type = style & 0xF;
  // Only these three native types count; any other low-nibble type is treated as a push button.
  return type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX || type == BS_3STATE;
}

}  // namespace

DWORD AlignmentStyle(int code) {
  static constexpr DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  static constexpr DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  // Codes run row by row: vertical times 3 plus horizontal. Out-of-range codes fall back to 4,
  // centred both ways. For example, 5 gives BS_VCENTER|BS_RIGHT.
  if (code < 0 || code > 8) code = 4;
  return kVertical[code / 3] | kHorizontal[code % 3];
}

int AlignmentCode(DWORD style) {
  // The centre patterns hold both single bits: they are tested first.
  const DWORD vertical = style & BS_VCENTER, horizontal = style & BS_CENTER;
  const int v = vertical == BS_VCENTER ? 1 : vertical == BS_BOTTOM ? 2 : 0;
  const int h = horizontal == BS_CENTER ? 1 : horizontal == BS_RIGHT ? 2 : 0;
  // This inverts AlignmentStyle: BS_BOTTOM|BS_RIGHT gives 3*2+2 = 8. BS_TOP, BS_LEFT and no bits
  // at all each count as 0.
  return 3 * v + h;
}

// Splits at ';' into caption, picture and second picture, and stops after the third token. '\'
// takes the next character literally, so an escaped ';' or ':' neither splits nor cuts. '^'
// becomes a newline. In a picture token, everything from ':' to the next ';' is dropped. A null
// output skips its token. For example, "Ok^Go;p.bmp:5;x" gives "Ok\nGo", "p.bmp" and "x".
void SplitCaptionTokens(const char* text, std::string* caption, std::string* picture, std::string* second) {
  std::string* tokens[] = {caption, picture, second};
  int token = 0;
  bool cut = false;  // past a ':' of a picture token
  for (const char* p = text ? text : ""; *p && token < 3; ++p) {
    char c = *p;
    if (c == '\\' && p[1]) c = *++p;
    else if (c == '^') c = '\n';
    else if (c == ';') {
      ++token;
      cut = false;
      continue;
    } else if (c == ':' && token > 0) {
      cut = true;
    }
    if (!cut && tokens[token]) *tokens[token] += c;
  }
}

ButtonCaption ParseButtonCaption(const char* name) {
  ButtonCaption parsed;
  if (!name || !*name) return parsed;
  int* codes[] = {&parsed.textAlign, &parsed.pictureAlign, &parsed.relativeAlign};
  // Up to three leading digits set text, picture and relative alignment in that order; the first
  // non-digit ends them.
  for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(name[i])); ++i) *codes[i] = name[i] - '0';
  const char* rest = std::strchr(name, ';');
  if (!rest) {
    SplitCaptionTokens(name, &parsed.caption, nullptr, nullptr);
    return parsed;
  }
  // After the first ';' comes an optional colour field, then caption;picture;second. For example,
  // "4;Ok;p.bmp" sets textAlign 4, caption "Ok" and picture "p.bmp".
  ++rest;
  // The colour field: bracketed colours up to the next ';'.
  COLORREF* colours[] = {&parsed.textColor, &parsed.background};
  int slot = 0;
  while (*rest && *rest != ';') {
    const char* close = *rest == '[' ? std::strchr(rest, ']') : nullptr;
    // A field that does not start with '[' or lacks a ']' ends the colour scan. What remains is
    // then read as the caption.
    if (!close) break;
    COLORREF colour;
    // Only the first two bracketed entries are stored. A token that HCtlColorToken rejects still
    // uses up its slot, leaving that colour unchanged.
    if (slot < 2 && HCtlColorToken(rest + 1, static_cast<int>(close - rest - 1), &colour)) *colours[slot] = colour;
    ++slot;
    rest = close + 1;
  }
  // Skips the ';' that closes the colour field, so the caption does not start with an empty token.
  if (*rest == ';') ++rest;
  SplitCaptionTokens(rest, &parsed.caption, &parsed.picture, &parsed.secondPicture);
  return parsed;
}

KyGUIButtonControlImp::~KyGUIButtonControlImp() { releasePicture(); }

void KyGUIButtonControlImp::TranslateStyle(DWORD& style, DWORD& exStyle) {
  DWORD native = BS_NOTIFY;
  // Entries are tried in order, and the first whose bits are all present wins. Generic 0x6 must
  // come before 0x2 and 0x4, or a push-like radio would become a check box. 0x7 matches 0x3 first
  // and becomes a plain radio.
  static constexpr StylePair kKinds[] = {{0x3, BS_AUTORADIOBUTTON}, {0x6, BS_AUTORADIOBUTTON | BS_PUSHLIKE},
                                         {0x2, BS_AUTOCHECKBOX}, {0x4, BS_3STATE}};
  for (const StylePair& kind : kKinds)
    if (HasAllBits(style, kind.generic)) {
      style &= ~kind.generic;
      native |= kind.native;
      break;
    }
  if (style & 0x40) {
    style &= ~0x40u;
    native |= BS_RIGHT;
  } else if (style & 0x20) {
    native |= BS_LEFT;
  }
  if (style & 0x100) {
    style &= ~0x100u;
    native |= BS_OWNERDRAW;
  }
  // This removes the tab stop and turns off the focus rectangle. Without the focus rectangle, push
  // buttons are always owner drawn.
  if (style & 0x80) {
    style &= ~(0x80u | WS_TABSTOP);
    focusRect = false;
  }
  // Radio buttons and check boxes lose the generic 0xC10 bits before the native bits are merged
  // in.
  if (isRadioOrCheck(native)) style &= ~0xC10u;
  style |= native;
}

BOOL KyGUIButtonControlImp::CreateControl(const KyNativeCreate& args) {
  // The untranslated generic style is kept before TranslateStyle rewrites the local copy.
  genericStyle = args.style;
  firstInstance = args.instance;
  secondInstance = args.secondInstance;
  textColor = kButtonText;
  DWORD style = args.style, exStyle = args.exStyle;
  TranslateStyle(style, exStyle);
  const std::string name = args.windowName ? args.windowName : "";
  std::string windowText = name;
  if (!isRadioOrCheck(style)) {
    kind = 1;
    const size_t dot = name.rfind('.');
    // A first guess from the window name: an extension beginning "ico" means icon. substr takes
    // three characters, so "x.icon" also counts. A picture token later overrides this guess.
    bitmapMode = !(dot != std::string::npos && endsWithIco(name.substr(dot + 1, 3)));
    if (style & 0x1000) {
      style &= ~0x1000u;
      plainFrame = true;
    }
    const ButtonCaption parsed = ParseButtonCaption(name.c_str());
    textAlign = parsed.textAlign;
    pictureAlign = parsed.pictureAlign;
    relativeAlign = parsed.relativeAlign;
    // The parsed colours replace the defaults only when they differ from 0xFFFFFFFF.
    if (parsed.textColor != 0xFFFFFFFF) textColor = parsed.textColor;
    if (parsed.background != 0xFFFFFFFF) {
      background = parsed.background;
      RebuildBrush();
    }
    // The native window text is only the parsed caption, without alignment digits, colours or
    // picture names.
    caption = windowText = parsed.caption;
    pictureFile = parsed.picture;
    if (caption.find('\n') != std::string::npos) style |= BS_MULTILINE;
    // The type nibble is cleared, then one look is chosen. A picture gives owner draw plus
    // BS_BITMAP or BS_ICON. The standard look (default colour, a frame and a focus rectangle)
    // gives a native push button aligned by textAlign. Anything else is owner drawn.
    style &= ~0xFu;
    if (!pictureFile.empty()) {
      bitmapMode = !endsWithIco(pictureFile);
      style |= BS_OWNERDRAW | (bitmapMode ? BS_BITMAP : BS_ICON);
    } else if (textColor == kButtonText && !plainFrame && focusRect) {
      style = (style & ~kAlignmentBits) | AlignmentStyle(textAlign);
    } else {
      style |= BS_OWNERDRAW;
    }
  } else {
    const DWORD type = style & 0xF;
    // kind is 1 for push buttons, 2 for radio buttons, 3 for check boxes and 4 for three-state
    // boxes. Focus tracking in ownMessage uses it.
    kind = type == BS_AUTORADIOBUTTON ? 2 : type == BS_AUTOCHECKBOX ? 3 : 4;
    const size_t semicolon = name.find(';');
    if (semicolon != std::string::npos) {
      bitmapMode = !endsWithIco(name);
      style |= bitmapMode ? BS_BITMAP : BS_ICON;
      // For these, the whole remainder after the first ';' becomes the window text. It is also
      // split into caption and picture.
      windowText = name.substr(semicolon + 1);
      SplitCaptionTokens(windowText.c_str(), &caption, &pictureFile, nullptr);
    } else {
      caption = name;
    }
  }
  if (!CreateEx(exStyle, "BUTTON", windowText.c_str(), style, args.x, args.y, args.width, args.height, args.parent,
                args.id, args.param))
    return FALSE;
  // The picture is loaded only once the window exists, because loadPicture hands it over with
  // BM_SETIMAGE.
  if (!pictureFile.empty()) loadPicture(pictureFile);
  return TRUE;
}

bool KyGUIButtonControlImp::loadPicture(const std::string& file) {
  NativeImage image;
  if (!AcquireImage(bitmapMode ? kNativeBitmap : kNativeIcon, firstInstance, secondInstance, file.c_str(), &image))
    return false;
  releasePicture();
  picture_ = image.handle;
  pictureIsIcon_ = !bitmapMode;
  Standard(BM_SETIMAGE, pictureIsIcon_ ? IMAGE_ICON : IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
  return true;
}

void KyGUIButtonControlImp::releasePicture() {
  if (!picture_) return;
  // An image the cache does not take back is deleted directly, as the kind it was loaded as.
  if (!ReleaseImage(picture_)) DeleteImage(pictureIsIcon_ ? kNativeIcon : kNativeBitmap, picture_);
  picture_ = nullptr;
}

// BS_OWNERDRAW is a type value, not a flag, so the whole low nibble must match.
bool KyGUIButtonControlImp::isOwnerDrawn() { return (GetStyle() & 0xF) == BS_OWNERDRAW; }

void KyGUIButtonControlImp::setAlignment(int code) {
  SetWindowLongA(m_hWnd, GWL_STYLE, (GetStyle() & ~kAlignmentBits) | AlignmentStyle(code));
  // SWP_FRAMECHANGED makes the new alignment style take effect without moving or resizing the
  // button.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

LRESULT KyGUIButtonControlImp::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  // A push button given -1 as its background gets the button-face system colour instead.
  if (message == KYM_SETBKCOLOR && kind == 1 && lParam == -1) lParam = static_cast<LPARAM>(kButtonFace);
  if (message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_SPACE)) {
    // Standard handling runs first so the button's state is updated before kClicked goes out. The
    // common handler still sees the message, but its result is ignored.
    const LRESULT r = Standard(message, wParam, lParam);
    Notify(kClicked);
    LRESULT common = 0;
    HandleCommonMessage(message, wParam, lParam, &common);
    return r;
  }
  static constexpr struct {
    UINT from, to;
  } kAliases[] = {{KYM_EDITINSERTTEXT, KYM_EDITGETLINK}, {KYM_GETMAX, KYM_EDITSETLINK}, {NKM_PARENTCOLOR, KYM_SETBKCOLOR}};
  for (const auto& alias : kAliases)
    if (message == alias.from) message = alias.to;
  if (message == NKM_SETTEXTCOLOR && kind == 1 && pictureFile.empty()) {
    // A push button without a picture switches between native and owner drawn here. Native needs
    // the default or -1 colour, a single line, a frame and a focus rectangle; the type nibble then
    // becomes 0, a plain push button.
    const bool standard = (lParam == -1 || static_cast<COLORREF>(lParam) == kButtonText) &&
                          !(GetStyle() & BS_MULTILINE) && !plainFrame && focusRect;
    DWORD style = GetStyle() & ~0xFu;
    if (!standard) style |= BS_OWNERDRAW;
    SetWindowLongA(m_hWnd, GWL_STYLE, style);
  }
  LRESULT result = 0;
  if (HandleCommonMessage(message, wParam, lParam, &result)) return result;
  return ownMessage(message, wParam, lParam);
}

LRESULT KyGUIButtonControlImp::ownMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returns the 0-8 code rebuilt from the current style bits.
    case 1054: return AlignmentCode(GetStyle());
    case 1055: return Standard(BM_GETIMAGE, IMAGE_BITMAP, 0);
    case 1056: return Standard(BM_GETIMAGE, IMAGE_BITMAP, 0) ? 1 : 0;
    case 1063: return 3;
    case 1074:
      // The picture alignment is stored only while owner drawn. The style's alignment bits change
      // either way.
      if (isOwnerDrawn()) pictureAlign = static_cast<int>(wParam);
      setAlignment(static_cast<int>(wParam));
      return 1;
    case 1075: return Standard(BM_SETIMAGE, IMAGE_BITMAP, lParam);
    case 1076: transparent = static_cast<COLORREF>(lParam); return Standard(message, wParam, lParam);
    case 1077:
      if (isOwnerDrawn()) relativeAlign = static_cast<int>(wParam);
      // The relative alignment always forces owner draw, since only DrawItem uses it.
      SetWindowLongA(m_hWnd, GWL_STYLE, (GetStyle() & ~0xFu) | BS_OWNERDRAW);
      return 1;
    case 1078: {
      // A sound is a file with its folder; a bare name is ignored.
      const char* file = reinterpret_cast<const char*>(lParam);
      // A name without a backslash leaves any earlier sound in place.
      if (file && std::strchr(file, '\\')) soundFile = file;
      return 1;
    }
    case 1079:
      if (isOwnerDrawn()) textAlign = static_cast<int>(wParam);
      setAlignment(static_cast<int>(wParam));
      return 1;
    case 1090: {
      const char* file = reinterpret_cast<const char*>(lParam);
      const DWORD style = GetStyle();
      // This only applies when the style already has BS_BITMAP or BS_ICON, which also decides the
      // mode. Otherwise, or if loading fails, the message passes on, and pictureFile keeps its old
      // name.
      if (!file || !*file || !(style & (BS_BITMAP | BS_ICON))) return Standard(message, wParam, lParam);
      bitmapMode = (style & BS_BITMAP) != 0;
      if (!loadPicture(file)) return Standard(message, wParam, lParam);
      pictureFile = file;
      return 1;
    }
    case WM_SETTEXT: {
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      ApplyTextCase(text.data());
      // Only text with '^' is split, and then only the first token stays. For example, "One^Two;x"
      // becomes "One\nTwo".
      if (text.find('^') != std::string::npos) {
        std::string split;
        SplitCaptionTokens(text.c_str(), &split, nullptr, nullptr);
        text = split;
      }
      caption = text;
      // The stored caption is what the window gets, so the native text and DrawItem show the same
      // string.
      return Standard(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(caption.c_str()));
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:  // a quick second press is a press too
      if (!soundFile.empty()) {
        // Any playing sound is stopped first, so each press restarts the sound asynchronously.
        sndPlaySoundA(nullptr, 0);
        sndPlaySoundA(soundFile.c_str(), SND_ASYNC);
      }
      return Standard(message, wParam, lParam);
    // The picture is released while the window still exists. The destructor's later call then
    // finds picture_ null.
    case WM_DESTROY: releasePicture(); return Standard(message, wParam, lParam);
    case WM_SETFOCUS:
      if (kind != 1) rememberedCheck() = static_cast<int>(Standard(BM_GETCHECK, 0, 0));
      return Standard(message, wParam, lParam);
    case WM_KILLFOCUS:
      // kCheckChanged fires only when the check state differs from the one taken at focus. Focus
      // moving between two boxes works because each read comes before the next overwrite.
      if (kind != 1 && Standard(BM_GETCHECK, 0, 0) != rememberedCheck()) Notify(kCheckChanged);
      return Standard(message, wParam, lParam);
    default: return Standard(message, wParam, lParam);
  }
}

namespace {

// A rectangle of the size placed in `area` by an alignment code: left or
// top at the area's edge, centred, or 5 pixels from the right or bottom.
RECT place(const RECT& area, SIZE size, int code) {
  auto along = [](LONG low, LONG high, LONG extent, int where) {
    // For example, with area 0..100 and extent 20: code 0 gives 0, code 1 gives 40 and code 2
    // gives 75. A negative result is clamped to 0.
    const LONG at = where == 0 ? low : where == 1 ? (low + high - extent) / 2 : high - 5 - extent;
    return at < 0 ? 0 : at;
  };
  const LONG x = along(area.left, area.right, size.cx, code % 3);
  const LONG y = along(area.top, area.bottom, size.cy, code / 3);
  return RECT{x, y, x + size.cx, y + size.cy};
}

SIZE captionSize(HDC dc, const std::string& text) {
  SIZE total{0, 0};
  size_t start = 0;
  // The loop runs at least once, so an empty string is measured as one empty line. The width is
  // the widest line; the height is the sum of the line heights.
  do {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    total.cx = size.cx > total.cx ? size.cx : total.cx;
    total.cy += size.cy;
    start = end == std::string::npos ? end : end + 1;
  } while (start != std::string::npos);
  return total;
}

}  // namespace

void KyGUIButtonControlImp::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  RECT rect = item->rcItem;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &rect, brush);
  if (!plainFrame)
    DrawFrameControl(dc, &rect, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0) | ((item->itemState & ODS_DISABLED) ? DFCS_INACTIVE : 0));
  // A bitmap whose earlier load failed is retried at every paint.
  if (!picture_ && bitmapMode && !pictureFile.empty()) loadPicture(pictureFile);
  RECT area = rect;
  InflateRect(&area, -4 * GetSystemMetrics(SM_CXBORDER), -4 * GetSystemMetrics(SM_CYBORDER));
  // A pressed framed button shifts its picture and text 2 pixels down and right.
  const int shift = pressed && !plainFrame ? 2 : 0;
  RECT pictureRect{}, textRect{};
  SIZE pictureSize{0, 0};
  if (picture_) {
    if (pictureIsIcon_) {
      pictureSize = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    } else {
      BITMAP info{};
      GetObjectA(picture_, sizeof info, &info);
      pictureSize = {info.bmWidth, info.bmHeight};
    }
    pictureRect = place(area, pictureSize, pictureAlign);
  }
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  if (!caption.empty()) textRect = place(area, captionSize(dc, caption), textAlign);
  if (picture_ && !caption.empty() && pictureAlign == textAlign) {
    // Picture and caption share a place: each moves away from the other by
    // half the other's size, along the relative alignment's direction.
    const int horizontal = relativeAlign % 3, vertical = relativeAlign / 3;
    const LONG dx = horizontal == 0 ? -1 : horizontal == 2 ? 1 : 0;
    const LONG dy = vertical == 0 ? -1 : vertical == 2 ? 1 : 0;
    // For example, relativeAlign 5 gives dx 1 and dy 0: the picture moves right by half the text
    // width, and the text moves left by half the picture width. Code 4 moves neither.
    OffsetRect(&pictureRect, dx * (textRect.right - textRect.left) / 2, dy * (textRect.bottom - textRect.top) / 2);
    OffsetRect(&textRect, -dx * pictureSize.cx / 2, -dy * pictureSize.cy / 2);
  }
  if (picture_) {
    OffsetRect(&pictureRect, shift, shift);
    if (pictureIsIcon_) {
      DrawIcon(dc, pictureRect.left, pictureRect.top, static_cast<HICON>(picture_));
    } else if (transparent) {
      HCtlDrawTransparent(dc, static_cast<HBITMAP>(picture_), pictureRect.left, pictureRect.top, transparent);
    } else {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, picture_);
      BitBlt(dc, pictureRect.left, pictureRect.top, pictureSize.cx, pictureSize.cy, memory, 0, 0, SRCCOPY);
      // The old bitmap is selected back before DeleteDC, so the picture is not left selected into
      // the dead DC.
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  if (!caption.empty()) {
    OffsetRect(&textRect, shift, shift);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, HCtlResolveColor(textColor, COLOR_BTNTEXT));
    const bool lines = caption.find('\n') != std::string::npos;
    RECT drawn = textRect;
    // The text rectangle is sized to the text, so centring only positions the lines within it.
    // DT_SINGLELINE is used only when there is no newline.
    DrawTextA(dc, caption.c_str(), -1, &drawn, DT_CENTER | DT_VCENTER | (lines ? 0 : DT_SINGLELINE));
  }
  if ((item->itemState & ODS_FOCUS) && focusRect) {
    // The focus rectangle surrounds the caption, or the picture when there is no caption. A framed
    // button also gets a black outline.
    RECT focus = caption.empty() ? pictureRect : textRect;
    InflateRect(&focus, 1, 1);
    DrawFocusRect(dc, &focus);
    if (!plainFrame) FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (oldFont) SelectObject(dc, oldFont);
}
