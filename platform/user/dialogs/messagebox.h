// The message box's two faces: answered from the script and printed
// (headless, or a scripted run), or shown as a modal window on a display
// (messagebox_window.cpp).
#pragma once

#include <windows.h>

#include <string>

namespace win32::user {

struct MessageBoxContent {
  HWND owner = nullptr;
  std::string caption, text;
  UINT style = 0;
  const int* buttons = nullptr;  // the answers of the style's buttons, in order
  int count = 0;
  int defaultAnswer = IDOK;
  // MB_HELP: the Help button sends WM_HELP to the owner (or calls `helpCallback`), the box stays.
  DWORD_PTR helpContext = 0;
  MSGBOXCALLBACK helpCallback = nullptr;
};

// Shows the box as a modal dialog until a button answers; 0 when it could not be made.
int showMessageBoxWindow(const MessageBoxContent& content);

}  // namespace win32::user
