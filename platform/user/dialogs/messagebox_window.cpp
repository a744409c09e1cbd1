// The message box as a window, on a display: a modal dialog of the dialog
// manager with the box's icon, its text and a row of buttons, laid out the
// way Windows lays out its boxes (icon left, text beside it, buttons
// centred below, the default button first to take the focus). Keys are the
// dialog manager's: Enter presses the default button, Tab moves, a button's
// mnemonic presses it, Escape and the close box answer Cancel where the box
// has one (OK for a box with only OK) and do nothing otherwise.
#include "messagebox.h"

#include <internal/kernel/faultguard.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win32::user {
namespace {

constexpr int kMargin = 12;       // around the contents, in pixels
constexpr int kIconGap = 12;      // between the icon and the text
constexpr int kButtonGap = 6;     // between two buttons
constexpr int kButtonHeight = 23;
constexpr int kButtonMinWidth = 75;
constexpr int kTextId = 0xFFFF;   // the static text (as Windows numbers it)
constexpr int kIconId = 0x14;

// The text of each answer's button, indexed by its id (IDOK = 1 ...).
constexpr const char* kButtonTexts[] = {"", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes",
                                        "&No", "&Close", "Help", "&Try Again", "&Continue"};

LPCSTR iconResource(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

struct Box {
  const MessageBoxContent* content;
  std::vector<int> buttons;  // the answers' buttons, in the box's order
  int escapeAnswer = 0;      // 0: Escape and the close box do nothing
};

// The box's template: a caption and no items (they are laid out in pixels
// at WM_INITDIALOG, after the text is measured in the box's font).
std::vector<WORD> boxTemplate(const std::string& caption, UINT style) {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  DWORD dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOIDLEMSG;
  dword(dialogStyle);
  dword((style & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
  t.push_back(0);  // items
  for (int i = 0; i < 4; ++i) t.push_back(0);  // x, y, cx, cy: sized later
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  for (unsigned char c : caption) t.push_back(c);
  t.push_back(0);
  t.push_back(0x7FFF);  // the message box font
  t.push_back(0);       // no face: the system's
  return t;
}

int textWidth(HDC dc, const char* text) {
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

void layout(HWND dialog, Box& box) {
  const MessageBoxContent& c = *box.content;
  HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, font);
  // The text wraps at five eighths of the screen, as Windows' boxes do.
  const int wrapAt = std::max(200, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  RECT text{0, 0, wrapAt, 0};
  DrawTextA(dc, c.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  int buttonWidth = kButtonMinWidth;
  if (c.style & MB_HELP) box.buttons.push_back(IDHELP);  // last in the row; it answers nothing
  for (int id : box.buttons) buttonWidth = std::max(buttonWidth, textWidth(dc, kButtonTexts[id]) + 16);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  LPCSTR iconName = iconResource(c.style);
  const int iconSize = iconName ? GetSystemMetrics(SM_CXICON) : 0;
  const int textLeft = kMargin + (iconName ? iconSize + kIconGap : 0);
  const int contentHeight = std::max<int>(iconSize, text.bottom);
  const int rowWidth = (int)box.buttons.size() * buttonWidth + ((int)box.buttons.size() - 1) * kButtonGap;
  const int clientWidth = std::max<int>(textLeft + text.right, rowWidth + kMargin) + kMargin;
  const int rowTop = kMargin + contentHeight + kMargin;
  const int clientHeight = rowTop + kButtonHeight + kMargin;

  HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE);
  if (iconName) {
    HWND icon = CreateWindowExA(0, "Static", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, iconSize,
                                iconSize, dialog, (HMENU)(INT_PTR)kIconId, instance, nullptr);
    SendMessageA(icon, STM_SETICON, (WPARAM)LoadIconA(nullptr, iconName), 0);
  }
  // The text stands beside the icon, centred on it when it is shorter.
  const int textTop = kMargin + std::max(0, (iconSize - (int)text.bottom) / 2);
  HWND label = CreateWindowExA(0, "Static", c.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
                               textTop, text.right, text.bottom, dialog, (HMENU)(INT_PTR)kTextId, instance, nullptr);
  SendMessageA(label, WM_SETFONT, (WPARAM)font, FALSE);
  int x = (clientWidth - rowWidth) / 2;
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    const int id = box.buttons[i];
    const bool isDefault = id == c.defaultAnswer;
    HWND button = CreateWindowExA(0, "Button", kButtonTexts[id],
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                                      (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                  x, rowTop, buttonWidth, kButtonHeight, dialog, (HMENU)(INT_PTR)id, instance, nullptr);
    SendMessageA(button, WM_SETFONT, (WPARAM)font, FALSE);
    x += buttonWidth + kButtonGap;
  }
  SendMessageA(dialog, DM_SETDEFID, (WPARAM)c.defaultAnswer, 0);

  // The window around that client area, centred on the owner (the screen without one: the display's).
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, GetWindowLongA(dialog, GWL_STYLE), FALSE, GetWindowLongA(dialog, GWL_EXSTYLE));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (c.owner && IsWindowVisible(c.owner) && !IsIconic(c.owner)) GetWindowRect(c.owner, &around);
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  left = std::clamp(left, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
  top = std::clamp(top, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
  SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Without a way out but the buttons the close box is greyed.
  if (!box.escapeAnswer)
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SetFocus(GetDlgItem(dialog, c.defaultAnswer));
}

// The Help button: WM_HELP to the owner, or the box's callback, with the
// box's help context; the box stays open for an answer.
void askForHelp(HWND dialog, const MessageBoxContent& c) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = IDHELP;
  info.hItemHandle = dialog;
  info.dwContextId = c.helpContext;
  GetCursorPos(&info.MousePos);
  if (c.helpCallback) c.helpCallback(&info);
  else if (c.owner) SendMessageA(c.owner, WM_HELP, 0, (LPARAM)&info);
}

INT_PTR CALLBACK boxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = (Box*)GetWindowLongPtrA(dialog, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG:
      box = (Box*)lParam;
      SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)box);
      layout(dialog, *box);
      // A crash report's box is up and waits for its person, however long.
      win32::fault::reportAwaitsPerson();
      return FALSE;  // the focus is set
    case WM_COMMAND: {
      if (!box || HIWORD(wParam) > BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      const bool isButton = std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end();
      // Escape and the close box come as IDCANCEL, a button or not.
      if (id == IDCANCEL && !isButton) {
        if (box->escapeAnswer) EndDialog(dialog, box->escapeAnswer);
        return TRUE;
      }
      if (id == IDHELP && isButton) {
        askForHelp(dialog, *box->content);
        return TRUE;
      }
      if (isButton) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int showMessageBoxWindow(const MessageBoxContent& content) {
  Box box;
  box.content = &content;
  box.buttons.assign(content.buttons, content.buttons + content.count);
  if (std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end()) box.escapeAnswer = IDCANCEL;
  else if (content.count == 1 && content.buttons[0] == IDOK) box.escapeAnswer = IDOK;
  // The box belongs to the owner's top-level window, which it disables meanwhile.
  HWND owner = content.owner ? GetAncestor(content.owner, GA_ROOT) : nullptr;
  std::vector<WORD> t = boxTemplate(content.caption, content.style);
  // MB_TASKMODAL without an owner: the thread's other windows wait too.
  std::vector<HWND> disabled;
  if (!owner && (content.style & MB_TASKMODAL)) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) -> BOOL {
          if (IsWindowEnabled(hwnd) && IsWindowVisible(hwnd)) ((std::vector<HWND>*)list)->push_back(hwnd);
          return TRUE;
        },
        (LPARAM)&disabled);
    for (HWND w : disabled) EnableWindow(w, FALSE);
  }
  INT_PTR answer = DialogBoxIndirectParamA(nullptr, (LPCDLGTEMPLATEA)t.data(), owner, boxProc, (LPARAM)&box);
  for (HWND w : disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  return answer > 0 ? (int)answer : 0;
}

}  // namespace win32::user
