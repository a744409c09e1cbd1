// The shared run of a shown common dialog (commondialog.h).
#include "commondialog.h"

#include <algorithm>
#include <cstdlib>

namespace win32::comdlg {
namespace {

// A common dialog stands centred over its owner, or on the work area when
// it has none to be seen, and wholly inside the work area: its template's
// own place is a corner of the screen without an owner.
void centreOverOwner(HWND dialog) {
  RECT r, work;
  GetWindowRect(dialog, &r);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT around = work;
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int left = std::clamp<int>(around.left + (around.right - around.left - width) / 2, work.left,
                                   std::max<int>(work.left, work.right - width));
  const int top = std::clamp<int>(around.top + (around.bottom - around.top - height) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - height));
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

INT_PTR CommonDialog::run(const TemplateChoice& choice, HWND owner) {
  if (choice.name && !choice.memory && !FindResourceA(choice.module, choice.name, MAKEINTRESOURCEA(5))) {
    setExtendedError(CDERR_FINDRESFAILURE);
    return -1;
  }
  INT_PTR result = runDialog(choice, owner, procedure, reinterpret_cast<LPARAM>(this));
  if (result == -1) setExtendedError(CDERR_DIALOGFAILURE);
  return result;
}

INT_PTR CALLBACK CommonDialog::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CommonDialog*>(lParam);
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    self->dialog_ = hwnd;
    self->onInit();
    // Placed before the hook sees it: a hook may place the dialog itself.
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) centreOverOwner(hwnd);
    if (self->hook_) return static_cast<INT_PTR>(self->hook_(hwnd, message, wParam, self->hookParameter_));
    return !self->focusSet_;
  }
  auto* self = reinterpret_cast<CommonDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (!self) return FALSE;
  if (self->hook_ && self->hook_(hwnd, message, wParam, lParam)) return TRUE;
  if (message == WM_COMMAND) return self->onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
  INT_PTR result = 0;
  if (self->onMessage(message, wParam, lParam, result)) return result;
  return FALSE;
}

UINT_PTR CommonDialog::callHook(UINT message, WPARAM wParam, LPARAM lParam) {
  return hook_ ? hook_(dialog_, message, wParam, lParam) : 0;
}

std::string CommonDialog::itemText(int id) const {
  HWND control = item(id);
  if (!control) return {};
  std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CommonDialog::showItem(int id, bool show) const {
  if (HWND control = item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

std::optional<int> CommonDialog::itemNumber(int id) const {
  std::string text = itemText(id);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < -1000000 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace win32::comdlg
