// The "Edit" control's window procedure: creation, focus, the EM_* messages
// and the EN_* notifications to the parent.
#include "edit.h"

#include "control.h"
#include "systemclass.h"

#include <algorithm>
#include <cstring>

namespace win32::user::edit {
namespace {

// Every message but WM_NCCREATE finds its Edit here; null means the state was never attached or is
// already detached, and editProc then leaves the message to DefWindowProcA.
Edit* editOf(HWND hwnd) { return control::state<Edit>(hwnd); }

// Set on WM_NCCREATE; replaceSelection checks it against the kept text plus the insertion, so with
// 29,990 bytes kept only 10 more fit.
constexpr size_t kDefaultLimit = 30000;  // what the user may type before EM_LIMITTEXT

// EM_GETHANDLE's local memory follows the text while the program holds it.
void syncHandle(Edit& e) {
  // A copy exists only after EM_GETHANDLE or EM_SETHANDLE made one; from then on each text change
  // passes through here via textChanged, onSetText or onSetHandle.
  if (!e.handle) return;
  // The block holds the text plus its terminator; LMEM_MOVEABLE lets it move, so the returned
  // handle replaces the stored one.
  HLOCAL grown = LocalReAlloc(e.handle, e.text.size() + 1, LMEM_MOVEABLE);
  // On failure the old block keeps its older text and the parent hears EN_ERRSPACE.
  if (!grown) {
    notify(e, EN_ERRSPACE);
    return;
  }
  e.handle = grown;
  if (char* bytes = (char*)LocalLock(e.handle)) {
    memcpy(bytes, e.text.c_str(), e.text.size() + 1);
    LocalUnlock(e.handle);
  }
}

LRESULT packSelection(size_t start, size_t end) {
  // EM_GETSEL packs each end into 16 bits; past 65535 the answer is -1 and only the DWORDs written
  // through wParam and lParam hold the ends.
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

// Lays the text out again after a change of font, rectangle or style;
// `redraw` false leaves painting to whoever asks for it next.
void relayout(Edit& e, bool redraw = true) {
  layout(e);
  // Keeps firstLine inside the new lines; layout always leaves at least one line, so size() - 1
  // cannot wrap. With 4 lines and firstLine 7 it becomes 3.
  e.firstLine = std::min(e.firstLine, e.lines.size() - 1);
  updateScrollBars(e);
  if (redraw) InvalidateRect(e.hwnd, nullptr, TRUE);
  // The caret follows the new layout even when painting is left for later.
  placeCaret(e);
}

void recreateCaret(Edit& e) {
  // A caret exists only while focused; onFocus destroys it on focus loss, so none is made without
  // focus.
  if (!e.focused) return;
  // One pixel wide and a line high, so a new font needs a new caret.
  CreateCaret(e.hwnd, nullptr, 1, e.lineHeight);
  placeCaret(e);
  ShowCaret(e.hwnd);
}

LRESULT onCreate(Edit& e, const CREATESTRUCTA* cs) {
  initMetrics(e);
  resetFormatRect(e);
  // The window name given at creation becomes the text; setText resets the selection, undo, the
  // modified flag and scrolling.
  setText(e, cs && cs->lpszName ? cs->lpszName : "");
  updateScrollBars(e);
  return 0;
}

LRESULT onGetDlgCode(Edit& e, const MSG* msg) {
  // Every edit takes characters, arrows and selection on focus; only a multi-line one also claims
  // all keys.
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (e.multiLine()) code |= DLGC_WANTALLKEYS;
  // Asked with a message: the edit is in a dialog, whose keys it leaves to the dialog.
  if (msg) e.dialogMode = true;
  return code;
}

LRESULT onSetText(Edit& e, LPCSTR text) {
  setText(e, text ? text : "");
  syncHandle(e);
  updateScrollBars(e);
  InvalidateRect(e.hwnd, nullptr, TRUE);
  placeCaret(e);
  // EN_UPDATE comes before UpdateWindow forces the repaint, so the parent hears of the text before
  // it shows.
  notify(e, EN_UPDATE);
  UpdateWindow(e.hwnd);
  // Windows sends no EN_CHANGE for WM_SETTEXT to a multi-line edit.
  if (!e.multiLine()) notify(e, EN_CHANGE);
  return TRUE;
}

LRESULT onGetText(const Edit& e, WPARAM size, LPSTR buffer) {
  // A zero size leaves no room even for the terminator, so nothing is written.
  if (!buffer || !size) return 0;
  // One byte stays for the terminator: size 5 with "hello world" copies "hell" and answers 4.
  size_t n = std::min((size_t)size - 1, e.text.size());
  memcpy(buffer, e.text.data(), n);
  buffer[n] = 0;
  return (LRESULT)n;
}

LRESULT onSetFont(Edit& e, HFONT font, bool redraw) {
  e.font = font;
  initMetrics(e);
  // A rectangle fixed by EM_SETRECT survives the font change; otherwise it is rebuilt from the new
  // metrics.
  if (!e.formatSet) resetFormatRect(e);
  // Layout comes before recreateCaret so the new caret gets the new lineHeight and its new place.
  relayout(e, redraw);
  recreateCaret(e);
  return 0;
}

LRESULT onSetSel(Edit& e, WPARAM start, LPARAM end) {
  // Both values are read as signed ints, so 0xFFFFFFFF in either becomes -1.
  long long s = (int)start, t = (int)end;
  if (s == -1) {
    s = t = (long long)e.caret;  // -1 removes the selection and keeps the caret
  }
  // Any negative end means the text's end: (0, -1) selects everything.
  if (t < 0) t = (long long)e.text.size();
  // Start becomes the anchor and end the caret, so start > end leaves the caret at the front;
  // setSelection then snaps both to character boundaries and scrolls.
  setSelection(e, (size_t)std::min<long long>(s, e.text.size()), (size_t)std::min<long long>(t, e.text.size()), true);
  return 1;  // documented as no value; Windows answers 1
}

LRESULT onReplaceSel(Edit& e, bool undoable, LPCSTR text) {
  if (!text) return 0;
  // The next keystroke starts its own undo step instead of merging with this replacement.
  e.typingRun = false;
  bool truncated = false;
  // byUser true applies the limit and the fit; textChanged runs only when replaceSelection changed
  // the text.
  if (replaceSelection(e, applyCase(e, text), true, undoable, truncated)) textChanged(e, true);
  // A cut-short insertion still gets EN_MAXTEXT: limit 10, 8 bytes kept, "abcd" inserts "ab" and
  // then notifies.
  if (truncated) notify(e, EN_MAXTEXT);
  return 0;
}

LRESULT onLineIndex(const Edit& e, WPARAM wParam) {
  long long line = (int)wParam;
  if (line == -1) line = (long long)lineFromChar(e, e.caret);
  // Any line outside the layout answers -1.
  if (line < 0 || line >= (long long)e.lines.size()) return -1;
  return (LRESULT)e.lines[(size_t)line].start;
}

LRESULT onLineLength(const Edit& e, WPARAM wParam) {
  // A single-line edit answers the whole text's length whatever the index.
  if (!e.multiLine()) return (LRESULT)e.text.size();
  long long index = (int)wParam;
  if (index == -1) {
    // The unselected characters on the lines the selection touches.
    const Line& first = e.lines[lineFromChar(e, e.selStart())];
    const Line& last = e.lines[lineFromChar(e, e.selEnd())];
    // Lines "abcdef" at 0 and "ghij" at 8, selection 2..10: 2 + (8 + 4 - 10) = 4, the bytes "ab"
    // and "ij".
    return (LRESULT)((e.selStart() - first.start) + (last.start + last.length - std::min(e.selEnd(), last.start + last.length)));
  }
  // An index equal to the text's size is accepted and names the last line.
  if (index < 0 || index > (long long)e.text.size()) return 0;
  return (LRESULT)e.lines[lineFromChar(e, (size_t)index)].length;
}

LRESULT onLineFromChar(const Edit& e, WPARAM wParam) {
  if (!e.multiLine()) return 0;
  long long index = (int)wParam;
  // -1 takes the selection's start when there is a selection, the caret otherwise.
  if (index == -1) return (LRESULT)lineFromChar(e, e.selStart() != e.selEnd() ? e.selStart() : e.caret);
  return (LRESULT)lineFromChar(e, (size_t)std::clamp<long long>(index, 0, (long long)e.text.size()));
}

LRESULT onGetLine(const Edit& e, WPARAM wParam, LPSTR buffer) {
  if (!buffer) return 0;
  // A single-line edit ignores wParam and copies its one line.
  size_t line = e.multiLine() ? (size_t)wParam : 0;
  WORD room = 0;
  // memcpy reads the word without assuming the buffer's alignment; the line's bytes then overwrite
  // it.
  memcpy(&room, buffer, sizeof room);  // the first word holds the buffer's size
  if (line >= e.lines.size() || room == 0) return 0;
  // At most `room` bytes; no terminator is added and the byte count is the answer.
  size_t n = std::min<size_t>(room, e.lines[line].length);
  memcpy(buffer, e.text.data() + e.lines[line].start, n);
  return (LRESULT)n;
}

LRESULT onLimitText(Edit& e, WPARAM limit) {
  // Zero asks for the largest limit, which differs between multi-line and single-line edits.
  e.limit = limit ? (size_t)limit : (e.multiLine() ? 0xFFFFFFFFu : 0x7FFFFFFEu);
  return 0;
}

LRESULT onSetPasswordChar(Edit& e, WPARAM ch) {
  if (e.multiLine()) return 0;
  LONG style = GetWindowLongA(e.hwnd, GWL_STYLE);
  // SetWindowLongA sends WM_STYLECHANGED, which refreshes styleBits before relayout lays out the
  // password form.
  SetWindowLongA(e.hwnd, GWL_STYLE, ch ? style | ES_PASSWORD : style & ~ES_PASSWORD);
  // A zero character keeps the old passwordChar for a later ES_PASSWORD.
  if (ch) e.passwordChar = (char)ch;
  relayout(e);
  return 0;
}

LRESULT onScroll(Edit& e, WPARAM code) {
  if (!e.multiLine()) return FALSE;
  long long delta = 0;
  switch (code) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -visibleLines(e); break;
    case SB_PAGEDOWN: delta = visibleLines(e); break;
    // Other codes, such as SB_TOP, answer FALSE without scrolling.
    default: return FALSE;
  }
  // The lines scrolled with TRUE; nothing at all when no line moved.
  const int moved = scrollLines(e, delta);
  // Seven lines down gives MAKELRESULT(7, TRUE), 0x00010007; three up packs -3 as 0xFFFD in the
  // low word.
  return moved ? MAKELRESULT((WORD)(short)moved, TRUE) : 0;
}

// The scroll bars of a multi-line edit: EN_VSCROLL / EN_HSCROLL, then the scroll.
LRESULT onScrollBar(Edit& e, bool vertical, WPARAM wParam) {
  WORD code = LOWORD(wParam);
  // SB_ENDSCROLL only ends a scroll and sends no notification.
  if (code == SB_ENDSCROLL) return 0;
  notify(e, vertical ? EN_VSCROLL : EN_HSCROLL);
  // Vertical units are lines; horizontal units are pixels, a page being the format width and a
  // line the average character width.
  int page = vertical ? visibleLines(e) : std::max(1, (int)(e.format.right - e.format.left));
  int line = vertical ? 1 : e.averageCharWidth;
  int current = vertical ? (int)e.firstLine : e.xOffset;
  int target = current;
  switch (code) {
    case SB_LINEUP: target -= line; break;
    case SB_LINEDOWN: target += line; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBTRACK:
    // The thumb position is read as a signed 16-bit value.
    case SB_THUMBPOSITION: target = (short)HIWORD(wParam); break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = 0x7FFFFFF; break;
    default: return 0;
  }
  // Both directions scroll by the difference from the current position.
  if (vertical) scrollLines(e, (long long)target - current);
  else scrollHorizontally(e, target - current);
  return 0;
}

LRESULT onSetRect(Edit& e, const RECT* rect, bool redraw) {
  // Null returns to the default rectangle, which resizing and margin changes rebuild again.
  if (!rect) {
    e.formatSet = false;
    resetFormatRect(e);
  } else {
    e.format = *rect;
    e.formatSet = true;
  }
  relayout(e, redraw);
  return 0;
}

LRESULT onSetMargins(Edit& e, WPARAM which, LPARAM margins) {
  // EC_USEFONTINFO gives half the average width: 8 pixels becomes a margin of 4.
  auto margin = [&](WORD value) { return value == EC_USEFONTINFO ? e.averageCharWidth / 2 : (int)value; };
  if (which & EC_LEFTMARGIN) e.leftMargin = margin(LOWORD(margins));
  if (which & EC_RIGHTMARGIN) e.rightMargin = margin(HIWORD(margins));
  // Margins reach the format rectangle only while EM_SETRECT has not fixed it.
  if (!e.formatSet) resetFormatRect(e);
  relayout(e);
  return 0;
}

LRESULT onPosFromChar(const Edit& e, WPARAM index) {
  // The index just past the last character is accepted.
  if (index > e.text.size()) return -1;
  // Snapping reports a double-byte character's position for an index inside it.
  POINT p = posFromChar(e, snapToChar(e, index));
  // Each coordinate is packed as a signed 16-bit value, so negative ones survive.
  return MAKELRESULT((WORD)(short)p.x, (WORD)(short)p.y);
}

LRESULT onCharFromPos(const Edit& e, LPARAM lParam) {
  POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  size_t pos = charFromPoint(e, p);
  size_t line = e.multiLine() ? lineFromChar(e, pos) : 0;
  // Both halves are capped at 65535.
  return MAKELRESULT((WORD)std::min<size_t>(pos, 0xFFFF), (WORD)std::min<size_t>(line, 0xFFFF));
}

LRESULT onGetHandle(Edit& e) {
  // The first request allocates; later ones reuse the same handle.
  if (!e.handle) {
    e.handle = LocalAlloc(LMEM_MOVEABLE, e.text.size() + 1);
    if (!e.handle) {
      notify(e, EN_ERRSPACE);
      return 0;
    }
  }
  // The edit keeps the block and frees it at WM_NCDESTROY.
  syncHandle(e);
  return (LRESULT)e.handle;
}

LRESULT onSetHandle(Edit& e, HLOCAL handle) {
  if (!handle) return 0;
  const char* bytes = (const char*)LocalLock(handle);
  if (!bytes) return 0;  // not a local memory handle: the text stays
  // strnlen bounded by LocalSize keeps a block without a terminator inside its own bytes.
  std::string text(bytes, strnlen(bytes, LocalSize(handle)));
  LocalUnlock(handle);
  // The previous block is freed unless it is the same one; the edit owns the new handle from here.
  if (e.handle && e.handle != handle) LocalFree(e.handle);
  e.handle = handle;
  setText(e, std::move(text));
  syncHandle(e);
  relayout(e);
  return 0;
}

LRESULT onSetTabStops(Edit& e, WPARAM count, const INT* stops) {
  if (!e.multiLine()) return FALSE;
  // A zero count with any pointer clears the stops back to the default spacing.
  if (count && !stops) return FALSE;
  // Tab stops come in dialog units: a quarter of the average character width.
  e.tabStops.clear();
  // A stop of 32 with an average width of 8 becomes 64 pixels.
  for (WPARAM i = 0; i < count; ++i) e.tabStops.push_back(stops[i] * e.averageCharWidth / 4);
  relayout(e);
  return TRUE;
}

void onFocus(Edit& e, bool gained) {
  e.focused = gained;
  if (gained) {
    recreateCaret(e);
  } else {
    HideCaret(e.hwnd);
    DestroyCaret();
    // Losing focus ends any mouse selection in progress.
    e.tracking = false;
  }
  // A selection is repainted on every focus change; with none, nothing is.
  if (e.selStart() != e.selEnd()) InvalidateRect(e.hwnd, nullptr, TRUE);
  notify(e, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT messages(Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e.hwnd;
  switch (msg) {
    case WM_CREATE: return onCreate(e, (const CREATESTRUCTA*)lParam);
    case WM_STYLECHANGED:
      // Only GWL_STYLE changes are kept; extended style changes are ignored.
      if (wParam == (WPARAM)GWL_STYLE && lParam) e.styleBits = ((const STYLESTRUCT*)lParam)->styleNew;
      return 0;
    case WM_NCCALCSIZE:
      // Re-read before DefWindowProcA computes the frame, catching bits that changed without a
      // style message.
      e.styleBits = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return onGetDlgCode(e, (const MSG*)lParam);
    case WM_ERASEBKGND: return 1;  // painted with the parent's brush in WM_PAINT
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      control::PaintScope scope(hwnd, wParam);
      paint(e, scope.dc());
      return 0;
    }
    case WM_SIZE:
      if (!e.formatSet) resetFormatRect(e);
      relayout(e);
      scrollCaretIntoView(e);
      return 0;
    case WM_SETFONT: return onSetFont(e, (HFONT)wParam, LOWORD(lParam) != 0);
    case WM_GETFONT: return (LRESULT)e.font;
    case WM_SETTEXT: return onSetText(e, (LPCSTR)lParam);
    case WM_GETTEXT: return onGetText(e, wParam, (LPSTR)lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)e.text.size();
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS: onFocus(e, true); return 0;
    case WM_KILLFOCUS: onFocus(e, false); return 0;
    case WM_KEYDOWN: onKeyDown(e, (UINT)wParam); return 0;
    case WM_CHAR: onChar(e, (UINT)wParam); return 0;
    case WM_LBUTTONDOWN:
      onMouseDown(e, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE: onMouseMove(e, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}); return 0;
    case WM_LBUTTONUP: onMouseUp(e); return 0;
    case WM_LBUTTONDBLCLK: onDoubleClick(e, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}); return 0;
    case WM_CAPTURECHANGED:
      e.tracking = false;
      KillTimer(hwnd, kDragScrollTimer);
      return 0;
    case WM_TIMER:
      if (wParam == kDragScrollTimer) onDragScrollTimer(e);
      return 0;
    case WM_MOUSEWHEEL:
      // Each 120 units of wheel delta scroll 3 lines, forward scrolling up: a delta of 240 gives
      // -6.
      if (e.multiLine()) scrollLines(e, -3LL * (short)HIWORD(wParam) / 120);
      return 0;
    case WM_VSCROLL: return onScrollBar(e, true, wParam);
    case WM_HSCROLL: return onScrollBar(e, false, wParam);
    case WM_CUT: cut(e); return 0;
    case WM_COPY: copyToClipboard(e); return 0;
    case WM_PASTE: paste(e); return 0;
    case WM_CLEAR:
      if (!(e.style() & ES_READONLY)) clearSelection(e);
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // The answer is taken first because undoLast returns nothing and quietly refuses when
      // read-only or empty.
      bool could = e.canUndo && !(e.style() & ES_READONLY);
      undoLast(e);
      return could;
    }
    case EM_CANUNDO: return e.canUndo;
    case EM_EMPTYUNDOBUFFER:
      e.canUndo = false;
      // Replacing the kept Undo releases its copy of the text.
      e.undo = Undo{};
      return 0;
    case EM_GETSEL:
      // Full 32-bit ends, beyond the 16-bit packing of the result.
      if (wParam) *(DWORD*)wParam = (DWORD)e.selStart();
      if (lParam) *(DWORD*)lParam = (DWORD)e.selEnd();
      return packSelection(e.selStart(), e.selEnd());
    case EM_SETSEL: return onSetSel(e, wParam, lParam);
    case EM_REPLACESEL: return onReplaceSel(e, wParam != 0, (LPCSTR)lParam);
    case EM_GETLINECOUNT: return (LRESULT)e.lines.size();
    case EM_LINEINDEX: return onLineIndex(e, wParam);
    case EM_LINELENGTH: return onLineLength(e, wParam);
    case EM_LINEFROMCHAR: return onLineFromChar(e, wParam);
    case EM_GETLINE: return onGetLine(e, wParam, (LPSTR)lParam);
    case EM_LIMITTEXT: return onLimitText(e, wParam);
    case EM_GETLIMITTEXT: return (LRESULT)e.limit;
    case EM_GETMODIFY: return e.modified;
    case EM_SETMODIFY: e.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      SetWindowLongA(hwnd, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: return onSetPasswordChar(e, wParam);
    case EM_GETPASSWORDCHAR: return (e.style() & ES_PASSWORD) ? (unsigned char)e.passwordChar : 0;
    case EM_GETFIRSTVISIBLELINE:
      if (e.multiLine()) return (LRESULT)e.firstLine;
      // A single-line edit answers the index of the first character shown at the format
      // rectangle's top-left.
      return (LRESULT)charFromPoint(e, POINT{e.format.left, e.format.top});
    case EM_SCROLL: return onScroll(e, wParam);
    case EM_LINESCROLL:
      if (!e.multiLine()) return FALSE;
      // wParam counts characters and is turned into pixels by the average width.
      scrollHorizontally(e, (int)wParam * e.averageCharWidth);
      scrollLines(e, (int)lParam);
      return TRUE;
    case EM_SCROLLCARET: scrollCaretIntoView(e); placeCaret(e); return TRUE;
    case EM_GETRECT:
      if (lParam) *(RECT*)lParam = e.format;
      return 0;
    case EM_SETRECT: return onSetRect(e, (const RECT*)lParam, true);
    case EM_SETRECTNP: return onSetRect(e, (const RECT*)lParam, false);
    case EM_SETMARGINS: return onSetMargins(e, wParam, lParam);
    case EM_GETMARGINS: return MAKELRESULT(e.leftMargin, e.rightMargin);
    case EM_POSFROMCHAR: return onPosFromChar(e, wParam);
    case EM_CHARFROMPOS: return onCharFromPos(e, lParam);
    case EM_GETHANDLE: return onGetHandle(e);
    case EM_SETHANDLE: return onSetHandle(e, (HLOCAL)wParam);
    case EM_SETTABSTOPS: return onSetTabStops(e, wParam, (const INT*)lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// On WM_NCCREATE a fresh Edit is attached to the window, seeded with its style and the default
// limit, and laid out empty; every later message finds that state and goes through messages(), and
// WM_NCDESTROY frees the measuring DC, the local copy and the state.
LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    Edit* e = control::attach<Edit>(hwnd);
    e->hwnd = hwnd;
    e->styleBits = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    e->limit = kDefaultLimit;
    // An empty edit, laid out, from here on: a class derived from it may
    // send it any message before it sees WM_CREATE.
    initMetrics(*e);
    resetFormatRect(*e);
    setText(*e, "");
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Edit* e = editOf(hwnd);
  // Messages before WM_NCCREATE or after WM_NCDESTROY find no state.
  if (!e) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    if (e->measureDC) DeleteDC(e->measureDC);
    if (e->handle) LocalFree(e->handle);
    // After this editOf answers null for the window.
    control::detach<Edit>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  try {
    return messages(*e, msg, wParam, lParam);
  } catch (const std::bad_alloc&) {
    // No memory for the text: the text stays as it was and the parent is told.
    notify(*e, EN_ERRSPACE);
    // A failed allocation anywhere in the handlers ends here, answering 0.
    return 0;
  }
}

// CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive; COLOR_WINDOW + 1 follows the class-brush convention of
// a system color index plus one.
const SystemClass kEditClass({"Edit", editProc, CS_DBLCLKS, control::kStateBytes, IDC_IBEAM, COLOR_WINDOW + 1});

}  // namespace

void notify(Edit& e, WORD code) { control::notifyParent(e.hwnd, code); }

namespace {

// What a change from `from` on shows differently: on one line the run from the
// change to the line's end, on many lines every row from the one before it
// (a wrapped word may move up) down. Aligned text moves as a whole.
void invalidateFrom(Edit& e, size_t from) {
  RECT client{};
  GetClientRect(e.hwnd, &client);
  // npos means no known change point, so the whole client is invalidated.
  if (from == std::string::npos || from > e.text.size()) {
    InvalidateRect(e.hwnd, nullptr, TRUE);
    return;
  }
  POINT p = posFromChar(e, from);
  RECT r = client;
  if (!e.multiLine()) {
    // Left-aligned text repaints from the change's x rightward; centered or right text shifts as a
    // whole.
    if (!(e.style() & (ES_CENTER | ES_RIGHT))) r.left = std::max(client.left, p.x);
    r.top = std::max(client.top, p.y);
    // A single line repaints only its own row.
    r.bottom = std::min(client.bottom, p.y + e.lineHeight);
  } else {
    // A multi-line edit repaints from the row above the change to the bottom.
    r.top = std::max(client.top, p.y - e.lineHeight);
  }
  InvalidateRect(e.hwnd, &r, TRUE);
}

}  // namespace

void textChanged(Edit& e, bool notifyParent) {
  syncHandle(e);
  updateScrollBars(e);
  // Cleared here so the next change records its own start.
  size_t from = e.changedFrom;
  e.changedFrom = std::string::npos;
  // The changed part is invalidated only when the caret's view did not scroll.
  if (!scrollCaretIntoView(e)) invalidateFrom(e, from);
  placeCaret(e);
  // Without notification the handle, scroll bars, repaint and caret are still updated.
  if (!notifyParent) return;
  // EN_UPDATE once the text is formatted, EN_CHANGE once it shows.
  notify(e, EN_UPDATE);
  UpdateWindow(e.hwnd);
  notify(e, EN_CHANGE);
}

void setSelection(Edit& e, size_t anchor, size_t caret, bool scroll) {
  anchor = snapToChar(e, anchor);
  caret = snapToChar(e, caret);
  // An unchanged selection skips the repaint but still scrolls and places the caret.
  if (anchor != e.anchor || caret != e.caret) {
    e.anchor = anchor;
    e.caret = caret;
    e.typingRun = false;  // typing elsewhere is a new step of undo
    InvalidateRect(e.hwnd, nullptr, TRUE);
  }
  if (scroll) scrollCaretIntoView(e);
  placeCaret(e);
}

void undoLast(Edit& e) {
  if (!e.canUndo || (e.style() & ES_READONLY)) return;
  // Undoing swaps the text with the kept one, so a second undo redoes.
  Undo current{e.text, e.anchor, e.caret};
  e.text = std::move(e.undo.text);
  // The kept positions are clamped to the restored text.
  e.anchor = std::min(e.undo.anchor, e.text.size());
  e.caret = std::min(e.undo.caret, e.text.size());
  e.undo = std::move(current);
  e.typingRun = false;
  e.modified = true;
  // layout also clears changedFrom, so textChanged repaints the whole client for the swapped text.
  layout(e);
  textChanged(e, true);
}

}  // namespace win32::user::edit
