// HTML Help: compiled help files (.chm) shown at a topic. The viewer's
// library is "hhctrl.ocx", loaded by name; HtmlHelpA is its export with
// ordinal 14.
#pragma once

#include "windows.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

#ifdef __cplusplus
extern "C" {
#endif
HWND WINAPI HtmlHelpA(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
#ifdef __cplusplus
}
#endif
