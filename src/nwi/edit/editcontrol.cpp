// The edit control's window messages: creation, focus, the standard EM_*
// messages (and their older WM_USER numbering) and the private messages.
#include "editcontrol.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "datatypes.h"
#include "drawing.h"
#include "library.h"
#include "markup.h"
#include "ravlets.h"
#include "suballocator.h"

// The one field whose posted refocus is outstanding, shared by every edit window; killFocus,
// setFocus and destroy read and set it.
HWND HEdRefocusPending();
void HEdSetRefocusPending(HWND window);

namespace {

constexpr UINT kClockTimer = 1;
constexpr UINT kOldEditBase = WM_USER;      // WM_USER+0..29: EM_* in the 16-bit numbering
// WM_USER is 0x400 and EM_GETSEL 0xB0, so WM_USER + 1 maps to 0xB1, EM_SETSEL.
constexpr UINT kOldEditShift = 0x350;       // WM_USER + n - 0x350 = EM_GETSEL + n
constexpr UINT kImeReport = 0x280;          // WM_IME_REPORT
constexpr WPARAM kImeString = 0x140;        // IR_STRING

// The edit record starts with the common head, so the head pointer the dispatcher holds is the
// record's address.
HEdRecord* editRecord(HCtlRecord* head) { return reinterpret_cast<HEdRecord*>(head); }
bool focused(const HEdRecord* r) { return (r->head.flags & HED_FOCUS) != 0; }
bool dirty(const HEdRecord* r) { return (r->head.flags & HED_DIRTY) != 0; }
// Signed low word: 0xFFFF gives -1.
int short16(LPARAM v) { return static_cast<SHORT>(LOWORD(v)); }

void commitIfDirty(HEdRecord* r) {
  // Only a focused field with uncommitted typing commits, so reads see what the user typed.
  if (focused(r) && dirty(r)) HEdCommit(r, r->text);
}

void startClock(HEdRecord* r) {
  // Only type 'k' fields tick: every second when the picture has an 'h', otherwise every minute.
  if (r->type != 'k') return;
  const bool seconds = r->picture && std::strchr(r->picture, 'h');
  r->clockTimer = SetTimer(r->head.window, kClockTimer, seconds ? 1000 : 60000, nullptr);
}

void clockTick(HEdRecord* r) {
  // While focused, the shown text is left alone. The value is read as up to eight bytes of
  // seconds; without an 's' in the picture, within the same minute and not behind, nothing
  // changes: value 120 and now 150 share minute 2, while now 180 updates.
  if (focused(r)) return;
  int64_t now = static_cast<int64_t>(time(nullptr));
  int64_t value = 0;
  std::memcpy(&value, r->value, std::min<int>(r->valueSize, sizeof value));
  const bool showsSeconds = r->picture && std::strchr(r->picture, 's');
  if (!showsSeconds && now >= value && now / 60 == value / 60) return;
  if (now != value) HEdSetValue(r, &now);
}

LRESULT createEdit(HWND window, const CREATESTRUCTA* cs, BOOL* passOn) {
  // A failed allocation or a failed definition answers FALSE to WM_NCCREATE.
  auto* r = static_cast<HEdRecord*>(HCtlAlloc(sizeof(HEdRecord)));
  if (r == nullptr) return FALSE;
  HCtlInitRecord(&r->head, window, cs);
  r->textColor = HCTL_SYSCOLOR | COLOR_WINDOWTEXT;
  r->negativeColor = HCTL_SYSCOLOR | COLOR_WINDOWTEXT;
  r->backColor = kHCtlNoColor;
  r->passwordChar = '*';
  if (r->head.style & HES_FOCUSBRUSH)
    r->focusBrush = static_cast<HBRUSH>(GetStockObject(GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? LTGRAY_BRUSH : WHITE_BRUSH));
  // The creation text is the field definition; an integer resource or no text defines the field
  // from an empty string.
  const char* definition = (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) ? cs->lpszName : "";
  if (!HEdDefine(r, definition)) {
    HCtlFree(r->picture);
    HCtlFree(r->nullText);
    HEdBufferFree(r->text);
    HEdBufferFree(r->value);
    HCtlFree(r);
    // The stored record is cleared so later messages find none.
    SendMessageA(window, KYM_SETINSTANCE, 0, 0);
    return FALSE;
  }
  if (r->type == 'z') r->head.style |= HES_EDITRIGHT;
  startClock(r);
  // Runs the WM_SETFONT case below with no font, which sets the line height and the format
  // rectangle.
  SendMessageA(window, WM_SETFONT, 0, 0);
  HEdShow(r, 0);
  *passOn = TRUE;
  return TRUE;
}

void destroy(HWND window, HEdRecord* r) {
  r->validator = nullptr;
  // Pending typing is committed before the buffers go.
  commitIfDirty(r);
  if (r->clockTimer) KillTimer(window, kClockTimer);
  // A pending refocus naming this window is cleared, so it cannot hold back other fields'
  // validation in killFocus.
  if (HEdRefocusPending() == window) HEdSetRefocusPending(nullptr);
  HCtlFree(r->picture);
  HCtlFree(r->nullText);
  HEdBufferFree(r->value);
  HEdBufferFree(r->text);
  HCtlFree(r);
  SendMessageA(window, KYM_SETINSTANCE, 0, 0);
}

void setFocus(HEdRecord* r) {
  r->head.flags |= HED_FOCUS;
  if (HEdRefocusPending() == r->head.window) HEdSetRefocusPending(nullptr);
  if (!HEdPictureField(r)) {
    HEdShow(r, 1);
    // Without HES_KEEPSEL the whole text is selected on focus, except in overwrite mode on a
    // string field with no selection, where the caret goes to the start.
    if (!(r->head.style & HES_KEEPSEL)) {
      if (GetOverwriteMode() && r->type == 's' && r->anchor == r->caret) r->anchor = r->caret = 0;
      else {
        r->anchor = 0;
        r->caret = HEdTextLength(r);
      }
    }
    HEdMakeCaret(r);
    HEdSetSel(r, 1, r->anchor, r->caret);
  }
  // HED_MODIFIED is counted from this focus on; killFocus reports it.
  r->head.flags &= ~HED_MODIFIED;
  InvalidateRect(r->head.window, nullptr, TRUE);
  HCtlNotify(&r->head, HED_N_SETFOCUS);
}

void killFocus(HEdRecord* r, HWND next) {
  HWND window = r->head.window;
  r->head.flags &= ~HED_FOCUS;
  // The kill-focus commit never takes the focus back itself; the refocus
  // below is posted, once, and only when no other field's refocus is pending.
  const HWND pending = HEdRefocusPending();
  // During the commit a refocus is marked pending (this window's, unless another's already is);
  // afterwards the previous state is restored.
  HEdSetRefocusPending(pending ? pending : window);
  HEdCommit(r, r->text);
  HEdSetRefocusPending(pending);
  DestroyCaret();
  // The validator is consulted only when focus moves to another window and no refocus was pending
  // before; a non-zero answer posts one refocus and marks it pending, so only one is outstanding
  // at a time.
  if (next != nullptr && next != window && r->validator != nullptr && pending == nullptr &&
      r->validator(window, r->head.id, r->value) != 0) {
    HEdSetRefocusPending(window);
    PostMessageA(window, KYM_EDITREFOCUS, 0, 0);
  }
  HEdShow(r, 0);
  if ((r->head.flags & HED_MODIFIED) || (r->rangeFlags & HED_TOUCHED)) {
    r->rangeFlags &= ~HED_TOUCHED;
    // HCtlNotify is non-zero for a veto or a destroyed control; only a destroyed one skips the
    // kill-focus notification.
    if (HCtlNotify(&r->head, HED_N_MODIFIED) != 0 && !IsWindow(window)) return;
  }
  HCtlNotify(&r->head, HED_N_KILLFOCUS);
}

void setRect(HEdRecord* r, BOOL show, const RECT* rect) {
  if (rect != nullptr) {
    r->format = *rect;
  } else {
    RECT client;
    GetClientRect(r->head.window, &client);
    // Default rectangle: three-pixel margins and one line centred vertically; a client of 100 by
    // 24 with line height 16 gives left 3, right 97, top 4, bottom 20.
    r->format.left = client.left + 3;
    r->format.right = std::max(client.right - 3, r->format.left);
    const int top = (client.bottom - r->lineHeight) / 2;
    r->format.top = std::max<LONG>(top, 0);
    r->format.bottom = std::min<LONG>(r->format.top + r->lineHeight, client.bottom);
  }
  // The average width is at least 1; 94 pixels at 7 each shows 13 characters, and never fewer than
  // 1.
  const int average = std::max<int>(LOWORD(HCtlAvgCharSize(r->head.font)), 1);
  r->visibleChars = std::max<int>((r->format.right - r->format.left) / average, 1);
  HEdUpdateLastFirstVisible(r);
  if (show) HEdShow(r, (r->head.flags & HED_DISPLAY) ? 0 : 1);
}

LRESULT setText(HEdRecord* r, LPCSTR text) {
  // Null text answers -2. Text starting with '%' redefines the field (-5 when the definition
  // fails); a string field takes the text as its value; other types copy it in and commit it as if
  // typed.
  if (text == nullptr) return -2;
  if (*text == '%') {
    if (!HEdDefine(r, text)) return -5;
    r->head.flags &= ~HED_NULL;
    HEdShow(r, focused(r) ? 1 : 0);
  } else if (r->type == 's') {
    HEdSetValue(r, text);
  } else {
    HCtlCopyText(r->text, text, r->textSize);
    r->head.flags |= HED_DIRTY;
    HEdCommit(r, r->text);
    HEdShow(r, focused(r) ? 1 : 0);
  }
  return 1;
}

LRESULT getData(HEdRecord* r, WPARAM size, LPARAM buffer) {
  commitIfDirty(r);
  // The commit comes first so the value is current; a NULL field or no buffer answers 0.
  if (r->head.flags & HED_NULL) return 0;
  if (buffer == 0) return 0;
  auto* out = reinterpret_cast<void*>(buffer);
  if (r->type == 's' || r->type == 'm')
    return HCtlCopyText(static_cast<LPSTR>(out), reinterpret_cast<LPCSTR>(r->value), short16(size));
  std::memcpy(out, r->value, r->valueSize);
  return r->valueSize;
}

LRESULT setLimit(HEdRecord* r, int length) {
  if (r->type != 's') return -1;
  // A negative length means no fixed limit and 32-byte buffers; length 10 gives 11 bytes, text[10]
  // being the terminator.
  const int size = length >= 0 ? length + 1 : 32;
  auto* text = static_cast<LPSTR>(HEdBufferResize(r->text, size));
  // Each buffer is replaced only when its resize succeeds; on any failure -5 is answered and the
  // sizes stay as they were.
  if (text) r->text = text;
  auto* value = static_cast<BYTE*>(HEdBufferResize(r->value, size));
  if (value) r->value = value;
  if (!text || !value) return -5;
  r->textSize = r->valueSize = size;
  // A shorter buffer cuts the text: terminate both at the new size.
  r->text[size - 1] = '\0';
  r->value[size - 1] = '\0';
  if (length >= 0) r->head.flags |= HED_FIXEDLEN;
  else r->head.flags &= ~HED_FIXEDLEN;
  const int n = HEdTextLength(r);
  // Anchor and caret are pulled inside the new text.
  r->anchor = std::min(r->anchor, n);
  r->caret = std::min(r->caret, n);
  HEdUpdateLastFirstVisible(r);
  InvalidateRect(r->head.window, nullptr, TRUE);
  return 1;
}

LRESULT setRange(HEdRecord* r, LPARAM value, WORD bit, double* target) {
  // A zero lParam drops the bound; otherwise the bound is set only when the value converts, and
  // the value is then clamped into range. Answers 0 either way.
  if (value == 0) {
    r->rangeFlags &= ~bit;
    *target = 0;
    return 0;
  }
  if (HEdValueToNumber(target, reinterpret_cast<const void*>(value), r->type, r->storage)) {
    r->rangeFlags |= bit;
    HEdClampValue(r);
    HEdShow(r, focused(r) ? 1 : 0);
  }
  return 0;
}

LRESULT getRange(HEdRecord* r, LPARAM buffer, WORD bit, double number) {
  // Only types n, c, d, t and a report a bound, written in the field's own storage form; 1 when
  // written.
  if (buffer == 0 || !std::strchr("ncdta", r->type)) return 0;
  (void)bit;
  return HEdNumberToValue(number, reinterpret_cast<void*>(buffer), r->type, r->storage) ? 1 : 0;
}

LRESULT selection(HEdRecord* r, DWORD* low = nullptr, DWORD* high = nullptr) {
  // Ordered low then high; the packed answer keeps 16 bits of each.
  const int a = std::min(r->anchor, r->caret), b = std::max(r->anchor, r->caret);
  if (low) *low = a;
  if (high) *high = b;
  return MAKELONG(a, b);
}

LRESULT getSelText(HEdRecord* r, WPARAM size, LPARAM buffer) {
  if (buffer == 0) return 0;
  const int length = HEdTextLength(r);
  // Clamped to the text; at most room - 1 characters are copied and the result is always
  // terminated: selection 2..8 with size 4 copies 3.
  const int a = std::clamp(std::min(r->anchor, r->caret), 0, length);
  const int b = std::clamp(std::max(r->anchor, r->caret), 0, length);
  const int room = short16(size);
  if (room <= 0) return 0;
  const int n = std::min(b - a, room - 1);
  auto* out = reinterpret_cast<LPSTR>(buffer);
  std::memcpy(out, r->text + a, n);
  out[n] = '\0';
  return n;
}

LRESULT setLink(HEdRecord* r, WPARAM direction, LPARAM buffer) {
  // The link is stored in every case. Direction 0 with a buffer copies the value out; otherwise
  // the value, or a picture field's file, is loaded from the link.
  r->link = reinterpret_cast<void*>(buffer);
  if (direction == 0 && buffer != 0) {
    if (r->type == 's' || r->type == 'm') return HCtlCopyText(static_cast<LPSTR>(r->link), reinterpret_cast<LPCSTR>(r->value), r->valueSize);
    std::memcpy(r->link, r->value, r->valueSize);
    return r->valueSize;
  }
  return HEdPictureField(r) ? HEdPictureSetFile(r, static_cast<LPCSTR>(r->link)) : HEdSetValue(r, r->link);
}

void repaint(HEdRecord* r) { InvalidateRect(r->head.window, nullptr, TRUE); }

// The private messages; FALSE when the number is not the edit's.
BOOL privateMessage(HEdRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT& out = *result;
  HWND window = r->head.window;
  switch (message) {
    case KYM_GETDATA: out = getData(r, wParam, lParam); return TRUE;
    case KYM_SETDATA:
      out = HEdPictureField(r) ? HEdPictureSetFile(r, reinterpret_cast<LPCSTR>(lParam))
                            : HEdSetValue(r, reinterpret_cast<const void*>(lParam));
      return TRUE;
    case KYM_EDITGETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = r->format;
      out = 1;
      return TRUE;
    case KYM_EDITSETRECT: setRect(r, static_cast<BOOL>(wParam), reinterpret_cast<const RECT*>(lParam)); out = 1; return TRUE;
    // Only a fixed-length string field has a limit; others answer -1.
    case KYM_EDITGETLIMIT: out = (r->type == 's' && (r->head.flags & HED_FIXEDLEN)) ? r->textSize - 1 : -1; return TRUE;
    case KYM_GETOVERWRITE: out = GetOverwriteMode(); return TRUE;
    case KYM_SETOVERWRITE:
      SetOverwriteMode(static_cast<BOOL>(wParam));
      if (focused(r)) HEdMakeCaret(r);
      out = 1;
      return TRUE;
    // Sign-extended, so a character above 127 answers negative.
    case KYM_EDITGETPASSWORDCHAR: out = static_cast<signed char>(r->passwordChar); return TRUE;
    case KYM_EDITSETPASSWORDCHAR:
      if (static_cast<char>(wParam) == 0) { out = -3; return TRUE; }
      r->passwordChar = static_cast<char>(wParam);
      out = 1;
      return TRUE;
    case KYM_EDITGETFIRSTVISIBLE: out = r->firstVisible; return TRUE;
    case KYM_EDITSETFIRSTVISIBLE: HEdScroll(r, static_cast<int>(wParam) - r->firstVisible); out = 1; return TRUE;
    case KYM_EDITREFRESH:
      // wParam asks for a commit (its answer is returned), lParam for a redisplay.
      out = wParam ? HEdCommit(r, r->text) : 0;
      if (lParam) HEdShow(r, (r->head.flags & HED_DISPLAY) ? 0 : 1);
      return TRUE;
    case KYM_EDITGETVALIDATOR: out = reinterpret_cast<LRESULT>(r->validator); return TRUE;
    case KYM_EDITSETVALIDATOR: r->validator = reinterpret_cast<HEdValidator>(lParam); out = 1; return TRUE;
    case KYM_EDITVALIDATE: out = r->validator ? r->validator(window, r->head.id, r->value) : -1; return TRUE;
    case KYM_EDITGETSELTEXT: out = getSelText(r, wParam, lParam); return TRUE;
    case KYM_EDITINSERTTEXT: HEdInsertText(r, reinterpret_cast<LPCSTR>(lParam)); out = 1; return TRUE;
    case KYM_GETMAX: out = getRange(r, lParam, HED_HASMAX, r->maximum); return TRUE;
    case KYM_GETMIN: out = getRange(r, lParam, HED_HASMIN, r->minimum); return TRUE;
    case KYM_SETMAX: out = setRange(r, lParam, HED_HASMAX, &r->maximum); return TRUE;
    case KYM_SETMIN: out = setRange(r, lParam, HED_HASMIN, &r->minimum); return TRUE;
    case KYM_EDITREFOCUS:
      // Dropping the focus first makes the field get WM_SETFOCUS again even if it still has the
      // focus.
      SetFocus(nullptr);
      SetFocus(window);
      out = 1;
      return TRUE;
    case KYM_EDITSETLIMIT: out = setLimit(r, short16(wParam)); return TRUE;
    case KYM_EDITGETSEL: out = selection(r); return TRUE;
    case KYM_SETSEL:
      // With HES_KEEPSEL, a request whose lParam is exactly 0xFFFE0000 is ignored and answers 0.
      if ((r->head.style & HES_KEEPSEL) && static_cast<DWORD>(lParam) == 0xFFFE0000u) { out = 0; return TRUE; }
      // The anchor is the signed low word of lParam, the caret the signed high word.
      HEdSetSel(r, static_cast<int>(wParam), short16(lParam), static_cast<SHORT>(HIWORD(lParam)));
      out = 1;
      return TRUE;
    case KYM_SETFIELD: r->fieldKind = static_cast<DWORD>(lParam); out = 1; return TRUE;
    case KYM_GETFIELD: out = r->fieldKind; return TRUE;
    case KYM_EDITGETBKBRUSH: out = reinterpret_cast<LRESULT>(r->backBrush); return TRUE;
    case KYM_EDITSETBKBRUSH:
      // Brush setters answer the previous brush and repaint the whole field.
      out = reinterpret_cast<LRESULT>(r->backBrush);
      r->backBrush = reinterpret_cast<HBRUSH>(wParam);
      repaint(r);
      return TRUE;
    case KYM_EDITGETFOCUSBRUSH: out = reinterpret_cast<LRESULT>(r->focusBrush); return TRUE;
    case KYM_EDITSETFOCUSBRUSH:
      out = reinterpret_cast<LRESULT>(r->focusBrush);
      r->focusBrush = reinterpret_cast<HBRUSH>(wParam);
      repaint(r);
      return TRUE;
    case KYM_EDITGETPICTURE:
      out = (r->picture && lParam) ? HCtlCopyText(reinterpret_cast<LPSTR>(lParam), r->picture, short16(wParam)) : 0;
      return TRUE;
    case KYM_EDITSETPICTURE:
      if (lParam == 0) { out = -2; return TRUE; }
      if (r->type != 's') {
        HEdSetPictureText(r, reinterpret_cast<LPCSTR>(lParam));
        // A longer picture shows a longer text (and a longer masked value).
        const int needed = static_cast<int>(std::strlen(r->picture ? r->picture : "")) + 32;
        if (!HEdGrowBuffers(r, needed)) { out = -5; return TRUE; }
      }
      if (wParam) HEdShow(r, (r->head.flags & HED_DISPLAY) ? 0 : 1);
      out = 1;
      return TRUE;
    // A non-zero wParam selects negativeColor, zero the ordinary text colour.
    case KYM_GETTEXTCOLOR: out = wParam ? r->negativeColor : r->textColor; return TRUE;
    case KYM_SETTEXTCOLOR:
      (wParam ? r->negativeColor : r->textColor) = static_cast<COLORREF>(lParam);
      // Only the format rectangle is repainted.
      InvalidateRect(window, &r->format, TRUE);
      out = 1;
      return TRUE;
    case KYM_EDITGETTYPE: out = r->type; return TRUE;
    case KYM_EDITGETVALUELENGTH:
      // A string field measures its value text; other types answer their storage size.
      out = r->type == 's' ? static_cast<LRESULT>(std::strlen(reinterpret_cast<LPCSTR>(r->value)))
                           : HCtlStorageSize(r->type, r->storage);
      return TRUE;
    case KYM_EDITGETSTORAGE: out = r->storage; return TRUE;
    case KYM_EDITGETLINK: out = reinterpret_cast<LRESULT>(r->link); return TRUE;
    case KYM_EDITSETLINK: out = setLink(r, wParam, lParam); return TRUE;
    // Commits pending typing, then answers FALSE so the common handler reports the changed flag.
    case KYM_GETFLAG2000: commitIfDirty(r); return FALSE;  // the common handler answers
    case KYM_EDITGETFLAGS: out = r->head.flags; return TRUE;
    case KYM_EDITSETFLAGS:
      // A non-zero lParam sets the bits of wParam; zero clears them.
      if (lParam) r->head.flags |= static_cast<WORD>(wParam);
      else r->head.flags &= ~static_cast<WORD>(wParam);
      out = 1;
      return TRUE;
    case KYM_GETSTYLE:
      // High word from the window style, low word from the record's style.
      out = (GetWindowLongA(window, GWL_STYLE) & 0xFFFF0000) | (r->head.style & 0xFFFF);
      return TRUE;
    case KYM_SETSTYLE:
      // Both the record and the window get all 32 bits.
      r->head.style = static_cast<DWORD>(lParam);
      SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(lParam));
      out = 1;
      return TRUE;
    case KYM_EDITGETTEXTPTR: out = reinterpret_cast<LRESULT>(r->text); return TRUE;
    case KYM_EDITGETPICTUREPTR: out = reinterpret_cast<LRESULT>(r->picture); return TRUE;
    case KYM_EDITSETEMPTYNULL:
      if (wParam) r->rangeFlags |= HED_EMPTYNULL;
      else r->rangeFlags &= ~HED_EMPTYNULL;
      out = 0;
      return TRUE;
    case KYM_SETBKCOLOR: r->backColor = static_cast<COLORREF>(lParam); out = 0; return TRUE;
    default: return FALSE;
  }
}

}  // namespace

LRESULT HEdProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  // WM_NCCREATE comes before any record exists and builds it.
  if (message == WM_NCCREATE) return createEdit(window, reinterpret_cast<const CREATESTRUCTA*>(lParam), passOn);
  HEdRecord* r = editRecord(head);
  // With no record (before creation or after WM_NCDESTROY), every message gets the default
  // handling.
  if (r == nullptr) {
    *passOn = TRUE;
    return 0;
  }
  switch (message) {
    case WM_NCDESTROY: destroy(window, r); return 0;
    case WM_SIZE:
      setRect(r, FALSE, nullptr);
      // The frame is the edit's own drawing: it is owed whenever the size changes.
      if (r->head.style & HES_3DFRAME) RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      *passOn = TRUE;
      return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETFOCUS: setFocus(r); return 1;
    case WM_KILLFOCUS: killFocus(r, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_SETTEXT: return setText(r, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      if (lParam == 0 || wParam == 0) return 0;
      // The buffer size is capped to the int range before the copy.
      return HCtlCopyText(reinterpret_cast<LPSTR>(lParam), r->text, static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
    case WM_GETTEXTLENGTH: return HEdTextLength(r);
    case WM_PAINT: HEdPaint(r); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background
    case WM_SETCURSOR:
      // The I-beam is shown only in a focused field and not over its scroll bars.
      if (focused(r) && LOWORD(lParam) != HTHSCROLL && LOWORD(lParam) != HTVSCROLL) {
        SetCursor(HCtlIBeamCursor());
        return 1;
      }
      *passOn = TRUE;
      return 0;
    case WM_SETFONT: {
      r->head.font = reinterpret_cast<HFONT>(wParam);
      // The line height follows the new font and the format rectangle is recomputed; lParam's low
      // word asks for a repaint.
      r->lineHeight = HIWORD(HCtlAvgCharSize(r->head.font));
      setRect(r, FALSE, nullptr);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r->head.font);
    case WM_NCCALCSIZE:
      // Without HES_3DFRAME the default non-client size applies.
      if (!(r->head.style & HES_3DFRAME)) { *passOn = TRUE; return 0; }
      return HCtlFrameNcCalcSize(window, wParam, lParam);
    case WM_NCPAINT:
      if (r->head.style & HES_3DFRAME) HCtlFrameNcPaint(window, wParam, lParam);
      else DefWindowProcA(window, message, wParam, lParam);
      return 1;
    case WM_GETDLGCODE:
      return (r->head.style & HES_WANTALLKEYS) ? (DLGC_WANTALLKEYS | DLGC_HASSETSEL)
                                                : (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    case EM_GETSEL: {
      DWORD low, high;
      const LRESULT packed = selection(r, &low, &high);
      // Both output pointers are optional; the packed answer is returned either way.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = low;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = high;
      return packed;
    }
    // Start is the signed wParam, end the signed low word of lParam.
    case EM_SETSEL: HEdSetSel(r, 0, static_cast<SHORT>(wParam), short16(lParam)); return 1;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = r->format;
      return 1;
    case EM_SETRECT: case EM_SETRECTNP:
      // EM_SETRECT asks for a redisplay; EM_SETRECTNP does not.
      return SendMessageA(window, KYM_EDITSETRECT, message == EM_SETRECT, lParam);
    case EM_GETMODIFY: commitIfDirty(r); return (r->head.flags & HED_MODIFIED) ? 1 : 0;
    case EM_LIMITTEXT: return setLimit(r, short16(wParam));
    case EM_CANUNDO: return 1;
    case EM_UNDO: case WM_UNDO:
      // Undo redisplays the field, clears the dirty flag so no pending typing is committed, and
      // moves the selection to 0; EM_CANUNDO always answers 1.
      HEdShow(r, (r->head.flags & HED_DISPLAY) ? 0 : 1);
      r->head.flags &= ~HED_DIRTY;
      HEdSetSel(r, 0, 0, 0);
      return 0;
    case WM_CUT: return HEdCut(r);
    case WM_COPY: return HEdCopy(r);
    case WM_PASTE: return HEdPaste(r);
    case WM_CLEAR:
      if (r->value) {
        // Zeroes the value bytes, redisplays, and selects from 0 to the end (-1).
        std::memset(r->value, 0, r->valueSize);
        HEdShow(r, (r->head.flags & HED_DISPLAY) ? 0 : 1);
        HEdSetSel(r, 0, 0, -1);
      }
      return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      HEdKeyDown(r, static_cast<UINT>(wParam), message == WM_SYSKEYDOWN);
      // The window is checked after the key handler; the message passes on only while it still
      // exists.
      if (IsWindow(window)) *passOn = TRUE;
      return 0;
    case WM_KEYUP:
      HEdKeyUp(r, static_cast<UINT>(wParam));
      *passOn = TRUE;
      return 0;
    case WM_CHAR:
      HEdChar(r, wParam);
      if (IsWindow(window)) *passOn = TRUE;
      return 0;
    case kImeReport:
      // An IME string is inserted unless the field is read-only; any other IME report hands
      // HEdKeyUp a zero key.
      if (wParam == kImeString && !(r->head.style & HES_READONLY) && lParam != 0) {
        HGLOBAL memory = reinterpret_cast<HGLOBAL>(lParam);
        if (auto* text = static_cast<LPCSTR>(GlobalLock(memory))) {
          HEdInsertText(r, text);
          GlobalUnlock(memory);
        }
      } else {
        HEdKeyUp(r, 0);
      }
      return 0;
    case WM_HSCROLL:
      HEdHScroll(r, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      *passOn = TRUE;
      return 0;
    case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
      HEdMouse(r, message, wParam, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_TIMER:
      if (r->type != 'k') return 0;
      clockTick(r);
      return 0;
    default: break;
  }
  LRESULT result = 0;
  // Private numbers are tried first; since kOldEditBase is WM_USER, a number that both sets use is
  // treated as private.
  if (message >= WM_USER && privateMessage(r, message, wParam, lParam, &result)) return result;
  if (message >= kOldEditBase && message < kOldEditBase + 30) {
    const UINT standard = message - kOldEditShift;
    // The older EM_GETSEL passes lParam's low and high words as the two arguments.
    if (standard == EM_GETSEL) return SendMessageA(window, EM_GETSEL, LOWORD(lParam), HIWORD(lParam));
    return SendMessageA(window, standard, wParam, lParam);
  }
  *passOn = TRUE;
  return 0;
}
