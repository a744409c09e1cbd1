// Typing, deleting, the keys, the clipboard, the mouse and scrolling of the
// edit control. Keys go through the data-type layer's key and delete steps
// (HCtlEditKey, HCtlDeleteKey); strings are inserted here.
#include <algorithm>
#include <cstring>
#include <string>

#include "editcontrol.h"
#include "formatdata.h"
#include "intlsettings.h"
#include "library.h"
#include "ravlets.h"

namespace {

// The DBCS lead byte waiting for its trail byte; shared by every edit of
// the process, as the keyboard is.
char g_pendingLead = 0;
// A refused lead byte's trail byte must not arrive as a character of its own.
bool g_dropTrail = false;

bool readOnly(const HEdRecord* r) { return (r->head.style & HES_READONLY) != 0; }
// Number and currency types, and fields of kind 'f', take number keys. Typed 'n', '.' and ','
// become the decimal separator, and pasted separators are filtered.
bool numericKeys(const HEdRecord* r) { return r->type == 'n' || r->type == 'c' || r->fieldKind == 'f'; }
bool hasSelection(const HEdRecord* r) { return r->anchor != r->caret; }
// A field that neither auto-scrolls nor has a horizontal scroll bar must fit its whole text in the
// format width. insertString refuses characters that would overflow it.
bool scrolls(const HEdRecord* r) {
  return (r->head.style & HES_AUTOSCROLL) || (GetWindowLongA(r->head.window, GWL_STYLE) & WS_HSCROLL);
}

// Marks the text dirty, recomputes the scroll limits for the new length and repaints the whole
// client area.
void changed(HEdRecord* r) {
  r->head.flags |= HED_DIRTY;
  HEdUpdateLastFirstVisible(r);
  InvalidateRect(r->head.window, nullptr, TRUE);
}

// Sets HED_TOUCHED in rangeFlags before sending the change notification.
void notifyChange(HEdRecord* r) {
  r->rangeFlags |= HED_TOUCHED;
  HCtlNotify(&r->head, HED_N_CHANGE);
}

// Pixel width of the first `length` bytes in the control's font, measured on a DC that is released
// before returning.
int textWidth(HEdRecord* r, const char* text, int length) {
  HDC dc = GetDC(r->head.window);
  HGDIOBJ old = SelectObject(dc, r->head.font ? static_cast<HGDIOBJ>(r->head.font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(r->head.window, dc);
  return size.cx;
}

// String insertion of one character (or a DBCS pair) at the caret. 0
// accepted, 1 refused.
int insertString(HEdRecord* r, const char* bytes, int count) {
  // HED_REPLACING, set after typing deleted a selection, forces insertion even in overwrite mode.
  // This way the character replaces the selection and not also the character after it.
  const bool overwrite = GetOverwriteMode() && !(r->head.flags & HED_REPLACING);
  int length = HEdTextLength(r);
  // Overwrite at or past the end of the text is an insertion.
  const bool inserting = !overwrite || r->caret >= length;
  // An insertion needs length + count bytes plus the terminator. Example: textSize 20 and length
  // 19 have no room for one more byte.
  if (inserting && length + count > r->textSize - 1) {
    // A fixed-length field reports HED_N_FULL and refuses instead of growing.
    if (r->head.flags & HED_FIXEDLEN) {
      HCtlNotify(&r->head, HED_N_FULL);
      return 1;
    }
    // Grown by half again (at least 32 bytes): typing into a long text
    // does not copy it every few characters.
    if (!HEdGrowBuffers(r, r->textSize + std::max(32, r->textSize / 2))) return 1;
  }
  // Only a field that does not scroll can refuse what it measured: the old
  // text is kept for that alone.
  const std::string before = scrolls(r) ? std::string() : std::string(r->text);
  if (!inserting) {
    // The character replaces the one at the caret; a DBCS character there
    // leaves its trail byte behind as a space.
    const int old = (HCtlIsLeadByte(r->text[r->caret]) && r->text[r->caret + 1]) ? 2 : 1;
    // A pair overwriting a single byte lengthens the text by one. That is refused when it would
    // overrun the buffer.
    if (count > old && length + count - old > r->textSize - 1) return 1;
    // The moved run includes the terminator. Example: length 5, caret 2, old 1 and count 1 move 3
    // bytes: the last two characters and the NUL.
    std::memmove(r->text + r->caret + count, r->text + r->caret + old, length - r->caret - old + 1);
    std::memcpy(r->text + r->caret, bytes, count);
    (void)old;
  } else if (r->fieldKind == 'f' && count == 1 && r->text[r->caret] == bytes[0]) {
    // typing the character under the caret moves over it
  } else {
    // Shifts the tail and its terminator right by count, then writes the new bytes into the gap.
    std::memmove(r->text + r->caret + count, r->text + r->caret, length - r->caret + 1);
    std::memcpy(r->text + r->caret, bytes, count);
  }
  // The whole text is re-measured, and a field too narrow for it gets its former text back.
  if (!scrolls(r) && textWidth(r, r->text, HEdTextLength(r)) > r->format.right - r->format.left) {
    HCtlCopyText(r->text, before.c_str(), r->textSize);
    return 1;
  }
  // Also reached when an 'f' field steps over a matching character, so typing that character moves
  // the caret past it.
  r->caret += count;
  r->anchor = r->caret;
  return 0;
}

// One typed character through the typing steps; 0 accepted.
int typeOne(HEdRecord* r, char c, bool notify) {
  WORD& flags = r->head.flags;
  // What a refusal restores. A string field restores its own text (its
  // insertion refuses before writing); only a null one is shown first and
  // keeps its text here.
  const bool keepsText = r->type != 's' || (flags & HED_NULL);
  // Snapshot taken before any change, for restoring when the typing steps refuse.
  const std::string kept = keepsText ? std::string(r->text) : std::string();
  char bytes[2] = {c, 0};
  int count = 1;
  // The byte right after a refused lead byte is its trail byte and is swallowed.
  if (g_dropTrail) {
    g_dropTrail = false;
    return 1;
  }
  // A waiting lead byte joins this byte as a two-byte character. A new lead byte is only stored,
  // returning 0 with the text unchanged until its trail arrives.
  if (g_pendingLead) {
    bytes[0] = g_pendingLead;
    bytes[1] = c;
    count = 2;
    g_pendingLead = 0;
  } else if (HCtlIsLeadByte(c)) {
    // The room needed is two bytes for the pair plus the terminator. Example: length 97 with
    // textSize 100 fits, 98 does not.
    if (HEdTextLength(r) + 3 > r->textSize) {
      if ((flags & HED_FIXEDLEN) || !HEdGrowBuffers(r, r->textSize + 32)) {
        MessageBeep(0);
        g_dropTrail = true;
        return 1;
      }
    }
    g_pendingLead = c;
    return 0;
  }
  if (count == 1) {
    // Case styles and the decimal mapping apply to single bytes only, never to DBCS pairs.
    if (r->head.style & HES_UPPER) CharUpperBuffA(bytes, 1);
    else if (r->head.style & HES_LOWER) CharLowerBuffA(bytes, 1);
    if (numericKeys(r) && (bytes[0] == 'n' || bytes[0] == '.' || bytes[0] == ','))
      bytes[0] = HCtlIntlSettings().decimalSep;
  }
  const bool wasNull = (flags & HED_NULL) != 0;
  // A null field has its flag cleared and is shown before typing, so the character goes into the
  // displayed text. A refusal sets the flag back.
  if (wasNull) {
    flags &= ~HED_NULL;
    HEdShow(r, 1);
  }
  int refused;
  if (r->type == 's') {
    refused = insertString(r, bytes, count);
  } else {
    // Non-string types refuse DBCS pairs outright.
    if (count == 2) refused = 1;
    else {
      // The buffer is grown when fewer than five bytes are spare before HCtlEditKey edits it in
      // place.
      if (HEdTextLength(r) > r->textSize - 5) HEdGrowBuffers(r, r->textSize + 32);
      int newCaret = r->caret, select = 0;
      refused = HCtlEditKey(r->type, r->storage, r->text, r->textSize, r->picture, r->caret, bytes[0], &newCaret,
                            &select, r->storage);
      if (!refused) {
        // For type 'b' the caret returns to 0 after every accepted key.
        if (r->type == 'b') {
          r->caret = 0;
        } else {
          r->caret = std::clamp(newCaret, 0, HEdTextLength(r));
        }
        // When HCtlEditKey asks for a selection, it runs from the caret to the end of the text.
        r->anchor = select ? HEdTextLength(r) : r->caret;
      }
    }
  }
  if (refused) {
    if (wasNull) flags |= HED_NULL;
    if (keepsText) HCtlCopyText(r->text, kept.c_str(), r->textSize);
    MessageBeep(0);
    return 1;
  }
  // A null field that accepted a character is marked modified.
  if (wasNull) flags |= HED_MODIFIED;
  changed(r);
  if (notify) notifyChange(r);
  return 0;
}

void deleteOne(HEdRecord* r, bool moveCaret) {
  // Does nothing on a null field or with the caret at the end. HCtlDeleteKey returns a step, and
  // the caret moves by it only when moveCaret is set, capped to the new length.
  if (r->head.flags & HED_NULL) return;
  const int length = HEdTextLength(r);
  if (r->caret >= length) return;
  const int step = HCtlDeleteKey(r->type, r->storage, r->text, r->picture, r->caret);
  if (moveCaret && step) r->caret = std::min(r->caret + step, HEdTextLength(r));
  r->anchor = r->caret;
  r->head.flags |= HED_DIRTY;
}

void becomeNull(HEdRecord* r) {
  HEdSetValue(r, nullptr);
  // Emptying through the null state clears HED_DIRTY and sets HED_MODIFIED.
  r->head.flags &= ~HED_DIRTY;
  r->head.flags |= HED_MODIFIED;
}

// Previous/next character boundary (a DBCS pair counts as one).
int previousChar(const HEdRecord* r, int position) {
  if (position <= 0) return 0;
  // A byte that cannot lead a pair ends a character, so the walk starts
  // after the nearest such byte before the position, not at the text's
  // start: the cost is the run of possible lead bytes, not the length.
  int p = position - 1;
  while (p > 0 && HCtlIsLeadByte(r->text[p - 1])) --p;
  // Walks forward by characters and returns the last start before the position. Example: "a",
  // lead, trail with position 3: the back scan stops at 1, and stepping from 1 by 2 reaches 3, so
  // the result is 1.
  int last = p;
  while (p < position) {
    last = p;
    // A lead byte right before the terminator counts as one byte.
    p += (HCtlIsLeadByte(r->text[p]) && r->text[p + 1]) ? 2 : 1;
  }
  return last;
}
int nextChar(const HEdRecord* r, int position) {
  const int length = HEdTextLength(r);
  if (position >= length) return length;
  // Steps over a whole DBCS pair, or one byte. At or past the end, returns the length.
  return position + ((HCtlIsLeadByte(r->text[position]) && r->text[position + 1]) ? 2 : 1);
}
// Bytes of 0x80 and above count as word characters, so DBCS and extended characters stay inside
// words.
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<BYTE>(c) >= 0x80); }
// Skips spaces leftward, then word characters. Other punctuation stops the move at once.
int previousWord(const HEdRecord* r, int p) {
  while (p > 0 && r->text[p - 1] == ' ') --p;
  while (p > 0 && wordChar(r->text[p - 1])) --p;
  return p;
}
// Skips the rest of the word, then the spaces after it, landing at the next word's start.
int nextWord(const HEdRecord* r, int p) {
  const int length = HEdTextLength(r);
  while (p < length && wordChar(r->text[p])) ++p;
  while (p < length && r->text[p] == ' ') ++p;
  return p;
}

void moveTo(HEdRecord* r, int position, bool extend) {
  // Passes the extend flag as 1 for Shift-moves, 0 otherwise.
  HEdSetSel(r, extend ? 1 : 0, position, position);
}

// Selection saved when F2 goes down and restored by HEdKeyUp when F2 comes up.
int savedAnchor = 0, savedCaret = 0;

}  // namespace

void HEdDeleteAt(HEdRecord* r, bool moveCaret) {
  // In an empty-null field, deleting when exactly one byte remains makes the field null. The
  // caret's position does not matter here.
  if ((r->rangeFlags & HED_EMPTYNULL) && HEdTextLength(r) == 1) {
    becomeNull(r);
    return;
  }
  if (r->head.flags & HED_NULL) return;
  deleteOne(r, moveCaret);
  changed(r);
  notifyChange(r);
}

void HEdDeleteSelection(HEdRecord* r, bool suspendEmptyNull) {
  if (!hasSelection(r) || (r->head.flags & HED_NULL)) return;
  const int low = std::min(r->anchor, r->caret), high = std::max(r->anchor, r->caret);
  // Deleting a selection covering the whole text of an empty-null field makes it null, unless
  // suspendEmptyNull is set.
  if ((r->rangeFlags & HED_EMPTYNULL) && !suspendEmptyNull && low == 0 && high >= HEdTextLength(r)) {
    becomeNull(r);
    return;
  }
  r->caret = r->anchor = low;
  const int before = HEdTextLength(r);
  // A date or time text selected whole is emptied: the date keys type into
  // an empty text field by field, while blanking its fields one by one
  // leaves separators that no key can fill.
  if (std::strchr("adtk", r->type) && low == 0 && high >= before) {
    r->text[0] = '\0';
    changed(r);
    return;
  }
  // One delete step per selected byte; a step that keeps its character (a
  // mask literal, a separator) moves over it, and so does one that blanks
  // its character in place (masks, dates).
  for (int i = 0; i < high - low && r->caret < HEdTextLength(r); ++i) {
    const int length = HEdTextLength(r);
    // At most one step per selected byte, stopping at the end. A step that removes nothing and
    // keeps the length still advances one byte, so literals cannot stall the loop.
    const int step = HCtlDeleteKey(r->type, r->storage, r->text, r->picture, r->caret);
    if (step) r->caret += step;
    else if (HEdTextLength(r) == length) ++r->caret;
  }
  (void)before;
  // Type 'z' keeps the caret after the last deleted or skipped character. All other types return
  // it to the selection's start.
  if (r->type != 'z') r->caret = low;
  r->anchor = r->caret;
  changed(r);
}

LRESULT HEdChar(HEdRecord* r, WPARAM character) {
  WORD& flags = r->head.flags;
  const char c = static_cast<char>(character);
  if (HEdPictureField(r)) return 0;
  // HED_SWALLOW, set by Ctrl+C on key down, eats the character message that follows it.
  if (flags & HED_SWALLOW) {
    flags &= ~HED_SWALLOW;
    return 0;
  }
  // Tab, Enter and Escape are handled on key down. Read-only and display modes ignore characters.
  if (c == '\t' || c == '\r' || c == 27 || readOnly(r) || (flags & HED_DISPLAY)) return 0;
  const bool printable = static_cast<BYTE>(c) >= 0x80 || (c >= 0x20 && c < 0x7F);
  if (!printable && c != '\b') return 0;
  // The selection is deleted with HCTL_NONOTIFY set, then the caller's own bit is put back.
  // printable is passed as suspendEmptyNull, so typing over the whole text does not make the field
  // null, while Backspace may.
  if (hasSelection(r) && g_pendingLead == 0) {
    const WORD quiet = flags & HCTL_NONOTIFY;
    flags |= HCTL_NONOTIFY;
    HEdDeleteSelection(r, printable);
    flags = (flags & ~HCTL_NONOTIFY) | quiet;
    flags |= HED_REPLACING;
  }
  if (c == '\b') {
    // Backspace steps back one character and deletes forward. After a replaced selection it only
    // notifies, since the selection's deletion already removed the text.
    if (r->caret > 0 && !(flags & HED_REPLACING)) {
      r->caret = previousChar(r, r->caret);
      r->anchor = r->caret;
      HEdDeleteAt(r, r->type == 'z');
    } else if (flags & HED_REPLACING) {
      notifyChange(r);
    }
  } else {
    // notify is false while a lead byte waits, that is when this byte completes a pair.
    typeOne(r, c, g_pendingLead == 0);
  }
  flags &= ~HED_REPLACING;
  // The selection is refreshed only if the window still exists after the notifications.
  if (IsWindow(r->head.window)) HEdSetSel(r, 1, r->anchor, r->caret);
  return 0;
}

LRESULT HEdKeyDown(HEdRecord* r, UINT key, BOOL system) {
  if (HEdPictureField(r)) return 0;
  const bool shift = HCtlKeyHeld(VK_SHIFT), ctrl = HCtlKeyHeld(VK_CONTROL), rightAlt = HCtlKeyHeld(VK_RMENU);
  HWND window = r->head.window;
  if (system) {
    // Alt+Backspace sends WM_UNDO and then calls HEdSetSel with 0 and -1.
    if (key == VK_BACK) SendMessageA(window, WM_UNDO, 0, 0), HEdSetSel(r, 0, 0, -1);
    return 0;
  }
  // F2 going down saves the selection, hides the caret, commits the text and switches to display
  // with HEdShow(r, 0). HEdKeyUp reverses this when F2 comes up.
  if (key == VK_F2 && !(r->head.flags & HED_DISPLAY)) {
    savedAnchor = r->anchor;
    savedCaret = r->caret;
    HideCaret(window);
    HEdCommit(r, r->text);
    HEdShow(r, 0);
    return 0;
  }
  if (r->head.flags & HED_DISPLAY) return 0;
  // Ctrl shortcuts are skipped while right Alt is held, since AltGr also reports Ctrl.
  if (ctrl && !rightAlt) {
    switch (key) {
      // HED_SWALLOW stops the character message that follows Ctrl+C from being typed.
      case 'C': r->head.flags |= HED_SWALLOW; SendMessageA(window, WM_COPY, 0, 0); return 0;
      case 'V': SendMessageA(window, WM_PASTE, 0, 0); return 0;
      case 'X': SendMessageA(window, WM_CUT, 0, 0); return 0;
      case 'Z':
        SendMessageA(window, WM_UNDO, 0, 0);
        HEdSetSel(r, 0, 0, -1);
        return 0;
      default: break;
    }
  }
  switch (key) {
    case VK_DELETE:
      // Shift+Delete cuts. Plain Delete removes the selection, or the character at the caret.
      if (shift) SendMessageA(window, WM_CUT, 0, 0);
      else if (!readOnly(r)) {
        if (hasSelection(r)) {
          HEdDeleteSelection(r, false);
          // Notifies only when the window survived and the field did not become null.
          if (IsWindow(window) && !(r->head.flags & HED_NULL)) notifyChange(r);
        } else {
          HEdDeleteAt(r, true);
        }
        HEdSetSel(r, 1, r->anchor, r->caret);
      }
      break;
    case VK_INSERT:
      if (shift) SendMessageA(window, WM_PASTE, 0, 0);
      else if (ctrl) SendMessageA(window, WM_COPY, 0, 0);
      else {
        // Toggles overwrite mode and rebuilds the caret, whose width depends on the mode.
        SetOverwriteMode(!GetOverwriteMode());
        HEdMakeCaret(r);
      }
      break;
    case VK_F1: HCtlNotify(&r->head, HED_N_HELP); break;
    case VK_HOME: moveTo(r, 0, shift); break;
    case VK_END: moveTo(r, HEdTextLength(r), shift); break;
    // Up and Down act as Left and Right in this single-line control. Ctrl moves by word.
    case VK_LEFT: case VK_UP: moveTo(r, ctrl ? previousWord(r, r->caret) : previousChar(r, r->caret), shift); break;
    case VK_RIGHT: case VK_DOWN: moveTo(r, ctrl ? nextWord(r, r->caret) : nextChar(r, r->caret), shift); break;
    case VK_TAB:
      // Moves focus through the parent dialog before notifying, with Shift going backwards.
      SendMessageA(GetParent(window), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
      HCtlNotify(&r->head, shift ? HED_N_BACKTAB : HED_N_TAB);
      break;
    case VK_RETURN: HCtlNotify(&r->head, HED_N_ENTER); break;
    case VK_ESCAPE: HCtlNotify(&r->head, HED_N_ESCAPE); break;
    default: break;
  }
  return 0;
}

void HEdKeyUp(HEdRecord* r, UINT key) {
  // In picture fields, F2 going up opens the file dialog. In text fields it ends the F2 display
  // only when focused and in display mode.
  if (HEdPictureField(r)) {
    if (key == VK_F2) HEdPictureDialog(r);
    return;
  }
  if (key != VK_F2 || HEdPictureField(r) || !(r->head.flags & HED_FOCUS) || !(r->head.flags & HED_DISPLAY)) return;
  HEdShow(r, 1);
  ShowCaret(r->head.window);
  HEdSetSel(r, 0, savedAnchor, savedCaret);
}

LRESULT HEdCopy(HEdRecord* r) {
  const int length = HEdTextLength(r);
  const int low = std::clamp(std::min(r->anchor, r->caret), 0, length);
  const int high = std::clamp(std::max(r->anchor, r->caret), 0, length);
  // Password fields and empty selections beep and copy nothing. After the clipboard opens, 1 is
  // returned even if the allocation failed.
  if ((r->head.style & HES_PASSWORD) || low == high) {
    MessageBeep(0);
    return 0;
  }
  if (!OpenClipboard(r->head.window)) return 0;
  EmptyClipboard();
  // One extra byte holds the terminator. Memory stays with the clipboard once SetClipboardData
  // succeeds, and is freed otherwise.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, high - low + 1);
  if (auto* p = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr) {
    std::memcpy(p, r->text + low, high - low);
    p[high - low] = '\0';
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
  return 1;
}

LRESULT HEdCut(HEdRecord* r) {
  // Cut needs a selection and a field that is neither password nor read-only. Nothing is deleted
  // if the copy fails.
  if ((r->head.style & (HES_PASSWORD | HES_READONLY)) || !hasSelection(r)) {
    MessageBeep(0);
    return 0;
  }
  if (!HEdCopy(r)) return 0;
  HEdDeleteSelection(r, false);
  if (IsWindow(r->head.window) && !(r->head.flags & HED_NULL)) notifyChange(r);
  HEdSetSel(r, 1, r->anchor, r->caret);
  return 1;
}

void HEdInsertText(HEdRecord* r, const char* text) {
  if (r == nullptr || text == nullptr) return;
  WORD& flags = r->head.flags;
  // Redraw is off while the text is typed in character by character, then back on with one full
  // repaint.
  SendMessageA(r->head.window, WM_SETREDRAW, FALSE, 0);
  if (hasSelection(r)) {
    const WORD quiet = flags & HCTL_NONOTIFY;
    flags |= HCTL_NONOTIFY;
    HEdDeleteSelection(r, true);
    flags = (flags & ~HCTL_NONOTIFY) | quiet;
  }
  const bool overwrite = GetOverwriteMode() != 0;
  const int length = HEdTextLength(r);
  // In overwrite mode, room counts from the anchor to the buffer's end. Otherwise it is the free
  // bytes. Example: textSize 20 and length 15 leave 4, so a 10-byte insert is cut to 4 with a
  // beep.
  int room = overwrite ? r->textSize - r->anchor - 1 : r->textSize - length - 1;
  int count = static_cast<int>(std::strlen(text));
  // Growable string fields take the whole text, since insertString grows the buffer.
  if (r->type == 's' && !(flags & HED_FIXEDLEN)) room = count;
  if (count > room) {
    count = std::max(room, 0);
    MessageBeep(0);
  }
  const char decimal = HCtlIntlSettings().decimalSep, thousands = HCtlIntlSettings().thousandsSep;
  bool any = false;
  const WORD quiet = flags & HCTL_NONOTIFY;
  flags |= HCTL_NONOTIFY;
  for (int i = 0; i < count; ++i) {
    const char c = text[i];
    // Numeric fields drop thousands separators and any '.' or ',' that is not the decimal
    // separator. Example: with ',' decimal and '.' thousands, "1.234,5" types as "1234,5". Control
    // characters are dropped in every field.
    if (numericKeys(r) && (c == thousands || ((c == '.' || c == ',') && c != decimal))) continue;
    if (static_cast<BYTE>(c) < 0x20) continue;
    // Each character is typed without notifying. A single change notification follows if any was
    // accepted.
    if (typeOne(r, c, false) == 0) any = true;
  }
  // Clears a lead byte left by text ending mid-pair, so the next keystroke is not joined to it.
  g_pendingLead = 0;
  flags = (flags & ~HCTL_NONOTIFY) | quiet;
  SendMessageA(r->head.window, WM_SETREDRAW, TRUE, 0);
  HEdSetSel(r, 1, r->anchor, r->caret);
  InvalidateRect(r->head.window, nullptr, TRUE);
  if (any) notifyChange(r);
}

LRESULT HEdPaste(HEdRecord* r) {
  if (r->head.style & (HES_PASSWORD | HES_READONLY)) {
    MessageBeep(0);
    return 0;
  }
  if (!OpenClipboard(r->head.window)) return 0;
  std::string text;
  if (HANDLE memory = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(memory))) {
      // The copy stops at the first NUL or at the block's size, whichever comes first.
      text.assign(p, strnlen(p, GlobalSize(memory)));
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  HEdInsertText(r, text.c_str());
  return 1;
}

int HEdFittingBefore(HEdRecord* r, int end, int width) {
  // One extent of the run before `end` that can fit at most (no character
  // is narrower than a pixel), counted back from `end`.
  if (end <= 0 || width <= 0) return 0;
  HDC dc = GetDC(r->head.window);
  HGDIOBJ old = SelectObject(dc, r->head.font ? static_cast<HGDIOBJ>(r->head.font) : GetStockObject(SYSTEM_FONT));
  // At most width bytes are measured, since no glyph is narrower than a pixel. Reversing them
  // makes GetTextExtentExPointA count back from end. Example: end 500 and width 120 measure the
  // last 120 bytes.
  const int tail = std::min(end, width);
  int fit = 0;
  SIZE size{};
  std::string reversed(r->text + end - tail, r->text + end);
  std::reverse(reversed.begin(), reversed.end());
  GetTextExtentExPointA(dc, reversed.c_str(), tail, width, &fit, nullptr, &size);
  SelectObject(dc, old);
  ReleaseDC(r->head.window, dc);
  return fit;
}

void HEdUpdateLastFirstVisible(HEdRecord* r) {
  const int length = HEdTextLength(r);
  const int fitting = HEdFittingBefore(r, length, r->format.right - r->format.left);
  // last is the first index from which the tail fits in the format width.
  const int last = length - fitting;
  // A limit below last, or more than 3 away from it, becomes last + 3 capped at the length.
  // Smaller drops leave it alone. Example: last 20 turns a limit of 10 into 23, but keeps 22.
  if (last <= 0) r->lastFirstVisible = 0;
  else if (std::abs(last - r->lastFirstVisible) > 3 || r->lastFirstVisible < last)
    r->lastFirstVisible = std::min(last + 3, length);
  // firstVisible is pulled back within the new limit before the scroll bar is set.
  r->firstVisible = std::clamp(r->firstVisible, 0, r->lastFirstVisible);
  if (GetWindowLongA(r->head.window, GWL_STYLE) & WS_HSCROLL) {
    SetScrollRange(r->head.window, SB_HORZ, 0, r->lastFirstVisible, FALSE);
    SetScrollPos(r->head.window, SB_HORZ, r->firstVisible, TRUE);
  }
}

void HEdScroll(HEdRecord* r, int count) {
  // Clamps the scroll so firstVisible stays within 0 and lastFirstVisible. Example: first 5, limit
  // 12 and count -8 give -5.
  count = std::clamp(count, -r->firstVisible, r->lastFirstVisible - r->firstVisible);
  if (count == 0) return;
  r->firstVisible += count;
  if (GetWindowLongA(r->head.window, GWL_STYLE) & WS_HSCROLL) SetScrollPos(r->head.window, SB_HORZ, r->firstVisible, TRUE);
  HCtlNotify(&r->head, HED_N_SCROLL);
  InvalidateRect(r->head.window, nullptr, TRUE);
}

void HEdHScroll(HEdRecord* r, int code, int position) {
  // A page is one less than the visible character count, at least 1.
  const int page = std::max(r->visibleChars - 1, 1);
  switch (code) {
    case SB_LINELEFT: HEdScroll(r, -1); break;
    case SB_LINERIGHT: HEdScroll(r, 1); break;
    case SB_PAGELEFT: HEdScroll(r, -page); break;
    case SB_PAGERIGHT: HEdScroll(r, page); break;
    case SB_THUMBTRACK:
      // Thumb tracking scrolls to the absolute position and sets HED_THUMB. Any other code clears
      // it and resyncs the bar.
      r->head.flags |= HED_THUMB;
      HEdScroll(r, position - r->firstVisible);
      break;
    default:
      r->head.flags &= ~HED_THUMB;
      if (GetWindowLongA(r->head.window, GWL_STYLE) & WS_HSCROLL) SetScrollPos(r->head.window, SB_HORZ, r->firstVisible, TRUE);
      break;
  }
}

void HEdMouse(HEdRecord* r, UINT message, WPARAM keys, int x, int y) {
  (void)y;
  HWND window = r->head.window;
  const bool text = !HEdPictureField(r);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A click on an unfocused control only takes focus. Positioning and capture happen on clicks
      // while focused.
      if (!(r->head.flags & HED_FOCUS)) {
        SetFocus(window);
        if (text) SetCursor(HCtlIBeamCursor());
      } else if (text) {
        const int p = HEdCharAtX(r, x);
        HEdSetSel(r, (keys & MK_SHIFT) ? 1 : 0, p, p);
        SetCapture(window);
      }
      // A double-click selects the run of word characters around the hit position, then notifies.
      if (message == WM_LBUTTONDBLCLK && text) {
        const int p = HEdCharAtX(r, x);
        int start = p, end = p;
        while (start > 0 && wordChar(r->text[start - 1])) --start;
        while (end < HEdTextLength(r) && wordChar(r->text[end])) ++end;
        HEdSetSel(r, 0, start, end);
        HCtlNotify(&r->head, HED_N_DBLCLK);
      }
      break;
    case WM_MOUSEMOVE:
      // While the mouse is captured, moving passes the position under the pointer to HEdSetSel
      // with the extend flag set.
      if (GetCapture() == window && text) HEdSetSel(r, 1, 0, HEdCharAtX(r, x));
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      break;
    default: break;
  }
}
