// Loading the library registers its classes (so that a program creating a
// "ToolbarWindow32" from a dialog template works without calling
// InitCommonControls, as it does on Windows with the library loaded);
// InitCommonControls(Ex) makes sure of it again.
#include "commonstate.h"

#include <algorithm>
#include <mutex>

namespace win32::comctl {

// Fills in the sender's handle, its control id and `code`, then sends WM_NOTIFY with the id as
// wParam; the target's answer is the result, 0 when there is no target window.
LRESULT notify(HWND from, UINT code, NMHDR* header, HWND target) {
  if (!target) target = reportTarget(from);
  if (!target || !IsWindow(target)) return 0;
  header->hwndFrom = from;
  header->idFrom = (UINT_PTR)GetDlgCtrlID(from);
  header->code = code;
  return SendMessageA(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// A child reports to its parent, any other window to its owner.
HWND reportTarget(HWND hwnd) {
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return GetParent(hwnd);
  return GetWindow(hwnd, GW_OWNER);
}

void setScrollBar(HWND window, int bar, int count, int page, int pos) {
  // The range runs from 0 to count - 1 (0 to 0 when empty) and the page is at least 1.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                static_cast<UINT>(std::max(1, page)), pos, 0};
  SetScrollInfo(window, bar, &si, TRUE);
}

void alignToParent(HWND hwnd, int height, DWORD defaultEdge) {
  DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
  HWND parent = GetParent(hwnd);
  if ((style & CCS_NORESIZE) || !parent) return;
  RECT pc{};
  GetClientRect(parent, &pc);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&wr), 2);
  int x = wr.left, y = wr.top, width = wr.right - wr.left;
  // Without CCS_NOPARENTALIGN the control spans the parent's client width at x = 0, and the low
  // two style bits pick the edge, defaultEdge when they are 0: CCS_BOTTOM sits `height` above the
  // client bottom, CCS_NOMOVEY keeps its top, anything else goes to the top; with it, only the
  // height changes.
  if (!(style & CCS_NOPARENTALIGN)) {
    DWORD edge = style & 3;
    if (edge == 0) edge = defaultEdge;
    x = 0;
    width = pc.right;
    y = edge == CCS_BOTTOM ? pc.bottom - height : (edge == CCS_NOMOVEY ? wr.top : 0);
  }
  SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool registerControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor, int backgroundColor) {
  WNDCLASSA wc{};
  // CS_GLOBALCLASS lets windows of any module in the process use the class, and every class
  // reserves kStateBytes of window extra bytes.
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = cursor ? LoadCursorA(nullptr, cursor) : nullptr;
  wc.hbrBackground = backgroundColor ? (HBRUSH)(INT_PTR)backgroundColor : nullptr;
  wc.lpszClassName = name;
  if (RegisterClassA(&wc)) return true;
  // A class already registered counts as success, so registering again answers true.
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

namespace {

void registerAll() {
  static std::once_flag once;
  // call_once makes the load-time call and every later InitCommonControls call register the
  // classes once, even from several threads.
  std::call_once(once, [] {
    registerToolbar();
    registerStatusBar();
    registerUpDown();
    registerToolTips();
    registerTabControl();
    registerListView();
    registerTreeView();
  });
}

// Initializing this namespace-scope constant runs the registration when the library's statics are
// initialized.
const bool kRegisteredAtLoad = (registerAll(), true);

}  // namespace
}  // namespace win32::comctl

extern "C" void WINAPI InitCommonControls(void) { win32::comctl::registerAll(); }

extern "C" BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // Only the size field is checked; whatever dwICC names, every class is registered.
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win32::comctl::registerAll();
  return TRUE;
}

extern "C" BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT tme) { return TrackMouseEvent(tme); }
