// Children from a standard dialog template (the DLGTEMPLATE form that
// resource compilers write for DIALOG): the tool bar's controls, the grid's
// edit bar. The template is read within its resource's size; a template cut
// short creates the items read so far.
#include <algorithm>
#include <string>
#include <vector>

#include "intlsettings.h"
#include "library.h"
#include "toolbar.h"

namespace {

// Reads little-endian fields and UTF-16 strings, never past `end`.
class TemplateReader {
 public:
  TemplateReader(const BYTE* begin, const BYTE* end) : start_(begin), p_(begin), end_(end) {}
  bool ok() const { return ok_; }
  WORD word() {
    // With fewer than two bytes left the read fails, answers 0 and moves to the end, so every
    // later read also fails and ok() stays false.
    if (end_ - p_ < 2) return fail(), 0;
    const WORD w = static_cast<WORD>(p_[0] | p_[1] << 8);
    p_ += 2;
    return w;
  }
  DWORD dword() {
    // Low word first, as the template is little-endian: bytes 01 00 02 00 give 0x00020001. A
    // failed first half makes the second fail too, giving 0.
    const DWORD low = word();
    return low | static_cast<DWORD>(word()) << 16;
  }
  short coordinate() { return static_cast<short>(word()); }
  // A name or an ordinal: 0 none, 0xFFFF then the ordinal, else a string.
  std::string nameOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    if (end_ - p_ >= 2 && p_[0] == 0xFF && p_[1] == 0xFF) {
      p_ += 2;
      *ordinal = word();
      return {};
    }
    return string();
  }
  std::string string() {
    std::u16string wide;
    for (WORD c = word(); ok_ && c != 0; c = word()) wide.push_back(static_cast<char16_t>(c));
    if (wide.empty()) return {};
    char text[512] = {};
    // The buffer's last byte is never offered to the conversion and starts zero, so the result
    // stays terminated.
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()), static_cast<int>(wide.size()), text,
                        sizeof text - 1, nullptr, nullptr);
    return text;
  }
  // Rounds the offset from start_ up to a multiple of four, capped at the end so that a later read
  // fails rather than overruns: offset 18 becomes 20.
  void alignDword() { p_ = start_ + std::min<ptrdiff_t>((p_ - start_ + 3) & ~ptrdiff_t{3}, end_ - start_); }
  const BYTE* take(size_t count) {
    if (static_cast<size_t>(end_ - p_) < count) return fail(), nullptr;
    const BYTE* at = p_;
    p_ += count;
    return at;
  }

 private:
  void fail() { ok_ = false; p_ = end_; }
  const BYTE* start_;
  const BYTE* p_;
  const BYTE* end_;
  bool ok_ = true;
};

const char* ordinalClass(WORD ordinal) {
  static const char* const kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  // Maps the standard template ordinals 0x80 to 0x85 to the system class names (0x82 gives
  // "STATIC"); any other ordinal gives nullptr.
  return ordinal >= 0x80 && ordinal <= 0x85 ? kClasses[ordinal - 0x80] : nullptr;
}

struct BaseUnits {
  int width, height;
};

// Base units come from the template font's average character size (width in the low word, height
// in the high word); with no font or a zero dimension the system dialog base units are used.
BaseUnits baseUnits(HFONT font) {
  if (font != nullptr) {
    const DWORD size = HCtlAvgCharSize(font);
    if (LOWORD(size) != 0 && HIWORD(size) != 0) return {LOWORD(size), HIWORD(size)};
  }
  const LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}

HFONT templateFont(int points, const std::string& face) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A negative height asks for character height in pixels: 8 points at 96 dpi gives -(768 / 72) =
  // -10. Without a screen DC, 96 dpi is assumed.
  return CreateFontA(-(points * dpi / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(HCtlIntlSettings().charSet), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
}

}  // namespace

HWND HCtlCreateFromTemplate(HINSTANCE module, LPCSTR name, HWND parent, SIZE* size, HFONT* font) {
  if (font != nullptr) *font = nullptr;
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  // A template that is not found, loaded or locked ends here, before the parent is touched.
  if (bytes == nullptr) return nullptr;
  TemplateReader in(bytes, bytes + SizeofResource(module, found));
  const DWORD style = in.dword();
  in.dword();  // extended style
  const int items = in.word();
  in.coordinate();
  in.coordinate();
  const int cx = in.coordinate(), cy = in.coordinate();
  WORD ordinal = 0;
  in.nameOrOrdinal(&ordinal);  // menu
  in.nameOrOrdinal(&ordinal);  // class
  const std::string title = in.string();
  // A header cut short creates nothing and leaves the parent's title as it was.
  if (!in.ok()) return nullptr;
  if (!title.empty()) SetWindowTextA(parent, title.c_str());
  HFONT made = nullptr;
  if (style & DS_SETFONT) {
    const int points = in.word();
    made = templateFont(points, in.string());
  }
  const BaseUnits units = baseUnits(made);
  // Dialog units to pixels: x uses a quarter of the base width, y an eighth of the base height; cx
  // 200 with base width 7 gives 350 pixels.
  if (size != nullptr) *size = {cx * units.width / 4, cy * units.height / 8};
  if (font != nullptr) *font = made;
  HFONT childFont = made != nullptr ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Redraw stays off while the children are made, and is turned back on with one full invalidation
  // after WM_INITDIALOG.
  SendMessageA(parent, WM_SETREDRAW, FALSE, 0);
  HWND first = nullptr, firstStop = nullptr;
  for (int i = 0; i < items && in.ok(); ++i) {
    in.alignDword();
    const DWORD itemStyle = in.dword();
    in.dword();
    const int x = in.coordinate(), y = in.coordinate(), w = in.coordinate(), h = in.coordinate();
    const WORD id = in.word();
    std::string className = in.nameOrOrdinal(&ordinal);
    // An ordinal class becomes its system name; an unknown ordinal leaves the name empty and ends
    // the loop below. A string class, such as a prefixed class of this library, is used as
    // written.
    if (ordinal != 0) className = ordinalClass(ordinal) ? ordinalClass(ordinal) : "";
    WORD titleOrdinal = 0;
    const std::string text = in.nameOrOrdinal(&titleOrdinal);
    const WORD extra = in.word();
    const BYTE* data = extra > 0 ? in.take(extra) : nullptr;
    // A short read or an unusable class stops the whole loop; the items already made stay.
    if (!in.ok() || className.empty()) break;
    HWND child = CreateWindowExA(0, className.c_str(), text.c_str(), itemStyle | WS_CHILD, x * units.width / 4,
                                 y * units.height / 8, w * units.width / 4, h * units.height / 8, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), module,
                                 const_cast<BYTE*>(data));
    if (child == nullptr) continue;
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(childFont), TRUE);
    if (first == nullptr) first = child;
    if (firstStop == nullptr && (itemStyle & WS_TABSTOP)) firstStop = child;
  }
  // Focus goes to the first WS_TABSTOP child, else to the first child made; nullptr when none was
  // made.
  HWND focus = firstStop != nullptr ? firstStop : first;
  SendMessageA(parent, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), 0);
  SendMessageA(parent, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(parent, nullptr, TRUE);
  return focus;
}

BOOL CALLBACK HCtlRescaleChild(HWND child, LPARAM fonts) {
  const auto* pair = reinterpret_cast<const HFONT*>(fonts);
  // fonts points at two HFONTs, the new one first; each child's box is scaled by the ratio of
  // their average character sizes, the old size at least 1.
  const DWORD now = HCtlAvgCharSize(pair[0]), before = HCtlAvgCharSize(pair[1]);
  const int wNew = LOWORD(now), hNew = HIWORD(now);
  const int wOld = std::max<int>(LOWORD(before), 1), hOld = std::max<int>(HIWORD(before), 1);
  RECT box;
  GetWindowRect(child, &box);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
  const int x = box.left * wNew / wOld, width = (box.right - box.left) * wNew / wOld;
  // Vertically the first three pixels are kept and only the rest scales: top 35 with heights 16 to
  // 20 gives 32 * 20 / 16 + 3 = 43.
  const int y = (box.top - 3) * hNew / hOld + 3, height = (box.bottom - box.top - 3) * hNew / hOld + 3;
  // Neither the move nor the font change repaints; answering TRUE continues the enumeration.
  SetWindowPos(child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(pair[0]), FALSE);
  return TRUE;
}
