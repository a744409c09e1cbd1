// Dropping the combo's list and closing it again, the mouse hook that closes
// it on a press elsewhere, the layout of face and list, the drop button, the
// list's class handler ("Drop") and the face's subclass procedure.
//
// One combo of the process is dropped down at a time: the library keeps it,
// its list and its face, and the hook, while it is.
#include <algorithm>
#include <string_view>

#include "nwicombobox.h"
#include "drawing.h"
#include "editcontrol.h"
#include "markup.h"
#include "library.h"
#include "nwiresource.h"

namespace {

// Records the combo that is dropped down, its list and face windows, and the thread's mouse hook;
// the hook closes the combo on any press aimed at a window other than these three.
struct Dropped {
  HWND combo = nullptr;
  HWND list = nullptr;
  HWND face = nullptr;
  HHOOK hook = nullptr;
};
// Filled by installHook and reset to all null by removeHook; HCDropDown reads its combo to close a
// different dropped combo first.
Dropped dropped;

constexpr int kEditGap = 7;  // pixels between an editable face and the button, and the list's indent


// Closes the dropped combo on a left press, in the client or non-client area, whose target is not
// the combo, its list or its face; the press is always passed on, so the clicked window still gets
// it.
LRESULT CALLBACK mouseHook(int code, WPARAM message, LPARAM lParam) {
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  const bool press = message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN;
  if (code >= 0 && press && info != nullptr && dropped.combo != nullptr) {
    HWND target = info->hwnd;
    if (target != dropped.combo && target != dropped.list && target != dropped.face) {
      // Copied first because HCCloseUp calls removeHook, which clears dropped while the call is
      // still running.
      HWND combo = dropped.combo;
      HCCloseUp(HCRecordOf(combo), combo);
    }
  }
  return CallNextHookEx(nullptr, code, message, lParam);
}

// The windows are recorded on each drop, but a hook is set only when none is held; WH_MOUSE with
// the current thread id and no module sees only this thread's windows.
void installHook(HCRecord* r) {
  dropped.combo = r->head.window;
  dropped.list = r->list;
  dropped.face = r->face;
  if (dropped.hook == nullptr) dropped.hook = SetWindowsHookExA(WH_MOUSE, mouseHook, nullptr, GetCurrentThreadId());
}

// Unhooks and clears all four fields at once, so the hook stops acting on the combo.
void removeHook() {
  if (dropped.hook != nullptr) UnhookWindowsHookEx(dropped.hook);
  dropped = {};
}

// Where the dropped list goes on the screen.
RECT dropRect(HCRecord* r) {
  // Screen coordinates, since the list is placed as a topmost window, not as a child.
  RECT combo;
  GetWindowRect(r->head.window, &combo);
  RECT rect;
  rect.left = combo.left + (HCEditable(r) ? kEditGap : 0);
  // A positive dropWidth sets the width from the combo's left edge; otherwise the list ends at the
  // combo's right edge.
  rect.right = r->dropWidth > 0 ? combo.left + r->dropWidth : combo.right;
  rect.top = combo.bottom;
  rect.bottom = rect.top + r->dropHeight;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The list flips above the combo when the combo's bottom is in the lower half of the screen;
  // otherwise it is cut at the screen's bottom. With screenHeight 768 and dropHeight 200, a combo
  // ending at 700 gives 900 > 768 and 700 > 384, so the list spans combo.top-200 to combo.top; a
  // combo ending at 300 with dropHeight 600 keeps its top and ends at 768.
  if (rect.bottom > screenHeight) {
    if (combo.bottom > screenHeight / 2) {
      rect.bottom = combo.top;
      rect.top = rect.bottom - r->dropHeight;
    } else {
      rect.bottom = screenHeight;
    }
  }
  // An upward list taller than the space above is cut at the top of the screen rather than moved.
  if (rect.top < 0) rect.top = 0;
  if (rect.right > screenWidth) OffsetRect(&rect, screenWidth - rect.right, 0);
  // Applied after the right-hand shift, so a list wider than the screen keeps its left edge at 0.
  if (rect.left < 0) OffsetRect(&rect, -rect.left, 0);
  return rect;
}

}  // namespace

// The client strip at the right as wide as a vertical scroll bar; on a combo narrower than that,
// the left edge clamps to 0 and the button takes the whole client area.
RECT HCButtonRect(HCRecord* r) {
  RECT client;
  GetClientRect(r->head.window, &client);
  client.left = std::max<LONG>(client.right - GetSystemMetrics(SM_CXVSCROLL), 0);
  return client;
}

// Needs both windows. The face is as tall as the font's average character height plus 8, minus 2
// without a 3D frame; for example, 16 gives 24 or 22. A drop-down face fills the height and leaves
// the button's width, plus kEditGap when editable. Otherwise the list is a fixed child under the
// face, indented by kEditGap, and overlaps it by one pixel without a frame. A drop-down list is
// not placed here; dropRect places it when it drops.
void HCLayout(HCRecord* r) {
  if (r->face == nullptr || r->list == nullptr) return;
  RECT client;
  GetClientRect(r->head.window, &client);
  const bool frame = (r->head.style & HCS_3DFRAME) != 0;
  int faceWidth = client.right;
  int faceHeight = HIWORD(HCtlAvgCharSize(r->head.font)) + 8 - (frame ? 0 : 2);
  if (HCDropDownStyle(r)) {
    faceWidth -= GetSystemMetrics(SM_CXVSCROLL) + (HCEditable(r) ? kEditGap : 0);
    faceHeight = client.bottom;
  }
  MoveWindow(r->face, 0, 0, std::max(faceWidth, 0), std::max(faceHeight, 0), TRUE);
  if (!HCDropDownStyle(r)) {
    const int top = faceHeight - (frame ? 0 : 1);
    MoveWindow(r->list, kEditGap, top, std::max<int>(client.right - kEditGap, 0), r->dropHeight + (frame ? 0 : 1), TRUE);
  }
}

namespace {

// The drop button in `button`, and for an editable combo serving a grid the
// gap left of it in the grid's brush (or in `gapColour` when one is given).
void drawButton(HCRecord* r, HDC dc, const RECT& button, BOOL pressed, COLORREF gapColour) {
  HWND window = r->head.window;
  RECT face = button;
  // Picks one of four consecutive bitmaps: +2 when the combo is disabled and +1 when the screen is
  // wider than 1000 pixels. The bitmap is loaded on every draw and deleted after it.
  int id = IDB_HCOMBODROP + (IsWindowEnabled(window) ? 0 : 2) + (GetSystemMetrics(SM_CXSCREEN) > 1000 ? 1 : 0);
  HBITMAP arrow = LoadBitmapA(HCtlLibraryModule(), MAKEINTRESOURCEA(id));
  HCtlDrawButtonFace(window, dc, &face, 1, 64 | (pressed ? HCTL_FACE_PUSHED : 0), nullptr, nullptr, arrow,
                     RGB(0, 255, 0));
  if (arrow) DeleteObject(arrow);
  HWND parent = GetParent(window);
  // The gap is filled only for an editable combo whose notify target is its parent and whose
  // parent's class ends in "Grid".
  if (!HCEditable(r) || parent == nullptr || r->head.notifyTarget != parent || !HCtlClassHasSuffix(parent, "Grid"))
    return;
  // The kEditGap pixels directly left of the button.
  RECT gap = button;
  gap.right = gap.left;
  gap.left -= kEditGap;
  if (gapColour != kHCtlNoColor) {
    HBRUSH brush = CreateSolidBrush(HCtlResolveColor(gapColour, COLOR_WINDOW));
    FillRect(dc, &gap, brush);
    DeleteObject(brush);
    return;
  }
  // The parent's brush is only borrowed here and is not deleted; the white stock brush is used
  // when the parent returns none.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, KYM_LISTGETBKBRUSH, 0, 0));
  FillRect(dc, &gap, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

// Does nothing for an unknown or non-drop-down combo. With a null dc it takes the window's DC and
// releases it afterwards.
void HCDrawButton(HWND window, HDC dc, BOOL pressed) {
  HCRecord* r = HCRecordOf(window);
  if (r == nullptr || !HCDropDownStyle(r)) return;
  HDC target = dc ? dc : GetDC(window);
  if (target == nullptr) return;
  drawButton(r, target, HCButtonRect(r), pressed, kHCtlNoColor);
  if (dc == nullptr) ReleaseDC(window, target);
}

// Draws a value into any DC and rectangle through the face's record, without using the face
// window; it returns 0 when a pointer or record is missing and 1 once drawn. The rectangle is
// split as HCLayout splits the client area: for rect 0..100 and a 17-pixel scroll bar, the button
// starts at 83, and an editable face ends at 76.
int HCDrawValue(HCRecord* r, HDC dc, const RECT* rect, const void* value, BOOL byCode, const HCtlLook* look) {
  if (r == nullptr || dc == nullptr || rect == nullptr || r->faceRecord == nullptr || r->listRecord == nullptr)
    return 0;
  RECT face = *rect;
  RECT button = *rect;
  if (HCDropDownStyle(r)) {
    button.left = std::max<LONG>(rect->right - GetSystemMetrics(SM_CXVSCROLL), rect->left);
    face.right = std::max<LONG>(button.left - (HCEditable(r) ? kEditGap : 0), rect->left);
  }
  if (HCEditable(r)) {
    // The edit shows data: a code stands for the data of its item.
    const void* data = value;
    // The item whose code equals value is searched from index 0, and its data is drawn.
    if (byCode && value != nullptr) data = HLDataAt(r->listRecord, HLStoreFind(r->listRecord, true, 0, value));
    auto* edit = reinterpret_cast<HEdRecord*>(r->faceRecord);
    HEdDrawValue(edit, dc, &face, data, HEdDisplayAlignment(edit), look);
  } else {
    HLDrawValue(reinterpret_cast<HLRecord*>(r->faceRecord), dc, &face, value, byCode, look);
  }
  if (HCDropDownStyle(r))
    drawButton(r, dc, button, FALSE, look != nullptr ? look->background : kHCtlNoColor);
  return 1;
}

// Ignores unknown, non-drop-down, hidden or already dropped combos. The rectangle is taken before
// the drop-down notification, so changes its handler makes to the drop size take effect only on
// the next drop. The handler may also destroy the combo, so the record is looked up again.
void HCDropDown(HWND window) {
  HCRecord* r = HCRecordOf(window);
  if (r == nullptr || !HCDropDownStyle(r) || !IsWindowVisible(window) || (r->head.flags & HCF_DROPPED)) return;
  if (dropped.combo != nullptr && dropped.combo != window) HCCloseUp(HCRecordOf(dropped.combo), dropped.combo);
  const RECT rect = dropRect(r);
  HCtlNotify(&r->head, HC_N_DROPDOWN);
  if (HCRecordOf(window) != r) return;
  installHook(r);
  // Topmost and shown without activation, so the popup list floats over other windows while focus
  // stays in the face.
  SetWindowPos(r->list, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (r->listRecord->current >= 0) SendMessageA(r->list, KYM_LISTSETCURRENT, static_cast<WPARAM>(r->listRecord->current), 0);
  // Set last, after the hook is installed and the list is shown.
  r->head.flags |= HCF_DROPPED;
}

// A null r is looked up from window. The flag is cleared before anything else, so a nested call
// from the hook or from a notification handler returns early.
void HCCloseUp(HCRecord* r, HWND window) {
  if (r == nullptr) r = HCRecordOf(window);
  if (r == nullptr || !(r->head.flags & HCF_DROPPED)) return;
  r->head.flags &= ~HCF_DROPPED;
  SetWindowPos(r->list, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // A face holding only a partial match, flagged by listFromFace, is rewritten from the list's
  // current item, without a change notification.
  if (r->head.flags & HCF_DIFFERS) HCSync(r, 0, FALSE);
  // The hook is kept when it belongs to another combo.
  if (dropped.combo == r->head.window) removeHook();
  HCtlNotify(&r->head, HC_N_CLOSEUP);
}

// r must not be null.
void HCToggle(HCRecord* r) {
  if (r->head.flags & HCF_DROPPED) HCCloseUp(r, r->head.window);
  else HCDropDown(r->head.window);
}

// The list window class "Drop" handles most messages through HLProc. The face window is read from
// the window's extra bytes at offset sizeof(LONG_PTR).
LRESULT HCDropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* passOn, HCtlRecord* head) {
  auto face = [window] { return reinterpret_cast<HWND>(GetWindowLongPtrA(window, sizeof(LONG_PTR))); };
  switch (message) {
    case WM_CREATE: {
      auto* r = reinterpret_cast<HLRecord*>(head);
      // A popup list, a child of the desktop, paints with its focus brush as its background when
      // it has one.
      if (r != nullptr && GetParent(window) == GetDesktopWindow() && r->focusBrush != nullptr) r->backBrush = r->focusBrush;
      *passOn = TRUE;
      return 0;
    }
    // HLProc is skipped, so the list never takes focus or activation. A click keeps the caret in
    // the face, and the popup never becomes the active window.
    case WM_MOUSEACTIVATE:
      if (face() != nullptr && GetFocus() != face()) SetFocus(face());
      return MA_NOACTIVATE;
    case WM_LBUTTONUP: {
      // HLProc handles the release first, so the item under the mouse is taken before the combo
      // closes or syncs.
      const LRESULT result = HLProc(window, message, wParam, lParam, passOn, head);
      HCRecord* combo = HCRecordOf(head ? head->notifyTarget : nullptr);
      // Acts only when the combo found through the notify target really owns this list.
      if (combo == nullptr || combo->list != window) return result;
      if (combo->head.flags & HCF_DROPPED) HCCloseUp(combo, combo->head.window);
      else if (combo->head.flags & HCF_DIFFERS) HCSync(combo, 0, FALSE);
      return result;
    }
    default: return HLProc(window, message, wParam, lParam, passOn, head);
  }
}

// Subclass procedure of the face, whose parent is the combo. Without a record or saved procedure
// it falls back to DefWindowProcA.
LRESULT CALLBACK HCFaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND comboWindow = GetParent(window);
  HCRecord* r = HCRecordOf(comboWindow);
  if (r == nullptr || r->faceProc == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  const WNDPROC own = r->faceProc;
  switch (message) {
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      // The face's own procedure runs first. The combo is told afterwards only if it still exists.
      CallWindowProcA(own, window, message, wParam, lParam);
      if (IsWindow(comboWindow))
        SendMessageA(comboWindow, message == WM_SETFOCUS ? KYM_COMBOFACEFOCUS : KYM_COMBOFACEBLUR, 0, 0);
      return 0;
    }
    // The combo decides which keys the dialog leaves to the face.
    case WM_GETDLGCODE: return SendMessageA(comboWindow, message, wParam, lParam);
    case WM_KEYDOWN:
      // The combo sees the key first; a nonzero answer means it used the key, and the face never
      // gets it.
      if (SendMessageA(comboWindow, message, wParam, lParam) != 0) return 0;
      return CallWindowProcA(own, window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
      // The combo is told of the system key, and the face still processes it.
      SendMessageA(comboWindow, KYM_COMBOSYSKEY, wParam, lParam);
      return CallWindowProcA(own, window, message, wParam, lParam);
    default: return CallWindowProcA(own, window, message, wParam, lParam);
  }
}
