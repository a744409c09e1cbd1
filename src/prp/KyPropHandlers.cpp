// Set and get handlers of the property atom provider, and the dispatch that
// finds them by key. Every handler reads the record's texts and never
// writes them; get handlers write only within the record's output size.
#include "KyPropHandlers.h"

#include "KyPropApp.h"
#include "KyPropTables.h"
#include "KyPropValues.h"
#include "kymessages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Messages of the control classes that kymessages.h leaves to the classes
// (the button, static picture, wave and grid numbers).
constexpr UINT kSetPictureAlign = WM_USER + 50;      // 1074
constexpr UINT kSetRelativeAlign = WM_USER + 53;     // 1077
constexpr UINT kSetWaveFile = WM_USER + 54;          // 1078
constexpr UINT kSetTextAlign = WM_USER + 55;         // 1079
constexpr UINT kButtonSetBitmapFile = WM_USER + 66;  // 1090
constexpr UINT kGridSetOption = WM_USER + 356;       // 1380
constexpr UINT kGridBeginHeadings = WM_USER + 373;   // 1397
constexpr UINT kGridEndHeadings = WM_USER + 374;     // 1398

constexpr const char* kBitmapFilter = "Bitmap Files (*.bmp)|*.bmp||";
constexpr const char* kWaveFilter = "Wave Files (*.wav)|*.wav||";

using Handler = int (*)(const KyPropertyAtom&);
struct HandlerEntry {
  const char* key;
  Handler handler;
};

// A null value slot reads as the empty text, so number, lookUp and the file and colour helpers
// never see a null pointer.
const char* value(const KyPropertyAtom& r, int i) { return r.pszValue[i] ? r.pszValue[i] : ""; }
// std::atoi gives 0 for text that does not start with a number, so a name such as "right" reads as
// 0 here.
int number(const KyPropertyAtom& r, int i) { return std::atoi(value(r, i)); }

DWORD getStyle(HWND h) { return static_cast<DWORD>(SendMessageA(h, KYM_GETSTYLE, 0, 0)); }
// Reads the current private style, keeps every bit outside mask and takes the bits inside mask
// from bits, so extra table bits are dropped. Example: style 0x101, mask 0x3 and bits 2 give
// 0x102. The KYM_SETSTYLE answer is returned; setEditCase treats 0 as a control that ignored the
// private style.
LRESULT replaceStyle(HWND h, DWORD mask, DWORD bits) {
  return SendMessageA(h, KYM_SETSTYLE, 0, static_cast<LPARAM>((getStyle(h) & ~mask) | (bits & mask)));
}
void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// The window's place in its parent's client coordinates, taken before a
// change that may move its edges, and invalidated after it.
RECT placeInParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  // Maps both corners of the rectangle, read as two POINTs, from screen to parent client
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
void redrawPlace(HWND h, const RECT& place) {
  // A window without a parent gets no invalidation at all.
  if (HWND parent = GetParent(h)) InvalidateRect(parent, &place, TRUE);
}

// How a style change is repainted: none, the window itself, or the old place in the parent when
// the change can move the window's edges.
enum class Redraw { none, window, place };

int styleFlag(const KyPropertyAtom& r, DWORD bit, Redraw how) {
  // The place is read before the style changes, so the area the window covered before the change
  // is the one repainted.
  const RECT place = placeInParent(r.hWnd);
  // Any nonzero number in the first value sets the bit; 0 or a non-numeric text clears it.
  replaceStyle(r.hWnd, bit, number(r, 0) ? bit : 0);
  if (how == Redraw::window) redraw(r.hWnd);
  if (how == Redraw::place) redrawPlace(r.hWnd, place);
  return 1;
}

// A style field set from a table name (no number allowed).
int styleFromTable(const KyPropertyAtom& r, const KyPropTable& table, DWORD mask) {
  // Only a name found in the table is accepted; a number has no fallback here and returns 0
  // without touching the style.
  const auto bits = kyprop::lookUp(table, value(r, 0), r.hWnd);
  if (!bits) return 0;
  replaceStyle(r.hWnd, mask, static_cast<DWORD>(*bits));
  redraw(r.hWnd);
  return 1;
}

// A table name or else a number, within 0..highest.
std::optional<int> nameOrNumber(const KyPropertyAtom& r, const KyPropTable& table, int highest) {
  auto v = kyprop::lookUp(table, value(r, 0), r.hWnd);
  // Both no match and a table entry of -1 fall back to the number in the value text.
  if (!v || *v == -1) v = number(r, 0);
  // A negative highest turns range checking off, so the result then always holds a value. Example:
  // highest 2 and "3" give nullopt, and so does "-1".
  if (highest >= 0 && (*v < 0 || *v > highest)) return std::nullopt;
  return v;
}

int colorMessage(const KyPropertyAtom& r, UINT message, bool redrawAfter) {
  // A value that gives no colour returns 0 with nothing sent.
  const auto color = kyprop::colorFromValues(r);
  if (!color) return 0;
  SendMessageA(r.hWnd, message, 0, static_cast<LPARAM>(*color));
  if (redrawAfter) redraw(r.hWnd);
  return 1;
}

int fileMessage(const KyPropertyAtom& r, const char* filter, UINT message, bool withModule) {
  const auto file = kyprop::fileFromValue(r, filter);
  if (!file) return 0;
  // Only some controls get the module handle in wParam; the others get 0.
  const WPARAM module = withModule ? reinterpret_cast<WPARAM>(CKyPropApp::Module()) : 0;
  // The file text is a local string destroyed on return, so the control can only use the pointer
  // during this send.
  SendMessageA(r.hWnd, message, module, reinterpret_cast<LPARAM>(file->c_str()));
  redraw(r.hWnd);
  return 1;
}

int alignmentMessage(const KyPropertyAtom& r, UINT message) {
  // With highest -1 the optional always has a value, so the dereference on the next line rests on
  // that.
  const auto v = nameOrNumber(r, kyprop::buttonAlignment, -1);
  SendMessageA(r.hWnd, message, static_cast<WPARAM>(*v), 0);
  redraw(r.hWnd);
  return 1;
}

int gridOption(const KyPropertyAtom& r, LPARAM option) {
  // The first value, read as a number, goes in wParam and the option bit in lParam.
  SendMessageA(r.hWnd, kGridSetOption, static_cast<WPARAM>(number(r, 0)), option);
  redraw(r.hWnd);
  return 1;
}

int gridHeadings(const KyPropertyAtom& r, LPARAM option) {
  // The option is sent between the begin and end heading messages, in this order.
  SendMessageA(r.hWnd, kGridBeginHeadings, 0, 0);
  SendMessageA(r.hWnd, kGridSetOption, static_cast<WPARAM>(number(r, 0)), option);
  SendMessageA(r.hWnd, kGridEndHeadings, 0, 0);
  redraw(r.hWnd);
  return 1;
}

// --- set handlers -----------------------------------------------------------

int setSize(const KyPropertyAtom& r) {
  // Returns SetWindowPos's BOOL, which is nonzero on success, so the result is not always 1.
  return SetWindowPos(r.hWnd, nullptr, 0, 0, number(r, 0), number(r, 1), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
int setPosition(const KyPropertyAtom& r) {
  return SetWindowPos(r.hWnd, nullptr, number(r, 0), number(r, 1), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
int setHide(const KyPropertyAtom& r) {
  ShowWindow(r.hWnd, SW_HIDE);
  return 1;
}
int setShow(const KyPropertyAtom& r) {
  ShowWindow(r.hWnd, SW_SHOW);
  return 1;
}
int setText(const KyPropertyAtom& r) {
  SetWindowTextA(r.hWnd, value(r, 0));
  return 1;
}
int setTextColor(const KyPropertyAtom& r) { return colorMessage(r, KYM_SETTEXTCOLOR, false); }
int setClipControl(const KyPropertyAtom& r) { return styleFlag(r, WS_CLIPSIBLINGS, Redraw::window); }
int setDisable(const KyPropertyAtom& r) {
  EnableWindow(r.hWnd, FALSE);
  return 1;
}
int setEnable(const KyPropertyAtom& r) {
  EnableWindow(r.hWnd, TRUE);
  return 1;
}

int setEditCase(const KyPropertyAtom& r) {
  const auto bits = kyprop::lookUp(kyprop::letterCase, value(r, 0), r.hWnd);
  if (!bits) return 0;
  constexpr DWORD mask = 8 | 16;
  // A native edit does not take the private style: its window style does.
  if (replaceStyle(r.hWnd, mask, static_cast<DWORD>(*bits)) == 0) {
    const LONG style = GetWindowLongA(r.hWnd, GWL_STYLE);
    SetWindowLongA(r.hWnd, GWL_STYLE, static_cast<LONG>((style & ~mask) | static_cast<DWORD>(*bits)));
  }
  redraw(r.hWnd);
  return 1;
}
int setEditHighlight(const KyPropertyAtom& r) { return styleFlag(r, 0x400, Redraw::window); }
int setEditHungry(const KyPropertyAtom& r) { return styleFlag(r, 0x1000, Redraw::window); }
int setFlag100(const KyPropertyAtom& r) { return styleFlag(r, 0x100, Redraw::window); }
int setEditMode(const KyPropertyAtom& r) { return styleFlag(r, 0x2000, Redraw::window); }
int setEditHScroll(const KyPropertyAtom& r) { return styleFlag(r, 0x80, Redraw::window); }
int setEditTextAlignment(const KyPropertyAtom& r) {
  const auto bits = kyprop::lookUp(kyprop::editAlignment, value(r, 0), r.hWnd);
  if (!bits) return 0;
  // Only the low two bits change. The relative alignment message that follows is sent with 1 in
  // both parameters and is not repainted here.
  replaceStyle(r.hWnd, 0x3, static_cast<DWORD>(*bits));
  SendMessageA(r.hWnd, kSetRelativeAlign, 1, 1);
  return 1;
}
int setEditAlignment(const KyPropertyAtom& r) { return styleFromTable(r, kyprop::editEdgeAlignment, 0x800); }
int setEditBorder(const KyPropertyAtom& r) {
  const auto bits = kyprop::lookUp(kyprop::editBorder, value(r, 0), r.hWnd);
  if (!bits) return 0;
  // Taken before the border bits change, because a border change can move the window's edges.
  const RECT place = placeInParent(r.hWnd);
  replaceStyle(r.hWnd, 0x800000 | 0x200, static_cast<DWORD>(*bits));
  // Sent after the style change so the control can recompute its rectangle from the new border
  // bits.
  SendMessageA(r.hWnd, KYM_EDITSETRECT, 1, 0);
  redrawPlace(r.hWnd, place);
  return 1;
}
int setEditPicture(const KyPropertyAtom& r) { return styleFromTable(r, kyprop::displayPicture, 0xC000); }
int setEditPassword(const KyPropertyAtom& r) {
  // Only the first character counts; the empty text gives '\0', which clears the password.
  const char c = value(r, 0)[0];
  // A zero answer means the control did not take the character, so the private bit 0x20 is set for
  // a nonzero character and cleared for '\0'.
  if (SendMessageA(r.hWnd, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0) == 0)
    replaceStyle(r.hWnd, 0x20, c ? 0x20 : 0);
  redraw(r.hWnd);
  return 1;
}
int setEditBitmapFile(const KyPropertyAtom& r) {
  const auto file = kyprop::fileFromValue(r, kBitmapFilter);
  if (!file) return 0;
  // The chosen file name is set as the window text rather than sent in a private message.
  SetWindowTextA(r.hWnd, file->c_str());
  redraw(r.hWnd);
  return 1;
}

int setButtonBitmapFile(const KyPropertyAtom& r) { return fileMessage(r, kBitmapFilter, kButtonSetBitmapFile, true); }
int setButtonWaveFile(const KyPropertyAtom& r) { return fileMessage(r, kWaveFilter, kSetWaveFile, false); }
int setButtonPictureAlign(const KyPropertyAtom& r) { return alignmentMessage(r, kSetPictureAlign); }
int setButtonRelativeAlign(const KyPropertyAtom& r) { return alignmentMessage(r, kSetRelativeAlign); }
int setButtonTextAlign(const KyPropertyAtom& r) { return alignmentMessage(r, kSetTextAlign); }

int setStaticBackColor(const KyPropertyAtom& r) { return colorMessage(r, KYM_STATSETBKCOLOR, true); }
int setStaticTextColor(const KyPropertyAtom& r) { return colorMessage(r, KYM_STATSETTEXTCOLOR, true); }
int setStaticTextAlignment(const KyPropertyAtom& r) {
  const auto v = nameOrNumber(r, kyprop::staticAlignment, 2);
  if (!v) return 0;
  SendMessageA(r.hWnd, KYM_STATSETALIGN, static_cast<WPARAM>(*v), 0);
  redraw(r.hWnd);
  return 1;
}
int setStaticType(const KyPropertyAtom& r) {
  const auto v = nameOrNumber(r, kyprop::staticType, 5);
  if (!v) return 0;
  const RECT place = placeInParent(r.hWnd);
  SendMessageA(r.hWnd, KYM_SETSTATICTYPE, static_cast<WPARAM>(*v), 0);
  redrawPlace(r.hWnd, place);
  return 1;
}
int setStaticBorder(const KyPropertyAtom& r) {
  const auto v = nameOrNumber(r, kyprop::staticBorder, -1);
  // Any name or number is taken with no range check, but only the bits 0x800000 and 0x30 can
  // change.
  replaceStyle(r.hWnd, 0x800000 | 0x30, static_cast<DWORD>(*v));
  return 1;
}
int setStaticTransparent(const KyPropertyAtom& r) { return styleFlag(r, 0x200, Redraw::place); }
int setStaticBitmapFile(const KyPropertyAtom& r) { return fileMessage(r, kBitmapFilter, KYM_STATSETBITMAPFILE, true); }

int setGridMode(const KyPropertyAtom& r) { return gridOption(r, 1); }
int setGridNoGridLines(const KyPropertyAtom& r) { return gridOption(r, 2); }
int setGridRowResizing(const KyPropertyAtom& r) { return gridOption(r, 32); }
int setGridColumnResizing(const KyPropertyAtom& r) { return gridOption(r, 64); }
int setGridRowHeadings(const KyPropertyAtom& r) { return gridHeadings(r, 128); }
int setGridColumnHeadings(const KyPropertyAtom& r) { return gridHeadings(r, 256); }
int setGridLeaveOnTab(const KyPropertyAtom& r) { return gridOption(r, 1024); }
int setGridNoHideSel(const KyPropertyAtom& r) { return gridOption(r, 2048); }
int setGridDragCols(const KyPropertyAtom& r) { return gridOption(r, 4096); }
int setGridWholeRows(const KyPropertyAtom& r) { return gridOption(r, 8192); }
int setGridSingleSelect(const KyPropertyAtom& r) { return gridOption(r, 16384); }

// Searched in order, first match wins; a class key such as "stat.textcolor" is tried before the
// bare "textcolor" by findFor. "stat.textindent" and "edit.nohidesel" share setFlag100 and so
// change the same bit.
constexpr HandlerEntry kSetHandlers[] = {
    {"grid.mode", setGridMode},
    {"grid.nogridlines", setGridNoGridLines},
    {"grid.rowresizing", setGridRowResizing},
    {"grid.columnresizing", setGridColumnResizing},
    {"grid.rowheadings", setGridRowHeadings},
    {"grid.columnheadings", setGridColumnHeadings},
    {"grid.leaveontab", setGridLeaveOnTab},
    {"grid.nohidesel", setGridNoHideSel},
    {"grid.dragcols", setGridDragCols},
    {"grid.wholerows", setGridWholeRows},
    {"grid.singleselect", setGridSingleSelect},
    {"stat.backgroundcolor", setStaticBackColor},
    {"stat.textcolor", setStaticTextColor},
    {"stat.textalignment", setStaticTextAlignment},
    {"stat.statictype", setStaticType},
    {"stat.border", setStaticBorder},
    {"stat.transparent", setStaticTransparent},
    {"stat.textindent", setFlag100},
    {"stat.bitmapfile", setStaticBitmapFile},
    {"edit.textalignment", setEditTextAlignment},
    {"edit.editalignment", setEditAlignment},
    {"edit.border", setEditBorder},
    {"edit.mode", setEditMode},
    {"edit.picturefield", setEditPicture},
    {"edit.bitmapfile", setEditBitmapFile},
    {"edit.case", setEditCase},
    {"edit.password", setEditPassword},
    {"edit.hscroll", setEditHScroll},
    {"edit.nohidesel", setFlag100},
    {"edit.highlightonfocus", setEditHighlight},
    {"edit.hungry", setEditHungry},
    {"butt.bitmapfile", setButtonBitmapFile},
    {"butt.buttontextalignment", setButtonTextAlign},
    {"butt.picturealignment", setButtonPictureAlign},
    {"butt.relativealignment", setButtonRelativeAlign},
    {"butt.wavefile", setButtonWaveFile},
    {"size", setSize},
    {"position", setPosition},
    {"hide", setHide},
    {"show", setShow},
    {"text", setText},
    {"textcolor", setTextColor},
    {"clipcontrol", setClipControl},
    {"disable", setDisable},
    {"enable", setEnable},
};

// --- get handlers -----------------------------------------------------------

bool writeOutput(const KyPropertyAtom& r, int i, int v) {
  // Fails for a null buffer or a zero output size; snprintf cuts the number to cbOutput bytes,
  // terminator included.
  if (!r.pszValue[i] || r.cbOutput == 0) return false;
  std::snprintf(r.pszValue[i], r.cbOutput, "%d", v);
  return true;
}

int getSize(const KyPropertyAtom& r) {
  RECT client{};
  if (!GetClientRect(r.hWnd, &client)) return 0;
  // The client size is reported, not the window size set by setSize. The && leaves the second
  // buffer unwritten when the first write fails.
  return writeOutput(r, 0, client.right - client.left) && writeOutput(r, 1, client.bottom - client.top);
}
int getPosition(const KyPropertyAtom& r) {
  if (!IsWindow(r.hWnd)) return 0;
  const RECT place = placeInParent(r.hWnd);
  return writeOutput(r, 0, place.left) && writeOutput(r, 1, place.top);
}
int getText(const KyPropertyAtom& r) {
  // The buffer is cleared first, so it holds an empty text if GetWindowTextA copies nothing.
  // GetWindowTextA copies at most cbOutput - 1 characters plus the terminator.
  if (!r.pszValue[0] || r.cbOutput == 0) return 0;
  r.pszValue[0][0] = '\0';
  GetWindowTextA(r.hWnd, r.pszValue[0], static_cast<int>(r.cbOutput));
  return 1;
}

// Only these three properties can be read; every other key makes the get dispatch return 0.
constexpr HandlerEntry kGetHandlers[] = {{"size", getSize}, {"position", getPosition}, {"text", getText}};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A linear search with an exact, case-sensitive compare. The table keys are lower case, and the
// caller lower-cases the property.
Handler find(std::span<const HandlerEntry> table, const std::string& key) {
  for (const HandlerEntry& entry : table)
    if (key == entry.key) return entry.handler;
  return nullptr;
}

// The handler of the class's key, else of the bare property name.
Handler findFor(std::span<const HandlerEntry> table, const KyPropertyAtom& r) {
  // A null property name reads as "", which matches no key, so the result is nullptr.
  const std::string property = lower(r.pszPropertyName ? r.pszPropertyName : "");
  // Example: class "Kyw600Stat" and "TextColor" try "stat.textcolor" first, which is found. For
  // "kyw600Edit" the key "edit.textcolor" is missing, so the bare "textcolor" is used.
  if (Handler h = find(table, kyprop::classKey(r.pszClassName) + "." + property)) return h;
  return find(table, property);
}

}  // namespace

namespace kyprop {

std::string classKey(const char* pszClassName) {
  // Only the old prefix goes: the custom classes of the core ("KYWA721"
  // and the kind) keep their whole name, so only the bare keys reach them.
  std::string name = lower(pszClassName ? pszClassName : "");
  // Compares the first six characters after lower-casing. "kywa721stat" differs at its fourth
  // character, so it is kept whole.
  if (name.compare(0, 6, "kyw600") == 0) name.erase(0, 6);
  if (name == "static") return "stat";
  if (name == "button") return "butt";
  return name;
}

}  // namespace kyprop

int KyPropSetHandler::Dispatch(const KyPropertyAtom& record) const {
  if (Handler h = findFor(kSetHandlers, record)) return h(record);
  // "testpropdll" answers 1 only when no handler matched, compared without case; any other unknown
  // key gives 0.
  return record.pszPropertyName && lower(record.pszPropertyName) == "testpropdll" ? 1 : 0;
}

int KyPropGetHandler::Dispatch(const KyPropertyAtom& record) const {
  Handler h = findFor(kGetHandlers, record);
  // The get side has no "testpropdll" case, so that name gives 0 here.
  return h ? h(record) : 0;
}
