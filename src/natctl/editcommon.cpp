// Shared rules of the native edit fields (editcommon.h).
#include "editcommon.h"

#include <vector>

#include "controlimp.h"
#include "natformat.h"
#include "natctlmessages.h"

void TranslateEditStyle(DWORD& style, DWORD& exStyle) {
  style &= ~0x400u;  // the focus-colour bit is the library's, not the edit's
  // Both generic bits must be present; the pair is then removed and the window gets a dialog modal
  // frame.
  if (HasAllBits(style, 0x800200)) {
    style &= ~0x800200u;
    exStyle |= WS_EX_DLGMODALFRAME;
  }
  // The generic read-only bit makes the native edit read-only.
  if (style & 0x2000) {
    style &= ~0x2000u;
    style |= ES_READONLY;
  }
}

UINT StandardEditMessage(UINT message) {
  static constexpr struct {
    UINT privateNumber;
    UINT standard;
  } kMap[] = {
      {KYM_EDITGETRECT, EM_GETRECT},       {KYM_EDITSETRECT, EM_SETRECT},
      {KYM_EDITGETLIMIT, EM_GETLIMITTEXT}, {KYM_EDITGETPASSWORDCHAR, EM_GETPASSWORDCHAR},
      {KYM_EDITSETPASSWORDCHAR, EM_SETPASSWORDCHAR}, {KYM_EDITGETSELTEXT, EM_GETSEL},
      {KYM_EDITINSERTTEXT, EM_REPLACESEL}, {KYM_EDITREFOCUS, WM_SETFOCUS},
      {KYM_EDITSETLIMIT, EM_LIMITTEXT},    {KYM_EDITGETSEL, EM_GETSEL},
      {KYM_SETSEL, EM_SETSEL},
  };
  // A linear search; 0 means the message is not mapped, since no entry maps to 0. Two private
  // messages both map to EM_GETSEL.
  for (const auto& entry : kMap)
    if (entry.privateNumber == message) return entry.standard;
  return 0;
}

BOOL OverwriteChar(HWND edit, WPARAM character) {
  // FALSE leaves the character to the caller's normal handling: overwrite is off, or the key is
  // backspace or delete.
  if (!NatCtl::GetOverwriteMode() || character == VK_BACK || character == VK_DELETE) return FALSE;
  int start = 0, end = 0;
  EditSelection(edit, &start, &end);
  const int length = GetWindowTextLengthA(edit);
  // With no selection and the caret before the end, the next character is selected so the
  // replacement overwrites it. Typing 'x' into "abc" with the caret at 1 gives "axc"; at the end
  // the character is appended.
  if (start == end && end < length) SendMessageA(edit, EM_SETSEL, start, start + 1);
  const char text[2] = {static_cast<char>(character), 0};
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  return TRUE;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const int got = GetWindowTextA(window, buffer.data(), length + 1);
  // Uses the count actually copied, which may be shorter than the length asked for.
  return std::string(buffer.data(), got > 0 ? got : 0);
}

void EditSelection(HWND edit, int* start, int* end) {
  DWORD s = 0, e = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = static_cast<int>(s);
  *end = static_cast<int>(e);
}

BOOL HandleEditMessage(KyGUIControlImp& edit, bool& contextMenu, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result) {
  // Context-menu checks come first: while the menu is off WM_CONTEXTMENU is swallowed. While it is
  // on, WM_RBUTTONUP goes straight to the standard edit, skipping the mirror to the mouse window.
  if (message == WM_CONTEXTMENU && !contextMenu) {
    *result = 0;
    return TRUE;
  }
  if (message == WM_RBUTTONUP && contextMenu) {
    *result = edit.Standard(message, wParam, lParam);
    return TRUE;
  }
  // WM_CUT skips the common handler, where it would only repaint, so the standard edit cuts.
  // Private numbers then map to standard ones with their arguments unchanged.
  if (message != WM_CUT && edit.HandleCommonMessage(message, wParam, lParam, result)) return TRUE;
  if (const UINT standard = StandardEditMessage(message)) {
    *result = edit.Standard(standard, wParam, lParam);
    return TRUE;
  }
  if (message == NKM_SETCONTEXTMENU) {
    contextMenu = lParam != 0;
    *result = 0;
    return TRUE;
  }
  return FALSE;
}
