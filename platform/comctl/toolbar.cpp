// The "ToolbarWindow32" control: a row (or rows) of buttons showing images
// of bitmap strips and their text (below the image, or beside it with
// TBSTYLE_LIST), with check and check-group buttons, drop-down buttons,
// separators, states set by TB_* messages, WM_COMMAND to the parent on a
// click, tool tips asked from the parent through TTN_NEEDTEXT, rows wrapped
// to the width, and placement at the parent's top or bottom (CCS_*).
//
// The window procedure looks each message up in one table (kHandlers) and
// calls its handler; the handlers live in the files of their family (see
// toolbar.h).
#include "toolbar.h"

#include <algorithm>
#include <array>

namespace win32::comctl::toolbar {
namespace {

LRESULT onCreate(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM) {
  if (styleOf(hwnd) & TBSTYLE_TOOLTIPS) createOwnTooltips(hwnd, tb);
  layout(hwnd, tb);
  return 0;
}

LRESULT onSetFont(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  tb.font = reinterpret_cast<HFONT>(wParam);
  layout(hwnd, tb);
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT onGetFont(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(tb.font); }

LRESULT onButtonStructSize(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  tb.structSize = (UINT)wParam;
  return 0;
}

LRESULT onSetStyle(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  SetWindowLongA(hwnd, GWL_STYLE, (LONG)lParam);
  relayout(hwnd, tb);
  return 0;
}

LRESULT onGetStyle(HWND hwnd, Toolbar&, UINT, WPARAM, LPARAM) { return styleOf(hwnd); }

LRESULT onSetParent(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  HWND old = targetOf(hwnd, tb);
  tb.notifyTarget = (HWND)wParam;
  return reinterpret_cast<LRESULT>(old);
}

LRESULT onSetExtendedStyle(HWND hwnd, Toolbar& tb, UINT, WPARAM, LPARAM lParam) {
  const DWORD old = tb.extendedStyle;
  tb.extendedStyle = (DWORD)lParam;
  relayout(hwnd, tb);
  return old;
}

LRESULT onGetExtendedStyle(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return tb.extendedStyle; }

struct Route {
  UINT msg;
  Handler handle;
};

// Every message the tool bar answers, by family; the others go to DefWindowProcA.
constexpr Route kHandlers[] = {
    // creation and settings (here)
    {WM_CREATE, onCreate}, {WM_SETFONT, onSetFont}, {WM_GETFONT, onGetFont},
    {TB_BUTTONSTRUCTSIZE, onButtonStructSize}, {TB_SETSTYLE, onSetStyle}, {TB_GETSTYLE, onGetStyle},
    {TB_SETPARENT, onSetParent}, {TB_SETEXTENDEDSTYLE, onSetExtendedStyle}, {TB_GETEXTENDEDSTYLE, onGetExtendedStyle},
    // buttons, their states and texts (toolbar_buttons.cpp)
    {TB_ADDBUTTONSA, onAddButtons}, {TB_INSERTBUTTONA, onInsertButton}, {TB_DELETEBUTTON, onDeleteButton},
    {TB_BUTTONCOUNT, onButtonCount}, {TB_GETBUTTON, onGetButton}, {TB_COMMANDTOINDEX, onCommandToIndex},
    {TB_SETCMDID, onSetCommandId}, {TB_ENABLEBUTTON, onStateBit}, {TB_PRESSBUTTON, onStateBit},
    {TB_HIDEBUTTON, onStateBit}, {TB_INDETERMINATE, onStateBit}, {TB_MARKBUTTON, onStateBit},
    {TB_ISBUTTONENABLED, onStateQuery}, {TB_ISBUTTONCHECKED, onStateQuery}, {TB_ISBUTTONPRESSED, onStateQuery},
    {TB_ISBUTTONHIDDEN, onStateQuery}, {TB_ISBUTTONINDETERMINATE, onStateQuery}, {TB_SETSTATE, onSetState},
    {TB_GETSTATE, onGetState}, {TB_CHECKBUTTON, onCheckButton}, {TB_GETBUTTONINFOA, onGetButtonInfo},
    {TB_SETBUTTONINFOA, onSetButtonInfo}, {TB_ADDSTRINGA, onAddString}, {TB_GETBUTTONTEXTA, onGetButtonText},
    {TB_GETSTRINGA, onGetString},
    // images (toolbar_images.cpp)
    {TB_ADDBITMAP, onAddBitmap}, {TB_LOADIMAGES, onLoadImages}, {TB_REPLACEBITMAP, onReplaceBitmap},
    {TB_CHANGEBITMAP, onChangeBitmap}, {TB_GETBITMAP, onGetBitmap}, {TB_SETBITMAPSIZE, onSetBitmapSize},
    {TB_SETIMAGELIST, onSetImageList}, {TB_GETIMAGELIST, onGetImageList},
    // sizes and rows (toolbar_layout.cpp)
    {WM_SIZE, onSize}, {TB_AUTOSIZE, onAutoSize}, {TB_SETBUTTONSIZE, onSetButtonSize},
    {TB_GETBUTTONSIZE, onGetButtonSize}, {TB_SETPADDING, onSetPadding}, {TB_GETPADDING, onGetPadding},
    {TB_SETROWS, onSetRows}, {TB_GETROWS, onGetRows}, {TB_SETMAXTEXTROWS, onSetMaxTextRows},
    {TB_GETTEXTROWS, onGetTextRows}, {TB_GETMAXSIZE, onGetMaxSize}, {TB_SETINDENT, onSetIndent},
    {TB_GETITEMRECT, onGetItemRect}, {TB_GETRECT, onGetItemRect},
    // drawing (toolbar_paint.cpp)
    {WM_PAINT, onPaint}, {WM_PRINTCLIENT, onPaint},
    // the mouse (toolbar_input.cpp)
    {WM_MOUSEMOVE, onMouseMove}, {WM_LBUTTONDOWN, onButtonDown}, {WM_LBUTTONDBLCLK, onButtonDown},
    {WM_LBUTTONUP, onButtonUp}, {WM_MOUSELEAVE, onMouseLeave}, {WM_TIMER, onTimer},
    {WM_CAPTURECHANGED, onCaptureChanged}, {TB_GETHOTITEM, onGetHotItem}, {TB_SETHOTITEM, onSetHotItem},
    {TB_HITTEST, onHitTest},
    // tool tips (toolbar_tips.cpp)
    {WM_NOTIFY, onNotify}, {TB_SETTOOLTIPS, onSetTooltips}, {TB_GETTOOLTIPS, onGetTooltips},
};

Handler handlerOf(UINT msg) {
  for (const Route& r : kHandlers)
    if (r.msg == msg) return r.handle;
  return nullptr;
}

LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    attachState<Toolbar>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Toolbar* tb = toolbarOf(hwnd);
  if (!tb) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    if (tb->ownsTooltips && IsWindow(tb->tooltips)) DestroyWindow(tb->tooltips);
    if (tb->stripList) ImageList_Destroy(tb->stripList);  // the program's own list stays the program's
    detachState<Toolbar>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (Handler handle = handlerOf(msg)) return handle(hwnd, *tb, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace win32::comctl::toolbar

namespace win32::comctl {

void registerToolbar() {
  registerControlClass(TOOLBARCLASSNAMEA, toolbar::toolbarProc, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE + 1);
}

}  // namespace win32::comctl

extern "C" HWND WINAPI CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                                       LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton,
                                       int dxBitmap, int dyBitmap, UINT uStructSize) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, ws | WS_CHILD, 0, 0, 100, 30, hwnd,
                            reinterpret_cast<HMENU>((UINT_PTR)wID), nullptr, nullptr);
  if (!tb) return nullptr;
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, uStructSize, 0);
  if (dxBitmap > 0 && dyBitmap > 0) SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(dxBitmap, dyBitmap));
  if (dxButton > 0 && dyButton > 0) {
    // The buttons grow to hold the bitmap with its margin.
    using win32::comctl::toolbar::kDefaultBitmap, win32::comctl::toolbar::kImageMargin;
    const int imageWidth = dxBitmap > 0 && dyBitmap > 0 ? dxBitmap : kDefaultBitmap.cx;
    const int imageHeight = dxBitmap > 0 && dyBitmap > 0 ? dyBitmap : kDefaultBitmap.cy;
    SendMessageA(tb, TB_SETBUTTONSIZE, 0,
                 MAKELONG(std::max(dxButton, imageWidth + kImageMargin), std::max(dyButton, imageHeight + kImageMargin)));
  }
  if (nBitmaps > 0) {
    TBADDBITMAP add{hBMInst, wBMID};
    SendMessageA(tb, TB_ADDBITMAP, (WPARAM)nBitmaps, reinterpret_cast<LPARAM>(&add));
  }
  if (lpButtons && iNumButtons > 0)
    SendMessageA(tb, TB_ADDBUTTONSA, (WPARAM)iNumButtons, reinterpret_cast<LPARAM>(lpButtons));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  return tb;
}
