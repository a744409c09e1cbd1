// In-cell fields: each column edits its cells through a window of the
// library's own classes (edit, list, combo, check button), made hidden as
// a child of the grid (or of its edit bar), loaded from the current cell,
// shown over it, and read back into the cell when the user leaves it. The
// grid filters the field's keys first, so that moving keys reach the grid.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nwibutton.h"
#include "nwicombobox.h"
#include "datatypes.h"
#include "drawing.h"
#include "editcontrol.h"
#include "grid.h"
#include "library.h"
#include "listcontrol.h"
#include "markup.h"
#include "nwiresource.h"

namespace {

// Gives each column that has a field class one hidden field window, made by HGMakeFieldWindow
// (HGMakeFieldWindows for all columns) and subclassed with fieldFilter, which finds the original
// procedure in the window property named here. HGPlaceField shows the current column's field over
// the current cell or in the edit bar, and calls HGLoadField when the shown field window changes.
// HGCommitField reads the value back through HGSetCell. The record's editing and committing flags
// keep loading and storing from running into each other. HGMakeEditBar and HGRebuildEditBar follow
// the read-only and in-place options, and a rebuild makes every field window again for its new
// parent.
constexpr const char* kOriginalProc = "HGridFieldProc";

// Field classes share the grid's class prefix: the class name loses its last four characters, so
// "MyGrid" gives "My", and "My" plus "Edit_SS" names the edit field's class. A name of four
// characters or fewer, or a failed lookup (length 0), gives "H".
std::string classPrefix(HWND grid) {
  char name[256] = {};
  const int length = GetClassNameA(grid, name, sizeof name);
  if (length <= 4) return "H";
  return std::string(name, static_cast<size_t>(length - 4));
}

// Builds a type and storage code after a percent sign; for example, type 'x' with storage 'y'
// gives "%xy".
std::string pair(char type, char storage) { return std::string("%") + type + storage; }

bool validPair(char type, char storage) { return HCtlTypeValid(type) && HCtlStorageValid(type, storage); }

struct FieldWindow {
  const char* suffix;
  int id;
  std::string text;
  DWORD style;
};

// The class, id, creation text and style of a column's field; id 0: none.
FieldWindow fieldWindowFor(const HGridRecord* r, const HGField* f) {
  const bool inPlace = r->editBar == nullptr;
  // The display pair is added only when both of its letters are valid; otherwise the list and
  // drop-down texts carry only the value pair and the picture.
  const std::string display = validPair(f->displayType, f->displayStorage) ? pair(f->displayType, f->displayStorage) : "";
  const DWORD listStyle = (f->style & ~0x800020u) | 0x40000011u;
  // Each class letter maps to a fixed child id from 200 to 204. Any other letter returns a null
  // suffix, which HGMakeFieldWindow treats as no field.
  switch (f->fieldClass) {
    case 'e': {
      DWORD style = inPlace ? ((f->style & ~0x800000u) | ((f->style & 0x2) ? 0x800u : 0u)) : (f->style & ~0x800C03u);
      return {"Edit_SS", 200, pair(f->type, f->storage) + f->picture, style | 0x40000200u};
    }
    case 'l': return {"List", 201, pair(f->type, f->storage) + display + f->picture, listStyle};
    case 'c':
      // Combo texts start with the column's height after a percent sign; for example, height 120
      // gives "%120" followed by the pair and the picture.
      return {"Comb", 202, "%" + std::to_string(f->height) + pair(f->type, f->storage) + f->picture, listStyle | 0x8u};
    case 'd':
      return {"Comb", 203, "%" + std::to_string(f->height) + pair(f->type, f->storage) + display + f->picture,
              listStyle};
    case 'k': return {"Butt", 204, std::string("4") + f->storage, 0x40001C02u};
    default: return {nullptr, 0, "", 0};
  }
}

// In place, a field's parent is the grid. With an edit bar its parent is the bar, whose parent is
// the grid, so the second lookup covers that case.
HGridRecord* gridOfField(HWND field) {
  HWND parent = GetParent(field);
  HGridRecord* r = HGRecordOf(parent);
  return r != nullptr ? r : HGRecordOf(GetParent(parent));
}

// Scans the columns in order. It returns null when the window belongs to no column, and
// fieldFilter then passes every message straight to the original procedure.
HGField* fieldOf(HGridRecord* r, HWND window) {
  for (HGField* f : r->data->columns)
    if (f->fieldWindow != nullptr && f->fieldWindow->window == window) return f;
  return nullptr;
}

bool isEditableCombo(HWND window) {
  HCRecord* combo = HCRecordOf(window);
  return combo != nullptr && HCEditable(combo);
}

// Whether the grid takes this key from the field (the field's class letter decides).
bool routedToGrid(char fieldClass, HWND window, UINT key) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool list = fieldClass == 'l' || fieldClass == 'd';
  const bool editableCombo = fieldClass == 'c' && isEditableCombo(window);
  // Left in an edit field or an editable combo stays in the field, but in a list it moves the
  // grid. Page Down in a list stays in the list unless Ctrl is held. Home and End reach the grid
  // only with Ctrl.
  switch (key) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: return true;
    case VK_PRIOR: case VK_NEXT: return ctrl || !(list || editableCombo);
    case VK_HOME: case VK_END: return ctrl;
    case VK_LEFT: case VK_RIGHT: return fieldClass != 'e' && !editableCombo;
    case VK_UP: case VK_DOWN: return ctrl || !(list || editableCombo);
    default: return false;
  }
}

LRESULT CALLBACK fieldFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The original procedure is looked up on every message. Once WM_NCDESTROY has removed the
  // property, later messages go to DefWindowProcA.
  auto original = reinterpret_cast<WNDPROC>(GetPropA(window, kOriginalProc));
  HGridRecord* r = gridOfField(window);
  HGField* field = r != nullptr ? fieldOf(r, window) : nullptr;
  if (original == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (field != nullptr) {
    HWND grid = r->head.window;
    switch (message) {
      case WM_KEYDOWN:
        // These key-downs are sent to the grid and returned from there; the field itself never
        // sees them.
        if (routedToGrid(field->fieldClass, window, static_cast<UINT>(wParam))) return SendMessageA(grid, message, wParam, lParam);
        break;
      case WM_CHAR:
        // Swallowing these characters keeps the field from also acting on them.
        if (wParam == '\t' || wParam == '\r' || wParam == 27) return 0;  // the grid took the key down
        break;
      // The grid answers for its field: Alt keys and the dialog-code query both go to the grid,
      // and its answer is returned.
      case WM_SYSKEYDOWN: return SendMessageA(grid, message, wParam, lParam);
      case WM_GETDLGCODE: return SendMessageA(grid, message, wParam, lParam);
      case WM_LBUTTONDBLCLK:
        if (r->head.notifyTarget != nullptr)
          SendMessageA(r->head.notifyTarget, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), HGN_DBLCLK),
                       reinterpret_cast<LPARAM>(window));
        break;
      case WM_LBUTTONUP: case WM_RBUTTONUP: {
        // The field handles the button first. The grid then learns of it through a posted message,
        // with the point turned into screen coordinates because the field's client origin differs
        // from the grid's.
        const LRESULT answer = CallWindowProcA(original, window, message, wParam, lParam);
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        PostMessageA(grid, message == WM_LBUTTONUP ? KYM_GRIDFIELDLBUTTONUP : KYM_GRIDFIELDRBUTTONUP, wParam,
                     MAKELPARAM(at.x, at.y));
        return answer;
      }
      case WM_SETFOCUS: {
        // The field handles the focus change before the grid is told; IsWindow skips the notice
        // when the grid window no longer exists.
        const LRESULT answer = CallWindowProcA(original, window, message, wParam, lParam);
        if (IsWindow(grid)) SendMessageA(grid, KYM_FIELDGOTFOCUS, 0, reinterpret_cast<LPARAM>(window));
        return answer;
      }
      case WM_KILLFOCUS: {
        const LRESULT answer = CallWindowProcA(original, window, message, wParam, lParam);
        if (IsWindow(grid)) SendMessageA(grid, KYM_FIELDLOSTFOCUS, wParam, reinterpret_cast<LPARAM>(window));
        return answer;
      }
      case WM_NCCALCSIZE:
        // The check field keeps a 2-pixel frame of its own around its face.
        if (field->fieldClass == 'k') {
          // Default sizing runs first, then the client shrinks by 2 pixels on each side; a 100 by
          // 20 client becomes 96 by 16.
          DefWindowProcA(window, message, wParam, lParam);
          if (auto* rect = reinterpret_cast<RECT*>(lParam)) InflateRect(rect, -2, -2);
          return 0;
        }
        break;
      case WM_NCPAINT:
        if (field->fieldClass == 'k') {
          DefWindowProcA(window, message, wParam, lParam);
          // The frame is drawn after the default non-client painting, on top of it.
          HCtlFrameScrollBars(window, FALSE);
          return 0;
        }
        break;
      // The property is removed, then the original procedure still gets WM_NCDESTROY through the
      // call below.
      case WM_NCDESTROY: RemovePropA(window, kOriginalProc); break;
      default: break;
    }
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

// The colours a field window was made with (its face's, for a combo).
void keepUsualColours(HGField* f) {
  // Both colours stay kHCtlNoColor when no record is found.
  f->usualText = f->usualBackground = kHCtlNoColor;
  HCtlRecord* head = f->fieldWindow;
  char kind = f->fieldClass;
  // A combo's colours are read from its face. An editable combo's face is read as an edit record,
  // any other as a list record.
  if (kind == 'c' || kind == 'd') {
    HCRecord* combo = HCRecordOf(head->window);
    head = combo != nullptr ? combo->faceRecord : nullptr;
    kind = combo != nullptr && HCEditable(combo) ? 'e' : 'l';
  }
  if (head == nullptr) return;
  switch (kind) {
    case 'e': {
      // The shared HCtlRecord head is read as the record of the field's own class, and the kind
      // letter chooses which one.
      const auto* edit = reinterpret_cast<const HEdRecord*>(head);
      f->usualText = edit->textColor;
      f->usualBackground = edit->backColor;
      break;
    }
    case 'l': {
      const auto* list = reinterpret_cast<const HLRecord*>(head);
      f->usualText = list->textColor;
      f->usualBackground = list->backColor;
      break;
    }
    case 'k': {
      const auto* button = reinterpret_cast<const HButtRecord*>(head);
      f->usualText = button->textColor;
      f->usualBackground = button->backColor;
      break;
    }
    default: break;
  }
}

HGField* currentFieldColumn(HGridRecord* r) {
  // Returns null unless the current column has a field window and the current row exists. Loading,
  // placing and committing then do nothing on a title row or an empty grid.
  HGField* f = HGColumn(r->data, r->currentColumn);
  return f != nullptr && f->fieldWindow != nullptr && r->currentRow >= 0 && r->currentRow < HGRowCount(r->data) ? f
                                                                                                              : nullptr;
}

// The edit bar's statics paint transparently on the light gray ground.
INT_PTR CALLBACK editBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORDLG:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
    case WM_COMMAND:
      // The field's notifications reach the grid as they would in place.
      SendMessageA(GetParent(bar), WM_COMMAND, wParam, 0);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void HGMakeEditBar(HGridRecord* r) {
  // The bar exists exactly when the grid is neither read-only nor in-place. A call that finds it
  // already matching does nothing.
  const bool wanted = !(r->data->options & (HGO_READONLY | HGO_INPLACE));
  if (wanted == (r->editBar != nullptr)) return;
  if (!wanted) {
    DestroyWindow(r->editBar);
    r->editBar = nullptr;
    return;
  }
  r->editBar = CreateDialogParamA(HCtlLibraryModule(), MAKEINTRESOURCEA(IDD_HGRIDEDITBAR), r->head.window,
                                  editBarProc, 0);
  if (r->editBar == nullptr) return;
  RECT client, bar;
  GetClientRect(r->head.window, &client);
  GetWindowRect(r->editBar, &bar);
  // The bar spans the grid's client width at the height its dialog template gave it, at the
  // top-left of the grid.
  SetWindowPos(r->editBar, HWND_TOP, 0, 0, client.right, bar.bottom - bar.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool HGRebuildEditBar(HGridRecord* r) {
  const bool wanted = !(r->data->options & (HGO_READONLY | HGO_INPLACE));
  // Returns false when the bar already matches the options, in which case nothing is rebuilt.
  if (wanted == (r->editBar != nullptr)) return false;
  // The field windows are children of the bar and styled for it: they go
  // with it and are made again for their new place.
  HGHideField(r);
  for (HGField* f : r->data->columns) {
    if (f->fieldWindow == nullptr) continue;
    HWND window = f->fieldWindow->window;
    // The pointer is cleared before the window is destroyed because HGMakeFieldWindow skips any
    // column that still holds a field.
    f->fieldWindow = nullptr;
    if (IsWindow(window)) DestroyWindow(window);
  }
  // The bar is made first so the new fields can be created inside it.
  HGMakeEditBar(r);
  HGMakeFieldWindows(r);
  return true;
}

void HGMakeFieldWindow(HGridRecord* r, HGField* f) {
  if (f == nullptr || f->fieldWindow != nullptr) return;
  const FieldWindow made = fieldWindowFor(r, f);
  if (made.suffix == nullptr) return;
  const std::string className = classPrefix(r->head.window) + made.suffix;
  // Creation takes the text up to its first byte of 128 or above; the whole
  // text is set once the window exists.
  const std::string text = made.text;
  // If a text has 10 plain bytes and then a byte of 200, creation gets only the first 10, and
  // SetWindowTextA then sets the whole text.
  size_t plain = 0;
  while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 128) ++plain;
  HWND parent = r->editBar != nullptr ? r->editBar : r->head.window;
  // The window is made without WS_VISIBLE, at the column's width and the row height; HGPlaceField
  // moves and shows it later.
  HWND window = CreateWindowExA(0, className.c_str(), text.substr(0, plain).c_str(), made.style & ~WS_VISIBLE, 0, 0,
                                f->width, r->data->rowHeight, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(made.id)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(r->head.window, GWLP_HINSTANCE)), nullptr);
  if (window == nullptr) return;
  if (plain < text.size()) SetWindowTextA(window, text.c_str());
  // A window that returns no control record is destroyed, and the column is left without a field.
  f->fieldWindow = reinterpret_cast<HCtlRecord*>(SendMessageA(window, KYM_GETINSTANCE, 0, 0));
  if (f->fieldWindow == nullptr) {
    DestroyWindow(window);
    return;
  }
  f->boxed = ((f->style & 0x10000) != 0 || className[0] == 'H') ? 1 : 0;
  SendMessageA(window, KYM_SETNOTIFYWND, reinterpret_cast<WPARAM>(r->head.window), 0);
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(r->head.font), 0);
  // Text fields with storage 's' are limited to one less than the value width; a width of 21
  // allows 20 characters, and a width under 1 gives a limit of 0.
  if (f->storage == 's' && (f->fieldClass == 'e' || (f->fieldClass == 'c' && isEditableCombo(window)))) {
    const int limit = std::max(f->valueWidth - 1, 0);
    SendMessageA(window, f->fieldClass == 'e' ? KYM_EDITSETLIMIT : CB_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  }
  if (r->backBrush != nullptr) SendMessageA(window, KYM_SETBKBRUSH, reinterpret_cast<WPARAM>(r->backBrush), 0);
  // The check field's definition names no pictures, and a check box without
  // pictures draws no check mark: its cells would look alike whatever they
  // hold. It takes the check box's own state pictures.
  if (f->fieldClass == 'k' && SendMessageA(window, KYM_BUTTGETPICTURECOUNT, 0, 0) == 0) {
    for (WPARAM slot = 0; slot < 4; ++slot) SendMessageA(window, KYM_BUTTSETPICTURE, slot, 0);
  }
  // The usual colours are read right after creation, before HGLoadField applies any cell's look.
  keepUsualColours(f);
  // The procedure returned by HCtlSubclass is stored in the property that fieldFilter chains to.
  SetPropA(window, kOriginalProc, reinterpret_cast<HANDLE>(HCtlSubclass(window, fieldFilter)));
  // The check field was created before its filter existed. Forcing a frame change reruns
  // WM_NCCALCSIZE through the filter, so the 2-pixel inset takes effect.
  if (f->fieldClass == 'k') SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HGMakeFieldWindows(HGridRecord* r) {
  for (HGField* f : r->data->columns) HGMakeFieldWindow(r, f);
}

void HGLoadField(HGridRecord* r) {
  HGField* f = currentFieldColumn(r);
  if (f == nullptr) return;
  HWND window = f->fieldWindow->window;
  BYTE* current = HGReachRow(r->data, r->currentRow);
  HGCellState look{};
  // If the cell's state cannot be read, the field keeps its previous contents and colours.
  if (!HGGetState(r->data, current, HGPositionOfColumn(r->data, r->currentColumn), &look)) return;
  // The zero-filled copy is one byte longer than the value and at least 32 bytes, so a full-width
  // value is still followed by a zero byte. A width of 40 gives 41 bytes, and a width of 8 gives
  // 32.
  std::vector<BYTE> value(std::max<size_t>(static_cast<size_t>(std::max<short>(f->valueWidth, 0)) + 1, 32), 0);
  std::memcpy(value.data(), current + f->offset, static_cast<size_t>(std::max<short>(f->valueWidth, 0)));
  const LPARAM pointer = (look.marks & HGM_NULL) ? 0 : reinterpret_cast<LPARAM>(value.data());
  // A cell's look stands in for the field's own colours and font while the
  // field is on that cell; another cell gets the field's own back.
  const bool on = look.lookOn != 0;
  const COLORREF text = on && look.text != kHCtlNoColor ? look.text : f->usualText;
  const COLORREF background = on && look.background != kHCtlNoColor ? look.background : f->usualBackground;
  auto* font = on && look.font != 0 ? reinterpret_cast<HFONT>(static_cast<uintptr_t>(look.font)) : r->head.font;
  SendMessageA(window, KYM_SETTEXTCOLOR, 0, static_cast<LPARAM>(text));
  SendMessageA(window, KYM_SETBKCOLOR, 0, static_cast<LPARAM>(background));
  // The font is sent only when it differs from the one the field record holds.
  if (f->fieldWindow->font != font) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  EnableWindow(window, look.disabled == 0);
  // While editing is set, HGCommitField returns at once, so notifications raised by loading are
  // not written back into the cell.
  r->editing = TRUE;
  switch (f->fieldClass) {
    case 'e': case 'c': SendMessageA(window, KYM_SETDATA, 0, pointer); break;
    case 'k': SendMessageA(window, KYM_BUTTSETVALUE, 0, pointer); break;
    case 'd': case 'l':
      // Coded columns select the entry by its code, others by its data.
      SendMessageA(window, (f->flags & HGC_CODED) ? KYM_LISTSELECTCODE : KYM_LISTSELECTDATA, 1, pointer);
      break;
    default: break;
  }
  SendMessageA(window, KYM_SETFLAG2000, 0, 0);
  r->editing = FALSE;
}

void HGPlaceField(HGridRecord* r) {
  HGField* f = currentFieldColumn(r);
  HWND focus = GetFocus();
  // The field counts as focused when the grid or any of its children has focus, or when the
  // field-focus flag is set.
  const bool focused = focus == r->head.window || (focus != nullptr && IsChild(r->head.window, focus)) ||
                       (r->head.flags & HGF_FIELDFOCUS);
  RECT cell{};
  const int position = f ? HGPositionOfColumn(r->data, r->currentColumn) : -1;
  // The field is visible only when the cell has a rectangle, its row lies among the visible rows
  // from topRow, and its column is not hidden.
  const bool visible = f != nullptr && HGCellRect(r, position, r->currentRow, &cell) && r->currentRow >= r->topRow &&
                       r->currentRow < r->topRow + r->visibleRows && !(f->flags & HGC_HIDDEN);
  if (r->currentField != nullptr && (f == nullptr || r->currentField != f->fieldWindow)) HGHideField(r);
  if (f == nullptr || !visible || !(focused || (r->data->options & HGO_KEEPFIELD))) {
    // A field with the field-focus flag set is left as it is, even when it may not be shown.
    if (f != nullptr && !(r->head.flags & HGF_FIELDFOCUS)) HGHideField(r);
    return;
  }
  HWND window = f->fieldWindow->window;
  // The field is loaded only when the shown field window changes; a move that keeps the same field
  // window does not reload it here.
  if (r->currentField != f->fieldWindow) {
    r->currentField = f->fieldWindow;
    HGLoadField(r);
  }
  if (r->editBar != nullptr) {
    SetDlgItemTextA(r->editBar, IDC_HGRIDEDITTITLE, f->title);
    RECT place;
    GetWindowRect(GetDlgItem(r->editBar, IDC_HGRIDEDITFIELD), &place);
    // The placeholder's screen rectangle is mapped into the bar's client coordinates, both corners
    // at once. The field is then placed there, 2 pixels narrower than the placeholder.
    MapWindowPoints(nullptr, r->editBar, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(window, HWND_TOP, place.left, place.top, place.right - place.left - 2, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  r->head.flags |= HGF_FIELDSHOWN;
}

void HGHideField(HGridRecord* r) {
  if (r->currentField != nullptr && IsWindow(r->currentField->window)) {
    // Focus goes back to the grid before hiding, so it never stays on a hidden window.
    if (GetFocus() == r->currentField->window) SetFocus(r->head.window);
    ShowWindow(r->currentField->window, SW_HIDE);
  }
  r->currentField = nullptr;
  r->head.flags &= static_cast<WORD>(~HGF_FIELDSHOWN);
}

BOOL HGCommitField(HGridRecord* r) {
  HGField* f = currentFieldColumn(r);
  // Returns TRUE with nothing stored when there is no field, a commit or load is under way, the
  // field lacks the focus flag, or the value width is under 1.
  if (f == nullptr || r->committing || r->editing || !(r->head.flags & HGF_FIELDFOCUS) || f->valueWidth < 1)
    return TRUE;
  HWND window = f->fieldWindow->window;
  // Only a nonzero KYM_GETFLAG2000 answer leads to a store. Loading and a successful store both
  // send KYM_SETFLAG2000.
  if (SendMessageA(window, KYM_GETFLAG2000, 0, 0) == 0) return TRUE;
  // Until the store returns, committing makes any nested call to this function return TRUE at
  // once.
  r->committing = TRUE;
  std::vector<BYTE> value(std::max<size_t>(static_cast<size_t>(f->valueWidth) + 1, 32), 0);
  const auto size = static_cast<WPARAM>(value.size());
  const auto buffer = reinterpret_cast<LPARAM>(value.data());
  LRESULT got = 0;
  switch (f->fieldClass) {
    case 'e': case 'c': got = SendMessageA(window, KYM_GETDATA, size, buffer); break;
    // Any positive answer from the check field counts as a value and stores the buffer.
    case 'k': got = SendMessageA(window, KYM_BUTTGETVALUE, 0, buffer) > 0 ? 1 : 0; break;
    case 'd': case 'l':
      got = SendMessageA(window, (f->flags & HGC_CODED) ? KYM_LISTGETCURCODE : KYM_LISTGETCURDATA, size, buffer);
      break;
    default: break;
  }
  HWND grid = r->head.window;
  // A field that reports no value (0 or less) is stored as a NULL cell.
  const int stored = HGSetCell(r, r->currentColumn, r->currentRow, got > 0 ? value.data() : nullptr);
  if (HGRecordOf(grid) != r) return FALSE;  // the owner destroyed the grid meanwhile
  r->committing = FALSE;
  // A failed store returns FALSE with committing already cleared and without sending
  // KYM_SETFLAG2000.
  if (stored == 0) return FALSE;
  SendMessageA(window, KYM_SETFLAG2000, 0, 0);
  return TRUE;
}
