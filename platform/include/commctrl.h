// The common controls library (comctl32): tool bars, status bars, up-down
// controls, tool tips, tab control, list view and tree view, with the
// documented names, values and record layouts (64-bit: pointer-sized fields
// where Windows has them).
#pragma once

#include <windows.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// --- initialisation ----------------------------------------------------------
typedef struct tagINITCOMMONCONTROLSEX {
  // Set by the caller to sizeof(INITCOMMONCONTROLSEX) so the library can tell which layout it was
  // handed. The record holds only these two DWORDs, 8 bytes in all.
  DWORD dwSize;
  // A bitwise OR of the ICC_* flags below, naming the control classes to register.
  DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// All eight flags from 0x01 through 0x80 ORed together give 0xFF. This one flag covers list view,
// tree view, bars, tabs, up-down, progress, hot key and animation.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_STANDARD_CLASSES 0x00004000

// Registers the classes with no choice of which. InitCommonControlsEx picks them by dwICC and
// returns FALSE when it cannot register them.
void WINAPI InitCommonControls(void);
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
// TrackMouseEvent under the name the common controls library exports it.
BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

// --- shared styles and notifications -----------------------------------------
#define CCS_TOP 0x00000001L
// CCS_BOTTOM (3) is CCS_TOP (1) with this bit added. Alignment is therefore read from both low
// bits: style & 3 is 1 for top and 3 for bottom, so testing bit 1 alone also matches a bottom bar.
#define CCS_NOMOVEY 0x00000002L
#define CCS_BOTTOM 0x00000003L
// With CCS_NORESIZE the control keeps the size it was created with instead of the width or height
// its parent alignment would give it. CCS_NOPARENTALIGN keeps its position instead.
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

// Message base shared by all common controls. CCM_SETBKCOLOR is reused by the status bar as
// SB_SETBKCOLOR.
#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)


// Notification codes are unsigned and counted down from each range's first value, wrapping below
// zero: NM_CLICK is 0U - 2U, which is 0xFFFFFFFE as a 32-bit UINT. The control ranges (LVN from
// 0U-100U, TVN 0U-400U, TTN 0U-520U, TCN 0U-550U, TBN 0U-700U, UDN 0U-721U, SBN 0U-880U) keep
// their codes apart from these generic ones and from each other.
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
// Sent with an NMCUSTOMDRAW, or with a control's larger record that starts with one. The parent's
// return value combines the CDRF_* answers.
#define NM_CUSTOMDRAW (NM_FIRST - 12)

// Custom draw: the stages a control tells its parent of while it paints,
// the parent's answers, and the item states it reports.
#define CDDS_PREPAINT 0x00000001
#define CDDS_POSTPAINT 0x00000002
#define CDDS_PREERASE 0x00000003
#define CDDS_POSTERASE 0x00000004
// ORed onto a paint stage to say the notice is for one item rather than the whole control:
// CDDS_ITEMPREPAINT is 0x00010000 | 0x00000001, which is 0x00010001.
#define CDDS_ITEM 0x00010000
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_ITEMPREERASE (CDDS_ITEM | CDDS_PREERASE)
#define CDDS_ITEMPOSTERASE (CDDS_ITEM | CDDS_POSTERASE)
// ORed onto an item stage for a sub-item of a report-view list. NMLVCUSTOMDRAW's iSubItem then
// names the column.
#define CDDS_SUBITEM 0x00020000
// Zero. The control draws everything itself and sends no further custom-draw notices for this
// paint.
#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
// The control skips its own drawing of this stage because the parent has drawn it.
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_DOERASE 0x00000008
#define CDRF_NOTIFYPOSTPAINT 0x00000010
// The same bit 0x20 serves two purposes, decided by the stage it answers. Returned from
// CDDS_PREPAINT it asks for item notices; returned from CDDS_ITEMPREPAINT it asks for sub-item
// notices.
#define CDRF_NOTIFYITEMDRAW 0x00000020
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040
#define CDRF_SKIPPOSTPAINT 0x00000100
#define CDIS_SELECTED 0x0001
#define CDIS_GRAYED 0x0002
#define CDIS_DISABLED 0x0004
#define CDIS_CHECKED 0x0008
#define CDIS_FOCUS 0x0010
#define CDIS_DEFAULT 0x0020
#define CDIS_HOT 0x0040
#define CDIS_MARKED 0x0080
#define CDIS_INDETERMINATE 0x0100
#define CDIS_SHOWKEYBOARDCUES 0x0200
// Every custom-draw record starts with this, so a handler can read the stage from it before
// casting to the control's own record.
typedef struct tagNMCUSTOMDRAWINFO {
  NMHDR hdr;
  // One of the CDDS_* stages, with CDDS_ITEM (and CDDS_SUBITEM) ORed in for item notices.
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  // For item stages, the item being drawn: an index for list views, a handle for tree views, a
  // command id for tool bars.
  DWORD_PTR dwItemSpec;
  // CDIS_* bits describing the item's state, valid for item stages.
  UINT uItemState;
  // The item's own application value (its lParam), for item stages.
  LPARAM lItemlParam;
} NMCUSTOMDRAW, *LPNMCUSTOMDRAW;
typedef struct tagNMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  // Text and background colours the parent may change during CDDS_ITEMPREPAINT; the control then
  // draws the item in them.
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
  DWORD dwItemType;
  COLORREF clrFace;
  int iIconEffect;
  int iIconPhase;
  int iPartId;
  int iStateId;
  RECT rcText;
  UINT uAlign;
} NMLVCUSTOMDRAW, *LPNMLVCUSTOMDRAW;
typedef struct tagNMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  // How deep the item lies in the tree, zero at the top level.
  int iLevel;
} NMTVCUSTOMDRAW, *LPNMTVCUSTOMDRAW;

#define TTN_FIRST (0U - 520U)
#define TBN_FIRST (0U - 700U)
#define UDN_FIRST (0U - 721U)
#define SBN_FIRST (0U - 880U)

// --- up-down control ---------------------------------------------------------
#define UPDOWN_CLASSA "msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSA
// 0x7fff is 32767, the largest value the 16-bit range messages carry. UD_MINVAL is its negation,
// -32767.
#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
// After each change, the control writes its position as text into its buddy window.
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
// The window created just before the up-down control in the z-order becomes its buddy.
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
// Position text is written without thousands separators: 1234 rather than 1,234.
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

// The framework's own header may have declared these first (same values).
#ifndef UDM_SETRANGE
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
// Carries the lower limit in wParam and the upper in lParam as full ints. UDM_SETRANGE packs both
// into one LPARAM instead, upper limit in the low word and lower in the high word, each limited to
// 16 bits.
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
// One step of acceleration: after nSec seconds of holding an arrow, the position moves by nInc per
// step. UDM_SETACCEL takes an array of these in rising nSec order.
typedef struct _UDACCEL {
  UINT nSec;
  UINT nInc;
} UDACCEL, *LPUDACCEL;
#endif
// Defined outside the guard above, so these two exist whether or not another header declared the
// rest.
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

typedef struct _NM_UPDOWN {
  NMHDR hdr;
  // iPos is the position before the change and iDelta the proposed change. A non-zero return from
  // UDN_DELTAPOS keeps the position from changing.
  int iPos;
  int iDelta;
} NMUPDOWN, *LPNMUPDOWN;
#define UDN_DELTAPOS (UDN_FIRST - 1)

// Creates the control and sets buddy, range and position in one call. nUpper, nLower and nPos act
// as UDM_SETRANGE and UDM_SETPOS would.
HWND WINAPI CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                                HWND hBuddy, int nUpper, int nLower, int nPos);

// --- tool tips ---------------------------------------------------------------
#ifndef TTM_ACTIVATE
#define TOOLTIPS_CLASSA "tooltips_class32"
// Tips show even when the tool's window is not active.
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
// uId holds the tool's window handle rather than an id. The tool is then that whole window, so
// rect is not used.
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
// The tip watches the tool window's mouse messages itself, so the owner need not forward them with
// TTM_RELAYEVENT.
#define TTF_SUBCLASS 0x0010
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_NEWTOOLRECTA (WM_USER + 6)
// The owner forwards mouse messages with this so the tip can time its showing and hiding; lParam
// points to the MSG.
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_SETTOOLINFOA (WM_USER + 9)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_POP (WM_USER + 28)
// Delays for TTM_SETDELAYTIME, in milliseconds. TTDT_AUTOMATIC sets the other three from one
// value; RESHOW, AUTOPOP and INITIAL set one delay each.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
typedef struct tagTOOLINFOA {
  // The size of the caller's record. Older callers pass a smaller size that leaves out the
  // trailing fields.
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  // An id chosen by the owner, or the tool's window handle when uFlags holds TTF_IDISHWND.
  // Together, hwnd and uId name the tool.
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  // One of three things: the tip text itself, a string resource id read from hinst, or
  // LPSTR_TEXTCALLBACKA to have the tip ask its parent with TTN_GETDISPINFO.
  LPSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
} TOOLINFOA, *LPTOOLINFOA;
#endif
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40
#define TTF_RTLREADING 0x0004
// With TTF_TRACK, the tip moves only when TTM_TRACKPOSITION gives it a point, and shows only while
// TTM_TRACKACTIVATE has turned it on. TTF_ABSOLUTE puts it exactly at that point.
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTF_DI_SETITEM 0x8000
#define TTM_HITTESTA (WM_USER + 10)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_ENUMTOOLSA (WM_USER + 14)
#define TTM_GETCURRENTTOOLA (WM_USER + 15)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_SETMARGIN (WM_USER + 26)
#define TTM_GETMARGIN (WM_USER + 27)
#define TTM_GETBUBBLESIZE (WM_USER + 30)
#define TTM_ADJUSTRECT (WM_USER + 31)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTITLEA (WM_USER + 32)
#define TTM_POPUP (WM_USER + 34)
#define TTM_GETTITLE (WM_USER + 35)
#define TTM_SETTITLE TTM_SETTITLEA
// TTM_SETTITLE's icons.
#define TTI_NONE 0
// TTI_* values are the icon argument of TTM_SETTITLE: none, information, warning or error.
#define TTI_INFO 1
#define TTI_WARNING 2
#define TTI_ERROR 3
#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOL TTM_DELTOOLA
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTA
#define TTM_GETTOOLINFO TTM_GETTOOLINFOA
#define TTM_SETTOOLINFO TTM_SETTOOLINFOA
#define TTM_HITTEST TTM_HITTESTA
#define TTM_GETTEXT TTM_GETTEXTA
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTA
#define TTM_ENUMTOOLS TTM_ENUMTOOLSA
#define TTM_GETCURRENTTOOL TTM_GETCURRENTTOOLA
#define TTTOOLINFOA_V1_SIZE 48  // up to and excluding lParam: old callers' cbSize
#define TOOLINFO TOOLINFOA
// A pointer value of -1, not a string. The tool's text is asked for with TTN_GETDISPINFO each time
// it is needed.
#define LPSTR_TEXTCALLBACKA ((LPSTR)-1L)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA

// For TTM_HITTEST: the caller fills hwnd and pt, and ti receives the tool found at that point.
typedef struct _TT_HITTESTINFOA {
  HWND hwnd;
  POINT pt;
  TOOLINFOA ti;
} TTHITTESTINFOA, *LPTTHITTESTINFOA;

typedef struct tagNMTTDISPINFOA {
  NMHDR hdr;
  // The parent answers TTN_GETDISPINFO in one of three ways. It points lpszText at its own text,
  // copies text into szText (80 chars, terminator included), or gives a resource id in lpszText
  // with its module in hinst.
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  // When the parent sets TTF_DI_SETITEM here, the tip keeps the answer and does not ask again.
  UINT uFlags;
  LPARAM lParam;
} NMTTDISPINFOA, *LPNMTTDISPINFOA;
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA* LPTOOLTIPTEXTA;
typedef NMTTDISPINFOA NMTTDISPINFO;
typedef NMTTDISPINFOA TOOLTIPTEXT;

// For TTM_GETTITLE: cch is the room in pszTitle, counted in WCHARs, and uTitleBitmap receives the
// TTI_* icon.
typedef struct _TTGETTITLE {
  DWORD dwSize;
  UINT uTitleBitmap;
  UINT cch;
  WCHAR* pszTitle;
} TTGETTITLE, *PTTGETTITLE;

typedef struct tagNMTTCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  UINT uDrawFlags;  // the DrawText flags the tip draws its text with
} NMTTCUSTOMDRAW, *LPNMTTCUSTOMDRAW;

#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
// The wide-character form of the request. TTN_GETDISPINFO and TTN_NEEDTEXT name the narrow one,
// TTN_FIRST - 0.
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_NEEDTEXTW TTN_GETDISPINFOW
#define TTN_GETDISPINFO TTN_GETDISPINFOA
#define TTN_NEEDTEXT TTN_NEEDTEXTA

// --- tool bar ----------------------------------------------------------------
#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA

// On 64-bit, iBitmap, idCommand, fsState and fsStyle take 4+4+1+1 = 10 bytes. The 6 reserved bytes
// bring dwData to offset 16, so the record is 16 + 8 + 8 = 32 bytes.
typedef struct _TBBUTTON {
  int iBitmap;
  int idCommand;
  // TBSTATE_* bits.
  BYTE fsState;
  // BTNS_* values. This is a BYTE, so only styles up to 0xFF fit here.
  BYTE fsStyle;
  BYTE bReserved[6];  // 64-bit padding up to dwData
  DWORD_PTR dwData;
  // Either an index into the strings added with TB_ADDSTRING or a pointer to the button's own
  // text.
  INT_PTR iString;
} TBBUTTON, *PTBBUTTON, *LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;

typedef struct tagTBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;  // a bitmap resource id of hInst, or an HBITMAP when hInst is null
} TBADDBITMAP, *LPTBADDBITMAP;
// A handle value of -1 that selects the library's built-in IDB_* image sets rather than a module's
// resources.
#define HINST_COMMCTRL ((HINSTANCE)-1)

// For TB_REPLACEBITMAP: the nButtons images taken from the old bitmap are swapped for those of the
// new one.
typedef struct tagTBREPLACEBITMAP {
  HINSTANCE hInstOld;
  UINT_PTR nIDOld;
  HINSTANCE hInstNew;
  UINT_PTR nIDNew;
  int nButtons;
} TBREPLACEBITMAP, *LPTBREPLACEBITMAP;

// COLORMAP and CreateMappedBitmap are declared by <winuser.h>.

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
// The button starts a new row when the tool bar wraps.
#define TBSTATE_WRAP 0x20
#define TBSTATE_ELLIPSES 0x40
#define TBSTATE_MARKED 0x80

// TBSTYLE_ values up to 0x0080 are button styles. From 0x0100 on they are window styles of the
// tool bar itself; the BTNS_ names below give the button ones.
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
// A check button in a group, where checking one button unchecks its adjacent group buttons.
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
// Sends TBN_DROPDOWN when pressed. With TBSTYLE_EX_DRAWDDARROWS, the arrow is drawn as a separate
// part of the button.
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_AUTOSIZE 0x0010
#define TBSTYLE_NOPREFIX 0x0020
// The tool bar makes its own tool tip control and asks for tip text with TTN_GETDISPINFO.
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_ALTDRAG 0x0400
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_CUSTOMERASE 0x2000
#define TBSTYLE_REGISTERDROP 0x4000
#define TBSTYLE_TRANSPARENT 0x8000
#define BTNS_BUTTON TBSTYLE_BUTTON
#define BTNS_SEP TBSTYLE_SEP
#define BTNS_CHECK TBSTYLE_CHECK
#define BTNS_GROUP TBSTYLE_GROUP
#define BTNS_CHECKGROUP TBSTYLE_CHECKGROUP
#define BTNS_DROPDOWN TBSTYLE_DROPDOWN
#define BTNS_AUTOSIZE TBSTYLE_AUTOSIZE
#define BTNS_NOPREFIX TBSTYLE_NOPREFIX

// These six messages take the button's command id in wParam and a BOOL in the low word of lParam.
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_INDETERMINATE (WM_USER + 5)
#define TB_MARKBUTTON (WM_USER + 6)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_ISBUTTONINDETERMINATE (WM_USER + 13)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
// wParam is the number of images in the bitmap and lParam a TBADDBITMAP. Returns the index of the
// first image added.
#define TB_ADDBITMAP (WM_USER + 19)
// wParam is the number of buttons and lParam an array of that many TBBUTTON records.
#define TB_ADDBUTTONSA (WM_USER + 20)
#define TB_INSERTBUTTONA (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
// Maps a command id to the button's zero-based index.
#define TB_COMMANDTOINDEX (WM_USER + 25)
// Adds strings from a resource, or from one buffer in which each string ends with a terminator and
// the whole ends with an extra one. Returns the index of the first string.
#define TB_ADDSTRINGA (WM_USER + 28)
#define TB_GETITEMRECT (WM_USER + 29)
// Sent with sizeof(TBBUTTON) before buttons are added, so the tool bar knows the stride of the
// arrays it is given.
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
// Width in the low word of lParam and height in the high word.
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_GETTOOLTIPS (WM_USER + 35)
#define TB_SETTOOLTIPS (WM_USER + 36)
#define TB_SETPARENT (WM_USER + 37)
#define TB_SETROWS (WM_USER + 39)
#define TB_GETROWS (WM_USER + 40)
#define TB_SETCMDID (WM_USER + 42)
#define TB_CHANGEBITMAP (WM_USER + 43)
#define TB_GETBITMAP (WM_USER + 44)
#define TB_GETBUTTONTEXTA (WM_USER + 45)
#define TB_REPLACEBITMAP (WM_USER + 46)
#define TB_SETINDENT (WM_USER + 47)
#define TB_SETIMAGELIST (WM_USER + 48)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_GETRECT (WM_USER + 51)
#define TB_SETSTYLE (WM_USER + 56)
#define TB_GETSTYLE (WM_USER + 57)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_GETBUTTONINFOA (WM_USER + 65)
#define TB_SETBUTTONINFOA (WM_USER + 66)
// lParam points to a POINT in client coordinates. The result is a button index, negative when the
// point is not on a button.
#define TB_HITTEST (WM_USER + 69)
#define TB_GETHOTITEM (WM_USER + 71)
#define TB_SETHOTITEM (WM_USER + 72)
// Takes TBSTYLE_EX_* values, which are kept apart from the window style.
#define TB_SETEXTENDEDSTYLE (WM_USER + 84)
#define TB_GETEXTENDEDSTYLE (WM_USER + 85)
#define TB_GETSTRINGA (WM_USER + 92)
#define TB_GETBUTTONTEXT TB_GETBUTTONTEXTA
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001
// With TBSTYLE_LIST, only buttons with BTNS_SHOWTEXT show their text beside the image.
#define TBSTYLE_EX_MIXEDBUTTONS 0x00000008
// Buttons that do not fit whole in the tool bar are hidden rather than cut off.
#define TBSTYLE_EX_HIDECLIPPEDBUTTONS 0x00000010
#define TBSTYLE_EX_DOUBLEBUFFER 0x00000080
// Button styles that still fit in TBBUTTON's byte-sized fsStyle alongside the BTNS_ values above.
#define BTNS_SHOWTEXT 0x0040
#define BTNS_WHOLEDROPDOWN 0x0080
// wParam picks one of the IDB_* image sets and lParam is HINST_COMMCTRL.
#define TB_LOADIMAGES (WM_USER + 50)
#define TB_SETMAXTEXTROWS (WM_USER + 60)
#define TB_GETTEXTROWS (WM_USER + 61)
#define TB_GETMAXSIZE (WM_USER + 83)
#define TB_GETPADDING (WM_USER + 86)
#define TB_SETPADDING (WM_USER + 87)
// NM_CUSTOMDRAW from a tool bar: its colours and drawing choices per button.
typedef struct _NMTBCUSTOMDRAW {
  // Starts with the shared custom-draw header. The colours, brushes and pen that follow are what
  // the button will be painted with, and the parent may change them during CDDS_ITEMPREPAINT.
  NMCUSTOMDRAW nmcd;
  HBRUSH hbrMonoDither;
  HBRUSH hbrLines;
  HPEN hpenLines;
  COLORREF clrText;
  COLORREF clrMark;
  COLORREF clrTextHighlight;
  COLORREF clrBtnFace;
  COLORREF clrBtnHighlight;
  COLORREF clrHighlightHotTrack;
  RECT rcText;
  int nStringBkMode;
  int nHLStringBkMode;
  int iListGap;
} NMTBCUSTOMDRAW, *LPNMTBCUSTOMDRAW;
// Answers a tool bar parent may OR into its custom-draw result besides the CDRF_* ones.
#define TBCDRF_NOEDGES 0x00010000
#define TBCDRF_HILITEHOTTRACK 0x00020000
#define TBCDRF_NOOFFSET 0x00040000
#define TBCDRF_NOMARK 0x00080000
#define TBCDRF_NOETCHEDEFFECT 0x00100000
#define TBCDRF_BLENDICON 0x00200000
#define TBCDRF_NOBACKGROUND 0x00400000
#define TBCDRF_USECDCOLORS 0x00800000
// TBN_DROPDOWN answers.
#define TBDDRET_DEFAULT 0
// What the parent returns from TBN_DROPDOWN.
#define TBDDRET_NODEFAULT 1
#define TBDDRET_TREATPRESSED 2
// The standard image sets (TB_LOADIMAGES, TB_ADDBITMAP with HINST_COMMCTRL).
#define IDB_STD_SMALL_COLOR 0
// SMALL and LARGE pick the image size. The STD_, VIEW_ and HIST_ values below are image indices
// inside the matching set.
#define IDB_STD_LARGE_COLOR 1
#define IDB_VIEW_SMALL_COLOR 4
#define IDB_VIEW_LARGE_COLOR 5
#define IDB_HIST_SMALL_COLOR 8
#define IDB_HIST_LARGE_COLOR 9
#define STD_CUT 0
#define STD_COPY 1
#define STD_PASTE 2
#define STD_UNDO 3
#define STD_REDOW 4
#define STD_DELETE 5
#define STD_FILENEW 6
#define STD_FILEOPEN 7
#define STD_FILESAVE 8
#define STD_PRINTPRE 9
#define STD_PROPERTIES 10
#define STD_HELP 11
#define STD_FIND 12
#define STD_REPLACE 13
#define STD_PRINT 14
#define VIEW_LARGEICONS 0
#define VIEW_SMALLICONS 1
#define VIEW_LIST 2
#define VIEW_DETAILS 3
#define VIEW_SORTNAME 4
#define VIEW_SORTSIZE 5
#define VIEW_SORTDATE 6
#define VIEW_SORTTYPE 7
#define VIEW_PARENTFOLDER 8
#define VIEW_NETCONNECT 9
#define VIEW_NETDISCONNECT 10
#define VIEW_NEWFOLDER 11
#define VIEW_VIEWMENU 12
#define HIST_BACK 0
#define HIST_FORWARD 1
#define HIST_FAVORITES 2
#define HIST_ADDTOFAVORITES 3
#define HIST_VIEWTREE 4
#define TB_ADDBUTTONS TB_ADDBUTTONSA
#define TB_INSERTBUTTON TB_INSERTBUTTONA
#define TB_ADDSTRING TB_ADDSTRINGA
#define TB_GETBUTTONINFO TB_GETBUTTONINFOA
#define TB_SETBUTTONINFO TB_SETBUTTONINFOA

typedef struct {
  UINT cbSize;
  // TBIF_* bits naming which fields are read or filled.
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  // The button's width in pixels, used with TBIF_SIZE.
  WORD cx;
  DWORD_PTR lParam;
  LPSTR pszText;
  // The room in pszText, in chars, when text is asked for.
  int cchText;
} TBBUTTONINFOA, *LPTBBUTTONINFOA;
typedef TBBUTTONINFOA TBBUTTONINFO;
#define TBIF_IMAGE 0x00000001
#define TBIF_TEXT 0x00000002
#define TBIF_STATE 0x00000004
#define TBIF_STYLE 0x00000008
#define TBIF_LPARAM 0x00000010
#define TBIF_COMMAND 0x00000020
#define TBIF_SIZE 0x00000040
// With this bit, wParam of TB_GETBUTTONINFO and TB_SETBUTTONINFO is the button's index, not its
// command id.
#define TBIF_BYINDEX 0x80000000

typedef struct tagNMTOOLBARA {
  NMHDR hdr;
  // The command id of the button the notice is about.
  int iItem;
  TBBUTTON tbButton;
  int cchText;
  // For TBN_GETBUTTONINFO, a buffer of cchText chars that the parent fills with the button's text.
  LPSTR pszText;
  RECT rcButton;
} NMTOOLBARA, *LPNMTOOLBARA;
typedef NMTOOLBARA NMTOOLBAR;
typedef NMTOOLBARA TBNOTIFY;

#define TBN_GETBUTTONINFOA (TBN_FIRST - 0)
#define TBN_BEGINDRAG (TBN_FIRST - 1)
#define TBN_ENDDRAG (TBN_FIRST - 2)
#define TBN_BEGINADJUST (TBN_FIRST - 3)
#define TBN_ENDADJUST (TBN_FIRST - 4)
#define TBN_RESET (TBN_FIRST - 5)
#define TBN_QUERYINSERT (TBN_FIRST - 6)
#define TBN_QUERYDELETE (TBN_FIRST - 7)
#define TBN_TOOLBARCHANGE (TBN_FIRST - 8)
#define TBN_CUSTHELP (TBN_FIRST - 9)
// Sent when a BTNS_DROPDOWN button is pressed. The parent answers with a TBDDRET_* value.
#define TBN_DROPDOWN (TBN_FIRST - 10)
#define TBN_HOTITEMCHANGE (TBN_FIRST - 13)
#define TBN_DELETINGBUTTON (TBN_FIRST - 15)

// TBN_HOTITEMCHANGE: why the hot item changes; a non-zero answer keeps it.
#define HICF_OTHER 0x00000000
#define HICF_MOUSE 0x00000001
#define HICF_ARROWKEYS 0x00000002
#define HICF_ACCELERATOR 0x00000004
#define HICF_DUPACCEL 0x00000008
#define HICF_ENTERING 0x00000010
#define HICF_LEAVING 0x00000020
#define HICF_RESELECT 0x00000040
// idOld and idNew are the command ids of the buttons losing and gaining the hot state; dwFlags
// holds HICF_* bits.
typedef struct tagNMTBHOTITEM {
  NMHDR hdr;
  int idOld;
  int idNew;
  DWORD dwFlags;
} NMTBHOTITEM, *LPNMTBHOTITEM;

// --- status bar --------------------------------------------------------------
#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA
// Draws the sizing grip at the right end of the bar.
#define SBARS_SIZEGRIP 0x0100
#define SBARS_TOOLTIPS 0x0800
// SBT_ values go in the high byte of SB_SETTEXT's wParam, with the part index in the low byte:
// part 2 with SBT_POPOUT is 0x0202.
#define SBT_OWNERDRAW 0x1000
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_NOTABPARSING 0x0800
// The part index that names the single pane shown in simple mode (SB_SIMPLE).
#define SB_SIMPLEID 0x00ff
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
// wParam is the number of parts, and lParam an int array giving each part's right edge in client
// coordinates. A right edge of -1 runs the last part to the bar's right end.
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
// wParam TRUE shows the single simple pane; FALSE shows the parts.
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETICON (WM_USER + 15)
#define SB_GETICON (WM_USER + 20)
#define SB_SETTIPTEXTA (WM_USER + 16)
#define SB_GETTIPTEXTA (WM_USER + 18)
#define SB_SETTIPTEXT SB_SETTIPTEXTA
#define SB_GETTIPTEXT SB_GETTIPTEXTA
#define SB_SETBKCOLOR CCM_SETBKCOLOR
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
#define SBN_SIMPLEMODECHANGE (SBN_FIRST - 0)

// --- image lists (imagelist.cpp) ---------------------------------------------
struct _IMAGELIST;
// An opaque handle: _IMAGELIST has no definition in this header.
typedef struct _IMAGELIST* HIMAGELIST;

// Not colours. A COLORREF made from red, green and blue keeps its top byte zero, so 0xFFFFFFFF (no
// colour) and 0xFF000000 (the default colour) can never clash with a real one.
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// Adds a monochrome mask beside each image, used for transparent drawing.
#define ILC_MASK 0x00000001
// The low byte gives the bits per pixel, e.g. ILC_COLOR24 is 0x18, which is 24. ILC_COLOR (0) asks
// for a default depth and ILC_COLORDDB (0xFE) for a device-dependent bitmap.
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
// Draws through the mask, so masked pixels leave the destination as it was.
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
// Blends the image with the foreground colour, by 25% or by 50%. ILD_FOCUS and ILD_SELECTED are
// other names for these.
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25

// Filled by ImageList_GetImageInfo: the list's image and mask bitmaps, and where image i lies in
// them (rcImage).
typedef struct _IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
} IMAGEINFO, *LPIMAGEINFO;

// cInitial is the number of images room is made for at first. cGrow is how many more are made room
// for each time the list fills.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// Pixels of colour crMask in hbmImage become transparent because they are set in the mask.
int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i);
BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
// ImageList_Copy copies image iSrc over iDst, or with ILCF_SWAP exchanges the two images.
#define ILCF_MOVE 0x00000000
#define ILCF_SWAP 0x00000001
BOOL WINAPI ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags);
// dx and dy limit the part drawn, 0 meaning the whole image. rgbBk and rgbFg accept CLR_NONE and
// CLR_DEFAULT besides real colours.
BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                             COLORREF rgbFg, UINT fStyle);
// Index -1 removes every image.
#define ImageList_RemoveAll(himl) ImageList_Remove((himl), -1)

// Carries everything ImageList_DrawIndirect needs in one record. cbSize tells how many of the
// fields the caller filled.
typedef struct _IMAGELISTDRAWPARAMS {
  DWORD cbSize;
  HIMAGELIST himl;
  int i;
  HDC hdcDst;
  int x;
  int y;
  // The width and height drawn; 0 means the image's full size.
  int cx;
  int cy;
  int xBitmap;  // the part of the image drawn starts here
  int yBitmap;
  COLORREF rgbBk;
  COLORREF rgbFg;
  UINT fStyle;
  DWORD dwRop;
  DWORD fState;
  DWORD Frame;
  COLORREF crEffect;
} IMAGELISTDRAWPARAMS, *LPIMAGELISTDRAWPARAMS;
// The size for callers that fill only up to dwRop. On 64-bit this is cbSize 4, padding 4, himl 8,
// i 4, padding 4, hdcDst 8, then ten 4-byte fields up to and including dwRop: 4+4+8+4+4+8+40 = 72
// bytes.
#define IMAGELISTDRAWPARAMS_V3_SIZE (offsetof(IMAGELISTDRAWPARAMS, dwRop) + sizeof(DWORD))
BOOL WINAPI ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);

// Drag images (imagelist_drag.cpp): positions are from the window's top-left corner.
BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot);
// The drag calls go in order. ImageList_BeginDrag builds the drag image with its hot spot;
// DragEnter shows it over hwndLock at x, y and locks that window's updates; DragMove follows the
// mouse; DragLeave hides it and unlocks; EndDrag frees it.
BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y);
BOOL WINAPI ImageList_DragMove(int x, int y);
// Shows or hides the drag image without locking a window.
BOOL WINAPI ImageList_DragShowNolock(BOOL fShow);
BOOL WINAPI ImageList_DragLeave(HWND hwndLock);
void WINAPI ImageList_EndDrag(void);
// Combines image iDrag with the current drag image, drawn as a cursor over it at the given hot
// spot.
BOOL WINAPI ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot, int dyHotspot);
// ppt receives the drag image's position and pptHotspot its hot spot. Returns the temporary list
// that holds the drag image.
HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot);

// Lists filled from other images (imagelist_sources.cpp): a bitmap strip or
// an icon loaded by name (LoadImageA's types and LR_* flags; crMask as
// ImageList_AddMasked, CLR_DEFAULT the top-left pixel's colour, CLR_NONE no
// mask), an icon put in place of image i (-1: added at the end), and two
// images drawn one over the other into a new list.
HIMAGELIST WINAPI ImageList_LoadImageA(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType,
                                       UINT uFlags);
#define ImageList_LoadImage ImageList_LoadImageA
#define ImageList_LoadBitmap(hi, lpbmp, cx, cGrow, crMask) \
  ImageList_LoadImageA((hi), (lpbmp), (cx), (cGrow), (crMask), IMAGE_BITMAP, 0)
int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
#define ImageList_AddIcon(himl, hicon) ImageList_ReplaceIcon((himl), -1, (hicon))
// Draws image i2 of himl2 over image i1 of himl1, offset by dx and dy, into a new list of one
// image that the caller destroys.
HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy);

// Saved to and loaded from a stream (imagelist_stream.cpp).
struct IStream;
// IStream is declared only by name, so this header need not include the COM stream declarations.
BOOL WINAPI ImageList_Write(HIMAGELIST himl, struct IStream* pstm);
HIMAGELIST WINAPI ImageList_Read(struct IStream* pstm);

// --- tab control ("SysTabControl32") ---
#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

// Both are 0: they mean the absence of TCS_BUTTONS and TCS_MULTILINE, so testing either with & is
// always false.
#define TCS_TABS 0x0000
#define TCS_SINGLELINE 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_MULTILINE 0x0200
#define TCS_FIXEDWIDTH 0x0400
// The control never takes the focus when clicked.
#define TCS_FOCUSNEVER 0x8000

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

// TCIS_* bits in dwState, changed only where dwStateMask has them.
#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

typedef struct tagTCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  // The room in pszText, in chars, when text is asked for.
  int cchTextMax;
  int iImage;
  // Application data kept with the tab, read or set only when mask has TCIF_PARAM.
  LPARAM lParam;
} TCITEMA, *LPTCITEMA;
typedef TCITEMA TCITEM;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
// Either part of a tab: its icon or its label.
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

// For TCM_HITTEST: pt is in client coordinates, flags receives TCHT_* bits, and the result is the
// tab index or -1.
typedef struct tagTCHITTESTINFO {
  POINT pt;
  UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

#pragma pack(push, 1)
// Packed, so flags follows wVKey two bytes later instead of at the next 4-byte boundary. The
// list-view and tree-view key records below share this layout.
typedef struct tagTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTCKEYDOWN;
#pragma pack(pop)

#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// These wrappers send the A messages and cast each result to the type that message returns.
#define TabCtrl_GetItemCount(hwnd) ((int)SendMessageA((hwnd), TCM_GETITEMCOUNT, 0, 0))
#define TabCtrl_InsertItem(hwnd, i, pitem) ((int)SendMessageA((hwnd), TCM_INSERTITEMA, (WPARAM)(i), (LPARAM)(pitem)))
#define TabCtrl_GetCurSel(hwnd) ((int)SendMessageA((hwnd), TCM_GETCURSEL, 0, 0))
// Returns the index of the tab selected before, or -1.
#define TabCtrl_SetCurSel(hwnd, i) ((int)SendMessageA((hwnd), TCM_SETCURSEL, (WPARAM)(i), 0))
// bLarger TRUE turns a display rectangle into the window rectangle that holds it; FALSE turns a
// window rectangle into its display area. prc is changed in place.
#define TabCtrl_AdjustRect(hwnd, bLarger, prc) ((void)SendMessageA((hwnd), TCM_ADJUSTRECT, (WPARAM)(bLarger), (LPARAM)(prc)))
#define TabCtrl_GetItemRect(hwnd, i, prc) ((BOOL)SendMessageA((hwnd), TCM_GETITEMRECT, (WPARAM)(i), (LPARAM)(prc)))

// --- list view ("SysListView32") ---
#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA

// View styles: the low two bits hold one of these four, read with style & LVS_TYPEMASK.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
// The list does not destroy its image lists when it is destroyed.
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
// A virtual list: the control stores no items and asks for them with LVN_GETDISPINFO. Its item
// count comes from LVM_SETITEMCOUNT.
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended styles, set with LVM_SETEXTENDEDLISTVIEWSTYLE and kept apart from the window style.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
// Gives every item a state-image check box; see ListView_SetCheckState below.
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080

// Says which image list LVM_SETIMAGELIST and LVM_GETIMAGELIST act on: large icons, small icons or
// state images.
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// LVIF_* bits in LVITEM's mask say which fields are valid.
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIF_NORECOMPUTE 0x0800
// In LVN_GETDISPINFO the parent sets this so the list keeps the values given and does not ask
// again.
#define LVIF_DI_SETITEM 0x1000

// LVIS_* state bits, changed only where stateMask has them.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_ACTIVATING 0x0020
// The overlay image index sits in bits 8 to 11 and the state image index in bits 12 to 15.
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
// Shifts a state image index into bits 12 to 15: 2 becomes 0x2000.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)

// As iImage, has the list ask the parent for the image with LVN_GETDISPINFO. I_IMAGENONE shows no
// image.
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)

typedef struct tagLVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  // The room in pszText, in chars, when text is fetched.
  int cchTextMax;
  int iImage;
  // The item's application data; the compare function of LVM_SORTITEMS and LVFI_PARAM searches
  // work on this.
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  PUINT puColumns;
} LVITEMA, *LPLVITEMA;
typedef LVITEMA LVITEM;
typedef LVITEMA LV_ITEM;

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020

// Text alignment in fmt; fmt & LVCFMT_JUSTIFYMASK gives one of the three.
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

// Special widths for LVM_SETCOLUMNWIDTH: fit the contents, or fit both the contents and the header
// text.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

typedef struct tagLVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
} LVCOLUMNA, *LPLVCOLUMNA;
typedef LVCOLUMNA LVCOLUMN;
typedef LVCOLUMNA LV_COLUMN;

// Flags for LVM_GETNEXTITEM: state bits the item must have, and a direction to search in.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

// Says which part of the item LVM_GETITEMRECT measures: the whole item, the icon, the label, or
// icon and label together.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

// LVHT_* bits for hit tests. ABOVE through TOLEFT say where the point lies outside the client
// area; LVHT_ABOVE shares its value 0x0008 with LVHT_ONITEMSTATEICON.
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

// pt is in client coordinates. flags and iItem are filled in, and for LVM_SUBITEMHITTEST also
// iSubItem.
typedef struct tagLVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

// Bits naming which of LVFINDINFOA's fields the search uses.
#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
// With LVFI_STRING, matches items whose text starts with psz.
#define LVFI_PARTIAL 0x0008
// The search goes on from the top after passing the last item.
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

typedef struct tagLVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  // The arrow key direction used with LVFI_NEARESTXY.
  UINT vkDirection;
} LVFINDINFOA, *LPFINDINFOA;
typedef LVFINDINFOA LVFINDINFO;

// Gets two items' lParams and the sort value. Returns a negative, zero or positive result as the
// first item goes before, with, or after the second.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

#define LVM_FIRST 0x1000
#define LVM_EDITLABELA (LVM_FIRST + 23)
#define LVM_EDITLABEL LVM_EDITLABELA
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_CANCELEDITLABEL (LVM_FIRST + 179)
// Starts editing item i's label and returns the edit control.
#define ListView_EditLabel(hwnd, i) ((HWND)SendMessageA((hwnd), LVM_EDITLABELA, (WPARAM)(int)(i), 0))
#define ListView_GetEditControl(hwnd) ((HWND)SendMessageA((hwnd), LVM_GETEDITCONTROL, 0, 0))
#define ListView_CancelEditLabel(hwnd) ((void)SendMessageA((hwnd), LVM_CANCELEDITLABEL, 0, 0))
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEMA (LVM_FIRST + 13)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_GETSTRINGWIDTHA (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
// For an owner-data list, the total item count; for an ordinary list, room for that many items.
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
// The LVIS_* bits the parent stores itself, which the list asks it for.
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
// LVM_SETITEMCOUNT's flags (owner-data lists).
#define LVSICF_NOINVALIDATEALL 0x00000001
#define LVSICF_NOSCROLL 0x00000002
#define ListView_SetItemCount(hwnd, count) ((void)SendMessageA((hwnd), LVM_SETITEMCOUNT, (WPARAM)(count), 0))
#define ListView_SetItemCountEx(hwnd, count, flags) \
  ((void)SendMessageA((hwnd), LVM_SETITEMCOUNT, (WPARAM)(count), (LPARAM)(flags)))
#define ListView_SetCallbackMask(hwnd, mask) ((BOOL)SendMessageA((hwnd), LVM_SETCALLBACKMASK, (WPARAM)(UINT)(mask), 0))
#define ListView_GetCallbackMask(hwnd) ((UINT)SendMessageA((hwnd), LVM_GETCALLBACKMASK, 0, 0))
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA

#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
// Sent after an item's state or fields changed; NMLISTVIEW's uChanged says which fields.
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITA
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITA
// The NMLISTVIEW's iSubItem names the clicked column.
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_GETDISPINFOA (LVN_FIRST - 50)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_ODCACHEHINT (LVN_FIRST - 13)
#define LVN_ODSTATECHANGED (LVN_FIRST - 15)
#define LVN_ODFINDITEMA (LVN_FIRST - 52)
#define LVN_ODFINDITEM LVN_ODFINDITEMA
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_GETDISPINFO LVN_GETDISPINFOA

typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // uNewState and uOldState are the LVIS_* bits after and before the change; uChanged holds the
  // LVIF_* bits of the fields that changed.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  // Where the mouse was, for begin-drag and click notices.
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

// NM_CLICK, NM_DBLCLK, NM_RCLICK and LVN_ITEMACTIVATE of a list view carry this.
typedef struct tagNMITEMACTIVATE {
  // Lays out its fields like NMLISTVIEW, so the two records agree up to lParam. uKeyFlags is added
  // at the end.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  // LVKF_* bits for the modifier keys held when the item was activated.
  UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;
#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

typedef struct tagLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
} NMLVDISPINFOA, *LPNMLVDISPINFOA;
typedef NMLVDISPINFOA LV_DISPINFO;

// Owner-data lists: the rows about to be drawn (LVN_ODCACHEHINT), a search
// the parent answers with an index (LVN_ODFINDITEM), and a range of items
// whose state changed at once (LVN_ODSTATECHANGED).
typedef struct tagNMLVCACHEHINT {
  NMHDR hdr;
  int iFrom;
  int iTo;
} NMLVCACHEHINT, *LPNMLVCACHEHINT;
typedef struct tagNMLVFINDITEMA {
  NMHDR hdr;
  int iStart;
  LVFINDINFOA lvfi;
} NMLVFINDITEMA, *LPNMLVFINDITEMA;
typedef NMLVFINDITEMA NMLVFINDITEM;
typedef struct tagNMLVODSTATECHANGE {
  NMHDR hdr;
  int iFrom;
  int iTo;
  UINT uNewState;
  UINT uOldState;
} NMLVODSTATECHANGE, *LPNMLVODSTATECHANGE;

#pragma pack(push, 1)
// Packed in the same way as NMTCKEYDOWN.
typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;
#pragma pack(pop)

#define ListView_GetItemCount(hwnd) ((int)SendMessageA((hwnd), LVM_GETITEMCOUNT, 0, 0))
#define ListView_InsertItem(hwnd, pitem) ((int)SendMessageA((hwnd), LVM_INSERTITEMA, 0, (LPARAM)(pitem)))
#define ListView_SetItem(hwnd, pitem) ((BOOL)SendMessageA((hwnd), LVM_SETITEMA, 0, (LPARAM)(pitem)))
#define ListView_GetItem(hwnd, pitem) ((BOOL)SendMessageA((hwnd), LVM_GETITEMA, 0, (LPARAM)(pitem)))
#define ListView_DeleteItem(hwnd, i) ((BOOL)SendMessageA((hwnd), LVM_DELETEITEM, (WPARAM)(i), 0))
#define ListView_DeleteAllItems(hwnd) ((BOOL)SendMessageA((hwnd), LVM_DELETEALLITEMS, 0, 0))
#define ListView_InsertColumn(hwnd, i, pcol) ((int)SendMessageA((hwnd), LVM_INSERTCOLUMNA, (WPARAM)(i), (LPARAM)(pcol)))
#define ListView_GetColumnWidth(hwnd, i) ((int)SendMessageA((hwnd), LVM_GETCOLUMNWIDTH, (WPARAM)(i), 0))
// cx travels in the low word of lParam, so LVSCW_AUTOSIZE (-1) arrives as 0xFFFF.
#define ListView_SetColumnWidth(hwnd, i, cx) ((BOOL)SendMessageA((hwnd), LVM_SETCOLUMNWIDTH, (WPARAM)(i), MAKELPARAM((cx), 0)))
// i is the item to start after, and -1 starts before the first item. flags travel in the low word
// of lParam.
#define ListView_GetNextItem(hwnd, i, flags) ((int)SendMessageA((hwnd), LVM_GETNEXTITEM, (WPARAM)(i), MAKELPARAM((flags), 0)))
#define ListView_GetSelectedCount(hwnd) ((UINT)SendMessageA((hwnd), LVM_GETSELECTEDCOUNT, 0, 0))
#define ListView_EnsureVisible(hwnd, i, partialOK) ((BOOL)SendMessageA((hwnd), LVM_ENSUREVISIBLE, (WPARAM)(i), MAKELPARAM((partialOK), 0)))
#define ListView_GetTopIndex(hwnd) ((int)SendMessageA((hwnd), LVM_GETTOPINDEX, 0, 0))
#define ListView_GetCountPerPage(hwnd) ((int)SendMessageA((hwnd), LVM_GETCOUNTPERPAGE, 0, 0))
#define ListView_SetBkColor(hwnd, color) ((BOOL)SendMessageA((hwnd), LVM_SETBKCOLOR, 0, (LPARAM)(COLORREF)(color)))
#define ListView_SetImageList(hwnd, himl, which) ((HIMAGELIST)SendMessageA((hwnd), LVM_SETIMAGELIST, (WPARAM)(which), (LPARAM)(himl)))
#define ListView_GetImageList(hwnd, which) ((HIMAGELIST)SendMessageA((hwnd), LVM_GETIMAGELIST, (WPARAM)(which), 0))
#define ListView_HitTest(hwnd, pinfo) ((int)SendMessageA((hwnd), LVM_HITTEST, 0, (LPARAM)(pinfo)))
#define ListView_SubItemHitTest(hwnd, pinfo) ((int)SendMessageA((hwnd), LVM_SUBITEMHITTEST, 0, (LPARAM)(pinfo)))
#define ListView_SetExtendedListViewStyle(hwnd, ex) ((DWORD)SendMessageA((hwnd), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)(ex)))
#define ListView_GetExtendedListViewStyle(hwnd) ((DWORD)SendMessageA((hwnd), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0))
// LVM_GETITEMRECT reads which part to measure from the rectangle's left field, so the macro stores
// code (an LVIR_* value) there before sending. A null prc is sent as null.
#define ListView_GetItemRect(hwnd, i, prc, code) \
  ((prc) ? (((RECT*)(prc))->left = (code), (BOOL)SendMessageA((hwnd), LVM_GETITEMRECT, (WPARAM)(i), (LPARAM)(RECT*)(prc))) : (BOOL)SendMessageA((hwnd), LVM_GETITEMRECT, (WPARAM)(i), 0))
// The sub-item form works the same way: top carries the sub-item index and left the LVIR_* code,
// both set before sending.
#define ListView_GetSubItemRect(hwnd, i, sub, code, prc) \
  ((prc) ? (((RECT*)(prc))->top = (sub), ((RECT*)(prc))->left = (code), (BOOL)SendMessageA((hwnd), LVM_GETSUBITEMRECT, (WPARAM)(i), (LPARAM)(prc))) : (BOOL)SendMessageA((hwnd), LVM_GETSUBITEMRECT, (WPARAM)(i), 0))
// data travels in wParam and reaches every compare call as its third argument.
#define ListView_SortItems(hwnd, compare, data) ((BOOL)SendMessageA((hwnd), LVM_SORTITEMS, (WPARAM)(LPARAM)(data), (LPARAM)(PFNLVCOMPARE)(compare)))
// start is the item after which the search begins; -1 begins at the first item.
#define ListView_FindItem(hwnd, start, pinfo) ((int)SendMessageA((hwnd), LVM_FINDITEMA, (WPARAM)(start), (LPARAM)(const LVFINDINFOA*)(pinfo)))
#ifdef __cplusplus
// Only iSubItem and pszText are set in a zeroed LVITEMA; the item index travels in wParam.
inline void ListView_SetItemText(HWND hwnd, int i, int sub, LPSTR text) {
  LVITEMA item{};
  item.iSubItem = sub;
  item.pszText = text;
  SendMessageA(hwnd, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
}
// Fetches up to size chars, terminator included, into text.
inline void ListView_GetItemText(HWND hwnd, int i, int sub, LPSTR text, int size) {
  LVITEMA item{};
  item.iSubItem = sub;
  item.pszText = text;
  item.cchTextMax = size;
  SendMessageA(hwnd, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
}
// Only the bits in mask change, taking their values from state. An i of -1 applies to every item.
inline void ListView_SetItemState(HWND hwnd, int i, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  item.stateMask = mask;
  SendMessageA(hwnd, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&item);
}
#endif
// mask picks which LVIS_* bits come back.
#define ListView_GetItemState(hwnd, i, mask) ((UINT)SendMessageA((hwnd), LVM_GETITEMSTATE, (WPARAM)(i), (LPARAM)(mask)))
// Check boxes (LVS_EX_CHECKBOXES): state image 1 is unchecked, 2 checked.
#define ListView_GetCheckState(hwnd, i) \
  ((((UINT)SendMessageA((hwnd), LVM_GETITEMSTATE, (WPARAM)(i), LVIS_STATEIMAGEMASK)) >> 12) - 1)
// Sets state image 2 for checked or 1 for unchecked, i.e. 0x2000 or 0x1000, changing only
// LVIS_STATEIMAGEMASK bits. ListView_GetCheckState reverses this: 0x2000 >> 12 is 2, minus 1 gives
// 1. An item with no state image gives (UINT)0 - 1.
#define ListView_SetCheckState(hwnd, i, check) \
  ListView_SetItemState((hwnd), (i), INDEXTOSTATEIMAGEMASK((check) ? 2 : 1), LVIS_STATEIMAGEMASK)

// --- tree view ---------------------------------------------------------------
#define WC_TREEVIEWA "SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWA

// Draws a plus/minus button beside items that have children. TVS_HASLINES and TVS_LINESATROOT add
// lines between items and from the top level.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_RTLREADING 0x0040
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
// Selecting an item expands it and collapses the one expanded before.
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000
#define TVS_NOHSCROLL 0x8000

// HTREEITEM is opaque: _TREEITEM has no definition here, and the TVI_* values below are markers,
// not items.
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

// Marker handles near the top of the address range: (ULONG_PTR)-0x10000 is 0xFFFFFFFFFFFF0000 on
// 64-bit, and the next three end in 0001, 0002 and 0003. As hParent, TVI_ROOT means the top level;
// as hInsertAfter, TVI_FIRST, TVI_LAST and TVI_SORT place the new item first, last or in sorted
// order.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
// hItem names the item; TVM_GETITEM and TVM_SETITEM need it.
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_INTEGRAL 0x0080
// As LVIF_DI_SETITEM: in TVN_GETDISPINFO the tree keeps the values the parent gave.
#define TVIF_DI_SETITEM 0x1000

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
// Set while the item's children are shown. TVIS_EXPANDEDONCE stays set once the item has ever been
// expanded.
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
#define TVIS_OVERLAYMASK 0x0F00
// Both are 0xF000: the state image index sits in bits 12 to 15, as for list views.
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

// As cChildren, has the tree ask the parent with TVN_GETDISPINFO whether the item has children, so
// a button can show before any children are inserted.
#define I_CHILDRENCALLBACK (-1)

typedef struct tagTVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  // With TVIF_CHILDREN: 1 if the item has children, 0 if not, or I_CHILDRENCALLBACK.
  int cChildren;
  LPARAM lParam;
} TVITEMA, *LPTVITEMA;
typedef TVITEMA TVITEM;
typedef TVITEMA TV_ITEM;

typedef struct tagTVITEMEXA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  // The item's height as a multiple of the tree's item height, used with TVIF_INTEGRAL.
  int iIntegral;
} TVITEMEXA, *LPTVITEMEXA;

typedef struct tagTVINSERTSTRUCTA {
  HTREEITEM hParent;
  // The sibling after which the item goes, or TVI_FIRST, TVI_LAST or TVI_SORT.
  HTREEITEM hInsertAfter;
  // TVITEMEXA repeats TVITEMA's fields in the same order and adds iIntegral at the end. Either
  // member can be filled, since their shared fields lie at the same offsets.
  union {
    TVITEMEXA itemex;
    TVITEMA item;
  };
} TVINSERTSTRUCTA, *LPTVINSERTSTRUCTA;
typedef TVINSERTSTRUCTA TVINSERTSTRUCT;
typedef TVINSERTSTRUCTA TV_INSERTSTRUCT;

#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_EDITLABELA (TV_FIRST + 14)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TreeView_EditLabel(hwnd, item) ((HWND)SendMessageA((hwnd), TVM_EDITLABELA, 0, (LPARAM)(HTREEITEM)(item)))
#define TreeView_GetEditControl(hwnd) ((HWND)SendMessageA((hwnd), TVM_GETEDITCONTROL, 0, 0))
#define TreeView_EndEditLabelNow(hwnd, cancel) ((BOOL)SendMessageA((hwnd), TVM_ENDEDITLABELNOW, (WPARAM)(cancel), 0))
#define TVM_GETISEARCHSTRINGA (TV_FIRST + 23)
#define TVM_SETTOOLTIPS (TV_FIRST + 24)
#define TVM_GETTOOLTIPS (TV_FIRST + 25)
#define TVM_SETINSERTMARK (TV_FIRST + 26)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_SETSCROLLTIME (TV_FIRST + 33)
#define TVM_GETSCROLLTIME (TV_FIRST + 34)
#define TVM_SETINSERTMARKCOLOR (TV_FIRST + 37)
#define TVM_GETINSERTMARKCOLOR (TV_FIRST + 38)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_SETLINECOLOR (TV_FIRST + 40)
#define TVM_GETLINECOLOR (TV_FIRST + 41)
#define TVM_INSERTITEM TVM_INSERTITEMA
#define TVM_GETITEM TVM_GETITEMA
#define TVM_SETITEM TVM_SETITEMA

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// TVE_TOGGLE is TVE_COLLAPSE | TVE_EXPAND, 1 | 2. TVE_COLLAPSERESET goes with TVE_COLLAPSE and
// also removes the children.
#define TVE_TOGGLE 0x0003
#define TVE_EXPANDPARTIAL 0x4000
#define TVE_COLLAPSERESET 0x8000

// Says which image list is meant: the normal icons or the state images.
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// TVGN_* codes for TVM_GETNEXTITEM, some also for TVM_SELECTITEM. ROOT, CARET, DROPHILITE,
// FIRSTVISIBLE and LASTVISIBLE need no start item.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
// The selected item.
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

typedef struct tagTVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO;
typedef TVHITTESTINFO TV_HITTESTINFO;

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// Any of the icon, label or state icon parts.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// Gets two items' lParams and lParamSort. A negative result puts the first item before the second.
typedef int(CALLBACK* PFNTVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
// For TVM_SORTCHILDRENCB: the children of hParent are sorted with lpfnCompare, which gets lParam
// as its third argument.
typedef struct tagTVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
} TVSORTCB, *LPTVSORTCB;

#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_BEGINLABELEDITA (TVN_FIRST - 10)
#define TVN_ENDLABELEDITA (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_GETDISPINFO TVN_GETDISPINFOA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_DELETEITEM TVN_DELETEITEMA

// How a selection changed (NMTREEVIEW's action).
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

typedef struct tagNMTREEVIEWA {
  NMHDR hdr;
  // A TVC_* value, for selection notices.
  UINT action;
  TVITEMA itemOld;
  // What each holds depends on the notice. For TVN_SELCHANGING and TVN_SELCHANGED they are the old
  // and new selection; the expanding item is in itemNew, and a deleted item in itemOld.
  TVITEMA itemNew;
  // Where a drag started, for the begin-drag notices.
  POINT ptDrag;
} NMTREEVIEWA, *LPNMTREEVIEWA;
typedef NMTREEVIEWA NMTREEVIEW;
typedef NMTREEVIEWA NM_TREEVIEW;

typedef struct tagTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
} NMTVDISPINFOA, *LPNMTVDISPINFOA;
typedef NMTVDISPINFOA TV_DISPINFO;

#pragma pack(push, 1)
// Packed in the same way as NMTCKEYDOWN.
typedef struct tagTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTVKEYDOWN, *LPNMTVKEYDOWN;
#pragma pack(pop)

#define TreeView_InsertItem(hwnd, lpis) ((HTREEITEM)SendMessageA((hwnd), TVM_INSERTITEMA, 0, (LPARAM)(LPTVINSERTSTRUCTA)(lpis)))
#define TreeView_DeleteItem(hwnd, hitem) ((BOOL)SendMessageA((hwnd), TVM_DELETEITEM, 0, (LPARAM)(HTREEITEM)(hitem)))
// Deleting TVI_ROOT removes every item.
#define TreeView_DeleteAllItems(hwnd) ((BOOL)SendMessageA((hwnd), TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT))
#define TreeView_Expand(hwnd, hitem, code) ((BOOL)SendMessageA((hwnd), TVM_EXPAND, (WPARAM)(code), (LPARAM)(HTREEITEM)(hitem)))
#define TreeView_GetCount(hwnd) ((UINT)SendMessageA((hwnd), TVM_GETCOUNT, 0, 0))
#define TreeView_GetIndent(hwnd) ((UINT)SendMessageA((hwnd), TVM_GETINDENT, 0, 0))
#define TreeView_SetIndent(hwnd, indent) ((BOOL)SendMessageA((hwnd), TVM_SETINDENT, (WPARAM)(indent), 0))
#define TreeView_GetImageList(hwnd, iImage) ((HIMAGELIST)SendMessageA((hwnd), TVM_GETIMAGELIST, (WPARAM)(iImage), 0))
#define TreeView_SetImageList(hwnd, himl, iImage) ((HIMAGELIST)SendMessageA((hwnd), TVM_SETIMAGELIST, (WPARAM)(iImage), (LPARAM)(HIMAGELIST)(himl)))
// The TVGN_* code goes in wParam and the start item in lParam. The helpers below pass NULL where
// the code needs no start item.
#define TreeView_GetNextItem(hwnd, hitem, code) ((HTREEITEM)SendMessageA((hwnd), TVM_GETNEXTITEM, (WPARAM)(code), (LPARAM)(HTREEITEM)(hitem)))
#define TreeView_GetChild(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_CHILD)
#define TreeView_GetNextSibling(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_NEXT)
#define TreeView_GetPrevSibling(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_PREVIOUS)
#define TreeView_GetParent(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_PARENT)
#define TreeView_GetFirstVisible(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_FIRSTVISIBLE)
#define TreeView_GetNextVisible(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_NEXTVISIBLE)
#define TreeView_GetPrevVisible(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_PREVIOUSVISIBLE)
#define TreeView_GetSelection(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_CARET)
#define TreeView_GetDropHilight(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_DROPHILITE)
#define TreeView_GetRoot(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_ROOT)
#define TreeView_GetLastVisible(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_LASTVISIBLE)
#define TreeView_Select(hwnd, hitem, code) ((BOOL)SendMessageA((hwnd), TVM_SELECTITEM, (WPARAM)(code), (LPARAM)(HTREEITEM)(hitem)))
#define TreeView_SelectItem(hwnd, hitem) TreeView_Select(hwnd, hitem, TVGN_CARET)
#define TreeView_SelectDropTarget(hwnd, hitem) TreeView_Select(hwnd, hitem, TVGN_DROPHILITE)
#define TreeView_SelectSetFirstVisible(hwnd, hitem) TreeView_Select(hwnd, hitem, TVGN_FIRSTVISIBLE)
#define TreeView_GetItem(hwnd, pitem) ((BOOL)SendMessageA((hwnd), TVM_GETITEMA, 0, (LPARAM)(TVITEMA*)(pitem)))
#define TreeView_SetItem(hwnd, pitem) ((BOOL)SendMessageA((hwnd), TVM_SETITEMA, 0, (LPARAM)(const TVITEMA*)(pitem)))
#define TreeView_GetVisibleCount(hwnd) ((UINT)SendMessageA((hwnd), TVM_GETVISIBLECOUNT, 0, 0))
#define TreeView_HitTest(hwnd, lpht) ((HTREEITEM)SendMessageA((hwnd), TVM_HITTEST, 0, (LPARAM)(LPTVHITTESTINFO)(lpht)))
#define TreeView_SortChildren(hwnd, hitem, recurse) ((BOOL)SendMessageA((hwnd), TVM_SORTCHILDREN, (WPARAM)(recurse), (LPARAM)(HTREEITEM)(hitem)))
#define TreeView_SortChildrenCB(hwnd, psort, recurse) ((BOOL)SendMessageA((hwnd), TVM_SORTCHILDRENCB, (WPARAM)(recurse), (LPARAM)(LPTVSORTCB)(psort)))
#define TreeView_EnsureVisible(hwnd, hitem) ((BOOL)SendMessageA((hwnd), TVM_ENSUREVISIBLE, 0, (LPARAM)(HTREEITEM)(hitem)))
#define TreeView_GetItemHeight(hwnd) ((int)SendMessageA((hwnd), TVM_GETITEMHEIGHT, 0, 0))
#define TreeView_SetItemHeight(hwnd, iHeight) ((int)SendMessageA((hwnd), TVM_SETITEMHEIGHT, (WPARAM)(iHeight), 0))
#define TreeView_GetItemState(hwnd, hti, mask) ((UINT)SendMessageA((hwnd), TVM_GETITEMSTATE, (WPARAM)(hti), (LPARAM)(mask)))
// TVM_GETITEMRECT reads which item to measure from the start of the RECT, so the macro writes the
// handle over its first bytes (left and top on 64-bit) before sending. A non-zero code asks for
// the text's rectangle only; zero asks for the whole line.
#define TreeView_GetItemRect(hwnd, hitem, prc, code) \
  (*(HTREEITEM*)(prc) = (hitem), (BOOL)SendMessageA((hwnd), TVM_GETITEMRECT, (WPARAM)(code), (LPARAM)(RECT*)(prc)))

// Creates a status bar as a child of hwndParent, showing lpszText; wID is its control id.
HWND WINAPI CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID);
// Creates a tool bar, then adds nBitmaps images from resource wBMID of hBMInst and iNumButtons
// buttons. uStructSize is sizeof(TBBUTTON), the stride used to step through lpButtons.
HWND WINAPI CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                            LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap,
                            int dyBitmap, UINT uStructSize);

#ifdef __cplusplus
}
#endif
