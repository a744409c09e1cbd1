// Dialog-message handling for dialogs that embed a tab page, exported by
// both control libraries.
#pragma once

#include <windows.h>

extern "C" {
// Dialog-message handling for a dialog that embeds a tab page: Tab and
// Shift+Tab move through the page's controls as part of the dialog's order
// (right after the tab control `tabId`), Enter and Esc go to the dialog
// when the page has no default or cancel button, Alt+mnemonics find
// controls on the page too. Without a page, IsDialogMessageA(dialog, msg).
// Non-zero when the message was used.
BOOL WINAPI IsTabDlgMessage(HWND dialog, HWND page, int tabId, LPMSG msg);
}
