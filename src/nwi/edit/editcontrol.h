// The edit control: a single-line editor of one typed value (type and
// storage letters, datatypes.h), shown through FormatData, checked key by
// key by the data-type layer and read back on commit. Classes <prefix>Edit
// and <prefix>Edit_SS share HEdProc; the spin and the combo box call the
// HEd* operations below.
#pragma once

#include <windows.h>

#include "ctlrecord.h"
#include "drawing.h"
#include "kymessages.h"

// The private messages of the edit are numbered in kymessages.h.

// Notification codes (WM_COMMAND high word).
enum : int {
  HED_N_SETFOCUS = 0x100, HED_N_ENTER = 0x101, HED_N_ESCAPE = 0x102, HED_N_TAB = 0x107, HED_N_BACKTAB = 0x108,
  HED_N_DBLCLK = 0x10C, HED_N_HELP = 0x10D, HED_N_KILLFOCUS = 0x200, HED_N_CHANGE = 0x300, HED_N_MODIFIED = 0x400,
  HED_N_FULL = 0x501, HED_N_SCROLL = 0x601, HED_N_REJECTED = 0x602, HED_N_BELOWMIN = 0x603, HED_N_ABOVEMAX = 0x604
};

// Flag word bits (HCtlRecord::flags) of the edit.
enum : WORD {
  HED_DISPLAY = 0x0002, HED_RIGHT = 0x0004, HED_CENTER = 0x0008, HED_REPLACING = 0x0010, HED_FIXEDLEN = 0x0020,
  HED_DIRTY = 0x0040, HED_NEGATIVE = 0x0080, HED_SWALLOW = 0x0100, HED_THUMB = 0x0200, HED_FOCUS = 0x0400,
  HED_MODIFIED = HCTL_CHANGED, HED_NULL = HCTL_NOVALUE
};

// Style bits (low word is the edit's own).
enum : DWORD {
  HES_CENTER = 0x0001, HES_RIGHT = 0x0002, HES_UPPER = 0x0008, HES_LOWER = 0x0010, HES_PASSWORD = 0x0020,
  HES_AUTOSCROLL = 0x0080, HES_KEEPSEL = 0x0100, HES_3DFRAME = 0x0200, HES_FOCUSBRUSH = 0x0400,
  HES_EDITRIGHT = 0x0800, HES_WANTALLKEYS = 0x1000, HES_READONLY = 0x2000, HES_PICTURESIZED = 0x4000,
  HES_PICTURE = 0x8000
};

// Range flags.
enum : WORD { HED_HASMIN = 0x1, HED_HASMAX = 0x2, HED_EMPTYNULL = 0x4, HED_TOUCHED = 0x8 };

// Validation callback: 0 accepts the value, non-zero rejects it.
typedef int(CALLBACK* HEdValidator)(HWND window, int id, void* value);

struct HEdRecord {
  HCtlRecord head;
  HBRUSH backBrush;    // 0 = ask the owner (WM_CTLCOLOREDIT)
  HBRUSH focusBrush;   // with HES_FOCUSBRUSH while focused
  COLORREF textColor;  // colour values (HCTL_SYSCOLOR bit for system colours)
  COLORREF negativeColor;
  RECT format;         // the formatting rectangle in client coordinates
  COLORREF backColor;  // kHCtlNoColor = none
  int lineHeight;
  int visibleChars;
  char type;
  char storage;
  int valueSize;       // bytes of `value`
  int textSize;        // bytes of `text`
  int anchor;          // selection anchor and caret, character (byte) positions
  int caret;
  int firstVisible;
  int lastFirstVisible;
  char passwordChar;
  LPSTR picture;       // owned, or nullptr
  LPSTR nullText;      // owned, or nullptr
  BYTE* value;         // owned, valueSize bytes in the storage form
  void* link;          // the caller's buffer kept in step (not owned)
  LPSTR text;          // owned, textSize bytes
  HEdValidator validator;
  double minimum;      // for dates and times: days as in storage 'u'
  double maximum;
  WORD rangeFlags;
  DWORD fieldKind;     // 'f' (102): numeric-field separators
  UINT_PTR clockTimer; // type 'k'
};

// A field with a picture (the style\'s 0xC000 bits).
inline bool HEdPictureField(const HEdRecord* r) { return (r->head.style & 0xC000) != 0; }

LRESULT HEdProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* record);

// 0 when the text was taken, non-zero when rejected (the previous value
// stays, the text stays changed so that the next commit tries again).
int HEdCommit(HEdRecord* r, const char* text);
void HEdShow(HEdRecord* r, int editing);
// 1; -2 without a record; -5 when a buffer cannot grow.
int HEdSetValue(HEdRecord* r, const void* value);
// which: 0 both, 1 caret, 2 anchor; negative positions mean the end.
void HEdSetSel(HEdRecord* r, int which, int anchor, int caret);
// Draws a value (none: the null text) in the edit's type, picture, colours
// and font without changing the edit; alignment 0 left, 1 right, 2 centred.
// A look's colours and font stand in for the edit's own.
int HEdDrawValue(HEdRecord* r, HDC dc, const RECT* rect, const void* value, int alignment,
                 const HCtlLook* look = nullptr);
// The alignment the edit shows its value with in display form (as above).
int HEdDisplayAlignment(const HEdRecord* r);
int HEdValueToNumber(double* number, const void* value, char type, char storage);
int HEdNumberToValue(double number, void* value, char type, char storage);
int HEdClampNumber(double* number, const double* minimum, const double* maximum);
void HEdClampValue(HEdRecord* r);
int HEdParseRange(const char** text, double* minimum, double* maximum, double* third, char type, char storage);

// --- shared between the edit's modules --------------------------------
// Parses a type definition into the record (buffers made anew). FALSE
// when a buffer cannot be made.
BOOL HEdDefine(HEdRecord* r, const char* definition);
// New picture text (colour markup, null text, default picture).
void HEdSetPictureText(HEdRecord* r, const char* pictureText);
// Grows text (and value for strings) to at least `size` bytes; FALSE on failure.
BOOL HEdGrowBuffers(HEdRecord* r, int size);
// The text and value buffers: sub-allocator pieces while they fit one, heap
// blocks beyond, so that a text may be longer than a piece. Resize answers
// the buffer (moved perhaps, new bytes zero) or nullptr with the old one
// kept; a null buffer is made anew.
void* HEdBufferResize(void* buffer, int size);
void HEdBufferFree(void* buffer);
// The number of characters before `end` whose text fits `width` pixels.
int HEdFittingBefore(HEdRecord* r, int end, int width);
int HEdTextLength(const HEdRecord* r);
// Keyboard, typing, clipboard, mouse, scrolling (edittyping.cpp).
LRESULT HEdChar(HEdRecord* r, WPARAM character);
LRESULT HEdKeyDown(HEdRecord* r, UINT key, BOOL system);
void HEdKeyUp(HEdRecord* r, UINT key);
void HEdDeleteSelection(HEdRecord* r, bool suspendEmptyNull);
void HEdDeleteAt(HEdRecord* r, bool moveCaret);
LRESULT HEdCopy(HEdRecord* r);
LRESULT HEdCut(HEdRecord* r);
LRESULT HEdPaste(HEdRecord* r);
void HEdInsertText(HEdRecord* r, const char* text);
void HEdScroll(HEdRecord* r, int count);
void HEdHScroll(HEdRecord* r, int code, int position);
void HEdUpdateLastFirstVisible(HEdRecord* r);
void HEdMouse(HEdRecord* r, UINT message, WPARAM keys, int x, int y);
// Picture fields (editpicture.cpp): the file set as the value, converted
// into the conversion folder (1; 0 when it is not found or does not
// convert, the value unchanged), the file dialog of F2, the painting.
int HEdPictureSetFile(HEdRecord* r, const char* name);
void HEdPictureDialog(HEdRecord* r);
void HEdPicturePaint(HEdRecord* r, HDC dc, const RECT& client);
// Painting and the caret (editpaint.cpp).
void HEdPaint(HEdRecord* r);
void HEdPlaceCaret(HEdRecord* r);
void HEdMakeCaret(HEdRecord* r);
int HEdCharAtX(HEdRecord* r, int x);
int HEdXOfChar(HEdRecord* r, int position);
