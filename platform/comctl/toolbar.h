// The tool bar's state and what its files share. The window procedure and
// its one dispatch table are in toolbar.cpp with creation and the
// settings; the tool tips it keeps in toolbar_tips.cpp; buttons, their
// states and texts in toolbar_buttons.cpp; image strips and lists in
// toolbar_images.cpp; sizes and rows in toolbar_layout.cpp; drawing in
// toolbar_paint.cpp; the mouse and the hot item in toolbar_input.cpp.
#pragma once

#include "commonstate.h"
#include "imagestrip.h"

#include <string>
#include <utility>
#include <vector>

namespace win32::comctl::toolbar {

constexpr SIZE kDefaultBitmap{16, 15};
constexpr SIZE kDefaultButton{24, 22};
constexpr int kImageMargin = 7;      // a button is at least this much larger than its image
constexpr int kTopBorder = 2;        // space above the first row
constexpr int kBottomBorder = 2;
constexpr int kSeparatorWidth = 8;   // a separator whose iBitmap gives no width
constexpr SIZE kDefaultPadding{7, 6};  // TB_GETPADDING before TB_SETPADDING
constexpr int kDropArrowWidth = 14;  // the arrow section of a drop-down button
constexpr int kListTextGap = 4;      // TBSTYLE_LIST: image to text
constexpr int kTextGap = 1;          // image to the text below it
constexpr UINT_PTR kHotTimer = 1;
constexpr UINT kHotCheckDelay = 100;  // ms between looks at where the pointer went

struct Button {
  TBBUTTON data{};
  std::string text;  // TBBUTTONINFO text
  RECT rect{};       // laid out; empty when hidden
};

struct Toolbar {
  std::vector<Button> buttons;
  ImageStrips images;
  HIMAGELIST imageList = nullptr;  // TB_SETIMAGELIST: the program's, drawn instead of the strips
  HIMAGELIST stripList = nullptr;  // TB_GETIMAGELIST without one: the strips as a list the tool bar owns
  int stripListCount = 0;          // images of the strips when stripList was made
  std::vector<std::string> strings;  // TB_ADDSTRING
  SIZE bitmap = kDefaultBitmap;
  SIZE button = kDefaultButton;  // the size asked for: buttons are at least this big
  SIZE size = kDefaultButton;    // the size laid out: grown to hold images and text
  SIZE padding = kDefaultPadding;
  int wrapWidth = 0;  // TB_SETROWS: the width a wrapable tool bar wraps at; 0 for its own
  int textRows = 1;   // TB_SETMAXTEXTROWS: 0 shows no button text
  UINT structSize = 0;  // TB_BUTTONSTRUCTSIZE; 0 until a program says
  HWND tooltips = nullptr;
  bool ownsTooltips = false;
  HWND notifyTarget = nullptr;  // TB_SETPARENT; the parent when null
  int rows = 1;
  int indent = 0;  // pixels before the first button of each row
  DWORD extendedStyle = 0;
  HFONT font = nullptr;  // WM_SETFONT; the GUI font until set
  int hot = -1;            // flat tool bars: the button under the mouse, drawn raised
  int pressed = -1;        // index of the button held by the mouse
  bool pressedInside = false;
};

// A message handler of the dispatch table: the message's parameters, the
// window and its state; the message's answer.
using HandlerFunction = LRESULT(HWND hwnd, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam);
using Handler = HandlerFunction*;

inline Toolbar* toolbarOf(HWND hwnd) { return stateOf<Toolbar>(hwnd); }
inline bool isSeparator(const Button& b) { return (b.data.fsStyle & TBSTYLE_SEP) != 0; }
inline bool isHidden(const Button& b) { return (b.data.fsState & TBSTATE_HIDDEN) != 0; }
inline HWND targetOf(HWND hwnd, const Toolbar& tb) { return tb.notifyTarget ? tb.notifyTarget : reportTarget(hwnd); }
inline int separatorWidth(const Button& b) { return b.data.iBitmap > 0 ? b.data.iBitmap : kSeparatorWidth; }
inline HFONT fontOf(const Toolbar& tb) { return tb.font ? tb.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
inline bool listStyle(HWND hwnd) { return (styleOf(hwnd) & TBSTYLE_LIST) != 0; }
inline void invalidateButton(HWND hwnd, const Button& b) { InvalidateRect(hwnd, &b.rect, TRUE); }

// --- toolbar_buttons.cpp ------------------------------------------------------
// A button's text: its own (TBBUTTONINFO, or a string pointer in iString)
// or the TB_ADDSTRING string its iString indexes.
std::string textOf(const Toolbar& tb, const Button& b);
// With TBSTYLE_EX_MIXEDBUTTONS (in a TBSTYLE_LIST tool bar) only BTNS_SHOWTEXT
// buttons show their text; the others keep it for their tool tip.
bool showsText(HWND hwnd, const Toolbar& tb, const Button& b);
// A drop-down button has an arrow: a section of its own with
// TBSTYLE_EX_DRAWDDARROWS, a part of the button with BTNS_WHOLEDROPDOWN.
bool hasArrow(const Toolbar& tb, const Button& b);
bool hasArrowSection(const Toolbar& tb, const Button& b);
// The index of the button of command `id`, -1 for none.
int indexOfCommand(const Toolbar& tb, int id);
// The button's state becomes `state`: redrawn, or laid out again when it
// was hidden, shown or wrapped.
void setState(HWND hwnd, Toolbar& tb, int index, BYTE state);
// Checks or unchecks a button; checking one of a check group unchecks the others.
void setChecked(HWND hwnd, Toolbar& tb, size_t index, bool checked);
// A TBN_* notification naming the button at `index` (-1: none).
void sendToolbarNotify(HWND hwnd, const Toolbar& tb, UINT code, int index);
HandlerFunction onAddButtons, onInsertButton, onDeleteButton, onButtonCount, onGetButton, onCommandToIndex,
    onSetCommandId, onStateBit, onStateQuery, onSetState, onGetState, onCheckButton, onGetButtonInfo,
    onSetButtonInfo, onAddString, onGetButtonText, onGetString;

// --- toolbar_images.cpp -------------------------------------------------------
HandlerFunction onAddBitmap, onLoadImages, onReplaceBitmap, onChangeBitmap, onGetBitmap, onSetBitmapSize,
    onSetImageList, onGetImageList;

// --- toolbar_layout.cpp -------------------------------------------------------
// The size of a button holding the image and text `textWidth` wide (0: no
// text) in rows whose text is `textHeight` high (0: no button shows text).
SIZE contentSize(HWND hwnd, const Toolbar& tb, int textWidth, int textHeight);
// Places the buttons (wrapping a TBSTYLE_WRAPABLE tool bar to its width)
// and tells the tool tips where they are; relayout() repaints too.
void layout(HWND hwnd, Toolbar& tb);
void relayout(HWND hwnd, Toolbar& tb);
HandlerFunction onSize, onAutoSize, onSetButtonSize, onGetButtonSize, onSetPadding, onGetPadding, onSetRows,
    onGetRows, onSetMaxTextRows, onGetTextRows, onGetMaxSize, onSetIndent, onGetItemRect, onGetRect;

// --- toolbar_paint.cpp --------------------------------------------------------
HandlerFunction onPaint;

// --- toolbar_input.cpp --------------------------------------------------------
// The visible button under `pt` (client), -1 for none.
int hitTest(const Toolbar& tb, POINT pt);
HandlerFunction onMouseMove, onButtonDown, onButtonUp, onMouseLeave, onTimer, onCaptureChanged, onGetHotItem,
    onSetHotItem, onHitTest;

// --- toolbar_tips.cpp ---------------------------------------------------------
// Tells the tool tip window where each button is; the tool of a button is
// (tool bar, command id), its text asked of the parent (TTN_NEEDTEXT).
void syncTooltips(HWND hwnd, const Toolbar& tb);
// The tool of command `id` leaves the tool tips.
void removeTool(const Toolbar& tb, HWND hwnd, int id);
// The mouse message goes on to the tool tips (TTM_RELAYEVENT).
void relayToTooltips(HWND hwnd, const Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam);
// TBSTYLE_TOOLTIPS: the tool bar makes tool tips of its own.
bool createOwnTooltips(HWND hwnd, Toolbar& tb);
HandlerFunction onNotify, onSetTooltips, onGetTooltips;

}  // namespace win32::comctl::toolbar
