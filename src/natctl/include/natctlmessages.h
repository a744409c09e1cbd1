// The private control messages that the native controls answer, by number
// (WM_USER + n): part of the native control library's public interface, sent
// by the run-time to a native control's window. The common set, the edit's
// and the list protocol are in kymessages.h, shared with the custom control
// library; the numbers below are the rest that the native classes take.
#pragma once

#include <windows.h>

#include "kymessages.h"

enum : UINT {
  NKM_GETOVERWRITE = 1069,
  NKM_SETOVERWRITE = 1070,
  NKM_NUMBERTEXT = 1093,     // reformats the number text at lParam (wParam its buffer size)
  NKM_SETTEXTCOLOR = 1131,
  NKM_SETBORDER = 1152,
  NKM_SETCONTEXTMENU = 1265,
  NKM_TEXTCASE = 1266,
  NKM_TEXTCASEPAINT = 1267,
  NKM_PARENTCOLOR = 1268,
  NKM_MOUSE1 = 1454,
  NKM_MOUSE2 = 1455,
  NKM_STEPUP = 1474,
  NKM_STEPDOWN = 1475,
  NKM_SETINCREMENT = 1477,
};

// Private message of the native spin field (KyGUICSpinButtonCtrl), sent to
// its window: what the last step met, "minimum" or "maximum" when it stopped
// at a limit, else the value stepped to as text (empty before any step).
// Copies the text into the buffer at lParam of wParam bytes, cut to fit and
// always terminated (nothing with no buffer or size 0); answers the text's
// whole length, so that a caller can ask with size 0 first.
#define NKM_GETSTEPSTATUS (WM_USER + 455)  // 1479

// Notification codes of the native edits (WM_COMMAND high word).
enum : int { NKN_CHANGED = 0x606, NKN_PLAINDBLCLK = 0x607, NKN_TYPEDDBLCLK = 0x10C, NKN_LISTCHANGED = 6 };
