// What the common controls share: their C++ state kept with the window,
// WM_NOTIFY to the parent, and class registration.
#pragma once

#include <commctrl.h>
#include <internal/user/controlstate.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace win32::comctl {

// Each class reserves one pointer of window extra bytes, as the system's
// classes do, but keeps its state in the window's record, out of reach of
// SetWindowLong (internal/user/controlstate.h); made at WM_NCCREATE, freed at
// WM_NCDESTROY.
constexpr int kStateBytes = sizeof(void*);

template <class T>
T* stateOf(HWND hwnd) {
  return user::controlStateAs<T>(hwnd);
}

// The window's style bits.
inline DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

template <class T>
T* attachState(HWND hwnd) {
  auto made = std::make_unique<T>();
  user::setControlState(hwnd, &user::ControlKind<T>::tag, made.get());
  return made.release();
}

template <class T>
void detachState(HWND hwnd) {
  std::unique_ptr<T> owned(stateOf<T>(hwnd));
  if (owned) user::setControlState(hwnd, &user::ControlKind<T>::tag, nullptr);
}

// Fills the header (sender, its id, the code) and sends WM_NOTIFY to
// `target` (the parent when null); answers what the receiver answered, 0
// when there is nobody to tell.
LRESULT notify(HWND from, UINT code, NMHDR* header, HWND target = nullptr);

// Sends NM_CUSTOMDRAW at `stage` with what the caller filled in of `info`
// (the device context, rectangle, item and the control's own fields);
// answers the parent's CDRF_* flags, CDRF_DODEFAULT when nobody answers.
// `target` as notify() takes it.
LRESULT customDraw(HWND from, NMCUSTOMDRAW& info, DWORD stage, HWND target = nullptr);

// In-place label editing (list and tree views): an edit control over
// `area` of `owner` holding `text` selected, with the focus. Enter or
// losing the focus ends it with the text, Escape with null; `onEnd` is
// called once, before the edit is destroyed. Answers the edit, or null.
using LabelEditEnd = std::function<void(const char* text)>;
HWND beginLabelEdit(HWND owner, const RECT& area, const std::string& text, HFONT font, LabelEditEnd onEnd);
// Ends the editing in `edit` now (kept, or cancelled); nothing when it is gone.
void endLabelEdit(HWND edit, bool cancel);

// The window a control reports to: its parent, else its owner.
HWND reportTarget(HWND hwnd);

// Lays a bar along its parent's top or bottom edge as wide as the parent's
// client area, `height` high: CCS_TOP/CCS_BOTTOM choose the edge (a style
// with neither takes `defaultEdge`), CCS_NOMOVEY keeps the bar's top,
// CCS_NOPARENTALIGN keeps its place and CCS_NORESIZE its size.
void alignToParent(HWND hwnd, int height, DWORD defaultEdge);

// The metrics of `font` and the width of `text` in it, measured on the
// window's device context.
TEXTMETRICA fontMetrics(HWND window, HGDIOBJ font);
int textWidth(HWND window, HGDIOBJ font, std::string_view text);
// The size of `text` broken at spaces into lines no wider than `width`
// (DrawText's word break), at most `maxLines` of them (the height counts
// only those); and the width of its widest word.
SIZE wrappedTextSize(HWND window, HGDIOBJ font, std::string_view text, int width, int maxLines);
int widestWord(HWND window, HGDIOBJ font, std::string_view text);

// Sets the window's scroll bar `bar` to `count` units, `page` of them in
// view (at least 1), the first shown at `pos`.
void setScrollBar(HWND window, int bar, int count, int page, int pos);

// The state images of the check box styles, 16 pixels square: unchecked,
// then checked; with `leadingBlank` an empty image comes first (the tree
// view draws state image i from image i, the list view from image i - 1).
HIMAGELIST makeCheckBoxImages(HWND hwnd, bool leadingBlank);

// A global class with one pointer of state; false when registration failed
// for another reason than the class existing already.
bool registerControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor, int backgroundColor);

// Registration functions of each control file, called once by init.
void registerToolbar();
void registerStatusBar();
void registerUpDown();
void registerToolTips();
void registerTabControl();
void registerListView();
void registerTreeView();

}  // namespace win32::comctl
