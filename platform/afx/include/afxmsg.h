// Message maps: the static tables through which a window or command target
// names its handlers, the framework's private messages and the ON_ macros.
//
// A class declares DECLARE_MESSAGE_MAP() and defines its table with
// BEGIN_MESSAGE_MAP(theClass, baseClass) ... END_MESSAGE_MAP(). Each entry
// says which message (and, for commands and notifications, which code and
// id range) it takes, and holds a small function that unpacks wParam and
// lParam and calls the handler with the signature the framework documents
// for that message (OnSize(UINT nType, int cx, int cy) ...). The unpacking
// is written once per macro below, typed, so a handler of the wrong
// signature does not compile. Lookups walk the class's table, then its base
// class's, up to CCmdTarget.
#pragma once

#include "afxdefs.h"
#include "afxgeom.h"

// Only declared here. The typedefs and the AfxScrollBarFromHandle prototype need no more than
// that. The macro bodies below call CWnd::FromHandle, CDC::FromHandle and CMenu::FromHandle and
// write CCmdUI::m_bContinueRouting, so the file that holds a message map must see those classes'
// full definitions.
class CCmdTarget;
class CWnd;
class CCmdUI;
class CDC;
class CMenu;
class CScrollBar;

// The framework's private window messages (numbers other code relies on).
#define WM_QUERYAFXWNDPROC 0x0360   // answers 1 from a window run by AfxWndProc
// These numbers run consecutively from 0x0360, with a gap after 0x036E. A new private message
// should take an unused number rather than shift these.
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362  // status-bar prompt: wParam string id or lParam text
#define WM_IDLEUPDATECMDUI 0x0363   // idle update of command user-interface objects
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A          // sent by a modal loop while its queue is empty; lParam the idle count
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375  // puts the prompt back unless the frame has WF_NOPOPMSG
#define WM_HELPPROMPTADDR 0x0376    // answers the address of a window's help prompt context
// The reflected form is this base plus the original number. WM_COMMAND 0x0111 becomes 0xBD11 and
// WM_NOTIFY 0x004E becomes 0xBC4E.
#define WM_REFLECT_BASE 0xBC00      // a child's notification sent back to it: WM_REFLECT_BASE + message

// Notification codes of command routing (HIWORD of OnCmdMsg's nCode holds
// the message, WM_COMMAND when 0).
#define CN_COMMAND 0
// All bits are set, so it cannot clash with CN_COMMAND 0. The entry's nCode field holds it as
// (UINT)-1.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// The extra argument of WM_NOTIFY routing (OnCmdMsg's pExtra).
struct AFX_NOTIFY {
  // The handler gives its WM_NOTIFY answer through this pointer, not through AFX_MSGCALL::result.
  // The ON_NOTIFY unpackers pass it straight to the handler.
  LRESULT* pResult;
  // Passed unchanged to the handler. In the range and _EX forms it is the second argument, after
  // the id.
  NMHDR* pNMHDR;
};

// The reflected colour message (WM_REFLECT_BASE + WM_CTLCOLOR, 0xBC19)
// carries this record in lParam: the control, its device context and the
// control kind CTLCOLOR_MSGBOX .. CTLCOLOR_STATIC (the WM_CTLCOLOR*
// message minus WM_CTLCOLORMSGBOX).
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  // Example: WM_CTLCOLOREDIT 0x0133 minus WM_CTLCOLORMSGBOX 0x0132 gives 1, which is
  // CTLCOLOR_EDIT.
  UINT nCtlType;
};
// The order follows WM_CTLCOLORMSGBOX .. WM_CTLCOLORSTATIC, so subtracting gives the kind
// directly: 0x0138 - 0x0132 = 6, CTLCOLOR_STATIC.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// One message or command on its way to a handler.
struct AFX_MSGCALL {
  // This is the message as received. ON_WM_CTLCOLOR derives the control kind from it, so it must
  // be the actual WM_CTLCOLOR* number, even though that entry is keyed by WM_CTLCOLOR.
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;     // the message's answer, set by the handler's unpacker
  // The range forms pass this to the handler, so one function can serve several ids and tell them
  // apart.
  UINT nID = 0;           // command or control id (commands and notifications)
  void* pExtra = nullptr; // CCmdUI* for CN_UPDATE_COMMAND_UI, AFX_NOTIFY* for WM_NOTIFY
};

// Calls one handler on pTarget (of the class whose table holds the entry);
// FALSE when the handler declined (the _EX forms, a CCmdUI that continues
// routing), so that routing goes on.
typedef BOOL (*AFX_PMSGCALL)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// Window-message entries leave nCode, nID and nLastID at 0. Registered-message entries put 0xC000
// in nMessage and keep the real number behind pnRegistered, because that number exists only at run
// time, after the static table is built.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // window message, WM_COMMAND or WM_NOTIFY (+ WM_REFLECT_BASE when reflected)
  // The ON_CONTROL and ON_NOTIFY macros cut the code to a WORD before it is widened to UINT here.
  UINT nCode;                // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
  // Single-id forms store the same id in both fields. Reflected forms store 0 in both.
  UINT nID;                  // first id of the range
  UINT nLastID;              // last id of the range
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
  // Each is a lambda without captures, which converts to this plain function pointer. A body that
  // captured anything would not compile.
  AFX_PMSGCALL pfn;          // null ends the table
};

// END_MESSAGE_MAP builds one of these per class, as a function-local static. The link to the base
// class goes through a function, not a pointer to the base's table, so the base's static is built
// on first use and no static initialisation order matters.
struct AFX_MSGMAP {
  // END_MESSAGE_MAP sets this to &TheBaseClass::GetThisMessageMap. A lookup calls it to step to
  // the base class's table.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  // Points to the first entry of the array that ends with the all-zero row.
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg found, when asked to look only (CCmdUI::DoUpdate asks
// whether any handler exists).
struct AFX_CMDHANDLERINFO {
  // The object whose map held the matching entry.
  CCmdTarget* pTarget;
  // The entry that was found. Its pfn has not been called when only a lookup was asked for.
  const AFX_MSGMAP_ENTRY* pEntry;
};

#define afx_msg

// Leaves the class at protected: access, so members written after it without their own label are
// protected. GetMessageMap is marked override, so the class must derive from one that declares it
// virtual.
#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initialiser that END_MESSAGE_MAP closes, so the two must pair
// in one file. The ThisClass and TheBaseClass typedefs are what AFX_THIS and END_MESSAGE_MAP use.
// If baseClass is not the real direct base, lookup follows the wrong chain of tables.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                             \
    typedef theClass ThisClass;                                                 \
    typedef baseClass TheBaseClass;                                             \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The row with a null pfn stops the walk over this class's entries. Both statics are built on the
// first call and shared by every object of the class.
#define END_MESSAGE_MAP()                                                       \
    {0, 0, 0, 0, nullptr, nullptr}};                                            \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                         \
  }

// --- building blocks -------------------------------------------------------
// The handler's object; `call` is the AFX_MSGCALL.
#define AFX_THIS static_cast<ThisClass*>(pTarget)
// body is the braced lambda body. It sees the parameters under the names pTarget and call, which
// AFX_THIS and every unpacker below depend on. Every field is cast to UINT, so callers may pass
// negative or WORD codes.
#define AFX_ENTRY(msg, code, id, lastId, body) \
  {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), nullptr, [](CCmdTarget* pTarget, AFX_MSGCALL& call) -> BOOL body},
// Plain window messages carry no notification code or id, so both ids and the code stay 0.
#define AFX_MSG_ENTRY(msg, body) AFX_ENTRY(msg, 0, 0, 0, body)
// GET_X_LPARAM sign-extends. A low word of 0xFFF6, from a point left of the primary monitor's
// origin, becomes x = -10, not 65526.
#define AFX_LPOINT CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))

// --- window messages ---------------------------------------------------------
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, { call.result = AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE; })
// The handler's BOOL becomes the message's answer. FALSE there makes window creation fail.
#define ON_WM_NCCREATE() \
  AFX_MSG_ENTRY(WM_NCCREATE, { call.result = AFX_THIS->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE; })
// These handlers return nothing, so call.result keeps its initial 0.
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, { AFX_THIS->OnDestroy(); return TRUE; })
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, { AFX_THIS->OnNcDestroy(); return TRUE; })
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, { AFX_THIS->OnClose(); return TRUE; })
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, { AFX_THIS->OnPaint(); return TRUE; })
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, { AFX_THIS->OnNcPaint(); return TRUE; })
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, { AFX_THIS->OnSysColorChange(); return TRUE; })
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, { AFX_THIS->OnCancelMode(); return TRUE; })
#define ON_WM_CHILDACTIVATE() AFX_MSG_ENTRY(WM_CHILDACTIVATE, { AFX_THIS->OnChildActivate(); return TRUE; })
// Width and height are the low and high words of lParam. For example, lParam 0x01E00280 gives cx =
// 640 and cy = 480.
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, { AFX_THIS->OnSize((UINT)call.wParam, (short)LOWORD(call.lParam), (short)HIWORD(call.lParam)); return TRUE; })
// The short casts keep negative positions negative. A low word of 0xFFEC gives x = -20, as for a
// window partly off the left of the screen.
#define ON_WM_MOVE() \
  AFX_MSG_ENTRY(WM_MOVE, { AFX_THIS->OnMove((short)LOWORD(call.lParam), (short)HIWORD(call.lParam)); return TRUE; })
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, { AFX_THIS->OnTimer((UINT_PTR)call.wParam); return TRUE; })
// wParam names the window that is losing focus and may be null. The handler receives whatever
// CWnd::FromHandle makes of it.
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, { AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE; })
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, { AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE; })
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, { AFX_THIS->OnEnable((BOOL)call.wParam); return TRUE; })
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, { AFX_THIS->OnShowWindow((BOOL)call.wParam, (UINT)call.lParam); return TRUE; })
// A nonzero answer tells the system that the background has been erased.
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, { call.result = AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); return TRUE; })
// Every WM_CTLCOLOR* message (the control kind is the message's).
#define ON_WM_CTLCOLOR()                                                                              \
  AFX_MSG_ENTRY(WM_CTLCOLOR, {                                                                        \
    call.result = reinterpret_cast<LRESULT>(AFX_THIS->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), \
                                                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                                                 call.message - WM_CTLCOLORMSGBOX));  \
    return TRUE;                                                                                      \
  })
// wParam carries the MK_* key-state flags and lParam the client coordinates.
#define AFX_MOUSE_ENTRY(msg, fn) AFX_MSG_ENTRY(msg, { AFX_THIS->fn((UINT)call.wParam, AFX_LPOINT); return TRUE; })
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// The unpacking matches the client mouse entries. For these messages, though, wParam is a hit-test
// code and the point is in screen coordinates.
#define AFX_NCMOUSE_ENTRY(msg, fn) AFX_MSG_ENTRY(msg, { AFX_THIS->fn((UINT)call.wParam, AFX_LPOINT); return TRUE; })
#define ON_WM_NCLBUTTONDOWN() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONDBLCLK() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_NCMOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
// The delta is signed. A high word of 0xFF88 is -120, one notch toward the user. The point is in
// screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                     \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, {                                                                               \
    call.result = AFX_THIS->OnMouseWheel(LOWORD(call.wParam), (short)HIWORD(call.wParam), AFX_LPOINT);         \
    return TRUE;                                                                                               \
  })
// The low word of lParam is the repeat count and the high word holds the scan code and flags. The
// handler receives them as its second and third arguments.
#define AFX_KEY_ENTRY(msg, fn) \
  AFX_MSG_ENTRY(msg, { AFX_THIS->fn((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)); return TRUE; })
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
// The scroll-bar control of a scroll message as a CScrollBar (its own
// object when it is one, else a temporary one); null for a window's bars.
CScrollBar* AfxScrollBarFromHandle(HWND hWnd);
// The low word of wParam is the scroll code, and the high word is the thumb position, cast to
// short.
#define AFX_SCROLL_ENTRY(msg, fn)                                                                           \
  AFX_MSG_ENTRY(msg, {                                                                                      \
    AFX_THIS->fn(LOWORD(call.wParam), (short)HIWORD(call.wParam),                                            \
                 AfxScrollBarFromHandle(reinterpret_cast<HWND>(call.lParam)));                               \
    return TRUE;                                                                                            \
  })
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
// wParam is the control id. The answer is set to TRUE after the handler runs, which is what the
// system expects for a handled WM_DRAWITEM.
#define ON_WM_DRAWITEM()                                                                              \
  AFX_MSG_ENTRY(WM_DRAWITEM, {                                                                        \
    AFX_THIS->OnDrawItem((int)call.wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam));          \
    call.result = TRUE;                                                                               \
    return TRUE;                                                                                      \
  })
// As with WM_DRAWITEM, the answer is TRUE whatever the handler did.
#define ON_WM_MEASUREITEM()                                                                           \
  AFX_MSG_ENTRY(WM_MEASUREITEM, {                                                                     \
    AFX_THIS->OnMeasureItem((int)call.wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam));    \
    call.result = TRUE;                                                                               \
    return TRUE;                                                                                      \
  })
// The low word is WA_ACTIVE, WA_CLICKACTIVE or WA_INACTIVE, and the high word is the minimised
// flag. lParam is the other window and may be null.
#define ON_WM_ACTIVATE()                                                                              \
  AFX_MSG_ENTRY(WM_ACTIVATE, {                                                                        \
    AFX_THIS->OnActivate(LOWORD(call.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)),  \
                         (BOOL)HIWORD(call.wParam));                                                  \
    return TRUE;                                                                                      \
  })
// lParam is the id of the thread that owns the window being activated or deactivated.
#define ON_WM_ACTIVATEAPP() \
  AFX_MSG_ENTRY(WM_ACTIVATEAPP, { AFX_THIS->OnActivateApp((BOOL)call.wParam, (DWORD)call.lParam); return TRUE; })
#define ON_WM_GETMINMAXINFO() \
  AFX_MSG_ENTRY(WM_GETMINMAXINFO, { AFX_THIS->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)); return TRUE; })
// The low word of lParam is the hit-test code and the high word the mouse message. A TRUE answer
// stops further cursor processing.
#define ON_WM_SETCURSOR()                                                                                 \
  AFX_MSG_ENTRY(WM_SETCURSOR, {                                                                           \
    call.result = AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),            \
                                        LOWORD(call.lParam), HIWORD(call.lParam));                        \
    return TRUE;                                                                                          \
  })
// The handler's MA_* code becomes the answer.
#define ON_WM_MOUSEACTIVATE()                                                                             \
  AFX_MSG_ENTRY(WM_MOUSEACTIVATE, {                                                                       \
    call.result = AFX_THIS->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),        \
                                            LOWORD(call.lParam), HIWORD(call.lParam));                    \
    return TRUE;                                                                                          \
  })
// The point is in screen coordinates. AFX_LPOINT keeps the (-1, -1) that a menu opened from the
// keyboard sends.
#define ON_WM_CONTEXTMENU()                                                                               \
  AFX_MSG_ENTRY(WM_CONTEXTMENU, {                                                                         \
    AFX_THIS->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), AFX_LPOINT);           \
    return TRUE;                                                                                          \
  })
// wParam is passed whole. The system uses its low four bits, so a handler compares nID & 0xFFF0.
#define ON_WM_SYSCOMMAND() \
  AFX_MSG_ENTRY(WM_SYSCOMMAND, { AFX_THIS->OnSysCommand((UINT)call.wParam, call.lParam); return TRUE; })
#define ON_WM_INITMENU() \
  AFX_MSG_ENTRY(WM_INITMENU, { AFX_THIS->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam))); return TRUE; })
// The low word of lParam is the popup's index and the high word the system-menu flag.
#define ON_WM_INITMENUPOPUP()                                                                             \
  AFX_MSG_ENTRY(WM_INITMENUPOPUP, {                                                                       \
    AFX_THIS->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), LOWORD(call.lParam), \
                              (BOOL)HIWORD(call.lParam));                                                 \
    return TRUE;                                                                                          \
  })
// The low word is the item id or index and the high word the MF_* flags. Flags of 0xFFFF with a
// null menu mean that the menu closed.
#define ON_WM_MENUSELECT()                                                                                \
  AFX_MSG_ENTRY(WM_MENUSELECT, {                                                                          \
    AFX_THIS->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)); \
    return TRUE;                                                                                          \
  })
// The point is in screen coordinates, and the HT* code becomes the answer.
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, { call.result = AFX_THIS->OnNcHitTest(AFX_LPOINT); return TRUE; })
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, { AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)); return TRUE; })
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, { AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)); return TRUE; })
// The handler's DLGC_* bits become the answer.
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, { call.result = AFX_THIS->OnGetDlgCode(); return TRUE; })
// Only the event is taken from wParam. The child id in its high word is dropped, and lParam passes
// whole.
#define ON_WM_PARENTNOTIFY() \
  AFX_MSG_ENTRY(WM_PARENTNOTIFY, { AFX_THIS->OnParentNotify(LOWORD(call.wParam), call.lParam); return TRUE; })
// Unlike most messages here, lParam, not wParam, holds the window that gains the capture.
#define ON_WM_CAPTURECHANGED() \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, { AFX_THIS->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))); return TRUE; })
// The COPYDATASTRUCT and its data are valid only during this call.
#define ON_WM_COPYDATA()                                                                                  \
  AFX_MSG_ENTRY(WM_COPYDATA, {                                                                            \
    call.result = AFX_THIS->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),             \
                                       reinterpret_cast<COPYDATASTRUCT*>(call.lParam));                   \
    return TRUE;                                                                                          \
  })
#define ON_WM_ENTERIDLE() \
  AFX_MSG_ENTRY(WM_ENTERIDLE, { AFX_THIS->OnEnterIdle((UINT)call.wParam, CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))); return TRUE; })

// --- commands, control notifications and WM_NOTIFY ---------------------------
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, { AFX_THIS->memberFxn(); return TRUE; })
// The handler's BOOL becomes the entry's result. FALSE counts as declined, so routing goes on to
// other targets.
#define ON_COMMAND_EX(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, { return AFX_THIS->memberFxn(call.nID); })
// Every id from id to idLast, inclusive, reaches the one handler, which tells them apart by
// call.nID.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, { AFX_THIS->memberFxn(call.nID); return TRUE; })
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, { return AFX_THIS->memberFxn(call.nID); })
// The handler is called with the CCmdUI of the item; routing stops unless
// it calls ContinueRouting().
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ON_UPDATE_COMMAND_UI_RANGE(id, id, memberFxn)
// m_bContinueRouting is cleared before the call, so no value from an earlier handler carries over.
// If the handler sets it, the entry answers FALSE and routing goes on.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                            \
  AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, {                          \
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.pExtra);                              \
    pCmdUI->m_bContinueRouting = FALSE;                                              \
    AFX_THIS->memberFxn(pCmdUI);                                                     \
    return !pCmdUI->m_bContinueRouting;                                              \
  })
// BN_CLICKED is 0, the same as CN_COMMAND. So ON_BN_CLICKED(id, f) and ON_COMMAND(id, f) build the
// same entry except for the handler body.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, id, { AFX_THIS->memberFxn(); return TRUE; })
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, idLast, { AFX_THIS->memberFxn(call.nID); return TRUE; })
// The code is cut to a WORD: NM_CLICK (-2) is stored as 0xFFFE. The handler writes its answer
// through pResult.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                     \
  AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, {                                             \
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                                  \
    AFX_THIS->memberFxn(pNotify->pNMHDR, pNotify->pResult);                                       \
    return TRUE;                                                                                  \
  })
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
  AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, {                                         \
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                                  \
    AFX_THIS->memberFxn(call.nID, pNotify->pNMHDR, pNotify->pResult);                             \
    return TRUE;                                                                                  \
  })
// Expands to the range form with one id, so its handler takes the id first, unlike the handler of
// ON_NOTIFY.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) ON_NOTIFY_EX_RANGE(wNotifyCode, id, id, memberFxn)
// The handler's BOOL is the entry's result, and FALSE counts as declined.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                    \
  AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, {                                         \
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                                  \
    return AFX_THIS->memberFxn(call.nID, pNotify->pNMHDR, pNotify->pResult);                      \
  })

// Any message by number, handler LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, { call.result = AFX_THIS->memberFxn(call.wParam, call.lParam); return TRUE; })
// The table keeps the variable's address, not its value, so the variable must outlive the table
// and hold the number RegisterWindowMessage returned. 0xC000 is the start of the range that
// function returns.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                              \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* pTarget, AFX_MSGCALL& call) -> BOOL {           \
     call.result = AFX_THIS->memberFxn(call.wParam, call.lParam);                                       \
     return TRUE;                                                                                       \
   }},
// Messages posted to a thread (no window), handler void (WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, { AFX_THIS->memberFxn(call.wParam, call.lParam); return TRUE; })
// Like ON_REGISTERED_MESSAGE, but the handler returns void and the answer stays 0.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                       \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* pTarget, AFX_MSGCALL& call) -> BOOL {           \
     AFX_THIS->memberFxn(call.wParam, call.lParam);                                                     \
     return TRUE;                                                                                       \
   }},

// Control notifications by control kind.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Each of these is ON_CONTROL with the control's notification code, so the handler takes no
// arguments. Use ON_CONTROL_RANGE to get the id.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// EN_CHANGE follows the screen update, while EN_UPDATE comes before it.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// A list box sends these only when it has the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// CBN_SELENDOK and CBN_SELENDCANCEL tell whether the user kept or dropped the selection when the
// list closed.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// A static control sends these only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// --- reflected notifications (entries of the control's own map) -------------
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, { AFX_THIS->memberFxn(); return TRUE; })
// Stored with both ids 0 and keyed by WM_COMMAND + WM_REFLECT_BASE, 0xBD11. The handler takes no
// arguments and its BOOL is the answer.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, { return AFX_THIS->memberFxn(); })
// Keyed by WM_NOTIFY + WM_REFLECT_BASE, 0xBC4E, with both ids 0. The handler receives the header
// and the result pointer, without an id.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                 \
  AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, {                             \
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                                  \
    AFX_THIS->memberFxn(pNotify->pNMHDR, pNotify->pResult);                                       \
    return TRUE;                                                                                  \
  })
// The handler's BOOL becomes the entry's result, and FALSE counts as declined.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                              \
  AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, {                             \
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                                  \
    return AFX_THIS->memberFxn(pNotify->pNMHDR, pNotify->pResult);                                \
  })
// The control's own update handler, asked by UpdateDialogControls first.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                      \
  AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, (WORD)-1, 0, 0, {                          \
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.pExtra);                              \
    pCmdUI->m_bContinueRouting = FALSE;                                              \
    AFX_THIS->memberFxn(pCmdUI);                                                     \
    return !pCmdUI->m_bContinueRouting;                                              \
  })
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null brush leaves the
// message to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                  \
  AFX_MSG_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, {                                                  \
    AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(call.lParam);                            \
    call.result = reinterpret_cast<LRESULT>(AFX_THIS->CtlColor(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType)); \
    return TRUE;                                                                                  \
  })
// The handler is the control's DrawItem, whose signature matches CButton::DrawItem as overridden
// by CBitmapButton. The answer is TRUE, as for ON_WM_DRAWITEM.
#define ON_WM_DRAWITEM_REFLECT()                                                                  \
  AFX_MSG_ENTRY(WM_DRAWITEM + WM_REFLECT_BASE, {                                                  \
    AFX_THIS->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam));                          \
    call.result = TRUE;                                                                           \
    return TRUE;                                                                                  \
  })
// The handler is the control's MeasureItem. The answer is TRUE whatever it does.
#define ON_WM_MEASUREITEM_REFLECT()                                                               \
  AFX_MSG_ENTRY(WM_MEASUREITEM + WM_REFLECT_BASE, {                                               \
    AFX_THIS->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam));                    \
    call.result = TRUE;                                                                           \
    return TRUE;                                                                                  \
  })
// No scroll-bar pointer is passed, since the control is itself the bar. The thumb position is cast
// to short.
#define ON_WM_HSCROLL_REFLECT() \
  AFX_MSG_ENTRY(WM_HSCROLL + WM_REFLECT_BASE, { AFX_THIS->HScroll(LOWORD(call.wParam), (short)HIWORD(call.wParam)); return TRUE; })
#define ON_WM_VSCROLL_REFLECT() \
  AFX_MSG_ENTRY(WM_VSCROLL + WM_REFLECT_BASE, { AFX_THIS->VScroll(LOWORD(call.wParam), (short)HIWORD(call.wParam)); return TRUE; })
// The handler gets the event from the low word of wParam, and lParam whole. The high word of
// wParam is dropped, as in ON_WM_PARENTNOTIFY.
#define ON_WM_PARENTNOTIFY_REFLECT() \
  AFX_MSG_ENTRY(WM_PARENTNOTIFY + WM_REFLECT_BASE, { AFX_THIS->ParentNotify(LOWORD(call.wParam), call.lParam); return TRUE; })
