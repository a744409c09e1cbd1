// The button's window messages: creation from the definition string, the
// standard BM_* messages (also as WM_USER+0..4), the private messages, the
// check state with its typed value, radio groups, mouse and keyboard.
#include "nwibutton.h"

#include <algorithm>
#include <cstring>

#include "datatypes.h"
#include "kymessages.h"
#include "library.h"
#include "markup.h"
#include "suballocator.h"
#include "tokencodec.h"

namespace {

// Create counts a button before its definition is parsed, and destroy uncounts it, failed
// creations included. The first live button takes hold of the shared pictures and the last one to
// go releases them.
int instances = 0;  // live buttons: the shared "no value" pictures are held while there are any

// The cast is only valid while `head` sits at the very start of HButtRecord.
HButtRecord* recordOf(HCtlRecord* head) { return reinterpret_cast<HButtRecord*>(head); }
bool has(const HButtRecord* r, WORD flag) { return (r->head.flags & flag) != 0; }
// The casts back to WORD are needed because `|` and `~` promote the flags to int.
void setFlag(HButtRecord* r, WORD flag, bool on) {
  r->head.flags = on ? static_cast<WORD>(r->head.flags | flag) : static_cast<WORD>(r->head.flags & ~flag);
}
DWORD style(const HButtRecord* r) { return r->head.style; }
bool radio(const HButtRecord* r) { return HButtIsRadio(HButtType(r)); }
void repaint(HButtRecord* r) { InvalidateRect(r->head.window, nullptr, TRUE); }

// --- pictures ---------------------------------------------------------------

void recountStates(HButtRecord* r) {
  // Button types numbered above 1 need at least two states, and HBS_TWOPICTURES doubles every
  // count. For example, a check box with a step of 2 needs 4 states, and 6 pictures raise that to
  // 6. The clamp keeps the result within a BYTE and at least 1, and a check state that no longer
  // fits falls back to 0.
  const int least = (HButtType(r) > 1 ? 2 : 1) * HButtStateStep(r);
  r->stateCount = static_cast<BYTE>(std::clamp(std::max(least, r->pictureCount), 1, 255));
  if (r->checkState >= r->stateCount) r->checkState = 0;
}

// Grows (4 slots at a time) or shrinks the picture array; freed slots give
// their pictures back. FALSE when memory runs out (nothing changed).
bool resizePictures(HButtRecord* r, int count) {
  // Slots beyond the new count give their pictures back first. This happens only when shrinking,
  // so a failed grow has freed nothing.
  count = std::clamp(count, 0, 255);
  for (int i = count; i < r->pictureCount; ++i) HCtlFreePicture(&r->pictures[i]);
  if (count > r->pictureCapacity) {
    // The capacity is rounded up to a multiple of 4, so a count of 5 gets 8 slots.
    const int capacity = (count + 3) / 4 * 4;
    void* grown = r->pictures ? HCtlRealloc(r->pictures, capacity * static_cast<int>(sizeof(HCtlPicture)))
                              : HCtlAlloc(capacity * static_cast<int>(sizeof(HCtlPicture)));
    if (grown == nullptr) return false;
    r->pictures = static_cast<HCtlPicture*>(grown);
    std::memset(r->pictures + r->pictureCapacity, 0, (capacity - r->pictureCapacity) * sizeof(HCtlPicture));
    r->pictureCapacity = capacity;
  }
  // Slots that were freed by an earlier shrink may still hold old fields, so every newly counted
  // slot is reset, even one within the old capacity.
  for (int i = r->pictureCount; i < count; ++i) r->pictures[i] = HCtlPicture{};
  r->pictureCount = count;
  recountStates(r);
  return true;
}

// Each type supplies a default picture per index from the library's module, never from a file. A
// null name leaves the slot empty.
void loadDefaultPicture(HButtRecord* r, int index) {
  const char* name = HButtDefaultPicture(HButtType(r), index);
  if (name != nullptr) HCtlLoadPicture(&r->pictures[index], HCtlLibraryModule(), name, FALSE);
}

// A name with a '.' is a file; others are bitmaps of the creating module (or the library's).
void loadPicture(HButtRecord* r, int index, HINSTANCE module, const char* name) {
  // An empty name, or a load that fails, falls back to the type's default picture for the same
  // index.
  HCtlFreePicture(&r->pictures[index]);
  const bool file = std::strchr(name, '.') != nullptr;
  if (*name == '\0' || !HCtlLoadPicture(&r->pictures[index], module, name, file ? TRUE : FALSE))
    loadDefaultPicture(r, index);
}

// Resetting both counts lets a later resizePictures start from an empty array.
void freePictures(HButtRecord* r) {
  for (int i = 0; i < r->pictureCount; ++i) HCtlFreePicture(&r->pictures[i]);
  HCtlFree(r->pictures);
  r->pictures = nullptr;
  r->pictureCount = r->pictureCapacity = 0;
}

// --- the value ----------------------------------------------------------------

bool isRadioWindow(HWND window) {
  // The window is asked through WM_GETDLGCODE, so any control that reports DLGC_RADIOBUTTON
  // counts, including buttons of this kind (see dialogCode). A null window is never a radio.
  return window != nullptr && (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// 1 + the radio members before the button in its group.
int groupPosition(const HButtRecord* r) {
  // The walk goes back until it reaches a window with WS_GROUP, or a previous window that is not a
  // radio. With A (WS_GROUP), B and C in that order, C steps back to B (2) and then to A (3),
  // where A's group style stops the walk, so C's position is 3.
  int position = 1;
  for (HWND w = r->head.window; (GetWindowLongA(w, GWL_STYLE) & WS_GROUP) == 0;) {
    w = GetWindow(w, GW_HWNDPREV);
    if (!isRadioWindow(w)) break;
    ++position;
  }
  return position;
}

// A button ends its group when no window follows it, when the next window starts a new group, or
// when the next window is not a radio.
bool lastOfGroup(const HButtRecord* r) {
  HWND next = GetWindow(r->head.window, GW_HWNDNEXT);
  return next == nullptr || (GetWindowLongA(next, GWL_STYLE) & WS_GROUP) != 0 || !isRadioWindow(next);
}

// HBF_GROUPVALUES switches a radio button's value from its control id to its 1-based position in
// the group.
WORD radioValue(const HButtRecord* r) {
  return has(r, HBF_GROUPVALUES) ? static_cast<WORD>(groupPosition(r)) : r->head.id;
}

// A radio button's value is always one WORD. Other buttons use the size given by their storage
// letter.
int valueSize(const HButtRecord* r) { return radio(r) ? 2 : HCtlStorageSize('b', r->storage); }

// Writes the value into `buffer`: the check state by the storage letter, or
// a radio button's value when it is checked (else 0). The size, or -1.
int writeValue(const HButtRecord* r, void* buffer) {
  // A null buffer gives -1 before anything is written.
  if (buffer == nullptr) return -1;
  if (radio(r)) {
    const WORD value = r->checkState != 0 ? radioValue(r) : 0;
    std::memcpy(buffer, &value, sizeof value);
    return 2;
  }
  if (has(r, HCTL_NOVALUE)) return 0;
  // The stored number is a state count, not a raw state. With a step of 2 and checkState 4, the
  // number stored is 2.
  if (!HCtlDoubleToValue(buffer, r->storage, r->checkState / HButtStateStep(r))) return -1;
  return valueSize(r);
}

// Code 0, then 768 for check boxes, radio buttons and three-state boxes;
// a veto of the first (or the button's end) skips the second.
void notifyClick(HButtRecord* r) {
  if (HCtlNotify(&r->head, HBN_CLICKED) != 0) return;
  if (HButtType(r) >= HBT_CHECK) HCtlNotify(&r->head, HBN_CHANGED);
}

// The walk runs both backwards and forwards from the button, and stops at the first non-radio or
// on wrapping back to itself. The other members lose WS_TABSTOP, so only the checked member can be
// tabbed to. They are unchecked with lParam 0, so they send no notification.
void uncheckGroup(HButtRecord* r) {
  HWND self = r->head.window;
  HWND parent = GetParent(self);
  for (BOOL previous : {TRUE, FALSE}) {
    for (HWND w = GetNextDlgGroupItem(parent, self, previous); w != nullptr && w != self;
         w = GetNextDlgGroupItem(parent, w, previous)) {
      if (!isRadioWindow(w)) break;
      SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) & ~WS_TABSTOP);
      SendMessageA(w, BM_SETCHECK, 0, 0);
    }
  }
}

// Sets the check state (counted in steps of 2 with HBS_TWOPICTURES); the
// bound value follows. With `notify` the target hears of it: code 0 and,
// for check boxes, radio buttons and three-state boxes, 768. A radio button
// that goes off is told nothing (its group's new member tells).
void setCheck(HButtRecord* r, int requested, bool notify) {
  HWND window = r->head.window;
  // The state wraps modulo the state count, and max(…,1) guards against a zero count. With a step
  // of 2 and 4 states, a request of 1 gives 2, and a request of 2 gives 4 % 4 = 0.
  const int state = (requested * HButtStateStep(r)) % std::max<int>(r->stateCount, 1);
  // Leaving the "no value" condition counts as a change even when the state number stays the same.
  const bool changed = state != r->checkState || has(r, HCTL_NOVALUE);
  r->checkState = static_cast<BYTE>(state);
  setFlag(r, HCTL_NOVALUE, false);
  if (changed) setFlag(r, HCTL_CHANGED, true);
  // The whole group shares one bound buffer (see bindValue). A radio going off therefore leaves it
  // alone, and the member going on writes its own value.
  if (r->bound != nullptr && (!radio(r) || state != 0)) writeValue(r, r->bound);
  repaint(r);
  // An auto radio button that goes on gets back its own tab stop, if it had one at creation,
  // before its siblings lose theirs.
  if (radio(r) && (style(r) & HBS_AUTO) && state != 0) {
    if (r->hadTabStop) SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_TABSTOP);
    uncheckGroup(r);
  }
  if (!notify || (radio(r) && state == 0)) return;
  notifyClick(r);
}

// The group flag is set before HButtStateOfValue runs, because radioValue depends on it. Each
// member hands the same value to its next sibling, so the whole group is updated down to its last
// member. Nothing is written to the bound buffer and no notification is sent.
LRESULT setValue(HButtRecord* r, WPARAM groupValues, const void* value) {
  if (radio(r)) {
    setFlag(r, HBF_GROUPVALUES, groupValues == 1);
    if (value == nullptr) {
      setFlag(r, HCTL_NOVALUE, true);
      r->checkState = 0;
    } else {
      r->checkState = static_cast<BYTE>(HButtStateOfValue(r, value));
      setFlag(r, HCTL_NOVALUE, false);
    }
    repaint(r);
    // The group shares one value: every member looks at it.
    if (!lastOfGroup(r))
      SendMessageA(GetWindow(r->head.window, GW_HWNDNEXT), KYM_BUTTSETVALUE, groupValues,
                   reinterpret_cast<LPARAM>(value));
    return 1;
  }
  if (value == nullptr) {
    setFlag(r, HCTL_NOVALUE, true);
    r->checkState = 0;
  } else {
    r->checkState = static_cast<BYTE>(HButtStateOfValue(r, value));
    setFlag(r, HCTL_NOVALUE, false);
  }
  repaint(r);
  return 1;
}

// For a radio button, the buffer is passed down the rest of the group in the same way, so every
// member writes into one place.
LRESULT bindValue(HButtRecord* r, LPARAM buffer) {
  r->bound = reinterpret_cast<void*>(buffer);
  if (radio(r) && !lastOfGroup(r))
    SendMessageA(GetWindow(r->head.window, GW_HWNDNEXT), KYM_BUTTSETLINK, 0, buffer);
  return 1;
}

// --- pushing and clicking -------------------------------------------------------

void showPushed(HButtRecord* r, bool pushed) {
  // The button repaints only when the pushed look actually changes.
  if (has(r, HBF_PUSHED) == pushed) return;
  setFlag(r, HBF_PUSHED, pushed);
  repaint(r);
}

void press(HButtRecord* r) {
  showPushed(r, true);
  HCtlUpdateTopWindow(r->head.window);
  HButtPlaySound(r);
}

// UpdateWindow draws the released look before any state change or notification runs.
void click(HButtRecord* r, bool notify) {
  showPushed(r, false);
  UpdateWindow(r->head.window);
  if (style(r) & HBS_AUTO) {
    // A radio button is checked by its click, never unchecked: its group
    // would be left without a selection while the bound value still named it.
    const int states = std::max(r->stateCount / HButtStateStep(r), 1);
    setCheck(r, radio(r) ? 1 : (r->checkState / HButtStateStep(r) + 1) % states, notify);
    return;
  }
  if (notify) notifyClick(r);
}

// The capture set on a press keeps move and button-up messages coming after the pointer leaves the
// button.
void mouse(HButtRecord* r, UINT message, LPARAM lParam) {
  HWND window = r->head.window;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!(style(r) & HBS_NOFOCUS) && GetFocus() != window) {
        SetFocus(window);
        if (GetFocus() != window) return;  // someone kept the focus: the press is lost
      }
      SetCapture(window);
      press(r);
      // A double-click presses the button like a plain down, and also reports HBN_DBLCLK.
      if (message == WM_LBUTTONDBLCLK) HCtlNotify(&r->head, HBN_DBLCLK);
      return;
    case WM_MOUSEMOVE: {
      // A negative GetKeyState value means the left button is down. A press started from the
      // keyboard ignores the mouse.
      if (GetCapture() != window || GetKeyState(VK_LBUTTON) >= 0 || has(r, HBF_KEYPRESSED)) return;
      RECT client;
      GetClientRect(window, &client);
      // The coordinates are read as signed, so positions left of or above the client area come out
      // negative and fall outside it.
      const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      showPushed(r, PtInRect(&client, at) != FALSE);
      return;
    }
    case WM_LBUTTONUP: {
      if (GetCapture() != window || has(r, HBF_KEYPRESSED)) return;
      const bool pushed = has(r, HBF_PUSHED);
      ReleaseCapture();
      // The button is clicked only if it was still shown pushed, that is, if the mouse was
      // released inside it.
      if (pushed) click(r, true);
      return;
    }
    default: return;
  }
}

// Left and up move to the previous group item, and right and down to the next. WM_NEXTDLGCTL with
// lParam TRUE moves the focus to the given window. The new radio is then checked with a
// notification.
void arrowKey(HButtRecord* r, UINT key) {
  HWND parent = GetParent(r->head.window);
  HWND next = GetNextDlgGroupItem(parent, r->head.window, key == VK_LEFT || key == VK_UP);
  if (next == nullptr || next == r->head.window) return;
  SendMessageA(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  if (isRadioWindow(next)) SendMessageA(next, BM_SETCHECK, 1, 1);
}

LRESULT keyDown(HButtRecord* r, UINT key) {
  HWND window = r->head.window;
  switch (key) {
    // Return goes through KYM_BUTTONCLICK, so it presses and clicks with notification.
    case VK_RETURN: SendMessageA(window, KYM_BUTTONCLICK, 0, 0); return 0;
    case VK_SPACE:
      // A key held down repeats WM_KEYDOWN, and the existing capture makes those repeats do
      // nothing.
      if (GetCapture() == window) return 0;
      setFlag(r, HBF_KEYPRESSED, true);
      SetCapture(window);
      press(r);
      return 0;
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      if (radio(r)) arrowKey(r, key);
      return 0;
    default: return 0;
  }
}

// Releasing space only clicks when space started the press. The click carries a notification.
void keyUp(HButtRecord* r, UINT key) {
  if (key != VK_SPACE || !has(r, HBF_KEYPRESSED)) return;
  setFlag(r, HBF_KEYPRESSED, false);
  if (GetCapture() == r->head.window) ReleaseCapture();
  click(r, true);
}

// --- focus ----------------------------------------------------------------------

void setFocus(HButtRecord* r) {
  // HCTL_CHANGED is cleared here, so killFocus reports HBN_MODIFIED only for changes made while
  // the focus was held.
  setFlag(r, HBF_FOCUS, true);
  setFlag(r, HCTL_CHANGED, false);
  repaint(r);
  if (HButtType(r) >= HBT_CHECK) HCtlNotify(&r->head, HBN_SETFOCUS);
}

// Losing the focus cancels any press in progress, whether it came from the keyboard or the mouse,
// without clicking.
void killFocus(HButtRecord* r) {
  HWND window = r->head.window;
  setFlag(r, HBF_FOCUS, false);
  if (has(r, HBF_KEYPRESSED) || GetCapture() == window) {
    setFlag(r, HBF_KEYPRESSED, false);
    if (GetCapture() == window) ReleaseCapture();
  }
  showPushed(r, false);
  repaint(r);
  if (style(r) & HBS_TRANSPARENT) HCtlUpdateTopWindow(window);
  if (HButtType(r) < HBT_CHECK) return;
  // The owner may destroy the button while handling HBN_MODIFIED. In that case HBN_KILLFOCUS is
  // not sent.
  if (has(r, HCTL_CHANGED) && HCtlNotify(&r->head, HBN_MODIFIED) != 0 && !IsWindow(window)) return;
  HCtlNotify(&r->head, HBN_KILLFOCUS);
}

// SW_SHOWNA shows the window again without activating it. Hiding it first makes the area behind a
// transparent button get redrawn.
void hideAndShow(HWND window) {
  ShowWindow(window, SW_HIDE);
  ShowWindow(window, SW_SHOWNA);
}

// --- creation ---------------------------------------------------------------------

void setCaption(HButtRecord* r, const char* caption) { HCtlReplaceDup(&r->caption, caption); }

bool define(HButtRecord* r, const CREATESTRUCTA* cs) {
  // A name given as a resource id counts as an empty definition.
  const char* text = (cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) ? cs->lpszName : "";
  HButtDefinition definition;
  HButtParseDefinition(HButtCompleteDefinition(text, HButtType(r)).c_str(), HButtType(r), &definition);
  r->textAlign = static_cast<BYTE>(definition.textAlign);
  r->pictureAlign = static_cast<BYTE>(definition.pictureAlign);
  r->relativeAlign = static_cast<BYTE>(definition.relativeAlign);
  r->storage = definition.storage;
  // The text colour set in create stays unless the definition names one.
  if (definition.hasTextColor) r->textColor = definition.textColor;
  r->keyColor = definition.keyColor;
  setCaption(r, definition.caption.c_str());
  // A caption that could not be stored fails the definition, as does a picture array that cannot
  // be allocated. Either makes create fail.
  if (r->caption == nullptr) return false;
  if (!resizePictures(r, static_cast<int>(definition.pictures.size()))) return false;
  for (int i = 0; i < r->pictureCount; ++i) loadPicture(r, i, r->module, definition.pictures[i].c_str());
  HButtSetSound(r, definition.sound.c_str());
  return true;
}

// The record is not touched after HCtlFree. The counter is decremented last, so the shared
// pictures are released only when no button remains.
void destroy(HWND window, HButtRecord* r) {
  freePictures(r);
  HButtFreeSound(r);
  HCtlFree(r->caption);
  HCtlFree(r);
  SendMessageA(window, KYM_SETINSTANCE, 0, 0);
  if (--instances == 0) HButtHoldSharedPictures(false);
}

LRESULT create(HWND window, CREATESTRUCTA* cs, BOOL* passOn) {
  auto* r = static_cast<HButtRecord*>(HCtlAlloc(sizeof(HButtRecord)));
  if (r == nullptr) return FALSE;
  // HBS_NOFOCUS removes WS_TABSTOP before the style is copied into the record. hadTabStop records
  // the result, and setCheck uses it to restore a radio's tab stop.
  if (cs->style & HBS_NOFOCUS) cs->style &= ~WS_TABSTOP;
  HCtlInitRecord(&r->head, window, cs);
  r->head.font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  r->hadTabStop = (cs->style & WS_TABSTOP) != 0;
  r->textColor = HCTL_SYSCOLOR | COLOR_BTNTEXT;
  r->backColor = kHCtlNoColor;
  r->module = cs->hInstance;
  // The counter goes up before define, because a failing define runs destroy, which takes it back
  // down.
  if (instances++ == 0) HButtHoldSharedPictures(true);
  if (!define(r, cs)) {
    // Returning FALSE from WM_NCCREATE makes window creation fail. passOn stays unset, so default
    // processing is skipped.
    destroy(window, r);
    return FALSE;
  }
  *passOn = TRUE;
  return TRUE;
}

LRESULT getText(HButtRecord* r, WPARAM size, LPSTR buffer, bool lengthOnly) {
  // The caption is escaped again ('\\' and '^' for line breaks), so text read back can be passed
  // to WM_SETTEXT unchanged. The length is that of the escaped form.
  const char* escaped = HCtlEscapeText(r->caption, '\\', '^', '\n');
  if (lengthOnly) return static_cast<LRESULT>(std::strlen(escaped));
  if (buffer == nullptr || size == 0) return 0;
  return HCtlCopyText(buffer, escaped, static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

LRESULT dialogCode(const HButtRecord* r) {
  // A no-focus button that is not a radio reports itself as static. Radios always keep
  // DLGC_RADIOBUTTON so that group walks still find them. Auto radios ask for arrows, which
  // keyDown uses.
  if (style(r) & HBS_NOFOCUS && !radio(r)) return DLGC_STATIC;
  switch (HButtType(r)) {
    case HBT_PUSH: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case HBT_DEFPUSH: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case HBT_RADIO:
    case HBT_PUSHRADIO: return DLGC_BUTTON | DLGC_RADIOBUTTON | ((style(r) & HBS_AUTO) ? DLGC_WANTARROWS : 0);
    default: return DLGC_BUTTON;
  }
}

// Only alignment digits 0 to 8 are accepted; 9 and above return 0 and leave the value unchanged.
LRESULT setAlignment(BYTE* target, WPARAM digit) {
  if (digit >= 9) return 0;
  *target = static_cast<BYTE>(digit);
  return 1;
}

// The low word of wParam is the slot index, and the array grows to reach it. The high word is the
// picture kind (a bitmap when zero), and it is also kept as the slot's word. A zero handle
// restores the type's default picture.
LRESULT setPicture(HButtRecord* r, WPARAM wParam, LPARAM handle) {
  const int index = LOWORD(wParam);
  if (index >= r->pictureCount && !resizePictures(r, index + 1)) return 0;
  HCtlPicture& slot = r->pictures[index];
  HANDLE previous = slot.handle;
  const BOOL freed = HCtlFreePicture(&slot);
  if (handle == 0) {
    loadDefaultPicture(r, index);
  } else {
    slot.handle = reinterpret_cast<HANDLE>(handle);
    slot.kind = HIWORD(wParam) != 0 ? HIWORD(wParam) : static_cast<WORD>(HCTL_PIC_BITMAP);
    slot.word = HIWORD(wParam);
  }
  repaint(r);
  // The previous handle is returned only when HCtlFreePicture reports that it did not free it. A
  // freed handle yields 0.
  return freed ? 0 : reinterpret_cast<LRESULT>(previous);
}

LRESULT setWave(HButtRecord* r, WPARAM resource, LPCSTR file) {
  // A resource handle, or a missing file name, swaps the held wave and returns the one held
  // before.
  if (resource != 0 || file == nullptr || *file == '\0') {
    HGLOBAL previous = r->heldWave;
    r->heldWave = reinterpret_cast<HGLOBAL>(resource);
    return reinterpret_cast<LRESULT>(previous);
  }
  HButtSetSound(r, file);
  return r->waveFile != nullptr ? 1 : 0;
}

LRESULT getWave(HButtRecord* r, WPARAM size, LPSTR buffer) {
  // A held wave takes precedence over a file name.
  if (r->heldWave != nullptr) return reinterpret_cast<LRESULT>(r->heldWave);
  if (buffer == nullptr || size == 0 || r->waveFile == nullptr) return 0;
  return HCtlCopyText(buffer, r->waveFile, static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

// WM_PAINT with a DC in wParam paints into it.
LRESULT paintMessage(HButtRecord* r, WPARAM dc) {
  if (dc == 0)
    return HCtlPaintWithErase(&r->head, &r->paintedByErase,
                              [](HCtlRecord* h, HDC paintDc) { HButtPaint(reinterpret_cast<HButtRecord*>(h), paintDc); });
  HButtPaint(r, reinterpret_cast<HDC>(dc));
  return 0;
}

// The private messages; FALSE for a number that is not the button's.
BOOL privateMessage(HButtRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT& out = *result;
  switch (message) {
    case KYM_BUTTGETPICTUREALIGN: out = r->pictureAlign; return TRUE;
    case KYM_BUTTGETPICTURE:
      // Picture indexes past the count return 0 instead of reading outside the array.
      out = wParam < static_cast<WPARAM>(r->pictureCount) ? reinterpret_cast<LRESULT>(r->pictures[wParam].handle) : 0;
      return TRUE;
    case KYM_BUTTGETPICTURECOUNT: out = r->pictureCount; return TRUE;
    case KYM_BUTTGETUNUSEDCOLOR: out = r->keyColor; return TRUE;
    case KYM_BUTTGETRELATIVEALIGN: out = r->relativeAlign; return TRUE;
    case KYM_BUTTGETWAVEFILE: out = getWave(r, wParam, reinterpret_cast<LPSTR>(lParam)); return TRUE;
    case KYM_BUTTGETTEXTALIGN: out = r->textAlign; return TRUE;
    case KYM_BUTTGETTYPE: out = HButtType(r); return TRUE;
    case KYM_SETPICTUREALIGN: out = setAlignment(&r->pictureAlign, wParam); repaint(r); return TRUE;
    case KYM_SETRELATIVEALIGN: out = setAlignment(&r->relativeAlign, wParam); repaint(r); return TRUE;
    case KYM_SETTEXTALIGN: out = setAlignment(&r->textAlign, wParam); repaint(r); return TRUE;
    case KYM_BUTTSETPICTURE: out = setPicture(r, wParam, lParam); return TRUE;
    case KYM_SETUNUSEDCOLOR: r->keyColor = static_cast<COLORREF>(lParam); repaint(r); out = 1; return TRUE;
    case KYM_SETWAVEFILE: out = setWave(r, wParam, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case KYM_BUTTGETVALUE: out = writeValue(r, reinterpret_cast<void*>(lParam)); return TRUE;
    case KYM_BUTTSETVALUE: out = setValue(r, wParam, reinterpret_cast<const void*>(lParam)); return TRUE;
    case KYM_BUTTGETLINK: out = reinterpret_cast<LRESULT>(r->bound); return TRUE;
    case KYM_BUTTSETLINK: out = bindValue(r, lParam); return TRUE;
    case KYM_BUTTGETVALUESIZE: out = valueSize(r); return TRUE;
    case KYM_BUTTGETSTATECOUNT: out = r->stateCount; return TRUE;
    case KYM_BUTTISLASTRADIO: out = radio(r) && lastOfGroup(r) ? 1 : 0; return TRUE;
    case KYM_BUTTSETPICTURECOUNT:
      // wParam is capped before the cast, so a large WPARAM cannot wrap to a negative int. A
      // result of 0 means either failure or an emptied array.
      out = resizePictures(r, static_cast<int>(std::min<WPARAM>(wParam, 255))) ? r->pictureCount : 0;
      repaint(r);
      return TRUE;
    case KYM_BUTTGETPICTUREWORD:
      out = wParam < static_cast<WPARAM>(r->pictureCount) ? r->pictures[wParam].word : 0;
      return TRUE;
    case KYM_BUTTGETSTORAGE: out = r->storage; return TRUE;
    case KYM_BUTTSETBITMAPFILE: {
      const char* name = reinterpret_cast<LPCSTR>(lParam);
      // Slot 0 is created if needed. wParam is the module to load from, and a null name loads the
      // default picture.
      if (r->pictureCount == 0 && !resizePictures(r, 1)) { out = 0; return TRUE; }
      loadPicture(r, 0, reinterpret_cast<HINSTANCE>(wParam), name != nullptr ? name : "");
      repaint(r);
      out = 1;
      return TRUE;
    }
    // Unlike BM_CLICK, this message notifies the owner.
    case KYM_BUTTONCLICK:
      press(r);
      click(r, true);
      out = 1;
      return TRUE;
    case KYM_BUTTGETVALUEWORD: out = r->valueWord; return TRUE;
    // The previous value word is returned.
    case KYM_BUTTSETVALUEWORD:
      out = r->valueWord;
      r->valueWord = static_cast<WORD>(wParam);
      repaint(r);
      return TRUE;
    case KYM_BUTTGETTEXTCOLOR: out = r->textColor; return TRUE;
    case KYM_SETTEXTCOLOR: r->textColor = static_cast<COLORREF>(lParam); repaint(r); out = 1; return TRUE;
    // Setting the background colour returns 0, whereas setting the text colour returns 1.
    case KYM_SETBKCOLOR: r->backColor = static_cast<COLORREF>(lParam); repaint(r); out = 0; return TRUE;
    default: return FALSE;
  }
}

// The standard button messages; FALSE for others.
BOOL buttonMessage(HButtRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT& out = *result;
  switch (message) {
    // The state is reported in steps, so with HBS_TWOPICTURES a raw state of 2 reads as 1.
    case BM_GETCHECK: out = r->checkState / HButtStateStep(r); return TRUE;
    // The low word of lParam chooses whether to notify. A standard sender passes 0, so it gets no
    // notification.
    case BM_SETCHECK: setCheck(r, static_cast<int>(wParam), LOWORD(lParam) != 0); out = 0; return TRUE;
    case BM_GETSTATE: out = has(r, HBF_PUSHED) ? 1 : 0; return TRUE;
    case BM_SETSTATE:
      // A nonzero wParam runs a full press and click without notification, so an auto box also
      // changes its state. The button is then left drawn pushed, or released for zero.
      if (wParam != 0) {
        press(r);
        click(r, false);
      }
      showPushed(r, wParam != 0);
      out = 1;
      return TRUE;
    case BM_SETSTYLE:
      if (!(style(r) & HBS_NOFOCUS)) {
        // Only the type bits are replaced. The minimum number of states depends on the type, so
        // the states are recounted. No-focus buttons ignore this message.
        r->head.style = (r->head.style & ~static_cast<DWORD>(HBS_TYPEMASK)) | (static_cast<DWORD>(wParam) & HBS_TYPEMASK);
        recountStates(r);
        if (lParam != 0) repaint(r);
      }
      out = 0;
      return TRUE;
    case BM_CLICK:
      press(r);
      click(r, false);
      out = 1;
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

int HButtStateOfValue(const HButtRecord* r, const void* value) {
  if (value == nullptr) return 0;
  // A radio button is checked by exactly its own value, read as one WORD, and its checked state is
  // one step.
  if (radio(r)) {
    WORD wanted = 0;
    std::memcpy(&wanted, value, sizeof wanted);
    return wanted == radioValue(r) ? HButtStateStep(r) : 0;
  }
  const int states = std::max(r->stateCount / HButtStateStep(r), 1);
  const double number = HCtlValueToDouble(value, r->storage);
  // A value beyond the states is no state of this box: it counts as checked.
  const int state = number <= 0 ? 0 : std::min(static_cast<int>(number), states - 1);
  return state * HButtStateStep(r);
}

LRESULT HButtProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  // WM_NCCREATE comes before any record exists, so it is handled before the lookup.
  if (message == WM_NCCREATE) return create(window, reinterpret_cast<CREATESTRUCTA*>(lParam), passOn);
  HButtRecord* r = recordOf(head);
  // Messages that arrive without a record go to the default processing.
  if (r == nullptr) {
    *passOn = TRUE;
    return 0;
  }
  LRESULT result = 0;
  // WM_USER+0..4 are the older numbers of BM_GETCHECK .. BM_SETSTYLE.
  if (message >= WM_USER && message <= WM_USER + 4) message = BM_GETCHECK + (message - WM_USER);
  if (buttonMessage(r, message, wParam, lParam, &result)) return result;
  switch (message) {
    // The record is freed first, and the message is then still passed on.
    case WM_NCDESTROY: destroy(window, r); *passOn = TRUE; return 0;
    case WM_GETDLGCODE: return dialogCode(r);
    case WM_SETTEXT:
      // The new text is decoded: '\\' escapes and '^' breaks lines, the same form getText
      // produces.
      setCaption(r, HCtlTakeToken(reinterpret_cast<LPCSTR>(lParam), 0, '\\', '^', '\n', nullptr));
      repaint(r);
      return 1;
    case WM_GETTEXT: return getText(r, wParam, reinterpret_cast<LPSTR>(lParam), false);
    case WM_GETTEXTLENGTH: return getText(r, 0, nullptr, true);
    case WM_ERASEBKGND:
      // The whole button is painted into the erase DC.
      HButtPaint(r, reinterpret_cast<HDC>(wParam));
      r->paintedByErase = TRUE;
      return 1;
    case WM_PAINT: return paintMessage(r, wParam);
    case WM_ENABLE:
      // WM_ENABLE changes only the record's copy of the style.
      r->head.style = wParam ? (r->head.style & ~static_cast<DWORD>(WS_DISABLED)) : (r->head.style | WS_DISABLED);
      // A visible transparent button is hidden and shown again, so whatever lies behind it is
      // redrawn, instead of just being invalidated.
      if ((style(r) & HBS_TRANSPARENT) && IsWindowVisible(window)) hideAndShow(window);
      else repaint(r);
      return 0;
    case WM_SETFOCUS: setFocus(r); return 0;
    case WM_KILLFOCUS: killFocus(r); return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_LBUTTONUP:
      mouse(r, message, lParam);
      return 0;
    case WM_KEYDOWN: return keyDown(r, static_cast<UINT>(wParam));
    case WM_KEYUP: keyUp(r, static_cast<UINT>(wParam)); return 0;
    case WM_SETFONT: {
      HFONT previous = r->head.font;
      r->head.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) repaint(r);
      // WM_SETFONT returns the previous font, and the low word of lParam decides whether to
      // repaint.
      return reinterpret_cast<LRESULT>(previous);
    }
    default: break;
  }
  // Only numbers from WM_USER upward are checked as private messages. Any message left unhandled
  // is passed on.
  if (message >= WM_USER && privateMessage(r, message, wParam, lParam, &result)) return result;
  *passOn = TRUE;
  return 0;
}
